#pragma once
// Help > About: product, version, support lines and the legal warning in the
// user's language and branding; and Help > Web Page: the brand's web site in
// the desktop browser.

#include <QDialog>
#include <QUrl>
#include <functional>

#include "shell/Workspace.h"

namespace quorvane::shell {

class AboutProgram : public QDialog {
  Q_OBJECT

 public:
  explicit AboutProgram(const Workspace& ws, QWidget* parent = nullptr);

  // The system-information programs tried in turn, and how one is started
  // (an argument vector, no shell); tests replace them.
  QStringList sysInfoPrograms{QStringLiteral("hardinfo"), QStringLiteral("gnome-system-monitor"),
                              QStringLiteral("plasma-systemmonitor"), QStringLiteral("ksysguard")};
  std::function<QString(const QString& name)> findProgram;
  std::function<bool(const QString& path)> startProgram;
  std::function<void(const QString&)> message;

  void Command1_Click();
  void cmdSysInfo_Click();
  QString LabelText(const QString& name) const;
};

// The program's version number, "major.minor.patch".
QString ProgramVersion();

// The web site of the branding ("Karvel" or the maker's).
QUrl BrandWebSite(const QString& brand);

// Opens the brand's web site in the desktop browser; a browser that cannot be
// started is reported through `message` ("Error: ..."), titled "Browser Error".
void OpenBrandWebPage(const Workspace& ws, const std::function<bool(const QUrl&)>& open,
                      const std::function<void(const QString& title, const QString& text)>& message);

}  // namespace quorvane::shell
