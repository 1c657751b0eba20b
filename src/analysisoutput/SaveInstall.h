#pragma once
// The analysis window's Save command, installed into its procedures
// through the window's view catalog.

#include <memory>

#include "analysisoutput/OutputInputs.h"
#include "analysisoutput/SaveCommand.h"

namespace quorvane::analysiswindow {
class Standardwave;
class ViewCatalog;
}  // namespace quorvane::analysiswindow

namespace quorvane::analysisoutput {

// What the writers read of the window: its mode, heading boxes, frequency
// boxes and spectrum option, the analysis settings and the regional forms.
OutputInputs InputsOf(analysiswindow::Standardwave& window);

// Adds the Save command to `views`: the button and the menu entry do the
// same in every mode. `save` keeps the dialog's last name from one opening
// of the window to the next.
void InstallSaveCommand(analysiswindow::ViewCatalog& views,
                           std::shared_ptr<SaveCommand> save = std::make_shared<SaveCommand>());

}  // namespace quorvane::analysisoutput
