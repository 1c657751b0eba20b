/*
 * Drives the Seismic_Graph window through its boxes, options and buttons and checks what it shows,
 * stores and prints. A typical test fills a database, opens the window for one graph kind, changes
 * parameters and presses Accept, which checks the boxes, stores the settings, fits the records and
 * draws. Results are read from four places: the window's widgets, the settings store, the shared
 * workspace that the printed pages also read, and the message sink. Many tests then cancel or fail
 * a second attempt, and compare all of these with copies taken after the first graph.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QJsonDocument>
#include <QJsonObject>

#include "shell/ScreenForms.h"

#include "common/RuntimeError.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/SlotGuard.h"
#include "regression/RegressionFit.h"
#include "regression/RegressionGraph.h"
#include "regression/RegressionPages.h"
#include "regression/SeismicGraph.h"
#include "GraphFixture.h"

namespace quorvane::regression {
namespace {

// Adds a settings store in the test's own directory to GraphFixture, with helpers that reach
// widgets by object name. The window is built but mostly never shown, so tests call handlers
// directly or click buttons in code.
struct WindowTest : GraphFixture {
  std::unique_ptr<shell::SettingsStore> store;
  // Key and value of each save, in the order made. Open empties it, and tests empty it again
  // before a step that must store nothing.
  std::vector<std::pair<QString, QString>> saved;

  void SetUp() override {
    // This override replaces the base one, so the base has to be called or its set-up would not
    // run.
    GraphFixture::SetUp();
    store = std::make_unique<shell::SettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
    store->onSave = [this](const QString&, const QString& key, const QString& value) { saved.emplace_back(key, value); };
  }
  void Set(const char* key, const QString& value) { store->SaveSetting(QStringLiteral("Regression"), QString::fromLatin1(key), value); }
  QString Stored(const char* key) const {
    // The default "(none)" tells a key never stored from one stored as an empty text.
    return store->GetSetting(QStringLiteral("Regression"), QString::fromLatin1(key), QStringLiteral("(none)"));
  }
  // The kind is set first because the window takes its title and labels from it as it is built.
  // Clearing the saves before the construction, not after it, keeps any write made while loading
  // in view.
  std::unique_ptr<Seismic_Graph> Open(const QString& kind = QStringLiteral("Seismic")) {
    ws.regression.GraphKind = kind;
    saved.clear();
    auto w = std::make_unique<Seismic_Graph>(ws, *store);
    return w;
  }
  template <typename W>
  static W* Child(QWidget& window, const QString& name) {
    W* w = window.findChild<W*>(name);
    // EXPECT, since a gtest ASSERT cannot be used in a function that returns a value. The message
    // names the widget that was not found.
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  static QString Box(QWidget& w, const char* name) { return Child<QLineEdit>(w, QString::fromLatin1(name))->text(); }
  static void Type(QWidget& w, const char* name, const QString& text) {
    Child<QLineEdit>(w, QString::fromLatin1(name))->setText(text);
  }
  // click() runs the handlers connected to the button as a user's click would, and does nothing on
  // a disabled button.
  static void Click(QWidget& w, const char* name) { Child<QAbstractButton>(w, QString::fromLatin1(name))->click(); }
  // What a page prints: each text with its place.
  std::vector<QString> Printed(const std::function<void()>& page) {
    // Has to come before the page is printed, so that the operations read below are those of this
    // page alone.
    Recorder();
    page();
    std::vector<QString> out;
    for (const platform::TextOp& t : OpsOf<platform::TextOp>())
      out.push_back(QStringLiteral("%1 @%2,%3").arg(t.text).arg(t.x, 0, 'f', 1).arg(t.y, 0, 'f', 1));
    return out;
  }
  std::vector<QString> GraphPage() {
    return Printed([this] { PrintRegressionGraph(ws); });
  }
  std::vector<QString> Cover() {
    return Printed([this] { PrintRegressionCover(ws, 0); });
  }
  // The " @" after the text makes the match cover the whole printed text: "mb" finds "mb
  // @12.0,3.5" but not "mbar @12.0,3.5".
  static bool Says(const std::vector<QString>& printed, const QString& text) {
    return std::any_of(printed.begin(), printed.end(),
                       [&](const QString& line) { return line.startsWith(text + QStringLiteral(" @")); });
  }
};

// Ten times the distance gives a tenth of the velocity at the same charge, so the line on
// logarithmic axes has slope -1: D/SQRT(W) goes from 100/2 = 50 to 1000/2 = 500 while the velocity
// falls from 1 to 0.1. The equal charges also mean that a formula using the charge alone has no
// spread to fit, which later tests use to make a fit fail.
std::vector<Row> TwoBlasts() {
  return {{{"Distance", 100}, {"Charge Size", 4}, {"Total Charge", 8}, {"Peak Velocity", 1}, {"Airblast", 0.5}},
          {{"Distance", 1000}, {"Charge Size", 4}, {"Total Charge", 8}, {"Peak Velocity", 0.1}, {"Airblast", 0.1}}};
}

TEST_F(WindowTest, LoadingReadsTheSettingsAndTheCompanyLines) {
  Database(TwoBlasts());
  ws.SharedDatabase->Run(QStringLiteral("INSERT INTO Company (Field1, Field2, Field3, Field4, Field5, Field6) "
                                        "VALUES ('Quarry', NULL, 'North', NULL, 'Five', 'Six')"));
  auto w = Open(QStringLiteral("VS"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Seismic Regression Graph - Vector Sum"));
  // Fresh settings: logarithmic 1 to 10000 and 0.001 to 10, formula 3.
  EXPECT_EQ(Box(*w, "XLowerLimit"), QStringLiteral("1"));
  EXPECT_EQ(Box(*w, "XUpperLimit"), QStringLiteral("10000"));
  EXPECT_EQ(Box(*w, "YLowerLimit"), QStringLiteral("0.001"));
  EXPECT_EQ(Box(*w, "YMinor"), QStringLiteral("0.1"));
  EXPECT_EQ(Child<QPlainTextEdit>(*w, QStringLiteral("XLabel"))->toPlainText(), QStringLiteral("Scaled Distance D/SQRT(W)"));
  EXPECT_FALSE(Child<QLineEdit>(*w, QStringLiteral("XMajor"))->isEnabled());
  EXPECT_TRUE(Child<QRadioButton>(*w, QStringLiteral("XAxisFormula_3"))->isChecked());
  // The picture stays disabled until a graph has been drawn, so this doubles as the sign that
  // Accept succeeded.
  EXPECT_FALSE(Child<platform::PictureBox>(*w, QStringLiteral("Picture1"))->isEnabled());
  EXPECT_TRUE(saved.empty());  // the zero replacements are not stored
  const char* lines[] = {"Quarry", "", "North", "", "Five", "Six"};
  // Fields 2 and 4 are Null in the table and show as empty boxes, each line keeping its own place.
  // The temporary byte array lives until Box has returned.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Box(*w, QStringLiteral("Text1_%1").arg(i).toLatin1().constData()), QString::fromLatin1(lines[i]));
  // The pages read the heading lines while the window is open.
  ASSERT_TRUE(ws.regression.GraphInformation);
  EXPECT_EQ(ws.regression.GraphInformation()[0], QStringLiteral("Quarry"));
  // Destroying the window has to withdraw the callback, or a page printed later would call into a
  // window that is gone.
  w.reset();
  EXPECT_FALSE(ws.regression.GraphInformation);

  // Stored linear axes and another formula; a stored text that is no number
  // takes its default.
  Set("GraphType", QStringLiteral("1"));
  Set("XAxisLow", QStringLiteral("5"));
  Set("DSFormula", QStringLiteral("0"));
  Set("XAxisHigh", QStringLiteral("lots"));
  w = Open(QStringLiteral("Other"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Regression Graph"));
  EXPECT_TRUE(Child<QRadioButton>(*w, QStringLiteral("TypeOption_1"))->isChecked());
  EXPECT_TRUE(Child<QLineEdit>(*w, QStringLiteral("XMajor"))->isEnabled());
  // The stored 5 does not appear: on linear axes the window opens with both lower limits at 0.
  EXPECT_EQ(Box(*w, "XLowerLimit"), QStringLiteral("0"));
  EXPECT_EQ(Box(*w, "YLowerLimit"), QStringLiteral("0"));
  // "lots" is no number, so the default upper limit stands in for it.
  EXPECT_EQ(Box(*w, "XUpperLimit"), QStringLiteral("10000"));
  EXPECT_EQ(Child<QPlainTextEdit>(*w, QStringLiteral("XLabel"))->toPlainText(), QStringLiteral("Distance (D)"));
  EXPECT_EQ(Stored("GraphType"), QStringLiteral("1"));
}

TEST_F(WindowTest, AcceptRefusesParametersItCannotDraw) {
  Database(TwoBlasts());
  struct Case {
    const char* name;
    // 0 keeps the logarithmic axes and 1 switches to linear ones. 5 is no axis type: it selects
    // the custom formula, whose three powers are then tested.
    int type;
    std::vector<std::pair<const char*, const char*>> boxes;
    int message;  // text number, or -error number
  };
  // A Single ends near 3.4e38, so 9e99 and 1e39 lie beyond it, and 1e-40 lies below its smallest
  // normal value of about 1.2e-38. The tic cases are refused for their number: 10000 / 0.001 would
  // be ten million tics, and 1000 / 0.01 a hundred thousand. Apart from the powers and the pairs
  // of limits or tics that belong together, a case changes one box and leaves the others at their
  // defaults.
  const Case cases[] = {
      {"log lower X zero", 0, {{"XLowerLimit", "0"}}, 3328},
      {"log upper Y negative", 0, {{"YUpperLimit", "-1"}}, 3331},
      {"log empty lower X", 0, {{"XLowerLimit", ""}}, -kErrTypeMismatch},
      {"log 12abc", 0, {{"XUpperLimit", "12abc"}}, -kErrTypeMismatch},
      {"linear lower X -1", 1, {{"XLowerLimit", "-1"}}, 3332},
      {"reversed limits", 0, {{"XLowerLimit", "100"}, {"XUpperLimit", "10"}}, kTextLimitsOrder},
      {"equal limits", 1, {{"YLowerLimit", "5"}, {"YUpperLimit", "5"}}, kTextLimitsOrder},
      {"linear zero tic", 1, {{"XMinor", "0"}}, kTextTicsPositive},
      {"log upper Y 9e99", 0, {{"YUpperLimit", "9e99"}}, kTextAxisLimitsRange},
      {"log upper X 9e99", 0, {{"XUpperLimit", "9e99"}}, kTextAxisLimitsRange},
      {"log lower X 1e-40", 0, {{"XLowerLimit", "1e-40"}}, kTextAxisLimitsRange},
      {"linear upper X 9e99", 1, {{"XUpperLimit", "9e99"}}, kTextAxisLimitsRange},
      {"linear upper Y 1e39", 1, {{"YUpperLimit", "1e39"}}, kTextAxisLimitsRange},
      {"linear major 9e99", 1, {{"XMajor", "9e99"}}, kTextAxisLimitsRange},
      {"linear X by 0.001", 1, {{"XUpperLimit", "10000"}, {"XMajor", "0.001"}, {"XMinor", "0.01"}}, kTextTicsTooClose},
      {"linear Y minor 0.01 over 1000", 1, {{"YUpperLimit", "1000"}, {"YMinor", "0.01"}}, kTextTicsTooClose},
      {"power not a number", 5, {{"DScale", ""}, {"TScale", "x"}, {"WScale", ""}}, 3337},
  };
  for (const Case& c : cases) {
    auto w = Open();
    if (c.type == 1) w->TypeOption_Click(1);
    if (c.type == 5) {
      // setChecked does not emit clicked, so the handler is called by hand on the next line.
      Child<QRadioButton>(*w, QStringLiteral("XAxisFormula_5"))->setChecked(true);
      w->XAxisFormula_Click(5);
    }
    // Typed after the options are chosen, so that nothing an option's handler puts into the boxes
    // replaces the case's text.
    for (const auto& [box, text] : c.boxes) Type(*w, box, QString::fromLatin1(text));
    sink->ClearLog();
    saved.clear();
    // An empty box or "12abc" raises a runtime error instead of showing a message. RunGuarded
    // turns it into a sink entry with an error number, so both kinds of refusal are read from the
    // log.
    platform::RunGuarded(*sink, w.get(), [&] { w->Command_Accept_Click(); });
    ASSERT_EQ(sink->Log().size(), 1u) << c.name;
    if (c.message > 0)
      EXPECT_EQ(sink->Log()[0].number, c.message) << c.name;
    else
      EXPECT_EQ(sink->Log()[0].error, -c.message) << c.name;
    // The checks come before the first save: a refused set of parameters leaves no part of itself
    // in the settings.
    EXPECT_TRUE(saved.empty()) << c.name;
    // isVisibleTo asks whether the frame would show if the window did. The window is never shown
    // here, so isVisible would be false in any case.
    EXPECT_TRUE(Child<QGroupBox>(*w, QStringLiteral("Frame2"))->isVisibleTo(w.get())) << c.name;
    // The empty powers were replaced by 1, although the "x" between them made Accept refuse the
    // set.
    if (c.type == 5) {
      EXPECT_EQ(Box(*w, "DScale"), QStringLiteral("1"));
      EXPECT_EQ(Box(*w, "WScale"), QStringLiteral("1"));
    }
  }
}

// A limit stored beyond what a Single holds comes back as "inf": Accept
// refuses it in words and the graph page refuses it before drawing.
TEST_F(WindowTest, AStoredLimitTheGraphCannotDrawIsRefusedInWords) {
  Database(TwoBlasts());
  for (const char* key : {"YAxisHigh", "XAxisHigh"}) {
    SCOPED_TRACE(key);
    Set(key, QStringLiteral("9e99"));
    auto w = Open();
    // 9e99 does not fit a Single and becomes infinity, which the box shows as "inf".
    EXPECT_EQ(Box(*w, key[0] == 'Y' ? "YUpperLimit" : "XUpperLimit"), QStringLiteral("inf"));
    sink->ClearLog();
    saved.clear();
    platform::RunGuarded(*sink, w.get(), [&] { w->Command_Accept_Click(); });
    ASSERT_EQ(sink->Log().size(), 1u);
    EXPECT_EQ(sink->Log()[0].number, kTextAxisLimitsRange);
    EXPECT_TRUE(saved.empty());
    EXPECT_FALSE(Child<platform::PictureBox>(*w, QStringLiteral("Picture1"))->isEnabled());
    sink->ClearLog();
    // A new recording, so that the empty list of operations below proves that the page stopped
    // before drawing anything.
    Recorder();
    EXPECT_FALSE(PrintRegressionGraph(ws));
    ASSERT_EQ(sink->Log().size(), 1u);
    EXPECT_EQ(sink->Log()[0].text, ws.Text(kTextAxisLimitsRange));
    EXPECT_TRUE(Ops().empty());
    // A usable value goes back, so that the next pass has one bad limit and not two.
    Set(key, QStringLiteral("10"));
  }
}

TEST_F(WindowTest, UnusableRecordsAreAskedAboutOnce) {
  std::vector<Row> rows = TwoBlasts();
  // Neither added record has a charge, so the default formula D/SQRT(W) cannot use them. There are
  // two, to show that the question comes once and not per record.
  rows.push_back({{"Distance", 50}, {"Peak Velocity", 2}});
  rows.push_back({{"Distance", 60}, {"Peak Velocity", 2}});
  Database(rows);
  auto w = Open();
  // The answer is queued first because the question is asked, and answered, inside
  // Command_Accept_Click.
  sink->Queue(QStringLiteral("no"));
  w->Command_Accept_Click();
  EXPECT_EQ(Numbers(), std::vector<int>{kTextZeroRecords});
  // 7 is the answer No.
  EXPECT_EQ(ws.MsgAnswer, 7);
  EXPECT_TRUE(saved.empty());
  // Distance alone is what formula 0 needs: no question.
  sink->ClearLog();
  Child<QRadioButton>(*w, QStringLiteral("XAxisFormula_0"))->setChecked(true);
  w->XAxisFormula_Click(0);
  w->Command_Accept_Click();
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_TRUE(Child<platform::PictureBox>(*w, QStringLiteral("Picture1"))->isEnabled());
}

TEST_F(WindowTest, AcceptStoresFitsDrawsAndTurnsTheReadOutOn) {
  Database(TwoBlasts());
  auto w = Open();
  auto* picture = Child<platform::PictureBox>(*w, QStringLiteral("Picture1"));
  picture->resize(600, 400);
  // The position is a fraction of the picture: 0.5, 0.5 is its middle at any size.
  w->Picture1_MouseMove(0.5, 0.5);
  EXPECT_TRUE(picture->ToolTipText().isEmpty());  // no read-out before a graph
  Type(*w, "YLabel", QStringLiteral("mm/s"));
  w->Command_Accept_Click();
  // The text after << is evaluated only when the assertion fails, so entry 0 is not read from an
  // empty log.
  ASSERT_TRUE(sink->Log().empty()) << sink->Log()[0].text.toStdString();
  std::vector<QString> keys;
  for (const auto& [key, value] : saved) keys.push_back(key);
  const std::vector<QString> order = {"XAxisLow",  "YAxisLow",    "XAxisHigh",   "YAxisHigh",     "XMajorTic",
                                      "YMajorTic", "XMinorTic",   "YMinorTic",   "XUnitsLabel",   "YUnitsLabel",
                                      "DistancePower", "TotalPower", "ChargePower", "GraphType", "DSFormula"};
  // The whole sequence is compared, so a key that is missing, extra, repeated or out of place
  // fails the test.
  EXPECT_EQ(keys, order);
  EXPECT_EQ(Stored("YAxisLow"), QStringLiteral("0.001"));
  EXPECT_FALSE(Child<QGroupBox>(*w, QStringLiteral("Frame2"))->isVisibleTo(w.get()));
  for (const char* b : {"Command_Print", "Command_Preview", "Command_Word", "Command_SetParameters"})
    EXPECT_TRUE(Child<QPushButton>(*w, QString::fromLatin1(b))->isEnabled()) << b;
  // No tool named Predictions is registered in this test, so its button stays disabled even with a
  // graph drawn.
  EXPECT_FALSE(Child<QPushButton>(*w, QStringLiteral("Command_Predictions"))->isEnabled());
  EXPECT_NEAR(ws.regression.SeismicFit.Slope, -1, 1e-6);
  EXPECT_EQ(Child<QLabel>(*w, QStringLiteral("YUnits"))->text(), QStringLiteral("mm/s"));
  EXPECT_EQ(Child<QLabel>(*w, QStringLiteral("SlopeLabel"))->text(), QStringLiteral("Slope = -1.000"));
  // One marker for each blast.
  EXPECT_EQ(w->LastDrawing().markers, 2);
  // The read-out at the centre of the default logarithmic plot.
  w->Picture1_MouseMove(0.5, 0.5);
  // The middle of a logarithmic axis is the geometric mean of its limits: X from 1 to 10000 gives
  // 10^2 = 100, and Y from 0.001 to 10 gives 10^-1 = 0.1.
  EXPECT_EQ(picture->ToolTipText(), QStringLiteral("X = 100, Y = 0.1000"));

  // The next opening shows what was saved; linear read-out.
  w = Open();
  EXPECT_EQ(Box(*w, "YLabel"), QStringLiteral("mm/s"));
  w->TypeOption_Click(1);
  Type(*w, "XUpperLimit", QStringLiteral("100"));
  Type(*w, "YUpperLimit", QStringLiteral("10"));
  Child<QRadioButton>(*w, QStringLiteral("XAxisFormula_0"))->setChecked(true);
  w->XAxisFormula_Click(0);
  w->Command_Accept_Click();
  w->Picture1_MouseMove(0.25, 0.5);
  // Linear axes start at 0, so a quarter of 100 is 25 and half of 10 is 5.
  EXPECT_EQ(Child<platform::PictureBox>(*w, QStringLiteral("Picture1"))->ToolTipText(), QStringLiteral("X = 25, Y = 5.0000"));
}

// The graph fills the picture it is drawn on: after the picture grows, the
// frame's right side stands at the new width, not where the old one ended.
TEST_F(WindowTest, AGraphDrawnIsDrawnAgainAtThePicturesNewSize) {
  Database(TwoBlasts());
  auto w = Open();
  auto* picture = Child<platform::PictureBox>(*w, QStringLiteral("Picture1"));
  picture->resize(600, 400);
  // Settled before Accept, so that the first graph is drawn at 600 by 400.
  picture->SettleResize();
  w->Command_Accept_Click();
  ASSERT_TRUE(sink->Log().empty()) << sink->Log()[0].text.toStdString();
  // Looks two pixels to either side, because the rounded position can miss a thin line by a pixel.
  // At x = 1.0 part of that span can fall outside the image, hence the bounds check before each
  // pixel is read.
  auto darkAround = [&](double x, double y) {
    const QPoint p = picture->ToPixel(x, y).toPoint();
    const QImage& image = picture->Image();
    for (int dx = -2; dx <= 2; ++dx)
      if (image.rect().contains(p.x() + dx, p.y()) && qGray(image.pixel(p.x() + dx, p.y())) < 128) return true;
    return false;
  };
  EXPECT_TRUE(darkAround(1.0, 0.5));  // the frame's right side
  // Accept is not pressed again: the window has to redraw the graph by itself.
  picture->resize(900, 500);
  picture->SettleResize();
  EXPECT_EQ(picture->Image().width(), 900);
  EXPECT_TRUE(darkAround(1.0, 0.5));
  EXPECT_EQ(w->LastDrawing().markers, 2);
}

// At a larger interface font the graph's labels and markers grow with it.
TEST_F(WindowTest, TheGraphsTextGrowsWithTheWindowsFont) {
  Database(TwoBlasts());
  for (const double points : {8.0, 12.0}) {
    SCOPED_TRACE(points);
    auto w = Open();
    QFont font = w->font();
    font.setPointSizeF(points);
    // Set before Accept, since the sizes checked below are those the graph is drawn with.
    w->setFont(font);
    auto* picture = Child<platform::PictureBox>(*w, QStringLiteral("Picture1"));
    picture->resize(900, 600);
    picture->SettleResize();
    w->Command_Accept_Click();
    ASSERT_TRUE(sink->Log().empty());
    const double want = 7 * shell::DesignScale(*picture);
    if (points == 12) {
      // Makes sure the scale really grew: at 12 points the text has to be larger than 9.1, or
      // comparing with an unchanged scale would prove nothing.
      EXPECT_GT(want, 7 * 1.3);
    }
    int texts = 0;
    for (const std::string& line : picture->Recording()) {
      // Each line of the recording is one drawing operation as a JSON object; those other than
      // text carry no font to check.
      const QJsonObject op = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      if (op["op"].toString() != QLatin1String("text")) continue;
      ++texts;
      EXPECT_NEAR(op["font"].toObject()["size"].toDouble(), want, 1e-9) << op["text"].toString().toStdString();
    }
    // Without this, a recording with no texts would pass the loop unchecked.
    EXPECT_GT(texts, 2);
  }
}

// The custom formula's caption names the powers the fit used, on the
// window, its page and its cover alike, whether the powers were typed
// before or after the option was clicked; a caption the user wrote stays.
TEST_F(WindowTest, TheCustomCaptionNamesThePowersTheFitUsed) {
  Database(TwoBlasts());
  auto w = Open();
  auto* label = Child<QPlainTextEdit>(*w, QStringLiteral("XLabel"));
  // Typed but not accepted, so the caption after the click still shows D^1.00 and not D^2.00.
  Type(*w, "DScale", QStringLiteral("2"));
  Click(*w, "XAxisFormula_5");
  // Until Accept the option shows the powers in force and stores nothing.
  EXPECT_EQ(label->toPlainText(), QStringLiteral("Custom Scaled Distance, D^1.00/(T^1.00 x W^1.00)"));
  EXPECT_EQ(Stored("DSFormula"), QStringLiteral("(none)"));
  // The click leaves the workspace at formula 3, the one in force until an Accept.
  EXPECT_EQ(ws.regression.Graph.DSFormula, 3);

  struct Step {
    const char* d;
    const char* t;
    const char* w;
    const char* caption;  // the window's, the page's and the setting's
    const char* cover;
  };
  // A power of 0 takes its factor out, as anything to the power 0 is 1. The first step, D^1/(T^0 x
  // W^0.5), is therefore D/SQRT(W) again: 100/2 = 50 for the nearer blast. The steps follow each
  // other in one window, so each caption has to replace the one before it.
  const Step steps[] = {
      {"1", "0", "0.5", "Custom Scaled Distance, D^1.00/(T^0.00 x W^0.50)", "X Axis RepresentsD^1.00/(T^0.00 x W^0.50)"},
      {"1", "0", "1", "Custom Scaled Distance, D^1.00/(T^0.00 x W^1.00)", "X Axis RepresentsD^1.00/(T^0.00 x W^1.00)"},
      {"1.5", "0.25", "0", "Custom Scaled Distance, D^1.50/(T^0.25 x W^0.00)", "X Axis RepresentsD^1.50/(T^0.25 x W^0.00)"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.caption);
    w->Command_SetParameters_Click();
    Type(*w, "DScale", QString::fromLatin1(step.d));
    Type(*w, "TScale", QString::fromLatin1(step.t));
    Type(*w, "WScale", QString::fromLatin1(step.w));
    w->Command_Accept_Click();
    // An enabled picture means that the fit succeeded and the graph was drawn; without one the
    // captions below would say nothing.
    ASSERT_EQ(Child<platform::PictureBox>(*w, QStringLiteral("Picture1"))->isEnabled(), true);
    const QString caption = QString::fromLatin1(step.caption);
    EXPECT_EQ(label->toPlainText(), caption);
    EXPECT_EQ(Child<QLabel>(*w, QStringLiteral("XUnits"))->text(), caption);
    EXPECT_EQ(Stored("XUnitsLabel"), caption);
    EXPECT_EQ(Stored("DSFormula"), QStringLiteral("5"));
    EXPECT_TRUE(Says(GraphPage(), caption));
    EXPECT_TRUE(Says(Cover(), QString::fromLatin1(step.cover)));
  }

  // A caption of the user's own is what the graph shows.
  w->Command_SetParameters_Click();
  label->setPlainText(QStringLiteral("Scaled range"));
  // A power changes as well, which would rewrite a generated caption but must leave the typed one
  // alone.
  Type(*w, "WScale", QStringLiteral("0.5"));
  w->Command_Accept_Click();
  EXPECT_EQ(Child<QLabel>(*w, QStringLiteral("XUnits"))->text(), QStringLiteral("Scaled range"));
  EXPECT_TRUE(Says(GraphPage(), QStringLiteral("Scaled range")));
}

// An axis type or an X-axis formula clicked in the parameter frame and then
// cancelled changes nothing: the window's captions, the read-out, the
// graph page and the cover state the graph drawn, and no setting is stored.
// Accepted later, the choice takes effect.
TEST_F(WindowTest, AChoiceClickedThenCancelledChangesNothing) {
  Database(TwoBlasts());
  struct Case {
    const char* option;
    int drawnType;           // the axes of the graph drawn before the click
    const char* readOut;     // at the middle of the plot
    int acceptedType;        // once the choice is accepted
    int acceptedFormula;
  };
  const Case cases[] = {
      {"XAxisFormula_0", 0, "X = 100, Y = 0.1000", 0, 0}, {"XAxisFormula_1", 0, "X = 100, Y = 0.1000", 0, 1},
      {"XAxisFormula_2", 0, "X = 100, Y = 0.1000", 0, 2}, {"XAxisFormula_4", 0, "X = 100, Y = 0.1000", 0, 4},
      {"XAxisFormula_5", 0, "X = 100, Y = 0.1000", 0, 5}, {"TypeOption_1", 0, "X = 100, Y = 0.1000", 1, 3},
      {"TypeOption_0", 1, "X = 5000, Y = 5.0000", 0, 3},  {"XAxisFormula_4", 1, "X = 5000, Y = 5.0000", 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + (c.drawnType != 0 ? ", on linear axes" : ", on logarithmic axes"));
    // Both settings are written anew for each case, because the case before ended by storing its
    // own choice.
    Set("DSFormula", QStringLiteral("3"));
    Set("GraphType", QString::number(c.drawnType));
    auto w = Open();
    auto* picture = Child<platform::PictureBox>(*w, QStringLiteral("Picture1"));
    picture->resize(600, 400);
    picture->SettleResize();
    w->Command_Accept_Click();
    ASSERT_TRUE(sink->Log().empty());
    auto readOut = [&] {
      w->Picture1_MouseMove(0.5, 0.5);
      return picture->ToolTipText();
    };
    const QString xUnits = Child<QLabel>(*w, QStringLiteral("XUnits"))->text();
    const QString shown = readOut();
    // Page, cover and settings are copied here, while the graph is as drawn, for comparison after
    // Cancel.
    const std::vector<QString> page = GraphPage(), cover = Cover();
    const shell::RegressionGraphSettings graph = ws.regression.Graph;
    // The middle of the linear axes, 0 to 10000 and 0 to 10, reads 5000 and 5; the logarithmic
    // ones read 100 and 0.1.
    ASSERT_EQ(shown, QString::fromLatin1(c.readOut));
    ASSERT_EQ(graph.GraphType, c.drawnType);

    saved.clear();
    w->Command_SetParameters_Click();
    Click(*w, c.option);
    Click(*w, "Command_Cancel");
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(ws.regression.Graph.DSFormula, graph.DSFormula);
    EXPECT_EQ(ws.regression.Graph.GraphType, graph.GraphType);
    EXPECT_EQ(ws.regression.Graph.XUnitsLabel, graph.XUnitsLabel);
    // The lower limits are compared too, because they depend on the axis type: 1 and 0.001 on
    // logarithmic axes, 0 on linear ones.
    EXPECT_EQ(ws.regression.Graph.XAxisLow, graph.XAxisLow);
    EXPECT_EQ(ws.regression.Graph.YAxisLow, graph.YAxisLow);
    EXPECT_EQ(Child<QLabel>(*w, QStringLiteral("XUnits"))->text(), xUnits);
    EXPECT_EQ(readOut(), shown);
    EXPECT_EQ(GraphPage(), page);
    EXPECT_EQ(Cover(), cover);

    // Accepted, it is stored and drawn.
    w->Command_SetParameters_Click();
    // No option is clicked again: the frame keeps the cancelled choice in its controls, and this
    // Accept takes it up.
    w->Command_Accept_Click();
    EXPECT_EQ(Stored("GraphType"), QString::number(c.acceptedType));
    EXPECT_EQ(Stored("DSFormula"), QString::number(c.acceptedFormula));
    EXPECT_EQ(ws.regression.Graph.GraphType, c.acceptedType);
    // Numbers holds the messages logged. It is empty when the fit succeeded, and the workspace
    // then has the new formula.
    if (Numbers().empty()) {
      EXPECT_EQ(ws.regression.Graph.DSFormula, c.acceptedFormula);
    } else {
      // Both blasts have the same charge: no fit against it, and the graph
      // shown stays.
      EXPECT_EQ(Numbers(), std::vector<int>{kTextFitError});
      // The settings are stored before the fit is tried. After a failed fit the store therefore
      // holds the new formula, while the workspace keeps the one the visible graph was drawn with.
      EXPECT_EQ(ws.regression.Graph.DSFormula, graph.DSFormula);
      EXPECT_EQ(GraphPage(), page);
    }
    // The next case expects an empty log after its first Accept.
    sink->ClearLog();
  }
}

// The airblast graph's values are millibars: its Y units are its own,
// whatever the seismic graphs show.
TEST_F(WindowTest, TheAirblastGraphStatesItsOwnUnits) {
  Database(TwoBlasts());
  // A label stored by the seismic graphs, which must neither appear on the airblast graph nor be
  // overwritten by it.
  Set("YUnitsLabel", QStringLiteral("mm/s"));
  auto w = Open(QStringLiteral("Acoustic"));
  EXPECT_EQ(Box(*w, "YLabel"), QStringLiteral("mb"));
  w->Command_Accept_Click();
  ASSERT_TRUE(sink->Log().empty());
  EXPECT_EQ(Child<QLabel>(*w, QStringLiteral("YUnits"))->text(), QStringLiteral("mb"));
  const std::vector<QString> page = GraphPage();
  EXPECT_TRUE(Says(page, QStringLiteral("mb")));
  EXPECT_FALSE(Says(page, QStringLiteral("mm/s")));
  EXPECT_FALSE(Says(page, QStringLiteral("in/s")));
  // The airblast label has a key of its own, so accepting one kind leaves the label of the other
  // as it was.
  EXPECT_EQ(Stored("AirblastUnitsLabel"), QStringLiteral("mb"));
  EXPECT_EQ(Stored("YUnitsLabel"), QStringLiteral("mm/s"));

  // Each kind keeps the label accepted for it.
  w->Command_SetParameters_Click();
  Type(*w, "YLabel", QStringLiteral("kPa"));
  w->Command_Accept_Click();
  EXPECT_EQ(Stored("AirblastUnitsLabel"), QStringLiteral("kPa"));
  w = Open(QStringLiteral("Seismic"));
  EXPECT_EQ(Box(*w, "YLabel"), QStringLiteral("mm/s"));
  w = Open(QStringLiteral("Acoustic"));
  EXPECT_EQ(Box(*w, "YLabel"), QStringLiteral("kPa"));
}

// Print, Preview, Word and Predictions have a fit of the database shown to
// work from only once Accept has drawn its graph; a later fit that fails
// leaves the graph shown and what they state.
TEST_F(WindowTest, OutputsWaitForAGraphOfTheDatabaseShown) {
  // Registered so that the Predictions button can become enabled along with the other three.
  ws.tools.Register(QStringLiteral("Predictions"), [](QWidget* owner) { return std::make_unique<QDialog>(owner); });
  const char* const outputs[] = {"Command_Print", "Command_Preview", "Command_Word", "Command_Predictions"};
  Database(TwoBlasts());
  // Another database's fit, still in the workspace.
  ws.regression.SeismicFit = {5, -2, 0.5f, 0.1f, 4, 6, 3, 7};
  auto w = Open();
  for (const char* name : outputs) EXPECT_FALSE(Child<QPushButton>(*w, QString::fromLatin1(name))->isEnabled()) << name;
  auto* picture = Child<platform::PictureBox>(*w, QStringLiteral("Picture1"));
  picture->resize(600, 400);
  w->Command_Accept_Click();
  ASSERT_TRUE(sink->Log().empty());
  for (const char* name : outputs) EXPECT_TRUE(Child<QPushButton>(*w, QString::fromLatin1(name))->isEnabled()) << name;
  // A copy, since the workspace's own fit is what the failing attempt below might change.
  const shell::RegressionFit fit = ws.regression.SeismicFit;
  EXPECT_NEAR(fit.Slope, -1, 1e-6);
  w->Picture1_MouseMove(0.5, 0.5);
  const QString shown = picture->ToolTipText();
  const std::vector<QString> page = GraphPage(), cover = Cover();

  // Both blasts have the same charge: no fit against it.
  w->Command_SetParameters_Click();
  Click(*w, "XAxisFormula_1");
  // The axis type changes together with the formula, so that either of them wrongly taken over
  // would show in the read-out, the page or the cover.
  Click(*w, "TypeOption_1");
  w->Command_Accept_Click();
  EXPECT_EQ(Numbers(), std::vector<int>{kTextFitError});
  EXPECT_EQ(ws.regression.SeismicFit.Intercept, fit.Intercept);
  EXPECT_EQ(ws.regression.SeismicFit.Slope, fit.Slope);
  EXPECT_EQ(ws.regression.SeismicFit.Correlation, fit.Correlation);
  EXPECT_EQ(ws.regression.Graph.DSFormula, 3);
  EXPECT_EQ(ws.regression.Graph.GraphType, 0);
  w->Picture1_MouseMove(0.5, 0.5);
  EXPECT_EQ(picture->ToolTipText(), shown);
  EXPECT_EQ(GraphPage(), page);
  EXPECT_EQ(Cover(), cover);
  for (const char* name : outputs) EXPECT_TRUE(Child<QPushButton>(*w, QString::fromLatin1(name))->isEnabled()) << name;

  // The window on another database starts over.
  Database({{{"Distance", 10}, {"Charge Size", 1}, {"Peak Velocity", 2}},
            {{"Distance", 20}, {"Charge Size", 1}, {"Peak Velocity", 1}}});
  // The workspace still holds the fit of the first database, yet the outputs are disabled: they
  // depend on a graph drawn by this window.
  w = Open();
  for (const char* name : outputs) EXPECT_FALSE(Child<QPushButton>(*w, QString::fromLatin1(name))->isEnabled()) << name;
}

// The parameter frame stands over the graph, left of the results, the
// heading boxes and the buttons beside it, as near the middle of the window
// as that allows; only a graph narrower than the frame has it reach over
// them, from the window's left edge.
TEST_F(WindowTest, TheParameterFrameLeavesTheSideColumnInSight) {
  Database(TwoBlasts());
  auto w = Open();
  w->show();
  auto* frame = Child<QGroupBox>(*w, QStringLiteral("Frame2"));
  // The layout is only settled once the window is shown, so the positions are read after the frame
  // has become visible.
  ASSERT_TRUE(QTest::qWaitFor([frame] { return frame->isVisible(); }, 20000));
  const QRect over = frame->geometry();
  // Mapped to the window, because a widget's own x counts from its parent, which need not be the
  // window.
  const int side = Child<QWidget>(*w, QStringLiteral("Frame1"))->mapTo(w.get(), QPoint(0, 0)).x();
  const int middle = (w->width() - over.width()) / 2;
  // With a window 1000 wide, a frame 500 wide and the side column at 600, the middle would be 250,
  // but 600 - 500 = 100 is as far right as the frame may start. With the column at 400 the result
  // would be -100, so the frame starts at 0 and reaches over the column.
  EXPECT_EQ(over.left(), std::max(0, std::min(middle, side - over.width())));
  EXPECT_EQ(over.top(), std::max(0, (w->height() - over.height()) / 2));
  // With less room than this the overlap is expected, so there is nothing to check.
  if (side >= over.width()) {
    for (const char* name : {"Frame1", "Text1_0", "Text1_5", "Command_SetParameters", "Command_Headings"}) {
      QWidget* c = Child<QWidget>(*w, QString::fromLatin1(name));
      EXPECT_FALSE(over.intersects(QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size()))) << name;
    }
  }
}

TEST_F(WindowTest, HelpAndARefusedDatabase) {
  Database(TwoBlasts());
  auto w = Open();
  int helped = 0;
  w->help = [&](int context) { helped = context; };
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // Sent to a box and not to the window: F1 has to bring up help wherever the focus is.
  QCoreApplication::sendEvent(Child<QLineEdit>(*w, QStringLiteral("XMajor")), &f1);
  EXPECT_EQ(helped, kSeismicGraphHelp);
  w.reset();

  // A database the opening refuses: its message, and no window.
  ws.regression.RegressionDatabasePath = dir.filePath(QStringLiteral("none.reg"));
  bool shown = false;
  // The last argument is called with the window once it is open, so shown stays false if the
  // opening stops at the missing file.
  OpenSeismicGraph(ws, *store, nullptr, QStringLiteral("Seismic"), [&](Seismic_Graph&) { shown = true; });
  EXPECT_FALSE(shown);
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].error, kErrCouldNotFindFile);
}

}  // namespace
}  // namespace quorvane::regression
