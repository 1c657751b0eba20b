/*
 * Reads and changes the criteria in an SQLite file, where a title row and its points in three
 * curve tables are tied together by their Index value. Each object opens a connection of its own
 * in the constructor and removes it in the destructor. The methods build their SQL with quoted
 * names, prepare it, bind values in the order of the question marks and run it; a failed statement
 * ends in Fail, which throws. Changes that span several statements or many points run inside one
 * transaction, so they take effect as a whole or not at all. Single rows are addressed by rowid.
 */
#include "criteria/CriteriaDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <functional>

#include "common/RuntimeError.h"
#include "platform/files/WholeFile.h"
#include "shell/DatabaseFiles.h"
#include "shell/ReadOnlyFiles.h"

namespace quorvane::criteria {

namespace {

using shell::Quoted;

// The run-time error of a failed statement, with the engine's message; a
// change the file could not take (a full disk, a folder that takes no
// changes) names the file and the cause instead.
[[noreturn]] void Fail(const QSqlError& error, const QString& connection = {}) {
  // SQLite's extended result codes carry the primary code in the low byte, so the mask lets 517, a
  // variant of busy, count as 5. A missing table or column has no code of its own and is
  // recognised by the message text.
  QString text = shell::Describe(error);
  bool numeric = false;
  const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
  int number = kErrStatementFailed;
  if (numeric && (code == 5 || code == 6))  // busy, locked
    number = kErrLocked;
  else if (numeric && code == 8)  // read-only
    number = kErrReadOnly;
  else if (text.contains(QLatin1String("no such table")) || text.contains(QLatin1String("no such column")))
    number = kErrMissingTable;
  // The file is examined only when the caller named its connection and no more specific number was
  // found; a locked or read-only database keeps its own error.
  if (!connection.isEmpty() && number == kErrStatementFailed)
    if (const auto failure = shell::DatabaseWriteFailure(QSqlDatabase::database(connection, false), error))
      throw FileNotWritten(number, platform::FailureText(*failure, kTextDatabaseNotSaved).toStdString());
  throw RuntimeError(number, text.toStdString());
}

// Widening to double is exact, so Points gets the same float back when it narrows the stored
// number: 0.1f is stored as about 0.100000001 and reads as 0.1f again.
QVariant SingleValue(float value) { return QVariant(static_cast<double>(value)); }

// A null stays NULL in the table, typed as a string; an empty text is not null and is stored as
// empty.
QVariant TextOrNull(const QVariant& text) {
  return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text.toString());
}

}  // namespace

QString CriteriaPath(const QString& programFolder) { return QDir(programFolder).filePath(QStringLiteral("VFCurves.mdb")); }

// These names contain spaces, and the amplitude column brackets too, as in "Set 2 (Amplitude)", so
// they must pass through Quoted before they go into a statement.
QString CurveTable(int set) { return QStringLiteral("Set %1 Curves").arg(set); }
QString CurveFrequency(int set) { return QStringLiteral("Set %1 Frequency").arg(set); }
QString CurveAmplitude(int set) { return QStringLiteral("Set %1 (Amplitude)").arg(set); }

namespace {

// The set number becomes part of table and column names, which cannot be bound as values, so it is
// checked before any SQL is built from it.
void CheckSet(int set) {
  if (set < 1 || set > 3) throw RuntimeError(kErrSubscript);
}

// A statement on the connection, prepared; error when it cannot be.
QSqlQuery Prepared(const QString& connection, const QString& sql) {
  // The false keeps Qt from opening a closed connection by itself. Forward-only has to be set
  // before the statement runs; it suits the readers here, which walk the rows once.
  QSqlQuery query(QSqlDatabase::database(connection, false));
  query.setForwardOnly(true);
  if (!query.prepare(sql)) Fail(query.lastError());
  return query;
}

void Run(QSqlQuery& query, const QString& connection) {
  if (!query.exec()) Fail(query.lastError(), connection);
}

// Runs `body` between BEGIN IMMEDIATE and COMMIT: the write lock is taken
// (or waited for) before anything changes, and a failure rolls back.
void InTransaction(const QString& connection, const std::function<void()>& body) {
  // The body's statements must use the same connection to belong to the transaction. Calls cannot
  // be nested, since SQLite refuses a BEGIN inside a transaction.
  QSqlDatabase db = QSqlDatabase::database(connection, false);
  QSqlQuery control(db);
  if (!control.exec(QStringLiteral("BEGIN IMMEDIATE"))) Fail(control.lastError(), connection);
  try {
    body();
    // COMMIT stands inside the try block because it can fail as well, and the changes must then be
    // rolled back too.
    if (!control.exec(QStringLiteral("COMMIT"))) Fail(control.lastError(), connection);
  } catch (...) {
    QSqlQuery rollback(db);
    // The result is ignored on purpose: the caller gets the error that caused the rollback, not
    // one from the rollback itself.
    rollback.exec(QStringLiteral("ROLLBACK"));
    throw;
  }
}

}  // namespace

// The random part of the connection name keeps two objects apart, even on the same file; Qt would
// replace an existing connection of the same name.
CriteriaDatabase::CriteriaDatabase(const QString& path, int busyMilliseconds)
    : path_(path),
      connection_(QStringLiteral("criteria-editor-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  // Checked first because SQLite would otherwise create an empty database at a path that does not
  // exist.
  if (!QFileInfo(path).isFile())
    throw RuntimeError(kErrCannotOpen, QStringLiteral("Could not find file '%1'.").arg(shown).toStdString());
  readOnly_ = shell::WriteProtected(path);
  QString error;
  {
    // The handles live in this inner block so that they are gone before removeDatabase is called;
    // Qt warns about a connection still in use and its queries stop working.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path);
    // A negative waiting time counts as 0, so a locked file then fails at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max(0, busyMilliseconds)) +
                         (readOnly_ ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!db.open()) {
      error = shell::Describe(db.lastError());
    } else {
      // An SQLite file opens lazily: its schema is read now, so a file that
      // is no database fails here.
      QSqlQuery probe(db);
      if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) error = shell::Describe(probe.lastError());
    }
  }
  if (!error.isEmpty()) {
    // The destructor does not run for an object whose constructor throws, so the connection is
    // removed here.
    QSqlDatabase::removeDatabase(connection_);
    throw RuntimeError(kErrCannotOpen, QStringLiteral("%1: %2").arg(shown, error).toStdString());
  }
}

// Closes the connection in an inner block for the same reason as in the constructor: no handle may
// remain when it is removed.
CriteriaDatabase::~CriteriaDatabase() {
  {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (db.isValid()) db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

// Column 0 is the rowid and columns 1 to 5 follow kTitleFields, so the order of that list and of
// the row's members must agree.
std::vector<TitleRow> CriteriaDatabase::Titles() const {
  QStringList fields;
  for (const char* f : kTitleFields) fields << Quoted(QString::fromLatin1(f));
  QSqlQuery query = Prepared(connection_, QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                                              .arg(fields.join(QStringLiteral(", ")), Quoted(QStringLiteral("Titles"))));
  Run(query, connection_);
  std::vector<TitleRow> rows;
  while (query.next())
    rows.push_back({query.value(0).toLongLong(), query.value(1), query.value(2), query.value(3), query.value(4),
                    query.value(5)});
  return rows;
}

// Takes the highest Index over the titles and all three curve tables, so points without a title
// count as well. With maxima of 4, 7, none and 2 the result is 7; empty tables add only NULL,
// which max skips, and if all are empty there is no value.
std::optional<int> CriteriaDatabase::HighestIndex() const {
  QStringList parts;
  for (const QString& table : {QStringLiteral("Titles"), CurveTable(1), CurveTable(2), CurveTable(3)})
    parts << QStringLiteral("SELECT max(%1) AS m FROM %2").arg(Quoted(QStringLiteral("Index")), Quoted(table));
  QSqlQuery query =
      Prepared(connection_, QStringLiteral("SELECT max(m) FROM (%1)").arg(parts.join(QStringLiteral(" UNION ALL "))));
  Run(query, connection_);
  if (!query.next() || query.value(0).isNull()) return std::nullopt;
  return query.value(0).toInt();
}

// The values are bound in the order of kTitleFields. Returns the rowid of the new row, by which
// UpdateTitle and DeleteCriterion find it.
int64_t CriteriaDatabase::InsertTitle(const TitleValues& v) {
  QStringList fields;
  for (const char* f : kTitleFields) fields << QString::fromLatin1(f);
  QSqlQuery query = Prepared(connection_, shell::InsertStatement(QStringLiteral("Titles"), fields));
  query.addBindValue(static_cast<int>(v.Index));
  query.addBindValue(TextOrNull(v.Criteria));
  query.addBindValue(TextOrNull(v.Title));
  query.addBindValue(static_cast<int>(v.StartFrequency));
  query.addBindValue(static_cast<int>(v.EndFrequency));
  Run(query, connection_);
  return query.lastInsertId().toLongLong();
}

// Changes the title row alone; the curve tables are not touched. The rowid is bound last because
// its question mark comes after those of the SET list.
void CriteriaDatabase::UpdateTitle(int64_t rowid, const TitleValues& v) {
  QStringList sets;
  for (const char* f : kTitleFields) sets << Quoted(QString::fromLatin1(f)) + QStringLiteral(" = ?");
  QSqlQuery query = Prepared(connection_, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                              .arg(Quoted(QStringLiteral("Titles")), sets.join(QStringLiteral(", "))));
  query.addBindValue(static_cast<int>(v.Index));
  query.addBindValue(TextOrNull(v.Criteria));
  query.addBindValue(TextOrNull(v.Title));
  query.addBindValue(static_cast<int>(v.StartFrequency));
  query.addBindValue(static_cast<int>(v.EndFrequency));
  query.addBindValue(static_cast<qlonglong>(rowid));
  Run(query, connection_);
}

void CriteriaDatabase::DeleteCriterion(int64_t rowid, const QVariant& index) {
  InTransaction(connection_, [&] {
    // A comparison with NULL matches no row, so a title without an Index has no points to delete
    // and only its own row goes.
    if (!index.isNull())
      for (int set = 1; set <= 3; ++set) {
        QSqlQuery points = Prepared(connection_, QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                                     .arg(Quoted(CurveTable(set)), Quoted(QStringLiteral("Index"))));
        points.addBindValue(index);
        Run(points, connection_);
      }
    QSqlQuery title =
        Prepared(connection_, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Quoted(QStringLiteral("Titles"))));
    title.addBindValue(static_cast<qlonglong>(rowid));
    Run(title, connection_);
  });
}

// Points of equal frequency come in rowid order, so the sequence stays the same between calls. A
// NULL frequency or amplitude reads as 0.
std::vector<PointRow> CriteriaDatabase::Points(int set, int index) const {
  CheckSet(set);
  QSqlQuery query = Prepared(connection_, QStringLiteral("SELECT rowid, %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1, rowid")
                                              .arg(Quoted(CurveFrequency(set)), Quoted(CurveAmplitude(set)),
                                                   Quoted(CurveTable(set)), Quoted(QStringLiteral("Index"))));
  query.addBindValue(index);
  Run(query, connection_);
  std::vector<PointRow> rows;
  while (query.next())
    rows.push_back({query.value(0).toLongLong(), static_cast<float>(query.value(1).toDouble()),
                    static_cast<float>(query.value(2).toDouble())});
  return rows;
}

void CriteriaDatabase::CreatePoints(int set, int index, int start, int end) {
  CheckSet(set);
  // The recursive query yields its first row before it tests the end, so without this check a
  // start of 8 and an end of 5 would still insert a point at 8.
  if (start > end) return;
  // One statement for all the points: the frequencies counted up from start.
  InTransaction(connection_, [&] {
    // A start of 5 and an end of 8 insert four points, at 5, 6, 7 and 8, each with amplitude 0.
    // The start and end are bound before the index because the WITH part comes first in the text.
    QSqlQuery insert = Prepared(
        connection_,
        QStringLiteral("WITH RECURSIVE f(v) AS (SELECT ? UNION ALL SELECT v + 1 FROM f WHERE v < ?) "
                       "INSERT INTO %1 (%2, %3, %4) SELECT ?, CAST(v AS REAL), 0.0 FROM f")
            .arg(Quoted(CurveTable(set)), Quoted(QStringLiteral("Index")), Quoted(CurveFrequency(set)),
                 Quoted(CurveAmplitude(set))));
    insert.addBindValue(start);
    insert.addBindValue(end);
    insert.addBindValue(index);
    Run(insert, connection_);
  });
}

void CriteriaDatabase::SetAmplitude(int set, int64_t rowid, float amplitude) {
  CheckSet(set);
  QSqlQuery query = Prepared(connection_, QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                                              .arg(Quoted(CurveTable(set)), Quoted(CurveAmplitude(set))));
  query.addBindValue(SingleValue(amplitude));
  query.addBindValue(static_cast<qlonglong>(rowid));
  Run(query, connection_);
}

// Sets one amplitude on all points of the index, or only on those within the range, both ends
// included: 10 to 20 also changes the points at 10 and at 20.
int CriteriaDatabase::CopyAmplitude(int set, int index, float amplitude, const std::optional<FrequencyRange>& range) {
  CheckSet(set);
  int changed = 0;
  InTransaction(connection_, [&] {
    QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                      .arg(Quoted(CurveTable(set)), Quoted(CurveAmplitude(set)), Quoted(QStringLiteral("Index")));
    if (range) sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(Quoted(CurveFrequency(set)));
    QSqlQuery query = Prepared(connection_, sql);
    query.addBindValue(SingleValue(amplitude));
    query.addBindValue(index);
    if (range) {
      query.addBindValue(range->low);
      query.addBindValue(range->high);
    }
    Run(query, connection_);
    // Read while the query still exists, inside the body. SQLite counts the rows matched,
    // including those that already had this amplitude.
    changed = query.numRowsAffected();
  });
  return changed;
}

}  // namespace quorvane::criteria
