/*
 * Supplies what the call engine needs to run without a window. AnswerCalls feeds it receive
 * events, while LimitedLine and LimitedClock pass its writes, waits and pauses on to the real line
 * and clock. Both wrappers ask a RunLimit first, whose exception unwinds the call in progress once
 * the deadline has passed.
 */
#include "companion/Answering.h"

#include <QDate>
#include <algorithm>
#include <stdexcept>

#include "shell/ScreenForms.h"

namespace quorvane::companion {

UnitRecord HeadlessHost::SetupRecord(int64_t serial) {
  QString error;
  const std::optional<UnitRecord> record = db_.RecordFor(serial, error);
  if (!record) throw std::runtime_error(error.toStdString());
  return *record;
}

CivilDate HeadlessHost::Today() const {
  const QDate d = QDate::currentDate();
  return {d.year(), d.month(), d.day()};
}

DateLocale HeadlessHost::Dates() const { return DateLocale{shell::ShortDatePattern().toStdString()}; }

void RunLimit::Check() {
  if (cut_ || clock_.Now() < deadline_) return;
  // Set before the throw, so the hang-up that follows can still write and pause instead of failing
  // at its first step.
  cut_ = true;
  throw std::runtime_error(message_);
}

bool LimitedLine::Write(std::string_view bytes) {
  limit_.Check();
  return inner_.Write(bytes);
}

bool LimitedLine::WaitForData(int ms) {
  limit_.Check();
  return inner_.WaitForData(ms);
}

void LimitedClock::Sleep(std::chrono::milliseconds ms) {
  constexpr std::chrono::milliseconds kSlice{100};
  for (;;) {
    // A pause of 250 ms sleeps 100, 100 and 50, with a check before each slice and one after the
    // last.
    limit_.Check();
    if (ms <= std::chrono::milliseconds::zero()) return;
    const auto step = std::min(ms, kSlice);
    inner_.Sleep(step);
    ms -= step;
  }
}

std::chrono::milliseconds AnsweringTime(std::chrono::milliseconds timeout, std::chrono::milliseconds hangUp) {
  // A wait or pause checks the limit at least every tenth of a second; a
  // fifth leaves room for the step in which the limit passes.
  constexpr std::chrono::milliseconds kCheckStep{200};
  // A timeout of 60000 ms with a hang-up of 5000 leaves 54800; 5100 with 5000 gives zero, not a
  // negative time.
  return std::max(std::chrono::milliseconds::zero(), timeout - hangUp - kCheckStep);
}

bool AnswerCalls(CallEngine& engine, instrument::ByteLine& line, size_t calls, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (engine.Calls().size() < calls) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // The line is waited on, never polled: the loop sleeps until bytes come.
    if (line.BytesWaiting() > 0 || line.WaitForData(static_cast<int>(std::min<long long>(left.count(), 200))))
      engine.OnComm();
    // The last call may have ended in the same pass, so the count still decides the result.
    if (line.DeviceLost()) return engine.Calls().size() >= calls;
  }
  return true;
}

}  // namespace quorvane::companion
