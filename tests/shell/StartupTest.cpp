// The start-up sequence, run headless with a short hold.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "shell/Startup.h"

namespace quorvane::shell {
namespace {

// Runs StartupSequence against a temporary folder and checks what a start leaves behind: the
// outcome, the workspace fields, the splash labels, the files and the messages. SetUp points the
// environment and the workspace into that folder, and the test then prepares the settings file or
// data files before it builds the sequence. Form_Load comes first and must return Ready before
// Form_Activate is called; the database and splash checks follow the second call. The sequence,
// the workspace and the test share one message sink, so queued replies go in through it and its
// log shows what the user would have been told.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    env.lockPath = dir.filePath("run/Quorvane2003.lock");
    // QLockFile does not create missing parent folders, so the run folder has to exist before a
    // lock can be taken. The data folder is left unmade on purpose: the refusal test checks that
    // it is still absent.
    QDir().mkpath(dir.filePath("run"));
    env.programFolder = dir.filePath("data");
    env.hold = std::chrono::milliseconds(0);
    ws.messages = sink;
  }
  // The OK boxes shown, and the Yes/No questions asked.
  std::vector<QString> Messages() const { return Shown(false); }
  std::vector<QString> Questions() const { return Shown(true); }
  // The reply recorded with an entry tells the two kinds apart: "ok" marks a plain message, and
  // another reply, such as "yes" or "no", marks a question.
  std::vector<QString> Shown(bool questions) const {
    std::vector<QString> out;
    for (const auto& e : sink->Log())
      if ((e.reply != "ok") == questions) out.push_back(e.text);
    return out;
  }
  QString Data(const QString& name) const { return QDir(env.programFolder).filePath(name); }
  // Creates the program folder on demand. A failed ASSERT here leaves just this helper, so the
  // calling test still runs on; the file is closed when f goes out of scope.
  void Touch(const QString& name, const QByteArray& bytes = "x") {
    QDir().mkpath(env.programFolder);
    QFile f(Data(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QTemporaryDir dir;
  StartupEnvironment env;
  Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
};

TEST_F(Startup, FirstStartCreatesTheDatabasesAndReadsTheSettings) {
  SettingsStore store(dir.filePath("Quorvane2003.ini"));
  store.SaveSetting("Startup", "Heading3", "Site office");
  store.SaveSetting("Startup", "Language", "1");
  Touch("temp.EXE");
  StartupSequence seq(ws, store, env);
  ASSERT_EQ(seq.Form_Load(), StartupSequence::Outcome::Ready);
  EXPECT_EQ(ws.Brand, "Karvel");
  EXPECT_EQ(ws.strings.LanguageOffset(), 5000);
  // The keys count from 1 and the array from 0, so Heading3 lands in element 2.
  EXPECT_EQ(ws.UserHeadings[2], "Site office");
  EXPECT_EQ(ws.events.Current.AcousticDivisor, 1);
  EXPECT_EQ(seq.Splash().Label1->text(), "Quorvane 2003");
  EXPECT_TRUE(seq.Splash().Label2->text().startsWith("Version: ")) << "French text 1872";
  EXPECT_EQ(seq.Splash().lblPlatform->text(), "Windows 32 bits");
  seq.Form_Activate();
  EXPECT_FALSE(QFile::exists(Data("temp.EXE"))) << "the leftover update backup goes";
  for (const char* db : {"VFCurves.mdb", "Headings.mdb", "AutoCall.mdb"}) EXPECT_TRUE(QFile::exists(Data(db))) << db;
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_FALSE(seq.Splash().isVisible());
}

// A settings file the program cannot write: one warning in the user's
// language naming the file, however many keys are saved.
TEST_F(Startup, ASettingsFileThatCannotBeWrittenIsToldOnce) {
  const QString ini = dir.filePath("Quorvane2003.ini");
  {
    // The block ends this store before the next one opens the same file. The French warning
    // expected below depends on Language=1 having reached the disk by then.
    SettingsStore before(ini);
    before.SaveSetting("Startup", "Language", "1");
  }
  SettingsStore store(ini);
  StartupSequence seq(ws, store, env);
  ASSERT_EQ(seq.Form_Load(), StartupSequence::Outcome::Ready);
  // A folder now stands where the file was.
  QFile::remove(ini);
  // A directory at the settings path makes opening it for writing fail, whatever rights the test
  // runs with.
  ASSERT_TRUE(QDir().mkpath(ini));
  for (int k = 1; k <= 3; ++k) store.SaveSetting("Startup", QStringLiteral("Heading%1").arg(k), "Line");
  // The keys are written together from the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sink->Log().empty(); }, 20000));
  // A fourth save after the warning, followed by an event loop pass and an explicit flush, gives
  // the store further chances to write. The log must still hold the single entry.
  store.SaveSetting("Startup", "Heading4", "Line");
  QCoreApplication::processEvents();
  store.Flush();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].number, 4432);
  EXPECT_TRUE(sink->Log()[0].text.startsWith("Impossible d'écrire le fichier de paramètres " + ini)) << sink->Log()[0].text.toStdString();
  // The values saved hold for the rest of the run.
  EXPECT_EQ(store.GetSetting("Startup", "Heading4", {}), "Line");
}

// A settings file that cannot be read: one warning at start naming the file
// and the name it is kept under; the defaults hold, and the settings are
// saved again.
TEST_F(Startup, ADamagedSettingsFileIsSaidAndSetAside) {
  const QString ini = dir.filePath("Quorvane2003.ini");
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The readable Language=1 line after the binary bytes is there to show that nothing is
    // salvaged from a damaged file: a partial read would give offset 5000 instead of 0.
    static const char kDamaged[] = "\x7f\x45\x4c\x46\x02\x01\x01\x00[Startup\nLanguage=1\n";
    // The length is passed because the data holds a zero byte, where a plain C string would end.
    // The 1 taken off is the terminator the compiler adds.
    f.write(kDamaged, sizeof kDamaged - 1);
  }
  SettingsStore store(ini);
  StartupSequence seq(ws, store, env);
  ASSERT_EQ(seq.Form_Load(), StartupSequence::Outcome::Ready);
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].number, 4720);
  EXPECT_EQ(sink->Log()[0].text, "The settings file " + ini + " is damaged and cannot be read. It is kept as " + ini +
                                     ".damaged, and the program starts with its default settings; changes to the "
                                     "settings are saved again from now on.");
  EXPECT_EQ(ws.strings.LanguageOffset(), 0) << "the default language";
  EXPECT_TRUE(QFile::exists(ini + ".damaged"));
  store.SaveSetting("Startup", "Language", "2");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(sink->Log().size(), 1u);
  // A new store reads the value from the disk, so this cannot be met by what the first store still
  // holds in memory.
  EXPECT_EQ(SettingsStore(ini).GetSetting("Startup", "Language", {}), "2");
}

TEST_F(Startup, ASecondCopyIsRefusedInTheStoredLanguageWithoutWriting) {
  const QString ini = dir.filePath("Quorvane2003.ini");
  {
    SettingsStore store(ini);
    store.SaveSetting("Startup", "Language", "4");
    store.Flush();
  }
  // The exact bytes are kept for the comparison after the refusal, so even a rewrite with equal
  // settings in another layout would show up.
  const QByteArray before = [&] {
    QFile f(ini);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // The test itself holds the lock in the role of the first copy. A second QLockFile on the same
  // path is refused even within one process, and tryLock(0) does not wait.
  QLockFile running(env.lockPath);
  ASSERT_TRUE(running.tryLock(0));
  SettingsStore store(ini);
  StartupSequence seq(ws, store, env);
  EXPECT_EQ(seq.Form_Load(), StartupSequence::Outcome::Refused);
  ASSERT_EQ(Messages().size(), 1u);
  // The Italian text comes from Language=4 in the file, so the settings must be read before the
  // refusal is reported.
  EXPECT_EQ(Messages()[0], "Questa applicazione è già in uso.");
  EXPECT_EQ(sink->Log()[0].number, 1876);
  EXPECT_FALSE(QDir(env.programFolder).exists()) << "no file written";
  QFile f(ini);
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(f.readAll(), before);
  // Once the first copy ends, a new start goes ahead.
  running.unlock();
  StartupSequence next(ws, store, env);
  EXPECT_EQ(next.Form_Load(), StartupSequence::Outcome::Ready);
}

TEST_F(Startup, AnOlderHeadingsDatabaseIsAdoptedOnYes) {
  SettingsStore store(dir.filePath("s.ini"));
  Touch("Auto.mdb", "older headings");
  // The reply has to be queued before the sequence runs, since the question is asked and answered
  // inside its calls.
  sink->Queue("yes");
  StartupSequence seq(ws, store, env);
  ASSERT_EQ(seq.Form_Load(), StartupSequence::Outcome::Ready);
  seq.Form_Activate();
  ASSERT_EQ(Questions().size(), 1u);
  EXPECT_EQ(Questions()[0], "The program needs to convert your existing Headings database.  Is this okay?");
  // The answer is kept as a number: "yes" gives 6 here, and "no" gives 7 in the next test.
  EXPECT_EQ(seq.MsgAnswer(), 6);
  EXPECT_FALSE(QFile::exists(Data("Auto.mdb")));
  QFile adopted(Data("Headings.mdb"));
  ASSERT_TRUE(adopted.open(QIODevice::ReadOnly));
  // The content is plain text, not a database, so equality shows that the old file's bytes were
  // taken over unchanged under the new name.
  EXPECT_EQ(adopted.readAll(), "older headings");
}

TEST_F(Startup, NoKeepsTheOlderFileAndCreatesANewDatabase) {
  SettingsStore store(dir.filePath("s.ini"));
  Touch("Auto.mdb", "older headings");
  sink->Queue("no");
  {
    // The first sequence must be gone before the next start, which uses the same lock path.
    StartupSequence seq(ws, store, env);
    ASSERT_EQ(seq.Form_Load(), StartupSequence::Outcome::Ready);
    seq.Form_Activate();
    EXPECT_EQ(seq.MsgAnswer(), 7);
  }
  EXPECT_TRUE(QFile::exists(Data("Auto.mdb")));
  QFile created(Data("Headings.mdb"));
  ASSERT_TRUE(created.open(QIODevice::ReadOnly));
  // These are the opening bytes of an SQLite file, so the new database is SQLite in spite of its
  // .mdb extension.
  EXPECT_TRUE(created.readAll().startsWith("SQLite format 3"));
  // The next start asks nothing.
  StartupSequence again(ws, store, env);
  ASSERT_EQ(again.Form_Load(), StartupSequence::Outcome::Ready);
  again.Form_Activate();
  // The count covers both starts, as they share the sink. Auto.mdb is still present at the second
  // one, yet the question is not repeated.
  EXPECT_EQ(Questions().size(), 1u);
}

TEST_F(Startup, TheSplashIsHeldForItsTime) {
  SettingsStore store(dir.filePath("s.ini"));
  env.hold = std::chrono::milliseconds(300);
  StartupSequence seq(ws, store, env);
  ASSERT_EQ(seq.Form_Load(), StartupSequence::Outcome::Ready);
  // The clock starts after Form_Load, so the 300 ms must pass inside Form_Activate. There is no
  // upper limit, which keeps a slow machine from failing the test.
  QElapsedTimer t;
  t.start();
  seq.Form_Activate();
  EXPECT_GE(t.elapsed(), 300);
}

}  // namespace
}  // namespace quorvane::shell
