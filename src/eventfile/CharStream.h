#pragma once
// A read position in the bytes of a file. Reading past the end is the "input
// past end of file" failure (62).

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

#include "common/RuntimeError.h"

namespace quorvane::eventfile {

// The bytes of a file from its start, read as far as a reader asks and never
// past a limit, so that a reader takes what it needs of a file of any size.
class FileBytes {
 public:
  // Opens `path`; nothing past `limit` bytes is ever read. Throws
  // RuntimeError(53) when it is not a regular file or cannot be opened.
  FileBytes(const std::string& path, size_t limit);

  // Reads on until `n` bytes are held, the file ends or the limit is
  // reached; returns the number of bytes held.
  size_t Fill(size_t n);
  size_t FillAll() { return Fill(limit_); }
  // The bytes held, up to the limit.
  std::string_view Held() const { return std::string_view(buffer_).substr(0, limit_); }
  size_t Limit() const { return limit_; }
  // Moves the limit; the bytes held before the new limit stay.
  void SetLimit(size_t limit) { limit_ = limit; }
  // How many bytes came from the file so far.
  size_t BytesRead() const { return buffer_.size(); }

 private:
  std::ifstream file_;
  std::string buffer_;
  size_t limit_;
  bool ended_ = false;
};

class CharStream {
 public:
  explicit CharStream(std::string_view data) : data_(data) {}
  // Reads `file`, which must outlive the stream, as far as the reading goes.
  explicit CharStream(FileBytes& file) : data_(file.Held()), file_(&file) {}

  bool AtEnd() const { return !Holds(1); }
  size_t Position() const { return pos_; }
  // Everything from the position to the end of the input.
  std::string_view Rest() const {
    if (file_) {
      file_->FillAll();
      data_ = file_->Held();
    }
    return pos_ < data_.size() ? data_.substr(pos_) : std::string_view();
  }

  unsigned char Get() {
    if (!Holds(1)) throw RuntimeError(kErrInputPastEnd);
    return static_cast<unsigned char>(data_[pos_++]);
  }
  int Peek() const { return Holds(1) ? static_cast<unsigned char>(data_[pos_]) : -1; }
  std::string Take(size_t n) {
    if (!Holds(n)) throw RuntimeError(kErrInputPastEnd);
    std::string out(data_.substr(pos_, n));
    pos_ += n;
    return out;
  }
  void Skip(size_t n) { Take(n); }

  // The input ends `n` bytes behind the position, or where the file or the
  // data end before that. A file is then read on as far as that, past the
  // limit it was opened with.
  void EndAfter(size_t n);

 private:
  // True when `n` more bytes can be read from the position.
  bool Holds(size_t n) const {
    if (pos_ <= data_.size() && data_.size() - pos_ >= n) return true;
    if (!file_) return false;
    file_->Fill(pos_ + n);
    data_ = file_->Held();
    return pos_ <= data_.size() && data_.size() - pos_ >= n;
  }

  mutable std::string_view data_;
  FileBytes* file_ = nullptr;
  size_t pos_ = 0;
};

// How far a reader goes into a file before the end of an event's header:
// room for any layout's header, whatever stands before it.
inline constexpr size_t kHeaderReadLimit = 64 * 1024;
// How far a whole read goes behind the longest wave data a record can hold:
// the trailers, the heading block and the line ends between them.
inline constexpr size_t kTrailerRoom = 4 * 1024;

// The most characters of compressed wave data, one per four bits, that the
// decoder can take for a record of samples 0 to `sampleBound`: every value
// takes at most 20 bits (an escape, its code and an 8-bit value), and the
// decoder reads one character ahead.
size_t WaveDigitsAtMost(long long sampleBound);

// Reads a whole file. Throws RuntimeError(53) when it cannot be opened.
std::string ReadWholeFile(const std::string& path);

}  // namespace quorvane::eventfile
