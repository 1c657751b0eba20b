// The transfer function as the checks reach it: quorvane-inspect make-event
// and transfer, and its windows in quorvane-drive.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTemporaryDir>

#include "ToolRun.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

struct TransferTools : ::testing::Test {
  QTemporaryDir data, home;
  QString Path(const char* name) { return data.filePath(name); }
  int MakeEvent(const char* name, QStringList args) {
    args.prepend(Path(name));
    args.prepend("make-event");
    return RunTool(QUORVANE_INSPECT, args).status;
  }
};

TEST_F(TransferTools, MakeEventWritesSinesThatTheTransferReadsBack) {
  ASSERT_EQ(MakeEvent("g.dtb", {"--rate", "1024", "--length", "3000", "--lead", "100", "--channel",
                                "R=sine:12:1500", "--channel", "V=sine:12:1000+sine:30:200", "--date", "2026-05-07",
                                "--time", "09:05"}),
            0);
  ASSERT_EQ(MakeEvent("r.dtb", {"--rate", "1024", "--length", "3000", "--lead", "100", "--channel",
                                "R=sine:12:750", "--channel", "V=zero", "--peak", "T=9"}),
            0);
  // Bad arguments: no rate, a channel letter, a step the stream cannot code.
  EXPECT_EQ(MakeEvent("x.dtb", {"--length", "3000"}), 2);
  EXPECT_EQ(MakeEvent("x.dtb", {"--rate", "1024", "--length", "3000", "--channel", "X=zero"}), 2);
  EXPECT_EQ(MakeEvent("x.dtb", {"--rate", "1024", "--length", "3000", "--channel", "R=sine:100:30000"}), 2);

  ToolRun run = RunTool(QUORVANE_INSPECT, {"transfer", Path("r.dtb"), Path("g.dtb")});
  ASSERT_EQ(run.status, 0) << run.out;
  QJsonObject o = run.lines.at(0);
  EXPECT_EQ(o["K"].toInt(), 401);
  EXPECT_EQ(o["LeftSample"].toArray()[0].toInt(), 101);
  EXPECT_EQ(o["GroundPeakFreq"].toDouble(), 12.0);
  EXPECT_NEAR(o["TransferMax"].toDouble(), 0.25, 1e-3);  // (750 / 1500) squared
  EXPECT_EQ(o["rows"].toArray().size(), 401);

  // An unreadable response is a failed analysis; the JSON still comes.
  run = RunTool(QUORVANE_INSPECT, {"transfer", Path("gone.dtb"), Path("g.dtb")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.lines.at(0)["TextBuffer"].toString(), "F");
  EXPECT_EQ(run.lines.at(0)["K"].toInt(), 0);
}

TEST_F(TransferTools, DriveChoosesBothEventsAndOpensTheResult) {
  ASSERT_EQ(MakeEvent("gnd.dtb", {"--rate", "1024", "--length", "3000", "--lead", "100", "--channel",
                                  "V=sine:12:1200"}),
            0);
  ASSERT_EQ(MakeEvent("resp.dtb", {"--rate", "1024", "--length", "3000", "--lead", "100", "--channel",
                                   "R=sine:12:600"}),
            0);
  const std::string script = "dump\nmenu Menu_Analysis_Transfer\nopen-folder " + data.path().toStdString() +
                             "\ndblclick File1 1\ncheck Option_Ground 1\ndblclick File1 0\ncheck Option2_1 1\n"
                             "dump\nclick Command_Analyze\ndump\nclose\ndump\n";
  const ToolRun run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  ASSERT_EQ(run.status, 0) << run.out;
  auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 4u);
  // The main window's folder, which browsing here leaves alone.
  const QString listed = dumps[0]["state"].toObject()["CurrentFolder"].toString();
  ASSERT_NE(listed, data.path() + "/");
  dumps.erase(dumps.begin());
  EXPECT_EQ(dumps[0]["window"].toString(), "Get_Transfer");
  QJsonObject state = dumps[0]["state"].toObject();
  EXPECT_EQ(state["TransferFileNames"].toArray(), QJsonArray({"resp.dtb", "gnd.dtb"}));
  EXPECT_EQ(state["TransferFolders"].toArray()[1].toString(), data.path() + "/");
  EXPECT_EQ(state["CurrentFolder"].toString(), listed);

  EXPECT_EQ(dumps[1]["window"].toString(), "Transferfunction");
  state = dumps[1]["state"].toObject();
  EXPECT_EQ(state["K"].toInt(), 401);
  EXPECT_EQ(state["TransferMaxFreq"].toDouble(), 12.0);
  EXPECT_NEAR(state["TransferMax"].toDouble(), 0.25, 1e-3);
  EXPECT_EQ(state["TransferLowFreq"].toInt(), 0);
  EXPECT_EQ(state["TransferHighFreq"].toInt(), 40);
  EXPECT_EQ(state["TextBuffer"].toString(), "Transfer Function: 12.00 Hz");
  EXPECT_EQ(state["TransferHeadings"].toArray().size(), 6);
  const QJsonObject pictures = dumps[1]["pictures"].toObject();
  for (const char* p : {"Picture1", "Picture2", "Picture3", "Picture4", "Picture5"})
    EXPECT_FALSE(pictures[p].toArray().isEmpty()) << p;

  EXPECT_EQ(dumps[1]["state"].toObject()["CurrentFolder"].toString(), listed);
  EXPECT_EQ(dumps[2]["window"].toString(), "Get_Transfer");
  EXPECT_EQ(dumps[2]["state"].toObject()["StatusPanel4"].toString(), "Transfer Function Files");
}

}  // namespace
}  // namespace quorvane
