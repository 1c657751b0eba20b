#pragma once
// The image back end: window pictures, preview pages, page pictures for
// export. Operations are painted at once; NewPage starts a new image.

#include <QImage>
#include <memory>
#include <optional>
#include <vector>

#include "platform/drawing/PagePainter.h"
#include "platform/drawing/Surface.h"

namespace quorvane::platform {

class ImageSurface final : public Surface {
 public:
  // An image of `pixels` standing for `physical` twips. A `screen` image
  // may reduce long traces to what its pixel columns show and draws pens in
  // whole pixels.
  ImageSurface(QSize pixels, QSizeF physical, TextMetrics metrics, bool screen = true);
  ~ImageSurface() override;

  // A page of `physical` twips drawn at `dpi`: a picture for the screen (the
  // preview), or with `screen` false a picture of the paper.
  static std::shared_ptr<ImageSurface> Page(QSizeF physical, double dpi, TextMetrics metrics, bool screen = true);
  // A window picture of `pixels` at the screen's logical `dpi`: its
  // physical size is pixels x 1440 / dpi.
  static std::shared_ptr<ImageSurface> Window(QSize pixels, double dpi, TextMetrics metrics);

  QSizeF PhysicalSize() const override { return physical_; }
  void Draw(const DrawOp& op) override;

  // The page being drawn, and every page so far.
  const QImage& Image();
  const std::vector<QImage>& Pages();
  // A new size for a window picture: the drawing so far stays at the
  // top-left corner, the rest is white; with `scaleDrawing` the drawing is
  // scaled to the new size instead.
  void Resize(QSize pixels, double dpi, bool scaleDrawing = false);

 private:
  QImage NewImage() const;
  void Begin();
  void End();

  QSize pixels_;
  QSizeF physical_;
  TextMetrics metrics_;
  bool screen_;
  std::vector<QImage> pages_;
  std::unique_ptr<QPainter> painter_;
  std::optional<PagePainter> page_;
};

}  // namespace quorvane::platform
