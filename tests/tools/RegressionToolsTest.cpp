// The regression database as the checks reach it: quorvane-inspect regdb and
// regdb-xlsx, quorvane-render regression-cover and regression-data, and
// quorvane-drive's filtersort and database windows.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>

#include "shell/Recordsets.h"
#include "ToolRun.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

// Keeps the order the records came in, so comparing the result with an expected vector checks the
// sorting as well as the membership. A record without a numeric "Shot Number" reads as 0, which no
// blast here uses.
std::vector<int> Shots(const QJsonArray& records) {
  std::vector<int> out;
  for (const QJsonValue& r : records) out.push_back(r.toObject()["Shot Number"].toInt());
  return out;
}

// A database made by the tool, with four blasts added.
struct RegressionTools : ::testing::Test {
  // Declared before db, whose initialiser calls dir.filePath; members are initialised in the order
  // they are declared. GoogleTest makes a new fixture for each test, so edits and deletes in one
  // test do not reach the next.
  QTemporaryDir dir;
  QString db = dir.filePath("site.reg");

  // The file is made by the tool but filled through shell::Recordset, so the tests read rows that
  // did not pass through the commands under test. A failed ASSERT in SetUp keeps the test body
  // from running on a missing database.
  void SetUp() override {
    const ToolRun made = RunTool(QUORVANE_INSPECT, {"regdb", db, "--create"});
    ASSERT_EQ(made.status, 0) << made.out;
    auto database = shell::Database::Open(db);
    auto rs = shell::Recordset::Open(database, QStringLiteral("Data"));
    // Distance falls and peak rises as the shot number rises, so an ascending sort on distance
    // gives 4, 3, 2, 1, the reverse of the order of entry. Two stations differ in case alone and
    // one holds a quote, for the text filters. Changing a value here changes the counts expected
    // in nearly every test.
    struct Row {
      int shot;
      const char* station;
      double distance, peak;
    } rows[] = {{1, "North Pit", 500, 0.35}, {2, "O'Brien Farm", 400, 0.5}, {3, "north pit", 300, 0.8},
                {4, "Quarry Gate", 200, 1.25}};
    // Each record is its own AddNew, fields, Update sequence. Only the four fields of Row are set.
    for (const Row& r : rows) {
      rs->AddNew();
      rs->SetField(QStringLiteral("Shot Number"), r.shot);
      rs->SetField(QStringLiteral("Station"), QString::fromLatin1(r.station));
      rs->SetField(QStringLiteral("Distance"), r.distance);
      rs->SetField(QStringLiteral("Peak Velocity"), r.peak);
      rs->Update();
    }
  }
};

// Exit statuses keep three outcomes apart: 0 for a selection, even an empty one, 1 for a database
// or value that fails when used, and 2 for arguments the command does not accept.
TEST_F(RegressionTools, RegdbCreatesOpensAndSelects) {
  // The created file's two tables.
  ToolRun run = RunTool(QUORVANE_INSPECT, {"regdb", db});
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(run.lines.size(), 1u);
  const QJsonArray tables = run.lines[0]["tables"].toArray();
  ASSERT_EQ(tables.size(), 2);
  EXPECT_EQ(tables[0].toObject()["name"].toString(), "Company");
  EXPECT_EQ(tables[0].toObject()["fields"].toArray().size(), 6);
  const QJsonArray data = tables[1].toObject()["fields"].toArray();
  ASSERT_EQ(data.size(), 14);
  EXPECT_EQ(data[3].toObject()["name"].toString(), "Station");
  EXPECT_EQ(data[3].toObject()["size"].toInt(), 40);
  EXPECT_EQ(data[4].toObject()["name"].toString(), "Total Charge");
  EXPECT_EQ(run.lines[0]["RecordCount"].toInt(), 4);

  // A filter reads number:operator:value, the number naming the field: 0 the shot, 3 the station,
  // 6 the distance, 7 the peak. Peak >= 0.5 holds for shots 2, 3 and 4, distance > 300 for 1 and
  // 2; both together leave shot 2, while --or takes all four.
  struct Case {
    QStringList options;
    int status;
    std::vector<int> shots;
  } cases[] = {
      {{"--sort", "6"}, 0, {4, 3, 2, 1}},
      {{"--sort", "0", "--descending"}, 0, {4, 3, 2, 1}},
      // Texts compare without regard to case; a quote is a value, not SQL.
      {{"--filter", "3:=:NORTH PIT", "--sort", "0"}, 0, {1, 3}},
      {{"--filter", "3:=:O'Brien Farm"}, 0, {2}},
      {{"--filter", "3:=:x' OR '1'='1"}, 0, {}},
      {{"--filter", "7:>=:0.5", "--filter", "6:>:300", "--sort", "0"}, 0, {2}},
      {{"--filter", "7:>=:0.5", "--filter", "6:>:300", "--or", "--sort", "0"}, 0, {1, 2, 3, 4}},
      // A value that does not read as the row's kind is refused.
      {{"--filter", "0:=:one"}, 1, {}},
  };
  // The status is asserted before the records are read, and the message names the options, since a
  // failure ends the loop at that case.
  for (const Case& c : cases) {
    run = RunTool(QUORVANE_INSPECT, QStringList{"regdb", db, "--select"} + c.options);
    ASSERT_EQ(run.status, c.status) << c.options.join(' ').toStdString() << run.out;
    ASSERT_EQ(run.lines.size(), 1u);
    if (c.status == 0) {
      EXPECT_EQ(Shots(run.lines[0]["records"].toArray()), c.shots) << c.options.join(' ').toStdString();
      // The count reported must agree with the records listed; for the filter that matches nothing
      // both are zero and the status is still 0.
      EXPECT_EQ(run.lines[0]["RecordCount"].toInt(), static_cast<int>(c.shots.size()));
    } else {
      // A refusal also prints its one line, with a message in place of the records.
      EXPECT_FALSE(run.lines[0]["message"].toString().isEmpty());
    }
  }

  // Bad arguments, and a file that is not there is not made by opening it.
  for (const QStringList& args :
       {QStringList{"regdb"}, QStringList{"regdb", db, "--sort", "0"}, QStringList{"regdb", db, "--select", "--sort", "9"},
        QStringList{"regdb", db, "--select", "--filter", "0:==:1"}})
    EXPECT_EQ(RunTool(QUORVANE_INSPECT, args).status, 2) << args.join(' ').toStdString();
  // A missing file gives status 1, not 2: the arguments are well formed and it is the opening that
  // fails.
  const QString missing = dir.filePath("missing.reg");
  run = RunTool(QUORVANE_INSPECT, {"regdb", missing});
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(RegressionTools, RenderPrintsTheCoverAndTheListingOfTheSelection) {
  // Distances of 400 or less belong to shots 2, 3 and 4, hence the three records expected. A fixed
  // --now keeps the clock out of the printout.
  ToolRun run = RunTool(QUORVANE_RENDER, {"regression-data", db, "--filter", "6:<=:400", "--now",
                                          "2003-03-01T10:00:00"});
  ASSERT_EQ(run.status, 0) << run.out;
  auto values = run.With("PageRowCount");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0]["RecordCount"].toInt(), 3);
  EXPECT_GE(values[0]["pages"].toInt(), 1);
  EXPECT_EQ(values[0]["position"].toInt(), 0);  // every record listed

  run = RunTool(QUORVANE_RENDER, {"regression-cover", db, "--sort", "0"});
  ASSERT_EQ(run.status, 0) << run.out;
  values = run.With("PageRowCount");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0]["RecordCount"].toInt(), 4);
  EXPECT_EQ(values[0]["pages"].toInt(), 1);

  // The cover takes the same care as regdb with a path that does not exist: it fails and leaves no
  // new file behind.
  EXPECT_NE(RunTool(QUORVANE_RENDER, {"regression-cover", dir.filePath("missing.reg")}).status, 0);
  EXPECT_FALSE(QFile::exists(dir.filePath("missing.reg")));
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"regression-data", db, "--filter", "12:=:1"}).status, 2);
}

// A listing of many pages on the printer reports the pages it printed, as
// many as its recording holds.
TEST_F(RegressionTools, RenderCountsThePagesOfTheListingOnThePrinter) {
  {
    auto database = shell::Database::Open(db);
    auto rs = shell::Recordset::Open(database, QStringLiteral("Data"));
    // Adds 146 records to the fixture's four, which makes the 150 expected below and enough rows
    // for more than one page.
    for (int shot = 5; shot <= 150; ++shot) {
      rs->AddNew();
      rs->SetField(QStringLiteral("Shot Number"), shot);
      rs->SetField(QStringLiteral("Distance"), 100 + shot);
      rs->SetField(QStringLiteral("Peak Velocity"), 0.01 * shot);
      rs->Update();
    }
  }
  const QString ops = dir.filePath("data.jsonl");
  ToolRun run = RunTool(QUORVANE_RENDER, {"regression-data", db, "--now", "2003-03-01T10:00:00", "--ops", ops});
  ASSERT_EQ(run.status, 0) << run.out;
  const auto values = run.With("PageRowCount");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0]["RecordCount"].toInt(), 150);
  QFile file(ops);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  int lastPage = 0;
  // Splitting at newlines leaves an empty piece after the last one, which is skipped. A line
  // without a page number reads as 0 and cannot raise the maximum.
  for (const QByteArray& line : file.readAll().split('\n'))
    if (!line.isEmpty()) lastPage = std::max(lastPage, QJsonDocument::fromJson(line).object()["page"].toInt());
  // Without this the comparison below would also pass on a listing of one page, where a fixed
  // count of 1 looks right.
  EXPECT_GT(lastPage, 1);
  EXPECT_EQ(values[0]["pages"].toInt(), lastPage);
}

TEST_F(RegressionTools, DriveOpensTheFilterAndSortWindowOnTheDatabase) {
  // A home directory of its own for the run, apart from the fixture's directory that holds the
  // database.
  QTemporaryDir home;
  // The script goes in through standard input, as "--script -" asks. The dump has to come before
  // close, while the window's state is there to print.
  const std::string script = "filtersort " + db.toStdString() + "\ndump\nclose\n";
  const ToolRun run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 1u);
  const QJsonObject state = dumps[0]["state"].toObject();
  EXPECT_EQ(state["RegressionDatabasePath"].toString(), db);
  const QJsonObject selection = state["Selection"].toObject();
  EXPECT_EQ(selection["RecordCount"].toInt(), 4);
  EXPECT_EQ(selection["ShotNumbers"].toArray().size(), 4);
}

TEST_F(RegressionTools, RegdbXlsxExportsTheSelectionOrNothing) {
  const QString out = dir.filePath("site.xlsx");
  // The company text supplies the two lines at the top of the sheet that the lastRow sum below
  // counts: 2 + 1 + 1 + 3 = 7.
  ToolRun run = RunTool(QUORVANE_INSPECT, {"regdb-xlsx", db, "--filter", "6:<=:400", "--company", "Project||Site",
                                           "--out", out});
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0]["file"].toString(), out);
  EXPECT_EQ(run.lines[0]["rows"].toInt(), 3);
  EXPECT_EQ(run.lines[0]["lastRow"].toInt(), 7);  // two lines, a blank, the headings, three records
  EXPECT_TRUE(run.lines[0]["error"].isNull());
  EXPECT_TRUE(QFile::exists(out));

  // An empty selection ends in 3021 and writes nothing.
  const QString none = dir.filePath("none.xlsx");
  run = RunTool(QUORVANE_INSPECT, {"regdb-xlsx", db, "--filter", "0:=:99", "--out", none});
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0]["error"].toObject()["number"].toInt(), 3021);
  EXPECT_TRUE(run.lines[0]["file"].isNull());
  EXPECT_FALSE(QFile::exists(none));
  // Without --out there is nowhere to write, and the command is refused as a bad argument before
  // any export.
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"regdb-xlsx", db}).status, 2);
}

// `edit` on the cell a click has just made current opens its editor too.
TEST_F(RegressionTools, DriveEditsTheGridsCurrentCell) {
  QTemporaryDir home;
  // Row 1 is shot 1, whose distance starts at 500. The cell is made current first, then edited,
  // and the Down key leaves the row before the window closes.
  const std::string script = "regression " + db.toStdString() +
                             "\n"
                             "cell TDBGrid1 1 6\n"
                             "edit TDBGrid1 1 6 350\n"
                             "key TDBGrid1 Down\n"
                             "close\n";
  const ToolRun run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  ASSERT_EQ(run.status, 0) << run.out;
  auto database = shell::Database::Open(db);
  auto rs = shell::Recordset::Open(database, QStringLiteral("Data"));
  // The recordset stands on its first record when opened, so this reads shot 1 without a move: 350
  // in place of 500.
  EXPECT_EQ(rs->Field(QStringLiteral("Distance")).toDouble(), 350.0);
}

TEST_F(RegressionTools, DriveEditsAndDeletesInTheDatabaseWindow) {
  QTemporaryDir home;
  // Each reply is queued before the Delete key whose question it answers. The first Delete is
  // declined and keeps row 3; the second is confirmed and removes it, so the two together take one
  // record from the four.
  const std::string script = "regression " + db.toStdString() +
                             "\n"
                             "edit TDBGrid1 1 8 0.9\n"  // a radial above the peak raises it
                             "key TDBGrid1 Down\n"
                             "edit TDBGrid1 2 6 abc\n"  // refused with 2643
                             "select TDBGrid1 3\n"
                             "reply no\n"
                             "key TDBGrid1 Delete\n"
                             "reply yes\n"
                             "key TDBGrid1 Delete\n"
                             "dump\nclose\n";
  const ToolRun run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 1u);
  const QJsonObject state = dumps[0]["state"].toObject();
  EXPECT_EQ(state["RegressionDatabasePath"].toString(), db);
  // The answer left over from the last question, which the script confirmed with yes.
  EXPECT_EQ(state["MsgAnswer"].toInt(), 6);
  EXPECT_TRUE(state["SuppressGridError"].toBool());
  EXPECT_EQ(state["Selection"].toObject()["RecordCount"].toInt(), 3);  // the file's rows after the delete

  // The file is opened again to see what was stored, not just what the window shows. Its three
  // records are shots 1, 2 and 4 in that order.
  auto database = shell::Database::Open(db);
  auto rs = shell::Recordset::Open(database, QStringLiteral("Data"));
  ASSERT_EQ(rs->RecordCount(), 3);
  // Compared as floats, since 0.9 has no exact binary form and may differ from the double in its
  // last digits. The peak was 0.35 and has followed the radial up to 0.9.
  EXPECT_FLOAT_EQ(rs->Field(QStringLiteral("Radial PPV")).toFloat(), 0.9f);
  EXPECT_FLOAT_EQ(rs->Field(QStringLiteral("Peak Velocity")).toFloat(), 0.9f);
  rs->MoveNext();
  // Shot 2 keeps its 400: the refused text "abc" left the stored distance alone.
  EXPECT_EQ(rs->Field(QStringLiteral("Distance")).toDouble(), 400.0);
  rs->MoveNext();
  EXPECT_EQ(rs->Field(QStringLiteral("Shot Number")).toInt(), 4);
}

}  // namespace
}  // namespace quorvane
