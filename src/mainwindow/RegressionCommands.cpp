// The main window's commands on regression database files: Open shows the
// regression database window on a chosen file (the window's opening asks
// before it brings an older file up to date, and shows why a file cannot
// be opened); Add appends the marked events' records to a chosen file
// (installed by the regression subsystem) and then shows the window on it; Delete
// deletes a chosen file after a question. All leave the file in
// RegressionDatabasePath; a cancelled file box is silent.

#include <QFile>

#include "common/RuntimeError.h"
#include "mainwindow/MainForm.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/ScreenForms.h"

namespace quorvane::mainwindow {
namespace {

constexpr int kTextOpenDatabase = 1149;
constexpr int kTextDeleteDatabase = 1150;
constexpr int kTextRegressionFile = 1183;
constexpr int kTextDeleteQuestion = 1186;

}  // namespace

void MainForm::Menu_Regression_Open_Click() {
  platform::FileRequest request;
  request.title = ws_.Text(kTextOpenDatabase);
  request.filter = QStringLiteral("Regression Files (*.reg)");
  request.owner = this;
  regressionFileName_.clear();
  const std::optional<QString> chosen = ws_.Messages().OpenFileName(request);
  if (!chosen || chosen->isEmpty()) return;
  regressionFileName_ = *chosen;
  ws_.regression.RegressionDatabasePath = *chosen;
  if (std::unique_ptr<QDialog> window = ws_.tools.Make(QStringLiteral("Regression_Data"), this)) ShowOver(*window);
  platform::SetBusyPointer(false);
}

void MainForm::Menu_Regression_Add_Click() {
  if (!addSelectedFiles) return;
  QString chosen;
  const bool added = addSelectedFiles(&chosen);
  if (!chosen.isEmpty()) regressionFileName_ = chosen;
  if (!added) return;
  if (std::unique_ptr<QDialog> window = ws_.tools.Make(QStringLiteral("Regression_Data"), this)) ShowOver(*window);
  platform::SetBusyPointer(false);
}

void MainForm::Menu_Regression_Delete_Click() {
  platform::FileRequest request;
  request.title = ws_.Text(kTextDeleteDatabase);
  request.filter = ws_.Text(kTextRegressionFile) + QStringLiteral(" (*.REG)");
  request.fileName = regressionFileName_;
  request.owner = this;
  const std::optional<QString> chosen = ws_.Messages().OpenFileName(request);
  if (!chosen || chosen->isEmpty()) return;
  regressionFileName_ = *chosen;
  const QString path = *chosen;
  ws_.regression.RegressionDatabasePath = path;
  // The file is not held open while it is deleted.
  ws_.SharedRecordset.reset();
  ws_.SharedDatabase.reset();
  const QString question = ws_.Text(kTextDeleteQuestion) + QLatin1Char('\r') + path;
  std::string bytes;
  shell::ToCodePage(question, bytes);
  ws_.events.Status.ModeFlag = bytes;
  if (!ws_.Messages().AskYesNo(ws_.Text(kTextDeleteQuestion) + QLatin1Char('\n') + path, kTextDeleteQuestion, this))
    return;
  platform::RunGuarded(ws_.Messages(), this, [&] {
    QFile file(path);
    if (!file.remove()) throw RuntimeError(kErrPathAccess);
  });
  platform::SetBusyPointer(false);
}

}  // namespace quorvane::mainwindow
