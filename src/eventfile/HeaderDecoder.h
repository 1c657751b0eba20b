#pragma once
// The 48-byte event header, in its binary and its hexadecimal text form.

#include <string>
#include <string_view>

#include "eventfile/EventRecords.h"

namespace quorvane::eventfile {

// The special gains of the program settings that the decoders apply.
struct GainSettings {
  int16_t Is40IPS = 0;        // non-zero: 40 in/s units, seismic values doubled
  float GainOverride = 0.0f;  // above 0: SeismicScale = 1 / GainOverride
};

// A year of a header or a bar-graph record, given without its century, as
// four digits: 0..79 are 2000..2079, 80..99 are 1980..1999.
std::string FourDigitYear(unsigned year);

// The second event's year with its century: a year written without one (a
// hexadecimal header's "3" or "99") takes the pivot above; any other text
// stays as it is.
std::string YearWithCentury(const std::string& EventYear2);

// Decodes the binary header (exactly 48 bytes). A step whose value does not
// fit its field is skipped and the field keeps its previous value; the
// decoder as a whole never fails. Empties TextBuffer.
void DecodeHeader(CurrentEvent& ev, StatusWords& status, std::string_view header, const GainSettings& gains);

// Decodes the text form: characters 1..96 are hexadecimal digits; a missing
// or non-hexadecimal character counts 0. Throws RuntimeError(6) on overflow.
// Does not write AcousticDivisor. Empties TextBuffer.
void DecodeHexHeader(CurrentEvent& ev, StatusWords& status, std::string_view header, const GainSettings& gains);

// The second event's header decoders. They write the CompareEvent fields
// only; they have no trap of their own: a value that does not fit throws
// RuntimeError(6).
void DecodeHeader2(CompareEvent& second, StatusWords& status, std::string_view header, const GainSettings& gains);
void DecodeHexHeader2(CompareEvent& second, StatusWords& status, std::string_view header, const GainSettings& gains);

}  // namespace quorvane::eventfile
