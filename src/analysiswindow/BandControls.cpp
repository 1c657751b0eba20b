/*
 * Turns the text of the two band boxes into a checked frequency band and redraws the graphs of the
 * current view with it. Text passes through HertzOf() into Read(), which only judges it, and
 * Check() adds the message and the writing back into the boxes. ViewBandRules() supplies the
 * limits for the current view, and having none marks a view without a band. The modified flags of
 * LowHz and UpHz are the shared state: a set flag means an entry still to be drawn, and
 * DrawViewBand() clears both once the band is accepted.
 */
#include "analysiswindow/BandControls.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <cmath>
#include <optional>
#include <utility>

#include "analysiswindow/Standardwave.h"
#include "platform/widgets/SlotGuard.h"

namespace quorvane::analysiswindow {

// The range is tested on the rounded number and before the cast, since converting an out-of-range
// double to int16_t is undefined. With the default rounding mode 2.5 gives 2 and 3.5 gives 4;
// 32767.4 still passes as 32767, while 32767.5 rounds to 32768 and yields none.
std::optional<Hertz> HertzOf(const QLineEdit* box) {
  const auto v = shell::ScreenNumber(box->text());
  if (!v || !std::isfinite(*v)) return std::nullopt;
  const double whole = std::nearbyint(*v);
  if (whole < -32768 || whole > 32767) return std::nullopt;
  return Hertz{*v, static_cast<int16_t>(whole)};
}

namespace {

void PutOn(platform::VbScrollBar* bar, QLineEdit* box, int value, bool keepTyped = false) {
  // Both the number and the text are taken before SetValue(), because the bar's change handler
  // overwrites the box. With keepTyped and a value of 5, "5.4" survives, but "5.6" rounds to 6 and
  // is replaced by "5".
  const std::optional<Hertz> typed = keepTyped ? HertzOf(box) : std::nullopt;
  const QString text = box->text();
  bar->SetValue(value);
  // The box shows the stored value, also where the bar could not take it.
  box->setText(typed && typed->whole == value ? text : QString::number(value));
}

// The typed band was taken: the boxes hold no pending entry any more.
void BandTaken(Standardwave& w) {
  w.LowHz->setModified(false);
  w.UpHz->setModified(false);
}

// The box is this object's parent, so the filter lives exactly as long as the box it watches. The
// window is held through a QPointer and tested before use, because focus events can still arrive
// while it is being torn down.
class UpperBoxWatch : public QObject {
 public:
  UpperBoxWatch(Standardwave& w, std::function<void()> leave) : QObject(w.UpHz), w_(&w), leave_(std::move(leave)) {
    w.UpHz->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      QPointer<QLineEdit> box = static_cast<QLineEdit*>(watched);
      if (w_) enteredIn_ = w_->Ws().ProcessType;
      // Queued so that the selection is made after the box has finished its own focus handling,
      // which could otherwise change it. The box may be gone by then, hence the QPointer.
      QMetaObject::invokeMethod(
          this,
          [box] {
            if (box) box->setSelection(0, box->maxLength());
          },
          Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut && w_) {
      // The remembered view is cleared even when the reason below is ignored; the next focus-in
      // records it afresh.
      const std::optional<int> entered = std::exchange(enteredIn_, std::nullopt);
      switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
          break;
        default:
          if (Leaves(static_cast<QWidget*>(watched), entered))
            platform::RunGuarded(w_->Ws().Messages(), w_, [this] { leave_(); });
          break;
      }
    }
    // Returning false lets the box still process its own focus events.
    return false;
  }

 private:
  // The user leaves the box of the view shown: not a box that a change of
  // view hides, nor one entered while another view was shown.
  bool Leaves(const QWidget* box, std::optional<int> entered) const {
    // CommitTypedBand() sets the skip flag while it moves the focus itself, so that move does not
    // start another check.
    if (!box->isVisible() || w_->SkipValidation()) return false;
    return !entered || *entered == w_->Ws().ProcessType;
  }

  QPointer<Standardwave> w_;
  std::function<void()> leave_;
  std::optional<int> enteredIn_;
};

}  // namespace

void BandControls::SetLowRange(int min, int max) { w_.VscrollFrequency[0]->SetRange(min, max); }
void BandControls::SetHighRange(int min, int max) { w_.VscrollFrequency[1]->SetRange(min, max); }
void BandControls::SetLowMax(int max) { w_.VscrollFrequency[0]->SetMax(max); }

void BandControls::Put(int low, int high) {
  PutLow(low);
  PutHigh(high);
}

void BandControls::PutLow(int low) { PutOn(w_.VscrollFrequency[0], w_.LowHz, low); }
void BandControls::PutHigh(int high) { PutOn(w_.VscrollFrequency[1], w_.UpHz, high); }

void BandControls::Restore(int low, int high) {
  PutOn(w_.VscrollFrequency[0], w_.LowHz, low, true);
  PutOn(w_.VscrollFrequency[1], w_.UpHz, high, true);
}

// The bars hold whole numbers only, so the typed ends are the same values as the whole ones.
Band BandControls::Bars() const {
  const int low = w_.VscrollFrequency[0]->Value(), high = w_.VscrollFrequency[1]->Value();
  return {static_cast<int16_t>(low), static_cast<int16_t>(high), static_cast<double>(low), static_cast<double>(high)};
}

BandControls::Checked BandControls::Read(const BandRules& rules) const {
  const auto low = HertzOf(w_.LowHz);
  if (!low) return {std::nullopt, kTextLowNotNumber};
  const auto high = HertzOf(w_.UpHz);
  if (!high) return {std::nullopt, kTextHighNotNumber};
  if (low->whole > high->whole) return {std::nullopt, kTextLowAboveHigh};
  // Dividing by 2.0 keeps the half of an odd rate: at 1023 the limit is 511.5, so 511 passes and
  // 512 is refused.
  if (high->whole > rules.sampleRate / 2.0) return {std::nullopt, kTextHighAboveHalfRate};
  // The two readings differ just under 1: "0.6" rounds to 1 and passes as a whole number, but is
  // refused when the typed number counts.
  if (rules.logarithmic && (rules.typedLowerBound ? low->typed : low->whole) < 1) return {std::nullopt, kTextLowBelowOne};
  return {Band{low->whole, high->whole, low->typed, high->typed}, 0};
}

std::optional<Band> BandControls::Check(const BandRules& rules) {
  const Checked c = Read(rules);
  if (c.band) return rules.keepsTyped ? *c.band : Shown(*c.band);
  w_.Ws().Inform(c.failure, &w_);
  if (c.failure == kTextLowBelowOne) {
    PutLow(1);
    // Not drawn yet: the next command draws it first.
    w_.LowHz->setModified(true);
  }
  return std::nullopt;
}

// Text that already matches is left alone, since setText() would also move the cursor and drop the
// selection and undo history.
Band BandControls::Shown(const Band& band) {
  const auto show = [](QLineEdit* box, int16_t whole) {
    const QString text = QString::number(whole);
    if (box->text() != text) box->setText(text);
  };
  show(w_.LowHz, band.low);
  show(w_.UpHz, band.high);
  return Band{band.low, band.high, static_cast<double>(band.low), static_cast<double>(band.high)};
}

void WatchUpperBandBox(Standardwave& w, std::function<void()> leave) { new UpperBoxWatch(w, std::move(leave)); }

// The switch gives the converted criteria graphs keepsTyped and the criteria graph
// typedLowerBound; the spectrum views follow the axis option, while the other band views are
// always logarithmic.
std::optional<BandRules> ViewBandRules(Standardwave& w) {
  const int rate = w.Ws().events.Current.SampleRate;
  const bool logarithmic = w.OptionFrequencyAxis[0]->isChecked();
  switch (w.Ws().ProcessType) {
    case ptFFT:
    case ptDisplacementFFT:
    case ptAccelerationFFT:
    case ptCompareFFT: return BandRules{rate, logarithmic};
    case ptCurves: return BandRules{rate, true, true};
    case ptResponseSpectra:
    case ptCompareCurves: return BandRules{rate, true};
    case ptDisplacementCurves:
    case ptAccelerationCurves: return BandRules{rate, true, false, true};
    default: return std::nullopt;
  }
}

int DrawViewBand(Standardwave& w) {
  const std::optional<BandRules> rules = ViewBandRules(w);
  if (!rules) return 0;
  BandControls band(w);
  // Read before drawing, because the drawing's own check may replace a low bound of 0 with 1,
  // after which the boxes would pass and the refusal would be lost.
  const int before = band.Read(*rules).failure;
  const ViewProcedures& p = w.Procedures();
  // The result tells whether a procedure is installed, not whether its drawing succeeded.
  const auto run = [](const Procedure& draw) {
    if (draw) draw();
    return static_cast<bool>(draw);
  };
  const bool overlaid = w.Ws().CompareMode != 0;
  bool drawn = false;
  switch (w.Ws().ProcessType) {
    case ptFFT: drawn = run(p.DrawFFT); break;
    case ptCurves: drawn = run(p.DrawCurves); break;
    case ptResponseSpectra: drawn = run(p.DrawResponse); break;
    case ptDisplacementFFT:
    case ptAccelerationFFT: drawn = run(p.DrawConvertFFT); break;
    case ptDisplacementCurves:
    case ptAccelerationCurves: drawn = run(p.DrawConversionCurves); break;
    // The traces above the compared graphs do not depend on the band.
    case ptCompareFFT:
      if (overlaid) {
        drawn = run(p.DrawOverlayFFT);
      } else {
        drawn = run(p.DrawFirstFFT);
        run(p.DrawSecondFFT);
      }
      break;
    case ptCompareCurves:
      if (overlaid) {
        drawn = run(p.DrawOverlayCurves);
      } else {
        drawn = run(p.DrawFirstCurves);
        run(p.DrawSecondCurves);
      }
      break;
    default: break;
  }
  // Without a graph the band is checked as the graph would check it.
  if (!drawn && before) band.Check(*rules);
  // A lower end under 1 Hz that the check put at 1 was refused all the
  // same.
  const int failure = before == kTextLowBelowOne ? before : band.Read(*rules).failure;
  // After a refusal the flags stay set, so the next CommitTypedBand() tries the entry again.
  if (!failure) BandTaken(w);
  return failure;
}

bool CommitTypedBand(Standardwave& w) {
  if (!w.LowHz->isModified() && !w.UpHz->isModified()) return true;
  // Band boxes that the view shown does not show hold nothing it uses.
  if (!ViewBandRules(w) || !w.UpHz->isVisible()) return true;
  const int failure = DrawViewBand(w);
  if (!failure) return true;
  // The box at fault takes the focus, its text selected for the user to
  // correct; leaving the box the focus was in checks nothing meanwhile.
  QLineEdit* fault = w.UpHz;
  if (failure == kTextLowNotNumber || failure == kTextLowBelowOne) fault = w.LowHz;
  // When the bounds are crossed, the upper box is blamed if it holds a pending entry; otherwise
  // the pending entry is in the lower one. With 50 typed into LowHz over an untouched 40, the
  // focus goes to LowHz.
  if (failure == kTextLowAboveHigh && !w.UpHz->isModified()) fault = w.LowHz;
  // The earlier value is put back rather than false, so a caller that already suppresses
  // validation keeps doing so.
  const bool skipping = w.SkipValidation();
  w.SetSkipValidation(true);
  fault->setFocus(Qt::OtherFocusReason);
  w.SetSkipValidation(skipping);
  fault->selectAll();
  return false;
}

}  // namespace quorvane::analysiswindow
