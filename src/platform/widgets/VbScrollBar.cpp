/*
 * Maps a value range that may run downwards onto a Qt bar counting up from 0, with moves by the
 * user and values set by code both passing through Apply.
 */
#include "platform/widgets/VbScrollBar.h"

#include <algorithm>
#include <cstdlib>

namespace quorvane::platform {

VbScrollBar::VbScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  setTracking(false);
  QScrollBar::setRange(0, std::abs(max_ - min_));
  connect(this, &QScrollBar::valueChanged, this, [this](int position) {
    if (syncing_) return;
    Apply(FromQt(position), false);
  });
}

// With min 10 and max 0, value 7 is position 3, and FromQt turns 3 back into 7.
int VbScrollBar::ToQt(int value) const { return min_ <= max_ ? value - min_ : min_ - value; }
int VbScrollBar::FromQt(int position) const { return min_ <= max_ ? min_ + position : min_ - position; }

void VbScrollBar::Apply(int value, bool fromCode) {
  const int lo = std::min(min_, max_), hi = std::max(min_, max_);
  const int clampedValue = std::clamp(value, lo, hi);
  if (fromCode) clamped_ = clampedValue != value;
  else clamped_ = false;
  // The two calls below can emit valueChanged; the flag keeps it from re-entering Apply as a user
  // move.
  syncing_ = true;
  QScrollBar::setRange(0, hi - lo);
  QScrollBar::setValue(ToQt(clampedValue));
  syncing_ = false;
  if (clampedValue == value_) return;
  value_ = clampedValue;
  byUser_ = !fromCode;
  emit Change(value_);
}

void VbScrollBar::SetMin(int value) { SetRange(value, max_); }
void VbScrollBar::SetMax(int value) { SetRange(min_, value); }

void VbScrollBar::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
  // Apply sees only the already clamped value_, so a value pinned earlier would lose its mark when
  // the range widens.
  const bool wasClamped = clamped_;
  Apply(value_, true);
  clamped_ = wasClamped || clamped_;
}

void VbScrollBar::SetValue(int value) { Apply(value, true); }

}  // namespace quorvane::platform
