/*
 * Runs a real batch window against a temporary folder and records what it does to its
 * surroundings. SetUp connects the sink, the desktop and the store before a window exists, because
 * the window is built on the workspace and the store. A test stores values with Set, calls Open,
 * works the controls and reads the results back. Saves pass through the onSave hook into saved,
 * which Open empties, so SavedKeys and SavedValue cover what was written since the last Open.
 */
#pragma once
// The batch window on a workspace of its own: a settings store, a per-user
// folder, a queue of message answers and recorded desktop requests.

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "batch/AutomaticProcessing.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::batch {

class BatchWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The C locale keeps number texts such as "2.5" independent of the machine.
    QLocale::setDefault(QLocale::c());
    sink = std::make_shared<platform::QueuedMessageSink>();
    desktop = std::make_shared<platform::RecordingDesktop>();
    ws.messages = sink;
    ws.desktop = desktop;
    ws.ProgramFolder = dir.path();
    ws.settings.Startup.DataType = QStringLiteral("Wave Form");
    ws.settings.AutoProcess.ScaleType = QStringLiteral("Variable");
    ws.ShowActivity = [this](const QString& text) { activity << text; };
    store = std::make_unique<shell::SettingsStore>(dir.filePath("settings.ini"));
    store->onSave = [this](const QString& section, const QString& key, const QString& value) {
      saved.push_back({section + "/" + key, value});
    };
  }
  void Set(const char* key, const QString& value) { store->SaveSetting("AutoProcess", key, value); }
  AutomaticProcessing& Open() {
    window.reset();
    saved.clear();
    window = std::make_unique<AutomaticProcessing>(ws, *store);
    window->resize(1000, 700);
    window->show();
    return *window;
  }
  // The keys written, in order, and the value of one of them.
  QStringList SavedKeys() const {
    QStringList keys;
    for (const auto& [key, value] : saved) keys << key;
    return keys;
  }
  QString SavedValue(const QString& key) const {
    // Searches backwards so the latest write of a key counts. The marker tells a key never written
    // from one saved as empty.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
      if (it->first == key) return it->second;
    return QStringLiteral("<unsaved>");
  }
  std::vector<int> MessageNumbers() const {
    std::vector<int> numbers;
    for (const auto& e : sink->Log()) numbers.push_back(e.number);
    return numbers;
  }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink;
  std::shared_ptr<platform::RecordingDesktop> desktop;
  std::unique_ptr<shell::SettingsStore> store;
  // Declared after ws and store, so it is destroyed before the objects it was built on.
  std::unique_ptr<AutomaticProcessing> window;
  std::vector<std::pair<QString, QString>> saved;
  QStringList activity;
};

}  // namespace quorvane::batch
