// The simulated modem, driven byte by byte on its pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/ModemSimulator.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace quorvane::testsupport {
namespace {

using namespace std::chrono_literals;
using State = ModemSimulator::State;

// The program's side of the modem's line.
class Terminal {
 public:
  explicit Terminal(const std::string& device) : fd_(open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
  ~Terminal() {
    if (fd_ >= 0) close(fd_);
  }
  void Send(const std::string& text) const { ASSERT_EQ(write(fd_, text.data(), text.size()), ssize_t(text.size())); }
  // Reads until `needle` has come (true) or `limit` has passed; everything
  // read is kept in `text`.
  bool ReadUntil(const std::string& needle, std::chrono::milliseconds limit = 3s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (text.find(needle) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left <= 0ms) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[512];
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got > 0) text.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }
  // Sends nothing for `length` (the modem's guard time), reading what comes.
  void Silence(std::chrono::milliseconds length) { ReadUntil(std::string(1, '\0') + "quiet", length); }
  std::string text;

 private:
  int fd_;
};

ModemConfig Fast(const std::string& remote) {
  ModemConfig config;
  config.remoteDevice = remote;
  config.connectDelay = 20ms;
  config.guardTime = 40ms;
  return config;
}

struct ModemBench {
  explicit ModemBench(ModemConfig config) : modem(std::move(config)), terminal(modem.DevicePath()) { modem.Start(); }
  ModemSimulator modem;
  Terminal terminal;
};

TEST(ModemSimulator, CommandLinesAnswerOkWithTheirEcho) {
  ModemBench b(Fast(""));
  b.terminal.Send("AT &F0 &B1\r");
  ASSERT_TRUE(b.terminal.ReadUntil("OK\r\n"));
  EXPECT_EQ(b.terminal.text, "AT &F0 &B1\r\r\nOK\r\n");
  // Without echo; a line with text before its AT; a line without AT is not
  // a command; a bad register is an error.
  b.terminal.text.clear();
  b.terminal.Send("ATE0\rxyz\r+++ats0=2\rATS0?\rATS\r");
  ASSERT_TRUE(b.terminal.ReadUntil("ERROR\r\n"));
  EXPECT_EQ(b.terminal.text, "ATE0\r\r\nOK\r\n\r\nOK\r\n\r\n2\r\n\r\nOK\r\n\r\nERROR\r\n");
  EXPECT_EQ(b.modem.CommandLines(), (std::vector<std::string>{"AT &F0 &B1", "ATE0", "ats0=2", "ATS0?", "ATS"}));
}

TEST(ModemSimulator, DialOutcomes) {
  UnitSimulator unit(UnitConfig{});
  unit.Start();
  ModemConfig config = Fast(unit.DevicePath());
  config.outcomes = {{"5550001", CallOutcome::Busy}, {"5550002", CallOutcome::NoCarrier},
                     {"5550003", CallOutcome::NoAnswer}, {"5550004", CallOutcome::NoDialtone}};
  ModemBench b(config);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ATDT5550001\r\n", "\r\nBUSY\r\n"},          {"ATDT 555 0002\r\n", "\r\nNO CARRIER\r\n"},
      {"ATDP5550003\r", "\r\nNO ANSWER\r\n"},       {"ATD5550004\r", "\r\nNO DIALTONE\r\n"},
      {"ATDT5551234\rX", "\r\nNO CARRIER\r\n"},  // a key abandons the dial
  };
  for (const auto& [dial, result] : cases) {
    b.terminal.text.clear();
    b.terminal.Send(dial);
    ASSERT_TRUE(b.terminal.ReadUntil(result)) << dial << b.terminal.text;
    EXPECT_EQ(b.modem.CurrentState(), State::Command) << dial;
  }
  EXPECT_EQ(b.modem.Dialled(), (std::vector<std::string>{"5550001", "5550002", "5550003", "5550004", "5551234"}));
  EXPECT_EQ(unit.Received(), "");
}

TEST(ModemSimulator, ACallBridgesToTheUnitUntilTheEscapeAndHangUp) {
  UnitSimulator unit(UnitConfig{});
  unit.Start();
  ModemBench b(Fast(unit.DevicePath()));
  b.terminal.Send("ATDT5551234\r\n");
  ASSERT_TRUE(b.terminal.ReadUntil("CONNECT 9600\r\n"));
  ASSERT_TRUE(b.modem.AwaitState(State::Online, 1s));

  // Data mode: the unit's wake-up answer comes back through the modem.
  b.terminal.text.clear();
  b.terminal.Send("\x01");
  ASSERT_TRUE(b.terminal.ReadUntil(" SN 1234\r\n"));
  EXPECT_EQ(b.terminal.text.substr(0, 2), "\xA5\x5A");

  // "+++" close behind data is data: it reaches the unit and no OK comes.
  // One write, so a busy machine cannot open a guard time inside it.
  b.terminal.Send("\r+++\r");
  ASSERT_TRUE(b.terminal.ReadUntil("REC", 1s));
  EXPECT_EQ(b.modem.Escapes(), 0);
  EXPECT_NE(unit.Received().find("\r+++\r"), std::string::npos);

  // With silence around it the modem takes commands; the call stays up.
  b.terminal.text.clear();
  b.terminal.Silence(60ms);
  b.terminal.Send("+++");
  ASSERT_TRUE(b.terminal.ReadUntil("\r\nOK\r\n"));
  EXPECT_EQ(b.modem.Escapes(), 1);
  EXPECT_EQ(b.modem.CurrentState(), State::OnlineCommand);

  // "ATO" goes back on line; after a second escape "ATH0" ends the call.
  b.terminal.Send("ATO\r");
  ASSERT_TRUE(b.terminal.ReadUntil("CONNECT 9600\r\n"));
  EXPECT_TRUE(b.modem.AwaitState(State::Online, 1s));
  b.terminal.text.clear();
  b.terminal.Silence(60ms);
  b.terminal.Send("+++");
  ASSERT_TRUE(b.terminal.ReadUntil("\r\nOK\r\n"));
  b.terminal.Send("ATH0\r");
  ASSERT_TRUE(b.terminal.ReadUntil("ATH0\r\r\nOK\r\n"));
  EXPECT_EQ(b.modem.CurrentState(), State::Command);
}

TEST(ModemSimulator, TheFarEndHangingUpGivesNoCarrier) {
  auto unit = std::make_unique<UnitSimulator>(UnitConfig{});
  unit->Start();
  ModemBench b(Fast(unit->DevicePath()));
  for (int call = 0; call < 2; ++call) {
    b.terminal.text.clear();
    b.terminal.Send("ATDT5551234\r\n");
    ASSERT_TRUE(b.terminal.ReadUntil("CONNECT 9600\r\n"));
    if (call == 0)
      b.modem.HangUpRemote();
    else
      unit.reset();  // the far end's line goes away
    ASSERT_TRUE(b.terminal.ReadUntil("\r\nNO CARRIER\r\n")) << call;
    EXPECT_TRUE(b.modem.AwaitState(State::Command, 1s));
  }
  // A far end that cannot be reached: the dial finds no carrier.
  ModemBench nowhere(Fast(""));
  nowhere.terminal.Send("ATDT5551234\r\n");
  ASSERT_TRUE(nowhere.terminal.ReadUntil("\r\nNO CARRIER\r\n"));
  EXPECT_EQ(nowhere.modem.CurrentState(), State::Command);
}


// ---- answer mode and the GSM side ---------------------------------------------

// A calling unit with events 10 to 12 still to report.
CallingUnitConfig SmallCaller() { return CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9, 64); }

ModemConfig Answering(std::shared_ptr<CallingUnit> caller) {
  ModemConfig config = Fast("");
  config.caller = std::move(caller);
  config.ringInterval = 10ms;
  return config;
}

TEST(ModemSimulator, AnswerModeRingsAnswersAndTheUnitCallsIn) {
  auto caller = std::make_shared<CallingUnit>(SmallCaller());
  ModemBench b(Answering(caller));
  b.modem.IncomingCall({});
  ASSERT_TRUE(b.terminal.ReadUntil("YX 00A5 012 009\r"));
  EXPECT_EQ(b.terminal.text, "\r\nRING\r\n\r\nCONNECT 9600\r\nYX 00A5 012 009\r");
  EXPECT_EQ(b.modem.CallsAnswered(), 1);
  b.terminal.Send("^");
  ASSERT_TRUE(b.terminal.ReadUntil("336 256\r\n"));
  b.terminal.Send("010 YC\r");
  const std::string record = caller->Record(10);
  ASSERT_FALSE(record.empty());
  char expected[32];
  std::snprintf(expected, sizeof expected, "010 YC %04X 000A\r\n", static_cast<unsigned>(record.size() - 3));
  ASSERT_TRUE(b.terminal.ReadUntil(expected));
  b.terminal.Send("GO\r*H");
  ASSERT_TRUE(b.terminal.ReadUntil("NO CARRIER\r\n"));
  EXPECT_TRUE(b.modem.AwaitCallsEnded(1, 2s));
  EXPECT_EQ(b.modem.CurrentState(), State::Command);
}

TEST(ModemSimulator, WithoutAutoAnswerTheModemRingsUntilATA) {
  ModemConfig config = Answering(std::make_shared<CallingUnit>(SmallCaller()));
  config.autoAnswerRings = 0;
  config.maxRings = 100;
  ModemBench b(config);
  b.modem.IncomingCall({});
  ASSERT_TRUE(b.terminal.ReadUntil("RING\r\n\r\nRING\r\n\r\nRING\r\n"));
  EXPECT_EQ(b.modem.CallsAnswered(), 0);
  b.terminal.Send("ATA\r");
  ASSERT_TRUE(b.terminal.ReadUntil("CONNECT 9600\r\n"));
  ASSERT_TRUE(b.terminal.ReadUntil("YX 00A5"));
  // The receive string of the program turns auto-answer on for the next call.
  b.terminal.Send("*H");
  ASSERT_TRUE(b.terminal.ReadUntil("NO CARRIER\r\n"));
  b.terminal.Send("ATS0=2\r");
  ASSERT_TRUE(b.terminal.ReadUntil("OK\r\n"));
  b.terminal.text.clear();
  b.modem.IncomingCall({});
  ASSERT_TRUE(b.terminal.ReadUntil("CONNECT 9600\r\n"));
  EXPECT_EQ(b.terminal.text.find("\r\nRING\r\n\r\nRING\r\n\r\nCONNECT 9600\r\n"), 0u);
}

TEST(ModemSimulator, TheGsmSideTakesAnSmsOrAnswersError) {
  for (bool fails : {false, true}) {
    ModemConfig config = Fast("");
    config.smsFails = fails;
    ModemBench b(config);
    b.terminal.Send("AT+CMGS=\"+1 555 1234\"\r");
    ASSERT_TRUE(b.terminal.ReadUntil("\r\n> "));
    b.terminal.Send("SN:165 E:010\x1A");
    ASSERT_TRUE(b.terminal.ReadUntil(fails ? "ERROR\r\n" : "OK\r\n"));
    if (fails) {
      EXPECT_TRUE(b.modem.Sms().empty());
      continue;
    }
    EXPECT_NE(b.terminal.text.find("SN:165 E:010\x1A\r\n+CMGS: 1\r\n\r\nOK\r\n"), std::string::npos);
    ASSERT_EQ(b.modem.Sms().size(), 1u);
    EXPECT_EQ(b.modem.Sms()[0].number, "+15551234");
    EXPECT_EQ(b.modem.Sms()[0].text, "SN:165 E:010");
  }
}

TEST(ModemSimulator, PacedDataKeepsTheConnectSpeed) {
  CallingUnitConfig unit = SmallCaller();
  ModemConfig config = Answering(std::make_shared<CallingUnit>(unit));
  config.connectSpeed = 57600;  // 5760 bytes a second
  config.paceOutput = true;
  ModemBench b(config);
  b.modem.IncomingCall({});
  ASSERT_TRUE(b.terminal.ReadUntil("YX 00A5 012 009\r"));
  b.terminal.Send("^");
  ASSERT_TRUE(b.terminal.ReadUntil("336 256\r\n"));
  b.terminal.text.clear();
  std::string records;
  for (int i = 0; i < 4; ++i) records += "010 YD\r";
  const auto start = std::chrono::steady_clock::now();
  b.terminal.Send(records);
  const std::string one = "010 YD " + CallingUnit(unit).Record(10) + "\r";
  ASSERT_TRUE(b.terminal.ReadUntil(one + one + one + one, 10s));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 0.9 * (4.0 * one.size()) / 5760.0);
}

}  // namespace
}  // namespace quorvane::testsupport
