// Help pages by branding and context: every context a window passes has its
// page, in every branding, with the branding's name put in.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <set>

#include "shell/Help.h"

namespace quorvane::shell {
namespace {

QString ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The help contexts the windows pass, read from their code: the named help
// constants (kHelp..., k...Help, not the texts kText...), the numbers given
// to help(N) and to ShowHelp, the analysis window's topics and the
// preferences' table. The companion's own contexts are in `zestrel`.
void CollectContexts(std::set<int>& program, std::set<int>& zestrel) {
  const QRegularExpression named(QStringLiteral(R"(\bk(?!Text)(?:Help\w*|\w*Help)\s*=\s*(\d+))"));
  const QRegularExpression call(QStringLiteral(R"(\bhelp\((\d+)\))"));
  const QRegularExpression show(QStringLiteral(R"(ShowHelp\([^;]*,\s*(\d+)\))"));
  const QRegularExpression topic(QStringLiteral(R"(\btopic\s*=\s*(\d+))"));
  const QRegularExpression table(QStringLiteral(R"(kHelpTopics\s*=\s*\{([\d,\s]*)\})"));
  const QRegularExpression context(QStringLiteral(R"(\bcontext\s*=\s*([1-9]\d*))"));
  QDirIterator files(QStringLiteral(QUORVANE_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                     QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    const QString text = ReadText(path);
    if (path.contains(QStringLiteral("/src/zestrel/"))) {
      for (auto m = context.globalMatch(text); m.hasNext();) zestrel.insert(m.next().captured(1).toInt());
      continue;
    }
    for (const QRegularExpression* re : {&named, &call, &show, &topic})
      for (auto m = re->globalMatch(text); m.hasNext();) program.insert(m.next().captured(1).toInt());
    for (auto m = table.globalMatch(text); m.hasNext();)
      for (const QString& n : m.next().captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        program.insert(n.trimmed().toInt());
  }
}

struct Help : ::testing::Test {
  // The branded copies go to a cache folder of the test's own.
  QTemporaryDir cache;
  QByteArray before = qgetenv("XDG_CACHE_HOME");
  void SetUp() override { qputenv("XDG_CACHE_HOME", cache.path().toUtf8()); }
  void TearDown() override { qputenv("XDG_CACHE_HOME", before); }
};

TEST_F(Help, EveryContextOfTheProgramHasItsPageInEveryBranding) {
  std::set<int> program, zestrel;
  CollectContexts(program, zestrel);
  // The windows named in the help topics, so that a scan that finds nothing
  // cannot pass.
  for (int context : {0,    1,    3,    4,    20,   29,   101,  300,  500,  1906, 1930,
                      2400, 3500, 6000, 6001, 6003, 7777, 8005, 9000, 9001, 9808, 99010})
    EXPECT_TRUE(program.count(context)) << context;
  EXPECT_EQ(zestrel, (std::set<int>{1000, 2000, 3000, 4000}));

  const struct {
    const char* brand;
    const char* name;
    const char* folder;
  } brandings[] = {{"Karvel", "Karvel Seismographs", "/Karvel/"},
                   {"Ardell", "Ardell, Inc.", "/Ardell/"},
                   {"Other", "Ardell, Inc.", "/Ardell/"}};
  for (const auto& b : brandings)
    for (int context : program) {
      SCOPED_TRACE(testing::Message() << b.brand << " " << context);
      QString why;
      const QString page = HelpPage(b.brand, context, &why);
      ASSERT_FALSE(page.isEmpty()) << why.toStdString();
      EXPECT_TRUE(page.startsWith(cache.path()));
      EXPECT_TRUE(page.endsWith(QStringLiteral("/%1.html").arg(context)));
      EXPECT_TRUE(page.contains(b.folder));
      const QString text = ReadText(page);
      EXPECT_TRUE(text.contains(QStringLiteral("<h1>")));
      EXPECT_TRUE(text.contains(QStringLiteral("<small>%1 help</small>").arg(b.name)));
      EXPECT_FALSE(text.contains(QStringLiteral("{{")));
    }
  for (int context : zestrel) EXPECT_FALSE(HelpPageIn(QStringLiteral("Zestrel"), context).isEmpty()) << context;
}

// One set of pages is shipped, each with one mark for the branding's name.
TEST_F(Help, OneSetOfPagesCarriesTheBrandingMark) {
  const QDir help(QStringLiteral(QUORVANE_SOURCE_DIR "/resources/help"));
  EXPECT_EQ(help.entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"Quorvane2003", "Zestrel"}));
  const QStringList pages = QDir(help.filePath(QStringLiteral("Quorvane2003"))).entryList({QStringLiteral("*.html")});
  EXPECT_GE(pages.size(), 45);
  for (const QString& name : pages)
    EXPECT_EQ(ReadText(help.filePath(QStringLiteral("Quorvane2003/") + name)).count(QStringLiteral("{{brand}}")), 1)
        << name.toStdString();
}

TEST_F(Help, AMissingPageOrAnUnwritableCopyIsSaid) {
  EXPECT_TRUE(HelpPage("Karvel", 99999).isEmpty());
  QUrl opened;
  EXPECT_TRUE(OpenHelpPage("Karvel", 500, [&](const QUrl& u) { opened = u; return true; }));
  EXPECT_TRUE(opened.isLocalFile());
  EXPECT_TRUE(ReadText(opened.toLocalFile()).contains(QStringLiteral("Karvel Seismographs help")));
  EXPECT_FALSE(OpenHelpPage("Karvel", 99999, [](const QUrl&) { return true; }));
  // A cache folder that cannot be made: no page, and the reason.
  QFile blocker(cache.filePath(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("XDG_CACHE_HOME", blocker.fileName().toUtf8());
  QString why;
  EXPECT_TRUE(HelpPage("Karvel", 500, &why).isEmpty());
  EXPECT_FALSE(why.isEmpty());
}

}  // namespace
}  // namespace quorvane::shell
