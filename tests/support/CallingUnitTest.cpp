// The calling unit alone: its call-in, its commands and its misbehaviours.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "support/CallingUnit.h"
#include "support/UnitSimulator.h"

namespace quorvane::testsupport {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

CallingUnitConfig Caller() { return CallerWithEvents(0x1234, {339, 340, 0}, 0, 338, 64); }

// Sends `text` and returns what the unit answers.
std::string Exchange(CallingUnit& unit, const std::string& text) {
  for (char c : text) unit.Take(static_cast<uint8_t>(c));
  std::string out;
  unit.Tick(Clock::now(), out);
  return out;
}

TEST(CallingUnit, CallsInAndAnswersTheDownloadCommands) {
  CallingUnit unit(Caller());
  unit.Connect({}, Clock::now());
  std::string out;
  unit.Tick(Clock::now(), out);
  EXPECT_EQ(out, "YX 1234 000 338\r");
  EXPECT_EQ(Exchange(unit, "DECIMAL\r"), "");  // run mode: not heard
  EXPECT_EQ(Exchange(unit, "^"), "\r\n336 256\r\n");
  EXPECT_EQ(Exchange(unit, "DECIMAL\r"), "DECIMAL OK\r\n");
  const std::string record = unit.Record(340);
  ASSERT_EQ(record.substr(0, 4), "#340");
  char check[40];
  std::snprintf(check, sizeof check, "340 YC %04X 0154\r\n", static_cast<unsigned>(record.size() - 3));
  EXPECT_EQ(Exchange(unit, "340 YC\r"), check);
  EXPECT_EQ(Exchange(unit, "340 YD\r"), "340 YD " + record + "\r");
  EXPECT_EQ(Exchange(unit, "YA\r"), "YA " + unit.Printed(340) + "\r");
  EXPECT_EQ(unit.Printed(340).substr(0, 6), "#340\r\n");
  EXPECT_EQ(Exchange(unit, "005 YC\r"), "005 YC 0000 0000\r\n");
  EXPECT_EQ(Exchange(unit, "4002 1 DUMP\r"), "4002 1 DUMP ?\r\n");  // only in HEX
  EXPECT_EQ(Exchange(unit, "HEX\r4002 1 DUMP\r"), "HEX OK\r\n4002 1 DUMP\r\n4002  00 00 00 00 00 00 00 00\r\n");
  EXPECT_EQ(Exchange(unit, "*2\r*2\r"), "*2 OK\r\n*2 OK\r\n");
  EXPECT_EQ(unit.Acknowledged(), 340);  // 338 + 2
  EXPECT_EQ(Exchange(unit, "GO\r"), "GO\r\n");
  EXPECT_FALSE(unit.TakeHangUp());
  EXPECT_EQ(Exchange(unit, "*H"), "");
  EXPECT_TRUE(unit.TakeHangUp());
  EXPECT_EQ(unit.CallInMessage(), "YX 1234 000 340");
}

TEST(CallingUnit, MisbehavesAsThePlanSays) {
  CallingUnitConfig config = Caller();
  config.overwritten = {339};
  config.pause = 10ms;
  CallingUnit unit(config);
  CallPlan plan;
  plan.noise = "\x85\x92noise";
  plan.split = true;
  plan.attention = CallPlan::Attention::Only256;
  plan.shortReplies = false;
  plan.silentAfterRecords = 2;
  plan.newEvents = 2;
  const auto t0 = Clock::now();
  unit.Connect(plan, t0);
  std::string out;
  unit.Tick(t0 + 10ms, out);
  EXPECT_EQ(out, "\x85\x92noise");
  unit.Tick(t0 + 20ms, out);
  EXPECT_EQ(out, "\x85\x92noiseYX 1234 ");
  unit.Tick(t0 + 30ms, out);
  EXPECT_EQ(out, "\x85\x92noiseYX 1234 000 338\r");
  EXPECT_FALSE(unit.NextDue());
  EXPECT_EQ(Exchange(unit, "^"), "\r\n256\r\n");
  EXPECT_EQ(Exchange(unit, "339 YD\r"), "339 YD " + kOverwrittenRecord + "\r");
  EXPECT_EQ(Exchange(unit, "HEX\r4002 1 DUMP\r"), "HEX OK\r\n4002 1 DUMP\r\n4002  00 02 00 00 00 00 00 00\r\n");
  EXPECT_FALSE(unit.Record(2).empty());  // recorded during the call
  EXPECT_EQ(Exchange(unit, "340 YD\r").substr(0, 11), "340 YD #340");
  EXPECT_EQ(Exchange(unit, "000 YC\r"), "");  // silent for good after two records

  CallingUnit shortUnit(Caller());
  CallPlan shortPlan;
  shortPlan.shortReplies = true;
  shortPlan.attention = CallPlan::Attention::None;
  shortUnit.Connect(shortPlan, t0);
  EXPECT_EQ(Exchange(shortUnit, ""), "YX 1234 000 338\r");
  EXPECT_EQ(Exchange(shortUnit, "^"), "");
  EXPECT_EQ(Exchange(shortUnit, "340 YD\r"), "340 YD ?\r\n");
  EXPECT_LE(Exchange(shortUnit, "YA\r").size(), 10u);
}

// The record check and the record replies of the misbehaving event, as the
// plan answers, pauses or cuts them; the other events answer as they are.
TEST(CallingUnit, ChecksAndRecordRepliesMisbehaveAsThePlanSays) {
  const CallingUnit plain(Caller());
  const std::string record = plain.Record(340), printed = plain.Printed(340);
  const size_t calDate = record.find("#CalDate");
  ASSERT_NE(calDate, std::string::npos);
  auto check = [](const std::string& r, int n) {
    char text[32];
    std::snprintf(text, sizeof text, " %04X %04X\r\n", static_cast<unsigned>(r.size() - 3), static_cast<unsigned>(n));
    return std::string(text);
  };
  const struct Case {
    const char* name;
    std::function<void(CallPlan&)> plan;
    const char* command;
    std::string now, later;  // answered at once, and after the pause
  } cases[] = {
      {"a check without its length", [](CallPlan& p) { p.checkNoLength = true; }, "340 YC\r", "340 YC\r\n", ""},
      {"a check announcing 0500", [](CallPlan& p) { p.checkLength = 0x500; }, "340 YC\r", "340 YC 0500 0154\r\n", ""},
      {"another event's check", [](CallPlan& p) { p.checkNoLength = true; }, "339 YC\r",
       "339 YC" + check(plain.Record(339), 339), ""},
      {"cut at byte 100", [](CallPlan& p) { p.cutAt = RecordPlace{100, ""}; }, "340 YD\r",
       "340 YD " + record.substr(0, 100), ""},
      {"cut before \"#CalDate\"", [](CallPlan& p) { p.cutAt = RecordPlace{0, "#CalDate"}; }, "340 YD\r",
       "340 YD " + record.substr(0, calDate), ""},
      {"cut in front of the closing CR", [&](CallPlan& p) { p.cutAt = RecordPlace{record.size(), ""}; }, "340 YD\r",
       "340 YD " + record, ""},
      {"cut past the record's end", [&](CallPlan& p) { p.cutAt = RecordPlace{record.size() + 1, ""}; }, "340 YD\r",
       "340 YD " + record + "\r", ""},
      {"cut before a text the record does not hold", [](CallPlan& p) { p.cutAt = RecordPlace{0, "#Nowhere"}; },
       "340 YD\r", "340 YD " + record + "\r", ""},
      {"printed, cut at byte 300", [](CallPlan& p) { p.cutAt = RecordPlace{300, ""}; }, "340 YC\rYA\r",
       "340 YC" + check(record, 340) + "YA " + printed.substr(0, 300), ""},
      {"a pause before \"#CalDate\"",
       [](CallPlan& p) {
         p.pauseAt = RecordPlace{0, "#CalDate"};
         p.pauseLength = 2500ms;
       },
       "340 YD\r*2\r", "340 YD " + record.substr(0, calDate), record.substr(calDate) + "\r*2 OK\r\n"},
      {"a pause at byte 1000 of another event",
       [](CallPlan& p) {
         p.misbehavingEvent = 339;
         p.pauseAt = RecordPlace{1000, ""};
         p.pauseLength = 2500ms;
       },
       "340 YD\r", "340 YD " + record + "\r", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallingUnit unit(Caller());
    CallPlan plan;
    plan.misbehavingEvent = 340;
    c.plan(plan);
    const Clock::time_point t0 = Clock::time_point{} + 1h;
    unit.Connect(plan, t0);
    std::string out;
    unit.Tick(t0, out);
    unit.Take('^');
    unit.Tick(t0, out);
    out.clear();
    for (char ch : std::string(c.command)) unit.Take(static_cast<uint8_t>(ch));
    unit.Tick(t0, out);
    EXPECT_EQ(out, c.now);
    out.clear();
    unit.Tick(t0 + 2499ms, out);
    EXPECT_EQ(out, "");
    unit.Tick(t0 + 2500ms, out);
    EXPECT_EQ(out, c.later);
    EXPECT_FALSE(unit.NextDue());
  }
}

// Between two calls the unit records new events: the next call-in reports
// them, and not the whole memory that a last event equal to the
// acknowledged one would mean. Numbers wrap from 340 to 0.
TEST(CallingUnit, EventsRecordedBetweenCallsAreTheNextCallsToReport) {
  CallingUnit unit(CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9, 64));
  unit.Connect({}, Clock::now());
  EXPECT_EQ(Exchange(unit, "^"), "YX 00A5 012 009\r\r\n336 256\r\n");
  Exchange(unit, "*2\r*2\r*2\r");  // the companion saved 10, 11 and 12
  EXPECT_EQ(unit.CallInMessage(), "YX 00A5 012 012");
  unit.RecordEvents(2);
  EXPECT_EQ(unit.CallInMessage(), "YX 00A5 014 012");
  EXPECT_EQ(unit.Record(13).substr(0, 4), "#013");
  EXPECT_EQ(unit.Record(14).substr(0, 4), "#014");
  EXPECT_TRUE(unit.Record(15).empty());

  CallingUnit full(CallerWithEvents(0x00A5, {339, 340}, 340, 338, 64));
  full.RecordEvents(2);
  EXPECT_EQ(full.CallInMessage(), "YX 00A5 001 338");
  EXPECT_EQ(full.Record(0).substr(0, 4), "#000");
}

// The serial number in a record's header: header bytes 45-46, high byte
// first, after "#NNN" CR LF.
unsigned HeaderSerial(const std::string& record) {
  if (record.size() < 6 + 48) return 0;
  return static_cast<unsigned>(static_cast<unsigned char>(record[6 + 44])) << 8 |
         static_cast<unsigned char>(record[6 + 45]);
}

// Every event a unit serves names it in its header, those it records
// between calls too.
TEST(CallingUnit, ItsEventsCarryItsSerialNumber) {
  for (const uint16_t serial : {uint16_t{0x00A5}, uint16_t{0x1234}, uint16_t{0xFFFF}}) {
    SCOPED_TRACE(serial);
    CallingUnit unit(CallerWithEvents(serial, {10, 11}, 11, 9, 64));
    unit.RecordEvents(1);
    for (const int n : {10, 11, 12}) EXPECT_EQ(HeaderSerial(unit.Record(n)), serial) << "event " << n;
  }
}

// A call counts as answered once the unit is put into download mode. With a
// limit, the unit hangs up after that long without a byte from the program,
// counted again from every byte it hears; without one it waits for ever.
TEST(CallingUnit, HangsUpAfterASilenceAndTellsWhetherItWasAnswered) {
  using namespace std::chrono_literals;
  CallingUnitConfig config = Caller();
  config.giveUpAfter = 60s;
  CallingUnit unit(config);
  const Clock::time_point t0 = Clock::time_point{} + 1h;
  struct Case {
    std::optional<std::chrono::seconds> heard;  // when the program sends "^"
    std::chrono::seconds givesUp;
  } const cases[] = {{std::nullopt, 60s}, {50s, 110s}};
  for (const Case& c : cases) {
    std::string out;
    unit.Connect({}, t0);  // one call after another
    EXPECT_FALSE(unit.GaveUp());
    unit.Tick(t0, out);
    EXPECT_EQ(out, "YX 1234 000 338\r");
    if (c.heard) {
      unit.Take('^');
      unit.Tick(t0 + *c.heard, out);
    }
    EXPECT_EQ(unit.Answered(), c.heard.has_value());
    EXPECT_EQ(unit.NextDue(), t0 + c.givesUp);
    unit.Tick(t0 + c.givesUp - 1s, out);
    EXPECT_FALSE(unit.TakeHangUp());
    unit.Tick(t0 + c.givesUp, out);
    EXPECT_TRUE(unit.TakeHangUp());
    EXPECT_TRUE(unit.GaveUp());
    EXPECT_EQ(unit.Answered(), c.heard.has_value());
  }

  std::string out;
  CallingUnit patient(Caller());
  patient.Connect({}, t0);
  patient.Tick(t0 + 24h, out);
  EXPECT_FALSE(patient.TakeHangUp());
  EXPECT_FALSE(patient.NextDue());
}

}  // namespace
}  // namespace quorvane::testsupport
