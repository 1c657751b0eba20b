#pragma once
// The one drawing surface of every renderer and view: a picture, the
// printer, a PDF or a recording, with the classic surface's semantics.
//
// - User scale: Scale(), or ScaleLeft/Top/Width/Height set one at a time.
//   Until one is set the scale is physical twips over the whole surface. A
//   negative height makes y grow upward. A zero width or height raises
//   error 380; nothing ever divides by zero.
// - Current point: CurrentX/CurrentY. Text prints with the top-left of its
//   cell there; Line without a start point starts there; Line, PSet and
//   Print move it.
// - Pen: ForeColor (0x00BBGGRR), DrawWidth (n x 15 physical twips, at least
//   one device pixel), DrawStyle (5: invisible, the point moves).
// - Font: name, size in physical points, bold, italic, underline. The device
//   never applies a font scale: callers multiply sizes themselves.
// - Jobs: NewPage, EndDoc and KillDoc. After KillDoc nothing reaches the back
//   end until a page-starting call (a scale is set, or Cls).
//
// Consecutive Line-from-current-point segments with one pen reach the back
// end as one polyline, every sample a vertex.

#include <QImage>
#include <QString>
#include <QStringView>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "platform/drawing/DrawOps.h"
#include "platform/drawing/Surface.h"
#include "platform/drawing/TextMetrics.h"

namespace quorvane::platform {

// One item of a Print statement.
struct PrintItem {
  enum class Kind { Text, Tab, Spc, Zone };
  Kind kind = Kind::Text;
  QString text;
  int n = 0;

  PrintItem(const QString& t) : text(t) {}  // NOLINT: items read like the statement
  PrintItem(const char* t) : text(QString::fromUtf8(t)) {}  // NOLINT
  // A number printed without a pattern: a blank or minus sign, the digits
  // and one trailing blank.
  static PrintItem Number(double value);
  // Column n (from 1) of the font's average character width; a column
  // already passed continues on the next line.
  static PrintItem Tab(int n) { return PrintItem(Kind::Tab, n); }
  static PrintItem Spc(int n) { return PrintItem(Kind::Spc, n); }
  // The next 14-column print zone (the classic comma).
  static PrintItem Zone() { return PrintItem(Kind::Zone, 0); }

 private:
  PrintItem(Kind k, int count) : kind(k), n(count) {}
};

// How a Print statement ends: a new line (no separator), staying after the
// last item (";"), or a step to the next zone (",").
enum class PrintEnd { NewLine, Stay, NextZone };

class OutputDevice {
 public:
  OutputDevice(std::shared_ptr<Surface> surface, TextMetrics metrics, bool isPrinter = false);
  ~OutputDevice();
  OutputDevice(const OutputDevice&) = delete;
  OutputDevice& operator=(const OutputDevice&) = delete;

  // --- Scale ---
  void Scale(double x1, double y1, double x2, double y2);
  // Back to physical twips over the whole surface.
  void ResetScale();
  double ScaleLeft() const { return Current().left; }
  double ScaleTop() const { return Current().top; }
  double ScaleWidth() const { return Current().width; }
  double ScaleHeight() const { return Current().height; }
  void SetScaleLeft(double v);
  void SetScaleTop(double v);
  void SetScaleWidth(double v);
  void SetScaleHeight(double v);
  ScaleRect UserScale() const { return Current(); }
  // The surface in physical twips.
  QSizeF PhysicalSize() const { return surface_->PhysicalSize(); }

  // --- Current point and pen ---
  double CurrentX() const { return x_; }
  double CurrentY() const { return y_; }
  void SetCurrentX(double x) { x_ = x; }
  void SetCurrentY(double y) { y_ = y; }
  int32_t ForeColor() const { return pen_.color; }
  void SetForeColor(int32_t bgr) { pen_.color = bgr; }
  int DrawWidth() const { return pen_.width; }
  void SetDrawWidth(int width);  // 1..32767, else error 380
  int DrawStyle() const { return pen_.style; }
  void SetDrawStyle(int style);  // 0..6, else error 380

  // --- Font ---
  const FontSpec& Font() const { return font_; }
  void SetFont(const FontSpec& font);
  QString FontName() const { return font_.name; }
  void SetFontName(const QString& name) { font_.name = name; }
  double FontSize() const { return font_.size; }
  void SetFontSize(double points);  // above 0 and at most 2160, else error 380
  bool FontBold() const { return font_.bold; }
  void SetFontBold(bool on) { font_.bold = on; }
  bool FontItalic() const { return font_.italic; }
  void SetFontItalic(bool on) { font_.italic = on; }
  bool FontUnderline() const { return font_.underline; }
  void SetFontUnderline(bool on) { font_.underline = on; }

  // --- Text ---
  // Extent in the user scale (signed as the scale is). A text of several
  // lines is as wide as its widest line and as high as its lines.
  double TextWidth(QStringView text) const;
  double TextHeight(QStringView text = u"X") const;
  // A Print statement. Without items it only ends the line.
  void Print(std::initializer_list<PrintItem> items, PrintEnd end = PrintEnd::NewLine);
  void Print(const QString& text, PrintEnd end = PrintEnd::NewLine) { Print({PrintItem(text)}, end); }
  void Print() { Print({}, PrintEnd::NewLine); }

  // --- Lines and points ---
  // A segment, or a box with those corners, in `color` or else ForeColor;
  // the current point becomes (x2, y2).
  void Line(double x1, double y1, double x2, double y2, std::optional<int32_t> color = {},
            LineShape shape = LineShape::Line);
  // The same from the current point.
  void LineTo(double x2, double y2, std::optional<int32_t> color = {}, LineShape shape = LineShape::Line);
  void PSet(double x, double y, std::optional<int32_t> color = {});
  void PaintPicture(const QImage& picture, double x, double y, double width, double height);
  // Clears the surface; the current point goes to the scale's top-left.
  void Cls();

  // --- Jobs ---
  void NewPage();
  void EndDoc();
  void KillDoc();
  bool IsPrinter() const { return isPrinter_; }
  // The page being drawn, from 1.
  int Page() const { return page_; }

  // Sends a pending polyline to the back end. Readers of a back end's
  // result (a picture's image, a recording) call it first.
  void Flush();
  const TextMetrics& Metrics() const { return metrics_; }
  Surface& GetSurface() { return *surface_; }

 private:
  ScaleRect Current() const;
  void SetScale(const ScaleRect& s);
  void SetScaleMember(double ScaleRect::*member, double v);
  void Emit(OpBody body);
  double ToUserX(double twips) const;
  double ToUserY(double twips) const;
  void PrintText(const QString& text);
  void NewLine();

  std::shared_ptr<Surface> surface_;
  TextMetrics metrics_;
  bool isPrinter_;
  std::optional<ScaleRect> scale_;  // unset: physical twips
  double x_ = 0, y_ = 0;
  Pen pen_;
  FontSpec font_;
  int page_ = 1;
  bool killed_ = false;
  // The polyline being gathered, in the scale it was drawn in.
  std::vector<QPointF> pending_;
  Pen pendingPen_;
  ScaleRect pendingScale_;
};

// A line whose room is bounded (by the paper or by the next column) keeps
// to it: the font steps down from `points` by half points, each size times
// `scale` (the FontScale), until `width()`, measured in the font then in
// force, is at most `room`; never below 6 points, where the line stays as
// wide as it is. Returns the points set (before the scale).
double FitFontSize(OutputDevice& d, double points, double scale, double room, const std::function<double()>& width);

}  // namespace quorvane::platform
