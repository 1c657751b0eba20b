// The two-event wave-form page on the recording with synthetic metrics
// (a 12-point glyph 120 twips wide, its line 288 high; letter paper,
// margins 720 / 720 / 1800 / 720): the shared heading, the two blocks, the
// traces of both events and their time scales, and the error path.
#include <QFile>
#include <set>

#include "ReportTestSupport.h"
#include "graphs/CriteriaFixture.h"
#include "graphs/CriteriaStore.h"
#include "common/RuntimeError.h"
#include "reports/ComparePages.h"

namespace quorvane::reports {
namespace {

class ComparePageTest : public ReportFixture {
 protected:
  ComparePageTest() {
    ws.settings.Colors.ColorRadial = 0x0000FF;
    ws.settings.Colors.ColorRadial2 = 0x00FF00;
    ws.settings.Colors.ColorVS = 0x800000;
    ws.CompareFileName = "0001BN.DTB";
    eventfile::CompareEvent& c = ws.events.Compare;
    c.EventNumber2 = "002";
    c.EventYear2 = "2003";
    c.EventMonth2 = "3";
    c.EventDay2 = "12";
    c.EventHour2 = "14";
    c.EventMinute2 = "5";
    c.SeismicScale2 = 0.5f;
    c.PeakCounts2 = {0, 1000, 20, 10};
    c.PeakFreqR2 = 125;
    c.PeakFreqV2 = 80;
    c.PeakFreqT2 = 60;
    c.VectorSumPeak2 = 1002;
    c.SampleRate2 = 1024;
    c.SampleBound2 = 2610;
    c.EventData2.Reset(5, c.SampleBound2);
  }

  void Draw() {
    page->Clear();
    sink->ClearLog();
    compare.PrintCompareWaves();
    ws.printing.Device().Flush();
  }
  // The texts of one line (one y), joined from left to right.
  QString LineAt(double y) const {
    std::vector<DrawnText> texts;
    for (const DrawnText& t : Texts())
      if (t.y == y) texts.push_back(t);
    std::sort(texts.begin(), texts.end(), [](const DrawnText& a, const DrawnText& b) { return a.x < b.x; });
    QString line;
    for (const DrawnText& t : texts) line += t.text;
    return line;
  }
  std::vector<std::vector<QPointF>> Polylines(int32_t color) const {
    std::vector<std::vector<QPointF>> out;
    for (const platform::DrawOp& op : page->Ops())
      if (const auto* p = std::get_if<platform::PolylineOp>(&op.body); p && p->pen.color == color)
        out.push_back(p->points);
    return out;
  }
  int Count(const QString& text) const {
    int n = 0;
    for (const DrawnText& t : Texts()) n += t.text == text;
    return n;
  }
  void RadialOnly() {
    ws.PrintAcoustic = ws.PrintVertical = ws.PrintTransverse = ws.PrintVectorSum = 0;
    ws.events.Current.SeismicScale = 1;
    ws.events.Compare.SeismicScale2 = 1;
    ws.settings.AutoProcess.SeismicFullScale = 100;
  }

  ComparePages compare{ws};
};

TEST_F(ComparePageTest, TheHeadingSetsBothFileLinesAndPeakColumnsSideBySide) {
  ws.settings.Startup.ChannelOrder = {"Radial", "Vertical", "Transverse", "Acoustic"};
  Draw();
  ASSERT_TRUE(sink->Log().empty()) << sink->Log().front().text.toStdString();
  // Six comment lines from half a 15-point blank under the top margin, then
  // the 9-point file lines: five blanks apart on the left, two on the right,
  // each centred on its column (3420 and 8820).
  EXPECT_EQ(Find("Quarry north")->y, 1800 + 180);
  const double fileY = 1980 + 6 * 360;
  const QString second = "File: 0001BN  Event: 002  Date: 3/12/2003  Time: 14:05";
  const std::optional<DrawnText> right = Find("File: 0001BN");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->text, second);
  EXPECT_EQ(right->y, fileY);
  EXPECT_EQ(right->x, 8820 - second.size() * 45.0);
  const std::optional<DrawnText> left = Find("File: 0312A001     Event: 007");
  ASSERT_TRUE(left);
  EXPECT_EQ(left->y, fileY);
  EXPECT_EQ(compare.Values().DividerTop, fileY + 216);
  // The column titles under the rule, bold; the rows half a line apart in
  // ChannelOrder, the vector sum last.
  const std::optional<DrawnText> title = Find("Second Wave Form");
  EXPECT_EQ(title->y, fileY + 216);
  EXPECT_TRUE(title->bold);
  const double rowY = fileY + 216 + 288 + 144;
  EXPECT_EQ(LineAt(rowY), "Radial: 0.125in/s  3.175mm/s  @ 12.5HzRadial: 5.00in/s  127.00mm/s  @ 12.5Hz");
  EXPECT_TRUE(LineAt(rowY + 432).startsWith("Vertical: 0.10in/s  2.54mm/s  @ 10.0Hz"));
  EXPECT_TRUE(LineAt(rowY + 3 * 432).startsWith("Acoustic: 140 dB @ 12.5 Hz"));
  EXPECT_EQ(LineAt(rowY + 3 * 432 + 288), "(2.00Mb   0.0290psi   0.2000kPa)");
  // The acoustic row ends under its longer entry; the vector sum follows.
  const double sumY = rowY + 3 * 432 + 2 * 288 + 144;
  EXPECT_EQ(LineAt(sumY), "Vector Sum: 0.15in/s  3.81mm/s" + QString("Vector Sum: 5.01in/s  127.254mm/s"));
  // The rule under the summary stands half a line under the vector-sum
  // row, as the rows stand apart: the row does not sit on it.
  int rules = 0;
  for (const platform::DrawOp& op : page->Ops())
    if (const auto* l = std::get_if<platform::LineOp>(&op.body);
        l && l->y1 == l->y2 && l->x1 == 720 && l->x2 == 12240 - 720 && l->y1 > sumY) {
      EXPECT_EQ(l->y1, sumY + 288 + 144);
      ++rules;
      break;
    }
  EXPECT_EQ(rules, 1);
  const std::optional<DrawnText> label = Find("Radial: ");
  EXPECT_TRUE(label->italic);
  EXPECT_EQ(label->x, 720 + 120);
}

TEST_F(ComparePageTest, AcousticEntriesByTheirPeak) {
  struct Case {
    int16_t count;
    QString first, second;
  };
  const Case cases[] = {{100, "134 dB @ 12.5 Hz", "(1.00Mb   0.0145psi   0.1000kPa)"},
                        {1, "94 dB @ 12.5 Hz", "(0.01Mb   0.0001psi   0.0010kPa)"},
                        {224, "141 dB @ 12.5 Hz", "(2.24Mb   0.0325psi   0.2240kPa)"},
                        {0, "<100 dB", ""}};
  ws.PrintRadial = ws.PrintVertical = ws.PrintTransverse = ws.PrintVectorSum = 0;
  ws.events.Compare.PeakFreqA2 = 125;
  for (const Case& c : cases) {
    ws.events.Compare.PeakCounts2[0] = c.count;
    Draw();
    const std::optional<DrawnText> label = Find("Acoustic: ");
    ASSERT_TRUE(label);
    std::vector<DrawnText> entry;
    for (const DrawnText& t : Texts())
      if (t.x > 6120 && t.y >= label->y && !t.text.startsWith("Acoustic")) entry.push_back(t);
    ASSERT_GE(entry.size(), 1u) << c.count;
    EXPECT_EQ(entry[0].text, c.first) << c.count;
    EXPECT_EQ(entry[0].y, label->y);
    if (!c.second.isEmpty()) {
      EXPECT_EQ(entry[1].text, c.second) << c.count;
    }
  }
}

TEST_F(ComparePageTest, TwoBlocksSplitTheHeightLeftAndTheirBandsFollowTheChannelOrder) {
  ws.settings.Startup.ChannelOrder = {"Radial", "Vertical", "Transverse", "Acoustic"};
  Draw();
  EXPECT_EQ(ws.TraceCount, -5);
  const ComparePageValues& v = compare.Values();
  ASSERT_EQ(v.blocks.size(), 2u);
  const CompareBlockRecord& first = v.blocks[0];
  const CompareBlockRecord& second = v.blocks[1];
  EXPECT_NEAR(first.PlotBottom, first.PlotTop + (15840 - 720 - first.PlotTop) / 2.1, 0.01);
  EXPECT_NEAR(first.TraceHeight, (first.PlotBottom - first.PlotTop) / 5, 0.01);
  // Block 2 under block 1's time labels and its own title, ending a line
  // above the frame.
  EXPECT_NEAR(second.PlotTop, first.PlotBottom + 2 * 288, 0.01);
  EXPECT_EQ(second.PlotBottom, 15840 - 720 - 288);
  EXPECT_EQ(ws.PlotArea.PlotTop, static_cast<float>(second.PlotTop));
  const QString order[] = {"R", "V", "T", "A", "VS"};
  ASSERT_EQ(v.bands.size(), 10u);
  for (size_t k = 0; k < 10; ++k) {
    const CompareBlockRecord& b = v.blocks[k / 5];
    EXPECT_EQ(v.bands[k].event, static_cast<int>(k / 5) + 1);
    EXPECT_EQ(v.bands[k].channel, order[k % 5]);
    EXPECT_NEAR(v.bands[k].Z, b.PlotTop + b.TraceHeight / 2 + static_cast<double>(k % 5) * b.TraceHeight, 0.01);
  }
  // One yield per trace.
  EXPECT_GE(yields, 10);
}

TEST_F(ComparePageTest, TheSecondEventClipsByItsOwnSignAndEndsAtItsLastSample) {
  RadialOnly();
  eventfile::CurrentEvent& e = ws.events.Current;
  eventfile::CompareEvent& c = ws.events.Compare;
  e.LeftSample = 0;
  e.RightSample = 5;
  const int samples[] = {150, 100, 101, -100, -101, 40};
  for (int k = 0; k < 6; ++k) {
    e.EventData(1, k) = -samples[k];
    c.EventData2(1, k) = static_cast<int16_t>(samples[k]);
  }
  Draw();
  std::vector<std::vector<QPointF>> traces = Polylines(0x0000FF);
  ASSERT_EQ(traces.size(), 2u);
  const ComparePageValues& v = compare.Values();
  const double zero = v.bands[1].Z, half = v.blocks[1].TraceHeight / 2;
  const std::vector<QPointF>& t = traces[1];
  ASSERT_EQ(t.size(), 7u);
  EXPECT_NEAR(t[0].y(), zero - 1.5 * half, 1e-3);
  const double expected[] = {zero - half, zero - half, zero - half, zero + half, zero + half, zero - 0.4 * half};
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(t[static_cast<size_t>(k + 1)].x(), 720 + 0.95 * 10800 * k / 5, 1e-6) << k;
    EXPECT_NEAR(t[static_cast<size_t>(k + 1)].y(), expected[k], 1e-3) << k;
  }
  // A second event shorter than the window ends at SampleBound2 - 1; one
  // without a sample in it keeps its label and the page goes on.
  e.RightSample = 100;
  c.SampleBound2 = 41;
  Draw();
  traces = Polylines(0x0000FF);
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].size(), 102u);
  EXPECT_EQ(traces[1].size(), 42u);
  e.LeftSample = 50;
  Draw();
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_EQ(Polylines(0x0000FF).size(), 1u);
  EXPECT_EQ(Count("R"), 2);
  EXPECT_EQ(compare.Values().bands.size(), 2u);
}

TEST_F(ComparePageTest, BothTimeScalesCountFromTheFirstSampleAtTheLoadedEventsRate) {
  RadialOnly();
  eventfile::CurrentEvent& e = ws.events.Current;
  e.LeftSample = 0;
  e.RightSample = 409;
  ws.events.Compare.SampleRate2 = 2048;
  Draw();
  for (const CompareBlockRecord& b : compare.Values().blocks) {
    EXPECT_EQ(b.TimeStep, 51);
    EXPECT_EQ(b.TimeLineRate, 20);
  }
  // Ticks every 51 samples up to 408, on the axis 5 % of the left margin
  // short of the traces; the first label keeps clear of the frame's left
  // line and the last of its right line (half its 45 twips and a point).
  const double axis = 0.95 * (12240 - 720) - 720;
  device->SetFontSize(12);
  for (int n = 0; n <= 8; ++n) {
    const QString label = QString::number(n * 51 / 1024.0, 'f', 2) + "s";
    EXPECT_EQ(Count(label), 2) << label.toStdString();
    const std::optional<DrawnText> t = Find(label);
    ASSERT_TRUE(t);
    const double rightmost = 12240 - 720 - 42.5 - device->TextWidth(label);
    EXPECT_NEAR(t->x, std::max(std::min(720 + axis * n * 51 / 409, rightmost), 720 + 42.5), 1e-6) << n;
    EXPECT_EQ(t->size, 12);
  }
  // The last one stands left of its tick, so as to end clear of the line.
  EXPECT_LT(Find("0.40s")->x, 720 + axis * 408 / 409);
  EXPECT_FALSE(Find("0.45s"));
}

TEST_F(ComparePageTest, ErrorsEndThePageAndDiscardThePrintedSheet) {
  UsePrinter();
  Draw();
  EXPECT_EQ(Marks().back(), "enddoc");
  // A zero window: error 11, the sheet killed.
  ws.events.Current.RightSample = ws.events.Current.LeftSample;
  Draw();
  ASSERT_FALSE(sink->Log().empty());
  EXPECT_EQ(sink->Log().back().error, kErrDivisionByZero);
  const std::vector<std::string> marks = Marks();
  EXPECT_NE(std::find(marks.begin(), marks.end(), "killdoc"), marks.end());
  // With no channel included there are no bands, ticks or traces, and the
  // page ends.
  ws.events.Current.RightSample = 2560;
  ws.PrintAcoustic = ws.PrintRadial = ws.PrintVertical = ws.PrintTransverse = ws.PrintVectorSum = 0;
  ws.PlotArea.TraceHeight = 0;
  Draw();
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_TRUE(compare.Values().bands.empty());
  EXPECT_EQ(compare.Values().blocks.size(), 2u);
  EXPECT_EQ(ws.TraceCount, 0);
}

// Spectra of 2048-point transforms: the loaded event at 1024 samples a
// second (2 lines a hertz), the second event at 2048 (1 line a hertz), each
// line's value its frequency over 100.
class CompareSpectrumTest : public ComparePageTest {
 protected:
  CompareSpectrumTest() {
    analysis::AnalysisResult& r = ws.analysis;
    r.FFTSize = r.FFTSize2 = 2048;
    ws.events.Compare.SampleRate2 = 2048;
    r.AnalysisData.Reset(0, 3, 0, 1024);
    r.CompareData.Reset(0, 3, 0, 1024);
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k <= 1024; ++k) {
        r.AnalysisData(c, k) = static_cast<float>(k / 2.0 / 100);
        r.CompareData(c, k) = static_cast<float>(k / 100.0);
      }
    r.AnalysisPeaks.Reset(0, 3);
    r.ComparePeaks.Reset(0, 3);
    r.AnalysisPeakFreqs.Reset(0, 3);
    r.ComparePeakFreqs.Reset(0, 3);
    for (int c = 0; c < 4; ++c) {
      r.AnalysisPeaks[c] = r.ComparePeaks[c] = 1;
      r.AnalysisPeakFreqs[c] = 12.5f + c;
      r.ComparePeakFreqs[c] = 20.25f + c;
    }
    ws.settings.Analysis.FFTLowFreq = 1;
    ws.settings.Analysis.FFTHighFreq = 100;
    ws.settings.Colors.ColorVertical = 0x00AA00;
    ws.settings.Colors.ColorVertical2 = 0x0000AA;
  }
  void DrawSpectra() {
    page->Clear();
    sink->ClearLog();
    compare.PrintCompareFFT();
    ws.printing.Device().Flush();
  }
};

TEST_F(CompareSpectrumTest, PanesFollowTheTickedChannelsAndCaptionsCentreOnTheirOrderEntry) {
  ws.PrintRadial = ws.PrintTransverse = 0;
  ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vert", "Transverse"};
  DrawSpectra();
  ASSERT_TRUE(sink->Log().empty()) << sink->Log().front().text.toStdString();
  EXPECT_EQ(ws.TraceCount, -2);
  const ComparePageValues& v = compare.Values();
  ASSERT_EQ(v.panes.size(), 4u);
  const int channels[] = {0, 2, 0, 2};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(v.panes[k].event, static_cast<int>(k / 2) + 1);
    EXPECT_EQ(v.panes[k].channel, channels[k]);
    EXPECT_EQ(v.panes[k].SlotLeft, 720 + static_cast<double>(k % 2) * 5400);
    // "0.000" is 500 twips wide at 10 points.
    EXPECT_EQ(v.panes[k].GraphLeft, v.panes[k].SlotLeft + 500);
    EXPECT_EQ(v.panes[k].GraphWidth, 5400 - 750);
  }
  // "Vertical" centred by the width of "Vert", over the second pane's middle.
  std::optional<DrawnText> vertical;
  for (const DrawnText& t : Texts())
    if (t.text == "Vertical" && !vertical) vertical = t;
  ASSERT_TRUE(vertical);
  EXPECT_EQ(vertical->x, 720 + 1.5 * 5400 - 4 * 120 / 2.0);
  EXPECT_EQ(vertical->color, 0x00AA00);
  EXPECT_EQ(Count("14.50 Hz"), 1);
  EXPECT_EQ(Count("22.25 Hz"), 1);
  EXPECT_EQ(Find("22.25 Hz")->color, 0x00AA00);
  // No vector-sum row in the summary.
  EXPECT_FALSE(Find("Vector Sum"));
  EXPECT_EQ(Count("Fourier Analysis (Amplitude Spectrum) - First Wave Form"), 1);
  EXPECT_EQ(ws.events.Status.TextBuffer, "Frequency");
  // Each row's frequency titles stand on the foot of its own tick labels
  // (a line of 240 twips from the graph's bottom), not on them.
  std::set<double> titles;
  for (const DrawnText& t : Texts())
    if (t.text == "Frequency") titles.insert(t.y);
  EXPECT_EQ(titles, (std::set<double>{v.panes[0].GraphBottom + 240, v.panes[2].GraphBottom + 240}));
}

TEST_F(CompareSpectrumTest, EachCurveRunsAtItsOwnLinesPerHertzOverTheBand) {
  ws.PrintAcoustic = ws.PrintRadial = ws.PrintTransverse = 0;
  DrawSpectra();
  const ComparePageValues& v = compare.Values();
  EXPECT_EQ(v.BinsPerHz, 2);
  EXPECT_EQ(v.BinsPerHz2, 1);
  // Lines 2..200 of the first event (199 segments from the origin), lines
  // 1..100 of the second, the same frequency at the same x in both blocks.
  const std::vector<std::vector<QPointF>> first = Polylines(0x00AA00);
  const std::vector<std::vector<QPointF>> second = Polylines(0x0000AA);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  ASSERT_EQ(first[0].size(), 200u);
  ASSERT_EQ(second[0].size(), 101u);
  const GraphSlotRecord& s1 = v.panes[0];
  const GraphSlotRecord& s2 = v.panes[1];
  EXPECT_EQ(first[0].front(), QPointF(s1.GraphLeft, s1.GraphBottom));
  EXPECT_NEAR(first[0][1].x(), s1.GraphLeft, 1e-6);
  EXPECT_NEAR(first[0].back().x(), s1.GraphLeft + s1.GraphWidth, 1e-6);
  EXPECT_NEAR(first[0].back().y(), s1.GraphTop, 1e-3);
  EXPECT_NEAR(second[0][50].x() - s2.GraphLeft, first[0][99].x() - s1.GraphLeft, 1e-6);
  // The decades from the low end (exclusive) to the high end (inclusive);
  // "1" is the low end's label and the amplitude axis's top in each pane.
  EXPECT_EQ(Count("1"), 4);
  for (const char* label : {"10", "100"}) EXPECT_EQ(Count(label), 2) << label;
  EXPECT_EQ(Count("1000"), 0);
  ws.settings.Analysis.FFTLowFreq = 10;
  ws.settings.Analysis.FFTHighFreq = 250;
  DrawSpectra();
  EXPECT_EQ(Count("10"), 2);
  EXPECT_EQ(Count("100"), 2);
  // A channel without a peak keeps its axes but gets no curve.
  ws.analysis.ComparePeaks[2] = 0;
  DrawSpectra();
  EXPECT_TRUE(Polylines(0x0000AA).empty());
  EXPECT_EQ(compare.Values().divisors.back().divisor, 0);
}

TEST_F(CompareSpectrumTest, PagesWithoutAPaneOrPastTheSpectrumEndInTheErrorPath) {
  ws.PrintAcoustic = ws.PrintRadial = ws.PrintVertical = ws.PrintTransverse = 0;
  DrawSpectra();
  ASSERT_FALSE(sink->Log().empty());
  EXPECT_EQ(sink->Log().back().error, kErrDivisionByZero);
  EXPECT_EQ(Count("Fourier Analysis (Amplitude Spectrum) - First Wave Form"), 1);
  ws.PrintVertical = -1;
  ws.settings.Analysis.FFTHighFreq = 600;
  DrawSpectra();
  ASSERT_FALSE(sink->Log().empty());
  EXPECT_EQ(sink->Log().back().error, kErrSubscript);
}

// Half cycles of both events on a criterion with one point a set, band 1 to
// 100 Hz, full scale 5 in/s (the axis 0.01 to 10 in/s).
class CompareCurvesTest : public ComparePageTest {
 protected:
  CompareCurvesTest() {
    ws.ProgramFolder = dir.path();
    testing::WriteCriteria(graphs::CriteriaStore::PathIn(dir.path()),
                           {{4, QStringLiteral("Particle Velocity Test")}},
                           {{1, 4, 5.0, 0.5}, {1, 4, 50.0, 2.0}, {2, 4, 10.0, 1.0}, {3, 4, 20.0, 0.75}});
    ws.CriterionIndex = 4;
    ws.settings.Analysis.CurvesLowFreq = 1;
    ws.settings.Analysis.CurvesHighFreq = 100;
    ws.settings.AutoProcess.SeismicFullScale = 500;
    ws.settings.Colors.ColorTransverse = 0xFF0000;
    ws.settings.Colors.ColorTransverse2 = 0xFF00FF;
    ws.settings.Colors.ColorRadial2 = 0x00FFFF;
    ws.settings.Colors.ColorVertical = 0x00FF00;
    ws.settings.Colors.ColorVertical2 = 0x0000AA;
    // (hundredths of in/s, Hz): on the axis's bottom, inside, above its top,
    // on the band's low end, on its high end.
    Points(ws.analysis.CurvePeaks, ws.analysis.AnalysisData, {{1, 10}, {50, 20}, {1000, 40}, {50, 1}, {50, 100}});
    Points(ws.analysis.AuxAnalysisData, ws.analysis.CompareData, {{100, 10}, {1, 50}});
  }
  static void Points(analysis::Grid<float>& peaks, analysis::Grid<float>& freqs,
                     const std::vector<std::pair<float, float>>& points) {
    const int m = static_cast<int>(points.size());
    peaks.Reset(1, 3, 0, m);
    freqs.Reset(1, 3, 0, m);
    for (int c = 1; c <= 3; ++c)
      for (int i = 1; i <= m; ++i) {
        peaks(c, i) = points[static_cast<size_t>(i - 1)].first;
        freqs(c, i) = points[static_cast<size_t>(i - 1)].second;
      }
  }
  void DrawCurves() {
    page->Clear();
    sink->ClearLog();
    compare.PrintCompareCurves();
    ws.printing.Device().Flush();
  }
  int Error() const { return sink->Log().empty() ? 0 : sink->Log().back().error; }
};

TEST_F(CompareCurvesTest, ARowPerEventWithAPanePerIncludedSeismicChannel) {
  ws.PrintVertical = 0;
  DrawCurves();
  ASSERT_EQ(Error(), 0) << sink->Log().front().text.toStdString();
  EXPECT_EQ(ws.TraceCount, -2);
  const ComparePageValues& v = compare.Values();
  EXPECT_EQ(v.AxisBottom, 0.01f);
  EXPECT_EQ(v.AxisTop, 10);
  // Radial then transverse in both rows, each half the width; "0.000" is
  // 500 twips wide at 10 points.
  ASSERT_EQ(v.panes.size(), 4u);
  const int channels[] = {1, 3, 1, 3};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(v.panes[k].event, static_cast<int>(k / 2) + 1);
    EXPECT_EQ(v.panes[k].channel, channels[k]);
    EXPECT_EQ(v.panes[k].SlotLeft, 720 + static_cast<double>(k % 2) * 5400);
    EXPECT_EQ(v.panes[k].GraphLeft, v.panes[k].SlotLeft + 900);
    EXPECT_EQ(v.panes[k].GraphWidth, 5400 - 1100);
  }
  EXPECT_EQ(v.panes[2].GraphBottom, 15840 - 720 - 144 - 480);
  EXPECT_EQ(Count("Particle Velocity Test"), 2);
  // Each row's frequency titles stand under its own tick labels (a line
  // of 240 twips hanging from the graph's bottom), on their foot and not
  // on them: no frame line runs at a row's bottom.
  std::set<double> titles;
  for (const DrawnText& t : Texts())
    if (t.text == "Frequency (Hz)") titles.insert(t.y);
  EXPECT_EQ(titles, (std::set<double>{v.panes[0].GraphBottom + 240, v.panes[2].GraphBottom + 240}));
  EXPECT_LT(*titles.begin(), v.panes[2].GraphTop);
  // The captions and the summary's second entries in each event's colours;
  // no vector-sum row.
  std::vector<int32_t> captionColours;
  for (const DrawnText& t : Texts())
    if (t.text == "Transverse - in/s (mm/s)") captionColours.push_back(t.color);
  EXPECT_EQ(captionColours, (std::vector<int32_t>{0xFF0000, 0xFF00FF}));
  std::vector<int32_t> labelColours;
  for (const DrawnText& t : Texts())
    if (t.text == "Radial: ") labelColours.push_back(t.color);
  EXPECT_EQ(labelColours, (std::vector<int32_t>{0x0000FF, 0x00FFFF}));
  EXPECT_FALSE(Find("Vector Sum"));
  // ModeFlag keeps the second file's short name.
  EXPECT_EQ(ws.events.Status.ModeFlag, "0001BN");
}

TEST_F(CompareCurvesTest, EachRowMarksItsOwnEventsHalfCyclesOnTheSameCurves) {
  ws.PrintRadial = ws.PrintTransverse = 0;
  DrawCurves();
  ASSERT_EQ(Error(), 0);
  const GraphPageValues& g = compare.CurvesValues();
  ASSERT_EQ(g.marked.size(), 2u);
  EXPECT_EQ(g.marked[0].event, 1);
  EXPECT_EQ(g.marked[0].indexes, (std::vector<int>{2, 3}));
  EXPECT_EQ(g.marked[1].event, 2);
  EXPECT_EQ(g.marked[1].indexes, (std::vector<int>{1}));
  std::vector<int32_t> marks;
  for (const DrawnText& t : Texts())
    if (t.text == "x") marks.push_back(t.color);
  EXPECT_EQ(marks, (std::vector<int32_t>{0x00FF00, 0x00FF00, 0x0000AA}));
  // Three curve sets per pane, tagged with the row's event.
  ASSERT_EQ(g.curves.size(), 6u);
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(g.curves[k].event, static_cast<int>(k / 3) + 1);
    EXPECT_EQ(g.curves[k].set, static_cast<int>(k % 3) + 1);
    EXPECT_TRUE(g.curves[k].first);
  }
}

TEST_F(CompareCurvesTest, ErrorPaths) {
  // No seismic pane: the page ends after the summary, before the title.
  ws.PrintRadial = ws.PrintVertical = ws.PrintTransverse = 0;
  DrawCurves();
  EXPECT_EQ(Error(), kErrDivisionByZero);
  EXPECT_EQ(Count("Particle Velocity Test"), 0);
  EXPECT_TRUE(Find("Acoustic: "));
  ws.PrintRadial = -1;
  // A band from 0 Hz cannot stand on a logarithmic axis; equal ends divide
  // by zero.
  ws.settings.Analysis.CurvesLowFreq = 0;
  DrawCurves();
  EXPECT_EQ(Error(), kErrInvalidArgument);
  ws.settings.Analysis.CurvesLowFreq = 100;
  DrawCurves();
  EXPECT_EQ(Error(), kErrDivisionByZero);
  // A missing criterion row takes the error path too.
  ws.settings.Analysis.CurvesLowFreq = 1;
  ws.CriterionIndex = 9;
  DrawCurves();
  EXPECT_NE(Error(), 0);
  ws.CriterionIndex = 4;
  DrawCurves();
  EXPECT_EQ(Error(), 0);
}

}  // namespace
}  // namespace quorvane::reports
