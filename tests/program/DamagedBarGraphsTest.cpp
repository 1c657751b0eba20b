// A bar-graph record cut short (a download cut in transit, a copy that
// stopped) is a damaged bar graph wherever the program shows it: the list,
// the bar window, its text file and workbook, the transcription and the
// summary say where its data ends and show no bar, row or value past its
// last whole bar. A file whose header is cut is no bar graph at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <optional>

#include "bargraph/BarArithmetic.h"
#include "bargraph/BarSheet.h"
#include "bargraph/BarTextFile.h"
#include "bargraph/DisplayBarGraph.h"
#include "common/NumberFormat.h"
#include "common/Progress.h"
#include "common/RuntimeError.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "mainwindow/FileReviewList.h"
#include "platform/DrawingTestSupport.h"
#include "platform/spreadsheet/SheetModel.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/ValidatedBox.h"
#include "program/ProgramParts.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "summary/GenerateSummary.h"
#include "support/BarWriter.h"
#include "support/EventWriter.h"
#include "transfer/TranscriptionPages.h"

namespace quorvane {
namespace {

using eventfile::FileVerdict;

// Gives empty heading lines and ignores status and end-of-document calls, so the texts a test
// finds on the page come from the transcription and not from its host.
struct NoHost : transfer::TranscriptionHost {
  bool FixedAmplitude() const override { return false; }
  QString HeadingLine(int) const override { return {}; }
  void SetStatus(const QString&) override {}
  void PrintedDocumentEnded() override {}
};

// The texts a recorded page drew.
QStringList Texts(const std::vector<std::string>& recording) {
  QStringList texts;
  for (const std::string& line : recording) {
    // Each recorded line is parsed as a JSON object of its own. A line that does not parse gives
    // an empty object, whose "op" is an empty string, so it is skipped without an error.
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    if (o["op"].toString() == "text") texts << o["text"].toString();
  }
  return texts;
}

class DamagedBarGraphs : public ::testing::Test {
 protected:
  void SetUp() override {
    // This default is process-wide and stays set after the test. It comes first so that whatever
    // is set up below already formats numbers and dates the US way.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
    ws.printing.EventLoopYield = [] {};
    ws.ProgramFolder = dir.path();
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
    // Set after the settings are loaded, since the load fills the same ws.settings.
    ws.settings.Startup.DataType = QStringLiteral("Bar Graph");
    program::InstallProgramParts(ws, *store);
    folder = QDir(dir.path()).filePath("bars");
    QDir().mkpath(folder);
    // The workspace's folder carries a trailing slash; `folder` has none, because QDir::filePath
    // adds its own.
    ws.CurrentFolder = folder + "/";
    testsupport::BarSynthOptions o;
    o.bars = 40;
    written = testsupport::MakeBarRecord(o);
    // The record's strongest bar lies late in it; its header states it.
    written.bars[30] = {200, 5000, 6000};
    // These words repeat the values put in bars[30], the 31st bar. Files cut after 0, 12 or 20
    // bars lack that bar, so an output that took its peak from the header would show 50.0000 and
    // fail. The file one byte short keeps 39 bars and with them the peak.
    written.acousticWord = 200, written.seismicWord = 5000, written.vectorSumWord = 6000;
    whole = testsupport::WriteBarFile(written);
  }
  void Write(const QString& name, const std::string& bytes) {
    testsupport::WriteFile(QDir(folder).filePath(name).toStdString(), bytes);
  }
  // Reads `name` as the windows do.
  void Read(const QString& name) {
    // The reader is given nothing but ws.events, so the name and the full path must be in place
    // before the call. The result is left in ws.events.Bar.
    ws.events.Current.CurrentFileName = name.toStdString();
    ws.events.Current.EventFileName = QDir(folder).filePath(name).toStdString();
    ws.events.Status.ModeFlag.clear();
    eventfile::ReadBarEvent(ws.events);
  }
  // The largest seismic, vector-sum and acoustic values of the first `n` bars.
  std::array<int, 3> PeaksOf(int n) const {
    // The order is seismic, vector sum, acoustic, which differs from the order in which a bar is
    // written above. With n = 0 all three stay zero; n must not exceed the number of bars in
    // `written`.
    std::array<int, 3> p{};
    for (int j = 0; j < n; ++j) {
      const auto& b = written.bars[static_cast<size_t>(j)];
      p = {std::max<int>(p[0], b.seismic), std::max<int>(p[1], b.vectorSum), std::max<int>(p[2], b.acoustic)};
    }
    return p;
  }

  // Members are destroyed in reverse order, so the store goes before the workspace and the folder
  // is deleted last, after everything that may use its files.
  QTemporaryDir dir;
  QString folder;
  // The expected peaks are worked out from this record, not from anything the program has read
  // back.
  testsupport::BarRecordSpec written;
  std::string whole;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::unique_ptr<shell::SettingsStore> store;
};

TEST_F(DamagedBarGraphs, EveryOutputShowsTheBarsReadAndWhereTheDataEnds) {
  // Offsets into the whole file: the header line with its two line-end bytes, then 50 more header
  // bytes, then the bars at 5 bytes each. A cut at bar1 + 5 * 20 + 3 falls three bytes into bar
  // 21, which leaves 20 whole bars; header + 30 stops 20 bytes before the first bar.
  const size_t header = written.headerLine.size() + 2, bar1 = header + 50;
  // In the trailer case 24 bytes follow the twelfth bar: two of bar 13 and 22 of trailer. By
  // length alone that is room for four more bars, so a count taken from the file size would give
  // 16 instead of 12.
  const struct {
    const char* what;
    std::string bytes;
    int end;  // the last whole bar read; -1: no bar graph
  } cases[] = {
      {"inside the header", whole.substr(0, header + 30), -1},
      {"just after the header", whole.substr(0, bar1), 0},
      {"inside bar 1", whole.substr(0, bar1 + 2), 0},
      {"mid-file", whole.substr(0, bar1 + 5 * 20 + 3), 20},
      {"one byte short", whole.substr(0, whole.size() - 1), 39},
      {"cut, then the trailer a download writes", whole.substr(0, bar1 + 5 * 12 + 2) + "\r\n#CalDate12/31/2005\r\n",
       12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The list must find exactly one file, so the previous case's file is removed first. entryList
    // gives bare names, hence the path is built again.
    for (const QString& old : QDir(folder).entryList(QDir::Files)) QFile::remove(QDir(folder).filePath(old));
    Write("BG001.BAR", c.bytes);
    const QString note = QStringLiteral("the data ends at bar %1").arg(c.end);
    const std::array<int, 3> peaks = PeaksOf(std::max(c.end, 0));
    // Bars hold hundredths of an inch per second: 5000 becomes "50.0000", and a file with no whole
    // bar gives "0.0000".
    const QString ppv = QString::fromStdString(FormatNumber(peaks[0] / 100.0, "0.0000"));

    // The list.
    mainwindow::FileReviewList list;
    // Even a file that is no bar graph takes a row; only its kind and its empty columns tell it
    // apart.
    ASSERT_EQ(list.Load(folder, QStringLiteral("Bar Graph"), ws, nullptr, {}), 1);
    const mainwindow::FileRow& row = list.Rows()[0];
    if (c.end < 0) {
      EXPECT_EQ(row.kind, mainwindow::RowKind::Failed);
      EXPECT_TRUE(row.Col[mainwindow::Col_PPVInch].isEmpty());
    } else {
      EXPECT_EQ(row.kind, mainwindow::RowKind::Damaged);
      EXPECT_TRUE(row.Col[mainwindow::Col_Comments].contains(note)) << row.Col[mainwindow::Col_Comments].toStdString();
      EXPECT_EQ(row.Col[mainwindow::Col_PPVInch], ppv) << "the peak of the bars read, not the header's";
    }

    // The transcription.
    ws.SelectedFiles = ws.MarkedFiles = {QStringLiteral("BG001.BAR")};
    // The selection made here serves both the transcription and the summary below; neither call is
    // handed a file name.
    ws.FilesSelected = true;
    {
      platform::testing::RecordedDevice page;
      ws.printing.OutputDevice = &page.device;
      ws.printing.PagingState.PageNumber = 1;
      NoHost host;
      transfer::TranscriptionLayout layout;
      transfer::PrintTranscription(ws, host, 1, &layout);
      ASSERT_EQ(layout.blocks.size(), 1u);
      // The separator keeps neighbouring texts apart, so a search cannot match across two of them.
      const QString texts = Texts(page.Json()).join(QStringLiteral(" | "));
      if (c.end < 0) {
        EXPECT_EQ(layout.blocks[0].status, ws.Text(transfer::kPageTextDecompressFailed)) << "Decompress Failed";
        EXPECT_FALSE(texts.contains(QStringLiteral("in/s"))) << texts.toStdString();
      } else {
        EXPECT_TRUE(layout.blocks[0].status.contains(QStringLiteral("ends at bar %1").arg(c.end)))
            << layout.blocks[0].status.toStdString();
        const QString vs = QString::fromStdString(FormatNumber(peaks[1] / 100.0, "0.0000")) + "in/s";
        EXPECT_TRUE(texts.contains(vs)) << texts.toStdString();
      }
      // The workspace holds a plain pointer to the device, so it is cleared while `page` still
      // exists.
      ws.printing.OutputDevice = nullptr;
    }

    // The summary.
    {
      NullProgress progress;
      // Emptied for each case, so that a note found below belongs to this file.
      ws.SummaryNotes.clear();
      ASSERT_EQ(summary::GenerateSummary(ws, {}, progress, nullptr), summary::BuildOutcome::Built);
      // The first file stands at index 1 in the table and in the notes, which is why the notes
      // need at least two entries.
      const shell::SummaryRow& r = ws.SummaryTable[1];
      if (c.end < 0) {
        EXPECT_EQ(r[1], -1) << "no bar graph: the bad row";
      } else {
        EXPECT_EQ(r[10], c.end) << "the bars read";
        // The table keeps the raw hundredths, 5000 where the list shows 50.0000.
        EXPECT_EQ(r[12], peaks[0]);
        EXPECT_EQ(r[23], peaks[1]);
        ASSERT_GE(ws.SummaryNotes.size(), 2);
        EXPECT_TRUE(ws.SummaryNotes[1].contains(QStringLiteral("ends at bar %1").arg(c.end)));
      }
    }
    if (c.end < 0) continue;

    // The bar window, its text file and its workbook.
    Read(QStringLiteral("BG001.BAR"));
    // The window, the text file and the workbook below all take their range from this count, so a
    // wrong one ends the test here.
    ASSERT_EQ(ws.events.Bar.BarCount, c.end);
    {
      bargraph::Display_Bar_Graph window(ws, *store, nullptr);
      window.resize(1000, 700);
      window.show();
      EXPECT_EQ(window.RightTime->text(), QString::number(c.end)) << "the window ends at the last bar read";
      // Called directly, so the recording does not depend on a paint event arriving.
      window.Picture_Headings_Paint();
      const QStringList panel = Texts(window.Picture_Headings->Recording());
      EXPECT_TRUE(panel.join(" ").contains(note)) << panel.join(" | ").toStdString();
      // This compares whole texts, trailing spaces included, so the count cannot be matched inside
      // another number.
      EXPECT_TRUE(panel.contains(QString::number(c.end) + QStringLiteral("     ")))
          << "Total Bar Samples: the bars read; " << panel.join(" | ").toStdString();
    }
    const std::array<std::string, 6> headings{};
    const bargraph::BarTextInputs text{ws.events, headings, ws.strings, DateLocale{}, NumberLocale{}};
    const QString file = QString::fromStdString(bargraph::BarTextFile(text, 0, ws.events.Bar.BarCount));
    EXPECT_TRUE(file.contains(note));
    EXPECT_THROW(bargraph::BarTextFile(text, 0, ws.events.Bar.BarCount + 1), RuntimeError) << "no row past the data";
    // Empty parts are dropped so that a closing line end does not leave an empty string as the
    // last line.
    const QStringList lines = file.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const std::optional<bargraph::ClockTime> start = bargraph::RecordStart(ws.events.Current).Clock();
    ASSERT_TRUE(start.has_value());
    EXPECT_TRUE(lines.back().startsWith(QString::fromStdString(
        ShortDate(bargraph::BarClock(*start, c.end, ws.events.Bar.BarInterval).date, {}))))
        << "the last row is the last bar read";

    const std::array<QString, 6> boxes{};
    const bargraph::BarSheetInputs sheetIn{ws.events, boxes, ws.strings, DateLocale{}, NumberLocale{}};
    platform::SheetModel sheet;
    // The last row lies c.end rows below the first bar row; with no whole bar it is that row
    // itself. LastRow below confirms that nothing was written further down.
    EXPECT_EQ(bargraph::BarSheet(sheetIn, 0, ws.events.Bar.BarCount, sheet), bargraph::kBarSheetFirstBarRow + c.end);
    EXPECT_TRUE(sheet.CellText(bargraph::kBarSheetChannelRow - 1, 1).contains(note));
    EXPECT_EQ(sheet.LastRow(), bargraph::kBarSheetFirstBarRow + c.end);
  }
}

// A bar-graph file that cannot be read shows its name and its status in the
// transcription, and no value.
TEST_F(DamagedBarGraphs, AnUnreadableBarGraphInTheTranscriptionSaysWhyAndShowsNoValue) {
  // Three ways to fail: a single byte, a complete first line followed by only two of the 50 header
  // bytes, and GONE.BAR, which is never written. Each still gets its own block, with the same
  // status.
  Write("ONE.BAR", "B");
  Write("TEN.BAR", "BAR001\r\n\x01\x02");
  ws.SelectedFiles = {QStringLiteral("ONE.BAR"), QStringLiteral("TEN.BAR"), QStringLiteral("GONE.BAR")};
  platform::testing::RecordedDevice page;
  ws.printing.OutputDevice = &page.device;
  ws.printing.PagingState.PageNumber = 1;
  NoHost host;
  transfer::TranscriptionLayout layout;
  transfer::PrintTranscription(ws, host, 1, &layout);
  ASSERT_EQ(layout.blocks.size(), 3u);
  for (const auto& block : layout.blocks) {
    SCOPED_TRACE(block.file.toStdString());
    EXPECT_EQ(block.status, ws.Text(transfer::kPageTextDecompressFailed));
  }
  const QStringList texts = Texts(page.Json());
  for (const QString& t : texts) {
    // Both velocity units and the sound level are looked for, so the check holds whichever units
    // the settings choose.
    EXPECT_FALSE(t.contains(QStringLiteral("in/s")) || t.contains(QStringLiteral("mm/s")) ||
                 t.contains(QStringLiteral(" dB")))
        << t.toStdString();
  }
  EXPECT_TRUE(texts.contains(QStringLiteral("ONE"))) << texts.join(" | ").toStdString();
}

}  // namespace
}  // namespace quorvane
