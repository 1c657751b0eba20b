/*
 * Shows a window that calculates a table of predicted values from a start, an end and a step, and
 * passes that table on to print, preview and Word export. Calculate fills table_, which the grid
 * model reads directly and the print routines draw from, so screen and paper share one source.
 * While the window exists it replaces three hooks in the workspace's report catalog, and the
 * destructor puts the earlier ones back. The layout is designed in twips and stretched once to the
 * screen, with the shared ModeFlag holding back grid resizing meanwhile.
 */
#include "regression/Predictions.h"

#include <QAbstractTableModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <memory>

#include "common/RuntimeError.h"
#include "platform/printer/PrintCommand.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/GeneralPreview.h"
#include "printing/ReportKinds.h"
#include "regression/PredictionsPage.h"
#include "shell/Help.h"
#include "shell/PictureButton.h"
#include "shell/ScreenForms.h"
#include "shell/TextRoom.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

// The designed inside of the window and the places of its controls, twips.
constexpr int kDesignWidth = 8655;
constexpr int kDesignHeight = 6300;
// Written in the order left, top, width, height; the initialisers below depend on it.
struct Place {
  int left, top, width, height;
};
// Matched by index with the button array in BuildControls: Calculate, Print, Preview, Word. The
// label and box tables pair up in the same way.
constexpr Place kButtons[4] = {{0, 0, 492, 480}, {540, 0, 492, 480}, {1080, 0, 492, 480}, {1620, 0, 492, 480}};
constexpr Place kLabels[3] = {{3900, 180, 1900, 255}, {6420, 180, 220, 255}, {7260, 180, 760, 255}};
constexpr Place kBoxes[3] = {{5820, 120, 495, 285}, {6660, 120, 495, 285}, {8040, 120, 495, 285}};
constexpr Place kGrid = {60, 600, 8532, 5592};
// Serves as the typing limit of the range boxes and as the selection length in eventFilter, so a
// selection from 0 covers the whole text.
constexpr int kBoxLength = 4;

}  // namespace

// The table below its header row; the header row is the view's header.
class Predictions::GridModel : public QAbstractTableModel {
 public:
  // Keeps a reference, not a copy, so a change to the table must be bracketed by Begin and End or
  // the view works with outdated row and column counts.
  GridModel(const PredictionsTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}
  // A valid parent means a cell, and cells in a flat table have no children, so the answer is 0.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : table_.DataRows(); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : table_.Cols(); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    // Table row 0 holds the captions, so view row 0 is table row 1. headerData reads row 0 itself.
    return table_.Text(index.row() + 1, index.column());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    return table_.Text(0, section);
  }
  // Public doors to Qt's protected reset calls, for use by Command_Calculate_Click.
  void Begin() { beginResetModel(); }
  void End() { endResetModel(); }

 private:
  const PredictionsTable& table_;
};

Predictions::Predictions(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store) {
  setObjectName(QStringLiteral("Predictions"));
  setModal(true);
  shell::FixBorder(*this);
  help = [this](int context) { shell::ShowHelp(ws_, this, context); };
  // Must come before Form_Load, which sets texts and tips on the controls created here.
  BuildControls();
  Form_Load();
  // The preview draws, pages and prints this window's table while it is open.
  platform::ReportCatalog& c = ws_.printing.Catalog;
  // The lambdas put into the catalog capture this window, so they must not stay there after it is
  // gone; the old values are saved for the destructor.
  previousPage_ = std::exchange(c.PrintPredictions, [this](int32_t& first) {
    PrintPredictions(ws_, table_, first);
  });
  previousPrint_ = std::exchange(c.Predictions.Command_Print_Click, [this] { Command_Print_Click(); });
  previousCount_ = std::exchange(c.Predictions.DataRowCount, [this] { return static_cast<int>(table_.DataRows()); });
}

// Restores what the constructor found. If two such windows overlap, they must be destroyed in
// reverse order of creation, or a hook to a destroyed window would come back.
Predictions::~Predictions() {
  platform::ReportCatalog& c = ws_.printing.Catalog;
  c.PrintPredictions = std::move(previousPage_);
  c.Predictions.Command_Print_Click = std::move(previousPrint_);
  c.Predictions.DataRowCount = std::move(previousCount_);
}

QString Predictions::T(int n) const { return ws_.Text(n); }

void Predictions::BuildControls() {
  auto button = [this](const char* name, const char* icon) {
    QPushButton* b = shell::PictureButton(this, name, icon);
    b->installEventFilter(this);
    return b;
  };
  Command_Calculate = button("Command_Calculate", "system-run");
  Command_Print = button("Command_Print", "document-print");
  Command_Preview = button("Command_Preview", "document-print-preview");
  Command_Word = button("Command_Word", "x-office-document");
  // There is nothing to output until a calculation has succeeded; Command_Calculate_Click enables
  // them.
  for (QPushButton* b : {Command_Print, Command_Preview, Command_Word}) b->setEnabled(false);
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  Label1 = label("Label1");
  Label2 = label("Label2");
  Label3 = label("Label3");
  auto box = [this](const char* name) {
    auto* b = new QLineEdit(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setMaxLength(kBoxLength);
    b->installEventFilter(this);
    return b;
  };
  Text1 = box("Text1");
  Text2 = box("Text2");
  Text3 = box("Text3");
  MSFlexGrid1 = new QTableView(this);
  MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
  model_ = new GridModel(table_, MSFlexGrid1);
  MSFlexGrid1->setModel(model_);
  MSFlexGrid1->verticalHeader()->hide();
  MSFlexGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  MSFlexGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  MSFlexGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MSFlexGrid1->horizontalHeader()->setFixedHeight(shell::Twips(*this, PredictionsTable::kHeaderHeight));
  // Captions as wide as "Maximum (95%)" fit the 1300-twip columns; rows
  // are one line high.
  MSFlexGrid1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 0px 2px; }"));
  // The vertical header is hidden, but its section size still sets the row height: one text line
  // plus 4 pixels.
  MSFlexGrid1->verticalHeader()->setDefaultSectionSize(MSFlexGrid1->fontMetrics().height() + 4);
  MSFlexGrid1->setWordWrap(false);
  MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  MSFlexGrid1->installEventFilter(this);

  auto at = [this](QWidget* w, const Place& p) {
    w->setGeometry(shell::Twips(*this, p.left), shell::Twips(*this, p.top), shell::Twips(*this, p.width),
                   shell::Twips(*this, p.height));
  };
  QPushButton* buttons[4] = {Command_Calculate, Command_Print, Command_Preview, Command_Word};
  for (int i = 0; i < 4; ++i) at(buttons[i], kButtons[i]);
  QLabel* labels[3] = {Label1, Label2, Label3};
  QLineEdit* boxes[3] = {Text1, Text2, Text3};
  for (int i = 0; i < 3; ++i) {
    at(labels[i], kLabels[i]);
    at(boxes[i], kBoxes[i]);
  }
  at(MSFlexGrid1, kGrid);
  // Kept in pixels as the reference size from which Form_Resize measures the window's growth.
  design_ = QSize(shell::Twips(*this, kDesignWidth), shell::Twips(*this, kDesignHeight));
  resize(design_);

  // The tab order: the range boxes, the grid, then the buttons.
  QWidget* order[] = {Text1, Text2, Text3, MSFlexGrid1, Command_Calculate, Command_Print, Command_Preview, Command_Word};
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  platform::MessageSink& sink = ws_.Messages();
  auto on = [&](QPushButton* b, void (Predictions::*handler)()) {
    // The wrapper reports an exception from a handler through the message sink; the Failed branch
    // of Command_Calculate_Click relies on it. The generic parameters swallow the checked flag
    // that clicked sends.
    connect(b, &QPushButton::clicked, this, platform::Guarded(sink, this, [this, handler](auto&&...) { (this->*handler)(); }));
  };
  on(Command_Calculate, &Predictions::Command_Calculate_Click);
  on(Command_Print, &Predictions::Command_Print_Click);
  on(Command_Preview, &Predictions::Command_Preview_Click);
  on(Command_Word, &Predictions::Command_Word_Click);
}

void Predictions::Form_Load() {
  setWindowTitle(T(kTextPredictions));
  Command_Calculate->setToolTip(T(kTextCalculateTip));
  Command_Print->setToolTip(T(kTextPredictionsPrint));
  Command_Preview->setToolTip(T(kTextPredictionsPreview));
  Command_Word->setToolTip(QStringLiteral("Word"));
  Label1->setText(T(kTextXAxisValues));
  Label2->setText(T(kTextTo));
  Label3->setText(T(kTextInStepsOf));
  // A caption or box too narrow for its text in the window's font widens,
  // and what stands to its right moves over.
  shell::GrowRow({Label1, Text1, Label2, Text2, Label3, Text3});
  shell::SetBrandIcon(*this, ws_.Brand);
  // As wide as the screen, as tall as it less the main window's status bar.
  ws_.events.Status.ModeFlag = "Startup";
  shell::FillAboveStatusBar(*this, shell::Twips(*this, static_cast<int>(ws_.status->HeightTwips())));
  // Fixes the size just computed, so the user cannot resize the window.
  setFixedSize(size());
  ws_.events.Status.ModeFlag.clear();
}

// Called when the window is shown and again after a preview, to put back the status text and the
// top left position.
void Predictions::Form_Activate() {
  ws_.Activity(T(kTextPredictions));
  move(0, 0);
}

void Predictions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  platform::RunGuarded(ws_.Messages(), this, [this] {
    // Does the layout that was held back during start-up; without it the grid could keep its
    // designed size in the larger window.
    Form_Resize();
    Form_Activate();
  });
}

void Predictions::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Resize(); });
}

void Predictions::Form_Resize() {
  if (ws_.events.Status.ModeFlag == "Startup") return;
  // The grid keeps the margins of the designed layout.
  const QSize grid(shell::Twips(*this, kGrid.width), shell::Twips(*this, kGrid.height));
  // Adds the window's growth to the grid. In twips, a window 10655 wide is 2000 over the design,
  // so the grid becomes 8532 + 2000 = 10532 and its right margin stays 63. The floor of 1 keeps a
  // very small window from giving a zero or negative size.
  MSFlexGrid1->resize(std::max(1, grid.width() + width() - design_.width()),
                      std::max(1, grid.height() + height() - design_.height()));
}

void Predictions::keyPressEvent(QKeyEvent* event) {
  // Catches F1 when no filtered control has the focus; eventFilter takes it for the others.
  if (event->key() == Qt::Key_F1) {
    if (help) help(kPredictionsHelp);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Predictions::eventFilter(QObject* watched, QEvent* event) {
  // The window sees F1 before its controls.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    if (help) help(kPredictionsHelp);
    return true;
  }
  // The start and end boxes select their text as the focus enters them.
  if (event->type() == QEvent::FocusIn && (watched == Text1 || watched == Text2)) {
    auto* box = static_cast<QLineEdit*>(watched);
    // Deferred to the next pass of the event loop, because the rest of the focus or mouse handling
    // could undo a selection made now. With the box as context, the call is dropped if the box is
    // destroyed first.
    QTimer::singleShot(0, box, [box] { box->setSelection(0, kBoxLength); });
  }
  return QDialog::eventFilter(watched, event);
}

void Predictions::Command_Calculate_Click() {
  platform::SetBusyPointer(false);
  const shell::RegressionState& r = ws_.regression;
  PredictionInputs in;
  // The boxes go over as raw text; reading and checking them is left to CalculatePredictions,
  // which answers with a status.
  in.start = Text1->text();
  in.end = Text2->text();
  in.step = Text3->text();
  in.airblast = IsAirblastKind(r.GraphKind);
  // The graph kind picks which of the two stored fits is used, and the same flag travels with it.
  in.fit = in.airblast ? r.AirblastFit : r.SeismicFit;
  in.xAxis = T(kTextGridXAxis);
  in.yAxis = T(kTextGridYAxis);
  in.numbers = shell::ScreenNumbers();
  CalculateOutcome outcome;
  {
    platform::BusyPointer busy;
    // The reset brackets the whole rebuild because the number of rows and columns can change.
    model_->Begin();
    outcome = CalculatePredictions(table_, in);
    model_->End();
  }
  // Runs for each outcome, since the table may have changed even when the calculation failed. The
  // larger of designed width and caption width wins, so a wide font does not cut a caption.
  for (int c = 0; c < table_.Cols(); ++c)
    MSFlexGrid1->setColumnWidth(c, std::max(shell::Twips(*this, PredictionsTable::ColWidth(c)),
                                            MSFlexGrid1->horizontalHeader()->sectionSizeHint(c)));
  switch (outcome.status) {
    case CalculateOutcome::Status::Refused:
      // The output buttons keep their state here: still disabled if nothing was built before,
      // still enabled after an earlier success.
      ws_.Inform(outcome.message, this);
      return;
    case CalculateOutcome::Status::Failed:
      // The boundary shows the description; the grid keeps what was written.
      throw RuntimeError(outcome.error, outcome.description.toStdString());
    case CalculateOutcome::Status::Built:
      break;
  }
  for (QPushButton* b : {Command_Print, Command_Preview, Command_Word}) b->setEnabled(true);
}

void Predictions::Command_Print_Click() {
  platform::PrintCommand command(shell::Printing(ws_, store_, QString::fromLatin1(printing::ReportKind::Predictions), false),
                                 this);
  // The drawing is passed as a callback for the print command to run. The page number goes back to
  // 1 first, because the paging state is shared through the workspace and may hold another
  // report's page.
  const platform::PrintOutcome outcome = command.Run(platform::PrintStyle{}, [this] {
    ws_.printing.PagingState.PageNumber = 1;
    PrintPredictions(ws_, table_, 1);
  });
  // Any outcome other than Printed clears the shared mode flag, so it does not linger in the
  // workspace.
  if (outcome != platform::PrintOutcome::Printed) ws_.events.Status.ModeFlag.clear();
  platform::SetBusyPointer(false);
}

void Predictions::Command_Preview_Click() {
  // Set before the preview opens. The preview then reaches this window's table through the catalog
  // hooks set in the constructor.
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::Predictions);
  printing::ShowPreview(ws_, store_, this);
  Form_Activate();
}

void Predictions::Command_Word_Click() {
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::WordPredictions);
  const bool exported = printing::ExportToWord(ws_, store_, this);
  platform::SetBusyPointer(false);
  // The status text is put back only after a successful export.
  if (exported) ws_.Activity(T(kTextPredictions));
}

void RegisterPredictions(shell::Workspace& ws, shell::SettingsStore& store) {
  // Captures both the workspace and the settings store by reference, so both must outlive the
  // registration. Each call makes a new window owned by the caller.
  ws.tools.Register(QStringLiteral("Predictions"), [&ws, &store](QWidget* owner) {
    return std::unique_ptr<QDialog>(std::make_unique<Predictions>(ws, store, owner));
  });
}

}  // namespace quorvane::regression
