#pragma once
// The criteria graph of a converted wave, the displacement or acceleration
// wave of the radial, vertical and transverse channels: the range and
// labels of its amplitude axis, a criterion's velocity limits converted
// into the wave's quantity, the half cycles it marks, and the walk of one
// converted limit curve. The analysis window's converted criteria view,
// its readout and the converted criteria page share them.
//
// The axis unit is inches or millimetres of displacement, or g of
// acceleration. A velocity v (in/s) at f Hz is v / (2 pi f) inches, 25.4
// times that in millimetres, or v x 2 pi f / 386.4 g, with 2 pi taken as
// 2 x 3.14159.

#include <QString>
#include <cstdint>
#include <vector>

#include "common/NumberFormat.h"
#include "graphs/CriteriaStore.h"

namespace quorvane::graphs {

// The amplitude axis of a converted criteria graph.
struct ConvertedAxis {
  bool displacement = true;  // else acceleration in g
  bool metric = false;       // displacement in millimetres
  float Bottom = 0.0001f;    // ConvertAxisBottom, held in single precision
  double Top = 0.1;          // ConvertAxisTop
  // The decades of the ends (whole numbers) and the number of decades.
  int BottomDecade() const;
  int TopDecade() const;
  int Decades() const { return TopDecade() - BottomDecade(); }
};

// The axis by the graph's quantity, VFUnits (0 U.S.) and DisplayScale (1.5
// times the largest channel maximum of the converted wave, in inches or g,
// compared as stored also where the axis is in millimetres):
//   displacement, VFUnits 0: up to 0.1, 0.0001..0.1 in; above, 0.001..1 in;
//   displacement, VFUnits 1: up to 10, 0.01..10 mm; above, 0.01..100 mm;
//   displacement, any other VFUnits: 0.01..100 mm;
//   acceleration, any VFUnits: up to 1, 0.001..1 g; above, 0.01..10 g.
ConvertedAxis ConvertedAxisRange(bool displacement, int16_t VFUnits, float DisplayScale);

inline constexpr double kTwoPi = 2 * 3.14159;
inline constexpr double kInchesPerSecondSquaredPerG = 386.4;

// A velocity limit `v` in in/s at `f` Hz in the axis's unit. Error 11 for a
// displacement at 0 Hz.
double ConvertedLimit(double v, double f, const ConvertedAxis& axis);

// A half cycle's peak (inches or g) in the axis's unit: times 25.4 on a
// millimetre axis; an acceleration is never converted.
float ConvertedPeak(float peak, const ConvertedAxis& axis);

// Whether a half cycle of value `value` (the axis's unit) at `f` Hz gets its
// mark: above twice the axis's bottom, and strictly inside the band of
// whole hertz lowWhole..highWhole. There is no upper test.
bool ConvertedMarked(float value, float f, const ConvertedAxis& axis, double lowWhole, double highWhole);

// The walk of one converted limit curve across the band of whole hertz
// lowWhole..highWhole, as graphs draw it: rows of 0 Hz and below are left
// out (they have no place on a logarithmic axis); the first row is set as
// it stands, even outside the band or the axis; then every row from the
// first again is joined to the pen, invisibly while its frequency is at or
// below lowWhole, until the first row above highWhole. On an acceleration
// axis a row at or above the axis's top draws nothing and leaves the pen
// where it was; displacements are not limited.
struct ConvertedStep {
  double Frequency = 0;
  double Value = 0;  // in the axis's unit
  bool visible = false;
};
struct ConvertedWalk {
  bool hasFirst = false;
  ConvertedStep first;
  std::vector<ConvertedStep> steps;
  // Whether the last row read (the stopping one included) lay at or below
  // lowWhole.
  bool endsInvisible = false;
};
ConvertedWalk WalkConvertedCurve(const std::vector<CriterionPoint>& points, double lowWhole, double highWhole,
                                 const ConvertedAxis& axis);

// The labels of one decade line of the axis, from the bottom one to the top
// one: `upper` stands on the line (inches or g), `lower` hangs below it
// (millimetres in parentheses; empty on an acceleration axis). The texts
// carry no trailing blank: graphs place them one blank's width left of the
// axis.
//   inch axis: "0.0000" over "(0.000)"; millimetre axis: "0.000" over
//   "(0.00)"; g axis: "0.000".
struct ConvertedLabel {
  int decade = 0;  // the line's value is 10^decade in the axis's unit
  QString upper;
  QString lower;
};
std::vector<ConvertedLabel> ConvertedAxisLabels(const ConvertedAxis& axis, const NumberLocale& locale = {});

}  // namespace quorvane::graphs
