/*
 * Fits a power law to the blast records by least squares on logarithms and stores the result in
 * the workspace's regression state. RunRegressionFit clears the status text and picks the airblast
 * or seismic fit; both build a Fit, whose Run reports an exception and marks the failure. Body
 * walks the shared record set twice through Points, first for the sums, then for the scatter, so
 * that record set must be set beforehand and its position is moved. RecordX and KindFields also
 * serve the graph, which therefore plots against the same X and fields.
 */
#include "regression/RegressionFit.h"

#include <QStringList>
#include <cmath>
#include <cstdlib>

#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

const QString kDistance = QStringLiteral("Distance");
const QString kChargeSize = QStringLiteral("Charge Size");
const QString kTotalCharge = QStringLiteral("Total Charge");

// The field as a number; nullopt when it is Null.
std::optional<double> Value(const shell::Recordset& rs, const QString& field) {
  const QVariant v = rs.Field(field);
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return v.toDouble();
}

// Running totals over the points of the first pass, where X and Y stand for ln X and ln y.
struct Sums {
  double n = 0, sumX = 0, sumXX = 0, sumY = 0, sumXY = 0;
};

// Lives for one fit. The workspace, the callback and the result are held by reference, so they
// must outlive it, and whatever Body has written before a failure stays in the workspace.
class Fit {
 public:
  Fit(shell::Workspace& ws, int formula, bool airblast, QWidget* owner,
      const std::function<void(const FitPoint&)>& point)
      : ws_(ws),
        r_(ws.regression),
        formula_(formula),
        airblast_(airblast),
        owner_(owner),
        point_(point),
        fit_(airblast ? ws.regression.AirblastFit : ws.regression.SeismicFit) {}

  void Run() {
    try {
      Body();
    } catch (...) {
      const platform::CaughtError error = platform::CurrentError();
      ws_.Messages().Inform(ws_.Text(kTextFitError) + QStringLiteral("\r\n") + error.description, kTextFitError,
                            owner_);
      Fail();
    }
  }

 private:
  void Fail() { ws_.events.Status.TextBuffer = "F"; }

  // Calls `each(X, y, channel)` for every point of the current record.
  template <typename F>
  void Points(shell::Recordset& rs, const QStringList& fields, F each) {
    // Both passes come through here, so they see the same points with the same rounding.
    const std::optional<double> x = RecordX(rs, formula_, r_.Graph);
    if (!x) return;
    for (int c = 0; c < fields.size(); ++c) {
      const std::optional<double> y = Value(rs, fields[c]);
      // Written as a negation so that a NaN is dropped along with zero and negative peaks, which
      // have no logarithm.
      if (!y || !(*y > 0)) continue;
      each(*x, RoundedPeak(*y, airblast_ ? 3 : 4), c);
    }
  }

  void Body() {
    // Reset: Slope and the bounds stay until they are written again.
    fit_.Intercept = 0;
    fit_.StdDev = 0;
    fit_.Correlation = 0;
    // An airblast fit leaves the seismic counts as they were.
    if (!airblast_) {
      r_.SeismicPointCount = 0;
      r_.RadialPointCount = 0;
      r_.VerticalPointCount = 0;
      r_.TransversePointCount = 0;
    }
    // Acoustic gives the seismic fit no fields; like an unknown kind, it then ends in the
    // too-few-points message.
    const QStringList fields = airblast_ ? QStringList{QStringLiteral("Airblast")}
                               : r_.GraphKind == QLatin1String("Acoustic") ? QStringList()
                                                                           : KindFields(r_.GraphKind);
    const bool rvt = r_.GraphKind == QLatin1String("RVT");
    if (!ws_.SharedRecordset) throw RuntimeError(kErrNoObject);
    shell::Recordset& rs = *ws_.SharedRecordset;

    Sums s;
    if (!fields.isEmpty()) {
      rs.MoveFirst();
      while (!rs.Eof()) {
        Points(rs, fields, [&](double X, double y, int channel) {
          const double lx = Log(X), ly = Log(y);
          s.n += 1;
          s.sumY += ly;
          s.sumX += lx;
          s.sumXX += lx * lx;
          s.sumXY += lx * ly;
          if (!airblast_) {
            ++r_.SeismicPointCount;
            // The channel is the index into KindFields, so this choice depends on its order R, V,
            // T.
            if (rvt) ++(channel == 0 ? r_.RadialPointCount : channel == 1 ? r_.VerticalPointCount
                                                                          : r_.TransversePointCount);
          }
          if (point_) point_(FitPoint{X, y, fields[channel]});
        });
        rs.MoveNext();
      }
    }
    // Points are counted, not records: one RVT record can supply three.
    if (s.n < 2) {
      ws_.Inform(kTextTooFewPoints, owner_);
      Fail();
      return;
    }
    // Normal equations: A is the logarithm of the intercept and B the slope. For (ln X, ln y) =
    // (0, 5) and (1, 3), D = 2*1 - 1*1 = 1, A = 8*1 - 1*3 = 5 and B = 2*3 - 1*8 = -2. D vanishes,
    // up to rounding, when all points share one X.
    const double D = s.n * s.sumXX - s.sumX * s.sumX;
    const double A = Divide(s.sumY * s.sumXX - s.sumX * s.sumXY, D);
    const double B = Divide(s.n * s.sumXY - s.sumX * s.sumY, D);
    const double mean = s.sumY / s.n;
    fit_.Intercept = static_cast<float>(Finite(std::exp(A)));
    fit_.Slope = static_cast<float>(B);
    // A zero slope is questioned too. After a No, the new intercept and slope remain, while the
    // bounds still belong to an earlier fit.
    if (!airblast_ && fit_.Slope >= 0) {
      const bool yes = ws_.Messages().AskYesNo(kSlopeQuestion, 0, owner_);
      ws_.MsgAnswer = yes ? 6 : 7;
      if (!yes) {
        Fail();
        return;
      }
    }

    // Read back in single precision, so the scatter and bounds describe the coefficients as
    // stored.
    const double intercept = fit_.Intercept, slope = fit_.Slope;
    const double lnIntercept = Log(intercept);
    double explained = 0, total = 0;
    // The first pass ended at Eof; without this the second would see no points.
    rs.MoveFirst();
    while (!rs.Eof()) {
      Points(rs, fields, [&](double X, double y, int) {
        const double fitted = Log(Finite(intercept * Power(X, slope)));
        const double residual = Log(y) - fitted;
        // Relies on the reset to 0 above. The sum is narrowed after each point, so summing in a
        // double could change the last digits.
        fit_.StdDev = static_cast<float>(static_cast<double>(fit_.StdDev) + residual * residual);
        explained += (fitted - mean) * (fitted - mean);
        total += (Log(y) - mean) * (Log(y) - mean);
      });
      rs.MoveNext();
    }
    fit_.StdDev = static_cast<float>(std::sqrt(fit_.StdDev / s.n));
    const double sd = fit_.StdDev;
    // The bounds are factors on the intercept: with intercept 100 and sd 0.5, exp(0.98) is about
    // 2.66, giving about 37.5 and 266.
    fit_.Lower95 = static_cast<float>(Finite(std::exp(lnIntercept - 1.96 * sd)));
    fit_.Upper95 = static_cast<float>(Finite(std::exp(lnIntercept + 1.96 * sd)));
    fit_.Lower99 = static_cast<float>(Finite(std::exp(lnIntercept - 2.58 * sd)));
    fit_.Upper99 = static_cast<float>(Finite(std::exp(lnIntercept + 2.58 * sd)));
    // When all y are equal, total is 0 and the correlation keeps its reset value.
    if (total > 0) fit_.Correlation = static_cast<float>(explained / total);
  }

  shell::Workspace& ws_;
  shell::RegressionState& r_;
  int formula_;
  bool airblast_;
  QWidget* owner_;
  const std::function<void(const FitPoint&)>& point_;
  shell::RegressionFit& fit_;
};

}  // namespace

double Power(double base, double power) {
  // These tests precede pow so that both cases raise their own error instead of reaching Finite as
  // NaN or infinity. A negative base with a whole power passes: (-2)^3 = -8.
  if (base < 0 && power != std::floor(power)) throw RuntimeError(kErrInvalidArgument);
  if (base == 0 && power < 0) throw RuntimeError(kErrDivisionByZero);
  return Finite(std::pow(base, power));
}

QStringList FormulaFields(int formula) {
  switch (formula) {
    case 0: return {kDistance};
    case 1: return {kChargeSize};
    case 2: return {kTotalCharge};
    case 3:
    case 4: return {kDistance, kChargeSize};
    default: return {kDistance, kChargeSize, kTotalCharge};
  }
}

std::optional<double> RecordX(const shell::Recordset& rs, int formula, const shell::RegressionGraphSettings& g) {
  double D = 0, W = 0, T = 0;
  const QStringList fields = FormulaFields(formula);
  for (const QString& f : fields) {
    const std::optional<double> v = Value(rs, f);
    // Zero is refused before any division; negative values go on to the formulas.
    if (!v || *v == 0) return std::nullopt;
    (f == kDistance ? D : f == kChargeSize ? W : T) = *v;
  }
  switch (formula) {
    case 0: return D;
    case 1: return W;
    case 2: return T;
    // A distance of 100 and a charge of 25 give 100 / 5 = 20.
    case 3: return Divide(D, Sqr(W));
    case 4: return Divide(D, Power(W, 0.33333333));
    default:
      // Powers 1, 0 and 0.5 for distance, total and charge give the same X as formula 3, but the
      // record still needs a total charge.
      return Finite(Divide(Power(D, g.DistancePower), Finite(Power(T, g.TotalPower) * Power(W, g.ChargePower))));
  }
}

QStringList KindFields(const QString& graphKind) {
  if (graphKind == QLatin1String("Seismic")) return {QStringLiteral("Peak Velocity")};
  if (graphKind == QLatin1String("Radial")) return {QStringLiteral("Radial PPV")};
  if (graphKind == QLatin1String("Vertical")) return {QStringLiteral("Vertical PPV")};
  if (graphKind == QLatin1String("Transverse")) return {QStringLiteral("Transverse PPV")};
  if (graphKind == QLatin1String("VS")) return {QStringLiteral("Vector Sum")};
  if (graphKind == QLatin1String("RVT"))
    return {QStringLiteral("Radial PPV"), QStringLiteral("Vertical PPV"), QStringLiteral("Transverse PPV")};
  if (graphKind == QLatin1String("Acoustic")) return {QStringLiteral("Airblast")};
  return {};
}

// Goes through text so that the value equals what the pattern displays; text that does not read as
// a number gives 0. With three decimals 1.23456 becomes 1.235, with four 1.2346.
double Rounded(double value, const char* pattern) {
  return NumberFromText(FormatNumber(value, pattern)).value_or(0.0);
}

double RoundedPeak(double y, int decimals) { return Rounded(y, decimals == 3 ? "0.000" : "0.0000"); }

void FitAirblast(shell::Workspace& ws, int formula, QWidget* owner, const std::function<void(const FitPoint&)>& point) {
  Fit(ws, formula, true, owner, point).Run();
}

void FitSeismic(shell::Workspace& ws, int formula, QWidget* owner, const std::function<void(const FitPoint&)>& point) {
  Fit(ws, formula, false, owner, point).Run();
}

bool RunRegressionFit(shell::Workspace& ws, int formula, QWidget* owner,
                      const std::function<void(const FitPoint&)>& point) {
  // A successful fit writes no status, so an "F" left from an earlier run would read as a failure.
  ws.events.Status.TextBuffer.clear();
  if (ws.regression.GraphKind == QLatin1String("Acoustic"))
    FitAirblast(ws, formula, owner, point);
  else
    FitSeismic(ws, formula, owner, point);
  return ws.events.Status.TextBuffer != "F";
}

}  // namespace quorvane::regression
