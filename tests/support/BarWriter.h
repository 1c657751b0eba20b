#pragma once
// Writer of bar-graph files (".bar"): the long-term records in which a unit
// keeps one peak per interval instead of a wave form. Also a generator of
// realistic records: a quiet background with traffic and a few blasts.
//
// Layout of a bar-graph file (single bytes unsigned, words high byte first):
//   header line: any text whose last three characters are the event number's
//   digits, then CR LF;
//   record block, offsets counted from 0 at the byte after that LF:
//     0-3   0 (not read)
//     4-8   start month, day, year (two digits), hour, minute
//     9-10  end hour, end minute
//     11-12 battery at the start and at the end: code, volts = code * 75 / 255 / 10
//     17-18 acoustic peak word w: 2 * w / 100 millibars
//     23-24 seismic peak word, counts before the range factor
//     29-30 vector-sum peak word, counts before the range factor
//     35    range byte: bit 0 gives factor 2, else bit 1 factor 4, else 1
//     36    gain byte: 0, 32, 64, 96, 128 for 1, 0.5, 0.25, 0.125, 0.0625 in/s per 100 counts
//     37    interval code c: c minutes per bar, 0 for 6 seconds
//     41-43 end month, day, year; 0 means the same as the start
//     44-45 serial number
//     46-47 number of bars n
//     48-49 0 (not read)
//     50 + 5 * (j - 1), j = 1..n: bar j, the acoustic byte, the seismic word
//     and the vector-sum word
//   Every other byte of the block is 0.
//
// A reader reads every word as a signed 16-bit number and multiplies the
// seismic and vector-sum words by the range factor: a word of 32768 or more,
// or one whose product is above 32767, ends its read. WriteBarFile writes what
// it is given, so a test can build such a file on purpose.
//
// Standard library and the common helpers only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::testsupport {

struct BarRecordSpec {
  std::string headerLine = "BAR001";  // text before the first CR LF; its last three characters are the event number digits
  uint8_t startMonth = 11, startDay = 3, startYear = 26, startHour = 8, startMinute = 0;
  uint8_t endHour = 17, endMinute = 0;
  uint8_t startBattery = 220, endBattery = 210;  // code: volts = code * 75 / 255 / 10
  uint16_t acousticWord = 0, seismicWord = 0, vectorSumWord = 0;  // overall peaks (raw words, before range factor)
  uint8_t rangeByte = 0, gainByte = 0, intervalCode = 1;
  uint8_t endMonth = 0, endDay = 0, endYear = 0;  // 0 = same as the start
  uint16_t serial = 5000;
  struct Bar {
    uint8_t acoustic;
    uint16_t seismic;
    uint16_t vectorSum;
  };
  std::vector<Bar> bars;
  std::optional<uint16_t> barCountField;  // written instead of bars.size() when set (for damaged-file tests)
};

// Offsets of the record block.
inline constexpr int kBarBlockSize = 50;  // bytes before bar 1
inline constexpr int kBarSize = 5;

// The whole file: header line, CR LF, the 50 bytes of the record block, 5
// bytes per bar. Throws std::invalid_argument when there are more than 65535
// bars and no barCountField.
std::string WriteBarFile(const BarRecordSpec& spec);

// Range factor and seismic scale (in/s per 100 counts) as a reader derives
// them from the range and gain bytes; a gain byte the reader does not know
// gives 0.
int BarRangeFactor(uint8_t rangeByte);
double BarSeismicScale(uint8_t gainByte);
// Seconds per bar for an interval code: 6 for 0, else 60 * code.
int BarIntervalSeconds(int intervalCode);

struct BarSynthOptions {
  int eventNo = 1;
  unsigned seed = 1;
  int bars = 600;
  int intervalCode = 1;
  int gainByte = 0;
  int rangeByte = 0;
  uint16_t serial = 5000;
};

// A long-term monitoring record of options.bars bars, started in the morning
// of a day in November 2026: a quiet background, traffic by day (rarely at
// night), and one to four blasts during working hours, each a single bar with
// ground vibration of 0.15 to 1.2 in/s and an air blast of 118 to 132 dB.
// Velocities are turned into counts with the gain byte's scale and divided by
// the range factor (an unknown gain byte counts as scale 1). Each bar's
// vector sum is at least its seismic value and at most sqrt(3) times it; the
// overall peaks are the largest bar values (the acoustic word the largest
// acoustic byte); no word times the range factor exceeds 32767. The end date
// and time are the start plus bars x interval (seconds dropped); the end date
// bytes are 0 when the record ends on the day it began. The header line is
// "BAR" and the event number as three digits. Deterministic for a given seed.
BarRecordSpec MakeBarRecord(const BarSynthOptions& options);

}  // namespace quorvane::testsupport
