#pragma once
// Installs the views of this library into the analysis window's catalog.

namespace quorvane::analysiswindow {
class ViewCatalog;
}

namespace quorvane::waveviews {

void InstallWaveViews(analysiswindow::ViewCatalog& views);

}  // namespace quorvane::waveviews
