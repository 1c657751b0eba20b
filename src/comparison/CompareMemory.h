#pragma once
// What the comparison views of one analysis window keep between drawings:
// the seismic reference of the last overlaid spectra, the half cycles each
// event's marks drew in the last velocity/frequency graph, and the band
// check of a pair of separate graphs, so the two graphs of one redraw give
// one message. It lives as long as its window.

#include <QObject>
#include <array>
#include <vector>

#include "platform/widgets/SlotGuard.h"

namespace quorvane::analysiswindow {
class Standardwave;
}

namespace quorvane::comparison {

class CompareMemory : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The window's memory, made on first use.
  static CompareMemory& Of(analysiswindow::Standardwave& window);

  // The R of the last overlaid spectra: the largest seismic peak of the
  // first event in the band drawn.
  float SeismicReference = 0;
  // The half cycles (1..M) each event's marks drew, per channel (radial,
  // vertical, transverse): the first event's and the second event's.
  std::array<std::vector<int>, 3> marked;
  std::array<std::vector<int>, 3> marked2;
  // The first of two separate graphs checked the band: the second follows
  // its outcome without a message of its own.
  bool pairOpen = false;
  bool pairPassed = false;
  // The overlaid spectra yield after each pane: a drawing asked for
  // meanwhile runs after it.
  platform::ReentryGate spectraGate;
};

}  // namespace quorvane::comparison
