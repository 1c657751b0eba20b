#pragma once
// The recording back end: it keeps every operation, and writes them as JSON
// lines, one object per operation, for tests and the check tools. Every
// object carries "page" (from 1) and "scale" [left, top, width, height];
// coordinates are in that user scale.
//
//   {"op":"text","x","y","w","h","text","font":{"name","size","bold","italic"},"color"}
//   {"op":"line"|"box"|"fbox","x1","y1","x2","y2","color","width","style"}
//   {"op":"polyline","points":[[x,y],...],"color","width","style"}
//   {"op":"pset","x","y","color"}   {"op":"picture","x","y","w","h"}
//   {"op":"cls"} {"op":"newpage"} {"op":"enddoc"} {"op":"killdoc"}
//   {"op":"overlay","name","kind","x1","y1","x2","y2"}  (pictures' overlays)

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/drawing/Surface.h"

namespace quorvane::platform {

class RecordingSurface final : public Surface {
 public:
  // A surface of `physical` twips. With `restartOnCls` a Cls forgets what
  // came before it (a window picture keeps only its current drawing).
  explicit RecordingSurface(QSizeF physical, bool restartOnCls = false)
      : physical_(physical), restartOnCls_(restartOnCls) {}

  QSizeF PhysicalSize() const override { return physical_; }
  void SetPhysicalSize(QSizeF physical) { physical_ = physical; }
  void Draw(const DrawOp& op) override;

  const std::vector<DrawOp>& Ops() const { return ops_; }
  void Clear() { ops_.clear(); }
  std::vector<std::string> JsonLines() const;
  // Every operation, one line each.
  void Write(std::ostream& out) const;

 private:
  QSizeF physical_;
  bool restartOnCls_;
  std::vector<DrawOp> ops_;
};

// One operation as its JSON object; AppendOpJson adds it to `out`.
std::string OpJson(const DrawOp& op);
void AppendOpJson(std::string& out, const DrawOp& op);

// A picture's overlay as its JSON object.
struct OverlayRecord {
  QString name;
  QString kind;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
std::string OverlayJson(const OverlayRecord& overlay, int page, const ScaleRect& scale);

// A number as JSON: the shortest text that reads back as the same double.
std::string JsonNumberText(double value);

}  // namespace quorvane::platform
