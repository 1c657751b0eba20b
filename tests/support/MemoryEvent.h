#pragma once
// An event built straight into the current-event record, without a file:
// a decaying wave on every channel, identity and settings that the windows
// show, heading lines. For window tests and benchmarks.

#include "eventfile/EventRecords.h"

namespace quorvane::testsupport {

// Samples 0..bound at `rate` per second; the record length that bound
// stands for (bound - 562, or bound for a short record).
void FillMemoryEvent(eventfile::CurrentEvent& ev, int bound = 2610, int rate = 1024);

}  // namespace quorvane::testsupport
