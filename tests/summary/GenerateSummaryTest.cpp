// The build of the summary table from the files marked in the main window.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

#include "analysis/ZeroLineFilter.h"
#include "common/Progress.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "mainwindow/ReportedPeaks.h"
#include "shell/Environments.h"
#include "shell/Workspace.h"
#include "summary/GenerateSummary.h"
#include "summary/SummaryTable.h"
#include "summary/SummaryTexts.h"
#include "support/BarWriter.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::summary {
namespace {

struct CountingProgress : Progress {
  int lo = -1, hi = -1, value = -1, yields = 0;
  void SetRange(int a, int b) override { lo = a, hi = b; }
  void SetValue(int v) override { value = v; }
  void Yield() override { ++yields; }
};

struct BuildTest : ::testing::Test {
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::array<std::string, 6> headings{"Quarry north", "", "", "", "", "Blast 12"};
  CountingProgress progress;

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
    ws.CurrentFolder = dir.path() + "/";
    ws.events.Current.EventComments = {"Event line", "", "", "", "", ""};
  }
  void Write(const QString& name, const std::string& bytes) {
    testsupport::WriteFile(dir.filePath(name).toStdString(), bytes);
  }
  static std::string Blast(int number, uint16_t serial = 5000, int length = 1024, int gainCode = 1) {
    testsupport::SynthOptions o;
    o.eventNo = number;
    o.serial = serial;
    o.recordLength = length;
    o.gainCode = gainCode;
    return testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
  }
  void Mark(const QStringList& names) {
    ws.SelectedFiles = names;
    ws.MarkedFiles = names;
    ws.FilesSelected = !names.isEmpty();
  }
  BuildOutcome Build() { return GenerateSummary(ws, headings, progress, nullptr); }
  int32_t Col(int row, int col) const { return ws.SummaryTable.at(static_cast<size_t>(row))[static_cast<size_t>(col)]; }
  // The header fields as the reader gives them.
  eventfile::CurrentEvent Header(const QString& name) {
    eventfile::EventWorkspace events;
    events.Current.EventFileName = dir.filePath(name).toStdString();
    events.Current.CurrentFileName = name.toUpper().toStdString();
    events.Status.ModeFlag = eventfile::kModeInformation;
    eventfile::ReadEvent(events, shell::ReaderEnvironmentOf(ws));
    return events.Current;
  }
};

// Event files, a calibration record, a bar-graph file, a truncated file, a
// file gone from the folder and an event whose serial number reads 0, in
// list order: one row each, the unreadable ones bad rows of zeros, the
// serial 0 one marked bad with its other columns filled.
TEST_F(BuildTest, OneRowPerMarkedFileInListOrder) {
  Write("ev001.dtb", Blast(1));
  Write("CAL.DTB", Blast(2, 5000, 64));
  testsupport::BarSynthOptions bo;
  bo.eventNo = 3;
  bo.bars = 120;
  bo.intervalCode = 10;
  bo.gainByte = 32;
  const auto bar = testsupport::MakeBarRecord(bo);
  Write("BG003.BAR", testsupport::WriteBarFile(bar));
  Write("TRUNC.DTB", Blast(4).substr(0, 20));
  Write("SER0.DTB", Blast(6, 0));
  Write("EV007.DTB", Blast(7, 40000));
  Mark({"EV001.DTB", "CAL.DTB", "BG003.BAR", "TRUNC.DTB", "GONE.DTB", "SER0.DTB", "EV007.DTB"});

  ASSERT_EQ(Build(), BuildOutcome::Built);
  EXPECT_EQ(SummaryExtent(ws), 7);
  EXPECT_EQ(ws.SummaryHeadings, headings);
  EXPECT_EQ(ws.SummaryFileNames.mid(1, 7),
            (QStringList{"EV001.DTB", "CAL.DTB", "BG003.BAR", "TRUNC.DTB", "GONE.DTB", "SER0.DTB", "EV007.DTB"}));

  // A wave row from the header: event 1 of 11/3/2026 09:07 at gain 2.
  const eventfile::CurrentEvent h = Header("ev001.dtb");
  const int32_t wave[][2] = {{0, 0},   {1, 5000}, {2, 1},   {3, 11},  {4, 3},   {5, 2026},  {20, 9},
                             {21, 7},  {22, 2},   {10, 1024}, {15, 0}, {6, h.BatteryLevel}, {9, h.SampleRate},
                             {11, h.PeakCounts[0]}, {12, h.PeakCounts[1]}, {13, h.PeakCounts[2]},
                             {14, h.PeakCounts[3]}, {16, h.PeakFreqA}, {17, h.PeakFreqR}, {18, h.PeakFreqV},
                             {19, h.PeakFreqT}, {7, h.SeismicTrigger}, {8, h.AcousticTrigger},
                             {23, static_cast<int32_t>(std::nearbyint(h.VectorSumPeak))}};
  for (const auto& [col, value] : wave) EXPECT_EQ(Col(1, col), value) << "col " << col;
  EXPECT_GT(Col(1, 12), 0);
  EXPECT_EQ(Col(2, 10), 64) << "a calibration record is an ordinary row";

  // The bar row: start and end, interval, bars, battery, the gain divisor.
  EXPECT_EQ(Col(3, 2), 3);
  EXPECT_EQ(Col(3, 3), 11);
  EXPECT_EQ(Col(3, 5), 2026);
  EXPECT_EQ(Col(3, 9), 10 * 10);
  EXPECT_EQ(Col(3, 10), 120);
  // The start voltage in single precision, in tenths rounded: byte 220 is 6.47 V, 65.
  const float volts = 75.0f / 255.0f * static_cast<float>(bar.startBattery) / 10.0f;
  EXPECT_EQ(Col(3, 6), static_cast<int32_t>(std::nearbyint(static_cast<double>(volts) * 10.0)));
  EXPECT_EQ(Col(3, 22), 2);
  EXPECT_EQ(Col(3, 7), 0);
  EXPECT_EQ(Col(3, 13), 0);

  for (int row : {4, 5}) {
    EXPECT_EQ(Col(row, 1), -1) << row;
    for (int col = 0; col < 24; ++col) {
      if (col != 1) {
        EXPECT_EQ(Col(row, col), 0) << row << "/" << col;
      }
    }
  }
  EXPECT_EQ(Col(6, 1), -1);
  EXPECT_EQ(Col(6, 2), 6) << "its other columns as the header gives them";
  EXPECT_EQ(Col(7, 1), 40000) << "a serial number above 32767 keeps its value";

  EXPECT_EQ(progress.lo, 0);
  EXPECT_EQ(progress.hi, 7);
  EXPECT_EQ(progress.value, 7);
  EXPECT_EQ(progress.yields, 7);
  EXPECT_TRUE(ws.events.Status.ModeFlag.empty());
  EXPECT_TRUE(ws.events.Current.CurrentFileName.empty());
  // Each file is read in a read of its own: the event of the windows,
  // its heading lines included, is left as it was.
  EXPECT_EQ(ws.events.Current.EventComments[0], "Event line");
  EXPECT_TRUE(sink->Log().empty());
}

// A quotation mark in heading 6 alone refuses the build: text 814, and the
// table and headings of before stay.
TEST_F(BuildTest, AQuoteInAnyHeadingRefusesTheBuild) {
  Write("ev001.dtb", Blast(1));
  Mark({"EV001.DTB"});
  ASSERT_EQ(Build(), BuildOutcome::Built);
  const auto before = ws.SummaryTable;
  headings = {"New 1", "New 2", "", "", "", "Say \"cheese\""};
  EXPECT_EQ(Build(), BuildOutcome::Refused);
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].number, kTextNoQuotesInSummary);
  EXPECT_EQ(ws.SummaryTable, before);
  EXPECT_EQ(ws.SummaryHeadings[0], "Quarry north");
}

// A truncated file, then a good one: the bad row, and the build goes on.
// A second build replaces the whole table, names included; with nothing
// marked every row stays 0.
TEST_F(BuildTest, ATruncatedFileThenAGoodOneAndASecondBuild) {
  Write("A.DTB", Blast(1).substr(0, 30));
  Write("B.DTB", Blast(2));
  Mark({"A.DTB", "B.DTB"});
  ASSERT_EQ(Build(), BuildOutcome::Built);
  EXPECT_EQ(Col(1, 1), -1);
  EXPECT_EQ(Col(2, 2), 2);
  EXPECT_EQ(ws.events.Status.LoadError, 0);

  Mark({"B.DTB"});
  ASSERT_EQ(Build(), BuildOutcome::Built);
  EXPECT_EQ(SummaryExtent(ws), 1);
  EXPECT_EQ(ws.SummaryFileNames[1], "B.DTB");
  EXPECT_TRUE(ws.SummaryFileNames.value(2).isEmpty());

  Mark({});
  ASSERT_EQ(Build(), BuildOutcome::Built);
  EXPECT_EQ(SummaryExtent(ws), 0);
  EXPECT_EQ(progress.hi, 0);
}

// With the other peaks the whole file is read and the peak displacement and
// acceleration are stored in millionths; a calibration record gets 0 in
// both. No file's heading lines become the event's.
TEST_F(BuildTest, OtherPeaksReadWholeFiles) {
  ws.settings.Startup.IncludeOtherPeaks = true;
  Write("EV001.DTB", Blast(1));
  Write("SHORT.DTB", Blast(2, 5000, 40));
  Mark({"EV001.DTB", "SHORT.DTB"});
  ASSERT_EQ(Build(), BuildOutcome::Built);
  EXPECT_GT(Col(1, 0), 0);
  EXPECT_GT(Col(1, 15), 0);
  EXPECT_EQ(Col(2, 0), 0);
  EXPECT_EQ(Col(2, 15), 0);
  EXPECT_EQ(ws.events.Current.EventComments[0], "Event line");
  EXPECT_EQ(ws.SummaryHeadings, headings);

  ws.settings.Startup.IncludeOtherPeaks = false;
  ASSERT_EQ(Build(), BuildOutcome::Built);
  EXPECT_EQ(Col(1, 0), 0);
  EXPECT_EQ(Col(1, 15), 0);
}

// A damaged event's row holds the peaks of the samples read, as its window
// and pages give them; one whose wave data gave nothing has none.
TEST_F(BuildTest, ADamagedEventHasThePeaksOfTheSamplesRead) {
  ws.settings.Startup.IncludeOtherPeaks = true;
  const std::string whole = Blast(1, 5000, 2048);
  Write("CUT.DTB", whole.substr(0, whole.size() / 2));
  Write("BARE.DTB", whole.substr(0, 56));
  Mark({"CUT.DTB", "BARE.DTB"});
  ASSERT_EQ(Build(), BuildOutcome::Built);
  const eventfile::FileJudgement cut = eventfile::JudgeEventFile(dir.filePath("CUT.DTB").toStdString(), "CUT.DTB",
                                                                  shell::ReaderEnvironmentOf(ws));
  ASSERT_EQ(cut.verdict, eventfile::FileVerdict::Damaged);
  ASSERT_GT(cut.event.WaveDataEnd, 50);
  const std::optional<analysis::EventPeaks> read =
      analysis::EventPeaksOver(cut.event, 0, cut.event.SampleBound - 50, analysis::AnalysisEnvironment{});
  ASSERT_TRUE(read);
  EXPECT_EQ(read->right, cut.event.WaveDataEnd);
  EXPECT_EQ(Col(1, 0), std::lround(read->displacement * 1e6));
  EXPECT_EQ(Col(1, 15), std::lround(read->acceleration * 1e6));
  EXPECT_GT(Col(1, 0), 0);
  EXPECT_EQ(Col(1, 2), 1) << "the header's row";
  EXPECT_EQ(eventfile::JudgeEventFile(dir.filePath("BARE.DTB").toStdString(), "BARE.DTB", shell::ReaderEnvironmentOf(ws))
                .verdict,
            eventfile::FileVerdict::Damaged);
  EXPECT_EQ(Col(2, 2), 1);
  EXPECT_EQ(Col(2, 0), 0);
  EXPECT_EQ(Col(2, 15), 0);
  EXPECT_TRUE(sink->Log().empty());
}


// A calibration record is one whatever its length (fewer than 70 samples):
// with or without the other peaks, no displacement, acceleration or
// reported-peak check runs on it, its row is built and marked, and the rows
// of an ordinary and a loud record around it are built too.
TEST_F(BuildTest, ACalibrationRecordOfAnyLengthIsBuiltAndMarked) {
  testsupport::SynthOptions loud;
  loud.eventNo = 3;
  loud.seismicAmp = 3500;
  loud.airAmp = 1900;
  Write("EV001.DTB", Blast(1));
  Write("LOUD.DTB", testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(loud)));
  for (const int length : {50, 51, 69})
    for (const bool otherPeaks : {false, true}) {
      const std::string what = std::to_string(length) + (otherPeaks ? " samples, other peaks" : " samples");
      const QString name = QStringLiteral("CAL%1.DTB").arg(length);
      Write(name, Blast(2, 5000, length));
      ws.settings.Startup.IncludeOtherPeaks = otherPeaks;
      sink->ClearLog();
      Mark({"EV001.DTB", name, "LOUD.DTB"});
      ASSERT_EQ(Build(), BuildOutcome::Built) << what;
      EXPECT_TRUE(sink->Log().empty()) << what << ": " << sink->Log().front().text.toStdString();
      EXPECT_EQ(SummaryExtent(ws), 3) << what;
      EXPECT_EQ(Col(2, 2), 2) << what;
      EXPECT_EQ(Col(2, 10), length) << what;
      EXPECT_TRUE(IsCalibrationRow(ws.SummaryTable[2])) << what;
      EXPECT_EQ(Col(2, 0), 0) << what;
      EXPECT_EQ(Col(2, 15), 0) << what;
      for (const int row : {1, 3}) {
        EXPECT_EQ(Col(row, 2), row) << what;
        EXPECT_FALSE(IsCalibrationRow(ws.SummaryTable[static_cast<size_t>(row)])) << what;
        EXPECT_EQ(Col(row, 0) > 0, otherPeaks) << what << " row " << row;
      }
      // Opened, it is not checked against the peaks its header reports, and
      // it gets no peaks of its own.
      eventfile::EventWorkspace& events = ws.events;
      events.Current.EventFileName = dir.filePath(name).toStdString();
      events.Current.CurrentFileName = name.toStdString();
      events.Status.ModeFlag.clear();
      eventfile::ReadEvent(events, shell::ReaderEnvironmentOf(ws));
      ASSERT_NE(events.Status.TextBuffer, "F") << what;
      EXPECT_EQ(mainwindow::EventPeakMessage(events.Current).toStdString(), "") << what;
      ws.analysis.PeakDisplacement = 1;
      EXPECT_TRUE(shell::ComputeOpenedEvent(ws).ok) << what;
      EXPECT_EQ(ws.analysis.PeakDisplacement, otherPeaks ? 0.0f : 1.0f) << what;
      EXPECT_FALSE(analysis::EventPeaksOver(events.Current, 0, length, analysis::AnalysisEnvironment{})) << what;
    }
}

// A record longer than the transform the other peaks go through: its row
// is built without them and the reason is said in words naming the file,
// never as a bare error number; opened, it says the same and shows none.
TEST_F(BuildTest, ARecordLongerThanTheTransformIsBuiltAndSaysWhyItHasNoOtherPeaks) {
  Write("EV001.DTB", Blast(1));
  Write("LONG.DTB", Blast(2, 5000, 20000));
  ws.settings.Startup.IncludeOtherPeaks = true;
  sink->ClearLog();
  Mark({"EV001.DTB", "LONG.DTB"});
  ASSERT_EQ(Build(), BuildOutcome::Built);
  const auto saysWhy = [](const QString& text) {
    return text.contains(QStringLiteral("16384")) && text.contains(QStringLiteral("LONG.DTB")) &&
           !text.contains(QStringLiteral("Error number"));
  };
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log().front().number, 4733);
  EXPECT_TRUE(saysWhy(sink->Log().front().text)) << sink->Log().front().text.toStdString();
  EXPECT_EQ(SummaryExtent(ws), 2);
  EXPECT_EQ(Col(2, 2), 2);
  EXPECT_EQ(Col(2, 0), 0);
  EXPECT_GT(Col(1, 0), 0);

  eventfile::EventWorkspace& events = ws.events;
  events.Current.EventFileName = dir.filePath(QStringLiteral("LONG.DTB")).toStdString();
  events.Current.CurrentFileName = "LONG.DTB";
  events.Status.ModeFlag.clear();
  eventfile::ReadEvent(events, shell::ReaderEnvironmentOf(ws));
  ws.analysis.PeakDisplacement = 1;
  const analysis::AnalysisStatus opened = shell::ComputeOpenedEvent(ws);
  EXPECT_FALSE(opened.ok);
  EXPECT_EQ(opened.textNumber, 4733);
  EXPECT_TRUE(saysWhy(QString::fromStdString(opened.description))) << opened.description;
  EXPECT_EQ(ws.analysis.PeakDisplacement, 0.0f);
}

}  // namespace
}  // namespace quorvane::summary
