// The simulated modem, driven byte by byte on its pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/ModemSimulator.h"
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
  b.terminal.Send("\r+++");
  b.terminal.Send("\r");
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

}  // namespace
}  // namespace quorvane::testsupport
