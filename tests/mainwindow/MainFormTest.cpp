// Closing the main window, and its menu bar. (Its captions and File > Exit Program are
// checked through the drive tool, tests/tools/DriveToolTest.cpp.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QSplitter>
#include <QTest>
#include <QTemporaryDir>

#include "mainwindow/MainForm.h"
#include "support/WindowLook.h"

namespace quorvane::mainwindow {
namespace {

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
    ws.settings.Comm.ModemString = "ATZ";
    store->onSave = [this](const QString& section, const QString& key, const QString&) {
      writes.push_back(section + "/" + key);
    };
  }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  std::vector<QString> writes;
};

TEST_F(MainFormTest, ClosingTheWindowWritesTheModemStringAndTheExitSet) {
  MainForm form(ws, *store);
  form.show();  // the saved view comes back, and is saved again
  writes.clear();
  form.close();
  ASSERT_EQ(writes.size(), 26u);
  EXPECT_EQ(writes.front(), "Communications/ModemString");
  EXPECT_EQ(writes.back(), "FFT/Hanning");
  EXPECT_EQ(store->GetSetting("Communications", "ModemString", ""), "ATZ");
}

// The menu bar can be reached: nothing lies over it, and a click at its
// first title opens that menu.
TEST_F(MainFormTest, TheMenuBarCanBeReached) {
  MainForm form(ws, *store);
  form.show();
  EXPECT_EQ(testsupport::MenuBarFaults(form).join(" | ").toStdString(), "");
}

// At 12 points on a 1024-pixel-wide window, with a long mount point in the
// drive list, the folder side takes no more than its share and its divider
// can be dragged to make it narrower.
TEST_F(MainFormTest, TheFolderSideKeepsItsShareAndItsDividerMoves) {
  const QFont font = QApplication::font();
  QFont large = font;
  large.setPointSizeF(12);
  QApplication::setFont(large);
  {
    MainForm form(ws, *store);
    auto* drives = form.findChild<QComboBox*>("Drive1");
    ASSERT_NE(drives, nullptr);
    drives->addItem(QStringLiteral("/media/site-engineer/SEISMOGRAPH-DOWNLOADS-NORTH-QUARRY-2026/"));
    form.resize(1024, 700);
    form.show();
    auto* splitter = form.findChild<QSplitter*>();
    ASSERT_NE(splitter, nullptr);
    QWidget* folders = splitter->widget(0);
    // The window's layout runs from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return folders->width() > 0 && folders->width() <= form.width() / 3; }, 20000))
        << folders->width() << " of " << form.width();
    EXPECT_LE(folders->minimumSizeHint().width(), form.width() / 4);
    splitter->setSizes({folders->width() / 2, splitter->width() - folders->width() / 2});
    EXPECT_TRUE(QTest::qWaitFor([&] { return folders->width() < form.width() / 4; }, 20000))
        << folders->width() << " of " << form.width();
  }
  QApplication::setFont(font);
}

}  // namespace
}  // namespace quorvane::mainwindow
