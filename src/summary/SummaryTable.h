#pragma once
// The event summary table of the workspace (SummaryTable, SummaryFileNames,
// SummaryHeadings): its dimensioning, its extent, the kind of a row and the
// conversions its writers share.
//
// Columns of a row (wave row / bar row): 0 peak displacement in millionths
// of an inch / 0; 1 serial number (-1 marks a bad row); 2 event number; 3, 4,
// 5 month, day, year (bar: of the start); 6 battery in tenths of a volt; 7
// seismic trigger in counts / 0; 8 acoustic trigger in dB / 0; 9 sample rate
// / bar interval; 10 record length / bars; 11 acoustic peak in hundredths of
// a millibar / in dB; 12, 13, 14 radial, vertical, transverse peaks in counts
// / 12 the seismic peak; 15 peak acceleration in millionths of a g / end
// month; 16..19 acoustic, radial, vertical, transverse frequencies in tenths
// of a hertz / end day, year, hour, minute; 20, 21 hour and minute (bar: of
// the start); 22 the gain divisor; 23 the vector-sum peak in counts. A count
// is 0.01 in/s divided by column 22. A row read from a unit's summary holds
// kNoValue in a column its entry holds no value for, or none that decodes;
// every view shows such a value blank.

#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/DateForms.h"
#include "shell/Workspace.h"

namespace quorvane::summary {

// Rows 0..upper of the table and of the names, every column 0 and every
// name empty (upper below 0 counts as 0).
void DimensionSummary(shell::Workspace& ws, int upper);

// The filled rows are 1..k: row k + 1 is the first whose column 1 is 0, or
// k is the last row when none is.
int SummaryExtent(const shell::Workspace& ws);

// A column value that is no value (see above).
inline constexpr int32_t kNoValue = std::numeric_limits<int32_t>::min();

// A bar row: its name's last three characters are "BAR" (names are stored
// upper case, so the comparison is exact).
bool IsBarName(const QString& name);

// A wave row of a calibration record (a record length it holds, 70 or
// less): its number carries "*" wherever the summary shows it, and
// kCalibrationNote explains the mark.
bool IsCalibrationRow(const shell::SummaryRow& row);
inline constexpr const char* kCalibrationNote = "* Denotes a calibration event.";

// Row r is a bar row: by its name, or, for a row without a name that says
// so, by `barRows` (the workspace's SummaryBarRows; none: by name alone).
bool IsBarRow(const QStringList& names, const std::vector<bool>* barRows, int r);

// The calendar date of year, month and day columns (two-digit years in the
// window of WindowedYear), and the time of day of hour and minute columns.
// None when a column holds kNoValue or the columns make no date or time
// that exists (month 13, 31 April, day 0, hour 30, minute 75): a value is
// never carried into a neighbouring day, month or year. Every view shows
// such a date or time blank and sorts it before every one that exists.
std::optional<CivilDate> RowDate(int year, int month, int day);
std::optional<TimeOfDay> RowTime(int hour, int minute);

// A bar row's start and end (dates or times) as one text, "start - end";
// empty when the row holds neither.
QString SpanText(const QString& start, const QString& end);

// A text field of a record as a column value: kNoValue for an empty field
// (a date or time the record holds none of), else WholeNumber.
int32_t HeldNumber(const std::string& text);

// A text field of an event record as a whole number: blanks around it are
// allowed and an empty text is 0; a decimal part rounds halves to even.
// Anything else is a type mismatch (run-time error 13); a value beyond 32
// bits an overflow (6).
int32_t WholeNumber(const std::string& text);

}  // namespace quorvane::summary
