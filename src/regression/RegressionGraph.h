#pragma once
// The regression graph: the records of the shared record set against the
// X quantity of the chosen formula, on logarithmic or linear axes with grey
// grid lines, tic marks and labels, the frame, the mean line and the two
// 95% lines of the fit of the graph kind, and one marker per point inside
// the axis window.
//
// - The window draws on its picture in a unit plot square (user scale
//   (-0.08, 1.05)-(1.05, -0.05), 7-point font) and shows the captions and
//   statistics in labels beside it.
// - The page draws the same graph in a rectangle from the page margins
//   under the six heading lines, prints the kind title, the units and the
//   statistics itself, and closes with a heavy frame. It opens the
//   regression database on its own read-only connection.
// - Tic and decade loops run over a whole-number index (tolerance 1e-6 of
//   the step); a loop whose step is not above zero is skipped. A fitted line
//   whose search finds no x is not drawn.
// - The work is bounded whatever the settings hold: axes whose limits or
//   tic steps cannot be drawn (AxisLimitsProblem, AxisTicsProblem) are
//   refused in words before anything is drawn; the fitted lines' ends are
//   found by halving the whole units of x, and a line on linear axes has a
//   vertex at each unit of x up to kMostLineSegments segments, beyond that
//   kMostLineSegments equal segments.

#include <QString>
#include <array>
#include <optional>

#include "shell/RegressionState.h"

namespace quorvane::platform {
class OutputDevice;
}
namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::regression {

// The window's eight captions.
struct GraphCaptions {
  QString XUnits, YUnits, YLabel2;
  QString InterceptLabel, SlopeLabel, Lower95Label, Upper95Label, CorrelationLabel;
};
GraphCaptions RegressionCaptions(const shell::Workspace& ws);

// What one drawing did, for the check tools: the markers drawn and, for the
// mean, lower and upper 95% lines, their constant and the first and last x
// drawn (none when the line was not drawn).
struct GraphLine {
  float c = 0;
  double first = 0, last = 0;
};
struct GraphOutcome {
  int markers = 0;
  std::array<std::optional<GraphLine>, 3> lines;
  // The page's geometry in twips (0 in the window).
  double L = 0, C = 0, W = 0, H = 0;
};

// The largest axis limit the graph draws, and the smallest one on
// logarithmic axes (a Single holds them with room to spare).
inline constexpr double kLargestAxisLimit = 1e38;
inline constexpr double kSmallestLogLimit = 1e-38;
// The most tic marks one linear axis draws, its grid lines and its minor
// tics together: more stand closer than the axis can show.
inline constexpr double kMostAxisTics = 2000;
// The most segments of a fitted line on linear axes.
inline constexpr long long kMostLineSegments = 10000;

// Why the graph cannot draw axes with these limits: text 3362 for a limit
// beyond kLargestAxisLimit or, on logarithmic axes, below
// kSmallestLogLimit; text 3360 for an upper limit not above its lower one;
// 0 when it can. The signs the Accept button asks for are not tested here.
int AxisLimitsProblem(const shell::RegressionGraphSettings& g);
// Why a linear axis cannot draw these tic steps: text 3362 for a step
// beyond kLargestAxisLimit; text 3363 when the positive steps of an axis
// ask for more than kMostAxisTics tic marks on it (a grid line at each
// major step below the upper limit, and the minor tics of each step, both
// ends included); 0 when it can. A step that is not positive draws nothing
// and asks for none.
int AxisTicsProblem(const shell::RegressionGraphSettings& g);

// The window's drawing on `device` with the X-axis formula `formula`. Its
// tick labels and point markers are 7 points times `fontScale`, the growth
// of the window's interface font over the design font. Axes it cannot draw
// are error 380 with the problem's text, before the picture is touched.
GraphOutcome DrawRegressionGraph(shell::Workspace& ws, platform::OutputDevice& device, int formula,
                                 double fontScale = 1);

// The graph page on the print state's OutputDevice, in its own error trap;
// false when it ended there (axes it cannot draw end there in words, before
// anything is drawn). `outcome` (optional) receives what it drew.
bool PrintRegressionGraph(shell::Workspace& ws, GraphOutcome* outcome = nullptr);

// The page's title of a graph kind (texts 1232-1236, 912, or "R, V, T").
QString PageKindTitle(const shell::Workspace& ws, const QString& graphKind);

enum RegressionGraphText : int {
  kTextSeismicTitle = 912,
  kTextAcousticTitle = 1232,
  kTextTransverseTitle = 1235,
  kTextVectorSumTitle = 1236,
  kTextKindAirblast = 3349,
  kTextKindSeismic = 3350,
  kTextKindVectorSum = 3354,
  kTextAverageIntercept = 3355,
  kTextSlopeCaption = 3356,
  kTextLower95 = 3357,
  kTextUpper95 = 3358,
  kTextCorrelationCaption = 3359,
  kTextLimitsOrder = 3360,
  kTextTicsPositive = 3361,
  kTextAxisLimitsRange = 3362,
  kTextTicsTooClose = 3363,
};

}  // namespace quorvane::regression
