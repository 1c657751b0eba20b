// The displacement or acceleration wave page under the standard heading:
// the title and scale line, the time axis, and a band per included channel
// in the channel order with its letter and peak, the vector sum last.
#include <algorithm>
#include <cmath>

#include "common/Checked.h"
#include "platform/widgets/SlotGuard.h"
#include "reports/ConvertPages.h"
#include "reports/PageParts.h"

namespace quorvane::reports {

namespace {

constexpr float kSmallestConvertScale = 0.0001f;

}  // namespace

void ConvertPages::PrintConvert() {
  RunRenderer(ws_, [&] { WavePage(); });
}

void ConvertPages::WavePage() {
  platform::OutputDevice& d = Device();
  const platform::PageSetup& page = ws_.settings.Page;
  const eventfile::CurrentEvent& e = ws_.events.Current;
  const analysis::AnalysisResult& r = ws_.analysis;
  const shell::ColorSettings& colors = ws_.settings.Colors;
  const bool displacement = ws_.ProcessType == 3;
  values_ = ConvertPageValues{};
  values_.SampleSpan = e.RightSample - e.LeftSample;
  values_.TimeLineRate = TimeLineRateFor(Divide(values_.SampleSpan, e.SampleRate));
  values_.PageCenterX = page.MarginLeft + (d.ScaleWidth() - page.MarginRight - page.MarginLeft) / 2;
  auto centred = [&](const QString& text) {
    Buffer(text);
    d.SetCurrentX(values_.PageCenterX - d.TextWidth(text) / 2);
    d.Print(text);
  };
  // The title and the scale line, in the colour the heading left.
  Size(11);
  d.SetFontBold(true);
  centred(Text(displacement ? kTextDisplacementGraph : kTextAccelerationGraph));
  d.SetFontBold(false);
  // A wave with no motion (an event that air alone triggered, a window of
  // one sample) has no peak to scale to: it is drawn at the smallest scale,
  // the one the zero-line filter gives a displacement.
  const double scale = std::max(r.DisplayScale, kSmallestConvertScale);
  if (displacement)
    centred(Text(kTextConvertScale) + PageFormat(scale / 4, "0.000000") + QStringLiteral("in/div  ") +
            PageFormat(scale * 25.4 / 4, "0.000000") + QStringLiteral("mm/div"));
  else
    centred(Text(kTextConvertScale) + PageFormat(scale / 4, "0.000000") + QStringLiteral("g's/div"));
  d.SetDrawWidth(1);
  const double plotTop = d.CurrentY();
  KeepBands(LayoutBands(plotTop, d.ScaleHeight() - page.MarginBottom - d.TextHeight(u"A"),
                        SeismicBandCount(ws_), ws_.PlotArea.TraceHeight));
  const BandLayout bands = Bands();
  BandOffset = bands.TraceHeight / 2;
  Size(10);

  // The time ticks and labels in the page's font, the level ticks and the
  // time axis.
  const TraceMapping ticks = TickMapping();
  values_.TimeStep = DrawTimeAxis(d, ticks, bands.PlotBottom, e.SampleRate, values_.TimeLineRate, {},
                                  [&d] { return d.TextWidth(u"A") / 2; }, d.ScaleWidth() - page.MarginRight);
  DrawLevelTicks(d, ticks, bands);

  const TraceMapping traces = TraceSpanMapping();
  const int32_t colours[] = {0, colors.ColorRadial, colors.ColorVertical, colors.ColorTransverse};
  const float peaks[] = {0, r.ChannelMaxR, r.ChannelMaxV, r.ChannelMaxT};
  for (const QString& entry : ws_.settings.Startup.ChannelOrder) {
    const int c = SeismicChannelOf(entry, ws_);
    if (c == 0) continue;
    const double zero = bands.PlotTop + BandOffset;
    TraceStyle style{colours[c], zero, bands.TraceHalfHeight, Divide(bands.TraceHalfHeight, scale),
                     Divide(1.0, scale)};
    style.singleRatio = true;
    const int row = c - 1;
    WaveBand(QString(QLatin1Char("_RVT"[c])), colours[c], style, traces,
             [&r, row](int32_t i) { return static_cast<double>(r.AnalysisData(row, i)); }, peaks[c]);
    BandOffset += bands.TraceHeight;
  }
  if (ws_.PrintVectorSum == -1) {
    const double zero = bands.PlotTop + BandOffset;
    TraceStyle style{colors.ColorVS, zero, bands.TraceHalfHeight, Divide(bands.TraceHalfHeight, scale),
                     Divide(1.0, scale)};
    style.clipBottom = false;
    WaveBand(QStringLiteral("VS"), colors.ColorVS, style, traces,
             [&r](int32_t i) {
               const double x = r.AnalysisData(0, i), y = r.AnalysisData(1, i), z = r.AnalysisData(2, i);
               return std::sqrt(x * x + y * y + z * z);
             },
             r.VectorSumMax);
  }
  d.SetForeColor(0);
  if (d.IsPrinter()) d.EndDoc();
  platform::SetBusyPointer(false);
}

void ConvertPages::WaveBand(const QString& letter, int32_t color, const TraceStyle& style, const TraceMapping& traces,
                            const std::function<double(int32_t)>& value, double peak) {
  platform::OutputDevice& d = Device();
  values_.bands.push_back({letter, style.zero});
  DrawTrace(d, traces, style, value);
  BandLabel(letter, style.zero);
  // The peak one letter right of the traces' end: ending on the zero line,
  // and on a displacement page the millimetres under it.
  d.SetForeColor(color);
  const double x = ws_.settings.Page.MarginLeft + traces.TraceWidth + d.TextWidth(u"A");
  const bool displacement = ws_.ProcessType == 3;
  const QString upper = PageFormat(peak, "0.000000") + (displacement ? QStringLiteral("in") : QStringLiteral("g's"));
  d.SetCurrentX(x);
  d.SetCurrentY(style.zero - d.TextHeight(upper));
  d.Print(upper);
  if (displacement) {
    d.SetCurrentX(x);
    d.SetCurrentY(style.zero);
    d.Print(PageFormat(peak * 25.4, "0.000000") + QStringLiteral("mm"));
  }
}

}  // namespace quorvane::reports
