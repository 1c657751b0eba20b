#pragma once
// One answer to "is this an event?": the reader's verdict on a file (an
// event, a damaged event, not an event file), the header values a unit can
// write, and the judgement of a file that every list, summary, batch run,
// transcription and tool gives.

#include <optional>
#include <string>

#include "common/DateForms.h"

#include "eventfile/EventReader.h"
#include "eventfile/EventRecords.h"

namespace quorvane::eventfile {

// True when the header just read holds values a unit writes: an event
// number of digits (layouts that carry one), a date that exists, a time of
// day, a sample rate a unit records (2048, 1024, ... 32 samples a second;
// 1000 in the older plain-text layouts) and a record length. `layout` is
// the layout letter ('B', 'A', 'E', 'C', 'S').
bool PossibleHeader(const CurrentEvent& ev, char layout);

// The date and the time of day that an event's text fields hold, judged
// as PossibleHeader judges a header: whole numbers written in digits, a
// date that exists, a time on the 24-hour clock. Empty for anything else
// (month 13, 31 April, day 0, hour 30, minute 75, an empty field): such a
// value is never carried into a neighbouring day, month or year.
std::optional<CivilDate> DateOfFields(const std::string& year, const std::string& month, const std::string& day);
std::optional<TimeOfDay> TimeOfFields(const std::string& hour, const std::string& minute);

// The short date (in `dates`' form) that an event's date fields hold;
// empty when they hold none that exists (DateOfFields).
std::string ShortDateOfFields(const std::string& year, const std::string& month, const std::string& day,
                              const DateLocale& dates);

// What a file is, as the lists, pages and tools show it.
struct FileJudgement {
  FileVerdict verdict = FileVerdict::NotAnEvent;
  // The file's header values (an event or a damaged event); a whole event's
  // samples; a damaged event's samples as far as they were read, and its
  // WaveDataEnd.
  CurrentEvent event;
  bool overwritten = false;  // the unit overwrote the event's data
  int LoadError = 0;         // the read failure of a file that is not an event
};

// Reads the file `path` (listed as `listedName`, whose last letter gives
// the layout) whole, in a workspace of its own, and judges it. Nothing of
// the caller's events changes. A damaged file's header values are read
// again on their own when the failed read could not keep them.
FileJudgement JudgeEventFile(const std::string& path, const std::string& listedName, const ReaderEnvironment& env);

// Texts of the verdicts.
enum VerdictText : int {
  kTextDamagedFile = 4370,           // "Damaged file: the wave data ends at %1 s."
  kTextDamagedBrief = 4371,          // the batch log's "Damaged: wave data ends at %1 s"
  kTextHeadingsMissing = 4372,       // "Damaged file: it ends before its heading lines."
  kTextHeadingsMissingBrief = 4373,  // the batch log's "Damaged: heading lines missing"
  kTextNotAnEventFile = 4374,        // "Not an event file"
  kTextNoPulse = 4377,               // "No pulse": a calibration pulse that was never read
  kTextDamagedBarGraph = 4386,       // "Damaged bar graph: the data ends at bar %1."
  kTextDamagedBarGraphBrief = 4387,  // the batch log's "Damaged: bar data ends at bar %1"
};

// The verdict on a bar-graph record just read (ReadBarEvent): a record of
// bars (Event), a damaged one whose data ends before its stated count
// (Damaged), or none at all, as a file whose header could not be read or
// that states no bar (NotAnEvent).
FileVerdict BarVerdict(const BarEvent& bar);

// What a damaged bar-graph record says of itself (UTF-8): the last whole bar
// read; with `brief` the batch log's shorter form. Empty for a record that
// is not damaged.
std::string BarDamageText(const BarEvent& bar, const StringTable* strings, bool brief);

// What a damaged event says of itself (UTF-8): where its wave data ends, in
// seconds ("0.00" in `locale`), or that only its heading lines are missing;
// with `brief` the batch log's shorter form. Empty for an event that is not
// damaged.
std::string DamageText(const CurrentEvent& ev, const StringTable* strings, const NumberLocale& locale, bool brief);

// True when the event's calibration pulse (the 40 samples after
// SampleBound - 50) was read: a record long enough for one, whose samples
// reach it.
bool PulseWasRead(const CurrentEvent& ev);

// Whether a damaged event's samples are whole and only what follows them
// (the heading block) is missing.
inline bool WaveDataWhole(const CurrentEvent& ev) { return ev.WaveDataEnd >= ev.SampleBound - 1; }

}  // namespace quorvane::eventfile
