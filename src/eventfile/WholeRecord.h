#pragma once
// Whether a wave-form record, as it came from a unit, is whole by its own
// header: the check a download makes before it keeps a record whose length
// it cannot trust (a record check that gave none, or one shorter than the
// record), so that a record cut on the line is never kept as an event.

#include <cstddef>
#include <string_view>

namespace quorvane::eventfile {

// What a record lacks of what its own header gives it.
enum class RecordGap {
  None,      // whole
  Header,    // no header with values a unit writes
  WaveData,  // its wave data ends before the samples its header gives
  Headings,  // the heading lines its header announces are missing, or its "#Comments" block is cut
  LastLine,  // its "#CalDate" line is cut, or it ends with the line break of a closing line that never came
};

struct RecordWholeness {
  RecordGap gap = RecordGap::None;
  // Where the record ends by its own header, in bytes of the record: in the
  // binary form past its wave data, heading lines and calibration date, as
  // far as they came; in the printed form at the line end of its digits
  // and heading block. A reply that holds more is not this record alone.
  size_t end = 0;
};

// Judges `record`, from its "#" to the reply's last byte left off, in the
// binary form ("#", the event number, a line break, the 48 header bytes, a
// line break, the wave data and what follows it) or the printed one
// (`printed`: the header and the rest as two hexadecimal digits a byte, a
// heading block that ends the record as text). The record is whole when
// its wave data decodes to the last sample its header gives, the heading
// lines its header announces are there (a 240-character block behind the
// wave data, or a whole "#Comments" block), a "#CalDate" line holds its 10
// characters (or ends at a line break), and the record does not end with
// the line break of a closing line ("#CalDate", "#Comments") whose text
// never came. Bar-graph records are not judged here.
RecordWholeness WholeByOwnHeader(std::string_view record, bool printed);

}  // namespace quorvane::eventfile
