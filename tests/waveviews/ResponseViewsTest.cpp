// The response views in the analysis window: the spectra and the wave from
// the frame's Accept, the spectra graph (band peaks, ranges, panels, the
// clamped curve, the band checks), the wave on the stacked traces with its
// grid over them, the readouts, the units option, the List button, a
// refused computation, and the printout of both modes.
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractButton>
#include <QCoreApplication>
#include <cmath>

#include "analysisoutput/OutputCommands.h"
#include "analysiswindow/WindowFixture.h"
#include "platform/printer/PrinterSystem.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "spectrumviews/LogGraph.h"
#include "waveviews/InstallWaveViews.h"
#include "waveviews/ResponseViews.h"
#include "waveviews/WaveViews.h"

namespace quorvane::waveviews {
namespace {

using analysiswindow::ptResponseSpectra;
using analysiswindow::ptResponseWave;
using analysiswindow::Standardwave;

// A line that is not valid JSON gives an empty object, whose fields read as empty text or 0, so it
// matches none of the operations looked for.
QJsonObject Op(const std::string& line) { return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object(); }

// The same limit of 10 is applied whichever unit is shown, and 10 itself still belongs to the
// lower range. In U.S. units 10 gives 0.01 to 10 and 10.01 gives 0.1 to 100; with units 1 the
// steps are 1 to 1000 and 10 to 10000. Units 2 gets the upper metric range even for a maximum of
// 0.1.
TEST(ResponseViewRange, TheViewComparesResponseMaxWithTenInBothUnits) {
  struct Case {
    int16_t units;
    double max;
    float low, high;
    bool metric;
  };
  const Case cases[] = {{0, 10, 0.01f, 10, false}, {0, 10.01, 0.1f, 100, false}, {1, 10, 1, 1000, true},
                        {1, 10.5, 10, 10000, true}, {2, 0.1, 10, 10000, true}};
  for (const Case& c : cases) {
    const graphs::VelocityRange r = spectrumviews::ResponseVelocityRange(c.units, c.max);
    EXPECT_EQ(r.VelocityLow, c.low) << c.units << " " << c.max;
    EXPECT_EQ(r.VelocityHigh, c.high) << c.units << " " << c.max;
    EXPECT_EQ(r.metric, c.metric);
  }
}

// Unlike the frame's fixture, this one installs the real views and output commands, so Accept
// computes and draws from the fixture's record. The tests then judge the drawing from the
// operations recorded by the lower picture. Results live in ws.analysis and stay there between
// draws, which lets a test replace them and draw again without a new computation.
class ResponseViews : public analysiswindow::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The readouts and labels are compared as text with a decimal point, so the locale is fixed
    // here.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.settings.Startup.UseVS = true;
    analysisoutput::InstallOutputCommands(catalog);
    spectrumviews::InstallSpectrumViews(catalog);
    InstallWaveViews(catalog);
    ws.ShowActivity = [this](const QString& text) { panel = text; };
  }
  void Menu(const char* name) { Item(name)->trigger(); }
  void Accept() { Find<QPushButton>("Command_AcceptDamping")->click(); }
  // Takes the user's way, menu and then Accept, so the view starts out with computed spectra and
  // the default band.
  Standardwave& OpenSpectra() {
    Standardwave& w = Open();
    Menu("Menu_Analyses_Response");
    Accept();
    return w;
  }
  // The recorded ops of the lower picture.
  std::vector<QJsonObject> Ops() {
    // Parsed anew at each call: the result describes the picture as it is now and does not follow
    // later draws.
    std::vector<QJsonObject> ops;
    for (const std::string& line : window->Picture_DataValues->Recording()) ops.push_back(Op(line));
    return ops;
  }
  QStringList DataTexts() { return TextStrings(window->Picture_DataValues); }
  // Draws the spectra over the boxes' band from a result set by hand.
  void DrawOver(const char* low, const char* high) {
    window->LowHz->setText(QString::fromLatin1(low));
    window->UpHz->setText(QString::fromLatin1(high));
    // Draws directly and computes nothing, so values put into AnalysisData by hand survive and the
    // peaks are taken from them.
    DrawResponse(*window);
  }
  // Fills 1 to 50 Hz of the three channels alike. AnalysisPeaks and ResponseMax still belong to
  // the former data until the next draw.
  void HandMadeSpectra(float value) {
    ws.analysis.AnalysisData.Reset(0, 2, 0, 50);
    for (int c = 0; c < 3; ++c)
      for (int f = 1; f <= 50; ++f) ws.analysis.AnalysisData(c, f) = value;
  }
  QString panel;
};

TEST_F(ResponseViews, TheSpectraFromTheFrameDrawThreePanelsWithTheBandPeaks) {
  Standardwave& w = OpenSpectra();
  EXPECT_TRUE(MessageNumbers().empty()) << Messages().join("|").toStdString();
  EXPECT_EQ(ws.ProcessType, ptResponseSpectra);
  EXPECT_EQ(panel, "Response Spectra");
  EXPECT_FALSE(w.FrameMessage->isVisible());
  EXPECT_FALSE(w.FrameResponse->isVisible());
  EXPECT_TRUE(Find("Command_List")->isEnabled());
  EXPECT_EQ(w.LowHz->text(), "1");
  EXPECT_EQ(w.UpHz->text(), "25");
  EXPECT_TRUE(w.VScrollConvert->isHidden());
  EXPECT_FALSE(w.FrameFrequencyAxis->isHidden());
  // The pictures split in two equal heights.
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_WaveForm").height, w.Geometry("Picture_DataValues").height);

  // The band's peaks: the first maximum of 1..25 Hz, ResponseMax without a
  // margin.
  const auto& r = ws.analysis;
  // The search below reads this array by frequency, so its last index must be the expected 50
  // before going on.
  ASSERT_EQ(r.AnalysisData.ColLast(), 50);
  float largest = 0;
  // Finds the peaks again independently of the view. The comparison is strict, so the first of
  // several equal maxima gives the frequency, and the exact comparison of the floats holds because
  // the peak is a copy of a cell.
  for (int c = 0; c < 3; ++c) {
    float peak = 0;
    int at = 0;
    for (int f = 1; f <= 25; ++f)
      if (r.AnalysisData(c, f) > peak) {
        peak = r.AnalysisData(c, f);
        at = f;
      }
    EXPECT_EQ(r.AnalysisPeaks[c], peak) << c;
    EXPECT_EQ(r.AnalysisPeakFreqs[c], at) << c;
    largest = std::max(largest, peak);
  }
  EXPECT_EQ(r.ResponseMax, largest);
  // The count of panels is stored as a negative number.
  EXPECT_EQ(ws.TraceCount, -3);
  EXPECT_FLOAT_EQ(ws.GraphLeftMargin, 2.0f);

  const QStringList texts = DataTexts();
  EXPECT_EQ(texts.value(0), "Response Spectra - Damping = 5%");
  EXPECT_EQ(texts.count("Frequency Hz"), 3);
  EXPECT_EQ(texts.count("PSRV"), 3);
  EXPECT_EQ(texts.count("Radial"), 1);
  EXPECT_EQ(texts.count("25"), 3);
  EXPECT_EQ(texts.count("10"), 3);  // the decade inside 1..25
  // Built from the peak before rounding, so the millimetres are not 25.4 times the two-decimal
  // inches.
  const QString radialPeak = QString::number(r.AnalysisPeaks[0], 'f', 2) + "in/s " +
                             QString::number(r.AnalysisPeaks[0] * 25.4, 'f', 2) + "mm/s @ " +
                             QString::number(r.AnalysisPeakFreqs[0]) + "Hz";
  EXPECT_TRUE(texts.contains(radialPeak)) << radialPeak.toStdString();

  // The readout in the middle of the first panel: 5 Hz on 1..25.
  w.Picture_DataValues_MouseMove(0, 0, 0.5f, 0);
  // Both axes are logarithmic. A panel is 1 wide, so x = 0.5 between 1 and 25 Hz is the square
  // root of 25, 5 Hz; y is the power of ten, so y = 0 reads 1 in/s, or 25.4 mm/s.
  EXPECT_EQ(w.Picture_DataValues->ToolTipText(), "Frequency =  5.00  Value = 1.00in/s 25.40mm/s");

  // The units option redraws in mm/s.
  w.OptionFrequencyAxis[1]->click();
  EXPECT_EQ(ws.settings.Analysis.VFUnits, 1);
  EXPECT_TRUE(DataTexts().contains("(1000.00) "));
  EXPECT_TRUE(saved.filter("VFUnits").isEmpty());

  // The List button hands the band drawn to the list.
  w.UpHz->setText("40");
  Find<QAbstractButton>("Command_List")->click();
  EXPECT_EQ(modals, QStringList{"ResponseList"});
  EXPECT_EQ(ws.ResponseLowFreq, 1);
  // Setting the text of the box does not redraw, so the graph still shows 1 to 25 and the list
  // must get 25, not the 40 standing in the box.
  EXPECT_EQ(ws.ResponseHighFreq, 25);
}

TEST_F(ResponseViews, PanelsStandSideBySideInTheChannelOrder) {
  struct Case {
    bool radial, vertical, transverse;
    std::vector<double> lefts;  // the scale's left edge at each caption
    float margin;
  };
  // The left edge of the scale falls by the margin from panel to panel: -0.95, -2.95, -4.95 with
  // margin 2.0, and -0.5, -2.1 with margin 1.6. A lower left edge puts the panel's own zero
  // further to the right in the picture.
  const Case cases[] = {{true, true, true, {-0.95, -2.95, -4.95}, 2.0f},
                        {true, false, true, {-0.5, -2.1}, 1.6f},
                        {false, true, false, {-0.2}, 1.6f}};  // one panel keeps the margin
  // Differs from the order of the data, where radial comes first, so a view that ignored the
  // setting would draw Radial first. The acoustic channel has no panel and must leave no gap.
  ws.settings.Startup.ChannelOrder = {"Transverse", "Acoustic", "Radial", "Vertical"};
  Standardwave& w = OpenSpectra();
  for (const Case& c : cases) {
    w.Check2->setChecked(c.radial);
    w.Check3->setChecked(c.vertical);
    w.Check4->setChecked(c.transverse);
    DrawResponse(w);
    std::vector<double> lefts;
    QStringList captions;
    for (const QJsonObject& o : Ops()) {
      const QString text = o["text"].toString();
      if (o["op"] == "text" && (text == "Radial" || text == "Vertical" || text == "Transverse")) {
        // The scale in force when the caption is drawn is recorded with it, which ties each left
        // edge to its panel.
        lefts.push_back(o["scale"].toArray()[0].toDouble());
        captions << text;
      }
    }
    // The loop below indexes both lists together, so their lengths must agree first.
    ASSERT_EQ(lefts.size(), c.lefts.size());
    for (size_t i = 0; i < lefts.size(); ++i) EXPECT_NEAR(lefts[i], c.lefts[i], 1e-6);
    EXPECT_FLOAT_EQ(ws.GraphLeftMargin, c.margin);
    EXPECT_EQ(ws.TraceCount, -static_cast<int>(c.lefts.size()));
    if (c.radial && c.transverse) {
      EXPECT_EQ(captions.value(0), "Transverse");
    }
  }
  // No channel: the title alone.
  w.Check2->setChecked(false);
  // The last case left the transverse channel off, so no channel is left after this.
  w.Check3->setChecked(false);
  DrawResponse(w);
  EXPECT_EQ(DataTexts(), QStringList{"Response Spectra - Damping = 5%"});
}

TEST_F(ResponseViews, TheCurveRunsAlongTheBottomBelowTheRangeAndThePeakTextKeepsTheTrueValue) {
  Standardwave& w = OpenSpectra();
  // With just the radial panel left, a single curve is expected and its texts cannot be mixed up
  // with those of other panels.
  w.Check3->setChecked(false);
  w.Check4->setChecked(false);
  // Below 0.01 in/s, the bottom of this range, so the curve has to be held at the frame's lower
  // edge.
  HandMadeSpectra(0.001f);
  ws.analysis.AnalysisData(0, 7) = 0.5f;
  ws.analysis.AnalysisData(0, 9) = 0.5f;
  DrawOver("1", "25");
  EXPECT_EQ(ws.analysis.AnalysisPeakFreqs[0], 7);  // the first of equal maxima
  EXPECT_EQ(ws.analysis.ResponseMax, 0.5f);
  // Now the peak too lies under the bottom of the range. Its text must come from the data: 0.006
  // rounds to 0.01 in/s, but 0.006 x 25.4 gives 0.15 mm/s, where the clamped 0.01 would give 0.25.
  ws.analysis.AnalysisData(0, 7) = 0.006f;
  ws.analysis.AnalysisData(0, 9) = 0.006f;
  DrawOver("1", "25");
  EXPECT_TRUE(DataTexts().contains("0.01in/s 0.15mm/s @ 7Hz")) << DataTexts().join("|").toStdString();
  std::vector<QJsonObject> curves;
  for (const QJsonObject& o : Ops())
    if (o["op"] == "polyline" && o["color"].toInt() == ws.settings.Colors.ColorRadial) curves.push_back(o);
  // Guards the access to curves[0] below and shows that the curve is one unbroken polyline.
  ASSERT_EQ(curves.size(), 1u);
  const QJsonArray points = curves[0]["points"].toArray();
  ASSERT_EQ(points.size(), 26);  // the start, then 1..25 Hz
  for (const auto& p : points) EXPECT_DOUBLE_EQ(p.toArray()[1].toDouble(), -2.0);  // log10 of 0.01 in/s
  // The upper limit of the band falls on the right edge of the panel, at 1.
  EXPECT_DOUBLE_EQ(points.last().toArray()[0].toDouble(), 1.0);

  // The U.S. label pairs, each text followed by a blank.
  const QStringList texts = DataTexts();
  // Each label pair is one velocity in both units: 0.01 in/s is 0.25 mm/s and 10 in/s is 254 mm/s.
  for (const char* label : {"0.01 ", "(0.25) ", "10.00 ", "(254.00) "}) EXPECT_TRUE(texts.contains(label)) << label;
}

// A refused band must leave the former graph standing, which is why the checks have to come before
// the clearing.
TEST_F(ResponseViews, TheBandIsCheckedBeforeThePictureIsCleared) {
  Standardwave& w = OpenSpectra();
  struct Case {
    const char *low, *high;
    int message;  // 0: drawn
    QString lowAfter, highAfter;
  };
  // A lower limit of 0 is reported and the box put back to 1, while the other refused texts stay
  // for the user to correct. An upper limit past 50 is brought down without a message.
  const Case cases[] = {
      {"0", "25", 1618, "1", "25"},        // the logarithm of 0
      {"30", "20", 1616, "30", "20"},      // lower above upper
      {"abc", "25", 1614, "abc", "25"},    // not a number
      {"5", "x", 1615, "5", "x"},          // not a number
      {"5", "80", 0, "5", "50"},           // past the spectra: brought to 50
      {"20", "20", 0, "20", "20"},         // equal limits: the frame without a curve
  };
  for (const Case& c : cases) {
    sink->ClearLog();
    // Gives each case a valid picture to lose. It raises no message itself, so the numbers read
    // below belong to the case's own band.
    DrawOver("1", "25");
    const size_t before = Ops().size();
    DrawOver(c.low, c.high);
    if (c.message) {
      EXPECT_EQ(MessageNumbers(), std::vector<int>{c.message}) << c.low << "-" << c.high;
      // The same number of operations as before shows that the picture was neither cleared nor
      // added to.
      EXPECT_EQ(Ops().size(), before) << c.low << "-" << c.high;
    } else {
      EXPECT_TRUE(MessageNumbers().empty()) << c.low << "-" << c.high;
    }
    EXPECT_EQ(w.LowHz->text(), c.lowAfter);
    EXPECT_EQ(w.UpHz->text(), c.highAfter);
  }
  // The equal band drew its frames and no curve; the list keeps it.
  int curves = 0;
  // The picture still holds the last case, 20 to 20. Black polylines are left out of the count,
  // since the curves are told by their channel colours.
  for (const QJsonObject& o : Ops()) curves += o["op"] == "polyline" && o["color"].toInt() != 0;
  EXPECT_EQ(curves, 0);
  // Equal limits count as drawn, so the band is remembered and the List button can use it.
  EXPECT_EQ(ResponseMemory::Of(w).drawnBand->low, 20);
  EXPECT_EQ(ResponseMemory::Of(w).drawnBand->high, 20);
}

// Tells the ticks apart by their length alone, 0.15 for a minor and 0.2 for a decade or for the
// end of the axis.
TEST_F(ResponseViews, TheTicksOfTwoBands) {
  Standardwave& w = OpenSpectra();
  w.Check3->setChecked(false);
  w.Check4->setChecked(false);
  struct Case {
    const char *low, *high;
    int minors, decades;
  };
  // 1..25: minors at 2..10, at 10 again as the next decade's first, and
  // 20, with the decade 10; 10..50: 20, 30, 40.
  const Case cases[] = {{"1", "25", 11, 1}, {"10", "50", 3, 0}};
  for (const Case& c : cases) {
    DrawOver(c.low, c.high);
    int minors = 0, majors = 0, endTicks = 0;
    for (const QJsonObject& o : Ops()) {
      // Keeps the vertical lines that start on the bottom edge, at -2, the logarithm of 0.01 in/s;
      // grid and frame lines elsewhere are passed over.
      if (o["op"] != "line" || std::abs(o["y1"].toDouble() + 2) > 1e-9 || o["x1"] != o["x2"]) continue;
      const double rise = o["y2"].toDouble() - o["y1"].toDouble();
      if (std::abs(rise - 0.15) < 1e-9) ++minors;
      // The tick at x = 1 marks the upper limit and is counted apart. The lower limit counts as no
      // decade: 10 to 50 gives 0, though it starts at 10.
      if (std::abs(rise - 0.2) < 1e-9) (o["x1"].toDouble() == 1 ? endTicks : majors)++;
    }
    EXPECT_EQ(minors, c.minors) << c.low;
    EXPECT_EQ(majors, c.decades) << c.low;
    EXPECT_EQ(endTicks, 1) << c.low;
    EXPECT_EQ(DataTexts().count(QString::fromLatin1(c.high)), 1);
  }
  (void)w;
}

TEST_F(ResponseViews, TheWaveDrawsItsTracesThenTheGridAndReadsThePointer) {
  // Set before the frame opens, so the frame proposes 8 Hz and Accept stores and uses it.
  ws.settings.Analysis.ResponseFrequency = 8;
  Standardwave& w = Open();
  Menu("Menu_Analyses_ResponseWave");
  Accept();
  EXPECT_TRUE(MessageNumbers().empty()) << Messages().join("|").toStdString();
  EXPECT_EQ(ws.ProcessType, ptResponseWave);
  EXPECT_EQ(panel, "Response Wave Form");
  EXPECT_FALSE(w.VScrollConvert->isHidden());
  EXPECT_TRUE(w.LowHz->isHidden());
  // The same rule as for the scale alone: a display scale of exactly 1 still takes the divisor
  // 100.
  EXPECT_EQ(w.ConvertScaleDivisor, ws.analysis.DisplayScale <= 1 ? 100 : 10);
  EXPECT_EQ(w.Label_Convert[0]->text(), "in/s");
  // Three channels and the vector sum, again stored as a negative count.
  EXPECT_EQ(ws.TraceCount, -4);
  EXPECT_FLOAT_EQ(ws.WaveScaleBottom, -7.6f);
  EXPECT_GT(ws.analysis.DisplayScale, 0);

  // Four traces with their letters, then only the grid's grey lines.
  const std::vector<QJsonObject> ops = Ops();
  // The number of operations stands for "no grid line found"; the search then keeps the lowest
  // index.
  size_t lastTrace = 0, firstGrid = ops.size();
  int traces = 0;
  for (size_t i = 0; i < ops.size(); ++i) {
    if (ops[i]["op"] == "polyline") {
      ++traces;
      lastTrace = i;
    }
    if (ops[i]["op"] == "line" && ops[i]["color"].toInt() == 0xC0C0C0) firstGrid = std::min(firstGrid, i);
  }
  EXPECT_EQ(traces, 4);
  EXPECT_LT(lastTrace, firstGrid);
  // Without this check a picture with no grid at all would pass the comparison above.
  ASSERT_LT(firstGrid, ops.size());
  EXPECT_EQ(DataTexts(), (QStringList{"R", "V", "T", "VS"}));

  // The readout on the radial zero line at the window's start.
  const float x = static_cast<float>(ws.events.Current.LeftSample);
  // Places the pointer on the radial trace at its first shown sample: the value divided by the
  // display scale is its height in the picture, so the readout has to choose R.
  const float y = ws.analysis.AnalysisData(0, ws.events.Current.LeftSample) / ws.analysis.DisplayScale;
  w.Picture_DataValues_MouseMove(0, 0, x, y);
  EXPECT_TRUE(w.Picture_DataValues->ToolTipText().startsWith("R: = ")) << w.Picture_DataValues->ToolTipText().toStdString();
  EXPECT_TRUE(w.Picture_DataValues->ToolTipText().contains(" in/s "));
  // The heading shows the response peaks.
  EXPECT_TRUE(TextStrings(w.Picture_Headings).join("|").contains("Response Wave Form"));
}

TEST_F(ResponseViews, ARefusedComputationShowsItsMessageAndKeepsTheView) {
  Standardwave& w = OpenSpectra();
  ASSERT_EQ(ws.ProcessType, ptResponseSpectra);
  // The peak, the sample window and the number of drawn operations are noted here while the view
  // is still good, and compared after each refusal.
  const float peak = ws.analysis.AnalysisPeaks[0];
  const auto left = ws.events.Current.LeftSample, right = ws.events.Current.RightSample;
  const size_t drawn = Ops().size();
  // A window past the record's samples.
  w.RightTime->setText("1000");
  // Lets the changed time box take effect now, so that its own message is logged before the loop
  // clears the log.
  ASSERT_TRUE(Settled(w));  // the wave plot's own complaint comes first
  for (const char* menu : {"Menu_Analyses_Response", "Menu_Analyses_ResponseWave"}) {
    sink->ClearLog();
    // Both analyses are asked for from the spectra view. The wave's refusal matters most, as
    // ProcessType must not have changed to the wave by then.
    Menu(menu);
    Accept();
    EXPECT_EQ(Messages().size(), 1) << menu << Messages().join("|").toStdString();
    EXPECT_EQ(ws.ProcessType, ptResponseSpectra) << menu;
    EXPECT_EQ(ws.events.Current.LeftSample, left);
    EXPECT_EQ(ws.events.Current.RightSample, right);
    EXPECT_EQ(ws.analysis.AnalysisPeaks[0], peak);
    EXPECT_EQ(Ops().size(), drawn);
    // The progress message has to be taken down on the way out of a failure as well.
    EXPECT_FALSE(w.FrameMessage->isVisible());
  }
}

// The response band is taken in whole hertz: the boxes, the graph and the
// page state it, whichever separator was typed.
TEST_F(ResponseViews, ABandTypedWithAFractionIsShownDrawnAndPrintedAsItsWholeHertz) {
  auto printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
  ws.printing.CurrentPrinter.SetSystem(printers);
  ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
  // Replaces the pause for events during printing with nothing, so the print runs straight
  // through.
  ws.printing.EventLoopYield = [] {};
  QStringList pages;
  platform::ReportCatalog& c = ws.printing.Catalog;
  c.PrintStandard = [](int16_t&) {};
  c.PrintResponse = [&] {
    pages << QStringLiteral("%1-%2").arg(ws.ResponseLowFreq).arg(ws.ResponseHighFreq);
    // Closes the document as a real page would, and does so just when the output goes to a
    // printer.
    if (ws.printing.Device().IsPrinter()) ws.printing.Device().EndDoc();
  };
  Standardwave& w = OpenSpectra();
  // The halves go to the even neighbour: 2.5 becomes 2, 24.5 becomes 24 and 23.5 becomes 24.
  // Cutting off the fraction would give 23 for the last, and rounding halves up would give 3 and
  // 25 for the others. Point and comma are both read as the separator.
  for (const char* low : {"2", "2.5", "2,5"}) {
    for (const char* high : {"24", "24,5", "23.5"}) {
      const std::string what = std::string(low) + " " + high;
      w.LowHz->setText(QString::fromLatin1(low));
      w.UpHz->setText(QString::fromLatin1(high));
      // Setting the text does not start the check, so leaving the upper box is imitated. This one
      // event must bring both boxes to whole hertz.
      QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
      QCoreApplication::sendEvent(w.UpHz, &leave);
      EXPECT_TRUE(MessageNumbers().empty()) << what;
      EXPECT_EQ(w.LowHz->text(), "2") << what;
      EXPECT_EQ(w.UpHz->text(), "24") << what;
      EXPECT_EQ(ResponseMemory::Of(w).drawnBand->low, 2) << what;
      EXPECT_EQ(ResponseMemory::Of(w).drawnBand->high, 24) << what;
      // The panels' end labels.
      const QStringList texts = DataTexts();
      // One end label for each of the three panels.
      EXPECT_EQ(texts.count("2"), 3) << what;
      EXPECT_EQ(texts.count("24"), 3) << what;
      sink->Queue("text:copies=1");
      Find<QAbstractButton>("Command_Print")->click();
      EXPECT_EQ(pages.value(pages.size() - 1), "2-24") << what;
    }
  }
}

TEST_F(ResponseViews, BothModesPrintThroughTheirPagesAndNameTheirPreviewAndExport) {
  auto printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
  ws.printing.CurrentPrinter.SetSystem(printers);
  ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
  ws.printing.EventLoopYield = [] {};
  QStringList calls;
  platform::ReportCatalog& c = ws.printing.Catalog;
  c.PrintStandard = [&](int16_t& headingOnly) { calls << QStringLiteral("PrintStandard(%1)").arg(headingOnly); };
  const auto page = [&](const char* name) {
    // The name is copied into the returned function, as the factory's argument is gone when the
    // page is printed; the rest is held by reference and lives as long as the test.
    return [&, name] {
      calls << QStringLiteral("%1 %2-%3").arg(name).arg(ws.ResponseLowFreq).arg(ws.ResponseHighFreq);
      if (ws.printing.Device().IsPrinter()) ws.printing.Device().EndDoc();
    };
  };
  c.PrintResponse = page("PrintResponse");
  c.PrintResponseWave = page("PrintResponseWave");
  Standardwave& w = OpenSpectra();
  // No focus change follows, yet the page is expected to say 3-25, so the Print button has to take
  // up the typed limit itself.
  w.LowHz->setText("3");
  sink->Queue("text:copies=1");
  Find<QAbstractButton>("Command_Print")->click();
  EXPECT_EQ(analysisoutput::PreviewKind(ws), "PSRV");
  EXPECT_EQ(analysisoutput::WordKind(ws), "Word PSRV");

  Menu("Menu_Analyses_ResponseWave");
  Accept();
  ASSERT_EQ(ws.ProcessType, ptResponseWave);
  sink->Queue("text:copies=1");
  Find<QAbstractButton>("Command_Print")->click();
  // Each page comes after the standard heading, called with 1. The wave has no band of its own,
  // and the limits of the spectra stay in place while it prints.
  EXPECT_EQ(calls, (QStringList{"PrintStandard(1)", "PrintResponse 3-25", "PrintStandard(1)", "PrintResponseWave 3-25"}));
  EXPECT_EQ(analysisoutput::PreviewKind(ws), "PSRV Waveform");
  EXPECT_EQ(analysisoutput::WordKind(ws), "Word PSRV Waveform");
  ASSERT_TRUE(Find("Command_Preview")->isEnabled());
  // The preview opens its window under the same name that PreviewKind returns for the current
  // mode.
  Find<QAbstractButton>("Command_Preview")->click();
  EXPECT_EQ(modals, QStringList{"General_Preview"});
  EXPECT_EQ(ws.printing.ReportName, "PSRV Waveform");
}

}  // namespace
}  // namespace quorvane::waveviews
