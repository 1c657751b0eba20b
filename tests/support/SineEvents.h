#pragma once
// Binary events whose channels hold sums of sines: the inputs of the
// transfer function's checks. Standard library only.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "support/EventWriter.h"

namespace quorvane::testsupport {

struct SineTerm {
  double hz = 0;
  double counts = 0;  // amplitude
};

struct SineEventOptions {
  int rate = 1024;        // 1024 / d for a whole d up to 255, or 2048
  int recordLength = 1024;
  int lead = 0;           // sample lead + k holds term k (k from 1)
  // Channels 0 acoustic, 1 radial, 2 vertical, 3 transverse: the sines of
  // each (none: zeros).
  std::array<std::vector<SineTerm>, 4> channels;
  // Header peaks in counts given outright, else from the samples.
  std::array<std::optional<int>, 4> peaks;
  int gainCode = 0;  // 0..3
  int serial = 0;    // the unit's serial number, 0..65535
  int year = 2026, month = 1, day = 1, hour = 0, minute = 0;
};

// The event file: sample lead + k (k = 1, 2, ...) holds the rounded sum of
// counts * sin(2 pi hz k / rate) up to the record's last analysed sample
// (bound - 50), zeros elsewhere. Throws std::invalid_argument for a rate the
// header cannot give, a record length outside 1..30000 (below 70 a calibration record) or samples the
// wave stream cannot code (a step of more than about 128 counts).
EventFileSpec MakeSineEvent(const SineEventOptions& options);

}  // namespace quorvane::testsupport
