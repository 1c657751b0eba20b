#include "waveviews/FilterFrame.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <string>
#include <utility>
#include <vector>

#include "analysis/BandPassFilter.h"
#include "analysiswindow/Standardwave.h"
#include "common/TextUtil.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/Captions.h"
#include "shell/Environments.h"
#include "shell/ScreenForms.h"

namespace quorvane::waveviews {

using analysiswindow::Standardwave;
using analysiswindow::ViewProcedures;

namespace {

enum FilterText : int {
  kTextCannotFilterButton = 127,
  kTextWaveFormAnalysis = 1200,
  kTextNoFilterValues = 1264,
  kTextSeismicFromNotBelowTo = 1265,
  kTextAcousticFromNotBelowTo = 1266,
  kTextConfirmFilter = 1267,
  kTextCannotFilterMenu = 1667,
};

constexpr const char* kBoxes[] = {"From_Hertz", "To_Hertz", "Air_From_Hertz", "Air_To_Hertz"};

// The frame's state on the window: whether a filter is running, and the
// guard that keeps the window from closing or taking commands meanwhile.
class FilterFrame : public QObject {
 public:
  explicit FilterFrame(Standardwave& window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("FilterFrameState"));
    for (const char* name : kBoxes) {
      if (QWidget* box = w_.Control(QString::fromLatin1(name))) box->installEventFilter(this);
    }
  }

  void Open(int textNumber) {
    if (w_.Ws().ProcessType != analysiswindow::ptStandard) {
      w_.Ws().Inform(textNumber, &w_);
      return;
    }
    // Over the standard view as it opens: the other panels close.
    w_.ClosePanels();
    w_.FrameFilter->show();
    w_.FrameFilter->raise();
  }

  void Accept() {
    if (running_) return;
    shell::Workspace& ws = w_.Ws();
    // The frame may have stayed open while another view started.
    if (ws.ProcessType != analysiswindow::ptStandard) {
      ws.Inform(kTextCannotFilterButton, &w_);
      w_.FrameFilter->hide();
      return;
    }
    const analysis::FilterBands bands = Bands();
    const auto none = [](double v) { return v <= 0; };
    if (none(bands.Seismic.From) && none(bands.Seismic.To) && none(bands.Acoustic.From) && none(bands.Acoustic.To)) {
      ws.Inform(kTextNoFilterValues, &w_);
      return;
    }
    if (bands.Seismic.To > 0 && bands.Seismic.From >= bands.Seismic.To) {
      ws.Inform(kTextSeismicFromNotBelowTo, &w_);
      return;
    }
    if (bands.Acoustic.To > 0 && bands.Acoustic.From >= bands.Acoustic.To) {
      ws.Inform(kTextAcousticFromNotBelowTo, &w_);
      return;
    }
    const bool yes = ws.Messages().AskYesNo(ws.Text(kTextConfirmFilter), kTextConfirmFilter, &w_);
    ws.MsgAnswer = yes ? 6 : 7;
    ws.events.Status.ModeFlag.clear();
    if (yes) {
      Filter();
      if (ws.events.Status.ModeFlag != "Failed") w_.RedrawAnalysis();
    }
    w_.FrameFilter->hide();
  }

  // Filters the event through the bands of the four boxes.
  void Filter() {
    if (running_) return;
    shell::Workspace& ws = w_.Ws();
    const analysis::FilterBands bands = Bands();

    analysis::AnalysisEnvironment env = w_.Environment();
    QPointer<Standardwave> window(&w_);
    env.yieldToEventLoop = [window] {
      if (window && window->yield) window->yield();
    };
    analysis::AnalysisStatus status;
    {
      RunGuard guard(*this);
      platform::SetBusyPointer(true);
      // A damaged record is filtered, and its peaks found, over the samples
      // read: what lies past them was never in the file.
      status = shell::OverSamplesRead(
          ws, [&] { return analysis::FilterWaveForm(ws.events, ws.analysis, bands, env); });
    }
    platform::SetBusyPointer(false);
    if (!status.ok) {
      ws.events.Status.ModeFlag = "Failed";
      if (status.cancelled) return;
      platform::Message box;
      box.number = status.textNumber;
      box.error = status.errorNumber;
      box.text = ws.Text(status.textNumber) + QLatin1Char(' ') + QString::fromStdString(status.description);
      box.owner = &w_;
      ws.Messages().Show(box);
      return;
    }

    QString caption = ws.Text(kTextWaveFormAnalysis) + QStringLiteral(" [") +
                      QString::fromStdString(UCase(ws.events.Current.CurrentFileName)) + QStringLiteral("] ");
    ws.events.Status.TextBuffer.clear();
    printing::GetFilterText(ws.events, ws.strings);
    caption += QString::fromStdString(ws.events.Status.TextBuffer);
    w_.setWindowTitle(caption);
    w_.Picture_Headings_Paint();
    platform::SetBusyPointer(false);
    w_.ResetAnalysis();
  }

  bool Running() const { return running_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &w_ && running_) {
      // No closing while the filter yields: the event is half filtered.
      if (event->type() == QEvent::Close) {
        event->ignore();
        return true;
      }
      if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
    }
    if (event->type() == QEvent::FocusIn && watched != &w_) {
      // Entering a box selects its whole text, so that typing replaces it.
      QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(watched);
      QMetaObject::invokeMethod(
          this,
          [box] {
            if (box) box->selectAll();
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // While the filter runs: every control but the busy frame and the menus
  // are disabled, the busy frame's cancel button is hidden (the filter
  // cannot be stopped), and the window cannot be closed.
  class RunGuard {
   public:
    explicit RunGuard(FilterFrame& f) : f_(f) {
      Standardwave& w = f_.w_;
      f_.running_ = true;
      w.installEventFilter(&f_);
      cancelShown_ = !w.Command_CancelFrame->isHidden();
      w.Command_CancelFrame->hide();
      for (QWidget* child : w.client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == w.FrameMessage || !child->isEnabled()) continue;
        child->setEnabled(false);
        disabled_.emplace_back(child);
      }
      if (w.menuBar_ && w.menuBar_->isEnabled()) {
        w.menuBar_->setEnabled(false);
        disabled_.emplace_back(w.menuBar_);
      }
    }
    ~RunGuard() {
      Standardwave& w = f_.w_;
      for (const QPointer<QWidget>& child : disabled_)
        if (child) child->setEnabled(true);
      if (cancelShown_) w.Command_CancelFrame->show();
      w.removeEventFilter(&f_);
      f_.running_ = false;
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

   private:
    FilterFrame& f_;
    std::vector<QPointer<QWidget>> disabled_;
    bool cancelShown_ = false;
  };

  analysis::FilterBands Bands() const {
    const auto value = [this](const char* name) {
      auto* box = qobject_cast<QLineEdit*>(w_.Control(QString::fromLatin1(name)));
      return box ? shell::ScreenLeadingNumber(box->text()) : 0.0;
    };
    return {{value("From_Hertz"), value("To_Hertz")}, {value("Air_From_Hertz"), value("Air_To_Hertz")}};
  }

  Standardwave& w_;
  bool running_ = false;
};

}  // namespace

void InstallFilterFrame(Standardwave& window, ViewProcedures& p) {
  auto* frame = new FilterFrame(window);
  p.FilterWaveForm = [frame] { frame->Filter(); };
  p.Command_Filter_Click = [frame] { frame->Open(kTextCannotFilterButton); };
  p.Menu_Analyses_Filter_Click = [frame] { frame->Open(kTextCannotFilterMenu); };
  p.Command_AcceptFilter_Click = [frame] { frame->Accept(); };
  p.Command_CancelFilter_Click = [frame, &window] { window.FrameFilter->hide(); };
}

}  // namespace quorvane::waveviews
