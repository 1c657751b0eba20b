#pragma once
// A clock for the engine that runs only while the simulated peers rest, so
// that the silences the engine measures are real ones on a loaded machine.

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "instrument/Link.h"

namespace quorvane::instrument {

using TimePoint = std::chrono::steady_clock::time_point;

// Whether a simulated peer rests, and when its next timed action is due.
using RestLook = std::function<bool(std::optional<TimePoint>*)>;

// The engine's clock, driven by the simulated peers: it runs, `scale` times
// slower than the engine thinks, only over stretches at whose start and end
// every peer was at rest with none of their timed actions falling between.
// A silence the engine measures is then one in which no peer had anything
// to send, however long a loaded machine keeps their threads waiting.
class PeerClock : public Clock {
 public:
  PeerClock(std::vector<RestLook> peers, double scale)
      : peers_(std::move(peers)), scale_(scale), origin_(std::chrono::steady_clock::now()), last_(origin_) {}

  TimePoint Now() const override {
    std::lock_guard lock(mutex_);
    const auto real = std::chrono::steady_clock::now();
    bool rest = true;
    std::optional<TimePoint> due;
    for (const RestLook& peer : peers_) {
      std::optional<TimePoint> next;
      rest = peer(&next) && rest;
      if (next && (!due || *next < *due)) due = next;
    }
    if (rest && lastRest_ && !(lastDue_ && *lastDue_ <= real)) run_ += real - last_;
    last_ = real;
    lastRest_ = rest;
    lastDue_ = due;
    return origin_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(run_ / scale_);
  }
  void Sleep(std::chrono::milliseconds ms) override {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(static_cast<double>(ms.count()) * scale_));
  }

 private:
  std::vector<RestLook> peers_;
  double scale_;
  TimePoint origin_;
  mutable std::mutex mutex_;
  mutable TimePoint last_;
  mutable std::chrono::steady_clock::duration run_{};
  mutable bool lastRest_ = false;
  mutable std::optional<TimePoint> lastDue_;
};

}  // namespace quorvane::instrument
