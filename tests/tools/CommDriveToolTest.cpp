// The advanced communications window driven from outside through
// quorvane-drive --port, against the simulated seismograph.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include "support/UnitSimulator.h"
#include "ToolRun.h"

namespace quorvane {
namespace {

namespace ts = quorvane::testsupport;
using ts::RunTool;
using ts::ToolRun;

// Scripts the drive tool against a simulated unit built with three events, then checks both what
// the tool reported and what reached the unit. The constructor starts the simulator and makes the
// data folder; Drive passes the tool the simulator's device path and puts an open-folder line
// ahead of the script. Dump and Control then pick one window's dump, and one control in it, out of
// the returned run. The temporary home and the unit belong to a single test, so files a test
// writes before Drive are there for the tool to list.
class CommDriveTool : public ::testing::Test {
 protected:
  CommDriveTool() {
    unit = std::make_unique<ts::UnitSimulator>(ts::UnitHolding(3));
    unit->Start();
    QDir().mkpath(data());
  }
  QString data() const { return home.filePath("data"); }
  ToolRun Drive(const std::string& script) {
    const QStringList args = {"--home", home.path(), "--port", QString::fromStdString(unit->DevicePath()),
                              "--set", "Communications/ComDelay=0.06", "--set", "Communications/BaudRate=38400",
                              "--set", "Startup/DefaultPath=" + data(), "--script", "-"};
    return RunTool(QUORVANE_DRIVE, args, "open-folder " + data().toStdString() + "\n" + script);
  }
  // The index counts only dumps of the named window, so the main window's dump is index 0 even
  // when it comes third in the run. Past the end the result is an empty object, whose fields read
  // as empty text, 0 or false.
  static QJsonObject Dump(const ToolRun& run, const char* window, size_t index = 0) {
    std::vector<QJsonObject> found;
    for (const QJsonObject& d : run.With("window"))
      if (d["window"].toString() == window) found.push_back(d);
    return index < found.size() ? found[index] : QJsonObject();
  }
  static QJsonObject Control(const QJsonObject& dump, const char* name) {
    return dump["controls"].toObject()[name].toObject();
  }

  QTemporaryDir home;
  std::unique_ptr<ts::UnitSimulator> unit;
};

TEST_F(CommDriveTool, TheWindowContactsDownloadsARangeAndHandsItsFolderBack) {
  const ToolRun run = Drive(
      "click Command_ContactInstrument\n"
      "menu Menu_Options_Contact\n"
      "dump\n"
      "type Event_Start 2\n"
      "type Code DRV\n"
      "click Download_Range\n"
      "dump\n"
      "key Text1 F1\n"
      "menu Menu_Options_Exit\n"
      "dump\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const QJsonObject contacted = Dump(run, "Comm_Binary", 0);
  EXPECT_EQ(contacted["title"].toString(), "Communications - Advanced");
  const QJsonObject state = contacted["state"].toObject();
  EXPECT_EQ(state["ContactSerial"].toInt(), 1234);
  EXPECT_EQ(state["PortDevice"].toString().toStdString(), unit->DevicePath());
  EXPECT_TRUE(state["PortOpen"].toBool());
  EXPECT_TRUE(Control(contacted, "Text1")["text"].toString().contains("Contact made with Tarnet 1234"));
  // The script has typed nothing into Event_End; 3 is the number of events the unit was built
  // with. Typing only Event_Start 2 then makes the range 2 to 3, hence the two files checked
  // below.
  EXPECT_EQ(Control(contacted, "Event_End")["text"].toString(), "3");

  const QJsonObject downloaded = Dump(run, "Comm_Binary", 1);
  const QJsonArray files = Control(downloaded, "File1")["rows"].toArray();
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(files[0].toString(), "DRV@@002.dtb");
  EXPECT_EQ(files[1].toString(), "DRV@@003.dtb");
  EXPECT_TRUE(downloaded["state"].toObject()["Succeeded"].toBool());
  EXPECT_EQ(downloaded["state"].toObject()["DownloadDirectory"].toString(), data() + "/");
  EXPECT_EQ(run.With("help").front()["help"].toInt(), 300);

  const QJsonObject main = Dump(run, "MainForm");
  EXPECT_EQ(main["state"].toObject()["CurrentFolder"].toString(), data() + "/");
  EXPECT_EQ(main["state"].toObject()["ModeFlag"].toString(), "") << "the main window took the folder";
  EXPECT_EQ(main["state"].toObject()["ListCount"].toInt(), 2);
}

TEST_F(CommDriveTool, StopPressedDuringATransferEndsItAndTheUnitGoesOnRecording) {
  const ToolRun run = Drive(
      "click Command_ContactInstrument\n"
      "type Event_Start 1\n"
      "type Event_End 3\n"
      "type Code STOP\n"
      "click Download_Range\n"
      "click StopDownload\n"
      "dump\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const QJsonObject dump = Dump(run, "Comm_Binary");
  EXPECT_TRUE(Control(dump, "Text1")["text"].toString().contains("Download Stopped"));
  EXPECT_FALSE(Control(dump, "StopDownload")["visible"].toBool());
  EXPECT_TRUE(Control(dump, "Download_Range")["enabled"].toBool());
  EXPECT_FALSE(dump["state"].toObject()["Running"].toBool());
  EXPECT_FALSE(dump["state"].toObject()["Succeeded"].toBool());
  // The script does not fix how far the transfer gets before the stop, so the check is a bound:
  // all of events 1 to 3 would have given three files.
  EXPECT_LT(Control(dump, "File1")["rows"].toArray().size(), 3);
  EXPECT_TRUE(unit->Settle());
  EXPECT_FALSE(unit->InCommandMode());
}

TEST_F(CommDriveTool, FoldersAreMadeAndDeletedAndTheTerminalSendsWhatIsTyped) {
  QFile old(data() + "/old.dtb");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("#");  // the main window drops listed files of no length
  old.close();
  // This folder must exist before the run, because the script opens it and then makes Site A
  // inside it.
  QDir().mkpath(data() + "/inner");
  const ToolRun run = Drive(
      "click Command_ContactInstrument\n"
      "select File1 0\n"
      "reply yes\n"
      "key File1 Delete\n"
      "open-folder " + data().toStdString() + "/inner\n"
      "mouse Dir1 down 5 5 right\n"
      "type NewDirectory Site A\n"
      "click OKButton\n"
      "dump\n"
      "type Text1 Q\n"
      "key Text1 Home\n"
      "reply yes\n"
      "key Dir1 Delete\n"
      "dump\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(QFile::exists(data() + "/old.dtb"));
  const QJsonObject made = Dump(run, "Comm_Binary", 0);
  EXPECT_EQ(made["state"].toObject()["DownloadDirectory"].toString(), data() + "/inner/Site A/");
  const auto messages = run.With("message");
  // One question for the file and one for the folder, in script order. Each "reply yes" stands
  // before the key press that raises its question.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["message"].toInt(), 662);
  EXPECT_EQ(messages[1]["message"].toInt(), 660);
  // Only the folder just made may go; its parent has to survive the delete.
  EXPECT_FALSE(QDir(data() + "/inner/Site A").exists());
  EXPECT_TRUE(QDir(data() + "/inner").exists());
  EXPECT_TRUE(unit->Settle());
  // The script types just Q and presses Home, yet the unit must have received Q directly followed
  // by a tab.
  EXPECT_NE(unit->Received().find("Q\t"), std::string::npos);
}

}  // namespace
}  // namespace quorvane
