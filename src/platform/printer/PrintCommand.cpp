/*
 * Runs a print handler's work between the printer dialog and the end of the printer's command. Run
 * opens the command, shows the dialog, draws the copies and commits; an exception on the way leads
 * to one handler that reports it and withdraws the command. RunSetup shows the dialog in its
 * set-up form and opens no command, since it draws nothing. Both leave their error number for
 * ErrorNumber.
 */
#include "platform/printer/PrintCommand.h"

#include "common/RuntimeError.h"
#include "platform/widgets/SlotGuard.h"

namespace quorvane::platform {

PrintOutcome PrintCommand::Run(const PrintStyle& style, const std::function<void()>& renderCopy) {
  PrintState& state = env_.state;
  CurrentPrinter& printer = state.CurrentPrinter;
  error_ = 0;
  printer.BeginCommand();
  // The command's jobs carry its name; the printer's own naming comes back
  // however the command ends.
  struct NameGuard {
    CurrentPrinter& printer;
    std::function<QString()> before;
    // Runs on both return paths, after the command has ended, so jobs delivered during it still
    // carry the command's name.
    ~NameGuard() { printer.JobName = std::move(before); }
  } guard{printer, printer.JobName};
  if (!env_.jobName.isEmpty()) printer.JobName = [name = env_.jobName] { return name; };
  try {
    LoadPrinterDialog(env_);
    PrinterDialog& dialog = env_.Dialog();
    dialog.CancelError = true;
    dialog.ProposedFolder = env_.fileFolder;
    dialog.ProposedName = env_.fileName;
    dialog.Show(owner_, printer, env_.messages, env_.strings);
    if (style.applyDialog) ApplyPrinterDialog(env_);
    if (style.hourglass) SetBusyPointer(true);
    if (style.setOutputDevice) {
      state.OutputDevice = &printer.Device();
      if (style.setFontScale) state.FontScale = 1;
    }
    const int copies = style.copies ? dialog.Copies : 1;
    // Three copies draw with CopyIndex 1, 2 and 3 and leave it at 4; a count of 0 draws nothing,
    // yet the command still ends as printed.
    for (state.CopyIndex = 1; state.CopyIndex <= copies; ++state.CopyIndex) renderCopy();
    printer.EndCommand(true);
    SetBusyPointer(false);
    return PrintOutcome::Printed;
  } catch (...) {
    const CaughtError error = CurrentError();
    error_ = error.number;
    SetBusyPointer(false);
    if (error.number != kErrCancelled) ShowRuntimeError(env_.messages, error, owner_);
    // Asked first because Device() would otherwise build a surface when nothing has been drawn.
    if (printer.JobOpen()) {
      printer.Device().KillDoc();
      printer.Device().EndDoc();
    }
    printer.EndCommand(false);
    return error.number == kErrCancelled ? PrintOutcome::Cancelled : PrintOutcome::Failed;
  }
}

PrintOutcome PrintCommand::RunSetup() {
  error_ = 0;
  try {
    LoadPrinterDialog(env_);
    PrinterDialog& dialog = env_.Dialog();
    dialog.CancelError = true;
    dialog.Flags = PrinterDialog::kSetupForm;
    dialog.ProposedFolder = env_.fileFolder;
    dialog.ProposedName = env_.fileName;
    FallBackPrintQuality(env_);
    dialog.Show(owner_, env_.state.CurrentPrinter, env_.messages, env_.strings);
    ApplyPrinterDialog(env_);
    // Here the value means that the dialog was accepted and applied.
    return PrintOutcome::Printed;
  } catch (...) {
    error_ = CurrentError().number;
    SetBusyPointer(false);
    return error_ == kErrCancelled ? PrintOutcome::Cancelled : PrintOutcome::Failed;
  }
}

}  // namespace quorvane::platform
