#pragma once
// The unit setup database "AutoCallSetup.mdb" in the companion's per-user
// data folder: its creation with the default record, and the connection the
// Setup page and the call handling share. The file keeps its historical
// name but holds an SQLite 3 database.

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

#include "companion/UnitRecord.h"
#include "shell/DatabaseFiles.h"

namespace quorvane::companion {

// The database file of a data folder.
QString SetupDatabasePath(const QString& programFolder);

// Creates the database: table "Records" with its 14 fields in order, the
// primary key "SNIndex" on "Serial Number", and the default record (serial 0,
// `dataFolder`, binary downloads, every notice off, trigger 0). Built in a
// temporary file and renamed; `path` must not exist yet.
shell::DatabaseResult Create_AutoCallDatabase(const QString& path, const QString& dataFolder);

// The fields of "Records" as they were defined, for the developer tool.
struct FieldDescription {
  QString name;
  QString type;  // "Long", "Text", "Yes/No", "Single", "Date/Time"
  int size = 0;  // characters of a text
  bool required = false;
  bool allowZeroLength = false;
};
std::vector<FieldDescription> RecordsDescription();

// One connection to the database, opened at construction and removed with
// the object.
class SetupDatabase {
 public:
  explicit SetupDatabase(const QString& path);
  ~SetupDatabase();
  SetupDatabase(const SetupDatabase&) = delete;
  SetupDatabase& operator=(const SetupDatabase&) = delete;

  bool IsOpen() const { return db_.isOpen(); }
  QString OpenError() const { return openError_; }
  QSqlDatabase& Database() { return db_; }
  QString Path() const { return path_; }

  // The calling unit's record by the lookup rule: the record whose serial
  // number is `serial`, else the first record in serial-number order (the
  // default record). Committed values only, read with a bound query. None
  // with `error` when the database fails or holds no record at all.
  std::optional<UnitRecord> RecordFor(int64_t serial, QString& error);
  // Every record in serial-number order.
  std::vector<UnitRecord> AllRecords(QString& error);

 private:
  QString path_;
  QString connection_;
  QSqlDatabase db_;
  QString openError_;
};

}  // namespace quorvane::companion
