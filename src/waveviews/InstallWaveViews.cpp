#include "waveviews/InstallWaveViews.h"

#include "analysiswindow/ViewProcedures.h"
#include "waveviews/FilterFrame.h"
#include "waveviews/ResponseViews.h"
#include "waveviews/WaveViews.h"

namespace quorvane::waveviews {

void InstallWaveViews(analysiswindow::ViewCatalog& views) {
  views.Add([](analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& procedures) {
    InstallFilterFrame(window, procedures);
    // The stacked views first: the response views keep their own entries.
    InstallStackedViews(window, procedures);
    InstallResponseViews(window, procedures);
  });
}

}  // namespace quorvane::waveviews
