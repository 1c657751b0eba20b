#pragma once
// Small criteria databases for tests: a "Titles" table and the three curve
// tables, filled with the rows a test gives, written to a file.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quorvane::testing {

struct FixtureTitle {
  int index;
  std::optional<QString> title;
};
struct FixturePoint {
  int set;
  int index;
  std::optional<double> frequency;
  double amplitude;
};

// Writes the database to `path`; `withSets` leaves out the curve tables
// whose set number is false.
inline void WriteCriteria(const QString& path, const std::vector<FixtureTitle>& titles,
                          const std::vector<FixturePoint>& points, std::vector<bool> withSets = {true, true, true}) {
  const QString name = QStringLiteral("fixture-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open()) throw std::runtime_error("cannot create the fixture database");
    QSqlQuery q(db);
    auto run = [&q](const QString& sql) {
      if (!q.exec(sql)) throw std::runtime_error(sql.toStdString());
    };
    run(QStringLiteral("CREATE TABLE \"Titles\" (\"Index\" INTEGER, \"Criteria\" TEXT, \"Title\" TEXT)"));
    for (int set = 1; set <= 3; ++set)
      if (withSets[set - 1])
        run(QStringLiteral("CREATE TABLE \"Set %1 Curves\" (\"Index\" INTEGER, \"Set %1 Frequency\" REAL, "
                           "\"Set %1 (Amplitude)\" REAL)")
                .arg(set));
    for (const FixtureTitle& t : titles) {
      q.prepare(QStringLiteral("INSERT INTO \"Titles\" (\"Index\", \"Title\") VALUES (?, ?)"));
      q.addBindValue(t.index);
      q.addBindValue(t.title ? QVariant(*t.title) : QVariant());
      if (!q.exec()) throw std::runtime_error("title row");
    }
    for (const FixturePoint& p : points) {
      q.prepare(QStringLiteral("INSERT INTO \"Set %1 Curves\" VALUES (?, ?, ?)").arg(p.set));
      q.addBindValue(p.index);
      q.addBindValue(p.frequency ? QVariant(static_cast<double>(static_cast<float>(*p.frequency))) : QVariant());
      q.addBindValue(static_cast<double>(static_cast<float>(p.amplitude)));
      if (!q.exec()) throw std::runtime_error("curve row");
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

// Runs `statement` on the criteria database at `path` through a connection
// of its own, closed before it returns; false when it fails.
inline bool RunCriteriaSql(const QString& path, const QString& statement) {
  const QString name = QStringLiteral("fixture-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (db.open()) {
      QSqlQuery q(db);
      ok = q.exec(statement);
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return ok;
}

}  // namespace quorvane::testing
