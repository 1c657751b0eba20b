// The batch windows in the drive tool. The batch window opens from the
// main window (click Command_AutoProcessing, or its menu entries) and the
// conversion to text files from click Menu_Analysis_Convert. Their dumps add
// the shared values they keep; open-folder DIR moves the conversion's folder
// list while it is shown; close and click Command_Cancel pass while a
// conversion yields.

#include <QFileInfo>

#include "batch/AutomaticProcessing.h"
#include "batch/Savewave.h"
#include "common/TextUtil.h"
#include "drive/Drive.h"

namespace quorvane::drive {
namespace {

std::vector<std::string> Lines(const std::array<std::string, 6>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(Cp1252ToUtf8(line));
  return out;
}

void BatchState(Session& s, QWidget& window, tools::JsonObject& state) {
  const shell::Workspace& ws = s.Ws();
  if (auto* w = qobject_cast<batch::AutomaticProcessing*>(&window)) {
    state.Text("BatchOutput", w->BatchOutput.toStdString());
    state.Integer("BarGraphReport", w->BarGraphReport);
    state.Integer("BarListReport", w->BarListReport);
    state.Text("BatchCancel", w->BatchCancel.toStdString());
  }
  state.Raw("BatchHeadings", tools::JsonTextArray(Lines(ws.BatchHeadings)));
  state.Raw("EventComments", tools::JsonTextArray(Lines(ws.events.Current.EventComments)));
  state.Integer("CompareMode", ws.CompareMode);
  state.Integer("Damping", ws.settings.Analysis.Damping);
  const auto& a = ws.settings.AutoProcess;
  state.Text("ScaleType", a.ScaleType.toStdString());
  state.Number("MinSeisScale", a.MinSeisScale);
  state.Number("MinAirScale", a.MinAirScale);
  state.Integer("ScaleFactor", a.ScaleFactor);
  state.Number("FixedSeisScale", a.FixedSeisScale);
  state.Number("FixedAirScale", a.FixedAirScale);
  state.Number("SeismicFullScale", a.SeismicFullScale);
  state.Number("AcousticFullScale", a.AcousticFullScale);
  state.Integer("BarAirScale", ws.BarReport.BarAirScale);
  state.Number("BarSeisScale", ws.BarReport.BarSeisScale);
}

void ConversionState(Session& s, QWidget& window, tools::JsonObject& state) {
  auto* w = qobject_cast<batch::Savewave*>(&window);
  if (!w) return;
  state.Text("ConvertFolder", w->ConvertFolder().toStdString());
  state.Text("ConvertStopWord", w->ConvertStopWord().toStdString());
  state.Integer("ErrorMode", s.Ws().events.ErrorMode);
  state.Bool("Running", w->Running());
}

batch::Savewave* Conversion(Session& s) { return qobject_cast<batch::Savewave*>(s.Target()); }

}  // namespace

void RegisterBatch(Registry& r) {
  r.AddState(QStringLiteral("AutomaticProcessing"), BatchState);
  r.AddState(QStringLiteral("Savewave"), ConversionState);
  // open-folder moves the conversion's folder list while that window is
  // shown, and the main window's list otherwise.
  if (const Verb* openFolder = r.FindVerb(QStringLiteral("open-folder"))) {
    Verb verb = *openFolder;
    verb.run = [main = openFolder->run](Session& s, const QStringList& a) {
      batch::Savewave* w = Conversion(s);
      if (!w) return main(s, a);
      const QString folder = QFileInfo(a[0]).absoluteFilePath();
      if (!QFileInfo(folder).isDir()) return s.Fail(QStringLiteral("no folder ") + a[0]);
      w->Dir2_Change(folder);
    };
    r.AddVerb(verb);
  }
  // What a user can press while a conversion yields.
  r.AddPass([](Session& s, const QString& verb, const QStringList& args) {
    batch::Savewave* w = Conversion(s);
    if (!w || !w->Running()) return false;
    return verb == QLatin1String("close") ||
           (verb == QLatin1String("click") && args.value(0) == QLatin1String("Command_Cancel"));
  });
}

}  // namespace quorvane::drive
