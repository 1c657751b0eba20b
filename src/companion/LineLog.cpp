/*
 * Keeps the log as one UTF-8 string; received bytes lose their NULs and are decoded first, then
 * take the same length-limited path as other text.
 */
#include "companion/LineLog.h"

#include "common/TextUtil.h"

namespace quorvane::companion {

std::string ReceivedText(std::string_view bytes) {
  std::string kept;
  kept.reserve(bytes.size());
  for (char c : bytes)
    if (c != '\0') kept.push_back(c);
  return Cp1252ToUtf8(kept);
}

void LineLog::Append(std::string_view utf8) {
  text_ += utf8;
  if (Utf8Length(text_) >= kLimit) text_.clear();
}

void LineLog::AppendReceived(std::string_view bytes) { Append(ReceivedText(bytes)); }

}  // namespace quorvane::companion
