// The converted-wave pages on the recording with synthetic metrics: the
// converted-wave heading with its traces and calibration checks, the
// displacement and acceleration wave page, the spectra page and the
// criteria page with limit curves read from small fixture databases.
#include <QFile>
#include <cmath>

#include "ReportTestSupport.h"
#include "graphs/CriteriaFixture.h"
#include "graphs/CriteriaStore.h"
#include "reports/ConvertPages.h"
#include "reports/PageParts.h"

namespace quorvane::reports {
namespace {

using testing::FixturePoint;

constexpr int32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kViolet = 0x800080;

class ConvertPageTest : public ReportFixture {
 protected:
  ConvertPageTest() {
    ws.settings.Page.MarginLeft = 720;
    ws.settings.Page.MarginRight = 720;
    ws.settings.Page.MarginTop = 720;
    ws.settings.Page.MarginBottom = 720;
    ws.settings.Colors.ColorRadial = kRed;
    ws.settings.Colors.ColorVertical = kGreen;
    ws.settings.Colors.ColorTransverse = kBlue;
    ws.settings.Colors.ColorVS = kViolet;
    ws.ProgramFolder = dir.path();
    ws.ProcessType = 31;
    ws.PrintAcoustic = 0;
    Wave(0.01f);
  }
  // A converted wave of `peak` on every row over the whole window, its
  // maxima and full scale.
  void Wave(float peak) {
    analysis::AnalysisResult& r = ws.analysis;
    const eventfile::CurrentEvent& e = ws.events.Current;
    r.AnalysisData.Reset(0, 2, 0, e.SampleBound - 50);
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i <= e.SampleBound - 50; ++i)
        r.AnalysisData(c, i) = static_cast<float>(peak * std::sin(i / 20.0 + c));
    r.ChannelMaxR = r.ChannelMaxV = r.ChannelMaxT = peak;
    r.VectorSumMax = peak * 1.5f;
    r.DisplayScale = 1.5f * peak;
  }
  void Flags(const QString& included) {
    ws.PrintRadial = included.contains('R') ? -1 : 0;
    ws.PrintVertical = included.contains('V') ? -1 : 0;
    ws.PrintTransverse = included.contains('T') ? -1 : 0;
    ws.PrintVectorSum = included.contains('S') ? -1 : 0;
  }
  // A page part on a fresh recording; the error number of its message, or 0.
  int Draw(const std::function<void()>& draw) {
    sink->ClearLog();
    page->Clear();
    draw();
    ws.printing.Device().Flush();
    return sink->Log().empty() ? 0 : sink->Log().back().error;
  }
  int Heading(int16_t headingOnly = 1) {
    return Draw([&] {
      int16_t h = headingOnly;
      convert.PrintConvertHeading(h);
    });
  }
  // The standard heading part, then the wave page.
  int WavePage() {
    return Draw([&] {
      int16_t h = 1;
      pages.PrintStandard(h);
      convert.PrintConvert();
    });
  }
  // A graph page under the converted heading.
  int GraphPage(void (ConvertPages::*graph)()) {
    return Draw([&] {
      int16_t h = 1;
      convert.PrintConvertHeading(h);
      (convert.*graph)();
    });
  }
  // The texts on one line (one y) joined from left to right, left or right
  // of `x`.
  std::vector<QString> Lines(double x, bool left) const {
    std::map<double, std::vector<DrawnText>> byY;
    for (const DrawnText& t : Texts())
      if ((t.x < x) == left) byY[t.y].push_back(t);
    std::vector<QString> lines;
    for (auto& [y, texts] : byY) {
      std::sort(texts.begin(), texts.end(), [](const DrawnText& a, const DrawnText& b) { return a.x < b.x; });
      QString line;
      for (const DrawnText& t : texts) line += t.text;
      lines.push_back(line);
    }
    return lines;
  }
  std::vector<QString> Between(const std::vector<QString>& lines, const QString& after, const QString& before) const {
    std::vector<QString> out;
    bool in = false;
    for (const QString& l : lines) {
      if (in && l.startsWith(before)) break;
      if (in) out.push_back(l);
      if (l.startsWith(after)) in = true;
    }
    return out;
  }
  std::optional<DrawnText> Exactly(const QString& text, size_t nth = 0) const {
    for (const DrawnText& t : Texts())
      if (t.text == text && nth-- == 0) return t;
    return std::nullopt;
  }
  std::vector<std::vector<QPointF>> Polylines(int32_t color) const {
    std::vector<std::vector<QPointF>> out;
    for (const platform::DrawOp& op : page->Ops())
      if (const auto* p = std::get_if<platform::PolylineOp>(&op.body); p && p->pen.color == color)
        out.push_back(p->points);
    return out;
  }
  std::vector<QString> BandOrder() const {
    std::vector<QString> order;
    for (const BandRecord& b : convert.Values().bands) order.push_back(b.channel);
    return order;
  }
  double Zero(const QString& channel) const {
    for (const BandRecord& b : convert.Values().bands)
      if (b.channel == channel) return b.Z;
    ADD_FAILURE() << "no band " << channel.toStdString();
    return 0;
  }
  // The x of sample k on the traces and on the time ticks.
  double TraceX(int k) const {
    const eventfile::CurrentEvent& e = ws.events.Current;
    return 720 + 0.88 * (12240 - 1440) * (k - e.LeftSample) / (e.RightSample - e.LeftSample);
  }
  double TickX(int k) const {
    const eventfile::CurrentEvent& e = ws.events.Current;
    return 720 + (0.88 * (12240 - 720) - 720) * (k - e.LeftSample) / (e.RightSample - e.LeftSample);
  }

  ConvertPages convert{ws};
};

// ---------------------------------------------------------------------------
// The converted-wave heading

TEST_F(ConvertPageTest, PeakRowsFollowTheChannelOrderTheLargestBoldAndTheUnitOfTheWave) {
  struct Case {
    int16_t mode;
    std::array<QString, 4> order;
    const char* included;
    std::array<float, 3> maxima;
    std::vector<QString> rows;
    std::vector<bool> bold;
  };
  const std::array<QString, 4> standard = {"Acoustic", "Radial", "Vertical", "Transverse"};
  const Case cases[] = {
      {31, standard, "RVTS", {0.02f, 0.02f, 0.01f},
       {"Radial: 0.02in  0.508mm", "Vertical: 0.02in  0.508mm", "Transverse: 0.01in  0.254mm",
        "Vector Sum (VS): 0.015in  0.381mm"},
       {true, true, false, false}},
      {42, {"Acoustic", "Transverse", "Vertical", "Radial"}, "RVTS", {0.5f, 0.25f, 1.25f},
       {"Transverse: 1.25g's", "Vertical: 0.25g's", "Radial: 0.50g's", "Vector Sum (VS): 0.015g's"},
       {true, false, false, false}},
      // The largest maximum belongs to a channel left out: no row is bold.
      {32, standard, "RT", {0.01f, 0.03f, 0.02f}, {"Radial: 0.01in  0.254mm", "Transverse: 0.02in  0.508mm"},
       {false, false}},
      {41, {"Radial", "Radial", "Acoustic", "Vertical"}, "RV", {0.123456f, 0.1f, 0.1f},
       {"Radial: 0.12346g's", "Radial: 0.12346g's", "Vertical: 0.10g's"}, {true, true, false}},
  };
  for (const Case& c : cases) {
    ws.ProcessType = c.mode;
    ws.settings.Startup.ChannelOrder = c.order;
    Flags(c.included);
    ws.analysis.ChannelMaxR = c.maxima[0];
    ws.analysis.ChannelMaxV = c.maxima[1];
    ws.analysis.ChannelMaxT = c.maxima[2];
    ws.analysis.VectorSumMax = 0.015f;
    ws.events.Current.CalibrationDate = "";
    ASSERT_EQ(Heading(), 0);
    const std::vector<QString> rows =
        Between(Lines(convert.Values().PageCenterX, true), QStringLiteral("Amplitudes and Frequencies"), "0.");
    ASSERT_GE(rows.size(), c.rows.size()) << c.mode;
    for (size_t k = 0; k < c.rows.size(); ++k) {
      EXPECT_EQ(rows[k], c.rows[k]) << c.mode;
      const std::optional<DrawnText> label = Find(c.rows[k].section(':', 0, 0));
      ASSERT_TRUE(label);
      EXPECT_TRUE(label->italic);
    }
    // Bold rows: their value texts.
    std::vector<bool> bold;
    for (const QString& row : c.rows) {
      const QString value = row.section(": ", 1);
      for (const DrawnText& t : Texts())
        if (t.text == value) {
          bold.push_back(t.bold);
          break;
        }
    }
    EXPECT_EQ(bold, c.bold) << c.mode;
  }
}

TEST_F(ConvertPageTest, RecordingRowsAndTheGraphInformation) {
  eventfile::CurrentEvent& e = ws.events.Current;
  e.SeismicTrigger = 40;
  e.SeismicScale = 0.125f;
  e.CalibrationDate = "06/02/2003";
  ws.analysis.DisplayScale = 0.01f;
  ASSERT_EQ(Heading(), 0);
  const std::vector<QString> right = Lines(convert.Values().PageCenterX, false);
  const std::vector<QString> expected = {"File Name: 0312A001.DTB", "Number: 007", "Date: 7/4/2003", "Time: 9:05",
                                         "Serial Number: 1234", "Seismic Trigger: 0.0500 in/s 1.2700 mm/s",
                                         "Acoustic Trigger: 120 dB", "Sample Rate:  1024 ",
                                         "Record Duration: 2 Seconds", "Pre-Trigger: 0.50 Seconds",
                                         "Sensor Gain: 8x", "Battery:  6.5 "};
  for (const QString& row : expected) EXPECT_NE(std::find(right.begin(), right.end(), row), right.end()) << row.toStdString();
  // The calibration date as the file holds it.
  const std::vector<QString> left = Lines(convert.Values().PageCenterX, true);
  EXPECT_NE(std::find(left.begin(), left.end(), QStringLiteral("Calibration Date:6/2/2003")), left.end());
  const std::vector<QString> info = Between(right, QStringLiteral("Graph Information"), QStringLiteral("\xff"));
  ASSERT_GE(info.size(), 4u);
  EXPECT_EQ(info[0], QStringLiteral("Duration:0.000s To: 2.500s"));
  EXPECT_EQ(info[1], QStringLiteral("Seismic Scale:"));
  EXPECT_EQ(info[2], QStringLiteral("0.01in (2.50E-03in/div)  0.254mm (6.35E-02mm/div)"));
  EXPECT_EQ(info[3], QStringLiteral("Time Line Intervals at:0.50 s"));
  ws.ProcessType = 41;
  Flags("S");
  ASSERT_EQ(Heading(), 0);
  EXPECT_TRUE(Exactly(QStringLiteral("0.01g's (2.50E-03g's/div)")));
  Flags("");
  ASSERT_EQ(Heading(), 0);
  EXPECT_FALSE(Find(QStringLiteral("Seismic Scale:")));
  // The time lines by the window's length, each bound the denser choice.
  const std::pair<int, const char*> windows[] = {{512, "0.05 s"}, {40960, "2.00 s"}, {81920, "4.00 s"},
                                                 {81930, "8.00 s"}};
  e.SampleRate = 1024;
  for (const auto& [samples, interval] : windows) {
    e.LeftSample = 0;
    e.RightSample = samples;
    Heading();
    EXPECT_TRUE(Exactly(QString::fromLatin1(interval))) << samples;
  }
}

TEST_F(ConvertPageTest, TheColumnsCloseUnderTheLongerOneAndThePlotAreaFollows) {
  ASSERT_EQ(Heading(), 0);
  const ConvertPageValues& v = convert.Values();
  EXPECT_GT(v.ColumnTop, v.RuleY);
  // 12-point lines: the left column (four rows and the date) is the longer.
  EXPECT_NEAR(ws.PlotArea.PlotTop, std::max(v.LeftColumnEnd, 0.0) + 12 * 24, 1e-6);
  EXPECT_NEAR(ws.PlotArea.PlotBottom, ws.PlotArea.PlotTop + (15840 - 720 - ws.PlotArea.PlotTop) / 2.5, 1e-3);
  EXPECT_EQ(ws.TraceCount, -4);
  EXPECT_NEAR(ws.PlotArea.TraceHeight, (ws.PlotArea.PlotBottom - ws.PlotArea.PlotTop) / 4, 1e-3);
  // The separator one 10-point line under the plot area; no end of the job.
  ASSERT_TRUE(v.SeparatorY);
  EXPECT_NEAR(*v.SeparatorY, ws.PlotArea.PlotBottom + 10 * 24, 1e-3);
  EXPECT_TRUE(Marks().empty());
  // The whole page: the traces reach one 12-point line above the bottom
  // margin; on the printer the job ends and no separator is drawn.
  UsePrinter();
  ASSERT_EQ(Heading(0), 0);
  EXPECT_NEAR(ws.PlotArea.PlotBottom, 15840 - 720 - 12 * 24, 1e-3);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"enddoc"}));
  EXPECT_FALSE(convert.Values().SeparatorY);
  ASSERT_EQ(Heading(1), 0);
  EXPECT_TRUE(Marks().empty());
  // With no band the height is the previous page's.
  const float height = ws.PlotArea.TraceHeight;
  Flags("");
  ASSERT_EQ(Heading(), 0);
  EXPECT_EQ(ws.TraceCount, 0);
  EXPECT_EQ(ws.PlotArea.TraceHeight, height);
}

TEST_F(ConvertPageTest, CommentLinesAreBoldWithOrWithoutAFilterNoteAboveThem) {
  ASSERT_EQ(Heading(), 0);
  ASSERT_TRUE(Exactly("Quarry north"));
  EXPECT_TRUE(Exactly("Quarry north")->bold);
  EXPECT_EQ(Exactly("Quarry north")->size, 17);
  ws.events.WaveFiltered = -1;
  ws.events.SeismicFilterFrom = 2;
  ws.events.SeismicFilterTo = 250;
  ASSERT_EQ(Heading(), 0);
  ASSERT_TRUE(Find("Filtered:"));
  EXPECT_TRUE(Exactly("Quarry north")->bold);
}

TEST_F(ConvertPageTest, BandsFollowTheChannelOrderTheVectorSumLast) {
  struct Case {
    std::array<QString, 4> order;
    const char* included;
    std::vector<QString> bands;
    int traceCount;
  };
  const Case cases[] = {
      {{"Acoustic", "Radial", "Vertical", "Transverse"}, "RVTS", {"R", "V", "T", "VS"}, -4},
      {{"Transverse", "Acoustic", "Radial", "Vertical"}, "RVTS", {"T", "R", "V", "VS"}, -4},
      {{"Acoustic", "Radial", "Vertical", "Transverse"}, "S", {"VS"}, -1},
      // A channel the order does not name: counted, not drawn; the vector
      // sum moves up and the bottom band stays empty.
      {{"Acoustic", "Radial", "Vertical", "Acoustic"}, "RVTS", {"R", "V", "VS"}, -4},
      // Named twice: drawn twice.
      {{"Radial", "Radial", "Vertical", "Transverse"}, "RS", {"R", "R", "VS"}, -2},
  };
  for (const Case& c : cases) {
    ws.settings.Startup.ChannelOrder = c.order;
    Flags(c.included);
    ASSERT_EQ(Heading(), 0);
    ASSERT_EQ(BandOrder(), c.bands) << c.included;
    EXPECT_EQ(ws.TraceCount, c.traceCount);
    for (size_t n = 0; n < c.bands.size(); ++n)
      EXPECT_NEAR(convert.Values().bands[n].Z, ws.PlotArea.PlotTop + (n + 0.5) * ws.PlotArea.TraceHeight, 1e-3);
    // A calibration check for every seismic band, none for the vector sum.
    EXPECT_EQ(convert.Values().calibration.size(), c.bands.size() - 1);
  }
}

TEST_F(ConvertPageTest, TracesAreHeldAtTheBandEdgesAndTheStartPointIsNot) {
  Flags("RS");
  eventfile::CurrentEvent& e = ws.events.Current;
  e.LeftSample = 0;
  e.RightSample = 6;
  analysis::AnalysisResult& r = ws.analysis;
  r.DisplayScale = 0.1f;
  const float samples[] = {0.3f, 0.1f, -0.1f, 0.2f, -0.2f, 0.05f, 0};
  for (int k = 0; k <= 6; ++k) {
    r.AnalysisData(0, k) = samples[k];
    r.AnalysisData(1, k) = 0;
    r.AnalysisData(2, k) = 0;
  }
  ASSERT_EQ(Heading(), 0);
  const double half = ws.PlotArea.TraceHalfHeight;
  const double zero = Zero("R");
  const std::vector<QPointF> radial = Polylines(kRed).front();
  ASSERT_EQ(radial.size(), 8u);
  EXPECT_NEAR(radial[0].y(), zero - 3 * half, 1e-3);
  const double expected[] = {zero - half, zero - half, zero + half, zero - half, zero + half, zero - 0.5 * half,
                             zero};
  for (int k = 0; k <= 6; ++k) {
    EXPECT_NEAR(radial[static_cast<size_t>(k + 1)].x(), TraceX(k), 1e-6);
    EXPECT_NEAR(radial[static_cast<size_t>(k + 1)].y(), expected[k], 1e-3) << k;
  }
  // The vector sum of 0.2 is held at the top edge, of 0.3 drawn from it.
  const std::vector<QPointF> sum = Polylines(kViolet).front();
  const double top = Zero("VS");
  EXPECT_NEAR(sum[0].y(), top - 3 * half, 1e-3);
  EXPECT_NEAR(sum[4].y(), top - half, 1e-3);
  EXPECT_NEAR(sum[5].y(), top - half, 1e-3);
  // The labels stand on the zero line at the margin.
  ASSERT_TRUE(Exactly(" R"));
  EXPECT_NEAR(Exactly(" R")->y + 10 * 24, zero, 1e-6);
  EXPECT_EQ(Exactly(" R")->x, 720);
  EXPECT_EQ(Exactly(" R")->color, kRed);
  EXPECT_NEAR(Exactly(" VS")->y + 10 * 24, top, 1e-6);
}

TEST_F(ConvertPageTest, TimeTicksStandShortOfTheTracesAndTellTheSamplesTime) {
  eventfile::CurrentEvent& e = ws.events.Current;
  struct Case {
    int left, right;
    int step;
    std::vector<QString> first;
  };
  const Case cases[] = {
      {0, 512, 51, {"0.00s", "0.05s", "0.10s", "0.15s"}},
      {512, 1024, 51, {"0.50s", "0.55s", "0.60s"}},
      {0, 10240, 1024, {"0s", "1s", "2s", "3s"}},
      {100, 2560, 512, {"0.10s", "0.60s", "1.10s"}},
  };
  for (const Case& c : cases) {
    e.LeftSample = c.left;
    e.RightSample = c.right;
    if (c.right > e.SampleBound - 50) {
      e.SampleBound = static_cast<int16_t>(c.right + 50);
      e.EventData.Reset(5, e.SampleBound);
      Wave(0.01f);
    }
    ASSERT_EQ(Heading(), 0) << c.left;
    EXPECT_EQ(convert.Values().TimeStep, c.step);
    std::vector<DrawnText> labels;
    for (const DrawnText& t : Texts())
      if (t.y == ws.PlotArea.PlotBottom && t.size == 8) labels.push_back(t);
    ASSERT_GE(labels.size(), c.first.size());
    for (size_t n = 0; n < c.first.size(); ++n) {
      EXPECT_EQ(labels[n].text, c.first[n]) << c.left;
      // The first label keeps clear of the frame's left line.
      EXPECT_NEAR(labels[n].x, std::max(TickX(c.left + static_cast<int>(n) * c.step), 720 + 42.5), 1e-6);
    }
  }
  // Ticks half an 8-point line high; the axis as long as the ticks' span.
  bool axis = false;
  for (const platform::DrawOp& op : page->Ops())
    if (const auto* l = std::get_if<platform::LineOp>(&op.body)) {
      if (l->x1 == l->x2 && l->y2 == ws.PlotArea.PlotBottom) {
        EXPECT_NEAR(l->y1, ws.PlotArea.PlotBottom - 96, 1e-6);
      }
      if (l->y1 == ws.PlotArea.PlotBottom && l->y2 == l->y1)
        axis = axis || (l->x1 == 720 && std::abs(l->x2 - 0.88 * (12240 - 720)) < 1e-6);
    }
  EXPECT_TRUE(axis);
}

TEST_F(ConvertPageTest, CalibrationChecksOfTheRecordedPulse) {
  eventfile::CurrentEvent& e = ws.events.Current;
  Flags("R");
  const int bound = e.SampleBound;
  struct Case {
    float scale;
    int low, high;
    bool values;
    const char* text;
  };
  const Case cases[] = {
      {1, -24, 23, false, "Cal OK "},    {1, -26, 27, false, "Cal OK "},   {0.01f, 0, 4699, false, "Cal Low "},
      {0.01f, 0, 5301, false, "Cal High "}, {1, 0, 0, false, "Cal Low "}, {1, 0, 0, true, "Cal 0.00"},
      // Above zero only: measured from 0 to its peak.
      {0.5f, 40, 100, true, "Cal 0.50"},
  };
  for (const Case& c : cases) {
    e.SeismicScale = c.scale;
    ws.settings.Startup.UseCalValues = c.values;
    for (int j = 0; j <= 40; ++j) e.EventData(1, bound - 50 + j) = 0;
    e.EventData(1, bound - 50) = 30000;  // drawn, not measured
    e.EventData(1, bound - 49) = c.low;
    e.EventData(1, bound - 48) = c.high;
    ASSERT_EQ(Heading(), 0);
    ASSERT_EQ(convert.Values().calibration.size(), 1u);
    EXPECT_EQ(convert.Values().calibration[0].text, QString::fromLatin1(c.text)) << c.low << " " << c.high;
  }
  // The pulse right of the traces: its start at 100 to the half band, the
  // rest at 50; the text a quarter band above the zero line.
  e.SeismicScale = 1;
  ASSERT_EQ(Heading(), 0);
  const double zero = Zero("R"), half = ws.PlotArea.TraceHalfHeight;
  const double x0 = 720 + 0.9 * (12240 - 1440);
  const std::vector<std::vector<QPointF>> red = Polylines(kRed);
  const std::vector<QPointF>& pulse = red.back();
  EXPECT_NEAR(pulse[0].x(), x0, 1e-6);
  EXPECT_NEAR(pulse[0].y(), zero + half * 30000 / 100, 1e-3);
  EXPECT_NEAR(pulse[1].y(), zero + half * 40 / 50, 1e-3);
  EXPECT_NEAR(pulse.back().x(), x0 + 0.08 * (12240 - 1440), 1e-6);
  const std::optional<DrawnText> text = Find("Cal ");
  ASSERT_TRUE(text);
  EXPECT_NEAR(text->y, zero - 0.5 * half - 240, 1e-3);
  EXPECT_NEAR(text->x, x0, 1e-6);
}

TEST_F(ConvertPageTest, FaultsAndTheCancelWordEndTheJob) {
  eventfile::CurrentEvent& e = ws.events.Current;
  struct Case {
    const char* what;
    std::function<void()> set;
    int error;
  };
  const Case cases[] = {
      {"no full scale", [&] { ws.analysis.DisplayScale = 0; }, 11},
      {"one sample", [&] { e.RightSample = e.LeftSample; }, 11},
      {"no sample rate", [&] { e.SampleRate = 0; }, 11},
      {"a wave short of the window", [&] { ws.analysis.AnalysisData.Reset(0, 2, 0, 100); }, 9},
      {"no calibration samples", [&] { e.SampleBound = 40; }, 9},
  };
  for (const Case& c : cases)
    UnderFault(c.set, [&](bool onPrinter) {
      EXPECT_EQ(Heading(), c.error) << c.what;
      EXPECT_EQ(Marks(), onPrinter ? std::vector<std::string>{"killdoc"} : std::vector<std::string>{}) << c.what;
    });
  // "Cancel Print" after the first trace: killed, nothing more drawn, no
  // message; the pointer is not the page's to reset.
  UsePrinter();
  ws.events.Status.ModeFlag = kCancelPrint;
  EXPECT_EQ(Heading(), 0);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"killdoc"}));
  EXPECT_EQ(BandOrder(), (std::vector<QString>{"R"}));
  EXPECT_FALSE(Find("Cal "));
}

// ---------------------------------------------------------------------------
// The wave page

TEST_F(ConvertPageTest, TheWavePageTitleScaleLineAndPeaks) {
  struct Case {
    int16_t mode;
    int language;
    float scale;
    QString title, scaleLine, upper, lower;
  };
  const Case cases[] = {
      {3, 0, 0.05f, "Displacement Graph", "Scale:0.012500in/div  0.317500mm/div", "0.010000in", "0.254000mm"},
      {4, 0, 0.05f, "Acceleration Graph", "Scale:0.012500g's/div", "0.010000g's", ""},
      {3, 5000, 0.05f, "Graphique du déplacement", "Échelle :0.012500in/div  0.317500mm/div", "0.010000in",
       "0.254000mm"},
  };
  for (const Case& c : cases) {
    ws.ProcessType = c.mode;
    ws.strings.SetLanguageOffset(c.language);
    ws.analysis.DisplayScale = c.scale;
    Flags("RS");
    ASSERT_EQ(WavePage(), 0);
    const std::optional<DrawnText> title = Exactly(c.title);
    ASSERT_TRUE(title) << c.title.toStdString();
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->size, 11);
    ASSERT_TRUE(Exactly(c.scaleLine)) << c.scaleLine.toStdString();
    EXPECT_FALSE(Exactly(c.scaleLine)->bold);
    EXPECT_EQ(ws.events.Status.TextBuffer, c.scaleLine.toStdString());
    // Centred on the page.
    EXPECT_NEAR(title->x + c.title.size() * 110 / 2.0, 720 + (12240 - 1440) / 2.0, 1e-6);
    // The peak ends on the zero line, the millimetres hang from it.
    const double zero = Zero("R");
    const std::optional<DrawnText> upper = Exactly(c.upper);
    ASSERT_TRUE(upper);
    EXPECT_NEAR(upper->y + 240, zero, 1e-6);
    EXPECT_NEAR(upper->x, 720 + 0.88 * (12240 - 1440) + 100, 1e-6);
    EXPECT_EQ(upper->color, kRed);
    if (!c.lower.isEmpty()) {
      EXPECT_NEAR(Exactly(c.lower)->y, zero, 1e-6);
    }
    EXPECT_TRUE(Exactly("0.015000" + QString(c.mode == 3 ? "in" : "g's")));
  }
  ws.strings.SetLanguageOffset(0);
  // Bands from the plot top under the scale line to an 11-point line above
  // the bottom margin; the time labels in the page's 10 points.
  Flags("RVTS");
  ASSERT_EQ(WavePage(), 0);
  EXPECT_EQ(BandOrder(), (std::vector<QString>{"R", "V", "T", "VS"}));
  EXPECT_NEAR(ws.PlotArea.PlotBottom, 15840 - 720 - 11 * 24, 1e-3);
  std::optional<DrawnText> first;
  for (const DrawnText& t : Texts())
    if (t.text == "0.00s" && t.y == ws.PlotArea.PlotBottom) first = t;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 10);
  EXPECT_NEAR(first->x, 720 + 42.5, 1e-6);  // clear of the frame's left line
  EXPECT_EQ(convert.Values().TimeStep, 512);
}

// A wave without motion (an event air alone triggered, a window of one
// sample) has no peak to scale to: it is drawn whole at the smallest scale,
// the one the zero-line filter gives a displacement.
TEST_F(ConvertPageTest, TheWavePageWithoutAFullScaleTakesTheSmallestScale) {
  ws.ProcessType = 4;
  ws.analysis.DisplayScale = 0;
  UsePrinter();
  EXPECT_EQ(WavePage(), 0);
  EXPECT_TRUE(Exactly("Acceleration Graph"));
  EXPECT_TRUE(Exactly("Scale:0.000025g's/div"));
  const std::vector<DrawnText> texts = Texts();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                          [&](const DrawnText& t) { return t.y == ws.PlotArea.PlotBottom && t.text == "2.00s"; }));
  EXPECT_FALSE(BandOrder().empty());
  EXPECT_TRUE(Exactly(" R"));
  EXPECT_EQ(Marks(), (std::vector<std::string>{"enddoc"}));
  // The cancel word after the first band: its peak is not printed.
  ws.analysis.DisplayScale = 0.015f;
  ws.events.Status.ModeFlag = kCancelPrint;
  EXPECT_EQ(WavePage(), 0);
  EXPECT_EQ(BandOrder(), (std::vector<QString>{"R"}));
  EXPECT_FALSE(Exactly("0.010000g's"));
  EXPECT_EQ(Marks(), (std::vector<std::string>{"killdoc"}));
}

// ---------------------------------------------------------------------------
// The spectra page

class ConvertSpectraTest : public ConvertPageTest {
 protected:
  ConvertSpectraTest() {
    shell::AnalysisSettings& a = ws.settings.Analysis;
    a.FFTType = QStringLiteral("Amplitude");
    a.FFTFrequencyAxis = QStringLiteral("Logarithmic");
    a.FFTAmplitudeAxis = QStringLiteral("Scaled");
    a.HanningWindow = 1;
    a.FFTLowFreq = 1;
    a.FFTHighFreq = 100;
    Spectrum(1024, {2, 5, 3});
  }
  void Spectrum(int size, std::array<float, 3> peaks) {
    analysis::AnalysisResult& r = ws.analysis;
    r.FFTSize = size;
    r.ConvertSpectrum.Reset(0, 2, 0, size / 2);
    r.AnalysisPeaks.Reset(0, 2);
    r.AnalysisPeakFreqs.Reset(0, 2);
    for (int c = 0; c < 3; ++c) {
      for (int n = 0; n <= size / 2; ++n)
        r.ConvertSpectrum(c, n) = static_cast<float>(peaks[static_cast<size_t>(c)] / (1 + std::abs(n - 40)));
      r.AnalysisPeaks[c] = peaks[static_cast<size_t>(c)];
      r.AnalysisPeakFreqs[c] = 12.5f;
    }
  }
  const GraphSlotRecord& Slot(size_t k) const { return convert.GraphValues().slotRecords.at(k); }
  std::vector<QString> LabelsUnder(const GraphSlotRecord& s) const {
    std::vector<std::pair<double, QString>> found;
    for (const DrawnText& t : Texts())
      if (t.y == s.GraphBottom && t.x > s.SlotLeft - 400 && t.x < s.GraphLeft + s.GraphWidth + 200)
        found.push_back({t.x, t.text});
    std::sort(found.begin(), found.end());
    std::vector<QString> out;
    for (const auto& [x, text] : found) out.push_back(text);
    return out;
  }
};

TEST_F(ConvertSpectraTest, TitlesColumnsAndGraphsInTheChannelOrder) {
  struct Case {
    const char* type;
    int16_t hanning;
    const char* title;
  };
  const Case cases[] = {{"Amplitude", 1, "Fourier Analysis (Amplitude Spectrum - Hanning Window)"},
                        {"Amplitude", 0, "Fourier Analysis (Amplitude Spectrum - Box Window)"},
                        {"Power", 1, "Fourier Analysis (Power Spectrum - Hanning Window)"},
                        {"Power", 0, "Fourier Analysis (Power Spectrum - Box Window)"}};
  for (const Case& c : cases) {
    ws.settings.Analysis.FFTType = c.type;
    ws.settings.Analysis.HanningWindow = c.hanning;
    ASSERT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 0);
    EXPECT_TRUE(Exactly(c.title)) << c.title;
  }
  ws.settings.Startup.ChannelOrder = {"Transverse", "Acoustic", "Vertical", "Radial"};
  ASSERT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 0);
  const double pane = (12240 - 1440) / 3.0;
  std::vector<int> channels;
  for (const GraphSlotRecord& s : convert.GraphValues().slotRecords) channels.push_back(s.channel);
  EXPECT_EQ(channels, (std::vector<int>{3, 2, 1}));
  EXPECT_NEAR(Slot(1).SlotLeft, 720 + pane, 1e-6);
  EXPECT_NEAR(Slot(1).GraphLeft, 720 + pane + 500, 1e-6);
  EXPECT_NEAR(Slot(1).GraphWidth, pane - 750, 1e-6);
  // The labels stand over the frequency title, which keeps half a frame
  // line and a point (42.5) over the bottom margin's line.
  EXPECT_NEAR(Slot(1).GraphBottom, 15840 - 720 - 42.5 - 2 * 240, 1e-6);
  // The names and peak frequencies centred on their columns, in colour.
  const std::optional<DrawnText> name = Exactly("Transverse");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->color, kBlue);
  EXPECT_NEAR(name->x + 10 * 120 / 2, 720 + pane / 2, 1e-6);
  EXPECT_EQ(Exactly("12.50 Hz")->color, kBlue);
  // One channel fills the width.
  Flags("V");
  ASSERT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 0);
  EXPECT_NEAR(Slot(0).GraphWidth, 12240 - 1440 - 750, 1e-6);
}

TEST_F(ConvertSpectraTest, FrequencyAxesAndTheBinsAtTheirUnroundedFrequency) {
  shell::AnalysisSettings& a = ws.settings.Analysis;
  Flags("R");
  struct Case {
    const char* axis;
    int16_t low, high;
    std::vector<QString> labels;
  };
  const Case cases[] = {{"Linear", 0, 100, {"0", "25", "50", "75", "100"}},
                        {"Linear", 2, 10, {"2", "4", "6", "8", "10"}},
                        {"Logarithmic", 1, 100, {"1", "10", "100"}},
                        {"Logarithmic", 5, 50, {"5", "10"}},
                        {"Logarithmic", 1, 400, {"1", "10", "100"}}};
  for (const Case& c : cases) {
    a.FFTFrequencyAxis = c.axis;
    a.FFTLowFreq = c.low;
    a.FFTHighFreq = c.high;
    ASSERT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 0) << c.axis << c.low;
    EXPECT_EQ(LabelsUnder(Slot(0)), c.labels) << c.axis << " " << c.low << " " << c.high;
  }
  // 4096 points at 1000 samples/s: 4.096 bins a hertz, bin n at n / 4.096
  // Hz, bins round(10 x 4.096) = 41 to round(100 x 4.096) = 410.
  ws.events.Current.SampleRate = 1000;
  Spectrum(4096, {2, 5, 3});
  a.FFTFrequencyAxis = QStringLiteral("Logarithmic");
  a.FFTLowFreq = 10;
  a.FFTHighFreq = 100;
  ASSERT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 0);
  EXPECT_DOUBLE_EQ(convert.GraphValues().BinsPerHz, 4.096);
  const std::vector<QPointF> curve = Polylines(kRed).back();
  ASSERT_EQ(curve.size(), 1u + 410 - 41 + 1);
  const GraphSlotRecord& s = Slot(0);
  EXPECT_EQ(curve[0], QPointF(s.GraphLeft, s.GraphBottom));
  EXPECT_NEAR(curve[1].x(), s.GraphLeft + s.GraphWidth * std::log10(41 / 4.096 / 10), 1e-6);
}

TEST_F(ConvertSpectraTest, ScaledRelativeAndPowerAmplitudes) {
  shell::AnalysisSettings& a = ws.settings.Analysis;
  struct Case {
    const char* axis;
    const char* type;
    const char* top;
    std::vector<double> divisors;
  };
  const Case cases[] = {{"Scaled", "Amplitude", "1", {2, 5, 3}},
                        {"Relative", "Amplitude", "5.00E+00", {5, 5, 5}},
                        {"Relative", "Power", "2.50E+01", {25, 25, 25}},
                        {"Scaled", "Power", "1", {4, 25, 9}}};
  for (const Case& c : cases) {
    a.FFTAmplitudeAxis = c.axis;
    a.FFTType = c.type;
    ASSERT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 0);
    std::vector<double> divisors;
    for (const DivisorRecord& d : convert.GraphValues().divisors) divisors.push_back(d.divisor);
    EXPECT_EQ(divisors, c.divisors) << c.axis << c.type;
    EXPECT_TRUE(Exactly(c.top)) << c.axis << c.type;
    // The values line keeps the plain largest peak.
    EXPECT_EQ(convert.GraphValues().CommonPeak, QString(c.axis) == "Relative" ? 5 : 0);
  }
  // With the vertical channel left out the common peak is still its 5.
  a.FFTAmplitudeAxis = QStringLiteral("Relative");
  a.FFTType = QStringLiteral("Amplitude");
  Flags("RT");
  ASSERT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 0);
  const std::vector<DrawnText> texts = Texts();
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const DrawnText& t) { return t.text == "5.00E+00"; }), 2);
  // The vertical curve alone reaches the top in "Relative" mode.
  Flags("V");
  ASSERT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 0);
  double highest = 1e9;
  const std::vector<QPointF> vertical = Polylines(kGreen).back();
  for (const QPointF& p : vertical) highest = std::min(highest, p.y());
  EXPECT_NEAR(highest, Slot(0).GraphTop, 1e-6);
}

TEST_F(ConvertSpectraTest, FaultsEndThePageThroughItsTrap) {
  shell::AnalysisSettings& a = ws.settings.Analysis;
  // No channel: the pane width divides by zero right after the title.
  Flags("");
  EXPECT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 11);
  EXPECT_TRUE(Find("Fourier Analysis"));
  Flags("R");
  // A logarithmic band from 0 Hz: the label reads 1, the first decade fails.
  a.FFTLowFreq = 0;
  EXPECT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 5);
  ASSERT_FALSE(Texts().empty());
  a.FFTFrequencyAxis = QStringLiteral("Linear");
  EXPECT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 0);
  a.FFTLowFreq = a.FFTHighFreq = 50;
  EXPECT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 11);
  // A band past the stored bins: the curve up to the last one, then 9.
  a.FFTLowFreq = 1;
  a.FFTHighFreq = 600;
  UsePrinter();
  EXPECT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 9);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"killdoc"}));
  a.FFTHighFreq = 100;
  EXPECT_EQ(GraphPage(&ConvertPages::PrintConvertFFT), 0);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"enddoc"}));
  // The cancel word after the first entry: killed, then the page's end.
  Flags("RVT");
  ws.settings.Startup.ChannelOrder = {"Radial", "Acoustic", "Vertical", "Transverse"};
  ws.events.Status.ModeFlag = kCancelPrint;
  EXPECT_EQ(Draw([&] { convert.PrintConvertFFT(); }), 0);
  EXPECT_EQ(convert.GraphValues().slotRecords.size(), 1u);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"killdoc"}));
}

// ---------------------------------------------------------------------------
// The criteria page

class ConvertCurvesTest : public ConvertPageTest {
 protected:
  ConvertCurvesTest() {
    ws.ProcessType = 32;
    ws.settings.Analysis.CurvesLowFreq = 1;
    ws.settings.Analysis.CurvesHighFreq = 100;
    ws.settings.Analysis.VFUnits = 0;
    ws.CriterionIndex = 4;
    ws.analysis.DisplayScale = 0.5f;  // 0.001 to 1 in
    Points({{0.002f, 10}, {0.0021f, 20}, {0.5f, 1}, {0.5f, 100}, {2, 50}});
    Criteria({{1, 4, 1, 2}, {1, 4, 10, 2}, {1, 4, 100, 2}, {3, 4, 5, 1}, {3, 4, 50, 1}});
  }
  // Half cycles (peak in inches or g, frequency) of every channel.
  void Points(const std::vector<std::pair<float, float>>& points) {
    analysis::AnalysisResult& r = ws.analysis;
    const int m = static_cast<int>(points.size()) + 1;
    r.ConvertCurvePeaks.Reset(0, 2, 0, m);
    r.ConvertCurveFrequencies.Reset(0, 2, 0, m);
    for (int c = 0; c < 3; ++c)
      for (size_t i = 0; i < points.size(); ++i) {
        r.ConvertCurvePeaks(c, static_cast<int>(i) + 1) = points[i].first;
        r.ConvertCurveFrequencies(c, static_cast<int>(i) + 1) = points[i].second;
      }
  }
  void Criteria(const std::vector<FixturePoint>& points, std::vector<bool> sets = {true, true, true}) {
    QFile::remove(graphs::CriteriaStore::PathIn(dir.path()));
    testing::WriteCriteria(graphs::CriteriaStore::PathIn(dir.path()),
                           {{3, QStringLiteral("Other")}, {4, QStringLiteral("Particle Velocity Test")}}, points,
                           sets);
  }
  const CurveRecord& Curve(int channel, int set) const {
    for (const CurveRecord& c : convert.GraphValues().curves)
      if (c.channel == channel && c.set == set) return c;
    throw std::runtime_error("no curve");
  }
  const GraphSlotRecord& Slot(size_t k) const { return convert.GraphValues().slotRecords.at(k); }
  double Y(const GraphSlotRecord& s, double v) const {
    const GraphPageValues& g = convert.GraphValues();
    return s.GraphBottom + (s.GraphTop - s.GraphBottom) * (std::log10(v) - std::log10(g.VelocityLow)) /
                               (std::log10(g.VelocityHigh) - std::log10(g.VelocityLow));
  }
  double X(const GraphSlotRecord& s, double f) const {
    const shell::AnalysisSettings& a = ws.settings.Analysis;
    return s.GraphLeft + s.GraphWidth * (std::log10(f) - std::log10(a.CurvesLowFreq)) /
                             (std::log10(a.CurvesHighFreq) - std::log10(a.CurvesLowFreq));
  }
  // The labels left of the frame of graph `k`, from the top.
  std::vector<QString> AmplitudeLabels(size_t k) const {
    std::vector<std::pair<double, QString>> found;
    const GraphSlotRecord& s = Slot(k);
    for (const DrawnText& t : Texts())
      if (t.x + t.text.size() * 100 <= s.GraphLeft + 1e-6 && t.x >= s.SlotLeft && t.y >= s.GraphTop - 300 &&
          t.y <= s.GraphBottom + 1)
        found.push_back({t.y, t.text});
    std::sort(found.begin(), found.end());
    std::vector<QString> out;
    for (const auto& [y, text] : found) out.push_back(text);
    return out;
  }
};

TEST_F(ConvertCurvesTest, AmplitudeAxesByWaveUnitsAndFullScale) {
  struct Case {
    int16_t mode;
    int16_t units;
    float scale;
    double low, high;
    std::vector<QString> labels;  // from the top
    const char* caption;
  };
  const Case cases[] = {
      {32, 0, 0.1f, 0.0001, 0.1,
       {"0.1000 ", "(2.540) ", "0.0100 ", "(0.254) ", "0.0010 ", "(0.025) ", "0.0001 ", "(0.003) "},
       "Radial - in (mm)"},
      {32, 0, 0.11f, 0.001, 1, {"1.0000 ", "(25.400) ", "0.1000 ", "(2.540) ", "0.0100 ", "(0.254) ", "0.0010 ",
                                "(0.025) "}, "Radial - in (mm)"},
      {32, 1, 3, 0.01, 10,
       {"0.394 ", "(10.00) ", "0.039 ", "(1.00) ", "0.004 ", "(0.10) ", "0.000 ", "(0.01) "}, "Radial - in (mm)"},
      {32, 1, 12, 0.01, 100, {"3.937 ", "(100.00) ", "0.394 ", "(10.00) ", "0.039 ", "(1.00) ", "0.004 ", "(0.10) ",
                              "0.000 ", "(0.01) "}, "Radial - in (mm)"},
      {42, 1, 1, 0.001, 1, {"1.000 ", "0.100 ", "0.010 ", "0.001 "}, "Radial - g's"},
      {42, 0, 1.5f, 0.01, 10, {"10.000 ", "1.000 ", "0.100 ", "0.010 "}, "Radial - g's"},
  };
  Flags("R");
  for (const Case& c : cases) {
    ws.ProcessType = c.mode;
    ws.settings.Analysis.VFUnits = c.units;
    ws.analysis.DisplayScale = c.scale;
    ASSERT_EQ(GraphPage(&ConvertPages::PrintConvertCurves), 0) << c.mode << " " << c.scale;
    EXPECT_FLOAT_EQ(convert.GraphValues().VelocityLow, static_cast<float>(c.low));
    EXPECT_EQ(convert.GraphValues().VelocityHigh, c.high);
    EXPECT_EQ(AmplitudeLabels(0), c.labels) << c.mode << " " << c.scale;
    ASSERT_TRUE(Exactly(c.caption));
    EXPECT_TRUE(Exactly(c.caption)->bold);
    EXPECT_EQ(Exactly(c.caption)->color, kRed);
  }
  // The decade lines evenly spaced, the labels ending at the frame.
  const GraphSlotRecord& s = Slot(0);
  const std::optional<DrawnText> top = Exactly("10.000 ");
  ASSERT_TRUE(top);
  EXPECT_NEAR(top->x + 7 * 100, s.GraphLeft, 1e-6);
  EXPECT_NEAR(top->y + 240, s.GraphTop, 1e-3);
  EXPECT_NEAR(Exactly("0.100 ")->y + 240, s.GraphBottom + (s.GraphTop - s.GraphBottom) / 3, 1e-3);
}

TEST_F(ConvertCurvesTest, TitleColumnsFrequencyAxisAndMarks) {
  ws.settings.Startup.ChannelOrder = {"Transverse", "Acoustic", "Radial", "Vertical"};
  ws.settings.Analysis.CurvesLowFreq = 5;
  ws.settings.Analysis.CurvesHighFreq = 250;
  ASSERT_EQ(GraphPage(&ConvertPages::PrintConvertCurves), 0);
  ASSERT_TRUE(Exactly("Particle Velocity Test"));
  EXPECT_TRUE(Exactly("Particle Velocity Test")->bold);
  std::vector<int> channels;
  for (const GraphSlotRecord& s : convert.GraphValues().slotRecords) channels.push_back(s.channel);
  EXPECT_EQ(channels, (std::vector<int>{3, 1, 2}));
  const double column = (12240 - 1440) / 3.0;
  EXPECT_NEAR(Slot(1).GraphLeft, 720 + column + 1.8 * 500, 1e-6);
  EXPECT_NEAR(Slot(1).GraphWidth, column - 2.2 * 500, 1e-6);
  // The band's ends and the decades inside it under each frame.
  std::vector<QString> under;
  for (const DrawnText& t : Texts())
    if (t.y == Slot(0).GraphBottom && t.x < Slot(1).SlotLeft && !t.text.endsWith(' ')) under.push_back(t.text);
  std::sort(under.begin(), under.end());
  EXPECT_EQ(under, (std::vector<QString>{"10", "100", "250", "5"}));
  EXPECT_EQ(ws.events.Status.TextBuffer, "Frequency (Hz)");
  // Marks: above twice the bottom (0.002 is not, 0.0021 is) and strictly
  // inside the band (not at 1 Hz); above the top (2 in) over the frame.
  std::vector<int> marked;
  for (const MarkRecord& m : convert.GraphValues().marked)
    if (m.channel == 1) marked = m.indexes;
  EXPECT_EQ(marked, (std::vector<int>{2, 4, 5}));
  // The first graph's marks in the transverse colour.
  const std::optional<DrawnText> x = Exactly("x");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->color, kBlue);
  EXPECT_LT(Exactly("x", 2)->y, Slot(0).GraphTop);
}

TEST_F(ConvertCurvesTest, LimitCurvesConvertedWalkedAndSkipped) {
  // 1 in/s at 10 Hz: 0.0159 in, 0.404 mm, 0.1626 g.
  EXPECT_NEAR(graphs::ConvertedLimit(1, 10, graphs::ConvertedAxisRange(true, 0, 0.05f)), 1 / 62.8318, 1e-9);
  EXPECT_NEAR(graphs::ConvertedLimit(1, 10, graphs::ConvertedAxisRange(true, 1, 5)), 25.4 / 62.8318, 1e-9);
  EXPECT_NEAR(graphs::ConvertedLimit(1, 10, graphs::ConvertedAxisRange(false, 1, 5)), 62.8318 / 386.4, 1e-9);
  Flags("RT");
  // Set 1 walks 1, 10 and 100 Hz; set 2 is empty; a 0 Hz row of set 3 is
  // passed over.
  Criteria({{1, 4, 1, 2}, {1, 4, 10, 2}, {1, 4, 100, 2}, {1, 4, 150, 2}, {3, 4, 0, 1}, {3, 4, 5, 1},
            {3, 4, 50, 1}});
  ASSERT_EQ(GraphPage(&ConvertPages::PrintConvertCurves), 0);
  const GraphSlotRecord& s = Slot(0);
  const CurveRecord& one = Curve(1, 1);
  ASSERT_TRUE(one.first);
  EXPECT_NEAR(one.first->y(), Y(s, 2 / (2 * 3.14159)), 1e-6);
  ASSERT_EQ(one.points.size(), 3u);
  EXPECT_FALSE(one.points[0].visible);  // at the band's low end
  EXPECT_TRUE(one.points[2].visible);   // at its high end: drawn
  EXPECT_NEAR(one.points[1].x, X(s, 10), 1e-6);
  EXPECT_NEAR(one.points[1].y, Y(s, 2 / (2 * 3.14159 * 10)), 1e-6);
  EXPECT_FALSE(Curve(1, 2).first);
  EXPECT_NEAR(Curve(1, 3).first->x(), X(s, 5), 1e-6);
  EXPECT_EQ(Curve(3, 3).points.size(), 2u);
  // The same curves in every graph.
  EXPECT_EQ(Curve(3, 1).points.size(), 3u);
  // An acceleration page leaves out rows at or above the axis's top (1 g
  // up to 1.5 g of full scale): 2 in/s at 50 Hz is 1.63 g.
  ws.ProcessType = 42;
  ws.analysis.DisplayScale = 0.5f;
  Criteria({{1, 4, 5, 0.5}, {1, 4, 50, 2}, {1, 4, 80, 0.5}});
  ASSERT_EQ(GraphPage(&ConvertPages::PrintConvertCurves), 0);
  const CurveRecord& accel = Curve(1, 1);
  ASSERT_EQ(accel.points.size(), 2u);
  EXPECT_NEAR(accel.points[1].x, X(Slot(0), 80), 1e-6);
}

TEST_F(ConvertCurvesTest, DatabaseAndArrayFaultsEndThePage) {
  Flags("R");
  ws.CriterionIndex = 9;
  EXPECT_EQ(GraphPage(&ConvertPages::PrintConvertCurves), 3021);
  ws.CriterionIndex = 4;
  QFile::remove(graphs::CriteriaStore::PathIn(dir.path()));
  UsePrinter();
  EXPECT_EQ(GraphPage(&ConvertPages::PrintConvertCurves), 3024);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"killdoc"}));
  Criteria({{1, 4, 10, 1}});
  ws.analysis.ConvertCurvePeaks.Clear();
  EXPECT_EQ(GraphPage(&ConvertPages::PrintConvertCurves), 9);
  // A band that does not start above 0 fails on the logarithmic axis.
  Points({{0.5f, 10}});
  ws.settings.Analysis.CurvesLowFreq = 0;
  EXPECT_EQ(GraphPage(&ConvertPages::PrintConvertCurves), 5);
  // No channel: the title and an empty line, and the page ends.
  ws.settings.Analysis.CurvesLowFreq = 1;
  Flags("");
  EXPECT_EQ(GraphPage(&ConvertPages::PrintConvertCurves), 0);
  EXPECT_TRUE(Exactly("Particle Velocity Test"));
  EXPECT_EQ(Marks(), (std::vector<std::string>{"enddoc"}));
}

TEST(ConvertPageCatalog, RegistersTheFourPages) {
  shell::Workspace ws;
  platform::ReportCatalog catalog;
  RegisterConvertedPages(catalog, std::make_shared<ConvertPages>(ws));
  EXPECT_TRUE(catalog.PrintConvertHeading);
  EXPECT_TRUE(catalog.PrintConvert);
  EXPECT_TRUE(catalog.PrintConvertFFT);
  EXPECT_TRUE(catalog.PrintConvertCurves);
  EXPECT_FALSE(catalog.PrintPonderation);
}

}  // namespace
}  // namespace quorvane::reports
