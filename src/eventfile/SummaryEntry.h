#pragma once
// One entry of a unit's summary of its records (its reply to "SD", and the
// unit summary files saved from it): 48 bytes, the event header of a
// wave-form record or the first 48 bytes of a bar-graph record's block. A
// memory may hold records of both kinds, whatever the unit's mode, so each
// entry is decoded by its own kind, the way the readers decode the record
// itself: a wave-form entry by the header decoder, a bar-graph entry by the
// bar-graph reader's rules. Standard library only.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/DateForms.h"

namespace quorvane::eventfile {

// Size of one entry.
inline constexpr size_t kSummaryEntryBytes = 48;

// Whether an entry (48 bytes) reads as a bar-graph record's block. A
// wave-form record's event header holds its date (month 1-12, day 1-31) and
// time at bytes 37-41 (counted from 0); a bar-graph block holds its start
// date and time and its end time at bytes 4-10, and at bytes 41-42 an end
// month and day or 0 and 0. An entry that reads whole in one layout alone
// is of that kind. One that reads whole in neither is the kind whose
// reading finds fewer values no record of that kind holds (then fewer of
// its own fields below): the date and time fields above, and, of a
// wave-form header, its sample-rate divisor at byte 6 (1, 2, 4, ... 32), its
// flags at byte 7 (0, 1, 16 or 17) and its rate word at 42-43 (bits 15 and
// 8 alone), of a bar-graph block, its range byte at 35 (0-3) and its gain
// byte at 36 (0, 32, 64, 96, 128). So one impossible value (month 13,
// minute 75, hour 30, an unknown gain) never makes a record read as the
// other kind. An entry that reads whole in both layouts, one that holds no
// date bytes in either (erased memory) and one whose two readings fail
// alike take `unitInBarMode`.
bool SummaryEntryIsBar(std::string_view entry, bool unitInBarMode);

// What one entry says. A value that the entry holds none of for its kind,
// or holds in a form its reader cannot decode, is empty: it is never taken
// from another entry.
struct SummaryEntry {
  bool barGraph = false;
  int32_t serial = 0;  // bytes 44-45
  // The date (a bar-graph record: its start), the year with its century as
  // the readers give it, and the time of day. Each is empty when the entry
  // holds none that exists (month 13, 31 April, day 0 of month 0, hour 30,
  // minute 75): it is never carried into a neighbouring day, month or year.
  // An entry without date bytes in either layout (erased memory, a record
  // too short to hold a header) holds no time, gain, peak, level or record
  // length either: all of those are empty, and only its serial number is
  // its own.
  std::optional<CivilDate> date;
  std::optional<TimeOfDay> time;
  // A bar-graph record's end (a 0 in the block's end month, day or year is
  // the start's), empty likewise; always empty for a wave-form record.
  std::optional<CivilDate> endDate;
  std::optional<TimeOfDay> endTime;
  int32_t battery = 0;  // tenths of a volt; a bar-graph record's at its start
  // The gain divisor, 1 / the seismic scale: 1, 2, 4 or 8 (16 on a
  // bar-graph record); empty for a bar-graph gain byte of no known value.
  std::optional<int32_t> gainDivisor;
  // Peaks in counts: radial, vertical and transverse; a bar-graph record's
  // seismic peak (its range factor applied) first and 0 after it. Empty for
  // a word the record's reader cannot store.
  std::array<std::optional<int32_t>, 3> peaks;
  // The acoustic peak in hundredths of a millibar (0: none), the acoustic
  // range applied; empty for a peak the record's reader cannot store.
  std::optional<int32_t> acoustic;
  // A wave-form record's acoustic trigger in dB, the range's increments
  // included; 0 when the header holds no trigger level.
  int32_t acousticTrigger = 0;
  // A bar-graph record's vector-sum peak (counts, its range factor applied;
  // empty when the reader cannot store it), its bar interval in units of 6
  // seconds and the bars its block states.
  std::optional<int32_t> vectorSum = 0;
  int32_t interval = 0;
  int32_t bars = 0;
  // A wave-form record's record length in samples; empty for a bar-graph
  // record and for an entry that holds no record.
  std::optional<int32_t> recordLength;
};

// The columns of a summary row that a date and a time of an entry fill:
// month, day and year from `column` on, or hour and minute; `none` in each
// where the entry holds no date or time that exists.
template <size_t N>
void PutDateColumns(std::array<int32_t, N>& row, size_t column, const std::optional<CivilDate>& date, int32_t none) {
  row.at(column) = date ? date->month : none;
  row.at(column + 1) = date ? date->day : none;
  row.at(column + 2) = date ? date->year : none;
}
template <size_t N>
void PutTimeColumns(std::array<int32_t, N>& row, size_t column, const std::optional<TimeOfDay>& time, int32_t none) {
  row.at(column) = time ? time->hour : none;
  row.at(column + 1) = time ? time->minute : none;
}

// Decodes an entry of 48 bytes (fewer count 0 where missing) by its kind
// (SummaryEntryIsBar). Wave-form entries go through DecodeHeader, without
// the program's special gains.
SummaryEntry DecodeSummaryEntry(std::string_view entry, bool unitInBarMode);

}  // namespace quorvane::eventfile
