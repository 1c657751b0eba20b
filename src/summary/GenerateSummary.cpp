#include "summary/GenerateSummary.h"

#include <memory>
#include <QDir>

#include "analysis/AnalysisStatus.h"
#include "analysis/ZeroLineFilter.h"
#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "platform/files/FileSystem.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Environments.h"
#include "shell/FileVerdicts.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"
#include "summary/SummaryTable.h"
#include "summary/SummaryTexts.h"

namespace quorvane::summary {
namespace {

QString WithSeparator(const QString& folder) {
  return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A serial number below 1 marks the row bad; any other keeps its value.
int32_t SerialColumn(const std::string& serial) {
  const int32_t value = WholeNumber(serial);
  return value < 1 ? -1 : value;
}

int32_t Millionths(float value) { return RoundL(static_cast<double>(value) * 1000000.0); }

int32_t GainDivisor(float seismicScale) { return RoundL(Divide(1.0, static_cast<double>(seismicScale))); }

shell::SummaryRow WaveRow(const eventfile::CurrentEvent& ev, const analysis::AnalysisResult& res) {
  shell::SummaryRow row{};
  row[0] = Millionths(res.PeakDisplacement);
  row[1] = SerialColumn(ev.SerialNumber);
  row[2] = WholeNumber(ev.EventNumber);
  row[3] = WholeNumber(ev.EventMonth);
  row[4] = WholeNumber(ev.EventDay);
  row[5] = WholeNumber(ev.EventYear);
  row[6] = ev.BatteryLevel;
  row[7] = ev.SeismicTrigger;
  row[8] = ev.AcousticTrigger;
  row[9] = ev.SampleRate;
  row[10] = ev.RecordLength;
  row[11] = ev.PeakCounts[eventfile::kAcoustic];
  row[12] = ev.PeakCounts[eventfile::kRadial];
  row[13] = ev.PeakCounts[eventfile::kVertical];
  row[14] = ev.PeakCounts[eventfile::kTransverse];
  row[15] = Millionths(res.PeakAcceleration);
  row[16] = ev.PeakFreqA;
  row[17] = ev.PeakFreqR;
  row[18] = ev.PeakFreqV;
  row[19] = ev.PeakFreqT;
  row[20] = WholeNumber(ev.EventHour);
  row[21] = WholeNumber(ev.EventMinute);
  row[22] = GainDivisor(ev.SeismicScale);
  row[23] = RoundL(ev.VectorSumPeak);
  return row;
}

// A bar-graph record's date or time that it holds none of (the reader
// leaves it empty) is kNoValue, and so is the gain divisor of a gain byte of
// no known value: no column holds 0 or x1 in their place.
shell::SummaryRow BarRow(const eventfile::CurrentEvent& ev, const eventfile::BarEvent& bar) {
  shell::SummaryRow row{};
  row[1] = SerialColumn(ev.SerialNumber);
  row[2] = WholeNumber(bar.BarEventNumber);
  row[3] = HeldNumber(ev.EventMonth);
  row[4] = HeldNumber(ev.EventDay);
  row[5] = HeldNumber(ev.EventYear);
  row[6] = RoundL(static_cast<double>(bar.BarStartVoltage) * 10.0);
  row[9] = bar.BarInterval;
  row[10] = bar.BarCount;
  row[11] = bar.BarAcousticPeak;
  row[12] = bar.BarSeismicPeak;
  row[15] = HeldNumber(bar.BarEndMonth);
  row[16] = HeldNumber(bar.BarEndDay);
  row[17] = HeldNumber(bar.BarEndYear);
  row[18] = HeldNumber(bar.BarEndHour);
  row[19] = HeldNumber(bar.BarEndMinute);
  row[20] = HeldNumber(ev.EventHour);
  row[21] = HeldNumber(ev.EventMinute);
  row[22] = bar.BarGainKnown ? GainDivisor(ev.SeismicScale) : kNoValue;
  row[23] = bar.BarVectorSumPeak;
  return row;
}

// The bad row: -1 in column 1, every other column 0.
shell::SummaryRow BadRow() {
  shell::SummaryRow row{};
  row[1] = -1;
  return row;
}

}  // namespace

BuildOutcome GenerateSummary(shell::Workspace& ws, const std::array<std::string, 6>& headings, Progress& progress,
                             QWidget* owner) {
  for (const std::string& line : headings)
    if (line.find('"') != std::string::npos) {
      ws.Inform(kTextNoQuotesInSummary, owner);
      return BuildOutcome::Refused;
    }
  auto& events = ws.events;
  auto& ev = events.Current;
  auto& st = events.Status;
  const bool otherPeaks = ws.settings.Startup.IncludeOtherPeaks;
  // The selection and the folder as they stand at the start.
  const QStringList files = ws.FilesSelected ? ws.SelectedFiles : QStringList();
  const QString folder = WithSeparator(ws.CurrentFolder);
  const int m = static_cast<int>(files.size());
  try {
    ws.SummaryHeadings = headings;
    const platform::BusyPointer busy;
    DimensionSummary(ws, std::max<int>(m, static_cast<int>(ws.MarkedFiles.size())));
    progress.SetRange(0, m);
    progress.SetValue(0);
    const eventfile::ReaderEnvironment readers = shell::ReaderEnvironmentOf(ws);
    for (int i = 1; i <= m; ++i) {
      progress.SetValue(i);
      progress.Yield();
      const QString name = files[i - 1].toUpper();
      ws.SummaryFileNames[i] = name;
      // The file by its name on disk.
      const std::string path = shell::SelectedFilePath(ws, folder, i - 1, files[i - 1]).toStdString();
      shell::SummaryRow row;
      if (!IsBarName(name)) {
        // Judged as every list judges it: no event file gives the bad row; an
        // event, damaged or not, its header's row. The peaks computed from
        // the samples are those of the samples read, as the analysis window
        // and its pages show a damaged event: over the record's window up to
        // where its wave data ends.
        eventfile::FileJudgement judged = eventfile::JudgeEventFile(path, name.toStdString(), readers);
        eventfile::CurrentEvent& read = judged.event;
        ws.analysis.PeakDisplacement = 0;
        ws.analysis.PeakAcceleration = 0;
        const bool damaged = judged.verdict == eventfile::FileVerdict::Damaged;
        if (damaged && read.SampleBound > 50) {
          read.LeftSample = 0;
          read.RightSample = analysis::LastSampleRead(read, read.SampleBound - 50);
        }
        const bool samples = !judged.overwritten && (judged.verdict == eventfile::FileVerdict::Event ||
                                                     (damaged && read.RightSample > read.LeftSample));
        // A calibration record holds the calibration pulse and no motion:
        // it has no peak displacement or acceleration, whatever its length.
        if (samples && otherPeaks && !eventfile::IsCalibrationRecord(read)) {
          const analysis::AnalysisStatus refused = shell::OtherPeaksRefusal(ws, read);
          const analysis::AnalysisStatus status =
              refused.ok ? analysis::ComputeOtherPeaks(read, ws.analysis, shell::AnalysisEnvironmentOf(ws), st)
                         : refused;
          if (!status.ok) {
            // The peaks of this record are unknown, not those of the one
            // before, and its row is built all the same.
            ws.analysis.PeakDisplacement = 0;
            ws.analysis.PeakAcceleration = 0;
            if (status.textNumber == analysis::kTextFilteringError)
              ws.Messages().Inform(QString::fromStdString(st.ModeFlag), status.textNumber, owner);
            else if (!refused.ok)
              ws.Messages().Inform(QString::fromStdString(refused.description), refused.textNumber, owner);
          }
        }
        row = judged.verdict == eventfile::FileVerdict::NotAnEvent ? BadRow() : WaveRow(read, ws.analysis);
        // A damaged event's row says so wherever the summary shows it.
        if (judged.verdict == eventfile::FileVerdict::Damaged) {
          while (ws.SummaryNotes.size() <= i) ws.SummaryNotes << QString();
          ws.SummaryNotes[i] = shell::DamageNote(ws, read, true);
        }
      } else {
        // A bar-graph record is read in a workspace of its own too: the
        // event the windows show keeps its heading lines and values.
        auto scratch = std::make_unique<eventfile::EventWorkspace>();
        scratch->Current.CurrentFileName = name.toStdString();
        scratch->Current.EventFileName = path;
        scratch->Status.ModeFlag = eventfile::kModeInformation;
        eventfile::ReadBarEvent(*scratch);
        const eventfile::FileVerdict verdict = eventfile::BarVerdict(scratch->Bar);
        row = verdict == eventfile::FileVerdict::NotAnEvent ? BadRow() : BarRow(scratch->Current, scratch->Bar);
        // A damaged record's row holds the bars read and says so.
        if (verdict == eventfile::FileVerdict::Damaged) {
          while (ws.SummaryNotes.size() <= i) ws.SummaryNotes << QString();
          ws.SummaryNotes[i] = shell::BarDamageNote(ws, scratch->Bar, true);
        }
      }
      ws.SummaryTable[static_cast<size_t>(i)] = row;
    }
  } catch (...) {
    // The rows written so far stay; the first row left at 0 ends the table.
    const platform::CaughtError error = platform::CurrentError();
    platform::SetBusyPointer(false);
    platform::ShowRuntimeError(ws.Messages(), error, owner);
    return BuildOutcome::Failed;
  }
  ev.CurrentFileName.clear();
  st.ModeFlag.clear();
  return BuildOutcome::Built;
}

}  // namespace quorvane::summary
