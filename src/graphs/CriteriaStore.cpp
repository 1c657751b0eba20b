/*
 * Reads criterion titles, bands and limit curves from an SQLite file, and walks a curve across a
 * frequency band. The constructor registers a named Qt connection and proves that the file is
 * readable; each query then finds that connection again by name, and the destructor closes and
 * unregisters it. Failures leave as RuntimeError. WalkCurve needs no store: it takes points in
 * increasing frequency, as CurveSet returns them.
 */
#include "graphs/CriteriaStore.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include "common/RuntimeError.h"

namespace quorvane::graphs {

namespace {

// Grave accents, never double quotes: the engine reads a double-quoted name
// that matches no column as a text value, so a misnamed field would give
// amplitudes of 0 or frequencies that are no numbers instead of failing.
QString Quoted(const QString& identifier) {
  QString q = identifier;
  // A grave accent inside the name is doubled so that it does not end the quoted identifier.
  q.replace(QLatin1Char('`'), QStringLiteral("``"));
  return QLatin1Char('`') + q + QLatin1Char('`');
}

[[noreturn]] void Fail(int number, const QString& what) { throw RuntimeError(number, what.toStdString()); }

}  // namespace

// Qt keeps connections in one registry by name, and adding a name already in use replaces the
// older connection. The fresh UUID lets several stores live side by side.
CriteriaStore::CriteriaStore(const QString& path)
    : connection_(QStringLiteral("criteria-store-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  const QFileInfo file(path);
  if (!file.isFile()) Fail(kErrCannotOpenDatabase, QStringLiteral("Could not find file '%1'.").arg(path));
  bool opened = false;
  {
    // This block ends before removeDatabase is called: the QSqlDatabase and QSqlQuery objects must
    // be gone by then, or Qt warns that the connection is still in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    opened = db.open();
    if (opened) {
      // An SQLite file opens lazily: read its schema now so a file that is
      // no database fails here.
      QSqlQuery probe(db);
      opened = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    }
  }
  if (!opened) {
    // The destructor does not run when a constructor throws, so the registration is undone here.
    QSqlDatabase::removeDatabase(connection_);
    Fail(kErrCannotOpenDatabase, QStringLiteral("Cannot open the criteria database '%1'.").arg(path));
  }
}

CriteriaStore::~CriteriaStore() {
  {
    // The false argument looks the connection up without opening it again.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (db.isValid()) db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

QString CriteriaStore::PathIn(const QString& programFolder) {
  return programFolder + QStringLiteral("/VFCurves.mdb");
}

QString CriteriaStore::Title(int32_t index) const {
  QSqlQuery query(QSqlDatabase::database(connection_, false));
  if (!query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                         .arg(Quoted(QStringLiteral("Title")), Quoted(QStringLiteral("Titles")),
                              Quoted(QStringLiteral("Index")))))
    Fail(kErrTableNotFound, query.lastError().text());
  query.addBindValue(index);
  if (!query.exec()) Fail(kErrTableNotFound, query.lastError().text());
  if (!query.next()) Fail(kErrNoCurrentRecord, QStringLiteral("No current record."));
  const QVariant title = query.value(0);
  // A null title is an error here, whereas Row turns one into empty text.
  if (title.isNull()) Fail(kErrNullValue, QStringLiteral("Invalid use of Null"));
  return title.toString();
}

CriterionRow CriteriaStore::Row(int32_t index) const {
  QSqlQuery query(QSqlDatabase::database(connection_, false));
  if (!query.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?")
                         .arg(Quoted(QStringLiteral("Criteria")), Quoted(QStringLiteral("Title")),
                              Quoted(QStringLiteral("Start Frequency (Hz)")), Quoted(QStringLiteral("End Frequency (Hz)")),
                              Quoted(QStringLiteral("Titles")), Quoted(QStringLiteral("Index")))))
    Fail(kErrTableNotFound, query.lastError().text());
  query.addBindValue(index);
  if (!query.exec()) Fail(kErrTableNotFound, query.lastError().text());
  if (!query.next()) Fail(kErrNoCurrentRecord, QStringLiteral("No current record."));
  // Values are read by position, so this order must match the SELECT list above.
  return CriterionRow{query.value(0).toString(), query.value(1).toString(),
                      static_cast<int16_t>(query.value(2).toInt()), static_cast<int16_t>(query.value(3).toInt())};
}

std::vector<CriterionPoint> CriteriaStore::CurveSet(int set, int32_t index) const {
  // The set number becomes part of table and field names, which cannot be bound as parameters, so
  // it is limited to 1 to 3 first.
  if (set < 1 || set > 3) throw RuntimeError(kErrSubscript);
  const QString table = Quoted(QStringLiteral("Set %1 Curves").arg(set));
  const QString frequency = Quoted(QStringLiteral("Set %1 Frequency").arg(set));
  const QString amplitude = Quoted(QStringLiteral("Set %1 (Amplitude)").arg(set));
  QSqlQuery query(QSqlDatabase::database(connection_, false));
  query.setForwardOnly(true);
  // A null amplitude also fails "> 0" in SQL and drops out. The rowid settles the order of rows
  // with equal frequency.
  if (!query.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %2 > 0 ORDER BY %1, rowid")
                         .arg(frequency, amplitude, table, Quoted(QStringLiteral("Index")))))
    Fail(kErrTableNotFound, query.lastError().text());
  query.addBindValue(index);
  if (!query.exec()) Fail(kErrTableNotFound, query.lastError().text());
  std::vector<CriterionPoint> points;
  while (query.next()) {
    const QVariant f = query.value(0);
    // SQLite sorts nulls first, so a point without a frequency fails on the first row read.
    if (f.isNull()) Fail(kErrNullValue, QStringLiteral("Invalid use of Null"));
    points.push_back({static_cast<float>(f.toDouble()), static_cast<float>(query.value(1).toDouble())});
  }
  return points;
}

// With a band of 2 to 100 Hz and points at 1, 5, 50 and 200 Hz, all of positive amplitude, the
// first point is 1 Hz, the steps are 1 (invisible), 5 and 50 (visible), and 200 ends the walk.
CurveWalk WalkCurve(const std::vector<CriterionPoint>& points, double lowFreq, double highFreq) {
  CurveWalk walk;
  for (const CriterionPoint& p : points) {
    if (!(p.Frequency > 0)) continue;
    if (!walk.hasFirst) {
      walk.hasFirst = true;
      walk.first = p;
    }
    // Set before the break so that the stopping point counts too: a curve with points only at 1
    // and 200 Hz in that band ends with this false.
    walk.endsInvisible = p.Frequency <= lowFreq;
    if (p.Frequency > highFreq) break;
    // A point without a positive amplitude adds no step, yet it can still be the first point and
    // still updates endsInvisible.
    if (p.Amplitude > 0) walk.steps.push_back({p.Frequency, p.Amplitude, !walk.endsInvisible});
  }
  return walk;
}

}  // namespace quorvane::graphs
