#include "regression/PredictionsTable.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>

#include "common/Checked.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "regression/RegressionFit.h"

namespace quorvane::regression {
namespace {

const std::string kEmpty;

// A value as a Single holds it; error 6 when it does not fit.
float Single(double v) {
  if (std::fabs(v) > FLT_MAX) throw RuntimeError(kErrOverflow);
  return static_cast<float>(v);
}

// Refused: the box is empty or its value as a Single is zero or less.
enum class Check { Fine, Refused };
Check Validate(const QString& text) {
  if (text.isEmpty()) return Check::Refused;
  return Single(BoxNumber(text)) <= 0 ? Check::Refused : Check::Fine;
}

class Calculation {
 public:
  Calculation(PredictionsTable& table, const PredictionInputs& in) : table_(table), in_(in) {}

  // The text of a refusal (the table left as it was), or 0 once the table
  // is built.
  int Run() {
    // Start, end and step as the pattern "0.0" leaves them.
    const float start = Single(Rounded(BoxNumber(in_.start), "0.0"));
    const float end = Single(Rounded(BoxNumber(in_.end), "0.0"));
    float step = Single(Rounded(BoxNumber(in_.step), "0.0"));
    if (step <= 0) step = (end - start) / 50.0f;
    const float span = end - start;
    const float count = std::fabs(span / step + 2.0f);
    // A table longer than the window shows and the report prints is
    // refused before anything changes (a count that is no number is the
    // failure below).
    if (step != 0 && count > static_cast<float>(kMostPredictionRows)) return kTextTooManyPredictions;

    table_.Clear();
    PredictionsRange range{start, end, step};
    table_.SetRange(range);
    if (step == 0) throw RuntimeError(span == 0 ? kErrOverflow : kErrDivisionByZero);
    const int32_t rows = RoundL(count);
    // The grid keeps room for its fixed header row.
    if (rows < 1) throw RuntimeError(kErrInvalidPropertyValue);
    table_.SetShape(rows);

    static const char* const kWords[PredictionsTable::kColumns] = {"Value",         "Mean",          "Minimum (95%)",
                                                                   "Maximum (95%)", "Minimum (99%)", "Maximum (99%)"};
    for (int c = 0; c < PredictionsTable::kColumns; ++c)
      table_.SetText(0, c, ((c == 0 ? in_.xAxis : in_.yAxis) + QLatin1Char('\n') + QLatin1String(kWords[c])).toStdString());

    const shell::RegressionFit& f = in_.fit;
    const double a[5] = {Rounded(f.Intercept, "0.00"), Rounded(f.Lower95, "0.00"), Rounded(f.Upper95, "0.00"),
                         Rounded(f.Lower99, "0.00"), Rounded(f.Upper99, "0.00")};
    const double s = Rounded(f.Slope, "0.000");
    const char* shown = in_.airblast ? "0.000" : "0.0000";
    // X runs over a whole-number index, so no X is lost to the sum of steps.
    const double tolerance = std::fabs(static_cast<double>(step)) * 1e-6;
    int32_t row = 0;
    for (long long k = 0;; ++k) {
      const double x = static_cast<double>(start) + static_cast<double>(k) * step;
      if (step > 0 ? x > end + tolerance : x < end - tolerance) break;
      if (++row >= rows) throw RuntimeError(kErrSubscript);
      const float X = static_cast<float>(x);
      table_.SetText(row, 0, FormatNumber(X, "0.0", in_.numbers));
      range.last = X;
      table_.SetRange(range);
      const double p = Power(X, s);
      for (int c = 1; c < PredictionsTable::kColumns; ++c)
        table_.SetText(row, c, FormatNumber(Finite(a[c - 1] * p), shown, in_.numbers));
    }
    return 0;
  }

 private:
  PredictionsTable& table_;
  const PredictionInputs& in_;
};

}  // namespace

const std::string& PredictionsTable::Cell(int32_t row, int col) const {
  if (row < 0 || col < 0 || col >= cols_ || static_cast<size_t>(row) >= cells_.size()) return kEmpty;
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void PredictionsTable::SetShape(int32_t rows) {
  rows_ = rows;
  cols_ = kColumns;
  if (cells_.size() > static_cast<size_t>(rows)) cells_.resize(static_cast<size_t>(rows));
}

void PredictionsTable::SetText(int32_t row, int col, std::string text) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) throw RuntimeError(kErrSubscript);
  if (static_cast<size_t>(row) >= cells_.size()) cells_.resize(static_cast<size_t>(row) + 1);
  cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::move(text);
}

double BoxNumber(const QString& text) {
  const std::optional<double> value = TypedNumber(text.toStdString());
  if (!value) throw RuntimeError(kErrTypeMismatch);
  return *value;
}

bool IsAirblastKind(const QString& graphKind) { return graphKind == QLatin1String("Acoustic"); }

CalculateOutcome CalculatePredictions(PredictionsTable& table, const PredictionInputs& in) {
  CalculateOutcome out;
  try {
    if (Validate(in.start) == Check::Refused) {
      out.status = CalculateOutcome::Status::Refused;
      out.message = kTextStartNeeded;
      return out;
    }
    if (Validate(in.end) == Check::Refused) {
      out.status = CalculateOutcome::Status::Refused;
      out.message = kTextEndNeeded;
      return out;
    }
    if (const int refusal = Calculation(table, in).Run()) {
      out.status = CalculateOutcome::Status::Refused;
      out.message = refusal;
    }
  } catch (const RuntimeError& e) {
    out.status = CalculateOutcome::Status::Failed;
    out.error = e.Number();
    out.description = QString::fromStdString(e.what());
  } catch (const std::bad_alloc&) {
    out.status = CalculateOutcome::Status::Failed;
    out.error = kErrOutOfMemory;
    out.description = QString::fromStdString(ErrorDescription(kErrOutOfMemory));
  }
  return out;
}

}  // namespace quorvane::regression
