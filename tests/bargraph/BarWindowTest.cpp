// The bar-graph window: set-up, the plot, the boxes, keys, mouse and panel.
#include <gtest/gtest.h>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "../platform/DrawingTestSupport.h"
#include "bargraph/BarPages.h"
#include "bargraph/DisplayBarGraph.h"
#include "eventfile/EventReader.h"
#include "platform/widgets/PictureBox.h"
#include "printing/GeneralPreview.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/BarRecordInMemory.h"
#include "support/ListMessageSink.h"

namespace quorvane::bargraph {
namespace {

class BarWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    sink = std::make_shared<testsupport::ListMessageSink>();
    ws.messages = sink;
    ws.printing.EventLoopYield = [] {};
    store = std::make_unique<shell::SettingsStore>(dir.filePath("settings.ini"));
  }
  // A record of `bars` bars of `interval` (units of 6 s) starting 2026-11-03
  // at `hour`:`minute`, then the window on it.
  Display_Bar_Graph& Open(int bars, int interval = 10, int hour = 8, int minute = 0, float scale = 1.0f) {
    testsupport::SetBarRecord(ws.events, "BG001.BAR", {2026, 11, 3, hour, minute}, {2026, 11, 4, 8, 0}, interval,
                              bars, scale);
    return Show();
  }
  Display_Bar_Graph& Show() {
    window = std::make_unique<Display_Bar_Graph>(ws, *store, nullptr);
    window->resize(1000, 700);
    window->show();
    return *window;
  }
  int Lines(platform::PictureBox& p) {
    int n = 0;
    for (const std::string& op : p.Recording()) n += op.find("\"op\":\"line\"") != std::string::npos;
    return n;
  }
  bool Shows(platform::PictureBox& p, const std::string& text) {
    for (const std::string& op : p.Recording())
      if (op.find("\"text\":\"" + text) != std::string::npos) return true;
    return false;
  }
  // Whether a text item of the picture holds `text` anywhere.
  bool Holds(platform::PictureBox& p, const std::string& text) {
    for (const std::string& op : p.Recording())
      if (op.find("\"text\":\"") != std::string::npos && op.find(text) != std::string::npos) return true;
    return false;
  }
  // What the read-out strip holds, its texts joined.
  std::string Strip() {
    std::string all;
    for (const std::string& op : window->Picture_DataValues->Recording()) {
      const auto at = op.find("\"text\":\"");
      if (at == std::string::npos) continue;
      all += op.substr(at + 8, op.find('"', at + 8) - at - 8) + "|";
    }
    return all;
  }
  void Type(platform::ValidatedBox* box, const QString& text) { box->setText(text); }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<testsupport::ListMessageSink> sink;
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<Display_Bar_Graph> window;
};

TEST_F(BarWindowTest, SetUpShowsTheWholeRecordWithDefaultScales) {
  ws.settings.Startup.AcousticDefault = 120;
  ws.settings.Startup.SeismicDefault = 0.2f;
  ws.events.Bar.BarAcousticPeak = 95;
  ws.events.Bar.BarSeismicPeak = 37;  // 0.37 in/s at scale 1
  auto& w = Open(100);
  EXPECT_EQ(w.windowTitle(), "Bar Graph Display");
  EXPECT_EQ(w.Air_Scale->text(), "120");
  EXPECT_EQ(w.Seis_Scale->text(), "0.37");
  EXPECT_EQ(w.Seis_Scale_Metric->text(), "9.40");
  EXPECT_EQ(w.LeftTime->text(), "0");
  EXPECT_EQ(w.RightTime->text(), "100");
  EXPECT_EQ(ws.events.Current.LeftSample, 0);
  EXPECT_EQ(ws.events.Current.RightSample, 100);
  EXPECT_EQ(w.LocatorPosition(), 0);
  EXPECT_EQ(ws.TraceCount, -3);
  EXPECT_EQ(ws.WaveScaleBottom, -4.0f);
  EXPECT_TRUE(ws.events.Status.ModeFlag.empty());
  // A louder peak is its own default; a small seismic default is cut to the box.
  ws.events.Bar.BarAcousticPeak = 134;
  ws.events.Bar.BarSeismicPeak = 0;
  ws.settings.Startup.SeismicDefault = 0.023125f;
  Show();
  EXPECT_EQ(window->Air_Scale->text(), "134");
  EXPECT_EQ(window->Seis_Scale->text(), "0.02");
  EXPECT_EQ(window->Seis_Scale_Metric->text(), "0.51");
}

TEST_F(BarWindowTest, PlotDrawsPanesGridBarsAndLettersWithTheLocatorAsOverlay) {
  auto& w = Open(20);
  auto& bar = ws.events.Bar;
  bar.BarData(0, 5) = 100;  // 140 dB
  bar.BarData(1, 5) = 20;
  w.RedrawBarGraph();
  // 21 grid lines, three baselines, 21 bars a pane, and the cap of the
  // 140 dB bar cut at the top of its 120 dB pane.
  EXPECT_EQ(w.Air_Scale->text(), "120");
  EXPECT_EQ(Lines(*w.Picture_BarGraph), 21 + 3 + 3 * 21 + 1);
  EXPECT_TRUE(Shows(*w.Picture_BarGraph, "VS"));
  EXPECT_EQ(w.Picture_BarGraph->Overlays().count("Locator"), 1u);
  // Only seismic: one pane at baseline 0.
  w.Check1->click();
  w.Check3->click();
  EXPECT_EQ(ws.TraceCount, -1);
  EXPECT_EQ(ws.WaveScaleBottom, 0.0f);
  EXPECT_EQ(Lines(*w.Picture_BarGraph), 5 + 1 + 21);
  // A scale that cannot be a full scale: baseline and letter, no bars.
  w.Seis_Scale->setText("0");
  w.RedrawBarGraph();
  EXPECT_EQ(Lines(*w.Picture_BarGraph), 5 + 1);
  EXPECT_TRUE(Shows(*w.Picture_BarGraph, "S"));
}

// A bar above its full scale stops short of the pane above under a cap that
// marks it as cut (the top pane's at the picture's top): a seismic bar
// never runs up into the acoustic pane. Bars within the scale stay whole.
TEST_F(BarWindowTest, ABarAboveTheScaleStopsShortOfThePaneAboveWithACap) {
  auto& w = Open(20);
  auto& bar = ws.events.Bar;
  bar.BarData(0, 5) = 255;  // 148 dB
  bar.BarData(1, 5) = 20;   // 0.2 in/s
  bar.BarData(2, 5) = 5;    // 0.05 in/s
  w.Air_Scale->setText("134");
  w.Seis_Scale->setText("0.05");
  w.RedrawBarGraph();
  std::vector<QJsonObject> lines;
  for (const std::string& op : w.Picture_BarGraph->Recording()) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(op)).object();
    if (o["op"].toString() == "line") lines.push_back(o);
  }
  struct Case {
    double base, top;
    bool cut;
  };
  // Acoustic (top pane), seismic (under it, whose headroom ends 0.1 under
  // the acoustic baseline), vector sum exactly at its full scale.
  for (const Case& c : {Case{0, 1, true}, Case{-2, -0.1, true}, Case{-4, -3, false}}) {
    double top = -1e9;
    int caps = 0;
    for (const QJsonObject& l : lines) {
      const double x1 = l["x1"].toDouble(), x2 = l["x2"].toDouble(), y1 = l["y1"].toDouble(), y2 = l["y2"].toDouble();
      if (x1 == 5 && x2 == 5 && std::min(y1, y2) == c.base) top = std::max(y1, y2);
      if (y1 == y2 && std::abs(y1 - c.top) < 1e-9 && x1 < 5 && x2 > 5 && x2 - x1 < 1) ++caps;
    }
    EXPECT_NEAR(top, c.top, 1e-9) << c.base;
    EXPECT_EQ(caps, c.cut ? 1 : 0) << c.base;
  }
}

TEST_F(BarWindowTest, ManyBarsDrawOneLinePerPixelColumn) {
  auto& w = Open(32767);
  for (int i = 1; i <= 32767; ++i) ws.events.Bar.BarData(1, i) = static_cast<int16_t>(i % 50);
  w.RedrawBarGraph();
  const int width = w.Picture_BarGraph->width();
  const int lines = Lines(*w.Picture_BarGraph);
  EXPECT_LE(lines, 21 + 3 + 3 * (width + 2));
  EXPECT_GT(lines, 21 + 3 + width);
}

TEST_F(BarWindowTest, EmptyRecordShowsNothingAndTrapsNoFocus) {
  auto& w = Open(0);
  EXPECT_EQ(ws.events.Current.RightSample, 0);
  EXPECT_EQ(Lines(*w.Picture_BarGraph), 0);
  w.RightTime->Leave();
  w.LeftTime->Leave();
  EXPECT_EQ(w.RightTime->text(), "0");
  EXPECT_FALSE(w.RightTime->hasFocus());
  EXPECT_FALSE(w.LeftTime->hasFocus());
}

TEST_F(BarWindowTest, ZoomButtonsStepTenBarsAtTheRightEdge) {
  auto& w = Open(100);
  for (int expected : {90, 80, 70, 60}) {
    w.Command_ZoomIn->click();
    EXPECT_EQ(ws.events.Current.RightSample, expected);
  }
  EXPECT_EQ(w.RightTime->text(), "60");
  w.Command_ZoomOut->click();
  EXPECT_EQ(ws.events.Current.RightSample, 70);
  for (int k = 0; k < 5; ++k) w.Command_ZoomOut->click();
  EXPECT_EQ(ws.events.Current.RightSample, 100);
  ws.events.Current.LeftSample = 90;
  w.Command_ZoomIn->click();
  EXPECT_EQ(ws.events.Current.RightSample, 100);
}

TEST_F(BarWindowTest, DragZoomKeepsTheWindowInTheRecordAndMovesTheLocator) {
  auto& w = Open(100);
  auto drag = [&](double x1, double x2) {
    w.Picture_BarGraph_MouseMove(0, 0, x1, 0.5);
    w.Picture_BarGraph_MouseDown(1, 0, x1, 0.5);
    w.Picture_BarGraph_MouseMove(1, 0, x2, -1.0);
    EXPECT_EQ(w.Picture_BarGraph->Overlays().count("Shape1"), 1u);
    w.Picture_BarGraph_MouseUp(1, 0, x2, -1.0);
    EXPECT_EQ(w.Picture_BarGraph->Overlays().count("Shape1"), 0u);
  };
  drag(20.4, 35.6);
  EXPECT_EQ(ws.events.Current.LeftSample, 20);
  EXPECT_EQ(ws.events.Current.RightSample, 36);
  EXPECT_EQ(w.LeftTime->text(), "20");
  EXPECT_EQ(w.RightTime->text(), "36");
  EXPECT_EQ(w.LocatorPosition(), 20);
  EXPECT_EQ(w.Shape1().width, 0);
  drag(22, 31);  // nine bars: nothing changes
  EXPECT_EQ(ws.events.Current.LeftSample, 20);
  EXPECT_EQ(ws.events.Current.RightSample, 36);
  w.ResetBarGraph();
  drag(80, 180);  // past the right end
  EXPECT_EQ(ws.events.Current.LeftSample, 80);
  EXPECT_EQ(ws.events.Current.RightSample, 100);
}

TEST_F(BarWindowTest, LocatorReadOutCarriesIntoTheNextDay) {
  auto& w = Open(100, 10, 23, 30);
  auto& bar = ws.events.Bar;
  bar.BarData(0, 57) = 100;
  bar.BarData(1, 57) = 2;
  bar.BarData(2, 57) = 3;
  w.Locator->setText("57");
  w.Locator->Leave();
  EXPECT_EQ(w.LocatorPosition(), 57);
  EXPECT_EQ(ws.BarTimeHours, 0);
  EXPECT_EQ(ws.BarTimeMinutes, 57);
  EXPECT_EQ(ws.BarTimeSeconds, 0);
  EXPECT_EQ(Strip(), "11/04/2026  00:27:00     |A:140 dB|S:0.0200in/s 0.508mm/s  |VS:0.0300in/s 0.762mm/s|");
  // Beyond the record: the previous bar, and the box keeps the focus.
  w.Locator->setText("5000");
  w.Locator->Leave();
  EXPECT_EQ(w.Locator->text(), "57");
  EXPECT_EQ(w.LocatorPosition(), 57);
  // A bar without an acoustic reading.
  w.Picture_BarGraph_MouseDown(1, 0, 10.2, 0.5);
  EXPECT_EQ(w.LocatorPosition(), 10);
  EXPECT_NE(Strip().find("Air: 0 dB"), std::string::npos);
  // A click with the right button, or beside the plot, does nothing here.
  w.Picture_BarGraph_MouseDown(2, 0, 30, 0.5);
  w.Picture_BarGraph_MouseDown(1, 0, 100.2, 0.5);
  EXPECT_EQ(w.LocatorPosition(), 10);
  w.Picture_BarGraph_MouseDown(1, 0, 100.1, 0.5);
  EXPECT_EQ(w.LocatorPosition(), 100);
}

TEST_F(BarWindowTest, ArrowKeysStepTheLocatorWithinTheWindow) {
  auto& w = Open(100);
  w.Locator->setText("90");
  w.Locator->Leave();
  w.Picture_BarGraph_KeyDown(39, 1);
  EXPECT_EQ(w.LocatorPosition(), 90);
  w.Picture_BarGraph_KeyDown(39, 0);
  EXPECT_EQ(w.LocatorPosition(), 91);
  w.Picture_BarGraph_KeyDown(37, 1);
  EXPECT_EQ(w.LocatorPosition(), 81);
  w.Locator->setText("0");
  w.Locator->Leave();
  w.Picture_BarGraph_KeyDown(37, 0);
  EXPECT_EQ(w.LocatorPosition(), 0);
}

TEST_F(BarWindowTest, TooltipsFollowThePanes) {
  auto& w = Open(100);
  ws.events.Bar.BarData(0, 3) = 1;
  ws.events.Bar.BarData(2, 4) = 50;
  EXPECT_NE(w.ReadoutAt(3, 0.5).indexOf("Acoustic = 100 dB ("), -1);
  EXPECT_NE(w.ReadoutAt(4, 0.5).indexOf("Acoustic = 0 dB ("), -1);
  w.Check1->click();
  EXPECT_EQ(w.ReadoutAt(4, -1.5), "Vector Sum: = 0.5000 in/s 12.700 mm/s (11/03/2026  08:04:00)");
  EXPECT_EQ(w.ReadoutAt(4, -0.5), "");
  EXPECT_EQ(w.ReadoutAt(140, 0.5), "");
  w.Picture_BarGraph_MouseMove(0, 0, 4, -1.5);
  EXPECT_NE(w.Picture_BarGraph->ToolTipText().indexOf("Vector Sum"), -1);
}

TEST_F(BarWindowTest, TheLastChannelStaysMarked) {
  auto& w = Open(50);
  w.Check1->click();
  w.Check2->click();
  w.Check3->click();
  EXPECT_TRUE(w.Check3->isChecked());
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0], "At least one channel must be marked.");
  EXPECT_EQ(ws.TraceCount, -1);
}

TEST_F(BarWindowTest, TimeBoxesCheckTheirWindow) {
  auto& w = Open(1440);
  Type(w.RightTime, "x");
  EXPECT_EQ(w.RightTime->text(), "1440");
  Type(w.RightTime, "");
  EXPECT_EQ(w.RightTime->text(), "1440");
  // Equal to the left time, above the record, beyond 16 bits: reset.
  for (const char* text : {"0", "1441", "99999"}) {
    Type(w.RightTime, text);
    w.RightTime->Leave();
    EXPECT_EQ(w.RightTime->text(), "1440") << text;
    EXPECT_EQ(ws.events.Current.RightSample, 1440);
    w.Locator->Leave();  // the unchecked leave after a refusal
  }
  Type(w.RightTime, "700");
  w.RightTime->Leave();
  EXPECT_EQ(ws.events.Current.RightSample, 700);
  Type(w.LeftTime, "800");
  w.LeftTime->Leave();
  EXPECT_EQ(w.LeftTime->text(), "0");
  // After a refusal the user's next entry is checked and applied at once.
  Type(w.RightTime, "5");
  w.RightTime->Leave();
  EXPECT_EQ(ws.events.Current.RightSample, 5);
  // A time box shows the whole bar it took, the bar the plot, the panel and
  // the page use.
  Type(w.RightTime, "50.6");
  w.RightTime->Leave();
  EXPECT_EQ(w.RightTime->text(), "51");
  EXPECT_EQ(ws.events.Current.RightSample, 51);
  Type(w.LeftTime, "12.4");
  w.LeftTime->Leave();
  EXPECT_EQ(w.LeftTime->text(), "12");
  EXPECT_EQ(ws.events.Current.LeftSample, 12);
  w.Picture_Headings_Paint();
  EXPECT_TRUE(Holds(*w.Picture_Headings, "\"text\":\" 39 \"")) << "bars shown: 51 - 12";
}

TEST_F(BarWindowTest, ScaleBoxesKeepTheirRangesAndEachOtherInStep) {
  ws.settings.Startup.SeismicDefault = 0.2f;
  ws.settings.Startup.AcousticDefault = 120;
  auto& w = Open(100);
  // A scale out of the record's range, or none, is refused in words and the
  // box shows the scale in force again.
  struct Case {
    const char* typed;
    const char* shown;
    const char* said;  // the start of the message, "" for none
  } inches[] = {{"0.04", "0.2", "A seismic scale of 0.04 in/s cannot be drawn here: the scale must lie between 0.05 "
                                "and 25.00 in/s (1.27 and 635.00 mm/s)."},
                {"0.05", "0.05", ""},
                {"25", "25.0", ""},
                {"25.5", "25.0", "A seismic scale of 25.5 in/s"},
                {"", "25.0", "The Seismic Scale is not a valid number."}};
  for (const Case& c : inches) {
    sink->messages.clear();
    Type(w.Seis_Scale, c.typed);
    w.Seis_Scale->Leave();
    EXPECT_EQ(w.Seis_Scale->text(), c.shown) << c.typed;
    EXPECT_EQ(sink->messages.size(), *c.said ? 1 : 0) << c.typed;
    if (*c.said && !sink->messages.isEmpty()) {
      EXPECT_TRUE(sink->messages[0].startsWith(c.said)) << c.typed;
    }
  }
  Type(w.Seis_Scale_Metric, "5.08");
  w.Seis_Scale_Metric->Leave();
  EXPECT_EQ(w.Seis_Scale->text(), "0.20");
  EXPECT_FLOAT_EQ(ws.BarReport.BarSeisScale, 20.0f);
  Type(w.Seis_Scale, "a");
  EXPECT_EQ(w.Seis_Scale->text(), "0.20");
  // Acoustic: 108..160 dB, rounded; a letter resets at once.
  Type(w.Air_Scale, "1a");
  EXPECT_EQ(w.Air_Scale->text(), "120");
  for (auto [typed, shown] : {std::pair{"107", "120"}, {"161", "120"}, {"160", "160"}, {"108", "108"}, {"", "120"}}) {
    Type(w.Air_Scale, typed);
    w.Air_Scale->Leave();
    EXPECT_EQ(w.Air_Scale->text(), shown) << typed;
    w.Locator->Leave();  // the unchecked leave after a refusal
  }
}

// The seismic scale typed in one box is the one in force, and the other box
// shows it converted, whole; leaving either box as it is, or typing there
// the value it shows, changes nothing (the mm/s box takes four typed
// characters, but 115.57 is never read back as 115.).
TEST_F(BarWindowTest, PairedSeismicBoxesShowAndKeepTheScaleTyped) {
  ws.settings.Startup.SeismicDefault = 0.2f;
  auto& w = Open(100);
  struct Case {
    bool metric;  // typed in the mm/s box
    const char* typed;
    const char* inches;       // the in/s box, the scale in force
    const char* millimetres;  // the mm/s box
  } cases[] = {{false, "0.86", "0.86", "21.84"},  {false, "3.93", "3.93", "99.82"},
               {false, "4.55", "4.55", "115.57"}, {false, "7.87", "7.87", "199.90"},
               {false, "10", "10.0", "254.00"},   {true, "5", "0.20", "5.08"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    platform::ValidatedBox* typedBox = c.metric ? w.Seis_Scale_Metric : w.Seis_Scale;
    platform::ValidatedBox* other = c.metric ? w.Seis_Scale : w.Seis_Scale_Metric;
    auto check = [&](const char* step) {
      EXPECT_EQ(w.Seis_Scale->text(), c.inches) << step;
      EXPECT_EQ(w.Seis_Scale_Metric->text(), c.millimetres) << step;
      EXPECT_FLOAT_EQ(ws.BarReport.BarSeisScale, static_cast<float>(QString(c.inches).toDouble() * 100)) << step;
      // The panel states the same scale.
      w.Picture_Headings_Paint();
      const std::string inches = QString::number(QString(c.inches).toDouble(), 'f', 2).toStdString();
      EXPECT_TRUE(Holds(*w.Picture_Headings, inches + "in/s  (")) << step;
      EXPECT_TRUE(Holds(*w.Picture_Headings, std::string(")   ") + c.millimetres + "mm/s  (")) << step;
    };
    Type(typedBox, c.typed);
    typedBox->Leave();
    check("typed");
    other->Leave();  // Tab through the other box
    typedBox->Leave();
    check("both left as shown");
    // The other box's value typed there anew, one zero longer.
    Type(other, other->text() + "0");
    other->Leave();
    check("the other's value typed there");
  }
}

// A scale typed in either box, on records of every gain, is the scale in
// force: above zero, the one both boxes show (the in/s box exactly, the
// mm/s box to its last digit), near what was typed, drawn in the seismic
// pane and stated on the printed page. A scale the record cannot be drawn
// at (below 0.05 in/s per unit of gain) is refused in words and the boxes
// keep the scale in force.
TEST_F(BarWindowTest, ASmallTypedScaleIsTheScaleInForceOnEveryGain) {
  ws.settings.Startup.SeismicDefault = 0.2f;
  const struct Typed {
    bool metric;
    const char* text;
    double value;  // in its box's unit
  } typedScales[] = {{true, "0.1", 0.1}, {true, "0.12", 0.12}, {false, "0.004", 0.004}, {true, "0,12", 0.12}};
  for (const unsigned gain : {0u, 32u, 64u, 96u, 128u}) {
    const float scale = eventfile::BarGainScale(gain).value();
    for (const Typed& t : typedScales) {
      SCOPED_TRACE(testing::Message() << "gain byte " << gain << ", " << t.text << (t.metric ? " mm/s" : " in/s"));
      auto& w = Open(20, 10, 8, 0, scale);
      // Bar 5 at half the scale about to be typed.
      const double typedInches = t.metric ? t.value / 25.4 : t.value;
      ws.events.Bar.BarData(1, 5) = static_cast<int16_t>(std::max(1.0, std::round(typedInches * 50 / scale)));
      const QString before = w.Seis_Scale->text();
      sink->messages.clear();
      platform::ValidatedBox* box = t.metric ? w.Seis_Scale_Metric : w.Seis_Scale;
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, QString::fromLatin1(t.text));
      ASSERT_EQ(box->text(), t.text) << "the box takes what a small scale needs";
      box->Leave();

      const bool drawable = typedInches >= scale * 0.05 - 1e-12;
      const double inches = w.Seis_Scale->text().toDouble();
      const double millimetres = w.Seis_Scale_Metric->text().toDouble();
      EXPECT_GT(inches, 0);
      EXPECT_FLOAT_EQ(ws.BarReport.BarSeisScale, static_cast<float>(inches * 100));
      const QString metricText = w.Seis_Scale_Metric->text();
      const double lastDigit = std::pow(10.0, -(metricText.size() - metricText.indexOf('.') - 1));
      EXPECT_LE(std::abs(millimetres - inches * 25.4), lastDigit / 2 + 1e-12) << metricText.toStdString();
      if (drawable) {
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
        EXPECT_NEAR(inches, typedInches, typedInches * 0.05) << w.Seis_Scale->text().toStdString();
      } else {
        ASSERT_EQ(sink->messages.size(), 1);
        EXPECT_TRUE(sink->messages[0].startsWith(QStringLiteral("A seismic scale of %1 %2 cannot be drawn here")
                                                     .arg(QLatin1String(t.text), t.metric ? "mm/s" : "in/s")))
            << sink->messages[0].toStdString();
        EXPECT_EQ(w.Seis_Scale->text(), before);
      }

      // Drawn: bar 5 of the seismic pane (base -2) at its share of the scale.
      w.RedrawBarGraph();
      const double counts = ws.events.Bar.BarData(1, 5);
      const double expected = std::min(1.0, counts * scale / 100 / inches);
      bool drawn = false;
      for (const std::string& op : w.Picture_BarGraph->Recording()) {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(op)).object();
        if (o["op"].toString() == "line" && o["x1"].toDouble() == 5 && o["x2"].toDouble() == 5 &&
            o["y1"].toDouble() == -2 && o["y2"].toDouble() > -2) {
          drawn = true;
          EXPECT_NEAR(o["y2"].toDouble() + 2, expected, 1e-6);
        }
      }
      EXPECT_TRUE(drawn);
      // The panel and the page state the scale in force, above zero.
      const QRegularExpression stated(QStringLiteral("^(\\d+\\.\\d+) ?in/s"));
      std::optional<double> panel, printed;
      w.Picture_Headings_Paint();
      for (const std::string& op : w.Picture_Headings->Recording()) {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(op)).object();
        if (const auto m = stated.match(o["text"].toString()); m.hasMatch()) panel = m.captured(1).toDouble();
      }
      // The page the preview shows (closed as it opens) takes the window's
      // scales.
      QTimer closer;
      closer.setInterval(0);
      QObject::connect(&closer, &QTimer::timeout, [this] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d != window.get()) d->reject();
      });
      closer.start();
      w.Command_Preview_Click();
      closer.stop();
      EXPECT_FLOAT_EQ(ws.BarReport.BarSeisScale, static_cast<float>(inches * 100));
      platform::testing::RecordedDevice page{QSizeF(12240, 15840), false};
      ws.printing.OutputDevice = &page.device;
      PrintBarGraph(ws);
      ws.printing.OutputDevice = nullptr;
      for (const platform::TextOp& op : page.OpsOf<platform::TextOp>())
        if (const auto m = stated.match(op.text); m.hasMatch()) printed = m.captured(1).toDouble();
      EXPECT_EQ(panel, inches);
      EXPECT_EQ(printed, inches);
    }
  }
}

// At 12 points the List panel's grid grows with the window until every
// column shows; a window too narrow for them all gives the grid its whole
// width.
TEST_F(BarWindowTest, TheListGridGrowsUntilEveryColumnShows) {
  const QFont font = QApplication::font();
  QFont large = font;
  large.setPointSizeF(12);
  QApplication::setFont(large);
  for (const int width : {1024, 700}) {
    auto& w = Open(100);
    w.resize(width, 700);
    QApplication::processEvents();
    w.Command_List_Click();
    QTableView* grid = w.MSFlexGrid1;
    // The grid's layout runs from the event loop.
    const auto shown = [&] {
      const int columns = grid->horizontalHeader()->length();
      return columns > 0 && (grid->viewport()->width() >= columns || w.Frame1->width() >= w.width() - 2);
    };
    EXPECT_TRUE(QTest::qWaitFor(shown, 20000))
        << width << ": " << grid->viewport()->width() << " for " << grid->horizontalHeader()->length();
    EXPECT_LE(w.Frame1->width(), w.width()) << width;
  }
  QApplication::setFont(font);
}

TEST_F(BarWindowTest, PanelShowsTheRecordWindowAndScales) {
  auto& w = Open(50);
  ws.events.Current.RightSample = 45;
  w.Air_Scale->setText("140");
  w.Seis_Scale->setText("0.2");
  w.Picture_Headings_Paint();
  auto& p = *w.Picture_Headings;
  EXPECT_TRUE(Shows(p, "Job: "));
  EXPECT_TRUE(Shows(p, "0.0 min"));
  EXPECT_TRUE(Shows(p, " to 45.0 minute"));
  EXPECT_TRUE(Shows(p, "140 dB  (10.00 dB/div)   "));
  EXPECT_TRUE(Shows(p, "0.20in/s  (0.050in/s/div)   5.08mm/s  (1.270mm/s/div)"));
  EXPECT_TRUE(Shows(p, "1 Minute     "));
  // A box that holds no number leaves its value out.
  w.Air_Scale->blockSignals(true);
  w.Air_Scale->setText("");
  w.Air_Scale->blockSignals(false);
  w.Picture_Headings_Paint();
  EXPECT_FALSE(Shows(p, "140 dB"));
  // Heading boxes keep BarHeadings.
  w.Text1[2]->setText("Site C");
  EXPECT_EQ(ws.BarHeadings[2], "Site C");
}

// The preview writes the main window's status panel (its name, or that its
// page cannot be drawn here); once it closes, the panel names the bar-graph
// window again.
TEST_F(BarWindowTest, TheStatusPanelNamesTheWindowAgainWhenThePreviewCloses) {
  Display_Bar_Graph& w = Open(100);
  ASSERT_EQ(ws.status->Text(), ws.Text(900));
  for (const auto click : {&Display_Bar_Graph::Command_PreviewList_Click, &Display_Bar_Graph::Command_Preview_Click}) {
    QString whileShown;
    QTimer::singleShot(0, [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<printing::General_Preview*>(top); p && p->isVisible()) {
          whileShown = ws.status->Text();
          p->reject();
        }
    });
    (w.*click)();
    EXPECT_NE(whileShown.toStdString(), ws.Text(900).toStdString()) << "the preview wrote the panel";
    EXPECT_EQ(ws.status->Text().toStdString(), ws.Text(900).toStdString());
  }
}

}  // namespace
}  // namespace quorvane::bargraph
