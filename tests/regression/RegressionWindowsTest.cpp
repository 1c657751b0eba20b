#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "platform/widgets/MessageSink.h"
#include "regression/CreateDatabase.h"
#include "regression/Filtersort.h"
#include "regression/RegressionFile.h"
#include "regression/Selection.h"
#include "shell/Recordsets.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

struct WindowsFixture : ::testing::Test {
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  void SetUp() override { ws.messages = sink; }

  template <typename W>
  static W* Child(QWidget& window, const QString& name) {
    W* w = window.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  std::vector<int> Numbers() const {
    std::vector<int> out;
    for (const auto& e : sink->Log()) out.push_back(e.number);
    return out;
  }
};

TEST_F(WindowsFixture, FiltersortKeepsItsLimitsAndPairs) {
  int helped = 0;
  Filtersort w(ws);
  w.help = [&](int context) { helped = context; };
  w.show();
  auto* list1 = Child<QListWidget>(w, QStringLiteral("List1"));
  auto* list2 = Child<QListWidget>(w, QStringLiteral("List2"));
  ASSERT_EQ(list1->count(), 9);
  EXPECT_EQ(list1->item(3)->text(), QStringLiteral("Station Location"));

  // Four sort fields: the fourth refused by the button and the double click,
  // an entry already chosen ignored without a message.
  for (int row : {0, 1, 2}) {
    list1->setCurrentRow(row);
    w.AddField_Click();
  }
  list1->setCurrentRow(1);
  w.AddField_Click();
  EXPECT_TRUE(sink->Log().empty());
  list1->setCurrentRow(5);
  w.AddField_Click();
  w.List1_DblClick();
  EXPECT_EQ(Numbers(), (std::vector<int>{1825, 1828}));
  EXPECT_EQ(w.Choices().SortFields,
            (QStringList{QStringLiteral("Shot Number"), QStringLiteral("Shot Date"), QStringLiteral("Shot Time")}));
  list2->setCurrentRow(1);
  w.RemoveField_Click();
  EXPECT_EQ(list2->count(), 2);
  EXPECT_EQ(list2->currentRow(), 0);

  // Pairs stay exclusive.
  auto* ascending = Child<QCheckBox>(w, QStringLiteral("Check1"));
  auto* descending = Child<QCheckBox>(w, QStringLiteral("Check2"));
  ascending->click();
  EXPECT_FALSE(ascending->isChecked());
  EXPECT_TRUE(descending->isChecked());
  EXPECT_FALSE(w.Choices().Ascending);

  // A fourth filter row is refused and stays disabled.
  for (int row : {0, 4, 8}) Child<QCheckBox>(w, QStringLiteral("Check5_%1").arg(row))->click();
  auto* fourth = Child<QCheckBox>(w, QStringLiteral("Check5_2"));
  fourth->click();
  EXPECT_FALSE(fourth->isChecked());
  EXPECT_FALSE(Child<QLineEdit>(w, QStringLiteral("sql_value_2"))->isEnabled());
  EXPECT_EQ(sink->Log().back().number, 1826);
  auto* scroll = Child<platform::VbScrollBar>(w, QStringLiteral("VScroll1_4"));
  scroll->ScrollTo(5);
  EXPECT_EQ(Child<QLineEdit>(w, QStringLiteral("sql_compare_4"))->text(), QStringLiteral("<>"));
  EXPECT_EQ(w.Choices().Rows[4].Operator, 5);

  // The value test on leaving only warns.
  auto* value = Child<platform::ValidatedBox>(w, QStringLiteral("sql_value_4"));
  value->setText(QStringLiteral("heavy"));
  value->Leave();
  EXPECT_EQ(sink->Log().back().number, 1832);
  EXPECT_EQ(value->text(), QStringLiteral("heavy"));

  QTest::keyClick(&w, Qt::Key_F1);
  EXPECT_EQ(helped, 6003);
}

// The headings of the operator and value columns read as two words, with
// clear room between them, at the desktop's font and at a large one, where
// "Operator" is wider than the operator's narrow boxes.
TEST_F(WindowsFixture, FiltersortsOperatorAndValueHeadingsStandApart) {
  const QFont desktop = QApplication::font();
  for (const double points : {0.0, 12.0, 16.0}) {
    SCOPED_TRACE(points);
    if (points > 0) {
      QFont font = desktop;
      font.setPointSizeF(points);
      QApplication::setFont(font);
    }
    {
      Filtersort w(ws);
      w.show();
      auto* operatorHeading = Child<QLabel>(w, QStringLiteral("Label6"));
      auto* valueHeading = Child<QLabel>(w, QStringLiteral("Label7"));
      ASSERT_EQ(operatorHeading->text(), QStringLiteral("Operator"));
      const QFontMetrics metrics = operatorHeading->fontMetrics();
      const int operatorEnd = operatorHeading->x() + operatorHeading->contentsRect().left() +
                              metrics.horizontalAdvance(operatorHeading->text());
      const int valueStart = valueHeading->x() + valueHeading->contentsRect().left();
      EXPECT_GE(valueStart - operatorEnd, metrics.horizontalAdvance(QLatin1Char('M')));
      // Each heading stands over its boxes.
      EXPECT_EQ(valueHeading->x(), Child<QLineEdit>(w, QStringLiteral("sql_value_0"))->x());
      EXPECT_EQ(operatorHeading->x(), Child<QLineEdit>(w, QStringLiteral("sql_compare_0"))->x());
    }
    QApplication::setFont(desktop);
  }
}

TEST_F(WindowsFixture, FiltersortClosesOnlyAfterCancelAndThenForgets) {
  auto w = std::make_unique<Filtersort>(ws);
  w->show();
  Child<QCheckBox>(*w, QStringLiteral("Check5_6"))->click();
  EXPECT_FALSE(w->close());
  EXPECT_EQ(sink->Log().back().number, 1827);
  EXPECT_TRUE(ws.events.Status.ModeFlag.empty());
  // Cancel keeps no change; the reopened window shows the choices in force.
  Child<platform::VbScrollBar>(*w, QStringLiteral("VScroll1_6"))->ScrollTo(2);
  w->Command_Cancel_Click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(ws.regression.Filtersort.Rows[6].Used);
  w = std::make_unique<Filtersort>(ws);
  w->show();
  EXPECT_FALSE(Child<QCheckBox>(*w, QStringLiteral("Check5_6"))->isChecked());
  EXPECT_EQ(Child<QLineEdit>(*w, QStringLiteral("sql_compare_6"))->text(), QStringLiteral("="));
  // After a Cancel the close box closes, and what was not accepted goes.
  Child<QCheckBox>(*w, QStringLiteral("Check5_6"))->click();
  EXPECT_TRUE(w->close());
  EXPECT_FALSE(ws.regression.Filtersort.Rows[6].Used);
}

// A change made in Filter and Sort and then cancelled changes nothing: the
// choices in force, their clauses and the selection stay, and the window
// opens again on them; an Accept that changes nothing keeps the selection.
TEST_F(WindowsFixture, FiltersortCancelledChangesNothing) {
  const QString path = dir.filePath(QStringLiteral("shots.reg"));
  CreateRegressionDatabase(path);
  ws.regression.RegressionDatabasePath = path;
  {
    auto db = OpenRegressionDatabase(path, {});
    auto rs = shell::Recordset::Open(db, kDataTable);
    for (int i = 1; i <= 4; ++i) {
      rs->AddNew();
      rs->SetField(QStringLiteral("Shot Number"), i);
      rs->SetField(QStringLiteral("Distance"), 100.0 * i);
      rs->SetField(QStringLiteral("Charge Size"), 10.0 * i);
      rs->Update();
    }
  }
  // In force: Distance > 150, sorted by Shot Number, descending.
  ws.regression.Filtersort.SortFields = {QStringLiteral("Shot Number")};
  ws.regression.Filtersort.Ascending = false;
  ws.regression.Filtersort.Rows[6] = {true, 2, QStringLiteral("150")};
  ASSERT_TRUE(AcceptSelection(ws));
  const shell::FilterSortChoices accepted = ws.regression.Filtersort;
  const QString filter = ws.regression.FilterClause.text, sort = ws.regression.SortClause;
  auto same = [&](const shell::FilterSortChoices& c) {
    if (c.SortFields != accepted.SortFields || c.Ascending != accepted.Ascending || c.JoinAnd != accepted.JoinAnd)
      return false;
    for (size_t i = 0; i < c.Rows.size(); ++i)
      if (c.Rows[i].Used != accepted.Rows[i].Used || c.Rows[i].Operator != accepted.Rows[i].Operator ||
          c.Rows[i].Value != accepted.Rows[i].Value)
        return false;
    return true;
  };

  struct Change {
    const char* name;
    std::function<void(Filtersort&)> make;
  };
  const Change changes[] = {
      {"a filter ticked and typed",
       [](Filtersort& w) {
         Child<QCheckBox>(w, QStringLiteral("Check5_5"))->click();
         Child<QLineEdit>(w, QStringLiteral("sql_value_5"))->setText(QStringLiteral("100"));
       }},
      {"a filter unticked", [](Filtersort& w) { Child<QCheckBox>(w, QStringLiteral("Check5_6"))->click(); }},
      {"a value changed", [](Filtersort& w) { Child<QLineEdit>(w, QStringLiteral("sql_value_6"))->setText(QStringLiteral("350")); }},
      {"an operator changed",
       [](Filtersort& w) { Child<platform::VbScrollBar>(w, QStringLiteral("VScroll1_6"))->ScrollTo(0); }},
      {"a sort field added",
       [](Filtersort& w) {
         Child<QListWidget>(w, QStringLiteral("List1"))->setCurrentRow(6);
         w.AddField_Click();
       }},
      {"the order and the join", [](Filtersort& w) {
         Child<QCheckBox>(w, QStringLiteral("Check1"))->click();
         Child<QCheckBox>(w, QStringLiteral("Check4"))->click();
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    {
      Filtersort w(ws);
      w.show();
      // The window opens on what is in force, operators included.
      EXPECT_TRUE(same(w.Choices()));
      EXPECT_EQ(Child<QLineEdit>(w, QStringLiteral("sql_compare_6"))->text(), QStringLiteral(">"));
      change.make(w);
      EXPECT_FALSE(same(w.Choices()));
      w.Command_Cancel_Click();
    }
    EXPECT_TRUE(same(ws.regression.Filtersort));
    EXPECT_EQ(ws.regression.FilterClause.text, filter);
    EXPECT_EQ(ws.regression.SortClause, sort);
    EXPECT_EQ(ws.SharedRecordset->RecordCount(), 3);
  }

  // A value that does not read is refused at Accept; cancelled, it leaves
  // the selection as it was.
  {
    Filtersort w(ws);
    w.show();
    Child<QLineEdit>(w, QStringLiteral("sql_value_6"))->setText(QStringLiteral("far"));
    w.Command_Accept_Click();
    EXPECT_EQ(sink->Log().back().number, 1834);
    w.Command_Cancel_Click();
  }
  EXPECT_TRUE(same(ws.regression.Filtersort));
  EXPECT_EQ(ws.regression.FilterClause.text, filter);

  // Accept with nothing changed: the same selection.
  {
    Filtersort w(ws);
    w.show();
    w.Command_Accept_Click();
    EXPECT_FALSE(w.isVisible());
  }
  EXPECT_TRUE(same(ws.regression.Filtersort));
  EXPECT_EQ(ws.regression.FilterClause.text, filter);
  EXPECT_EQ(ws.regression.SortClause, sort);
  EXPECT_EQ(ws.SharedRecordset->RecordCount(), 3);
  EXPECT_EQ(ws.SharedRecordset->Field(QStringLiteral("Shot Number")).toInt(), 4);
}

TEST_F(WindowsFixture, CreationNamesBuildsAndHandsOnTheChosenFile) {
  struct Case {
    const char* typed;
    const char* proposed;
  } names[] = {{"abc", "abc.reg"}, {"abc.REG", "abc.REG"}, {"abcreg", "abcreg"}};
  for (const Case& c : names) {
    Create_Database w(ws);
    Child<QLineEdit>(w, QStringLiteral("DBName"))->setText(QString::fromLatin1(c.typed));
    sink->Queue(QStringLiteral("cancel"));
    w.Command_Create_Click();
    EXPECT_EQ(Child<QLineEdit>(w, QStringLiteral("DBName"))->text(), QString::fromLatin1(c.proposed));
  }
  Create_Database blank(ws);
  blank.Command_Create_Click();
  EXPECT_EQ(sink->Log().back().number, 720);

  // A name typed anew in the save box is used exactly; an existing file is
  // replaced after Yes; the open box's choice is stored.
  const QString path = dir.filePath(QStringLiteral("exact"));
  QFile existing(path);
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("old");
  existing.close();
  const QString other = dir.filePath(QStringLiteral("other.reg"));
  Create_Database w(ws);
  bool shown = false;
  ws.tools.Register(QStringLiteral("Regression_Data"), [&](QWidget*) {
    shown = true;
    return std::make_unique<QDialog>();
  });
  w.showModal = [](QDialog&) {};
  w.show();
  Child<QLineEdit>(w, QStringLiteral("DBName"))->setText(QStringLiteral("abc"));
  sink->Queue({QStringLiteral("save:") + path, QStringLiteral("yes"), QStringLiteral("open:") + other});
  w.Command_Create_Click();
  EXPECT_EQ(ws.regression.RegressionDatabasePath, other);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(Child<QLineEdit>(w, QStringLiteral("DBName"))->text(), path);
  auto db = OpenRegressionDatabase(path, {});
  ASSERT_TRUE(db);
  EXPECT_TRUE(HasCurrentLayout(*db));
  // Reopened, the window shows the path created last.
  Create_Database again(ws);
  EXPECT_EQ(Child<QLineEdit>(again, QStringLiteral("DBName"))->text(), path);
  again.Command_Exit_Click();
  EXPECT_TRUE(ws.regression.CreationName.isEmpty());

  // No to the replacement: nothing created or deleted.
  Create_Database no(ws);
  Child<QLineEdit>(no, QStringLiteral("DBName"))->setText(QStringLiteral("x"));
  const QString keep = dir.filePath(QStringLiteral("keep.reg"));
  QFile k(keep);
  ASSERT_TRUE(k.open(QIODevice::WriteOnly));
  k.write("keep");
  k.close();
  sink->Queue({QStringLiteral("save:") + keep, QStringLiteral("no")});
  no.Command_Create_Click();
  QFile check(keep);
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), QByteArray("keep"));
}

// The save box of a new database starts in the listed folder with the
// name typed, never at the root.
TEST_F(WindowsFixture, CreationStartsInTheListedFolder) {
  ws.CurrentFolder = dir.path() + QStringLiteral("/");
  Create_Database w(ws);
  Child<QLineEdit>(w, QStringLiteral("DBName"))->setText(QStringLiteral("Quarry"));
  sink->Queue(QStringLiteral("cancel"));
  w.Command_Create_Click();
  ASSERT_EQ(sink->Log().back().kind, QStringLiteral("save"));
  EXPECT_EQ(sink->Log().back().proposed, dir.filePath(QStringLiteral("Quarry.reg")));
}

}  // namespace
}  // namespace quorvane::regression
