#pragma once
// A long operation's progress on a window's progress bar. The yield lets
// the window repaint and take a click on its Cancel or Stop button, at most
// every 50 ms.

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>

#include "common/Progress.h"

namespace quorvane::platform {

class BarProgress : public Progress {
 public:
  explicit BarProgress(QProgressBar* bar);
  void SetRange(int lo, int hi) override;
  void SetValue(int v) override;
  void Yield() override;

 private:
  QPointer<QProgressBar> bar_;  // a window closed meanwhile takes its bar along
  QElapsedTimer clock_;  // since the last yield
  QElapsedTimer shown_;  // since the bar last showed a value
  bool fresh_ = true;    // no value shown since the range was set
};

}  // namespace quorvane::platform
