// The Setup page's records: Add, Update with its checks in order, Delete,
// navigation and the pending edits.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>

#include "companion/CompanionText.h"
#include "companion/SetupDatabase.h"
#include "companion/SetupRecords.h"

namespace quorvane::companion {
namespace {

struct Rig {
  Rig() : path(SetupDatabasePath(dir.path())) {
    EXPECT_TRUE(Create_AutoCallDatabase(path, dir.path()).ok);
    db = std::make_unique<SetupDatabase>(path);
    records = std::make_unique<SetupRecords>(db->Database(), strings);
    records->moved = [this](int row) { moves.push_back(row); };
    QString error;
    EXPECT_TRUE(records->Bind(error)) << error.toStdString();
  }
  // A record added through the page and saved.
  void Save(qlonglong serial, const QString& folder = "/data") {
    records->Add();
    Set(kFieldSerialNumber, QString::number(serial));
    Set(kFieldDataFolder, folder);
    ASSERT_TRUE(records->Update().saved);
  }
  void Set(int field, const QString& boxText) {
    records->SetValue(records->CurrentRow(), field, SetupRecords::ValueFromBox(field, boxText));
  }
  // Delete's question, answered yes; the serial numbers it named.
  std::function<bool(qlonglong)> Agree(bool yes = true) {
    return [this, yes](qlonglong serial) {
      asked.push_back(serial);
      return yes;
    };
  }
  std::vector<UnitRecord> Stored() {
    QString error;
    return db->AllRecords(error);
  }
  StringTable strings = CompanionStrings();
  QTemporaryDir dir;
  QString path;
  std::unique_ptr<SetupDatabase> db;
  std::unique_ptr<SetupRecords> records;
  std::vector<int> moves;
  std::vector<qlonglong> asked;
};

TEST(SetupRecords, AddPresetsTheNewRecordAndUpdateSavesIt) {
  Rig r;
  EXPECT_EQ(r.records->Caption(), "Record: 1");
  r.records->Add();
  EXPECT_EQ(r.records->CurrentRow(), 1);
  EXPECT_EQ(r.records->Caption(), "Record: 2");
  const UnitRecord preset = r.records->RecordAt(1);
  EXPECT_TRUE(preset.Binary);
  EXPECT_FALSE(preset.SaveSms || preset.SendSms || preset.SaveEmail);
  EXPECT_EQ(preset.SmsTrigger, 0.0);
  r.Set(kFieldSerialNumber, "165");
  r.Set(kFieldDataFolder, "/data/site");
  r.Set(kFieldFileName, "SITE");
  r.Set(kFieldSmsTrigger, "0.1");
  const auto outcome = r.records->Update();
  EXPECT_TRUE(outcome.saved);
  EXPECT_FALSE(outcome.Refused());
  const auto stored = r.Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].SerialNumber, 165);
  EXPECT_EQ(stored[1].FileName, "SITE");
  EXPECT_EQ(stored[1].SmsTrigger, static_cast<double>(0.1f));  // a single-precision value
  EXPECT_EQ(r.records->CurrentRow(), 1);
}

// The checks in their order, each refusing with its message, on a stored
// record edited and on a new one: the first three (no serial number, no
// address for e-mail, no phone for an SMS) cancel the record's edits (a new
// record goes, and the record before it is current again); every other
// refusal keeps what was typed, on the record current, for the operator to
// mend and save. The boundary cases pass.
TEST(SetupRecords, UpdateKeepsWhatWasTypedButForItsThreeOwnCancels) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, QString>> boxes;
    int refusal;  // 0: saved
    bool cancels;
  } cases[] = {
      {"no serial", {{kFieldSerialNumber, ""}, {kFieldSaveEmail, "1"}}, kTextSerialRequired, true},
      {"email needs an address", {{kFieldSaveEmail, "1"}, {kFieldEmail1, "a@bc"}, {kFieldSendSms, "1"}},
       kTextAddressRequired, true},
      {"five characters pass", {{kFieldSaveEmail, "1"}, {kFieldEmail3, "a@b.c"}}, 0, false},
      {"sms needs a phone", {{kFieldSendSms, "1"}, {kFieldSmsPhone, "555-12"}}, kTextPhoneRequired, true},
      {"seven characters pass", {{kFieldSendSms, "1"}, {kFieldSmsPhone, "555-123"}}, 0, false},
      {"phone with a semicolon", {{kFieldSmsPhone, "5551234;ATH"}}, kTextPhoneCharacters, false},
      {"phone with quotes and signs", {{kFieldSendSms, "1"}, {kFieldSmsPhone, "\"+1 (555) 123-4#*\""}}, 0, false},
      {"address with a blank", {{kFieldEmail2, "a b@c.d"}}, kTextAddressCharacters, false},
      {"address like an option", {{kFieldEmail1, "--attach=/etc/passwd"}}, kTextAddressCharacters, false},
      {"address with a tab", {{kFieldEmail1, "a\tb@c.d"}}, kTextAddressCharacters, false},
      {"file name with a folder", {{kFieldFileName, "../up"}}, kTextFileNamePlain, false},
      {"file name with a separator", {{kFieldFileName, "a/b"}}, kTextFileNamePlain, false},
      {"serial not a number", {{kFieldSerialNumber, "12a"}}, kTextSerialNotWhole, false},
      {"no data folder", {{kFieldDataFolder, ""}}, kTextDataFolderRequired, false},
      {"trigger not a number", {{kFieldSmsTrigger, "x"}}, kTextTriggerNotNumber, false},
      {"project too long", {{kFieldProject, QString(51, 'p')}}, kTextTooLong, false},
      {"serial taken", {{kFieldSerialNumber, "0"}}, kTextSerialTaken, false},
  };
  for (const bool added : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(added ? "a new record, " : "record 20 edited, ") + c.name);
      Rig r;
      r.Save(20);
      r.records->MoveTo(r.records->RowOfSerial(20));
      const int before = r.records->CurrentRow();
      // What the operator typed: a whole record, then the case's boxes.
      if (added) {
        r.records->Add();
        r.Set(kFieldSerialNumber, "2870");
        r.Set(kFieldDataFolder, "/data/quarry");
      }
      r.Set(kFieldProject, "Quarry East");
      r.Set(kFieldFileName, "QE");
      for (const auto& [field, text] : c.boxes) r.Set(field, text);
      const int row = r.records->CurrentRow();
      std::vector<QVariant> typed;
      for (int f = 0; f < kRecordFieldCount; ++f) typed.push_back(r.records->Value(row, f));
      const size_t stored = r.Stored().size();
      const auto outcome = r.records->Update();
      if (c.refusal == 0) {
        EXPECT_TRUE(outcome.saved) << outcome.message.toStdString();
        continue;
      }
      EXPECT_FALSE(outcome.saved);
      EXPECT_EQ(outcome.number, c.refusal);
      EXPECT_TRUE(outcome.message.startsWith(QString::fromStdString(r.strings.Text(c.refusal))))
          << outcome.message.toStdString();
      EXPECT_EQ(r.Stored().size(), stored);  // nothing written
      EXPECT_EQ(r.Stored()[1].Project, "");
      if (c.cancels) {
        // Cancelled: the stored record shows what is stored; a new one is gone.
        EXPECT_EQ(r.records->CurrentRow(), before);
        EXPECT_EQ(r.records->RowCount(), 2);
        EXPECT_EQ(r.records->RecordAt(before).SerialNumber, 20);
        EXPECT_EQ(r.records->RecordAt(before).Project, "");
        EXPECT_FALSE(r.records->RecordAt(before).SaveEmail);
        continue;
      }
      // Kept: the record is current and holds every box as typed.
      EXPECT_EQ(r.records->CurrentRow(), row);
      for (int f = 0; f < kRecordFieldCount; ++f) EXPECT_EQ(r.records->Value(row, f), typed[static_cast<size_t>(f)]) << f;
      // Mended, it is saved with the rest of what was typed.
      for (const auto& [field, text] : c.boxes) {
        (void)text;
        const QString mend = field == kFieldSerialNumber ? (added ? "2870" : "20")
                             : field == kFieldDataFolder ? "/data/quarry"
                             : field == kFieldSmsTrigger ? "0"
                             : field == kFieldProject    ? "Quarry East"
                             : field == kFieldFileName   ? "QE"
                                                         : "";
        r.Set(field, mend);
      }
      EXPECT_TRUE(r.records->Update().saved);
      const auto saved = r.Stored();
      ASSERT_EQ(saved.size(), added ? 3u : 2u);
      EXPECT_EQ(saved.back().Project, "Quarry East");
      EXPECT_EQ(saved.back().FileName, "QE");
    }
  }
}

TEST(SetupRecords, AnEmptyBoxIsNullWhereAFieldRefusesEmptyText) {
  EXPECT_TRUE(SetupRecords::ValueFromBox(kFieldFileName, "").isNull());
  EXPECT_TRUE(SetupRecords::ValueFromBox(kFieldDataFolder, "").isNull());
  EXPECT_TRUE(SetupRecords::ValueFromBox(kFieldSerialNumber, " ").isNull());
  EXPECT_TRUE(SetupRecords::ValueFromBox(kFieldSmsTrigger, "").isNull());
  EXPECT_EQ(SetupRecords::ValueFromBox(kFieldProject, "").toString(), "");
  EXPECT_FALSE(SetupRecords::ValueFromBox(kFieldProject, "").isNull());
  EXPECT_EQ(SetupRecords::ValueFromBox(kFieldSerialNumber, "00165").toLongLong(), 165);
  EXPECT_EQ(SetupRecords::ValueFromBox(kFieldSmsTrigger, "2,5").toDouble(), 2.5);

  Rig r;
  r.Save(30);
  r.records->MoveTo(r.records->RowOfSerial(30));
  r.Set(kFieldFileName, "SITE");
  ASSERT_TRUE(r.records->Update().saved);
  r.Set(kFieldFileName, "");  // emptied again: saved as NULL, not refused
  ASSERT_TRUE(r.records->Update().saved);
  EXPECT_TRUE(r.Stored()[1].FileName.empty());
}

TEST(SetupRecords, DeleteAsksKeepsTheDefaultRecordAndMovesOn) {
  Rig r;
  r.Save(10);
  r.Save(20);
  r.Save(30);
  r.records->MoveFirst();
  auto outcome = r.records->Delete(r.Agree());
  EXPECT_EQ(outcome.number, kTextCannotDeleteDefault);
  EXPECT_EQ(outcome.message, "Cannot delete the default record.");
  EXPECT_EQ(r.Stored().size(), 4u);
  EXPECT_TRUE(r.asked.empty());

  // The question names the record's stored serial number, whatever is
  // typed in its box; a No deletes nothing and keeps the record current.
  r.records->MoveTo(r.records->RowOfSerial(20));
  r.Set(kFieldSerialNumber, "25");
  const int row = r.records->CurrentRow();
  EXPECT_FALSE(r.records->Delete(r.Agree(false)).Refused());
  EXPECT_EQ(r.asked, (std::vector<qlonglong>{20}));
  EXPECT_EQ(r.Stored().size(), 4u);
  EXPECT_EQ(r.records->CurrentRow(), row);
  EXPECT_EQ(r.records->RecordAt(row).SerialNumber, 25);  // still as typed
  r.Set(kFieldSerialNumber, "20");
  EXPECT_FALSE(r.records->Delete(r.Agree()).Refused());
  EXPECT_EQ(r.asked, (std::vector<qlonglong>{20, 20}));
  EXPECT_EQ(r.records->RecordAt(r.records->CurrentRow()).SerialNumber, 30);  // the next one
  EXPECT_EQ(r.Stored().size(), 3u);

  r.records->MoveLast();
  r.records->Delete(r.Agree());
  EXPECT_EQ(r.records->CurrentRow(), r.records->RowCount() - 1);  // the new last
  EXPECT_EQ(r.records->RecordAt(r.records->CurrentRow()).SerialNumber, 10);
  EXPECT_EQ(r.Stored().size(), 2u);
}

TEST(SetupRecords, DeleteDropsAnUnsavedRecordAndKeepsOtherPendingEdits) {
  Rig r;
  r.Save(10);
  r.Save(20);
  // An edit pending on record 10, then a new record that is never saved.
  r.records->MoveTo(r.records->RowOfSerial(10));
  r.Set(kFieldProject, "Quarry");
  r.records->Add();
  const int rows = r.records->RowCount();
  r.records->Delete(r.Agree());
  EXPECT_EQ(r.records->RowCount(), rows - 1);
  EXPECT_EQ(r.records->CurrentRow(), rows - 2);  // the previous record

  // Deleting record 20 from the database keeps record 10's pending edit.
  r.records->MoveTo(r.records->RowOfSerial(20));
  r.records->Delete(r.Agree());
  const int ten = r.records->RowOfSerial(10);
  ASSERT_GE(ten, 0);
  EXPECT_EQ(r.records->RecordAt(ten).Project, "Quarry");
  EXPECT_EQ(r.Stored()[1].Project, "");  // still pending
  r.records->MoveTo(ten);
  EXPECT_TRUE(r.records->Update().saved);
  EXPECT_EQ(r.Stored()[1].Project, "Quarry");
}

TEST(SetupRecords, UpdateWritesEveryPendingRecordOrNone) {
  Rig r;
  r.Save(10);
  r.Save(20);
  r.records->MoveTo(r.records->RowOfSerial(10));
  r.Set(kFieldProject, "A");
  r.records->MoveTo(r.records->RowOfSerial(20));
  r.Set(kFieldProject, "B");
  EXPECT_TRUE(r.records->Update().saved);
  auto stored = r.Stored();
  EXPECT_EQ(stored[1].Project, "A");
  EXPECT_EQ(stored[2].Project, "B");

  // An unsafe phone on a record edited earlier is caught too.
  r.records->MoveTo(r.records->RowOfSerial(10));
  r.Set(kFieldSmsPhone, "1;ATZ");
  r.records->MoveTo(r.records->RowOfSerial(20));
  r.Set(kFieldProject, "C");
  EXPECT_EQ(r.records->Update().number, kTextPhoneCharacters);
  stored = r.Stored();
  EXPECT_EQ(stored[1].SmsPhone, "");
  EXPECT_EQ(stored[2].Project, "B");
  // Record 10 is current, as typed, for the operator to mend; record 20's
  // edit is still pending.
  EXPECT_EQ(r.records->CurrentRow(), r.records->RowOfSerial(10));
  EXPECT_EQ(r.records->RecordAt(r.records->RowOfSerial(10)).SmsPhone, "1;ATZ");
  EXPECT_EQ(r.records->RecordAt(r.records->RowOfSerial(20)).Project, "C");
  r.Set(kFieldSmsPhone, "555-1234");
  EXPECT_TRUE(r.records->Update().saved);
  stored = r.Stored();
  EXPECT_EQ(stored[1].SmsPhone, "555-1234");
  EXPECT_EQ(stored[2].Project, "C");
}

TEST(SetupRecords, ChangingTheSerialKeepsTheStoredKeyUntilSaved) {
  Rig r;
  r.Save(10);
  const int row = r.records->RowOfSerial(10);
  r.records->MoveTo(row);
  r.Set(kFieldSerialNumber, "11");
  EXPECT_EQ(r.records->RowOfSerial(10), row);
  EXPECT_TRUE(r.records->Update().saved);
  EXPECT_EQ(r.Stored()[1].SerialNumber, 11);
  EXPECT_EQ(r.records->RecordAt(r.records->CurrentRow()).SerialNumber, 11);
}

}  // namespace
}  // namespace quorvane::companion
