// Every subsystem's kinds of the render tool, one line each.

#include "render/Render.h"

namespace quorvane::render {

// Fills one registry by passing it to each group's registering function in turn. A new group of
// kinds needs its own call here, or its kinds stay out of the registry this function fills.
void RegisterAll(Registry& registry) {
  RegisterPrinterKinds(registry);
  RegisterCaptionKinds(registry);
  RegisterFileListKinds(registry);
  RegisterBarKinds(registry);
  RegisterEventPageKinds(registry);
  RegisterGraphPageKinds(registry);
  RegisterRegressionKinds(registry);
  RegisterComparePageKinds(registry);
  RegisterRegressionGraphKinds(registry);
  RegisterPredictionsKinds(registry);
  RegisterConvertPageKinds(registry);
  RegisterSummaryKinds(registry);
  RegisterBatchKinds(registry);
  RegisterTransferKinds(registry);
  RegisterTranscriptionKinds(registry);
}

}  // namespace quorvane::render
