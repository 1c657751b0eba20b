#pragma once
// The printer-selection dialog of the program run: one object, created on
// first use, that keeps the values of its last use. A print command copies
// the current printer into it (LoadPrinterDialog), shows it, and reads the
// choice back (ApplyPrinterDialog).
//
// Show() presents the print form, or the printer set-up form when Flags is
// 64, through the message sink. Cancel raises error 32755 when CancelError
// is set. Choosing the PDF file (no printer installed) asks for the file.
// A sink's text answer fills the form before it is accepted, as
// "printer=NAME;copies=N;orientation=1|2;paper=CODE;quality=Q;color=1|2;
// duplex=1..3;file=PATH" (any of them, in any order).

#include <QString>
#include <cstdint>

class QWidget;

namespace quorvane {
class StringTable;
}

namespace quorvane::platform {

class CurrentPrinter;
class MessageSink;

class PrinterDialog {
 public:
  static constexpr int32_t kSetupForm = 64;

  QString PrinterName;
  QString DriverName;
  QString Port;
  int16_t Copies = 1;
  int16_t Orientation = 1;  // 1 portrait, 2 landscape
  int16_t DuplexMode = 1;
  int16_t ColorMode = 2;
  int16_t PaperSource = 7;
  int16_t PaperSize = 1;
  int16_t PrintQuality = -4;
  int32_t Flags = 0;
  bool CancelError = false;
  QString OutputFile;  // the PDF file of the PDF choice
  // Where the PDF file choice opens and the name it proposes; empty: those
  // of the file chosen last.
  QString ProposedFolder;
  QString ProposedName;

  // Shows the dialog modally over `owner`, offering the printers of
  // `printer`'s system. True when accepted.
  bool Show(QWidget* owner, CurrentPrinter& printer, MessageSink& sink, const StringTable& strings);

  // Applies a text answer (see above) to the values; false for a part that
  // names no member or holds no number where one is wanted.
  bool ApplyAnswer(const QString& answer);
};

}  // namespace quorvane::platform
