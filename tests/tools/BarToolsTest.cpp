// The bar-graph kinds of the render tool and the inspector's bar outputs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include "ToolRun.h"
#include "support/BarWriter.h"
#include "support/XlsxReader.h"

namespace quorvane {
namespace {

using testsupport::RunTool;

// A record of `bars` one-minute bars in a fresh folder.
struct BarFile {
  // Removed with its contents when the BarFile goes out of scope, so the tests also put their
  // output here.
  QTemporaryDir dir;
  QString path;
  explicit BarFile(int bars) {
    testsupport::BarSynthOptions o;
    o.bars = bars;
    o.intervalCode = 1;
    const std::string bytes = testsupport::WriteBarFile(testsupport::MakeBarRecord(o));
    path = dir.filePath("BG001.BAR");
    // f closes as the constructor ends, which flushes the bytes before a tool opens the path.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
};

// Renders bars 10 to 110 and reads the tool's last op line, then the file given by --ops. A
// missing record and an unknown name in --show both end with status 2, while a record of 0 bars is
// no error.
TEST(BarTools, PageValuesAndPanes) {
  BarFile file(300);
  const QString ops = file.dir.filePath("page.jsonl");
  auto run = RunTool(QUORVANE_RENDER, {"bar-page", file.path, "--left", "10", "--right", "110", "--air", "140",
                                       "--seis", "50", "--show", "A,VS", "--device", "preview", "--ops", ops});
  ASSERT_EQ(run.status, 0);
  const QJsonObject v = run.With("op").back();
  // Two names in --show give -2; the window in the drive test below, opened without such a choice,
  // gives -3.
  EXPECT_EQ(v["TraceCount"].toInt(), -2);
  EXPECT_EQ(v["pages"].toInt(), 1);
  EXPECT_FALSE(v["filled"].toBool());
  EXPECT_TRUE(v["error"].isNull());
  QFile f(ops);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
  EXPECT_TRUE(lines.back().startsWith("{\"op\":\"values\""));
  EXPECT_TRUE(f.fileName().size() > 0);
  // A record without bars still draws its page.
  BarFile empty(0);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"bar-page", empty.path, "--device", "preview", "--ops", ops}).status, 0);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"bar-page", file.dir.filePath("none.bar")}).status, 2);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"bar-page", file.path, "--show", "X"}).status, 2);
}

// The page count is (right + 1) / perPage, rounded up. If a page held 50 rows, right = 99 would
// give 2 pages, right = 100 would give 3, and the 3000 bars would give (3001 + 49) / 50 = 61.
TEST(BarTools, ListPagingKeepsTheLastRow) {
  BarFile file(3000);
  const QString ops = file.dir.filePath("list.jsonl");
  auto first = RunTool(QUORVANE_RENDER, {"bar-list", file.path, "--start", "1", "--device", "preview", "--ops", ops});
  ASSERT_EQ(first.status, 0);
  const QJsonObject v = first.With("op").back();
  const int perPage = v["PageRowCount"].toInt();
  // The rows per page come from the tool, so the test follows a change of layout. A missing key
  // would read as 0, and this stops the test before the division by it.
  ASSERT_GT(perPage, 0);
  EXPECT_TRUE(v["filled"].toBool());
  EXPECT_EQ(v["pages"].toInt(), (3001 + perPage - 1) / perPage);
  // A window whose rows fill whole pages: RightSample a multiple of the rows
  // per page still shows its last bar on one more page.
  const int right = 2 * perPage;
  auto exact = RunTool(QUORVANE_RENDER, {"bar-list", file.path, "--start", "1", "--right", QString::number(right),
                                         "--device", "preview", "--ops", ops});
  EXPECT_EQ(exact.With("op").back()["pages"].toInt(), 3);
  // The start lies one past --right, as with 101 and 100 at 50 rows a page, and still yields page
  // 3; filled is false there, against true on the first page of the long list.
  auto last = RunTool(QUORVANE_RENDER, {"bar-list", file.path, "--start", QString::number(2 * perPage + 1), "--right",
                                        QString::number(right), "--device", "preview", "--ops", ops});
  EXPECT_EQ(last.With("op").back()["PageNumber"].toInt(), 3);
  EXPECT_FALSE(last.With("op").back()["filled"].toBool());
  // The printer prints them all in one document.
  auto printed = RunTool(QUORVANE_RENDER, {"bar-list", file.path, "--start", "1", "--right",
                                           QString::number(2 * perPage - 1), "--pdf", file.dir.filePath("l.pdf")});
  EXPECT_EQ(printed.status, 0);
  EXPECT_EQ(printed.With("op").back()["pages"].toInt(), 2);
  EXPECT_TRUE(QFile::exists(file.dir.filePath("l.pdf")));
}

// Both ends of the window count: 5 to 14 is 10 rows. The output name has no extension and the file
// is found as bars.TXT.
TEST(BarTools, TextFileOfAWindow) {
  BarFile file(50);
  auto run = RunTool(QUORVANE_INSPECT, {"bar-text", file.path, "--left", "5", "--right", "14", "--out",
                                        file.dir.filePath("bars")});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.lines[0]["rows"].toInt(), 10);
  QFile f(file.dir.filePath("bars.TXT"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // 12 lines besides the 10 rows, with CR and LF as line ends.
  EXPECT_EQ(f.readAll().count("\r\n"), 12 + 10);
  // A window past the record's end writes nothing.
  auto bad = RunTool(QUORVANE_INSPECT, {"bar-text", file.path, "--right", "51", "--out", file.dir.filePath("x.txt")});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.lines[0]["error"].toInt(), 9);
  EXPECT_FALSE(QFile::exists(file.dir.filePath("x.txt")));
}

// One script leads from the folder to the graph. The first dump is taken before Command_ZoomIn and
// the second after it, so the pair shows the zoom moving RightSample from 300 to 290.
TEST(BarTools, DriveOpensTheBarGraphWindowFromTheMainWindow) {
  BarFile file(300);
  QTemporaryDir home;
  const std::string script = "open-folder " + file.dir.path().toStdString() +
                             "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\n"
                             "mouse Picture_BarGraph move 4 -3.5\ntype Locator 5\nleave Locator\n"
                             "dump Picture_DataValues\nclick Command_ZoomIn\ndump\n";
  auto run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--set", "Startup/DataType=Bar Graph", "--script", "-"},
                     script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["window"].toString(), "Display_Bar_Graph");
  const QJsonObject state = dumps[0]["state"].toObject();
  EXPECT_EQ(state["LocatorPosition"].toInt(), 5);
  EXPECT_EQ(state["RightSample"].toInt(), 300);
  EXPECT_EQ(state["TraceCount"].toInt(), -3);
  EXPECT_EQ(state["WaveScaleBottom"].toDouble(), -4);
  EXPECT_TRUE(dumps[0]["tooltips"].toObject()["Picture_BarGraph"].toString().startsWith("Vector Sum: = "));
  EXPECT_FALSE(dumps[0]["pictures"].toObject()["Picture_DataValues"].toArray().isEmpty());
  EXPECT_EQ(dumps[0]["controls"].toObject()["Locator"].toObject()["text"].toString(), "5");
  EXPECT_EQ(dumps[1]["state"].toObject()["RightSample"].toInt(), 290);
}

// The replies stand in the script ahead of the clicks they answer. copies=2 shows in the first
// print line as two jobs; the list's print follows as the second line.
TEST(BarTools, DrivePrintsTheGraphAndListToTheFakePrinter) {
  BarFile file(300);
  QTemporaryDir home;
  const std::string script = "open-folder " + file.dir.path().toStdString() +
                             "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\n"
                             "reply text:copies=2\nclick Command_Print\n"
                             "click Command_List\nreply ok\nclick Command_PrintList\nclick Command_Excel\n";
  auto run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--set", "Startup/DataType=Bar Graph", "--script", "-"},
                     script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto prints = run.With("print");
  ASSERT_EQ(prints.size(), 2u) << run.out;
  EXPECT_EQ(prints[0]["jobs"].toInt(), 2);
  EXPECT_EQ(prints[0]["pages"].toInt(), 2);
  EXPECT_GE(prints[1]["pages"].toInt(), 1);
  EXPECT_TRUE(QFile::exists(prints[0]["print"].toString()));
  // Excel opens the saved workbook in the desktop's spreadsheet program.
  const auto opened = run.With("desktop");
  ASSERT_EQ(opened.size(), 1u) << run.out;
  EXPECT_EQ(opened[0]["desktop"].toString(), "open");
  const QString workbook = opened[0]["args"].toArray()[0].toString();
  EXPECT_TRUE(workbook.endsWith(".xlsx"));
  // Text gives an empty string for an unreadable workbook or a missing cell, so this one check
  // covers the file as well as its title.
  EXPECT_EQ(testsupport::ReadXlsx(workbook).Text(1, 1), "Bar Graph Data File");
}

// The window 5 to 7 gives 3 rows of 6 cells, the same window the spreadsheet test compares with
// its workbook.
TEST(BarTools, GridOfAWindow) {
  BarFile file(50);
  auto grid = RunTool(QUORVANE_INSPECT, {"bar-grid", file.path, "--left", "5", "--right", "7"});
  ASSERT_EQ(grid.status, 0);
  EXPECT_EQ(grid.lines[0]["columns"].toArray()[1].toString(), "Air (dB)");
  EXPECT_EQ(grid.lines[0]["rows"].toArray().size(), 3);
  EXPECT_EQ(grid.lines[0]["rows"].toArray()[0].toArray().size(), 6);
}

// Data start in row 20, so 3 rows end at 20 + 3 - 1 = 22, the lastRow the tool reports, and row 23
// must hold no cell.
TEST(BarTools, SpreadsheetOfAWindow) {
  BarFile file(50);
  const QString out = file.dir.filePath("bars.xlsx");
  auto run = RunTool(QUORVANE_INSPECT, {"bar-xlsx", file.path, "--left", "5", "--right", "7", "--out", out});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.lines[0]["rows"].toInt(), 3);
  EXPECT_EQ(run.lines[0]["lastRow"].toInt(), 22);
  const testsupport::XlsxSheet x = testsupport::ReadXlsx(out);
  ASSERT_TRUE(x.ok) << x.error.toStdString();
  EXPECT_EQ(x.Text(1, 1), "Bar Graph Data File");
  EXPECT_TRUE(x.Text(10, 1).startsWith("File: BG001.BAR"));
  EXPECT_EQ(x.Text(19, 4), "(in/s)");
  // The rows agree with the window's data list.
  auto grid = RunTool(QUORVANE_INSPECT, {"bar-grid", file.path, "--left", "5", "--right", "7"});
  ASSERT_EQ(grid.status, 0);
  const QJsonArray rows = grid.lines[0]["rows"].toArray();
  for (int k = 0; k < 3; ++k) {
    const QJsonArray cells = rows[k].toArray();
    // The sheet splits the list's first cell over columns 1 and 2; joined with two spaces they
    // must match it. That shifts the list's second cell, Air (dB), to column 3.
    EXPECT_EQ(x.Text(20 + k, 1) + "  " + x.Text(20 + k, 2), cells[0].toString()) << k;
    EXPECT_EQ(x.Text(20 + k, 3), cells[1].toString()) << k;
  }
  // Column 4 must be stored as a number, not as its text, so that a spreadsheet can reckon with
  // it.
  EXPECT_FALSE(x.At(22, 4)->isText);
  EXPECT_EQ(x.At(23, 1), nullptr);
  // A window past the record's end writes nothing.
  const QString bad = file.dir.filePath("bad.xlsx");
  // The left end lies inside the 50 bars and just the right end beyond them, yet the window is
  // refused whole rather than trimmed.
  auto past = RunTool(QUORVANE_INSPECT, {"bar-xlsx", file.path, "--left", "45", "--right", "60", "--out", bad});
  EXPECT_EQ(past.status, 1);
  EXPECT_EQ(past.lines[0]["error"].toInt(), 9);
  EXPECT_FALSE(QFile::exists(bad));
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"bar-xlsx", file.path}).status, 2);
}

}  // namespace
}  // namespace quorvane
