// The criteria editor driven from outside, and the inspector's dump of a
// criteria database.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QJsonArray>
#include <QTemporaryDir>

#include "ToolRun.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

class CriteriaTools : public ::testing::Test {
 protected:
  ToolRun Drive(const std::string& script) {
    return RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  }
  QString Database() const {
    QDirIterator it(home.path(), {"VFCurves.mdb"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
  }
  static std::vector<QJsonObject> Dumps(const ToolRun& run) { return run.With("window"); }
  QTemporaryDir home;
};

TEST_F(CriteriaTools, TheEditorAddsDeletesAndGraphsCriteriaAndThePointEditorOpensFromIt) {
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
  ASSERT_EQ(pointRows.size(), 250);
  EXPECT_EQ(pointRows[0].toArray(), (QJsonArray{"1", "0.5", "12.7"}));
  // The click opened the copy panel on the row.
  EXPECT_TRUE(points["controls"].toObject()["Frame1"].toObject()["visible"].toBool());
  EXPECT_EQ(points["controls"].toObject()["Label2"].toObject()["text"].toString(), "Amplitude to Copy = 0.0");

  // The graph of the second criterion.
  const QJsonArray graph = dumps[2]["pictures"].toObject()["Picture1"].toArray();
  QStringList texts;
  for (const auto& op : graph)
    if (op.toObject()["op"].toString() == "text") texts << op.toObject()["text"].toString();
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
  EXPECT_EQ(set2[0].toObject()["Set 2 (Amplitude)"].toDouble(), 0.5);
  EXPECT_EQ(set2[1].toObject()["Set 2 (Amplitude)"].toDouble(), 0);
  const ToolRun all = RunTool(QUORVANE_INSPECT, {"criteria", Database()});
  ASSERT_EQ(all.lines.size(), 1u);
  EXPECT_EQ(all.lines[0]["Titles"].toArray().size(), 7);
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"criteria", home.filePath("none.mdb")}).status, 1);
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"criteria", Database(), "--index", "x"}).status, 2);
}

}  // namespace
}  // namespace quorvane
