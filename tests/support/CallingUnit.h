#pragma once
// A seismograph that calls in: the far end of the simulated modem's answered
// calls. Once connected it sends its call-in message, "YX " + its serial
// number as four hexadecimal digits + " " + its last event + " " + the event
// before the first one still to report (three decimal digits each), and then
// takes the companion program's commands:
//
// Run mode (after connecting and after "GO"):
//   "^"              answers "336 256" (or as the plan says) and enters command mode
//   "*H"             hangs up (in either mode)
// Command mode: a line up to CR is echoed, then answered after a blank and
// ended with CR LF, the way the unit's interpreter prints:
//   "DECIMAL", "HEX" number base; " OK"
//   "NNN YC"         " " + four hexadecimal digits of length + " " + four of the record
//                    number, or " 0000 0000" when there is no event NNN
//   "NNN YD"         " " + the record (the binary event file from "#" on) + CR alone;
//                    " NO EVENT" when there is none
//   "YA"             the record last checked in its printed hexadecimal form + CR
//   "4002 1 DUMP"    CR LF, then "4002  HH LL 00 00 00 00 00 00" CR LF: the last event,
//                    high byte first, in the current base (only HEX is answered)
//   "*2"             advances the event before the first to report; " OK"
//   "GO"             back to run mode
//   anything else    " ?"
//
// Misbehaviours, per call (CallPlan): a call-in text of its own (a malformed
// one), bytes of noise before it, the call-in split in two with a pause, no
// answer to "^" or only "256", a unit that goes silent for good after a
// number of record replies (a dead line), short record replies, events the
// unit reports as overwritten (CallingUnitConfig), new events recorded
// during the call (before the first last-event query), record checks
// answered late, record checks answered without their length or with a
// length of the plan's, and record replies that stop or pause at a byte of
// the record or before a text in it.
//
// A call counts as answered once the unit has been put into download mode
// ("^"). With CallingUnitConfig::giveUpAfter set, the unit hangs up by
// itself when that long passes without a byte from the companion program
// (a call nobody answers, or a program that stopped mid-call).
//
// Not thread-safe: the modem simulator drives it from its own thread under
// its lock. Standard library only.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/EventWriter.h"

namespace quorvane::testsupport {

// A place in a record reply: `at` bytes of the record (from its "#"), or
// just before the first `before` in the record when that is not empty.
struct RecordPlace {
  size_t at = 0;
  std::string before;
  // The bytes of `record` in front of the place; none when `before` is not
  // in it or the record is shorter than `at` (at its length: in front of
  // the reply's closing CR).
  std::optional<size_t> In(const std::string& record) const;
};

struct CallPlan {
  std::string callIn;  // sent instead of the unit's own message when not empty
  std::string noise;   // sent before the call-in
  bool split = false;  // the call-in in two parts, CallingUnitConfig::pause apart
  enum class Attention { Both, Only256, None } attention = Attention::Both;
  int silentAfterRecords = -1;  // after this many record replies the unit sends nothing more
  bool shortReplies = false;    // record downloads answered " ?"
  int newEvents = 0;            // events recorded during the call
  // Every answer to a record check ("NNN YC") comes this long after the
  // check was taken; the answers to later commands come after it, in turn.
  std::optional<std::chrono::milliseconds> lateCheck;
  // The check and record misbehaviours below touch event `misbehavingEvent`
  // only; none: every event.
  std::optional<int> misbehavingEvent;
  // The record check answered with its echo and line end alone, or
  // announcing `checkLength` bytes (as four hexadecimal digits) instead of
  // the record's own length.
  bool checkNoLength = false;
  std::optional<unsigned> checkLength;
  // A record reply ("NNN YD", "YA") stops at `cutAt`: the rest never comes.
  std::optional<RecordPlace> cutAt;
  // A record reply falls silent for `pauseLength` at `pauseAt`, then goes on;
  // the answers to later commands come after it.
  std::optional<RecordPlace> pauseAt;
  std::chrono::milliseconds pauseLength{0};
};

struct CallingUnitConfig {
  uint16_t serial = 0x00A5;
  // Events by number 0..340, as binary records (WriteBinaryEvent's form).
  std::map<int, EventFileSpec> events;
  int lastEvent = 0;     // the newest event
  int acknowledged = 0;  // the event before the first still to report; "*2" moves it on
  std::set<int> overwritten;  // reported as overwritten to "YD" and "YA"
  std::chrono::milliseconds pause{20};  // before the call-in, and between its parts
  // The silence from the program after which the unit hangs up; none: it
  // waits for ever.
  std::optional<std::chrono::milliseconds> giveUpAfter;
};

// A unit holding synthetic blast events `numbers` (256 samples a second,
// `recordLength` samples each, their headers carrying `serial`), calling in
// with `last` and `acknowledged`.
CallingUnitConfig CallerWithEvents(uint16_t serial, const std::vector<int>& numbers, int last, int acknowledged,
                                   int recordLength = 256);

class CallingUnit {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit CallingUnit(CallingUnitConfig config);

  // A call is up: the call-in goes out after the pause.
  void Connect(const CallPlan& plan, TimePoint now);
  // A byte from the companion program.
  void Take(uint8_t byte);
  // Appends what is due by `now` to `out`.
  void Tick(TimePoint now, std::string& out);
  // When more is due (none: nothing waits).
  std::optional<TimePoint> NextDue() const;
  // The unit asked to hang up ("*H", or it gave up); cleared by the read.
  bool TakeHangUp();
  // Records `count` new events after the newest, as between two calls.
  void RecordEvents(int count);
  // This call: the unit was put into download mode; it hung up after the
  // silence of `giveUpAfter`.
  bool Answered() const { return answered_; }
  bool GaveUp() const { return gaveUp_; }

  // The record "NNN YD" sends for event n ("" when none) and its printed form.
  std::string Record(int n) const;
  std::string Printed(int n) const;
  // The call-in message the unit sends now.
  std::string CallInMessage() const;

  int LastEvent() const { return config_.lastEvent; }
  int Acknowledged() const { return config_.acknowledged; }
  const std::vector<std::string>& Commands() const { return commands_; }  // lines and "^", "*H", in order
  int Advances() const { return advances_; }

 private:
  // A reply made now, due `after` from the tick that takes it (and after
  // the replies made before it).
  void Reply(const std::string& bytes, std::chrono::milliseconds after = {});
  // A record reply: the echo, a blank, the record and CR, as the plan cuts
  // or pauses it for event `event`.
  void RecordReply(const std::string& echo, const std::string& record, int event);
  bool Misbehaving(int event) const { return !plan_.misbehavingEvent || *plan_.misbehavingEvent == event; }
  void Line(const std::string& line);
  void RecordNewEvents();

  CallingUnitConfig config_;
  std::map<int, std::string> records_;
  CallPlan plan_;
  bool connected_ = false;
  bool commandMode_ = false;
  bool hexBase_ = false;
  bool hangUp_ = false;
  bool silent_ = false;
  bool newEventsDone_ = false;
  bool answered_ = false;
  bool gaveUp_ = false;
  bool heard_ = false;        // a byte came since the last tick
  TimePoint lastHeard_{};     // the call's start or the last byte heard
  int recordReplies_ = 0;
  int checked_ = -1;  // the event the last "YC" named
  std::string line_;
  char lastByte_ = 0;
  // Replies made since the last tick with how long after it each is due,
  // and replies with the time they are due, in the order made.
  std::vector<std::pair<std::chrono::milliseconds, std::string>> made_;
  std::deque<std::pair<TimePoint, std::string>> due_;
  // The call-in, in timed parts.
  std::vector<std::pair<TimePoint, std::string>> scheduled_;
  std::vector<std::string> commands_;
  int advances_ = 0;
};

}  // namespace quorvane::testsupport
