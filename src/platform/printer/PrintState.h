#pragma once
// The state of printing that the windows, the preview, the page renderers
// and the print commands share; the workspace owns one.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>

#include "common/RuntimeError.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/printer/CurrentPrinter.h"
#include "platform/odt/WordDocument.h"
#include "platform/printer/PrinterDialog.h"
#include "platform/printer/ReportCatalog.h"

namespace quorvane::platform {

// Where a paged report stands (the preview and the paged renderers).
struct PagingState {
  int32_t PageStart = 0;     // the first entry, row, file or record of the page shown, from 1
  int32_t PageNumber = 0;    // the number printed on the page
  int32_t PageRowCount = 0;  // rows of the first full page drawn since it was set to 0
  bool PageFilled = false;   // the list page drawn last filled, so rows may follow it
};

struct PrintState {
  // The report kind a window sets before it previews, prints or exports.
  QString ReportName;
  // The surface every page renderer draws on: the printer's or a page
  // picture. Not owned: the surface's owner clears it when the surface goes.
  ::quorvane::platform::OutputDevice* OutputDevice = nullptr;
  // Callers multiply every font size by it: 1 on the printer, the picture's
  // height over the drawn paper height in the preview.
  float FontScale = 1;
  // The copy being printed, 1 to the dialog's copies.
  int16_t CopyIndex = 0;
  ::quorvane::platform::PagingState PagingState;
  ::quorvane::platform::CurrentPrinter CurrentPrinter;
  // The printer-selection dialog, created on first use.
  std::unique_ptr<::quorvane::platform::PrinterDialog> PrinterDialog;
  // The renderers, print procedures and counts the preview reaches.
  ReportCatalog Catalog;
  // The word processor of the last export (each export starts a new one),
  // and the page-picture counter the batch run and the regression database
  // export share.
  std::shared_ptr<::quorvane::platform::WordApplication> WordApplication;
  int16_t WordPageCount = 0;
  // Page pictures (PNG) a batch run left for the word processor, in page
  // order; the main window puts them into the document when the batch
  // window has closed.
  std::vector<QByteArray> PendingWordPages;
  // The file the word-processor export writes; empty: a new uniquely named
  // file in the program folder's "Exports" (the check tools name one).
  QString ExportPath;
  // How a page being drawn lets the windows' events run; empty: the event
  // loop runs once (the check tools draw without yielding).
  std::function<void()> EventLoopYield;
  // Where a page renderer's run-time failure goes instead of its own box
  // (its number and description): a command that draws many pages says in
  // its own words which page of which file it could not draw. Empty: the
  // renderer shows the failure.
  std::function<void(int number, const QString& description)> RendererFailed;

  // The surface to draw on; drawing with no surface is error 91.
  ::quorvane::platform::OutputDevice& Device() const {
    if (!OutputDevice) throw RuntimeError(kErrNoObject);
    return *OutputDevice;
  }
  bool OnPrinter() { return OutputDevice && OutputDevice == &CurrentPrinter.Device(); }
};

}  // namespace quorvane::platform
