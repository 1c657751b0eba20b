#pragma once
// The analyses that the record loaded, or the window its time boxes show,
// cannot take are refused before they start, with a message that says why:
//
// - every analysis of a calibration record, which holds the calibration
//   pulse and no wave form, and every comparison with one as the second
//   event;
// - a ponderation of a window shorter than its weighting bands need, and a
//   transform (the spectra, the ponderation) of a window longer than the
//   largest transform;
// - the velocity/frequency points of a comparison over a window that
//   reaches past the second event's motion (its calibration pulse follows
//   it), which both events' points must cover. The comparisons that take
//   only the part of the window the second event's motion has (the
//   spectra, the overlay, the cross-correlation) go on.
//
// A refusal leaves the window, its view, its mode and its status bar as
// they were.

#include <QString>
#include <cstdint>

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::analysiswindow {

class Standardwave;

// Texts of the refusals.
enum RefusalText : int {
  kTextCalibrationRecord = 4730,
  kTextSecondCalibrationRecord = 4731,
  kTextTooShortForPonderation = 4732,
  kTextTooLongForTransform = 4733,
  kTextPastSecondEvent = 4734,
};

// Whether the command named `command` (a command control of the window)
// would start an analysis that the record or the window of the time boxes
// cannot take. When so, the message has been shown and the command must
// not run. Commands that start no analysis, and boxes that hold no number
// (their own check says so), are not refused here.
bool RefuseAnalysis(Standardwave& w, const QString& command);

// The refusal of a comparison's points over samples left..right when the
// second event's motion ends before `right`: its words, stating where the
// motion ends, or an empty text.
QString PastSecondEventRefusal(const shell::Workspace& ws, int32_t left, int32_t right);

}  // namespace quorvane::analysiswindow
