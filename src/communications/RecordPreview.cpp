/*
 * Draws a record as a small graph: four wave traces, or three panes of bars, placed in the
 * coordinates that Scale sets up. DrawRecordPreview writes the fetched bytes to a scratch file,
 * has the event reader fill an EventWorkspace from it, and hands the result to DrawWavePreview or
 * DrawBarGraph. Both clear the device and set the scale before anything else, because all later
 * positions are given in that scale, and both leave the fore color at 0 for whatever is drawn
 * next.
 */
#include "communications/RecordPreview.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "common/DateForms.h"
#include "eventfile/EventVerdict.h"
#include "shell/ScreenForms.h"

namespace quorvane::communications {

namespace {

// A date or time of the record's fields in the short forms; blank for one
// the record holds none of (the reader leaves it empty).
QString DateText(const std::string& year, const std::string& month, const std::string& day) {
  const std::optional<CivilDate> date = eventfile::DateOfFields(year, month, day);
  return date ? shell::ShortDateText(date->year, date->month, date->day) : QString();
}
QString TimeText(const std::string& hour, const std::string& minute) {
  const std::optional<TimeOfDay> time = eventfile::TimeOfFields(hour, minute);
  return time ? QString::fromStdString(ShortTime(time->hour, time->minute)) : QString();
}

// One trace: its letter just above its zero line, then every second sample.
void Trace(platform::OutputDevice& out, const eventfile::CurrentEvent& event, int channel, double zero, double scale,
           int last, int32_t color, const QString& letter) {
  out.SetForeColor(color);
  out.SetCurrentX(0);
  out.SetCurrentY(zero - out.TextHeight(letter));
  out.Print(letter);
  // Printing the letter moves the current point, so it is put back to (0, zero) here; LineTo then
  // draws on from there through samples 1, 3, 5 and so on up to `last`.
  out.SetCurrentX(0);
  out.SetCurrentY(zero);
  for (int i = 1; i <= last; i += 2) out.LineTo(i, event.EventData.At(channel, i) / scale + zero);
}

}  // namespace

void DrawWavePreview(platform::OutputDevice& out, const eventfile::CurrentEvent& event, const PreviewColors& colors,
                     const std::function<void()>& between) {
  out.Cls();
  // A short record still gets a graph; the event itself keeps its bound.
  int bound = event.SampleBound;
  if (bound <= 50) bound += 40;
  // A bound of 2098 gives x = 0..2048. A short one of 40 has just been raised to 80 and gives 30,
  // where 40 - 50 would have fallen below zero.
  const int last = bound - 50;
  out.Scale(0, 2, last, -7.5);
  // One divisor for the three seismic traces keeps their heights comparable: with peaks of 50, 100
  // and 200 counts they reach a quarter, a half and a whole unit.
  double seismic = std::max({event.PeakCounts[1], event.PeakCounts[2], event.PeakCounts[3]});
  // The floor also rules out a division by zero for a silent channel. A peak of 5 counts is drawn
  // a quarter of a unit high instead of filling the pane.
  const double acoustic = event.PeakCounts[0] >= 20 ? event.PeakCounts[0] : 20;
  Trace(out, event, 0, 0, acoustic, last, colors.Acoustic, QStringLiteral("A"));
  // With all three peaks at 0 the traces would be divided by zero.
  if (seismic == 0) seismic = 2;
  if (between) between();
  Trace(out, event, 1, -2, seismic, last, colors.Radial, QStringLiteral("R"));
  if (between) between();
  Trace(out, event, 2, -4, seismic, last, colors.Vertical, QStringLiteral("V"));
  if (between) between();
  Trace(out, event, 3, -6, seismic, last, colors.Transverse, QStringLiteral("T"));
  out.SetForeColor(0);
}

BarScales DrawBarGraph(platform::OutputDevice& out, const eventfile::CurrentEvent& event, const eventfile::BarEvent& bar,
                       const PreviewColors& colors, double seismicDefault) {
  out.Cls();
  const int count = bar.BarCount;
  out.Scale(0, 1, count, -2.1);
  const QString start = DateText(event.EventYear, event.EventMonth, event.EventDay);
  const QString end = DateText(bar.BarEndYear, bar.BarEndMonth, bar.BarEndDay);
  const QString startTime = TimeText(event.EventHour, event.EventMinute);
  const QString endTime = TimeText(bar.BarEndHour, bar.BarEndMinute);
  out.SetCurrentX(1);
  out.SetCurrentY(0.9);
  auto span = [](const QString& from, const QString& to) {
    // The dash stays when one side is known, so a missing end still shows as open; with both blank
    // it goes too.
    return from.isEmpty() && to.isEmpty() ? QString() : from + QStringLiteral(" - ") + to;
  };
  out.Print(QString::fromStdString(event.CurrentFileName) + QStringLiteral("   ") + span(start, end) +
            QStringLiteral("   ") + span(startTime, endTime));

  BarScales scales;
  // A peak of 119 dB keeps the top at 120, one of 130 moves it to 135.
  scales.BarAirScale = bar.BarAcousticPeak >= 120 ? bar.BarAcousticPeak + 5 : 120;
  // SeismicScale is in this scale and in perCount below and cancels out, so a seismic value equal
  // to the peak gives a bar 1 / 1.5, two thirds of a pane, high.
  scales.BarSeisScale = bar.BarSeismicPeak != 0 ? bar.BarSeismicPeak * 1.5 * event.SeismicScale : seismicDefault;
  // The x axis keeps the full count while the loops stop at the data there is, so a record cut
  // short leaves the right part of the graph empty.
  const int bars = std::min(count, bar.BarData.Bound());

  out.SetForeColor(colors.Acoustic);
  out.Line(0, 0, count, 0);
  for (int i = 0; i <= bars; ++i) {
    const int value = bar.BarData.At(0, i);
    // The logarithm needs a value above 0. The smallest one, 1, gives 0.02 / 2e-7 = 1e5 or 100 dB,
    // a bar of no height, so none hangs below the base line; 10 gives 120 dB, the full pane at the
    // lowest scale.
    if (value <= 0) continue;
    const double level = std::round(20 * std::log10((value / 100.0 * 2) / 2e-7));
    out.Line(i, 0, i, (level - 100) / (scales.BarAirScale - 100));
  }
  auto label = [&](const QString& text, double y) {
    out.SetCurrentX(0);
    out.SetCurrentY(y - out.TextHeight(text));
    out.Print(text);
  };
  label(QStringLiteral("A (100 dB)"), 0);
  // A seismic scale of 0 leaves the bars on their base lines.
  const double perCount = scales.BarSeisScale != 0 ? event.SeismicScale / scales.BarSeisScale : 0;
  const std::pair<int, double> panes[] = {{1, -1}, {2, -2}};
  for (auto [row, base] : panes) {
    out.SetForeColor(row == 1 ? colors.Radial : colors.VS);
    out.Line(0, base, count, base);
    for (int i = 0; i <= bars; ++i) out.Line(i, base, i, bar.BarData.At(row, i) * perCount + base);
    label(row == 1 ? QStringLiteral("S") : QStringLiteral("VS"), base);
  }
  out.SetForeColor(0);
  return scales;
}

QString DrawRecordPreview(const std::string& record, bool wave, platform::OutputDevice& out,
                          const PreviewContext& context) {
  QTemporaryDir scratch;
  if (!scratch.isValid()) return scratch.errorString();
  const QString name = wave ? QStringLiteral("tempfile.dtb") : QStringLiteral("tempfile.bar");
  const QString path = scratch.filePath(name);
  QFile f(path);
  // A wave-form record is read back with a line end behind it. A bar-graph
  // record is read as it came, its bytes alone, as its saved file holds them
  // before its trailers: the whole bars that arrived and nothing else.
  const std::string bytes = wave ? record + "\r\n" : record;
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0)
    return f.errorString();
  // Closing flushes the bytes to disk before the reader opens the file by its path.
  f.close();
  eventfile::EventWorkspace event;
  event.Current.EventFileName = path.toStdString();
  event.Current.CurrentFileName = name.toStdString();
  if (wave) {
    eventfile::ReaderEnvironment env;
    env.strings = context.strings;
    env.gains = context.gains;
    env.showMessage = context.message;
    eventfile::ReadEvent(event, env);
    // The reader's outcome is taken from the workspace's TextBuffer: "F" ends the preview before
    // anything is drawn.
    if (event.Status.TextBuffer == "F") return QStringLiteral("The record cannot be read.");
    DrawWavePreview(out, event.Current, context.colors, context.between);
  } else {
    eventfile::ReadBarEvent(event);
    DrawBarGraph(out, event.Current, event.Bar, context.colors, context.seismicDefault);
  }
  return {};
}

}  // namespace quorvane::communications
