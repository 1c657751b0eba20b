// The call engine on a scripted line: the call-in, the download sequence, the
// event check and download, and the end of the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "common/TextUtil.h"
#include "companion/Answering.h"
#include "companion/CallRig.h"
#include "eventfile/EventReader.h"
#include "support/UnitSimulator.h"

namespace quorvane::companion {
namespace {

using testsupport::CallPlan;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The events the engine asked for, by their download commands.
std::vector<int> Downloaded(const std::string& sent) {
  std::vector<int> out;
  for (size_t at = sent.find(" YD\r"); at != std::string::npos; at = sent.find(" YD\r", at + 1))
    if (at >= 3) out.push_back(std::stoi(sent.substr(at - 3, 3)));
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TEST(CallEngine, AValidCallInFetchesItsRangeAndLogsItsSteps) {
  CallRig r(CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9));
  r.Record(165);
  r.Call();
  ASSERT_EQ(r.engine.Calls().size(), 1u);
  const CallRecord& call = r.engine.Calls()[0];
  EXPECT_EQ(call.serial, 165u);
  EXPECT_EQ(call.first, 10);
  EXPECT_EQ(call.last, 12);
  EXPECT_EQ(call.status, "");
  EXPECT_EQ(Downloaded(r.line.sent), (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(r.Files(), (QStringList{"SITE010.dtb", "SITE011.dtb", "SITE012.dtb"}));
  for (int n : {10, 11, 12})
    EXPECT_EQ(r.File("SITE0" + std::to_string(n) + ".dtb"), r.unit.Record(n) + "\r\n") << n;
  EXPECT_EQ(r.unit.Acknowledged(), 12);  // three "*2"
  EXPECT_GE(r.hangUps, 1);

  const std::string& log = r.host.log;
  for (const char* line :
       {"Receiving Data", "Serial Number 165", "First Event  10", "Last Event  12", "Downloading",
        "Valid Data Received Event: 10 to 12 S/N: 165", "Attempting download mode", "Download Mode Successful",
        "Event 10", "Event Check Passed", "Starting Download of Event 010", "Event Download Successful",
        "Download Finished"})
    EXPECT_TRUE(r.host.Logged(line)) << line << "\n" << log;
  EXPECT_NE(log.find("Saving Event: " + r.dir.path().toStdString() + "/SITE010.dtb\r\n"), std::string::npos);
  // The modem's texts and the call-in as they came, the call-in once more.
  EXPECT_EQ(log.find("\r\nRING\r\n\r\nCONNECT 9600\r\nYX 00A5 012 009\r"), 0u);
  EXPECT_LT(log.find("Receiving Data\r\n"), log.find("Serial Number 165"));
  // Commands in order: attention, base, check, download, advance; the last-event query at the end.
  const std::string& sent = r.line.sent;
  EXPECT_EQ(sent.find("^"), 0u);
  EXPECT_LT(sent.find("DECIMAL\r010 YC\r"), sent.find("010 YD\r"));
  EXPECT_LT(sent.find("010 YD\r"), sent.find("*2\r"));
  EXPECT_LT(sent.find("012 YD\r"), sent.find("HEX\r4002 1 DUMP\r"));
  EXPECT_NE(sent.find("GO\r*H+++" "+++ATH\r"), std::string::npos);
  EXPECT_TRUE(r.line.Notification());  // listening again
  EXPECT_EQ(r.host.yields, 3);         // once before each check
}

TEST(CallEngine, EventNumbersWrapAndEqualNumbersFetchTheWholeMemory) {
  {
    CallRig r(CallerWithEvents(1, {340, 0, 1, 2}, 2, 339));
    r.Record(1);
    r.Call();
    EXPECT_EQ(r.engine.Calls()[0].first, 340);
    EXPECT_EQ(Downloaded(r.line.sent), (std::vector<int>{340, 0, 1, 2}));
  }
  {
    // 005 and 005: 6 to 340 and 0 to 5, all 341; the unit holds only event 5.
    CallRig r(CallerWithEvents(2, {5}, 5, 5));
    r.Record(2);
    r.Call();
    const auto fetched = Downloaded(r.line.sent);
    ASSERT_EQ(fetched.size(), 341u);
    EXPECT_EQ(fetched.front(), 6);
    EXPECT_EQ(fetched.back(), 5);
    // Event 6 failed: no "*2" from then on, so the next call starts there again.
    EXPECT_EQ(Count(r.line.sent, "*2\r"), 0);
    EXPECT_EQ(r.unit.Acknowledged(), 5);
  }
}

TEST(CallEngine, MalformedCallInsHangUpAndALaterOneIsRecognised) {
  for (const char* message : {"YX 00G1 012 009", "YX 00A5 0X2 009", "YX 00A5 012 0X9", "YX 00A5 341 009",
                              "YX 00A5 012 09 "}) {
    SCOPED_TRACE(message);
    CallRig r(CallerWithEvents(0x00A5, {10}, 10, 9));
    r.settings.ReceiveString = "ATS0=1";
    r.Record(165);
    CallPlan bad;
    bad.callIn = message;
    r.Call(bad);
    EXPECT_TRUE(r.host.Logged("Invalid Data Received"));
    EXPECT_EQ(r.line.sent, "*H+++" "+++ATH\rATS0=1\r");
    EXPECT_EQ(r.engine.ReceiveBuffer, "");
    EXPECT_EQ(r.engine.Calls().back().status, "Invalid");
    EXPECT_TRUE(r.Files().isEmpty());
    r.Call();
    EXPECT_EQ(r.engine.Calls().back().status, "");
    EXPECT_EQ(r.Files(), QStringList{"SITE010.dtb"});
  }
}

TEST(CallEngine, ACallInSplitOverTwoEventsWaitsForItsFifteenthCharacter) {
  CallRig r(CallerWithEvents(0x00A5, {10}, 10, 9));
  r.Record(165);
  r.Arrive("\r\nRING\r\n\r\nCONNECT 9600\r\nYX 00A5 0");
  EXPECT_TRUE(r.engine.Calls().empty());
  EXPECT_EQ(r.engine.ReceiveBuffer, "\r\nRING\r\n\r\nCONNECT 9600\r\nYX 00A5 0");
  r.unit.Connect({}, {});
  r.Arrive("10 009\r");
  ASSERT_EQ(r.engine.Calls().size(), 1u);
  EXPECT_EQ(r.engine.Calls()[0].first, 10);
  // While listening without a call-in only the last 1 KiB is kept.
  r.Arrive(std::string(3000, 'n'));
  EXPECT_EQ(r.engine.ReceiveBuffer.size(), 1024u);
}

TEST(CallEngine, DownloadModeWaitsNinetySecondsForAnAnswer) {
  struct Case {
    CallPlan::Attention attention;
    bool entered;
    int attentions;
  } cases[] = {{CallPlan::Attention::None, false, 3}, {CallPlan::Attention::Only256, true, 3},
               {CallPlan::Attention::Both, true, 1}};
  for (const Case& c : cases) {
    CallRig r(CallerWithEvents(0x00A5, {10}, 10, 9));
    UnitRecord& record = r.Record(165);
    record.SendSms = true;
    record.SmsPhone = "5551234";
    record.SaveEmail = true;
    record.Email[0] = "ops@quarry.example";
    CallPlan plan;
    plan.attention = c.attention;
    const auto start = r.clock.Now();
    r.Call(plan);
    EXPECT_EQ(Count(r.line.sent, "^"), c.attentions);
    const double waited = std::chrono::duration<double>(r.clock.Now() - start).count();
    if (c.attentions == 3) {
      EXPECT_GT(waited, 90.0);
    }
    EXPECT_EQ(r.host.Logged("Download Mode Successful"), c.entered);
    if (!c.entered) {
      EXPECT_TRUE(r.host.Logged("Failed to Enter Download Mode"));
      EXPECT_EQ(r.engine.Calls()[0].status, "Failed");
      EXPECT_TRUE(r.host.emails.empty());
      EXPECT_EQ(r.line.sent.find("AT+CMGS"), std::string::npos);
      EXPECT_FALSE(r.host.Logged("Sending SMS"));
      EXPECT_NE(r.line.sent.find("GO\r*H+++" "+++ATH\r"), std::string::npos);
    }
  }
}

TEST(CallEngine, TheLastEventAnswerExtendsTheRange) {
  CallRig r(CallerWithEvents(0x00A5, {10, 11}, 11, 9));
  r.Record(165);
  CallPlan plan;
  plan.newEvents = 2;
  r.Call(plan);
  EXPECT_EQ(Downloaded(r.line.sent), (std::vector<int>{10, 11, 12, 13}));
  EXPECT_EQ(Count(r.line.sent, "4002 1 DUMP\r"), 2);
  EXPECT_EQ(r.unit.Acknowledged(), 13);
}

TEST(CallEngine, ShortRepliesFailWithoutAFileAndStopTheAdvance) {
  CallRig r(CallerWithEvents(0x00A5, {10, 12}, 12, 9));  // event 11 is missing in the unit
  r.Record(165);
  r.Call();
  EXPECT_EQ(r.Files(), (QStringList{"SITE010.dtb", "SITE012.dtb"}));
  // "*2" after event 10 only: the next call starts again at 11.
  EXPECT_EQ(Count(r.line.sent, "*2\r"), 1);
  EXPECT_EQ(r.unit.Acknowledged(), 10);
  EXPECT_EQ(Count(r.line.sent, "011 YD\r"), 5);  // five attempts

  CallRig s(CallerWithEvents(0x00A5, {10}, 10, 9));
  s.Record(165);
  CallPlan plan;
  plan.shortReplies = true;
  s.Call(plan);
  EXPECT_TRUE(s.Files().isEmpty());
  EXPECT_EQ(Count(s.line.sent, "010 YD\r"), 1);
  EXPECT_TRUE(s.host.Logged("Event Download Failed"));
  EXPECT_EQ(Count(s.line.sent, "*2\r"), 0);
}

TEST(CallEngine, AnOverwrittenRecordIsSavedAsReceived) {
  auto config = CallerWithEvents(0x00A5, {10}, 10, 9);
  config.overwritten = {10};
  CallRig r(config);
  r.Record(165).Binary = false;
  r.Call();
  EXPECT_TRUE(r.host.Logged("Data Overwritten"));
  EXPECT_TRUE(r.host.Logged("Event Data Overwritten"));
  EXPECT_EQ(r.File("SITE010.dta"), "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\nYA DATA OVERWRITTEN\r\r\n");
  EXPECT_EQ(r.engine.Calls()[0].events[0].outcome, "overwritten");
  EXPECT_EQ(r.unit.Acknowledged(), 10);
}

// Event 11 of a call for 10 to 12 as the unit answers its download: the
// file it leaves, its outcome, whether "*2" follows it, and where the next
// call starts. A record that holds less than its check announced is no
// record: no file, no "*2", and the next call fetches it whole. An
// overwritten record is kept as it came, and so is a whole printed record
// that ends with its heading block as text.
TEST(CallEngine, OnlyAWholeRecordIsKeptAndLetsTheUnitMoveOn) {
  enum class Reply { Whole, CutThenSilence, CutThenPortLost, HexadecimalCut, Overwritten, HexadecimalWithBlock };
  enum class File { Whole, None, AsReceived };
  const struct Case {
    const char* name;
    Reply reply;
    File file;
    const char* outcome;
    bool advanced;  // "*2" after event 11
    int next;       // the first event the next call offers
    const char* status;
  } cases[] = {
      {"whole record", Reply::Whole, File::Whole, "saved", true, 13, ""},
      {"reply cut then silence", Reply::CutThenSilence, File::None, "failed", false, 11, ""},
      {"reply cut then the port lost", Reply::CutThenPortLost, File::None, "failed", false, 11, "Error"},
      {"hexadecimal reply cut", Reply::HexadecimalCut, File::None, "failed", false, 11, ""},
      {"OVERWRITTEN", Reply::Overwritten, File::AsReceived, "overwritten", true, 13, ""},
      {"hexadecimal record with its heading block", Reply::HexadecimalWithBlock, File::Whole, "saved", true, 13, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto config = CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9);
    if (c.reply == Reply::Overwritten) config.overwritten = {11};
    if (c.reply == Reply::HexadecimalWithBlock) {
      // The heading block ends the record, where the printed form keeps it as text.
      config.events.at(11).commentsAsTrailer = false;
      config.events.at(11).calDate.reset();
    }
    CallRig r(config);
    const bool binary = c.reply != Reply::HexadecimalCut && c.reply != Reply::HexadecimalWithBlock;
    UnitRecord& record = r.Record(165);
    record.Binary = binary;
    record.SaveEmail = true;
    record.Email[0] = "ops@quarry.example";
    const std::string extension = binary ? ".dtb" : ".dta";
    const std::string preamble = binary ? "" : "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n";
    const std::string whole = binary ? r.unit.Record(11) : r.unit.Printed(11);
    if (c.reply == Reply::HexadecimalWithBlock) {
      ASSERT_EQ(whole.substr(whole.size() - 240), testsupport::HeadingBlock(*config.events.at(11).comments));
    }
    const bool cut = c.reply == Reply::CutThenSilence || c.reply == Reply::CutThenPortLost ||
                     c.reply == Reply::HexadecimalCut;
    // Event 11's record stops halfway; the rest comes after three seconds
    // of silence, or the port is gone.
    const auto unitReply = r.line.respond;
    std::string checked;
    size_t held = 0;  // of the record, from its "#" without the reply's last byte
    r.line.respond = [&](const std::string& w) {
      std::string out = unitReply(w);
      if (w.size() == 7 && w.compare(3, 4, " YC\r") == 0) checked = w.substr(0, 3);
      if (cut && checked == "011" && (w == "011 YD\r" || w == "YA\r")) {
        const size_t half = out.size() / 2;
        if (c.reply == Reply::CutThenPortLost) {
          r.line.lost = true;
          r.line.failWrites = true;
        } else {
          r.line.Later(std::chrono::seconds(3), out.substr(half));
        }
        out.resize(half);
        held = half - out.find('#') - 1;
      }
      return out;
    };
    r.Call();
    ASSERT_EQ(r.engine.Calls().size(), 1u);
    const CallRecord& call = r.engine.Calls()[0];
    EXPECT_EQ(call.status, c.status);
    ASSERT_GE(call.events.size(), 2u);
    const CallEvent& event = call.events[1];
    EXPECT_EQ(event.number, 11);
    EXPECT_EQ(event.outcome, c.outcome);
    const std::string name = "SITE011" + extension;
    switch (c.file) {
      case File::Whole:
        EXPECT_EQ(r.File(name), preamble + whole + "\r\n");
        break;
      case File::AsReceived:
        EXPECT_EQ(r.File(name), "011 YD " + testsupport::kOverwrittenRecord + "\r\r\n");
        break;
      case File::None:
        EXPECT_FALSE(r.Files().contains(QString::fromStdString(name))) << r.Files().join(' ').toStdString();
        EXPECT_EQ(event.path, "");
        break;
    }
    if (cut) {
      // Which event, and why, in the log and the outcome alike.
      const int text = c.reply == Reply::CutThenPortLost ? kTextRecordLineLost : kTextRecordCut;
      EXPECT_EQ(event.reason,
                Filled(r.strings.Text(text), {"011", std::to_string(held), std::to_string(whole.size())}));
      EXPECT_TRUE(r.host.Logged(event.reason)) << r.host.log;
      // No e-mail carries it.
      for (const PendingEmail& mail : r.host.emails)
        for (const std::string& attachment : mail.attachments) EXPECT_EQ(attachment.find("SITE011"), std::string::npos);
    } else {
      EXPECT_EQ(event.reason, "");
    }
    // The other events: 10 is saved either way, 12 unless the port is gone
    // or its printed reply, ended by silence, also holds the rest of event
    // 11's that came late.
    EXPECT_TRUE(r.Files().contains(QString::fromStdString("SITE010" + extension)));
    EXPECT_EQ(r.Files().contains(QString::fromStdString("SITE012" + extension)),
              c.reply != Reply::CutThenPortLost && c.reply != Reply::HexadecimalCut)
        << r.host.log;
    EXPECT_EQ(Count(r.line.sent, "*2\r"), c.advanced ? 3 : 1);
    EXPECT_EQ(r.unit.Acknowledged(), c.advanced ? 12 : 10);

    // The next call, after the unit recorded event 13, on a sound line.
    r.line.respond = unitReply;
    r.line.lost = false;
    r.line.failWrites = false;
    r.unit.RecordEvents(1);
    r.Call();
    ASSERT_EQ(r.engine.Calls().size(), 2u);
    EXPECT_EQ(r.engine.Calls()[1].first, c.next);
    EXPECT_EQ(r.engine.Calls()[1].status, "");
    if (c.file != File::AsReceived) {
      EXPECT_EQ(r.File(name), preamble + whole + "\r\n");
    }
    EXPECT_EQ(r.File("SITE012" + extension), preamble + (binary ? r.unit.Record(12) : r.unit.Printed(12)) + "\r\n");
    EXPECT_EQ(r.unit.Acknowledged(), 13);
  }
}

// A call for events 10 to 12 whose unit answers out of turn, at every reply
// silence (none at all, half a second, a second). A record is kept only
// under its own number, alone in its reply: a reply that holds another
// event's record (the unit answers each download from event 11 on with the
// record asked for before it, as a reply late by one command reads), or
// more than one record (event 11's reply twice, or followed by event 12's),
// is no record of the event: no file, a failed event whose reason the log
// gives, no "*2" from then on, and the next call fetches it again. A unit
// whose every answer comes only when the next command goes out still has
// each record saved under its own number, and the call asks for no event
// past the last one it reported.
TEST(CallEngine, ARecordIsSavedOnlyUnderItsOwnNumber) {
  enum class Reply { InTurn, NumberInItsHeading, LateByOneCommand, PreviousRecord, Duplicated, TwoRecords };
  enum class Why { Saved, OtherRecord, MoreThanOne };
  const struct Case {
    const char* name;
    Reply reply;
    std::vector<int> saved;  // the events of the call kept
    Why why;                 // what becomes of event 11
    int acknowledged;        // where "*2" left the unit
  } cases[] = {
      {"in turn", Reply::InTurn, {10, 11, 12}, Why::Saved, 12},
      {"in turn, a heading line ending in another event's number", Reply::NumberInItsHeading, {10, 11, 12}, Why::Saved,
       12},
      {"every answer late by one command", Reply::LateByOneCommand, {10, 11, 12}, Why::Saved, 12},
      {"each download answered with the record before", Reply::PreviousRecord, {10}, Why::OtherRecord, 10},
      {"the record twice", Reply::Duplicated, {10, 12}, Why::MoreThanOne, 10},
      {"two records in one reply", Reply::TwoRecords, {10, 12}, Why::MoreThanOne, 10},
  };
  for (const double delay : {0.0, 0.5, 1.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", delay " + std::to_string(delay));
      auto config = CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9);
      if (c.reply == Reply::NumberInItsHeading) {
        // Event 11's last heading line ends "#012" just before the line
        // break of its "#CalDate" trailer: the record's own text.
        config.events.at(11).comments = std::array<std::string, 6>{"", "", "", "", "", std::string(36, '-') + "#012"};
        config.events.at(11).calDate = "12/31/2005";
      }
      CallRig r(config);
      if (c.reply == Reply::NumberInItsHeading) {
        ASSERT_NE(r.unit.Record(11).find("#012\r\n#CalDate"), std::string::npos);
      }
      r.settings.CommDelay = static_cast<float>(delay);
      r.Record(165);
      const auto unitReply = r.line.respond;
      bool late = false;
      std::string held, previousRecord;
      r.line.respond = [&](const std::string& w) {
        std::string out = unitReply(w);
        switch (c.reply) {
          case Reply::InTurn:
          case Reply::NumberInItsHeading:
            break;
          case Reply::LateByOneCommand:
            // From download mode on, each answer waits for the next command.
            late = late || w == "DECIMAL\r";
            if (late) std::swap(out, held);
            break;
          case Reply::PreviousRecord:
            if (w.size() == 7 && w.compare(3, 4, " YD\r") == 0) {
              std::string own = out;
              if (w != "010 YD\r") out = previousRecord;
              previousRecord = std::move(own);
            }
            break;
          case Reply::Duplicated:
            if (w == "011 YD\r") out += out;
            break;
          case Reply::TwoRecords:
            if (w == "011 YD\r") out += "012 YD " + r.unit.Record(12) + "\r";
            break;
        }
        return out;
      };
      r.Call();
      ASSERT_EQ(r.engine.Calls().size(), 1u);
      const CallRecord& call = r.engine.Calls()[0];
      EXPECT_EQ(call.status, "");
      // Only the events of the call are asked for, and each file holds its own record.
      EXPECT_EQ(Downloaded(r.line.sent), (std::vector<int>{10, 11, 12}));
      QStringList files;
      for (int n : c.saved) files << QString("SITE%1.dtb").arg(n, 3, 10, QChar('0'));
      EXPECT_EQ(r.Files(), files);
      for (int n : c.saved)
        EXPECT_EQ(r.File("SITE0" + std::to_string(n) + ".dtb"), r.unit.Record(n) + "\r\n") << n;
      ASSERT_EQ(call.events.size(), 3u);
      for (const CallEvent& event : call.events) {
        const bool kept = std::find(c.saved.begin(), c.saved.end(), event.number) != c.saved.end();
        EXPECT_EQ(event.outcome, kept ? "saved" : "failed") << event.number;
        EXPECT_EQ(event.path.empty(), !kept) << event.number;
      }
      EXPECT_EQ(Count(r.host.log, "Event Download Successful"), static_cast<int>(c.saved.size()));
      // Why event 11 was not kept, in its outcome and the log.
      const CallEvent& event = call.events[1];
      std::string reason;
      if (c.why == Why::OtherRecord) reason = Filled(r.strings.Text(kTextRecordOfOther), {"011", "010"});
      if (c.why == Why::MoreThanOne) reason = Filled(r.strings.Text(kTextRecordsInOne), {"011"});
      EXPECT_EQ(event.reason, reason);
      if (!reason.empty()) {
        EXPECT_TRUE(r.host.Logged(reason)) << r.host.log;
        EXPECT_LT(r.host.log.find(reason), r.host.log.find("Event Download Failed"));
      }
      EXPECT_EQ(Count(r.line.sent, "*2\r"), c.acknowledged - 9);
      EXPECT_EQ(r.unit.Acknowledged(), c.acknowledged);

      // The next call, after the unit recorded event 13, in turn: it starts
      // with the first event not kept, and every file holds its own record.
      r.line.respond = unitReply;
      r.line.waiting.clear();
      r.unit.RecordEvents(1);
      r.Call();
      ASSERT_EQ(r.engine.Calls().size(), 2u);
      EXPECT_EQ(r.engine.Calls()[1].first, c.acknowledged + 1);
      EXPECT_EQ(r.Files(), (QStringList{"SITE010.dtb", "SITE011.dtb", "SITE012.dtb", "SITE013.dtb"}));
      for (int n : {10, 11, 12, 13})
        EXPECT_EQ(r.File("SITE0" + std::to_string(n) + ".dtb"), r.unit.Record(n) + "\r\n") << n;
      EXPECT_EQ(r.unit.Acknowledged(), 13);
    }
  }
}

// Event 11 of a call for 10 to 12, its check answered in every way a line
// gives, and its record in every way it may arrive, in both forms. A record
// is kept only when it is the whole record of the event: by the length its
// own check announced, or, when no check of this event gave one, by its own
// header. Anything else gets no file and no "*2", is logged with its reason,
// and the next call fetches the event again.
TEST(CallEngine, ARecordIsSavedOnlyWhenItIsWholeWhateverItsCheckAnswered) {
  enum class Check { Passed, WithoutDigits, None, Late, OtherEvents };
  enum class Download { Whole, Cut, HashLast, HeaderOnly, OtherEvents, TwoRecords, Overwritten };
  const struct {
    Check check;
    const char* name;
  } checks[] = {
      {Check::Passed, "check passed with its length"},
      {Check::WithoutDigits, "check answered \"YC\" without its digits"},
      {Check::None, "check unanswered three times"},
      {Check::Late, "every check answer after the wait for it"},
      {Check::OtherEvents, "check answered with event 10's answer"},
  };
  const struct {
    Download download;
    const char* name;
  } downloads[] = {
      {Download::Whole, "whole record"},         {Download::Cut, "record cut, the rest never comes"},
      {Download::HashLast, "\"#\" as the last byte"}, {Download::HeaderOnly, "the header only"},
      {Download::OtherEvents, "event 10's record"}, {Download::TwoRecords, "two records"},
      {Download::Overwritten, "OVERWRITTEN"},
  };
  for (const bool binary : {true, false}) {
    for (const auto& check : checks) {
      for (const auto& download : downloads) {
        SCOPED_TRACE(std::string(binary ? "binary, " : "printed, ") + check.name + ", " + download.name);
        auto config = CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9);
        if (download.download == Download::Overwritten) config.overwritten = {11};
        CallRig r(config);
        r.settings.CommDelay = 0.05f;
        r.Record(165).Binary = binary;
        const std::string extension = binary ? ".dtb" : ".dta";
        const std::string preamble = binary ? "" : "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n";
        auto record = [&](int n) { return binary ? r.unit.Record(n) : r.unit.Printed(n); };
        const auto unitReply = r.line.respond;
        const std::string check10 = [&] {
          testsupport::CallingUnit other(config);
          other.Connect({}, {});
          for (char ch : std::string("^DECIMAL\r010 YC\r")) other.Take(static_cast<uint8_t>(ch));
          std::string out;
          other.Tick(std::chrono::steady_clock::time_point::max(), out);
          return out.substr(out.find("010 YC"));
        }();
        std::string held;  // late check answers, not come yet
        r.line.respond = [&](const std::string& w) {
          std::string out = unitReply(w);
          if (w == "011 YC\r") {
            switch (check.check) {
              case Check::Passed: break;
              case Check::WithoutDigits: out = "011 YC\r\n"; break;
              case Check::None: out.clear(); break;
              case Check::Late: held += std::exchange(out, {}); break;
              case Check::OtherEvents: out = check10; break;
            }
            return out;
          }
          if (w == "011 YD\r" || (w == "YA\r" && r.line.sent.rfind("011 YC\r") != std::string::npos &&
                                  r.line.sent.find("012 YC\r") == std::string::npos)) {
            const std::string echo = w.substr(0, w.size() - 1);
            const size_t hash = out.find('#');
            switch (download.download) {
              case Download::Whole:
              case Download::Overwritten: break;
              case Download::Cut: out.resize(hash + (out.size() - hash) / 2); break;
              case Download::HashLast: out = echo + " #"; break;
              case Download::HeaderOnly:
                // "#011", the line break and the header (48 bytes, or its digits to their CR).
                out.resize(binary ? hash + 6 + 48 : out.find('\r', hash + 6) + 1);
                break;
              case Download::OtherEvents: out = echo + " " + record(10) + "\r"; break;
              case Download::TwoRecords: out += echo + " " + record(12) + "\r"; break;
            }
          }
          return std::exchange(held, {}) + out;
        };
        r.Call();
        ASSERT_EQ(r.engine.Calls().size(), 1u);
        const CallRecord& call = r.engine.Calls()[0];
        EXPECT_EQ(call.status, "");
        ASSERT_EQ(call.events.size(), 3u);
        const CallEvent& event = call.events[1];
        const std::string name = "SITE011" + extension;
        const bool whole = download.download == Download::Whole;
        const bool overwritten = download.download == Download::Overwritten;
        const bool kept = whole || overwritten;
        EXPECT_EQ(event.outcome, whole ? "saved" : overwritten ? "overwritten" : "failed");
        if (whole) {
          EXPECT_EQ(r.File(name), preamble + record(11) + "\r\n");
        } else if (overwritten) {
          EXPECT_NE(r.File(name).find(testsupport::kOverwrittenRecord), std::string::npos);
        } else {
          EXPECT_FALSE(r.Files().contains(QString::fromStdString(name))) << r.Files().join(' ').toStdString();
          EXPECT_EQ(event.path, "");
          EXPECT_FALSE(event.reason.empty());
          EXPECT_TRUE(r.host.Logged(event.reason)) << r.host.log;
          EXPECT_EQ(Count(r.host.log, "Event Download Successful"), 2);
        }
        // Events 10 and 12 are whole either way.
        for (int n : {10, 12}) EXPECT_EQ(r.File("SITE0" + std::to_string(n) + extension), preamble + record(n) + "\r\n");
        EXPECT_EQ(Count(r.line.sent, "*2\r"), kept ? 3 : 1);
        EXPECT_EQ(r.unit.Acknowledged(), kept ? 12 : 10);

        // The next call, in turn: event 11 again unless it was kept.
        r.line.respond = unitReply;
        r.line.waiting.clear();
        r.unit.RecordEvents(1);
        r.Call();
        ASSERT_EQ(r.engine.Calls().size(), 2u);
        EXPECT_EQ(r.engine.Calls()[1].first, kept ? 13 : 11);
        if (!overwritten) {
          EXPECT_EQ(r.File(name), preamble + record(11) + "\r\n");
        }
        EXPECT_EQ(r.unit.Acknowledged(), 13);
      }
    }
  }
}

// Event 11 of a call for 10 to 12 whose record stops, or falls silent for
// longer than the line delay, at each place a line may lose it: in the
// header, in the wave data, at and inside its heading lines, at and inside
// its calibration date, and one byte short, with its check answered with
// the record's own length, without one, with a shorter or a longer one, in
// both forms. A record is saved, called successful and acknowledged only
// when it is whole by its own header and holds what its check announced:
// otherwise there is no file, the log says why, no "*2" goes out, and the
// next call fetches the event again and saves it whole.
TEST(CallEngine, ARecordCutAtItsHeadingsOrItsCalibrationDateIsNeverSaved) {
  enum class Check { Right, None, Shorter, Longer };
  const struct {
    Check check;
    const char* name;
  } checks[] = {{Check::Right, "its own length"},
                {Check::None, "no length"},
                {Check::Shorter, "250 bytes too few"},
                {Check::Longer, "250 bytes too many"}};
  // The place, in bytes of the binary record; none: the record whole.
  const struct Place {
    const char* name;
    std::function<std::optional<size_t>(const std::string& record, size_t waveEnd)> at;
    int reason;  // what the log says with no length announced
  } places[] = {
      {"whole", [](const std::string&, size_t) { return std::nullopt; }, 0},
      {"the header only", [](const std::string&, size_t) { return size_t{6 + 48}; }, kTextRecordNoHeader},
      {"mid-wave", [](const std::string&, size_t wave) { return (56 + wave) / 2; }, kTextRecordShort},
      // The reply's last byte is left off: the record kept is 2 bytes short,
      // and its file's closing line end falls where they were.
      {"2 bytes short of the wave data's end", [](const std::string&, size_t wave) { return wave - 1; },
       kTextRecordShort},
      {"just before \"#Comments\"", [](const std::string& r, size_t) { return r.find("#Comments"); },
       kTextRecordHeadingsCut},
      {"inside the heading lines", [](const std::string& r, size_t) { return r.find("#Comments") + 9 + 100; },
       kTextRecordHeadingsCut},
      {"just before \"#CalDate\"", [](const std::string& r, size_t) { return r.find("#CalDate"); },
       kTextRecordLastLineCut},
      {"inside \"#CalDate\"", [](const std::string& r, size_t) { return r.find("#CalDate") + 4; },
       kTextRecordLastLineCut},
      {"its last byte", [](const std::string& r, size_t) { return r.size() - 1; }, kTextRecordLastLineCut},
  };
  for (const bool binary : {true, false}) {
    for (const bool pause : {false, true}) {
      for (const auto& check : checks) {
        for (const Place& place : places) {
          if (pause && !place.at("", 0)) continue;
          SCOPED_TRACE(std::string(binary ? "binary, " : "printed, ") + (pause ? "a pause of 2.5 s " : "cut ") +
                       place.name + ", check with " + check.name);
          CallRig r(CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9));
          r.Record(165).Binary = binary;
          const std::string extension = binary ? ".dtb" : ".dta";
          const std::string preamble = binary ? "" : "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n";
          auto record = [&](int n) { return binary ? r.unit.Record(n) : r.unit.Printed(n); };
          const std::string own = r.unit.Record(11);
          const std::optional<size_t> at = place.at(own, own.find("\r\n#Comments"));
          ASSERT_NE(own.find("#Comments"), std::string::npos);
          CallPlan plan;
          plan.misbehavingEvent = 11;
          if (at) {
            // The same byte in the printed form: "#011", its line break, the
            // header's digits and theirs, then two digits a byte.
            const size_t sent = binary ? *at : *at <= 54 ? 6 + 2 * (*at - 6) : 104 + 2 * (*at - 56);
            (pause ? plan.pauseAt : plan.cutAt) = testsupport::RecordPlace{sent, ""};
            plan.pauseLength = std::chrono::milliseconds(2500);
          }
          const unsigned length = static_cast<unsigned>(own.size() - 3);
          if (check.check == Check::None) plan.checkNoLength = true;
          if (check.check == Check::Shorter) plan.checkLength = length - 250;
          if (check.check == Check::Longer) plan.checkLength = length + 250;
          r.Call(plan);
          ASSERT_EQ(r.engine.Calls().size(), 1u);
          const CallRecord& call = r.engine.Calls()[0];
          ASSERT_EQ(call.events.size(), 3u);
          const CallEvent& event = call.events[1];
          const std::string name = "SITE011" + extension;
          const bool kept = !at && check.check != Check::Longer;
          EXPECT_EQ(event.outcome, kept ? "saved" : "failed");
          if (kept) {
            EXPECT_EQ(r.File(name), preamble + record(11) + "\r\n");
            EXPECT_EQ(event.reason, "");
          } else {
            EXPECT_FALSE(r.Files().contains(QString::fromStdString(name))) << r.Files().join(' ').toStdString();
            EXPECT_EQ(event.path, "");
            EXPECT_TRUE(r.host.Logged(event.reason)) << event.reason << "\n" << r.host.log;
            if (check.check == Check::None) {
              EXPECT_EQ(event.reason, Filled(r.strings.Text(place.reason), {"011"}));
            }
            EXPECT_EQ(Count(r.host.log, "Event Download Successful"), 2) << r.host.log;
          }
          EXPECT_EQ(r.File("SITE010" + extension), preamble + record(10) + "\r\n");
          EXPECT_EQ(Count(r.line.sent, "*2\r"), kept ? 3 : 1);
          EXPECT_EQ(r.unit.Acknowledged(), kept ? 12 : 10);

          // The next call, on a sound line: event 11 again unless it was kept.
          r.line.waiting.clear();
          r.line.scheduled.clear();
          r.unit.RecordEvents(1);
          r.Call();
          ASSERT_EQ(r.engine.Calls().size(), 2u);
          EXPECT_EQ(r.engine.Calls()[1].first, kept ? 13 : 11);
          for (int n : {11, 12, 13}) EXPECT_EQ(r.File("SITE0" + std::to_string(n) + extension), preamble + record(n) + "\r\n");
          EXPECT_EQ(r.unit.Acknowledged(), 13);
        }
      }
    }
  }
}

// A record whose line pauses for less than the line delay arrives whole,
// wherever the pause falls and whatever its check announced: a check that
// announces too little (0500 for a record of 05FA bytes) ends no read
// before the record is whole by its own header, and the record is saved
// whole and acknowledged.
TEST(CallEngine, ACheckAnnouncingTooLittleNeverCutsTheRead) {
  enum class Check { Right, None, Shorter };
  for (const bool binary : {true, false}) {
    for (const Check check : {Check::Right, Check::None, Check::Shorter}) {
      for (const char* before : {"", "#Comments", "#CalDate"}) {
        const char* checkName = check == Check::Right ? "its own length" : check == Check::None ? "no length" : "0500";
        SCOPED_TRACE(std::string(binary ? "binary" : "printed") + ", check with " + checkName +
                     ", a pause of 0.5 s before " + (*before ? before : "the byte the check announces last"));
        CallRig r(CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9));
        r.Record(165).Binary = binary;
        const std::string own = r.unit.Record(11);
        const unsigned length = static_cast<unsigned>(own.size() - 3);
        ASSERT_EQ(length, 0x5FAu);
        CallPlan plan;
        plan.misbehavingEvent = 11;
        if (check == Check::None) plan.checkNoLength = true;
        if (check == Check::Shorter) plan.checkLength = 0x500;
        // The binary record is complete by the shorter length at 0500 + 3
        // bytes and the one after them. The printed form holds the same
        // byte's digits behind "#011", its line break, the header's digits
        // and theirs.
        const size_t byte = *before ? own.find(before) : size_t{0x500 + 4};
        plan.pauseAt = testsupport::RecordPlace{binary ? byte : 104 + 2 * (byte - 56), ""};
        plan.pauseLength = std::chrono::milliseconds(500);
        r.Call(plan);
        ASSERT_EQ(r.engine.Calls().size(), 1u);
        const CallEvent& event = r.engine.Calls()[0].events.at(1);
        EXPECT_EQ(event.outcome, "saved") << event.reason;
        EXPECT_EQ(r.File(binary ? "SITE011.dtb" : "SITE011.dta"),
                  (binary ? "" : "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n") +
                      (binary ? own : r.unit.Printed(11)) + "\r\n");
        EXPECT_EQ(Count(r.line.sent, "*2\r"), 3);
        EXPECT_EQ(r.unit.Acknowledged(), 12);
      }
    }
  }
}

// A unit whose records carry serial number 165 calls in naming another
// unit. Each record is filed under the unit that recorded it: its folder and
// its name, by its own setup record or else the default one, and it is no
// news for the contacts of the unit that called. The log names both units.
TEST(CallEngine, ARecordIsFiledUnderTheUnitThatRecordedIt) {
  enum class Setup { Both, CallerOnly };
  const struct Case {
    const char* name;
    const char* callIn;
    Setup setup;
    const char* folder;  // where the records go, under the rig's folder ("" the default record's)
    const char* prefix;
    bool mismatch;
    bool unreadable = false;  // event 11's header cannot be read
  } cases[] = {
      {"the records' own unit calls", "YX 00A5 012 009", Setup::Both, "a", "SITEA", false},
      {"another unit calls, both have setup records", "YX 00B7 012 009", Setup::Both, "a", "SITEA", true},
      {"another unit calls, the records' unit has none", "YX 00B7 012 009", Setup::CallerOnly, "", "16520261214",
       true},
      {"another unit calls, one header unreadable", "YX 00B7 012 009", Setup::Both, "a", "SITEA", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallRig r(CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9));
    ASSERT_TRUE(QDir(r.dir.path()).mkpath("a") && QDir(r.dir.path()).mkpath("b"));
    auto setup = [&](int64_t serial, const char* folder, const char* name, const char* phone, const char* email) {
      UnitRecord& u = r.Record(serial, name);
      u.DataFolder = r.dir.filePath(folder).toStdString();
      u.SendSms = true;
      u.SmsPhone = phone;
      u.SmsTrigger = 0;
      u.SaveEmail = true;
      u.Email = {email, "", ""};
    };
    if (c.setup == Setup::Both) setup(165, "a", "SITEA", "5551111", "a@example.com");
    setup(183, "b", "SITEB", "5552222", "b@example.com");
    if (c.unreadable) {
      const auto unitReply = r.line.respond;
      r.line.respond = [unitReply](const std::string& w) {
        std::string out = unitReply(w);
        // The header's 48 bytes after "#011" and its line break: erased memory.
        if (w == "011 YD\r") out.replace(out.find('#') + 6, 48, std::string(48, '\xff'));
        return out;
      };
    }
    testsupport::CallPlan plan;
    plan.callIn = c.callIn;
    r.Call(plan);
    ASSERT_EQ(r.engine.Calls().size(), 1u);
    const CallRecord& call = r.engine.Calls()[0];
    const QDir folder(c.folder[0] ? r.dir.filePath(c.folder) : r.dir.path());
    for (int n : {10, 11, 12}) {
      const QString file = QString("%1%2.dtb").arg(c.prefix).arg(n, 3, 10, QChar('0'));
      const bool kept = !(c.unreadable && n == 11);
      EXPECT_EQ(folder.exists(file), kept) << file.toStdString() << ": " << folder.entryList(QDir::Files).join(' ').toStdString();
      EXPECT_EQ(call.events.at(static_cast<size_t>(n - 10)).path, kept ? folder.filePath(file).toStdString() : "");
    }
    EXPECT_TRUE(QDir(r.dir.filePath("b")).entryList(QDir::Files).isEmpty());
    if (c.unreadable) {
      EXPECT_TRUE(r.host.Logged(Filled(r.strings.Text(kTextRecordNoHeader), {"011"}))) << r.host.log;
    }
    EXPECT_EQ(r.unit.Acknowledged(), c.unreadable ? 10 : 12);  // past the records kept whole only
    const std::string logged = Filled(r.strings.Text(kTextRecordOfOtherUnit), {"010", "165", "183"});
    EXPECT_EQ(r.host.Logged(logged), c.mismatch) << r.host.log;
    // Who hears of the records.
    const std::string sent = r.line.sent;
    if (c.mismatch) {
      EXPECT_EQ(sent.find("5552222"), std::string::npos);
      EXPECT_EQ(sent.find("5551111"), std::string::npos);
      for (const PendingEmail& mail : r.host.emails) {
        EXPECT_TRUE(mail.attachments.empty());
        EXPECT_EQ(mail.message.find("Event: 01"), std::string::npos) << mail.message;
      }
    } else {
      EXPECT_NE(sent.find("5551111"), std::string::npos);
      ASSERT_EQ(r.host.emails.size(), 1u);
      EXPECT_EQ(r.host.emails[0].recipients, std::vector<std::string>{"a@example.com"});
      EXPECT_EQ(r.host.emails[0].attachments.size(), 3u);
    }
  }
}

TEST(CallEngine, ADeadLineEndsTheRange) {
  CallRig r(CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9));
  r.Record(165);
  CallPlan plan;
  plan.silentAfterRecords = 1;
  r.Call(plan);
  EXPECT_EQ(r.Files(), QStringList{"SITE010.dtb"});
  EXPECT_TRUE(r.host.Logged(r.strings.Text(kTextDeadLine)));
  EXPECT_EQ(Downloaded(r.line.sent), (std::vector<int>{10, 11}));
  EXPECT_TRUE(r.host.Logged("Download Finished"));
}

TEST(CallEngine, AnUnknownUnitUsesTheDefaultRecord) {
  CallRig r(CallerWithEvents(0x4D2, {3}, 3, 2));
  r.Call();
  // No "File Name": the serial number and today's date name the file.
  EXPECT_EQ(r.Files(), QStringList{"123420261214003.dtb"});
  EXPECT_TRUE(r.host.emails.empty());
}

TEST(CallEngine, SameNameDifferentBytesGetsTheFirstFreeName) {
  CallRig r(CallerWithEvents(0x00A5, {10}, 10, 9));
  r.Record(165);
  r.Call();
  ASSERT_EQ(r.Files(), QStringList{"SITE010.dtb"});
  // The same event again: the file stays as it is.
  r.Call();
  EXPECT_EQ(r.Files(), QStringList{"SITE010.dtb"});
  EXPECT_TRUE(r.host.Logged(r.strings.Text(kTextAlreadySaved)));
  // Another event under the same number after the memory wrapped.
  testsupport::WriteFile(r.dir.filePath("SITE010.dtb").toStdString(), "an older event");
  testsupport::WriteFile(r.dir.filePath("SITE010-1.dtb").toStdString(), "another older event");
  r.Call();
  EXPECT_EQ(r.Files(), (QStringList{"SITE010-1.dtb", "SITE010-2.dtb", "SITE010.dtb"}));
  EXPECT_EQ(r.File("SITE010-2.dtb"), r.unit.Record(10) + "\r\n");
  EXPECT_EQ(r.File("SITE010.dtb"), "an older event");
  EXPECT_NE(r.host.log.find(r.strings.Text(kTextSavedUnderNewName) + " SITE010-2.dtb"), std::string::npos);
}

TEST(CallEngine, AnUnexpectedFailureHangsUpAndListensAgain) {
  CallRig r(CallerWithEvents(0x00A5, {10, 11}, 11, 9));
  UnitRecord& record = r.Record(165);
  record.DataFolder = "/nonexistent/folder";
  record.SaveEmail = true;
  record.Email[0] = "ops@quarry.example";
  record.SendSms = true;
  record.SmsPhone = "5551234";
  r.Call();
  EXPECT_EQ(r.engine.Calls()[0].status, "Error");
  EXPECT_NE(r.host.log.find(r.strings.Text(kTextCallError) +
                            " The file /nonexistent/folder/SITE010.dtb could not be saved. The folder /nonexistent/folder "
                            "does not exist."),
            std::string::npos)
      << r.host.log;
  EXPECT_NE(r.line.sent.find("GO\r*H+++" "+++ATH\r"), std::string::npos);
  EXPECT_EQ(r.line.sent.find("AT+CMGS"), std::string::npos);
  EXPECT_TRUE(r.host.emails.empty());
  EXPECT_TRUE(r.engine.EmailTexts.empty());
  EXPECT_TRUE(r.line.Notification());
  EXPECT_FALSE(r.host.busy);

  // A database that fails is the same.
  CallRig d(CallerWithEvents(0x00A5, {10}, 10, 9));
  d.host.failDatabase = true;
  d.Call();
  EXPECT_EQ(d.engine.Calls()[0].status, "Error");
  EXPECT_TRUE(d.line.Notification());
  // Listening goes on: the next call is answered.
  d.host.failDatabase = false;
  d.Record(165);
  d.Call();
  EXPECT_EQ(d.engine.Calls()[1].status, "");
}

// A headless run's time limit cuts the call in progress: its first wait
// past the deadline fails, and the call ends through the error path, hung
// up. A call that ends in time is left as it is.
TEST(CallEngine, ARunLimitCutsTheCallInProgressShort) {
  struct Case {
    CallPlan::Attention attention;  // none: the call would wait 90 s for download mode
    bool cut;
  } const cases[] = {{CallPlan::Attention::None, true}, {CallPlan::Attention::Both, false}};
  for (const Case& c : cases) {
    CallRig r(CallerWithEvents(0x00A5, {10}, 10, 9));
    r.Record(165);
    RunLimit limit(r.clock, std::chrono::seconds(30), "the run's time is up");
    LimitedLine line(r.line, limit);
    LimitedClock clock(r.clock, limit);
    CallEngine engine(line, clock, r.host, r.strings, r.settings);
    engine.StartListening();
    CallPlan plan;
    plan.attention = c.attention;
    r.unit.Connect(plan, {});
    std::string callIn;
    r.unit.Tick(std::chrono::steady_clock::time_point::max(), callIn);
    r.line.waiting += "\r\nRING\r\n\r\nCONNECT 9600\r\n" + callIn;
    const auto start = r.clock.Now();
    engine.OnComm();
    const double took = std::chrono::duration<double>(r.clock.Now() - start).count();
    ASSERT_EQ(engine.Calls().size(), 1u) << c.cut;
    EXPECT_EQ(limit.Cut(), c.cut);
    EXPECT_EQ(r.host.Logged(r.strings.Text(kTextCallError) + " the run's time is up"), c.cut);
    EXPECT_EQ(engine.Calls()[0].status, c.cut ? "Error" : "");
    EXPECT_NE(r.line.sent.find("GO\r*H+++" "+++ATH\r"), std::string::npos) << c.cut;
    EXPECT_TRUE(r.line.Notification());
    if (c.cut) {
      // Cut at 30 s, not after the 90 s of the wait, then hung up.
      EXPECT_LT(took, 30 + 2 * r.settings.CommDelay + 6 + 1);
    } else {
      EXPECT_EQ(r.Files().size(), 1);
    }
  }
}

// A headless run answers calls for its time less what a hang-up takes, so
// a call cut short at the end has hung up when the time is over.
TEST(CallEngine, TheAnsweringTimeLeavesRoomForTheHangUp) {
  using std::chrono::milliseconds;
  const struct {
    long long timeout, hangUp, answering;
  } cases[] = {{15000, 8000, 6800}, {600000, 8000, 591800}, {8200, 8000, 0}, {1000, 8000, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(AnsweringTime(milliseconds(c.timeout), milliseconds(c.hangUp)), milliseconds(c.answering))
        << c.timeout << " " << c.hangUp;

  CallRig r(CallerWithEvents(0x00A5, {10}, 10, 9));
  r.Record(165);
  EXPECT_DOUBLE_EQ(HangUpLength(r.settings).count(), 2 * r.settings.CommDelay + 6);
  const auto timeout = std::chrono::seconds(15);
  RunLimit limit(r.clock,
                 AnsweringTime(timeout, std::chrono::ceil<milliseconds>(HangUpLength(r.settings))),
                 "the run's time is up");
  LimitedLine line(r.line, limit);
  LimitedClock clock(r.clock, limit);
  CallEngine engine(line, clock, r.host, r.strings, r.settings);
  engine.StartListening();
  CallPlan plan;
  plan.attention = CallPlan::Attention::None;  // the call would wait 90 s for download mode
  r.unit.Connect(plan, {});
  std::string callIn;
  r.unit.Tick(std::chrono::steady_clock::time_point::max(), callIn);
  r.line.waiting += "\r\nRING\r\n\r\nCONNECT 9600\r\n" + callIn;
  const auto start = r.clock.Now();
  engine.OnComm();
  EXPECT_TRUE(limit.Cut());
  EXPECT_NE(r.line.sent.find("GO\r*H+++" "+++ATH\r"), std::string::npos);
  EXPECT_LE(r.clock.Now() - start, timeout) << "hung up within the run's time";
}

TEST(CallEngine, AReceiveEventDuringACallDoesNothing) {
  CallRig r(CallerWithEvents(0x00A5, {10, 11}, 11, 9));
  r.Record(165);
  int nested = 0;
  r.host.onYield = [&] {
    r.line.waiting += "YX 00A5 011 009\r";  // as if a second call-in came in the middle
    r.engine.OnComm();
    ++nested;
  };
  r.Call();
  EXPECT_EQ(nested, 2);
  EXPECT_EQ(r.engine.Calls().size(), 1u);
}

TEST(CallEngine, TheCallsEMailCarriesEveryEventAndTheSmsItsMessage) {
  CallRig r(CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9));
  UnitRecord& record = r.Record(165);
  record.SaveEmail = true;
  record.Email = {"abc", "ops@quarry.example", ""};
  record.SaveSms = true;
  record.SmsFolder = r.dir.path().toStdString() + "/";
  record.SmsTrigger = 0;
  r.Call();
  ASSERT_EQ(r.host.emails.size(), 1u);
  const PendingEmail& mail = r.host.emails[0];
  EXPECT_EQ(mail.date, "12/14/2026");
  EXPECT_EQ(mail.recipients, std::vector<std::string>{"ops@quarry.example"});
  EXPECT_EQ(mail.recipientsCell, "ops@quarry.example ");
  ASSERT_EQ(mail.attachments.size(), 3u);
  EXPECT_EQ(mail.attachments[0], r.dir.filePath("SITE010.dtb").toStdString());
  EXPECT_EQ(Count(mail.message, "(Properties)\n"), 3);
  EXPECT_EQ(mail.message.find("SITE010.DTB (Properties)\n\nEvent: 010\n"), 0u);
  EXPECT_EQ(mail.message.substr(mail.message.size() - 3), "\n\n\n");  // the last line empty, then two line feeds
  EXPECT_TRUE(r.host.Logged("Saving Email for Later Send"));
  EXPECT_EQ(r.engine.Calls()[0].smsFiles.size(), 3u);
  EXPECT_TRUE(QFile::exists(r.dir.filePath("SITE011.txt")));
  EXPECT_TRUE(r.engine.SmsTriggered);
  EXPECT_EQ(r.engine.SmsMessage.substr(0, 4), "165 ");
  EXPECT_TRUE(r.engine.EmailTexts.empty());
}

TEST(CallEngine, AMissingSmsFolderIsLoggedAndTheEmailStillBuilt) {
  CallRig r(CallerWithEvents(0x00A5, {10}, 10, 9));
  UnitRecord& record = r.Record(165);
  record.SaveSms = true;
  record.SmsFolder = "/nonexistent/sms";
  record.SaveEmail = true;
  record.Email[0] = "ops@quarry.example";
  r.Call();
  EXPECT_TRUE(r.host.Logged("Saving SMS to /nonexistent/sms"));
  EXPECT_NE(r.host.log.find(r.strings.Text(kTextSmsFileFailed)), std::string::npos);
  ASSERT_EQ(r.host.emails.size(), 1u);
  EXPECT_FALSE(r.host.emails[0].message.empty());
  EXPECT_EQ(r.engine.Calls()[0].status, "");
  EXPECT_EQ(r.unit.Acknowledged(), 10);
}

// The event check and the binary record end with their replies: neither
// waits for the silence, also when the check reply comes in two bursts and
// the record pauses in its middle for less than the silence. The printed
// form has no end of its own and ends with the silence.
TEST(CallEngine, RepliesEndWhenTheyAreComplete) {
  for (const bool binary : {true, false}) {
    SCOPED_TRACE(binary ? "binary" : "printed");
    CallRig r(CallerWithEvents(0x00A5, {10, 11}, 11, 9));
    r.Record(165).Binary = binary;
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> logged;
    r.host.onLog = [&](std::string_view text) { logged.emplace_back(std::string(text), r.clock.now); };
    // When the log got its `nth` text (from 0) that starts with `start`.
    auto when = [&](const std::string& start, int nth = 0) {
      for (const auto& [text, time] : logged)
        if (text.rfind(start, 0) == 0 && nth-- == 0) return time;
      ADD_FAILURE() << "not logged: " << start;
      return std::chrono::steady_clock::time_point{};
    };
    const auto unitReply = r.line.respond;
    r.line.respond = [&](const std::string& w) {
      std::string out = unitReply(w);
      const size_t half = w == "011 YC\r" ? 11 : out.size() / 2;
      if ((w == "011 YC\r" || w == "011 YD\r" || w == "YA\r") && out.size() > half) {
        r.line.Later(std::chrono::milliseconds(300), out.substr(half));
        out.resize(half);
      }
      return out;
    };
    r.Call();
    const std::string extension = binary ? ".dtb" : ".dta";
    const std::string preamble = binary ? "" : "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n";
    for (int n : {10, 11})
      EXPECT_EQ(r.File("SITE0" + std::to_string(n) + extension),
                preamble + (binary ? r.unit.Record(n) : r.unit.Printed(n)) + "\r\n")
          << n;
    const auto silence = std::chrono::milliseconds(1000);  // CommDelay
    const auto pause = std::chrono::milliseconds(300);
    // Each event: the base command and its wait, the check, the record.
    EXPECT_LT(when("Event Check Passed", 0) - when("Event 10"), silence + pause);
    EXPECT_LT(when("Event Check Passed", 1) - when("Event 11"), silence + 2 * pause);
    const auto record = when("Saving Event: " + r.dir.path().toStdString() + "/SITE011") -
                        when("Starting Download of Event 011");
    if (binary) {
      EXPECT_LT(record, silence);
    } else {
      EXPECT_GT(record, silence);
    }
  }
}

TEST(CallEngine, HexadecimalDownloadsAreReadableEventFiles) {
  CallRig r(CallerWithEvents(0x00A5, {10, 11}, 11, 9));
  r.Record(165).Binary = false;
  r.Call();
  EXPECT_EQ(r.Files(), (QStringList{"SITE010.dta", "SITE011.dta"}));
  EXPECT_NE(r.line.sent.find("DECIMAL\r010 YC\r"), std::string::npos);
  EXPECT_NE(r.line.sent.find("YA\r"), std::string::npos);
  EXPECT_EQ(r.File("SITE010.dta"), "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n" + r.unit.Printed(10) + "\r\n");
  eventfile::EventWorkspace ws;
  ws.Current.EventFileName = r.dir.filePath("SITE010.dta").toStdString();
  ws.Current.CurrentFileName = "SITE010.DTA";
  const StringTable main = StringTable::BuiltIn();
  eventfile::ReaderEnvironment env;
  env.strings = &main;
  eventfile::ReadEvent(ws, env);
  EXPECT_EQ(ws.Status.TextBuffer, "");
  EXPECT_EQ(ws.Current.EventNumber, "010");
  EXPECT_EQ(ws.Current.SampleRate, 256);
}

}  // namespace
}  // namespace quorvane::companion
