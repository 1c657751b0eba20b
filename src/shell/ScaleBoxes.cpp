/*
 * Turns a seismic scale held in in/s into the text of an in/s or a mm/s box, and a typed text back
 * into a scale. Take reads a box through ReadScaleEntry; an accepted scale goes to Show, which
 * rewrites both boxes, and a refused one is worded by ScaleRefusal. Show has to run before the
 * first Take, since a refusal puts back the box's last valid text.
 */
#include "shell/ScaleBoxes.h"

#include <cmath>

#include "common/NumberFormat.h"
#include "platform/widgets/ValidatedBox.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::shell {
namespace {

constexpr double kTolerance = 1e-9;  // of a range end: what the conversion's last digit may leave

double Factor(ScaleUnit unit) { return unit == ScaleUnit::Millimetres ? kMillimetresPerInch : 1.0; }

// The slack is relative to each end: a high of 10 accepts up to 10.00000001, while a low of 0 has
// none.
bool Within(double v, double low, double high) {
  return v >= low - std::fabs(low) * kTolerance && v <= high + std::fabs(high) * kTolerance;
}

// A range end stated whole: as many decimals as it has, two at least.
QString RangeEnd(double value) { return ScreenFormat(value, "0.00####"); }

}  // namespace

QString ScaleBoxText(double inches, ScaleUnit unit, const ScaleLimits& limits) {
  const double value = inches * Factor(unit);
  const double low = limits.low * Factor(unit), high = limits.high * Factor(unit);
  // The form is chosen from the value in the box's own unit, so the two boxes may show different
  // numbers of decimals.
  std::string form = ScaleForm(value);
  QString text = ScreenFormat(value, form.c_str());
  // A scale inside the limits whose rounding would leave them keeps one
  // more digit, until it is inside.
  for (int more = 0; more < 6 && Within(value, low, high); ++more) {
    const std::optional<double> shown = ScreenNumber(text);
    if (shown && Within(*shown, low, high)) break;
    // Each '#' allows one more optional decimal, six at most; a value itself outside the limits
    // never enters the loop and keeps its first text.
    form += '#';
    text = ScreenFormat(value, form.c_str());
  }
  return text;
}

ScaleEntry ReadScaleEntry(const QString& text, ScaleUnit unit, const ScaleLimits& limits) {
  ScaleEntry entry;
  const std::optional<double> typed = ScreenNumber(text);
  if (!typed) return entry;
  // Set ahead of the checks, so both early returns below report Outside.
  entry.verdict = ScaleEntry::Verdict::Outside;
  if (!Within(*typed, limits.low * Factor(unit), limits.high * Factor(unit))) return entry;
  const double inches = *typed / Factor(unit);
  if (limits.step > 0) {
    // With a step of 0.5, 30 mm/s is 1.181 in/s, or 2.362 steps, and becomes 1.0 in/s.
    entry.inches = RoundL(inches / limits.step) * limits.step;
  } else {
    // The scale as the in/s box will show it, so the box is the scale.
    entry.inches = ScreenNumber(ScaleBoxText(inches, ScaleUnit::Inches, limits)).value_or(inches);
  }
  // Rounding can leave the limits: with a low of 0.2 and a step of 0.5, an entry of 0.2 rounds to
  // 0 and is refused.
  if (!(entry.inches > 0) || !Within(entry.inches, limits.low, limits.high)) return entry;
  entry.verdict = ScaleEntry::Verdict::Taken;
  return entry;
}

QString ScaleRefusal(const Workspace& ws, const ScaleEntry& entry, const QString& text, ScaleUnit unit,
                     const ScaleLimits& limits, int outsideText, int* number) {
  // Call this for refused entries only: a Taken one would get the outside text as well.
  const int said = entry.verdict == ScaleEntry::Verdict::NotANumber ? kTextSeismicNotNumber : outsideText;
  if (number) *number = said;
  if (said != kTextScaleCannotBeDrawn) return ws.Text(said);
  const QString typed = text.trimmed() + (unit == ScaleUnit::Millimetres ? QStringLiteral(" mm/s") : QStringLiteral(" in/s"));
  return ws.Text(kTextScaleCannotBeDrawn)
      .arg(typed, RangeEnd(limits.low), RangeEnd(limits.high), RangeEnd(limits.low * kMillimetresPerInch),
           RangeEnd(limits.high * kMillimetresPerInch));
}

SeismicScaleBoxes::SeismicScaleBoxes(const Workspace& ws, QWidget& owner, platform::ValidatedBox& inches,
                                     platform::ValidatedBox& millimetres)
    : ws_(ws), owner_(owner), inches_(inches), millimetres_(millimetres) {
  show = [](platform::ValidatedBox& box, const QString& text) { box.SetValidText(text); };
}

platform::ValidatedBox& SeismicScaleBoxes::Box(ScaleUnit unit) const {
  return unit == ScaleUnit::Millimetres ? millimetres_ : inches_;
}

void SeismicScaleBoxes::Show(double inches, const ScaleLimits& limits) {
  show(inches_, ScaleBoxText(inches, ScaleUnit::Inches, limits));
  show(millimetres_, ScaleBoxText(inches, ScaleUnit::Millimetres, limits));
}

std::optional<double> SeismicScaleBoxes::Take(ScaleUnit unit, const ScaleLimits& limits) {
  platform::ValidatedBox& box = Box(unit);
  // Read before the box is reset, because the refusal quotes what was typed.
  const QString text = box.text();
  const ScaleEntry entry = ReadScaleEntry(text, unit, limits);
  if (entry.verdict == ScaleEntry::Verdict::Taken) {
    Show(entry.inches, limits);
    return entry.inches;
  }
  show(box, box.LastValid());
  int number = 0;
  const QString refusal = ScaleRefusal(ws_, entry, text, unit, limits, outsideText, &number);
  ws_.Messages().Inform(refusal, number, &owner_);
  return std::nullopt;
}

}  // namespace quorvane::shell
