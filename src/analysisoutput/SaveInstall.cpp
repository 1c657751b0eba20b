/*
 * Connects the Save command to the analysis window. For every window the catalog sets up, the
 * installed function fills in the click procedures and the rules that enable them. A click first
 * passes ReadyForOutput, then takes a fresh snapshot of the window through InputsOf and hands it
 * to the shared SaveCommand.
 */
#include "analysisoutput/SaveInstall.h"

#include <QLineEdit>
#include <QRadioButton>

#include "analysisoutput/OutputCommands.h"
#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewProcedures.h"
#include "shell/ScreenForms.h"

namespace quorvane::analysisoutput {

OutputInputs InputsOf(analysiswindow::Standardwave& window) {
  shell::Workspace& ws = window.Ws();
  OutputInputs in;
  in.ProcessType = ws.ProcessType;
  in.CompareMode = ws.CompareMode;
  // A heading box that does not exist leaves its text empty; missing frequency boxes leave the
  // defaults "1" and "100".
  for (size_t k = 0; k < in.Text1.size(); ++k)
    if (window.Text1[k]) in.Text1[k] = window.Text1[k]->text().toStdString();
  if (window.LowHz) in.LowHz = window.LowHz->text().toStdString();
  if (window.UpHz) in.UpHz = window.UpHz->text().toStdString();
  // Power spectrum is on when the first option button exists and is not checked; without the
  // button it stays off.
  in.PowerSpectrum = window.OptionAnalysis[0] && !window.OptionAnalysis[0]->isChecked();
  const shell::AnalysisSettings& a = ws.settings.Analysis;
  in.FFTAmplitudeAxis = a.FFTAmplitudeAxis.toStdString();
  in.CurvesLowFreq = a.CurvesLowFreq;
  in.CurvesHighFreq = a.CurvesHighFreq;
  // The points of a criteria view are those of the band its graph shows,
  // the band of the boxes, whatever was put into the fields since.
  const int16_t mode = ws.ProcessType;
  if (mode == 2 || mode == 32 || mode == 42) {
    // When a box holds no usable number, the band from the settings, copied above, stays in force.
    if (const std::optional<BoxBand> band = BandOfBoxes(window)) {
      in.CurvesLowFreq = band->low;
      in.CurvesHighFreq = band->high;
    }
  }
  in.Damping = a.Damping;
  in.ResponseFrequency = a.ResponseFrequency;
  in.numbers = shell::ScreenNumbers();
  in.dates.shortDatePattern = shell::ShortDatePattern().toStdString();
  return in;
}

void InstallSaveCommand(analysiswindow::ViewCatalog& views, std::shared_ptr<SaveCommand> save) {
  views.Add([save](analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& procedures) {
    // `save` is shared by all windows, while the window is held by reference, so these procedures
    // must not outlive it.
    const auto run = [save, &window] {
      // The argument false asks for the data file rule, which refuses a damaged event. The inputs
      // are read after this check, at the moment of the click.
      if (ReadyForOutput(window, false)) save->Run(window.Ws(), InputsOf(window), &window);
    };
    procedures.Command_Save_Click = run;
    procedures.Menu_Options_Save_Click = run;
    // Save is there only in the modes whose writer exists.
    const auto saves = [save, &window] { return save->Enabled(window.Ws().ProcessType); };
    procedures.CommandRules["Command_Save"] = saves;
    procedures.CommandRules["Menu_Options_Save"] = saves;
  });
}

}  // namespace quorvane::analysisoutput
