// The criteria editor in the drive tool: the criterion state of the
// dumps of VF_Curves and the point editors VF_Data1 to VF_Data3.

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

}  // namespace

void RegisterCriteriaEditor(Registry& r) {
  for (const char* window : {"VF_Curves", "VF_Data1", "VF_Data2", "VF_Data3"})
    r.AddState(QString::fromLatin1(window), CriterionState);
}

}  // namespace quorvane::drive
