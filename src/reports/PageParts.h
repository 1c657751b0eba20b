#pragma once
// The blocks the event pages' headings share (the standard report, the
// converted-wave heading and the ponderation page): the frame, the filter
// note, the comment lines, the recording rows, the rule with the two column
// captions and the divider with the rule that closes the columns; and the
// small services every page renderer uses (number patterns, the channel an
// entry of ChannelOrder names, the calibration date test, the cancel word).
//
// Each block draws on the workspace's OutputDevice with sizes times
// FontScale and leaves the font, colour and current point as it says.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "reports/TraceBands.h"
#include "shell/Workspace.h"

namespace quorvane::reports {

// Texts of the event pages.
enum ReportText : int {
  kTextAcoustic = 217,
  kTextRadial = 218,
  kTextVertical = 219,
  kTextTransverse = 220,
  kTextVectorSum = 221,
  kTextSeconds = 252,
  kTextTo = 2405,
  kTextFileName = 3110,
  kTextNumber = 3111,
  kTextDate = 3112,
  kTextTime = 3113,
  kTextSeismicTrigger = 3121,
  kTextAcousticTrigger = 3122,
  kTextSerialNumber = 3125,
  kTextBattery = 3126,
  kTextSensorGain = 3127,
  kTextSampleRate = 3129,
  kTextRecordDuration = 3130,
  kTextPreTrigger = 3131,
  kTextFourierAmplitudeHanning = 1662,
  kTextFourierAmplitudeBox = 1663,
  kTextFourierPowerHanning = 1664,
  kTextFourierPowerBox = 1665,
  kTextFrequency = 3624,
  kTextAmplitudes = 4003,
  kTextGraphInformation = 4004,
  kTextDisplacement = 4005,
  kTextAcceleration = 4006,
  kTextCalibrationDate = 4007,
  kTextDuration = 4008,
  kTextAcousticScale = 4009,
  kTextSeismicScale = 4010,
  kTextTimeLines = 4011,
  kTextResponseWaveForm = 4256,
  kTextDampingFrequency = 4257,
  kTextScale = 4258,
  kTextResponseSpectra = 4259,
};

// `value` in `pattern`, in the locale's form.
QString PageFormat(double value, const char* pattern);

// The event's calibration date, when its text reads as a date in the
// file's own order (ReadFileDate), whatever the desktop.
std::optional<QDate> CalibrationDateOf(const std::string& text);
// A date in the locale's short form.
QString ShortDate(int year, int month, int day);

// The seismic channel (1 radial, 2 vertical, 3 transverse) an entry of
// ChannelOrder names by its first letter when that channel's include flag
// is -1; 0 for any other entry.
int SeismicChannelOf(const QString& entry, const shell::Workspace& ws);

// The page frame, 3 wide between the margins, in the colour the surface
// has; the font is "Times New Roman" and bold afterwards.
void PageFrame(shell::Workspace& ws);
// For a filtered event: the filter note in 10-point bold, right-aligned on
// the right margin with its foot on the top margin; the weight is as it
// was before it.
void FilterNote(shell::Workspace& ws);
// For a damaged event (its wave data ends early): the damage note in
// 10-point bold red, from the left margin with its foot on the top margin.
// The font and colour are as they were afterwards.
void DamageNote(shell::Workspace& ws);
// The six comment lines at `points`, one blank in from the left margin,
// from half an "H" below the top margin, in ColorHeadings, each fitted to
// end by `right` (where the recording rows begin); black and not bold
// afterwards.
void CommentLines(shell::Workspace& ws, double points, double right);

// How the battery row shows its volts: "0.0", or as a printed number (a
// blank before and after it).
enum class BatteryForm { Pattern, Number };
// The twelve rows of the recording (file name, number, date, time, serial
// number, triggers, sample rate, durations, gain, battery) from `x`, half an
// "H" below the top margin, in the current font.
void RecordingRows(shell::Workspace& ws, double x, BatteryForm battery);

// The rule under the heading (12 points: half an "A" down, 3 wide) and the
// two 14-point bold column captions centred on the halves either side of
// `centre`; TextBuffer keeps the right one. Bold is off afterwards.
struct ColumnStart {
  double RuleY = 0;     // the rule
  double ColumnTop = 0; // where both columns begin
};
ColumnStart ColumnCaptions(shell::Workspace& ws, double centre, const QString& left, const QString& right);

// The divider from `ruleY` down to the lower end of the two columns (the
// current point's or `leftColumnEnd`) and the rule across the page there,
// both 3 wide, then an empty line in the current font. Returns that lower
// end; the current point stands one line below it.
double CloseColumns(shell::Workspace& ws, double centre, double ruleY, double leftColumnEnd);

// The bands of the last page drawn, as the workspace's PlotArea and
// TraceCount hold them, and recording a page's bands there.
BandLayout PlotBands(const shell::Workspace& ws);
void KeepPlotBands(shell::Workspace& ws, const BandLayout& bands);
// The sum of the radial, vertical, transverse and vector-sum include flags:
// minus the number of seismic bands of a trace page.
int16_t SeismicBandCount(const shell::Workspace& ws);

// The cancel word a print loop sets between pages.
inline constexpr char kCancelPrint[] = "Cancel Print";
// When ModeFlag holds "Cancel Print": the job is killed and ended (on
// whatever surface the page draws) and true comes back.
bool CancelPrintRequested(shell::Workspace& ws);
// Thrown by a page that leaves at once on the cancel word; RunRenderer
// takes it as the page's end, not as an error, and leaves the pointer.
struct PageCancelled {};

}  // namespace quorvane::reports
