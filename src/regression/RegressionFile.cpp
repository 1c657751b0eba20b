/*
 * Defines the two tables of a regression database file and creates, opens and upgrades such files.
 * The column lists drive creation, while opening only checks the data table for the total charge
 * field and adds it once the caller agrees. A failed creation throws RuntimeError, whereas a
 * declined upgrade gives a null pointer, so callers must handle both.
 */
#include "regression/RegressionFile.h"

#include <QSqlError>
#include <QSqlRecord>
#include <array>

#include "common/RuntimeError.h"
#include "shell/Workspace.h"

namespace quorvane::regression {

using shell::Column;

const std::vector<Column>& DataColumns() {
  auto text = [](const char* name, int size) {
    Column c{QString::fromLatin1(name), Column::Text, size};
    c.allowEmpty = false;
    c.noCase = true;
    return c;
  };
  auto of = [](const char* name, Column::Kind kind) { return Column{QString::fromLatin1(name), kind}; };
  // The graph items look values up by these names, so renaming a column here must be matched
  // there.
  static const std::vector<Column> columns = {
      of("Shot Number", Column::Integer32), of("Shot Date", Column::DateTime), of("Shot Time", Column::DateTime),
      text("Station", 40),                  of("Total Charge", Column::Single), of("Charge Size", Column::Single),
      of("Distance", Column::Single),       of("Peak Velocity", Column::Single), of("Radial PPV", Column::Single),
      of("Vertical PPV", Column::Single),   of("Transverse PPV", Column::Single), of("Vector Sum", Column::Single),
      of("Airblast", Column::Single),       text("Comments", 80)};
  return columns;
}

const std::vector<Column>& CompanyColumns() {
  // Built once, on first use. The names Field1 to Field6 are the ones the company frame and
  // CompanyLines put together from an index.
  static const std::vector<Column> columns = [] {
    std::vector<Column> c;
    for (int i = 1; i <= 6; ++i) {
      Column field{QStringLiteral("Field%1").arg(i), Column::Text, 50};
      field.allowEmpty = false;
      field.noCase = true;
      c.push_back(field);
    }
    return c;
  }();
  return columns;
}

void CreateRegressionDatabase(const QString& path, bool replace) {
  const shell::DatabaseResult result = shell::CreateDatabaseFile(
      path,
      [](QSqlDatabase& db) -> QString {
        // Tables are created in turn, stopping at the first failure; an empty string reports
        // success.
        QSqlQuery q(db);
        if (!q.exec(shell::CreateTableStatement(kCompanyTable, CompanyColumns())))
          return shell::Describe(q.lastError());
        if (!q.exec(shell::CreateTableStatement(kDataTable, DataColumns()))) return shell::Describe(q.lastError());
        return {};
      },
      replace);
  if (!result.ok) throw RuntimeError(kErrDatabaseEngine, result.error.toStdString());
}

bool HasCurrentLayout(const shell::Database& db) {
  for (const shell::FieldInfo& f : db.Fields(kDataTable))
    if (f.name == kTotalCharge) return true;
  return false;
}

void UpgradeLayout(shell::Database& db) {
  // The column is appended, so in an upgraded file it stands last, while a newly created one has
  // it fifth. Fields are therefore best read by name.
  const Column total{kTotalCharge, Column::Single};
  db.Run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
             .arg(shell::Quoted(db.TableName(kDataTable)), shell::ColumnDefinition(total)));
}

std::shared_ptr<shell::Database> OpenRegressionDatabase(const QString& path, const std::function<bool()>& agree) {
  std::shared_ptr<shell::Database> db = shell::Database::Open(path);
  if (HasCurrentLayout(*db)) return db;
  // A missing callback counts as a refusal, and the file is left unchanged.
  if (!agree || !agree()) return nullptr;
  UpgradeLayout(*db);
  return db;
}

std::shared_ptr<shell::Database> OpenRegressionDatabase(shell::Workspace& ws, const QString& path, QWidget* owner) {
  return OpenRegressionDatabase(path, [&ws, owner] {
    const bool yes = ws.Messages().AskYesNo(ws.Text(kTextUpgradeQuestion), kTextUpgradeQuestion, owner);
    ws.MsgAnswer = yes ? 6 : 7;
    return yes;
  });
}

std::array<QString, 6> CompanyLines(const shell::Database& db) {
  std::array<QString, 6> lines;
  // Takes the record with the lowest rowid; an empty table gives six empty lines.
  QSqlQuery q = db.Run(QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(shell::Quoted(db.TableName(kCompanyTable))));
  if (!q.next()) return lines;
  const QSqlRecord record = q.record();
  for (int i = 0; i < 6; ++i) {
    const int at = record.indexOf(QStringLiteral("Field%1").arg(i + 1));
    // A missing column (index -1) or a null value leaves its line empty, so line i always belongs
    // to Field(i+1).
    if (at >= 0 && !q.value(at).isNull()) lines[static_cast<size_t>(i)] = q.value(at).toString();
  }
  return lines;
}

}  // namespace quorvane::regression
