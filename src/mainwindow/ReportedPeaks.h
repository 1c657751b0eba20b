#pragma once
// The reported-peak check: the peaks an event's header (or a bar-graph
// record's header) reports against the peaks of its samples (or bars). The
// message names every channel that differs; it is empty when none does.
// The texts are fixed English ones.

#include <QString>

#include "eventfile/EventRecords.h"

namespace quorvane::mainwindow {

// The check of the current event: samples 512 to SampleBound - 50. A
// calibration record, whatever its length, is not checked (empty).
QString EventPeakMessage(const eventfile::CurrentEvent& ev);
// The check of the bar-graph record: bars 1 to BarCount. The seismic scale
// is the current event's.
QString BarPeakMessage(const eventfile::BarEvent& bar, float seismicScale);

}  // namespace quorvane::mainwindow
