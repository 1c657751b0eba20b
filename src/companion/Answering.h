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

// Waits for bytes on `line` and runs the engine's receive event for them,
// as the window's port does while the line is active, until `calls` calls
// have ended or `limit` of real time has passed. True when they all ended.
bool AnswerCalls(CallEngine& engine, instrument::ByteLine& line, size_t calls, std::chrono::milliseconds limit);

}  // namespace quorvane::companion
