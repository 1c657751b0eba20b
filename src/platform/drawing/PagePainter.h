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
  // A `screen` picture draws a trace with more points than pixel columns as
  // the first, lowest, highest and last point of each column, and pens in
  // whole pixels (paper never thins and keeps exact widths).
  PagePainter(QPainter& painter, QSizeF physical, QSizeF pixels, TextMetrics metrics, bool screen);

  void Paint(const DrawOp& op);
  // White, the colour of a cleared surface.
  void Clear();

 private:
  QPen PenFor(const Pen& pen) const;
  void UseFont(const FontSpec& spec, double pixelSize);
  double Px(double twips) const { return twips * pxPerTwip_; }

  QPainter& painter_;
  QSizeF physical_;
  QSizeF pixels_;
  double pxPerTwip_;
  TextMetrics metrics_;
  bool screen_;
  // The font in use, made again only when the text's font changes.
  FontSpec fontSpec_;
  double fontPixels_ = -1;
};

}  // namespace quorvane::platform
