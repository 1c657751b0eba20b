#pragma once
// The protocol every print handler follows around the printer dialog:
//   LoadPrinterDialog; cancel raises an error; the dialog over the handler's
//   window; ApplyPrinterDialog; OutputDevice := the printer, FontScale := 1;
//   the renderers once per copy, CopyIndex 1 to the dialog's copies (none for
//   a count below 1).
// Cancel ends the handler silently. Any other error shows its description
// in an OK box; then the unfinished job is discarded, so no later EndDoc
// sends half a report mixed into another, and nothing the command held
// back (a PDF) is written. The pointer returns to the arrow. The printer's
// own copy count stays 1, so copies are never multiplied twice.
//
// How handlers differ is data (PrintStyle).

#include <QString>
#include <functional>

#include "platform/printer/PrinterChoice.h"

class QWidget;

namespace quorvane::platform {

struct PrintStyle {
  // false: the printout applies the dialog itself (the file list).
  bool applyDialog = true;
  // false: the printout draws on the printer directly and leaves
  // OutputDevice and FontScale alone (the file list, the response and
  // criteria lists).
  bool setOutputDevice = true;
  // false: FontScale is left as it is (the regression database).
  bool setFontScale = true;
  // false: one copy, whatever the dialog holds.
  bool copies = true;
  // The hourglass from the dialog's close to the end.
  bool hourglass = false;
};

enum class PrintOutcome { Printed, Cancelled, Failed };

class PrintCommand {
 public:
  PrintCommand(PrintEnvironment env, QWidget* owner) : env_(std::move(env)), owner_(owner) {}

  // Runs the protocol; `renderCopy` draws one copy (it reads CopyIndex).
  PrintOutcome Run(const PrintStyle& style, const std::function<void()>& renderCopy);

  // The printer set-up without printing: the set-up form (flags 64), then
  // ApplyPrinterDialog. Every error, cancel included, ends it silently.
  PrintOutcome RunSetup();

  // The error that ended the last run (0 when none, 32755 for cancel).
  int ErrorNumber() const { return error_; }

 private:
  PrintEnvironment env_;
  QWidget* owner_;
  int error_ = 0;
};

}  // namespace quorvane::platform
