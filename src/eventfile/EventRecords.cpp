/*
 * Resets records by assigning default-built ones, so the struct initialisers decide the no-event
 * values.
 */
#include "eventfile/EventRecords.h"

#include <utility>

namespace quorvane::eventfile {

void ResetEvent(CurrentEvent& ev) {
  CurrentEvent none;
  // Only the names are carried over; a caller keeping LeftSample and RightSample must save them
  // first.
  none.EventFileName = std::move(ev.EventFileName);
  none.CurrentFileName = std::move(ev.CurrentFileName);
  ev = std::move(none);
}

void ResetCompareEvent(CompareEvent& second) { second = CompareEvent{}; }

void ResetBarEvent(BarEvent& bar) {
  bar = BarEvent{};
  bar.BarData.Reset(3, 0);
}

void ClearBatchLog(BatchLogEntry& log) {
  // Blanks entries in place: the log keeps its size, so FileIndex stays valid.
  for (auto& line : log) line = BatchLogLine{};
}

void ClearFilterState(EventWorkspace& ws) {
  ws.WaveFiltered = 0;
  ws.SeismicFilterFrom = 0;
  ws.SeismicFilterTo = 0;
  ws.AcousticFilterFrom = 0;
  ws.AcousticFilterTo = 0;
}

}  // namespace quorvane::eventfile
