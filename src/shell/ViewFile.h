#pragma once
// Shows a text file the program wrote in the desktop's application for it
// (the classic Notepad), through the workspace's desktop hooks.

#include <QString>

class QWidget;

namespace quorvane::shell {

struct Workspace;

// Opens `path`. When nothing could be started, an OK box gives text 1628
// and, after two line breaks, the cause; false then.
bool ViewFile(const Workspace& ws, const QString& path, QWidget* owner);

}  // namespace quorvane::shell
