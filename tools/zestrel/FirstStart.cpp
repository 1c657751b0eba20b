/*
 * Starts the Zestrel window once on a given settings folder and prints what the start saved,
 * showed and wrote to the database. FirstStart() gives the window a settings store that reports
 * each save, and message, desktop and mail objects that it supplies itself. While the window is
 * alive, ControlsJson() takes a snapshot of its named controls. The window is then destroyed, the
 * store flushed and the database read, and the parts are joined into one JSON object.
 */
#include "zestrel/FirstStart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableWidget>
#include <iostream>
#include <map>

#include "companion/SetupDatabase.h"
#include "companion/SetupRecords.h"
#include "inspect/Json.h"
#include "platform/widgets/MessageSink.h"
#include "shell/SettingsStore.h"
#include "zestrel/Records.h"
#include "zestrel/Zestrel.h"

namespace quorvane::tools::zestrel {
namespace {

constexpr int kExitBadArguments = 2;

std::string Usage() { return "usage: zestrel-tool first-start --config DIR [--data DIR] [--arg ARG]...\n"; }

}  // namespace

std::string ControlsJson(QWidget& window) {
  // The map sorts the controls by name, which keeps the output independent of the order of
  // creation. Of two controls with the same name, the later one found replaces the earlier.
  std::map<std::string, std::string> controls;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    const QString name = w->objectName();
    // Qt gives its own inner widgets names that start with "qt_"; these and unnamed widgets are
    // left out.
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
    JsonObject o;
    // Visibility is judged relative to the window, so a control on a hidden page reports false,
    // while the window itself need not be on screen. A disabled parent makes its children report
    // enabled false.
    o.Bool("visible", w->isVisibleTo(&window)).Bool("enabled", w->isEnabled());
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      o.Text("text", e->text().toStdString());
      // 32767 is the default limit of a QLineEdit, so maxLength appears only where a shorter one
      // was set.
      if (e->maxLength() < 32767) o.Integer("maxLength", e->maxLength());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      o.Text("text", b->text().toStdString());
      if (b->isCheckable()) o.Bool("checked", b->isChecked());
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      o.Text("text", l->text().toStdString());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      o.Text("text", g->title().toStdString());
    } else if (auto* t = qobject_cast<QTabBar*>(w)) {
      std::vector<std::string> tabs;
      for (int i = 0; i < t->count(); ++i) tabs.push_back(t->tabText(i).toStdString());
      // "value" is the index of the current tab, counted from 0, or -1 when there are no tabs.
      o.Raw("tabs", JsonTextArray(tabs)).Integer("value", t->currentIndex());
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      o.Text("text", p->toPlainText().toStdString());
    } else if (auto* g = qobject_cast<QTableWidget*>(w)) {
      std::vector<std::string> headers;
      for (int c = 0; c < g->columnCount(); ++c)
        headers.push_back(g->horizontalHeaderItem(c) ? g->horizontalHeaderItem(c)->text().toStdString() : "");
      // One more than the table's own row count: an empty table reports 1, three rows report 4.
      o.Raw("headers", JsonTextArray(headers)).Integer("rows", g->rowCount() + 1);
    }
    controls[name.toStdString()] = o.Str();
  }
  JsonObject all;
  for (const auto& [name, json] : controls) all.Raw(name, json);
  return all.Str();
}

int FirstStart(const std::vector<std::string>& args, int argc, char** argv) {
  std::string config, data;
  QStringList programArgs;
  for (size_t i = 0; i < args.size(); ++i) {
    // An option's value is taken as it stands, so --arg can pass on text that itself starts with
    // "--". --arg may be repeated and keeps its order.
    if (args[i] == "--config" && i + 1 < args.size())
      config = args[++i];
    else if (args[i] == "--data" && i + 1 < args.size())
      data = args[++i];
    else if (args[i] == "--arg" && i + 1 < args.size())
      programArgs << QString::fromStdString(args[++i]);
    else {
      std::cerr << "unknown argument: " << args[i] << "\n" << Usage();
      return kExitBadArguments;
    }
  }
  if (config.empty()) {
    std::cerr << Usage();
    return kExitBadArguments;
  }
  // Must be set before QApplication is constructed, which picks the platform then. A value already
  // in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString configDir = QString::fromStdString(config);
  QDir().mkpath(configDir);
  const QString dataDir = data.empty() ? configDir : QString::fromStdString(data);
  shell::SettingsStore store(QDir(configDir).filePath(QStringLiteral("Zestrel.ini")));
  std::vector<std::string> keys;
  // Installed before the window exists, so that saves made during its start are caught. Entries
  // are kept in order of saving, and a key saved twice is listed twice.
  store.onSave = [&](const QString& section, const QString& key, const QString& value) {
    JsonObject k;
    k.Text("section", section.toStdString()).Text("key", key.toStdString()).Text("value", value.toStdString());
    keys.push_back(k.Str());
  };
  // Held here as well as in the environment, so its log can still be read after the window is
  // gone.
  auto sink = std::make_shared<platform::QueuedMessageSink>();
  quorvane::zestrel::ZestrelEnvironment env;
  env.programFolder = dataDir;
  env.commandLine = programArgs.join(QLatin1Char(' '));
  env.messages = sink;
  env.desktop = std::make_shared<platform::RecordingDesktop>();
  env.mail = std::make_shared<platform::RecordingMailSender>();
  // Noted before the window starts; "created" below needs the state from before and after. A
  // database that was there already gives false.
  const bool existed = QFile::exists(companion::SetupDatabasePath(dataDir));
  std::string controls, caption, front;
  bool lineActive = false;
  {
    // The inner block destroys the window before the store is flushed and the database read, so
    // whatever is wanted from the window has to be copied out inside it.
    quorvane::zestrel::Zestrel window(store, env);
    window.Form_Load();
    window.show();
    // Lets events queued by loading and showing run before the snapshot is taken.
    QApplication::processEvents();
    controls = ControlsJson(window);
    caption = window.windowTitle().toStdString();
    front = window.FrontFrame() ? window.FrontFrame()->objectName().toStdString() : "";
    lineActive = window.LineActive();
  }
  store.Flush();
  std::string keyList = "[";
  for (size_t i = 0; i < keys.size(); ++i) keyList += (i ? "," : "") + keys[i];
  keyList += "]";
  std::vector<std::string> messages;
  for (const auto& entry : sink->Log()) messages.push_back(entry.text.toStdString());
  JsonObject db;
  db.Text("path", companion::SetupDatabasePath(dataDir).toStdString())
      .Bool("created", !existed && QFile::exists(companion::SetupDatabasePath(dataDir)))
      .Raw("rows", RowsJson(companion::SetupDatabasePath(dataDir)));
  JsonObject o;
  // LanguageOffset is a constant 0, not read from the window. Messages raised during the start are
  // listed but do not change the exit status, which is 0 from here on.
  o.Raw("keys", keyList)
      .Text("caption", caption)
      .Text("front", front)
      .Bool("LineActive", lineActive)
      .Integer("LanguageOffset", 0)
      .Raw("database", db.Str())
      .Raw("messages", JsonTextArray(messages))
      .Raw("controls", controls);
  std::cout << o.Str() << "\n";
  return 0;
}

}  // namespace quorvane::tools::zestrel
