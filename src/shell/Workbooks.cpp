/*
 * Saves a sheet under a fresh name in the export folder, hands it to the desktop and tells the
 * user when either step fails. The export folder also records which workbooks were written, which
 * ClearEarlierWorkbooks relies on at a later start.
 */
#include "shell/Workbooks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include "common/RuntimeError.h"
#include "platform/files/WholeFile.h"
#include "platform/spreadsheet/ExportFolder.h"
#include "platform/spreadsheet/SheetModel.h"
#include "shell/Workspace.h"

namespace quorvane::shell {

QString ExportsFolder(const Workspace& ws) {
  if (!ws.SpreadsheetFolder.isEmpty()) return ws.SpreadsheetFolder;
  if (!ws.ProgramFolder.isEmpty()) return QDir(ws.ProgramFolder).filePath(QStringLiteral("Exports"));
  return platform::ExportFolder::UserDefault();
}

QString ShowWorkbook(Workspace& ws, const platform::SheetModel& sheet, const QString& stem, QWidget* owner) {
  const platform::ExportFolder folder(ExportsFolder(ws));
  QString path;
  WriteFailure failure;
  try {
    path = folder.NewFile(stem, QStringLiteral("xlsx"), QDateTime::currentDateTime());
  } catch (const SaveError& e) {
    failure = e.Failure();
  }
  // An empty path means NewFile threw. Either way `failure` holds the cause for the single message
  // below.
  if (!path.isEmpty() && !sheet.Write(path, nullptr, &failure)) {
    // A half-written workbook must not stay behind, and clearing the path leads into the failure
    // branch.
    QFile::remove(path);
    path.clear();
  }
  if (path.isEmpty()) {
    ws.Messages().Inform(platform::FailureText(ws.strings, failure, kTextWorkbookNotSaved), kTextWorkbookNotSaved, owner,
                         platform::MessageIcon::Warning);
    return {};
  }
  path = QFileInfo(path).absoluteFilePath();
  // Recorded before opening, so that the callback below can take the entry back with Forget.
  folder.Written(path);
  platform::OpenFileOrTell(*ws.desktop, path, [&ws, who = QPointer<QWidget>(owner), path](const QString& why) {
    // Nobody has seen the workbook: it stays where the message says.
    platform::ExportFolder(QFileInfo(path).absolutePath()).Forget(path);
    ws.Messages().Inform(ws.Text(kTextWorkbookNotOpened).arg(path, why), kTextWorkbookNotOpened, who.data(),
                         platform::MessageIcon::Warning);
  });
  // The path is returned even when no program opened the file, since the save itself succeeded.
  return path;
}

void ClearEarlierWorkbooks(const Workspace& ws) {
  platform::ExportFolder(ExportsFolder(ws)).ClearEarlier(QStringLiteral("xlsx"));
}

}  // namespace quorvane::shell
