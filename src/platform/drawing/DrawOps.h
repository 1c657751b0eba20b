#pragma once
// The operations a drawing surface receives. OutputDevice turns every call
// of a renderer into one of these, in the user scale in force, and hands it
// to its back end (Surface). Back ends paint them (image, printer, PDF),
// keep them (recording, print job) or both (tee).

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <variant>
#include <vector>

namespace quorvane::platform {

// The user coordinate system: left, top, width and height. A negative
// height makes y grow upward; a negative width makes x grow leftward.
struct ScaleRect {
  double left = 0;
  double top = 0;
  double width = 1;
  double height = 1;
  bool operator==(const ScaleRect&) const = default;
};

// A font as the renderers set it: the name they ask for (not the family it
// resolves to), the size in physical points, and the styles.
struct FontSpec {
  QString name = QStringLiteral("MS Sans Serif");
  double size = 8.25;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const FontSpec&) const = default;
};

// DrawStyle values.
enum DrawStyleValue : int {
  kSolid = 0,
  kDash = 1,
  kDot = 2,
  kDashDot = 3,
  kDashDotDot = 4,
  kInvisible = 5,
  kInsideSolid = 6,
};

struct Pen {
  int32_t color = 0;  // 0x00BBGGRR
  int width = 1;      // DrawWidth: n x 15 physical twips, at least one device pixel
  int style = kSolid;
  bool operator==(const Pen&) const = default;
};

// Text with the top-left of its cell at (x, y); w and h its measured extent.
struct TextOp {
  double x = 0, y = 0, w = 0, h = 0;
  QString text;
  FontSpec font;
  int32_t color = 0;
};

enum class LineShape { Line, Box, FilledBox };

struct LineOp {
  LineShape shape = LineShape::Line;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Pen pen;
};

// Consecutive segments drawn from the current point with one pen; every
// point is a vertex.
struct PolylineOp {
  std::vector<QPointF> points;
  Pen pen;
};

struct PointOp {
  double x = 0, y = 0;
  int32_t color = 0;
  int width = 1;
};

// A picture scaled into the rectangle (x, y, w, h).
struct PictureOp {
  QImage image;
  double x = 0, y = 0, w = 0, h = 0;
};

enum class Mark { Cls, NewPage, EndDoc, KillDoc };
struct MarkOp {
  Mark mark = Mark::Cls;
};

using OpBody = std::variant<TextOp, LineOp, PolylineOp, PointOp, PictureOp, MarkOp>;

struct DrawOp {
  int page = 1;      // page of the job or picture, from 1
  ScaleRect scale;   // the user scale the coordinates are in
  OpBody body;
};

// Maps user coordinates of `scale` to physical twips of a surface of
// `physical` size (origin at its top-left corner, y down).
struct UserToTwips {
  double ax = 1, bx = 0, ay = 1, by = 0;
  UserToTwips() = default;
  UserToTwips(const ScaleRect& scale, QSizeF physical)
      : ax(physical.width() / scale.width),
        bx(-scale.left * physical.width() / scale.width),
        ay(physical.height() / scale.height),
        by(-scale.top * physical.height() / scale.height) {}
  double X(double x) const { return ax * x + bx; }
  double Y(double y) const { return ay * y + by; }
};

}  // namespace quorvane::platform
