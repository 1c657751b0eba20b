#pragma once
// Cuts a unit's memory image (".dum") into one binary event file per stored
// event, named after the image with the entry number: MEMORY000.dtb, ...

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Progress.h"

namespace quorvane::eventfile {

inline constexpr int kImageDirectoryEntries = 341;  // entries 0..340
inline constexpr long long kImageFirstBlock = 16399;  // bytes before the first data page
inline constexpr long long kImagePageSize = 16380;    // data bytes of a page
// A record names its page in one byte: a unit's memory has 256 pages at most.
inline constexpr long long kImageLargestPages = 256;
// The largest image a unit sends: the first block, each page with the 4
// bytes in front of it, and the reply that carries the end mark.
inline constexpr long long kImageLargestBytes = kImageFirstBlock + (kImageLargestPages + 1) * (4 + kImagePageSize);

struct SplitResult {
  bool ok = false;
  std::string error;                  // what went wrong when !ok
  std::vector<std::string> files;     // paths of the event files written, in entry order
  std::vector<std::string> warnings;  // entries whose record could not be taken from the image
  int records = 0;         // the image's stored events: directory entries that are not empty (0: unread image)
  int recordsWritten = 0;  // of those, the ones whose event file holds what the image gives of it
  // How many records were and were not written, when any was not (one kept,
  // one whose record could not be taken, the rest after a failure); empty
  // when every one was.
  std::string notAllWritten;
  // Every record of the image is in its event file: the image may go.
  bool AllWritten() const { return ok && notAllWritten.empty(); }
};

// The image file for a path without its extension: the existing file whose
// extension is ".dum" in any letter case, or the path with ".dum".
std::string MemoryImagePath(const std::string& pathWithoutExtension);

// The serial number of the unit a memory image came from: the one every
// stored event of its directory names (header bytes 45-46). None when the
// image cannot be read, holds no event, or its events name serial number 0
// or more than one unit.
std::optional<uint32_t> ImageSerialNumber(const std::string& pathWithoutExtension);

// Writes the event file of every non-empty directory entry, each with the
// "#CalDate" trailer holding `calibrationDate`. The image file is read as it
// is, fresh (a 4-byte header in front of each 16380-byte data page) or
// compacted (byte 16 = 255), and is never changed. Its circular data area
// ends with its last whole page: the unit's end mark after it is not data.
// Only the directory and the records it names are read, one at a time, and
// nothing past kImageLargestBytes: the bytes of a larger file after that
// are left unread, and a warning says how many. Progress runs over the
// directory entries 0..340, with a yield at each. Event files written
// before a failure stay. Messages are in the language of FailureTexts().
// An existing event file that holds other bytes is replaced when there is
// no `mayReplace`, or when it agrees; when it refuses, the file is kept and a
// warning says so: that it holds another event, or, when it differs only in
// its "#CalDate" trailer, that it holds this record with another date (the
// record then counts as written). One that holds the same bytes is left as
// it is.
// `records`, `recordsWritten` and `notAllWritten` say whether every record
// of the image reached its event file.
SplitResult GenerateFiles(const std::string& pathWithoutExtension, const std::string& calibrationDate,
                          Progress* progress = nullptr,
                          const std::function<bool(const std::string& path)>& mayReplace = {});

// Writes bytes to a file through a temporary file in the same folder and a
// rename, so the file is either complete or untouched. A file it replaces
// keeps its mode; a read-only one (ReadOnlyFile) is refused and left as it
// is. Throws SaveError (run-time error 75) naming the file and the cause on
// failure.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// What became of an event file that was to be saved.
enum class SaveOutcome { Written, Unchanged, Kept, Cancelled };
// The answer to "This file already exists.  Replace it?".
enum class ReplaceAnswer { Replace, Keep, Cancel };

// Saves `content` as the event file `path`, whole or not at all (throws
// RuntimeError when it cannot be written; a previous file then stays as it
// was). An existing file is replaced only when `ask` answers Replace. With
// `sameIsSaved`, a file that already holds exactly these bytes is left as
// it is without a question (Unchanged). A read-only file is refused
// (SaveError) without a question.
SaveOutcome SaveEventFile(const std::string& path, const std::string& content, bool sameIsSaved,
                          const std::function<ReplaceAnswer()>& ask);

}  // namespace quorvane::eventfile
