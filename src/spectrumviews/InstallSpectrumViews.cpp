#include "spectrumviews/InstallSpectrumViews.h"

#include "analysiswindow/ViewProcedures.h"
#include "spectrumviews/CriteriaView.h"

namespace quorvane::spectrumviews {

void InstallSpectrumViews(analysiswindow::ViewCatalog& views) { InstallCriteriaView(views); }

}  // namespace quorvane::spectrumviews
