// The batch window's scaling frame: fixed full scales (seismic in in/s or
// mm/s, the two boxes in step, and acoustic in dB) or scaling to each
// record's peak with minimum full scales and a whole-number factor; the
// event time window; and Accept, which checks the time window, works out
// the fixed full scales and stores the scale settings.
//
// A box is checked when it is left. A rejected entry gets no message: the
// box shows the stored value again (the mm/s boxes keep what was typed)
// and takes the focus back.

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <optional>

#include "batch/AutomaticProcessing.h"
#include "batch/BatchTexts.h"
#include "common/TextUtil.h"
#include "platform/widgets/SlotGuard.h"
#include "platform/widgets/TypedLimit.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::batch {
namespace {

// The settings changed here hold seismic scales in inch units. Millimetres exist only in the
// metric boxes, so each metric entry is divided by this factor before it is stored.
constexpr double kMillimetresPerInch = 25.4;
constexpr double kReferencePascals = 2e-5;  // 0 dB

// BatchSettings.cpp keeps its choices in the same section, so a key added here must not repeat one
// of its keys.
const QString kSection = QStringLiteral("AutoProcess");

QString Fmt(double value, const char* pattern) { return shell::ScreenFormat(value, pattern); }

// A seismic scale with the digits it needs: the scale in force, never one
// a hundredth of an in/s away.
QString Scale(double value) { return Fmt(value, ScaleForm(value).c_str()); }

// A value in its shortest decimal form.
QString Plain(double value) { return shell::NumberText(value); }

// Nothing comes back when the text is no number. The scale checks treat that like a value out of
// range.
std::optional<double> Number(const QLineEdit& box) { return shell::ScreenNumber(box.text()); }

// A bound test that takes the bounds the frame states (1.27 mm/s is 0.05
// in/s) even where the division by 25.4 lands a hair beside them.
bool Within(double v, double low, double high) {
  // The tolerance is relative to the bound: at 0.05 it allows 5e-14 and at 20 it allows 2e-11, far
  // below anything that can be typed. A NaN fails both comparisons and so is out of range.
  constexpr double kTolerance = 1e-12;
  return v >= low - std::fabs(low) * kTolerance && v <= high + std::fabs(high) * kTolerance;
}

// A number box's value for the time window check: its number, else the
// number its text begins with.
double TimeValue(const QLineEdit& box) {
  return shell::ScreenLeadingNumber(box.text());
}

// Sound pressure in pascals to decibels: 2 Pa is 100000 times the reference and gives 100 dB. The
// pressure must be above 0 for a finite result. VariableAcousticScale_LostFocus holds the inverse.
double Decibels(double pascals) { return 20 * std::log10(pascals / kReferencePascals); }

}  // namespace

// Creates the frame with its boxes, lays them out and connects them, but fills in no values.
// Command_Scaling_Click does that at each opening, so this must have run before it. The widgets
// are children of the frame, which deletes them with itself.
void AutomaticProcessing::BuildScaleFrame() {
  auto guard = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  ScaleFrame = new QGroupBox(this);
  ScaleFrame->setObjectName(QStringLiteral("ScaleFrame"));
  ScaleFrame->setAutoFillBackground(true);
  auto* grid = new QGridLayout(ScaleFrame);
  auto label = [this](const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, ScaleFrame);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  // Makes one number box of the frame. The check is a member function that returns false to refuse
  // the entry; a null check leaves validate unset for the caller to fill in.
  auto box = [this](const char* name, int limit, bool (AutomaticProcessing::*check)()) {
    auto* b = new platform::ValidatedBox(group_, ScaleFrame);
    b->setObjectName(QString::fromLatin1(name));
    platform::LimitTyping(*b, limit);
    b->setMaximumWidth(shell::Twips(*this, 900));
    b->installEventFilter(this);
    if (check)
      b->validate = [this, check](platform::ValidatedBox& left) {
        // A box left as it was shown changes nothing: no scale is read
        // back from a rounded text nobody typed.
        if (left.text() == left.LastValid() && &left != refusedEntry_) return true;
        bool ok = true;
        // When RunGuarded reports failure, ok may hold no verdict from the check, so the entry is
        // let through rather than refused.
        if (!platform::RunGuarded(ws_.Messages(), this, [&] { ok = (this->*check)(); })) return true;
        return ok;
      };
    return b;
  };
  FixedScale = new QRadioButton(ScaleFrame);
  FixedScale->setObjectName(QStringLiteral("FixedScale"));
  FixedLabel = label("FixedLabel");
  FixedSeismicScale = box("FixedSeismicScale", 5, &AutomaticProcessing::FixedSeismicScale_LostFocus);
  FixedMetricScale = box("FixedMetricScale", 5, &AutomaticProcessing::FixedMetricScale_LostFocus);
  Label37 = label("Label37");
  FixedAcousticScale = box("FixedAcousticScale", 3, &AutomaticProcessing::FixedAcousticScale_LostFocus);
  VariableScale = new QRadioButton(ScaleFrame);
  VariableScale->setObjectName(QStringLiteral("VariableScale"));
  VariableLabel = label("VariableLabel");
  VariableSeismicScale = box("VariableSeismicScale", 5, &AutomaticProcessing::VariableSeismicScale_LostFocus);
  VariableMetricScale = box("VariableMetricScale", 5, &AutomaticProcessing::VariableMetricScale_LostFocus);
  Label35 = label("Label35");
  VariableAcousticScale = box("VariableAcousticScale", 5, &AutomaticProcessing::VariableAcousticScale_LostFocus);
  Label34 = label("Label34");
  ScaleFactor = box("ScaleFactor", 1, &AutomaticProcessing::ScaleFactor_LostFocus);
  Label30 = label("Label30");
  Label31 = label("Label31", QStringLiteral("to"));
  Label32 = label("Label32");
  // The two time boxes share one handler that needs to know which box was left. It does not fit
  // the check parameter, so their validate is set by hand below.
  StartTime = box("StartTime", 5, nullptr);
  EndTime = box("EndTime", 5, nullptr);
  StartTime->validate = [this](platform::ValidatedBox& b) { return TimeBox_LostFocus(b); };
  EndTime->validate = [this](platform::ValidatedBox& b) { return TimeBox_LostFocus(b); };
  AcceptScales = new QPushButton(ScaleFrame);
  AcceptScales->setObjectName(QStringLiteral("AcceptScales"));
  // In a dialog, Enter typed in another widget can press an auto-default button. With this off,
  // finishing a number with Enter does not also accept the frame through that route.
  AcceptScales->setAutoDefault(false);

  // The row advances in the call that places the last widget of a grid row, so a widget added to a
  // row must go before the call with row++.
  int row = 0;
  grid->addWidget(FixedScale, row++, 0, 1, 5);
  grid->addWidget(FixedLabel, row, 0);
  grid->addWidget(FixedSeismicScale, row, 1);
  grid->addWidget(label("LabelFixedInches", QStringLiteral("in/s")), row, 2);
  grid->addWidget(FixedMetricScale, row, 3);
  grid->addWidget(label("LabelFixedMillimetres", QStringLiteral("mm/s")), row++, 4);
  grid->addWidget(Label37, row, 0);
  grid->addWidget(FixedAcousticScale, row, 1);
  grid->addWidget(label("LabelFixedDecibels", QStringLiteral("dB")), row++, 2);
  grid->addWidget(VariableScale, row++, 0, 1, 5);
  grid->addWidget(VariableLabel, row, 0);
  grid->addWidget(VariableSeismicScale, row, 1);
  grid->addWidget(label("LabelVariableInches", QStringLiteral("in/s")), row, 2);
  grid->addWidget(VariableMetricScale, row, 3);
  grid->addWidget(label("LabelVariableMillimetres", QStringLiteral("mm/s")), row++, 4);
  grid->addWidget(Label35, row, 0);
  grid->addWidget(VariableAcousticScale, row, 1);
  grid->addWidget(label("LabelVariableDecibels", QStringLiteral("dB")), row++, 2);
  grid->addWidget(Label34, row, 0);
  grid->addWidget(ScaleFactor, row++, 1);
  grid->addWidget(Label30, row, 0);
  grid->addWidget(StartTime, row, 1);
  grid->addWidget(Label31, row, 2);
  grid->addWidget(EndTime, row, 3);
  grid->addWidget(Label32, row++, 4);
  grid->addWidget(AcceptScales, row, 0, 1, 5, Qt::AlignHCenter);
  ScaleFrame->hide();

  // The clicked signal comes from the user's click and not from setChecked. Command_Scaling_Click
  // can therefore show the stored type without running these handlers.
  connect(FixedScale, &QRadioButton::clicked, this, guard([this](bool) { FixedScale_Click(); }));
  connect(VariableScale, &QRadioButton::clicked, this, guard([this](bool) { VariableScale_Click(); }));
  connect(AcceptScales, &QPushButton::clicked, this, guard([this](bool) { AcceptScales_Click(); }));
}

void AutomaticProcessing::PlaceScaleFrame() {
  if (!ScaleFrame) return;
  // Bounding the size to the window keeps both centring offsets from going negative. A frame 400
  // wide in a window 600 wide starts at 100.
  const QSize size = ScaleFrame->sizeHint().boundedTo(this->size());
  ScaleFrame->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
  ScaleFrame->raise();
}

// The command buttons are off while the scaling frame is open. AcceptScales_Click turns them on
// again, but only once the time window has passed its check.
void AutomaticProcessing::SetButtons(bool enabled) {
  for (QPushButton* b : {Command_Begin, Command_Scaling, Command_Headings, Command_Cancel}) b->setEnabled(enabled);
}

// Opens the frame and fills the scale boxes from the settings. The time boxes are not refilled:
// they keep the text they had when the frame was last closed.
void AutomaticProcessing::Command_Scaling_Click() {
  const auto& s = ws_.settings.AutoProcess;
  PlaceScaleFrame();
  ScaleFrame->show();
  const bool times = ws_.settings.Startup.DataType != QLatin1String("Bar Graph");
  for (QWidget* w : std::initializer_list<QWidget*>{Label30, StartTime, Label31, EndTime, Label32}) w->setVisible(times);
  SetButtons(false);
  // The boxes are about to get fresh texts, so a refusal left from an earlier opening must not
  // force a check of an untouched box.
  refusedEntry_ = nullptr;
  // SetValidText also makes the text the one that validate compares with. A box left untouched is
  // then not read back, and the rounding of its text does not reach the settings.
  FixedSeismicScale->SetValidText(Scale(s.FixedSeisScale));
  FixedMetricScale->SetValidText(Scale(s.FixedSeisScale * kMillimetresPerInch));
  FixedAcousticScale->SetValidText(Plain(s.FixedAirScale));
  // MinSeisScale counts hundredths of an in/s: a stored 5 shows as 0.05 in/s and 1.27 mm/s.
  VariableSeismicScale->SetValidText(Scale(s.MinSeisScale / 100.0));
  VariableMetricScale->SetValidText(Scale(s.MinSeisScale * kMillimetresPerInch / 100.0));
  // The two acoustic settings differ in unit: MinAirScale is a pressure in pascals and is
  // converted for display, while FixedAirScale is already in decibels.
  VariableAcousticScale->SetValidText(Fmt(Decibels(s.MinAirScale), "0"));
  ScaleFactor->SetValidText(Fmt(s.ScaleFactor, "0"));
  // Any stored type other than "Fixed" opens the frame as variable scaling.
  const bool fixed = s.ScaleType == QLatin1String("Fixed");
  FixedScale->setChecked(fixed);
  VariableScale->setChecked(!fixed);
  EnableScaleBoxes(fixed);
}

void AutomaticProcessing::EnableScaleBoxes(bool fixed) {
  for (QWidget* w : std::initializer_list<QWidget*>{FixedSeismicScale, FixedMetricScale, FixedAcousticScale})
    w->setEnabled(fixed);
  for (QWidget* w : std::initializer_list<QWidget*>{VariableSeismicScale, VariableMetricScale, VariableAcousticScale,
                                                    ScaleFactor})
    w->setEnabled(!fixed);
}

// The type changes at the click, not only on Accept.
void AutomaticProcessing::FixedScale_Click() {
  // Only the settings in memory change here; AcceptScales_Click writes the type to the store.
  ws_.settings.AutoProcess.ScaleType = QStringLiteral("Fixed");
  EnableScaleBoxes(true);
}

void AutomaticProcessing::VariableScale_Click() {
  ws_.settings.AutoProcess.ScaleType = QStringLiteral("Variable");
  EnableScaleBoxes(false);
}

// ---- Leaving the boxes ----

bool AutomaticProcessing::FixedSeismicScale_LostFocus() {
  auto& s = ws_.settings.AutoProcess;
  const std::optional<double> v = Number(*FixedSeismicScale);
  if (!v || !Within(*v, 0.05, 20)) {
    FixedSeismicScale->SetValidText(Plain(s.FixedSeisScale));
    return false;
  }
  // The setting takes the typed number, and the metric box is worked out from that number too, not
  // from a rounded text: 2 in/s gives 50.8 mm/s.
  s.FixedSeisScale = static_cast<float>(*v);
  FixedMetricScale->SetValidText(Scale(*v * kMillimetresPerInch));
  FixedSeismicScale->SetValidText(Scale(*v));
  return true;
}

// The metric twin of FixedSeismicScale_LostFocus. The bounds are tested in in/s, so 0.05 to 20
// in/s admits 1.27 to 508 mm/s.
bool AutomaticProcessing::FixedMetricScale_LostFocus() {
  auto& s = ws_.settings.AutoProcess;
  const std::optional<double> v = Number(*FixedMetricScale);
  if (!v || !Within(*v / kMillimetresPerInch, 0.05, 20)) {
    FixedSeismicScale->SetValidText(Plain(s.FixedSeisScale));
    FixedMetricScale->SetValidText(FixedMetricScale->text());
    // The line above makes the refused text count as the shown one, so leaving the box again
    // unchanged would pass without a check. Remembering the box here forces the check until an
    // entry is accepted.
    refusedEntry_ = FixedMetricScale;
    return false;
  }
  refusedEntry_ = nullptr;
  FixedMetricScale->SetValidText(Scale(*v));
  // The box is rewritten first and then read back, so the stored scale matches the digits on show.
  // The typed value serves only if that text cannot be read.
  const double shown = Number(*FixedMetricScale).value_or(*v);
  s.FixedSeisScale = static_cast<float>(shown / kMillimetresPerInch);
  FixedSeismicScale->SetValidText(Scale(s.FixedSeisScale));
  return true;
}

bool AutomaticProcessing::FixedAcousticScale_LostFocus() {
  auto& s = ws_.settings.AutoProcess;
  const std::optional<double> v = Number(*FixedAcousticScale);
  if (!v || !Within(*v, 108, 160)) {
    FixedAcousticScale->SetValidText(Plain(s.FixedAirScale));
    return false;
  }
  // Formatting rounds to whole decibels, and the next line stores the rounded number read from the
  // box, so display and setting agree.
  FixedAcousticScale->SetValidText(Fmt(*v, "0"));
  s.FixedAirScale = static_cast<float>(Number(*FixedAcousticScale).value_or(std::round(*v)));
  return true;
}

bool AutomaticProcessing::VariableSeismicScale_LostFocus() {
  auto& s = ws_.settings.AutoProcess;
  const std::optional<double> v = Number(*VariableSeismicScale);
  if (!v || !Within(*v, 0.01, 5)) {
    VariableSeismicScale->SetValidText(Plain(s.MinSeisScale / 100.0f));
    return false;
  }
  // Stored in hundredths of an in/s, so 0.25 becomes 25. The boxes below are filled from the
  // unscaled value.
  s.MinSeisScale = static_cast<float>(*v * 100);
  VariableMetricScale->SetValidText(Scale(*v * kMillimetresPerInch));
  VariableSeismicScale->SetValidText(Scale(*v));
  return true;
}

bool AutomaticProcessing::VariableMetricScale_LostFocus() {
  auto& s = ws_.settings.AutoProcess;
  const std::optional<double> v = Number(*VariableMetricScale);
  if (!v || !Within(*v / kMillimetresPerInch, 0.02, 5)) {
    VariableSeismicScale->SetValidText(Plain(s.MinSeisScale / 100.0f));
    VariableMetricScale->SetValidText(VariableMetricScale->text());
    refusedEntry_ = VariableMetricScale;
    return false;
  }
  refusedEntry_ = nullptr;
  VariableMetricScale->SetValidText(Scale(*v));
  const double shown = Number(*VariableMetricScale).value_or(*v);
  // Millimetres to hundredths of an inch: 12.7 mm/s is 0.5 in/s and is stored as 50.
  s.MinSeisScale = static_cast<float>(shown * 100 / kMillimetresPerInch);
  VariableSeismicScale->SetValidText(Scale(s.MinSeisScale / 100.0));
  return true;
}

bool AutomaticProcessing::VariableAcousticScale_LostFocus() {
  auto& s = ws_.settings.AutoProcess;
  const std::optional<double> v = Number(*VariableAcousticScale);
  if (!v || !Within(*v, 108, 160)) {
    VariableAcousticScale->SetValidText(Fmt(Decibels(s.MinAirScale), "0"));
    return false;
  }
  VariableAcousticScale->SetValidText(Fmt(*v, "0"));
  const double decibels = Number(*VariableAcousticScale).value_or(std::round(*v));
  // The inverse of Decibels, applied to the rounded number on show: a typed 120.4 shows as 120 and
  // is stored as 20 Pa.
  s.MinAirScale = static_cast<float>(kReferencePascals * std::pow(10.0, decibels / 20));
  return true;
}

bool AutomaticProcessing::ScaleFactor_LostFocus() {
  auto& s = ws_.settings.AutoProcess;
  const std::optional<double> v = Number(*ScaleFactor);
  // Both bounds are excluded here, unlike in the checks that use Within.
  if (!v || !(*v > 0 && *v < 10)) {
    ScaleFactor->SetValidText(Plain(s.ScaleFactor));
    return false;
  }
  s.ScaleFactor = static_cast<int16_t>(std::nearbyint(*v));  // halves to even
  return true;
}

// A time box keeps a number of 0 or more; anything else empties it.
bool AutomaticProcessing::TimeBox_LostFocus(platform::ValidatedBox& box) {
  // The result is true in every case, so a time box does not hold the focus. An emptied box has a
  // meaning of its own: SetEventWindow takes its default for that end of the window.
  const std::optional<double> v = shell::ScreenNumber(box.text());
  if (!v || *v < 0) box.clear();
  return true;
}

// ---- Accept ----

void AutomaticProcessing::AcceptScales_Click() {
  // The time window, also while its boxes are hidden for bar graphs.
  if (!StartTime->text().isEmpty() && !EndTime->text().isEmpty() && TimeValue(*EndTime) <= TimeValue(*StartTime)) {
    // Equal times are refused too, while a window with one box empty passes. Returning here leaves
    // the frame open and stores nothing, though scales already changed by leaving their boxes stay
    // in the settings in memory.
    ws_.Inform(kTextStartBeforeEnd, this);
    return;
  }
  auto& s = ws_.settings.AutoProcess;
  auto save = [this](const char* key, double value) {
    store_.SaveSetting(kSection, QString::fromLatin1(key), shell::NumberText(value));
  };
  if (FixedScale->isChecked()) {
    // This must come before the saves, since it works out the two full scales that are written
    // below. Only the chosen type's values are stored; those of the other type stay in the store
    // as they were.
    ApplyFixedScales(s, ws_.BarReport);
    store_.SaveSetting(kSection, QStringLiteral("ScaleType"), s.ScaleType);
    save("AirScale", s.AcousticFullScale);
    save("SeisScale", s.SeismicFullScale);
    save("FixedSeisScale", s.FixedSeisScale);
    save("FixedAirScale", s.FixedAirScale);
  } else {
    // Scaling to the peak works out the full scales page by page.
    store_.SaveSetting(kSection, QStringLiteral("ScaleType"), s.ScaleType);
    save("MinAirScale", s.MinAirScale);
    save("MinSeisScale", s.MinSeisScale);
    save("ScaleFactor", s.ScaleFactor);
  }
  ScaleFrame->hide();
  SetButtons(true);
}

}  // namespace quorvane::batch
