/*
 * Shows a bar record as up to three stacked panes with a locator, and passes its window of bars,
 * scales and channel marks on to the list, print, preview, Word, text and spreadsheet outputs.
 * Change and lost-focus handlers check the boxes and carry their values into LeftSample,
 * RightSample and the report inputs; the paint methods read both. Rescale gives the plot its units
 * and has to run before anything is placed on it in bars. While Form_Load fills the controls,
 * ModeFlag holds kSetup and the paint and resize handlers return at once.
 */
#include "bargraph/DisplayBarGraph.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QUrl>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "bargraph/BarArithmetic.h"
#include "bargraph/BarPages.h"
#include "bargraph/BarRows.h"
#include "bargraph/BarSheet.h"
#include "bargraph/SaveBar.h"
#include "platform/printer/PrintCommand.h"
#include "platform/widgets/TypedLimit.h"
#include "platform/spreadsheet/SheetModel.h"
#include "printing/GeneralPreview.h"
#include "printing/ReportKinds.h"
#include "shell/FileVerdicts.h"
#include "shell/HeadingsDatabase.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "platform/drawing/DrawOps.h"
#include "platform/widgets/PictureBox.h"
#include "shell/Help.h"
#include "shell/Preferences.h"
#include "shell/ScreenForms.h"
#include "shell/Workbooks.h"
#include "shell/Workspace.h"

namespace quorvane::bargraph {
namespace {

using platform::PrintEnd;
using platform::PrintItem;

constexpr int32_t kBlack = 0;
constexpr int32_t kLightGrey = 0xC0C0C0;  // colour 7 of the 16-colour palette
// Colours carry red in the low byte, so 0x0000FF is red and not blue.
constexpr int32_t kDamageRed = 0x0000FF;   // a damaged record's note, as the previews show it
constexpr int kTextLineNotInCodePage = 4951;
constexpr int kTextHeadingsMissing = 927;
// The gap a cut bar keeps below the baseline of the pane above, in pane
// units (a pane's full scale is one unit; its headroom reaches the next
// baseline one unit higher).
constexpr double kBarHeadroomGap = 0.1;
// ModeFlag holds this text while Form_Load runs. Form_Resize, Picture_BarGraph_Paint and
// Check_Click do nothing as long as it is there.
constexpr const char* kSetup = "Setup";
// A box's length when it cuts nothing (Qt's own default).
constexpr int kWholeText = 32767;
constexpr int kSeismicTyped = 6;  // characters the user may type into a seismic scale box

// Design geometry in twips: left, top, width, height.
struct Rect {
  int left, top, width, height;
};
// The window size that the rectangles below fit. Layout adds the difference between the real size
// and this one to them.
constexpr int kDesignWidth = 9360;
constexpr int kDesignHeight = 6525;
constexpr Rect kHeadings{0, 0, 9492, 2652};
constexpr Rect kScaling{0, 2700, 2532, 3804};
constexpr Rect kBarGraph{2580, 2700, 6732, 3315};
constexpr Rect kDataValues{2580, 6060, 6732, 432};
constexpr Rect kLabel1{1080, 4680, 375, 195};
constexpr Rect kLabel3{1080, 5040, 435, 195};
constexpr Rect kFrame1{3000, 600, 5160, 5652};
constexpr Rect kGrid{120, 780, 4935, 4755};

// The number a box holds (shell::ScreenNumber); an empty text is no number.
std::optional<double> BoxNumber(const QString& text) { return shell::ScreenNumber(text); }

// Nearest whole number, halves to the even neighbour.
double RoundEven(double v) { return std::nearbyint(v); }

QString Fmt(double v, const char* pattern) {
  return QString::fromStdString(FormatNumber(v, pattern, shell::ScreenNumbers()));
}

// A single in its shortest decimal form of up to seven significant digits.
QString Shortest(float v) { return QString::number(static_cast<double>(v), 'g', 7); }

}  // namespace

// The data list: rows worked out when the view asks for them, so a window
// of 32,768 bars shows at once. Row 0 of the grid is its header.
class Display_Bar_Graph::ListModel : public QAbstractTableModel {
 public:
  ListModel(shell::Workspace& ws, QObject* parent) : QAbstractTableModel(parent), ws_(ws) {}
  // Both ends are included, and a last bar below the first gives an empty list: 0 and -1 count 0
  // rows. The date form and number separators are read here once, so rows worked out later while
  // scrolling match those already shown.
  void SetWindow(int32_t first, int32_t last) {
    beginResetModel();
    first_ = first;
    count_ = std::max(0, last - first + 1);
    dates_ = DateLocale{shell::ShortDatePattern().toStdString()};
    numbers_ = shell::ScreenNumbers();
    // A row number now stands for another bar, so the cells kept from the old window must not be
    // reused.
    cachedRow_ = -1;
    endResetModel();
  }
  // A table has no child rows; Qt asks with a valid parent for those and expects 0.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 6; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole)
      return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    // The view asks for a row cell by cell: the row is worked out once.
    if (index.row() != cachedRow_) {
      // MakeBarRow throws for a bar outside the record. An exception must not pass through Qt's
      // view code, so such a row shows blank, and the blank is kept like a good row.
      try {
        cells_ = ListCells(MakeBarRow(ws_.events, first_ + index.row(), dates_), numbers_);
      } catch (const RuntimeError&) {
        cells_ = {};
      }
      cachedRow_ = index.row();
    }
    return QString::fromStdString(cells_.cells[index.column()]);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole) return section == 0 ? QVariant() : QVariant(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    // Texts 920 to 925 are the six titles in column order. Command_List_Click measures the same
    // texts for the column widths.
    return ws_.Text(920 + section);
  }
  int32_t First() const { return first_; }

 private:
  shell::Workspace& ws_;
  int32_t first_ = 0;
  int count_ = 0;
  DateLocale dates_;
  NumberLocale numbers_;
  mutable int cachedRow_ = -1;
  mutable BarListCells cells_;
};

Display_Bar_Graph::Display_Bar_Graph(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store), messages_(ws.Messages()) {
  setObjectName(QStringLiteral("Display_Bar_Graph"));
  setModal(true);
  // CustomizeWindowHint drops the default title-bar buttons, which leaves the title and the close
  // button named here.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  // The program's yield to the event loop (the check tools make it a no-op).
  yield_ = ws.printing.EventLoopYield;
  // Paints and timers run during this yield but user input waits, so a click cannot start a second
  // command in the middle of a paint.
  if (!yield_) yield_ = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  BuildControls();
  Form_Load();
  // The preview prints through this window while it is open.
  auto& owner = ws_.printing.Catalog.Display_Bar_Graph;
  // std::exchange returns the callback that was set before, and the destructor puts it back. If
  // two such windows were open, the later one would have to close first for the right callbacks to
  // return.
  previousPrint_ = std::exchange(owner.Command_Print_Click, [this] { Command_Print_Click(); });
  previousPrintList_ = std::exchange(owner.Command_PrintList_Click, [this] { Command_PrintList_Click(); });
}

// The callbacks set by the constructor capture this window, so they must leave the catalog before
// it goes.
Display_Bar_Graph::~Display_Bar_Graph() {
  auto& owner = ws_.printing.Catalog.Display_Bar_Graph;
  owner.Command_Print_Click = std::move(previousPrint_);
  owner.Command_PrintList_Click = std::move(previousPrintList_);
}

void Display_Bar_Graph::BuildControls() {
  auto picture = [this](const char* name, QWidget* parent) {
    auto* p = new platform::PictureBox(ws_.metrics, parent);
    p->setObjectName(QString::fromLatin1(name));
    return p;
  };
  // Boxes made here share one validation group and send their events to eventFilter, which gives
  // them F1 help and selects the entry on focus.
  auto box = [this](const char* name, int maxLength, QWidget* parent) {
    auto* b = new platform::ValidatedBox(group_, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMaxLength(maxLength);
    b->installEventFilter(this);
    return b;
  };
  auto button = [this](const char* name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default: Enter typed in a text box would press one of
    // them.
    b->setAutoDefault(false);
    return b;
  };
  auto label = [](const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };

  Picture_Headings = picture("Picture_Headings", this);
  for (int i = 0; i < 6; ++i) {
    auto* t = new QLineEdit(Picture_Headings);
    t->setObjectName(QStringLiteral("Text1_%1").arg(i));
    t->setMaxLength(50);
    Text1[static_cast<size_t>(i)] = t;
    connect(t, &QLineEdit::textChanged, this, Guard([this, i](const QString&) { Text1_Change(i); }));
  }

  Picture_Scaling = new QWidget(this);
  Picture_Scaling->setObjectName(QStringLiteral("Picture_Scaling"));
  auto* grid = new QGridLayout(Picture_Scaling);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setVerticalSpacing(2);
  auto* channels = label("ChannelsLabel", Picture_Scaling);
  channels->setText(ws_.Text(kTextChannels));
  grid->addWidget(channels, 0, 0, 1, 2);
  Check1 = new QCheckBox(ws_.Text(kTextAcousticChannel), Picture_Scaling);
  Check2 = new QCheckBox(ws_.Text(kTextSeismicChannel), Picture_Scaling);
  Check3 = new QCheckBox(ws_.Text(kTextVectorSumChannel), Picture_Scaling);
  int row = 1;
  for (auto [check, name] : {std::pair{Check1, "Check1"}, {Check2, "Check2"}, {Check3, "Check3"}}) {
    check->setObjectName(QString::fromLatin1(name));
    check->setChecked(true);
    grid->addWidget(check, row++, 0, 1, 2);
  }
  // clicked comes from the user's clicks and not from setChecked, so Check_Click can mark a box
  // again without being called a second time.
  connect(Check1, &QCheckBox::clicked, this, Guard([this](bool) { Check_Click(0); }));
  connect(Check2, &QCheckBox::clicked, this, Guard([this](bool) { Check_Click(1); }));
  connect(Check3, &QCheckBox::clicked, this, Guard([this](bool) { Check_Click(2); }));

  auto* window = label("LabelWindow", Picture_Scaling);
  window->setText(ws_.Text(kTextWindowTime));
  grid->addWidget(window, row++, 0, 1, 2);
  // Five characters hold the highest bar number that RightTime_LostFocus can take, 32767.
  LeftTime = box("LeftTime", 5, Picture_Scaling);
  RightTime = box("RightTime", 5, Picture_Scaling);
  grid->addWidget(LeftTime, row, 0);
  grid->addWidget(RightTime, row++, 1);

  auto* acoustic = label("LabelAcousticScale", Picture_Scaling);
  acoustic->setText(ws_.Text(kTextAcousticScaleBox));
  grid->addWidget(acoustic, row++, 0, 1, 2);
  Air_Scale = box("Air_Scale", 3, Picture_Scaling);
  grid->addWidget(Air_Scale, row, 0);
  auto* db = label("LabelDb", Picture_Scaling);
  db->setText(QStringLiteral("dB"));
  grid->addWidget(db, row++, 1);

  auto* seismic = label("LabelSeismicScale", Picture_Scaling);
  seismic->setText(ws_.Text(kTextSeismicScaleBox));
  grid->addWidget(seismic, row++, 0, 1, 2);
  Seis_Scale = box("Seis_Scale", 4, Picture_Scaling);
  Seis_Scale_Metric = box("Seis_Scale_Metric", 4, Picture_Scaling);
  // The seismic boxes take six typed characters (a record of gain x16 is
  // drawn at scales down to 0.0032 in/s) and show the scale whole (115.57
  // mm/s for 4.55 in/s, 0.0039 in/s): a cut text would stand for another
  // scale. The in/s box keeps to four characters where they state the same
  // scale (25.0 for 25.00).
  for (platform::ValidatedBox* b : {Seis_Scale, Seis_Scale_Metric}) {
    // A QLineEdit cuts texts set by code at its maximum length too, so that length is lifted and
    // the limit on typing is laid on separately.
    b->setMaxLength(kWholeText);
    platform::LimitTyping(*b, kSeismicTyped);
  }
  seismicBoxes_ = std::make_unique<shell::SeismicScaleBoxes>(ws_, *this, *Seis_Scale, *Seis_Scale_Metric);
  // "25.00" cuts to "25.0", the same number, and is shown short. "0.0039" would cut to "0.00",
  // another number, so it stays whole. The metric box gets its text uncut in every case.
  seismicBoxes_->show = [this](platform::ValidatedBox& b, const QString& text) {
    const QString cut = text.left(4);
    const bool same = &b == Seis_Scale && BoxNumber(cut) && BoxNumber(cut) == BoxNumber(text);
    b.SetValidText(same ? cut : text);
  };
  grid->addWidget(Seis_Scale, row, 0);
  grid->addWidget(Seis_Scale_Metric, row++, 1);

  auto* locator = label("LabelLocator", Picture_Scaling);
  locator->setText(ws_.Text(kTextDataLocatorBar));
  grid->addWidget(locator, row++, 0, 1, 2);
  Locator = box("Locator", 5, Picture_Scaling);
  grid->addWidget(Locator, row++, 0);

  Command_Redraw = button("Command_Redraw", Picture_Scaling);
  Command_Reset = button("Command_Reset", Picture_Scaling);
  Command_ZoomIn = button("Command_ZoomIn", Picture_Scaling);
  Command_ZoomOut = button("Command_ZoomOut", Picture_Scaling);
  Command_Preview = button("Command_Preview", Picture_Scaling);
  Command_Print = button("Command_Print", Picture_Scaling);
  Command_List = button("Command_List", Picture_Scaling);
  Command_Headings = button("Command_Headings", Picture_Scaling);
  Command_Save = button("Command_Save", Picture_Scaling);
  Command_Excel = button("Command_Excel", Picture_Scaling);
  Command_Word = button("Command_Word", Picture_Scaling);
  const std::pair<QPushButton*, int> captioned[] = {
      {Command_Redraw, kTextRedraw},   {Command_Reset, kTextReset},     {Command_ZoomIn, kTextZoomIn},
      {Command_ZoomOut, kTextZoomOut}, {Command_Preview, kTextPreview}, {Command_Print, kTextPrint},
      {Command_List, kTextList},       {Command_Headings, kTextHeadings}, {Command_Save, kTextSave}};
  // k counts the buttons placed, two to a grid row: k / 2 gives the row and k % 2 the column. The
  // nine captioned ones are k = 0 to 8, so the spreadsheet button stands right at row + 4 and the
  // Word button left at row + 5.
  int k = 0;
  for (const auto& [b, text] : captioned) {
    b->setText(ws_.Text(text));
    b->setToolTip(ws_.Text(text));
    grid->addWidget(b, row + k / 2, k % 2);
    ++k;
  }
  Command_Excel->setIcon(shell::ThemeIcon(QStringLiteral("x-office-spreadsheet")));
  Command_Word->setIcon(shell::ThemeIcon(QStringLiteral("x-office-document")));
  grid->addWidget(Command_Excel, row + k / 2, k % 2);
  ++k;
  grid->addWidget(Command_Word, row + k / 2, k % 2);
  // The empty row after the last button takes the spare height, so the controls stay together at
  // the top when Layout makes the panel taller.
  grid->setRowStretch(row + k / 2 + 1, 1);

  Picture_BarGraph = picture("Picture_BarGraph", this);
  // The plot has to be able to hold the focus, by click or Tab, or the arrow keys would not reach
  // Picture_BarGraph_KeyDown through the event filter.
  Picture_BarGraph->setFocusPolicy(Qt::StrongFocus);
  Picture_BarGraph->installEventFilter(this);
  Picture_DataValues = picture("Picture_DataValues", this);
  Label1 = label("Label1", this);
  Label1->setText(QStringLiteral("in/s"));
  Label3 = label("Label3", this);
  Label3->setText(QStringLiteral("mm/s"));
  Label1->hide();  // the unit captions stand behind the control panel
  Label3->hide();

  Frame1 = new QGroupBox(ws_.Text(kTextListBarGraphData), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  MSFlexGrid1 = new QTableView(Frame1);
  MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
  listModel_ = new ListModel(ws_, MSFlexGrid1);
  MSFlexGrid1->setModel(listModel_);
  MSFlexGrid1->verticalHeader()->hide();
  MSFlexGrid1->setWordWrap(false);
  Command_PrintList = button("Command_PrintList", Frame1);
  Command_PreviewList = button("Command_PreviewList", Frame1);
  Command_WordList = button("Command_WordList", Frame1);
  Command_ExitList = button("Command_ExitList", Frame1);
  Command_PrintList->setText(ws_.Text(kTextPrint));
  Command_PrintList->setToolTip(ws_.Text(kTextPrint));
  Command_PreviewList->setText(ws_.Text(kTextPreview));
  Command_PreviewList->setToolTip(ws_.Text(kTextPreview));
  Command_WordList->setIcon(shell::ThemeIcon(QStringLiteral("x-office-document")));
  Command_ExitList->setText(ws_.Text(kTextExit));
  Command_ExitList->setToolTip(ws_.Text(kTextExit));
  Frame1->hide();

  Menu_PopUp = new QMenu(this);
  Menu_PopUp->setObjectName(QStringLiteral("Menu_PopUp"));
  // A command acts on what the boxes show: an entry still being typed (a
  // menu entry takes no focus from its box) is checked first.
  auto command = [this](auto slot) {
    return Guard([this, slot](bool) {
      // If the pending entry is not accepted the slot is not called, so no command runs on a value
      // that was just turned down.
      if (platform::CommitPendingEdit(*this)) slot();
    });
  };
  auto action = [this, command](const char* name, int text, auto slot) {
    QAction* a = Menu_PopUp->addAction(ws_.Text(text));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, command(slot));
    return a;
  };
  action("Menu_PopUpRedraw", kTextRedraw, [this] { RedrawBarGraph(); });
  action("Menu_PopUpReset", kTextReset, [this] { ResetBarGraph(); });
  Menu_PopUp->addSeparator();
  action("Menu_PopUpZoomIn", kTextZoomIn, [this] { Command_ZoomIn_Click(); });
  action("Menu_PopUpZoomOut", kTextZoomOut, [this] { Command_ZoomOut_Click(); });
  Menu_PopUp->addSeparator();
  action("Menu_PopUpColors", kTextColors, [this] { Menu_PopUpColors_Click(); });
  // The drive tool and tests find the entries among the window's actions.
  addActions(Menu_PopUp->actions());

  connect(Command_Redraw, &QPushButton::clicked, this, command([this] { RedrawBarGraph(); }));
  connect(Command_Reset, &QPushButton::clicked, this, command([this] { ResetBarGraph(); }));
  connect(Command_ZoomIn, &QPushButton::clicked, this, command([this] { Command_ZoomIn_Click(); }));
  connect(Command_ZoomOut, &QPushButton::clicked, this, command([this] { Command_ZoomOut_Click(); }));
  const std::pair<QPushButton*, void (Display_Bar_Graph::*)()> outputs[] = {
      {Command_Preview, &Display_Bar_Graph::Command_Preview_Click},
      {Command_PreviewList, &Display_Bar_Graph::Command_PreviewList_Click},
      {Command_Print, &Display_Bar_Graph::Command_Print_Click},
      {Command_PrintList, &Display_Bar_Graph::Command_PrintList_Click},
      {Command_Word, &Display_Bar_Graph::Command_Word_Click},
      {Command_WordList, &Display_Bar_Graph::Command_WordList_Click},
      {Command_Save, &Display_Bar_Graph::Command_Save_Click},
      {Command_Headings, &Display_Bar_Graph::Command_Headings_Click},
      {Command_List, &Display_Bar_Graph::Command_List_Click},
      {Command_ExitList, &Display_Bar_Graph::Command_ExitList_Click},
      {Command_Excel, &Display_Bar_Graph::Command_Excel_Click}};
  // The table is local and gone by the time a button is clicked, so each slot keeps its own copy
  // of the member pointer.
  for (const auto& [b, handler] : outputs)
    connect(b, &QPushButton::clicked, this, command([this, handler = handler] { (this->*handler)(); }));

  connect(LeftTime, &QLineEdit::textChanged, this, Guard([this](const QString&) { LeftTime_Change(); }));
  connect(RightTime, &QLineEdit::textChanged, this, Guard([this](const QString&) { RightTime_Change(); }));
  connect(Air_Scale, &QLineEdit::textChanged, this, Guard([this](const QString&) { Air_Scale_Change(); }));
  connect(Seis_Scale, &QLineEdit::textChanged, this, Guard([this](const QString&) { Seis_Scale_Change(*Seis_Scale); }));
  connect(Seis_Scale_Metric, &QLineEdit::textChanged, this,
          Guard([this](const QString&) { Seis_Scale_Change(*Seis_Scale_Metric); }));
  connect(Locator, &QLineEdit::textChanged, this, Guard([this](const QString&) { Locator_Change(); }));
  // A check that fails inside its handler rejects the entry.
  auto checked = [this](bool (Display_Bar_Graph::*check)()) {
    return [this, check](platform::ValidatedBox&) {
      bool ok = true;
      if (!platform::RunGuarded(messages_, this, [&] { ok = (this->*check)(); })) return true;
      return ok;
    };
  };
  LeftTime->validate = checked(&Display_Bar_Graph::LeftTime_LostFocus);
  RightTime->validate = checked(&Display_Bar_Graph::RightTime_LostFocus);
  Air_Scale->validate = checked(&Display_Bar_Graph::Air_Scale_LostFocus);
  Seis_Scale->validate = checked(&Display_Bar_Graph::Seis_Scale_LostFocus);
  Seis_Scale_Metric->validate = checked(&Display_Bar_Graph::Seis_Scale_Metric_LostFocus);
  Locator->validate = checked(&Display_Bar_Graph::Locator_LostFocus);

  connect(Picture_BarGraph, &platform::PictureBox::MouseDown, this,
          Guard([this](int b, int s, double x, double y) { Picture_BarGraph_MouseDown(b, s, x, y); }));
  connect(Picture_BarGraph, &platform::PictureBox::MouseMove, this,
          Guard([this](int b, int s, double x, double y) { Picture_BarGraph_MouseMove(b, s, x, y); }));
  connect(Picture_BarGraph, &platform::PictureBox::MouseUp, this,
          Guard([this](int b, int s, double x, double y) { Picture_BarGraph_MouseUp(b, s, x, y); }));
  connect(Picture_BarGraph, &platform::PictureBox::Resized, this, Guard([this] { Picture_BarGraph_Paint(); }));
  connect(Picture_Headings, &platform::PictureBox::Resized, this, Guard([this] { Picture_Headings_Paint(); }));
}

// ---- Set-up, layout, activation ----

void Display_Bar_Graph::Form_Load() {
  auto& ev = ws_.events.Current;
  auto& bar = ws_.events.Bar;
  setWindowTitle(ws_.Text(kTextBarGraphDisplay));
  shell::SetBrandIcon(*this, ws_.Brand);
  Locator->SetValidText(QStringLiteral("0"));
  // The base for Layout's differences; Form_Resize at the end of this method already needs it.
  loadWidth_ = kDesignWidth;
  loadHeight_ = kDesignHeight;
  // Set before the window gets its size: the resize events that brings find the flag and return,
  // so nothing is painted before the window of bars and the scales hold this record's values.
  ws_.events.Status.ModeFlag = kSetup;
  // The full screen width, and its height less the main window's status bar.
  {
    int statusHeight = 0;
    if (auto* main = qobject_cast<QMainWindow*>(parentWidget()); main && main->statusBar())
      statusHeight = main->statusBar()->height();
    shell::FillAboveStatusBar(*this, statusHeight);
  }
  for (size_t i = 0; i < 6; ++i) Text1[i]->setText(shell::FromCodePage(ws_.BarHeadings[i]));
  LeftTime->SetValidText(QStringLiteral("0"));
  RightTime->SetValidText(QString::number(bar.BarCount));
  // The window opens on the whole record. BarCount is the number of the last bar and not the count
  // of rows: with a BarCount of 200 there are bars 0 to 200, which is 201.
  ev.LeftSample = 0;
  ev.RightSample = bar.BarCount;
  Air_Scale->SetValidText(QString::number(AirDefault()));
  ShowSeismicDefault(false);
  // Must be cleared before Form_Resize below, which would otherwise return without laying out or
  // painting anything.
  ws_.events.Status.ModeFlag.clear();
  // The locator at bar 0 with its read-out.
  DrawLocator();
  locatorPosition_ = ev.LeftSample;
  Form_Resize();
}

// Places the controls from their design rectangles, in twips. dW and dH say how much larger the
// window is than the design: the plot grows by both, the read-out strip widens and moves down, the
// control panel only gets taller. A window 12000 twips wide gives dW = 12000 - 9360 = 2640 and a
// plot 6732 + 2640 = 9372 wide.
void Display_Bar_Graph::Layout() {
  auto px = [this](double twips) { return shell::Twips(*this, twips); };
  auto place = [&](QWidget* w, double left, double top, double width, double height) {
    // A window far below the design size would give zero or negative sizes, so each side keeps at
    // least one pixel.
    w->setGeometry(px(left), px(top), std::max(1, px(width)), std::max(1, px(height)));
  };
  const double formWidth = shell::DesignTwips(*this, width()), formHeight = shell::DesignTwips(*this, height());
  const double dW = formWidth - loadWidth_;
  const double dH = formHeight - loadHeight_;
  // The heading strip, drawn a little wider than the design's window, ends
  // at the window's edge: nothing of it lies outside.
  place(Picture_Headings, kHeadings.left, kHeadings.top, std::min(kHeadings.width + dW, formWidth - kHeadings.left),
        kHeadings.height);
  place(Picture_BarGraph, kBarGraph.left, kBarGraph.top, kBarGraph.width + dW, kBarGraph.height + dH);
  place(Picture_DataValues, kDataValues.left, kDataValues.top + dH, kDataValues.width + dW, kDataValues.height);
  place(Picture_Scaling, kScaling.left, kScaling.top, kScaling.width, kScaling.height + dH);
  for (int i = 0; i < 6; ++i)
    place(Text1[static_cast<size_t>(i)], 6420 + dW, 780 + 300 * i, 2892, 285);
  place(Label1, kLabel1.left, kLabel1.top + dH / 2, kLabel1.width, kLabel1.height);
  place(Label3, kLabel3.left, kLabel3.top + dH / 2, kLabel3.width, kLabel3.height);
  // The list's grid grows with the window until every column shows, the
  // panel round it with it.
  const int columns = MSFlexGrid1->horizontalHeader()->length() + 2 * MSFlexGrid1->frameWidth() +
                      MSFlexGrid1->verticalScrollBar()->sizeHint().width();
  // How much wider the grid would have to be to show all its columns; negative when they already
  // fit.
  const double wanted = shell::DesignTwips(*this, columns) - (kGrid.width + dW);
  // Never below 0, and never more than the room left beside the panel. Window and panel both grow
  // with dW, so that room is 9360 - 5160 = 4200 twips at any width.
  const double extra = std::max(0.0, std::min(wanted, formWidth - (kFrame1.width + dW)));
  const double frameWidth = kFrame1.width + dW + extra, frameHeight = kFrame1.height + dH;
  const double gridWidth = kGrid.width + dW + extra;
  place(Frame1, (formWidth - frameWidth) / 2, (formHeight - frameHeight) / 2, frameWidth, frameHeight);
  // The grid gives up 420 twips at the bottom and the buttons start 360 above the full height,
  // which leaves a gap of 60 between them.
  place(MSFlexGrid1, kGrid.left, kGrid.top, gridWidth, kGrid.height + dH - 420);
  const double buttonTop = kGrid.top + kGrid.height + dH - 360;
  const double buttonWidth = gridWidth / 4;
  int k = 0;
  for (QPushButton* b : {Command_PreviewList, Command_PrintList, Command_WordList, Command_ExitList})
    place(b, kGrid.left + buttonWidth * k++, buttonTop, buttonWidth - 60, 330);
}

void Display_Bar_Graph::Form_Resize() {
  if (ws_.events.Status.ModeFlag == kSetup) return;
  platform::SetBusyPointer(true);
  Layout();
  for (auto* p : {Picture_Headings, Picture_BarGraph, Picture_DataValues}) {
    // Resized signals raised while the three pictures settle are held back. Each picture is
    // brought up to date once below, when all of them have their new size.
    const QSignalBlocker block(p);
    p->SettleResize();
  }
  Picture_Headings_Paint();
  Picture_BarGraph_Paint();
  // The read-out strip keeps its text across the new size.
  Readout(locatorPosition_, true);
  platform::SetBusyPointer(false);
}

void Display_Bar_Graph::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  platform::RunGuarded(messages_, this, [this] { Form_Resize(); });
}

// Runs on the first show and again after the preview, colour and headings dialogs, because they
// may have changed the activity text and the window comes to the front again.
void Display_Bar_Graph::Form_Activate() {
  ws_.Activity(ws_.Text(kTextBarGraphDisplay));
  move(0, 0);
}

void Display_Bar_Graph::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog gets a show event each time it is shown; the activation belongs to the first one.
  if (activated_) return;
  activated_ = true;
  platform::RunGuarded(messages_, this, [this] { Form_Activate(); });
}

void Display_Bar_Graph::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    shell::ShowHelp(ws_, this, kBarGraphHelp);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Display_Bar_Graph::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1) {  // the window sees its keys first
      shell::ShowHelp(ws_, this, kBarGraphHelp);
      return true;
    }
    if (watched == Picture_BarGraph) {
      // Shift, Ctrl and Alt count alike: any of them makes the arrow keys move by ten bars.
      const int shift = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) ? 1 : 0;
      // Picture_BarGraph_KeyDown knows the arrows by the codes 37, left, and 39, right. 0 stands
      // for any other key, which goes on to the default handling.
      const int code = key->key() == Qt::Key_Left ? 37 : key->key() == Qt::Key_Right ? 39 : 0;
      if (code) {
        platform::RunGuarded(messages_, this, [&] { Picture_BarGraph_KeyDown(code, shift); });
        // Consumed here; passed on, an arrow key could move the focus away from the plot.
        return true;
      }
    }
  } else if (event->type() == QEvent::FocusIn) {
    // Focus in a box selects its whole entry, so typing replaces it.
    if (auto* box = qobject_cast<QLineEdit*>(watched))
      QTimer::singleShot(0, box, [box] {
        // Runs after the focus event is over, because a mouse click that brings the focus also
        // sets the cursor and would undo a selection made at once. With the box as its context the
        // call is dropped if the box is deleted first. A length past the end of the text selects
        // to the end.
        box->setCursorPosition(0);
        box->setSelection(0, box->maxLength());
      });
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Scales and defaults ----

int Display_Bar_Graph::AirDefault() const {
  // The larger of the record's peak and the user's default, so the loudest bar fits the pane: with
  // a default of 120, a peak of 112 gives 120 and a peak of 131 gives 131.
  const int peak = ws_.events.Bar.BarAcousticPeak;
  const int def = ws_.settings.Startup.AcousticDefault;
  return peak < def ? def : peak;
}

// Counts times SeismicScale are hundredths of in/s, hence the division: a peak of 150 at a scale
// of 0.5 is 0.75 in/s. The larger of peak and user default is taken, as for the acoustic scale.
float Display_Bar_Graph::SeismicDefaultInches() const {
  const float peak = static_cast<float>(ws_.events.Bar.BarSeismicPeak) * ws_.events.Current.SeismicScale / 100.0f;
  const float def = ws_.settings.Startup.SeismicDefault;
  return peak >= def ? peak : def;
}

void Display_Bar_Graph::ShowSeismicDefault(bool twoDecimals) {
  // The default in its shortest form as the four-character box holds it
  // (0.2, or 0.02 for 0.023125), and "0.00" after a reset; the metric box
  // follows. A default those digits would show as no scale at all (0.00
  // for 0.0038) keeps the digits it needs.
  const float inches = SeismicDefaultInches();
  QString text = Shortest(inches).left(4);
  // Formats the number already cut to four characters: "0.2" becomes "0.20".
  if (twoDecimals) text = Fmt(BoxNumber(text).value_or(0), "0.00");
  const std::optional<double> shown = BoxNumber(text);
  if (!shown || *shown <= 0) {
    seismicBoxes_->Show(inches, SeismicLimits());
    return;
  }
  // The metric text is worked out from the number on show and not from the uncut default, so both
  // boxes state one and the same scale.
  Seis_Scale->SetValidText(text);
  Seis_Scale_Metric->SetValidText(
      shell::ScaleBoxText(*shown, shell::ScaleUnit::Millimetres, SeismicLimits()));
}

void Display_Bar_Graph::ResetSeismicScale() {
  // The report scale is the in/s box's.
  ShowSeismicDefault(true);
  // The report holds hundredths of in/s, so a box showing 0.20 is stored as 20.
  ws_.BarReport.BarSeisScale = static_cast<float>(BoxNumber(Seis_Scale->text()).value_or(0) * 100);
}

shell::ScaleLimits Display_Bar_Graph::SeismicLimits() const {
  // The range follows the record: from a twentieth of SeismicScale to 25 times it. A SeismicScale
  // of 0.0625 allows 0.003125 to 1.5625 in/s.
  const double scale = ws_.events.Current.SeismicScale;
  return {scale * 0.05, scale * 25.0, 0};
}

std::array<bool, 3> Display_Bar_Graph::Marked() const {
  // The order is that of the channels in BarData: acoustic 0, seismic 1, vector sum 2. PaintPlot
  // and ReadoutAt use the position as the channel number.
  return {Check1->isChecked(), Check2->isChecked(), Check3->isChecked()};
}

std::optional<int32_t> Display_Bar_Graph::BoxBar(const QLineEdit& box) const {
  const auto v = BoxNumber(box.text());
  // Tested before the cast, since converting a double outside the 32-bit range is undefined.
  // Halves then go to the even neighbour: 2.5 reads as bar 2 and 3.5 as bar 4.
  if (!v || std::abs(*v) > 2e9) return std::nullopt;
  return static_cast<int32_t>(RoundEven(*v));
}

// Sets the plot's units: x counts bars, and y gives each pane one unit of full scale, with one
// unit of headroom between panes. Baselines lie at 0, -2 and -4 under a top of 1, so three panes
// span 1 to -4.1 and a single one 1 to -0.1. WaveScaleBottom is the lowest baseline, which the
// grid and the locator line end on.
void Display_Bar_Graph::Rescale() {
  const auto marked = Marked();
  const int n = static_cast<int>(std::count(marked.begin(), marked.end(), true));
  // Kept as a negative number, the same sum of -1 flags that SetGraphInputs stores.
  ws_.TraceCount = static_cast<int16_t>(-n);
  const double bottom = n == 3 ? -4.1 : n == 2 ? -2.1 : -0.1;
  ws_.WaveScaleBottom = n == 3 ? -4.0f : n == 2 ? -2.0f : 0.0f;
  const auto& ev = ws_.events.Current;
  // The extra 0.1 keeps the last bar's line off the picture's edge, and keeps the width above zero
  // when the window is 0..0.
  Picture_BarGraph->Device().Scale(ev.LeftSample, 1, ev.RightSample + 0.1, bottom);
}

// ---- The plot ----

void Display_Bar_Graph::Picture_BarGraph_Paint() {
  if (ws_.events.Status.ModeFlag == kSetup) return;
  // PaintPlot yields to the event loop between panes, and a resize handled there asks for another
  // paint. Requests therefore go through the gate and do not call PaintPlot directly.
  paintGate_.Run([this] { PaintPlot(); });
}

void Display_Bar_Graph::SetLocatorOverlay() {
  // The line runs from the top of the plot to the lowest baseline in plot units, so Rescale must
  // have set WaveScaleBottom for the present channels first.
  Picture_BarGraph->SetOverlay(QStringLiteral("Locator"), platform::OverlayKind::Line, locatorPosition_, 1,
                               locatorPosition_, ws_.WaveScaleBottom, kBlack);
}

// Clears the plot and draws the locator, the grid and then the marked panes from the top down. The
// baseline moves only for panes that are drawn, so a hidden channel leaves no gap: with acoustic
// off, the seismic pane takes baseline 0.
void Display_Bar_Graph::PaintPlot() {
  Rescale();
  // Events run by Yield can delete this window. The pointer turns null then, and the loop below
  // stops before it touches a member.
  const QPointer<Display_Bar_Graph> self(this);
  auto& d = Picture_BarGraph->Device();
  const auto& ev = ws_.events.Current;
  const auto& bar = ws_.events.Bar;
  platform::SetBusyPointer(true);
  d.Cls();
  // A record without bars has the window 0..0 and nothing to draw.
  if (bar.BarCount == 0) {
    platform::SetBusyPointer(false);
    return;
  }
  SetLocatorOverlay();
  // The grid: dotted, every quarter of a pane from the top down to the
  // lowest baseline.
  d.SetDrawStyle(platform::kDot);
  // Four steps a unit: three panes give (1 + 4) * 4 = 20 steps, or 21 lines, and one pane gives 4
  // steps, or 5 lines.
  const int lines = static_cast<int>(std::lround((1.0 - ws_.WaveScaleBottom) * 4));
  for (int k = 0; k <= lines; ++k) {
    const double y = 1.0 - 0.25 * k;
    d.Line(ev.LeftSample, y, ev.RightSample, y, kLightGrey);
  }
  d.SetDrawStyle(platform::kSolid);
  // Bars from the time boxes, within the record.
  const int32_t first = std::clamp<int32_t>(BoxBar(*LeftTime).value_or(ev.LeftSample), 0, bar.BarCount);
  const int32_t last = std::clamp<int32_t>(BoxBar(*RightTime).value_or(ev.RightSample), 0, bar.BarCount);
  const auto marked = Marked();
  const auto& colours = ws_.settings.Colors;
  // Both arrays go by channel number; the seismic pane is drawn in ColorRadial.
  const std::array<int32_t, 3> colour = {colours.ColorAcoustic, colours.ColorRadial, colours.ColorVS};
  const std::array<QString, 3> letter = {QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("VS")};
  double base = 0;
  for (int row = 0; row < 3; ++row) {
    if (!marked[static_cast<size_t>(row)]) continue;
    Pane(row, base, colour[static_cast<size_t>(row)], letter[static_cast<size_t>(row)], first, last);
    base -= 2;
    Yield();
    if (!self) return;  // the window closed meanwhile
  }
  d.SetForeColor(kBlack);
  platform::SetBusyPointer(false);
}

// Draws one channel upwards from its baseline, with the full scale as height 1. Baseline and
// letter are drawn even when the scale or the data allow no bars, so the pane stays recognisable.
void Display_Bar_Graph::Pane(int row, double base, int32_t colour, const QString& letter, int32_t first,
                             int32_t last) {
  auto& d = Picture_BarGraph->Device();
  const auto& bar = ws_.events.Bar;
  const float seismicScale = ws_.events.Current.SeismicScale;
  d.SetForeColor(colour);
  d.Line(first, base, last, base);
  // Bar heights in pane units; a scale that cannot be a full scale draws
  // no bars.
  std::optional<double> full;
  if (row == 0) {
    // The bottom of the pane is 100 dB, so a full scale at or below that would make the divisor of
    // the heights zero or negative.
    if (const auto air = BoxNumber(Air_Scale->text()); air && *air > 100) full = *air;
  } else if (const auto s = BoxNumber(Seis_Scale->text()); s && *s > 0) {
    full = *s;
  }
  if (full && bar.BarCount > 0 && bar.BarData.Inside(row, last)) {
    // The row is read below without further bounds tests. That holds because the last bar was just
    // checked and PaintPlot clamps the first one to 0 or more.
    const int16_t* values = bar.BarData.Row(row);
    // The acoustic heights of the 256 byte values, worked out once a pane.
    std::array<double, 256> acoustic{};
    // Starts at 1 because a count of 0 is no reading and keeps height 0. With a full scale of 120
    // dB a level of 110 dB gives (110 - 100) / 20 = 0.5.
    if (row == 0)
      for (int v = 1; v < 256; ++v) acoustic[static_cast<size_t>(v)] = (*AcousticDb(v) - 100.0) / (*full - 100.0);
    // A level under 100 dB has a negative height and is drawn below the baseline: 95 dB at a full
    // scale of 120 gives -0.25. The column reduction further down keeps a lowest bar for this
    // reason.
    auto height = [&](int32_t i) -> double {
      const int v = values[i];
      if (row == 0) {
        if (v <= 0) return 0.0;
        if (v < 256) return acoustic[static_cast<size_t>(v)];
        return (*AcousticDb(v) - 100.0) / (*full - 100.0);
      }
      // 150 counts at a SeismicScale of 0.5 are 0.75 in/s, which is half the height of a pane with
      // a full scale of 1.5.
      return (v / 100.0 * seismicScale) / *full;
    };
    const QPointF p0 = Picture_BarGraph->ToPixel(first, 0);
    const QPointF p1 = Picture_BarGraph->ToPixel(first + 1, 0);
    // Measured on the device, so it follows both the picture's size and the window: 600 pixels for
    // 1200 bars make 0.5.
    const double pxPerBar = p1.x() - p0.x();
    // A bar above its full scale stops short of the pane above (the top
    // pane's at the picture's top) under a short cap that marks it as cut:
    // a seismic bar never runs up into the acoustic pane.
    // Caps of neighbouring cut bars join into one.
    const double ceiling = base == 0 ? 1.0 : 2.0 - kBarHeadroomGap;
    // A cap reaches two pixels to either side of its bar. The device draws in bars, so that is
    // turned round: at 4 pixels a bar it is half a bar.
    const double cap = pxPerBar > 0 ? 2.0 / pxPerBar : 0;
    std::optional<std::pair<double, double>> caps;
    auto flushCaps = [&] {
      if (caps) d.Line(caps->first, base + ceiling, caps->second, base + ceiling);
      caps.reset();
    };
    auto drawBar = [&](int32_t i, double h) {
      // In a lower pane the ceiling is 2 - 0.1 = 1.9, so a cut bar standing on -2 has its cap at
      // -0.1, just under the baseline at 0.
      const ClippedBar clipped = ClipBar(h, 1.0, ceiling);
      d.Line(i, base, i, base + clipped.top);
      if (!clipped.clipped) return;
      // Cut off at the first and last bar drawn, so that no cap sticks out of the window.
      const double from = std::max<double>(first, i - cap), to = std::min<double>(last, i + cap);
      // Bars arrive from left to right, so a new cap can meet only the one still pending. If they
      // touch, the pending cap grows; if not, it is drawn and a new one begins.
      if (caps && from <= caps->second) {
        caps->second = std::max(caps->second, to);
        return;
      }
      flushCaps();
      caps = std::make_pair(from, to);
    };
    // More bars than pixel columns: one line per column and sign, the
    // tallest of its bars, which covers the same pixels as all of them.
    if (pxPerBar >= 1.0 || last == first) {
      for (int32_t i = first; i <= last; ++i) drawBar(i, height(i));
    } else {
      // The smallest number stands for no column yet, so the first flush draws nothing. With
      // 32,768 bars on 800 pixels about 41 bars share a column, which then costs at most two
      // lines.
      int64_t column = std::numeric_limits<int64_t>::min();
      double up = 0, down = 0;
      int32_t upBar = first, downBar = first;
      auto flush = [&] {
        if (column == std::numeric_limits<int64_t>::min()) return;
        // A column whose bars are all 0 still draws its point on the baseline. One with negative
        // heights alone gets just the downward line.
        if (up > 0 || down == 0) drawBar(upBar, up);
        if (down < 0) d.Line(downBar, base, downBar, base + down);
      };
      for (int32_t i = first; i <= last; ++i) {
        // The pixel column is worked out by stepping from the first bar, which spares a device
        // conversion for every bar of a long record.
        const auto c = static_cast<int64_t>(std::floor(p0.x() + (i - first) * pxPerBar));
        if (c != column) {
          flush();
          column = c;
          up = down = 0;
          // Points both marks at the first bar of the new column, so a column in which nothing
          // rises above 0 is drawn at its own place and not at an earlier one.
          upBar = downBar = i;
        }
        const double h = height(i);
        if (h > up) up = h, upBar = i;
        if (h < down) down = h, downBar = i;
      }
      // A column is drawn when the next one begins, so the last is still waiting here.
      flush();
    }
    // The last run of joined caps is pending in the same way.
    flushCaps();
  }
  // The letter stands on the baseline at the left edge.
  d.SetCurrentX(first);
  d.SetCurrentY(base - d.TextHeight(letter));
  d.Print(letter);
}

void Display_Bar_Graph::Yield() {
  if (yield_) yield_();
}

// The heading panel is painted along with the plot because it shows the window's duration, the
// scales and the number of bars shown, which go out of date with it.
void Display_Bar_Graph::RedrawBarGraph() {
  Rescale();
  Picture_BarGraph_Paint();
  Picture_Headings_Paint();
}

// Goes back to the whole record and the default scales as Form_Load sets them. The channel marks
// stay as the user left them.
void Display_Bar_Graph::ResetBarGraph() {
  auto& ev = ws_.events.Current;
  const auto& bar = ws_.events.Bar;
  ev.RightSample = bar.BarCount;
  ev.LeftSample = 0;
  LeftTime->SetValidText(QStringLiteral("0"));
  RightTime->SetValidText(QString::number(bar.BarCount));
  Air_Scale->SetValidText(QString::number(AirDefault()));
  ShowSeismicDefault(false);
  locatorPosition_ = ev.LeftSample;
  RedrawBarGraph();
}

// ---- Locator ----

void Display_Bar_Graph::Readout(int32_t bar, bool channelColours) {
  auto& d = Picture_DataValues->Device();
  const auto& ev = ws_.events.Current;
  const auto& rec = ws_.events.Bar;
  d.Cls();
  d.SetForeColor(kBlack);
  // Comes after Cls, so a bar outside the record leaves the strip empty and does not keep the
  // values of the bar before.
  if (!rec.BarData.Inside(0, bar)) return;
  const BarWhen when =
      BarWhenOf(RecordStart(ev).Clock(), bar, rec.BarInterval, DateLocale{shell::ShortDatePattern().toStdString()});
  d.Print(QString::fromStdString(when.date) + QStringLiteral("  ") + QString::fromStdString(when.time) +
              QStringLiteral("     "),
          PrintEnd::Stay);
  const auto marked = Marked();
  const auto& colours = ws_.settings.Colors;
  auto velocity = [&](int row) {
    const int v = rec.BarData(row, bar);
    return Fmt(InchesPerSecond(v, ev.SeismicScale), "0.0000") + QStringLiteral("in/s ") +
           Fmt(MillimetresPerSecond(v, ev.SeismicScale), "0.000") + QStringLiteral("mm/s");
  };
  if (marked[0]) {
    // A click on the plot passes false and gets the values in black; the other callers ask for the
    // channel colours.
    if (channelColours) d.SetForeColor(colours.ColorAcoustic);
    const int a = rec.BarData(0, bar);
    // A count below 1 is no reading, and AcousticDb would give no value to take out.
    d.Print(a >= 1 ? QStringLiteral("A:") + Fmt(*AcousticDb(a), "0") + QStringLiteral(" dB") : QStringLiteral("Air: 0 dB"));
  }
  if (marked[1]) {
    if (channelColours) d.SetForeColor(colours.ColorRadial);
    d.Print(QStringLiteral("S:") + velocity(1) + QStringLiteral("  "), PrintEnd::Stay);
  }
  if (marked[2]) {
    if (channelColours) d.SetForeColor(colours.ColorVS);
    d.Print(QStringLiteral("VS:") + velocity(2));
  }
  d.SetForeColor(kBlack);
}

void Display_Bar_Graph::DrawLocator() {
  const auto& bar = ws_.events.Bar;
  // The box is the source of the position, so callers set its text before they call. It is held
  // within the record; a box without a number means the first bar of the window.
  const int32_t at = std::clamp<int32_t>(BoxBar(*Locator).value_or(ws_.events.Current.LeftSample), 0, bar.BarCount);
  // The line is placed in plot units, so these have to fit the present window and panes first.
  Rescale();
  locatorPosition_ = at;
  SetLocatorOverlay();
  const BarOffset off = BarTimeOffset(at, bar.BarInterval);
  ws_.BarTimeHours = static_cast<int32_t>(off.hours);
  ws_.BarTimeMinutes = static_cast<int32_t>(off.minutes);
  ws_.BarTimeSeconds = static_cast<int32_t>(off.seconds);
  Readout(at, true);
}

// ---- Channel boxes, pop-up menu, zoom ----

void Display_Bar_Graph::Check_Click(int index) {
  if (ws_.events.Status.ModeFlag == kSetup) return;
  const auto marked = Marked();
  // One pane must stay in view. The box just cleared is marked again and the plot is left as it
  // is.
  if (std::none_of(marked.begin(), marked.end(), [](bool on) { return on; })) {
    ws_.Inform(kTextOneChannelMarked, this);
    QCheckBox* boxes[] = {Check1, Check2, Check3};
    boxes[index]->setChecked(true);
    return;
  }
  auto& ev = ws_.events.Current;
  locatorPosition_ = ev.LeftSample;
  Picture_BarGraph->Device().Cls();
  // The locator goes back to the first bar of the window, in the box and, through
  // locatorPosition_, on the plot.
  Locator->SetValidText(QString::number(ev.LeftSample));
  RedrawBarGraph();
}

void Display_Bar_Graph::Command_ZoomIn_Click() {
  auto& ev = ws_.events.Current;
  // The left edge stays and ten bars go from the right, so the window must be wider than ten:
  // 0..11 becomes 0..1, and 0..10 is left alone.
  if (ev.RightSample - ev.LeftSample <= 10) return;
  ev.RightSample -= 10;
  RightTime->SetValidText(QString::number(ev.RightSample));
  RedrawBarGraph();
}

void Display_Bar_Graph::Command_ZoomOut_Click() {
  auto& ev = ws_.events.Current;
  // A step past the end of the record is refused whole and not shortened: at BarCount 200 a right
  // edge of 195 stays 195.
  if (ev.RightSample + 10 > ws_.events.Bar.BarCount) return;
  ev.RightSample += 10;
  RightTime->SetValidText(QString::number(ev.RightSample));
  RedrawBarGraph();
}

void Display_Bar_Graph::Menu_PopUpColors_Click() {
  shell::Preferences preferences(ws_, store_, this);
  preferences.ShowFrame(shell::Preferences::kColors);
  preferences.exec();
  Form_Activate();
  // Done whatever the dialog's result. DrawLocator is needed as well, because RedrawBarGraph does
  // not touch the read-out strip, which shows the channel colours too.
  RedrawBarGraph();
  DrawLocator();
}

// ---- Outputs ----

void Display_Bar_Graph::SetGraphInputs() {
  const auto marked = Marked();
  auto& in = ws_.BarReport;
  in.BarShowAcoustic = marked[0] ? -1 : 0;
  in.BarShowSeismic = marked[1] ? -1 : 0;
  in.BarShowVectorSum = marked[2] ? -1 : 0;
  // Each shown pane adds -1, so two panes give -2, the form Rescale stores as well.
  ws_.TraceCount = static_cast<int16_t>(in.BarShowAcoustic + in.BarShowSeismic + in.BarShowVectorSum);
}

// The scale boxes as the report's full scales; a box that holds no number
// is a type mismatch, as the conversion is.
void Display_Bar_Graph::SetAirScaleInput() {
  const auto air = BoxNumber(Air_Scale->text());
  if (!air) throw RuntimeError(kErrTypeMismatch);
  ws_.BarReport.BarAirScale = RoundI(*air);
}

void Display_Bar_Graph::SetSeisScaleInput() {
  const auto seis = BoxNumber(Seis_Scale->text());
  if (!seis) throw RuntimeError(kErrTypeMismatch);
  ws_.BarReport.BarSeisScale = static_cast<float>(*seis * 100);
}

void Display_Bar_Graph::Command_Preview_Click() {
  // The inputs come first because the preview draws from them. A scale box without a number throws
  // here, before the report name changes or the preview opens.
  SetAirScaleInput();
  SetSeisScaleInput();
  SetGraphInputs();
  platform::SetBusyPointer(true);
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::BarGraph);
  printing::ShowPreview(ws_, store_, this);
  platform::SetBusyPointer(false);
  Form_Activate();  // the preview has closed: this window is in front again
}

void Display_Bar_Graph::Command_PreviewList_Click() {
  // The list has no panes and no scales, so no graph inputs are set for it.
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::BarGraphList);
  printing::ShowPreview(ws_, store_, this);
  Form_Activate();
}

void Display_Bar_Graph::Command_Print_Click() { PrintCopies(false); }

void Display_Bar_Graph::Command_PrintList_Click() { PrintCopies(true); }

void Display_Bar_Graph::PrintCopies(bool list) {
  platform::SetBusyPointer(false);
  if (!list) {
    // A scale that cannot be read throws here, before the print command is set up. The list prints
    // no scales and is not held up by them.
    SetSeisScaleInput();
    SetAirScaleInput();
  }
  SetGraphInputs();
  platform::PrintCommand command(
      shell::Printing(ws_, store_, QString::fromLatin1(list ? printing::ReportKind::BarGraphList : printing::ReportKind::BarGraph)),
      this);
  platform::PrintStyle style;
  style.hourglass = true;
  // The lambda draws one complete copy per call, so whatever paging state the copy before left
  // behind has to be set again inside it.
  command.Run(style, [this, list] {
    if (!list) {
      PrintBarGraph(ws_);
      return;
    }
    if (ws_.printing.CopyIndex == 1) Yield();  // the events pending after the dialog
    // Every copy is the whole list from its first row and page 1.
    ws_.printing.PagingState.PageNumber = 1;
    // A fresh variable in each call, because the list page takes it by reference and may change
    // it.
    int32_t start = 1;
    PrintBarGraphList(ws_, start);
  });
  ws_.events.Status.ModeFlag.clear();
  platform::SetBusyPointer(false);
}

void Display_Bar_Graph::Command_Word_Click() {
  // The same scales as Print and Preview: the exported report never differs
  // from the printed one.
  SetAirScaleInput();
  SetSeisScaleInput();
  SetGraphInputs();
  platform::SetBusyPointer(true);
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::WordBarGraph);
  printing::ExportToWord(ws_, store_, this);
  platform::SetBusyPointer(false);
  ws_.Activity(ws_.Text(kTextBarGraphDisplay));
}

void Display_Bar_Graph::Command_WordList_Click() {
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::WordBarGraphList);
  printing::ExportToWord(ws_, store_, this);
  platform::SetBusyPointer(false);
}

void Display_Bar_Graph::Command_Save_Click() {
  QString name = QString::fromStdString(ws_.events.Current.CurrentFileName);
  // The last four characters are taken as the extension: "SITE.EVT" is offered as "SITE.txt". The
  // lower limit of 0 matters because QString::left returns the whole text for a negative length.
  name = name.left(std::max<qsizetype>(0, name.size() - 4)) + QStringLiteral(".txt");
  platform::FileRequest request;
  // Without a current folder in the workspace, the process's working directory is offered.
  request.fileName = QDir(ws_.CurrentFolder.isEmpty() ? QDir::currentPath() : ws_.CurrentFolder).filePath(name);
  request.filter = QStringLiteral("TXT (*.txt)");
  request.owner = this;
  const auto chosen = ws_.Messages().SaveFileName(request);
  if (!chosen || chosen->isEmpty()) return;  // Cancel writes nothing
  SaveBar(ws_, *chosen, LeftTime->text(), RightTime->text(), this);
}

void Display_Bar_Graph::Command_Headings_Click() {
  const auto lines = shell::OpenHeadingsPicker(ws_, store_, QStringLiteral("Bar Graph"), kTextHeadingsMissing, this,
                                               [](QDialog& d) { return d.exec(); },
                                               [this](const QString& text) { ws_.Activity(text); });
  Form_Activate();
  // Without a choice from the picker the heading boxes stay as they are.
  if (!lines) return;
  // Each setText fires textChanged, so Text1_Change writes the same heading back to BarHeadings;
  // each box touches only its own entry.
  for (size_t i = 0; i < 6; ++i) Text1[i]->setText(shell::FromCodePage(ws_.BarHeadings[i]));
}

std::pair<int32_t, int32_t> Display_Bar_Graph::ListedBars() const {
  const auto first = BoxBar(*LeftTime);
  const auto last = BoxBar(*RightTime);
  if (!first || !last) throw RuntimeError(kErrTypeMismatch);
  // The last bar may go down to -1 while the first stops at 0. A window that ends before the
  // record is then empty, 0 to -1, and does not show bar 0.
  return {std::clamp<int32_t>(*first, 0, ws_.events.Bar.BarCount),
          std::clamp<int32_t>(*last, -1, ws_.events.Bar.BarCount)};
}

void Display_Bar_Graph::SetLastBarTime(int32_t bar) {
  // Writes the same three workspace fields as DrawLocator, so they hold the time of whichever ran
  // last.
  const BarOffset off = BarTimeOffset(bar, ws_.events.Bar.BarInterval);
  ws_.BarTimeHours = static_cast<int32_t>(off.hours);
  ws_.BarTimeMinutes = static_cast<int32_t>(off.minutes);
  ws_.BarTimeSeconds = static_cast<int32_t>(off.seconds);
}

void Display_Bar_Graph::Command_List_Click() {
  // Read before the panel is shown: a time box without a number throws, and the list stays hidden.
  const auto [first, last] = ListedBars();
  Frame1->show();
  Frame1->raise();
  listModel_->SetWindow(first, last);
  // Widths from the titles with an "X" either side; the date column as wide
  // as its widest text needs. A day's texts differ only in their digits, so
  // one row of each day is measured (a day holds a whole number of bars).
  const QFontMetrics metrics(MSFlexGrid1->font());
  auto padded = [&](const QString& text) {
    return metrics.horizontalAdvance(QStringLiteral("X") + text + QStringLiteral("X"));
  };
  for (int c = 0; c < 6; ++c) MSFlexGrid1->setColumnWidth(c, padded(ws_.Text(920 + c)));
  const int rows = listModel_->rowCount({});
  if (rows > 0) {
    // At least 1, so that an interval of 0 does not divide by zero on the next line.
    const int interval = std::max<int>(1, ws_.events.Bar.BarInterval);
    // A bar covers 6 * interval seconds: an interval of 10 makes 60 seconds and 86400 / 60 = 1440
    // bars a day. The lower limit of 1 keeps the loop below moving.
    const int barsPerDay = std::max(1, 86400 / (6 * interval));
    int widest = MSFlexGrid1->columnWidth(0);
    // Steps by days and then lands on the last row, which ends the loop: 3000 rows at 1440 a day
    // are measured at rows 0, 1440, 2880 and 2999.
    for (int r = 0;; r = std::min(r + barsPerDay, rows - 1)) {
      widest = std::max(widest, padded(listModel_->data(listModel_->index(r, 0), Qt::DisplayRole).toString()));
      if (r == rows - 1) break;
    }
    MSFlexGrid1->setColumnWidth(0, widest);
    SetLastBarTime(listModel_->First() + rows - 1);
  }
  // Comes after the widths are set, because Layout sizes the grid and its panel from the total
  // length of the columns.
  Layout();
}

// The bars of the time window in a new workbook, which the desktop's
// spreadsheet program opens. The sheet is filled whole before anything is
// written: a record that fails on the way leaves no file behind.
void Display_Bar_Graph::Command_Excel_Click() {
  const auto [first, last] = ListedBars();
  std::array<QString, 6> headings;
  for (size_t i = 0; i < headings.size(); ++i) headings[i] = Text1[i]->text();
  platform::SheetModel sheet;
  {
    // The scope ends the busy pointer before the workbook is opened, and also when BarSheet
    // throws.
    const platform::BusyPointer busy;
    BarSheet(BarSheetInputs{ws_.events, headings, ws_.strings, DateLocale{shell::ShortDatePattern().toStdString()},
                            shell::ScreenNumbers()},
             first, last, sheet);
    // An empty window has no last bar, so the time fields keep what they held.
    if (first <= last) SetLastBarTime(last);
  }
  shell::ShowWorkbook(ws_, sheet, QStringLiteral("BarGraphData"), this);
}

void Display_Bar_Graph::Command_ExitList_Click() { Frame1->hide(); }

// ---- Keys and mouse on the plot ----

void Display_Bar_Graph::Picture_BarGraph_KeyDown(int key, int shift) {
  if (key != 37 && key != 39) return;
  Yield();
  const auto& ev = ws_.events.Current;
  const int step = shift ? 10 : 1;
  // Goes on from the number in the box; if that holds none, from where the line stands.
  int32_t at = BoxBar(*Locator).value_or(locatorPosition_);
  // A step of ten is taken only when more than ten bars remain: with a right edge of 100, the
  // locator goes from 89 to 99, but from 90 on it stays. Single steps go right up to the edge. The
  // left side works the same way.
  if (key == 39 && at < ev.RightSample - (step == 10 ? 10 : 0)) at += step;
  if (key == 37 && at > ev.LeftSample + (step == 10 ? 10 : 0)) at -= step;
  // DrawLocator reads its position from this box, so the text has to be set first.
  Locator->SetValidText(QString::number(at));
  DrawLocator();
}

void Display_Bar_Graph::Picture_BarGraph_MouseDown(int button, int, double x, double) {
  // Button 1 is the left one. The right one, 2, opens the menu when it is released.
  if (button != 1) return;
  const auto& ev = ws_.events.Current;
  // x comes in bars, as Rescale set the units, and 0.1 is the margin it adds on the right.
  if (x < ev.LeftSample || x > ev.RightSample + 0.1) return;
  const auto at = std::clamp<int32_t>(static_cast<int32_t>(RoundEven(x)), 0, ws_.events.Bar.BarCount);
  Locator->SetValidText(QString::number(at));
  locatorPosition_ = at;
  SetLocatorOverlay();
  Readout(at, false);
}

// Finds the pane under the pointer by walking the marked channels the way PaintPlot draws them. A
// pane answers from its baseline to one unit above, and the headroom beyond gives no text. With
// all three channels marked, y = -1.5 lies between -2 and -1 and reads the seismic channel, while
// y = -0.5 reads nothing.
QString Display_Bar_Graph::ReadoutAt(double x, double y) const {
  const auto& ev = ws_.events.Current;
  const auto& bar = ws_.events.Bar;
  if (x < ev.LeftSample || x > ev.RightSample + 0.1) return {};
  const auto i = static_cast<int32_t>(RoundEven(x));
  // Channel 2 is tested because any of the three may be read below.
  if (i < 0 || i > bar.BarCount || !bar.BarData.Inside(2, i)) return {};
  const auto marked = Marked();
  double base = 0;
  for (int row = 0; row < 3; ++row) {
    if (!marked[static_cast<size_t>(row)]) continue;
    if (base <= y && y <= base + 1) {
      const BarWhen at =
          BarWhenOf(RecordStart(ev).Clock(), i, bar.BarInterval, DateLocale{shell::ShortDatePattern().toStdString()});
      const QString when = QString::fromStdString(at.date) + QStringLiteral("  ") + QString::fromStdString(at.time);
      // Relies on the names of the three channels having consecutive text numbers in channel
      // order.
      const QString name = ws_.Text(kTextAcousticChannel + row);
      const int v = bar.BarData(row, i);
      if (row == 0)
        return v < 1 ? name + QStringLiteral(" = 0 dB (") + when + QLatin1Char(')')
                     : name + QStringLiteral(" = ") + Fmt(*AcousticDb(v), "0") + QStringLiteral(" dB (") + when +
                           QLatin1Char(')');
      return name + QStringLiteral(": = ") + Fmt(InchesPerSecond(v, ev.SeismicScale), "0.0000") +
             QStringLiteral(" in/s ") + Fmt(MillimetresPerSecond(v, ev.SeismicScale), "0.000") +
             QStringLiteral(" mm/s (") + when + QLatin1Char(')');
    }
    base -= 2;
  }
  return {};
}

void Display_Bar_Graph::Picture_BarGraph_MouseMove(int button, int, double x, double y) {
  Picture_BarGraph->SetToolTipText({});
  QString tip;
  // A readout never shows a box: a failure leaves the tooltip empty.
  try {
    tip = ReadoutAt(x, y);
  } catch (...) {
    tip.clear();
  }
  Picture_BarGraph->SetToolTipText(tip);
  // While no button is held the anchor follows the pointer, so when a drag begins it holds the
  // place where the button went down.
  if (button == 0) {
    zoomAnchorX_ = x;
    zoomAnchorY_ = y;
  } else if (button == 1 && x > zoomAnchorX_ && y < zoomAnchorY_) {
    // Reached only for a drag to the right and down, as plot y falls towards the bottom. Width and
    // height are therefore positive, and the width is in bars, which Picture_BarGraph_MouseUp
    // relies on.
    shape1_ = Band{zoomAnchorX_, zoomAnchorY_, x - zoomAnchorX_, zoomAnchorY_ - y};
    Picture_BarGraph->SetOverlay(QStringLiteral("Shape1"), platform::OverlayKind::Rectangle, zoomAnchorX_,
                                 zoomAnchorY_, x, y, kBlack);
  }
}

void Display_Bar_Graph::Picture_BarGraph_MouseUp(int button, int, double x, double y) {
  if (button == 2) {
    // The event gives plot units; the menu needs a screen position, so the point goes through
    // pixels first.
    Menu_PopUp->popup(Picture_BarGraph->mapToGlobal(Picture_BarGraph->ToPixel(x, y).toPoint()));
    return;
  }
  // A click or a band of ten bars or less does not zoom. A drag from 20.3 to 35.6 is 15.3 wide and
  // gives the window 20..36.
  if (shape1_.width > 10) {
    auto& ev = ws_.events.Current;
    const int32_t count = ws_.events.Bar.BarCount;
    // The band's edges as whole bars, kept within the record.
    const auto left = std::clamp<int32_t>(static_cast<int32_t>(RoundEven(shape1_.left)), 0, count);
    const auto right = std::clamp<int32_t>(static_cast<int32_t>(RoundEven(shape1_.left + shape1_.width)), 0, count);
    // After rounding and clamping, a band beyond the end of the record can shrink to nothing; the
    // old window then stays.
    if (left < right) {
      ev.LeftSample = left;
      LeftTime->SetValidText(QString::number(left));
      RightTime->SetValidText(QString::number(right));
      ev.RightSample = right;
      // The plot must have the new window's units before DrawLocator places the line on it.
      Rescale();
      // The locator goes to the new first bar.
      Locator->SetValidText(QString::number(left));
      DrawLocator();
      RedrawBarGraph();
    }
  }
  // Without this the next release of a button, even after a plain click, would zoom to the old
  // band again.
  shape1_ = Band{shape1_.left, shape1_.top, 0, 0};
  Picture_BarGraph->RemoveOverlay(QStringLiteral("Shape1"));
}

// ---- The boxes ----

void Display_Bar_Graph::Text1_Change(int index) {
  QLineEdit* box = Text1[static_cast<size_t>(index)];
  std::string bytes;
  QString offending;
  // The headings are kept in code-page bytes, so a character that has none there refuses the whole
  // change, and the message names it.
  if (!shell::ToCodePage(box->text(), bytes, &offending)) {
    // The heading keeps what it held; the box shows it again.
    const QSignalBlocker block(box);
    // The box's signals are blocked here, so this setText does not call the handler again.
    box->setText(shell::FromCodePage(ws_.BarHeadings[static_cast<size_t>(index)]));
    ws_.Messages().Inform(ws_.Text(kTextLineNotInCodePage).arg(index + 1).arg(offending), kTextLineNotInCodePage,
                          this);
    return;
  }
  // Stored at each change and not when the box is left, so a page drawn next already has the
  // heading.
  ws_.BarHeadings[static_cast<size_t>(index)] = bytes;
}

void Display_Bar_Graph::LeftTime_Change() {
  // An empty box is no number either: clearing it brings 0 back at once, and the window starts at
  // the first bar again.
  if (BoxNumber(LeftTime->text())) return;
  LeftTime->SetValidText(QStringLiteral("0"));
  ws_.events.Current.LeftSample = 0;
}

bool Display_Bar_Graph::LeftTime_LostFocus() {
  auto& ev = ws_.events.Current;
  const auto left = BoxBar(*LeftTime);
  const auto right = BoxBar(*RightTime);
  // A record without bars has the one window 0..0.
  const bool empty = ws_.events.Bar.BarCount == 0 && left == 0;
  // The left edge must lie below the right one, so 50 against 50 is refused. A refused entry goes
  // back to 0, and false tells the box's validation about it.
  if (left && right && *left >= 0 && (*left < *right || empty)) {
    ev.LeftSample = *left;
    LeftTime->SetValidText(QString::number(*left));  // the bar taken, as a whole number
    return true;
  }
  LeftTime->SetValidText(QStringLiteral("0"));
  ev.LeftSample = 0;
  return false;
}

void Display_Bar_Graph::RightTime_Change() {
  // As with the left box, clearing this one counts as no number and opens the window to the end of
  // the record.
  if (BoxNumber(RightTime->text())) return;
  RightTime->SetValidText(QString::number(ws_.events.Bar.BarCount));
  ws_.events.Current.RightSample = ws_.events.Bar.BarCount;
}

bool Display_Bar_Graph::RightTime_LostFocus() {
  auto& ev = ws_.events.Current;
  const int32_t count = ws_.events.Bar.BarCount;
  const auto right = BoxNumber(RightTime->text());
  const auto left = BoxNumber(LeftTime->text());
  // Both read as 16-bit whole numbers; one beyond that range counts as
  // above the last bar.
  auto whole16 = [](std::optional<double> v) -> std::optional<int32_t> {
    if (!v) return std::nullopt;
    // Rounded before the range test, so 32767.4 still counts as 32767.
    const double r = RoundEven(*v);
    if (r < -32768 || r > 32767) return std::nullopt;
    return static_cast<int32_t>(r);
  };
  const auto r = whole16(right);
  // A left box that cannot be read counts as 0, so the right edge is then only required to lie
  // above the first bar.
  const auto l = whole16(left).value_or(0);
  // With a BarCount of 200 and a left edge of 50, 51 to 200 are taken and 50 and 201 refused. A
  // record without bars has the one valid entry 0.
  if (r && *r <= count && (*r > l || (count == 0 && *r == 0))) {
    ev.RightSample = *r;
    RightTime->SetValidText(QString::number(*r));  // the bar taken, as a whole number
    return true;
  }
  RightTime->SetValidText(QString::number(count));
  ev.RightSample = count;
  return false;
}

void Display_Bar_Graph::Air_Scale_Change() {
  const QString text = Air_Scale->text();
  // An empty box is let be, so the user can clear it and type a new scale; Air_Scale_LostFocus
  // deals with one left empty.
  if (text.isEmpty() || BoxNumber(text)) return;
  Air_Scale->SetValidText(QString::number(AirDefault()));
  ws_.BarReport.BarAirScale = static_cast<int16_t>(AirDefault());
}

bool Display_Bar_Graph::Air_Scale_LostFocus() {
  const auto v = BoxNumber(Air_Scale->text());
  // Both ends are allowed. The lower one keeps the full scale clear of the 100 dB bottom of the
  // pane, which Pane subtracts from its divisor.
  if (v && *v >= 108 && *v <= 160) {
    const int whole = static_cast<int>(std::lround(*v));
    ws_.BarReport.BarAirScale = static_cast<int16_t>(whole);
    Air_Scale->SetValidText(Fmt(whole, "0"));
    return true;
  }
  // An entry out of range, or none, is replaced by the default in the box and in the report alike,
  // so the two stay equal.
  Air_Scale->SetValidText(QString::number(AirDefault()));
  ws_.BarReport.BarAirScale = static_cast<int16_t>(AirDefault());
  return false;
}

void Display_Bar_Graph::Seis_Scale_Change(platform::ValidatedBox& box) {
  const QString text = box.text();
  // Serves both seismic boxes. Empty is allowed while typing; a text that is no number in either
  // box puts both back to the default.
  if (text.isEmpty() || BoxNumber(text)) return;
  ResetSeismicScale();
}

// A scale typed in either box, in range for the record, is the one in
// force: both boxes show it and the report takes it. One the window cannot
// draw at is refused in words and the box shows the scale in force again;
// the focus moves on either way.
bool Display_Bar_Graph::Seis_Scale_LostFocus() {
  // A box left as it was shown keeps the scale in force.
  if (Seis_Scale->text() == Seis_Scale->LastValid()) return true;
  // A refused entry gives no value, and the report keeps the scale it had.
  if (const auto inches = seismicBoxes_->Take(shell::ScaleUnit::Inches, SeismicLimits()))
    ws_.BarReport.BarSeisScale = static_cast<float>(*inches * 100);
  return true;
}

bool Display_Bar_Graph::Seis_Scale_Metric_LostFocus() {
  // The metric text is a rounded form of the scale. Taking it again when the user only passed
  // through the box could shift the scale a little.
  if (Seis_Scale_Metric->text() == Seis_Scale_Metric->LastValid()) return true;
  // The value comes back in in/s for this box too: 25.4 mm/s stand for 1 in/s, stored as 100.
  if (const auto inches = seismicBoxes_->Take(shell::ScaleUnit::Millimetres, SeismicLimits()))
    ws_.BarReport.BarSeisScale = static_cast<float>(*inches * 100);
  return true;
}

void Display_Bar_Graph::Locator_Change() {
  // Clearing the box counts as no number and shows the first bar of the window. The line moves
  // only when the box is left or a key is pressed.
  if (BoxNumber(Locator->text())) return;
  Locator->SetValidText(QString::number(ws_.events.Current.LeftSample));
}

bool Display_Bar_Graph::Locator_LostFocus() {
  const auto v = BoxNumber(Locator->text());
  const auto& ev = ws_.events.Current;
  const int32_t count = ws_.events.Bar.BarCount;
  const auto at = v && std::abs(*v) < 2e9 ? std::optional<int32_t>(static_cast<int32_t>(RoundEven(*v))) : std::nullopt;
  if (at && *at >= ev.LeftSample && *at <= count) {
    Locator->SetValidText(QString::number(*at));
    DrawLocator();
    return true;
  }
  // A refused entry is replaced by the bar where the line still stands.
  Locator->SetValidText(QString::number(locatorPosition_));
  return false;
}

// ---- The heading and information panel ----

void Display_Bar_Graph::Picture_Headings_Paint() {
  auto& d = Picture_Headings->Device();
  const auto& ev = ws_.events.Current;
  const auto& bar = ws_.events.Bar;
  const auto& colours = ws_.settings.Colors;
  auto T = [this](int n) { return ws_.Text(n); };
  d.Cls();
  // Positions on this strip are fractions of its width and height, with a small margin at the left
  // and top, so the text's starting points move with its size.
  d.Scale(-0.01, -0.02, 1, 1);
  d.SetFontName(QStringLiteral("MS Sans Serif"));
  d.SetFontSize(8.25);
  d.SetFontBold(false);
  d.SetCurrentX(0);
  d.SetCurrentY(0.28);
  d.SetFontItalic(false);
  const DateLocale dates{shell::ShortDatePattern().toStdString()};
  // First row: job, date range, time range.
  // A date or time the record does not hold is blank in its range.
  const RecordMoment start = RecordStart(ev), end = RecordEnd(ev, bar);
  const QString dateRange = QString::fromStdString(DateRangeText(start, end, dates));
  const QString timeRange = QString::fromStdString(TimeRangeText(start, end));
  d.Print(T(kTextJob) + QStringLiteral(": ") + QString::fromStdString(bar.BarEventNumber), PrintEnd::NextZone);
  d.Print(T(kTextDate) + QStringLiteral(": ") + dateRange, PrintEnd::NextZone);
  d.Print(T(kTextTime) + QStringLiteral(": ") + timeRange);
  // A little space before the peak row; Print has already moved to the next line, so only the gap
  // is added.
  d.SetCurrentY(d.CurrentY() + 0.02);
  d.SetCurrentX(0);
  // Peak row in the channel colours.
  const float scale = ev.SeismicScale;
  d.SetForeColor(colours.ColorAcoustic);
  d.Print(T(kTextAcousticChannel) + QStringLiteral(":  "), PrintEnd::Stay);
  d.Print(Fmt(bar.BarAcousticPeak, "0") + QStringLiteral(" dB"), PrintEnd::NextZone);
  d.SetForeColor(colours.ColorRadial);
  d.Print(T(kTextSeismicChannel) + QStringLiteral(":  "), PrintEnd::Stay);
  d.Print(Fmt(InchesPerSecond(bar.BarSeismicPeak, scale), "0.0000") + QStringLiteral("in/s   "), PrintEnd::Stay);
  d.Print(Fmt(MillimetresPerSecond(bar.BarSeismicPeak, scale), "0.000") + QStringLiteral("mm/s"), PrintEnd::NextZone);
  d.SetForeColor(colours.ColorVS);
  d.Print(T(kTextVectorSumChannel) + QStringLiteral(":  "), PrintEnd::Stay);
  d.Print(Fmt(InchesPerSecond(bar.BarVectorSumPeak, scale), "0.0000") + QStringLiteral("in/s  ") +
          Fmt(MillimetresPerSecond(bar.BarVectorSumPeak, scale), "0.000") + QStringLiteral("mm/s"));
  d.Print();
  d.SetForeColor(kBlack);
  d.SetFontBold(true);
  d.Print(T(kTextGraphInformationPanel));
  d.SetFontBold(false);
  // Duration of the window, in the unit of the whole record's length.
  d.SetFontItalic(true);
  d.Print(T(kTextDurationPanel) + QStringLiteral(": "), PrintEnd::Stay);
  d.SetFontItalic(false);
  // Chosen from the length of the whole record, so the unit does not change as the user zooms.
  const DurationUnit unit = DurationUnitOf(bar.BarCount, bar.BarInterval);
  // Seconds a bar covers: an interval of 10 gives 60, so a window of bars 30 to 90 runs from 1800
  // to 5400 seconds, or 30 to 90 with a divisor of 60.
  const double perBar = 6.0 * bar.BarInterval;
  d.Print(Fmt(ev.LeftSample * perBar / unit.divisor, unit.pattern) + QString::fromLatin1(unit.suffix), PrintEnd::Stay);
  d.Print(QStringLiteral(" ") + T(kTextTo) + QStringLiteral(" ") +
          Fmt(ev.RightSample * perBar / unit.divisor, "0.0") + QLatin1Char(' ') + T(unit.textNumber));
  // Scales; a box that holds no number leaves its value out.
  const auto marked = Marked();
  if (marked[0]) {
    d.SetFontItalic(true);
    d.Print(T(kTextAcousticScaleBox) + QStringLiteral(": "), PrintEnd::Stay);
    d.SetFontItalic(false);
    QString text;
    // The grid divides a pane into four, and the pane starts at 100 dB: a scale of 120 has (120 -
    // 100) / 4 = 5.00 dB a division.
    if (const auto air = BoxNumber(Air_Scale->text()))
      text = Fmt(*air, "0") + QStringLiteral(" dB  (") + Fmt((*air - 100) / 4, "0.00") + QStringLiteral(" dB/div)");
    text += QStringLiteral("   ");
    ws_.events.Status.TextBuffer = text.toStdString();
    d.Print(text, PrintEnd::Stay);
  }
  if (marked[1] || marked[2]) {
    d.SetFontItalic(true);
    d.Print(T(kTextSeismicScaleBox) + QStringLiteral(": "), PrintEnd::Stay);
    d.SetFontItalic(false);
    QString text;
    // The scale in force with the digits it needs, as the boxes show it.
    const auto scaleText = [](double v, int decimals) { return Fmt(v, ScaleForm(v, decimals).c_str()); };
    // The seismic pane starts at 0, so a division is a plain quarter: 1 in/s shows 0.25 in/s a
    // division, and 25.4 mm/s shows 6.35.
    if (const auto s = BoxNumber(Seis_Scale->text()))
      text = scaleText(*s, 2) + QStringLiteral("in/s  (") + scaleText(*s / 4, 3) + QStringLiteral("in/s/div)   ") +
             scaleText(*s * 25.4, 2) + QStringLiteral("mm/s  (") + scaleText(*s * 25.4 / 4, 3) +
             QStringLiteral("mm/s/div)");
    ws_.events.Status.TextBuffer = text.toStdString();
    d.Print(text);
  }
  d.Print();
  // Bar information.
  d.SetCurrentX(0);
  d.SetFontBold(true);
  // A damaged record says where its data ends, in red beside the title: no
  // bar is shown past it.
  const QString damage = shell::BarDamageNote(ws_, bar, false);
  d.Print(T(kTextBarInformationPanel), damage.isEmpty() ? PrintEnd::NewLine : PrintEnd::Stay);
  d.SetFontBold(false);
  if (!damage.isEmpty()) {
    d.SetForeColor(kDamageRed);
    d.Print(QStringLiteral("     ") + damage);
    d.SetForeColor(kBlack);
  }
  d.SetFontItalic(true);
  d.Print(T(kTextBarSampleInterval) + QStringLiteral(": "), PrintEnd::Stay);
  d.SetFontItalic(false);
  // An interval without a text of its own gives 0, and the name is left out.
  if (const int name = IntervalTextNumber(bar.BarInterval)) d.Print(T(name) + QStringLiteral("     "), PrintEnd::Stay);
  d.SetFontItalic(true);
  d.Print(T(kTextTotalBarSamples) + QStringLiteral(": "), PrintEnd::Stay);
  d.SetFontItalic(false);
  d.Print(QString::number(bar.BarCount) + QStringLiteral("     "), PrintEnd::Stay);
  d.SetFontItalic(true);
  d.Print(T(kTextBarSamplesShown) + QStringLiteral(": "), PrintEnd::Stay);
  d.SetFontItalic(false);
  // The number shown is the difference of the two boxes, so for the whole record, 0 to 200, it
  // equals the total printed before it.
  const auto right = BoxNumber(RightTime->text());
  const auto left = BoxNumber(LeftTime->text());
  if (right && left)
    d.Print({PrintItem::Number(*right - *left)});
  else
    d.Print();
  d.SetForeColor(kBlack);
  // The heading boxes show BarHeadings in the heading colour.
  for (size_t i = 0; i < 6; ++i) {
    QPalette palette = Text1[i]->palette();
    palette.setColor(QPalette::Text, shell::ColorOf(colours.ColorHeadings));
    Text1[i]->setPalette(palette);
    const QString text = shell::FromCodePage(ws_.BarHeadings[i]);
    // Set only when it differs: setText moves the cursor to the end, which would disturb someone
    // typing, and fires Text1_Change.
    if (Text1[i]->text() != text) Text1[i]->setText(text);
  }
}

}  // namespace quorvane::bargraph
