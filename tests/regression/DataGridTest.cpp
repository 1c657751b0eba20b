/*
 * Drives a grid model over a real database file in a temporary directory. A test adds its records
 * first, then calls Open to build the model; setData edits cells in memory, and StoreRow or
 * StorePending writes the row to the table. Stored and StoredCount read that table back through a
 * recordset of their own, so a cell still waiting in the model can be told from one already
 * written. The model's hooks are replaced by recorders, so messages, questions and widenings are
 * compared as plain lists.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "regression/DataGrid.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionRecords.h"
#include "shell/Recordsets.h"
#include "shell/ScreenForms.h"

namespace quorvane::regression {
namespace {

// A database whose "Data" holds the rows given (field name to value).
struct GridFixture : ::testing::Test {
  QTemporaryDir dir;
  QString path;
  std::shared_ptr<shell::Database> db;
  std::unique_ptr<DataGridModel> model;
  // Numbers from both the inform and the error hook, in the order they came. Open does not empty
  // this, so a test that compares the whole list clears it before each case.
  std::vector<int> shown;
  QStringList asked;
  bool answer = true;
  bool replaceShowing = false;
  std::vector<std::pair<int, QString>> widened;

  void SetUp() override {
    path = dir.filePath(QStringLiteral("grid.reg"));
    CreateRegressionDatabase(path);
    db = shell::Database::Open(path);
  }
  void Add(const QVariantMap& values) { AddRecord(db, values); }
  // Builds a fresh model over the same database and drops the previous one with any edits it held.
  // The hooks read `answer` and `replaceShowing` when they are called, so a test may change either
  // after Open.
  void Open() {
    model = std::make_unique<DataGridModel>(db);
    model->hooks.inform = [this](int text) { shown.push_back(text); };
    model->hooks.askYesNo = [this](int text) {
      asked << QString::number(text);
      return answer;
    };
    model->hooks.error = [this](int number, const QString&) { shown.push_back(number); };
    model->hooks.widen = [this](int column, const QString& entry) { widened.emplace_back(column, entry); };
    model->hooks.replaceShowing = [this] { return replaceShowing; };
  }
  // The stored value of the first record's field.
  QVariant Stored(const QString& field, int record = 0) {
    // A fresh recordset shows what the table holds, not what the model has pending. Move counts
    // from the record it opens on, so 0 stays on the first.
    auto rs = shell::Recordset::Open(db, kDataTable);
    rs->Move(record);
    return rs->Field(field);
  }
  int StoredCount() { return shell::Recordset::Open(db, kDataTable)->RecordCount(); }
};

TEST_F(GridFixture, ShowsEveryFieldByNameWithItsForm) {
  // The time is stored with the day 1899-12-30, which the cell must leave out. Fields not named
  // here, such as Radial PPV in column 8, stay Null and must show as empty text, not as 0.
  Add({{"Shot Number", 12}, {"Shot Date", "2003-04-05 00:00:00"}, {"Shot Time", "1899-12-30 13:04:09"},
       {"Station", "North"}, {"Total Charge", 1234.5678}, {"Peak Velocity", 0.35}, {"Comments", "ok"}});
  Open();
  ASSERT_EQ(model->rowCount(), 2);  // the record and the new record's row
  ASSERT_EQ(model->columnCount(), 14);
  auto text = [&](int col) { return model->data(model->index(0, col)).toString(); };
  EXPECT_EQ(text(0), QStringLiteral("12"));
  EXPECT_EQ(text(1), shell::ShortDateText(2003, 4, 5));
  EXPECT_EQ(text(2), QStringLiteral("13:04:09"));
  EXPECT_EQ(text(3), QStringLiteral("North"));
  EXPECT_EQ(text(4), QStringLiteral("1234.568"));  // 7 significant digits
  EXPECT_EQ(text(7), QStringLiteral("0.35"));
  EXPECT_EQ(text(8), QString());
  EXPECT_EQ(text(13), QStringLiteral("ok"));
  EXPECT_EQ(GridField(4), QStringLiteral("Total Charge"));
}

TEST_F(GridFixture, AnUpgradedFileIsBoundByFieldName) {
  // "Total Charge" last, as an upgrade leaves it.
  db->Run(QStringLiteral("DROP TABLE Data"));
  // Charge Size now stands fifth, where the grid shows Total Charge. Binding by position would put
  // 2.5 in column 4; binding by name gives 40 there and 2.5 in column 5.
  db->Run(QStringLiteral("CREATE TABLE Data (\"Shot Number\" INTEGER, \"Shot Date\" TEXT, \"Shot Time\" TEXT, "
                         "\"Station\" TEXT, \"Charge Size\" REAL, \"Distance\" REAL, \"Peak Velocity\" REAL, "
                         "\"Radial PPV\" REAL, \"Vertical PPV\" REAL, \"Transverse PPV\" REAL, \"Vector Sum\" REAL, "
                         "\"Airblast\" REAL, \"Comments\" TEXT, \"Total Charge\" REAL)"));
  db->Run(QStringLiteral("INSERT INTO Data (\"Shot Number\", \"Charge Size\", \"Total Charge\") VALUES (3, 2.5, 40)"));
  Open();
  EXPECT_EQ(model->data(model->index(0, 4)).toString(), QStringLiteral("40"));
  EXPECT_EQ(model->data(model->index(0, 5)).toString(), QStringLiteral("2.5"));
}

// The cell rules: entry, the message shown (0 none), the cell after it.
TEST_F(GridFixture, CellRulesRefuseWhatDoesNotRead) {
  Add({{"Shot Number", 1}, {"Distance", 350}, {"Shot Date", "2003-01-02 00:00:00"}});
  Open();
  // The cases share one model and one row, so each starts from what the earlier ones left. In
  // column 0 the refused "abc" leaves 1, then "7" replaces it; in column 1 the refused entry keeps
  // the date and the empty one then clears it.
  struct Case {
    int column;
    QString entry;
    int message;
    QString after;
  } cases[] = {
      {6, "abc", 2643, "350"},         {6, "", 0, ""},           {0, "abc", 2638, "1"},
      {0, "7", 0, "7"},                {1, "abc", 2643, shell::ShortDateText(2003, 1, 2)}, {1, "", 0, ""},
      {2, "xyz", 2643, ""},           {2, "14:30", 0, "14:30:00"},   {12, "0.0123", 0, "0.0123"},
      {13, "", 0, ""},                 {3, "Quarry 'B'", 0, "Quarry 'B'"},
  };
  for (const Case& c : cases) {
    shown.clear();
    const bool taken = model->setData(model->index(0, c.column), c.entry);
    EXPECT_EQ(taken, c.message == 0) << c.column << " " << c.entry.toStdString();
    EXPECT_EQ(shown, c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.entry.toStdString();
    EXPECT_EQ(model->data(model->index(0, c.column)).toString(), c.after) << c.entry.toStdString();
  }
  // "" is Null once stored; the widening asks for Station and Comments only.
  ASSERT_TRUE(model->StoreRow(0));
  EXPECT_FALSE(Stored(QStringLiteral("Distance")).isValid());
  EXPECT_EQ(Stored(QStringLiteral("Station")).toString(), QStringLiteral("Quarry 'B'"));
  // The Comments case runs before the Station case, so column 13 comes first. Its entry was empty,
  // which shows that the widening is asked for even then.
  ASSERT_EQ(widened.size(), 2u);
  EXPECT_EQ(widened[0].first, 13);
  EXPECT_EQ(widened[1], std::make_pair(3, QStringLiteral("Quarry 'B'")));
}

// The peak follows a channel: the peak before, the channel entry, the peak after.
TEST_F(GridFixture, PeakFollowsTheChannels) {
  // The peak only rises: 0.6 lifts 0.5, 0.4 leaves it, and a Null peak takes the 0.2 entered.
  // Column 6 is Distance, not a channel, so 0.9 there changes nothing.
  struct Case {
    QVariant peak;
    int column;
    QString entry;
    QString peakAfter;
  } cases[] = {
      {0.5, 8, "0.6", "0.6"},  {0.5, 8, "0.4", "0.5"},  {QVariant(), 9, "0.2", "0.2"},
      {0.5, 10, "0.7", "0.7"}, {0.5, 6, "0.9", "0.5"},
  };
  for (const Case& c : cases) {
    // The table is emptied before Add so that the case's record is row 0 again, and Open must
    // follow to load it.
    db->Run(QStringLiteral("DELETE FROM Data"));
    Add({{"Shot Number", 1}, {"Peak Velocity", c.peak}});
    Open();
    model->setData(model->index(0, c.column), c.entry);
    EXPECT_EQ(model->data(model->index(0, 7)).toString(), c.peakAfter) << c.entry.toStdString();
  }
  // A refused channel entry raises the peak to the channel's old value.
  db->Run(QStringLiteral("DELETE FROM Data"));
  Add({{"Shot Number", 1}, {"Radial PPV", 0.8}, {"Peak Velocity", 0.5}});
  Open();
  // The peak starts at 0.5, below the Radial value of 0.8, so the raise can be seen although the
  // entry itself is refused.
  EXPECT_FALSE(model->setData(model->index(0, 8), QStringLiteral("x")));
  EXPECT_EQ(model->data(model->index(0, 7)).toString(), QStringLiteral("0.8"));
}

TEST_F(GridFixture, AShotNumberClearsADateBefore1950) {
  // The last two dates sit on either side of the limit. The time goes with the date, and the 1899
  // day inside the time does not decide: with 1950-01-01 the time is kept.
  struct Case {
    const char* date;
    bool cleared;
  } cases[] = {{"1899-12-30 00:00:00", true}, {"1949-12-31 00:00:00", true}, {"1950-01-01 00:00:00", false}};
  for (const Case& c : cases) {
    db->Run(QStringLiteral("DELETE FROM Data"));
    Add({{"Shot Date", c.date}, {"Shot Time", "1899-12-30 10:00:00"}});
    Open();
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("5")));
    ASSERT_TRUE(model->StoreRow(0));
    EXPECT_EQ(!Stored(QStringLiteral("Shot Date")).isValid(), c.cleared) << c.date;
    EXPECT_EQ(!Stored(QStringLiteral("Shot Time")).isValid(), c.cleared) << c.date;
  }
}

// The row checks in order: the values typed, the message (0: stored).
TEST_F(GridFixture, RowChecksRunInOrder) {
  // Values are compared as numbers: 9.5 against 10.2 gives 2645, while 12.7 against 5.1 passes
  // that check, and text order would turn both round. A peak that no channel is above must still
  // equal one of them: 0.5 with 0.4, 0.3 and 0.2 gives 2649, and 0.4 passes.
  struct Case {
    QVariant peak, radial, vertical, transverse, vs;
    int message;
    bool suppressed;
  } cases[] = {
      {0.5, 0.6, {}, {}, {}, 2645, false},
      {12.7, 5.1, {}, {}, {}, 2649, true},       // passes 1, fails 5
      {12.7, 12.7, 5.1, {}, {}, 0, false},
      {9.5, 10.2, {}, {}, {}, 2645, false},
      {0.3, {}, 0.5, {}, {}, 2646, false},
      {0.3, {}, {}, 0.5, {}, 2647, false},
      {0.8, 0.8, {}, {}, 0.7, 2648, true},
      {0.8, 0.8, {}, {}, 0.0, 0, false},         // a vector sum of 0 is skipped
      {0.5, 0.4, 0.3, 0.2, {}, 2649, true},
      {0.4, 0.4, 0.3, 0.2, {}, 0, false},
      {0.4, {}, {}, {}, {}, 0, false},           // no channel values
      {0.3, 0.3, {}, {}, {}, 0, false},          // equal at single precision
  };
  for (const Case& c : cases) {
    db->Run(QStringLiteral("DELETE FROM Data"));
    Add({{"Shot Number", 1}});
    Open();
    shown.clear();
    // The channels first, then the peak, as a user corrects a row.
    const std::pair<int, QVariant> cells[] = {{8, c.radial}, {9, c.vertical}, {10, c.transverse}, {11, c.vs}, {7, c.peak}};
    // The peak has to come last. Typed before a Radial of 0.6, a peak of 0.5 would be raised to
    // 0.6 and the 2645 case would be stored. Invalid values are skipped, which leaves those cells
    // Null.
    for (const auto& [column, value] : cells)
      if (value.isValid()) model->setData(model->index(0, column), QString::number(value.toDouble()));
    EXPECT_EQ(model->StoreRow(0), c.message == 0) << c.peak.toDouble();
    EXPECT_EQ(shown, c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.peak.toDouble();
    EXPECT_EQ(model->SuppressGridError, c.suppressed) << c.peak.toDouble();
    // A refused row stays unsaved; the stored record keeps its old values.
    EXPECT_EQ(model->Pending(0), c.message != 0);
    if (c.message) {
      // Add gave the record a Shot Number only, so a Null peak here proves that nothing of the
      // refused row reached the table.
      EXPECT_FALSE(Stored(QStringLiteral("Peak Velocity")).isValid());
    }
  }
}

TEST_F(GridFixture, ATypedPeakIsComparedAsStored) {
  // A typed 0.3 is not below a stored Radial 0.3.
  Add({{"Shot Number", 1}, {"Radial PPV", 0.3}, {"Peak Velocity", 0.5}});
  Open();
  // Rounded to single precision, 0.3 becomes about 0.30000001. A typed 0.3 kept at double
  // precision would fall below that and be refused with 2645.
  model->setData(model->index(0, 7), QStringLiteral("0.3"));
  EXPECT_TRUE(model->StoreRow(0));
  EXPECT_TRUE(shown.empty());
}

TEST_F(GridFixture, NewRecordsAreAddedAndTwinRecordsStayApart) {
  Add({{"Shot Number", 4}, {"Station", "A"}});
  Add({{"Shot Number", 4}, {"Station", "A"}});
  Open();
  // The second of two identical records changes alone.
  model->setData(model->index(1, 6), QStringLiteral("120"));
  ASSERT_TRUE(model->StoreRow(1));
  // Both records hold the same values, so an update that looked for its record by value could hit
  // the first one or both.
  EXPECT_FALSE(Stored(QStringLiteral("Distance"), 0).isValid());
  EXPECT_EQ(Stored(QStringLiteral("Distance"), 1).toDouble(), 120.0);
  // A record typed in the last row joins the end.
  ASSERT_TRUE(model->IsNewRow(2));
  model->setData(model->index(2, 0), QStringLiteral("9"));
  // While the new record is pending there is no further blank row: two records and the one being
  // typed make 3. Storing it brings the next blank row, hence 4 below.
  EXPECT_EQ(model->rowCount(), 3);
  // Moving to another row stores the row left.
  model->setData(model->index(0, 3), QStringLiteral("B"));
  EXPECT_EQ(model->rowCount(), 4);
  EXPECT_EQ(StoredCount(), 3);
  EXPECT_EQ(Stored(QStringLiteral("Shot Number"), 2).toLongLong(), 9);
  // Editing row 0 stored row 2, but the "B" itself is still pending until this call.
  EXPECT_TRUE(model->StorePending());
  EXPECT_EQ(Stored(QStringLiteral("Station"), 0).toString(), QStringLiteral("B"));
}

TEST_F(GridFixture, DeleteAsksUnlessTheReplaceWindowShows) {
  Add({{"Shot Number", 1}});
  Add({{"Shot Number", 2}});
  Add({{"Shot Number", 3}});
  Open();
  answer = false;
  // A No keeps the record and sets SuppressGridError; the count is read from the table, not from
  // the model.
  EXPECT_FALSE(model->DeleteRow(0));
  EXPECT_TRUE(model->SuppressGridError);
  EXPECT_EQ(StoredCount(), 3);
  answer = true;
  EXPECT_TRUE(model->DeleteRow(0));
  EXPECT_EQ(StoredCount(), 2);
  // The rows close up after a delete, so row 0 now shows shot 2.
  EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("2"));
  EXPECT_EQ(asked, (QStringList{QStringLiteral("2644"), QStringLiteral("2644")}));
  replaceShowing = true;
  answer = false;
  // `answer` is false, so the delete can only succeed because the question is skipped. The list of
  // questions stays at two, and of shots 2 and 3 one is left.
  EXPECT_TRUE(model->DeleteRow(1));
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(StoredCount(), 1);
}

}  // namespace
}  // namespace quorvane::regression
