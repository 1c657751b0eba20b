// Tests of the event-file writers on their own. The wave streams are checked
// against a small stand-alone decoder written here from the stream rules, so
// these tests do not depend on the program's readers.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/BarWriter.h"
#include "support/EventWriter.h"
#include "support/MemoryImageWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::testsupport {
namespace {

// ---------------------------------------------------------------------------
// A reference decoder of the wave stream
// ---------------------------------------------------------------------------

struct RefDecode {
  // Set only after the last sample has been read. Each early return on exhausted input leaves it
  // false, with the rows filled up to that point and nextChar still 0.
  bool ok = false;
  std::array<std::vector<int32_t>, 5> rows;  // raw, indexes 0..bound
  size_t nextChar = 0;                       // index of the first character after the current one
};

// Both letter cases are accepted. Other characters count as 0 instead of stopping the decoder, so
// a CR or LF met in mid-stream reads as four zero bits.
int NibbleOf(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return 0;
}

// Hands out bits from the high bit of each hexadecimal digit downwards. It holds one digit at a
// time and loads the next one the moment the last bit of the current digit is used, not when the
// next bit is asked for. A stream therefore needs one more character after a digit that is used up
// completely.
class RefBits {
 public:
  explicit RefBits(std::string_view s) : s_(s) {}
  // Must run before the first Read, because until then no digit is loaded. Characters below "0" or
  // above "z", such as a leading CR LF, are skipped here only. False means that the text holds no
  // character to start on.
  bool Start() {
    while (pos_ < s_.size() && (s_[pos_] < '0' || s_[pos_] > 'z')) ++pos_;
    return Fetch();
  }
  // Reads n bits; false when the input ran out.
  bool Read(int n, uint32_t& v) {
    // Cleared first because the loop shifts the new bits in from the right: reading 3 bits from
    // the digit 7 (0111) gives 011 = 3 and leaves its last bit for the next call.
    v = 0;
    for (int i = 0; i < n; ++i) {
      v = (v << 1) | ((static_cast<unsigned>(nibble_) >> p_) & 1u);
      if (p_ == 0) {
        // Running out here makes the whole read fail even when v already holds all n bits. This is
        // the read-ahead that the encoder's padding has to satisfy.
        if (!Fetch()) return false;
      } else {
        --p_;
      }
    }
    return true;
  }
  // Because of the read-ahead, the current character may be wholly unused. After 40 bits, ten
  // digits are spent, the eleventh is already loaded and this returns 11; after 146 bits the 37th
  // digit is half used and this returns 37.
  size_t NextChar() const { return pos_; }

 private:
  bool Fetch() {
    if (pos_ >= s_.size()) return false;
    nibble_ = NibbleOf(s_[pos_++]);
    p_ = 3;
    return true;
  }
  std::string_view s_;
  size_t pos_ = 0;
  int nibble_ = 0;
  int p_ = 3;
};

// Decodes the five interleaved rows sample by sample. Each row carries its own bit width, pending
// repeat count and previous value, so a width change or run in one row leaves the other four
// alone. Characters behind the last needed bit are not looked at, which lets callers pass a stream
// with trailers attached.
RefDecode RefDecodeStream(std::string_view stream, int bound) {
  RefDecode out;
  // Sample 1 is decoded even for a bound of 0, so index 1 must exist: bounds 0 and 1 both give two
  // entries. Entry 0 stays 0 and serves as the previous value of sample 1.
  for (auto& r : out.rows) r.assign(static_cast<size_t>(std::max(bound, 1)) + 1, 0);
  RefBits bits(stream);
  if (!bits.Start()) return out;
  std::array<int, 5> width{8, 8, 8, 8, 8};
  std::array<int, 5> repeat{};
  int j = 1;
  // The test stands at the end so that sample 1 is read whatever the bound. With bound 4 the loop
  // decodes samples 1, 2 and 3.
  do {
    for (size_t c = 0; c < 5; ++c) {
      auto& row = out.rows[c];
      const int32_t prev = row[static_cast<size_t>(j - 1)];
      // A row inside a run takes no bits from the stream, so the next bits belong to the next row.
      // Reading a value here would shift all later rows out of step.
      if (repeat[c] > 0) {
        --repeat[c];
        row[static_cast<size_t>(j)] = prev;
        continue;
      }
      // Turns a w-bit pattern into a signed step. Patterns above 2^(w-1) are negative: at width 8,
      // 254 gives 254 - 256 = -2. The pattern 2^(w-1) itself stays positive, hence the strict
      // comparison: it reaches this function only right after a width announcement, where 128 at
      // width 8 means +128.
      auto asDelta = [&](uint32_t v, int w) -> int32_t {
        int32_t d = static_cast<int32_t>(v);
        // Sample 1 is stored with an offset of 128, so 133 means 5. The value 0 would need the
        // pattern 128, which is the escape, so pattern 0 stands for it instead. That in turn
        // leaves -128 without a pattern, and it has to be sent as an absolute value.
        if (j == 1) d = v >= 1 ? d - 128 : 0;
        if (d > (1 << (w - 1))) d -= 1 << w;
        return d;
      };
      uint32_t v = 0;
      if (!bits.Read(width[c], v)) return out;
      // The pattern with only the top bit set is the escape: 128 at width 8, 4 at width 3.
      // Anything else is a plain step from the previous sample.
      if (v != (1u << (width[c] - 1))) {
        row[static_cast<size_t>(j)] = prev + asDelta(v, width[c]);
        continue;
      }
      uint32_t code = 0;
      if (!bits.Read(4, code)) return out;
      // An absolute value ignores the previous sample and leaves the row's width as it was. Eight
      // bits less 128 cover -128..127, which is why larger samples can be reached only by steps.
      if (code == 15) {
        uint32_t a = 0;
        if (!bits.Read(8, a)) return out;
        row[static_cast<size_t>(j)] = static_cast<int32_t>(a) - 128;
      } else if (code >= 8) {
        // Codes 8 to 14 announce widths 2 to 8, kept for the row's later samples. The value that
        // follows is not tested for the escape. That is how a step of +2^(w-1) is expressed, even
        // when the new width equals the old one: code 14 followed by 128 is +128.
        width[c] = static_cast<int>(code) - 6;
        if (!bits.Read(width[c], v)) return out;
        row[static_cast<size_t>(j)] = prev + asDelta(v, width[c]);
      } else {
        uint32_t b = 0;
        if (!bits.Read(4, b)) return out;
        // The count covers the samples after this one, which already takes the previous value.
        // Code 2 with b = 1 gives 33 further samples, 34 in all; the maximum of 16 * 7 + 15 = 127
        // makes a run of 128.
        repeat[c] = static_cast<int>(16 * code + b);
        row[static_cast<size_t>(j)] = prev;
      }
    }
    ++j;
  } while (j < bound);
  out.ok = true;
  out.nextChar = bits.NextChar();
  return out;
}

// The coded part of a wave as the decoder leaves it: samples 1..bound-1.
void ExpectRoundTrip(const RawWave& wave) {
  // Only the decoded samples are compared, not the digits, so the encoder is free to choose any
  // valid sequence. An ASSERT failing in this helper ends the helper, not the test that called it.
  const std::string hex = EncodeWave(wave);
  ASSERT_EQ(hex.size() % 2, 0u);
  const RefDecode d = RefDecodeStream(hex, wave.sampleBound);
  ASSERT_TRUE(d.ok) << "stream too short";
  EXPECT_LE(d.nextChar, hex.size());
  for (size_t c = 0; c < 5; ++c) {
    for (int i = 1; i < wave.sampleBound; ++i) {
      // An empty row is the short way to give a row of zeros, so it must be looked up as 0 and not
      // indexed.
      const int32_t want = wave.rows[c].empty() ? 0 : wave.rows[c][static_cast<size_t>(i)];
      ASSERT_EQ(d.rows[c][static_cast<size_t>(i)], want) << "row " << c << " sample " << i;
    }
  }
}

// Gives each row bound + 1 entries, the least a non-empty row may have. Tests can then set samples
// by index without resizing.
RawWave ZeroWave(int bound) {
  RawWave w;
  w.sampleBound = bound;
  for (auto& r : w.rows) r.assign(static_cast<size_t>(bound) + 1, 0);
  return w;
}

// An event of 28 May 2003, 09:07 (hour byte with bit 7 set), unit 5000,
// 1024 samples per second, gain 0.5, acoustic range x2, heading block.
RawHeader ReferenceHeader() {
  RawHeader h;
  h.address = 0x00123456;
  h.seismicTrigger = 20;
  h.acousticTrigger = 10;
  h.rateDivisor = 2;
  h.flags = 0x11;
  // Gain code 1 sits in bit 13 (0x2000), and 336 is half the acoustic peak, so the peak is 672
  // counts. Together they make 0x2150.
  h.gainAndAcoustic = 0x2000 | 336;
  h.peakR = 300;
  h.peakV = 200;
  h.peakT = 100;
  h.vsum17 = 0x12;
  h.vsum18 = 0x34;
  h.freqA = 123;
  h.freqR = 256;
  h.freqV = 80;
  h.freqT = 150;
  h.battery = 124;
  h.month = 5;
  h.day = 28;
  h.year = 3;
  h.hour = 0x89;
  h.minute = 7;
  h.word43 = 0x8000;
  h.serial = 5000;
  h.recordLength = 1024;
  return h;
}

// The same header written out by hand, independent of HeaderBytes. A change to a field of
// ReferenceHeader needs the matching digits changed here: the serial number 5000 is 1388 and the
// record length 1024 is 0400, high byte first.
constexpr const char* kReferenceHeaderHex =
    "00123456140A02112150012C00C80064123400000000000000000000007B0100005000967C051C038907800013880400";

// ---------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------

TEST(EventWriterHeader, ReferenceHeaderHex) {
  EXPECT_EQ(HeaderHex(ReferenceHeader()), kReferenceHeaderHex);
}

TEST(EventWriterHeader, BytesAgreeWithHex) {
  const std::string bytes = HeaderBytes(ReferenceHeader());
  ASSERT_EQ(bytes.size(), 48u);
  EXPECT_EQ(bytes, PackHex(kReferenceHeaderHex));
  EXPECT_EQ(UnpackHex(bytes), kReferenceHeaderHex);
  EXPECT_EQ(static_cast<unsigned char>(bytes[40]), 0x89);  // hour byte 41
  EXPECT_EQ(static_cast<unsigned char>(bytes[46]), 0x04);  // record length, high byte first
}

TEST(EventWriterHeader, EveryFieldLandsOnItsBytes) {
  // Each byte of the header is given its own number as value, so byte 1 is 1 and byte 48 is 0x30.
  // One loop can then detect swapped fields, a wrong offset or a little-endian word.
  RawHeader h;
  h.address = 0x01020304;
  h.seismicTrigger = 5;
  h.acousticTrigger = 6;
  h.rateDivisor = 7;
  h.flags = 8;
  h.gainAndAcoustic = 0x090A;
  h.peakR = 0x0B0C;
  h.peakV = 0x0D0E;
  h.peakT = 0x0F10;
  h.vsum17 = 0x11;
  h.vsum18 = 0x12;
  for (size_t i = 0; i < 10; ++i) h.unused[i] = static_cast<uint8_t>(0x13 + i);
  h.freqA = 0x1D1E;
  h.freqR = 0x1F20;
  h.freqV = 0x2122;
  h.freqT = 0x2324;
  h.battery = 0x25;
  h.month = 0x26;
  h.day = 0x27;
  h.year = 0x28;
  h.hour = 0x29;
  h.minute = 0x2A;
  h.word43 = 0x2B2C;
  h.serial = 0x2D2E;
  h.recordLength = 0x2F30;
  const std::string b = HeaderBytes(h);
  ASSERT_EQ(b.size(), 48u);
  for (size_t i = 0; i < 48; ++i) EXPECT_EQ(static_cast<unsigned char>(b[i]), i + 1) << "byte " << i + 1;
}

TEST(EventWriterHeader, VectorSumOfReferenceHeader) {
  // The mantissa is 0x123 = 291 and the low nibble 4 means exponent 3: 291 * 8 = 2328, whose root
  // is 48.249, rounded to 48.
  EXPECT_EQ(VectorSumValue(0x12, 0x34), 48.0);
  const auto [b17, b18] = VectorSumBytes(48.25);
  // The decoded value is compared, not the two bytes, because different mantissa and exponent
  // pairs can round to the same count.
  EXPECT_EQ(VectorSumValue(b17, b18), 48.0);
}

TEST(EventWriterHeader, VectorSumExponentMinusOne) {
  // m = 1000, exponent nibble 0: round(sqrt(500)) = 22.
  EXPECT_EQ(VectorSumValue(1000 >> 4, static_cast<uint8_t>((1000 & 15) << 4)), 22.0);
}

TEST(EventWriterHeader, VectorSumWholeNumbersAreExact) {
  // Up to 4000 counts the codable values lie close enough together for each whole number to have a
  // pair that rounds back to it. Further up only closeness is tested.
  for (int p = 0; p <= 4000; ++p) {
    const auto [b17, b18] = VectorSumBytes(p);
    ASSERT_EQ(VectorSumValue(b17, b18), p) << p;
  }
  // Zero can be coded with any exponent, as the mantissa is 0. Both bytes being 0 pins the tie
  // rule that takes the smallest exponent.
  const auto zero = VectorSumBytes(0);
  EXPECT_EQ(zero.first, 0);
  EXPECT_EQ(zero.second, 0);
}

TEST(EventWriterHeader, VectorSumLargeValuesAreClose) {
  // Near the top, neighbouring mantissas at exponent 14 are about one count apart: 128 *
  // sqrt(4095) - 128 * sqrt(4094) is roughly 1. Whole numbers are therefore not all reachable, and
  // the test allows a deviation of one count.
  for (double p : {4500.0, 6000.3, 8000.0, 8191.0}) {
    const auto [b17, b18] = VectorSumBytes(p);
    EXPECT_LE(std::fabs(VectorSumValue(b17, b18) - p), 1.0) << p;
  }
  const auto [b17, b18] = VectorSumBytes(1e9);
  // The largest pair is mantissa 4095 with nibble 15, that is exponent 14 and a factor of 16384.
  // Its root rounds to 8191, which every larger peak is cut down to.
  EXPECT_EQ(VectorSumValue(b17, b18), std::nearbyint(std::sqrt(4095.0 * 16384.0)));
}

TEST(EventWriterHeader, SampleBound) {
  // Both sides of the threshold: 69 is still a calibration record and is its own bound, while 70
  // is the first to gain the extra 562 samples.
  EXPECT_EQ(SampleBoundFor(69), 69);
  EXPECT_EQ(SampleBoundFor(70), 632);
  EXPECT_EQ(SampleBoundFor(1024), 1586);
}

// ---------------------------------------------------------------------------
// Wave stream
// ---------------------------------------------------------------------------

TEST(EventWriterWave, ReferenceDecoderReadsKnownStream) {
  // The stream uses each kind of code. It opens with 85 (133 - 128 = 5), then 80 F 7E: escape,
  // absolute, 126 - 128 = -2. At sample 2, row 0 has 80, code 9 and the bits 011, so its width
  // becomes 3 and 5 + 3 = 8. Row 2 then starts a run with count 33, and at sample 3 row 3 takes
  // the absolute value 144 - 128 = 16.
  const RefDecode d = RefDecodeStream("8580F7E837F008097FD0042020180A03E4000", 4);
  ASSERT_TRUE(d.ok);
  const std::array<std::array<int32_t, 3>, 5> want{{{5, 8, 6}, {-2, -4, -2}, {3, 3, 3}, {-1, 0, 16}, {0, 0, 0}}};
  for (size_t c = 0; c < 5; ++c) {
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(d.rows[c][i + 1], want[c][i]) << c << "," << i + 1;
  }
  EXPECT_EQ(d.nextChar, 37u);  // 146 bits end inside the 37th character
}

TEST(EventWriterWave, KnownStreamSamplesRoundTrip) {
  // Here the encoder produces the stream for the same samples. The result need not equal the
  // digits of the known stream, since only the samples are compared.
  RawWave w = ZeroWave(4);
  const std::array<std::array<int32_t, 3>, 5> v{{{5, 8, 6}, {-2, -4, -2}, {3, 3, 3}, {-1, 0, 16}, {0, 0, 0}}};
  for (size_t c = 0; c < 5; ++c) {
    for (size_t i = 0; i < 3; ++i) w.rows[c][i + 1] = v[c][i];
  }
  ExpectRoundTrip(w);
}

TEST(EventWriterWave, FirstSampleValues) {
  // The list includes the two irregular cases of sample 1: 0, which is stored as pattern 0, and
  // -128, which needs an absolute value.
  for (int32_t first : {-128, -127, -1, 0, 1, 64, 127}) {
    RawWave w = ZeroWave(6);
    for (auto& r : w.rows) r[1] = first;
    ExpectRoundTrip(w);
  }
}

TEST(EventWriterWave, SmallBounds) {
  // With bounds 0 and 1 no sample lies below the bound, yet the stream still carries sample 1. The
  // rows are left empty here, which also covers the encoder's treatment of empty rows as zeros.
  for (int bound : {0, 1, 2, 3}) {
    RawWave w;
    w.sampleBound = bound;
    const std::string hex = EncodeWave(w);
    const RefDecode d = RefDecodeStream(hex, bound);
    ASSERT_TRUE(d.ok) << bound;
    for (const auto& r : d.rows) EXPECT_EQ(r[1], 0);
  }
  RawWave w = ZeroWave(2);
  w.rows[1][1] = -100;
  ExpectRoundTrip(w);
}

TEST(EventWriterWave, ExtremeSteps) {
  RawWave w = ZeroWave(12);
  // +128 and -127 deltas, absolute values far from the previous sample.
  const std::vector<int32_t> r1{0, 100, 228, 101, -26, 102, -128, 127, -128, 0, 128, 256, 0};
  // Sample 5 to 6 is a step of -230 and the two after it are +255 and -255. No width holds these
  // steps, so they work only because the targets lie within -128..127 and can be sent as absolute
  // values.
  w.rows[1] = r1;
  // From sample 2 on each step is +128 and lands above 127, so no absolute value can help. The
  // only coding is an escape that announces width 8 again for each sample.
  w.rows[2] = {0, 127, 255, 383, 511, 639, 767, 895, 1023, 1151, 1279, 1407, 0};
  // Steps of -127 are the other end of the range: their pattern at width 8 is 129, one above the
  // escape, so they are sent as plain steps.
  w.rows[3] = {0, -128, -255, -382, -509, -636, -763, -890, -1017, -1144, -1271, -1398, 0};
  ASSERT_TRUE(Encodable(w));
  ExpectRoundTrip(w);
}

TEST(EventWriterWave, EveryWidthBoundary) {
  // Deltas of +-(2^(w-1)-1) and +2^(w-1) for every width, each pattern held
  // for a while so the coder narrows to it.
  for (int width = 2; width <= 8; ++width) {
    // The step whose pattern is the escape at this width. For width 3 it is 4, so the steps tried
    // are 3, -3 and 4, along with 0, 1 and -1.
    const int32_t half = 1 << (width - 1);
    RawWave w = ZeroWave(200);
    int32_t x = 0;
    int i = 1;
    for (int32_t d : {half - 1, -(half - 1), half, 0, 1, -1, half, -half + 1}) {
      for (int rep = 0; rep < 8 && i < 200; ++rep, ++i) {
        // Adding and subtracting the same step in turn keeps the level from drifting over the
        // eight repeats, while each sample still needs a step of the full size.
        x += (rep % 2 == 0) ? d : -d;
        // Forces the first sample to 0, so the pattern continues from there: at width 3 it runs 0,
        // -3, 0, -3 and so on. Samples after the 64 patterned ones keep the 0 from ZeroWave.
        if (i == 1) x = 0;
        w.rows[static_cast<size_t>(width % 5)][static_cast<size_t>(i)] = x;
      }
    }
    ExpectRoundTrip(w);
  }
}

TEST(EventWriterWave, RepeatRuns) {
  RawWave w = ZeroWave(700);
  for (int i = 1; i < 700; ++i) {
    // One run code covers at most 128 samples, so the 299 fives need several codes in succession.
    // The two sixes between the long runs are too few for a run to be an obvious gain.
    w.rows[1][static_cast<size_t>(i)] = i < 300 ? 5 : (i < 302 ? 6 : 7);  // runs longer than 128
    w.rows[2][static_cast<size_t>(i)] = (i / 3) % 2;                    // short runs
    w.rows[4][static_cast<size_t>(i)] = 2;
  }
  ExpectRoundTrip(w);
  // A quiet record compresses to little.
  EXPECT_LT(EncodeWave(ZeroWave(2000)).size(), 300u);
}

TEST(EventWriterWave, RandomWalksRoundTrip) {
  // A fixed seed with plain remainders instead of library distributions. The C++ standard fixes
  // the numbers of mt19937 but not those of the distributions, so the same waves arise with each
  // standard library.
  std::mt19937 gen(7);
  for (int trial = 0; trial < 40; ++trial) {
    const int bound = 2 + static_cast<int>(gen() % 900);
    RawWave w = ZeroWave(bound);
    // Powers of two from 1 to 256, so some trials stay in narrow widths while others produce steps
    // that fit no width at all.
    const int spread = 1 << (gen() % 9);
    for (size_t c = 0; c < 5; ++c) {
      int32_t x = static_cast<int32_t>(gen() % 256) - 128;
      for (int i = 1; i < bound; ++i) {
        if (i > 1) {
          const uint32_t kind = gen() % 20;
          if (kind == 0) {
            // Jumps stay within -128..127, so they can be coded as absolute values however far
            // away the previous sample is.
            x = static_cast<int32_t>(gen() % 256) - 128;  // jump to an absolute value
          } else if (kind < 4) {
            // hold
          } else {
            x += static_cast<int32_t>(gen() % static_cast<uint32_t>(2 * spread + 1)) - spread;
            x = std::clamp(x, -3000, 3000);
          }
        }
        // Keeps the wave codable. A step larger than 127 that also ends outside -128..127 is
        // replaced by a repeat of the previous sample; without this the encoder would throw. A
        // step of +128 is codable but is dropped too, which keeps the test simple.
        if (i > 1 && std::abs(x - w.rows[c][static_cast<size_t>(i - 1)]) > 127 && (x < -128 || x > 127)) {
          x = w.rows[c][static_cast<size_t>(i - 1)];
        }
        w.rows[c][static_cast<size_t>(i)] = x;
      }
    }
    ASSERT_TRUE(Encodable(w));
    ExpectRoundTrip(w);
  }
}

TEST(EventWriterWave, StreamLengthCoversReadAhead) {
  // Whatever the bit count, the decoder must find the character it fetches
  // after the last used bit, and the digits make whole bytes.
  for (int bound = 2; bound < 60; ++bound) {
    RawWave w = ZeroWave(bound);
    // The values lie in -100..99, so each can be sent as an absolute value even where the sequence
    // folds over, as from 85 at sample 5 to -78 at sample 6. Varying the bound then gives streams
    // of many bit lengths, including ones that end exactly on a digit.
    for (int i = 1; i < bound; ++i) w.rows[0][static_cast<size_t>(i)] = (i * 37) % 200 - 100;
    const std::string hex = EncodeWave(w);
    EXPECT_EQ(hex.size() % 2, 0u);
    EXPECT_TRUE(RefDecodeStream(hex, bound).ok) << bound;
  }
}

TEST(EventWriterWave, UncodableValuesThrow) {
  RawWave w = ZeroWave(5);
  w.rows[2][1] = 128;  // sample 1 outside -128..127
  EXPECT_FALSE(Encodable(w));
  EXPECT_THROW(EncodeWave(w), std::invalid_argument);

  RawWave v = ZeroWave(5);
  v.rows[1][1] = 100;
  v.rows[1][2] = 229;  // delta 129, value above 127
  EXPECT_FALSE(Encodable(v));
  EXPECT_THROW(EncodeWave(v), std::invalid_argument);
  v.rows[1][2] = 228;  // delta 128 is fine
  EXPECT_TRUE(Encodable(v));

  RawWave shortRow = ZeroWave(5);
  // Three entries for a bound of 5, where a non-empty row needs six. Such a row is refused, not
  // filled up with zeros.
  shortRow.rows[3].resize(3);
  EXPECT_FALSE(Encodable(shortRow));
  EXPECT_THROW(EncodeWave(shortRow), std::invalid_argument);
}

TEST(EventWriterWave, IgnoresEntriesZeroAndBound) {
  RawWave w = ZeroWave(4);
  for (auto& r : w.rows) {
    // If entry 0 were used as the starting value, sample 1 would be coded as a step from 99,
    // whereas the decoder starts from 0. The values here are chosen to make that show.
    r[0] = 99;
    r[4] = -99;
  }
  w.rows[1][1] = 7;
  const RefDecode d = RefDecodeStream(EncodeWave(w), 4);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.rows[1][1], 7);
  EXPECT_EQ(d.rows[1][2], 0);
}

TEST(EventWriterWave, PackHex) {
  // Five digits give three bytes: the odd last digit 1 becomes 0x10, not 0x01. Lower-case digits
  // are accepted too.
  EXPECT_EQ(PackHex("0aFf1"), std::string("\x0A\xFF\x10", 3));
  EXPECT_EQ(PackHex(""), "");
  EXPECT_THROW(PackHex("0G"), std::invalid_argument);
  // The explicit length is needed because the first byte is zero; a string built from the bare
  // literal would be empty.
  EXPECT_EQ(UnpackHex(std::string("\x00\x7F\xFE", 3)), "007FFE");
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

EventFileSpec SmallSpec() {
  EventFileSpec s;
  s.eventNumber = "7";
  s.header = ReferenceHeader();
  // A record length below 70 is its own sample bound, so it agrees with the wave of bound 40.
  // Changing one of them means changing the other.
  s.header.recordLength = 40;
  s.wave = ZeroWave(40);
  for (int i = 1; i < 40; ++i) {
    s.wave.rows[1][static_cast<size_t>(i)] = static_cast<int32_t>(30 * std::sin(i * 0.4));
    s.wave.rows[0][static_cast<size_t>(i)] = i % 7;
  }
  // The lines cover blanks at both ends, an empty line and a line of exactly 40 characters, the
  // longest that is accepted. ReferenceHeader has the heading-block flag set, so the hexadecimal
  // writers put these lines in their block.
  s.comments = std::array<std::string, 6>{"Line one", "  Line two  ", "", "Line four", "Line five",
                                          std::string(40, 'y')};
  return s;
}

TEST(EventWriterFiles, BinaryLayout) {
  EventFileSpec s = SmallSpec();
  s.prefix = "junk\r\n";
  s.calDate = "05/01/2003";
  const std::string f = WriteBinaryEvent(s);
  const size_t n = s.prefix.size();
  EXPECT_EQ(f.substr(0, n), s.prefix);
  // The one-digit number "7" is filled up to the three characters that the binary layout demands.
  EXPECT_EQ(f.substr(n, 6), "#007\r\n");
  EXPECT_EQ(f.substr(n + 6, 48), HeaderBytes(s.header));
  EXPECT_EQ(f.substr(n + 54, 2), "\r\n");
  const std::string tail = f.substr(n + 56);
  // The whole tail is decoded, trailers included. The decoder stops after sample 39, so the bytes
  // behind the wave do no harm.
  const RefDecode d = RefDecodeStream(UnpackHex(tail), 40);
  ASSERT_TRUE(d.ok);
  for (int i = 1; i < 40; ++i) EXPECT_EQ(d.rows[1][static_cast<size_t>(i)], s.wave.rows[1][static_cast<size_t>(i)]);

  const size_t p = tail.find("#Comments");
  ASSERT_NE(p, std::string::npos);
  EXPECT_EQ(tail.substr(p - 2, 2), "\r\n");
  // Nine characters of "#Comments" and the first 40-character line come before the second line.
  // Its leading blanks are kept, and its trailing ones merge with the padding: 10 characters and
  // 30 spaces.
  EXPECT_EQ(tail.substr(p + 9 + 40, 40), "  Line two" + std::string(30, ' '));
  const size_t q = tail.find("#CalDate");
  ASSERT_NE(q, std::string::npos);
  EXPECT_EQ(tail.substr(q + 8), "05/01/2003");  // the last trailer ends the file
  EXPECT_EQ(tail.find("OVERWRITTEN"), std::string::npos);
}

TEST(EventWriterFiles, BinaryHeadingBlockInTail) {
  EventFileSpec s = SmallSpec();
  s.commentsAsTrailer = false;
  const std::string f = WriteBinaryEvent(s);
  EXPECT_EQ(f.find("#Comments"), std::string::npos);
  // With commentsAsTrailer off the block has no marker in front of it. It is found by its place
  // alone, as the last 240 characters of the file behind a CR LF.
  EXPECT_EQ(f.substr(f.size() - 240), HeadingBlock(*s.comments));
  EXPECT_EQ(f.substr(f.size() - 242, 2), "\r\n");
}

TEST(EventWriterFiles, BinaryOverwrittenAndNumbers) {
  EventFileSpec s = SmallSpec();
  s.overwritten = true;
  s.comments.reset();
  s.eventNumber = "123";
  const std::string f = WriteBinaryEvent(s);
  EXPECT_EQ(f.substr(0, 4), "#123");
  // Offset 56 is "#" and the number (4), CR LF (2), the header (48) and CR LF (2). Comments were
  // removed from the spec so that the word ends the file.
  EXPECT_EQ(f.substr(56), "OVERWRITTEN");
  s.eventNumber = "1234";
  EXPECT_THROW(WriteBinaryEvent(s), std::invalid_argument);
  s.eventNumber = "";
  EXPECT_THROW(WriteBinaryEvent(s), std::invalid_argument);
}

TEST(EventWriterFiles, HeadingLineTooLong) {
  EventFileSpec s = SmallSpec();
  (*s.comments)[2] = std::string(41, 'a');
  EXPECT_THROW(WriteBinaryEvent(s), std::invalid_argument);
}

// Applies the hexadecimal comment-block rule to what follows the wave data.
std::array<std::string, 6> CommentLinesAfter(const std::string& rest) {
  // Counts the block back from the end of the text once trailing characters below 32 are gone.
  // Padding digits between the last used bit and the block therefore need no handling.
  std::string text = rest.substr(0, 501);
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 32) text.pop_back();
  std::array<std::string, 6> lines;
  for (size_t k = 0; k < 6; ++k) {
    // At least 240 characters must remain after trimming. With fewer, the unsigned start position
    // wraps round and substr throws std::out_of_range. Only trailing blanks are cut from each line
    // afterwards, so indentation survives.
    std::string line = text.substr(text.size() - 240 + 40 * k, 40);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines[k] = line;
  }
  return lines;
}

TEST(EventWriterFiles, HexLayoutA) {
  EventFileSpec s = SmallSpec();
  s.aHeadingFields = {"Quarry", "", "Bench 2"};
  const std::string f = WriteHexEvent(s, true);
  const std::string head = "\"x\",\"y\"\r\n\"Quarry\",\"\",\"Bench 2\"\r\n#7\r\n";
  // Unlike the binary layout, the event number is written just as given, "7" and not "007". Empty
  // heading fields still get their pair of quotes.
  ASSERT_EQ(f.substr(0, head.size()), head);
  EXPECT_EQ(f.substr(head.size(), 96), HeaderHex(s.header));
  EXPECT_EQ(f.substr(head.size() + 96, 2), "\r\n");
  const std::string wave = f.substr(head.size() + 98);
  const RefDecode d = RefDecodeStream(wave, 40);
  ASSERT_TRUE(d.ok);
  for (int i = 1; i < 40; ++i) EXPECT_EQ(d.rows[0][static_cast<size_t>(i)], i % 7);
  // nextChar is the point where the used digits end. What follows is any padding, the
  // 240-character block and CR LF.
  const auto lines = CommentLinesAfter(wave.substr(d.nextChar));
  EXPECT_EQ(lines[0], "Line one");
  EXPECT_EQ(lines[1], "  Line two");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[5], std::string(40, 'y'));
  EXPECT_EQ(f.substr(f.size() - 2), "\r\n");
}

TEST(EventWriterFiles, HexLayoutEWithoutHeadingBlock) {
  EventFileSpec s = SmallSpec();
  s.header.flags = 0x01;  // no heading block announced
  s.eventNumber = "12";
  const std::string f = WriteHexEvent(s, false);
  EXPECT_EQ(f.substr(0, 5), "#12\r\n");
  const std::string wave = f.substr(5 + 98);
  // The spec still holds comments, but the hexadecimal writer goes by the header's flags, so
  // nothing may stand between the wave digits and the final CR LF.
  EXPECT_EQ(wave, EncodeWave(s.wave) + "\r\n");
}

TEST(EventWriterFiles, HexHeadingBlockFlagNeedsHighNibbleOne) {
  EventFileSpec s = SmallSpec();
  s.header.flags = 0x21;  // a binary header would announce a block; the hexadecimal one does not
  const std::string f = WriteHexEvent(s, false);
  EXPECT_EQ(f.find("Line one"), std::string::npos);
}

TextEventSpec SmallText() {
  TextEventSpec t;
  t.sampleRate = 1024;
  t.recordLength = 3;
  t.sampleBound = 3;
  t.peaks = {4, 3, 4, 5};
  t.freqs = {10, 20, 30, 40};
  t.seismicScale = 0.5;
  // One list per channel, A, R, V, T, with indexes 0 to 3. The "uc" layout leaves out index 0,
  // whereas the uncompressed one writes it where a channel's bounds begin at 0.
  t.samples = {std::vector<int32_t>{0, 0, 0, 1}, {0, 3, 0, 1}, {0, 4, 0, 1}, {0, 0, 5, 1}};
  return t;
}

TEST(EventWriterFiles, UcLayout) {
  TextEventSpec t = SmallText();
  t.headings3 = std::array<std::string, 3>{"a", "b", "c"};
  // The samples come out turned from one list per channel to one record per index: sample 1 takes
  // 0, 3, 4, 0 from the four lists.
  EXPECT_EQ(WriteUcEvent(t),
            "\"Event\",\"uc\"\r\n\"\",\"\",\"\"\r\n\"5\",\"28\",\"2003\",\"09\",\"07\",\"5000\"\r\n"
            "20,126,1024,3,3\r\n4,3,4,5\r\n10,20,30,40\r\n0.5\r\n"
            "0,3,4,0\r\n0,0,0,5\r\n1,1,1,1\r\n\"a\",\"b\",\"c\"\r\n");
}

TEST(EventWriterFiles, UncompressedLayout) {
  TextEventSpec t = SmallText();
  t.vectorSum = 5.4;
  // The ranges differ for each channel so that an index taken from the wrong one shows up. They
  // give 4, 3, 2 and 1 values, ten lines in all.
  t.uncompressedBounds = std::array<std::pair<int, int>, 4>{{{0, 3}, {1, 3}, {1, 2}, {0, 0}}};
  EXPECT_EQ(WriteUncompressedEvent(t),
            "\"Event\",\"uncompressed\"\r\n\"\",\"\",\"\"\r\n\"5\",\"28\",\"2003\",\"09\",\"07\",\"5000\"\r\n"
            "20,126,1024,3,0,3\r\n4,3,4,5,5\r\n10,20,30,40,0,0,0,0\r\n0,0\r\n0,3,1,3,1,2,0,0\r\n"
            "0\r\n0\r\n0\r\n1\r\n"
            "3\r\n0\r\n1\r\n"
            "4\r\n0\r\n"
            "0\r\n");
}

TEST(EventWriterFiles, SLayout) {
  TextEventSpec t;
  t.headings6 = {"h1", "h2", "h3", "h4", "h5", "h6"};
  t.eventNumber = "007";
  t.peaks = {0, 300, 200, 100};
  t.freqs = {0, 256, 80, 150};
  t.vectorSum = 48;
  t.seismicScale = 0.5;
  t.n = 2;
  t.batteryLevel = 124;
  // 53 entries are the indexes 0 to n + 50 = 52. V and T are left empty and must come out as 0.
  t.samples[1] = std::vector<int32_t>(53, 1);
  t.samples[0] = std::vector<int32_t>(53, 9);
  const std::string f = WriteSEvent(t);
  std::string want =
      "\"h1\",\"h2\",\"h3\",\"h4\",\"h5\",\"h6\"\r\n\"007\"\r\n\"5/28/2003\"\r\n\"09:07\"\r\n"
      "300,256,200,80,100,150\r\n48\r\n0.5\r\n2\r\n126,20,124\r\n\"5000\"\r\n"
      "1,0,0\r\n1,0,0\r\n";
  // These 51 records start at sample n, not behind it. Sample 2 is thus written twice: as R, V, T
  // in the first group and again with the acoustic value in front.
  for (int i = 2; i <= 52; ++i) want += "9,1,0,0\r\n";
  EXPECT_EQ(f, want);
}

// ---------------------------------------------------------------------------
// Synthetic events
// ---------------------------------------------------------------------------

TEST(SampleEventsTest, BlastEventIsConsistent) {
  SynthOptions o;
  o.statusK = 2;
  o.gainCode = 1;
  const EventFileSpec s = MakeBlastEvent(o);
  EXPECT_EQ(s.header.recordLength, 1024);
  EXPECT_EQ(s.wave.sampleBound, 1586);
  EXPECT_EQ(SampleRateOf(s.header), 1024);
  EXPECT_EQ(s.header.gainAndAcoustic >> 13, 1);
  EXPECT_EQ(s.header.flags, kFlagHeadingBlock);
  ASSERT_TRUE(s.comments.has_value());
  ASSERT_TRUE(Encodable(s.wave));
  ExpectRoundTrip(s.wave);

  const auto scaled = ScaledRows(s.wave, 1);
  std::array<int64_t, 4> peak{};
  double vsum = 0;
  // The analysis window: after the 512 pre-trigger samples, before the pulse.
  for (int i = 512; i <= 1586 - 50; ++i) {
    for (size_t c = 0; c < 4; ++c) peak[c] = std::max<int64_t>(peak[c], std::llabs(scaled[c][static_cast<size_t>(i)]));
    double r = static_cast<double>(scaled[1][static_cast<size_t>(i)]);
    double v = static_cast<double>(scaled[2][static_cast<size_t>(i)]);
    double t = static_cast<double>(scaled[3][static_cast<size_t>(i)]);
    // The maximum of the sum at each instant, not the sum of the three peaks, which may occur at
    // different samples.
    vsum = std::max(vsum, std::sqrt(r * r + v * v + t * t));
  }
  EXPECT_EQ(s.header.peakR, peak[1]);
  EXPECT_EQ(s.header.peakV, peak[2]);
  EXPECT_EQ(s.header.peakT, peak[3]);
  // The lower 13 bits hold half the peak, so this exact comparison holds only when the synthetic
  // acoustic peak is even.
  EXPECT_EQ((s.header.gainAndAcoustic & 0x1FFF) * 2, peak[0]);
  // The two bytes decode to a whole number, so they can match the computed sum only to within the
  // rounding.
  EXPECT_NEAR(VectorSumValue(s.header.vsum17, s.header.vsum18), vsum, 1.0);
  EXPECT_GT(peak[1], 50);
  for (uint16_t f : {s.header.freqR, s.header.freqV, s.header.freqT}) {
    EXPECT_GT(f, 20);    // above 2 Hz
    EXPECT_LT(f, 1000);  // below 100 Hz
  }
  // Status row announces k = 2 and scales the seismic rows by it.
  EXPECT_EQ(s.wave.rows[4][1], 2);
  EXPECT_EQ(scaled[1][700], 2 * s.wave.rows[1][700]);
}

TEST(SampleEventsTest, Deterministic) {
  SynthOptions o;
  o.seed = 42;
  const EventFileSpec a = MakeBlastEvent(o);
  const EventFileSpec b = MakeBlastEvent(o);
  // Comparing the finished files covers header, wave and comments at once. The different seed
  // below shows that the seed really has an effect.
  EXPECT_EQ(WriteBinaryEvent(a), WriteBinaryEvent(b));
  o.seed = 43;
  EXPECT_NE(WriteBinaryEvent(MakeBlastEvent(o)), WriteBinaryEvent(a));
}

TEST(SampleEventsTest, CalibrationRecord) {
  SynthOptions o;
  const EventFileSpec s = MakeCalibrationRecord(o);
  EXPECT_LT(s.header.recordLength, 70);
  // Below a record length of 70 no pre-trigger or trailing samples are added, so the bound equals
  // the record length.
  EXPECT_EQ(s.wave.sampleBound, s.header.recordLength);
  ExpectRoundTrip(s.wave);
  // The pulse where the analysis window reads it: 0.5 in/s peak to peak at
  // the gain of 1 in/s per 100 counts, 100 acoustic counts.
  const auto scaled = ScaledRows(s.wave, 1);
  for (size_t c = 0; c < 4; ++c) {
    int64_t high = 0, low = 0;
    // The window is 40 samples long and is counted from the end of the record, so it moves with
    // the bound.
    for (int i = s.wave.sampleBound - 49; i <= s.wave.sampleBound - 10; ++i) {
      high = std::max(high, scaled[c][static_cast<size_t>(i)]);
      low = std::min(low, scaled[c][static_cast<size_t>(i)]);
    }
    EXPECT_EQ(high - low, c == 0 ? 100 : 50) << c;
  }
  o.recordLength = 32;
  EXPECT_EQ(MakeBlastEvent(o).header.recordLength, 32);
}

TEST(SampleEventsTest, SampleFolder) {
  // The random part of the name keeps test runs that share a temporary directory from using the
  // same folder.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("quorvane_samples_" + std::to_string(std::random_device{}()));
  const auto names = WriteSampleFolder(dir.string());
  ASSERT_EQ(names.size(), 23u);
  int b = 0, a = 0, e = 0;
  for (const auto& name : names) {
    EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    // Each comparison adds 1 or 0. The last letter of an event file's name tells its layout; the
    // bar and memory files end in R and M and are not counted.
    b += name.back() == 'B';
    a += name.back() == 'A';
    e += name.back() == 'E';
  }
  EXPECT_GE(b, 5);
  EXPECT_GE(a, 3);
  EXPECT_GE(e, 3);
  EXPECT_EQ(names[20], "BG001.BAR");
  EXPECT_EQ(names[21], "BG002.BAR");
  EXPECT_EQ(names[22], "MEMORY.DUM");
  EXPECT_EQ(ReadFile(dir / "MEMORY.DUM"), SampleMemoryImage().bytes);
  const std::string bar1 = ReadFile(dir / "BG001.BAR");
  const std::string bar2 = ReadFile(dir / "BG002.BAR");
  EXPECT_EQ(bar1.substr(0, 8), "BAR001\r\n");
  EXPECT_EQ(bar2.substr(0, 8), "BAR002\r\n");
  EXPECT_NE(bar1[8 + 37], bar2[8 + 37]);  // interval codes
  EXPECT_NE(bar1[8 + 36], bar2[8 + 36]);  // gain bytes
  std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------------------
// Bar-graph files
// ---------------------------------------------------------------------------

unsigned ByteAt(const std::string& s, size_t offset) { return static_cast<unsigned char>(s.at(offset)); }
// Words are stored high byte first. Reading past the end throws std::out_of_range through at()
// instead of returning a stray value.
unsigned WordAt(const std::string& s, size_t offset) { return 256 * ByteAt(s, offset) + ByteAt(s, offset + 1); }

TEST(BarWriterTest, RecordBlockOffsets) {
  BarRecordSpec s;
  s.headerLine = "Unit 5000 bar graph 042";
  s.startMonth = 12;
  s.startDay = 31;
  s.startYear = 79;
  s.startHour = 23;
  s.startMinute = 45;
  s.endHour = 1;
  s.endMinute = 5;
  s.startBattery = 221;
  s.endBattery = 219;
  s.acousticWord = 0x0123;
  s.seismicWord = 0x0456;
  s.vectorSumWord = 0x0789;
  s.rangeByte = 3;
  s.gainByte = 128;
  s.intervalCode = 6;
  s.endMonth = 1;
  s.endDay = 2;
  s.endYear = 80;
  s.serial = 0xABCD;
  // The second bar uses the highest byte and words on both sides of 0x8000, so treating them as
  // signed would show. The last bar is all zero and must still be written and counted.
  s.bars = {{7, 0x0102, 0x0304}, {255, 0x7FFF, 0x8001}, {0, 0, 0}};
  const std::string f = WriteBarFile(s);

  ASSERT_EQ(f.substr(0, s.headerLine.size() + 2), s.headerLine + "\r\n");
  EXPECT_EQ(f.find("\r\n"), s.headerLine.size());
  EXPECT_EQ(f.substr(s.headerLine.size() - 3, 3), "042");
  const std::string block = f.substr(s.headerLine.size() + 2);
  ASSERT_EQ(block.size(), 50u + 3 * 5);

  // Offsets count from 0 behind the header line. Those absent from the map must hold 0, so a field
  // written to a wrong place fails twice: at its own offset and at the one it landed on.
  const std::map<size_t, unsigned> want = {
      {4, 12},    {5, 31},    {6, 79},    {7, 23},    {8, 45},    {9, 1},     {10, 5},    {11, 221},
      {12, 219},  {17, 0x01}, {18, 0x23}, {23, 0x04}, {24, 0x56}, {29, 0x07}, {30, 0x89}, {35, 3},
      {36, 128},  {37, 6},    {41, 1},    {42, 2},    {43, 80},   {44, 0xAB}, {45, 0xCD}, {46, 0},
      {47, 3}};
  for (size_t i = 0; i < 50; ++i) {
    const auto it = want.find(i);
    EXPECT_EQ(ByteAt(block, i), it == want.end() ? 0u : it->second) << "offset " << i;
  }
  for (size_t j = 1; j <= 3; ++j) {
    // Each bar takes five bytes behind the 50-byte block, one byte and two words, so bar 2 starts
    // at offset 55.
    const size_t k = 50 + 5 * (j - 1);
    const auto& bar = s.bars[j - 1];
    EXPECT_EQ(ByteAt(block, k), bar.acoustic) << "bar " << j;
    EXPECT_EQ(WordAt(block, k + 1), bar.seismic) << "bar " << j;
    EXPECT_EQ(WordAt(block, k + 3), bar.vectorSum) << "bar " << j;
  }
}

TEST(BarWriterTest, CountFieldAndEmptyRecord) {
  BarRecordSpec s;
  // Offsets 4-12 from the defaults, 37 the interval code 1, 44-45 serial 5000.
  const std::string defaults = std::string(4, '\0') + std::string("\x0B\x03\x1A\x08\x00\x11\x00\xDC\xD2", 9) +
                               std::string(24, '\0') + "\x01" + std::string(6, '\0') + "\x13\x88" + std::string(4, '\0');
  // The parts add up as 4 + 9 + 24 + 1 + 6 + 2 + 4. The nine bytes need an explicit length because
  // some of them are zero.
  ASSERT_EQ(defaults.size(), 50u);
  EXPECT_EQ(WriteBarFile(s), "BAR001\r\n" + defaults);
  s.bars = {{1, 2, 3}, {4, 5, 6}};
  // The count field can be set apart from the bars that are written: the word says 1000 while the
  // file holds two bars, 10 bytes.
  s.barCountField = 1000;  // a file that ends before its last bar
  const std::string f = WriteBarFile(s);
  EXPECT_EQ(f.size(), 8u + 50 + 10);
  EXPECT_EQ(WordAt(f, 8 + 46), 1000u);
  s.barCountField.reset();
  // One more than a 16-bit count can express, so the writer throws. With an explicit count field,
  // as set below, the number of bars no longer has to fit and the same record is written.
  s.bars.assign(65536, {0, 0, 0});
  EXPECT_THROW(WriteBarFile(s), std::invalid_argument);
  s.barCountField = 0;
  EXPECT_EQ(WordAt(WriteBarFile(s), 8 + 46), 0u);
}

TEST(BarWriterTest, Conversions) {
  EXPECT_EQ(BarRangeFactor(0), 1);
  EXPECT_EQ(BarRangeFactor(1), 2);
  EXPECT_EQ(BarRangeFactor(2), 4);
  // The factors do not go on doubling: byte 3 gives 2 again, not 8.
  EXPECT_EQ(BarRangeFactor(3), 2);
  EXPECT_EQ(BarSeismicScale(0), 1.0);
  EXPECT_EQ(BarSeismicScale(32), 0.5);
  EXPECT_EQ(BarSeismicScale(64), 0.25);
  EXPECT_EQ(BarSeismicScale(96), 0.125);
  EXPECT_EQ(BarSeismicScale(128), 0.0625);
  // The scale halves with each step of 32. A byte that is not one of the known gain values gives
  // 0, not a neighbouring scale.
  EXPECT_EQ(BarSeismicScale(16), 0.0);
  EXPECT_EQ(BarIntervalSeconds(0), 6);
  EXPECT_EQ(BarIntervalSeconds(1), 60);
  EXPECT_EQ(BarIntervalSeconds(6), 360);
}

// The end a reader should show: the start plus bars x interval, from the calendar of the standard library.
void ExpectEndConsistent(const BarRecordSpec& r) {
  using namespace std::chrono;
  // Two-digit years below 80 belong to the 2000s and the others to the 1900s: 79 is 2079 and 80 is
  // 1980.
  const int startYear = r.startYear < 80 ? 2000 + r.startYear : 1900 + r.startYear;
  const sys_days startDay = year_month_day{year{startYear}, month{r.startMonth}, day{r.startDay}};
  const auto start = startDay + hours{r.startHour} + minutes{r.startMinute};
  // Seconds are dropped, not rounded, because the end is stored in whole minutes: a single
  // six-second bar ends in the minute it started.
  const auto end = floor<minutes>(start + seconds{static_cast<long long>(r.bars.size()) * BarIntervalSeconds(r.intervalCode)});
  const sys_days endDay = floor<days>(end);
  const year_month_day ymd{endDay};
  const hh_mm_ss hms{end - endDay};
  EXPECT_EQ(r.endHour, hms.hours().count());
  EXPECT_EQ(r.endMinute, hms.minutes().count());
  // The end date is filled in only when the record runs into another day. Within one day the three
  // date fields are 0, not a copy of the start date.
  if (endDay == startDay) {
    EXPECT_EQ(r.endMonth, 0);
    EXPECT_EQ(r.endDay, 0);
    EXPECT_EQ(r.endYear, 0);
  } else {
    EXPECT_EQ(r.endMonth, static_cast<unsigned>(ymd.month()));
    EXPECT_EQ(r.endDay, static_cast<unsigned>(ymd.day()));
    EXPECT_EQ(r.endYear, static_cast<int>(ymd.year()) % 100);
  }
}

TEST(BarWriterTest, SyntheticRecordsAreConsistent) {
  // The first case keeps the defaults. The others vary gain, range and interval, and the last has
  // no bars, so its end must equal its start.
  std::vector<BarSynthOptions> cases(4);
  cases[1].eventNo = 2;
  cases[1].seed = 12;
  cases[1].bars = 400;
  cases[1].intervalCode = 5;
  cases[1].gainByte = 64;
  cases[1].rangeByte = 1;
  cases[2].eventNo = 17;
  cases[2].bars = 3000;
  cases[2].intervalCode = 0;
  cases[2].gainByte = 128;
  cases[2].rangeByte = 2;
  cases[3].eventNo = 3;
  cases[3].bars = 0;
  for (const auto& o : cases) {
    SCOPED_TRACE("event " + std::to_string(o.eventNo));
    const BarRecordSpec r = MakeBarRecord(o);
    ASSERT_EQ(r.bars.size(), static_cast<size_t>(o.bars));
    char line[16];
    std::snprintf(line, sizeof line, "BAR%03d", o.eventNo);
    EXPECT_EQ(r.headerLine, line);
    EXPECT_EQ(r.intervalCode, o.intervalCode);
    EXPECT_EQ(r.gainByte, o.gainByte);
    EXPECT_EQ(r.rangeByte, o.rangeByte);
    EXPECT_EQ(r.serial, o.serial);
    // No explicit count, so the writer takes it from the bars and the two cannot disagree.
    EXPECT_FALSE(r.barCountField.has_value());
    EXPECT_LE(r.endBattery, r.startBattery);
    EXPECT_GT(r.endBattery, 150);
    ExpectEndConsistent(r);

    const int f = BarRangeFactor(r.rangeByte);
    uint16_t acoustic = 0, seismic = 0, vsum = 0;
    std::vector<uint16_t> seismicValues;
    for (const auto& bar : r.bars) {
      acoustic = std::max<uint16_t>(acoustic, bar.acoustic);
      seismic = std::max(seismic, bar.seismic);
      vsum = std::max(vsum, bar.vectorSum);
      EXPECT_GE(bar.vectorSum, bar.seismic);
      // Three components that each reach at most the seismic peak combine to at most sqrt(3) times
      // that peak. The extra 1 leaves room for rounding to whole counts.
      EXPECT_LE(bar.vectorSum, std::sqrt(3.0) * bar.seismic + 1.0);
      // Even after the range factor is applied, the value still fits a signed 16-bit number.
      EXPECT_LE(bar.vectorSum * f, 32767);
      seismicValues.push_back(bar.seismic);
    }
    // The header words are the maxima of the bars in the same raw units, before range factor and
    // gain. For the record without bars all three must be 0.
    EXPECT_EQ(r.acousticWord, acoustic);
    EXPECT_EQ(r.seismicWord, seismic);
    EXPECT_EQ(r.vectorSumWord, vsum);
    if (r.bars.empty()) continue;

    // A blast stands far above the background, with a loud air blast.
    std::sort(seismicValues.begin(), seismicValues.end());
    const double median = seismicValues[seismicValues.size() / 2];
    EXPECT_GT(r.seismicWord, 10 * median + 5);
    // Counts times range factor times scale, per 100 counts. With gain byte 128 (0.0625) and range
    // byte 2 (factor 4), 400 counts give 400 * 4 * 0.0625 / 100 = 1.0.
    const double ppv = r.seismicWord * f * BarSeismicScale(r.gainByte) / 100.0;
    EXPECT_GE(ppv, 0.14);
    EXPECT_LE(ppv, 1.25);
    // One acoustic count is 0.02 mb, and 2e-7 mb is the usual 20 micropascal reference. A reading
    // of 10 is 0.2 mb, a ratio of one million, or 120 dB; the limits below admit readings from 8
    // to 44.
    const double dB = 20.0 * std::log10(2.0 * r.acousticWord / 100.0 / 2e-7);
    EXPECT_GE(dB, 117.0);
    EXPECT_LE(dB, 133.0);
    // The header fields, CR LF included, lie in the first 53 bytes.
    EXPECT_LE(r.headerLine.size() + 2, 53u);
  }
  // 400 five-minute bars last more than 33 hours, so the record passes midnight whatever its start
  // time, and the end date has to be filled in.
  EXPECT_NE(MakeBarRecord(cases[1]).endDay, 0) << "five-minute bars run over midnight";
}

TEST(BarWriterTest, SyntheticRecordsAreDeterministic) {
  BarSynthOptions o;
  const std::string a = WriteBarFile(MakeBarRecord(o));
  EXPECT_EQ(WriteBarFile(MakeBarRecord(o)), a);
  o.seed = 2;
  EXPECT_NE(WriteBarFile(MakeBarRecord(o)), a);
}

// ---------------------------------------------------------------------------
// Memory images
// ---------------------------------------------------------------------------

// The splitter's compaction, as it reads: the first 16399 bytes, byte 16 set
// to 255; 4 bytes skipped; then 16380-byte reads, each followed by 4 dropped
// (and counted) bytes, until a read comes up short; cut to the file length
// less the counted bytes.
std::string RefCompact(const std::string& image) {
  // The value 255 in byte 16 marks an image that is compacted already. Running the step again
  // would remove bytes of the records.
  if (image.size() >= 16 && ByteAt(image, 15) == 255) return image;
  std::string result = image.substr(0, 16399);
  result.resize(16399, '\0');
  result[15] = static_cast<char>(255);
  // The first page's four leading bytes are skipped here without being counted. The count is
  // raised after each full read instead, so n full pages still count 4 * n bytes.
  size_t pos = 16399 + 4;
  size_t counted = 0;
  for (;;) {
    const std::string chunk = pos < image.size() ? image.substr(pos, 16380) : std::string();
    result += chunk;
    result.append(16380 - chunk.size(), '\0');
    pos += 16380;
    if (chunk.size() < 16380) break;
    pos += 4;
    counted += 4;
  }
  // Cuts off the zeros that the last, short read was filled up with. An image of one page has
  // 16399 + 16384 = 32783 bytes and shrinks to 32779; one without pages keeps its 16399.
  result.resize(image.size() - counted);
  return result;
}

// The splitter's reads of a compacted image: the event file of every
// non-empty directory entry.
std::map<int, std::string> RefSplit(const std::string& img, const std::string& calDate) {
  const auto len = static_cast<int64_t>(img.size());
  // Positions count from 1 as in the read rules, while the string counts from 0. Anything outside
  // the image reads as 0.
  auto at = [&](int64_t pos) -> unsigned { return pos >= 1 && pos <= len ? ByteAt(img, static_cast<size_t>(pos - 1)) : 0u; };
  auto bytes = [&](int64_t pos, int64_t count) {
    std::string out;
    for (int64_t q = pos; q < pos + count; ++q) out.push_back(static_cast<char>(at(q)));
    return out;
  };
  // The page number before the first data page, stored as four hexadecimal digits: "0012" is 18.
  const int64_t x = std::stoll(img.substr(5, 4), nullptr, 16);
  std::map<int, std::string> files;
  for (int i = 0; i <= 340; ++i) {
    const std::string entry = img.substr(static_cast<size_t>(48 * i + 23), 48);
    // Only the first five bytes decide whether an entry is empty. The 341 entries fill offsets 23
    // to 16390.
    if (entry.substr(0, 5) == std::string(5, '\0')) continue;
    char number[8];
    std::snprintf(number, sizeof number, "#%03d", i);
    std::string file = std::string(number) + "\r\n" + entry + "\r\n";
    // A zero first byte means that no record belongs to the header. The file then ends after the
    // header and gets no "#CalDate" trailer.
    if (entry[0] == '\0') {
      files[i] = file;
      continue;
    }
    const int64_t w = WordAt(entry, 0);
    const int64_t b4 = ByteAt(entry, 3);
    // A page holds 16380 bytes once its four leading bytes are gone. With w = 16398 and b4 = x + 1
    // this gives 16410, and the mark lies ten positions before it, at 16400, the first byte of the
    // data area.
    const int64_t p = w + 12 + (b4 - x - 1) * 16380;
    auto next = [&](int64_t previous) { return previous >= len ? int64_t{16395} : previous + 1; };
    // A mark that would start before 16399 is looked for at the end of the file instead. If p - 10
    // is 16398, one short, q1 is len - 1: the mark fills the last two bytes and the length is read
    // from 16395 and 16396.
    const int64_t q1 = p - 10 < 16399 ? len - (16399 - (p - 10)) : p - 10;
    const int64_t q2 = next(q1);
    if (at(q1) == 0xA5 && at(q2) == 0x5A) {
      const int64_t q3 = next(q2);
      const int64_t q4 = next(q3);
      int64_t l = 256 * at(q3) + at(q4);
      // The stored length l is one less than the number of wave bytes and does not include the
      // heading block, so 240 is added when the flags announce one.
      if (ByteAt(entry, 7) >= 16) l += 240;
      if (p + 5 + l <= len) {
        file += bytes(p + 5, l + 1);
      } else {
        // The first part stops at position len - 1, leaving out the last byte of the file, and the
        // rest continues at 16399. The wrapped test images are laid out by the same rule.
        const int64_t first = len - (p + 5);
        file += bytes(p + 5, first);
        file += bytes(16399, l + 1 - first);
      }
    }
    files[i] = file + "\r\n#CalDate" + calDate + "\r\n";
  }
  return files;
}

EventFileSpec ImageEvent(int eventNo, int recordLength, bool heading) {
  SynthOptions o;
  o.eventNo = eventNo;
  // Using the event number as seed makes each event's wave different yet repeatable, so a record
  // copied from the wrong entry is noticed.
  o.seed = static_cast<unsigned>(eventNo);
  o.recordLength = recordLength;
  o.headingBlock = heading;
  o.seismicAmp = 100 + 20 * eventNo;
  return MakeBlastEvent(o);
}

MemoryImageSpec MixedImageSpec() {
  MemoryImageSpec spec;
  spec.pageX = 5;
  spec.extraDataPages = 1;
  // One record object is changed and copied into the list for each entry. The missingMark and
  // noRecord switches therefore have to be set back before the next entry is added.
  ImageRecord r;
  r.event = ImageEvent(1, 2048, true);
  spec.entries.emplace_back(0, r);
  r.event = ImageEvent(2, 2048, false);
  spec.entries.emplace_back(3, r);
  r.event = ImageEvent(3, 2048, false);
  r.missingMark = true;
  spec.entries.emplace_back(7, r);
  r.missingMark = false;
  r.event = ImageEvent(4, 2048, false);
  r.event.header.address = 0x00030000;  // byte 2 = 3
  r.noRecord = true;
  spec.entries.emplace_back(12, r);
  r.noRecord = false;
  // Added after entry 12 on purpose: records are stored in list order, while the directory and
  // nonEmpty go by index. The long wave is meant to run over a page boundary.
  r.event = ImageEvent(5, 8192, true);
  r.event.header.flags = 0x11;  // heading block and acoustic range x2
  spec.entries.emplace_back(5, r);
  r.event = ImageEvent(6, 32, false);
  spec.entries.emplace_back(340, r);
  return spec;
}

constexpr const char* kCalDate = "03/14/2026";

TEST(MemoryImageTest, FreshImageLayout) {
  const MemoryImageSpec spec = MixedImageSpec();
  const MemoryImage fresh = WriteMemoryImage(spec);
  const std::string& img = fresh.bytes;
  ASSERT_GT(img.size(), 16399u);
  ASSERT_EQ((img.size() - 16399) % 16384, 0u);
  const size_t groups = (img.size() - 16399) / 16384;
  EXPECT_GE(groups, 3u);
  EXPECT_EQ(img.substr(5, 4), "0005");
  EXPECT_NE(ByteAt(img, 15), 255u);
  for (size_t k = 0; k < groups; ++k) {
    const size_t at = 16399 + 16384 * k;  // position 16400 + 16384 k
    // Each page starts with its number, high byte first, followed by two zero bytes. The first
    // data page is one above the page number in the file's head.
    const unsigned page = 5 + 1 + static_cast<unsigned>(k);
    EXPECT_EQ(ByteAt(img, at), page >> 8) << "group " << k;
    EXPECT_EQ(ByteAt(img, at + 1), page & 0xFF) << "group " << k;
    EXPECT_EQ(ByteAt(img, at + 2), 0u) << "group " << k;
    EXPECT_EQ(ByteAt(img, at + 3), 0u) << "group " << k;
  }
  // Directory: listed entries hold their header, the others 48 zero bytes.
  EXPECT_EQ(fresh.nonEmpty, (std::vector<int>{0, 3, 5, 7, 12, 340}));
  ASSERT_EQ(fresh.stored.size(), fresh.nonEmpty.size());
  for (int i = 0; i <= 340; ++i) {
    const std::string entry = img.substr(static_cast<size_t>(48 * i + 23), 48);
    const auto it = std::find(fresh.nonEmpty.begin(), fresh.nonEmpty.end(), i);
    if (it == fresh.nonEmpty.end()) {
      EXPECT_EQ(entry, std::string(48, '\0')) << "entry " << i;
    } else {
      EXPECT_EQ(entry, fresh.stored[static_cast<size_t>(it - fresh.nonEmpty.begin())].header) << "entry " << i;
    }
  }
  for (const auto& [index, record] : spec.entries) {
    const std::string entry = img.substr(static_cast<size_t>(48 * index + 23), 48);
    // The first four bytes are left out because the writer replaces the address with the place
    // where it puts the record. The other 44 are stored as given.
    EXPECT_EQ(entry.substr(4), HeaderBytes(record.event.header).substr(4)) << "entry " << index;
  }
  EXPECT_EQ(img.substr(16391, 8), std::string(8, '\0'));  // 16392..16399
  const std::string entry12 = img.substr(48 * 12 + 23, 48);
  EXPECT_EQ(ByteAt(entry12, 0), 0u);
  EXPECT_EQ(ByteAt(entry12, 1), 3u);
}

TEST(MemoryImageTest, CompactedImageLayout) {
  MemoryImageSpec spec = MixedImageSpec();
  spec.compacted = true;
  const MemoryImage image = WriteMemoryImage(spec);
  const std::string& img = image.bytes;
  const auto len = static_cast<int64_t>(img.size());
  ASSERT_EQ((img.size() - 16399) % 16380, 0u);
  EXPECT_EQ(ByteAt(img, 15), 255u);
  EXPECT_EQ(img.substr(5, 4), "0005");

  // Moved on behind each record, so the loop proves that the records touch without gaps. Entries
  // without a record take up no space.
  int64_t expectMark = 16400;  // records follow one another from the start of the data area
  bool crossesPage = false;
  for (const auto& [index, record] : spec.entries) {
    SCOPED_TRACE("entry " + std::to_string(index));
    if (record.noRecord) continue;
    const std::string entry = img.substr(static_cast<size_t>(48 * index + 23), 48);
    const int64_t w = WordAt(entry, 0);
    const int64_t b4 = ByteAt(entry, 3);
    // A zero here would tell the splitter that there is no record, which is why the address word
    // must be at least 256.
    EXPECT_NE(ByteAt(entry, 0), 0u);
    EXPECT_GE(w, 256);
    EXPECT_EQ(ByteAt(entry, 2), 0u);
    const int64_t p = w + 12 + (b4 - 5 - 1) * 16380;
    EXPECT_EQ(p - 10, expectMark);
    auto pos = [&](int64_t q) { return ByteAt(img, static_cast<size_t>(q - 1)); };
    // Without a mark the two bytes are 0, but length and data are still written, so the next
    // record's place does not depend on it.
    EXPECT_EQ(pos(p - 10), record.missingMark ? 0u : 0xA5u);
    EXPECT_EQ(pos(p - 9), record.missingMark ? 0u : 0x5Au);
    const int64_t l = 256 * pos(p - 8) + pos(p - 7);
    const bool heading = record.event.header.flags >= 16;
    std::string data = PackHex(EncodeWave(record.event.wave));
    if (heading) data += HeadingBlock(*record.event.comments);
    // The length counts the wave bytes less one and leaves out the heading block, hence 241 or 1.
    EXPECT_EQ(l + (heading ? 241 : 1), static_cast<int64_t>(data.size()));
    EXPECT_EQ(img.substr(static_cast<size_t>(p + 4), data.size()), data);
    // Mark and length take four bytes and eleven zeros follow, so the data begins 15 positions
    // behind the mark, at p + 5.
    EXPECT_EQ(img.substr(static_cast<size_t>(p - 7), 11), std::string(11, '\0'));
    EXPECT_LE(p + 5 + static_cast<int64_t>(data.size()) - 1, len);
    // Compares the page of the mark with the page of the last data byte. Without such a record the
    // page-boundary handling would go untested.
    if ((p - 10 - 16400) / 16380 != (p + 4 + static_cast<int64_t>(data.size()) - 16400) / 16380) crossesPage = true;
    expectMark = p + 5 + static_cast<int64_t>(data.size());
  }
  EXPECT_TRUE(crossesPage) << "a record runs over a page boundary";
  // Erased memory behind the last record; one extra page.
  EXPECT_GE(len - (expectMark - 1), 16380);
  EXPECT_EQ(img.substr(static_cast<size_t>(expectMark - 1)), std::string(static_cast<size_t>(len - expectMark + 1), '\xFF'));

  // The first record: mark at 16400, so P = 16410 = w + 12 with b4 = X + 1.
  const std::string entry0 = img.substr(23, 48);
  EXPECT_EQ(WordAt(entry0, 0), 16398u);
  EXPECT_EQ(ByteAt(entry0, 3), 6u);
}

TEST(MemoryImageTest, CompactingFreshImageGivesCompacted) {
  MemoryImageSpec spec = MixedImageSpec();
  const std::string fresh = WriteMemoryImage(spec).bytes;
  spec.compacted = true;
  const std::string compacted = WriteMemoryImage(spec).bytes;
  EXPECT_EQ(RefCompact(fresh), compacted);
  EXPECT_EQ(RefCompact(compacted), compacted);  // byte 16 = 255: left as it is
  // The page number has to be passed in because the expansion must write the numbered page starts
  // that compacting removed.
  EXPECT_EQ(ExpandImage(compacted, 5), fresh);
  EXPECT_EQ(fresh.size() - compacted.size(), 4 * ((compacted.size() - 16399) / 16380));
  // One byte short of a whole page: the expansion accepts whole pages only.
  EXPECT_THROW(ExpandImage(compacted.substr(0, compacted.size() - 1), 5), std::invalid_argument);

  spec.entries.clear();
  spec.compacted = false;
  spec.extraDataPages = 0;
  const std::string empty = WriteMemoryImage(spec).bytes;
  EXPECT_EQ(empty.size(), 16399u);
  spec.compacted = true;
  EXPECT_EQ(RefCompact(empty), WriteMemoryImage(spec).bytes);
}

TEST(MemoryImageTest, SplitFilesFollowTheReadRules) {
  const MemoryImageSpec spec = MixedImageSpec();
  const MemoryImage fresh = WriteMemoryImage(spec);
  const auto files = RefSplit(RefCompact(fresh.bytes), kCalDate);
  ASSERT_EQ(files.size(), fresh.nonEmpty.size());
  for (int i : fresh.nonEmpty) {
    ASSERT_EQ(files.count(i), 1u) << "entry " << i;
    EXPECT_EQ(files.at(i), ExpectedSplitFile(spec, i, kCalDate)) << "entry " << i;
    EXPECT_EQ(files.at(i), ExpectedSplitFile(fresh, i, kCalDate)) << "entry " << i;
  }
  // Entry 1 is within the directory but empty, and 341 lies behind its last entry. Both give an
  // empty string, not an exception.
  EXPECT_EQ(ExpectedSplitFile(spec, 1, kCalDate), "");
  EXPECT_EQ(ExpectedSplitFile(fresh, 341, kCalDate), "");

  const std::string header12 = fresh.bytes.substr(48 * 12 + 23, 48);
  EXPECT_EQ(files.at(12), "#012\r\n" + header12 + "\r\n");
  const std::string header7 = fresh.bytes.substr(48 * 7 + 23, 48);
  // Entry 7 has an address but no mark, so its file has no data and goes straight to the trailer,
  // unlike entry 12, which lacks the trailer too.
  EXPECT_EQ(files.at(7), "#007\r\n" + header7 + "\r\n\r\n#CalDate03/14/2026\r\n");
  const std::string header0 = fresh.bytes.substr(23, 48);
  const EventFileSpec& event0 = spec.entries[0].second.event;
  EXPECT_EQ(files.at(0), "#000\r\n" + header0 + "\r\n" + PackHex(EncodeWave(event0.wave)) +
                             HeadingBlock(*event0.comments) + "\r\n#CalDate03/14/2026\r\n");
  EXPECT_EQ(header0.substr(4), HeaderBytes(event0.header).substr(4));
}

TEST(MemoryImageTest, WrappedRecords) {
  ImageRecord record;
  record.event = ImageEvent(9, 1024, true);
  const std::string block = HeadingBlock(*record.event.comments);
  const std::string data = PackHex(EncodeWave(record.event.wave)) + block;
  const auto size = static_cast<int64_t>(data.size());
  for (ImageWrap where : {ImageWrap::DataCrossesEnd, ImageWrap::MarkBeforeArea, ImageWrap::MarkAtFileEnd}) {
    SCOPED_TRACE("wrap " + std::to_string(static_cast<int>(where)));
    const MemoryImage image = WriteWrappedImage(record, 5, where, true);
    const std::string& img = image.bytes;
    const auto len = static_cast<int64_t>(img.size());
    ASSERT_EQ(image.nonEmpty, std::vector<int>{0});
    const std::string entry = img.substr(23, 48);
    const int64_t p = WordAt(entry, 0) + 12 + (ByteAt(entry, 3) - 5 - 1) * 16380;
    EXPECT_EQ(p, image.stored[0].referencePosition);
    EXPECT_GE(WordAt(entry, 0), 256u);
    auto pos = [&](int64_t q) { return ByteAt(img, static_cast<size_t>(q - 1)); };
    // The data is l + 1 wave bytes and 240 heading characters, so l is the size less 241.
    const int64_t l = size - 241;
    switch (where) {
      case ImageWrap::DataCrossesEnd: {
        EXPECT_GE(p - 10, 16399);
        EXPECT_EQ(pos(p - 10), 0xA5u);
        EXPECT_EQ(pos(p - 9), 0x5Au);
        EXPECT_EQ(256 * pos(p - 8) + pos(p - 7), l);
        EXPECT_GT(p + 5 + l + 240, len);
        // Position len itself is not part of the first piece. The remaining bytes start at
        // position 16399, which is offset 16398 in the string.
        const int64_t first = len - (p + 5);
        EXPECT_EQ(img.substr(static_cast<size_t>(p + 4), static_cast<size_t>(first)), data.substr(0, static_cast<size_t>(first)));
        EXPECT_EQ(img.substr(16398, static_cast<size_t>(size - first)), data.substr(static_cast<size_t>(first)));
        break;
      }
      case ImageWrap::MarkBeforeArea: {
        EXPECT_LT(p - 10, 16399);
        const int64_t q = len - (16399 - (p - 10));
        // Mark and length lie wholly before the end of the file here, so none of the four reads
        // wraps. The next case covers the wrap between mark and length.
        EXPECT_LT(q + 3, len);
        EXPECT_EQ(pos(q), 0xA5u);
        EXPECT_EQ(pos(q + 1), 0x5Au);
        EXPECT_EQ(256 * pos(q + 2) + pos(q + 3), l);
        EXPECT_EQ(img.substr(static_cast<size_t>(p + 4), data.size()), data);
        break;
      }
      case ImageWrap::MarkAtFileEnd:
        EXPECT_EQ(len - (16399 - (p - 10)), len - 1);
        EXPECT_EQ(pos(len - 1), 0xA5u);
        EXPECT_EQ(pos(len), 0x5Au);
        EXPECT_EQ(256 * pos(16395) + pos(16396), l);
        EXPECT_EQ(img.substr(static_cast<size_t>(p + 4), data.size()), data);
        break;
    }
    const auto files = RefSplit(img, kCalDate);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.at(0), ExpectedSplitFile(image, 0, kCalDate));
    EXPECT_EQ(files.at(0), "#000\r\n" + entry + "\r\n" + data + "\r\n#CalDate" + kCalDate + "\r\n");

    const MemoryImage fresh = WriteWrappedImage(record, 5, where);
    EXPECT_NE(ByteAt(fresh.bytes, 15), 255u);
    // The uncompacted form of the same image must yield the wrapped one, so the wrap positions
    // refer to the compacted file.
    EXPECT_EQ(RefCompact(fresh.bytes), img);
  }
}

TEST(MemoryImageTest, RefusesWhatItCannotWrite) {
  MemoryImageSpec spec;
  ImageRecord r;
  r.event = ImageEvent(1, 1024, false);
  spec.entries = {{341, r}};
  EXPECT_THROW(WriteMemoryImage(spec), std::invalid_argument);
  spec.entries = {{-1, r}};
  EXPECT_THROW(WriteMemoryImage(spec), std::invalid_argument);
  // Two records for one entry are refused, as the directory has only one place for them.
  spec.entries = {{4, r}, {4, r}};
  EXPECT_THROW(WriteMemoryImage(spec), std::invalid_argument);
  spec.entries = {{4, r}};
  // The page is stored in a single byte of the address, so the first data page, one above this
  // value, must not exceed 255.
  spec.pageX = 0x1000;  // b4 cannot reach the data pages
  EXPECT_THROW(WriteMemoryImage(spec), std::invalid_argument);
  spec.pageX = 250;  // b4 = 251 still fits
  EXPECT_NO_THROW(WriteMemoryImage(spec));
  r.noRecord = true;
  // Without a record there is no mark and no data that could wrap.
  EXPECT_THROW(WriteWrappedImage(r, 5), std::invalid_argument);
}

TEST(MemoryImageTest, SampleImage) {
  const MemoryImage image = SampleMemoryImage();
  EXPECT_NE(ByteAt(image.bytes, 15), 255u);
  EXPECT_EQ(image.bytes.substr(5, 4), "0012");
  ASSERT_EQ(image.nonEmpty, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // Three data pages of 16384 bytes each behind the 16399-byte start of the uncompacted image.
  EXPECT_EQ(image.bytes.size(), 16399u + 3 * 16384);
  const auto files = RefSplit(RefCompact(image.bytes), kCalDate);
  ASSERT_EQ(files.size(), 8u);
  int headings = 0;
  for (const auto& e : image.stored) {
    EXPECT_EQ(files.at(e.index), ExpectedSplitFile(image, e.index, kCalDate));
    ASSERT_TRUE(e.data.has_value());
    EXPECT_EQ(WordAt(e.header, 44), 5000u);
    if (ByteAt(e.header, 7) < 16) continue;
    ++headings;
    // The block directly behind the wave bytes starts a run of text of its own.
    const size_t blockAt = e.data->size() - 240;
    // The last wave byte. The accepted values are those below the blank and those above "y", so
    // this byte cannot be taken for the first character of the heading text.
    const unsigned before = ByteAt(*e.data, blockAt - 1);
    EXPECT_TRUE(before < 32 || before > 121);
  }
  EXPECT_EQ(headings, 1);
}

}  // namespace
}  // namespace quorvane::testsupport
