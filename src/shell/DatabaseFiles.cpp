#include "shell/DatabaseFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QSqlDriver>
#include <QUrl>
#include <QVariant>
#include <dlfcn.h>
#include <optional>

#include "platform/files/WholeFile.h"

namespace quorvane::shell {

namespace {

// ---------------------------------------------------------------------------
// Creating a database file

// Removes a half-built database and SQLite's side files unless released.
class TemporaryDatabaseFile {
 public:
  explicit TemporaryDatabaseFile(QString path) : path_(std::move(path)) {}
  TemporaryDatabaseFile(const TemporaryDatabaseFile&) = delete;
  TemporaryDatabaseFile& operator=(const TemporaryDatabaseFile&) = delete;
  ~TemporaryDatabaseFile() {
    if (path_.isEmpty()) return;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path_ + QLatin1String(suffix));
  }
  const QString& path() const { return path_; }
  void Release() { path_.clear(); }

 private:
  QString path_;
};

}  // namespace

QString Describe(const QSqlError& error) {
  QString text = error.text().trimmed();
  return text.isEmpty() ? QStringLiteral("The database engine reported an unknown error.") : text;
}

namespace {

// The engine's state after a failure on the connection `db`: its result
// code and the system's error number of its last failed call, read from the
// engine the driver loaded (0 when it cannot tell).
struct EngineState {
  int code = 0;
  int systemError = 0;
};

EngineState LastEngineState(const QSqlDatabase& db) {
  using Reader = int (*)(void*);
  static const auto [errcode, systemErrno] = [] {
    void* engine = ::dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!engine) return std::pair<Reader, Reader>{nullptr, nullptr};
    return std::pair{reinterpret_cast<Reader>(::dlsym(engine, "sqlite3_extended_errcode")),
                     reinterpret_cast<Reader>(::dlsym(engine, "sqlite3_system_errno"))};
  }();
  EngineState state;
  if (!db.isValid() || !db.driver()) return state;
  const QVariant handle = db.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return state;
  void* connection = *static_cast<void* const*>(handle.constData());
  if (!connection) return state;
  if (errcode) state.code = errcode(connection);
  if (systemErrno) state.systemError = systemErrno(connection);
  return state;
}

// The engine's result codes of a file it could not write.
constexpr int kEnginePerm = 3, kEngineReadOnly = 8, kEngineIoError = 10, kEngineFull = 13, kEngineCantOpen = 14;

std::optional<WriteFailure> FileFailure(const QString& path, const QSqlError& error, EngineState state) {
  if (state.code == 0) state.code = error.nativeErrorCode().toInt();
  switch (state.code & 0xff) {
    case kEngineFull:
      if (state.systemError == 0) state.systemError = ENOSPC;
      break;
    case kEnginePerm:
    case kEngineReadOnly:
    case kEngineIoError:
    case kEngineCantOpen: break;
    default: return std::nullopt;
  }
  return platform::DiagnoseWrite(path, state.systemError, error.databaseText());
}

// The file a connection is open on (its name may be a "file:" address).
QString DatabaseFile(const QSqlDatabase& db) {
  const QString name = db.databaseName();
  if (!name.startsWith(QLatin1String("file:"))) return QFileInfo(name).absoluteFilePath();
  return QUrl(name).path();
}

}  // namespace

std::optional<WriteFailure> DatabaseWriteFailure(const QSqlDatabase& db, const QSqlError& error) {
  return FileFailure(DatabaseFile(db), error, LastEngineState(db));
}

QString DescribeSaveFailure(const QSqlDatabase& db, const QSqlError& error) {
  if (const std::optional<WriteFailure> failure = DatabaseWriteFailure(db, error))
    return platform::FailureText(*failure, kTextDatabaseNotSaved);
  WriteFailure other;
  other.path = QFile::encodeName(DatabaseFile(db)).toStdString();
  other.detail = Describe(error).toStdString();
  return platform::FailureText(other, kTextDatabaseNotSaved);
}

namespace {

// What building a database gave: the failure's description, and the cause
// when the file itself could not be written.
struct BuildResult {
  QString error;
  std::optional<WriteFailure> failure;
};

// Runs `build` on a fresh SQLite database at `file`, through a connection of
// its own that is removed again before returning.
BuildResult BuildDatabase(const QString& file, const DatabaseBuilder& build) {
  const QString connection =
      QStringLiteral("quorvane-create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  BuildResult result;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    if (!db.isValid()) {
      result.error = QStringLiteral("The SQLite database driver is not available.");
    } else {
      db.setDatabaseName(file);
      if (!db.open()) {
        result.error = Describe(db.lastError());
        result.failure = FileFailure(file, db.lastError(), LastEngineState(db));
      } else {
        // Texts are stored as UTF-8; this must be settled before the first table.
        QSqlQuery encoding(db);
        if (!encoding.exec(QStringLiteral("PRAGMA encoding = 'UTF-8'")))
          result.error = Describe(encoding.lastError());
        else
          result.error = build(db);
        encoding.finish();
        if (!result.error.isEmpty()) {
          // A failure to write the file shows in the engine's state.
          const EngineState state = LastEngineState(db);
          switch (state.code & 0xff) {
            case kEngineFull:
            case kEnginePerm:
            case kEngineReadOnly:
            case kEngineIoError:
            case kEngineCantOpen:
              result.failure = FileFailure(file, QSqlError({}, result.error, QSqlError::UnknownError), state);
              break;
            default: break;
          }
        }
        db.close();
      }
    }
  }
  QSqlDatabase::removeDatabase(connection);
  return result;
}

// Creates a new, empty file with an unused name in `folder`, made like any
// other new file of the program (read and write for everyone the umask lets
// through), and hands back its name.
bool ReserveTemporaryFile(const QDir& folder, const QString& fileName, QString& name, int& systemError) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr QFileDevice::Permissions kNewFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther;
  for (int attempt = 0; attempt < 32; ++attempt) {
    QString suffix;
    for (int i = 0; i < 8; ++i)
      suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters)) - 1)]);
    QFile file(folder.filePath(QLatin1Char('.') + fileName + QLatin1Char('.') + suffix));
    errno = 0;
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kNewFile)) {
      name = file.fileName();
      return true;
    }
    systemError = errno;
    if (!file.exists()) return false;  // a real failure, not a name already taken
  }
  return false;
}

DatabaseResult Failure(QString error) { return DatabaseResult{false, std::move(error)}; }

}  // namespace

DatabaseResult CreateDatabaseFile(const QString& path, const DatabaseBuilder& build, bool replace) {
  if (path.isEmpty()) return Failure(QStringLiteral("No file name was given for the database."));
  const QFileInfo target(path);
  const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
  const auto cannot = [&](const WriteFailure& failure) {
    return Failure(platform::FailureText(failure, kTextDatabaseNotCreated));
  };
  if (target.isDir()) return Failure(QStringLiteral("Cannot create the database %1: it is a folder.").arg(shown));
  if (!replace && (target.exists() || target.isSymLink()))
    return Failure(QStringLiteral("The database %1 already exists.").arg(shown));
  const QDir folder = target.absoluteDir();
  if (!folder.exists()) return cannot(platform::DiagnoseWrite(shown, ENOENT));
  // A read-only file is refused, never replaced; any other keeps its mode.
  if (ReadOnlyFile(QFile::encodeName(path).toStdString())) return cannot(platform::DiagnoseWrite(shown, EACCES));

  // Reserve a unique name next to the target; SQLite then opens it by name.
  QString temporaryName;
  int reserveError = 0;
  if (!ReserveTemporaryFile(folder, target.fileName(), temporaryName, reserveError))
    return cannot(platform::DiagnoseWrite(shown, reserveError));
  TemporaryDatabaseFile temporary(temporaryName);

  const BuildResult built = BuildDatabase(temporary.path(), build);
  if (built.failure) {
    WriteFailure failure = *built.failure;
    failure.path = shown.toStdString();
    return cannot(failure);
  }
  if (!built.error.isEmpty())
    return Failure(platform::FailureText(platform::DiagnoseWrite(shown, 0, built.error), kTextDatabaseNotCreated));

  if (replace) {
    // rename(2) puts the new file in place of the old one in one step.
    KeepMode(QFile::encodeName(path).toStdString(), QFile::encodeName(temporary.path()).toStdString());
    if (std::rename(QFile::encodeName(temporary.path()).constData(), QFile::encodeName(path).constData()) != 0)
      return cannot(platform::DiagnoseWrite(shown, errno));
  } else {
    QFile file(temporary.path());
    errno = 0;
    if (!file.rename(path)) return cannot(platform::DiagnoseWrite(shown, errno, file.errorString()));
  }
  temporary.Release();
  return {};
}

// ---------------------------------------------------------------------------
// Statements

QString Quoted(const QString& identifier) {
  // Grave accents, not double quotes: the engine takes a double-quoted name
  // that matches no column for a text value, and a misnamed field would then
  // be read as text instead of failing.
  QString text = identifier;
  text.replace(QLatin1Char('`'), QStringLiteral("``"));
  return QLatin1Char('`') + text + QLatin1Char('`');
}

QString ColumnDefinition(const Column& column) {
  const QString name = Quoted(column.name);
  QString definition = name;
  switch (column.kind) {
    case Column::Integer16:
      definition += QStringLiteral(" INTEGER CHECK (%1 BETWEEN -32768 AND 32767)").arg(name);
      break;
    case Column::Integer32:
      definition +=
          QStringLiteral(" INTEGER CHECK (typeof(%1) IN ('integer', 'null') AND %1 BETWEEN -2147483648 AND 2147483647)")
              .arg(name);
      break;
    case Column::Single:
      definition += QStringLiteral(" REAL CHECK (typeof(%1) IN ('real', 'integer', 'null'))").arg(name);
      break;
    case Column::YesNo:
      definition += QStringLiteral(" INTEGER NOT NULL DEFAULT 0 CHECK (%1 IN (0, 1))").arg(name);
      break;
    case Column::DateTime:
      // A real moment in the stored form: SQLite's datetime() gives the text
      // back unchanged only for a valid date and time.
      definition += QStringLiteral(
                        " DATETIME CHECK (%1 IS NULL OR (typeof(%1) = 'text' AND %1 GLOB "
                        "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND "
                        "datetime(%1) IS %1))")
                        .arg(name);
      break;
    case Column::Text:
      definition += QStringLiteral(" TEXT");
      if (column.noCase) definition += QStringLiteral(" COLLATE NOCASE");
      if (column.required || !column.allowEmpty)
        definition += QStringLiteral(" CHECK (length(%1) BETWEEN 1 AND %2)").arg(name).arg(column.size);
      else
        definition += QStringLiteral(" CHECK (length(%1) <= %2)").arg(name).arg(column.size);
      break;
  }
  if (column.required) definition += QStringLiteral(" NOT NULL");
  return definition;
}

QString CreateTableStatement(const QString& table, const std::vector<Column>& columns, const QStringList& constraints,
                             bool withoutRowid) {
  QStringList definitions;
  for (const Column& column : columns) definitions << ColumnDefinition(column);
  definitions << constraints;
  return QStringLiteral("CREATE TABLE %1 (%2)%3")
      .arg(Quoted(table), definitions.join(QStringLiteral(", ")),
           withoutRowid ? QStringLiteral(" WITHOUT ROWID") : QString());
}

QString InsertStatement(const QString& table, const QStringList& columns) {
  QStringList names;
  QStringList marks;
  for (const QString& column : columns) {
    names << Quoted(column);
    marks << QStringLiteral("?");
  }
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
      .arg(Quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QString Execute(QSqlDatabase& db, const QString& statement) {
  QSqlQuery query(db);
  if (!query.exec(statement)) return Describe(query.lastError());
  return {};
}

QString InTransaction(QSqlDatabase& db, const std::function<QString()>& body) {
  if (!db.transaction()) return Describe(db.lastError());
  QString error = body();
  if (error.isEmpty() && !db.commit()) error = Describe(db.lastError());
  if (!error.isEmpty()) db.rollback();
  return error;
}

}  // namespace quorvane::shell
