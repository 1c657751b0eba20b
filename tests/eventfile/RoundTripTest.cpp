// Files written by our own writer read back to what was written, for every
// layout, on random waves; damaged copies never crash the reader.
#include <gtest/gtest.h>

#include <random>

#include "eventfile/ReaderFixture.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::eventfile {
namespace {

namespace ts = quorvane::testsupport;

using RoundTrip = ReaderTest;

// Both ends are inclusive, and lo must not exceed hi, so a caller that picks an index has to rule
// out an empty range first. The standard fixes the output of mt19937 but not of the distribution,
// so a seed repeats its events only with the same standard library.
int Uniform(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Gives 0 to 40 characters with codes 33 to 121, so the only space is the one set at len / 2 in
// lines longer than 4. That index is at least 2 and never the last, so trimming cannot change a
// line. Quotes and '#' can occur.
std::string RandomLine(std::mt19937& rng) {
  int len = Uniform(rng, 0, 40);
  std::string s;
  for (int i = 0; i < len; ++i) s.push_back(static_cast<char>(Uniform(rng, 33, 121)));
  if (len > 4) s[static_cast<size_t>(len / 2)] = ' ';
  return s;
}

// A random walk that mixes small steps, flat stretches, width changes and
// jumps that need an absolute value, all within what the stream can code.
std::vector<int32_t> RandomRow(std::mt19937& rng, int bound, bool status) {
  // The loops below fill 1 to bound - 1; the slots at 0 and at bound stay zero.
  std::vector<int32_t> row(static_cast<size_t>(bound) + 1, 0);
  if (status) {
    int32_t v = Uniform(rng, 0, 7);
    for (int i = 1; i < bound; ++i) {
      // The status changes about once in 51 samples, giving long runs of equal values from 0 to 7.
      if (Uniform(rng, 0, 50) == 0) v = Uniform(rng, 0, 7);
      row[static_cast<size_t>(i)] = v;
    }
    return row;
  }
  int32_t v = Uniform(rng, -128, 127);
  int scale = Uniform(rng, 1, 128);
  for (int i = 1; i < bound; ++i) {
    int mode = Uniform(rng, 0, 20);
    // The first sample keeps the start value, which fits a signed byte, whatever mode was drawn.
    if (i == 1) {
    } else if (mode == 0) {
      v = Uniform(rng, -128, 127);  // a jump: absolute value
    } else if (mode < 4) {
      // flat: repeat
    } else if (mode == 4) {
      // Only the step size changes here; the sample itself repeats the last value.
      scale = Uniform(rng, 1, 128);
    } else {
      // Steps reach from -127 to 128 at most: scale 10 gives -10 to 10, scale 128 gives -127 to
      // 128.
      v += Uniform(rng, -std::min(scale, 127), std::min(scale, 128));
    }
    row[static_cast<size_t>(i)] = v;
  }
  return row;
}

ts::EventFileSpec RandomSpec(std::mt19937& rng, bool binary) {
  ts::EventFileSpec s;
  ts::RawHeader& h = s.header;
  h.seismicTrigger = static_cast<uint8_t>(Uniform(rng, 0, 255));
  h.acousticTrigger = static_cast<uint8_t>(Uniform(rng, 1, 255));
  h.rateDivisor = static_cast<uint8_t>(1 << Uniform(rng, 0, 3));
  // Yields 0, 1, 16 or 17. The checks take 16 and above to mean that the header announces comment
  // lines.
  h.flags = static_cast<uint8_t>((Uniform(rng, 0, 1) ? 0x10 : 0) | Uniform(rng, 0, 1));
  // The gain code sits in bits 13 and 14 above a 12-bit acoustic value: code 2 with 100 gives
  // 16384 + 100 = 16484.
  h.gainAndAcoustic = static_cast<uint16_t>((Uniform(rng, 0, 3) << 13) | Uniform(rng, 0, 4095));
  h.peakR = static_cast<uint16_t>(Uniform(rng, 0, 4095));
  h.peakV = static_cast<uint16_t>(Uniform(rng, 0, 4095));
  h.peakT = static_cast<uint16_t>(Uniform(rng, 0, 4095));
  h.freqA = static_cast<uint16_t>(Uniform(rng, 0, 4095));
  h.freqR = static_cast<uint16_t>(Uniform(rng, 0, 4095));
  h.freqV = static_cast<uint16_t>(Uniform(rng, 0, 4095));
  h.freqT = static_cast<uint16_t>(Uniform(rng, 0, 4095));
  h.battery = static_cast<uint8_t>(Uniform(rng, 0, 255));
  h.month = static_cast<uint8_t>(Uniform(rng, 1, binary ? 12 : 9));
  // Stopping at 28 keeps the day valid in every month.
  h.day = static_cast<uint8_t>(Uniform(rng, 1, 28));
  h.year = static_cast<uint8_t>(Uniform(rng, 0, 99));
  // Half the hours carry an extra 128 that the reader must strip: 9 is stored as 137, and 137 &
  // 127 is 9 again.
  h.hour = static_cast<uint8_t>(Uniform(rng, 0, 23) + (Uniform(rng, 0, 1) ? 128 : 0));
  h.minute = static_cast<uint8_t>(Uniform(rng, 0, 59));
  h.word43 = static_cast<uint16_t>((Uniform(rng, 0, 1) ? 0x8000 : 0) | (binary && Uniform(rng, 0, 1) ? 0x100 : 0));
  // Hexadecimal serials stay within 12 bits because larger ones do not survive that layout: the
  // second event tests expect 5000 (0x1388) to come back as 904 (0x388).
  h.serial = static_cast<uint16_t>(Uniform(rng, 0, binary ? 65535 : 4095));
  // One event in four gets a length below 70; an even draw over 2 to 600 would make such short
  // records much rarer.
  h.recordLength = static_cast<uint16_t>(Uniform(rng, 0, 3) == 0 ? Uniform(rng, 2, 69) : Uniform(rng, 70, 600));
  // Must follow the record length and precede the rows, which take their size from this bound.
  s.wave.sampleBound = ts::SampleBoundFor(h.recordLength);
  for (int c = 0; c < 5; ++c) s.wave.rows[static_cast<size_t>(c)] = RandomRow(rng, s.wave.sampleBound, c == 4);
  // Three digits, so padding to three places cannot alter the number.
  s.eventNumber = std::to_string(Uniform(rng, 100, 999));
  std::array<std::string, 6> lines;
  for (auto& l : lines) l = RandomLine(rng);
  s.comments = lines;
  s.commentsAsTrailer = Uniform(rng, 0, 1) == 1;
  s.calDate = "0" + std::to_string(Uniform(rng, 1, 9)) + "/15/2003";
  for (auto& f : s.aHeadingFields) f = RandomLine(rng);
  // The heading fields of the "A" layout are written between double quotes, so a quote inside one
  // would end it early. The comment lines are not quoted there and keep theirs.
  for (auto& f : s.aHeadingFields)
    for (char& c : f)
      if (c == '"') c = '\'';
  return s;
}

// Compares the four wave channels after scaling, including the zero slots at both ends. A failed
// ASSERT leaves only this helper, so the calling test goes on.
void ExpectSamples(const CurrentEvent& e, const ts::EventFileSpec& s, int acousticRange) {
  const auto scaled = ts::ScaledRows(s.wave, acousticRange);
  ASSERT_EQ(e.EventData.Channels(), 5);
  ASSERT_EQ(e.EventData.Bound(), s.wave.sampleBound);
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= s.wave.sampleBound; ++i)
      ASSERT_EQ(e.EventData(c, i), scaled[static_cast<size_t>(c)][static_cast<size_t>(i)]) << "channel " << c << " sample " << i;
  // Status values are compared unscaled, and only over the samples RandomRow fills.
  for (int i = 1; i < s.wave.sampleBound; ++i) ASSERT_EQ(e.EventData(kStatus, i), s.wave.rows[4][static_cast<size_t>(i)]);
}

void ExpectHeader(const CurrentEvent& e, const ts::RawHeader& h, bool binary) {
  EXPECT_EQ(e.SeismicTrigger, h.seismicTrigger);
  EXPECT_EQ(e.PeakCounts[1], h.peakR);
  EXPECT_EQ(e.PeakCounts[2], h.peakV);
  EXPECT_EQ(e.PeakCounts[3], h.peakT);
  EXPECT_EQ(e.PeakFreqA, h.freqA);
  EXPECT_EQ(e.PeakFreqT, h.freqT);
  EXPECT_EQ(e.BatteryLevel, h.battery);
  EXPECT_EQ(e.RecordLength, h.recordLength);
  EXPECT_EQ(e.SampleRate, ts::SampleRateOf(h));
  EXPECT_EQ(e.AcousticRange, ts::AcousticRangeOf(h, binary));
  EXPECT_EQ(e.HasComments, h.flags >= 16 ? 1 : 0);
  EXPECT_EQ(e.SerialNumber, std::to_string(h.serial));
  // Comparing numbers lets one check serve all layouts, whether a part is written "09" or "9". An
  // empty part makes stoi throw, which also fails the test.
  EXPECT_EQ(std::stoi(e.EventMonth), h.month);
  EXPECT_EQ(std::stoi(e.EventDay), h.day);
  // The remainder accepts a four-digit and a short year alike: "2003" and "3" both give 3.
  EXPECT_EQ(std::stoi(e.EventYear) % 100, h.year);
  EXPECT_EQ(std::stoi(e.EventHour), h.hour & 127);
  EXPECT_EQ(std::stoi(e.EventMinute), h.minute);
}

TEST_F(RoundTrip, RandomBinaryEvents) {
  std::mt19937 rng(20031);
  for (int iter = 0; iter < 40; ++iter) {
    SCOPED_TRACE(iter);
    // The workspace is not reset between iterations, so a value left by the previous event can
    // show up as a mismatch.
    ts::EventFileSpec s = RandomSpec(rng, true);
    Read(Write("R.DTB", ts::WriteBinaryEvent(s)));
    ASSERT_NE(ws.Status.TextBuffer, "F");
    const CurrentEvent& e = ws.Current;
    ExpectHeader(e, s.header, true);
    EXPECT_EQ(e.EventNumber, s.eventNumber);
    EXPECT_EQ(e.CalibrationDate, *s.calDate);
    ExpectSamples(e, s, ts::AcousticRangeOf(s.header, true));
    // With neither a trailer nor flags of 16 or more, the file carries no comment lines and there
    // is nothing to compare.
    const bool linesInFile = s.commentsAsTrailer || s.header.flags >= 16;
    for (size_t k = 0; k < 6 && linesInFile; ++k)
      EXPECT_EQ(e.EventComments[k], s.commentsAsTrailer ? Trim((*s.comments)[k]) : TrimRight((*s.comments)[k]));
  }
}

TEST_F(RoundTrip, RandomHexadecimalEvents) {
  std::mt19937 rng(1108);
  for (int iter = 0; iter < 40; ++iter) {
    SCOPED_TRACE(iter);
    const bool layoutA = iter % 2 == 0;
    ts::EventFileSpec s = RandomSpec(rng, false);
    // Marker lines planted before each read: one that survives shows up as "p0" to "p5" in the
    // comparison below.
    ws.Current.EventComments = {"p0", "p1", "p2", "p3", "p4", "p5"};
    Read(Write(layoutA ? "R.DTA" : "R.DTE", ts::WriteHexEvent(s, layoutA)));
    ASSERT_NE(ws.Status.TextBuffer, "F");
    const CurrentEvent& e = ws.Current;
    ExpectHeader(e, s.header, false);
    ExpectSamples(e, s, ts::AcousticRangeOf(s.header, false));
    for (size_t k = 0; k < 6; ++k) {
      // The lines the file does not give are empty, never the ones before.
      std::string expected;
      // The comment block wins over heading fields. Flags 17 expect the comments in either layout;
      // flags 1 expect the first three heading fields in layout "A" and empty lines in layout "E".
      if (s.header.flags >= 16) {
        expected = TrimRight((*s.comments)[k]);
      } else if (layoutA && k < 3 && !s.aHeadingFields[k].empty()) {
        expected = s.aHeadingFields[k];
      }
      EXPECT_EQ(e.EventComments[k], expected) << k;
    }
  }
}

// Whatever was read before (a file of any layout with heading lines,
// calibration date and a doubled acoustic range, or a file that fails), a
// read gives exactly what reading the file alone gives: none of the
// earlier event's lines, date, flags, ranges, peaks or samples stays.
TEST_F(RoundTrip, EveryReadStartsFromNothing) {
  // Writes one synthetic event in the layout named by the last letter of the file name. The owning
  // and bare variants differ in number, seed, gain, rate, range and headings, so a leftover from
  // one is visible in the other.
  const auto write = [&](const std::string& name, bool own) {
    ts::SynthOptions o;
    o.eventNo = own ? 7 : 4;
    o.seed = own ? 7u : 4u;
    o.headingBlock = own;
    o.acousticRange2 = own;
    o.gainCode = own ? 2 : 0;
    o.rateDivisor = own ? 1 : 2;
    ts::EventFileSpec spec = ts::MakeBlastEvent(o);
    if (!own) spec.calDate.reset();
    const char layout = name.back();
    if (layout == 'B') return Write(name, ts::WriteBinaryEvent(spec));
    if (!own) spec.aHeadingFields = {};
    return Write(name, ts::WriteHexEvent(spec, layout == 'A'));
  };
  const std::vector<std::string> owning = {write("OWN.DTB", true), write("OWN.DTA", true), write("OWN.DTE", true)};
  const std::vector<std::string> bare = {write("BARE.DTB", false), write("BARE.DTA", false),
                                         write("BARE.DTE", false)};
  // The fields a read gives, as one text.
  const auto fields = [](const CurrentEvent& e) {
    // The samples enter only through their bound, with -1 for none.
    std::string t = e.EventNumber + "|" + e.EventYear + e.EventMonth + e.EventDay + e.EventHour + e.EventMinute + "|" +
                    e.SerialNumber + "|" + std::to_string(e.SampleRate) + "|" + std::to_string(e.SampleBound) + "|" +
                    std::to_string(e.HasComments) + std::to_string(e.AcousticRange) +
                    std::to_string(e.AcousticDivisor) + "|" + std::to_string(e.SeismicScale) + "|" +
                    std::to_string(e.VectorSumPeak) + "|" + e.CalibrationDate + "|" +
                    std::to_string(e.EventData.Empty() ? -1 : e.EventData.Bound());
    for (int16_t p : e.PeakCounts) t += "|" + std::to_string(p);
    for (const std::string& line : e.EventComments) t += "|" + line;
    return t;
  };
  std::vector<std::string> before = owning;
  before.insert(before.end(), bare.begin(), bare.end());
  // Never written, so reading it fails. It serves only as the earlier read and is skipped as the
  // next one.
  before.push_back("GONE.DTB");
  for (const char* mode : {"", kModeInformation})
    for (const std::string& file : before) {
      for (const std::string& next : before) {
        if (next == "GONE.DTB") continue;
        SCOPED_TRACE(file + " then " + next + " " + mode);
        // The first read on a fresh workspace sets the reference. The workspace is then cleared
        // again, so the second result depends only on the pair under test: 7 earlier files by 6
        // next files in each of 2 modes.
        ws = EventWorkspace{};
        Read(next, mode);
        const std::string alone = fields(ws.Current);
        ws = EventWorkspace{};
        Read(file);
        Read(next, mode);
        EXPECT_EQ(fields(ws.Current), alone);
        // Relies on Write returning the bare file name, without a directory.
        if (next.starts_with("BARE")) {
          EXPECT_EQ(ws.Current.CalibrationDate, "");
          for (const std::string& line : ws.Current.EventComments) EXPECT_EQ(line, "");
        }
      }
    }
  // The files do hold what the table says.
  ws = EventWorkspace{};
  // Guards against an empty proof: if the owning files held no date, lines or doubled range, the
  // comparisons above would pass without testing anything.
  Read("OWN.DTB");
  EXPECT_EQ(ws.Current.CalibrationDate, "03/14/2026");
  EXPECT_NE(ws.Current.EventComments[0], "");
  EXPECT_EQ(ws.Current.AcousticRange, 2);
}

TEST_F(RoundTrip, TextLayouts) {
  std::mt19937 rng(77);
  for (int iter = 0; iter < 12; ++iter) {
    SCOPED_TRACE(iter);
    ts::TextEventSpec t;
    t.seismicTrigger = Uniform(rng, 0, 255);
    t.acousticTrigger = Uniform(rng, 100, 148);
    t.sampleRate = 1024;
    t.sampleBound = Uniform(rng, 100, 400);
    t.recordLength = t.sampleBound - 50;
    t.n = Uniform(rng, 50, 300);
    t.seismicScale = 0.25;
    for (auto& p : t.peaks) p = Uniform(rng, 0, 30000);
    for (auto& f : t.freqs) f = Uniform(rng, 0, 1000);
    t.vectorSum = Uniform(rng, 0, 30000);
    const int kind = iter % 3;  // uc, uncompressed, S
    // The S layout takes its bound from n, so n = 100 gives 150 samples and t.sampleBound plays no
    // part.
    const int bound = kind == 2 ? t.n + 50 : t.sampleBound;
    for (int c = 0; c < 4; ++c) {
      auto& row = t.samples[static_cast<size_t>(c)];
      row.assign(static_cast<size_t>(bound) + 1, 0);
      // Values go beyond 16 bits on purpose, so the samples must be held in a wider type. In the S
      // layout the acoustic channel is zero before sample n.
      for (int i = 1; i <= bound; ++i) row[static_cast<size_t>(i)] = (kind == 2 && c == 0 && i < t.n) ? 0 : Uniform(rng, -40000, 40000);
    }
    t.headings3 = std::array<std::string, 3>{"one", "two", "three"};
    t.headings6 = {"a", "b", "c", "d", "e", "f"};
    // Two layouts share the name "T.C", so the reader has to tell them apart by content.
    const std::string name = kind == 2 ? "T.S" : "T.C";
    const std::string bytes = kind == 0 ? ts::WriteUcEvent(t) : kind == 1 ? ts::WriteUncompressedEvent(t) : ts::WriteSEvent(t);
    Read(Write(name, bytes));
    ASSERT_EQ(ws.Status.TextBuffer, "");
    const CurrentEvent& e = ws.Current;
    ASSERT_EQ(e.SampleBound, bound);
    ASSERT_EQ(e.EventData.Channels(), 4);
    for (int c = 0; c < 4; ++c)
      for (int i = 1; i <= bound; ++i) ASSERT_EQ(e.EventData(c, i), t.samples[static_cast<size_t>(c)][static_cast<size_t>(i)]);
    EXPECT_EQ(e.SeismicTrigger, t.seismicTrigger);
    EXPECT_EQ(e.AcousticTrigger, t.acousticTrigger);
    EXPECT_EQ(e.PeakCounts[2], t.peaks[2]);
    EXPECT_EQ(e.PeakFreqR, t.freqs[1]);
    if (kind == 0) {
      EXPECT_EQ(e.EventComments[2], "three");
    }
    if (kind == 2) {
      EXPECT_EQ(e.EventComments[5], "f");
      // The S layout reads back as 1000 although the spec says 1024.
      EXPECT_EQ(e.SampleRate, 1000);
      EXPECT_FLOAT_EQ(e.VectorSumPeak, static_cast<float>(t.vectorSum));
    }
  }
}

TEST_F(RoundTrip, DamagedCopiesNeverCrashTheReader) {
  std::mt19937 rng(4242);
  for (int iter = 0; iter < 60; ++iter) {
    const int layout = iter % 3;
    ts::EventFileSpec s = RandomSpec(rng, layout == 0);
    std::string bytes = layout == 0 ? ts::WriteBinaryEvent(s) : ts::WriteHexEvent(s, layout == 1);
    const char* name = layout == 0 ? "D.DTB" : layout == 1 ? "D.DTA" : "D.DTE";
    // Truncate, flip bytes, or both.
    if (Uniform(rng, 0, 1)) bytes.resize(static_cast<size_t>(Uniform(rng, 0, static_cast<int>(bytes.size()))));
    const int flips = Uniform(rng, 0, 20);
    // The emptiness test matters because a truncation to 0 bytes would otherwise ask for an index
    // between 0 and -1. A draw may also hit the same byte twice or leave its value as it was.
    for (int f = 0; f < flips && !bytes.empty(); ++f)
      bytes[static_cast<size_t>(Uniform(rng, 0, static_cast<int>(bytes.size()) - 1))] = static_cast<char>(Uniform(rng, 0, 255));
    for (const char* mode : {"", kModeInformation, kModeAuto}) {
      ws.FileIndex = iter % 5;
      Read(Write(name, bytes), mode);
      const auto& e = ws.Current;
      // Damage may or may not be noticed, so neither outcome is demanded. Only a full read that
      // reports success and holds samples must have consistent bounds. Comparing with
      // std::string() tests the text of mode, not its pointer.
      if (ws.Status.TextBuffer == "" && mode == std::string() && !e.EventData.Empty()) {
        EXPECT_EQ(e.EventData.Bound(), e.SampleBound);
        EXPECT_LE(e.RightSample, e.SampleBound);
      }
    }
  }
}

}  // namespace
}  // namespace quorvane::eventfile
