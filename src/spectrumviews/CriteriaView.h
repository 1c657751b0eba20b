#pragma once
// The criteria view of the analysis window (mode 2): the peak particle
// velocity of every half cycle of the radial, vertical and transverse
// channels against its frequency, on log-log panels that carry the three
// limit curves of one activated criterion of the criteria database.
//
// The Curves button and menu item enter it (or the comparison's and the
// converted wave's criteria views, when those are shown), Do_Curves sets it
// up, DrawCurves draws it, and ShowCurvesData reads the pointer's frequency
// and velocity back. ShowResponseData is the same readout for the response
// spectra graph.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "spectrumviews/CriteriaReading.h"

namespace quorvane::shell {
struct Workspace;
}
namespace quorvane::analysiswindow {
class Standardwave;
class ViewCatalog;
}  // namespace quorvane::analysiswindow

namespace quorvane::spectrumviews {

void Command_Curves_Click(analysiswindow::Standardwave& w);
void Menu_Analyses_Curves_Click(analysiswindow::Standardwave& w);
void Do_Curves(analysiswindow::Standardwave& w);
void DrawCurves(analysiswindow::Standardwave& w);
void ShowCurvesData(analysiswindow::Standardwave& w, float X, float Y);
void ShowResponseData(analysiswindow::Standardwave& w, float X, float Y);

// The criteria views' part of the option buttons: choosing the criterion
// slot `i` (its band goes onto the band bars) and the dominant units, each
// followed by a new drawing of the criteria graph.
void ChooseCriterion(analysiswindow::Standardwave& w, int i);
void ChooseUnits(analysiswindow::Standardwave& w, int i);

// The criteria views' set-up once their points are computed: the option
// frames relabelled for the criterion slots and the units, each slot's
// option captioned with its criterion ("Not Activated" and disabled for a
// slot without one), the slot shown selected (SelectedCriterion, the first
// activated one when the selected one is not) and its criterion in
// CriterionIndex, the band bars over 1..25 and 50..250 Hz on the band last
// drawn (CurvesLowFreq, CurvesHighFreq), the view's controls shown and the
// two pictures split, from the window's opening look unless `mode` is shown
// already. ModeFlag is emptied.
void SetUpCriteriaOptions(analysiswindow::Standardwave& w, int16_t mode);

// The "Titles" rows of `indexes` (and the curves of the first when asked)
// from the criteria database; an unreadable database and a missing row are
// reported once per window (again only after a good read in between).
CriteriaRead ReadCriteriaReported(analysiswindow::Standardwave& w, const std::vector<int>& indexes, bool withCurves);

// The slot the criteria views show: `selected` when it is activated, else
// the first activated slot; `selected` when none is.
int16_t ShownSlot(const std::array<int16_t, 3>& vfIndex, int16_t selected);

// The criteria views' option frames: the analysis frame with the three
// criterion options, the units frame ("U.S.", "Metric", VFUnits selected by
// code) under it, the amplitude-axis frame's place under that.
void LayOutCriteriaOptions(analysiswindow::Standardwave& w);
// The criteria indexes of the activated slots (VFIndex 0 and above), in
// slot order.
std::vector<int> ActiveCriteria(const std::array<int16_t, 3>& vfIndex);
// The criterion options from `read`, the "Titles" rows of ActiveCriteria:
// an activated slot shows its row's "Criteria" and is enabled, any other
// "Not Activated" and disabled. The shown slot (ShownSlot) becomes
// SelectedCriterion, is selected by code, and its index CriterionIndex.
void ShowCriterionOptions(analysiswindow::Standardwave& w, const CriteriaRead& read);
// The criterion option `i` names: the criterion its caption was given for
// (the slot's VFIndex when the options were captioned; the slot's VFIndex
// before any caption), -1 for none.
int16_t OptionCriterion(analysiswindow::Standardwave& w, int i);
// The criteria views' options captioned again for the criteria chosen
// now (ShowCriterionOptions on a new read of their rows, reported as
// `read` reports), for when the choice changed while a view is shown.
void RenewCriterionOptions(analysiswindow::Standardwave& w,
                           const std::function<CriteriaRead(const std::vector<int>&)>& read);

// Fills the view's entries of the window: the commands, Do_Curves,
// DrawCurves, the two readouts, and the criterion and units options in the
// criteria view (other modes keep what was there).
void InstallCriteriaView(analysiswindow::ViewCatalog& views);

}  // namespace quorvane::spectrumviews
