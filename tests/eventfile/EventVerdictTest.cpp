// One answer to "is this an event?": an event, a damaged event (header
// readable, wave data cut short) or not an event file, from the reader and
// from the judgement every list gives.
#include <gtest/gtest.h>

#include <random>

#include "eventfile/EventVerdict.h"
#include "eventfile/ReaderFixture.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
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

// The trailers a download, a memory-image cut or the heading editor put
// behind a record are no part of it: in every layout, a record whole or cut
// inside its wave data reads the same with them as alone (the same verdict,
// samples, end and heading lines), and nothing is decoded from them.
TEST_F(Verdicts, TrailersBehindARecordChangeNothingOfIt) {
  namespace ts = testsupport;
  ts::EventFileSpec blast = ts::MakeBlastEvent({});
  blast.commentsAsTrailer = false;  // the heading block behind the wave data
  ts::TextEventSpec text;
  text.recordLength = 200;
  text.sampleBound = 250;
  text.n = 200;
  text.peaks = {10, 120, 80, 60};
  text.freqs = {100, 120, 80, 60};
  text.headings3 = std::array<std::string, 3>{"North wall", "Shot 12", "Face B"};
  text.headings6 = {"North wall", "Shot 12", "Face B", "", "", "Bench 4"};
  for (auto& channel : text.samples)
    for (int i = 0; i <= 251; ++i) channel.push_back(i % 7 - 3);

  // Each layout, and where its record's samples start.
  const auto lineAfter = [](const std::string& file, const std::string& mark) {
    return file.find("\r\n", file.find(mark)) + 2;
  };
  struct Layout {
    const char* name;
    std::string whole;
    size_t samplesFrom;
  };
  const std::string binary = ts::WriteBinaryEvent(blast);
  const std::string hexA = ts::WriteHexEvent(blast, true);
  const std::string hexE = ts::WriteHexEvent(blast, false);
  const std::string uc = ts::WriteUcEvent(text);
  const std::string uncompressed = ts::WriteUncompressedEvent(text);
  const std::string sLayout = ts::WriteSEvent(text);
  const Layout layouts[] = {
      {"EV.DTB", binary, HeaderByte(binary, 48) + 3},
      {"EV.DTA", hexA, lineAfter(hexA, "#")},
      {"EV.DTE", hexE, lineAfter(hexE, "#")},
      {"EV.DTC", uc, uc.size() / 8},
      {"EV2.DTC", uncompressed, uncompressed.size() / 8},
      {"EV.DTS", sLayout, sLayout.size() / 8},
  };
  std::string typed;
  for (int k = 0; k < 6; ++k) typed += ("Typed " + std::to_string(k) + std::string(40, ' ')).substr(0, 40);
  const std::string calDate = CalDateTrailer("12/31/2005");
  const std::string comments = "\r\n#Comments" + typed;
  struct Trailer {
    const char* what;
    std::string bytes;
  };
  const Trailer trailers[] = {
      {"the calibration date of a download or a cut", calDate},
      {"an empty calibration date", CalDateTrailer("")},
      {"a download with heading lines", comments + calDate},
      {"heading lines added by the editor", calDate + comments},
      {"a trailer without a line end in front", "#CalDate12/31/2005\r\n"},
  };

  for (const Layout& layout : layouts) {
    for (const bool cut : {false, true}) {
      SCOPED_TRACE(std::string(layout.name) + (cut ? " cut" : " whole"));
      // Cut about two fifths into what follows the header.
      const std::string record =
          cut ? layout.whole.substr(0, layout.samplesFrom + (layout.whole.size() - layout.samplesFrom) * 2 / 5)
              : layout.whole;
      Read(Write(layout.name, record));
      const CurrentEvent alone = ws.Current;
      const StatusWords aloneStatus = ws.Status;
      ASSERT_EQ(aloneStatus.Verdict, cut ? FileVerdict::Damaged : FileVerdict::Event);
      // The same file as the second event of a comparison (the compressed
      // layouts).
      const char letter = std::string(layout.name).back();
      const bool compared = letter == 'B' || letter == 'A' || letter == 'E';
      const auto readSecond = [&] {
        ws.Current = alone;
        ws.Current.EventFileName = (dir_ / layout.name).string();
        ws.Current.CurrentFileName = layout.name;
        ws.Status.TextBuffer.clear();
        ws.Status.ModeFlag.clear();
        ReadEvent2(ws, env);
      };
      if (compared) readSecond();
      const CompareEvent secondAlone = ws.Compare;
      const std::string secondStatus = ws.Status.TextBuffer;

      for (const Trailer& trailer : trailers) {
        SCOPED_TRACE(trailer.what);
        Read(Write(layout.name, record + trailer.bytes));
        const CurrentEvent& ev = ws.Current;
        EXPECT_EQ(ws.Status.Verdict, aloneStatus.Verdict);
        EXPECT_EQ(ws.Status.TextBuffer, aloneStatus.TextBuffer);
        EXPECT_EQ(ws.Status.LoadError, aloneStatus.LoadError);
        EXPECT_EQ(ev.WaveDataEnd, alone.WaveDataEnd);
        EXPECT_EQ(ev.SampleBound, alone.SampleBound);
        ASSERT_EQ(ev.EventData.Channels(), alone.EventData.Channels());
        ASSERT_EQ(ev.EventData.Bound(), alone.EventData.Bound());
        for (int c = 0; c < ev.EventData.Channels(); ++c)
          for (int i = 0; i <= ev.EventData.Bound(); ++i)
            ASSERT_EQ(ev.EventData(c, i), alone.EventData(c, i)) << "channel " << c << ", sample " << i;
        // A binary file's "#Comments" trailer gives its lines; otherwise
        // they are the record's own.
        const bool linesFromTrailer = layout.name == std::string("EV.DTB") && trailer.bytes.find("#Comments") != std::string::npos;
        for (size_t k = 0; k < 6; ++k)
          EXPECT_EQ(ev.EventComments[k], linesFromTrailer ? "Typed " + std::to_string(k) : alone.EventComments[k]) << k;
        if (!compared) continue;
        readSecond();
        const CompareEvent& second = ws.Compare;
        EXPECT_EQ(ws.Status.TextBuffer, secondStatus);
        ASSERT_EQ(second.EventData2.Bound(), secondAlone.EventData2.Bound());
        for (int c = 0; c < second.EventData2.Channels(); ++c)
          for (int i = 0; i <= second.EventData2.Bound(); ++i)
            ASSERT_EQ(second.EventData2(c, i), secondAlone.EventData2(c, i)) << "second event, channel " << c << ", sample " << i;
        for (size_t k = 0; k < 6; ++k)
          EXPECT_EQ(second.EventComments2[k], linesFromTrailer ? "Typed " + std::to_string(k) : secondAlone.EventComments2[k]) << k;
      }
    }
  }
}

}  // namespace
}  // namespace quorvane::eventfile
