// A window no value can be taken from is refused in words, whichever way it
// was made, and the view, its boxes and its status bar stay as they were; a
// window that can be taken gives values of the samples it holds.
//
// Comparisons: the second event's motion ends at 1.5 s, its calibration
// pulse (far above its motion) follows. A window inside that motion, one
// reaching past its end and one wholly after it are made by typing (the
// events apart and overlaid), by the bars, by Zoom In and by shifting the
// overlaid second event; then each command of the comparison runs.
//
// A damaged record: the loaded event's wave data ends at 1.16 s. Windows
// starting before, at and after that end, entered into every view and typed
// within it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "AnalysisProgram.h"
#include "analysiswindow/Refusals.h"
#include "analysiswindow/Standardwave.h"
#include "comparison/CompareViews.h"
#include "eventfile/EventVerdict.h"
#include "platform/drawing/Recording.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/PictureBox.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/MemoryEvent.h"

namespace quorvane::program {
namespace {

using analysiswindow::Standardwave;
namespace aw = analysiswindow;

constexpr int kRate = 1024;
constexpr int kBound = 2610;                   // a window of 0 to 2.5 s
constexpr int kSecondBound = 1586;             // 1.5488 s
constexpr int kMotionEnd = kSecondBound - 50;  // 1.5000 s
constexpr int kReadEnd = 1188;                 // the damaged record's last sample read, 1.16 s

bool HoldsRawError(const QString& text) {
  for (const char* raw : {"Subscript out of range", "Division by zero", "Overflow", "Type mismatch",
                          "Invalid procedure call", "Out of memory"})
    if (text.contains(QLatin1String(raw))) return true;
  return false;
}

QString Seconds(int32_t sample) { return shell::ScreenFormat(static_cast<double>(sample) / kRate, "0.0000"); }

class WindowRefusals : public ::testing::Test {
 public:
  void SetUp() override {
    ws.messages = sink;
    ws.desktop = std::make_shared<platform::RecordingDesktop>();
    printers = std::make_shared<platform::FakePrinterSystem>();
    printers->onJob = [this](const platform::PrintJob&) { ++jobs; };
    ASSERT_TRUE(SetUpAnalysisProgram(ws, dir, store, catalog, printers));
    testsupport::FillMemoryEvent(ws.events.Current, kBound, kRate);
  }

  // The second event: the loaded event's motion a little later and
  // smaller, up to 1.5 s, then its calibration pulse.
  void MakeSecondEvent() {
    const auto& first = ws.events.Current.EventData;
    auto& second = ws.events.Compare;
    second.EventNumber2 = "002";
    second.EventYear2 = "2003";
    second.EventMonth2 = " 5";
    second.EventDay2 = "29";
    second.EventHour2 = "10";
    second.EventMinute2 = "15";
    second.SerialNumber2 = "5001";
    second.SampleRate2 = kRate;
    second.SampleBound2 = kSecondBound;
    second.RecordLength2 = kSecondBound - 562;
    second.SeismicScale2 = ws.events.Current.SeismicScale;
    second.EventData2.Reset(5, kSecondBound);
    static const int16_t kPulse[] = {0, 20000, 26000, 0, -26000, -20000};
    for (int i = 0; i <= kSecondBound; ++i)
      for (int c = 0; c < 4; ++c)
        second.EventData2(c, i) = i <= kMotionEnd ? static_cast<int16_t>(first(c, i + 37) * 3 / 4)
                                                  : kPulse[(i - kMotionEnd - 1) % 6];
    second.PeakCounts2 = {26000, 26000, 26000, 26000};
    ws.CompareFileName = "EV002.DTB";
  }
  void QuietPulse() {
    auto& second = ws.events.Compare;
    for (int i = kMotionEnd + 1; i <= kSecondBound; ++i)
      for (int c = 0; c < 4; ++c) second.EventData2(c, i) = 0;
  }

  // The loaded event's wave data ends at 1.16 s: the samples after it were
  // never read.
  void Damage() {
    auto& ev = ws.events.Current;
    ev.WaveDataEnd = kReadEnd;
    for (int i = kReadEnd + 1; i <= ev.SampleBound; ++i)
      for (int c = 0; c < 5; ++c) ev.EventData(c, i) = 0;
  }

  Standardwave& Open() {
    ws.ProcessType = 0;
    ws.CompareMode = 0;
    ws.CompareOffset = 0;
    window.reset();
    // Each case answers its own prompts.
    sink = std::make_shared<platform::QueuedMessageSink>();
    ws.messages = sink;
    window = std::make_unique<Standardwave>(ws, *store, catalog);
    window->showModal = [](QDialog&) { return 0; };
    window->yield = [] {};
    window->show();
    return *window;
  }

  void Click(const char* name) { ClickButton(*window, name); }
  void Menu(const char* name) { TriggerItem(*window, name); }
  static void Type(platform::ValidatedBox* box, int32_t sample) {
    box->setText(Seconds(sample));
    box->Leave();
  }

  std::vector<int> Numbers() const {
    std::vector<int> out;
    for (const auto& e : sink->Log())
      if (e.kind == QLatin1String("message") && e.number) out.push_back(e.number);
    return out;
  }
  bool Said(int number) const {
    const std::vector<int> n = Numbers();
    return std::find(n.begin(), n.end(), number) != n.end();
  }
  // No message is a run-time error's.
  void ExpectNoRawError(const std::string& what) const {
    for (const auto& e : sink->Log()) {
      if (e.kind != QLatin1String("message")) continue;
      EXPECT_EQ(e.error, 0) << what << ": " << e.text.toStdString();
      EXPECT_FALSE(HoldsRawError(e.text)) << what << ": " << e.text.toStdString();
    }
  }
  // The boxes state the window in force.
  void ExpectBoxesInForce(const std::string& what) const {
    const auto& ev = ws.events.Current;
    EXPECT_EQ(window->LeftTime->text(), Seconds(ev.LeftSample)) << what;
    EXPECT_EQ(window->RightTime->text(), Seconds(ev.RightSample)) << what;
  }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::unique_ptr<shell::SettingsStore> store;
  aw::ViewCatalog catalog;
  std::unique_ptr<Standardwave> window;
  std::shared_ptr<platform::FakePrinterSystem> printers;
  int jobs = 0;
};

// ---- Comparisons ----

enum class Way { TypedApart, TypedOverlaid, Bars, Zoom, Shift };
enum class Reach { Inside, PastEnd, After };
enum class Command { Draw, Curves, FFT, Correlation, Print, Separate };

const char* NameOf(Way w) {
  static const char* const names[] = {"typed apart", "typed overlaid", "bars", "Zoom In", "overlay shift"};
  return names[static_cast<int>(w)];
}
const char* NameOf(Reach r) {
  static const char* const names[] = {"inside its motion", "reaching past its end", "wholly after it"};
  return names[static_cast<int>(r)];
}
const char* NameOf(Command c) {
  static const char* const names[] = {"draw", "Curves", "FFT", "Cross Correlation", "Print", "Separate"};
  return names[static_cast<int>(c)];
}

// The window in samples; the overlay shift moves the second event so that
// its motion ends at 1436 (inside, past its end) or at 1400, the window's
// start (after it).
struct Span {
  int32_t left, right;
};
Span SpanOf(Reach r, Way way) {
  switch (r) {
    case Reach::Inside: return {205, 922};
    case Reach::PastEnd: return {1024, 1946};
    case Reach::After: return way == Way::Shift ? Span{1400, 2048} : Span{1638, 2048};
  }
  return {};
}

class ComparedWindows : public WindowRefusals, public ::testing::WithParamInterface<Way> {
 protected:
  // The comparison open, then the window made the way the case says.
  void Make(Way way, Reach reach) {
    MakeSecondEvent();
    Standardwave& w = Open();
    comparison::CompareCommandSteps(w);
    ASSERT_EQ(ws.ProcessType, aw::ptCompareWaves);
    const Span s = SpanOf(reach, way);
    switch (way) {
      case Way::TypedOverlaid:
        Menu("MenuComparePopUp_Overlay");
        ASSERT_EQ(ws.ProcessType, aw::ptCompareOverlay);
        [[fallthrough]];
      case Way::TypedApart:
        Type(w.RightTime, s.right);
        Type(w.LeftTime, s.left);
        break;
      case Way::Bars:
        w.VScrollTime[1]->SetValue(s.right);
        w.VScrollTime[0]->SetValue(s.left);
        break;
      case Way::Zoom:
        // Zoom In takes half a second off the right edge.
        Type(w.RightTime, s.right + kRate / 2);
        w.VScrollTime[0]->SetValue(s.left);
        Click("Command_ZoomIn");
        break;
      case Way::Shift: {
        Menu("MenuComparePopUp_Overlay");
        ws.CompareOffset = static_cast<int16_t>(reach == Reach::After ? 135 : 99);
        Type(w.RightTime, s.right);
        Type(w.LeftTime, s.left);
        ASSERT_EQ(ws.events.Current.LeftSample, s.left);
        // The left arrow moves the second event one sample to the left.
        w.Picture_WaveForm_KeyDown(37, 0);
        break;
      }
    }
  }

  void Run(Command c) {
    switch (c) {
      case Command::Draw: Click("Command_Redraw"); break;
      case Command::Curves: Click("Command_Curves"); break;
      case Command::FFT: Click("Command_FFT"); break;
      case Command::Correlation: Menu("MenuComparePopUp_CrossCorrelate"); break;
      case Command::Print:
        sink->Queue("text:copies=1");
        Click("Command_Print");
        break;
      case Command::Separate: Menu("MenuComparePopUp_Separate"); break;
    }
  }

  // What the command computed of the second event, to compare with the
  // same computation once its pulse is quiet.
  std::vector<double> Computed(Command c) {
    std::vector<double> out;
    const analysis::AnalysisResult& r = ws.analysis;
    const auto add = [&out](const analysis::Grid<float>& g) {
      for (int row = g.RowFirst(); !g.Empty() && row <= g.RowLast(); ++row)
        for (int col = g.ColFirst(); col <= g.ColLast(); ++col) out.push_back(g(row, col));
    };
    if (c == Command::FFT && ws.ProcessType == aw::ptCompareFFT) {
      add(r.CompareData);
      for (int k = 0; k < 4; ++k) out.push_back(r.ComparePeaks.Inside(k) ? r.ComparePeaks[k] : -1);
    }
    if (c == Command::Curves && ws.ProcessType == aw::ptCompareCurves) {
      add(r.CompareData);
      add(r.AuxAnalysisData);
    }
    return out;
  }
};

TEST_P(ComparedWindows, AWindowTheSecondEventsMotionDoesNotReachIsRefusedInWords) {
  const Way way = GetParam();
  for (const Reach reach : {Reach::Inside, Reach::PastEnd, Reach::After}) {
    for (const Command command : {Command::Draw, Command::Curves, Command::FFT, Command::Correlation, Command::Print,
                                  Command::Separate}) {
      const std::string what = std::string(NameOf(way)) + ", " + NameOf(reach) + ", " + NameOf(command);
      SCOPED_TRACE(what);
      [&] {
        ASSERT_NO_FATAL_FAILURE(Make(way, reach));
        const bool madeRefused = Said(aw::kTextAfterSecondEvent);
        jobs = 0;
        ASSERT_NO_FATAL_FAILURE(Run(command));
        const auto& ev = ws.events.Current;
        ExpectNoRawError(what);
        // Refused where nothing of the motion lies in the window: as it was
        // made, or by the command that would take it.
        const bool refused = Said(aw::kTextAfterSecondEvent) || Said(aw::kTextPastSecondEvent);
        if (reach == Reach::After) {
          EXPECT_TRUE(refused) << Numbers().size();
          if (way != Way::Bars) {
            EXPECT_TRUE(madeRefused);
          }
        } else {
          EXPECT_FALSE(Said(aw::kTextAfterSecondEvent));
          const bool pointsPast = command == Command::Curves && reach == Reach::PastEnd;
          EXPECT_EQ(Said(aw::kTextPastSecondEvent), pointsPast);
        }
        if (Said(aw::kTextAfterSecondEvent)) ExpectBoxesInForce(what);
        // The window in force is one the motion reaches, as the view shows
        // the second event.
        EXPECT_LT(ev.LeftSample, kMotionEnd);
        if (ws.CompareMode != 0) {
          EXPECT_LT(ev.LeftSample, kMotionEnd - ws.CompareOffset);
        }
        EXPECT_LT(ev.LeftSample, ev.RightSample);
        switch (command) {
          case Command::Print:
            EXPECT_EQ(jobs, Said(aw::kTextAfterSecondEvent) && !madeRefused ? 0 : 1);
            break;
          case Command::Separate:
            if (!refused || madeRefused) {
              EXPECT_EQ(ws.ProcessType, aw::ptCompareWaves);
            }
            break;
          case Command::Correlation: {
            if (refused && !madeRefused) break;
            // A figure of what was compared, never one of nothing.
            const std::string figures = ws.events.Status.ModeFlag;
            ASSERT_NE(figures.find('%'), std::string::npos) << figures;
            EXPECT_EQ(figures.find(": 0.00%"), std::string::npos) << figures;
            // Of the motion alone: the pulse quiet, the same figures.
            QuietPulse();
            Run(Command::Correlation);
            EXPECT_EQ(ws.events.Status.ModeFlag, figures);
            break;
          }
          case Command::FFT:
          case Command::Curves: {
            const std::vector<double> before = Computed(command);
            if (before.empty()) break;
            QuietPulse();
            Click("Command_Redraw");
            EXPECT_EQ(Computed(command), before);
            break;
          }
          case Command::Draw: break;
        }
        ExpectNoRawError(what);
      }();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ComparedWindows,
                         ::testing::Values(Way::TypedApart, Way::TypedOverlaid, Way::Bars, Way::Zoom, Way::Shift));

// The arrow keys shift the overlaid second event a sample at a time, but
// never so far that its motion leaves the window: past the window's start
// (the left arrow) or past its end (the right arrow). A refused shift says
// where the motion would end or start, and the second event stays.
TEST_F(WindowRefusals, TheOverlayShiftStopsWhereTheSecondEventsMotionWouldLeaveTheWindow) {
  const struct {
    int key;
    int16_t offset;
    Span window;
    int refusal;      // 0: the shift is taken
    const char* at;   // where the refusal says the motion would end or start
  } cases[] = {
      {37, 0, {205, 922}, 0, nullptr},
      {39, 0, {205, 922}, 0, nullptr},
      {37, 135, {1400, 2048}, aw::kTextAfterSecondEvent, "(1.3672 s)"},
      {39, -921, {205, 922}, aw::kTextBeforeShiftedSecondEvent, "(0.9004 s)"},
  };
  MakeSecondEvent();
  for (const auto& c : cases) {
    const std::string what = "key " + std::to_string(c.key) + " from " + std::to_string(c.offset);
    SCOPED_TRACE(what);
    Standardwave& w = Open();
    comparison::CompareCommandSteps(w);
    Menu("MenuComparePopUp_Overlay");
    ws.CompareOffset = c.offset;
    Type(w.RightTime, c.window.right);
    Type(w.LeftTime, c.window.left);
    ASSERT_EQ(ws.events.Current.LeftSample, c.window.left);
    ASSERT_TRUE(Numbers().empty()) << sink->Texts().join('|').toStdString();
    w.Picture_WaveForm_KeyDown(c.key, 0);
    ExpectNoRawError(what);
    if (!c.refusal) {
      EXPECT_TRUE(Numbers().empty()) << sink->Texts().join('|').toStdString();
      EXPECT_EQ(ws.CompareOffset, c.offset + (c.key == 37 ? 1 : -1));
      continue;
    }
    ASSERT_EQ(Numbers(), std::vector<int>{c.refusal});
    EXPECT_TRUE(sink->Log().back().text.contains(QLatin1String(c.at))) << sink->Log().back().text.toStdString();
    EXPECT_EQ(ws.CompareOffset, c.offset);
    EXPECT_EQ(ws.events.Current.LeftSample, c.window.left);
    EXPECT_EQ(ws.ProcessType, aw::ptCompareOverlay);
  }
}

// The Compare command opens the comparison on the window the boxes show
// only when the second event's motion reaches it; otherwise it says so and
// the wave form view stays as it was.
TEST_F(WindowRefusals, TheComparisonOpensOnlyOnAWindowTheSecondEventsMotionReaches) {
  MakeSecondEvent();
  for (const Span window : {Span{205, 922}, Span{1638, 2048}}) {
    const bool reached = window.left < kMotionEnd;
    SCOPED_TRACE(window.left);
    Standardwave& w = Open();
    Type(w.RightTime, window.right);
    Type(w.LeftTime, window.left);
    sink->ClearLog();
    ws.status->SetText(QStringLiteral("shown"));
    comparison::CompareCommandSteps(w);
    ExpectNoRawError("compare");
    if (reached) {
      EXPECT_TRUE(Numbers().empty()) << sink->Texts().join('|').toStdString();
      EXPECT_EQ(ws.ProcessType, aw::ptCompareWaves);
      continue;
    }
    ASSERT_EQ(Numbers(), std::vector<int>{aw::kTextAfterSecondEvent});
    EXPECT_TRUE(sink->Log().back().text.contains(QStringLiteral("(1.5000 s)"))) << sink->Log().back().text.toStdString();
    EXPECT_EQ(ws.ProcessType, aw::ptStandard);
    EXPECT_EQ(ws.status->Text(), QStringLiteral("shown"));
    EXPECT_EQ(ws.events.Current.LeftSample, window.left);
    ExpectBoxesInForce("compare");
  }
}

// ---- Damaged records ----

enum class Left { Before, At, After };
const char* NameOf(Left l) {
  static const char* const names[] = {"before the damage", "at the damage", "after the damage"};
  return names[static_cast<int>(l)];
}
int32_t SampleOf(Left l) {
  static const int32_t samples[] = {512, 1178, 1638};  // 0.5, 1.1504 and 1.5996 s
  return samples[static_cast<int>(l)];
}

struct View {
  const char* name;
  int mode;  // -1: the filter frame over the wave form view
  std::function<void(WindowRefusals&)> enter;
};

class DamagedWindows : public WindowRefusals {
 protected:
  static std::vector<View> Views() {
    const auto click = [](const char* name) { return [name](WindowRefusals& t) { t.Click(name); }; };
    const auto menu = [](const char* name) { return [name](WindowRefusals& t) { t.Menu(name); }; };
    return {
        {"FFT", aw::ptFFT, click("Command_FFT")},
        {"Curves", aw::ptCurves, click("Command_Curves")},
        {"Displacement", aw::ptDisplacement, menu("Menu_Analyses_Displacement")},
        {"Acceleration", aw::ptAcceleration, menu("Menu_Analyses_Acceleration")},
        {"Response Spectra", aw::ptResponseSpectra,
         [](WindowRefusals& t) {
           t.Menu("Menu_Analyses_Response");
           if (t.window->FrameResponse->isVisible()) t.Click("Command_AcceptDamping");
         }},
        {"Response Wave", aw::ptResponseWave,
         [](WindowRefusals& t) {
           t.Menu("Menu_Analyses_ResponseWave");
           if (t.window->FrameResponse->isVisible()) t.Click("Command_AcceptDamping");
         }},
        {"Ponderation", aw::ptPonderation, menu("Menu_Analyses_Ponderation")},
        {"Displacement FFT", aw::ptDisplacementFFT,
         [](WindowRefusals& t) {
           t.Menu("Menu_Analyses_Displacement");
           if (t.ws.ProcessType == aw::ptDisplacement) t.Click("Command_FFT");
         }},
        {"Acceleration Curves", aw::ptAccelerationCurves,
         [](WindowRefusals& t) {
           t.Menu("Menu_Analyses_Acceleration");
           if (t.ws.ProcessType == aw::ptAcceleration) t.Click("Command_Curves");
         }},
        {"Filter", -1, click("Command_Filter")},
    };
  }

  // The window of the boxes in the wave form view, then the view.
  void EnterOver(const View& view, int32_t left, int32_t right) {
    Standardwave& w = Open();
    Type(w.RightTime, right);
    Type(w.LeftTime, left);
    ASSERT_EQ(ws.events.Current.LeftSample, left);
    sink->ClearLog();
    view.enter(*this);
  }

  // What the window shows that a refusal must leave as it was.
  struct Look {
    int16_t mode;
    QString status;
    int32_t left, right;
    QString leftBox, rightBox;
    std::vector<bool> frames;
    bool operator==(const Look&) const = default;
  };
  Look Now() const {
    const auto& ev = ws.events.Current;
    Look look{ws.ProcessType, ws.status->Text(), ev.LeftSample, ev.RightSample, window->LeftTime->text(),
              window->RightTime->text(), {}};
    for (const QGroupBox* frame : {window->FrameAmplitudeAxis, window->FrameFrequencyAxis, window->FrameAnalysis,
                                   window->FrameFilter, window->FrameResponse, window->FrameMessage})
      look.frames.push_back(frame->isVisible());
    return look;
  }

  // The view's results, to compare with those of the view entered over the
  // part of the window that was read.
  std::vector<double> Results() const {
    std::vector<double> out;
    const analysis::AnalysisResult& r = ws.analysis;
    const analysis::Grid<float>& g = r.AnalysisData;
    for (int row = g.RowFirst(); !g.Empty() && row <= g.RowLast(); ++row)
      for (int col = g.ColFirst(); col <= g.ColLast(); ++col) out.push_back(g(row, col));
    for (int k = 0; k < 4; ++k) out.push_back(r.AnalysisPeaks.Inside(k) ? r.AnalysisPeaks[k] : -1);
    out.insert(out.end(), {r.ChannelMaxR, r.ChannelMaxV, r.ChannelMaxT, r.ResponseMax});
    return out;
  }

  bool Shown(const View& view) const {
    return view.mode < 0 ? window->FrameFilter->isVisible() : ws.ProcessType == view.mode;
  }

  // A refusal of the window in words: the damage note for a window holding
  // no sample read, the part read and the least a window holds for one
  // holding a few (the ponderation's own words where its weighting needs
  // more).
  void ExpectRefused(const View& view, Left left, const std::string& what) {
    const std::vector<int> numbers = Numbers();
    ASSERT_EQ(numbers.size(), 1u) << what;
    if (left == Left::After) {
      EXPECT_EQ(numbers[0], eventfile::kTextDamagedFile) << what;
      EXPECT_TRUE(sink->Log().back().text.contains(QStringLiteral("1.16 s"))) << what;
      return;
    }
    const std::set<int> allowed = view.mode == aw::ptPonderation
                                      ? std::set<int>{aw::kTextFewSamplesRead, aw::kTextTooShortForPonderation}
                                      : std::set<int>{aw::kTextFewSamplesRead};
    EXPECT_TRUE(allowed.count(numbers[0])) << what << ": " << numbers[0];
    EXPECT_TRUE(sink->Log().back().text.contains(QStringLiteral("1.1504 s"))) << what;
    EXPECT_TRUE(sink->Log().back().text.contains(QStringLiteral("1.1602 s"))) << what;
  }
};

TEST_F(DamagedWindows, AViewIsComputedOverTheSamplesReadOrRefusedWithTheViewUnchanged) {
  Damage();
  const auto expectOverRead = [&](const View& view, int32_t left, const std::string& what) {
    // The same view entered over the part of the window that was read.
    const std::vector<double> results = Results();
    ASSERT_NO_FATAL_FAILURE(EnterOver(view, left, kReadEnd));
    ASSERT_TRUE(Shown(view)) << what;
    if (view.mode >= 0) {
      EXPECT_EQ(results, Results()) << what;
    }
  };
  for (const View& view : Views()) {
    // Entered over the window.
    for (const Left left : {Left::Before, Left::At, Left::After}) {
      const std::string what = std::string(view.name) + " entered, " + NameOf(left);
      SCOPED_TRACE(what);
      [&] {
        Standardwave& w = Open();
        Type(w.LeftTime, SampleOf(left));
        ASSERT_EQ(ws.events.Current.LeftSample, SampleOf(left));
        sink->ClearLog();
        ws.status->SetText(QStringLiteral("shown"));
        const Look before = Now();
        view.enter(*this);
        ExpectNoRawError(what);
        if (left == Left::Before) {
          ASSERT_TRUE(Numbers().empty()) << sink->Texts().join('|').toStdString();
          ASSERT_TRUE(Shown(view));
          expectOverRead(view, SampleOf(left), what);
          return;
        }
        ExpectRefused(view, left, what);
        EXPECT_EQ(Now(), before) << what;
      }();
    }
    // Typed within the view, entered over a window that starts before the
    // damage.
    if (view.mode < 0) continue;
    for (const Left left : {Left::Before, Left::At, Left::After}) {
      const std::string what = std::string(view.name) + ", left typed " + NameOf(left);
      SCOPED_TRACE(what);
      [&] {
        ASSERT_NO_FATAL_FAILURE(EnterOver(view, 307, kBound - 50));
        ASSERT_TRUE(Shown(view));
        sink->ClearLog();
        ws.status->SetText(QStringLiteral("shown"));
        const Look before = Now();
        Type(window->LeftTime, SampleOf(left));
        ExpectNoRawError(what);
        if (left == Left::Before) {
          ASSERT_TRUE(Numbers().empty()) << sink->Texts().join('|').toStdString();
          ASSERT_EQ(ws.events.Current.LeftSample, SampleOf(left));
          expectOverRead(view, SampleOf(left), what);
          return;
        }
        ExpectRefused(view, left, what);
        EXPECT_EQ(Now(), before) << what;
      }();
    }
  }
}

}  // namespace
}  // namespace quorvane::program
