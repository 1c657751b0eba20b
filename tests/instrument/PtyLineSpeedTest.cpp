// The serial line hands the unit every byte at the speed it was sent for: a
// speed change and a close wait until the bytes have left, and closing keeps
// the speed the line was given. The simulated unit judges each byte by the
// line's speed when it arrives.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "instrument/PtyRig.h"
#include "support/SampleEvents.h"

namespace quorvane::instrument {
namespace {

using testsupport::UnitConfig;

TEST(PtyLineSpeed, ClosingKeepsTheSpeedTheLineWasGiven) {
  testsupport::UnitSimulator unit{UnitConfig{}};  // the line starts at 38400 bit/s
  unit.Start();
  for (int32_t baud : {9600, 1200, 19200}) {
    SerialLine line(QString::fromStdString(unit.DevicePath()));
    ASSERT_TRUE(line.Open(baud)) << line.ErrorText();
    line.Close();
    EXPECT_EQ(unit.LineSpeed(), baud);
    // The port is free for the next program.
    SerialLine again(QString::fromStdString(unit.DevicePath()));
    EXPECT_TRUE(again.Open(baud)) << again.ErrorText();
  }
}

TEST(PtyLineSpeed, TheLastBytesBeforeACloseAreHeardAtTheirSpeed) {
  UnitConfig config;
  config.onlyAtBaud = 9600;
  testsupport::UnitSimulator unit(config);
  unit.Start();
  SerialLine line(QString::fromStdString(unit.DevicePath()));
  ASSERT_TRUE(line.Open(9600)) << line.ErrorText();
  ASSERT_TRUE(line.Write("^"));
  ASSERT_TRUE(unit.Settle());
  EXPECT_TRUE(unit.InCommandMode());
  ASSERT_TRUE(line.Write("GO\r"));
  line.Close();
  ASSERT_TRUE(unit.Settle());
  EXPECT_FALSE(unit.InCommandMode()) << "the last command was heard at 9600 bit/s";
}

struct Command {
  const char* name;
  std::function<void(Link&)> run;
  const char* action;  // what the unit must have heard, when anything
};

// Each command on a port of its own, opened at the unit's one speed and
// closed at its end, as the command-line tool runs them: the unit hears the
// command and the final GO, and goes on recording.
void RunEachOnItsOwnPort(const std::vector<Command>& commands) {
  UnitConfig config;
  config.onlyAtBaud = 9600;
  config.lastRecord = 2;
  config.summary = "EVENT 1";
  config.onOffLog = "ON 2026-01-05 07:00";
  for (int n = 1; n <= 2; ++n) {
    testsupport::SynthOptions o;
    o.eventNo = n;
    o.seed = static_cast<unsigned>(n);
    o.recordLength = 200;
    o.serial = 1234;
    config.events[n] = testsupport::MakeBlastEvent(o);
  }
  testsupport::UnitSimulator unit(config);
  unit.Start();
  const auto dir = std::filesystem::temp_directory_path() / ("quorvane-speed-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    SerialLine line(QString::fromStdString(unit.DevicePath()));
    ASSERT_TRUE(line.Open(9600)) << line.ErrorText();
    Clock clock;
    RecordingUi ui;
    StringTable strings = StringTable::BuiltIn();
    LinkSettings settings;
    settings.BaudRate = 9600;
    // The line carries each byte in its time: a reply needs some margin
    // over the silence that ends a read.
    settings.ComDelay = 0.1f;
    settings.ContactChecks = {1, 0, 0, 0, 0};
    Link link(line, clock, ui, strings, settings);
    link.state.DownloadDirectory = dir.string() + "/";
    link.ProgramFolder = dir.string() + "/";
    link.window.Code = "SPD";
    c.run(link);
    EXPECT_TRUE(link.ModeFlag.empty()) << (ui.lines.empty() ? "" : ui.lines.back());
    line.Close();
    ASSERT_TRUE(unit.Settle());
    EXPECT_FALSE(unit.InCommandMode()) << "the unit did not hear the final GO";
    if (c.action) {
      const auto actions = unit.Actions();
      EXPECT_TRUE(!actions.empty() && actions.back() == c.action);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(PtyLineSpeed, CallInCommandsAreHeard) {
  std::vector<Command> commands;
  static const char* kWords[] = {"*0", "*1", "*2", "*3", "*4"};
  for (int k = 0; k <= 4; ++k) commands.push_back({kWords[k], [k](Link& l) { l.AutoCall(k); }, kWords[k]});
  RunEachOnItsOwnPort(commands);
}

TEST(PtyLineSpeed, EveryCommandLeavesTheUnitRecording) {
  RunEachOnItsOwnPort({
      {"trigger", [](Link& l) { l.ManualTrigger(); }, "XZ"},
      {"clear log", [](Link& l) { l.ClearOnOffLog(); }, "XF"},
      {"summary", [](Link& l) { l.DownloadSummary(); }, nullptr},
      {"on/off log", [](Link& l) { l.DownloadOnOffLog(); }, nullptr},
      {"range", [](Link& l) {
         l.window.EventStart = "1";
         l.window.EventEnd = "2";
         l.DownLoadRange();
       }, nullptr},
      {"memory", [](Link& l) { l.DownloadAll(); }, nullptr},
  });
}

}  // namespace
}  // namespace quorvane::instrument
