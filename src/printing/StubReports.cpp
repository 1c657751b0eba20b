/*
 * Fills the workspace's report catalog with renderers that draw little more than their own name or
 * numbered rows, and with print owners that run those renderers through the print command. Install
 * puts the entries in place; from then on calls arrive through the catalog and end in NamedPage or
 * ListPages, which draw on whatever device the printing state currently has. Each renderer and
 * owner also adds an entry to the call log. The entries hold a pointer to this object, so it must
 * outlive their use. The regression data page and the record set entries share one record
 * position, which starts at 1.
 */
#include "printing/StubReports.h"

#include "platform/printer/PrintCommand.h"
#include "platform/printer/PrinterChoice.h"

namespace quorvane::printing {
namespace {

// Page length of the summary and transcription lists, whatever perPage the options give.
constexpr int kEntriesPerListPage = 15;

}  // namespace

StubReports::StubReports(shell::Workspace& ws, shell::SettingsStore& store, Options options)
    : ws_(ws), store_(store), options_(options) {
  // Negative rows become 0, and perPage is at least 1: with 0, ListPages would draw no row on a
  // page and its printer loop would never pass the last row.
  options_.rows = std::max(0, options_.rows);
  options_.perPage = std::max(1, options_.perPage);
}

// The device is noted as it stands at the moment of logging. The list renderers log after drawing,
// because the count of rows drawn is known only then.
void StubReports::Log(const char* name, long long arg, int rows) {
  calls_.push_back({QString::fromLatin1(name), arg, ws_.printing.OnPrinter(), rows});
}

// A lower part leaves the page scale as it is, since it shares the page with a heading drawn
// before it, and starts at half the scale height. Ending the job applies on the printer alone; a
// page picture has no job to end.
void StubReports::NamedPage(const char* name, bool lowerPart, bool endsJob) {
  platform::OutputDevice& device = ws_.printing.Device();
  const platform::PageSetup& page = ws_.settings.Page;
  if (!lowerPart) platform::SetPageScale(device, page);
  device.SetFontName(QStringLiteral("Times New Roman"));
  device.SetFontSize(14 * ws_.printing.FontScale);
  device.SetForeColor(0);
  device.SetCurrentX(page.MarginLeft + 200);
  device.SetCurrentY(lowerPart ? device.ScaleHeight() / 2 : page.MarginTop + 200);
  device.Print(QString::fromLatin1(name));
  if (device.IsPrinter() && endsJob) device.EndDoc();
}

// Draws at least one page, even when first is past last, so an empty list still shows its name and
// page number. The row counter is local: the caller's first row is not moved on. With rows 1 to 40
// and 15 to a page, the printer gets pages of 15, 15 and 10 rows, and the result is 15.
int StubReports::ListPages(const char* name, int first, int last, int perPage, bool setRowCount,
                           bool countShortPage) {
  platform::PrintState& printing = ws_.printing;
  platform::OutputDevice& device = printing.Device();
  const platform::PageSetup& page = ws_.settings.Page;
  platform::PagingState& paging = printing.PagingState;
  // -1 marks that no page is finished yet; 0 is a real result, for an empty list.
  int firstPageRows = -1;
  int row = first;
  for (;;) {
    platform::SetPageScale(device, page);
    device.SetFontName(QStringLiteral("Times New Roman"));
    device.SetFontSize(10 * printing.FontScale);
    device.SetCurrentY(page.MarginTop);
    device.SetCurrentX(page.MarginLeft);
    device.Print(QString::fromLatin1(name));
    int drawn = 0;
    while (row <= last && drawn < perPage) {
      device.SetCurrentX(page.MarginLeft);
      device.Print(QStringLiteral("Row %1").arg(row));
      ++row;
      ++drawn;
    }
    device.SetCurrentX(page.MarginLeft);
    device.SetCurrentY(device.ScaleHeight() - page.MarginBottom);
    device.Print(QStringLiteral("Page %1").arg(paging.PageNumber));
    if (firstPageRows < 0) firstPageRows = drawn;
    // Full means the page took perPage rows, whether or not more rows follow: 20 rows at 10 to a
    // page leave the second page full as well.
    const bool full = drawn == perPage;
    paging.PageFilled = full;
    // The row count is set once, while it is still 0, so later pages do not change it. A short
    // page counts only if the caller asks: 7 rows at 10 to a page set 7 with countShortPage and
    // leave 0 without it.
    if (setRowCount && paging.PageRowCount == 0 && (full || countShortPage)) paging.PageRowCount = drawn;
    // A page picture holds one page, so the loop stops here and leaves the page number to the
    // caller.
    if (!device.IsPrinter()) break;
    // Tested before NewPage, so a list that ends exactly at a page's foot gets no blank page after
    // it.
    if (row > last) {
      device.EndDoc();
      break;
    }
    device.NewPage();
    paging.PageNumber += 1;
  }
  return firstPageRows;
}

// The page number goes back to 1 each time the print command calls back, because ListPages only
// counts it up from where it stands.
void StubReports::PrintOwner(const char* name, const std::function<void()>& renderCopy) {
  Log(name, 0);
  platform::PrintCommand(shell::Printing(ws_, store_, QString::fromLatin1(name)), nullptr).Run(platform::PrintStyle{}, [&] {
    ws_.printing.PagingState.PageNumber = 1;
    renderCopy();
  });
}

void StubReports::Install() {
  platform::ReportCatalog& c = ws_.printing.Catalog;
  const int rows = options_.rows;
  const int perPage = options_.perPage;

  // Cleared first, so a second Install does not double the files. The names run FILE0001.DTB,
  // FILE0002.DTB and so on, one for each row.
  ws_.SelectedFiles.clear();
  for (int k = 1; k <= rows; ++k) ws_.SelectedFiles << QStringLiteral("FILE%1.DTB").arg(k, 4, 10, QLatin1Char('0'));
  ws_.events.Current.RightSample = rows - 1;  // the bar list's positions 0..rows-1

  // A heading-only call leaves the printer's job open, so that a lower part can follow on the same
  // page; with 0 the heading is the whole report and ends the job.
  auto heading = [this](const char* name) {
    return [this, name](int16_t& headingOnly) {
      Log(name, headingOnly);
      NamedPage(name, false, headingOnly == 0);
    };
  };
  // A renderer of the lower part of a page ends the printer's job.
  auto lower = [this](const char* name) {
    return [this, name] {
      Log(name, 0);
      NamedPage(name, true, true);
    };
  };
  // For reports that fill a page by themselves: sets the page scale, starts at the top and ends
  // the job.
  auto whole = [this](const char* name) {
    return [this, name] {
      Log(name, 0);
      NamedPage(name, false, true);
    };
  };
  c.PrintStandard = heading("PrintStandard");
  c.PrintConvertHeading = heading("PrintConvertHeading");
  c.PrintFFT = lower("PrintFFT");
  c.PrintCurves = lower("PrintCurves");
  c.PrintResponse = lower("PrintResponse");
  c.PrintResponseWave = lower("PrintResponseWave");
  c.PrintConvert = lower("PrintConvert");
  c.PrintConvertFFT = lower("PrintConvertFFT");
  c.PrintConvertCurves = lower("PrintConvertCurves");
  c.PrintPonderation = whole("PrintPonderation");
  c.PrintCompareWaves = whole("PrintCompareWaves");
  c.PrintCompareFFT = whole("PrintCompareFFT");
  c.PrintCompareCurves = whole("PrintCompareCurves");
  c.PrintTransferFunction = whole("PrintTransferFunction");
  c.PrintBarGraph = whole("PrintBarGraph");
  c.PrintRegressionGraph = whole("PrintRegressionGraph");
  c.PrintRegressionCover = [this](int showRanges) {
    Log("PrintRegressionCover", showRanges);
    NamedPage("PrintRegressionCover", false, true);
  };

  c.PrintSummaryList = [this](int32_t& first) {
    const int drawn = ListPages("PrintSummaryList", first, options_.rows, kEntriesPerListPage, false, false);
    Log("PrintSummaryList", first, drawn);
  };
  // The last row is the number of selected files at the time of the call, so a selection changed
  // after Install changes the list.
  c.PrintTranscription = [this](int32_t& first) {
    const int drawn =
        ListPages("PrintTranscription", first, static_cast<int>(ws_.SelectedFiles.size()), kEntriesPerListPage, false, false);
    Log("PrintTranscription", first, drawn);
  };
  c.PrintBarGraphList = [this, perPage](int32_t& first) {
    // A first row of 0 is taken as 1, and the caller sees the change through the reference. The
    // last row is RightSample + 1, because positions count from 0 and rows from 1.
    if (first == 0) first = 1;
    const int drawn = ListPages("PrintBarGraphList", first, ws_.events.Current.RightSample + 1, perPage, true, false);
    Log("PrintBarGraphList", first, drawn);
  };
  // Unlike the bar list, a short page sets the row count here too.
  c.PrintPredictions = [this, perPage](int32_t& first) {
    const int drawn = ListPages("PrintPredictions", first, options_.rows, perPage, true, true);
    Log("PrintPredictions", first, drawn);
  };
  c.PrintRegressionData = [this, perPage] {
    // Starts at the shared record position, not at a row handed in, so callers place the record
    // set before the call.
    const int start = record_;
    const bool printer = ws_.printing.OnPrinter();
    const int drawn = ListPages("PrintRegressionData", start, options_.rows, perPage, true, true);
    // On a page picture the record set stays on the page's last record.
    record_ = printer ? options_.rows + 1 : start + std::max(0, drawn - 1);
    Log("PrintRegressionData", start, drawn);
  };
  c.Preview_AutoProcess = [this] { Log("Preview_AutoProcess", 0); };

  // The three counts give the same number that the list renderers use as their last row, so counts
  // and drawn rows agree.
  c.Reviewsummary.EntryCount = [rows] { return rows; };
  c.Predictions.DataRowCount = [rows] { return rows; };
  c.SharedRecordset.RecordCount = [rows] { return rows; };
  c.SharedRecordset.MoveFirst = [this] { record_ = 1; };
  c.SharedRecordset.Move = [this](int n) { record_ += n; };
  c.Regression_Data.SetGraphKind = [this](const QString&) { Log("Regression_Data.SetGraphKind", 0); };

  // Looks the renderer up in the catalog when it runs, so an owner prints with whatever renderer
  // is installed by then.
  auto standard = [this] {
    int16_t headingOnly = 0;
    ws_.printing.Catalog.PrintStandard(headingOnly);
  };
  // Turns a list renderer into a call without arguments that starts at row 1 each time it runs.
  auto fromFirst = [this](const platform::ReportCatalog::ListPage& list) {
    return [this, &list] {
      int32_t first = 1;
      list(first);
    };
  };
  c.Standardwave.PrintAnalysis = [this, standard] { PrintOwner("Standardwave.PrintAnalysis", standard); };
  c.AutomaticProcessing.PrintAutoStandard = [this, standard] { PrintOwner("AutomaticProcessing.PrintAutoStandard", standard); };
  c.AutomaticProcessing.PrintAutoFFT = [this, standard] { PrintOwner("AutomaticProcessing.PrintAutoFFT", standard); };
  c.AutomaticProcessing.PrintAutoVF = [this, standard] { PrintOwner("AutomaticProcessing.PrintAutoVF", standard); };
  c.AutomaticProcessing.PrintAutoConvert = [this, standard] { PrintOwner("AutomaticProcessing.PrintAutoConvert", standard); };
  c.AutomaticProcessing.PrintAutoResponse = [this, standard] { PrintOwner("AutomaticProcessing.PrintAutoResponse", standard); };
  c.AutomaticProcessing.PrintAutoBarGraph = [this] { PrintOwner("AutomaticProcessing.PrintAutoBarGraph", ws_.printing.Catalog.PrintBarGraph); };
  c.AutomaticProcessing.PrintAutoList = [this, fromFirst] {
    PrintOwner("AutomaticProcessing.PrintAutoList", fromFirst(ws_.printing.Catalog.PrintBarGraphList));
  };
  c.Reviewsummary.Command_Print_Click = [this, fromFirst] {
    PrintOwner("Reviewsummary.Command_Print_Click", fromFirst(ws_.printing.Catalog.PrintSummaryList));
  };
  c.Transcribe.Command_Print_Click = [this, fromFirst] {
    PrintOwner("Transcribe.Command_Print_Click", fromFirst(ws_.printing.Catalog.PrintTranscription));
  };
  c.Transferfunction.Command_Print_Click = [this] {
    PrintOwner("Transferfunction.Command_Print_Click", ws_.printing.Catalog.PrintTransferFunction);
  };
  c.Display_Bar_Graph.Command_Print_Click = [this] {
    PrintOwner("Display_Bar_Graph.Command_Print_Click", ws_.printing.Catalog.PrintBarGraph);
  };
  c.Display_Bar_Graph.Command_PrintList_Click = [this, fromFirst] {
    PrintOwner("Display_Bar_Graph.Command_PrintList_Click", fromFirst(ws_.printing.Catalog.PrintBarGraphList));
  };
  c.Seismic_Graph.Command_Print_Click = [this] {
    PrintOwner("Seismic_Graph.Command_Print_Click", [this] {
      ws_.printing.Catalog.PrintRegressionCover(0);
      ws_.printing.Catalog.PrintRegressionGraph();
    });
  };
  c.Regression_Data.Menu_File_Print_Click = [this] {
    PrintOwner("Regression_Data.Menu_File_Print_Click", [this] {
      ws_.printing.Catalog.PrintRegressionCover(1);
      // The data page begins at the shared position, which an earlier preview may have moved, so
      // it is set back to the first record.
      record_ = 1;
      ws_.printing.Catalog.PrintRegressionData();
    });
  };
  c.Predictions.Command_Print_Click = [this, fromFirst] {
    PrintOwner("Predictions.Command_Print_Click", fromFirst(ws_.printing.Catalog.PrintPredictions));
  };
}

}  // namespace quorvane::printing
