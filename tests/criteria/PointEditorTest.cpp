// The curve point editor: the points a set gets once, the two amplitude
// columns, the copy panel's Apply and Cancel, and what stays stored when a
// write fails.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "criteria/CriteriaFixture.h"
#include "criteria/CriteriaModels.h"
#include "criteria/VF_Data.h"

namespace quorvane::criteria {
namespace {

class PointEditorTest : public testing::CriteriaTest {
 protected:
  // The editor of set `set` of criterion `index` with the band start..end.
  std::unique_ptr<VF_Data> Open(int set, int index, int start, int end, const QString& name = "Alpha") {
    ws.CriterionIndex = index;
    ws.CriterionName = name;
    ws.CriterionStartFreq = static_cast<int16_t>(start);
    ws.CriterionEndFreq = static_cast<int16_t>(end);
    auto w = std::make_unique<VF_Data>(ws, set, nullptr, 50);
    w->show();
    return w;
  }
  static QAbstractItemModel& Model(VF_Data& w) { return *w.TDBGrid1->model(); }
  static QString Cell(VF_Data& w, int row, int column) { return Model(w).index(row, column).data().toString(); }
  static bool Type(VF_Data& w, int row, int column, const QString& text) {
    const QModelIndex index = Model(w).index(row, column);
    w.TDBGrid1->setCurrentIndex(index);
    return Model(w).setData(index, text);
  }
  static void Go(VF_Data& w, int row) { w.TDBGrid1->setCurrentIndex(Model(w).index(row, 1)); }
  // The stored points of a set and criterion, "frequency|amplitude".
  QStringList Points(int set, int index) {
    QStringList out;
    for (const QString& row : sql->Rows(QStringLiteral("Set %1 Curves").arg(set)))
      if (row.section('|', 0, 0) == QString::number(index)) out << row.section('|', 1);
    return out;
  }
};

TEST_F(PointEditorTest, ASetWithoutPointsGetsOnePerWholeHertzOnce) {
  const QStringList before = testing::Snapshot(*sql);
  auto w = Open(2, 0, 1, 250);
  EXPECT_EQ(w->objectName(), "VF_Data2");
  EXPECT_EQ(w->windowTitle(), "Velocity/Frequency Data - Alpha");
  EXPECT_EQ(w->Caption->text(), "Velocity/Frequency Data - Alpha");
  EXPECT_EQ(Model(*w).headerData(0, Qt::Horizontal).toString(), "Set 2\nFrequency (Hz)");
  EXPECT_EQ(Model(*w).headerData(1, Qt::Horizontal).toString(), "Set 2\nAmplitude (in/s)");
  EXPECT_EQ(Model(*w).headerData(2, Qt::Horizontal).toString(), "Set 2\nAmplitude (mm/s)");
  ASSERT_EQ(Model(*w).rowCount(), 250);
  EXPECT_EQ(Cell(*w, 0, 0), "1");
  EXPECT_EQ(Cell(*w, 249, 0), "250");
  EXPECT_EQ(Cell(*w, 10, 1), "0");
  EXPECT_EQ(Cell(*w, 10, 2), "0.0");
  EXPECT_TRUE(w->Frame1->isHidden());
  EXPECT_FALSE(Model(*w).flags(Model(*w).index(0, 0)) & Qt::ItemIsEditable);
  const QStringList points = Points(2, 0);
  ASSERT_EQ(points.size(), 250);
  EXPECT_EQ(points.front(), "1|0");
  EXPECT_EQ(points.back(), "250|0");
  // Again: nothing more; other sets and criteria untouched.
  w.reset();
  w = Open(2, 0, 1, 250);
  EXPECT_EQ(Points(2, 0).size(), 250);
  QStringList after = testing::Snapshot(*sql);
  after.removeIf([](const QString& r) { return r.startsWith("Set 2 Curves: 0|"); });
  EXPECT_EQ(after, before);
  w->Form_KeyDown(112);
  EXPECT_EQ(desktop->Requests().back().context, 99010);

  // Points that do not cover the band: nothing is added.
  w = Open(1, 0, 1, 250);
  EXPECT_EQ(Model(*w).rowCount(), 2);
  // A start above the end: no points, no rows, and the window opens.
  w = Open(3, 0, 300, 250);
  EXPECT_EQ(Model(*w).rowCount(), 0);
  EXPECT_TRUE(Points(3, 0).isEmpty());
  EXPECT_TRUE(sink->Log().empty());
}

TEST_F(PointEditorTest, TheTwoAmplitudeColumnsFollowEachOtherAndARowIsSavedWhenLeft) {
  auto w = Open(1, 0, 1, 250);
  // 0.5 in/s shows 12.7 mm/s.
  ASSERT_TRUE(Type(*w, 0, 1, "0.5"));
  EXPECT_EQ(Cell(*w, 0, 2), "12.7");
  EXPECT_EQ(Points(1, 0).front(), "10|0.5");  // stored only when the row is left
  // 19 mm/s stores 19 / 25.4 in/s (at single precision) and shows 19.0.
  Go(*w, 1);
  ASSERT_TRUE(Type(*w, 1, 2, "19"));
  EXPECT_EQ(Cell(*w, 1, 1), "0.7480315");
  EXPECT_EQ(Cell(*w, 1, 2), "19.0");
  Go(*w, 0);
  EXPECT_EQ(Points(1, 0), (QStringList{"10|0.5", "20|0.748031497001648"}));
  // Text that is no number is refused with a message; nothing changes.
  EXPECT_FALSE(Type(*w, 0, 1, "half"));
  EXPECT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].number, 3720);
  EXPECT_EQ(Cell(*w, 0, 1), "0.5");
  // An edit waiting when the window closes is saved.
  ASSERT_TRUE(Type(*w, 0, 1, "0.25"));
  w->close();
  EXPECT_EQ(Points(1, 0).front(), "10|0.25");
}

// What is typed after a click goes into the cell clicked, in that column's
// unit: 0.5 under in/s is 0.5 in/s (12.7 mm/s), 0.5 under mm/s is 0.5 mm/s
// (0.5 / 25.4 in/s); a small mm/s limit stays a limit.
TEST_F(PointEditorTest, AValueTypedAfterAClickIsStoredInTheUnitOfTheCellClicked) {
  struct Case {
    int column;
    QString inches, millimetres, stored;
  };
  const Case cases[] = {{1, "0.5", "12.7", "1|0.5"}, {2, "0.01968504", "0.5", "1|0.019685039296746254"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    sql->Exec("DELETE FROM \"Set 1 Curves\" WHERE \"Index\" = 2");
    auto w = Open(1, 2, 1, 5, "Site Limit A");
    const QModelIndex cell = Model(*w).index(0, c.column);
    QTest::mouseClick(w->TDBGrid1->viewport(), Qt::LeftButton, {}, w->TDBGrid1->visualRect(cell).center());
    EXPECT_FALSE(w->Frame1->isHidden());
    ASSERT_EQ(w->TDBGrid1->currentIndex(), cell);
    QTest::keyClick(w->TDBGrid1, Qt::Key_0);  // opens the cell's editor
    QWidget* editor = w->TDBGrid1->indexWidget(cell);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, ".5");
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(Cell(*w, 0, 1), c.inches);
    EXPECT_EQ(Cell(*w, 0, 2), c.millimetres);
    EXPECT_EQ(Points(1, 2).value(0), c.stored);
    EXPECT_TRUE(sink->Log().empty());
  }
}

// Closing with an entry still in its cell's editor stores it; one that is
// no number shows its message and the window stays open on it.
TEST_F(PointEditorTest, ClosingStoresTheEntryInItsEditorOrStaysOpenOnItsRefusal) {
  auto w = Open(1, 0, 1, 250);
  const QModelIndex cell = Model(*w).index(1, 1);  // 20 Hz
  const auto typeInto = [&](const QString& text) {
    w->TDBGrid1->setCurrentIndex(cell);
    QTest::keyClick(w->TDBGrid1, text[0].toLatin1());
    QTest::keyClicks(w->TDBGrid1->indexWidget(cell), text.mid(1));
  };
  typeInto("half");
  w->close();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(MessageNumbers(), std::vector<int>{kTextNotANumber});
  EXPECT_EQ(Points(1, 0), (QStringList{"10|0.5", "20|0.75"}));
  sink->ClearLog();
  typeInto("0.9");
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_EQ(Points(1, 0), (QStringList{"10|0.5", "20|0.8999999761581421"}));
}

// A database that cannot be written: the title says so, an entry is
// refused at once with one message and the cell keeps the stored value;
// a set without points cannot get them and says so once.
TEST_F(PointEditorTest, AReadOnlyDatabaseRefusesEditsAtOnce) {
  const QStringList before = testing::Snapshot(*sql);
  ASSERT_TRUE(QFile::setPermissions(Path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  const QString refusal = QStringLiteral("The database %1 is read-only; the change was not saved.").arg(Path());
  auto w = Open(1, 0, 1, 250);
  EXPECT_EQ(w->windowTitle(), "Velocity/Frequency Data - Alpha (read-only)");
  ASSERT_EQ(Model(*w).rowCount(), 2);
  const QModelIndex cell = Model(*w).index(0, 1);
  w->TDBGrid1->setCurrentIndex(cell);
  QTest::keyClick(w->TDBGrid1, '2');
  QTest::keyClick(w->TDBGrid1->indexWidget(cell), Qt::Key_Down);
  EXPECT_EQ(sink->Texts(), QStringList{refusal});
  EXPECT_EQ(Cell(*w, 0, 1), "0.5");
  sink->ClearLog();
  w->TDBGrid1_Pick(0);
  w->Command1_Click();
  EXPECT_EQ(sink->Texts(), QStringList{refusal});
  sink->ClearLog();
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(sink->Log().empty());
  w = Open(2, 0, 1, 250);
  EXPECT_EQ(Model(*w).rowCount(), 0);
  EXPECT_EQ(sink->Texts(), QStringList{refusal});
  EXPECT_EQ(testing::Snapshot(*sql), before);
}

TEST_F(PointEditorTest, AnEditReachesItsOwnRowByIdentityEvenAmongTwins) {
  // Two identical points, and one whose stored value is no single-precision
  // number: each edit lands on its own row.
  sql->Exec("INSERT INTO \"Set 3 Curves\" VALUES (7, 30, 0.1), (7, 30, 0.1), (7, 31, 0.1)");
  auto w = Open(3, 7, 1, 250);
  ASSERT_EQ(Model(*w).rowCount(), 3);
  ASSERT_TRUE(Type(*w, 1, 1, "0.3"));
  Go(*w, 2);
  ASSERT_TRUE(Type(*w, 2, 1, "0.4"));
  Go(*w, 0);
  EXPECT_EQ(Points(3, 7), (QStringList{"30|0.1", "30|0.30000001192092896", "31|0.4000000059604645"}));
}

TEST_F(PointEditorTest, ApplyCopiesTheCurrentAmplitudeToEveryPointOrARangeAndCancelWritesNothing) {
  auto w0 = Open(1, 2, 1, 30);  // Beta's set 1 holds only 5 Hz; this adds none
  w0.reset();
  sql->Exec("DELETE FROM \"Set 1 Curves\" WHERE \"Index\" = 2");
  const QStringList others = testing::Snapshot(*sql);
  auto w = Open(1, 2, 1, 30, "Beta");
  ASSERT_EQ(Model(*w).rowCount(), 30);
  ASSERT_TRUE(Type(*w, 4, 1, "0.5"));
  Go(*w, 5);
  // Picking a cell opens the panel on the row's amplitude in mm/s.
  const auto pick = [&](int row) {
    const QModelIndex index = Model(*w).index(row, 1);
    w->TDBGrid1->scrollTo(index);
    QTest::mouseClick(w->TDBGrid1->viewport(), Qt::LeftButton, {}, w->TDBGrid1->visualRect(index).center());
  };
  pick(4);
  EXPECT_FALSE(w->Frame1->isHidden());
  EXPECT_EQ(w->Label2->text(), "Amplitude to Copy = 12.7");
  EXPECT_EQ(w->TDBGrid1->currentIndex(), Model(*w).index(4, 1)) << "the cell clicked stays current";
  EXPECT_TRUE(w->Option1->isChecked());
  // Cancel writes nothing.
  w->Command2_Click();
  EXPECT_TRUE(w->Frame1->isHidden());
  EXPECT_EQ(Points(1, 2).count("5|0.5"), 1);
  EXPECT_EQ(Points(1, 2).count("6|0"), 1);

  struct Case {
    const char* name;
    bool range;
    QString low, high;
    std::vector<int> changed;  // frequencies that get 0.5
  };
  std::vector<int> all;
  for (int f = 1; f <= 30; ++f) all.push_back(f);
  const std::vector<Case> cases = {
      {"range 10 to 20", true, "10", "20", {5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"bounds reversed", true, "20", "10", {5}},
      {"empty bound", true, "", "20", {5}},
      {"bound not a number", true, "x", "20", {5}},
      {"bounds with blanks", true, " 9 ", "9", {5, 9}},
      {"all cells", false, "", "", all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sql->Exec("UPDATE \"Set 1 Curves\" SET \"Set 1 (Amplitude)\" = 0 WHERE \"Index\" = 2 AND \"Set 1 Frequency\" <> 5");
    pick(4);
    (c.range ? w->Option2 : w->Option1)->setChecked(true);
    w->Text1->setText(c.low);
    w->Text2->setText(c.high);
    w->Command1_Click();
    EXPECT_TRUE(w->Frame1->isHidden());
    QStringList expected;
    for (int f = 1; f <= 30; ++f)
      expected << QStringLiteral("%1|%2").arg(f).arg(std::count(c.changed.begin(), c.changed.end(), f) ? "0.5" : "0");
    EXPECT_EQ(Points(1, 2), expected);
    EXPECT_EQ(Cell(*w, 29, 1), c.changed.size() == 30 ? "0.5" : "0");
  }
  QStringList rest = testing::Snapshot(*sql);
  rest.removeIf([](const QString& r) { return r.startsWith("Set 1 Curves: 2|"); });
  EXPECT_EQ(rest, others);
  EXPECT_TRUE(sink->Log().empty());
}

// The copy panel's label names the amplitude Apply copies: the current
// row's as it stands, after a value typed into the cell picked (in either
// unit) or after the cursor moved to another row.
TEST_F(PointEditorTest, TheCopyPanelNamesTheAmplitudeApplyCopies) {
  struct Case {
    const char* what;
    int column;  // the cell picked, at 1 Hz
    std::function<void(VF_Data&)> then;
    QString named;  // the amplitude the label names, in mm/s
  };
  const auto type = [](const QString& text, bool leave) {
    return [text, leave](VF_Data& w) {
      QTest::keyClick(w.TDBGrid1, text[0].toLatin1());  // opens the cell's editor
      QWidget* editor = w.TDBGrid1->indexWidget(w.TDBGrid1->currentIndex());
      ASSERT_NE(editor, nullptr);
      QTest::keyClicks(editor, text.mid(1));
      if (!leave) return;
      // To the row's other amplitude cell.
      const bool inches = w.TDBGrid1->currentIndex().column() == 1;
      QTest::keyClick(editor, inches ? Qt::Key_Tab : Qt::Key_Backtab);
      EXPECT_EQ(w.TDBGrid1->currentIndex().row(), 0);
    };
  };
  const Case cases[] = {
      {"nothing changed", 2, [](VF_Data&) {}, "4.8"},
      {"0.1 typed into the mm/s cell", 2, type("0.1", true), "0.1"},
      {"0.1 typed into the in/s cell", 1, type("0.1", true), "2.5"},
      {"0.1 typed into the mm/s cell, its editor still open", 2, type("0.1", false), "0.1"},
      {"0.1 typed into the in/s cell, its editor still open", 1, type("0.1", false), "2.5"},
      {"the Down key", 2, [](VF_Data& w) { QTest::keyClick(w.TDBGrid1, Qt::Key_Down); }, "1.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sql->Exec("DELETE FROM \"Set 1 Curves\" WHERE \"Index\" = 2");
    sql->Exec("INSERT INTO \"Set 1 Curves\" VALUES (2, 1, ?), (2, 2, ?), (2, 3, 0), (2, 4, 0)",
              {InchesFromMillimetres(4.8), InchesFromMillimetres(1.3)});
    auto w = Open(1, 2, 1, 4, "Beta");
    const QModelIndex cell = Model(*w).index(0, c.column);
    QTest::mouseClick(w->TDBGrid1->viewport(), Qt::LeftButton, {}, w->TDBGrid1->visualRect(cell).center());
    w->TDBGrid1->setFocus();
    EXPECT_EQ(w->Label2->text(), "Amplitude to Copy = 4.8");
    c.then(*w);
    EXPECT_EQ(w->Label2->text(), "Amplitude to Copy = " + c.named);
    ASSERT_FALSE(w->Frame1->isHidden());
    w->Option2->setChecked(true);
    w->Text1->setText("3");
    w->Text2->setText("4");
    w->Command1->click();
    EXPECT_EQ(Cell(*w, 2, 2), c.named);
    EXPECT_EQ(Cell(*w, 3, 2), c.named);
    EXPECT_TRUE(sink->Log().empty()) << sink->Texts().join("|").toStdString();
  }
}

TEST_F(PointEditorTest, AFailedCreationOrApplyLeavesTheStoredPointsAsTheyWere) {
  // The database refuses the point at 100 Hz, and any change of Alpha's
  // 20 Hz point.
  sql->Exec(
      "CREATE TRIGGER refuse_100 BEFORE INSERT ON \"Set 3 Curves\" WHEN NEW.\"Set 3 Frequency\" = 100 "
      "BEGIN SELECT RAISE(ABORT, 'no point at 100 Hz'); END");
  sql->Exec(
      "CREATE TRIGGER refuse_20 BEFORE UPDATE ON \"Set 1 Curves\" WHEN OLD.\"Set 1 Frequency\" = 20 "
      "BEGIN SELECT RAISE(ABORT, 'the 20 Hz point is fixed'); END");
  const QStringList before = testing::Snapshot(*sql);
  auto w = Open(3, 0, 1, 250);
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_TRUE(sink->Log()[0].text.contains("no point at 100 Hz"));
  EXPECT_EQ(testing::Snapshot(*sql), before);
  EXPECT_EQ(Model(*w).rowCount(), 0);

  sink->ClearLog();
  w = Open(1, 0, 1, 250);
  ASSERT_TRUE(Type(*w, 0, 1, "2"));
  Go(*w, 0);
  w->TDBGrid1_Pick(0);
  w->Command1->click();
  // The row's own edit is saved first; the copy fails as a whole.
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_TRUE(sink->Log()[0].text.contains("the 20 Hz point is fixed"));
  EXPECT_TRUE(w->Frame1->isHidden());
  EXPECT_EQ(Points(1, 0), (QStringList{"10|2", "20|0.75"}));
}

}  // namespace
}  // namespace quorvane::criteria
