/*
 * Gives the view set-ups their common steps: running a computation while input is blocked,
 * switching groups of controls by name, and entering the new mode. RunBusy relies on scope:
 * BusyFrame puts up the message and holds an InputHold, and both are undone when the block ends,
 * before any refusal is reported. EnterView comes last, because the paints it triggers depend on
 * the mode it sets.
 */
#include "analysiswindow/ViewSetup.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>

#include "analysiswindow/Standardwave.h"
#include "platform/widgets/SlotGuard.h"

namespace quorvane::analysiswindow {

namespace {

// Swallows the user's input while a computation yields to the event loop,
// so no command starts a second run meanwhile. Paints and timers go on.
class InputHold : public QObject {
 public:
  InputHold() { qApp->installEventFilter(this); }
  ~InputHold() override { qApp->removeEventFilter(this); }

 protected:
  // Installed on the application, the filter sees events for every widget, and returning true
  // stops delivery. Mouse moves are not listed and still get through.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
        return true;
      default:
        return false;
    }
  }
};

// The frame and the pointer come back whatever way the computation ends.
class BusyFrame {
 public:
  // The hold_ member is constructed before this body runs, so input is already blocked when
  // processEvents is called below, and clicks waiting in the queue are dropped too.
  BusyFrame(Standardwave& w, const QString& caption) : w_(w) {
    platform::SetBusyPointer(true);
    const TwipsRect r = w.Geometry(QStringLiteral("FrameMessage"));
    // Centring halves the space left over: a form 9000 wide and a frame 3000 wide give a left edge
    // of 3000.
    w.SetGeometry(QStringLiteral("FrameMessage"),
                  {(w.FormWidth() - r.width) / 2, (w.FormHeight() - r.height) / 2, r.width, r.height});
    w.Command_CancelFrame->hide();
    w.ShowFrameMessage(caption);
    QCoreApplication::processEvents();
  }
  // hold_ is destroyed after this body, so input returns only once the frame is hidden and the
  // pointer restored.
  ~BusyFrame() {
    w_.HideFrameMessage();
    platform::SetBusyPointer(false);
  }
  BusyFrame(const BusyFrame&) = delete;
  BusyFrame& operator=(const BusyFrame&) = delete;

 private:
  Standardwave& w_;
  InputHold hold_;
};

}  // namespace

bool RunBusy(Standardwave& w, const QString& caption, const std::function<analysis::AnalysisStatus()>& compute) {
  analysis::AnalysisStatus status;
  {
    // The inner block must close before ShowRefusal, or the input filter would swallow the clicks
    // and keys that answer its message. If compute throws, the frame is still taken down, but
    // nothing is counted or shown here.
    BusyFrame frame(w, caption);
    status = compute();
  }
  if (status.ok) return true;
  w.NoteRefusedComputation();
  ShowRefusal(w, status);
  return false;
}

void ShowRefusal(Standardwave& w, const analysis::AnalysisStatus& status) {
  if (status.ok || status.cancelled) return;
  shell::Workspace& ws = w.Ws();
  const QString text = !status.description.empty() ? QString::fromStdString(status.description)
                                                   : ws.Text(status.textNumber);
  ws.Messages().Inform(text, status.textNumber, &w, platform::MessageIcon::None,
                       QString::fromStdString(status.title));
}

// A name for which the window has no control is skipped silently.
void ShowControls(Standardwave& w, std::initializer_list<const char*> names, bool show) {
  for (const char* name : names)
    if (QWidget* c = w.Control(QString::fromLatin1(name))) c->setVisible(show);
}

void HideWaveFormControls(Standardwave& w) {
  ShowControls(w,
               {"LabelWindow", "LabelAcousticScale", "LabelDB", "LabelSeismicScale", "LabelLocator", "LabelIPS",
                "LabelMMPS", "LeftTime", "RightTime", "Air_Scale", "Seis_Scale", "Seis_Scale_Metric", "Locator",
                "VScrollAir", "VscrollSeismic", "HScrollLocator", "VScrollTime_0", "VScrollTime_1"},
               false);
}

void ShowBandControls(Standardwave& w, bool show) {
  ShowControls(w, {"LowHz", "UpHz", "LabelToHertz", "LabelHz", "VscrollFrequency_0", "VscrollFrequency_1"}, show);
}

void ShowOptionFrames(Standardwave& w, bool show) {
  ShowControls(w, {"FrameAnalysis", "FrameFrequencyAxis", "FrameAmplitudeAxis"}, show);
}

void SplitPictures(Standardwave& w) { w.SplitPictures(); }

void EnterView(Standardwave& w, int16_t mode, bool repaintHeadings) {
  shell::Workspace& ws = w.Ws();
  // The wave picture's paint chooses what to draw by ProcessType, so this call must precede the
  // assignment. Coming from a non-standard view, no redraw happens here.
  if (ws.ProcessType == ptStandard) w.RedrawAnalysis();
  ws.ProcessType = mode;
  if (repaintHeadings) w.Picture_Headings_Paint();
  w.Picture_DataValues->Device().Cls();
  w.Picture_DataValues_Paint();
}

}  // namespace quorvane::analysiswindow
