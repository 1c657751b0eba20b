/*
 * Keeps drawing operations in memory and turns them into JSON text, one object per operation. Draw
 * stores; JsonLines and Write read the stored list and go through AppendOpJson, which picks the
 * object's form from the operation's variant. The helpers append to a string the caller owns: Head
 * opens an object, Key and Field add members behind it, and the caller writes the closing brace.
 * OverlayJson builds its object from the same pieces.
 */
#include "platform/drawing/Recording.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "common/TextUtil.h"

namespace quorvane::platform {
namespace {

// Appends a number in JSON form. Infinity and NaN have no JSON spelling and become null.
void Number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (value == 0) value = 0;  // no "-0"
  char buf[32];
  // Whole numbers, the most common coordinates, the quick way.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    // Below 1e15 a whole double converts to long long exactly, so 1440.0 gives "1440" with neither
    // point nor exponent.
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    out.append(buf, res.ptr);
    return;
  }
  // Without a precision, to_chars gives the shortest text that reads back as the same double, such
  // as "0.1". That takes at most 24 characters, so the buffer cannot run out.
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

// The comma comes first, so a member must already stand in the object; after Head that holds. The
// key is not escaped and has to be plain text.
void Key(std::string& out, const char* key) {
  out += ",\"";
  out += key;
  out += "\":";
}

void Field(std::string& out, const char* key, double value) {
  Key(out, key);
  Number(out, value);
}

// Leaves the object open, as in {"op":"cls","page":1,"scale":[0,0,100,50] with no closing brace.
// Whoever calls it must add the brace after the last field.
void Head(std::string& out, const char* op, const DrawOp& d) {
  out += "{\"op\":\"";
  out += op;
  out += "\",\"page\":";
  out += std::to_string(d.page);
  out += ",\"scale\":[";
  Number(out, d.scale.left);
  out += ',';
  Number(out, d.scale.top);
  out += ',';
  Number(out, d.scale.width);
  out += ',';
  Number(out, d.scale.height);
  out += ']';
}

void PenFields(std::string& out, const Pen& pen) {
  Field(out, "color", pen.color);
  Field(out, "width", pen.width);
  Field(out, "style", pen.style);
}

}  // namespace

std::string JsonNumberText(double value) {
  std::string out;
  Number(out, value);
  return out;
}

void RecordingSurface::Draw(const DrawOp& op) {
  if (restartOnCls_) {
    // The list is emptied before the Cls is stored, so the Cls itself remains as the first
    // operation of the new drawing.
    if (const auto* mark = std::get_if<MarkOp>(&op.body); mark && mark->mark == Mark::Cls) ops_.clear();
  }
  ops_.push_back(op);
}

// The strings carry no line ends; Write adds them itself.
std::vector<std::string> RecordingSurface::JsonLines() const {
  std::vector<std::string> lines;
  lines.reserve(ops_.size());
  for (const DrawOp& op : ops_) lines.push_back(OpJson(op));
  return lines;
}

void RecordingSurface::Write(std::ostream& out) const {
  std::string text;
  size_t points = 0;
  for (const DrawOp& op : ops_)
    if (const auto* p = std::get_if<PolylineOp>(&op.body)) points += p->points.size();
  // A guess at the size, to spare regrowth: 10 operations with 1000 points between them reserve
  // 42000 bytes. Longer text still fits, as the string grows.
  text.reserve(ops_.size() * 200 + points * 40);
  for (const DrawOp& op : ops_) {
    AppendOpJson(text, op);
    text += '\n';
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string OpJson(const DrawOp& d) {
  std::string out;
  AppendOpJson(out, d);
  return out;
}

// Adds to what `out` already holds, so Write can build the whole recording in one string. A new
// kind of operation needs its own branch that calls Head, or just the closing brace is written for
// it.
void AppendOpJson(std::string& out, const DrawOp& d) {
  if (const auto* t = std::get_if<TextOp>(&d.body)) {
    Head(out, "text", d);
    Field(out, "x", t->x);
    Field(out, "y", t->y);
    Field(out, "w", t->w);
    Field(out, "h", t->h);
    Key(out, "text");
    // No quotes are added here or for the font name: JsonString has to supply them along with the
    // escapes.
    out += JsonString(t->text.toStdString());
    Key(out, "font");
    out += "{\"name\":" + JsonString(t->font.name.toStdString()) + ",\"size\":";
    Number(out, t->font.size);
    out += t->font.bold ? ",\"bold\":true" : ",\"bold\":false";
    out += t->font.italic ? ",\"italic\":true}" : ",\"italic\":false}";
    Field(out, "color", t->color);
  } else if (const auto* l = std::get_if<LineOp>(&d.body)) {
    Head(out, l->shape == LineShape::Line ? "line" : l->shape == LineShape::Box ? "box" : "fbox", d);
    Field(out, "x1", l->x1);
    Field(out, "y1", l->y1);
    Field(out, "x2", l->x2);
    Field(out, "y2", l->y2);
    PenFields(out, l->pen);
  } else if (const auto* p = std::get_if<PolylineOp>(&d.body)) {
    Head(out, "polyline", d);
    Key(out, "points");
    // A comma goes before each point but the first, so a polyline without points gives [].
    out += '[';
    bool first = true;
    for (const QPointF& pt : p->points) {
      if (!first) out += ',';
      first = false;
      out += '[';
      Number(out, pt.x());
      out += ',';
      Number(out, pt.y());
      out += ']';
    }
    out += ']';
    PenFields(out, p->pen);
  } else if (const auto* s = std::get_if<PointOp>(&d.body)) {
    Head(out, "pset", d);
    Field(out, "x", s->x);
    Field(out, "y", s->y);
    Field(out, "color", s->color);
  } else if (const auto* pic = std::get_if<PictureOp>(&d.body)) {
    Head(out, "picture", d);
    Field(out, "x", pic->x);
    Field(out, "y", pic->y);
    Field(out, "w", pic->w);
    Field(out, "h", pic->h);
  } else if (const auto* m = std::get_if<MarkOp>(&d.body)) {
    // Indexed by the numeric value of the mark, so the names must stay in the order of Mark, and a
    // new mark needs its name here.
    static const char* const names[] = {"cls", "newpage", "enddoc", "killdoc"};
    Head(out, names[static_cast<int>(m->mark)], d);
  }
  out += '}';
}

std::string OverlayJson(const OverlayRecord& overlay, int page, const ScaleRect& scale) {
  // Head takes a DrawOp, so this one merely carries the page and scale; its mark is not written.
  DrawOp head{page, scale, MarkOp{}};
  std::string out;
  Head(out, "overlay", head);
  Key(out, "name");
  out += JsonString(overlay.name.toStdString());
  Key(out, "kind");
  out += JsonString(overlay.kind.toStdString());
  Field(out, "x1", overlay.x1);
  Field(out, "y1", overlay.y1);
  Field(out, "x2", overlay.x2);
  Field(out, "y2", overlay.y2);
  out += '}';
  return out;
}

}  // namespace quorvane::platform
