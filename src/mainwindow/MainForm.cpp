#include "mainwindow/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include "common/DateForms.h"

namespace quorvane::mainwindow {
namespace {
enum MainText : int { kTextMenuFile = 1112, kTextExitProgram = 1121 };
}

MainForm::MainForm(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QMainWindow(parent), ws_(ws), store_(store) {
  setObjectName("MainForm");
  Menu_File = menuBar()->addMenu(QString());
  Menu_File->setObjectName("Menu_File");
  Menu_File_Exit_Program = Menu_File->addAction(QString());
  Menu_File_Exit_Program->setObjectName("Menu_File_Exit_Program");
  connect(Menu_File_Exit_Program, &QAction::triggered, this, &MainForm::Menu_File_Exit_Program_Click);

  auto* bar = new QStatusBar(this);
  bar->setObjectName("StatusBar1");
  setStatusBar(bar);
  const int widths[6] = {160, 90, 60, 200, 0, 40};
  for (int i = 0; i < 6; ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
    if (widths[i]) panel->setMinimumWidth(widths[i]);
    bar->addWidget(panel, i == 4 ? 1 : 0);
    StatusPanels[static_cast<size_t>(i)] = panel;
  }
  clock_ = new QTimer(this);
  connect(clock_, &QTimer::timeout, this, &MainForm::UpdateClock);
  clock_->start(1000);

  resize(960, 640);
  Caption();
}

void MainForm::Caption() {
  setWindowTitle(QStringLiteral("Quorvane 2003"));
  Menu_File->setTitle(ws_.Text(kTextMenuFile));
  Menu_File_Exit_Program->setText(ws_.Text(kTextExitProgram));
  StatusPanels[0]->setText(ws_.Brand);
  StatusPanels[4]->setText(ws_.settings.Startup.DefaultPath);
  UpdateClock();
}

void MainForm::UpdateClock() {
  const QDateTime now = QDateTime::currentDateTime();
  const CivilDate date{now.date().year(), now.date().month(), now.date().day()};
  QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
  // The short date always shows four-digit years.
  if (!pattern.contains("yyyy")) pattern.replace("yy", "yyyy");
  StatusPanels[1]->setText(QString::fromStdString(FormatDate(date, pattern.toStdString())));
  StatusPanels[2]->setText(QString::fromStdString(ShortTime(now.time().hour(), now.time().minute())));
}

void MainForm::Menu_File_Exit_Program_Click() {
  shell::SaveExitSettings(store_, ws_.settings, false);
  QApplication::closeAllWindows();
}

void MainForm::closeEvent(QCloseEvent* event) {
  shell::SaveExitSettings(store_, ws_.settings, true);
  event->accept();
  QApplication::quit();
}

}  // namespace quorvane::mainwindow
