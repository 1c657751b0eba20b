#pragma once
// What the check tools share: their option parser and the options every
// one of them takes (--set SECTION/KEY=VALUE, --lang, --metrics).

#include <QApplication>
#include <QMap>
#include <memory>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/drawing/TextMetrics.h"

namespace quorvane::tools {

struct OptionSpec {
  QString name;      // "--ops"
  bool takesValue;   // "--ops OUT" or "--ops=OUT"; otherwise a switch
  QString usage;     // one line for the usage text
};

struct ParsedArgs {
  QStringList positional;
  QMultiMap<QString, QString> options;  // a switch holds an empty value
  QString error;                        // empty when the arguments were understood

  bool Has(const QString& name) const { return options.contains(name); }
  // The last value given, or `fallback`.
  QString Value(const QString& name, const QString& fallback = {}) const;
  // Every value given, in order.
  QStringList Values(const QString& name) const;
};

// Parses `args` against `specs`. An option no spec names, or one that wants
// a value and has none, is an error.
ParsedArgs ParseArgs(const QStringList& args, const std::vector<OptionSpec>& specs);

struct SettingAssignment {
  QString section, key, value;
};
// "SECTION/KEY=VALUE"; nothing when the text has another form.
std::optional<SettingAssignment> ParseSetting(const QString& text);

// "en", "fr", "es", "it" to the settings' language code (0, 1, 2, 4).
std::optional<int> LanguageCode(const QString& name);

// "real" or "synthetic".
std::optional<platform::TextMetrics> MetricsNamed(const QString& name);

// The application of a check tool: headless unless a display is asked for,
// named as the program, with the desktop's locale (its date forms) as the
// program's application takes it, and without the platform's notes below.
class ToolApplication {
 public:
  ToolApplication(int& argc, char** argv);
  ~ToolApplication();

 private:
  std::unique_ptr<QApplication> app_;
};

// "--decimal-comma": the rest of the run is made as on a desktop whose
// locale writes decimals with a comma (the C library's numbers of
// fr_FR.UTF-8, else de_DE.UTF-8); what the program writes and shows stays
// the same. False when neither locale is installed.
bool UseDecimalCommaDesktop();
// The usage note of a tool whose --decimal-comma finds no such locale.
inline constexpr const char* kNoDecimalCommaLocale =
    "--decimal-comma needs the locale fr_FR.UTF-8 or de_DE.UTF-8 (scripts/install-deps generates them)";

// Leaves out the headless platform's notes that say nothing about the
// program (no runtime folder, no window hints); every other message passes.
void QuietPlatformWarnings();

// Whether the arguments ask for the usage: "--help" anywhere, or "-h" as
// the first. A tool then prints its usage on standard output and ends with
// status 0.
bool AsksForHelp(const QStringList& args);

// Usage lines of `specs`, one option each.
QString UsageOf(const std::vector<OptionSpec>& specs);

}  // namespace quorvane::tools
