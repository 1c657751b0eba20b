#pragma once
// The paired seismic scale boxes of the windows: one full scale shown in
// in/s and in mm/s. Whichever box the user types in, the scale taken is the
// one both boxes then show, the one drawn and printed, with the digits it
// needs (ScaleForm): the in/s box holds the scale in force and the mm/s box
// that scale converted. A value the window cannot draw at is refused in
// words, and the box typed in goes back to the scale in force.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace quorvane::platform {
class ValidatedBox;
}

namespace quorvane::shell {

struct Workspace;

inline constexpr double kMillimetresPerInch = 25.4;

enum class ScaleUnit { Inches, Millimetres };

// The seismic full scales a window can draw at: `low` to `high` in/s, both
// taken, on a grid of `step` in/s (0: none, the scale keeps the digits its
// box shows).
struct ScaleLimits {
  double low = 0;
  double high = 0;
  double step = 0;
};

inline constexpr int kTextSeismicNotNumber = 1610;  // "The Seismic Scale is not a valid number."
inline constexpr int kTextScaleCannotBeDrawn = 4860;  // "%1 cannot be drawn ... from %2 to %3 in/s (%4 to %5 mm/s)"

// A scale of `inches` in/s as a box of `unit` shows it: ScaleForm's digits,
// and more where those would put it outside `limits`.
QString ScaleBoxText(double inches, ScaleUnit unit, const ScaleLimits& limits);

// What an entry typed in a box of `unit` gives.
struct ScaleEntry {
  enum class Verdict { Taken, NotANumber, Outside };
  Verdict verdict = Verdict::NotANumber;
  double inches = 0;  // taken: the scale in force, in/s, as the in/s box shows it
};
ScaleEntry ReadScaleEntry(const QString& text, ScaleUnit unit, const ScaleLimits& limits);

// The words refusing `text` typed in a box of `unit`: text 1610 for an
// entry that is no number, text `outsideText` for a scale outside `limits`
// (4860 states the scale typed and the limits). Its text number goes to
// `number`.
QString ScaleRefusal(const Workspace& ws, const ScaleEntry& entry, const QString& text, ScaleUnit unit,
                     const ScaleLimits& limits, int outsideText = kTextScaleCannotBeDrawn, int* number = nullptr);

// The two boxes of one window's seismic scale.
class SeismicScaleBoxes {
 public:
  SeismicScaleBoxes(const Workspace& ws, QWidget& owner, platform::ValidatedBox& inches,
                    platform::ValidatedBox& millimetres);

  // How a text goes into a box: by default as its last valid text.
  std::function<void(platform::ValidatedBox&, const QString&)> show;
  // The text refusing a scale outside the limits.
  int outsideText = kTextScaleCannotBeDrawn;

  // Both boxes show the scale of `inches` in/s.
  void Show(double inches, const ScaleLimits& limits);
  // The entry of the box of `unit` as the box is left: the scale taken (both
  // boxes then show it), or nothing when the entry was refused in words
  // (the box shows the scale in force again).
  std::optional<double> Take(ScaleUnit unit, const ScaleLimits& limits);

 private:
  platform::ValidatedBox& Box(ScaleUnit unit) const;

  const Workspace& ws_;
  QWidget& owner_;
  platform::ValidatedBox& inches_;
  platform::ValidatedBox& millimetres_;
};

}  // namespace quorvane::shell
