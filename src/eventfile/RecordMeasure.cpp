#include "eventfile/RecordMeasure.h"

#include <algorithm>
#include <memory>
#include <string>

#include "common/TextUtil.h"
#include "eventfile/CharStream.h"
#include "eventfile/EventRecords.h"
#include "eventfile/HeaderDecoder.h"
#include "eventfile/ReaderParts.h"
#include "eventfile/WaveDecoder.h"

namespace quorvane::eventfile {
namespace {

constexpr std::string_view kComments = "#Comments";
constexpr std::string_view kCalDate = "#CalDate";
constexpr size_t kHeadingBlock = 240;  // six heading lines of 40 characters
constexpr size_t kDateCharacters = 10;
constexpr size_t kBinaryHeader = 48;
// The binary form: "#", three digits of record number, a line end, the
// header, a line end, then the tail (wave data and what follows them).
constexpr size_t kHeaderAt = 6;
constexpr size_t kTailAt = kHeaderAt + kBinaryHeader + 2;

bool LineEnd(char c) { return c == '\r' || c == '\n'; }
bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool AllHex(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return HexDigitValue(c) >= 0; });
}
bool HeadingCharacters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 32 && c <= 121;
  });
}

// The header gives what the measure needs: a sample rate a unit records
// and a record length, so its last sample is known.
bool Measurable(const CurrentEvent& ev) {
  bool recordedRate = false;
  for (int rate = 2048; rate >= 32; rate /= 2) recordedRate = recordedRate || ev.SampleRate == rate;
  return recordedRate && ev.RecordLength > 0 && ev.SampleBound > 0;
}

// Whether `text` is the start of a trailer marker and no more: what a
// record cut inside its marker ends with.
bool CutMarker(std::string_view text) {
  for (std::string_view marker : {kComments, kCalDate})
    if (text.size() < marker.size() && marker.starts_with(text)) return true;
  return false;
}

constexpr RecordMeasurement kUnreadable{RecordMeasure::Unreadable, RecordGap::Header, 0};

RecordMeasurement Cut(RecordGap gap, size_t end) { return {RecordMeasure::Cut, gap, end}; }

// Measures the tail of a record (what follows its header line, in binary)
// for the event whose header `ev` holds; the end it gives is in bytes of
// the tail. A "#Comments" trailer stands in place of the heading block
// only in front of `textFrom` (where the printed form's text lines begin).
RecordMeasurement MeasureTail(CurrentEvent& ev, std::string_view tail, size_t textFrom) {
  if (tail.find("OVERWRITTEN") != std::string_view::npos) return {RecordMeasure::Whole, RecordGap::None, tail.size()};

  // The wave data, decoded as the reader decodes them (the record alone, in
  // front of its trailers): they must reach their last sample, and take
  // the bytes the decoder read. The heading block is measured here, not
  // taken by the decoder.
  const std::string digits = HexOfBytes(tail.substr(0, RecordEnd(tail)));
  CharStream in(digits);
  StatusWords status;
  WaveDecodeContext context;
  context.ModeFlag = kModeComm;
  context.binaryVariant = true;
  if (DecompressWave(ev, status, in, context) != WaveOutcome::Decoded) return Cut(RecordGap::WaveData, 0);
  size_t at = (in.Position() + 1) / 2;
  size_t end = at;
  auto skipLineEnds = [&] {
    while (at < tail.size() && LineEnd(tail[at])) ++at;
  };

  // The heading block the header announces, right behind the wave data.
  skipLineEnds();
  const bool trailerHoldsHeadings = at < textFrom && tail.substr(at).starts_with(kComments);
  if (ev.HasComments == 1 && !trailerHoldsHeadings) {
    if (tail.size() - at < kHeadingBlock || !HeadingCharacters(tail.substr(at, kHeadingBlock)))
      return Cut(RecordGap::Headings, end);
    at += kHeadingBlock;
    end = at;
  }

  // Then whole trailers and line ends alone. The "#CalDate" line closes
  // the record: line ends behind anything else open a line that never came.
  bool closed = false;
  for (;;) {
    const size_t from = at;
    skipLineEnds();
    const std::string_view rest = tail.substr(at);
    if (rest.empty())
      return at > from && !closed ? Cut(RecordGap::LastLine, end)
                                  : RecordMeasurement{RecordMeasure::Whole, RecordGap::None, end};
    if (rest.starts_with(kComments)) {
      if (rest.size() < kComments.size() + kHeadingBlock) return Cut(RecordGap::Headings, tail.size());
      at += kComments.size() + kHeadingBlock;
      closed = false;
    } else if (rest.starts_with(kCalDate)) {
      // The date line ends at its line end, or with its tenth character.
      const std::string_view date = rest.substr(kCalDate.size(), kDateCharacters);
      const size_t length = std::min(date.size(), date.find_first_of("\r\n"));
      if (length == date.size() && date.size() < kDateCharacters) return Cut(RecordGap::LastLine, tail.size());
      at += kCalDate.size() + length;
      closed = true;
    } else {
      return CutMarker(rest) ? Cut(RecordGap::LastLine, end)
                             : RecordMeasurement{RecordMeasure::Overlong, RecordGap::None, end};
    }
    end = at;
  }
}

RecordMeasurement MeasureBinary(std::string_view record) {
  // A record that ends inside its header gives nothing to measure it by.
  if (record.size() < kHeaderAt + kBinaryHeader || !Digits(record.substr(1, 3))) return kUnreadable;
  auto ev = std::make_unique<CurrentEvent>();
  StatusWords status;
  DecodeHeader(*ev, status, record.substr(kHeaderAt, kBinaryHeader), GainSettings{});
  if (!Measurable(*ev)) return kUnreadable;
  RecordMeasurement m = MeasureTail(*ev, record.substr(std::min(kTailAt, record.size())), std::string_view::npos);
  m.end = m.gap == RecordGap::WaveData ? kHeaderAt + kBinaryHeader : std::min(record.size(), kTailAt + m.end);
  return m;
}

std::string PackedHex(std::string_view digits) {
  std::string bytes(digits.size() / 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(16 * HexDigitValue(digits[2 * i]) + HexDigitValue(digits[2 * i + 1]));
  return bytes;
}

// The printed form is measured as the binary record it prints: its header
// and the digits of its line packed again, the heading block that ends the
// line (240 characters that are not all hexadecimal digits) behind a line
// end, and the text lines behind the printed line as they are.
RecordMeasurement MeasurePrinted(std::string_view record) {
  auto uc = [&record](size_t at) { return static_cast<unsigned char>(record[at]); };
  // "#", the record number up to the line end, then the header's digits up
  // to their CR, as the readers take them.
  size_t at = 1;
  while (at < record.size() && uc(at) > 47) ++at;
  if (!Digits(record.substr(1, at - 1))) return kUnreadable;
  while (at < record.size() && uc(at) <= 47) ++at;
  const size_t headerEnd = record.find('\r', at);
  if (headerEnd == std::string_view::npos || headerEnd - at != 2 * kBinaryHeader ||
      !AllHex(record.substr(at, headerEnd - at)))
    return kUnreadable;
  auto ev = std::make_unique<CurrentEvent>();
  StatusWords status;
  DecodeHeader(*ev, status, PackedHex(record.substr(at, headerEnd - at)), GainSettings{});
  if (!Measurable(*ev)) return kUnreadable;

  // The digits and the block are one line, closed by its own line end.
  size_t waveAt = headerEnd;
  while (waveAt < record.size() && uc(waveAt) <= 47) ++waveAt;
  const size_t lineEnd = std::min(record.size(), record.find_first_of("\r\n", waveAt));
  std::string_view digits = record.substr(waveAt, lineEnd - waveAt), block;
  if (digits.size() >= kHeadingBlock && !AllHex(digits.substr(digits.size() - kHeadingBlock))) {
    block = digits.substr(digits.size() - kHeadingBlock);
    digits.remove_suffix(kHeadingBlock);
  }
  // Text that is no whole heading block: a block cut short.
  if (!AllHex(digits)) return Cut(RecordGap::Headings, lineEnd);
  size_t restAt = lineEnd;
  if (restAt < record.size() && record[restAt] == '\r') ++restAt;
  if (restAt < record.size() && record[restAt] == '\n') ++restAt;

  std::string tail = PackedHex(digits);
  const size_t packed = tail.size();
  const size_t blockAt = packed + 2;
  if (!block.empty()) tail += "\r\n" + std::string(block);
  const size_t textAt = tail.size();
  tail += record.substr(restAt);
  RecordMeasurement m = MeasureTail(*ev, tail, textAt);
  // Where a byte of the packed tail stands in the printed record.
  if (m.gap == RecordGap::WaveData)
    m.end = headerEnd;
  else if (m.end > textAt)
    m.end = restAt + (m.end - textAt);
  else if (!block.empty() && m.end >= blockAt)
    m.end = waveAt + digits.size() + (m.end - blockAt);
  else
    m.end = waveAt + std::min(2 * std::min(m.end, packed), digits.size());
  // Digits that end halfway through a byte were cut.
  if (digits.size() % 2 != 0 && m.gap == RecordGap::None) m = Cut(RecordGap::WaveData, headerEnd);
  return m;
}

}  // namespace

RecordMeasurement MeasureRecordByHeader(std::string_view record, RecordForm form) {
  if (record.empty() || record.front() != '#') return kUnreadable;
  return form == RecordForm::Binary ? MeasureBinary(record) : MeasurePrinted(record);
}

}  // namespace quorvane::eventfile
