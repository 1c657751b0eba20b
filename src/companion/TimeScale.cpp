/*
 * Runs time at a chosen rate: clock readings are divided by the scale and waits multiplied by it,
 * so a wait still lasts its full time on the clock.
 */
#include "companion/TimeScale.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace quorvane::companion {

ScaledClock::ScaledClock(double scale)
    : scale_(scale > 0 ? scale : 1.0), origin_(std::chrono::steady_clock::now()) {}

std::chrono::steady_clock::time_point ScaledClock::Now() const {
  const auto real = std::chrono::steady_clock::now() - origin_;
  return origin_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(real / scale_);
}

void ScaledClock::Sleep(std::chrono::milliseconds ms) {
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(static_cast<double>(ms.count()) * scale_));
}

bool ScaledLine::WaitForData(int ms) {
  // At scale 0.01 a wait of 20 ms rounds to 0, so it is raised to 1 ms.
  return inner_.WaitForData(std::max(1, static_cast<int>(std::lround(ms * scale_))));
}

}  // namespace quorvane::companion
