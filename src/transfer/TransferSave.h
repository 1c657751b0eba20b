#pragma once
// The transfer function window's Save after its dialog: the data file
// written whole or not at all, then the offer to view it.

#include <QString>

class QWidget;

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::transfer {

// Writes the data file for `fileName` (".tff" appended unless the name
// ends in it in any letter case) from the kept result, the current (ground)
// event and the set buttons (0..2) of the ground and response channel
// groups. When the appended
// extension names another file that exists, the user is asked before it is
// replaced. A failure shows its description and leaves any previous file as
// it was. Afterwards the user may view the file (1626, 1627); when no viewer
// starts, 1628 gives the cause. Returns the name written, or an empty text.
QString savetf(shell::Workspace& ws, const QString& fileName, int groundChannel, int responseChannel,
               QWidget* owner = nullptr);

}  // namespace quorvane::transfer
