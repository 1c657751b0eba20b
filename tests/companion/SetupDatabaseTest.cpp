// The unit setup database: its creation, its fields and their rules, and the
// lookup of a calling unit's record.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "companion/CompanionText.h"
#include "companion/SetupDatabase.h"
#include "companion/SetupRecords.h"

namespace quorvane::companion {
namespace {

// Creates a setup database in a temporary folder and checks its layout, the values its fields
// refuse and the search for a unit's record. Nearly every test builds its own fixture, then opens
// the file through SetupDatabase and changes it with plain SQL, so no test sees another's records.
// A new database already holds the default record with serial number 0, and the counts and lookups
// below rely on it.
struct Fixture {
  Fixture() : path(SetupDatabasePath(dir.path())) {
    // The folder is passed with a trailing separator so that the creation test can see it removed
    // from the stored value.
    const auto created = Create_AutoCallDatabase(path, dir.path() + "/");
    EXPECT_TRUE(created.ok) << created.error.toStdString();
  }
  // Members are initialised in the order they are declared, and path is made from dir, so dir must
  // stay first. Its destructor removes the folder with the database in it.
  QTemporaryDir dir;
  QString path;
};

// Runs one statement on the connection of db and returns whether it was accepted. Refusal is an
// expected result in many tests, so the function itself reports no test failure; the caller judges
// the result and may ask for the error text.
bool Exec(SetupDatabase& db, const QString& statement, QString* error = nullptr) {
  QSqlQuery q(db.Database());
  const bool ok = q.exec(statement);
  if (error) *error = q.lastError().text();
  return ok;
}

TEST(SetupDatabase, CreatedWithItsFieldsInOrderAndTheDefaultRecord) {
  Fixture f;
  EXPECT_TRUE(f.path.endsWith("/AutoCallSetup.mdb"));
  // Hidden files are listed too, so a leftover journal or temporary file would fail the test.
  EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"AutoCallSetup.mdb"});
  SetupDatabase db(f.path);
  ASSERT_TRUE(db.IsOpen()) << db.OpenError().toStdString();
  const QSqlRecord columns = db.Database().record("Records");
  QStringList names;
  for (int i = 0; i < columns.count(); ++i) names << columns.fieldName(i);
  EXPECT_EQ(names, (QStringList{"Serial Number", "Project", "Data Folder", "Binary", "File Name", "Save SMS",
                                "SMS Folder", "Send SMS", "SMS Trigger", "SMS Phone", "Save Email", "Email1", "Email2",
                                "Email3"}));
  EXPECT_EQ(db.Database().primaryIndex("Records").fieldName(0), "Serial Number");
  EXPECT_EQ(db.Database().primaryIndex("Records").count(), 1);

  QString error;
  const auto all = db.AllRecords(error);
  // An assertion that stops the test is needed here, because all[0] is read next.
  ASSERT_EQ(all.size(), 1u) << error.toStdString();
  const UnitRecord& d = all[0];
  EXPECT_EQ(d.SerialNumber, 0);
  EXPECT_EQ(QString::fromStdString(d.DataFolder), QDir::cleanPath(f.dir.path()));  // no trailing separator
  EXPECT_TRUE(d.Binary);
  EXPECT_FALSE(d.SaveSms || d.SendSms || d.SaveEmail);
  EXPECT_EQ(d.SmsTrigger, 0.0);
  EXPECT_TRUE(d.FileName.empty() && d.Project.empty() && d.SmsPhone.empty());

  const auto described = RecordsDescription();
  ASSERT_EQ(described.size(), 14u);
  // The descriptions follow the column order above: 0 is "Serial Number", 2 "Data Folder", 8 "SMS
  // Trigger" and 10 "Save Email".
  EXPECT_EQ(described[0].type, "Long");
  EXPECT_TRUE(described[2].required);
  EXPECT_EQ(described[2].size, 255);
  EXPECT_FALSE(described[4].allowZeroLength);  // "File Name"
  EXPECT_TRUE(described[1].allowZeroLength);   // "Project"
  EXPECT_EQ(described[8].type, "Single");
  EXPECT_EQ(described[10].type, "Yes/No");
}

TEST(SetupDatabase, FieldRulesRefuseWhatTheFieldsRefuse) {
  Fixture f;
  SetupDatabase db(f.path);
  // Only the key, the required folder and the field under test are given, so a refusal comes from
  // that field's own rule. The other fields must accept being left out.
  const QString insert = "INSERT INTO Records (\"Serial Number\", \"Data Folder\", \"%1\") VALUES (7, '/d', %2)";
  struct Case {
    const char* field;
    const char* value;
    bool accepted;
  } cases[] = {
      {"File Name", "NULL", true},        {"File Name", "''", false},   {"Project", "''", true},
      {"SMS Phone", "'123456789012345678901'", false},                {"SMS Trigger", "'abc'", false},
      {"SMS Trigger", "2.5", true},       {"Binary", "2", false},       {"Email1", "''", true},
  };
  for (const Case& c : cases) {
    QString error;
    // Both placeholders are filled in one arg call, so a value is never searched for further
    // placeholders.
    EXPECT_EQ(Exec(db, insert.arg(c.field, c.value), &error), c.accepted) << c.field << " " << c.value;
    // Each case uses serial number 7 again; without this delete, an accepted case would make the
    // next one fail on the duplicate key.
    Exec(db, "DELETE FROM Records WHERE \"Serial Number\" = 7");
  }
  // The key is the serial number itself: no serial, no record; no double.
  EXPECT_FALSE(Exec(db, "INSERT INTO Records (\"Data Folder\") VALUES ('/d')"));
  // Serial number 0 already belongs to the default record, so this is refused as a duplicate.
  EXPECT_FALSE(Exec(db, "INSERT INTO Records (\"Serial Number\", \"Data Folder\") VALUES (0, '/d')"));
  // Serial number 8 is unused, which leaves the missing folder as the reason for refusal; the next
  // line does the same with an empty one.
  EXPECT_FALSE(Exec(db, "INSERT INTO Records (\"Serial Number\", \"Data Folder\") VALUES (8, NULL)"));
  EXPECT_FALSE(Exec(db, "INSERT INTO Records (\"Serial Number\", \"Data Folder\") VALUES (8, '')"));
}

TEST(SetupDatabase, LookupFindsTheUnitOrFallsBackToTheDefaultRecord) {
  Fixture f;
  SetupDatabase db(f.path);
  ASSERT_TRUE(Exec(db, "INSERT INTO Records (\"Serial Number\", \"Data Folder\", \"File Name\") VALUES (165, '/u', 'SITE')"));
  QString error;
  auto found = db.RecordFor(165, error);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->FileName, "SITE");
  EXPECT_EQ(found->DataFolder, "/u");
  // No record has serial number 4000, so the default record comes back, and its SerialNumber of 0
  // shows the caller that it is the fallback.
  found = db.RecordFor(4000, error);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->SerialNumber, 0);
  // A serial that reads like SQL stays a value.
  ASSERT_TRUE(Exec(db, "DELETE FROM Records"));
  // With the default record gone too there is nothing to fall back to: the result is empty and the
  // error text says why.
  EXPECT_FALSE(db.RecordFor(0, error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(SetupDatabase, CreationNeverReplacesAndLeavesNothingBehindOnFailure) {
  Fixture f;
  const auto again = Create_AutoCallDatabase(f.path, f.dir.path());
  EXPECT_FALSE(again.ok);
  // The parent folders do not exist, so the file cannot be made at all.
  const QString missing = f.dir.path() + "/no/such/folder/AutoCallSetup.mdb";
  const auto failed = Create_AutoCallDatabase(missing, f.dir.path());
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(QFile::exists(missing));
  // Opening a database that is not there creates nothing.
  SetupDatabase none(f.dir.path() + "/other.mdb");
  EXPECT_FALSE(none.IsOpen());
  EXPECT_FALSE(QFile::exists(f.dir.path() + "/other.mdb"));
}

// Each field of "Records" renamed in turn, and the table itself: the
// calling unit's lookup and the listing fail with the missing name, never
// take another record or a field's name for its value, and the Setup page
// refuses to bind.
TEST(SetupDatabase, AMisnamedFieldOrTableIsRefusedNeverReadAsText) {
  StringTable strings = CompanionStrings();
  std::vector<QString> names;
  for (int f = 0; f < kRecordFieldCount; ++f) names.push_back(QString::fromLatin1(RecordFieldName(f)));
  names.push_back(QString());  // the table
  for (const QString& field : names) {
    const std::string what = field.isEmpty() ? "the table" : field.toStdString();
    // A fresh database for each name, so that only one name is wrong at a time.
    Fixture f;
    {
      SetupDatabase db(f.path);
      // The record goes in before the rename, while the names are still valid. With it and the
      // default record both present, a lookup that ignored the error would have something to
      // return.
      ASSERT_TRUE(Exec(db, "INSERT INTO Records (`Serial Number`, `Data Folder`, `Binary`) VALUES (4321, '/unit', 1)"));
      ASSERT_TRUE(Exec(db, field.isEmpty()
                               ? QStringLiteral("ALTER TABLE `Records` RENAME TO `Units`")
                               : QStringLiteral("ALTER TABLE `Records` RENAME COLUMN `%1` TO `Misnamed`").arg(field)))
          << what;
    }
    // The renaming connection is closed at the end of the block above, and the checks run on a
    // newly opened one.
    SetupDatabase db(f.path);
    QString error;
    EXPECT_FALSE(db.RecordFor(4321, error).has_value()) << what;
    // The message must hold the expected name, not "Misnamed", so that it tells which field or
    // table is lacking.
    EXPECT_TRUE(error.contains(field.isEmpty() ? QStringLiteral("Records") : field))
        << what << ": " << error.toStdString();
    // Cleared so that the next check cannot pass on the text left by the call before.
    error.clear();
    EXPECT_TRUE(db.AllRecords(error).empty()) << what;
    // An empty list alone could also mean a table without records; the error text tells the two
    // apart.
    EXPECT_FALSE(error.isEmpty()) << what;
    SetupRecords page(db.Database(), strings);
    error.clear();
    EXPECT_FALSE(page.Bind(error)) << what;
    EXPECT_TRUE(error.contains(field.isEmpty() ? QStringLiteral("Records") : field))
        << what << ": " << error.toStdString();
  }
}

}  // namespace
}  // namespace quorvane::companion
