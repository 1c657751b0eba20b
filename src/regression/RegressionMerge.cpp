#include "regression/RegressionMerge.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

#include "common/RuntimeError.h"
#include "platform/widgets/SlotGuard.h"
#include "regression/RegressionFile.h"
#include "shell/Workspace.h"

namespace quorvane::regression {

bool TargetIsSource(const QString& target, const QStringList& sources) {
  const QString canonical = QFileInfo(target).canonicalFilePath();
  if (canonical.isEmpty()) return false;  // a new file is none of the sources
  for (const QString& source : sources)
    if (QFileInfo(source).canonicalFilePath() == canonical) return true;
  return false;
}

long long MergeRegressionDatabases(const QString& target, const QStringList& sources, bool replace) {
  std::optional<RuntimeError> failure;
  long long records = 0;
  const shell::DatabaseResult result = shell::CreateDatabaseFile(
      target,
      [&](QSqlDatabase& out) -> QString {
        QSqlQuery q(out);
        if (!q.exec(shell::CreateTableStatement(kCompanyTable, CompanyColumns()))) return shell::Describe(q.lastError());
        if (!q.exec(shell::CreateTableStatement(kDataTable, DataColumns()))) return shell::Describe(q.lastError());
        QStringList names;
        for (const shell::Column& c : DataColumns()) names << c.name;
        QSqlQuery insert(out);
        if (!insert.prepare(shell::InsertStatement(kDataTable, names))) return shell::Describe(insert.lastError());
        try {
          for (const QString& path : sources) {
            std::shared_ptr<shell::Database> source = shell::Database::Open(path, true);
            const QString table = source->TableName(kDataTable);
            // Each field by its name in any letter case; one missing stops the merge.
            const std::vector<shell::FieldInfo> fields = source->Fields(table);
            QStringList columns;
            for (const QString& name : names) {
              const auto found = std::find_if(fields.begin(), fields.end(), [&](const shell::FieldInfo& f) {
                return f.name.compare(name, Qt::CaseInsensitive) == 0;
              });
              if (found == fields.end())
                throw RuntimeError(kErrItemNotFound, "Item not found in this collection: " + name.toStdString() +
                                                         " in " + path.toStdString());
              columns << shell::Quoted(found->name);
            }
            QSqlQuery rows = source->Run(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                             .arg(columns.join(QStringLiteral(", ")), shell::Quoted(table)));
            while (rows.next()) {
              for (int i = 0; i < names.size(); ++i) insert.bindValue(i, rows.value(i));
              if (!insert.exec()) return shell::Describe(insert.lastError());
              ++records;
            }
          }
        } catch (const RuntimeError& e) {
          failure = e;
          return QString::fromStdString(e.what());
        }
        return {};
      },
      replace);
  if (failure) throw *failure;
  if (!result.ok) throw RuntimeError(kErrDatabaseEngine, result.error.toStdString());
  return records;
}

bool MergeInto(shell::Workspace& ws, const QString& target, const QStringList& sources, QWidget* owner,
               long long* records) {
  if (TargetIsSource(target, sources)) {
    ws.Inform(kTextAlreadySelected, owner);
    return false;
  }
  bool replace = false;
  const QFileInfo existing(target);
  if (existing.exists() || existing.isSymLink()) {
    const bool yes = ws.Messages().AskYesNo(ws.Text(kTextReplaceExisting), kTextReplaceExisting, owner);
    ws.MsgAnswer = yes ? 6 : 7;
    if (!yes) return false;
    replace = true;
  }
  long long count = 0;
  const bool merged = platform::RunGuarded(ws.Messages(), owner, [&] {
    const platform::BusyPointer busy;
    count = MergeRegressionDatabases(target, sources, replace);
  });
  platform::SetBusyPointer(false);
  ws.events.Status.ModeFlag.clear();
  if (records) *records = count;
  return merged;
}

}  // namespace quorvane::regression
