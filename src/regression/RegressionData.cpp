/*
 * Builds the modal window over one regression database and runs its commands. The constructor lays
 * out menus, grid and company frame, then opens the file, and attaches the grid model with its
 * hooks only if that succeeds. Graph, report, filter and replace commands first store the row
 * being typed and stop if it is refused. Nearly everything then goes through the workspace's
 * shared record set: graphs count in it, reports reopen it on the selection, and the company frame
 * switches it to the company table until Accept or Cancel puts the data table back. Two report
 * catalog entries are borrowed for the window's lifetime.
 */
#include "regression/RegressionData.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "common/RuntimeError.h"
#include "platform/printer/PrintCommand.h"
#include "platform/spreadsheet/SheetModel.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/GeneralPreview.h"
#include "printing/ReportKinds.h"
#include "regression/DataGrid.h"
#include "regression/Filtersort.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionSheet.h"
#include "regression/RegressionWindows.h"
#include "regression/Selection.h"
#include "shell/Help.h"
#include "shell/ReadOnlyFiles.h"
#include "shell/Workbooks.h"

namespace quorvane::regression {
namespace {

// The graph items: kind, the fields counted, the message under two values.
struct GraphItemSpec {
  const char* kind;
  // Positive values in all of these fields add to one total, so a single RVT record can contribute
  // up to three.
  std::vector<const char*> fields;
  int message;
};

const GraphItemSpec* SpecOf(const QString& kind) {
  // Built once and kept for the life of the program, so the returned pointer never dangles.
  static const GraphItemSpec specs[] = {
      {"Seismic", {"Peak Velocity"}, kTextPeakPoints},
      {"Radial", {"Radial PPV"}, kTextRadialPoints},
      {"Vertical", {"Vertical PPV"}, kTextVerticalPoints},
      {"Transverse", {"Transverse PPV"}, kTextTransversePoints},
      {"RVT", {"Radial PPV", "Vertical PPV", "Transverse PPV"}, kTextRvtPoints},
      {"VS", {"Vector Sum"}, kTextVectorSumPoints},
      {"Acoustic", {"Airblast"}, kTextAcousticPoints},
  };
  // The match is case-sensitive. An unknown kind gives null, on which GraphItem returns without a
  // message.
  for (const GraphItemSpec& s : specs)
    if (kind == QLatin1String(s.kind)) return &s;
  return nullptr;
}

// A caption on two lines: broken at the blank nearest its middle.
QString TwoLines(const QString& caption) {
  int best = -1;
  // The strict comparison keeps the earlier blank on a tie. "Total Charge Size" has 17 characters,
  // so its middle is 8; the blank at 5 is 3 away and the one at 12 is 4 away, so the break falls
  // after "Total".
  for (int i = 0; i < caption.size(); ++i)
    if (caption[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - caption.size() / 2) < std::abs(best - caption.size() / 2)))
      best = i;
  if (best < 0) return caption;
  QString text = caption;
  text[best] = QLatin1Char('\n');
  return text;
}

// The grid. Tab past the last column of the new record's row stores the
// record and goes on to the empty row after it (not round to the first
// row); a refused record keeps the cursor, and an empty new row keeps it
// in that row.
class DataGridView : public QTableView {
 public:
  using QTableView::QTableView;
  // Null until the database is open; moveCursor then falls back to the standard cursor movement.
  const DataGridModel* grid = nullptr;
  std::function<bool(int row)> storeRow;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    const QModelIndex current = currentIndex();
    // Only a forward Tab step from the last column of the new row is special; every other movement
    // goes to the base class.
    if (action != MoveNext || !grid || !storeRow || !current.isValid() || !grid->IsNewRow(current.row()) ||
        current.column() != model()->columnCount() - 1)
      return QTableView::moveCursor(action, modifiers);
    const int row = current.row();
    if (grid->Pending(row) && !storeRow(row)) return current;
    // The row count tells whether a further row exists. With the new row at 5 and 6 rows in all, 6
    // > 6 fails and the cursor returns to column 0 of row 5; once storing has made it 7 rows, it
    // goes to row 6.
    return model()->index(model()->rowCount() > row + 1 ? row + 1 : row, 0);
  }
};

}  // namespace

Regression_Data::Regression_Data(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : platform::EntryDialog(parent), ws_(ws), store_(store) {
  setObjectName(QStringLiteral("Regression_Data"));
  help = [this](int context) { shell::ShowHelp(ws_, this, context); };
  showModal = [](QDialog& d) { d.exec(); };
  // A fixed border: no minimise or maximise button; the window sizes itself.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(ws_.Text(kTextDatabaseWindowTitle));
  shell::SetBrandIcon(*this, ws_.Brand);

  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName(QStringLiteral("MenuBar"));
  // The name goes on both the menu and its action, so a lookup by object name finds either.
  auto menu = [this](QWidget* parent, const char* name, const QString& caption) {
    auto* m = new QMenu(caption, parent);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
  };
  QMenu* file = menu(menuBar_, "Menu_File", ws_.Text(2601));
  menuBar_->addMenu(file);
  connect(Item(file, "Menu_File_Company", ws_.Text(2602)), &QAction::triggered, this, &Regression_Data::Menu_File_Company_Click);
  connect(Item(file, "Menu_File_FilterSort", ws_.Text(2603)), &QAction::triggered, this,
          &Regression_Data::Menu_File_FilterSort_Click);
  connect(Item(file, "Menu_File_Preview", ws_.Text(2605)), &QAction::triggered, this, &Regression_Data::Menu_File_Preview_Click);
  connect(Item(file, "Menu_File_Print", ws_.Text(2606)), &QAction::triggered, this, &Regression_Data::Menu_File_Print_Click);
  connect(Item(file, "Menu_File_Word", QStringLiteral("Word Document")), &QAction::triggered, this,
          &Regression_Data::Menu_File_Word_Click);
  connect(Item(file, "Menu_File_Excel", QStringLiteral("Excel Spreadsheet")), &QAction::triggered, this,
          &Regression_Data::Menu_File_Excel_Click);
  file->addSeparator()->setObjectName(QStringLiteral("Menu_File_Hyphen"));
  connect(Item(file, "Menu_File_Exit", ws_.Text(2608)), &QAction::triggered, this, &Regression_Data::Menu_File_Exit_Click);
  QMenu* graphs = menu(menuBar_, "Menu_Graphs", ws_.Text(2609));
  menuBar_->addMenu(graphs);
  QMenu* seismic = menu(graphs, "Menu_Graphs_Seismic", ws_.Text(2610));
  graphs->addMenu(seismic);
  const std::pair<const char*, const char*> seismicItems[] = {
      {"Menu_Graphs_Peak", "Seismic"},       {"Menu_Graphs_Radial", "Radial"}, {"Menu_Graphs_Vertical", "Vertical"},
      {"Menu_Graphs_Transverse", "Transverse"}, {"Menu_Graphs_RVT", "RVT"},     {"Menu_Graphs_VS", "VS"}};
  // Captions are numbered in step with the table above, from 2612 for the peak item to 2617 for
  // the vector sum. Reordering or inserting an entry there shifts the captions of those after it.
  int text = 2612;
  for (const auto& [name, kind] : seismicItems) {
    const QString k = QString::fromLatin1(kind);
    // The kind is captured by value, because the loop variables are gone by the time the item is
    // clicked.
    connect(Item(seismic, name, ws_.Text(text++)), &QAction::triggered, this, [this, k] { GraphItem(k); });
  }
  connect(Item(graphs, "Menu_Graphs_Airblast", ws_.Text(2611)), &QAction::triggered, this,
          [this] { GraphItem(QStringLiteral("Acoustic")); });
  QMenu* actions = menu(menuBar_, "Menu_Actions", ws_.Text(2618));
  menuBar_->addMenu(actions);
  findReplace_ = Item(actions, "Menu_Actions_FindReplace", ws_.Text(2619));
  deleteItem_ = Item(actions, "Menu_Actions_Delete", ws_.Text(2620));
  connect(findReplace_, &QAction::triggered, this, &Regression_Data::Menu_Actions_FindReplace_Click);
  connect(deleteItem_, &QAction::triggered, this, &Regression_Data::Menu_Actions_Delete_Click);

  auto* view = new DataGridView(this);
  grid_ = view;
  grid_->setObjectName(QStringLiteral("TDBGrid1"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  grid_->horizontalHeader()->setSectionsMovable(false);
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  // The filter sees the grid's key presses before the view does, which lets eventFilter take over
  // Delete and Down.
  grid_->installEventFilter(this);

  frame1_ = new QGroupBox(ws_.Text(kTextCompanyFrame), this);
  frame1_->setObjectName(QStringLiteral("Frame1"));
  frame1_->setAutoFillBackground(true);
  auto* frameBox = new QVBoxLayout(frame1_);
  auto* label11 = new QLabel(ws_.Text(kTextCompanyExplanation), frame1_);
  label11->setObjectName(QStringLiteral("Label11"));
  label11->setWordWrap(true);
  frameBox->addWidget(label11);
  // Box i edits column Field(i+1) of the company table, and the limit of 50 characters equals that
  // column's declared size.
  for (int i = 0; i < 6; ++i) {
    text1_[static_cast<size_t>(i)] = new QLineEdit(frame1_);
    QLineEdit* box = text1_[static_cast<size_t>(i)];
    box->setObjectName(QStringLiteral("Text1_%1").arg(i));
    box->setMaxLength(50);
    box->installEventFilter(this);
    frameBox->addWidget(box);
  }
  acceptInformation_ = new QPushButton(ws_.Text(2641), frame1_);
  acceptInformation_->setObjectName(QStringLiteral("Command_AcceptInformation"));
  cancelInformation_ = new QPushButton(ws_.Text(2642), frame1_);
  cancelInformation_->setObjectName(QStringLiteral("Command_CancelInformation"));
  // Push buttons in a QDialog are auto-default otherwise, and Enter in one of the boxes would
  // press one of them.
  for (QPushButton* b : {acceptInformation_, cancelInformation_}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(acceptInformation_);
  buttons->addWidget(cancelInformation_);
  frameBox->addLayout(buttons);
  // The width is fixed before adjustSize so that the word-wrapped explanation is measured at its
  // final width.
  frame1_->setFixedWidth(shell::Twips(*this, 5052));
  frame1_->adjustSize();
  // The frame is not part of the outer layout. It floats over the grid, and CentreFrame positions
  // it.
  frame1_->hide();
  connect(acceptInformation_, &QPushButton::clicked, this, &Regression_Data::Command_AcceptInformation_Click);
  connect(cancelInformation_, &QPushButton::clicked, this, &Regression_Data::Command_CancelInformation_Click);

  auto* outer = new QVBoxLayout(this);
  outer->setMenuBar(menuBar_);
  outer->setContentsMargins(shell::Twips(*this, 120), shell::Twips(*this, 60), shell::Twips(*this, 120),
                            shell::Twips(*this, 90));
  outer->addWidget(grid_);

  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  f1->setContext(Qt::WindowShortcut);
  connect(f1, &QShortcut::activated, this, [this] {
    if (help) help(kRegressionDataHelp);
  });

  // The catalog's entries while the window is open.
  platform::ReportCatalog& c = ws_.printing.Catalog;
  // Installed before the database is opened, so the destructor can restore both entries even when
  // opening fails. The lambdas hold this window's pointer and must not outlive it.
  previousPrint_ = std::exchange(c.Regression_Data.Menu_File_Print_Click, [this] { Menu_File_Print_Click(); });
  previousSetGraphKind_ =
      std::exchange(c.Regression_Data.SetGraphKind, [this](const QString& kind) { ws_.regression.GraphKind = kind; });

  // The database and the whole of "Data".
  platform::BusyPointer busy;
  try {
    // A declined upgrade or a RuntimeError leaves the constructor before opened_ is set. The model
    // then stays null, which is why other methods test for it, and exec() returns Rejected at
    // once.
    std::shared_ptr<shell::Database> db = OpenRegressionDatabase(ws_, ws_.regression.RegressionDatabasePath, parent);
    if (!db) return;  // the upgrade declined
    ws_.SharedDatabase = db;
    // The window keeps its own handle because commands replace the shared one: the company frame
    // opens another, and SelectRecords puts this one back.
    db_ = db;
    readOnly_ = db->ReadOnly();
    ws_.SharedRecordset = shell::Recordset::Open(db, kDataTable);
    model_ = std::make_unique<DataGridModel>(db);
  } catch (const RuntimeError& e) {
    platform::ShowRuntimeError(ws_.Messages(), {e.Number(), QString::fromStdString(e.what())}, parent);
    return;
  }
  opened_ = true;
  DataGridModel::Hooks& hooks = model_->hooks;
  hooks.inform = [this](int number) { ws_.Inform(number, this); };
  hooks.askYesNo = [this](int number) {
    const bool yes = ws_.Messages().AskYesNo(ws_.Text(number), number, this);
    // Yes is recorded as 6 and no as 7, the same values the upgrade question uses.
    ws_.MsgAnswer = yes ? 6 : 7;
    return yes;
  };
  // A write to a read-only database gets the refusal that names the file; other errors show their
  // number and description.
  hooks.error = [this](int number, const QString& description) {
    if (number == shell::kErrReadOnlyDatabase)
      shell::RefuseReadOnly(ws_, ws_.regression.RegressionDatabasePath, this);
    else
      platform::ShowRuntimeError(ws_.Messages(), {number, description}, this);
  };
  hooks.readOnly = [this] { shell::RefuseReadOnly(ws_, ws_.regression.RegressionDatabasePath, this); };
  hooks.widen = [this](int column, const QString& entry) {
    // Measured with an "X" of margin on each side, as the captions are. The column only grows
    // here, so a shorter entry never narrows it.
    const int needed = grid_->fontMetrics().horizontalAdvance(QLatin1Char('X') + entry + QLatin1Char('X'));
    if (grid_->columnWidth(column) < needed) grid_->setColumnWidth(column, needed);
  };
  // A record stored, added or deleted: the selection follows the file.
  hooks.changed = [this] { SelectionFollowsFile(); };
  // The replace window is looked up by object name, so no pointer to it has to be kept; a hidden
  // one does not count.
  hooks.replaceShowing = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("Regression_Replace") && w->isVisible()) return true;
    return false;
  };
  // The view's selection model comes into being with setModel, so the currentRowChanged connection
  // below has to follow this line.
  grid_->setModel(model_.get());
  view->grid = model_.get();
  view->storeRow = [this](int row) { return StoreRow(row); };
  // A negative PendingRow means nothing is waiting to be stored, which counts as success.
  Entries().Watch(*grid_, [this] { return model_->PendingRow() < 0 || StoreRow(model_->PendingRow()); });
  QStringList captions;
  for (const QString& caption : GridCaptions(ws_)) captions << TwoLines(caption);
  // Captions come first because the width step measures them. SetColumnWidths in turn precedes
  // WidenToEntries, since it overwrites the widths and would undo the widening.
  model_->SetCaptions(captions);
  SetColumnWidths();
  model_->WidenToEntries();
  // Leaving a row with unsaved changes stores it, however the cursor was moved. Moves within one
  // row do not emit this signal.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            if (restoringRow_ || !previous.isValid() || !model_->Pending(previous.row())) return;
            if (StoreRow(previous.row())) return;
            // A refused row keeps the cursor until it is corrected.
            restoringRow_ = true;
            // The cursor goes back to the refused row but stays in the column the user was heading
            // for. Setting it emits this signal again, and restoringRow_ stops that nested call
            // from trying to store once more.
            grid_->setCurrentIndex(model_->index(previous.row(), current.column()));
            restoringRow_ = false;
          });
  // Set a second time because only now is it known whether the file is read-only.
  setWindowTitle(Title());
}

QString Regression_Data::Title() const {
  const QString title = ws_.Text(kTextDatabaseWindowTitle);
  return readOnly_ ? shell::ReadOnlyTitle(ws_, title) : title;
}

Regression_Data::~Regression_Data() {
  // Both entries go back whether or not the database opened, since the constructor had replaced
  // them in either case.
  platform::ReportCatalog& c = ws_.printing.Catalog;
  c.Regression_Data.Menu_File_Print_Click = std::move(previousPrint_);
  c.Regression_Data.SetGraphKind = std::move(previousSetGraphKind_);
  // The model is a member and is destroyed before the child widgets, which the QObject base
  // deletes last, so the view has to let go of it first.
  grid_->setModel(nullptr);
}

bool Regression_Data::SuppressGridError() const { return model_ && model_->SuppressGridError; }

// Callers may run the window without testing Opened(): one whose database did not open reports
// Rejected and never appears.
int Regression_Data::exec() { return opened_ ? QDialog::exec() : QDialog::Rejected; }

QAction* Regression_Data::Item(QMenu* menu, const char* name, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

void Regression_Data::SetColumnWidths() {
  // Every column as wide as the first caption with an "X" on each side.
  const int width = grid_->fontMetrics().horizontalAdvance(QLatin1Char('X') + ws_.Text(kTextFirstGridCaption) + QLatin1Char('X'));
  // A caption wider than that on its own line widens its column.
  for (int c = 0; c < kGridColumns; ++c)
    grid_->setColumnWidth(c, std::max(width, grid_->horizontalHeader()->sectionSizeHint(c)));
  // Room for the two lines that TwoLines makes of a caption, plus 8 pixels.
  const int line = grid_->horizontalHeader()->fontMetrics().lineSpacing();
  grid_->horizontalHeader()->setFixedHeight(2 * line + 8);
}

void Regression_Data::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Sizing happens once, on the first show made by the program. Spontaneous show events come from
  // the window system, for instance on restoring a minimised window.
  if (!sized_ && !event->spontaneous()) {
    sized_ = true;
    ws_.events.Status.ModeFlag = "Setup";
    // Needs statusBarHeight, so whoever creates the window must set it before the first show.
    shell::FillAboveStatusBar(*this, statusBarHeight);
    ws_.events.Status.ModeFlag.clear();
    // The commands whose windows are not there stay disabled.
    findReplace_->setEnabled(ws_.tools.Has(QStringLiteral("Regression_Replace")));
    // Both commands open the same tool window, so they are enabled or disabled together.
    deleteItem_->setEnabled(findReplace_->isEnabled());
  }
  ws_.Activity(ws_.Text(kTextDatabaseWindowTitle));
}

void Regression_Data::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A hidden frame needs no move here, because the company command centres it before showing it.
  if (frame1_ && frame1_->isVisible()) CentreFrame();
}

bool Regression_Data::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress && model_) {
    auto* key = static_cast<QKeyEvent*>(event);
    // An editor open in a cell takes its own keys; these are the grid's.
    if (key->key() == Qt::Key_Delete) {
      // Returning true afterwards consumes the key, so the view never acts on Delete itself.
      DeleteSelectedRows();
      return true;
    }
    // Down from the new record's row stores it, with the entry still open in
    // a cell's editor: the row checks judge what the user typed.
    const int row = grid_->currentIndex().row();
    if (key->key() == Qt::Key_Down && model_->IsNewRow(row) &&
        (model_->Pending(row) || platform::CellEditorOpen(*grid_))) {
      // The open editor's text must be taken into the row before the row is checked. If it cannot
      // be taken, nothing is stored; Down is consumed in either case, so the view does not move
      // the cursor itself.
      if (platform::TakeCellEntry(*grid_)) StoreRow(row);
      return true;
    }
  }
  if (event->type() == QEvent::FocusIn)
    for (QLineEdit* box : text1_)
      if (watched == box) box->selectAll();
  return QDialog::eventFilter(watched, event);
}

void Regression_Data::DeleteSelectedRows() {
  // Cells are selected one by one, so a row with several selected cells would otherwise turn up
  // several times. With no selection, the current row is used.
  QList<int> rows;
  for (const QModelIndex& index : grid_->selectionModel()->selectedIndexes())
    if (!rows.contains(index.row())) rows << index.row();
  if (rows.isEmpty() && grid_->currentIndex().isValid()) rows << grid_->currentIndex().row();
  // Highest row first, so that a deletion does not shift the rows still to come. For rows 2 and 5,
  // deleting 2 first would turn 5 into 4 and the wrong record would go next.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int row : rows) model_->DeleteRow(row);
}

// Without a model there is no typed row, so the command may go on.
bool Regression_Data::StoreTypedRow() { return !model_ || Entries().Store(); }

bool Regression_Data::StoreRow(int row) { return model_->StoreRow(row); }

void Regression_Data::SelectionFollowsFile() {
  shell::Recordset* rs = ws_.SharedRecordset.get();
  // While the company frame has the shared set on its own table there is nothing to refresh;
  // ReopenData opens the data table afresh afterwards.
  if (!rs || rs->Table().compare(kDataTable, Qt::CaseInsensitive) != 0) return;
  platform::RunGuarded(ws_.Messages(), this, [rs] { rs->Requery(); });
}

// ---- Graphs ----

void Regression_Data::GraphItem(const QString& kind) {
  const GraphItemSpec* spec = SpecOf(kind);
  if (!spec) return;
  // Stored before counting, so the row just typed can supply one of the two values needed.
  if (!StoreTypedRow()) return;
  platform::RunGuarded(ws_.Messages(), this, [&] {
    shell::Recordset* rs = ws_.SharedRecordset.get();
    if (rs && !rs->Eof()) rs->MoveLast();
    if (!rs || rs->RecordCount() < 2) {
      ws_.Inform(kTextTwoPoints, this);
      return;
    }
    // Counts values, not records; missing, zero and negative ones are left out. For RVT, two
    // records of which one has positive radial and vertical values and the other none give 2,
    // which is enough.
    int count = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
      for (const char* field : spec->fields) {
        const QVariant v = rs->Field(QString::fromLatin1(field));
        if (v.isValid() && v.toDouble() > 0) ++count;
      }
    if (count < 2) {
      ws_.Inform(spec->message, this);
      return;
    }
    // Set before the graph window is made, as Make receives only the tool's name and the owner.
    ws_.regression.GraphKind = kind;
    if (std::unique_ptr<QDialog> graph = ws_.tools.Make(QStringLiteral("Seismic_Graph"), this)) {
      showModal(*graph);
      ws_.Activity(ws_.Text(kTextDatabaseWindowTitle));  // in front again
    }
  });
}

// ---- Reports ----

bool Regression_Data::SelectRecords() {
  // The database report, whichever command makes it, has the database
  // title over the data ranges.
  ws_.regression.GraphKind.clear();
  // RunGuarded turns an exception into a message and a false result, on which the callers stop.
  return platform::RunGuarded(ws_.Messages(), this, [this] {
    if (!db_) throw RuntimeError(kErrNoObject);
    // OpenSelection is handed only the workspace, so this window's database has to be in place
    // there before the call.
    ws_.SharedDatabase = db_;
    OpenSelection(ws_);
  });
}

void Regression_Data::Menu_File_Print_Click() {
  if (!StoreTypedRow() || !SelectRecords()) return;
  platform::PrintCommand command(shell::Printing(ws_, store_, QString::fromLatin1(printing::ReportKind::RegressionDatabase), false),
                                 this);
  const platform::PrintOutcome outcome = command.Run(platform::PrintStyle{}, [this] {
    ws_.printing.Catalog.PrintRegressionCover(1);
    if (!ws_.SharedRecordset) throw RuntimeError(kErrNoCurrentRecord);
    // The listing starts at the first record wherever the cover left the shared set, with its page
    // number and row count reset.
    ws_.SharedRecordset->MoveFirst();
    ws_.printing.PagingState.PageNumber = 1;
    ws_.printing.PagingState.PageRowCount = 0;
    ws_.printing.Catalog.PrintRegressionData();
  });
  // If nothing was printed, the mode flag is cleared here so that it does not linger in the shared
  // status.
  if (outcome != platform::PrintOutcome::Printed) ws_.events.Status.ModeFlag.clear();
  platform::SetBusyPointer(false);
}

void Regression_Data::Menu_File_Preview_Click() {
  if (!StoreTypedRow() || !SelectRecords()) return;
  // ShowPreview takes no report argument, so the name must be in the shared printing state before
  // the call. The Word export works the same way.
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::RegressionDatabase);
  printing::ShowPreview(ws_, store_, this);
  ws_.Activity(ws_.Text(kTextDatabaseWindowTitle));
}

void Regression_Data::Menu_File_Word_Click() {
  if (!StoreTypedRow() || !SelectRecords()) return;
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::WordRegressionDatabase);
  printing::ExportToWord(ws_, store_, this);
  platform::SetBusyPointer(false);
}

void Regression_Data::Menu_File_Excel_Click() {
  if (!StoreTypedRow() || !SelectRecords()) return;
  std::array<QString, 6> company;
  for (size_t i = 0; i < company.size(); ++i) company[i] = text1_[i]->text();
  platform::SheetModel sheet;
  const bool written = platform::RunGuarded(ws_.Messages(), this, [&] {
    const platform::BusyPointer busy;
    if (!ws_.SharedRecordset) throw RuntimeError(kErrNoCurrentRecord);
    WriteDatabaseSheet(company, GridCaptions(ws_), *ws_.SharedRecordset, sheet);
  });
  platform::SetBusyPointer(false);
  // If writing the sheet threw, the message has been shown already and the partly filled sheet is
  // dropped.
  if (written) shell::ShowWorkbook(ws_, sheet, QStringLiteral("Regression Database"), this);
}

// ---- Other commands ----

void Regression_Data::Menu_File_FilterSort_Click() {
  if (!StoreTypedRow()) return;
  // The lambda reads showModal when it is called, so a replacement assigned after construction
  // takes effect.
  ShowFiltersort(ws_, this, [this](Filtersort& window) { showModal(window); });
  ws_.Activity(ws_.Text(kTextDatabaseWindowTitle));
}

void Regression_Data::OpenReplace(const char* mode) {
  if (!StoreTypedRow()) return;
  // Both change the database.
  if (readOnly_) {
    shell::RefuseReadOnly(ws_, ws_.regression.RegressionDatabasePath, this);
    return;
  }
  // One tool window serves both jobs; the mode, "Replace" or "Delete", is set before the window is
  // made.
  ws_.events.Status.ModeFlag = mode;
  if (std::unique_ptr<QDialog> replace = ws_.tools.Make(QStringLiteral("Regression_Replace"), this)) {
    showModal(*replace);
    // The window is destroyed before the grid reads the table again.
    replace.reset();
    // The records it changed or deleted show as they now are, in the grid
    // and in the selection.
    platform::RunGuarded(ws_.Messages(), this, [this] { model_->Load(); });
    // Guarded separately from the reload, so the shared set is refreshed even if loading the grid
    // failed.
    SelectionFollowsFile();
  }
  ws_.Activity(ws_.Text(kTextDatabaseWindowTitle));
}

void Regression_Data::Menu_Actions_FindReplace_Click() { OpenReplace("Replace"); }
void Regression_Data::Menu_Actions_Delete_Click() { OpenReplace("Delete"); }

void Regression_Data::Menu_File_Exit_Click() { close(); }

// ---- Company information ----

void Regression_Data::CentreFrame() {
  // The size has to be settled before it is used: in a window 800 wide, a frame 340 wide goes to x
  // = 230.
  frame1_->adjustSize();
  frame1_->move((width() - frame1_->width()) / 2, (height() - frame1_->height()) / 2);
}

void Regression_Data::Menu_File_Company_Click() {
  CentreFrame();
  frame1_->show();
  frame1_->raise();
  platform::RunGuarded(ws_.Messages(), this, [this] {
    // Opens a separate handle for the company table; db_ and the grid keep theirs.
    ws_.SharedDatabase = shell::Database::Open(ws_.regression.RegressionDatabasePath);
    ws_.SharedRecordset = shell::Recordset::Open(ws_.SharedDatabase, kCompanyTable);
    shell::Recordset& rs = *ws_.SharedRecordset;
    // An empty company table is normal in a new file and leaves the boxes as they are.
    if (rs.Eof()) return;
    for (int i = 0; i < 6; ++i) {
      const QString line = rs.Field(QStringLiteral("Field%1").arg(i + 1)).toString();
      if (!line.isEmpty()) text1_[static_cast<size_t>(i)]->setText(line);
    }
  });
  text1_[0]->setFocus();
}

void Regression_Data::ReopenData() {
  platform::RunGuarded(ws_.Messages(), this, [this] {
    if (!ws_.SharedDatabase) ws_.SharedDatabase = shell::Database::Open(ws_.regression.RegressionDatabasePath);
    ws_.SharedRecordset = shell::Recordset::Open(ws_.SharedDatabase, kDataTable);
  });
}

void Regression_Data::Command_AcceptInformation_Click() {
  if (readOnly_) {
    shell::RefuseReadOnly(ws_, ws_.regression.RegressionDatabasePath, this);
    // Refusing ends like Cancel, so the frame closes and the shared set returns to the data table.
    Command_CancelInformation_Click();
    return;
  }
  platform::RunGuarded(ws_.Messages(), this, [this] {
    shell::Recordset* rs = ws_.SharedRecordset.get();
    // The frame does not block the menus, and a report run while it is open moves the shared set
    // off the company table. This check keeps company fields from being written to another table.
    if (!rs || rs->Table().compare(kCompanyTable, Qt::CaseInsensitive) != 0) throw RuntimeError(kErrNoCurrentRecord);
    // The company table is used as a single record: the first Accept adds it, later ones edit it.
    if (rs->Eof())
      rs->AddNew();
    else
      rs->Edit();
    for (int i = 0; i < 6; ++i) {
      const QString line = text1_[static_cast<size_t>(i)]->text();
      if (!line.isEmpty()) rs->SetField(QStringLiteral("Field%1").arg(i + 1), line);
    }
    rs->Update();
  });
  // Runs even when the write failed and its message was shown, so the shared set never stays on
  // the company table.
  frame1_->hide();
  ReopenData();
}

void Regression_Data::Command_CancelInformation_Click() {
  frame1_->hide();
  ReopenData();
}

void RegisterRegressionData(shell::Workspace& ws, shell::SettingsStore& store) {
  // The factory captures both by reference, so they must outlive the registration.
  ws.tools.Register(QStringLiteral("Regression_Data"), [&ws, &store](QWidget* owner) {
    auto window = std::make_unique<Regression_Data>(ws, store, owner);
    // The height is taken from the owner's status bar; without an owner or a bar it stays 0.
    if (owner)
      if (const QStatusBar* bar = owner->findChild<QStatusBar*>()) window->statusBarHeight = bar->height();
    return std::unique_ptr<QDialog>(std::move(window));
  });
}

}  // namespace quorvane::regression
