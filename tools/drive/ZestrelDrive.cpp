// Zestrel, the companion program, in the drive tool: `zestrel` opens its
// window in the run, with its settings in the run's per-user folder, its
// message boxes answered from the queue and its desktop hooks recorded.
// The verbs that follow act on it (it is the chosen window).

#include <QDir>
#include <QStandardPaths>
#include <memory>

#include "companion/StoredSettings.h"
#include "drive/Drive.h"
#include "shell/SettingsStore.h"
#include "zestrel/Zestrel.h"

namespace quorvane::drive {
namespace {

void OpenZestrel(Session& s, const QStringList&) {
  static std::unique_ptr<shell::SettingsStore> store;
  static std::unique_ptr<zestrel::Zestrel> window;
  window.reset();
  store = std::make_unique<shell::SettingsStore>(companion::DefaultStorePath());
  zestrel::ZestrelEnvironment env;
  env.programFolder =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Zestrel");
  QDir().mkpath(env.programFolder);
  // The session owns its sink and desktop; the window only borrows them.
  env.messages = std::shared_ptr<platform::MessageSink>(&s.Messages(), [](platform::MessageSink*) {});
  env.desktop = std::shared_ptr<platform::Desktop>(&s.Desktop(), [](platform::Desktop*) {});
  window = std::make_unique<zestrel::Zestrel>(*store, env);
  window->Form_Load();
  window->show();
  s.ChooseWindow(window.get());
}

}  // namespace

void RegisterZestrel(Registry& r) {
  r.AddVerb({QStringLiteral("zestrel"), QStringLiteral("zestrel                the companion program's window"),
             OpenZestrel});
}

}  // namespace quorvane::drive
