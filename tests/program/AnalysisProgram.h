#pragma once
// The analysis window as the program sets it up, for tests that drive its
// views and outputs over an event in memory: the settings its views read,
// a criteria database, the pages, the views in the order the program
// installs them, and a printer of the test's own. Messages and desktop
// requests go where the test has put them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLocale>
#include <QTemporaryDir>
#include <memory>

#include "analysisoutput/OutputCommands.h"
#include "analysisoutput/SaveInstall.h"
#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewProcedures.h"
#include "comparison/InstallComparisonViews.h"
#include "convertedviews/ConvertedViews.h"
#include "criteria/InstallCriteria.h"
#include "platform/printer/PrinterSystem.h"
#include "program/ProgramParts.h"
#include "shell/Databases.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "waveviews/InstallWaveViews.h"

namespace quorvane::program {

// False when the criteria database could not be made.
inline bool SetUpAnalysisProgram(shell::Workspace& ws, const QTemporaryDir& dir,
                                 std::unique_ptr<shell::SettingsStore>& store, analysiswindow::ViewCatalog& catalog,
                                 const std::shared_ptr<platform::PrinterSystem>& printers) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ws.metrics = platform::TextMetrics::Synthetic();
  ws.ProgramFolder = dir.path();
  ws.CurrentFolder = dir.path() + "/";
  ws.SpreadsheetFolder = dir.filePath("Exports");
  auto& s = ws.settings;
  s.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
  s.Startup.VFIndex = {0, -1, -1};
  s.Analysis.FFTType = "Amplitude";
  s.Analysis.FFTFrequencyAxis = "Logarithmic";
  s.Analysis.FFTAmplitudeAxis = "Scaled";
  s.Analysis.FFTLowFreq = 1;
  s.Analysis.FFTHighFreq = 100;
  s.Analysis.CurvesLowFreq = 1;
  s.Analysis.CurvesHighFreq = 100;
  s.Analysis.Damping = 5;
  s.Analysis.ResponseFrequency = 10;
  if (!shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok) return false;
  store = std::make_unique<shell::SettingsStore>(dir.filePath("settings.ini"));
  InstallProgramParts(ws, *store);
  analysisoutput::InstallSaveCommand(catalog);
  analysisoutput::InstallOutputCommands(catalog);
  spectrumviews::InstallSpectrumViews(catalog);
  waveviews::InstallWaveViews(catalog);
  comparison::InstallComparisonViews(catalog);
  convertedviews::InstallConvertedViews(catalog);
  criteria::InstallCriteriaList(catalog);
  ws.printing.CurrentPrinter.SetSystem(printers);
  ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
  ws.printing.EventLoopYield = [] {};
  return true;
}

// A command given as the user gives it: the button or the menu entry of
// that name, which must be there and enabled.
inline void ClickButton(analysiswindow::Standardwave& w, const char* name) {
  auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(b, nullptr) << name;
  ASSERT_TRUE(b->isEnabled()) << name;
  b->click();
}
inline void TriggerItem(analysiswindow::Standardwave& w, const char* name) {
  QAction* a = w.MenuItem(QString::fromLatin1(name));
  ASSERT_NE(a, nullptr) << name;
  ASSERT_TRUE(a->isEnabled()) << name;
  a->trigger();
}

}  // namespace quorvane::program
