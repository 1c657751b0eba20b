#pragma once
// The bar-graph pages in the report catalog, for the preview, the printer
// and the word-processor export.

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::bargraph {

// Fills the catalog's PrintBarGraph and PrintBarGraphList; the list page
// leaves in PageFilled whether it filled.
void RegisterBarReports(shell::Workspace& ws);

}  // namespace quorvane::bargraph
