// The spreadsheet sheets of the analysis export: the two heading blocks, the
// nine writers' cells, formats, alignment, bold ranges and widths, the
// progress and cancel protocol, and the writers' error trap.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysisoutput/OutputFixture.h"
#include "analysisoutput/SpreadsheetSheets.h"
#include "common/DateForms.h"
#include "common/RuntimeError.h"
#include "common/StringTable.h"
#include "platform/spreadsheet/SheetModel.h"

namespace quorvane::analysisoutput {
namespace {

using platform::SheetModel;

// Records the protocol: every call in order ("show", "max N", "value N",
// "yield", "test", "hide"); answers "Quit" from the `quitAt`-th test on.
class RecordingFrame final : public SheetFrame {
 public:
  void Show(const std::string& caption) override {
    calls.push_back("show " + caption);
    shown = true;
  }
  void SetMaximum(int m) override {
    maximum = m;
    calls.push_back("max " + std::to_string(m));
  }
  // The range check needs `SetMaximum` to come first: `maximum` starts at 0, so an earlier value
  // above 0 would set `outOfRange`. The flag is never cleared, so one bad value in a run is enough
  // to fail `Complete`.
  void SetValue(int v) override {
    value = v;
    if (v < 0 || v > maximum) outOfRange = true;
    ++values;
  }
  void Yield() override { ++yields; }
  // Two independent triggers, each off at 0. The test is counted before the comparison, so
  // `quitAt` 1 cancels at the very first test, and once a trigger is reached each later test
  // answers true as well. `quitAfterYields` presses Quit in the middle of the rows, whether or not
  // the writer tests there.
  bool Quit() override {
    ++tests;
    return (quitAt > 0 && tests >= quitAt) || (quitAfterYields > 0 && yields >= quitAfterYields);
  }
  void Hide() override {
    calls.push_back("hide");
    shown = false;
  }
  // Only show, max and hide are kept as text; values, yields and tests are counted, which keeps
  // `calls.front()` and `calls.back()` meaningful for the order of the frame's life.
  std::vector<std::string> calls;
  int quitAt = 0, quitAfterYields = 0, tests = 0, yields = 0, values = 0, maximum = 0, value = 0;
  bool shown = false, outOfRange = false;
};

class Sheets : public ::testing::Test {
 protected:
  Sheets() : ev(IdentifiedEvent(200)), strings(StringTable::BuiltIn()) {
    ev.EventFileName = "/data/Quarry North/EV007.DTB";
    ev.EventComments = {"Quarry", "North face", "", "Shot 12", "", "Last"};
    ev.PeakCounts = {0, 5, 10, 20};
    ev.PeakFreqA = 142;
    ev.PeakFreqR = 125;
    ev.PeakFreqV = 107;
    ev.PeakFreqT = 96;
    ev.VectorSumPeak = 22.5f;
    ev.RecordLength = 2048;
    ev.AcousticTrigger = 114;
    ev.SeismicTrigger = 6;
    ev.BatteryLevel = 62;
    ev.LeftSample = 10;
    ev.RightSample = 20;
  }
  // Each run gets a new sheet and a new frame, so cells and counts of an earlier run cannot
  // satisfy a check. Because the frame is replaced, the quit settings live in the fixture and are
  // copied in here; they stay in force for later runs until a test sets them back to 0.
  SheetOutcome Write(SheetKind kind, int16_t mode) {
    in.ProcessType = mode;
    sheet = SheetModel();
    frame = RecordingFrame{};
    frame.quitAt = quitAt;
    frame.quitAfterYields = quitAfterYields;
    return WriteSheet(kind, SheetInputs{ev, res, strings, in}, sheet, frame);
  }
  // For runs that must reach their end: the frame is hidden again and the progress never left
  // 0..maximum. The `ASSERT` returns from this helper only, so the calling test goes on with its
  // own checks after a failure.
  void Complete(SheetKind kind, int16_t mode) {
    const SheetOutcome o = Write(kind, mode);
    ASSERT_EQ(o.end, SheetEnd::Complete) << o.description;
    EXPECT_FALSE(frame.shown);
    EXPECT_FALSE(frame.outOfRange) << "value " << frame.value << " of " << frame.maximum;
  }
  QString Text(int row, int column) const { return sheet.CellText(row, column); }
  // A cell that is empty or holds text fails here and yields NaN, which also fails the caller's
  // comparison. A number written as text is thus not accepted.
  double Number(int row, int column) const {
    const auto v = sheet.Cell(row, column);
    EXPECT_TRUE(v && std::holds_alternative<double>(*v)) << row << "," << column;
    return v && std::holds_alternative<double>(*v) ? std::get<double>(*v) : std::nan("");
  }
  bool Empty(int row, int column) const { return !sheet.Cell(row, column).has_value(); }
  // Widths of columns 1..`columns` joined by blanks; 8.43 stands for a column whose width the
  // writer left alone.
  std::string Widths(int columns) const {
    std::string out;
    for (int c = 1; c <= columns; ++c)
      out += (c > 1 ? " " : "") + QString::number(sheet.ColumnWidth(c)).toStdString();
    return out;
  }
  // A spectrum of `lines` + 1 lines per channel 0..rows-1, value = line + channel.
  void Spectrum(analysis::Grid<float>& grid, int rows, int lines) {
    grid.Reset(0, rows - 1, 0, lines);
    for (int c = 0; c < rows; ++c)
      for (int j = 0; j <= lines; ++j) grid(c, j) = static_cast<float>(j + c);
  }
  // A wave of three channels over the event's samples.
  void Wave() {
    // The grid is sized by `SampleBound`, so a test that changes the bound must do so before
    // calling this. The three channels differ in slope and sign, and the third is constant, which
    // tells the columns apart.
    res.AnalysisData.Reset(0, 2, 0, ev.SampleBound);
    for (int k = 0; k <= ev.SampleBound; ++k) {
      res.AnalysisData(0, k) = 0.001f * k;
      res.AnalysisData(1, k) = -0.002f * k;
      res.AnalysisData(2, k) = 0.0005f;
    }
  }

  eventfile::CurrentEvent ev;
  analysis::AnalysisResult res;
  StringTable strings;
  OutputInputs in;
  SheetModel sheet;
  RecordingFrame frame;
  int quitAt = 0, quitAfterYields = 0;
  // The wave's value of channel c at sample k, as written.
  double W(int c, int k) const { return res.AnalysisData(c, k); }
};

TEST(SheetKinds, OneWriterPerModeAndNoneForTheComparisons) {
  const std::pair<int, const char*> cases[] = {
      {0, "Excel_Waveform"}, {1, "Excel_FFT"},          {2, "Excel_Curves"},        {3, "Excel_Convert"},
      {4, "Excel_Convert"},  {5, "Excel_Response"},     {10, "Excel_Ponderation"},  {31, "Excel_ConvertFFT"},
      {41, "Excel_ConvertFFT"}, {32, "Excel_ConvertCurves"}, {42, "Excel_ConvertCurves"}, {51, "Excel_ResponseWave"},
  };
  for (const auto& [mode, name] : cases) {
    // Checked before the optional is read in the next line. Several modes share one writer, for
    // example 3 and 4, and the mode handed over in the inputs then decides titles, units and
    // columns.
    ASSERT_TRUE(SheetKindOf(mode)) << mode;
    EXPECT_STREQ(SheetWriterName(*SheetKindOf(mode)), name) << mode;
  }
  for (int mode : {60, 61, 62, 65, 6, -1}) EXPECT_FALSE(SheetKindOf(mode)) << mode;
}

TEST_F(Sheets, TheHeadingBlockHoldsTheEventInRowsOneToTwentyOne) {
  Complete(SheetKind::Waveform, 0);
  EXPECT_EQ(frame.calls.front(), "show Writing to Excel");
  // The rows come from the fixture's whole-number fields: a radial count of 5 is 0.0500 in/s,
  // times 25.4 gives 1.270 mm/s; 125 is 12.5 Hz; 2048 samples at 1024 per second last 2s; a
  // battery level of 62 is 6.2 Volts. An acoustic count of 0 has no level to compute and is shown
  // as "<100 dB" without a frequency.
  const QString expected[] = {
      "Quarry", "North face", "", "Shot 12", "", "Last",
      "/data/Quarry North/EV007.DTB",
      "Number = 007",
      "Date = " + QString::fromStdString(ShortDate(DateSerial(2026, 5, 9))),
      "Time = 09:05",
      "Acoustic = <100 dB",
      "Radial = 0.0500 in/s  1.270 mm/s @ 12.5 Hz",
      "Vertical = 0.1000 in/s  2.540 mm/s @ 10.7 Hz",
      "Transverse = 0.2000 in/s  5.080 mm/s @ 9.6 Hz",
      "Vector Sum = 0.2250 in/s  5.715 mm/s",
      "Sample Rate = 1024",
      "Duration = 2s",
      "Acoustic Trigger = 114 dB",
      "Seismic Trigger = 0.0600 in/s  1.524 mm/s",
      "Voltage = 6.2 Volts",
      "Serial Number = 3127",
  };
  for (int row = 1; row <= 21; ++row) {
    EXPECT_EQ(Text(row, 1), expected[row - 1]) << "row " << row;
    const auto v = sheet.Cell(row, 1);
    // The two blank comments may leave no cell at all, so the type is checked only where one
    // exists. The other rows must be text, even those that end in a number.
    if (v) {
      EXPECT_TRUE(std::holds_alternative<QString>(*v)) << "row " << row << " is text";
    }
  }
  for (int row = 1; row <= 6; ++row) {
    EXPECT_EQ(sheet.StyleOf(row, 1).size, 18);
    EXPECT_TRUE(sheet.StyleOf(row, 1).bold);
  }
  EXPECT_EQ(sheet.StyleOf(7, 1).size, 0);
  EXPECT_FALSE(sheet.StyleOf(12, 1).bold);
}

TEST_F(Sheets, HeadingRowsOfAnAcousticPeakAShortRecordAndOtherLanguages) {
  // A count of 200 is 2 mbar; over the reference 2e-7 that is 1e7, so the level is 20 * 7 = 140
  // dB, now followed by the frequency. The record of 50 samples at 1000 per second tests a
  // duration below one second, 0.05s.
  ev.PeakCounts[0] = 200;
  ev.RecordLength = 50;
  ev.SampleRate = 1000;
  ev.EventComments[2] = "Carri\xe8re \x80 5";  // the event's own code page
  strings.SetLanguageOffset(LanguageOffsetOf(Language::French));
  Complete(SheetKind::Waveform, 0);
  // Byte 0x80 is the euro sign in the Windows code page but a control character in Latin-1, so
  // this row tells the two conversions apart.
  EXPECT_EQ(Text(3, 1), QString::fromUtf8("Carri\u00e8re \u20ac 5"));
  const QString db = QString::fromStdString(FormatNumber(20 * std::log10(200 / 100.0 / 2e-7), "0"));
  EXPECT_EQ(Text(11, 1), QString::fromStdString(strings.Text(1232)) + " = " + db + " dB @ 14.2 Hz");
  EXPECT_EQ(Text(17, 1), QString::fromStdString(strings.Text(1291)) + " = 0.05s");
  EXPECT_EQ(Text(20, 1), QString::fromStdString(strings.Text(1621)) + " = 6.2 Volts");
  // Guards the checks above: if the French text equalled the English one, they would pass without
  // any translation.
  EXPECT_NE(strings.Text(1232), "Acoustic");
  // The column headings follow the language too.
  EXPECT_EQ(Text(24, 1), QString::fromStdString(strings.Text(1622)));
}

// The converted block puts a title in row 1 and a blank row 2 before the comments, and drops the
// acoustic peak and both trigger rows: 21 + 2 - 3 = 20 rows, with the serial number last.
// Displacement is given in inches and millimetres, 0.0123 in being 0.31242 mm; acceleration has
// one value in g's.
TEST_F(Sheets, TheConvertedHeadingBlockByMode) {
  res.ChannelMaxR = 0.0123f;
  res.ChannelMaxV = 0.5f;
  res.ChannelMaxT = 0.25f;
  res.VectorSumMax = 0.75f;
  // With point 0 as the grids' only index there are no curve points to write, so the sheet holds
  // just headings.
  res.ConvertCurveFrequencies.Reset(0, 2, 0, 0);
  res.ConvertCurvePeaks.Reset(0, 2, 0, 0);
  struct Case {
    int16_t mode;
    const char* title;
    const char* radial;
    const char* vectorSum;
  } cases[] = {
      {32, "Particle Velocity and Frequency Data File (Displacement)", "Radial = 0.012300 in  0.312420 mm",
       "Vector Sum = 0.750000 in  19.0500 mm"},
      {42, "Particle Velocity and Frequency Data File (Acceleration)", "Radial = 0.012300 g's",
       "Vector Sum = 0.750000 g's"},
  };
  for (const Case& c : cases) {
    Complete(SheetKind::ConvertCurves, c.mode);
    EXPECT_EQ(Text(1, 1), c.title);
    EXPECT_EQ(sheet.StyleOf(1, 1).size, 14);
    EXPECT_TRUE(Empty(2, 1));
    EXPECT_EQ(Text(3, 1), "Quarry");
    EXPECT_EQ(Text(8, 1), "Last");
    EXPECT_TRUE(sheet.StyleOf(8, 1).bold);
    EXPECT_EQ(Text(9, 1), "/data/Quarry North/EV007.DTB");
    EXPECT_EQ(Text(10, 1), "Number = 007");
    EXPECT_EQ(Text(12, 1), "Time = 09:05");
    EXPECT_EQ(Text(13, 1), c.radial);
    EXPECT_EQ(Text(16, 1), c.vectorSum);
    EXPECT_EQ(Text(17, 1), "Sample Rate = 1024");
    EXPECT_EQ(Text(18, 1), "Duration = 2s");
    EXPECT_EQ(Text(20, 1), "Serial Number = 3127");
    EXPECT_TRUE(Empty(21, 1));
  }
  // The spectrum modes' titles.
  res.FFTSize = 256;
  Spectrum(res.ConvertSpectrum, 3, 128);
  in.LowHz = "1";
  in.UpHz = "2";
  res.AnalysisPeaks.Reset(0, 2);
  Complete(SheetKind::ConvertFFT, 31);
  EXPECT_EQ(Text(1, 1), "FFT (Displacement)");
  Complete(SheetKind::ConvertFFT, 41);
  EXPECT_EQ(Text(1, 1), "FFT (Acceleration)");
  // Another language: its labels, the same literal parts.
  strings.SetLanguageOffset(LanguageOffsetOf(Language::Italian));
  const QString radial = QString::fromStdString(strings.Text(1233));
  ASSERT_NE(radial, "Radial");
  Complete(SheetKind::ConvertFFT, 31);
  EXPECT_EQ(Text(1, 1), "FFT (" + QString::fromStdString(strings.Text(1274)) + ")");
  EXPECT_EQ(Text(13, 1), radial + " = 0.012300 in  0.312420 mm");
  Complete(SheetKind::ConvertFFT, 41);
  EXPECT_EQ(Text(13, 1), radial + " = 0.012300 g's");
  EXPECT_EQ(Text(19, 1), QString::fromStdString(strings.Text(1621)) + " = 6.2 Volts");
}

TEST_F(Sheets, TheWaveFormSheetHasOneRowPerSampleOfTheWindowThenTheCalibrationBlock) {
  // Pressure counts are hundredths of a millibar and keep their sign in column 2, while the level
  // in column 3 uses the magnitude: 2.5 / 2e-7 gives about 141.9 dB. A zero count has no
  // logarithm, so its level is written as the number 0 and not left empty.
  ev.EventData(0, 10) = -250;  // -2.5 mbar, the level of its magnitude
  ev.EventData(0, 11) = 0;     // the level of a zero count is the number 0
  ev.EventData(1, 10) = 30;
  ev.EventData(2, 10) = -40;
  ev.EventData(3, 10) = 120;
  ev.EventData(1, 200) = 7;
  Complete(SheetKind::Waveform, 0);
  // N = 10: sample rows 25..34 for samples 10..19.
  EXPECT_EQ(Text(23, 2), "Acoustic");
  EXPECT_EQ(Text(23, 10), "Vector Sum");
  EXPECT_EQ(Text(24, 1), "Sample Time");
  EXPECT_EQ(Text(24, 4), "   in/s");
  EXPECT_EQ(Text(24, 11), "mm/s");
  EXPECT_DOUBLE_EQ(Number(25, 1), 10 / 1024.0);
  EXPECT_DOUBLE_EQ(Number(25, 2), -2.5);
  EXPECT_DOUBLE_EQ(Number(25, 3), 20 * std::log10(250 / 100.0 / 2e-7));
  EXPECT_DOUBLE_EQ(Number(26, 3), 0);
  EXPECT_DOUBLE_EQ(Number(25, 4), 0.3);
  EXPECT_DOUBLE_EQ(Number(25, 5), 25.4 * 30 / 100);
  // Counts 30, -40 and 120 give the square root of 16900, that is 130, or 1.3 in/s.
  EXPECT_DOUBLE_EQ(Number(25, 10), 1.3);
  EXPECT_NEAR(Number(25, 11), 1.3 * 25.4, 1e-12);
  EXPECT_DOUBLE_EQ(Number(34, 1), 19 / 1024.0);
  // The window's right sample is excluded: 10 to 20 gives ten rows, 25..34. One blank row, the
  // title and two heading rows follow, so the calibration samples start in row 39.
  EXPECT_TRUE(Empty(35, 1));
  // The calibration block: samples 151..200 in rows 39..88, no vector sum.
  EXPECT_EQ(Text(36, 1), "Calibration Data");
  EXPECT_EQ(Text(37, 8), "Transverse");
  EXPECT_TRUE(Empty(37, 10));
  EXPECT_EQ(Text(38, 4), "in/s");
  EXPECT_DOUBLE_EQ(Number(39, 1), 151 / 1024.0);
  EXPECT_DOUBLE_EQ(Number(88, 1), 200 / 1024.0);
  EXPECT_DOUBLE_EQ(Number(88, 4), 0.07);
  EXPECT_TRUE(Empty(88, 10));
  EXPECT_TRUE(Empty(89, 1));
  // Formats over rows 1..L (L = N + 100), bold headings, the width rule.
  EXPECT_EQ(frame.maximum, 110);
  EXPECT_EQ(sheet.StyleOf(1, 1).numberFormat, "0.0000000");
  EXPECT_EQ(sheet.StyleOf(110, 2).numberFormat, "0.00");
  EXPECT_EQ(sheet.StyleOf(110, 3).numberFormat, "0");
  EXPECT_EQ(sheet.StyleOf(110, 11).numberFormat, "0.0000");
  EXPECT_EQ(sheet.StyleOf(111, 11).numberFormat, "");
  EXPECT_EQ(sheet.StyleOf(23, 1).alignment, platform::kAlignRight);
  EXPECT_EQ(sheet.StyleOf(22, 1).alignment, 0);
  EXPECT_TRUE(sheet.StyleOf(24, 11).bold);
  EXPECT_FALSE(sheet.StyleOf(25, 1).bold);
  EXPECT_EQ(Widths(11), "13 11 8.43 8.43 8.43 8.43 8.43 12 8.43 12 8.43");
  EXPECT_EQ(frame.value, 88);
}

TEST_F(Sheets, AnEmptyWindowStartsTheCalibrationBlockInRowTwentySix) {
  // N is 0, so no sample row is written, yet the blank row 25 stays: the title is in row 26, the
  // headings in 27 and 28, the first calibration sample in 29.
  ev.RightSample = ev.LeftSample;
  Complete(SheetKind::Waveform, 0);
  EXPECT_TRUE(Empty(25, 1));
  EXPECT_EQ(Text(26, 1), "Calibration Data");
  EXPECT_DOUBLE_EQ(Number(29, 1), 151 / 1024.0);
}

TEST_F(Sheets, ARecordNoLongerThanItsPulseGetsTheHeadingAndTheCalibrationBlockOnly) {
  for (int bound : {50, 30}) {
    ev = IdentifiedEvent(bound);
    ev.LeftSample = 0;
    ev.RightSample = bound;
    Complete(SheetKind::Waveform, 0);
    EXPECT_EQ(Text(23, 1), "Calibration Data") << bound;
    EXPECT_EQ(Text(25, 1), "Sample Time");
    // The block takes at most the last 50 samples. Bound 50 starts at sample 1 and fills rows
    // 26..75; bound 30 would start at -19 and is held at 0, filling rows 26..56. The window
    // 0..bound set above gets no rows of its own.
    const int first = std::max(0, bound - 49);
    EXPECT_DOUBLE_EQ(Number(26, 1), first / 1024.0);
    EXPECT_DOUBLE_EQ(Number(26 + bound - first, 1), bound / 1024.0);
    EXPECT_TRUE(Empty(27 + bound - first, 1));
    EXPECT_EQ(Widths(2), "8.43 8.43");  // no width adjustment
  }
}

TEST_F(Sheets, CancelLeavesTheCellsWrittenSoFarAndTheFrameShown) {
  // The tests of a complete run: three in the heading block, one after it,
  // one after the alignment, one per number format, one per sample row.
  Complete(SheetKind::Waveform, 0);
  EXPECT_EQ(frame.tests, 3 + 1 + 1 + 4 + 10);
  struct Case {
    int quitAt;
    int lastRow;  // the last row holding a cell
  } cases[] = {{1, 6}, {3, 16}, {4, 21}, {9, 21}, {10, 24}, {12, 26}, {19, 33}};
  // Tests 1 to 3 fall in the heading block, 4 after it, 5 after the alignment, 6 to 9 after the
  // formats, 10 to 19 at the sample rows. A row's test comes before its cells: 10 leaves just the
  // column headings in row 24, and 12 leaves two sample rows, 25 and 26. A cancelled run does not
  // hide the frame, unlike a complete or failed one.
  for (const Case& c : cases) {
    quitAt = c.quitAt;
    const SheetOutcome o = Write(SheetKind::Waveform, 0);
    EXPECT_EQ(o.end, SheetEnd::Cancelled) << c.quitAt;
    EXPECT_TRUE(frame.shown) << c.quitAt;
    EXPECT_EQ(sheet.LastRow(), c.lastRow) << c.quitAt;
  }
}

TEST_F(Sheets, EveryWriterTestsForCancelAtItsOwnCheckpoints) {
  // A complete run of each writer: the cancel tests (three in the heading
  // block, one after it, one after the alignment, one per format step, one
  // per sample row of the time-window sheets) and the progress maximum.
  ev.SampleBound = 150;
  Wave();
  res.FFTSize = 2048;
  Spectrum(res.ConvertSpectrum, 3, 1024);
  res.AnalysisPeaks.Reset(0, 3);
  res.CurvePeaks.Reset(1, 3, 0, 4);
  res.ConvertCurveFrequencies.Reset(0, 2, 0, 4);
  res.ConvertCurvePeaks.Reset(0, 2, 0, 4);
  in.LowHz = "1";
  in.UpHz = "25";
  struct Case {
    SheetKind kind;
    int16_t mode;
    int tests;
    int maximum;
  } cases[] = {
      {SheetKind::Waveform, 0, 3 + 1 + 1 + 4 + 10, 110},
      {SheetKind::Convert, 3, 3 + 1 + 1 + 2 + 10, 40},
      {SheetKind::Convert, 4, 3 + 1 + 1 + 2 + 10, 40},
      {SheetKind::ResponseWave, 51, 3 + 1 + 1 + 2 + 10, 110},
      {SheetKind::Ponderation, 10, 3 + 1 + 1 + 2 + 10, 110},
      // No tests inside the rows of these.
      {SheetKind::Response, 5, 3 + 1 + 1 + 2, 29},
      {SheetKind::Curves, 2, 3 + 1 + 1 + 2, 3 * 4 + 2},
      {SheetKind::ConvertFFT, 31, 3 + 1 + 1 + 2, 52},
      {SheetKind::ConvertCurves, 42, 3 + 1 + 1 + 2, 3 * 4 + 2},
  };
  // The writers read the same `AnalysisData` with different bounds: channels 1..3 by point for the
  // curves, 0..2 by hertz for the response, 0..2 by sample for the waves. It is therefore refilled
  // before each case, while the converted grids can stay. The spectrum's maximum of 52 is its last
  // line, 2 * 25, plus 2.
  for (const Case& c : cases) {
    if (c.kind == SheetKind::FFT || c.kind == SheetKind::Curves) res.AnalysisData.Reset(1, 3, 0, 4);
    if (c.kind == SheetKind::Response) res.AnalysisData.Reset(0, 2, 0, 50);
    if (c.kind == SheetKind::Waveform || c.kind == SheetKind::Convert || c.kind == SheetKind::ResponseWave ||
        c.kind == SheetKind::Ponderation)
      Wave();
    Complete(c.kind, c.mode);
    EXPECT_EQ(frame.tests, c.tests) << SheetWriterName(c.kind) << " " << c.mode;
    EXPECT_EQ(frame.maximum, c.maximum) << SheetWriterName(c.kind) << " " << c.mode;
    EXPECT_EQ(frame.calls.front(), "show Writing to Excel");
    EXPECT_EQ(frame.calls.back(), "hide");
    // Cancelled at the last test before the rows: nothing below the headings
    // of the columns, the frame still shown.
    quitAt = 3 + 1 + 1 + (c.kind == SheetKind::Waveform ? 4 : 2);
    EXPECT_EQ(Write(c.kind, c.mode).end, SheetEnd::Cancelled) << SheetWriterName(c.kind);
    EXPECT_TRUE(frame.shown);
    EXPECT_LE(sheet.LastRow(), 21) << SheetWriterName(c.kind);
    // Must be cleared, or the next case's `Complete` would be cancelled too.
    quitAt = 0;
  }
}

TEST_F(Sheets, TheSpectrumSheetHasOneRowPerLineOfTheBand) {
  res.FFTSize = 2048;
  Spectrum(res.AnalysisData, 4, 1024);
  res.AnalysisPeaks.Reset(0, 3);
  // In the scaled axis each value is divided by its channel's peak; channel 2 gets a peak of 0 to
  // show that its column is left empty instead of dividing.
  for (int c = 0; c < 4; ++c) res.AnalysisPeaks[c] = c == 2 ? 0.0f : 400.0f;
  in.LowHz = "1";
  in.UpHz = "100";
  in.FFTAmplitudeAxis = "Scaled";
  Complete(SheetKind::FFT, 1);
  EXPECT_EQ(Text(23, 1), "FFT");
  EXPECT_EQ(Text(24, 5), "Transverse");
  // r = 2: lines 2..200 in rows 25..223.
  EXPECT_DOUBLE_EQ(Number(25, 1), 1.0);
  EXPECT_DOUBLE_EQ(Number(26, 1), 1.5);
  EXPECT_DOUBLE_EQ(Number(223, 1), 100.0);
  EXPECT_TRUE(Empty(224, 1));
  EXPECT_DOUBLE_EQ(Number(25, 2), static_cast<double>(2.0f / 400.0f));
  EXPECT_TRUE(Empty(25, 4));  // a channel without a maximum stays empty
  EXPECT_DOUBLE_EQ(Number(25, 5), static_cast<double>(5.0f / 400.0f));
  EXPECT_EQ(sheet.StyleOf(228, 1).numberFormat, "0.00");
  EXPECT_EQ(sheet.StyleOf(229, 1).numberFormat, "");
  EXPECT_EQ(sheet.StyleOf(228, 5).numberFormat, "0.000");
  EXPECT_EQ(sheet.StyleOf(23, 5).alignment, 0);
  EXPECT_EQ(sheet.StyleOf(24, 5).alignment, platform::kAlignRight);
  EXPECT_TRUE(sheet.StyleOf(23, 1).bold);
  EXPECT_EQ(Widths(5), "11 8.43 8.43 8.43 12");
  // The power spectrum squares every value; "Relative" writes every channel.
  in.PowerSpectrum = true;
  in.FFTAmplitudeAxis = "Relative";
  Complete(SheetKind::FFT, 1);
  EXPECT_DOUBLE_EQ(Number(25, 2), 4.0);
  EXPECT_DOUBLE_EQ(Number(25, 4), 16.0);
}

// The spectrum and response sheets run over the boxes' whole hertz: a half
// typed with either separator gives the same rows.
TEST_F(Sheets, TheSpectrumAndResponseRowsRunOverTheWholeHertzOfTheBoxes) {
  res.FFTSize = 2048;
  Spectrum(res.AnalysisData, 4, 1024);
  res.AnalysisPeaks.Reset(0, 3);
  for (int c = 0; c < 4; ++c) res.AnalysisPeaks[c] = 400.0f;
  in.FFTAmplitudeAxis = "Scaled";
  // Halves go to the even neighbour: 2.5 becomes 2, 99,5 becomes 100 and, for the response below,
  // 24,5 becomes 24. Rounding halves up would start at 3 Hz and end the response at 25 Hz,
  // shifting the rows checked here.
  for (const char* low : {"2", "2.5", "2,5"}) {
    in.LowHz = low;
    in.UpHz = "99,5";
    Complete(SheetKind::FFT, 1);
    // r = 2: lines 4..200 in rows 25..221.
    EXPECT_DOUBLE_EQ(Number(25, 1), 2.0) << low;
    EXPECT_DOUBLE_EQ(Number(221, 1), 100.0) << low;
    EXPECT_TRUE(Empty(222, 1)) << low;
  }
  res.AnalysisData.Reset(0, 2, 0, 50);
  for (const char* low : {"2", "2.5", "2,5"}) {
    in.LowHz = low;
    in.UpHz = "24,5";
    Complete(SheetKind::Response, 5);
    EXPECT_DOUBLE_EQ(Number(27, 1), 2) << low;
    EXPECT_DOUBLE_EQ(Number(49, 1), 24) << low;
    EXPECT_TRUE(Empty(50, 1)) << low;
  }
}

TEST_F(Sheets, ABandBeyondTheSpectrumIsTrappedAfterTheRowsWrittenSoFar) {
  res.FFTSize = 2048;
  Spectrum(res.AnalysisData, 4, 100);
  res.AnalysisPeaks.Reset(0, 3);
  in.LowHz = "1";
  in.UpHz = "100";
  in.FFTAmplitudeAxis = "Relative";
  const SheetOutcome o = Write(SheetKind::FFT, 1);
  EXPECT_EQ(o.end, SheetEnd::Failed);
  EXPECT_EQ(o.errorNumber, kErrSubscript);
  EXPECT_FALSE(frame.shown);
  // Lines 2..100 are there; line 101 got its frequency only.
  EXPECT_DOUBLE_EQ(Number(123, 1), 50.0);
  EXPECT_DOUBLE_EQ(Number(123, 5), 103.0);
  EXPECT_DOUBLE_EQ(Number(124, 1), 50.5);
  EXPECT_TRUE(Empty(124, 2));
  // A band box that is no number is a type mismatch.
  in.UpHz = "abc";
  EXPECT_EQ(Write(SheetKind::FFT, 1).errorNumber, kErrTypeMismatch);
}

TEST_F(Sheets, TheCurveSheetSortsItsPointsAsTheSavedFileAndWritesEachOnce) {
  // Frequencies and peaks of channels 1..3, points 1..6.
  res.AnalysisData.Reset(1, 3, 0, 6);
  res.CurvePeaks.Reset(1, 3, 0, 6);
  // Sorting uses the values as shown: 20.04, 20.0 and 20.01 all read 20.0, so the peak decides,
  // and points 1 and 6 with equal peaks keep their point order. Sorting the raw frequencies would
  // put 20.01 before 20.04. Peaks are hundredths of in/s, so 3 is written as 0.03.
  const float hz[] = {0, 20.04f, 5.0f, 20.0f, 100.0f, 1.0f, 20.01f};
  const float peaks[] = {0, 3.0f, 1.0f, 2.0f, 9.0f, 9.0f, 3.0f};
  for (int i = 1; i <= 6; ++i) {
    res.AnalysisData(1, i) = hz[i];
    res.CurvePeaks(1, i) = peaks[i];
  }
  res.AnalysisData(3, 1) = 50.0f;
  res.CurvePeaks(3, 1) = 100.0f;
  in.CurvesLowFreq = 1;
  in.CurvesHighFreq = 100;
  Complete(SheetKind::Curves, 2);
  EXPECT_EQ(Text(23, 1), "Particle Velocity and Frequency Data File");
  EXPECT_EQ(Text(24, 2), "Radial Values");
  EXPECT_EQ(Text(24, 10), "Transverse Values");
  EXPECT_EQ(sheet.StyleOf(24, 3).alignment, platform::kAlignCentreAcross);
  EXPECT_EQ(Text(25, 9), "Frequency");
  EXPECT_EQ(Text(25, 11), "mm/s");
  // Radial: 5.0 (point 2), 20.0 (3), then 20.0 with 0.03 twice (1, 6), each
  // with its own values; 1 and 100 Hz are outside the band.
  const double expectHz[] = {5.0f, 20.0f, 20.04f, 20.01f};
  const double expectIps[] = {0.01f, 0.02f, 0.03f, 0.03f};
  for (int m = 0; m < 4; ++m) {
    EXPECT_DOUBLE_EQ(Number(26 + m, 1), expectHz[m]) << m;
    EXPECT_DOUBLE_EQ(Number(26 + m, 2), expectIps[m]) << m;
    EXPECT_NEAR(Number(26 + m, 3), expectIps[m] * 25.4, 1e-6) << m;
  }
  EXPECT_TRUE(Empty(30, 1));
  EXPECT_TRUE(Empty(26, 5));  // no vertical point in the band
  // Each channel fills its own columns from row 26 down, independent of how many points the others
  // have.
  EXPECT_DOUBLE_EQ(Number(26, 9), 50.0);
  // The maximum counts all points of three channels plus 2. The value counts just the written
  // ones, four radial and one transverse, plus 2, so the bar need not reach its end.
  EXPECT_EQ(frame.maximum, 3 * 6 + 2);
  EXPECT_EQ(frame.value, 5 + 2);
  EXPECT_EQ(Widths(11), "11 8 8 8.43 11 8 8 8.43 11 8 8");
  EXPECT_TRUE(sheet.StyleOf(25, 11).bold);
  EXPECT_EQ(sheet.StyleOf(36, 1).numberFormat, "0.0");
  EXPECT_EQ(sheet.StyleOf(36, 11).numberFormat, "0.0000");
  EXPECT_EQ(sheet.StyleOf(37, 11).numberFormat, "");
}

TEST_F(Sheets, TheConvertedWaveSheetsOfBothLayouts) {
  ev.SampleBound = 150;
  Wave();
  Complete(SheetKind::Convert, 3);
  EXPECT_EQ(Text(23, 2), "Radial");
  EXPECT_EQ(sheet.StyleOf(23, 3).alignment, platform::kAlignCentreAcross);
  EXPECT_EQ(Text(23, 8), "Vector Sum");
  EXPECT_EQ(Text(24, 2), "        In");
  EXPECT_EQ(Text(24, 9), "        Mm");
  // Row 25 is sample 10.
  EXPECT_DOUBLE_EQ(Number(25, 1), 10 / 1024.0);
  EXPECT_DOUBLE_EQ(Number(25, 2), W(0, 10));
  EXPECT_DOUBLE_EQ(Number(25, 3), W(0, 10) * 25.4);
  // Sample 10 holds 0.01, -0.02 and 0.0005, giving about 0.022366. The sum is formed in double
  // from the stored floats; `EXPECT_DOUBLE_EQ` allows 4 units in the last place, so a sum formed
  // in float would not pass.
  const double sum = std::sqrt(W(0, 10) * W(0, 10) + W(1, 10) * W(1, 10) + W(2, 10) * W(2, 10));
  EXPECT_DOUBLE_EQ(Number(25, 8), sum);
  EXPECT_DOUBLE_EQ(Number(25, 9), sum * 25.4);
  EXPECT_TRUE(Empty(35, 1));
  EXPECT_EQ(sheet.StyleOf(34, 9).numberFormat, "0.000000");
  EXPECT_EQ(sheet.StyleOf(34, 10).numberFormat, "");
  EXPECT_EQ(Widths(9), "13 12 12 12 12 12 12 12 12");
  // The same wave in g's needs one column a channel instead of two, so the vector sum moves from
  // column 8 to 5 and column 6 must be empty.
  Complete(SheetKind::Convert, 4);
  EXPECT_EQ(Text(23, 5), "Vector Sum");
  EXPECT_EQ(Text(24, 5), "      g's");
  EXPECT_EQ(sheet.StyleOf(23, 2).alignment, platform::kAlignRight);
  EXPECT_DOUBLE_EQ(Number(25, 3), W(1, 10));
  EXPECT_DOUBLE_EQ(Number(25, 5), sum);
  EXPECT_TRUE(Empty(25, 6));
  EXPECT_EQ(Widths(5), "13 11 11 12 12");
}

TEST_F(Sheets, TheConvertedSpectrumAndPointSheets) {
  res.FFTSize = 2048;
  Spectrum(res.ConvertSpectrum, 3, 1024);
  res.AnalysisPeaks.Reset(0, 2);
  for (int c = 0; c < 3; ++c) res.AnalysisPeaks[c] = 10.0f;
  in.LowHz = "0";
  in.UpHz = "10";
  Complete(SheetKind::ConvertFFT, 31);
  EXPECT_EQ(Text(23, 1), "Frequency");
  EXPECT_EQ(Text(23, 4), "Transverse");
  EXPECT_TRUE(Empty(24, 1));
  EXPECT_DOUBLE_EQ(Number(25, 1), 0.0);
  EXPECT_DOUBLE_EQ(Number(45, 1), 10.0);
  EXPECT_DOUBLE_EQ(Number(45, 4), static_cast<double>(22.0f / 10.0f));
  EXPECT_TRUE(Empty(46, 1));
  EXPECT_EQ(frame.maximum, 22);
  EXPECT_EQ(sheet.StyleOf(50, 1).numberFormat, "0.00");
  EXPECT_EQ(Widths(4), "11 8.43 8.43 12");

  res.ConvertCurveFrequencies.Reset(0, 2, 0, 3);
  res.ConvertCurvePeaks.Reset(0, 2, 0, 3);
  // The points are stored with 30 Hz first and must come out with 12 Hz first. Channels 0 and 2
  // get no points, so the vertical columns are filled beside empty ones.
  res.ConvertCurveFrequencies(1, 1) = 30.0f;
  res.ConvertCurvePeaks(1, 1) = 0.002f;
  res.ConvertCurveFrequencies(1, 2) = 12.0f;
  res.ConvertCurvePeaks(1, 2) = 0.004f;
  Complete(SheetKind::ConvertCurves, 32);
  EXPECT_EQ(Text(22, 6), "Vertical");
  EXPECT_EQ(sheet.StyleOf(22, 7).alignment, platform::kAlignCentreAcross);
  EXPECT_EQ(Text(23, 5), "Frequency");
  EXPECT_EQ(Text(23, 7), "Mm");
  EXPECT_DOUBLE_EQ(Number(24, 5), 12.0);
  EXPECT_DOUBLE_EQ(Number(24, 6), static_cast<double>(0.004f));
  EXPECT_DOUBLE_EQ(Number(24, 7), static_cast<double>(0.004f) * 25.4);
  EXPECT_DOUBLE_EQ(Number(25, 5), 30.0);
  EXPECT_TRUE(Empty(24, 1));
  EXPECT_EQ(Widths(11), "11 9 9 8.43 11 9 9 8.43 11 9 9");
  EXPECT_EQ(sheet.StyleOf(28, 11).alignment, platform::kAlignRight);
  EXPECT_EQ(sheet.StyleOf(29, 11).alignment, 0);
  // With g's alone a channel takes two columns and a gap instead of three and a gap, so the
  // vertical frequency moves from column 5 to 4.
  Complete(SheetKind::ConvertCurves, 42);
  EXPECT_EQ(Text(23, 5), "g's");
  EXPECT_DOUBLE_EQ(Number(24, 4), 12.0);
  EXPECT_EQ(Widths(8), "11 11 8.43 11 11 8.43 11 11");

  // Points whose shown frequency and peak are equal give one row each, with
  // their own values, in point order; a point on a band edge is left out.
  res.ConvertCurveFrequencies.Reset(0, 2, 0, 4);
  res.ConvertCurvePeaks.Reset(0, 2, 0, 4);
  // Points 1 and 2 both read 40.0 and, to six decimals, 0.000000, so they tie and keep their order
  // although 40.01 is the smaller frequency. Point 4 lies on the upper edge of 60 Hz and is
  // dropped, which leaves three rows and a final progress of 3 + 2.
  const float hz[] = {0, 40.04f, 40.01f, 9.0f, 60.0f};
  const float peaks[] = {0, 0.0000004f, 0.0000001f, 0.5f, 0.5f};
  for (int k = 1; k <= 4; ++k) {
    res.ConvertCurveFrequencies(2, k) = hz[k];
    res.ConvertCurvePeaks(2, k) = peaks[k];
  }
  in.CurvesLowFreq = 5;
  in.CurvesHighFreq = 60;
  Complete(SheetKind::ConvertCurves, 32);
  EXPECT_DOUBLE_EQ(Number(24, 9), static_cast<double>(9.0f));
  EXPECT_DOUBLE_EQ(Number(25, 9), static_cast<double>(40.04f));
  EXPECT_DOUBLE_EQ(Number(26, 9), static_cast<double>(40.01f));
  EXPECT_DOUBLE_EQ(Number(26, 10), static_cast<double>(0.0000001f));
  EXPECT_TRUE(Empty(27, 9));
  EXPECT_EQ(frame.value, 3 + 2);
}

TEST_F(Sheets, TheResponseSheetsWriteTheirBandAndTheirWave) {
  res.AnalysisData.Reset(0, 2, 0, 50);
  // Only the vertical channel is filled, with half the hertz number, so 25 Hz must give 12.5 in
  // row 51. A row is the hertz number plus 26.
  for (int f = 0; f <= 50; ++f) res.AnalysisData(1, f) = 0.5f * f;
  in.LowHz = "1";
  in.UpHz = "25";
  in.Damping = 5;
  Complete(SheetKind::Response, 5);
  EXPECT_EQ(Text(23, 1), "Pseudo Response Spectra Data File");
  EXPECT_EQ(Text(24, 1), "Damping Value = 5%");
  EXPECT_EQ(Text(25, 5), "Vertical");
  EXPECT_EQ(sheet.StyleOf(25, 6).alignment, platform::kAlignCentreAcross);
  EXPECT_EQ(Text(26, 1), "Frequency");
  EXPECT_DOUBLE_EQ(Number(27, 1), 1);
  EXPECT_DOUBLE_EQ(Number(51, 1), 25);
  EXPECT_DOUBLE_EQ(Number(51, 5), 12.5);
  EXPECT_DOUBLE_EQ(Number(51, 6), 12.5 * 25.4);
  EXPECT_TRUE(Empty(51, 4));
  EXPECT_TRUE(Empty(52, 1));
  EXPECT_EQ(Widths(9), "11 8 8 8.43 8 8 8.43 8 8");
  EXPECT_EQ(sheet.StyleOf(80, 9).numberFormat, "0.0000");
  EXPECT_EQ(sheet.StyleOf(81, 9).numberFormat, "");
  // Cancel during the rows still writes every row of the band.
  quitAfterYields = 10;
  EXPECT_EQ(Write(SheetKind::Response, 5).end, SheetEnd::Complete);
  EXPECT_DOUBLE_EQ(Number(51, 1), 25);
  EXPECT_GT(frame.yields, 25);

  // Back to 0 before the next writer, which does test at each sample row and would be cancelled.
  quitAfterYields = 0;
  ev.SampleBound = 150;
  Wave();
  // The number carries a leading blank of its own, hence two blanks after the equals sign. A whole
  // frequency is shown without decimals, as 10, and 12.5 keeps its fraction.
  in.ResponseFrequency = 10.0f;
  Complete(SheetKind::ResponseWave, 51);
  EXPECT_EQ(Text(25, 1), "Natural Frequency =  10 Hz");
  EXPECT_EQ(Text(26, 8), "Vector Sum");
  EXPECT_EQ(Text(27, 2), "   in/s");
  EXPECT_DOUBLE_EQ(Number(28, 1), 10 / 1024.0);
  EXPECT_DOUBLE_EQ(Number(37, 1), 19 / 1024.0);
  EXPECT_TRUE(Empty(38, 1));
  EXPECT_EQ(Widths(9), "13 8.43 8.43 8.43 8.43 12 8.43 12 8.43");
  EXPECT_EQ(frame.maximum, 110);
  in.ResponseFrequency = 12.5f;
  Complete(SheetKind::ResponseWave, 51);
  EXPECT_EQ(Text(25, 1), "Natural Frequency =  12.5 Hz");
}

TEST_F(Sheets, ThePonderatedWaveSheet) {
  ev.SampleBound = 150;
  Wave();
  Complete(SheetKind::Ponderation, 10);
  EXPECT_EQ(Text(23, 1), "Ponderation Wave Form Data File");
  EXPECT_EQ(Text(24, 2), "Ponderated Radial");
  EXPECT_EQ(Text(24, 8), "Ponderated Vector Sum");
  EXPECT_EQ(Text(25, 2), "in/s");
  EXPECT_DOUBLE_EQ(Number(26, 2), W(0, 10));
  EXPECT_TRUE(Empty(36, 1));
  EXPECT_EQ(Widths(9), "13 19 8.43 21 8.43 23 8.43 23 8.43");
  // The progress ends at N + 29 = 39 while the last sample row is 35, so for this writer the value
  // is not the sheet's row number.
  EXPECT_EQ(frame.value, 10 + 29);
}

TEST_F(Sheets, ANonFiniteValueEndsTheWriterThroughItsTrap) {
  ev.SampleBound = 150;
  Wave();
  // Set after `Wave`, which would overwrite it. Samples 10 and 11 fill rows 28 and 29 completely,
  // up to the metric vector sum in column 9; sample 12 would be row 30, where the writer stops
  // with an overflow before it reaches that column.
  res.AnalysisData(1, 12) = std::numeric_limits<float>::infinity();
  const SheetOutcome o = Write(SheetKind::ResponseWave, 51);
  EXPECT_EQ(o.end, SheetEnd::Failed);
  EXPECT_EQ(o.errorNumber, kErrOverflow);
  EXPECT_FALSE(frame.shown);
  EXPECT_FALSE(Empty(29, 9));  // rows before stay
  EXPECT_TRUE(Empty(30, 9));
}

}  // namespace
}  // namespace quorvane::analysisoutput
