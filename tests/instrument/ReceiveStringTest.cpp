// Writing the modem receive string into the unit, byte for byte and wait for
// wait, on a scripted line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "instrument/LinkTestSupport.h"

namespace quorvane::instrument {
namespace {

class ReceiveString : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.ComDelay = 0.5f;
    // Runs for each write, so times[i] is the fake clock's reading at write i, and every command
    // is answered with OK.
    line.respond = [this](const std::string&) {
      times.push_back(clock.now);
      return std::string("OK\r\n");
    };
  }
  // Seconds from one write to the next; write + 1 must be a valid index of times.
  double Gap(size_t write) const { return std::chrono::duration<double>(times[write + 1] - times[write]).count(); }
  static std::string Store(const std::string& value, size_t address) {
    char text[32];
    // The address is printed as two hexadecimal digits, so 55 becomes B737.
    std::snprintf(text, sizeof text, "%s B7%02zX EEC! \r", value.c_str(), address);
    return text;
  }

  // The clock stands first because the line and the link are built on it.
  FakeClock clock;
  ScriptedLine line{clock};
  RecordingUi ui;
  StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  Link link{line, clock, ui, strings, settings};
  std::vector<std::chrono::steady_clock::time_point> times;
};

TEST_F(ReceiveString, CharactersThenFfUpToB737ThenGo) {
  // Switched on beforehand so that the check after the write can show it was turned off.
  line.SetNotification(true);
  link.WriteModemReceiveString("AB1");
  std::vector<std::string> expected = {"^", "HEX\r", "19 B700 EEC! \r", Store("41", 1), Store("42", 2), Store("31", 3)};
  // Three writes come before address 1, so address i is at index i + 2: the last store, 55, is at
  // 57 and GO at 58.
  for (size_t i = 4; i <= 55; ++i) expected.push_back(Store("FF", i));
  expected.push_back("GO\r");
  EXPECT_EQ(line.writes, expected);
  EXPECT_EQ(expected[57], "FF B737 EEC! \r");
  EXPECT_TRUE(link.Succeeded);
  EXPECT_FALSE(line.Notification());
  EXPECT_EQ(ui.lines, (std::vector<std::string>{"Writing modem receive string - please wait.",
                                                "Modem receive string written."}));
  EXPECT_EQ(line.waiting, "OK\r\n") << "the replies before GO are looked at for the end of the call and dropped";

  // The waits: ComDelay after "^", none between "HEX" and the B700 line,
  // a quarter second after it, ComDelay after each stored byte.
  EXPECT_GT(Gap(0), 0.5);
  // An exact zero can be expected because the fake clock moves only when something waits on it.
  EXPECT_EQ(Gap(1), 0.0);
  EXPECT_GT(Gap(2), 0.25);
  EXPECT_LT(Gap(2), 0.3);
  // The last gap checked is the one between the final store and GO.
  for (size_t w = 3; w + 1 < times.size(); ++w) EXPECT_GT(Gap(w), 0.5) << w;
}

TEST_F(ReceiveString, FiftyFiveCharactersFillTheArea) {
  // 11 characters, 43 X and the closing ~ make 55, which leaves no room for FF.
  const std::string text = "ATS0=1 &D0 " + std::string(43, 'X') + "~";
  ASSERT_EQ(text.size(), 55u);
  link.settings.ComDelay = 0.01f;
  link.WriteModemReceiveString(text);
  // "^", HEX and the B700 line, 55 stores and GO make 59.
  ASSERT_EQ(line.writes.size(), 59u);
  EXPECT_EQ(line.writes[3], Store("41", 1));
  EXPECT_EQ(line.writes[57], Store("7E", 55));
  EXPECT_EQ(line.writes.back(), "GO\r");
}

TEST_F(ReceiveString, ATooLongOrNonAsciiStringIsRefusedBeforeAnythingIsSent) {
  // One string is a character too long, one holds a byte above 7F, and one a carriage return,
  // which is refused although it is ASCII.
  for (const std::string& text : {std::string(56, 'A'), std::string("ATS0=1 \xE9"), std::string("ATS0=1\rGO")}) {
    ui.messages.clear();
    link.WriteModemReceiveString(text);
    EXPECT_FALSE(link.Succeeded);
    ASSERT_EQ(ui.messages.size(), 1u) << text;
    EXPECT_NE(ui.messages[0].find("55"), std::string::npos);
  }
  // The writes are not cleared between the strings, so this covers all three.
  EXPECT_TRUE(line.writes.empty());
  EXPECT_TRUE(ui.lines.empty());
}

TEST_F(ReceiveString, AFailingPortEndsTheWriteWithItsMessage) {
  line.failWrites = true;
  link.WriteModemReceiveString("ATS0=1");
  EXPECT_FALSE(link.Succeeded);
  // Exactly one message: the port's failure is not followed by a second report.
  EXPECT_EQ(ui.messages, std::vector<std::string>{"The line failed."});
}

}  // namespace
}  // namespace quorvane::instrument
