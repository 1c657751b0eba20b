/*
 * Turns a speed's list index into line settings: index 2 gives 9600 and "9600,N,8,1", while one
 * outside 0 to 5 gives none or empty text.
 */
#include "companion/ReceiveSettings.h"

#include <array>

namespace quorvane::companion {
namespace {
constexpr std::array<int32_t, 6> kSpeeds{38400, 19200, 9600, 4800, 2400, 1200};
}

std::optional<int32_t> LineSpeedOfIndex(int index) {
  if (index < 0 || index >= static_cast<int>(kSpeeds.size())) return std::nullopt;
  return kSpeeds[static_cast<size_t>(index)];
}

std::string LineSettingsText(int index) {
  const auto speed = LineSpeedOfIndex(index);
  return speed ? std::to_string(*speed) + ",N,8,1" : std::string();
}

}  // namespace quorvane::companion
