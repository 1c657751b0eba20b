/*
 * Checks the life of a regression database file: creation, opening, upgrade of the older layout,
 * replacement and refusal of foreign content. Each test works on files in a temporary directory of
 * its own. Refusals are read from the number of the RuntimeError they throw, and the promise to
 * leave a file alone is checked with byte snapshots taken before and after the call.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/RuntimeError.h"
#include "regression/RegressionFile.h"
#include "regression/Selection.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

struct RegressionFileFixture : ::testing::Test {
  QTemporaryDir dir;
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  // Turns an outcome into one number: that of the RuntimeError thrown by f, or 0 when f returns
  // normally. Exceptions of other types pass through and fail the test.
  static int ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const RuntimeError& e) {
      return e.Number();
    }
    return 0;
  }
};

TEST_F(RegressionFileFixture, ANewDatabaseHasBothTablesInOrderAndNoRows) {
  const QString path = Path("project.reg");
  CreateRegressionDatabase(path);
  // The callback answers the upgrade question. Refusing here shows that a new file needs no
  // upgrade, since a refused one gives no database.
  auto db = OpenRegressionDatabase(path, [] { return false; });
  ASSERT_TRUE(db);
  const auto data = db->Fields(kDataTable);
  const QStringList expected = {"Shot Number",  "Shot Date",     "Shot Time",    "Station",    "Total Charge",
                                "Charge Size",  "Distance",      "Peak Velocity", "Radial PPV", "Vertical PPV",
                                "Transverse PPV", "Vector Sum",  "Airblast",     "Comments"};
  ASSERT_EQ(data.size(), 14u);
  for (size_t i = 0; i < data.size(); ++i) EXPECT_EQ(data[i].name, expected[static_cast<int>(i)]);
  EXPECT_EQ(data[0].kind, shell::Column::Integer32);
  EXPECT_EQ(data[1].kind, shell::Column::DateTime);
  EXPECT_EQ(data[3].kind, shell::Column::Text);
  EXPECT_EQ(data[3].size, 40);
  EXPECT_EQ(data[13].size, 80);
  EXPECT_EQ(data[4].kind, shell::Column::Single);
  const auto company = db->Fields(kCompanyTable);
  ASSERT_EQ(company.size(), 6u);
  EXPECT_EQ(company[5].name, QStringLiteral("Field6"));
  EXPECT_EQ(company[5].size, 50);
  EXPECT_EQ(shell::Recordset::Open(db, kDataTable)->RecordCount(), 0);
  EXPECT_EQ(shell::Recordset::Open(db, kCompanyTable)->RecordCount(), 0);
  // Six empty lines from an empty Company table.
  for (const QString& line : CompanyLines(*db)) EXPECT_TRUE(line.isEmpty());
}

TEST_F(RegressionFileFixture, TheEngineRefusesValuesThatDoNotFit) {
  const QString path = Path("p.reg");
  CreateRegressionDatabase(path);
  auto db = OpenRegressionDatabase(path, {});
  auto rs = shell::Recordset::Open(db, kDataTable);
  // Each value is just past its field's rule: 41 characters for a size of 40, 81 for a size of 80,
  // and a null string that the loop turns into an empty one.
  struct Case {
    const char* field;
    QVariant value;
  } cases[] = {{"Station", QString(41, QLatin1Char('x'))},
               {"Comments", QString(81, QLatin1Char('x'))},
               {"Station", QString()}};
  for (const Case& c : cases) {
    rs->AddNew();
    EXPECT_NE(ErrorOf([&] {
                rs->SetField(QString::fromLatin1(c.field), c.value.toString().isNull() ? QVariant(QString(""))
                                                                                         : c.value);
                rs->Update();
              }),
              0)
        << c.field;
    // A refusal can leave the record in edit; it is dropped so that the next case starts with a
    // fresh AddNew.
    if (rs->Editing()) rs->CancelUpdate();
  }
  EXPECT_EQ(rs->RecordCount(), 0);
}

TEST_F(RegressionFileFixture, OpeningNeverCreatesOrWritesAForeignFile) {
  const QString missing = Path("none.reg");
  EXPECT_EQ(ErrorOf([&] { OpenRegressionDatabase(missing, {}); }), kErrCouldNotFindFile);
  EXPECT_FALSE(QFile::exists(missing));

  // The length of 20 is needed because the first content holds zero bytes: 4 + 15 + 1. Without it
  // the array would end at the very first byte and equal the empty file of the last case.
  for (const QByteArray& content :
       {QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20), QByteArray("not a database at all"), QByteArray()}) {
    const QString foreign = Path("foreign.reg");
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    // The callback agrees to an upgrade, yet the content is still refused and left as it was.
    EXPECT_EQ(ErrorOf([&] { OpenRegressionDatabase(foreign, [] { return true; }); }), kErrUnrecognizedFormat);
    EXPECT_EQ(Bytes(foreign), content);
  }
}

TEST_F(RegressionFileFixture, TheOlderLayoutIsUpgradedOnlyAfterYes) {
  const QString path = Path("old.reg");
  {
    // An older file: "Data" without "Total Charge", one record.
    std::vector<shell::Column> older;
    for (const shell::Column& c : DataColumns())
      if (c.name != kTotalCharge) older.push_back(c);
    ASSERT_TRUE(shell::CreateDatabaseFile(path, [&](QSqlDatabase& db) -> QString {
                  QSqlQuery q(db);
                  q.exec(shell::CreateTableStatement(kCompanyTable, CompanyColumns()));
                  q.exec(shell::CreateTableStatement(kDataTable, older));
                  q.exec(QStringLiteral("INSERT INTO Data (\"Shot Number\") VALUES (7)"));
                  return {};
                }).ok);
  }
  const QByteArray before = Bytes(path);
  int asked = 0;
  EXPECT_FALSE(OpenRegressionDatabase(path, [&] {
    ++asked;
    return false;
  }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Bytes(path), before);

  auto db = OpenRegressionDatabase(path, [] { return true; });
  ASSERT_TRUE(db);
  const auto fields = db->Fields(kDataTable);
  // The upgrade appends the column at the end, whereas a new file has it fifth, so code that reads
  // both must find fields by name and not by position.
  EXPECT_EQ(fields.back().name, kTotalCharge);
  auto rs = shell::Recordset::Open(db, kDataTable);
  ASSERT_EQ(rs->RecordCount(), 1);
  // Records from before the upgrade hold Null in the added field, not zero.
  EXPECT_FALSE(rs->Field(kTotalCharge).isValid());
  EXPECT_EQ(rs->Field(QStringLiteral("shot number")).toLongLong(), 7);
  db.reset();
  rs.reset();
  // Once current, opening asks nothing and changes nothing.
  const QByteArray current = Bytes(path);
  EXPECT_TRUE(OpenRegressionDatabase(path, [&] {
    ++asked;
    return false;
  }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Bytes(path), current);
}

TEST_F(RegressionFileFixture, AFailedReplacementKeepsTheOldFile) {
  const QString path = Path("keep.reg");
  CreateRegressionDatabase(path);
  {
    auto db = OpenRegressionDatabase(path, {});
    auto rs = shell::Recordset::Open(db, kDataTable);
    rs->AddNew();
    rs->SetField(QStringLiteral("Shot Number"), 1);
    rs->Update();
  }
  // With false, creating over an existing file fails and its one record survives; with true the
  // file gives way to an empty one.
  EXPECT_NE(ErrorOf([&] { CreateRegressionDatabase(path, false); }), 0);
  auto db = OpenRegressionDatabase(path, {});
  EXPECT_EQ(shell::Recordset::Open(db, kDataTable)->RecordCount(), 1);
  db.reset();
  CreateRegressionDatabase(path, true);
  db = OpenRegressionDatabase(path, {});
  EXPECT_EQ(shell::Recordset::Open(db, kDataTable)->RecordCount(), 0);
}

}  // namespace
}  // namespace quorvane::regression
