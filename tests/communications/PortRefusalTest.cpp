// A port the user may not open: both communications windows say it was
// refused for permission, name the device's group and say what to do; a
// port another program holds is in use; any other failure keeps the
// system's own text.
#include <gtest/gtest.h>

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "communications/Comm_Binary.h"
#include "communications/Communications_Simple.h"
#include "instrument/DeviceAccess.h"
#include "instrument/SerialLine.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/PeerTerminal.h"

namespace quorvane::communications {
namespace {

// The system's answer about the device, given by the test: a test run as
// root is refused nothing.
struct AnsweredAccess : instrument::DeviceAccess {
  bool refused = false;
  QString group;
  bool PermissionRefused(const QString&) const override { return refused; }
  QString Group(const QString&) const override { return group; }
};

class PortRefusalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.ProgramFolder = dir.filePath(QStringLiteral("program"));
    QDir().mkpath(ws.ProgramFolder);
    ws.CurrentFolder = ws.ProgramFolder + QLatin1Char('/');
    store = std::make_unique<shell::SettingsStore>(dir.filePath(QStringLiteral("s.ini")));
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, ws.ProgramFolder);
    ws.messages = sink;
    ws.desktop = std::make_shared<platform::RecordingDesktop>();
    ws.deviceAccess = access;
    store->SaveSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"), device);
  }
  // The advice for the device, with `group` named.
  QString Advice(const QString& group) const {
    return "Permission to use the serial port " + device + " was refused. The device belongs to the group \"" + group +
           "\": your user must be added to that group (for example with: sudo usermod -a -G " + group +
           " <user name>), then log out and log in again.";
  }

  QTemporaryDir dir;
  const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<AnsweredAccess> access = std::make_shared<AnsweredAccess>();
};

// The group as the system names it; a device it cannot look at is taken to
// be in the serial devices' usual group.
const struct {
  bool refused;
  const char* group;
  const char* named;
} kCases[] = {{true, "dialout", "dialout"}, {true, "uucp", "uucp"}, {true, "", "dialout"}, {false, "dialout", ""}};

TEST_F(PortRefusalTest, TheFinderSaysWhyTheLineCouldNotBeOpened) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.group) + (c.refused ? " refused" : " other failure"));
    access->refused = c.refused;
    access->group = QString::fromLatin1(c.group);
    sink->ClearLog();
    Communications_Find finder(ws, *store);
    finder.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finder.isVisible(); }, 20000));
    ASSERT_EQ(sink->Texts().size(), 1);
    if (c.refused) {
      EXPECT_EQ(sink->Texts()[0], Advice(QString::fromLatin1(c.named)));
    } else {
      EXPECT_FALSE(sink->Texts()[0].isEmpty());
      EXPECT_FALSE(sink->Texts()[0].contains(QStringLiteral("group")));
    }
  }
}

TEST_F(PortRefusalTest, TheAdvancedWindowsTerminalSaysWhyThePortCouldNotBeOpened) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.group) + (c.refused ? " refused" : " other failure"));
    access->refused = c.refused;
    access->group = QString::fromLatin1(c.group);
    Comm_Binary w(ws, *store);
    EXPECT_FALSE(w.PortOpen());
    w.FlushTerminal();
    const QString terminal = w.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
    if (c.refused) {
      EXPECT_TRUE(terminal.contains(Advice(QString::fromLatin1(c.named)))) << terminal.toStdString();
    } else {
      EXPECT_TRUE(terminal.contains("The port " + device + " cannot be opened: ")) << terminal.toStdString();
      EXPECT_FALSE(terminal.contains(QStringLiteral("group")));
    }
  }
}

// A device another program holds (here a port the test keeps open) is
// reported in use by both windows, naming the device; it is not a
// permission problem.
TEST_F(PortRefusalTest, APortAnotherProgramHoldsIsInUse) {
  testsupport::PeerTerminal pty;
  const QString held = QString::fromStdString(pty.Path());
  instrument::SerialLine other(held);
  ASSERT_TRUE(other.Open(9600)) << other.ErrorText();
  store->SaveSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"), held);
  const QString inUse = "The serial port " + held +
                        " is in use by another program. Close that program (or the other window that uses the port), "
                        "or choose another port, then try again.";
  {
    Comm_Binary w(ws, *store);
    EXPECT_FALSE(w.PortOpen());
    w.FlushTerminal();
    const QString terminal = w.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
    EXPECT_TRUE(terminal.contains(inUse)) << terminal.toStdString();
    EXPECT_FALSE(terminal.contains(QStringLiteral("ermission")));
  }
  Communications_Find finder(ws, *store);
  finder.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !finder.isVisible(); }, 20000));
  EXPECT_EQ(sink->Texts(), QStringList{inUse});
}

// The system's own answer: the group of the device node as the system names
// it; a device that is not there has none.
TEST(DeviceAccess, TheGroupIsTheNodesGroupByName) {
  QTemporaryDir dir;
  const QString node = dir.filePath(QStringLiteral("ttyS9"));
  QFile file(node);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const instrument::DeviceAccess system;
  EXPECT_EQ(system.Group(node), QFileInfo(node).group());
  EXPECT_EQ(system.Group(dir.filePath(QStringLiteral("missing"))), QString());
}

}  // namespace
}  // namespace quorvane::communications
