// The batch window and the conversion to text files as the checks reach
// them: quorvane-inspect convert-text, and quorvane-drive's windows, state,
// close and the Cancel that passes while a conversion yields.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "support/SampleEvents.h"
#include "ToolRun.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

// Writes a synthetic blast event as a binary file. The tests tell their events apart by number;
// the default record length of 1024 is what the count of sample rows below leans on.
void WriteEvent(const QString& path, int number, int recordLength = 1024) {
  testsupport::SynthOptions options;
  options.eventNo = number;
  options.recordLength = recordLength;
  testsupport::WriteFile(path.toStdString(), testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(options)));
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as empty, so a check on its first bytes fails instead of
  // passing by chance.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The status report from a log file: its pages follow the rows on Letter, in
// the table's language.
TEST(BatchTools, StatusReportPrintsTheLogAndCountsItsPages) {
  QTemporaryDir dir;
  const QString log = dir.filePath("log.tsv");
  {
    // The inner scope closes the log, and so flushes it, before the tool reads it.
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Five fields split by tabs. The numbers are padded with zeros: k = 7 gives EV000007 and 007.
    // Sixty rows are enough to run over one page.
    for (int k = 0; k < 60; ++k) f.write(QStringLiteral("EV%1\t%2\t3/11/2026\t22:05\tProcessing okay.\n").arg(k, 6, 10, QLatin1Char('0')).arg(k, 3, 10, QLatin1Char('0')).toUtf8());
  }
  // The page count holds for the three cases, while the last page's line follows --lang: Spanish
  // turns Page into Página. --stopped leaves both as they are.
  struct Case {
    QStringList extra;
    int pages;
    QString pageLine;
  } cases[] = {{{}, 2, "Page: 2"},
               {{"--lang", "es"}, 2, QString::fromUtf8("Página: 2")},
               {{"--stopped"}, 2, "Page: 2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra.join(' ').toStdString());
    ToolRun run = RunTool(QUORVANE_RENDER, QStringList{"status-report", log, "--now", "2026-12-15T08:30:00",
                                                       "--heading", "1=Quarry"} + c.extra);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_FALSE(run.lines.empty());
    const QJsonObject v = run.lines.back();
    EXPECT_EQ(v["pages"].toInt(), c.pages);
    EXPECT_EQ(v["rows"].toInt(), 60);
    EXPECT_EQ(v["TextBuffer"].toString(), c.pageLine);
  }
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"status-report", log, "--heading", "9=X"}).status, 2);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"status-report", dir.filePath("none.tsv")}).status, 2);
}

// The report's texts are UTF-8 in the tool's arguments and log, and print
// as the letters they are; a letter the report cannot hold is refused.
TEST(BatchTools, StatusReportPrintsAccentedHeadingsAndComments) {
  QTemporaryDir dir;
  const QString log = dir.filePath("log.tsv"), ops = dir.filePath("report.jsonl");
  {
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The escapes keep the letters independent of the encoding this source is read in; toUtf8 then
    // fixes the bytes in the log.
    f.write(QStringLiteral("EV000001\t001\t3/11/2026\t22:05\tFen\u00eatre \u00e9tudi\u00e9e\n").toUtf8());
  }
  ToolRun run = RunTool(QUORVANE_RENDER, {"status-report", log, "--now", "2026-12-15T08:30:00", "--heading",
                                          QStringLiteral("1=\u00c9TUDE \u20ac"), "--ops", ops});
  ASSERT_EQ(run.status, 0) << run.out;
  QStringList texts;
  QFile file(ops);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // An empty piece after a final newline parses to an empty object, whose missing op does not
  // equal text, so it drops out.
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QJsonObject op = QJsonDocument::fromJson(line).object();
    if (op["op"] == "text") texts << op["text"].toString();
  }
  EXPECT_TRUE(texts.join('|').contains(QStringLiteral("\u00c9TUDE \u20ac"))) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.join('|').contains(QStringLiteral("Fen\u00eatre \u00e9tudi\u00e9e")))
      << texts.join('|').toStdString();
  // Ã is the mark of UTF-8 read byte by byte as Latin-1: É is stored as C3 89 and would then print
  // as Ã and a second character.
  EXPECT_FALSE(texts.join('|').contains(QStringLiteral("\u00c3")));
  // Greek capital omega is a letter the report cannot hold, unlike the euro sign above, and ends
  // the call with status 2.
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"status-report", log, "--heading", QStringLiteral("1=\u03a9")}).status, 2);
}

// The batch run, headless with the program's own pages: a run stopped at
// its third output, a refused one, and one to the word processor.
TEST(BatchTools, BatchRunsTheWindowsBeginOverTheFiles) {
  QTemporaryDir dir;
  WriteEvent(dir.filePath("EV001.DTB"), 1);
  WriteEvent(dir.filePath("EV002.DTB"), 2);
  const QStringList common = {"batch", dir.path(), "--files", "EV001.DTB,EV002.DTB", "--now", "2026-12-15T10:00:00"};
  {
    // Analyses 3 gives a standard and an FFT page for a file, so stopping after 3 pages ends
    // halfway through EV002, with one of its two pages done.
    ToolRun run = RunTool(QUORVANE_RENDER, common + QStringList{"--analyses", "3", "--channels", "ARVTS",
                                                                "--status-report", "--cancel-after", "3"});
    ASSERT_EQ(run.status, 0) << run.out;
    const QJsonObject v = run.lines.back();
    const QJsonArray pages = v["pages"].toArray();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].toObject()["kind"].toString(), "Auto Standard");
    EXPECT_EQ(pages[1].toObject()["kind"].toString(), "Auto FFT");
    EXPECT_EQ(pages[2].toObject()["file"].toString(), "EV002.DTB");
    EXPECT_EQ(pages[0].toObject()["jobs"].toInt(), 1);
    EXPECT_EQ(pages[0].toObject()["progress"].toString(), "Printing Standard Analysis");
    // The interrupted file has its log row too, with a comment that starts as a normal one does,
    // and the stopped run still ends with status 0.
    EXPECT_EQ(v["BatchLog"].toArray().size(), 2);
    EXPECT_TRUE(v["BatchLog"].toArray()[1].toObject()["BatchLogComment"].toString().startsWith("Processing okay."));
    EXPECT_EQ(v["BatchCancel"].toString(), "STOP");
    EXPECT_EQ(v["ErrorMode"].toInt(), 0);
  }
  {
    // With no channels chosen the run is refused before its first page: status 1, one message and
    // no pages.
    ToolRun run = RunTool(QUORVANE_RENDER, common + QStringList{"--analyses", "1", "--channels", ""});
    EXPECT_EQ(run.status, 1) << run.out;
    const QJsonObject v = run.lines.back();
    ASSERT_EQ(v["messages"].toArray().size(), 1);
    EXPECT_EQ(v["messages"].toArray()[0].toObject()["message"].toInt(), 277);
    EXPECT_TRUE(v["pages"].toArray().isEmpty());
  }
  {
    // Without a printer the print dialog's PDF choice takes the file given.
    const QString pdf = dir.filePath("run.pdf");
    ToolRun run = RunTool(QUORVANE_RENDER, common + QStringList{"--analyses", "3", "--channels", "RVT", "--pdf", pdf});
    ASSERT_EQ(run.status, 0) << run.out;
    const QJsonObject v = run.lines.back();
    // Two files with two pages each make 4; the count is then checked again in the PDF itself.
    EXPECT_EQ(v["pages"].toArray().size(), 4);
    EXPECT_EQ(v["error"].toInt(), 0);
    const QByteArray bytes = ReadAll(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The newline or space after Page keeps the page tree's /Type /Pages entry out of the count.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 4);
  }
  {
    const QString odt = dir.filePath("run.odt");
    ToolRun run = RunTool(QUORVANE_RENDER, common + QStringList{"--analyses", "129", "--channels", "RVT", "--output",
                                                                "word", "--odt", odt});
    ASSERT_EQ(run.status, 0) << run.out;
    const QJsonObject v = run.lines.back();
    EXPECT_EQ(v["pages"].toArray().size(), 4);
    EXPECT_EQ(v["WordPageCount"].toInt(), 4);
    EXPECT_TRUE(QFile::exists(odt));
  }
}

TEST(BatchTools, ConvertTextWritesTheTextFileAndCountsIt) {
  QTemporaryDir dir;
  const QString event = dir.filePath("ev001.dtb");
  WriteEvent(event, 1);
  QDir().mkpath(dir.filePath("out"));
  const QString out = dir.filePath("out");
  ToolRun run = RunTool(QUORVANE_INSPECT, {"convert-text", event, "--folder", out});
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(run.lines.size(), 1u);
  const QJsonObject o = run.lines[0];
  // The name is put in upper case with the ending .txt, so ev001.dtb becomes EV001.txt.
  EXPECT_EQ(o["path"].toString(), out + "/EV001.txt");
  const QByteArray text = ReadAll(out + "/EV001.txt");
  // The first line names the file itself. Its label is padded to 14 characters, as is the French
  // Fichier below, so the value starts in the same column.
  EXPECT_TRUE(text.startsWith("File          " + (out + "/EV001.txt").toUtf8() + "\r\n"));
  EXPECT_EQ(o["lines"].toInt(), text.count("\r\n"));
  EXPECT_EQ(o["bytes"].toInt(), text.size());
  EXPECT_GT(o["sampleRows"].toInt(), 900);
  EXPECT_EQ(o["calibrationRows"].toInt(), 51);
  EXPECT_FALSE(o["cancelled"].toBool());

  // In French, and in French on a desktop that writes decimals with a
  // comma: the same file, its numbers with a point.
  run = RunTool(QUORVANE_INSPECT, {"convert-text", event, "--folder", out + "/", "--lang", "fr"});
  ASSERT_EQ(run.status, 0);
  const QString french = QString::fromUtf8(ReadAll(out + "/EV001.txt"));
  EXPECT_TRUE(french.startsWith("Fichier       " + out + "/EV001.txt\r\n"));
  EXPECT_TRUE(french.contains(QString::fromUtf8("Données d'étalonnage")));
  EXPECT_TRUE(french.contains("0.0000"));
  run = RunTool(QUORVANE_INSPECT, {"convert-text", event, "--folder", out + "/", "--lang", "fr", "--decimal-comma"});
  ASSERT_EQ(run.status, 0);
  // Comparing the whole file catches a decimal comma in any number, where the search for 0.0000
  // above is content with a single match.
  EXPECT_EQ(QString::fromUtf8(ReadAll(out + "/EV001.txt")), french);

  // Cancel before row 5: nothing is written, the earlier file stays.
  const QByteArray before = ReadAll(out + "/EV001.txt");
  run = RunTool(QUORVANE_INSPECT, {"convert-text", event, "--folder", out, "--cancel-at-row", "5"});
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_TRUE(run.lines[0]["cancelled"].toBool());
  EXPECT_EQ(ReadAll(out + "/EV001.txt"), before);

  // An event that cannot be read, and bad arguments.
  testsupport::WriteFile(dir.filePath("junk.dtb").toStdString(), "junk");
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"convert-text", dir.filePath("junk.dtb"), "--folder", out}).status, 1);
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"convert-text", event}).status, 2);
  // Status 2 means that the arguments were refused, here a row number of 0, and status 1 that the
  // conversion itself failed or was cancelled.
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"convert-text", event, "--folder", out, "--cancel-at-row", "0"}).status, 2);
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"convert-text", event, "--folder", out, "--lang", "de"}).status, 2);
}

// Googletest builds a fresh fixture for each test, so home and data are empty at its start; within
// a test, successive Drive calls share them.
class BatchDrive : public ::testing::Test {
 protected:
  ToolRun Drive(const std::string& script) {
    return RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  }
  QTemporaryDir home, data;
};

TEST_F(BatchDrive, TheBatchWindowOpensSpinsScalesAndStoresItsChoices) {
  WriteEvent(data.filePath("EV001.DTB"), 1);
  // The commands run in order: one Up key on VScroll2, then tab 1, then the scaling frame, where
  // the value is typed and the box left before AcceptScales. close comes last because the settings
  // checked below include those stored on closing.
  const std::string script = "open-folder " + data.path().toStdString() +
                             "\nclick Command_SelectAll\nclick Command_AutoProcessing\n"
                             "check Auto_Option_1 1\nkey VScroll2 Up\nselect TabStrip1 1\n"
                             "click Command_Scaling\nclick FixedScale\ntype FixedMetricScale 25.4\n"
                             "leave FixedMetricScale\nclick AcceptScales\ndump\nclose\n";
  const ToolRun run = Drive(script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 1u);
  const QJsonObject dump = dumps[0];
  EXPECT_EQ(dump["window"].toString(), "AutomaticProcessing");
  const QJsonObject controls = dump["controls"].toObject();
  // The one Up key shows here as 101, the same number expected of the stored FFTHigh setting.
  EXPECT_EQ(controls["AutoHighFFT"].toObject()["text"].toString(), "101");
  EXPECT_EQ(controls["VScroll2"].toObject()["min"].toInt(), 250);
  // Tab 1 brings up Frame_Report in place of Frame_Analysis; ScaleFrame is hidden again after
  // AcceptScales.
  EXPECT_TRUE(controls["Frame_Report"].toObject()["visible"].toBool());
  EXPECT_FALSE(controls["Frame_Analysis"].toObject()["visible"].toBool());
  EXPECT_FALSE(controls["ScaleFrame"].toObject()["visible"].toBool());
  const QJsonObject state = dump["state"].toObject();
  // A missing key reads as an empty string or 0, so presence is checked on its own; the check that
  // BatchCancel is empty would otherwise pass without the key.
  for (const char* key : {"BatchOutput", "BarGraphReport", "BarListReport", "BatchCancel", "BatchHeadings",
                          "EventComments", "UserHeadings", "CompareMode", "Damping", "ScaleType", "MinSeisScale", "MinAirScale",
                          "ScaleFactor", "FixedSeisScale", "FixedAirScale", "SeismicFullScale", "AcousticFullScale",
                          "BarAirScale", "BarSeisScale"})
    EXPECT_TRUE(state.contains(key)) << key;
  EXPECT_EQ(state["ScaleType"].toString(), "Fixed");
  // The 25.4 typed in the metric box is held in inches: 25.4 / 25.4 = 1.0.
  EXPECT_DOUBLE_EQ(state["FixedSeisScale"].toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(state["SeismicFullScale"].toDouble(), 100.0);
  EXPECT_EQ(state["BarSeisScale"].toDouble(), 100.0);
  EXPECT_EQ(state["BatchCancel"].toString(), "");
  // Accept stored the scaling; closing stored the choices.
  QStringList keys;
  for (const QJsonObject& line : run.With("setting")) keys << line["setting"].toString();
  EXPECT_TRUE(keys.contains("AutoProcess/FixedSeisScale"));
  EXPECT_TRUE(keys.contains("AutoProcess/Analyses"));
  EXPECT_EQ(keys.indexOf("AutoProcess/Output") + 1, keys.indexOf("AutoProcess/Analyses"));
  for (const QJsonObject& line : run.With("setting")) {
    if (line["setting"].toString() == "AutoProcess/FFTHigh") {
      EXPECT_EQ(line["value"].toString(), "101");
    }
  }
}

TEST_F(BatchDrive, TheConversionCancelsAtItsFirstYieldAndRefusesToCloseMeanwhile) {
  WriteEvent(data.filePath("EV001.DTB"), 1);
  WriteEvent(data.filePath("EV002.DTB"), 2);
  QTemporaryDir out;
  // The first open-folder picks the events in the main window; the second, after
  // Menu_Analysis_Convert, sets the folder the text files go to.
  const std::string open = "open-folder " + data.path().toStdString() +
                           "\nclick Command_SelectAll\nclick Menu_Analysis_Convert\nopen-folder " +
                           out.path().toStdString() + "\n";
  // Cancel at the first row of the first record: nothing is written.
  ToolRun run = Drive(open + "key File1 F1\nclick Command_Begin\nclick Command_Cancel\ndump\nclose\n");
  ASSERT_EQ(run.status, 0) << run.out;
  auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["window"].toString(), "Savewave");
  QJsonObject state = dumps[0]["state"].toObject();
  EXPECT_EQ(state["ConvertFolder"].toString(), out.path() + "/");
  EXPECT_EQ(state["ConvertStopWord"].toString(), "quit");
  EXPECT_EQ(state["ErrorMode"].toInt(), 0);
  EXPECT_FALSE(state["Running"].toBool());
  ASSERT_FALSE(run.With("help").empty());
  EXPECT_EQ(run.With("help")[0]["help"].toInt(), 16);
  // The temporary folder began empty, so an empty listing shows that the cancelled record left no
  // partial file.
  EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());

  // The close box is refused while the conversion runs; the Cancel after it
  // acts at the latest at the next record's first row.
  run = Drive(open + "click Command_Begin\nclose\nclick Command_Cancel\ndump\nclose\n");
  ASSERT_EQ(run.status, 0) << run.out;
  // One message in the whole run: the close during the conversion raised it, and the last close,
  // with nothing running, did not.
  ASSERT_EQ(run.With("message").size(), 1u);
  EXPECT_EQ(run.With("message")[0]["message"].toInt(), 3215);
  // EV001.txt is left unchecked, since the first record may be finished before the cancel acts.
  EXPECT_FALSE(QFile::exists(out.path() + "/EV002.txt"));
  ASSERT_EQ(run.With("window").size(), 1u);
  EXPECT_FALSE(run.With("window")[0]["state"].toObject()["Running"].toBool());

  // Without the cancel both files are written and listed.
  run = Drive(open + "click Command_Begin\ndump\nclose\n");
  ASSERT_EQ(run.status, 0) << run.out;
  // entryList sorts by name, so the order is fixed. An EV001.txt left by the run before has the
  // same name and does not disturb the list.
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), (QStringList{"EV001.txt", "EV002.txt"}));
  dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["controls"].toObject()["File1"].toObject()["rows"].toArray().size(), 2);
}


// A batch run through the window: the screen output's page list takes a
// double-click and leaves the window open with what the run set; Cancel and
// the close box pass while a printer run yields and stop it.
TEST_F(BatchDrive, TheRunListsItsPagesAndStopsOnCancelOrClose) {
  for (int k = 1; k <= 3; ++k) WriteEvent(data.filePath(QString("EV00%1.DTB").arg(k)), k);
  const std::string open = "open-folder " + data.path().toStdString() +
                           "\nclick Command_SelectAll\nclick Command_AutoProcessing\ncheck Auto_Option_0 1\n";

  // The two closes act on different windows: the first shuts the preview that the double-click
  // opened, so the second dump sees the batch window, and the last close shuts that.
  ToolRun run = Drive(open + "check Print_Option_1 1\nclick Command_Begin\ndblclick MSFlexGrid1 2\ndump\nclose\ndump\nclose\n");
  ASSERT_EQ(run.status, 0) << run.out;
  auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 2u) << run.out;
  EXPECT_EQ(dumps[0]["window"].toString(), "General_Preview");
  EXPECT_EQ(dumps[1]["window"].toString(), "AutomaticProcessing");
  QJsonObject state = dumps[1]["state"].toObject();
  EXPECT_EQ(state["BatchOutput"].toString(), "Screen");
  EXPECT_EQ(state["ErrorMode"].toInt(), 1);
  EXPECT_FALSE(state["Running"].toBool());
  EXPECT_EQ(state["WordPageCount"].toInt(), 0);
  for (const char* key : {"StatusReportWanted", "BatchLog", "pages"}) EXPECT_TRUE(state.contains(key)) << key;
  EXPECT_TRUE(state["BatchLog"].toArray().isEmpty());  // the list reads no file until a row is opened
  EXPECT_TRUE(run.With("message").empty()) << run.out;

  // Cancel or close at the run's first yield, before the first file's
  // page: the run stops there, silently, and the window closes.
  struct Case {
    const char* press;
  };
  for (const Case& c : {Case{"click Command_Cancel"}, Case{"close"}}) {
    SCOPED_TRACE(c.press);
    // The reply is placed ahead of Command_Begin, which raises the question it answers. No close
    // follows the dump, because the batch window must have gone by then.
    run = Drive(open + "check Print_Option_0 1\nreply ok\nclick Command_Begin\n" + c.press + "\ndump\n");
    ASSERT_EQ(run.status, 0) << run.out;
    int jobs = 0;
    // Summed over the print lines, the jobs come to 0 both when no line was written and when a
    // line reports no job.
    for (const QJsonObject& line : run.With("print")) jobs += line["jobs"].toInt();
    EXPECT_EQ(jobs, 0) << run.out;
    EXPECT_TRUE(run.With("message").empty()) << run.out;
    dumps = run.With("window");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_NE(dumps[0]["window"].toString(), "AutomaticProcessing");  // the window closed after the run
  }
}

}  // namespace
}  // namespace quorvane
