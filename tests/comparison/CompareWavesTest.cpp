// The separate and overlaid wave forms of a comparison, the pop-up menu and
// the cross-correlation command.
#include <QApplication>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <limits>
#include <vector>

#include "CompareFixture.h"
#include "comparison/CompareWaves.h"
#include "shell/ScreenForms.h"

namespace quorvane::comparison::testing {
namespace {

using namespace analysiswindow;

double Box(const QLineEdit* box) { return *shell::ScreenNumber(box->text()); }

TEST_F(CompareTest, TheCompareStepsShowBothEventsWithTheirCaptions) {
  Standardwave& w = OpenCompare();
  EXPECT_EQ(ws.ProcessType, ptCompareWaves);
  EXPECT_EQ(ws.status->Text(), "Compare Wave Forms");
  EXPECT_EQ(ws.events.Status.ModeFlag, "");
  // Two equal pictures, the lower one touching the upper one.
  const TwipsRect upper = w.Geometry("Picture_WaveForm"), lower = w.Geometry("Picture_DataValues");
  EXPECT_DOUBLE_EQ(upper.height, lower.height);
  EXPECT_DOUBLE_EQ(lower.top, upper.top + upper.height);
  // The view's controls.
  EXPECT_TRUE(w.Air_Scale->isHidden());
  EXPECT_FALSE(w.Seis_Scale->isHidden());
  EXPECT_TRUE(w.LowHz->isHidden());
  EXPECT_EQ(Find<QLabel>("LabelIPS")->text(), "in/s");
  // "Event", two blanks and the number above; one blank below; centred,
  // their tops on the top edge.
  const auto upperTexts = Texts(w.Picture_WaveForm);
  ASSERT_FALSE(upperTexts.empty());
  EXPECT_EQ(upperTexts.back().text, "Event  001");
  EXPECT_EQ(TextStrings(w.Picture_DataValues).back(), "Event 002");
  const platform::OutputDevice& d = w.Picture_DataValues->Device();
  const platform::TextOp caption = Texts(w.Picture_DataValues).back();
  EXPECT_NEAR(caption.x + caption.w / 2, d.ScaleLeft() + d.ScaleWidth() / 2, 1e-6);
  EXPECT_DOUBLE_EQ(caption.y, 1);
  // The next redraw removes them.
  w.RedrawAnalysis();
  EXPECT_FALSE(TextStrings(w.Picture_DataValues).contains("Event 002"));
  EXPECT_FALSE(TextStrings(w.Picture_WaveForm).contains("Event  001"));
}

// A caption covers no trace: centred when the centre is free, else at the
// free place nearest the centre, else where the traces reach least into it.
TEST(CaptionPlace, TheCaptionStandsWhereNoTraceReachesIt) {
  constexpr double kNone = -std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<double> tops;  // samples 100.., the caption 10 wide reaching down to 0.8
    double left;
  };
  const auto peakAt = [&](std::vector<std::pair<int, double>> peaks, double rest = 0.2) {
    std::vector<double> tops(101, rest);
    for (const auto& [j, top] : peaks) tops[static_cast<size_t>(j - 100)] = top;
    return tops;
  };
  const Case cases[] = {
      {"nothing drawn", std::vector<double>(101, kNone), 145},
      {"all low", peakAt({}), 145},
      {"a peak at the centre", peakAt({{150, 1.3}, {151, 0.9}}), 139},
      {"a peak left of the centre", peakAt({{146, 1.0}}), 147},
      {"peaks everywhere but far left", peakAt({}, 0.9), 145},
      {"peaks everywhere, least on the right", [&] {
         std::vector<double> tops(101, 1.0);
         for (int j = 180; j <= 200; ++j) tops[static_cast<size_t>(j - 100)] = 0.85;
         return tops;
       }(), 180},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(CaptionLeft(c.tops, 100, 200, 10, 0.8), c.left) << c.what;
  // A window too narrow for the caption keeps it centred.
  EXPECT_DOUBLE_EQ(CaptionLeft(std::vector<double>(6, 1.0), 100, 105, 10, 0.8), 97.5);
}

// In the window the second event's caption moves aside from an acoustic
// peak that reaches the top edge at the centre of the window.
TEST_F(CompareTest, TheSecondEventsCaptionLeavesTheAcousticPeakUncovered) {
  auto& second = ws.events.Compare;
  const auto& ev = ws.events.Current;
  const int32_t middle = (ev.LeftSample + ev.RightSample) / 2;
  for (int32_t j = middle - 3; j <= middle + 3; ++j) second.EventData2(0, j) = 32000;
  Standardwave& w = OpenCompare();
  const platform::TextOp caption = Texts(w.Picture_DataValues).back();
  ASSERT_EQ(caption.text, "Event 002");
  EXPECT_DOUBLE_EQ(caption.y, 1);
  const double bottom = caption.y + caption.h;  // the picture's y grows upward
  int under = 0;
  for (const QJsonArray& trace : Traces(w.Picture_DataValues, 0x10))
    for (const auto& point : trace) {
      const double x = point.toArray()[0].toDouble(), y = point.toArray()[1].toDouble();
      if (x >= caption.x - 1 && x <= caption.x + caption.w + 1 && y > bottom) ++under;
    }
  EXPECT_EQ(under, 0);
  EXPECT_GT(std::abs(caption.x + caption.w / 2 - middle), 3) << "moved off the centre";
}

// The repaint that follows a resize draws the pictures anew at their new
// size, and the captions with them: once each, centred over the new width.
TEST_F(CompareTest, AResizeKeepsTheCaptions) {
  Standardwave& w = OpenCompare();
  ASSERT_TRUE(Settled(w));
  const double widthBefore = w.Geometry("Picture_DataValues").width;
  for (const QSize& grow : {QSize(600, 300), QSize(-200, -100)}) {
    w.resize(w.size() + grow);
    ASSERT_TRUE(Settled(w));
    ASSERT_NE(w.Geometry("Picture_DataValues").width, widthBefore);
    // Drawn again: the traces of the lower picture are there once.
    EXPECT_EQ(Traces(w.Picture_DataValues, 0x20).size(), 1u);
    EXPECT_EQ(TextStrings(w.Picture_WaveForm).count("Event  001"), 1);
    EXPECT_EQ(TextStrings(w.Picture_DataValues).count("Event 002"), 1);
    const platform::OutputDevice& d = w.Picture_DataValues->Device();
    const platform::TextOp caption = Texts(w.Picture_DataValues).back();
    EXPECT_EQ(caption.text, "Event 002");
    EXPECT_NEAR(caption.x + caption.w / 2, d.ScaleLeft() + d.ScaleWidth() / 2, 1e-6);
  }
  EXPECT_EQ(ws.ProcessType, ptCompareWaves);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(CompareTest, TheBandsFollowTheBoxesAndTheChannelOrder) {
  const struct {
    std::array<bool, 5> boxes;
    std::array<QString, 4> order;
    int traceCount;
    double bottom;
    std::vector<std::pair<int32_t, double>> zeros;  // colour, zero line
  } cases[] = {
      {{true, true, true, true, true}, {"Acoustic", "Radial", "Vertical", "Transverse"}, -5, -9.7,
       {{0x10, 0}, {0x20, -2}, {0x30, -4}, {0x40, -6}, {0x50, -9}}},
      {{true, true, true, true, true}, {"Vertical", "Acoustic", "Radial", "Transverse"}, -5, -9.7,
       {{0x30, 0}, {0x10, -2}, {0x20, -4}, {0x40, -6}, {0x50, -9}}},
      {{false, true, false, true, false}, {"Acoustic", "Radial", "Vertical", "Transverse"}, -2, -3.3,
       {{0x20, 0}, {0x40, -2}}},
      {{false, false, false, false, true}, {"Acoustic", "Radial", "Vertical", "Transverse"}, -1, -1.2, {{0x50, -1}}},
      {{false, false, false, false, false}, {"Acoustic", "Radial", "Vertical", "Transverse"}, 0, -1.2, {}},
  };
  Standardwave& w = OpenCompare();
  for (const auto& c : cases) {
    ws.settings.Startup.ChannelOrder = c.order;
    const std::array<QCheckBox*, 5> boxes = {w.Check1, w.Check2, w.Check3, w.Check4, w.Check5};
    // Set as a drawing finds them (the window itself keeps one box ticked).
    for (size_t k = 0; k < 5; ++k) {
      const QSignalBlocker quiet(boxes[k]);
      boxes[k]->setChecked(c.boxes[k]);
    }
    w.Procedures().DrawCompare();
    SCOPED_TRACE(c.traceCount);
    EXPECT_EQ(ws.TraceCount, c.traceCount);
    EXPECT_FLOAT_EQ(ws.WaveScaleBottom, static_cast<float>(c.bottom));
    const platform::OutputDevice& d = w.Picture_DataValues->Device();
    EXPECT_DOUBLE_EQ(d.ScaleTop(), 1);
    EXPECT_NEAR(d.ScaleTop() + d.ScaleHeight(), c.bottom, 1e-6);
    int traces = 0;
    for (int32_t colour : {0x10, 0x20, 0x30, 0x40, 0x50}) traces += static_cast<int>(Traces(w.Picture_DataValues, colour).size());
    EXPECT_EQ(traces, static_cast<int>(c.zeros.size()));
    for (const auto& [colour, zero] : c.zeros) {
      const auto t = Traces(w.Picture_DataValues, colour);
      ASSERT_EQ(t.size(), 1u) << colour;
      // Sample 0 of the event is 0: the trace starts on its zero line.
      EXPECT_NEAR(t[0][0].toArray()[1].toDouble(), zero, 1e-6) << colour;
    }
    EXPECT_TRUE(Messages().isEmpty());
  }
}

TEST_F(CompareTest, TheTimeGridTakesItsStepFromTheWindowLength) {
  const struct {
    int32_t right;
    std::vector<int> lines;
  } cases[] = {
      {512, {0, 51, 102, 153, 204, 255, 306, 357, 408, 459, 510}},  // 0.5 s: 20 a second
      {2048, {0, 256, 512, 768, 1024, 1280, 1536, 1792, 2048}},     // 2 s: 4 a second
      {2050, {0, 1024, 2048}},                                      // 2.002 s: 1 a second
      {2560, {0, 1024, 2048}},
  };
  Standardwave& w = OpenCompare();
  for (const auto& c : cases) {
    ws.events.Current.LeftSample = 0;
    ws.events.Current.RightSample = c.right;
    w.Procedures().DrawCompare();
    std::vector<int> lines;
    for (const QJsonObject& o : Ops(w.Picture_DataValues, "line"))
      if (o["color"].toInt() == 0xC0C0C0) lines.push_back(o["x1"].toInt());
    EXPECT_EQ(lines, c.lines) << c.right;
  }
  const QStringList texts = TextStrings(w.Picture_DataValues);
  EXPECT_TRUE(texts.contains("0.00s") && texts.contains("1.00s") && texts.contains("2.00s"));
}

TEST_F(CompareTest, ATraceEndsBeforeTheSecondEventsLastSample) {
  ws.events.Compare.SampleBound2 = 1000;
  ws.events.Compare.EventData2.Reset(5, 1000);
  Standardwave& w = OpenCompare();
  for (int32_t colour : {0x10, 0x20, 0x50}) {
    const auto t = Traces(w.Picture_DataValues, colour);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].last().toArray()[0].toInt(), 999) << colour;
  }
  // A window that starts beyond the second event: its letters alone, and
  // nothing said.
  ws.events.Current.LeftSample = 1200;
  w.Procedures().DrawCompare();
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
  EXPECT_TRUE(Traces(w.Picture_DataValues, 0x20).empty());
  for (const char* letter : {"A", "R", "VS"})
    EXPECT_TRUE(TextStrings(w.Picture_DataValues).contains(QString::fromLatin1(letter))) << letter;
}

TEST_F(CompareTest, TheReadoutNamesTheBandUnderThePointer) {
  auto& second = ws.events.Compare;
  second.SeismicScale2 = 0.5f;
  second.EventData2(1, 512) = 100;
  second.EventData2(0, 100) = 0;
  second.EventData2(0, 101) = 1;
  second.EventData2(0, 102) = -50;
  Standardwave& w = OpenCompare();
  w.Seis_Scale->SetValidText("1.0000");
  w.Procedures().DrawCompare();
  const double k = 0.5 / (100 * Box(w.Seis_Scale));
  const struct {
    float x, y;
    QString text;
  } cases[] = {
      {512, static_cast<float>(-2 + 100 * k), "R: = 0.5000 in/s 12.700 mm/s (0.5000s)"},
      {512, static_cast<float>(-2 + 100 * k + 0.3), ""},  // too far from the trace
      {100, 0.9f, "A: <100 dB (0.0977s)"},                // anywhere in the band
      {101, -0.9f, "A: = 94 dB (0.0986s)"},
      {102, 0, "A: = 128 dB (0.0996s)"},
      {2700, -2, ""},  // beyond the second event
  };
  for (const auto& c : cases) {
    float x = c.x, y = c.y;
    w.Procedures().ShowCompareData(x, y);
    EXPECT_EQ(w.Picture_DataValues->ToolTipText(), c.text) << c.x << "," << c.y;
  }
  // Without the vector sum no position reads it.
  w.Check5->setChecked(false);
  w.Procedures().DrawCompare();
  float x = 300, y = -9;
  w.Procedures().ShowCompareData(x, y);
  EXPECT_FALSE(w.Picture_DataValues->ToolTipText().startsWith("VS"));
  // A scale box without a number leaves the tooltip as it was.
  w.Picture_DataValues->SetToolTipText("kept");
  w.Seis_Scale_Metric->setText("x");
  w.Procedures().ShowCompareData(x, y);
  EXPECT_EQ(w.Picture_DataValues->ToolTipText(), "kept");
  EXPECT_TRUE(Messages().isEmpty());
}

TEST(OverlayPointsTest, TheShiftedSampleMustExistAndAChannelStopsBeforeTheBound) {
  const struct {
    int32_t left, offset;
    bool vectorSum;
    int64_t first, last;
  } cases[] = {
      {0, 0, false, 1, 59},   // sample 0 never drawn
      {0, 0, true, 1, 60},    // the vector sum reaches the bound
      {0, 5, false, 0, 55},   // moved left
      {0, -5, false, 6, 59},  // moved right, channel still ends before 60
      {0, -5, true, 6, 65},
      {70, 0, false, 0, -1},  // a window beyond the second event: nothing
  };
  for (const auto& c : cases) {
    const OverlayRun run = OverlayPoints(c.left, 100, c.offset, 60, c.vectorSum);
    EXPECT_EQ(run.Empty(), c.last < c.first) << c.offset;
    if (!run.Empty()) {
      EXPECT_EQ(run.first, c.first) << c.offset << c.vectorSum;
      EXPECT_EQ(run.last, c.last) << c.offset << c.vectorSum;
    }
  }
}

TEST_F(CompareTest, ThePopUpOverlaysSeparatesAndTheArrowsShiftTheSecondEvent) {
  Standardwave& w = OpenCompare();
  QStringList items;
  for (QAction* a : w.MenuComparePopUp->actions()) items << a->objectName();
  EXPECT_EQ(items, QStringList({"MenuComparePopUp_Overlay", "MenuComparePopUp_Separate", "MenuComparePopUp_Hyphen1",
                                "MenuComparePopUp_Colors", "MenuComparePopUp_Hyphen2",
                                "MenuComparePopUp_CrossCorrelate"}));
  Item("MenuComparePopUp_Overlay")->trigger();
  EXPECT_EQ(ws.ProcessType, ptCompareOverlay);
  EXPECT_EQ(ws.CompareMode, -1);
  // Each second-event trace is one polyline over the first event's.
  const auto radial = Traces(w.Picture_WaveForm, 0x20);
  ASSERT_EQ(radial.size(), 1u);
  EXPECT_EQ(radial[0].first().toArray()[0].toInt(), 1);
  // Right arrow: the second event one sample to the right; the key redraws
  // the window (and its overlay), then draws the overlay once more.
  w.Picture_WaveForm_KeyDown(39, 0);
  EXPECT_EQ(ws.CompareOffset, -1);
  const auto shifted = Traces(w.Picture_WaveForm, 0x20);
  ASSERT_EQ(shifted.size(), 2u);
  EXPECT_EQ(shifted[0].first().toArray()[0].toInt(), 2);
  EXPECT_EQ(shifted[1], shifted[0]);
  w.Picture_WaveForm_KeyDown(37, 0);
  w.Picture_WaveForm_KeyDown(37, 0);
  EXPECT_EQ(ws.CompareOffset, 1);
  // Separate: mode 60 again, the shift kept.
  Item("MenuComparePopUp_Separate")->trigger();
  EXPECT_EQ(ws.ProcessType, ptCompareWaves);
  EXPECT_EQ(ws.CompareMode, 0);
  EXPECT_EQ(ws.CompareOffset, 1);
  // The Compare steps leave CompareMode as it is.
  ws.CompareMode = -1;
  CompareCommandSteps(w);
  EXPECT_EQ(ws.CompareMode, -1);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(CompareTest, TheCrossCorrelationShowsOneLinePerTickedChannel) {
  Standardwave& w = OpenCompare();
  w.Check3->setChecked(false);
  Item("MenuComparePopUp_CrossCorrelate")->trigger();
  ASSERT_EQ(sink->Log().size(), 1u);
  const auto& box = sink->Log()[0];
  EXPECT_EQ(box.title, "Cross Correlation");
  EXPECT_EQ(box.text, "Cross Correlation results\n\nAcoustic: 100.00%\nRadial: 100.00%\nTransverse: 100.00%\n"
                      "Vector Sum: 100.00%\n");
  EXPECT_EQ(QString::fromStdString(ws.events.Status.ModeFlag), box.text);
  // The window and the shift are those of the view; nothing changes.
  EXPECT_EQ(ws.CompareOffset, 0);
  EXPECT_EQ(ws.events.Current.LeftSample, 0);
}

}  // namespace
}  // namespace quorvane::comparison::testing
