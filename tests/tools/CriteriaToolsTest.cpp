// The criteria editor driven from outside, and the inspector's dump of a
// criteria database.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "ToolRun.h"
#include "support/SampleEvents.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

// Drives the criteria editor and the limit list by script, and checks the same criteria data
// through the inspector. Each test gets its own empty home, so the criteria database is found
// there only after a Drive call has run the tool. The editor test depends on that order: it edits
// through Drive, then passes the path from Database to the inspector to see what was stored. The
// inspector test never calls Drive; it builds a small database of its own, whose limits are known,
// and reads the points of a sample event against it.
class CriteriaTools : public ::testing::Test {
 protected:
  ToolRun Drive(const std::string& script) {
    return RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  }
  // The search goes through the whole home, and the Hidden filter lets it enter folders whose
  // names start with a dot. With no database there yet the result is an empty string.
  QString Database() const {
    QDirIterator it(home.path(), {"VFCurves.mdb"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
  }
  static std::vector<QJsonObject> Dumps(const ToolRun& run) { return run.With("window"); }
  QTemporaryDir home;
};

TEST_F(CriteriaTools, TheEditorAddsDeletesAndGraphsCriteriaAndThePointEditorOpensFromIt) {
  // Grid rows count from 1 and columns from 0, so row 8 is the first row after the seven criteria
  // 0 to 6, and column 1 is the name. Going to row 1 leaves row 8, which saves it before the first
  // dump. Row 2, selected after the delete, is criterion 1.
  const ToolRun run = Drive(
      "menu Menu_Analysis_VFCurves\n"
      "cell TDBGrid1 8 1 Quarry wall\n"
      "cell TDBGrid1 8 3 1\n"
      "cell TDBGrid1 8 4 100\n"
      "cell TDBGrid1 1 1\n"
      "dump\n"
      "select TDBGrid1 8\n"
      "reply yes\n"
      "key TDBGrid1 Delete\n"
      "select TDBGrid1 2\n"
      "click Command_Set2\n"
      "cell TDBGrid1 1 1 0.5\n"
      "dump\n"
      "close\n"
      "click Command_View\n"
      "dump Picture1\n"
      "close\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = Dumps(run);
  ASSERT_EQ(dumps.size(), 3u);

  // The new criterion, saved when the user left its row.
  const QJsonObject editor = dumps[0];
  EXPECT_EQ(editor["window"].toString(), "VF_Curves");
  const QJsonArray rows = editor["controls"].toObject()["TDBGrid1"].toObject()["rows"].toArray();
  // Eight criteria, 0 to 7, and one row past them. The array counts from 0, so the grid's row 8 is
  // rows[7].
  ASSERT_EQ(rows.size(), 9);
  EXPECT_EQ(rows[7].toArray(), (QJsonArray{"7", "Quarry wall", "", "1", "100"}));
  const QJsonObject state = editor["state"].toObject();
  EXPECT_EQ(state["HighestCriterionIndex"].toInt(), 7);
  EXPECT_EQ(state["StatusPanel2"].toString(), "Velocity/Frequency Curves");

  // Its delete was asked once.
  const auto messages = run.With("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["message"].toInt(), 3711);
  EXPECT_EQ(messages[0]["reply"].toString(), "yes");

  // The point editor of set 2 of the second criterion.
  const QJsonObject points = dumps[1];
  EXPECT_EQ(points["window"].toString(), "VF_Data2");
  EXPECT_EQ(points["state"].toObject()["CriterionIndex"].toInt(), 1);
  EXPECT_EQ(points["state"].toObject()["CriterionName"].toString(), "OSM CFR 30");
  EXPECT_EQ(points["state"].toObject()["CriterionEndFreq"].toInt(), 250);
  const QJsonArray pointRows = points["controls"].toObject()["TDBGrid1"].toObject()["rows"].toArray();
  // One row for each whole hertz up to the criterion's end frequency of 250.
  ASSERT_EQ(pointRows.size(), 250);
  // The 0.5 typed into column 1 also changed column 2, which holds the same amplitude times 25.4:
  // 0.5 * 25.4 = 12.7.
  EXPECT_EQ(pointRows[0].toArray(), (QJsonArray{"1", "0.5", "12.7"}));
  // The click opened the copy panel on the row, and its label names the
  // amplitude Apply copies: the one typed into the row, not the one before.
  EXPECT_TRUE(points["controls"].toObject()["Frame1"].toObject()["visible"].toBool());
  EXPECT_EQ(points["controls"].toObject()["Label2"].toObject()["text"].toString(), "Amplitude to Copy = 12.7");

  // The graph of the second criterion.
  const QJsonArray graph = dumps[2]["pictures"].toObject()["Picture1"].toArray();
  QStringList texts;
  for (const auto& op : graph)
    if (op.toObject()["op"].toString() == "text") texts << op.toObject()["text"].toString();
  // The title must be the first text drawn. value(0) gives an empty string when nothing was drawn,
  // so the check fails without an index out of range.
  EXPECT_EQ(texts.value(0), "Particle Velocity Versus Frequency - OSM Limits (CFR 30, 1987)");
  EXPECT_TRUE(texts.contains("Frequency (Hz)"));

  // What the editor stored, as the inspector reads it.
  const ToolRun inspect = RunTool(QUORVANE_INSPECT, {"criteria", Database(), "--index", "1"});
  ASSERT_EQ(inspect.status, 0) << inspect.out;
  ASSERT_EQ(inspect.lines.size(), 1u);
  const QJsonObject db = inspect.lines[0];
  ASSERT_EQ(db["Titles"].toArray().size(), 1);
  EXPECT_EQ(db["Titles"].toArray()[0].toObject()["Criteria"].toString(), "OSM CFR 30");
  EXPECT_EQ(db["Titles"].toArray()[0].toObject()["Index"].toInt(), 1);
  const QJsonArray set2 = db["Set 2 Curves"].toArray();
  ASSERT_EQ(set2.size(), 250);
  EXPECT_EQ(set2[0].toObject()["Set 2 Frequency"].toDouble(), 1);
  // The database keeps the amplitude as typed, not the converted 12.7. The next row, which the
  // script never touched, is stored as 0.
  EXPECT_EQ(set2[0].toObject()["Set 2 (Amplitude)"].toDouble(), 0.5);
  EXPECT_EQ(set2[1].toObject()["Set 2 (Amplitude)"].toDouble(), 0);
  const ToolRun all = RunTool(QUORVANE_INSPECT, {"criteria", Database()});
  ASSERT_EQ(all.lines.size(), 1u);
  // Seven titles again: the added criterion 7 was deleted from the database and not just from the
  // grid.
  EXPECT_EQ(all.lines[0]["Titles"].toArray().size(), 7);
  // The two failures have different exit statuses: 1 when the database cannot be read, 2 when an
  // argument such as the index "x" is unusable.
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"criteria", home.filePath("none.mdb")}).status, 1);
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"criteria", Database(), "--index", "x"}).status, 2);
}

TEST_F(CriteriaTools, TheListButtonOfTheCriteriaViewOpensTheLimitListWhichPrintsEachChannel) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                            "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\nclick Command_Curves\n"
                            "click Command_List\ndump\nclick OptionListChannel_1\nclick OptionSortList_1\ndump\n"
                            "reply text:copies=2\nclick Command_Print\ndump\nclose\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = Dumps(run);
  ASSERT_EQ(dumps.size(), 3u);
  const QJsonObject list = dumps[0];
  EXPECT_EQ(list["window"].toString(), "VFList");
  EXPECT_EQ(list["title"].toString(), "Velocity/Frequency List");
  const QJsonObject state = list["state"].toObject();
  EXPECT_EQ(state["LowHz"].toDouble(), 1);
  EXPECT_EQ(state["UpHz"].toDouble(), 100);
  EXPECT_EQ(state["channel"].toInt(), 0);
  const QJsonObject controls = list["controls"].toObject();
  EXPECT_TRUE(controls["OptionListChannel_0"].toObject()["checked"].toBool());
  EXPECT_TRUE(controls["OptionSortList_0"].toObject()["checked"].toBool());
  const QJsonArray rows = controls["MSFlexGrid1"].toObject()["rows"].toArray();
  // Row 0 is the heading, so more than one row means that at least one point was listed.
  ASSERT_GT(rows.size(), 1);
  EXPECT_EQ(rows[0].toArray()[2].toString(), "Set 1\n% of Limit");
  EXPECT_TRUE(rows[1].toArray()[1].toString().contains(" in/s,    "));

  // The vertical channel by amplitude: ascending amplitudes.
  const QJsonArray vertical = dumps[1]["controls"].toObject()["MSFlexGrid1"].toObject()["rows"].toArray();
  EXPECT_EQ(dumps[1]["state"].toObject()["channel"].toInt(), 1);
  EXPECT_EQ(dumps[1]["state"].toObject()["sort"].toInt(), 1);
  // Starts at 2 because row 0 is the heading and each row is compared with the one before it.
  // section(' ', 0, 0) takes the text before the first space, so a cell starting "0.5 in/s,"
  // compares as 0.5.
  for (qsizetype r = 2; r < vertical.size(); ++r)
    EXPECT_LE(vertical[r - 1].toArray()[1].toString().section(' ', 0, 0).toDouble(),
              vertical[r].toArray()[1].toString().section(' ', 0, 0).toDouble());

  // Two copies of the three channels' jobs; the list is left on the last.
  const auto prints = run.With("print");
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0]["jobs"].toInt(), 6);
  // Each of the six jobs prints at least one page; the exact number depends on how many points a
  // channel lists.
  EXPECT_GE(prints[0]["pages"].toInt(), 6);
  EXPECT_EQ(dumps[2]["state"].toObject()["channel"].toInt(), 2);
  EXPECT_EQ(dumps[2]["state"].toObject()["ModeFlag"].toString(), "");
}

// A small criteria database: criterion 0 with set 1 at 1 in/s on every
// whole hertz from 1 to 100, set 2 at 2 in/s every 10 Hz, set 3 empty.
void MakeSmallCriteria(const QString& path) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "small-criteria");
    db.setDatabaseName(path);
    // ASSERT_ macros need a function returning void, and a failure leaves only this helper: the
    // calling test goes on.
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE \"Titles\" (\"Index\" INTEGER, \"Criteria\" TEXT, \"Title\" TEXT, "
                       "\"Start Frequency (Hz)\" INTEGER, \"End Frequency (Hz)\" INTEGER)"));
    // All three tables are made, though the third gets no rows, so that set 3 is an empty set and
    // not an absent table.
    for (int set = 1; set <= 3; ++set)
      ASSERT_TRUE(q.exec(QString("CREATE TABLE \"Set %1 Curves\" (\"Index\" INTEGER, \"Set %1 Frequency\" REAL, "
                                 "\"Set %1 (Amplitude)\" REAL)").arg(set)));
    ASSERT_TRUE(q.exec("INSERT INTO \"Titles\" VALUES (0, 'Small', 'Small limits', 1, 100)"));
    // One transaction for all 110 inserts; without it SQLite would commit each one separately,
    // which is much slower.
    ASSERT_TRUE(q.exec("BEGIN"));
    for (int f = 1; f <= 100; ++f) {
      ASSERT_TRUE(q.exec(QString("INSERT INTO \"Set 1 Curves\" VALUES (0, %1, 1.0)").arg(f)));
      if (f % 10 == 0) {
        ASSERT_TRUE(q.exec(QString("INSERT INTO \"Set 2 Curves\" VALUES (0, %1, 2.0)").arg(f)));
      }
    }
    ASSERT_TRUE(q.exec("COMMIT"));
    db.close();
  }
  // This has to come after the block above: Qt wants the connection's QSqlDatabase and QSqlQuery
  // objects gone before the connection is removed, and warns that it is still in use otherwise.
  QSqlDatabase::removeDatabase("small-criteria");
}

TEST_F(CriteriaTools, TheInspectorListsAndPrintsThePointsOfEveryMode) {
  QTemporaryDir samples;
  const auto names = testsupport::WriteSampleFolder(samples.path().toStdString());
  const QString event = samples.filePath(QString::fromStdString(names.front()));
  const QString small = home.filePath("small.mdb");
  MakeSmallCriteria(small);
  // Every call through this lambda reads the small database. The runs that need the standard
  // criteria or an unreadable database call RunTool directly.
  const auto inspect = [&](QStringList args) {
    return RunTool(QUORVANE_INSPECT, QStringList{"vf-list", event, "--vfcurves", small} + args);
  };
  // The standard criteria unless a database is given.
  const ToolRun standard = RunTool(QUORVANE_INSPECT, {"vf-list", event, "--mode", "2", "--criterion", "1"});
  ASSERT_EQ(standard.status, 0) << standard.out;
  EXPECT_EQ(standard.lines[0]["CriterionIndex"].toInt(), 1);
  EXPECT_FALSE(standard.lines[0]["limits"].toArray()[0].toArray()[0].isNull());
  for (const char* mode : {"2", "32", "42"}) {
    SCOPED_TRACE(mode);
    const ToolRun run = inspect({"--mode", mode, "--low", "1", "--high", "100"});
    ASSERT_EQ(run.status, 0) << run.out;
    const QJsonObject o = run.lines.at(0);
    EXPECT_EQ(o["ProcessType"].toInt(), QString(mode).toInt());
    // No --criterion was given, so the first one, 0, is used; it is also the only one in the small
    // database.
    EXPECT_EQ(o["CriterionIndex"].toInt(), 0);
    const QJsonArray grid = o["grid"].toArray();
    const QJsonArray points = o["points"].toArray();
    const QJsonArray limits = o["limits"].toArray();
    ASSERT_GT(points.size(), 0);
    // The grid has a heading row that the points and limits lack, so points[r] and limits[r]
    // belong to grid[r + 1].
    EXPECT_EQ(grid.size(), points.size() + 1);
    EXPECT_EQ(limits.size(), points.size());
    EXPECT_EQ(grid[0].toArray()[0].toString(), "Frequency\nHz");
    // The comma and spaces are part of the match: " in,    " does not occur in " in/s,    ", so a
    // velocity cell cannot pass for a displacement one.
    const QString unit = QString(mode) == "2" ? " in/s,    " : QString(mode) == "32" ? " in,    " : " g's,";
    for (qsizetype r = 0; r < points.size(); ++r) {
      const double f = points[r].toObject()["frequency"].toDouble();
      // Both ends are exclusive: a point at exactly 1 or 100 Hz must not be listed.
      EXPECT_GT(f, 1);
      EXPECT_LT(f, 100);
      EXPECT_TRUE(grid[r + 1].toArray()[1].toString().contains(unit));
      // The set 1 cell is blank exactly when that point has no set 1 limit, so the text and the
      // number must agree in both directions.
      EXPECT_EQ(grid[r + 1].toArray()[2].toString().isEmpty(), limits[r].toArray()[0].isNull());
    }
    EXPECT_EQ(o["options"].toArray().size(), 3);
  }

  // The channel boxes: without radial and vertical the transverse option is chosen.
  const ToolRun none = inspect({"--mode", "2", "--boxes", "none"});
  ASSERT_EQ(none.status, 0);
  EXPECT_EQ(none.lines[0]["channel"].toInt(), 2);
  EXPECT_FALSE(none.lines[0]["options"].toArray()[0].toObject()["enabled"].toBool());
  EXPECT_TRUE(none.lines[0]["options"].toArray()[2].toObject()["enabled"].toBool());
  // Channel 0 has no box ticked here, so asking for it is refused as a bad argument, as is the
  // unknown mode 5.
  EXPECT_EQ(inspect({"--mode", "2", "--boxes", "T", "--channel", "0"}).status, 2);
  EXPECT_EQ(inspect({"--mode", "5"}).status, 2);

  // The printout of the boxes' channels, and a failing title.
  const QString ops = home.filePath("list.jsonl");
  const ToolRun printed = inspect({"--mode", "2", "--boxes", "RT", "--print", "--metrics", "synthetic", "--ops", ops});
  ASSERT_EQ(printed.status, 0) << printed.out;
  const QJsonArray jobs = printed.lines[0]["jobs"].toArray();
  ASSERT_EQ(jobs.size(), 2);
  // R and T are channels 0 and 2. The vertical channel 1 lies between them and must be skipped,
  // not printed empty.
  EXPECT_EQ(jobs[0].toObject()["channel"].toInt(), 0);
  EXPECT_EQ(jobs[1].toObject()["channel"].toInt(), 2);
  EXPECT_GE(jobs[0].toObject()["pages"].toInt(), 1);
  EXPECT_TRUE(QFileInfo(ops).size() > 0);
  const QString pdf = home.filePath("list.pdf");
  EXPECT_EQ(inspect({"--mode", "42", "--print", "--pdf", pdf}).status, 0);
  EXPECT_TRUE(QFileInfo(pdf).size() > 0);
  // The small database holds only criterion 0, so looking up the title of 40 fails. The run must
  // then end with status 1 and leave no PDF behind.
  const ToolRun missing = inspect({"--mode", "2", "--criterion", "40", "--print", "--pdf", home.filePath("no.pdf")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.lines[0]["error"].toObject()["number"].toInt(), 3021);
  EXPECT_FALSE(QFileInfo::exists(home.filePath("no.pdf")));
  const ToolRun unreadable =
      RunTool(QUORVANE_INSPECT, {"vf-list", event, "--mode", "2", "--vfcurves", home.filePath("none.mdb")});
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.lines[0]["error"].toObject()["number"].toInt(), 3024);
  // The result is still written when the database cannot be opened, with the heading as the grid's
  // only row.
  EXPECT_EQ(unreadable.lines[0]["grid"].toArray().size(), 1);

  // --samples and --event change the event before the search.
  const ToolRun quiet = inspect({"--mode", "2", "--samples", "1:0..60=0", "--left", "0", "--right", "60"});
  ASSERT_EQ(quiet.status, 0) << quiet.out;
  // Finding no point is a normal result: the status is 0 and just the heading remains.
  EXPECT_EQ(quiet.lines[0]["grid"].toArray().size(), 1);
  // A sample range up to 100000 is refused as an argument, with status 2. The sample rate of 0
  // below is accepted as an argument and fails later in the run, so it gives status 1 and an error
  // record.
  EXPECT_EQ(inspect({"--mode", "2", "--samples", "1:0..100000=0"}).status, 2);
  const ToolRun refused = inspect({"--mode", "2", "--event", "SampleRate=0"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.lines[0]["error"].toObject()["number"].toInt(), 11);
}

}  // namespace
}  // namespace quorvane
