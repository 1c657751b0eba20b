/*
 * Settles the final file name, writes the transfer data file under a busy pointer, and then offers
 * to open it in the viewer. A second replace question comes up only when adding the extension
 * changed the name and the new one exists. An empty return stands for a declined replacement or a
 * failed write.
 */
#include "transfer/TransferSave.h"

#include <QFileInfo>

#include "eventfile/MemoryImage.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/ScreenForms.h"
#include "shell/ViewFile.h"
#include "shell/Workspace.h"
#include "transfer/TransferDataFile.h"

namespace quorvane::transfer {
namespace {
constexpr int kTextReplaceFile = 490;  // "This file already exists.  Replace it?"
}

QString savetf(shell::Workspace& ws, const QString& fileName, int groundChannel, int responseChannel,
               QWidget* owner) {
  const QString name = QString::fromStdString(TffFileName(fileName.toStdString()));
  // The dialog asked about the name the user chose; the extension may name
  // another file.
  if (name != fileName && QFileInfo::exists(name) &&
      !ws.Messages().AskYesNo(name + QStringLiteral("\n\n") + ws.Text(kTextReplaceFile), kTextReplaceFile, owner))
    return {};
  platform::SetBusyPointer(true);
  try {
    const TransferFileInputs in{ws.transfer,
                                ws.events.Current,
                                groundChannel,
                                responseChannel,
                                ws.strings,
                                shell::ScreenNumbers(),
                                DateLocale{shell::ShortDatePattern().toStdString()}};
    WriteTransferDataFile(name.toStdString(), in);
  } catch (...) {
    // The normal pointer is put back before the message opens, so the user does not meet a dialog
    // under a busy pointer. The exception ends here, and the empty text is what tells the caller
    // of the failure.
    platform::SetBusyPointer(false);
    platform::ShowRuntimeError(ws.Messages(), platform::CurrentError(), owner);
    return {};
  }
  platform::SetBusyPointer(false);

  const QString offer = ws.Text(kTextStoredAs) + QLatin1Char(' ') + name + QStringLiteral(".  ") + ws.Text(kTextViewIt);
  if (ws.Messages().AskYesNo(offer, kTextStoredAs, owner)) shell::ViewFile(ws, name, owner);
  return name;
}

}  // namespace quorvane::transfer
