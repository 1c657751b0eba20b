#pragma once
// The event file reader: reads the file that CurrentEvent.EventFileName names,
// in the layout its last letter selects ("B", "A", "E", "C", "S"), into the
// current event; judges it and writes the batch log.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/Progress.h"
#include "common/StringTable.h"
#include "eventfile/EventRecords.h"
#include "eventfile/HeaderDecoder.h"

namespace quorvane::eventfile {

// The batch window's picture box, where a batch read prints its lines.
class InformationSink {
 public:
  virtual ~InformationSink() = default;
  virtual void Clear() = 0;
  virtual void PrintLine(const std::string& utf8) = 0;
};

// What the reader uses of the rest of the program.
struct ReaderEnvironment {
  GainSettings gains;
  const StringTable* strings = nullptr;  // with the current LanguageOffset
  // The selected files of the main window; its size is the number selected.
  const std::vector<std::string>* SelectedFiles = nullptr;
  std::string ReportName;
  // The progress bar of the window a CallerTag names ("Main", "Transfer"), or
  // none; the second-event reader asks for "Compare", its picker's bar.
  std::function<Progress*(std::string_view callerTag)> progressFor;
  InformationSink* batchWindow = nullptr;
  // A message box with an OK button; the second-event reader uses it.
  std::function<void(const std::string& utf8)> showMessage;
  NumberLocale numberLocale;
  DateLocale dateLocale;
};

// Text numbers the reader uses.
enum ReaderText : int {
  kTextFilesToProcess = 253,
  kTextCurrentFile = 254,
  kTextFilesRemaining = 255,
  kTextDataOverwritten = 1178,
  kTextEvent = 1228,
  kTextDate = 1229,
  kTextTime = 1230,
  kTextAcousticTrigger = 1288,
  kTextSeismicTrigger = 1289,
  kTextSampleRate = 1290,
  kTextDuration = 1291,
  kTextNoWaveFormData = 4319,
  kTextErrorDecompressing = 4320,
  kTextCalibrationEvent = 4321,
  kTextProcessingOkay = 4322,
  kTextCouldNotBeAnalyzed = 4323,
  kTextNoWaveFormAvailable = 4317,
  kTextWaveDecompressionFailed = 4318,
  kTextDifferentSampleRates = 4324,
};

// Reads the event. Inputs: Current.EventFileName and CurrentFileName,
// Status.ModeFlag (and TextBuffer emptied), ErrorMode and FileIndex. The
// outcome is in Status.TextBuffer ("F": failed; text 1178: overwritten),
// Status.LoadError and the batch-log entry FileIndex. Every read starts from
// the no-event record and fills only what the file gives: a file without
// heading lines or calibration date leaves them empty. A header-only read
// keeps the analysis window LeftSample..RightSample; a whole read sets it
// (0 and 0 for a calibration record). A read that fails, or finds the data
// overwritten, leaves only what the file itself gave (its number, its
// header, the heading lines and calibration date it carries, the samples
// decoded); every other field of the current event, the analysis window
// included, takes its no-event value.
void ReadEvent(EventWorkspace& ws, const ReaderEnvironment& env);

// Reads the second event of a comparison (layouts "B", "A", "E") into
// ws.Compare, acoustic trigger and range, heading lines and calibration date
// included, starting from the empty record: of the current event it reads only the file's name and the
// sample rate, and a whole read sets its window LeftSample..RightSample to
// the record. ModeFlag "Information" reads the header only. A second event
// whose sample rate differs from the current event's is refused: a message,
// ModeFlag "Failed" and CurrentFileName emptied. A failed read leaves "F" in
// TextBuffer, as does a calibration-length record read in batch use; the
// second event then keeps only what the file gave, as ReadEvent does.
void ReadEvent2(EventWorkspace& ws, const ReaderEnvironment& env);

// The "#CalDate" trailer as every writer puts it behind a record: CR LF,
// "#CalDate", the date and CR LF. A reader takes back at most 10 characters
// and stops at the line end, so a short date of 8 to 10 characters
// ("1/1/2004", "12/31/2005") reads back as it was written.
std::string CalDateTrailer(const std::string& date);

// Where the trailer `marker` ("#CalDate" or "#Comments") stands in `bytes`
// (what follows a header, or a file from its first trailer on): the
// trailers are walked from the first one on, each stepped over whole (a
// "#Comments" marker and its 240 heading characters, a "#CalDate" marker
// and its date), so that a marker a heading holds ("#CalDate01/01/1990" as
// heading line 1) is never taken for a trailer. npos when there is none.
size_t TrailerAt(std::string_view bytes, std::string_view marker);

// Reads the bar-graph file that Current.EventFileName names into ws.Bar (and
// the start date, time, serial number and seismic scale of ws.Current).
// The record is what precedes the trailers that writers put behind it (a
// line end and "#CalDate" or "#Comments"): no trailer is read as a field or
// a bar, and neither is a line end behind a record cut short (a block that
// ends in CR LF and does not hold exactly its stated bars), while a whole
// record is read whole whatever its last bytes. A record that holds fewer
// whole bars than its header states, or whose bar cannot be read, is
// damaged: BarCount and BarDataEnd are the bars read, its peaks are theirs
// and its end is the last bar's time (its battery readings stay the
// header's). ModeFlag "Information" judges the record as a
// whole read does but fills BarData from the first 101 bytes only (the bars
// behind them read as 0). Shows no message and sets no status word: a read
// that fails early, or a block that ends before its first bar, leaves
// BarCount 0. Every read starts from an empty bar record and a no-event
// current event (only its file names and LeftSample..RightSample stay); one
// that ends before the file's gain leaves SeismicScale 1. The start date,
// start time, end date and end time are each checked as the event reader
// checks a header's (DateOfFields, TimeOfFields): one the record cannot
// hold (month 13, 31 April, day 0 of month 0, minute 75, an end hour of 30)
// stays empty. A gain byte of no known value leaves SeismicScale 1 and
// BarGainKnown false: the record's velocities are unknown.
void ReadBarEvent(EventWorkspace& ws);

// The rules of a bar-graph record's block that every reader of one shares:
// the seismic scale of its gain byte (0, 32, 64, 96 and 128 give 1, 1/2,
// 1/4, 1/8 and 1/16; none for a byte of no known value), the factor its
// peak words are multiplied by (range byte bit 0: 2, else bit 1: 4, else 1)
// and a battery byte in volts.
std::optional<float> BarGainScale(unsigned gainByte);
int BarRangeFactor(unsigned rangeByte);
float BarVoltage(unsigned batteryByte);

// The fifteen lines a batch read prints, given the number of selected files
// and the 1-based index of this one. Prints them one by one; a sample rate of
// 0 fails on the last line (RuntimeError 11) after the others are printed.
void PrintInformationLines(const CurrentEvent& ev, int selectedCount, int fileIndex, const ReaderEnvironment& env,
                           InformationSink& sink);

// The event's date, as the batch log and the information lines show it.
CivilDate EventDate(const CurrentEvent& ev);

}  // namespace quorvane::eventfile
