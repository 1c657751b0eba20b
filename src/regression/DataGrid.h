#pragma once
// The regression database window's grid model: table "Data" as rows by row
// id, its fourteen fields bound by name in the grid's fixed column order,
// and the rules that keep a record's peaks consistent while the user edits.
//
// - A cell's entry is checked before it is taken: a number for the Shot
//   Number (2638) and the nine measurements (2643), a date or time for the
//   Shot Date and Shot Time (2643); a refused entry leaves the old value.
//   An entry in a channel cell (Radial, Vertical, Transverse) raises the
//   Peak Measurement to it when the peak is empty or smaller, also after a
//   refusal (with the old value). Station and Comments entries widen their
//   column (through the widen hook).
// - A taken entry: "" becomes Null; a Shot Number typed under a Shot Date
//   before 1950 clears the date and the time.
// - The edits of a row are held until the row is left, then the row checks
//   (2645 to 2649, in order) run on the values as stored (single
//   precision); the first that fails shows its message and keeps the row
//   unsaved. A row that passes is stored in one statement.
// - A delete asks 2644 unless the find-and-replace window is showing.
// - A database opened read-only refuses every entry and delete at once,
//   through the readOnly hook, and keeps showing what is stored.
//
// The grid shows every record of "Data" in table order, then one empty row
// where a new record is typed. Writes go by row id, so two records that hold
// the same values are never changed together.

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "shell/Recordsets.h"

namespace quorvane::regression {

inline constexpr int kGridColumns = 14;

// The grid's columns: field of "Data" by position 0..13.
const QString& GridField(int column);

// A cell's value as the grid shows it: Shot Date in the short date, Shot
// Time as "HH:mm:ss", single-precision fields to 7 significant digits.
QString GridText(int column, const QVariant& value);

class DataGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<void(int text)> inform;                       // a message with OK
    std::function<bool(int text)> askYesNo;                     // the delete question
    std::function<void(int number, const QString& description)> error;  // a run-time error
    std::function<void(int column, const QString& entry)> widen;
    std::function<bool()> replaceShowing;  // the find-and-replace window is visible
    std::function<void()> readOnly;        // an edit of a read-only database refused
    std::function<void()> changed;         // a record stored, added or deleted in the file
  };

  explicit DataGridModel(std::shared_ptr<shell::Database> db, QObject* parent = nullptr);

  Hooks hooks;
  // Set by a refused delete and by refusals 2648 and 2649; the grid's error
  // report is silenced once by it.
  bool SuppressGridError = false;

  // Reads "Data" again; edits not stored are dropped. The text columns
  // widen to the entries read.
  void Load();
  // Widens the text columns (Station, Comments) to the entries they hold,
  // as an entry typed into one does.
  void WidenToEntries() const;
  void SetCaptions(const QStringList& captions);

  int Records() const { return static_cast<int>(rows_.size()); }
  // The row id of record `row` (0 .. Records() - 1) in "Data".
  int64_t RowId(int row) const { return rows_.at(static_cast<size_t>(row)).rowid; }
  bool IsNewRow(int row) const { return row == Records(); }
  // The value of a cell as stored (Null an invalid QVariant), the edit in
  // progress included.
  QVariant Value(int row, int column) const;

  // The user's entry into a cell; false when refused.
  bool EditCell(int row, int column, const QString& entry);
  // Stores row `row`'s edits after the row checks; true when stored or
  // when there was nothing to store.
  bool StoreRow(int row);
  // Stores whatever row holds edits.
  bool StorePending() { return pendingRow_ < 0 || StoreRow(pendingRow_); }
  bool Pending(int row) const { return pendingRow_ == row && row >= 0; }
  int PendingRow() const { return pendingRow_; }
  // Drops the edits held for the pending row.
  void CancelPending();
  // Deletes row `row` after the question; false when kept.
  bool DeleteRow(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  struct Row {
    int64_t rowid = -1;
    std::array<QVariant, kGridColumns> values;
  };
  const std::array<QVariant, kGridColumns>& Values(int row) const;
  bool Refuse(int text);
  void Fail(int number, const QString& description);

  std::shared_ptr<shell::Database> db_;
  QString table_;
  std::array<shell::FieldInfo, kGridColumns> fields_;
  std::array<bool, kGridColumns> present_{};
  QStringList captions_;
  std::vector<Row> rows_;
  int pendingRow_ = -1;
  std::array<QVariant, kGridColumns> pending_;
  std::array<bool, kGridColumns> changed_{};
};

enum DataGridText : int {
  kTextShotNumberNumeric = 2638,
  kTextNotProperValue = 2643,
  kTextDeleteQuestion = 2644,
  kTextRadialAbovePeak = 2645,
  kTextVerticalAbovePeak = 2646,
  kTextTransverseAbovePeak = 2647,
  kTextPeakAboveVectorSum = 2648,
  kTextPeakNotChannel = 2649,
};

}  // namespace quorvane::regression
