#include "analysiswindow/BandControls.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <cmath>

#include "analysiswindow/Standardwave.h"
#include "platform/widgets/SlotGuard.h"

namespace quorvane::analysiswindow {

namespace {

// A box's number as typed and its whole number of hertz (halves to even);
// none for text that is not a number or lies outside the 16-bit range.
struct Hertz {
  double typed = 0;
  int16_t whole = 0;
};
std::optional<Hertz> HertzOf(const QLineEdit* box) {
  const auto v = shell::ScreenNumber(box->text());
  if (!v || !std::isfinite(*v)) return std::nullopt;
  const double whole = std::nearbyint(*v);
  if (whole < -32768 || whole > 32767) return std::nullopt;
  return Hertz{*v, static_cast<int16_t>(whole)};
}

void PutOn(platform::VbScrollBar* bar, QLineEdit* box, int value) {
  bar->SetValue(value);
  // The box shows the stored value, also where the bar could not take it.
  box->setText(QString::number(value));
}

class UpperBoxWatch : public QObject {
 public:
  UpperBoxWatch(Standardwave& w, std::function<void()> leave) : QObject(w.UpHz), w_(&w), leave_(std::move(leave)) {
    w.UpHz->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      QPointer<QLineEdit> box = static_cast<QLineEdit*>(watched);
      QMetaObject::invokeMethod(
          this,
          [box] {
            if (box) box->setSelection(0, box->maxLength());
          },
          Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut && w_) {
      switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
          break;
        default:
          platform::RunGuarded(w_->Ws().Messages(), w_, leave_);
          break;
      }
    }
    return false;
  }

 private:
  QPointer<Standardwave> w_;
  std::function<void()> leave_;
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
  if (high->whole > rules.sampleRate / 2.0) return {std::nullopt, kTextHighAboveHalfRate};
  if (rules.logarithmic && (rules.typedLowerBound ? low->typed : low->whole) < 1) return {std::nullopt, kTextLowBelowOne};
  return {Band{low->whole, high->whole, low->typed, high->typed}, 0};
}

std::optional<Band> BandControls::Check(const BandRules& rules) {
  const Checked c = Read(rules);
  if (c.band) return Shown(*c.band);
  w_.Ws().Inform(c.failure, &w_);
  if (c.failure == kTextLowBelowOne) PutLow(1);
  return std::nullopt;
}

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

}  // namespace quorvane::analysiswindow
