/*
 * Builds the bar data file in memory as one string and works out the name to save it under.
 * BarTextFile writes the headings, the information block and the column heads, then one line per
 * bar, through a PrintZoneWriter whose bytes it returns. An error on a bar leaves by exception, so
 * the caller gets either the whole text or nothing.
 */
#include "bargraph/BarTextFile.h"

#include "bargraph/BarArithmetic.h"
#include "common/PrintZones.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/EventVerdict.h"

namespace quorvane::bargraph {

std::string BarTextFileName(const std::string& chosen) {
  // A name under four characters cannot end in the extension and gets it appended: "A" becomes
  // "A.TXT", while "site.Txt" stays as it is.
  const std::string tail = chosen.size() >= 4 ? ToUpperAscii(chosen.substr(chosen.size() - 4)) : std::string();
  return tail == ".TXT" ? chosen : chosen + ".TXT";
}

std::string BarTextFile(const BarTextInputs& in, int64_t first, int64_t last) {
  const eventfile::CurrentEvent& ev = in.events.Current;
  const eventfile::BarEvent& bar = in.events.Bar;
  const NumberLocale& nl = in.numberLocale;
  auto text = [&](int n) { return in.strings.Text(n); };
  const RecordMoment start = RecordStart(ev);
  const RecordMoment end = RecordEnd(ev, bar);

  PrintZoneWriter w;
  w.Line({text(954)});
  w.EndLine();
  for (const std::string& heading : in.headings)
    if (!heading.empty()) w.Line({Cp1252ToUtf8(heading)});
  w.Line({text(955) + ": ", UCase(ev.CurrentFileName)});
  int number = 0;
  // A job field that holds no number must not stop the file; it is written as 000.
  try {
    number = FieldNumber(bar.BarEventNumber);
  } catch (const RuntimeError&) {
    number = 0;
  }
  w.Line({text(930) + ": ", FormatNumber(number, "000", nl)});
  w.Line({text(931) + ": ", DateRangeText(start, end, in.dateLocale)});
  w.Line({text(932) + ": ", TimeRangeText(start, end)});
  w.Line({text(956) + " (dB): ", FormatNumber(bar.BarAcousticPeak, "0", nl)});
  w.Line({text(957) + " (in/s) (mm/s): ", FormatNumber(InchesPerSecond(bar.BarSeismicPeak, ev.SeismicScale), "0.0000", nl),
          FormatNumber(MillimetresPerSecond(bar.BarSeismicPeak, ev.SeismicScale), "0.000", nl)});
  w.Line({text(958) + " (in/s) (mm/s): ",
          FormatNumber(InchesPerSecond(bar.BarVectorSumPeak, ev.SeismicScale), "0.0000", nl),
          FormatNumber(MillimetresPerSecond(bar.BarVectorSumPeak, ev.SeismicScale), "0.000", nl)});
  // A damaged record says where its data ends; no row follows its last bar.
  if (const std::string damage = eventfile::BarDamageText(bar, &in.strings, false); !damage.empty()) w.Line({damage});
  w.EndLine();
  w.Line({"", "", text(911), text(912), text(912), text(913), text(913)});
  w.Line({text(931), text(932), "(dB)", "(in/s)", "(mm/s)", "(in/s)", "(mm/s)"});

  const auto& data = bar.BarData;
  // Worked out once, as the start is the same for each row.
  const std::optional<ClockTime> clock = start.Clock();
  for (int64_t i = first; i <= last; ++i) {
    // Checked on the 64-bit number, before the narrowing below could turn a far too large bar into
    // a valid one. Three channels are needed because rows 0, 1 and 2 are all read.
    if (i < 0 || i > data.Bound() || data.Channels() < 3) throw RuntimeError(kErrSubscript);
    const int index = static_cast<int>(i);
    const BarWhen when = BarWhenOf(clock, i, bar.BarInterval, in.dateLocale);
    const int acoustic = data(0, index), seismic = data(1, index), vs = data(2, index);
    w.Line({when.date, when.time, FormatNumber(AcousticWholeDb(acoustic), "0", nl),
            FormatNumber(InchesPerSecond(seismic, ev.SeismicScale), "0.0000", nl),
            FormatNumber(MillimetresPerSecond(seismic, ev.SeismicScale), "0.000", nl),
            FormatNumber(InchesPerSecond(vs, ev.SeismicScale), "0.0000", nl),
            FormatNumber(MillimetresPerSecond(vs, ev.SeismicScale), "0.000", nl)});
  }
  return w.Bytes();
}

}  // namespace quorvane::bargraph
