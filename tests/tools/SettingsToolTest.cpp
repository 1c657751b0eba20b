// quorvane-settings as a script runs it, in a configuration folder of its
// own: the programs it knows are written, any other name is refused and
// writes nothing anywhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "ToolRun.h"

namespace quorvane::testsupport {
namespace {

// Every file under `folder`, by its path from there.
QStringList FilesUnder(const QString& folder) {
  QStringList files;
  for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
    files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

TEST(SettingsTool, KnownProgramsAreWrittenAndOthersRefusedWithoutAFile) {
  QTemporaryDir scratch;
  // The configuration folder lies deep, so that a name with ".." would
  // still land inside the scratch folder.
  const QString config = scratch.filePath(QStringLiteral("home/user/config"));
  ASSERT_TRUE(QDir().mkpath(config));
  const std::string tool = "XDG_CONFIG_HOME='" + config.toStdString() + "' " + QUORVANE_SETTINGS;
  const struct {
    QString program;
    int status;
    QString file;  // the file written, from the configuration folder
  } cases[] = {
      {QStringLiteral("Quorvane2003"), 0, QStringLiteral("Quorvane/Quorvane2003.ini")},
      {QStringLiteral("Zestrel"), 0, QStringLiteral("Quorvane/Zestrel.ini")},
      {QStringLiteral("quorvane2003"), 2, {}},
      {QStringLiteral("ZESTREL"), 2, {}},
      {QStringLiteral("Viewer"), 2, {}},
      {QStringLiteral("../../x"), 2, {}},
      {QStringLiteral("../Quorvane2003"), 2, {}},
      {QStringLiteral("/tmp/Quorvane2003"), 2, {}},
      {QString(), 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program.toStdString());
    QDir(scratch.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(config));
    const ToolRun set = RunTool(
        tool, {QStringLiteral("set"), c.program, QStringLiteral("Communications"), QStringLiteral("PortDevice"),
               QStringLiteral("/dev/pts/9")},
        {}, true);
    EXPECT_EQ(set.status, c.status) << set.out;
    const ToolRun get =
        RunTool(tool, {QStringLiteral("get"), c.program, QStringLiteral("Communications"), QStringLiteral("PortDevice")},
                {}, true);
    if (c.file.isEmpty()) {
      EXPECT_EQ(FilesUnder(scratch.path()), QStringList()) << "nothing written anywhere";
      EXPECT_NE(set.out.find("the programs are Quorvane2003 and Zestrel"), std::string::npos) << set.out;
      EXPECT_EQ(get.status, 2) << get.out;
    } else {
      EXPECT_EQ(FilesUnder(scratch.path()), QStringList{"home/user/config/" + c.file});
      EXPECT_EQ(get.status, 0) << get.out;
      EXPECT_EQ(get.out, "/dev/pts/9\n");
    }
  }
}

// A damaged settings file is set aside as the programs set it aside, and
// said; the key is written to a new file.
TEST(SettingsTool, ADamagedFileIsKeptAsideAndANewOneWritten) {
  QTemporaryDir config;
  ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("Quorvane"))));
  const QString ini = config.filePath(QStringLiteral("Quorvane/Quorvane2003.ini"));
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a settings file\n[Startup\n");
  }
  const std::string tool = "XDG_CONFIG_HOME='" + config.path().toStdString() + "' " + QUORVANE_SETTINGS;
  const ToolRun set = RunTool(
      tool, {QStringLiteral("set"), QStringLiteral("Quorvane2003"), QStringLiteral("Startup"), QStringLiteral("Language"),
             QStringLiteral("2")},
      {}, true);
  EXPECT_EQ(set.status, 0) << set.out;
  EXPECT_NE(set.out.find("kept as " + ini.toStdString() + ".damaged"), std::string::npos) << set.out;
  QFile kept(ini + ".damaged");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "not a settings file\n[Startup\n");
  const ToolRun get = RunTool(
      tool, {QStringLiteral("get"), QStringLiteral("Quorvane2003"), QStringLiteral("Startup"), QStringLiteral("Language")},
      {}, true);
  EXPECT_EQ(get.status, 0);
  EXPECT_EQ(get.out, "2\n");
}

// A value typed into the file with a comma, unquoted, prints as typed.
TEST(SettingsTool, AValueHoldingACommaPrintsAsTyped) {
  QTemporaryDir config;
  ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("Quorvane"))));
  {
    QFile f(config.filePath(QStringLiteral("Quorvane/Quorvane2003.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Communications]\nComDelay=0,75\n[Upload]\nComments1=Quarry A, north wall\n");
  }
  const std::string tool = "XDG_CONFIG_HOME='" + config.path().toStdString() + "' " + QUORVANE_SETTINGS;
  const ToolRun delay = RunTool(tool,
                                {QStringLiteral("get"), QStringLiteral("Quorvane2003"), QStringLiteral("Communications"),
                                 QStringLiteral("ComDelay")},
                                {}, true);
  EXPECT_EQ(delay.status, 0);
  EXPECT_EQ(delay.out, "0,75\n");
  const ToolRun comment = RunTool(
      tool, {QStringLiteral("get"), QStringLiteral("Quorvane2003"), QStringLiteral("Upload"), QStringLiteral("Comments1")},
      {}, true);
  EXPECT_EQ(comment.out, "Quarry A, north wall\n");
}

}  // namespace
}  // namespace quorvane::testsupport
