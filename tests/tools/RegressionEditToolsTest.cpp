// Add, merge and find-and-replace of regression databases as the checks
// reach them: quorvane-inspect regdb --add, regdb-merge and regdb-replace,
// and quorvane-drive through the menus.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include "ToolRun.h"
#include "shell/Recordsets.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

// Runs the regression database tools as separate processes and checks both their JSON answers and
// the database files they leave behind. A new temporary folder for each test holds two small event
// files written by SetUp, while Made builds further databases through the tool itself. Shots then
// opens a finished database directly, so a result is also checked by a route that does not pass
// through the tool's output. Within a test the order of runs matters: later steps work on the
// records that earlier adds, merges and replacements left in the same file.
struct RegressionEditTools : ::testing::Test {
  QTemporaryDir dir;
  // Initialised from dir, so it must stay declared after it. The databases are made in dir itself,
  // which keeps this folder to event files.
  QString events = dir.filePath("events");

  void SetUp() override {
    QDir().mkpath(events);
    // Two events at gain 0.5: radial, vertical and transverse counts.
    const int peaks[2][3] = {{1000, 400, 250}, {200, 100, 50}};
    for (int i = 0; i < 2; ++i) {
      testsupport::SynthOptions o;
      o.eventNo = i + 1;
      testsupport::EventFileSpec spec = testsupport::MakeBlastEvent(o);
      // The gain code 1 sits above the shift and 123 below it. The 123 comes back in the metric
      // add as an airblast of 2.46, which is 0.02 for each count.
      spec.header.gainAndAcoustic = static_cast<uint16_t>((1 << testsupport::kGainShift) | 123);
      spec.header.flags = 0;
      // At this gain a count is worth 0.005 in US units: the first event's radial 1000 reads back
      // as 5.0 and its vertical 400 as 2.0. Changing a peak or the gain changes the expected
      // velocities in the tests below.
      spec.header.peakR = static_cast<uint16_t>(peaks[i][0]);
      spec.header.peakV = static_cast<uint16_t>(peaks[i][1]);
      spec.header.peakT = static_cast<uint16_t>(peaks[i][2]);
      spec.comments.reset();
      const std::string bytes = testsupport::WriteBinaryEvent(spec);
      // The file object goes out of scope at the end of each pass, which flushes and closes the
      // event before a tool process opens it.
      QFile f(events + QStringLiteral("/EV00%1.DTB").arg(i + 1));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
  }
  // Makes a database with one record for each shot, in the order given, each at station Pit and
  // distance 12.3. The replace test relies on that shared distance to match several records at
  // once. The checks are EXPECT because an ASSERT cannot be used in a function that returns a
  // value, so a failed run still returns the path.
  QString Made(const QString& name, const QStringList& shots) {
    const QString path = dir.filePath(name);
    QFile csv(dir.filePath(name + ".csv"));
    EXPECT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Shot Number,Station,Distance\n");
    for (const QString& s : shots) csv.write((s + ",Pit,12.3\n").toUtf8());
    // The tool is another process and sees only what has reached the disk, so the buffered rows
    // must be written out first.
    csv.close();
    const ToolRun made = RunTool(QUORVANE_INSPECT, {"regdb", path, "--create", "--rows", csv.fileName()});
    EXPECT_EQ(made.status, 0) << made.out;
    return path;
  }
  // Lists the shot numbers in the order the recordset gives them, so a comparison covers the order
  // of the records as well as their number. Records added from event files come out as 0.
  static std::vector<int> Shots(const QString& path) {
    std::vector<int> out;
    auto rs = shell::Recordset::Open(shell::Database::Open(path), QStringLiteral("Data"));
    for (; !rs->Eof(); rs->MoveNext()) out.push_back(rs->Field(QStringLiteral("Shot Number")).toInt());
    return out;
  }
};

// A calibration record marked among the blasts adds no record; the JSON
// names it under "left".
TEST_F(RegressionEditTools, InspectAddLeavesCalibrationRecordsOut) {
  // The file is CAL.DTB but is asked for as cal.dtb: names match whatever their case, and the
  // answer uses the name on disk.
  testsupport::WriteFile((events + "/CAL.DTB").toStdString(),
                         testsupport::WriteBinaryEvent(testsupport::MakeCalibrationRecord({})));
  const QString db = dir.filePath("cal.reg");
  const ToolRun run = RunTool(QUORVANE_INSPECT, {"regdb", db, "--create", "--add", events, "--files",
                                                 "cal.dtb,EV001.DTB", "--units", "us"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.lines[0]["added"].toInt(), 1);
  EXPECT_EQ(run.lines[0]["left"].toArray(), QJsonArray{"CAL.DTB"});
  ASSERT_EQ(run.lines[0]["records"].toArray().size(), 1);
  // The radial peak of 5.0 shows that the one record added is EV001 and not the calibration
  // record.
  EXPECT_DOUBLE_EQ(run.lines[0]["records"].toArray()[0].toObject()["Radial PPV"].toDouble(), 5.0);
}

TEST_F(RegressionEditTools, InspectAddsMergesAndReplaces) {
  // Add in both unit systems.
  const QString db = dir.filePath("site.reg");
  // The files are listed in reverse order and one in lower case. Records follow the list, not the
  // folder, so EV001 becomes records[1].
  ToolRun run = RunTool(QUORVANE_INSPECT, {"regdb", db, "--create", "--add", events, "--files", "ev002.dtb,EV001.DTB",
                                           "--units", "metric"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.lines[0]["added"].toInt(), 2);
  QJsonArray records = run.lines[0]["records"].toArray();
  ASSERT_EQ(records.size(), 2);
  // 1000 counts are 5.0 in US units, and 5.0 × 25.4 = 127.0. The transverse 250 counts give 1.25 ×
  // 25.4 = 31.75.
  EXPECT_DOUBLE_EQ(records[1].toObject()["Radial PPV"].toDouble(), 127.0);
  EXPECT_DOUBLE_EQ(records[1].toObject()["Transverse PPV"].toDouble(), 31.75);
  EXPECT_FLOAT_EQ(static_cast<float>(records[1].toObject()["Airblast"].toDouble()), 2.46f);
  // Without --create the tool adds to the existing database, so EV001 goes in a second time as the
  // third record, now in US units.
  run = RunTool(QUORVANE_INSPECT, {"regdb", db, "--add", events, "--files", "EV001.DTB", "--units", "us"});
  ASSERT_EQ(run.status, 0) << run.out;
  records = run.lines[0]["records"].toArray();
  ASSERT_EQ(records.size(), 3);
  EXPECT_DOUBLE_EQ(records[2].toObject()["Peak Velocity"].toDouble(), 5.0);
  EXPECT_DOUBLE_EQ(records[2].toObject()["Vertical PPV"].toDouble(), 2.0);

  // Merge: 3 + 5 records in order; the refusals exit 1.
  const QString a = Made("a.reg", {"1", "2", "3"});
  const QString b = Made("b.reg", {"4", "5", "6", "7", "8"});
  const QString merged = dir.filePath("merged.reg");
  run = RunTool(QUORVANE_INSPECT, {"regdb-merge", merged, a, b});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.lines[0]["records"].toInt(), 8);
  EXPECT_TRUE(run.lines[0]["error"].isNull());
  EXPECT_EQ(Shots(merged), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // The three refusals are a single source, a target that is also a source, and an existing target
  // with the replacement declined.
  struct Refusal {
    QStringList args;
    QString message;
  } refusals[] = {{{"regdb-merge", merged, a}, "There must be at least 2 databases selected."},
                  {{"regdb-merge", a, b, a},
                   QDir::toNativeSeparators(a) + " is one of the databases to merge. A source cannot be the merge "
                                                 "target: choose a new file for the merged database."},
                  {{"regdb-merge", merged, b, a, "--replace", "no"}, "The database already exists.  Do you want to replace it?"}};
  for (const Refusal& r : refusals) {
    run = RunTool(QUORVANE_INSPECT, r.args);
    EXPECT_EQ(run.status, 1) << r.message.toStdString();
    EXPECT_EQ(run.lines[0]["message"].toString(), r.message);
  }
  // A refused merge must leave both the target and its sources as they were, even where the target
  // was itself a source.
  EXPECT_EQ(Shots(merged), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Shots(a), (std::vector<int>{1, 2, 3}));
  run = RunTool(QUORVANE_INSPECT, {"regdb-merge", merged, b, a, "--replace", "yes"});
  EXPECT_EQ(run.status, 0);
  // The old eight records are gone rather than added to, and the sources follow the order of the
  // arguments: b before a.
  EXPECT_EQ(Shots(merged), (std::vector<int>{4, 5, 6, 7, 8, 1, 2, 3}));

  // Find and replace on a selection, confirmed; then a refusal.
  run = RunTool(QUORVANE_INSPECT, {"regdb-replace", merged, "--replace", "--find", "6=12.34", "--with", "6=40", "0=99",
                                   "--answers", "yes,no", "--filter", "0:>:4"});
  ASSERT_EQ(run.status, 0) << run.out;
  const QJsonObject out = run.lines[0];
  // The filter keeps shots 5 to 8. Their distance of 12.3 matches the 12.34 looked for, so the
  // comparison does not need equal digits.
  EXPECT_EQ(out["matches"].toInt(), 4);
  // Shot 5 is answered yes and shot 6 no, while 7 and 8 have no answer left: 1 + 2 = 3
  // replacements.
  EXPECT_EQ(out["replacements"].toInt(), 3);  // a box without an answer takes its default, Yes
  EXPECT_EQ(out["prompts"].toArray().size(), 4);
  EXPECT_EQ(out["prompts"].toArray()[0].toString(), "Match Found\rShot Number: 5\rStation: Pit\rDistance: 12.3\r");
  EXPECT_EQ(out["summary"].toString(), "Matches Found: 4   Replacements Made: 3");
  run = RunTool(QUORVANE_INSPECT, {"regdb-replace", merged, "--replace", "--find", "0=4", "--with", "0=abc"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.lines[0]["message"].toString(), "The entry is not a proper value.");
  // Shot 4 is still there to be found because the refused "abc" changed nothing. The 12.6 given
  // for the shot number reads back as 13.
  run = RunTool(QUORVANE_INSPECT, {"regdb-replace", merged, "--replace", "--find", "0=4", "--with", "0=12.6"});
  EXPECT_EQ(run.status, 0);
  // The records whose distance became 40 (shots 5, 7 and 8) go.
  run = RunTool(QUORVANE_INSPECT, {"regdb-replace", merged, "--delete", "--find", "6=40"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lines[0]["deletions"].toInt(), 3);
  // Shot 6 survives because its replacement was declined and its distance is still 12.3; shots 1
  // to 3 were outside the filter.
  EXPECT_EQ(Shots(merged), (std::vector<int>{13, 6, 1, 2, 3}));
}

TEST_F(RegressionEditTools, DriveRunsTheThreeFlowsThroughTheMenus) {
  QTemporaryDir home;
  const QString db = Made("drive.reg", {"1", "2"});
  const QString other = Made("other.reg", {"9"});
  const QString merged = dir.filePath("joined.reg");
  // Replies are queued before the command that asks for them, since a dialog holds up the script
  // until it is answered. The add comes before the merge, so the merge takes the database with the
  // events already in it.
  const std::string script = "open-folder " + events.toStdString() +
                             "\nclick Command_SelectAll\n"
                             "reply yes\nreply open:" + db.toStdString() + "\n"
                             "menu Menu_Regression_Add\n"
                             "dump\nclose\n"
                             "menu Menu_Regression_Merge\n"
                             "reply open:" + db.toStdString() + "\nclick Command_AddDatabase\n"
                             "reply open:" + other.toStdString() + "\nclick Command_AddDatabase\n"
                             "reply save:" + merged.toStdString() + "\nreply open:" + merged.toStdString() + "\n"
                             "click Command_Merge\n"
                             "menu Menu_Actions_Delete\n"
                             "type Text1_0 2\n"
                             "check Check1 0\n"
                             "click Command_Accept\n"
                             "dump\nclose\n";
  const ToolRun run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 2u) << run.out;
  EXPECT_EQ(dumps[0]["window"].toString(), "Regression_Data");
  // Two records from Made and one for each of the two selected events.
  EXPECT_EQ(dumps[0]["state"].toObject()["Selection"].toObject()["RecordCount"].toInt(), 4);
  // Read after the whole script has run: shot 2 is still here, so the later delete touched only
  // the merged file.
  EXPECT_EQ(Shots(db), (std::vector<int>{1, 2, 0, 0}));
  // The merged database, less the shot deleted in it.
  EXPECT_EQ(dumps[1]["state"].toObject()["RegressionDatabasePath"].toString(), merged);
  // The merge gives 1, 2, 0, 0 and then 9 from the second database; deleting shot 2 leaves these
  // four.
  EXPECT_EQ(Shots(merged), (std::vector<int>{1, 0, 0, 9}));
  // The script can raise other messages too, so the summary is looked for among them all and not
  // at a fixed place.
  bool summary = false;
  for (const QJsonObject& m : run.With("message"))
    if (m["text"].toString() == "Matches Found: 1   Deletions Made: 1") summary = true;
  EXPECT_TRUE(summary) << run.out;
}

}  // namespace
}  // namespace quorvane
