#pragma once
// zestrel-tool first-start: Zestrel's start in a fresh settings folder,
// offscreen, and what it wrote and shows.

#include <string>
#include <vector>

class QWidget;

namespace quorvane::tools::zestrel {

int FirstStart(const std::vector<std::string>& args, int argc, char** argv);

// {objectName: {visible, enabled, text, checked, value}} of a window's named controls.
std::string ControlsJson(QWidget& window);

}  // namespace quorvane::tools::zestrel
