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
//   spectra, the overlay, the cross-correlation) go on;
// - every command of a comparison over a window that the second event's
//   motion does not reach at all: one starting at or after its end, or
//   (the overlay having shifted it) ending at or before its start;
// - a computed view of a damaged record over a window that reaches past
//   the samples read, when the part read holds none of them or fewer than
//   the shortest window the bars leave.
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
  kTextAfterSecondEvent = 4745,
  kTextBeforeShiftedSecondEvent = 4746,
  kTextFewSamplesRead = 4747,
};

// The shortest window the window's bars leave, in samples between its
// edges: a damaged record's window must hold as many samples read.
inline constexpr int32_t kShortestWindowSpan = 300;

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

// A refusal's text number and words; none (0) when nothing is refused.
struct Refusal {
  int number = 0;
  QString text;
  explicit operator bool() const { return number != 0; }
};

// The refusal of a comparison window left..right (samples of the loaded
// event) that the second event's motion does not reach, its sample j
// standing at j - `offset` as the overlay shifts it: a window that starts
// at or after the end of that motion (its words name that end), or one
// that ends at or before its start (naming that start).
Refusal UnreachedSecondEvent(const shell::Workspace& ws, int32_t left, int32_t right, int32_t offset);

// Whether a comparison refuses the window left..right because the second
// event's motion does not reach it: as both events' samples are compared,
// side by side, and also as the overlay draws it shifted by `offset` when
// `overlaid`. When so, the message has been shown. A window is never
// refused here when no second event has been picked, nor for a second
// event that is a calibration record (refused in words of its own).
bool RefuseUnreachedWindow(Standardwave& w, int32_t left, int32_t right, bool overlaid, int32_t offset);

// The same for the window the time boxes show (a bar moved without a
// redraw), before a comparison is entered or its view changes: refused, the
// boxes, bars and markers show the window in force again. False when a box
// holds no number (its own check says so).
bool RefuseUnreachedBoxWindow(Standardwave& w, bool overlaid);

}  // namespace quorvane::analysiswindow
