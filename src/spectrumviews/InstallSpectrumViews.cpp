/*
 * Adds the spectrum view's installer to the catalog as a callback that runs for a given window,
 * then has the criteria view add its own entries.
 */
#include "spectrumviews/InstallSpectrumViews.h"

#include "analysiswindow/ViewProcedures.h"
#include "spectrumviews/CriteriaView.h"
#include "spectrumviews/SpectrumView.h"

namespace quorvane::spectrumviews {

void InstallSpectrumViews(analysiswindow::ViewCatalog& views) {
  views.Add([](analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& procedures) {
    InstallSpectrum(window, procedures);
  });
  InstallCriteriaView(views);
}

}  // namespace quorvane::spectrumviews
