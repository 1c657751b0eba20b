#pragma once
// The small preview graphs of the simple window's Review: the four channels
// of a wave-form record, or the acoustic, seismic and vector-sum bars of a
// bar-graph record. They draw on any OutputDevice (the window's picture, the
// recording of the check tool).

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "common/StringTable.h"
#include "eventfile/EventReader.h"

#include "eventfile/EventRecords.h"
#include "platform/drawing/OutputDevice.h"

namespace quorvane::communications {

struct PreviewColors {
  int32_t Acoustic = 0, Radial = 0, Vertical = 0, Transverse = 0, VS = 0;
};

// The wave form of `event`: x is the sample index, y from 2 at the top to
// -7.5 at the bottom; the acoustic trace about 0 scaled by its own peak
// (at least 20 counts), the three seismic traces about -2, -4 and -6 by
// their common largest peak. The event's SampleBound is not changed.
// `between` runs between the channels (the window's events).
void DrawWavePreview(platform::OutputDevice& out, const eventfile::CurrentEvent& event, const PreviewColors& colors,
                     const std::function<void()>& between = {});

// The bar-graph scales the preview sets.
struct BarScales {
  int32_t BarAirScale = 120;  // dB
  double BarSeisScale = 0;    // counts times the seismic scale
};

// The bars of `bar`: acoustic levels against 100 dB, seismic and vector sum
// against one seismic scale, with the file name, dates and times above.
// `seismicDefault` is the scale used when the record has no seismic peak.
BarScales DrawBarGraph(platform::OutputDevice& out, const eventfile::CurrentEvent& event, const eventfile::BarEvent& bar,
                       const PreviewColors& colors, double seismicDefault);

// What the review needs to read a record back and draw it.
struct PreviewContext {
  PreviewColors colors;
  const StringTable* strings = nullptr;
  eventfile::GainSettings gains;
  double seismicDefault = 0.2;
  std::function<void()> between;                       // runs between the wave channels
  std::function<void(const std::string&)> message;     // the reader's messages
};

// Reads `record` (as the review fetched it) back from a file of its own in
// a temporary folder, which goes at once, and draws its preview: the wave
// form in wave mode, else the bars. A bar-graph record cut short shows the
// whole bars that arrived, as its saved file does. Returns why it could
// not, or "".
QString DrawRecordPreview(const std::string& record, bool wave, platform::OutputDevice& out,
                          const PreviewContext& context);

}  // namespace quorvane::communications
