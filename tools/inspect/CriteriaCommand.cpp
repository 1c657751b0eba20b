// quorvane-inspect criteria DB [--index N]
//
// The rows of a criteria database as stored: {"Titles":[...],"Set 1 Curves":
// [...],"Set 2 Curves":[...],"Set 3 Curves":[...]}, each row an object keyed
// by field name, in stored order; with --index only the rows whose "Index"
// is N. The file is opened read-only. Exit status 0, 1 when the file cannot
// be read, 2 for bad arguments.

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <charconv>
#include <iostream>
#include <optional>

#include "common/TextUtil.h"
#include "inspect/Json.h"
#include "shell/DatabaseFiles.h"

namespace quorvane::tools {

namespace {

// Prints the form of the command and returns 2, so a caller can refuse its arguments with a single
// return statement.
int Usage() {
  std::cerr << "usage: quorvane-inspect criteria DB [--index N]\n";
  return 2;
}

}  // namespace

// The whole JSON text is built in memory and printed only after the last table was read, so an
// error in a later table leaves standard output empty and puts only a message on standard error.
int CriteriaCommand(const std::vector<std::string>& args) {
  std::string file;
  std::optional<int> index;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--index") {
      if (++i >= args.size()) return Usage();
      int n = 0;
      const auto [p, ec] = std::from_chars(args[i].data(), args[i].data() + args[i].size(), n);
      // from_chars stops at the first character that is no digit, so the end must be compared too:
      // "12x" parses as 12 but leaves p before the x and is refused, as is a value too large for
      // int.
      if (ec != std::errc() || p != args[i].data() + args[i].size()) return Usage();
      index = n;
    } else if (args[i].rfind("--", 0) == 0 || !file.empty()) {
      return Usage();
    } else {
      file = args[i];
    }
  }
  if (file.empty()) return Usage();
  // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both are
  // locals declared before it.
  int argc = 1;
  char name[] = "quorvane-inspect";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  const QString path = QString::fromStdString(file);
  if (!QFileInfo(path).isFile()) {
    std::cerr << "cannot read " << file << ": no such file\n";
    return 1;
  }
  std::string out = "{";
  QString error;
  {
    // The connection and its queries live in this inner block because removeDatabase below must
    // run after the last of them is gone; Qt otherwise warns that the connection is still in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect-criteria"));
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    // The loop below runs only while error is empty, so the text set here skips the tables.
    if (!db.open()) error = shell::Describe(db.lastError());
    const QStringList tables = {"Titles", "Set 1 Curves", "Set 2 Curves", "Set 3 Curves"};
    for (qsizetype t = 0; error.isEmpty() && t < tables.size(); ++t) {
      QSqlQuery query(db);
      QString sql = QStringLiteral("SELECT * FROM %1").arg(shell::Quoted(tables[t]));
      if (index) sql += QStringLiteral(" WHERE %1 = ?").arg(shell::Quoted(QStringLiteral("Index")));
      sql += QStringLiteral(" ORDER BY rowid");
      if (!query.prepare(sql)) {
        error = shell::Describe(query.lastError());
        break;
      }
      if (index) query.addBindValue(*index);
      if (!query.exec()) {
        error = shell::Describe(query.lastError());
        break;
      }
      std::string rows = "[";
      while (query.next()) {
        const QSqlRecord record = query.record();
        JsonObject o;
        for (int f = 0; f < record.count(); ++f) {
          const QVariant v = record.value(f);
          const std::string key = record.fieldName(f).toStdString();
          // Null is tested before the types because a null value can still carry its column's type
          // and would come out as 0 or an empty text.
          if (v.isNull())
            o.Raw(key, "null");
          else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            o.Integer(key, v.toLongLong());
          else if (v.typeId() == QMetaType::Double)
            o.Number(key, v.toDouble());
          else
            o.Text(key, v.toString().toStdString());
        }
        // A size above 1 means that something follows the opening bracket, so the comma goes
        // before the second and later rows.
        if (rows.size() > 1) rows += ",";
        rows += o.Str();
      }
      if (out.size() > 1) out += ",";
      out += JsonString(tables[t].toStdString()) + ":" + rows + "]";
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("inspect-criteria"));
  if (!error.isEmpty()) {
    std::cerr << "cannot read " << file << ": " << error.toStdString() << "\n";
    return 1;
  }
  std::cout << out << "}\n";
  return 0;
}

}  // namespace quorvane::tools
