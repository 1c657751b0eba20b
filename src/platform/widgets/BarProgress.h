#pragma once
// A long operation's progress on a window's progress bar. The yield lets
// the window repaint and take a click on its Stop or Cancel button, at most
// every 50 ms.

#include <QElapsedTimer>

#include "common/Progress.h"

class QProgressBar;

namespace quorvane::platform {

class BarProgress : public Progress {
 public:
  explicit BarProgress(QProgressBar* bar);
  void SetRange(int lo, int hi) override;
  void SetValue(int v) override;
  void Yield() override;

 private:
  QProgressBar* bar_;
  QElapsedTimer clock_;
};

}  // namespace quorvane::platform
