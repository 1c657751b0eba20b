/*
 * Holds the Setup page's records in a table model whose edits stay cached until Update checks and
 * writes them. Operations first call Commit, so that text still in the page's boxes reaches the
 * model, and end with Moved when the current record may have changed. Bind has to succeed before
 * the other operations are of use. Rereading the table discards the cached edits, so
 * CapturePending and Reload carry them across, identifying saved records by stored serial number
 * because row numbers shift.
 */
#include "companion/SetupRecords.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <vector>

#include "companion/CompanionText.h"
#include "shell/DatabaseFiles.h"

namespace quorvane::companion {
namespace {

// The text fields and their sizes in characters.
struct TextField {
  int field;
  int size;
};
// These sizes repeat those in RecordColumns of SetupDatabase.cpp and must change with them.
// CheckRow compares them with QString::size(), which counts UTF-16 units, so a character outside
// the basic plane counts as two.
constexpr TextField kTextFields[] = {{kFieldProject, 50},  {kFieldDataFolder, 255}, {kFieldFileName, 50},
                                     {kFieldSmsFolder, 255}, {kFieldSmsPhone, 20},  {kFieldEmail1, 50},
                                     {kFieldEmail2, 50},   {kFieldEmail3, 50}};

std::string Utf8(const QVariant& v) { return v.isNull() ? std::string() : v.toString().toStdString(); }

// ValueFromBox leaves text it cannot convert as text, so a value may arrive in either form: the
// number 12 and the text "12" pass, "12a" and "12.5" do not.
bool WholeNumber(const QVariant& v) {
  if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return true;
  bool ok = false;
  v.toString().toLongLong(&ok);
  return ok;
}

// The refusals of Update that cancel the record's pending edits: no serial
// number, no address for e-mail, no phone for an SMS. Every other refusal
// keeps them.
bool CancelsEdits(int refusal) {
  return refusal == kTextSerialRequired || refusal == kTextAddressRequired || refusal == kTextPhoneRequired;
}

}  // namespace

// Must run before anything that rereads the table. A saved record is noted by its stored key,
// since its serial number may itself be among the edits.
std::vector<SetupRecords::PendingRow> SetupRecords::CapturePending(int except) const {
  std::vector<PendingRow> pending;
  for (int row = 0; row < model_->rowCount(); ++row) {
    if (row == except || !RowDirty(row)) continue;
    PendingRow p;
    p.inserted = RowInserted(row);
    if (!p.inserted) p.key = model_->StoredKey(row);
    // A new row has no stored version to fall back on, so all its columns are kept; for a saved
    // one the changed columns are enough.
    for (int c = 0; c < model_->columnCount(); ++c)
      if (p.inserted || model_->isDirty(model_->index(row, c))) p.values.emplace_back(c, Value(row, c));
    pending.push_back(std::move(p));
  }
  return pending;
}

// Puts edits back as pending, not as saved. It does not adjust current_, so the caller must bring
// that into range and call Moved.
void SetupRecords::Reload(const std::vector<PendingRow>& pending) {
  model_->select();
  LoadAll();
  for (const PendingRow& p : pending) {
    int row = -1;
    if (p.inserted) {
      row = model_->rowCount();
      model_->insertRow(row);
    } else {
      row = RowOfSerial(p.key.toLongLong());
    }
    // The record is no longer in the table, so its edits have nowhere to go and are dropped.
    if (row < 0) continue;
    for (const auto& [c, v] : p.values) SetValue(row, c, v);
  }
}

SetupRecords::SetupRecords(QSqlDatabase db, const StringTable& strings)
    : strings_(strings), model_(std::make_unique<RecordsModel>(nullptr, db)) {
  // The other strategies of QSqlTableModel write a change at once or on leaving the row; this one
  // holds everything until submitAll.
  model_->setEditStrategy(QSqlTableModel::OnManualSubmit);
}

SetupRecords::~SetupRecords() = default;

bool SetupRecords::Bind(QString& error) {
  model_->setTable(QString::fromLatin1(kRecordsTable));
  // The page reaches the fields by their place: a table that lacks one of
  // them, or holds it elsewhere, is refused rather than shown shifted.
  const QSqlRecord fields = model_->record();
  // Qt gives an empty field list for a table it cannot find.
  if (fields.isEmpty()) {
    error = QStringLiteral(
                "Cannot find the table or query '%1'. Make sure it exists and that its name is spelled "
                "correctly.")
                .arg(QString::fromLatin1(kRecordsTable));
    return false;
  }
  for (int f = 0; f < kRecordFieldCount; ++f) {
    if (fields.indexOf(QString::fromLatin1(RecordFieldName(f))) != f) {
      error = QStringLiteral("Item not found in this collection: %1").arg(QString::fromLatin1(RecordFieldName(f)));
      return false;
    }
  }
  // The sort order takes effect only at the next select, so it is set first.
  model_->setSort(kFieldSerialNumber, Qt::AscendingOrder);
  if (!model_->select()) {
    error = shell::Describe(model_->lastError());
    return false;
  }
  LoadAll();
  bound_ = true;
  current_ = model_->rowCount() > 0 ? 0 : -1;
  Moved();
  return true;
}

// With SQLite the model fetches rows in batches and rowCount() covers just those fetched. The
// search for a serial number, the duplicate check and MoveLast all need the complete table.
void SetupRecords::LoadAll() {
  while (model_->canFetchMore()) model_->fetchMore();
}

void SetupRecords::Moved() {
  if (moved) moved(current_);
}

// Commit comes before the change of current_, so that the boxes' text goes to the record it was
// typed for. The target is clamped: moving back from the first record stays there. The early
// return keeps clamp from getting an upper bound of -1 below its lower bound of 0.
void SetupRecords::MoveTo(int row) {
  if (model_->rowCount() == 0) return;
  Commit();
  current_ = std::clamp(row, 0, model_->rowCount() - 1);
  Moved();
}

QString SetupRecords::Caption() const {
  return Text(kTextRecordCaption) + QString::number(current_ < 0 ? 0 : current_ + 1);
}

int SetupRecords::RowOfSerial(qlonglong serial) const {
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QVariant stored = model_->StoredKey(row);
    // A NULL key converts to 0 and would pass for the default record, hence the test; new rows
    // have no stored number to match.
    if (!stored.isNull() && stored.toLongLong() == serial && !RowInserted(row)) return row;
  }
  return -1;
}

// Text that is not a number is passed on unchanged, so the operator still sees it and CheckRow can
// refuse it with a message.
QVariant SetupRecords::ValueFromBox(int field, const QString& text) {
  switch (field) {
    case kFieldSerialNumber: {
      if (text.trimmed().isEmpty()) return QVariant(QMetaType(QMetaType::LongLong));
      bool ok = false;
      const qlonglong v = text.trimmed().toLongLong(&ok);
      return ok ? QVariant(v) : QVariant(text);
    }
    case kFieldSmsTrigger: {
      if (text.trimmed().isEmpty()) return QVariant(QMetaType(QMetaType::Double));
      QString t = text.trimmed();
      // A single comma counts as the decimal mark: "2,5" becomes 2.5, and "1,234" becomes 1.234.
      // Text that also holds a point is not altered.
      if (t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.'))) t.replace(QLatin1Char(','), QLatin1Char('.'));
      bool ok = false;
      const double v = t.toDouble(&ok);
      // Rounded to single precision to match the column's kind, then widened again: 0.1 is held as
      // about 0.1000000015.
      return ok && std::isfinite(v) ? QVariant(static_cast<double>(static_cast<float>(v))) : QVariant(text);
    }
    case kFieldDataFolder:
    case kFieldFileName:
      // These fields do not accept empty text. NULL is allowed for the file name, while CheckRow
      // refuses it for the data folder.
      if (text.isEmpty()) return QVariant(QMetaType(QMetaType::QString));
      return text;
    case kFieldBinary:
    case kFieldSaveSms:
    case kFieldSendSms:
    case kFieldSaveEmail:
      return text.toInt() != 0 ? 1 : 0;
    default:
      return text;
  }
}

QVariant SetupRecords::Value(int row, int field) const { return model_->data(model_->index(row, field), Qt::EditRole); }

bool SetupRecords::SetValue(int row, int field, const QVariant& value) {
  return model_->setData(model_->index(row, field), value, Qt::EditRole);
}

// Text that is no number turns into 0 here, so a serial number "12a" looks like 0. CheckRow
// therefore judges the serial number and trigger by their raw values.
UnitRecord SetupRecords::RecordAt(int row) const {
  UnitRecord u;
  u.SerialNumber = Value(row, kFieldSerialNumber).toLongLong();
  u.Project = Utf8(Value(row, kFieldProject));
  u.DataFolder = Utf8(Value(row, kFieldDataFolder));
  u.Binary = Value(row, kFieldBinary).toInt() != 0;
  u.FileName = Utf8(Value(row, kFieldFileName));
  u.SaveSms = Value(row, kFieldSaveSms).toInt() != 0;
  u.SmsFolder = Utf8(Value(row, kFieldSmsFolder));
  u.SendSms = Value(row, kFieldSendSms).toInt() != 0;
  u.SmsTrigger = Value(row, kFieldSmsTrigger).toDouble();
  u.SmsPhone = Utf8(Value(row, kFieldSmsPhone));
  u.SaveEmail = Value(row, kFieldSaveEmail).toInt() != 0;
  u.Email = {Utf8(Value(row, kFieldEmail1)), Utf8(Value(row, kFieldEmail2)), Utf8(Value(row, kFieldEmail3))};
  return u;
}

// QSqlTableModel marks a row inserted but not yet submitted with "*" in its vertical header.
bool SetupRecords::RowInserted(int row) const {
  return model_->headerData(row, Qt::Vertical).toString() == QLatin1String("*");
}

bool SetupRecords::RowDirty(int row) const {
  for (int c = 0; c < model_->columnCount(); ++c)
    if (model_->isDirty(model_->index(row, c))) return true;
  return false;
}

// The boxes are committed first, while the old record is still current. The presets are set before
// Moved, so the page shows them at once, and rowBeforeAdd_ remembers where to return if Update
// cancels the new record.
void SetupRecords::Add() {
  Commit();
  const int row = model_->rowCount();
  if (!model_->insertRow(row)) return;
  for (auto [field, value] : {std::pair{kFieldBinary, 1}, {kFieldSaveSms, 0}, {kFieldSendSms, 0}, {kFieldSaveEmail, 0}})
    SetValue(row, field, value);
  SetValue(row, kFieldSmsTrigger, 0.0);
  rowBeforeAdd_ = current_;
  current_ = row;
  Moved();
}

SetupRecords::Outcome SetupRecords::Refuse(int number, const QString& suffix) const {
  Outcome o;
  o.number = number;
  o.message = Text(number) + suffix;
  return o;
}

// Reports the first failure only, so the order decides which message appears and, through
// CancelsEdits, whether the edits survive. It reads pending values and changes nothing.
std::optional<SetupRecords::Outcome> SetupRecords::CheckRow(int row) const {
  const QVariant serial = Value(row, kFieldSerialNumber);
  if (serial.isNull() || serial.toString().trimmed().isEmpty()) return Refuse(kTextSerialRequired);
  const UnitRecord r = RecordAt(row);
  if (r.SaveEmail) {
    size_t usable = 0;
    UsableAddresses(r, usable);
    if (usable == 0) return Refuse(kTextAddressRequired);
  }
  if (r.SendSms && QString::fromStdString(r.SmsPhone).size() <= 6) return Refuse(kTextPhoneRequired);
  // From here on the checks apply even when SMS and e-mail notices are off.
  if (!SafePhone(r.SmsPhone)) return Refuse(kTextPhoneCharacters);
  for (const std::string& address : r.Email)
    if (!SafeAddress(address)) return Refuse(kTextAddressCharacters);
  if (!PlainFileName(r.FileName)) return Refuse(kTextFileNamePlain);
  // The field rules, worded for the operator rather than left to the engine.
  if (!WholeNumber(serial) || serial.toLongLong() < -2147483648LL || serial.toLongLong() > 2147483647LL)
    return Refuse(kTextSerialNotWhole);
  const QVariant folder = Value(row, kFieldDataFolder);
  if (folder.isNull() || folder.toString().isEmpty()) return Refuse(kTextDataFolderRequired);
  const QVariant trigger = Value(row, kFieldSmsTrigger);
  // A NULL trigger passes, as does a numeric one; only text left over from the box has to be
  // parsed.
  if (!trigger.isNull() && trigger.typeId() != QMetaType::Double && trigger.typeId() != QMetaType::Int &&
      trigger.typeId() != QMetaType::LongLong) {
    bool ok = false;
    trigger.toString().toDouble(&ok);
    if (!ok) return Refuse(kTextTriggerNotNumber);
  }
  for (const TextField& t : kTextFields)
    if (Value(row, t.field).toString().size() > t.size)
      return Refuse(kTextTooLong, QStringLiteral(" \"%1\".").arg(QString::fromLatin1(RecordFieldName(t.field))));
  // Compares with the other rows as edited, not as stored. The NULL test keeps a new row without a
  // number from counting as serial 0.
  for (int other = 0; other < model_->rowCount(); ++other)
    if (other != row && Value(other, kFieldSerialNumber).toLongLong() == serial.toLongLong() &&
        !Value(other, kFieldSerialNumber).isNull())
      return Refuse(kTextSerialTaken);
  return std::nullopt;
}

// An outcome with neither a message nor `saved` means there was nothing to write. Every changed
// row is checked before the first write.
SetupRecords::Outcome SetupRecords::Update() {
  Commit();
  if (current_ < 0) return {};
  std::vector<int> rows;
  if (RowDirty(current_)) rows.push_back(current_);
  for (int row = 0; row < model_->rowCount(); ++row)
    if (row != current_ && RowDirty(row)) rows.push_back(row);
  if (rows.empty()) return {};

  for (int row : rows) {
    if (std::optional<Outcome> refused = CheckRow(row)) {
      if (CancelsEdits(refused->number)) {
        const bool inserted = RowInserted(row);
        // Reverting a new row removes it from the model, so current_ goes back to the row left by
        // Add and is then clamped, to -1 if no rows remain. Later entries in `rows` may now be off
        // by one, which the return below makes harmless.
        model_->revertRow(row);
        if (inserted && row == current_) current_ = rowBeforeAdd_;
        current_ = std::clamp(current_, model_->rowCount() > 0 ? 0 : -1, model_->rowCount() - 1);
      } else {
        // What was typed stays, on the page, for the operator to mend.
        current_ = row;
      }
      Moved();
      return *refused;
    }
  }

  // Every pending edit in one transaction; a failure leaves them pending.
  const QVariant keep = Value(current_, kFieldSerialNumber);
  // Captured before submitAll, since a successful submit clears the cache and the commit can still
  // fail after it.
  const std::vector<PendingRow> pending = CapturePending(-1);
  QSqlDatabase db = model_->database();
  QString error;
  // submitAll runs a statement for each row; without the transaction, a failure on the second row
  // would leave the first one saved.
  if (!db.transaction()) {
    error = shell::DescribeSaveFailure(db, db.lastError());
  } else if (!model_->submitAll()) {
    error = shell::DescribeSaveFailure(db, model_->lastError());
    db.rollback();
  } else if (!db.commit()) {
    // The error is read before the rollback, which could replace it with its own.
    error = shell::DescribeSaveFailure(db, db.lastError());
    db.rollback();
  }
  if (!error.isEmpty()) {
    // The model thinks part of it was written: read the table again and put
    // the edits back, still pending.
    Reload(pending);
    current_ = std::clamp(current_, 0, model_->rowCount() - 1);
    Moved();
    Outcome o;
    o.message = error;
    return o;
  }
  // A successful submitAll has reread the table, so the remaining batches must be fetched again.
  LoadAll();
  // An edited serial number can change the record's place: with 0, 5 and 9, turning 5 into 12
  // moves it from row 1 to row 2.
  const int row = RowOfSerial(keep.toLongLong());
  current_ = row >= 0 ? row : std::clamp(current_, 0, model_->rowCount() - 1);
  Moved();
  Outcome o;
  o.saved = true;
  return o;
}

// Deletes with its own statement rather than through the model, because submitAll would also write
// the edits pending on other records.
SetupRecords::Outcome SetupRecords::Delete(const std::function<bool(qlonglong serial)>& confirm) {
  Commit();
  if (current_ < 0) return {};
  const QVariant serial = Value(current_, kFieldSerialNumber);
  if (RowInserted(current_) || serial.isNull() || serial.toString().isEmpty()) {
    // A new record that was never saved: it is dropped, not left pending.
    if (RowInserted(current_)) model_->revertRow(current_);
    // Dropping the new row 3 makes row 2 current; dropping the only row gives -1.
    current_ = std::clamp(current_ - 1, model_->rowCount() > 0 ? 0 : -1, model_->rowCount() - 1);
    Moved();
    return {};
  }
  // The stored number decides, not the one in the box: typing 7 over the default record's 0 does
  // not make it deletable.
  const qlonglong stored = model_->StoredKey(current_).toLongLong();
  if (stored == 0) return Refuse(kTextCannotDeleteDefault);
  if (!confirm(stored)) return {};

  // Edits pending on other records survive the reload.
  const std::vector<PendingRow> pending = CapturePending(current_);
  QSqlDatabase db = model_->database();
  QString error;
  if (!db.transaction()) {
    error = shell::DescribeSaveFailure(db, db.lastError());
  } else {
    QSqlQuery remove(db);
    if (!remove.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                            .arg(shell::Quoted(kRecordsTable), shell::Quoted(RecordFieldName(kFieldSerialNumber))))) {
      error = shell::Describe(remove.lastError());
    } else {
      remove.bindValue(0, stored);
      if (!remove.exec()) error = shell::DescribeSaveFailure(db, remove.lastError());
    }
    if (error.isEmpty() && !db.commit()) error = shell::DescribeSaveFailure(db, db.lastError());
    if (!error.isEmpty()) db.rollback();
  }
  // The model has not been touched yet, so unlike in Update no reload is needed and the edits are
  // still pending.
  if (!error.isEmpty()) {
    Outcome o;
    o.message = error;
    return o;
  }
  const int at = current_;
  Reload(pending);
  // The same index now holds the next record: with 0, 5 and 9, deleting row 1 shows 9, and
  // deleting row 2 clamps to row 1.
  current_ = std::clamp(at, model_->rowCount() > 0 ? 0 : -1, model_->rowCount() - 1);
  Moved();
  return {};
}

}  // namespace quorvane::companion
