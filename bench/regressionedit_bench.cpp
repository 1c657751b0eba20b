// The regression database's bulk commands at their working sizes:
//   - Add Selected Files to Database with 500 event files marked, in one
//     transaction;
//   - a merge of two databases of 50,000 records each into a new one;
//   - a find and replace over 100,000 records (a fifth of them match),
//     confirmation off.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "platform/widgets/MessageSink.h"
#include "regression/GlobalReplace.h"
#include "regression/RegressionAdd.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionMerge.h"
#include "shell/Workspace.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace {

using namespace quorvane;

// A database of `records` blasts; shot numbers run 1..5.
QString MakeDatabase(const QString& path, int records) {
  // Callers may pass the same path again, as the replace benchmark does on each pass. The record
  // counts hold only if the database starts empty each time.
  regression::CreateRegressionDatabase(path, true);
  auto db = shell::Database::Open(path);
  shell::Transaction t(*db);
  for (int i = 1; i <= records; ++i)
    db->Run(QStringLiteral("INSERT INTO Data (\"Shot Number\", \"Shot Date\", \"Shot Time\", \"Station\", \"Distance\", "
                           "\"Peak Velocity\", \"Airblast\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {1 + i % 5, QStringLiteral("2003-%1-%2 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
             QStringLiteral("1899-12-30 %1:%2:00").arg(i % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')),
             QStringLiteral("Station %1").arg(i % 50), double(float(50 + i % 2000)), double(float((i % 500) / 100.0)),
             double(float(1.5))});
  // Committed before the return, because the callers open the file again by its path and must find
  // all the records.
  t.Commit();
  return path;
}

void BM_AddOf500EventFiles(benchmark::State& state) {
  QTemporaryDir dir;
  QStringList files;
  // The index is both event number and seed, so each of the 500 files has its own number and its
  // own seed, unlike a few events copied under many names.
  for (int i = 1; i <= 500; ++i) {
    testsupport::SynthOptions o;
    o.eventNo = i;
    o.seed = static_cast<unsigned>(i);
    const std::string bytes = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
    const QString name = QStringLiteral("EV%1.DTB").arg(i, 3, 10, QLatin1Char('0'));
    // The file object lives for one turn of the loop. Its destructor flushes and closes it, so the
    // events are whole on disk before the timed part reads them.
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Only the bare name is kept; the folder is passed separately to AddEventRecords.
    files << name;
  }
  const QString path = dir.filePath(QStringLiteral("add.reg"));
  int added = 0;
  for (auto _ : state) {
    // The new database and workspace are made with the clock stopped. Each pass needs an empty
    // database, or it would add to the records of the pass before.
    state.PauseTiming();
    regression::CreateRegressionDatabase(path, true);
    shell::Workspace ws;
    ws.messages = std::make_shared<platform::QueuedMessageSink>();
    state.ResumeTiming();
    // Opening the database is inside the timed part, together with reading the 500 files and
    // adding their records.
    added = regression::AddEventRecords(ws, shell::Database::Open(path), dir.path(), files, false);
  }
  state.counters["added"] = added;
}
BENCHMARK(BM_AddOf500EventFiles)->Unit(benchmark::kMillisecond);

void BM_MergeOfTwo50000RecordDatabases(benchmark::State& state) {
  QTemporaryDir dir;
  // Both sources are built once, before the timing. Their rows depend only on the index, so the
  // two databases hold the same 50,000 records under different paths.
  const QStringList sources = {MakeDatabase(dir.filePath(QStringLiteral("a.reg")), 50000),
                               MakeDatabase(dir.filePath(QStringLiteral("b.reg")), 50000)};
  const QString target = dir.filePath(QStringLiteral("merged.reg"));
  long long records = 0;
  // Each pass merges into the same target path. The counter keeps the number returned by the last
  // merge, to be held against the 100,000 records put in.
  for (auto _ : state) records = regression::MergeRegressionDatabases(target, sources, true);
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_MergeOfTwo50000RecordDatabases)->Unit(benchmark::kMillisecond);

void BM_FindAndReplaceOver100000Records(benchmark::State& state) {
  // Fixes the default locale, so text and numbers are not read by the machine's regional settings.
  // It applies to the whole process and stays set for benchmarks that run later.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("replace.reg"));
  int replaced = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The database is rebuilt for each pass, untimed, because a pass turns the 3s into 30s and
    // would leave the next one nothing to find.
    MakeDatabase(path, 100000);
    shell::Workspace ws;
    ws.messages = std::make_shared<platform::QueuedMessageSink>();
    ws.SharedDatabase = shell::Database::Open(path);
    ws.SharedRecordset = shell::Recordset::Open(ws.SharedDatabase, regression::kDataTable);
    regression::ReplaceRequest request;
    // With confirmation off, no question is asked for a match, so the time is the search and the
    // updates alone.
    request.confirm = false;
    // Entry 0 of find goes with entry 0 of with. Shot numbers are 1 + i % 5, so 3 comes up when i
    // % 5 is 2: 20,000 of the 100,000 records.
    request.find[0] = QStringLiteral("3");
    request.with[0] = QStringLiteral("30");
    state.ResumeTiming();
    replaced = regression::RunGlobalReplace(ws, request).replacements;
  }
  state.counters["replaced"] = replaced;
}
BENCHMARK(BM_FindAndReplaceOver100000Records)->Unit(benchmark::kMillisecond);

}  // namespace
