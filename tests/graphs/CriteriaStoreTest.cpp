/*
 * Checks how criteria titles, rows and curve points are read from a database file, and how a limit
 * curve is walked across a frequency band. The store tests build a small SQLite file in a
 * temporary directory, open a store on it and compare what it returns. Failures surface as a
 * RuntimeError whose number says what went wrong, and a small helper turns that into a value to
 * compare. The walk is tested on plain point lists and needs no file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "common/RuntimeError.h"
#include "graphs/CriteriaFixture.h"
#include "graphs/CriteriaStore.h"

namespace quorvane::graphs {
namespace {

using testing::FixturePoint;
using testing::WriteCriteria;

// Runs f and returns the number of the RuntimeError it throws, or 0 when it finishes. Other
// exceptions pass through and fail the test.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

class CriteriaStoreTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // This initialiser calls dir, so dir must stay declared before it: members are built in
  // declaration order. The file itself doesn't exist until a test writes it.
  QString path = dir.filePath(QStringLiteral("VFCurves.mdb"));
};

TEST_F(CriteriaStoreTest, TitleAndSetsOfOneCriterionInFrequencyOrder) {
  // Each point is set, criterion index, frequency, amplitude. The rows are out of order, and one
  // in set 1 belongs to criterion 0, so both the filter and the sort are exercised.
  WriteCriteria(path, {{0, QStringLiteral("Zero")}, {3, QStringLiteral("Three")}},
                {{1, 3, 20, 1.5}, {1, 3, 5, 0.5}, {1, 0, 7, 9}, {1, 3, 10, 0}, {1, 3, 12, -1}, {1, 3, 8, 1.0},
                 {2, 3, 4, 0.25}, {3, 0, 4, 2}});
  const CriteriaStore store(path);
  EXPECT_EQ(store.Title(3), QStringLiteral("Three"));
  EXPECT_EQ(store.Title(0), QStringLiteral("Zero"));
  const auto set1 = store.CurveSet(1, 3);
  // Set 1 has five rows for criterion 3; those with amplitude 0 and -1 are left out, which leaves
  // 5, 8 and 20 Hz.
  ASSERT_EQ(set1.size(), 3u);
  EXPECT_EQ(set1[0].Frequency, 5);
  EXPECT_EQ(set1[1].Frequency, 8);
  EXPECT_EQ(set1[2].Frequency, 20);
  EXPECT_EQ(set1[2].Amplitude, 1.5f);
  EXPECT_EQ(store.CurveSet(2, 3).size(), 1u);
  // Set 3 has a row for criterion 0 only, so criterion 3 gets an empty list and no error.
  EXPECT_TRUE(store.CurveSet(3, 3).empty());
}

TEST_F(CriteriaStoreTest, FailuresCarryTheEngineNumbers) {
  // A missing file is reported and never created.
  EXPECT_EQ(ErrorOf([&] { CriteriaStore s(path); }), kErrCannotOpenDatabase);
  EXPECT_FALSE(QFile::exists(path));
  {
    // The inner block closes the file, which flushes the text to disk before the store opens it.
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a database, just some bytes of text that fill a page or so");
  }
  // A file that isn't a database fails on construction with the same number as a missing one.
  EXPECT_EQ(ErrorOf([&] { CriteriaStore s(path); }), kErrCannotOpenDatabase);
  // The junk must go first, because SQLite could not create tables in it.
  QFile::remove(path);
  // One file holds several failures: a null title, a null frequency in set 1, and no table for set
  // 2.
  WriteCriteria(path, {{1, std::nullopt}}, {{1, 1, std::nullopt, 1}}, {true, false, true});
  const CriteriaStore store(path);
  // A criterion without a row and a row whose title is null are told apart by their numbers.
  EXPECT_EQ(ErrorOf([&] { store.Title(2); }), kErrNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { store.Title(1); }), kErrNullValue);
  EXPECT_EQ(ErrorOf([&] { store.CurveSet(2, 1); }), kErrTableNotFound);
  EXPECT_EQ(ErrorOf([&] { store.CurveSet(1, 1); }), kErrNullValue);
  // The table of set 3 exists but is empty, which is no error, unlike the missing table of set 2.
  EXPECT_EQ(ErrorOf([&] { store.CurveSet(3, 1); }), 0);
}

// Each table and field the pages read, renamed in turn (the amplitude field
// as "Amplitude", the misnaming a hand-edited file shows): every read that
// needs it fails as a missing table or field, and no read returns values
// taken from a misnamed field. Reads that need other names go on working.
TEST_F(CriteriaStoreTest, AMisnamedTableOrFieldIsMissingNeverReadAsAValue) {
  using testing::RunCriteriaSql;
  // One read of the store with the table and fields it depends on; call makes the read and checks
  // its values, so a read that succeeds with wrong data also fails the test.
  struct Read {
    const char* name;
    QString table;
    QStringList fields;
    std::function<void(const CriteriaStore&)> call;
  };
  const std::vector<Read> reads = {
      {"Title", "Titles", {"Index", "Title"}, [](const CriteriaStore& s) { EXPECT_EQ(s.Title(3), "Three"); }},
      {"Row",
       "Titles",
       {"Index", "Criteria", "Title", "Start Frequency (Hz)", "End Frequency (Hz)"},
       [](const CriteriaStore& s) {
         const CriterionRow r = s.Row(3);
         EXPECT_EQ(r.Criteria, "C3");
         EXPECT_EQ(r.StartFrequency, 2);
         EXPECT_EQ(r.EndFrequency, 90);
       }},
  };
  std::vector<Read> all = reads;
  // The lambda captures set by value, because it runs long after this loop has ended. The points
  // of set n lie at 5n and 15n Hz, so a read from the wrong table shows up.
  for (int set = 1; set <= 3; ++set)
    all.push_back(
        {"CurveSet",
         QStringLiteral("Set %1 Curves").arg(set),
         {"Index", QStringLiteral("Set %1 Frequency").arg(set), QStringLiteral("Set %1 (Amplitude)").arg(set)},
         [set](const CriteriaStore& s) {
           const auto points = s.CurveSet(set, 3);
           ASSERT_EQ(points.size(), 2u);
           EXPECT_EQ(points[0].Frequency, 5.0f * set);
           EXPECT_EQ(points[0].Amplitude, 0.5f);
           EXPECT_EQ(points[1].Amplitude, 0.75f);
         }});
  // Each renaming: a table, or one field of a table (field empty: the table).
  std::vector<std::pair<QString, QString>> renamings;
  for (const QString& table : {QStringLiteral("Titles"), QStringLiteral("Set 1 Curves"), QStringLiteral("Set 2 Curves"),
                               QStringLiteral("Set 3 Curves")}) {
    renamings.push_back({table, QString()});
    // Title and Row share the fields Index and Title, so a pair already listed is skipped.
    for (const Read& r : all)
      if (r.table == table)
        for (const QString& f : r.fields)
          if (std::find(renamings.begin(), renamings.end(), std::make_pair(table, f)) == renamings.end())
            renamings.push_back({table, f});
  }
  // Four tables, five fields of Titles and three fields in each of three curve tables make 18
  // renamings; the count guards against a case silently dropping out.
  ASSERT_EQ(renamings.size(), 4u + 5u + 3u * 3u);
  for (const auto& [table, field] : renamings) {
    const std::string what = (table + (field.isEmpty() ? QString() : " / " + field)).toStdString();
    // The database is built anew for each renaming, so that exactly one name is wrong at a time.
    QFile::remove(path);
    WriteCriteria(
        path, {{3, QStringLiteral("Three")}},
        {{1, 3, 5, 0.5}, {1, 3, 15, 0.75}, {2, 3, 10, 0.5}, {2, 3, 30, 0.75}, {3, 3, 15, 0.5}, {3, 3, 45, 0.75}});
    // The fixture's Titles table has only Index, Criteria and Title, so the two frequency columns
    // that Row reads are added here.
    ASSERT_TRUE(RunCriteriaSql(path, "ALTER TABLE Titles ADD COLUMN `Start Frequency (Hz)` INTEGER"));
    ASSERT_TRUE(RunCriteriaSql(path, "ALTER TABLE Titles ADD COLUMN `End Frequency (Hz)` INTEGER"));
    ASSERT_TRUE(RunCriteriaSql(path,
                               "UPDATE Titles SET Criteria = 'C3', `Start Frequency (Hz)` = 2, "
                               "`End Frequency (Hz)` = 90"));
    // SQLite can take a double-quoted name that matches no column as a string literal, so a
    // renamed field may yield text instead of an error; the reads must report it as missing.
    const QString rename = field.isEmpty()
                               ? QStringLiteral("ALTER TABLE `%1` RENAME TO `%1 old`").arg(table)
                               : QStringLiteral("ALTER TABLE `%1` RENAME COLUMN `%2` TO `Amplitude`").arg(table, field);
    ASSERT_TRUE(RunCriteriaSql(path, rename)) << what;
    // Opening is outside ErrorOf and must succeed even with a table renamed: the wrong name is
    // reported by the read that needs it.
    const CriteriaStore store(path);
    for (const Read& r : all) {
      // A renamed table breaks each read of that table, a renamed field only those that list it.
      // With Criteria renamed, Row fails while Title still returns its text. A missing field gives
      // the same number as a missing table.
      const bool needs = r.table == table && (field.isEmpty() || r.fields.contains(field));
      const int error = ErrorOf([&] { r.call(store); });
      EXPECT_EQ(error, needs ? kErrTableNotFound : 0) << what << ": " << r.name << " " << r.table.toStdString();
    }
  }
}

TEST_F(CriteriaStoreTest, ReadsOnlyAndClosesItsConnection) {
  WriteCriteria(path, {{1, QStringLiteral("One")}}, {});
  const QStringList before = QSqlDatabase::connectionNames();
  {
    const CriteriaStore store(path);
    // The store holds one connection of its own while it lives, and its destructor must remove it
    // again.
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before.size() + 1);
  }
  EXPECT_EQ(QSqlDatabase::connectionNames(), before);
  // The file can be replaced at once: nothing holds it.
  EXPECT_TRUE(QFile::remove(path));
}

// The band is 1 to 100 Hz in each case. Rows at or below 1 are invisible steps, a row at exactly
// 100 is still visible, and the first row above 100 ends the walk without becoming a step.
TEST(CurveWalkTest, BandEdgesStopsAndTheStyleLeftBehind) {
  struct Case {
    const char* name;
    std::vector<CriterionPoint> points;
    bool hasFirst;
    size_t steps;
    size_t firstVisible;  // index of the first visible step, or steps when none
    // Set when the rows run out while the moves are still invisible. A row above the band clears
    // it: 1 then 200 Hz leaves one invisible step and false, while 0.5 then 1 Hz gives true.
    bool endsInvisible;
  };
  const Case cases[] = {
      {"empty", {}, false, 0, 0, false},
      {"all at or below the band", {{0.5f, 1}, {1, 1}}, true, 2, 2, true},
      {"first above the band", {{150, 1}, {200, 1}}, true, 0, 0, false},
      {"exact low edge", {{0.5f, 1}, {1, 1}, {2, 1}}, true, 3, 2, false},
      {"exact high edge then beyond", {{50, 1}, {100, 1}, {101, 1}}, true, 2, 0, false},
      {"beyond after invisible ones", {{1, 1}, {200, 1}}, true, 1, 1, false},
      {"rows at or below 0 Hz left out", {{-2, 1}, {0, 1}, {2, 1}, {50, 1}}, true, 2, 0, false},
      {"only rows at or below 0 Hz", {{-1, 1}, {0, 1}}, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    const CurveWalk w = WalkCurve(c.points, 1, 100);
    EXPECT_EQ(w.hasFirst, c.hasFirst) << c.name;
    EXPECT_EQ(w.steps.size(), c.steps) << c.name;
    // Starts at the step count, which is the expected value when no step is visible.
    size_t visible = w.steps.size();
    for (size_t i = 0; i < w.steps.size(); ++i)
      if (w.steps[i].visible) {
        visible = i;
        break;
      }
    EXPECT_EQ(visible, c.firstVisible) << c.name;
    EXPECT_EQ(w.endsInvisible, c.endsInvisible) << c.name;
  }
  // The first point is set even when it lies outside the band, but never
  // at or below 0 Hz.
  EXPECT_EQ(WalkCurve({{150, 2}}, 1, 100).first.Frequency, 150);
  EXPECT_EQ(WalkCurve({{0, 3}, {0.5f, 2}}, 1, 100).first.Frequency, 0.5f);
}

}  // namespace
}  // namespace quorvane::graphs
