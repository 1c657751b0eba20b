/*
 * Turns the header values of an event or bar-graph record that has already been read into one
 * block of labelled lines, and finds the calibration date by searching the file itself. The two
 * record functions fill a local text builder from the top down, so the order of their calls is the
 * order on screen. Labels, number forms and date forms come from the caller's forms, while the
 * units are fixed in the code. The calibration line is built separately and ends without a line
 * break, whereas both record texts end with one, so it can be put straight after them.
 */
#include "mainwindow/Properties.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "common/FileDates.h"
#include "common/Quantities.h"
#include "eventfile/EventVerdict.h"
#include "previews/Previews.h"

namespace quorvane::mainwindow {
namespace {

// Ids passed to the forms' text function, so a changed value shows another text under the same
// heading. The bar-graph interval texts are not listed here but stand as plain numbers beside
// their codes.
enum PropertiesText : int {
  kTextProperties = 4101,
  kTextEvent = 4102,
  kTextDate = 4103,
  kTextTime = 4104,
  kTextAcoustic = 4105,
  kTextRadial = 4106,
  kTextVertical = 4107,
  kTextTransverse = 4108,
  kTextVectorSum = 4109,
  kTextSampleRate = 4110,
  kTextDuration = 4111,
  kTextAcousticTrigger = 4112,
  kTextSeismicTrigger = 4113,
  kTextBattery = 4114,
  kTextSerialNumber = 4115,
  kTextNumber = 4116,
  kTextStartDate = 4117,
  kTextStartTime = 4118,
  kTextEndDate = 4119,
  kTextEndTime = 4120,
  kTextSeismic = 4121,
  kTextSampleInterval = 4122,
  kTextSamples = 4123,
  kTextStartVoltage = 4124,
  kTextEndVoltage = 4125,
  kTextCalibrationDate = 4126,
  kTextNoCalibrationDate = 4127,
  kTextPreTrigger = 3131,
  kTextSummaryAccessFailed = 1189,
};

// Collects the text of one box. It keeps a reference to the forms, not a copy, so the forms must
// outlive it.
class Builder {
 public:
  explicit Builder(const PropertiesForms& forms) : f_(forms) {}
  QString N(double value, const char* pattern) const {
    return QString::fromStdString(FormatNumber(value, pattern, f_.numbers));
  }
  void Line(int label, const QString& value) { text_ += f_.text(label) + QStringLiteral(": ") + value + u'\n'; }
  // in/s and mm/s of a count on the seismic scale.
  QString Velocity(double counts, float seismicScale) const {
    // The same count is converted twice, once for each unit, so the two figures are rounded
    // independently and neither is derived from the other's rounded value.
    return N(SeismicInches(counts, seismicScale), "0.0000") + QStringLiteral(" in/s  ") +
           N(SeismicMillimetres(counts, seismicScale), "0.000") + QStringLiteral(" mm/s");
  }
  // Assigns the text where the other methods append, so it must be called first: a later call
  // would drop the lines gathered so far.
  void Heading(const QString& name) { text_ = name.toUpper() + QStringLiteral(" (") + f_.text(kTextProperties) + ")\n\n"; }
  // Adds neither label nor line break; the caller brings its own "\n".
  void Raw(const QString& text) { text_ += text; }
  const QString& Text() const { return text_; }

 private:
  const PropertiesForms& f_;
  QString text_;
};

QString Date(const std::string& y, const std::string& m, const std::string& d, const PropertiesForms& f) {
  return previews::ShortDateOf(y, m, d, f.dates);
}

}  // namespace

QString EventProperties(const QString& name, const eventfile::CurrentEvent& ev, const PropertiesForms& forms) {
  Builder b(forms);
  b.Heading(name);
  b.Line(kTextEvent, QString::fromLatin1(ev.EventNumber.c_str()));
  b.Line(kTextDate, Date(ev.EventYear, ev.EventMonth, ev.EventDay, forms));
  b.Line(kTextTime, previews::ShortTimeOf(ev.EventHour, ev.EventMinute));
  // A peak below one count is written as a fixed 0 dB without a frequency, and the decibel
  // conversion is not called for it.
  if (ev.PeakCounts[0] < 1) {
    b.Raw(forms.text(kTextAcoustic) + QStringLiteral(": 0 dB\n"));
  } else {
    // Frequencies are held in tenths of a hertz: a stored 125 is shown as 12.5 Hz.
    b.Line(kTextAcoustic, b.N(AcousticDecibels(ev.PeakCounts[0]), "0") + QStringLiteral(" dB @ ") +
                              b.N(ev.PeakFreqA / 10.0, "0.0") + QStringLiteral(" Hz"));
  }
  // The order must follow PeakCounts, where index 0 is the acoustic channel and 1 to 3 are radial,
  // vertical and transverse; hence the c + 1 below.
  const std::pair<int, int16_t> seismic[] = {
      {kTextRadial, ev.PeakFreqR}, {kTextVertical, ev.PeakFreqV}, {kTextTransverse, ev.PeakFreqT}};
  for (int c = 0; c < 3; ++c)
    b.Line(seismic[c].first, b.Velocity(ev.PeakCounts[static_cast<size_t>(c + 1)], ev.SeismicScale) +
                                 QStringLiteral(" @ ") + b.N(seismic[c].second / 10.0, "0.0") + QStringLiteral(" Hz"));
  b.Line(kTextVectorSum, b.Velocity(ev.VectorSumPeak, ev.SeismicScale));
  b.Line(kTextSampleRate, b.N(ev.SampleRate, "0"));
  // A rate of 0 (a damaged header) gives no duration rather than a division by 0.
  if (ev.SampleRate > 0) {
    // The cast keeps the fraction: 1536 samples at a rate of 1024 give 1.5 s.
    const double seconds = static_cast<double>(ev.RecordLength) / ev.SampleRate;
    b.Line(kTextDuration, b.N(seconds, kRecordTimeForm) + u's');
    // The pre-trigger is a fixed 512 samples, so it depends on the rate alone: at 1024 it is 0.50
    // s. A record length of exactly 50 gets no such line.
    if (ev.RecordLength != 50) b.Line(kTextPreTrigger, b.N(512.0 / ev.SampleRate, "0.00") + u's');
  }
  b.Line(kTextAcousticTrigger, b.N(ev.AcousticTrigger, "0") + QStringLiteral(" dB"));
  b.Line(kTextSeismicTrigger, b.Velocity(ev.SeismicTrigger, ev.SeismicScale));
  b.Line(kTextBattery, b.N(ev.BatteryLevel / 10.0, "0.0") + QStringLiteral(" Volts"));
  bool ok = false;
  // A serial number that reads as a number loses its leading zeros, "0123" becoming "123"; one
  // with letters, or an empty one, is shown trimmed as it stands.
  const double serial = QString::fromLatin1(ev.SerialNumber.c_str()).trimmed().toDouble(&ok);
  b.Line(kTextSerialNumber, ok ? b.N(serial, "0") : QString::fromLatin1(ev.SerialNumber.c_str()).trimmed());
  return b.Text();
}

QString BarProperties(const QString& name, const eventfile::BarEvent& bar, const eventfile::CurrentEvent& start,
                      const PropertiesForms& forms) {
  Builder b(forms);
  b.Heading(name);
  b.Line(kTextNumber, QString::fromLatin1(bar.BarEventNumber.c_str()));
  b.Line(kTextStartDate, Date(start.EventYear, start.EventMonth, start.EventDay, forms));
  b.Line(kTextStartTime, previews::ShortTimeOf(start.EventHour, start.EventMinute));
  b.Line(kTextEndDate, Date(bar.BarEndYear, bar.BarEndMonth, bar.BarEndDay, forms));
  b.Line(kTextEndTime, previews::ShortTimeOf(bar.BarEndHour, bar.BarEndMinute));
  // Unlike an event's acoustic peak, this value is printed as decibels without conversion.
  if (bar.BarAcousticPeak < 1)
    b.Raw(forms.text(kTextAcoustic) + QStringLiteral(": 0 dB\n"));
  else
    b.Line(kTextAcoustic, QString::number(bar.BarAcousticPeak) + QStringLiteral(" dB"));
  // A gain byte of no known value gives no velocity.
  b.Line(kTextSeismic, bar.BarGainKnown ? b.Velocity(bar.BarSeismicPeak, start.SeismicScale) : QString());
  b.Line(kTextVectorSum, bar.BarGainKnown ? b.Velocity(bar.BarVectorSumPeak, start.SeismicScale) : QString());
  // The interval codes the units use, in units of 6 seconds.
  const std::pair<int, int> intervals[] = {{1, 941}, {10, 942}, {20, 943}, {30, 944}, {40, 945}, {50, 946}, {60, 947}};
  // A code outside the table adds no line, yet the duration below is still worked out from it.
  for (auto [code, id] : intervals)
    if (bar.BarInterval == code) b.Line(kTextSampleInterval, forms.text(id));
  // For example, 100 samples at code 10 are 100 * 6 * 10 = 6000 s, or 100 minutes, and are shown
  // as 1.7 hr. The unit is chosen before rounding, and exactly 60 minutes already counts as 1.0
  // hr.
  const double seconds = static_cast<double>(bar.BarCount) * 6.0 * bar.BarInterval;
  const double minutes = seconds / 60.0;
  QString duration;
  if (minutes < 60)
    duration = b.N(seconds / 60.0, "0.0") + QStringLiteral(" min");
  else if (minutes < 1440)
    duration = b.N(seconds / 3600.0, "0.0") + QStringLiteral(" hr");
  else
    duration = b.N(seconds / 86400.0, "0.0") + QStringLiteral(" day");
  b.Line(kTextDuration, duration);
  b.Line(kTextSamples, QString::number(bar.BarCount));
  // A damaged record says where its data ends.
  if (bar.BarDataEnd >= 0)
    b.Raw(forms.text(eventfile::kTextDamagedBarGraph).arg(bar.BarDataEnd) + QLatin1Char('\n'));
  b.Line(kTextStartVoltage, b.N(bar.BarStartVoltage, "0.0"));
  b.Line(kTextEndVoltage, b.N(bar.BarEndVoltage, "0.0"));
  bool ok = false;
  const double serial = QString::fromLatin1(start.SerialNumber.c_str()).trimmed().toDouble(&ok);
  b.Line(kTextSerialNumber, ok ? b.N(serial, "0") : QString::fromLatin1(start.SerialNumber.c_str()).trimmed());
  return b.Text();
}

QString FailedProperties(const QString& name, const PropertiesForms& forms) {
  return name.toUpper() + QStringLiteral(" (") + forms.text(kTextProperties) + QStringLiteral(")\n\n") +
         forms.text(kTextSummaryAccessFailed);
}

QString CalibrationLine(const QString& path, const PropertiesForms& forms) {
  static const QByteArray markers[] = {QByteArrayLiteral("#CalDate"), QByteArrayLiteral("#Comments")};
  // The trailers behind a record are a few hundred bytes.
  constexpr qint64 kTrailerRoom = 1 << 16;
  QFile file(path);
  QByteArray found;
  if (file.open(QIODevice::ReadOnly)) {
    // The first trailer, in blocks that overlap by a marker's length so that
    // a marker across two blocks is found whole; then the trailers from it
    // on, walked as the readers walk them, so that a heading that holds
    // "#CalDate" is never taken for the date.
    constexpr qint64 kBlock = 1 << 16;
    QByteArray window;
    while (!file.atEnd()) {
      window += file.read(kBlock);
      qsizetype first = -1;
      for (const QByteArray& marker : markers) {
        const qsizetype at = window.indexOf(marker);
        // Keeps the earlier of the two markers, because the walk has to begin at the first trailer
        // whichever kind it is.
        if (at >= 0 && (first < 0 || at < first)) first = at;
      }
      if (first >= 0) {
        // The marker may stand at the very end of the block, so up to 64 KB more is read to bring
        // in the trailers behind it.
        QByteArray trailers = window.mid(first) + file.read(kTrailerRoom);
        const std::string_view view(trailers.constData(), static_cast<size_t>(trailers.size()));
        const size_t cal = eventfile::TrailerAt(view, "#CalDate");
        if (cal != std::string_view::npos) {
          // Takes at most ten bytes after the marker, fewer where the file ends sooner.
          found = trailers.mid(static_cast<qsizetype>(cal) + markers[0].size(), 10);
          if (found.isEmpty()) found = QByteArray(1, '\0');  // a marker with nothing after it
        }
        // The search ends at the first marker, even if the walk from there met no calibration
        // date.
        break;
      }
      // Carries over 8 bytes, one less than the longer marker: "#Comm" at the end of one block
      // then joins "ents" at the start of the next.
      window = window.right(markers[1].size() - 1);
    }
  }
  // A file that cannot be opened ends here too, with the same words as one that holds no date.
  if (found.isEmpty()) return forms.text(kTextNoCalibrationDate);
  // The date in the file's own order, whatever the desktop (ReadFileDate),
  // shown in the short date; a text that is no date is shown as it stands.
  QString text = QString::fromLatin1(found);
  // Ten bytes can run past a short date: "1/5/2004" with its CR and LF fills them and is cut back
  // to 8. The NUL put in for an empty trailer is cut here as well, leaving the label with no date.
  const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n\\x00]")));
  if (end >= 0) text.truncate(end);
  text = text.trimmed();
  if (const std::optional<CivilDate> date = ReadFileDate(text.toStdString()))
    text = QString::fromStdString(ShortDate(*date, forms.dates));
  return forms.text(kTextCalibrationDate) + QStringLiteral(": ") + text;
}

}  // namespace quorvane::mainwindow
