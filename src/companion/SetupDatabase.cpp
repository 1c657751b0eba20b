/*
 * Creates the unit setup database and reads its rows back as UnitRecord values. RecordColumns is
 * the table definition from which both the creation and the developer tool's description are
 * built. Reading goes through SelectAll, which asks for the fields in field-number order, and
 * RecordOf, which picks them up by that number. A SetupDatabase that could not open keeps the
 * reason, and its lookups return that as their error.
 */
#include "companion/SetupDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>

namespace quorvane::companion {
namespace {

using shell::Column;

// The order must follow the field numbers, because SetupRecords::Bind refuses a table in which a
// field's position differs from its number.
std::vector<Column> RecordColumns() {
  auto name = [](int field) { return QString::fromLatin1(RecordFieldName(field)); };
  return {
      {name(kFieldSerialNumber), Column::Integer32, 0, true},
      {name(kFieldProject), Column::Text, 50},
      {name(kFieldDataFolder), Column::Text, 255, true},
      {name(kFieldBinary), Column::YesNo},
      {name(kFieldFileName), Column::Text, 50, false, false},
      {name(kFieldSaveSms), Column::YesNo},
      {name(kFieldSmsFolder), Column::Text, 255},
      {name(kFieldSendSms), Column::YesNo},
      {name(kFieldSmsTrigger), Column::Single},
      {name(kFieldSmsPhone), Column::Text, 20},
      {name(kFieldSaveEmail), Column::YesNo},
      {name(kFieldEmail1), Column::Text, 50},
      {name(kFieldEmail2), Column::Text, 50},
      {name(kFieldEmail3), Column::Text, 50},
  };
}

QString Field(int field) { return shell::Quoted(QString::fromLatin1(RecordFieldName(field))); }

std::string Utf8(const QVariant& v) { return v.isNull() ? std::string() : v.toString().toStdString(); }

// Reads by position, so it fits only rows fetched with SelectAll. NULL becomes 0, false or an
// empty string: a record with no trigger looks the same as one with trigger 0.
UnitRecord RecordOf(const QSqlRecord& r) {
  UnitRecord u;
  u.SerialNumber = r.value(kFieldSerialNumber).toLongLong();
  u.Project = Utf8(r.value(kFieldProject));
  u.DataFolder = Utf8(r.value(kFieldDataFolder));
  u.Binary = r.value(kFieldBinary).toInt() != 0;
  u.FileName = Utf8(r.value(kFieldFileName));
  u.SaveSms = r.value(kFieldSaveSms).toInt() != 0;
  u.SmsFolder = Utf8(r.value(kFieldSmsFolder));
  u.SendSms = r.value(kFieldSendSms).toInt() != 0;
  u.SmsTrigger = r.value(kFieldSmsTrigger).toDouble();
  u.SmsPhone = Utf8(r.value(kFieldSmsPhone));
  u.SaveEmail = r.value(kFieldSaveEmail).toInt() != 0;
  u.Email = {Utf8(r.value(kFieldEmail1)), Utf8(r.value(kFieldEmail2)), Utf8(r.value(kFieldEmail3))};
  return u;
}

// The fields are named rather than taken with *, so that result column n is field n whatever the
// table's own column order.
QString SelectAll() {
  QStringList fields;
  for (int f = 0; f < kRecordFieldCount; ++f) fields << Field(f);
  return QStringLiteral("SELECT %1 FROM %2").arg(fields.join(QStringLiteral(", ")), shell::Quoted(kRecordsTable));
}

}  // namespace

QString SetupDatabasePath(const QString& programFolder) {
  return QDir(programFolder).filePath(QString::fromLatin1(kDatabaseFile));
}

shell::DatabaseResult Create_AutoCallDatabase(const QString& path, const QString& dataFolder) {
  return shell::CreateDatabaseFile(path, [&dataFolder](QSqlDatabase& db) {
    // Each step yields its error text, empty on success, and the first failure ends the work.
    return shell::InTransaction(db, [&]() -> QString {
      const QString key =
          QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(shell::Quoted(kPrimaryIndex), Field(kFieldSerialNumber));
      // Without a row id: the key is the serial number itself, and a missing
      // one is refused rather than numbered by the engine.
      if (QString error = shell::Execute(db, shell::CreateTableStatement(kRecordsTable, RecordColumns(), {key}, true));
          !error.isEmpty())
        return error;
      QSqlQuery insert(db);
      QStringList columns;
      for (int f : {kFieldSerialNumber, kFieldDataFolder, kFieldBinary, kFieldSaveSms, kFieldSendSms, kFieldSaveEmail,
                    kFieldSmsTrigger})
        columns << QString::fromLatin1(RecordFieldName(f));
      if (!insert.prepare(shell::InsertStatement(kRecordsTable, columns))) return shell::Describe(insert.lastError());
      // A folder "/data/units/" is stored as "/data/units"; the size test keeps a lone "/" from
      // being cut to nothing.
      QString folder = QDir::cleanPath(dataFolder);
      while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
      // Bound by position to the column list above, so the two must change together: serial 0, the
      // folder, binary 1, three notices off, trigger 0.
      const QVariantList values{0, folder, 1, 0, 0, 0, 0.0};
      for (int i = 0; i < values.size(); ++i) insert.bindValue(i, values[i]);
      if (!insert.exec()) return shell::Describe(insert.lastError());
      return QString();
    });
  });
}

std::vector<FieldDescription> RecordsDescription() {
  std::vector<FieldDescription> out;
  for (const Column& c : RecordColumns()) {
    FieldDescription d;
    d.name = c.name;
    switch (c.kind) {
      case Column::Integer16:
      case Column::Integer32:
        d.type = QStringLiteral("Long");
        break;
      case Column::Single:
        d.type = QStringLiteral("Single");
        break;
      case Column::YesNo:
        d.type = QStringLiteral("Yes/No");
        break;
      case Column::DateTime:
        d.type = QStringLiteral("Date/Time");
        break;
      case Column::Text:
        d.type = QStringLiteral("Text");
        d.size = c.size;
        // A required text, such as the data folder, is reported as refusing empty text whatever
        // its allowEmpty flag says.
        d.allowZeroLength = !c.required && c.allowEmpty;
        break;
    }
    d.required = c.required;
    out.push_back(d);
  }
  return out;
}

SetupDatabase::SetupDatabase(const QString& path)
    : path_(path), connection_(QStringLiteral("zestrel-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  // The name holds a fresh UUID because addDatabase replaces a connection that already has the
  // same name; two objects on one file must not disturb each other.
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
  db_.setDatabaseName(path);
  // Tested first because SQLite would otherwise create an empty database at a path that does not
  // exist.
  if (!QFileInfo::exists(path)) {
    openError_ = QStringLiteral("The database %1 does not exist.").arg(QDir::toNativeSeparators(path));
  } else if (!db_.open()) {
    openError_ = shell::Describe(db_.lastError());
  }
}

SetupDatabase::~SetupDatabase() {
  db_.close();
  // The handle has to let go of the connection before removeDatabase, which expects no
  // QSqlDatabase or query to be using it. Copies taken through Database() must be gone by then
  // too.
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connection_);
}

// With records 0, 5 and 9, serial 5 finds its own record and an unknown 7 falls back to record 0.
// A caller that needs an exact match must compare the serial number returned. `error` is left
// untouched on success.
std::optional<UnitRecord> SetupDatabase::RecordFor(int64_t serial, QString& error) {
  if (!db_.isOpen()) {
    error = openError_;
    return std::nullopt;
  }
  QSqlQuery query(db_);
  query.setForwardOnly(true);
  if (!query.prepare(SelectAll() + QStringLiteral(" WHERE %1 = ?").arg(Field(kFieldSerialNumber)))) {
    error = shell::Describe(query.lastError());
    return std::nullopt;
  }
  query.bindValue(0, static_cast<qlonglong>(serial));
  if (!query.exec()) {
    error = shell::Describe(query.lastError());
    return std::nullopt;
  }
  if (query.next()) return RecordOf(query.record());
  QSqlQuery first(db_);
  first.setForwardOnly(true);
  if (!first.exec(SelectAll() + QStringLiteral(" ORDER BY %1 LIMIT 1").arg(Field(kFieldSerialNumber)))) {
    error = shell::Describe(first.lastError());
    return std::nullopt;
  }
  if (first.next()) return RecordOf(first.record());
  error = QStringLiteral("The unit setup database holds no record.");
  return std::nullopt;
}

// An empty result can mean an empty table or a failed open or query; only `error` tells them
// apart, so it should be empty before the call.
std::vector<UnitRecord> SetupDatabase::AllRecords(QString& error) {
  std::vector<UnitRecord> out;
  if (!db_.isOpen()) {
    error = openError_;
    return out;
  }
  QSqlQuery query(db_);
  query.setForwardOnly(true);
  if (!query.exec(SelectAll() + QStringLiteral(" ORDER BY %1").arg(Field(kFieldSerialNumber)))) {
    error = shell::Describe(query.lastError());
    return out;
  }
  while (query.next()) out.push_back(RecordOf(query.record()));
  return out;
}

}  // namespace quorvane::companion
