/*
 * Paints the user's logo in a band at the head or foot of a report page, leaving the device's
 * current point as it was; the workspace overload only gathers the arguments.
 */
#include "reports/ReportLogo.h"

#include "shell/Workspace.h"

namespace quorvane::reports {

void PaintLogo(platform::OutputDevice& device, const platform::PageSetup& page, const shell::LogoSettings& logo,
               const QImage& picture, const QSizeF& size) {
  if (logo.LogoFileName.isEmpty() || logo.UseLogo != 1 || logo.LogoPosition < 0 || logo.LogoPosition > 5) return;
  if (picture.isNull()) return;  // the main window has already said the picture could not be loaded
  const double w = size.width(), h = size.height();
  const double width = device.ScaleWidth(), height = device.ScaleHeight();
  double x = page.MarginLeft;
  // The remainder by 3 picks the column and the test against 3 below picks the band: position 4
  // gives 4 % 3 = 1, so centred, at the foot.
  switch (logo.LogoPosition % 3) {
    case 1: x = page.MarginLeft + (width - page.MarginRight - page.MarginLeft) / 2 - w / 2; break;
    case 2: x = width - page.MarginRight - w; break;
    default: break;
  }
  const double y = logo.LogoPosition < 3 ? h / 2 : height - page.MarginTop + h / 2;
  // Kept because the text printed next continues from the current point.
  const double cx = device.CurrentX(), cy = device.CurrentY();
  device.PaintPicture(picture, x, y, w, h);
  device.SetCurrentX(cx);
  device.SetCurrentY(cy);
}

void PaintLogo(shell::Workspace& ws) {
  PaintLogo(ws.printing.Device(), ws.settings.Page, ws.settings.Logo, ws.LogoPicture, ws.LogoSize);
}

}  // namespace quorvane::reports
