#include "eventfile/MemoryImage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <fcntl.h>
#include <unistd.h>

#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "common/WriteFailure.h"
#include "eventfile/CharStream.h"
#include "eventfile/EventReader.h"

namespace fs = std::filesystem;

namespace quorvane::eventfile {
namespace {


// Bytes of an image by position 1..length.
class Image {
 public:
  explicit Image(std::string bytes) : bytes_(std::move(bytes)) {}
  long long Length() const { return static_cast<long long>(bytes_.size()); }
  bool Inside(long long pos) const { return pos >= 1 && pos <= Length(); }
  unsigned At(long long pos) const { return static_cast<unsigned char>(bytes_[static_cast<size_t>(pos - 1)]); }
  std::string Range(long long pos, long long count) const {
    return bytes_.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(count));
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The image as the records are read from it: the first block, then the
// data of every whole page, in one run, so that data page k starts at 16400
// + 16380 k. A fresh image (byte 16 not 255) has 4 header bytes in front of
// each page, which go. The circular data area ends with the last whole page:
// what follows it (the reply that carried the unit's end mark, or what is
// left of it in an image compacted on disk) is not data.
std::string DataArea(const std::string& bytes) {
  const long long n = static_cast<long long>(bytes.size());
  std::string area = bytes.substr(0, static_cast<size_t>(kImageFirstBlock));
  if (static_cast<unsigned char>(bytes[15]) == 255) {
    const long long pages = (n - kImageFirstBlock) / kImagePageSize;
    area.append(bytes, static_cast<size_t>(kImageFirstBlock), static_cast<size_t>(pages * kImagePageSize));
    return area;
  }
  constexpr long long kGroup = 4 + kImagePageSize;
  for (long long pos = kImageFirstBlock; pos + kGroup <= n; pos += kGroup)
    area.append(bytes, static_cast<size_t>(pos + 4), static_cast<size_t>(kImagePageSize));
  return area;
}

// The record data of one directory entry, or a reason why there is none.
struct Record {
  bool found = false;
  std::string data;
  std::string problem;
};

Record TakeRecord(const Image& img, const std::string& entry, long long pageX) {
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
      r.problem = "its record lies outside the image";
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
      r.problem = "its record lies outside the image";
      return r;
    }
    r.data = img.Range(start, count);
  } else {
    // The data area is circular: the rest continues at its start.
    const long long first = len - start;
    const long long rest = count - first;
    if (first < 0 || (first > 0 && !img.Inside(start)) || kImageFirstBlock + rest - 1 > len) {
      r.problem = "its record runs past the end of the image";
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
  fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) fail(errno);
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
    const std::string bytes = ReadWholeFile(imagePath);
    if (static_cast<long long>(bytes.size()) < kImageFirstBlock)
      throw RuntimeError(kErrBadFileFormat, "The memory image " + imagePath + " is damaged: it ends inside its directory.");
    const Image img(DataArea(bytes));

    long long pageX = 0;
    for (long long pos = 6; pos <= 9; ++pos) {
      const int v = HexDigitValue(static_cast<char>(img.At(pos)));
      if (v < 0) throw RuntimeError(kErrBadFileFormat, "The memory image " + imagePath + " is damaged: its page number is not readable.");
      pageX = pageX * 16 + v;
    }

    for (int i = 0; i < kImageDirectoryEntries; ++i) {
      if (progress) progress->SetValue(i);
      const std::string entry = img.Range(48LL * i + 24, 48);
      if (entry.compare(0, 5, std::string(5, '\0')) == 0) continue;
      const std::string name = pathWithoutExtension + ThreeDigits(i) + ".dtb";
      std::string file = "#" + ThreeDigits(i) + "\r\n" + entry + "\r\n";
      if (entry[0] != '\0') {
        Record rec = TakeRecord(img, entry, pageX);
        if (rec.found) file += rec.data;
        if (!rec.problem.empty()) result.warnings.push_back("Entry " + ThreeDigits(i) + ": " + rec.problem + ".");
        file += CalDateTrailer(calibrationDate);
      }
      const SaveOutcome saved = SaveEventFile(name, file, true, [&] {
        return !mayReplace || mayReplace(name) ? ReplaceAnswer::Replace : ReplaceAnswer::Keep;
      });
      if (saved == SaveOutcome::Kept) {
        result.warnings.push_back("Entry " + ThreeDigits(i) + ": " + name +
                                  " already holds a different event and was kept.");
        continue;
      }
      result.files.push_back(name);
    }
    result.ok = true;
  } catch (const RuntimeError& e) {
    result.error = e.what();
  }
  if (progress) progress->SetValue(0);
  return result;
}

SaveOutcome SaveEventFile(const std::string& path, const std::string& content, bool sameIsSaved,
                          const std::function<ReplaceAnswer()>& ask) {
  std::error_code ec;
  if (fs::exists(path, ec)) {
    if (sameIsSaved) {
      std::string old;
      try {
        old = ReadWholeFile(path);
      } catch (const RuntimeError&) {
        old.clear();
      }
      if (old == content) return SaveOutcome::Unchanged;
    }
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
