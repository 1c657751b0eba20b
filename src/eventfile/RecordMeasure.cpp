#include "eventfile/RecordMeasure.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "common/RuntimeError.h"
#include "eventfile/CharStream.h"
#include "eventfile/EventRecords.h"
#include "eventfile/HeaderDecoder.h"
#include "eventfile/ReaderParts.h"
#include "eventfile/WaveDecoder.h"

namespace quorvane::eventfile {
namespace {

constexpr std::string_view kComments = "#Comments";
constexpr std::string_view kCalDate = "#CalDate";
constexpr size_t kHeadingBlock = 240;
constexpr size_t kDateCharacters = 10;
constexpr size_t kBinaryHeader = 48;

bool LineEnd(char c) { return c == '\r' || c == '\n'; }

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
    if (text.size() < marker.size() && marker.substr(0, text.size()) == text) return true;
  return false;
}

bool HeadingCharacters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 32 && c <= 121;
  });
}

// What follows the wave data: the heading block the header announces right
// behind them (in the binary form also as the "#Comments" trailer, which
// the readers take in its place), then whole trailers and line ends alone.
RecordMeasure MeasureAfterWave(std::string_view after, bool headings, RecordForm form) {
  size_t at = 0;
  auto skipLineEnds = [&] {
    while (at < after.size() && LineEnd(after[at])) ++at;
  };
  skipLineEnds();
  const bool trailerHoldsHeadings = form == RecordForm::Binary && after.substr(at, kComments.size()) == kComments;
  if (headings && !trailerHoldsHeadings) {
    if (after.size() < at + kHeadingBlock || !HeadingCharacters(after.substr(at, kHeadingBlock)))
      return RecordMeasure::Cut;
    at += kHeadingBlock;
  }
  for (;;) {
    skipLineEnds();
    const std::string_view rest = after.substr(at);
    if (rest.empty()) return RecordMeasure::Whole;
    if (rest.substr(0, kComments.size()) == kComments) {
      if (rest.size() < kComments.size() + kHeadingBlock) return RecordMeasure::Cut;
      at += kComments.size() + kHeadingBlock;
    } else if (rest.substr(0, kCalDate.size()) == kCalDate) {
      // The date line ends at its line end, or with its tenth character.
      const std::string_view date = rest.substr(kCalDate.size(), kDateCharacters);
      const size_t end = std::min(date.size(), date.find_first_of("\r\n"));
      if (end == date.size() && date.size() < kDateCharacters) return RecordMeasure::Cut;
      at += kCalDate.size() + end;
    } else {
      return CutMarker(rest) ? RecordMeasure::Cut : RecordMeasure::Overlong;
    }
  }
}

// Decodes the wave data from `in` for the event `ev` holds the header of;
// false when they end before its last sample.
bool WaveWhole(CurrentEvent& ev, CharStream& in) {
  StatusWords status;
  WaveDecodeContext context;
  context.ModeFlag = kModeComm;
  // The heading block is measured here, not taken by the decoder.
  context.binaryVariant = true;
  return DecompressWave(ev, status, in, context) == WaveOutcome::Decoded;
}

RecordMeasure MeasureBinary(std::string_view record) {
  // "#", the record number, a line end, the header and a line end.
  constexpr size_t kTail = 1 + 3 + 2 + kBinaryHeader + 2;
  const std::string_view number = record.substr(1, 3);
  if (number.size() < 3 || !std::all_of(number.begin(), number.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return RecordMeasure::Unreadable;
  // A record that ends inside its header gives nothing to measure it by.
  if (record.size() < 6 + kBinaryHeader) return RecordMeasure::Unreadable;
  CurrentEvent ev;
  StatusWords status;
  DecodeHeader(ev, status, record.substr(6, kBinaryHeader), GainSettings{});
  if (!Measurable(ev)) return RecordMeasure::Unreadable;
  const std::string_view tail = record.substr(std::min(kTail, record.size()));
  if (tail.find("OVERWRITTEN") != std::string_view::npos) return RecordMeasure::Whole;
  const std::string digits = HexOfBytes(tail.substr(0, RecordEnd(tail)));
  CharStream in(digits);
  if (!WaveWhole(ev, in)) return RecordMeasure::Cut;
  const size_t waveBytes = (in.Position() + 1) / 2;
  return MeasureAfterWave(tail.substr(waveBytes), ev.HasComments == 1, RecordForm::Binary);
}

RecordMeasure MeasurePrinted(std::string_view record) {
  // "#", the record number up to the line end, then the header's digits up
  // to their CR, as the readers take them.
  size_t at = 1;
  while (at < record.size() && static_cast<unsigned char>(record[at]) > 47) ++at;
  const std::string_view number = record.substr(1, at - 1);
  if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return RecordMeasure::Unreadable;
  while (at < record.size() && static_cast<unsigned char>(record[at]) <= 47) ++at;
  const size_t headerEnd = record.find('\r', at);
  if (headerEnd == std::string_view::npos) return RecordMeasure::Unreadable;
  CurrentEvent ev;
  StatusWords status;
  try {
    DecodeHexHeader(ev, status, record.substr(at, headerEnd - at), GainSettings{});
  } catch (const RuntimeError&) {
    return RecordMeasure::Unreadable;
  }
  if (!Measurable(ev)) return RecordMeasure::Unreadable;
  const std::string_view tail = record.substr(headerEnd + 1);
  if (tail.find("OVERWRITTEN") != std::string_view::npos) return RecordMeasure::Whole;
  const std::string_view text = tail.substr(0, RecordEnd(tail));
  // The decoder starts at the first character that can start the stream.
  const auto first = std::find_if(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 48 && c <= 122;
  });
  if (first == text.end()) return RecordMeasure::Cut;
  const size_t start = static_cast<size_t>(first - text.begin());
  CharStream in(text);
  if (!WaveWhole(ev, in)) return RecordMeasure::Cut;
  // The unit prints whole bytes: two digits each.
  const size_t digits = in.Position() - start;
  const size_t waveEnd = start + (digits + 1) / 2 * 2;
  if (waveEnd > text.size()) return RecordMeasure::Cut;
  return MeasureAfterWave(tail.substr(waveEnd), ev.HasComments == 1, RecordForm::Printed);
}

}  // namespace

RecordMeasure MeasureRecordByHeader(std::string_view record, RecordForm form) {
  if (record.empty() || record.front() != '#') return RecordMeasure::Unreadable;
  return form == RecordForm::Binary ? MeasureBinary(record) : MeasurePrinted(record);
}

}  // namespace quorvane::eventfile
