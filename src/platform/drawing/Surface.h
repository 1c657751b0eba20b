#pragma once
// The back end of an OutputDevice: where its operations go.

#include <QSizeF>
#include <memory>

#include "platform/drawing/DrawOps.h"

namespace quorvane::platform {

class Surface {
 public:
  virtual ~Surface() = default;
  // The drawable area in physical twips, as it is now; the origin is its
  // top-left corner (the paper corner on a printer).
  virtual QSizeF PhysicalSize() const = 0;
  virtual void Draw(const DrawOp& op) = 0;
};

// Sends every operation to two surfaces; the first gives the size.
class TeeSurface final : public Surface {
 public:
  TeeSurface(std::shared_ptr<Surface> first, std::shared_ptr<Surface> second)
      : first_(std::move(first)), second_(std::move(second)) {}
  QSizeF PhysicalSize() const override { return first_->PhysicalSize(); }
  void Draw(const DrawOp& op) override {
    first_->Draw(op);
    second_->Draw(op);
  }
  Surface& First() { return *first_; }
  Surface& Second() { return *second_; }

 private:
  std::shared_ptr<Surface> first_, second_;
};

}  // namespace quorvane::platform
