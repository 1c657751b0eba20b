// How the windows look: fixed borders, captions that fit in every language,
// icons of the theme or our own, the brand's window icon, the splash
// picture, the short date in every locale and the browser's failures.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDate>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>

#include "shell/AboutProgram.h"
#include "shell/EditHeadings.h"
#include "shell/Help.h"
#include "shell/Preferences.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Startup.h"
#include "support/WindowLook.h"

namespace quorvane::shell {
namespace {

// Every caption of a window that is on screen is shown whole.
using testsupport::CutCaptions;

class Look : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.ProgramFolder = dir.path();
    store = std::make_unique<SettingsStore>(dir.filePath("s.ini"));
  }
  void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  QTemporaryDir dir;
  Workspace ws;
  std::unique_ptr<SettingsStore> store;
};

TEST_F(Look, FixedBorderDialogsCannotBeResized) {
  std::vector<std::unique_ptr<QDialog>> windows;
  windows.push_back(std::make_unique<Preferences>(ws, *store));
  windows.push_back(std::make_unique<AboutProgram>(ws));
  windows.push_back(std::make_unique<EditHeadings>(ws));
  for (auto& w : windows) {
    w->show();
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint) << w->objectName().toStdString();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << w->objectName().toStdString();
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << w->objectName().toStdString();
    EXPECT_FALSE(w->windowIcon().isNull()) << w->objectName().toStdString();
    w->hide();
  }
}

TEST_F(Look, CaptionsFitInEveryLanguage) {
  for (int offset : {0, 5000, 10000, 20000}) {
    ws.strings.SetLanguageOffset(static_cast<int16_t>(offset));
    Preferences preferences(ws, *store);
    preferences.show();
    auto* tabs = preferences.findChild<QTabBar*>();
    for (int page = 1; page <= (tabs ? tabs->count() : 1); ++page) {
      preferences.TabStrip1_Click(page);
      EXPECT_EQ(CutCaptions(preferences).join(" | ").toStdString(), "") << "language " << offset << " page " << page;
    }
    AboutProgram about(ws);
    about.show();
    EXPECT_EQ(CutCaptions(about).join(" | ").toStdString(), "") << "language " << offset;
    EditHeadings editor(ws);
    editor.show();
    EXPECT_EQ(CutCaptions(editor).join(" | ").toStdString(), "") << "language " << offset;
  }
}

TEST_F(Look, IconsComeFromTheThemeOrOurOwnSet) {
  for (const char* name : {"document-save", "document-print", "x-office-spreadsheet", "edit-delete", "modem",
                           "quorvane-waveform", "quorvane-spectrum", "quorvane-flag-fr", "quorvane-flag-it"}) {
    const QIcon icon = ThemeIcon(name);
    EXPECT_FALSE(icon.isNull()) << name;
    EXPECT_FALSE(icon.pixmap(24, 24).isNull()) << name;
  }
  // Each brand has its own window icon.
  const QImage karvel = BrandIcon("Karvel").pixmap(32, 32).toImage();
  const QImage ardell = BrandIcon("Ardell").pixmap(32, 32).toImage();
  EXPECT_FALSE(karvel.isNull());
  EXPECT_FALSE(ardell.isNull());
  EXPECT_NE(karvel, ardell);
}

// An enabled image button looks enabled: its picture has strong ink, in
// colour or dark (the desktop theme's pale grey outlines read as disabled),
// and the disabled state is paler than it. Clear All, Select/Clear, ReDraw,
// Zoom In/Out and List among them.
TEST_F(Look, ImageButtonsHaveStrongInkAndArePaleOnlyWhenDisabled) {
  UseDesktopIcons();  // as the program starts
  QStringList names{"edit-clear", "quorvane-select-toggle", "view-refresh", "zoom-in", "zoom-out", "view-list-details"};
  for (QDirIterator it(":/icons/actions"); it.hasNext();) names << QFileInfo(it.next()).completeBaseName();
  ASSERT_GT(names.size(), 20);
  // Pixels of strong ink: coloured (channels a quarter of the range apart)
  // or dark.
  const auto ink = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        const int high = std::max({c.red(), c.green(), c.blue()}), low = std::min({c.red(), c.green(), c.blue()});
        if (c.alpha() > 128 && (high - low >= 64 || high < 130)) ++n;
      }
    return n;
  };
  for (const QString& name : names) {
    const QIcon icon = ThemeIcon(name);
    const QImage normal = icon.pixmap(24, 24, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(24, 24, QIcon::Disabled).toImage();
    EXPECT_GE(ink(normal), 12) << name.toStdString();
    EXPECT_LT(ink(disabled), ink(normal)) << name.toStdString();
  }
}

TEST_F(Look, TheSplashShowsOurPicture) {
  Form1 splash;
  ASSERT_FALSE(splash.Picture1->pixmap().isNull());
  EXPECT_GT(splash.Picture1->pixmap().width(), 100);
}

// "Short date" is the locale's numeric date with a four-digit year, in
// every locale, the C/POSIX one included.
TEST_F(Look, ShortDateHasFourDigitsOfYearInEveryLocale) {
  struct Case {
    QLocale locale;
    const char* text;  // 5 March 2026; empty: only the year is checked
  };
  const Case cases[] = {
      {QLocale::c(), "03/05/2026"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "3/5/2026"},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), "05/03/2026"},
      {QLocale(QLocale::German, QLocale::Germany), "05.03.2026"},
      {QLocale(QLocale::French, QLocale::France), "05/03/2026"},
      {QLocale(QLocale::Italian, QLocale::Italy), "05/03/2026"},
      {QLocale(QLocale::Japanese, QLocale::Japan), "2026/03/05"},
      {QLocale(QLocale::Bulgarian, QLocale::Bulgaria), "5.03.2026"},
      {QLocale(QLocale::Korean, QLocale::SouthKorea), ""},
  };
  for (const Case& c : cases) {
    QLocale::setDefault(c.locale);
    const QString pattern = ShortDatePattern();
    EXPECT_TRUE(pattern.contains("yyyy")) << c.locale.name().toStdString();
    EXPECT_FALSE(pattern.contains(QRegularExpression("[A-Za-z]")) &&
                 pattern.contains(QRegularExpression("[^dMy\\W]")))
        << pattern.toStdString();
    const QString text = ShortDateText(2026, 3, 5);
    if (*c.text) {
      EXPECT_EQ(text, c.text) << c.locale.name().toStdString();
    }
    EXPECT_TRUE(text.contains("2026")) << c.locale.name().toStdString();
  }
}

// No browser: the help and the web page say so, once the opener has
// answered, instead of doing nothing; the message names the page or address
// and the web browser.
TEST_F(Look, ABrowserThatCannotStartIsReported) {
  QTemporaryDir bin;
  const QByteArray path = qgetenv("PATH");
  auto opener = [&](int exitCode) {
    QFile script(bin.filePath("xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(exitCode).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  };
  qputenv("PATH", bin.path().toUtf8());
  opener(3);
  QObject owner;
  std::optional<QString> told;
  const auto tell = [&](const QString& why) { told = why; };
  EXPECT_TRUE(StartBrowser(QUrl("https://www.karvel.example/"), &owner, nullptr, tell));
  ASSERT_TRUE(QTest::qWaitFor([&] { return told.has_value(); }, 10000));
  EXPECT_EQ(*told, "a program the opener needs is missing");
  auto sink = std::make_shared<platform::QueuedMessageSink>();
  ws.messages = sink;
  OpenBrandWebPage(ws, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sink->Log().size() == 1; }, 10000));
  EXPECT_EQ(sink->Log()[0].title, "Browser Error");
  EXPECT_EQ(sink->Log()[0].text,
            "Error: no web browser opened https://www.karvel.example/ (a program the opener needs is missing).");
  // F1 says the same through the same desktop, naming the page.
  ShowHelp(ws, nullptr, 500);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sink->Log().size() == 2; }, 10000));
  EXPECT_EQ(sink->Log()[1].title, "Browser Error");
  EXPECT_TRUE(sink->Log()[1].text.startsWith("Error: no web browser opened /")) << sink->Log()[1].text.toStdString();
  EXPECT_TRUE(sink->Log()[1].text.contains("/500.html (")) << sink->Log()[1].text.toStdString();
  opener(0);
  told.reset();
  EXPECT_TRUE(StartBrowser(QUrl("https://www.karvel.example/"), &owner, nullptr, tell));
  ASSERT_TRUE(QTest::qWaitFor([&] { return owner.children().isEmpty(); }, 10000));
  EXPECT_FALSE(told);
  EXPECT_TRUE(OpenHelpPage("Karvel", 500, [&](const QUrl& url) { return StartBrowser(url, &owner); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return owner.children().isEmpty(); }, 10000));
  qputenv("PATH", path);
}

}  // namespace
}  // namespace quorvane::shell
