/*
 * Checks two header decoders against each other: DecodeHeader, fed raw bytes, and DecodeHexHeader,
 * fed the same header as hex digits. The tests start from one worked header, patch single bytes
 * with WithByte, convert with BytesOfHex for the binary form and compare the fields left in a
 * CurrentEvent. Both forms agree on most fields, so the tests also pin where they differ: hour
 * padding, serial number, acoustic divisor, extended acoustic range and overflow. Several tests
 * fill the event beforehand, because a skipped step shows only as an old value that survives.
 */
#include "eventfile/HeaderDecoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "common/RuntimeError.h"
#include "eventfile/ReaderFixture.h"

namespace quorvane::eventfile {
namespace {

// Holds only fields on which both forms agree; hour, serial number and acoustic divisor differ, so
// callers check those themselves. The sample bound is the record length plus 562: 1024 + 562 =
// 1586.
void ExpectExampleCommonFields(const CurrentEvent& ev) {
  EXPECT_EQ(ev.SeismicTrigger, 20);
  EXPECT_EQ(ev.AcousticTrigger, 126);
  EXPECT_EQ(ev.SampleRate, 1024);
  EXPECT_EQ(ev.HasComments, 1);
  EXPECT_EQ(ev.AcousticRange, 2);
  EXPECT_FLOAT_EQ(ev.SeismicScale, 0.5f);
  EXPECT_EQ(ev.PeakCounts[0], 1344);
  EXPECT_EQ(ev.PeakCounts[1], 300);
  EXPECT_EQ(ev.PeakCounts[2], 200);
  EXPECT_EQ(ev.PeakCounts[3], 100);
  EXPECT_FLOAT_EQ(ev.VectorSumPeak, 48.0f);
  EXPECT_EQ(ev.PeakFreqA, 123);
  EXPECT_EQ(ev.PeakFreqR, 256);
  EXPECT_EQ(ev.PeakFreqV, 80);
  EXPECT_EQ(ev.PeakFreqT, 150);
  EXPECT_EQ(ev.BatteryLevel, 124);
  EXPECT_EQ(ev.EventMonth, " 5");
  EXPECT_EQ(ev.EventDay, "28");
  EXPECT_EQ(ev.EventYear, "2003");
  EXPECT_EQ(ev.EventMinute, "07");
  EXPECT_EQ(ev.RecordLength, 1024);
  EXPECT_EQ(ev.SampleBound, 1586);
}

// The same digits give serial 5000 (0x1388) in binary but 904 (0x388) in text, which lacks the
// leading hex digit. The leftover text must be gone after either decoder, so it is set again
// before the second. Lower-case digits must decode like upper-case ones.
TEST(HeaderDecoder, WorkedExampleInBothForms) {
  CurrentEvent bin;
  StatusWords st;
  st.TextBuffer = "leftover";
  bin.AcousticDivisor = 4;
  DecodeHeader(bin, st, BytesOfHex(kExampleHex), {});
  ExpectExampleCommonFields(bin);
  EXPECT_EQ(bin.EventHour, "09");
  EXPECT_EQ(bin.SerialNumber, "5000");
  EXPECT_EQ(bin.AcousticDivisor, 1);
  EXPECT_EQ(st.TextBuffer, "");

  CurrentEvent hex;
  hex.AcousticDivisor = 4;
  st.TextBuffer = "leftover";
  DecodeHexHeader(hex, st, kExampleHex, {});
  ExpectExampleCommonFields(hex);
  EXPECT_EQ(hex.EventHour, "9");
  EXPECT_EQ(hex.SerialNumber, "904");
  EXPECT_EQ(hex.AcousticDivisor, 4) << "the text form leaves the divisor alone";
  EXPECT_EQ(st.TextBuffer, "");

  CurrentEvent lower;
  std::string lowerHex(kExampleHex);
  for (char& c : lowerHex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  DecodeHexHeader(lower, st, lowerHex, {});
  ExpectExampleCommonFields(lower);
}

// Each case runs through both decoders, so the table may hold only values they render alike. The
// rate is 1024 divided by byte 7, two-digit years turn at 80 (79 is 2079, 80 is 1980), and hour
// 138 loses its 128 flag to give 10. Months and days are padded with a space, minutes with a zero.
TEST(HeaderDecoder, ByteLevelEdgeCases) {
  struct Case {
    int byte;
    unsigned value;
    const char* what;
    std::function<void(const CurrentEvent&)> check;
  };
  const std::string base = WithByte(WithByte(kExampleHex, 43, 0), 44, 0);  // no rate doubling
  const Case cases[] = {
      {7, 1, "rate 1024", [](const CurrentEvent& e) { EXPECT_EQ(e.SampleRate, 1024); }},
      {7, 2, "rate 512", [](const CurrentEvent& e) { EXPECT_EQ(e.SampleRate, 512); }},
      {7, 4, "rate 256", [](const CurrentEvent& e) { EXPECT_EQ(e.SampleRate, 256); }},
      {40, 0, "year 0", [](const CurrentEvent& e) { EXPECT_EQ(e.EventYear, "2000"); }},
      {40, 79, "year 79", [](const CurrentEvent& e) { EXPECT_EQ(e.EventYear, "2079"); }},
      {40, 80, "year 80", [](const CurrentEvent& e) { EXPECT_EQ(e.EventYear, "1980"); }},
      {40, 99, "year 99", [](const CurrentEvent& e) { EXPECT_EQ(e.EventYear, "1999"); }},
      {41, 138, "hour flag dropped", [](const CurrentEvent& e) { EXPECT_EQ(e.EventHour, "10"); }},
      {38, 12, "month 12", [](const CurrentEvent& e) { EXPECT_EQ(e.EventMonth, "12"); }},
      {39, 5, "day 5", [](const CurrentEvent& e) { EXPECT_EQ(e.EventDay, " 5"); }},
      {42, 5, "minute 5", [](const CurrentEvent& e) { EXPECT_EQ(e.EventMinute, "05"); }},
  };
  for (const auto& c : cases) {
    std::string hex = WithByte(base, c.byte, c.value);
    CurrentEvent a, b;
    StatusWords st;
    DecodeHeader(a, st, BytesOfHex(hex), {});
    DecodeHexHeader(b, st, hex, {});
    SCOPED_TRACE(c.what);
    c.check(a);
    c.check(b);
  }
  // Hour 5: padded in the binary form only.
  std::string hex = WithByte(base, 41, 5);
  CurrentEvent a, b;
  StatusWords st;
  DecodeHeader(a, st, BytesOfHex(hex), {});
  DecodeHexHeader(b, st, hex, {});
  EXPECT_EQ(a.EventHour, "05");
  EXPECT_EQ(b.EventHour, "5");
}

TEST(HeaderDecoder, RecordLengthGainVectorSumAndSpecialGains) {
  StatusWords st;
  // Each call decodes into a new event, so no value carries over from the call before.
  auto decode = [&](const std::string& hex, GainSettings g = {}) {
    CurrentEvent e;
    DecodeHeader(e, st, BytesOfHex(hex), g);
    return e;
  };
  std::string hex = kExampleHex;
  auto lengthHex = [&](unsigned len) { return WithByte(WithByte(hex, 47, len >> 8), 48, len & 255); };
  // The 562 extra samples start at length 70: 69 stays 69, while 70 becomes 632.
  EXPECT_EQ(decode(lengthHex(69)).SampleBound, 69);
  EXPECT_EQ(decode(lengthHex(70)).SampleBound, 632);

  // Low nibble 0 of byte 18: exponent -1, m = 1000 gives round(sqrt(500)) = 22.
  std::string vs = WithByte(WithByte(hex, 17, 1000 >> 4), 18, (1000 & 15) << 4);
  // 1000 is 0x3E8, so byte 17 holds 0x3E and byte 18 holds 0x80, its low nibble left for the
  // exponent.
  EXPECT_FLOAT_EQ(decode(vs).VectorSumPeak, 22.0f);

  // Gain bits: both set is 0.125 and both are removed from the acoustic peak.
  std::string both = WithByte(WithByte(hex, 9, 0x60), 10, 0x10);
  CurrentEvent e = decode(both);
  EXPECT_FLOAT_EQ(e.SeismicScale, 0.125f);
  // The raw peak 0x6010 less both gain bits is 16; doubling it and multiplying by the acoustic
  // range of 2 gives 64.
  EXPECT_EQ(e.PeakCounts[0], 16 * 2 * 2);
  EXPECT_FLOAT_EQ(decode(WithByte(hex, 9, 0x20)).SeismicScale, 0.5f);
  EXPECT_FLOAT_EQ(decode(WithByte(hex, 9, 0x40)).SeismicScale, 0.25f);

  // A nonzero second setting replaces the scale from the gain bits with its reciprocal: 1 / 2.5 =
  // 0.4 instead of 0.5.
  EXPECT_FLOAT_EQ(decode(hex, {0, 2.5f}).SeismicScale, 0.4f);
  // The first setting doubles the seismic peaks and the vector sum: 300 becomes 600 and 48 becomes
  // 96.
  CurrentEvent doubled = decode(hex, {1, 0});
  EXPECT_EQ(doubled.PeakCounts[1], 600);
  EXPECT_EQ(doubled.PeakCounts[3], 200);
  EXPECT_FLOAT_EQ(doubled.VectorSumPeak, 96.0f);

  CurrentEvent hexDoubled;
  DecodeHexHeader(hexDoubled, st, hex, {1, 0});
  EXPECT_EQ(hexDoubled.PeakCounts[2], 400);
}

TEST(HeaderDecoder, ExtendedAcousticRangeIsBinaryOnly) {
  std::string hex = WithByte(kExampleHex, 43, 0x81);  // rate doubling and extended range
  StatusWords st;
  CurrentEvent a, b;
  DecodeHeader(a, st, BytesOfHex(hex), {});
  DecodeHexHeader(b, st, hex, {});
  EXPECT_EQ(a.AcousticRange, 8);
  // Range 2 adds 6 to the trigger and range 8 adds 18, hence 12 more than the ordinary 126.
  EXPECT_EQ(a.AcousticTrigger, 126 + 12);
  EXPECT_EQ(a.AcousticDivisor, 4);
  EXPECT_EQ(a.PeakCounts[0], 336 * 2 * 8);
  EXPECT_EQ(b.AcousticRange, 2);
  EXPECT_EQ(b.AcousticTrigger, 126);
}

// In the binary form an overflowing assignment leaves its field as it was and decoding goes on;
// the text form throws instead.
TEST(HeaderDecoder, OverflowSkipsTheStepInBinaryAndFailsInText) {
  std::string hex = kExampleHex;
  // Radial peak 0x8000 and record length 0x9000 do not fit 16-bit fields.
  hex = WithByte(WithByte(hex, 11, 0x80), 12, 0x00);
  hex = WithByte(WithByte(hex, 47, 0x90), 48, 0x00);
  CurrentEvent e;
  e.PeakCounts[1] = 77;
  e.RecordLength = 500;
  e.SampleBound = 11;
  StatusWords st;
  DecodeHeader(e, st, BytesOfHex(hex), {});
  EXPECT_EQ(e.PeakCounts[1], 77);
  EXPECT_EQ(e.RecordLength, 500);
  // The bound is worked out from the surviving length, 500 + 562, not from the rejected 0x9000.
  EXPECT_EQ(e.SampleBound, 1062);
  EXPECT_EQ(e.PeakCounts[2], 200) << "later steps still run";

  // RecordLength + 562 above 32767 fails only that step.
  std::string longRec = WithByte(WithByte(kExampleHex, 47, 0x7F), 48, 0x00);
  CurrentEvent f;
  f.SampleBound = 9;
  DecodeHeader(f, st, BytesOfHex(longRec), {});
  EXPECT_EQ(f.RecordLength, 0x7F00);
  // 0x7F00 is 32512 and fits, but adding 562 gives 33074, so the length is stored and the bound
  // keeps its old 9.
  EXPECT_EQ(f.SampleBound, 9);

  // A seismic peak of 16384 or more overflows when doubled for 40 in/s units.
  std::string big = WithByte(WithByte(kExampleHex, 13, 0x40), 14, 0x00);
  CurrentEvent g;
  DecodeHeader(g, st, BytesOfHex(big), {1, 0});
  // Doubling 16384 gives 32768, one above the 16-bit limit, so this peak stays undoubled while its
  // neighbour still goes from 300 to 600.
  EXPECT_EQ(g.PeakCounts[2], 16384);
  EXPECT_EQ(g.PeakCounts[1], 600);

  CurrentEvent h;
  try {
    DecodeHexHeader(h, st, WithByte(WithByte(kExampleHex, 47, 0x90), 48, 0x00), {});
    // Without this line the test would pass if nothing were thrown.
    ADD_FAILURE() << "no overflow";
  } catch (const RuntimeError& err) {
    EXPECT_EQ(err.Number(), kErrOverflow);
  }
}

// A zero byte skips only its own assignment; later adjustments still act on the old value. The
// trigger gains 6 for range 2 (100 to 106), and the rate is doubled (300 to 600).
TEST(HeaderDecoder, ZeroTriggerAndDivisorKeepPreviousValues) {
  std::string hex = WithByte(WithByte(kExampleHex, 6, 0), 7, 0);
  CurrentEvent e;
  e.AcousticTrigger = 100;
  e.SampleRate = 300;
  StatusWords st;
  DecodeHeader(e, st, BytesOfHex(hex), {});
  EXPECT_EQ(e.AcousticTrigger, 106);
  EXPECT_EQ(e.SampleRate, 600);
}

// Digits past the end of the text and pairs that are not hex read as 0 rather than raising an
// error. A length of 0 is below 70, so the bound is 0 too.
TEST(HeaderDecoder, ShortOrGarbageTextCountsAsZero) {
  CurrentEvent e;
  StatusWords st;
  DecodeHexHeader(e, st, "00000000ZZ", {});
  EXPECT_EQ(e.SeismicTrigger, 0);
  EXPECT_EQ(e.RecordLength, 0);
  EXPECT_EQ(e.SampleBound, 0);
  EXPECT_EQ(e.SerialNumber, "0");
}

}  // namespace
}  // namespace quorvane::eventfile
