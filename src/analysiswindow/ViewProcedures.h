#pragma once
// The analysis views that the window's frame calls by mode.
//
// The frame (load, layout, wave plot, heading block, time window, scales,
// dispatch) belongs to the window; the spectrum, criteria, derived-wave,
// comparison and converted-wave views and the outputs are procedures of the
// same window that other libraries provide. Each of them adds an installer
// to the ViewCatalog; when the window loads, every installer fills its
// entries of the window's ViewProcedures and may connect to any control.
//
// An empty entry does nothing when the dispatch reaches it, and the
// command that would start it stays disabled.

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace quorvane::analysiswindow {

class Standardwave;

using Procedure = std::function<void()>;
// Readouts take the pointer's position in the picture's user scale by
// reference, as the originals did; they only read it.
using ReadoutX = std::function<void(float& X)>;
using ReadoutXY = std::function<void(float& X, float& Y)>;

struct ViewProcedures {
  // Spectrum and criteria views.
  Procedure Do_FFT, DrawFFT, Do_Curves, DrawCurves, Do_Compare_FFT, DrawFirstFFT, DrawSecondFFT;
  ReadoutX ShowFFTData;
  ReadoutXY ShowCurvesData;

  // Derived-wave views.
  Procedure Do_Conversion, Do_Response, Do_Ponderation, DrawConversion, DrawResponse, DrawResponseWave,
      DrawPonderation, FilterWaveForm;
  ReadoutXY ShowConversionData, ShowResponseData, ShowResponseWaveData, ShowPonderationData;

  // Comparison views.
  Procedure Do_Waveform2, Do_Compare_Curves, DrawCompare, DrawOverlay, DrawOverlayFFT, DrawOverlayCurves,
      DrawFirstCurves, DrawSecondCurves;
  // The captions of the separate wave forms ("Event" and each event's
  // number over its picture), which no paint of the pictures draws.
  Procedure DrawCompareCaptions;
  ReadoutXY ShowCompareData;

  // Converted-wave views.
  Procedure Do_Convert_FFT, Do_Convert_Curves, DrawConvertFFT, DrawConversionCurves;
  ReadoutX ShowConversionFFTData;
  ReadoutXY ShowConversionCurvesData;
  // Replaces the window's own cursor readout in modes 31 to 49.
  std::function<void(float& X, float& Y, int& Button)> ConvertMouseMove;

  // The computations of the views shown, run again over the window of the
  // time boxes whenever the window redraws or resets the view (the set-ups
  // of the spectra and criteria views compute again themselves): the
  // displacement or acceleration of modes 3 and 4, the response of modes 5
  // and 51, the weighting of mode 10, both events' spectra of mode 61 and
  // points of mode 62. Neither lays the window out nor draws; a refusal
  // shows its message and leaves the result as it was.
  Procedure ComputeConversion, ComputeResponse, ComputePonderation, ComputeCompareFFT, ComputeCompareCurves;

  // Outputs.
  Procedure PrintAnalysis, PreviewAnalysis;

  // The criteria chosen in Preferences changed while the window is loaded:
  // a criteria view shown captions its options again for the new choice
  // and draws the criterion its selected option names.
  Procedure CriteriaChoiceChanged;

  // Command handlers that belong to the views, named after their controls.
  Procedure Command_FFT_Click, Menu_Analyses_FFT_Click, Command_Curves_Click, Menu_Analyses_Curves_Click,
      Command_Filter_Click, Menu_Analyses_Filter_Click, Command_AcceptFilter_Click, Command_CancelFilter_Click,
      Command_List_Click, Command_Save_Click, Menu_Options_Save_Click, Command_Print_Click, Menu_Options_Print_Click,
      Command_Preview_Click, Menu_Options_Preview_Click, Command_Word_Click, Menu_Options_Word_Click,
      Command_Excel_Click, Menu_Options_Excel_Click, Menu_Analyses_Ponderation_Click, Menu_Analyses_Compare_Click,
      Menu_Analyses_Acceleration_Click, Menu_Analyses_Displacement_Click, Menu_Analyses_Response_Click,
      Menu_Analyses_ResponseWave_Click, Command_AcceptDamping_Click, Command_CancelDamping_Click,
      MenuComparePopUp_Overlay_Click, MenuComparePopUp_Separate_Click, MenuComparePopUp_Colors_Click,
      MenuComparePopUp_CrossCorrelate_Click;
  // The option buttons of the views' frames (user clicks only), by element.
  std::function<void(int Index)> OptionAnalysis_Click, OptionFrequencyAxis_Click, OptionAmplitudeAxis_Click;

  // Commands that the window's state may switch off, by control name: such
  // a command is enabled only while its rule holds (Save in the modes whose
  // writer exists). The window applies the rules whenever it sets a
  // command's state and after every handler.
  std::map<std::string, std::function<bool()>> CommandRules;
};

// A command control and the entry its click runs. `waveOnly`: a record
// without usable wave data keeps it disabled.
struct CommandEntry {
  const char* control;
  Procedure ViewProcedures::*handler;
  bool waveOnly;
};
std::span<const CommandEntry> CommandEntries();

// The installers of the views, in the order they were added.
class ViewCatalog {
 public:
  using Installer = std::function<void(Standardwave& window, ViewProcedures& procedures)>;
  void Add(Installer installer) { installers_.push_back(std::move(installer)); }
  void Install(Standardwave& window, ViewProcedures& procedures) const {
    for (const Installer& install : installers_) install(window, procedures);
  }
  bool Empty() const { return installers_.empty(); }

 private:
  std::vector<Installer> installers_;
};

}  // namespace quorvane::analysiswindow
