/*
 * Both models follow one cycle: Load replaces the rows and forgets any edit, setData keeps an
 * accepted entry in a single pending edit beside the stored rows, and data shows that edit in
 * place of its row. Saved then takes the result into the rows, while DropEdit discards it and has
 * the row repainted. One row at most can hold an edit, so SaveWhenRowLeft has it saved before the
 * user works on another. The database write itself comes in as a callback, which WriteGridChange
 * runs and whose failure it sorts.
 */
#include "criteria/CriteriaModels.h"

#include <QItemSelectionModel>
#include <cmath>
#include <memory>

#include "platform/widgets/GridEntries.h"
#include "shell/ReadOnlyFiles.h"
#include "shell/ScreenForms.h"

namespace quorvane::criteria {

// Widening to double brings out digits the float never held: 0.1f becomes 0.10000000149. Seven
// digits round them away and give 0.1.
QString SingleText(float value) { return QString::number(static_cast<double>(value), 'g', 7); }

QString MillimetresText(float inches) { return shell::ScreenFormat(static_cast<double>(inches) * 25.4, "0.0"); }

float InchesFromMillimetres(double millimetres) { return static_cast<float>(millimetres / 25.4); }

bool WriteGridChange(shell::Workspace& ws, QWidget* owner, const QString& path, const std::function<void()>& write,
                     bool& unwritable) {
  // Cleared first, so that a success, a busy database or a refusal by the window leaves it false.
  unwritable = false;
  return shell::RunWriting(ws, owner, path, [&] {
    try {
      // FileNotWritten derives from RuntimeError, so its handler has to come first. Both handlers
      // rethrow, because RunWriting still needs the exception to report the failure.
      write();
    } catch (const FileNotWritten&) {
      unwritable = true;
      throw;
    } catch (const RuntimeError& e) {
      unwritable = e.Number() == kErrReadOnly;
      throw;
    }
  });
}

bool EditorOpen(QAbstractItemView& view) { return platform::CellEditorOpen(view); }

bool CommitOpenEditor(QAbstractItemView& view) { return platform::TakeCellEntry(view); }

// Connects to the selection model the view has now. Setting another model on the view creates a
// new selection model, so the view's model must be in place before this call.
void SaveWhenRowLeft(QAbstractItemView& view, std::function<int()> editRow, std::function<bool()> save) {
  // Shared because the handler outlives this function and, as a lambda that is not mutable, could
  // not change a flag held by value.
  auto restoring = std::make_shared<bool>(false);
  QAbstractItemView* v = &view;
  QObject::connect(view.selectionModel(), &QItemSelectionModel::currentRowChanged, &view,
                   [v, restoring, editRow = std::move(editRow), save = std::move(save)](const QModelIndex& current,
                                                                                        const QModelIndex& previous) {
                     // Only leaving the row that holds the edit saves; with no edit, editRow gives
                     // -1, which matches no valid row.
                     if (*restoring || !previous.isValid() || current.row() == previous.row() ||
                         editRow() != previous.row())
                       return;
                     if (save()) return;
                     *restoring = true;
                     // Going back changes the current row again and re-enters this handler, which
                     // the flag turns away. Column 0 cannot be edited, so the cursor lands on
                     // column 1 at least, also when the new index is invalid and its column is -1.
                     v->setCurrentIndex(previous.sibling(previous.row(), std::max(1, current.column())));
                     *restoring = false;
                   });
}

// ---- Titles ----

TitlesModel::TitlesModel(QStringList headers, QObject* parent) : QAbstractTableModel(parent), headers_(std::move(headers)) {}

void TitlesModel::Load(std::vector<TitleRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  editRow_ = -1;
  edit_ = {};
  endResetModel();
}

// The pointer leads into rows_, so it must not be kept across Load, Saved or RemoveRow.
const TitleRow* TitlesModel::Stored(int row) const {
  return row >= 0 && row < StoredCount() ? &rows_[static_cast<size_t>(row)] : nullptr;
}

int TitlesModel::RowOf(int64_t rowid) const {
  for (size_t k = 0; k < rows_.size(); ++k)
    if (rows_[k].rowid == rowid) return static_cast<int>(k);
  return -1;
}

std::array<QVariant, 5> TitlesModel::ValuesOf(int row) const {
  if (row == editRow_) return edit_;
  const TitleRow* r = Stored(row);
  if (!r) return {};
  return {r->Index, r->Criteria, r->Title, r->StartFrequency, r->EndFrequency};
}

void TitlesModel::DropEdit() {
  const int row = editRow_;
  // The edit is cleared before the signal, so a view that reads the cells in response gets the
  // stored values.
  editRow_ = -1;
  edit_ = {};
  if (row >= 0) emit dataChanged(index(row, 0), index(row, 4));
}

void TitlesModel::Saved(int row, const TitleRow& saved) {
  editRow_ = -1;
  edit_ = {};
  if (IsNewRow(row)) {
    // The typed row stays where it is and becomes a stored one; what is inserted is the empty row
    // below. With 3 stored rows, row 3 is saved and row 4 appears, taking rowCount from 4 to 5.
    beginInsertRows({}, row + 1, row + 1);
    rows_.push_back(saved);
    endInsertRows();
  } else if (row >= 0 && row < StoredCount()) {
    rows_[static_cast<size_t>(row)] = saved;
  }
  emit dataChanged(index(row, 0), index(row, 4));
}

void TitlesModel::RemoveRow(int row) {
  if (row < 0 || row >= StoredCount()) return;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  if (editRow_ == row) {
    editRow_ = -1;
    edit_ = {};
  } else if (editRow_ > row) {
    // The waiting edit follows its row up: with an edit in row 5, removing row 2 makes it row 4.
    --editRow_;
  }
  endRemoveRows();
}

int TitlesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : StoredCount() + 1; }
int TitlesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant TitlesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const QVariant value = ValuesOf(index.row())[static_cast<size_t>(index.column())];
  // A null field reads as empty text, so setData sees an empty entry in it as no change.
  return value.isNull() ? QString() : value.toString();
}

bool TitlesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.column() == 0) return false;
  // An editor left as it opened changes nothing.
  if (value.toString() == data(index).toString()) return true;
  if (readOnly) {
    if (readOnlyRefused) readOnlyRefused();
    return false;
  }
  if (editRow_ != index.row()) {
    // A second row's edit never replaces a waiting one: the window saves
    // a row before another becomes current.
    if (editRow_ >= 0) return false;
    // The edit starts as a copy of all five values, so the columns the user does not touch are
    // saved as they were.
    edit_ = ValuesOf(index.row());
    editRow_ = index.row();
  }
  edit_[static_cast<size_t>(index.column())] = value.toString();
  emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags TitlesModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Cells stay editable on a read-only database too; the entry has to reach setData for the
  // refusal to be reported.
  if (index.column() > 0) f |= Qt::ItemIsEditable;
  return f;
}

QVariant TitlesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return headers_.value(section);
  // The record selector marks the new row.
  return IsNewRow(section) ? QStringLiteral("*") : QString();
}

// ---- Points ----

PointsModel::PointsModel(QStringList headers, QObject* parent) : QAbstractTableModel(parent), headers_(std::move(headers)) {}

void PointsModel::Load(std::vector<PointRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  // edit_ may keep its old number, since setData writes it before naming a row again.
  editRow_ = -1;
  endResetModel();
}

float PointsModel::Amplitude(int row) const {
  if (row == editRow_) return edit_;
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)].Amplitude : 0.0f;
}

void PointsModel::DropEdit() {
  const int row = editRow_;
  editRow_ = -1;
  if (row >= 0) emit dataChanged(index(row, 0), index(row, 2));
}

// No signal is needed: the row already showed the edit, which is now its stored amplitude.
void PointsModel::Saved(int row) {
  if (row != editRow_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
  rows_[static_cast<size_t>(row)].Amplitude = edit_;
  editRow_ = -1;
}

int PointsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
int PointsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant PointsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const int row = index.row();
  switch (index.column()) {
    case 0: return SingleText(rows_[static_cast<size_t>(row)].Frequency);
    case 1: return SingleText(Amplitude(row));
    default: return MillimetresText(Amplitude(row));
  }
}

bool PointsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.column() == 0) return false;
  // An editor left as it opened changes nothing: the mm/s text it shows,
  // rounded to 0.1, never replaces the amplitude behind it.
  if (value.toString() == data(index).toString()) return true;
  if (readOnly) {
    if (readOnlyRefused) readOnlyRefused();
    return false;
  }
  const int row = index.row();
  if (editRow_ >= 0 && editRow_ != row) return false;
  const std::optional<double> number = shell::ScreenNumber(value.toString().trimmed());
  // A number too large for a float, such as 1e39, is refused like text. The test is on the number
  // as typed, before mm/s are converted.
  if (!number || !std::isfinite(static_cast<float>(*number))) {
    if (refused) refused(index.column());
    return false;
  }
  // 25.4 typed in column 2 is kept as 1 in/s, so the edit is in in/s whichever column it came
  // from.
  const float amplitude =
      index.column() == 1 ? static_cast<float>(*number) : InchesFromMillimetres(*number);
  edit_ = amplitude;
  editRow_ = row;
  // Both amplitude columns show the one edit, so both are repainted. The parameter hides the
  // member function index, hence this->.
  emit dataChanged(this->index(row, 1), this->index(row, 2));
  return true;
}

Qt::ItemFlags PointsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() > 0) f |= Qt::ItemIsEditable;
  return f;
}

QVariant PointsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  return headers_.value(section);
}

}  // namespace quorvane::criteria
