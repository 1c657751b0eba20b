#pragma once
// Pieces that the event reader and the second-event reader share.

#include <array>
#include <string>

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

// An event number as the hexadecimal layouts give it, formatted "000" and
// cut to three characters.
std::string FormatEventNumber(const std::string& text);

struct HexPreamble {
  std::string eventNumber;
  std::string header;  // the header text up to the CR that ends it
};

using HeadingLines = std::array<std::string, 6>;

// Reads a hexadecimal layout up to the end of its header line: for layout
// "A" the leading fields, whose three heading fields replace lines 0..2 of
// `comments` when not empty; then the event number and the header text.
HexPreamble ReadHexPreamble(CharStream& in, HeadingLines& comments, bool layoutA);

// The "#CalDate" trailer of a binary file's tail: the 10 characters behind
// the first marker up to a line end among them, or the empty text when
// fewer than 10 follow the marker.
std::string CalibrationDateOf(const std::string& tail);

// The "#Comments" trailer: six 40-character fields, trimmed on both sides.
// False (and the lines untouched) when the tail has no such trailer.
bool TakeCommentsTrailer(HeadingLines& comments, const std::string& tail);

}  // namespace quorvane::eventfile
