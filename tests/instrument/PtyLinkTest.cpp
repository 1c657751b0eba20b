// The engine over a real serial port: QSerialPort on the pseudo-terminal of
// the simulated seismograph.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "instrument/PtyRig.h"

namespace quorvane::instrument {
namespace {

using testsupport::UnitConfig;

// The rig at 9600 bit/s unless told otherwise.
struct Bench : PtyRig {
  explicit Bench(UnitConfig config, int32_t baud = 9600) : PtyRig(std::move(config), baud) {}
};

// One link runs the whole sequence, so each command starts from whatever state the previous one
// left. The run mode checks in between show that the unit went back to recording and was not left
// waiting for commands.
TEST(PtyLink, ContactIdentityAndCommandsOnARealPort) {
  UnitConfig config;
  config.serial = 4660;
  config.summary = "EVENT 1 2026-11-03 09:07";
  Bench b(config);
  Link link = b.Make();
  link.Contact();
  // An empty ModeFlag is how the test recognises a contact that went through. The ternary keeps
  // back() from being called on an empty list when nothing was printed.
  ASSERT_TRUE(link.ModeFlag.empty()) << (b.ui.lines.empty() ? "" : b.ui.lines.back());
  EXPECT_EQ(link.session.ContactedSerial, 4660u);
  EXPECT_EQ(b.ui.lines[1], "Contact made with Tarnet 4660");
  EXPECT_EQ(link.state.OperatingMode, "Waveform");
  EXPECT_EQ(link.window.EventEnd, "12");
  EXPECT_TRUE(b.EventuallyInRunMode());
  EXPECT_EQ(b.unit.Base(), "HEX");

  link.ManualTrigger();
  EXPECT_EQ(b.ui.lines.back(), "Manual trigger mode activated.");
  EXPECT_TRUE(b.EventuallyInRunMode());

  // The answer has to be queued before the call, because ClearMemory asks its question before it
  // returns.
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
  // The lookup below subtracts 2 from an unsigned size, so a shorter list must stop the test here.
  // Asking for three also demands a write ahead of the serial number's two.
  ASSERT_GE(writes.size(), 3u);
  // The serial number goes out as two hexadecimal bytes, high byte first: 300 is 1 * 256 + 44, so
  // 1 goes to B604 and 2C, which is 44, to B605.
  EXPECT_EQ(writes[writes.size() - 2], "1 B604 EEC!");
  EXPECT_EQ(writes.back(), "2C B605 EEC!");
  EXPECT_TRUE(b.EventuallyInRunMode());

  const auto dir = std::filesystem::temp_directory_path() / ("quorvane-pty-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  link.state.DownloadDirectory = dir.string() + "/";
  link.window.Code = "SUM1";
  link.DownloadSummary();
  const std::string content = ReadAll(dir / "SUM1.sum");
  EXPECT_NE(content.find("EVENT 1 2026-11-03 09:07"), std::string::npos);
  // The count constructor is needed here, since a plain literal of zero bytes would end at its
  // first one and match any content.
  EXPECT_NE(content.find(std::string(50, '\0')), std::string::npos);
  EXPECT_TRUE(b.EventuallyInRunMode());
  std::filesystem::remove_all(dir);
}

TEST(PtyLink, SpeedSearchFindsAUnitAtItsOnlySpeed) {
  UnitConfig config;
  config.onlyAtBaud = 4800;
  Bench b(config, 38400);
  // With a rate of 0 the contact looks for the speed itself: the line opens at 38400, where this
  // unit hears nothing, and must end up at 4800.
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
    // XZ is what a manual trigger sends, so its absence from the received bytes shows that the
    // failed contact ended the command before it could act on the unit.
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
  EXPECT_TRUE(b.EventuallyInRunMode()) << "the unit is left in run mode";
}

// A window that notes, at every question, whether the unit is recording.
struct WatchingUi : RecordingUi {
  // Must be set before the first question, as calling an empty std::function throws.
  std::function<bool()> recording;
  std::vector<bool> recordingAtQuestion;
  Answer Ask(const std::string& text, bool withCancel, bool defaultNo) override {
    // Sampled before the base class answers, so the entry describes the unit while the question is
    // still open.
    recordingAtQuestion.push_back(recording());
    return RecordingUi::Ask(text, withCancel, defaultNo);
  }
};

// The day's on/off log or summary, downloaded again after the unit's log or
// memory was cleared: the earlier file is replaced only after the same
// question the downloads ask, answered Yes; No keeps it and the terminal
// says so. The unit is recording whenever a question waits.
TEST(PtyLink, TheDaysLogOrSummaryIsReplacedOnlyAfterTheUsersYes) {
  struct Case {
    const char* what;
    bool summary;
    bool earlier;  // the day's file is there from a download before
    LinkUi::Answer answer;
  };
  const Case cases[] = {
      {"log, no file yet", false, false, LinkUi::Answer::Yes},
      {"log, replaced", false, true, LinkUi::Answer::Yes},
      {"log, kept", false, true, LinkUi::Answer::No},
      {"log, cancelled", false, true, LinkUi::Answer::Cancel},
      {"summary, no file yet", true, false, LinkUi::Answer::Yes},
      {"summary, replaced", true, true, LinkUi::Answer::Yes},
      {"summary, kept", true, true, LinkUi::Answer::No},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnitConfig config = testsupport::UnitHolding(2);
    config.onOffLog = "ON 12/17/26 07:00\r\nOFF 12/17/26 18:00\r\n";
    Bench b(config);
    WatchingUi ui;
    ui.recording = [&b] { return b.EventuallyInRunMode(); };
    // Built directly and not through Make, so that the questions reach the watching window instead
    // of the rig's own.
    Link link(b.line, b.clock, ui, b.strings, b.settings);
    const auto dir = FreshTestFolder("quorvane-stored-");
    link.state.DownloadDirectory = dir.string() + "/";
    const auto download = [&] { c.summary ? link.DownloadSummary() : link.DownloadOnOffLog(); };
    // Worked out afresh at each call, after a download has run, because the test never sets Code
    // itself.
    const auto path = [&] { return dir / (link.window.Code + (c.summary ? ".sum" : ".txt")); };

    std::string before;
    if (c.earlier) {
      ui.answers = {LinkUi::Answer::No};  // the log's "View it now?"
      download();
      before = ReadAll(path());
      ASSERT_FALSE(before.empty());
      ui.answers = {LinkUi::Answer::Yes};  // Clear Memory's question
      // Clearing makes the second download differ from the first. Without it, a replaced file
      // could not be told from a kept one.
      c.summary ? link.ClearMemory() : link.ClearOnOffLog();
      ASSERT_TRUE(link.Succeeded);
    }
    // Only the questions are reset, so that the search below sees the second download alone. The
    // recording samples stay, and the loop at the end also covers the preparation.
    ui.questions.clear();
    // When the day's file exists, the first answer meets the replace question and the No is left
    // for the log's offer to view it.
    ui.answers = {c.answer, LinkUi::Answer::No};
    download();

    const std::string after = ReadAll(path());
    const bool asked = std::any_of(ui.questions.begin(), ui.questions.end(), [&](const std::string& q) {
      return q == b.strings.Text(490) + "\n" + path().string();
    });
    EXPECT_EQ(asked, c.earlier);
    ASSERT_FALSE(after.empty());
    // For "log, kept" this is false and the file must equal the earlier one. For "log, no file
    // yet" it is true, and before is still empty.
    const bool replaced = !c.earlier || c.answer == LinkUi::Answer::Yes;
    if (replaced) {
      EXPECT_NE(after, before);
      EXPECT_EQ(link.LastFileWritten, path().string());
    } else {
      EXPECT_EQ(after, before) << "the earlier file stays as it was";
      // The first download went through this same link, so an empty name also shows that its
      // result was not carried over.
      EXPECT_TRUE(link.LastFileWritten.empty());
    }
    // Text 491 belongs to No and 492 to Yes; after Cancel neither may appear.
    EXPECT_EQ(ui.Shown(b.strings.Text(491)), c.earlier && c.answer == LinkUi::Answer::No);
    EXPECT_EQ(ui.Shown(b.strings.Text(492)), c.earlier && c.answer == LinkUi::Answer::Yes);
    // Keeping the earlier file still counts as success; only Cancel makes the run unsuccessful.
    EXPECT_EQ(link.Succeeded, c.answer != LinkUi::Answer::Cancel);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    for (size_t q = 0; q < ui.recordingAtQuestion.size(); ++q)
      EXPECT_TRUE(ui.recordingAtQuestion[q]) << "question " << q << " waited with the unit held";
    EXPECT_TRUE(b.EventuallyInRunMode());
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace quorvane::instrument
