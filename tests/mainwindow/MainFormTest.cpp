// The main window's frame and the two ways out of the program.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <algorithm>
#include <QMenu>
#include <QTemporaryDir>

#include "mainwindow/MainForm.h"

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
  int Count(const QString& key) const { return static_cast<int>(std::count(writes.begin(), writes.end(), key)); }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  std::vector<QString> writes;
};

TEST_F(MainFormTest, CaptionsComeFromTheStringTable) {
  MainForm form(ws, *store);
  EXPECT_EQ(form.objectName(), "MainForm");
  EXPECT_EQ(form.findChild<QMenu*>("Menu_File")->title(), "&File");
  EXPECT_EQ(form.findChild<QAction*>("Menu_File_Exit_Program")->text(), "Exit Program");
  ws.strings.SetLanguageOffset(10000);
  form.ResourceStrings();
  EXPECT_EQ(form.Menu_File_Exit_Program->text(), "Salir del programa");
  EXPECT_EQ(form.StatusPanels[0]->text(), "Karvel Seismographs");
}

TEST_F(MainFormTest, ClosingTheWindowWritesTheModemStringAndTheExitSet) {
  MainForm form(ws, *store);
  writes.clear();
  form.show();
  form.close();
  ASSERT_EQ(writes.size(), 26u);
  EXPECT_EQ(writes.front(), "Communications/ModemString");
  EXPECT_EQ(writes.back(), "FFT/Hanning");
  EXPECT_EQ(store->GetSetting("Communications", "ModemString", ""), "ATZ");
}

TEST_F(MainFormTest, ExitProgramWritesTheExitSetTwiceAndTheModemStringOnce) {
  MainForm form(ws, *store);
  writes.clear();
  form.show();
  form.findChild<QAction*>("Menu_File_Exit_Program")->trigger();
  EXPECT_EQ(Count("Communications/ModemString"), 1);
  EXPECT_EQ(Count("FFT/Hanning"), 2);
  EXPECT_EQ(writes.size(), 51u);
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace quorvane::mainwindow
