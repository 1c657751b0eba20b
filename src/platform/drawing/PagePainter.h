#pragma once
// Paints drawing operations with a QPainter onto a device of known size:
// the one painting code of the image, printer and PDF back ends.

#include <QColor>
#include <QPainter>
#include <QRawFont>
#include <optional>
#include <vector>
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
  // Paper output: consecutive plain lines in one pen are gathered and drawn
  // in one call (the same strokes, one state change in a PDF); overlapping
  // solid vertical ones in one device pixel column become one stroke from
  // the highest to the lowest end. Flush draws what is gathered; call it
  // before a new page and at the end.
  void GatherLines(bool on) { gather_ = on; }
  void Flush();
  // White, the colour of a cleared surface.
  void Clear();

 private:
  QPen PenFor(const Pen& pen) const;
  void UseFont(const FontSpec& spec, double pixelSize);
  // Text placed glyph by glyph at the advances TextMetrics measures.
  void DrawText(const TextOp& text, QPointF baseline);
  double Px(double twips) const { return twips * pxPerTwip_; }
  // Sets the stroke pen and no brush, unless they are already set.
  void StrokeWith(const Pen& pen);
  // Adds a line to those gathered; `solid` when its pen has no dashes.
  void Gather(const QLineF& line, bool solid);

  QPainter& painter_;
  QSizeF physical_;
  QSizeF pixels_;
  double pxPerTwip_;
  TextMetrics metrics_;
  bool screen_;
  // The font in use, made again only when the text's font changes.
  FontSpec fontSpec_;
  double fontPixels_ = -1;
  QRawFont rawFont_;  // the same font at the same size, for placing glyphs
  std::optional<Pen> strokePen_;  // the pen and empty brush last set for strokes
  int page_ = 0;
  bool gather_ = false;
  std::vector<QLineF> lines_;  // gathered, in pixels, drawn in strokePen_
};

}  // namespace quorvane::platform
