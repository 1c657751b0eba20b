// The analysis text data files: the skeleton's lines, each writer's body,
// the refusals before any file is written, and the whole-or-nothing write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysisoutput/OutputFixture.h"
#include "analysisoutput/TextDataFiles.h"
#include "common/RuntimeError.h"
#include "common/StringTable.h"
#include "common/TextUtil.h"
#include "support/ImpossibleDateFields.h"

namespace quorvane::analysisoutput {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Splits at CR LF and drops the pair, so two pairs in a row give an empty string and
// "a\r\n\r\nb\r\n" gives "a", "", "b". Blank lines therefore keep their place and the tests can
// address lines by index.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The step of 2 skips both characters of the pair. Text after the last pair is not pushed; it
  // leaves `start` short of the size, and the check below reports it.
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "every line, the last too, ends in CR LF";
  return lines;
}

// The index of the first line that starts with `prefix`.
size_t Find(const std::vector<std::string>& lines, const std::string& prefix) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return i;
  // This failure does not stop the test, so a caller goes on with the index returned below.
  ADD_FAILURE() << "no line starts with " << prefix;
  // One past the end stands for "not found". It must not be used as an index, and an offset such
  // as `+ 1` is meaningful only after a hit.
  return lines.size();
}

// A small event: 1024 samples per second, samples 0..bound, with headings.
class Writers : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so a test may change any member without
  // affecting the next one.
  Writers() : ev(IdentifiedEvent(53)), strings(StringTable::BuiltIn()) {
    // The order is acoustic, radial, vertical, transverse. A seismic count is a hundredth of an
    // inch per second: 10 is shown as 0.1000 in/s and, times 25.4, as 2.540 mm/s. The acoustic
    // count goes through a logarithm, where 1 gives 94 dB.
    ev.PeakCounts = {1, 10, 5, 2};
    // In the same hundredths as the seismic counts: 12 is shown as 0.1200 in/s and 3.048 mm/s.
    ev.VectorSumPeak = 12.0f;
    // Peak frequencies are held in tenths of a hertz, so 142 is shown as 14.2 Hz.
    ev.PeakFreqA = 142;
    ev.PeakFreqR = 150;
    ev.PeakFreqV = 107;
    ev.PeakFreqT = 96;
    // The length is counted in samples: 50 / 1024 = 0.0488 is shown as 0.05s, and the 2048 of a
    // later test as 2s.
    ev.RecordLength = 50;
    // Already in decibels and written as it stands, unlike the acoustic peak count.
    ev.AcousticTrigger = 114;
    // A seismic count again: 6 is shown as 0.0600 in/s and 1.524 mm/s.
    ev.SeismicTrigger = 6;
    // In tenths of a volt, shown as 12.7 Volts.
    ev.BatteryLevel = 127;
    // Empty entries are left out of the file, but the entry of two spaces is kept as a line. These
    // comments head the files other than the wave form text file.
    ev.EventComments = {"Line one", "", "Line three", "  ", "Line five", ""};
    in.FileName = "/data/ev007";
    // Heads the wave form text file in place of the event comments; its two empty entries are
    // dropped, which leaves four heading lines.
    in.Text1 = {"Box one", "", "Box three", "Box four", "", "Box six"};
  }
  // Sets a new last sample and opens the time window to the whole record. A test that wants a
  // narrower window must set LeftSample and RightSample after this call, because they are
  // overwritten here.
  void SetBound(int bound) {
    ev.SampleBound = static_cast<int16_t>(bound);
    // Must follow the bound: the writers read samples up to SampleBound, so the array has to reach
    // equally far.
    ev.EventData.Reset(5, bound);
    ev.LeftSample = 0;
    ev.RightSample = bound;
  }
  // Composes the bytes without saving them. The path gets its extension first, as a save would
  // give it, so the File line in the text shows the complete name.
  std::string Compose(TextFileKind kind) {
    return ComposeTextDataFile(kind, WriterInputs{ev, res, strings, in, {}}, WithExtension(in.FileName, kind));
  }
  std::vector<std::string> ComposeLines(TextFileKind kind) { return Lines(Compose(kind)); }

  eventfile::CurrentEvent ev;
  // Not filled by this fixture. The tests and derived fixtures size the arrays that their writer
  // reads before they compose.
  analysis::AnalysisResult res;
  StringTable strings;
  OutputInputs in;
};

// A matching extension is kept exactly as typed, whatever its case. A different one is not
// replaced but followed by the right one, so an acceleration file named x.dis becomes x.dis.acc.
TEST(TextDataFileNames, TheExtensionIsAppendedUnlessThePathEndsInItInAnyCase) {
  struct Case {
    TextFileKind kind;
    const char* path;
    const char* expected;
  } cases[] = {
      {TextFileKind::WaveForm, "/d/event", "/d/event.txt"},
      {TextFileKind::WaveForm, "/d/EVENT.TXT", "/d/EVENT.TXT"},
      {TextFileKind::WaveForm, "/d/event.Txt", "/d/event.Txt"},
      {TextFileKind::WaveForm, "/d/event.txt.old", "/d/event.txt.old.txt"},
      {TextFileKind::FFT, "/d/x.fft", "/d/x.fft"},
      {TextFileKind::FFT, "/d/x", "/d/x.FFT"},
      {TextFileKind::USBM, "/d/x.pvf", "/d/x.pvf"},
      {TextFileKind::Displacement, "/d/x.DIS", "/d/x.DIS"},
      {TextFileKind::Acceleration, "/d/x.dis", "/d/x.dis.acc"},
      {TextFileKind::Response, "/d/x", "/d/x.PRS"},
      {TextFileKind::ResponseWave, "/d/x.prw", "/d/x.prw"},
      {TextFileKind::Ponderation, "/d/x", "/d/x.PON"},
      {TextFileKind::Ponderation, "/d/x.pOn", "/d/x.pOn"},
      {TextFileKind::Ponderation, "/d/x.txt", "/d/x.txt.PON"},
      {TextFileKind::ConvertFFT, "/d/x", "/d/x.FFT"},
      {TextFileKind::ConvertFFT, "/d/x.fFt", "/d/x.fFt"},
      {TextFileKind::ConvertCurves, "/d/x", "/d/x.PVF"},
      {TextFileKind::ConvertCurves, "/d/x.Pvf", "/d/x.Pvf"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithExtension(c.path, c.kind), c.expected) << c.path;
}

// With a bound of 53 the sample table holds samples 1 to 53 - 50 = 3, and the calibration block
// holds the last 51 samples, 3 to 53.
TEST_F(Writers, EventTextFileHeadingsIdentificationAndPeaks) {
  // The decibels come from 94 + 20 log10(100) = 134; the sign survives only in the millibars.
  ev.EventData(0, 3) = -100;  // -1.00 millibars, 134 dB from the absolute count
  // Radial 3 and vertical 4 with a transverse of 0 give a vector sum of 5, the square root of 9 +
  // 16, shown as 0.0500 in/s.
  ev.EventData(1, 3) = 3;
  ev.EventData(2, 3) = 4;
  const auto lines = ComposeLines(TextFileKind::WaveForm);
  // Four headings, fifteen identification lines, a blank line and two column headings take indexes
  // 0 to 21. Samples 1 and 2 follow at 22 and 23, which puts sample 3 at index 24.
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 24),
              ElementsAre("Box one", "Box three", "Box four", "Box six",
                          "File          /data/ev007.txt",
                          "Event         007",
                          "Date          5/9/2026",
                          "Time          09:05",
                          "Acoustic      94 dB @ 14.2 Hz",
                          "Radial        0.1000 in/s  2.540 mm/s @ 15.0 Hz",
                          "Vertical      0.0500 in/s  1.270 mm/s @ 10.7 Hz",
                          "Transverse    0.0200 in/s  0.508 mm/s @ 9.6 Hz",
                          "Vector Sum    0.1200 in/s  3.048 mm/s",
                          "Sample Rate   1024",
                          "Duration      0.05s",
                          "Acoustic Trigger            114 dB",
                          "Seismic Trigger             0.0600 in/s  1.524 mm/s",
                          "Voltage       12.7 Volts",
                          "Serial Number 3127",
                          "",
                          "              Acoustic                    Radial                      Vertical"
                          "                    Transverse                  Vector Sum",
                          "Sample Time   Millibars     Decibels      in/s          mm/s          in/s          mm/s"
                          "          in/s          mm/s          in/s          mm/s",
                          "0.0009766     0.00          0             0.0000        0.000         0.0000        0.000"
                          "         0.0000        0.000         0.0000        0.000",
                          "0.0019531     0.00          0             0.0000        0.000         0.0000        0.000"
                          "         0.0000        0.000         0.0000        0.000"));
  // Samples 1..3 in the table, then a blank line and the calibration block
  // over samples 3..53: sample 3 is in both.
  EXPECT_EQ(lines[24].substr(0, 70), "0.0029297     -1.00         134           0.0300        0.762         ");
  // Columns are 14 characters wide, so 126 is the start of the tenth one, the vector sum in in/s.
  // The 70 characters compared above are the first five columns: time, millibars, decibels and the
  // radial pair.
  EXPECT_EQ(lines[24].substr(126), "0.0500        1.270");
  EXPECT_EQ(lines[25], "");
  EXPECT_EQ(lines[26], "Calibration Data");
  // The calibration block has no vector sum column, which is why only the first 70 characters of
  // its row are compared with the table's row for the same sample.
  EXPECT_EQ(lines[27], "              Acoustic                    Radial                      Vertical"
                       "                    Transverse");
  EXPECT_EQ(lines[29].substr(0, 70), lines[24].substr(0, 70));
  // Indexes 0 to 28 are everything above the calibration rows; 53 - 3 + 1 = 51 rows follow.
  EXPECT_EQ(lines.size(), 29u + 51u);
  // The last row is sample 53: 53 / 1024 = 0.0517578 s.
  EXPECT_EQ(lines.back().substr(0, 9), "0.0517578");
}

TEST_F(Writers, EventTextFileOfShortRecordsAndAnAcousticPeakOfNothing) {
  // A count of zero has no logarithm, so this file shows a fixed "<100 dB" and leaves out the peak
  // frequency.
  ev.PeakCounts[0] = 0;
  ev.RecordLength = 2048;
  // 50 - 50 = 0 is both the end of the table and the start of the calibration rows. The table
  // begins at sample 1, so it has no rows and its headings are left out too.
  SetBound(50);  // no sample table; the calibration rows run over 0..50
  auto lines = ComposeLines(TextFileKind::WaveForm);
  EXPECT_EQ(lines[Find(lines, "Acoustic ")], "Acoustic      <100 dB");
  EXPECT_EQ(lines[Find(lines, "Duration")], "Duration      2s");
  size_t serial = Find(lines, "Serial Number");
  EXPECT_EQ(lines[serial + 1], "");
  EXPECT_EQ(lines[serial + 2], "Calibration Data");
  // After the Serial Number line come a blank line, the block's title and two column headings, so
  // the first row is five lines on.
  EXPECT_EQ(lines[serial + 5].substr(0, 9), "0.0000000");
  EXPECT_EQ(lines.size(), serial + 5 + 51);

  // A record shorter than the calibration block writes what it has instead
  // of failing.
  SetBound(20);
  lines = ComposeLines(TextFileKind::WaveForm);
  serial = Find(lines, "Serial Number");
  // 20 - 50 would be negative, so the block starts at sample 0 and has 21 rows, 0 to 20.
  EXPECT_EQ(lines[serial + 5].substr(0, 9), "0.0000000");
  EXPECT_EQ(lines.size(), serial + 5 + 21);
}

// A date or time of day the event's fields do not hold is written blank,
// never rolled into a neighbouring month or year, and the file is written.
TEST_F(Writers, EventTextFileLeavesADateOrTimeTheFieldsDoNotHoldBlank) {
  // Each case alters date fields in `ev`. Restoring this copy first keeps the alterations of one
  // case out of the next.
  const eventfile::CurrentEvent own = ev;
  for (const testsupport::DateFieldsCase& c : testsupport::DateFieldsCases()) {
    SCOPED_TRACE(c.what);
    ev = own;
    testsupport::SetDateFields(c, ev);
    const auto lines = ComposeLines(TextFileKind::WaveForm);
    // The label is padded to its column even when the value is blank, hence the Trim before
    // comparing. Date and time are judged separately: one may be blank while the other is shown.
    EXPECT_EQ(Trim(lines[Find(lines, "Date ")]), c.dated ? "Date          5/9/2026" : "Date");
    EXPECT_EQ(Trim(lines[Find(lines, "Time ")]), c.timed ? "Time          09:05" : "Time");
  }
}

TEST_F(Writers, DecimalCommaAndOtherLanguages) {
  // The separator and the language are independent settings: this one changes the numbers, the
  // language offset below changes the captions.
  in.numbers.decimalSeparator = ',';
  strings.SetLanguageOffset(LanguageOffsetOf(Language::French));
  const auto lines = ComposeLines(TextFileKind::WaveForm);
  EXPECT_EQ(lines[Find(lines, "Radial")], "Radial        0,1000 in/s  2,540 mm/s @ 15,0 Hz");
  EXPECT_EQ(lines[Find(lines, "Fichier")], "Fichier       /data/ev007.txt");
  // Find also reports a miss itself; the comparison states that the translated caption of the
  // calibration block is present.
  EXPECT_NE(Find(lines, "Données d'étalonnage"), lines.size());
}

TEST_F(Writers, AmplitudeBlockAndTitleOfTheOtherFiles) {
  // Three channels over samples 0 to 53, as wide as the event's window. A window that reaches past
  // this array makes the writer refuse.
  res.AnalysisData.Reset(0, 2, 0, 53);
  const auto lines = ComposeLines(TextFileKind::Displacement);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 16),
              ElementsAre("Displacement Wave Form Data File", "", "Line one", "Line three", "  ", "Line five",
                          "File          /data/ev007.dis", "Event         007", "Date          5/9/2026",
                          "Time          09:05", "Acoustic Amplitude (dB):    94",
                          "Radial Amplitude (in/s) (mm/s):           0.1000        2.540",
                          "Vertical Amplitude (in/s) (mm/s):         0.0500        1.270",
                          "Transverse Amplitude (in/s) (mm/s):       0.0200        0.508", "",
                          "              Radial Values               Vertical Values                           "
                          "Transverse Values"));
  // Here a zero acoustic count is written as 0, not as the "<100 dB" of the wave form text file.
  // Index 10 follows the title, a blank line, four comments and the File, Event, Date and Time
  // lines.
  ev.PeakCounts[0] = 0;
  EXPECT_EQ(ComposeLines(TextFileKind::Displacement)[10], "Acoustic Amplitude (dB):    0");
}

// A spectrum of 2048 points at 1024 samples per second: two lines per hertz.
class SpectrumFile : public Writers {
 protected:
  // Line i stands for i * 1024 / 2048 = i / 2 hertz, so the last line, 1024, is 512 Hz. All four
  // channels, acoustic included, hold 0.5 with a peak of 2, which scales to 0.250.
  SpectrumFile() {
    res.FFTSize = 2048;
    res.AnalysisData.Reset(0, 3, 0, 1024);
    res.AnalysisPeaks.Reset(0, 3);
    for (int k = 0; k < 4; ++k) {
      res.AnalysisPeaks[k] = 2.0f;
      for (int i = 0; i <= 1024; ++i) res.AnalysisData(k, i) = 0.5f;
    }
  }
};

TEST_F(SpectrumFile, RowsOfTheBandScaledOrNotAmplitudeOrPower) {
  in.LowHz = "1";
  in.UpHz = "100";
  auto lines = ComposeLines(TextFileKind::FFT);
  // The padding in the prefix matters: with a single space the "Frequency Range" line, which comes
  // earlier, could be found instead.
  const size_t header = Find(lines, "Frequency     ");
  EXPECT_EQ(lines[header - 2], "Frequency Range:1 to100 Hz");
  EXPECT_EQ(lines[header], "Frequency     Acoustic      Radial        Vertical      Transverse");
  EXPECT_EQ(lines[header + 1], "1.00          0.250         0.250         0.250         0.250");
  EXPECT_EQ(lines.back().substr(0, 6), "100.00");
  EXPECT_EQ(lines.size() - header - 1, 199u);  // lines 2..200

  // A channel without a spectrum keeps its zone empty under its heading.
  res.AnalysisPeaks[0] = 0;
  // Acoustic and transverse now have no peak to divide by. The acoustic zone is filled with blanks
  // so that the radial value stays under its heading, while the empty last zone adds nothing to
  // the row.
  res.AnalysisPeaks[3] = 0;
  in.PowerSpectrum = true;
  lines = ComposeLines(TextFileKind::FFT);
  // Power is the square of the scaled value: 0.25 * 0.25 = 0.0625, shown as 0.063.
  EXPECT_EQ(lines[header + 1], "1.00                        0.063         0.063");

  // The relative axis does not divide by the peak, so the two channels with a zero peak have
  // values again: 0.5 * 0.5 = 0.250.
  in.FFTAmplitudeAxis = "Relative";
  lines = ComposeLines(TextFileKind::FFT);
  EXPECT_EQ(lines[header + 1], "1.00          0.250         0.250         0.250         0.250");

  // A low bound above the high one: the header and no rows.
  in.LowHz = "50";
  in.UpHz = "10";
  lines = ComposeLines(TextFileKind::FFT);
  // A reversed band is not an error, unlike one that runs past the spectrum; the file simply ends
  // at its column headings.
  EXPECT_EQ(lines.back(), "Frequency     Acoustic      Radial        Vertical      Transverse");
}

TEST_F(SpectrumFile, RefusedBeforeTheFileIsCreated) {
  QTemporaryDir dir;
  struct Case {
    const char* low;
    const char* high;
    int error;
  } cases[] = {{"1", "600", kErrSubscript}, {"abc", "100", kErrTypeMismatch}, {"1", "", kErrTypeMismatch}};
  for (const Case& c : cases) {
    in.LowHz = c.low;
    in.UpHz = c.high;
    in.FileName = dir.filePath("spectrum").toStdString();
    const SaveOutcome out = SaveTextDataFile(TextFileKind::FFT, WriterInputs{ev, res, strings, in, {}});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.errorNumber, c.error) << c.low << " " << c.high;
    // The file cannot be opened for reading because the refusal came before it was created.
    EXPECT_FALSE(std::ifstream(out.path).good());
  }
}

// Half-cycle points of the three channels, points 1..n.
class PointsFile : public Writers {
 protected:
  // Takes pairs of frequency in hertz and velocity in in/s for channel 1, 2 or 3. The arrays have
  // room for six points, so a longer list does not fit.
  void Points(int channel, std::vector<std::pair<float, float>> points) {
    // Sized on the first call only; a reset on every call would lose the channels filled before.
    if (res.AnalysisData.Empty()) {
      res.AnalysisData.Reset(1, 3, 0, 6);
      res.CurvePeaks.Reset(1, 3, 0, 6);
    }
    for (size_t p = 0; p < points.size(); ++p) {
      res.AnalysisData(channel, static_cast<int>(p) + 1) = points[p].first;
      // Stored in hundredths of in/s, so 2.1 becomes 210 and the file shows 2.1000 again.
      res.CurvePeaks(channel, static_cast<int>(p) + 1) = points[p].second * 100.0f;
    }
  }
};

TEST_F(PointsFile, PointsInsideTheBandSortedByShownFrequencyThenVelocityEachOnce) {
  in.CurvesLowFreq = 1;
  in.CurvesHighFreq = 100;
  // The band excludes its ends, so the points at 1.0 and 100.0 are dropped. The two points at 8.0
  // are ordered by velocity as numbers, 2.1 before 12.5, where text order would reverse them.
  // 12.34 and 12.31 are both shown as 12.3 with equal velocities, yet both rows must stay.
  Points(1, {{8.0f, 2.1f}, {12.34f, 0.05f}, {8.0f, 12.5f}, {1.0f, 0.3f}, {100.0f, 0.3f}, {12.31f, 0.05f}});
  Points(2, {{40.0f, 0.2f}});
  const auto lines = ComposeLines(TextFileKind::USBM);
  const size_t range = Find(lines, "Frequency Range");
  EXPECT_EQ(lines[range], "Frequency Range:1 to100 Hz");
  // The transverse channel was given no points and still gets its title and column headings.
  EXPECT_THAT(std::vector<std::string>(lines.begin() + range + 1, lines.end()),
              ElementsAre("", "Radial Values", "(Hz)          (in/s)        (mm/s)",
                          "8.0           2.1000        53.340",
                          "8.0           12.5000       317.500",
                          "12.3          0.0500        1.270",
                          "12.3          0.0500        1.270",
                          "", "Vertical Values", "(Hz)          (in/s)        (mm/s)",
                          "40.0          0.2000        5.080",
                          "", "Transverse Values", "(Hz)          (in/s)        (mm/s)"));
}

// The converted wave's spectra of 4096 points at 1024 samples per second
// (four lines per hertz) and its maxima.
class ConvertedSpectrumFile : public Writers {
 protected:
  ConvertedSpectrumFile() {
    res.FFTSize = 4096;
    res.ConvertSpectrum.Reset(0, 2, 0, 2048);
    res.AnalysisPeaks.Reset(0, 2);
    for (int k = 0; k < 3; ++k) {
      res.AnalysisPeaks[k] = 2.0f;
      for (int i = 0; i <= 2048; ++i) res.ConvertSpectrum(k, i) = 0.5f;
    }
    // Written as they stand, not divided by 100 like the event's counts: 0.0123 in is shown as
    // 0.01230 and 0.312 mm.
    res.ChannelMaxR = 0.0123f;
    res.ChannelMaxV = 0.5f;
    res.ChannelMaxT = 1.25f;
    in.LowHz = "1";
    in.UpHz = "100";
  }
};

// Mode 31 gives displacement in inches and millimetres, mode 41 acceleration with a single value
// in g's. The rows below the headings are the same for both.
TEST_F(ConvertedSpectrumFile, TitleAndMaximaOfEachWaveThenFourRowsAHertz) {
  struct Case {
    int16_t mode;
    std::vector<std::string> head;
  };
  const Case cases[] = {
      {31,
       {"FFT (Displacement)", "", "Line one", "Line three", "  ", "Line five", "File          /data/ev007.FFT",
        "Event         007", "Date          5/9/2026", "Time          09:05",
        "Radial Amplitude (in) (mm):               0.01230       0.312",
        "Vertical Amplitude (in) (mm):             0.50000       12.700",
        "Transverse Amplitude (in) (mm):           1.25000       31.750", "", "Frequency Range: 1 to 100 Hz", "",
        "Frequency     Radial        Vertical      Transverse"}},
      {41,
       {"FFT (Acceleration)", "", "Line one", "Line three", "  ", "Line five", "File          /data/ev007.FFT",
        "Event         007", "Date          5/9/2026", "Time          09:05", "Radial Amplitude (g's):     0.01230",
        "Vertical Amplitude (g's):   0.50000", "Transverse Amplitude (g's):               1.25000", "",
        "Frequency Range: 1 to 100 Hz", "", "Frequency     Radial        Vertical      Transverse"}},
  };
  for (const Case& c : cases) {
    in.ProcessType = c.mode;
    const auto lines = ComposeLines(TextFileKind::ConvertFFT);
    // Fatal, because the checks below read the line after the head and would run past the end if
    // there were no rows.
    ASSERT_GT(lines.size(), c.head.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(c.head.size())), c.head)
        << c.mode;
    // Lines 4 to 400: 1.00, 1.25 .. 100.00 Hz.
    EXPECT_EQ(lines.size() - c.head.size(), 397u) << c.mode;
    EXPECT_EQ(lines[c.head.size()], "1.00          0.250         0.250         0.250");
    EXPECT_EQ(lines[c.head.size() + 1].substr(0, 5), "1.25 ");
    EXPECT_EQ(lines.back().substr(0, 7), "100.00 ");
  }
  // The band's ends as the classic Str writes them: the whole hertz of the
  // rows (0.5 Hz is taken as 0, halves to even).
  in.LowHz = "0.5";
  in.UpHz = "2";
  const auto lines = ComposeLines(TextFileKind::ConvertFFT);
  EXPECT_EQ(lines[Find(lines, "Frequency Range")], "Frequency Range: 0 to 2 Hz");
  EXPECT_EQ(lines[Find(lines, "Frequency     ") + 1].substr(0, 5), "0.00 ");
  EXPECT_EQ(lines.back().substr(0, 5), "2.00 ");
}

// The range line states the band of the rows below it, the boxes' whole
// hertz in one number form: the same bytes whichever separator was typed.
TEST_F(ConvertedSpectrumFile, EveryRangeLineStatesTheWholeHertzOfItsRows) {
  // The boxes accept a point or a comma as the decimal separator, and the value is rounded to a
  // whole hertz before it is used for both the range line and the rows.
  struct Kind {
    TextFileKind kind;
    int16_t mode;
    const char* high;
    const char* range;
    const char* firstRow;
    const char* lastRow;
  };
  // Halves go to the even neighbour, which can be up or down: 99,5 becomes 100, while 24,5 becomes
  // 24 and 2.5 becomes 2.
  const Kind kinds[] = {
      {TextFileKind::FFT, 1, "99,5", "Frequency Range:2 to100 Hz", "2.00 ", "100.00 "},
      {TextFileKind::ConvertFFT, 31, "99,5", "Frequency Range: 2 to 100 Hz", "2.00 ", "100.00 "},
      {TextFileKind::Response, 5, "24,5", "Frequency Range:2 to24 Hz", "2 ", "24 "},
  };
  // One array serves the three kinds: the FFT file needs four channels where the fixture set up
  // three, and the response file reads its columns as whole hertz.
  res.AnalysisData.Reset(0, 3, 0, 2048);
  res.AnalysisPeaks.Reset(0, 3);
  for (int c = 0; c < 4; ++c) res.AnalysisPeaks[c] = 2.0f;
  for (const Kind& k : kinds) {
    in.ProcessType = k.mode;
    std::string bytesOfPoint;
    // The order matters: the bytes for "2.5" are kept and then compared with those for "2,5", so
    // the point must come before the comma.
    for (const char* low : {"2", "2.5", "2,5"}) {
      in.LowHz = low;
      in.UpHz = k.high;
      const std::string bytes = Compose(k.kind);
      const auto lines = Lines(bytes);
      const std::string what = std::string(low) + " " + k.high + " mode " + std::to_string(k.mode);
      EXPECT_EQ(lines[Find(lines, "Frequency Range")], k.range) << what;
      // The response file's row of units starts with "(Hz)" and stands directly above its first
      // row, as the "Frequency" headings do in the other two kinds.
      const size_t heading = Find(lines, k.kind == TextFileKind::Response ? "(Hz)" : "Frequency     ");
      EXPECT_EQ(lines[heading + 1].substr(0, std::string(k.firstRow).size()), k.firstRow) << what;
      EXPECT_EQ(lines.back().substr(0, std::string(k.lastRow).size()), k.lastRow) << what;
      if (std::string(low) == "2.5") bytesOfPoint = bytes;
      if (std::string(low) == "2,5") {
        EXPECT_EQ(bytes, bytesOfPoint) << what;
      }
    }
  }
}

// The axis decides whether 0.5 is divided by the peak of 2, and the power option then squares the
// result: 0.250 or 0.063 when scaled, 0.500 or 0.250 when relative.
TEST_F(ConvertedSpectrumFile, TheZonesOfBothAmplitudeAxesAndBothSpectra) {
  in.ProcessType = 31;
  struct Case {
    const char* axis;
    bool power;
    const char* row;
  } cases[] = {
      {"Scaled", false, "1.00          0.250         0.250         0.250"},
      {"Scaled", true, "1.00          0.063         0.063         0.063"},
      {"Relative", false, "1.00          0.500         0.500         0.500"},
      {"Relative", true, "1.00          0.250         0.250         0.250"},
  };
  for (const Case& c : cases) {
    in.FFTAmplitudeAxis = c.axis;
    in.PowerSpectrum = c.power;
    const auto lines = ComposeLines(TextFileKind::ConvertFFT);
    EXPECT_EQ(lines[Find(lines, "Frequency     ") + 1], c.row) << c.axis << " " << c.power;
  }
  // "Scaled", a channel without a peak: its zone stays empty under its
  // heading.
  in.FFTAmplitudeAxis = "Scaled";
  in.PowerSpectrum = false;
  // The vertical channel is the middle one, so its empty zone must be padded or the transverse
  // value would slide under the wrong heading.
  res.AnalysisPeaks[1] = 0;
  auto lines = ComposeLines(TextFileKind::ConvertFFT);
  EXPECT_EQ(lines[Find(lines, "Frequency     ") + 1], "1.00          0.250                       0.250");
  // A lower end above the upper one: the column headings end the file.
  in.LowHz = "50";
  in.UpHz = "10";
  lines = ComposeLines(TextFileKind::ConvertFFT);
  EXPECT_EQ(lines.back(), "Frequency     Radial        Vertical      Transverse");
}

TEST_F(ConvertedSpectrumFile, RefusedBeforeTheFileIsCreated) {
  QTemporaryDir dir;
  in.ProcessType = 41;
  struct Case {
    const char* low;
    const char* high;
    int error;
  } cases[] = {{"1", "513", kErrSubscript}, {"abc", "100", kErrTypeMismatch}, {"1", "x", kErrTypeMismatch}};
  for (const Case& c : cases) {
    in.LowHz = c.low;
    in.UpHz = c.high;
    in.FileName = dir.filePath("converted").toStdString();
    const SaveOutcome out = SaveTextDataFile(TextFileKind::ConvertFFT, WriterInputs{ev, res, strings, in, {}});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.errorNumber, c.error) << c.low << " " << c.high;
    // The outcome names the complete path, extension included, even when the save is refused.
    EXPECT_EQ(out.path, dir.filePath("converted.FFT").toStdString());
    EXPECT_FALSE(std::ifstream(out.path).good());
  }
}

TEST_F(Writers, ConvertedHalfCyclesInsideTheBandSortedByTheirShownKeysEachOnce) {
  // Channels count from 0 here, where the arrays of the unconverted points count from 1. Points
  // start at 1 in both.
  res.ConvertCurveFrequencies.Reset(0, 2, 0, 6);
  res.ConvertCurvePeaks.Reset(0, 2, 0, 6);
  // The same traps as for the unconverted points: both ends of the band, two points at one
  // frequency, and two frequencies that are shown alike. The peaks are stored in their own unit
  // without the factor of 100.
  const std::pair<float, float> radial[] = {{8.0f, 0.0021f}, {12.34f, 0.0005f}, {8.0f, 0.0125f},
                                            {1.0f, 0.003f},  {100.0f, 0.003f},  {12.31f, 0.0005f}};
  for (int p = 0; p < 6; ++p) {
    res.ConvertCurveFrequencies(0, p + 1) = radial[p].first;
    res.ConvertCurvePeaks(0, p + 1) = radial[p].second;
  }
  res.ConvertCurveFrequencies(1, 1) = 40.0f;
  res.ConvertCurvePeaks(1, 1) = 0.2f;
  res.ChannelMaxR = 0.0125f;
  in.CurvesLowFreq = 1;
  in.CurvesHighFreq = 100;
  struct Case {
    int16_t mode;
    const char* title;
    const char* amplitude;
    std::vector<std::string> blocks;
  };
  // Mode 32 shows five decimals in inches, with millimetres beside them: 0.0125 * 25.4 = 0.3175,
  // shown as 0.318. Mode 42 shows g's with four decimals in the rows but five in the amplitude
  // line.
  const Case cases[] = {
      {32,
       "Particle Velocity and Frequency Data File - Displacement",
       "Radial Amplitude (in) (mm):               0.01250       0.318",
       {"", "Radial Values", "(Hz)          (in)          (mm)", "8.0           0.00210       0.053",
        "8.0           0.01250       0.318", "12.3          0.00050       0.013", "12.3          0.00050       0.013",
        "", "Vertical Values", "(Hz)          (in)          (mm)", "40.0          0.20000       5.080", "",
        "Transverse Values", "(Hz)          (in)          (mm)"}},
      {42,
       "Particle Velocity and Frequency Data File - Acceleration",
       "Radial Amplitude (g's):     0.01250",
       {"", "Radial Values", "(Hz)          (g's)", "8.0           0.0021", "8.0           0.0125",
        "12.3          0.0005", "12.3          0.0005", "", "Vertical Values", "(Hz)          (g's)",
        "40.0          0.2000", "", "Transverse Values", "(Hz)          (g's)"}},
  };
  for (const Case& c : cases) {
    in.ProcessType = c.mode;
    const auto lines = ComposeLines(TextFileKind::ConvertCurves);
    EXPECT_EQ(lines[0], c.title);
    EXPECT_EQ(lines[6], "File          /data/ev007.PVF");
    // The amplitudes start right after the Time line, since converted data has no acoustic line.
    EXPECT_EQ(lines[10], c.amplitude);
    const size_t range = Find(lines, "Frequency Range");
    EXPECT_EQ(lines[range], "Frequency Range: 1 to 100 Hz");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(range) + 1, lines.end()), c.blocks) << c.mode;
  }
}

TEST_F(Writers, ConvertedWaveRowsOverTheTimeWindow) {
  SetBound(200);
  // The converted wave ends at sample 150 while the event runs to 200, so the two limits can be
  // told apart below.
  res.AnalysisData.Reset(0, 2, 0, 150);
  res.AnalysisData(0, 101) = -0.0012f;
  // Must come after SetBound, which opens the window to the whole record. Samples 101 to 103 give
  // three rows, both ends included.
  ev.LeftSample = 101;
  ev.RightSample = 103;
  auto lines = ComposeLines(TextFileKind::Displacement);
  const size_t units = Find(lines, "Time          (in)");
  EXPECT_EQ(lines[units], "Time          (in)          (mm)          (in)          (mm)          (in)          (mm)");
  ASSERT_EQ(lines.size(), units + 4);
  // The time counts from the start of the record, not of the window: 101 / 1024 = 0.0986328 s.
  // -0.0012 in times 25.4 is -0.03048 mm.
  EXPECT_EQ(lines[units + 1], "0.0986328     -0.00120      -0.03048      0.00000       0.00000       0.00000       "
                              "0.00000");
  EXPECT_EQ(lines[units + 3].substr(0, 9), "0.1005859");

  lines = ComposeLines(TextFileKind::Acceleration);
  EXPECT_EQ(lines[0], "Acceleration Wave Form Data File");
  EXPECT_EQ(lines[Find(lines, "Time          (g")], "Time          (g's)         (g's)         (g's)");
  EXPECT_EQ(lines.back(), "0.1005859     0.00000       0.00000       0.00000");

  // A window beyond the converted wave is refused.
  ev.RightSample = 151;
  EXPECT_THROW(Compose(TextFileKind::Displacement), RuntimeError);
}

TEST_F(Writers, ResponseSpectraOverTheBandOfWholeHertz) {
  // The second index is the frequency in whole hertz, so this spectrum covers 0 to 50 Hz.
  res.AnalysisData.Reset(0, 2, 0, 50);
  res.AnalysisData(2, 50) = 0.5f;
  in.LowHz = "0";
  in.UpHz = "50";
  in.Damping = 5;
  auto lines = ComposeLines(TextFileKind::Response);
  EXPECT_EQ(lines[0], "Pseudo Response Spectra Data File");
  const size_t range = Find(lines, "Frequency Range");
  EXPECT_THAT(std::vector<std::string>(lines.begin() + range, lines.begin() + range + 6),
              ElementsAre("Frequency Range:0 to50 Hz", "Damping Value:5%", "",
                          "              Radial Values               Vertical Values             Transverse Values",
                          "(Hz)          (in/s)        (mm/s)        (in/s)        (mm/s)        (in/s)        (mm/s)",
                          "0             0.0000        0.000         0.0000        0.000         0.0000        0.000"));
  // The first row is five lines below the range line, and 0 to 50 Hz is 51 rows.
  EXPECT_EQ(lines.size(), range + 5 + 51);
  // The values are already in in/s: 0.5 is shown as 0.5000 and 12.700 mm/s.
  EXPECT_EQ(lines.back(), "50            0.0000        0.000         0.0000        0.000         0.5000        12.700");

  in.LowHz = "1";
  lines = ComposeLines(TextFileKind::Response);
  EXPECT_EQ(lines.size(), range + 5 + 50);
  // 51 Hz is one past the spectrum and "x" is no number; composing throws in both cases.
  for (const char* high : {"51", "x"}) {
    in.UpHz = high;
    EXPECT_THROW(Compose(TextFileKind::Response), RuntimeError) << high;
  }
}

TEST_F(Writers, ResponseWaveNamesItsFrequencyAndDamping) {
  SetBound(60);
  res.AnalysisData.Reset(0, 2, 0, 60);
  ev.LeftSample = 0;
  ev.RightSample = 1;
  struct Case {
    float frequency;
    const char* line;
  } cases[] = {{10.0f, "Natural Frequency:10 Hz"}, {12.5f, "Natural Frequency:12.5 Hz"},
               {10.1f, "Natural Frequency:10.1 Hz"}};
  for (const Case& c : cases) {
    in.ResponseFrequency = c.frequency;
    const auto lines = ComposeLines(TextFileKind::ResponseWave);
    const size_t line = Find(lines, "Natural Frequency");
    EXPECT_EQ(lines[line], c.line);
    EXPECT_EQ(lines[line + 4], "Time          in/s          mm/s          in/s          mm/s          in/s          mm/s");
    // The units stand four lines below the frequency line and the window 0 to 1 adds two rows, so
    // the last index is line + 6.
    EXPECT_EQ(lines.size(), line + 7);
  }
  // The response wave message has two spaces before the path, where the other kinds checked have
  // one. The texts are compared exactly, so the difference has to stay.
  EXPECT_EQ(ClosingMessage(TextFileKind::ResponseWave, "/d/x.PRW", strings),
            "The file is stored as  /d/x.PRW.  Do you want to view it?");
  EXPECT_EQ(ClosingMessage(TextFileKind::WaveForm, "/d/x.txt", strings),
            "The file is stored as /d/x.txt.  Do you want to view it?");
}

TEST_F(Writers, PonderationFileMaximaThenOneRowPerSampleFromTheRecordStart) {
  SetBound(2000);
  res.AnalysisData.Reset(0, 2, 0, 2000);
  // The one sample inside the window, so its row shows -0.2500 in/s and -0.25 * 25.4 = -6.350
  // mm/s.
  res.AnalysisData(2, 1024) = -0.25f;
  res.ChannelMaxR = 0.5f;
  res.ChannelMaxV = 0.0123f;
  res.ChannelMaxT = 1.25f;
  // A window of a single sample in the middle of the record: its row reads 1024 / 1024 = 1.0000000
  // s, which shows that the time is not counted from the window's left edge.
  ev.LeftSample = 1024;
  ev.RightSample = 1024;
  auto lines = ComposeLines(TextFileKind::Ponderation);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              ElementsAre("Ponderation Wave Form Data File", "", "Line one", "Line three", "  ", "Line five"));
  EXPECT_EQ(lines[6], "File          /data/ev007.PON");
  EXPECT_EQ(lines[7], "Event         007");
  const size_t time = Find(lines, "Time ");
  EXPECT_EQ(lines[time], "Time          09:05");
  EXPECT_THAT(std::vector<std::string>(lines.begin() + time + 1, lines.end()),
              ElementsAre("",
                          "Ponderated Radial (in/s) (mm/s):          0.5000        12.700",
                          "Ponderated Vertical (in/s) (mm/s):        0.0123        0.312",
                          "Ponderated Transverse (in/s) (mm/s):      1.2500        31.750",
                          "",
                          // A title of 14 characters or more pushes the next one a zone on.
                          "Time          Radial (in/s) Radial (mm/s) Vertical (in/s)             Vertical (mm/s)"
                          "             Transverse (in/s)           Transverse (mm/s)",
                          "1.0000000     0.0000        0.000         0.0000        0.000         -0.2500       -6.350"));

  // Without heading lines the File line follows the blank line at once.
  ev.EventComments = {"", "", "", "", "", ""};
  lines = ComposeLines(TextFileKind::Ponderation);
  EXPECT_EQ(lines[1], "");
  // With comments present the File line is at index 6; the four comment lines are gone here and no
  // second blank line takes their place.
  EXPECT_EQ(lines[2], "File          /data/ev007.PON");

  // A window beyond the weighted velocity is refused before anything is written.
  ev.RightSample = 2001;
  // One sample past the array's bound of 2000 is enough for the refusal.
  EXPECT_THROW(Compose(TextFileKind::Ponderation), RuntimeError);
  EXPECT_EQ(TextFileKindOf(10), TextFileKind::Ponderation);
  EXPECT_STREQ(WriterName(TextFileKind::Ponderation), "SavePonderation");
  EXPECT_EQ(ClosingMessage(TextFileKind::Ponderation, "/d/x.PON", strings),
            "The file is stored as /d/x.PON.  Do you want to view it?");
}

TEST_F(Writers, SavedWholeOrNotAtAll) {
  QTemporaryDir dir;
  in.FileName = dir.filePath("event").toStdString();
  // The writer appends this extension itself, so the file created below is the very one that the
  // save has to replace or leave alone.
  const std::string path = in.FileName + ".txt";
  { std::ofstream(path) << "previous"; }
  // Opens the file anew on each call, so it sees what is on disk at that moment. Binary mode keeps
  // CR LF as it is, which the byte comparison with Compose needs.
  auto read = [&] {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  // A failure while composing leaves the previous file as it was.
  ev.SampleRate = 0;
  // Sample times are divided by the rate, so a rate of 0 fails while composing. The error comes
  // back as a number in the outcome instead of as an exception.
  SaveOutcome out = SaveTextDataFile(TextFileKind::WaveForm, WriterInputs{ev, res, strings, in, {}});
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.errorNumber, kErrDivisionByZero);
  EXPECT_EQ(read(), "previous");

  ev.SampleRate = 1024;
  out = SaveTextDataFile(TextFileKind::WaveForm, WriterInputs{ev, res, strings, in, {}});
  ASSERT_TRUE(out.ok) << out.description;
  EXPECT_EQ(out.path, path);
  // Equal to the composed bytes as a whole, so nothing of the previous content is left before or
  // after them.
  EXPECT_EQ(read(), Compose(TextFileKind::WaveForm));

  in.FileName = dir.filePath("no-such-folder/event").toStdString();
  // Composing succeeds here and the write fails, because the folder does not exist; the
  // description names the path concerned.
  out = SaveTextDataFile(TextFileKind::WaveForm, WriterInputs{ev, res, strings, in, {}});
  EXPECT_FALSE(out.ok);
  EXPECT_THAT(out.description, HasSubstr("no-such-folder"));
}

}  // namespace
}  // namespace quorvane::analysisoutput
