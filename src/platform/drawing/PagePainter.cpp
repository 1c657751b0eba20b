#include "platform/drawing/PagePainter.h"

#include <QPaintDevice>
#include <QGlyphRun>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvane::platform {
namespace {

constexpr double kTwipsPerDrawWidth = 15;
// Dash patterns in physical twips.
constexpr double kDashTwips = 180, kDotTwips = 45, kGapTwips = 60;

// A trace drawn with far more points than the picture has pixel columns,
// reduced to what the columns can show: per column the first, lowest,
// highest and last point. Only for traces whose x never decreases.
std::vector<QPointF> Thinned(const std::vector<QPointF>& px) {
  std::vector<QPointF> out;
  out.reserve(1024);
  size_t i = 0;
  while (i < px.size()) {
    const double column = std::floor(px[i].x());
    const QPointF first = px[i];
    QPointF low = first, high = first, last = first;
    size_t j = i + 1;
    while (j < px.size() && std::floor(px[j].x()) == column) {
      if (px[j].y() < low.y()) low = px[j];
      if (px[j].y() > high.y()) high = px[j];
      last = px[j];
      ++j;
    }
    out.push_back(first);
    if (j - i > 1) {
      if (low.x() <= high.x()) {
        out.push_back(low);
        out.push_back(high);
      } else {
        out.push_back(high);
        out.push_back(low);
      }
      out.push_back(last);
    }
    i = j;
  }
  return out;
}

}  // namespace

QColor ColorFromBgr(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

PagePainter::PagePainter(QPainter& painter, QSizeF physical, QSizeF pixels, TextMetrics metrics, bool screen)
    : painter_(painter),
      physical_(physical),
      pixels_(pixels),
      pxPerTwip_(physical.width() > 0 ? pixels.width() / physical.width() : 1.0),
      metrics_(std::move(metrics)),
      screen_(screen) {}

void PagePainter::Clear() { painter_.fillRect(QRectF(QPointF(0, 0), pixels_), Qt::white); }

QPen PagePainter::PenFor(const Pen& pen) const {
  double width = std::max(1.0, Px(pen.width * kTwipsPerDrawWidth));
  // A screen draws whole pixels; a pen of one pixel takes the fast hairline.
  if (screen_) width = std::max(1.0, std::floor(width + 0.25));
  QPen p(ColorFromBgr(pen.color), screen_ && width == 1 ? 0 : width);
  if (width > 1.5) {
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
  } else {
    p.setCapStyle(Qt::FlatCap);
  }
  auto unit = [&](double twips) { return std::max(1.0, Px(twips)) / width; };
  switch (pen.style) {
    case kDash: p.setDashPattern({unit(kDashTwips), unit(kGapTwips)}); break;
    case kDot: p.setDashPattern({unit(kDotTwips), unit(kGapTwips)}); break;
    case kDashDot: p.setDashPattern({unit(kDashTwips), unit(kGapTwips), unit(kDotTwips), unit(kGapTwips)}); break;
    case kDashDotDot: p.setDashPattern({unit(kDashTwips), unit(kGapTwips), unit(kDotTwips), unit(kGapTwips), unit(kDotTwips), unit(kGapTwips)}); break;
    default: break;
  }
  return p;
}

void PagePainter::UseFont(const FontSpec& spec, double pixelSize) {
  if (spec == fontSpec_ && pixelSize == fontPixels_) return;
  fontSpec_ = spec;
  fontPixels_ = pixelSize;
  QFont font = TextMetrics::DrawingFont(spec);
  const int dpi = painter_.device() ? painter_.device()->logicalDpiY() : 72;
  font.setPointSizeF(std::max(0.01, pixelSize * 72.0 / std::max(dpi, 1)));
  painter_.setFont(font);
  rawFont_ = QRawFont::fromFont(font);
  if (rawFont_.isValid()) rawFont_.setPixelSize(std::max(0.01, pixelSize));
}

// Every glyph stands where the advances that measured the text put it, so a
// text ends where its measured width says and the blanks at its end keep
// their width on every device. A text the font cannot map glyph for
// character is left to the painter.
void PagePainter::DrawText(const TextOp& text, QPointF baseline) {
  const QString& s = text.text;
  const QList<quint32> glyphs = rawFont_.isValid() ? rawFont_.glyphIndexesForString(s) : QList<quint32>();
  QList<QPointF> positions;
  positions.reserve(s.size());
  double advance = 0;  // physical twips
  for (qsizetype i = 0; i < s.size(); ++i) {
    const qsizetype length = s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
    positions.append(QPointF(advance * pxPerTwip_, 0));
    advance += metrics_.Width(text.font, QStringView(s).mid(i, length));
    i += length - 1;
  }
  if (glyphs.size() != positions.size()) {
    painter_.drawText(baseline, s);
    return;
  }
  QGlyphRun run;
  run.setRawFont(rawFont_);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  run.setUnderline(text.font.underline);
  painter_.drawGlyphRun(baseline, run);
}

void PagePainter::StrokeWith(const Pen& pen) {
  // A page of many strokes in one pen sets it once: every change of pen is
  // a change of state in a PDF.
  if (strokePen_ && *strokePen_ == pen) return;
  painter_.setPen(PenFor(pen));
  painter_.setBrush(Qt::NoBrush);
  strokePen_ = pen;
}

void PagePainter::Flush() {
  if (lines_.empty()) return;
  if (lines_.size() == 1) {
    painter_.drawLine(lines_.front());
  } else {
    QPainterPath path;
    for (const QLineF& l : lines_) {
      path.moveTo(l.p1());
      path.lineTo(l.p2());
    }
    painter_.drawPath(path);
  }
  lines_.clear();
}

void PagePainter::Gather(const QLineF& line, bool solid) {
  // A solid vertical stroke in the device pixel column of the one before,
  // overlapping it, joins it: the two cover the pixels the longer one
  // covers. Long records put several bars in each column of the page.
  if (solid && !lines_.empty() && line.x1() == line.x2()) {
    QLineF& last = lines_.back();
    if (last.x1() == last.x2() && std::floor(last.x1()) == std::floor(line.x1())) {
      const double top = std::min(line.y1(), line.y2()), bottom = std::max(line.y1(), line.y2());
      const double lastTop = std::min(last.y1(), last.y2()), lastBottom = std::max(last.y1(), last.y2());
      if (top <= lastBottom && lastTop <= bottom) {
        last = QLineF(last.x1(), std::min(top, lastTop), last.x1(), std::max(bottom, lastBottom));
        return;
      }
    }
  }
  lines_.push_back(line);
}

void PagePainter::Paint(const DrawOp& op) {
  if (gather_) {
    const auto* line = std::get_if<LineOp>(&op.body);
    const bool gathers = line && line->shape == LineShape::Line && op.page == page_ && strokePen_ &&
                         *strokePen_ == line->pen;
    if (!gathers) Flush();
  }
  if (op.page != page_) {  // a new page starts with its own state
    strokePen_.reset();
    page_ = op.page;
  }
  const UserToTwips map(op.scale, physical_);
  const double sy = physical_.height() > 0 ? pixels_.height() / physical_.height() : 1.0;
  auto X = [&](double x) { return map.X(x) * pxPerTwip_; };
  auto Y = [&](double y) { return map.Y(y) * sy; };

  if (const auto* text = std::get_if<TextOp>(&op.body)) {
    UseFont(text->font, text->font.size * 20 * sy);
    painter_.setPen(ColorFromBgr(text->color));
    strokePen_.reset();
    DrawText(*text, QPointF(X(text->x), Y(text->y) + metrics_.Ascent(text->font) * sy));
  } else if (const auto* line = std::get_if<LineOp>(&op.body)) {
    const QPointF a(X(line->x1), Y(line->y1)), b(X(line->x2), Y(line->y2));
    if (line->shape == LineShape::FilledBox) {
      const QRectF r = QRectF(a, b).normalized();
      painter_.fillRect(r.adjusted(0, 0, 1, 1), ColorFromBgr(line->pen.color));
    } else {
      StrokeWith(line->pen);
      if (line->shape == LineShape::Box)
        painter_.drawRect(QRectF(a, b).normalized());
      else if (gather_)
        Gather(QLineF(a, b), line->pen.style == kSolid);
      else
        painter_.drawLine(a, b);
    }
  } else if (const auto* poly = std::get_if<PolylineOp>(&op.body)) {
    std::vector<QPointF> px;
    px.reserve(poly->points.size());
    bool monotonic = true;
    for (const QPointF& p : poly->points) {
      px.emplace_back(X(p.x()), Y(p.y()));
      if (px.size() > 1 && px.back().x() < px[px.size() - 2].x()) monotonic = false;
    }
    if (screen_ && monotonic && px.size() > 2 * static_cast<size_t>(pixels_.width() + 1)) px = Thinned(px);
    StrokeWith(poly->pen);
    painter_.drawPolyline(px.data(), static_cast<int>(px.size()));
  } else if (const auto* point = std::get_if<PointOp>(&op.body)) {
    const QPointF p(X(point->x), Y(point->y));
    const double width = Px(point->width * kTwipsPerDrawWidth);
    if (width <= 1.5) {
      strokePen_.reset();
      painter_.setPen(QPen(ColorFromBgr(point->color), 1));
      painter_.drawPoint(p);
    } else {
      strokePen_.reset();
      painter_.setPen(Qt::NoPen);
      painter_.setBrush(ColorFromBgr(point->color));
      painter_.drawEllipse(p, width / 2, width / 2);
      painter_.setBrush(Qt::NoBrush);
    }
  } else if (const auto* picture = std::get_if<PictureOp>(&op.body)) {
    const QRectF target = QRectF(QPointF(X(picture->x), Y(picture->y)),
                                 QPointF(X(picture->x + picture->w), Y(picture->y + picture->h)))
                              .normalized();
    painter_.drawImage(target, picture->image);
  } else if (const auto* mark = std::get_if<MarkOp>(&op.body)) {
    if (mark->mark == Mark::Cls) Clear();
  }
}

}  // namespace quorvane::platform
