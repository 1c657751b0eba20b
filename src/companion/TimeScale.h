#pragma once
// A scaled clock and the line that waits by it, so a whole call can run
// faster than real time (zestrel-tool's --time-scale, the end-to-end tests,
// the benchmarks). At scale 0.01 a wait of one second on the clock lasts 10
// milliseconds.

#include <chrono>
#include "instrument/ByteLine.h"

namespace quorvane::companion {

class ScaledClock : public instrument::Clock {
 public:
  explicit ScaledClock(double scale);
  std::chrono::steady_clock::time_point Now() const override;
  void Sleep(std::chrono::milliseconds ms) override;
  double Scale() const { return scale_; }

 private:
  double scale_;
  std::chrono::steady_clock::time_point origin_;
};

// A line whose waits for data are given in the clock's time: everything else
// passes to the line it wraps.
class ScaledLine : public instrument::LineWrapper {
 public:
  ScaledLine(instrument::ByteLine& line, double scale) : LineWrapper(line), scale_(scale) {}
  bool WaitForData(int ms) override;

 private:
  double scale_;
};

}  // namespace quorvane::companion
