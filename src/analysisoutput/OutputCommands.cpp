#include "analysisoutput/OutputCommands.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewProcedures.h"
#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "platform/printer/PrintCommand.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/GeneralPreview.h"
#include "printing/ReportKinds.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::analysisoutput {
namespace {

using Catalog = platform::ReportCatalog;
namespace K = printing::ReportKind;

constexpr ModeOutput kModes[] = {
    {0, K::WordStandard, K::Standard, 1601, Heading::Standard, 0, nullptr},
    {1, K::WordFFT, K::FFT, 1602, Heading::Standard, 1, &Catalog::PrintFFT},
    {2, K::WordUSBM, K::Curves, 1603, Heading::Standard, 1, &Catalog::PrintCurves},
    {3, K::WordConvert, K::Convert, 1604, Heading::Standard, 1, &Catalog::PrintConvert},
    {4, K::WordConvert, K::Convert, 1605, Heading::Standard, 1, &Catalog::PrintConvert},
    {5, K::WordPSRV, K::PSRV, 1606, Heading::Standard, 1, &Catalog::PrintResponse},
    {10, K::WordPonderation, K::Ponderation, 0, Heading::None, 0, &Catalog::PrintPonderation},
    {31, K::WordConvertFFT, K::ConvertFFT, 1604, Heading::Convert, 1, &Catalog::PrintConvertFFT},
    {41, K::WordConvertFFT, K::ConvertFFT, 1605, Heading::Convert, 1, &Catalog::PrintConvertFFT},
    {32, K::WordConvertCurves, K::ConvertCurves, 1603, Heading::Convert, 1, &Catalog::PrintConvertCurves},
    {42, K::WordConvertCurves, K::ConvertCurves, 1603, Heading::Convert, 1, &Catalog::PrintConvertCurves},
    {51, K::WordPSRVWaveform, K::PSRVWaveform, 1607, Heading::Standard, 1, &Catalog::PrintResponseWave},
    {60, K::WordCompare, K::Compare, 1608, Heading::Standard, 1, &Catalog::PrintCompareWaves},
    {61, K::WordCompareFFT, K::FFT, 1609, Heading::None, 0, &Catalog::PrintCompareFFT},
    // Printed as the preview shows it (see PrintPlan).
    {62, K::WordCompareCurves, K::CompareCurves, 1603, Heading::None, 0, &Catalog::PrintCompareCurves},
    {65, K::WordStandard, K::Standard, 1601, Heading::Standard, 0, nullptr},
};

constexpr int kTextPageNotAvailable = 4990;

// The mode's pages of one printed copy. Two events on the criteria print
// what their preview shows: the velocity/frequency page under the heading
// while the events are overlaid, else the page of the two events.
ModeOutput PrintPlan(const ModeOutput& mode, const shell::Workspace& ws) {
  ModeOutput plan = mode;
  if (mode.ProcessType == 62 && ws.CompareMode != 0) {
    plan.heading = Heading::Standard;
    plan.HeadingOnly = 1;
    plan.renderer = &Catalog::PrintCurves;
  }
  return plan;
}

// The names of the pages the plan needs that are not registered yet.
QString MissingPages(const ModeOutput& plan, const Catalog& catalog) {
  QStringList missing;
  if (plan.heading == Heading::Standard && !catalog.PrintStandard) missing << QStringLiteral("PrintStandard");
  if (plan.heading == Heading::Convert && !catalog.PrintConvertHeading) missing << QStringLiteral("PrintConvertHeading");
  if (plan.renderer && !(catalog.*plan.renderer)) missing << QStringLiteral("the analysis page");
  return missing.join(QStringLiteral(", "));
}

double BoxNumber(const QLineEdit* box) {
  const std::optional<double> v = shell::ScreenNumber(box->text());
  if (!v) throw RuntimeError(kErrTypeMismatch);
  return *v;
}

int16_t WholeOf(const QLineEdit* box) { return CInt(BoxNumber(box)); }

// The mode's band or amplitude-axis choice, as Print (`printing`) or
// Preview sets it.
void SetModeChoices(analysiswindow::Standardwave& w, bool printing) {
  shell::Workspace& ws = w.Ws();
  const int16_t mode = ws.ProcessType;
  const bool curves = printing ? (mode == 2 || mode == 32 || mode == 42) : (mode == 2 || mode == 62);
  if (curves) {
    ws.settings.Analysis.CurvesLowFreq = WholeOf(w.LowHz);
    ws.settings.Analysis.CurvesHighFreq = WholeOf(w.UpHz);
  }
  if (mode == 5) {
    ws.ResponseLowFreq = WholeOf(w.LowHz);
    ws.ResponseHighFreq = WholeOf(w.UpHz);
  }
  const bool axis = printing ? (mode == 1 || mode == 3 || mode == 4 || mode == 31 || mode == 41) : (mode == 3 || mode == 4);
  if (axis) ws.settings.Startup.VFGraph = w.OptionAmplitudeAxis[0]->isChecked() ? 0 : 1;
}

}  // namespace

const ModeOutput* OutputOf(int16_t processType) {
  for (const ModeOutput& m : kModes)
    if (m.ProcessType == processType) return &m;
  return nullptr;
}

QString WordKind(const shell::Workspace& ws) {
  const ModeOutput* mode = OutputOf(ws.ProcessType);
  if (!mode) return {};
  if (mode->ProcessType == 62 && ws.CompareMode != 0) return QString::fromLatin1(K::WordUSBM);
  return QString::fromLatin1(mode->word);
}

QString PreviewKind(const shell::Workspace& ws) {
  const ModeOutput* mode = OutputOf(ws.ProcessType);
  if (!mode) return {};
  if (mode->ProcessType == 62 && ws.CompareMode != 0) return QString::fromLatin1(K::Curves);
  return QString::fromLatin1(mode->preview);
}

void SetReportChoice(analysiswindow::Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  auto flag = [](const QCheckBox* box) { return static_cast<int16_t>(box->isChecked() ? -1 : 0); };
  ws.PrintAcoustic = flag(w.Check1);
  ws.PrintRadial = flag(w.Check2);
  ws.PrintVertical = flag(w.Check3);
  ws.PrintTransverse = flag(w.Check4);
  ws.PrintVectorSum = flag(w.Check5);
  ws.TraceCount = static_cast<int16_t>(ws.PrintAcoustic + ws.PrintRadial + ws.PrintVertical + ws.PrintTransverse +
                                       ws.PrintVectorSum);
  ws.AcousticFullScale = static_cast<float>(2e-5 * std::pow(10.0, BoxNumber(w.Air_Scale) / 20));
  ws.SeismicFullScale = static_cast<float>(100 * BoxNumber(w.Seis_Scale));
  eventfile::CurrentEvent& e = ws.events.Current;
  const auto rate = static_cast<float>(e.SampleRate);
  e.LeftSample = RoundL(static_cast<float>(BoxNumber(w.LeftTime)) * rate);
  e.RightSample = RoundL(static_cast<float>(BoxNumber(w.RightTime)) * rate);
}

void PrintAnalysis(analysiswindow::Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  const ModeOutput* mode = OutputOf(ws.ProcessType);
  SetReportChoice(w);
  if (!mode) return;
  const ModeOutput plan = PrintPlan(*mode, ws);
  Catalog& catalog = ws.printing.Catalog;
  if (const QString missing = MissingPages(plan, catalog); !missing.isEmpty()) {
    ws.Activity(ws.Text(kTextPageNotAvailable).arg(missing));
    return;
  }
  platform::PrintStyle style;
  style.hourglass = true;
  const platform::PrintOutcome outcome = platform::PrintCommand(shell::Printing(ws, w.Store()), &w).Run(style, [&] {
    w.FrameMessage->setTitle(plan.printText ? ws.Text(plan.printText) : QStringLiteral("Ponderation"));
    if (ws.printing.CopyIndex == 1) SetModeChoices(w, true);
    int16_t headingOnly = plan.HeadingOnly;
    if (plan.heading == Heading::Standard) catalog.PrintStandard(headingOnly);
    if (plan.heading == Heading::Convert) catalog.PrintConvertHeading(headingOnly);
    if (plan.renderer) (catalog.*plan.renderer)();
  });
  // After an error ModeFlag stays as it was.
  if (outcome == platform::PrintOutcome::Printed) ws.events.Status.ModeFlag.clear();
}

void PreviewAnalysis(analysiswindow::Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  platform::SetBusyPointer(true);
  SetReportChoice(w);
  ws.printing.ReportName = PreviewKind(ws);
  SetModeChoices(w, false);
  printing::General_Preview preview(ws, w.Store(), &w);
  w.ShowModalChild(preview);
  platform::SetBusyPointer(false);
}

void WordAnalysis(analysiswindow::Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  try {
    SetReportChoice(w);
    platform::SetBusyPointer(true);
    ws.printing.ReportName = WordKind(ws);
    printing::ExportToWord(ws, w.Store(), &w);
  } catch (...) {
    platform::SetBusyPointer(false);
    platform::ShowRuntimeError(ws.Messages(), platform::CurrentError(), &w);
  }
  platform::SetBusyPointer(false);
}

void InstallOutputCommands(analysiswindow::ViewCatalog& views) {
  views.Add([](analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& p) {
    analysiswindow::Standardwave* w = &window;
    p.PrintAnalysis = [w] { PrintAnalysis(*w); };
    p.PreviewAnalysis = [w] { PreviewAnalysis(*w); };
    p.Command_Print_Click = p.Menu_Options_Print_Click = [w] { PrintAnalysis(*w); };
    p.Command_Preview_Click = p.Menu_Options_Preview_Click = [w] { PreviewAnalysis(*w); };
    p.Command_Word_Click = p.Menu_Options_Word_Click = [w] { WordAnalysis(*w); };
    // The preview prints the analysis through the window while it is loaded.
    shell::Workspace& ws = window.Ws();
    ws.printing.Catalog.Standardwave.PrintAnalysis = [w] { PrintAnalysis(*w); };
    QObject::connect(&window, &QObject::destroyed,
                     [&ws] { ws.printing.Catalog.Standardwave.PrintAnalysis = nullptr; });
  });
}

}  // namespace quorvane::analysisoutput
