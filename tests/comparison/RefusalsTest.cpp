// Analyses that a record or its window cannot take are refused in words
// before they start: the window stays in the view it shows, and its status
// bar says what it said.
#include <QGroupBox>
#include <QLineEdit>
#include <functional>
#include <set>

#include "CompareFixture.h"
#include "analysiswindow/Refusals.h"
#include "comparison/SecondEvent.h"
#include "shell/Databases.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "waveviews/InstallWaveViews.h"

namespace quorvane::comparison::testing {
namespace {

using namespace analysiswindow;

// Every entry of the Analyses menu and the tool buttons that start one.
constexpr const char* kAnalyses[] = {
    "Menu_Analyses_FFT",          "Menu_Analyses_Curves",       "Menu_Analyses_Filter",
    "Menu_Analyses_Compare",      "Menu_Analyses_Motion",       "Menu_Analyses_Acceleration",
    "Menu_Analyses_Displacement", "Menu_Analyses_Response",     "Menu_Analyses_ResponseWave",
    "Menu_Analyses_Ponderation",  "Command_FFT",                "Command_Curves",
    "Command_Filter",
};

bool HoldsRawError(const QString& text) {
  for (const char* raw : {"Subscript out of range", "Division by zero", "Overflow", "Type mismatch",
                          "Invalid procedure call"})
    if (text.contains(QLatin1String(raw))) return true;
  return false;
}

class Refusals : public CompareTest {
 protected:
  void SetUp() override {
    CompareTest::SetUp();
    spectrumviews::InstallSpectrumViews(catalog);
    waveviews::InstallWaveViews(catalog);
    ws.settings.Startup.VFIndex = {0, -1, -1};
    ASSERT_TRUE(shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok);
  }

  // Runs a command as the user would; false when it is not offered.
  bool Run(const char* name) {
    if (QString::fromLatin1(name).startsWith(QLatin1String("Command_"))) {
      auto* button = Find<QAbstractButton>(name);
      if (!button || !button->isEnabled()) return false;
      button->click();
      return true;
    }
    QAction* item = Item(name);
    if (!item || !item->isEnabled()) return false;
    item->trigger();
    return true;
  }

  // The window in the basic view on the event `make` leaves.
  Standardwave& OpenOn(const std::function<void(eventfile::CurrentEvent&)>& make) {
    window.reset();
    sink->ClearLog();
    modals.clear();
    make(ws.events.Current);
    Standardwave& w = Open();
    EXPECT_TRUE(Settled(w));
    sink->ClearLog();
    ws.status->SetText(QStringLiteral("shown"));
    return w;
  }

  // One command refused in words with text `number`, before anything
  // started.
  void ExpectRefused(const char* command, int number, int16_t mode, const std::string& what) {
    ASSERT_EQ(MessageNumbers(), std::vector<int>{number}) << what << " " << command << ": "
                                                           << Messages().join('|').toStdString();
    EXPECT_FALSE(HoldsRawError(Messages()[0])) << what << " " << command;
    EXPECT_EQ(ws.ProcessType, mode) << what << " " << command;
    EXPECT_EQ(ws.status->Text(), QStringLiteral("shown")) << what << " " << command;
    EXPECT_TRUE(modals.isEmpty()) << what << " " << command;
    EXPECT_FALSE(window->FrameFilter->isVisible()) << what << " " << command;
    EXPECT_FALSE(window->FrameResponse->isVisible()) << what << " " << command;
    EXPECT_FALSE(window->Picture_Motion->isVisible()) << what << " " << command;
    EXPECT_FALSE(window->FrameMessage->isVisible()) << what << " " << command;
  }
};

// A calibration record: the pulse alone, as the reader leaves it, with no
// analysis window. The files of the units hold 50 samples; the older form
// counts 50 more behind them, so its wave commands stay enabled.
TEST_F(Refusals, EveryAnalysisOfACalibrationRecordIsRefusedInWords) {
  for (const int bound : {50, 90}) {
    const std::string what = "bound " + std::to_string(bound);
    int offered = 0;
    for (const char* command : kAnalyses) {
      OpenOn([bound](eventfile::CurrentEvent& ev) {
        analysiswindow::testing::FillEvent(ev, bound);
        ev.RecordLength = 50;
        ev.CurrentFileName = "EV006.DTB";
        ev.LeftSample = 0;
        ev.RightSample = 0;
      });
      if (!Run(command)) continue;
      ++offered;
      ExpectRefused(command, kTextCalibrationRecord, ptStandard, what);
      EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("EV006.DTB "))) << Messages()[0].toStdString();
    }
    // The older form offers every one of them.
    if (bound == 90) {
      EXPECT_EQ(offered, static_cast<int>(std::size(kAnalyses)));
    }
  }
}

// A window of 0.04 s (41 samples at 1024/s): a record whose wave data ends
// there, and a whole record with that window typed. The ponderation's
// weighting needs 257 samples: refused in words. Every other analysis
// either takes the window or says why not, in words, in the view shown.
TEST_F(Refusals, AWindowTooShortForAnAnalysisIsRefusedInWordsAndNoRawErrorShows) {
  const std::pair<const char*, std::function<void(Standardwave&)>> windows[] = {
      {"wave data cut at 0.04 s",
       [this](Standardwave&) {
         auto& ev = ws.events.Current;
         ev.WaveDataEnd = 41;
         for (int i = 42; i <= ev.SampleBound; ++i)
           for (int c = 0; c < 5; ++c) ev.EventData(c, i) = 0;
       }},
      {"window 0 to 0.04 s typed",
       [this](Standardwave& w) {
         ws.events.Current.RightSample = 41;
         w.RightTime->setText(QStringLiteral("0.04"));
       }},
  };
  for (const auto& [what, shorten] : windows) {
    for (const char* command : kAnalyses) {
      Standardwave& w = OpenOn([](eventfile::CurrentEvent& ev) { analysiswindow::testing::FillEvent(ev); });
      shorten(w);
      ASSERT_TRUE(Run(command)) << what << " " << command;
      if (QLatin1String(command) == QLatin1String("Menu_Analyses_Ponderation")) {
        ExpectRefused(command, kTextTooShortForPonderation, ptStandard, what);
        EXPECT_TRUE(Messages()[0].contains(QStringLiteral("257"))) << Messages()[0].toStdString();
        continue;
      }
      for (const QString& text : Messages()) EXPECT_FALSE(HoldsRawError(text)) << what << " " << command;
      if (!Messages().isEmpty()) {
        EXPECT_EQ(ws.ProcessType, ptStandard) << what << " " << command;
        EXPECT_EQ(ws.status->Text(), QStringLiteral("shown")) << what << " " << command;
      }
    }
  }
}

// A window longer than the largest transform: the spectra, the ponderation
// and the filter are refused in words; every other analysis takes it or
// says why not in words.
TEST_F(Refusals, AWindowLongerThanTheLargestTransformIsRefusedInWords) {
  const std::set<std::string> transforming = {"Command_FFT", "Menu_Analyses_FFT", "Menu_Analyses_Ponderation",
                                              "Command_Filter", "Menu_Analyses_Filter"};
  for (const char* command : kAnalyses) {
    OpenOn([](eventfile::CurrentEvent& ev) { analysiswindow::testing::FillEvent(ev, 20000, 1024); });
    ASSERT_TRUE(Run(command)) << command;
    if (transforming.count(command)) {
      ExpectRefused(command, kTextTooLongForTransform, ptStandard, "19950 samples");
      EXPECT_TRUE(Messages()[0].contains(QStringLiteral("16384"))) << Messages()[0].toStdString();
    } else {
      for (const QString& text : Messages()) EXPECT_FALSE(HoldsRawError(text)) << command << ": " << text.toStdString();
    }
  }
}

// A comparison: the second event shorter than the window. The points of
// both events must cover the same samples: refused in words, which state
// where its motion ends (before its calibration pulse). The spectra, the
// overlay and the cross-correlation take the part of the window the second
// event's motion has and go on.
TEST_F(Refusals, AComparisonReachingPastTheSecondEventRefusesOnlyThePointsOfBoth) {
  auto& second = ws.events.Compare;
  second.SampleBound2 = 562;
  second.EventData2.Reset(5, 562);
  for (int i = 0; i <= 562; ++i)
    for (int c = 0; c < 4; ++c) second.EventData2(c, i) = static_cast<int16_t>(ws.events.Current.EventData(c, i));

  Standardwave& w = OpenCompare();
  ASSERT_EQ(ws.ProcessType, ptCompareWaves);
  sink->ClearLog();
  ws.status->SetText(QStringLiteral("shown"));
  ASSERT_TRUE(Run("Command_Curves"));
  ExpectRefused("Command_Curves", kTextPastSecondEvent, ptCompareWaves, "second event of 562");
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("(0.5000 s)"))) << Messages()[0].toStdString();

  sink->ClearLog();
  ASSERT_TRUE(Run("MenuComparePopUp_CrossCorrelate"));
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_EQ(sink->Log()[0].title, "Cross Correlation");
  EXPECT_FALSE(HoldsRawError(Messages()[0]));

  sink->ClearLog();
  ASSERT_TRUE(Run("Command_FFT"));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
  EXPECT_EQ(ws.ProcessType, ptCompareFFT);
  (void)w;
}

// A calibration record in either place of a comparison: the Compare
// command refuses it as the event loaded, before the picker opens; as a
// second event kept from before it is refused as a pick of it is, and the
// comparison's analyses refuse it.
TEST_F(Refusals, ACalibrationRecordIsComparedInNeitherPlace) {
  OpenOn([](eventfile::CurrentEvent& ev) {
    analysiswindow::testing::FillEvent(ev, 90);
    ev.CurrentFileName = "EV011.DTB";
    ev.LeftSample = 0;
    ev.RightSample = 0;
  });
  ASSERT_TRUE(Run("Menu_Analyses_Compare"));
  ExpectRefused("Menu_Analyses_Compare", kTextCalibrationRecord, ptStandard, "calibration record first");

  window.reset();
  analysiswindow::testing::FillEvent(ws.events.Current);
  auto& second = ws.events.Compare;
  second.SampleBound2 = 50;
  second.EventData2.Reset(5, 50);
  ws.CompareFileName = "EV015.DTB";
  EXPECT_EQ(SecondEventRefusal(ws), std::optional<int>(kTextNoCalibrations));
  OpenCompare();
  for (const char* command : {"MenuComparePopUp_CrossCorrelate", "Command_FFT", "Menu_Analyses_FFT", "Command_Curves"}) {
    sink->ClearLog();
    ws.status->SetText(QStringLiteral("shown"));
    ASSERT_TRUE(Run(command)) << command;
    ExpectRefused(command, kTextSecondCalibrationRecord, ptCompareWaves, "calibration record second");
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("EV015.DTB"))) << Messages()[0].toStdString();
  }
}

}  // namespace
}  // namespace quorvane::comparison::testing
