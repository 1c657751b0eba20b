/*
 * Carries the damping and natural frequency from the settings to two scroll bars and back, then
 * starts the chosen analysis. Opening loads the bars and marks wave or spectra by enabling or
 * disabling HScroll2. Accepting copies the bars to the settings and the store, hides the frame and
 * calls Do_Response, which reads the same mark, so nothing may change it in between. The two
 * functions for controls and scale then fit the window to the view; the scale needs the
 * DisplayScale of the finished computation.
 */
#include "waveviews/ResponseFrame.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <charconv>
#include <string>
#include <cmath>

#include "analysiswindow/Standardwave.h"
#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "shell/ScreenForms.h"

namespace quorvane::waveviews {

using analysiswindow::Standardwave;

namespace {

void Show(Standardwave& w, std::initializer_list<const char*> names, bool on) {
  // A name without a control is skipped silently, so a misspelt entry shows up as a control that
  // does not change.
  for (const char* name : names)
    if (QWidget* c = w.Control(QString::fromLatin1(name))) c->setVisible(on);
}

QLabel* Label(Standardwave& w, const char* name) { return qobject_cast<QLabel*>(w.Control(QString::fromLatin1(name))); }

// The classic shortest text of a single: up to 7 significant digits, no
// blank for the sign.
QString Shortest(double value) { return QString::fromStdString(Str(static_cast<float>(value))).trimmed(); }

// A stored value outside a bar's range is put at the bar's nearest end.
int Clamped(long long value, int low, int high) {
  // The value is limited before it is narrowed, so a large one cannot wrap into the range: for 2
  // to 50, 70 gives 50 and 0 gives 2.
  return static_cast<int>(std::clamp<long long>(value, low, high));
}

}  // namespace

QString NaturalFrequencyText(double hertz) { return Shortest(hertz); }

QString NaturalFrequencySetting(double hertz) { return Shortest(hertz); }

void OpenResponseFrame(Standardwave& w, bool wave) {
  auto& a = w.Ws().settings.Analysis;
  // A damping of 0 counts as not set. The 5 goes straight into the settings, so Cancel does not
  // take it back.
  if (a.Damping == 0) a.Damping = 5;
  w.HScroll1->SetRange(2, 50);
  if (!wave) {
    // The larger end comes first, so these two bars run opposite to HScroll1. The ranges have to
    // hold 1 and 25, the values ShowResponseControls puts there.
    w.VscrollFrequency[0]->SetRange(10, 1);
    w.VscrollFrequency[1]->SetRange(50, 25);
  }
  w.HScroll1->SetValue(Clamped(a.Damping, 2, 50));
  w.HScroll1->SetLargeChange(5);
  // A stored value outside the bar's range shows as the bar's end.
  Label(w, "LabelDampingValue")->setText(QString::number(w.HScroll1->Value()));
  w.HScroll2->setEnabled(wave);
  // The bar counts tenths of a hertz, 1 to 250: a stored 12.5 becomes 125. For the wave, a
  // frequency below 1 Hz is replaced by 10 before that.
  if (wave && a.ResponseFrequency < 1) a.ResponseFrequency = 10;
  // Also for the spectra, so that Accept stores the frequency the user has,
  // not the bar's initial 0.1 Hz.
  w.HScroll2->SetValue(Clamped(RoundL(static_cast<double>(a.ResponseFrequency) * 10), 1, 250));
  if (wave) Label(w, "LabelNaturalFrequencyValue")->setText(NaturalFrequencyText(w.HScroll2->Value() / 10.0));
  w.FrameResponse->show();
  w.FrameResponse->raise();
}

void AcceptResponseFrame(Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  auto& a = ws.settings.Analysis;
  a.Damping = static_cast<int16_t>(w.HScroll1->Value());
  a.ResponseFrequency = static_cast<float>(w.HScroll2->Value() / 10.0);
  w.Store().SaveSetting(QStringLiteral("Response"), QStringLiteral("NaturalFrequency"),
                        NaturalFrequencySetting(a.ResponseFrequency));
  w.Store().SaveSetting(QStringLiteral("Response"), QStringLiteral("Damping"), QString::number(a.Damping));
  w.FrameResponse->hide();
  // Hiding a widget does not disable its children, so the bar still tells the mode here.
  if (w.HScroll2->isEnabled()) {
    ws.Activity(ws.Text(kTextResponseWaveForm));
  } else {
    ws.Activity(ws.Text(kTextResponseSpectra));
    w.SetCommandEnabled(QStringLiteral("Command_List"), true);
  }
  if (w.Procedures().Do_Response) w.Procedures().Do_Response();
}

void CancelResponseFrame(Standardwave& w) {
  w.Ws().events.Status.TextBuffer = "Quit";
  w.FrameResponse->hide();
}

void ShowResponseControls(Standardwave& w, bool wave) {
  Show(w,
       {"LabelAcousticScale", "LabelDB", "Air_Scale", "Locator", "LabelLocator", "FrameAnalysis", "FrameAmplitudeAxis",
        "VScrollAir", "VscrollSeismic", "HScrollLocator"},
       false);
  const std::initializer_list<const char*> band = {"FrameFrequencyAxis", "LowHz", "UpHz", "LabelToHertz", "LabelHz",
                                                    "VscrollFrequency_0", "VscrollFrequency_1"};
  const std::initializer_list<const char*> window = {"LabelWindow", "LabelSeismicScale", "LabelIPS",   "LabelMMPS",
                                                      "LeftTime",    "RightTime",         "Seis_Scale", "Seis_Scale_Metric",
                                                      "VScrollTime_0", "VScrollTime_1"};
  if (wave) {
    Show(w, band, false);
    Show(w, window, true);
    // The first list hid this bar for both views; the wave brings it back.
    Show(w, {"VscrollSeismic"}, true);
    return;
  }
  // The frequency-axis frame chooses the dominant units here.
  shell::Workspace& ws = w.Ws();
  w.FrameFrequencyAxis->setTitle(ws.Text(kTextDominantUnits));
  const analysiswindow::TwipsRect analysis = w.Geometry(QStringLiteral("FrameAnalysis"));
  analysiswindow::TwipsRect units = w.Geometry(QStringLiteral("FrameFrequencyAxis"));
  // Both frames are placed from FrameAnalysis, not from their own last position, so repeated calls
  // do not move them further. With the units frame at 2000 and 800 high, the amplitude frame goes
  // to 2800.
  units.top = analysis.top + 1092;
  w.SetGeometry(QStringLiteral("FrameFrequencyAxis"), units);
  analysiswindow::TwipsRect amplitude = w.Geometry(QStringLiteral("FrameAmplitudeAxis"));
  amplitude.top = units.top + units.height;
  w.SetGeometry(QStringLiteral("FrameAmplitudeAxis"), amplitude);
  w.OptionFrequencyAxis[0]->setText(QStringLiteral("U.S."));
  w.OptionFrequencyAxis[1]->setText(QStringLiteral("Metric"));
  // Selected from code: no click handling runs.
  w.OptionFrequencyAxis[ws.settings.Analysis.VFUnits == 1 ? 1 : 0]->setChecked(true);
  w.VscrollFrequency[0]->SetValue(1);
  w.VscrollFrequency[1]->SetValue(25);
  Show(w, window, false);
  Show(w, band, true);
}

void ShowResponseScale(Standardwave& w, bool wave) {
  const std::initializer_list<const char*> scale = {"VScrollConvert", "Text_Convert_0", "Text_Convert_1",
                                                     "Label_Convert_0", "Label_Convert_1"};
  Show(w, scale, wave);
  if (!wave) return;
  w.Label_Convert[0]->setText(QStringLiteral("in/s"));
  w.Label_Convert[1]->setText(QStringLiteral("mm/s"));
  const double display = w.Ws().analysis.DisplayScale;
  // A DisplayScale of 0.5 gives divisor 100, 50 steps and boxes of 0.50 and 12.70; 2.5 gives
  // divisor 10, 25 steps, 2.50 and 63.50.
  w.ConvertScaleDivisor = display <= 1 ? 100 : 10;
  // "0.00" first (halves away from zero), then to a whole step.
  const std::string text = FormatNumber(display * w.ConvertScaleDivisor, "0.00");
  // If the text does not parse, this 0 remains and the limit below lifts it to one step.
  double shown = 0;
  std::from_chars(text.data(), text.data() + text.size(), shown);
  const int steps = Clamped(RoundL(shown), 1, 1000);
  // The bar's change handler writes the boxes; they are set here as well,
  // for a bar that was already at this value.
  w.VScrollConvert->SetValue(steps);
  // Read back from the bar, so the boxes agree with it even where the limit changed the value: a
  // DisplayScale of 0.004 shows as 0.01.
  w.Text_Convert[0]->setText(shell::ScreenFormat(static_cast<double>(w.VScrollConvert->Value()) / w.ConvertScaleDivisor, "0.00"));
  w.Text_Convert[1]->setText(
      shell::ScreenFormat(static_cast<double>(w.VScrollConvert->Value()) * 25.4 / w.ConvertScaleDivisor, "0.00"));
}

// Do_Response has to be filled in before this runs, as it is tested here and not again when a menu
// item is clicked. The entries keep a plain pointer to the window, which must outlive them.
void InstallResponseFrame(Standardwave& window, analysiswindow::ViewProcedures& p) {
  Standardwave* w = &window;
  // The menu items open the frame only where the views behind it exist.
  if (p.Do_Response) {
    p.Menu_Analyses_Response_Click = [w] { OpenResponseFrame(*w, false); };
    p.Menu_Analyses_ResponseWave_Click = [w] { OpenResponseFrame(*w, true); };
  }
  p.Command_AcceptDamping_Click = [w] { AcceptResponseFrame(*w); };
  p.Command_CancelDamping_Click = [w] { CancelResponseFrame(*w); };
  QObject::connect(window.HScroll1, &platform::VbScrollBar::Change, &window,
                   [w](int value) { Label(*w, "LabelDampingValue")->setText(QString::number(value)); });
  QObject::connect(window.HScroll2, &platform::VbScrollBar::Change, &window, [w](int value) {
    Label(*w, "LabelNaturalFrequencyValue")->setText(NaturalFrequencyText(value / 10.0));
  });
}

}  // namespace quorvane::waveviews
