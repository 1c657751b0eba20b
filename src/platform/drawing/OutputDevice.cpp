/*
 * Turns drawing calls into operations for a Surface, keeping the current point, pen, font, scale
 * and page between calls. Most operations go out through Emit at once, while plain segments from
 * the current point gather in pending_ until something breaks the run and Flush sends them. Emit
 * flushes first, so the back end receives operations in the order they were drawn. After KillDoc,
 * Emit drops what it is given until a scale is set or Cls is called, though the current point goes
 * on moving.
 */
#include "platform/drawing/OutputDevice.h"

#include <algorithm>
#include <cmath>

#include "common/NumberFormat.h"
#include "common/RuntimeError.h"

namespace quorvane::platform {
namespace {

constexpr int kZoneColumns = 14;
// Keeps a position that rounding left a hair short of a column edge from counting as the column
// before.
constexpr double kColumnSlack = 1e-9;

// NaN fails the comparison too, so it also becomes 1.
double Positive(double v) { return v > 0 ? v : 1.0; }

}  // namespace

PrintItem PrintItem::Number(double value) { return PrintItem(QString::fromStdString(Str(value)) + QLatin1Char(' ')); }

OutputDevice::OutputDevice(std::shared_ptr<Surface> surface, TextMetrics metrics, bool isPrinter)
    : surface_(std::move(surface)), metrics_(std::move(metrics)), isPrinter_(isPrinter) {}

OutputDevice::~OutputDevice() {
  try {
    Flush();
  } catch (...) {
    // A back end that fails while the device goes away loses the last trace only.
  }
}

ScaleRect OutputDevice::Current() const {
  if (scale_) return *scale_;
  const QSizeF size = surface_->PhysicalSize();
  return {0, 0, Positive(size.width()), Positive(size.height())};
}

void OutputDevice::SetScale(const ScaleRect& s) {
  // Checked before anything changes: a rejected scale leaves the old one and the gathered trace
  // untouched.
  if (s.width == 0 || s.height == 0 || !std::isfinite(s.width) || !std::isfinite(s.height) ||
      !std::isfinite(s.left) || !std::isfinite(s.top))
    throw RuntimeError(kErrInvalidPropertyValue);
  Flush();
  scale_ = s;
  killed_ = false;  // setting a scale starts a page
}

// Corners (0, 100) and (200, 0) give width 200 and height -100, so y grows upward.
void OutputDevice::Scale(double x1, double y1, double x2, double y2) { SetScale({x1, y1, x2 - x1, y2 - y1}); }

void OutputDevice::ResetScale() {
  Flush();
  scale_.reset();
  killed_ = false;
}

void OutputDevice::SetScaleMember(double ScaleRect::*member, double v) {
  // Starts from the scale in force, so setting one member first fixes the other three at their
  // physical twips values.
  ScaleRect s = Current();
  s.*member = v;
  SetScale(s);
}

void OutputDevice::SetScaleLeft(double v) { SetScaleMember(&ScaleRect::left, v); }
void OutputDevice::SetScaleTop(double v) { SetScaleMember(&ScaleRect::top, v); }
void OutputDevice::SetScaleWidth(double v) { SetScaleMember(&ScaleRect::width, v); }
void OutputDevice::SetScaleHeight(double v) { SetScaleMember(&ScaleRect::height, v); }

void OutputDevice::SetDrawWidth(int width) {
  if (width < 1 || width > 32767) throw RuntimeError(kErrInvalidPropertyValue);
  pen_.width = width;
}

void OutputDevice::SetDrawStyle(int style) {
  if (style < kSolid || style > kInsideSolid) throw RuntimeError(kErrInvalidPropertyValue);
  pen_.style = style;
}

void OutputDevice::SetFont(const FontSpec& font) {
  // Goes first because it throws on a bad size, before the rest of the font is replaced.
  SetFontSize(font.size);
  font_ = font;
}

void OutputDevice::SetFontSize(double points) {
  // Written as a negation so that NaN is refused as well.
  if (!(points > 0) || points > 2160) throw RuntimeError(kErrInvalidPropertyValue);
  font_.size = points;
}

double OutputDevice::ToUserX(double twips) const {
  // With a user width of 100 over 12000 twips, 240 twips become 2 units; a negative width gives a
  // negative result.
  return twips * Current().width / Positive(surface_->PhysicalSize().width());
}
double OutputDevice::ToUserY(double twips) const {
  return twips * Current().height / Positive(surface_->PhysicalSize().height());
}

double OutputDevice::TextWidth(QStringView text) const {
  double widest = 0;
  for (QStringView line : text.split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    widest = std::max(widest, metrics_.Width(font_, line));
  }
  return ToUserX(widest);
}

double OutputDevice::TextHeight(QStringView text) const {
  const qsizetype lines = text.count(u'\n') + 1;
  return ToUserY(metrics_.LineHeight(font_) * static_cast<double>(lines));
}

void OutputDevice::NewLine() {
  x_ = Current().left;
  // Under a negative height ToUserY is negative too, so the step still goes down the paper.
  y_ += ToUserY(metrics_.LineHeight(font_));
}

void OutputDevice::PrintText(const QString& text) {
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // Breaks come before each line but the first, so a text ending in a line feed leaves the point
    // at the start of the next line.
    if (i > 0) NewLine();
    if (line.isEmpty()) continue;
    TextOp op;
    op.x = x_;
    op.y = y_;
    op.w = ToUserX(metrics_.Width(font_, line));
    op.h = ToUserY(metrics_.LineHeight(font_));
    op.text = line;
    op.font = font_;
    op.color = pen_.color;
    x_ += op.w;
    Emit(std::move(op));
  }
}

void OutputDevice::Print(std::initializer_list<PrintItem> items, PrintEnd end) {
  const double left = Current().left;
  const double column = ToUserX(metrics_.AverageCharWidth(font_));
  // With columns 100 wide, a point 1450 from the left is in column 15, which is zone 1, and
  // nextZone moves it to 2800. A point already at the start of a zone moves on a full zone.
  auto columnOf = [&] { return static_cast<long long>(std::floor((x_ - left) / column + kColumnSlack)) + 1; };
  auto nextZone = [&] {
    const long long zone = (columnOf() - 1) / kZoneColumns;
    x_ = left + static_cast<double>((zone + 1) * kZoneColumns) * column;
  };
  for (const PrintItem& item : items) {
    switch (item.kind) {
      case PrintItem::Kind::Text:
        PrintText(item.text);
        break;
      case PrintItem::Kind::Tab: {
        // Tab 10 stands nine columns from the left; n below 1 counts as 1. Dividing by the signed
        // column makes the test below hold for a negative width too.
        const double target = left + static_cast<double>(std::max(item.n, 1) - 1) * column;
        if ((x_ - target) / column > kColumnSlack) NewLine();
        x_ = target;
        break;
      }
      case PrintItem::Kind::Spc:
        x_ += ToUserX(metrics_.Width(font_, u" ")) * std::max(item.n, 0);
        break;
      case PrintItem::Kind::Zone:
        nextZone();
        break;
    }
  }
  if (end == PrintEnd::NewLine) NewLine();
  if (end == PrintEnd::NextZone) nextZone();
}

void OutputDevice::Line(double x1, double y1, double x2, double y2, std::optional<int32_t> color, LineShape shape) {
  LineOp op;
  op.shape = shape;
  op.x1 = x1;
  op.y1 = y1;
  op.x2 = x2;
  op.y2 = y2;
  op.pen = pen_;
  if (color) op.pen.color = *color;
  x_ = x2;
  y_ = y2;
  // A filled box is painted from its colour alone, so the invisible style does not suppress it.
  if (pen_.style == kInvisible && shape != LineShape::FilledBox) {
    Flush();
    return;
  }
  Emit(std::move(op));
}

void OutputDevice::LineTo(double x2, double y2, std::optional<int32_t> color, LineShape shape) {
  if (shape != LineShape::Line) {
    Line(x_, y_, x2, y2, color, shape);
    return;
  }
  Pen pen = pen_;
  if (color) pen.color = *color;
  const QPointF from(x_, y_);
  x_ = x2;
  y_ = y2;
  if (pen.style == kInvisible || killed_) {
    Flush();
    return;
  }
  // The segment joins the trace only if pen and scale are unchanged and it starts where the trace
  // ends. From (0, 0), LineTo (1, 1) and then (2, 0) make one trace of three points; moving the
  // current point elsewhere in between starts another.
  if (!pending_.empty() && pen == pendingPen_ && pendingScale_ == Current() && pending_.back() == from) {
    pending_.emplace_back(x2, y2);
    return;
  }
  Flush();
  pending_ = {from, QPointF(x2, y2)};
  pendingPen_ = pen;
  pendingScale_ = Current();
}

void OutputDevice::PSet(double x, double y, std::optional<int32_t> color) {
  x_ = x;
  y_ = y;
  Emit(PointOp{x, y, color.value_or(pen_.color), pen_.width});
}

void OutputDevice::PaintPicture(const QImage& picture, double x, double y, double width, double height) {
  if (picture.isNull()) throw RuntimeError(kErrInvalidPropertyValue);
  Emit(PictureOp{picture, x, y, width, height});
}

void OutputDevice::Cls() {
  // The gathered trace is dropped, not sent, as the surface is about to be cleared. killed_ must
  // be reset before Emit, which would otherwise discard the mark.
  pending_.clear();
  killed_ = false;
  Emit(MarkOp{Mark::Cls});
  x_ = Current().left;
  y_ = Current().top;
}

void OutputDevice::NewPage() {
  if (killed_) return;
  Emit(MarkOp{Mark::NewPage});
  // Counted up after the mark, which therefore carries the number of the page it ends, as does a
  // trace flushed ahead of it.
  ++page_;
}

void OutputDevice::EndDoc() {
  Emit(MarkOp{Mark::EndDoc});
  page_ = 1;
}

void OutputDevice::KillDoc() {
  // Sent before killed_ is set, or Emit would drop the mark itself.
  Emit(MarkOp{Mark::KillDoc});
  killed_ = true;
  page_ = 1;
}

void OutputDevice::Emit(OpBody body) {
  if (killed_) return;
  Flush();
  surface_->Draw(DrawOp{page_, Current(), std::move(body)});
}

void OutputDevice::Flush() {
  if (pending_.empty()) return;
  std::vector<QPointF> points;
  // Emptied before Draw, so a trace whose drawing throws is not sent a second time by the next
  // flush or the destructor.
  points.swap(pending_);
  DrawOp op{page_, pendingScale_, {}};
  if (points.size() == 2) {
    op.body = LineOp{LineShape::Line, points[0].x(), points[0].y(), points[1].x(), points[1].y(), pendingPen_};
  } else {
    op.body = PolylineOp{std::move(points), pendingPen_};
  }
  surface_->Draw(op);
}

double FitFontSize(OutputDevice& d, double points, double scale, double room, const std::function<double()>& width) {
  constexpr double kSmallest = 6;
  // Whole half-point steps, so no size is missed to rounding.
  const int steps = std::max(0, static_cast<int>(std::floor((points - kSmallest) * 2 + 1e-9)));
  double chosen = points;
  for (int k = 0; k <= steps; ++k) {
    chosen = points - k / 2.0;
    // Set before width() is called, since that measures in the device's font; the last size tried
    // stays in force on return.
    d.SetFontSize(chosen * scale);
    if (width() <= room) break;
  }
  return chosen;
}

}  // namespace quorvane::platform
