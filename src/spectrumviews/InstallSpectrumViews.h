#pragma once
// Installs the views of this library into the analysis window's catalog.

namespace quorvane::analysiswindow {
class ViewCatalog;
}

namespace quorvane::spectrumviews {

void InstallSpectrumViews(analysiswindow::ViewCatalog& views);

}  // namespace quorvane::spectrumviews
