// The trace area of the standard page and the response wave page, on the
// recording with synthetic metrics: time lines, bands, traces with their
// clipping and overlay, calibration checks, the vector sum and the rulings
// that keep a page from drawing NaN or looping for ever.
#include "ReportTestSupport.h"

namespace quorvane::reports {
namespace {

class TracePageTest : public ReportFixture {
 protected:
  TracePageTest() {
    ws.settings.Colors.ColorRadial = 0x0000FF;
    ws.settings.Colors.ColorRadial2 = 0x00FF00;
    ws.settings.Colors.ColorAcoustic = 0x000080;
    ws.settings.Colors.ColorVS = 0x800000;
    ws.settings.Colors.ColorVS2 = 0x008000;
  }
  // Only the radial band, on a full scale of 1 in/s at one count a
  // hundredth of an inch per second: 100 counts reach the band's edge.
  void RadialOnly() {
    ws.PrintAcoustic = ws.PrintVertical = ws.PrintTransverse = ws.PrintVectorSum = 0;
    ws.events.Current.SeismicScale = 1;
    ws.settings.AutoProcess.SeismicFullScale = 100;
  }
  std::vector<std::vector<QPointF>> Polylines(int32_t color) const {
    std::vector<std::vector<QPointF>> out;
    for (const platform::DrawOp& op : page->Ops()) {
      if (const auto* p = std::get_if<platform::PolylineOp>(&op.body); p && p->pen.color == color)
        out.push_back(p->points);
      if (const auto* l = std::get_if<platform::LineOp>(&op.body); l && l->pen.color == color)
        out.push_back({QPointF(l->x1, l->y1), QPointF(l->x2, l->y2)});
    }
    return out;
  }
  // The band's zero line and half height.
  double Zero(const QString& channel) const {
    for (const BandRecord& b : pages.Values().bands)
      if (b.channel == channel) return b.Z;
    ADD_FAILURE() << "no band " << channel.toStdString();
    return 0;
  }
  std::optional<DrawnText> Exactly(const QString& text) const {
    for (const DrawnText& t : Texts())
      if (t.text == text) return t;
    return std::nullopt;
  }
  std::vector<QString> BandOrder() const {
    std::vector<QString> order;
    for (const BandRecord& b : pages.Values().bands) order.push_back(b.channel);
    return order;
  }
  double X(int k) const {
    const eventfile::CurrentEvent& e = ws.events.Current;
    return 720 + (k - e.LeftSample) * pages.Values().TraceWidth / (e.RightSample - e.LeftSample);
  }
  int ErrorOfPage(const std::function<void()>& draw) {
    sink->ClearLog();
    page->Clear();
    draw();
    ws.printing.Device().Flush();
    return sink->Log().empty() ? 0 : sink->Log().back().error;
  }
};

TEST(TimeLines, TheRateTableAndTheStepInWholeSamples) {
  const std::pair<double, double> rates[] = {{0.5, 20}, {0.51, 10}, {1, 10},    {2, 4},     {2.01, 2},
                                             {5, 2},    {20, 1},    {40, 0.5}, {80, 0.25}, {80.01, 0.125}};
  for (const auto& [seconds, rate] : rates) EXPECT_EQ(TimeLineRateFor(seconds), rate) << seconds;
  // Halves to even; a step that rounds to 0 samples becomes 1.
  const std::tuple<double, double, int> steps[] = {{1024, 4, 256}, {1024, 20, 51}, {30, 20, 2},
                                                   {10, 20, 1},    {1, 20, 1},     {1024, 0.125, 8192}};
  for (const auto& [rate, lines, step] : steps) EXPECT_EQ(TimeStepSamples(rate, lines), step) << rate << " " << lines;
}

TEST_F(TracePageTest, TheTimeAxisLabelsTheTimeFromTheRecordsStart) {
  eventfile::CurrentEvent& e = ws.events.Current;
  struct Case {
    int left, right;
    std::vector<QString> labels;
  };
  const Case cases[] = {
      {0, 2048, {"0.00s", "0.25s", "0.50s", "0.75s", "1.00s", "1.25s", "1.50s", "1.75s", "2.00s"}},
      {1024, 2048, {"1.00s", "1.10s", "1.20s", "1.30s", "1.40s", "1.50s", "1.60s", "1.70s", "1.80s", "1.90s", "2.00s"}},
      {0, 2560, {"0.00s", "0.50s", "1.00s", "1.50s", "2.00s", "2.50s"}},
  };
  for (const Case& c : cases) {
    page->Clear();
    e.LeftSample = c.left;
    e.RightSample = c.right;
    Standard();
    std::vector<QString> labels;
    for (const DrawnText& t : Texts())
      if (t.y == ws.PlotArea.PlotBottom && t.size == 8) {
        labels.push_back(t.text);
      }
    EXPECT_EQ(labels, c.labels) << c.left;
  }
  // Ticks half an 8-point line high, from the bottom of the trace area.
  const auto axis = std::find_if(page->Ops().begin(), page->Ops().end(), [&](const platform::DrawOp& op) {
    const auto* l = std::get_if<platform::LineOp>(&op.body);
    return l && l->y2 == ws.PlotArea.PlotBottom && l->x1 == l->x2;
  });
  ASSERT_NE(axis, page->Ops().end());
  EXPECT_EQ(std::get<platform::LineOp>(axis->body).y1, ws.PlotArea.PlotBottom - 8 * 24 / 2.0);
}

TEST_F(TracePageTest, BandsFollowTheChannelOrderAndTheVectorSumComesLast) {
  struct Case {
    std::array<QString, 4> order;
    const char* channels;  // the included ones
    std::vector<QString> bands;
  };
  const Case cases[] = {
      {{"Vertical", "Acoustic", "Radial", "Transverse"}, "ARVTS", {"V", "A", "R", "T", "VS"}},
      {{"Acoustic", "Transverse", "Vertical", "Radial"}, "ARVTS", {"A", "T", "V", "R", "VS"}},
      {{"Acoustic", "Transverse", "Vertical", "Radial"}, "ARTS", {"A", "T", "R", "VS"}},
      {{"Acoustic", "Radial", "Vertical", "Transverse"}, "S", {"VS"}},
      {{"Acoustic", "Radial", "Vertical", "Transverse"}, "A", {"A"}},
  };
  for (const Case& c : cases) {
    page->Clear();
    ws.settings.Startup.ChannelOrder = c.order;
    const QString included = c.channels;
    ws.PrintAcoustic = included.contains('A') ? -1 : 0;
    ws.PrintRadial = included.contains('R') ? -1 : 0;
    ws.PrintVertical = included.contains('V') ? -1 : 0;
    ws.PrintTransverse = included.contains('T') ? -1 : 0;
    ws.PrintVectorSum = included.contains('S') ? -1 : 0;
    Standard();
    ASSERT_EQ(BandOrder(), c.bands) << c.channels;
    EXPECT_EQ(ws.TraceCount, -static_cast<int>(c.bands.size()));
    const double height = (ws.PlotArea.PlotBottom - ws.PlotArea.PlotTop) / c.bands.size();
    EXPECT_NEAR(ws.PlotArea.TraceHeight, height, 1e-3);
    for (size_t n = 0; n < c.bands.size(); ++n) {
      EXPECT_NEAR(pages.Values().bands[n].Z, ws.PlotArea.PlotTop + (n + 0.5) * ws.PlotArea.TraceHeight, 1e-3);
      // The label just above the zero line, a dot in from the margin.
      const std::optional<DrawnText> label = Exactly(c.bands[n]);
      ASSERT_TRUE(label);
      EXPECT_NEAR(label->y, pages.Values().bands[n].Z - 1.1 * 240, 1e-3);
      EXPECT_EQ(label->x, 720 + 100);
    }
  }
  // No seismic line in the graph information without a seismic band; the
  // acoustic one only with the acoustic band.
  EXPECT_FALSE(Find("Seismic Scale:"));
  EXPECT_TRUE(Find("Acoustic Scale:"));
}

TEST_F(TracePageTest, ASampleAtFullScaleLiesOnTheEdgeAndBeyondItIsClipped) {
  RadialOnly();
  eventfile::CurrentEvent& e = ws.events.Current;
  e.LeftSample = 0;
  e.RightSample = 5;
  const int samples[] = {150, 100, 101, -100, -101, 40};
  for (int k = 0; k < 6; ++k) e.EventData(1, k) = samples[k];
  Standard();
  const double zero = Zero("R"), half = ws.PlotArea.TraceHalfHeight;
  const std::vector<std::vector<QPointF>> traces = Polylines(0x0000FF);
  ASSERT_FALSE(traces.empty());
  const std::vector<QPointF> t = traces.front();
  ASSERT_EQ(t.size(), 7u);
  // The start point is not clipped: a stroke down the margin to the edge.
  EXPECT_NEAR(t[0].y(), zero - 1.5 * half, 1e-3);
  const double expected[] = {zero - half, zero - half, zero - half, zero + half, zero + half, zero - 0.4 * half};
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(t[static_cast<size_t>(k + 1)].x(), X(k), 1e-6) << k;
    EXPECT_NEAR(t[static_cast<size_t>(k + 1)].y(), expected[k], 1e-3) << k;
  }
  // Every sample of a long window is a vertex: nothing is thinned.
  page->Clear();
  e.RightSample = 2560;
  Standard();
  EXPECT_EQ(Polylines(0x0000FF).front().size(), 2562u);
}

TEST_F(TracePageTest, TheComparedTraceLeavesGapsWhereTheShiftRunsOutsideItsSamples) {
  RadialOnly();
  ws.CompareMode = -1;
  eventfile::CurrentEvent& e = ws.events.Current;
  eventfile::CompareEvent& c = ws.events.Compare;
  c.SeismicScale2 = 1;
  c.SampleBound2 = 100;
  c.EventData2.Reset(5, 100);
  for (int j = 0; j <= 100; ++j) c.EventData2(1, j) = static_cast<int16_t>(j % 7);
  e.LeftSample = 0;
  e.RightSample = 200;
  const double zero = [&] {
    Standard();
    return Zero("R");
  }();
  const double perCount = ws.PlotArea.TraceHalfHeight / 100.0;
  struct Case {
    int offset;
    int firstDrawn;  // i of the first point after the start point
    int lastDrawn;
  };
  // -5: nothing for i = 0..5, then sample 1 at x(6); +5: the second event's
  // last sample (100) at x(95), nothing right of it.
  const Case cases[] = {{-5, 6, 105}, {5, 0, 95}, {0, 1, 100}};
  for (const Case& k : cases) {
    page->Clear();
    ws.CompareOffset = static_cast<int16_t>(k.offset);
    Standard();
    const std::vector<std::vector<QPointF>> overlay = Polylines(0x00FF00);
    ASSERT_FALSE(overlay.empty()) << k.offset;
    const std::vector<QPointF> t = overlay.front();
    // The start point: the second event's sample LeftSample, unshifted.
    EXPECT_EQ(t.front(), QPointF(720, zero - perCount * c.EventData2(1, 0))) << k.offset;
    ASSERT_EQ(t.size(), static_cast<size_t>(k.lastDrawn - k.firstDrawn + 2)) << k.offset;
    EXPECT_NEAR(t[1].x(), X(k.firstDrawn), 1e-6) << k.offset;
    EXPECT_NEAR(t[1].y(), zero - perCount * c.EventData2(1, k.firstDrawn + k.offset), 1e-3) << k.offset;
    EXPECT_NEAR(t.back().x(), X(k.lastDrawn), 1e-6) << k.offset;
    // The label in the overlay's colour.
    ASSERT_TRUE(Exactly("R"));
    EXPECT_EQ(Exactly("R")->color, 0x00FF00);
  }
  // A window that starts past the second event's samples: the overlay
  // starts at its first drawn point instead of failing the page.
  page->Clear();
  e.LeftSample = 150;
  ws.CompareOffset = -100;
  Standard();
  EXPECT_TRUE(sink->Log().empty());
  ASSERT_FALSE(Polylines(0x00FF00).empty());
  const std::vector<QPointF> late = Polylines(0x00FF00).front();
  EXPECT_NEAR(late.front().x(), X(150), 1e-6);
  EXPECT_NEAR(late.back().x(), X(200), 1e-6);
}

TEST_F(TracePageTest, CalibrationChecksAndTheirBounds) {
  eventfile::CurrentEvent& e = ws.events.Current;
  ws.settings.Startup.UseCalValues = false;
  const int bound = e.SampleBound;
  // A pulse from `low` to `high` counts; its first sample is drawn but not
  // measured.
  auto pulse = [&](int channel, int low, int high) {
    for (int j = 0; j <= 40; ++j) e.EventData(channel, bound - 50 + j) = 0;
    e.EventData(channel, bound - 50) = 30000;
    e.EventData(channel, bound - 49) = low;
    e.EventData(channel, bound - 48) = high;
  };
  auto check = [&](const QString& channel) -> CalibrationRecord {
    for (const CalibrationRecord& r : pages.Values().calibration)
      if (r.channel == channel && r.event == 1) return r;
    ADD_FAILURE() << "no check " << channel.toStdString();
    return {};
  };
  struct Case {
    const char* channel;
    int divisor;
    float scale;
    int low, high;
    double value;
    const char* text;
  };
  const Case cases[] = {
      // Seismic: 0.47 to 0.53 in/s, computed in double from the stored scale.
      {"R", 1, 1.0f, -20, 27, 0.47, "Cal OK "},
      {"R", 1, 1.0f, -20, 33, 0.53, "Cal OK "},
      {"R", 1, 1.0f, -20, 26, 0.46, "Cal Low "},
      {"R", 1, 1.0f, -20, 34, 0.54, "Cal High "},
      {"V", 1, 0.25f, -100, 88, 0.47, "Cal OK "},
      {"V", 1, 0.25f, -100, 112, 0.53, "Cal OK "},
      {"T", 1, 0.5f, 0, 100, 0.5, "Cal OK "},
      // Acoustic: 100 x AcousticDivisor counts, 0.95 to 1.05 of it.
      {"A", 1, 1.0f, -50, 45, 0.95, "Cal OK "},
      {"A", 1, 1.0f, -50, 44, 0.94, "Cal Low "},
      {"A", 1, 1.0f, -50, 55, 1.05, "Cal OK "},
      {"A", 1, 1.0f, -50, 56, 1.06, "Cal High "},
      {"A", 4, 1.0f, -200, 180, 3.80, "Cal OK "},
      {"A", 4, 1.0f, -200, 220, 4.20, "Cal OK "},
      {"A", 4, 1.0f, -200, 179, 3.79, "Cal Low "},
      {"A", 4, 1.0f, -200, 221, 4.21, "Cal High "},
      // A pulse on one side of zero is measured from zero.
      {"A", 1, 1.0f, 20, 100, 1.00, "Cal OK "},
  };
  for (const Case& c : cases) {
    const int channel = QString("ARVT").indexOf(c.channel);
    e.AcousticDivisor = static_cast<int16_t>(c.divisor);
    e.SeismicScale = c.scale;
    pulse(channel, c.low, c.high);
    page->Clear();
    Standard();
    const CalibrationRecord r = check(c.channel);
    EXPECT_DOUBLE_EQ(r.value, c.value) << c.channel << " " << c.high;
    EXPECT_EQ(r.text, c.text) << c.channel << " " << c.high;
    EXPECT_TRUE(Find(c.text)) << c.channel;
  }
  const std::tuple<double, const char*> verdicts[] = {
      {0.47, "Cal OK "}, {0.53, "Cal OK "}, {0.4699, "Cal Low "}, {0.5301, "Cal High "}};
  for (const auto& [value, text] : verdicts) EXPECT_EQ(CalibrationVerdict(value, 0.47, 0.53, false), text);
  EXPECT_EQ(CalibrationVerdict(0.5, 0.47, 0.53, true), "Cal 0.50");
  EXPECT_EQ(CalibrationVerdict(0, 0.47, 0.53, true), "Cal 0.00");

  // The text's lower edge half a half band above the zero line; the pulse
  // drawn downwards right of the traces.
  ws.settings.Startup.UseCalValues = true;
  e.SeismicScale = 1;
  pulse(1, 0, 50);
  page->Clear();
  Standard();
  const std::optional<DrawnText> text = Find("Cal 0.50");
  ASSERT_TRUE(text);
  const double zero = Zero("R"), half = ws.PlotArea.TraceHalfHeight;
  EXPECT_NEAR(text->x, 720 + 0.9 * 10800, 1e-6);
  EXPECT_NEAR(text->y, zero - 0.5 * half - 240, 1e-3);
}

TEST_F(TracePageTest, TheComparedEventsPulseTextStandsUnderTheEventsOwn) {
  ws.CompareMode = -1;
  ws.PrintAcoustic = ws.PrintVertical = ws.PrintTransverse = ws.PrintVectorSum = 0;
  eventfile::CompareEvent& c = ws.events.Compare;
  c.SampleBound2 = 600;
  c.EventData2.Reset(5, 600);
  c.SeismicScale2 = 1;
  c.EventData2(1, 600 - 45) = 60;
  Standard();
  std::vector<CalibrationRecord> checks = pages.Values().calibration;
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[1].event, 2);
  EXPECT_DOUBLE_EQ(checks[1].value, 0.6);
  const double zero = Zero("R"), half = ws.PlotArea.TraceHalfHeight;
  std::vector<DrawnText> texts;
  for (const DrawnText& t : Texts())
    if (t.text.startsWith("Cal ")) texts.push_back(t);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NEAR(texts[1].y, zero - 0.5 * half, 1e-3);
  EXPECT_EQ(texts[1].color, 0x00FF00);
  EXPECT_NEAR(texts[0].y + 240, texts[1].y, 1e-3);
}

TEST_F(TracePageTest, TheVectorSumUsesAllThreeChannelsAndClipsOnlyAtTheTop) {
  eventfile::CurrentEvent& e = ws.events.Current;
  ws.PrintRadial = ws.PrintVertical = ws.PrintTransverse = ws.PrintAcoustic = 0;
  e.SeismicScale = 1;
  ws.settings.AutoProcess.SeismicFullScale = 100;
  e.LeftSample = 0;
  e.RightSample = 3;
  // Sample 0 holds 3, 4 and 12 counts on the three channels.
  const int rows[][4] = {{3, 0, 0, 0}, {4, 0, 0, 0}, {12, 0, 0, 0}};
  for (int ch = 1; ch <= 3; ++ch)
    for (int k = 0; k < 4; ++k) e.EventData(ch, k) = rows[ch - 1][k];
  e.EventData(1, 2) = 300;  // beyond full scale
  Standard();
  ASSERT_EQ(BandOrder(), std::vector<QString>{"VS"});
  const double zero = Zero("VS"), half = ws.PlotArea.TraceHalfHeight;
  EXPECT_NEAR(zero, ws.PlotArea.PlotTop + ws.PlotArea.TraceHeight / 2, 1e-3);
  const std::vector<QPointF> t = Polylines(0x800000).front();
  ASSERT_EQ(t.size(), 5u);
  EXPECT_NEAR(t[1].y(), zero - half * 13 / 100, 1e-3);  // 3, 4, 12 give 13
  EXPECT_NEAR(t[2].y(), zero, 1e-6);
  EXPECT_NEAR(t[3].y(), zero - half, 1e-3);
  // No calibration check for the vector sum.
  EXPECT_TRUE(pages.Values().calibration.empty());
}

TEST_F(TracePageTest, PagesThatWouldDrawNothingSensibleEndInTheirErrorPath) {
  eventfile::CurrentEvent& e = ws.events.Current;
  // A zero full scale: error 11, never NaN. (A zero window is a record
  // without one: its page is the heading part, see below.)
  ws.settings.AutoProcess.SeismicFullScale = 0;
  EXPECT_EQ(ErrorOfPage([&] { Standard(); }), kErrDivisionByZero);
  ws.settings.AutoProcess.SeismicFullScale = 100;
  // The acoustic scale line takes the logarithm of the full scale first.
  ws.settings.AutoProcess.AcousticFullScale = 0;
  EXPECT_EQ(ErrorOfPage([&] { Standard(); }), kErrInvalidArgument);
  ws.settings.AutoProcess.AcousticFullScale = 20;
  // A record too short for its calibration pulse fails the page.
  e.SampleBound = 40;
  e.EventData.Reset(5, 40);
  e.RightSample = 40;
  EXPECT_EQ(ErrorOfPage([&] { Standard(); }), kErrSubscript);

  // With no band included there are no level ticks, and the page ends.
  e.SampleBound = 2610;
  e.EventData.Reset(5, 2610);
  e.RightSample = 2560;
  ws.PrintAcoustic = ws.PrintRadial = ws.PrintVertical = ws.PrintTransverse = ws.PrintVectorSum = 0;
  ws.PlotArea.TraceHeight = 0;
  EXPECT_EQ(ErrorOfPage([&] { Standard(); }), 0);
  for (const platform::DrawOp& op : page->Ops()) {
    if (const auto* l = std::get_if<platform::LineOp>(&op.body)) {
      EXPECT_FALSE(l->x1 == 720 && l->x2 == 720 + 50 && l->y1 == l->y2) << "a level tick at " << l->y1;
    }
  }
  EXPECT_TRUE(pages.Values().bands.empty());
}

// A record without a wave window (a calibration record, its left and right
// samples one) prints the heading part of a page: the heading, the peak
// table and each band's label and calibration check, without traces or a
// time axis, and the printer's job ends as for a full page.
TEST_F(TracePageTest, ARecordWithoutAWindowPrintsItsHeadingPartWithTheCalibrationChecks) {
  eventfile::CurrentEvent& e = ws.events.Current;
  e.RecordLength = 20;
  e.SampleBound = 69;
  e.EventData.Reset(5, e.SampleBound);
  e.LeftSample = e.RightSample = 0;
  for (int c = 0; c <= 3; ++c) e.EventData(c, 69 - 49) = 200;  // each pulse 2.00 (acoustic) or 0.50 in/s
  UsePrinter();
  EXPECT_EQ(ErrorOfPage([&] { Standard(); }), 0);
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_EQ(Marks(), (std::vector<std::string>{"enddoc"}));
  ASSERT_TRUE(Find("Amplitudes and Frequencies"));
  ASSERT_TRUE(Find("Radial:"));
  EXPECT_EQ(BandOrder(), (std::vector<QString>{"A", "R", "V", "T", "VS"}));
  for (const char* label : {"A", "R", "V", "T", "VS"}) EXPECT_TRUE(Exactly(label)) << label;
  QStringList checks;
  for (const CalibrationRecord& r : pages.Values().calibration) checks << r.channel + "=" + r.text;
  EXPECT_EQ(checks, (QStringList{"A=Cal 2.00", "R=Cal 0.50", "V=Cal 0.50", "T=Cal 0.50"}));
  // No time axis: the time labels are missing; the trace area is the
  // heading part's.
  EXPECT_FALSE(Find("0.00s"));
  const shell::PlotArea& plot = ws.PlotArea;
  EXPECT_NEAR(plot.PlotBottom - plot.PlotTop, (15840 - 720 - plot.PlotTop) / 2.5, 1e-3);
}

TEST_F(TracePageTest, LevelTicksMarkEveryEighthOfABandDownToTheBottomEdge) {
  ws.PrintAcoustic = ws.PrintVectorSum = 0;
  Standard();
  int ticks = 0;
  double lowest = 0;
  for (const platform::DrawOp& op : page->Ops())
    if (const auto* l = std::get_if<platform::LineOp>(&op.body); l && l->x1 == 720 && l->x2 == 770 && l->y1 == l->y2) {
      ++ticks;
      lowest = std::max(lowest, l->y1);
    }
  EXPECT_EQ(ticks, 3 * 8 + 1);
  EXPECT_NEAR(lowest, ws.PlotArea.PlotBottom, 1e-3);
}

// --- The response wave page ---

class ResponseWaveTest : public TracePageTest {
 protected:
  ResponseWaveTest() {
    eventfile::CurrentEvent& e = ws.events.Current;
    e.LeftSample = 0;
    e.RightSample = 2048;
    analysis::AnalysisResult& r = ws.analysis;
    r.AnalysisData.Reset(0, 2, 0, e.SampleBound);
    r.AnalysisPeaks.Reset(0, 3);
    r.AnalysisPeaks[0] = 0.12345f;
    r.AnalysisPeaks[1] = 0.1f;
    r.AnalysisPeaks[2] = 0.05f;
    r.DisplayScale = 0.2f;
    r.VectorSumMax = 0.1f;
    ws.settings.Analysis.Damping = 5;
    ws.settings.Analysis.ResponseFrequency = 10;
  }
  void Page() {
    Standard(1);
    pages.PrintResponseWave();
    ws.printing.Device().Flush();
  }
};

TEST_F(ResponseWaveTest, TitleScaleBandsAndPeaks) {
  ws.settings.Startup.ChannelOrder = {"Acoustic", "Transverse", "Radial", "Vertical"};
  ws.analysis.AnalysisData(0, 100) = 0.3f;  // beyond the display scale: not clipped
  ws.analysis.AnalysisData(1, 100) = 0.4f;
  Page();
  EXPECT_TRUE(Find("Response Wave Form: 5% Damping,  Frequency = 10.0 Hz."));
  EXPECT_TRUE(Find("Response Wave Form")->bold);
  EXPECT_TRUE(Find("Scale: 0.05000in/s/div  1.270mm/s/div"));
  EXPECT_EQ(BandOrder(), (std::vector<QString>{"T", "R", "V", "VS"}));
  EXPECT_EQ(ws.TraceCount, -4);
  for (size_t n = 0; n < 4; ++n)
    EXPECT_NEAR(pages.Values().bands[n].Z, ws.PlotArea.PlotTop + (n + 0.5) * ws.PlotArea.TraceHeight, 1e-3);
  const std::optional<DrawnText> inches = Find("0.1235in/s"), millimetres = Find("3.136mm/s");
  ASSERT_TRUE(inches && millimetres);
  const double zero = Zero("R");
  EXPECT_NEAR(inches->y, zero - 240, 1e-3);
  EXPECT_NEAR(millimetres->y, zero, 1e-3);
  EXPECT_NEAR(inches->x, 720 + 0.88 * 10800, 1e-6);
  // The radial trace is not clipped; the vector sum raised VectorSumMax.
  const std::vector<QPointF> radial = Polylines(0x0000FF).back();
  EXPECT_NEAR(radial[101].y(), zero - ws.PlotArea.TraceHalfHeight * 0.3 / 0.2, 1e-2);
  EXPECT_FLOAT_EQ(ws.analysis.VectorSumMax, 0.5f);
  EXPECT_TRUE(Find("0.5000in/s"));
  // Ticks TextWidth("A") / 2 of the 8-point font high.
  bool tick = false;
  for (const platform::DrawOp& op : page->Ops())
    if (const auto* l = std::get_if<platform::LineOp>(&op.body);
        l && l->x1 == l->x2 && l->y2 == ws.PlotArea.PlotBottom && l->y1 == ws.PlotArea.PlotBottom - 40)
      tick = true;
  EXPECT_TRUE(tick);
}

TEST_F(ResponseWaveTest, EndsThePrintersJobAndFailsOnAZeroDisplayScale) {
  UsePrinter();
  ws.printing.CurrentPrinter.BeginCommand();
  page->Clear();
  Page();
  EXPECT_EQ(Marks(), std::vector<std::string>{"enddoc"});
  ws.printing.CurrentPrinter.EndCommand(true);

  ws.analysis.DisplayScale = 0;
  ws.printing.CurrentPrinter.BeginCommand();
  EXPECT_EQ(ErrorOfPage([&] { Page(); }), kErrDivisionByZero);
  EXPECT_EQ(Marks(), std::vector<std::string>{"killdoc"});
  ws.printing.CurrentPrinter.EndCommand(true);
}

}  // namespace
}  // namespace quorvane::reports
