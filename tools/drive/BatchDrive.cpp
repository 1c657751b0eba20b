// The batch windows in the drive tool. The batch window opens from the
// main window (click Command_AutoProcessing, or its menu entries) and the
// conversion to text files from click Menu_Analysis_Convert. Their dumps add
// the shared values they keep; open-folder DIR moves the conversion's folder
// list while it is shown; close and click Command_Cancel pass while a
// conversion or a batch run yields (a run yields to the script between its
// steps). The batch window's dump adds what a
// run leaves (the error mode, the log, the pages); the preview's batch list
// takes dblclick MSFlexGrid1 ROW.

#include <QApplication>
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

std::string Array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t k = 0; k < items.size(); ++k) out += (k ? "," : "") + items[k];
  return out + "]";
}

void BatchState(Session& s, QWidget& window, tools::JsonObject& state) {
  const shell::Workspace& ws = s.Ws();
  if (auto* w = qobject_cast<batch::AutomaticProcessing*>(&window)) {
    state.Text("BatchOutput", w->BatchOutput.toStdString());
    state.Integer("BarGraphReport", w->BarGraphReport);
    state.Integer("BarListReport", w->BarListReport);
    state.Text("BatchCancel", w->BatchCancel.toStdString());
    state.Integer("StatusReportWanted", w->StatusReportWanted);
    state.Bool("Running", w->Running());
    std::vector<std::string> pages;
    for (const batch::BatchPage& p : w->Pages) {
      tools::JsonObject o;
      o.Text("file", p.file.toStdString())
          .Text("kind", p.kind.toStdString())
          .Integer("ProcessType", p.ProcessType)
          .Text("progress", p.progress.toStdString())
          .Integer("jobs", p.jobs);
      pages.push_back(o.Str());
    }
    state.Raw("pages", Array(pages));
    std::vector<std::string> log;
    const auto& entries = ws.events.BatchLog;
    for (size_t k = 1; k < entries.size() && static_cast<int>(k) <= w->FilesReached(); ++k) {
      tools::JsonObject o;
      o.Text("BatchLogFile", Cp1252ToUtf8(entries[k].BatchLogFile))
          .Text("BatchLogNumber", Cp1252ToUtf8(entries[k].BatchLogNumber))
          .Text("BatchLogDate", Cp1252ToUtf8(entries[k].BatchLogDate))
          .Text("BatchLogTime", Cp1252ToUtf8(entries[k].BatchLogTime))
          .Text("BatchLogComment", Cp1252ToUtf8(entries[k].BatchLogComment));
      log.push_back(o.Str());
    }
    state.Raw("BatchLog", Array(log));
  }
  state.Integer("ErrorMode", ws.events.ErrorMode);
  state.Integer("WordPageCount", ws.printing.WordPageCount);
  state.Raw("BatchHeadings", tools::JsonTextArray(Lines(ws.BatchHeadings)));
  state.Raw("EventComments", tools::JsonTextArray(Lines(ws.events.Current.EventComments)));
  state.Raw("UserHeadings", tools::JsonTextArray(Lines(ws.UserHeadings)));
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
  // Pages are drawn whole between script lines, but a batch run yields to
  // the user between its steps as the program does, so that Cancel and the
  // close box reach it.
  r.AddStartup([](Session& s) {
    std::function<void()> pages = s.Ws().printing.EventLoopYield;
    s.Ws().printing.EventLoopYield = [pages] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* run = qobject_cast<batch::AutomaticProcessing*>(top); run && run->Running()) {
          QCoreApplication::processEvents();
          return;
        }
      if (pages) pages();
    };
  });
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
    auto* run = qobject_cast<batch::AutomaticProcessing*>(s.Target());
    if (!(w && w->Running()) && !(run && run->Running())) return false;
    return verb == QLatin1String("close") ||
           (verb == QLatin1String("click") && args.value(0) == QLatin1String("Command_Cancel"));
  });
}

}  // namespace quorvane::drive
