#pragma once
// Bytes on their way over a serial line to the program: each takes ten bits
// at the line's speed, and they come over in batches, the way a UART's FIFO
// hands them on. A pause holds back the bytes queued after it (a unit that
// stops for a moment in the middle of a reply). The owner's lock guards it.
//
// Standard library only.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace quorvane::testsupport {

class LinePacer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Nanoseconds = std::chrono::nanoseconds;
  static constexpr size_t kBatch = 16;

  // The time of one byte at `bitsPerSecond` (zero: no pacing).
  static Nanoseconds ByteTime(int bitsPerSecond) {
    return bitsPerSecond > 0 ? Nanoseconds(10'000'000'000LL / bitsPerSecond) : Nanoseconds::zero();
  }

  // Queues bytes behind those already queued; they do not start before `now`.
  void Add(std::string bytes, TimePoint now);
  // The next bytes queued start `length` after the line has carried the
  // ones before them.
  void Pause(Nanoseconds length) { pause_ += length; }
  // Appends to `out` what has come whole by `now`. With a byte time of zero
  // the bytes come at once (pauses still hold).
  void Release(TimePoint now, Nanoseconds byteTime, std::string& out);
  // When the next bytes will have come (none: nothing waits).
  std::optional<TimePoint> NextDue(Nanoseconds byteTime) const;
  bool Empty() const { return parts_.empty(); }
  // Drops everything not yet carried (the call ended).
  void Clear();

 private:
  struct Part {
    std::string bytes;
    TimePoint queued;
    Nanoseconds pause{};
    size_t at = 0;                  // bytes of it already handed on
    std::optional<TimePoint> start;  // when its first byte went on the line
  };
  TimePoint StartOf(const Part& part) const;

  std::deque<Part> parts_;
  Nanoseconds pause_{};  // for the next part queued
  TimePoint free_{};     // when the line carried the last byte handed on
};

}  // namespace quorvane::testsupport
