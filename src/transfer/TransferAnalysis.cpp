/*
 * Computes how strongly a structure's recorded response follows the ground motion, as the ratio of
 * two power spectra. RunTransferAnalysis resets the limits and calls LoadTransferSpectra, which
 * reads the response file and then the ground file, transforms both and puts the response on the
 * ground record's scale. ComputeTransferFunction then divides the spectra at shared frequencies.
 * Both files pass through the same event workspace and analysis result, so what is needed of the
 * first is copied into TransferState before the second is read. Failures are reported as "F" in
 * the workspace's TextBuffer.
 */
#include "transfer/TransferAnalysis.h"

#include <cfenv>
#include <cmath>
#include <exception>
#include <limits>

#include "analysis/Spectrum.h"
#include "common/Checked.h"
#include "common/DateForms.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"

namespace quorvane::transfer {

namespace {

constexpr const char* kCallerTransfer = "Transfer";

void Busy(const TransferEnvironment& env, bool on) {
  if (env.setBusy) env.setBusy(on);
}
void ShowFrame(const TransferEnvironment& env, const std::string& caption) {
  if (env.showFrame) env.showFrame(caption);
}
void HideFrame(const TransferEnvironment& env) {
  if (env.hideFrame) env.hideFrame();
}
void YieldOnce(const TransferEnvironment& env) {
  if (env.analysis.yieldToEventLoop) env.analysis.yieldToEventLoop();
}

// The choice indexes rows 0 to 2 of the spectrum grids, so another number is refused here. Without
// a callback the first row is used.
int Channel(const std::function<int()>& group) {
  const int c = group ? group() : 0;
  if (c < 0 || c > 2) throw RuntimeError(kErrSubscript);
  return c;
}

void Read(eventfile::EventWorkspace& ws, const TransferEnvironment& env) {
  if (env.readEvent)
    env.readEvent(ws, env.reader);
  else
    eventfile::ReadEvent(ws, env.reader);
}

// ComputeFFT with the selection window's bar; a refused transform is a
// run-time failure of the analysis.
void Transform(eventfile::EventWorkspace& ws, analysis::AnalysisResult& res, const TransferEnvironment& env) {
  // Works on a copy, because the caller tag has to be set and the environment passed in is const.
  analysis::AnalysisEnvironment a = env.analysis;
  a.CallerTag = kCallerTransfer;
  const analysis::AnalysisStatus status = analysis::ComputeFFT(ws.Current, res, a);
  if (!status.ok) throw RuntimeError(status.errorNumber != 0 ? status.errorNumber : kErrInvalidArgument,
                                     status.description);
}

// The trap of both procedures: text 2018 and the description, the frame
// hidden, the arrow, "F".
void Fail(const std::exception& e, eventfile::EventWorkspace& ws, const TransferEnvironment& env) {
  if (env.showMessage) env.showMessage(env.Text(kTextTransferError) + "\n" + e.what());
  HideFrame(env);
  Busy(env, false);
  // The exception stops in the caller's handler, so this word is what tells RunTransferAnalysis
  // that the step failed.
  ws.Status.TextBuffer = "F";
}

// Steps 5 and 6: the copy of the response event.
void KeepResponseEvent(TransferState& state, const eventfile::CurrentEvent& ev, const TransferEnvironment& env) {
  const CivilDate date = DateSerial(static_cast<int>(LeadingNumber(ev.EventYear)),
                                    static_cast<int>(LeadingNumber(ev.EventMonth)),
                                    static_cast<int>(LeadingNumber(ev.EventDay)));
  state.ResponseDateText = ShortDate(date, env.reader.dateLocale);
  state.ResponseTimeText = ev.EventHour + ":" + ev.EventMinute;
  state.ResponseSampleRate = ev.SampleRate;
  // The last 50 samples are left out, as they are in TrimAnalysisWindow. Event channels 1 to 3
  // become rows 0 to 2 of the copy; channel 0 is not kept.
  const int last = ev.SampleBound - 50;
  state.ResponseEventData.Reset(0, 2, 0, last);
  for (int c = 0; c < 3; ++c) state.ResponsePeakCounts[static_cast<size_t>(c)] = ev.PeakCounts[static_cast<size_t>(c + 1)];
  state.ResponseSeismicScale = ev.SeismicScale;

  Progress* bar = env.analysis.ProgressOf(kCallerTransfer);
  if (bar && last >= 1) {
    bar->SetRange(1, last);
    bar->SetValue(1);
  }
  for (int i = 1; i <= last; ++i) {
    if (bar && i % 100 == 0) bar->SetValue(i);
    for (int c = 0; c < 3; ++c) {
      const int32_t v = ev.EventData(c + 1, i);
      // The copy holds 16-bit samples. A value such as 40000 would wrap to a negative one, so it
      // is refused as an overflow.
      if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        throw RuntimeError(kErrOverflow);
      state.ResponseEventData(c, i) = static_cast<int16_t>(v);
    }
  }
}

std::string FFTCaption(const std::string& fileName, const TransferEnvironment& env) {
  return "[" + ToUpperAscii(fileName) + "] - " + env.Text(kTextFFTInProgress);
}

// The first of the largest amplitudes of `channel` within the limits; the
// peak frequency changes only when an amplitude above 0 is found.
float PeakPower(const Grid<float>& amplitudes, const Row<float>& frequencies, int channel, float low, float high,
                float& peakFreq) {
  if (frequencies.Empty()) throw RuntimeError(kErrSubscript);
  float m = 0;
  // Entry 0 is skipped, because KeepSpectrum fills its rows from 1 upwards.
  for (int i = 1; i <= frequencies.Last(); ++i) {
    const float f = frequencies[i];
    if (low <= f && f <= high && amplitudes(channel, i) > m) {
      m = amplitudes(channel, i);
      peakFreq = f;
    }
  }
  // Amplitude squared is power: a largest amplitude of 5 returns 25. With nothing above 0 within
  // the limits the result is 0 and peakFreq keeps what it held before the call.
  return m * m;
}

// The first entry 1..Last whose frequency, widened, equals f; 0 when none.
int FindLine(const Row<float>& frequencies, double f) {
  // The match is exact, with no tolerance. It works for lines that a float holds exactly, such as
  // the quarter hertz of a transform four seconds long.
  for (int i = 1; i <= frequencies.Last(); ++i)
    if (static_cast<double>(frequencies[i]) == f) return i;
  return 0;
}

}  // namespace

namespace {

// The first of the largest values among entries 1..last whose frequency
// lies within low..high, both limits included; the first entry there with
// its value when none is above 0, the lower limit with 0 without one.
template <typename FreqAt, typename ValueAt>
PeakWithin FirstLargestWithin(int last, FreqAt freqAt, ValueAt valueAt, int low, int high) {
  // With limits 5 and 10 and no entry between them the result stays at 5 with value 0. Values 0, 3
  // and 3 at 5, 6 and 7 Hz give 6 with 3, because an equal value does not replace an earlier one.
  PeakWithin peak{static_cast<float>(low), 0};
  bool first = true;
  for (int i = 1; i <= last; ++i) {
    const float f = freqAt(i);
    if (f < static_cast<float>(low) || f > static_cast<float>(high)) continue;
    const float v = valueAt(i);
    if (first || v > peak.value) peak = {f, v};
    first = false;
  }
  return peak;
}

}  // namespace

PeakWithin SpectrumPeakWithin(const Grid<float>& amplitudes, const Row<float>& frequencies, int channel, int low,
                              int high) {
  return FirstLargestWithin(
      frequencies.Last(), [&](int i) { return frequencies[i]; }, [&](int i) { return amplitudes(channel, i); }, low,
      high);
}

PeakWithin TransferPeakWithin(const TransferResultData& r, int low, int high) {
  // The zero tail beyond the computed entries holds nothing above 0.
  const int last = r.TransferFreq.Empty() ? 0 : r.TransferFreq.Last();
  return FirstLargestWithin(
      last, [&](int k) { return r.TransferFreq[k]; }, [&](int k) { return r.TransferValue[k]; }, low, high);
}

double ResponseToGroundFactor(float responseScale, int32_t responseSamples, float groundScale,
                              int32_t groundSamples) {
  // Each quotient is exactly 1 when its two terms are equal.
  return Divide(responseScale, groundScale) * Divide(groundSamples, responseSamples);
}

void ExpressResponseOnGroundScale(Grid<float>& response, double factor) {
  // A factor of exactly 1 returns early, which leaves the response amplitudes untouched to the
  // last bit.
  if (factor == 1.0 || response.Empty()) return;
  for (int c = response.RowFirst(); c <= response.RowLast(); ++c)
    for (int k = response.ColFirst(); k <= response.ColLast(); ++k)
      response(c, k) = static_cast<float>(response(c, k) * factor);
}

// Narrows the window to the stretch from the first to the last sample at which one of channels 1
// to 3 is not zero; channel 0 has no say. If movement runs from sample 120 to 880 of 1000, the
// window is 120 to 880. A record with nothing but zeros gets 0 to its last usable sample. This
// must run before the transform, and the window's length later enters the scale factor.
void TrimAnalysisWindow(eventfile::CurrentEvent& ev) {
  const int last = ev.SampleBound - 50;
  auto nonZero = [&ev](int i) {
    return ev.EventData(1, i) != 0 || ev.EventData(2, i) != 0 || ev.EventData(3, i) != 0;
  };
  ev.LeftSample = 0;
  for (int i = 1; i <= last; ++i)
    if (nonZero(i)) {
      ev.LeftSample = i;
      break;
    }
  ev.RightSample = last;
  for (int i = last; i >= 1; --i)
    if (nonZero(i)) {
      ev.RightSample = i;
      break;
    }
}

// Keeps the lines up to 100 Hz. p is the transform's length in seconds and line k lies at k / p.
// With FFTSize 2048 and 1024 samples a second, p is 2, the lines are half a hertz apart and n is
// 200. At 100 samples a second n would be 2048, more than the 1024 lines there are, and the call
// is refused.
void KeepSpectrum(const analysis::AnalysisResult& res, int sampleRate, Row<float>& frequencies,
                  Grid<float>& amplitudes) {
  if (sampleRate == 0) throw RuntimeError(kErrDivisionByZero);
  const float p = static_cast<float>(res.FFTSize) / static_cast<float>(sampleRate);
  const float hundred = p * 100.0f;
  const int previous = std::fegetround();
  // llrint follows the current rounding mode, so the mode is fixed for this one call and then put
  // back; a half goes to the even neighbour.
  std::fesetround(FE_TONEAREST);
  const long long n = std::llrint(hundred);
  std::fesetround(previous);
  const int half = res.FFTSize / 2;
  if (n > half) throw RuntimeError(kErrSubscript);
  frequencies.Reset(0, half);
  amplitudes.Reset(0, 2, 0, half);
  for (int k = 1; k <= n; ++k) {
    frequencies[k] = static_cast<float>(k) / p;
    for (int c = 0; c < 3; ++c) amplitudes(c, k) = res.AnalysisData(c + 1, k);
  }
}

void LoadTransferSpectra(TransferState& state, eventfile::EventWorkspace& ws, analysis::AnalysisResult& res,
                         std::string& folder, const TransferEnvironment& env) {
  try {
    Busy(env, true);
    folder = state.TransferFolders[0];
    ws.Current.CurrentFileName = ToUpperAscii(state.TransferFileNames[0]);
    ShowFrame(env, env.Text(kTextAccessingFirstFile));
    ws.Status.CallerTag = kCallerTransfer;
    YieldOnce(env);

    // The file is opened by its name as listed; the upper-cased name only
    // picks the layout.
    ws.Current.EventFileName = folder + state.TransferFileNames[0];
    Read(ws, env);
    Busy(env, false);
    if (ws.Status.TextBuffer == "F") {
      HideFrame(env);
      return;
    }

    // The second read overwrites ws.Current, so the response event is copied before its window is
    // trimmed and transformed.
    KeepResponseEvent(state, ws.Current, env);
    TrimAnalysisWindow(ws.Current);

    ShowFrame(env, FFTCaption(ws.Current.CurrentFileName, env));
    Busy(env, true);
    ws.Status.CallerTag = kCallerTransfer;
    Transform(ws, res, env);
    Busy(env, false);
    if (ws.Status.TextBuffer == "F") {
      HideFrame(env);
      return;
    }
    // The next transform reuses res, and the next read replaces the window in ws.Current. Both the
    // spectrum and the window length therefore have to be taken now.
    KeepSpectrum(res, state.ResponseSampleRate, state.ResponseFrequencies, state.AuxAnalysisData);
    const int32_t responseSamples = ws.Current.RightSample - ws.Current.LeftSample;

    Busy(env, true);
    folder = state.TransferFolders[1];
    ws.Current.CurrentFileName = ToUpperAscii(state.TransferFileNames[1]);
    ShowFrame(env, env.Text(kTextAccessingSecondFile));
    YieldOnce(env);

    ws.Current.EventFileName = folder + state.TransferFileNames[1];
    Read(ws, env);
    Busy(env, false);
    if (ws.Status.TextBuffer == "F") {
      HideFrame(env);
      return;
    }

    TrimAnalysisWindow(ws.Current);
    ShowFrame(env, FFTCaption(ws.Current.CurrentFileName, env));
    Busy(env, true);
    Transform(ws, res, env);
    Busy(env, false);
    if (ws.Status.TextBuffer != "F") {
      KeepSpectrum(res, ws.Current.SampleRate, state.GroundFrequencies, state.GroundSpectrum);
      // Can only happen here, once the scale and window of the ground event are known as well.
      ExpressResponseOnGroundScale(state.AuxAnalysisData,
                                   ResponseToGroundFactor(state.ResponseSeismicScale, responseSamples,
                                                          ws.Current.SeismicScale,
                                                          ws.Current.RightSample - ws.Current.LeftSample));
    }
    HideFrame(env);
  } catch (const std::exception& e) {
    Fail(e, ws, env);
  }
}

void ComputeTransferResult(TransferState& state, int groundChannel, int responseChannel) {
  TransferResultData& r = state.TransferResult;
  const auto low = static_cast<float>(state.TransferLowFreq);
  const auto high = static_cast<float>(state.TransferHighFreq);

  r.GroundPeakPower = PeakPower(state.GroundSpectrum, state.GroundFrequencies, groundChannel, low, high,
                                r.GroundPeakFreq);
  r.ResponsePeakPower = PeakPower(state.AuxAnalysisData, state.ResponseFrequencies, responseChannel, low, high,
                                  r.ResponsePeakFreq);

  r.TransferFreq.Reset(0, kTransferEntries);
  r.TransferValue.Reset(0, kTransferEntries);
  r.GroundPower.Reset(0, kTransferEntries);
  r.ResponsePower.Reset(0, kTransferEntries);
  r.K = 0;

  for (long long j = 0;; ++j) {
    // Each step is computed from j instead of being added up, so no rounding error builds up to
    // spoil the exact match in FindLine.
    const double f = state.TransferLowFreq + 0.25 * static_cast<double>(j);
    if (f > state.TransferHighFreq) break;
    const int i = FindLine(state.GroundFrequencies, f);
    const int jr = FindLine(state.ResponseFrequencies, f);
    // A frequency missing from either spectrum gets no entry. With lines half a hertz apart in one
    // file, the steps at 0.25 and 0.75 are passed over.
    if (i == 0 || jr == 0) continue;
    if (r.K == kTransferEntries) break;
    const int k = ++r.K;
    r.TransferFreq[k] = state.GroundFrequencies[i];
    const double g = state.GroundSpectrum(groundChannel, i);
    const double resp = state.AuxAnalysisData(responseChannel, jr);
    // 0/0 when the ground channel has no power within the limits.
    if (r.GroundPeakPower == 0) throw RuntimeError(kErrOverflow);
    // Ground lines at or below a tenth of the peak power keep zeros, though their frequency stays
    // in the table, so a tiny divisor cannot produce a huge ratio. For a ground peak amplitude of
    // 1, an amplitude of 0.3 gives 0.09 and is left out. 0.4 gives 0.16 and counts, and with a
    // response of 0.8 the value is 0.64 / 0.16 = 4.
    if (g * g / static_cast<double>(r.GroundPeakPower) > 0.1) {
      r.GroundPower[k] = static_cast<float>(g * g);
      r.ResponsePower[k] = static_cast<float>(resp * resp);
      r.TransferValue[k] = static_cast<float>((resp * resp) / (g * g));
    }
  }

  // TransferMaxFreq changes only when a value above 0 is found; otherwise it keeps its earlier
  // contents while TransferMax becomes 0.
  float m = 0;
  for (int k = 1; k <= r.K; ++k)
    if (r.TransferValue[k] > m) {
      m = r.TransferValue[k];
      r.TransferMaxFreq = r.TransferFreq[k];
    }
  r.TransferMax = m;
  r.GridLowFreq = state.TransferLowFreq;
  r.GridHighFreq = state.TransferHighFreq;
}

// Works from the spectra held in state and uses ws just to report a failure. It can be called
// again after a change of channel or limits without reading the files anew, provided
// LoadTransferSpectra has succeeded before.
void ComputeTransferFunction(TransferState& state, eventfile::EventWorkspace& ws, const TransferEnvironment& env) {
  try {
    Busy(env, true);
    ShowFrame(env, env.Text(kTextTransferInProgress));
    const int groundChannel = Channel(env.groundChannel);
    const int responseChannel = Channel(env.responseChannel);
    ComputeTransferResult(state, groundChannel, responseChannel);
    Busy(env, false);
    HideFrame(env);
  } catch (const std::exception& e) {
    Fail(e, ws, env);
  }
}

bool RunTransferAnalysis(TransferState& state, eventfile::EventWorkspace& ws, analysis::AnalysisResult& res,
                         std::string& folder, const TransferEnvironment& env) {
  // Cleared first, because an "F" from earlier work would be read as a failure of this run.
  ws.Status.TextBuffer.clear();
  state.TransferLowFreq = 0;
  state.TransferHighFreq = 100;
  ShowFrame(env, std::string());
  LoadTransferSpectra(state, ws, res, folder, env);
  if (ws.Status.TextBuffer == "F") {
    // The computation would only repeat the last result or report a second
    // failure after the reader's own message.
    return false;
  }
  ComputeTransferFunction(state, ws, env);
  return ws.Status.TextBuffer != "F";
}

}  // namespace quorvane::transfer
