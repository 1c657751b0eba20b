#include "shell/Environments.h"

#include <QApplication>
#include <QElapsedTimer>
#include <memory>

#include "analysis/ZeroLineFilter.h"
#include "shell/Workspace.h"

namespace quorvane::shell {

eventfile::ReaderEnvironment ReaderEnvironmentOf(const Workspace& ws) {
  eventfile::ReaderEnvironment env;
  env.strings = &ws.strings;
  env.gains.Is40IPS = ws.settings.Startup.Is40IPS ? 1 : 0;
  env.gains.GainOverride = ws.settings.GainOverride;
  env.ReportName = ws.printing.ReportName.toStdString();
  env.numberLocale = ScreenNumbers();
  return env;
}

analysis::AnalysisStatus ComputeOpenedEvent(Workspace& ws) {
  eventfile::CurrentEvent& ev = ws.events.Current;
  if (!ws.settings.Startup.IncludeOtherPeaks || ev.SampleBound <= 50) return analysis::AnalysisStatus::Ok();
  const analysis::AnalysisStatus status =
      analysis::ComputeOtherPeaks(ev, ws.analysis, AnalysisEnvironmentOf(ws), ws.events.Status);
  if (!status.ok) {
    ws.analysis.PeakAcceleration = 0;
    ws.analysis.PeakDisplacement = 0;
  }
  return status;
}

analysis::AnalysisStatus ComputeOtherPeaksOfOpenEvent(Workspace& ws, const analysis::AnalysisEnvironment& env) {
  const eventfile::CurrentEvent& ev = ws.events.Current;
  ws.analysis.PeakAcceleration = 0;
  ws.analysis.PeakDisplacement = 0;
  if (ev.SampleBound <= 50) return analysis::AnalysisStatus::Ok();
  // The record's window as the read set it, whatever the view has zoomed to.
  eventfile::CurrentEvent whole = ev;
  whole.LeftSample = 0;
  whole.RightSample = ev.SampleBound - 50;
  analysis::AnalysisResult scratch;
  const analysis::AnalysisStatus status = analysis::ComputeOtherPeaks(whole, scratch, env, ws.events.Status);
  if (status.ok) {
    ws.analysis.PeakAcceleration = scratch.PeakAcceleration;
    ws.analysis.PeakDisplacement = scratch.PeakDisplacement;
  }
  return status;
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
