/*
 * Connects the program's separate parts to the workspace and, if there is one, to the main window.
 * Report pages and windows are registered first and need no main window; the main window's
 * callbacks and views follow. The page objects are shared pointers handed to the catalog
 * registrations, and the event pages are also returned to the caller. The order of the view
 * installations matters, because a view can pass on to what was installed before it.
 */
#include "program/ProgramParts.h"

#include "analysisoutput/OutputCommands.h"
#include "bargraph/BarReports.h"
#include "batch/BatchWindows.h"
#include "comparison/InstallComparisonViews.h"
#include "convertedviews/ConvertedViews.h"
#include "criteria/InstallCriteria.h"
#include "mainwindow/MainForm.h"
#include "reports/ComparePages.h"
#include "reports/ConvertPages.h"
#include "reports/EventPages.h"
#include "regression/MergeWindow.h"
#include "regression/RegressionAdd.h"
#include "regression/Predictions.h"
#include "regression/RegressionData.h"
#include "regression/RegressionPages.h"
#include "regression/RegressionWindows.h"
#include "regression/ReplaceWindow.h"
#include "regression/SeismicGraph.h"
#include "reports/ReportLogo.h"
#include "shell/Workspace.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "summary/SummaryWindows.h"
#include "transfer/Transcribe.h"
#include "transfer/TransferWindows.h"
#include "waveviews/InstallWaveViews.h"

namespace quorvane::program {

// Without a main window the function registers pages, windows and the criteria editor, then
// returns. The callbacks keep a reference to the workspace, which must therefore outlive the main
// window's use of them.
std::shared_ptr<reports::EventPages> InstallProgramParts(shell::Workspace& ws, shell::SettingsStore& store,
                                                         mainwindow::MainForm* main) {
  bargraph::RegisterBarReports(ws);
  batch::RegisterBatchWindows(ws, store);
  summary::RegisterSummaryWindows(ws, store);
  regression::RegisterRegressionReports(ws);
  regression::RegisterRegressionWindows(ws);
  regression::RegisterRegressionData(ws, store);
  regression::RegisterSeismicGraph(ws, store);
  regression::RegisterRegressionMerge(ws);
  regression::RegisterRegressionReplace(ws);
  regression::RegisterPredictions(ws, store);
  transfer::RegisterTransferWindows(ws, store);
  transfer::RegisterTranscription(ws, store);
  auto pages = std::make_shared<reports::EventPages>(ws);
  reports::RegisterEventPages(ws.printing.Catalog, pages);
  // One object serves both the converted pages and the ponderation page.
  const auto derived = std::make_shared<reports::ConvertPages>(ws);
  reports::RegisterConvertedPages(ws.printing.Catalog, derived);
  reports::RegisterPonderationPage(ws.printing.Catalog, derived);
  reports::RegisterComparePages(ws.printing.Catalog, std::make_shared<reports::ComparePages>(ws));
  criteria::RegisterCriteriaEditor(ws, store);
  if (main) {
    main->paintLogo = [&ws] { reports::PaintLogo(ws); };
    // Hands the chosen name back through the pointer and passes on just the done part of the
    // result.
    main->addSelectedFiles = [&ws, main](QString* chosen) {
      return regression::AddSelectedFilesToDatabase(ws, main, chosen).done;
    };
    // The output commands first: each view keeps, for the modes that are
    // not its own, what was installed before it.
    analysisoutput::InstallOutputCommands(main->Views());
    // Each of these calls builds on the views as the calls before left them, so moving one changes
    // which handler a mode falls back to.
    spectrumviews::InstallSpectrumViews(main->Views());
    waveviews::InstallWaveViews(main->Views());
    comparison::InstallComparisonViews(main->Views());
    convertedviews::InstallConvertedViews(main->Views());
    criteria::InstallCriteriaList(main->Views());
    // The batch windows' commands, now that their windows are there.
    main->ApplyWindowAvailability();
  }
  // The same object that the catalog's event pages were registered with, so the caller works on
  // the installed pages and not on a copy.
  return pages;
}

}  // namespace quorvane::program
