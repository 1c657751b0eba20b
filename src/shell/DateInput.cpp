/*
 * Reads dates and times a user typed and writes them in their stored form. ScreenMoment tidies the
 * blanks, then tries the text as a date, as a time, and last as the two split at a blank; the
 * patterns of ReadDate and ReadTime are anchored, so leftover characters make a reading fail.
 * DateOrder settles which number is the day and which the month. StoredMoment turns the result
 * into zero-padded text.
 */
#include "shell/DateInput.h"

#include <QRegularExpression>

#include "common/DateForms.h"
#include "shell/DatabaseFiles.h"
#include "shell/ScreenForms.h"

namespace quorvane::shell {
namespace {

// The order of day, month and year in the locale's short date: a text of
// the letters d, M and y, such as "Mdy".
QString DateOrder() {
  QString order;
  for (const QChar c : ShortDatePattern()) {
    // Other characters become a null QChar and a repeated letter counts once, so "dd/MM/yyyy"
    // gives "dMy".
    const QChar letter = c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y') ? c : QChar();
    if (!letter.isNull() && !order.contains(letter)) order += letter;
  }
  return order.size() == 3 ? order : QStringLiteral("Mdy");
}

int FullYear(const QString& digits) {
  const int year = digits.toInt();
  // The count of digits decides, not the value alone: "29" is 2029 and "30" is 1930, but "029"
  // stays 29, which ReadDate refuses.
  if (digits.size() <= 2) return year < 30 ? 2000 + year : 1900 + year;
  return year;
}

std::optional<QDate> ReadDate(const QString& text) {
  // The \2 asks for the same separator twice: "1/2/2024" matches, "1/2-2024" does not.
  static const QRegularExpression three(
      QStringLiteral("^(\\d{1,4})\\s*([/.\\-])\\s*(\\d{1,2})\\s*\\2\\s*(\\d{1,4})\\.?$"));
  static const QRegularExpression two(QStringLiteral("^(\\d{1,2})\\s*([/.\\-])\\s*(\\d{1,2})\\.?$"));
  int year = 0, month = 0, day = 0;
  if (const auto m = three.match(text); m.hasMatch()) {
    const QString parts[3] = {m.captured(1), m.captured(3), m.captured(4)};
    if (parts[0].size() == 4) {
      year = parts[0].toInt();
      month = parts[1].toInt();
      day = parts[2].toInt();
    } else {
      const QString order = DateOrder();
      for (int k = 0; k < 3; ++k) {
        if (order[k] == QLatin1Char('y'))
          year = FullYear(parts[k]);
        else if (order[k] == QLatin1Char('M'))
          month = parts[k].toInt();
        else
          day = parts[k].toInt();
      }
      // The pattern lets the first number have three digits, which only a year may have.
      if (parts[0].size() > 2 && order[0] != QLatin1Char('y')) return std::nullopt;
      if (parts[1].size() > 2) return std::nullopt;
    }
  } else if (const auto m2 = two.match(text); m2.hasMatch()) {
    const QString order = DateOrder();
    const bool monthFirst = order.indexOf(QLatin1Char('M')) < order.indexOf(QLatin1Char('d'));
    month = (monthFirst ? m2.captured(1) : m2.captured(3)).toInt();
    day = (monthFirst ? m2.captured(3) : m2.captured(1)).toInt();
    // 29 February is therefore refused when the current year is not a leap year.
    year = QDate::currentDate().year();
  } else {
    return std::nullopt;
  }
  const QDate date(year, month, day);
  // QDate itself takes a year such as 50, so a year typed as "0050" is refused here.
  if (!date.isValid() || year < 100) return std::nullopt;
  return date;
}

std::optional<QTime> ReadTime(const QString& text) {
  static const QRegularExpression clock(
      QStringLiteral("^(\\d{1,2})\\s*:\\s*(\\d{1,2})(?:\\s*:\\s*(\\d{1,2}))?\\s*([AaPp][Mm])?$"));
  // An hour without minutes needs AM or PM; a bare "7" is no time.
  static const QRegularExpression hourOnly(QStringLiteral("^(\\d{1,2})\\s*([AaPp][Mm])$"));
  int hour = 0, minute = 0, second = 0;
  QString half;
  if (const auto m = clock.match(text); m.hasMatch()) {
    hour = m.captured(1).toInt();
    minute = m.captured(2).toInt();
    second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    half = m.captured(4).toUpper();
  } else if (const auto h = hourOnly.match(text); h.hasMatch()) {
    hour = h.captured(1).toInt();
    half = h.captured(2).toUpper();
  } else {
    return std::nullopt;
  }
  if (!half.isEmpty()) {
    // 12 AM becomes hour 0, 12 PM stays 12 and 1 PM becomes 13; "13:00 PM" and "0:30 AM" are
    // refused.
    if (hour < 1 || hour > 12) return std::nullopt;
    if (half == QLatin1String("AM") && hour == 12) hour = 0;
    if (half == QLatin1String("PM") && hour != 12) hour += 12;
  }
  const QTime time(hour, minute, second);
  if (!time.isValid() || minute > 59 || second > 59) return std::nullopt;
  return time;
}

}  // namespace

std::optional<TypedMoment> ScreenMoment(const QString& text) {
  const QString t = text.simplified();
  if (t.isEmpty()) return std::nullopt;
  TypedMoment moment;
  if (const auto date = ReadDate(t)) {
    moment.hasDate = true;
    moment.date = *date;
    return moment;
  }
  if (const auto time = ReadTime(t)) {
    moment.hasTime = true;
    moment.time = *time;
    return moment;
  }
  // A date, a blank, a time.
  static const QRegularExpression both(QStringLiteral("^(\\S+)\\s+(.+)$"));
  // The split falls at the first blank, so "3/5 2:30 PM" gives "3/5" and "2:30 PM", while a date
  // with blanks around its separators is read only when it stands alone.
  if (const auto m = both.match(t); m.hasMatch()) {
    const auto date = ReadDate(m.captured(1));
    const auto time = ReadTime(m.captured(2));
    if (date && time) return TypedMoment{true, true, *date, *time};
  }
  return std::nullopt;
}

QString StoredMoment(const QDate& date, const QTime& time) {
  // Each arg fills the lowest marker left, so the calls must keep this order.
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(date.year(), 4, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(time.hour(), 2, 10, QLatin1Char('0'))
      .arg(time.minute(), 2, 10, QLatin1Char('0'))
      .arg(time.second(), 2, 10, QLatin1Char('0'));
}

QString StoredMoment(const TypedMoment& moment) {
  return StoredMoment(moment.hasDate ? moment.date : QDate(kZeroDateYear, kZeroDateMonth, kZeroDateDay),
                      moment.hasTime ? moment.time : QTime(0, 0, 0));
}

QString ShortTimeText(const QTime& time) {
  return QString::fromStdString(ShortTime(time.hour(), time.minute()));
}

}  // namespace quorvane::shell
