/*
 * Turns command lines into options, positionals and typed settings, and prepares a Qt application
 * that can run without a display. ParseArgs checks each argument against the tool's specs and
 * gathers the results in a ParsedArgs, whose error text callers check before using its values.
 * ToolApplication installs the message filter before it creates the QApplication, and
 * UseDecimalCommaDesktop then changes only the C library's number format.
 */
#include "toolkit/ToolArgs.h"

#include <clocale>
#include <cstdio>

namespace quorvane::tools {

QString ParsedArgs::Value(const QString& name, const QString& fallback) const {
  // The fallback stands in only for an absent option: "--ops=" was given, so it yields its empty
  // value.
  const QStringList all = Values(name);
  return all.isEmpty() ? fallback : all.last();
}

QStringList ParsedArgs::Values(const QString& name) const {
  QStringList out = options.values(name);
  std::reverse(out.begin(), out.end());  // QMultiMap keeps the latest first
  return out;
}

ParsedArgs ParseArgs(const QStringList& args, const std::vector<OptionSpec>& specs) {
  ParsedArgs parsed;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    // A single-dash argument is positional, and so is a bare "--", which does not end the options.
    if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
      parsed.positional << arg;
      continue;
    }
    // Only the first "=" splits: "--ops=a=b" gives the name "--ops" and the value "a=b".
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? arg : arg.left(eq);
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& s : specs)
      if (s.name == name) spec = &s;
    if (!spec) {
      parsed.error = QStringLiteral("unknown option ") + name;
      return parsed;
    }
    if (!spec->takesValue) {
      if (eq >= 0) {
        parsed.error = name + QStringLiteral(" takes no value");
        return parsed;
      }
      parsed.options.insert(name, QString());
      continue;
    }
    if (eq >= 0) {
      parsed.options.insert(name, arg.mid(eq + 1));
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, even with a leading "--"; advancing i
      // keeps it from being parsed again.
      parsed.options.insert(name, args[++i]);
    } else {
      parsed.error = name + QStringLiteral(" needs a value");
      return parsed;
    }
  }
  return parsed;
}

std::optional<SettingAssignment> ParseSetting(const QString& text) {
  const qsizetype slash = text.indexOf(QLatin1Char('/'));
  const qsizetype eq = text.indexOf(QLatin1Char('='));
  // Section and key must be non-empty, the value need not be. "Print/Copies=2" has its slash at 5
  // and "=" at 12, so the key is the 6 characters from 6.
  if (slash <= 0 || eq <= slash + 1) return std::nullopt;
  return SettingAssignment{text.left(slash), text.mid(slash + 1, eq - slash - 1), text.mid(eq + 1)};
}

std::optional<int> LanguageCode(const QString& name) {
  if (name == QLatin1String("en")) return 0;
  if (name == QLatin1String("fr")) return 1;
  if (name == QLatin1String("es")) return 2;
  if (name == QLatin1String("it")) return 4;
  return std::nullopt;
}

std::optional<platform::TextMetrics> MetricsNamed(const QString& name) {
  if (name == QLatin1String("real")) return platform::TextMetrics::Real();
  if (name == QLatin1String("synthetic")) return platform::TextMetrics::Synthetic();
  return std::nullopt;
}

ToolApplication::ToolApplication(int& argc, char** argv) {
  // Qt reads this variable while constructing the application, so it must be set first; a value
  // already present wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QuietPlatformWarnings();
  app_ = std::make_unique<QApplication>(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Quorvane"));
  QApplication::setApplicationName(QStringLiteral("Quorvane2003"));
}

ToolApplication::~ToolApplication() = default;

bool UseDecimalCommaDesktop() {
  // setlocale returns null and changes nothing for a locale that is not installed, so the next
  // name is tried.
  for (const char* name : {"fr_FR.UTF-8", "de_DE.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) return true;
  return false;
}

void QuietPlatformWarnings() {
  // Being static, this keeps the handler found at the first call; a later call would otherwise
  // capture the filter below and make it call itself endlessly.
  static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")) ||
                                 text.contains(QLatin1String("propagateSizeHints"))))
      return;
    if (previous)
      previous(type, context, text);
    else
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  });
}

bool AsksForHelp(const QStringList& args) {
  return args.contains(QStringLiteral("--help")) || (!args.isEmpty() && args.front() == QLatin1String("-h"));
}

QString UsageOf(const std::vector<OptionSpec>& specs) {
  QString out;
  for (const OptionSpec& s : specs) out += QStringLiteral("  %1\n").arg(s.usage.isEmpty() ? s.name : s.usage);
  return out;
}

}  // namespace quorvane::tools
