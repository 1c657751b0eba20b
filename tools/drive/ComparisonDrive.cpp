// The second-event picker in the drive tool: open-folder moves its folder
// list while it is on top, and its dump shows the comparison's names and
// the mode word.

#include <QFileInfo>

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
}

}  // namespace quorvane::drive
