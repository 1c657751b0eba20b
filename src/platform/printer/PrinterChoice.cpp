/*
 * Carries values between the printer dialog, the current printer and the page set-up. Data goes
 * from printer to dialog in LoadPrinterDialog and, once the dialog is accepted, back to the
 * printer and on to the page and the settings store in ApplyPrinterDialog. The steps are isolated
 * from one another, so one refused setting does not stop the rest.
 */
#include "platform/printer/PrinterChoice.h"

#include "platform/printer/PaperSizes.h"

namespace quorvane::platform {
namespace {

// Runs one step; a failing step is skipped.
template <typename F>
void Step(F&& step) {
  // Statements that ran before the exception keep their effect; only the remainder of the step is
  // lost.
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

PrinterDialog& PrintEnvironment::Dialog() {
  if (!state.PrinterDialog) {
    state.PrinterDialog = std::make_unique<PrinterDialog>();
    // The first showing proposes the paper and orientation last chosen and
    // saved; later ones keep what was chosen last in this run.
    state.PrinterDialog->PaperSize = NearestPaper(page.PageHeight, page.PageWidth).code;
    // The page counts orientation from 0 and the dialog from 1: page 0 becomes 1, any other value
    // becomes 2.
    state.PrinterDialog->Orientation = page.PageOrientation == 0 ? 1 : 2;
  }
  return *state.PrinterDialog;
}

void LoadPrinterDialog(PrintEnvironment& env) {
  PrinterDialog& dialog = env.Dialog();
  CurrentPrinter& printer = env.state.CurrentPrinter;
  Step([&] { dialog.ColorMode = 2; });
  Step([&] {
    dialog.PrinterName = printer.DeviceName();
    dialog.DriverName = printer.DriverName();
    dialog.Port = printer.Port();
  });
  Step([&] {
    dialog.PaperSource = printer.Get(PrinterSetting::PaperSource);
    dialog.PrintQuality = printer.PrintQuality();
  });
  Step([&] { printer.TrackDefault = true; });
}

void FallBackPrintQuality(PrintEnvironment& env) {
  PrinterDialog& dialog = env.Dialog();
  CurrentPrinter& printer = env.state.CurrentPrinter;
  // Stops as soon as the printer reports the dialog's quality. If the dialog holds 600 and the
  // printer refuses it, all four grades are tried and the last one accepted stays.
  for (int16_t quality = -1; quality >= -4 && printer.PrintQuality() != dialog.PrintQuality; --quality)
    Step([&] { printer.Set(PrinterSetting::PrintQuality, quality); });
}

void ApplyPrinterDialog(PrintEnvironment& env) {
  PrinterDialog& dialog = env.Dialog();
  CurrentPrinter& printer = env.state.CurrentPrinter;
  QString chosen;
  Step([&] { chosen = dialog.PrinterName.toUpper(); });
  // Selecting comes before the settings below, so that they land on the chosen printer.
  Step([&] {
    if (printer.DeviceName() == chosen) return;
    for (const PrinterInfo& p : printer.Printers())
      if (p.DeviceName.toUpper() == chosen) printer.Select(p);
  });
  Step([&] { printer.OutputFile = dialog.OutputFile; });
  Step([&] { printer.Set(PrinterSetting::Orientation, dialog.Orientation); });
  Step([&] { printer.Set(PrinterSetting::ColorMode, dialog.ColorMode); });
  Step([&] { printer.Set(PrinterSetting::DuplexMode, dialog.DuplexMode); });
  Step([&] { printer.Set(PrinterSetting::PaperSource, dialog.PaperSource); });
  Step([&] { printer.Set(PrinterSetting::PaperSize, dialog.PaperSize); });
  Step([&] { printer.Set(PrinterSetting::PrintQuality, dialog.PrintQuality); });
  Step([&] { FallBackPrintQuality(env); });
  // Read back from the printer rather than the dialog, so a refused orientation leaves the page
  // matching the printer.
  Step([&] { env.page.PageOrientation = printer.Orientation() == 1 ? 0 : 1; });
  Step([&] {
    const PaperSize paper = PaperOf(dialog.PaperSize);
    env.page.PageHeight = paper.height;
    env.page.PageWidth = paper.width;
  });
  Step([&] {
    if (!env.saveSetting) return;
    env.saveSetting(QStringLiteral("Margins"), QStringLiteral("PageHeight"), QString::number(env.page.PageHeight));
    env.saveSetting(QStringLiteral("Margins"), QStringLiteral("PageWidth"), QString::number(env.page.PageWidth));
  });
}

void SetPageScale(OutputDevice& device, const PageSetup& page) {
  const bool portrait = page.PageOrientation == 0;
  device.SetScaleLeft(0);
  // A page 12000 wide and 16000 high gets width 16000 and height 12000 in landscape.
  device.SetScaleWidth(portrait ? page.PageWidth : page.PageHeight);
  device.SetScaleTop(0);
  device.SetScaleHeight(portrait ? page.PageHeight : page.PageWidth);
}

void SetPageScale(const PrintState& state, const PageSetup& page) { SetPageScale(state.Device(), page); }

}  // namespace quorvane::platform
