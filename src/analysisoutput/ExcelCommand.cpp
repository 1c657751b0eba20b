/*
 * Exports the analysis window's current mode to a one-sheet workbook. ExcelAnalysis claims the
 * window with an ExportRun, gathers the inputs, lets WriteSheet fill the sheet model, and ends in
 * ShowWorkbook unless ModeFlag reads "Quit". WriteSheet works on the window through WindowFrame,
 * which passes on captions, progress and yields. Because those yields let events in during the
 * export, the guard keeps out a second run and ModeFlag carries a cancel request back to the loop.
 */
#include "analysisoutput/ExcelCommand.h"

#include <QAction>
#include <QProgressBar>
#include <QPushButton>
#include <QVariant>

#include "analysisoutput/OutputCommands.h"
#include "analysisoutput/SaveInstall.h"
#include "analysisoutput/SpreadsheetSheets.h"
#include "analysiswindow/Standardwave.h"
#include "platform/spreadsheet/SheetModel.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Workbooks.h"
#include "shell/Workspace.h"

namespace quorvane::analysisoutput {
namespace {

// The window's progress frame, its bar and its Cancel button.
class WindowFrame final : public SheetFrame {
 public:
  explicit WindowFrame(analysiswindow::Standardwave& w) : w_(w) {}
  void Show(const std::string& caption) override {
    w_.ShowFrameMessage(QString::fromStdString(caption));
    w_.Command_CancelFrame->show();
    w_.ProgressBar1->setMinimum(0);
    w_.ProgressBar1->setValue(0);
  }
  void SetMaximum(int maximum) override { w_.ProgressBar1->setMaximum(maximum); }
  void SetValue(int value) override { w_.ProgressBar1->setValue(value); }
  void Yield() override {
    if (w_.yield) w_.yield();
  }
  // ModeFlag belongs to the workspace, so a cancel that arrives during a Yield is seen here at the
  // next call, and again by ExcelAnalysis once the writer has returned.
  bool Quit() override { return w_.Ws().events.Status.ModeFlag == "Quit"; }
  void Hide() override { w_.HideFrameMessage(); }

 private:
  analysiswindow::Standardwave& w_;
};

// While a window's export yields to the event loop, its Excel button and
// menu entry are disabled, and a second export of that window is refused.
class ExportRun {
 public:
  // An unset property reads as false, so the first run claims the window. A nested one finds true,
  // leaves started_ false and changes nothing, here or in the destructor.
  explicit ExportRun(analysiswindow::Standardwave& w) : w_(w), started_(!w.property(kRunning).toBool()) {
    if (!started_) return;
    w.setProperty(kRunning, true);
    if (QWidget* button = w.Control(QStringLiteral("Command_Excel"))) {
      // The state found is kept, so a control that was already disabled is not enabled when the
      // export ends.
      button_ = button->isEnabled();
      button->setEnabled(false);
    }
    if (QAction* item = w.MenuItem(QStringLiteral("Menu_Options_Excel"))) {
      item_ = item->isEnabled();
      item->setEnabled(false);
    }
  }
  ~ExportRun() {
    if (!started_) return;
    w_.setProperty(kRunning, false);
    if (QWidget* button = w_.Control(QStringLiteral("Command_Excel"))) button->setEnabled(button_);
    if (QAction* item = w_.MenuItem(QStringLiteral("Menu_Options_Excel"))) item->setEnabled(item_);
  }
  ExportRun(const ExportRun&) = delete;
  ExportRun& operator=(const ExportRun&) = delete;
  bool Started() const { return started_; }

 private:
  // Marks the window whose export runs.
  static constexpr const char* kRunning = "ExcelExportRunning";
  analysiswindow::Standardwave& w_;
  bool started_;
  bool button_ = true, item_ = true;
};

}  // namespace

void ExcelAnalysis(analysiswindow::Standardwave& w) {
  if (!ReadyForOutput(w, false)) return;
  // Declared outside the try block, so the controls stay disabled while the catch block shows its
  // error and are restored on every way out.
  const ExportRun run(w);
  if (!run.Started()) return;
  shell::Workspace& ws = w.Ws();
  std::string& modeFlag = ws.events.Status.ModeFlag;
  try {
    const OutputInputs inputs = InputsOf(w);
    const std::optional<SheetKind> kind = SheetKindOf(inputs.ProcessType);
    platform::SheetModel sheet;
    platform::SetBusyPointer(true);
    if (kind) {
      WindowFrame frame(w);
      const SheetOutcome outcome =
          WriteSheet(*kind, SheetInputs{ws.events.Current, ws.analysis, ws.strings, inputs}, sheet, frame);
      if (outcome.end == SheetEnd::Failed) {
        // The writer's trap: the frame is hidden, then the error shown.
        platform::SetBusyPointer(false);
        platform::ShowRuntimeError(
            ws.Messages(), platform::CaughtError{outcome.errorNumber, QString::fromStdString(outcome.description)},
            &w);
      }
    }
    // A mode without a sheet kind skips the writer and still gets here, with an unfilled sheet
    // named "Analysis".
    if (modeFlag != "Quit") {
      shell::ShowWorkbook(ws, sheet, QString::fromLatin1(kind ? SheetStem(*kind) : "Analysis"), &w);
    } else {
      w.HideFrameMessage();
      modeFlag.clear();
    }
    platform::SetBusyPointer(false);
  } catch (...) {
    // An error no writer caught: the frame goes too, nothing is shown.
    w.HideFrameMessage();
    platform::SetBusyPointer(false);
    platform::ShowRuntimeError(ws.Messages(), platform::CurrentError(), &w);
  }
}

}  // namespace quorvane::analysisoutput
