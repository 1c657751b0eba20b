#pragma once
// The five graphs of the transfer function window: the ground and response
// wave forms (one physical scale, the response channel's header peak), the
// two power spectra and the transfer function over the window's frequency
// limits. Each reads its inputs afresh at every drawing; the frequency
// graphs find their peaks and largest value again within the limits they
// draw (nothing that a page or an earlier drawing found enters them), store
// those limits, and leave their titles in TextBuffer.

#include <QString>

namespace quorvane::platform {
class OutputDevice;
}
namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::transfer {

// What the window gives the graphs at each drawing: the set buttons of the
// two channel groups (0 radial, 1 vertical, 2 transverse) and the texts of
// the two limit boxes.
struct GraphChoice {
  int groundChannel = 0;
  int responseChannel = 0;
  QString lowText = QStringLiteral("0");
  QString highText = QStringLiteral("40");
};

// True while the graphs may draw: no load in progress ("Setup") and no
// failure ("F") in the status words.
bool GraphsMayDraw(const shell::Workspace& ws);

// The wave graphs (Picture1 ground, Picture3 response); they draw on the
// picture as it is. Each returns its column's heading.
QString DrawGroundWave(platform::OutputDevice& d, shell::Workspace& ws, const GraphChoice& choice);
QString DrawResponseWave(platform::OutputDevice& d, shell::Workspace& ws, const GraphChoice& choice);
// The spectrum graphs (Picture2 ground, Picture4 response) and the transfer
// graph (Picture5); they clear their picture first.
void DrawGroundSpectrum(platform::OutputDevice& d, shell::Workspace& ws, const GraphChoice& choice);
void DrawResponseSpectrum(platform::OutputDevice& d, shell::Workspace& ws, const GraphChoice& choice);
void DrawTransferGraph(platform::OutputDevice& d, shell::Workspace& ws, const GraphChoice& choice);

// The limits the frequency graphs take from the boxes: each box's text as a
// whole number (halves to even). A box that holds no number, or limits that
// leave no span, give the limits stored last.
void TakeLimits(shell::Workspace& ws, const GraphChoice& choice);

}  // namespace quorvane::transfer
