#pragma once
// The compressed wave data of an event: a bit stream written as hexadecimal
// characters, decoded into the five sample rows and scaled with the gains of
// the header and of the status row.

#include <string_view>

#include "common/Progress.h"
#include "eventfile/CharStream.h"
#include "eventfile/EventRecords.h"
#include "eventfile/HeaderDecoder.h"

namespace quorvane::eventfile {

struct WaveDecodeContext {
  GainSettings gains;
  std::string_view ModeFlag;    // "Comm": no progress
  std::string_view ReportName;  // containing "Word": no yield
  Progress* progress = nullptr; // the bar of the window that CallerTag names, or none
  bool binaryVariant = false;   // layout "B": no comment block after the wave data
};

enum class WaveOutcome {
  Decoded,     // samples decoded and scaled
  NoWaveData,  // the stream held no wave data at all
  Damaged,     // the stream ended early or the comment block is missing
};

// Decodes from `in`, positioned before the first wave character. Replaces
// EventData with a zero-filled (5, 0..SampleBound) array. On failure sets
// TextBuffer to "F" and keeps the samples decoded whole, scaled as a whole
// stream's are (the rest hold 0), and WaveDataEnd names the last of them
// (0 when the stream held no wave data).
WaveOutcome DecompressWave(CurrentEvent& ev, StatusWords& status, CharStream& in, const WaveDecodeContext& ctx);

// The same for the second event of a comparison: fills EventData2 (16-bit;
// a value that does not fit fails) with SampleBound2 samples, scaled with
// its own AcousticRange2; never reads a comment block. It keeps no end.
WaveOutcome DecompressWave2(CompareEvent& second, StatusWords& status, CharStream& in, const WaveDecodeContext& ctx);

// Writes bytes as two upper-case hexadecimal digits each, no separators: the
// form in which the wave data of a binary file reaches the decoder.
std::string HexOfBytes(std::string_view bytes);

}  // namespace quorvane::eventfile
