#pragma once
// A small criteria database in a temporary program folder, with the
// workspace's messages and desktop requests recorded.
//
// The fixture's criteria ("Titles" in stored order):
//   Index 0 "Alpha"  1..250 Hz  set 1 points 10, 20 Hz; set 2 and 3 none
//   Index 2 "Beta"   1..100 Hz  a point at 5 Hz in each of the three sets
//   Index 4 "Twin"   1..250 Hz  two identical rows
//   Index 4 "Twin"   1..250 Hz
// and orphan points of Index 9 in "Set 2 Curves" (no criterion of their own).

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <memory>
#include <vector>

#include "analysiswindow/WindowFixture.h"  // texts in test output as text
#include "criteria/CriteriaDatabase.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "shell/DatabaseFiles.h"
#include "shell/Workspace.h"


namespace quorvane::criteria::testing {

// Statements run on a database file through a connection of their own.
class Sql {
 public:
  explicit Sql(const QString& path)
      : name_(QStringLiteral("criteria-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(path);
    db.open();
  }
  ~Sql() {
    { QSqlDatabase::database(name_, false).close(); }
    QSqlDatabase::removeDatabase(name_);
  }
  bool Exec(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    q.prepare(sql);
    for (const QVariant& v : values) q.addBindValue(v);
    const bool ok = q.exec();
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return ok;
  }
  // Every row of `table` in stored order, each as "value|value|...".
  QStringList Rows(const QString& table) {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    QStringList rows;
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
      rows << cells.join('|');
    }
    return rows;
  }
  int Count(const QString& table, const QString& where = {}) {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    q.exec(QStringLiteral("SELECT count(*) FROM \"%1\"%2").arg(table, where.isEmpty() ? QString() : " WHERE " + where));
    return q.next() ? q.value(0).toInt() : -1;
  }

 private:
  QString name_;
};

// All four tables, every row.
inline QStringList Snapshot(Sql& sql) {
  QStringList all;
  for (const char* t : {"Titles", "Set 1 Curves", "Set 2 Curves", "Set 3 Curves"})
    for (const QString& row : sql.Rows(QString::fromLatin1(t))) all << QString::fromLatin1(t) + ": " + row;
  return all;
}

// Creates the fixture's database at `path` (the schema of the program's
// criteria database).
inline void MakeCriteriaDatabase(const QString& path) {
  using shell::Column;
  const shell::DatabaseResult made = shell::CreateDatabaseFile(path, [](QSqlDatabase& db) -> QString {
    std::vector<std::pair<QString, std::vector<Column>>> tables = {
        {"Titles",
         {{"Index", Column::Integer16},
          {"Criteria", Column::Text, 40},
          {"Title", Column::Text, 80},
          {"Start Frequency (Hz)", Column::Integer16},
          {"End Frequency (Hz)", Column::Integer16}}}};
    for (int set = 1; set <= 3; ++set)
      tables.push_back({QStringLiteral("Set %1 Curves").arg(set),
                        {{"Index", Column::Integer16},
                         {QStringLiteral("Set %1 Frequency").arg(set), Column::Single},
                         {QStringLiteral("Set %1 (Amplitude)").arg(set), Column::Single}}});
    for (const auto& [name, columns] : tables)
      if (QString e = shell::Execute(db, shell::CreateTableStatement(name, columns)); !e.isEmpty()) return e;
    return {};
  });
  ASSERT_TRUE(made.ok) << made.error.toStdString();
  Sql sql(path);
  const QString title = "INSERT INTO \"Titles\" VALUES (?, ?, ?, ?, ?)";
  sql.Exec(title, {0, "Alpha", "Alpha limits", 1, 250});
  sql.Exec(title, {2, "Beta", "Beta limits", 1, 100});
  sql.Exec(title, {4, "Twin", "Twin limits", 1, 250});
  sql.Exec(title, {4, "Twin", "Twin limits", 1, 250});
  sql.Exec("INSERT INTO \"Set 1 Curves\" VALUES (0, 10, 0.5), (0, 20, 0.75)");
  for (int set = 1; set <= 3; ++set)
    sql.Exec(QStringLiteral("INSERT INTO \"Set %1 Curves\" VALUES (2, 5, 0.25)").arg(set));
  sql.Exec("INSERT INTO \"Set 2 Curves\" VALUES (9, 1, 0.1), (9, 2, 0.1)");
}

class CriteriaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.messages = sink;
    ws.desktop = desktop;
    ws.metrics = platform::TextMetrics::Synthetic();
    ws.ProgramFolder = dir.path();
    MakeCriteriaDatabase(Path());
    sql = std::make_unique<Sql>(Path());
  }
  QString Path() const { return dir.filePath("VFCurves.mdb"); }
  std::vector<int> MessageNumbers() const {
    std::vector<int> numbers;
    for (const auto& e : sink->Log())
      if (e.kind == QLatin1String("message")) numbers.push_back(e.number ? e.number : e.error);
    return numbers;
  }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::unique_ptr<Sql> sql;
};

}  // namespace quorvane::criteria::testing
