/*
 * Opens SQLite files through Qt's SQL driver and gives cursor-style access to one table at a time,
 * with failures thrown as numbered run-time errors. A record set keeps a list of row ids and a
 * position in it; values are fetched by row id when first asked for and held in a one-row cache.
 * An edit works on a separate copy of the row: Edit or AddNew starts it, SetField converts values
 * into it, and Update writes the assigned fields through Database::Run. Moves, finds that hit, and
 * Requery drop an unfinished edit. A change counter on the shared database, set against the record
 * set's own count, tells a find when its remembered rows are out of date.
 */
#include "shell/Recordsets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>
#include <cfloat>
#include <cmath>

#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "shell/DateInput.h"
#include "shell/ReadOnlyFiles.h"
#include "shell/ScreenForms.h"

namespace quorvane::shell {
namespace {

[[noreturn]] void Fail(int number, const QString& description) {
  throw RuntimeError(number, description.toStdString());
}

[[noreturn]] void Fail(int number) { throw RuntimeError(number); }

// A statement that names a table or field the file lacks fails as a
// missing table (3078) or a missing field (3265), a write to a read-only
// database as 3027; anything else is the engine's own failure.
[[noreturn]] void EngineFailure(const QSqlError& error) {
  bool numeric = false;
  // SQLite may report an extended result code, which keeps the primary code in its low byte. 1032,
  // for instance, is 4 * 256 + 8, so the mask gives 8 and the failure still counts as read-only.
  const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
  if (numeric && code == 8)  // read-only
    Fail(kErrReadOnlyDatabase, QStringLiteral("Cannot update. Database or object is read-only."));
  static const QRegularExpression missing(QStringLiteral("^no such (table|column): (.+)$"));
  if (const auto m = missing.match(error.databaseText().trimmed()); m.hasMatch()) {
    if (m.captured(1) == QLatin1String("table"))
      Fail(kErrTableNotFound,
           QStringLiteral("Cannot find the table or query '%1'. Make sure it exists and that its name is spelled "
                          "correctly.")
               .arg(m.captured(2)));
    Fail(kErrItemNotFound, QStringLiteral("Item not found in this collection: %1").arg(m.captured(2)));
  }
  Fail(kErrDatabaseEngine, Describe(error));
}

// The same for a statement on the connection `db`: a change the database's
// file could not take names the file and the cause.
[[noreturn]] void EngineFailure(const QSqlDatabase& db, const QSqlError& error) {
  // The write-failure check has to come first: the general mapping below always throws, and would
  // lose the file name and the cause.
  if (const std::optional<WriteFailure> failure = DatabaseWriteFailure(db, error))
    throw SaveError(*failure, kTextDatabaseNotSaved);
  EngineFailure(error);
}

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The column definitions of a CREATE TABLE statement, split at the commas
// that stand outside parentheses and quotes.
QStringList ColumnDefinitions(const QString& createStatement) {
  // The body runs from the first opening parenthesis to the last closing one, so nested checks
  // stay inside it. From "T (a INTEGER CHECK (a IN (0, 1)), b TEXT)" come two parts, because the
  // comma in "(0, 1)" is met at depth 2. A doubled quote inside a quoted name closes and at once
  // reopens the quote, which leaves the state right. Table constraints come out as parts too.
  const qsizetype open = createStatement.indexOf(QLatin1Char('('));
  const qsizetype close = createStatement.lastIndexOf(QLatin1Char(')'));
  QStringList parts;
  if (open < 0 || close <= open) return parts;
  int depth = 0;
  QChar quote;
  QString current;
  for (qsizetype i = open + 1; i < close; ++i) {
    const QChar c = createStatement[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
      quote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
    } else if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')')) {
      --depth;
    } else if (c == QLatin1Char(',') && depth == 0) {
      parts << current.trimmed();
      current.clear();
      continue;
    }
    current += c;
  }
  if (!current.trimmed().isEmpty()) parts << current.trimmed();
  return parts;
}

// The kind, size and empty rule of a field from its declared type and its
// definition in the CREATE statement (the checks our files carry).
void Describe(FieldInfo& f, const QString& declared, const QString& definition) {
  // The declared type picks the family by its first letters, and the check text then narrows it.
  // An INTEGER field with "IN (0, 1)" in its definition becomes YesNo; with neither check it is
  // Integer32. An empty definition is allowed: the type alone decides, and size and allowEmpty
  // keep their defaults.
  const QString type = declared.toUpper();
  if (type.startsWith(QLatin1String("INT"))) {
    if (definition.contains(QLatin1String("BETWEEN -32768 AND 32767")))
      f.kind = Column::Integer16;
    else if (definition.contains(QLatin1String("IN (0, 1)")))
      f.kind = Column::YesNo;
    else
      f.kind = Column::Integer32;
  } else if (type.startsWith(QLatin1String("REAL")) || type.startsWith(QLatin1String("FLOA")) ||
             type.startsWith(QLatin1String("DOUB"))) {
    f.kind = Column::Single;
  } else if (type.startsWith(QLatin1String("DATETIME"))) {
    f.kind = Column::DateTime;
  } else {
    f.kind = Column::Text;
    static const QRegularExpression most(QStringLiteral("length\\([^)]*\\)\\s*<=\\s*(\\d+)"));
    static const QRegularExpression between(QStringLiteral("length\\([^)]*\\)\\s*BETWEEN\\s+1\\s+AND\\s+(\\d+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // "length(x) BETWEEN 1 AND 40" gives size 40 and refuses empty texts, while "length(x) <= 40"
    // gives size 40 and still takes them. With neither, size stays 0, which Converted reads as no
    // limit.
    if (const auto m = between.match(definition); m.hasMatch()) {
      f.size = m.captured(1).toInt();
      f.allowEmpty = false;
    } else if (const auto m2 = most.match(definition); m2.hasMatch()) {
      f.size = m2.captured(1).toInt();
    }
  }
}

// The name a column definition starts with.
QString DefinedName(const QString& definition) {
  // Inside double quotes or backquotes a doubled quote stands for one, so "a""b" yields a"b. The
  // result has to equal the name the engine reports, since Fields pairs the two by exact
  // comparison.
  if (definition.startsWith(QLatin1Char('"')) || definition.startsWith(QLatin1Char('`'))) {
    const QChar quote = definition[0];
    QString name;
    for (qsizetype i = 1; i < definition.size(); ++i) {
      if (definition[i] == quote) {
        if (i + 1 < definition.size() && definition[i + 1] == quote) {
          name += quote;
          ++i;
          continue;
        }
        return name;
      }
      name += definition[i];
    }
    return name;
  }
  if (definition.startsWith(QLatin1Char('['))) return definition.mid(1, definition.indexOf(QLatin1Char(']')) - 1);
  return definition.section(QLatin1Char(' '), 0, 0);
}

// Gives nothing for a type that is not a number or a text, such as a date, and Converted turns
// that into a conversion error. Texts go through ScreenNumber.
std::optional<double> NumberOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
      return value.toDouble();
    default:
      break;
  }
  if (value.typeId() == QMetaType::QString) return ScreenNumber(value.toString());
  return std::nullopt;
}

QDateTime Moment(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

}  // namespace

// ---------------------------------------------------------------------------
// Database

std::shared_ptr<Database> Database::Open(const QString& path, bool readOnly) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists() || !info.isFile())
    Fail(kErrCouldNotFindFile, QStringLiteral("Could not find file '%1'.").arg(Shown(path)));
  {
    // Only an SQLite 3 file is opened: the engine would take an empty file
    // for a new database and write to it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      Fail(kErrCannotOpenDatabase,
           QStringLiteral("Cannot open the database '%1': %2").arg(Shown(path), file.errorString()));
    // The length is given because the signature ends in a zero byte, which counts as its 16th
    // byte. A file shorter than that reads short and compares unequal, so it is refused as well.
    static const QByteArray kMagic("SQLite format 3\0", 16);
    if (file.read(16) != kMagic)
      Fail(kErrUnrecognizedFormat, QStringLiteral("Unrecognized database format '%1'.").arg(Shown(path)));
  }
  std::shared_ptr<Database> db(new Database);
  db->path_ = info.absoluteFilePath();
  // A caller can ask for less access than the file allows, but not for more: a protected file
  // opens read-only whatever was requested.
  readOnly = readOnly || WriteProtected(db->path_);
  db->readOnly_ = readOnly;
  // Qt keeps connections in one registry by name, and adding a name already there replaces the old
  // connection. A fresh UUID lets the same file be open several times at once.
  db->connection_ = QStringLiteral("quorvane-db-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  // Failures are noted here and thrown after the block, because the connection handle and the
  // probe query must be gone before the connection is removed.
  QString error;
  {
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), db->connection_);
    // mode=rw: the engine opens the file for writing but never creates it.
    c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    // The path becomes part of a URI, where "?" or "#" would end it early. Encoding turns "a#b.db"
    // into "a%23b.db"; the slashes are kept as separators.
    c.setDatabaseName(QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(db->path_, "/")) +
                      (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
    if (!c.open()) {
      error = QStringLiteral("Cannot open the database '%1': %2").arg(Shown(path), Describe(c.lastError()));
    } else {
      // A damaged file passes the first bytes and fails here.
      QSqlQuery probe(c);
      if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        error = QStringLiteral("Unrecognized database format '%1'.").arg(Shown(path));
    }
  }
  if (!error.isEmpty()) {
    // The error number is chosen by the first word of the message, so the probe's text above must
    // go on starting with "Unrecognized".
    const bool format = error.startsWith(QLatin1String("Unrecognized"));
    db.reset();  // closes and removes the connection
    Fail(format ? kErrUnrecognizedFormat : kErrCannotOpenDatabase, error);
  }
  return db;
}

Database::~Database() {
  // The name is still empty if Open failed before choosing one; then there is no connection to
  // remove.
  if (connection_.isEmpty()) return;
  {
    // The handle lives in its own block so that it is destroyed before removeDatabase, which
    // expects no handle to the connection to be left. Passing false keeps the lookup from opening
    // a closed connection again.
    QSqlDatabase c = QSqlDatabase::database(connection_, false);
    if (c.isOpen()) c.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

QSqlDatabase Database::Connection() const { return QSqlDatabase::database(connection_, false); }

QString Database::TableName(const QString& table) const {
  // NOCASE folds ASCII letters only, so names that differ in the case of an accented letter are
  // different names here. Views are not matched.
  QSqlQuery q = Run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                    {table});
  if (!q.next())
    Fail(kErrTableNotFound,
         QStringLiteral("Cannot find the table or query '%1'. Make sure it exists and that its name is spelled "
                        "correctly.")
             .arg(table));
  return q.value(0).toString();
}

bool Database::HasTable(const QString& table) const {
  QSqlQuery q = Run(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                    {table});
  return q.next();
}

std::vector<FieldInfo> Database::Fields(const QString& table) const {
  // The name is put into the file's own spelling first, because the lookup of the CREATE statement
  // below compares it exactly.
  const QString name = TableName(table);
  QSqlQuery sql = Run(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {name});
  const QStringList definitions = sql.next() ? ColumnDefinitions(sql.value(0).toString()) : QStringList();
  QSqlQuery info = Run(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {name});
  std::vector<FieldInfo> fields;
  while (info.next()) {
    FieldInfo f;
    f.name = info.value(0).toString();
    QString definition;
    for (const QString& d : definitions)
      if (DefinedName(d) == f.name) definition = d;
    Describe(f, info.value(1).toString(), definition);
    fields.push_back(f);
  }
  return fields;
}

QSqlQuery Database::Run(const QString& statement, const QVariantList& values) const {
  QSqlQuery q(Connection());
  q.setForwardOnly(true);
  // Unknown tables and columns show up here, when the statement is compiled. Failures to write the
  // file come from exec, which is why that branch passes the connection along. The query returned
  // stands before its first row, so a caller must call next() before reading.
  if (!q.prepare(statement)) EngineFailure(q.lastError());
  for (const QVariant& v : values) q.addBindValue(v);
  if (!q.exec()) EngineFailure(Connection(), q.lastError());
  return q;
}

Transaction::Transaction(Database& db) : db_(db) {
  QSqlDatabase c = db_.Connection();
  // A failed start throws from the constructor, so the destructor does not run and nothing is
  // rolled back.
  if (!c.transaction()) EngineFailure(c, c.lastError());
  open_ = true;
}

Transaction::~Transaction() {
  if (open_) db_.Connection().rollback();
}

void Transaction::Commit() {
  QSqlDatabase c = db_.Connection();
  // When the commit fails, open_ stays true and the destructor rolls the changes back.
  if (!c.commit()) EngineFailure(c, c.lastError());
  open_ = false;
}

// ---------------------------------------------------------------------------
// Recordset

std::shared_ptr<Recordset> Recordset::Open(std::shared_ptr<Database> db, const QString& table, const SqlClause& where,
                                           const QString& orderBy) {
  if (!db) Fail(kErrNoObject);
  std::shared_ptr<Recordset> rs(new Recordset);
  rs->db_ = std::move(db);
  // The steps build on each other: the field list needs the resolved table name, and ReadKeys
  // needs the table, the condition and the order already set.
  rs->table_ = rs->db_->TableName(table);
  rs->fields_ = rs->db_->Fields(rs->table_);
  rs->where_ = where;
  rs->orderBy_ = orderBy;
  rs->ReadKeys();
  QStringList columns;
  for (const FieldInfo& f : rs->fields_) columns << Quoted(f.name);
  rs->fetch_ = QSqlQuery(rs->db_->Connection());
  rs->fetch_.setForwardOnly(true);
  // Prepared once and run again for each row fetched. The columns follow the order of fields_, so
  // column i of the result belongs to fields_[i]. Both names are put in by a single arg call, so a
  // "%2" inside a field name is not taken for a placeholder.
  if (!rs->fetch_.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                              .arg(columns.isEmpty() ? QStringLiteral("rowid") : columns.join(QStringLiteral(", ")),
                                   Quoted(rs->table_))))
    EngineFailure(rs->fetch_.lastError());
  return rs;
}

QStringList Recordset::FieldNames() const {
  QStringList names;
  for (const FieldInfo& f : fields_) names << f.name;
  return names;
}

// The pointer leads into fields_, which is filled when the record set opens, so it must not
// outlive the record set.
const FieldInfo* Recordset::FindField(const QString& name) const {
  for (const FieldInfo& f : fields_)
    if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

int Recordset::FieldIndex(const QString& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  Fail(kErrItemNotFound);
}

int Recordset::AbsolutePosition() const {
  if (deleted_ || position_ < 0 || position_ >= Count()) return -1;
  return position_;
}

void Recordset::RequireCurrent() const {
  // The deleted state is tested first because position_ then already names the following record,
  // or the end, and the range check alone would let the wrong row through.
  if (deleted_) Fail(kErrRecordDeleted);
  if (position_ < 0 || position_ >= Count()) Fail(kErrNoCurrentRecord);
}

int64_t Recordset::RowId() const {
  RequireCurrent();
  return keys_[static_cast<size_t>(position_)];
}

void Recordset::LeaveRecord() {
  editMode_ = EditMode::None;
  deleted_ = false;
}

void Recordset::MoveFirst() {
  if (Count() == 0) Fail(kErrNoCurrentRecord);
  LeaveRecord();
  position_ = 0;
}

void Recordset::MoveLast() {
  if (Count() == 0) Fail(kErrNoCurrentRecord);
  LeaveRecord();
  position_ = Count() - 1;
}

void Recordset::MoveNext() {
  // After a delete Eof is false even if the last row went, so this move is allowed and then lands
  // at the end. With rows A, B, C and B deleted at index 1, C has moved to index 1 and the
  // position stays as it is.
  if (Eof()) Fail(kErrNoCurrentRecord);
  // A deleted record's place is taken by the one that followed it.
  if (!deleted_) ++position_;
  if (position_ < 0) position_ = 0;
  LeaveRecord();
}

void Recordset::MovePrevious() {
  if (Bof()) Fail(kErrNoCurrentRecord);
  --position_;
  LeaveRecord();
}

void Recordset::Move(int rows) {
  if (Count() == 0) Fail(kErrNoCurrentRecord);
  // Computed in 64 bits so that a large step cannot overflow before it is limited to -1 (before
  // the first) through Count() (past the last). With five rows and the one at index 2 deleted,
  // Move(1) gives 3, then 2, the row that followed; Move(-1) gives 1, the row before it.
  long long target = static_cast<long long>(position_) + rows;
  if (deleted_ && rows > 0) --target;  // counted from the deleted record's place
  if (deleted_ && rows == 0) Fail(kErrRecordDeleted);
  if (target < -1) target = -1;
  if (target > Count()) target = Count();
  position_ = static_cast<int>(target);
  LeaveRecord();
}

void Recordset::Fetch() const {
  RequireCurrent();
  const int64_t key = keys_[static_cast<size_t>(position_)];
  // The cache is keyed by row id, not by position, and -1 marks it empty. Update, Delete, Requery
  // and Reread set it to -1 so that the next read goes to the file.
  if (key == cachedKey_) return;
  fetch_.bindValue(0, QVariant::fromValue<qlonglong>(key));
  if (!fetch_.exec()) EngineFailure(fetch_.lastError());
  if (!fetch_.next()) {
    fetch_.finish();
    Fail(kErrRecordDeleted);  // another writer deleted it
  }
  // The stored values; each is converted when it is first read.
  cachedRow_.assign(fields_.size(), QVariant());
  for (size_t i = 0; i < fields_.size(); ++i) cachedRow_[i] = fetch_.value(static_cast<int>(i));
  loaded_.assign(fields_.size(), false);
  // Finishing resets the statement, so it does not keep a read lock on the file between fetches.
  // The key is set last, once the row is complete.
  fetch_.finish();
  cachedKey_ = key;
}

const QVariant& Recordset::Value(size_t index) const {
  // Conversion happens in place, once per field. The reference points into the cache and holds a
  // different value after another row is fetched.
  Fetch();
  if (!loaded_[index]) {
    cachedRow_[index] = Loaded(fields_[index], cachedRow_[index]);
    loaded_[index] = true;
  }
  return cachedRow_[index];
}

const std::vector<QVariant>& Recordset::Row() const {
  Fetch();
  for (size_t i = 0; i < fields_.size(); ++i) Value(i);
  return cachedRow_;
}

QVariant Recordset::Field(const QString& name) const { return Field(FieldIndex(name)); }

QVariant Recordset::Field(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= fields_.size()) Fail(kErrItemNotFound);
  // During an edit the values come from the copy, without a look at the current record, so fields
  // can be read after AddNew even in an empty record set.
  if (editMode_ != EditMode::None) return editRow_[static_cast<size_t>(index)];
  return Value(static_cast<size_t>(index));
}

QVariant Recordset::Loaded(const FieldInfo& field, const QVariant& stored) {
  if (stored.isNull()) return QVariant();
  switch (field.kind) {
    case Column::Integer16:
    case Column::Integer32:
    case Column::YesNo:
      return QVariant::fromValue<qlonglong>(stored.toLongLong());
    case Column::Single:
      return static_cast<double>(static_cast<float>(stored.toDouble()));
    case Column::DateTime: {
      const QString text = stored.toString();
      // Characters 0 to 9 are the date and 11 to 18 the time, as in "2024-03-05 14:30:00". A text
      // that does not parse so, such as a date alone, is handed back as stored instead of being
      // lost.
      const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
      const QTime time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
      if (!date.isValid() || !time.isValid()) return stored;
      return Moment(date, time);
    }
    case Column::Text:
      return stored.toString();
  }
  return stored;
}

QVariant Recordset::Converted(const FieldInfo& field, const QString& table, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QVariant();
  switch (field.kind) {
    case Column::Integer16:
    case Column::Integer32:
    case Column::YesNo: {
      const auto number = NumberOf(value);
      if (!number) Fail(kErrDataConversion);
      // Infinity and NaN must stop here: NaN would pass both range comparisons below, and
      // converting it to an integer is undefined.
      if (!std::isfinite(*number)) Fail(kErrNumericFieldOverflow);
      // The range is tested after rounding. For Integer16, 32767.4 becomes 32767 and fits, while
      // 32767.5 becomes 32768 and overflows. YesNo takes -1 as well as 1 and stores 1 for both; 2
      // overflows.
      const double rounded = std::nearbyint(*number);  // halves to even
      const double low = field.kind == Column::Integer16 ? -32768.0 : field.kind == Column::YesNo ? -1.0 : -2147483648.0;
      const double high = field.kind == Column::Integer16 ? 32767.0 : field.kind == Column::YesNo ? 1.0 : 2147483647.0;
      if (rounded < low || rounded > high) Fail(kErrNumericFieldOverflow);
      if (field.kind == Column::YesNo) return QVariant::fromValue<qlonglong>(rounded != 0 ? 1 : 0);
      return QVariant::fromValue<qlonglong>(static_cast<qlonglong>(rounded));
    }
    case Column::Single: {
      const auto number = NumberOf(value);
      if (!number) Fail(kErrDataConversion);
      // The limit is checked before the cast, because converting a double beyond the range of
      // float is undefined.
      if (!std::isfinite(*number) || std::fabs(*number) > FLT_MAX) Fail(kErrNumericFieldOverflow);
      return static_cast<double>(static_cast<float>(*number));
    }
    case Column::DateTime: {
      QDate date;
      QTime time;
      if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        date = moment.date();
        time = moment.time();
      } else if (value.typeId() == QMetaType::QDate) {
        date = value.toDate();
        time = QTime(0, 0, 0);
      } else if (value.typeId() == QMetaType::QTime) {
        date = QDate(kZeroDateYear, kZeroDateMonth, kZeroDateDay);
        time = value.toTime();
      } else if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // The stored form is tried before the locale's reading, so a text already in that form is
        // not read in another day and month order.
        const QDateTime stored = QDateTime::fromString(text, QString::fromLatin1(kDateTimeFormat));
        if (stored.isValid()) {
          date = stored.date();
          time = stored.time();
        } else if (const auto typed = ScreenMoment(text)) {
          return StoredMoment(*typed);
        } else {
          Fail(kErrDataConversion);
        }
      } else {
        Fail(kErrDataConversion);
      }
      if (!date.isValid() || !time.isValid()) Fail(kErrDataConversion);
      // Rebuilding the time from hour, minute and second drops the milliseconds. The date and time
      // are taken as the value shows them, with no change of time zone.
      return StoredMoment(date, QTime(time.hour(), time.minute(), time.second()));
    }
    case Column::Text: {
      QString text;
      if (value.typeId() == QMetaType::QDateTime) {
        text = value.toDateTime().toString(QString::fromLatin1(kDateTimeFormat));
      } else {
        text = value.toString();
      }
      if (text.isEmpty() && !field.allowEmpty)
        Fail(kErrZeroLengthString,
             QStringLiteral("Field '%1.%2' cannot be a zero-length string.").arg(table, field.name));
      // QString counts UTF-16 units, so a character outside the basic plane uses two of the
      // field's size.
      if (field.size > 0 && text.size() > field.size) Fail(kErrFieldTooSmall);
      return text;
    }
  }
  return value;
}

void Recordset::Edit() {
  // Reading the row comes first since it throws when there is no current record; the edit state is
  // then still untouched.
  const std::vector<QVariant>& row = Row();
  editRow_ = row;
  assigned_.assign(fields_.size(), false);
  editMode_ = EditMode::Edit;
}

void Recordset::AddNew() {
  // No current record is needed and position_ does not change. Fields never assigned are left out
  // of the INSERT, so the table's own defaults apply to them.
  editRow_.assign(fields_.size(), QVariant());
  assigned_.assign(fields_.size(), false);
  editMode_ = EditMode::Add;
}

void Recordset::SetField(const QString& name, const QVariant& value) {
  const int index = FieldIndex(name);
  if (editMode_ == EditMode::None) Fail(kErrUpdateWithoutEdit);
  const FieldInfo& f = fields_[static_cast<size_t>(index)];
  // Converting to the stored form and back makes Field show during the edit what it will show
  // after saving, such as a single-precision value already narrowed. If the conversion throws, the
  // earlier value and its assigned mark remain.
  editRow_[static_cast<size_t>(index)] = Loaded(f, Converted(f, table_, value));
  assigned_[static_cast<size_t>(index)] = true;
}

void Recordset::CancelUpdate() {
  if (editMode_ == EditMode::None) Fail(kErrUpdateWithoutEdit);
  editMode_ = EditMode::None;
}

void Recordset::Update() {
  if (editMode_ == EditMode::None) Fail(kErrUpdateWithoutEdit);
  QStringList names;
  QVariantList values;
  for (size_t i = 0; i < fields_.size(); ++i) {
    // Only assigned fields are written, so what another writer has meanwhile put in the other
    // fields of the row survives.
    if (!assigned_[i]) continue;
    names << Quoted(fields_[i].name);
    // SetField left the value as Field gives it, for example a QDateTime, so it is turned into its
    // stored form again before binding.
    values << Converted(fields_[i], table_, editRow_[i]);
  }
  if (editMode_ == EditMode::Add) {
    QString statement;
    // SQL allows no empty column list, so a record with nothing assigned needs this form.
    if (names.isEmpty()) {
      statement = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(table_));
    } else {
      QStringList marks;
      for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
      statement = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(Quoted(table_), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    QSqlQuery q = db_->Run(statement, values);
    // The id is appended even if the row does not meet the record set's condition or belongs
    // elsewhere in its order; Requery sorts that out. In an empty record set position_ is 0, so
    // the new row becomes the current one.
    keys_.push_back(q.lastInsertId().toLongLong());
    // A new row lies ahead of any find under way.
    find_.valid = false;
  } else if (!names.isEmpty()) {
    // Every move ends an edit, so position_ still names the record Edit copied.
    const int64_t key = keys_[static_cast<size_t>(position_)];
    QStringList sets;
    for (const QString& n : names) sets << n + QStringLiteral(" = ?");
    // The key goes last because its placeholder follows those of the SET list.
    values << QVariant::fromValue<qlonglong>(key);
    db_->Run(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(Quoted(table_), sets.join(QStringLiteral(", "))),
             values);
  }
  // Reached only when the statement succeeded. After a failed write the edit stays open with its
  // values, to be corrected or cancelled.
  editMode_ = EditMode::None;
  cachedKey_ = -1;
  db_->NoteChange();
  // Both counters rise together, so their difference counts only the writes of others. With 7
  // changes of which 3 are own, it is 4; after this update it is 8 - 4, still 4.
  ++ownChanges_;
}

void Recordset::Delete() {
  RequireCurrent();
  const int64_t key = keys_[static_cast<size_t>(position_)];
  db_->Run(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Quoted(table_)), {QVariant::fromValue<qlonglong>(key)});
  // The id is dropped only after the DELETE has succeeded. position_ stays, now at the following
  // record or at the end, and deleted_ keeps that record from being read as the current one.
  keys_.erase(keys_.begin() + position_);
  editMode_ = EditMode::None;
  deleted_ = true;
  cachedKey_ = -1;
  db_->NoteChange();
  ++ownChanges_;
}

void Recordset::ReadKeys() {
  // The row id is added as the last sort key so that ties always come out in the same order.
  const QString order = orderBy_.isEmpty() ? QStringLiteral(" ORDER BY rowid") : orderBy_ + QStringLiteral(", rowid");
  QSqlQuery keys = db_->Run(QStringLiteral("SELECT rowid FROM ") + Quoted(table_) + where_.text + order, where_.values);
  // The ids are gathered apart, so a query that throws leaves the old list in place.
  std::vector<int64_t> read;
  while (keys.next()) read.push_back(keys.value(0).toLongLong());
  keys_ = std::move(read);
}

void Recordset::Requery() {
  ReadKeys();
  position_ = 0;
  LeaveRecord();
  cachedKey_ = -1;
  find_.valid = false;
}

void Recordset::FindFirst(const SqlClause& condition) { Find(condition, 0); }

void Recordset::FindNext(const SqlClause& condition) {
  // After a delete the following record already stands at position_, so the search starts there;
  // otherwise it starts one further on.
  int from = position_ < 0 ? 0 : deleted_ ? position_ : position_ + 1;
  Find(condition, from);
}

void Recordset::Find(const SqlClause& condition, int from) {
  // What the rows met is remembered while only this record set has written
  // since: its own changes touch the current record alone, which a find
  // onwards has passed.
  QSqlQuery version = db_->Run(QStringLiteral("PRAGMA data_version"));
  // SQLite changes this number when another connection commits to the file, but not for writes on
  // this connection; those are covered by the change counter. Code that writes on this connection
  // directly through Run has to call NoteChange for finds to notice.
  const qlonglong dataVersion = version.next() ? version.value(0).toLongLong() : -1;
  version.finish();
  const uint64_t otherChanges = db_->Changes() - ownChanges_;
  const bool same = find_.valid && find_.text == condition.text && find_.values == condition.values &&
                    find_.otherChanges == otherChanges && find_.dataVersion == dataVersion;
  if (!same) {
    find_.rows.clear();
    // Collects every matching row of the table in one query, so a loop of FindNext calls with the
    // same condition walks memory afterwards. The condition is appended after arg, which leaves a
    // "%1" in its text alone.
    QSqlQuery q = db_->Run(QStringLiteral("SELECT rowid FROM %1 WHERE ").arg(Quoted(table_)) + condition.text,
                           condition.values);
    while (q.next()) find_.rows.insert(q.value(0).toLongLong());
    find_.valid = true;
    find_.text = condition.text;
    find_.values = condition.values;
    find_.otherChanges = otherChanges;
    find_.dataVersion = dataVersion;
  }
  // Walking keys_ gives hits in the record set's own order and skips matching rows that are not in
  // it. Only a hit changes the position and drops an edit in progress; a miss leaves both as they
  // were.
  for (int i = std::max(from, 0); i < Count(); ++i)
    if (find_.rows.count(keys_[static_cast<size_t>(i)])) {
      position_ = i;
      LeaveRecord();
      noMatch_ = false;
      return;
    }
  noMatch_ = true;
}

}  // namespace quorvane::shell
