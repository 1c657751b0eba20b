#pragma once
// The guided download's view of a unit: the identity the finder reads, the
// summary table built from the unit's summary of records, and the texts of
// the record list that the simple window and the command-line tool show.
// Pure functions over plain records: no line, no window.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/StringTable.h"

namespace quorvane::instrument {

// The unit found by the finder. The main window clears the calibration
// date and the gain and sets both numbers to -1 before each search; the
// mode and the version keep the previous search's values.
struct InstrumentIdentity {
  std::string InstMode;           // "Wave" or "Bar"; "" before any unit was found
  int32_t InstSerialNumber = -1;  // -1: not read
  std::string InstCalDate;        // as files hold dates (FileDate); "-1" when its query failed and the user went on
  std::string InstGain;           // "X1", "X2", "X4", "X8"; "" for a gain byte of no known value; "-1" failed
  int32_t InstLastEvent = -1;     // -1: not read
  std::string InstEpromVersion;   // "" when the version query failed
};

// The summary table: whole-number rows 0..341 of 24 columns; row 0 is not
// used, rows 1..WorkCount hold the records kept. Columns: 1 serial number,
// 2 event number (the record's position in the unit's summary, from 0),
// 3/4/5 month, day, year with its century (bar: start), 6 battery (wave), 11
// acoustic peak in hundredths of a millibar, 12 radial peak (bar: seismic
// peak), 13/14 vertical and transverse peaks (wave), 15/16/17 end month,
// day, year (bar), 18/19 end hour and minute (bar), 20/21 hour and minute
// (bar: start), 22 the gain multiplier that divides the peak counts. Each
// row is read by its own record's kind (barGraph). Columns 11 to 14 and 22
// hold kNotHeld where the record holds no value, or none that decodes, and
// so do the date columns (3 to 5, 15 to 17) and the time columns (18 to 21)
// of a date or time the record holds none of that exists.
struct SummaryTable {
  static constexpr int kRows = 342;
  static constexpr int kColumns = 24;
  using Row = std::array<int32_t, kColumns>;
  std::vector<Row> rows = std::vector<Row>(kRows, Row{});
  std::vector<bool> barGraph = std::vector<bool>(kRows, false);  // the row is a bar-graph record's
  int32_t& operator()(int row, int column) { return rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)); }
  int32_t operator()(int row, int column) const { return rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)); }
  bool BarGraph(int row) const { return barGraph.at(static_cast<size_t>(row)); }
};

// A column of a summary row whose record holds no value for it.
inline constexpr int32_t kNotHeld = -1;

// Size of one record of the unit's summary.
inline constexpr size_t kSummaryRecordSize = 48;
// The most records the table holds.
inline constexpr int kSummaryRecordLimit = SummaryTable::kRows - 1;

// Re-creates `table` from the unit's reply to "SD" and returns the number
// of records kept (WorkCount). The summary starts after the first "SD "
// (else after the reply's first two characters); its first record lies five
// characters after its first "#"; records are 48 bytes each up to the end
// of the reply, whose last character is never a record's: a record cut
// short there ends the list, none of its bytes taken from another record. A unit's memory may hold records of both kinds, whatever
// its mode: each record is decoded as its own kind, a wave-form record's
// event header as the event reader decodes it, a bar-graph record's block
// as the bar-graph reader does (eventfile::DecodeSummaryEntry). `wave`, the
// unit's mode, decides only for a record that reads whole as both kinds,
// holds no date bytes or fails alike as either (SummaryEntryIsBar): one
// impossible value never makes a record read as the other kind. A record
// whose serial number is 0, and whose battery is 0 or which is a bar-graph
// record, is empty and dropped, but still counts for the event numbers of
// the records after it. A value a record does not
// hold (a bar-graph gain byte of no known value, a peak the header decoder
// cannot store) is kNotHeld, never another record's.
int16_t ReadSummary(const std::string& reply, bool wave, SummaryTable& table);

// The year of a two-digit year field as the unit stores it: 0..29 are
// 2000..2029, 30..99 are 1930..1999, larger values are the year itself.
int UnitYear(int field);

// The date of a summary row's columns `yearColumn`, `monthColumn` and
// `dayColumn` (a year of two digits in the window of UnitYear); none when
// a column is not held or they make no date that exists (nothing is
// carried into a neighbouring month or year).
std::optional<CivilDate> RowDate(const SummaryTable& table, int row, int monthColumn = 3, int dayColumn = 4,
                                 int yearColumn = 5);

// The date of a list row's record as its file name holds it, "yyyymmdd";
// empty for a record that holds no date that exists, whose file name then
// holds none.
std::string FileNameDate(const SummaryTable& table, int row);

// One line of the record list: the texts of cells 1..6 (cell 0 holds the
// user's mark) and the summary row it shows.
struct RecordRow {
  std::string Number;          // event number, "000"
  std::string Date;            // short date; empty for a record without a date that exists
  std::string Time;            // "HH:MM"; bar-graph records "HH:MM - HH:MM"; a time that does not exist is empty
  std::string PpvInches;       // "0.00##"; empty when the row's gain or a peak is not held
  std::string PpvMillimetres;  // likewise
  std::string Acoustic;        // whole decibels, "<100" without an acoustic peak, empty when not held
  int SummaryRow = 0;
  bool BarGraph = false;       // the row is a bar-graph record's
};

// The record list of rows 1..workCount of `table`, newest first (by date,
// time and event number; a record without a date or time sorts as the
// oldest); each row shows its own record's values, in the form of its kind.
std::vector<RecordRow> RecordList(const SummaryTable& table, int workCount, const DateLocale& dates = {},
                                  const NumberLocale& numbers = {});

// The headings of the record list's seven columns.
std::array<std::string, 7> RecordListHeadings(const StringTable& strings);

// The six lines of the simple window's identity list, the calibration date
// in the short date of `dates`.
std::vector<std::string> IdentityLines(const InstrumentIdentity& identity, const StringTable& strings,
                                       const DateLocale& dates = {});

}  // namespace quorvane::instrument
