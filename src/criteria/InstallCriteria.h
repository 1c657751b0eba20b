#pragma once
// How the criteria editor and lists join the program.

namespace quorvane::shell {
class SettingsStore;
struct Workspace;
}
namespace quorvane::analysiswindow {
class Standardwave;
class ViewCatalog;
}  // namespace quorvane::analysiswindow

namespace quorvane::criteria {

// Registers the criteria editor as the tool window "VF_Curves". When its
// database cannot be opened the cause is shown and no window opens. A
// delete that changes Preferences' choice of criteria saves it in `store`.
void RegisterCriteriaEditor(shell::Workspace& ws, shell::SettingsStore& store);

// Chains the analysis window's List button to the limit list in the
// criteria views of the recorded wave (mode 2) and of the displacement and
// acceleration waves (modes 32 and 42); other modes keep the List
// installed before. The converted criteria views enable the button.
void InstallCriteriaList(analysiswindow::ViewCatalog& views);

// The List button in a criteria view: the activity text, then the limit
// list over the channels the window shows and the band its view last drew
// (the band boxes' text as the criteria graph was last drawn; before any
// drawing, CurvesLowFreq and CurvesHighFreq).
void ListLimits(analysiswindow::Standardwave& w);

}  // namespace quorvane::criteria
