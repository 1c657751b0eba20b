#include "instrument/RecordList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/FileDates.h"

namespace quorvane::instrument {
namespace {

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

// The gain multiplier of a gain code; 0 for a code of no known value.
int GainMultiplier(unsigned code) {
  switch (code) {
    case 0x00: return 1;
    case 0x20: return 2;
    case 0x40: return 4;
    case 0x60: return 8;
    case 0x80: return 16;
    default: return 0;
  }
}

std::string Digits(long value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*ld", width, value);
  return buf;
}

}  // namespace

int UnitYear(int field) { return WindowedYear(field); }

CivilDate RowDate(const SummaryTable& table, int row, int monthColumn, int dayColumn, int yearColumn) {
  return DateSerial(UnitYear(table(row, yearColumn)), table(row, monthColumn), table(row, dayColumn));
}

int16_t ReadSummary(const std::string& reply, bool wave, SummaryTable& table) {
  table = SummaryTable{};
  const size_t sd = reply.find("SD ");
  const std::string summary = sd != std::string::npos ? reply.substr(sd + 3) : reply.size() > 2 ? reply.substr(2) : "";
  const size_t hash = summary.find('#');
  if (hash == std::string::npos) return 0;

  int16_t workCount = 0;
  int position = 0;
  int multiplier = 0;
  std::array<unsigned, kSummaryRecordSize> b{};
  for (size_t start = hash + 5; start < summary.size(); start += kSummaryRecordSize) {
    if (workCount + 1 > kSummaryRecordLimit) break;
    ++workCount;
    ++position;
    // A byte at the reply's very end, or beyond it, keeps the previous
    // record's value.
    for (size_t k = 0; k < kSummaryRecordSize; ++k)
      if (start + k + 1 < summary.size()) b[k] = static_cast<unsigned char>(summary[start + k]);
    auto word = [&](size_t k) { return static_cast<int32_t>(b[k] * 256 + b[k + 1]); };

    SummaryTable::Row& row = table.rows[static_cast<size_t>(workCount)];
    row = SummaryTable::Row{};
    row[1] = word(44);
    row[2] = position - 1;
    unsigned gainCode;
    if (wave) {
      row[3] = static_cast<int32_t>(b[37]);
      row[4] = static_cast<int32_t>(b[38]);
      row[5] = static_cast<int32_t>(b[39]);
      row[6] = static_cast<int32_t>(b[36]);
      row[11] = static_cast<int32_t>(b[9] * ((b[7] & 1) ? 4 : 2));
      row[12] = word(10);
      row[13] = word(12);
      row[14] = word(14);
      row[20] = static_cast<int32_t>(b[40] >= 128 ? b[40] - 128 : b[40]);
      row[21] = static_cast<int32_t>(b[41]);
      gainCode = b[8];
    } else {
      const int factor = (b[35] & 1) ? 2 : (b[35] & 2) ? 4 : 1;
      row[3] = static_cast<int32_t>(b[4]);
      row[4] = static_cast<int32_t>(b[5]);
      row[5] = static_cast<int32_t>(b[6]);
      row[11] = static_cast<int32_t>(b[9] * 2);
      row[12] = word(23) * factor;
      row[15] = static_cast<int32_t>(b[41]);
      row[16] = static_cast<int32_t>(b[42]);
      row[17] = static_cast<int32_t>(b[43]);
      row[18] = static_cast<int32_t>(b[9]);
      row[19] = static_cast<int32_t>(b[10]);
      row[20] = static_cast<int32_t>(b[7]);
      row[21] = static_cast<int32_t>(b[8]);
      gainCode = b[36];
    }
    // A gain code of no known value keeps the multiplier of the record before.
    if (const int m = GainMultiplier(gainCode); m != 0) multiplier = m;
    row[22] = multiplier;
    if (row[1] == 0 && row[6] == 0) {
      row = SummaryTable::Row{};
      --workCount;
    }
  }
  return workCount;
}

std::vector<RecordRow> RecordList(const SummaryTable& table, int workCount, bool wave, const DateLocale& dates,
                                  const NumberLocale& numbers) {
  struct Keyed {
    std::string key;
    int row;
  };
  std::vector<Keyed> order;
  const int rows = std::clamp(workCount, 0, kSummaryRecordLimit);
  for (int r = 1; r <= rows; ++r)
    order.push_back({FormatDate(RowDate(table, r), "yyyyMMdd") + Digits(table(r, 20), 2) + ":" +
                         Digits(table(r, 21), 2) + Digits(table(r, 2), 3),
                     r});
  // Newest first.
  std::stable_sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) { return a.key > b.key; });

  std::vector<RecordRow> list;
  list.reserve(order.size());
  for (const Keyed& k : order) {
    const int r = k.row;
    RecordRow row;
    row.SummaryRow = r;
    row.Number = Digits(table(r, 2), 3);
    row.Date = ShortDate(RowDate(table, r), dates);
    row.Time = Digits(table(r, 20), 2) + ":" + Digits(table(r, 21), 2);
    if (!wave) row.Time += " - " + Digits(table(r, 18), 2) + ":" + Digits(table(r, 19), 2);
    const int32_t peak = wave ? std::max({table(r, 12), table(r, 13), table(r, 14)}) : table(r, 12);
    if (const int32_t multiplier = table(r, 22); multiplier != 0) {
      row.PpvInches = FormatNumber(peak * 0.01 / multiplier, "0.00##", numbers);
      row.PpvMillimetres = FormatNumber(peak * 0.254 / multiplier, "0.00##", numbers);
    }
    const int32_t acoustic = table(r, 11);
    row.Acoustic = acoustic <= 0 ? "<100" : FormatNumber(20.0 * std::log10(acoustic / 100.0 / 0.0000002), "0", numbers);
    list.push_back(std::move(row));
  }
  return list;
}

std::array<std::string, 7> RecordListHeadings(const StringTable& strings) {
  return {strings.Text(kTextSelected), strings.Text(kTextNumber), strings.Text(kTextDate), strings.Text(kTextTime),
          "PPV (in/s)",                "PPV (mm/s)",              strings.Text(kTextAcoustic)};
}

std::vector<std::string> IdentityLines(const InstrumentIdentity& id, const StringTable& strings,
                                       const DateLocale& dates) {
  auto line = [&](const std::string& value, int caption, int unavailable) {
    return value.empty() ? strings.Text(unavailable) : strings.Text(caption) + ": " + value;
  };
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
