#pragma once
// The printer choice and page scale every print handler and page renderer
// uses: LoadPrinterDialog before the dialog is shown, ApplyPrinterDialog
// after it was accepted, SetPageScale at the start of every page.

#include <QString>
#include <functional>

#include "platform/printer/PageSetup.h"
#include "platform/printer/PrintState.h"

namespace quorvane {
class StringTable;
}

namespace quorvane::platform {

class MessageSink;

// What the printer choice works on: the print state, the page set-up, the
// message sink and texts for the dialog, and the settings store.
struct PrintEnvironment {
  PrintState& state;
  PageSetup& page;
  MessageSink& messages;
  const StringTable& strings;
  // Saves one settings key ("Margins"/"PageHeight", ...).
  std::function<void(const QString& section, const QString& key, const QString& value)> saveSetting;
  // What the PDF file choice proposes: the folder and a name from the
  // report; empty: the file chosen last.
  QString fileFolder{};
  QString fileName{};
  // The name the command's jobs carry; empty: the printer's own naming.
  QString jobName{};

  PrinterDialog& Dialog();  // created on first use
};

// Copies the current printer into the dialog: colour mode 2, the printer's
// names, paper source and print quality; the printer follows the system's
// default. A step that fails is skipped.
void LoadPrinterDialog(PrintEnvironment& env);

// Makes the chosen printer current (matched without regard to letter case;
// every match is taken, none leaves the printer as it was), copies the
// chosen settings onto it (orientation, colour, duplex, source, paper,
// quality) with the quality fallback -1..-4, sets PageOrientation from what
// the printer reports, PageHeight and PageWidth from the dialog's paper
// code, and saves the page size. A step that fails is skipped.
void ApplyPrinterDialog(PrintEnvironment& env);

// The print-quality fallback: while the printer reports another quality
// than the dialog's, it is given -1, -2, -3, -4 in turn.
void FallBackPrintQuality(PrintEnvironment& env);

// One page in twips on `device`: ScaleLeft 0, ScaleWidth, ScaleTop 0,
// ScaleHeight, set in that order; width and height swap in landscape.
void SetPageScale(OutputDevice& device, const PageSetup& page);
// The same on the state's OutputDevice (error 91 when there is none).
void SetPageScale(const PrintState& state, const PageSetup& page);

}  // namespace quorvane::platform
