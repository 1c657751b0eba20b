// The ponderation page on the recording with synthetic metrics: its heading
// with the fixed captions, the weighted traces with their calibration
// checks, the recorded traces at the weighted full scale, the job's end,
// the cancel word and the faults of either section.
#include <cmath>

#include "ReportTestSupport.h"
#include "reports/ConvertPages.h"
#include "reports/PageParts.h"

namespace quorvane::reports {
namespace {

constexpr int32_t kRed = 0x0000FF, kViolet = 0x800080;

class PonderationPageTest : public ReportFixture {
 protected:
  PonderationPageTest() {
    ws.settings.Page.MarginLeft = 720;
    ws.settings.Page.MarginRight = 720;
    ws.settings.Page.MarginTop = 720;
    ws.settings.Page.MarginBottom = 720;
    ws.settings.Colors.ColorRadial = kRed;
    ws.settings.Colors.ColorVS = kViolet;
    ws.ProcessType = 10;
    ws.PrintAcoustic = 0;
    ws.printing.ReportName = QStringLiteral("Ponderation");
    eventfile::CurrentEvent& e = ws.events.Current;
    e.SeismicScale = 0.5f;
    e.CalibrationDate = "";
    for (int c = 1; c <= 3; ++c)
      for (int k = 0; k <= e.SampleBound; ++k) e.EventData(c, k) = static_cast<int32_t>(40 * std::sin(k / 30.0));
    analysis::AnalysisResult& r = ws.analysis;
    r.AnalysisData.Reset(0, 2, 0, e.SampleBound);
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k <= e.SampleBound; ++k) r.AnalysisData(c, k) = static_cast<float>(0.1 * std::sin(k / 25.0));
    r.ChannelMaxR = r.ChannelMaxV = r.ChannelMaxT = 0.1f;
    r.VectorSumMax = 0.17f;
    r.DisplayScale = 0.3f;
    r.PonderationFreqR = r.PonderationFreqV = r.PonderationFreqT = 123;
  }
  void Flags(const QString& included) {
    ws.PrintRadial = included.contains('R') ? -1 : 0;
    ws.PrintVertical = included.contains('V') ? -1 : 0;
    ws.PrintTransverse = included.contains('T') ? -1 : 0;
    ws.PrintVectorSum = included.contains('S') ? -1 : 0;
  }
  // The page on a fresh recording; the error number of its last message, or 0.
  int Page() {
    sink->ClearLog();
    page->Clear();
    yields = 0;
    pon.PrintPonderation();
    ws.printing.Device().Flush();
    return sink->Log().empty() ? 0 : sink->Log().back().error;
  }
  // The texts on one line (one y) left (or right) of the page's centre,
  // joined from left to right, from the top.
  std::vector<QString> Column(bool left) const {
    std::map<double, std::vector<DrawnText>> byY;
    for (const DrawnText& t : Texts())
      if ((t.x < pon.Values().PageCenterX) == left && t.y > pon.Values().ColumnTop - 1 &&
          t.y < pon.Values().weighted.PlotTop && !t.text.startsWith(QLatin1String("Cal ")))
        byY[t.y].push_back(t);
    std::vector<QString> lines;
    for (auto& [y, texts] : byY) {
      std::sort(texts.begin(), texts.end(), [](const DrawnText& a, const DrawnText& b) { return a.x < b.x; });
      QString line;
      for (const DrawnText& t : texts) line += t.text;
      lines.push_back(line);
    }
    return lines;
  }
  std::optional<DrawnText> Exactly(const QString& text, size_t nth = 0) const {
    for (const DrawnText& t : Texts())
      if (t.text == text && nth-- == 0) return t;
    return std::nullopt;
  }
  static std::vector<QString> Order(const ConvertPageValues::Section& s) {
    std::vector<QString> order;
    for (const BandRecord& b : s.bands) order.push_back(b.channel);
    return order;
  }
  std::vector<std::vector<QPointF>> Polylines(int32_t color) const {
    std::vector<std::vector<QPointF>> out;
    for (const platform::DrawOp& op : page->Ops())
      if (const auto* p = std::get_if<platform::PolylineOp>(&op.body); p && p->pen.color == color)
        out.push_back(p->points);
    return out;
  }

  ConvertPages pon{ws};
};

TEST_F(PonderationPageTest, TheWeightedPeakRowsInTheChannelOrder) {
  struct Case {
    std::array<QString, 4> order;
    const char* included;
    std::array<float, 3> maxima;
    std::array<float, 3> frequencies;
    std::vector<QString> rows;
  };
  const std::array<QString, 4> standard = {"Acoustic", "Radial", "Vertical", "Transverse"};
  const Case cases[] = {
      {standard, "RVTS", {0.1234f, 1.5f, 0.123456f}, {123, 0, 85},
       {"Radial: 0.1234in/s  3.1344mm/s  @ 12.3Hz", "Vertical: 1.50in/s  38.10mm/s  @ 0.0Hz",
        "Transverse: 0.1235in/s  3.1358mm/s  @ 8.5Hz", "Vector Sum: 0.17in/s  4.318mm/s"}},
      {{"Transverse", "Acoustic", "Radial", "Vertical"}, "RT", {0.5f, 0.5f, 0.25f}, {100, 100, 50},
       {"Transverse: 0.25in/s  6.35mm/s  @ 5.0Hz", "Radial: 0.50in/s  12.70mm/s  @ 10.0Hz"}},
      {{"Radial", "Radial", "Acoustic", "Vertical"}, "R", {0.5f, 0.5f, 0.5f}, {100, 100, 100},
       {"Radial: 0.50in/s  12.70mm/s  @ 10.0Hz", "Radial: 0.50in/s  12.70mm/s  @ 10.0Hz"}},
  };
  for (const Case& c : cases) {
    ws.settings.Startup.ChannelOrder = c.order;
    Flags(c.included);
    analysis::AnalysisResult& r = ws.analysis;
    r.ChannelMaxR = c.maxima[0];
    r.ChannelMaxV = c.maxima[1];
    r.ChannelMaxT = c.maxima[2];
    r.PonderationFreqR = c.frequencies[0];
    r.PonderationFreqV = c.frequencies[1];
    r.PonderationFreqT = c.frequencies[2];
    ASSERT_EQ(Page(), 0) << c.included;
    EXPECT_EQ(Column(true), c.rows) << c.included;
  }
  // The calibration date the file holds, in the short date of the tests'
  // desktop, under the fixed caption.
  ws.settings.Startup.ChannelOrder = standard;
  Flags("S");
  ws.events.Current.CalibrationDate = "06/02/2003";
  ASSERT_EQ(Page(), 0);
  EXPECT_EQ(Column(true), (std::vector<QString>{"Vector Sum: 0.17in/s  4.318mm/s",
                                                "La date passée de calibrage: 6/2/2003"}));
  EXPECT_TRUE(Exactly("Vector Sum: ")->italic);
}

TEST_F(PonderationPageTest, TheHeadingLinesCaptionsAndGraphInformation) {
  eventfile::CurrentEvent& e = ws.events.Current;
  e.LeftSample = 256;
  e.RightSample = 1792;
  ASSERT_EQ(Page(), 0);
  // The comment lines centred at 15 points, bold without a filter note,
  // the first clear of the frame's top line.
  const std::optional<DrawnText> comment = Exactly("Quarry north");
  ASSERT_TRUE(comment);
  EXPECT_NEAR(comment->x + 12 * 150 / 2.0, 6120, 1e-6);
  EXPECT_EQ(comment->y, 720 + 42.5);
  EXPECT_TRUE(comment->bold);
  // The file and trigger lines centred at 12 points under them.
  const std::optional<DrawnText> file = Find("File: ");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size, 12);
  EXPECT_NEAR(file->y, 720 + 42.5 + 6 * 360, 1e-6);
  EXPECT_NEAR(file->x + file->text.size() * 120 / 2.0, 6120, 1e-6);
  EXPECT_TRUE(Find("Acoustic Trigger: "));
  EXPECT_TRUE(Exactly("Amplitudes et fréquences de Ponderated"));
  EXPECT_TRUE(Exactly("L'information de graphique"));
  EXPECT_EQ(Column(false), (std::vector<QString>{"Duration: 0.250s To: 1.750s", "Balance séismique d'amplitude: ",
                                                 "0.30in/s (0.075in/s/div)  7.62mm/s (1.905mm/s/div)",
                                                 "Lignes de temps à: 0.25s intervals"}));
  // The time lines by the window's length.
  const std::pair<int, const char*> windows[] = {
      {512, "0.05s intervals"}, {1024, "0.10s intervals"}, {81920, "4.00s intervals"}, {81930, "8.00s intervals"}};
  for (const auto& [samples, text] : windows) {
    e.LeftSample = 0;
    e.RightSample = samples;
    Page();
    EXPECT_TRUE(Exactly(QString::fromUtf8(text))) << samples;
  }
  // In French only the duration's caption changes.
  e.RightSample = 1792;
  ws.strings.SetLanguageOffset(5000);
  ASSERT_EQ(Page(), 0);
  EXPECT_TRUE(Exactly("Durée: "));
  EXPECT_TRUE(Exactly("Amplitudes et fréquences de Ponderated"));
  EXPECT_TRUE(Exactly("Balance séismique d'amplitude: "));
  EXPECT_TRUE(Exactly("Lignes de temps à: "));
  EXPECT_TRUE(Exactly("Radial: ") || Exactly("Radiale: "));
}

TEST_F(PonderationPageTest, WeightedAndRecordedBandsFollowTheChannelOrder) {
  struct Case {
    std::array<QString, 4> order;
    const char* included;
    std::vector<QString> bands;
  };
  const Case cases[] = {
      {{"Acoustic", "Radial", "Vertical", "Transverse"}, "RVTS", {"R", "V", "T", "VS"}},
      {{"Transverse", "Acoustic", "Radial", "Vertical"}, "RVTS", {"T", "R", "V", "VS"}},
      {{"Acoustic", "Radial", "Vertical", "Transverse"}, "S", {"VS"}},
  };
  for (const Case& c : cases) {
    ws.settings.Startup.ChannelOrder = c.order;
    Flags(c.included);
    ASSERT_EQ(Page(), 0);
    const ConvertPageValues& v = pon.Values();
    EXPECT_EQ(Order(v.weighted), c.bands);
    EXPECT_EQ(Order(v.recorded), c.bands);
    EXPECT_EQ(v.weighted.TraceCount, -static_cast<int>(c.bands.size()));
    EXPECT_EQ(v.calibration.size(), c.bands.size() - 1);
    // Two fifths of the room under the heading, then the separator one
    // 10-point line under it, the caption and the recorded bands to an
    // 11-point line above the bottom margin.
    EXPECT_NEAR(v.weighted.PlotBottom, v.weighted.PlotTop + (15840 - 720 - v.weighted.PlotTop) / 2.5, 1e-3);
    ASSERT_TRUE(v.SeparatorY);
    EXPECT_NEAR(*v.SeparatorY, v.weighted.PlotBottom + 240, 1e-3);
    const std::optional<DrawnText> caption = Exactly("Vibration originale");
    ASSERT_TRUE(caption);
    EXPECT_TRUE(caption->bold);
    EXPECT_EQ(caption->y, *v.SeparatorY);
    EXPECT_NEAR(v.recorded.PlotTop, *v.SeparatorY + 11 * 24, 1e-3);
    EXPECT_NEAR(v.recorded.PlotBottom, 15840 - 720 - 11 * 24, 1e-3);
    EXPECT_EQ(ws.PlotArea.PlotTop, static_cast<float>(v.recorded.PlotTop));
    EXPECT_EQ(ws.events.Status.TextBuffer, "");
  }
}

TEST_F(PonderationPageTest, NothingIsClippedAndTheRecordedWaveStandsAtTheWeightedScale) {
  Flags("RS");
  eventfile::CurrentEvent& e = ws.events.Current;
  e.LeftSample = 0;
  e.RightSample = 3;
  analysis::AnalysisResult& r = ws.analysis;
  const float weighted[] = {0.6f, 0.3f, -0.6f, 0};
  const int32_t recorded[] = {120, 60, -120, 0};  // at 0.5: 0.6, 0.3, -0.6 in/s
  for (int k = 0; k <= 3; ++k) {
    r.AnalysisData(0, k) = weighted[k];
    r.AnalysisData(1, k) = r.AnalysisData(2, k) = 0;
    e.EventData(1, k) = recorded[k];
    e.EventData(2, k) = e.EventData(3, k) = 0;
  }
  ASSERT_EQ(Page(), 0);
  const ConvertPageValues& v = pon.Values();
  const double half = v.weighted.TraceHeight / 2;
  const std::vector<std::vector<QPointF>> red = Polylines(kRed);
  ASSERT_GE(red.size(), 3u);
  // Twice the full scale: a whole band above and below the zero line.
  const std::vector<QPointF>& w = red[0];
  const double z = v.weighted.bands[0].Z;
  const double expected[] = {z - 2 * half, z - 2 * half, z - half, z + 2 * half, z};
  ASSERT_EQ(w.size(), 5u);
  for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(w[k].y(), expected[k], 1e-3) << k;
  const std::vector<QPointF>& rec = red.back();
  const double zr = v.recorded.bands[0].Z, halfr = v.recorded.TraceHeight / 2;
  ASSERT_EQ(rec.size(), 5u);
  EXPECT_NEAR(rec[1].y(), zr - 2 * halfr, 1e-3);
  EXPECT_NEAR(rec[3].y(), zr + 2 * halfr, 1e-3);
  // The labels black, the traces in their colours.
  EXPECT_EQ(Exactly(" R")->color, 0);
  EXPECT_EQ(Exactly(" VS")->color, 0);
  EXPECT_FALSE(Polylines(kViolet).empty());
}

TEST_F(PonderationPageTest, CalibrationChecksAndTheirTextsHeightByTheGain) {
  eventfile::CurrentEvent& e = ws.events.Current;
  Flags("R");
  ws.settings.Startup.UseCalValues = false;
  const int bound = e.SampleBound;
  struct Case {
    float scale;
    int high;
    const char* text;
  };
  const Case cases[] = {{1, 47, "Cal OK "},       {1, 53, "Cal OK "},      {0.01f, 4699, "Cal Low "},
                        {0.01f, 5301, "Cal High "}, {0.125f, 0, "Cal Low "}, {0.125f, 400, "Cal OK "}};
  for (const Case& c : cases) {
    e.SeismicScale = c.scale;
    for (int j = 0; j <= 40; ++j) e.EventData(1, bound - 50 + j) = 0;
    e.EventData(1, bound - 30) = c.high;
    ASSERT_EQ(Page(), 0);
    ASSERT_EQ(pon.Values().calibration.size(), 1u);
    EXPECT_EQ(pon.Values().calibration[0].text, QString::fromLatin1(c.text)) << c.scale << " " << c.high;
    // The text's foot TraceHalfHeight x SeismicScale above the zero line.
    const std::optional<DrawnText> text = Find("Cal ");
    ASSERT_TRUE(text);
    const double z = pon.Values().weighted.bands[0].Z, half = pon.Values().weighted.TraceHeight / 2;
    EXPECT_NEAR(text->y + 240, z - half * c.scale, 1e-3) << c.scale;
    EXPECT_EQ(text->color, 0);
  }
}

// The pulse's start point is set in the page's current colour (black after
// the weighted trace), whatever pen the device had; only the pulse's
// segments take the band colour.
TEST_F(PonderationPageTest, ThePulseStartsInTheCurrentColourAndRunsInTheBandColour) {
  eventfile::CurrentEvent& e = ws.events.Current;
  Flags("R");
  e.SeismicScale = 1;
  ws.printing.Device().SetForeColor(0x123456);
  ASSERT_EQ(Page(), 0);
  const double x0 = 720 + 0.9 * (12240 - 1440);
  const double zero = pon.Values().weighted.bands[0].Z, half = pon.Values().weighted.TraceHeight / 2;
  std::vector<platform::PointOp> points;
  for (const platform::DrawOp& op : page->Ops())
    if (const auto* p = std::get_if<platform::PointOp>(&op.body); p && std::abs(p->x - x0) < 1e-6) points.push_back(*p);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].color, 0);
  EXPECT_NEAR(points[0].y, zero + half * e.EventData(1, e.SampleBound - 50) / 100, 1e-3);
  // The segments from it: red, 40 of them, starting at the point.
  std::optional<std::vector<QPointF>> pulse;
  for (const std::vector<QPointF>& line : Polylines(kRed))
    if (std::abs(line.front().x() - x0) < 1e-6) pulse = line;
  ASSERT_TRUE(pulse);
  EXPECT_EQ(pulse->size(), 41u);
  EXPECT_NEAR(pulse->front().y(), points[0].y, 1e-6);
  for (const platform::DrawOp& op : page->Ops()) {
    const auto* p = std::get_if<platform::PolylineOp>(&op.body);
    if (p && std::abs(p->points.front().x() - x0) < 1e-6) {
      EXPECT_EQ(p->pen.color, kRed);
    }
  }
}

TEST_F(PonderationPageTest, TheRecordedPeaksComeFromTheHeader) {
  eventfile::CurrentEvent& e = ws.events.Current;
  Flags("RS");
  e.PeakCounts = {0, 250, 0, 0};
  e.VectorSumPeak = 0;
  ASSERT_EQ(Page(), 0);
  const ConvertPageValues& v = pon.Values();
  const double x = 720 + 0.88 * (12240 - 1440) + 100;
  const std::optional<DrawnText> inches = Exactly("1.2500in/s");
  ASSERT_TRUE(inches);
  EXPECT_NEAR(inches->x, x, 1e-6);
  EXPECT_NEAR(inches->y + 240, v.recorded.bands[0].Z, 1e-6);
  const std::optional<DrawnText> millimetres = Exactly("31.750mm/s");
  ASSERT_TRUE(millimetres);
  EXPECT_NEAR(millimetres->y, v.recorded.bands[0].Z, 1e-6);
  EXPECT_TRUE(Exactly("0.0000in/s"));
  EXPECT_TRUE(Exactly("0.000mm/s"));
}

TEST_F(PonderationPageTest, OneJobAPageAndEveryTextBlackWhateverThePenWas) {
  UsePrinter();
  ws.printing.Device().SetForeColor(0x123456);
  ASSERT_EQ(Page(), 0);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"enddoc"}));
  for (const DrawnText& t : Texts()) EXPECT_EQ(t.color, 0) << t.text.toStdString();
  // The preview ends no job; the word-processor export never yields.
  ws.printing.OutputDevice = device.get();
  ASSERT_EQ(Page(), 0);
  EXPECT_TRUE(Marks().empty());
  EXPECT_GT(yields, 0);
  ws.printing.ReportName = QStringLiteral("Word Ponderation");
  ASSERT_EQ(Page(), 0);
  EXPECT_EQ(yields, 0);
}

TEST_F(PonderationPageTest, FaultsOfEitherSectionAndTheCancelWord) {
  eventfile::CurrentEvent& e = ws.events.Current;
  struct Case {
    const char* what;
    std::function<void()> set;
    int error;
    bool weighted;  // the weighted section was drawn whole
  };
  const Case cases[] = {
      {"no full scale", [&] { ws.analysis.DisplayScale = 0; }, 11, false},
      {"one sample", [&] { e.RightSample = e.LeftSample; }, 11, false},
      {"no sample rate", [&] { e.SampleRate = 0; }, 11, false},
      {"no calibration samples", [&] { e.SampleBound = 40; }, 9, false},
      {"a weighted wave short of the window", [&] { ws.analysis.AnalysisData.Reset(0, 2, 0, 100); }, 9, false},
      // The recorded samples end before the window: the lower section's own
      // trap, after the weighted section.
      {"recorded samples short of the window",
       [&] {
         e.EventData.Reset(5, e.SampleBound);
         e.RightSample = e.SampleBound + 100;
         ws.analysis.AnalysisData.Reset(0, 2, 0, e.RightSample);
       },
       9, true},
  };
  for (const Case& c : cases)
    UnderFault(c.set, [&](bool onPrinter) {
      EXPECT_EQ(Page(), c.error) << c.what;
      // On the preview the message only, no KillDoc.
      EXPECT_EQ(Marks(), onPrinter ? std::vector<std::string>{"killdoc"} : std::vector<std::string>{}) << c.what;
      EXPECT_EQ(pon.Values().weighted.bands.size() == 4, c.weighted) << c.what;
    });

  // A cancel word set before the page is gone with the file heading.
  UsePrinter();
  ws.events.Status.ModeFlag = kCancelPrint;
  ASSERT_EQ(Page(), 0);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"enddoc"}));
  // Set during the yield before the first band: the job is killed after
  // the first weighted trace.
  const std::pair<int, size_t> when[] = {{5, 1}, {14, 4}};
  for (const auto& [yield, weightedBands] : when) {
    ws.printing.EventLoopYield = [this, n = yield] {
      if (++yields == n) ws.events.Status.ModeFlag = kCancelPrint;
    };
    ASSERT_EQ(Page(), 0);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"killdoc"})) << yield;
    EXPECT_EQ(pon.Values().weighted.bands.size(), weightedBands) << yield;
    EXPECT_EQ(pon.Values().recorded.bands.size(), weightedBands == 4 ? 1u : 0u) << yield;
    ws.events.Status.ModeFlag.clear();
  }
}

TEST(PonderationPageCatalog, RegistersThePage) {
  shell::Workspace ws;
  platform::ReportCatalog catalog;
  RegisterPonderationPage(catalog, std::make_shared<ConvertPages>(ws));
  EXPECT_TRUE(catalog.PrintPonderation);
  EXPECT_FALSE(catalog.PrintConvert);
}

}  // namespace
}  // namespace quorvane::reports
