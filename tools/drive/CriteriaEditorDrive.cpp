// The criteria editor and the limit list in the drive tool: the criterion
// state of the dumps of VF_Curves and the point editors VF_Data1 to
// VF_Data3, and the band and choices of VFList's.

#include "criteria/VFList.h"
#include "drive/Drive.h"

namespace quorvane::drive {
namespace {

void CriterionState(Session& s, QWidget&, tools::JsonObject& state) {
  const shell::Workspace& ws = s.Ws();
  state.Integer("CriterionIndex", ws.CriterionIndex);
  state.Text("CriterionName", ws.CriterionName.toStdString());
  state.Integer("CriterionStartFreq", ws.CriterionStartFreq);
  state.Integer("CriterionEndFreq", ws.CriterionEndFreq);
  state.Integer("HighestCriterionIndex", ws.HighestCriterionIndex);
  state.Text("StatusPanel2", ws.status->Panel2Text().toStdString());
}

void ListState(Session& s, QWidget& window, tools::JsonObject& state) {
  auto* list = qobject_cast<criteria::VFList*>(&window);
  if (!list) return;
  state.Integer("CriterionIndex", s.Ws().CriterionIndex);
  state.Number("LowHz", list->Opening().band.low);
  state.Number("UpHz", list->Opening().band.high);
  state.Integer("channel", list->Channel());
  state.Integer("sort", list->ByAmplitude() ? 1 : 0);
}

}  // namespace

void RegisterCriteriaEditor(Registry& r) {
  for (const char* window : {"VF_Curves", "VF_Data1", "VF_Data2", "VF_Data3"})
    r.AddState(QString::fromLatin1(window), CriterionState);
  r.AddState(QStringLiteral("VFList"), ListState);
}

}  // namespace quorvane::drive
