// The engine through the simulated modem to the simulated seismograph, each
// on its own pseudo-terminal, with the modem's waits scaled down.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "instrument/ModemLine.h"
#include "instrument/PortEvents.h"
#include "instrument/PtyRig.h"
#include "support/ModemSimulator.h"

namespace quorvane::instrument {
namespace {

using namespace std::chrono_literals;
using testsupport::CallOutcome;
using testsupport::ModemConfig;
using testsupport::ModemSimulator;
using testsupport::UnitConfig;
using testsupport::UnitSimulator;

// Only 5550001 is scripted as busy; the other numbers these tests dial have no entry and connect.
ModemConfig Fast(const std::string& remote) {
  ModemConfig config;
  config.remoteDevice = remote;
  config.connectDelay = 20ms;
  config.guardTime = 30ms;
  config.outcomes = {{"5550001", CallOutcome::Busy}};
  return config;
}

// The program's port on the modem; the modem's calls reach the unit.
struct ModemRig {
  // Each device path comes from the member built before it: the modem is given the unit's path as
  // its far end, and the line opens the modem's.
  ModemRig() : unit(UnitConfig{}), modem(Fast(unit.DevicePath())), line(QString::fromStdString(modem.DevicePath())) {
    unit.Start();
    modem.Start();
    EXPECT_TRUE(line.Open(9600)) << line.ErrorText();
    link.settings.ComDelay = 0.1f;
    modemLine.timings = {50ms, 100ms, 3s};
    // The link hangs up by itself in Disconnect, so it must keep the same shortened guard time as
    // modemLine.
    link.ModemGuard = modemLine.timings.guard;
  }
  ModemResult Dial(const std::string& number) {
    // A command that could not be sent gives None at once, without waiting for an answer.
    if (!modemLine.Dial({std::string(kDefaultModemString), number, 9600, false}, link.state.CaptureBuffer))
      return ModemResult::None;
    return modemLine.AwaitAnswer();
  }

  // Members are built in this order whatever the constructor's list says, so unit, modem and line
  // must stay in this sequence.
  UnitSimulator unit;
  ModemSimulator modem;
  SerialLine line;
  Clock clock;
  RecordingUi ui;
  StringTable strings = StringTable::BuiltIn();
  Link link{line, clock, ui, strings, LinkSettings{}};
  ModemLine modemLine{line, clock};
};

TEST(PtyModem, DialConnectContactAndHangUp) {
  ModemRig r;
  EXPECT_EQ(r.Dial("5550001"), ModemResult::Busy);
  // A busy call must not let any byte through to the unit.
  EXPECT_EQ(r.unit.Received(), "");

  ASSERT_EQ(r.Dial("555-1234"), ModemResult::Connect) << r.modemLine.replies;
  EXPECT_EQ(r.modemLine.watcher.ConnectSpeed(), "9600");
  EXPECT_NE(r.link.state.CaptureBuffer.find("ATDT555-1234\r\n"), std::string::npos);

  r.link.Contact();
  ASSERT_TRUE(r.link.ModeFlag.empty()) << (r.ui.lines.empty() ? "" : r.ui.lines.back());
  // 1234 is the serial of a default UnitConfig, so the contact did reach the unit behind the
  // modem.
  EXPECT_EQ(r.link.session.ContactedSerial, 1234u);
  EXPECT_EQ(r.link.state.OperatingMode, "Waveform");

  r.link.Disconnect();
  EXPECT_TRUE(r.modem.AwaitState(ModemSimulator::State::Command, 2s));
  // Each call sends the setup string before its number, and the busy call needs no ATH0. The
  // escape is not a command line, so it is counted separately below.
  EXPECT_EQ(r.modem.CommandLines(),
            (std::vector<std::string>{"AT &F0 &B1", "ATDT5550001", "AT &F0 &B1", "ATDT555-1234", "ATH0"}));
  EXPECT_GE(r.modem.Escapes(), 1);
  EXPECT_TRUE(r.ui.messages.empty());
}

TEST(PtyModem, NoCarrierFromTheFarEndReachesTheWindowsEventsAndIsHungUp) {
  ModemRig r;
  ASSERT_EQ(r.Dial("5551234"), ModemResult::Connect);
  PortEvents events(r.line);
  std::vector<int> codes;
  // A fresh watcher, so the CONNECT already read by Dial cannot appear among the results.
  ModemReplyWatcher watcher;
  std::vector<ModemResult> results;
  events.onEvent = [&](int code) {
    codes.push_back(code);
    if (code == kPortReceive)
      for (ModemResult result : watcher.Feed(r.line.TakeAll())) results.push_back(result);
  };
  r.modem.HangUpRemote();
  // The 20 seconds are only a ceiling: the loop ends with the first result, and a timeout leaves
  // results empty, which fails the assertion after it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (results.empty() && std::chrono::steady_clock::now() < deadline) {
    r.line.WaitForData(10);
    events.Poll();
  }
  ASSERT_EQ(results, std::vector<ModemResult>{ModemResult::NoCarrier});
  EXPECT_EQ(codes, std::vector<int>{kPortReceive});

  // The window hangs up as on Disconnect: the modem, back in command mode,
  // takes the "ATH0".
  ASSERT_TRUE(r.modemLine.HangUp(false));
  ASSERT_TRUE(r.modem.AwaitResults(4, 1s));
  // One result for each step: OK to the setup string, CONNECT to the dialling, NO CARRIER from the
  // far end, OK to ATH0.
  EXPECT_EQ(r.modem.Results(), (std::vector<std::string>{"OK", "CONNECT 9600", "NO CARRIER", "OK"}));
  EXPECT_EQ(r.modem.CommandLines().back(), "ATH0");
}

TEST(PtyModem, TheReceiveStringReachesTheUnitsMemory) {
  PtyRig rig(UnitConfig{}, 9600);
  Link link = rig.Make();
  ASSERT_TRUE(link.ContactForCommand());
  link.settings.ComDelay = 0.01f;  // the waits between the stores only
  link.WriteModemReceiveString("ATS0=1");
  ASSERT_TRUE(link.Succeeded);
  // Run mode returns with the closing GO, so the list of writes is complete before it is read.
  ASSERT_TRUE(rig.EventuallyInRunMode());
  std::vector<std::string> writes = rig.unit.EepromWrites();
  ASSERT_GE(writes.size(), 56u);
  // B700 to B737 is hexadecimal: 0x37 is 55, which makes 56 addresses. Only the last 56 writes are
  // kept, in case earlier ones precede them.
  writes.erase(writes.begin(), writes.end() - 56);
  // After the 19 at B700 come the characters in hexadecimal, 41 for A up to 31 for 1 at B706; FF
  // fills the rest from B707.
  const std::vector<std::string> start = {"19 B700 EEC!", "41 B701 EEC!", "54 B702 EEC!", "53 B703 EEC!",
                                          "30 B704 EEC!", "3D B705 EEC!", "31 B706 EEC!", "FF B707 EEC!"};
  EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + 8), start);
  EXPECT_EQ(writes.back(), "FF B737 EEC!");
}

}  // namespace
}  // namespace quorvane::instrument
