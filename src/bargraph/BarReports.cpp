/*
 * Puts the graph page and the list page into the workspace's report catalog as callbacks that keep
 * a reference to the workspace.
 */
#include "bargraph/BarReports.h"

#include "bargraph/BarPages.h"
#include "shell/Workspace.h"

namespace quorvane::bargraph {

void RegisterBarReports(shell::Workspace& ws) {
  platform::ReportCatalog& c = ws.printing.Catalog;
  c.PrintBarGraph = [&ws] { PrintBarGraph(ws); };
  c.PrintBarGraphList = [&ws](int32_t& first) { ws.printing.PagingState.PageFilled = PrintBarGraphList(ws, first); };
}

}  // namespace quorvane::bargraph
