/*
 * Composes the text data files of the analysis results in memory and writes them out through
 * SaveWhole. SaveTextDataFile fixes the path first, because the text itself states it, has
 * ComposeTextDataFile build the content, and passes the bytes to CommitFile; ComposeEventTextFile
 * builds the event text and leaves saving to its caller. Both compose functions create a Composer,
 * whose zone writer the body functions share, so the order of their calls is the order of the
 * text. Bodies that read a band or time window of a result grid check it before their rows, and
 * bad input leaves as a RuntimeError, which SaveTextDataFile turns into an outcome.
 */
#include "analysisoutput/TextDataFiles.h"

#include "analysisoutput/OutputValues.h"
#include "common/Quantities.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/PrintZones.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "common/WriteFailure.h"
#include "platform/files/WholeFile.h"

namespace quorvane::analysisoutput {
namespace {

// One composition: the inputs, the zone writer and the number forms.
class Composer {
 public:
  Composer(const WriterInputs& in, std::string path) : in_(in), path_(std::move(path)) {}

  const eventfile::CurrentEvent& ev() const { return in_.event; }
  const analysis::AnalysisResult& res() const { return in_.result; }
  const OutputInputs& opt() const { return in_.inputs; }
  const std::string& path() const { return path_; }
  PrintZoneWriter& out() { return out_; }

  std::string T(int number) const { return in_.strings.Text(number); }
  std::string F(double value, std::string_view pattern) const { return FormatNumber(value, pattern, opt().numbers); }
  // The hook is optional; without one a composition runs straight through.
  void Yield() const {
    if (in_.yield) in_.yield();
  }

  double InchesPerSecond(double counts) const { return SeismicInches(counts, ev().SeismicScale); }
  // The peak velocity as "in/s" then "mm/s" items, computed as the analysis
  // window and the pages compute it.
  void Velocity(double counts) {
    out_.Item(F(SeismicInches(counts, ev().SeismicScale), "0.0000"))
        .Item(F(SeismicMillimetres(counts, ev().SeismicScale), "0.000"));
  }
  // "0.0000 in/s  0.000 mm/s" as one text.
  std::string VelocityText(double counts) const {
    return F(SeismicInches(counts, ev().SeismicScale), "0.0000") + " in/s  " +
           F(SeismicMillimetres(counts, ev().SeismicScale), "0.000") + " mm/s";
  }

  void Title(int number) { out_.Item(T(number)).EndLine().EndLine(); }
  // Box texts go out as they are, while the event's comments are converted from code page 1252 to
  // UTF-8. Empty lines are left out, so the heading takes between zero and six lines.
  void HeadingLines(bool fromBoxes) {
    for (int k = 0; k < 6; ++k) {
      const std::string line = fromBoxes ? opt().Text1[k] : Cp1252ToUtf8(ev().EventComments[k]);
      if (!line.empty()) out_.Item(line).EndLine();
    }
  }
  // The path printed here is the one given to the constructor, so it must already be the final
  // one, extension included.
  void IdentificationLines() {
    out_.Line({T(kTextFile), path_});
    out_.Line({T(kTextEvent), Cp1252ToUtf8(ev().EventNumber)});
    out_.Line({T(kTextDate), EventDateText(ev(), opt().dates)});
    out_.Line({T(kTextTime), EventTimeText(ev())});
  }
  void AmplitudeBlock() {
    // Index 0 of PeakCounts is the acoustic channel; 1 to 3 are radial, vertical and transverse,
    // hence the shift by one between the labels and the counts below.
    const int16_t acoustic = ev().PeakCounts[0];
    // A count below 1 prints as 0 dB without calling Decibels, since zero or a negative count has
    // no logarithm.
    out_.Item(T(kTextAcousticAmplitude) + " (dB): ").Item(F(acoustic < 1 ? 0.0 : Decibels(acoustic), "0")).EndLine();
    static constexpr int kLabels[] = {kTextRadialAmplitude, kTextVerticalAmplitude, kTextTransverseAmplitude};
    for (int c = 1; c <= 3; ++c) {
      out_.Item(T(kLabels[c - 1]) + " (in/s) (mm/s): ");
      Velocity(ev().PeakCounts[c]);
      out_.EndLine();
    }
    out_.EndLine();
  }
  // The converted wave's maxima: inches then millimetres of displacement,
  // or g of acceleration.
  void ConvertedAmplitudeBlock(bool displacement) {
    static constexpr int kLabels[] = {kTextRadialAmplitude, kTextVerticalAmplitude, kTextTransverseAmplitude};
    // These maxima are already in inches or in g, unlike the raw counts of AmplitudeBlock, so no
    // seismic scale is applied to them.
    const float maxima[] = {res().ChannelMaxR, res().ChannelMaxV, res().ChannelMaxT};
    for (int k = 0; k < 3; ++k) {
      if (displacement)
        out_.Item(T(kLabels[k]) + " (in) (mm): ")
            .Item(F(maxima[k], "0.00000"))
            .Item(F(maxima[k] * kMillimetresPerInch, "0.000"));
      else
        out_.Item(T(kLabels[k]) + " (g's): ").Item(F(maxima[k], "0.00000"));
      out_.EndLine();
    }
    out_.EndLine();
  }
  // "Frequency Range:LOW toHIGH Hz".
  void FrequencyRangeLine(const std::string& low, const std::string& high) {
    out_.Item(T(kTextFrequencyRange) + ":" + low + " to" + high + " Hz").EndLine();
  }
  // The channel line: empty zone, "Radial Values", empty zone, "Vertical
  // Values", then (converted waves) another empty zone, "Transverse Values".
  void ChannelLine(bool emptyBeforeTransverse) {
    out_.Item("").Item(T(kTextRadialValues)).Item("").Item(T(kTextVerticalValues));
    if (emptyBeforeTransverse) out_.Item("");
    out_.Item(T(kTextTransverseValues)).EndLine();
  }
  // The time runs from sample 0 of the record, not from the start of a window: sample 512 at 1024
  // samples per second is 0.5 s.
  std::string TimeText(long long sample) const {
    return F(static_cast<double>(sample) / SampleRate(), "0.0000000");
  }
  // Division by a zero rate would give infinity or NaN in floating point and end up as text in the
  // file. The throw makes it a run-time error that stops the composition instead.
  double SampleRate() const {
    if (ev().SampleRate == 0) throw RuntimeError(kErrDivisionByZero);
    return ev().SampleRate;
  }

 private:
  // Held by reference, so the inputs must outlive the composer.
  const WriterInputs& in_;
  std::string path_;
  PrintZoneWriter out_;
};

// ---- The event text file ----

// The texts of the sample rows, kept per count: a record of 32,767 samples
// repeats few distinct counts, and every count always gives the same text.
class SampleTexts {
 public:
  explicit SampleTexts(const Composer& c) : c_(c) {}
  // The velocity of `counts` in in/s and mm/s.
  const std::pair<std::string, std::string>& Velocity(int32_t counts) {
    // try_emplace adds an empty pair only for a new count, and the texts are formatted just then.
    // The reference returned stays valid while later counts are added, because an unordered_map
    // does not move its elements when it grows.
    auto [it, added] = velocity_.try_emplace(counts);
    if (added) it->second = Pair(c_.InchesPerSecond(counts));
    return it->second;
  }
  // The vector sum of the three counts whose squares add up to `squares`.
  const std::pair<std::string, std::string>& VectorSum(long long squares) {
    // Keyed by the exact integer sum, so samples with different counts can share one text: (3, 4,
    // 0) and (0, 0, 5) both have the key 25 and the magnitude of 5 counts.
    auto [it, added] = vectorSum_.try_emplace(squares);
    if (added) it->second = Pair(c_.InchesPerSecond(std::sqrt(static_cast<double>(squares))));
    return it->second;
  }
  // Millibars and decibels of an acoustic count.
  const std::pair<std::string, std::string>& Acoustic(int32_t counts) {
    auto [it, added] = acoustic_.try_emplace(counts);
    if (added) {
      // The pressure keeps its sign, the level is taken from the magnitude: -250 counts give -2.50
      // millibars and the decibels of 250. A count of 0 shows the level 0 without calling
      // Decibels.
      const int32_t absolute = std::abs(counts);
      it->second = {c_.F(counts / 100.0, "0.00"),
                    absolute < 1 ? std::string("0") : c_.F(Decibels(absolute), "0")};
    }
    return it->second;
  }

 private:
  std::pair<std::string, std::string> Pair(double ips) const {
    return {c_.F(ips, "0.0000"), c_.F(ips * kMillimetresPerInch, "0.000")};
  }
  // The cached texts depend on this composer's event scale and number forms, so a cache belongs to
  // one composition and must not be kept for another event.
  const Composer& c_;
  std::unordered_map<int32_t, std::pair<std::string, std::string>> velocity_, acoustic_;
  std::unordered_map<long long, std::pair<std::string, std::string>> vectorSum_;
};

// Writes the time, the two acoustic items, then an in/s and mm/s pair for each seismic channel
// and, if asked, for the vector sum. TableHeaders lays out its two lines for this same order, so a
// change of columns has to be made in both.
void SampleRow(Composer& c, SampleTexts& texts, int i, bool withVectorSum) {
  const auto& data = c.ev().EventData;
  const int32_t r = data.At(1, i), v = data.At(2, i), t = data.At(3, i);
  PrintZoneWriter& out = c.out();
  const auto& acoustic = texts.Acoustic(data.At(0, i));
  out.Item(c.TimeText(i)).Item(acoustic.first).Item(acoustic.second);
  for (int32_t counts : {r, v, t}) {
    const auto& velocity = texts.Velocity(counts);
    out.Item(velocity.first).Item(velocity.second);
  }
  if (withVectorSum) {
    // The counts are widened before they are multiplied: three squares of 32,767 add up to
    // 3,221,028,867, more than 32 bits signed can hold.
    const auto& sum = texts.VectorSum(static_cast<long long>(r) * r + static_cast<long long>(v) * v +
                                      static_cast<long long>(t) * t);
    out.Item(sum.first).Item(sum.second);
  }
  out.EndLine();
}

void TableHeaders(Composer& c, bool withVectorSum) {
  PrintZoneWriter& out = c.out();
  // The empty items place each channel's name over the first column of its pair: column 0 is the
  // time, Acoustic stands over column 1, Radial over column 3.
  out.Item("").Item(c.T(kTextAcoustic)).Item("").Item(c.T(kTextRadial)).Item("").Item(c.T(kTextVertical));
  out.Item("").Item(c.T(kTextTransverse));
  if (withVectorSum) out.Item("").Item(c.T(kTextVectorSum));
  out.EndLine();
  out.Item(c.T(kTextSampleTime)).Item(c.T(kTextMillibars)).Item(c.T(kTextDecibels));
  for (int k = 0; k < (withVectorSum ? 4 : 3); ++k) out.Item("in/s").Item("mm/s");
  out.EndLine();
}

// The event text file from its peaks on; false when the row hook stopped it
// before a row of the sample table.
bool WaveFormBody(Composer& c, const EventTextOptions& options) {
  const auto& ev = c.ev();
  PrintZoneWriter& out = c.out();
  out.Line({c.T(kTextAcoustic), AcousticPeakText(ev, c.opt().numbers)});
  const int labels[] = {kTextRadial, kTextVertical, kTextTransverse};
  // Peak frequencies are kept in tenths of a hertz, so 125 prints as 12.5 Hz.
  const int16_t freqs[] = {ev.PeakFreqR, ev.PeakFreqV, ev.PeakFreqT};
  for (int k = 0; k < 3; ++k) {
    const double counts = ev.PeakCounts[k + 1];
    out.Line({c.T(labels[k]), c.F(SeismicInches(counts, ev.SeismicScale), "0.0000") + " in/s  " +
                                  c.F(SeismicMillimetres(counts, ev.SeismicScale), "0.000") + " mm/s @ " +
                                  c.F(freqs[k] / 10.0, "0.0") + " Hz"});
  }
  out.Line({c.T(kTextVectorSum), c.VelocityText(ev.VectorSumPeak)});
  out.Line({c.T(kTextSampleRate), c.F(ev.SampleRate, "0")});
  // The record length is in samples; 2048 of them at 1024 per second last 2 s. A rate of zero
  // throws here, before a sample row is written.
  out.Line({c.T(kTextDuration), c.F(ev.RecordLength / c.SampleRate(), kRecordTimeForm) + options.durationUnit});
  out.Line({c.T(kTextAcousticTrigger), c.F(ev.AcousticTrigger, "0") + " dB"});
  out.Line({c.T(kTextSeismicTrigger), c.VelocityText(ev.SeismicTrigger)});
  // The battery level is in tenths of a volt: 62 prints as 6.2 Volts.
  out.Line({c.T(kTextVoltage), c.F(ev.BatteryLevel / 10.0, "0.0") + " Volts"});
  out.Line({c.T(kTextSerialNumber), SerialNumberText(ev, c.opt().numbers)});
  out.EndLine();

  // SampleBound is the index of the last sample, not a count. The last 50 indexes are kept out of
  // the main table: with a bound of 2098 it runs from 1 to 2048, and with 50 or less it is left
  // out together with its headings.
  const int bound = ev.SampleBound;
  SampleTexts texts(c);
  if (bound > 50) {
    TableHeaders(c, true);
    for (int i = 1; i <= bound - 50; ++i) {
      // The hook is asked before the row is composed. A false ends the body with a partial text
      // still in the writer, which the caller has to drop. The calibration rows below do not ask
      // it.
      if (options.beforeSampleRow && !options.beforeSampleRow(i)) return false;
      SampleRow(c, texts, i, true);
    }
    out.EndLine();
  }
  out.Line({c.T(kTextCalibrationData)});
  TableHeaders(c, false);
  // A record shorter than the calibration block starts it at its first sample.
  for (int i = std::max(0, bound - 50); i <= bound; ++i) SampleRow(c, texts, i, false);
  return true;
}

// ---- The spectrum files ----

// The spectrum lines of the band of the boxes' whole hertz, at the lines per
// hertz of the transform in single precision, checked against the first
// `channels` rows of `data`; and that band, which the file's range line
// states.
struct SpectrumLines {
  int32_t first = 0;
  // With last below first, the defaults describe an empty band, over which SpectrumRows writes
  // nothing.
  int32_t last = -1;
  float perHz = 1;
  int32_t lowHz = 0;
  int32_t highHz = 0;
};
SpectrumLines BandLines(const Composer& c, const analysis::Grid<float>& data, int channels) {
  const double low = BoxNumber(c.opt().LowHz), high = BoxNumber(c.opt().UpHz);
  // Both values go into the lines per hertz, first as divisor there and then as divisor again when
  // a line is turned back into a frequency, so neither may be zero or negative.
  if (c.res().FFTSize <= 0 || c.ev().SampleRate <= 0) throw RuntimeError(kErrDivisionByZero);
  SpectrumLines lines;
  lines.lowHz = RoundL(low);
  lines.highHz = RoundL(high);
  lines.perHz = static_cast<float>(c.res().FFTSize) / static_cast<float>(c.ev().SampleRate);
  lines.first = RoundL(lines.lowHz * static_cast<double>(lines.perHz));
  lines.last = RoundL(lines.highHz * static_cast<double>(lines.perHz));
  // SpectrumRows reads the grid without a check of its own, so the needed rows and both end
  // columns are tested here. A band whose low end lies above its high end skips the test and
  // yields a file without spectrum rows.
  if (lines.first <= lines.last && (data.RowFirst() > 0 || data.RowLast() < channels - 1 ||
                                    !data.Inside(0, lines.first) || !data.Inside(0, lines.last)))
    throw RuntimeError(kErrSubscript);
  return lines;
}

// One row per line: its frequency, then each channel's value ("Scaled": over
// the channel's peak; squared for a power spectrum).
void SpectrumRows(Composer& c, const analysis::Grid<float>& data, const analysis::Row<float>& peakRow, int channels,
                  const SpectrumLines& lines) {
  const auto& opt = c.opt();
  PrintZoneWriter& out = c.out();
  const bool scaled = opt.FFTAmplitudeAxis == "Scaled";
  std::array<float, 4> peaks{};
  if (scaled) {
    // The peaks are read only for the scaled axis; otherwise the peak row may be empty.
    for (int k = 0; k < channels; ++k) peaks[k] = peakRow[k];
  }
  for (int32_t i = lines.first; i <= lines.last; ++i) {
    // Gives the caller's hook a turn on each row, since a wide band can take long to format.
    c.Yield();
    std::array<std::string, 4> values;
    // Empty channels before the last filled one still need their item to hold the column, those
    // after it do not. If only the second of four channels has no peak, the row is the frequency,
    // a value, an empty item and two values.
    int written = 0;  // the items up to the last channel with a value
    for (int k = 0; k < channels; ++k) {
      double value = data(k, i);
      if (scaled) {
        // A channel without a spectrum keeps its zone empty, so the columns
        // stay under their headings.
        if (!(peaks[k] > 0)) continue;
        value /= peaks[k];
      }
      // Squaring comes after scaling, so a line at half the channel's peak shows 0.250 in a scaled
      // power spectrum.
      if (opt.PowerSpectrum) value *= value;
      values[k] = c.F(value, "0.000");
      written = k + 1;
    }
    out.Item(c.F(i / static_cast<double>(lines.perHz), "0.00"));
    for (int k = 0; k < written; ++k) out.Item(values[k]);
    out.EndLine();
  }
}

void FFTBody(Composer& c) {
  // Four channels, with the acoustic one in row 0; the headings below follow the order of the
  // grid's rows.
  const SpectrumLines lines = BandLines(c, c.res().AnalysisData, 4);
  c.FrequencyRangeLine(std::to_string(lines.lowHz), std::to_string(lines.highHz));
  c.out().EndLine();
  c.out().Line({c.T(kTextFrequency), c.T(kTextAcoustic), c.T(kTextRadial), c.T(kTextVertical), c.T(kTextTransverse)});
  SpectrumRows(c, c.res().AnalysisData, c.res().AnalysisPeaks, 4, lines);
}

// The converted wave's spectra: the band's ends as the classic Str writes
// them (" 1").
void ConvertFFTBody(Composer& c) {
  // The converted spectra have no acoustic row: row 0 is radial here, where it is acoustic in
  // FFTBody.
  const SpectrumLines lines = BandLines(c, c.res().ConvertSpectrum, 3);
  c.FrequencyRangeLine(Str(lines.lowHz), Str(lines.highHz));
  c.out().EndLine();
  c.out().Line({c.T(kTextFrequency), c.T(kTextRadial), c.T(kTextVertical), c.T(kTextTransverse)});
  SpectrumRows(c, c.res().ConvertSpectrum, c.res().AnalysisPeaks, 3, lines);
}

// ---- The velocity/frequency file ----

void USBMBody(Composer& c) {
  const auto& res = c.res();
  const auto& opt = c.opt();
  PrintZoneWriter& out = c.out();
  out.Item(c.T(kTextFrequencyRange) + ":" + std::to_string(opt.CurvesLowFreq) + " to" +
           std::to_string(opt.CurvesHighFreq) + " Hz")
      .EndLine();
  const float low = opt.CurvesLowFreq, high = opt.CurvesHighFreq;
  static constexpr int kTitles[] = {kTextRadialValues, kTextVerticalValues, kTextTransverseValues};
  // Starts at 1 because row 0 of these grids belongs to the acoustic channel, which this file
  // leaves out.
  for (int ch = 1; ch <= 3; ++ch) {
    // The points strictly inside the band, ordered by the frequency and the
    // velocity as the file shows them, then by point; each written once.
    const std::vector<int> points =
        SortedCurvePoints(res.AnalysisData, res.CurvePeaks, ch, low, high, 100.0, "0.0000");
    out.EndLine();
    out.Line({c.T(kTitles[ch - 1])});
    out.Line({"(Hz)", "(in/s)", "(mm/s)"});
    for (int p : points) {
      // Peaks are stored in hundredths of an inch per second: 125 is 1.2500 in/s. The divisor and
      // the form match those given to SortedCurvePoints above; if only one side changed, the rows
      // would no longer be in the order of the values shown.
      const double ips = res.CurvePeaks(ch, p) / 100.0;
      out.Line({c.F(res.AnalysisData(ch, p), "0.0"), c.F(ips, "0.0000"), c.F(ips * kMillimetresPerInch, "0.000")});
    }
  }
}

// The converted wave's half cycles: the points strictly inside the band of
// whole hertz, in inches and millimetres or in g, each channel's in the
// order of their frequency and peak as shown, then by point; each once.
void ConvertCurvesBody(Composer& c, bool displacement) {
  const auto& res = c.res();
  const auto& opt = c.opt();
  PrintZoneWriter& out = c.out();
  c.FrequencyRangeLine(Str(opt.CurvesLowFreq), Str(opt.CurvesHighFreq));
  const float low = opt.CurvesLowFreq, high = opt.CurvesHighFreq;
  static constexpr int kTitles[] = {kTextRadialValues, kTextVerticalValues, kTextTransverseValues};
  // Rows 0 to 2 are radial, vertical and transverse, as the converted wave has no acoustic row.
  for (int ch = 0; ch < 3; ++ch) {
    const std::vector<int> points =
        SortedCurvePoints(res.ConvertCurveFrequencies, res.ConvertCurvePeaks, ch, low, high, 1.0, "0.00000");
    out.EndLine();
    out.Line({c.T(kTitles[ch])});
    if (displacement)
      out.Line({"(Hz)", "(in)", "(mm)"});
    else
      out.Line({"(Hz)", "(g's)"});
    for (int p : points) {
      // Already in inches or g, so there is no division by 100 as in USBMBody; the 1.0 given to
      // SortedCurvePoints says the same.
      const double peak = res.ConvertCurvePeaks(ch, p);
      const std::string frequency = c.F(res.ConvertCurveFrequencies(ch, p), "0.0");
      if (displacement)
        out.Line({frequency, c.F(peak, "0.00000"), c.F(peak * kMillimetresPerInch, "0.000")});
      else
        out.Line({frequency, c.F(peak, "0.0000")});
    }
  }
}

// ---- Converted waves and response files ----

// The time window, checked against the result's columns.
std::pair<int32_t, int32_t> TimeWindow(const Composer& c) {
  const int32_t left = c.ev().LeftSample, right = c.ev().RightSample;
  const auto& data = c.res().AnalysisData;
  // The callers read rows 0 to 2 at every column from left to right, both ends included, with no
  // further check. A window with left above right passes and gives a file with headings but no
  // rows.
  if (left <= right && (data.RowFirst() > 0 || data.RowLast() < 2 || !data.Inside(0, left) || !data.Inside(0, right)))
    throw RuntimeError(kErrSubscript);
  return {left, right};
}

void ConvertBody(Composer& c, bool displacement) {
  PrintZoneWriter& out = c.out();
  const auto [left, right] = TimeWindow(c);
  c.ChannelLine(true);
  if (displacement)
    out.Line({"Time", "(in)", "(mm)", "(in)", "(mm)", "(in)", "(mm)"});
  else
    out.Line({"Time", "(g's)", "(g's)", "(g's)"});
  const auto& data = c.res().AnalysisData;
  for (int32_t i = left; i <= right; ++i) {
    out.Item(c.TimeText(i));
    // The grid holds inches or g according to the analysis that filled it; only a displacement
    // gets the second item in millimetres.
    for (int k = 0; k < 3; ++k) {
      const double value = data(k, i);
      out.Item(c.F(value, "0.00000"));
      if (displacement) out.Item(c.F(value * kMillimetresPerInch, "0.00000"));
    }
    out.EndLine();
  }
}

// Writes one column of the result, whose values are already in in/s. The caller decides what the
// column stands for: a whole hertz in ResponseBody, a sample index in the two files over time,
// with `first` as the matching label.
void VelocityRow(Composer& c, std::string first, int column) {
  PrintZoneWriter& out = c.out();
  out.Item(first);
  for (int k = 0; k < 3; ++k) {
    const double ips = c.res().AnalysisData(k, column);
    out.Item(c.F(ips, "0.0000")).Item(c.F(ips * kMillimetresPerInch, "0.000"));
  }
  out.EndLine();
}

std::string DampingLine(const Composer& c) {
  return c.T(kTextDampingValue) + ":" + std::to_string(c.opt().Damping) + "%";
}

void ResponseBody(Composer& c) {
  const auto& opt = c.opt();
  PrintZoneWriter& out = c.out();
  const int32_t low = RoundL(BoxNumber(opt.LowHz)), high = RoundL(BoxNumber(opt.UpHz));
  // The spectra exist for 0 to 50 Hz only.
  const auto& data = c.res().AnalysisData;
  // The hertz serves directly as the column index, so it must lie within 0 to 50 and inside the
  // grid. A low end above the high end is let through and gives no rows.
  if (low <= high && (low < 0 || high > 50 || data.RowFirst() > 0 || data.RowLast() < 2 || !data.Inside(0, low) ||
                      !data.Inside(0, high)))
    throw RuntimeError(kErrSubscript);
  c.FrequencyRangeLine(std::to_string(low), std::to_string(high));
  out.Line({DampingLine(c)});
  out.EndLine();
  c.ChannelLine(false);
  out.Line({"(Hz)", "(in/s)", "(mm/s)", "(in/s)", "(mm/s)", "(in/s)", "(mm/s)"});
  // One row per whole hertz, both ends included: 5 to 20 Hz gives 16 rows.
  for (int32_t f = low; f <= high; ++f) VelocityRow(c, c.F(f, "0"), f);
}

void ResponseWaveBody(Composer& c) {
  PrintZoneWriter& out = c.out();
  const auto [left, right] = TimeWindow(c);
  // Str puts a space before a number that is not negative; Trim takes it off so that the value
  // follows the colon directly.
  out.Line({c.T(kTextNaturalFrequency) + ":" + Trim(Str(c.opt().ResponseFrequency)) + " Hz"});
  out.Line({DampingLine(c)});
  out.EndLine();
  c.ChannelLine(false);
  out.Line({c.T(kTextTime), "in/s", "mm/s", "in/s", "mm/s", "in/s", "mm/s"});
  for (int32_t i = left; i <= right; ++i) VelocityRow(c, c.TimeText(i), i);
}

// The weighted velocity: its channel maxima, then one row per sample of the
// window with the time from the record's start.
void PonderationBody(Composer& c) {
  PrintZoneWriter& out = c.out();
  const auto [left, right] = TimeWindow(c);
  out.EndLine();
  // For this analysis the channel maxima are in in/s. They are written here because
  // ComposeTextDataFile leaves out AmplitudeBlock, with its unweighted peaks, for this kind.
  const std::pair<int, float> maxima[] = {{kTextPonderatedRadial, c.res().ChannelMaxR},
                                          {kTextPonderatedVertical, c.res().ChannelMaxV},
                                          {kTextPonderatedTransverse, c.res().ChannelMaxT}};
  for (const auto& [text, max] : maxima)
    out.Item(c.T(text) + " (in/s) (mm/s): ").Item(c.F(max, "0.0000")).Item(c.F(max * kMillimetresPerInch, "0.000")).EndLine();
  out.EndLine();
  out.Item(c.T(kTextTimeColumn));
  for (int text : {kTextRadial, kTextVertical, kTextTransverse}) out.Item(c.T(text) + " (in/s)").Item(c.T(text) + " (mm/s)");
  out.EndLine();
  for (int32_t i = left; i <= right; ++i) VelocityRow(c, c.TimeText(i), i);
}

// A converted file is a displacement file in modes 31 and 32.
bool DisplacementMode(const Composer& c) { return c.opt().ProcessType == 31 || c.opt().ProcessType == 32; }

// A positive result is the number of a text in the string table. Zero means no title line, and the
// negative values mark titles that ComposeTextDataFile puts together itself.
int TitleOf(TextFileKind kind) {
  switch (kind) {
    case TextFileKind::ConvertFFT:
    case TextFileKind::ConvertCurves: return -2;  // with the wave's name
    case TextFileKind::WaveForm: return 0;
    case TextFileKind::FFT: return -1;  // the literal "FFT"
    case TextFileKind::USBM: return kTextVelocityFrequencyFile;
    case TextFileKind::Displacement: return kTextDisplacementFile;
    case TextFileKind::Acceleration: return kTextAccelerationFile;
    case TextFileKind::Response: return kTextResponseSpectraFile;
    case TextFileKind::ResponseWave: return kTextResponseWaveFile;
    case TextFileKind::Ponderation: return kTextPonderationFile;
  }
  return 0;
}

}  // namespace

std::optional<TextFileKind> TextFileKindOf(int processType) {
  switch (processType) {
    case 0: return TextFileKind::WaveForm;
    case 1: return TextFileKind::FFT;
    case 2: return TextFileKind::USBM;
    case 3: return TextFileKind::Displacement;
    case 4: return TextFileKind::Acceleration;
    case 5: return TextFileKind::Response;
    case 10: return TextFileKind::Ponderation;
    case 51: return TextFileKind::ResponseWave;
    // The displacement and acceleration forms share one kind. DisplacementMode tells them apart
    // later from the inputs' mode, so the kind and the inputs must come from the same mode.
    case 31:
    case 41: return TextFileKind::ConvertFFT;
    case 32:
    case 42: return TextFileKind::ConvertCurves;
    default: return std::nullopt;
  }
}

const char* WriterName(TextFileKind kind) {
  switch (kind) {
    case TextFileKind::WaveForm: return "SaveWaveForm";
    case TextFileKind::FFT: return "SaveFFT";
    case TextFileKind::USBM: return "SaveUSBM";
    case TextFileKind::Displacement:
    case TextFileKind::Acceleration: return "SaveConvert";
    case TextFileKind::Response: return "SaveResponse";
    case TextFileKind::ResponseWave: return "SaveResponseWave";
    case TextFileKind::Ponderation: return "SavePonderation";
    case TextFileKind::ConvertFFT: return "SaveConvertFFT";
    case TextFileKind::ConvertCurves: return "SaveConvertCurves";
  }
  return "";
}

// Two pairs of kinds share an extension, .FFT and .PVF, so the kind of a file cannot be told from
// its name. WithExtension relies on each extension having four characters.
const char* ExtensionOf(TextFileKind kind) {
  switch (kind) {
    case TextFileKind::WaveForm: return ".txt";
    case TextFileKind::FFT: return ".FFT";
    case TextFileKind::USBM: return ".PVF";
    case TextFileKind::Displacement: return ".dis";
    case TextFileKind::Acceleration: return ".acc";
    case TextFileKind::Response: return ".PRS";
    case TextFileKind::ResponseWave: return ".PRW";
    case TextFileKind::Ponderation: return ".PON";
    case TextFileKind::ConvertFFT: return ".FFT";
    case TextFileKind::ConvertCurves: return ".PVF";
  }
  return "";
}

std::string WithExtension(const std::string& path, TextFileKind kind) {
  const std::string extension = ExtensionOf(kind);
  // The length test comes first because the subtraction would wrap around for a shorter path. Case
  // is ignored, so "a.fft" stays as it is for an FFT file, while "a.txt" saved as USBM becomes
  // "a.txt.PVF".
  if (path.size() >= 4 && ToUpperAscii(path.substr(path.size() - 4)) == ToUpperAscii(extension)) return path;
  return path + extension;
}

std::string ComposeTextDataFile(TextFileKind kind, const WriterInputs& in, const std::string& path) {
  Composer c(in, path);
  const int title = TitleOf(kind);
  const bool displacement = DisplacementMode(c);
  // Used only in the titles of the two converted kinds.
  const std::string wave = c.T(displacement ? kTextDisplacement : kTextAcceleration);
  if (title == -1) {
    // Line ends the title's line and EndLine adds the blank line after it.
    c.out().Line({"FFT"}).EndLine();
  } else if (kind == TextFileKind::ConvertFFT) {
    c.out().Line({"FFT (" + wave + ")"}).EndLine();
  } else if (kind == TextFileKind::ConvertCurves) {
    c.out().Line({c.T(kTextVelocityFrequencyFile) + " - " + wave}).EndLine();
  } else if (title > 0) {
    c.Title(title);
  }
  // The event text file takes its heading from the window's boxes, the other kinds from the
  // comments stored in the event.
  c.HeadingLines(kind == TextFileKind::WaveForm);
  c.IdentificationLines();
  // The converted kinds show the maxima of the converted wave, not the recorded peaks. WaveForm
  // and Ponderation get no block here because their bodies begin with their own peaks.
  if (kind == TextFileKind::ConvertFFT || kind == TextFileKind::ConvertCurves)
    c.ConvertedAmplitudeBlock(displacement);
  else if (kind != TextFileKind::WaveForm && kind != TextFileKind::Ponderation)
    c.AmplitudeBlock();
  switch (kind) {
    // The result can be dropped, as false comes only from a row hook.
    case TextFileKind::WaveForm: WaveFormBody(c, {}); break;
    case TextFileKind::FFT: FFTBody(c); break;
    case TextFileKind::USBM: USBMBody(c); break;
    case TextFileKind::Displacement: ConvertBody(c, true); break;
    case TextFileKind::Acceleration: ConvertBody(c, false); break;
    case TextFileKind::Response: ResponseBody(c); break;
    case TextFileKind::ResponseWave: ResponseWaveBody(c); break;
    case TextFileKind::Ponderation: PonderationBody(c); break;
    case TextFileKind::ConvertFFT: ConvertFFTBody(c); break;
    case TextFileKind::ConvertCurves: ConvertCurvesBody(c, displacement); break;
  }
  return c.out().Bytes();
}

// Begins directly with the identification lines, without title or heading. If the hook stops the
// rows, the partial text is discarded and nullopt returned. A RuntimeError, such as for a zero
// sample rate, passes on to the caller.
std::optional<std::string> ComposeEventTextFile(const WriterInputs& in, const std::string& path,
                                                const EventTextOptions& options) {
  Composer c(in, path);
  c.IdentificationLines();
  if (!WaveFormBody(c, options)) return std::nullopt;
  return c.out().Bytes();
}

bool CommitFile(const std::string& path, const std::string& bytes, const StringTable& strings, std::string* error) {
  WriteFailure failure;
  // The view does not copy the bytes, so `bytes` must stay alive for the whole call. The path is
  // taken as UTF-8.
  if (platform::SaveWhole(QString::fromStdString(path), QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                          &failure))
    return true;
  // The caller may pass null when it has no use for the text.
  if (error) *error = WriteFailureText(strings, failure);
  return false;
}

SaveOutcome SaveTextDataFile(TextFileKind kind, const WriterInputs& in) {
  SaveOutcome outcome;
  outcome.path = WithExtension(in.inputs.FileName, kind);
  std::string bytes;
  try {
    // The whole text is composed before the disk is touched, so a run-time error here leaves a
    // file already at that path as it was. Exceptions of other types are not caught.
    bytes = ComposeTextDataFile(kind, in, outcome.path);
  } catch (const RuntimeError& e) {
    outcome.errorNumber = e.Number();
    outcome.description = e.what();
    return outcome;
  }
  std::string error;
  if (!CommitFile(outcome.path, bytes, in.strings, &error)) {
    // A failed write is reported under this one number whatever its cause; the description carries
    // the detail, or the number's standard text when there is none.
    outcome.errorNumber = kErrPathAccess;
    outcome.description = error.empty() ? ErrorDescription(kErrPathAccess) : error;
    return outcome;
  }
  outcome.ok = true;
  return outcome;
}

std::string ClosingMessage(TextFileKind kind, const std::string& path, const StringTable& strings) {
  // ResponseWave has two spaces before the path where the other kinds have one.
  return strings.Text(kTextStoredAs) + (kind == TextFileKind::ResponseWave ? "  " : " ") + path + ".  " +
         strings.Text(kTextViewIt);
}

}  // namespace quorvane::analysisoutput
