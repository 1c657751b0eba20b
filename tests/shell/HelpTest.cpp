// Help pages by branding and context.
#include <gtest/gtest.h>

#include <QFile>

#include "shell/Help.h"

namespace quorvane::shell {
namespace {

TEST(Help, PagesByBrandingAndContext) {
  for (const char* brand : {"Karvel", "Ardell", "Other"}) {
    for (int context : {4, 101, 500, 3500}) {
      const QString page = HelpPage(brand, context);
      ASSERT_FALSE(page.isEmpty()) << brand << " " << context;
      EXPECT_TRUE(page.endsWith(QStringLiteral("/%1.html").arg(context)));
      EXPECT_EQ(page.contains("/Karvel/"), QString(brand) == "Karvel");
      QFile f(page);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_TRUE(f.readAll().contains("<h1>"));
    }
  }
  EXPECT_TRUE(HelpPage("Karvel", 99999).isEmpty());
  QUrl opened;
  EXPECT_TRUE(OpenHelpPage("Karvel", 500, [&](const QUrl& u) { opened = u; return true; }));
  EXPECT_TRUE(opened.isLocalFile());
  EXPECT_FALSE(OpenHelpPage("Karvel", 99999, [](const QUrl&) { return true; }));
}

}  // namespace
}  // namespace quorvane::shell
