// The unit protocol on a scripted line: the exchanges byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "instrument/LinkTestSupport.h"

namespace quorvane::instrument {
namespace {

// A small unit: answers in run mode and in command mode as the protocol says.
struct ScriptedUnit {
  // Answered to either form of wake-up. ModelTextsAndTheA4Signature swaps in the A4 4A forms to
  // get other model names out of the same exchange.
  std::string signature = std::string("\xA5\x5A", 2);
  // Keyed by the four-character address of the DUMP command; the value is the reply line without
  // its line end. The defaults are hexadecimal: 04 D2 is serial 1234, 0C 1F 05 is 12/31/2005, 20
  // is gain X2, and 00 0C is 12, the same number as in the REC 12 status.
  std::map<std::string, std::string> dumps = {{"B604", "B604  04 D2"},
                                              {"B608", "B608  0C 1F 05"},
                                              {"B60B", "B60B  20"},
                                              {"4002", "4002  00 0C"}};
  std::string version = "V# 7.07";
  std::string status = "REC 12";
  // The answer to XZ, XF and COLD. Changing it does not touch XY, which answers with a prompt and
  // takes its OK from the TAB that follows.
  std::string actionReply = "OK";
  // Set by ^ and cleared by GO. Tests read it after a command to see that the link left the unit
  // in run mode.
  bool commandMode = false;
  bool silent = false;
  // The fifty NUL bytes are part of the reply. The summary test compares the stored file with this
  // whole string, so a link that cut the text at the first NUL would fail.
  std::string summary = "SUMMARY LINE 1\r\nSUMMARY LINE 2" + std::string(50, '\0');

  // Takes one write and returns the whole reply to it, so each command must arrive in a single
  // write. The order of the tests matters: wake-up and ^ come before the mode check and work in
  // either mode, while the commands below it need command mode.
  std::string operator()(const std::string& w) {
    if (silent) return {};
    // The three-byte form carries a serial number after the 03, but the number is not compared:
    // the unit answers whichever one is called.
    if (w == "\x01" || (w.size() == 3 && w[0] == '\x03')) return signature;
    if (w == "^") {
      commandMode = true;
      return {};
    }
    // Has to come before the last character is cut off. A lone carriage return would otherwise
    // become an empty command and be answered with a question mark.
    if (w == "\r") return commandMode ? std::string() : status;
    // In run mode a command is dropped without any reply, so a link that forgets the ^ sees
    // silence, not an error.
    if (!commandMode) return {};
    std::string line = w.substr(0, w.size() - 1);
    std::string echo = line + "\r\n";
    if (line == "GO") {
      commandMode = false;
      return {};
    }
    if (line == "HEX" || line == "DECIMAL") return {};
    // The suffix is seven characters, so a match leaves at least one in front of it. For B604 1
    // DUMP the first four characters, B604, are the key; an address that is not in dumps is
    // answered with a question mark.
    if (line.size() > 7 && line.substr(line.size() - 7) == " 1 DUMP") {
      auto it = dumps.find(line.substr(0, 4));
      return echo + (it == dumps.end() ? "?" : it->second) + "\r\n";
    }
    if (line == "V#") return version + "\r\n";
    // Stores are acknowledged but not carried out: dumps stays as it was, and a later DUMP still
    // returns the old bytes. Tests of stores therefore look at the writes, not at the unit.
    if (line.find("EEC!") != std::string::npos) return echo + "OK\r\n";
    // The prompt has no line end because the unit is still waiting for the TAB that confirms the
    // clearing.
    if (line == "XY") return echo + "USE SELECT FUNCTION";
    if (line == "XZ" || line == "XF" || line == "COLD") return echo + actionReply + "\r\n";
    if (line == "SD") return "SD " + summary;
    // Compares the raw write, since cutting off the last character has left line empty for a lone
    // TAB.
    if (w == "\t") return "OK\r\n";
    return echo + "?\r\n";
  }
};

class LinkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Looks at unit anew for each write, so a test may change the unit after SetUp, even between
    // two contacts of one link. The TAB is answered here in either mode, ahead of the unit's own
    // rule.
    line.respond = [this](const std::string& w) {
      if (w == "\t") return std::string("OK\r\n");
      return unit(w);
    };
    settings.ComDelay = 0.5f;
  }
  // Links made in one test share the line and the ui, so their writes add up. Clear line.writes
  // before counting what a single call sent.
  Link Make() { return Link(line, clock, ui, strings, settings); }
  // Compares whole writes, not parts of them: a wake-up of two 01 bytes sent one by one counts
  // twice, and GO counts only with its carriage return.
  int Count(std::string_view what) const {
    return static_cast<int>(std::count(line.writes.begin(), line.writes.end(), std::string(what)));
  }

  FakeClock clock;
  // Must stay below clock: members are initialised in the order of declaration, and the line is
  // built on the clock.
  ScriptedLine line{clock};
  RecordingUi ui;
  StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  ScriptedUnit unit;
};

TEST_F(LinkFixture, SpeedSearchWithNoUnit) {
  unit.silent = true;
  // Zero asks for the search through the speeds. Six speeds with three wake-ups of two bytes give
  // the 36 writes, and one text for each speed plus the final one gives the seven lines. With the
  // fixed speed further down, a single round leaves 6 writes.
  settings.BaudRate = 0;
  Link link = Make();
  link.Contact();
  EXPECT_EQ(Count("\x01"), 36) << "18 wake-ups of two bytes each";
  EXPECT_EQ(line.speeds, (std::vector<int32_t>{38400, 19200, 9600, 4800, 2400, 1200}));
  ASSERT_EQ(ui.lines.size(), 7u);
  EXPECT_EQ(ui.lines[0], "Checking for seismograph at 38400 baud.");
  EXPECT_EQ(ui.lines[5], "Checking for seismograph at 1200 baud.");
  EXPECT_EQ(ui.lines[6], "Seismograph not found at any baud rate.  Check setup.");
  EXPECT_EQ(link.ModeFlag, "Not Found");

  RecordingUi fixed;
  settings.BaudRate = 9600;
  ScriptedLine line2(clock);
  Link again(line2, clock, fixed, strings, settings);
  again.Contact();
  EXPECT_EQ(std::count(line2.writes.begin(), line2.writes.end(), std::string("\x01")), 6);
  EXPECT_EQ(fixed.lines.back(), "Seismograph not found at 9600 baud rate.  Check settings.");
}

TEST_F(LinkFixture, WakeUpBytesForTheSerialEntry) {
  // The entry goes out as 03 and two bytes, high byte first: 300 is 0x012C and gives 01 2C, 40000
  // gives 9C 40. An entry that is empty, zero or not a number falls back to the plain 01. The
  // explicit lengths are needed for 7, whose high byte is 00: without one the string would end
  // after the 03.
  struct Case {
    const char* entry;
    std::string bytes;
  } cases[] = {{"300", std::string("\x03\x01\x2C", 3)},
               {"7", std::string("\x03\x00\x07", 3)},
               {"40000", std::string("\x03\x9C\x40", 3)},
               {"", std::string("\x01")},
               {"0", std::string("\x01")},
               {"abc", std::string("\x01")}};
  for (const auto& c : cases) {
    ScriptedLine l(clock);
    l.respond = [](const std::string&) { return std::string(); };
    RecordingUi u;
    Link link(l, clock, u, strings, settings);
    link.window.SerialNumber = c.entry;
    link.Contact();
    ASSERT_FALSE(l.writes.empty());
    EXPECT_EQ(l.writes[0], c.bytes) << c.entry;
  }
}

TEST_F(LinkFixture, ContactReadsTheIdentity) {
  Link link = Make();
  link.Contact();
  EXPECT_TRUE(link.ModeFlag.empty());
  EXPECT_EQ(link.session.ContactedSerial, 1234u);
  ASSERT_GE(ui.lines.size(), 6u);
  EXPECT_EQ(ui.lines[1], "Contact made with Tarnet 1234");
  EXPECT_EQ(ui.lines[2], "Calibration Date = 12/31/2005");
  EXPECT_EQ(ui.lines[3], "Transducer gain = X2");
  EXPECT_EQ(ui.lines[4], "Last Record Number = 012");
  EXPECT_EQ(ui.lines[5], "Eprom version = 7.07");
  EXPECT_EQ(ui.lines[6], "Wave form mode selected.");
  EXPECT_EQ(link.window.EventEnd, "12");
  // The gain is kept as the digits of its hexadecimal byte read as a decimal number: byte 0x20
  // becomes 20, not 32. The later tests expect 60 for 0x60 in the same way.
  EXPECT_EQ(link.state.TransducerGain, 20);
  EXPECT_EQ(link.state.OperatingMode, "Waveform");
  EXPECT_EQ(line.writes.back(), "\r") << "a lone carriage return ends the contact";
  EXPECT_FALSE(unit.commandMode) << "the unit is back in run mode";
  EXPECT_TRUE(line.Notification());

  // The same unit again: only the serial number is read.
  line.writes.clear();
  link.Contact();
  EXPECT_EQ(Count("B604 1 DUMP\r"), 1);
  EXPECT_EQ(Count("B608 1 DUMP\r"), 0);
  EXPECT_EQ(Count("GO\r"), 3) << "after the wake-up, from the serial query, and instead of the identity";
}

TEST_F(LinkFixture, ModelTextsAndTheA4Signature) {
  unit.signature = std::string("\xA4\x4A\xA5\x5A", 4);
  Link link = Make();
  link.Brand = "Ardell";
  link.Contact();
  EXPECT_EQ(link.ModelText(), " Coriel ");
  EXPECT_NE(line.writes[1], "GO\r") << "no GO after an A4 4A wake-up";
  unit.signature = std::string("\xA4\x4A", 2);
  link.Contact();
  EXPECT_EQ(link.ModelText(), " Brisane ");
  // No new contact is made here: the text follows from the signature already received and the
  // Brand at the moment of the call.
  link.Brand = "Karvel";
  EXPECT_EQ(link.ModelText(), " Tarnet ");
}

TEST_F(LinkFixture, DumpRepliesAndFailures) {
  // The bytes 12 34 are 0x1234, or 4660. The first reply has the echo in front and the second has
  // none, and both must be read alike. A question mark after good bytes still makes the reply a
  // failure.
  struct Case {
    std::string reply;
    int expectedSerial;  // -1: failed
  } cases[] = {
      {"B604 1 DUMP\r\nB604  12 34\r\n", 4660},
      {"B604  12 34\r\n", 4660},
      {"B604 1 DUMP\r\nB604  12 34 ?\r\n", -1},
  };
  for (const auto& c : cases) {
    ScriptedLine l(clock);
    RecordingUi u;
    u.answers = {LinkUi::Answer::No};
    ScriptedUnit su;
    // Replaces the answer to this one command and leaves the rest of the contact to the ordinary
    // unit.
    l.respond = [&](const std::string& w) { return w == "B604 1 DUMP\r" ? c.reply : su(w); };
    Link link(l, clock, u, strings, settings);
    link.settings.ContactChecks = {1, 0, 0, 0, 0};
    link.Contact();
    if (c.expectedSerial < 0) {
      // A failed query is sent three times before the user is asked. The No given above then stops
      // the contact, and GO is the last thing on the line, so the unit is not left in command
      // mode.
      EXPECT_EQ(std::count(l.writes.begin(), l.writes.end(), std::string("B604 1 DUMP\r")), 3);
      ASSERT_EQ(u.questions.size(), 1u);
      EXPECT_EQ(u.questions[0], "Command to retrieve serial number failed.  Continue?");
      EXPECT_TRUE(link.session.ContactStopped);
      EXPECT_EQ(l.writes.back(), "GO\r");
    } else {
      EXPECT_EQ(link.session.ContactedSerial, static_cast<uint32_t>(c.expectedSerial));
    }
  }
  // Calibration year 1E is 1930; gain 0x10 is no gain.
  unit.dumps["B608"] = "B608  0C 1F 1E";
  unit.dumps["B60B"] = "B60B  10";
  Link link = Make();
  link.Contact();
  EXPECT_TRUE(ui.Shown("Calibration Date = 12/31/1930"));
  for (const auto& l : ui.lines) EXPECT_EQ(l.find("Transducer gain"), std::string::npos);
}

// The calibration memory and the gain byte give the unit's date and gain as
// they stand, or none, said in the words the simple window's identity list
// uses; the contact goes on. A reply that cannot be read ends the command,
// and the terminal and a message say why.
TEST_F(LinkFixture, CalibrationAndGainBytesGiveTheirValuesOrNone) {
  const std::string unreadable = "The seismograph's answer to B608 1 DUMP could not be read: the command was not carried out.";
  struct Case {
    std::string date, gain;        // the unit's DUMP lines
    // Empty text means no date in force, and a gain of -1 means no gain. Zero is a real gain, X1,
    // so it must not be used for none.
    std::string calibrationDate;   // in force afterwards
    int16_t transducerGain;
    std::string dateLine, gainLine;  // the terminal's
    bool stopped;
  };
  // The date bytes are month, day and year. 0D 20 is month 13 and day 32, so there is no date. 02
  // 1D is February 29, refused for 1B (2027) and taken for 1C (2028, a leap year). ZZ is not
  // hexadecimal at all, which stops the contact instead of giving none. The gain stays at -1 there
  // although the unit holds 20, because the contact ends before using it.
  const Case cases[] = {
      {"B608  03 05 1A", "B60B  60", "3/5/2026", 60, "Calibration Date = 3/5/2026", "Transducer gain = X8", false},
      {"B608  FF FF FF", "B60B  10", "", -1, "Calibration Date: Unavailable", "Transducer Type: Unavailable", false},
      {"B608  00 00 00", "B60B  00", "", 0, "Calibration Date: Unavailable", "Transducer gain = X1", false},
      {"B608  0D 20 1A", "B60B  FF", "", -1, "Calibration Date: Unavailable", "Transducer Type: Unavailable", false},
      {"B608  02 1D 1B", "B60B  40", "", 40, "Calibration Date: Unavailable", "Transducer gain = X4", false},
      {"B608  02 1D 1C", "B60B  40", "2/29/2028", 40, "Calibration Date = 2/29/2028", "Transducer gain = X4", false},
      {"B608  ZZ 1F 05", "B60B  20", "", -1, unreadable, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    ScriptedLine l(clock);
    RecordingUi u;
    ScriptedUnit su;
    su.dumps["B608"] = c.date;
    su.dumps["B60B"] = c.gain;
    l.respond = [&](const std::string& w) { return su(w); };
    Link link(l, clock, u, strings, settings);
    // Values of an earlier unit must not outlive the contact with a new one, even when that
    // contact breaks off: the unreadable case expects both to be gone.
    link.CalibrationDate = "12/31/2005";  // a unit before
    link.state.TransducerGain = 20;
    link.Contact();
    EXPECT_EQ(link.session.ContactStopped, c.stopped);
    EXPECT_EQ(link.CalibrationDate, c.calibrationDate);
    EXPECT_EQ(link.state.TransducerGain, c.transducerGain);
    EXPECT_TRUE(u.Shown(c.dateLine)) << testing::PrintToString(u.lines);
    if (c.stopped) {
      EXPECT_EQ(u.messages, std::vector<std::string>{unreadable});
      EXPECT_EQ(l.writes.back(), "GO\r");
    } else {
      EXPECT_TRUE(u.Shown(c.gainLine)) << testing::PrintToString(u.lines);
      EXPECT_TRUE(u.messages.empty());
      EXPECT_EQ(l.writes.back(), "\r");
    }
  }
}

TEST_F(LinkFixture, UnitCommandsAndTheirTexts) {
  // The reply becomes the unit's actionReply. ClearMemory does not depend on it, as its OK answers
  // the TAB. An empty reply still brings the echo and a line end, and must count as a failure.
  struct Case {
    std::function<void(Link&)> run;
    std::string reply;
    std::string command;
    std::string expected;
  } cases[] = {
      {[](Link& l) { l.ManualTrigger(); }, "OK", "XZ\r", "Manual trigger mode activated."},
      {[](Link& l) { l.ManualTrigger(); }, "NO", "XZ\r", "Command to activate manual trigger mode failed."},
      {[](Link& l) { l.ResetUnit(); }, "OK", "COLD\r", "Seismograph reset was successful."},
      {[](Link& l) { l.ResetUnit(); }, "", "COLD\r", "Seismograph reset failed."},
      {[](Link& l) { l.ClearOnOffLog(); }, "OK", "XF\r", "On/Off Log is cleared."},
      {[](Link& l) { l.ClearOnOffLog(); }, "?", "XF\r", "Command to clear On/Off Log failed."},
      {[](Link& l) { l.ClearMemory(); }, "OK", "XY\r", "Memory cleared."},
  };
  for (const auto& c : cases) {
    ScriptedLine l(clock);
    RecordingUi u;
    ScriptedUnit su;
    su.actionReply = c.reply;
    l.respond = [&](const std::string& w) { return su(w); };
    Link link(l, clock, u, strings, settings);
    c.run(link);
    EXPECT_EQ(u.lines.back(), c.expected) << c.command;
    EXPECT_EQ(link.Succeeded, c.reply == "OK") << c.command;
    EXPECT_EQ(l.writes.back(), "GO\r") << "back in run mode";
    EXPECT_FALSE(su.commandMode);
    // Checked against the end before use, as the next check reads the write in front of it.
    const auto at = std::find(l.writes.begin(), l.writes.end(), c.command);
    ASSERT_NE(at, l.writes.end());
    // Reset follows the attention at once; the others wait.
    EXPECT_EQ(*(at - 1), "^");
  }
}

TEST_F(LinkFixture, TheOkTestLooksAtTheCommandsOwnReply) {
  unit.version = "V# OK00";  // an "OK" already in the contact's last reply
  // Contains no OK, so a success here could come only from text left over from an earlier reply.
  unit.actionReply = "NOPE";
  Link link = Make();
  link.ManualTrigger();
  EXPECT_EQ(ui.lines.back(), "Command to activate manual trigger mode failed.");
}

TEST_F(LinkFixture, ClearMemoryAskFirstAndNeedsThePrompt) {
  // The window names the unit its contact reached: the question names it,
  // and No sends nothing, not even the wake-up.
  Link link = Make();
  link.Contact();
  line.writes.clear();
  ui.answers = {LinkUi::Answer::No};
  link.ClearMemory();
  EXPECT_TRUE(line.writes.empty()) << "No sends nothing, not even the wake-up";
  EXPECT_EQ(ui.questions, std::vector<std::string>{"Clear the seismograph's memory?  This action cannot be reversed.\n"
                                                   "Seismograph: 1234"});
  // A window that names no unit yet contacts the one on the line to name
  // it; No then sends nothing after that contact.
  Link fresh = Make();
  ui.answers = {LinkUi::Answer::No};
  fresh.ClearMemory();
  EXPECT_EQ(ui.questions.back(), ui.questions.front());
  EXPECT_EQ(Count("XY\r"), 0);
  EXPECT_EQ(line.writes.back(), "\r") << "the contact's end";
  // A unit that answers XY without the prompt: failure, no TAB, GO.
  ScriptedLine l(clock);
  RecordingUi u;
  ScriptedUnit su;
  // The reply holds an OK but not the USE SELECT FUNCTION prompt. The link must wait for the
  // prompt and not take the OK for consent, or it would send the confirming TAB to a unit that did
  // not ask for it.
  l.respond = [&](const std::string& w) { return w == "XY\r" ? std::string("XY\r\nOK\r\n") : su(w); };
  Link other(l, clock, u, strings, settings);
  other.ClearMemory();
  EXPECT_EQ(u.lines.back(), "Command to clear memory failed.");
  EXPECT_EQ(std::count(l.writes.begin(), l.writes.end(), std::string("\t")), 0);
  EXPECT_EQ(l.writes.back(), "GO\r");
}

TEST_F(LinkFixture, SerialNumberAndGainStores) {
  // The number is split into two bytes, written in hexadecimal without leading zeros: 300 is
  // 0x012C, so 1 goes to B604 and 2C to B605. For 5 the high byte is still sent, as 0, so that an
  // old high byte cannot remain.
  struct Case {
    const char* serial;
    const char* high;
    const char* low;
  } cases[] = {{"5", "0 B604 EEC!\r", "5 B605 EEC!\r"},
               {"300", "1 B604 EEC!\r", "2C B605 EEC!\r"},
               {"4660", "12 B604 EEC!\r", "34 B605 EEC!\r"}};
  for (const auto& c : cases) {
    ScriptedLine l(clock);
    RecordingUi u;
    ScriptedUnit su;
    l.respond = [&](const std::string& w) { return su(w); };
    Link link(l, clock, u, strings, settings);
    link.window.SerialNumber = c.serial;
    link.UploadSerialNumber();
    const auto at = std::find(l.writes.begin(), l.writes.end(), std::string(c.high));
    ASSERT_NE(at, l.writes.end()) << c.serial;
    // The low byte must be the very next write, with nothing between the two halves of the number.
    EXPECT_EQ(*(at + 1), c.low);
    EXPECT_EQ(u.lines.back(), "Seismograph serial number has been entered.");
    // The entry also chooses the wake-up bytes, so a number left here would go into the next
    // contact.
    EXPECT_TRUE(link.window.SerialNumber.empty());
  }
  RecordingUi u;
  ScriptedLine l(clock);
  Link empty(l, clock, u, strings, settings);
  // The entry is checked before the line is used: the message appears and not even a wake-up goes
  // out.
  empty.UploadSerialNumber();
  EXPECT_EQ(u.messages.back(), "Please enter a serial number.");
  EXPECT_TRUE(l.writes.empty());

  // X8 answered with the default (No) sends nothing; Yes stores 60.
  Link gain = Make();
  gain.Contact();
  line.writes.clear();
  ui.answers = {LinkUi::Answer::No};
  gain.SetTransducerGain(0x60);
  EXPECT_TRUE(line.writes.empty());
  // Compares just the last line of the question, the one that names the unit, and leaves the
  // wording before it open.
  EXPECT_EQ(ui.questions.back().substr(ui.questions.back().rfind('\n')), "\nSeismograph: 1234");
  ui.answers = {LinkUi::Answer::Yes};
  gain.SetTransducerGain(0x60);
  EXPECT_EQ(Count("60 B60B EEC!\r"), 1);
  EXPECT_EQ(ui.lines.back(), "Transducer gain set to X8.");
  EXPECT_EQ(line.writes.back(), "GO\r");
}

TEST_F(LinkFixture, SummaryAndOnOffLogFiles) {
  // The random suffix keeps runs at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("quorvane-link-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  Link link = Make();
  link.state.DownloadDirectory = dir.string() + "/";
  // The two files treat empty headings differently. The summary keeps six lines and writes a
  // single blank for each empty one, so positions stay fixed; the on/off log leaves them out and
  // holds just Site A and Shot 4.
  link.window.Headings = {"Site A", "", "", "Shot 4", "", ""};
  link.DownloadSummary();
  EXPECT_EQ(link.window.Code, "SN20261214") << "no contact yet: no serial in the code";
  EXPECT_EQ(ReadAll(dir / "SN20261214.sum"), "Site A\r\n \r\n \r\nShot 4\r\n \r\n \r\n" + unit.summary + "\r\n");
  EXPECT_EQ(ui.lines.back(), "The summary is stored as " + (dir / "SN20261214.sum").string() + ".");
  EXPECT_EQ(line.writes.back(), "GO\r");

  // The on/off log, with a code that is not a plain name refused.
  link.window.Code = "../escape";
  link.DownloadOnOffLog();
  EXPECT_FALSE(ui.messages.empty());
  link.window.Code = "LOG1";
  unit.status = "REC";
  // The log request is a bare F without a carriage return. It is answered here because the unit
  // has no rule for it.
  line.respond = [this](const std::string& w) { return w == "F" ? std::string("ON 08:00\r\nOFF 17:00\r\n") : unit(w); };
  link.DownloadOnOffLog();
  EXPECT_EQ(ReadAll(dir / "LOG1.txt"), "Site A\r\nShot 4\r\nON 08:00\r\nOFF 17:00\r\n\r\n");
  std::filesystem::remove_all(dir);
}

TEST_F(LinkFixture, CaptureLogKeepsTheNewest64000Characters) {
  Link link = Make();
  // 70003 characters in all, so the first 6003 must go. The end marker then sits at 63997 to
  // 63999, which shows that the cut is made at the old end.
  link.session.ReplyText = std::string(70000, 'a') + "END";
  link.DoCapture();
  EXPECT_EQ(link.state.CaptureBuffer.size(), 64000u);
  EXPECT_EQ(link.state.CaptureBuffer.substr(63997), "END");
  // Five characters are what ^ and HEX with its carriage return come to. Sent text goes into the
  // buffer as well as replies, as the capture view test shows, so the buffer may stand above 64000
  // until the next capture.
  link.SettoHex();
  EXPECT_EQ(link.state.CaptureBuffer.size(), 64000u + 5) << "appending a sent command never trims";
}

TEST_F(LinkFixture, AMisbehavingUnitFailsWithoutHanging) {
  // A unit that never stops talking: the hard bound ends the read.
  Link link = Make();
  // The bound on one read, measured on the fake clock. The read must last at least this long and
  // end within a second after it.
  link.settings.MaxRead = std::chrono::seconds(3);
  line.respond = [](const std::string&) { return std::string(); };
  const auto start = clock.now;
  // Every wait brings more noise.
  struct Noisy : ScriptedLine {
    using ScriptedLine::ScriptedLine;
    // Adds a character after each wait and reports data, so the line is never silent and a read
    // that ended on silence alone would not return.
    bool WaitForData(int ms) override {
      ScriptedLine::WaitForData(ms);
      waiting += "n";
      return true;
    }
  } noisy(clock);
  Link endless(noisy, clock, ui, strings, link.settings);
  endless.ReadUntilSilence();
  EXPECT_GE(clock.now - start, std::chrono::seconds(3));
  EXPECT_LT(clock.now - start, std::chrono::seconds(4));
  // Garbage instead of a signature: not found.
  ScriptedLine junk(clock);
  // The second escape ends at the g, which is not a hexadecimal digit, so the bytes are 13, 77 and
  // then the word.
  junk.respond = [](const std::string&) { return std::string("\x13\x77garbage"); };
  RecordingUi u;
  LinkSettings s = settings;
  s.BaudRate = 9600;
  Link j(junk, clock, u, strings, s);
  j.ManualTrigger();
  // The command makes its own contact first; without a signature it must give up before sending
  // XZ.
  EXPECT_EQ(std::count(junk.writes.begin(), junk.writes.end(), std::string("XZ\r")), 0);
  // A port that cannot be written: a message, "Not Found", nothing more.
  line.failWrites = true;
  RecordingUi v;
  Link broken(line, clock, v, strings, settings);
  broken.Contact();
  EXPECT_EQ(broken.ModeFlag, "Not Found");
  ASSERT_EQ(v.messages.size(), 1u);
}

TEST_F(LinkFixture, AStopDuringContactSendsNothingFurther) {
  unit.silent = true;
  settings.BaudRate = 0;
  // Stops the link from inside its own wait: the third Yield puts Quit into the TextBuffer of the
  // link that is running. The pointer is filled in after the link is built, because the link needs
  // the ui first, hence the null check.
  struct StoppingUi : RecordingUi {
    Link* link = nullptr;
    int yields = 0;
    void Yield() override {
      if (++yields == 3 && link) link->TextBuffer = "Quit";
    }
  } stopping;
  Link link(line, clock, stopping, strings, settings);
  stopping.link = &link;
  link.ManualTrigger();
  EXPECT_EQ(Count("XZ\r"), 0);
  // A full search over the six speeds would send 36, so fewer shows that the stop cut the search
  // short as well as holding back the command.
  EXPECT_LT(Count("\x01"), 36);
}

TEST_F(LinkFixture, AutoCallCommands) {
  Link link = Make();
  // 1 starts the automatic download and 0 ends it. The commands go out as a star and the digit,
  // with no carriage return, and 3 also switches off the line's notification.
  link.AutoCall(1);
  EXPECT_EQ(line.writes.back(), "*1");
  EXPECT_TRUE(link.session.AutoDownloadActive);
  link.AutoCall(0);
  EXPECT_FALSE(link.session.AutoDownloadActive);
  link.AutoCall(3);
  EXPECT_EQ(line.writes.back(), "*3");
  EXPECT_FALSE(line.Notification());
  link.ModemGuard = std::chrono::milliseconds(10);
  link.settings.DTR = false;
  link.Disconnect();
  EXPECT_EQ(line.writes.back(), "ATH0\r");
  EXPECT_TRUE(line.dtr.back()) << "DTR goes to the opposite of the setting";
}

TEST_F(LinkFixture, CaptureBufferViewAndClear) {
  const auto dir = std::filesystem::temp_directory_path() / ("quorvane-capture-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  Link link = Make();
  link.ProgramFolder = dir.string() + "/";
  // An empty buffer gives a message and leaves no file behind. With text in it, the same call
  // writes Capture.txt into ProgramFolder.
  link.ViewCaptureBuffer();
  EXPECT_EQ(ui.messages.back(), "The capture buffer is empty.");
  EXPECT_FALSE(std::filesystem::exists(dir / "Capture.txt"));
  link.ManualTrigger();
  link.ViewCaptureBuffer();
  // Both directions are kept in the order they happened: first the sent ^ and XZ with its carriage
  // return, then the unit's echo and its OK.
  EXPECT_NE(ReadAll(dir / "Capture.txt").find("^XZ\rXZ\r\nOK"), std::string::npos);
  link.ClearCaptureBuffer();
  EXPECT_TRUE(link.state.CaptureBuffer.empty());
  EXPECT_EQ(ui.lines.back(), "Capture buffer is cleared.");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quorvane::instrument
