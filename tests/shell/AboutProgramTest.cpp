// The about window by branding and language, the system-information button
// and the brand's web page.
#include <gtest/gtest.h>

#include <QPushButton>

#include "shell/AboutProgram.h"

namespace quorvane::shell {
namespace {

// Builds the about window from a workspace whose brand and language offset are set first, then
// compares its texts with a table of expected ones. A second test clicks the system-information
// button and opens the brand page, with a recording desktop and a queued message sink plugged into
// the workspace. What was started and what was reported can then be read back right after each
// call.
TEST(AboutProgram, TextsByBrandingAndLanguage) {
  struct Case {
    QString brand;
    int16_t offset;
    QString caption, label1, okay, label4Start;
  };
  // Ardell and Karvel at offset 0 differ in caption and Label1. The three Karvel rows keep both
  // and differ in the button text or the start of Label4.
  const Case cases[] = {
      {"Ardell", 0, "Quorvane 2003", "Quorvane 2003 for Windows 32 Bit", "Okay", "Telephone"},
      {"Karvel", 0, "About Quorvane 2003", "Quorvane 2003 for Windows 32 Bit Operating Systems", "Okay", "Telephone"},
      {"Karvel", 5000, "About Quorvane 2003", "Quorvane 2003 for Windows 32 Bit Operating Systems", "OK", "Telephone"},
      {"Karvel", 20000, "About Quorvane 2003", "Quorvane 2003 for Windows 32 Bit Operating Systems", "OK", "Tel. +39"},
      {"Ardell", 10000, "Quorvane 2003", "Quorvane 2003 for Windows 32 Bit", "Aceptar", "Teléfono"},
  };
  for (const Case& c : cases) {
    // A new workspace per row keeps one row's brand and offset out of the next.
    Workspace ws;
    ws.Brand = c.brand;
    ws.strings.SetLanguageOffset(c.offset);
    AboutProgram about(ws);
    const std::string what = (c.brand + " " + QString::number(c.offset)).toStdString();
    EXPECT_EQ(about.windowTitle(), c.caption) << what;
    EXPECT_EQ(about.LabelText("Label1"), c.label1) << what;
    EXPECT_EQ(about.findChild<QPushButton*>("Command1")->text(), c.okay) << what;
    EXPECT_TRUE(about.LabelText("Label4").startsWith(c.label4Start)) << what;
    // Read through the same workspace, so this checks which text number the label shows, not its
    // wording.
    EXPECT_EQ(about.LabelText("Label9"), ws.Text(1874)) << what;
    EXPECT_EQ(about.LabelText("Label2"), ws.Text(109) + QStringLiteral(" %1.%2.%3").arg(QUORVANE_VERSION_MAJOR).arg(QUORVANE_VERSION_MINOR).arg(QUORVANE_VERSION_PATCH));
  }
}

TEST(AboutProgram, SystemInformationAndTheWebPage) {
  Workspace ws;
  auto sink = std::make_shared<platform::QueuedMessageSink>();
  auto desktop = std::make_shared<platform::RecordingDesktop>();
  ws.messages = sink;
  ws.desktop = desktop;
  AboutProgram about(ws);
  QStringList started;
  // Each start is noted before it is answered, so refused ones are listed too. Requests of another
  // kind get false, which makes the browser fail further down.
  desktop->answer = [&](const platform::RecordingDesktop::Request& r) {
    if (r.kind != "start") return false;
    started << r.args.front();
    return r.args.front() != "/usr/bin/broken";
  };
  // The first program found and started wins.
  about.findProgram = [](const QString& name) { return name == "gnome-system-monitor" ? "/usr/bin/gsm" : QString(); };
  // Only one name resolves here; an empty string from findProgram means not found.
  about.cmdSysInfo_Click();
  EXPECT_EQ(started, QStringList{"/usr/bin/gsm"});
  EXPECT_TRUE(sink->Log().empty());
  // None that starts: the message.
  about.findProgram = [](const QString& name) { return name == "hardinfo" ? "/usr/bin/broken" : QString(); };
  // The one program found refuses to start, so a successful lookup alone must not suppress the
  // message.
  about.cmdSysInfo_Click();
  EXPECT_EQ(sink->Texts(), QStringList{"System Information Is Unavailable At This Time"});

  // Drops the earlier message so that the size check below counts the browser error alone.
  sink->ClearLog();
  ws.Brand = "Karvel";
  OpenBrandWebPage(ws, nullptr);  // the browser does not start
  EXPECT_EQ(desktop->Requests().back().kind, "open");
  EXPECT_EQ(desktop->Requests().back().args, QStringList{BrandWebSite("Karvel").toString()});
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].title, "Browser Error");
  EXPECT_TRUE(sink->Log()[0].text.startsWith("Error: "));
  EXPECT_NE(BrandWebSite("Karvel"), BrandWebSite("Ardell"));
  EXPECT_EQ(BrandWebSite("Ardell").scheme(), "https");
}

}  // namespace
}  // namespace quorvane::shell
