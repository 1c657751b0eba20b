// quorvane-settings: reads and writes single keys of a program's settings
// store, for scripts and developers.
//
//   quorvane-settings get PROGRAM SECTION KEY
//   quorvane-settings set PROGRAM SECTION KEY VALUE [--if-missing]
//   quorvane-settings --help

#include <QCoreApplication>
#include <QTextStream>

#include "shell/SettingsStore.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QTextStream out(stdout), err(stderr);
  const char* const usage =
      "usage: quorvane-settings get PROGRAM SECTION KEY\n"
      "       quorvane-settings set PROGRAM SECTION KEY VALUE [--if-missing]\n"
      "       quorvane-settings --help\n"
      "get prints the value (status 1 when the key is missing); set writes it\n"
      "(with --if-missing only when the key is missing).\n";
  if (args.contains(QStringLiteral("--help")) || (!args.isEmpty() && args.front() == QLatin1String("-h"))) {
    out << usage;
    return 0;
  }
  const bool get = args.size() == 4 && args[0] == "get";
  const bool set = (args.size() == 5 || (args.size() == 6 && args[5] == "--if-missing")) && args[0] == "set";
  if (!get && !set) {
    err << usage;
    return 2;
  }
  quorvane::shell::SettingsStore store(quorvane::shell::SettingsStore::DefaultPath(args[1]));
  const QString missing = QStringLiteral("\x01missing");
  const QString current = store.GetSetting(args[2], args[3], missing);
  if (get) {
    if (current == missing) return 1;
    out << current << "\n";
    return 0;
  }
  if (args.size() == 6 && current != missing) return 0;
  store.SaveSetting(args[2], args[3], args[4]);
  return store.Flush() ? 0 : 1;
}
