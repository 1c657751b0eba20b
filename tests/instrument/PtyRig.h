#pragma once
// The engine over a real serial port: QSerialPort on the pseudo-terminal of
// the simulated seismograph, a real clock and a recording window.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "instrument/LinkTestSupport.h"
#include "instrument/SerialLine.h"
#include "support/UnitSimulator.h"

namespace quorvane::instrument {

struct PtyRig {
  explicit PtyRig(testsupport::UnitConfig config, int32_t baud)
      : unit(std::move(config)), line(QString::fromStdString(unit.DevicePath())) {
    unit.Start();
    EXPECT_TRUE(line.Open(baud)) << line.ErrorText();
    settings.BaudRate = baud;
    settings.ComDelay = 0.1f;
  }
  Link Make() { return Link(line, clock, ui, strings, settings); }
  // The unit works on its own thread: give it a moment to take the last
  // bytes (a generous one: a busy machine may keep it waiting).
  bool EventuallyInRunMode() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (unit.InCommandMode() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !unit.InCommandMode();
  }

  testsupport::UnitSimulator unit;
  SerialLine line;
  Clock clock;
  RecordingUi ui;
  StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
};

}  // namespace quorvane::instrument
