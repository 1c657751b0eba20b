// Message boxes and file dialogs belong to a window: the one they were
// given when it is shown, else the window the user works in; a box is
// centred on it. File dialogs start in the folder the user works in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/widgets/MessageSink.h"

namespace quorvane::platform {
namespace {

class MessageOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    main.setObjectName("main");
    main.setGeometry(300, 200, 600, 400);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, 20000));
  }
  // Runs `look` on the modal dialog the sink opens next, then closes it.
  template <typename D>
  void WhenShown(std::function<void(D&)> look) {
    QTimer::singleShot(0, [look] {
      auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      look(*dialog);
      dialog->reject();
    });
  }
  QWidget main;
};

// The window a box belongs to.
TEST_F(MessageOwnerTest, EachBoxBelongsToAShownWindow) {
  QWidget child(&main);
  QDialog hidden(&main);  // a window loaded but not shown
  QWidget alone;          // a window never shown, with no window above it
  EXPECT_EQ(BoxOwner(&child), &main);
  EXPECT_EQ(BoxOwner(&main), &main);
  EXPECT_EQ(BoxOwner(&hidden), &main);
  EXPECT_EQ(BoxOwner(&alone), &main) << "the active window";
  EXPECT_EQ(BoxOwner(nullptr), &main) << "the active window";

  QDialog modal(&main);
  modal.setWindowModality(Qt::ApplicationModal);
  modal.show();
  EXPECT_EQ(BoxOwner(nullptr), &modal) << "the modal dialog on top";
  EXPECT_EQ(BoxOwner(&child), &main) << "a box given its window keeps it";
  modal.hide();

  main.hide();
  EXPECT_EQ(BoxOwner(nullptr), nullptr) << "no window shown";
}

// A box with no owner of its own is centred on the window the user works
// in, never left without a window.
TEST_F(MessageOwnerTest, ABoxWithoutOwnerIsCentredOnTheActiveWindow) {
  BoxMessageSink sink(QStringLiteral("Quorvane 2003"));
  QWidget* parent = nullptr;
  QPoint centre;
  WhenShown<QMessageBox>([&](QMessageBox& box) {
    parent = box.parentWidget();
    centre = box.frameGeometry().center();
  });
  sink.Inform(QStringLiteral("/data/list.txt: The disk is full."));
  EXPECT_EQ(parent, &main);
  EXPECT_LE((centre - main.frameGeometry().center()).manhattanLength(), 40)
      << centre.x() << "," << centre.y() << " against " << main.frameGeometry().center().x() << ","
      << main.frameGeometry().center().y();

  // Given a window that is not shown, the box goes to the shown one.
  QDialog hidden(&main);
  Message m;
  m.text = QStringLiteral("No Email Addresses");
  m.owner = &hidden;
  WhenShown<QMessageBox>([&](QMessageBox& box) { parent = box.parentWidget(); });
  sink.Show(m);
  EXPECT_EQ(parent, &main);
}

// Where a file dialog starts: the request's folder as named, else the
// working folder while it is there, else the home folder; a whole path
// stands as it is.
TEST_F(MessageOwnerTest, FileDialogsStartInTheFolderTheUserWorksIn) {
  QTemporaryDir work;
  const QString folder = work.path();
  const QString gone = folder + "/gone";
  ASSERT_TRUE(QDir(folder).mkdir("sub"));
  const struct {
    const char* working;  // "W": the working folder, "G": one that is gone
    QString requestFolder, fileName, start;
  } cases[] = {
      {"W", {}, {}, folder},
      {"W", {}, "list.txt", folder + "/list.txt"},
      {"W", folder + "/sub", "a.reg", folder + "/sub/a.reg"},
      {"W", gone, "a.reg", gone + "/a.reg"},
      {"W", {}, "/var/tmp/b.reg", "/var/tmp/b.reg"},
      {"", {}, "abc.reg", QDir::homePath() + "/abc.reg"},
      {"G", {}, "abc.reg", QDir::homePath() + "/abc.reg"},
  };
  QueuedMessageSink queued;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start.toStdString());
    const QString working = QString::fromLatin1(c.working) == "W"   ? folder + "/"
                            : QString::fromLatin1(c.working) == "G" ? gone
                                                                    : QString();
    queued.SetWorkingFolder(working);
    FileRequest request;
    request.folder = c.requestFolder;
    request.fileName = c.fileName;
    EXPECT_EQ(queued.StartPath(request), c.start);
    queued.SaveFileName(request);
    EXPECT_EQ(queued.Log().back().proposed, c.start);
  }

  // The real dialog: over its window, in the working folder, with the name.
  BoxMessageSink sink;
  sink.SetWorkingFolder(folder + "/");
  QWidget* parent = nullptr;
  QString directory, selected;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    parent = dialog.parentWidget();
    directory = dialog.directory().absolutePath();
    selected = dialog.selectedFiles().value(0);
  });
  FileRequest request;
  request.fileName = QStringLiteral("list.txt");
  request.filter = QStringLiteral("TXT (*.txt)");
  EXPECT_FALSE(sink.SaveFileName(request).has_value());
  EXPECT_EQ(parent, &main);
  EXPECT_EQ(directory, QDir(folder).absolutePath());
  EXPECT_EQ(selected, QDir(folder).absoluteFilePath("list.txt"));
}

}  // namespace
}  // namespace quorvane::platform
