// Every window subsystem's part of the drive tool, one line each.

#include "drive/Drive.h"

namespace quorvane::drive {

// Passes one registry through the subsystems' register functions, which add verbs, options,
// startup steps and dump state writers to it. The session finds verbs by looking them up there, so
// one that is not registered is answered as unknown.
void RegisterAll(Registry& registry) {
  RegisterCommonVerbs(registry);
  RegisterFitCheck(registry);
  RegisterMainWindow(registry);
  RegisterPreview(registry);
  RegisterCommunications(registry);
  RegisterAnalysisWindow(registry);
  RegisterComparison(registry);
  RegisterCriteriaView(registry);
  RegisterResponseViews(registry);
  RegisterConvertedViews(registry);
  RegisterBarGraph(registry);
  RegisterCriteriaEditor(registry);
  RegisterBatch(registry);
  RegisterSummary(registry);
  RegisterRegression(registry);
  RegisterRegressionGraph(registry);
  RegisterTransfer(registry);
  RegisterTranscription(registry);
  RegisterZestrel(registry);
}

}  // namespace quorvane::drive
