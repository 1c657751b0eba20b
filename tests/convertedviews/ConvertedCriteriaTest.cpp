// The criteria graph of the converted wave: the Curves command's set-up,
// the band checks, the frame with its converted axis, the converted limit
// curves, the marks, the criteria database's failures and the options.

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "ConvertedFixture.h"
#include "graphs/CriteriaChoices.h"
#include "graphs/ConvertedCurves.h"
#include "spectrumviews/ViewMemory.h"

namespace quorvane::convertedviews::testing {
namespace {

using namespace analysiswindow;

class ConvertedCriteria : public ConvertedTest {
 protected:
  // Half cycles made to order, per channel (radial, vertical, transverse):
  // {frequency, peak} from point 1.
  void SetPoints(const std::array<std::vector<std::pair<float, float>>, 3>& points) {
    size_t m = 0;
    for (const auto& p : points) m = std::max(m, p.size());
    auto& r = ws.analysis;
    r.ConvertCurveFrequencies.Reset(0, 2, 0, static_cast<int>(m));
    r.ConvertCurvePeaks.Reset(0, 2, 0, static_cast<int>(m));
    for (int c = 0; c < 3; ++c)
      for (size_t i = 0; i < points[c].size(); ++i) {
        r.ConvertCurveFrequencies(c, static_cast<int>(i) + 1) = points[c][i].first;
        r.ConvertCurvePeaks(c, static_cast<int>(i) + 1) = points[c][i].second;
      }
  }
  void Redraw(int16_t mode) {
    ws.ProcessType = mode;
    window->Procedures().DrawConversionCurves();
  }
  std::array<std::vector<int>, 3> Marked() { return ConvertedMemory::Of(*window).marked; }
};

TEST_F(ConvertedCriteria, TheCurvesCommandLaysOutTheCriteriaViewOfTheConvertedWave) {
  MakeCriteria();
  ws.settings.Startup.VFIndex = {-1, 4, -1};
  ws.settings.Analysis.CurvesLowFreq = 3;
  ws.settings.Analysis.CurvesHighFreq = 300;
  ws.settings.Analysis.VFUnits = 1;
  Standardwave& w = OpenConverted("Command_FFT");
  Click("Command_Curves");
  EXPECT_EQ(ws.ProcessType, ptDisplacementCurves);
  EXPECT_TRUE(MessageNumbers().empty()) << Messages().join("|").toStdString();
  EXPECT_EQ(w.FrameAnalysis->title(), "Analysis Type");
  EXPECT_EQ(w.FrameFrequencyAxis->title(), "Dominant Units");
  EXPECT_FALSE(w.FrameAmplitudeAxis->isVisible());
  EXPECT_TRUE(w.OptionAnalysis[2]->isVisible());
  EXPECT_EQ(w.OptionAnalysis[0]->text(), "Not Activated");
  EXPECT_FALSE(w.OptionAnalysis[0]->isEnabled());
  EXPECT_TRUE(w.OptionAnalysis[1]->isEnabled());
  EXPECT_FALSE(w.OptionAnalysis[1]->text().isEmpty());
  // The first activated slot stands in for the inactive selected one.
  EXPECT_TRUE(w.OptionAnalysis[1]->isChecked());
  EXPECT_EQ(ws.SelectedCriterion, 1);
  EXPECT_EQ(ws.CriterionIndex, 4);
  EXPECT_EQ(w.OptionFrequencyAxis[0]->text(), "U.S.");
  EXPECT_EQ(w.OptionFrequencyAxis[1]->text(), "Metric");
  EXPECT_TRUE(w.OptionFrequencyAxis[1]->isChecked());
  // A stored band outside a bar pins it and keeps its text.
  EXPECT_EQ(w.VscrollFrequency[0]->Min(), 25);
  EXPECT_EQ(w.VscrollFrequency[0]->Max(), 1);
  EXPECT_EQ(w.VscrollFrequency[1]->Value(), 250);
  EXPECT_EQ(w.LowHz->text(), "3");
  EXPECT_EQ(w.UpHz->text(), "300");
  EXPECT_FALSE(w.LeftTime->isVisible());
  EXPECT_FALSE(w.Air_Scale->isVisible());
  EXPECT_FALSE(w.FrameMessage->isVisible());
  // The half cycles of the converted wave, three channels from row 0.
  EXPECT_EQ(ws.analysis.ConvertCurvePeaks.RowFirst(), 0);
  EXPECT_EQ(ws.analysis.ConvertCurvePeaks.RowLast(), 2);
  EXPECT_GT(ws.analysis.ConvertCurvePeaks.ColLast(), 0);
  // The graph: the criterion's title, three panes in mm.
  const QStringList texts = DataTexts();
  EXPECT_EQ(texts.count("Frequency (Hz)"), 3);
  EXPECT_EQ(texts.count("(mm)"), 3);
  EXPECT_EQ(ws.TraceCount, -3);
  EXPECT_FLOAT_EQ(ws.GraphLeftMargin, 1.8f);
  EXPECT_EQ(ws.settings.Analysis.CurvesLowFreq, 3);
  EXPECT_EQ(ws.settings.Analysis.CurvesHighFreq, 300);
  EXPECT_EQ(ws.events.Status.TextBuffer, "Frequency (Hz)");
}

TEST_F(ConvertedCriteria, TheBandIsCheckedBeforeAnythingChanges) {
  MakeCriteria();
  struct Case {
    const char* low;
    const char* high;
    int message;  // 0: drawn
    const char* lowAfter;
    int16_t wholeLow, wholeHigh;
  };
  const Case cases[] = {
      {"50", "40", 1616, "50", 1, 100},    {"1", "513", 1617, "1", 1, 100}, {"0.4", "100", 1618, "1", 1, 100},
      {"abc", "100", 1614, "abc", 1, 100}, {"1", "?", 1615, "1", 1, 100},   {"1", "512", 0, "1", 1, 512},
      {"2.5", "3.5", 0, "2.5", 2, 4},
  };
  for (const Case& c : cases) {
    Standardwave& w = OpenConverted("Command_Curves");
    sink->ClearLog();
    const std::vector<std::string> before = w.Picture_DataValues->Recording();
    w.LowHz->setText(c.low);
    w.UpHz->setText(c.high);
    w.Procedures().DrawConversionCurves();
    const std::string what = std::string(c.low) + " " + c.high;
    if (c.message) {
      EXPECT_EQ(MessageNumbers(), std::vector<int>{c.message}) << what;
      EXPECT_TRUE(w.Picture_DataValues->Recording() == before) << what;
    } else {
      EXPECT_TRUE(MessageNumbers().empty()) << what;
      EXPECT_FALSE(w.Picture_DataValues->Recording() == before) << what;
    }
    EXPECT_EQ(w.LowHz->text(), c.lowAfter) << what;
    EXPECT_EQ(ws.settings.Analysis.CurvesLowFreq, c.wholeLow) << what;
    EXPECT_EQ(ws.settings.Analysis.CurvesHighFreq, c.wholeHigh) << what;
  }
  // The half-hertz band maps by its typed ends, which the boxes keep.
  EXPECT_EQ(window->UpHz->text(), "3.5");
  EXPECT_NEAR(ConvertedMemory::Of(*window).curves.BandSpan, std::log10(3.5) - std::log10(2.5), 1e-12);
}

// A band typed with fractions: the boxes keep it, the axis maps it as
// typed, and the checks, the ticks, the curves' band tests and the marked
// points take its whole hertz, however the band is entered and drawn again.
TEST_F(ConvertedCriteria, TheAxisMapsTheBandAsTypedAndTheTicksAndPointsTakeItsWholeHertz) {
  MakeCriteria();
  MakeCriterion(0, {"2, 1", "3, 1", "4, 1"});
  enum class Entry { Drawn, Tab, Redraw, Reentered };
  const std::pair<Entry, const char*> entries[] = {
      {Entry::Drawn, "drawn"}, {Entry::Tab, "left with Tab"}, {Entry::Redraw, "then ReDraw"},
      {Entry::Reentered, "the view entered again"}};
  for (const auto& [entry, what] : entries) {
    Standardwave& w = OpenConverted("Command_Curves");
    w.Check3->setChecked(false);
    w.Check4->setChecked(false);
    ws.analysis.DisplayScale = 0.05f;
    sink->ClearLog();
    w.LowHz->setText("2.5");
    w.UpHz->setText("3.5");
    if (entry == Entry::Tab) {
      QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(w.UpHz, &leave);
    } else {
      w.Procedures().DrawConversionCurves();
    }
    if (entry == Entry::Redraw) Click("Command_Redraw");
    if (entry == Entry::Reentered) w.Procedures().Do_Convert_Curves();
    // Points of the converted wave made to order, drawn with the band the
    // boxes show now: 2.2, 3 and 3.9 Hz lie strictly inside 2 to 4 Hz, 4 Hz
    // does not.
    SetPoints({{{{2.2f, 0.01f}, {3, 0.01f}, {3.9f, 0.01f}, {4, 0.01f}}, {}, {}}});
    w.Procedures().DrawConversionCurves();
    EXPECT_TRUE(MessageNumbers().empty()) << what;
    EXPECT_EQ(w.LowHz->text(), "2.5") << what;
    EXPECT_EQ(w.UpHz->text(), "3.5") << what;
    EXPECT_EQ(ws.settings.Analysis.CurvesLowFreq, 2) << what;
    EXPECT_EQ(ws.settings.Analysis.CurvesHighFreq, 4) << what;
    const ConvertedCurvesFrame& drawn = ConvertedMemory::Of(w).curves;
    const double span = std::log10(3.5) - std::log10(2.5);
    EXPECT_NEAR(drawn.BandSpan, span, 1e-12) << what;
    EXPECT_DOUBLE_EQ(drawn.frame.lowHz, 2.5) << what;
    EXPECT_DOUBLE_EQ(drawn.frame.highHz, 3.5) << what;
    const auto x = [span](double f) { return (std::log10(f) - std::log10(2.5)) / span; };
    // The one minor tick strictly inside 2 to 4 Hz, at 3 Hz mapped as typed.
    std::vector<double> ticks;
    for (const QJsonObject& l : Ops(w.Picture_DataValues, "line"))
      if (l["x1"].toDouble() == l["x2"].toDouble() && std::abs(l["y2"].toDouble() - l["y1"].toDouble() - 0.15) < 1e-9)
        ticks.push_back(l["x1"].toDouble());
    ASSERT_EQ(ticks.size(), 1u) << what;
    EXPECT_NEAR(ticks[0], x(3), 1e-9) << what;
    // The criterion's first row sets its point where it lies on the typed
    // axis; the curve runs on to the rows up to 4 Hz.
    const auto dots = Ops(w.Picture_DataValues, "pset");
    ASSERT_EQ(dots.size(), 1u) << what;
    EXPECT_NEAR(dots[0]["x"].toDouble(), x(2), 1e-9) << what;
    const std::vector<QJsonArray> curves = Polylines(0);
    ASSERT_FALSE(curves.empty()) << what;
    EXPECT_NEAR(curves.back().last().toArray()[0].toDouble(), x(4), 1e-9) << what;
    // The marks of the points strictly inside the whole-hertz band, each
    // centred on its point on the typed axis.
    EXPECT_EQ(Marked()[0], (std::vector<int>{1, 2, 3})) << what;
    std::vector<double> marks;
    for (const auto& t : Texts(w.Picture_DataValues))
      if (t.text == "x") marks.push_back(t.x + t.w / 2);
    ASSERT_EQ(marks.size(), 3u) << what;
    EXPECT_NEAR(marks[0], x(2.2f), 1e-6) << what;
    EXPECT_NEAR(marks[1], x(3), 1e-6) << what;
    EXPECT_NEAR(marks[2], x(3.9f), 1e-6) << what;
    window.reset();
  }
}

TEST_F(ConvertedCriteria, TheAxisRangeLabelsAndUnitCaptionsOfEachQuantity) {
  MakeCriteria();
  Standardwave& w = OpenConverted("Command_Curves");
  ws.analysis.DisplayScale = 0.05f;
  struct Case {
    int16_t mode;
    int16_t units;
    double bottom, top;
    std::vector<const char*> labels;
    std::vector<const char*> unit;
  };
  const std::vector<Case> cases = {
      {ptDisplacementCurves,
       0,
       0.0001,
       0.1,
       {"0.0001", "(0.003)", "0.0010", "(0.025)", "0.0100", "(0.254)", "0.1000", "(2.540)"},
       {"in", "(mm)"}},
      {ptDisplacementCurves,
       1,
       0.01,
       10,
       {"0.000", "(0.01)", "0.004", "(0.10)", "0.039", "(1.00)", "0.394", "(10.00)"},
       {"in", "(mm)"}},
      {ptAccelerationCurves, 1, 0.001, 1, {"0.001", "0.010", "0.100", "1.000"}, {"g's"}},
  };
  for (const Case& c : cases) {
    ws.settings.Analysis.VFUnits = c.units;
    Redraw(c.mode);
    const ConvertedCurvesFrame& frame = ConvertedMemory::Of(w).curves;
    EXPECT_FLOAT_EQ(frame.axis.Bottom, static_cast<float>(c.bottom)) << c.mode << " " << c.units;
    EXPECT_EQ(frame.axis.Top, c.top) << c.mode << " " << c.units;
    // The picture spans a decade above the axis and three quarters below.
    const auto scale = w.Picture_DataValues->Device().UserScale();
    EXPECT_NEAR(scale.top, std::log10(c.top) + 1, 1e-9);
    EXPECT_NEAR(scale.top + scale.height, std::log10(c.bottom) - 0.75, 1e-6);
    const auto texts = Texts(w.Picture_DataValues);
    for (const char* label : c.labels) {
      int found = 0;
      for (const auto& t : texts) {
        if (t.text != QLatin1String(label)) continue;
        ++found;
        // Printed without its blank, placed as if with it.
        EXPECT_NEAR(t.x + t.w, -t.w / t.text.size(), 1e-9) << label;
      }
      EXPECT_EQ(found, 3) << label;
    }
    // The unit caption: its own indent for each line.
    for (size_t k = 0; k < c.unit.size(); ++k) {
      const QString line = QString::fromLatin1(c.unit[k]);
      const int indent = k == 0 ? line.size() + (c.unit.size() == 1 ? 15 : 20) : 22;
      int found = 0;
      for (const auto& t : texts) {
        if (t.text != line) continue;
        ++found;
        EXPECT_NEAR(t.x, -indent * t.w / line.size(), 1e-9) << c.unit[k];
      }
      EXPECT_EQ(found, 3) << c.unit[k];
    }
    EXPECT_EQ(DataTexts().count("(mm)"), c.unit.size() == 2 ? 3 : 0);
  }
}

TEST_F(ConvertedCriteria, TheLimitCurveOfTenHertzAndTwoInchesPerSecondInEachUnit) {
  MakeCriteria();
  MakeCriterion(0, {"10, 2"});
  Standardwave& w = OpenConverted("Command_Curves");
  w.Check3->setChecked(false);
  w.Check4->setChecked(false);
  struct Case {
    int16_t mode, units;
    double y;
  };
  const Case cases[] = {{ptDisplacementCurves, 0, -1.49715},
                        {ptDisplacementCurves, 1, -0.09232},
                        {ptAccelerationCurves, 0, -0.48783},
                        {ptAccelerationCurves, 1, -0.48783}};
  for (const Case& c : cases) {
    ws.settings.Analysis.VFUnits = c.units;
    Redraw(c.mode);
    EXPECT_EQ(DataTexts().count("Test title"), 1);
    const auto dots = Ops(w.Picture_DataValues, "pset");
    ASSERT_EQ(dots.size(), 1u) << c.mode << " " << c.units;
    EXPECT_NEAR(dots[0]["x"].toDouble(), 0.5, 1e-9);
    EXPECT_NEAR(dots[0]["y"].toDouble(), c.y, 1e-5) << c.mode << " " << c.units;
    EXPECT_EQ(dots[0]["color"].toInt(), 0);
  }
}

TEST_F(ConvertedCriteria, AccelerationRowsAtTheTopAreLeftOutAndTheCurveJoinsTheirNeighbours) {
  MakeCriteria();
  // 2 in/s at 40 Hz is 1.3 g, above the top of the 0.001 to 1 g axis.
  MakeCriterion(0, {"1, 0.5", "5, 1", "40, 2", "100, 0.5", "150, 1", "0, 3", "-2, 3"});
  Standardwave& w = OpenConverted("Command_Curves", true);
  w.Check3->setChecked(false);
  w.Check4->setChecked(false);
  ws.analysis.DisplayScale = 0.5f;
  Redraw(ptAccelerationCurves);
  const auto lg = [](double v) { return std::log10(v); };
  const auto g = [](double v, double f) { return v * 2 * 3.14159 * f / 386.4; };
  const auto dots = Ops(w.Picture_DataValues, "pset");
  ASSERT_EQ(dots.size(), 1u);
  EXPECT_NEAR(dots[0]["x"].toDouble(), 0, 1e-9);  // rows of 0 Hz and below are left out
  EXPECT_NEAR(dots[0]["y"].toDouble(), lg(g(0.5, 1)), 1e-9);
  const std::vector<QJsonArray> curves = Polylines(0);
  ASSERT_EQ(curves.size(), 1u);
  // From the 1 Hz point (a move: it is at the band's start) to 5 Hz, then
  // straight to 100 Hz; the walk stops before 150 Hz.
  ASSERT_EQ(curves[0].size(), 3);
  EXPECT_NEAR(curves[0][1].toArray()[0].toDouble(), std::log10(5.0) / 2, 1e-9);
  EXPECT_NEAR(curves[0][2].toArray()[0].toDouble(), 1, 1e-9);
  EXPECT_NEAR(curves[0][2].toArray()[1].toDouble(), lg(g(0.5, 100)), 1e-9);
}

TEST_F(ConvertedCriteria, MarksByUnitsAndBandInTheChannelColours) {
  MakeCriteria();
  Standardwave& w = OpenConverted("Command_Curves");
  ws.analysis.DisplayScale = 0.05f;
  SetPoints({{{{1, 0.01f}, {100, 0.01f}, {10, 0.0002f}, {10, 0.00021f}, {50, 0.5f}}, {{20, 0.01f}}, {}}});
  struct Case {
    int16_t mode, units;
    std::array<std::vector<int>, 3> marked;
  };
  const Case cases[] = {
      // 0.0001 to 0.1 in: above 0.0002 in, inside 1..100 Hz, no upper test.
      {ptDisplacementCurves, 0, {{{4, 5}, {1}, {}}}},
      // 0.01 to 10 mm: the peaks times 25.4 above 0.02 mm.
      {ptDisplacementCurves, 1, {{{5}, {1}, {}}}},
      // 0.001 to 1 g in either unit: never converted.
      {ptAccelerationCurves, 1, {{{5}, {1}, {}}}},
  };
  for (const Case& c : cases) {
    ws.settings.Analysis.VFUnits = c.units;
    Redraw(c.mode);
    EXPECT_EQ(Marked(), c.marked) << c.mode << " " << c.units;
  }
  // The marks are centred on their points, in the channel's colour.
  ws.settings.Analysis.VFUnits = 0;
  Redraw(ptDisplacementCurves);
  std::vector<platform::TextOp> marks;
  for (const auto& t : Texts(w.Picture_DataValues))
    if (t.text == "x") marks.push_back(t);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].color, 0x0000FF);
  EXPECT_NEAR(marks[0].x + marks[0].w / 2, 0.5, 1e-9);
  EXPECT_NEAR(marks[0].y - std::abs(marks[0].h) / 2, std::log10(static_cast<double>(0.00021f)), 1e-9);
  EXPECT_EQ(marks[2].color, 0x00FF00);
}

TEST_F(ConvertedCriteria, EqualBandEndsDrawFramesAndEndLabelsOnly) {
  MakeCriteria();
  Standardwave& w = OpenConverted("Command_Curves");
  SetPoints({{{{20, 0.5f}}, {}, {}}});
  w.LowHz->setText("20");
  w.UpHz->setText("20");
  w.Procedures().DrawConversionCurves();
  EXPECT_TRUE(MessageNumbers().empty());
  EXPECT_EQ(DataTexts().count("20"), 6);
  EXPECT_TRUE(Polylines(0).empty());
  EXPECT_TRUE(Ops(w.Picture_DataValues, "pset").empty());
  EXPECT_TRUE(Marked()[0].empty());
}

TEST_F(ConvertedCriteria, AMissingDatabaseIsReportedOncePerSetUpAndOnEveryLaterDrawing) {
  Standardwave& w = OpenConverted("Command_Curves");
  EXPECT_EQ(ws.ProcessType, ptDisplacementCurves);
  ASSERT_EQ(MessageNumbers(), std::vector<int>{4935});
  EXPECT_TRUE(Messages().back().contains(QDir::toNativeSeparators(DbPath())));
  // Panes and marks without title or curves; the file is never created.
  EXPECT_EQ(DataTexts().count("Frequency (Hz)"), 3);
  EXPECT_TRUE(Polylines(0).empty());
  EXPECT_FALSE(QFile::exists(DbPath()));
  w.Procedures().DrawConversionCurves();
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{4935, 4935}));
  w.Procedures().Do_Convert_Curves();
  EXPECT_EQ(MessageNumbers().size(), 3u);
}

TEST_F(ConvertedCriteria, AMissingCriterionRowIsReportedOncePerSetUp) {
  MakeCriteria();
  Sql(QStringLiteral("DELETE FROM \"Titles\" WHERE \"Index\" = 0"));
  Standardwave& w = OpenConverted("Command_Curves");
  EXPECT_EQ(MessageNumbers(), std::vector<int>{4936});
  EXPECT_TRUE(Polylines(0).empty());
  EXPECT_EQ(DataTexts().count(ws.Text(1233)), 1);
  w.Procedures().DrawConversionCurves();
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{4936, 4936}));
}

TEST_F(ConvertedCriteria, TheCriterionAndUnitOptionsRedrawTheGraph) {
  MakeCriteria();
  MakeCriterion(7, {"10, 2"});
  ws.settings.Startup.VFIndex = {0, 7, -1};
  Standardwave& w = OpenConverted("Command_Curves");
  Click("OptionAnalysis_1");
  EXPECT_EQ(ws.SelectedCriterion, 1);
  EXPECT_EQ(ws.CriterionIndex, 7);
  // The criterion's own band, onto the bars and boxes.
  EXPECT_EQ(w.LowHz->text(), "2");
  EXPECT_EQ(w.UpHz->text(), "80");
  EXPECT_EQ(ws.settings.Analysis.CurvesLowFreq, 2);
  EXPECT_EQ(ws.settings.Analysis.CurvesHighFreq, 80);
  EXPECT_EQ(DataTexts().count("Test title"), 1);
  Click("OptionFrequencyAxis_1");
  EXPECT_EQ(ws.settings.Analysis.VFUnits, 1);
  EXPECT_EQ(ConvertedMemory::Of(w).curves.axis.metric, true);
  EXPECT_EQ(DataTexts().count("(0.01)"), 3);
  EXPECT_TRUE(MessageNumbers().empty()) << Messages().join("|").toStdString();
  // Nothing is stored of the criteria graph's options.
  EXPECT_TRUE(saved.isEmpty()) << saved.join("|").toStdString();
}

// A new choice of criteria in Preferences (the plot's pop-up > Colors) while
// the graph is shown: every option names the criterion it draws, and no
// criterion still chosen is refused as gone.
TEST_F(ConvertedCriteria, EveryOptionNamesTheCriterionItDrawsAfterANewChoiceOfCriteria) {
  using namespace quorvane::testing;
  MakeCriteria();
  for (const bool acceleration : {false, true}) {
    for (const ChoiceChange& change : ChoiceChanges()) {
      const std::string what = std::string(acceleration ? "acceleration, " : "displacement, ") + change.what;
      ws.settings.Startup.VFIndex = change.before;
      ws.SelectedCriterion = 0;
      Standardwave& w = OpenConverted("Command_Curves", acceleration);
      ASSERT_EQ(ws.ProcessType, acceleration ? ptAccelerationCurves : ptDisplacementCurves) << what;
      w.OptionAnalysis[static_cast<size_t>(LastChosen(change.before))]->click();
      ASSERT_EQ(DataTexts().value(0), TitleNamed(NameOf(change.before[static_cast<size_t>(LastChosen(change.before))])))
          << what;
      sink->ClearLog();
      onModal = [&](QDialog&) {
        ws.settings.Startup.VFIndex = change.after;
        return 0;
      };
      Item("Menu_PopUpColors")->trigger();
      onModal = nullptr;
      ExpectOptionsNameWhatIsDrawn(w, change.after, true, [this] { return DataTexts().value(0); }, what);
      for (int number : MessageNumbers()) {
        EXPECT_NE(number, 4935) << what;
        EXPECT_NE(number, 4936) << what;
      }
      window.reset();
    }
  }
}

}  // namespace
}  // namespace quorvane::convertedviews::testing
