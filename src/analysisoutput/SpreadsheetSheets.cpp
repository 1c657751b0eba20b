/*
 * Fills a sheet model with the data of one analysis: a heading block, column formats, labels and
 * then the rows of values. WriteSheet picks the writer function for the sheet kind and runs it on
 * a Writer, which bundles the inputs, the sheet and the progress frame. The writers share the
 * heading, row and band helpers and report progress as they go. A cancel or a runtime error leaves
 * a writer as an exception, and WriteSheet turns it into the outcome.
 */
#include "analysisoutput/SpreadsheetSheets.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <exception>

#include "analysisoutput/OutputValues.h"
#include "analysisoutput/TextDataFiles.h"
#include "common/NumberFormat.h"
#include "common/Quantities.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "platform/spreadsheet/SheetModel.h"

namespace quorvane::analysisoutput {
namespace {

enum SheetText : int {
  kTextNumber = 3111,
  kTextPonderationFile = 1668,
  kTextPonderatedRadial = 1669,
  kTextPonderatedVertical = 1670,
  kTextPonderatedTransverse = 1671,
  kTextPonderatedVectorSum = 1675,
};

// A cancel found at a checkpoint: the writer returns at once.
struct Cancelled {};

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// One writer's run: the inputs, the sheet, the frame and the forms.
class Writer {
 public:
  // Holds references only, so the inputs, the sheet and the frame must outlive the Writer.
  Writer(const SheetInputs& in, platform::SheetModel& sheet, SheetFrame& frame)
      : in_(in), sheet_(sheet), frame_(frame) {}

  const eventfile::CurrentEvent& ev() const { return in_.event; }
  const analysis::AnalysisResult& res() const { return in_.result; }
  const OutputInputs& opt() const { return in_.inputs; }
  platform::SheetModel& sheet() { return sheet_; }

  QString T(int number) const { return Q(in_.strings.Text(number)); }
  std::string F(double value, std::string_view pattern) const { return FormatNumber(value, pattern, opt().numbers); }

  // Cells.
  void Text(int row, int column, const QString& text) { sheet_.SetText(row, column, text); }
  void Text(int row, int column, const std::string& utf8) { sheet_.SetText(row, column, Q(utf8)); }
  void Text(int row, int column, int number) { sheet_.SetText(row, column, T(number)); }
  // The value reaches SetNumber in the caller's own type, so a float is not widened here first.
  template <typename N>
  void Number(int row, int column, N value) {
    sheet_.SetNumber(row, column, value);
  }
  // A heading row: the label, " = ", the value.
  void Heading(int row, int label, const std::string& value) { Text(row, 1, T(label) + " = " + Q(value)); }

  // Ranges are their text followed by the last row.
  static QString Range(const char* text, int lastRow) { return QString::fromLatin1(text) + QString::number(lastRow); }
  void Align(const QString& range, int alignment) { sheet_.SetAlignment(range, alignment); }
  void Format(const QString& range, const char* format) { sheet_.SetNumberFormat(range, QString::fromLatin1(format)); }
  void Bold(const char* range) { sheet_.SetBold(QString::fromLatin1(range)); }
  // The width rule for `columns` by `rows` in turn.
  void FitWidths(std::initializer_list<int> columns, std::initializer_list<int> rows) {
    for (int column : columns)
      for (int row : rows) sheet_.FitColumnWidth(column, row);
  }
  // Covers columns 1 to lastColumn; the overload above takes a list of columns that need not
  // adjoin.
  void FitWidths(int lastColumn, std::initializer_list<int> rows) {
    for (int column = 1; column <= lastColumn; ++column)
      for (int row : rows) sheet_.FitColumnWidth(column, row);
  }

  // The progress bar, its value kept within its range.
  void Maximum(long long maximum) {
    // Clamped while still 64 bits wide, so neither a negative count from a reversed time window
    // nor a huge one is spoilt by the narrowing to int.
    maximum_ = static_cast<int>(std::clamp<long long>(maximum, 0, 1 << 30));
    frame_.SetMaximum(maximum_);
  }
  // Relies on maximum_ being 0 or more, which Maximum ensures, since clamp needs its lower bound
  // not to exceed the upper.
  void Value(long long value) { frame_.SetValue(static_cast<int>(std::clamp<long long>(value, 0, maximum_))); }

  // A checkpoint: the window's events run, then the cancel test.
  void Checkpoint() {
    // The events must run before the test, or a cancel clicked just now would go unnoticed until
    // the next checkpoint.
    frame_.Yield();
    CancelTest();
  }
  void CancelTest() {
    // Thrown so that a cancel ends the writer from any depth of helper calls; WriteSheet catches
    // it.
    if (frame_.Quit()) throw Cancelled{};
  }
  void Yield() { frame_.Yield(); }

  void ShowFrame() {
    frame_.Show(kWritingCaption);
    // Goes back to 100 so that Value has a range to clamp to until the writer sets its own
    // maximum.
    maximum_ = 100;
  }
  void HideFrame() { frame_.Hide(); }

  double SampleRate() const {
    // Division of doubles by zero would quietly give an infinity in the cells, so a zero rate is
    // raised as an error instead.
    if (ev().SampleRate == 0) throw RuntimeError(kErrDivisionByZero);
    return ev().SampleRate;
  }
  // The event's velocity of `counts`, computed as the analysis window and
  // the pages compute it.
  std::string VelocityText(double counts) const {
    // The unit of the second number is left to the caller, because some headings go on with a
    // frequency after " mm/s".
    return F(SeismicInches(counts, ev().SeismicScale), "0.0000") + " in/s  " +
           F(SeismicMillimetres(counts, ev().SeismicScale), "0.000");
  }
  std::string EventText(const std::string& cp1252) const { return Cp1252ToUtf8(cp1252); }

 private:
  const SheetInputs& in_;
  platform::SheetModel& sheet_;
  SheetFrame& frame_;
  // The frame's current maximum, kept here for clamping the progress values.
  int maximum_ = 100;
};

// ---- The heading blocks ----

// The file name (the event file's full path), number, date and time, in
// four rows from `row`.
void IdentificationRows(Writer& w, int row) {
  const auto& ev = w.ev();
  w.Text(row, 1, ev.EventFileName);
  w.Heading(row + 1, kTextNumber, w.EventText(ev.EventNumber));
  w.Heading(row + 2, kTextDate, EventDateText(ev, w.opt().dates));
  w.Heading(row + 3, kTextTime, EventTimeText(ev));
}

// Fills rows 1 to 21 in column 1: comments in 1 to 6, identification in 7 to 10, peaks in 11 to 15
// and recording data in 16 to 21. The sheets that use it begin their tables at row 23, so a
// heading added here would move them all.
void Headings(Writer& w) {
  const auto& ev = w.ev();
  w.ShowFrame();
  for (int k = 0; k < 6; ++k) {
    w.Text(k + 1, 1, w.EventText(ev.EventComments[k]));
    w.sheet().SetFont(k + 1, 1, 18, true);
  }
  w.Checkpoint();
  IdentificationRows(w, 7);
  w.Checkpoint();
  w.Heading(11, kTextAcoustic, AcousticPeakText(ev, w.opt().numbers));
  const int labels[] = {kTextRadial, kTextVertical, kTextTransverse};
  // Frequencies are in tenths of a hertz. This list starts at the radial channel, whereas
  // PeakCounts has the acoustic channel at 0, hence k + 1 below.
  const int16_t freqs[] = {ev.PeakFreqR, ev.PeakFreqV, ev.PeakFreqT};
  for (int k = 0; k < 3; ++k)
    w.Heading(12 + k, labels[k],
              w.VelocityText(ev.PeakCounts[k + 1]) + " mm/s @ " + w.F(freqs[k] / 10.0, "0.0") + " Hz");
  w.Heading(15, kTextVectorSum, w.VelocityText(ev.VectorSumPeak) + " mm/s");
  w.Heading(16, kTextSampleRate, w.F(ev.SampleRate, "0"));
  w.Checkpoint();
  // A sample rate of 0 ends the sheet here with the division error, after the rows above have been
  // written.
  w.Heading(17, kTextDuration, w.F(ev.RecordLength / w.SampleRate(), kRecordTimeForm) + "s");
  w.Heading(18, kTextAcousticTrigger, w.F(ev.AcousticTrigger, "0") + " dB");
  w.Heading(19, kTextSeismicTrigger, w.VelocityText(ev.SeismicTrigger) + " mm/s");
  w.Heading(20, kTextVoltage, w.F(ev.BatteryLevel / 10.0, "0.0") + " Volts");
  w.Heading(21, kTextSerialNumber, SerialNumberText(ev, w.opt().numbers));
}

// The heading block of the converted spectra and curves. It has a title in row 1 and ends at row
// 20, one row earlier than the event's block, and shows the converted maxima in place of peaks and
// triggers.
void ConvertHeadings(Writer& w) {
  const auto& ev = w.ev();
  const auto& res = w.res();
  const int16_t mode = w.opt().ProcessType;
  w.ShowFrame();
  w.sheet().SetFont(1, 1, 14, true);
  switch (mode) {
    case 31: w.Text(1, 1, "FFT (" + w.T(kTextDisplacement) + ")"); break;
    case 41: w.Text(1, 1, "FFT (" + w.T(kTextAcceleration) + ")"); break;
    case 32: w.Text(1, 1, w.T(kTextVelocityFrequencyFile) + " (" + w.T(kTextDisplacement) + ")"); break;
    case 42: w.Text(1, 1, w.T(kTextVelocityFrequencyFile) + " (" + w.T(kTextAcceleration) + ")"); break;
    default: break;
  }
  // Comments 0 to 5 go to rows 3 to 8, which leaves row 2 blank below the title.
  for (int k = 2; k <= 7; ++k) {
    w.Text(k + 1, 1, w.EventText(ev.EventComments[k - 2]));
    w.sheet().SetFont(k + 1, 1, 14, true);
  }
  w.Checkpoint();
  IdentificationRows(w, 9);
  w.Checkpoint();
  // Modes 31 and 32 hold displacement in inches, shown in millimetres as well; the other two hold
  // acceleration in g.
  const bool displacement = mode == 31 || mode == 32;
  const int labels[] = {kTextRadial, kTextVertical, kTextTransverse, kTextVectorSum};
  const float maxima[] = {res.ChannelMaxR, res.ChannelMaxV, res.ChannelMaxT, res.VectorSumMax};
  for (int k = 0; k < 4; ++k) {
    const double value = maxima[k];
    std::string text = w.F(value, "0.000000");
    // A maximum of 0.5 in gives 12.7 mm. The vector sum, k == 3, has four decimals in millimetres
    // and the channels six.
    if (displacement)
      text += " in  " + w.F(value * kMillimetresPerInch, k == 3 ? "0.0000" : "0.000000") + " mm";
    else
      text += " g's";
    w.Heading(13 + k, labels[k], text);
  }
  w.Heading(17, kTextSampleRate, w.F(ev.SampleRate, "0"));
  w.Checkpoint();
  w.Heading(18, kTextDuration, w.F(ev.RecordLength / w.SampleRate(), kRecordTimeForm) + "s");
  w.Heading(19, kTextVoltage, w.F(ev.BatteryLevel / 10.0, "0.0") + " Volts");
  w.Heading(20, kTextSerialNumber, SerialNumberText(ev, w.opt().numbers));
}

// ---- The event wave form ----

// One sample row of the wave form sheet or of its calibration block.
void WaveRow(Writer& w, int row, int k, bool vectorSum) {
  const auto& ev = w.ev();
  const auto& data = ev.EventData;
  const double scale = ev.SeismicScale;
  const int32_t acoustic = data.At(0, k);
  // The time counts from sample 0 of the record, not from the left edge of the window: sample 512
  // at 1024 per second is 0.5 s.
  w.Number(row, 1, k / w.SampleRate());
  // Acoustic counts are hundredths of a millibar, so 250 counts give 2.5.
  w.Number(row, 2, acoustic / 100.0);
  // The level of a zero count is the number 0.
  w.Number(row, 3, acoustic == 0 ? 0.0 : Decibels(std::abs(acoustic)));
  const int32_t counts[] = {data.At(1, k), data.At(2, k), data.At(3, k)};
  for (int c = 0; c < 3; ++c) {
    // With a scale of 1, 250 counts give 2.5 in/s and 63.5 mm/s. The channels take the column
    // pairs D-E, F-G and H-I.
    w.Number(row, 4 + 2 * c, counts[c] * scale / 100.0);
    w.Number(row, 5 + 2 * c, scale * kMillimetresPerInch * counts[c] / 100.0);
  }
  if (vectorSum) {
    // Squared as doubles because three counts of 30000 already sum to 2.7e9, beyond a 32-bit int.
    const double squares = static_cast<double>(counts[0]) * counts[0] + static_cast<double>(counts[1]) * counts[1] +
                           static_cast<double>(counts[2]) * counts[2];
    // Counts of 30, 40 and 0 give a length of 50, which at scale 1 is 0.5 in/s and 12.7 mm/s.
    const double sum = scale * std::sqrt(squares) / 100.0;
    w.Number(row, 10, sum);
    w.Number(row, 11, sum * kMillimetresPerInch);
  }
}

// Writes two rows: channel names above the left column of their pairs, units below. The acoustic
// pair holds millibars and decibels, so there is one unit pair fewer than there are names.
void WaveHeader(Writer& w, int row, bool vectorSum, const char* unit) {
  const int labels[] = {kTextAcoustic, kTextRadial, kTextVertical, kTextTransverse, kTextVectorSum};
  for (int k = 0; k < (vectorSum ? 5 : 4); ++k) w.Text(row, 2 + 2 * k, labels[k]);
  w.Text(row + 1, 1, kTextSampleTime);
  w.Text(row + 1, 2, kTextMillibars);
  w.Text(row + 1, 3, kTextDecibels);
  for (int k = 0; k < (vectorSum ? 4 : 3); ++k) {
    w.Text(row + 1, 4 + 2 * k, QString::fromLatin1(unit));
    w.Text(row + 1, 5 + 2 * k, QStringLiteral("mm/s"));
  }
}

void Waveform(Writer& w) {
  const auto& ev = w.ev();
  // The right sample is not part of the window. Widening before the subtraction keeps the
  // difference from overflowing.
  const long long n = static_cast<long long>(ev.RightSample) - ev.LeftSample;
  // Leaves room for the calibration block below the samples. With n = 200 that block starts at row
  // 226 and its last sample is at row 278, within the formatted 300.
  const long long last = n + 100;
  Headings(w);
  w.CancelTest();
  w.Align(Writer::Range("A23:K", last), platform::kAlignRight);
  w.Checkpoint();
  w.Maximum(last);
  const std::pair<const char*, const char*> formats[] = {
      {"A1:A", "0.0000000"}, {"B1:B", "0.00"}, {"C1:C", "0"}, {"D1:K", "0.0000"}};
  for (int k = 0; k < 4; ++k) {
    w.Format(Writer::Range(formats[k].first, last), formats[k].second);
    w.Checkpoint();
    w.Value(k + 1);
  }
  // Samples end at row 24 + n, so the block's title follows after one blank row. An empty or
  // reversed window puts it at row 26, below the two header rows.
  int block = n > 0 ? static_cast<int>(n) + 26 : 26;
  if (ev.SampleBound > 50) {
    WaveHeader(w, 23, true, "   in/s");
    w.Bold("A23:K24");
    w.FitWidths(11, {23, 24});
    for (long long i = 1; i <= n; ++i) {
      w.Checkpoint();
      // For a window from 100 to 103, samples 100, 101 and 102 go to rows 25, 26 and 27.
      WaveRow(w, static_cast<int>(24 + i), static_cast<int>(ev.LeftSample + i - 1), true);
      w.Value(i + 28);
    }
  } else {
    // A record no longer than its calibration pulse: the block alone, right
    // below the heading block.
    block = 23;
  }
  w.Text(block, 1, kTextCalibrationData);
  WaveHeader(w, block + 1, false, "in/s");
  int row = block + 2;
  // The calibration data are the last 50 samples, SampleBound included. A shorter record starts at
  // 0: a bound of 30 gives 31 rows.
  for (int k = std::max(0, ev.SampleBound - 49); k <= ev.SampleBound; ++k) {
    WaveRow(w, ++row, k, false);
    w.Value(row);
  }
  w.HideFrame();
}

// ---- Spectra ----

// The first and last spectrum line of the band boxes and the lines per hertz.
struct Band {
  // perHz stays a float and is the factor the band edges were computed with, so dividing a line
  // number by it leads back to the frequency.
  float perHz;
  int32_t first, last;
};

Band SpectrumBand(const Writer& w) {
  // A box text that is no number ends the sheet with a type mismatch.
  const double low = BoxNumber(w.opt().LowHz), high = BoxNumber(w.opt().UpHz);
  if (w.res().FFTSize <= 0 || w.ev().SampleRate == 0) throw RuntimeError(kErrDivisionByZero);
  const float perHz = static_cast<float>(w.res().FFTSize) / static_cast<float>(w.ev().SampleRate);
  return {perHz, RoundL(RoundL(low) * static_cast<double>(perHz)), RoundL(RoundL(high) * static_cast<double>(perHz))};
}

// A spectrum value as the window shows it: relative to its channel's
// maximum ("Scaled", none when that is not above 0) or as it is, and
// squared for the power spectrum.
void SpectrumCell(Writer& w, int row, int column, float value, float peak) {
  // An axis setting other than "Scaled" leaves the values as they are.
  const bool scaled = w.opt().FFTAmplitudeAxis == "Scaled";
  if (scaled) {
    // The cell stays empty here, and the negated test covers a NaN maximum too.
    if (!(peak > 0)) return;
    value /= peak;
  }
  // Squaring comes after the scaling, so half of the maximum shows as 0.25.
  if (w.opt().PowerSpectrum)
    w.Number(row, column, static_cast<double>(value) * value);
  else
    w.Number(row, column, value);
}

void FFT(Writer& w) {
  Headings(w);
  const Band band = SpectrumBand(w);
  const long long last = static_cast<long long>(band.last) - band.first + 30;
  w.CancelTest();
  w.Align(Writer::Range("A24:E", last), platform::kAlignRight);
  w.Checkpoint();
  w.Maximum(last);
  w.Format(Writer::Range("A1:A", last), "0.00");
  w.Checkpoint();
  w.Value(1);
  w.Format(Writer::Range("B1:E", last), "0.000");
  w.Checkpoint();
  w.Value(2);
  w.Text(23, 1, QStringLiteral("FFT"));
  const int labels[] = {kTextFrequency, kTextAcoustic, kTextRadial, kTextVertical, kTextTransverse};
  for (int k = 0; k < 5; ++k) w.Text(24, k + 1, labels[k]);
  w.Bold("A23:E24");
  w.FitWidths(5, {24});
  const auto& data = w.res().AnalysisData;
  const auto& peaks = w.res().AnalysisPeaks;
  int row = 24;
  // Both band edges are included. If the first line lies above the last, no rows are written.
  for (int32_t j = band.first; j <= band.last; ++j) {
    ++row;
    w.Number(row, 1, j / static_cast<double>(band.perHz));
    // Channel 0 is acoustic here and goes to column B, followed by the three seismic channels.
    for (int c = 0; c < 4; ++c) SpectrumCell(w, row, c + 2, data(c, j), peaks[c]);
    w.Value(row);
  }
  w.HideFrame();
}

void ConvertFFT(Writer& w) {
  ConvertHeadings(w);
  const Band band = SpectrumBand(w);
  const long long last = static_cast<long long>(band.last) + 30;
  w.CancelTest();
  w.Align(Writer::Range("A24:D", last), platform::kAlignRight);
  w.Checkpoint();
  // The last spectrum line plus 2 for the two format steps, which have the progress values 1 and
  // 2.
  w.Maximum(RoundL(RoundL(BoxNumber(w.opt().UpHz)) * static_cast<double>(band.perHz)) + 2);
  w.Format(Writer::Range("A1:A", last), "0.00");
  w.Checkpoint();
  w.Value(1);
  w.Format(Writer::Range("B1:D", last), "0.000");
  w.Checkpoint();
  w.Value(2);
  const int labels[] = {kTextFrequency, kTextRadial, kTextVertical, kTextTransverse};
  for (int k = 0; k < 4; ++k) w.Text(23, k + 1, labels[k]);
  w.Bold("A23:D24");
  w.FitWidths(4, {23});
  const auto& data = w.res().ConvertSpectrum;
  const auto& peaks = w.res().AnalysisPeaks;
  // Counts the rows written: values start at row 25 whatever the first line of the band is.
  int m = 0;
  for (int32_t j = band.first; j <= band.last; ++j) {
    ++m;
    w.Number(24 + m, 1, j / static_cast<double>(band.perHz));
    // The converted spectrum has no acoustic channel, so index 0 is the radial one, for the values
    // and the maxima alike.
    for (int c = 0; c < 3; ++c) SpectrumCell(w, 24 + m, c + 2, data(c, j), peaks[c]);
    w.Value(m + 2);
  }
  w.HideFrame();
}

// ---- Velocity/frequency points ----

void Curves(Writer& w) {
  const auto& res = w.res();
  // Points are numbered from 1, so the last column index is also the greatest number of points a
  // channel can have.
  const int n = res.CurvePeaks.ColLast();
  const long long last = static_cast<long long>(n) + 30;
  Headings(w);
  w.CancelTest();
  w.Align(Writer::Range("A24:K", last), platform::kAlignRight);
  w.Checkpoint();
  // Two format steps plus at most n points for three channels. The band usually leaves points out,
  // so the bar need not reach its maximum.
  w.Maximum(3LL * n + 2);
  for (const char* range : {"A1:A", "E1:E", "I1:I"}) w.Format(Writer::Range(range, last), "0.0");
  w.Checkpoint();
  w.Value(1);
  for (const char* range : {"B1:C", "F1:G", "J1:K"}) w.Format(Writer::Range(range, last), "0.0000");
  w.Checkpoint();
  w.Value(2);
  w.Text(23, 1, kTextVelocityFrequencyFile);
  const int titles[] = {kTextRadialValues, kTextVerticalValues, kTextTransverseValues};
  const char* pairs[] = {"B24:C24", "F24:G24", "J24:K24"};
  for (int c = 0; c < 3; ++c) {
    // Channel blocks are four columns apart: frequency, in/s, mm/s and a blank one. The titles
    // stand above the two velocity columns, at B, F and J.
    w.Text(24, 4 * c + 2, titles[c]);
    w.Align(QString::fromLatin1(pairs[c]), platform::kAlignCentreAcross);
  }
  for (int c = 0; c < 3; ++c) {
    const int base = 4 * c + 1;
    w.Text(25, base, kTextFrequency);
    w.Text(25, base + 1, QStringLiteral("in/s"));
    w.sheet().SetColumnWidth(base + 1, 8);
    w.Text(25, base + 2, QStringLiteral("mm/s"));
    w.sheet().SetColumnWidth(base + 2, 8);
  }
  w.Bold("A23:K25");
  w.FitWidths({1, 5, 9}, {25});
  const float low = w.opt().CurvesLowFreq, high = w.opt().CurvesHighFreq;
  int total = 0;
  // Channels are 1 to 3 in both arrays here, so the base columns are 1, 5 and 9.
  for (int ch = 1; ch <= 3; ++ch) {
    const int base = 4 * ch - 3;
    int row = 25;
    // The divisor 100 and the pattern match the in/s column, so points of equal shown frequency
    // are ordered by the velocity the sheet shows.
    for (int i : SortedCurvePoints(res.AnalysisData, res.CurvePeaks, ch, low, high, 100.0, "0.0000")) {
      ++row;
      // `row` starts again for each channel because the blocks stand side by side; `total` runs on
      // across them for the progress bar.
      ++total;
      const float peak = res.CurvePeaks(ch, i);
      w.Number(row, base, res.AnalysisData(ch, i));
      w.Number(row, base + 1, peak / 100.0f);
      w.Number(row, base + 2, peak * kMillimetresPerInch / 100.0);
      w.Value(total + 2);
    }
  }
  w.HideFrame();
}

// Serves displacement (mode 32) and acceleration (mode 42). The channel blocks differ in width, so
// the column positions below are derived from `step`.
void ConvertCurves(Writer& w) {
  const auto& res = w.res();
  const bool displacement = w.opt().ProcessType == 32;
  const int n = res.ConvertCurvePeaks.ColLast();
  const long long last = static_cast<long long>(n) + (displacement ? 25 : 23);
  // Displacement needs frequency, inches, millimetres and a blank column; acceleration has one
  // value column, hence three.
  const int step = displacement ? 4 : 3;
  ConvertHeadings(w);
  w.CancelTest();
  w.Align(Writer::Range(displacement ? "A22:K" : "A22:H", last), platform::kAlignRight);
  w.Checkpoint();
  w.Maximum(3LL * n + 2);
  for (int c = 0; c < 3; ++c) {
    const QString column = platform::ColumnLetters(step * c + 1);
    w.Format(column + "1:" + column + QString::number(last), "0.0");
  }
  w.Checkpoint();
  w.Value(1);
  for (int c = 0; c < 3; ++c) {
    const QString first = platform::ColumnLetters(step * c + 2);
    // For acceleration this is the same column as `first`, so the range is one column wide.
    const QString lastColumn = platform::ColumnLetters(step * c + (displacement ? 3 : 2));
    w.Format(first + "1:" + lastColumn + QString::number(last), "0.000000");
  }
  w.Checkpoint();
  w.Value(2);
  const int labels[] = {kTextRadial, kTextVertical, kTextTransverse};
  const QString frequency = w.T(kTextFrequency);
  for (int c = 0; c < 3; ++c) {
    const int base = step * c + 1;
    w.Text(23, base, frequency);
    // The width follows the length of the label in the user's language, with two characters to
    // spare.
    w.sheet().SetColumnWidth(base, frequency.size() + 2);
    w.Text(22, base + 1, labels[c]);
    if (displacement) {
      w.Align(platform::ColumnLetters(base + 1) + "22:" + platform::ColumnLetters(base + 2) + "22",
              platform::kAlignCentreAcross);
      w.Text(23, base + 1, QStringLiteral("In"));
      w.sheet().SetColumnWidth(base + 1, 9);
      w.Text(23, base + 2, QStringLiteral("Mm"));
      w.sheet().SetColumnWidth(base + 2, 9);
    } else {
      w.Text(23, base + 1, QStringLiteral("g's"));
      w.sheet().SetColumnWidth(base + 1, 11);
    }
  }
  w.Bold(displacement ? "A22:K23" : "A22:H23");
  const float low = w.opt().CurvesLowFreq, high = w.opt().CurvesHighFreq;
  int total = 0;
  // Channels count from 0 in these arrays, unlike the 1 to 3 of the velocity curves.
  for (int c = 0; c < 3; ++c) {
    const int base = step * c + 1;
    int row = 23;
    // The peaks are already in their final unit, hence the divisor 1.0.
    for (int k :
         SortedCurvePoints(res.ConvertCurveFrequencies, res.ConvertCurvePeaks, c, low, high, 1.0, "0.000000")) {
      ++row;
      ++total;
      const float peak = res.ConvertCurvePeaks(c, k);
      w.Number(row, base, res.ConvertCurveFrequencies(c, k));
      w.Number(row, base + 1, peak);
      if (displacement) w.Number(row, base + 2, peak * kMillimetresPerInch);
      w.Value(total + 2);
    }
  }
  w.HideFrame();
}

// ---- Converted, response and ponderated waves ----

// Row `row` of a three-channel wave at sample `s`: the time, then each
// channel's value (and, with `millimetres`, the value × 25.4), then with
// `vectorSum` the vector sum (and its × 25.4).
void ChannelRow(Writer& w, int row, int s, bool millimetres, bool vectorSum) {
  const auto& data = w.res().AnalysisData;
  w.Number(row, 1, s / w.SampleRate());
  int column = 2;
  double squares = 0;
  for (int c = 0; c < 3; ++c) {
    const float value = data(c, s);
    // Summed from the inch or g values before any conversion, so the sum's millimetres come from
    // one multiplication at the end.
    squares += static_cast<double>(value) * value;
    w.Number(row, column++, value);
    if (millimetres) w.Number(row, column++, value * kMillimetresPerInch);
  }
  if (vectorSum) {
    const double sum = std::sqrt(squares);
    w.Number(row, column++, sum);
    if (millimetres) w.Number(row, column, sum * kMillimetresPerInch);
  }
}

// The row of channel labels, each centred across its in/s and mm/s pair
// from column B on.
void PairLabels(Writer& w, int row, std::initializer_list<int> labels) {
  int column = 2;
  for (int label : labels) {
    w.Text(row, column, label);
    // For column 2 and row 23 the range is "B23:C23".
    w.Align(platform::ColumnLetters(column) + QString::number(row) + ":" + platform::ColumnLetters(column + 1) +
                QString::number(row),
            platform::kAlignCentreAcross);
    column += 2;
  }
}

// The pairs start at column B as in PairLabels, so `pairs` should equal the number of labels given
// there.
void UnitRow(Writer& w, int row, const QString& inches, const QString& millimetres, int pairs) {
  w.Text(row, 1, kTextSampleTime);
  for (int k = 0; k < pairs; ++k) {
    w.Text(row, 2 + 2 * k, inches);
    w.Text(row, 3 + 2 * k, millimetres);
  }
}

// The sample rows of the time window from `firstRow`, with a checkpoint
// before each and the progress value row number + `progressOffset`.
void WindowRows(Writer& w, int firstRow, int progressOffset, bool millimetres, bool vectorSum) {
  // An empty or reversed window gives no rows; the sheet then keeps its headings and labels.
  const long long n = static_cast<long long>(w.ev().RightSample) - w.ev().LeftSample;
  for (long long i = 1; i <= n; ++i) {
    w.Checkpoint();
    // The first row gets LeftSample, and the last one gets the sample before RightSample.
    ChannelRow(w, static_cast<int>(firstRow + i - 1), static_cast<int>(w.ev().LeftSample + i - 1), millimetres,
               vectorSum);
    w.Value(i + progressOffset);
  }
}

// The first steps every time-window sheet shares: the heading block, the
// alignment from `alignFrom`, the maximum and the two number formats.
void WindowFormats(Writer& w, const char* alignFrom, const char* valueRange, const char* valueFormat,
                   long long last, long long maximum) {
  // Headings also shows the progress frame, so a caller has no need to show it but must hide it at
  // its end.
  Headings(w);
  w.CancelTest();
  w.Align(Writer::Range(alignFrom, last), platform::kAlignRight);
  w.Checkpoint();
  w.Maximum(maximum);
  w.Format(Writer::Range("A1:A", last), "0.0000000");
  w.Checkpoint();
  w.Value(1);
  w.Format(Writer::Range(valueRange, last), valueFormat);
  w.Checkpoint();
  // Progress stands at 2 when this returns; the offsets given to WindowRows continue above that.
  w.Value(2);
}

// Mode 3 shows displacement as inch and millimetre pairs up to column I; mode 4 shows acceleration
// in single columns up to E.
void Convert(Writer& w) {
  const bool displacement = w.opt().ProcessType == 3;
  const long long n = static_cast<long long>(w.ev().RightSample) - w.ev().LeftSample;
  const int lastColumn = displacement ? 9 : 5;
  const QString z = platform::ColumnLetters(lastColumn);
  // Samples begin at row 25, so n + 24 is exactly the last one.
  const long long last = n + 24;
  WindowFormats(w, displacement ? "A23:I" : "A23:E", displacement ? "B1:I" : "B1:E", "0.000000", last, n + 30);
  if (displacement) {
    PairLabels(w, 23, {kTextRadial, kTextVertical, kTextTransverse, kTextVectorSum});
    UnitRow(w, 24, QStringLiteral("        In"), QStringLiteral("        Mm"), 4);
  } else {
    const int labels[] = {kTextRadial, kTextVertical, kTextTransverse, kTextVectorSum};
    for (int k = 0; k < 4; ++k) {
      w.Text(23, k + 2, labels[k]);
      w.Text(24, k + 2, QStringLiteral("      g's"));
    }
    w.Text(24, 1, kTextSampleTime);
  }
  w.sheet().SetBold(QStringLiteral("A23:") + z + QStringLiteral("24"));
  w.FitWidths(lastColumn, {23, 24});
  // The offset is the first row plus 1, so progress runs from 27 to n + 26, under the maximum of n
  // + 30.
  WindowRows(w, 25, 26, displacement, true);
  w.HideFrame();
}

void Response(Writer& w) {
  const auto& opt = w.opt();
  Headings(w);
  w.CancelTest();
  w.Align(QStringLiteral("A25:I80"), platform::kAlignRight);
  w.Checkpoint();
  // From 1 to 50 Hz this gives 54. The count starts at 2 and gains one for each of the 50
  // frequencies, which ends at 52.
  w.Maximum(RoundL(static_cast<float>(BoxNumber(opt.UpHz) - BoxNumber(opt.LowHz)) + 5.0f));
  w.Format(QStringLiteral("A1:A80"), "0.0");
  w.Checkpoint();
  w.Value(1);
  for (const char* range : {"B1:C80", "E1:F80", "H1:I80"}) w.Format(QString::fromLatin1(range), "0.0000");
  w.Checkpoint();
  w.Value(2);
  w.Text(23, 1, kTextResponseSpectraFile);
  w.Text(24, 1, w.T(kTextDampingValue) + " = " + QString::number(opt.Damping) + "%");
  const int labels[] = {kTextRadial, kTextVertical, kTextTransverse};
  for (int c = 0; c < 3; ++c) {
    // Value pairs stand at B-C, E-F and H-I, with blank columns between them.
    const int column = 3 * c + 2;
    w.Text(25, column, labels[c]);
    w.Align(platform::ColumnLetters(column) + "25:" + platform::ColumnLetters(column + 1) + "25",
            platform::kAlignCentreAcross);
  }
  w.Text(26, 1, kTextFrequency);
  w.sheet().SetColumnWidth(1, w.T(kTextFrequency).size() + 2);
  for (int c = 0; c < 3; ++c) {
    const int column = 3 * c + 2;
    w.Text(26, column, QStringLiteral("in/s"));
    w.sheet().SetColumnWidth(column, 8);
    w.Text(26, column + 1, QStringLiteral("mm/s"));
    w.sheet().SetColumnWidth(column + 1, 8);
  }
  w.Bold("A23:I26");
  const int32_t low = RoundL(BoxNumber(opt.LowHz)), high = RoundL(BoxNumber(opt.UpHz));
  const auto& data = w.res().AnalysisData;
  int row = 26, value = 2;
  // The whole frequency is itself the column index into the result, and both ends of the band are
  // included.
  for (int32_t f = low; f <= high; ++f) {
    ++row;
    w.Number(row, 1, f);
    for (int c = 0; c < 3; ++c) {
      const float ips = data(c, f);
      w.Number(row, 3 * c + 2, ips);
      w.Number(row, 3 * c + 3, ips * kMillimetresPerInch);
    }
    // Events run so that the window stays alive, but there is no cancel test: once begun, the
    // table is written to its end.
    w.Yield();
    w.Value(++value);
  }
  w.HideFrame();
}

void ResponseWave(Writer& w) {
  const auto& opt = w.opt();
  const long long n = static_cast<long long>(w.ev().RightSample) - w.ev().LeftSample;
  // Samples take rows 28 to n + 27, one less than the last formatted row.
  WindowFormats(w, "A26:I", "B1:I", "0.0000", n + 28, n + 100);
  w.Text(23, 1, kTextResponseWaveFile);
  w.Text(24, 1, w.T(kTextDampingValue) + " = " + QString::number(opt.Damping) + "%");
  w.Text(25, 1, w.T(kTextNaturalFrequency) + " = " + Q(Str(opt.ResponseFrequency)) + " Hz");
  PairLabels(w, 26, {kTextRadial, kTextVertical, kTextTransverse, kTextVectorSum});
  UnitRow(w, 27, QStringLiteral("   in/s"), QStringLiteral("mm/s"), 4);
  w.Bold("A23:I27");
  w.FitWidths(9, {26, 27});
  // Row 28 follows the two label rows, and progress runs up to n + 31, within n + 100.
  WindowRows(w, 28, 31, true, true);
  w.HideFrame();
}

// Same layout as the response wave but with a single title row, so labels and samples stand two
// rows higher and the first sample is at row 26.
void Ponderation(Writer& w) {
  const long long n = static_cast<long long>(w.ev().RightSample) - w.ev().LeftSample;
  WindowFormats(w, "A24:I", "B1:I", "0.0000", n + 28, n + 100);
  w.Text(23, 1, kTextPonderationFile);
  PairLabels(w, 24,
             {kTextPonderatedRadial, kTextPonderatedVertical, kTextPonderatedTransverse, kTextPonderatedVectorSum});
  UnitRow(w, 25, QStringLiteral("in/s"), QStringLiteral("mm/s"), 4);
  w.Bold("A23:I25");
  w.FitWidths(9, {24, 25});
  WindowRows(w, 26, 29, true, true);
  w.HideFrame();
}

}  // namespace

// Has to agree with the dispatch table: the modes without a kind here, such as 60 to 62 and 65,
// have an empty sheet writer there.
std::optional<SheetKind> SheetKindOf(int processType) {
  switch (processType) {
    case 0: return SheetKind::Waveform;
    case 1: return SheetKind::FFT;
    case 2: return SheetKind::Curves;
    case 3:
    case 4: return SheetKind::Convert;
    case 5: return SheetKind::Response;
    case 10: return SheetKind::Ponderation;
    case 31:
    case 41: return SheetKind::ConvertFFT;
    case 32:
    case 42: return SheetKind::ConvertCurves;
    case 51: return SheetKind::ResponseWave;
    default: return std::nullopt;
  }
}

// These names must match the `excel` texts of the dispatch table letter by letter, for instance
// "Excel_FFT" for mode 1.
const char* SheetWriterName(SheetKind kind) {
  switch (kind) {
    case SheetKind::Waveform: return "Excel_Waveform";
    case SheetKind::FFT: return "Excel_FFT";
    case SheetKind::Curves: return "Excel_Curves";
    case SheetKind::Convert: return "Excel_Convert";
    case SheetKind::Response: return "Excel_Response";
    case SheetKind::Ponderation: return "Excel_Ponderation";
    case SheetKind::ConvertFFT: return "Excel_ConvertFFT";
    case SheetKind::ConvertCurves: return "Excel_ConvertCurves";
    case SheetKind::ResponseWave: return "Excel_ResponseWave";
  }
  // Reached only by a value outside the enumeration, since the switch covers every kind.
  return "";
}

// The writer names without their "Excel_" prefix, with "Sheet" as a fallback for an unknown value.
const char* SheetStem(SheetKind kind) {
  switch (kind) {
    case SheetKind::Waveform: return "Waveform";
    case SheetKind::FFT: return "FFT";
    case SheetKind::Curves: return "Curves";
    case SheetKind::Convert: return "Convert";
    case SheetKind::Response: return "Response";
    case SheetKind::Ponderation: return "Ponderation";
    case SheetKind::ConvertFFT: return "ConvertFFT";
    case SheetKind::ConvertCurves: return "ConvertCurves";
    case SheetKind::ResponseWave: return "ResponseWave";
  }
  return "Sheet";
}

// Runs one writer to its end, to a cancel or to an error. Cells written before a cancel or an
// error stay in `sheet`, so the caller must look at the outcome before using it.
SheetOutcome WriteSheet(SheetKind kind, const SheetInputs& in, platform::SheetModel& sheet, SheetFrame& frame) {
  Writer w(in, sheet, frame);
  SheetOutcome outcome;
  try {
    switch (kind) {
      case SheetKind::Waveform: Waveform(w); break;
      case SheetKind::FFT: FFT(w); break;
      case SheetKind::Curves: Curves(w); break;
      case SheetKind::Convert: Convert(w); break;
      case SheetKind::Response: Response(w); break;
      case SheetKind::Ponderation: Ponderation(w); break;
      case SheetKind::ConvertFFT: ConvertFFT(w); break;
      case SheetKind::ConvertCurves: ConvertCurves(w); break;
      case SheetKind::ResponseWave: ResponseWave(w); break;
    }
  } catch (const Cancelled&) {
    outcome.end = SheetEnd::Cancelled;
  } catch (const RuntimeError& e) {
    // Comes here for a sample rate of 0 or a box text that is no number. The writer did not reach
    // its own HideFrame, so the frame is closed here.
    frame.Hide();
    outcome = {SheetEnd::Failed, e.Number(), e.what()};
  } catch (const std::bad_alloc&) {
    // Memory running out, as a long wave form may cause, is reported under its own error number.
    // Exceptions of other types pass on to the caller.
    frame.Hide();
    outcome = {SheetEnd::Failed, kErrOutOfMemory, ErrorDescription(kErrOutOfMemory)};
  }
  return outcome;
}

}  // namespace quorvane::analysisoutput
