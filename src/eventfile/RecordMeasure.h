#pragma once
// Whether a wave-form record as a unit sends it arrived whole, measured by
// its own header as the event readers read its file: its wave data decode
// to the last sample its header counts, the heading block its header
// announces is there, and each trailer it carries ("#Comments" with its 240
// characters, "#CalDate" with its date line) is whole.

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

// Measures `record`: from its "#" on, the line end that closes the unit's
// reply left off. A record whose data the unit overwrote ("OVERWRITTEN")
// holds nothing more to measure and is whole. The wave data end where the
// decoder takes its last character: in the binary form with that byte, in
// the printed form with the digit that completes its byte. A heading block
// is the 240 characters (codes 32 to 121) right behind the wave data, line
// ends left aside, as the unit keeps it; in the binary form a "#Comments"
// trailer there may stand in its place, as the readers take it.
// After them only line ends and whole trailers may follow; a record that
// ends with a trailer marker cut short ("#Cal") is cut.
RecordMeasure MeasureRecordByHeader(std::string_view record, RecordForm form);

}  // namespace quorvane::eventfile
