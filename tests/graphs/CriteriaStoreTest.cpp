#include "graphs/CriteriaStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include "common/RuntimeError.h"
#include "graphs/CriteriaFixture.h"

namespace quorvane::graphs {
namespace {

using testing::FixturePoint;
using testing::WriteCriteria;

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
  QString path = dir.filePath(QStringLiteral("VFCurves.mdb"));
};

TEST_F(CriteriaStoreTest, TitleAndSetsOfOneCriterionInFrequencyOrder) {
  WriteCriteria(path, {{0, QStringLiteral("Zero")}, {3, QStringLiteral("Three")}},
                {{1, 3, 20, 1.5}, {1, 3, 5, 0.5}, {1, 0, 7, 9}, {1, 3, 10, 0}, {1, 3, 12, -1}, {1, 3, 8, 1.0},
                 {2, 3, 4, 0.25}, {3, 0, 4, 2}});
  const CriteriaStore store(path);
  EXPECT_EQ(store.Title(3), QStringLiteral("Three"));
  EXPECT_EQ(store.Title(0), QStringLiteral("Zero"));
  const auto set1 = store.CurveSet(1, 3);
  ASSERT_EQ(set1.size(), 3u);
  EXPECT_EQ(set1[0].Frequency, 5);
  EXPECT_EQ(set1[1].Frequency, 8);
  EXPECT_EQ(set1[2].Frequency, 20);
  EXPECT_EQ(set1[2].Amplitude, 1.5f);
  EXPECT_EQ(store.CurveSet(2, 3).size(), 1u);
  EXPECT_TRUE(store.CurveSet(3, 3).empty());
}

TEST_F(CriteriaStoreTest, FailuresCarryTheEngineNumbers) {
  // A missing file is reported and never created.
  EXPECT_EQ(ErrorOf([&] { CriteriaStore s(path); }), kErrCannotOpenDatabase);
  EXPECT_FALSE(QFile::exists(path));
  {
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a database, just some bytes of text that fill a page or so");
  }
  EXPECT_EQ(ErrorOf([&] { CriteriaStore s(path); }), kErrCannotOpenDatabase);
  QFile::remove(path);
  WriteCriteria(path, {{1, std::nullopt}}, {{1, 1, std::nullopt, 1}}, {true, false, true});
  const CriteriaStore store(path);
  EXPECT_EQ(ErrorOf([&] { store.Title(2); }), kErrNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { store.Title(1); }), kErrNullValue);
  EXPECT_EQ(ErrorOf([&] { store.CurveSet(2, 1); }), kErrTableNotFound);
  EXPECT_EQ(ErrorOf([&] { store.CurveSet(1, 1); }), kErrNullValue);
  EXPECT_EQ(ErrorOf([&] { store.CurveSet(3, 1); }), 0);
}

TEST_F(CriteriaStoreTest, ReadsOnlyAndClosesItsConnection) {
  WriteCriteria(path, {{1, QStringLiteral("One")}}, {});
  const QStringList before = QSqlDatabase::connectionNames();
  {
    const CriteriaStore store(path);
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before.size() + 1);
  }
  EXPECT_EQ(QSqlDatabase::connectionNames(), before);
  // The file can be replaced at once: nothing holds it.
  EXPECT_TRUE(QFile::remove(path));
}

TEST(CurveWalkTest, BandEdgesStopsAndTheStyleLeftBehind) {
  struct Case {
    const char* name;
    std::vector<CriterionPoint> points;
    bool hasFirst;
    size_t steps;
    size_t firstVisible;  // index of the first visible step, or steps when none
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
