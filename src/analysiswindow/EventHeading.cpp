#include "analysiswindow/EventHeading.h"

#include <cmath>

#include "analysiswindow/Standardwave.h"
#include "common/Checked.h"
#include "common/Quantities.h"
#include "eventfile/HeaderDecoder.h"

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

// A number in general form: as many decimals as it needs.
QString General(double value) {
  QString text = QString::number(value, 'g', 15);
  const QString point = QString(QLatin1Char(shell::ScreenNumbers().decimalSeparator));
  if (point != QLatin1String(".")) text.replace(QLatin1Char('.'), point);
  return text;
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

void DrawEventHeading(platform::OutputDevice& d, const shell::Workspace& ws, bool vectorSum) {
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

  // The event line.
  const QString time = Latin(ev.EventHour) + QLatin1Char(':') + Latin(ev.EventMinute);
  d.Print({T(kTextEvent) + QStringLiteral(": ") + Latin(ev.EventNumber), PrintItem::Tab(20),
           T(kTextDate) + QStringLiteral(": ") + DateOf(ev.EventYear, ev.EventMonth, ev.EventDay), PrintItem::Tab(45),
           T(kTextTime) + QStringLiteral(": ") + time},
          compare ? PrintEnd::Stay : PrintEnd::NewLine);
  if (compare)
    d.Print({PrintItem::Tab(90), T(kTextEvent) + QStringLiteral(": ") + Latin(cmp.EventNumber2), PrintItem::Tab(107),
             T(kTextDate) + QStringLiteral(": ") +
                 DateOf(eventfile::YearWithCentury(cmp.EventYear2), cmp.EventMonth2, cmp.EventDay2),
             PrintItem::Tab(130),
             T(kTextTime) + QStringLiteral(": ") + Latin(cmp.EventHour2) + QLatin1Char(':') + Latin(cmp.EventMinute2)});
  d.SetCurrentY(d.CurrentY() + 0.02);
  d.SetCurrentX(0);

  // The acoustic line.
  d.SetForeColor(c.ColorAcoustic);
  d.Print({T(kTextAcoustic) + QLatin1Char(':'), PrintItem::Tab(20), AcousticPeakText(ev.PeakCounts[0], ev.PeakFreqA)},
          compare ? PrintEnd::Stay : PrintEnd::NewLine);
  if (compare) {
    d.SetForeColor(c.ColorAcoustic2);
    d.Print({PrintItem::Tab(90), T(kTextAcoustic) + QLatin1Char(':'), PrintItem::Tab(110),
             AcousticPeakText(cmp.PeakCounts2[0], cmp.PeakFreqA2)});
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
      const int counts2 = cmp.PeakCounts2[static_cast<size_t>(k + 1)];
      d.SetForeColor(ch.colour2);
      d.Print({PrintItem::Tab(90), T(ch.text) + QLatin1Char(':'), PrintItem::Tab(110), Inches(counts2, cmp.SeismicScale2),
               PrintItem::Tab(125), Millimetres(counts2, cmp.SeismicScale2), PrintItem::Tab(145),
               QStringLiteral("@ ") + F(ch.freq2 / 10.0, "0.0") + QStringLiteral(" Hz")},
              PrintEnd::Stay);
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
    if (compare) {
      d.SetForeColor(c.ColorVS2);
      d.Print({PrintItem::Tab(90), T(kTextVectorSum) + QLatin1Char(':'), PrintItem::Tab(110),
               Inches(cmp.VectorSumPeak2, cmp.SeismicScale2), PrintItem::Tab(125),
               Millimetres(cmp.VectorSumPeak2, cmp.SeismicScale2)},
              PrintEnd::Stay);
    }
    const double vs = res.VectorSumMax;
    if (displacement || acceleration)
      d.Print({PrintItem::Zone(), PrintItem::Zone(), extra(vs)});
    else if (mode == ptPonderation)
      d.Print({PrintItem::Zone(), PrintItem::Zone(), F(vs, "0.0000") + QStringLiteral(" in/s  "), PrintItem::Zone(),
               F(vs * 25.4, "0.000") + QStringLiteral(" mm/s")});
    else
      d.Print();
  }

  // Recording settings.
  d.SetForeColor(0);
  d.SetCurrentY(d.CurrentY() + 0.02);
  const double trigger = ev.SeismicTrigger * static_cast<double>(ev.SeismicScale) / 100;
  d.Print({T(kTextAcousticTrigger) + QStringLiteral(": ") + QString::number(ev.AcousticTrigger) + QStringLiteral(" dB"),
           PrintItem::Tab(45),
           T(kTextSeismicTrigger) + QStringLiteral(": ") + F(trigger, "0.0000") + QStringLiteral(" in/s  ") +
               F(ev.SeismicTrigger * 25.4 * static_cast<double>(ev.SeismicScale) / 100, "0.000") + QStringLiteral(" mm/s")});
  // An event without a sample rate has no duration to show.
  const QString duration = ev.SampleRate ? General(static_cast<double>(ev.RecordLength) / ev.SampleRate) : QString();
  const QString pretrigger = ev.SampleRate ? F(512.0 / ev.SampleRate, "0.0") : QString();
  d.Print({T(kTextSampleRate) + QStringLiteral(": ") + QString::number(ev.SampleRate) + QStringLiteral("/s"),
           PrintItem::Tab(45),
           T(kTextDuration) + QStringLiteral(": ") + duration + QStringLiteral("s    ") + T(kTextPreTrigger) +
               QStringLiteral(": ") + pretrigger + QStringLiteral("s")});
  // Only the file's own date: a file that stores none says so.
  const QString calibration =
      ev.CalibrationDate.empty() ? T(kTextNotStoredInFile) : Latin(ev.CalibrationDate);
  d.Print({T(kTextSerialNumber) + QStringLiteral(": ") + Latin(ev.SerialNumber), PrintItem::Tab(45),
           T(kTextLastCalibration) + QStringLiteral(": ") + calibration});
}

}  // namespace quorvane::analysiswindow
