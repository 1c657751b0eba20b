#include "companion/Answering.h"

#include <QDate>
#include <stdexcept>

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

bool AnswerCalls(CallEngine& engine, instrument::ByteLine& line, size_t calls, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (engine.Calls().size() < calls) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // The line is waited on, never polled: the loop sleeps until bytes come.
    if (line.BytesWaiting() > 0 || line.WaitForData(static_cast<int>(std::min<long long>(left.count(), 200))))
      engine.OnComm();
    if (line.DeviceLost()) return engine.Calls().size() >= calls;
  }
  return true;
}

}  // namespace quorvane::companion
