// The summary as the checks reach it: quorvane-inspect summary,
// summary-grid and summary-xlsx, quorvane-render summary, and the summary
// windows in quorvane-drive.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include "support/SampleEvents.h"
#include "support/XlsxReader.h"
#include "ToolRun.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

void WriteEvent(const QString& path, int number) {
  testsupport::SynthOptions options;
  options.eventNo = number;
  testsupport::WriteFile(path.toStdString(), testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(options)));
}

// A table summary file of `rows` rows (gain divisor 2); `zeroGainAt` gives
// that row a divisor of 0.
QString WriteTableFile(const QTemporaryDir& dir, int rows, int zeroGainAt = 0) {
  std::string text = "\"V.2000\"\r\n\"Site\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"Six\"\r\n";
  for (int r = 1; r <= rows; ++r)
    text += "\"ev" + std::to_string(r) + ".dtb\",5000," + std::to_string(r) +
            ",3,15,2003,62,16,120,1024,1024,123,512,256,128,0,100,150,200,250,14,5," + (r == zeroGainAt ? "0" : "2") +
            ",600\r\n";
  const QString path = dir.filePath("table.gsx");
  testsupport::WriteFile(path.toStdString(), text);
  return path;
}

struct SummaryTools : ::testing::Test {
  QTemporaryDir data, home;
  void WriteEvents(int n) {
    for (int k = 1; k <= n; ++k) WriteEvent(data.filePath(QStringLiteral("EV%1.DTB").arg(k, 3, 10, QLatin1Char('0'))), k);
  }
};

// A folder SOURCE builds over --files in their order; a quote in a heading
// refuses; a summary file SOURCE is read, its names upper-cased.
TEST_F(SummaryTools, InspectSummaryBuildsAndReads) {
  WriteEvents(2);
  ToolRun run = RunTool(QUORVANE_INSPECT, {"summary", data.path(), "--files", "EV002.DTB,ev001.dtb,GONE.DTB",
                                           "--heading", "1=Quarry", "--heading", "6=Blast 12"});
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(run.lines.size(), 1u);
  QJsonObject o = run.lines[0];
  EXPECT_TRUE(o["built"].toBool());
  EXPECT_TRUE(o["message"].isNull());
  EXPECT_TRUE(o["error"].isNull());
  EXPECT_EQ(o["bound"].toInt(), 3);
  EXPECT_EQ(o["SummaryHeadings"].toArray()[0].toString(), "Quarry");
  EXPECT_EQ(o["SummaryHeadings"].toArray()[5].toString(), "Blast 12");
  QJsonArray rows = o["rows"].toArray();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].toObject()["name"].toString(), "EV002.DTB");
  EXPECT_EQ(rows[0].toObject()["cols"].toArray()[2].toInt(), 2);
  EXPECT_EQ(rows[0].toObject()["cols"].toArray().size(), 24);
  EXPECT_EQ(rows[1].toObject()["row"].toInt(), 2);
  EXPECT_EQ(rows[2].toObject()["cols"].toArray()[1].toInt(), -1);

  run = RunTool(QUORVANE_INSPECT, {"summary", data.path(), "--heading", "6=Say \"hi\""});
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_FALSE(run.lines[0]["built"].toBool());
  EXPECT_EQ(run.lines[0]["message"].toInt(), 814);

  run = RunTool(QUORVANE_INSPECT, {"summary", WriteTableFile(data, 2)});
  ASSERT_EQ(run.status, 0) << run.out;
  rows = run.lines[0]["rows"].toArray();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1].toObject()["name"].toString(), "EV2.DTB");
  EXPECT_EQ(run.lines[0]["bound"].toInt(), 500);

  testsupport::WriteFile(data.filePath("bad.txt").toStdString(), "\"Odd Summary\"\r\n");
  run = RunTool(QUORVANE_INSPECT, {"summary", data.filePath("bad.txt")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.lines[0]["message"].toInt(), 2210);
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"summary", data.filePath("none")}).status, 2);
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"summary", data.path(), "--heading", "7=x"}).status, 2);
}

// The grid as the window fills it, in synthetic metrics; --sort chooses
// the option; a failed entry is listed; French captions and "Bad".
TEST_F(SummaryTools, InspectSummaryGrid) {
  WriteEvents(2);
  ToolRun run = RunTool(QUORVANE_INSPECT, {"summary-grid", data.path(), "--files", "EV002.DTB,GONE.DTB,EV001.DTB",
                                           "--metrics", "synthetic", "--sort", "0", "--lang", "fr"});
  ASSERT_EQ(run.status, 0) << run.out;
  const QJsonObject o = run.lines[0];
  EXPECT_EQ(o["SummaryRowCount"].toInt(), 3);
  EXPECT_EQ(o["Rows"].toInt(), 10);
  EXPECT_EQ(o["Cols"].toInt(), 13);
  EXPECT_EQ(o["FixedRows"].toInt(), 2);
  const QJsonArray cells = o["cells"].toArray();
  EXPECT_EQ(cells[0].toArray()[0].toString(), "Nom du fichier");
  EXPECT_EQ(cells[2].toArray()[0].toString(), "GONE.DTB");
  EXPECT_EQ(cells[2].toArray()[1].toString(), "Bad");
  EXPECT_EQ(o["ColWidth"].toArray()[0].toInt(), (14 + 2) * 80);
  EXPECT_EQ(o["failed"].toArray(), QJsonArray({1}));
  EXPECT_EQ(o["order"].toArray(), QJsonArray({2, 3, 1}));
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"summary-grid", data.path(), "--sort", "5"}).status, 2);

  // Original Order given is its click, which refills the grid with whole
  // names; without --sort the grid stays as first filled.
  const struct {
    QStringList sort;
    const char* name;
  } orders[] = {{{}, "EV002"}, {{"--sort", "4"}, "EV002.DTB"}};
  for (const auto& order : orders) {
    run = RunTool(QUORVANE_INSPECT,
                  QStringList{"summary-grid", data.path(), "--files", "EV002.DTB,EV001.DTB", "--metrics", "synthetic"} +
                      order.sort);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.lines[0]["cells"].toArray()[2].toArray()[0].toString(), order.name);
    // The render tool's pages take the same grid.
    const QString ops = home.filePath("order.jsonl");
    ASSERT_EQ(RunTool(QUORVANE_RENDER, QStringList{"summary", data.path(), "--files", "EV002.DTB,EV001.DTB",
                                                   "--metrics", "synthetic", "--ops", ops} +
                                           order.sort)
                  .status,
              0);
    QFile file(ops);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(QByteArray("\"text\":\"") + order.name + "\""));
  }
}

// The spreadsheet; a gain divisor of 0 stops the rows, and the workbook is
// still written.
TEST_F(SummaryTools, InspectSummaryXlsx) {
  const QString out = home.filePath("s.xlsx");
  ToolRun run = RunTool(QUORVANE_INSPECT, {"summary-xlsx", WriteTableFile(data, 3), "--out", out});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.lines[0]["file"].toString(), out);
  EXPECT_EQ(run.lines[0]["rows"].toInt(), 3);
  EXPECT_EQ(run.lines[0]["lastRow"].toInt(), 11);
  EXPECT_TRUE(run.lines[0]["error"].isNull());
  testsupport::XlsxSheet sheet = testsupport::ReadXlsx(out);
  ASSERT_TRUE(sheet.ok);
  EXPECT_EQ(sheet.Text(1, 1), "Site");
  EXPECT_EQ(sheet.Text(11, 1), "EV3.DTB");

  run = RunTool(QUORVANE_INSPECT, {"summary-xlsx", WriteTableFile(data, 3, 2), "--out", out});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.lines[0]["error"].toObject()["number"].toInt(), 11);
  EXPECT_EQ(run.lines[0]["lastRow"].toInt(), 10);
  EXPECT_TRUE(testsupport::ReadXlsx(out).ok);
}

// The pages: every page on the printer, one from PageStart in the preview.
TEST_F(SummaryTools, RenderSummary) {
  const QString table = WriteTableFile(data, 16);
  const QString ops = home.filePath("ops.jsonl");
  ToolRun run = RunTool(QUORVANE_RENDER, {"summary", table, "--ops", ops, "--metrics", "synthetic", "--sort", "2"});
  ASSERT_EQ(run.status, 0) << run.out;
  QJsonObject v = run.lines.back();
  EXPECT_EQ(v["entries"].toInt(), 16);
  EXPECT_EQ(v["pages"].toInt(), 2);
  EXPECT_EQ(v["PageNumber"].toInt(), 2);
  EXPECT_EQ(v["job"].toString(), "ended");
  EXPECT_EQ(v["ModeFlag"].toString(), "");
  EXPECT_EQ(v["TextBuffer"].toString(), "Page: 2 ");
  EXPECT_EQ(v["ColWidth"].toArray().size(), 13);
  EXPECT_TRUE(v["error"].isNull());
  QFile file(ops);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray recording = file.readAll();
  EXPECT_EQ(recording.count("\"text\":\"Sorted by Peak Velocity\""), 2);

  run = RunTool(QUORVANE_RENDER, {"summary", table, "--ops", ops, "--device", "preview", "--start", "16"});
  ASSERT_EQ(run.status, 0) << run.out;
  v = run.lines.back();
  EXPECT_EQ(v["PageStart"].toInt(), 16);
  EXPECT_EQ(v["PageNumber"].toInt(), 2);
  EXPECT_EQ(v["job"].toString(), "open");
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"summary", table, "--ops", ops, "--sort", "9"}).status, 2);
}

// The windows in the drive tool: Create Summary from the main window, the
// review with its state, a sort and a print; the summary file window and
// its folder.
TEST_F(SummaryTools, DriveReachesTheSummaryWindows) {
  WriteEvents(3);
  const std::string script = "open-folder " + data.path().toStdString() +
                             "\nclick Command_SelectAll\nclick Command_CreateSummary\ntype Text2_0 Quarry north\n"
                             "dump\nclick Command_Create\nclick Option1_2\nreply text:copies=2\nclick Command_Print\n"
                             "dump\nclose\nmenu Menu_Analysis_SummaryFile\nopen-folder " +
                             home.path().toStdString() + "\ndump\nclose\n";
  const ToolRun run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(dumps[0]["window"].toString(), "Createsummary");
  QJsonObject state = dumps[0]["state"].toObject();
  // A typed heading line is the user's own, not the event's.
  EXPECT_EQ(state["UserHeadings"].toArray()[0].toString(), "Quarry north");
  EXPECT_TRUE(state.contains("SummaryFolder"));

  EXPECT_EQ(dumps[1]["window"].toString(), "Reviewsummary");
  state = dumps[1]["state"].toObject();
  EXPECT_EQ(state["SummaryRowCount"].toInt(), 3);
  EXPECT_EQ(state["SortOrder"].toInt(), 2);
  EXPECT_EQ(state["SummaryHeadings"].toArray()[0].toString(), "Quarry north");
  EXPECT_EQ(state["ColWidth"].toArray().size(), 13);
  EXPECT_EQ(state["StatusPanel4"].toString(), "Summary File Review");
  EXPECT_EQ(state["ModeFlag"].toString(), "");
  const auto prints = run.With("print");
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0]["jobs"].toInt(), 2);

  EXPECT_EQ(dumps[2]["window"].toString(), "Getsummary");
  EXPECT_EQ(dumps[2]["state"].toObject()["SummaryFolder"].toString(), home.path() + "/");
}

}  // namespace
}  // namespace quorvane
