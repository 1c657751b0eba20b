#pragma once
// The records of the Setup page: the unit records in serial-number order
// with the current record, the edits pending on it, and Add, Update and
// Delete. The page binds its boxes to Model() through a widget mapper; edits
// stay pending in the model until Update writes them, as with a data control
// in batch mode. No widgets here: the developer tool drives the same rules.

#include <QSqlRecord>
#include <QSqlTableModel>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/StringTable.h"
#include "companion/UnitRecord.h"

class QSqlDatabase;

namespace quorvane::companion {

// The table model, with the stored key of a row at hand.
class RecordsModel : public QSqlTableModel {
 public:
  using QSqlTableModel::QSqlTableModel;
  // The serial number as stored, whatever edit is pending; NULL for a new row.
  QVariant StoredKey(int row) const {
    const QSqlRecord key = primaryValues(row);
    return key.isEmpty() ? QVariant() : key.value(0);
  }
};

class SetupRecords {
 public:
  SetupRecords(QSqlDatabase db, const StringTable& strings);
  ~SetupRecords();

  QSqlTableModel& Model() { return *model_; }
  const QSqlTableModel& Model() const { return *model_; }

  // Loads the records in serial-number order and makes the first current.
  // False with `error` when the table cannot be read.
  bool Bind(QString& error);
  bool Bound() const { return bound_; }

  // The page's boxes hand their pending text to the model before any
  // operation reads it (the mapper's submit); moved() follows every change
  // of the current record.
  std::function<void()> commitEditors;
  std::function<void(int row)> moved;

  int CurrentRow() const { return current_; }
  int RowCount() const { return model_->rowCount(); }
  void MoveTo(int row);
  void MoveFirst() { MoveTo(0); }
  void MovePrevious() { MoveTo(current_ - 1); }
  void MoveNext() { MoveTo(current_ + 1); }
  void MoveLast() { MoveTo(RowCount() - 1); }
  // "Record: " and the position of the current record, 1 for the first.
  QString Caption() const;
  // The row holding `serial` (by its stored value), or -1.
  int RowOfSerial(qlonglong serial) const;

  // The value a box's text gives a field: NULL for an empty box in a field
  // that refuses empty text (the serial number, the data folder, the file
  // name, the trigger); numbers for the serial number and the trigger when
  // the text is one (the trigger as a single-precision value); the text
  // otherwise.
  static QVariant ValueFromBox(int field, const QString& text);
  QVariant Value(int row, int field) const;
  bool SetValue(int row, int field, const QVariant& value);
  // The record at `row` as the model holds it, pending edits included.
  UnitRecord RecordAt(int row) const;

  // What an operation left for the page: a message (with its text number)
  // or none.
  struct Outcome {
    int number = 0;
    QString message;
    bool saved = false;  // Update wrote the pending edits
    bool Refused() const { return !message.isEmpty(); }
  };

  // Add: a new record at the end with its presets (binary downloads, every
  // notice off, trigger 0), made current.
  void Add();
  // Update: the checks on every record with pending edits, the current one
  // first: a serial number; with "Save Email" an address of 5 characters or
  // more; with "Send SMS" a phone of 7 or more; a phone of digits, blanks
  // and + * # - ( ) " only; addresses without whitespace or control
  // characters and not starting with "-"; a plain file name; then the
  // field rules (a whole serial number, a data folder, a numeric trigger,
  // lengths, a serial number no other record has). Nothing is written when
  // a record fails: for the first three checks its pending edits are
  // cancelled; for any other it keeps what was typed and becomes current,
  // so that the operator can mend it. Otherwise every pending edit is
  // written in one transaction.
  Outcome Update();
  // Delete: an unsaved new record is dropped and the previous one becomes
  // current; the default record is refused; any other is deleted from the
  // database once `confirm` (asked with its stored serial number) agrees,
  // and the next becomes current (the last when it was the last). Edits
  // pending on other records are kept.
  Outcome Delete(const std::function<bool(qlonglong serial)>& confirm);

 private:
  QString Text(int number) const { return QString::fromStdString(strings_.Text(number)); }
  Outcome Refuse(int number, const QString& suffix = {}) const;
  std::optional<Outcome> CheckRow(int row) const;
  bool RowDirty(int row) const;
  bool RowInserted(int row) const;
  void LoadAll();
  // The edits pending in the model (but on row `except`), so that they
  // survive a reload of the table; Reload reads the table and puts them back.
  struct PendingRow {
    bool inserted = false;
    QVariant key;  // the stored serial number of an existing record
    std::vector<std::pair<int, QVariant>> values;  // column, value
  };
  std::vector<PendingRow> CapturePending(int except) const;
  void Reload(const std::vector<PendingRow>& pending);
  void Commit() {
    if (commitEditors) commitEditors();
  }
  void Moved();

  const StringTable& strings_;
  std::unique_ptr<RecordsModel> model_;
  int current_ = -1;
  int rowBeforeAdd_ = -1;
  bool bound_ = false;
};

}  // namespace quorvane::companion
