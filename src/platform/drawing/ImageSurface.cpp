/*
 * Paints drawing operations into a list of white images, the last of which is the current page.
 * The painter is opened by the first operation that needs it and stays open across later ones.
 * Page breaks, reads, resizing and destruction close it first, because an image should not be read
 * or replaced while a painter is active on it.
 */
#include "platform/drawing/ImageSurface.h"

#include <cmath>

namespace quorvane::platform {
namespace {

constexpr double kTwipsPerInch = 1440;
constexpr double kInchesPerMetre = 1 / 0.0254;

}  // namespace

ImageSurface::ImageSurface(QSize pixels, QSizeF physical, TextMetrics metrics, bool screen)
    : pixels_(pixels.expandedTo(QSize(1, 1))), physical_(physical), metrics_(std::move(metrics)), screen_(screen) {
  pages_.push_back(NewImage());
}

ImageSurface::~ImageSurface() { End(); }

std::shared_ptr<ImageSurface> ImageSurface::Page(QSizeF physical, double dpi, TextMetrics metrics, bool screen) {
  // A width of 12240 twips at 96 dpi gives 12240 x 96 / 1440 = 816 pixels.
  const QSize pixels(static_cast<int>(std::lround(physical.width() * dpi / kTwipsPerInch)),
                     static_cast<int>(std::lround(physical.height() * dpi / kTwipsPerInch)));
  return std::make_shared<ImageSurface>(pixels, physical, std::move(metrics), screen);
}

std::shared_ptr<ImageSurface> ImageSurface::Window(QSize pixels, double dpi, TextMetrics metrics) {
  const QSizeF physical(pixels.width() * kTwipsPerInch / dpi, pixels.height() * kTwipsPerInch / dpi);
  return std::make_shared<ImageSurface>(pixels, physical, std::move(metrics), true);
}

QImage ImageSurface::NewImage() const {
  QImage image(pixels_, QImage::Format_RGB32);
  image.fill(Qt::white);
  // The horizontal resolution serves both axes; a surface without physical width counts as 96 dpi.
  const double dpi = physical_.width() > 0 ? pixels_.width() * kTwipsPerInch / physical_.width() : 96;
  image.setDotsPerMeterX(static_cast<int>(std::lround(dpi * kInchesPerMetre)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(dpi * kInchesPerMetre)));
  return image;
}

void ImageSurface::Begin() {
  if (painter_) return;
  painter_ = std::make_unique<QPainter>(&pages_.back());
  page_.emplace(*painter_, physical_, QSizeF(pixels_), metrics_, screen_);
}

void ImageSurface::End() {
  // page_ holds a reference to the painter, so it goes first.
  page_.reset();
  if (painter_) painter_->end();
  painter_.reset();
}

void ImageSurface::Draw(const DrawOp& op) {
  if (const auto* mark = std::get_if<MarkOp>(&op.body)) {
    if (mark->mark == Mark::NewPage) {
      // The painter points into pages_, and push_back may move its elements.
      End();
      pages_.push_back(NewImage());
      return;
    }
    // EndDoc and KillDoc leave the images as they are; Cls goes on to the page painter, which
    // fills the page white.
    if (mark->mark != Mark::Cls) return;
  }
  Begin();
  page_->Paint(op);
}

const QImage& ImageSurface::Image() {
  End();
  return pages_.back();
}

const std::vector<QImage>& ImageSurface::Pages() {
  End();
  return pages_;
}

void ImageSurface::Resize(QSize pixels, double dpi, bool scaleDrawing) {
  End();
  const QImage old = pages_.back();
  pixels_ = pixels.expandedTo(QSize(1, 1));
  physical_ = QSizeF(pixels_.width() * kTwipsPerInch / dpi, pixels_.height() * kTwipsPerInch / dpi);
  QImage image = NewImage();
  {
    QPainter p(&image);
    if (scaleDrawing) {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(QRect(QPoint(0, 0), pixels_), old);
    } else {
      p.drawImage(QPoint(0, 0), old);
    }
  }
  pages_.back() = image;
}

}  // namespace quorvane::platform
