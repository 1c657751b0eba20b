// The modem line on a scripted line and a clock that does not sleep.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "instrument/LinkTestSupport.h"
#include "instrument/ModemLine.h"

namespace quorvane::instrument {
namespace {

using namespace std::chrono_literals;

// A modem that answers its command lines, and the moment each write came.
class ModemFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // "ATDT" is tested first because a dial line also begins with "AT" and would otherwise get the
    // modem string's answer. "+++" matches neither and gets nothing back, but its time is still
    // noted. The replies are read at each write, so a test can change them between two dials.
    line.respond = [this](const std::string& w) {
      times.push_back(clock.now);
      if (w.rfind("ATDT", 0) == 0) return w + dialReply;
      if (w.rfind("AT", 0) == 0) return w + initReply;
      return std::string();
    };
  }
  // The indexes count the writes since the test began, as `times` is not cleared between dials.
  double SecondsBetween(size_t a, size_t b) const { return std::chrono::duration<double>(times[b] - times[a]).count(); }

  // The clock is declared ahead of the line and the modem because both are constructed with it.
  FakeClock clock;
  ScriptedLine line{clock};
  ModemLine modem{line, clock};
  std::vector<std::chrono::steady_clock::time_point> times;
  std::string initReply = "\r\nOK\r\n";
  std::string dialReply = "\r\nCONNECT 9600\r\n";
  std::string capture;
};

TEST_F(ModemFixture, DialSendsTheModemStringPausesWithEventsRunningThenDials) {
  int yields = 0;
  modem.yield = [&] { ++yields; };
  ASSERT_TRUE(modem.Dial({"AT &F0 &B1", "555-1234", 0, true}, capture)) << modem.ErrorText;
  EXPECT_EQ(line.writes, (std::vector<std::string>{"AT &F0 &B1\r\n", "ATDT555-1234\r\n"}));
  EXPECT_EQ(capture, "AT &F0 &B1\r\nATDT555-1234\r\n");
  // The fake clock moves only by the sleeps and waits asked of it, so these bounds measure the
  // pause itself and not the speed of the machine.
  EXPECT_GT(SecondsBetween(0, 1), 1.0);
  EXPECT_LT(SecondsBetween(0, 1), 1.1);
  EXPECT_GT(yields, 100) << "the window's events run throughout the pause";
  EXPECT_EQ(line.speeds, std::vector<int32_t>{38400}) << "speed 0 opens the modem line at 38400";
  EXPECT_EQ(line.dtr, std::vector<bool>{true});
  EXPECT_TRUE(line.Notification());

  EXPECT_EQ(modem.AwaitAnswer(), ModemResult::Connect);
  EXPECT_EQ(modem.watcher.ConnectSpeed(), "9600");

  ASSERT_TRUE(modem.Dial({"ATZ", "5551234", 19200, false}, capture));
  EXPECT_EQ(line.speeds.back(), 19200);
}

TEST_F(ModemFixture, TheDialsResultIsTheOneAfterTheModemStringsAnswer) {
  struct Case {
    std::string init, dial;
    ModemResult expected;
  };
  // The modem string's own answer must not pass for the dial's: "ERROR" followed by "CONNECT" is
  // still a connection. "RING" does not end the wait either, so the row with "RING" and "NO
  // ANSWER" gives NoAnswer.
  const std::vector<Case> cases = {
      {"\r\nOK\r\n", "\r\nCONNECT 2400/ARQ\r\n", ModemResult::Connect},
      {"\r\nERROR\r\n", "\r\nCONNECT\r\n", ModemResult::Connect},  // a refused modem string
      {"\r\nOK\r\n", "\r\nBUSY\r\n", ModemResult::Busy},
      {"\r\nOK\r\n", "\r\nNO CARRIER\r\n", ModemResult::NoCarrier},
      {"\r\nOK\r\n", "\r\nNO DIALTONE\r\n", ModemResult::NoDialtone},
      {"\r\nOK\r\n", "\r\nRING\r\n\r\nNO ANSWER\r\n", ModemResult::NoAnswer},
      {"\r\nOK\r\n", "\r\nERROR\r\n", ModemResult::Error},
      {"\r\nOK\r\n", "", ModemResult::None},  // no answer at all
      {"", "", ModemResult::None},
  };
  for (const Case& c : cases) {
    initReply = c.init;
    dialReply = c.dial;
    // Whatever the case before left unread goes first, or its late result could be taken for this
    // dial's.
    line.DiscardInput();
    ASSERT_TRUE(modem.Dial({"AT&F", "5551234", 9600, false}, capture));
    // Taken after Dial, so the pause between the two commands does not count towards the answer
    // limit.
    const auto start = clock.now;
    EXPECT_EQ(modem.AwaitAnswer(), c.expected) << c.init << c.dial;
    if (c.expected == ModemResult::None) {
      EXPECT_GT(clock.now - start, modem.timings.answerLimit);
      EXPECT_LT(clock.now - start, modem.timings.answerLimit + 100ms);
    }
  }
}

TEST(ModemReplies, ResultCodesAreWholeLinesAcrossChunks) {
  struct Case {
    std::string line;
    ModemResult result;
  };
  // The match covers the whole line and minds case, so "CONNECTED" and "ok" are no results, while
  // blanks around " RING " do no harm. "CONNECT" may carry a speed after a space.
  const std::vector<Case> cases = {
      {"OK", ModemResult::Ok},          {"CONNECT", ModemResult::Connect},     {"CONNECT 9600", ModemResult::Connect},
      {" RING ", ModemResult::Ring},    {"NO CARRIER", ModemResult::NoCarrier}, {"ERROR", ModemResult::Error},
      {"NO DIALTONE", ModemResult::NoDialtone}, {"BUSY", ModemResult::Busy},   {"NO ANSWER", ModemResult::NoAnswer},
      {"ATDT5551234", ModemResult::None}, {"CONNECTED", ModemResult::None},    {"ok", ModemResult::None},
      {"", ModemResult::None},
  };
  for (const Case& c : cases) EXPECT_EQ(ModemResultOf(c.line), c.result) << c.line;
  EXPECT_EQ(ModemResultText(ModemResult::NoCarrier), "NO CARRIER");

  ModemReplyWatcher watcher;
  // The echo is no result and "CONN" is an unfinished line, which the watcher must keep for the
  // next chunk.
  EXPECT_TRUE(watcher.Feed("ATDT555\r\r\nCONN").empty());
  // The "\r" alone completes "CONNECT 14400/V42", and the speed stops at the slash. The "\n" that
  // opens the next chunk then adds no result of its own.
  EXPECT_EQ(watcher.Feed("ECT 14400/V42\r"), std::vector<ModemResult>{ModemResult::Connect});
  EXPECT_EQ(watcher.ConnectSpeed(), "14400");
  EXPECT_EQ(watcher.Feed("\n\xA5\x5A SN 1\r\nNO CARRIER\r\nOK\r\n"),
            (std::vector<ModemResult>{ModemResult::NoCarrier, ModemResult::Ok}));
}

TEST_F(ModemFixture, HangUpTakesFourToFourAndAHalfSeconds) {
  line.waiting = "NO CARRIER\r\n";
  ASSERT_TRUE(modem.HangUp(false));
  EXPECT_EQ(line.writes, (std::vector<std::string>{"+++", "+++", "ATH0\r"}));
  // A modem takes "+++" as its escape only with silence around it, hence a lower bound on each
  // gap. Two gaps of 2.1 s pass at 4.2 s in all; two of 2.3 s would break the upper bound.
  EXPECT_GT(SecondsBetween(0, 1), 2.0);
  EXPECT_GT(SecondsBetween(1, 2), 2.0);
  EXPECT_GT(SecondsBetween(0, 2), 4.0);
  EXPECT_LE(SecondsBetween(0, 2), 4.5);
  EXPECT_EQ(line.dtr, std::vector<bool>{true}) << "DTR goes to the opposite of the setting";
  // The fixture answers "ATH0\r" with an echo and "OK", so the hang-up has to clear that as well
  // as the "NO CARRIER" from before.
  EXPECT_TRUE(line.waiting.empty());
}

TEST_F(ModemFixture, RefusedTextsSendNothing) {
  // A line end or a ";" inside the number would let the rest run as a further modem command.
  // Control characters and bytes beyond ASCII are refused too, in either text.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"AT &F0", "555\r\nATH"}, {"AT &F0", "555;X1"}, {"AT &F0", "555\x01"}, {"AT\r&F0", "5551234"},
      {"AT \xE9", "5551234"},
  };
  for (const auto& [modemString, number] : refused) {
    EXPECT_FALSE(modem.Dial({modemString, number, 0, false}, capture)) << number;
    EXPECT_FALSE(modem.ErrorText.empty());
  }
  // Both texts are checked before the first write: a good modem string is not sent when the number
  // after it is bad.
  EXPECT_TRUE(line.writes.empty());
  EXPECT_TRUE(capture.empty());
  // A ";" at the very end is accepted, unlike the one in "555;X1", which has text behind it.
  for (const char* number : {"+1 (555) 123-4567", "9W5551234,,#*;", "p555.12/34", "T5551234"})
    EXPECT_TRUE(ValidDialNumber(number)) << number;
}

TEST_F(ModemFixture, AFailingLineEndsTheDialAndTheHangUp) {
  line.failWrites = true;
  EXPECT_FALSE(modem.Dial({"ATZ", "5551234", 0, false}, capture));
  EXPECT_EQ(modem.ErrorText, "The line failed.");
  EXPECT_FALSE(modem.HangUp(false));
  EXPECT_EQ(modem.ErrorText, "The line failed.");
}

TEST(ModemReceiveString, AtMost55PrintableAsciiCharacters) {
  EXPECT_TRUE(ValidModemReceiveString(""));
  // '~' is the last printable ASCII character, so this row tests the top of the range and the
  // greatest length together.
  EXPECT_TRUE(ValidModemReceiveString(std::string(55, '~')));
  EXPECT_FALSE(ValidModemReceiveString(std::string(56, 'A')));
  EXPECT_FALSE(ValidModemReceiveString("ATS0=1\r"));
  EXPECT_FALSE(ValidModemReceiveString("ATS0=1 \xB5"));
  // The length is given because a plain literal would end at the NUL and leave "AT", which is
  // valid.
  EXPECT_FALSE(ValidModemReceiveString(std::string("AT\0S0", 5)));
}

}  // namespace
}  // namespace quorvane::instrument
