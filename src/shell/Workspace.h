#pragma once
// The state the windows share: the texts, the program settings, the current
// event with its status words, and the analysis result. One object, owned by
// the program and passed to every window by reference.

#include <QString>
#include <QStringList>

#include "analysis/AnalysisResult.h"
#include "common/StringTable.h"
#include "eventfile/EventRecords.h"
#include "shell/ProgramSettings.h"

namespace quorvane::shell {

struct Workspace {
  StringTable strings = StringTable::BuiltIn();  // carries the LanguageOffset
  ProgramSettings settings;
  eventfile::EventWorkspace events;
  analysis::AnalysisResult analysis;

  QString Brand = QStringLiteral("Karvel");          // "Karvel", or any other word for the other branding
  QString HelpFile = QStringLiteral("Quorvane2003");  // name of the help pages' folder
  QString ProgramFolder;  // per-user folder of the databases, logs and phone books

  // The main window's listed folder and selection, read by the windows that
  // work on the marked files.
  QString CurrentFolder;       // ends in a separator
  QStringList SelectedFiles;   // upper-cased names of the marked files, in list order
  QStringList MarkedFiles;     // the same names (kept apart for the batch log's use)
  bool FilesSelected = false;

  // Text `number` of the current language.
  QString Text(int number) const { return QString::fromStdString(strings.Text(number)); }
};

}  // namespace quorvane::shell
