/*
 * Keeps the modem phone book in a text file of quoted fields, three to an entry. LoadPhoneBook
 * reads it through ParsePhoneBook, and SavePhoneBook writes what FormatPhoneBook builds. The
 * format has no escape for a quote and saving does not check for one, so fields should pass
 * ValidPhoneBookField first.
 */
#include "communications/PhoneBook.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <algorithm>

#include "instrument/ModemLine.h"
#include "platform/files/WholeFile.h"

namespace quorvane::communications {

QString PhoneBookPath(const QString& dataFolder, const QString& brand) {
  return QDir(dataFolder).filePath(brand == QLatin1String("Karvel") ? QStringLiteral("karvel.pnn")
                                                                    : QStringLiteral("ardell.pnn"));
}

std::vector<PhoneBookEntry> ParsePhoneBook(const QByteArray& bytes) {
  const QString text = QString::fromUtf8(bytes);
  QStringList fields;
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  auto isEnd = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
  while (i < n) {
    while (i < n && (isBlank(text[i]) || isEnd(text[i]))) ++i;
    // Commas and line ends both separate fields. For example, "A" x, 12 , followed by "B" on the
    // next line gives A, 12 and B.
    if (i >= n) break;
    QString field;
    if (text[i] == QLatin1Char('"')) {
      const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
      // Without a closing quote, the field takes the rest of the text.
      const qsizetype stop = close < 0 ? n : close;
      field = text.mid(i + 1, stop - i - 1);
      i = close < 0 ? n : close + 1;
      // What stands between the closing quote and the separator is dropped.
      while (i < n && text[i] != QLatin1Char(',') && !isEnd(text[i])) ++i;
    } else {
      qsizetype stop = i;
      while (stop < n && text[stop] != QLatin1Char(',') && !isEnd(text[stop])) ++stop;
      field = text.mid(i, stop - i).trimmed();
      i = stop;
    }
    if (i < n && text[i] == QLatin1Char(',')) ++i;
    fields << field;
  }
  std::vector<PhoneBookEntry> entries;
  // Missing fields at the end become empty: four fields give two entries, the second with only a
  // name.
  for (qsizetype k = 0; k < fields.size(); k += 3)
    entries.push_back({fields.value(k), fields.value(k + 1), fields.value(k + 2)});
  return entries;
}

QByteArray FormatPhoneBook(const std::vector<PhoneBookEntry>& entries) {
  QByteArray out;
  // Quoting keeps empty fields and commas intact when the file is read back.
  for (const PhoneBookEntry& e : entries)
    for (const QString* f : {&e.Name, &e.Number, &e.Code}) out += '"' + f->toUtf8() + "\"\r\n";
  return out;
}

bool LoadPhoneBook(const QString& path, std::vector<PhoneBookEntry>& entries, QString& error) {
  // A missing book is first created empty. On failure entries stays untouched and error holds the
  // reason.
  if (!QFile::exists(path) && !SavePhoneBook(path, {}, error)) return false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    error = f.errorString() + QStringLiteral(": ") + QDir::toNativeSeparators(path);
    return false;
  }
  entries = ParsePhoneBook(f.readAll());
  return true;
}

bool SavePhoneBook(const QString& path, const std::vector<PhoneBookEntry>& entries, QString& error) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  WriteFailure failure;
  if (platform::SaveWhole(path, FormatPhoneBook(entries), &failure)) return true;
  error = platform::FailureText(failure);
  return false;
}

void SortByName(std::vector<PhoneBookEntry>& entries) {
  // The stable sort keeps entries whose names differ only in case in their former order.
  std::stable_sort(entries.begin(), entries.end(), [](const PhoneBookEntry& a, const PhoneBookEntry& b) {
    return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
  });
}

bool ValidPhoneBookField(const QString& text) {
  return !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

bool ValidPhoneNumber(const QString& text) {
  // An empty number is allowed, so an entry can be kept without one.
  return text.isEmpty() || (ValidPhoneBookField(text) && instrument::ValidDialNumber(text.toStdString()));
}

}  // namespace quorvane::communications
