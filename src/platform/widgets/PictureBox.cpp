/*
 * Keeps an image of what was drawn and paints it with named overlays on top. Drawing goes through
 * the device to an inner surface, which passes each operation to both the image and the recording
 * and asks for a repaint. Operations can wait in the device, so painting, reading the image or
 * recording, and resizing flush it first. Resize events only restart a timer; when it fires, the
 * image and recording take the new size and Resized tells callers to draw again.
 */
#include "platform/widgets/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "platform/drawing/PagePainter.h"

namespace quorvane::platform {
namespace {

// Each resize event restarts this wait, so dragging a window edge gives one Resized, 150 ms after
// the last change.
constexpr int kSettleMs = 150;

int ButtonsOf(Qt::MouseButtons buttons) {
  int b = 0;
  if (buttons & Qt::LeftButton) b |= 1;
  if (buttons & Qt::RightButton) b |= 2;
  if (buttons & Qt::MiddleButton) b |= 4;
  return b;
}

int ShiftOf(Qt::KeyboardModifiers modifiers) {
  int s = 0;
  if (modifiers & Qt::ShiftModifier) s |= 1;
  if (modifiers & Qt::ControlModifier) s |= 2;
  if (modifiers & Qt::AltModifier) s |= 4;
  return s;
}

const char* KindName(OverlayKind kind) {
  switch (kind) {
    case OverlayKind::Line: return "line";
    case OverlayKind::Rectangle: return "rect";
    case OverlayKind::Disc: return "disc";
    case OverlayKind::Frame: return "frame";
    case OverlayKind::Label: return "label";
  }
  return "line";
}

}  // namespace

// Draws on the cache and the recording at once, and repaints the widget.
class PictureBox::PictureSurface final : public platform::Surface {
 public:
  explicit PictureSurface(PictureBox& box) : box_(box) {}
  QSizeF PhysicalSize() const override { return box_.image_->PhysicalSize(); }
  void Draw(const DrawOp& op) override {
    // Overlays live outside the image, so a Cls has to drop them here; a repaint would otherwise
    // draw them over the cleared picture.
    if (const auto* mark = std::get_if<MarkOp>(&op.body); mark && mark->mark == Mark::Cls) box_.overlays_.clear();
    box_.image_->Draw(op);
    box_.recording_->Draw(op);
    box_.update();
  }

 private:
  PictureBox& box_;
};

PictureBox::PictureBox(TextMetrics metrics, QWidget* parent) : QWidget(parent), metrics_(std::move(metrics)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // The surface reaches image_ and recording_ through the box, so both must exist before the
  // device is made on it.
  image_ = ImageSurface::Window(size(), Dpi(), metrics_);
  recording_ = std::make_shared<RecordingSurface>(image_->PhysicalSize(), true);
  device_ = std::make_unique<OutputDevice>(std::make_shared<PictureSurface>(*this), metrics_, false);
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &PictureBox::SettleResize);
}

PictureBox::~PictureBox() = default;

double PictureBox::Dpi() const { return logicalDpiX() > 0 ? logicalDpiX() : 96; }

double PictureBox::TwipsWidth() const { return image_->PhysicalSize().width(); }
double PictureBox::TwipsHeight() const { return image_->PhysicalSize().height(); }

void PictureBox::SetOverlay(const QString& name, const Overlay& overlay) {
  overlays_[name] = overlay;
  update();
}

void PictureBox::SetOverlay(const QString& name, OverlayKind kind, double x1, double y1, double x2, double y2,
                            int32_t color, const QString& text) {
  // The scale is copied into the overlay, so a later change of the device's scale does not move
  // it.
  SetOverlay(name, Overlay{kind, x1, y1, x2, y2, color, text, device_->UserScale()});
}

void PictureBox::RemoveOverlay(const QString& name) {
  if (overlays_.erase(name)) update();
}

void PictureBox::ClearOverlays() {
  overlays_.clear();
  update();
}

void PictureBox::SetToolTipText(const QString& text) { setToolTip(text); }

const QImage& PictureBox::Image() {
  device_->Flush();
  return image_->Image();
}

std::vector<std::string> PictureBox::Recording() {
  device_->Flush();
  std::vector<std::string> lines = recording_->JsonLines();
  for (const auto& [name, o] : overlays_)
    lines.push_back(OverlayJson({name, QString::fromLatin1(KindName(o.kind)), o.x1, o.y1, o.x2, o.y2},
                                device_->Page(), o.scale));
  return lines;
}

QPointF PictureBox::ToUser(QPointF pixel) const {
  const ScaleRect s = device_->UserScale();
  const QSizeF physical = image_->PhysicalSize();
  // The width in pixels, at least 1 so that an empty picture does not divide by zero. At 96 dpi,
  // 14400 twips are 960 pixels; with left 0 and width 100, pixel 480 becomes 50.
  const double w = std::max(1.0, physical.width() * Dpi() / 1440.0);
  const double h = std::max(1.0, physical.height() * Dpi() / 1440.0);
  return {s.left + pixel.x() * s.width / w, s.top + pixel.y() * s.height / h};
}

QPointF PictureBox::ToPixel(double x, double y) const {
  const UserToTwips map(device_->UserScale(), image_->PhysicalSize());
  return {map.X(x) * Dpi() / 1440.0, map.Y(y) * Dpi() / 1440.0};
}

void PictureBox::paintEvent(QPaintEvent*) {
  device_->Flush();
  QPainter p(this);
  p.drawImage(QPoint(0, 0), image_->Image());
  // Until a resize settles, the image may be smaller than the widget. Qt does not clear an
  // opaque-paint widget, so the uncovered right and bottom strips must be filled here or they
  // could show stale pixels.
  if (image_->Image().width() < width() || image_->Image().height() < height()) {
    p.fillRect(QRect(image_->Image().width(), 0, width(), height()), Qt::white);
    p.fillRect(QRect(0, image_->Image().height(), width(), height()), Qt::white);
  }
  const QSizeF physical = image_->PhysicalSize();
  const double pxPerTwip = Dpi() / 1440.0;
  for (const auto& [name, o] : overlays_) {
    const UserToTwips map(o.scale, physical);
    const QPointF a(map.X(o.x1) * pxPerTwip, map.Y(o.y1) * pxPerTwip);
    const QPointF b(map.X(o.x2) * pxPerTwip, map.Y(o.y2) * pxPerTwip);
    QPen pen(ColorFromBgr(o.color));
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (o.kind) {
      case OverlayKind::Line:
        p.drawLine(a, b);
        break;
      case OverlayKind::Rectangle:
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(QRectF(a, b).normalized());
        break;
      case OverlayKind::Frame:
        pen.setWidth(2);
        p.setPen(pen);
        p.drawRect(QRectF(a, b).normalized());
        break;
      case OverlayKind::Disc: {
        // The radius is in twips and skips the user scale, so the disc stays round when the x and
        // y scales differ: 150 twips at 96 dpi give 10 pixels.
        const double r = o.x2 * pxPerTwip;
        p.setBrush(ColorFromBgr(o.color));
        p.drawEllipse(a, r, r);
        break;
      }
      case OverlayKind::Label:
        p.drawText(a + QPointF(0, fontMetrics().ascent()), o.text);
        break;
    }
  }
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  settle_.start();
}

void PictureBox::SettleResize() {
  settle_.stop();
  // A resize that ends at the image's own size changes nothing and emits no Resized. A side of 0
  // counts as 1 here.
  if (image_->Image().size() == size().expandedTo(QSize(1, 1))) return;
  device_->Flush();
  image_->Resize(size(), Dpi(), scaleOnResize_);
  recording_->SetPhysicalSize(image_->PhysicalSize());
  update();
  emit Resized();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  const QPointF p = ToUser(event->position());
  emit MouseDown(ButtonsOf(event->button()), ShiftOf(event->modifiers()), p.x(), p.y());
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = ToUser(event->position());
  // A move reports the buttons held, so left and right together give 3 and none gives 0; press and
  // release report the one that changed.
  emit MouseMove(ButtonsOf(event->buttons()), ShiftOf(event->modifiers()), p.x(), p.y());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF p = ToUser(event->position());
  emit MouseUp(ButtonsOf(event->button()), ShiftOf(event->modifiers()), p.x(), p.y());
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent*) { emit DblClick(); }

}  // namespace quorvane::platform
