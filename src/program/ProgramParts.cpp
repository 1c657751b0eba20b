#include "program/ProgramParts.h"

#include "analysisoutput/OutputCommands.h"
#include "bargraph/BarReports.h"
#include "mainwindow/MainForm.h"
#include "reports/EventPages.h"
#include "reports/ReportLogo.h"
#include "shell/Workspace.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "waveviews/InstallWaveViews.h"

namespace quorvane::program {

std::shared_ptr<reports::EventPages> InstallProgramParts(shell::Workspace& ws, mainwindow::MainForm* main) {
  bargraph::RegisterBarReports(ws);
  auto pages = std::make_shared<reports::EventPages>(ws);
  reports::RegisterEventPages(ws.printing.Catalog, pages);
  if (main) {
    main->paintLogo = [&ws] { reports::PaintLogo(ws); };
    // The output commands first: each view keeps, for the modes that are
    // not its own, what was installed before it.
    analysisoutput::InstallOutputCommands(main->Views());
    spectrumviews::InstallSpectrumViews(main->Views());
    waveviews::InstallWaveViews(main->Views());
  }
  return pages;
}

}  // namespace quorvane::program
