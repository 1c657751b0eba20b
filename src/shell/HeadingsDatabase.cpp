#include "shell/HeadingsDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUuid>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/DatabaseFiles.h"
#include "shell/Help.h"
#include "shell/ReadOnlyFiles.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"

namespace quorvane::shell {
namespace {

constexpr int kTextHeadings = 2300;
constexpr int kTextExclusive = 2301;
constexpr int kTextOnlyWithout = 2302;
constexpr int kTextAccept = 2303;
constexpr int kTextCode = 2304;
constexpr int kTextNoQuotes = 2311;
constexpr int kTextLineNotInCodePage = 4951;
constexpr int kTextDeleteSet = 4952;
constexpr int kFieldSize = 50;  // characters of every field of the table

// A cell's editor takes no more than a field holds.
class FieldDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* box = qobject_cast<QLineEdit*>(editor)) box->setMaxLength(kFieldSize);
    return editor;
  }
};

}  // namespace

// The sets of the table in code order, and after them one empty row: what
// is typed into it becomes a new set. A change is stored when the user
// leaves the row or ends the entry with Enter, and a set is deleted at
// once; each goes through `store`, which says a refusal.
class HeadingSets : public QSqlTableModel {
 public:
  using QSqlTableModel::QSqlTableModel;
  // A read-only database refuses every entry at once through this.
  std::function<void()> readOnlyRefused;
  // Stores the waiting change; false after its message when refused.
  std::function<bool()> store;
  bool submit() override { return store ? store() : QSqlTableModel::submit(); }
  // A change taken back (Escape) is no row to store, though a new row
  // taken back moves the cursor while it goes.
  bool Reverting() const { return reverting_; }
  void revertRow(int row) override {
    const QScopedValueRollback<bool> reverting(reverting_, true);
    QSqlTableModel::revertRow(row);
  }
  int Stored() const { return QSqlTableModel::rowCount(); }
  bool IsNewRow(int row) const { return row == Stored(); }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Stored() + 1; }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
    if (IsNewRow(index.row())) return {};
    return QSqlTableModel::data(index, role);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (IsNewRow(index.row())) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    return QSqlTableModel::flags(index);
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override {
    if (role == Qt::EditRole && readOnlyRefused) {
      readOnlyRefused();
      return false;
    }
    if (role == Qt::EditRole && value.toString().size() > kFieldSize) return false;
    if (!IsNewRow(index.row())) return QSqlTableModel::setData(index, value, role);
    if (value.toString().isEmpty()) return false;
    if (isDirty() && !submit()) return false;
    const int row = Stored();
    if (!insertRow(row)) return false;
    // The row typed into becomes the new set, and the empty row for the
    // next set opens after it: the cursor, the selection and an open cell
    // editor stay on the row the user is typing into, which the insertion
    // moved one down.
    const QModelIndexList moved = persistentIndexList();
    QModelIndexList back;
    for (const QModelIndex& at : moved) back << (at.row() == row + 1 ? this->index(row, at.column()) : at);
    changePersistentIndexList(moved, back);
    return QSqlTableModel::setData(this->index(row, index.column()), value, role);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
      return IsNewRow(section) ? QStringLiteral("*") : QString();
    return QSqlTableModel::headerData(section, orientation, role);
  }

 private:
  bool reverting_ = false;
};

HeadingsDatabase::HeadingsDatabase(Workspace& ws, SettingsStore& store, const QString& databasePath, QWidget* parent)
    : platform::EntryDialog(parent), ws_(ws), store_(store), path_(databasePath) {
  setObjectName(QStringLiteral("HeadingsDatabase"));
  setWindowTitle(ws_.Text(kTextHeadings));
  setModal(true);
  help = [this](int context) { ShowHelp(ws_, this, context); };
  status = [](const QString&) {};
  SetBrandIcon(*this, ws_.Brand);

  // The design: six boxes of 5055 twips over the grid of 9252 by 3492, the
  // options and Accept to the right of the boxes. The grid takes up every
  // change of the window's size.
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(Twips(*this, 60), Twips(*this, 120), Twips(*this, 60), Twips(*this, 60));
  layout->setVerticalSpacing(Twips(*this, 15));
  for (int k = 0; k < 6; ++k) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("Text1_%1").arg(k));
    box->setMaxLength(kFieldSize);
    box->setMinimumWidth(Twips(*this, 5055));
    layout->addWidget(box, k, 0);
    boxes_[static_cast<size_t>(k)] = box;
  }
  exclusive_ = new QRadioButton(ws_.Text(kTextExclusive), this);
  exclusive_->setObjectName(QStringLiteral("Option3d1"));
  exclusive_->setChecked(true);
  onlyWithout_ = new QRadioButton(ws_.Text(kTextOnlyWithout), this);
  onlyWithout_->setObjectName(QStringLiteral("Option3d2"));
  layout->addWidget(exclusive_, 0, 1);
  layout->addWidget(onlyWithout_, 1, 1);
  auto* accept = new QPushButton(ws_.Text(kTextAccept), this);
  accept->setObjectName(QStringLiteral("Command_Accept"));
  accept->setAutoDefault(false);
  accept->setMinimumSize(Twips(*this, 1452), Twips(*this, 432));
  connect(accept, &QPushButton::clicked, this, &HeadingsDatabase::Command_Accept_Click);
  layout->addWidget(accept, 3, 1, 2, 1, Qt::AlignCenter);
  if (ws_.HeadingsCaller != QLatin1String("Auto Process")) {
    exclusive_->hide();
    onlyWithout_->hide();
  }

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("TDBGrid1"));
  grid_->setMinimumSize(Twips(*this, 9252) / 2, Twips(*this, 3492) / 2);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_->installEventFilter(this);
  layout->addItem(new QSpacerItem(0, Twips(*this, 1980) - Twips(*this, 120 + 6 * 300)), 6, 0);
  layout->addWidget(grid_, 7, 0, 1, 2);
  layout->setRowStretch(7, 1);

  // The database file must exist: opening a missing one would create it.
  connection_ = QStringLiteral("headings-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  if (QFile::exists(databasePath)) {
    readOnly_ = WriteProtected(databasePath);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(databasePath);
    if (readOnly_) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (db.open() && db.tables().contains(QStringLiteral("Auto Headings"))) {
      model_ = new HeadingSets(this, db);
      if (readOnly_) {
        setWindowTitle(ReadOnlyTitle(ws_, windowTitle()));
        model_->readOnlyRefused = [this] { RefuseReadOnly(ws_, path_, this); };
      }
      model_->store = [this] { return StoreRow(); };
      model_->setTable(QStringLiteral("Auto Headings"));
      model_->setEditStrategy(QSqlTableModel::OnRowChange);
      model_->setSort(model_->fieldIndex(QStringLiteral("Code")), Qt::AscendingOrder);
      opened_ = model_->select();
      for (int k = 0; k < 7; ++k) model_->setHeaderData(k, Qt::Horizontal, ws_.Text(kTextCode + k));
      grid_->setModel(model_);
      grid_->setItemDelegate(new FieldDelegate(grid_));
      Entries().Watch(*grid_, [this] { return StoreRow(); });
      connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
              [this](const QModelIndex& current, const QModelIndex& previous) { LeaveRow(current, previous); });
      connect(model_, &QAbstractItemModel::dataChanged, this, [this] { RefreshBoxes(); });
      connect(grid_, &QTableView::clicked, this, [this] { RefreshBoxes(); });
      if (model_->Stored() > 0) grid_->setCurrentIndex(model_->index(0, 0));
    }
  }
  // The window opens at its design size, or larger where the captions of
  // the language need it.
  const QSize design(Twips(*this, 9372), Twips(*this, 5532));
  resize(sizeHint().expandedTo(design));
}

HeadingsDatabase::~HeadingsDatabase() {
  delete model_;
  model_ = nullptr;
  if (QSqlDatabase::contains(connection_)) {
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
  }
}

void HeadingsDatabase::RefreshBoxes() {
  if (!model_) return;
  const int row = grid_->currentIndex().row();
  if (row < 0 || model_->IsNewRow(row)) return;
  const QSqlRecord record = model_->record(row);
  for (int k = 0; k < 6; ++k) {
    const QVariant cell = record.value(QStringLiteral("Heading%1").arg(k + 1));
    if (!cell.isNull()) boxes_[static_cast<size_t>(k)]->setText(cell.toString());
  }
}

// A row the user leaves is stored at once; the rows then stand in code
// order again. A row the database refuses keeps the cursor.
void HeadingsDatabase::LeaveRow(const QModelIndex& current, const QModelIndex& previous) {
  if (storing_ || writing_ || model_->Reverting() || !model_->isDirty()) {
    RefreshBoxes();
    return;
  }
  storing_ = true;
  if (StoreRow())
    grid_->setCurrentIndex(model_->index(std::min(current.row(), model_->Stored()), std::max(0, current.column())));
  else if (previous.isValid())
    grid_->setCurrentIndex(previous);
  storing_ = false;
  RefreshBoxes();
}

bool HeadingsDatabase::StoreRow() {
  // The grid, the view and the model all hand the row over; the first
  // stores it.
  if (!model_ || writing_ || model_->Reverting() || !model_->isDirty()) return true;
  const QScopedValueRollback<bool> writing(writing_, true);
  if (model_->submitAll()) return true;
  const QSqlError error = model_->lastError();
  const QSqlDatabase db = model_->database();
  // A change the file could not take (read-only, a full disk, no
  // permission) is gone after its one message, and the grid shows what is
  // stored. A row the database refuses stays in view for the user to mend.
  const bool readOnly = (error.nativeErrorCode().toInt() & 0xff) == 8;
  const std::optional<WriteFailure> failure = readOnly ? std::nullopt : DatabaseWriteFailure(db, error);
  if (readOnly || failure) ShowStored();
  if (readOnly) {
    RefuseReadOnly(ws_, path_, this);
  } else if (failure) {
    ws_.Messages().Inform(DescribeSaveFailure(db, error), kTextDatabaseNotSaved, this, platform::MessageIcon::Warning);
  } else {
    ws_.Messages().Inform(ws_.Text(kTextDatabaseNotWritten).arg(QDir::toNativeSeparators(path_)) + QLatin1Char(' ') + Describe(error),
                          kTextDatabaseNotWritten, this, platform::MessageIcon::Warning);
  }
  return false;
}

void HeadingsDatabase::ShowStored() {
  // Read afresh, not taken back row by row: a new row taken back moves the
  // cursor while it goes, and the grid would hand the row over again from
  // inside the model's undoing of it.
  const QModelIndex at = grid_->currentIndex();
  model_->select();
  grid_->setCurrentIndex(model_->index(std::clamp(at.row(), 0, model_->Stored()), std::max(0, at.column())));
}

bool HeadingsDatabase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    DeleteCurrentSet();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void HeadingsDatabase::DeleteCurrentSet() {
  if (!model_) return;
  const int row = grid_->currentIndex().row();
  if (row < 0 || model_->IsNewRow(row)) return;
  if (readOnly_) {
    RefuseReadOnly(ws_, path_, this);
    return;
  }
  if (!ws_.Messages().AskYesNo(ws_.Text(kTextDeleteSet), kTextDeleteSet, this, true)) return;
  // The set is deleted at once; a database that refuses says so, and the
  // grid shows the stored sets either way.
  model_->removeRow(row);
  ShowStored();
}

void HeadingsDatabase::FindCode() {
  const QString code = ws_.settings.AutoProcess.HeadingsCode;
  if (!model_ || code.isEmpty()) return;
  const int column = model_->fieldIndex(QStringLiteral("Code"));
  // The codes are compared as values, never put into a query.
  for (int row = std::max(0, grid_->currentIndex().row()); row < model_->Stored(); ++row) {
    const QVariant cell = model_->data(model_->index(row, column));
    if (!cell.isNull() && cell.toString() == code) {
      grid_->setCurrentIndex(model_->index(row, column));
      return;
    }
  }
}

void HeadingsDatabase::showEvent(QShowEvent* event) {
  status(ws_.Text(kTextHeadings));
  FindCode();
  QDialog::showEvent(event);
}

void HeadingsDatabase::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    help(101);
    return;
  }
  QDialog::keyPressEvent(event);
}

void HeadingsDatabase::Command_Accept_Click() {
  // An entry still open in a cell is stored first, and the boxes follow
  // its row: the lines accepted are the ones typed.
  if (!Entries().Store()) return;
  HeadingLines lines;
  for (size_t k = 0; k < 6; ++k) {
    if (boxes_[k]->text().contains(QLatin1Char('"'))) {
      ws_.Inform(kTextNoQuotes, this);
      return;
    }
  }
  // The lines go into event files and to units one byte a character.
  for (size_t k = 0; k < 6; ++k) {
    QString offending;
    if (!ToCodePage(boxes_[k]->text(), lines[k], &offending)) {
      ws_.Messages().Inform(ws_.Text(kTextLineNotInCodePage).arg(k + 1).arg(offending), kTextLineNotInCodePage, this);
      return;
    }
  }
  ws_.HeadingsExclusive = exclusive_->isChecked() ? 1 : 0;
  const QString caller = ws_.HeadingsCaller;
  // A set picked for these windows becomes the user's own heading lines;
  // the analysis window shows it on the open event as well, and makes it
  // the user's own only on an event that showed the user's own lines (one
  // with heading lines of its own keeps the set to itself).
  auto& own = ws_.UserHeadings;
  bool takeCode = true;
  if (caller == QLatin1String("Standard")) {
    if (ws_.EventShowsUserHeadings) own = lines;
    ws_.events.Current.EventComments = lines;
  } else if (caller == QLatin1String("Communications")) {
    own = lines;
  } else if (caller == QLatin1String("Auto Process")) {
    own = lines;
    ws_.BatchHeadings = lines;
  } else if (caller == QLatin1String("Bar Graph")) {
    ws_.BarHeadings = lines;
  } else if (caller == QLatin1String("Summary")) {
    own = lines;
    ws_.SummaryHeadings = lines;
  } else if (caller == QLatin1String("Transcription")) {
    own = lines;
    ws_.TranscriptionHeadings = lines;
  } else if (caller == QLatin1String("Transfer")) {
    ws_.TransferHeadings = lines;
  } else if (caller == QLatin1String("Review Summary") || caller == QLatin1String("Regression Graph") ||
             caller == QLatin1String("Edit")) {
    takeCode = false;
  } else {
    takeCode = false;
    lines = {};
  }
  const bool known = takeCode || caller == QLatin1String("Review Summary") ||
                     caller == QLatin1String("Regression Graph") || caller == QLatin1String("Edit");
  if (known) accepted_ = lines;
  if (takeCode && model_ && grid_->currentIndex().isValid() && !model_->IsNewRow(grid_->currentIndex().row())) {
    const QVariant code = model_->record(grid_->currentIndex().row()).value(QStringLiteral("Code"));
    if (!code.isNull()) ws_.settings.AutoProcess.HeadingsCode = code.toString();
  }
  accept();
}

void HeadingsDatabase::done(int result) {
  // A row typed into the grid is stored first; one the database refuses
  // keeps the picker open on it.
  if (!Entries().Store()) return;
  // Every closing saves the last code and the user's own heading lines,
  // never lines read from an event file.
  store_.SaveSetting(QStringLiteral("AutoProcess"), QStringLiteral("Code"), ws_.settings.AutoProcess.HeadingsCode);
  SaveUserHeadings(store_, ws_.UserHeadings);
  EntryDialog::done(result);
}

std::optional<HeadingLines> OpenHeadingsPicker(Workspace& ws, SettingsStore& store, const QString& caller,
                                               int missingText, QWidget* parent,
                                               const std::function<int(QDialog&)>& showModal,
                                               const std::function<void(const QString&)>& status) {
  const QString previous = ws.HeadingsCaller;
  ws.HeadingsCaller = caller;
  HeadingsDatabase picker(ws, store, ws.ProgramFolder + QStringLiteral("/Headings.mdb"), parent);
  if (status) picker.status = status;
  if (!picker.Opened()) {
    ws.HeadingsCaller = previous;
    ws.Inform(missingText, parent);
    return std::nullopt;
  }
  showModal(picker);
  return picker.Accepted();
}

}  // namespace quorvane::shell
