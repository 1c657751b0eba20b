#include "support/MemoryImageWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>

namespace quorvane::testsupport {

namespace {

constexpr unsigned char kErased = 0xFF;  // unused data memory
constexpr int kHeadingBlockSize = 240;
constexpr int kNotCopied = 11;           // bytes between the length and the data

// One directory entry with the bytes its record stores.
struct Prepared {
  int index = 0;
  std::string header;  // 48 bytes; bytes 1-4 are filled in when the record is placed
  std::string data;    // what the splitter copies: L + 1 or L + 241 bytes
  uint16_t lengthField = 0;
  bool mark = true;
  bool noRecord = false;
};

bool HeadingFlag(const RawHeader& h) { return h.flags >= 16; }

Prepared Prepare(int index, const ImageRecord& r) {
  Prepared p;
  p.index = index;
  p.header = HeaderBytes(r.event.header);
  p.mark = !r.missingMark;
  p.noRecord = r.noRecord;
  if (r.noRecord) {
    p.header[0] = '\0';
    p.header[1] = static_cast<char>((r.event.header.address >> 16) & 0xFFu);
    p.header[2] = static_cast<char>((r.event.header.address >> 8) & 0xFFu);
    p.header[3] = static_cast<char>(r.event.header.address & 0xFFu);
    return p;
  }
  p.data = PackHex(EncodeWave(r.event.wave));
  size_t extra = 0;
  if (HeadingFlag(r.event.header)) {
    p.data += HeadingBlock(r.event.comments.value_or(std::array<std::string, 6>{}));
    extra = kHeadingBlockSize;
  }
  if (p.data.size() < extra + 1 || p.data.size() - extra - 1 > 0xFFFF) {
    throw std::invalid_argument("memory image: record data of entry " + std::to_string(index) + " has " +
                                std::to_string(p.data.size()) + " bytes, which its length field cannot give");
  }
  p.lengthField = static_cast<uint16_t>(p.data.size() - extra - 1);
  return p;
}

std::vector<Prepared> PrepareAll(const MemoryImageSpec& spec) {
  std::set<int> seen;
  std::vector<Prepared> out;
  for (const auto& [index, record] : spec.entries) {
    if (index < 0 || index >= kImageEntries) {
      throw std::invalid_argument("memory image: directory index " + std::to_string(index) + " outside 0..340");
    }
    if (!seen.insert(index).second) {
      throw std::invalid_argument("memory image: directory index " + std::to_string(index) + " listed twice");
    }
    out.push_back(Prepare(index, record));
  }
  return out;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Bytes 1-4 of an entry whose record has the reference position P: w and b4
// with P = w + 12 + (b4 - X - 1) * 16380, w in 256..65535 and b4 in 0..255.
// The unit's own choice puts w in 16398..32777: b4 is the page that holds the
// mark. Another pair is taken only when that one does not fit.
std::pair<uint16_t, uint8_t> AddressFor(int64_t p, uint16_t x) {
  auto wFor = [&](int64_t b4) { return p - 12 - (b4 - x - 1) * kImagePageData; };
  auto fits = [&](int64_t b4) {
    const int64_t w = wFor(b4);
    return b4 >= 0 && b4 <= 255 && w >= 256 && w <= 0xFFFF;
  };
  int64_t best = x + 1 + FloorDiv(p - 10 - kImageDataStart, kImagePageData);
  if (!fits(best)) {
    best = -1;
    for (int64_t b4 = 0; b4 <= 255; ++b4) {
      if (fits(b4) && (best < 0 || std::llabs(wFor(b4) - 24576) < std::llabs(wFor(best) - 24576))) best = b4;
    }
  }
  if (best < 0) {
    throw std::invalid_argument("memory image: no w and b4 give reference position " + std::to_string(p) +
                                " with page number " + std::to_string(x));
  }
  return {static_cast<uint16_t>(wFor(best)), static_cast<uint8_t>(best)};
}

void SetAddress(Prepared& r, int64_t p, uint16_t x) {
  const auto [w, b4] = AddressFor(p, x);
  r.header[0] = static_cast<char>(w >> 8);
  r.header[1] = static_cast<char>(w & 0xFF);
  r.header[2] = '\0';
  r.header[3] = static_cast<char>(b4);
}

// Position-addressed writes into an image (positions from 1).
class Image {
 public:
  explicit Image(int pages) : bytes_(static_cast<size_t>(kImageFirstBlock) + static_cast<size_t>(pages) * kImagePageData, '\0') {
    std::fill(bytes_.begin() + kImageFirstBlock, bytes_.end(), static_cast<char>(kErased));
  }
  int64_t Length() const { return static_cast<int64_t>(bytes_.size()); }
  void Put(int64_t pos, unsigned value) {
    if (pos < 1 || pos > Length()) {
      throw std::invalid_argument("memory image: position " + std::to_string(pos) + " outside the image of " +
                                  std::to_string(Length()) + " bytes");
    }
    bytes_[static_cast<size_t>(pos - 1)] = static_cast<char>(value & 0xFFu);
  }
  void PutText(int64_t pos, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) Put(pos + static_cast<int64_t>(i), static_cast<unsigned char>(text[i]));
  }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

void PutFirstBlock(Image& img, uint16_t x) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(x));
  img.PutText(6, digits);
  img.Put(16, 255);
}

int64_t EntryPosition(int index) { return 48LL * index + kImageDirectoryStart; }

// Stores a record's mark, length and data where the splitter reads them for
// the reference position P:
//   mark: at P - 10, or at length - (16399 - (P - 10)) when P - 10 < 16399;
//   the next byte (second mark byte, then each length byte) follows the
//   previous one, except after the last byte of the file: then 16395;
//   data: L + 1 (+ 240) bytes from P + 5 when they end at or before the end of
//   the file, else length - (P + 5) bytes from P + 5 and the rest from 16399.
void StoreRecord(Image& img, int64_t p, const Prepared& r) {
  const int64_t len = img.Length();
  const int64_t first = p - 10 >= kImageWrapTo ? p - 10 : len - (kImageWrapTo - (p - 10));
  auto next = [&](int64_t previous) { return previous >= len ? int64_t{kImageMarkWrapTo} : previous + 1; };
  const int64_t second = next(first);
  const int64_t lengthHigh = next(second);
  const int64_t lengthLow = next(lengthHigh);
  img.Put(first, r.mark ? 0xA5 : 0);
  img.Put(second, r.mark ? 0x5A : 0);
  img.Put(lengthHigh, r.lengthField >> 8);
  img.Put(lengthLow, r.lengthField & 0xFF);
  if (p - 10 >= kImageWrapTo && p + 4 <= len) {
    for (int64_t q = p - 6; q < p - 6 + kNotCopied; ++q) img.Put(q, 0);
  }

  const auto size = static_cast<int64_t>(r.data.size());
  if (p + 5 + size - 1 <= len) {
    img.PutText(p + 5, r.data);
    return;
  }
  const int64_t before = len - (p + 5);
  if (before < 0) {
    throw std::invalid_argument("memory image: record data of entry " + std::to_string(r.index) +
                                " would start beyond the end of the image");
  }
  img.PutText(p + 5, std::string_view(r.data).substr(0, static_cast<size_t>(before)));
  img.PutText(kImageWrapTo, std::string_view(r.data).substr(static_cast<size_t>(before)));
}

bool EntryEmpty(const std::string& header) {
  return std::all_of(header.begin(), header.begin() + 5, [](char c) { return c == '\0'; });
}

MemoryImage Finish(Image& img, const std::vector<Prepared>& records, const std::vector<int64_t>& positions,
                   uint16_t x, bool compacted) {
  MemoryImage out;
  for (size_t n = 0; n < records.size(); ++n) {
    const Prepared& r = records[n];
    img.PutText(EntryPosition(r.index), r.header);
    if (EntryEmpty(r.header)) continue;
    StoredEntry e;
    e.index = r.index;
    e.header = r.header;
    if (!r.noRecord) {
      e.referencePosition = positions[n];
      if (r.mark) e.data = r.data;
    }
    out.stored.push_back(std::move(e));
  }
  std::sort(out.stored.begin(), out.stored.end(),
            [](const StoredEntry& a, const StoredEntry& b) { return a.index < b.index; });
  for (const auto& e : out.stored) out.nonEmpty.push_back(e.index);
  out.bytes = img.Take();
  if (!compacted) out.bytes = ExpandImage(out.bytes, x);
  return out;
}

int PagesFor(int64_t lastPosition) {
  if (lastPosition <= kImageFirstBlock) return 0;
  return static_cast<int>((lastPosition - kImageFirstBlock + kImagePageData - 1) / kImagePageData);
}

}  // namespace

MemoryImage WriteMemoryImage(const MemoryImageSpec& spec) {
  std::vector<Prepared> records = PrepareAll(spec);

  // Records one after another from the start of the data area.
  std::vector<int64_t> positions(records.size(), 0);
  int64_t nextMark = kImageDataStart;
  for (size_t n = 0; n < records.size(); ++n) {
    if (records[n].noRecord) continue;
    positions[n] = nextMark + 10;
    nextMark = positions[n] + 5 + static_cast<int64_t>(records[n].data.size());
    SetAddress(records[n], positions[n], spec.pageX);
  }
  const int pages = PagesFor(nextMark - 1) + std::max(spec.extraDataPages, 0);

  Image img(pages);
  PutFirstBlock(img, spec.pageX);
  for (size_t n = 0; n < records.size(); ++n) {
    if (!records[n].noRecord) StoreRecord(img, positions[n], records[n]);
  }
  return Finish(img, records, positions, spec.pageX, spec.compacted);
}

std::string ExpectedSplitFile(const MemoryImage& image, int entryIndex, const std::string& calibrationDate) {
  const auto it = std::find_if(image.stored.begin(), image.stored.end(),
                               [&](const StoredEntry& e) { return e.index == entryIndex; });
  if (it == image.stored.end()) return {};
  char number[8];
  std::snprintf(number, sizeof number, "#%03d", entryIndex);
  std::string file = number;
  file += "\r\n";
  file += it->header;
  file += "\r\n";
  if (it->header[0] == '\0') return file;
  if (it->data) file += *it->data;
  file += "\r\n#CalDate";
  file += calibrationDate;
  file += "\r\n";
  return file;
}

std::string ExpectedSplitFile(const MemoryImageSpec& spec, int entryIndex, const std::string& calibrationDate) {
  return ExpectedSplitFile(WriteMemoryImage(spec), entryIndex, calibrationDate);
}

MemoryImage WriteWrappedImage(const ImageRecord& record, uint16_t pageX, ImageWrap where, bool compacted) {
  if (record.noRecord) throw std::invalid_argument("WriteWrappedImage: the record must be stored");
  std::vector<Prepared> records{Prepare(0, record)};
  Prepared& r = records[0];
  const auto size = static_cast<int64_t>(r.data.size());
  const int64_t span = 15 + size;  // mark to the last data byte

  int64_t p = 0;
  int pages = 0;
  switch (where) {
    case ImageWrap::DataCrossesEnd: {
      if (size < 3) throw std::invalid_argument("WriteWrappedImage: record data too short to cross the end");
      // Half the data before the end (the last byte of the file unused), the
      // rest from 16399 on; the mark stays clear of that rest.
      const int64_t before = size / 2;
      const int64_t rest = size - before;
      pages = std::max(1, PagesFor(kImageWrapTo + rest + 16 + span + 1));
      const int64_t len = kImageFirstBlock + int64_t{pages} * kImagePageData;
      p = len - 5 - before;
      break;
    }
    case ImageWrap::MarkBeforeArea:
      // Mark at length - 12, length at length - 10 and - 9; the data from 16402.
      p = kImageWrapTo - 12 + 10;
      pages = std::max(1, PagesFor(p + 5 + size + 16));
      break;
    case ImageWrap::MarkAtFileEnd:
      // Mark in the last two bytes of the file, length at 16395 and 16396.
      p = kImageWrapTo - 1 + 10;
      pages = std::max(1, PagesFor(p + 5 + size + 16));
      break;
  }
  SetAddress(r, p, pageX);

  Image img(pages);
  PutFirstBlock(img, pageX);
  StoreRecord(img, p, r);
  return Finish(img, records, {p}, pageX, compacted);
}

std::string ExpandImage(const std::string& compacted, uint16_t pageX) {
  const auto len = static_cast<int64_t>(compacted.size());
  if (len < kImageFirstBlock || (len - kImageFirstBlock) % kImagePageData != 0) {
    throw std::invalid_argument("ExpandImage: " + std::to_string(len) + " bytes is not the first block and whole pages");
  }
  const int64_t pages = (len - kImageFirstBlock) / kImagePageData;
  std::string out = compacted.substr(0, kImageFirstBlock);
  out[15] = '\0';
  out.reserve(static_cast<size_t>(kImageFirstBlock + pages * (kImageGroupHeader + kImagePageData)));
  for (int64_t k = 0; k < pages; ++k) {
    const auto page = static_cast<uint16_t>(pageX + 1 + k);
    out.push_back(static_cast<char>(page >> 8));
    out.push_back(static_cast<char>(page & 0xFF));
    out.push_back('\0');
    out.push_back('\0');
    out.append(compacted, static_cast<size_t>(kImageFirstBlock + k * kImagePageData), kImagePageData);
  }
  return out;
}

}  // namespace quorvane::testsupport
