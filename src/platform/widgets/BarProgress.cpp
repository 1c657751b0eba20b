#include "platform/widgets/BarProgress.h"

#include <QApplication>
#include <algorithm>

namespace quorvane::platform {

namespace {
constexpr int kYieldEveryMs = 50;
}

BarProgress::BarProgress(QProgressBar* bar) : bar_(bar) {
  clock_.start();
  shown_.start();
}

void BarProgress::SetRange(int lo, int hi) {
  if (bar_) bar_->setRange(lo, std::max(lo, hi));
  fresh_ = true;
}

// A bar repaints itself at every value it is given: a decoder's hundreds of
// steps would cost more than the decoding. The first value of a range, the
// last one, and otherwise one every 50 ms are shown.
void BarProgress::SetValue(int v) {
  if (!bar_) return;
  if (!fresh_ && v < bar_->maximum() && shown_.elapsed() < kYieldEveryMs) return;
  fresh_ = false;
  shown_.restart();
  bar_->setValue(v);
}

void BarProgress::Yield() {
  if (clock_.elapsed() < kYieldEveryMs) return;
  clock_.restart();
  QApplication::processEvents();
}

}  // namespace quorvane::platform
