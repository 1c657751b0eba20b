// Quorvane2003: the main program.

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "mainwindow/MainForm.h"
#include "program/ProgramParts.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Startup.h"
#include "shell/Workbooks.h"
#include "shell/Workspace.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Quorvane");
  QApplication::setApplicationName("Quorvane2003");
  const QString title = QStringLiteral("Quorvane 2003");

  quorvane::shell::Workspace ws;
  quorvane::shell::SettingsStore store(quorvane::shell::SettingsStore::DefaultPath("Quorvane2003"));

  quorvane::shell::StartupEnvironment env;
  env.programFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  env.lockPath = QDir(runtime).filePath("Quorvane2003.lock");

  quorvane::shell::UseDesktopIcons();
  quorvane::shell::StartupSequence startup(ws, store, env);
  if (startup.Form_Load() == quorvane::shell::StartupSequence::Outcome::Refused) return 0;
  // The workbooks the spreadsheet exports of the last run wrote that nobody
  // has changed since.
  quorvane::shell::ClearEarlierWorkbooks(ws);
  // Every window wears the branding's icon.
  QApplication::setWindowIcon(quorvane::shell::BrandIcon(ws.Brand));
  startup.Form_Activate();

  quorvane::mainwindow::MainForm main(ws, store);
  // The report pages every preview, print and export reaches, the batch
  // windows, and the analysis window's commands and views.
  quorvane::program::InstallProgramParts(ws, store, &main);
  // Every other window's frame stays on the screen.
  quorvane::shell::KeepWindowsOnScreen(app, &main);
  main.showMaximized();
  return app.exec();
}
