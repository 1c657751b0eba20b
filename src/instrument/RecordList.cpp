/*
 * Decodes the unit's summary reply into a table of whole numbers and turns that table into the
 * texts of the record list. ReadSummary rebuilds the table and returns the row count, which
 * RecordList needs to know how far to read. Dates and times pass through RowDate and Clock, which
 * give nothing for a value that does not exist, so sorting and display treat such a record alike.
 * The headings and identity lines use the string table and never touch the summary.
 */
#include "instrument/RecordList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/FileDates.h"
#include "eventfile/SummaryEntry.h"

namespace quorvane::instrument {
namespace {

// Keys passed to StringTable::Text; a changed number shows another caption.
enum RecordListText : int {
  kTextSerialNumber = 1518,
  kTextCalibrationDate = 1520,
  kTextCalibrationUnavailable = 1521,
  kTextTransducerType = 1522,
  kTextTransducerUnavailable = 1523,
  kTextLastRecordNumber = 1524,
  kTextEpromVersion = 1526,
  kTextEpromUnavailable = 1527,
  kTextSelected = 1528,
  kTextNumber = 1529,
  kTextDate = 1530,
  kTextTime = 1531,
  kTextAcoustic = 1532,
  kTextOperatingMode = 1537,
  kTextModeUnavailable = 1538,
};

// Pads with zeros up to `width` and never cuts a longer value. The sort keys of RecordList rely on
// the padding, since they are compared as text.
std::string Digits(long value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*ld", width, value);
  return buf;
}

// "HH:MM" of a row's hour and minute columns; empty for a time not held.
std::string Clock(const SummaryTable& table, int row, int hourColumn) {
  const int32_t hour = table(row, hourColumn), minute = table(row, hourColumn + 1);
  if (!IsValidTime(hour, minute)) return {};
  return Digits(hour, 2) + ":" + Digits(minute, 2);
}

}  // namespace

int UnitYear(int field) { return WindowedYear(field); }

std::optional<CivilDate> RowDate(const SummaryTable& table, int row, int monthColumn, int dayColumn, int yearColumn) {
  const int32_t month = table(row, monthColumn), day = table(row, dayColumn), yearField = table(row, yearColumn);
  // The marker is tested before the year is windowed, because UnitYear takes any integer as a year
  // field.
  if (month == kNotHeld || day == kNotHeld || yearField == kNotHeld) return std::nullopt;
  const int year = UnitYear(yearField);
  if (!IsValidDate(year, month, day)) return std::nullopt;
  return CivilDate{year, month, day};
}

std::string FileNameDate(const SummaryTable& table, int row) {
  const std::optional<CivilDate> date = RowDate(table, row);
  return date ? FormatDate(*date, "yyyyMMdd") : std::string();
}

int16_t ReadSummary(const std::string& reply, bool wave, SummaryTable& table) {
  // Cleared before the reply is looked at, so a reply without "#" leaves an empty table and not
  // the rows of an earlier unit.
  table = SummaryTable{};
  const size_t sd = reply.find("SD ");
  const std::string summary = sd != std::string::npos ? reply.substr(sd + 3) : reply.size() > 2 ? reply.substr(2) : "";
  const size_t hash = summary.find('#');
  if (hash == std::string::npos) return 0;

  int16_t workCount = 0;
  int position = 0;
  std::string b(kSummaryRecordSize, '\0');
  // With "#" at index 2 the first record takes 7 to 54, and the summary needs at least 56
  // characters for it to count, because one character must follow the record.
  for (size_t start = hash + 5; start < summary.size(); start += kSummaryRecordSize) {
    if (workCount + 1 > kSummaryRecordLimit) break;
    // A record cut short at the reply's end (the reply's last character
    // is the end mark's) holds none of its values whole, and no byte is
    // taken from the record before: it is not listed.
    if (start + kSummaryRecordSize >= summary.size()) break;
    // Two counters: workCount is the table row and is taken back for an empty record, position is
    // the place in the unit and is not. Of three records with the second empty, rows 1 and 2 get
    // event numbers 0 and 2.
    ++workCount;
    ++position;
    b.assign(summary, start, kSummaryRecordSize);
    const eventfile::SummaryEntry e = eventfile::DecodeSummaryEntry(b, !wave);
    auto held = [](const std::optional<int32_t>& value) { return value.value_or(kNotHeld); };

    SummaryTable::Row& row = table.rows[static_cast<size_t>(workCount)];
    row = SummaryTable::Row{};
    row[1] = e.serial;
    row[2] = position - 1;
    eventfile::PutDateColumns(row, 3, e.date, kNotHeld);
    row[11] = held(e.acoustic);
    row[12] = held(e.peaks[0]);
    eventfile::PutTimeColumns(row, 20, e.time, kNotHeld);
    row[22] = held(e.gainDivisor);
    // The columns of the other kind stay 0, not kNotHeld, so a reader must check barGraph before
    // it uses columns 6, 13 to 19.
    if (!e.barGraph) {
      row[6] = e.battery;
      row[13] = held(e.peaks[1]);
      row[14] = held(e.peaks[2]);
    } else {
      eventfile::PutDateColumns(row, 15, e.endDate, kNotHeld);
      eventfile::PutTimeColumns(row, 18, e.endTime, kNotHeld);
    }
    table.barGraph[static_cast<size_t>(workCount)] = e.barGraph;
    // Column 6 is still 0 for a bar-graph record, so there the serial number alone decides.
    // Clearing the row and its kind frees it for the next record.
    if (row[1] == 0 && row[6] == 0) {
      row = SummaryTable::Row{};
      table.barGraph[static_cast<size_t>(workCount)] = false;
      --workCount;
    }
  }
  return workCount;
}

std::vector<RecordRow> RecordList(const SummaryTable& table, int workCount, const DateLocale& dates,
                                  const NumberLocale& numbers) {
  // A key reads "20240305 14:07 012", fixed in width so that text order is time order. A missing
  // date leaves a leading blank, which sorts below any digit.
  struct Keyed {
    std::string key;
    int row;
  };
  std::vector<Keyed> order;
  // Bounds a count that does not belong to this table, as row access beyond the last row throws.
  const int rows = std::clamp(workCount, 0, kSummaryRecordLimit);
  // A date or time not held sorts before every one held: as the oldest.
  for (int r = 1; r <= rows; ++r)
    order.push_back({FileNameDate(table, r) + " " + Clock(table, r, 20) + " " + Digits(table(r, 2), 3), r});
  // Newest first.
  std::stable_sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) { return a.key > b.key; });

  std::vector<RecordRow> list;
  list.reserve(order.size());
  for (const Keyed& k : order) {
    const int r = k.row;
    const bool wave = !table.BarGraph(r);
    RecordRow row;
    row.SummaryRow = r;
    row.BarGraph = !wave;
    row.Number = Digits(table(r, 2), 3);
    const std::optional<CivilDate> date = RowDate(table, r);
    row.Date = date ? ShortDate(*date, dates) : std::string();
    row.Time = Clock(table, r, 20);
    if (!wave) {
      // If just one of the two times is held, the dash stays and shows which side is missing; with
      // neither, the cell is empty.
      const std::string end = Clock(table, r, 18);
      if (!row.Time.empty() || !end.empty()) row.Time += " - " + end;
    }
    // The largest peak is known only when every peak is.
    const int32_t peak = wave ? std::max({table(r, 12), table(r, 13), table(r, 14)}) : table(r, 12);
    // The minimum finds a kNotHeld (-1) among the three peaks, which the maximum would hide.
    const bool peaksHeld = wave ? std::min({table(r, 12), table(r, 13), table(r, 14)}) != kNotHeld : peak != kNotHeld;
    // Counts are hundredths of an inch per second before the division; 0.254 is 0.01 times 25.4. A
    // peak of 150 with multiplier 2 gives 0.75 in/s and 19.05 mm/s. The test above 0 keeps out
    // both a zero divisor and kNotHeld.
    if (const int32_t multiplier = table(r, 22); multiplier > 0 && peaksHeld) {
      row.PpvInches = FormatNumber(peak * 0.01 / multiplier, "0.00##", numbers);
      row.PpvMillimetres = FormatNumber(peak * 0.254 / multiplier, "0.00##", numbers);
    }
    const int32_t acoustic = table(r, 11);
    // Sound level relative to 0.0000002 millibar (20 micropascals): a column value of 20 is 0.2
    // millibar, a ratio of one million, so 120 dB. Zero has no logarithm and gets the fixed text.
    if (acoustic != kNotHeld)
      row.Acoustic = acoustic <= 0 ? "<100" : FormatNumber(20.0 * std::log10(acoustic / 100.0 / 0.0000002), "0", numbers);
    list.push_back(std::move(row));
  }
  return list;
}

std::array<std::string, 7> RecordListHeadings(const StringTable& strings) {
  // The order must match the cells of RecordRow, after the mark's column.
  return {strings.Text(kTextSelected), strings.Text(kTextNumber), strings.Text(kTextDate), strings.Text(kTextTime),
          "PPV (in/s)",                "PPV (mm/s)",              strings.Text(kTextAcoustic)};
}

std::vector<std::string> IdentityLines(const InstrumentIdentity& id, const StringTable& strings,
                                       const DateLocale& dates) {
  // An empty value replaces the whole line, caption included, with the unavailable text.
  auto line = [&](const std::string& value, int caption, int unavailable) {
    return value.empty() ? strings.Text(unavailable) : strings.Text(caption) + ": " + value;
  };
  // A calibration text that does not read as a date is shown as it stands.
  const std::optional<CivilDate> calibration = ReadFileDate(id.InstCalDate);
  return {line(id.InstMode, kTextOperatingMode, kTextModeUnavailable),
          strings.Text(kTextSerialNumber) + ": " + std::to_string(id.InstSerialNumber),
          line(calibration ? ShortDate(*calibration, dates) : id.InstCalDate, kTextCalibrationDate,
               kTextCalibrationUnavailable),
          line(id.InstGain, kTextTransducerType, kTextTransducerUnavailable),
          strings.Text(kTextLastRecordNumber) + ": " + std::to_string(id.InstLastEvent),
          line(id.InstEpromVersion, kTextEpromVersion, kTextEpromUnavailable)};
}

}  // namespace quorvane::instrument
