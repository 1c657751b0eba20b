#include "common/PrintZones.h"

#include "common/TextUtil.h"

namespace quorvane {

PrintZoneWriter& PrintZoneWriter::Item(std::string_view utf8) {
  if (nextColumn_ > width_) {
    line_.append(nextColumn_ - width_, ' ');
    width_ = nextColumn_;
  }
  line_ += utf8;
  width_ += Utf8Length(utf8);
  // The next character would go to column width_ (0-based); the next item
  // starts at the zone after the one that holds it.
  nextColumn_ = (width_ / kZoneWidth + 1) * kZoneWidth;
  open_ = true;
  return *this;
}

PrintZoneWriter& PrintZoneWriter::EndLine() {
  lines_ += line_;
  lines_ += "\r\n";
  line_.clear();
  width_ = 0;
  nextColumn_ = 0;
  open_ = false;
  return *this;
}

PrintZoneWriter& PrintZoneWriter::Line(std::initializer_list<std::string_view> items) {
  for (std::string_view item : items) Item(item);
  return EndLine();
}

std::string PrintZoneWriter::Bytes() const {
  if (!open_) return lines_;
  return lines_ + line_ + "\r\n";
}

}  // namespace quorvane
