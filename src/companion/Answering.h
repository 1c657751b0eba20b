#pragma once
// Answering calls without a window, for zestrel-tool and the end-to-end
// tests: a CallHost that keeps the whole log, reads the unit records from
// the setup database and keeps the queued e-mails, and the loop that stands
// in for the port's ready-read.

#include <chrono>
#include <string>
#include <string_view>

#include "companion/CallEngine.h"
#include "companion/LineLog.h"
#include "companion/PendingEmails.h"
#include "companion/SetupDatabase.h"

namespace quorvane::companion {

class HeadlessHost : public CallHost {
 public:
  HeadlessHost(SetupDatabase& db, bool metric) : db_(db), metric_(metric) {}

  void Log(std::string_view utf8) override { log_ += utf8; }
  void LogReceived(std::string_view bytes) override { log_ += ReceivedText(bytes); }
  UnitRecord SetupRecord(int64_t serial) override;
  bool MetricUnits() const override { return metric_; }
  CivilDate Today() const override;
  // The desktop's short date, as the companion's window writes the notices.
  DateLocale Dates() const override;
  void QueueEmail(PendingEmail row) override { emails_.Append(std::move(row)); }

  // Everything logged, never emptied.
  const std::string& LogText() const { return log_; }
  const PendingEmails& Emails() const { return emails_; }

 private:
  SetupDatabase& db_;
  bool metric_;
  std::string log_;
  PendingEmails emails_;
};

// The time a headless run may take, on `clock` (real time). Past the
// deadline the first write, wait or pause of the call in progress fails
// (std::runtime_error with `message`), once, so that call ends through the
// engine's own error path: logged, hung up, status "Error".
class RunLimit {
 public:
  RunLimit(const instrument::Clock& clock, std::chrono::milliseconds allowed, std::string message)
      : clock_(clock), deadline_(clock.Now() + allowed), message_(std::move(message)) {}
  // Throws when the deadline has passed, the first time only.
  void Check();
  // The limit cut a call short.
  bool Cut() const { return cut_; }

 private:
  const instrument::Clock& clock_;
  std::chrono::steady_clock::time_point deadline_;
  std::string message_;
  bool cut_ = false;
};

// The engine's line under a run limit: each write and wait checks it first.
class LimitedLine : public instrument::LineWrapper {
 public:
  LimitedLine(instrument::ByteLine& inner, RunLimit& limit) : LineWrapper(inner), limit_(limit) {}
  bool Write(std::string_view bytes) override;
  bool WaitForData(int ms) override;

 private:
  RunLimit& limit_;
};

// The engine's clock under a run limit: a pause runs in slices of at most
// a tenth of a second, each after a check.
class LimitedClock : public instrument::Clock {
 public:
  LimitedClock(instrument::Clock& inner, RunLimit& limit) : inner_(inner), limit_(limit) {}
  std::chrono::steady_clock::time_point Now() const override { return inner_.Now(); }
  void Sleep(std::chrono::milliseconds ms) override;

 private:
  instrument::Clock& inner_;
  RunLimit& limit_;
};

// The time a headless run of `timeout` answers calls. The rest is kept for
// the hang-up of a call the limit cuts short (`hangUp`, real time) and for
// the step between two checks of the limit, so the run ends, hung up,
// within `timeout`; none when the hang-up alone takes that long.
std::chrono::milliseconds AnsweringTime(std::chrono::milliseconds timeout, std::chrono::milliseconds hangUp);

// Waits for bytes on `line` and runs the engine's receive event for them,
// as the window's port does while the line is active, until `calls` calls
// have ended or `limit` of real time has passed. True when they all ended.
bool AnswerCalls(CallEngine& engine, instrument::ByteLine& line, size_t calls, std::chrono::milliseconds limit);

}  // namespace quorvane::companion
