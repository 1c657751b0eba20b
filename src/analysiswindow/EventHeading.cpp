#include "analysiswindow/EventHeading.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "analysiswindow/Standardwave.h"
#include "common/Checked.h"
#include "common/Quantities.h"
#include "eventfile/HeaderDecoder.h"
#include "shell/FileDateText.h"

namespace quorvane::analysiswindow {

namespace {

using platform::PrintEnd;
using platform::PrintItem;

enum HeadingText : int {
  kTextEvent = 1228,
  kTextDate = 1229,
  kTextTime = 1230,
  kTextAcoustic = 1232,
  kTextRadial = 1233,
  kTextVertical = 1234,
  kTextTransverse = 1235,
  kTextVectorSum = 1236,
  kTextResponseWaveForm = 1227,
  kTextDisplacement = 1274,
  kTextAcceleration = 1275,
  kTextAcousticTrigger = 1288,
  kTextSeismicTrigger = 1289,
  kTextSampleRate = 1290,
  kTextDuration = 1291,
  kTextPreTrigger = 1292,
  kTextSerialNumber = 1293,
  kTextLastCalibration = 1294,
  kTextNotStoredInFile = 4340,
};

QString F(double value, const char* pattern) { return shell::ScreenFormat(value, pattern); }
QString Latin(const std::string& bytes) { return shell::FromCodePage(bytes); }

// The short date of numeric year, month and day texts; empty when they are
// not a date.
QString DateOf(const std::string& year, const std::string& month, const std::string& day) {
  try {
    return shell::ShortDateText(TextToWhole(year), TextToWhole(month), TextToWhole(day));
  } catch (const RuntimeError&) {
    return {};
  }
}

QString Inches(double counts, double scale) { return F(SeismicInches(counts, scale), "0.0000") + QStringLiteral("in/s"); }
QString Millimetres(double counts, double scale) {
  return F(SeismicMillimetres(counts, scale), "0.000") + QStringLiteral("mm/s");
}

}  // namespace

QString AcousticPeakText(int n, int f) {
  if (n < 1) return QStringLiteral("<100 dB");
  return F(AcousticDecibels(n), "0") + QStringLiteral("dB  ") + F(AcousticMillibars(n), "0.00") + QStringLiteral("Mb  ") +
         F(AcousticPsi(n), "0.0000") + QStringLiteral("psi  ") + F(AcousticKilopascals(n), "0.0000") +
         QStringLiteral("kPa @ ") + F(f / 10.0, "0.0") + QStringLiteral(" Hz");
}

namespace {

// One line of the second event's column: its pieces (a label, then values)
// in the line's colour, at the top of the line the first column printed.
struct SecondLine {
  enum class Kind { Event, Acoustic, Seismic } kind;
  double y = 0;
  int32_t colour = 0;
  std::vector<QString> pieces;
};

// The second event's column, laid out in the room between the first
// column's end and `roomRight`, measured in the heading's font: a label
// column, then value columns as wide as their widest value, two blanks
// apart. It stands at column 90 when that leaves it room, further left
// when not (never nearer the first column than four blanks), and its font
// steps down by half points (to 6 at least) until it fits.
void DrawSecondColumn(platform::OutputDevice& d, const std::vector<SecondLine>& lines, double firstEnd,
                      double roomRight) {
  if (lines.empty()) return;
  const double points = d.FontSize();
  const double lineHeight = d.TextHeight(u"A");
  // Column 90 of the heading's font, where the design puts the column.
  const double x = d.CurrentX(), y = d.CurrentY();
  d.SetCurrentX(d.ScaleLeft());
  d.Print({PrintItem::Tab(90)}, PrintEnd::Stay);
  const double column90 = d.CurrentX();
  d.SetCurrentX(x);
  d.SetCurrentY(y);

  struct Layout {
    double label = 0, inches = 0, millimetres = 0, width = 0, gap = 0;
  };
  const auto measure = [&] {
    Layout l;
    l.gap = d.TextWidth(u"  ");
    for (const SecondLine& line : lines) l.label = std::max(l.label, d.TextWidth(line.pieces.front()));
    for (const SecondLine& line : lines)
      if (line.kind == SecondLine::Kind::Seismic) {
        l.inches = std::max(l.inches, d.TextWidth(line.pieces[1]));
        if (line.pieces.size() > 2) l.millimetres = std::max(l.millimetres, d.TextWidth(line.pieces[2]));
      }
    const double values = l.label + l.gap;
    for (const SecondLine& line : lines) {
      double end = values;
      if (line.kind == SecondLine::Kind::Seismic) {
        end += l.inches + l.gap + d.TextWidth(line.pieces[2]);
        if (line.pieces.size() > 3) end = values + l.inches + l.gap + l.millimetres + l.gap + d.TextWidth(line.pieces[3]);
      } else {
        for (size_t k = 1; k < line.pieces.size(); ++k)
          end += d.TextWidth(line.pieces[k]) + (k + 1 < line.pieces.size() ? l.gap : 0);
      }
      l.width = std::max(l.width, end);
    }
    return l;
  };
  const double nearest = firstEnd + d.TextWidth(u"    ");
  Layout l = measure();
  while (nearest + l.width > roomRight && d.FontSize() > 6) {
    d.SetFontSize(std::max(6.0, d.FontSize() - 0.5));
    l = measure();
  }
  const double left = std::max(nearest, std::min(column90, roomRight - l.width));
  // A smaller font stands on the first column's baseline.
  const double drop = (lineHeight - d.TextHeight(u"A")) * 0.78;
  for (const SecondLine& line : lines) {
    d.SetForeColor(line.colour);
    d.SetCurrentY(line.y + drop);
    const auto at = [&](double from, const QString& text) {
      d.SetCurrentX(from);
      d.SetCurrentY(line.y + drop);
      d.Print(text, PrintEnd::Stay);
    };
    const double values = left + l.label + l.gap;
    at(left, line.pieces.front());
    if (line.kind == SecondLine::Kind::Seismic) {
      at(values, line.pieces[1]);
      at(values + l.inches + l.gap, line.pieces[2]);
      if (line.pieces.size() > 3) at(values + l.inches + l.gap + l.millimetres + l.gap, line.pieces[3]);
    } else {
      double from = values;
      for (size_t k = 1; k < line.pieces.size(); ++k) {
        at(from, line.pieces[k]);
        from = d.CurrentX() + l.gap;
      }
    }
  }
  d.SetFontSize(points);
  d.SetCurrentX(x);
  d.SetCurrentY(y);
}

}  // namespace

void DrawEventHeading(platform::OutputDevice& d, const shell::Workspace& ws, bool vectorSum,
                      std::optional<double> roomRight) {
  const auto& ev = ws.events.Current;
  const auto& cmp = ws.events.Compare;
  const auto& res = ws.analysis;
  const auto& c = ws.settings.Colors;
  const int mode = ws.ProcessType;
  const bool compare = mode >= ptCompareWaves;
  const auto T = [&](int number) { return ws.Text(number); };

  d.Cls();
  d.Scale(-0.01, -0.02, 1, 1);
  d.SetFont(platform::FontSpec{compare ? QStringLiteral("Times New Roman") : QStringLiteral("MS Sans Serif"), 8});
  d.SetCurrentX(0);
  d.SetCurrentY(0.28);

  // In the comparison modes each line of the first event ends where its
  // text ends; the second event's column is laid out afterwards, in the
  // room the first column and the heading boxes leave it.
  std::vector<SecondLine> second;
  double firstEnd = 0;
  const auto endFirst = [&](SecondLine line) {
    firstEnd = std::max(firstEnd, d.CurrentX());
    line.y = d.CurrentY();
    line.colour = d.ForeColor();
    second.push_back(std::move(line));
    d.Print();
  };

  // The event line.
  const QString time = Latin(ev.EventHour) + QLatin1Char(':') + Latin(ev.EventMinute);
  d.Print({T(kTextEvent) + QStringLiteral(": ") + Latin(ev.EventNumber), PrintItem::Tab(20),
           T(kTextDate) + QStringLiteral(": ") + DateOf(ev.EventYear, ev.EventMonth, ev.EventDay), PrintItem::Tab(45),
           T(kTextTime) + QStringLiteral(": ") + time},
          compare ? PrintEnd::Stay : PrintEnd::NewLine);
  if (compare)
    endFirst({SecondLine::Kind::Event,
              0,
              0,
              {T(kTextEvent) + QStringLiteral(": ") + Latin(cmp.EventNumber2),
               T(kTextDate) + QStringLiteral(": ") +
                   DateOf(eventfile::YearWithCentury(cmp.EventYear2), cmp.EventMonth2, cmp.EventDay2),
               T(kTextTime) + QStringLiteral(": ") + Latin(cmp.EventHour2) + QLatin1Char(':') + Latin(cmp.EventMinute2)}});
  d.SetCurrentY(d.CurrentY() + 0.02);
  d.SetCurrentX(0);

  // The acoustic line.
  d.SetForeColor(c.ColorAcoustic);
  d.Print({T(kTextAcoustic) + QLatin1Char(':'), PrintItem::Tab(20), AcousticPeakText(ev.PeakCounts[0], ev.PeakFreqA)},
          compare ? PrintEnd::Stay : PrintEnd::NewLine);
  if (compare) {
    d.SetForeColor(c.ColorAcoustic2);
    endFirst({SecondLine::Kind::Acoustic,
              0,
              0,
              {T(kTextAcoustic) + QLatin1Char(':'), AcousticPeakText(cmp.PeakCounts2[0], cmp.PeakFreqA2)}});
  }
  // The seismic lines and their analysis extras.
  struct Channel {
    int text;
    int32_t colour, colour2;
    int16_t freq, freq2;
    float max, ponderation;
    int peakIndex;
  };
  const auto peak = [&](int index) -> double {
    return res.AnalysisPeaks.Inside(index) ? res.AnalysisPeaks[index] : 0.0;
  };
  const Channel channels[3] = {
      {kTextRadial, c.ColorRadial, c.ColorRadial2, ev.PeakFreqR, cmp.PeakFreqR2, res.ChannelMaxR, res.PonderationFreqR, 0},
      {kTextVertical, c.ColorVertical, c.ColorVertical2, ev.PeakFreqV, cmp.PeakFreqV2, res.ChannelMaxV,
       res.PonderationFreqV, 1},
      {kTextTransverse, c.ColorTransverse, c.ColorTransverse2, ev.PeakFreqT, cmp.PeakFreqT2, res.ChannelMaxT,
       res.PonderationFreqT, 2},
  };
  const bool displacement = mode == ptDisplacement || mode == ptDisplacementFFT || mode == ptDisplacementCurves;
  const bool acceleration = mode == ptAcceleration || mode == ptAccelerationFFT || mode == ptAccelerationCurves;
  const auto extra = [&](double x) -> QString {
    if (displacement)
      return T(kTextDisplacement) + QLatin1Char(' ') + F(x, "0.000000") + QStringLiteral(" in., ") +
             F(x * 25.4, "0.000000") + QStringLiteral(" mm.");
    if (acceleration) return T(kTextAcceleration) + QLatin1Char(' ') + F(x, "0.000000") + QStringLiteral(" g's");
    return {};
  };
  for (int k = 0; k < 3; ++k) {
    const Channel& ch = channels[k];
    const int counts = ev.PeakCounts[static_cast<size_t>(k + 1)];
    d.SetCurrentX(0);
    d.SetForeColor(ch.colour);
    d.Print({T(ch.text) + QLatin1Char(':'), PrintItem::Tab(20), Inches(counts, ev.SeismicScale), PrintItem::Tab(35),
             Millimetres(counts, ev.SeismicScale), PrintItem::Tab(55),
             QStringLiteral("@ ") + F(ch.freq / 10.0, "0.0") + QStringLiteral(" Hz")},
            PrintEnd::Stay);
    if (compare) {
      // The comparison modes have no analysis extras: the line ends here.
      const int counts2 = cmp.PeakCounts2[static_cast<size_t>(k + 1)];
      d.SetForeColor(ch.colour2);
      endFirst({SecondLine::Kind::Seismic,
                0,
                0,
                {T(ch.text) + QLatin1Char(':'), Inches(counts2, cmp.SeismicScale2), Millimetres(counts2, cmp.SeismicScale2),
                 QStringLiteral("@ ") + F(ch.freq2 / 10.0, "0.0") + QStringLiteral(" Hz")}});
      continue;
    }
    QString more = extra(ch.max);
    if (mode == ptPonderation)
      more = QStringLiteral("Ponderation ") + F(ch.max, "0.0000") + (k == 2 ? QStringLiteral(" in/s,") : QStringLiteral(" in/s, ")) +
             F(ch.max * 25.4, "0.000") + QStringLiteral(" mm/s @ ") + F(ch.ponderation / 10.0, "0.0") + QStringLiteral(" Hz");
    if (mode == ptResponseWave)
      more = T(kTextResponseWaveForm) + QLatin1Char(' ') + F(peak(ch.peakIndex), "0.0000") + QStringLiteral(" in/s, ") +
             F(peak(ch.peakIndex) * 25.4, "0.000") + QStringLiteral(" mm/s");
    if (more.isEmpty())
      d.Print();
    else
      d.Print({PrintItem::Zone(), more});
  }

  // The vector-sum line.
  if (vectorSum) {
    d.SetCurrentX(0);
    d.SetForeColor(c.ColorVS);
    d.Print({T(kTextVectorSum) + QLatin1Char(':'), PrintItem::Tab(20), Inches(ev.VectorSumPeak, ev.SeismicScale),
             PrintItem::Tab(35), Millimetres(ev.VectorSumPeak, ev.SeismicScale)},
            PrintEnd::Stay);
    const double vs = res.VectorSumMax;
    if (compare) {
      d.SetForeColor(c.ColorVS2);
      endFirst({SecondLine::Kind::Seismic,
                0,
                0,
                {T(kTextVectorSum) + QLatin1Char(':'), Inches(cmp.VectorSumPeak2, cmp.SeismicScale2),
                 Millimetres(cmp.VectorSumPeak2, cmp.SeismicScale2)}});
    } else if (displacement || acceleration)
      d.Print({PrintItem::Zone(), PrintItem::Zone(), extra(vs)});
    else if (mode == ptPonderation)
      d.Print({PrintItem::Zone(), PrintItem::Zone(), F(vs, "0.0000") + QStringLiteral(" in/s  "), PrintItem::Zone(),
               F(vs * 25.4, "0.000") + QStringLiteral(" mm/s")});
    else
      d.Print();
  }

  if (compare)
    DrawSecondColumn(d, second, firstEnd, roomRight.value_or(d.ScaleLeft() + d.ScaleWidth()));

  // Recording settings.
  d.SetForeColor(0);
  d.SetCurrentY(d.CurrentY() + 0.02);
  const double trigger = ev.SeismicTrigger * static_cast<double>(ev.SeismicScale) / 100;
  d.Print({T(kTextAcousticTrigger) + QStringLiteral(": ") + QString::number(ev.AcousticTrigger) + QStringLiteral(" dB"),
           PrintItem::Tab(45),
           T(kTextSeismicTrigger) + QStringLiteral(": ") + F(trigger, "0.0000") + QStringLiteral(" in/s  ") +
               F(ev.SeismicTrigger * 25.4 * static_cast<double>(ev.SeismicScale) / 100, "0.000") + QStringLiteral(" mm/s")});
  // An event without a sample rate has no duration to show. The duration
  // is in the record time's one form (a whole record of 2048 samples at
  // 1024/s is 2, a calibration record of 50 is 0.05).
  const QString duration =
      ev.SampleRate ? F(static_cast<double>(ev.RecordLength) / ev.SampleRate, kRecordTimeForm) : QString();
  const QString pretrigger = ev.SampleRate ? F(512.0 / ev.SampleRate, "0.0") : QString();
  d.Print({T(kTextSampleRate) + QStringLiteral(": ") + QString::number(ev.SampleRate) + QStringLiteral("/s"),
           PrintItem::Tab(45),
           T(kTextDuration) + QStringLiteral(": ") + duration + QStringLiteral("s    ") + T(kTextPreTrigger) +
               QStringLiteral(": ") + pretrigger + QStringLiteral("s")});
  // Only the file's own date, as the desktop writes dates (a text that is
  // no date as it stands): a file that stores none says so.
  const QString calibration = ev.CalibrationDate.empty()
                                  ? T(kTextNotStoredInFile)
                                  : shell::ShortDateOfFile(ev.CalibrationDate).value_or(Latin(ev.CalibrationDate));
  d.Print({T(kTextSerialNumber) + QStringLiteral(": ") + Latin(ev.SerialNumber), PrintItem::Tab(45),
           T(kTextLastCalibration) + QStringLiteral(": ") + calibration});
}

}  // namespace quorvane::analysiswindow
