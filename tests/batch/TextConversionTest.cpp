// The conversion of one event to its text file: the names, the layout of
// the header block and the two tables, the read, and the write that is
// whole or nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "analysisoutput/OutputFixture.h"
#include "batch/TextConversion.h"
#include "common/StringTable.h"
#include "support/SampleEvents.h"

namespace quorvane::batch {
namespace {

using ::testing::ElementsAre;

// Splits at CR LF and drops the separators: "a\r\nb\r\n" gives "a" and "b". A tail without its
// line end is not returned, but the check below reports it, because start then stops short of the
// size.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "every line, the last too, ends in CR LF";
  return lines;
}

// A file that cannot be opened reads as empty, the same as a file with no bytes, so tests check
// the status of the write first.
std::string ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

// The base name becomes upper case and the ending a lower case "txt". A name without a dot has no
// base to keep, so "x" gives just "txt".
TEST(TextConversionNames, TextFileNamesAndShortenedPaths) {
  EXPECT_EQ(TextFileNameOf("AB123456.DTB"), "AB123456.txt");
  EXPECT_EQ(TextFileNameOf("ev001.dta"), "EV001.txt");
  EXPECT_EQ(TextFileNameOf("x"), "txt");
  const QString forty(40, QLatin1Char('a'));
  EXPECT_EQ(ShortPath(forty), forty);
  // Longer than 40 characters, so the first 15 and the last 20 are kept with "... " between them:
  // "/home/engineer/" and "r/site4/AB123456.txt". The cut may fall inside a folder's name, as here
  // in "november".
  const QString path = "/home/engineer/blasts/2026/november/site4/AB123456.txt";
  EXPECT_EQ(ShortPath(path), "/home/engineer/... r/site4/AB123456.txt");
  EXPECT_EQ(ShortPath(path).size(), 15 + 4 + 20);
}

// Holds one event with known counts and a temporary folder that goes away with the fixture. Tests
// change the event, then call Write and read the file back.
class Conversion : public ::testing::Test {
 protected:
  Conversion() : ev(analysisoutput::IdentifiedEvent(53)), strings(StringTable::BuiltIn()) {
    // Entry 0 is the acoustic peak, followed by radial, vertical and transverse. A seismic count
    // is 0.01 in/s, so 10 prints as 0.1000 in/s and 2.540 mm/s.
    ev.PeakCounts = {0, 10, 5, 2};
    ev.VectorSumPeak = 12.0f;
    // Frequencies are held in tenths of a hertz: 150 prints as 15.0 Hz. The battery level below
    // works the same way, 127 giving 12.7 Volts.
    ev.PeakFreqR = 150;
    ev.PeakFreqV = 107;
    ev.PeakFreqT = 96;
    ev.RecordLength = 50;
    ev.AcousticTrigger = 114;
    ev.SeismicTrigger = 6;
    ev.BatteryLevel = 127;
    ev.EventComments = {"Heading lines are not part of it", "", "", "", "", ""};
  }
  QString PathOf(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // Writes the event as it stands at the time of the call, with the fixture's number locale. An
  // empty hook means that nobody is asked during the write.
  ConversionResult Write(const QString& path, std::function<bool(int)> hook = {}) {
    return WriteTextFile(ev, ConversionForms{strings, numbers, {}}, path, hook);
  }
  // The bound and the sample array must change together, since the bound decides which samples the
  // tables run over. It has to fit in 16 bits.
  void SetBound(int bound) {
    ev.SampleBound = static_cast<int16_t>(bound);
    ev.EventData.Reset(5, bound);
  }

  QTemporaryDir dir;
  eventfile::CurrentEvent ev;
  StringTable strings;
  NumberLocale numbers;
};

TEST_F(Conversion, HeaderBlockTablesAndCounts) {
  ev.EventData(0, 3) = 250;  // 2.50 millibars, 142 dB
  // With a transverse value of 0, the counts 3 and -4 give a vector sum of 5, the root of 9 + 16,
  // which prints as 0.0500 in/s and 1.270 mm/s.
  ev.EventData(1, 3) = 3;
  ev.EventData(2, 3) = -4;
  const QString path = PathOf("EV007.txt");
  const ConversionResult result = Write(path);
  ASSERT_EQ(result.status, ConversionResult::Status::Written) << result.description.toStdString();
  const auto lines = Lines(ReadAll(path));
  const std::string file = "File          " + path.toStdString();
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 18),
              ElementsAre(file, "Event         007", "Date          5/9/2026", "Time          09:05",
                          "Acoustic      <100 dB",
                          "Radial        0.1000 in/s  2.540 mm/s @ 15.0 Hz",
                          "Vertical      0.0500 in/s  1.270 mm/s @ 10.7 Hz",
                          "Transverse    0.0200 in/s  0.508 mm/s @ 9.6 Hz",
                          "Vector Sum    0.1200 in/s  3.048 mm/s",
                          "Sample Rate   1024",
                          "Duration      0.05 Seconds",
                          // The two longest labels push their values to column 29.
                          "Acoustic Trigger            114 dB",
                          "Seismic Trigger             0.0600 in/s  1.524 mm/s",
                          "Voltage       12.7 Volts",
                          "Serial Number 3127",
                          "",
                          "              Acoustic                    Radial                      Vertical"
                          "                    Transverse                  Vector Sum",
                          "Sample Time   Millibars     Decibels      in/s          mm/s          in/s          mm/s"
                          "          in/s          mm/s          in/s          mm/s"));
  // Sample 0 is not written: the table runs over samples 1..3, the last
  // of which opens the calibration table again.
  EXPECT_EQ(lines[18].substr(0, 14), "0.0009766     ");
  // Columns are 14 characters wide. The first 98 characters hold seven of them, from the time to
  // the vertical mm/s, and the time is 3 / 1024 = 0.0029297.
  EXPECT_EQ(lines[20].substr(0, 98),
            "0.0029297     2.50          142           0.0300        0.762         -0.0400       -1.016        ");
  // Nine columns of 14 come before the vector sum. The last column is not padded, so the line ends
  // with its digits.
  EXPECT_EQ(lines[20].substr(126), "0.0500        1.270");
  EXPECT_EQ(lines[21], "");
  EXPECT_EQ(lines[22], "Calibration Data");
  EXPECT_EQ(lines[25].substr(0, 98), lines[20].substr(0, 98));
  // The last row is the bound itself: 53 / 1024 = 0.0517578.
  EXPECT_EQ(lines.back().substr(0, 9), "0.0517578");
  EXPECT_EQ(result.sampleRows, 3);
  // Samples 3 to 53 with both ends counted make 51 rows.
  EXPECT_EQ(result.calibrationRows, 51);
  EXPECT_EQ(result.lines, static_cast<int>(lines.size()));
  // 25 lines stand before the first calibration row: 18 of header and headings, 3 samples, an
  // empty line, and 3 for the calibration title and headings.
  EXPECT_EQ(result.lines, 25 + 51);
  EXPECT_EQ(result.bytes, static_cast<int64_t>(ReadAll(path).size()));
}

// The calibration table takes the last 51 samples, or as many as there are. The sample table gets
// the bound less 50, never below 0: 2098 gives 2048 rows, while 50 and 20 give none.
TEST_F(Conversion, DurationAcousticPeakAndShortRecords) {
  struct Case {
    int recordLength, rate, acousticPeak, bound;
    std::string duration, acoustic;
    int sampleRows, calibrationFrom;
  };
  const std::vector<Case> cases = {
      {50, 1024, 0, 53, "0.05 Seconds", "<100 dB", 3, 3},
      {2048, 1024, 1, 2098, "2 Seconds", "94 dB @ 14.2 Hz", 2048, 2048},
      {1024, 1024, 1, 50, "1 Seconds", "94 dB @ 14.2 Hz", 0, 0},
      {40, 1024, 0, 20, "0.04 Seconds", "<100 dB", 0, 0},
  };
  for (const Case& c : cases) {
    // The record length feeds the duration line, 40 / 1024 giving 0.04 Seconds. The row counts
    // follow the bound instead, as the case with length 1024 and bound 50 shows.
    ev.RecordLength = static_cast<int16_t>(c.recordLength);
    ev.SampleRate = static_cast<int16_t>(c.rate);
    ev.PeakCounts[0] = static_cast<int16_t>(c.acousticPeak);
    ev.PeakFreqA = 142;
    SetBound(c.bound);
    // The cases share one path, so each later write also has to replace the file before it.
    const QString path = PathOf("CASE.txt");
    const ConversionResult result = Write(path);
    ASSERT_EQ(result.status, ConversionResult::Status::Written);
    const auto lines = Lines(ReadAll(path));
    EXPECT_EQ(lines[10], "Duration      " + c.duration) << c.recordLength;
    EXPECT_EQ(lines[4], "Acoustic      " + c.acoustic) << c.acousticPeak;
    EXPECT_EQ(result.sampleRows, c.sampleRows) << c.bound;
    // Without a sample table the header's empty line is followed at once by
    // the calibration table.
    const size_t calibration = c.sampleRows ? 16 + 2 + c.sampleRows + 1 : 16;
    ASSERT_LT(calibration + 3, lines.size());
    EXPECT_EQ(lines[calibration], "Calibration Data") << c.bound;
    // The first calibration row carries the time of its sample: 2048 / 1024 gives 2.0000000, and a
    // table that starts at sample 0 gives 0.0000000.
    const double first = c.calibrationFrom / static_cast<double>(c.rate);
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", first);
    EXPECT_EQ(lines[calibration + 3].substr(0, 9), text) << c.bound;
    // Both ends count, so bound 20 from sample 0 makes 21 rows after the title and two heading
    // lines.
    EXPECT_EQ(lines.size(), calibration + 3 + (c.bound - c.calibrationFrom + 1)) << c.bound;
  }
}

TEST_F(Conversion, AnAcousticSampleOfNothingAndTheDecimalComma) {
  SetBound(53);
  // Zero has no logarithm, so this sample must come out as 0 decibels instead of failing the
  // conversion.
  ev.EventData(0, 1) = 0;
  ev.EventData(0, 2) = -1;  // 0.01 millibar below: 94 dB of its magnitude
  // The comma has to reach the header as well as the tables, so a header line is compared too.
  numbers.decimalSeparator = ',';
  const QString path = PathOf("EV007.txt");
  ASSERT_EQ(Write(path).status, ConversionResult::Status::Written);
  const auto lines = Lines(ReadAll(path));
  EXPECT_EQ(lines[18].substr(0, 42), "0,0009766     0,00          0             ");
  EXPECT_EQ(lines[19].substr(0, 42), "0,0019531     -0,01         94            ");
  EXPECT_EQ(lines[5], "Radial        0,1000 in/s  2,540 mm/s @ 15,0 Hz");
}

TEST_F(Conversion, CancelBeforeARowLeavesNoFileAndKeepsTheOneThere) {
  // A bound of 153 leaves 103 sample rows, enough for the cancel at 40 to fall well inside the
  // table.
  SetBound(153);
  const QString path = PathOf("EV007.txt");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("the earlier conversion");
  old.close();
  std::vector<int> asked;
  const ConversionResult result = Write(path, [&](int sample) {
    asked.push_back(sample);
    // Returning false stops the conversion at sample 40.
    return sample != 40;
  });
  EXPECT_EQ(result.status, ConversionResult::Status::Cancelled);
  // The hook is asked before each row from sample 1, and not again after the refusal, so the calls
  // are 1 to 40.
  ASSERT_EQ(asked.size(), 40u);
  EXPECT_EQ(asked.front(), 1);
  EXPECT_EQ(ReadAll(path), "the earlier conversion");
  // The folder must hold the old file alone, so a cancelled write may not leave a partial or
  // temporary file beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"EV007.txt"});
  // The calibration rows are not asked about.
  asked.clear();
  ASSERT_EQ(Write(path, [&](int sample) {
              asked.push_back(sample);
              return true;
            }).status,
            ConversionResult::Status::Written);
  // 153 - 50 = 103 sample rows. Were the calibration rows asked about too, there would be 51 more
  // calls.
  EXPECT_EQ(asked.size(), 103u);
}

TEST_F(Conversion, AnImpossibleDateIsLeftBlankAndAFailureWritesNothing) {
  // A date the event cannot have is left blank: the file is written with
  // every other line as the event holds it.
  ev.EventMonth = "x";
  ConversionResult result = Write(PathOf("BAD.txt"));
  EXPECT_EQ(result.status, ConversionResult::Status::Written);
  const auto lines = Lines(ReadAll(PathOf("BAD.txt")));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Event         007");
  // The search starts behind the four letters of "Date", so the label must stay and only blanks
  // may follow it.
  EXPECT_EQ(lines[2].find_first_not_of(' ', 4), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3], "Time          09:05");
  // A folder that is not there.
  ev.EventMonth = "5";
  // The folder "missing" is never made, so the file cannot be created. The failure comes back as a
  // status with a number and a description that names the path, not as an exception.
  result = Write(PathOf("missing/EV007.txt"));
  EXPECT_EQ(result.status, ConversionResult::Status::Failed);
  EXPECT_EQ(result.errorNumber, 75);
  EXPECT_TRUE(result.description.contains("missing/EV007.txt")) << result.description.toStdString();
}

TEST_F(Conversion, TheReadTakesTheWholeRecordWithoutMessagesAndLogsInEntryZero) {
  // Writes a made-up event to disk first, so the test goes through the real file reader. The lower
  // case name shows that the stored file name is put in upper case.
  testsupport::SynthOptions options;
  options.eventNo = 12;
  const QString event = PathOf("ab000012.dtb");
  testsupport::WriteFile(event.toStdString(), testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(options)));
  eventfile::EventWorkspace events;
  eventfile::ReaderEnvironment env;
  env.strings = &strings;
  events.ErrorMode = 1;
  // This index and the load error below are set to leftovers on purpose; the read has to bring
  // both back to 0.
  events.FileIndex = 7;
  events.Status.LoadError = 62;
  ASSERT_TRUE(ReadForConversion(events, env, event, "ab000012.dtb"));
  EXPECT_EQ(events.Current.CurrentFileName, "AB000012.DTB");
  EXPECT_EQ(events.Current.EventNumber, "012");
  EXPECT_GT(events.Current.SampleBound, 1000);
  EXPECT_TRUE(events.Status.ModeFlag.empty());
  EXPECT_EQ(events.Status.LoadError, 0);
  EXPECT_EQ(events.FileIndex, 0);
  // The log line goes to entry 0 because the index was reset. Only the first 16 characters are
  // compared, the length of "Processing okay.", so more text may follow.
  EXPECT_EQ(events.BatchLog[0].BatchLogComment.substr(0, 16), "Processing okay.");

  // A file that is no event leaves "F"; nothing is shown.
  testsupport::WriteFile(PathOf("junk.dtb").toStdString(), "not an event");
  // Uses the same workspace after a good read, and expects a plain false for bytes that do not
  // form an event.
  EXPECT_FALSE(ReadForConversion(events, env, PathOf("junk.dtb"), "junk.dtb"));
  EXPECT_TRUE(events.Status.ModeFlag.empty());
}

}  // namespace
}  // namespace quorvane::batch
