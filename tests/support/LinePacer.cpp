/*
 * Parts leave strictly in queue order, and only the front one has its start fixed. Release hands
 * on its bytes as time passes, then records when the line fell free, from which the next part's
 * start follows.
 */
#include "support/LinePacer.h"

#include <algorithm>

namespace quorvane::testsupport {

void LinePacer::Add(std::string bytes, TimePoint now) {
  if (bytes.empty()) return;
  Part part;
  part.bytes = std::move(bytes);
  part.queued = now;
  part.pause = pause_;
  pause_ = {};
  parts_.push_back(std::move(part));
}

LinePacer::TimePoint LinePacer::StartOf(const Part& part) const {
  // With 16 bytes queued at 100 ms and 1 ms a byte, a part queued at 105 ms starts at 116 ms.
  return part.start ? *part.start : std::max(free_, part.queued) + part.pause;
}

void LinePacer::Release(TimePoint now, Nanoseconds byteTime, std::string& out) {
  while (!parts_.empty()) {
    Part& part = parts_.front();
    part.start = StartOf(part);
    if (now < *part.start) return;
    const size_t size = part.bytes.size();
    size_t due = size;
    if (byteTime.count() > 0) {
      due = std::min<size_t>(size, static_cast<size_t>((now - *part.start) / byteTime));
      // A batch at a time; the last bytes of a part whatever their number.
      if (due < size && due - part.at < kBatch) return;
    }
    out.append(part.bytes, part.at, due - part.at);
    part.at = due;
    if (part.at < size) return;
    // Counted from the part's start, not from `now`, so a late call does not push back the parts
    // behind it.
    free_ = *part.start + static_cast<long long>(size) * byteTime;
    parts_.pop_front();
  }
}

std::optional<LinePacer::TimePoint> LinePacer::NextDue(Nanoseconds byteTime) const {
  if (parts_.empty()) return std::nullopt;
  const Part& part = parts_.front();
  const size_t whole = std::min(part.bytes.size(), part.at + kBatch);
  return StartOf(part) + static_cast<long long>(whole) * byteTime;
}

void LinePacer::Clear() {
  parts_.clear();
  pause_ = {};
}

}  // namespace quorvane::testsupport
