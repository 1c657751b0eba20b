#include "summary/Reviewsummary.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/printer/PrintCommand.h"
#include "platform/spreadsheet/SheetModel.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/GeneralPreview.h"
#include "printing/ReportKinds.h"
#include "shell/HeadingsDatabase.h"
#include "shell/Help.h"
#include "shell/PictureButton.h"
#include "shell/ScreenForms.h"
#include "shell/Workbooks.h"
#include "shell/Workspace.h"
#include "summary/SummaryPages.h"
#include "summary/SummarySheet.h"
#include "summary/SummaryTable.h"
#include "summary/SummaryTexts.h"
#include "summary/SummaryWindows.h"

namespace quorvane::summary {
namespace {

constexpr const char* kSetup = "Setup";
constexpr const char* kExcel = "Excel";

// The window as designed, in twips: its client area and the places of its
// controls (left, top, width, height).
constexpr double kDesignWidth = 9300;
constexpr double kDesignHeight = 6990;
struct Rect {
  double left, top, width, height;
};
constexpr Rect kButtons[5] = {
    {60, 0, 492, 480}, {600, 0, 492, 480}, {1140, 0, 492, 480}, {1680, 0, 492, 480}, {2220, 0, 492, 480}};
constexpr Rect kFrame1{4740, 540, 3492, 1755};
constexpr Rect kGrid{60, 2460, 9132, 4452};
// The options from the top of the frame: Original Order first.
constexpr int kOptionTops[5] = {540, 840, 1140, 1440, 240};

}  // namespace

// The grid below its caption rows; the caption rows are the header, which
// stays in view.
class Reviewsummary::GridModel : public QAbstractTableModel {
 public:
  GridModel(const SummaryGrid& grid, const shell::Workspace& ws, QObject* parent)
      : QAbstractTableModel(parent), grid_(grid), ws_(ws) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : std::max(0, grid_.Rows() - grid_.FixedRows());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid_.Cols(); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignHCenter | Qt::AlignBottom);
    // A damaged event's entry in the colour of bad records, its note in
    // the tool tip of each of its cells.
    if (role == Qt::ForegroundRole || role == Qt::ToolTipRole) {
      const QString note = grid_.Note(grid_.EntryOfRow(index.row() + grid_.FixedRows()));
      if (note.isEmpty()) return {};
      if (role == Qt::ToolTipRole) return note;
      return shell::ColorOf(ws_.settings.Colors.ColorBad);
    }
    if (role != Qt::DisplayRole) return {};
    return grid_.Text(index.row() + grid_.FixedRows(), index.column());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignHCenter | Qt::AlignBottom);
    if (role != Qt::DisplayRole) return {};
    QString caption = grid_.Text(0, section);
    caption.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (grid_.FixedRows() > 1) caption += QLatin1Char('\n') + grid_.Text(1, section);
    return caption;
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  const SummaryGrid& grid_;
  const shell::Workspace& ws_;
};

Reviewsummary::Reviewsummary(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store) {
  setObjectName(QStringLiteral("Reviewsummary"));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  showModal = [](QDialog& d) { return d.exec(); };
  BuildControls();
  Form_Load();
  // The preview draws, counts and prints this window's summary while it is open.
  platform::ReportCatalog& c = ws_.printing.Catalog;
  previousPages_ = std::exchange(c.PrintSummaryList, [this](int32_t& start) {
    PrintSummaryList(ws_, grid_, SortOrder(), start);
  });
  previousCount_ = std::exchange(c.Reviewsummary.EntryCount, [this] { return grid_.EntryCount(); });
  previousPrint_ = std::exchange(c.Reviewsummary.Command_Print_Click, [this] { Command_Print_Click(); });
}

Reviewsummary::~Reviewsummary() {
  platform::ReportCatalog& c = ws_.printing.Catalog;
  c.PrintSummaryList = std::move(previousPages_);
  c.Reviewsummary.EntryCount = std::move(previousCount_);
  c.Reviewsummary.Command_Print_Click = std::move(previousPrint_);
  // The views go before the grid their model reads: their headers still
  // measure the captions while they are taken down.
  MSFlexGrid1->removeEventFilter(this);
  delete frozen_;
  frozen_ = nullptr;
  delete MSFlexGrid1;
  MSFlexGrid1 = nullptr;
  model_ = nullptr;
}

void Reviewsummary::BuildControls() {
  auto guard = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  Command_Print = shell::PictureButton(this, "Command_Print", "document-print");
  Command_Preview = shell::PictureButton(this, "Command_Preview", "document-print-preview");
  Command_Headings = shell::PictureButton(this, "Command_Headings", "x-office-address-book");
  Command_Word = shell::PictureButton(this, "Command_Word", "x-office-document");
  Command_Excel = shell::PictureButton(this, "Command_Excel", "x-office-spreadsheet");
  for (int i = 0; i < 6; ++i) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("Text1_%1").arg(i));
    box->setMaxLength(50);
    box->installEventFilter(this);
    Text1[static_cast<size_t>(i)] = box;
    connect(box, &QLineEdit::textChanged, this, guard([this, i](const QString&) { Text1_Change(i); }));
  }
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  for (int i = 0; i < 5; ++i) {
    auto* option = new QRadioButton(Frame1);
    option->setObjectName(QStringLiteral("Option1_%1").arg(i));
    Option1[static_cast<size_t>(i)] = option;
    // Only a user's click sorts; choosing a button by code does not.
    connect(option, &QRadioButton::clicked, this, guard([this](bool) { SortSummary(); }));
  }
  MSFlexGrid1 = new QTableView(this);
  MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
  model_ = new GridModel(grid_, ws_, MSFlexGrid1);
  MSFlexGrid1->setModel(model_);
  MSFlexGrid1->verticalHeader()->hide();
  MSFlexGrid1->setWordWrap(false);
  MSFlexGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  MSFlexGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  MSFlexGrid1->installEventFilter(this);
  // Column 0, the file names, stays in view: a second view of the same
  // model over the grid's left edge, scrolled with it.
  frozen_ = new QTableView(MSFlexGrid1);
  frozen_->setObjectName(QStringLiteral("MSFlexGrid1_Fixed"));
  frozen_->setModel(model_);
  frozen_->setSelectionModel(MSFlexGrid1->selectionModel());
  frozen_->setFocusPolicy(Qt::NoFocus);
  frozen_->verticalHeader()->hide();
  frozen_->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setWordWrap(false);
  frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
  connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, MSFlexGrid1->verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(MSFlexGrid1->verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(MSFlexGrid1->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int section, int, int size) {
            if (section == 0) {
              frozen_->setColumnWidth(0, size);
              PlaceFrozenColumn();
            }
          });

  const std::pair<QPushButton*, void (Reviewsummary::*)()> commands[] = {
      {Command_Print, &Reviewsummary::Command_Print_Click},
      {Command_Preview, &Reviewsummary::Command_Preview_Click},
      {Command_Headings, &Reviewsummary::Command_Headings_Click},
      {Command_Word, &Reviewsummary::Command_Word_Click},
      {Command_Excel, &Reviewsummary::Command_Excel_Click}};
  for (const auto& [b, handler] : commands)
    connect(b, &QPushButton::clicked, this, guard([this, handler = handler](bool) { (this->*handler)(); }));
}

// ---- Loading, size and activation ----

void Reviewsummary::Form_Load() {
  setWindowTitle(ws_.Text(kTextSummaryFileReview));
  Frame1->setTitle(ws_.Text(kTextSortBy));
  const int captions[5] = {kTextSortNumber, kTextSortDateTimeNumber, kTextSortPeakVelocity, kTextSortPeakAirblast,
                           kTextOriginalOrder};
  for (size_t i = 0; i < 5; ++i) Option1[i]->setText(ws_.Text(captions[i]));
  Command_Preview->setToolTip(ws_.Text(kTextPreview));
  Command_Print->setToolTip(ws_.Text(kTextPrint));
  Command_Headings->setToolTip(ws_.Text(kTextReviewHeadings));
  Command_Word->setToolTip(QStringLiteral("Word"));
  Command_Excel->setToolTip(QStringLiteral("Excel"));
  shell::SetBrandIcon(*this, ws_.Brand);
  // The resize handler rests while the window takes the screen's width and
  // its height less the main window's status bar.
  auto& mode = ws_.events.Status.ModeFlag;
  mode = kSetup;
  designWidth_ = kDesignWidth;
  designHeight_ = kDesignHeight;
  shell::FillAboveStatusBar(*this, shell::Twips(*this, static_cast<int>(std::lround(ws_.status->HeightTwips()))));
  mode.clear();
  platform::SetBusyPointer(true);
  summaryRowCount_ = SummaryExtent(ws_);
  Option1[kSortOriginal]->setChecked(true);
  LoadSummaryGrid();
  Form_Resize();
}

// The heading boxes, then the grid in table order. A run-time error shows
// its description; what was written before it stays.
void Reviewsummary::LoadSummaryGrid() {
  for (size_t k = 0; k < 6; ++k) Text1[k]->setText(shell::FromCodePage(ws_.SummaryHeadings[k]));
  try {
    const GridInputs in = Inputs();
    grid_.LoadSummaryGrid(in);
  } catch (...) {
    const platform::CaughtError error = platform::CurrentError();
    platform::ShowRuntimeError(ws_.Messages(), error, this);
    platform::SetBusyPointer(false);
  }
  ShowGrid();
}

GridInputs Reviewsummary::Inputs() const {
  GridInputs in = GridInputsOf(ws_);
  in.rowCount = summaryRowCount_;
  // A caption is shown in the heading, a value in a cell: the wider of the
  // two fonts.
  const QFontMetricsF cell(MSFlexGrid1->font(), MSFlexGrid1),
      heading(MSFlexGrid1->horizontalHeader()->font(), MSFlexGrid1);
  in.textWidth = [this, cell, heading](const QString& text) {
    return shell::DesignTwips(*MSFlexGrid1, std::max(cell.horizontalAdvance(text), heading.horizontalAdvance(text)));
  };
  return in;
}

void Reviewsummary::ShowGrid() {
  model_->Reset();
  // A damaged event's note reads across the number, date and time columns
  // of its entry's second row, which hold nothing else.
  MSFlexGrid1->clearSpans();
  if (!grid_.BarLayout() && grid_.Cols() > 3)
    for (int entry = 1; entry <= grid_.EntryCount(); ++entry)
      if (!grid_.Note(entry).isEmpty()) MSFlexGrid1->setSpan(3 * entry - grid_.FixedRows(), 1, 1, 3);
  for (int c = 0; c < grid_.Cols(); ++c) {
    // The heading shows the second caption row too: a column grows to it.
    const int px = std::max(
        {1, shell::Twips(*MSFlexGrid1, grid_.ColWidth(c)), MSFlexGrid1->horizontalHeader()->sectionSizeHint(c)});
    MSFlexGrid1->setColumnWidth(c, px);
    frozen_->setColumnWidth(c, px);
    frozen_->setColumnHidden(c, c != 0);
  }
  PlaceFrozenColumn();
}

void Reviewsummary::PlaceFrozenColumn() {
  const QHeaderView* header = MSFlexGrid1->horizontalHeader();
  frozen_->horizontalHeader()->setFixedHeight(header->height());
  frozen_->setGeometry(MSFlexGrid1->frameWidth(), MSFlexGrid1->frameWidth(), MSFlexGrid1->columnWidth(0),
                       MSFlexGrid1->viewport()->height() + header->height());
  frozen_->setVisible(grid_.Cols() > 0);
}

void Reviewsummary::Form_Resize() {
  if (ws_.events.Status.ModeFlag == kSetup) return;
  auto px = [this](double twips) { return shell::Twips(*this, twips); };
  auto place = [&](QWidget* w, const Rect& r, double dW = 0, double dH = 0) {
    w->setGeometry(px(r.left), px(r.top), std::max(1, px(r.width + dW)), std::max(1, px(r.height + dH)));
  };
  QPushButton* buttons[5] = {Command_Print, Command_Preview, Command_Headings, Command_Word, Command_Excel};
  for (size_t i = 0; i < 5; ++i) place(buttons[i], kButtons[i]);
  for (size_t i = 0; i < 6; ++i) place(Text1[i], Rect{60, 540 + 300.0 * static_cast<double>(i), 4575, 285});
  place(Frame1, kFrame1);
  for (size_t i = 0; i < 5; ++i) place(Option1[i], Rect{120, static_cast<double>(kOptionTops[i]), 3132, 195 + 60});
  // The grid keeps its designed distances to the right and bottom edges.
  place(MSFlexGrid1, kGrid, shell::DesignTwips(*this, width()) - designWidth_,
        shell::DesignTwips(*this, height()) - designHeight_);
  PlaceFrozenColumn();
}

void Reviewsummary::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Resize(); });
}

void Reviewsummary::Form_Activate() {
  ws_.Activity(ws_.Text(kTextSummaryFileReview));
  platform::SetBusyPointer(false);
  move(0, 0);
  // The opener's request to export at once is taken by the first activation.
  auto& mode = ws_.events.Status.ModeFlag;
  if (mode == kExcel) {
    mode.clear();
    Command_Excel_Click();
  }
}

void Reviewsummary::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  activated_ = true;
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Activate(); });
}

void Reviewsummary::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    shell::ShowHelp(ws_, this, kHelpSummaryReview);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Reviewsummary::eventFilter(QObject* watched, QEvent* event) {
  if (SummaryBoxEvent(ws_, this, kHelpSummaryReview, watched, event)) return true;
  if (watched == MSFlexGrid1 && event->type() == QEvent::Resize)
    QTimer::singleShot(0, this, [this] { PlaceFrozenColumn(); });
  return QDialog::eventFilter(watched, event);
}

// ---- Headings and sort ----

// Every change of a heading box is the summary's heading line. A character
// the code page cannot hold is refused: the box keeps the line it had.
void Reviewsummary::Text1_Change(int index) {
  QLineEdit* box = Text1[static_cast<size_t>(index)];
  std::string& line = ws_.SummaryHeadings[static_cast<size_t>(index)];
  std::string bytes;
  QString offending;
  if (!shell::ToCodePage(box->text(), bytes, &offending)) {
    const QSignalBlocker block(box);
    box->setText(shell::FromCodePage(line));
    ws_.Messages().Inform(ws_.Text(kTextLineNotInCodePage).arg(index + 1).arg(offending), kTextLineNotInCodePage, this);
    return;
  }
  line = bytes;
}

int Reviewsummary::SortOrder() const {
  for (int k = kSortNumber; k <= kSortPeakAirblast; ++k)
    if (Option1[static_cast<size_t>(k)]->isChecked()) return k;
  return kSortOriginal;
}

void Reviewsummary::SortSummary() {
  const platform::BusyPointer busy;
  try {
    const GridInputs in = Inputs();
    grid_.SortSummary(in, SortOrder());
  } catch (...) {
    ShowGrid();
    throw;
  }
  ShowGrid();
}

void Reviewsummary::Command_Headings_Click() {
  const auto lines = shell::OpenHeadingsPicker(ws_, store_, QStringLiteral("Review Summary"),
                                               kTextReviewHeadingsMissing, this, showModal,
                                               [this](const QString& text) { ws_.Activity(text); });
  if (lines)
    for (size_t k = 0; k < 6; ++k) Text1[k]->setText(shell::FromCodePage((*lines)[k]));
  // The picker has closed: this window is active again.
  Form_Activate();
}

// ---- Outputs ----

// The printer dialog, then every copy from entry 1 and page 1.
void Reviewsummary::Command_Print_Click() {
  platform::PrintCommand command(shell::Printing(ws_, store_, QStringLiteral("Summary"), false), this);
  command.Run(platform::PrintStyle{}, [this] {
    ws_.printing.PagingState.PageNumber = 1;
    int32_t start = 1;
    PrintSummaryList(ws_, grid_, SortOrder(), start);
  });
  platform::SetBusyPointer(false);
}

void Reviewsummary::Command_Preview_Click() {
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::Summary);
  printing::ShowPreview(ws_, store_, this);
  Form_Activate();
}

void Reviewsummary::Command_Word_Click() {
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::WordSummary);
  printing::ExportToWord(ws_, store_, this);
  platform::SetBusyPointer(false);
  ws_.Activity(ws_.Text(kTextSummaryFileReview));
}

// The table in a new workbook, in table order, which the desktop's
// spreadsheet program opens. An error in the rows shows its message first;
// the workbook then opens with the rows written so far.
void Reviewsummary::Command_Excel_Click() {
  platform::SheetModel sheet;
  std::optional<SheetError> error;
  {
    const platform::BusyPointer busy;
    SheetInputs in = SheetInputsOf(ws_);
    in.rowCount = summaryRowCount_;
    Set_Excel(in, sheet);
    error = Load_Excel(in, sheet);
  }
  if (error) platform::ShowRuntimeError(ws_.Messages(), {error->number, error->description}, this);
  shell::ShowWorkbook(ws_, sheet, QStringLiteral("Summary"), this);
}

void ShowReview(QDialog& opener, shell::Workspace& ws, shell::SettingsStore& store,
                const std::function<int(QDialog&)>& showModal, bool excel) {
  opener.hide();
  Reviewsummary review(ws, store, opener.parentWidget());
  review.showModal = showModal;
  // Set after the review window has loaded, whose loading empties the word.
  if (excel) ws.events.Status.ModeFlag = kExcel;
  showModal(review);
  opener.accept();
}

}  // namespace quorvane::summary
