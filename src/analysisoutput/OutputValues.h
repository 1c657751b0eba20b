#pragma once
// What the text data files and the spreadsheet sheets read and show alike:
// the numbers of the window's boxes, the event's date, time and serial
// number, the acoustic level, and the order of the velocity/frequency
// points.

#include <string>
#include <vector>

#include "analysis/Grid.h"
#include "analysisoutput/OutputInputs.h"
#include "eventfile/EventRecords.h"

namespace quorvane::analysisoutput {

inline constexpr double kMillimetresPerInch = 25.4;

// A text read as a number the way a number box takes it: blanks around it,
// a sign, digits, '.' or ',' as the separator and an exponent; anything else
// (an empty text, letters, hexadecimal, infinities) is no number.
bool ParseNumber(const std::string& text, double& value);
// The number a box holds; a text that is no number is a type mismatch (13).
double BoxNumber(const std::string& text);
// A text of the event read as a whole number (nearest, halves to even); a
// text that is no number is a type mismatch (13).
int WholeNumber(const std::string& text);

// The sound level of an acoustic count in decibels.
double Decibels(double counts);
// The event's acoustic peak: "<100 dB" without one, else its level and
// frequency ("0 dB @ 0.0 Hz").
std::string AcousticPeakText(const eventfile::CurrentEvent& event, const NumberLocale& numbers);

// The event's date in the short date form and its time "hh:mm"; each empty
// when the event's fields hold no date, or no time of day, that exists.
std::string EventDateText(const eventfile::CurrentEvent& event, const DateLocale& dates);
std::string EventTimeText(const eventfile::CurrentEvent& event);
// The serial number formatted "0" when it is a number, else its own text.
std::string SerialNumberText(const eventfile::CurrentEvent& event, const NumberLocale& numbers);

// The points 1.. of row `channel` of `frequencies` that lie strictly inside
// (low, high), ordered by the frequency as shown ("0.0") and the value
// `values`(channel, i) / `divisor` as shown by `valuePattern`, then by
// point index; each point once.
std::vector<int> SortedCurvePoints(const analysis::Grid<float>& frequencies, const analysis::Grid<float>& values,
                                   int channel, float low, float high, double divisor, const char* valuePattern);

}  // namespace quorvane::analysisoutput
