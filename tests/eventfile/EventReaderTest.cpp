// The reader on the compressed layouts "B", "A" and "E".
#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "eventfile/ReaderFixture.h"

namespace quorvane::eventfile {
namespace {

std::string HeaderWithLength(unsigned length, bool headingBlock = true) {
  std::string hex = kExampleHex;
  char buf[5];
  std::snprintf(buf, sizeof buf, "%04X", length);
  hex.replace(92, 4, buf);
  if (!headingBlock) hex[14] = '0';
  return hex;
}

// Wave data in which every value is 0: 8 bits per channel and sample, plus the
// character the decoder reads ahead.
std::string ZeroWaveBytes(int bound) { return std::string(static_cast<size_t>((bound - 1) * 5 + 1), '\0'); }

std::string Padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

std::string SixLines() {
  std::string block;
  for (int k = 0; k < 6; ++k) block += Padded("  Heading " + std::to_string(k), 40);
  return block;
}

std::string Binary(const std::string& headerHex, const std::string& tail, const std::string& prefix = "",
                   const std::string& number = "007") {
  return prefix + "#" + number + "\r\n" + BytesOfHex(headerHex) + "\r\n" + tail;
}

std::string Trailers() { return "\r\n#CalDate01/15/2003\r\n#Comments" + SixLines(); }

using BinaryReader = ReaderTest;

TEST_F(BinaryReader, FullReadOfATypicalFile) {
  Read(Write("EV007.DTB", Binary(kExampleHex, ZeroWaveBytes(1586) + Trailers())));
  const CurrentEvent& e = ws.Current;
  EXPECT_EQ(ws.Status.TextBuffer, "");
  EXPECT_EQ(e.EventNumber, "007");
  EXPECT_EQ(e.SampleBound, 1586);
  EXPECT_EQ(e.EventData.Channels(), 5);
  EXPECT_EQ(e.EventData.Bound(), 1586);
  EXPECT_EQ(e.CalibrationDate, "01/15/2003");
  EXPECT_EQ(e.EventComments[0], "Heading 0") << "trimmed on both sides";
  EXPECT_EQ(e.EventComments[5], "Heading 5");
  EXPECT_EQ(e.LeftSample, 0);
  EXPECT_EQ(e.RightSample, 1536);
  const BatchLogLine& log = ws.BatchLog[0];
  EXPECT_EQ(log.BatchLogFile, "EV007.DT");
  EXPECT_EQ(log.BatchLogNumber, "007");
  EXPECT_EQ(log.BatchLogDate, "5/28/2003");
  EXPECT_EQ(log.BatchLogTime, "09:07");
  EXPECT_EQ(log.BatchLogComment, FixedText("Processing okay.", 40));
  EXPECT_TRUE(sink.lines.empty()) << "only batch reads print information lines";
}

TEST_F(BinaryReader, InformationLinesOfABatchRead) {
  selected.assign(12, "x");
  ws.FileIndex = 3;
  ws.ErrorMode = 1;
  Read(Write("ev007.dtb", Binary(kExampleHex, ZeroWaveBytes(1586) + Trailers())), kModeAuto);
  const std::vector<std::string> expected = {
      "Files to Process: 12",
      "Current File:EV007.DTB",
      "Files Remaining: 9",
      "Date: 5/28/2003",
      "Time: 09:07",
      "Event: 007",
      "A: 157dB  13.44Mb  0.1949psi @ 12.3 Hz",
      "R: 1.5000in/s 38.100mm/s @ 25.6 Hz",
      "V: 1.0000in/s 25.400mm/s @ 8.0 Hz",
      "T: 0.5000in/s 12.700mm/s @ 15.0 Hz",
      "Seismic Trigger: 0.10 in/s   2.54 mm/s",
      "Acoustic Trigger: 126 dB",
      "Sample Rate: 1024",
      "S/N: 5000",
      "Duration: 1s",
  };
  EXPECT_EQ(sink.lines, expected);
  EXPECT_EQ(ws.BatchLog[3].BatchLogComment, FixedText("Processing okay.", 40));
  EXPECT_EQ(ws.BatchLog[0].BatchLogComment, "") << "an AUTO read of the 3rd file writes entry 3 only";

  // The same in French, with a day-first date.
  strings.SetLanguageOffset(5000);
  env.dateLocale.shortDatePattern = "dd/MM/yyyy";
  env.numberLocale.decimalSeparator = ',';
  Read("ev007.dtb", kModeAuto);
  EXPECT_EQ(sink.lines[0], "Fichiers à traiter : 12");
  EXPECT_EQ(sink.lines[3], "Date: 28/05/2003");
  EXPECT_EQ(sink.lines[14], "Durée: 1s");
  EXPECT_EQ(ws.BatchLog[3].BatchLogComment, FixedText("Traitement réussi.", 40));
}

// A header without a sample rate is no unit's: the file is no event file,
// before any information line is printed.
TEST_F(BinaryReader, AHeaderWithoutASampleRateIsNoEventFile) {
  std::string hex = HeaderWithLength(1024);
  hex.replace(12, 2, "00");  // no divisor
  ws.Current.SampleRate = 1024;  // the event before had one
  std::string noDoubling = hex;
  noDoubling.replace(84, 4, "0000");
  ws.FileIndex = 1;
  ws.ErrorMode = 1;  // logged
  Read(Write("Z.DTB", Binary(noDoubling, ZeroWaveBytes(1586) + Trailers())), kModeAuto);
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Status.Verdict, FileVerdict::NotAnEvent);
  EXPECT_EQ(ws.Status.LoadError, 321);
  EXPECT_EQ(ws.BatchLog[1].BatchLogComment, FixedText("File could not be analyzed.", 40));
  EXPECT_EQ(ws.BatchLog[1].BatchLogNumber, "") << "a trapped failure fills only the file and comment columns";
}

TEST_F(BinaryReader, InformationReadKeepsTheTailAndNoOldHeadings) {
  ws.Current.EventComments[0] = "previous";
  ws.Current.CalibrationDate = "old date..";
  ws.Current.LeftSample = 7;
  ws.Current.RightSample = 70;
  const std::string tail = ZeroWaveBytes(1586) + Trailers();
  Read(Write("EV007.DTB", Binary(kExampleHex, tail)), kModeInformation);
  EXPECT_EQ(ws.Status.TextBuffer, tail);
  // The header read takes no heading line or date, and keeps none of the
  // event before; the analysis window is not the file's and stays.
  EXPECT_EQ(ws.Current.EventComments[0], "");
  EXPECT_EQ(ws.Current.CalibrationDate, "");
  EXPECT_EQ(ws.Current.LeftSample, 7);
  EXPECT_EQ(ws.Current.RightSample, 70);
  EXPECT_EQ(ws.Current.PeakCounts[1], 300);
  EXPECT_TRUE(ws.Current.EventData.Empty());
  EXPECT_EQ(ws.BatchLog[0].BatchLogComment, "");
}

TEST_F(BinaryReader, OverwrittenDataEvenInAnInformationRead) {
  for (const char* mode : {"", kModeInformation}) {
    // The word anywhere in the tail, even inside the wave bytes.
    Read(Write("OV.DTB", Binary(kExampleHex, std::string(40, '\0') + "OVERWRITTEN" + ZeroWaveBytes(1586))), mode);
    EXPECT_EQ(ws.Status.TextBuffer, "Data Overwritten") << mode;
    EXPECT_EQ(ws.Current.PeakCounts[0], 1344);
  }
}

TEST_F(BinaryReader, MarkerMustStandAmongTheFirst101Bytes) {
  const std::string tail = ZeroWaveBytes(1586) + Trailers();
  Read(Write("A.DTB", Binary(kExampleHex, tail, std::string(100, 'x'))));
  EXPECT_EQ(ws.Status.TextBuffer, "");
  EXPECT_EQ(ws.Current.SampleBound, 1586);
  ws.Status.LoadError = 0;
  Read(Write("B.DTB", Binary(kExampleHex, tail, std::string(101, 'x'))));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Status.LoadError, 0) << "not a trapped failure";
  Read(Write("C.DTB", std::string(50, 'x')));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
}

TEST_F(BinaryReader, CalibrationDateNeedsTenCharacters) {
  Read(Write("A.DTB", Binary(kExampleHex, ZeroWaveBytes(1586) + "\r\n#CalDate01/15/200")));
  EXPECT_EQ(ws.Current.CalibrationDate, "");
  Read(Write("A.DTB", Binary(kExampleHex, ZeroWaveBytes(1586) + "\r\n#CalDate01/15/2003")));
  EXPECT_EQ(ws.Current.CalibrationDate, "01/15/2003");
}

TEST_F(BinaryReader, AShortCalibrationDateEndsAtItsLineEnd) {
  // Short dates of 8 to 10 characters as the writers put them: the trailer
  // ends with CR LF, so ten characters always follow the marker.
  for (const std::string date : {"1/1/2004", "12/1/2004", "12/31/2005"}) {
    Read(Write("A.DTB", Binary(kExampleHex, ZeroWaveBytes(1586) + CalDateTrailer(date))));
    EXPECT_EQ(ws.Current.CalibrationDate, date);
  }
  Read(Write("A.DTB", Binary(kExampleHex, ZeroWaveBytes(1586) + "\r\n#CalDate1/1/2004\n#Comments")));
  EXPECT_EQ(ws.Current.CalibrationDate, "1/1/2004");
}

// Heading text is free text: whatever a user types as a heading ("#CalDate"
// and a date, "#Comments", a "#" anywhere, a comma), in a heading block
// before the calibration date (a download with headings) or after it (an
// edit of a downloaded file's headings), the reader takes the calibration
// date and the heading lines as the file holds them, and every other field
// as it reads without headings.
TEST_F(BinaryReader, AHeadingNeverChangesAnotherField) {
  const std::array<std::string, 6> typed[] = {
      {"#CalDate01/01/1990", "Quarry", "", "", "", ""},
      {"#Comments", "", "", "", "", "Bench 4"},
      {"Hole #7", "Shot 26-101", "", "", "", ""},
      {"Shot 26-101", "", "", "", "", "Hole #7"},
      {"Shot 26-101, east", "#CalDate", "#Comments#CalDate12/31/1999", "", "", "#"},
  };
  const std::string record = Binary(kExampleHex, ZeroWaveBytes(1586));
  Read(Write("PLAIN.DTB", record + CalDateTrailer("03/14/2026")));
  ASSERT_EQ(ws.Status.TextBuffer, "");
  const CurrentEvent plain = ws.Current;
  for (const auto& lines : typed) {
    std::string block;
    for (const std::string& line : lines) block += Padded(line, 40);
    const std::string comments = "\r\n#Comments" + block;
    for (const bool headingsFirst : {true, false}) {
      SCOPED_TRACE(lines[0] + " / " + lines[5] + (headingsFirst ? ", headings first" : ", date first"));
      const std::string bytes = headingsFirst ? record + comments + CalDateTrailer("03/14/2026")
                                              : record + CalDateTrailer("03/14/2026") + comments;
      Read(Write("H.DTB", bytes));
      const CurrentEvent& e = ws.Current;
      EXPECT_EQ(ws.Status.TextBuffer, "");
      EXPECT_EQ(ws.Status.Verdict, FileVerdict::Event);
      EXPECT_EQ(e.CalibrationDate, "03/14/2026");
      EXPECT_EQ(e.EventComments, lines);
      EXPECT_EQ(e.EventNumber, plain.EventNumber);
      EXPECT_EQ(std::tie(e.EventMonth, e.EventDay, e.EventYear, e.EventHour, e.EventMinute, e.SerialNumber),
                std::tie(plain.EventMonth, plain.EventDay, plain.EventYear, plain.EventHour, plain.EventMinute,
                         plain.SerialNumber));
      EXPECT_EQ(e.PeakCounts, plain.PeakCounts);
      EXPECT_EQ(e.SampleBound, plain.SampleBound);
      EXPECT_EQ(e.EventData(1, 10), plain.EventData(1, 10));

      ws.Status.TextBuffer.clear();
      ws.Status.ModeFlag.clear();
      ws.Current.EventFileName = (dir_ / "H.DTB").string();
      ws.Current.CurrentFileName = "H.DTB";
      ReadEvent2(ws, env);
      EXPECT_EQ(ws.Status.TextBuffer, "");
      EXPECT_EQ(ws.Compare.CalibrationDate2, "03/14/2026");
      EXPECT_EQ(ws.Compare.EventComments2, lines);
    }
  }
}

TEST_F(BinaryReader, HeadingBlockInsideTheTail) {
  // Found directly before the end of the file.
  std::string block;
  for (int k = 0; k < 6; ++k) block += Padded("Line " + std::to_string(k), 40);
  Read(Write("H.DTB", Binary(kExampleHex, ZeroWaveBytes(1586) + block)));
  EXPECT_EQ(ws.Current.EventComments[0], "Line 0");
  EXPECT_EQ(ws.Current.EventComments[5], "Line 5");
  // A "z" breaks the run: no block, six empty lines.
  std::string broken = block;
  broken[100] = 'z';
  Read(Write("H.DTB", Binary(kExampleHex, ZeroWaveBytes(1586) + broken)));
  for (const auto& line : ws.Current.EventComments) EXPECT_EQ(line, "");
  // Without the header flag the file has no lines: none of the event
  // before stays.
  ws.Current.EventComments[1] = "previous";
  Read(Write("H.DTB", Binary(HeaderWithLength(1024, false), ZeroWaveBytes(1586) + broken)));
  EXPECT_EQ(ws.Current.EventComments[1], "");
}

TEST_F(BinaryReader, CalibrationLengthsAndTheirJudgement) {
  Read(Write("C69.DTB", Binary(HeaderWithLength(69), ZeroWaveBytes(69) + Trailers())));
  EXPECT_EQ(ws.Current.SampleBound, 69);
  EXPECT_EQ(ws.Status.TextBuffer, "");
  EXPECT_EQ(ws.Current.LeftSample, 0);
  EXPECT_EQ(ws.Current.RightSample, 0);
  EXPECT_EQ(ws.BatchLog[0].BatchLogComment, "") << "interactive calibration reads log nothing";

  ws.ErrorMode = 1;
  ws.FileIndex = 5;
  Read(Write("C69.DTB", Binary(HeaderWithLength(69), ZeroWaveBytes(69) + Trailers())));
  EXPECT_EQ(ws.BatchLog[5].BatchLogComment, FixedText("Calibration event.", 40));

  Read(Write("C70.DTB", Binary(HeaderWithLength(70), ZeroWaveBytes(632) + Trailers())));
  EXPECT_EQ(ws.Current.SampleBound, 632);
  EXPECT_EQ(ws.Current.RightSample, 582);
}

TEST_F(BinaryReader, DamagedFilesFailCleanly) {
  ws.ErrorMode = 1;  // the failures are logged
  const std::string good = Binary(kExampleHex, ZeroWaveBytes(1586) + Trailers());
  struct Case {
    std::string name;
    std::string bytes;
    int loadError;  // 0: not trapped
    const char* log;
  };
  const Case cases[] = {
      {"EMPTY.DTB", "", 0, ""},
      {"HDR.DTB", good.substr(0, 30), 62, ""},
      {"WAVE.DTB", Binary(kExampleHex, ZeroWaveBytes(1586).substr(0, 500)), 0, "Damaged: wave data ends at 0.10 s"},
      {"NONE.DTB", Binary(kExampleHex, ""), 0, "No wave form data."},
      {"GARBAGE.DTB", std::string(300, '\xff'), 0, ""},
      {"NAME.DTX", good, 321, ""},
      {"NOTANEVENT", good, 321, ""},
  };
  for (const auto& c : cases) {
    ws.Status.LoadError = 0;
    ClearBatchLog(ws.BatchLog);
    Read(Write(c.name, c.bytes));
    EXPECT_EQ(ws.Status.TextBuffer, "F") << c.name;
    EXPECT_EQ(ws.Status.LoadError, c.loadError) << c.name;
    EXPECT_EQ(TrimRight(ws.BatchLog[0].BatchLogComment), c.log) << c.name;
  }
  // An event without wave data gets an empty record of 158 samples.
  Read(Write("NONE.DTB", Binary(kExampleHex, "")));
  EXPECT_EQ(ws.Current.SampleBound, 158);
  EXPECT_EQ(ws.Current.EventData.Bound(), 158);
  // A missing file.
  ws.Current.EventFileName = (dir_ / "missing.dtb").string();
  ws.Current.CurrentFileName = "missing.dtb";
  ReadEvent(ws, env);
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Status.LoadError, 53);
  // A trapped failure in an information read still sets LoadError.
  ws.Status.LoadError = 0;
  Read("HDR.DTB", kModeInformation);
  EXPECT_EQ(ws.Status.LoadError, 62);
}

// Whatever failed, the record holds the failing file's own number, header
// and samples as far as the read took them, and nothing of the event read
// before it: no date, peak, scale, heading line, calibration date or sample
// of that event, and no analysis window over its samples.
TEST_F(BinaryReader, AFailedReadKeepsNothingOfTheEventBefore) {
  const std::string before =
      Write("BEFORE.DTB", Binary(kExampleHex, ZeroWaveBytes(1586) + "\r\n#CalDate12/12/2012\r\n#Comments" + SixLines(),
                                 "", "042"));
  // The failing files' header: no heading block. One without a rate divisor
  // is no unit's: such a file is no event file, and keeps nothing.
  const std::string own = HeaderWithLength(1024, false);
  std::string noRate = own;
  noRate.replace(12, 2, "00");
  struct Case {
    std::string name, bytes;  // no bytes: no file
    const char* mode;
    const char* number;  // the file's own, when read
    int16_t peak;        // radial peak: the file's header, or none
    int16_t bound;       // SampleBound
    int samples;         // EventData's bound, -1 none
  };
  const Case cases[] = {
      {"GONE.DTB", "", "", "", 0, 0, -1},
      {"GONE.DTB", "", kModeInformation, "", 0, 0, -1},
      {"EMPTY.DTB", "", "", "", 0, 0, -1},
      {"NOMARK.DTB", std::string(300, 'x'), "", "", 0, 0, -1},
      {"CUT.DTB", Binary(own, ZeroWaveBytes(1586).substr(0, 500)), "", "007", 300, 1586, 1586},
      {"NONE.DTB", Binary(own, ""), "", "007", 300, 158, 158},
      {"OVER.DTB", Binary(own, "OVERWRITTEN" + ZeroWaveBytes(1586)), "", "007", 300, 1586, -1},
      {"NOHASH.DTE", std::string(200, '0'), "", "", 0, 0, -1},
      {"CUT.DTA", "\"a\",\"b\",\"\",\"\",\"\"\r\n#7\r\n" + own + "\r\n" + std::string(900, '0'), "", "007", 300,
       1586, 1586},
      {"BAD.S", "\"l1\",\"l2\",\"l3\",\"l4\",\"l5\",\"l6\",\"9\",\"not a date\"\r\n", "", "", 0, 0, -1},
      {"NORATE.DTB", Binary(noRate, ZeroWaveBytes(1586).substr(0, 500)), "", "", 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.mode);
    Read(before);
    ASSERT_EQ(ws.Status.TextBuffer, "");
    ASSERT_EQ(ws.Current.EventNumber, "042");
    if (c.name != "GONE.DTB") Write(c.name, c.bytes);
    Read(c.name, c.mode);
    const CurrentEvent& e = ws.Current;
    EXPECT_TRUE(ws.Status.TextBuffer == "F" || ws.Status.TextBuffer == "Data Overwritten") << ws.Status.TextBuffer;
    EXPECT_EQ(e.CurrentFileName, c.name) << "the caller's names stay";
    EXPECT_EQ(e.EventNumber, c.number);
    EXPECT_EQ(e.PeakCounts[1], c.peak);
    EXPECT_EQ(e.EventYear, c.peak ? "2003" : "");
    EXPECT_EQ(e.SampleRate, c.peak ? 1024 : 0) << "the file's own rate, never the rate of the event before";
    EXPECT_EQ(e.SampleBound, c.bound);
    EXPECT_EQ(e.EventData.Empty() ? -1 : e.EventData.Bound(), c.samples);
    EXPECT_EQ(e.CalibrationDate, "");
    for (const std::string& line : e.EventComments) EXPECT_EQ(line, "");
    EXPECT_EQ(e.LeftSample, 0);
    EXPECT_EQ(e.RightSample, 0);
  }
  // The heading fields of an "A" file are its own: they stay.
  Read(before);
  Read(Write("HEAD.DTA", "\"a\",\"b\",\"Quarry\",\"\",\"Shot 9\"\r\n#7\r\n" + own + "\r\n" + std::string(900, '0')));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Current.EventComments, (std::array<std::string, 6>{"Quarry", "", "Shot 9", "", "", ""}));
}

// A file that cannot be read reaches the batch log only when the run logs
// its errors ("Log Error and Continue"); under "Display Error, Wait for User"
// its entry stays empty. A good read is logged in both modes.
TEST_F(BinaryReader, UnreadableFilesAreLoggedOnlyWhenErrorsAreLogged) {
  const std::string good = Binary(kExampleHex, ZeroWaveBytes(1586) + Trailers());
  std::string noRate = HeaderWithLength(1024);
  noRate.replace(12, 2, "00");
  noRate.replace(84, 4, "0000");
  struct Case {
    const char* kind;
    std::string name, bytes;
    const char* logged;  // the comment under ErrorMode 1
  };
  const Case cases[] = {
      {"good", "OK.DTB", good, "Processing okay."},
      {"damaged wave", "WAVE.DTB", Binary(kExampleHex, ZeroWaveBytes(1586).substr(0, 500)),
       "Damaged: wave data ends at 0.10 s"},
      {"no wave data", "NONE.DTB", Binary(kExampleHex, ""), "No wave form data."},
      {"trapped failure", "Z.DTB", Binary(noRate, ZeroWaveBytes(1586) + Trailers()), "File could not be analyzed."},
      {"missing file", "GONE.DTB", "", "File could not be analyzed."},
      {"calibration", "CAL.DTB", Binary(HeaderWithLength(69), ZeroWaveBytes(631) + Trailers()), "Calibration event."},
  };
  for (int16_t mode : {0, 1}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.kind) + " under ErrorMode " + std::to_string(mode);
      ClearBatchLog(ws.BatchLog);
      ws.ErrorMode = mode;
      ws.FileIndex = 2;
      ws.Current.SampleRate = 0;
      if (c.name != "GONE.DTB") Write(c.name, c.bytes);
      Read(c.name, kModeAuto);
      const bool failed = std::string(c.logged) != "Processing okay.";
      const std::string expected = failed && mode == 0 ? "" : c.logged;
      EXPECT_EQ(TrimRight(ws.BatchLog[2].BatchLogComment), expected) << what;
      if (expected.empty()) {
        EXPECT_EQ(ws.BatchLog[2].BatchLogFile, "") << what;
      }
      for (size_t k : {0u, 1u, 3u}) EXPECT_EQ(ws.BatchLog[k].BatchLogComment, "") << what;
    }
  }
}

TEST_F(BinaryReader, BatchIndexOutsideTheLogIsRefused) {
  ws.FileIndex = 342;
  Read(Write("EV007.DTB", Binary(kExampleHex, ZeroWaveBytes(1586) + Trailers())), kModeAuto);
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Status.LoadError, 9);
}

// Whatever a read finds, the samples it leaves are no filtered copy: a good
// read, a header-only read and a failed read all forget an earlier filter.
TEST_F(BinaryReader, EveryReadForgetsAFilter) {
  const std::string file = Write("EV007.DTB", Binary(kExampleHex, ZeroWaveBytes(1586) + Trailers()));
  const std::string damaged = Write("BAD.DTB", std::string(300, '\xff'));
  struct Case {
    std::string file;
    const char* mode;
    bool fails;
  } cases[] = {{file, "", false}, {file, kModeInformation, false}, {damaged, "", true}, {"MISSING.DTB", "", true}};
  for (const Case& c : cases) {
    ws.WaveFiltered = -1;
    ws.SeismicFilterFrom = 2;
    ws.SeismicFilterTo = 50;
    ws.AcousticFilterFrom = 5;
    ws.AcousticFilterTo = 100;
    Read(c.file, c.mode);
    EXPECT_EQ(ws.Status.TextBuffer == "F", c.fails) << c.file;
    EXPECT_EQ(ws.WaveFiltered, 0) << c.file;
    EXPECT_EQ(ws.SeismicFilterFrom, 0) << c.file;
    EXPECT_EQ(ws.SeismicFilterTo, 0) << c.file;
    EXPECT_EQ(ws.AcousticFilterFrom, 0) << c.file;
    EXPECT_EQ(ws.AcousticFilterTo, 0) << c.file;
  }
}

// ---- hexadecimal layouts -----------------------------------------------------

std::string ZeroWaveHex(int bound) { return std::string(static_cast<size_t>((bound - 1) * 10 + 1), '0'); }

using HexReader = ReaderTest;

TEST_F(HexReader, ALayoutWithHeadingFieldsAndCommentBlock) {
  ws.Current.EventComments[0] = "previous first";
  ws.Current.AcousticDivisor = 4;
  std::string file = "\"a\",\"b\",\"\",\"Second\",\"Third\"\r\nanything#12\r\n" + std::string(kExampleHex) + "\r\n" +
                     ZeroWaveHex(1586) + SixLines() + "\r\n";
  Read(Write("EV012.DTA", file));
  const CurrentEvent& e = ws.Current;
  EXPECT_EQ(ws.Status.TextBuffer, "");
  EXPECT_EQ(e.EventNumber, "012");
  EXPECT_EQ(e.EventHour, "9");
  EXPECT_EQ(e.SerialNumber, "904");
  EXPECT_EQ(e.AcousticDivisor, 1) << "the extended range of the binary event before is not this file's";
  // The comment block replaces all six lines.
  EXPECT_EQ(e.EventComments[0], "  Heading 0");
  EXPECT_EQ(e.RightSample, 1536);

  // An empty first field leaves the line empty when no block follows.
  ws.Current.EventComments[0] = "previous first";
  std::string noBlock = "\"a\",\"b\",\"\",\"Second\",\"Third\"\r\n#12\r\n" + HeaderWithLength(1024, false) + "\r\n" +
                        ZeroWaveHex(1586);
  Read(Write("EV012.DTA", noBlock));
  EXPECT_EQ(ws.Status.TextBuffer, "");
  EXPECT_EQ(e.EventComments[0], "");
  EXPECT_EQ(e.EventComments[1], "Second");
  EXPECT_EQ(e.EventComments[2], "Third");
}

TEST_F(HexReader, ELayoutNumbersAndFailures) {
  std::string body = std::string(kExampleHex) + "\r\n" + ZeroWaveHex(1586) + SixLines();
  Read(Write("X.DTE", "#12\r\n" + body));
  EXPECT_EQ(ws.Current.EventNumber, "012");
  EXPECT_EQ(ws.Status.TextBuffer, "");
  Read(Write("X.DTE", "#1234\r\n" + body));
  EXPECT_EQ(ws.Current.EventNumber, "123");
  // An event number that is not digits is no unit's: no event file.
  Read(Write("X.DTE", "#A7\r\n" + body));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Status.Verdict, FileVerdict::NotAnEvent);
  EXPECT_EQ(ws.Current.EventNumber, "");

  // No "#": reading runs past the end.
  Read(Write("X.DTE", body));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Status.LoadError, 62);
  // A header that overflows a field.
  std::string overflow = HeaderWithLength(0x9000);
  ws.Status.LoadError = 0;
  Read(Write("X.DTE", "#12\r\n" + overflow + "\r\n" + ZeroWaveHex(100)));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Status.LoadError, 6);
  // The comment block is missing.
  ws.ErrorMode = 1;
  Read(Write("X.DTE", "#12\r\n" + std::string(kExampleHex) + "\r\n" + ZeroWaveHex(1586)));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(TrimRight(ws.BatchLog[0].BatchLogComment), "Damaged: heading lines missing");
  EXPECT_EQ(ws.Status.Verdict, FileVerdict::Damaged);
  ws.ErrorMode = 0;
  // Truncated at any point: "F", never a crash.
  std::string whole = "#12\r\n" + body;
  for (size_t cut = 0; cut < whole.size(); cut += 997) {
    Read(Write("X.DTE", whole.substr(0, cut)));
    EXPECT_EQ(ws.Status.TextBuffer, "F") << cut;
  }
}

}  // namespace
}  // namespace quorvane::eventfile
