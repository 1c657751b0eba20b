#pragma once
// The engine's serial line to a simulated unit, as the program's windows
// open it: 38400 bit/s, the shipped reply silence; the engine's clock runs
// only while the unit rests.

#include <optional>

#include "instrument/LinkTestSupport.h"
#include "instrument/PeerClock.h"
#include "instrument/SerialLine.h"
#include "support/UnitSimulator.h"

namespace quorvane::testing {

struct SimulatedUnitRig {
  explicit SimulatedUnitRig(testsupport::UnitConfig config)
      : unit(std::move(config)),
        clock({[this](std::optional<instrument::TimePoint>* due) { return unit.AtRest(due); }}, 0.1),
        line(QString::fromStdString(unit.DevicePath())) {
    unit.Start();
    EXPECT_TRUE(line.Open(38400)) << line.ErrorText();
    settings.BaudRate = 38400;
    settings.ComDelay = 0.5f;
    settings.ContactChecks = {1, 1, 0, 0, 0};
  }
  testsupport::UnitSimulator unit;
  instrument::PeerClock clock;
  instrument::SerialLine line;
  instrument::RecordingUi ui;
  StringTable strings = StringTable::BuiltIn();
  instrument::LinkSettings settings;
};

}  // namespace quorvane::testing
