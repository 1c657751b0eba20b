// Files and addresses handed to the desktop: the call never waits on the
// desktop's programs, a program that opens nothing is reported when the
// desktop answers, and nothing the program started is left hanging on it.
// The opener and the query are stand-ins written by the test.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "platform/widgets/Desktop.h"

namespace quorvane::platform {
namespace {

class DesktopOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bin.isValid());
    programs.open = bin.filePath("open");
    programs.query = bin.filePath("query");
  }
  // A stand-in program: a shell script of the shell's own commands.
  void Script(const QString& name, const QString& body) {
    QFile script(bin.filePath(name));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // The query answers with the application it names ("" for none).
  void Query(const QString& application) {
    Script("query", QStringLiteral("printf '%s\\n' \"$*\" > \"$0.asked\"\nprintf '%s\\n' '%1'").arg(application));
  }
  // The opener writes its arguments and its parent's process number, then
  // ends with `status`.
  void Opener(int status, const QString& before = {}) {
    Script("open", before + QStringLiteral("\nprintf '%s\\n' \"$@\" > \"$0.args\"\nprintf '%s' \"$PPID\" > "
                                           "\"$0.parent\"\nexit %1")
                                .arg(status));
  }
  QString Read(const QString& name) const {
    QFile f(bin.filePath(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Hands `path` over; the request lives under `owner`.
  bool Start(const QString& path) {
    return StartOpener(programs, path, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", &owner,
                       nullptr, [this](const QString& why) { told.push_back(why); });
  }
  // The request has ended: its answer is in.
  bool Ended() {
    return QTest::qWaitFor([&] { return owner.children().isEmpty(); }, 10000);
  }

  QTemporaryDir bin;
  QTemporaryDir files;
  DesktopOpener programs;
  QObject owner;
  std::vector<QString> told;
};

// What the desktop answers, and what the program is told.
TEST_F(DesktopOpenerTest, EachAnswerOfTheDesktopIsToldOnce) {
  const struct {
    const char* application;  // the query's answer; nullptr: no query program
    int status;               // the opener's
    const char* told;         // nullptr: nothing
    bool opened;              // the opener ran
  } cases[] = {
      {"calc.desktop", 0, nullptr, true},
      {"", 0, "the desktop has no application for application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
       false},
      {"calc.desktop", 4, "the application could not open it", true},
      {"calc.desktop", 3, "a program the opener needs is missing", true},
      {nullptr, 2, "the file is not there", true},
      {nullptr, 9, "the opener ended with status 9", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.application ? c.application : "no query") + " " + std::to_string(c.status));
    told.clear();
    for (const char* name : {"open.args", "query", "query.asked"}) QFile::remove(bin.filePath(name));
    if (c.application) Query(QString::fromLatin1(c.application));
    Opener(c.status);
    const QString path = files.filePath("Waveform-20261214-180509.xlsx");
    EXPECT_TRUE(Start(path));
    EXPECT_TRUE(told.empty()) << "the answer comes from the event loop";
    ASSERT_TRUE(Ended());
    EXPECT_EQ(told, c.told ? std::vector<QString>{QString::fromLatin1(c.told)} : std::vector<QString>{});
    EXPECT_EQ(Read("open.args"), c.opened ? path + "\n" : QString());
    if (c.application) {
      EXPECT_EQ(Read("query.asked"), "query default application/vnd.openxmlformats-officedocument.spreadsheetml.sheet\n");
    }
  }
}

// The target is one argument, never read by a shell; the opener is no child
// of the program, and the call returned while the opener still waited.
TEST_F(DesktopOpenerTest, TheOpenerRunsOnItsOwnWithTheTargetAsOneArgument) {
  const QByteArray go = QFile::encodeName(bin.filePath("go"));
  ASSERT_EQ(::mkfifo(go.constData(), 0600), 0);
  Query("calc.desktop");
  // Waits until the test lets it go.
  Opener(0, QStringLiteral("printf x > \"$0.started\"\nread line < \"${0%/*}/go\""));
  const QString path = files.filePath("a b; $(touch x) 'q'.xlsx");
  ASSERT_TRUE(Start(path));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(bin.filePath("open.started")); }, 10000));
  QFile release(QString::fromLocal8Bit(go));
  // Opening the pipe meets the waiting opener.
  ASSERT_TRUE(release.open(QIODevice::WriteOnly));
  release.write("go\n");
  release.close();
  ASSERT_TRUE(Ended());
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(Read("open.args"), path + "\n");
  EXPECT_FALSE(QFile::exists(files.filePath("x")));
  EXPECT_FALSE(QFile::exists(QDir::current().filePath("x")));
  // The opener's parent is the runner that waits for it, which is no child
  // of this program.
  const QString runner = Read("open.parent");
  ASSERT_FALSE(runner.isEmpty());
  QFile status("/proc/" + runner + "/status");
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("PPid:")) {
        EXPECT_NE(line.mid(5).trimmed().toLongLong(), static_cast<qint64>(::getpid()));
      }
  }
}

// A program that would wait on its terminal (a text-mode browser) gets no
// input and ends at once instead of hanging on, even while the program's
// own input never ends.
TEST_F(DesktopOpenerTest, AProgramThatReadsItsInputEndsAtOnce) {
  int endless[2];
  ASSERT_EQ(::pipe(endless), 0);
  const int input = ::dup(0);
  ASSERT_GE(input, 0);
  ASSERT_EQ(::dup2(endless[0], 0), 0);
  Query("text-browser.desktop");
  Opener(0, QStringLiteral("while read line; do :; done"));
  programs.answerPatience = std::chrono::minutes(5);
  ASSERT_TRUE(Start(files.filePath("1000.html")));
  const bool ended = Ended();
  ::dup2(input, 0);
  for (int fd : {input, endless[0], endless[1]}) ::close(fd);
  EXPECT_TRUE(ended) << "the opener still waits on its input";
  EXPECT_TRUE(told.empty());
}

// A query that does not answer is let go: the opener decides.
TEST_F(DesktopOpenerTest, AQueryThatHangsIsLetGo) {
  const QByteArray never = QFile::encodeName(bin.filePath("never"));
  ASSERT_EQ(::mkfifo(never.constData(), 0600), 0);
  Script("query", QStringLiteral("read line < \"%1\"").arg(QString::fromLocal8Bit(never)));
  Opener(4);
  programs.queryPatience = std::chrono::milliseconds(200);
  ASSERT_TRUE(Start(files.filePath("book.xlsx")));
  ASSERT_TRUE(Ended());
  EXPECT_EQ(told, std::vector<QString>{"the application could not open it"});
}

// A desktop that goes away takes its requests with it: a late answer tells
// nobody.
TEST_F(DesktopOpenerTest, ALateAnswerAfterTheDesktopWentTellsNobody) {
  const QByteArray go = QFile::encodeName(bin.filePath("go"));
  ASSERT_EQ(::mkfifo(go.constData(), 0600), 0);
  Query("calc.desktop");
  Opener(4, QStringLiteral("printf x > \"$0.started\"\nread line < \"${0%/*}/go\""));
  auto desktop = std::make_unique<SystemDesktop>(programs);
  QString error;
  ASSERT_TRUE(desktop->OpenFile(files.filePath("book.xlsx"), &error,
                                [this](const QString& why) { told.push_back(why); }));
  // The opener has started and waits.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(bin.filePath("open.started")); }, 10000));
  desktop.reset();
  QFile release(QString::fromLocal8Bit(go));
  ASSERT_TRUE(release.open(QIODevice::WriteOnly));
  release.write("go\n");
  release.close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(bin.filePath("open.args")); }, 10000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(told.empty());
}

// A new mail goes to the composer only while the desktop has a mail
// program (or MAILER names one): otherwise the composer would fall back on
// a browser nobody sees, and the caller is told instead. Each part of the
// message is one argument.
TEST_F(DesktopOpenerTest, AMailNeedsAMailProgram) {
  programs.mail = bin.filePath("compose");
  const QStringList arguments{"--utf8", "--subject", "Seismograph Data", "--attach", files.filePath("a b; $(x).dtb")};
  const struct {
    const char* application;  // the query's answer
    const char* mailer;       // MAILER, or nullptr
    int status;               // the composer's
    const char* told;
    bool composed;
  } cases[] = {
      {"", nullptr, 0, "the desktop has no application for x-scheme-handler/mailto", false},
      {"mail-program.desktop", nullptr, 0, nullptr, true},
      {"mail-program.desktop", nullptr, 4, "the application could not open it", true},
      {"", "my-mailer", 0, nullptr, true},
  };
  const QByteArray mailer = qgetenv("MAILER");
  const bool hadMailer = qEnvironmentVariableIsSet("MAILER");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.application) + " " + (c.mailer ? c.mailer : "") + " " + std::to_string(c.status));
    told.clear();
    for (const char* name : {"compose.args", "query.asked"}) QFile::remove(bin.filePath(name));
    if (c.mailer)
      qputenv("MAILER", c.mailer);
    else
      qunsetenv("MAILER");
    Query(QString::fromLatin1(c.application));
    Script("compose", QStringLiteral("printf '%s\\n' \"$@\" > \"$0.args\"\nexit %1").arg(c.status));
    {
      SystemDesktop desktop(programs);
      QString error;
      EXPECT_TRUE(desktop.Mail(arguments, &error, [this](const QString& why) { told.push_back(why); }));
      EXPECT_TRUE(told.empty()) << "the answer comes from the event loop";
      // The answer, or the composer's arguments where nothing is told.
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return c.told ? !told.empty() : QFile::exists(bin.filePath("compose.args")); }, 10000));
    }
    EXPECT_EQ(told, c.told ? std::vector<QString>{QString::fromLatin1(c.told)} : std::vector<QString>{});
    EXPECT_EQ(Read("compose.args"), c.composed ? arguments.join('\n') + "\n" : QString());
    EXPECT_EQ(QFile::exists(bin.filePath("query.asked")), c.mailer == nullptr);
  }
  if (hadMailer)
    qputenv("MAILER", mailer);
  else
    qunsetenv("MAILER");
}

// The workbook, the help page and the web address each reach the desktop as
// the kind it knows them by.
TEST(DesktopTargets, TheKindOfEachTarget) {
  EXPECT_EQ(TargetType(QUrl::fromLocalFile("/tmp/FFT-20261214-180509.xlsx")),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  EXPECT_EQ(TargetType(QUrl::fromLocalFile("/tmp/Report.odt")), "application/vnd.oasis.opendocument.text");
  EXPECT_EQ(TargetType(QUrl::fromLocalFile("/tmp/8000.html")), "text/html");
  EXPECT_EQ(TargetType(QUrl("https://www.karvel.example/")), "x-scheme-handler/https");
}

}  // namespace
}  // namespace quorvane::platform
