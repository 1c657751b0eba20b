// The Save command from the analysis window's button and menu entry.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QToolButton>

#include "analysiswindow/WindowFixture.h"
#include "analysisoutput/SaveInstall.h"

namespace quorvane::analysisoutput {
namespace {

class SaveFromWindow : public analysiswindow::testing::WindowTest {
 protected:
  // The base set-up runs first, and the command enters the catalog before a test calls `Open`, so
  // the window is built with Save already installed. The test keeps its own pointer to the command
  // to read `FileName` afterwards.
  void SetUp() override {
    WindowTest::SetUp();
    InstallSaveCommand(catalog, save);
    ws.CurrentFolder = dir.path() + "/";
    ws.events.Current.CurrentFileName = "x.dtb";
  }
  QByteArray Read(const QString& name) const {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  std::shared_ptr<SaveCommand> save = std::make_shared<SaveCommand>();
};

TEST_F(SaveFromWindow, TheButtonWritesTheEventTextFileWithTheEditedHeadings) {
  Open(0);
  // The heading is changed in the window only, so finding it in the file shows that the edit box's
  // text reaches the writer. The answers are queued before the click because `click` runs the
  // whole command before it returns.
  Find<QLineEdit>("Text1_2")->setText("Edited heading");
  ASSERT_TRUE(Find<QToolButton>("Command_Save")->isEnabled());
  sink->Queue({"save:" + dir.filePath("x.txt"), "no"});
  Find<QToolButton>("Command_Save")->click();
  const QByteArray text = Read("x.txt");
  EXPECT_TRUE(text.contains("\r\nEdited heading\r\n")) << text.left(300).toStdString();
  EXPECT_EQ(save->FileName(), dir.filePath("x.txt"));
}

TEST_F(SaveFromWindow, SaveIsOnInEveryModeWhoseWriterExistsAndFollowsTheMode) {
  const struct {
    int mode;
    bool on;
  } cases[] = {{0, true}, {1, true}, {10, true}, {51, true}, {31, true}, {42, true}, {60, false}, {65, false}};
  for (const auto& c : cases) {
    window.reset();
    Open(c.mode);
    EXPECT_EQ(Find<QToolButton>("Command_Save")->isEnabled(), c.on) << c.mode;
    EXPECT_EQ(Item("Menu_Options_Save")->isEnabled(), c.on) << c.mode;
  }
  // Leaving the comparison for the standard view turns Save on.
  window.reset();
  Open(60);
  // The same window stays open here while the mode goes from 60 to 0, so the button has to be
  // updated on the mode change and not just when a window opens.
  Find<QToolButton>("Command_Basic")->click();
  ASSERT_EQ(ws.ProcessType, 0);
  EXPECT_TRUE(Find<QToolButton>("Command_Save")->isEnabled());
}

TEST_F(SaveFromWindow, TheMenuEntryDoesWhatTheButtonDoesInTheConvertedModes) {
  // Converted half cycles of one point a channel.
  ws.analysis.ConvertCurveFrequencies.Reset(0, 2, 0, 1);
  ws.analysis.ConvertCurvePeaks.Reset(0, 2, 0, 1);
  for (int c = 0; c < 3; ++c) {
    ws.analysis.ConvertCurveFrequencies(c, 1) = 10.0f;
    ws.analysis.ConvertCurvePeaks(c, 1) = 0.01f;
  }
  Open(42);
  sink->Queue({"save:" + dir.filePath("c.pvf"), "no"});
  Item("Menu_Options_Save")->trigger();
  const QByteArray menu = Read("c.pvf");
  EXPECT_TRUE(menu.startsWith("Particle Velocity and Frequency Data File - Acceleration\r\n")) << menu.toStdString();
  sink->Queue({"save:" + dir.filePath("d.pvf"), "no"});
  Find<QToolButton>("Command_Save")->click();
  // The file's text holds its own path, so the two outputs differ in the name. Putting c.pvf in
  // place of d.pvf makes them comparable byte for byte.
  EXPECT_EQ(Read("d.pvf").replace("d.pvf", "c.pvf"), menu);
}

}  // namespace
}  // namespace quorvane::analysisoutput
