#pragma once
// A scroll bar with the classic semantics the windows were designed for:
// - Min may exceed Max (the value then falls as the thumb moves right or down);
// - Change fires on every change of the value, also one made by code;
// - no tracking: dragging the thumb changes the value when it is released;
// - a value set by code outside the range is clamped to it (the original
//   raised error 380); Clamped() tells the handler, so a box can keep a
//   stored value's text while the bar is pinned at its end.

#include <QScrollBar>

namespace quorvane::platform {

class VbScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit VbScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const { return value_; }
  int SmallChange() const { return singleStep(); }
  int LargeChange() const { return pageStep(); }
  void SetMin(int value);
  void SetMax(int value);
  void SetRange(int min, int max);
  void SetValue(int value);
  void SetSmallChange(int step) { setSingleStep(step); }
  void SetLargeChange(int step) { setPageStep(step); }
  // True when the last value given by code lay outside the range.
  bool Clamped() const { return clamped_; }
  // True when the last change of the value came from the user, not from
  // code (a handler of Change tells the two apart).
  bool ChangedByUser() const { return byUser_; }
  // Moves the thumb to `value` as the user would (released there).
  void ScrollTo(int value) { QScrollBar::setValue(ToQt(value)); }

 signals:
  void Change(int value);

 private:
  void Apply(int value, bool fromCode);
  int ToQt(int value) const;
  int FromQt(int position) const;

  int min_ = 0;
  int max_ = 32767;
  int value_ = 0;
  bool clamped_ = false;
  bool syncing_ = false;
  bool byUser_ = false;
};

}  // namespace quorvane::platform
