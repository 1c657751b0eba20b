#pragma once
// What the regression tools share for the whole run: the database chosen
// last, the graph in use, the filter and sort window's choices and the
// clauses its last Accept built, the fits and the graph settings the cover
// page prints. The workspace owns one (Workspace::regression), beside the
// shared database and record set (Workspace::SharedDatabase and
// SharedRecordset).
//
// Who writes what:
// - RegressionDatabasePath: the creation window, the main window's Open,
//   Add and Delete, the merge.
// - GraphKind: the database window's graph items; its database report
//   (print, preview, word-processor export) empties it.
// - Filtersort, FilterClause, SortClause: the filter and sort window
//   (regression/Filtersort.h), all three only by its Accept.
// - SeismicFit, AirblastFit and the point counts: the fits of the graph
//   window. Graph: the graph window, from the "Regression" settings and its
//   Accept; while a graph is shown, the settings it was drawn with.
// - GraphInformation: the graph window while it is loaded (its six Text1
//   lines); empty otherwise, and the cover page then reads the first row
//   of table "Company".

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "shell/Recordsets.h"

namespace quorvane::shell {

// One power-law fit y = Intercept x X^Slope.
struct RegressionFit {
  float Intercept = 0;
  float Slope = 0;
  float Correlation = 0;  // a fraction, shown as a percentage
  float StdDev = 0;       // of ln y
  float Lower95 = 0;
  float Upper95 = 0;
  float Lower99 = 0;
  float Upper99 = 0;
};

// The graph settings of section "Regression", with the defaults a missing
// key reads as (the graph window puts 0.001 for a zero YAxisLow and 0.1 for
// a zero YMinorTic as it reads them).
struct RegressionGraphSettings {
  int16_t GraphType = 0;  // 0 logarithmic axes, 1 linear
  float XAxisLow = 1;
  float XAxisHigh = 10000;
  float XMajorTic = 1000;
  float XMinorTic = 100;
  QString XUnitsLabel = QStringLiteral("Scaled Distance D/SQRT(W)");
  float YAxisLow = 0;
  float YAxisHigh = 10;
  float YMajorTic = 1;
  float YMinorTic = 0;
  QString YUnitsLabel = QStringLiteral("in/s");
  float DistancePower = 1;  // a, b and c of D^a / (T^b x W^c)
  float TotalPower = 1;
  float ChargePower = 1;
  int16_t DSFormula = 3;  // the X-axis formula, 0 to 5
};

// One filter row of the filter and sort window: the field of row i (0
// "Shot Number" to 8 "Airblast"), whether it is in use (Check5), the
// operator's scroll position (0 "=", 1 "<", 2 ">", 3 "<=", 4 ">=", 5 "<>")
// and the value as typed.
struct FilterRowChoice {
  bool Used = false;
  int Operator = 0;
  QString Value;
};

// The filter and sort choices in force: those of the filter and sort
// window's last Accept, from which FilterClause and SortClause were built
// (a Cancel never changes them). They last for the whole run; the initial
// state is a default-constructed one.
struct FilterSortChoices {
  QStringList SortFields;  // List2: the captions added, in order, at most three
  bool Ascending = true;   // Check1 (else Check2, descending)
  bool JoinAnd = true;     // Check3 (else Check4, OR)
  std::array<FilterRowChoice, 9> Rows;
};

struct RegressionState {
  QString RegressionDatabasePath;
  // "Seismic", "Radial", "Vertical", "Transverse", "RVT", "VS", "Acoustic"
  // or empty (the database report).
  QString GraphKind;
  FilterSortChoices Filtersort;
  // The WHERE part (" WHERE " and the conditions, each value a bound "?")
  // and the ORDER BY part (" ORDER BY " and the quoted fields with their
  // direction) of the selection "SELECT * FROM Data"; each empty or
  // beginning with a blank.
  SqlClause FilterClause;
  QString SortClause;

  RegressionFit SeismicFit;
  RegressionFit AirblastFit;
  // 32-bit, so a fit of more than 32,767 points counts them all.
  int32_t SeismicPointCount = 0;
  int32_t RadialPointCount = 0;
  int32_t VerticalPointCount = 0;
  int32_t TransversePointCount = 0;
  RegressionGraphSettings Graph;

  // The six heading lines of the graph report: the graph window's Text1
  // boxes while it is loaded.
  std::function<std::array<QString, 6>()> GraphInformation;

  // The creation window's name box, kept while that window is hidden after
  // a creation; emptied when its Exit unloads it.
  QString CreationName;
};

}  // namespace quorvane::shell
