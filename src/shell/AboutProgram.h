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

  // The system-information programs tried in turn, and where one is found;
  // tests replace the finder. A program found is started through the
  // desktop hooks (an argument vector, no shell).
  QStringList sysInfoPrograms{QStringLiteral("hardinfo"), QStringLiteral("gnome-system-monitor"),
                              QStringLiteral("plasma-systemmonitor"), QStringLiteral("ksysguard")};
  std::function<QString(const QString& name)> findProgram;

  void Command1_Click();
  void cmdSysInfo_Click();
  QString LabelText(const QString& name) const;

 private:
  const Workspace& ws_;
};

// The program's version number, "major.minor.patch".
QString ProgramVersion();

// The web site of the branding ("Karvel" or the maker's).
QUrl BrandWebSite(const QString& brand);

// Opens the brand's web site in the desktop browser; a browser that cannot be
// started is reported ("Error: ..."), titled "Browser Error".
void OpenBrandWebPage(const Workspace& ws, QWidget* owner);

}  // namespace quorvane::shell
