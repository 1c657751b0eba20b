#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "eventfile/CharStream.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"

namespace quorvane::eventfile {
namespace {

// The file's bytes by position 1..length; index 0 holds 0. Reading outside is
// a subscript failure. A byte is read from the file when it is first asked
// for.
class ByteBuffer {
 public:
  ByteBuffer(FileBytes& file, long long length) : file_(file), length_(length) {}
  unsigned operator()(long long position) const {
    if (position < 0 || position > length_) throw RuntimeError(kErrSubscript);
    if (position == 0) return 0;
    const size_t index = static_cast<size_t>(position - 1);
    return index < file_.Fill(index + 1) ? static_cast<unsigned char>(file_.Held()[index]) : 0u;
  }
  long long Length() const { return length_; }

 private:
  FileBytes& file_;
  long long length_;
};

// A word in signed 16-bit arithmetic: a high byte of 128 or more overflows.
int16_t Word(unsigned high, unsigned low) { return ToInt16(256LL * high + low); }

// The bytes before bar 1, and the bytes of a bar.
constexpr long long kBlockBytes = 50;
constexpr long long kBarBytes = 5;
// The most bars a record can state (a positive 16-bit count).
constexpr long long kMostBars = 32767;

// How many bytes of the record block starting at index `from` of the file
// are the record's own: up to the first trailer a writer puts behind a
// record (a line end, then "#CalDate" or "#Comments"), or the end of the
// file. Only the room the largest record needs is searched.
long long RecordBlockBytes(FileBytes& file, size_t from) {
  static const std::string_view kMarkers[] = {"\r\n#CalDate", "\r\n#Comments"};
  const size_t room = static_cast<size_t>(kBlockBytes + kBarBytes * kMostBars) + 16;
  const size_t held = file.Fill(from + room);
  if (held <= from) return 0;
  const std::string_view block = file.Held().substr(from, std::min(room, held - from));
  size_t end = std::string_view::npos;
  for (std::string_view marker : kMarkers) end = std::min(end, block.find(marker));
  // Without a trailer the record runs to the end of the file, or past the
  // room of any record.
  return static_cast<long long>(end != std::string_view::npos ? end : block.size());
}

// A date or a time of day the record cannot hold is none: its fields are
// left empty, never carried into a neighbouring day, month or year.
void KeepPossibleDate(std::string& year, std::string& month, std::string& day) {
  if (DateOfFields(year, month, day)) return;
  year.clear();
  month.clear();
  day.clear();
}
void KeepPossibleTime(std::string& hour, std::string& minute) {
  if (TimeOfFields(hour, minute)) return;
  hour.clear();
  minute.clear();
}

// The start plus `seconds`, into the record's end fields; a start that is no
// date and time of day leaves them as they are.
void EndAfter(const CurrentEvent& ev, BarEvent& bar, long long seconds) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  try {
    year = std::stoi(ev.EventYear), month = std::stoi(ev.EventMonth), day = std::stoi(ev.EventDay);
    hour = std::stoi(ev.EventHour), minute = std::stoi(ev.EventMinute);
  } catch (const std::exception&) {
    return;
  }
  if (!IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59) return;
  const long long minutes = hour * 60LL + minute + seconds / 60;
  const CivilDate end = DateSerial(year, month, day + static_cast<int>(minutes / 1440));
  bar.BarEndYear = std::to_string(end.year);
  bar.BarEndMonth = std::to_string(end.month);
  bar.BarEndDay = std::to_string(end.day);
  bar.BarEndHour = std::to_string(minutes % 1440 / 60);
  bar.BarEndMinute = std::to_string(minutes % 60);
}

// A record whose data ends before its stated count: its peaks are those of
// the bars read and it ends with its last bar read. The battery readings
// stay the unit's own.
void KeepToBarsRead(const CurrentEvent& ev, BarEvent& bar) {
  int acoustic = 0;
  int16_t seismic = 0, vectorSum = 0;
  for (int32_t j = 1; j <= bar.BarCount; ++j) {
    acoustic = std::max<int>(acoustic, bar.BarData(0, j));
    seismic = std::max(seismic, bar.BarData(1, j));
    vectorSum = std::max(vectorSum, bar.BarData(2, j));
  }
  // A bar's acoustic byte is a pressure of byte x 2 / 100 millibars, as the
  // header's peak word is.
  bar.BarAcousticPeak = acoustic > 0 ? RoundI(20.0 * std::log10(2.0 * acoustic / 100.0 / 2e-7)) : 0;
  bar.BarSeismicPeak = seismic;
  bar.BarVectorSumPeak = vectorSum;
  EndAfter(ev, bar, 6LL * bar.BarInterval * bar.BarCount);
}

// The read; false when it ended before its last step.
bool ReadBars(EventWorkspace& ws, bool& scaleTaken) {
  BarEvent& bar = ws.Bar;
  CurrentEvent& ev = ws.Current;
  try {
    const bool headerOnly = ws.Status.ModeFlag == kModeInformation;
    FileBytes file(ev.EventFileName, std::numeric_limits<size_t>::max());
    std::error_code ec;
    const auto size = std::filesystem::file_size(ev.EventFileName, ec);
    if (ec) throw RuntimeError(kErrFileNotFound);
    if (size < 5) return false;
    const ByteBuffer whole(file, static_cast<long long>(size));

    // The header line ends within the first bytes of a record; a file
    // without a line end there holds none.
    long long lf = -1;
    const long long searched = std::min<long long>(whole.Length(), static_cast<long long>(kHeaderReadLimit));
    for (long long i = 1; i <= searched; ++i) {
      if (whole(i - 1) == 13 && whole(i) == 10) {
        lf = i;
        break;
      }
    }
    if (lf < 0) return false;
    auto digit = [&](long long pos) -> int {
      unsigned c = whole(pos);
      return c >= '0' && c <= '9' ? static_cast<int>(c - '0') : 0;
    };
    const int number = 100 * digit(lf - 4) + 10 * digit(lf - 3) + digit(lf - 2);
    bar.BarEventNumber = FormatNumber(number, "000");

    // The record is the block up to the trailers: nothing of them is read
    // as a field or a bar.
    const long long blockBytes = RecordBlockBytes(file, static_cast<size_t>(lf));
    const ByteBuffer b(file, lf + blockBytes);
    const long long base = lf + 1;  // offset 0 of the record block
    auto at = [&](long long offset) { return b(base + offset); };

    ev.EventMonth = std::to_string(at(4));
    ev.EventDay = std::to_string(at(5));
    ev.EventYear = FourDigitYear(at(6));
    ev.EventHour = std::to_string(at(7));
    ev.EventMinute = std::to_string(at(8));
    KeepPossibleDate(ev.EventYear, ev.EventMonth, ev.EventDay);
    KeepPossibleTime(ev.EventHour, ev.EventMinute);
    bar.BarEndHour = std::to_string(at(9));
    bar.BarEndMinute = std::to_string(at(10));
    KeepPossibleTime(bar.BarEndHour, bar.BarEndMinute);
    bar.BarStartVoltage = BarVoltage(at(11));
    bar.BarEndVoltage = BarVoltage(at(12));

    const int16_t acoustic = ToInt16(2LL * Word(at(17), at(18)));
    bar.BarAcousticPeak = acoustic > 0 ? RoundI(20.0 * std::log10(acoustic / 100.0 / 2e-7)) : 0;

    const int factor = BarRangeFactor(at(35));
    // An unknown gain leaves the no-event scale 1.
    const std::optional<float> scale = BarGainScale(at(36));
    if (scale) ev.SeismicScale = *scale;
    scaleTaken = scale.has_value();
    bar.BarGainKnown = scaleTaken;
    bar.BarSeismicPeak = ToInt16(static_cast<long long>(factor) * Word(at(23), at(24)));
    bar.BarVectorSumPeak = ToInt16(static_cast<long long>(factor) * Word(at(29), at(30)));
    bar.BarInterval = static_cast<int16_t>(10 * at(37));
    if (bar.BarInterval == 0) bar.BarInterval = 1;

    // A 0 takes the start's own byte, as the record holds it.
    bar.BarEndMonth = std::to_string(at(41) == 0 ? at(4) : at(41));
    bar.BarEndDay = std::to_string(at(42) == 0 ? at(5) : at(42));
    bar.BarEndYear = FourDigitYear(at(43) == 0 ? at(6) : at(43));
    KeepPossibleDate(bar.BarEndYear, bar.BarEndMonth, bar.BarEndDay);
    ev.SerialNumber = std::to_string(256u * at(44) + at(45));
    const int16_t stated = Word(at(46), at(47));
    // A block that ends before its first bar holds no record.
    if (blockBytes < kBlockBytes) return false;
    if (stated <= 0) {
      bar.BarCount = stated;
      bar.BarData.Reset(3, bar.BarCount);
      return true;
    }

    // The bytes of the bars behind the block. A line end behind a record is
    // never bar data, and a record cut short in transit may come with one
    // behind it (a review writes the record and a line end). A block that
    // ends in CR LF ends with that line end, unless it holds exactly the
    // bytes of its stated bars: a whole record, whose last bar may well end
    // in the bytes 13, 10. (A whole record with a line end behind it holds
    // two bytes past its last bar, and still reads whole.)
    long long barBytes = blockBytes - kBlockBytes;
    if (barBytes != kBarBytes * stated && barBytes >= 2 && at(blockBytes - 2) == 13 && at(blockBytes - 1) == 10)
      barBytes -= 2;
    // The whole bars the file holds, up to the stated count; a bar whose
    // word cannot be read ends them too.
    const int32_t room = static_cast<int32_t>(std::min<long long>(stated, barBytes / kBarBytes));
    auto barAt = [&](int32_t j, auto&& byte) -> std::array<int16_t, 3> {
      const long long k = kBlockBytes + kBarBytes * (j - 1);
      return {static_cast<int16_t>(byte(k)), ToInt16(static_cast<long long>(factor) * Word(byte(k + 1), byte(k + 2))),
              ToInt16(static_cast<long long>(factor) * Word(byte(k + 3), byte(k + 4)))};
    };
    std::vector<std::array<int16_t, 3>> bars;
    bars.reserve(static_cast<size_t>(room));
    try {
      for (int32_t j = 1; j <= room; ++j) bars.push_back(barAt(j, at));
    } catch (const RuntimeError&) {
      // The bars before it stand.
    }
    bar.BarCount = static_cast<int32_t>(bars.size());
    bar.BarData.Reset(3, bar.BarCount);
    for (int32_t j = 1; j <= bar.BarCount; ++j)
      for (int row = 0; row < 3; ++row) bar.BarData(row, j) = bars[static_cast<size_t>(j - 1)][static_cast<size_t>(row)];
    if (bar.BarCount < stated) {
      bar.BarDataEnd = bar.BarCount;
      KeepToBarsRead(ev, bar);
    }
    if (headerOnly) {
      // A read of the header alone holds the bytes of the first 101 only:
      // the bars behind them read as 0.
      auto held = [&](long long offset) { return base + offset <= 101 ? at(offset) : 0u; };
      for (int32_t j = 1; j <= bar.BarCount; ++j) {
        const std::array<int16_t, 3> shown = barAt(j, held);
        for (int row = 0; row < 3; ++row) bar.BarData(row, j) = shown[static_cast<size_t>(row)];
      }
    }
    return true;
  } catch (const RuntimeError&) {
    // A damaged record ends the read silently; the fields read so far stay.
    return false;
  }
}

}  // namespace

std::optional<float> BarGainScale(unsigned gainByte) {
  switch (gainByte) {
    case 0: return 1.0f;
    case 32: return 0.5f;
    case 64: return 0.25f;
    case 96: return 0.125f;
    case 128: return 0.0625f;
    default: return std::nullopt;
  }
}

int BarRangeFactor(unsigned rangeByte) { return (rangeByte & 1) ? 2 : (rangeByte & 2) ? 4 : 1; }

float BarVoltage(unsigned batteryByte) { return 75.0f / 255.0f * static_cast<float>(batteryByte) / 10.0f; }

void ReadBarEvent(EventWorkspace& ws) {
  BarEvent& bar = ws.Bar;
  CurrentEvent& ev = ws.Current;
  // Nothing of the record or event read before stays: the bars go too,
  // and no event's peaks, heading lines or calibration date stand beside
  // the record's start. The window of bars shown is the caller's.
  ResetBarEvent(bar);
  const int32_t left = ev.LeftSample, right = ev.RightSample;
  ResetEvent(ev);
  ev.LeftSample = left;
  ev.RightSample = right;
  ev.SerialNumber.assign(1, '0');
  bool scaleTaken = false;
  // A read that ends before the file's gain leaves no earlier scale either.
  if (!ReadBars(ws, scaleTaken) && !scaleTaken) ev.SeismicScale = 1.0f;
}

}  // namespace quorvane::eventfile
