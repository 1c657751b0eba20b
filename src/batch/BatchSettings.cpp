// The batch window's stored choices: section "AutoProcess", read in a fixed
// order when the window opens (the spin buttons are set up among them) and
// written back when it closes. A stored value that does not convert leaves
// its control as it stood.

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cmath>
#include <optional>

#include "batch/AutomaticProcessing.h"
#include "common/TextUtil.h"
#include "platform/widgets/VbScrollBar.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::batch {
namespace {

const QString kSection = QStringLiteral("AutoProcess");

// The spin buttons in order: range low..high and the start value.
struct Spin {
  int low, high, start;
};
constexpr Spin kSpins[7] = {{1, 20, 1}, {50, 250, 100}, {1, 20, 1}, {50, 250, 100}, {2, 25, 5}, {1, 10, 1}, {25, 50, 25}};

// A stored text as a 16-bit whole number, a decimal rounded to the even
// neighbour; nothing when it is no number or does not fit.
std::optional<int16_t> Whole(const QString& text) {
  const std::optional<double> v = shell::ParseNumber(text);
  if (!v) return std::nullopt;
  const double r = std::nearbyint(*v);
  if (r < -32768 || r > 32767) return std::nullopt;
  return static_cast<int16_t>(r);
}

// A check box's stored value: 1 ticks it, 0 clears it, anything else leaves it.
void SetCheck(QCheckBox& box, const QString& text) {
  const std::optional<int16_t> v = Whole(text);
  if (v == 1) box.setChecked(true);
  if (v == 0) box.setChecked(false);
}

QString CheckText(const QCheckBox& box) { return box.isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

// The number a box's text gives, as stored: "12", "2.5" (typed "2.5" or
// "2,5"), and "0" for a box without a number.
QString NumberValue(const QLineEdit& box) { return shell::NumberText(shell::ScreenLeadingNumber(box.text())); }

}  // namespace

void AutomaticProcessing::ReadSettings() {
  auto get = [this](const char* key, const QString& def) {
    return store_.GetSetting(kSection, QString::fromLatin1(key), def);
  };
  // 1. The output; the option's own handling sets BatchOutput from it.
  const QString output = get("Output", QStringLiteral("Printer"));
  const int option = output == QLatin1String("Printer") ? 0 : output == QLatin1String("Screen") ? 1 : 2;
  Print_Option[static_cast<size_t>(option)]->setChecked(true);
  Print_Option_Click(option);
  // 2. The analyses: bit 2^k ticks box k, a disabled criteria box too.
  if (const std::optional<int16_t> analyses = Whole(get("Analyses", QStringLiteral("1"))))
    for (int k = 0; k < kAnalysisCount; ++k)
      if (*analyses & (1 << k)) Auto_Option[static_cast<size_t>(k)]->setChecked(true);
  // 3. and 4. The spin buttons at their start values, and the enable rule.
  SetUpSpinButtons();
  ApplyEnableRule();
  // 5. The rest, in order.
  if (const std::optional<bool> log = shell::ParseBool(get("ErrorHandle", QStringLiteral("True"))))
    Error_Option[*log ? 1 : 0]->setChecked(true);
  SetCheck(*Print_Status, get("Report", QStringLiteral("0")));
  SetCheck(*IncludeAcoustic, get("Acoustic", QStringLiteral("1")));
  SetCheck(*IncludeRadial, get("Radial", QStringLiteral("1")));
  SetCheck(*IncludeVertical, get("Vertical", QStringLiteral("1")));
  SetCheck(*IncludeTransverse, get("Transverse", QStringLiteral("1")));
  SetCheck(*IncludeVS, get("VectorSum", QStringLiteral("0")));
  AutoLowFFT->setText(get("FFTLow", QStringLiteral("1")));
  AutoHighFFT->setText(get("FFTHigh", QStringLiteral("100")));
  if (const std::optional<int16_t> type = Whole(get("FFTType", QStringLiteral("0"))))
    Spectrum_Option[*type == 0 ? 0 : 1]->setChecked(true);
  AutoCurvesLow->setText(get("CurvesLow", QStringLiteral("1")));
  AutoCurvesHigh->setText(get("CurvesHigh", QStringLiteral("100")));
  AutoDamping->setText(get("Damping", QStringLiteral("5")));
  // The program-wide damping of the response computations becomes the batch's.
  if (const std::optional<int16_t> damping = Whole(get("Damping", QStringLiteral("5"))))
    ws_.settings.Analysis.Damping = *damping;
  AutoResponseLow->setText(get("RSVPLow", QStringLiteral("1")));
  AutoResponseHigh->setText(get("RSVPHigh", QStringLiteral("25")));
  if (const std::optional<int16_t> graph = Whole(get("BarGraphReport", QStringLiteral("1")))) {
    Check1[0]->setChecked(*graph == 1);
    Check1_Click(0);
  }
  if (const std::optional<int16_t> list = Whole(get("BarListReport", QStringLiteral("0")))) {
    Check1[1]->setChecked(*list == 1);
    Check1_Click(1);
  }
  SetCheck(*Check2[0], get("BarAcoustic", QStringLiteral("1")));
  SetCheck(*Check2[1], get("BarSeismic", QStringLiteral("1")));
  SetCheck(*Check2[2], get("BarVS", QStringLiteral("1")));
  FollowStoredTexts();
  for (QLineEdit* box : {AutoLowFFT, AutoHighFFT, AutoCurvesLow, AutoCurvesHigh, AutoDamping, AutoResponseLow,
                         AutoResponseHigh})
    box->setCursorPosition(0);
}

// Each spin's top end is the larger bound, so its up arrow raises the
// value; setting the start value writes it into the box.
void AutomaticProcessing::SetUpSpinButtons() {
  for (int k = 0; k < 7; ++k) {
    platform::VbScrollBar* bar = VScroll[static_cast<size_t>(k)];
    bar->SetRange(kSpins[k].high, kSpins[k].low);
    bar->SetValue(kSpins[k].start);
    VScroll_Change(k);
  }
}

// The spin buttons follow the stored texts: each takes its box's whole
// number, pinned at the end of its range, without rewriting the box; a box
// without a number leaves its spin at the start value.
void AutomaticProcessing::FollowStoredTexts() {
  for (int k = 0; k < 7; ++k) {
    const std::optional<int16_t> v = Whole(BandBoxOf(k)->text());
    if (!v) continue;
    platform::VbScrollBar* bar = VScroll[static_cast<size_t>(k)];
    const QSignalBlocker quiet(bar);
    bar->SetValue(*v);
  }
}

void AutomaticProcessing::WriteSettings() {
  auto save = [this](const char* key, const QString& value) { store_.SaveSetting(kSection, QString::fromLatin1(key), value); };
  save("Output", BatchOutput);
  int analyses = 0;
  for (int k = 0; k < kAnalysisCount; ++k)
    if (Auto_Option[static_cast<size_t>(k)]->isChecked()) analyses += 1 << k;
  save("Analyses", QString::number(analyses));
  save("ErrorHandle", Error_Option[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
  save("Report", CheckText(*Print_Status));
  save("Acoustic", CheckText(*IncludeAcoustic));
  save("Radial", CheckText(*IncludeRadial));
  save("Vertical", CheckText(*IncludeVertical));
  save("Transverse", CheckText(*IncludeTransverse));
  save("VectorSum", CheckText(*IncludeVS));
  save("FFTLow", AutoLowFFT->text());
  save("FFTHigh", AutoHighFFT->text());
  save("FFTType", Spectrum_Option[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
  save("CurvesLow", NumberValue(*AutoCurvesLow));
  save("CurvesHigh", NumberValue(*AutoCurvesHigh));
  save("Damping", NumberValue(*AutoDamping));
  save("RSVPLow", NumberValue(*AutoResponseLow));
  save("RSVPHigh", NumberValue(*AutoResponseHigh));
  save("BarGraphReport", CheckText(*Check1[0]));
  save("BarListReport", CheckText(*Check1[1]));
  save("BarAcoustic", CheckText(*Check2[0]));
  save("BarSeismic", CheckText(*Check2[1]));
  save("BarVS", CheckText(*Check2[2]));
}

}  // namespace quorvane::batch
