#pragma once
// Paints drawing operations with a QPainter onto a device of known size:
// the one painting code of the image, printer and PDF back ends.

#include <QColor>
#include <QPainter>
#include <QSizeF>

#include "platform/drawing/DrawOps.h"
#include "platform/drawing/TextMetrics.h"

namespace quorvane::platform {

// 0x00BBGGRR to a colour.
QColor ColorFromBgr(int32_t bgr);

class PagePainter {
 public:
  // `physical` is the page in twips; `pixels` the painter's device size.
  // With `thin`, a trace with more points than pixel columns is drawn as
  // the minimum and maximum of each column (screens only).
  PagePainter(QPainter& painter, QSizeF physical, QSizeF pixels, TextMetrics metrics, bool thin);

  void Paint(const DrawOp& op);
  // White, the colour of a cleared surface.
  void Clear();

 private:
  QPen PenFor(const Pen& pen) const;
  double Px(double twips) const { return twips * pxPerTwip_; }

  QPainter& painter_;
  QSizeF physical_;
  QSizeF pixels_;
  double pxPerTwip_;
  TextMetrics metrics_;
  bool thin_;
};

}  // namespace quorvane::platform
