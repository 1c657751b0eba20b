/*
 * Turns descriptions of events into the bytes of event files: a binary form, two hexadecimal
 * layouts and three comma-separated text forms. For the binary and hexadecimal forms a wave
 * becomes five rows of integers, a token sequence is chosen for each row on its own, and the rows'
 * tokens are then interleaved by sample into one string of hexadecimal digits; the binary form
 * packs that string two digits to a byte. The text forms skip this coding and print samples as
 * decimal fields. A wave that cannot be coded throws std::invalid_argument, and Encodable answers
 * beforehand whether that would happen. The functions share nothing but constants, so they can be
 * called in any order.
 */
#include "support/EventWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace quorvane::testsupport {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr const char* kCrLf = "\r\n";

// Keeps the low 8 bits only, so callers can pass a shifted value without masking it.
void PutByte(std::string& out, unsigned value) { out.push_back(static_cast<char>(value & 0xFFu)); }

// High byte first: 0x1234 goes out as 12 34.
void PutWord(std::string& out, unsigned value) {
  PutByte(out, value >> 8);
  PutByte(out, value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------

std::string HeaderBytes(const RawHeader& h) {
  // The order of the calls below is the layout: each field's place follows from the sizes of those
  // before it. A field added, dropped or resized here moves everything behind it, such as the
  // serial number, which readers expect at bytes 45-46 of 48.
  std::string b;
  b.reserve(48);
  PutByte(b, h.address >> 24);
  PutByte(b, h.address >> 16);
  PutByte(b, h.address >> 8);
  PutByte(b, h.address);
  PutByte(b, h.seismicTrigger);
  PutByte(b, h.acousticTrigger);
  PutByte(b, h.rateDivisor);
  PutByte(b, h.flags);
  PutWord(b, h.gainAndAcoustic);
  PutWord(b, h.peakR);
  PutWord(b, h.peakV);
  PutWord(b, h.peakT);
  PutByte(b, h.vsum17);
  PutByte(b, h.vsum18);
  for (uint8_t u : h.unused) PutByte(b, u);
  PutWord(b, h.freqA);
  PutWord(b, h.freqR);
  PutWord(b, h.freqV);
  PutWord(b, h.freqT);
  PutByte(b, h.battery);
  PutByte(b, h.month);
  PutByte(b, h.day);
  PutByte(b, h.year);
  PutByte(b, h.hour);
  PutByte(b, h.minute);
  PutWord(b, h.word43);
  PutWord(b, h.serial);
  PutWord(b, h.recordLength);
  return b;
}

std::string HeaderHex(const RawHeader& header) { return UnpackHex(HeaderBytes(header)); }

// The two bytes hold a 12-bit number m (byte17 and the high half of byte18) and a 4-bit code; the
// result is sqrt(m * 2^(code-1)), rounded to a whole number. 0x9C 0x43 gives m = 2500 and code 3,
// so sqrt(2500 * 4) = 100.
double VectorSumValue(uint8_t byte17, uint8_t byte18) {
  const int m = 16 * byte17 + (byte18 >> 4);
  const int e = (byte18 & 15) - 1;
  return std::nearbyint(std::sqrt(std::ldexp(static_cast<double>(m), e)));
}

// The inverse of VectorSumValue by search: for each of the 16 codes it tries the m values around
// the ideal one and keeps the pair that decodes closest to the peak. NaN and negative peaks count
// as 0.
std::pair<uint8_t, uint8_t> VectorSumBytes(double peakCounts) {
  const double target = std::isnan(peakCounts) ? 0.0 : std::max(0.0, peakCounts);
  using Key = std::tuple<double, double, int>;
  // Compared in order: the error after rounding, then the error before rounding, then the smaller
  // code. For a peak of 100, codes 3 (m = 2500) and 4 (m = 1250) are both exact, so code 3 wins
  // and the bytes are 9C 43.
  Key best{std::numeric_limits<double>::infinity(), 0.0, 0};
  int bestM = 0;
  int bestCode = 0;
  for (int code = 0; code <= 15; ++code) {
    const int e = code - 1;
    const double ideal = std::ldexp(target * target, -e);
    // The cap matters for the loop as well: a huge double no longer changes when 1 is added, so
    // the loop would not end. From 4096 up the candidates all clamp to 4095, the largest 12-bit m.
    const double base = std::floor(std::min(ideal, 4096.0));
    for (double cand = base - 1; cand <= base + 2; ++cand) {
      const int m = static_cast<int>(std::clamp(cand, 0.0, 4095.0));
      const auto b17 = static_cast<uint8_t>(m >> 4);
      const auto b18 = static_cast<uint8_t>(((m & 15) << 4) | code);
      const double decoded = VectorSumValue(b17, b18);
      const double exact = std::sqrt(std::ldexp(static_cast<double>(m), e));
      const Key key{std::fabs(decoded - target), std::fabs(exact - target), code};
      if (key < best) {
        best = key;
        bestM = m;
        bestCode = code;
      }
    }
  }
  return {static_cast<uint8_t>(bestM >> 4), static_cast<uint8_t>(((bestM & 15) << 4) | bestCode)};
}

// 69 samples give 69, while 70 give 632 and 256 give 818.
int SampleBoundFor(int recordLength) { return recordLength < 70 ? recordLength : recordLength + 562; }

// ---------------------------------------------------------------------------
// Wave stream
// ---------------------------------------------------------------------------
//
// Every row keeps its own width w (2..8 bits, 8 at the start) and repeat
// count. Per sample and row one of:
//   delta        w bits, any value but the escape 2^(w-1); sign from the top bit
//   repeat       escape, 4-bit code 0..7, 4 bits b: this and 16*code+b more
//                samples equal the previous one
//   width change escape, 4-bit code 8..14 (width code-6), then a delta of the
//                new width, where 2^(w-1) itself is the delta +2^(w-1)
//   absolute     escape, 4-bit code 15, 8 bits a: the sample is a-128
// At sample 1 a delta value v >= 1 means the sample v-128 and v = 0 means 0.
//
// The coder finds, for each row, the cheapest token sequence by dynamic
// programming over (sample index, width).

namespace {

// One piece of a token. All pieces of a token carry the sample at which the token starts, which
// lets EncodeWave keep them together when it interleaves the rows.
struct BitField {
  int sample;
  uint32_t value;
  int bits;
};

// Packs bit fields of any width without gaps, highest bit first, and emits a digit whenever four
// bits are complete. The fields 0x80 (8 bits), 0 (4 bits) and 2 (4 bits) give "8002".
class HexBitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      nibble_ = (nibble_ << 1) | ((value >> i) & 1u);
      if (++used_ == 4) {
        out_.push_back(kHexDigits[nibble_]);
        nibble_ = 0;
        used_ = 0;
      }
    }
  }

  // Flushes a partly filled character; when the stream ends exactly at a
  // character boundary, adds the character a reader fetches ahead. Pads to an
  // even number of digits.
  std::string Finish() {
    // Missing low bits are filled with zeros. The text is moved out at the end, so the writer is
    // spent after this call.
    if (used_ > 0) {
      out_.push_back(kHexDigits[nibble_ << (4 - used_)]);
      nibble_ = 0;
      used_ = 0;
    } else {
      out_.push_back('0');
    }
    if (out_.size() % 2 != 0) out_.push_back('0');
    return std::move(out_);
  }

 private:
  std::string out_;
  unsigned nibble_ = 0;
  int used_ = 0;
};

constexpr int kMinWidth = 2;
constexpr int kMaxWidth = 8;
constexpr int kWidths = kMaxWidth - kMinWidth + 1;
constexpr int kMaxRepeat = 128;  // this sample and 127 more

// The w-bit value that codes a step to `value` from `previous`, when there is
// one. `afterChange`: the value read right after a width change, where
// 2^(w-1) is a delta rather than the escape.
std::optional<uint32_t> DeltaCode(int sample, int width, int64_t previous, int64_t value, bool afterChange) {
  // With width 2 the plain deltas are -1..1, and -1..2 right after a width change; -2 would need
  // the bits of the escape and has no code. Width 8 reaches -127..127, and 128 after a change.
  const int64_t half = int64_t{1} << (width - 1);
  const int64_t full = int64_t{1} << width;
  if (sample == 1) {
    // First-sample rule: v >= 1 is the sample v - 128, v = 0 is 0.
    if (value == 0) return 0u;
    // The sample 0 is dealt with above because its v would be 128, the escape of width 8. The
    // sample -128 would get v = 0, which reads as 0, so it has no delta code and needs an absolute
    // token.
    const int64_t v = value + 128;
    if (v < 1 || v > full - 1) return std::nullopt;
    if (!afterChange && v == half) return std::nullopt;
    return static_cast<uint32_t>(v);
  }
  const int64_t delta = value - previous;
  const int64_t hi = afterChange ? half : half - 1;
  if (delta < -(half - 1) || delta > hi) return std::nullopt;
  // Negative deltas are stored in two's complement of the given width: -1 in width 2 becomes 3.
  return static_cast<uint32_t>(delta >= 0 ? delta : delta + full);
}

bool AbsoluteCodable(int64_t value) { return value >= -128 && value <= 127; }

// Whether some token can carry the step, whatever the row's current width is: an absolute token
// for -128..127, otherwise a width change to 8, whose delta covers -127..128. At sample 1 the
// delta rule reaches no value that an absolute token does not.
bool StepCodable(int sample, int64_t previous, int64_t value) {
  if (AbsoluteCodable(value)) return true;
  if (sample == 1) return false;
  const int64_t delta = value - previous;
  return delta >= -127 && delta <= 128;
}

// The samples 0..last of one row as coded: sample 0 is 0, samples beyond the
// bound (only when the bound is below 2) are 0.
std::vector<int64_t> CodedRow(const RawWave& wave, int channel, int last) {
  const auto& row = wave.rows[static_cast<size_t>(channel)];
  // An empty row stands for a channel of zeros. Sample 0 stays 0 whatever the row holds there,
  // since the stream starts at sample 1.
  std::vector<int64_t> x(static_cast<size_t>(last) + 1, 0);
  if (row.empty()) return x;
  if (static_cast<int64_t>(row.size()) < static_cast<int64_t>(wave.sampleBound) + 1) {
    throw std::invalid_argument("EncodeWave: row " + std::to_string(channel) + " has " + std::to_string(row.size()) +
                                " entries, needs " + std::to_string(wave.sampleBound + 1));
  }
  for (int j = 1; j <= last; ++j) {
    if (j < wave.sampleBound) x[static_cast<size_t>(j)] = row[static_cast<size_t>(j)];
  }
  return x;
}

// The last coded sample index: sampleBound - 1, but sample 1 at least.
int LastCoded(const RawWave& wave) { return std::max(wave.sampleBound - 1, 1); }

// A repeat covers up to kMaxRepeat samples; the other three tokens cover one sample each.
enum class Token : uint8_t { Delta, Repeat, Change, Absolute };

// The token chosen for one sample and width. `newWidth` is an index counted from kMinWidth, not a
// width in bits: index 0 means width 2.
struct Choice {
  Token token = Token::Delta;
  uint8_t newWidth = 0;  // Change
};

// Codes one row into bit fields, cheapest first.
std::vector<BitField> EncodeRow(const std::vector<int64_t>& x, int channel) {
  const int last = static_cast<int>(x.size()) - 1;
  const auto n = static_cast<size_t>(last);

  // Checked before the tables are filled: once every step is codable, each state the row can reach
  // has at least one token, so the walk further down always finds a valid choice.
  for (int j = 1; j <= last; ++j) {
    if (!StepCodable(j, x[static_cast<size_t>(j - 1)], x[static_cast<size_t>(j)])) {
      throw std::invalid_argument("EncodeWave: row " + std::to_string(channel) + " sample " + std::to_string(j) +
                                  " value " + std::to_string(x[static_cast<size_t>(j)]) + " after " +
                                  std::to_string(x[static_cast<size_t>(j - 1)]) + " cannot be coded");
    }
  }

  // run[j]: how many samples from j on equal sample j-1.
  std::vector<int> run(n + 2, 0);
  // Runs backwards because each entry builds on the next; the spare entry behind the last sample
  // is 0 and ends the count. For samples 1..4 = 5, 5, 5, 7 the entries are 0, 2, 1, 0. Since
  // sample 0 is 0, leading zeros count as a run from sample 1.
  for (int j = last; j >= 1; --j) {
    const auto uj = static_cast<size_t>(j);
    run[uj] = x[uj] == x[uj - 1] ? 1 + run[uj + 1] : 0;
  }

  // Half the range, so that adding a token's few bits to it cannot wrap round to a small cost.
  constexpr uint32_t kInf = std::numeric_limits<uint32_t>::max() / 2;
  // cost[j][wi] is the number of bits needed for samples j to the last when the row arrives at j
  // with width index wi, and choice[j][wi] is the token that begins that coding. The extra entry
  // past the end costs 0.
  std::vector<std::array<uint32_t, kWidths>> cost(n + 2);
  std::vector<std::array<Choice, kWidths>> choice(n + 2);
  cost[n + 1].fill(0);

  for (int j = last; j >= 1; --j) {
    const auto uj = static_cast<size_t>(j);
    const int64_t prev = x[uj - 1];
    const int64_t value = x[uj];
    for (int wi = 0; wi < kWidths; ++wi) {
      const int w = wi + kMinWidth;
      if (j == 1 && w != kMaxWidth) {
        cost[uj][static_cast<size_t>(wi)] = kInf;  // every row starts at width 8
        continue;
      }
      uint32_t best = kInf;
      Choice pick;
      // Only a strictly lower cost replaces the pick, so on a tie the token offered first stays:
      // delta, repeat, width change (narrow widths first), absolute. Reordering the offers can
      // change the bytes written for the same wave.
      auto consider = [&](uint32_t c, Choice ch) {
        if (c < best) {
          best = c;
          pick = ch;
        }
      };
      const auto& next = cost[uj + 1];
      if (DeltaCode(j, w, prev, value, false)) {
        consider(static_cast<uint32_t>(w) + next[static_cast<size_t>(wi)], {Token::Delta, 0});
      }
      // Only the longest repeat is offered, up to 128 samples; what is left of a longer run is
      // decided again at its next sample. The cost is the escape plus two 4-bit fields, and the
      // width stays as it was.
      if (run[uj] > 0) {
        const auto len = static_cast<size_t>(std::min(run[uj], kMaxRepeat));
        consider(static_cast<uint32_t>(w + 8) + cost[uj + len][static_cast<size_t>(wi)], {Token::Repeat, 0});
      }
      // The present width is among the candidates: changing to the same width is how a delta of
      // +2^(w-1) is coded. The cost is the escape, the 4-bit code and the delta in the new width.
      for (int wi2 = 0; wi2 < kWidths; ++wi2) {
        const int w2 = wi2 + kMinWidth;
        if (DeltaCode(j, w2, prev, value, true)) {
          consider(static_cast<uint32_t>(w + 4 + w2) + next[static_cast<size_t>(wi2)],
                   {Token::Change, static_cast<uint8_t>(wi2)});
        }
      }
      if (AbsoluteCodable(value)) {
        consider(static_cast<uint32_t>(w + 12) + next[static_cast<size_t>(wi)], {Token::Absolute, 0});
      }
      cost[uj][static_cast<size_t>(wi)] = best;
      choice[uj][static_cast<size_t>(wi)] = pick;
    }
  }

  std::vector<BitField> fields;
  // Walks forward through the choices from width 8, the only width with a finite cost at sample 1.
  // The tokens must be rebuilt with the same run limit and width rules as the costs above, or
  // samples and choices fall out of step.
  int wi = kWidths - 1;
  for (int j = 1; j <= last;) {
    const auto uj = static_cast<size_t>(j);
    const int w = wi + kMinWidth;
    const uint32_t escape = 1u << (w - 1);
    const Choice ch = choice[uj][static_cast<size_t>(wi)];
    switch (ch.token) {
      case Token::Delta:
        fields.push_back({j, *DeltaCode(j, w, x[uj - 1], x[uj], false), w});
        ++j;
        break;
      case Token::Repeat: {
        const int len = std::min(run[uj], kMaxRepeat);
        // Stores the samples after the first, split into high and low four bits. A run of 100
        // gives r = 99, written as 6 and 3, and 16*6 + 3 = 99.
        const auto r = static_cast<uint32_t>(len - 1);
        fields.push_back({j, escape, w});
        fields.push_back({j, r >> 4, 4});
        fields.push_back({j, r & 15u, 4});
        j += len;
        break;
      }
      case Token::Change: {
        const int w2 = ch.newWidth + kMinWidth;
        fields.push_back({j, escape, w});
        // Widths 2..8 become codes 8..14, clear of the repeat codes 0..7 and of 15 for absolute.
        fields.push_back({j, static_cast<uint32_t>(w2 + 6), 4});
        fields.push_back({j, *DeltaCode(j, w2, x[uj - 1], x[uj], true), w2});
        wi = ch.newWidth;
        ++j;
        break;
      }
      case Token::Absolute:
        fields.push_back({j, escape, w});
        fields.push_back({j, 15u, 4});
        fields.push_back({j, static_cast<uint32_t>(x[uj] + 128), 8});
        ++j;
        break;
    }
  }
  return fields;
}

}  // namespace

// With sampleBound 4 and five empty rows, samples 1..3 are zeros. In each row one repeat (16 bits)
// beats three deltas (24) and a change to width 2 (18), so each row gives "8002". The 20 digits
// end on a digit boundary, so one '0' is added for the reader's fetch ahead and another to make
// the count even: 22 digits.
std::string EncodeWave(const RawWave& wave) {
  const int last = LastCoded(wave);
  std::array<std::vector<BitField>, 5> perRow;
  for (int c = 0; c < 5; ++c) perRow[static_cast<size_t>(c)] = EncodeRow(CodedRow(wave, c, last), c);

  HexBitWriter out;
  // The next unwritten field of each row. Fields are in sample order, so one pass is enough; a row
  // in the middle of a repeat has no field at sample j and adds nothing there.
  std::array<size_t, 5> at{};
  for (int j = 1; j <= last; ++j) {
    for (size_t c = 0; c < 5; ++c) {
      const auto& f = perRow[c];
      while (at[c] < f.size() && f[at[c]].sample == j) {
        out.Put(f[at[c]].value, f[at[c]].bits);
        ++at[c];
      }
    }
  }
  return out.Finish();
}

// Applies the same conditions as EncodeWave without throwing. The row length has to be tested
// before CodedRow, which throws on a short row. Keep both in step when a rule changes.
bool Encodable(const RawWave& wave) {
  const int last = LastCoded(wave);
  for (int c = 0; c < 5; ++c) {
    const auto& row = wave.rows[static_cast<size_t>(c)];
    if (!row.empty() && static_cast<int64_t>(row.size()) < static_cast<int64_t>(wave.sampleBound) + 1) return false;
    const std::vector<int64_t> x = CodedRow(wave, c, last);
    for (int j = 1; j <= last; ++j) {
      if (!StepCodable(j, x[static_cast<size_t>(j - 1)], x[static_cast<size_t>(j)])) return false;
    }
  }
  return true;
}

// Takes upper and lower case. An odd last digit becomes the high half of a byte with a zero low
// half: "ABC" gives AB C0. Any other character throws.
std::string PackHex(std::string_view hexDigits) {
  auto value = [](char ch) -> unsigned {
    if (ch >= '0' && ch <= '9') return static_cast<unsigned>(ch - '0');
    if (ch >= 'A' && ch <= 'F') return static_cast<unsigned>(ch - 'A' + 10);
    if (ch >= 'a' && ch <= 'f') return static_cast<unsigned>(ch - 'a' + 10);
    throw std::invalid_argument(std::string("PackHex: not a hexadecimal digit: ") + ch);
  };
  std::string out;
  out.reserve((hexDigits.size() + 1) / 2);
  for (size_t i = 0; i < hexDigits.size(); i += 2) {
    const unsigned hi = value(hexDigits[i]);
    const unsigned lo = i + 1 < hexDigits.size() ? value(hexDigits[i + 1]) : 0u;
    out.push_back(static_cast<char>((hi << 4) | lo));
  }
  return out;
}

std::string UnpackHex(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would index
    // in front of the digit table.
    const auto b = static_cast<unsigned char>(ch);
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 15]);
  }
  return out;
}

// ---------------------------------------------------------------------------
// "B", "A", "E"
// ---------------------------------------------------------------------------

std::string HeadingBlock(const std::array<std::string, 6>& lines) {
  std::string block;
  block.reserve(240);
  for (const auto& line : lines) {
    // Lines are found by position alone, 40 characters each and nothing between them, so a longer
    // line is refused rather than cut: it would shift the lines behind it.
    if (line.size() > 40) throw std::invalid_argument("heading line longer than 40 characters: " + line);
    block += line;
    block.append(40 - line.size(), ' ');
  }
  return block;
}

namespace {

// Pads on the left to three characters, "7" to "007", so that the header starts six bytes after
// the '#'. The characters themselves are not checked for being digits.
std::string BinaryEventNumber(const std::string& number) {
  if (number.empty() || number.size() > 3) {
    throw std::invalid_argument("event number must be 1 to 3 characters: \"" + number + "\"");
  }
  return std::string(3 - number.size(), '0') + number;
}

// True for flags 0x10 to 0x1F. The hexadecimal writer goes by this; the binary writer goes by
// whether the spec has comments.
bool HeadingBlockAnnounced(const RawHeader& h) { return (h.flags >> 4) == 1; }

}  // namespace

// The order is fixed: number, header, wave, heading block, calibration date. The heading block
// appears once at most, either bare after the wave or behind "#Comments". No line end is written
// after the last part.
std::string WriteBinaryEvent(const EventFileSpec& spec) {
  const std::string number = BinaryEventNumber(spec.eventNumber);
  std::string tail;
  // The text takes the place of the wave, which is then not encoded at all, so even a wave that
  // cannot be coded does not throw here.
  if (spec.overwritten) {
    tail = "OVERWRITTEN";
  } else {
    tail = PackHex(EncodeWave(spec.wave));
  }
  if (spec.comments && !spec.commentsAsTrailer) {
    tail += kCrLf;
    tail += HeadingBlock(*spec.comments);
  }
  if (spec.comments && spec.commentsAsTrailer) {
    tail += kCrLf;
    tail += "#Comments";
    tail += HeadingBlock(*spec.comments);
  }
  if (spec.calDate) {
    tail += kCrLf;
    tail += "#CalDate";
    tail += *spec.calDate;
  }

  std::string file;
  // 56 is '#', three characters of number, CR LF, 48 header bytes and CR LF.
  file.reserve(spec.prefix.size() + 56 + tail.size());
  file += spec.prefix;
  file += '#';
  file += number;
  file += kCrLf;
  file += HeaderBytes(spec.header);
  file += kCrLf;
  file += tail;
  return file;
}

// Layout A only adds two lines in front; the rest is the same for both layouts. The event number
// goes out as given, without padding, and the header as 96 digits.
std::string WriteHexEvent(const EventFileSpec& spec, bool layoutA) {
  std::string file;
  if (layoutA) {
    file += spec.aLeadFields[0];
    file += ',';
    file += spec.aLeadFields[1];
    file += kCrLf;
    for (size_t i = 0; i < 3; ++i) {
      if (i > 0) file += ',';
      file += '"';
      file += spec.aHeadingFields[i];
      file += '"';
    }
    file += kCrLf;
  }
  file += spec.prefix;
  file += '#';
  file += spec.eventNumber;
  file += kCrLf;
  file += HeaderHex(spec.header);
  file += kCrLf;
  file += EncodeWave(spec.wave);
  if (HeadingBlockAnnounced(spec.header)) {
    // Once the flags announce a block, 240 characters must follow the wave, so a spec without
    // comments gets blanks. Comments without the flag are left out.
    file += HeadingBlock(spec.comments.value_or(std::array<std::string, 6>{}));
  }
  file += kCrLf;
  return file;
}

// ---------------------------------------------------------------------------
// "C" and "S"
// ---------------------------------------------------------------------------

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Number(double v) {
  // Whole numbers are printed without a decimal point; below 1e15 the conversion to an integer is
  // exact. Other values get the shortest digits that read back as the same double, without an
  // exponent: 0.5 gives "0.5".
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

// Joins fields with commas and ends the record.
class Records {
 public:
  // The fold runs from left to right, so fields come out in argument order. `first` is shared by
  // reference and suppresses the comma before the first one.
  template <typename... Fields>
  void Line(const Fields&... fields) {
    bool first = true;
    ((Field(fields, first)), ...);
    text_ += kCrLf;
  }
  void LineOf(const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) text_ += ',';
      text_ += fields[i];
    }
    text_ += kCrLf;
  }
  // Moves the text out, so a Records object is used for one file and then dropped.
  std::string Take() { return std::move(text_); }

 private:
  void Field(const std::string& f, bool& first) {
    if (!first) text_ += ',';
    first = false;
    text_ += f;
  }
  // Without this overload a C string would pick the template below, and std::to_string does not
  // take one.
  void Field(const char* f, bool& first) { Field(std::string(f), first); }
  template <typename N>
  void Field(N v, bool& first) {
    // Meant for integers: a double would come out with six decimals, which is why scales and
    // vector sums go through Number first.
    Field(std::to_string(v), first);
  }
  std::string text_;
};

// Samples outside the stored row read as 0. The writers rely on this when they run past the end of
// a row.
int32_t SampleAt(const TextEventSpec& s, int channel, int i) {
  const auto& row = s.samples[static_cast<size_t>(channel)];
  return i >= 0 && static_cast<size_t>(i) < row.size() ? row[static_cast<size_t>(i)] : 0;
}

void WriteCHead(Records& r, const TextEventSpec& s, const char* marker) {
  r.Line(s.cLeadField, Quoted(marker));
  r.Line(s.cSkipFields[0], s.cSkipFields[1], s.cSkipFields[2]);
  r.Line(Quoted(s.month), Quoted(s.day), Quoted(s.year), Quoted(s.hour), Quoted(s.minute), Quoted(s.serial));
}

}  // namespace

// One line per sample with all four channels side by side, from sample 1 up to and including
// sampleBound.
std::string WriteUcEvent(const TextEventSpec& s) {
  Records r;
  WriteCHead(r, s, "uc");
  r.Line(s.seismicTrigger, s.acousticTrigger, s.sampleRate, s.recordLength, s.sampleBound);
  r.Line(s.peaks[0], s.peaks[1], s.peaks[2], s.peaks[3]);
  r.Line(s.freqs[0], s.freqs[1], s.freqs[2], s.freqs[3]);
  r.Line(Number(s.seismicScale));
  for (int i = 1; i <= s.sampleBound; ++i) {
    r.Line(SampleAt(s, 0, i), SampleAt(s, 1, i), SampleAt(s, 2, i), SampleAt(s, 3, i));
  }
  if (s.headings3) r.Line(Quoted((*s.headings3)[0]), Quoted((*s.headings3)[1]), Quoted((*s.headings3)[2]));
  return r.Take();
}

// Writes the channels one after another, one sample to a line, unlike the "uc" form. The line of
// bounds ahead of the samples tells how many lines belong to each channel.
std::string WriteUncompressedEvent(const TextEventSpec& s) {
  Records r;
  WriteCHead(r, s, "uncompressed");
  r.Line(s.seismicTrigger, s.acousticTrigger, s.sampleRate, s.recordLength, 0, s.sampleBound);
  r.Line(s.peaks[0], s.peaks[1], s.peaks[2], s.peaks[3], static_cast<long long>(std::llround(s.vectorSum)));
  r.Line(s.freqs[0], s.freqs[1], s.freqs[2], s.freqs[3], 0, 0, 0, 0);
  r.Line(0, 0);
  std::array<std::pair<int, int>, 4> bounds;
  // Bounds include both ends, so the default gives sampleBound + 1 lines per channel, starting at
  // sample 0. A pair whose first is above its second gives none.
  bounds.fill({0, s.sampleBound});
  if (s.uncompressedBounds) bounds = *s.uncompressedBounds;
  r.Line(bounds[0].first, bounds[0].second, bounds[1].first, bounds[1].second, bounds[2].first, bounds[2].second,
         bounds[3].first, bounds[3].second);
  for (int c = 0; c < 4; ++c) {
    for (int i = bounds[static_cast<size_t>(c)].first; i <= bounds[static_cast<size_t>(c)].second; ++i) {
      r.Line(SampleAt(s, c, i));
    }
  }
  return r.Take();
}

std::string WriteSEvent(const TextEventSpec& s) {
  Records r;
  std::vector<std::string> headings;
  for (const auto& h : s.headings6) headings.push_back(Quoted(h));
  r.LineOf(headings);
  r.Line(Quoted(s.eventNumber));
  r.Line(Quoted(s.dateText));
  r.Line(Quoted(s.timeText));
  // Peak and frequency alternate for channels 1 to 3; channel 0 has no place in this line.
  r.Line(s.peaks[1], s.freqs[1], s.peaks[2], s.freqs[2], s.peaks[3], s.freqs[3]);
  r.Line(Number(s.vectorSum));
  r.Line(Number(s.seismicScale));
  r.Line(s.n);
  r.Line(s.acousticTrigger, s.seismicTrigger, s.batteryLevel);
  r.Line(Quoted(s.serial));
  for (int i = 1; i <= s.n; ++i) r.Line(SampleAt(s, 1, i), SampleAt(s, 2, i), SampleAt(s, 3, i));
  // The second block has 51 lines with all four channels and begins with sample n again, which
  // also closes the first block. With n = 256 it covers samples 256 to 306.
  for (int i = s.n; i <= s.n + 50; ++i) {
    r.Line(SampleAt(s, 0, i), SampleAt(s, 1, i), SampleAt(s, 2, i), SampleAt(s, 3, i));
  }
  return r.Take();
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view bytes) {
  // Binary mode keeps CR LF and the packed bytes from being translated on platforms that convert
  // line ends.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the check has to come after it: a full disk may show up only
  // here.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace quorvane::testsupport
