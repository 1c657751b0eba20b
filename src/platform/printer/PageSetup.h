#pragma once
// The page geometry every page renderer and the preview share, in twips
// (1/1440 inch): the paper's height and width as the paper table gives them,
// the orientation, and the margins (settings section "Margins").

#include <cstdint>

namespace quorvane::platform {

struct PageSetup {
  float MarginLeft = 720;
  float MarginRight = 720;
  float MarginTop = 1800;
  float MarginBottom = 720;
  int16_t PageOrientation = 0;  // 0 portrait, any other value landscape
  float PageHeight = 15840;
  float PageWidth = 12240;
};

}  // namespace quorvane::platform
