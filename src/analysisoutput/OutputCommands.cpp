/*
 * Carries out the analysis window's print, preview and word-processor commands and connects them,
 * with the Excel export, to the window. Each command first checks the event with ReadyForOutput,
 * then copies the window's boxes into the workspace through SetReportChoice and the band helpers,
 * because the pages read their scales, traces, time window and band from there. OutputDispatch,
 * keyed by ProcessType and CompareMode, decides which pages or report name a mode gets. PlanOf
 * turns its print row into a PrintPlan, whose pages are called through the workspace's report
 * catalog.
 */
#include "analysisoutput/OutputCommands.h"

#include "analysisoutput/OutputDispatch.h"
#include "analysisoutput/ExcelCommand.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "analysiswindow/BandControls.h"
#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewProcedures.h"
#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "eventfile/EventVerdict.h"
#include "platform/printer/PrintCommand.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/GeneralPreview.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::analysisoutput {
namespace {

using Catalog = platform::ReportCatalog;

constexpr int kTextPageNotAvailable = 4990;
constexpr int kTextNoWaveFormAvailable = 4317;
constexpr int kTextDamagedNotWritten = 4379;

// One printed copy of a mode, read from its dispatch row: the heading part
// it starts with ("PrintStandard(N)" or "PrintConvertHeading(N)", N the
// heading-only argument) and the analysis page after it.
struct PrintPlan {
  enum class Heading { None, Standard, Convert };
  Heading heading = Heading::None;
  int16_t HeadingOnly = 0;
  Catalog::Page Catalog::*renderer = nullptr;  // none: the heading page alone
  QString status;                             // the status caption of the printout
};

// Turns a page name from the dispatch row into a pointer to the catalog member that draws it. The
// member itself may still be empty, which MissingPages tests before anything is called. A name
// outside the table throws kErrInvalidArgument, so a new analysis page needs an entry here as well
// as in the dispatch row.
Catalog::Page Catalog::*RendererNamed(const std::string& name) {
  static const std::pair<const char*, Catalog::Page Catalog::*> kPages[] = {
      {"PrintFFT", &Catalog::PrintFFT},
      {"PrintCurves", &Catalog::PrintCurves},
      {"PrintConvert", &Catalog::PrintConvert},
      {"PrintResponse", &Catalog::PrintResponse},
      {"PrintPonderation", &Catalog::PrintPonderation},
      {"PrintConvertFFT", &Catalog::PrintConvertFFT},
      {"PrintConvertCurves", &Catalog::PrintConvertCurves},
      {"PrintResponseWave", &Catalog::PrintResponseWave},
      {"PrintCompareWaves", &Catalog::PrintCompareWaves},
      {"PrintCompareFFT", &Catalog::PrintCompareFFT},
      {"PrintCompareCurves", &Catalog::PrintCompareCurves},
  };
  for (const auto& [n, page] : kPages)
    if (name == n) return page;
  throw RuntimeError(kErrInvalidArgument);
}

// The pages of one printed copy in the window's mode; none for a mode
// without a printout. Two events on the criteria print what their preview
// shows (the dispatch row follows CompareMode).
std::optional<PrintPlan> PlanOf(const shell::Workspace& ws) {
  const std::optional<DispatchRow> row = OutputDispatch(ws.ProcessType, ws.CompareMode);
  if (!row || !row->print) return std::nullopt;
  PrintPlan plan;
  plan.status = row->print->statusText ? ws.Text(row->print->statusText) : QString::fromStdString(row->print->statusFixed);
  for (const std::string& page : row->print->pages) {
    const auto open = page.find('(');
    // A name without a parenthesis is the analysis page, one with a parenthesis is a heading. The
    // plan holds one of each, so a later name of the same sort replaces the earlier one.
    if (open == std::string::npos) {
      plan.renderer = RendererNamed(page);
      continue;
    }
    const std::string name = page.substr(0, open);
    plan.heading = name == "PrintConvertHeading" ? PrintPlan::Heading::Convert : PrintPlan::Heading::Standard;
    // stoi stops at the closing parenthesis. For "PrintStandard(1)", open is 13, the name is the
    // first 13 characters, and the remaining "1)" gives 1.
    plan.HeadingOnly = static_cast<int16_t>(std::stoi(page.substr(open + 1)));
  }
  return plan;
}

// The names of the pages the plan needs that are not registered yet.
QString MissingPages(const PrintPlan& plan, const Catalog& catalog) {
  QStringList missing;
  if (plan.heading == PrintPlan::Heading::Standard && !catalog.PrintStandard) missing << QStringLiteral("PrintStandard");
  if (plan.heading == PrintPlan::Heading::Convert && !catalog.PrintConvertHeading)
    missing << QStringLiteral("PrintConvertHeading");
  // A null renderer in the plan means a heading page alone and is not reported; only a wanted page
  // whose catalog member is empty counts as missing.
  if (plan.renderer && !(catalog.*plan.renderer)) missing << QStringLiteral("the analysis page");
  return missing.join(QStringLiteral(", "));
}

double BoxNumber(const QLineEdit* box) {
  // The text is read by the screen's number rules, and a box that holds no number ends the command
  // with a type mismatch instead of counting as 0.
  const std::optional<double> v = shell::ScreenNumber(box->text());
  if (!v) throw RuntimeError(kErrTypeMismatch);
  return *v;
}

// The band of the boxes into the fields the mode's pages read, so that a
// page states the band its view's graphs show, whatever was put into those
// fields since they were drawn.
void TakeBandOfBoxes(analysiswindow::Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  const std::optional<BoxBand> band = BandOfBoxes(w);
  // With either box unreadable the fields keep the band they had.
  if (!band) return;
  auto& a = ws.settings.Analysis;
  // Modes that draw the same kind of graph share one pair of fields. Mode 5 keeps its band in the
  // workspace itself, not in the settings, and a mode not listed here takes no band from the
  // boxes.
  switch (ws.ProcessType) {
    case 1:
    case 31:
    case 41:
    case 61:
      a.FFTLowFreq = band->low;
      a.FFTHighFreq = band->high;
      break;
    case 2:
    case 32:
    case 42:
    case 62:
      a.CurvesLowFreq = band->low;
      a.CurvesHighFreq = band->high;
      break;
    case 5:
      ws.ResponseLowFreq = band->low;
      ws.ResponseHighFreq = band->high;
      break;
    default: break;
  }
}

// The mode's band and amplitude-axis choice, as Print (`printing`) or
// Preview sets it.
void SetModeChoices(analysiswindow::Standardwave& w, bool printing) {
  shell::Workspace& ws = w.Ws();
  const int16_t mode = ws.ProcessType;
  TakeBandOfBoxes(w);
  // Printing takes the axis choice in modes 1, 3, 4, 31 and 41, a preview only in 3 and 4. A
  // preview in mode 1 therefore leaves VFGraph as it was.
  const bool axis = printing ? (mode == 1 || mode == 3 || mode == 4 || mode == 31 || mode == 41) : (mode == 3 || mode == 4);
  if (axis) ws.settings.Startup.VFGraph = w.OptionAmplitudeAxis[0]->isChecked() ? 0 : 1;
}

}  // namespace

// Gives a band only when both boxes can be read, so callers never get one new end paired with an
// old one.
std::optional<BoxBand> BandOfBoxes(const analysiswindow::Standardwave& w) {
  const std::optional<analysiswindow::Hertz> low = analysiswindow::HertzOf(w.LowHz);
  const std::optional<analysiswindow::Hertz> high = analysiswindow::HertzOf(w.UpHz);
  if (!low || !high) return std::nullopt;
  return BoxBand{low->whole, high->whole};
}

// Gives an empty string for a mode without a dispatch row.
QString WordKind(const shell::Workspace& ws) {
  const std::optional<DispatchRow> row = OutputDispatch(ws.ProcessType, ws.CompareMode);
  return row ? QString::fromStdString(row->word) : QString();
}

QString PreviewKind(const shell::Workspace& ws) {
  const std::optional<DispatchRow> row = OutputDispatch(ws.ProcessType, ws.CompareMode);
  return row ? QString::fromStdString(row->preview) : QString();
}

bool ReadyForOutput(analysiswindow::Standardwave& w, bool pages) {
  w.NameShownEvent();
  shell::Workspace& ws = w.Ws();
  const eventfile::CurrentEvent& e = ws.events.Current;
  // An array that ends before the event's own SampleBound is refused like an empty one, since the
  // event then claims samples that the array does not hold.
  if (e.EventData.Empty() || e.EventData.Bound() < e.SampleBound) {
    ws.Inform(kTextNoWaveFormAvailable, &w);
    return false;
  }
  // A damaged file's pages carry its mark; a data file or worksheet, which
  // could not, is not written from it.
  if (pages || e.WaveDataEnd < 0) return true;
  const QString note = QString::fromStdString(eventfile::DamageText(e, &ws.strings, shell::ScreenNumbers(), false));
  ws.Messages().Inform(ws.Text(kTextDamagedNotWritten).arg(QString::fromStdString(e.CurrentFileName), note),
                       kTextDamagedNotWritten, &w);
  return false;
}

// Copies the window's boxes into the shared fields, so it has to run before a page is drawn. It
// moves LeftSample and RightSample of the current event itself, and they are not put back
// afterwards.
void SetReportChoice(analysiswindow::Standardwave& w) {
  shell::Workspace& ws = w.Ws();
  // A checked box is stored as -1, not 1, so TraceCount becomes minus the number of traces: three
  // checked boxes give -3. Code that needs the number of traces must allow for the sign.
  auto flag = [](const QCheckBox* box) { return static_cast<int16_t>(box->isChecked() ? -1 : 0); };
  ws.PrintAcoustic = flag(w.Check1);
  ws.PrintRadial = flag(w.Check2);
  ws.PrintVertical = flag(w.Check3);
  ws.PrintTransverse = flag(w.Check4);
  ws.PrintVectorSum = flag(w.Check5);
  ws.TraceCount = static_cast<int16_t>(ws.PrintAcoustic + ws.PrintRadial + ws.PrintVertical + ws.PrintTransverse +
                                       ws.PrintVectorSum);
  // The air box is in decibels over a reference of 2e-5: 120 gives 2e-5 * 10^6 = 20. The seismic
  // full scale is 100 times its box, so 0.5 gives 50.
  ws.settings.AutoProcess.AcousticFullScale = static_cast<float>(2e-5 * std::pow(10.0, BoxNumber(w.Air_Scale) / 20));
  ws.settings.AutoProcess.SeismicFullScale = static_cast<float>(100 * BoxNumber(w.Seis_Scale));
  eventfile::CurrentEvent& e = ws.events.Current;
  // The time boxes are in seconds: 0.25 at a rate of 1024 gives sample 256.
  const auto rate = static_cast<float>(e.SampleRate);
  e.LeftSample = RoundL(static_cast<float>(BoxNumber(w.LeftTime)) * rate);
  e.RightSample = RoundL(static_cast<float>(BoxNumber(w.RightTime)) * rate);
}

void PrintAnalysis(analysiswindow::Standardwave& w) {
  if (!ReadyForOutput(w)) return;
  shell::Workspace& ws = w.Ws();
  const std::optional<PrintPlan> planned = PlanOf(ws);
  // Runs before the test for a plan, so the boxes reach the shared fields even in a mode that
  // prints nothing.
  SetReportChoice(w);
  if (!planned) return;
  const PrintPlan& plan = *planned;
  Catalog& catalog = ws.printing.Catalog;
  // One unregistered page stops the whole printout before the print command starts, so no heading
  // comes out without its analysis page.
  if (const QString missing = MissingPages(plan, catalog); !missing.isEmpty()) {
    ws.Activity(ws.Text(kTextPageNotAvailable).arg(missing));
    return;
  }
  platform::PrintStyle style;
  style.hourglass = true;
  // The function passed to Run draws one copy, heading before analysis page. It refers to plan and
  // catalog by reference, so both must live until Run returns.
  const platform::PrintOutcome outcome = platform::PrintCommand(shell::Printing(ws, w.Store(), PreviewKind(ws)), &w).Run(style, [&] {
    w.FrameMessage->setTitle(plan.status);
    // The band and axis are taken from the window on the first copy only; later copies use the
    // fields as they then stand.
    if (ws.printing.CopyIndex == 1) SetModeChoices(w, true);
    int16_t headingOnly = plan.HeadingOnly;
    if (plan.heading == PrintPlan::Heading::Standard) catalog.PrintStandard(headingOnly);
    if (plan.heading == PrintPlan::Heading::Convert) catalog.PrintConvertHeading(headingOnly);
    if (plan.renderer) (catalog.*plan.renderer)();
  });
  // After an error ModeFlag stays as it was.
  if (outcome == platform::PrintOutcome::Printed) ws.events.Status.ModeFlag.clear();
}

void PreviewAnalysis(analysiswindow::Standardwave& w) {
  if (!ReadyForOutput(w)) return;
  shell::Workspace& ws = w.Ws();
  platform::SetBusyPointer(true);
  SetReportChoice(w);
  // The report name, the boxes and the mode's choices are all set before the preview is built, so
  // that it finds them in the workspace from the start.
  ws.printing.ReportName = PreviewKind(ws);
  SetModeChoices(w, false);
  printing::General_Preview preview(ws, w.Store(), &w);
  w.ShowModalChild(preview);
  platform::SetBusyPointer(false);
}

void WordAnalysis(analysiswindow::Standardwave& w) {
  if (!ReadyForOutput(w)) return;
  shell::Workspace& ws = w.Ws();
  try {
    SetReportChoice(w);
    // Takes the band but not the amplitude-axis choice, so VFGraph keeps its last setting in an
    // export.
    TakeBandOfBoxes(w);
    platform::SetBusyPointer(true);
    ws.printing.ReportName = WordKind(ws);
    printing::ExportToWord(ws, w.Store(), &w);
  } catch (...) {
    // The pointer is restored before the error is shown, so the message does not appear under the
    // busy pointer. The call after the block serves the normal end.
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
    // The weighted-velocity page comes with its renderer: until the catalog
    // has it, mode 10 neither prints nor previews.
    const auto pageThere = [w] {
      const shell::Workspace& ws = w->Ws();
      return ws.ProcessType != 10 || static_cast<bool>(ws.printing.Catalog.PrintPonderation);
    };
    for (const char* name : {"Command_Print", "Menu_Options_Print", "Command_Preview", "Menu_Options_Preview"})
      p.CommandRules[name] = pageThere;
    p.Command_Excel_Click = p.Menu_Options_Excel_Click = [w] { ExcelAnalysis(*w); };
    // The preview prints the analysis through the window while it is loaded.
    shell::Workspace& ws = window.Ws();
    ws.printing.Catalog.Standardwave.PrintAnalysis = [w] { PrintAnalysis(*w); };
    // The hook sits in the workspace's catalog but holds a raw pointer to this window, so it is
    // cleared when the window is destroyed; otherwise a later call would reach a window that is
    // gone.
    QObject::connect(&window, &QObject::destroyed,
                     [&ws] { ws.printing.Catalog.Standardwave.PrintAnalysis = nullptr; });
  });
}

}  // namespace quorvane::analysisoutput
