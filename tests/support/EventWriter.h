#pragma once
// Writers of event files in every layout the readers take: the 48-byte event
// header, the compressed wave stream, and the binary ("B"), hexadecimal ("A",
// "E") and plain-text ("C" with "uc" or "uncompressed", "S") files. Tests and
// the sample generator build their events with these.
//
// Every writer returns the whole file as a byte string: Latin-1, one byte per
// char. Nothing here validates more than it has to: a caller may deliberately
// build a file that the readers refuse (a prefix of 101 bytes, a calibration
// date of 9 characters, a heading block containing "z", a header whose flags
// disagree with the data that follows).
//
// Standard library only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane::testsupport {

// ---------------------------------------------------------------------------
// The event header
// ---------------------------------------------------------------------------

// The byte-level fields of the 48-byte event header, bytes numbered from 1.
// Two-byte words are big-endian.
struct RawHeader {
  uint32_t address = 0;          // bytes 1-4: where the event sits in the unit's memory
  uint8_t seismicTrigger = 0;    // byte 5: counts
  uint8_t acousticTrigger = 0;   // byte 6: units of 0.02 mb
  uint8_t rateDivisor = 2;       // byte 7: rate = 1024 / divisor
  uint8_t flags = 0;             // byte 8: high nibble 1: heading block follows; bit 0: acoustic range x2
  uint16_t gainAndAcoustic = 0;  // bytes 9-10: bits 14-13 gain code, the rest half the acoustic peak
  uint16_t peakR = 0, peakV = 0, peakT = 0;             // bytes 11-16: counts
  uint8_t vsum17 = 0, vsum18 = 0;                       // bytes 17-18: vector sum, see VectorSumBytes
  std::array<uint8_t, 10> unused{};                     // bytes 19-28
  uint16_t freqA = 0, freqR = 0, freqV = 0, freqT = 0;  // bytes 29-36: tenths of a hertz
  uint8_t battery = 0, month = 1, day = 1, year = 3, hour = 0, minute = 0;  // bytes 37-42
  uint16_t word43 = 0;        // bytes 43-44: bit 15 doubles the rate; bit 8 extended acoustic range
  uint16_t serial = 0;        // bytes 45-46
  uint16_t recordLength = 0;  // bytes 47-48: samples
};

// Flag and bit values of the header fields above.
inline constexpr uint8_t kFlagHeadingBlock = 0x10;      // byte 8, high nibble 1
inline constexpr uint8_t kFlagAcousticRange2 = 0x01;    // byte 8, bit 0
inline constexpr uint16_t kWord43DoubleRate = 0x8000;   // bytes 43-44, bit 15
inline constexpr uint16_t kWord43ExtendedAcoustic = 0x0100;  // bytes 43-44, bit 8 (binary header only)
inline constexpr int kGainShift = 13;                   // gain code in bits 14-13 of bytes 9-10

// The 48 header bytes.
std::string HeaderBytes(const RawHeader& header);
// The header as 96 upper-case hexadecimal digits, two per byte, high digit first.
std::string HeaderHex(const RawHeader& header);

// Encodes a vector-sum peak (counts) as bytes 17-18: byte 17 and the high
// nibble of byte 18 are a 12-bit mantissa m, the low nibble of byte 18 is the
// exponent plus 1. Picks m and the exponent so that the decoded value,
// round(sqrt(m * 2^e)), is as close as possible to the peak (and, among those,
// sqrt(m * 2^e) itself closest to it, then the smallest exponent). Values
// above the largest codable one (about 8191) give the largest.
std::pair<uint8_t, uint8_t> VectorSumBytes(double peakCounts);
// What a reader decodes from bytes 17-18: round(sqrt(m * 2^e)), halves to even.
double VectorSumValue(uint8_t byte17, uint8_t byte18);

// The upper sample index that a header's record length gives: the record
// length itself below 70 (a calibration record), else 562 more.
int SampleBoundFor(int recordLength);

// ---------------------------------------------------------------------------
// The compressed wave stream
// ---------------------------------------------------------------------------

// Raw (unscaled) samples of the five rows: 0 acoustic, 1 radial, 2 vertical,
// 3 transverse, 4 status. rows[c][i] for i in 0..sampleBound; sample indexes 1
// to sampleBound-1 are coded (sample 1 always, whatever the bound), entries 0
// and sampleBound are ignored and decode as 0. An empty row stands for a row
// of zeros; a non-empty row must have at least sampleBound+1 entries.
struct RawWave {
  int sampleBound = 0;
  std::array<std::vector<int32_t>, 5> rows;
};

// Compresses the wave and returns the stream as upper-case hexadecimal
// digits. The digits are followed by padding ("0"s) so that the character a
// reader fetches as soon as it has used the last bit of a character exists,
// and so that the count of digits is even (a whole number of bytes).
//
// Each row is coded on its own, sample by sample, interleaved in the order
// sample 1 rows 0..4, sample 2 rows 0..4, ...; the coder picks for every row
// the shortest sequence of deltas, width changes, repeat runs and absolute
// values. Throws std::invalid_argument when a sample cannot be coded: at
// sample 1 a value outside -128..127; later a step whose delta is outside
// -127..128 and whose value is outside -128..127.
std::string EncodeWave(const RawWave& wave);
// True when EncodeWave would succeed.
bool Encodable(const RawWave& wave);

// Packs hexadecimal digits into bytes, two digits per byte, high digit first;
// an odd count is padded with "0". Throws std::invalid_argument on a
// character that is not a hexadecimal digit.
std::string PackHex(std::string_view hexDigits);
// Bytes as two upper-case hexadecimal digits each, no separators.
std::string UnpackHex(std::string_view bytes);

// ---------------------------------------------------------------------------
// Event files with a header and compressed wave data: "B", "A", "E"
// ---------------------------------------------------------------------------

struct EventFileSpec {
  // "B": exactly three characters, "007" (one or two digits are padded with
  // leading zeros). "A", "E": the text written after "#" ("7", "012").
  std::string eventNumber = "001";
  RawHeader header;
  // Raw samples. wave.sampleBound should agree with SampleBoundFor(header.recordLength).
  RawWave wave;
  // "B": bytes written before "#" (the readers take 0 to 100 of them and must
  // not meet a "#" among them). "A", "E": text written just before "#".
  std::string prefix;
  // "B": the "#CalDate" trailer, written as given (10 characters for a date
  // the readers accept).
  std::optional<std::string> calDate;
  // The six heading lines, up to 40 characters each.
  std::optional<std::array<std::string, 6>> comments;
  // "B": true writes the lines as the "#Comments" trailer; false writes them
  // as a 240-character block in the tail behind the wave data (the readers
  // look for it there only when the header's flags announce a heading block;
  // the header is written as given).
  bool commentsAsTrailer = true;
  // "B": the tail holds "OVERWRITTEN" instead of wave data.
  bool overwritten = false;
  // "A": the two leading fields, written as given (quotes included).
  std::array<std::string, 2> aLeadFields{"\"x\"", "\"y\""};
  // "A": heading lines 1 to 3 at the start of the file, written in double quotes.
  std::array<std::string, 3> aHeadingFields;
};

// Binary layout "B" (".dtb"):
//   prefix, "#", event number (3 bytes), CR LF, 48 header bytes, CR LF,
//   the wave stream packed into bytes (or "OVERWRITTEN"),
//   [CR LF, 240-character heading block]   when !commentsAsTrailer and comments are given,
//   [CR LF, "#Comments", 6 x 40 characters] when commentsAsTrailer and comments are given,
//   [CR LF, "#CalDate", date]               when calDate is given (last, so a short date ends the file).
// Throws std::invalid_argument when the wave cannot be coded, the event
// number is not 1 to 3 characters, or a heading line is longer than 40.
std::string WriteBinaryEvent(const EventFileSpec& spec);

// Hexadecimal layouts "A" (".dta", layoutA true) and "E":
//   "A" only: lead field 1, ",", lead field 2, CR LF, the three heading fields
//   quoted and separated by commas, CR LF;
//   prefix, "#", event number, CR LF, 96 header digits, CR LF, the wave
//   digits; when the header's flags have the high nibble 1 (a heading block
//   follows), the 240-character block from `comments` (blank lines when none
//   are given); CR LF.
// Throws std::invalid_argument as WriteBinaryEvent does.
std::string WriteHexEvent(const EventFileSpec& spec, bool layoutA);

// The six heading lines as the 240-character block: each line padded with
// spaces to 40 characters. Throws std::invalid_argument on a line above 40.
std::string HeadingBlock(const std::array<std::string, 6>& lines);

// ---------------------------------------------------------------------------
// Plain-text layouts "C" and "S" (no compression; samples are final counts)
// ---------------------------------------------------------------------------
//
// Free-field text: fields separated by commas, records ended by CR LF; text
// fields stand in double quotes, numbers are decimal.

struct TextEventSpec {
  // "C": the first field (written as given), and the three fields after the
  // marker that the readers do not interpret (written as given).
  std::string cLeadField = "\"Event\"";
  std::array<std::string, 3> cSkipFields{"\"\"", "\"\"", "\"\""};

  // Date, time and serial number as text fields ("C"; "S" uses serial only).
  std::string month = "5", day = "28", year = "2003", hour = "09", minute = "07", serial = "5000";

  int seismicTrigger = 20;   // counts
  int acousticTrigger = 126; // dB
  int sampleRate = 1024;     // "C" only; "S" files are 1000 samples per second
  int recordLength = 0;      // "C" only
  int sampleBound = 0;       // "C": upper sample index; samples 1..sampleBound are written
  std::array<int32_t, 4> peaks{};  // counts, A R V T ("S" writes R V T)
  std::array<int32_t, 4> freqs{};  // tenths of a hertz, A R V T ("S" writes R V T)
  double seismicScale = 1.0;       // in/s per 100 counts ("C" "uc" and "S")
  double vectorSum = 0.0;          // "S"; "C" "uncompressed" writes it rounded in the field after the peaks

  // Final counts, samples[channel][i] for i in 0..bound (bound: sampleBound
  // for "C", n + 50 for "S"). Missing entries are written as 0.
  std::array<std::vector<int32_t>, 4> samples;

  // "C" "uc": heading lines 1 to 3 after the samples, when given.
  std::optional<std::array<std::string, 3>> headings3;
  // "C" "uncompressed": first and last sample index written for A, R, V, T;
  // 0 and sampleBound for each channel when not given.
  std::optional<std::array<std::pair<int, int>, 4>> uncompressedBounds;

  // "S" only.
  std::array<std::string, 6> headings6;
  std::string eventNumber = "001";
  std::string dateText = "5/28/2003";
  std::string timeText = "09:07";
  int batteryLevel = 124;  // tenths of a volt
  int n = 0;               // number of samples; the file holds samples 1..n+50
};

// Layout "C" with the marker "uc":
//   lead, "uc" / 3 skip fields / month, day, year, hour, minute, serial /
//   seismic trigger, acoustic trigger, sample rate, record length, sample
//   bound / peaks A R V T / frequencies A R V T / seismic scale /
//   one record A, R, V, T per sample 1..sampleBound / [3 heading lines].
std::string WriteUcEvent(const TextEventSpec& spec);

// Layout "C" with the marker "uncompressed":
//   lead, "uncompressed" / 3 skip fields / the six date, time, serial fields /
//   seismic trigger, acoustic trigger, sample rate, record length, 0, sample
//   bound / peaks A R V T, vector sum / frequencies A R V T, 0, 0, 0, 0 /
//   0, 0 / first and last index of A, R, V, T / the values of A, then R, V,
//   T, one per line, from each channel's first to its last index.
std::string WriteUncompressedEvent(const TextEventSpec& spec);

// Layout "S":
//   6 heading lines / event number / date / time / peak and frequency of R,
//   V, T / vector sum / seismic scale / n / acoustic trigger, seismic
//   trigger, battery level / serial / n records R, V, T (samples 1..n) /
//   51 records A, R, V, T (samples n..n+50).
std::string WriteSEvent(const TextEventSpec& spec);

// Writes bytes to a file, replacing it. Throws std::runtime_error on failure.
void WriteFile(const std::string& path, std::string_view bytes);
// The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace quorvane::testsupport
