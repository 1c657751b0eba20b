#pragma once
// Whether a wave-form record as a unit sends it arrived whole, measured by
// its own header as the event readers read its file, before any file holds
// it: the one check every download makes (the advanced window's, the link
// tool's and the companion's) before it keeps a record whose length it
// cannot trust, so that a record cut on the line is never kept as an event.

#include <cstddef>
#include <string_view>

namespace quorvane::eventfile {

// The two forms a unit sends a record in: the binary record of a ".dtb"
// file, or its printed hexadecimal text (the record of a ".dta" file).
enum class RecordForm { Binary, Printed };

enum class RecordMeasure {
  Whole,       // everything its header says it holds is there, and nothing more
  Cut,         // it ends before its own header says it does
  Overlong,    // it goes on past its end: bytes that are no part of it (another reply's)
  Unreadable,  // no whole header that gives a sample rate and a record length: nothing measures it
};

// What a record lacks of what its own header gives it.
enum class RecordGap {
  None,      // nothing: the record is whole, or whole with more behind it
  Header,    // no header a unit writes (the record is unreadable)
  WaveData,  // its wave data end before the last sample its header gives
  Headings,  // the heading block its header announces, or its "#Comments" trailer, is cut or missing
  LastLine,  // its "#CalDate" line, a trailer marker, or the line a line end in front of it opened, never came
};

struct RecordMeasurement {
  RecordMeasure measure = RecordMeasure::Whole;
  RecordGap gap = RecordGap::None;
  // Where the record ends by its own header, in bytes of `record`: past its
  // wave data, heading block and trailers as far as they came (a record cut
  // in its wave data ends with its header). What follows it in the reply is
  // not this record's.
  size_t end = 0;
};

// Measures `record`: from its "#" on, the line end that closes the unit's
// reply left off. The binary form is "#", the three digits of its number, a
// line end, the 48 header bytes, a line end, the wave data and what follows
// them; the printed form prints the header and the rest of the binary
// record as two hexadecimal digits a byte, with a heading block that ends
// its line as text, and may have trailers as text lines behind that line.
//
// A record whose data the unit overwrote ("OVERWRITTEN") holds nothing more
// to measure and is whole. Otherwise its wave data must decode to the last
// sample its header gives (the printed form with the digit that completes
// that byte: the unit prints whole bytes). A heading block the header
// announces is the 240 characters (codes 32 to 121) right behind them, line
// ends left aside, as the unit keeps it; a "#Comments" trailer there may
// stand in its place, as the readers take it. After them only whole
// trailers (the 240 characters of "#Comments", the date line of "#CalDate":
// its 10 characters, or fewer up to a line end) and line ends may follow.
// A record that ends with part of a trailer marker ("#Cal"), or in the
// binary form with a line end behind anything but its "#CalDate" line (the
// line that closes it), was cut in front of the line that was to follow.
// Bar-graph records are not measured here.
RecordMeasurement MeasureRecordByHeader(std::string_view record, RecordForm form);

}  // namespace quorvane::eventfile
