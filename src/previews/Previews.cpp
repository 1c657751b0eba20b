#include "previews/Previews.h"

#include <QChar>
#include <algorithm>
#include <cmath>

#include "common/Quantities.h"
#include "common/RuntimeError.h"
#include "shell/Workspace.h"

namespace quorvane::previews {
namespace {

using platform::OutputDevice;
using platform::PrintEnd;
using platform::PrintItem;

// One drawing step: a failure leaves it out and the drawing goes on.
template <typename F>
void Step(F&& body) {
  try {
    body();
  } catch (const RuntimeError&) {
  }
}

bool ParseWhole(const std::string& text, int& value) {
  bool ok = false;
  value = QString::fromStdString(text).trimmed().toInt(&ok);
  return ok;
}

QString Number(double value, const char* pattern, const PreviewStyle& s) {
  return QString::fromStdString(FormatNumber(value, pattern, s.numbers));
}

// A channel of the display order by the first letter of its name.
struct Strip {
  int channel = -1;
  int32_t color = 0;
  QString label;
};

Strip StripOf(const QString& name, const PreviewStyle& s) {
  const QChar first = name.isEmpty() ? QChar() : name.at(0).toUpper();
  if (first == u'A') return {eventfile::kAcoustic, s.ColorAcoustic, QStringLiteral("A")};
  if (first == u'R') return {eventfile::kRadial, s.ColorRadial, QStringLiteral("R")};
  if (first == u'V') return {eventfile::kVertical, s.ColorVertical, QStringLiteral("V")};
  if (first == u'T') return {eventfile::kTransverse, s.ColorTransverse, QStringLiteral("T")};
  return {};
}

// The largest seismic header peak, 2 counts when all three are 0.
double SeismicDivisor(const eventfile::CurrentEvent& ev) {
  const int16_t m = std::max({ev.PeakCounts[1], ev.PeakCounts[2], ev.PeakCounts[3]});
  return m == 0 ? 2.0 : m;
}

double AcousticDivisor(const eventfile::CurrentEvent& ev) { return ev.PeakCounts[0] < 20 ? 20.0 : ev.PeakCounts[0]; }

// Every second sample of one channel from the current point, scaled by
// `divisor` about `base`; checked, so samples that were never loaded stop
// the trace with a subscript failure.
void Trace(OutputDevice& d, const eventfile::CurrentEvent& ev, int channel, int last, double divisor, double base,
           int32_t color) {
  d.SetCurrentX(0);
  d.SetCurrentY(base);
  for (int i = 1; i <= last; i += 2) d.LineTo(i, ev.EventData.At(channel, i) / divisor + base, color);
}

// A label whose text sits on the line `base` (y grows upward).
void LabelOn(OutputDevice& d, const QString& text, double base, const QString& measured = {}) {
  d.SetCurrentX(0);
  d.SetCurrentY(base - d.TextHeight(measured.isEmpty() ? text : measured));
  d.Print(text);
}

// One strip per channel of the display order, centres 0, -2, -4, -6: the
// letter on its centre line, then every second sample up to `last` (none
// when `last` is 0 or less). An entry of no known letter uses up no strip.
void Strips(OutputDevice& d, const eventfile::CurrentEvent& ev, int last, const PreviewStyle& s) {
  const double seismic = SeismicDivisor(ev);
  const double acoustic = AcousticDivisor(ev);
  double centre = 0;
  for (const QString& name : s.ChannelOrder) {
    const Strip strip = StripOf(name, s);
    if (strip.channel < 0) continue;
    Step([&] {
      d.SetForeColor(strip.color);
      LabelOn(d, strip.label, centre);
    });
    if (last > 0)
      Step([&] {
        Trace(d, ev, strip.channel, last, strip.channel == eventfile::kAcoustic ? acoustic : seismic, centre,
              strip.color);
      });
    centre -= 2;
  }
  d.Flush();
  d.SetForeColor(0);
}

// The acoustic level of a bar's value, in whole decibels.
double BarLevel(int16_t value) { return std::round(20.0 * std::log10((value / 100.0 * 2.0) / 2e-7)); }

// A bar's value of one kind; a bar outside the record counts 0.
int16_t BarValue(const eventfile::BarEvent& bar, int kind, int i) {
  return bar.BarData.Inside(kind, i) ? bar.BarData(kind, i) : int16_t{0};
}

// Where the acoustic row's label stands: on its zero line, placed by the
// height of the text it is measured by, or hanging under it, clear of the
// bars that rise from the line.
enum class LabelPlace { On, Under };

// The acoustic row: its zero line at 100 dB, `fullScale` dB at y = 1; bars
// without a value are not drawn.
void AcousticRow(OutputDevice& d, const eventfile::BarEvent& bar, double fullScale, int32_t color,
                 const QString& label, const QString& measured, LabelPlace place) {
  Step([&] {
    d.SetForeColor(color);
    d.Line(0, 0, bar.BarCount, 0, color);
    for (int i = 0; i <= bar.BarCount; ++i) {
      const int16_t v = BarValue(bar, 0, i);
      if (v > 0) d.Line(i, 0, i, (BarLevel(v) - 100.0) / (fullScale - 100.0), color);
    }
    if (place == LabelPlace::On) {
      LabelOn(d, label, 0, measured);
    } else {
      d.SetCurrentX(0);
      d.SetCurrentY(0);
      d.Print(label);
    }
  });
}

}  // namespace

PreviewStyle PreviewStyleOf(const shell::Workspace& ws) {
  PreviewStyle s;
  s.ChannelOrder = ws.settings.Startup.ChannelOrder;
  const auto& c = ws.settings.Colors;
  s.ColorAcoustic = c.ColorAcoustic;
  s.ColorRadial = c.ColorRadial;
  s.ColorVertical = c.ColorVertical;
  s.ColorTransverse = c.ColorTransverse;
  s.ColorVS = c.ColorVS;
  s.SeismicDefault = ws.settings.Startup.SeismicDefault;
  s.SeisText = ws.Text(4136);
  s.AirText = ws.Text(4137);
  s.NoWaveForm = ws.Text(4139);
  s.NoBarGraph = ws.Text(4176);
  s.SelectedText = ws.Text(4129);
  s.numbers = shell::ScreenNumbers();
  s.dates.shortDatePattern = shell::ShortDatePattern().toStdString();
  return s;
}

QString ShortDateOf(const std::string& year, const std::string& month, const std::string& day,
                    const DateLocale& dates) {
  int y = 0, m = 0, d = 0;
  if (!ParseWhole(year, y) || !ParseWhole(month, m) || !ParseWhole(day, d) || !IsValidDate(y, m, d)) return {};
  return QString::fromStdString(ShortDate(CivilDate{y, m, d}, dates));
}

QString ShortTimeOf(const std::string& hour, const std::string& minute) {
  int h = 0, n = 0;
  if (!ParseWhole(hour, h) || !ParseWhole(minute, n) || h < 0 || h > 23 || n < 0 || n > 59) return {};
  return QString::fromStdString(ShortTime(h, n));
}

void DrawWaveForm(OutputDevice& d, const eventfile::CurrentEvent& ev, const QString& fileName, bool readFailed,
                  const PreviewStyle& s, const QString& damage) {
  d.Cls();
  Step([&] {
    d.SetFontName(QStringLiteral("MS Sans Serif"));
    d.SetFontSize(8);
  });
  Step([&] { d.Scale(0, 2, ev.SampleBound, -7.5); });

  // The heading line.
  const double m = SeismicDivisor(ev);
  Step([&] {
    d.SetCurrentX(1);
    d.SetCurrentY(1.8);
    d.SetForeColor(0);
  });
  Step([&] { d.Print(fileName + QStringLiteral("   "), PrintEnd::Stay); });
  // A file that is no event file: its name and the words alone, no value.
  if (readFailed && !damage.isEmpty()) {
    Step([&] { d.Print(damage); });
    return;
  }
  const QString date = ShortDateOf(ev.EventYear, ev.EventMonth, ev.EventDay, s.dates);
  if (!date.isEmpty()) Step([&] { d.Print(date + QStringLiteral("   "), PrintEnd::Stay); });
  const QString time = ShortTimeOf(ev.EventHour, ev.EventMinute);
  if (!time.isEmpty()) Step([&] { d.Print(time + QStringLiteral("   "), PrintEnd::Stay); });
  Step([&] {
    d.Print(s.SeisText + QStringLiteral(": ") + Number(SeismicInches(m, ev.SeismicScale), "0.0000", s) +
                QStringLiteral("in/s  ") + Number(SeismicMillimetres(m, ev.SeismicScale), "0.000", s) +
                QStringLiteral("mm/s  "),
            PrintEnd::Stay);
  });
  Step([&] {
    const PrintEnd end = damage.isEmpty() ? PrintEnd::NewLine : PrintEnd::Stay;
    if (ev.PeakCounts[0] < 1) {
      d.Print(s.AirText + QStringLiteral(": 0 dB"), end);
    } else {
      const double level = AcousticDecibels(ev.PeakCounts[0]);
      d.Print(s.AirText + QStringLiteral(": ") + Number(level, "0", s) + QStringLiteral(" dB"), end);
    }
  });
  // A damaged file says so at the end of its heading, in red.
  if (!damage.isEmpty())
    Step([&] {
      d.SetForeColor(kDamageColor);
      d.Print(QStringLiteral("   ") + damage);
      d.SetForeColor(0);
    });

  if (readFailed) {
    Step([&] {
      d.Print();
      d.SetCurrentX(1);
      d.Print(QStringLiteral("No Wave Form Available"));
    });
    return;
  }

  Strips(d, ev, ev.SampleBound, s);
}

BarScales DrawBarGraph(OutputDevice& d, const eventfile::BarEvent& bar, const eventfile::CurrentEvent& start,
                       const QString& fileName, const PreviewStyle& s, const QString& damage) {
  BarScales scales;
  scales.BarAirScale = static_cast<int16_t>(bar.BarAcousticPeak >= 120 ? bar.BarAcousticPeak + 5 : 120);
  scales.BarSeisScale = bar.BarSeismicPeak != 0
                            ? static_cast<float>(bar.BarSeismicPeak) * 1.5f * start.SeismicScale
                            : s.SeismicDefault;
  d.Cls();
  if (bar.BarCount <= 0 && damage.isEmpty()) return scales;
  const double count = std::max(bar.BarCount, 1);
  Step([&] {
    d.SetFontName(QStringLiteral("MS Sans Serif"));
    d.SetFontSize(8);
  });
  Step([&] { d.Scale(0, 1, count, -2.1); });

  // The heading: start and end.
  Step([&] {
    d.SetForeColor(0);
    d.SetCurrentY(0.9);
    d.SetCurrentX(d.TextWidth(u" "));
  });
  Step([&] { d.Print(fileName + QStringLiteral("   "), PrintEnd::Stay); });
  const QString startDate = ShortDateOf(start.EventYear, start.EventMonth, start.EventDay, s.dates);
  const QString endDate = ShortDateOf(bar.BarEndYear, bar.BarEndMonth, bar.BarEndDay, s.dates);
  if (!startDate.isEmpty() && !endDate.isEmpty())
    Step([&] { d.Print(startDate + QStringLiteral(" - ") + endDate + QStringLiteral("   "), PrintEnd::Stay); });
  const QString startTime = ShortTimeOf(start.EventHour, start.EventMinute);
  const QString endTime = ShortTimeOf(bar.BarEndHour, bar.BarEndMinute);
  const PrintEnd end = damage.isEmpty() ? PrintEnd::NewLine : PrintEnd::Stay;
  Step([&] {
    if (!startTime.isEmpty() && !endTime.isEmpty())
      d.Print(startTime + QStringLiteral(" - ") + endTime, end);
    else if (end == PrintEnd::NewLine)
      d.Print();
  });
  // A damaged record says so at the end of its heading, in red.
  if (!damage.isEmpty())
    Step([&] {
      d.SetForeColor(kDamageColor);
      d.Print(QStringLiteral("   ") + damage);
      d.SetForeColor(0);
    });

  // Acoustic strip: 100 dB on its baseline, the full scale at the top. Its
  // label hangs under the baseline, in the room the seismic bars leave
  // (they reach two thirds of their strip at most), not over the bars.
  AcousticRow(d, bar, scales.BarAirScale, s.ColorAcoustic, QStringLiteral("A (100 dB)"), {}, LabelPlace::Under);
  // Seismic and vector-sum strips, both on the seismic full scale.
  const auto strip = [&](int kind, double base, int32_t color, const QString& label) {
    Step([&] {
      d.SetForeColor(color);
      d.Line(0, base, count, base, color);
      if (scales.BarSeisScale != 0.0f)
        for (int i = 0; i <= bar.BarCount; ++i) {
          const float height = static_cast<float>(BarValue(bar, kind, i)) * start.SeismicScale / scales.BarSeisScale;
          d.Line(i, base, i, height + base, color);
        }
      LabelOn(d, label, base);
    });
  };
  strip(1, -1, s.ColorRadial, QStringLiteral("S"));
  strip(2, -2, s.ColorVS, QStringLiteral("VS"));
  d.SetForeColor(0);
  return scales;
}

void DrawThumbnailText(OutputDevice& d, const QString& text) {
  Step([&] { d.Print(text); });
}

void DrawEventThumbnail(OutputDevice& d, const eventfile::CurrentEvent& ev, const PreviewStyle& s,
                        const QString& damage) {
  d.Cls();
  if (ev.SampleBound == 0) return DrawThumbnailText(d, s.NoWaveForm);
  const int b = ev.SampleBound < 100 ? ev.SampleBound + 40 : ev.SampleBound;
  const int last = b - 50;
  // Samples that were never loaded (an overwritten event) draw nothing.
  if (last > 0 && (ev.EventData.Channels() < 4 || ev.EventData.Bound() < last))
    return DrawThumbnailText(d, s.NoWaveForm);
  // Too short for a time scale: the channel letters only.
  Step([&] { d.Scale(0, 2, last > 0 ? last : 1, -7.5); });
  Strips(d, ev, last, s);
  // A damaged file's note over the top left corner, in red.
  if (!damage.isEmpty())
    Step([&] {
      const platform::ScaleRect scale = d.UserScale();
      d.SetCurrentX(scale.left);
      d.SetCurrentY(scale.top);
      d.SetForeColor(kDamageColor);
      d.Print(damage);
      d.SetForeColor(0);
    });
}

void DrawBarThumbnail(OutputDevice& d, const eventfile::BarEvent& bar, const PreviewStyle& s, const QString& damage) {
  d.Cls();
  if (bar.BarCount <= 0) {
    if (damage.isEmpty()) return DrawThumbnailText(d, s.NoBarGraph);
    return Step([&] {
      d.SetForeColor(kDamageColor);
      d.Print(damage);
      d.SetForeColor(0);
    });
  }
  const double pa = bar.BarAcousticPeak < 120 ? 120.0 : bar.BarAcousticPeak;
  const double ps = bar.BarSeismicPeak == 0 ? 2.0 : 2.0 * bar.BarSeismicPeak;
  const double count = bar.BarCount;
  Step([&] { d.Scale(0, 1, count, -2.1); });
  AcousticRow(d, bar, pa, s.ColorAcoustic, QStringLiteral("A"), QStringLiteral("A (100 dB)"), LabelPlace::On);
  const auto row = [&](int kind, double base, int32_t color, const QString& label) {
    Step([&] {
      d.SetForeColor(color);
      d.Line(0, base, count, base, color);
      for (int i = 0; i <= bar.BarCount; ++i) d.Line(i, base, i, BarValue(bar, kind, i) / ps + base, color);
      LabelOn(d, label, base);
    });
  };
  row(1, -1, s.ColorRadial, QStringLiteral("S"));
  row(2, -2, s.ColorVS, QStringLiteral("VS"));
  d.SetForeColor(0);
  // A damaged record's note over the top left corner, in red.
  if (!damage.isEmpty())
    Step([&] {
      const platform::ScaleRect scale = d.UserScale();
      d.SetCurrentX(scale.left);
      d.SetCurrentY(scale.top);
      d.SetForeColor(kDamageColor);
      d.Print(damage);
      d.SetForeColor(0);
    });
}

QString ThumbnailName(const QString& fileName) {
  if (fileName.size() <= 15) return fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
  return fileName.left(5) + QStringLiteral("...") + fileName.mid(fileName.size() - 7, 3);
}

QString ThumbnailTitle(const QString& fileName, const eventfile::CurrentEvent& ev, const PreviewStyle& s) {
  QString title;
  if (!fileName.isEmpty()) title = ThumbnailName(fileName) + QStringLiteral("   ");
  const QString date = ShortDateOf(ev.EventYear, ev.EventMonth, ev.EventDay, s.dates);
  if (!date.isEmpty()) title += date + QStringLiteral("   ");
  title += ShortTimeOf(ev.EventHour, ev.EventMinute);
  return title;
}

platform::FontSpec SelectionLabelFont() {
  platform::FontSpec font;
  font.name = QStringLiteral("Small Fonts");
  font.size = 8;
  font.bold = true;
  return font;
}

QPointF SelectionLabelAt(const OutputDevice& d) {
  const platform::ScaleRect scale = d.UserScale();
  const double twips = d.Metrics().Width(SelectionLabelFont(), u"Selected");
  const double width = twips * scale.width / std::max(1.0, d.PhysicalSize().width());
  return {scale.left + scale.width - width, scale.top};
}

}  // namespace quorvane::previews
