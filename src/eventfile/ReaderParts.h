#pragma once
// Pieces that the event reader and the second-event reader share.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "common/RuntimeError.h"
#include "eventfile/CharStream.h"
#include "eventfile/EventReader.h"

namespace quorvane::eventfile {

// Text `number` of the environment's string table; empty without a table.
std::string Txt(const ReaderEnvironment& env, int number);

// The layout letter of a file name: its last character in upper case, or
// '\0' for an empty name.
char LayoutLetter(const std::string& fileName);

// The event columns of a batch-log entry, as stored in the event's fields.
struct BatchLogColumns {
  std::string number, year, month, day, hour, minute;
};

// Writes entry FileIndex of the batch log: the file name and the comment
// (text `textNumber`), and with `columns` the event's number, date and time.
void WriteBatchLog(EventWorkspace& ws, const ReaderEnvironment& env, int textNumber, const BatchLogColumns* columns);
// The same with the comment's text itself (cut to the column's 40
// characters).
void WriteBatchLogText(EventWorkspace& ws, const ReaderEnvironment& env, const std::string& comment,
                       const BatchLogColumns* columns);

// An event number as the hexadecimal layouts give it, formatted "000" and
// cut to three characters.
std::string FormatEventNumber(const std::string& text);

struct HexPreamble {
  std::string eventNumber;
  std::string header;  // the header text up to the CR that ends it
};

using HeadingLines = std::array<std::string, 6>;

// What a read has taken from the file so far. A read that fails keeps these
// and nothing of the event read before it.
struct FileParts {
  enum class Header { None, Binary, Text };
  bool number = false;         // the event number
  Header form = Header::None;  // the header, decoded from `header`
  std::string header;
  bool calibrationDate = false;
  std::array<bool, 6> comments{};  // the heading lines the file filled
  bool samples = false;            // the samples and their bound
  // What the verdict on the file rests on: a header with values a unit
  // writes was read; the read went on into the wave data; the wave data
  // ended early (or there was none); the unit had overwritten the data.
  bool eventHeader = false;
  bool inWaveData = false;
  bool waveDataCut = false;
  bool overwritten = false;
};

// ReadEvent, with what the read took from the file left in `parts`.
void ReadEventParts(EventWorkspace& ws, const ReaderEnvironment& env, FileParts& parts);

// Where a record holds what a failed read may keep of its file, and how the
// record is emptied and its header decoded.
template <typename Record, typename Samples>
struct FileFields {
  std::string Record::*number;
  std::string Record::*calibrationDate;
  std::array<std::string, 6> Record::*comments;
  Samples Record::*samples;
  int16_t Record::*bound;
  void (*reset)(Record&);
  void (*binary)(Record&, StatusWords&, std::string_view, const GainSettings&);
  void (*text)(Record&, StatusWords&, std::string_view, const GainSettings&);
};

// The record after a read that failed: the file's own number, header,
// heading lines, calibration date and samples, as far as the read took
// them; every other field at its no-event value. The header is decoded
// again on the emptied record, so that a field it leaves alone is no
// earlier event's; one that does not decode there leaves none.
template <typename Record, typename Samples>
void KeepOnlyTheFile(Record& r, const FileParts& parts, const GainSettings& gains,
                     const FileFields<Record, Samples>& f) {
  Samples samples = std::move(r.*f.samples);
  const Record read = r;
  f.reset(r);
  if (parts.form != FileParts::Header::None) {
    Record decoded = r;
    StatusWords scratch;
    try {
      (parts.form == FileParts::Header::Binary ? f.binary : f.text)(decoded, scratch, parts.header, gains);
      r = std::move(decoded);
    } catch (const RuntimeError&) {
      // No header of the file's own, and none of another.
    }
  }
  if (parts.number) r.*f.number = read.*f.number;
  if (parts.calibrationDate) r.*f.calibrationDate = read.*f.calibrationDate;
  for (size_t k = 0; k < parts.comments.size(); ++k)
    if (parts.comments[k]) (r.*f.comments)[k] = (read.*f.comments)[k];
  if (parts.samples) {
    r.*f.samples = std::move(samples);
    r.*f.bound = read.*f.bound;
  }
}

// Reads a hexadecimal layout up to the end of its header line: for layout
// "A" the leading fields, whose three heading fields replace lines 0..2 of
// `comments` when not empty; then the event number and the header text.
HexPreamble ReadHexPreamble(CharStream& in, HeadingLines& comments, bool layoutA);

// How far a whole read goes behind a header: the longest wave data a record
// of the header's length can hold, and the trailers behind it. For a binary
// header (48 bytes) in bytes, for a hexadecimal one (96 digits) in
// characters; the record length is taken from the header's own bytes.
size_t BinaryRecordBytes(std::string_view header);
size_t HexRecordChars(std::string_view headerDigits);
// How far a whole read of a plain-text layout goes behind its header fields
// for `fields` more fields.
size_t TextFieldBytes(long long fields);

// Where the record behind a header ends and the trailers that writers put
// behind it ("#CalDate", "#Comments") begin, in `bytes` (what follows the
// header): at the first trailer marker, less the line end in front of it;
// the size of `bytes` when there is no trailer. A reader decodes the record
// alone, so that a record cut short reads the same with its trailers as
// without them.
size_t RecordEnd(std::string_view bytes);

// Ends `in` where the trailers behind the record begin (RecordEnd of what
// is left of it).
void EndBeforeTrailers(CharStream& in);

// The heading block of a binary record without a "#Comments" trailer: the
// 240 characters that end the record (line ends after them left aside),
// when each is a character of a heading line (codes 32 to 121). The record
// is the tail up to RecordEnd: the writers put the block right behind the
// wave data and in front of the trailers, so it is taken from its place
// and never searched for inside the wave data. False when the record does
// not end with such a block.
bool TakeHeadingBlock(HeadingLines& lines, std::string_view record);

// The "#CalDate" trailer of a binary file's tail: the 10 characters behind
// its marker (TrailerAt) up to a line end among them, or the empty text
// when fewer than 10 follow the marker.
std::string CalibrationDateOf(const std::string& tail);

// The "#Comments" trailer (TrailerAt): six 40-character fields, trimmed on
// both sides.
// False (and the lines untouched) when the tail has no such trailer.
bool TakeCommentsTrailer(HeadingLines& comments, const std::string& tail);

}  // namespace quorvane::eventfile
