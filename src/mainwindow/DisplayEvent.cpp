// Opening the highlighted file: the event read anew into the current event,
// its other peaks, the reported-peak check, and the analysis window in the
// mode the command chose; a bar-graph record in the bar-graph window.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

#include "analysis/ZeroLineFilter.h"
#include "analysiswindow/Standardwave.h"
#include "eventfile/EventVerdict.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ReportedPeaks.h"
#include "platform/widgets/BarProgress.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Environments.h"
#include "shell/FileVerdicts.h"
#include "shell/ScreenForms.h"

namespace quorvane::mainwindow {

namespace {

enum DisplayText : int {
  kTextOverwritten = 1178,
  kTextNoValidRecord = 4133,
  kTextNoAnalysisPossible = 4134,
  kTextWaveDecompression = 4135,
  kTextViewDamaged = 4375,
  kTextFileGone = 4376,
  kTextNotAnEventFile = 4378,
};

}  // namespace

void MainForm::Guarded(const std::function<void()>& body) { platform::RunGuarded(ws_.Messages(), this, body); }

void MainForm::FocusAfterDisplay(bool fromPopUp) {
  QAction* thumbnails = actions_.value(QStringLiteral("Menu_View_Thumbnails"));
  if (thumbnails && thumbnails->isChecked()) {
    if (auto* picture = findChild<QWidget*>(QStringLiteral("Picture2"))) picture->setFocus();
    return;
  }
  if (!fromPopUp) FocusList();
}

void MainForm::Command_DisplayWaveForm_Click() {
  ws_.ProcessType = 0;
  DisplayEvent();
  FocusAfterDisplay(false);
}
void MainForm::Menu_Analysis_Display_Click() { Command_DisplayWaveForm_Click(); }
void MainForm::Menu_PopUpGraphWaveForm_Click() {
  ws_.ProcessType = 0;
  DisplayEvent();
  FocusAfterDisplay(true);
}
void MainForm::Command_FFTAnalysis_Click() {
  ws_.ProcessType = 1;
  DisplayEvent();
  FocusAfterDisplay(false);
}
void MainForm::Menu_Analysis_FFT_Click() { Command_FFTAnalysis_Click(); }
void MainForm::Menu_PopUpGraphFFT_Click() {
  ws_.ProcessType = 1;
  DisplayEvent();
  FocusAfterDisplay(true);
}
void MainForm::Command_VFAnalysis_Click() {
  ws_.ProcessType = 2;
  DisplayEvent();
  FocusAfterDisplay(false);
}
void MainForm::Menu_Analysis_Curves_Click() { Command_VFAnalysis_Click(); }
void MainForm::Menu_PopUpGraphCurves_Click() {
  ws_.ProcessType = 2;
  DisplayEvent();
  FocusAfterDisplay(true);
}

void MainForm::Picture2_DblClick() {
  // The mode stays as the last display command left it.
  if (!DisplayAllowed(QStringLiteral("Menu_PopUpGraphWaveForm"))) return;
  DisplayEvent();
  FocusAfterDisplay(false);
}

void MainForm::DisplayEvent() {
  if (opening_) return;
  const int row = MSFlexGrid1->currentIndex().isValid() ? MSFlexGrid1->currentIndex().row() : highlightedRow_ - 1;
  if (row < 0 || row >= list_.Count()) return;
  const FileRow& file = list_.Rows()[static_cast<size_t>(row)];
  // A row whose header could not be read is refused.
  if (file.kind == RowKind::Failed) {
    ws_.Inform(kTextNoValidRecord, this);
    return;
  }
  auto& ev = ws_.events.Current;
  auto& st = ws_.events.Status;
  highlightedRow_ = row + 1;
  st.TextBuffer.clear();
  st.ModeFlag.clear();
  MakeCurrent(file);
  // Files are read by the name they have on disk.
  ev.EventFileName = QDir(ws_.CurrentFolder).filePath(file.diskName).toStdString();
  ws_.events.FileIndex = 0;

  // While the file opens, nothing else opens a file or changes the folder.
  opening_ = true;
  struct Reopen {
    MainForm& form;
    ~Reopen() {
      form.opening_ = false;
      form.Dir1->setEnabled(true);
      form.Drive1->setEnabled(true);
      for (const QString& name : DisplayCommands()) form.SetEnabled({name}, form.CommandOn(name));
    }
  } reopen{*this};
  Dir1->setEnabled(false);
  Drive1->setEnabled(false);
  for (const QString& name : DisplayCommands()) SetEnabled({name}, CommandOn(name));

  if (file.Col[Col_FileName].endsWith(QLatin1String("BAR"))) {
    // The bar path.
    eventfile::ReadBarEvent(ws_.events);
    platform::SetBusyPointer(false);
    ev.LeftSample = 0;
    ev.RightSample = 0;
    st.TextBuffer.clear();
    // A damaged record can be looked at as far as it was read; the question
    // says where its data ends.
    if (eventfile::BarVerdict(ws_.events.Bar) == eventfile::FileVerdict::Damaged) {
      const QString question =
          ws_.Text(kTextViewDamaged).arg(file.Col[Col_FileName], shell::BarDamageNote(ws_, ws_.events.Bar, false));
      const bool yes = ws_.Messages().AskYesNo(question, kTextViewDamaged, this);
      ws_.MsgAnswer = yes ? 6 : 7;
      if (!yes) {
        ev.CurrentFileName.clear();
        return;
      }
    }
    CheckValidity();
    if (showBarGraph) showBarGraph();
    st.TextBuffer.clear();
    return;
  }

  ws_.events.WaveFiltered = 0;
  eventfile::ClearFilterState(ws_.events);
  platform::SetBusyPointer(true);
  SetFrameCaption(ws_.Text(kTextWaveDecompression) + QStringLiteral(" [") + file.Col[Col_FileName] +
                  QStringLiteral("]"));
  Command_CancelLoad->hide();
  Frame_Analysis->show();
  Frame_Analysis->raise();
  QApplication::processEvents();

  // A file that cannot be read shows nothing of the file before: the reader
  // sees to the event, and the peaks the analysis found go here.
  ws_.analysis.PeakAcceleration = 0;
  ws_.analysis.PeakDisplacement = 0;
  eventfile::ReaderEnvironment env = shell::ReaderEnvironmentOf(ws_);
  platform::BarProgress progress(ProgressBar1);
  env.progressFor = [&progress](std::string_view tag) -> Progress* { return tag == "Main" ? &progress : nullptr; };
  st.CallerTag = "Main";
  eventfile::ReadEvent(ws_.events, env);
  // A file without heading lines shows the user's own.
  shell::TakeUserHeadingsWhenNone(ws_);
  st.CallerTag.clear();
  ProgressBar1->setValue(1);
  Frame_Analysis->hide();
  Command_CancelLoad->show();
  platform::SetBusyPointer(false);

  // The other peaks of the event opened, asked for in the settings; a
  // computation that fails says why.
  const auto computeOtherPeaks = [this, &st] {
    platform::SetBusyPointer(true);
    const analysis::AnalysisStatus status = shell::ComputeOpenedEvent(ws_);
    platform::SetBusyPointer(false);
    if (status.ok || status.cancelled) return;
    const QString text = status.textNumber == analysis::kTextFilteringError ? QString::fromStdString(st.ModeFlag)
                                                                            : QString::fromStdString(status.description);
    ws_.Messages().Inform(text, status.textNumber, this);
  };
  const auto showWindow = [this] {
    analysiswindow::Standardwave window(ws_, store_, views_, this);
    window.showModal = showModal;
    showModal(window);
    window.Form_Unload();
    ShowSelectionCount();
  };
  // A failed read, and an event whose data was overwritten in the unit,
  // can only be looked at; the question says what is wrong with the file.
  if (st.TextBuffer == "F" || QString::fromStdString(st.TextBuffer) == ws_.Text(kTextOverwritten)) {
    const QString path = QString::fromStdString(ev.EventFileName);
    int number = kTextNoAnalysisPossible;
    QString question = ws_.Text(number);
    if (st.TextBuffer == "F" && !QFileInfo::exists(path)) {
      number = kTextFileGone;
      question = ws_.Text(number).arg(file.Col[Col_FileName], QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    } else if (st.TextBuffer == "F" && st.Verdict == eventfile::FileVerdict::Damaged) {
      number = kTextViewDamaged;
      question = ws_.Text(number).arg(
          file.Col[Col_FileName],
          QString::fromStdString(eventfile::DamageText(ev, &ws_.strings, shell::ScreenNumbers(), false)));
    } else if (st.TextBuffer == "F" && st.Verdict == eventfile::FileVerdict::NotAnEvent) {
      number = kTextNotAnEventFile;
      question = ws_.Text(number).arg(file.Col[Col_FileName]);
    }
    const bool yes = ws_.Messages().AskYesNo(question, number, this);
    ws_.MsgAnswer = yes ? 6 : 7;
    if (yes) {
      st.TextBuffer.clear();
      // A damaged event is shown as far as it was read, with the peaks of
      // the samples read.
      if (number == kTextViewDamaged) computeOtherPeaks();
      showWindow();
    }
    ev.CurrentFileName.clear();
    st.TextBuffer.clear();
    return;
  }
  st.TextBuffer.clear();
  // A calibration record holds the calibration pulse and no wave form: no
  // analysis is possible, and it is looked at only when the user asks.
  if (eventfile::IsCalibrationRecord(ev)) {
    const bool yes = ws_.Messages().AskYesNo(ws_.Text(kTextNoAnalysisPossible), kTextNoAnalysisPossible, this);
    ws_.MsgAnswer = yes ? 6 : 7;
    if (!yes) {
      ev.CurrentFileName.clear();
      return;
    }
  }
  computeOtherPeaks();
  if (!eventfile::IsCalibrationRecord(ev)) CheckValidity();
  showWindow();
  st.TextBuffer.clear();
}

void MainForm::CheckValidity() {
  const auto& ev = ws_.events.Current;
  const bool bar = QString::fromStdString(ev.CurrentFileName).endsWith(QLatin1String("BAR"), Qt::CaseInsensitive);
  // The message is made whole first; the status word takes it at the end.
  const QString message = bar ? BarPeakMessage(ws_.events.Bar, ev.SeismicScale) : EventPeakMessage(ev);
  ws_.events.Status.ModeFlag = message.toStdString();
  if (message.isEmpty()) return;
  platform::Message box;
  box.text = message;
  box.owner = this;
  ws_.Messages().Show(box);
}

}  // namespace quorvane::mainwindow
