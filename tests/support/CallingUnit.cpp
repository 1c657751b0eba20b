/*
 * Plays a recording unit that calls a host and answers its commands, with faults set by a
 * CallPlan. Connect resets the state of a call and schedules the call-in message; Take collects
 * the host's bytes into lines, and Line queues the answers. Take is given no clock, so answers
 * wait in made_ until the next Tick stamps them with a time and releases what is due. NextDue says
 * when to call Tick again, and TakeHangUp ends the connection. The events in config_ and the bytes
 * in records_ share their numbers and must change together.
 */
#include "support/CallingUnit.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace quorvane::testsupport {
namespace {

// Event numbers run from 0 to 340 and then start again at 0.
constexpr int kEvents = 341;

std::string Digits3(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return buf;
}

// The width is a minimum: 5000 at width 4 gives 1388, and a longer value is not cut.
std::string Hex(unsigned value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", width, value);
  return buf;
}

}  // namespace

// With a search text, the first match counts and the fixed offset is ignored. An offset equal to
// the record's size is valid and means its end; a place not found gives nullopt.
std::optional<size_t> RecordPlace::In(const std::string& record) const {
  if (before.empty()) return at <= record.size() ? std::optional<size_t>(at) : std::nullopt;
  const size_t found = record.find(before);
  return found == std::string::npos ? std::nullopt : std::optional<size_t>(found);
}

CallingUnitConfig CallerWithEvents(uint16_t serial, const std::vector<int>& numbers, int last, int acknowledged,
                                   int recordLength) {
  CallingUnitConfig config;
  config.serial = serial;
  SynthOptions options;
  options.serial = serial;  // the header names the unit that calls
  options.recordLength = recordLength;
  options.rateDivisor = 4;
  options.doubleRate = false;
  for (int n : numbers) {
    options.eventNo = n;
    // Each event number has its own seed, so the records differ from each other but repeat from
    // run to run.
    options.seed = static_cast<unsigned>(n + 7);
    config.events[n] = MakeBlastEvent(options);
  }
  // Neither number is checked against the list, so a test can name events that have no record.
  config.lastEvent = last;
  config.acknowledged = acknowledged;
  config.pause = std::chrono::milliseconds(0);
  return config;
}

CallingUnit::CallingUnit(CallingUnitConfig config) : config_(std::move(config)) {
  // The map key decides the event number: it overwrites the one in the spec before the bytes are
  // made.
  for (auto& [n, spec] : config_.events) {
    if (n < 0 || n >= kEvents) throw std::invalid_argument("event number outside 0..340");
    spec.eventNumber = Digits3(n);
    records_[n] = WriteBinaryEvent(spec);
  }
}

// An empty string stands for an event that is not there; Printed and Line test for it.
std::string CallingUnit::Record(int n) const {
  const auto found = records_.find(n);
  return found == records_.end() ? std::string() : found->second;
}

// Drops one closing CR LF, since RecordReply ends the reply with its own CR.
std::string CallingUnit::Printed(int n) const {
  const std::string record = Record(n);
  if (record.empty()) return {};
  std::string printed = PrintedForm(record);
  if (printed.size() >= 2 && printed.compare(printed.size() - 2, 2, "\r\n") == 0) printed.resize(printed.size() - 2);
  return printed;
}

// The serial is in hex, the event numbers in decimal: serial 5000, last 12 and acknowledged 10
// give "YX 1388 012 010".
std::string CallingUnit::CallInMessage() const {
  return "YX " + Hex(config_.serial, 4) + " " + Digits3(config_.lastEvent) + " " + Digits3(config_.acknowledged);
}

// Only the state of a single call is reset. The command log, the acknowledged number and events
// recorded in earlier calls carry over.
void CallingUnit::Connect(const CallPlan& plan, TimePoint now) {
  plan_ = plan;
  connected_ = true;
  commandMode_ = false;
  hexBase_ = false;
  hangUp_ = false;
  silent_ = false;
  newEventsDone_ = false;
  answered_ = false;
  gaveUp_ = false;
  heard_ = false;
  lastHeard_ = now;
  recordReplies_ = 0;
  line_.clear();
  made_.clear();
  due_.clear();
  scheduled_.clear();
  const std::string message = (plan.callIn.empty() ? CallInMessage() : plan.callIn) + "\r";
  TimePoint at = now + config_.pause;
  // Noise takes the first slot and moves the message back by one pause.
  if (!plan.noise.empty()) {
    scheduled_.emplace_back(at, plan.noise);
    at += config_.pause;
  }
  if (plan.split) {
    const size_t half = message.size() / 2;
    scheduled_.emplace_back(at, message.substr(0, half));
    scheduled_.emplace_back(at + config_.pause, message.substr(half));
  } else {
    scheduled_.emplace_back(at, message);
  }
}

void CallingUnit::Tick(TimePoint now, std::string& out) {
  while (!scheduled_.empty() && scheduled_.front().first <= now) {
    out += scheduled_.front().second;
    scheduled_.erase(scheduled_.begin());
  }
  // A delay counts from this Tick, not from the moment the reply was made. No reply is due before
  // the one queued ahead of it, so a late answer also holds back those after it and the byte order
  // is kept.
  for (auto& [after, bytes] : made_) {
    TimePoint at = now < TimePoint::max() - after ? now + after : TimePoint::max();
    if (!due_.empty()) at = std::max(at, due_.back().first);
    due_.emplace_back(at, std::move(bytes));
  }
  made_.clear();
  while (!due_.empty() && due_.front().first <= now) {
    out += due_.front().second;
    due_.pop_front();
  }
  // Tested only after the queues are served, so replies already made still go out once the
  // connection has ended.
  if (!connected_) return;
  // Must come before the give-up test, so that bytes taken since the last Tick count as heard now.
  if (heard_) {
    heard_ = false;
    lastHeard_ = now;
  }
  if (config_.giveUpAfter && !hangUp_ && now - lastHeard_ >= *config_.giveUpAfter) {
    gaveUp_ = true;
    hangUp_ = true;
  }
}

std::optional<CallingUnit::TimePoint> CallingUnit::NextDue() const {
  // These replies have no time yet; the clock's epoch asks for a Tick at once.
  if (!made_.empty()) return TimePoint{};
  std::optional<TimePoint> due;
  if (!scheduled_.empty()) due = scheduled_.front().first;
  if (!due_.empty() && (!due || due_.front().first < *due)) due = due_.front().first;
  if (connected_ && config_.giveUpAfter && !hangUp_) {
    // This time may be out of date if bytes came in since the last Tick; that Tick then only
    // renews lastHeard_.
    const TimePoint giveUp = lastHeard_ + *config_.giveUpAfter;
    if (!due || giveUp < *due) due = giveUp;
  }
  return due;
}

// Reports a hang-up once. The unit stays connected until this call, even after the hang-up was
// decided.
bool CallingUnit::TakeHangUp() {
  const bool h = hangUp_;
  hangUp_ = false;
  if (h) connected_ = false;
  return h;
}

void CallingUnit::Reply(const std::string& bytes, std::chrono::milliseconds after) {
  // Silence drops new replies only; those already queued still go out.
  if (!silent_) made_.emplace_back(after, bytes);
}

void CallingUnit::RecordReply(const std::string& echo, const std::string& record, int event) {
  // Where the record begins in the reply: after the echo "012 YD" and a space this is 7, so a cut
  // at 100 keeps 107 bytes and loses the closing CR too.
  const size_t start = echo.size() + 1;
  std::string reply = echo + " " + record + "\r";
  if (!Misbehaving(event)) {
    Reply(reply);
    return;
  }
  if (plan_.cutAt)
    if (const std::optional<size_t> cut = plan_.cutAt->In(record)) reply.resize(start + *cut);
  const std::optional<size_t> pause = plan_.pauseAt ? plan_.pauseAt->In(record) : std::nullopt;
  // A pause at or beyond the cut has nothing left to delay, so the reply then goes out whole.
  if (pause && start + *pause < reply.size()) {
    Reply(reply.substr(0, start + *pause));
    Reply(reply.substr(start + *pause), plan_.pauseLength);
  } else {
    Reply(reply);
  }
}

void CallingUnit::Take(uint8_t byte) {
  if (!connected_) return;
  heard_ = true;
  const char c = static_cast<char>(byte);
  // Works in and out of command mode and needs no CR, so it is tested before both.
  if (lastByte_ == '*' && (c == 'H' || c == 'h')) {
    commands_.push_back("*H");
    hangUp_ = true;
    lastByte_ = 0;
    line_.clear();
    return;
  }
  lastByte_ = c;
  if (!commandMode_) {
    // Outside command mode other bytes are dropped. An attention setting that matches neither case
    // below still enters command mode, but without an answer.
    if (c == '^') {
      commands_.push_back("^");
      commandMode_ = true;
      answered_ = true;
      line_.clear();
      if (plan_.attention == CallPlan::Attention::Both)
        Reply("\r\n336 256\r\n");
      else if (plan_.attention == CallPlan::Attention::Only256)
        Reply("\r\n256\r\n");
    }
    return;
  }
  if (c == '\r') {
    const std::string line = std::move(line_);
    // A moved-from string has no certain content, so it is cleared before the next line is
    // collected.
    line_.clear();
    Line(line);
  } else if (c == 0x08 || c == 0x7F) {
    if (!line_.empty()) line_.pop_back();
  } else if (byte >= 0x20 && byte < 0x7F) {
    line_ += c;
  }
}

void CallingUnit::RecordNewEvents() {
  // At most once per call, however often the host asks for the dump.
  if (newEventsDone_ || plan_.newEvents <= 0) return;
  newEventsDone_ = true;
  RecordEvents(plan_.newEvents);
}

void CallingUnit::RecordEvents(int count) {
  if (records_.empty()) return;
  // A copy, because the loop may overwrite the first entry when the numbers wrap from 340 to 0.
  const EventFileSpec model = config_.events.begin()->second;
  for (int k = 0; k < count; ++k) {
    config_.lastEvent = (config_.lastEvent + 1) % kEvents;
    EventFileSpec spec = model;
    spec.eventNumber = Digits3(config_.lastEvent);
    // Only the minute moves, without a carry to the hour: 58 becomes 59, then 0.
    spec.header.minute = static_cast<uint8_t>((spec.header.minute + k + 1) % 60);
    config_.events[config_.lastEvent] = spec;
    records_[config_.lastEvent] = WriteBinaryEvent(spec);
  }
}

void CallingUnit::Line(const std::string& line) {
  commands_.push_back(line);
  std::string upper;
  for (char c : line) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string echo = line;
  // Gives -1 unless three digits stand at this place.
  auto number = [&](size_t at) {
    return upper.size() >= at + 3 && std::isdigit(static_cast<unsigned char>(upper[at])) &&
                   std::isdigit(static_cast<unsigned char>(upper[at + 1])) &&
                   std::isdigit(static_cast<unsigned char>(upper[at + 2]))
               ? std::stoi(upper.substr(at, 3))
               : -1;
  };
  auto recordReply = [&](const std::string& body, int event) {
    if (plan_.shortReplies) {
      Reply(echo + " ?\r\n");
    } else {
      RecordReply(echo, body, event);
    }
    ++recordReplies_;
    // The reply that reaches the limit is already queued and still goes out; the ones after it are
    // dropped.
    if (plan_.silentAfterRecords >= 0 && recordReplies_ >= plan_.silentAfterRecords) silent_ = true;
  };
  if (upper == "DECIMAL" || upper == "HEX") {
    hexBase_ = upper == "HEX";
    Reply(echo + " OK\r\n");
  } else if (upper.size() == 6 && upper.compare(3, 3, " YC") == 0 && number(0) >= 0) {
    const int n = number(0);
    checked_ = n;
    const std::string record = Record(n);
    // For an absent record the subtraction wraps, but the answer below then uses zeros instead. A
    // record of 1203 bytes for event 12 gives " 04B0 000C".
    const unsigned length = Misbehaving(n) && plan_.checkLength ? *plan_.checkLength
                                                                 : static_cast<unsigned>(record.size() - 3);
    std::string answer = record.empty() ? std::string(" 0000 0000") : " " + Hex(length, 4) + " " + Hex(n, 4);
    if (Misbehaving(n) && plan_.checkNoLength) answer.clear();
    Reply(echo + answer + "\r\n", plan_.lateCheck.value_or(std::chrono::milliseconds{}));
  } else if (upper.size() == 6 && upper.compare(3, 3, " YD") == 0 && number(0) >= 0) {
    const int n = number(0);
    checked_ = n;
    // Tested before the record is looked up, so an overwritten event gives the same reply whether
    // or not its bytes are stored.
    if (config_.overwritten.count(n))
      recordReply(kOverwrittenRecord, n);
    else if (Record(n).empty())
      Reply(echo + " NO EVENT\r\n");
    else
      recordReply(Record(n), n);
  } else if (upper == "YA") {
    // YA carries no number: it prints the event named by the last YC or YD.
    if (config_.overwritten.count(checked_))
      recordReply(kOverwrittenRecord, checked_);
    else if (Printed(checked_).empty())
      Reply(echo + " NO EVENT\r\n");
    else
      recordReply(Printed(checked_), checked_);
  } else if (upper == "4002 1 DUMP") {
    // New events appear here, after the call-in message was sent, so the dump can show a later
    // last event than the call-in did.
    RecordNewEvents();
    if (!hexBase_) {
      Reply(echo + " ?\r\n");
    } else {
      // High byte first: event 300 is 0x12C and reads "01 2C".
      const unsigned last = static_cast<unsigned>(config_.lastEvent);
      Reply(echo + "\r\n4002  " + Hex(last >> 8, 2) + " " + Hex(last & 0xFF, 2) + " 00 00 00 00 00 00\r\n");
    }
  } else if (upper == "*2") {
    // Wraps like the event numbers: after 340 comes 0.
    config_.acknowledged = (config_.acknowledged + 1) % kEvents;
    ++advances_;
    Reply(echo + " OK\r\n");
  } else if (upper == "GO") {
    commandMode_ = false;
    Reply(echo + "\r\n");
  } else {
    Reply(echo + " ?\r\n");
  }
}

}  // namespace quorvane::testsupport
