// The port's events: the window's rule for each code, and the codes raised
// from what the line reports.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "instrument/LinkTestSupport.h"
#include "instrument/PortEvents.h"
#include "instrument/SerialLine.h"
#include "support/UnitSimulator.h"

namespace quorvane::instrument {
namespace {

// A line whose status lines and arrivals the test sets.
class StatusLine : public ScriptedLine {
 public:
  using ScriptedLine::ScriptedLine;
  // The count lets a test see how often the source asks; an empty `lines` stands for a line that
  // has no status lines.
  std::optional<ModemLines> ModemStatus() override {
    ++statusLooks;
    return lines;
  }
  bool DeviceLost() const override { return lost; }
  std::string ErrorText() const override { return lost ? "The serial device ttyUSB0 is gone (Input/output error)." : ""; }
  std::optional<ModemLines> lines = ModemLines{};
  bool lost = false;
  int statusLooks = 0;
};

struct Events {
  explicit Events(ByteLine& line) : source(line) {
    // The handler holds `this`, so an Events object has to stay where it was built.
    source.onEvent = [this](int code) { codes.push_back(code); };
  }
  // Taking empties the list, so each check sees just the codes raised since the one before.
  std::vector<int> Take() { return std::exchange(codes, {}); }
  PortEvents source;
  std::vector<int> codes;
};

TEST(PortEventRules, EachCodeActsAsTheWindowHandlesIt) {
  FakeClock clock;
  ScriptedLine line(clock);
  struct Case {
    int code;
    std::string modeFlag;  // after the event, starting from "before"
    bool cleared;
    std::optional<std::string> shown;
  };
  // The three outcomes are independent: 1002 sets the flag alone, 1009 clears the input alone, and
  // 1008 does both and shows a text. For 1100 the text is the plain "Device Lost" because this
  // line does not report its device as lost.
  const std::vector<Case> cases = {
      {1001, "before", false, std::nullopt},
      {1002, "Clear to Send Timeout", false, std::nullopt},
      {1003, "Data Set Ready Timeout", false, std::nullopt},
      {1004, "before", false, std::nullopt},
      {1006, "Port Overrun", false, std::nullopt},
      {1007, "Carrier Detect Timeout", false, std::nullopt},
      {1008, "Receive Buffer Overflow", true, "Receive Buffer Overflow"},
      {1009, "before", true, std::nullopt},
      {1010, "before", true, std::nullopt},
      {3, "before", true, std::nullopt},
      {4, "before", true, std::nullopt},
      {5, "before", true, std::nullopt},
      {6, "before", true, std::nullopt},
      {7, "before", true, std::nullopt},
      {1100, "Device Lost", false, "Device Lost"},
      // Codes the window does nothing with.
      {1, "before", false, std::nullopt},
      {1005, "before", false, std::nullopt},
      {1011, "before", false, std::nullopt},
      {-1, "before", false, std::nullopt},
  };
  for (const Case& c : cases) {
    // Flag and input are set afresh for each row, so an event that leaves them alone can be told
    // from one that changes them.
    std::string modeFlag = "before";
    line.waiting = "pending";
    EXPECT_EQ(ApplyPortEvent(c.code, modeFlag, line), c.shown) << c.code;
    EXPECT_EQ(modeFlag, c.modeFlag) << c.code;
    EXPECT_EQ(line.waiting.empty(), c.cleared) << c.code;
  }
  // The 15 rows above the codes that do nothing are the whole table, 1001 and 1004 included
  // although they change nothing here. A new rule needs a new row and a new count.
  EXPECT_EQ(PortEventRules().size(), 15u);
  EXPECT_EQ(PortEventRules().count(kPortReceive), 0u) << "received characters have their own handling";
}

TEST(PortEvents, StatusLineChangesArrivalsAndALostDevice) {
  FakeClock clock;
  StatusLine line(clock);
  Events e(line);
  e.source.Poll();
  EXPECT_TRUE(e.Take().empty()) << "the first look only learns the lines";

  line.lines->cd = true;
  line.lines->cts = true;
  e.source.Poll();
  // The codes come in the source's own order, CTS before CD, whichever line the test set first.
  EXPECT_EQ(e.Take(), (std::vector<int>{kPortCtsChange, kPortCdChange}));
  line.lines->ri = true;
  line.lines->dsr = true;
  e.source.Poll();
  EXPECT_EQ(e.Take(), (std::vector<int>{kPortDsrChange, kPortRing}));
  // Ring is reported on its rise alone, while CD is reported in both directions, as the steps
  // below show.
  line.lines->ri = false;  // the ring ends: no event
  e.source.Poll();
  EXPECT_TRUE(e.Take().empty());

  // Arrivals count only while the receive notification is on, once each.
  line.waiting = "OK";
  e.source.Poll();
  EXPECT_TRUE(e.Take().empty());
  // The "OK" that was already waiting is reported once the notification is on; the second look
  // finds nothing new and stays silent.
  line.SetNotification(true);
  e.source.Poll();
  e.source.Poll();
  EXPECT_EQ(e.Take(), std::vector<int>{kPortReceive});
  // The first two bytes are still unread, so it is the growth of the input that raises the event,
  // not its being filled from empty.
  line.waiting += "\r\nCONNECT 9600\r\n";
  e.source.Poll();
  EXPECT_EQ(e.Take(), std::vector<int>{kPortReceive});

  // An exchange holds the events back; what changed meanwhile comes after.
  {
    // The hold lasts until the end of this block, so the looks inside it raise nothing.
    PortEvents::Hold hold(e.source);
    line.waiting = "reply of the exchange";
    line.lines->cd = false;
    e.source.Poll();
    EXPECT_TRUE(e.Take().empty());
    // The exchange has used up its reply. With nothing left waiting, the next look reports the
    // carrier change and no arrival.
    line.waiting.clear();
  }
  e.source.Poll();
  EXPECT_EQ(e.Take(), std::vector<int>{kPortCdChange});

  // "NO CARRIER" arrives with the carrier's drop: the characters come first,
  // before the carrier's rule clears the receive buffer.
  line.waiting = "\r\nNO CARRIER\r\n";
  // The look before saw the carrier off, so switching it on is the change that puts both events
  // into one look.
  line.lines->cd = true;
  e.source.Poll();
  EXPECT_EQ(e.Take(), (std::vector<int>{kPortReceive, kPortCdChange}));

  line.lost = true;
  // Two looks and one event: the loss is not repeated while the device stays away.
  e.source.Poll();
  e.source.Poll();
  EXPECT_EQ(e.Take(), std::vector<int>{kPortDeviceLost});

  // An injected code reaches the handler at once, without a Poll.
  e.source.Inject(1008);
  EXPECT_EQ(e.Take(), std::vector<int>{1008});
}

TEST(PortEvents, ALineWithoutStatusLinesIsNotAskedAgain) {
  FakeClock clock;
  StatusLine line(clock);
  line.lines.reset();
  Events e(line);
  for (int i = 0; i < 5; ++i) e.source.Poll();
  // The first empty answer is remembered, so the four looks after it leave the status alone.
  EXPECT_EQ(line.statusLooks, 1);
  EXPECT_TRUE(e.Take().empty());
}

// A line that takes in what the device has for it only when asked how much
// is waiting, as a serial port does.
class DeviceLine : public ScriptedLine {
 public:
  using ScriptedLine::ScriptedLine;
  // Asking moves the device's bytes into `waiting`, and the exchange empties `device` so that they
  // arrive once.
  int BytesWaiting() override {
    waiting += std::exchange(device, {});
    return ScriptedLine::BytesWaiting();
  }
  // Counts what has been taken in already and leaves `device` untouched, so it can be asked
  // without drawing in new bytes.
  int BytesBuffered() override { return ScriptedLine::BytesWaiting(); }
  std::string device;
};

TEST(PortEvents, BytesThatArriveWhileTheHandlerRunsRaiseTheNextEvent) {
  FakeClock clock;
  DeviceLine line(clock);
  line.SetNotification(true);
  std::vector<std::string> taken;
  PortEvents source(line);
  source.onEvent = [&](int code) {
    // ASSERT_EQ returns from the handler alone, not from the test, and needs a function that
    // returns void.
    ASSERT_EQ(code, kPortReceive);
    taken.push_back(line.TakeAll());
    // The modem's result follows its echo while the handler still runs.
    if (taken.size() == 1) line.device = "\r\nCONNECT 9600\r\n";
  };
  line.device = "ATDT555\r";
  // The first look reports the 8 bytes of the echo, and the 16 of the result reach `device` before
  // the handler ends. Were they drawn in and counted as seen right after the handler, no event
  // would follow; the second look must report them and the third nothing.
  source.Poll();
  source.Poll();
  source.Poll();
  EXPECT_EQ(taken, (std::vector<std::string>{"ATDT555\r", "\r\nCONNECT 9600\r\n"}));
}

TEST(PortEvents, APseudoTerminalWhoseFarSideClosesIsALostDevice) {
  // Held by pointer so that the far side can be closed below while the line stays open.
  auto unit = std::make_unique<testsupport::UnitSimulator>(testsupport::UnitConfig{});
  SerialLine line(QString::fromStdString(unit->DevicePath()));
  ASSERT_TRUE(line.Open(9600)) << line.ErrorText();
  EXPECT_EQ(line.ModemStatus(), std::nullopt) << "a pseudo-terminal has no status lines";
  Events e(line);
  e.source.Poll();
  EXPECT_TRUE(e.Take().empty());

  unit.reset();
  // A real port runs on real time, so the loop ends as soon as the loss shows, and the 20 s only
  // bound a failing run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!line.DeviceLost() && std::chrono::steady_clock::now() < deadline) line.WaitForData(20);
  e.source.Poll();
  ASSERT_EQ(e.Take(), std::vector<int>{kPortDeviceLost});
  std::string modeFlag;
  const auto shown = ApplyPortEvent(kPortDeviceLost, modeFlag, line);
  ASSERT_TRUE(shown);
  // Here the line itself reports the loss, so the text shown carries its error instead of the
  // plain "Device Lost"; the flag is the same in both cases.
  EXPECT_NE(shown->find("is gone"), std::string::npos) << *shown;
  EXPECT_EQ(modeFlag, "Device Lost");
}

}  // namespace
}  // namespace quorvane::instrument
