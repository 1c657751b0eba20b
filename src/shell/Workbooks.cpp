#include "shell/Workbooks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>

#include "common/RuntimeError.h"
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
  QString path, error;
  try {
    path = folder.NewFile(stem, QStringLiteral("xlsx"), QDateTime::currentDateTime());
  } catch (const RuntimeError& e) {
    error = QString::fromStdString(e.what()) + QStringLiteral(" (") + folder.Path() + QLatin1Char(')');
  }
  if (!path.isEmpty() && !sheet.Write(path, &error)) {
    QFile::remove(path);
    path.clear();
  }
  if (!path.isEmpty()) folder.Written(path);
  if (path.isEmpty()) {
    ws.Messages().Inform(ws.Text(kTextWorkbookNotSaved).arg(error), kTextWorkbookNotSaved, owner,
                         platform::MessageIcon::Warning);
    return {};
  }
  platform::OpenFileOrTell(*ws.desktop, path, [&ws, who = QPointer<QWidget>(owner), path](const QString& why) {
    ws.Messages().Inform(ws.Text(kTextWorkbookNotOpened).arg(path, why), kTextWorkbookNotOpened, who.data(),
                         platform::MessageIcon::Warning);
  });
  return path;
}

void ClearEarlierWorkbooks(const Workspace& ws) {
  platform::ExportFolder(ExportsFolder(ws)).ClearEarlier(QStringLiteral("xlsx"));
}

}  // namespace quorvane::shell
