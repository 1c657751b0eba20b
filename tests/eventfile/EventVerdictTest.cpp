// One answer to "is this an event?": an event, a damaged event (header
// readable, wave data cut short) or not an event file, from the reader and
// from the judgement every list gives.
#include <gtest/gtest.h>

#include <random>

#include "eventfile/EventVerdict.h"
#include "eventfile/ReaderFixture.h"
#include "support/EventWriter.h"
#include "support/SineEvents.h"

namespace quorvane::eventfile {
namespace {

using testsupport::SineEventOptions;

// A binary event of 1024 samples a second whose channels hold sines, with
// the unit's calibration pulse at the end.
std::string SineFile(int gainCode = 0) {
  SineEventOptions o;
  o.rate = 1024;
  o.recordLength = 2048;
  o.lead = 10;
  o.gainCode = gainCode;
  for (size_t c = 0; c < 4; ++c) o.channels[c] = {{8, 40}};
  o.year = 2026, o.month = 11, o.day = 7, o.hour = 9, o.minute = 27;
  testsupport::EventFileSpec spec = testsupport::MakeSineEvent(o);
  for (int c = 0; c < 4; ++c)
    for (int i = spec.wave.sampleBound - 49; i <= spec.wave.sampleBound - 10; ++i)
      spec.wave.rows[static_cast<size_t>(c)][static_cast<size_t>(i)] = 25;
  return testsupport::WriteBinaryEvent(spec);
}

// The offset of header byte n (from 1) in a binary file.
size_t HeaderByte(const std::string& file, int n) { return file.find('#') + 6 + static_cast<size_t>(n - 1); }

std::string WithHeaderByte(std::string file, int n, unsigned char value) {
  file[HeaderByte(file, n)] = static_cast<char>(value);
  return file;
}

using Verdicts = ReaderTest;

// Headers with values no unit writes are no event files, in a whole read
// and in a header-only one, and nothing of them is kept.
TEST_F(Verdicts, AHeaderWithImpossibleValuesIsNotAnEventFile) {
  const std::string good = SineFile();
  std::string letters = good;
  letters[good.find('#') + 2] = 'X';  // event number "0X1"
  struct Case {
    const char* what;
    std::string bytes;
    FileVerdict verdict;
  };
  const Case cases[] = {
      {"a whole event", good, FileVerdict::Event},
      {"month 13", WithHeaderByte(good, 38, 13), FileVerdict::NotAnEvent},
      {"month 0", WithHeaderByte(good, 38, 0), FileVerdict::NotAnEvent},
      {"31 November", WithHeaderByte(good, 39, 31), FileVerdict::NotAnEvent},
      {"hour 24", WithHeaderByte(good, 41, 24), FileVerdict::NotAnEvent},
      {"hour 24 with its flag bit", WithHeaderByte(good, 41, 128 + 9), FileVerdict::Event},
      {"minute 60", WithHeaderByte(good, 42, 60), FileVerdict::NotAnEvent},
      {"341 samples a second", WithHeaderByte(good, 7, 3), FileVerdict::NotAnEvent},
      {"no sample rate", WithHeaderByte(good, 7, 0), FileVerdict::NotAnEvent},
      {"128 samples a second", WithHeaderByte(good, 7, 8), FileVerdict::Event},
      {"an event number of letters", letters, FileVerdict::NotAnEvent},
      {"no record length",
       WithHeaderByte(WithHeaderByte(good, 47, 0), 48, 0), FileVerdict::NotAnEvent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string mode : {"", kModeInformation}) {
      ws.Current.EventComments = {"left by the event before"};
      Read(Write("EV020.DTB", c.bytes), mode);
      EXPECT_EQ(ws.Status.Verdict, c.verdict);
      EXPECT_EQ(ws.Status.TextBuffer == "F", c.verdict == FileVerdict::NotAnEvent);
      if (c.verdict == FileVerdict::NotAnEvent) {
        EXPECT_EQ(ws.Status.LoadError, 321);
        EXPECT_EQ(ws.Current.EventNumber, "");
        EXPECT_EQ(ws.Current.EventMonth, "");
        EXPECT_EQ(ws.Current.SampleRate, 0);
      }
    }
  }
}

// A file cut inside its wave data keeps its header and the samples read,
// scaled as a whole file's are; the rest hold 0 and the end is named.
TEST_F(Verdicts, AFileCutShortIsADamagedEventShownAsFarAsItWasRead) {
  const std::string whole = SineFile(1);  // gain 0.5: samples doubled on the radial channel's scale
  Read(Write("WHOLE.DTB", whole));
  ASSERT_EQ(ws.Status.Verdict, FileVerdict::Event);
  ASSERT_EQ(ws.Current.WaveDataEnd, -1);
  const CurrentEvent full = ws.Current;
  EXPECT_TRUE(PulseWasRead(full));

  // About two fifths of the wave data.
  const size_t waveStart = HeaderByte(whole, 48) + 3;
  const std::string cut = whole.substr(0, waveStart + (whole.size() - waveStart) * 2 / 5);
  Read(Write("EV020.DTB", cut));
  EXPECT_EQ(ws.Status.Verdict, FileVerdict::Damaged);
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  const CurrentEvent& ev = ws.Current;
  EXPECT_EQ(ev.EventNumber, full.EventNumber);
  EXPECT_EQ(ev.EventMonth, full.EventMonth);
  EXPECT_EQ(ev.SampleRate, 1024);
  EXPECT_EQ(ev.SampleBound, full.SampleBound);
  ASSERT_GT(ev.WaveDataEnd, 100);
  ASSERT_LT(ev.WaveDataEnd, full.SampleBound - 50);
  for (int c = 0; c < 4; ++c) {
    for (int i = 1; i <= ev.WaveDataEnd; ++i) ASSERT_EQ(ev.EventData(c, i), full.EventData(c, i)) << c << " " << i;
    for (int i = ev.WaveDataEnd + 1; i <= ev.SampleBound; ++i) ASSERT_EQ(ev.EventData(c, i), 0) << c << " " << i;
  }
  EXPECT_FALSE(PulseWasRead(ev)) << "the pulse was never read";
  const std::string seconds = FormatNumber(static_cast<double>(ev.WaveDataEnd) / 1024, "0.00");
  EXPECT_EQ(DamageText(ev, &strings, {}, false), "Damaged file: the wave data ends at " + seconds + " s.");
  EXPECT_EQ(DamageText(ev, &strings, {}, true), "Damaged: wave data ends at " + seconds + " s");
  EXPECT_EQ(DamageText(full, &strings, {}, false), "");

  // A batch read logs where it ends; a header-only read cannot tell.
  ws.ErrorMode = 1;
  Read("EV020.DTB", kModeAuto);
  EXPECT_EQ(TrimRight(ws.BatchLog[0].BatchLogComment), "Damaged: wave data ends at " + seconds + " s");
  Read("EV020.DTB", kModeInformation);
  EXPECT_EQ(ws.Status.Verdict, FileVerdict::Event);
  EXPECT_EQ(ws.Current.WaveDataEnd, -1);

  // The next read starts from a whole record again.
  Read("WHOLE.DTB");
  EXPECT_EQ(ws.Current.WaveDataEnd, -1);
}

// The judgement every list gives: read whole in a workspace of its own,
// leaving the caller's events alone.
TEST_F(Verdicts, TheJudgementOfEachFileLeavesTheCurrentEventAlone) {
  const std::string whole = SineFile();
  std::mt19937 random(11);
  std::string noise(3000, '\0');
  for (char& c : noise) c = static_cast<char>(random() % 256);
  noise[40] = '#';  // a marker in the right place does not make an event
  Write("EV001.DTB", whole);
  Write("EV020.DTB", whole.substr(0, whole.size() / 2));
  Write("RANDOM.DTE", noise);
  Write("RANDOM.DTB", noise);
  Write("EV011.DTB", WithHeaderByte(whole, 38, 13));
  ws.Current.EventNumber = "999";
  struct Case {
    const char* name;
    FileVerdict verdict;
    const char* number;
  };
  const Case cases[] = {
      {"EV001.DTB", FileVerdict::Event, "001"},     {"EV020.DTB", FileVerdict::Damaged, "001"},
      {"RANDOM.DTE", FileVerdict::NotAnEvent, ""},  {"RANDOM.DTB", FileVerdict::NotAnEvent, ""},
      {"EV011.DTB", FileVerdict::NotAnEvent, ""},   {"GONE.DTB", FileVerdict::NotAnEvent, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileJudgement j = JudgeEventFile((dir_ / c.name).string(), c.name, env);
    EXPECT_EQ(j.verdict, c.verdict);
    EXPECT_EQ(j.event.EventNumber, c.number);
    EXPECT_EQ(j.event.WaveDataEnd >= 0, c.verdict == FileVerdict::Damaged);
  }
  EXPECT_EQ(JudgeEventFile((dir_ / "GONE.DTB").string(), "GONE.DTB", env).LoadError, 53);
  EXPECT_EQ(ws.Current.EventNumber, "999");
  EXPECT_TRUE(sink.lines.empty()) << "a judgement prints nothing in a batch window";
}

}  // namespace
}  // namespace quorvane::eventfile
