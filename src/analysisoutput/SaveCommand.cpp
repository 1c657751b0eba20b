/*
 * Carries out one save from dialog to finished file. Run takes the mode's entry from the dispatch
 * table and its file kind from TextFileKindOf, asks for a name, settles the extension, writes, and
 * then offers to show the result. The inputs are passed by value, so the chosen name goes into
 * Run's own copy. Between runs the object keeps just the path of the last successful save.
 */
#include "analysisoutput/SaveCommand.h"

#include <QFileInfo>

#include "analysisoutput/OutputDispatch.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/ViewFile.h"
#include "shell/Workspace.h"

namespace quorvane::analysisoutput {
namespace {

constexpr int kTextReplaceFile = 490;  // "This file already exists.  Replace it?"

}  // namespace

// Without a '|' indexOf gives -1, and left(-1) returns the whole text unchanged.
QString DialogFilter(const std::string& classicFilter) {
  const QString filter = QString::fromStdString(classicFilter);
  return filter.left(filter.indexOf('|'));
}

// The comparison display can be left out here because neither row of mode 62 has a save entry.
bool SaveCommand::Enabled(int processType) const {
  const auto row = OutputDispatch(processType);
  return row && row->save && TextFileKindOf(processType).has_value();
}

void SaveCommand::Run(shell::Workspace& ws, OutputInputs inputs, QWidget* owner) {
  // The dereferences below rely on this test: it ensures that the row, its save entry and the file
  // kind exist.
  if (!Enabled(inputs.ProcessType)) return;
  const SaveEntry entry = *OutputDispatch(inputs.ProcessType, inputs.CompareMode)->save;
  const TextFileKind kind = *TextFileKindOf(inputs.ProcessType);

  platform::FileRequest request;
  request.folder = ws.CurrentFolder;
  request.fileName = entry.extension.empty()
                         ? fileName_
                         : QString::fromStdString(ProposedSaveName(ws.events.Current.CurrentFileName, entry));
  request.filter = DialogFilter(SaveFilter(entry, ws.strings));
  request.owner = owner;
  const std::optional<QString> chosen = ws.Messages().SaveFileName(request);
  if (!chosen || chosen->isEmpty()) return;

  inputs.FileName = chosen->toStdString();
  // The dialog asked about the name the user chose; the extension may name
  // another file.
  const std::string path = WithExtension(inputs.FileName, kind);
  // The second question comes only when the added extension changed the path; for an unchanged
  // name the dialog has already asked.
  if (path != inputs.FileName && QFileInfo::exists(QString::fromStdString(path)) &&
      !ws.Messages().AskYesNo(QString::fromStdString(path) + "\n\n" + ws.Text(kTextReplaceFile), kTextReplaceFile,
                              owner))
    return;

  platform::SetBusyPointer(true);
  const SaveOutcome outcome =
      SaveTextDataFile(kind, WriterInputs{ws.events.Current, ws.analysis, ws.strings, inputs, {}});
  platform::SetBusyPointer(false);
  if (!outcome.ok) {
    platform::ShowRuntimeError(ws.Messages(),
                               platform::CaughtError{outcome.errorNumber, QString::fromStdString(outcome.description)},
                               owner);
    return;
  }
  // Set after a successful write, so a cancelled or failed save keeps the earlier path, which is
  // also the proposal for an entry without an extension.
  fileName_ = QString::fromStdString(outcome.path);

  // The offer to view the file; its text stays here.
  const std::string offer = ClosingMessage(kind, outcome.path, ws.strings);
  if (!ws.Messages().AskYesNo(QString::fromStdString(offer), kTextStoredAs, owner)) return;
  shell::ViewFile(ws, fileName_, owner);
}

}  // namespace quorvane::analysisoutput
