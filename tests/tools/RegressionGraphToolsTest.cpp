// The regression graph as the checks reach it: quorvane-inspect
// regression-fit and regdb --create --rows, quorvane-render
// regression-graph and quorvane-drive's regression-graph window.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include "ToolRun.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

// A database made by the tool from a CSV file.
struct RegressionGraphTools : ::testing::Test {
  // Must stay declared before db, whose initial value is a path inside it.
  QTemporaryDir dir;
  QString db = dir.filePath("fit.reg");

  // Each test gets its own copy of the database, so one that changes or refuses it cannot affect
  // the next.
  void SetUp() override {
    QFile csv(dir.filePath("rows.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // Each row has its purpose: the first has a quoted comma, the second an empty transverse cell
    // and an airblast too small to plot, and the third little more than a distance and a peak
    // velocity. The counts expected below follow from which cells are filled.
    csv.write("Shot Number,Station,Distance,Charge Size,Peak Velocity,Radial PPV,Transverse PPV,Airblast\n"
              "1,\"Gate, north\",10,4,1,0.5,0.2,0.5\n"
              "2,Pit,100,4,0.1,0.05,,0.0004\n"
              "3,,50,,0.3,,,\n");
    // Puts the rows on disk before the tool, a separate process, reads them.
    csv.close();
    const ToolRun made = RunTool(QUORVANE_INSPECT, {"regdb", db, "--create", "--rows", csv.fileName()});
    ASSERT_EQ(made.status, 0) << made.out;
  }
};

// Reads the database back in a second run, so the values come from the file and not from the run
// that made it. An empty cell must come back as null, not as zero or an empty text, because the
// fits count only the filled ones.
TEST_F(RegressionGraphTools, RegdbCreatesTheRowsOfACsvFile) {
  const ToolRun run = RunTool(QUORVANE_INSPECT, {"regdb", db});
  ASSERT_EQ(run.status, 0) << run.out;
  const QJsonArray records = run.lines[0]["records"].toArray();
  ASSERT_EQ(records.size(), 3);
  EXPECT_EQ(records[0].toObject()["Station"].toString(), "Gate, north");
  EXPECT_TRUE(records[1].toObject()["Transverse PPV"].isNull());
  EXPECT_TRUE(records[2].toObject()["Station"].isNull());
  EXPECT_DOUBLE_EQ(records[0].toObject()["Radial PPV"].toDouble(), 0.5);
  // Rows are accepted only together with --create. Without it the command line itself is wrong,
  // which is exit 2, unlike a failed operation, which is exit 1.
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"regdb", db, "--rows", dir.filePath("rows.csv")}).status, 2);
}

TEST_F(RegressionGraphTools, RegressionFitRunsTheFitsInOrder) {
  // Seismic on distance, then RVT: the last fit's points and the counts.
  ToolRun run = RunTool(QUORVANE_INSPECT, {"regression-fit", db, "--kind", "Seismic,RVT", "--formula", "0"});
  ASSERT_EQ(run.status, 0) << run.out;
  QJsonObject out = run.lines.at(0);
  EXPECT_EQ(out["GraphKind"].toString(), "RVT");
  // The seismic count remains from the first fit although the kind is now RVT. All three rows have
  // a peak velocity, two a radial peak and one a transverse peak.
  EXPECT_EQ(out["SeismicPointCount"].toInt(), 3);
  EXPECT_EQ(out["RadialPointCount"].toInt(), 2);
  EXPECT_EQ(out["TransversePointCount"].toInt(), 1);
  const QJsonArray points = out["points"].toArray();
  // Points are gathered record by record: the first row's radial and transverse peaks, then the
  // second row's radial peak at distance 100. No row has a vertical peak.
  ASSERT_EQ(points.size(), 3);
  EXPECT_EQ(points[1].toObject()["field"].toString(), "Transverse PPV");
  EXPECT_DOUBLE_EQ(points[2].toObject()["X"].toDouble(), 100);
  EXPECT_EQ(out["captions"].toObject()["YLabel2"].toString(), "R, V, T");

  // The seismic fit alone: the three peak velocities.
  run = RunTool(QUORVANE_INSPECT, {"regression-fit", db, "--kind", "Seismic", "--formula", "0"});
  out = run.lines.at(0);
  // The line is fitted to the logarithms of both values. For (10, 1), (100, 0.1) and (50, 0.3) the
  // sums about the means are -0.5030 and 0.5264, and -0.5030 / 0.5264 = -0.9556.
  EXPECT_NEAR(out["SeismicFit"].toObject()["Slope"].toDouble(), -0.9556, 1e-3);
  EXPECT_EQ(out["TextBuffer"].toString(), "");

  // The airblast of 0.0004 rounds to 0.000: the error message, exit 1.
  run = RunTool(QUORVANE_INSPECT, {"regression-fit", db, "--kind", "Acoustic", "--formula", "0"});
  EXPECT_EQ(run.status, 1);
  out = run.lines.at(0);
  // TextBuffer tells the outcomes apart: empty after the seismic fit above, F after this failure.
  EXPECT_EQ(out["TextBuffer"].toString(), "F");
  ASSERT_EQ(out["messages"].toArray().size(), 1);
  EXPECT_EQ(out["messages"].toArray()[0].toObject()["message"].toInt(), 3348);

  // No kind, a formula of 6 and an answer of "maybe" are each refused as wrong usage with exit 2,
  // before they could be taken for a failed fit with exit 1.
  for (const QStringList& args : {QStringList{"regression-fit", db}, QStringList{"regression-fit", db, "--kind", "VS", "--formula", "6"},
                                  QStringList{"regression-fit", db, "--kind", "VS", "--answer", "maybe"}})
    EXPECT_EQ(RunTool(QUORVANE_INSPECT, args).status, 2) << args.join(' ').toStdString();
}

// Covers the page twice: once drawn from a good database and once with no database to open.
TEST_F(RegressionGraphTools, RenderDrawsTheGraphPageAfterTheFit) {
  ToolRun run = RunTool(QUORVANE_RENDER, {"regression-graph", db, "--kind", "Seismic", "--formula", "0", "--info",
                                          "Quarry|North", "--set", "Regression/YAxisHigh=20"});
  ASSERT_EQ(run.status, 0) << run.out;
  auto values = run.With("PlotTop");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0]["L"].toDouble(), 1296);
  // One marker for each of the three seismic points.
  EXPECT_EQ(values[0]["markers"].toInt(), 3);
  const QJsonArray lines = values[0]["lines"].toArray();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].isObject());
  EXPECT_TRUE(values[0]["error"].isNull());

  // The tool must report the missing file as error 3024 with a null job, as no page was begun. The
  // line with the job key is still written, so a caller can tell this from a tool that gave no
  // answer.
  run = RunTool(QUORVANE_RENDER, {"regression-graph", dir.filePath("missing.reg"), "--kind", "Seismic"});
  EXPECT_EQ(run.status, 1);
  values = run.With("job");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_TRUE(values[0]["job"].isNull());
  EXPECT_EQ(values[0]["error"].toObject()["number"].toInt(), 3024);
  // Opening a database to draw it must not create an empty one at that path.
  EXPECT_FALSE(QFile::exists(dir.filePath("missing.reg")));
}

// Stored axes the graph cannot draw: the page refuses them in words (exit
// 1), and the window's Accept refuses them while its state stays JSON.
TEST_F(RegressionGraphTools, StoredAxesTheGraphCannotDrawAreRefusedInWords) {
  // Each case pairs by index with its message in texts. 9e99 is beyond the limit of 1E+38. With
  // tics 0.001 apart, the 2000 allowed cover a span of only 2.
  const QStringList cases[] = {
      {"--set", "Regression/YAxisHigh=9e99"},
      {"--set", "Regression/GraphType=1", "--set", "Regression/XMajorTic=0.001"},
  };
  const char* texts[] = {"The axis limits and tic mark values must be no larger than 1E+38, and the limits of "
                         "logarithmic axes no smaller than 1E-38.",
                         "The tic marks are too close together: an axis can show at most 2000 of them. Choose "
                         "larger tic mark values."};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const ToolRun run =
        RunTool(QUORVANE_RENDER, QStringList{"regression-graph", db, "--kind", "Seismic", "--formula", "0"} + cases[i]);
    EXPECT_EQ(run.status, 1) << run.out;
    const auto values = run.With("error");
    ASSERT_EQ(values.size(), 1u) << run.out;
    EXPECT_EQ(values[0]["error"].toObject()["message"].toString(), QString::fromLatin1(texts[i]));
    // The refusal comes with no markers, so the axes are judged before the points are drawn.
    EXPECT_EQ(values[0]["markers"].toInt(), 0);
  }

  QTemporaryDir home;
  // Takes the first case through the window: the same setting is given to the drive tool, and
  // Accept is what brings up the refusal.
  const std::string script = "regression-graph " + db.toStdString() +
                             " Seismic\nclick XAxisFormula_0\nclick Command_Accept\ndump\nclose\n";
  const ToolRun run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--set", "Regression/YAxisHigh=9e99", "--script", "-"},
                              script);
  // A refusal shown in a window is a message in the output, not a failure of the script, so the
  // exit code stays 0 here where the page gave 1.
  ASSERT_EQ(run.status, 0) << run.out;
  const auto messages = run.With("message");
  ASSERT_EQ(messages.size(), 1u) << run.out;
  EXPECT_EQ(messages[0]["text"].toString(), QString::fromLatin1(texts[0]));
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 1u) << run.out;
  // The unusable limit is given as null, which JSON can hold, so the rest of the state can still
  // be read.
  EXPECT_TRUE(dumps[0]["state"].toObject()["RegressionGraphSettings"].toObject()["YAxisHigh"].isNull());
  EXPECT_EQ(dumps[0]["state"].toObject()["markers"].toInt(), 0);
}

TEST_F(RegressionGraphTools, DriveOpensTheGraphWindowAndAccepts) {
  QTemporaryDir home;
  // The pointer moves only after Accept has drawn the graph, and before the dump, because the
  // tooltip depends on both.
  const std::string script = "regression-graph " + db.toStdString() +
                             " Seismic\nclick XAxisFormula_0\nclick Command_Accept\nmouse Picture1 move 0.5 0.5\n"
                             "dump Picture1\nclose\n";
  const ToolRun run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["window"].toString(), "Seismic_Graph");
  const QJsonObject state = dumps[0]["state"].toObject();
  EXPECT_EQ(state["GraphKind"].toString(), "Seismic");
  EXPECT_EQ(state["SeismicPointCount"].toInt(), 3);
  EXPECT_EQ(state["markers"].toInt(), 3);
  // Shows that the click on XAxisFormula_0 reached the settings.
  EXPECT_EQ(state["RegressionGraphSettings"].toObject()["DSFormula"].toInt(), 0);
  EXPECT_FALSE(dumps[0]["pictures"].toObject()["Picture1"].toArray().isEmpty());
  // The reading is also where the second row lies: distance 100, peak velocity 0.1.
  EXPECT_EQ(dumps[0]["tooltips"].toObject()["Picture1"].toString(), "X = 100, Y = 0.1000");
}

// The predictions window's table from outside: the rows, the buttons and
// the message of one Calculate.
TEST(PredictionsTools, InspectCalculatesTheTable) {
  // The fit is passed in as eight numbers, so no database is needed. The same values serve each
  // kind in this test, and what differs between runs comes from the kind and the boxes.
  const QString fit = "123.456,-1.6,0.9,0.1,60,250,40,370";
  ToolRun run = RunTool(QUORVANE_INSPECT, {"predictions", "--kind", "Seismic", "--fit", fit, "--start", "10", "--end",
                                           "100", "--step", "10"});
  ASSERT_EQ(run.status, 0) << run.out;
  QJsonObject out = run.lines.at(0);
  // Counts the heading row as well: the steps from 10 to 100 by 10 give 10 rows, and 10 + 1 = 11.
  EXPECT_EQ(out["RowCount"].toInt(), 11);
  EXPECT_EQ(out["headers"].toArray()[1].toString(), "Y Axis\nMean");
  QJsonArray rows = out["rows"].toArray();
  ASSERT_EQ(rows.size(), 10);
  EXPECT_EQ(rows[0].toArray()[0].toString(), "10.0");
  // Close to the power law of the first two fit numbers: 123.456 × 10^-1.6 is about 3.101. Seismic
  // values have four decimals; the acoustic run below shows the same value with three.
  EXPECT_EQ(rows[0].toArray()[1].toString(), "3.1012");
  EXPECT_EQ(rows[9].toArray()[0].toString(), "100.0");
  EXPECT_EQ(out["buttons"].toString(), "enabled");
  EXPECT_TRUE(out["message"].isNull());

  // Airblast on a desktop that writes decimals with a comma, the step typed
  // with one: three decimals, with a point.
  run = RunTool(QUORVANE_INSPECT, {"predictions", "--kind", "Acoustic", "--fit", fit, "--start", "10", "--end", "20",
                                   "--step", "2,5", "--decimal-comma"});
  ASSERT_EQ(run.status, 0) << run.out;
  rows = run.lines.at(0)["rows"].toArray();
  // A step of 2.5 gives 10, 12.5, 15, 17.5 and 20. A comma read as the end of the number would
  // make the step 2 and give six rows.
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[1].toArray()[0].toString(), "12.5");
  EXPECT_EQ(rows[0].toArray()[1].toString(), "3.101");

  // An empty step box: error 13 before the grid changes; an empty start: text 2408.
  run = RunTool(QUORVANE_INSPECT, {"predictions", "--kind", "VS", "--fit", fit, "--start", "10", "--end", "100", "--step", ""});
  EXPECT_EQ(run.status, 1);
  out = run.lines.at(0);
  // No rows and disabled buttons: the failure left the table as it was before the calculation.
  EXPECT_EQ(out["RowCount"].toInt(), 0);
  EXPECT_EQ(out["buttons"].toString(), "disabled");
  // A message has either a text number or an error number, and the other is null. This one is an
  // error; the empty start below is a numbered text.
  EXPECT_TRUE(out["message"].toObject()["number"].isNull());
  EXPECT_EQ(out["message"].toObject()["error"].toInt(), 13);
  // Leaving out --start is the same as an empty start box.
  run = RunTool(QUORVANE_INSPECT, {"predictions", "--kind", "VS", "--fit", fit, "--end", "100", "--step", "1"});
  EXPECT_EQ(run.status, 1);
  out = run.lines.at(0)["message"].toObject();
  EXPECT_EQ(out["number"].toInt(), 2408);
  EXPECT_EQ(out["text"].toString(), "A starting non-zero X Axis value is necessary.");
  EXPECT_TRUE(out["error"].isNull());

  // An unknown kind, a fit of two numbers and no fit at all are usage errors, exit 2, and not
  // messages of the calculation.
  for (const QStringList& args : {QStringList{"predictions", "--kind", "Other", "--fit", fit},
                                  QStringList{"predictions", "--kind", "VS", "--fit", "1,2"},
                                  QStringList{"predictions", "--kind", "VS"}})
    EXPECT_EQ(RunTool(QUORVANE_INSPECT, args).status, 2) << args.join(' ').toStdString();
}

// Printing must go through the whole table, while a preview draws one page from a chosen row and
// leaves its job open.
TEST(PredictionsTools, RenderPrintsEveryPageAndPreviewsOne) {
  QTemporaryDir dir;
  // Start 1, end 200 and step 1 give exactly 200 rows, the number the page arithmetic below uses.
  const QStringList table = {"predictions", "--kind", "Seismic", "--fit", "123.456,-1.6,0.9,0.1,60,250,40,370",
                             "--start", "1", "--end", "200", "--step", "1", "--info", "Quarry||North",
                             "--ops", dir.filePath("ops.jsonl")};
  ToolRun run = RunTool(QUORVANE_RENDER, table);
  ASSERT_EQ(run.status, 0) << run.out;
  auto values = run.With("rowsDrawn");
  ASSERT_EQ(values.size(), 1u);
  // The rows that fit on a page are taken from the tool, so the test holds whatever the page and
  // font sizes allow.
  const int perPage = values[0]["PageRowCount"].toInt();
  ASSERT_GT(perPage, 0);
  // Division rounded up, so a part-filled last page counts: with 60 rows to a page, 259 / 60 gives
  // 4 pages, and with 40, 239 / 40 gives 5.
  const int pages = (200 + perPage - 1) / perPage;
  EXPECT_EQ(values[0]["rowsDrawn"].toInt(), 200);
  EXPECT_EQ(values[0]["pages"].toInt(), pages);
  EXPECT_EQ(values[0]["PageNumber"].toInt(), pages);
  EXPECT_EQ(values[0]["job"].toString(), "ended");
  EXPECT_TRUE(values[0]["error"].isNull());

  // The first row of the second page, for instance row 41 when a page holds 40.
  run = RunTool(QUORVANE_RENDER, table + QStringList{"--device", "preview", "--first", QString::number(perPage + 1)});
  ASSERT_EQ(run.status, 0) << run.out;
  values = run.With("rowsDrawn");
  ASSERT_EQ(values.size(), 1u);
  // A full page is expected, which holds as long as two pages fit within the 200 rows.
  EXPECT_EQ(values[0]["rowsDrawn"].toInt(), perPage);
  EXPECT_EQ(values[0]["pages"].toInt(), 1);
  EXPECT_EQ(values[0]["job"].toString(), "open");

  // A calculation that shows a message ends before the page.
  run = RunTool(QUORVANE_RENDER, {"predictions", "--kind", "Seismic", "--fit", "1,1,1,1,1,1,1,1", "--start", "5",
                                  "--end", "5", "--step", "0"});
  // A step of zero over an empty range ends in error 6. The job is null because the page is
  // reached only after a calculation without a message.
  EXPECT_EQ(run.status, 1);
  values = run.With("job");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_TRUE(values[0]["job"].isNull());
  EXPECT_EQ(values[0]["error"].toObject()["number"].toInt(), 6);
}

TEST_F(RegressionGraphTools, DriveOpensThePredictionsPrintsAndPages) {
  QTemporaryDir home;
  // The predictions are reached through an accepted graph, so its fit supplies the numbers. The
  // reply for the print dialog is queued before Print is clicked. The first dump shows the table
  // window, the second the preview after one step forward.
  const std::string script = "regression-graph " + db.toStdString() +
                             " Seismic\nclick XAxisFormula_0\nclick Command_Accept\nclick Command_Predictions\n"
                             "type Text1 1\ntype Text2 200\ntype Text3 1\nclick Command_Calculate\ndump\n"
                             "reply text:copies=1\nclick Command_Print\nclick Command_Preview\n"
                             "click Toolbar1_Next\ndump\n";
  const ToolRun run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["window"].toString(), "Predictions");
  // 200 rows and the heading row.
  EXPECT_EQ(dumps[0]["state"].toObject()["RowCount"].toInt(), 201);
  const QJsonObject controls = dumps[0]["controls"].toObject();
  const QJsonArray rows = controls["MSFlexGrid1"].toObject()["rows"].toArray();
  ASSERT_EQ(rows.size(), 200);
  EXPECT_EQ(rows[199].toArray()[0].toString(), "200.0");
  // The button is enabled once the calculation has filled the table, which the Print click later
  // in the script depends on.
  EXPECT_TRUE(controls["Command_Print"].toObject()["enabled"].toBool());
  const auto prints = run.With("print");
  // The preview does not count as a print, so only the click on Print appears here.
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_GT(prints[0]["pages"].toInt(), 1);
  EXPECT_EQ(dumps[1]["window"].toString(), "General_Preview");
  const QJsonObject state = dumps[1]["state"].toObject();
  const int perPage = state["PageRowCount"].toInt();
  ASSERT_GT(perPage, 0);
  // Rows count from 1, so the second page starts just after the first page's rows: with 40 to a
  // page, at row 41.
  EXPECT_EQ(state["PageStart"].toInt(), 1 + perPage);
  EXPECT_EQ(state["PageNumber"].toInt(), 2);
}

}  // namespace
}  // namespace quorvane
