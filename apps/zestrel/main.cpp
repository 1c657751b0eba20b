// Zestrel: the companion program that answers the units calling in by modem.

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "companion/StoredSettings.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "zestrel/Zestrel.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Quorvane");
  QApplication::setApplicationName("Zestrel");

  quorvane::shell::SettingsStore store(quorvane::companion::DefaultStorePath());
  quorvane::zestrel::ZestrelEnvironment env;
  env.programFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(env.programFolder);
  // The whole command line decides the branding.
  env.commandLine = QApplication::arguments().mid(1).join(QLatin1Char(' '));

  quorvane::shell::KeepWindowsOnScreen(app);
  quorvane::zestrel::Zestrel window(store, env);
  window.Form_Load();
  window.show();
  const int status = app.exec();
  store.Flush();
  return status;
}
