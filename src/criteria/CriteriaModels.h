#pragma once
// The grids of the criteria editor and of the curve point editor as item
// models over rows read from the criteria database. Each row keeps its
// rowid, so a save writes exactly that row. Typed values wait in the row's
// edit until the window saves the row (when it is left, before a command
// that uses it, and at closing) or drops the edit. On a database opened
// read-only (`readOnly` set) every entry is refused at once through
// `readOnlyRefused`, and the cell keeps showing the stored value.

#include <QAbstractTableModel>
#include <QAbstractItemView>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "criteria/CriteriaDatabase.h"

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::criteria {

// "Titles": one row per stored criterion in stored order, then the empty
// row a new criterion is typed into. Columns as the table's fields: 0
// "Index" (not editable; the window hides it), 1 "Criteria", 2 "Title", 3
// "Start Frequency (Hz)", 4 "End Frequency (Hz)". The edit holds the texts
// as typed; the window checks them when it saves the row.
class TitlesModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TitlesModel(QStringList headers, QObject* parent = nullptr);

  void Load(std::vector<TitleRow> rows);
  int StoredCount() const { return static_cast<int>(rows_.size()); }
  bool IsNewRow(int row) const { return row == StoredCount(); }
  // The stored row `row`, or none for the new row.
  const TitleRow* Stored(int row) const;
  // The row of the stored row `rowid`, or -1.
  int RowOf(int64_t rowid) const;

  // The row whose edit waits, or -1; and that edit, one value per column.
  int EditRow() const { return editRow_; }
  const std::array<QVariant, 5>& EditValues() const { return edit_; }
  void DropEdit();
  // The row `row` was saved as `saved`: it shows the stored values, and
  // the new row, once saved, gets a new empty row after it.
  void Saved(int row, const TitleRow& saved);
  void RemoveRow(int row);

  bool readOnly = false;
  std::function<void()> readOnlyRefused;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::array<QVariant, 5> ValuesOf(int row) const;

  QStringList headers_;
  std::vector<TitleRow> rows_;
  int editRow_ = -1;
  std::array<QVariant, 5> edit_;
};

// The points of one curve set of one criterion in ascending frequency.
// Columns: 0 the frequency (read-only), 1 the amplitude in in/s, 2 the
// amplitude in mm/s (stored as its value in in/s). An edit of either
// amplitude column takes a number; other text is refused through
// `refused` with the column's number.
class PointsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit PointsModel(QStringList headers, QObject* parent = nullptr);

  void Load(std::vector<PointRow> rows);
  const std::vector<PointRow>& Rows() const { return rows_; }
  // The amplitude the row shows (its edit, or the stored one).
  float Amplitude(int row) const;
  int EditRow() const { return editRow_; }
  void DropEdit();
  // The row's edit was saved.
  void Saved(int row);

  std::function<void(int column)> refused;
  bool readOnly = false;
  std::function<void()> readOnlyRefused;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  QStringList headers_;
  std::vector<PointRow> rows_;
  int editRow_ = -1;
  float edit_ = 0;
};

// What both editors' grids do as a user works in them: an open cell editor
// is committed before the window uses the row's values (false when the
// model refused the entry), and a row's waiting edit is saved when the user
// leaves the row. `editRow` tells which row waits (-1 none); `save` saves
// it and is false when refused, and the row left becomes current again.
bool CommitOpenEditor(QAbstractItemView& view);
bool EditorOpen(QAbstractItemView& view);
void SaveWhenRowLeft(QAbstractItemView& view, std::function<int()> editRow, std::function<bool()> save);

// Runs `write`, a change of the database `path`, as shell::RunWriting does:
// false after its message when it failed. `unwritable` tells whether the
// file could not take the change (read-only, a full disk, no permission):
// that change is gone and the grid goes back to what is stored, while one
// the window or a busy database refused may be tried again.
bool WriteGridChange(shell::Workspace& ws, QWidget* owner, const QString& path, const std::function<void()>& write,
                     bool& unwritable);

// A stored single-precision value as the grids show it: seven significant
// digits at most, the locale's decimal separator.
QString SingleText(float value);
// An amplitude in in/s as mm/s, "0.0".
QString MillimetresText(float inches);
// An amplitude typed in mm/s as the in/s value stored: the same amplitude
// (at single precision), so the mm/s cell shows what was typed.
float InchesFromMillimetres(double millimetres);

}  // namespace quorvane::criteria
