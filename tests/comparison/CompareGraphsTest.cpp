// Both events' spectra on one graph (mode 61 overlaid) and both events'
// half cycles against the criterion, apart or on one graph (mode 62).
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cmath>

#include "CompareFixture.h"
#include "common/StringTable.h"
#include "comparison/CompareGraphs.h"
#include "comparison/CompareMemory.h"
#include "shell/Databases.h"
#include "spectrumviews/InstallSpectrumViews.h"

namespace quorvane::comparison::testing {
namespace {

using namespace analysiswindow;

class Graphs : public CompareTest {
 protected:
  void SetUp() override {
    CompareTest::SetUp();
    spectrumviews::InstallSpectrumViews(catalog);
    ws.settings.Startup.VFIndex = {0, -1, -1};
    ws.settings.AutoProcess.SeismicFullScale = 1000;
    ws.settings.Analysis.FFTType = "Amplitude";
    ws.settings.Analysis.FFTFrequencyAxis = "Linear";
    ws.settings.Analysis.FFTAmplitudeAxis = "Scaled";
    ws.settings.Analysis.FFTLowFreq = 0;
    ws.settings.Analysis.FFTHighFreq = 100;
    ws.settings.Colors.ColorRadial = 0x000001;
    ASSERT_TRUE(shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok);
  }

  // The window in the overlaid spectra view, on spectra made to order:
  // 2048 points at 1024 samples per second (two lines a hertz), a peak of
  // `first` at line `firstLine` on every channel of the first event, the
  // second event's at 14 Hz.
  Standardwave& OpenOverlaidSpectra() {
    Standardwave& w = OpenCompare();
    Item("MenuComparePopUp_Overlay")->trigger();
    Find<QAbstractButton>("Command_FFT")->click();
    EXPECT_EQ(ws.ProcessType, ptCompareFFT);
    SetSpectra(ws.analysis.AnalysisData, ws.analysis.FFTSize, 25, 2.0f);
    SetSpectra(ws.analysis.CompareData, ws.analysis.FFTSize2, 28, 3.0f);
    ws.analysis.ComparePeaks.Reset(0, 3);
    ws.analysis.ComparePeakFreqs.Reset(0, 3);
    for (int c = 0; c < 4; ++c) {
      ws.analysis.ComparePeaks[c] = 3.0f;
      ws.analysis.ComparePeakFreqs[c] = 14.0f;
    }
    sink->ClearLog();
    return w;
  }
  static void SetSpectra(analysis::Grid<float>& g, int32_t& size, int line, float peak) {
    size = 2048;
    g.Reset(0, 3, 0, 1024);
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i <= 1024; ++i) g(c, i) = i == line ? peak : 0.1f;
  }
  void Band(const char* low, const char* high) {
    window->LowHz->setText(QString::fromLatin1(low));
    window->UpHz->setText(QString::fromLatin1(high));
  }
  void Boxes(std::array<bool, 5> on) {
    const std::array<QCheckBox*, 5> boxes = {window->Check1, window->Check2, window->Check3, window->Check4,
                                             window->Check5};
    for (size_t k = 0; k < 5; ++k) {
      const QSignalBlocker quiet(boxes[k]);
      boxes[k]->setChecked(on[k]);
    }
  }
  // The frequency axes (0, 0)-(1, 0) of the lower picture: the left edge of
  // the scale each was drawn in.
  std::vector<double> AxisScales() {
    std::vector<double> lefts;
    for (const QJsonObject& o : Ops(window->Picture_DataValues, "line"))
      if (o["x1"].toDouble() == 0 && o["y1"].toDouble() == 0 && o["x2"].toDouble() == 1 && o["y2"].toDouble() == 0)
        lefts.push_back(o["scale"].toArray()[0].toDouble());
    return lefts;
  }
  static const QJsonObject* TextOf(const std::vector<QJsonObject>& texts, const QString& text) {
    for (const QJsonObject& t : texts)
      if (t["text"].toString() == text) return &t;
    return nullptr;
  }
};

TEST_F(Graphs, TheOverlaidSpectraPutOnePanePerChannelAtTheTablesPlaces) {
  Standardwave& w = OpenOverlaidSpectra();
  const struct {
    std::array<bool, 5> boxes;
    const char* axis;
    std::vector<double> lefts;
    double width;
  } cases[] = {
      {{true, true, true, true, true}, "Scaled", {-0.15, -1.40, -2.65, -3.90}, 5.05},
      {{false, true, true, true, true}, "Relative", {-0.2, -1.45, -2.7}, 3.8},
      {{false, false, true, false, false}, "Scaled", {-0.04}, 1.08},
  };
  for (const auto& c : cases) {
    Boxes(c.boxes);
    ws.settings.Analysis.FFTAmplitudeAxis = c.axis;
    Band("0", "100");
    w.Procedures().DrawOverlayFFT();
    const std::vector<double> lefts = AxisScales();
    ASSERT_EQ(lefts.size(), c.lefts.size()) << c.axis;
    for (size_t k = 0; k < lefts.size(); ++k) EXPECT_NEAR(lefts[k], c.lefts[k], 1e-6) << c.axis << k;
    EXPECT_EQ(ws.TraceCount, -static_cast<int>(c.lefts.size()));
    EXPECT_FLOAT_EQ(ws.GraphLeftMargin, 1.25f);
  }
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(Graphs, TheOverlaidSpectraLabelTheirAxesAndBothPeakFrequencies) {
  Standardwave& w = OpenOverlaidSpectra();
  Boxes({false, true, false, false, false});
  Band("0", "100");
  w.Procedures().DrawOverlayFFT();
  auto texts = Ops(w.Picture_DataValues, "text");
  EXPECT_EQ(texts[0]["text"].toString(), "Fourier Analysis (Amplitude Spectrum - Box Window)");
  // Linear axis: five labels, each centred on its place.
  for (const auto& [label, x] : {std::pair{"0", 0.0}, {"25", 0.25}, {"50", 0.5}, {"75", 0.75}, {"100", 1.0}}) {
    const QJsonObject* t = TextOf(texts, QString::fromLatin1(label));
    ASSERT_NE(t, nullptr) << label;
    EXPECT_NEAR((*t)["x"].toDouble() + (*t)["w"].toDouble() / 2, x, 1e-9) << label;
  }
  // "12.50 Hz   " in the first event's colour, then "14.00 Hz" in the
  // second's, centred without the last " Hz".
  const QJsonObject* first = TextOf(texts, "12.50 Hz   ");
  const QJsonObject* second = TextOf(texts, "14.00 Hz");
  ASSERT_TRUE(first && second);
  EXPECT_EQ((*first)["color"].toInt(), 0x000001);
  EXPECT_EQ((*second)["color"].toInt(), 0x20);
  const double centredWidth = w.Picture_DataValues->Device().TextWidth(u"12.50 Hz   14.00");
  EXPECT_NEAR((*first)["x"].toDouble(), (1 - centredWidth) / 2, 1e-9);
  EXPECT_NEAR((*second)["x"].toDouble(), (*first)["x"].toDouble() + (*first)["w"].toDouble(), 1e-9);
  EXPECT_EQ(ws.events.Status.TextBuffer, "Frequency");
  // Logarithmic 5 to 500 Hz: end labels and the decades inside.
  w.OptionFrequencyAxis[0]->setChecked(true);
  Band("5", "500");
  w.Procedures().DrawOverlayFFT();
  texts = Ops(w.Picture_DataValues, "text");
  for (const auto& [label, x] : {std::pair{"5", 0.0}, {"500", 1.0}, {"10", 0.150515}, {"100", 0.650515}}) {
    const QJsonObject* t = TextOf(texts, QString::fromLatin1(label));
    ASSERT_NE(t, nullptr) << label;
    EXPECT_NEAR((*t)["x"].toDouble() + (*t)["w"].toDouble() / 2, x, 1e-6) << label;
  }
}

TEST_F(Graphs, TheRelativeAxisDividesBothEventsByTheFirstEventsReference) {
  Standardwave& w = OpenOverlaidSpectra();
  Boxes({false, true, false, false, false});
  Band("0", "100");
  ws.settings.Analysis.FFTAmplitudeAxis = "Relative";
  w.Procedures().DrawOverlayFFT();
  EXPECT_FLOAT_EQ(CompareMemory::Of(w).SeismicReference, 2.0f);
  // Both curves, each over the band's lines (0..100 Hz: lines 0..200 and
  // the start at the origin); the second rises to 3 / 2.
  const auto first = Traces(w.Picture_DataValues, 0x000001);
  const auto second = Traces(w.Picture_DataValues, 0x20);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  double top = 0;
  for (const auto& p : second[0]) top = std::max(top, p.toArray()[1].toDouble());
  EXPECT_NEAR(top, 1.5, 1e-6);
  // A reference of 0: no seismic curve of either event, the label 0.00E+00;
  // squared on the power spectrum.
  for (int c = 1; c <= 3; ++c)
    for (int i = 0; i <= 1024; ++i) ws.analysis.AnalysisData(c, i) = 0;
  w.Procedures().DrawOverlayFFT();
  EXPECT_FLOAT_EQ(CompareMemory::Of(w).SeismicReference, 0.0f);
  EXPECT_TRUE(Traces(w.Picture_DataValues, 0x000001).empty());
  EXPECT_TRUE(Traces(w.Picture_DataValues, 0x20).empty());
  EXPECT_TRUE(TextStrings(w.Picture_DataValues).contains("0.00E+00"));
  EXPECT_TRUE(Messages().isEmpty());
}

// The second event is taken in the first event's units: its cross-
// correlation and its "Relative" spectra give the ratio of the two motions
// whatever the second unit's gain; "Scaled" divides each event's curve by
// its own peak.
TEST_F(Graphs, TheComparedFiguresRelateTheTwoMotionsWhateverTheGains) {
  const struct {
    const char* name;
    int factor;    // the second event's seismic counts over the first's
    float scale2;  // its in/s per 100 counts; the first event's is 1
    double ratio;  // the second motion over the first
    const char* percent;
  } cases[] = {
      {"same gain", 1, 1.0f, 1, "100.00%"},
      {"the same motion at twice the gain", 2, 0.5f, 1, "100.00%"},
      {"twice the motion at twice the gain", 4, 0.5f, 2, "200.00%"},
      {"half the motion at twice the gain", 1, 0.5f, 0.5, "50.00%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const eventfile::CurrentEvent& first = ws.events.Current;
    eventfile::CompareEvent& second = ws.events.Compare;
    second.SeismicScale2 = c.scale2;
    second.PeakCounts2 = first.PeakCounts;
    for (int ch = 1; ch < 4; ++ch) {
      const auto k = static_cast<size_t>(ch);
      second.PeakCounts2[k] = static_cast<int16_t>(c.factor * first.PeakCounts[k]);
      for (int i = 0; i <= first.SampleBound; ++i)
        second.EventData2(ch, i) = static_cast<int16_t>(c.factor * first.EventData(ch, i));
    }
    Standardwave& w = OpenCompare();
    sink->ClearLog();
    Item("MenuComparePopUp_CrossCorrelate")->trigger();
    ASSERT_EQ(sink->Log().size(), 1u);
    EXPECT_EQ(sink->Log()[0].text, QStringLiteral("Cross Correlation results\n\nAcoustic: 100.00%\nRadial: %1\n"
                                                  "Vertical: %1\nTransverse: %1\nVector Sum: %1\n")
                                       .arg(QString::fromLatin1(c.percent)));

    Item("MenuComparePopUp_Overlay")->trigger();
    Find<QAbstractButton>("Command_FFT")->click();
    ASSERT_EQ(ws.ProcessType, ptCompareFFT);
    Band("0", "100");
    auto top = [&](int32_t color) {
      const auto traces = Traces(w.Picture_DataValues, color);
      EXPECT_EQ(traces.size(), 1u);
      double t = 0;
      for (const auto& trace : traces)
        for (const auto& p : trace) t = std::max(t, p.toArray()[1].toDouble());
      return t;
    };
    ws.settings.Analysis.FFTAmplitudeAxis = "Relative";
    w.Procedures().DrawOverlayFFT();
    EXPECT_NEAR(top(0x20) / top(0x000001), c.ratio, 0.02 * c.ratio);
    ws.settings.Analysis.FFTAmplitudeAxis = "Scaled";
    w.Procedures().DrawOverlayFFT();
    EXPECT_NEAR(top(0x000001), 1, 1e-6);
    EXPECT_NEAR(top(0x20), 1, 1e-6);
    EXPECT_EQ(Messages().size(), 1) << Messages().join("|").toStdString();
  }
}

TEST_F(Graphs, ABandTheChecksRefuseDrawsNothingAndSaysSoOnce) {
  Standardwave& w = OpenOverlaidSpectra();
  Band("0", "100");
  w.Procedures().DrawOverlayFFT();
  const size_t drawn = w.Picture_DataValues->Recording().size();
  const struct {
    const char* low;
    const char* high;
    bool logarithmic;
    int message;
  } cases[] = {
      {"x", "100", false, 1614}, {"60", "50", false, 1616}, {"700", "600", false, 1616},
      {"1", "513", false, 1617}, {"0", "100", true, 1618},
  };
  for (const auto& c : cases) {
    sink->ClearLog();
    w.OptionFrequencyAxis[c.logarithmic ? 0 : 1]->setChecked(true);
    Band(c.low, c.high);
    w.Procedures().DrawOverlayFFT();
    EXPECT_EQ(MessageNumbers(), std::vector<int>{c.message}) << c.low << "-" << c.high;
    EXPECT_EQ(w.Picture_DataValues->Recording().size(), drawn) << c.low << "-" << c.high;
  }
  EXPECT_EQ(w.VscrollFrequency[0]->Value(), 1);
  // Half the sample rate itself is drawn.
  sink->ClearLog();
  w.OptionFrequencyAxis[1]->setChecked(true);
  Band("0", "512");
  w.Procedures().DrawOverlayFFT();
  EXPECT_TRUE(Messages().isEmpty());
  // A paint of the lower picture keeps the overlaid drawing.
  const auto before = w.Picture_DataValues->Recording();
  w.Picture_DataValues_Paint();
  EXPECT_EQ(w.Picture_DataValues->Recording(), before);
}

TEST_F(Graphs, ADrawingAskedForWhileTheSpectraYieldRunsAfterThem) {
  Standardwave& w = OpenOverlaidSpectra();
  Band("0", "100");
  bool asked = false;
  w.yield = [&] {
    if (asked) return;
    asked = true;
    w.Procedures().DrawOverlayFFT();
  };
  w.Procedures().DrawOverlayFFT();
  EXPECT_TRUE(asked);
  EXPECT_EQ(TextStrings(w.Picture_DataValues).count("Frequency"), 4);
}

TEST_F(Graphs, TheWavePlotAboveTheOverlaidSpectraKeepsTheBoxesBands) {
  Standardwave& w = OpenOverlaidSpectra();
  Band("0", "100");
  w.Procedures().DrawOverlayFFT();
  ASSERT_EQ(ws.TraceCount, -4);
  // A paint of the wave plot after the graph (one put off while the graph
  // yielded) draws the five traces of the boxes, not the graph's four.
  w.Picture_WaveForm_Paint();
  const platform::OutputDevice& d = w.Picture_WaveForm->Device();
  EXPECT_NEAR(d.ScaleTop() + d.ScaleHeight(), -9.7, 1e-6);
}

// ---- The velocity/frequency comparison ----

TEST_F(Graphs, TheCurvesButtonComputesBothEventsPointsAndDrawsTheSeparateGraphs) {
  Standardwave& w = OpenCompare();
  Find<QAbstractButton>("Command_Curves")->click();
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
  EXPECT_EQ(ws.ProcessType, ptCompareCurves);
  EXPECT_EQ(ws.status->Text(), "Velocity v. Frequency");
  EXPECT_EQ(w.FrameAnalysis->title(), "Analysis Type");
  EXPECT_EQ(w.FrameFrequencyAxis->title(), "Dominant Units");
  EXPECT_EQ(w.OptionAnalysis[1]->text(), "Not Activated");
  EXPECT_FALSE(w.OptionAnalysis[1]->isEnabled());
  EXPECT_EQ(w.VscrollFrequency[0]->Min(), 25);
  EXPECT_EQ(w.VscrollFrequency[1]->Min(), 250);
  EXPECT_EQ(ws.TraceCount, -3);
  // Each picture: the criterion's title, three panels; the first event's
  // marks above, the second event's (the same samples) below.
  for (platform::PictureBox* p : {w.Picture_WaveForm, w.Picture_DataValues})
    EXPECT_EQ(TextStrings(p).count("Frequency (Hz)"), 3);
  const CompareMemory& memory = CompareMemory::Of(w);
  EXPECT_FALSE(memory.marked[0].empty());
  EXPECT_EQ(memory.marked2, memory.marked);
  EXPECT_EQ(ws.analysis.CompareData.ColLast(), ws.analysis.AnalysisData.ColLast());
  // Overlaid: both events' marks on the lower graph, the second's after.
  Item("MenuComparePopUp_Overlay")->trigger();
  Find<QAbstractButton>("Command_Curves")->click();
  EXPECT_EQ(ws.ProcessType, ptCompareCurves);
  EXPECT_EQ(ws.CompareMode, -1);
  QStringList marks;
  for (const auto& t : Texts(w.Picture_DataValues))
    if (t.text == "x") marks << QString::number(t.color);
  ASSERT_FALSE(marks.isEmpty());
  EXPECT_EQ(marks.first(), "1");
  // Panel by panel (radial, vertical, transverse): the first event's marks,
  // then the second event's.
  EXPECT_LT(marks.lastIndexOf("1"), marks.indexOf(QString::number(0x20)));
  EXPECT_LT(marks.lastIndexOf(QString::number(0x20)), marks.indexOf(QString::number(0x30)));
  EXPECT_LT(marks.lastIndexOf(QString::number(0x30)), marks.indexOf(QString::number(0x40)));
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(Graphs, TheSeparateGraphsCheckTheirBandOnceAndAShortSecondEventIsRefused) {
  Standardwave& w = OpenCompare();
  Find<QAbstractButton>("Command_Curves")->click();
  ASSERT_EQ(ws.ProcessType, ptCompareCurves);
  sink->ClearLog();
  Band("60", "50");
  w.RedrawAnalysis();
  EXPECT_EQ(MessageNumbers(), std::vector<int>{1616});
  sink->ClearLog();
  Band("0", "50");
  w.RedrawAnalysis();
  EXPECT_EQ(MessageNumbers(), std::vector<int>{1618});
  // A window beyond the second event's samples: the set-up refuses, the
  // view stays.
  Band("1", "100");
  Item("MenuComparePopUp_Separate")->trigger();
  ASSERT_EQ(ws.ProcessType, ptCompareWaves);
  sink->ClearLog();
  ws.events.Compare.SampleBound2 = 1000;
  ws.events.Compare.EventData2.Reset(5, 1000);
  Find<QAbstractButton>("Command_Curves")->click();
  EXPECT_EQ(Messages().size(), 1);
  EXPECT_EQ(ws.ProcessType, ptCompareWaves);
}

TEST_F(Graphs, AHalfCycleIsMarkedStrictlyInsideTheBandAndAboveTheBottom) {
  Standardwave& w = OpenCompare();
  Find<QAbstractButton>("Command_Curves")->click();
  ASSERT_EQ(ws.ProcessType, ptCompareCurves);
  // Radial half cycles 1..6 of the first event: band 2 to 100 Hz, range
  // 0.01 to 10 in/s.
  const struct {
    float frequency, peak;  // Hz, hundredths of in/s
    bool marked;
  } cases[] = {
      {2, 50, false},    // at the lower band end
      {100, 50, false},  // at the upper band end
      {50, 1, false},    // 0.01 in/s: on the bottom
      {50, 2000, true},  // 20 in/s: above the top, marked
      {50, 1.5f, true},
      {2.5f, 50, true},
  };
  auto& r = ws.analysis;
  r.AnalysisData.Reset(1, 3, 0, 6);
  r.CurvePeaks.Reset(1, 3, 0, 6);
  for (int i = 1; i <= 6; ++i) {
    r.AnalysisData(1, i) = cases[i - 1].frequency;
    r.CurvePeaks(1, i) = cases[i - 1].peak;
  }
  Band("2", "100");
  w.Procedures().DrawFirstCurves();
  std::vector<int> expected;
  for (int i = 1; i <= 6; ++i)
    if (cases[i - 1].marked) expected.push_back(i);
  EXPECT_EQ(CompareMemory::Of(w).marked[0], expected);
  // The label pairs of the lowest decade: in/s over mm/s.
  EXPECT_TRUE(TextStrings(w.Picture_WaveForm).contains("0.01"));
  EXPECT_TRUE(TextStrings(w.Picture_WaveForm).contains("(0.25)"));
  ws.settings.Analysis.VFUnits = 1;
  w.Procedures().DrawFirstCurves();
  EXPECT_TRUE(TextStrings(w.Picture_WaveForm).contains("0.004"));
  EXPECT_TRUE(TextStrings(w.Picture_WaveForm).contains("(0.10)"));
}

// The comparison's texts exist in the four languages.
TEST(CompareTexts, EveryLanguageHasThem) {
  const StringTable t = StringTable::BuiltIn();
  std::vector<int> numbers = {1220, 1222, 1228, 1253, 1284, 1285, 1286, 1341, 1616, 1617, 1618, 1643, 1644, 3624,
                              4315, 4317, 4318, 4324};
  for (int n = 1346; n <= 1349; ++n) numbers.push_back(n);
  for (int n = 1662; n <= 1665; ++n) numbers.push_back(n);
  for (int n = 2100; n <= 2112; ++n) numbers.push_back(n);
  for (Language language : {Language::English, Language::French, Language::Spanish, Language::Italian})
    for (int n : numbers) {
      const std::string* text = t.Entry(LanguageOffsetOf(language) + n);
      EXPECT_TRUE(text && !text->empty()) << n << " in language " << static_cast<int>(language);
    }
}

}  // namespace
}  // namespace quorvane::comparison::testing
