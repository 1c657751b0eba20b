#include "platform/widgets/BarProgress.h"

#include <QApplication>
#include <QProgressBar>
#include <algorithm>

namespace quorvane::platform {

BarProgress::BarProgress(QProgressBar* bar) : bar_(bar) { clock_.start(); }

void BarProgress::SetRange(int lo, int hi) { bar_->setRange(lo, std::max(lo, hi)); }

void BarProgress::SetValue(int v) { bar_->setValue(v); }

void BarProgress::Yield() {
  if (clock_.elapsed() < 50) return;
  clock_.restart();
  QApplication::processEvents();
}

}  // namespace quorvane::platform
