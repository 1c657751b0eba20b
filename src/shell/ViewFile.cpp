/*
 * Opens a file through the workspace's desktop and reports a failure in a message box.
 */
#include "shell/ViewFile.h"

#include <QFileInfo>
#include <QPointer>

#include "shell/Workspace.h"

namespace quorvane::shell {

namespace {
constexpr int kTextViewerFailed = 1628;
}

bool ViewFile(const Workspace& ws, const QString& path, QWidget* owner) {
  // The QPointer turns null if the owner is destroyed before the callback runs.
  return platform::OpenFileOrTell(
      *ws.desktop, QFileInfo(path).absoluteFilePath(), [&ws, who = QPointer<QWidget>(owner)](const QString& why) {
        ws.Messages().Inform(ws.Text(kTextViewerFailed) + QStringLiteral("\n\n") + why, kTextViewerFailed, who.data());
      });
}

}  // namespace quorvane::shell
