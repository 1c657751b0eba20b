// The transcription in the check tools: quorvane-render transcription's
// values line (pages, blocks, cancel) and quorvane-drive's dump of the
// transcription window.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTemporaryDir>

#include "ToolRun.h"
#include "support/EventWriter.h"
#include "support/SineEvents.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

// Runs the render and drive tools on a scratch folder of sine events and checks the JSON they
// print. The folder is filled with byte-identical events, ev001.dtb upward, and their names are
// kept as one comma-joined list, ready for --files. The folder goes when its owner does, so that
// object has to outlive each tool run. One test reads the values line of a render, the other the
// window dump at the end of a drive script.
struct Selection {
  QTemporaryDir dir;
  QString files;
  explicit Selection(int n) {
    testsupport::SineEventOptions o;
    o.recordLength = 1024;
    o.lead = 100;
    for (size_t c = 0; c <= 3; ++c) o.channels[c] = {{10, 50}};
    const std::string bytes = testsupport::WriteBinaryEvent(testsupport::MakeSineEvent(o));
    for (int k = 1; k <= n; ++k) {
      const QString name = QStringLiteral("ev%1.dtb").arg(k, 3, 10, QLatin1Char('0'));
      testsupport::WriteFile(dir.filePath(name).toStdString(), bytes);
      files += (files.isEmpty() ? "" : ",") + name;
    }
  }
};

TEST(TranscriptionTools, RenderPagesBlocksAndCancel) {
  Selection s(16);
  const QString ops = s.dir.filePath("t.jsonl");
  auto run = RunTool(QUORVANE_RENDER, {"transcription", s.dir.path(), "--files", s.files, "--ops", ops});
  ASSERT_EQ(run.status, 0) << run.out;
  // The values line is the last one carrying "op"; back() needs at least one such line.
  QJsonObject v = run.With("op").back();
  EXPECT_EQ(v["pages"].toInt(), 2);
  EXPECT_EQ(v["job"].toString(), "ended");
  EXPECT_EQ(v["Label6"].toString(), "Finished");
  EXPECT_EQ(v["ErrorMode"].toInt(), 0);
  const QJsonArray blocks = v["blocks"].toArray();
  ASSERT_EQ(blocks.size(), 16);
  // Names given in lower case come back in upper case, and the sixteenth event is the one that
  // spills to page 2.
  EXPECT_EQ(blocks[15].toObject()["file"].toString(), "EV016.DTB");
  EXPECT_EQ(blocks[15].toObject()["page"].toInt(), 2);
  EXPECT_EQ(blocks[0].toObject()["status"].toString(), "");
  EXPECT_NEAR(v["u"].toDouble(), (v["PlotBottom"].toDouble() - v["PlotTop"].toDouble()) / 32.5, 1e-6);

  // The preview's second page, and Cancel pressed after two blocks.
  run = RunTool(QUORVANE_RENDER,
                {"transcription", s.dir.path(), "--files", s.files, "--device", "preview", "--first", "16"});
  // --first counts from 1: starting at 16 of 16 leaves one block, and the page keeps its number 2.
  v = run.With("op").back();
  EXPECT_EQ(v["PageNumber"].toInt(), 2);
  EXPECT_EQ(v["blocks"].toArray().size(), 1);
  run = RunTool(QUORVANE_RENDER,
                {"transcription", s.dir.path(), "--files", s.files, "--cancel-after", "2", "--ops", ops});
  v = run.With("op").back();
  // Cancelling stops after 2 of the 16 blocks, yet the job closes as a full run does, "ended" and
  // "Finished".
  EXPECT_EQ(v["blocks"].toArray().size(), 2);
  EXPECT_EQ(v["job"].toString(), "ended");
  EXPECT_EQ(v["Label6"].toString(), "Finished");
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"transcription", s.dir.path(), "--files", s.files, "--order", "A,R,X,T"}).status,
            2);
}

TEST(TranscriptionTools, DriveOpensTheWindowOnTheMarkedFiles) {
  Selection s(2);
  QTemporaryDir home;
  // The files are marked before the menu opens the window on them, and leaving MetricScale is what
  // takes the typed value in.
  const std::string script = "open-folder " + s.dir.path().toStdString() +
                             "\nclick Command_SelectAll\nmenu Menu_Analysis_Transcribe\n"
                             "type MetricScale 100\nleave MetricScale\nclick Command_Cancel\ndump\nclose\n";
  const ToolRun run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["window"].toString(), "Transcribe");
  const QJsonObject state = dumps[0]["state"].toObject();
  EXPECT_EQ(state["TranscribeCancel"].toInt(), 1);
  // The typed 100 is divided by 25.4 and kept to two decimals, 3.94; turned back, 3.94 * 25.4 =
  // 100.076, so the box below reads 100.08.
  EXPECT_NEAR(state["FixedSeisScale"].toDouble(), 3.94, 1e-6);
  EXPECT_EQ(state["FixedAirScale"].toDouble(), 120);
  EXPECT_TRUE(state["VariableScale"].toBool());
  EXPECT_EQ(state["EventComments"].toArray().size(), 6);
  EXPECT_EQ(state["UserHeadings"].toArray().size(), 6);
  EXPECT_EQ(state["ErrorMode"].toInt(), 0);
  const QJsonObject controls = dumps[0]["controls"].toObject();
  EXPECT_EQ(controls["MetricScale"].toObject()["text"].toString(), "100.08");
  EXPECT_FALSE(controls["Command_Cancel"].toObject()["enabled"].toBool());
  EXPECT_TRUE(controls["Command_Print"].toObject()["enabled"].toBool());
}

}  // namespace
}  // namespace quorvane
