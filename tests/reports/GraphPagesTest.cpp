// The graph pages under the standard heading on the recording with
// synthetic metrics: the spectrum page, the velocity/frequency page with the
// criterion's limit curves read from small fixture databases, and the
// response spectra page.
#include <QFile>
#include <cmath>

#include "ReportTestSupport.h"
#include "graphs/CriteriaFixture.h"
#include "graphs/CriteriaStore.h"

namespace quorvane::reports {
namespace {

using testing::FixturePoint;
using testing::FixtureTitle;

class GraphPageTest : public ReportFixture {
 protected:
  GraphPageTest() {
    ws.settings.Page.MarginLeft = 720;
    ws.settings.Page.MarginRight = 720;
    ws.settings.Page.MarginBottom = 720;
    ws.settings.Colors.ColorAcoustic = 0x000080;
    ws.settings.Colors.ColorRadial = 0x0000FF;
    ws.settings.Colors.ColorVertical = 0x00FF00;
    ws.settings.Colors.ColorTransverse = 0xFF0000;
    ws.settings.Colors.ColorRadial2 = 0x00FFFF;
    ws.settings.Colors.ColorVertical2 = 0xFFFF00;
    ws.settings.Colors.ColorTransverse2 = 0xFF00FF;
    ws.ProgramFolder = dir.path();
  }
  // The page on a fresh recording, the current point where a heading would
  // have left it; returns the error number of the page's message, or 0.
  int Draw(void (EventPages::*draw)()) {
    sink->ClearLog();
    page->Clear();
    platform::OutputDevice& d = ws.printing.Device();
    d.Scale(0, 0, 12240, 15840);
    d.SetFontName(QStringLiteral("Times New Roman"));
    d.SetCurrentY(6000);
    (pages.*draw)();
    d.Flush();
    return sink->Log().empty() ? 0 : sink->Log().back().error;
  }
  std::vector<std::vector<QPointF>> Curves(int32_t color) const {
    std::vector<std::vector<QPointF>> out;
    for (const platform::DrawOp& op : page->Ops())
      if (const auto* p = std::get_if<platform::PolylineOp>(&op.body); p && p->pen.color == color)
        out.push_back(p->points);
    return out;
  }
  std::optional<DrawnText> Exactly(const QString& text, size_t nth = 0) const {
    for (const DrawnText& t : Texts())
      if (t.text == text && nth-- == 0) return t;
    return std::nullopt;
  }
  size_t Count(const QString& text) const {
    size_t n = 0;
    for (const DrawnText& t : Texts()) n += t.text == text;
    return n;
  }
  const GraphSlotRecord& Slot(size_t k) const { return pages.GraphValues().slotRecords.at(k); }
};

// ---------------------------------------------------------------------------
// The spectrum page

class SpectrumPageTest : public GraphPageTest {
 protected:
  SpectrumPageTest() {
    shell::AnalysisSettings& a = ws.settings.Analysis;
    a.FFTType = QStringLiteral("Amplitude");
    a.FFTFrequencyAxis = QStringLiteral("Logarithmic");
    a.FFTAmplitudeAxis = QStringLiteral("Scaled");
    a.HanningWindow = 1;
    a.FFTLowFreq = 1;
    a.FFTHighFreq = 100;
    // 1024 points at 1024 samples/s: one bin a hertz, 0..512.
    Spectrum(ws.analysis.AnalysisData, ws.analysis.AnalysisPeaks, ws.analysis.AnalysisPeakFreqs, 1024);
    ws.analysis.FFTSize = 1024;
  }
  static void Spectrum(analysis::Grid<float>& data, analysis::Row<float>& peaks, analysis::Row<float>& freqs,
                       int bins) {
    data.Reset(0, 3, 0, bins / 2);
    peaks.Reset(0, 3);
    freqs.Reset(0, 3);
    for (int c = 0; c < 4; ++c) {
      for (int i = 0; i <= bins / 2; ++i) data(c, i) = static_cast<float>(0.1 * (c + 1) / (1 + std::abs(i - 20)));
      peaks[c] = static_cast<float>(0.1 * (c + 1));
      freqs[c] = 20;
    }
  }
  void Compare() {
    ws.CompareMode = -1;
    ws.events.Compare.SampleRate2 = 1024;
    ws.analysis.FFTSize2 = 1024;
    Spectrum(ws.analysis.CompareData, ws.analysis.ComparePeaks, ws.analysis.ComparePeakFreqs, 1024);
    for (int c = 0; c < 4; ++c) {
      ws.analysis.ComparePeakFreqs[c] = 30;
      ws.analysis.ComparePeaks[c] *= 2;
      for (int i = 0; i <= 512; ++i) ws.analysis.CompareData(c, i) *= 3;
    }
  }
  double X(const GraphSlotRecord& s, double f) const {
    const double low = std::max<double>(1, ws.settings.Analysis.FFTLowFreq);
    return s.GraphLeft + s.GraphWidth * (std::log10(f) - std::log10(low)) /
                             (std::log10(ws.settings.Analysis.FFTHighFreq) - std::log10(low));
  }
};

TEST_F(SpectrumPageTest, TitleByTypeAndWindowAndSlotsInTheChannelOrder) {
  struct Case {
    const char* type;
    int hanning;
    const char* title;
  };
  const Case cases[] = {{"Amplitude", 1, "Fourier Analysis (Amplitude Spectrum - Hanning Window)"},
                        {"Amplitude", 0, "Fourier Analysis (Amplitude Spectrum - Box Window)"},
                        {"Power", 1, "Fourier Analysis (Power Spectrum - Hanning Window)"},
                        {"Power", 0, "Fourier Analysis (Power Spectrum - Box Window)"}};
  for (const Case& c : cases) {
    ws.settings.Analysis.FFTType = QString::fromLatin1(c.type);
    ws.settings.Analysis.HanningWindow = static_cast<int16_t>(c.hanning);
    ASSERT_EQ(Draw(&EventPages::PrintFFT), 0);
    const auto title = Exactly(QString::fromLatin1(c.title));
    ASSERT_TRUE(title) << c.title;
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->size, 14);
    EXPECT_DOUBLE_EQ(title->y, 6000);
  }
  // Four slots of a quarter width each, in the channel order.
  ws.settings.Startup.ChannelOrder = {"Vertical", "Radial", "Acoustic", "Transverse"};
  yields = 0;
  ASSERT_EQ(Draw(&EventPages::PrintFFT), 0);
  const double width = (12240 - 1440) / 4.0;
  ASSERT_EQ(pages.GraphValues().slotRecords.size(), 4u);
  const int order[] = {2, 1, 0, 3};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(Slot(k).channel, order[k]);
    EXPECT_DOUBLE_EQ(Slot(k).SlotLeft, 720 + k * width);
    // "0.000" is 5 glyphs of 0.5 em at 9 points.
    EXPECT_DOUBLE_EQ(Slot(k).GraphLeft, Slot(k).SlotLeft + 450);
    EXPECT_DOUBLE_EQ(Slot(k).GraphWidth, width - 675);
    // The labels (a tenth of a line lower on the logarithmic axis) stand
    // over the frequency title, which keeps half a frame line and a point
    // (42.5) over the bottom margin's line.
    EXPECT_DOUBLE_EQ(Slot(k).GraphBottom, 15840 - 720 - 42.5 - 216 - 216 - 21.6);
  }
  EXPECT_EQ(ws.TraceCount, -4);
  // The label row: the name, and the peak frequency on the next line; the
  // graphs start one empty line further down.
  const auto vertical = Exactly(QStringLiteral("Vertical"));
  ASSERT_TRUE(vertical);
  EXPECT_EQ(vertical->color, 0x00FF00);
  EXPECT_DOUBLE_EQ(vertical->x, 720 + width / 2 - 8 * 120 / 2.0);
  const double labelY = 6000 + 14 * 24;
  EXPECT_DOUBLE_EQ(vertical->y, labelY);
  EXPECT_DOUBLE_EQ(Slot(0).GraphTop, labelY + 2 * 12 * 24);
  EXPECT_EQ(Count(QStringLiteral("20.00 Hz")), 4u);
  // One yield after every entry, none for the word processor.
  EXPECT_EQ(yields, 4);
  ws.printing.ReportName = QStringLiteral("Word FFT");
  yields = 0;
  ASSERT_EQ(Draw(&EventPages::PrintFFT), 0);
  EXPECT_EQ(yields, 0);
  // One included channel: a slot of the full width with its label centred
  // on the page.
  ws.PrintAcoustic = ws.PrintRadial = ws.PrintTransverse = 0;
  ASSERT_EQ(Draw(&EventPages::PrintFFT), 0);
  ASSERT_EQ(pages.GraphValues().slotRecords.size(), 1u);
  EXPECT_DOUBLE_EQ(Exactly(QStringLiteral("Vertical"))->x, 6120 - 480);
}

TEST_F(SpectrumPageTest, FrequencyAxesLogarithmicAndLinear) {
  ws.PrintAcoustic = ws.PrintVertical = ws.PrintTransverse = 0;
  struct Case {
    const char* axis;
    int low, high;
    std::vector<QString> labels;
  };
  const Case cases[] = {
      {"Logarithmic", 1, 100, {"1", "10", "100"}},
      {"Logarithmic", 5, 250, {"5", "10", "100"}},
      {"Logarithmic", 0, 100, {"1", "10", "100"}},
      {"Linear", 0, 100, {"0", "25", "50", "75", "100"}},
  };
  for (const Case& c : cases) {
    ws.settings.Analysis.FFTFrequencyAxis = QString::fromLatin1(c.axis);
    ws.settings.Analysis.FFTLowFreq = static_cast<int16_t>(c.low);
    ws.settings.Analysis.FFTHighFreq = static_cast<int16_t>(c.high);
    ASSERT_EQ(Draw(&EventPages::PrintFFT), 0) << c.axis << c.low;
    const GraphSlotRecord s = Slot(0);
    std::vector<QString> labels;
    for (const DrawnText& t : Texts())
      if (t.size == 9 && t.y >= s.GraphBottom && t.y < s.GraphBottom + 100) labels.push_back(t.text);
    EXPECT_EQ(labels, c.labels) << c.axis << " " << c.low << ".." << c.high;
  }
  // On the logarithmic axis from 0 the curve starts at 1 Hz, one bin a
  // hertz: from the origin to bin 1.
  ws.settings.Analysis.FFTFrequencyAxis = QStringLiteral("Logarithmic");
  ASSERT_EQ(Draw(&EventPages::PrintFFT), 0);
  const auto curves = Curves(0x0000FF);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].size(), 101u);
  EXPECT_DOUBLE_EQ(curves[0][0].x(), Slot(0).GraphLeft);
  EXPECT_DOUBLE_EQ(curves[0][1].x(), Slot(0).GraphLeft);
}

TEST_F(SpectrumPageTest, BinsLieAtTheUnroundedFrequencyOfEachBin) {
  // 1024 points at 1000 samples/s: 1.024 bins a hertz. The peak bin 20
  // lies at 19.53 Hz, where the readout puts the peak.
  ws.events.Current.SampleRate = 1000;
  ws.PrintAcoustic = ws.PrintVertical = ws.PrintTransverse = 0;
  ASSERT_EQ(Draw(&EventPages::PrintFFT), 0);
  EXPECT_DOUBLE_EQ(pages.GraphValues().BinsPerHz, 1.024);
  const auto curves = Curves(0x0000FF);
  ASSERT_EQ(curves.size(), 1u);
  // The origin, then bins 1 (round(1.024)) to 102 (round(102.4)).
  ASSERT_EQ(curves[0].size(), 103u);
  const QPointF peak = curves[0][20];
  EXPECT_NEAR(peak.x(), X(Slot(0), 20 / 1.024), 1e-6);
  EXPECT_NEAR(peak.y(), Slot(0).GraphTop, 1e-6);
  EXPECT_NEAR(curves[0].back().x(), X(Slot(0), 102 / 1.024), 1e-6);
}

TEST_F(SpectrumPageTest, AmplitudeAxesDivisorsAndPower) {
  ws.PrintAcoustic = 0;
  // Relative: the largest seismic peak, the excluded radial's included.
  ws.PrintRadial = 0;
  ws.settings.Analysis.FFTAmplitudeAxis = QStringLiteral("Relative");
  ws.analysis.AnalysisPeaks[1] = 0.9f;
  ASSERT_EQ(Draw(&EventPages::PrintFFT), 0);
  EXPECT_FLOAT_EQ(pages.GraphValues().CommonPeak, 0.9f);
  EXPECT_EQ(Count(QStringLiteral("9.00E-01")), 2u);
  for (const GraphSlotRecord& s : pages.GraphValues().slotRecords)
    for (const auto& curve : Curves(s.channel == 2 ? 0x00FF00 : 0xFF0000))
      for (const QPointF& p : curve) EXPECT_GT(p.y(), s.GraphTop);
  // Scaled: every curve reaches the top at its peak; a zero peak leaves the
  // graph without a curve.
  ws.settings.Analysis.FFTAmplitudeAxis = QStringLiteral("Scaled");
  ws.analysis.AnalysisPeaks[3] = 0;
  ASSERT_EQ(Draw(&EventPages::PrintFFT), 0);
  // The top label "1" and the axis's start label "1" of both graphs.
  EXPECT_EQ(Count(QStringLiteral("1")), 4u);
  ASSERT_EQ(Curves(0x00FF00).size(), 1u);
  EXPECT_NEAR(Curves(0x00FF00)[0][20].y(), Slot(0).GraphTop, 1e-6);
  EXPECT_TRUE(Curves(0xFF0000).empty());
  const double amplitudeY = Curves(0x00FF00)[0][25].y();
  // Power: the squares over the squared divisor, the peak still at the top.
  ws.settings.Analysis.FFTType = QStringLiteral("Power");
  ws.settings.Analysis.FFTAmplitudeAxis = QStringLiteral("Relative");
  ASSERT_EQ(Draw(&EventPages::PrintFFT), 0);
  EXPECT_EQ(Count(QStringLiteral("8.10E-01")), 2u);
  EXPECT_NEAR(pages.GraphValues().divisors.at(0).divisor, 0.81, 1e-6);
  ws.settings.Analysis.FFTAmplitudeAxis = QStringLiteral("Scaled");
  ASSERT_EQ(Draw(&EventPages::PrintFFT), 0);
  EXPECT_NEAR(Curves(0x00FF00)[0][20].y(), Slot(0).GraphTop, 1e-6);
  EXPECT_GT(Curves(0x00FF00)[0][25].y(), amplitudeY);  // lower on the page
}

TEST_F(SpectrumPageTest, TheComparedEventInItsColourAndReadout) {
  ws.PrintAcoustic = ws.PrintVertical = ws.PrintTransverse = 0;
  Compare();
  ws.settings.Analysis.FFTAmplitudeAxis = QStringLiteral("Relative");
  ASSERT_EQ(Draw(&EventPages::PrintFFT), 0);
  // The two frequencies centred as one text, the second in its colour.
  const auto first = Exactly(QStringLiteral("20.00 Hz"));
  const auto second = Exactly(QStringLiteral("   30.00 Hz"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->color, 0x00FFFF);
  EXPECT_DOUBLE_EQ(first->x, 6120 - 19 * 120 / 2.0);
  EXPECT_DOUBLE_EQ(second->x, first->x + 8 * 120);
  // GraphTop three lines below the label row.
  EXPECT_DOUBLE_EQ(Slot(0).GraphTop, 6000 + 14 * 24 + 3 * 12 * 24);
  // The compared curve on the current event's common peak: above the top.
  const auto compared = Curves(0x00FFFF);
  ASSERT_EQ(compared.size(), 1u);
  EXPECT_LT(compared[0][20].y(), Slot(0).GraphTop);
  ASSERT_EQ(pages.GraphValues().divisors.size(), 2u);
  EXPECT_EQ(pages.GraphValues().divisors[1].event, 2);
  EXPECT_DOUBLE_EQ(pages.GraphValues().divisors[1].divisor, pages.GraphValues().divisors[0].divisor);
}

TEST_F(SpectrumPageTest, ErrorPathsEndThePageAndKillThePrintersJob) {
  // No channel: the slot width divides by zero after the title.
  ws.PrintAcoustic = ws.PrintRadial = ws.PrintVertical = ws.PrintTransverse = 0;
  EXPECT_EQ(Draw(&EventPages::PrintFFT), 11);
  EXPECT_TRUE(Find(QStringLiteral("Fourier Analysis")));
  ws.PrintRadial = -1;
  ws.settings.Analysis.FFTLowFreq = 100;
  EXPECT_EQ(Draw(&EventPages::PrintFFT), 11);
  ws.settings.Analysis.FFTFrequencyAxis = QStringLiteral("Linear");
  EXPECT_EQ(Draw(&EventPages::PrintFFT), 11);
  // A band past the bins held.
  ws.settings.Analysis.FFTLowFreq = 1;
  ws.settings.Analysis.FFTHighFreq = 600;
  EXPECT_EQ(Draw(&EventPages::PrintFFT), 9);
  UsePrinter();
  EXPECT_EQ(Draw(&EventPages::PrintFFT), 9);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"killdoc"}));
  ws.settings.Analysis.FFTHighFreq = 100;
  EXPECT_EQ(Draw(&EventPages::PrintFFT), 0);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"enddoc"}));
}

// ---------------------------------------------------------------------------
// The velocity/frequency page

class CurvesPageTest : public GraphPageTest {
 protected:
  CurvesPageTest() {
    ws.settings.Analysis.CurvesLowFreq = 1;
    ws.settings.Analysis.CurvesHighFreq = 100;
    ws.settings.AutoProcess.SeismicFullScale = 500;
    ws.CriterionIndex = 4;
    Points(ws.analysis.CurvePeaks, ws.analysis.AnalysisData, {{1, 10}, {50, 20}, {1000, 40}, {50, 1}, {50, 100}});
  }
  // Half cycles (peak in hundredths of in/s, frequency) of every channel.
  static void Points(analysis::Grid<float>& peaks, analysis::Grid<float>& freqs,
                     const std::vector<std::pair<float, float>>& points) {
    const int m = static_cast<int>(points.size()) + 1;
    peaks.Reset(1, 3, 0, m);
    freqs.Reset(1, 3, 0, m);
    for (int c = 1; c <= 3; ++c)
      for (size_t i = 0; i < points.size(); ++i) {
        peaks(c, static_cast<int>(i) + 1) = points[i].first;
        freqs(c, static_cast<int>(i) + 1) = points[i].second;
      }
  }
  void Criteria(const std::vector<FixturePoint>& points, std::vector<bool> sets = {true, true, true}) {
    QFile::remove(graphs::CriteriaStore::PathIn(dir.path()));
    testing::WriteCriteria(graphs::CriteriaStore::PathIn(dir.path()),
                           {{3, QStringLiteral("Other")}, {4, QStringLiteral("Particle Velocity Test")}}, points,
                           sets);
  }
  const CurveRecord& Curve(int channel, int set) const {
    for (const CurveRecord& c : pages.GraphValues().curves)
      if (c.channel == channel && c.set == set) return c;
    throw std::runtime_error("no curve");
  }
  double Y(const GraphSlotRecord& s, double v) const {
    const auto& g = pages.GraphValues();
    return s.GraphBottom + (s.GraphTop - s.GraphBottom) * (std::log10(v) - std::log10(g.VelocityLow)) /
                               (std::log10(g.VelocityHigh) - std::log10(g.VelocityLow));
  }
  double X(const GraphSlotRecord& s, double f) const {
    const shell::AnalysisSettings& a = ws.settings.Analysis;
    return s.GraphLeft + s.GraphWidth * (std::log10(f) - std::log10(a.CurvesLowFreq)) /
                             (std::log10(a.CurvesHighFreq) - std::log10(a.CurvesLowFreq));
  }
};

TEST_F(CurvesPageTest, TitleSlotsCaptionsAndAxes) {
  Criteria({});
  ws.settings.Startup.ChannelOrder = {"Acoustic", "Transverse", "Radial", "Vertical"};
  ASSERT_EQ(Draw(&EventPages::PrintCurves), 0);
  const auto title = Exactly(QStringLiteral("Particle Velocity Test"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->size, 14);
  EXPECT_DOUBLE_EQ(title->y, 6000);
  ASSERT_EQ(pages.GraphValues().slotRecords.size(), 3u);
  const int order[] = {3, 1, 2};
  const double width = (12240 - 1440) / 3.0;
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(Slot(k).channel, order[k]);
    // "0.000" is 5 glyphs of 0.5 em at 10 points: 500 twips.
    EXPECT_DOUBLE_EQ(Slot(k).GraphLeft, 720 + k * width + 1.8 * 500);
    EXPECT_DOUBLE_EQ(Slot(k).GraphWidth, width - 2.2 * 500);
    EXPECT_DOUBLE_EQ(Slot(k).GraphTop, 6000 + 2 * 14 * 24);
  }
  const auto caption = Exactly(QStringLiteral("Transverse - in/s (mm/s)"));
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->color, 0xFF0000);
  EXPECT_TRUE(caption->bold);
  EXPECT_DOUBLE_EQ(caption->y, 6000 + 14 * 24);
  // Band 1..100: end labels, the decade label 10 only, in every graph.
  EXPECT_EQ(Count(QStringLiteral("1")), 3u);
  EXPECT_EQ(Count(QStringLiteral("100")), 3u);
  EXPECT_EQ(Count(QStringLiteral("10")), 3u);
  EXPECT_EQ(Count(QStringLiteral("Frequency (Hz)")), 3u);
  // The frequency title stands on the labels' foot, clear of the bottom
  // margin's line by half its width and a point.
  const auto frequency = Exactly(QStringLiteral("Frequency (Hz)"));
  EXPECT_DOUBLE_EQ(frequency->y, Slot(0).GraphBottom + 240);
  EXPECT_DOUBLE_EQ(frequency->y, 15840 - 720 - 42.5 - 240);
  // The velocity labels of 0.01..10 in/s.
  for (const char* label : {"0.01 ", "(0.25) ", "0.10 ", "(2.54) ", "1.00 ", "(25.40) ", "10.00 ", "(254.00) "})
    EXPECT_EQ(Count(QString::fromLatin1(label)), 3u) << label;
  const auto bottom = Exactly(QStringLiteral("(0.25) "));
  EXPECT_DOUBLE_EQ(bottom->y, Slot(0).GraphBottom);
  EXPECT_DOUBLE_EQ(bottom->x, Slot(0).GraphLeft - 7 * 100);
  EXPECT_EQ(ws.TraceCount, -3);
  EXPECT_EQ(yields, 4);
}

TEST_F(CurvesPageTest, MarksAboveTheBottomStrictlyInsideTheBandAndForBothEvents) {
  Criteria({});
  ws.PrintVertical = ws.PrintTransverse = 0;
  ASSERT_EQ(Draw(&EventPages::PrintCurves), 0);
  // 0.01 in/s lies on the bottom, 1 Hz and 100 Hz on the band's ends: only
  // points 2 and 3 (10 in/s, above the top) are marked.
  ASSERT_EQ(pages.GraphValues().marked.size(), 1u);
  EXPECT_EQ(pages.GraphValues().marked[0].indexes, (std::vector<int>{2, 3}));
  const auto mark = Exactly(QStringLiteral("x"), 1);
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->color, 0x0000FF);
  EXPECT_NEAR(mark->x, X(Slot(0), 40) - 50, 1e-6);
  EXPECT_NEAR(mark->y, Y(Slot(0), 10) - 120, 1e-6);
  EXPECT_LT(mark->y, Slot(0).GraphTop);
  // In mm/s a point of 1 in/s stands at 25.4 mm/s; the compared event's
  // marks follow in its colour.
  ws.settings.Analysis.VFUnits = 1;
  ws.CompareMode = -1;
  Points(ws.analysis.AuxAnalysisData, ws.analysis.CompareData, {{100, 10}});
  ASSERT_EQ(Draw(&EventPages::PrintCurves), 0);
  ASSERT_EQ(pages.GraphValues().marked.size(), 2u);
  EXPECT_EQ(pages.GraphValues().marked[1].indexes, (std::vector<int>{1}));
  std::vector<DrawnText> second;
  for (const DrawnText& t : Texts())
    if (t.color == 0x00FFFF) second.push_back(t);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].text, QStringLiteral("x"));
  EXPECT_NEAR(second[0].y, Y(Slot(0), 25.4) - 120, 1e-4);
  // A compared event without its arrays ends the page.
  ws.analysis.AuxAnalysisData.Clear();
  EXPECT_EQ(Draw(&EventPages::PrintCurves), 9);
}

TEST_F(CurvesPageTest, LimitCurvesWalkTheBandAndLeaveTheStyle) {
  // Set 1: rows below, at and inside the band, one at its top and one
  // beyond; a row of another criterion and one of amplitude 0 in between.
  // Set 2 ends at or below the band's bottom; set 3 starts above its top.
  Criteria({{1, 4, 100, 2},  {1, 4, 0.5, 1}, {1, 4, 1, 1},  {1, 4, 10, 0.5}, {1, 3, 5, 9}, {1, 4, 20, 0},
            {1, 4, 120, 3},  {1, 4, 50, 1},  {2, 4, 0.5, 1}, {2, 4, 1, 2},   {3, 4, 150, 1}, {3, 4, 200, 1}});
  ws.PrintVertical = ws.PrintTransverse = 0;
  ASSERT_EQ(Draw(&EventPages::PrintCurves), 0);
  const GraphSlotRecord s = Slot(0);
  const CurveRecord& one = Curve(1, 1);
  ASSERT_TRUE(one.first);
  EXPECT_NEAR(one.first->x(), X(s, 0.5), 1e-6);  // left of the frame
  ASSERT_EQ(one.points.size(), 5u);
  const bool visible[] = {false, false, true, true, true};
  const double freqs[] = {0.5, 1, 10, 50, 100};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(one.points[k].visible, visible[k]) << k;
    EXPECT_NEAR(one.points[k].x, X(s, freqs[k]), 1e-6) << k;
  }
  EXPECT_NEAR(one.points[1].x, s.GraphLeft, 1e-6);
  EXPECT_NEAR(one.points[4].x, s.GraphLeft + s.GraphWidth, 1e-6);
  EXPECT_NEAR(one.points[4].y, Y(s, 2), 1e-6);
  const CurveRecord& two = Curve(1, 2);
  ASSERT_EQ(two.points.size(), 2u);
  EXPECT_FALSE(two.points[1].visible);
  const CurveRecord& three = Curve(1, 3);
  ASSERT_TRUE(three.first);
  EXPECT_GT(three.first->x(), s.GraphLeft + s.GraphWidth);
  EXPECT_TRUE(three.points.empty());
  // Set 3's first point was set in the invisible style set 2 left; the
  // page leaves the pen solid.
  EXPECT_EQ(ws.printing.Device().DrawStyle(), 0);
  // The visible segments are drawn, the invisible ones are not.
  size_t solid = 0;
  for (const platform::DrawOp& op : page->Ops())
    if (const auto* p = std::get_if<platform::PolylineOp>(&op.body); p && p->pen.color == 0 && p->pen.style == 0)
      solid += p->points.size() - 1;
  EXPECT_EQ(solid, 3u);
  // In mm/s an amplitude of 2 in/s stands at 50.8 mm/s.
  ws.settings.Analysis.VFUnits = 1;
  ASSERT_EQ(Draw(&EventPages::PrintCurves), 0);
  EXPECT_NEAR(Curve(1, 1).points[4].y, Y(Slot(0), 50.8), 1e-6);
}

// A row at or below 0 Hz cannot stand on the logarithmic axis: the page
// leaves it out, ends normally and starts the curve at the first row above.
TEST_F(CurvesPageTest, RowsAtOrBelowZeroHertzAreLeftOut) {
  Criteria({{1, 4, 0, 3}, {1, 4, -5, 2}, {1, 4, 2, 1}, {1, 4, 50, 1}, {2, 4, 0, 1}});
  ws.PrintVertical = ws.PrintTransverse = 0;
  ASSERT_EQ(Draw(&EventPages::PrintCurves), 0);
  const GraphSlotRecord s = Slot(0);
  const CurveRecord& one = Curve(1, 1);
  ASSERT_TRUE(one.first);
  EXPECT_NEAR(one.first->x(), X(s, 2), 1e-6);
  ASSERT_EQ(one.points.size(), 2u);
  EXPECT_NEAR(one.points[1].x, X(s, 50), 1e-6);
  EXPECT_FALSE(Curve(1, 2).first);
}

TEST_F(CurvesPageTest, DatabaseFailuresEndThePageThroughItsTrap) {
  // No database: error, and no file made.
  EXPECT_EQ(Draw(&EventPages::PrintCurves), graphs::kErrCannotOpenDatabase);
  EXPECT_FALSE(QFile::exists(graphs::CriteriaStore::PathIn(dir.path())));
  // No title row for the criterion.
  Criteria({});
  ws.CriterionIndex = 9;
  EXPECT_EQ(Draw(&EventPages::PrintCurves), graphs::kErrNoCurrentRecord);
  // Set 2's table missing: set 1 is drawn in the first graph, then the page
  // ends; on the printer its job is killed.
  ws.CriterionIndex = 4;
  Criteria({{1, 4, 10, 1}, {1, 4, 20, 1}}, {true, false, true});
  EXPECT_EQ(Draw(&EventPages::PrintCurves), graphs::kErrTableNotFound);
  ASSERT_EQ(pages.GraphValues().curves.size(), 1u);
  EXPECT_EQ(pages.GraphValues().curves[0].set, 1);
  EXPECT_FALSE(Exactly(QStringLiteral("Radial - in/s (mm/s)")));
  UsePrinter();
  EXPECT_EQ(Draw(&EventPages::PrintCurves), graphs::kErrTableNotFound);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"killdoc"}));
  // A stored point at 0 Hz cannot stand on the axis: it is left out.
  Criteria({{3, 4, 0, 1}});
  EXPECT_EQ(Draw(&EventPages::PrintCurves), 0);
  // The band's ends equal: the first point cannot be mapped.
  Criteria({{1, 4, 10, 1}});
  ws.settings.Analysis.CurvesLowFreq = 100;
  ws.PrintVertical = ws.PrintTransverse = 0;
  EXPECT_EQ(Draw(&EventPages::PrintCurves), 11);
  // No seismic channel: only the title, and the job is ended.
  ws.settings.Analysis.CurvesLowFreq = 1;
  ws.PrintRadial = 0;
  EXPECT_EQ(Draw(&EventPages::PrintCurves), 0);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"enddoc"}));
  EXPECT_EQ(Texts().size(), 1u);
}

// ---------------------------------------------------------------------------
// The response spectra page

class ResponsePageTest : public GraphPageTest {
 protected:
  ResponsePageTest() {
    analysis::AnalysisResult& r = ws.analysis;
    r.AnalysisData.Reset(0, 2, 0, 50);
    r.AnalysisPeaks.Reset(0, 2);
    r.AnalysisPeakFreqs.Reset(0, 2);
    for (int c = 0; c < 3; ++c)
      for (int f = 1; f <= 50; ++f) r.AnalysisData(c, f) = static_cast<float>(0.05 * f);
    r.AnalysisData(0, 1) = 0.01f;
    r.AnalysisData(0, 2) = 0.005f;
    r.AnalysisPeaks[0] = 0.523f;
    r.AnalysisPeakFreqs[0] = 12;
    r.ResponseMax = 2.5f;
  }
};

TEST_F(ResponsePageTest, TitleAxesCaptionsAndPeakLine) {
  ws.settings.Startup.ChannelOrder = {"Acoustic", "Transverse", "Vertical", "Radial"};
  ws.PrintVertical = 0;
  ASSERT_EQ(Draw(&EventPages::PrintResponse), 0);
  const auto title = Exactly(QStringLiteral("Response Spectra - Damping = 5%"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->size, 12);
  ASSERT_EQ(pages.GraphValues().slotRecords.size(), 2u);
  EXPECT_EQ(Slot(0).channel, 3);
  EXPECT_EQ(Slot(1).channel, 1);
  EXPECT_DOUBLE_EQ(Slot(0).GraphTop, 6000 + 2 * 12 * 24 + 12 * 24 / 2.0);
  const auto peak = Exactly(QStringLiteral("0.52in/s 13.28mm/s @ 12Hz"));
  ASSERT_TRUE(peak);
  EXPECT_EQ(peak->color, 0x0000FF);
  EXPECT_DOUBLE_EQ(peak->y, 6000 + 12 * 24 + 8.25 * 24);
  EXPECT_TRUE(Exactly(QStringLiteral("Radial - in/s (mm/s)")));
  // Band 1..50: end labels, the decade 10; the axis title without its unit.
  EXPECT_EQ(Count(QStringLiteral("1")), 2u);
  EXPECT_EQ(Count(QStringLiteral("50")), 2u);
  EXPECT_EQ(Count(QStringLiteral("10")), 2u);
  EXPECT_EQ(Count(QStringLiteral("Frequency")), 2u);
  EXPECT_EQ(Count(QStringLiteral("(25.40) ")), 2u);
  EXPECT_DOUBLE_EQ(pages.GraphValues().VelocityLow, 0.01f);
  // Metric: 1..1000 mm/s up to a ResponseMax of 100 in/s.
  ws.settings.Analysis.VFUnits = 1;
  ws.analysis.ResponseMax = 50;
  ASSERT_EQ(Draw(&EventPages::PrintResponse), 0);
  EXPECT_EQ(pages.GraphValues().VelocityHigh, 1000);
  EXPECT_EQ(Count(QStringLiteral("39.37 ")), 2u);
  EXPECT_EQ(Count(QStringLiteral("(1000.0) ")), 2u);
}

TEST_F(ResponsePageTest, TheCurveRunsOnTheBottomEdgeAtAndBelowTheRange) {
  ws.PrintVertical = ws.PrintTransverse = 0;
  ASSERT_EQ(Draw(&EventPages::PrintResponse), 0);
  const GraphSlotRecord s = Slot(0);
  const auto curves = Curves(0x0000FF);
  ASSERT_EQ(curves.size(), 1u);
  // From the start point (0.01 in/s: the bottom edge) through 50 points.
  ASSERT_EQ(curves[0].size(), 51u);
  EXPECT_DOUBLE_EQ(curves[0][0].y(), s.GraphBottom);
  EXPECT_DOUBLE_EQ(curves[0][1].y(), s.GraphBottom);
  EXPECT_DOUBLE_EQ(curves[0][2].y(), s.GraphBottom);
  EXPECT_LT(curves[0][3].y(), s.GraphBottom);
  EXPECT_DOUBLE_EQ(curves[0][50].x(), s.GraphLeft + s.GraphWidth);
  // Above the range's top the curve rises over the frame.
  ws.analysis.AnalysisData(0, 30) = 50;
  ASSERT_EQ(Draw(&EventPages::PrintResponse), 0);
  EXPECT_LT(Curves(0x0000FF)[0][30].y(), Slot(0).GraphTop);
  // A band turned round draws no curve and raises nothing; equal ends do.
  ws.ResponseLowFreq = 40;
  ws.ResponseHighFreq = 10;
  EXPECT_EQ(Draw(&EventPages::PrintResponse), 0);
  EXPECT_TRUE(Curves(0x0000FF).empty());
  ws.ResponseLowFreq = ws.ResponseHighFreq = 10;
  EXPECT_EQ(Draw(&EventPages::PrintResponse), 11);
  ws.ResponseLowFreq = 1;
  ws.ResponseHighFreq = 51;
  EXPECT_EQ(Draw(&EventPages::PrintResponse), 9);
  // No seismic channel: the title alone, and on the printer the job ends.
  UsePrinter();
  ws.ResponseHighFreq = 50;
  ws.PrintRadial = 0;
  EXPECT_EQ(Draw(&EventPages::PrintResponse), 0);
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"enddoc"}));
}

TEST(GraphPageCatalog, RegistersTheThreePages) {
  shell::Workspace ws;
  platform::ReportCatalog catalog;
  RegisterEventPages(catalog, std::make_shared<EventPages>(ws));
  EXPECT_TRUE(catalog.PrintFFT);
  EXPECT_TRUE(catalog.PrintCurves);
  EXPECT_TRUE(catalog.PrintResponse);
}

}  // namespace
}  // namespace quorvane::reports
