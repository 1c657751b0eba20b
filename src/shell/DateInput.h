#pragma once
// Dates and times typed by the user, read as the desktop writes them: a
// date in the order of the short date (ShortDatePattern: M/d/yyyy in the
// United States, d/M/yyyy in France) or as yyyy-MM-dd, with "/", "-" or "." between
// its parts; a time of day as H:mm or H:mm:ss on the 24-hour clock or with
// AM/PM; or a date followed by a time. A two-digit year is 1930 to 2029; a
// date of day and month alone takes the current year.

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace quorvane::shell {

struct TypedMoment {
  bool hasDate = false;
  bool hasTime = false;
  QDate date;  // valid when hasDate
  QTime time;  // valid when hasTime
};

// The moment `text` names, or nothing when it names none.
std::optional<TypedMoment> ScreenMoment(const QString& text);

// The stored form "yyyy-MM-dd HH:mm:ss" of a moment: a date alone has the
// time 00:00:00, a time alone the date 1899-12-30.
QString StoredMoment(const TypedMoment& moment);
QString StoredMoment(const QDate& date, const QTime& time);

// "HH:mm", the program's short time.
QString ShortTimeText(const QTime& time);

}  // namespace quorvane::shell
