#pragma once
// The current event, the readers' status words and the batch log.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "eventfile/SampleArray.h"

namespace quorvane::eventfile {

// Channel indexes of the sample rows. Row 4 holds per-sample status bits.
enum Channel : int { kAcoustic = 0, kRadial = 1, kVertical = 2, kTransverse = 3, kStatus = 4 };

// What a file is. Every list, summary, batch run, transcription and tool
// tells a file by the verdict of the reader (EventVerdict.h).
enum class FileVerdict {
  NotAnEvent,  // no event header, or one with values no unit writes
  Event,       // an event file (on a whole read: its wave data whole)
  Damaged,     // an event whose header reads but whose wave data ends early
};

// The event being worked on. Texts taken from event files are Windows-1252 bytes,
// as stored. Every read starts from the no-event values (ResetEvent): a field
// that the file layout does not carry stays empty, never the previous
// event's value. Only the analysis window LeftSample..RightSample outlives a
// header-only or bar-graph read.
struct CurrentEvent {
  std::string EventFileName;    // full path of the file to read
  std::string CurrentFileName;  // name only; its last letter selects the layout

  std::string EventNumber;  // fixed 3 characters, "007"
  std::string EventMonth;   // " 5" from a decoded header, "05" from an S file
  std::string EventDay;
  std::string EventYear;    // "2003"
  std::string EventHour;    // "09" (binary header, S file) or "9" (hexadecimal header)
  std::string EventMinute;  // "05"
  std::string SerialNumber;

  int16_t SeismicTrigger = 0;   // counts; in/s = counts * SeismicScale / 100
  int16_t AcousticTrigger = 0;  // dB
  int16_t SampleRate = 0;       // samples per second
  int16_t RecordLength = 0;     // samples, as the unit reports it
  int16_t SampleBound = 0;      // upper sample index of EventData
  int16_t HasComments = 0;      // 1: a 240-character heading block follows the wave data
  int16_t AcousticRange = 1;    // 1, 2, 4 or 8
  int16_t AcousticDivisor = 1;  // 4 under the extended acoustic range, else 1
  float SeismicScale = 1.0f;    // in/s per 100 counts
  std::array<int16_t, 4> PeakCounts{};  // by Channel 0..3; acoustic already times AcousticRange
  float VectorSumPeak = 0.0f;   // counts
  int16_t PeakFreqA = 0;        // tenths of a hertz
  int16_t PeakFreqR = 0;
  int16_t PeakFreqV = 0;
  int16_t PeakFreqT = 0;
  int16_t BatteryLevel = 0;     // tenths of a volt

  std::string CalibrationDate;  // exactly 10 characters, or empty: the file stores none
  std::array<std::string, 6> EventComments;  // the file's own lines; all empty when it has none

  SampleArray<int32_t> EventData;  // (channel, sample) in counts
  int32_t LeftSample = 0;
  int32_t RightSample = 0;
  // A damaged file: the last sample its wave data gave (0: none); the
  // samples after it were never read and hold 0. -1 for a file that gave
  // its whole record, and before any read.
  int32_t WaveDataEnd = -1;
};

// The second event of a comparison. It has no seismic trigger or battery
// level; its acoustic trigger, acoustic range, heading flag, heading lines and
// calibration date are its own, so reading it never changes the loaded event.
struct CompareEvent {
  std::string EventNumber2;  // fixed 3 characters
  int16_t SampleRate2 = 0;
  float SeismicScale2 = 1.0f;
  std::array<int16_t, 4> PeakCounts2{};
  int32_t VectorSumPeak2 = 0;  // a whole number
  int16_t PeakFreqA2 = 0;
  int16_t PeakFreqR2 = 0;
  int16_t PeakFreqV2 = 0;
  int16_t PeakFreqT2 = 0;
  std::string EventMonth2;
  std::string EventDay2;
  std::string EventYear2;  // four digits from a binary header; as written ("3") from a hexadecimal one
  std::string EventHour2;
  std::string EventMinute2;
  std::string SerialNumber2;
  int16_t RecordLength2 = 0;
  int16_t SampleBound2 = 0;
  int16_t AcousticTrigger2 = 0;  // dB
  int16_t AcousticRange2 = 1;    // 1, 2, 4 or 8
  int16_t HasComments2 = 0;      // 1: a heading block follows the wave data
  std::string CalibrationDate2;  // exactly 10 characters, or empty
  std::array<std::string, 6> EventComments2;
  SampleArray<int16_t> EventData2;  // (channel 0..4, sample 0..SampleBound2) in counts
};

// A record of fewer samples than this is a calibration record: it holds the
// calibration pulse and no wave form, so it has no analysis window.
inline constexpr int32_t kCalibrationBound = 100;
inline bool IsCalibrationRecord(const CurrentEvent& ev) { return ev.SampleBound < kCalibrationBound; }
inline bool IsCalibrationRecord(const CompareEvent& second) { return second.SampleBound2 < kCalibrationBound; }

// The last sample of the second event's motion. As in every event record,
// the 50 samples up to SampleBound2 hold the calibration pulse, not ground
// motion; an event's analysis window ends at SampleBound - 50 for the same
// reason. Never past the samples EventData2 holds; below 0 for a record
// too short to hold motion.
inline int32_t SecondEventMotionEnd(const CompareEvent& second) {
  return std::min<int32_t>(second.SampleBound2 - 50, second.EventData2.Bound());
}

// A long-term bar-graph record. Its start date and time, serial number and
// seismic scale live in the current event's fields. A date or time the
// record holds none of that exists (month 13, 31 April, hour 30, an end
// minute of 75) is empty, as it is before any read.
struct BarEvent {
  std::string BarEventNumber = "0  ";  // fixed 3 characters
  std::string BarEndMonth;
  std::string BarEndDay;
  std::string BarEndYear;
  std::string BarEndHour;
  std::string BarEndMinute;
  float BarStartVoltage = 0.0f;  // volts
  float BarEndVoltage = 0.0f;
  int16_t BarAcousticPeak = 0;   // dB
  int16_t BarSeismicPeak = 0;    // counts, range factor applied
  int16_t BarVectorSumPeak = 0;  // counts, range factor applied
  int16_t BarInterval = 0;       // units of 6 seconds
  // The record's gain byte is one of the known gains, so the current
  // event's SeismicScale is the record's own. False for a gain byte of no
  // known value, whose velocities are unknown (the scale is left 1 and must
  // not be shown as the record's), and before any read.
  bool BarGainKnown = false;
  int32_t BarCount = 0;          // the bars read
  SampleArray<int16_t> BarData;  // rows 0 acoustic byte, 1 seismic, 2 vector sum; columns 0..BarCount
  // A damaged record, whose data ends before the count its header states:
  // the last whole bar read (0: none), which is then BarCount. -1 for a
  // record that gave every bar it states, and before any read.
  int32_t BarDataEnd = -1;
};

// The status words through which readers and their callers talk.
struct StatusWords {
  std::string TextBuffer;  // "F" after a failed read; other texts as each reader says
  std::string ModeFlag;    // read mode ("Information", "AUTO", "No Progress", "Comm", ...)
  std::string CallerTag;   // window that shows progress ("Main", "Transfer", "Standard")
  int LoadError = 0;       // number of the last trapped read failure; never cleared by the reader
  // What the last read of the current event found the file to be; a
  // header-only read cannot tell a damaged event from a whole one.
  FileVerdict Verdict = FileVerdict::NotAnEvent;
};

// Read modes of ModeFlag.
inline constexpr const char* kModeInformation = "Information";
inline constexpr const char* kModeAuto = "AUTO";
inline constexpr const char* kModeNoProgress = "No Progress";
inline constexpr const char* kModeComm = "Comm";
inline constexpr const char* kModeFailed = "Failed";  // the second event was refused

// One line of the batch log; the columns keep their fixed widths.
struct BatchLogLine {
  std::string BatchLogFile;     // 8 characters
  std::string BatchLogNumber;   // 3 characters
  std::string BatchLogDate;     // short date
  std::string BatchLogTime;     // 5 characters
  std::string BatchLogComment;  // 40 characters
};

// The log starts with entries 0..341 and grows when a batch run marks more
// files than that (entry k for the k-th file).
inline constexpr int kBatchLogSize = 342;
using BatchLogEntry = std::vector<BatchLogLine>;

void ClearBatchLog(BatchLogEntry& log);

// Everything subsystem 1 shares with the rest of the program.
struct EventWorkspace {
  CurrentEvent Current;
  CompareEvent Compare;
  BarEvent Bar;
  StatusWords Status;
  // Owned by batch processing; the readers only read the first two and write
  // entry FileIndex of the log.
  int16_t ErrorMode = 0;  // 0 interactive, 1 batch
  int32_t FileIndex = 0;  // an entry of BatchLog
  BatchLogEntry BatchLog = BatchLogEntry(kBatchLogSize);

  // The analysis window's in-place band-pass filter of the loaded samples:
  // WaveFiltered is -1 once they have been filtered, and the band edges are
  // those of the band applied, in whole hertz (0 or less: that edge was not
  // applied). Every read of an event clears all five, so a filtered copy
  // never outlives the samples it was made from.
  int16_t WaveFiltered = 0;
  int16_t SeismicFilterFrom = 0;
  int16_t SeismicFilterTo = 0;
  int16_t AcousticFilterFrom = 0;
  int16_t AcousticFilterTo = 0;
};

// Forgets that the loaded samples were filtered.
void ClearFilterState(EventWorkspace& ws);

// The records as they stand when no event is loaded: texts empty, numbers
// 0, scales and factors 1, no samples (a bar record: no bars, BarData 0..2
// by 0..0), the bar-graph number "0  ". The event's file names, which the
// caller sets before a read, stay.
void ResetEvent(CurrentEvent& ev);
void ResetCompareEvent(CompareEvent& second);
void ResetBarEvent(BarEvent& bar);

// True when FileIndex names an entry of the batch log.
inline bool InBatchLog(const EventWorkspace& ws) {
  return ws.FileIndex >= 0 && static_cast<size_t>(ws.FileIndex) < ws.BatchLog.size();
}

}  // namespace quorvane::eventfile
