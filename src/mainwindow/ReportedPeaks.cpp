/*
 * Finds the largest magnitude in each channel of an event's samples or a bar record's bars and
 * compares it with the peak the header reports. Both checks build one message: the acoustic
 * channel is handled first, then the shared seismic helper adds a line for each channel that
 * differs. Comparison uses raw counts, except for the bar acoustic peak, which is compared in
 * whole decibels. Scales and number formats affect only the text.
 */
#include "mainwindow/ReportedPeaks.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "common/NumberFormat.h"
#include "shell/ScreenForms.h"

namespace quorvane::mainwindow {

namespace {

const QString kWaveSentence =
    QStringLiteral("There is a difference between the reported peak values and the wave form data.");
const QString kBarSentence =
    QStringLiteral("There is a difference between the reported peak values and the bar graph data.");
constexpr double kReference = 100 * 2e-7;  // a count's pressure over 20 micropascals

// The level of an acoustic count; a count of 0 or less reads 0 dB.
QString Level(long long counts) {
  // The logarithm has no finite value at 0, so this case is answered before it. A count of 10
  // gives 20 * log10(10 / 0.00002), shown as 114 dB.
  if (counts <= 0) return QStringLiteral("0 dB");
  return shell::ScreenFormat(20 * std::log10(static_cast<double>(counts) / kReference), "0") + QStringLiteral(" dB");
}

// With a scale of 0.5, 200 counts read 1.0000 in/s and 25.4000 mm/s.
QString Velocities(double counts, double scale) {
  return shell::ScreenFormat(counts * scale / 100, "0.0000") + QStringLiteral(" in/s ") +
         shell::ScreenFormat(scale * 25.4 * counts / 100, "0.0000") + QStringLiteral(" mm/s");
}

// The sentence goes in only while the message is still empty, so it appears once, whichever
// channel differs first. The acoustic check must therefore run before these calls.
void AppendSeismic(QString& message, const QString& sentence, const QString& lineBreak, const char* name,
                   long long reported, long long actual, double scale) {
  if (reported == actual) return;
  if (message.isEmpty()) message = sentence;
  message += lineBreak + QStringLiteral("Reported %1 = ").arg(QLatin1String(name)) + Velocities(reported, scale) +
             QStringLiteral(", Actual %1 = ").arg(QLatin1String(name)) + Velocities(actual, scale);
}

}  // namespace

QString EventPeakMessage(const eventfile::CurrentEvent& ev) {
  // A calibration record holds the calibration pulse, not the motion the
  // reported peaks are of.
  if (eventfile::IsCalibrationRecord(ev)) return {};
  // Maxima of the 32-bit samples, kept wide so no magnitude overflows.
  std::array<long long, 4> actual{};
  const auto& data = ev.EventData;
  // A SampleBound of 2048 ends the scan at 1998. Below 562 no sample is scanned, the maxima stay
  // 0, and any nonzero reported peak counts as a difference.
  const int last = std::min<int>(ev.SampleBound - 50, data.Bound());
  for (int c = 0; c < 4 && c < data.Channels(); ++c)
    for (int i = 512; i <= last; ++i) actual[static_cast<size_t>(c)] = std::max(actual[static_cast<size_t>(c)], std::llabs(data(c, i)));

  QString message;
  // Counts are compared exactly, so 1000 against 1001 is reported although both read 154 dB.
  if (ev.PeakCounts[0] != actual[0]) {
    message = kWaveSentence + QStringLiteral("\n\n");
    if (ev.PeakCounts[0] <= 0)
      message += QStringLiteral("Reported Acoustic = 0 dB, Actual Acoustic = ") + Level(actual[0]);
    else
      message += QStringLiteral("Reported Acoustic = ") + Level(ev.PeakCounts[0]) +
                 QStringLiteral(", Actual Acoustic = ") + Level(actual[0]);
  }
  const char* names[] = {"Radial", "Vertical", "Transverse"};
  // Channel 0 is the acoustic one, so the names are offset by one.
  for (int c = 1; c <= 3; ++c)
    AppendSeismic(message, kWaveSentence, QStringLiteral("\n"), names[c - 1], ev.PeakCounts[static_cast<size_t>(c)],
                  actual[static_cast<size_t>(c)], ev.SeismicScale);
  return message;
}

QString BarPeakMessage(const eventfile::BarEvent& bar, float seismicScale) {
  std::array<long long, 3> actual{};
  const auto& data = bar.BarData;
  const int last = std::min<int>(bar.BarCount, data.Bound());
  for (int k = 0; k < 3 && k < data.Channels(); ++k)
    for (int i = 1; i <= last; ++i) actual[static_cast<size_t>(k)] = std::max<long long>(actual[static_cast<size_t>(k)], std::abs(data(k, i)));

  const QString breakTwice = QStringLiteral("\r\n\r\n");
  QString message;
  // Silent bars are split off because log10(0) is minus infinity.
  if (actual[0] == 0) {
    if (bar.BarAcousticPeak != 0)
      message = kBarSentence + breakTwice + QStringLiteral("Reported Acoustic = ") + QString::number(bar.BarAcousticPeak) +
                QStringLiteral(" dB, Actual Acoustic = 0 dB");
  } else {
    // Twice a bar's value is the pressure in hundredths of a millibar.
    const double level = 20 * std::log10(2.0 * static_cast<double>(actual[0]) / kReference);
    // The reported peak is in decibels, so the computed level is rounded first: a largest bar of 2
    // gives 106.02, which matches a reported 106.
    if (std::nearbyint(level) != bar.BarAcousticPeak)
      message = kBarSentence + breakTwice + QStringLiteral("Reported Acoustic = ") + QString::number(bar.BarAcousticPeak) +
                QStringLiteral(" dB, Actual Acoustic = ") + shell::ScreenFormat(level, "0") + QStringLiteral(" dB");
  }
  AppendSeismic(message, kBarSentence, QStringLiteral("\r\n"), "Seismic", bar.BarSeismicPeak, actual[1], seismicScale);
  AppendSeismic(message, kBarSentence, QStringLiteral("\r\n"), "Vector Sum", bar.BarVectorSumPeak, actual[2],
                seismicScale);
  return message;
}

}  // namespace quorvane::mainwindow
