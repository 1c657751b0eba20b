/*
 * Finds or makes the one ViewMemory of a window, kept as a named direct child so that Qt deletes
 * it with the window.
 */
#include "spectrumviews/ViewMemory.h"

#include "analysiswindow/Standardwave.h"

namespace quorvane::spectrumviews {

ViewMemory& ViewMemory::Of(analysiswindow::Standardwave& window) {
  if (auto* memory = window.findChild<ViewMemory*>(QStringLiteral("LogGraphMemory"), Qt::FindDirectChildrenOnly))
    return *memory;
  auto* memory = new ViewMemory(&window);
  memory->setObjectName(QStringLiteral("LogGraphMemory"));
  return *memory;
}

}  // namespace quorvane::spectrumviews
