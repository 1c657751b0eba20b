#pragma once
// How the preview reaches what other subsystems own: the page renderers, the
// print procedures of the windows that own each report, and the counts the
// paging reads. Each subsystem fills its entries at start (or while its
// window is loaded); an empty entry means the page or window is not there
// yet, and the preview says so instead of drawing. Tests put fakes here.
//
// Every renderer draws on the print state's OutputDevice with its
// FontScale. Those that take a first row get PagingState's PageStart by
// reference; on a page picture they draw one page and report its rows in
// PageRowCount, on the printer they print every page.

#include <QString>
#include <cstdint>
#include <functional>

namespace quorvane::platform {

struct ReportCatalog {
  using Page = std::function<void()>;
  using HeadingPage = std::function<void(int16_t& HeadingOnly)>;
  using ListPage = std::function<void(int32_t& first)>;

  // --- Event report pages ---
  HeadingPage PrintStandard;
  Page PrintFFT;
  Page PrintCurves;
  Page PrintResponse;
  Page PrintResponseWave;
  // --- Converted-wave and ponderation pages ---
  HeadingPage PrintConvertHeading;
  Page PrintConvert;
  Page PrintConvertFFT;
  Page PrintConvertCurves;
  Page PrintPonderation;
  // --- Comparison pages ---
  Page PrintCompareWaves;
  Page PrintCompareFFT;
  Page PrintCompareCurves;
  // --- Transfer function and transcription ---
  Page PrintTransferFunction;
  ListPage PrintTranscription;
  // --- Bar graph ---
  Page PrintBarGraph;
  ListPage PrintBarGraphList;
  // --- Summary ---
  ListPage PrintSummaryList;
  // --- Regression ---
  std::function<void(int ShowRanges)> PrintRegressionCover;
  Page PrintRegressionGraph;
  Page PrintRegressionData;
  ListPage PrintPredictions;
  // --- The batch run's page list in the preview ---
  Page Preview_AutoProcess;

  // --- The windows that own the reports: their print procedures ---
  struct {
    Page PrintAnalysis;
  } Standardwave;
  struct {
    Page PrintAutoStandard, PrintAutoFFT, PrintAutoVF, PrintAutoConvert, PrintAutoResponse, PrintAutoBarGraph,
        PrintAutoList;
  } AutomaticProcessing;
  struct {
    Page Command_Print_Click;
    // The number of entries of the summary table.
    std::function<int()> EntryCount;
  } Reviewsummary;
  struct {
    Page Command_Print_Click;
  } Transcribe, Transferfunction, Seismic_Graph;
  struct {
    Page Command_Print_Click, Command_PrintList_Click;
  } Display_Bar_Graph;
  struct {
    Page Menu_File_Print_Click;
    // The regression graph's field choice, cleared before the database
    // report is drawn.
    std::function<void(const QString&)> SetGraphKind;
  } Regression_Data;
  struct {
    Page Command_Print_Click;
    // The number of data rows of the predictions table.
    std::function<int()> DataRowCount;
  } Predictions;
  // The shared record set of the regression database: its record count,
  // a move to the first record and a move forward.
  struct {
    std::function<int()> RecordCount;
    std::function<void()> MoveFirst;
    std::function<void(int)> Move;
  } SharedRecordset;
};

}  // namespace quorvane::platform
