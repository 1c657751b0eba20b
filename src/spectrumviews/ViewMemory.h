#pragma once
// What the log-log views of one analysis window remember between their
// drawings and readouts: the frame of the last successful drawing of each
// graph (the readouts measure the pointer in it, never in the live band
// boxes), the half cycles the criteria graph marked, and which criteria
// database failures were reported already, so that a repaint does not
// report them again. It lives as long as its window.

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "spectrumviews/LogGraph.h"

namespace quorvane::analysiswindow {
class Standardwave;
}

namespace quorvane::spectrumviews {

class ViewMemory : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The window's memory, made on first use.
  static ViewMemory& Of(analysiswindow::Standardwave& window);

  LogGraphFrame curves;    // the criteria graph (mode 2)
  LogGraphFrame response;  // the response spectra graph (mode 5)
  // The half cycles (1..M) the criteria graph drew as points, per channel
  // (radial, vertical, transverse).
  std::array<std::vector<int>, 3> marked;
  // The criterion each criterion option names, as the options were last
  // captioned (-1: "Not Activated"); none before the first captions.
  std::optional<std::array<int16_t, 3>> optionCriteria;
  // The criteria failures reported: the database that could not be read,
  // and the criterion index without a row.
  bool reportedUnreadable = false;
  std::optional<int> reportedMissingIndex;
};

}  // namespace quorvane::spectrumviews
