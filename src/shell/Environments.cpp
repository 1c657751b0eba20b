#include "shell/Environments.h"

#include <QApplication>
#include <QElapsedTimer>
#include <memory>

#include "analysis/FFT.h"
#include "analysis/ZeroLineFilter.h"
#include "common/RuntimeError.h"
#include "shell/FileVerdicts.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::shell {

eventfile::ReaderEnvironment ReaderEnvironmentOf(const Workspace& ws) {
  eventfile::ReaderEnvironment env;
  env.strings = &ws.strings;
  env.gains.Is40IPS = ws.settings.Startup.Is40IPS ? 1 : 0;
  env.gains.GainOverride = ws.settings.GainOverride;
  env.ReportName = ws.printing.ReportName.toStdString();
  env.numberLocale = ScreenNumbers();
  // The batch log and the batch window's lines show the date as every
  // window does.
  env.dateLocale.shortDatePattern = ShortDatePattern().toStdString();
  return env;
}

namespace {

// The computations' environment for a page: the settings and texts only. A
// page drawn never yields to the event loop in the middle of a block, and
// shows no progress of its own.
analysis::AnalysisEnvironment PageEnvironmentOf(const Workspace& ws) {
  analysis::AnalysisEnvironment env = AnalysisEnvironmentOf(ws);
  env.yieldToEventLoop = nullptr;
  env.progressFor = nullptr;
  env.analysisWindowInFront = false;
  env.showFrameMessage = nullptr;
  env.hideFrameMessage = nullptr;
  return env;
}

// The other peaks of the samples read in `first`..`last` of the current
// event, computed aside into PeakDisplacement and PeakAcceleration only. A
// span with fewer than two samples read leaves both 0.
analysis::AnalysisStatus OtherPeaksOfSpan(Workspace& ws, int32_t first, int32_t last,
                                          const analysis::AnalysisEnvironment& env) {
  const eventfile::CurrentEvent& ev = ws.events.Current;
  ws.analysis.PeakAcceleration = 0;
  ws.analysis.PeakDisplacement = 0;
  eventfile::CurrentEvent span = ev;
  span.LeftSample = first;
  span.RightSample = analysis::LastSampleRead(ev, last);
  if (span.RightSample <= span.LeftSample) return analysis::AnalysisStatus::Ok();
  if (analysis::AnalysisStatus refused = OtherPeaksRefusal(ws, span); !refused.ok) return refused;
  analysis::AnalysisResult scratch;
  const analysis::AnalysisStatus status = analysis::ComputeOtherPeaks(span, scratch, env, ws.events.Status);
  if (status.ok) {
    ws.analysis.PeakAcceleration = scratch.PeakAcceleration;
    ws.analysis.PeakDisplacement = scratch.PeakDisplacement;
  }
  return status;
}

}  // namespace

QString TooLongForTransformText(const Workspace& ws, int32_t left, int32_t last, int32_t rate) {
  constexpr int kTextTooLongForTransform = 4733;
  const auto seconds = [rate](int32_t sample) {
    return ScreenFormat(rate > 0 ? static_cast<double>(sample) / rate : 0.0, "0.0000");
  };
  return ws.Text(kTextTooLongForTransform)
      .arg(seconds(left), seconds(last), QString::number(static_cast<long long>(last) - left),
           QString::number(analysis::kLargestFFTSize));
}

analysis::AnalysisStatus OtherPeaksRefusal(const Workspace& ws, const eventfile::CurrentEvent& ev) {
  if (static_cast<long long>(ev.RightSample) - ev.LeftSample <= analysis::kLargestFFTSize)
    return analysis::AnalysisStatus::Ok();
  analysis::AnalysisStatus refused;
  refused.ok = false;
  refused.textNumber = 4733;
  refused.description = (TooLongForTransformText(ws, ev.LeftSample, ev.RightSample, ev.SampleRate) +
                         QLatin1Char('\n') + QString::fromStdString(ev.CurrentFileName))
                            .toStdString();
  return refused;
}

analysis::AnalysisStatus ComputeOpenedEvent(Workspace& ws) {
  eventfile::CurrentEvent& ev = ws.events.Current;
  if (!ws.settings.Startup.IncludeOtherPeaks) return analysis::AnalysisStatus::Ok();
  // A calibration record has no motion: none of its peaks, and none of the
  // event before.
  if (eventfile::IsCalibrationRecord(ev)) {
    ws.analysis.PeakAcceleration = 0;
    ws.analysis.PeakDisplacement = 0;
    return analysis::AnalysisStatus::Ok();
  }
  // A damaged record's peaks are those of the samples read: of its window,
  // or of the record's when the read left it none.
  if (ev.WaveDataEnd >= 0) {
    const bool window = ev.RightSample > ev.LeftSample;
    return OtherPeaksOfSpan(ws, window ? ev.LeftSample : 0, window ? ev.RightSample : ev.SampleBound - 50,
                            AnalysisEnvironmentOf(ws));
  }
  analysis::AnalysisStatus status = OtherPeaksRefusal(ws, ev);
  if (status.ok) status = analysis::ComputeOtherPeaks(ev, ws.analysis, AnalysisEnvironmentOf(ws), ws.events.Status);
  if (!status.ok) {
    ws.analysis.PeakAcceleration = 0;
    ws.analysis.PeakDisplacement = 0;
  }
  return status;
}

analysis::AnalysisStatus ComputeOtherPeaksOfOpenEvent(Workspace& ws, const analysis::AnalysisEnvironment& env) {
  const eventfile::CurrentEvent& ev = ws.events.Current;
  if (eventfile::IsCalibrationRecord(ev)) {
    ws.analysis.PeakAcceleration = 0;
    ws.analysis.PeakDisplacement = 0;
    return analysis::AnalysisStatus::Ok();
  }
  // The record's window as the read set it, whatever the view has zoomed to.
  return OtherPeaksOfSpan(ws, 0, ev.SampleBound - 50, env);
}

std::optional<analysis::EventPeaks> PagePeaks(const Workspace& ws) {
  const eventfile::CurrentEvent& ev = ws.events.Current;
  if (!ws.settings.Startup.IncludeOtherPeaks) return std::nullopt;
  return analysis::EventPeaksOver(ev, ev.LeftSample, ev.RightSample, PageEnvironmentOf(ws));
}

analysis::AnalysisStatus OverSamplesRead(Workspace& ws, const std::function<analysis::AnalysisStatus()>& compute) {
  eventfile::CurrentEvent& ev = ws.events.Current;
  const int32_t right = ev.RightSample;
  const int32_t read = analysis::LastSampleRead(ev, right);
  if (read < right && read <= ev.LeftSample)
    return analysis::AnalysisStatus::Failed(RuntimeError(kErrInvalidArgument, DamageNote(ws, ev, false).toStdString()),
                                            eventfile::kTextDamagedFile);
  struct Restore {
    eventfile::CurrentEvent& ev;
    int32_t right;
    ~Restore() { ev.RightSample = right; }
  } restore{ev, right};
  ev.RightSample = read;
  return compute();
}

bool HasOwnHeadings(const eventfile::CurrentEvent& ev) {
  for (const std::string& line : ev.EventComments)
    if (line.find_first_not_of(' ') != std::string::npos) return true;
  return false;
}

void TakeUserHeadingsWhenNone(Workspace& ws) {
  eventfile::CurrentEvent& ev = ws.events.Current;
  ws.EventShowsUserHeadings = !HasOwnHeadings(ev);
  if (ws.EventShowsUserHeadings) ev.EventComments = ws.UserHeadings;
}

analysis::AnalysisEnvironment AnalysisEnvironmentOf(const Workspace& ws) {
  analysis::AnalysisEnvironment env;
  const AnalysisSettings& a = ws.settings.Analysis;
  env.settings.HanningWindow = a.HanningWindow;
  env.settings.FFTLowFreq = a.FFTLowFreq;
  env.settings.FFTHighFreq = a.FFTHighFreq;
  env.settings.Damping = a.Damping;
  env.settings.ResponseFrequency = a.ResponseFrequency;
  for (const QString& name : ws.settings.Startup.ChannelOrder) env.settings.ChannelOrder += name.left(1).toStdString();
  env.ReportName = ws.printing.ReportName.toStdString();
  env.CallerTag = ws.events.Status.CallerTag;
  env.strings = &ws.strings;
  // At most every 50 ms: the transforms ask for a yield at every point.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  env.yieldToEventLoop = [clock] {
    if (clock->elapsed() < 50) return;
    clock->restart();
    QApplication::processEvents();
  };
  return env;
}

}  // namespace quorvane::shell
