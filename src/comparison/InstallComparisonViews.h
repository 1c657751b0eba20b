#pragma once
// Installs the comparison views into the analysis window's catalog: the
// Compare command and its picker, the separate and overlaid wave forms,
// the comparison pop-up menu and the cross-correlation.

namespace quorvane::analysiswindow {
class ViewCatalog;
}

namespace quorvane::comparison {

void InstallComparisonViews(analysiswindow::ViewCatalog& views);

}  // namespace quorvane::comparison
