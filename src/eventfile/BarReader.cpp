#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "eventfile/CharStream.h"
#include "eventfile/EventReader.h"

namespace quorvane::eventfile {
namespace {

// The file's bytes by position 1..length; index 0 holds 0. Reading outside is
// a subscript failure. A byte is read from the file when it is first asked
// for; a header-only read takes the first 101 bytes, and the bytes behind
// them read as 0.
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

// The read; false when it ended before its last step.
bool ReadBars(EventWorkspace& ws, bool& scaleTaken) {
  BarEvent& bar = ws.Bar;
  CurrentEvent& ev = ws.Current;
  try {
    const bool headerOnly = ws.Status.ModeFlag == kModeInformation;
    FileBytes file(ev.EventFileName, headerOnly ? 101 : std::numeric_limits<size_t>::max());
    std::error_code ec;
    const auto size = std::filesystem::file_size(ev.EventFileName, ec);
    if (ec) throw RuntimeError(kErrFileNotFound);
    if (size < 5) return false;
    const ByteBuffer b(file, static_cast<long long>(size));

    // The header line ends within the first bytes of a record; a file
    // without a line end there holds none.
    long long lf = -1;
    const long long searched = std::min<long long>(b.Length(), static_cast<long long>(kHeaderReadLimit));
    for (long long i = 1; i <= searched; ++i) {
      if (b(i - 1) == 13 && b(i) == 10) {
        lf = i;
        break;
      }
    }
    if (lf < 0) return false;
    auto digit = [&](long long pos) -> int {
      unsigned c = b(pos);
      return c >= '0' && c <= '9' ? static_cast<int>(c - '0') : 0;
    };
    const int number = 100 * digit(lf - 4) + 10 * digit(lf - 3) + digit(lf - 2);
    bar.BarEventNumber = FormatNumber(number, "000");

    const long long base = lf + 1;  // offset 0 of the record block
    auto at = [&](long long offset) { return b(base + offset); };

    ev.EventMonth = std::to_string(at(4));
    ev.EventDay = std::to_string(at(5));
    ev.EventYear = FourDigitYear(at(6));
    ev.EventHour = std::to_string(at(7));
    ev.EventMinute = std::to_string(at(8));
    bar.BarEndHour = std::to_string(at(9));
    bar.BarEndMinute = std::to_string(at(10));
    bar.BarStartVoltage = 75.0f / 255.0f * static_cast<float>(at(11)) / 10.0f;
    bar.BarEndVoltage = 75.0f / 255.0f * static_cast<float>(at(12)) / 10.0f;

    const int16_t acoustic = ToInt16(2LL * Word(at(17), at(18)));
    bar.BarAcousticPeak = acoustic > 0 ? RoundI(20.0 * std::log10(acoustic / 100.0 / 2e-7)) : 0;

    const unsigned range = at(35);
    const int factor = (range & 1) ? 2 : (range & 2) ? 4 : 1;
    switch (at(36)) {
      case 0: ev.SeismicScale = 1.0f; break;
      case 32: ev.SeismicScale = 0.5f; break;
      case 64: ev.SeismicScale = 0.25f; break;
      case 96: ev.SeismicScale = 0.125f; break;
      case 128: ev.SeismicScale = 0.0625f; break;
      default: break;  // an unknown gain leaves the no-event scale 1
    }
    scaleTaken = at(36) <= 128 && at(36) % 32 == 0;
    bar.BarSeismicPeak = ToInt16(static_cast<long long>(factor) * Word(at(23), at(24)));
    bar.BarVectorSumPeak = ToInt16(static_cast<long long>(factor) * Word(at(29), at(30)));
    bar.BarInterval = static_cast<int16_t>(10 * at(37));
    if (bar.BarInterval == 0) bar.BarInterval = 1;

    bar.BarEndMonth = at(41) == 0 ? ev.EventMonth : std::to_string(at(41));
    bar.BarEndDay = at(42) == 0 ? ev.EventDay : std::to_string(at(42));
    bar.BarEndYear = at(43) == 0 ? ev.EventYear : FourDigitYear(at(43));
    ev.SerialNumber = std::to_string(256u * at(44) + at(45));
    bar.BarCount = Word(at(46), at(47));

    bar.BarData.Reset(3, bar.BarCount);
    for (int32_t j = 1; j <= bar.BarCount; ++j) {
      const long long k = 50 + 5LL * (j - 1);
      bar.BarData(0, j) = static_cast<int16_t>(at(k));
      bar.BarData(1, j) = ToInt16(static_cast<long long>(factor) * Word(at(k + 1), at(k + 2)));
      bar.BarData(2, j) = ToInt16(static_cast<long long>(factor) * Word(at(k + 3), at(k + 4)));
    }
    return true;
  } catch (const RuntimeError&) {
    // A damaged record ends the read silently; the fields read so far stay.
    return false;
  }
}

}  // namespace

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
