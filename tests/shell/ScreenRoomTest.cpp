// Every window's frame stays inside the screen's available area: a window
// the area holds keeps its size and its controls; a larger one opens at the
// area's size with its content scrolling, every control in its place and
// reachable, its menu bar and floating panels on the window; a window that
// fills the screen leaves the main window's status bar in sight.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "shell/ScreenForms.h"

namespace quorvane::shell {
namespace {

class ScreenRoom : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    main_ = new QWidget;
    watch_ = KeepWindowsOnScreen(*qApp, main_);
  }
  static void TearDownTestSuite() {
    delete watch_;
    delete main_;
  }
  static QWidget* main_;
  static QObject* watch_;

  // A dialog of `rows` boxes over an OK and a Cancel button, laid out top
  // to bottom, with a menu bar and a panel floated over its content.
  std::unique_ptr<QDialog> Dialog(int rows, bool fixedBorder) {
    auto dialog = std::make_unique<QDialog>();
    auto* layout = new QVBoxLayout(dialog.get());
    auto* bar = new QMenuBar(dialog.get());
    bar->setObjectName("Menu");
    bar->addMenu("File");
    layout->setMenuBar(bar);
    for (int i = 0; i < rows; ++i) {
      auto* box = new QLineEdit(dialog.get());
      box->setObjectName(QStringLiteral("Box_%1").arg(i));
      layout->addWidget(box);
    }
    auto* commands = new QWidget(dialog.get());
    auto* row = new QHBoxLayout(commands);
    for (const char* name : {"OK", "Cancel"}) {
      auto* button = new QPushButton(QString::fromLatin1(name), commands);
      button->setObjectName(QString::fromLatin1(name));
      row->addWidget(button);
    }
    StayInSight(*commands);
    layout->addWidget(commands);
    auto* panel = new QLabel("floating", dialog.get());
    panel->setObjectName("Panel");
    panel->setGeometry(10, 10, 100, 40);
    if (fixedBorder) FixBorder(*dialog);
    return dialog;
  }

  static QRect Area(const QWidget& w) { return AvailableArea(w); }
  static QWidget* Child(QWidget& w, const char* name) { return w.findChild<QWidget*>(QString::fromLatin1(name)); }
  // Whether the window's frame is inside the screen's area, once the
  // fitting and framing the event loop brings have run.
  static bool FitsOnScreen(const QWidget& w) {
    return QTest::qWaitFor([&w] { return Area(w).contains(w.frameGeometry()); }, 20000);
  }
};

QWidget* ScreenRoom::main_ = nullptr;
QObject* ScreenRoom::watch_ = nullptr;

TEST_F(ScreenRoom, AWindowTheScreenHoldsKeepsItsSizeAndItsControls) {
  auto dialog = Dialog(3, true);
  const QSize designed = dialog->sizeHint();
  dialog->show();
  EXPECT_TRUE(FitsOnScreen(*dialog));
  EXPECT_EQ(dialog->size(), designed);
  EXPECT_EQ(dialog->findChild<QScrollArea*>(), nullptr);
  EXPECT_EQ(Child(*dialog, "Box_0")->parentWidget(), dialog.get());
}

// Too tall for the screen, with a fixed border or without: the frame fits,
// the content scrolls with its controls in their places, the last box comes
// into sight as it takes the focus, and OK and Cancel stay in sight under
// the content.
TEST_F(ScreenRoom, AWindowTooLargeOpensAtTheScreensSizeAndScrolls) {
  for (bool fixedBorder : {true, false}) {
    SCOPED_TRACE(fixedBorder ? "fixed border" : "sizeable");
    auto dialog = Dialog(60, fixedBorder);
    dialog->show();
    // A box takes the focus, and comes into sight, in an active window.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), 20000));
    const QRect area = Area(*dialog);
    ASSERT_GT(dialog->sizeHint().height(), area.height());
    EXPECT_TRUE(FitsOnScreen(*dialog)) << dialog->frameGeometry().height() << " in " << area.height();
    if (fixedBorder) {
      EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    }
    auto* content = dialog->findChild<QScrollArea*>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->widget()->height(), content->widget()->sizeHint().height());
    EXPECT_EQ(content->horizontalScrollBar()->maximum(), 0);
    // The boxes keep their order and places in the content.
    EXPECT_EQ(Child(*dialog, "Box_1")->y() - Child(*dialog, "Box_0")->y(),
              Child(*dialog, "Box_59")->y() - Child(*dialog, "Box_58")->y());
    EXPECT_EQ(Child(*dialog, "Box_59")->x(), Child(*dialog, "Box_0")->x());
    QWidget* last = Child(*dialog, "Box_59");
    const QRect seen = content->viewport()->rect();
    auto shown = [&](QWidget* w) { return seen.contains(QRect(w->mapTo(content->viewport(), QPoint(0, 0)), w->size())); };
    EXPECT_FALSE(shown(last));
    last->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(last); }, 20000));
    EXPECT_GT(content->verticalScrollBar()->value(), 0);
    // OK and Cancel stand under the content, in the window, in their order.
    for (const char* name : {"OK", "Cancel"}) {
      QWidget* button = Child(*dialog, name);
      EXPECT_FALSE(content->isAncestorOf(button)) << name;
      EXPECT_TRUE(dialog->rect().contains(QRect(button->mapTo(dialog.get(), QPoint(0, 0)), button->size()))) << name;
      EXPECT_GE(button->mapTo(dialog.get(), QPoint(0, 0)).y(), content->geometry().bottom()) << name;
    }
    EXPECT_LT(Child(*dialog, "OK")->mapTo(dialog.get(), QPoint(0, 0)).x(),
              Child(*dialog, "Cancel")->mapTo(dialog.get(), QPoint(0, 0)).x());
    // The menu bar and the floating panel stay on the window, over it.
    EXPECT_EQ(Child(*dialog, "Menu")->parentWidget(), dialog.get());
    EXPECT_EQ(Child(*dialog, "Panel")->parentWidget(), dialog.get());
    EXPECT_EQ(content->parentWidget(), dialog.get());
    EXPECT_GE(content->y(), Child(*dialog, "Menu")->height());
  }
}

// A window that places its controls itself, wider and taller than the
// screen: its frame fits, and its controls, at their places, scroll into
// sight; a hidden one stays hidden.
TEST_F(ScreenRoom, AWindowPlacingItsControlsItselfScrollsThem) {
  QDialog dialog;
  const QRect area = Area(dialog);
  dialog.setFixedSize(area.width() + 300, area.height() + 200);
  auto* first = new QLineEdit(&dialog);
  first->setObjectName("First");
  first->setGeometry(10, 10, 100, 24);
  auto* last = new QPushButton("Last", &dialog);
  last->setObjectName("Last");
  last->setGeometry(area.width() + 150, area.height() + 150, 100, 24);
  std::vector<QLineEdit*> row;
  for (int k = 0; k < 4; ++k) {
    row.push_back(new QLineEdit(&dialog));
    row.back()->setGeometry(10 + 110 * k, 60, 100, 24);
  }
  auto* hidden = new QLabel("progress", &dialog);
  hidden->setGeometry(50, 50, 100, 24);
  hidden->hide();
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 20000));
  EXPECT_TRUE(Area(dialog).contains(dialog.frameGeometry()));
  auto* content = dialog.findChild<QScrollArea*>();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(last->pos() - first->pos(), QPoint(area.width() + 140, area.height() + 140));
  EXPECT_TRUE(first->isVisible());
  for (QLineEdit* box : row) {
    EXPECT_TRUE(content->widget()->isAncestorOf(box));
    EXPECT_EQ(box->y() - first->y(), 50);
  }
  EXPECT_FALSE(hidden->isVisible());
  QApplication::processEvents();
  last->setFocus();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return content->viewport()->rect().contains(QRect(last->mapTo(content->viewport(), QPoint(0, 0)), last->size())); },
      20000));
}

// A real double-click on a grid row of a window whose content is scrolled
// sideways, with the grid partly out of sight: the first press gives the
// grid the focus without moving the content under the pointer, so both
// clicks land on the same cell and the row is picked.
TEST_F(ScreenRoom, ADoubleClickInAScrolledWindowPicksTheRowUnderThePointer) {
  QDialog dialog;
  auto* layout = new QHBoxLayout(&dialog);
  auto* wide = new QLabel("names", &dialog);
  wide->setMinimumWidth(1200);
  layout->addWidget(wide);
  auto* grid = new QTableWidget(12, 8, &dialog);
  grid->setObjectName("Grid");
  for (int c = 0; c < 8; ++c) grid->setColumnWidth(c, 120);
  grid->setMinimumSize(1000, 300);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 8; ++c) grid->setItem(r, c, new QTableWidgetItem(QStringLiteral("EV%1").arg(r)));
  layout->addWidget(grid);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 20000));
  auto* content = dialog.findChild<QScrollArea*>();
  ASSERT_NE(content, nullptr);
  QScrollBar* sideways = content->horizontalScrollBar();
  sideways->setValue(sideways->maximum());
  // The grid's left part is out of sight.
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->mapTo(content->viewport(), QPoint(0, 0)).x() < 0; }, 20000));
  const int before = sideways->value();
  const QModelIndex target = grid->model()->index(5, 3);
  const QRect cell = grid->visualRect(target);
  const QPoint at = grid->viewport()->mapTo(&dialog, cell.center());
  ASSERT_TRUE(content->viewport()->rect().contains(content->viewport()->mapFrom(&dialog, at)));
  int picked = -1, column = -1;
  QObject::connect(grid, &QTableWidget::cellDoubleClicked, [&](int r, int c) {
    picked = r;
    column = c;
  });
  QTest::mouseDClick(dialog.windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(QTest::qWaitFor([&] { return picked >= 0; }, 20000));
  EXPECT_EQ(sideways->value(), before);
  EXPECT_EQ(picked, 5);
  EXPECT_EQ(column, 3);
  EXPECT_TRUE(grid->hasFocus());
}

// A message box, which sizes itself as it is shown, keeps its own layout.
TEST_F(ScreenRoom, AMessageBoxKeepsItsOwnLayout) {
  QMessageBox box(QMessageBox::Question, "Title", QString("Warning!  A long text that the box wraps. ").repeated(6),
                  QMessageBox::Yes | QMessageBox::No);
  box.show();
  EXPECT_TRUE(FitsOnScreen(box));
  EXPECT_EQ(box.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
}

// A window that grows past the screen after it was shown is fitted again.
TEST_F(ScreenRoom, AWindowGrownPastTheScreenIsFittedAgain) {
  QDialog dialog;
  dialog.resize(200, 100);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 20000));
  const QRect area = Area(dialog);
  dialog.resize(area.width() + 300, 150);
  EXPECT_TRUE(FitsOnScreen(dialog));
  EXPECT_EQ(dialog.height(), 150);
}

// A window filling the screen: its frame, title bar included, covers the
// area above the status bar; a layout wider than that scrolls.
TEST_F(ScreenRoom, AWindowFillingTheScreenLeavesTheStatusBarInSight) {
  for (int wide : {0, 3000}) {
    SCOPED_TRACE(wide);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel("graph", &dialog);
    label->setMinimumWidth(wide);
    layout->addWidget(label);
    FillAboveStatusBar(dialog, 30);
    dialog.show();
    const QRect area = Area(dialog);
    const QRect above(area.topLeft(), QSize(area.width(), area.height() - 30));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.frameGeometry() == above; }, 20000));
    EXPECT_EQ(dialog.frameGeometry(), above);
    EXPECT_EQ(dialog.findChild<QScrollArea*>() != nullptr, wide > 0);
  }
}

// The window left out (the main window) keeps the size it was given.
TEST_F(ScreenRoom, TheWindowLeftOutKeepsItsSize) {
  QWidget other;
  for (QWidget* w : {main_, &other}) {
    w->resize(Area(*w).width() + 100, 100);
    w->show();
  }
  EXPECT_TRUE(FitsOnScreen(other));
  EXPECT_EQ(main_->width(), Area(*main_).width() + 100);
  main_->hide();
}

}  // namespace
}  // namespace quorvane::shell
