// The main window's analysis commands as a new user meets them: a fresh
// settings store, the databases the start-up creates, and the views the
// program installs. Each command opens the analysis window on its view with
// no message on the way.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include "analysiswindow/Standardwave.h"
#include "mainwindow/MainForm.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "program/ProgramParts.h"
#include "shell/Databases.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

// Drives the main form through the commands in its table and records what the analysis window
// shows for each. The showModal hook stands in for a dialog's own loop: it shows the window,
// copies the process type and both band boxes into `seen`, hides the window and returns. `seen`
// and the message log are cleared before each command, so nothing left by an earlier one can pass
// for a new result. The start-up folder is stored before the settings are loaded, and a grid row
// is made current before the first command runs.
TEST(AnalysisLaunchers, EachOpensItsViewOnAFreshSettingsStoreWithoutAMessage) {
  QTemporaryDir dir;
  const QString events = dir.filePath("events");
  ASSERT_TRUE(QDir().mkpath(events));
  testsupport::SynthOptions o;
  o.recordLength = 2048;
  testsupport::WriteFile(QDir(events).filePath("EV001.DTB").toStdString(),
                         testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));

  shell::Workspace ws;
  auto sink = std::make_shared<platform::QueuedMessageSink>();
  ws.messages = sink;
  ws.desktop = std::make_shared<platform::RecordingDesktop>();
  ws.ProgramFolder = dir.path();
  ASSERT_TRUE(shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok);
  shell::SettingsStore store(dir.filePath("fresh.ini"));
  store.SaveSetting("Startup", "DefaultPath", events);
  std::array<std::string, 6> comments;
  shell::LoadProgramSettings(store, ws.settings, comments, dir.path());

  MainForm form(ws, store);
  program::InstallProgramParts(ws, store, &form);
  struct Seen {
    int mode = -1;
    QString low, high;
  };
  // Stays empty until the hook meets an analysis window, which tells "no window opened" from
  // "opened with wrong values".
  std::optional<Seen> seen;
  form.showModal = [&](QDialog& d) {
    auto* w = qobject_cast<analysiswindow::Standardwave*>(&d);
    // Other dialogs are closed at once with 0 and leave `seen` empty.
    if (!w) return 0;
    // Shown as the program shows it: the first showing activates the view.
    w->show();
    seen = Seen{ws.ProcessType, w->LowHz->text(), w->UpHz->text()};
    w->hide();
    return 0;
  };
  form.show();
  QTableView* grid = form.findChild<QTableView*>("MSFlexGrid1");
  ASSERT_EQ(form.ReviewList().Count(), 1);
  grid->setCurrentIndex(grid->model()->index(0, 1));

  const struct {
    const char* command;
    int mode;  // the view the window shows once activated
    const char* low;
    const char* high;
  } cases[] = {
      {"Command_DisplayWaveForm", 0, "", ""},   {"Menu_Analysis_Display", 0, "", ""},
      {"Menu_PopUpGraphWaveForm", 0, "", ""},   {"Command_FFTAnalysis", 1, "1", "100"},
      {"Menu_Analysis_FFT", 1, "1", "100"},     {"Menu_PopUpGraphFFT", 1, "1", "100"},
      {"Command_VFAnalysis", 2, "1", "100"},    {"Menu_Analysis_Curves", 2, "1", "100"},
      {"Menu_PopUpGraphCurves", 2, "1", "100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    seen.reset();
    sink->ClearLog();
    // A name with no tool button behind it gives null here and is then looked up as an action.
    if (auto* button = form.findChild<QToolButton*>(c.command)) {
      ASSERT_TRUE(button->isEnabled());
      button->click();
    } else {
      ASSERT_TRUE(form.Action(c.command)->isEnabled());
      form.Action(c.command)->trigger();
    }
    // Ends the test if no window opened, since the lines below read through `seen`.
    ASSERT_TRUE(seen);
    EXPECT_EQ(sink->Texts().join(" | ").toStdString(), "");
    EXPECT_EQ(seen->mode, c.mode);
    // For mode 0 the band boxes are not compared; the table's empty strings are only fillers.
    if (c.mode != 0) {
      EXPECT_EQ(seen->low, QString::fromLatin1(c.low));
      EXPECT_EQ(seen->high, QString::fromLatin1(c.high));
    }
  }
}

}  // namespace
}  // namespace quorvane::mainwindow
