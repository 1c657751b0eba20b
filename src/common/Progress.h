#pragma once
// How long operations report progress and hear a Stop.
//
// A window gives an operation a Progress: a range, a value, and a yield that
// lets the window's event loop run (the window throttles it to about every
// 50 ms). Operations that can be stopped test CancelRequested() after each
// yield; the window sets it from its Stop button.

namespace quorvane {

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void SetRange(int minimum, int maximum) = 0;
  virtual void SetValue(int value) = 0;
  virtual void Yield() = 0;
  virtual bool CancelRequested() const { return false; }
};

// A progress that shows nothing and never stops.
class NullProgress final : public Progress {
 public:
  void SetRange(int, int) override {}
  void SetValue(int) override {}
  void Yield() override {}
};

}  // namespace quorvane
