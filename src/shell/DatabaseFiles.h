#pragma once
// What every database of the programs is made with: a new file built in a
// temporary file and renamed into place once complete, quoted identifiers,
// bound values, the column types with their checks, and changes wrapped in
// one transaction. The files keep their historical names but hold SQLite 3
// databases, reached through QtSql.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "common/WriteFailure.h"

class QSqlDatabase;
class QSqlError;

namespace quorvane::shell {

struct DatabaseResult {
  bool ok = true;
  QString error;  // the failure's description, for the caller's message box
};

// Builds the tables and rows of a new database; returns an empty string on
// success, otherwise the failure's description.
using DatabaseBuilder = std::function<QString(QSqlDatabase&)>;

// Builds the database in a temporary file in the folder of `path` and renames
// it to `path` once complete. Nothing is left behind on failure, whose
// description names the file and the cause ("The database … could not be
// created. The disk is full."). An existing
// file is never replaced unless `replace` says so (the user agreed); it is
// then replaced only by the complete new file, and kept on any failure.
DatabaseResult CreateDatabaseFile(const QString& path, const DatabaseBuilder& build, bool replace = false);

// The failure's description, never empty.
QString Describe(const QSqlError& error);

// The cause, when `error` on the connection `db` is a failure to write the
// database's file (a full disk, a read-only folder, no permission); none
// for any other failure.
std::optional<WriteFailure> DatabaseWriteFailure(const QSqlDatabase& db, const QSqlError& error);
// The message of a change the database on `db` could not save: "The
// database … could not be saved.", then the cause, or the engine's own
// words when the file is not at fault.
QString DescribeSaveFailure(const QSqlDatabase& db, const QSqlError& error);

// `Name` with inner grave accents doubled: an identifier the engine never
// reads as a value, so a table or field that is missing fails the statement.
QString Quoted(const QString& identifier);

// A column of a new table. Texts are stored as UTF-8 and checked on their
// length in characters; single-precision values are REAL columns holding
// double(float(v)); a yes/no column holds 0 or 1 and is never empty; a
// date and time is the text "yyyy-MM-dd HH:mm:ss" of a real moment (a date
// alone has the time 00:00:00, a time of day alone the date 1899-12-30).
struct Column {
  QString name;
  enum Kind { Integer16, Integer32, Single, Text, YesNo, DateTime } kind;
  int size = 0;            // characters, for Text
  bool required = false;   // a value (for Text: a non-empty one) must be given
  bool allowEmpty = true;  // Text: "" is a value; when false only NULL or a non-empty text
  bool noCase = false;     // Text: compared and sorted without regard to letter case
};

// The text a DateTime column stores for a moment.
inline constexpr char kDateTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// The date of a time of day stored alone.
inline constexpr int kZeroDateYear = 1899, kZeroDateMonth = 12, kZeroDateDay = 30;

QString ColumnDefinition(const Column& column);
// CREATE TABLE with the columns in order, then `constraints` (such as a named
// primary key) as they are given.
QString CreateTableStatement(const QString& table, const std::vector<Column>& columns,
                             const QStringList& constraints = {}, bool withoutRowid = false);
QString InsertStatement(const QString& table, const QStringList& columns);

// Executes a statement without values; returns the failure's description.
QString Execute(QSqlDatabase& db, const QString& statement);
// Runs `body` inside one transaction, committing only when it succeeds.
QString InTransaction(QSqlDatabase& db, const std::function<QString()>& body);

}  // namespace quorvane::shell
