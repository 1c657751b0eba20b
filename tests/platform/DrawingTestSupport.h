#pragma once
// A device on a recording with synthetic metrics, where every position can
// be worked out by hand: a 10-point glyph is 100 twips wide and a line 240
// twips high.

#include <memory>
#include <string>
#include <vector>

#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/Recording.h"

namespace quorvane::platform::testing {

struct RecordedDevice {
  explicit RecordedDevice(QSizeF physical = {12240, 15840}, bool printer = false)
      : recording(std::make_shared<RecordingSurface>(physical)),
        device(recording, TextMetrics::Synthetic(), printer) {
    FontSpec font;
    font.name = QStringLiteral("Arial");
    font.size = 10;
    device.SetFont(font);
  }
  std::vector<std::string> Json() {
    device.Flush();
    return recording->JsonLines();
  }
  const std::vector<DrawOp>& Ops() {
    device.Flush();
    return recording->Ops();
  }
  template <typename T>
  std::vector<T> OpsOf() {
    std::vector<T> out;
    for (const DrawOp& op : Ops())
      if (const auto* t = std::get_if<T>(&op.body)) out.push_back(*t);
    return out;
  }

  std::shared_ptr<RecordingSurface> recording;
  OutputDevice device;
};

}  // namespace quorvane::platform::testing
