// The second-event picker in the drive tool: open-folder moves its folder
// list while it is on top, and its dump shows the comparison's names and
// the mode word; the analysis window's dump adds the comparison graphs'
// state.

#include <QFileInfo>

#include "analysiswindow/Standardwave.h"
#include "comparison/CompareMemory.h"
#include "comparison/Get_Wave2.h"
#include "drive/Drive.h"

namespace quorvane::drive {
namespace {

void PickerState(Session& s, QWidget&, tools::JsonObject& state) {
  const shell::Workspace& ws = s.Ws();
  state.Text("ComparePath", ws.ComparePath.toStdString());
  state.Text("CompareFileName", ws.CompareFileName.toStdString());
  state.Text("ModeFlag", ws.events.Status.ModeFlag);
}

std::string MarkedJson(const std::array<std::vector<int>, 3>& marked) {
  std::string rows = "[";
  for (size_t ch = 0; ch < marked.size(); ++ch) {
    if (ch) rows += ",";
    rows += tools::JsonIntArray(marked[ch]);
  }
  return rows + "]";
}

// The comparison views' part of the analysis window's state: the reference
// of the last overlaid spectra and, in the comparison modes, the half
// cycles each event's marks drew per channel (radial, vertical,
// transverse).
void ComparisonState(Session& s, QWidget& window, tools::JsonObject& state) {
  auto* w = qobject_cast<analysiswindow::Standardwave*>(&window);
  if (!w) return;
  const comparison::CompareMemory& memory = comparison::CompareMemory::Of(*w);
  state.Number("SeismicReference", memory.SeismicReference);
  if (s.Ws().ProcessType < analysiswindow::ptCompareWaves) return;
  state.Raw("marked", MarkedJson(memory.marked));
  state.Raw("marked2", MarkedJson(memory.marked2));
}

}  // namespace

void RegisterComparison(Registry& r) {
  if (const Verb* before = r.FindVerb(QStringLiteral("open-folder"))) {
    Verb verb = *before;
    verb.run = [beforeRun = before->run](Session& s, const QStringList& a) {
      auto* picker = qobject_cast<comparison::Get_Wave2*>(s.Target());
      if (!picker) return beforeRun(s, a);
      const QString folder = QFileInfo(a[0]).absoluteFilePath();
      if (!QFileInfo(folder).isDir()) return s.Fail(QStringLiteral("no folder ") + a[0]);
      picker->Dir1_Change(folder);
    };
    r.AddVerb(verb);
  }
  r.AddState(QStringLiteral("Get_Wave2"), PickerState);
  r.AddState(QStringLiteral("Standardwave"), ComparisonState);
}

}  // namespace quorvane::drive
