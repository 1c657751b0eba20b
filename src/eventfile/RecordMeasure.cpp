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

std::string_view TrimLineEnds(std::string_view s) {
  while (!s.empty() && LineEnd(s.front())) s.remove_prefix(1);
  while (!s.empty() && LineEnd(s.back())) s.remove_suffix(1);
  return s;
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
  if (text.empty()) return false;
  for (std::string_view marker : {kComments, kCalDate})
    if (text.size() < marker.size() && marker.substr(0, text.size()) == text) return true;
  return false;
}

// What follows the wave data: the heading block the header announces (or
// the "#Comments" trailer), the trailers, and nothing cut short.
RecordMeasure MeasureAfterWave(std::string_view after, bool headings) {
  const size_t comments = after.find(kComments);
  if (comments != std::string_view::npos) {
    if (after.size() < comments + kComments.size() + kHeadingBlock) return RecordMeasure::Cut;
  } else if (headings) {
    const std::string_view block = TrimLineEnds(after.substr(0, RecordEnd(after)));
    if (block.size() < kHeadingBlock) return RecordMeasure::Cut;
    const std::string_view lines = block.substr(block.size() - kHeadingBlock);
    if (!std::all_of(lines.begin(), lines.end(), [](char ch) {
          const auto c = static_cast<unsigned char>(ch);
          return c >= 32 && c <= 121;
        }))
      return RecordMeasure::Cut;
  }
  const size_t cal = after.find(kCalDate);
  if (cal != std::string_view::npos) {
    // The date line ends at its line end, or with its tenth character.
    const std::string_view date = after.substr(cal + kCalDate.size());
    if (std::none_of(date.begin(), date.end(), LineEnd) && date.size() < kDateCharacters) return RecordMeasure::Cut;
  }
  const size_t lastLineEnd = after.find_last_of("\r\n");
  const std::string_view lastLine = lastLineEnd == std::string_view::npos ? after : after.substr(lastLineEnd + 1);
  return CutMarker(lastLine) ? RecordMeasure::Cut : RecordMeasure::Whole;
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
  return MeasureAfterWave(tail.substr(waveBytes), ev.HasComments == 1);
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
  return MeasureAfterWave(tail.substr(waveEnd), ev.HasComments == 1);
}

}  // namespace

RecordMeasure MeasureRecordByHeader(std::string_view record, RecordForm form) {
  if (record.empty() || record.front() != '#') return RecordMeasure::Unreadable;
  return form == RecordForm::Binary ? MeasureBinary(record) : MeasurePrinted(record);
}

}  // namespace quorvane::eventfile
