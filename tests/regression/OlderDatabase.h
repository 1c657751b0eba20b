/*
 * Creates a database file at the given path by filtering one column out of the current data
 * schema, so later schema changes carry over, and inserts a single row that sets nothing but the
 * shot number.
 */
#pragma once
// A regression database of the older layout: "Data" without "Total Charge".

#include <QSqlQuery>
#include <QString>

#include "regression/RegressionFile.h"

namespace quorvane::regression {

inline bool CreateOlderDatabase(const QString& path) {
  std::vector<shell::Column> older;
  for (const shell::Column& c : DataColumns())
    if (c.name != kTotalCharge) older.push_back(c);
  return shell::CreateDatabaseFile(path, [&](QSqlDatabase& db) -> QString {
           QSqlQuery q(db);
           q.exec(shell::CreateTableStatement(kCompanyTable, CompanyColumns()));
           q.exec(shell::CreateTableStatement(kDataTable, older));
           q.exec(QStringLiteral("INSERT INTO Data (\"Shot Number\") VALUES (7)"));
           return {};
         }).ok;
}

}  // namespace quorvane::regression
