#include "spectrumviews/InstallSpectrumViews.h"

#include "analysiswindow/ViewProcedures.h"

namespace quorvane::spectrumviews {

void InstallSpectrumViews(analysiswindow::ViewCatalog& views) {
  views.Add([](analysiswindow::Standardwave&, analysiswindow::ViewProcedures&) {});
}

}  // namespace quorvane::spectrumviews
