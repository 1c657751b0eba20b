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

#include "platform/widgets/MessageSink.h"
#include "regression/CreateDatabase.h"
#include "regression/Filtersort.h"
#include "regression/RegressionFile.h"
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
  EXPECT_EQ(ws.regression.Filtersort.SortFields,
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
  EXPECT_FALSE(ws.regression.Filtersort.Ascending);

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
  EXPECT_EQ(ws.regression.Filtersort.Rows[4].Operator, 5);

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
  // Cancel keeps every change; the reopened window shows them with the
  // operators back at "=".
  Child<platform::VbScrollBar>(*w, QStringLiteral("VScroll1_6"))->ScrollTo(2);
  w->Command_Cancel_Click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(ws.regression.Filtersort.Rows[6].Used);
  w = std::make_unique<Filtersort>(ws);
  w->show();
  EXPECT_TRUE(Child<QCheckBox>(*w, QStringLiteral("Check5_6"))->isChecked());
  EXPECT_EQ(Child<QLineEdit>(*w, QStringLiteral("sql_compare_6"))->text(), QStringLiteral("="));
  // After a Cancel the close box closes, and the choices go.
  EXPECT_TRUE(w->close());
  EXPECT_FALSE(ws.regression.Filtersort.Rows[6].Used);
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
