#pragma once
// How the criteria editor and lists join the program.

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::criteria {

// Registers the criteria editor as the tool window "VF_Curves". When its
// database cannot be opened the cause is shown and no window opens.
void RegisterCriteriaEditor(shell::Workspace& ws);

}  // namespace quorvane::criteria
