#pragma once
// The predictions table of a regression fit, without widgets: a grid of
// text cells that the predictions window shows, its report page prints and
// the preview pages through. Row 0 is the fixed header row (two lines per
// cell, joined by a line feed); rows 1 and on hold one X each, rows that
// received no X stay empty. Column 0 is X, columns 1 to 5 the mean and the
// 95% and 99% lower and upper predictions.
//
// Calculate builds it from the three range boxes' texts and the fit:
//   - an empty start or end box, or one whose value is zero or less, is
//     refused with text 2408 or 2409 before anything changes; a text that
//     is no number is error 13;
//   - start, end and step are each rounded to one decimal ("0.0"); a step
//     of zero or less becomes (end - start) / 50;
//   - a row count |(end - start) / step + 2| above kMostPredictionRows is
//     refused with text 2412 before anything changes;
//   - the cells are emptied, then that row count is set, rounded halves to
//     even (0 / 0 is error 6, a count that leaves no room for the header
//     row error 380);
//   - X_k = start + k x step for k = 0, 1, ... while X_k has not passed end
//     by more than a millionth of the step; column 0 is X in "0.0", the
//     others a x X^s with a the coefficient in "0.00" and s the slope in
//     "0.000", shown "0.0000" for the seismic fit and "0.000" for the
//     airblast fit;
//   - a failure stops there: the cells keep what was written (0 to a
//     negative power fails after column 0 of its row);
//   - the table keeps the range it was built over (Range), which the
//     report states, so boxes typed in after Calculate change nothing.
// The table holds what the boxes ask for up to kMostPredictionRows rows,
// and only the rows written take memory.

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/NumberFormat.h"
#include "shell/RegressionState.h"

namespace quorvane::regression {

// The most rows of a predictions table, its header included: every table
// the boxes ask for without an exponent (0.1 to 9999 in steps of 0.1 is
// 99,991 rows), and as many as the window shows and the report prints.
inline constexpr int32_t kMostPredictionRows = 100000;

// The X range of a calculation as its table holds it: the first X, the
// last X written (the end asked for when no X was written) and the step
// taken, each as the X column rounds it.
struct PredictionsRange {
  float first = 0, last = 0, step = 0;
};

class PredictionsTable {
 public:
  static constexpr int kColumns = 6;
  static constexpr int kAlignment = 7;  // right-aligned, vertically centred
  static constexpr int kHeaderHeight = 500;

  // The row count, header row included (0 before the first calculation).
  int32_t Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // Data rows: the row count less the header row.
  int32_t DataRows() const { return rows_ > 0 ? rows_ - 1 : 0; }
  // The cell's text (UTF-8); empty outside the written rows.
  const std::string& Cell(int32_t row, int col) const;
  QString Text(int32_t row, int col) const { return QString::fromStdString(Cell(row, col)); }
  // Column widths in twips: 1000 for X, 1300 for the predictions.
  static int ColWidth(int col) { return col == 0 ? 1000 : 1300; }

  // The grid's own operations: every cell emptied (the shape stays); the
  // shape of a calculation (`rows` rows, one fixed, six columns); a cell's
  // text (rows are written in order, from the header down).
  void Clear() { cells_.clear(); }
  void SetShape(int32_t rows);
  void SetText(int32_t row, int col, std::string text);

  // The range of the calculation that wrote the rows; the report states it.
  const PredictionsRange& Range() const { return range_; }
  void SetRange(const PredictionsRange& range) { range_ = range; }

 private:
  PredictionsRange range_;
  int32_t rows_ = 0;
  int cols_ = 0;
  std::vector<std::array<std::string, kColumns>> cells_;  // rows 0 .. written
};

// What one calculation reads.
struct PredictionInputs {
  QString start, end, step;  // the boxes' texts
  shell::RegressionFit fit;  // AirblastFit or SeismicFit as GraphKind chooses
  bool airblast = false;
  QString xAxis, yAxis;      // texts 2410 and 2411
  NumberLocale numbers;      // the decimal separator of boxes and cells
};

struct CalculateOutcome {
  enum class Status { Built, Refused, Failed };
  Status status = Status::Built;
  int message = 0;  // 2408, 2409 or 2412 when refused
  int error = 0;    // the run-time error number when failed
  QString description;
  bool Built() const { return status == Status::Built; }
};

CalculateOutcome CalculatePredictions(PredictionsTable& table, const PredictionInputs& in);

// A box's text as a number, typed with '.' or one ',' (TypedNumber); error
// 13 when it holds none.
double BoxNumber(const QString& text);

// The fit a graph kind uses: AirblastFit for "Acoustic", else SeismicFit.
bool IsAirblastKind(const QString& graphKind);

enum PredictionsText : int {
  kTextPredictions = 2400,
  kTextCalculateTip = 2401,
  kTextPredictionsPrint = 2402,
  kTextPredictionsPreview = 2403,
  kTextXAxisValues = 2404,
  kTextTo = 2405,
  kTextInStepsOf = 2406,
  kTextStartNeeded = 2408,
  kTextEndNeeded = 2409,
  kTextGridXAxis = 2410,
  kTextGridYAxis = 2411,
  kTextTooManyPredictions = 2412,
  kTextEquationFirst = 4300,
  kTextXAxisRange = 4305,
  kTextStepsOf = 4306,
  kTextHeadXAxis = 4307,
  kTextHeadYAxis = 4308,
  kTextHeadValue = 4309,
  kTextHeadAverage = 4310,
  kTextHeadMinimum = 4311,
  kTextHeadMaximum = 4312,
  kPredictionsHelp = 291,
};

}  // namespace quorvane::regression
