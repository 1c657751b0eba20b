#include "criteria/InstallCriteria.h"

#include "criteria/VF_Curves.h"
#include "shell/Workspace.h"

namespace quorvane::criteria {

void RegisterCriteriaEditor(shell::Workspace& ws) {
  ws.tools.Register(QStringLiteral("VF_Curves"), [&ws](QWidget* owner) -> std::unique_ptr<QDialog> {
    auto editor = std::make_unique<VF_Curves>(ws, owner);
    if (!editor->Opened()) return nullptr;
    return editor;
  });
}

}  // namespace quorvane::criteria
