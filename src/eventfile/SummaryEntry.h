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

namespace quorvane::eventfile {

// Size of one entry.
inline constexpr size_t kSummaryEntryBytes = 48;

// Whether an entry (48 bytes) reads as a bar-graph record's block: a
// wave-form record's event header holds a date (month 1-12, day 1-31) and a
// time at bytes 37-41 (counted from 0), where a bar-graph block holds none;
// a bar-graph block holds its start date and time and its end time at bytes
// 4-10, and at bytes 41-42 an end month and day or 0 and 0. An entry that
// reads as both or as neither takes `unitInBarMode`.
bool SummaryEntryIsBar(std::string_view entry, bool unitInBarMode);

// What one entry says. A value that the entry holds none of for its kind,
// or holds in a form its reader cannot decode, is empty: it is never taken
// from another entry.
struct SummaryEntry {
  bool barGraph = false;
  int32_t serial = 0;  // bytes 44-45
  // The date and time (a bar-graph record: its start); the year with its
  // century, as the readers give it.
  int32_t month = 0, day = 0, year = 0, hour = 0, minute = 0;
  // A bar-graph record's end: a day of 0 in the block is the start's (0 for
  // a wave-form record).
  int32_t endMonth = 0, endDay = 0, endYear = 0, endHour = 0, endMinute = 0;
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
};

// Decodes an entry of 48 bytes (fewer count 0 where missing) by its kind
// (SummaryEntryIsBar). Wave-form entries go through DecodeHeader, without
// the program's special gains.
SummaryEntry DecodeSummaryEntry(std::string_view entry, bool unitInBarMode);

}  // namespace quorvane::eventfile
