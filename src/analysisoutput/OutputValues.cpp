/*
 * Turns box texts and event fields into the numbers and texts that the data files and the sheets
 * share. ParseNumber is the base of the box readers and of the serial number: BoxNumber adds the
 * type mismatch error and WholeNumber the rounding. SortedCurvePoints orders points by their
 * formatted values, so the order agrees with what a reader sees.
 */
#include "analysisoutput/OutputValues.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/NumberText.h"
#include "common/Quantities.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/EventVerdict.h"

namespace quorvane::analysisoutput {

// `value` is written on success alone, so a caller's preset survives a text that is no number.
bool ParseNumber(const std::string& text, double& value) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  for (char& ch : t) {
    // Either separator is accepted whatever the locale: "1,5" and "1.5" both read as 1.5.
    if (ch == ',') ch = '.';
    // The cast matters because isdigit is undefined for a negative char, which a non-ASCII byte
    // can be.
    if (!(std::isdigit(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '+' || ch == 'e' ||
          ch == 'E'))
      return false;
  }
  const std::optional<double> v = NumberFromText(t);
  if (v) value = *v;
  return v.has_value();
}

double BoxNumber(const std::string& text) {
  double value = 0;
  if (!ParseNumber(text, value)) throw RuntimeError(kErrTypeMismatch);
  return value;
}

int WholeNumber(const std::string& text) { return RoundI(BoxNumber(text)); }

double Decibels(double counts) { return AcousticDecibels(counts); }

std::string AcousticPeakText(const eventfile::CurrentEvent& ev, const NumberLocale& numbers) {
  // Entry 0 of PeakCounts is the acoustic channel. Its frequency is held in tenths of a hertz, so
  // 125 shows as "12.5 Hz".
  const int16_t acoustic = ev.PeakCounts[0];
  if (acoustic < 1) return "<100 dB";
  return FormatNumber(Decibels(acoustic), "0", numbers) + " dB @ " + FormatNumber(ev.PeakFreqA / 10.0, "0.0", numbers) +
         " Hz";
}

std::string EventDateText(const eventfile::CurrentEvent& ev, const DateLocale& dates) {
  return eventfile::ShortDateOfFields(ev.EventYear, ev.EventMonth, ev.EventDay, dates);
}

std::string EventTimeText(const eventfile::CurrentEvent& ev) {
  const std::optional<TimeOfDay> time = eventfile::TimeOfFields(ev.EventHour, ev.EventMinute);
  return time ? ShortTime(time->hour, time->minute) : std::string();
}

std::string SerialNumberText(const eventfile::CurrentEvent& ev, const NumberLocale& numbers) {
  double serial = 0;
  // A serial number that does not parse is trimmed and converted from code page 1252, since the
  // result is UTF-8.
  return ParseNumber(ev.SerialNumber, serial) ? FormatNumber(serial, "0", numbers)
                                              : Cp1252ToUtf8(Trim(ev.SerialNumber));
}

std::vector<int> SortedCurvePoints(const analysis::Grid<float>& frequencies, const analysis::Grid<float>& values,
                                   int channel, float low, float high, double divisor, const char* valuePattern) {
  struct Point {
    double shownHz, shownValue;
    int index;
  };
  // The default locale is used for formatting because the text is read back as a number just
  // below.
  const NumberLocale plain;
  std::vector<Point> points;
  // The points both arrays hold.
  const int n = std::min(frequencies.ColLast(), values.ColLast());
  for (int i = 1; i <= n; ++i) {
    const float f = frequencies(channel, i);
    // Written as a negation so that a NaN frequency is left out too.
    if (!(f > low && f < high)) continue;
    const double value = values(channel, i) / divisor;
    points.push_back({NumberFromText(FormatNumber(f, "0.0", plain)).value_or(0.0),
                      NumberFromText(FormatNumber(value, valuePattern, plain)).value_or(0.0), i});
  }
  // 10.01 and 10.04 Hz both show as 10.0, so their shown values decide. The index as last key
  // makes the order definite, which std::sort alone does not promise for equal points.
  std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
    return std::tie(a.shownHz, a.shownValue, a.index) < std::tie(b.shownHz, b.shownValue, b.index);
  });
  std::vector<int> order;
  order.reserve(points.size());
  for (const Point& p : points) order.push_back(p.index);
  return order;
}

}  // namespace quorvane::analysisoutput
