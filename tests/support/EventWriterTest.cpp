// Tests of the event-file writers on their own. The wave streams are checked
// against a small stand-alone decoder written here from the stream rules, so
// these tests do not depend on the program's readers.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::testsupport {
namespace {

// ---------------------------------------------------------------------------
// A reference decoder of the wave stream
// ---------------------------------------------------------------------------

struct RefDecode {
  bool ok = false;
  std::array<std::vector<int32_t>, 5> rows;  // raw, indexes 0..bound
  size_t nextChar = 0;                       // index of the first character after the current one
};

int NibbleOf(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return 0;
}

class RefBits {
 public:
  explicit RefBits(std::string_view s) : s_(s) {}
  bool Start() {
    while (pos_ < s_.size() && (s_[pos_] < '0' || s_[pos_] > 'z')) ++pos_;
    return Fetch();
  }
  // Reads n bits; false when the input ran out.
  bool Read(int n, uint32_t& v) {
    v = 0;
    for (int i = 0; i < n; ++i) {
      v = (v << 1) | ((static_cast<unsigned>(nibble_) >> p_) & 1u);
      if (p_ == 0) {
        if (!Fetch()) return false;
      } else {
        --p_;
      }
    }
    return true;
  }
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

RefDecode RefDecodeStream(std::string_view stream, int bound) {
  RefDecode out;
  for (auto& r : out.rows) r.assign(static_cast<size_t>(std::max(bound, 1)) + 1, 0);
  RefBits bits(stream);
  if (!bits.Start()) return out;
  std::array<int, 5> width{8, 8, 8, 8, 8};
  std::array<int, 5> repeat{};
  int j = 1;
  do {
    for (size_t c = 0; c < 5; ++c) {
      auto& row = out.rows[c];
      const int32_t prev = row[static_cast<size_t>(j - 1)];
      if (repeat[c] > 0) {
        --repeat[c];
        row[static_cast<size_t>(j)] = prev;
        continue;
      }
      auto asDelta = [&](uint32_t v, int w) -> int32_t {
        int32_t d = static_cast<int32_t>(v);
        if (j == 1) d = v >= 1 ? d - 128 : 0;
        if (d > (1 << (w - 1))) d -= 1 << w;
        return d;
      };
      uint32_t v = 0;
      if (!bits.Read(width[c], v)) return out;
      if (v != (1u << (width[c] - 1))) {
        row[static_cast<size_t>(j)] = prev + asDelta(v, width[c]);
        continue;
      }
      uint32_t code = 0;
      if (!bits.Read(4, code)) return out;
      if (code == 15) {
        uint32_t a = 0;
        if (!bits.Read(8, a)) return out;
        row[static_cast<size_t>(j)] = static_cast<int32_t>(a) - 128;
      } else if (code >= 8) {
        width[c] = static_cast<int>(code) - 6;
        if (!bits.Read(width[c], v)) return out;
        row[static_cast<size_t>(j)] = prev + asDelta(v, width[c]);
      } else {
        uint32_t b = 0;
        if (!bits.Read(4, b)) return out;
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
  const std::string hex = EncodeWave(wave);
  ASSERT_EQ(hex.size() % 2, 0u);
  const RefDecode d = RefDecodeStream(hex, wave.sampleBound);
  ASSERT_TRUE(d.ok) << "stream too short";
  EXPECT_LE(d.nextChar, hex.size());
  for (size_t c = 0; c < 5; ++c) {
    for (int i = 1; i < wave.sampleBound; ++i) {
      const int32_t want = wave.rows[c].empty() ? 0 : wave.rows[c][static_cast<size_t>(i)];
      ASSERT_EQ(d.rows[c][static_cast<size_t>(i)], want) << "row " << c << " sample " << i;
    }
  }
}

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
  EXPECT_EQ(VectorSumValue(0x12, 0x34), 48.0);
  const auto [b17, b18] = VectorSumBytes(48.25);
  EXPECT_EQ(VectorSumValue(b17, b18), 48.0);
}

TEST(EventWriterHeader, VectorSumExponentMinusOne) {
  // m = 1000, exponent nibble 0: round(sqrt(500)) = 22.
  EXPECT_EQ(VectorSumValue(1000 >> 4, static_cast<uint8_t>((1000 & 15) << 4)), 22.0);
}

TEST(EventWriterHeader, VectorSumWholeNumbersAreExact) {
  for (int p = 0; p <= 4000; ++p) {
    const auto [b17, b18] = VectorSumBytes(p);
    ASSERT_EQ(VectorSumValue(b17, b18), p) << p;
  }
  const auto zero = VectorSumBytes(0);
  EXPECT_EQ(zero.first, 0);
  EXPECT_EQ(zero.second, 0);
}

TEST(EventWriterHeader, VectorSumLargeValuesAreClose) {
  for (double p : {4500.0, 6000.3, 8000.0, 8191.0}) {
    const auto [b17, b18] = VectorSumBytes(p);
    EXPECT_LE(std::fabs(VectorSumValue(b17, b18) - p), 1.0) << p;
  }
  const auto [b17, b18] = VectorSumBytes(1e9);
  EXPECT_EQ(VectorSumValue(b17, b18), std::nearbyint(std::sqrt(4095.0 * 16384.0)));
}

TEST(EventWriterHeader, SampleBound) {
  EXPECT_EQ(SampleBoundFor(69), 69);
  EXPECT_EQ(SampleBoundFor(70), 632);
  EXPECT_EQ(SampleBoundFor(1024), 1586);
}

// ---------------------------------------------------------------------------
// Wave stream
// ---------------------------------------------------------------------------

TEST(EventWriterWave, ReferenceDecoderReadsKnownStream) {
  const RefDecode d = RefDecodeStream("8580F7E837F008097FD0042020180A03E4000", 4);
  ASSERT_TRUE(d.ok);
  const std::array<std::array<int32_t, 3>, 5> want{{{5, 8, 6}, {-2, -4, -2}, {3, 3, 3}, {-1, 0, 16}, {0, 0, 0}}};
  for (size_t c = 0; c < 5; ++c) {
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(d.rows[c][i + 1], want[c][i]) << c << "," << i + 1;
  }
  EXPECT_EQ(d.nextChar, 37u);  // 146 bits end inside the 37th character
}

TEST(EventWriterWave, KnownStreamSamplesRoundTrip) {
  RawWave w = ZeroWave(4);
  const std::array<std::array<int32_t, 3>, 5> v{{{5, 8, 6}, {-2, -4, -2}, {3, 3, 3}, {-1, 0, 16}, {0, 0, 0}}};
  for (size_t c = 0; c < 5; ++c) {
    for (size_t i = 0; i < 3; ++i) w.rows[c][i + 1] = v[c][i];
  }
  ExpectRoundTrip(w);
}

TEST(EventWriterWave, FirstSampleValues) {
  for (int32_t first : {-128, -127, -1, 0, 1, 64, 127}) {
    RawWave w = ZeroWave(6);
    for (auto& r : w.rows) r[1] = first;
    ExpectRoundTrip(w);
  }
}

TEST(EventWriterWave, SmallBounds) {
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
  w.rows[1] = r1;
  w.rows[2] = {0, 127, 255, 383, 511, 639, 767, 895, 1023, 1151, 1279, 1407, 0};
  w.rows[3] = {0, -128, -255, -382, -509, -636, -763, -890, -1017, -1144, -1271, -1398, 0};
  ASSERT_TRUE(Encodable(w));
  ExpectRoundTrip(w);
}

TEST(EventWriterWave, EveryWidthBoundary) {
  // Deltas of +-(2^(w-1)-1) and +2^(w-1) for every width, each pattern held
  // for a while so the coder narrows to it.
  for (int width = 2; width <= 8; ++width) {
    const int32_t half = 1 << (width - 1);
    RawWave w = ZeroWave(200);
    int32_t x = 0;
    int i = 1;
    for (int32_t d : {half - 1, -(half - 1), half, 0, 1, -1, half, -half + 1}) {
      for (int rep = 0; rep < 8 && i < 200; ++rep, ++i) {
        x += (rep % 2 == 0) ? d : -d;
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
    w.rows[1][static_cast<size_t>(i)] = i < 300 ? 5 : (i < 302 ? 6 : 7);  // runs longer than 128
    w.rows[2][static_cast<size_t>(i)] = (i / 3) % 2;                    // short runs
    w.rows[4][static_cast<size_t>(i)] = 2;
  }
  ExpectRoundTrip(w);
  // A quiet record compresses to little.
  EXPECT_LT(EncodeWave(ZeroWave(2000)).size(), 300u);
}

TEST(EventWriterWave, RandomWalksRoundTrip) {
  std::mt19937 gen(7);
  for (int trial = 0; trial < 40; ++trial) {
    const int bound = 2 + static_cast<int>(gen() % 900);
    RawWave w = ZeroWave(bound);
    const int spread = 1 << (gen() % 9);
    for (size_t c = 0; c < 5; ++c) {
      int32_t x = static_cast<int32_t>(gen() % 256) - 128;
      for (int i = 1; i < bound; ++i) {
        if (i > 1) {
          const uint32_t kind = gen() % 20;
          if (kind == 0) {
            x = static_cast<int32_t>(gen() % 256) - 128;  // jump to an absolute value
          } else if (kind < 4) {
            // hold
          } else {
            x += static_cast<int32_t>(gen() % static_cast<uint32_t>(2 * spread + 1)) - spread;
            x = std::clamp(x, -3000, 3000);
          }
        }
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
  shortRow.rows[3].resize(3);
  EXPECT_FALSE(Encodable(shortRow));
  EXPECT_THROW(EncodeWave(shortRow), std::invalid_argument);
}

TEST(EventWriterWave, IgnoresEntriesZeroAndBound) {
  RawWave w = ZeroWave(4);
  for (auto& r : w.rows) {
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
  EXPECT_EQ(PackHex("0aFf1"), std::string("\x0A\xFF\x10", 3));
  EXPECT_EQ(PackHex(""), "");
  EXPECT_THROW(PackHex("0G"), std::invalid_argument);
  EXPECT_EQ(UnpackHex(std::string("\x00\x7F\xFE", 3)), "007FFE");
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

EventFileSpec SmallSpec() {
  EventFileSpec s;
  s.eventNumber = "7";
  s.header = ReferenceHeader();
  s.header.recordLength = 40;
  s.wave = ZeroWave(40);
  for (int i = 1; i < 40; ++i) {
    s.wave.rows[1][static_cast<size_t>(i)] = static_cast<int32_t>(30 * std::sin(i * 0.4));
    s.wave.rows[0][static_cast<size_t>(i)] = i % 7;
  }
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
  EXPECT_EQ(f.substr(n, 6), "#007\r\n");
  EXPECT_EQ(f.substr(n + 6, 48), HeaderBytes(s.header));
  EXPECT_EQ(f.substr(n + 54, 2), "\r\n");
  const std::string tail = f.substr(n + 56);
  const RefDecode d = RefDecodeStream(UnpackHex(tail), 40);
  ASSERT_TRUE(d.ok);
  for (int i = 1; i < 40; ++i) EXPECT_EQ(d.rows[1][static_cast<size_t>(i)], s.wave.rows[1][static_cast<size_t>(i)]);

  const size_t p = tail.find("#Comments");
  ASSERT_NE(p, std::string::npos);
  EXPECT_EQ(tail.substr(p - 2, 2), "\r\n");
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
  std::string text = rest.substr(0, 501);
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 32) text.pop_back();
  std::array<std::string, 6> lines;
  for (size_t k = 0; k < 6; ++k) {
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
  ASSERT_EQ(f.substr(0, head.size()), head);
  EXPECT_EQ(f.substr(head.size(), 96), HeaderHex(s.header));
  EXPECT_EQ(f.substr(head.size() + 96, 2), "\r\n");
  const std::string wave = f.substr(head.size() + 98);
  const RefDecode d = RefDecodeStream(wave, 40);
  ASSERT_TRUE(d.ok);
  for (int i = 1; i < 40; ++i) EXPECT_EQ(d.rows[0][static_cast<size_t>(i)], i % 7);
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
  t.samples = {std::vector<int32_t>{0, 0, 0, 1}, {0, 3, 0, 1}, {0, 4, 0, 1}, {0, 0, 5, 1}};
  return t;
}

TEST(EventWriterFiles, UcLayout) {
  TextEventSpec t = SmallText();
  t.headings3 = std::array<std::string, 3>{"a", "b", "c"};
  EXPECT_EQ(WriteUcEvent(t),
            "\"Event\",\"uc\"\r\n\"\",\"\",\"\"\r\n\"5\",\"28\",\"2003\",\"09\",\"07\",\"5000\"\r\n"
            "20,126,1024,3,3\r\n4,3,4,5\r\n10,20,30,40\r\n0.5\r\n"
            "0,3,4,0\r\n0,0,0,5\r\n1,1,1,1\r\n\"a\",\"b\",\"c\"\r\n");
}

TEST(EventWriterFiles, UncompressedLayout) {
  TextEventSpec t = SmallText();
  t.vectorSum = 5.4;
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
  t.samples[1] = std::vector<int32_t>(53, 1);
  t.samples[0] = std::vector<int32_t>(53, 9);
  const std::string f = WriteSEvent(t);
  std::string want =
      "\"h1\",\"h2\",\"h3\",\"h4\",\"h5\",\"h6\"\r\n\"007\"\r\n\"5/28/2003\"\r\n\"09:07\"\r\n"
      "300,256,200,80,100,150\r\n48\r\n0.5\r\n2\r\n126,20,124\r\n\"5000\"\r\n"
      "1,0,0\r\n1,0,0\r\n";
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
  for (int i = 1; i <= 1586 - 50; ++i) {
    for (size_t c = 0; c < 4; ++c) peak[c] = std::max<int64_t>(peak[c], std::llabs(scaled[c][static_cast<size_t>(i)]));
    double r = static_cast<double>(scaled[1][static_cast<size_t>(i)]);
    double v = static_cast<double>(scaled[2][static_cast<size_t>(i)]);
    double t = static_cast<double>(scaled[3][static_cast<size_t>(i)]);
    vsum = std::max(vsum, std::sqrt(r * r + v * v + t * t));
  }
  EXPECT_EQ(s.header.peakR, peak[1]);
  EXPECT_EQ(s.header.peakV, peak[2]);
  EXPECT_EQ(s.header.peakT, peak[3]);
  EXPECT_EQ((s.header.gainAndAcoustic & 0x1FFF) * 2, peak[0]);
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
  EXPECT_EQ(WriteBinaryEvent(a), WriteBinaryEvent(b));
  o.seed = 43;
  EXPECT_NE(WriteBinaryEvent(MakeBlastEvent(o)), WriteBinaryEvent(a));
}

TEST(SampleEventsTest, CalibrationRecord) {
  SynthOptions o;
  const EventFileSpec s = MakeCalibrationRecord(o);
  EXPECT_LT(s.header.recordLength, 70);
  EXPECT_EQ(s.wave.sampleBound, s.header.recordLength);
  ExpectRoundTrip(s.wave);
  EXPECT_GT(s.header.peakR, 40);
  o.recordLength = 32;
  EXPECT_EQ(MakeBlastEvent(o).header.recordLength, 32);
}

TEST(SampleEventsTest, SampleFolder) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("quorvane_samples_" + std::to_string(std::random_device{}()));
  const auto names = WriteSampleFolder(dir.string());
  ASSERT_EQ(names.size(), 20u);
  int b = 0, a = 0, e = 0;
  for (const auto& name : names) {
    EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    b += name.back() == 'B';
    a += name.back() == 'A';
    e += name.back() == 'E';
  }
  EXPECT_GE(b, 5);
  EXPECT_GE(a, 3);
  EXPECT_GE(e, 3);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quorvane::testsupport
