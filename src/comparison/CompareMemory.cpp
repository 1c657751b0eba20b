/*
 * Keeps one memory per window as a named direct child, so Qt deletes it along with the window.
 */
#include "comparison/CompareMemory.h"

#include "analysiswindow/Standardwave.h"

namespace quorvane::comparison {

CompareMemory& CompareMemory::Of(analysiswindow::Standardwave& window) {
  if (auto* memory = window.findChild<CompareMemory*>(QStringLiteral("CompareMemory"), Qt::FindDirectChildrenOnly))
    return *memory;
  auto* memory = new CompareMemory(&window);
  // Without this name the next call would find nothing and make a second, empty memory.
  memory->setObjectName(QStringLiteral("CompareMemory"));
  return *memory;
}

}  // namespace quorvane::comparison
