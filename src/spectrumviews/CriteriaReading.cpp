#include "spectrumviews/CriteriaReading.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace quorvane::spectrumviews {

namespace {

bool ReadAll(QSqlDatabase& db, const std::vector<int>& indexes, bool withCurves, CriteriaRead& read) {
  QSqlQuery titles(db);
  if (!titles.prepare(QStringLiteral("SELECT \"Criteria\", \"Title\", \"Start Frequency (Hz)\", "
                                     "\"End Frequency (Hz)\" FROM \"Titles\" WHERE \"Index\" = ? ORDER BY rowid")))
    return false;
  for (int index : indexes) {
    titles.bindValue(0, index);
    if (!titles.exec()) return false;
    std::optional<CriterionRow> row;
    if (titles.next()) {
      row = CriterionRow{titles.value(0).toString(), titles.value(1).toString(),
                         static_cast<int16_t>(titles.value(2).toInt()), static_cast<int16_t>(titles.value(3).toInt())};
    }
    read.rows.push_back(row);
    titles.finish();
  }
  if (!withCurves || indexes.empty()) return true;
  for (int set = 1; set <= 3; ++set) {
    const QString table = QStringLiteral("\"Set %1 Curves\"").arg(set);
    const QString frequency = QStringLiteral("\"Set %1 Frequency\"").arg(set);
    const QString amplitude = QStringLiteral("\"Set %1 (Amplitude)\"").arg(set);
    QSqlQuery curve(db);
    if (!curve.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE \"Index\" = ? AND %2 > 0 ORDER BY %1")
                           .arg(frequency, amplitude, table)))
      return false;
    curve.bindValue(0, indexes.front());
    if (!curve.exec()) return false;
    auto& points = read.sets[static_cast<size_t>(set - 1)];
    while (curve.next())
      points.push_back({static_cast<float>(curve.value(0).toDouble()), static_cast<float>(curve.value(1).toDouble())});
  }
  return true;
}

}  // namespace

CriteriaRead ReadCriteria(const QString& path, const std::vector<int>& indexes, bool withCurves) {
  CriteriaRead read;
  if (!QFileInfo(path).isFile()) return read;
  const QString connection = QStringLiteral("criteria-view-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (db.open()) {
      read.readable = ReadAll(db, indexes, withCurves, read);
      if (!read.readable) {
        read.rows.clear();
        read.sets = {};
      }
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
  return read;
}

}  // namespace quorvane::spectrumviews
