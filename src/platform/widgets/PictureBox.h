#pragma once
// A picture of a window: a cached image that drawing procedures draw on
// through its OutputDevice, plus named overlays (locator lines, window
// markers, the zoom rectangle, the motion cursor and disc, a thumbnail
// frame, "Selected" labels) drawn over the cache.
//
// - A paint event only copies the cache and draws the overlays; it never
//   runs a drawing procedure. Drawing procedures run when their callers say,
//   and once after a resize has settled (the Resized signal).
// - Cls clears the picture and removes the overlays.
// - Mouse positions arrive in the picture's current user scale.
// - It keeps a recording of what was drawn since the last Cls, for tests and
//   the check tools.

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawing/ImageSurface.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/Recording.h"

namespace quorvane::platform {

enum class OverlayKind { Line, Rectangle, Disc, Frame, Label };

struct Overlay {
  OverlayKind kind = OverlayKind::Line;
  // In the user scale in force when it was set. A line runs from (x1, y1)
  // to (x2, y2); a rectangle or frame has those corners; a disc has its
  // centre at (x1, y1) and its radius x2 in physical twips; a label's text
  // has its top-left at (x1, y1).
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t color = 0;  // 0x00BBGGRR
  QString text;       // a label's text
  ScaleRect scale;
};

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(TextMetrics metrics, QWidget* parent = nullptr);
  ~PictureBox() override;

  OutputDevice& Device() { return *device_; }

  // The picture's size in twips (ScaleWidth of a twip scale).
  double TwipsWidth() const;
  double TwipsHeight() const;

  void SetOverlay(const QString& name, const Overlay& overlay);
  // An overlay in the device's current scale.
  void SetOverlay(const QString& name, OverlayKind kind, double x1, double y1, double x2, double y2,
                  int32_t color = 0, const QString& text = {});
  void RemoveOverlay(const QString& name);
  void ClearOverlays();
  const std::map<QString, Overlay>& Overlays() const { return overlays_; }

  // The tooltip (readouts write it; a failed readout leaves it empty).
  void SetToolTipText(const QString& text);
  QString ToolTipText() const { return toolTip(); }

  // The cache as it stands (pending traces drawn).
  const QImage& Image();
  // What was drawn since the last Cls, then the overlays, as JSON objects.
  std::vector<std::string> Recording();

  // The pixel of the widget where the user-scale point (x, y) lies.
  QPointF ToPixel(double x, double y) const;

  // A page picture: after a resize its drawing is scaled to the new size
  // rather than kept at the top-left corner.
  void SetScaleOnResize(bool on) { scaleOnResize_ = on; }

  // Ends a resize at once: the cache takes the new size and Resized is
  // emitted (tests and the tools do not wait for the pause).
  void SettleResize();

 signals:
  // Buttons: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt.
  void MouseDown(int button, int shift, double x, double y);
  void MouseMove(int button, int shift, double x, double y);
  void MouseUp(int button, int shift, double x, double y);
  void DblClick();
  // The picture has a new size: drawings that fill it run again.
  void Resized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  class PictureSurface;
  QPointF ToUser(QPointF pixel) const;
  double Dpi() const;

  TextMetrics metrics_;
  std::shared_ptr<ImageSurface> image_;
  std::shared_ptr<RecordingSurface> recording_;
  std::unique_ptr<OutputDevice> device_;
  std::map<QString, Overlay> overlays_;
  QTimer settle_;
  bool scaleOnResize_ = false;
};

}  // namespace quorvane::platform
