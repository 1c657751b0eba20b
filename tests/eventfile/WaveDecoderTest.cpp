#include "eventfile/WaveDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eventfile/EventVerdict.h"

namespace quorvane::eventfile {
namespace {

const char kExampleStream[] = "8580F7E837F008097FD0042020180A03E4000";

struct Decoded {
  CurrentEvent ev;
  StatusWords st;
  WaveOutcome outcome;
};

Decoded Decode(const std::string& stream, int bound, WaveDecodeContext ctx = {}, int16_t hasComments = 0,
               int16_t acousticRange = 1) {
  Decoded d;
  d.ev.SampleBound = static_cast<int16_t>(bound);
  d.ev.HasComments = hasComments;
  d.ev.AcousticRange = acousticRange;
  CharStream in(stream);
  d.outcome = DecompressWave(d.ev, d.st, in, ctx);
  return d;
}

// Builds a stream from groups of (bit count, value), padded with zero bits to
// whole characters.
std::string Bits(std::initializer_list<std::pair<int, int>> groups, int extraChars = 1) {
  std::string bits;
  for (auto [n, v] : groups)
    for (int i = n - 1; i >= 0; --i) bits.push_back(((v >> i) & 1) ? '1' : '0');
  while (bits.size() % 4) bits.push_back('0');
  std::string out;
  for (size_t i = 0; i < bits.size(); i += 4) out.push_back("0123456789ABCDEF"[std::stoi(bits.substr(i, 4), nullptr, 2)]);
  out.append(static_cast<size_t>(extraChars), '0');
  return out;
}

TEST(WaveDecoder, WorkedExample) {
  Decoded d = Decode(kExampleStream, 4);
  ASSERT_EQ(d.outcome, WaveOutcome::Decoded);
  EXPECT_NE(d.st.TextBuffer, "F");
  const auto& s = d.ev.EventData;
  ASSERT_EQ(s.Channels(), 5);
  ASSERT_EQ(s.Bound(), 4);
  const int expected[5][3] = {{10, 16, 12}, {-2, -4, -2}, {3, 3, 3}, {-1, 0, 16}, {0, 0, 0}};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(s(c, 0), 0);
    EXPECT_EQ(s(c, 4), 0);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(s(c, i), expected[c][i - 1]) << "channel " << c << " sample " << i;
  }
}

TEST(WaveDecoder, FirstSampleRule) {
  // Only channel 0 matters; the other channels read the first value 0.
  struct Case {
    int value;
    int expected;
  } cases[] = {{0, 0}, {1, -127}, {255, 127}, {133, 5}};
  for (auto c : cases) {
    Decoded d = Decode(Bits({{8, c.value}, {8, 0}, {8, 0}, {8, 0}, {8, 0}}), 2);
    ASSERT_EQ(d.outcome, WaveOutcome::Decoded);
    EXPECT_EQ(d.ev.EventData(0, 1), 2 * c.expected) << c.value;  // acoustic doubled by scaling
  }
}

TEST(WaveDecoder, WidthChangeTakesTheEscapeValueAsADelta) {
  // Sample 2 of channel 1: escape, width 3, value 4 = delta +4.
  Decoded d = Decode(Bits({{8, 0}, {8, 130}, {8, 0}, {8, 0}, {8, 0},  // sample 1: channel 1 = 2
                           {8, 0}, {8, 128}, {4, 9}, {3, 4}, {8, 0}, {8, 0}, {8, 0},
                           {8, 0}, {3, 4}, {4, 15}, {8, 100}, {8, 0}, {8, 0}, {8, 0}}),
                     4);
  ASSERT_EQ(d.outcome, WaveOutcome::Decoded);
  EXPECT_EQ(d.ev.EventData(1, 1), 2);
  EXPECT_EQ(d.ev.EventData(1, 2), 6);
  // At width 3 the value 4 is the escape again: absolute 100 - 128.
  EXPECT_EQ(d.ev.EventData(1, 3), -28);
}

TEST(WaveDecoder, RepeatRuns) {
  // Channel 2 repeats with code 0 count 0 (this sample only) at sample 2,
  // then channel 3 repeats with code 7 count 15 (this and the next 127).
  std::vector<std::pair<int, int>> groups = {{8, 0}, {8, 0}, {8, 140}, {8, 140}, {8, 0}};
  // Sample 2.
  groups.insert(groups.end(), {{8, 0}, {8, 0}, {8, 128}, {4, 0}, {4, 0}, {8, 128}, {4, 7}, {4, 15}, {8, 0}});
  // Sample 3: channel 2 decodes a delta again; channel 3 repeats silently.
  groups.insert(groups.end(), {{8, 0}, {8, 0}, {8, 1}, {8, 0}});
  for (int j = 4; j <= 129; ++j) groups.insert(groups.end(), {{8, 0}, {8, 0}, {8, 0}, {8, 0}});
  // Sample 130: channel 3 reads again.
  groups.insert(groups.end(), {{8, 0}, {8, 0}, {8, 0}, {8, 3}, {8, 0}});
  std::string bits;
  for (auto [n, v] : groups)
    for (int i = n - 1; i >= 0; --i) bits.push_back(((v >> i) & 1) ? '1' : '0');
  while (bits.size() % 4) bits.push_back('0');
  std::string stream;
  for (size_t i = 0; i < bits.size(); i += 4) stream.push_back("0123456789ABCDEF"[std::stoi(bits.substr(i, 4), nullptr, 2)]);
  stream += "0";
  Decoded d = Decode(stream, 131);
  ASSERT_EQ(d.outcome, WaveOutcome::Decoded);
  const auto& s = d.ev.EventData;
  EXPECT_EQ(s(2, 1), 12);
  EXPECT_EQ(s(2, 2), 12);
  EXPECT_EQ(s(2, 3), 13);
  for (int j = 1; j <= 129; ++j) ASSERT_EQ(s(3, j), 12) << j;
  EXPECT_EQ(s(3, 130), 15);
}

TEST(WaveDecoder, RepeatAtSampleOneGivesZero) {
  Decoded d = Decode(Bits({{8, 128}, {4, 0}, {4, 2}, {8, 0}, {8, 0}, {8, 0}, {8, 0}, {8, 0}, {8, 0}, {8, 0}, {8, 0},
                           {8, 0}, {8, 0}, {8, 0}, {8, 0}}),
                     4);
  ASSERT_EQ(d.outcome, WaveOutcome::Decoded);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(d.ev.EventData(0, i), 0);
}

TEST(WaveDecoder, CharactersInsideAndBeforeTheStream) {
  // Before the first nibble, characters outside "0".."z" are skipped; after
  // it, every character is one nibble and non-hexadecimal ones count 0.
  std::string plain = Bits({{8, 133}, {8, 0}, {8, 0}, {8, 0}, {8, 0}});
  Decoded a = Decode("\r\n ~" + plain, 2);
  ASSERT_EQ(a.outcome, WaveOutcome::Decoded);
  EXPECT_EQ(a.ev.EventData(0, 1), 10);
  std::string withBreak = plain;
  withBreak[3] = '\n';  // the fourth character was already 0
  Decoded b = Decode(withBreak, 2);
  ASSERT_EQ(b.outcome, WaveOutcome::Decoded);
  EXPECT_EQ(b.ev.EventData(0, 1), 10);
  std::string lower = "8a";  // 138 - 128 = 10, then the padding
  Decoded c = Decode(lower + "00000000" + "0", 2);
  EXPECT_EQ(c.ev.EventData(0, 1), 20);
}

TEST(WaveDecoder, StreamEndingOnACharacterBoundaryNeedsOneMoreCharacter) {
  std::string exact = Bits({{8, 133}, {8, 0}, {8, 0}, {8, 0}, {8, 0}}, 0);
  Decoded fail = Decode(exact, 2);
  EXPECT_EQ(fail.outcome, WaveOutcome::Damaged);
  EXPECT_EQ(fail.st.TextBuffer, "F");
  // The sample the stream ended in (its status row was never read) is not
  // kept: the wave data ends before it.
  EXPECT_EQ(fail.ev.EventData(0, 1), 0);
  EXPECT_EQ(fail.ev.WaveDataEnd, 0);
  Decoded ok = Decode(exact + "0", 2);
  EXPECT_EQ(ok.outcome, WaveOutcome::Decoded);
  // A stream that ends inside a character needs nothing after it.
  Decoded inside = Decode(kExampleStream, 4);
  EXPECT_EQ(inside.outcome, WaveOutcome::Decoded);
}

TEST(WaveDecoder, EmptyInputIsAnEventWithoutWaveData) {
  for (const char* input : {"", "\r\n  ", "~~~"}) {
    Decoded d = Decode(input, 4);
    EXPECT_EQ(d.outcome, WaveOutcome::NoWaveData) << input;
    EXPECT_EQ(d.st.TextBuffer, "F");
  }
  Decoded truncated = Decode("8580F7", 4);
  EXPECT_EQ(truncated.outcome, WaveOutcome::Damaged);
}

TEST(WaveDecoder, CommentBlockFromTheLast240Characters) {
  std::string block;
  for (int k = 0; k < 6; ++k) {
    std::string line = "Line " + std::to_string(k);
    line.resize(40, ' ');
    block += line;
  }
  std::string stream = std::string(kExampleStream) + "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX" + block + "\r\n";
  Decoded d = Decode(stream, 4, {}, 1);
  ASSERT_EQ(d.outcome, WaveOutcome::Decoded);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(d.ev.EventComments[static_cast<size_t>(k)], "Line " + std::to_string(k));

  // 100 characters change lines 4 and 5 only.
  CurrentEvent ev;
  for (auto& l : ev.EventComments) l = "old";
  ev.SampleBound = 4;
  ev.HasComments = 1;
  ev.AcousticRange = 1;
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back(static_cast<char>('A' + i % 26));
  std::string s2 = std::string(kExampleStream) + hundred;
  CharStream in(s2);
  StatusWords st;
  ASSERT_EQ(DecompressWave(ev, st, in, {}), WaveOutcome::Decoded);
  EXPECT_EQ(ev.EventComments[0], "old");
  EXPECT_EQ(ev.EventComments[3], "old");
  EXPECT_EQ(ev.EventComments[4], hundred.substr(20, 40));
  EXPECT_EQ(ev.EventComments[5], hundred.substr(60, 40));

  // Nothing after the wave data: all samples decoded and scaled as a whole
  // stream's, and a failure; the wave data is whole.
  Decoded none = Decode(kExampleStream, 4, {}, 1);
  EXPECT_EQ(none.outcome, WaveOutcome::Damaged);
  EXPECT_EQ(none.ev.EventData(0, 1), 10);
  EXPECT_EQ(none.ev.WaveDataEnd, 4);
  EXPECT_TRUE(WaveDataWhole(none.ev));
  Decoded blanks = Decode(std::string(kExampleStream) + "\r\n\r\n", 4, {}, 1);
  EXPECT_EQ(blanks.outcome, WaveOutcome::Damaged);

  // The binary layout takes its lines elsewhere.
  WaveDecodeContext binary;
  binary.binaryVariant = true;
  Decoded b = Decode(kExampleStream, 4, binary, 1);
  EXPECT_EQ(b.outcome, WaveOutcome::Decoded);
}

TEST(WaveDecoder, ScalingByStatusBitsAcousticRangeAnd40Ips) {
  // Status of sample 1 has bit values 2 and 4: k = 2. Sample 2 also has bit value 1: 4k.
  std::string stream = Bits({{8, 131}, {8, 131}, {8, 131}, {8, 131}, {8, 134},  // 3, 3, 3, 3, status 6
                             {8, 0}, {8, 0}, {8, 0}, {8, 0}, {8, 1}});         // same, status 7
  Decoded d = Decode(stream, 3, {}, 0, 4);
  ASSERT_EQ(d.outcome, WaveOutcome::Decoded);
  const auto& s = d.ev.EventData;
  EXPECT_EQ(s(0, 1), 3 * 8);
  EXPECT_EQ(s(1, 1), 3 * 2);
  EXPECT_EQ(s(1, 2), 3 * 8);
  EXPECT_EQ(s(4, 2), 7) << "status row is not scaled";

  WaveDecodeContext ips;
  ips.gains.Is40IPS = 1;
  Decoded e = Decode(stream, 3, ips, 0, 1);
  EXPECT_EQ(e.ev.EventData(0, 1), 6);
  EXPECT_EQ(e.ev.EventData(2, 1), 12);
  EXPECT_EQ(e.ev.EventData(3, 2), 48);
}

class CountingProgress : public Progress {
 public:
  void SetRange(int lo, int hi) override {
    minimum = lo;
    maximum = hi;
  }
  void SetValue(int v) override { values.push_back(v); }
  void Yield() override { ++yields; }
  int minimum = -1, maximum = -1, yields = 0;
  std::vector<int> values;
};

TEST(WaveDecoder, ProgressEveryHundredSamplesUnlessCommOrWord) {
  std::string stream(1 + 5 * 260 * 2, '0');  // all deltas 0
  stream[0] = '0';
  CountingProgress p;
  WaveDecodeContext ctx;
  ctx.progress = &p;
  Decoded d = Decode(stream, 260, ctx);
  ASSERT_EQ(d.outcome, WaveOutcome::Decoded);
  EXPECT_EQ(p.minimum, 1);
  EXPECT_EQ(p.maximum, 260);
  EXPECT_EQ(p.values.size(), 1u + 10u);  // start, then 5 per multiple of 100
  EXPECT_EQ(p.values.back(), 200);
  EXPECT_EQ(p.yields, 10);

  CountingProgress word;
  ctx.progress = &word;
  ctx.ReportName = "Word Standard";
  Decode(stream, 260, ctx);
  EXPECT_EQ(word.values.size(), 11u);
  EXPECT_EQ(word.yields, 0);

  CountingProgress comm;
  ctx.progress = &comm;
  ctx.ReportName = "";
  ctx.ModeFlag = "Comm";
  Decode(stream, 260, ctx);
  EXPECT_EQ(comm.values.size(), 1u);
  EXPECT_EQ(comm.yields, 0);
}

TEST(WaveDecoder, HexOfBytes) { EXPECT_EQ(HexOfBytes(std::string("\x00\x1f\xa0", 3)), "001FA0"); }

}  // namespace
}  // namespace quorvane::eventfile
