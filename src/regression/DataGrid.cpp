/*
 * Presents the regression data table as an editable grid with one blank row below the records.
 * Edits collect in a single pending row: EditCell checks and takes one cell, and StoreRow checks
 * the row as a whole and writes it with one statement, before another row can be edited. Readers
 * get the pending values in place of the stored ones until the row is stored or cancelled.
 * Messages, questions and column widths go through optional hooks. The database is written first
 * and the rows in memory follow, so a failed statement leaves them as they were.
 */
#include "regression/DataGrid.h"

#include <QDateTime>

#include "common/RuntimeError.h"
#include "common/WriteFailure.h"
#include "regression/RegressionFile.h"
#include "shell/DateInput.h"
#include "shell/ReadOnlyFiles.h"
#include "shell/ScreenForms.h"

namespace quorvane::regression {
namespace {

// Positions in the table's column order, which GridField takes from DataColumns(). Positions 4 to
// 12 hold numbers, and EditCell relies on that range.
enum Position : int {
  kShotNumber = 0,
  kShotDate = 1,
  kShotTime = 2,
  kStation = 3,
  kPeak = 7,
  kRadial = 8,
  kVertical = 9,
  kTransverse = 10,
  kVectorSum = 11,
  kComments = 13,
};

bool IsNumber(const QString& entry) { return shell::ScreenNumber(entry).has_value(); }

}  // namespace

// The names are built once and returned by reference. The column is not checked here, so it must
// lie in 0 to kGridColumns - 1.
const QString& GridField(int column) {
  static const std::array<QString, kGridColumns> names = [] {
    std::array<QString, kGridColumns> n;
    for (int i = 0; i < kGridColumns; ++i) n[static_cast<size_t>(i)] = DataColumns()[static_cast<size_t>(i)].name;
    return n;
  }();
  return names[static_cast<size_t>(column)];
}

// Null gives empty text. Other numbers are cut to seven significant digits, so 0.123456789 shows
// as 0.1234568; setData allows for this loss.
QString GridText(int column, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  if (column == kShotDate) {
    const QDate d = value.toDateTime().date();
    return shell::ShortDateText(d.year(), d.month(), d.day());
  }
  if (column == kShotTime) return value.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
  if (column == kShotNumber) return QString::number(value.toLongLong());
  if (column == kStation || column == kComments) return value.toString();
  return QString::number(value.toDouble(), 'g', 7);
}

DataGridModel::DataGridModel(std::shared_ptr<shell::Database> db, QObject* parent)
    : QAbstractTableModel(parent), db_(std::move(db)) {
  table_ = db_->TableName(kDataTable);
  const std::vector<shell::FieldInfo> fields = db_->Fields(table_);
  for (int c = 0; c < kGridColumns; ++c) {
    fields_[static_cast<size_t>(c)].name = GridField(c);
    // Names match without regard to letter case. A column the table lacks keeps just its name and
    // is not marked present: it reads as Null and is left out when a row is stored.
    for (const shell::FieldInfo& f : fields)
      if (f.name.compare(GridField(c), Qt::CaseInsensitive) == 0) {
        fields_[static_cast<size_t>(c)] = f;
        present_[static_cast<size_t>(c)] = true;
      }
  }
  for (int c = 0; c < kGridColumns; ++c) captions_ << GridField(c);
  Load();
}

// Reads the table afresh and drops a pending row without storing it. The rowid is read along with
// the values because updates and deletions find their record by it.
void DataGridModel::Load() {
  beginResetModel();
  rows_.clear();
  pendingRow_ = -1;
  QStringList select{QStringLiteral("rowid")};
  // A missing column is selected as NULL so that the positions hold: grid column c is result
  // column c + 1, after the rowid.
  for (int c = 0; c < kGridColumns; ++c)
    select << (present_[static_cast<size_t>(c)] ? shell::Quoted(fields_[static_cast<size_t>(c)].name)
                                                 : QStringLiteral("NULL"));
  QSqlQuery q = db_->Run(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(select.join(QStringLiteral(", ")),
                                                                                  shell::Quoted(table_)));
  while (q.next()) {
    Row row;
    row.rowid = q.value(0).toLongLong();
    for (int c = 0; c < kGridColumns; ++c)
      row.values[static_cast<size_t>(c)] = shell::Recordset::Loaded(fields_[static_cast<size_t>(c)], q.value(c + 1));
    rows_.push_back(std::move(row));
  }
  endResetModel();
  WidenToEntries();
}

// Looks at the text columns of the stored rows; EditCell reports new entries itself.
void DataGridModel::WidenToEntries() const {
  if (!hooks.widen) return;
  for (const Row& row : rows_)
    for (const int column : {kStation, kComments})
      if (const QVariant& v = row.values[static_cast<size_t>(column)]; v.isValid())
        hooks.widen(column, v.toString());
}

// Captions are for display; the SQL goes on using the field names.
void DataGridModel::SetCaptions(const QStringList& captions) {
  captions_ = captions;
  emit headerDataChanged(Qt::Horizontal, 0, kGridColumns - 1);
}

const std::array<QVariant, kGridColumns>& DataGridModel::Values(int row) const {
  static const std::array<QVariant, kGridColumns> empty{};
  // Tested before the range, because a blank row being filled has the index Records(), which would
  // otherwise give the empty values.
  if (row == pendingRow_) return pending_;
  if (row < 0 || row >= Records()) return empty;
  return rows_[static_cast<size_t>(row)].values;
}

QVariant DataGridModel::Value(int row, int column) const {
  if (column < 0 || column >= kGridColumns) return {};
  return Values(row)[static_cast<size_t>(column)];
}

// Returns false, so a caller can show the message and refuse in one step; EditCell turns it round
// to set its refused flag.
bool DataGridModel::Refuse(int text) {
  if (hooks.inform) hooks.inform(text);
  return false;
}

void DataGridModel::Fail(int number, const QString& description) {
  if (hooks.error) hooks.error(number, description);
}

// Takes one entry into the pending row and returns whether it was accepted. The row may equal
// Records(), the blank row. Nothing reaches the file here except the storing of another row that
// was still pending; if that row is refused, this edit does not begin.
bool DataGridModel::EditCell(int row, int column, const QString& entry) {
  if (row < 0 || row > Records() || column < 0 || column >= kGridColumns) return false;
  if (db_->ReadOnly()) {
    if (hooks.readOnly) hooks.readOnly();
    return false;
  }
  // Entering another row stores the one left.
  if (pendingRow_ >= 0 && pendingRow_ != row && !StoreRow(pendingRow_)) return false;
  // The first edit of a row copies its values and clears the change marks, so that just the
  // columns touched from here on are written.
  if (pendingRow_ != row) {
    pending_ = Values(row);
    changed_.fill(false);
    pendingRow_ = row;
  }
  const size_t p = static_cast<size_t>(column);

  // Before the cell is taken.
  bool refused = false;
  // An empty entry skips the checks, as it clears the cell.
  if (!entry.isEmpty()) {
    if (column == kShotNumber && !IsNumber(entry)) {
      refused = !Refuse(kTextShotNumberNumeric);
    } else if ((column == kShotDate || column == kShotTime) && !shell::ScreenMoment(entry)) {
      refused = !Refuse(kTextNotProperValue);
    } else if (column >= 4 && column <= 12 && !IsNumber(entry)) {
      refused = !Refuse(kTextNotProperValue);
    }
  }
  if ((column == kStation || column == kComments) && hooks.widen) hooks.widen(column, entry);

  QVariant taken;
  if (!refused && !entry.isEmpty()) {
    try {
      // Converted as for storing and then loaded as from the file, so the pending cell has the
      // same form as the cells Load fills.
      taken = shell::Recordset::Loaded(fields_[p], shell::Recordset::Converted(fields_[p], table_, entry));
    } catch (const RuntimeError& e) {
      Fail(e.Number(), QString::fromStdString(e.what()));
      refused = true;
    }
  }
  if (!refused) {
    // After the cell is taken: "" is Null.
    pending_[p] = taken;
    changed_[p] = true;
  }
  // The peak follows a channel, the refused entry's old value included.
  if (column == kRadial || column == kVertical || column == kTransverse) {
    // A radial value of 0.5 over a peak of 0.4 raises the peak to 0.5. Lowering the channel again
    // does not lower the peak; StoreRow then refuses the row if no channel equals it.
    const QVariant& channel = pending_[p];
    QVariant& peak = pending_[kPeak];
    if (channel.isValid() && (!peak.isValid() || channel.toDouble() > peak.toDouble())) {
      peak = channel;
      changed_[kPeak] = true;
    }
  }
  // Entering a shot number blanks a date before 1950 together with its time.
  if (!refused && column == kShotNumber) {
    const QVariant& date = pending_[kShotDate];
    if (date.isValid() && date.toDateTime().date().year() < 1950) {
      pending_[kShotDate] = QVariant();
      pending_[kShotTime] = QVariant();
      changed_[kShotDate] = changed_[kShotTime] = true;
    }
  }
  // The whole row is announced, since the peak, date and time may have changed along with the
  // edited cell.
  emit dataChanged(index(row, 0), index(row, kGridColumns - 1));
  return !refused;
}

// Returns true when the row is stored or had nothing pending, and false when a check or the
// database refuses it. The checks run in order and stop at the first refusal, which leaves the row
// pending for correction. Null values are passed over.
bool DataGridModel::StoreRow(int row) {
  if (!Pending(row)) return true;
  auto number = [this](int c) { return pending_[static_cast<size_t>(c)]; };
  const QVariant peak = number(kPeak);
  auto above = [&](int c) { return number(c).isValid() && peak.isValid() && number(c).toDouble() > peak.toDouble(); };
  if (above(kRadial)) return Refuse(kTextRadialAbovePeak);
  if (above(kVertical)) return Refuse(kTextVerticalAbovePeak);
  if (above(kTransverse)) return Refuse(kTextTransverseAbovePeak);
  const QVariant vs = number(kVectorSum);
  // A vector sum of 0 or Null sets no upper limit for the peak.
  if (vs.isValid() && peak.isValid() && vs.toDouble() > 0 && peak.toDouble() > vs.toDouble()) {
    SuppressGridError = true;
    return Refuse(kTextPeakAboveVectorSum);
  }
  const int channels[] = {kRadial, kVertical, kTransverse};
  bool anyChannel = false;
  bool equal = false;
  // At least one entered channel must equal the peak exactly. Comparing doubles this way works for
  // a peak that EditCell copied from its channel.
  for (int c : channels) {
    if (!number(c).isValid()) continue;
    anyChannel = true;
    if (number(c).toDouble() == peak.toDouble()) equal = true;
  }
  if (anyChannel && peak.isValid() && !equal) {
    SuppressGridError = true;
    return Refuse(kTextPeakNotChannel);
  }

  // The row is stored in one statement.
  QStringList names;
  QVariantList values;
  for (int c = 0; c < kGridColumns; ++c) {
    const size_t i = static_cast<size_t>(c);
    if (!changed_[i] || !present_[i]) continue;
    // A new row's Null cells are left out of the INSERT, so a row with nothing in it ends up
    // without names and is cancelled below.
    if (IsNewRow(row) && !pending_[i].isValid()) continue;
    names << shell::Quoted(fields_[i].name);
    values << shell::Recordset::Converted(fields_[i], table_, pending_[i]);
  }
  try {
    if (IsNewRow(row)) {
      if (names.isEmpty()) {
        CancelPending();
        return true;
      }
      QStringList marks;
      for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
      const QSqlQuery q = db_->Run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(shell::Quoted(table_), names.join(QStringLiteral(", ")),
                                            marks.join(QStringLiteral(", "))),
                                   values);
      Row added;
      added.rowid = q.lastInsertId().toLongLong();
      added.values = pending_;
      pendingRow_ = -1;
      // The blank row that was typed in becomes the record, and a new blank one appears under it.
      // With 3 records the blank row is 3; storing it inserts row 4.
      beginInsertRows({}, row + 1, row + 1);
      rows_.push_back(std::move(added));
      endInsertRows();
      emit dataChanged(index(row, 0), index(row, kGridColumns - 1));
    } else {
      if (!names.isEmpty()) {
        QStringList sets;
        for (const QString& n : names) sets << n + QStringLiteral(" = ?");
        // Added last, to match the question mark of the WHERE clause after those of the SET list.
        values << QVariant::fromValue<qlonglong>(rows_[static_cast<size_t>(row)].rowid);
        db_->Run(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(shell::Quoted(table_), sets.join(QStringLiteral(", "))),
                 values);
      }
      rows_[static_cast<size_t>(row)].values = pending_;
      pendingRow_ = -1;
    }
  } catch (const RuntimeError& e) {
    // A change the file could not take (read-only, a full disk, no
    // permission) is gone after its one message: the row shows what is
    // stored. A busy database keeps it for another try.
    if (dynamic_cast<const SaveError*>(&e) || e.Number() == shell::kErrReadOnlyDatabase) CancelPending();
    Fail(e.Number(), QString::fromStdString(e.what()));
    return false;
  }
  db_->NoteChange();
  if (hooks.changed) hooks.changed();
  return true;
}

void DataGridModel::CancelPending() {
  const int row = pendingRow_;
  // Cleared before the signal, so that a view asking for the row in response gets the stored
  // values.
  pendingRow_ = -1;
  if (row >= 0) emit dataChanged(index(row, 0), index(row, kGridColumns - 1));
}

// Deleting the blank row just drops what was typed in it, with no question asked. For a record,
// false means it is still there.
bool DataGridModel::DeleteRow(int row) {
  if (row < 0 || row > Records()) return false;
  if (IsNewRow(row)) {
    CancelPending();
    return true;
  }
  if (db_->ReadOnly()) {
    if (hooks.readOnly) hooks.readOnly();
    return false;
  }
  // The question is skipped while the replace window is showing. Without an askYesNo hook the
  // answer counts as no.
  if (!(hooks.replaceShowing && hooks.replaceShowing())) {
    if (!(hooks.askYesNo && hooks.askYesNo(kTextDeleteQuestion))) {
      SuppressGridError = true;
      return false;
    }
  }
  try {
    db_->Run(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(shell::Quoted(table_)),
             {QVariant::fromValue<qlonglong>(rows_[static_cast<size_t>(row)].rowid)});
  } catch (const RuntimeError& e) {
    Fail(e.Number(), QString::fromStdString(e.what()));
    return false;
  }
  db_->NoteChange();
  // Keeps the pending index on its own row: with row 5 pending, deleting row 2 makes it 4.
  if (pendingRow_ == row) pendingRow_ = -1;
  else if (pendingRow_ > row) --pendingRow_;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
  if (hooks.changed) hooks.changed();
  return true;
}

// One more than the records, for the blank row.
int DataGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Records() + 1; }

int DataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kGridColumns; }

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Display and editing share one text, which lets setData recognise an editor that was not
  // changed.
  if (role == Qt::DisplayRole || role == Qt::EditRole) return GridText(index.column(), Value(index.row(), index.column()));
  if (role == Qt::TextAlignmentRole && index.column() != kStation && index.column() != kComments)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) return captions_.value(section);
  // Tested before the pending mark, so the blank row keeps its star while it is being filled.
  if (IsNewRow(section)) return QStringLiteral("*");
  return Pending(section) ? QStringLiteral("\u270E") : QString();
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Cells stay editable for a read-only database too; EditCell refuses the entry and calls the
  // readOnly hook.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  // An editor left as it opened changes nothing: a number shown to seven
  // digits is not taken back in place of the stored one.
  const QString text = value.toString();
  // A stored 0.123456789 opens as 0.1234568, and leaving it so keeps all its digits. Empty text
  // goes on to EditCell, which takes it as Null.
  if (!text.isEmpty() && text == data(index, Qt::EditRole).toString()) return true;
  return EditCell(index.row(), index.column(), value.toString());
}

}  // namespace quorvane::regression
