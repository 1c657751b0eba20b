// The engine over a real serial port: QSerialPort on the pseudo-terminal of
// the simulated seismograph.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "instrument/LinkTestSupport.h"
#include "instrument/SerialLine.h"
#include "support/UnitSimulator.h"

namespace quorvane::instrument {
namespace {

using testsupport::UnitConfig;
using testsupport::UnitSimulator;

// The unit works on its own thread: give it a moment to take the last bytes.
bool EventuallyInRunMode(const UnitSimulator& unit) {
  for (int i = 0; i < 200 && unit.InCommandMode(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return !unit.InCommandMode();
}

struct Bench {
  explicit Bench(UnitConfig config, int32_t baud = 9600) : unit(std::move(config)), line(QString::fromStdString(unit.DevicePath())) {
    unit.Start();
    EXPECT_TRUE(line.Open(baud)) << line.ErrorText();
    settings.BaudRate = baud;
    settings.ComDelay = 0.06f;
  }
  Link Make() { return Link(line, clock, ui, strings, settings); }
  UnitSimulator unit;
  SerialLine line;
  Clock clock;
  RecordingUi ui;
  StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
};

TEST(PtyLink, ContactIdentityAndCommandsOnARealPort) {
  UnitConfig config;
  config.serial = 4660;
  config.summary = "EVENT 1 2026-11-03 09:07";
  Bench b(config);
  Link link = b.Make();
  link.Contact();
  ASSERT_TRUE(link.ModeFlag.empty()) << (b.ui.lines.empty() ? "" : b.ui.lines.back());
  EXPECT_EQ(link.session.ContactedSerial, 4660u);
  EXPECT_EQ(b.ui.lines[1], "Contact made with Tarnet 4660");
  EXPECT_EQ(link.state.OperatingMode, "Waveform");
  EXPECT_EQ(link.window.EventEnd, "12");
  EXPECT_TRUE(EventuallyInRunMode(b.unit));
  EXPECT_EQ(b.unit.Base(), "HEX");

  link.ManualTrigger();
  EXPECT_EQ(b.ui.lines.back(), "Manual trigger mode activated.");
  EXPECT_TRUE(EventuallyInRunMode(b.unit));

  b.ui.answers = {LinkUi::Answer::Yes};
  link.ClearMemory();
  EXPECT_EQ(b.ui.lines.back(), "Memory cleared.");

  b.ui.answers = {LinkUi::Answer::Yes};
  link.SetTransducerGain(0x40);
  EXPECT_EQ(b.ui.lines.back(), "Transducer gain set to X4.");
  link.window.SerialNumber = "300";
  link.UploadSerialNumber();
  EXPECT_EQ(b.ui.lines.back(), "Seismograph serial number has been entered.");
  const auto writes = b.unit.EepromWrites();
  ASSERT_GE(writes.size(), 3u);
  EXPECT_EQ(writes[writes.size() - 2], "1 B604 EEC!");
  EXPECT_EQ(writes.back(), "2C B605 EEC!");
  EXPECT_TRUE(EventuallyInRunMode(b.unit));

  const auto dir = std::filesystem::temp_directory_path() / ("quorvane-pty-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  link.state.DownloadDirectory = dir.string() + "/";
  link.window.Code = "SUM1";
  link.DownloadSummary();
  std::ifstream f(dir / "SUM1.sum", std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(content.find("EVENT 1 2026-11-03 09:07"), std::string::npos);
  EXPECT_NE(content.find(std::string(50, '\0')), std::string::npos);
  EXPECT_TRUE(EventuallyInRunMode(b.unit));
  std::filesystem::remove_all(dir);
}

TEST(PtyLink, SpeedSearchFindsAUnitAtItsOnlySpeed) {
  UnitConfig config;
  config.onlyAtBaud = 4800;
  Bench b(config, 38400);
  b.settings.BaudRate = 0;
  Link link = b.Make();
  link.settings.ContactChecks = {1, 0, 0, 0, 0};
  link.Contact();
  EXPECT_TRUE(link.ModeFlag.empty());
  EXPECT_EQ(link.session.CurrentBaud, 4800);
  EXPECT_EQ(b.ui.lines[3], "Checking for seismograph at 4800 baud.");
}

TEST(PtyLink, MisbehavingUnitsGiveAClearFailure) {
  struct Case {
    const char* what;
    UnitConfig config;
  };
  std::vector<Case> cases;
  UnitConfig silent;
  silent.silent = true;
  cases.push_back({"silent", silent});
  UnitConfig garbage;
  garbage.garbage = true;
  cases.push_back({"garbage", garbage});
  for (auto& c : cases) {
    Bench b(c.config);
    Link link = b.Make();
    link.ManualTrigger();
    EXPECT_EQ(b.ui.lines.back(), "Seismograph not found at 9600 baud rate.  Check settings.") << c.what;
    EXPECT_EQ(b.unit.Received().find("XZ"), std::string::npos) << c.what;
  }
  // A unit whose replies are cut short: the calibration date cannot be read,
  // the contact stops, and a command sends nothing further.
  UnitConfig cut;
  cut.cutAfter = 4;
  Bench b(cut);
  Link link = b.Make();
  link.ManualTrigger();
  EXPECT_TRUE(link.session.ContactStopped);
  EXPECT_EQ(b.unit.Received().find("XZ"), std::string::npos);
  EXPECT_TRUE(EventuallyInRunMode(b.unit)) << "the unit is left in run mode";
}

}  // namespace
}  // namespace quorvane::instrument
