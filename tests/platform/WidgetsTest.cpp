// The shared window controls and services: picture box, scroll bar,
// validated box, message queue, handler boundary.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/stat.h>

#include "common/Checked.h"
#include "common/RuntimeError.h"
#include "platform/widgets/BarProgress.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/GridEntries.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/SlotGuard.h"
#include "platform/widgets/ValidatedBox.h"
#include "platform/widgets/VbScrollBar.h"

namespace quorvane::platform {
namespace {

TEST(PictureBox, MousePositionsArriveInTheUserScaleAndClsRemovesTheOverlays) {
  PictureBox box(TextMetrics::Synthetic());
  box.resize(200, 100);
  box.show();
  box.SettleResize();
  OutputDevice& d = box.Device();
  d.Scale(0, 1, 10, -1);  // x 0..10, y from 1 at the top to -1 at the bottom
  QSignalSpy down(&box, &PictureBox::MouseDown);
  QTest::mousePress(&box, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 75));
  ASSERT_EQ(down.size(), 1);
  EXPECT_EQ(down[0][0].toInt(), 1);
  EXPECT_EQ(down[0][1].toInt(), 1);
  EXPECT_DOUBLE_EQ(down[0][2].toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(down[0][3].toDouble(), -0.5);

  d.Line(0, 0, 10, 0);
  box.SetOverlay(QStringLiteral("Locator"), OverlayKind::Line, 5, 1, 5, -1, 255);
  auto recording = box.Recording();
  ASSERT_EQ(recording.size(), 2u);
  EXPECT_EQ(recording[1], R"({"op":"overlay","page":1,"scale":[0,1,10,-2],"name":"Locator","kind":"line",)"
                          R"("x1":5,"y1":1,"x2":5,"y2":-1})");
  d.Cls();
  EXPECT_TRUE(box.Overlays().empty());
  recording = box.Recording();
  ASSERT_EQ(recording.size(), 1u);  // the drawing before Cls is gone with it
  EXPECT_NE(recording[0].find(R"("op":"cls")"), std::string::npos);
  box.SetToolTipText(QStringLiteral("0.0125 in/s"));
  EXPECT_EQ(box.ToolTipText(), "0.0125 in/s");
}

TEST(PictureBox, ADrawingRunsOnceAfterAResizeHasSettledAndPaintingOnlyCopiesTheCache) {
  PictureBox box(TextMetrics::Synthetic());
  box.resize(100, 50);
  box.show();
  box.SettleResize();
  int drawings = 0;
  QObject::connect(&box, &PictureBox::Resized, [&] {
    ++drawings;
    box.Device().Cls();
    box.Device().Line(0, 0, box.Device().ScaleWidth(), box.Device().ScaleHeight());
  });
  box.resize(300, 150);
  box.resize(320, 160);
  box.repaint();
  EXPECT_EQ(drawings, 0);
  box.SettleResize();
  EXPECT_EQ(drawings, 1);
  EXPECT_EQ(box.Image().size(), QSize(320, 160));
  EXPECT_DOUBLE_EQ(box.TwipsWidth(), 320 * 1440.0 / box.logicalDpiX());
  box.repaint();
  EXPECT_EQ(drawings, 1);
}

// A decoder gives the bar a value every few samples: the bar shows the first
// value of a range, the last one, and otherwise one every 50 ms; the window's
// events run at most every 50 ms; a bar closed meanwhile ends nothing.
TEST(BarProgress, ValuesAndYieldsAreThrottledToFiftyMilliseconds) {
  int64_t now = 1000;
  auto bar = std::make_unique<QProgressBar>();
  BarProgress progress(bar.get(), [&now] { return now; });
  progress.SetRange(1, 500);
  EXPECT_EQ(bar->minimum(), 1);
  EXPECT_EQ(bar->maximum(), 500);
  progress.SetValue(100);
  EXPECT_EQ(bar->value(), 100);  // the first value of the range
  now += 49;
  progress.SetValue(200);
  EXPECT_EQ(bar->value(), 100);
  progress.SetValue(500);
  EXPECT_EQ(bar->value(), 500);  // the last value always shows
  now += 50;
  progress.SetValue(300);
  EXPECT_EQ(bar->value(), 300);
  progress.SetRange(0, 24);  // a new range shows its first value at once
  progress.SetValue(1);
  EXPECT_EQ(bar->value(), 1);
  progress.SetRange(10, 5);  // an upside-down range is empty, not refused
  EXPECT_EQ(bar->maximum(), 10);

  int ran = 0;
  const auto post = [&] { QTimer::singleShot(0, [&ran] { ++ran; }); };
  progress.Yield();  // more than 50 ms since the start: the events run
  post();
  progress.Yield();
  EXPECT_EQ(ran, 0);  // 50 ms have not passed since the last yield
  now += 50;
  progress.Yield();
  EXPECT_EQ(ran, 1);
  post();
  now += 10;
  progress.Yield();
  EXPECT_EQ(ran, 1);
  QApplication::processEvents();

  bar.reset();
  now += 100;
  progress.SetRange(0, 10);
  progress.SetValue(5);
  progress.Yield();
}

TEST(VbScrollBar, MinAboveMaxClampsCodeValuesAndChangeFiresForCodeToo) {
  VbScrollBar bar(Qt::Vertical);
  QList<int> changes;
  QObject::connect(&bar, &VbScrollBar::Change, [&](int v) { changes << v; });
  bar.SetRange(100, 0);  // 100 at the top, 0 at the bottom
  EXPECT_EQ(bar.Value(), 0);
  EXPECT_EQ(bar.value(), 100);  // the thumb at the bottom
  EXPECT_TRUE(changes.isEmpty());
  bar.SetValue(30);
  EXPECT_EQ(bar.value(), 70);
  EXPECT_FALSE(bar.Clamped());
  bar.SetValue(250);  // a stored value out of range pins the bar at the top
  EXPECT_EQ(bar.Value(), 100);
  EXPECT_EQ(bar.value(), 0);
  EXPECT_TRUE(bar.Clamped());
  bar.SetValue(100);  // no change, no event
  EXPECT_EQ(changes, (QList<int>{30, 100}));
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the user steps down
  EXPECT_EQ(bar.Value(), 99);
  EXPECT_FALSE(bar.Clamped());
  EXPECT_FALSE(bar.hasTracking());
}

class ValidatedBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(200, 100);
    for (ValidatedBox* b : {&first, &second}) {
      b->validate = [this](ValidatedBox& box) {
        bool number = false;
        box.text().toDouble(&number);
        if (!number) messages << box.objectName();
        return number;
      };
    }
    first.setObjectName("Text_Time");
    second.setObjectName("Text_Scale");
    first.SetValidText("1.5");
    second.SetValidText("2");
    window.show();
  }
  static void LoseFocus(QWidget* w, Qt::FocusReason reason) {
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(w, &out);
  }
  QWidget window;
  ValidationGroup group;
  ValidatedBox first{group, &window};
  ValidatedBox second{group, &window};
  QStringList messages;
};

TEST_F(ValidatedBoxTest, ARejectedEntryGivesOneMessageRestoresTheTextAndChecksTheNextEntry) {
  QSignalSpy lost(&first, &ValidatedBox::LostFocus);
  first.setText("abc");
  LoseFocus(&first, Qt::ActiveWindowFocusReason);  // a box opened: nothing checked
  EXPECT_TRUE(messages.isEmpty());
  // The user types letters and clicks into the other box: one message, the
  // text put back, the focus back in the first box, and the other box's
  // leave for that is not checked.
  QApplication::setActiveWindow(&window);
  first.setFocus();
  second.setText("also bad");
  second.setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(messages, QStringList{"Text_Time"});
  EXPECT_EQ(first.text(), "1.5");
  EXPECT_TRUE(first.hasFocus());
  EXPECT_FALSE(group.SkipValidation);
  // The next entry is checked and taken, in the same box or another.
  first.setText("2.25");
  first.Leave();
  EXPECT_EQ(first.LastValid(), "2.25");
  EXPECT_EQ(lost.size(), 1);
  second.Leave();
  EXPECT_EQ(messages, (QStringList{"Text_Time", "Text_Scale"}));
  // A rejection checked through Leave (no box took the focus) skips nothing.
  first.setText("x");
  first.Leave();
  first.setText("3");
  first.Leave();
  EXPECT_EQ(messages.size(), 3);
  EXPECT_EQ(first.LastValid(), "3");
}

// Commit puts only an entry typed since the last check through the check:
// a box with nothing typed (its text shown as set, set by code even when it
// is no number, or typed and checked already) is left as it is, unchecked,
// and so is the window whose focus is in it.
TEST_F(ValidatedBoxTest, CommitChecksOnlyAnEntryTypedSinceTheLastCheck) {
  struct Case {
    const char* name;
    std::function<void()> before;
    bool taken;
    int checks;
    const char* shown;
    const char* lastValid;
  };
  auto type = [this](const char* text) {
    first.selectAll();
    QTest::keyClicks(&first, QString::fromLatin1(text));
  };
  const Case cases[] = {
      {"nothing done", [] {}, true, 0, "1.5", "1.5"},
      {"set by code, no number", [this] { first.setText("abc"); }, true, 0, "abc", "1.5"},
      {"typed and left", [&] { type("2"); first.Leave(); }, true, 0, "2", "2"},
      {"typed, then set by code", [&] { type("x"); first.SetValidText("3"); }, true, 0, "3", "3"},
      {"typed", [&] { type("4"); }, true, 1, "4", "4"},
      {"typed, no number", [&] { type("4x"); }, false, 1, "1.5", "1.5"},
  };
  int checks = 0;
  first.validate = [&checks](ValidatedBox& box) {
    ++checks;
    bool number = false;
    box.text().toDouble(&number);
    return number;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    first.SetValidText("1.5");
    first.setFocus();
    c.before();
    checks = 0;
    QSignalSpy lost(&first, &ValidatedBox::LostFocus);
    // Through the window, as a command commits the box with its focus.
    ASSERT_EQ(window.focusWidget(), &first);
    EXPECT_EQ(CommitPendingEdit(window), c.taken);
    EXPECT_EQ(first.Commit(), true) << "a second commit finds nothing typed";
    EXPECT_EQ(checks, c.checks);
    EXPECT_EQ(lost.size(), c.taken ? c.checks : 0);
    EXPECT_EQ(first.text().toStdString(), c.shown);
    EXPECT_EQ(first.LastValid().toStdString(), c.lastValid);
    EXPECT_EQ(window.focusWidget(), &first);
    EXPECT_FALSE(group.SkipValidation);
  }
}

// Enter in a box may press its dialog's default button: the entry is
// checked first; a refused one gets its one message and goes no further,
// a taken one (or nothing typed) lets the button act.
TEST(ValidatedBoxEnter, ARefusedEntryDoesNotPressTheDefaultButton) {
  struct Case {
    const char* typed;  // nothing: the box as shown
    Qt::Key key;
    bool pressed;
    int checks;
    const char* shown;
  } const cases[] = {{"2.5", Qt::Key_Return, true, 1, "2.5"},  {"abc", Qt::Key_Return, false, 1, "1.5"},
                     {"7", Qt::Key_Enter, true, 1, "7"},        {"-x", Qt::Key_Enter, false, 1, "1.5"},
                     {nullptr, Qt::Key_Return, true, 0, "1.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed ? c.typed : "(nothing)") + (c.key == Qt::Key_Enter ? " Enter" : " Return"));
    QDialog dialog;
    ValidationGroup group;
    ValidatedBox box(group, &dialog);
    QPushButton ok(QStringLiteral("OK"), &dialog);
    ok.move(0, 40);
    ok.setDefault(true);
    int checks = 0;
    QStringList messages;
    box.validate = [&](ValidatedBox& b) {
      ++checks;
      bool number = false;
      b.text().toDouble(&number);
      if (!number) messages << b.text();
      return number;
    };
    box.SetValidText("1.5");
    dialog.show();
    box.setFocus();
    if (c.typed) {
      box.selectAll();
      QTest::keyClicks(&box, QString::fromLatin1(c.typed));
    }
    QSignalSpy clicked(&ok, &QPushButton::clicked);
    QTest::keyClick(&box, c.key);
    EXPECT_EQ(clicked.size(), c.pressed ? 1 : 0);
    EXPECT_EQ(checks, c.checks);
    EXPECT_EQ(messages.size(), c.pressed ? 0 : 1);
    EXPECT_EQ(box.text().toStdString(), c.shown);
    EXPECT_FALSE(box.isModified());
    EXPECT_EQ(dialog.focusWidget(), &box);
  }
}

// A model whose cells refuse the entry "bad", noting every refusal.
class RefusingModel : public QStandardItemModel {
 public:
  RefusingModel() : QStandardItemModel(2, 2) {}
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role == Qt::EditRole && value.toString() == QLatin1String("bad")) {
      ++refusals;
      return false;
    }
    return QStandardItemModel::setData(index, value, role);
  }
  int refusals = 0;
};

// A dialog with an editing grid keeps what was typed however it closes: the
// entry still in its cell's editor goes to the model and the waiting row is
// stored first; a refusal of either keeps the dialog open.
TEST(EntryDialog, AnOpenEntryAndTheWaitingRowAreStoredBeforeItClosesOrItStaysOpen) {
  EntryDialog dialog;
  RefusingModel model;
  QTableView grid(&dialog);
  grid.setModel(&model);
  int stores = 0;
  bool storeRefuses = false;
  dialog.Entries().Watch(grid, [&] {
    ++stores;
    return !storeRefuses;
  });
  dialog.show();
  const auto typeInto = [&](int row, const QString& text) {
    const QModelIndex cell = model.index(row, 1);
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    EXPECT_TRUE(CellEditorOpen(grid));
  };
  // Refused by the model: the editor closes, the dialog stays, nothing is
  // judged twice.
  typeInto(0, "bad");
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(model.refusals, 1);
  EXPECT_EQ(stores, 0);
  EXPECT_FALSE(CellEditorOpen(grid));
  // Taken, but the waiting row is refused: still open.
  typeInto(0, "good");
  storeRefuses = true;
  dialog.close();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(model.index(0, 1).data().toString(), "good");
  EXPECT_EQ(stores, 1);
  // Taken and stored: closed, by the close box as by Escape or accept.
  storeRefuses = false;
  typeInto(1, "kept");
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(model.index(1, 1).data().toString(), "kept");
  EXPECT_EQ(stores, 2);
  EXPECT_TRUE(TakeCellEntry(grid)) << "no editor open: nothing to take";
}

TEST(QueuedMessageSink, RepliesGoToThePromptsTheyFitAndEveryMessageIsLogged) {
  QueuedMessageSink sink;
  sink.Queue({"save:/tmp/a.pdf", "no", "text:255"});
  // The head does not fit an OK box: it stays, the box gives OK.
  sink.Inform("Done", 1900);
  EXPECT_TRUE(sink.AskYesNo("Replace?", 4134));  // "no" is not at the head yet: the default, Yes
  EXPECT_EQ(sink.SaveFileName({}).value_or(""), "/tmp/a.pdf");
  EXPECT_FALSE(sink.AskYesNo("Replace?", 4134, nullptr, false));
  EXPECT_EQ(sink.ChooseColor(0, nullptr).value_or(-1), 255);
  EXPECT_FALSE(sink.OpenFileName({}).has_value());  // an empty queue cancels a dialog
  ASSERT_EQ(sink.Log().size(), 6u);
  EXPECT_EQ(sink.Log()[0].number, 1900);
  EXPECT_EQ(sink.Log()[0].reply, "ok");
  EXPECT_EQ(sink.Log()[1].reply, "yes");
  EXPECT_EQ(sink.Log()[3].reply, "no");
  EXPECT_EQ(sink.Log()[5].reply, "cancel");
  EXPECT_EQ(sink.Texts(), (QStringList{"Done", "Replace?", "Replace?"}));
}

TEST(HandlerBoundary, AnErrorEndsTheHandlerWithItsDescriptionAndTheArrow) {
  QueuedMessageSink sink;
  QWidget owner;
  int after = 0;
  SetBusyPointer(true);
  SetBusyPointer(true);  // one state, not a stack
  const bool ok = RunGuarded(sink, &owner, [&] {
    Divide(1, 0);
    ++after;
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(BusyPointerShown());
  ASSERT_EQ(sink.Log().size(), 1u);
  EXPECT_EQ(sink.Log()[0].error, kErrDivisionByZero);
  EXPECT_EQ(sink.Log()[0].text, "Division by zero");
  // A connected slot gets the same boundary.
  QPushButton button;
  QObject::connect(&button, &QPushButton::clicked, Guarded(sink, &owner, [](bool) { Log(-1); }));
  button.click();
  EXPECT_EQ(sink.Log().back().error, kErrInvalidArgument);
}

TEST(HandlerBoundary, ARunAskedForDuringARunIsMergedAndRunsAfterIt) {
  ReentryGate gate;
  QStringList runs;
  std::function<void()> draw = [&] {
    runs << "draw";
    if (runs.size() == 1) {
      EXPECT_FALSE(gate.Run(draw));  // asked twice while yielding: merged
      EXPECT_FALSE(gate.Run(draw));
    }
  };
  EXPECT_TRUE(gate.Run(draw));
  EXPECT_EQ(runs.size(), 2);
  EXPECT_FALSE(gate.Busy());
}

TEST(RecordingDesktop, RecordsEveryRequestWithItsArguments) {
  RecordingDesktop desktop;
  desktop.Open(QUrl::fromLocalFile("/tmp/report.odt"));
  desktop.Start("Zestrel", {"karvel"});
  desktop.Help(1900, QUrl::fromLocalFile("/help/1900.html"));
  ASSERT_EQ(desktop.Requests().size(), 3u);
  EXPECT_EQ(desktop.Requests()[0].args, QStringList{"/tmp/report.odt"});
  EXPECT_EQ(desktop.Requests()[1].args, (QStringList{"Zestrel", "karvel"}));
  EXPECT_EQ(desktop.Requests()[2].context, 1900);
}

// The mail program is handed over and left running: a program that waits
// for the user does not hold the window. One that cannot be started is
// reported as such.
TEST(SystemDesktop, TheMailProgramRunsOnItsOwnAndOneThatCannotStartIsReported) {
  QTemporaryDir bin;
  ASSERT_TRUE(bin.isValid());
  const QByteArray go = QFile::encodeName(bin.filePath("go"));
  ASSERT_EQ(::mkfifo(go.constData(), 0600), 0);
  // Writes its arguments, then waits until the test lets it go.
  const QString program = bin.filePath("xdg-email");
  {
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nread line < \"${0%/*}/go\"\n");
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(bin.path()));
  // A mail program named in MAILER: no desktop query comes first.
  const bool hadMailer = qEnvironmentVariableIsSet("MAILER");
  const QByteArray mailer = qgetenv("MAILER");
  qputenv("MAILER", "mail-program");
  SystemDesktop desktop;
  const bool started = desktop.Mail({"--utf8", "--subject", "Seismograph Data"});
  QTemporaryDir empty;
  qputenv("PATH", QFile::encodeName(empty.path()));
  const bool missing = desktop.Mail({"--utf8"});
  qputenv("PATH", path);
  ASSERT_TRUE(started) << "the call returned while the mail program still waits";
  EXPECT_FALSE(missing);
  // The program starts from the event loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program + ".args"); }, 10000));
  if (hadMailer)
    qputenv("MAILER", mailer);
  else
    qunsetenv("MAILER");
  // Opening the pipe meets the waiting program: its arguments are written.
  {
    QFile release(QString::fromLocal8Bit(go));
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    release.write("go\n");
  }
  QFile args(program + ".args");
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  EXPECT_EQ(args.readAll(), "--utf8\n--subject\nSeismograph Data\n");
}

}  // namespace
}  // namespace quorvane::platform
