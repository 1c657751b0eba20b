/*
 * Runs the regression graph window, from its parameter boxes to the fitted graph and its printing.
 * Loading puts the stored settings into the boxes and leaves the shared record set on the data
 * table; Accept checks the boxes, stores them, runs the fit and draws. Settings, fit results and
 * point counts live in ws.regression, where the report pages find them too. Picture1 stays
 * disabled until a first Accept succeeds, and the resize redraw, the mouse read-out and the
 * recovery from a failed fit take that as the sign of whether a graph is shown.
 */
#include "regression/SeismicGraph.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "platform/printer/PrintCommand.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/GeneralPreview.h"
#include "printing/ReportKinds.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionFit.h"
#include "regression/RegressionPages.h"
#include "shell/HeadingsDatabase.h"
#include "shell/Help.h"
#include "shell/ScreenForms.h"

namespace quorvane::regression {
namespace {

const QString kSection = QStringLiteral("Regression");

// Names the widget and returns it with its own type, so that creating and naming fit in one
// expression. Form_Load finds the parameter labels again by these names.
template <typename W>
W* Named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// A number as the Single that holds it: a value beyond the Single's range
// is that side's infinity, which no check lets through to the graph.
float ToSingle(double value) {
  // A NaN fails both comparisons and passes through the cast as NaN.
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < std::numeric_limits<float>::lowest()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// A limit box's number by the strict conversion. A stored limit beyond a
// Single's range comes back into its box as "inf" (GeneralText), a value
// beyond every limit the graph draws.
double LimitNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t == QLatin1String("inf") || t == QLatin1String("+inf")) return std::numeric_limits<double>::infinity();
  if (t == QLatin1String("-inf")) return -std::numeric_limits<double>::infinity();
  return StrictNumber(text);
}

}  // namespace

double StrictNumber(const QString& text) {
  // Text that ScreenNumber cannot read raises a type mismatch instead of turning into 0, so a
  // caller that wants a default must use ScreenNumber itself.
  const std::optional<double> v = shell::ScreenNumber(text);
  if (!v) throw RuntimeError(kErrTypeMismatch);
  return *v;
}

// Seven significant digits hide the noise of widening a Single to a double: 0.001f gives "0.001",
// not 0.00100000004749745. Values of ten million and more come out with an exponent, such as
// "1e+07".
QString GeneralText(float value) { return QString::number(static_cast<double>(value), 'g', 7); }

// The Acoustic kind keeps its Y label under a key of its own, so storing it does not overwrite the
// label the other kinds share.
QString UnitsLabelKey(const QString& graphKind) {
  return graphKind == QLatin1String("Acoustic") ? QStringLiteral("AirblastUnitsLabel") : QStringLiteral("YUnitsLabel");
}

shell::RegressionGraphSettings ReadRegressionSettings(const shell::SettingsStore& store, const QString& graphKind) {
  // Starts from the struct's own defaults; each stored value then replaces its default, which also
  // serves as the fallback.
  shell::RegressionGraphSettings g;
  // The airblast graph's values are millibars whatever the peaks' units.
  if (graphKind == QLatin1String("Acoustic")) g.YUnitsLabel = QStringLiteral("mb");
  // A stored value that is no number reads as its default.
  auto number = [&](const char* key, float fallback) {
    const QString text = store.GetSetting(kSection, QString::fromLatin1(key), GeneralText(fallback));
    return ToSingle(shell::ParseNumber(text).value_or(fallback));
  };
  // Accepts a value within low to high and rounds it, otherwise gives the fallback: a stored
  // DSFormula of 2.6 becomes 3, while 7 is refused. The range is tested before rounding, so the
  // cast to 16 bits cannot overflow, and DSFormula stays a valid index into the six formula
  // options.
  auto whole = [&](const char* key, int16_t fallback, int low, int high) {
    const double v = number(key, fallback);
    return static_cast<int16_t>(v >= low && v <= high ? std::lround(v) : fallback);
  };
  g.GraphType = whole("GraphType", g.GraphType, -32768, 32767);
  g.XAxisLow = number("XAxisLow", g.XAxisLow);
  g.XAxisHigh = number("XAxisHigh", g.XAxisHigh);
  g.XMajorTic = number("XMajorTic", g.XMajorTic);
  g.XMinorTic = number("XMinorTic", g.XMinorTic);
  g.XUnitsLabel = store.GetSetting(kSection, QStringLiteral("XUnitsLabel"), g.XUnitsLabel);
  g.YAxisLow = number("YAxisLow", g.YAxisLow);
  // A logarithmic axis cannot start at 0, so a stored 0 becomes 0.001. The replacement is made for
  // either graph type.
  if (g.YAxisLow == 0) g.YAxisLow = 1.0f / 1000;
  g.YAxisHigh = number("YAxisHigh", g.YAxisHigh);
  g.YMajorTic = number("YMajorTic", g.YMajorTic);
  g.YMinorTic = number("YMinorTic", g.YMinorTic);
  if (g.YMinorTic == 0) g.YMinorTic = 1.0f / 10;
  g.YUnitsLabel = store.GetSetting(kSection, UnitsLabelKey(graphKind), g.YUnitsLabel);
  g.DistancePower = number("DistancePower", g.DistancePower);
  g.TotalPower = number("TotalPower", g.TotalPower);
  g.ChargePower = number("ChargePower", g.ChargePower);
  g.DSFormula = whole("DSFormula", g.DSFormula, 0, 5);
  return g;
}

QString FormulaCaption(const shell::Workspace& ws, int formula) {
  // Formulas 0 to 4 have the catalog texts 3320 to 3324. Formula 5 is the custom one, whose
  // caption is built from the powers in the workspace and not from those standing in the boxes.
  if (formula < 5) return ws.Text(3320 + formula);
  const shell::RegressionGraphSettings& g = ws.regression.Graph;
  return CustomCaption(ws, g.DistancePower, g.TotalPower, g.ChargePower);
}

QString CustomCaption(const shell::Workspace& ws, float distancePower, float totalPower, float chargePower) {
  // Powers are shown with two decimals, so 1, 0.5 and 0.5 give ", D^1.00/(T^0.50 x W^0.50)" after
  // the catalog text, where the screen format uses a decimal point.
  auto two = [](float v) { return shell::ScreenFormat(v, "0.00"); };
  return ws.Text(3325) + QStringLiteral(", D^") + two(distancePower) + QStringLiteral("/(T^") + two(totalPower) +
         QStringLiteral(" x W^") + two(chargePower) + QLatin1Char(')');
}

Seismic_Graph::Seismic_Graph(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store) {
  setObjectName(QStringLiteral("Seismic_Graph"));
  setModal(true);
  help = [this](int context) { shell::ShowHelp(ws_, this, context); };
  // The order matters. Form_Load fills the widgets that BuildControls makes, and it can throw. The
  // destructor does not run for an object whose constructor threw, so the workspace hooks are set
  // only after both calls; a failed opening then leaves no hook pointing at a dead window.
  BuildControls();
  Form_Load();
  // The preview prints through this window, and the report pages read its
  // heading lines, while it is open.
  previousPrint_ = std::exchange(ws_.printing.Catalog.Seismic_Graph.Command_Print_Click, [this] { Command_Print_Click(); });
  // Reads the boxes at the moment of the call, so headings edited after the graph was drawn are
  // the ones returned.
  ws_.regression.GraphInformation = [this] {
    std::array<QString, 6> lines;
    for (size_t i = 0; i < 6; ++i) lines[i] = Text1[i]->text();
    return lines;
  };
}

// Both hooks capture this window and must not outlive it. The print hook goes back to the one that
// stood before, while GraphInformation is emptied.
Seismic_Graph::~Seismic_Graph() {
  ws_.printing.Catalog.Seismic_Graph.Command_Print_Click = std::move(previousPrint_);
  ws_.regression.GraphInformation = nullptr;
}

// Creates and connects the widgets, most of them without text; Form_Load supplies the captions.
void Seismic_Graph::BuildControls() {
  Picture1 = Named(new platform::PictureBox(ws_.metrics, this), QStringLiteral("Picture1"));
  Picture1->setEnabled(false);
  Picture1->setMinimumSize(480, 320);
  Picture1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  XUnits = Named(new QLabel(this), QStringLiteral("XUnits"));
  XUnits->setAlignment(Qt::AlignCenter);
  YUnits = Named(new QLabel(this), QStringLiteral("YUnits"));
  YLabel2 = Named(new QLabel(this), QStringLiteral("YLabel2"));
  Frame1 = Named(new QGroupBox(this), QStringLiteral("Frame1"));
  auto* results = new QVBoxLayout(Frame1);
  for (QLabel** l : {&InterceptLabel, &SlopeLabel, &Lower95Label, &Upper95Label, &CorrelationLabel}) {
    *l = new QLabel(Frame1);
    results->addWidget(*l);
  }
  InterceptLabel->setObjectName(QStringLiteral("InterceptLabel"));
  SlopeLabel->setObjectName(QStringLiteral("SlopeLabel"));
  Lower95Label->setObjectName(QStringLiteral("Lower95Label"));
  Upper95Label->setObjectName(QStringLiteral("Upper95Label"));
  CorrelationLabel->setObjectName(QStringLiteral("CorrelationLabel"));
  auto* headings = new QVBoxLayout;
  for (size_t i = 0; i < 6; ++i) {
    Text1[i] = Named(new QLineEdit(this), QStringLiteral("Text1_%1").arg(i));
    headings->addWidget(Text1[i]);
  }
  auto button = [this](const char* name) {
    auto* b = Named(new QPushButton(this), QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  // These names, like those of the boxes and labels below, are the object names and do not appear
  // on screen.
  Command_Print = button("Command_Print");
  Command_Preview = button("Command_Preview");
  Command_SetParameters = button("Command_SetParameters");
  Command_Predictions = button("Command_Predictions");
  Command_Word = button("Command_Word");
  Command_Headings = button("Command_Headings");
  // Until a graph of this database is drawn there is no fit of it to
  // print, export or predict from (Accept turns them on).
  for (QPushButton* b : {Command_Print, Command_Preview, Command_Word, Command_Predictions}) b->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Command_Print, Command_Preview, Command_SetParameters, Command_Predictions, Command_Word,
                         Command_Headings})
    buttons->addWidget(b);
  auto* side = new QVBoxLayout;
  side->addWidget(Frame1);
  side->addLayout(headings);
  side->addLayout(buttons);
  side->addStretch(1);

  auto* graph = new QGridLayout;
  auto* yCaptions = new QVBoxLayout;
  yCaptions->addStretch(1);
  yCaptions->addWidget(YUnits);
  yCaptions->addWidget(YLabel2);
  yCaptions->addStretch(1);
  graph->addLayout(yCaptions, 0, 0);
  graph->addWidget(Picture1, 0, 1);
  graph->addWidget(XUnits, 1, 1);
  graph->setColumnStretch(1, 1);
  graph->setRowStretch(0, 1);

  auto* main = new QHBoxLayout(this);
  main->addLayout(graph, 1);
  main->addLayout(side);

  // The parameter frame lies over the graph, outside the layout.
  Frame2 = Named(new QGroupBox(this), QStringLiteral("Frame2"));
  Frame2->setAutoFillBackground(true);
  // The parameters float over the graph while they are asked for.
  Frame2->setProperty("floating", true);
  auto* params = new QGridLayout(Frame2);
  auto label = [this](const char* name) { return Named(new QLabel(Frame2), QString::fromLatin1(name)); };
  // The event filter gives each of these boxes F1 help and the selection of its entry on focus.
  auto box = [this](const char* name, int length) {
    auto* b = Named(new QLineEdit(Frame2), QString::fromLatin1(name));
    b->setMaxLength(length);
    b->installEventFilter(this);
    return b;
  };
  params->addWidget(label("Label2"), 0, 0);
  for (int i = 0; i < 2; ++i) {
    TypeOption[static_cast<size_t>(i)] = Named(new QRadioButton(Frame2), QStringLiteral("TypeOption_%1").arg(i));
    params->addWidget(TypeOption[static_cast<size_t>(i)], 0, 1 + i);
  }
  TypeOption[0]->setChecked(true);
  params->addWidget(label("Label3"), 1, 1);
  params->addWidget(label("Label9"), 1, 2);
  const char* rowLabels[4][2] = {{"Label4", "Label10"}, {"Label5", "Label11"}, {"Label6", "Label12"}, {"Label7", "Label13"}};
  XLowerLimit = box("XLowerLimit", 5);
  XUpperLimit = box("XUpperLimit", 5);
  XMajor = box("XMajor", 5);
  XMinor = box("XMinor", 4);
  YLowerLimit = box("YLowerLimit", 5);
  YUpperLimit = box("YUpperLimit", 5);
  YMajor = box("YMajor", 5);
  YMinor = box("YMinor", 4);
  QLineEdit* xs[] = {XLowerLimit, XUpperLimit, XMajor, XMinor};
  QLineEdit* ys[] = {YLowerLimit, YUpperLimit, YMajor, YMinor};
  for (int row = 0; row < 4; ++row) {
    params->addWidget(label(rowLabels[row][0]), 2 + row, 0);
    params->addWidget(xs[row], 2 + row, 1);
    params->addWidget(ys[row], 2 + row, 2);
    label(rowLabels[row][1])->hide();  // the Y column shares the X captions
  }
  params->addWidget(label("Label8"), 6, 1);
  params->addWidget(label("Label14"), 6, 2);
  XLabel = Named(new QPlainTextEdit(Frame2), QStringLiteral("XLabel"));
  XLabel->setMaximumHeight(XLabel->fontMetrics().lineSpacing() * 3 + 12);
  XLabel->installEventFilter(this);
  // Made with length 0 and opened to 32767 on the next line, the value eventFilter takes to mean
  // no limit; the label's text is therefore not selected on focus.
  YLabel = box("YLabel", 0);
  YLabel->setMaxLength(32767);
  params->addWidget(XLabel, 7, 1);
  params->addWidget(YLabel, 7, 2, Qt::AlignTop);
  // Radio buttons exclude one another among children of the same parent. A frame of their own
  // keeps the six formula options independent of the two graph type options in Frame2.
  Frame3 = Named(new QGroupBox(Frame2), QStringLiteral("Frame3"));
  auto* formulas = new QGridLayout(Frame3);
  for (int i = 0; i < 6; ++i) {
    XAxisFormula[static_cast<size_t>(i)] = Named(new QRadioButton(Frame3), QStringLiteral("XAxisFormula_%1").arg(i));
    formulas->addWidget(XAxisFormula[static_cast<size_t>(i)], i, 0, 1, 6);
  }
  XAxisFormula[3]->setChecked(true);
  DScale = box("DScale", 4);
  TScale = box("TScale", 4);
  WScale = box("WScale", 4);
  int column = 0;
  for (auto [name, text, edit] : {std::tuple{"Label1", "D", DScale}, std::tuple{"Label15", "T", TScale},
                                  std::tuple{"Label16", "W", WScale}}) {
    auto* l = Named(new QLabel(QString::fromLatin1(text), Frame3), QString::fromLatin1(name));
    // box() made the edit a child of Frame2; it moves to Frame3, whose layout holds it.
    edit->setParent(Frame3);
    formulas->addWidget(l, 6, column++);
    formulas->addWidget(edit, 6, column++);
  }
  params->addWidget(Frame3, 8, 0, 1, 3);
  Command_Accept = Named(new QPushButton(Frame2), QStringLiteral("Command_Accept"));
  Command_Cancel = Named(new QPushButton(Frame2), QStringLiteral("Command_Cancel"));
  Command_Accept->setAutoDefault(false);
  Command_Cancel->setAutoDefault(false);
  params->addWidget(Command_Accept, 9, 1);
  params->addWidget(Command_Cancel, 9, 2);
  for (QLineEdit* t : Text1) t->installEventFilter(this);

  platform::MessageSink& sink = ws_.Messages();
  // The handlers take no arguments, and the generic parameter pack swallows the bool that clicked
  // sends. Going through Guarded with the message sink and this window gives the buttons one
  // common way of dealing with errors, which matters because Checks, Accept and the fit can throw.
  auto on = [&](QPushButton* b, void (Seismic_Graph::*handler)()) {
    connect(b, &QPushButton::clicked, this, platform::Guarded(sink, this, [this, handler](auto&&...) { (this->*handler)(); }));
  };
  on(Command_Accept, &Seismic_Graph::Command_Accept_Click);
  on(Command_Cancel, &Seismic_Graph::Command_Cancel_Click);
  on(Command_SetParameters, &Seismic_Graph::Command_SetParameters_Click);
  on(Command_Print, &Seismic_Graph::Command_Print_Click);
  on(Command_Preview, &Seismic_Graph::Command_Preview_Click);
  on(Command_Word, &Seismic_Graph::Command_Word_Click);
  on(Command_Headings, &Seismic_Graph::Command_Headings_Click);
  on(Command_Predictions, &Seismic_Graph::Command_Predictions_Click);
  for (int i = 0; i < 2; ++i)
    connect(TypeOption[static_cast<size_t>(i)], &QRadioButton::clicked, this,
            platform::Guarded(sink, this, [this, i](auto&&...) { TypeOption_Click(i); }));
  for (int i = 0; i < 6; ++i)
    connect(XAxisFormula[static_cast<size_t>(i)], &QRadioButton::clicked, this,
            platform::Guarded(sink, this, [this, i](auto&&...) { XAxisFormula_Click(i); }));
  // A graph drawn is drawn again at the picture's new size, so the layout
  // settling after Accept or a resized window never cuts its right side off.
  connect(Picture1, &platform::PictureBox::Resized, this, [this] {
    if (!Picture1->isEnabled()) return;
    // Uses the formula of the last successful Accept and not SelectedFormula(), since the options
    // may already show a choice that has not been accepted.
    drawing_ = DrawRegressionGraph(ws_, Picture1->Device(), drawnFormula_, shell::DesignScale(*Picture1));
    Picture1->update();
  });
  connect(Picture1, &platform::PictureBox::MouseMove, this,
          [this](int, int, double x, double y) { Picture1_MouseMove(x, y); });
}

// Fills the captions, loads the stored settings into the boxes and reads the headings. The shared
// record set is opened on the data table, then on the company table, then on the data table again,
// and it is this last state that Accept walks.
void Seismic_Graph::Form_Load() {
  setWindowTitle(T(kTextRegressionGraph));
  // The array follows the order of the catalog texts from kTextPrintTip on: the third button,
  // Command_SetParameters, takes kTextPrintTip + 2. Reordering it would give buttons the wrong
  // tips.
  QPushButton* tipped[] = {Command_Print, Command_Preview, Command_SetParameters, Command_Predictions};
  for (int i = 0; i < 4; ++i) tipped[i]->setToolTip(T(kTextPrintTip + i));
  Command_Word->setToolTip(QStringLiteral("Word"));
  Command_Headings->setToolTip(T(kTextHeadings));
  Command_Print->setText(T(kTextPrintTip));
  Command_Preview->setText(T(kTextPrintTip + 1));
  Command_SetParameters->setText(T(kTextPrintTip + 2));
  Command_Predictions->setText(T(kTextPrintTip + 3));
  Command_Word->setText(QStringLiteral("Word"));
  Command_Headings->setText(T(kTextHeadings));
  Frame1->setTitle(T(3306));
  Frame2->setTitle(T(3307));
  // Each name here must belong to a label made in BuildControls, hidden ones included: findChild
  // returns null for an unknown name, and the result is used without a test.
  const std::pair<const char*, int> captions[] = {
      {"Label2", 3308}, {"Label3", 3311}, {"Label9", 3312}, {"Label4", 3313}, {"Label10", 3313},
      {"Label5", 3314}, {"Label11", 3314}, {"Label6", 3315}, {"Label12", 3315}, {"Label7", 3316},
      {"Label13", 3316}, {"Label8", 3317}, {"Label14", 3318}};
  for (const auto& [name, number] : captions) findChild<QLabel*>(QString::fromLatin1(name))->setText(T(number));
  TypeOption[0]->setText(T(3309));
  TypeOption[1]->setText(T(3310));
  Frame3->setTitle(T(3319));
  for (int i = 0; i < 6; ++i) XAxisFormula[static_cast<size_t>(i)]->setText(T(3320 + i));
  Command_Accept->setText(T(3326));
  Command_Cancel->setText(T(3327));
  shell::SetBrandIcon(*this, ws_.Brand);

  // The window fills the screen above the main window's status bar.
  ws_.events.Status.ModeFlag = "Setup";
  shell::FillAboveStatusBar(*this, shell::Twips(*this, ws_.status->HeightTwips()));
  ws_.events.Status.ModeFlag.clear();

  if (!ws_.SharedDatabase) throw RuntimeError(kErrNoObject);
  ws_.SharedRecordset = shell::Recordset::Open(ws_.SharedDatabase, kDataTable);

  // g refers to the workspace's own settings, so opening the window replaces those in memory at
  // once. Accept, by contrast, works on a copy until the fit.
  shell::RegressionGraphSettings& g = ws_.regression.Graph;
  g = ReadRegressionSettings(store_, ws_.regression.GraphKind);
  XLowerLimit->setText(GeneralText(g.XAxisLow));
  XUpperLimit->setText(GeneralText(g.XAxisHigh));
  XMajor->setText(GeneralText(g.XMajorTic));
  XMinor->setText(GeneralText(g.XMinorTic));
  XLabel->setPlainText(g.XUnitsLabel);
  YLowerLimit->setText(GeneralText(g.YAxisLow));
  YUpperLimit->setText(GeneralText(g.YAxisHigh));
  YMajor->setText(GeneralText(g.YMajorTic));
  YMinor->setText(GeneralText(g.YMinorTic));
  YLabel->setText(g.YUnitsLabel);
  DScale->setText(GeneralText(g.DistancePower));
  TScale->setText(GeneralText(g.TotalPower));
  WScale->setText(GeneralText(g.ChargePower));

  // Option 3 is already checked by BuildControls, and skipping it keeps the stored X caption in
  // XLabel. For another formula XAxisFormula_Click writes that formula's caption over the stored
  // one.
  if (g.DSFormula != 3) {
    XAxisFormula[static_cast<size_t>(g.DSFormula)]->setChecked(true);
    XAxisFormula_Click(g.DSFormula);
  }
  const QString& kind = ws_.regression.GraphKind;
  static const char* const kKinds[] = {"Seismic", "Radial", "Vertical", "Transverse", "RVT", "VS", "Acoustic"};
  // The kinds stand in the order of their catalog captions: "Vertical", at index 2, takes
  // kTextKindCaptionFirst + 2. A kind not in the list keeps the general title set above.
  for (int i = 0; i < 7; ++i)
    if (kind == QLatin1String(kKinds[i])) setWindowTitle(T(kTextKindCaptionFirst + i));
  if (g.GraphType != 0) {
    TypeOption[1]->setChecked(true);
    TypeOption_Click(1);
  }
  for (QLineEdit* b : {XMajor, XMinor, YMajor, YMinor}) b->setEnabled(g.GraphType != 0);
  CentreFrame();

  // The heading lines from table "Company"; then the whole of "Data" for
  // Accept, the fit and the drawing.
  ws_.SharedRecordset = shell::Recordset::Open(ws_.SharedDatabase, kCompanyTable);
  // Box 0 takes Field1 and box 5 takes Field6. A missing row, a Null or an empty text leaves the
  // box as it was.
  if (!ws_.SharedRecordset->Eof()) {
    for (int i = 0; i < 6; ++i) {
      const QVariant v = ws_.SharedRecordset->Field(QStringLiteral("Field%1").arg(i + 1));
      if (v.isValid() && !v.isNull() && !v.toString().isEmpty()) Text1[static_cast<size_t>(i)]->setText(v.toString());
    }
  }
  ws_.SharedRecordset = shell::Recordset::Open(ws_.SharedDatabase, kDataTable);
}

// The parameter frame in the middle of the window; on a window too narrow
// for that, it moves left to leave the results, the heading boxes and the
// buttons beside the graph in sight.
void Seismic_Graph::CentreFrame() {
  // The size has to be settled first, since the position below is worked out from the frame's
  // width and height.
  Frame2->adjustSize();
  const int side = Frame1->mapTo(this, QPoint(0, 0)).x();
  // In a window 1000 wide, with a frame of 400 and the results starting at x = 650, centring would
  // give 300 and cover the results, so the frame goes to 250. The move below stops both
  // coordinates at 0.
  const int left = std::min((width() - Frame2->width()) / 2, side - Frame2->width());
  Frame2->move(std::max(0, left), std::max(0, (height() - Frame2->height()) / 2));
  Frame2->show();
  Frame2->raise();
}

void Seismic_Graph::showEvent(QShowEvent* event) {
  ws_.Activity(T(kTextRegressionGraph));
  move(0, 0);
  QDialog::showEvent(event);
}

void Seismic_Graph::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (ws_.events.Status.ModeFlag == "Setup") return;
  // CentreFrame also shows the frame, so without the visibility test a resize would bring back one
  // that Accept or Cancel has hidden.
  if (Frame2 && Frame2->isVisible()) CentreFrame();
}

void Seismic_Graph::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (help) help(kSeismicGraphHelp);
    return;
  }
  // Escape hides the parameter frame and leaves the window open, whereas QDialog's own handling
  // would close it.
  if (event->key() == Qt::Key_Escape) {
    Command_Cancel_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Seismic_Graph::eventFilter(QObject* watched, QEvent* event) {
  // The selection waits for a zero timer so that it comes after the line edit's own focus
  // handling. Selecting maxLength characters covers the longest entry the box can hold.
  if (event->type() == QEvent::FocusIn) {
    // A box with a length limit has its whole entry selected.
    if (auto* box = qobject_cast<QLineEdit*>(watched); box && box->maxLength() < 32767)
      QTimer::singleShot(0, box, [box] { box->setSelection(0, box->maxLength()); });
  }
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    if (help) help(kSeismicGraphHelp);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

int Seismic_Graph::SelectedFormula() const {
  for (int i = 0; i < 5; ++i)
    if (XAxisFormula[static_cast<size_t>(i)]->isChecked()) return i;
  // None of the first five is checked, which leaves the custom formula.
  return 5;
}

// The two options choose what Accept takes; the graph shown, its pages and
// the read-out keep the axes and the formula they were drawn with until
// then, and a Cancel leaves them so.
void Seismic_Graph::TypeOption_Click(int index) {
  TypeOption[index != 0 ? 1 : 0]->setChecked(true);
  const bool linear = index != 0;
  // Tic spacings belong to the linear graph; Checks reads these boxes in that case alone.
  for (QLineEdit* b : {XMajor, XMinor, YMajor, YMinor}) b->setEnabled(linear);
  // Changing the type also replaces both lower limits. A linear axis may start at 0, but a
  // logarithmic one needs a positive start, so its boxes get 1 and 0.001, values that pass the
  // sign test in Checks.
  XLowerLimit->setText(linear ? QStringLiteral("0") : QStringLiteral("1"));
  YLowerLimit->setText(linear ? QStringLiteral("0") : GeneralText(0.001f));
}

void Seismic_Graph::XAxisFormula_Click(int index) {
  XAxisFormula[static_cast<size_t>(std::clamp(index, 0, 5))]->setChecked(true);
  // Remembers the caption as written, so that Accept can tell it from one typed by hand.
  formulaLabel_ = FormulaCaption(ws_, index);
  XLabel->setPlainText(formulaLabel_);
}

void Seismic_Graph::Command_SetParameters_Click() { CentreFrame(); }

void Seismic_Graph::Command_Cancel_Click() {
  // The boxes keep what was typed and nothing is stored, so the next Command_SetParameters shows
  // the same entries again.
  Command_SetParameters->setEnabled(true);
  Frame2->hide();
}

// Tests the limits, then the tic marks of a linear graph, then the custom powers, and stops at the
// first problem with one message. It works on a copy of the settings, so a refusal changes none of
// them; its one lasting effect is to fill empty custom powers.
bool Seismic_Graph::Checks() {
  const bool linear = TypeOption[1]->isChecked();
  QLineEdit* limits[] = {XLowerLimit, XUpperLimit, YLowerLimit, YUpperLimit};
  double values[4];
  for (int i = 0; i < 4; ++i) {
    // Text that is no number does not return false here: it throws a type mismatch out of Checks
    // and so ends Accept as well.
    values[i] = LimitNumber(limits[i]->text());
    const bool bad = linear ? values[i] < 0 : values[i] <= 0;
    if (bad) {
      // The message follows the limit's place in the array. A bad lower Y limit, i = 2, gives text
      // 3334 on a linear graph and 3330 on a logarithmic one.
      ws_.Inform((linear ? 3332 : 3328) + i, this);
      return false;
    }
  }
  // The axes as Accept stores them: limits the graph cannot draw, or that
  // do not rise, are refused.
  shell::RegressionGraphSettings axes = ws_.regression.Graph;
  axes.GraphType = static_cast<int16_t>(linear ? 1 : 0);
  axes.XAxisLow = ToSingle(values[0]);
  axes.XAxisHigh = ToSingle(values[1]);
  axes.YAxisLow = ToSingle(values[2]);
  axes.YAxisHigh = ToSingle(values[3]);
  if (const int problem = AxisLimitsProblem(axes)) {
    ws_.Inform(problem, this);
    return false;
  }
  if (linear) {
    for (QLineEdit* tic : {XMajor, XMinor, YMajor, YMinor}) {
      // Unreadable text counts as 0 and is refused with it. That is what allows the conversions
      // below to dereference ScreenNumber's result without a test.
      if (shell::ScreenNumber(tic->text()).value_or(0) <= 0) {
        ws_.Inform(kTextTicsPositive, this);
        return false;
      }
    }
    // Tic marks closer than the axes can show are refused.
    axes.XMajorTic = ToSingle(*shell::ScreenNumber(XMajor->text()));
    axes.XMinorTic = ToSingle(*shell::ScreenNumber(XMinor->text()));
    axes.YMajorTic = ToSingle(*shell::ScreenNumber(YMajor->text()));
    axes.YMinorTic = ToSingle(*shell::ScreenNumber(YMinor->text()));
    if (const int problem = AxisTicsProblem(axes)) {
      ws_.Inform(problem, this);
      return false;
    }
  }
  // An empty power becomes 1, which leaves its factor unchanged. Any other unreadable entry is
  // refused with a text of its own, 3336 for D up to 3338 for W.
  if (SelectedFormula() == 5) {
    for (QLineEdit* p : {DScale, TScale, WScale})
      if (p->text().isEmpty()) p->setText(QStringLiteral("1"));
    QLineEdit* powers[] = {DScale, TScale, WScale};
    for (int i = 0; i < 3; ++i) {
      if (!shell::ScreenNumber(powers[i]->text())) {
        ws_.Inform(3336 + i, this);
        return false;
      }
    }
  }
  return true;
}

void Seismic_Graph::Command_Accept_Click() {
  // A refusal here, or a No to the question below, returns before anything is stored and with the
  // parameter frame still open.
  if (!Checks()) return;
  const int formula = SelectedFormula();
  // Records the formula cannot use: one question, whatever their number.
  const QStringList fields = FormulaFields(formula);
  shell::Recordset& rs = *ws_.SharedRecordset;
  // On an empty table this move raises an error, so Accept ends here with nothing stored.
  rs.MoveFirst();
  bool unusable = false;
  for (; !rs.Eof() && !unusable; rs.MoveNext()) {
    for (const QString& f : fields) {
      const QVariant v = rs.Field(f);
      // A value that is missing, Null or 0 makes the record unusable. The search ends at the first
      // one, as the question needs only to know that there is one.
      if (!v.isValid() || v.isNull() || v.toDouble() == 0) {
        unusable = true;
        break;
      }
    }
    if (unusable) break;
  }
  if (unusable) {
    const bool yes = ws_.Messages().AskYesNo(T(kTextZeroRecords), kTextZeroRecords, this);
    // MsgAnswer holds the Windows message box results, 6 for Yes and 7 for No.
    ws_.MsgAnswer = yes ? 6 : 7;
    if (!yes) return;
  }

  // The settings are stored as they are taken; they take effect with the
  // fit below.
  shell::RegressionGraphSettings g = ws_.regression.Graph;
  // The value is narrowed to a Single before its text is written, so the store holds what the
  // graph uses. On a logarithmic graph Checks does not look at the tic boxes, and unreadable text
  // there is stored as 0.
  auto store = [&](const char* key, float& variable, QLineEdit* box) {
    variable = ToSingle(shell::ScreenNumber(box->text()).value_or(0));
    store_.SaveSetting(kSection, QString::fromLatin1(key), GeneralText(variable));
  };
  store("XAxisLow", g.XAxisLow, XLowerLimit);
  store("YAxisLow", g.YAxisLow, YLowerLimit);
  store("XAxisHigh", g.XAxisHigh, XUpperLimit);
  store("YAxisHigh", g.YAxisHigh, YUpperLimit);
  store("XMajorTic", g.XMajorTic, XMajor);
  store("YMajorTic", g.YMajorTic, YMajor);
  store("XMinorTic", g.XMinorTic, XMinor);
  store("YMinorTic", g.YMinorTic, YMinor);
  // formulaLabel_ is empty until a formula option has written a caption, and a text that differs
  // from it was typed by hand; both cases keep XLabel as it stands. The custom caption is built
  // from the boxes because the workspace still holds the old powers at this point.
  if (!formulaLabel_.isEmpty() && XLabel->toPlainText() == formulaLabel_) {
    // The caption the formula option wrote names the formula with the
    // powers accepted now (those typed after the option was clicked too).
    formulaLabel_ = formula == 5 ? CustomCaption(ws_, static_cast<float>(StrictNumber(DScale->text())),
                                                 static_cast<float>(StrictNumber(TScale->text())),
                                                 static_cast<float>(StrictNumber(WScale->text())))
                                 : FormulaCaption(ws_, formula);
    XLabel->setPlainText(formulaLabel_);
  }
  g.XUnitsLabel = XLabel->toPlainText();
  store_.SaveSetting(kSection, QStringLiteral("XUnitsLabel"), g.XUnitsLabel);
  g.YUnitsLabel = YLabel->text();
  // Uses the key of the current graph kind, matching the one ReadRegressionSettings reads.
  store_.SaveSetting(kSection, UnitsLabelKey(ws_.regression.GraphKind), g.YUnitsLabel);
  auto power = [&](const char* key, float& variable, QLineEdit* box) {
    variable = static_cast<float>(StrictNumber(box->text()));
    store_.SaveSetting(kSection, QString::fromLatin1(key), GeneralText(variable));
  };
  power("DistancePower", g.DistancePower, DScale);
  power("TotalPower", g.TotalPower, TScale);
  power("ChargePower", g.ChargePower, WScale);
  g.GraphType = static_cast<int16_t>(TypeOption[1]->isChecked() ? 1 : 0);
  store_.SaveSetting(kSection, QStringLiteral("GraphType"), QString::number(g.GraphType));
  g.DSFormula = static_cast<int16_t>(formula);
  store_.SaveSetting(kSection, QStringLiteral("DSFormula"), QString::number(formula));
  Frame2->hide();

  // A fit that fails leaves the graph shown, and with it the settings and
  // the fit its pages and read-out state.
  shell::RegressionState& r = ws_.regression;
  // Copies, not references: the assignment to r.Graph and the fit below overwrite the originals.
  const shell::RegressionGraphSettings shownGraph = r.Graph;
  const shell::RegressionFit shownFits[] = {r.SeismicFit, r.AirblastFit};
  const int32_t shownCounts[] = {r.SeismicPointCount, r.RadialPointCount, r.VerticalPointCount, r.TransversePointCount};
  // The fit receives only the workspace and the formula number, so the new settings have to be in
  // place before the call.
  r.Graph = g;
  if (!RunRegressionFit(ws_, formula, this)) {
    // With a graph on show, its settings, fits and counts come back together, since captions and
    // read-out must describe the same drawing. After a failed first Accept nothing is drawn and
    // the new settings stay. The settings store keeps the new values in both cases.
    if (Picture1->isEnabled()) {
      r.Graph = shownGraph;
      r.SeismicFit = shownFits[0];
      r.AirblastFit = shownFits[1];
      r.SeismicPointCount = shownCounts[0];
      r.RadialPointCount = shownCounts[1];
      r.VerticalPointCount = shownCounts[2];
      r.TransversePointCount = shownCounts[3];
    }
    return;
  }
  // Set only once the fit has succeeded, so a redraw after a failed Accept still uses the formula
  // of the graph on show.
  drawnFormula_ = formula;
  drawing_ = DrawRegressionGraph(ws_, Picture1->Device(), formula, shell::DesignScale(*Picture1));
  const GraphCaptions c = RegressionCaptions(ws_);
  XUnits->setText(c.XUnits);
  YUnits->setText(c.YUnits);
  YLabel2->setText(c.YLabel2);
  InterceptLabel->setText(c.InterceptLabel);
  SlopeLabel->setText(c.SlopeLabel);
  Lower95Label->setText(c.Lower95Label);
  Upper95Label->setText(c.Upper95Label);
  CorrelationLabel->setText(c.CorrelationLabel);
  Picture1->update();
  for (QPushButton* b : {Command_Print, Command_Preview, Command_Word, Command_SetParameters}) b->setEnabled(true);
  // Stays off when no "Predictions" window is registered, even though there is a fit to predict
  // from.
  Command_Predictions->setEnabled(ws_.tools.Has(QStringLiteral("Predictions")));
  // From here on the resize handler and the mouse read-out treat the picture as holding a graph.
  Picture1->setEnabled(true);
}

void Seismic_Graph::Picture1_MouseMove(double X, double Y) {
  // Without a drawn graph the settings describe nothing on screen, so there is no position to read
  // out.
  if (!Picture1->isEnabled()) return;
  const shell::RegressionGraphSettings& g = ws_.regression.Graph;
  double x = 0, y = 0;
  if (g.GraphType != 0) {
    // X and Y arrive as fractions of the axes, 0 at the low limit and 1 at the high one. With
    // limits 10 and 110, X = 0.25 reads as 35.
    x = (static_cast<double>(g.XAxisHigh) - g.XAxisLow) * X + g.XAxisLow;
    y = (static_cast<double>(g.YAxisHigh) - g.YAxisLow) * Y + g.YAxisLow;
  } else {
    // Limits of 0 or below have no logarithm, so the read-out is cleared instead.
    if (!(g.XAxisLow > 0 && g.XAxisHigh > 0 && g.YAxisLow > 0 && g.YAxisHigh > 0)) {
      Picture1->SetToolTipText({});
      return;
    }
    auto log10 = [](double v) { return std::log(v) / std::log(10.0); };
    // Interpolates between the logarithms of the limits: from 1 to 1000, X = 0.5 gives 10 to the
    // power 1.5, about 31.6, which the tip shows as 32.
    x = std::pow(10.0, (log10(g.XAxisHigh) - log10(g.XAxisLow)) * X + log10(g.XAxisLow));
    y = std::pow(10.0, (log10(g.YAxisHigh) - log10(g.YAxisLow)) * Y + log10(g.YAxisLow));
  }
  // Far outside the axes the power can overflow to infinity, which is not shown.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Picture1->SetToolTipText({});
    return;
  }
  Picture1->SetToolTipText(QStringLiteral("X = ") + shell::ScreenFormat(x, "0") + QStringLiteral(", Y = ") +
                           shell::ScreenFormat(y, "0.0000"));
}

// Serves both the window's own button and the preview, which reaches it through the catalog hook
// set in the constructor.
void Seismic_Graph::Command_Print_Click() {
  platform::PrintCommand command(shell::Printing(ws_, store_, QString::fromLatin1(printing::ReportKind::Regression), false),
                                 this);
  // Cover and graph are drawn in one callback, so they form a single print run. The 0 asks for the
  // statistics of the fit on the cover.
  const platform::PrintOutcome outcome = command.Run(platform::PrintStyle{}, [this] {
    PrintRegressionCover(ws_, 0);
    PrintRegressionGraph(ws_);
  });
  if (outcome == platform::PrintOutcome::Failed) ws_.events.Status.ModeFlag.clear();
  // Switches the busy pointer off whatever the outcome was.
  platform::SetBusyPointer(false);
}

void Seismic_Graph::Command_Preview_Click() {
  // ShowPreview is not told which report to show, so the name has to be in the workspace before
  // the call.
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::Regression);
  printing::ShowPreview(ws_, store_, this);
  ws_.Activity(T(kTextRegressionGraph));  // in front again
}

void Seismic_Graph::Command_Word_Click() {
  // The export finds its report by this name, which differs from the one used for printing and
  // previewing.
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::WordRegression);
  const bool exported = printing::ExportToWord(ws_, store_, this);
  platform::SetBusyPointer(false);
  if (exported) ws_.Activity(T(kTextRegressionGraph));
}

void Seismic_Graph::Command_Predictions_Click() {
  // Make can return null, in which case nothing is shown and the activity text stays.
  std::unique_ptr<QDialog> window = ws_.tools.Make(QStringLiteral("Predictions"), this);
  if (!window) return;
  if (showModal)
    showModal(*window);
  else
    window->exec();
  ws_.Activity(T(kTextRegressionGraph));
}

void Seismic_Graph::Command_Headings_Click() {
  const auto lines = shell::OpenHeadingsPicker(
      ws_, store_, QStringLiteral("Regression Graph"), kTextHeadingsMissing, this,
      [this](QDialog& d) { return showModal ? showModal(d) : d.exec(); },
      [this](const QString& text) { ws_.Activity(text); });
  ws_.Activity(T(kTextRegressionGraph));
  // Without a result from the picker the heading boxes keep their text; with one, all six are
  // overwritten, empty lines included.
  if (!lines) return;
  for (size_t i = 0; i < 6; ++i) Text1[i]->setText(shell::FromCodePage((*lines)[i]));
}

void OpenSeismicGraph(shell::Workspace& ws, shell::SettingsStore& store, QWidget* owner, const QString& graphKind,
                      const std::function<void(Seismic_Graph&)>& showModal) {
  // Has to be set before the window is made, because loading reads it for the settings, the Y
  // label's key and the title.
  ws.regression.GraphKind = graphKind;
  std::unique_ptr<QDialog> window = ws.tools.Make(QStringLiteral("Seismic_Graph"), owner);
  if (!window) {
    // Not registered (a test's workspace): build it here.
    RegisterSeismicGraph(ws, store);
    window = ws.tools.Make(QStringLiteral("Seismic_Graph"), owner);
  }
  // Null when no window was made, for instance because the database could not be opened; nothing
  // is shown then.
  auto* graph = qobject_cast<Seismic_Graph*>(window.get());
  if (!graph) return;
  if (showModal)
    showModal(*graph);
  else
    graph->exec();
}

void RegisterSeismicGraph(shell::Workspace& ws, shell::SettingsStore& store) {
  // The renderer and the factory below hold ws by reference, and the factory store as well, so
  // both objects must outlive the registration.
  ws.printing.Catalog.PrintRegressionGraph = [&ws] { PrintRegressionGraph(ws); };
  ws.tools.Register(QStringLiteral("Seismic_Graph"), [&ws, &store](QWidget* owner) -> std::unique_ptr<QDialog> {
    // Declared outside the guarded call so that it can be returned after a failure: if the
    // database does not open or the constructor throws, it is still null.
    std::unique_ptr<QDialog> window;
    platform::RunGuarded(ws.Messages(), owner, [&] {
      std::shared_ptr<shell::Database> db = OpenRegressionDatabase(ws, ws.regression.RegressionDatabasePath, owner);
      if (!db) return;
      // The constructor takes its tables from SharedDatabase, so this comes first. When the
      // opening gives nothing, the return above leaves the previous shared database in place.
      ws.SharedDatabase = db;
      window = std::make_unique<Seismic_Graph>(ws, store, owner);
    });
    return window;
  });
}

}  // namespace quorvane::regression
