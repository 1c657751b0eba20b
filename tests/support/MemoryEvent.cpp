/*
 * Fills an event record with fixed identity text, trigger levels and peaks, and computes a
 * decaying sine for four channels from the bound and rate. The peaks are constants, not measured
 * from the samples, so a changed wave leaves them as they are.
 */
#include "support/MemoryEvent.h"

#include <cmath>

namespace quorvane::testsupport {

void FillMemoryEvent(eventfile::CurrentEvent& ev, int bound, int rate) {
  ev.CurrentFileName = "EV001.DTB";
  ev.SampleRate = static_cast<int16_t>(rate);
  ev.SampleBound = static_cast<int16_t>(bound);
  // The default bound of 2610 gives 2048, two seconds at 1024 per second.
  ev.RecordLength = static_cast<int16_t>(bound > 562 ? bound - 562 : bound);
  ev.SeismicScale = 1.0f;
  ev.EventNumber = "001";
  ev.EventYear = "2003";
  ev.EventMonth = " 5";
  ev.EventDay = "28";
  ev.EventHour = "09";
  ev.EventMinute = "07";
  ev.SerialNumber = "5000";
  ev.CalibrationDate = "01/02/2003";
  ev.AcousticTrigger = 120;
  ev.SeismicTrigger = 20;
  ev.EventData.Reset(5, bound);
  // The bound is inclusive: bound + 1 samples are written.
  for (int i = 0; i <= bound; ++i) {
    const double t = static_cast<double>(i) / rate;
    for (int c = 0; c < 4; ++c)
      ev.EventData(c, i) =
          static_cast<int32_t>(std::lround((50 + 25 * c) * std::sin(2 * 3.14159 * (8 + c) * t) * std::exp(-t)));
  }
  ev.PeakCounts = {60, 50, 75, 100};
  ev.PeakFreqA = 80;
  ev.PeakFreqR = 125;
  ev.PeakFreqV = 100;
  ev.PeakFreqT = 110;
  ev.VectorSumPeak = 140;
  ev.LeftSample = 0;
  ev.RightSample = bound > 50 ? bound - 50 : bound;
  ev.EventComments = {"Quarry North", "Blast 7", "", "", "", "Line six"};
}

}  // namespace quorvane::testsupport
