#pragma once
// The Log page's text: every line the activation and the calls write, and
// what arrives on the line while listening. Whenever it reaches 8,000
// characters it is emptied at once, the newest text with it.

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::companion {

class LineLog {
 public:
  static constexpr size_t kLimit = 8000;

  // Appends UTF-8 text as it is (lines carry their own CR LF).
  void Append(std::string_view utf8);
  // Appends bytes received from the line: Windows-1252, NULs dropped.
  void AppendReceived(std::string_view bytes);
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

// Received bytes as the log shows them: Windows-1252 decoded, NULs dropped.
std::string ReceivedText(std::string_view bytes);

}  // namespace quorvane::companion
