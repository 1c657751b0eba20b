#pragma once
// The events of the transfer function's benchmarks: 1024/s, 10,000 samples
// of two sines from sample 101 on each seismic channel, so the non-zero span
// needs a 16,384-point transform.

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "eventfile/EventReader.h"
#include "eventfile/EventRecords.h"
#include "transfer/TransferAnalysis.h"

namespace quorvane::bench {

inline eventfile::CurrentEvent LongEvent(double hz) {
  eventfile::CurrentEvent ev;
  ev.SampleRate = 1024;
  ev.RecordLength = 12000;
  ev.SampleBound = 12562;
  ev.SeismicScale = 0.5f;
  ev.EventYear = "2026";
  ev.EventMonth = "1";
  ev.EventDay = "2";
  ev.EventData.Reset(5, ev.SampleBound);
  for (int k = 1; k <= 10000; ++k)
    for (int c = 1; c <= 3; ++c)
      ev.EventData(c, 100 + k) = static_cast<int32_t>(std::lround(
          1000.0 * c * (std::sin(2 * std::numbers::pi * hz * k / 1024) + 0.3 * std::sin(2 * std::numbers::pi * 3.3 * hz * k / 1024))));
  for (int c = 1; c <= 3; ++c) ev.PeakCounts[static_cast<size_t>(c)] = static_cast<int16_t>(1300 * c);
  return ev;
}

// The event reader of the benchmarks: the response event (LongEvent(11))
// for a path that holds "resp", the ground event (LongEvent(7)) for any
// other, under the names asked for.
inline std::function<void(eventfile::EventWorkspace&, const eventfile::ReaderEnvironment&)> LongEventReader() {
  return [response = LongEvent(11), ground = LongEvent(7)](eventfile::EventWorkspace& ws,
                                                            const eventfile::ReaderEnvironment&) {
    const bool isResponse = ws.Current.EventFileName.find("resp") != std::string::npos;
    const std::string name = ws.Current.CurrentFileName, path = ws.Current.EventFileName;
    ws.Current = isResponse ? response : ground;
    ws.Current.CurrentFileName = name;
    ws.Current.EventFileName = path;
  };
}

// Analyze's sequence on the two events ("resp.dtb" and "gnd.dtb"); true
// when the result may be shown.
inline bool RunLongTransfer(shell::TransferState& st, eventfile::EventWorkspace& ws,
                            analysis::AnalysisResult& res) {
  transfer::TransferEnvironment env;
  env.readEvent = LongEventReader();
  st.TransferFileNames = {"resp.dtb", "gnd.dtb"};
  st.TransferFolders = {"/a/", "/b/"};
  std::string folder;
  const bool ok = transfer::RunTransferAnalysis(st, ws, res, folder, env);
  ws.Status.TextBuffer.clear();
  return ok;
}

}  // namespace quorvane::bench
