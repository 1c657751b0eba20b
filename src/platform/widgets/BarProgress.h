#pragma once
// A long operation's progress on a window's progress bar. The yield lets
// the window repaint and take a click on its Cancel or Stop button, at most
// every 50 ms.

#include <QPointer>
#include <QProgressBar>
#include <cstdint>
#include <functional>

#include "common/Progress.h"

namespace quorvane::platform {

class BarProgress : public Progress {
 public:
  // Milliseconds on a steady clock; tests give one that does not run.
  using Clock = std::function<int64_t()>;
  explicit BarProgress(QProgressBar* bar, Clock now = {});
  void SetRange(int lo, int hi) override;
  void SetValue(int v) override;
  void Yield() override;

 private:
  QPointer<QProgressBar> bar_;  // a window closed meanwhile takes its bar along
  Clock now_;
  int64_t yielded_ = 0;  // when the window's events last ran
  int64_t shown_ = 0;    // when the bar last showed a value
  bool fresh_ = true;    // no value shown since the range was set
};

}  // namespace quorvane::platform
