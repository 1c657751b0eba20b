// The batch run: Begin checks the choices, takes them once, prepares the
// output (the printer after its dialog, the preview's page list, or the
// word processor), then reads every marked file in turn, runs the chosen
// analyses in their fixed order and hands each to its output. Between the
// steps the window's events run, so Cancel and the close box can set the
// cancel word, which the run tests at its stop checks. A printer or
// word-processor run ends with the status report when it was asked for,
// and the window closes.

#include "batch/BatchRun.h"

#include <QCheckBox>
#include <QDir>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "analysis/Conversion.h"
#include "analysis/FFT.h"
#include "analysis/HalfCycle.h"
#include "analysis/Response.h"
#include "analysis/Spectrum.h"
#include "analysis/ZeroLineFilter.h"
#include "batch/AutomaticProcessing.h"
#include "batch/BatchTexts.h"
#include "batch/StatusReport.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "eventfile/ReaderParts.h"
#include "platform/files/FileSystem.h"
#include "platform/printer/PrintCommand.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/SlotGuard.h"
#include "platform/widgets/VbScrollBar.h"
#include "printing/GeneralPreview.h"
#include "printing/ReportKinds.h"
#include "shell/Environments.h"
#include "shell/FileVerdicts.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::batch {
namespace {

const QString kStop = QStringLiteral("STOP");

// The window's status picture as the reader's information lines see it.
class PictureLines final : public eventfile::InformationSink {
 public:
  explicit PictureLines(platform::PictureBox& picture) : picture_(picture) {}
  void Clear() override { picture_.Device().Cls(); }
  void PrintLine(const std::string& utf8) override { picture_.Device().Print(QString::fromStdString(utf8)); }

 private:
  platform::PictureBox& picture_;
};

// A computation that failed is a run-time error of the run.
void Check(const analysis::AnalysisStatus& s) {
  if (!s.ok && !s.cancelled) throw RuntimeError(s.errorNumber ? s.errorNumber : kErrInvalidArgument, s.description);
}

std::string CodePage(const QString& text) {
  std::string bytes;
  shell::ToCodePage(text, bytes);
  return bytes;
}

int32_t SamplesOf(double seconds, int rate) {
  return static_cast<int32_t>(std::nearbyint(seconds * static_cast<float>(rate)));
}

}  // namespace

SpectrumTypeScope::SpectrumTypeScope(shell::Workspace& ws, bool power)
    : type_(ws.settings.Analysis.FFTType), kept_(type_) {
  type_ = power ? QStringLiteral("Power") : QStringLiteral("Amplitude");
}
SpectrumTypeScope::~SpectrumTypeScope() { type_ = kept_; }

namespace {

double TimeOf(const QString& text) { return shell::ScreenLeadingNumber(text); }

}  // namespace

// ---- Shared pieces ----

int16_t BandValue(const BandBox& box) {
  const std::optional<double> v = shell::ScreenNumber(box.text);
  long long value = box.spin;
  if (v && std::isfinite(*v)) value = static_cast<long long>(std::nearbyint(std::clamp(*v, -1e9, 1e9)));
  if (box.low <= box.high) value = std::clamp<long long>(value, box.low, box.high);
  return static_cast<int16_t>(std::clamp<long long>(value, -32768, 32767));
}

int CheckChoices(const BatchChoices& c) {
  if (c.eventFilesListed) {
    if (std::none_of(c.analyses.begin(), c.analyses.end(), [](bool b) { return b; })) return kTextNoAnalysis;
    const auto channels = std::count(c.channels.begin(), c.channels.end(), true);
    if (channels == 0) return kTextNoChannel;
    if (c.channels[0] && channels == 1 &&
        std::any_of(c.analyses.begin() + kAnalysisFirstCriterion, c.analyses.end(), [](bool b) { return b; }))
      return kTextAcousticOnly;
  }
  if (c.barFilesListed && std::none_of(c.barChannels.begin(), c.barChannels.end(), [](bool b) { return b; }))
    return kTextNoChannel;
  return 0;
}

void SetEventWindow(eventfile::CurrentEvent& e, const QString& startTime, const QString& endTime) {
  const int32_t last = e.SampleBound - 50;
  const double start = startTime.trimmed().isEmpty() ? 0 : TimeOf(startTime);
  e.LeftSample = start == 0 ? 0 : SamplesOf(start, e.SampleRate);
  if (e.LeftSample > last) e.LeftSample = 0;
  const double end = endTime.trimmed().isEmpty() ? 0 : TimeOf(endTime);
  e.RightSample = end == 0 ? last : SamplesOf(end, e.SampleRate);
  if (e.RightSample > last) e.RightSample = last;
}

void FindResponsePeaks(analysis::AnalysisResult& r, int low, int high) {
  if (r.AnalysisPeaks.Empty() || r.AnalysisPeaks.First() > 0 || r.AnalysisPeaks.Last() < 2) r.AnalysisPeaks.Reset(0, 2);
  if (r.AnalysisPeakFreqs.Empty() || r.AnalysisPeakFreqs.First() > 0 || r.AnalysisPeakFreqs.Last() < 2)
    r.AnalysisPeakFreqs.Reset(0, 2);
  for (int c = 0; c <= 2; ++c) {
    r.AnalysisPeakFreqs[c] = 0;
    r.AnalysisPeaks[c] = 0;
    for (int f = low; f <= high; ++f) {
      if (!r.AnalysisData.Inside(c, f)) continue;
      if (r.AnalysisData(c, f) > r.AnalysisPeaks[c]) {
        r.AnalysisPeaks[c] = r.AnalysisData(c, f);
        r.AnalysisPeakFreqs[c] = static_cast<float>(f);
      }
    }
  }
  r.ResponseMax = r.AnalysisPeaks[0] > r.AnalysisPeaks[1] ? r.AnalysisPeaks[0] : r.AnalysisPeaks[1];
  if (r.AnalysisPeaks[2] > r.ResponseMax) r.ResponseMax = r.AnalysisPeaks[2];
}

UnreadFile UnreadFileMessage(const shell::Workspace& ws, const eventfile::StatusWords& status, const QString& name) {
  if (status.Verdict == eventfile::FileVerdict::NotAnEvent && status.LoadError == kErrFileNotFound)
    return {kErrFileNotFound, QString::fromStdString(ErrorDescription(kErrFileNotFound)) + QLatin1Char('\n') + name};
  if (status.Verdict == eventfile::FileVerdict::NotAnEvent)
    return {shell::kTextNoEventFile, ws.Text(shell::kTextNoEventFile).arg(name)};
  return {eventfile::kTextCouldNotBeAnalyzed, ws.Text(eventfile::kTextCouldNotBeAnalyzed) + QLatin1Char('\n') + name};
}

std::optional<PageRefusal> RefusePage(const shell::Workspace& ws, int box, const QString& name) {
  const eventfile::CurrentEvent& e = ws.events.Current;
  const auto refusal = [&ws](int number, const QString& text, int row) {
    return PageRefusal{number, text, ws.strings.Text(row)};
  };
  const auto underName = [&](int number) { return ws.Text(number) + QLatin1Char('\n') + name; };
  if (eventfile::IsCalibrationRecord(e))
    return refusal(kTextCalibrationRecord, ws.Text(kTextCalibrationRecord).arg(name), eventfile::kTextCalibrationEvent);
  const int32_t rate = e.SampleRate;
  if (box == kAnalysisFFT || box == kAnalysisDisplacement) {
    // The samples transformed: those of the window that were read.
    const int32_t last = std::min(e.RightSample, analysis::LastSampleRead(e, e.RightSample));
    const long long n = static_cast<long long>(last) - e.LeftSample;
    if (n > analysis::kLargestFFTSize)
      return refusal(kTextTooLongForTransform,
                     shell::TooLongForTransformText(ws, e.LeftSample, last, rate) + QLatin1Char('\n') + name,
                     kTextRowTooLongForTransform);
  }
  if (box == kAnalysisFFT) {
    const shell::AnalysisSettings& a = ws.settings.Analysis;
    if (a.FFTLowFreq > a.FFTHighFreq) return refusal(kTextStartAboveEnd, underName(kTextStartAboveEnd), kTextRowStartAboveEnd);
    if (a.FFTHighFreq > rate / 2.0)
      return refusal(kTextEndAboveHalfRate, underName(kTextEndAboveHalfRate), kTextRowAboveHalfRate);
  }
  return std::nullopt;
}

// ---- The window's part ----

void AutomaticProcessing::Yield() {
  if (ws_.printing.EventLoopYield)
    ws_.printing.EventLoopYield();
  else
    QCoreApplication::processEvents();
}

void AutomaticProcessing::Progress(const QString& text) { Text1->setText(text); }

void AutomaticProcessing::Returned() {
  if (OutputReturned) OutputReturned();
}

BatchOutputContext AutomaticProcessing::OutputContext(printing::General_Preview* preview) {
  BatchOutputContext c(ws_, choices_);
  c.preview = preview;
  c.progress = [this](const QString& text) { Progress(text); };
  c.yield = [this] { Yield(); };
  c.pages = &Pages;
  c.owner = this;
  return c;
}

void AutomaticProcessing::Command_Cancel_Click() {
  BatchCancel = kStop;
  Command_Cancel->setEnabled(false);
  // While a run works towards its stop check the other buttons wait for it.
  if (!running_) {
    Command_Begin->setEnabled(true);
    Command_Scaling->setEnabled(true);
    Command_Headings->setEnabled(true);
  }
}

// The choices become the shared values of the pages: channel and bar
// flags, bands and damping, and the fixed full scales.
void AutomaticProcessing::SetUpRun() {
  const BatchChoices& c = choices_;
  if (c.eventFilesListed) {
    int16_t* flags[] = {&ws_.PrintAcoustic, &ws_.PrintRadial, &ws_.PrintVertical, &ws_.PrintTransverse,
                        &ws_.PrintVectorSum};
    ws_.TraceCount = 0;
    for (size_t k = 0; k < 5; ++k) {
      *flags[k] = c.channels[k] ? -1 : 0;
      ws_.TraceCount = static_cast<int16_t>(ws_.TraceCount + *flags[k]);
    }
    auto& a = ws_.settings.Analysis;
    a.FFTLowFreq = BandValue(c.AutoLowFFT);
    a.FFTHighFreq = BandValue(c.AutoHighFFT);
    a.CurvesLowFreq = BandValue(c.AutoCurvesLow);
    a.CurvesHighFreq = BandValue(c.AutoCurvesHigh);
    a.Damping = BandValue(c.AutoDamping);
    ws_.ResponseLowFreq = BandValue(c.AutoResponseLow);
    ws_.ResponseHighFreq = BandValue(c.AutoResponseHigh);
  }
  if (c.barFilesListed) {
    ws_.BarReport.BarShowAcoustic = c.barChannels[0] ? -1 : 0;
    ws_.BarReport.BarShowSeismic = c.barChannels[1] ? -1 : 0;
    ws_.BarReport.BarShowVectorSum = c.barChannels[2] ? -1 : 0;
  }
  if (ws_.settings.AutoProcess.ScaleType != QLatin1String("Variable"))
    ApplyFixedScales(ws_.settings.AutoProcess, ws_.BarReport);
}

// A box holding a decimal ("2,5"), a value beyond its spin button's range
// or another form of a number shows the whole number in force, as the
// pages state it; its spin button stands on it, as after the box's own
// spin.
void AutomaticProcessing::ShowBandsTaken() {
  const BatchChoices& c = choices_;
  if (!c.eventFilesListed) return;
  const bool criteria = c.analyses[kAnalysisFirstCriterion] || c.analyses[kAnalysisFirstCriterion + 1] ||
                        c.analyses[kAnalysisFirstCriterion + 2];
  const bool response = c.analyses[kAnalysisResponse];
  const std::pair<const BandBox*, bool> boxes[7] = {
      {&c.AutoLowFFT, c.analyses[kAnalysisFFT]}, {&c.AutoHighFFT, c.analyses[kAnalysisFFT]},
      {&c.AutoCurvesLow, criteria},             {&c.AutoCurvesHigh, criteria},
      {&c.AutoDamping, response},               {&c.AutoResponseLow, response},
      {&c.AutoResponseHigh, response}};
  for (int k = 0; k < 7; ++k) {
    const auto& [box, chosen] = boxes[k];
    if (!chosen) continue;
    const int16_t value = BandValue(*box);
    const QString text = QString::number(value);
    QLineEdit* shown = BandBoxOf(k);
    if (shown->text() == text) continue;
    shown->setText(text);
    platform::VbScrollBar* bar = VScroll[static_cast<size_t>(k)];
    const QSignalBlocker quiet(bar);
    bar->SetValue(value);
  }
}

void AutomaticProcessing::Command_Begin_Click() {
  // A stopped run still finishing its step is not run into.
  if (running_) return;
  BatchCancel.clear();
  RunError = 0;
  choices_ = Choices();
  if (const int refused = CheckChoices(choices_)) {
    Outcome = RunOutcome::Refused;
    ws_.Inform(refused, this);
    return;
  }
  SetUpRun();
  ShowBandsTaken();
  ws_.events.ErrorMode = choices_.ErrorMode;
  StatusReportWanted = choices_.StatusReportWanted;

  platform::PrintState& printing = ws_.printing;
  if (BatchOutput == QLatin1String("Screen")) {
    ws_.events.Status.ModeFlag = "AutoProcess";
    printing.ReportName = QString::fromLatin1(printing::ReportKind::AutoProcess);
    ShowPageList();
    // The preview has closed: this window is in front again.
    Form_Activate();
    Outcome = RunOutcome::Ended;
    RunCancelWord = BatchCancel;
    return;
  }

  running_ = true;
  Command_Begin->setEnabled(false);
  Command_Cancel->setEnabled(true);
  Command_Scaling->setEnabled(false);
  Command_Headings->setEnabled(false);
  Pages.clear();
  const bool toWord = BatchOutput == QLatin1String("Word");
  platform::CurrentPrinter& printer = printing.CurrentPrinter;
  std::unique_ptr<printing::General_Preview> preview;
  bool commandOpen = false;
  try {
    if (!toWord) {
      printer.BeginCommand();
      commandOpen = true;
      platform::PrintEnvironment env = shell::Printing(ws_, store_, windowTitle(), false);
      // A job that prints no event's page (the status report) carries the
      // run's title.
      printer.JobName = [name = env.jobName] { return name; };
      platform::LoadPrinterDialog(env);
      platform::PrinterDialog& dialog = env.Dialog();
      dialog.CancelError = true;
      dialog.ProposedFolder = env.fileFolder;
      dialog.ProposedName = env.fileName;
      dialog.Show(this, printer, ws_.Messages(), ws_.strings);
      platform::ApplyPrinterDialog(env);
      printing.OutputDevice = &printer.Device();
      printing.FontScale = 1;
    } else {
      printing.ReportName = QString::fromLatin1(printing::ReportKind::WordAuto);
      preview = std::make_unique<printing::General_Preview>(ws_, store_, this);
      ws_.events.Status.TextBuffer.clear();
      preview->Form_Activate();
      if (ws_.events.Status.TextBuffer == "Failed") {
        preview.reset();
        Form_Activate();
        Outcome = RunOutcome::Failed;
        RunCancelWord = BatchCancel;
        ws_.events.ErrorMode = 0;
        running_ = false;
        SetButtons(true);
        Command_Cancel->setEnabled(false);
        return;
      }
    }
    // The log grows to the selection (entry k for the k-th file; entry 0
    // stays unused) and never shrinks below its first size.
    eventfile::ClearBatchLog(ws_.events.BatchLog);
    const size_t entries = static_cast<size_t>(ws_.SelectedFiles.size()) + 1;
    if (ws_.events.BatchLog.size() < entries) ws_.events.BatchLog.resize(entries);
    reached_ = 0;
    printing.WordPageCount = 0;
    if (toWord) printing.PendingWordPages.clear();
    BatchOutputContext c = OutputContext(preview.get());
    // A page that could not be drawn is said as the file's other limits are.
    c.failed = [this](const PageRefusal& r) { NotWhole(r); };
    // Each page's job is named for its event and page, as a single print
    // is ("EV014.DTB Standard Report").
    const std::function<QString()> runTitle = printer.JobName;
    if (!toWord) printer.JobName = [this, &c] { return shell::JobName(ws_, c.kind); };
    RunFiles(c);
    printer.JobName = runTitle;
  } catch (...) {
    const platform::CaughtError error = platform::CurrentError();
    if (printer.JobOpen()) {
      printer.Device().KillDoc();
      printer.Device().EndDoc();
    }
    if (commandOpen) printer.EndCommand(error.number != kErrCancelled);
    printer.JobName = nullptr;
    // The window stays, in front again once the preview has gone.
    preview.reset();
    if (!unloaded_) Form_Activate();
    running_ = false;
    Outcome = RunOutcome::Failed;
    RunCancelWord = BatchCancel;
    RunError = error.number;
    ErrorPath(error);
    return;
  }
  preview.reset();
  Outcome = RunOutcome::Ended;
  RunCancelWord = BatchCancel;
  EndRun(toWord);
  if (commandOpen) {
    // The run's printout (with its status report) goes out now: a file that
    // cannot take it says why.
    try {
      printer.EndCommand(true);
    } catch (...) {
      const platform::CaughtError error = platform::CurrentError();
      printer.EndCommand(false);
      platform::SetBusyPointer(false);
      ws_.Messages().Inform(RunFailureText(error), error.number, this);
    }
  }
  printer.JobName = nullptr;
  running_ = false;
  if (!unloaded_) done(QDialog::Accepted);
  ws_.events.ErrorMode = 0;
}

QString AutomaticProcessing::RunFailureText(const platform::CaughtError& error) const {
  const QString words = OwnWords(error);
  return !words.isEmpty() ? words : ws_.Text(kTextRunNotFinished).arg(error.description);
}

void AutomaticProcessing::ErrorPath(const platform::CaughtError& error) {
  platform::SetBusyPointer(false);
  if (error.number != kErrCancelled) ws_.Messages().Inform(RunFailureText(error), error.number, this);
  SetButtons(true);
  Command_Cancel->setEnabled(false);
  ws_.events.ErrorMode = 0;
}

void AutomaticProcessing::EndRun(bool toWord) {
  platform::SetBusyPointer(false);
  if (StatusReportWanted != 1) return;
  const eventfile::BatchLogEntry& log = ws_.events.BatchLog;
  const size_t last = std::min(static_cast<size_t>(std::max(0, reached_)), log.size() - 1);
  StatusReportInput input;
  input.rows = std::span<const eventfile::BatchLogLine>(log.data() + 1, last);
  input.comments = ws_.events.Current.EventComments;
  input.stopped = Stopped();
  input.now = ReportTime ? ReportTime() : QDateTime::currentDateTime();
  platform::CurrentPrinter& printer = ws_.printing.CurrentPrinter;
  const auto print = [&] {
    const StatusReportResult r =
        PrintStatusReport(printer.Device(), input, [this](int number) { return ws_.Text(number); });
    ws_.events.Status.TextBuffer = r.TextBuffer.toStdString();
    if (r.error == 0) return;
    // Where the report was to go, and why it did not.
    const QString where = printer.IsPdfFile() ? QDir::toNativeSeparators(printer.OutputFile) : printer.DeviceName();
    QString text = ws_.Text(kTextStatusReportNotPrinted).arg(where);
    if (const QString words = OwnWords({r.error, r.description}); !words.isEmpty()) text += QLatin1Char('\n') + words;
    throw RuntimeError(r.error, text.toStdString());
  };
  if (toWord) {
    // A word-processor run has chosen no printer: the report goes to the
    // printer or file the user chooses for it now, as every print does.
    platform::PrintCommand command(shell::Printing(ws_, store_, ws_.Text(kTextProcessingReport), false), this);
    command.Run(platform::PrintStyle{}, print);
    return;
  }
  // A printer run's report follows its pages to the printer or file chosen
  // for the run.
  try {
    print();
  } catch (...) {
    const platform::CaughtError error = platform::CurrentError();
    platform::SetBusyPointer(false);
    ws_.Messages().Inform(error.description, error.number, this);
  }
}

void AutomaticProcessing::RunFiles(BatchOutputContext& c) {
  eventfile::EventWorkspace& events = ws_.events;
  std::vector<std::string> selected;
  for (const QString& name : ws_.SelectedFiles) selected.push_back(CodePage(name));
  PictureLines lines(*Picture1);
  const int32_t count = static_cast<int32_t>(ws_.SelectedFiles.size());
  // The readers write the log's entry FileIndex, one per marked file.
  for (int32_t index = 1; index <= count; ++index) {
    reached_ = index;
    events.FileIndex = index;
    events.BatchLog[static_cast<size_t>(index)] = eventfile::BatchLogLine{};
    rowTaken_ = false;
    said_.clear();
    try {
      if (!RunFile(c, index, selected, lines)) return;
    } catch (...) {
      // Whatever stopped this file, the run goes on with the next one.
      const platform::CaughtError error = platform::CurrentError();
      platform::CurrentPrinter& printer = ws_.printing.CurrentPrinter;
      if (printer.JobOpen()) {
        printer.Device().KillDoc();
        printer.Device().EndDoc();
      }
      platform::SetBusyPointer(false);
      QString text = ws_.Text(eventfile::kTextCouldNotBeAnalyzed) + QLatin1Char('\n') + c.file;
      if (const QString words = OwnWords(error); !words.isEmpty()) text += QLatin1Char('\n') + words;
      NotWhole({eventfile::kTextCouldNotBeAnalyzed, text, ws_.strings.Text(eventfile::kTextCouldNotBeAnalyzed)});
      if (Stopped()) return;
    }
  }
}

void AutomaticProcessing::NotWhole(const PageRefusal& r) {
  if (ws_.events.ErrorMode == 0 && !said_.contains(r.text)) {
    said_ << r.text;
    ws_.Messages().Inform(r.text, r.number, this);
  }
  if (rowTaken_) return;
  rowTaken_ = true;
  WriteRow(r.row, true);
}

void AutomaticProcessing::WriteRow(const std::string& comment, bool eventColumns) {
  eventfile::EventWorkspace& events = ws_.events;
  if (!eventfile::InBatchLog(events)) return;
  const eventfile::CurrentEvent& e = events.Current;
  const eventfile::BatchLogColumns columns{e.EventNumber, e.EventYear,  e.EventMonth,
                                           e.EventDay,    e.EventHour,  e.EventMinute};
  eventfile::WriteBatchLogText(events, shell::ReaderEnvironmentOf(ws_), comment, eventColumns ? &columns : nullptr);
}

// Steps 1 to 10 of one file; false at a stop.
bool AutomaticProcessing::RunFile(BatchOutputContext& c, int32_t index, const std::vector<std::string>& selected,
                                  eventfile::InformationSink& lines) {
  eventfile::EventWorkspace& events = ws_.events;
  eventfile::CurrentEvent& e = events.Current;
  eventfile::StatusWords& status = events.Status;
  // 1.-3.
  platform::SetBusyPointer(true);
  const QString name = ws_.SelectedFiles[index - 1];
  c.file = name;
  e.CurrentFileName = CodePage(name.toUpper());
  Yield();
  status.ModeFlag = eventfile::kModeAuto;
  status.TextBuffer.clear();
  for (size_t k = 0; k < 3; ++k) e.EventComments[k].clear();
  Progress(ws_.Text(kTextWaveFormDecompression));
  Yield();
  // 4.-5.
  e.EventFileName = shell::SelectedFilePath(ws_, ws_.CurrentFolder, index - 1, name).toStdString();
  const bool bar = name.right(3).toUpper() == QLatin1String("BAR");
  if (bar) {
    eventfile::ReadBarEvent(events);
  } else {
    eventfile::ReaderEnvironment env = shell::ReaderEnvironmentOf(ws_);
    env.SelectedFiles = &selected;
    env.batchWindow = &lines;
    eventfile::ReadEvent(events, env);
  }
  Yield();
  if (Stopped()) return false;
  // A bar-graph file whose record could not be read is no record either.
  const bool barUnread = bar && eventfile::BarVerdict(events.Bar) == eventfile::FileVerdict::NotAnEvent;
  if ((!bar && status.TextBuffer == "F") || barUnread) {
    // A damaged event gets no pages either, and says where its wave data
    // ends; any other file could not be analyzed.
    const bool damaged = !bar && status.Verdict == eventfile::FileVerdict::Damaged;
    const NumberLocale numbers = shell::ScreenNumbers();
    const std::string why = damaged ? eventfile::DamageText(e, &ws_.strings, numbers, false)
                                    : ws_.strings.Text(eventfile::kTextCouldNotBeAnalyzed);
    if (events.ErrorMode == 0)
      ws_.Messages().Inform(QString::fromStdString(why) + QLatin1Char('\n') + name,
                            damaged ? static_cast<int>(eventfile::kTextDamagedFile)
                                    : static_cast<int>(eventfile::kTextCouldNotBeAnalyzed),
                            this);
    // Whatever stopped the read (an empty file, one without its marker), the
    // status report names the file and says why; a damaged event's row
    // gives its number, date and time, as under "Log Error and Continue".
    eventfile::BatchLogLine& line = events.BatchLog[static_cast<size_t>(index)];
    if (line.BatchLogComment.empty())
      WriteRow(damaged ? eventfile::DamageText(e, &ws_.strings, numbers, true)
                       : ws_.strings.Text(eventfile::kTextCouldNotBeAnalyzed),
               damaged);
    return true;
  }
  // 6. Heading lines.
  const bool noComments = e.EventComments[0].empty() && e.EventComments[1].empty() && e.EventComments[2].empty();
  if (ws_.HeadingsExclusive != 0 || noComments) e.EventComments = choices_.BatchHeadings;
  // 7. Bar-graph files. A damaged record's pages show the bars read and
  // say where its data ends, and so does the status report.
  if (bar) {
    if (const std::string damage = eventfile::BarDamageText(events.Bar, &ws_.strings, true); !damage.empty()) {
      eventfile::BatchLogLine& line = events.BatchLog[static_cast<size_t>(index)];
      line.BatchLogFile = FixedText(e.CurrentFileName, 8);
      line.BatchLogComment = FixedText(damage, 40);
    }
    if (choices_.BarGraphReport == 1) {
      platform::SetBusyPointer(true);
      PrintAutoBarGraph(c);
      Returned();
    }
    if (choices_.BarListReport == 1) {
      platform::SetBusyPointer(true);
      PrintAutoList(c);
      Returned();
    }
    return !Stopped();
  }
  // A calibration record gets no pages; its row says so in either error
  // mode, and under "Display Error, Wait for User" its box too.
  if (eventfile::IsCalibrationRecord(e)) {
    if (const std::optional<PageRefusal> refused = RefusePage(ws_, kAnalysisStandard, name)) NotWhole(*refused);
    return true;
  }
  // 8.-10.
  SetEventWindow(e, choices_.StartTime, choices_.EndTime);
  return RunEventSteps(c);
}

// The other peaks and the eight analyses of one event; false at a stop. A
// page that cannot be drawn is said (its box under "Display Error, Wait for
// User", its row in either mode) and the run goes on with the next page.
bool AutomaticProcessing::RunEventSteps(BatchOutputContext& c) {
  eventfile::EventWorkspace& events = ws_.events;
  eventfile::CurrentEvent& e = events.Current;
  analysis::AnalysisResult& r = ws_.analysis;
  auto env = [this] { return shell::AnalysisEnvironmentOf(ws_); };
  auto busy = [] { platform::SetBusyPointer(true); };
  if (ws_.settings.Startup.IncludeOtherPeaks && !eventfile::IsCalibrationRecord(e)) {
    // The peaks of a window longer than the zero-line filter takes are not
    // known; the pages then print none, and the file says why.
    if (const std::optional<PageRefusal> refused = RefusePage(ws_, kAnalysisDisplacement, c.file)) {
      r.PeakAcceleration = 0;
      r.PeakDisplacement = 0;
      NotWhole(*refused);
    } else {
      Yield();
      Progress(ws_.Text(kTextCalculatingPeakAcceleration));
      const auto peaks = [&](const analysis::AnalysisStatus& s) {
        if (s.ok || s.cancelled) return true;
        r.PeakAcceleration = 0;
        r.PeakDisplacement = 0;
        platform::SetBusyPointer(false);
        NotWhole(PageFailure(ws_, PageName(ws_, choices_, kAnalysisStandard), c.file,
                             {s.errorNumber ? s.errorNumber : kErrInvalidArgument,
                              QString::fromStdString(s.description)}));
        return false;
      };
      if (peaks(analysis::ComputeAcceleration(e, r, env()))) {
        busy();
        Yield();
        if (Stopped()) return false;
        Progress(ws_.Text(kTextCalculatingPeakDisplacement));
        if (peaks(analysis::ComputeDisplacement(e, r, env()))) {
          busy();
          Yield();
          if (Stopped()) return false;
          peaks(analysis::FilterZeroLineShift(e, r, env(), events.Status));
        }
      }
      Yield();
      if (Stopped()) return false;
    }
  }
  const auto& on = choices_.analyses;
  // 1. Standard presentation.
  if (on[kAnalysisStandard]) {
    if (Drawable(c, kAnalysisStandard)) {
      PrintAutoStandard(c);
      Returned();
    }
    Yield();
  }
  if (Stopped()) return false;
  // 2. Spectrum, drawn by the run's own spectrum option.
  if (on[kAnalysisFFT]) {
    if (Drawable(c, kAnalysisFFT)) {
      Progress(ws_.Text(kTextFFTInProgress));
      if (Computed(c, kAnalysisFFT)) {
        repaint();
        SpectrumTypeScope type(ws_, choices_.powerSpectrum);
        PrintAutoFFT(c);
        Returned();
      }
    }
    Yield();
  }
  if (Stopped()) return false;
  // 3.-5. The three criteria, 6. displacement before 7. acceleration, 8.
  // the response spectra.
  const std::pair<int, int> steps[] = {{2, 0}, {3, 0}, {4, 0}, {kAnalysisDisplacement, kTextDisplacementInProgress},
                                       {kAnalysisAcceleration, kTextAccelerationInProgress},
                                       {kAnalysisResponse, kTextResponseInProgress}};
  for (const auto& [box, text] : steps) {
    if (on[static_cast<size_t>(box)] && Drawable(c, box)) {
      Progress(text ? ws_.Text(text)
                    : choices_.criterionNames[static_cast<size_t>(box - kAnalysisFirstCriterion)] +
                          ws_.Text(kTextAnalysisInProgress));
      if (Computed(c, box)) {
        repaint();
        if (box == kAnalysisResponse)
          PrintAutoResponse(c);
        else if (box == kAnalysisDisplacement || box == kAnalysisAcceleration)
          PrintAutoConvert(c);
        else
          PrintAutoVF(c);
        Returned();
      }
    }
    if (Stopped()) return false;
  }
  return true;
}

bool AutomaticProcessing::Drawable(const BatchOutputContext& c, int box) {
  const std::optional<PageRefusal> refused = RefusePage(ws_, box, c.file);
  if (refused) NotWhole(*refused);
  return !refused;
}

bool AutomaticProcessing::Computed(const BatchOutputContext& c, int box) {
  try {
    ComputeAnalysis(box);
    return true;
  } catch (...) {
    const platform::CaughtError error = platform::CurrentError();
    platform::SetBusyPointer(false);
    NotWhole(PageFailure(ws_, PageName(ws_, choices_, box), c.file, error));
    return false;
  }
}

// What the run computes before the output of analysis box `box`, with the
// busy pointer: the spectrum, the half-cycle points of a criterion, the
// converted wave or the response spectra with their band peaks; and the
// criterion or ProcessType the page is drawn for. A damaged event's page
// is drawn over its window, from what the samples read in it give.
void AutomaticProcessing::ComputeAnalysis(int box) {
  eventfile::EventWorkspace& events = ws_.events;
  eventfile::CurrentEvent& e = events.Current;
  analysis::AnalysisResult& r = ws_.analysis;
  const analysis::AnalysisEnvironment env = shell::AnalysisEnvironmentOf(ws_);
  platform::SetBusyPointer(true);
  Check(shell::OverSamplesRead(ws_, [&] {
    switch (box) {
      case kAnalysisFFT:
        Check(analysis::ComputeFFT(e, r, env));
        break;
      case kAnalysisDisplacement:
        Check(analysis::ComputeDisplacement(e, r, env));
        Check(analysis::FilterZeroLineShift(e, r, env, events.Status));
        ws_.ProcessType = 3;
        break;
      case kAnalysisAcceleration:
        Check(analysis::ComputeAcceleration(e, r, env));
        ws_.ProcessType = 4;
        break;
      case kAnalysisResponse:
        Check(analysis::ComputeResponseSpectra(e, r, env));
        FindResponsePeaks(r, ws_.ResponseLowFreq, ws_.ResponseHighFreq);
        ws_.ProcessType = 5;
        break;
      default:
        if (box >= kAnalysisFirstCriterion && box < kAnalysisFirstCriterion + 3) {
          const auto k = static_cast<size_t>(box - kAnalysisFirstCriterion);
          ws_.CriterionIndex = ws_.settings.Startup.VFIndex[k];
          ws_.CriterionName = choices_.criterionNames[k];
          Check(analysis::LoadCurvePoints(e, r, env));
        }
        break;
    }
    return analysis::AnalysisStatus::Ok();
  }));
}

}  // namespace quorvane::batch
