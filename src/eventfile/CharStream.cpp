#include "eventfile/CharStream.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace quorvane::eventfile {

namespace {
// Bytes read from a file at a time: a whole event file of the usual size, or
// a header, in one read.
constexpr size_t kReadChunk = 16 * 1024;
}  // namespace

FileBytes::FileBytes(const std::string& path, size_t limit) : limit_(limit) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw RuntimeError(kErrFileNotFound);
  file_.open(path, std::ios::binary);
  if (!file_) throw RuntimeError(kErrFileNotFound);
}

size_t FileBytes::Fill(size_t n) {
  n = std::min(n, limit_);
  if (buffer_.size() < n && !ended_) {
    // A little more than asked, so that a reader going byte by byte does
    // not read the file in small pieces.
    const size_t want = std::min(limit_, std::max(n, buffer_.size() + kReadChunk));
    const size_t had = buffer_.size();
    buffer_.resize(want);
    file_.read(buffer_.data() + had, static_cast<std::streamsize>(want - had));
    const size_t got = static_cast<size_t>(std::max<std::streamsize>(file_.gcount(), 0));
    buffer_.resize(had + got);
    if (had + got < want) ended_ = true;
  }
  return std::min(buffer_.size(), limit_);
}

void CharStream::EndAfter(size_t n) {
  const size_t end = n > std::numeric_limits<size_t>::max() - pos_ ? std::numeric_limits<size_t>::max() : pos_ + n;
  if (file_) {
    file_->SetLimit(end);
    data_ = file_->Held();
  } else {
    data_ = data_.substr(0, std::min(data_.size(), end));
  }
}

size_t WaveDigitsAtMost(long long sampleBound) {
  const long long values = 5 * std::max<long long>(sampleBound - 1, 1);
  return static_cast<size_t>((values * 20 + 3) / 4 + 1);
}

}  // namespace quorvane::eventfile
