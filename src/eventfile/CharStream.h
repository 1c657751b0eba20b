#pragma once
// A read position in the bytes of a file held in memory. Reading past the end
// is the "input past end of file" failure (62).

#include <string>
#include <string_view>

#include "common/RuntimeError.h"

namespace quorvane::eventfile {

class CharStream {
 public:
  explicit CharStream(std::string_view data) : data_(data) {}

  bool AtEnd() const { return pos_ >= data_.size(); }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return data_.size() - pos_; }
  std::string_view Rest() const { return data_.substr(pos_); }

  unsigned char Get() {
    if (pos_ >= data_.size()) throw RuntimeError(kErrInputPastEnd);
    return static_cast<unsigned char>(data_[pos_++]);
  }
  int Peek() const { return pos_ < data_.size() ? static_cast<unsigned char>(data_[pos_]) : -1; }
  std::string Take(size_t n) {
    if (n > Remaining()) throw RuntimeError(kErrInputPastEnd);
    std::string out(data_.substr(pos_, n));
    pos_ += n;
    return out;
  }
  void Skip(size_t n) { Take(n); }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

// Reads a whole file. Throws RuntimeError(53) when it cannot be opened.
std::string ReadWholeFile(const std::string& path);

}  // namespace quorvane::eventfile
