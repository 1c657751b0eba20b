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

// Two events made as units of other gains and sample rates make them: the
// transfer function is the ratio of the two motions' powers, and the
// cross-correlation relates the two motions (100 % for the same motion);
// two events of other sample rates are not compared.
TEST_F(TransferTools, TwoEventsRelateTheirMotionsWhateverTheGainsAndRates) {
  // Radial and vertical 16-Hz sines, a transverse 10-Hz one, of `counts`
  // counts (the vertical and transverse three quarters of the radial),
  // three seconds after a quarter of a second of zeros.
  auto make = [this](const char* name, int rate, int gain, int counts) {
    const QString r = QString::number(counts), v = QString::number(counts * 3 / 4);
    return MakeEvent(name, {"--rate", QString::number(rate), "--length", QString::number(3 * rate), "--lead",
                            QString::number(rate / 4), "--gain", QString::number(gain), "--channel",
                            "R=sine:16:" + r, "--channel", "V=sine:16:" + v, "--channel", "T=sine:10:" + v,
                            "--channel", "A=zero"});
  };
  // Gain codes 0, 1, 2: 1, 0.5 and 0.25 in/s per 100 counts.
  ASSERT_EQ(make("g.dtb", 1024, 0, 400), 0);     // 4 in/s
  ASSERT_EQ(make("same.dtb", 1024, 0, 400), 0);  // 4 in/s
  ASSERT_EQ(make("twice.dtb", 1024, 0, 800), 0);  // 8 in/s
  ASSERT_EQ(make("g1.dtb", 1024, 1, 800), 0);    // 4 in/s at gain 1
  ASSERT_EQ(make("h1.dtb", 1024, 1, 400), 0);    // 2 in/s at gain 1
  ASSERT_EQ(make("h2.dtb", 1024, 2, 800), 0);    // 2 in/s at gain 2
  ASSERT_EQ(make("f2048.dtb", 2048, 0, 800), 0);  // 8 in/s
  ASSERT_EQ(make("s512.dtb", 512, 0, 400), 0);   // 4 in/s
  const struct {
    const char* name;
    const char* response;  // the compared event
    const char* ground;    // the loaded one
    double ratio;          // the response motion's power over the ground's
    const char* percent;   // the cross-correlation's seismic lines; none refused
  } cases[] = {
      {"same gain and rate, the same motion", "same.dtb", "g.dtb", 1, "100.00%"},
      {"same gain and rate, twice the motion", "twice.dtb", "g.dtb", 4, "200.00%"},
      {"gain 1 against 0, the same motion", "g1.dtb", "g.dtb", 1, "100.00%"},
      {"gain 1 against 2, the same motion", "h1.dtb", "h2.dtb", 1, "100.00%"},
      {"gain 0 against 1, twice the motion", "twice.dtb", "g1.dtb", 4, "200.00%"},
      {"2048 against 1024 sps, twice the motion", "f2048.dtb", "g.dtb", 4, nullptr},
      {"512 against 1024 sps, the same motion", "s512.dtb", "g.dtb", 1, nullptr},
      {"1024 against 512 sps, twice the motion", "twice.dtb", "s512.dtb", 4, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun transfer = RunTool(QUORVANE_INSPECT, {"transfer", Path(c.response), Path(c.ground)});
    ASSERT_EQ(transfer.status, 0) << transfer.out;
    const QJsonObject o = transfer.lines.at(0);
    EXPECT_NEAR(o["TransferMax"].toDouble(), c.ratio, 0.02 * c.ratio);
    EXPECT_EQ(o["TransferMaxFreq"].toDouble(), 16.0);
    EXPECT_NEAR(o["ResponsePeakPower"].toDouble() / o["GroundPeakPower"].toDouble(), c.ratio, 0.02 * c.ratio);

    const ToolRun cross = RunTool(QUORVANE_INSPECT, {"analyse", Path(c.ground), "--what", "cross-correlation",
                                                     "--compare", Path(c.response)},
                                  {}, true);
    if (!c.percent) {
      EXPECT_EQ(cross.status, 1);
      EXPECT_NE(cross.out.find("You cannot compare two events with different sample rates."), std::string::npos)
          << cross.out;
      continue;
    }
    ASSERT_EQ(cross.status, 0) << cross.out;
    const QJsonArray lines = cross.With("lines").at(0)["lines"].toArray();
    ASSERT_EQ(lines.size(), 4);
    for (const auto& line : lines) {
      const QString text = line.toString();
      const double percent = text.mid(text.indexOf(": ") + 2).chopped(1).toDouble();
      const double expected = QString::fromLatin1(c.percent).chopped(1).toDouble();
      EXPECT_NEAR(percent, expected, 0.02 * expected) << text.toStdString();
    }
  }
  // The same pair as before gives the figures it gave: the products of the
  // same counts, equal to the loaded event's squares.
  const ToolRun same = RunTool(QUORVANE_INSPECT, {"analyse", Path("g.dtb"), "--what", "cross-correlation",
                                                  "--compare", Path("same.dtb")});
  ASSERT_EQ(same.status, 0);
  EXPECT_EQ(same.lines.at(0)["P"], same.lines.at(0)["Q"]);
}

}  // namespace
}  // namespace quorvane
