#pragma once
// The state the windows share: the texts, the program settings, the current
// event with its status words, the analysis result and the state of
// printing; and the services the windows reach the user and the desktop
// through. One object, owned by the program and passed to every window by
// reference.

#include <QDir>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/AnalysisResult.h"
#include "common/StringTable.h"
#include "common/WriteFailure.h"
#include "eventfile/EventRecords.h"
#include "instrument/DeviceAccess.h"
#include "instrument/Link.h"
#include "instrument/RecordList.h"
#include "platform/drawing/TextMetrics.h"
#include "platform/files/FileSystem.h"
#include "platform/printer/PrintState.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "shell/ProgramSettings.h"
#include "shell/Recordsets.h"
#include "shell/RegressionState.h"
#include "shell/ScreenForms.h"
#include "shell/StatusPanel.h"
#include "shell/ToolWindows.h"
#include "shell/TranscriptionState.h"
#include "shell/TransferState.h"

namespace quorvane::shell {

// The identity of the unit the simple download's finder reached: -1 or
// "-1" where a query failed and the user went on, -1 and "" before any.
using InstrumentIdentity = instrument::InstrumentIdentity;

// What the advanced communications window keeps from one opening to the
// next within a run.
struct AdvancedWindowMemory {
  // Serial number of the unit the last contact's serial query reached;
  // none before any, and when that query failed and the user went on.
  std::optional<uint32_t> ContactSerial;
  int32_t PortSpeed = 0;  // line speed last given to the port
  // The phone-book station dialled last.
  QString DialStationName;
  QString DialNumber;
};

// Where the panes of the last page drawn lie, shared by the renderers.
struct PlotArea {
  float PlotTop = 0;
  float PlotBottom = 0;
  float TraceHeight = 0;
  float TraceHalfHeight = 0;
};

// What the bar-graph pages are drawn with, besides the record and the window
// of bars: which panes show and their full scales. The bar-graph window and
// the batch set them before they call the bar pages; the main window's bar
// preview writes the two scales it drew with, as the program-wide values
// they are.
struct BarReportInputs {
  int16_t BarShowAcoustic = -1;   // -1 draws the acoustic pane; any other value hides it
  int16_t BarShowSeismic = -1;    // -1 draws the seismic pane
  int16_t BarShowVectorSum = -1;  // -1 draws the vector-sum pane
  int16_t BarAirScale = 120;      // acoustic full scale in dB; the pane's bottom is 100 dB
  float BarSeisScale = 20;        // seismic full scale in hundredths of in/s
};

// One row of the event summary: 24 whole numbers, laid out by the summary's
// build for wave and bar-graph rows.
inline constexpr int kSummaryColumns = 24;
using SummaryRow = std::array<int32_t, kSummaryColumns>;

struct Workspace {
  // The printer's jobs take the paper of the page set-up the pages are laid
  // out for. The failures told from deep in a writer speak the workspace's
  // language.
  Workspace() {
    printing.CurrentPrinter.FollowPage(&settings.Page);
    UseFailureTexts(&strings);
  }
  ~Workspace() {
    if (&FailureTexts() == &strings) UseFailureTexts(nullptr);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
  // A fresh state in place of this one; the printer goes on following this
  // workspace's page set-up.
  Workspace& operator=(Workspace&&) = default;

  StringTable strings = StringTable::BuiltIn();  // carries the LanguageOffset
  ProgramSettings settings;
  eventfile::EventWorkspace events;
  analysis::AnalysisResult analysis;
  // The analysis the analysis window shows; 60 and above compare two events.
  int16_t ProcessType = 0;
  // Two events compared: -1 overlaid in one picture, 0 in separate ones;
  // and the shift in samples of the second event against the first.
  int16_t CompareMode = 0;
  int16_t CompareOffset = 0;
  // The upper-cased file name of the second event picked, empty when none;
  // and the folder the picker lists, ending in a separator. Both last the
  // program run.
  QString CompareFileName;
  QString ComparePath;
  // Minus the number of traces, panes or channel columns of the last
  // drawing: the analysis window's wave plot and graphs, the bar-graph
  // window and the report pages all keep it here. The bottom of the wave
  // and calibration pictures' upward scale goes with it.
  int16_t TraceCount = 0;
  float WaveScaleBottom = -1.2f;
  // The distance between neighbouring channel columns of the last column
  // graph drawn or read out (spectra, velocity-frequency, response spectra).
  float GraphLeftMargin = 0;
  // The activated criterion slot (0..2) the criteria views show; it stays
  // as chosen until the criteria view's option changes it.
  int16_t SelectedCriterion = 0;
  // The answer of the last message box that asked (6 Yes, 7 No).
  int16_t MsgAnswer = 0;
  // The result of the last help call.
  int32_t HelpWindow = 0;
  // The unit the communications windows found last.
  instrument::InstrumentIdentity identity;
  // The tool windows the main window opens, by name.
  ToolWindows tools;

  // What the report pages draw, as the window or batch run that asks for a
  // page chose it: the include flags (-1 draw, 0 leave out), the criterion
  // of the velocity/frequency page and the response band. The pages' full
  // scales are settings.AutoProcess's SeismicFullScale and
  // AcousticFullScale, the one pair the analysis window, the batch scaling
  // and the exit save share.
  int16_t PrintAcoustic = -1;
  int16_t PrintRadial = -1;
  int16_t PrintVertical = -1;
  int16_t PrintTransverse = -1;
  int16_t PrintVectorSum = -1;
  int32_t CriterionIndex = 0;
  // The criterion the criteria editor chose last (a Set button or its
  // graph): its name and band in whole hertz; and the highest criterion
  // Index known to be in use, which the editor only ever raises.
  QString CriterionName;
  int16_t CriterionStartFreq = 0;
  int16_t CriterionEndFreq = 0;
  int16_t HighestCriterionIndex = 0;
  int16_t ResponseLowFreq = 1;
  int16_t ResponseHighFreq = 50;

  QString Brand = QStringLiteral("Karvel");          // "Karvel", or any other word for the other branding
  QString HelpFile = QStringLiteral("Quorvane2003");  // name of the help pages' folder
  QString ProgramFolder;  // per-user folder of the databases, logs and phone books
  // Per-user folder of the exports (the spreadsheets' workbooks and the
  // word processor's documents); empty: the program folder's "Exports"
  // (shell::ExportsFolder).
  QString SpreadsheetFolder;

  // The main window's listed folder and selection, read by the windows that
  // work on the marked files.
  QString CurrentFolder;       // ends in a separator
  QStringList SelectedFiles;   // upper-cased names of the marked files, in list order
  QStringList MarkedFiles;     // the same names (kept apart for the batch log's use)
  // The names on disk of the same files, in the same order (see
  // SelectedFilePath): two files may differ only in letter case.
  QStringList SelectedDiskNames;
  bool FilesSelected = false;

  // The user's own heading lines (Windows-1252 bytes): typed in a heading
  // box or picked with the headings picker, kept in the settings
  // ("Startup"/"Heading1".."Heading6"). An event whose file has no heading
  // lines shows these; lines read from a file never become them.
  std::array<std::string, 6> UserHeadings;
  // Whether the event read for the analysis window shows the user's own
  // lines because its file has none (set by TakeUserHeadingsWhenNone; true
  // before any event is read). Lines typed or picked there become the
  // user's own only then, all six together; an event with heading lines of
  // its own keeps what is typed on it to itself.
  bool EventShowsUserHeadings = true;

  // The headings picker: the word of the window that opened it, and the
  // heading lists of the windows whose reports carry headings.
  QString HeadingsCaller;
  int16_t HeadingsExclusive = 0;  // 1: use headings exclusively; 0: only for records without headings
  std::array<std::string, 6> BatchHeadings, SummaryHeadings, BarHeadings, TranscriptionHeadings, TransferHeadings;

  // The transfer function: its two chosen files, the response copy, both
  // spectra, the result and the limits; they outlive its windows.
  TransferState transfer;
  // The wave form transcription's cancel word and handed-over scales.
  TranscriptionState transcription;

  // The event summary the summary windows build, load, review, print and
  // export: rows 0..N (row 0 never filled; the filled rows end before the
  // first whose column 1 is 0) and the upper-case file name of each row.
  // Each writer dimensions both afresh; they outlive the windows.
  std::vector<SummaryRow> SummaryTable = std::vector<SummaryRow>(1);
  QStringList SummaryFileNames = QStringList(QString());
  // By row, what a damaged event of a built summary says of itself (the
  // batch log's brief words); empty for any other row. A summary file
  // loaded keeps none.
  QStringList SummaryNotes;
  // By row, true for a bar-graph record's row whose file name does not say
  // so (an entry of a unit's summary file); empty for a summary built from
  // files.
  std::vector<bool> SummaryBarRows;
  // The folder of the summary file window's lists, ending in a separator;
  // empty until it first moves.
  QString SummaryFolder;

  // The communications windows: the link's download state (folder, file
  // code, capture log, the record size of the last record check), the
  // identity the finder read, and the advanced window's memory.
  instrument::DownloadState download;
  AdvancedWindowMemory advancedWindow;
  // The calibration dates the communications windows read from units in
  // this run, by serial number, as files hold dates ("" for a unit whose
  // calibration memory holds no date): the files cut later from a unit's
  // memory image take its own date from here, and no other unit's.
  std::map<uint32_t, std::string> UnitCalibrationDates;
  // The e-mail recipients the automatic-receive setup chose last: element
  // 0 empty, the addresses from 1; empty until its first rebuild.
  QStringList EmailRecipients;
  bool AttachWaveform = true;  // that window's "Attach Data File"
  // The bar-graph report's inputs (panes, scales), set before its pages draw.
  BarReportInputs BarReport;
  // The panes of the last page drawn (their number is TraceCount).
  shell::PlotArea PlotArea;
  // The time offset of the last bar the locator, a list or an export
  // placed, from the record's start.
  int32_t BarTimeHours = 0;
  int32_t BarTimeMinutes = 0;
  int32_t BarTimeSeconds = 0;
  // The report logo as the main window loaded it, and its size in twips.
  QImage LogoPicture;
  QSizeF LogoSize;

  // The database and record set the regression windows share: each window
  // that needs one opens it and replaces what was held (shell/Recordsets.h).
  std::shared_ptr<Database> SharedDatabase;
  std::shared_ptr<Recordset> SharedRecordset;
  // The regression tools' state (shell/RegressionState.h).
  RegressionState regression;

  // Printing (report kind, OutputDevice, FontScale, CopyIndex, PagingState,
  // CurrentPrinter, PrinterDialog, the report catalog, the word processor).
  platform::PrintState printing;

  // The main window's activity panel (the fourth of its status bar), where
  // other windows name what they are doing: the status service below, and
  // a listener that tests may set.
  std::function<void(const QString&)> ShowActivity;
  void Activity(const QString& text) const {
    status->SetText(text);
    if (ShowActivity) ShowActivity(text);
  }
  // The program-wide work counter (the selection count, or any window's
  // scratch count).
  int16_t WorkCount = 0;

  // Message boxes and the standard dialogs; tests and the check tools put a
  // queue in their place.
  std::shared_ptr<platform::MessageSink> messages = std::make_shared<platform::BoxMessageSink>(ProgramTitle());
  // Browser, mail, other programs and help pages.
  std::shared_ptr<platform::Desktop> desktop = std::make_shared<platform::SystemDesktop>();
  // Why a serial device did not open (the system; tests answer in its
  // place).
  std::shared_ptr<const instrument::DeviceAccess> deviceAccess = std::make_shared<instrument::DeviceAccess>();
  // The main window's status bar: panel 4 and the bar's height.
  std::shared_ptr<StatusPanel> status = std::make_shared<StatusPanel>();
  // The text metrics every picture and page of the run uses.
  platform::TextMetrics metrics;

  // The sink, told the folder the user works in (the listed folder), where
  // file dialogs that name no folder of their own start.
  platform::MessageSink& Messages() const {
    messages->SetWorkingFolder(CurrentFolder);
    return *messages;
  }
  // An OK box with text `number` of the current language.
  void Inform(int number, QWidget* owner = nullptr) const { messages->Inform(Text(number), number, owner); }

  // Text `number` of the current language.
  QString Text(int number) const { return QString::fromStdString(strings.Text(number)); }
};

// The file of `folder` that the marked name `listed`, entry `index` of
// SelectedFiles or MarkedFiles, stands for: the file that entry of
// SelectedDiskNames names, so that each of two files whose names differ
// only in letter case is its own; any file of that name when the lists no
// longer agree (a list of names set by other means, another folder).
inline QString SelectedFilePath(const Workspace& ws, const QString& folder, qsizetype index, const QString& listed) {
  if (index >= 0 && index < ws.SelectedDiskNames.size() && QDir(folder) == QDir(ws.CurrentFolder) &&
      ws.SelectedDiskNames[index].compare(listed, Qt::CaseInsensitive) == 0)
    return QDir(folder).filePath(ws.SelectedDiskNames[index]);
  return platform::FileSystem::ListedFilePath(folder, listed);
}

// Whether a report of kind `report` prints one event: every kind but the
// summary, the regression pages, the predictions, the transcription and
// the batch's own reports.
inline bool OfOneEvent(const QString& report) {
  for (const char* many : {"Summary", "Regression", "Predictions", "Transcription", "AutoProcess"})
    if (report.contains(QLatin1String(many))) return false;
  return true;
}

// The name a print job of report `report` carries: the open event's file
// name and the report kind ("EV014.DTB Standard Report"; a batch page's
// kind without "Auto "), or `report` itself, the report's own title, when
// `ofRecord` is false, the kind prints no single event, or no event is open.
inline QString JobName(const Workspace& ws, const QString& report, bool ofRecord = true) {
  if (report.isEmpty()) return {};
  const QString record = FromCodePage(ws.events.Current.CurrentFileName);
  if (!ofRecord || record.isEmpty() || !OfOneEvent(report)) return report;
  QString kind = report;
  if (kind.startsWith(QLatin1String("Auto "))) kind.remove(0, 5);
  return record + QLatin1Char(' ') + kind + QStringLiteral(" Report");
}

// The printer choice of the workspace: its print state, page set-up,
// message sink and texts; the page size is saved in `store`. The jobs of
// report `report` carry its JobName, and printed to a file it proposes the
// listed folder and that name ("0312A001.DTB Standard Report.pdf"; the
// report's title alone when `ofRecord` is false).
inline platform::PrintEnvironment Printing(Workspace& ws, SettingsStore& store, const QString& report = {},
                                           bool ofRecord = true) {
  platform::PrintEnvironment env{ws.printing, ws.settings.Page, *ws.messages, ws.strings,
                                 [&store](const QString& section, const QString& key, const QString& value) {
                                   store.SaveSetting(section, key, value);
                                 }};
  env.fileFolder = ws.CurrentFolder;
  env.jobName = JobName(ws, report, ofRecord);
  if (!env.jobName.isEmpty()) env.fileName = env.jobName + QStringLiteral(".pdf");
  return env;
}

}  // namespace quorvane::shell
