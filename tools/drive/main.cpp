// quorvane-drive: runs Quorvane2003's windows offscreen, driven by a script.
//
//   quorvane-drive [--home DIR] [--set SECTION/KEY=VALUE]... [--lang en|fr|es|it]
//                  [--size WxH] [--metrics real|synthetic] [--font-size N] --script FILE|-
//
// The program starts as a user would start it, in a fresh per-user folder
// (DIR, or a temporary one removed at the end): settings, databases and the
// main window. Message boxes and the file, print and colour dialogs answer
// from the queue that `reply` fills; the browser, mail, other programs and
// help pages are recorded; the printer writes PDF files to DIR/prints.
//
// One JSON line per event:
//   {"message":N,"text":...,"reply":...}     a message box (N its text number, 0 for none;
//                                            "error" added for a run-time error)
//   {"dialog":"open|save|color|input","text":...,"reply":...}   a standard dialog
//                                            (open and save add "proposed": FOLDER/NAME)
//   {"dialog":"PrinterDialog","reply":...}   the print dialog
//   {"help":N}   {"desktop":"open|mail|start","args":[...]}
//   {"setting":"Section/Key","value":...}   a setting written
//   {"print":PDF,"printer":NAME,"jobs":N,"pages":N}   a print command that ended well
//   {"error":...}                            a script line that could not be done
// and one dump object per `dump`.
//
// Exit status: 0 the script ran, 1 a line failed (or the program refused to
// start), 2 bad arguments.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <memory>

#include "drive/Drive.h"
#include "mainwindow/MainForm.h"
#include "program/ProgramParts.h"
#include "shell/ScreenForms.h"
#include "shell/Startup.h"

using namespace quorvane;

namespace {

constexpr int kExitBadArguments = 2;

std::vector<tools::OptionSpec> OptionsOf(const drive::Registry& registry) {
  std::vector<tools::OptionSpec> specs = {
      {"--home", true, "--home DIR            the per-user folder (default: a fresh temporary one)"},
      {"--set", true, "--set SECTION/KEY=VALUE a setting stored before the start (repeatable)"},
      {"--lang", true, "--lang en|fr|es|it    the language of the start"},
      {"--size", true, "--size WxH            the main window's size (default 1100x700)"},
      {"--metrics", true, "--metrics real|synthetic"},
      {"--font-size", true, "--font-size N         the interface font's size in points (default: the desktop's)"},
      {"--script", true, "--script FILE|-       the script (- for standard input)"},
  };
  for (const tools::OptionSpec& o : registry.Options()) specs.push_back(o);
  return specs;
}

void PrintUsage(const drive::Registry& registry, std::ostream& out) {
  out << "usage: quorvane-drive [options] --script FILE|-\n       quorvane-drive --help\noptions:\n"
      << tools::UsageOf(OptionsOf(registry)).toStdString() << "verbs:\n";
  for (const auto& [name, verb] : registry.Verbs()) out << "  " << verb.usage.toStdString() << "\n";
}

int Usage(const drive::Registry& registry, const QString& error) {
  if (!error.isEmpty()) std::cerr << "quorvane-drive: " << error.toStdString() << "\n";
  PrintUsage(registry, std::cerr);
  return kExitBadArguments;
}

QStringList ReadScript(const QString& path, bool& ok) {
  QFile file;
  ok = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly) : (file.setFileName(path), file.open(QIODevice::ReadOnly));
  if (!ok) return {};
  QTextStream in(&file);
  QStringList lines;
  while (!in.atEnd()) lines << in.readLine();
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  drive::Registry registry;
  drive::RegisterAll(registry);
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (tools::AsksForHelp(args)) {
    PrintUsage(registry, std::cout);
    return 0;
  }
  const tools::ParsedArgs parsed = tools::ParseArgs(args, OptionsOf(registry));
  if (!parsed.error.isEmpty()) return Usage(registry, parsed.error);
  if (!parsed.positional.isEmpty()) return Usage(registry, "unexpected " + parsed.positional.front());
  if (!parsed.Has("--script")) return Usage(registry, "--script is needed");
  std::optional<int> language;
  if (parsed.Has("--lang") && !(language = tools::LanguageCode(parsed.Value("--lang"))))
    return Usage(registry, "--lang takes en, fr, es or it");
  const auto metrics = tools::MetricsNamed(parsed.Value("--metrics", "real"));
  if (!metrics) return Usage(registry, "--metrics takes real or synthetic");
  const QStringList size = parsed.Value("--size", "1100x700").split(QLatin1Char('x'));
  if (size.size() != 2 || size[0].toInt() <= 0 || size[1].toInt() <= 0) return Usage(registry, "--size takes WxH");
  std::vector<tools::SettingAssignment> settings;
  for (const QString& s : parsed.Values("--set")) {
    const auto setting = tools::ParseSetting(s);
    if (!setting) return Usage(registry, "--set takes SECTION/KEY=VALUE, not " + s);
    settings.push_back(*setting);
  }

  // The fresh per-user folder, before anything asks where it is.
  std::unique_ptr<QTemporaryDir> temporary;
  QString home = parsed.Value("--home");
  if (home.isEmpty()) {
    temporary = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/quorvane-drive-XXXXXX");
    home = temporary->path();
  }
  home = QDir(home).absolutePath();
  QDir().mkpath(home + "/.run");
  QFile::setPermissions(home + "/.run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("HOME", home.toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit());
  qputenv("XDG_CACHE_HOME", (home + "/.cache").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", (home + "/.run").toLocal8Bit());
  tools::ToolApplication app(argc, argv);
  if (parsed.Has("--font-size")) {
    bool ok = false;
    const double points = parsed.Value("--font-size").toDouble(&ok);
    if (!ok || points <= 0) return Usage(registry, "--font-size takes a size in points");
    QFont font = QApplication::font();
    font.setPointSizeF(points);
    QApplication::setFont(font);
  }

  bool scriptRead = false;
  const QStringList script = ReadScript(parsed.Value("--script"), scriptRead);
  if (!scriptRead) return Usage(registry, "cannot read the script " + parsed.Value("--script"));

  shell::Workspace ws;
  ws.metrics = *metrics;
  ws.printing.CurrentPrinter.SetMetrics(*metrics);
  shell::SettingsStore store(shell::SettingsStore::DefaultPath("Quorvane2003"));
  for (const tools::SettingAssignment& s : settings) store.SaveSetting(s.section, s.key, s.value);
  if (language) store.SaveSetting("Startup", "Language", QString::number(*language));

  drive::Session session(registry, parsed, ws, store);
  session.SetPrinters(std::make_shared<platform::FakePrinterSystem>(home + "/prints"));

  shell::StartupEnvironment env;
  env.programFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  env.lockPath = home + "/.run/Quorvane2003.lock";
  env.hold = std::chrono::milliseconds(0);
  shell::StartupSequence startup(ws, store, env);
  if (startup.Form_Load() == shell::StartupSequence::Outcome::Refused) return 1;
  startup.Form_Activate();

  mainwindow::MainForm main(ws, store);
  // Every other window's frame stays on the screen, as in the program; the
  // main window keeps the size asked for.
  shell::KeepWindowsOnScreen(*qApp, &main);
  main.resize(size[0].toInt(), size[1].toInt());
  main.show();
  session.SetMain(&main);
  // The report pages, the batch windows and the analysis window's parts,
  // as the program installs them.
  program::InstallProgramParts(ws, store, &main);
  for (const auto& start : registry.Startups()) start(session);
  return session.Run(script);
}
