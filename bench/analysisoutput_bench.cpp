// The text data files of the analysis window: the event text file of a full
// record, a spectrum file of 8,001 lines and the sorted velocity/frequency
// points of three full channels, each composed and written to a file. The
// the converted wave's spectra and half cycles likewise. The
// spreadsheet sheets of the wave form over 32,000 samples (352,000 cells)
// and of a spectrum of 8,001 lines, each filled and written as a workbook,
// with the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QTemporaryDir>
#include <cmath>

#include "analysisoutput/SpreadsheetSheets.h"
#include "analysisoutput/TextDataFiles.h"
#include "common/StringTable.h"
#include "platform/spreadsheet/SheetModel.h"

namespace {

using namespace quorvane;
using namespace quorvane::analysisoutput;

// Makes a synthetic event whose samples run from 0 to bound on channels 0 to 3, with a record
// length 50 below bound. Event(1074), for instance, has a record of 1,024 samples, one second at
// this rate. Bound must not exceed 32767, because the record length and the sample bound are
// narrowed to 16 bits.
eventfile::CurrentEvent Event(int bound) {
  eventfile::CurrentEvent ev;
  ev.EventNumber = "001";
  ev.EventYear = "2026";
  ev.EventMonth = "3";
  ev.EventDay = "11";
  ev.EventHour = "13";
  ev.EventMinute = "20";
  ev.SerialNumber = "3127";
  ev.SampleRate = 1024;
  ev.RecordLength = static_cast<int16_t>(bound - 50);
  ev.SampleBound = static_cast<int16_t>(bound);
  // The peaks are fixed numbers and are not measured from the samples, whose sines reach 200
  // counts on every channel.
  ev.PeakCounts = {300, 95, 61, 49};
  ev.EventData.Reset(5, bound);
  // The last index is bound itself, and the factor c + 1 gives each channel its own frequency, so
  // no two channels hold the same numbers.
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= bound; ++i)
      ev.EventData(c, i) = static_cast<int32_t>(std::lround(200 * std::sin(i * 0.05 * (c + 1))));
  // The right end equals the record length, so the samples above it stay outside the chosen range.
  ev.RightSample = bound - 50;
  return ev;
}

// Times one kind of text file, from composing to writing. The inputs come by value because the
// output name is filled in here, on the copy; events, results and strings are ready before the
// loop and stay out of the time.
void Save(benchmark::State& state, TextFileKind kind, const eventfile::CurrentEvent& ev,
          const analysis::AnalysisResult& res, OutputInputs in) {
  QTemporaryDir dir;
  const StringTable strings = StringTable::BuiltIn();
  in.FileName = dir.filePath("out").toStdString();
  for (auto _ : state) {
    // Every iteration writes to the same name, so the folder holds one output however often the
    // loop runs.
    const SaveOutcome out = SaveTextDataFile(kind, WriterInputs{ev, res, strings, in, {}});
    if (!out.ok) state.SkipWithError(out.description.c_str());
  }
}

// 32767 is the largest bound a 16-bit field can hold; it gives a record length of 32,717.
void BM_SaveWaveFormOfAFullRecord(benchmark::State& state) {
  Save(state, TextFileKind::WaveForm, Event(32767), {}, {});
}
BENCHMARK(BM_SaveWaveFormOfAFullRecord)->Unit(benchmark::kMillisecond);

// Spectra of four channels over 8,193 lines; the band 0..500 Hz holds 8,001.
analysis::AnalysisResult SpectrumResult() {
  analysis::AnalysisResult res;
  res.FFTSize = 16384;  // 16 lines per hertz at 1024 samples per second
  res.AnalysisData.Reset(0, 3, 0, 8192);
  res.AnalysisPeaks.Reset(0, 3);
  for (int k = 0; k < 4; ++k) {
    // Each peak of 3.0 lies above every value of its channel, since an absolute sine is at most 1.
    res.AnalysisPeaks[k] = 3.0f;
    for (int i = 0; i <= 8192; ++i) res.AnalysisData(k, i) = static_cast<float>(std::fabs(std::sin(i * 0.01 + k)));
  }
  return res;
}

void BM_SaveFFTOf8001Lines(benchmark::State& state) {
  OutputInputs in;
  in.LowHz = "0";
  in.UpHz = "500";
  // The event is short because the length of this file comes from the spectrum; its rate of 1024
  // is what makes the 16,384-point transform 16 lines per hertz.
  Save(state, TextFileKind::FFT, Event(1074), SpectrumResult(), in);
}
BENCHMARK(BM_SaveFFTOf8001Lines)->Unit(benchmark::kMillisecond);

void BM_SavePonderationOf16384Rows(benchmark::State& state) {
  analysis::AnalysisResult res;
  // The last index, 16500, equals the record length that Event(16550) gives, so wave and event
  // agree in length.
  res.AnalysisData.Reset(0, 2, 0, 16500);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i <= 16500; ++i) res.AnalysisData(c, i) = static_cast<float>(0.3 * std::sin(i * 0.03 * (c + 1)));
  // The channel maxima match the amplitude of 0.3 used for the sines above.
  res.ChannelMaxR = res.ChannelMaxV = res.ChannelMaxT = 0.3f;
  eventfile::CurrentEvent ev = Event(16550);
  // Replaces the range that Event set, which ended at 16500: samples 1 to 16384 give the 16,384
  // rows.
  ev.LeftSample = 1;
  ev.RightSample = 16384;
  Save(state, TextFileKind::Ponderation, ev, res, {});
}
BENCHMARK(BM_SavePonderationOf16384Rows)->Unit(benchmark::kMillisecond);

void BM_SaveUSBMOfThreeFullChannels(benchmark::State& state) {
  analysis::AnalysisResult res;
  // Channels count from 1 here, and the points are filled from index 1, leaving index 0 unfilled.
  res.AnalysisData.Reset(1, 3, 0, 2000);
  res.CurvePeaks.Reset(1, 3, 0, 2000);
  for (int c = 1; c <= 3; ++c)
    for (int i = 1; i <= 2000; ++i) {
      // 7919 and 2000 share no factor, so the remainders visit 0 to 1999 once each in scattered
      // order and the sort has real work. Point 1 gives 1919 / 20 + 1.05 = 97.00 and point 2 gives
      // 92.95. The values span 1.05 to 101.00, inside the limits of 0 and 200 set below.
      res.AnalysisData(c, i) = static_cast<float>((i * 7919 % 2000) / 20.0 + 1.05);
      res.CurvePeaks(c, i) = static_cast<float>(i * 31 % 1000);
    }
  OutputInputs in;
  in.CurvesLowFreq = 0;
  in.CurvesHighFreq = 200;
  Save(state, TextFileKind::USBM, Event(1074), res, in);
}
BENCHMARK(BM_SaveUSBMOfThreeFullChannels)->Unit(benchmark::kMillisecond);

// The converted wave's spectra of three channels over 8,001 lines.
void BM_SaveConvertFFTOf8001Lines(benchmark::State& state) {
  analysis::AnalysisResult res;
  res.FFTSize = 16384;
  // Channels count from 0 in the converted spectra, and the 8,193 lines are laid out as in
  // SpectrumResult.
  res.ConvertSpectrum.Reset(0, 2, 0, 8192);
  res.AnalysisPeaks.Reset(0, 2);
  for (int k = 0; k < 3; ++k) {
    res.AnalysisPeaks[k] = 3.0f;
    for (int i = 0; i <= 8192; ++i) res.ConvertSpectrum(k, i) = static_cast<float>(std::fabs(std::sin(i * 0.01 + k)));
  }
  res.ChannelMaxR = res.ChannelMaxV = res.ChannelMaxT = 0.02f;
  OutputInputs in;
  in.ProcessType = 31;
  in.LowHz = "0";
  in.UpHz = "500";
  Save(state, TextFileKind::ConvertFFT, Event(1074), res, in);
}
BENCHMARK(BM_SaveConvertFFTOf8001Lines)->Unit(benchmark::kMillisecond);

// The converted wave's half cycles: 2,000 points a channel, sorted.
void BM_SaveConvertCurvesOfThreeFullChannels(benchmark::State& state) {
  analysis::AnalysisResult res;
  // The same scattered frequencies as in the USBM benchmark, but with channels 0 to 2 instead of 1
  // to 3.
  res.ConvertCurveFrequencies.Reset(0, 2, 0, 2000);
  res.ConvertCurvePeaks.Reset(0, 2, 0, 2000);
  for (int c = 0; c < 3; ++c)
    for (int i = 1; i <= 2000; ++i) {
      res.ConvertCurveFrequencies(c, i) = static_cast<float>((i * 7919 % 2000) / 20.0 + 1.05);
      // Peaks run from 0 to 0.0999; point 1 gives 31 / 10000 = 0.0031. Each value occurs twice
      // among the 2,000 points, so equal peaks are part of the data.
      res.ConvertCurvePeaks(c, i) = static_cast<float>((i * 31 % 1000) / 10000.0);
    }
  OutputInputs in;
  in.ProcessType = 32;
  in.CurvesLowFreq = 0;
  in.CurvesHighFreq = 200;
  Save(state, TextFileKind::ConvertCurves, Event(1074), res, in);
}
BENCHMARK(BM_SaveConvertCurvesOfThreeFullChannels)->Unit(benchmark::kMillisecond);

}  // namespace

// A progress frame that shows nothing, so that the sheet benchmarks time the filling and writing
// without any display.
class NoFrame final : public SheetFrame {
 public:
  void Show(const std::string&) override {}
  void SetMaximum(int) override {}
  void SetValue(int) override {}
  void Yield() override {}
  // Never asks to stop; Sheet counts any end other than Complete as an error.
  bool Quit() override { return false; }
  void Hide() override {}
};

// Fills the sheet of `kind` and writes the workbook, each iteration anew.
void Sheet(benchmark::State& state, SheetKind kind, const eventfile::CurrentEvent& ev,
           const analysis::AnalysisResult& res, const OutputInputs& in) {
  QTemporaryDir dir;
  const StringTable strings = StringTable::BuiltIn();
  const QString path = dir.filePath("sheet.xlsx");
  std::size_t cells = 0;
  for (auto _ : state) {
    // A new model each time, so that no cells of the previous iteration are written or counted
    // again.
    platform::SheetModel sheet;
    NoFrame frame;
    const SheetOutcome out = WriteSheet(kind, SheetInputs{ev, res, strings, in}, sheet, frame);
    if (out.end != SheetEnd::Complete) state.SkipWithError(out.description.c_str());
    QString error;
    if (!sheet.Write(path, &error)) state.SkipWithError(error.toStdString().c_str());
    cells = sheet.CellCount();
  }
  // The peak belongs to the whole process, so it includes whatever earlier benchmarks of the same
  // run needed. Linux reports it in kilobytes, hence the division by 1024.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["peakMB"] = usage.ru_maxrss / 1024.0;
}

void BM_ExcelWaveformOf32000Samples(benchmark::State& state) {
  eventfile::CurrentEvent ev = Event(32767);
  ev.EventFileName = "/data/EV001.DTB";
  // Narrows the range from the record's 32,717 samples to the 32,000 this benchmark is named for.
  ev.LeftSample = 0;
  ev.RightSample = 32000;
  OutputInputs in;
  in.ProcessType = 0;
  Sheet(state, SheetKind::Waveform, ev, {}, in);
}
// A fixed count of three replaces the library's own choice of how often to repeat.
BENCHMARK(BM_ExcelWaveformOf32000Samples)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExcelFFTOf8001Lines(benchmark::State& state) {
  const analysis::AnalysisResult res = SpectrumResult();
  OutputInputs in;
  in.ProcessType = 1;
  in.LowHz = "0";
  in.UpHz = "500";
  Sheet(state, SheetKind::FFT, Event(1074), res, in);
}
BENCHMARK(BM_ExcelFFTOf8001Lines)->Unit(benchmark::kMillisecond);

// Supplies a main that creates no QApplication; nothing above opens a window.
BENCHMARK_MAIN();
