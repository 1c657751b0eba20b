// Every command that replaces a file, over a read-only file (mode r--r--r--,
// which no one may write, whoever runs the program): the command says in
// words that the file is read-only and could not be saved, and the file
// keeps its bytes and its mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "batch/Savewave.h"
#include "mainwindow/MainForm.h"
#include "platform/widgets/MessageSink.h"
#include "regression/CreateDatabase.h"
#include "shell/EditHeadings.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/EventWriter.h"
#include "support/MemoryImageWriter.h"
#include "support/SampleEvents.h"

namespace quorvane {
namespace {

using ::testing::HasSubstr;

class ReadOnlyTargets;

// A command that replaces the file `target` of the folder: it makes the
// files it needs, then runs the command through its window.
struct Replacer {
  const char* name;
  const char* target;
  std::function<void(ReadOnlyTargets&)> run;
};

class ReadOnlyTargets : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ws.messages = sink;
    ws.desktop = desktop;
    folder = scratch.filePath("data") + "/";
    QDir().mkpath(folder);
    ws.CurrentFolder = folder;
  }

 public:
  void Event(const QString& name) {
    testsupport::WriteFile((folder + name).toStdString(),
                           testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent({})));
  }
  void Mark(const QString& name) {
    ws.SelectedFiles = {name};
    ws.MarkedFiles = ws.SelectedFiles;
  }
  QString Told() const { return sink->Texts().join(QStringLiteral("\n")); }

  QTemporaryDir scratch;
  QString folder;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
};

const std::vector<Replacer>& Replacers() {
  static const std::vector<Replacer> replacers = {
      {"EditHeadings", "EV001.DTB",
       [](ReadOnlyTargets& t) {
         t.Mark(QStringLiteral("EV001.DTB"));
         shell::EditHeadings window(t.ws);
         window.findChild<QLineEdit*>(QStringLiteral("Text2_0"))->setText(QStringLiteral("Second run"));
         t.sink->Answer({true});  // replace all headings
         window.findChild<QPushButton*>(QStringLiteral("Command_ReplaceAll"))->click();
       }},
      {"GenerateFilesFromMemoryDump", "UNIT003.dtb",
       [](ReadOnlyTargets& t) {
         const QString dump = t.folder + "UNIT.dum";
         testsupport::WriteFile(dump.toStdString(), testsupport::SampleMemoryImage().bytes);
         shell::SettingsStore store(t.scratch.filePath("s.ini"));
         std::array<std::string, 6> comments;
         shell::LoadProgramSettings(store, t.ws.settings, comments, t.scratch.path());
         mainwindow::MainForm form(t.ws, store);
         t.sink->Queue("open:" + dump);
         form.Action(QStringLiteral("Menu_File_Generate_Files"))->trigger();
       }},
      {"ConvertToTextFiles", "EV001.txt",
       [](ReadOnlyTargets& t) {
         t.Mark(QStringLiteral("EV001.DTB"));
         batch::Savewave window(t.ws);
         window.show();
         t.sink->Answer({true, false, false});  // replace it, not all; do not go on
         window.Command_Begin->click();
       }},
      {"RegressionDatabaseReplace", "Blasts.reg",
       [](ReadOnlyTargets& t) {
         regression::Create_Database window(t.ws);
         window.showModal = [](QDialog&) {};
         window.findChild<QLineEdit*>(QStringLiteral("DBName"))->setText(QStringLiteral("Blasts"));
         t.sink->Queue({"save:" + t.folder + "Blasts.reg", QStringLiteral("yes")});  // replace it
         window.Command_Create_Click();
       }},
  };
  return replacers;
}

mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_P(ReadOnlyTargets, TheFileIsRefusedInWordsAndKeepsItsBytesAndMode) {
  const Replacer& replacer = Replacers()[static_cast<size_t>(GetParam())];
  Event(QStringLiteral("EV001.DTB"));
  const QString target = folder + replacer.target;
  // The earlier file: an event file the command would write again, or
  // other bytes in the file it would make.
  if (!QFile::exists(target)) testsupport::WriteFile(target.toStdString(), "the earlier file\r\n");
  const std::string before = testsupport::ReadFile(target.toStdString());
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);

  replacer.run(*this);

  const std::string told = Told().toStdString();
  EXPECT_THAT(told, HasSubstr(target.toStdString() + " could not be "));
  EXPECT_THAT(told, HasSubstr(". The file " + target.toStdString() + " is read-only."));
  EXPECT_EQ(testsupport::ReadFile(target.toStdString()), before) << "its bytes";
  EXPECT_EQ(ModeOf(target), 0444u) << "its mode";
  for (const QString& left : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    EXPECT_FALSE(left.startsWith(QLatin1Char('.')) || left.contains(QStringLiteral(".part"))) << left.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, ReadOnlyTargets, ::testing::Range(0, static_cast<int>(Replacers().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(Replacers()[static_cast<size_t>(info.param)].name);
                         });

}  // namespace
}  // namespace quorvane
