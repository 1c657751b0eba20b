/*
 * Sets up a workspace in a temporary folder from a tool's options, then fills its summary from one
 * summary file or from the files of a folder. Prepare has to run before Load, since it creates the
 * store and reads the settings that Load takes the heading lines and data type from. Both return
 * false with a reason for a wrong option or source, but a refused build or a file that did not
 * load still returns true and shows in built_ and message_. Messages gather in sink_, which Error
 * and FirstMessage search afterwards.
 */
#include "summarytool/SummarySource.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "common/Progress.h"
#include "common/StringTable.h"
#include "inspect/Json.h"
#include "shell/ProgramSettings.h"
#include "shell/ScreenForms.h"
#include "summary/GenerateSummary.h"
#include "summary/SummaryFiles.h"

namespace quorvane::tools {
namespace {

// The files of `folder` the data type lists, by name.
QStringList ListedFiles(const QString& folder, const QString& dataType) {
  // Each flag is turned off only by the other type's name, so a data type that is neither text
  // lists both kinds.
  const bool events = dataType != QLatin1String("Bar Graph");
  const bool bars = dataType != QLatin1String("Wave Form");
  QStringList names;
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
    const QString ending = f.suffix().toLower();
    // The suffix is already lower case and must be "dt" plus exactly one character: A.DT1 is
    // listed, A.DT and A.DT12 are not.
    if ((events && ending.size() == 3 && ending.startsWith(QLatin1String("dt"))) || (bars && ending == QLatin1String("bar")))
      names << f.fileName();
  }
  return names;
}

}  // namespace

std::vector<OptionSpec> SummarySourceOptions() {
  return {
      {"--files", true, "--files A,B           the marked files of a folder SOURCE, in list order"},
      {"--heading", true, "--heading K=TEXT      heading line K (1..6) of the build (repeatable)"},
      {"--set", true, "--set SECTION/KEY=VALUE  a setting (repeatable)"},
      {"--lang", true, "--lang en|fr|es|it"},
      {"--metrics", true, "--metrics real|synthetic"},
  };
}

// Defined here, where QTemporaryDir is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
SummarySource::SummarySource() = default;
SummarySource::~SummarySource() = default;

bool SummarySource::Prepare(const ParsedArgs& args, QString& error) {
  folder_ = std::make_unique<QTemporaryDir>();
  store_ = std::make_unique<shell::SettingsStore>(folder_->filePath(QStringLiteral("Quorvane2003.ini")));
  for (const QString& s : args.Values("--set")) {
    const auto setting = ParseSetting(s);
    if (!setting) {
      error = QStringLiteral("--set takes SECTION/KEY=VALUE, not ") + s;
      return false;
    }
    store_->SaveSetting(setting->section, setting->key, setting->value);
  }
  if (args.Has("--lang")) {
    const auto code = LanguageCode(args.Value("--lang"));
    if (!code) {
      error = QStringLiteral("--lang takes en, fr, es or it");
      return false;
    }
    // Saved after the --set values, so --lang wins over a --set of Startup/Language.
    store_->SaveSetting(QStringLiteral("Startup"), QStringLiteral("Language"), QString::number(*code));
  }
  const auto metrics = MetricsNamed(args.Value("--metrics", "real"));
  if (!metrics) {
    error = QStringLiteral("--metrics takes real or synthetic");
    return false;
  }
  ws_.metrics = *metrics;
  ws_.ProgramFolder = folder_->path();
  ws_.messages = sink_;
  ws_.desktop = std::make_shared<platform::RecordingDesktop>();
  ws_.printing.EventLoopYield = [] {};
  // Loaded only after the options are saved; the language offset below then follows the loaded
  // setting, whichever option gave it.
  shell::LoadProgramSettings(*store_, ws_.settings, ws_.UserHeadings, folder_->path());
  ws_.strings.SetLanguageOffset(LanguageOffsetOf(LanguageFromCode(ws_.settings.Startup.Language)));
  return true;
}

bool SummarySource::Load(const QString& source, const ParsedArgs& args, QString& error) {
  const QFileInfo info(source);
  if (info.isFile()) {
    const summary::SummaryFileOutcome outcome = summary::LoadSummaryFile(ws_, info.absoluteFilePath());
    built_ = outcome.loaded;
    message_ = outcome.message;
    if (!outcome.loaded) ws_.Messages().Inform(outcome.text, outcome.message, nullptr);
    return true;
  }
  if (!info.isDir()) {
    error = QStringLiteral("no file or folder ") + source;
    return false;
  }
  std::array<std::string, 6> headings = ws_.UserHeadings;
  for (const QString& h : args.Values("--heading")) {
    const qsizetype eq = h.indexOf(QLatin1Char('='));
    const int k = eq > 0 ? h.left(eq).toInt() : 0;
    // For 3=Site=A the first equals sign splits off K 3 and leaves the text Site=A. A missing or
    // non-numeric K becomes 0 and is refused, and the range test comes first so that k - 1 is a
    // valid index.
    if (k < 1 || k > 6 || !shell::ToCodePage(h.mid(eq + 1), headings[static_cast<size_t>(k - 1)])) {
      error = QStringLiteral("--heading takes K=TEXT, K 1..6, in the heading lines' code page, not ") + h;
      return false;
    }
  }
  QStringList files = args.Has("--files") ? args.Value("--files").split(QLatin1Char(','), Qt::SkipEmptyParts)
                                          : ListedFiles(info.absoluteFilePath(), ws_.settings.Startup.DataType);
  for (QString& f : files) f = f.trimmed().toUpper();
  ws_.CurrentFolder = info.absoluteFilePath() + QLatin1Char('/');
  ws_.SelectedFiles = files;
  ws_.MarkedFiles = files;
  ws_.FilesSelected = !files.isEmpty();
  NullProgress progress;
  const summary::BuildOutcome outcome = summary::GenerateSummary(ws_, headings, progress, nullptr);
  // Any outcome but Refused counts as built.
  built_ = outcome != summary::BuildOutcome::Refused;
  message_ = outcome == summary::BuildOutcome::Refused ? FirstMessage() : 0;
  return true;
}

std::optional<std::pair<int, QString>> SummarySource::Error() const {
  for (const auto& e : sink_->Log())
    if (e.error != 0) return std::pair{e.error, e.text};
  return std::nullopt;
}

int SummarySource::FirstMessage(size_t from) const {
  const auto& log = sink_->Log();
  // Entries without a text number are skipped; a start at or past the end of the log gives 0.
  for (size_t k = from; k < log.size(); ++k)
    if (log[k].number != 0) return log[k].number;
  return 0;
}

std::string ErrorJson(const std::optional<std::pair<int, QString>>& error) {
  if (!error) return "null";
  return JsonObject().Integer("number", error->first).Text("message", error->second.toStdString()).Str();
}

}  // namespace quorvane::tools
