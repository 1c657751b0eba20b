#pragma once
// Summary records as a unit sends them after "SD", for the tests of the
// summary table, the record list and the guided download.

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::instrument {

// One 48-byte record of a wave-form unit's summary (its event header).
struct WaveEntry {
  uint16_t serial = 1234;
  uint8_t battery = 130;
  uint8_t rateDivisor = 1;  // 1024 samples a second
  uint8_t month = 5, day = 14, year = 3, hour = 10, minute = 0;
  uint8_t gainCode = 0x00;
  uint8_t acoustic = 0;
  bool acousticTimes4 = false;
  uint16_t radial = 0, vertical = 0, transverse = 0;

  std::string Bytes() const {
    std::string b(48, '\0');
    auto put = [&](size_t at, unsigned v) { b[at] = static_cast<char>(v & 0xFF); };
    auto word = [&](size_t at, unsigned v) {
      put(at, v >> 8);
      put(at + 1, v);
    };
    put(6, rateDivisor);
    put(7, acousticTimes4 ? 1 : 0);
    put(8, gainCode);
    put(9, acoustic);
    word(10, radial);
    word(12, vertical);
    word(14, transverse);
    put(36, battery);
    put(37, month);
    put(38, day);
    put(39, year);
    put(40, hour);
    put(41, minute);
    word(44, serial);
    return b;
  }
};

// One 48-byte record of a bar-graph unit's summary (its record block).
struct BarEntry {
  uint16_t serial = 5000;
  uint8_t month = 11, day = 3, year = 26, hour = 8, minute = 0;
  uint8_t endHour = 17, endMinute = 30;
  uint8_t endMonth = 11, endDay = 3, endYear = 26;
  uint16_t seismic = 0;
  uint8_t rangeByte = 0, gainByte = 0x00;
  uint16_t acoustic = 0;  // the acoustic peak word: twice it in hundredths of a millibar
  uint8_t interval = 1;   // minutes a bar

  std::string Bytes() const {
    std::string b(48, '\0');
    auto put = [&](size_t at, unsigned v) { b[at] = static_cast<char>(v & 0xFF); };
    put(4, month);
    put(5, day);
    put(6, year);
    put(7, hour);
    put(8, minute);
    put(9, endHour);
    put(10, endMinute);
    put(17, acoustic >> 8);
    put(18, acoustic);
    put(23, seismic >> 8);
    put(24, seismic);
    put(35, rangeByte);
    put(36, gainByte);
    put(37, interval);
    put(41, endMonth);
    put(42, endDay);
    put(43, endYear);
    put(44, serial >> 8);
    put(45, serial);
    return b;
  }
};

// The reply to "SD": the echo, the header "#" and four characters, the
// records and the closing run of 100 zero bytes.
inline std::string SummaryReply(const std::vector<std::string>& records) {
  std::string reply = "SD #0002";
  for (const std::string& r : records) reply += r;
  return reply + std::string(100, '\0');
}

}  // namespace quorvane::instrument
