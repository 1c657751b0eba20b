#include "waveviews/InstallWaveViews.h"

#include "analysiswindow/ViewProcedures.h"

namespace quorvane::waveviews {

void InstallWaveViews(analysiswindow::ViewCatalog& views) {
  views.Add([](analysiswindow::Standardwave&, analysiswindow::ViewProcedures&) {});
}

}  // namespace quorvane::waveviews
