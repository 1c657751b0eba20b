/*
 * Holds one fixed table that ties control names to the members of ViewProcedures their clicks run,
 * together with the flag that keeps wave-dependent commands disabled. The table stores member
 * pointers instead of functions, so it needs no window to exist and serves any ViewProcedures
 * instance. A caller walks the returned span and applies each handler to the procedures of its own
 * window.
 */
#include "analysiswindow/ViewProcedures.h"

#include <array>

namespace quorvane::analysiswindow {

// Applying an entry, as in `procedures.*entry.handler`, yields a std::function that can be empty
// if no installer filled it. Calling an empty one throws std::bad_function_call, so test it first.
std::span<const CommandEntry> CommandEntries() {
  using V = ViewProcedures;
  // The size must equal the number of rows. One row too many does not compile, but one too few
  // leaves a last entry with a null name and null handler, which the span would still hand out.
  static const std::array<CommandEntry, 31> entries = {{
      {"Command_FFT", &V::Command_FFT_Click, true},
      {"Menu_Analyses_FFT", &V::Menu_Analyses_FFT_Click, true},
      {"Command_Curves", &V::Command_Curves_Click, true},
      {"Menu_Analyses_Curves", &V::Menu_Analyses_Curves_Click, true},
      {"Command_Filter", &V::Command_Filter_Click, true},
      {"Menu_Analyses_Filter", &V::Menu_Analyses_Filter_Click, true},
      {"Command_AcceptFilter", &V::Command_AcceptFilter_Click, true},
      {"Command_CancelFilter", &V::Command_CancelFilter_Click, false},
      {"Command_List", &V::Command_List_Click, false},
      {"Command_Save", &V::Command_Save_Click, false},
      {"Menu_Options_Save", &V::Menu_Options_Save_Click, false},
      {"Command_Print", &V::Command_Print_Click, false},
      {"Menu_Options_Print", &V::Menu_Options_Print_Click, false},
      {"Command_Preview", &V::Command_Preview_Click, false},
      {"Menu_Options_Preview", &V::Menu_Options_Preview_Click, false},
      {"Command_Word", &V::Command_Word_Click, false},
      {"Menu_Options_Word", &V::Menu_Options_Word_Click, false},
      {"Command_Excel", &V::Command_Excel_Click, false},
      {"Menu_Options_Excel", &V::Menu_Options_Excel_Click, false},
      {"Menu_Analyses_Ponderation", &V::Menu_Analyses_Ponderation_Click, true},
      {"Menu_Analyses_Compare", &V::Menu_Analyses_Compare_Click, true},
      {"Menu_Analyses_Acceleration", &V::Menu_Analyses_Acceleration_Click, true},
      {"Menu_Analyses_Displacement", &V::Menu_Analyses_Displacement_Click, true},
      {"Menu_Analyses_Response", &V::Menu_Analyses_Response_Click, true},
      {"Menu_Analyses_ResponseWave", &V::Menu_Analyses_ResponseWave_Click, true},
      {"Command_AcceptDamping", &V::Command_AcceptDamping_Click, true},
      {"Command_CancelDamping", &V::Command_CancelDamping_Click, false},
      {"MenuComparePopUp_Overlay", &V::MenuComparePopUp_Overlay_Click, false},
      {"MenuComparePopUp_Separate", &V::MenuComparePopUp_Separate_Click, false},
      {"MenuComparePopUp_Colors", &V::MenuComparePopUp_Colors_Click, false},
      {"MenuComparePopUp_CrossCorrelate", &V::MenuComparePopUp_CrossCorrelate_Click, false},
  }};
  // The span points into the static array, so it stays valid after the return.
  return entries;
}

}  // namespace quorvane::analysiswindow
