// quorvane-inspect convert-text: converts one event file to its text file
// as the conversion window does, into DIR, and prints what it wrote.
//
//   quorvane-inspect convert-text EVENT --folder DIR [--lang en|fr|es|it]
//                   [--decimal-comma] [--cancel-at-row K]
//
// The text file is DIR/NAME (NAME the event file's name upper-cased with
// "txt" for its last three characters); its "File" line is DIR as given, a
// separator and NAME. --cancel-at-row K presses Cancel before sample row K.
// Prints {"path","lines","sampleRows","calibrationRows","bytes","cancelled"}.
// Exit status 0 written; 1 the event could not be read, the file could not
// be written or the conversion was cancelled (nothing written); 2 bad
// arguments.

#include <QFileInfo>
#include <QString>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "batch/TextConversion.h"
#include "common/StringTable.h"
#include "eventfile/EventReader.h"
#include "inspect/EventInput.h"
#include "inspect/Json.h"
#include "toolkit/ToolArgs.h"

namespace quorvane::tools {
namespace {

int Usage() {
  std::cerr << "usage: quorvane-inspect convert-text EVENT --folder DIR [--lang en|fr|es|it] [--decimal-comma]\n"
               "                                    [--cancel-at-row K]\n";
  return 2;
}

}  // namespace

int ConvertTextCommand(const std::vector<std::string>& args) {
  std::string file, folder, lang = "en";
  long cancelAt = -1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    if (a == "--folder") {
      if (!value(folder) || folder.empty()) return Usage();
    } else if (a == "--lang") {
      if (!value(lang) || (lang != "en" && lang != "fr" && lang != "es" && lang != "it")) return Usage();
    } else if (a == "--decimal-comma") {
      if (!UseDecimalCommaDesktop()) {
        std::cerr << kNoDecimalCommaLocale << "\n";
        return Usage();
      }
    } else if (a == "--cancel-at-row") {
      std::string k;
      char* end = nullptr;
      if (!value(k) || k.empty()) return Usage();
      cancelAt = std::strtol(k.c_str(), &end, 10);
      if (*end != '\0' || cancelAt < 1) return Usage();
    } else if (!TakeFileArgument(a, file)) {
      return Usage();
    }
  }
  if (file.empty() || folder.empty()) return Usage();

  StringTable strings = StringTable::BuiltIn();
  const Language language = lang == "fr"   ? Language::French
                            : lang == "es" ? Language::Spanish
                            : lang == "it" ? Language::Italian
                                           : Language::English;
  strings.SetLanguageOffset(LanguageOffsetOf(language));
  eventfile::EventWorkspace events;
  eventfile::ReaderEnvironment env;
  env.strings = &strings;
  events.ErrorMode = 1;
  const QString eventPath = QString::fromStdString(file);
  const QString name = QFileInfo(eventPath).fileName();
  if (!batch::ReadForConversion(events, env, eventPath, name)) {
    std::cerr << "cannot read " << file << "\n";
    return 1;
  }
  const QString dir = QString::fromStdString(folder);
  const QString textPath =
      (dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/')) + batch::TextFileNameOf(name);
  const batch::ConversionForms forms{strings, NumberLocale{}, DateLocale{}};
  const batch::ConversionResult result = batch::WriteTextFile(
      events.Current, forms, textPath, [cancelAt](int sample) { return sample != cancelAt; });
  if (result.status == batch::ConversionResult::Status::Failed) {
    std::cerr << "cannot write " << textPath.toStdString() << ": " << result.description.toStdString() << "\n";
    return 1;
  }
  const bool cancelled = result.status == batch::ConversionResult::Status::Cancelled;
  JsonObject out;
  out.Text("path", textPath.toStdString())
      .Integer("lines", result.lines)
      .Integer("sampleRows", result.sampleRows)
      .Integer("calibrationRows", result.calibrationRows)
      .Integer("bytes", result.bytes)
      .Bool("cancelled", cancelled);
  std::cout << out.Str() << "\n";
  return cancelled ? 1 : 0;
}

}  // namespace quorvane::tools
