#pragma once
// zestrel-tool answer: the call engine on a serial device without a window.

#include <string>
#include <vector>

namespace quorvane::tools::zestrel {

int Answer(const std::vector<std::string>& args);

}  // namespace quorvane::tools::zestrel
