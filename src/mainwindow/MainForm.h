#pragma once
// The main window. It owns the program once the start-up is over; closing it
// or File > Exit Program ends the program and writes the exit settings.

#include <QMainWindow>
#include <array>

#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

class QLabel;
class QMenu;
class QAction;
class QTimer;

namespace quorvane::mainwindow {

class MainForm : public QMainWindow {
  Q_OBJECT
 public:
  MainForm(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);

  // Captions, menus and the status bar in the current language.
  void Caption();

  QMenu* Menu_File = nullptr;
  QAction* Menu_File_Exit_Program = nullptr;
  // StatusBar1's six panels: brand, date, time, status text, folder, spare.
  std::array<QLabel*, 6> StatusPanels{};

 public slots:
  void Menu_File_Exit_Program_Click();

 protected:
  // The window closing: the modem string and the exit set are written.
  void closeEvent(QCloseEvent* event) override;

 private:
  void UpdateClock();

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  QTimer* clock_ = nullptr;
};

}  // namespace quorvane::mainwindow
