#include "analysiswindow/Refusals.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <algorithm>
#include <optional>

#include "analysis/FFT.h"
#include "analysis/Ponderation.h"
#include "analysis/ZeroLineFilter.h"
#include "analysiswindow/Standardwave.h"
#include "common/NumberFormat.h"
#include "shell/Environments.h"
#include "shell/FileVerdicts.h"
#include "shell/ScreenForms.h"

namespace quorvane::analysiswindow {

namespace {

// What a command starts.
enum class Start {
  Nothing,
  Analysis,         // an analysis of the loaded event's wave form
  Transform,        // its spectra (of both events in a comparison)
  Ponderation,      // its weighted velocity
  CompareCurves,    // both events' velocity/frequency points
  Correlation,      // both events' cross-correlation
  // In a comparison, the commands that take the window as it stands: the
  // outputs, whose pages, files and sheets state it, and the change to the
  // overlaid or the separate wave forms.
  Output,
  Overlay,
  Separate,
};

bool Comparing(int16_t mode) { return mode >= ptCompareWaves; }

bool StatesWindow(const QString& command) {
  static const QRegularExpression outputs(QStringLiteral("^(Command|Menu_Options)_(Save|Excel|Print|Preview|Word)$"));
  return outputs.match(command).hasMatch();
}

Start StartOf(const QString& command, int16_t mode) {
  if (Comparing(mode)) {
    if (StatesWindow(command)) return Start::Output;
    if (command == QLatin1String("MenuComparePopUp_Overlay")) return Start::Overlay;
    if (command == QLatin1String("MenuComparePopUp_Separate")) return Start::Separate;
  }
  if (command == QLatin1String("Command_FFT") || command == QLatin1String("Menu_Analyses_FFT")) return Start::Transform;
  if (command == QLatin1String("Command_Curves"))
    return Comparing(mode) ? Start::CompareCurves : Start::Analysis;
  if (command == QLatin1String("Menu_Analyses_Ponderation")) return Start::Ponderation;
  if (command == QLatin1String("MenuComparePopUp_CrossCorrelate")) return Start::Correlation;
  for (const char* name : {"Menu_Analyses_Curves", "Command_Filter", "Menu_Analyses_Filter", "Command_AcceptFilter",
                           "Menu_Analyses_Compare",
                           "Menu_Analyses_Motion", "Menu_Analyses_Acceleration", "Menu_Analyses_Displacement",
                           "Menu_Analyses_Response", "Menu_Analyses_ResponseWave"})
    if (command == QLatin1String(name)) return Start::Analysis;
  return Start::Nothing;
}

// Whether the command takes the second event of a comparison too.
bool TakesSecondEvent(Start start, const QString& command, int16_t mode) {
  switch (start) {
    case Start::CompareCurves:
    case Start::Correlation:
    case Start::Output:
    case Start::Overlay:
    case Start::Separate: return true;
    // The menu's spectra are the comparison's only from its wave forms.
    case Start::Transform:
      return command == QLatin1String("Menu_Analyses_FFT") ? mode == ptCompareWaves : Comparing(mode);
    default: return false;
  }
}

// Whether the command transforms the samples of the window: the spectra,
// the weighting and the filter, whose transform has a largest size.
bool Transforms(Start start, const QString& command) {
  if (start == Start::Transform || start == Start::Ponderation) return true;
  return command == QLatin1String("Command_Filter") || command == QLatin1String("Menu_Analyses_Filter") ||
         command == QLatin1String("Command_AcceptFilter");
}

// Whether the command computes over the samples of the window (a view, a
// filter, the comparison's values), rather than drawing them or stating it.
bool ComputesOverSamples(Start start, const QString& command) {
  switch (start) {
    case Start::Analysis:
      return command != QLatin1String("Menu_Analyses_Compare") && command != QLatin1String("Menu_Analyses_Motion");
    case Start::Transform:
    case Start::Ponderation:
    case Start::CompareCurves:
    case Start::Correlation: return true;
    default: return false;
  }
}

// Whether the second event is compared as the overlay shifts it.
bool Overlaid(Start start, int16_t compareMode) {
  switch (start) {
    case Start::Correlation:
    case Start::Overlay: return true;
    case Start::Separate: return false;
    default: return compareMode != 0;
  }
}

QString Seconds(double sample, int32_t rate) { return shell::ScreenFormat(rate > 0 ? sample / rate : 0.0, "0.0000"); }

void Refuse(shell::Workspace& ws, Standardwave& w, int number, const QString& text) {
  ws.Messages().Inform(text, number, &w);
}


}  // namespace

QString PastSecondEventRefusal(const shell::Workspace& ws, int32_t left, int32_t right) {
  const eventfile::CompareEvent& second = ws.events.Compare;
  const int32_t end = eventfile::SecondEventMotionEnd(second);
  if (left > right || right <= end) return {};
  const int32_t rate = ws.events.Current.SampleRate;
  return ws.Text(kTextPastSecondEvent).arg(Seconds(left, rate), Seconds(right, rate), Seconds(std::max(end, 0), rate));
}

Refusal UnreachedSecondEvent(const shell::Workspace& ws, int32_t left, int32_t right, int32_t offset) {
  // The motion's first and last samples against the loaded event's.
  const int64_t first = -static_cast<int64_t>(offset);
  const int64_t last = static_cast<int64_t>(eventfile::SecondEventMotionEnd(ws.events.Compare)) - offset;
  const int32_t rate = ws.events.Current.SampleRate;
  const auto words = [&](int number, int64_t at) {
    return Refusal{number, ws.Text(number).arg(Seconds(left, rate), Seconds(right, rate),
                                               Seconds(static_cast<double>(at), rate))};
  };
  if (left >= last) return words(kTextAfterSecondEvent, last);
  if (right <= first && left < first) return words(kTextBeforeShiftedSecondEvent, first);
  return {};
}

bool RefuseUnreachedWindow(Standardwave& w, int32_t left, int32_t right, bool overlaid, int32_t offset) {
  shell::Workspace& ws = w.Ws();
  // A calibration record as the second event is refused in its own words.
  if (ws.CompareFileName.isEmpty() || eventfile::IsCalibrationRecord(ws.events.Compare)) return false;
  Refusal refusal = UnreachedSecondEvent(ws, left, right, 0);
  if (!refusal && overlaid) refusal = UnreachedSecondEvent(ws, left, right, offset);
  if (!refusal) return false;
  Refuse(ws, w, refusal.number, refusal.text);
  return true;
}

bool RefuseUnreachedBoxWindow(Standardwave& w, bool overlaid) {
  const shell::Workspace& ws = w.Ws();
  const auto window = w.BoxWindow();
  if (!window || !RefuseUnreachedWindow(w, window->first, window->second, overlaid, ws.CompareOffset)) return false;
  w.ShowWindowInForce();
  return true;
}

bool RefuseAnalysis(Standardwave& w, const QString& command) {
  shell::Workspace& ws = w.Ws();
  const int16_t mode = ws.ProcessType;
  const Start start = StartOf(command, mode);
  if (start == Start::Nothing) return false;
  const eventfile::CurrentEvent& ev = ws.events.Current;
  if (eventfile::IsCalibrationRecord(ev)) {
    Refuse(ws, w, kTextCalibrationRecord,
           ws.Text(kTextCalibrationRecord).arg(QString::fromStdString(ev.CurrentFileName)));
    return true;
  }
  // A comparison's second event: the one the Compare command picked.
  const bool second = TakesSecondEvent(start, command, mode) && !ws.CompareFileName.isEmpty();
  if (second && eventfile::IsCalibrationRecord(ws.events.Compare)) {
    Refuse(ws, w, kTextSecondCalibrationRecord, ws.Text(kTextSecondCalibrationRecord).arg(ws.CompareFileName));
    return true;
  }

  const int32_t rate = ev.SampleRate;
  const auto window = w.BoxWindow();
  if (!window) return false;
  const auto [left, right] = *window;
  if (second && start == Start::CompareCurves) {
    const QString past = PastSecondEventRefusal(ws, left, right);
    if (!past.isEmpty()) {
      Refuse(ws, w, kTextPastSecondEvent, past);
      return true;
    }
  }
  if (second && RefuseUnreachedBoxWindow(w, Overlaid(start, ws.CompareMode))) return true;
  if (!ComputesOverSamples(start, command)) return false;
  // The samples the analysis transforms: those of the window that were read.
  const int32_t last = std::min(right, analysis::LastSampleRead(ev, right));
  const long long n = static_cast<long long>(last) - left;
  const bool pastRead = last < right;
  if (pastRead && n <= 0) {
    Refuse(ws, w, eventfile::kTextDamagedFile, shell::DamageNote(ws, ev, false));
    return true;
  }
  if (n <= 0) return false;
  if (Transforms(start, command) && n > analysis::kLargestFFTSize) {
    Refuse(ws, w, kTextTooLongForTransform, shell::TooLongForTransformText(ws, left, last, rate));
    return true;
  }
  if (start == Start::Ponderation && rate > 0) {
    const int32_t fewest = analysis::PonderationFewestSamples(rate);
    if (n < fewest) {
      Refuse(ws, w, kTextTooShortForPonderation,
             ws.Text(kTextTooShortForPonderation)
                 .arg(Seconds(left, rate), Seconds(last, rate), Seconds(fewest, rate), QString::number(fewest),
                      QString::number(rate)));
      return true;
    }
  }
  // A damaged record's window that reaches past its samples read is
  // computed over the part read, which must hold at least the shortest
  // window.
  if (pastRead && n < kShortestWindowSpan) {
    Refuse(ws, w, kTextFewSamplesRead,
           ws.Text(kTextFewSamplesRead)
               .arg(Seconds(left, rate), Seconds(right, rate), QString::number(n), Seconds(last, rate),
                    QString::number(kShortestWindowSpan)));
    return true;
  }
  return false;
}

void Standardwave::ShowWindowInForce() {
  const auto& ev = ws_.events.Current;
  // The bars' handler, which would push the edges apart and write the
  // boxes, stays out of it.
  for (size_t k = 0; k < VScrollTime.size(); ++k) {
    const QSignalBlocker quiet(VScrollTime[k]);
    VScrollTime[k]->SetValue(k == 0 ? ev.LeftSample : ev.RightSample);
  }
  SetTimeBoxes(ev.LeftSample, ev.RightSample);
  ShowMarkers(ev.LeftSample, ev.RightSample);
}

}  // namespace quorvane::analysiswindow
