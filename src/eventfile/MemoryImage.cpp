#include "eventfile/MemoryImage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/RuntimeError.h"
#include "common/StringTable.h"
#include "common/TextUtil.h"
#include "common/WriteFailure.h"
#include "eventfile/CharStream.h"
#include "eventfile/EventReader.h"

namespace fs = std::filesystem;

namespace quorvane::eventfile {
namespace {

// Texts of the splitter's messages.
enum SplitText : int {
  kTextImageEndsInDirectory = 4660,  // %1 the image
  kTextImagePageNumber = 4661,       // %1 the image
  kTextEntryOutside = 4662,          // %1 the entry
  kTextEntryPastEnd = 4663,          // %1 the entry
  kTextEntryKept = 4664,             // %1 the entry, %2 the event file
  kTextImageTooLarge = 4665,         // %1 the image, %2 its size, %3 the bytes read, %4 the bytes ignored
  kTextImageUnreadable = 4666,       // %1 the image
  kTextNotAllWritten = 4667,         // %1 the records written, %2 those not written
  kTextEntryKeptSame = 4668,         // %1 the entry, %2 the event file
};

// An event file's bytes without the calibration-date trailer a download or
// a cut puts at its end.
std::string_view WithoutCalDate(std::string_view file) {
  const size_t trailer = file.rfind("\r\n#CalDate");
  return trailer == std::string_view::npos ? file : file.substr(0, trailer);
}

// Text `number` in the program's language with %1, %2, ... filled in.
std::string Told(int number, std::initializer_list<std::string> values) {
  return Filled(FailureTexts().Text(number), values);
}

// The image file cannot be read: its name and the system's words.
[[noreturn]] void Unreadable(const std::string& path, int systemError) {
  std::string text = Told(kTextImageUnreadable, {path});
  if (systemError != 0) text += " " + WithArgument(FailureTexts().Text(kTextSystemReports), std::strerror(systemError));
  throw RuntimeError(kErrFileNotFound, text);
}

// The bytes of an image by position 1..Length() as the records are read
// from it: the first block, then the data of every whole page in one run,
// so that data page k starts at 16400 + 16380 k. A fresh image (byte 16
// not 255) has 4 header bytes in front of each page, which are passed
// over. The circular data area ends with the last whole page: what follows
// it (the reply that carried the unit's end mark, or what is left of it in
// an image compacted on disk) is not data. Nothing past the largest image
// a unit's memory gives is read; the first block is held, and every other
// byte is read from the file when a record asks for it, so that an image
// costs a record at a time, whatever the size of its file.
class ImageFile {
 public:
  explicit ImageFile(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) Unreadable(path_, errno);
    struct stat info {};
    if (::fstat(fd_, &info) != 0) Unreadable(path_, errno);
    if (!S_ISREG(info.st_mode)) Unreadable(path_, EISDIR);
    fileSize_ = static_cast<long long>(info.st_size);
    used_ = std::min(fileSize_, kImageLargestBytes);
    if (used_ < kImageFirstBlock)
      throw RuntimeError(kErrBadFileFormat, Told(kTextImageEndsInDirectory, {path_}));
    first_.resize(static_cast<size_t>(kImageFirstBlock));
    ReadAt(0, first_.data(), first_.size());
    compacted_ = static_cast<unsigned char>(first_[15]) == 255;
    const long long group = compacted_ ? kImagePageSize : 4 + kImagePageSize;
    pages_ = std::min((used_ - kImageFirstBlock) / group, kImageLargestPages);
  }
  ~ImageFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  // The bytes of the file that lie past the largest image and are not read.
  long long Ignored() const { return fileSize_ - used_; }
  long long FileSize() const { return fileSize_; }
  long long BytesUsed() const { return used_; }

  long long Length() const { return kImageFirstBlock + pages_ * kImagePageSize; }
  bool Inside(long long pos) const { return pos >= 1 && pos <= Length(); }
  unsigned At(long long pos) const { return static_cast<unsigned char>(Range(pos, 1)[0]); }
  // `count` bytes from `pos`; all of them must lie inside.
  std::string Range(long long pos, long long count) const {
    std::string out(static_cast<size_t>(count), '\0');
    long long done = 0;
    while (done < count) {
      const long long p = pos + done;
      long long piece = 0;
      if (p <= kImageFirstBlock) {
        piece = std::min(count - done, kImageFirstBlock - p + 1);
        std::memcpy(out.data() + done, first_.data() + (p - 1), static_cast<size_t>(piece));
      } else {
        const long long page = (p - kImageFirstBlock - 1) / kImagePageSize;
        const long long within = (p - kImageFirstBlock - 1) % kImagePageSize;
        piece = std::min(count - done, kImagePageSize - within);
        const long long offset =
            kImageFirstBlock + page * (compacted_ ? kImagePageSize : 4 + kImagePageSize) + (compacted_ ? 0 : 4) + within;
        ReadAt(offset, out.data() + done, static_cast<size_t>(piece));
      }
      done += piece;
    }
    return out;
  }

 private:
  void ReadAt(long long offset, char* into, size_t count) const {
    size_t got = 0;
    while (got < count) {
      const ssize_t n = ::pread(fd_, into + got, count - got, static_cast<off_t>(offset + static_cast<long long>(got)));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Unreadable(path_, errno);
      // The file grew shorter while it was read.
      if (n == 0) Unreadable(path_, EIO);
      got += static_cast<size_t>(n);
    }
  }

  std::string path_;
  int fd_ = -1;
  long long fileSize_ = 0;
  long long used_ = 0;
  std::string first_;
  bool compacted_ = false;
  long long pages_ = 0;
};

// The record data of one directory entry, or a reason why there is none.
struct Record {
  bool found = false;
  std::string data;
  int problem = 0;  // the text that says why, or 0
};

Record TakeRecord(const ImageFile& img, const std::string& entry, long long pageX) {
  const unsigned b1 = static_cast<unsigned char>(entry[0]);
  const unsigned b2 = static_cast<unsigned char>(entry[1]);
  const unsigned b4 = static_cast<unsigned char>(entry[3]);
  const unsigned flags = static_cast<unsigned char>(entry[7]);
  const long long w = 256LL * b1 + b2;
  const long long p = w + 12 + (static_cast<long long>(b4) - pageX - 1) * kImagePageSize;
  const long long len = img.Length();

  Record r;
  long long pos = p - 10 >= kImageFirstBlock ? p - 10 : len - (kImageFirstBlock - (p - 10));
  auto next = [&](long long previous) { return previous >= len ? kImageFirstBlock - 4 : previous + 1; };
  unsigned head[4];
  for (int k = 0; k < 4; ++k) {
    if (k > 0) pos = next(pos);
    if (!img.Inside(pos)) {
      r.problem = kTextEntryOutside;
      return r;
    }
    head[k] = img.At(pos);
    if (k == 1 && !(head[0] == 0xA5 && head[1] == 0x5A)) return r;  // no record mark
  }
  long long length = 256LL * head[2] + head[3];
  if (flags >= 16) length += 240;
  const long long count = length + 1;
  const long long start = p + 5;
  if (start + length <= len) {
    if (!img.Inside(start)) {
      r.problem = kTextEntryOutside;
      return r;
    }
    r.data = img.Range(start, count);
  } else {
    // The data area is circular: the rest continues at its start.
    const long long first = len - start;
    const long long rest = count - first;
    if (first < 0 || (first > 0 && !img.Inside(start)) || kImageFirstBlock + rest - 1 > len) {
      r.problem = kTextEntryPastEnd;
      return r;
    }
    r.data = (first > 0 ? img.Range(start, first) : std::string()) + img.Range(kImageFirstBlock, rest);
  }
  r.found = true;
  return r;
}

std::string ThreeDigits(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", i);
  return buf;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const fs::path target(path);
  std::random_device rd;
  const fs::path temp = target.parent_path() / (target.filename().string() + ".part" + std::to_string(rd() % 100000));
  int fd = -1;
  auto fail = [&](int systemError) {
    if (fd >= 0) ::close(fd);
    std::error_code ec;
    fs::remove(temp, ec);
    throw SaveError(DiagnoseWrite(path, systemError));
  };
  // A read-only file is refused, never replaced; any other keeps its mode.
  if (ReadOnlyFile(path)) fail(EACCES);
  fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) fail(errno);
  KeepMode(path, temp.string());
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  // On the disk before it takes the file's name.
  if (::fsync(fd) != 0 && errno != EINVAL) fail(errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) fail(errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno);
}

std::string MemoryImagePath(const std::string& pathWithoutExtension) {
  const fs::path base(pathWithoutExtension);
  const fs::path folder = base.parent_path().empty() ? fs::path(".") : base.parent_path();
  const std::string wanted = ToUpperAscii(base.filename().string() + ".dum");
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (ToUpperAscii(it->path().filename().string()) == wanted) return it->path().string();
  return pathWithoutExtension + ".dum";
}

SplitResult GenerateFiles(const std::string& pathWithoutExtension, const std::string& calibrationDate, Progress* progress,
                          const std::function<bool(const std::string& path)>& mayReplace) {
  SplitResult result;
  if (progress) {
    progress->SetRange(0, kImageDirectoryEntries - 1);
    progress->SetValue(0);
    progress->Yield();
  }
  try {
    const std::string imagePath = MemoryImagePath(pathWithoutExtension);
    // The image file stays as the unit sent it.
    const ImageFile img(imagePath);
    if (img.Ignored() > 0)
      result.warnings.push_back(Told(kTextImageTooLarge, {imagePath, std::to_string(img.FileSize()),
                                                          std::to_string(img.BytesUsed()),
                                                          std::to_string(img.Ignored())}));
    for (int i = 0; i < kImageDirectoryEntries; ++i)
      if (img.Range(48LL * i + 24, 5) != std::string(5, '\0')) ++result.records;

    long long pageX = 0;
    for (long long pos = 6; pos <= 9; ++pos) {
      const int v = HexDigitValue(static_cast<char>(img.At(pos)));
      if (v < 0) throw RuntimeError(kErrBadFileFormat, Told(kTextImagePageNumber, {imagePath}));
      pageX = pageX * 16 + v;
    }

    for (int i = 0; i < kImageDirectoryEntries; ++i) {
      if (progress) {
        progress->SetValue(i);
        progress->Yield();
      }
      const std::string entry = img.Range(48LL * i + 24, 48);
      if (entry.compare(0, 5, std::string(5, '\0')) == 0) continue;
      const std::string name = pathWithoutExtension + ThreeDigits(i) + ".dtb";
      bool damaged = false;  // the image does not give the entry's record
      std::string file = "#" + ThreeDigits(i) + "\r\n" + entry + "\r\n";
      if (entry[0] != '\0') {
        Record rec = TakeRecord(img, entry, pageX);
        if (rec.found) file += rec.data;
        if (rec.problem != 0) {
          result.warnings.push_back(Told(rec.problem, {ThreeDigits(i)}));
          damaged = true;
        }
        file += CalDateTrailer(calibrationDate);
      }
      const SaveOutcome saved = SaveEventFile(name, file, true, [&] {
        return !mayReplace || mayReplace(name) ? ReplaceAnswer::Replace : ReplaceAnswer::Keep;
      });
      if (saved == SaveOutcome::Kept) {
        // A file that differs only in its calibration date holds this very
        // record: it is no other event, and the record is in it.
        std::string old;
        try {
          old = ReadWholeFile(name);
        } catch (const RuntimeError&) {
          old.clear();
        }
        const bool sameRecord = !old.empty() && WithoutCalDate(old) == WithoutCalDate(file);
        result.warnings.push_back(Told(sameRecord ? kTextEntryKeptSame : kTextEntryKept, {ThreeDigits(i), name}));
        if (sameRecord && !damaged) ++result.recordsWritten;
        continue;
      }
      result.files.push_back(name);
      if (!damaged) ++result.recordsWritten;
    }
    result.ok = true;
  } catch (const RuntimeError& e) {
    result.error = e.what();
  }
  if (result.recordsWritten < result.records)
    result.notAllWritten = Told(kTextNotAllWritten, {std::to_string(result.recordsWritten),
                                                     std::to_string(result.records - result.recordsWritten)});
  if (progress) progress->SetValue(0);
  return result;
}

std::optional<uint32_t> ImageSerialNumber(const std::string& pathWithoutExtension) {
  try {
    const ImageFile img(MemoryImagePath(pathWithoutExtension));
    std::optional<uint32_t> serial;
    for (int i = 0; i < kImageDirectoryEntries; ++i) {
      const std::string entry = img.Range(48LL * i + 24, 48);
      if (entry.compare(0, 5, std::string(5, '\0')) == 0) continue;
      const uint32_t number = static_cast<uint32_t>(static_cast<unsigned char>(entry[44])) * 256 +
                              static_cast<unsigned char>(entry[45]);
      if (number == 0 || (serial && *serial != number)) return std::nullopt;
      serial = number;
    }
    return serial;
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

SaveOutcome SaveEventFile(const std::string& path, const std::string& content, bool sameIsSaved,
                          const std::function<ReplaceAnswer()>& ask) {
  std::error_code ec;
  if (fs::exists(path, ec)) {
    // A file of another size holds other bytes: it is not read to find out.
    std::error_code sizeError;
    const auto size = fs::file_size(path, sizeError);
    if (sameIsSaved && !sizeError && size == content.size()) {
      std::string old;
      try {
        old = ReadWholeFile(path);
      } catch (const RuntimeError&) {
        old.clear();
      }
      if (old == content) return SaveOutcome::Unchanged;
    }
    // No question whose yes could not be carried out.
    if (ReadOnlyFile(path)) throw SaveError(DiagnoseWrite(path, EACCES));
    switch (ask()) {
      case ReplaceAnswer::Keep: return SaveOutcome::Kept;
      case ReplaceAnswer::Cancel: return SaveOutcome::Cancelled;
      case ReplaceAnswer::Replace: break;
    }
  }
  WriteFileAtomically(path, content);
  return SaveOutcome::Written;
}

}  // namespace quorvane::eventfile
