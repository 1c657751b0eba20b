#pragma once
// A scaled clock and the line that waits by it, so a whole call can run
// faster than real time (zestrel-tool's --time-scale, the end-to-end tests,
// the benchmarks). At scale 0.01 a wait of one second on the clock lasts 10
// milliseconds.

#include <chrono>
#include <string>
#include <string_view>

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
class ScaledLine : public instrument::ByteLine {
 public:
  ScaledLine(instrument::ByteLine& line, double scale) : line_(line), scale_(scale) {}
  bool SetSpeed(int32_t baud) override { return line_.SetSpeed(baud); }
  void SetDtr(bool on) override { line_.SetDtr(on); }
  void SetRts(bool on) override { line_.SetRts(on); }
  int BytesWaiting() override { return line_.BytesWaiting(); }
  std::string TakeAll() override { return line_.TakeAll(); }
  void DiscardInput() override { line_.DiscardInput(); }
  bool Write(std::string_view bytes) override { return line_.Write(bytes); }
  bool WaitForData(int ms) override;
  void SetNotification(bool on) override {
    ByteLine::SetNotification(on);
    line_.SetNotification(on);
  }
  std::string ErrorText() const override { return line_.ErrorText(); }
  std::optional<instrument::ModemLines> ModemStatus() override { return line_.ModemStatus(); }
  bool DeviceLost() const override { return line_.DeviceLost(); }

 private:
  instrument::ByteLine& line_;
  double scale_;
};

}  // namespace quorvane::companion
