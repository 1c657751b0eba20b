#include "shell/ViewFile.h"

#include <QFileInfo>

#include "shell/Workspace.h"

namespace quorvane::shell {

namespace {
constexpr int kTextViewerFailed = 1628;
}

bool ViewFile(const Workspace& ws, const QString& path, QWidget* owner) {
  QString error;
  if (ws.desktop->OpenFile(QFileInfo(path).absoluteFilePath(), &error)) return true;
  ws.Messages().Inform(ws.Text(kTextViewerFailed) + QStringLiteral("\n\n") + error, kTextViewerFailed, owner);
  return false;
}

}  // namespace quorvane::shell
