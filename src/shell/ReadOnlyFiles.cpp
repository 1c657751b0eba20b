/*
 * Detects write-protected files and reports them to the user. RunWriting runs an action under the
 * general error guard but singles out the read-only database error, which gets its own warning.
 */
#include "shell/ReadOnlyFiles.h"

#include <QDir>
#include <QFileInfo>

#include "common/RuntimeError.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Workspace.h"

namespace quorvane::shell {

namespace {

bool Writable(const QFileInfo& info) {
  constexpr QFileDevice::Permissions anyone = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  // Both tests are needed: an administrator account may be able to write a file whose write bits
  // are all cleared, and such a file still counts as protected.
  return info.isWritable() && (info.permissions() & anyone);
}

}  // namespace

bool WriteProtected(const QString& path) {
  const QFileInfo file(path);
  if (file.exists() && !Writable(file)) return true;
  // The folder counts too, also when the file does not exist yet.
  return !Writable(QFileInfo(file.absolutePath()));
}

QString ReadOnlyTitle(const Workspace& ws, const QString& title) {
  return title + QLatin1Char(' ') + ws.Text(kTextReadOnlyTitle);
}

void RefuseReadOnly(Workspace& ws, const QString& path, QWidget* owner, int text) {
  const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  ws.Messages().Inform(ws.Text(text).arg(shown), text, owner, platform::MessageIcon::Warning);
}

bool RunWriting(Workspace& ws, QWidget* owner, const QString& path, const std::function<void()>& body) {
  bool readOnly = false;
  const bool ran = platform::RunGuarded(ws.Messages(), owner, [&] {
    try {
      body();
    } catch (const RuntimeError& e) {
      // Other errors go on to RunGuarded.
      if (e.Number() != kErrReadOnlyDatabase) throw;
      readOnly = true;
    }
  });
  // The warning waits until the guard has returned.
  if (readOnly) RefuseReadOnly(ws, path, owner);
  return ran && !readOnly;
}

}  // namespace quorvane::shell
