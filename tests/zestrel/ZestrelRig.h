/*
 * Wires one window test together: the constructor hooks the store's saves, fills the environment
 * with the fakes and, by default, builds the window and runs its Form_Load. A test that must
 * change settings or the environment first passes load as false, then calls Load itself.
 */
#pragma once
// The Zestrel window offscreen in a fresh settings file and data folder,
// with queued message boxes, a recording desktop and a recording mail sender.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "companion/StoredSettings.h"
#include "platform/mail/MailSender.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "shell/SettingsStore.h"
#include "zestrel/Zestrel.h"

namespace quorvane::zestrel {

struct SavedKey {
  QString section, key, value;
  bool operator==(const SavedKey&) const = default;
};

struct ZestrelRig {
  // `ini`, when not empty, is the settings file as a person typed it.
  explicit ZestrelRig(const QString& commandLine = {}, bool load = true, const QByteArray& ini = {})
      : store(SettingsFile(dir, ini)) {
    store.onSave = [this](const QString& s, const QString& k, const QString& v) { saved.push_back({s, k, v}); };
    env.programFolder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(env.programFolder);
    env.commandLine = commandLine;
    env.messages = sink;
    env.desktop = desktop;
    env.mail = mail;
    if (load) Load();
  }
  // Static, as it runs while the store is being initialised, before the later members exist. An
  // empty ini creates no file.
  static QString SettingsFile(const QTemporaryDir& folder, const QByteArray& ini) {
    const QString path = folder.filePath(QStringLiteral("Zestrel.ini"));
    QFile file(path);
    if (!ini.isEmpty() && file.open(QIODevice::WriteOnly)) file.write(ini);
    return path;
  }
  // A second call acts as the next start on the same store; references to the earlier window are
  // dead afterwards.
  void Load() {
    window = std::make_unique<Zestrel>(store, env);
    window->Form_Load();
  }
  void Show() {
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get(), 20000);
  }
  void Set(const char* section, const char* key, const QString& value) {
    store.SaveSetting(QString::fromLatin1(section), QString::fromLatin1(key), value);
  }
  // Matches the key alone, whatever its section, in the order saved: typing 0.5 as a delay gives
  // "0", "0.", "0.5".
  std::vector<QString> SavedValues(const char* key) const {
    std::vector<QString> out;
    for (const SavedKey& k : saved)
      if (k.key == QLatin1String(key)) out.push_back(k.value);
    return out;
  }

  // Must stay above the store, whose initialiser uses it; the folder is then removed last.
  QTemporaryDir dir;
  shell::SettingsStore store;
  std::vector<SavedKey> saved;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::shared_ptr<platform::RecordingMailSender> mail = std::make_shared<platform::RecordingMailSender>();
  ZestrelEnvironment env;
  std::unique_ptr<Zestrel> window;
};

}  // namespace quorvane::zestrel
