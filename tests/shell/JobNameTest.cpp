// The name a print job carries and the file name a PDF print proposes.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::shell {
namespace {

TEST(JobName, TheEventAndTheKindOrTheReportsOwnTitle) {
  QTemporaryDir dir;
  SettingsStore store(dir.filePath(QStringLiteral("Quorvane2003.ini")));
  Workspace ws;
  ws.CurrentFolder = dir.path();
  struct Case {
    const char* record;
    const char* report;
    bool ofRecord;
    const char* name;  // empty: no name, no proposal
  };
  const Case cases[] = {
      {"EV014.DTB", "Standard", true, "EV014.DTB Standard Report"},
      {"EV014.DTB", "Bar Graph List", true, "EV014.DTB Bar Graph List Report"},
      {"EV014.DTB", "Auto Standard", true, "EV014.DTB Standard Report"},
      // Reports of many events, or none, keep their own title.
      {"EV014.DTB", "File List", false, "File List"},
      {"EV014.DTB", "Summary", true, "Summary"},
      {"EV014.DTB", "Regression Database", true, "Regression Database"},
      {"EV014.DTB", "Predictions", true, "Predictions"},
      {"", "Standard", true, "Standard"},
      {"EV014.DTB", "", true, ""},
  };
  for (const Case& c : cases) {
    ws.events.Current.CurrentFileName = c.record;
    const platform::PrintEnvironment env = Printing(ws, store, QString::fromLatin1(c.report), c.ofRecord);
    EXPECT_EQ(env.jobName, QString::fromLatin1(c.name)) << c.record << " " << c.report;
    EXPECT_EQ(env.fileName, *c.name ? QString::fromLatin1(c.name) + QStringLiteral(".pdf") : QString()) << c.report;
    EXPECT_EQ(env.fileFolder, dir.path());
  }
}

}  // namespace
}  // namespace quorvane::shell
