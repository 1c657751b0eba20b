/*
 * Checks how filter and sort choices turn into SQL clauses and which shots those clauses pick from
 * a five-row SQLite file. The fixture writes the file and gives the workspace its path; the tests
 * that select then fill ws.regression.Filtersort, call AcceptSelection and read the outcome from
 * ws.SharedRecordset. The clause test calls BuildClauses directly on its own choices. The last two
 * tests cover failure: a value that can't be read is refused with a logged message, while a
 * renamed column or table surfaces as a RuntimeError.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "common/RuntimeError.h"
#include "platform/widgets/MessageSink.h"
#include "regression/RegressionFile.h"
#include "regression/Selection.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

// A database of five blasts, opened as the workspace's shared database.
struct SelectionFixture : ::testing::Test {
  // Declared before the workspace so that it is destroyed after it: the workspace lets go of its
  // database before the directory is removed.
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();

  void SetUp() override {
    // The dates and times below are in US form, such as 1/15/2003 and 2:00 PM. The default locale
    // is process-wide, so TearDown sets the C locale for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
    const QString path = dir.filePath(QStringLiteral("site.reg"));
    CreateRegressionDatabase(path);
    ws.regression.RegressionDatabasePath = path;
    auto db = OpenRegressionDatabase(path, {});
    auto rs = shell::Recordset::Open(db, kDataTable);
    // Stations carry the edge cases: shots 1 and 3 differ only in letter case, shot 2 has an
    // apostrophe and shot 5 holds the word Null as ordinary text.
    struct Row {
      int shot;
      const char* date;
      const char* time;
      const char* station;
      double total, charge, distance, peak, air;
    } rows[] = {{1, "1/10/2003", "9:05", "North Pit", 100, 10, 500, 0.35, 1.5},
                {2, "1/15/2003", "10:30", "O'Brien Farm", 200, 20, 400, 0.5, 2.25},
                {3, "1/20/2003", "14:00", "north pit", 300, 30, 300, 0.8, 3},
                {4, "2/1/2003", "16:45", "Quarry Gate", 400, 40, 200, 1.25, 0.75},
                {5, "2/2/2003", "8:00", "Null", 500, 50, 100, 0.1, 4}};
    for (const Row& r : rows) {
      rs->AddNew();
      rs->SetField(QStringLiteral("Shot Number"), r.shot);
      rs->SetField(QStringLiteral("Shot Date"), QString::fromLatin1(r.date));
      rs->SetField(QStringLiteral("Shot Time"), QString::fromLatin1(r.time));
      rs->SetField(QStringLiteral("Station"), QString::fromLatin1(r.station));
      rs->SetField(QStringLiteral("Total Charge"), r.total);
      rs->SetField(QStringLiteral("Charge Size"), r.charge);
      rs->SetField(QStringLiteral("Distance"), r.distance);
      rs->SetField(QStringLiteral("Peak Velocity"), r.peak);
      rs->SetField(QStringLiteral("Airblast"), r.air);
      rs->Update();
    }
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  // The shot numbers of the selection, in its order.
  std::vector<int> Shots() {
    std::vector<int> out;
    shell::Recordset& rs = *ws.SharedRecordset;
    // Rewinding lets a test read the same record set again, since the loop leaves it at the end.
    // With no records the move is skipped and the loop ends at once.
    if (rs.RecordCount() > 0) rs.MoveFirst();
    for (; !rs.Eof(); rs.MoveNext()) out.push_back(static_cast<int>(rs.Field(QStringLiteral("Shot Number")).toLongLong()));
    return out;
  }
  // Only the given row changes, so two calls combine two conditions; a test wanting a single
  // condition resets Filtersort first. The value stays as typed text and is read when the
  // selection is accepted.
  void Filter(int row, int op, const QString& value) {
    auto& r = ws.regression.Filtersort.Rows[static_cast<size_t>(row)];
    r.Used = true;
    r.Operator = op;
    r.Value = value;
  }
};

TEST_F(SelectionFixture, WorkedExamplesBuildBoundClauses) {
  shell::FilterSortChoices c;
  const QStringList captions = FieldCaptions(ws);
  EXPECT_TRUE(BuildClauses(c, captions).FilterClause.IsEmpty());
  EXPECT_TRUE(BuildClauses(c, captions).SortClause.isEmpty());

  c.SortFields = {QStringLiteral("Shot Date"), QStringLiteral("Distance")};
  c.Ascending = false;
  // Row 1 is the shot date and operator 4 is >=; row 3 is the station and operator 0 is =. Terms
  // follow row order, and the date is bound in its stored form, 2003-01-15 00:00:00.
  c.Rows[1] = {true, 4, QStringLiteral("1/15/2003")};
  c.Rows[3] = {true, 0, QStringLiteral("North Pit")};
  c.JoinAnd = false;
  Clauses out = BuildClauses(c, captions);
  EXPECT_EQ(out.SortClause, QStringLiteral(" ORDER BY `Shot Date` DESC, `Distance` DESC"));
  EXPECT_EQ(out.FilterClause.text, QStringLiteral(" WHERE `Shot Date` >= ? OR `Station` = ?"));
  EXPECT_EQ(out.FilterClause.values, (QVariantList{QStringLiteral("2003-01-15 00:00:00"), QStringLiteral("North Pit")}));
  c.JoinAnd = true;
  EXPECT_EQ(BuildClauses(c, captions).FilterClause.text, QStringLiteral(" WHERE `Shot Date` >= ? AND `Station` = ?"));

  // A checked row with an empty value adds nothing; an entry of another
  // language adds no term.
  shell::FilterSortChoices d;
  d.Rows[6] = {true, 1, QString()};
  d.SortFields = {QStringLiteral("Numéro de tir")};
  out = BuildClauses(d, captions);
  EXPECT_TRUE(out.FilterClause.IsEmpty());
  EXPECT_TRUE(out.SortClause.isEmpty());
}

TEST_F(SelectionFixture, EachOperatorOnEachKindOfField) {
  // Operators 0 to 5 are =, <, >, <=, >= and <>. Times compare as times: 9:05 is before 10:30,
  // though as text it would come after. Station ignores case: "north pit" is below "O", which a
  // case-sensitive comparison would deny. Shot 5 stays in the <> result because its "Null" is
  // text.
  struct Case {
    int row, op;
    const char* value;
    std::vector<int> shots;
  } cases[] = {
      {0, 0, "3", {3}},           {0, 1, "3", {1, 2}},         {0, 2, "3", {4, 5}},
      {0, 3, "3", {1, 2, 3}},     {0, 4, "3", {3, 4, 5}},      {0, 5, "3", {1, 2, 4, 5}},
      {1, 0, "1/15/2003", {2}},   {1, 2, "1/20/2003", {4, 5}}, {1, 3, "2003-01-15", {1, 2}},
      {2, 0, "9:05", {1}},        {2, 1, "10:30", {1, 5}},     {2, 4, "2:00 PM", {3, 4}},
      {3, 0, "north pit", {1, 3}}, {3, 0, "O'Brien Farm", {2}}, {3, 5, "NORTH PIT", {2, 4, 5}},
      {3, 1, "O", {1, 3, 5}},       {4, 4, "300", {3, 4, 5}},    {5, 1, "20", {1}},
      {6, 5, "300", {1, 2, 4, 5}}, {7, 0, "0.35", {1}},         {7, 2, "0.5", {3, 4}},
      {8, 3, "2.25", {1, 2, 4}},  {8, 0, "2.25", {2}},
  };
  for (const Case& c : cases) {
    ws.regression.Filtersort = {};
    Filter(c.row, c.op, QString::fromLatin1(c.value));
    ASSERT_TRUE(AcceptSelection(ws)) << c.row << " " << c.value;
    EXPECT_EQ(Shots(), c.shots) << "row " << c.row << " " << OperatorText(c.op).toStdString() << " " << c.value;
  }
}

TEST_F(SelectionFixture, SortsIgnoreLetterCaseAndJoinsCombineRows) {
  ws.regression.Filtersort.SortFields = {QStringLiteral("Station Location"), QStringLiteral("Shot Number")};
  ws.regression.Filtersort.Ascending = false;
  ASSERT_TRUE(AcceptSelection(ws));
  // Descending without regard to case gives Quarry Gate, O'Brien Farm, Null, then the two North
  // Pit rows, where the shot number decides: 3 before 1.
  EXPECT_EQ(Shots(), (std::vector<int>{4, 2, 5, 3, 1}));

  ws.regression.Filtersort = {};
  // Shot number <= 2 gives 1 and 2, airblast > 3.5 gives only 5: nothing meets both, and OR gives
  // all three.
  Filter(0, 3, QStringLiteral("2"));
  Filter(8, 2, QStringLiteral("3.5"));
  ASSERT_TRUE(AcceptSelection(ws));
  EXPECT_TRUE(Shots().empty());
  ws.regression.Filtersort.JoinAnd = false;
  ASSERT_TRUE(AcceptSelection(ws));
  EXPECT_EQ(Shots(), (std::vector<int>{1, 2, 5}));
}

TEST_F(SelectionFixture, AValueThatDoesNotReadRefusesWithItsRowsMessage) {
  // Row 3, the station, is absent because any text is a valid station.
  struct Case {
    int row;
    const char* value;
    int message;
  } cases[] = {{0, "abc", 1829}, {1, "31/31/2003", 1830}, {2, "noon", 1831}, {4, "x", 1832},
               {5, "1..2", 1833}, {6, "far", 1834},        {7, "high", 1835}, {8, "loud", 1836}};
  // Accepting the default choices first sets a baseline clause and record set, which every refusal
  // below must leave in place.
  ASSERT_TRUE(AcceptSelection(ws));
  const shell::SqlClause before = ws.regression.FilterClause;
  auto selection = ws.SharedRecordset;
  for (const Case& c : cases) {
    ws.regression.Filtersort = {};
    Filter(c.row, 0, QString::fromLatin1(c.value));
    EXPECT_FALSE(AcceptSelection(ws));
    ASSERT_FALSE(sink->Log().empty());
    // The log isn't cleared between cases, but each expects a different number, so an earlier
    // message can't satisfy a later case.
    EXPECT_EQ(sink->Log().back().number, c.message) << c.value;
    EXPECT_EQ(ws.regression.FilterClause.text, before.text);
    EXPECT_EQ(ws.SharedRecordset, selection);
  }
}

// A database whose field of a filter or sort row is misnamed: the selection
// fails as a missing field (never compares or sorts the field's name as a
// text); the same database with the name restored selects again.
TEST_F(SelectionFixture, AMisnamedFieldOfARowIsMissingNeverAText) {
  // One readable value per filter row, so that the missing field is what fails and not the value.
  const char* values[kFilterRows] = {"3", "1/15/2003", "9:05", "north pit", "300", "20", "300", "0.35", "2.25"};
  const QStringList captions = FieldCaptions(ws);
  auto rename = [&](const QString& from, const QString& to) {
    // Both handles are released before the table is altered, record set first. The next
    // AcceptSelection then opens the file anew and sees the changed names.
    ws.SharedRecordset.reset();
    ws.SharedDatabase.reset();
    const QString name = QStringLiteral("rename");
    bool ok = false;
    {
      // The inner block destroys the query and the connection object before removeDatabase, which
      // Qt requires to be called with neither still in use.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(ws.regression.RegressionDatabasePath);
      QSqlQuery q(db);
      ok = db.open() && q.exec(QStringLiteral("ALTER TABLE `Data` RENAME COLUMN `%1` TO `%2`").arg(from, to));
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
  };
  auto errorOf = [&] {
    try {
      AcceptSelection(ws);
    } catch (const RuntimeError& e) {
      return e.Number();
    }
    // Zero means nothing was thrown; a refusal by return value would give it too, so the caller
    // also counts the shots.
    return 0;
  };
  for (int row = 0; row < kFilterRows; ++row) {
    const QString field = RowField(row);
    ASSERT_TRUE(rename(field, QStringLiteral("Misnamed"))) << row;
    ws.regression.Filtersort = {};
    Filter(row, 0, QString::fromLatin1(values[row]));
    EXPECT_EQ(errorOf(), kErrItemNotFound) << "filter on " << field.toStdString();
    ws.regression.Filtersort = {};
    // With the filter cleared, the sort is the only choice naming the field.
    ws.regression.Filtersort.SortFields = {captions[row]};
    EXPECT_EQ(errorOf(), kErrItemNotFound) << "sort on " << field.toStdString();
    ASSERT_TRUE(rename(QStringLiteral("Misnamed"), field)) << row;
    EXPECT_EQ(errorOf(), 0) << field.toStdString();
    EXPECT_EQ(Shots().size(), 5u) << field.toStdString();
  }
  // The table itself.
  ws.SharedRecordset.reset();
  ws.SharedDatabase.reset();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rename"));
    db.setDatabaseName(ws.regression.RegressionDatabasePath);
    QSqlQuery q(db);
    ASSERT_TRUE(db.open() && q.exec(QStringLiteral("ALTER TABLE `Data` RENAME TO `Blasts`")));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("rename"));
  // The last sort choice is still set, yet the missing table is what gets reported, not a missing
  // field.
  EXPECT_EQ(errorOf(), kErrTableNotFound);
}

}  // namespace
}  // namespace quorvane::regression
