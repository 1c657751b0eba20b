#pragma once
// The power-law fit of the regression graph: y = Intercept x X^Slope by
// least squares on ln y and ln X over the records of the shared record set
// (the whole table "Data", in table order), then a second pass for the
// scatter (standard deviation of the logarithmic residuals, divisor n), the
// 95% and 99% bounds on the intercept and the explained share of the
// variation (Correlation, r²).
//
// - X comes from the X-axis formula (0 D, 1 W, 2 T, 3 D/W^(1/2),
//   4 D/W^0.33333333, 5 D^a/(T^b x W^c)); a record whose formula fields are
//   Null or zero gives no point.
// - y is rounded before its logarithm: airblast to "0.000", the seismic
//   peaks to "0.0000" (halves away from zero, as the number formatter does).
// - The results are single precision; the sum of squared residuals is kept
//   in StdDev itself as the fit runs.
// - A failure leaves "F" in TextBuffer after its own message: 3347 too few
//   points; 3348 with the error's description for an arithmetic or database
//   error; a No to the slope question of a seismic fit.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace quorvane::shell {
struct Workspace;
class Recordset;
struct RegressionGraphSettings;
}  // namespace quorvane::shell

namespace quorvane::regression {

// base^power as the run-time computes it: a fractional power of a negative
// base is error 5, 0 to a negative power error 11, a result out of range 6.
double Power(double base, double power);

// The fields of the X-axis formula `formula` (0..5), in the order they are
// tested.
QStringList FormulaFields(int formula);

// X of the current record under `formula` with the graph settings' powers;
// nullopt when a field the formula uses is Null or zero. Raises the
// arithmetic errors (a root or fractional power of a negative value, an
// overflow) and the record set's.
std::optional<double> RecordX(const shell::Recordset& rs, int formula, const shell::RegressionGraphSettings& g);

// The fields of a graph kind's points, in order ("RVT" three, the other
// kinds one; none for an unknown kind).
QStringList KindFields(const QString& graphKind);

// A value rounded to the decimals of a number pattern ("0.00"), as the text
// that pattern gives reads back.
double Rounded(double value, const char* pattern);
// A peak rounded as the fit takes it: `decimals` 3 or 4.
double RoundedPeak(double y, int decimals);

// One point the fit takes, as the check tools list them.
struct FitPoint {
  double X = 0;
  double y = 0;  // rounded
  QString field;
};

// The fits. `formula` is the selected X-axis formula; `point` (optional)
// sees each point of the fit pass. Messages go through the workspace's sink
// with `owner`.
void FitAirblast(shell::Workspace& ws, int formula, QWidget* owner = nullptr,
                 const std::function<void(const FitPoint&)>& point = {});
void FitSeismic(shell::Workspace& ws, int formula, QWidget* owner = nullptr,
                const std::function<void(const FitPoint&)>& point = {});

// What Accept does for the fit: TextBuffer emptied, the fit of GraphKind.
// True when the fit succeeded (TextBuffer is not "F").
bool RunRegressionFit(shell::Workspace& ws, int formula, QWidget* owner = nullptr,
                      const std::function<void(const FitPoint&)>& point = {});

// The slope question of the seismic fit: the same text in every language.
inline const QString kSlopeQuestion = QStringLiteral("The calculated slope is invalid for blast data.  Continue?");

enum RegressionFitText : int {
  kTextTooFewPoints = 3347,
  kTextFitError = 3348,
};

}  // namespace quorvane::regression
