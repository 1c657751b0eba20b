/*
 * Merges regression databases by letting SQLite copy whole tables: each source is attached to the
 * new database and its rows go in with one INSERT ... SELECT. MergeInto is the interactive path
 * and settles the questions about the target before MergeRegressionDatabases runs under a guard.
 * Inside the builder callback a failed statement is reported as a returned text and a bad source
 * as a RuntimeError; both leave MergeRegressionDatabases as a RuntimeError.
 */
#include "regression/RegressionMerge.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

#include "common/RuntimeError.h"
#include "platform/widgets/SlotGuard.h"
#include "regression/RegressionFile.h"
#include "shell/Workspace.h"

namespace quorvane::regression {

// Canonical paths resolve links and relative parts, so two spellings of one file compare equal.
// The early return also keeps a missing source, whose canonical path is empty too, from matching a
// missing target.
bool TargetIsSource(const QString& target, const QStringList& sources) {
  const QString canonical = QFileInfo(target).canonicalFilePath();
  if (canonical.isEmpty()) return false;  // a new file is none of the sources
  for (const QString& source : sources)
    if (QFileInfo(source).canonicalFilePath() == canonical) return true;
  return false;
}

long long MergeRegressionDatabases(const QString& target, const QStringList& sources, bool replace) {
  // The callback below reports failure as a text, which would lose an error's number, so a
  // source's exception is kept here and thrown again after CreateDatabaseFile has returned.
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
        // Each source in one statement, its values as they are. The new file
        // only takes the place of the target once every source is in.
        try {
          for (const QString& path : sources) {
            QStringList columns;
            QString table;
            {
              // Opened as the commands open a database: never created, ours only.
              std::shared_ptr<shell::Database> source = shell::Database::Open(path, true);
              table = source->TableName(kDataTable);
              // Each field by its name in any letter case; one missing stops the merge.
              const std::vector<shell::FieldInfo> fields = source->Fields(table);
              for (const QString& name : names) {
                const auto found = std::find_if(fields.begin(), fields.end(), [&](const shell::FieldInfo& f) {
                  return f.name.compare(name, Qt::CaseInsensitive) == 0;
                });
                if (found == fields.end())
                  throw RuntimeError(kErrItemNotFound, "Item not found in this collection: " + name.toStdString() +
                                                           " in " + path.toStdString());
                // Takes the source's own spelling in the order of names, so that the k-th column
                // of the SELECT feeds the k-th column of the INSERT.
                columns << shell::Quoted(found->name);
              }
            }
            QSqlQuery attach(out);
            attach.prepare(QStringLiteral("ATTACH DATABASE ? AS source"));
            attach.addBindValue(QFileInfo(path).absoluteFilePath());
            if (!attach.exec()) return shell::Describe(attach.lastError());
            QSqlQuery copy(out);
            QStringList targets;
            for (const QString& name : names) targets << shell::Quoted(name);
            const bool copied = copy.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM source.%4 ORDER BY rowid")
                                              .arg(shell::Quoted(kDataTable), targets.join(QStringLiteral(", ")),
                                                   columns.join(QStringLiteral(", ")), shell::Quoted(table)));
            // The error text is read before the statement is finished, and the statement is
            // finished before DETACH, because SQLite does not detach a database still in use.
            // DETACH runs after a failed copy too; after a good one it frees the name source for
            // the next file.
            const QString why = copied ? QString() : shell::Describe(copy.lastError());
            if (copied) records += copy.numRowsAffected();
            copy.finish();
            QSqlQuery detach(out);
            detach.exec(QStringLiteral("DETACH DATABASE source"));
            if (!copied) return why;
          }
        } catch (const RuntimeError& e) {
          failure = e;
          return QString::fromStdString(e.what());
        }
        return {};
      },
      replace);
  // The stored error goes first, so the caller gets the source's number and not the general
  // kErrDatabaseEngine.
  if (failure) throw *failure;
  if (!result.ok) throw RuntimeError(kErrDatabaseEngine, result.error.toStdString());
  return records;
}

bool MergeInto(shell::Workspace& ws, const QString& target, const QStringList& sources, QWidget* owner,
               long long* records) {
  if (TargetIsSource(target, sources)) {
    ws.Messages().Inform(ws.Text(kTextTargetIsSource).arg(QDir::toNativeSeparators(target)), kTextTargetIsSource, owner);
    return false;
  }
  bool replace = false;
  const QFileInfo existing(target);
  // exists() follows links and is false for one whose target is gone; isSymLink() catches that
  // case, so the user is asked there as well.
  if (existing.exists() || existing.isSymLink()) {
    const bool yes = ws.Messages().AskYesNo(ws.Text(kTextReplaceExisting), kTextReplaceExisting, owner);
    ws.MsgAnswer = yes ? 6 : 7;
    if (!yes) return false;
    replace = true;
  }
  // Stays 0 when the merge throws, so records receives 0 for a failed merge; the two early returns
  // above leave it untouched.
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
