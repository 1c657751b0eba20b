// quorvane-settings: reads and writes single keys of a program's settings
// store, for scripts and developers.
//
//   quorvane-settings get PROGRAM SECTION KEY
//   quorvane-settings set PROGRAM SECTION KEY VALUE [--if-missing]
//   quorvane-settings --help

#include <QCoreApplication>
#include <QTextStream>

#include "common/StringTable.h"
#include "companion/ReceiveSettings.h"
#include "shell/SettingsStore.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QTextStream out(stdout), err(stderr);
  const char* const usage =
      "usage: quorvane-settings get PROGRAM SECTION KEY\n"
      "       quorvane-settings set PROGRAM SECTION KEY VALUE [--if-missing]\n"
      "       quorvane-settings --help\n"
      "PROGRAM is Quorvane2003 or Zestrel. get prints the value (status 1 when\n"
      "the key is missing); set writes it (with --if-missing only when the key is\n"
      "missing).\n";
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
  // The programs that keep settings, spelt as their files are: any other
  // name would make a file that no program reads, or one outside the
  // settings folder.
  const QStringList programs{QStringLiteral("Quorvane2003"), QString::fromLatin1(quorvane::companion::kStoreProgram)};
  if (!programs.contains(args[1])) {
    err << "quorvane-settings: no program is called \"" << args[1] << "\"; the programs are "
        << programs.join(QStringLiteral(" and ")) << "\n";
    return 2;
  }
  quorvane::shell::SettingsStore store(quorvane::shell::SettingsStore::DefaultPath(args[1]));
  if (const auto& damage = store.Damage()) {
    if (damage->keptAs.isEmpty())
      err << "quorvane-settings: the settings file " << damage->path << " is damaged and could not be moved ("
          << damage->detail << "); it is not used\n";
    else
      err << "quorvane-settings: the settings file " << damage->path << " was damaged; it is kept as "
          << damage->keptAs << "; its settings are not used\n";
  }
  const QString missing = QStringLiteral("\x01missing");
  const QString current = store.GetSetting(args[2], args[3], missing);
  if (get) {
    if (current == missing) return 1;
    out << current << "\n";
    return 0;
  }
  if (args.size() == 6 && current != missing) return 0;
  // A file that cannot be written is said as the programs say it.
  store.onWriteFailed = [&err](const quorvane::shell::SettingsWriteFailure& failure) {
    const quorvane::StringTable strings = quorvane::StringTable::BuiltIn();
    err << "quorvane-settings: "
        << quorvane::shell::SettingsWriteFailureMessage(
               failure, [&](int number) { return QString::fromStdString(strings.Text(number)); })
               .text
        << "\n";
  };
  store.SaveSetting(args[2], args[3], args[4]);
  return store.Flush() ? 0 : 1;
}
