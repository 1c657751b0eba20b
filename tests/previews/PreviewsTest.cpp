// The small pictures of a file, drawn on a recording with synthetic metrics.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/DrawingTestSupport.h"
#include "previews/Previews.h"

namespace quorvane::previews {
namespace {

using platform::LineOp;
using platform::PolylineOp;
using platform::TextOp;
using platform::testing::RecordedDevice;

// An event of `bound` + 1 samples per channel: channel c holds c + 1 at
// every sample, so a trace's height tells its divisor.
eventfile::CurrentEvent Event(int bound, std::array<int16_t, 4> peaks, float scale = 1.0f) {
  // The bound is the highest sample index, not a count, and must fit into 16 bits.
  eventfile::CurrentEvent ev;
  ev.SampleBound = static_cast<int16_t>(bound);
  ev.PeakCounts = peaks;
  ev.SeismicScale = scale;
  ev.EventYear = "2026";
  ev.EventMonth = " 5";
  ev.EventDay = "7";
  ev.EventHour = "09";
  ev.EventMinute = "05";
  // With a bound of 0 no samples are filled in, which is enough for tests that use only the date,
  // the time or the scale.
  if (bound > 0) {
    // The loop below writes column `bound` itself, so Reset is given the highest index and not a
    // size.
    ev.EventData.Reset(5, bound);
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i <= bound; ++i) ev.EventData(c, i) = (c + 1) * 10;
  }
  return ev;
}

QStringList Texts(RecordedDevice& r) {
  QStringList out;
  for (const TextOp& t : r.OpsOf<TextOp>()) out << t.text;
  return out;
}

// The text must match exactly, trailing blanks included; the first match in drawing order is
// returned.
std::optional<TextOp> TextNamed(RecordedDevice& r, const QString& text) {
  for (const TextOp& t : r.OpsOf<TextOp>())
    if (t.text == text) return t;
  return std::nullopt;
}

TEST(WaveFormPreview, HeadingGivesNameDateTimeAndPeaksInOneLine) {
  struct Case {
    std::array<int16_t, 4> peaks;
    float scale;
    QString seismic, air;
  } cases[] = {
      {{0, 120, 250, 250}, 0.5f, "Seis: 1.2500in/s  31.750mm/s  ", "Air: 0 dB"},
      // No seismic peak: two counts stand in.
      {{1, 0, 0, 0}, 1.0f, "Seis: 0.0200in/s  0.508mm/s  ", "Air: 94 dB"},
  };
  for (const Case& c : cases) {
    RecordedDevice r;
    DrawWaveForm(r.device, Event(100, c.peaks, c.scale), "EV001.DTB", false, PreviewStyle{});
    const QStringList texts = Texts(r);
    // More texts, such as the channel letters, may follow, so only the first five are compared.
    ASSERT_GE(texts.size(), 5);
    EXPECT_EQ(texts.mid(0, 5), (QStringList{"EV001.DTB   ", "5/7/2026   ", "09:05   ", c.seismic, c.air}));
    const auto ops = r.OpsOf<TextOp>();
    for (int i = 1; i < 5; ++i) {
      EXPECT_DOUBLE_EQ(ops[static_cast<size_t>(i)].y, 1.8) << "one line";
      // Each text starts where the one before ends, so the blanks at the end of a text are the gap
      // between the two.
      EXPECT_DOUBLE_EQ(ops[static_cast<size_t>(i)].x, ops[static_cast<size_t>(i - 1)].x + ops[static_cast<size_t>(i - 1)].w);
    }
    EXPECT_DOUBLE_EQ(ops[0].x, 1);
  }
}

TEST(WaveFormPreview, StripsFollowTheChannelOrderAndTheirScales) {
  PreviewStyle style;
  style.ChannelOrder = {"Transverse", "Xylophone", "Radial", "Acoustic"};
  style.ColorTransverse = 0xFF0000;
  RecordedDevice r;
  // Seismic divisor 40 (the largest seismic peak), acoustic divisor 20 (a
  // peak of 5 is below the least).
  const auto ev = Event(11, {5, 10, 40, 20});
  DrawWaveForm(r.device, ev, "EV001.DTB", false, style);
  const auto lines = r.OpsOf<PolylineOp>();
  ASSERT_EQ(lines.size(), 3u) << "an entry of no known letter draws nothing";
  // Centres 0, -2, -4: the unknown entry uses up no strip.
  const double centres[] = {0, -2, -4};
  // Channel 3 holds 40, channel 1 holds 20 and channel 0 holds 10, each over its divisor. The
  // radial trace, for example, runs at -2 + 20 / 40 = -1.5.
  const double heights[] = {40.0 / 40, 20.0 / 40, 10.0 / 20};  // T, R, A
  for (size_t k = 0; k < 3; ++k) {
    // The start point at x = 0 plus samples 1, 3, 5, 7, 9 and 11 make seven points.
    ASSERT_EQ(lines[k].points.size(), 7u) << "every second sample from 1 to 11, after the start";
    EXPECT_EQ(lines[k].points[0], QPointF(0, centres[k]));
    EXPECT_DOUBLE_EQ(lines[k].points[1].x(), 1);
    EXPECT_DOUBLE_EQ(lines[k].points[6].x(), 11);
    EXPECT_DOUBLE_EQ(lines[k].points[1].y(), centres[k] + heights[k]);
  }
  EXPECT_EQ(lines[0].pen.color, 0xFF0000);
  // The letter sits on its centre line.
  const auto t = TextNamed(r, "T");
  ASSERT_TRUE(t);
  // The scale grows upwards and h carries its sign, so y + h is the lower edge of the letter.
  EXPECT_DOUBLE_EQ(t->y + t->h, 0);
  EXPECT_DOUBLE_EQ(t->x, 0);
}

TEST(WaveFormPreview, AFailedReadAndUnloadedSamplesNeverFail) {
  {
    RecordedDevice r;
    // The event has its samples; the failure flag alone must keep them from being drawn.
    DrawWaveForm(r.device, Event(100, {0, 1, 1, 1}), "EV001.DTB", true, PreviewStyle{});
    const auto note = TextNamed(r, "No Wave Form Available");
    const auto heading = TextNamed(r, "EV001.DTB   ");
    ASSERT_TRUE(note && heading);
    EXPECT_DOUBLE_EQ(note->x, 1);
    EXPECT_DOUBLE_EQ(note->y, heading->y + 2 * heading->h) << "one empty line under the heading";
    EXPECT_TRUE(r.OpsOf<PolylineOp>().empty());
  }
  {
    // A bound without samples: the letters, and no trace.
    RecordedDevice r;
    auto ev = Event(100, {0, 1, 1, 1});
    // The bound still promises 101 samples per channel, so drawing has to check the array itself
    // before it reads.
    ev.EventData.Clear();
    EXPECT_NO_THROW(DrawWaveForm(r.device, ev, "EV001.DTB", false, PreviewStyle{}));
    EXPECT_TRUE(TextNamed(r, "V"));
    // A trace may hold its start point, but one point alone makes no line.
    for (const PolylineOp& p : r.OpsOf<PolylineOp>()) EXPECT_LE(p.points.size(), 1u);
  }
}

// Each entry holds the air count, the seismic count and the vector sum. Bars count from 1, so
// entry i goes to column i + 1 and column 0 keeps what Reset left there.
eventfile::BarEvent Bars(std::vector<std::array<int16_t, 3>> bars, int16_t acoustic, int16_t seismic) {
  eventfile::BarEvent bar;
  bar.BarCount = static_cast<int32_t>(bars.size());
  bar.BarData.Reset(3, bar.BarCount);
  for (size_t i = 0; i < bars.size(); ++i)
    for (int k = 0; k < 3; ++k) bar.BarData(k, static_cast<int>(i) + 1) = bars[i][static_cast<size_t>(k)];
  bar.BarAcousticPeak = acoustic;
  bar.BarSeismicPeak = seismic;
  bar.BarEndYear = "2026";
  bar.BarEndMonth = "11";
  bar.BarEndDay = "9";
  bar.BarEndHour = "17";
  bar.BarEndMinute = "30";
  return bar;
}

// The tests give each strip a colour of its own and find its lines by it. Drawing order is kept,
// so the baseline comes first and the bars follow.
std::vector<LineOp> LinesOfColor(RecordedDevice& r, int32_t color) {
  std::vector<LineOp> out;
  for (const LineOp& l : r.OpsOf<LineOp>())
    if (l.pen.color == color) out.push_back(l);
  return out;
}

TEST(BarGraphPreview, FullScalesAndBarHeights) {
  PreviewStyle style;
  style.ColorAcoustic = 1;
  style.ColorRadial = 2;
  style.ColorVS = 3;
  style.SeismicDefault = 0.25f;
  const auto start = Event(0, {0, 0, 0, 0}, 0.5f);
  // The seismic full scale is the peak x 1.5 x the event's scale: 40 x 1.5 x 0.5 = 30. Without a
  // seismic peak the style's default of 0.25 takes its place. The air scale ends above the peak:
  // 135 for 130 dB.
  struct Case {
    int16_t acousticPeak, seismicPeak;
    int16_t airScale;
    float seisScale;
  } cases[] = {{118, 40, 120, 40 * 1.5f * 0.5f}, {130, 40, 135, 30}, {118, 0, 120, 0.25f}};
  for (const Case& c : cases) {
    RecordedDevice r;
    // Bar 1: 3 counts of air (110 dB), 40 seismic, 60 vector sum; bar 2:
    // no air; bar 3: 100 dB.
    const auto bar = Bars({{3, 40, 60}, {0, 20, 20}, {1, 0, 0}}, c.acousticPeak, c.seismicPeak);
    const BarScales scales = DrawBarGraph(r.device, bar, start, "BG001.BAR", style);
    EXPECT_EQ(scales.BarAirScale, c.airScale);
    EXPECT_FLOAT_EQ(scales.BarSeisScale, c.seisScale);
    const auto air = LinesOfColor(r, 1);
    // Bar 2 has no air count and draws no line, so air[2] is bar 3.
    ASSERT_EQ(air.size(), 3u) << "the baseline and the two bars above 0";
    if (c.airScale == 120) {
      // The strip starts at 100 dB, so the height is (110 - 100) / (120 - 100) = 0.5. Three counts
      // are 109.54 dB; the exact half shows that whole decibels are drawn.
      EXPECT_DOUBLE_EQ(air[1].y2, 0.5) << "110 dB on a 120 dB scale";
      EXPECT_DOUBLE_EQ(air[2].y2, 0) << "one count is 100 dB: a bar of no height";
    }
    const auto seismic = LinesOfColor(r, 2);
    // Unlike the air strip, this one draws a line for a bar of 0 too, so seismic[1] is bar 0 and
    // seismic[2] is bar 1.
    ASSERT_EQ(seismic.size(), 5u) << "the baseline and bars 0 to 3";
    EXPECT_DOUBLE_EQ(seismic[1].y1, seismic[1].y2) << "bar 0 has no height";
    // At a full scale of 30 the bar ends at -1 + 20 / 30 = -0.3333. At 0.25 it ends at -1 + 80 =
    // 79, for a bar is not cut off at the full scale.
    EXPECT_NEAR(seismic[2].y2, -1 + 40 * 0.5 / c.seisScale, 1e-6);
    // The vector sum shares the seismic full scale.
    EXPECT_NEAR(LinesOfColor(r, 3)[2].y2, -2 + 60 * 0.5 / c.seisScale, 1e-6);
  }
}

// The acoustic label hangs under its baseline, clear of the bars that rise
// from it and above the tallest seismic bar (two thirds of its strip), in
// a preview of the main window's size.
TEST(BarGraphPreview, TheAcousticLabelHangsUnderItsBaselineClearOfTheBars) {
  PreviewStyle style;
  // The text's height in scale units depends on the size of the device, so the check for room
  // below needs a real preview's size.
  RecordedDevice r({10500, 4800});
  const auto start = Event(0, {0, 0, 0, 0});
  DrawBarGraph(r.device, Bars({{200, 40, 40}, {150, 20, 20}}, 140, 40), start, "BG001.BAR", style);
  const std::optional<TextOp> label = TextNamed(r, "A (100 dB)");
  ASSERT_TRUE(label);
  EXPECT_DOUBLE_EQ(label->x, 0);
  EXPECT_DOUBLE_EQ(label->y, 0) << "its top on the baseline, the text under it";
  // h is signed by the direction of the scale; its absolute value makes this the lower edge either
  // way.
  const double bottom = label->y - std::abs(label->h);
  // The full scale is 1.5 times the peak, so the tallest seismic bar fills 1 / 1.5 of its strip
  // and ends at -1 + 2 / 3 = -0.3333.
  EXPECT_GT(bottom, -1 + 2.0 / 3 + 1e-9) << "above the tallest seismic bar";
}

TEST(BarGraphPreview, HeadingAndEmptyRecords) {
  PreviewStyle style;
  RecordedDevice r;
  const auto start = Event(0, {0, 0, 0, 0});
  DrawBarGraph(r.device, Bars({{1, 1, 1}}, 100, 1), start, "BG001.BAR", style);
  // The first date and time come from the event, the second from the bar record.
  EXPECT_EQ(Texts(r).mid(0, 3), (QStringList{"BG001.BAR   ", "5/7/2026 - 11/9/2026   ", "09:05 - 17:30"}));
  // No bars: only cleared.
  RecordedDevice empty;
  DrawBarGraph(empty.device, Bars({}, 100, 1), start, "BG001.BAR", style);
  EXPECT_TRUE(empty.OpsOf<TextOp>().empty());
  // No seismic full scale: baselines and labels only.
  style.SeismicDefault = 0;
  RecordedDevice flat;
  // With no peak and a default of 0 there is nothing to divide by, so the bars are left out while
  // the labels still appear.
  DrawBarGraph(flat.device, Bars({{1, 5, 5}}, 100, 0), start, "BG001.BAR", style);
  EXPECT_TRUE(TextNamed(flat, "VS"));
}

TEST(Thumbnails, EventScalesAndShortRecords) {
  PreviewStyle style;
  // A trace has a point at every second unit of the width and one at the start: 50 / 2 + 1 = 26
  // and 950 / 2 + 1 = 476. Bounds of 10 and 5 are too short for a trace and get a width of 1, so
  // the scale never has a width of zero.
  struct Case {
    int bound;
    double width;   // of the time scale
    size_t points;  // of each trace
  } cases[] = {{60, 50, 26}, {1000, 950, 476}, {10, 1, 0}, {5, 1, 0}};
  for (const Case& c : cases) {
    RecordedDevice r;
    DrawEventThumbnail(r.device, Event(c.bound, {5, 0, 0, 0}), style);
    EXPECT_DOUBLE_EQ(r.device.ScaleWidth(), c.width) << c.bound;
    EXPECT_DOUBLE_EQ(r.device.ScaleTop(), 2);
    const auto traces = r.OpsOf<PolylineOp>();
    EXPECT_TRUE(TextNamed(r, "A")) << "the letters show for bound " << c.bound;
    if (c.points == 0) {
      EXPECT_TRUE(traces.empty()) << c.bound;
      continue;
    }
    ASSERT_EQ(traces.size(), 4u);
    EXPECT_EQ(traces[0].points.size(), c.points);
    EXPECT_DOUBLE_EQ(traces[0].points[1].y(), 10.0 / 20) << "an acoustic peak of 5 divides by 20";
    // Channel 1 holds 20 at each sample, so on its centre line of -2 it runs at -2 + 20 / 2 = 8.
    EXPECT_DOUBLE_EQ(traces[1].points[1].y(), -2 + 20.0 / 2) << "no seismic peak divides by 2";
  }
  // No samples at all, or samples that were never loaded.
  for (bool unloaded : {false, true}) {
    RecordedDevice r;
    // The first pass has a bound of 0; the second has a bound of 1000 whose samples are gone. Both
    // give the note alone, without channel letters.
    auto ev = Event(unloaded ? 1000 : 0, {1, 1, 1, 1});
    ev.EventData.Clear();
    DrawEventThumbnail(r.device, ev, style);
    EXPECT_EQ(Texts(r), QStringList{"No Wave Form"});
  }
}

TEST(Thumbnails, BarRowsAndEmptyRecords) {
  PreviewStyle style;
  style.ColorAcoustic = 1;
  style.ColorRadial = 2;
  RecordedDevice r;
  // 120 dB (10 counts) reaches the top edge under a peak of 112.
  DrawBarThumbnail(r.device, Bars({{10, 7, 7}}, 112, 0), style);
  // The full scale is 120 dB, so ten counts fill the strip: (120 - 100) / 20 = 1.
  EXPECT_DOUBLE_EQ(LinesOfColor(r, 1)[1].y2, 1);
  // Index 2 is bar 1, after the baseline and bar 0. The bar ends at -1 + 3.5 = 2.5; the thumbnail
  // gets no event, so the raw count is divided.
  EXPECT_DOUBLE_EQ(LinesOfColor(r, 2)[2].y2, -1 + 7 / 2.0) << "no seismic peak: a scale of 2";
  EXPECT_DOUBLE_EQ(r.device.ScaleHeight(), -3.1);
  RecordedDevice empty;
  DrawBarThumbnail(empty.device, Bars({}, 112, 0), style);
  EXPECT_EQ(Texts(empty), QStringList{"No Bar Graph"});
}

TEST(Thumbnails, TitleNamesAndTheLabelsPlace) {
  // Up to 11 characters without the extension stay whole. A longer name keeps its first five and
  // last three around three dots, which makes 11 again.
  const std::pair<QString, QString> names[] = {{"ABC123.DTB", "ABC123"},
                                               {"ABCDEFGHIJK.DTB", "ABCDEFGHIJK"},
                                               {"ABCDEFGHIJKL.DTB", "ABCDE...JKL"},
                                               {"ABCDEFGHIJKLMNOP.DTB", "ABCDE...NOP"}};
  for (const auto& [name, shown] : names) EXPECT_EQ(ThumbnailName(name), shown);
  EXPECT_EQ(ThumbnailTitle("EV001.DTB", Event(0, {}), PreviewStyle{}), "EV001   5/7/2026   09:05");
  auto broken = Event(0, {});
  broken.EventMonth = "13";
  EXPECT_EQ(ThumbnailTitle("EV001.DTB", broken, PreviewStyle{}), "EV001   09:05") << "a date that is none is left out";

  RecordedDevice r({1440, 1440});
  r.device.Scale(0, 2, 950, -7.5);
  const QPointF at = SelectionLabelAt(r.device);
  EXPECT_DOUBLE_EQ(at.y(), 2);
  // "Selected" in 8-point bold synthetic glyphs: 8 x 0.5 em of 160 twips.
  EXPECT_NEAR(at.x(), 950 - 8 * 80 * 950 / 1440.0, 1e-9);
}

}  // namespace
}  // namespace quorvane::previews
