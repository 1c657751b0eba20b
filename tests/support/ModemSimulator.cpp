/*
 * Runs the modem as a loop on one thread: poll, then take the program's bytes, the far end's bytes
 * and the timed actions that are due, then write out what has been queued. A program byte is
 * handled according to state_, and answers go into toProgram_, which the end of the turn flushes.
 * Public methods copy state under mutex_, or leave a flag or a call and wake the thread. The
 * thread holds mutex_ for the whole working part of a turn and notifies changed_ after it, so
 * waiters see states as they stand between turns.
 */
#include "support/ModemSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quorvane::testsupport {
namespace {

// The cast matters because toupper is undefined for negative values, which a plain char above 0x7F
// may have.
int Upper(char c) { return std::toupper(static_cast<unsigned char>(c)); }

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The digits at `at`, moved past; -1 when there are none.
int Number(const std::string& text, size_t& at) {
  if (at >= text.size() || !Digit(text[at])) return -1;
  // Reading stops once value reaches 100000, so the result stays below 1000000 and cannot
  // overflow. Of "1234567" this takes 123456 and leaves `at` on the 7.
  int value = 0;
  while (at < text.size() && Digit(text[at]) && value < 100000) value = value * 10 + (text[at++] - '0');
  return value;
}

const char* OutcomeText(CallOutcome outcome) {
  switch (outcome) {
    case CallOutcome::Busy:
      return "BUSY";
    case CallOutcome::NoCarrier:
      return "NO CARRIER";
    case CallOutcome::NoAnswer:
      return "NO ANSWER";
    case CallOutcome::NoDialtone:
      return "NO DIALTONE";
    case CallOutcome::Connect:
      break;
  }
  return "CONNECT";
}

}  // namespace

ModemSimulator::ModemSimulator(ModemConfig config) : config_(std::move(config)) {}

// The thread has to stop first, since Run polls and reads remote_ until it ends.
ModemSimulator::~ModemSimulator() {
  Stop();
  if (remote_ >= 0) close(remote_);
}

std::string ModemSimulator::DevicePath() const { return pty_.Path(); }

void ModemSimulator::Start() {
  pty_.Start([this] { Run(); });
}

void ModemSimulator::Stop() { pty_.Stop(); }

// Only leaves a flag; the thread ends the call in its next turn, and the wake spares it the rest
// of its poll timeout. The flag is consumed even when no call is up, so a hang-up requested too
// early does not hit a later call.
void ModemSimulator::HangUpRemote() {
  remoteHangUp_ = true;
  pty_.Wake();
}

void ModemSimulator::Vanish() {
  vanish_ = true;
  pty_.Wake();
}

bool ModemSimulator::Gone() const {
  std::lock_guard lock(mutex_);
  return gone_;
}

ModemSimulator::State ModemSimulator::CurrentState() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::string ModemSimulator::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<std::string> ModemSimulator::CommandLines() const {
  std::lock_guard lock(mutex_);
  return commandLines_;
}

std::vector<std::string> ModemSimulator::Dialled() const {
  std::lock_guard lock(mutex_);
  return dialled_;
}

std::vector<std::string> ModemSimulator::Results() const {
  std::lock_guard lock(mutex_);
  return results_;
}

int ModemSimulator::Escapes() const {
  std::lock_guard lock(mutex_);
  return escapes_;
}

int ModemSimulator::Rings() const {
  std::lock_guard lock(mutex_);
  return rings_;
}

int ModemSimulator::CallsAnswered() const {
  std::lock_guard lock(mutex_);
  return answered_;
}

int ModemSimulator::CallsEnded() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

bool ModemSimulator::Ringing() const {
  std::lock_guard lock(mutex_);
  return incoming_.has_value();
}

std::optional<ModemSimulator::TimePoint> ModemSimulator::LastProgramByte() const {
  std::lock_guard lock(mutex_);
  return lastHeard_;
}

std::vector<SentSms> ModemSimulator::Sms() const {
  std::lock_guard lock(mutex_);
  return sms_;
}

// `look` runs with mutex_ held, and the mutex is not recursive: calling a locking method of this
// class from inside it would deadlock. Without a configured caller `look` is not run.
void ModemSimulator::WithCaller(const std::function<void(CallingUnit&)>& look) const {
  std::lock_guard lock(mutex_);
  if (config_.caller) look(*config_.caller);
}

// Unread input or queued output gives false at once and leaves *nextDue untouched. Otherwise the
// earliest pending action decides: due 50 ms ahead is rest, due now or earlier is not, because the
// thread still has to act on it.
bool ModemSimulator::AtRest(std::optional<TimePoint>* nextDue) const {
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  auto unread = [](int fd) {
    int n = 0;
    return fd >= 0 && ioctl(fd, FIONREAD, &n) == 0 && n > 0;
  };
  if (unread(pty_.Master()) || unread(remote_) || !toProgram_.empty() || !toRemote_.empty() ||
      !pacer_.Empty())
    return false;
  std::optional<TimePoint> due;
  auto pending = [&](TimePoint at) {
    if (!due || at < *due) due = at;
  };
  if (state_ == State::Dialling) pending(dialDue_);
  if (state_ == State::Online && pluses_ == 3) pending(escapeDue_);
  if (incoming_ && state_ == State::Command) pending(nextRing_);
  if (callerUp_)
    if (const auto at = config_.caller->NextDue()) pending(*at);
  if (nextDue) *nextDue = due;
  return !due || *due > now;
}

// Counts calls answered for the configured caller; the end of a dialled call does not raise
// ended_.
bool ModemSimulator::AwaitCallsEnded(int count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return ended_ >= count; });
}

// Replaces a call still waiting and restarts its ring count. The first ring is due at once but
// waits until the modem is in Command.
void ModemSimulator::IncomingCall(CallPlan plan) {
  {
    std::lock_guard lock(mutex_);
    incoming_ = std::move(plan);
    ringsThisCall_ = 0;
    nextRing_ = std::chrono::steady_clock::now();
  }
  pty_.Wake();
}

// The state is checked between turns of the thread, so one entered and left within a single turn
// goes unnoticed.
bool ModemSimulator::AwaitState(State state, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return state_ == state; });
}

bool ModemSimulator::AwaitResults(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return results_.size() >= count; });
}

// ---------------------------------------------------------------------------
// The thread
// ---------------------------------------------------------------------------

void ModemSimulator::Run() {
  uint8_t buffer[4096];
  const int master = pty_.Master();
  while (pty_.Running()) {
    // The upper bound of a wait, so that Running() is looked at again even on a silent line; the
    // due times below can only shorten it.
    int timeout = 100;
    short programEvents = POLLIN;
    short remoteEvents = POLLIN;
    {
      std::lock_guard lock(mutex_);
      const auto now = std::chrono::steady_clock::now();
      auto until = [&](TimePoint due) {
        // Rounded up so that poll does not return just before the action is due and spin: 0.4 ms
        // left gives 1, not 0. An overdue action gives 0.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
        timeout = static_cast<int>(std::clamp<long long>(ms, 0, timeout));
      };
      if (state_ == State::Dialling) until(dialDue_);
      if (state_ == State::Online && pluses_ == 3) until(escapeDue_);
      if (incoming_ && state_ == State::Command) until(nextRing_);
      if (callerUp_) {
        if (const auto due = config_.caller->NextDue()) until(*due);
      }
      if (const auto due = pacer_.NextDue(ByteTime())) until(*due);
      // POLLOUT is asked for only with bytes queued; an idle writable descriptor would make poll
      // return at once in every turn.
      if (!toProgram_.empty()) programEvents |= POLLOUT;
      if (!toRemote_.empty()) remoteEvents |= POLLOUT;
    }
    pollfd fds[3] = {{master, programEvents, 0}, {pty_.WakeFd(), POLLIN, 0}, {remote_, remoteEvents, 0}};
    const int ready = poll(fds, remote_ >= 0 ? 3 : 2, timeout);
    if (ready < 0 && errno != EINTR) break;

    std::unique_lock lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (ready > 0 && (fds[1].revents & POLLIN)) pty_.Drain();
    // exchange stands first so that the flag is cleared whether or not a call is up.
    if (remoteHangUp_.exchange(false) && CallUp()) EndCall("NO CARRIER");
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got > 0) lastHeard_ = now;
      for (ssize_t i = 0; i < got; ++i) {
        received_ += static_cast<char>(buffer[i]);
        ProgramByte(buffer[i], now);
        const std::string& on = config_.vanishOn;
        // Tested after ProgramByte, so the answer to the matching byte is already queued and
        // counts against the budget. If "AT" and CR arrive in one read with echo on, vanishAfter =
        // 4 passes the echoed "AT", CR and the CR that opens the result. A budget once set is not
        // renewed by a second match.
        if (!on.empty() && !vanishBudget_ && received_.size() >= on.size() &&
            received_.compare(received_.size() - on.size(), on.size(), on) == 0)
          vanishBudget_ = config_.vanishAfter;
      }
    }
    // remote_ is tested again because a hang-up or an "ATH" handled earlier in this turn may have
    // closed it since the poll.
    if (ready > 0 && remote_ >= 0 && fds[2].revents) {
      const ssize_t got = (fds[2].revents & POLLIN) ? read(remote_, buffer, sizeof buffer) : 0;
      if (got > 0) {
        // While the modem takes commands the far end's data is dropped.
        if (state_ == State::Online) toProgram_.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
      } else if ((fds[2].revents & (POLLHUP | POLLERR)) || (got < 0 && errno != EAGAIN)) {
        // The far end's device went away.
        if (CallUp()) EndCall("NO CARRIER");
      }
    }
    // These come after the program's bytes, so a key that abandons the dial, or data that breaks
    // an escape, takes effect before the deadline is tested.
    if (state_ == State::Dialling && now >= dialDue_) FinishDial(now);
    if (state_ == State::Online && pluses_ == 3 && now >= escapeDue_) TakeEscape();
    if (incoming_ && state_ == State::Command && now >= nextRing_) Ring(now);
    if (callerUp_) {
      std::string out;
      config_.caller->Tick(now, out);
      // While the modem takes commands the far end's data is dropped.
      if (state_ == State::Online) {
        if (config_.paceOutput)
          pacer_.Add(std::move(out), now);
        else
          toProgram_ += out;
      }
      // Unpaced output is already in toProgram_ and so goes out ahead of "NO CARRIER"; what the
      // pacer still holds is dropped by EndCall.
      if (config_.caller->TakeHangUp() && CallUp()) EndCall("NO CARRIER");
    }
    pacer_.Release(now, ByteTime(), toProgram_);
    FlushTo(master, toProgram_, &vanishBudget_);
    if (remote_ >= 0) FlushTo(remote_, toRemote_);
    // A budget of 0 makes the device go in the same turn as the match, with nothing more written;
    // a larger one waits until that many bytes have gone out.
    const bool vanish = vanish_ || (vanishBudget_ && *vanishBudget_ == 0);
    if (vanish) GoAway();
    lock.unlock();
    // Notified before the loop is left, so that waiters also see the last turn's changes.
    changed_.notify_all();
    if (vanish) break;
  }
}

// Writes until the queue is empty, the descriptor takes no more or the budget is used up; the rest
// stays queued in order. An unset budget means no limit.
void ModemSimulator::FlushTo(int fd, std::string& queue, std::optional<size_t>* budget) {
  while (!queue.empty()) {
    const size_t most = budget && *budget ? std::min(queue.size(), **budget) : queue.size();
    if (most == 0) break;
    const ssize_t written = write(fd, queue.data(), most);
    if (written <= 0) break;  // full for now; poll says when to go on
    queue.erase(0, static_cast<size_t>(written));
    if (budget && *budget) **budget -= static_cast<size_t>(written);
  }
}

void ModemSimulator::GoAway() {
  if (CallUp() || callerUp_) EndCall(nullptr);
  incoming_.reset();
  toProgram_.clear();
  toRemote_.clear();
  pacer_.Clear();
  pty_.Vanish();
  gone_ = true;
}

// results_ keeps the bare text without CR LF. The "> " prompt and register values go straight into
// toProgram_ and are not recorded here.
void ModemSimulator::Result(const std::string& text) {
  results_.push_back(text);
  toProgram_ += "\r\n" + text + "\r\n";
}

void ModemSimulator::ProgramByte(uint8_t byte, TimePoint now) {
  switch (state_) {
    case State::Command:
    case State::OnlineCommand:
      CommandByte(byte, now);
      break;
    case State::Dialling:
      // A key pressed while the modem dials abandons the call; the LF of
      // the dial line's CR LF is no key.
      if (byte != '\n') {
        // Leaving Dialling is enough to cancel the dial, since dialDue_ counts only in that state.
        state_ = State::Command;
        Result("NO CARRIER");
      }
      break;
    case State::Online:
      OnlineByte(byte, now);
      break;
    case State::SmsText:
      SmsByte(byte);
      break;
  }
}

void ModemSimulator::CommandByte(uint8_t byte, TimePoint now) {
  // Echoed before the line is executed, so the CR that ends "ATE0" is still echoed and the byte
  // after it is the first that is not.
  if (echo_) toProgram_ += static_cast<char>(byte);
  if (byte == '\r') {
    const std::string line = std::move(line_);
    line_.clear();
    ExecuteLine(line, now);
  } else if (byte == 0x08 || byte == 0x7F) {
    if (!line_.empty()) line_.pop_back();
  } else if (byte >= 0x20 && byte < 0x7F) {
    line_ += static_cast<char>(byte);
  }
}

// Counts the "+" of an escape while passing every byte on. With a guard time of 1000 ms and the
// last byte at 0, "+" at 1500, 1600 and 1700 counts 1, 2, 3 and sets escapeDue_ to 2700. Any
// further byte before then cancels: a letter or a fourth "+" sets the count to 0. A "+" after a
// full guard time of silence starts again at 1.
void ModemSimulator::OnlineByte(uint8_t byte, TimePoint now) {
  const bool quietBefore = now - lastProgramByte_ >= config_.guardTime;
  if (byte != '+')
    pluses_ = 0;
  else if (pluses_ > 0 && pluses_ < 3 && !quietBefore)
    ++pluses_;
  else
    pluses_ = quietBefore ? 1 : 0;  // a first "+", or a fourth one
  if (pluses_ == 3) escapeDue_ = now + config_.guardTime;
  lastProgramByte_ = now;
  if (callerUp_)
    config_.caller->Take(byte);
  else
    toRemote_ += static_cast<char>(byte);
}

void ModemSimulator::TakeEscape() {
  pluses_ = 0;
  ++escapes_;
  state_ = State::OnlineCommand;
  line_.clear();
  Result("OK");
}

// For "xxATE0S0=2" the search stops at 2, "ATE0S0=2" is recorded and "E0S0=2" is executed: two
// commands, one "OK". A bare "AT" has no commands and answers "OK" as well.
void ModemSimulator::ExecuteLine(const std::string& line, TimePoint now) {
  size_t at = 0;
  while (at + 1 < line.size() && !(Upper(line[at]) == 'A' && Upper(line[at + 1]) == 'T')) ++at;
  if (at + 1 >= line.size()) return;  // no command on the line
  commandLines_.push_back(line.substr(at));
  // Has to come before the commands are split, as the '+' case would accept the SMS line as an
  // extended command and answer "OK".
  if (StartSms(line.substr(at))) return;
  const std::string commands = line.substr(at + 2);
  size_t next = 0;
  while (next < commands.size())
    if (!Command(commands, next, now)) return;
  Result("OK");
}

bool ModemSimulator::Command(const std::string& commands, size_t& at, TimePoint now) {
  const char c = static_cast<char>(Upper(commands[at++]));
  switch (c) {
    case ' ':
      return true;
    case 'D':
      if (CallUp()) {
        Result("ERROR");
      } else {
        Dial(commands.substr(at), now);
      }
      return false;
    case 'H':
      Number(commands, at);
      // No result text here, because the "OK" at the end of the line is the answer.
      if (CallUp()) EndCall(nullptr);
      return true;
    case 'A':
      if (incoming_ && !CallUp()) {
        Answer(now);
      } else {
        Result("NO CARRIER");
      }
      return false;
    case 'O':
      Number(commands, at);
      if (state_ != State::OnlineCommand) {
        Result("ERROR");
        return false;
      }
      state_ = State::Online;
      // Restarts the guard time, so that a "+++" sent right after the return to data mode is not
      // taken as an escape.
      lastProgramByte_ = now;
      Result("CONNECT " + std::to_string(config_.connectSpeed));
      return false;
    case 'E':
      echo_ = Number(commands, at) != 0;
      return true;
    case 'Z':
      Number(commands, at);
      echo_ = true;
      // With register 0 gone, AutoAnswerRings falls back to the configured ring count.
      registers_.clear();
      return true;
    case '&': {
      const char what = at < commands.size() ? static_cast<char>(Upper(commands[at++])) : ' ';
      Number(commands, at);
      if (what == 'F') {
        echo_ = true;
        registers_.clear();
      }
      return true;
    }
    case 'S': {
      const int reg = Number(commands, at);
      if (reg < 0 || at >= commands.size()) {
        Result("ERROR");
        return false;
      }
      if (commands[at] == '?') {
        ++at;
        const auto found = registers_.find(reg);
        toProgram_ += "\r\n" + std::to_string(found == registers_.end() ? 0 : found->second) + "\r\n";
        return true;
      }
      if (commands[at] != '=') {
        Result("ERROR");
        return false;
      }
      ++at;
      // "S0=" without digits makes Number return -1, which is stored as 0.
      registers_[reg] = std::max(Number(commands, at), 0);
      return true;
    }
    case '+':
      at = commands.size();
      return true;
    default:
      // The commands before the offending character have already taken effect; only the rest of
      // the line is dropped.
      if (c < 'A' || c > 'Z') {
        Result("ERROR");
        return false;
      }
      Number(commands, at);
      return true;
  }
}

void ModemSimulator::Dial(const std::string& dialString, TimePoint now) {
  std::string number;
  for (char c : dialString)
    if (c != ' ') number += c;
  // Blanks are already gone, so "T 12 34" ends up as "1234", the form in which outcomes is keyed.
  if (!number.empty() && (Upper(number[0]) == 'T' || Upper(number[0]) == 'P')) number.erase(0, 1);
  dialled_.push_back(number);
  dialNumber_ = number;
  dialDue_ = now + config_.connectDelay;
  state_ = State::Dialling;
}

void ModemSimulator::FinishDial(TimePoint now) {
  const auto found = config_.outcomes.find(dialNumber_);
  const CallOutcome outcome = found == config_.outcomes.end() ? CallOutcome::Connect : found->second;
  // Set before the outcome is looked at, so that every failing path leaves the modem taking
  // commands.
  state_ = State::Command;
  if (outcome != CallOutcome::Connect) {
    Result(OutcomeText(outcome));
    return;
  }
  // Opened non-blocking, since the one thread serves both sides and must not stall on the far end.
  // An empty or unopenable device ends as "NO CARRIER".
  remote_ = config_.remoteDevice.empty() ? -1 : open(config_.remoteDevice.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (remote_ < 0) {
    Result("NO CARRIER");
    return;
  }
  state_ = State::Online;
  pluses_ = 0;
  lastProgramByte_ = now;
  toRemote_.clear();
  Result("CONNECT " + std::to_string(config_.connectSpeed));
}

// Ends either kind of call and returns to Command. A null `result` is for callers that answer in
// their own way or not at all. toProgram_ is left alone, so data already queued still arrives
// before the result.
void ModemSimulator::EndCall(const char* result) {
  if (remote_ >= 0) close(remote_);
  remote_ = -1;
  toRemote_.clear();
  if (callerUp_) {
    callerUp_ = false;
    ++ended_;
    // What the caller had not yet put on the line is lost with the call.
    pacer_.Clear();
  }
  pluses_ = 0;
  state_ = State::Command;
  if (result) Result(result);
}

}  // namespace quorvane::testsupport

namespace quorvane::testsupport {

// A register set to 0 counts as set and turns automatic answering off; the configured value
// applies only while S0 has not been written.
int ModemSimulator::AutoAnswerRings() const {
  const auto found = registers_.find(0);
  return found == registers_.end() ? config_.autoAnswerRings : found->second;
}

void ModemSimulator::Ring(TimePoint now) {
  ++rings_;
  ++ringsThisCall_;
  Result("RING");
  nextRing_ = now + config_.ringInterval;
  const int s0 = AutoAnswerRings();
  // Answering is tested before giving up, so with S0 and maxRings both 8 the eighth ring is
  // answered.
  if (config_.caller && s0 > 0 && ringsThisCall_ >= s0)
    Answer(now);
  else if (ringsThisCall_ >= config_.maxRings)
    incoming_.reset();  // the caller gives up
}

// Needs incoming_ to be set. The plan is copied out before the reset because Connect still uses
// it.
void ModemSimulator::Answer(TimePoint now) {
  const CallPlan plan = *incoming_;
  incoming_.reset();
  if (!config_.caller) {
    Result("NO CARRIER");
    return;
  }
  state_ = State::Online;
  callerUp_ = true;
  ++answered_;
  pluses_ = 0;
  lastProgramByte_ = now;
  pacer_.Clear();
  // Queued before the caller is connected, so that "CONNECT" precedes the caller's first data,
  // which may follow in the same turn.
  Result("CONNECT " + std::to_string(config_.connectSpeed));
  config_.caller->Connect(plan, now);
}

// The speed is held at 1 or more, so a configured 0 or negative speed does not reach the
// calculation.
std::chrono::nanoseconds ModemSimulator::ByteTime() const { return LinePacer::ByteTime(std::max(config_.connectSpeed, 1)); }

// An empty prefix turns the SMS side off. With the default prefix, AT+CMGS="123" leaves 123 as the
// number.
bool ModemSimulator::StartSms(const std::string& line) {
  const std::string& prefix = config_.smsPrefix;
  if (prefix.empty() || line.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Upper(line[i]) != Upper(prefix[i])) return false;
  smsNumber_.clear();
  for (char c : line.substr(prefix.size()))
    if (c != ' ' && c != '"' && c != '=') smsNumber_ += c;
  smsText_.clear();
  state_ = State::SmsText;
  toProgram_ += "\r\n> ";
  return true;
}

// Bytes other than ESC and Ctrl-Z go into the text as they come, CR and LF included.
void ModemSimulator::SmsByte(uint8_t byte) {
  if (echo_) toProgram_ += static_cast<char>(byte);
  if (byte == 0x1B) {
    state_ = State::Command;
    Result("OK");
  } else if (byte == 0x1A) {
    state_ = State::Command;
    if (config_.smsFails) {
      Result("ERROR");
      return;
    }
    sms_.push_back({smsNumber_, smsText_});
    // The size is taken after the message is stored, so the first SMS is number 1. A failed one is
    // not stored and uses no number.
    Result("+CMGS: " + std::to_string(sms_.size()));
    Result("OK");
  } else {
    smsText_ += static_cast<char>(byte);
  }
}

}  // namespace quorvane::testsupport
