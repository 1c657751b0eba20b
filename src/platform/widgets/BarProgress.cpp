#include "platform/widgets/BarProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <memory>

namespace quorvane::platform {

namespace {
constexpr int64_t kYieldEveryMs = 50;
}

BarProgress::BarProgress(QProgressBar* bar, Clock now) : bar_(bar), now_(std::move(now)) {
  if (!now_) {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    now_ = [timer] { return static_cast<int64_t>(timer->elapsed()); };
  }
  yielded_ = shown_ = now_();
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
  const int64_t now = now_();
  if (!fresh_ && v < bar_->maximum() && now - shown_ < kYieldEveryMs) return;
  fresh_ = false;
  shown_ = now;
  bar_->setValue(v);
}

void BarProgress::Yield() {
  const int64_t now = now_();
  if (now - yielded_ < kYieldEveryMs) return;
  yielded_ = now;
  QApplication::processEvents();
}

}  // namespace quorvane::platform
