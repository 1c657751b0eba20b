// The reported-peak check of events and bar-graph records.
#include <gtest/gtest.h>

#include "mainwindow/ReportedPeaks.h"

namespace quorvane::mainwindow {
namespace {

// Compares reported peaks with the largest absolute samples of event and bar data, and expects the
// message text exactly, an empty string meaning agreement. EventWithMaxima builds an event whose
// reported peaks match its samples as far as 16 bits allow, and the event tests then overwrite
// PeakCounts where they want a difference. The bar test changes one record step by step, so its
// later expectations depend on the earlier assignments.
const QString kWave = "There is a difference between the reported peak values and the wave form data.";
const QString kBar = "There is a difference between the reported peak values and the bar graph data.";

// An event of 2000 + 50 samples whose maxima from sample 512 on are `max`.
eventfile::CurrentEvent EventWithMaxima(std::array<int32_t, 4> max, int bound = 2050) {
  eventfile::CurrentEvent ev;
  ev.SampleBound = static_cast<int16_t>(bound);
  ev.SeismicScale = 0.5f;
  ev.EventData.Reset(5, bound);
  for (int c = 0; c < 4; ++c) {
    ev.EventData(c, 100) = 30000;      // before 512: not examined
    ev.EventData(c, bound - 10) = 30000;  // in the last 50: not examined
    // Channels 1 and 3 get the negative of their maximum, so a check that ignored sign would miss
    // them. A record shorter than 700 samples has no such entry and skips this.
    if (bound >= 700) ev.EventData(c, 700) = (c % 2 ? -1 : 1) * max[static_cast<size_t>(c)];
  }
  // Capped because PeakCounts holds 16-bit values: 40000 would otherwise wrap to a negative count.
  for (int c = 0; c < 4; ++c) ev.PeakCounts[static_cast<size_t>(c)] = static_cast<int16_t>(std::min(max[static_cast<size_t>(c)], 32767));
  return ev;
}

TEST(ReportedPeaks, AnEventWhosePeaksAgreeGivesNoMessage) {
  EXPECT_EQ(EventPeakMessage(EventWithMaxima({500, 900, 10, 20})), "");
}

TEST(ReportedPeaks, EveryChannelThatDiffersGetsItsLine) {
  struct Case {
    std::array<int16_t, 4> reported;
    QString message;
  };
  // Channels run acoustic, radial, vertical, transverse. Seismic counts become in/s as count x 0.5
  // / 100, so 800 gives 4.0000 and 900 gives 4.5000. A reported acoustic count of 0 or below reads
  // as 0 dB.
  const Case cases[] = {
      {{500, 800, 10, 20},
       kWave + "\nReported Radial = 4.0000 in/s 101.6000 mm/s, Actual Radial = 4.5000 in/s 114.3000 mm/s"},
      {{400, 900, 12, 20},
       kWave + "\n\nReported Acoustic = 146 dB, Actual Acoustic = 148 dB" +
           "\nReported Vertical = 0.0600 in/s 1.5240 mm/s, Actual Vertical = 0.0500 in/s 1.2700 mm/s"},
      {{0, 900, 10, 20}, kWave + "\n\nReported Acoustic = 0 dB, Actual Acoustic = 148 dB"},
      {{-3, 900, 10, 20}, kWave + "\n\nReported Acoustic = 0 dB, Actual Acoustic = 148 dB"},
  };
  for (const Case& c : cases) {
    eventfile::CurrentEvent ev = EventWithMaxima({500, 900, 10, 20});
    ev.PeakCounts = c.reported;
    EXPECT_EQ(EventPeakMessage(ev), c.message);
  }
}

TEST(ReportedPeaks, NegativeAndWideSamplesCountByTheirSize) {
  // The radial sample is -900; a transverse sample of 40000 counts is no
  // 16-bit maximum but still a maximum.
  eventfile::CurrentEvent ev = EventWithMaxima({500, 900, 10, 40000});
  ev.PeakCounts[3] = 32767;
  EXPECT_EQ(EventPeakMessage(ev), kWave + "\nReported Transverse = 163.8350 in/s 4161.4090 mm/s, Actual Transverse = "
                                          "200.0000 in/s 5080.0000 mm/s");
}

TEST(ReportedPeaks, AShortEventExaminesNoSampleAndReadsZeroDecibels) {
  // With 561 samples, leaving out the last 50 ends the range at 510, before its start at 512, so
  // the 30000 at index 551 stays uncounted.
  eventfile::CurrentEvent ev = EventWithMaxima({0, 0, 0, 0}, 561);
  ev.PeakCounts = {300, 40, 0, 0};
  EXPECT_EQ(EventPeakMessage(ev), kWave + "\n\nReported Acoustic = 144 dB, Actual Acoustic = 0 dB" +
                                      "\nReported Radial = 0.2000 in/s 5.0800 mm/s, Actual Radial = 0.0000 in/s "
                                      "0.0000 mm/s");
  // No samples at all: no failure either.
  eventfile::CurrentEvent empty;
  empty.SampleBound = 0;
  EXPECT_EQ(EventPeakMessage(empty), "");
}

TEST(ReportedPeaks, BarRecordsCompareTheirBarsFromTheFirst) {
  eventfile::BarEvent bar;
  bar.BarCount = 3;
  bar.BarData.Reset(3, 3);
  bar.BarData(0, 0) = 30000;  // bar 0 is never examined
  bar.BarData(1, 0) = 30000;
  bar.BarData(0, 2) = 100;    // 2 x 100 hundredths of a millibar: 140 dB
  bar.BarData(1, 1) = -60;
  // The last bar, index 3, counts too: its 70 is the vector sum's maximum.
  bar.BarData(2, 3) = 70;
  bar.BarAcousticPeak = 140;
  bar.BarSeismicPeak = 60;
  bar.BarVectorSumPeak = 70;
  EXPECT_EQ(BarPeakMessage(bar, 1.0f), "");

  bar.BarVectorSumPeak = 80;
  EXPECT_EQ(BarPeakMessage(bar, 1.0f), kBar + "\r\nReported Vector Sum = 0.8000 in/s 20.3200 mm/s, Actual Vector Sum = "
                                              "0.7000 in/s 17.7800 mm/s");
  bar.BarVectorSumPeak = 70;
  // Bar acoustic peaks are reported in decibels, not counts, so a difference of 1 dB is enough for
  // a line.
  bar.BarAcousticPeak = 139;
  EXPECT_EQ(BarPeakMessage(bar, 1.0f), kBar + "\r\n\r\nReported Acoustic = 139 dB, Actual Acoustic = 140 dB");
  // Silent acoustic bars against a reported peak.
  bar.BarData(0, 2) = 0;
  EXPECT_EQ(BarPeakMessage(bar, 1.0f), kBar + "\r\n\r\nReported Acoustic = 139 dB, Actual Acoustic = 0 dB");
  bar.BarAcousticPeak = 0;
  EXPECT_EQ(BarPeakMessage(bar, 1.0f), "");
}

}  // namespace
}  // namespace quorvane::mainwindow
