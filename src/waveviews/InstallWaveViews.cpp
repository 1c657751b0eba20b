#include "waveviews/InstallWaveViews.h"

#include "analysiswindow/ViewProcedures.h"
#include "waveviews/FilterFrame.h"
#include "waveviews/ResponseViews.h"

namespace quorvane::waveviews {

void InstallWaveViews(analysiswindow::ViewCatalog& views) {
  views.Add([](analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& procedures) {
    InstallFilterFrame(window, procedures);
    InstallResponseViews(window, procedures);
  });
}

}  // namespace quorvane::waveviews
