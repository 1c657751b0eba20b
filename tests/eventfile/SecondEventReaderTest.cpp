// The second event of a comparison.
#include <gtest/gtest.h>

#include <random>

#include "eventfile/ReaderFixture.h"

namespace quorvane::eventfile {
namespace {

std::string WithLength(unsigned length, std::string hex = kExampleHex) {
  return WithByte(WithByte(hex, 47, length >> 8), 48, length & 255);
}

std::string ZeroWave(int bound) { return std::string(static_cast<size_t>((bound - 1) * 5 + 1), '\0'); }

std::string Binary(const std::string& headerHex, const std::string& tail) {
  return "#042\r\n" + BytesOfHex(headerHex) + "\r\n" + tail;
}

class SecondEvent : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    env.showMessage = [this](const std::string& m) { messages.push_back(m); };
    // A loaded current event at 1024 samples per second.
    ws.Current.SampleRate = 1024;
    ws.Current.RecordLength = 1024;
    ws.Current.SampleBound = 1586;
    ws.Current.EventData.Reset(5, 1586);
    ws.Current.EventData(1, 10) = 77;
  }
  void Read2(const std::string& name, const std::string& mode = "") {
    ws.Current.EventFileName = (dir_ / name).string();
    ws.Current.CurrentFileName = name;
    ws.Status.ModeFlag = mode;
    ReadEvent2(ws, env);
  }
  std::vector<std::string> messages;
};

std::string Block(const std::string& prefix) {
  std::string s;
  for (int k = 0; k < 6; ++k) {
    std::string line = "  " + prefix + std::to_string(k);
    line.resize(40, ' ');
    s += line;
  }
  return s;
}

TEST_F(SecondEvent, FullBinaryReadLeavesTheCurrentEventAlone) {
  Read2(Write("CMP.DTB", Binary(kExampleHex, ZeroWave(1586) + "\r\n#CalDate02/02/2002\r\n#Comments" + Block("T"))));
  const CompareEvent& c = ws.Compare;
  EXPECT_EQ(ws.Status.TextBuffer, "");
  EXPECT_EQ(c.EventNumber2, "042");
  EXPECT_EQ(c.SampleRate2, 1024);
  EXPECT_EQ(c.PeakCounts2[1], 300);
  EXPECT_EQ(c.VectorSumPeak2, 48);
  EXPECT_EQ(c.EventYear2, "2003");
  EXPECT_EQ(c.EventHour2, "09");
  EXPECT_EQ(c.SerialNumber2, "5000");
  EXPECT_EQ(c.SampleBound2, 1586);
  EXPECT_EQ(c.EventData2.Bound(), 1586);
  // The second event's own acoustic and heading fields.
  EXPECT_EQ(c.AcousticTrigger2, 126);
  EXPECT_EQ(c.AcousticRange2, 2);
  EXPECT_EQ(c.HasComments2, 1);
  EXPECT_EQ(c.EventComments2[0], "T0");
  EXPECT_EQ(c.CalibrationDate2, "02/02/2002");
  EXPECT_EQ(ws.Current.LeftSample, 0);
  EXPECT_EQ(ws.Current.RightSample, 1536);
  // What the second event must not touch.
  EXPECT_EQ(ws.Current.SampleBound, 1586);
  EXPECT_EQ(ws.Current.EventData(1, 10), 77);
  EXPECT_EQ(ws.Current.SeismicTrigger, 0);
  EXPECT_EQ(ws.BatchLog[0].BatchLogComment, FixedText("Processing okay.", 40));
  EXPECT_EQ(ws.BatchLog[0].BatchLogNumber, "042");
  EXPECT_TRUE(messages.empty());

  // A header-only read of the same file takes no heading lines, and keeps
  // none of the read before.
  ws.Compare.EventComments2[0] = "mine";
  Read2("CMP.DTB", kModeInformation);
  EXPECT_EQ(ws.Compare.EventComments2[0], "");
  EXPECT_EQ(ws.Compare.CalibrationDate2, "");
}

// Whatever the layout and the read, the loaded event keeps its acoustic
// trigger and range, heading flag, heading lines and calibration date.
TEST_F(SecondEvent, NeverWritesTheLoadedEventsOwnFields) {
  const std::string wave = std::string(15851, '0') + Block("E");
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"K.DTB", Binary(kExampleHex, ZeroWave(1586) + "\r\n#CalDate02/02/2002\r\n#Comments" + Block("T"))},
      {"K2.DTB", Binary(kExampleHex, ZeroWave(1586) + "xxxx" + Block("A") + "OKzz")},
      {"K.DTA", "\"x\",\"y\",\"One\",\"\",\"Three\"\r\n#5\r\n" + std::string(kExampleHex) + "\r\n" + wave},
      {"K.DTE", "#5\r\n" + std::string(kExampleHex) + "\r\n" + wave},
  };
  CurrentEvent& e = ws.Current;
  e.AcousticTrigger = 119;
  e.AcousticRange = 1;
  e.AcousticDivisor = 1;
  e.HasComments = 0;
  e.EventComments = {"Quarry", "", "Shot 12", "", "", "north"};
  e.CalibrationDate = "11/30/2001";
  for (const auto& f : files) {
    for (const char* mode : {kModeInformation, ""}) {
      Read2(Write(f.name, f.bytes), mode);
      SCOPED_TRACE(std::string(f.name) + " " + mode);
      EXPECT_NE(ws.Status.TextBuffer, "F");
      EXPECT_EQ(ws.Compare.AcousticTrigger2, 126);
      EXPECT_EQ(e.AcousticTrigger, 119);
      EXPECT_EQ(e.AcousticRange, 1);
      EXPECT_EQ(e.AcousticDivisor, 1);
      EXPECT_EQ(e.HasComments, 0);
      EXPECT_EQ(e.EventComments, (std::array<std::string, 6>{"Quarry", "", "Shot 12", "", "", "north"}));
      EXPECT_EQ(e.CalibrationDate, "11/30/2001");
    }
  }
  EXPECT_EQ(ws.Compare.AcousticRange2, 2);
  EXPECT_EQ(ws.Compare.HasComments2, 1);
}

TEST_F(SecondEvent, HeadingBlockEndsBeforeOkNearTheEnd) {
  const std::string wave = ZeroWave(1586);
  // "OK" at L-3 and L-2 (1-based), another at L-10: the one nearest the end wins.
  std::string tail = wave + "xxxx" + Block("A") + "OK" + "zz";
  Read2(Write("OK.DTB", Binary(kExampleHex, tail)));
  EXPECT_EQ(ws.Compare.EventComments2[0], "  A0");
  EXPECT_EQ(ws.Compare.EventComments2[5], "  A5");
  const std::string x = Block("B").substr(0, 233);
  std::string two = wave + "xxxx" + x + "OK" + "12345" + "OK" + "zz";
  Read2(Write("OK2.DTB", Binary(kExampleHex, two)));
  EXPECT_EQ(ws.Compare.EventComments2[0], "  B0");
  EXPECT_EQ(ws.Compare.EventComments2[5], x.substr(200) + "OK12345");
  // Without "OK" in the last 20 characters: the 240 before the last one.
  std::string none = wave + Block("C") + "z";
  Read2(Write("NOOK.DTB", Binary(kExampleHex, none)));
  EXPECT_EQ(ws.Compare.EventComments2[3], "  C3");
  // A file part of 250 characters or less holds no lines: none of the
  // read before stays.
  ws.Compare.EventComments2[1] = "previous";
  Read2(Write("SHORT.DTB", Binary(WithLength(20), ZeroWave(20).substr(0, 40) + std::string(200, 'a'))));
  EXPECT_EQ(ws.Compare.EventComments2[1], "");
}

// A second event whose read fails keeps nothing of the second event read
// before it: only the failing file's own number, header and samples.
TEST_F(SecondEvent, AFailedReadKeepsNothingOfTheSecondEventBefore) {
  const std::string before =
      Write("BEFORE.DTB", Binary(kExampleHex, ZeroWave(1586) + "\r\n#CalDate02/02/2002\r\n#Comments" + Block("T")));
  std::string own = kExampleHex;
  own[14] = '0';  // no heading block
  const std::string head = "#007\r\n" + BytesOfHex(own) + "\r\n";
  const struct {
    std::string name, bytes;  // no bytes: no file
    const char* mode;
    const char* number;  // the file's own, when read
    int16_t peak;        // radial peak: the file's header, or none
    int samples;         // EventData2's bound, -1 none
  } cases[] = {
      {"GONE.DTB", "", kModeInformation, "", 0, -1},
      {"GONE.DTB", "", "", "", 0, -1},
      {"NOHASH.DTB", std::string(500, 'x'), "", "", 0, -1},
      {"CUT.DTB", head + ZeroWave(1586).substr(0, 500), "", "007", 300, 1586},
      {"NONE.DTB", head, "", "007", 300, 158},
      {"OLD.S", "\"a\"\r\n", "", "", 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.mode);
    Read2(before);
    ASSERT_EQ(ws.Compare.EventNumber2, "042");
    if (!c.bytes.empty()) Write(c.name, c.bytes);
    Read2(c.name, c.mode);
    const CompareEvent& s = ws.Compare;
    EXPECT_EQ(ws.Status.TextBuffer, "F");
    EXPECT_EQ(s.EventNumber2, c.number);
    EXPECT_EQ(s.PeakCounts2[1], c.peak);
    EXPECT_EQ(s.EventYear2, c.peak ? "2003" : "");
    EXPECT_EQ(s.EventData2.Empty() ? -1 : s.EventData2.Bound(), c.samples);
    EXPECT_EQ(s.CalibrationDate2, "");
    for (const std::string& line : s.EventComments2) EXPECT_EQ(line, "");
  }
}

TEST_F(SecondEvent, DifferentSampleRateIsRefused) {
  ws.Compare.EventData2.Reset(5, 3);
  Read2(Write("HALF.DTB", Binary(WithByte(kExampleHex, 7, 4), ZeroWave(1586))));
  EXPECT_EQ(ws.Compare.SampleRate2, 512);
  EXPECT_EQ(ws.Status.ModeFlag, "Failed");
  EXPECT_EQ(ws.Current.CurrentFileName, "");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "You cannot compare two events with different sample rates.");
  EXPECT_TRUE(ws.Compare.EventData2.Empty()) << "no wave decoding, and no samples of the read before";
}

TEST_F(SecondEvent, CalibrationLengthInBatchUseFails) {
  ws.ErrorMode = 1;
  ws.FileIndex = 4;
  Read2(Write("CAL.DTB", Binary(WithLength(69), ZeroWave(69))));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.BatchLog[4].BatchLogComment, FixedText("Calibration event.", 40));
  ws.ErrorMode = 0;
  Read2("CAL.DTB");
  EXPECT_EQ(ws.Status.TextBuffer, "");
}

// A second event that cannot be decoded is shown under ErrorMode 0 and
// logged under ErrorMode 1, never both.
TEST_F(SecondEvent, UndecodableWavesAreShownOrLoggedByErrorMode) {
  struct Case {
    const char* kind;
    std::string name, bytes;
    const char* shown;
    const char* logged;
  };
  const Case cases[] = {
      {"no wave data", "NONE.DTB", Binary(kExampleHex, ""),
       "This is an event for which no wave form data is available.  It cannot be analyzed.", "No wave form data."},
      {"damaged wave", "WAVE.DTB", Binary(kExampleHex, ZeroWave(1586).substr(0, 500)),
       "Wave form decompression failed.  This wave form file cannot be analyzed.", "Error decompressing data."},
  };
  for (int16_t mode : {0, 1}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.kind) + " under ErrorMode " + std::to_string(mode);
      ClearBatchLog(ws.BatchLog);
      messages.clear();
      ws.ErrorMode = mode;
      ws.FileIndex = 3;
      Read2(Write(c.name, c.bytes));
      EXPECT_EQ(ws.Status.TextBuffer, "F") << what;
      EXPECT_EQ(messages, mode == 0 ? std::vector<std::string>{c.shown} : std::vector<std::string>{}) << what;
      EXPECT_EQ(TrimRight(ws.BatchLog[3].BatchLogComment), mode == 0 ? "" : c.logged) << what;
      EXPECT_EQ(ws.BatchLog[0].BatchLogComment, "") << what;
    }
  }
}

TEST_F(SecondEvent, HexadecimalHeaderDifferences) {
  Read2(Write("H.DTE", "#5\r\n" + std::string(kExampleHex) + "\r\n" + std::string(15851, '0') + Block("E")), kModeInformation);
  EXPECT_EQ(ws.Compare.EventNumber2, "005");
  EXPECT_EQ(ws.Compare.EventYear2, "3");
  EXPECT_EQ(ws.Compare.EventHour2, "9");
  EXPECT_EQ(ws.Compare.SerialNumber2, "904");
  Read2(Write("H50.DTE", "#5\r\n" + WithLength(50) + "\r\n"), kModeInformation);
  EXPECT_EQ(ws.Compare.RecordLength2, 40);
  EXPECT_EQ(ws.Compare.SampleBound2, 40);
  Read2(Write("H51.DTE", "#5\r\n" + WithLength(51) + "\r\n"), kModeInformation);
  EXPECT_EQ(ws.Compare.SampleBound2, 613);

  // A full read of an "A" file, heading fields into the second event.
  Read2(Write("F.DTA", "\"x\",\"y\",\"One\",\"\",\"Three\"\r\n#5\r\n" + std::string(kExampleHex) + "\r\n" +
                           std::string(15851, '0') + Block("E")));
  EXPECT_EQ(ws.Status.TextBuffer, "");
  EXPECT_EQ(ws.Compare.EventComments2[0], "One");
  EXPECT_EQ(ws.Compare.EventComments2[2], "Three");
  EXPECT_EQ(ws.Compare.EventData2.Bound(), 1586);
  EXPECT_EQ(ws.BatchLog[0].BatchLogDate, "5/28/2003");
}

TEST_F(SecondEvent, OverflowsFail) {
  // A radial peak of 20000 doubled for 40 in/s units does not fit.
  std::string hex = WithByte(WithByte(kExampleHex, 11, 20000 >> 8), 12, 20000 & 255);
  env.gains.Is40IPS = 1;
  Read2(Write("BIG.DTB", Binary(hex, ZeroWave(1586))));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Status.LoadError, 6);
  EXPECT_EQ(messages.size(), 1u);
  env.gains.Is40IPS = 0;

  // Samples whose scaled value leaves 16 bits: every first sample 127, then
  // deltas of +127 on the acoustic channel, scaled by 2 x range 2.
  std::string stream;
  stream += "FF";  // acoustic first sample 127
  stream += "00000000";  // the other channels 0
  for (int i = 2; i < 1586; ++i) stream += "7F00000000";
  stream += "0";
  ws.Status.LoadError = 0;
  ws.ErrorMode = 1;
  Read2(Write("SUM.DTE", "#5\r\n" + std::string(kExampleHex) + "\r\n" + stream + Block("E")));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(TrimRight(ws.BatchLog[0].BatchLogComment), "Error decompressing data.");
}

// A header with values no unit writes, and random bytes, make no second
// event: the file is refused as no event file, in a listing and in a whole
// read, nothing of it is kept, and no run-time error of its values shows.
TEST_F(SecondEvent, AHeaderNoUnitWritesIsNoSecondEvent) {
  std::mt19937 random(5);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(random() % 256);
  noise[20] = '#';  // a marker in reach does not make a header
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"MONTH13.DTB", Binary(WithByte(kExampleHex, 38, 13), ZeroWave(1586))},
      {"RATE.DTB", Binary(WithByte(kExampleHex, 7, 3), ZeroWave(1586))},
      {"MONTH13.DTE", "#5\r\n" + WithByte(kExampleHex, 38, 13) + "\r\n" + std::string(15851, '0')},
      {"RANDOM.DTB", noise},
      {"RANDOM.DTE", noise},
      {"RAND3.DTA", noise.substr(0, 3000)},
  };
  for (const auto& c : cases) {
    for (const std::string& mode : {std::string(kModeInformation), std::string()}) {
      SCOPED_TRACE(std::string(c.name) + " " + mode);
      messages.clear();
      ws.Status.LoadError = 0;
      Read2(Write(c.name, c.bytes), mode);
      EXPECT_EQ(ws.Status.TextBuffer, "F");
      EXPECT_EQ(ws.Compare.EventNumber2, "");
      EXPECT_EQ(ws.Compare.EventMonth2, "");
      EXPECT_EQ(ws.Compare.RecordLength2, 0);
      EXPECT_TRUE(ws.Compare.EventData2.Empty());
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0], ErrorDescription(kErrOverflow));
      EXPECT_NE(messages[0], ErrorDescription(kErrTypeMismatch));
      if (mode.empty()) {
        EXPECT_NE(ws.Status.LoadError, 0);
      }
    }
  }
}

TEST_F(SecondEvent, FailuresAndOtherLayouts) {
  // A missing file in a listing: a message, "F", no LoadError.
  Read2("missing.dtb", kModeInformation);
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Status.LoadError, 0);
  EXPECT_EQ(messages.size(), 1u);
  // In a full read it sets LoadError.
  Read2("missing.dtb");
  EXPECT_EQ(ws.Status.LoadError, 53);
  // No "#" at all fails.
  Read2(Write("NOHASH.DTB", std::string(500, 'x')));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  // The text layouts cannot be compared.
  Read2(Write("OLD.S", "\"a\"\r\n"));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  // An event without wave data.
  Read2(Write("NONE.DTB", Binary(kExampleHex, "")));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(messages.back(), "This is an event for which no wave form data is available.  It cannot be analyzed.");
  EXPECT_EQ(ws.Compare.SampleBound2, 158);
  EXPECT_EQ(ws.Compare.EventData2.Bound(), 158);
  EXPECT_EQ(ws.BatchLog[0].BatchLogComment, "") << "shown, not logged";
}

}  // namespace
}  // namespace quorvane::eventfile
