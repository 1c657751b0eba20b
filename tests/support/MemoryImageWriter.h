#pragma once
// Writer of memory images (".dum"): a unit's whole event memory in one file,
// which the splitter cuts into one binary event file per stored event.
//
// Positions below are byte positions counted from 1.
//
// Image as a unit delivers it ("fresh"):
//   1-16399   the first block: positions 6-9 the page number X as four
//             hexadecimal digit characters, position 16 not 255, the
//             directory at 24-16391, everything else 0;
//   then one group per data page: 4 header bytes (the unit's page number
//   X + 1 + k as a word, then 0, 0; the splitter drops them) and 16380 data
//   bytes.
// Compacted image: the first block with position 16 = 255, then the data
// bytes of every page without the group headers, so that data page k starts
// at 16400 + 16380 k.
//
// Directory: entries 0..340 of 48 bytes, entry i at 48 i + 24. An entry is
// the event's 48-byte header; an empty one is 48 zero bytes. Header bytes 1-4
// locate the record: w = 256 * byte1 + byte2 (byte 1 = 0: no record), byte 4
// = b4; byte 3 is 0. The record's reference position in the compacted image
// is P = w + 12 + (b4 - X - 1) * 16380. Around it:
//   P - 10  A5 5A, the record mark
//   P - 8   L, high byte first
//   P - 6   11 bytes the splitter does not copy (0 here)
//   P + 5   L + 1 bytes of record data, or L + 241 when header byte 8 >= 16:
//           the packed wave stream, then the 240-character heading block.
// Records follow one another from position 16400 on, the next record's mark
// right behind the previous record's data; a record may run over a page
// boundary (in the fresh image the group header then lies inside it). Unused
// data bytes are 0xFF, as in erased unit memory.
//
// The data area is circular: a reference position below it is counted back
// from the end of the file, and data that runs over the end of the file goes
// on at position 16399 (WriteWrappedImage).
//
// Standard library only.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/EventWriter.h"

namespace quorvane::testsupport {

inline constexpr int kImageFirstBlock = 16399;   // bytes before the first data page
inline constexpr int kImageGroupHeader = 4;      // bytes in front of each page of a fresh image
inline constexpr int kImagePageData = 16380;     // data bytes per page
inline constexpr int kImageDataStart = 16400;    // position of data page 0 in the compacted image
inline constexpr int kImageEntries = 341;        // directory entries 0..340
inline constexpr int kImageDirectoryStart = 24;  // position of entry 0
inline constexpr int kImageWrapTo = 16399;       // where data that runs over the end goes on
inline constexpr int kImageMarkWrapTo = 16395;   // where a mark or length read goes on after the last byte

struct ImageRecord {
  // Header, wave and heading lines. Only the header (bytes 1-4 replaced) and
  // the packed wave bytes, followed by the 240-character block of `comments`
  // (blank lines when none) when header.flags >= 16, are stored.
  EventFileSpec event;
  // Writes no A5 5A mark (0, 0 instead; length and data are still stored):
  // the splitter then writes a file without wave data.
  bool missingMark = false;
  // Header byte 1 written 0, bytes 2-4 taken from header.address: no record
  // is stored, and the splitter writes the header alone.
  bool noRecord = false;
};

struct MemoryImageSpec {
  uint16_t pageX = 5;  // written as 4 hex digit characters at positions 6..9
  // Directory index 0..340 and its record; directory entries not listed are
  // empty (48 zero bytes). Records are stored in the order listed.
  std::vector<std::pair<int, ImageRecord>> entries;
  // false: fresh image (byte 16 != 255, data in groups of 4 header bytes +
  // 16380 data bytes); true: already compacted (byte 16 = 255).
  bool compacted = false;
  int extraDataPages = 0;  // extra empty data pages at the end (so the circular area has room)
};

// What the splitter takes from one non-empty directory entry.
struct StoredEntry {
  int index = 0;
  std::string header;               // the 48 entry bytes
  std::optional<std::string> data;  // the record data it copies; none when byte 1 is 0 or the mark is missing
  int64_t referencePosition = 0;    // P in the compacted image; 0 when byte 1 is 0
};

struct MemoryImage {
  std::string bytes;
  std::vector<int> nonEmpty;        // directory indexes with a record, ascending
  std::vector<StoredEntry> stored;  // one per nonEmpty index, same order
};

// Builds the image. Throws std::invalid_argument on an index outside 0..340,
// an index listed twice, a wave that cannot be coded, record data of more
// than 65536 bytes (65776 with the heading block), or a record position that
// no w in 256..65535 and b4 in 0..255 can express for this X.
MemoryImage WriteMemoryImage(const MemoryImageSpec& spec);

// The event file the splitter writes for directory entry `entryIndex`:
// "#", the index as three digits, CR LF, the 48 entry bytes, CR LF, and, when
// byte 1 is not 0, [the record data when the mark is there,] CR LF,
// "#CalDate", calibrationDate. Empty when the entry is empty (the splitter
// writes no file for it).
std::string ExpectedSplitFile(const MemoryImageSpec& spec, int entryIndex, const std::string& calibrationDate);
std::string ExpectedSplitFile(const MemoryImage& image, int entryIndex, const std::string& calibrationDate);

// Where a record of WriteWrappedImage meets the end of the circular area.
enum class ImageWrap {
  // The mark and length lie in the last page; the data runs over the end:
  // length - (P + 5) bytes from P + 5 (the last byte of the file is not
  // used), the rest from position 16399 on.
  DataCrossesEnd,
  // P - 10 lies below 16399: the mark and the length are read at the end of
  // the file, from length - (16399 - (P - 10)) on; the data lies in page 0.
  MarkBeforeArea,
  // Like MarkBeforeArea, with the mark's second byte the last byte of the
  // file: the length bytes are read at 16395 and 16396.
  MarkAtFileEnd,
};

// An image of a single record, directory entry 0, placed so that reading it
// wraps around the end of the file as `where` says. Compacted or fresh.
MemoryImage WriteWrappedImage(const ImageRecord& record, uint16_t pageX, ImageWrap where = ImageWrap::DataCrossesEnd,
                              bool compacted = false);

// The fresh form of a compacted image: position 16 set to 0, and the 4-byte
// group header of the unit's page X + 1 + k put in front of every data page
// k. The compacted image must end on a page boundary.
std::string ExpandImage(const std::string& compacted, uint16_t pageX);

}  // namespace quorvane::testsupport
