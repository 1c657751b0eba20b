#pragma once
// The user's report logo, painted near the start of a page.

#include <QImage>
#include <QSizeF>

#include "platform/drawing/OutputDevice.h"
#include "platform/printer/PageSetup.h"
#include "shell/ProgramSettings.h"

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::reports {

// Paints `picture` at its size (w x h twips) at the settings' position: 0..2
// in the top margin (left, centred between the margins, right), half its
// height below the paper's top; 3..5 the same across a band at the foot as
// tall as the top margin. Nothing when no logo file is set, the logo is not
// switched on (only 1 is on), the position is not 0..5 or no picture could
// be loaded. Font, colours and current point stay as they were.
void PaintLogo(platform::OutputDevice& device, const platform::PageSetup& page, const shell::LogoSettings& logo,
               const QImage& picture, const QSizeF& size);
// The same on the workspace's OutputDevice with its settings and logo.
void PaintLogo(shell::Workspace& ws);

}  // namespace quorvane::reports
