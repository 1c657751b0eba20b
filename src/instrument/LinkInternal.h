#pragma once
// Helpers shared by the link's source files.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace quorvane::instrument::detail {

// A failure of the port itself: the line cannot be set or written.
struct PortFailure {
  std::string text;
};

// The Stop Download button was pressed during a read.
struct Stopped {};

inline bool Contains(const std::string& text, std::string_view what) { return text.find(what) != std::string::npos; }

inline std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

inline std::string Hex(uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", value);
  return buf;
}

inline std::string ThreeDigits(long value) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%03ld", value);
  return buf;
}

// A plain file name: no folder separators, no parent references, no control
// characters.
inline bool PlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20) return false;
  return true;
}

}  // namespace quorvane::instrument::detail
