// Quorvane2003: the main program.

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "analysisoutput/OutputCommands.h"
#include "convertedviews/ConvertedViews.h"
#include "criteria/InstallCriteria.h"
#include "mainwindow/MainForm.h"
#include "reports/ConvertPages.h"
#include "reports/EventPages.h"
#include "reports/ReportLogo.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Startup.h"
#include "shell/Workbooks.h"
#include "shell/Workspace.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "waveviews/InstallWaveViews.h"
#include "bargraph/BarReports.h"
#include "batch/BatchWindows.h"
#include "regression/RegressionPages.h"
#include "regression/RegressionWindows.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Quorvane");
  QApplication::setApplicationName("Quorvane2003");
  const QString title = QStringLiteral("Quorvane 2003");

  quorvane::shell::Workspace ws;
  quorvane::bargraph::RegisterBarReports(ws);
  quorvane::shell::SettingsStore store(quorvane::shell::SettingsStore::DefaultPath("Quorvane2003"));
  quorvane::batch::RegisterBatchWindows(ws, store);
  quorvane::regression::RegisterRegressionReports(ws);
  quorvane::regression::RegisterRegressionWindows(ws);

  quorvane::shell::StartupEnvironment env;
  env.programFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  env.lockPath = QDir(runtime).filePath("Quorvane2003.lock");

  quorvane::shell::UseDesktopIcons();
  quorvane::shell::StartupSequence startup(ws, store, env);
  if (startup.Form_Load() == quorvane::shell::StartupSequence::Outcome::Refused) return 0;
  // The workbooks the spreadsheet exports of the last run left open.
  quorvane::shell::ClearEarlierWorkbooks(ws);
  // Every window wears the branding's icon.
  QApplication::setWindowIcon(quorvane::shell::BrandIcon(ws.Brand));
  startup.Form_Activate();

  // The report pages every preview, print and export reaches.
  const auto pages = std::make_shared<quorvane::reports::EventPages>(ws);
  quorvane::reports::RegisterEventPages(ws.printing.Catalog, pages);
  const auto derived = std::make_shared<quorvane::reports::ConvertPages>(ws);
  quorvane::reports::RegisterConvertedPages(ws.printing.Catalog, derived);
  quorvane::reports::RegisterPonderationPage(ws.printing.Catalog, derived);

  // The criteria editor.
  quorvane::criteria::RegisterCriteriaEditor(ws);

  quorvane::mainwindow::MainForm main(ws, store);
  main.paintLogo = [&ws] { quorvane::reports::PaintLogo(ws); };
  // The analysis window's Print, Preview and Word.
  quorvane::analysisoutput::InstallOutputCommands(main.Views());
  // The analysis views.
  quorvane::spectrumviews::InstallSpectrumViews(main.Views());
  quorvane::waveviews::InstallWaveViews(main.Views());
  quorvane::convertedviews::InstallConvertedViews(main.Views());
  quorvane::criteria::InstallCriteriaList(main.Views());
  main.showMaximized();
  return app.exec();
}
