// The telephone parameters on a scripted line: the replies' values, the read
// and the write in order.
#include <gtest/gtest.h>

#include "instrument/LinkTestSupport.h"

namespace quorvane::instrument {
namespace {

TEST(TelephoneValue, ReplyRules) {
  struct Case {
    const char* command;
    std::string reply, value;
  };
  // The value runs from behind the command to one closing " OK", so "T1 555 OK OK" keeps "555 OK".
  // A reply that names another command gives an empty text, while FR falls back to "0" and is read
  // as a number: "007.50 min" becomes "7.5". The last row finds DR behind another command's answer
  // in the same reply.
  const Case cases[] = {
      {"T1", "T1 555 OK\r", "555"},
      // A number is the rest of its line less the closing " OK": its blanks are its own.
      {"T2", "T2 030 5550192 OK\r\n", "030 5550192"},
      {"T3", "T3 0049 (30) 555-1234 OK\r\n", "0049 (30) 555-1234"},
      {"PC", "PC 030 5550192 OK\r\n", "030 5550192"},
      {"T1", "T1  OK\r\n", ""},
      {"T1", "T1 555 OK OK\r\n", "555 OK"},
      {"T2", "T1 555 OK\r", ""},
      {"PC", "PC 555-1234", "555-1234"},
      {"RC", "RC ATS0=1 &B1 OK\r\n", "ATS0=1 &B1"},
      {"SC", "SC ATDT", "ATDT"},
      {"SC", "SC AB\r", ""},
      {"FR", "FR 5 OK\r", "5"},
      {"FR", "FR", "0"},
      {"FR", "FR x", "0"},
      {"FR", "FR  007.50 min", "7.5"},
      {"DR", "FR 5 OK DR 10 OK\r", "10"},
  };
  for (const Case& c : cases) EXPECT_EQ(TelephoneValue(c.command, c.reply), c.value) << c.command << " " << c.reply;
}

class TelephoneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reaches unit through this at each write, so a test can change version or fnReply
    // midway and the next write already gets the new answer.
    line.respond = [this](const std::string& w) { return unit(w); };
    settings.ContactChecks = {1, 0, 0, 0, 0};
  }
  Link Make() { return Link(line, clock, ui, strings, settings); }
  std::vector<std::string> After(const std::string& first) const {
    auto it = std::find(line.writes.begin(), line.writes.end(), first);
    return std::vector<std::string>(it, line.writes.end());
  }
  FakeClock clock;
  ScriptedLine line{clock};
  RecordingUi ui;
  StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  PhoneUnit unit;
};

TEST_F(TelephoneFixture, ReadsEveryParameterAndReturnsToRunMode) {
  Link link = Make();
  TelephoneParameters p;
  ASSERT_TRUE(link.ReadTelephoneParameters(p));
  EXPECT_EQ(p.PhoneNumber, (std::array<std::string, 3>{"555", "777", "INVALID"}));
  EXPECT_EQ(p.InUse, "777");
  EXPECT_EQ(p.ReceiveString, "ATS0=1 &B1");
  EXPECT_EQ(p.SendString, "ATDT");
  EXPECT_EQ(p.DialDelay, "5");
  EXPECT_EQ(p.ReDialDelay, "10");
  EXPECT_EQ(After("V#\r"), (std::vector<std::string>{"V#\r", "T1\r", "T2\r", "T3\r", "PC\r", "RC\r", "SC\r", "FR\r",
                                                      "DR\r", "GO\r"}));
  EXPECT_FALSE(unit.commandMode);

  // An EPROM without the feature: its message, "GO", no values.
  unit.version = "V# ?";
  // After looks for the earliest match, so without this the "V#" of the first read would be found
  // again.
  line.writes.clear();
  EXPECT_FALSE(link.ReadTelephoneParameters(p));
  EXPECT_EQ(ui.messages.back(), "This EPROM does not support this feature.");
  EXPECT_EQ(After("V#\r"), (std::vector<std::string>{"V#\r", "GO\r"}));
}

TEST_F(TelephoneFixture, WritesInOrderAndSkipsTheDelaysAfterAQuestionMark) {
  Link link = Make();
  TelephoneParameters p;
  p.PhoneNumber = {"555", "777", ""};
  p.ReceiveString = "ATS0=1";
  p.SendString = "ATDT";
  p.DialDelay = "5";
  p.ReDialDelay = "10";
  link.WriteTelephoneParameters(p, 1);
  // The write's own contact, then the parameters.
  EXPECT_EQ(line.writes.front(), "\x01");
  // Stepping back one write from "R1" takes in the "^" before it. The index 1 given above goes out
  // as "2 PS", counted from one, and the empty third number is still sent, as a bare line end.
  EXPECT_EQ(std::vector<std::string>(std::find(line.writes.begin(), line.writes.end(), "R1\r") - 1, line.writes.end()),
            (std::vector<std::string>{"^", "R1\r", "555\r", "R2\r", "777\r", "R3\r", "\r", "RN\r", "ATS0=1\r", "SN\r",
                                      "ATDT\r", "2 PS\r", "FN\r", "5\r", "DN\r", "10\r", "GO\r"}));
  EXPECT_EQ(link.ModeFlag, "FN OK\r\n");

  line.writes.clear();
  unit.fnReply = "FN ?\r\n";
  // With -1 no "PS" line goes out, and the question mark in the reply to "FN" makes the write go
  // straight to "GO", without "DN" or either delay value.
  link.WriteTelephoneParameters(p, -1);
  const auto fn = After("FN\r");
  EXPECT_EQ(fn, (std::vector<std::string>{"FN\r", "GO\r"}));
  EXPECT_EQ(std::count_if(line.writes.begin(), line.writes.end(), [](const std::string& w) { return w.find("PS") != std::string::npos; }), 0);

  // A value that would end its line early is refused; nothing is sent.
  line.writes.clear();
  p.SendString = "ATDT\rGO";
  link.WriteTelephoneParameters(p, 0);
  EXPECT_TRUE(line.writes.empty());
  // The messages are not cleared in this test, so a count of one also shows that the two earlier
  // writes gave none, even the one cut short at "FN".
  EXPECT_EQ(ui.messages.size(), 1u);
}

}  // namespace
}  // namespace quorvane::instrument
