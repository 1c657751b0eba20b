#include "eventfile/WholeRecord.h"

#include <algorithm>
#include <memory>
#include <string>

#include "common/TextUtil.h"
#include "eventfile/EventVerdict.h"
#include "eventfile/HeaderDecoder.h"
#include "eventfile/ReaderParts.h"
#include "eventfile/WaveDecoder.h"

namespace quorvane::eventfile {
namespace {

// The binary form: "#", three characters of event number, a line break,
// the header, a line break, then the tail (wave data and trailers).
constexpr size_t kHeaderAt = 6;
constexpr size_t kHeaderBytes = 48;
constexpr size_t kTailAt = kHeaderAt + kHeaderBytes + 2;
constexpr size_t kBlock = 240;  // six heading lines of 40 characters
constexpr size_t kDateLength = 10;
constexpr std::string_view kCalDate = "#CalDate";
constexpr std::string_view kComments = "#Comments";

bool LineBreak(char c) { return c == '\r' || c == '\n'; }
bool HexDigit(char c) { return HexDigitValue(c) >= 0; }
bool AllHex(std::string_view text) { return std::all_of(text.begin(), text.end(), HexDigit); }

// Whether `line` is the start of a trailer marker that stops short of it.
bool MarkerCut(std::string_view line) {
  for (std::string_view marker : {kCalDate, kComments})
    if (line.size() < marker.size() && marker.starts_with(line)) return true;
  return false;
}

RecordWholeness JudgeBinary(std::string_view record) {
  RecordWholeness out;
  if (record.size() < kHeaderAt + kHeaderBytes || record[0] != '#') {
    out.gap = RecordGap::Header;
    return out;
  }
  auto ev = std::make_unique<CurrentEvent>();
  StatusWords status;
  ev->EventNumber = std::string(record.substr(1, 3));
  DecodeHeader(*ev, status, record.substr(kHeaderAt, kHeaderBytes), {});
  if (!PossibleHeader(*ev, 'B')) {
    out.gap = RecordGap::Header;
    return out;
  }
  out.end = kHeaderAt + kHeaderBytes;
  if (record.size() < kTailAt) {
    out.gap = RecordGap::WaveData;
    return out;
  }
  const std::string_view tail = record.substr(kTailAt);
  const std::string_view body = tail.substr(0, RecordEnd(tail));

  // The wave data, decoded as the reader decodes it: it must reach its last
  // sample within the record, and takes the bytes it read.
  const std::string hex = HexOfBytes(body);
  CharStream in(hex);
  WaveDecodeContext ctx;
  ctx.ModeFlag = kModeComm;
  ctx.binaryVariant = true;
  if (DecompressWave(*ev, status, in, ctx) != WaveOutcome::Decoded) {
    out.gap = RecordGap::WaveData;
    return out;
  }
  const size_t wave = (in.Position() + 1) / 2;
  out.end = kTailAt + wave;

  // The heading lines: a "#Comments" block holds all six; without one, a
  // header that announces them needs the block right behind the wave data.
  if (const size_t comments = tail.find(kComments); comments != std::string_view::npos) {
    out.end = std::max(out.end, kTailAt + std::min(tail.size(), comments + kComments.size() + kBlock));
    if (tail.size() - comments < kComments.size() + kBlock) out.gap = RecordGap::Headings;
  } else if (ev->HasComments == 1) {
    // Right behind the wave data and its line break; else where the reader
    // takes it, at the end of the record, as long as it lies behind them.
    HeadingLines lines;
    size_t behind = std::min(wave, body.size());
    while (behind < body.size() && behind < wave + 2 && LineBreak(body[behind])) ++behind;
    size_t blockEnd = body.size();
    while (blockEnd > 0 && LineBreak(body[blockEnd - 1])) --blockEnd;
    if (TakeHeadingBlock(lines, body.substr(behind, kBlock)))
      out.end = std::max(out.end, kTailAt + behind + kBlock);
    else if (TakeHeadingBlock(lines, body) && blockEnd >= wave + kBlock)
      out.end = std::max(out.end, kTailAt + blockEnd);
    else
      out.gap = RecordGap::Headings;
  }

  // The calibration date: its 10 characters, or fewer up to a line break.
  if (const size_t cal = tail.find(kCalDate); cal != std::string_view::npos) {
    const std::string_view date = tail.substr(cal + kCalDate.size(), kDateLength);
    const size_t lineEnd = date.find_first_of("\r\n");
    out.end = std::max(out.end, kTailAt + cal + kCalDate.size() + std::min(date.size(), lineEnd));
    if (date.size() < kDateLength && lineEnd == std::string_view::npos && out.gap == RecordGap::None)
      out.gap = RecordGap::LastLine;
  }

  // A record that ends with the line break of a closing line, or with part
  // of its marker, was cut in front of that line's text.
  const std::string_view rest = tail.substr(std::min(wave, tail.size()));
  if (const size_t lastBreak = rest.find_last_of("\r\n"); lastBreak != std::string_view::npos)
    if (MarkerCut(rest.substr(lastBreak + 1)) && out.gap == RecordGap::None) out.gap = RecordGap::LastLine;
  return out;
}

std::string PackedHex(std::string_view digits) {
  std::string bytes(digits.size() / 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(16 * HexDigitValue(digits[2 * i]) + HexDigitValue(digits[2 * i + 1]));
  return bytes;
}

// The printed form is judged as the binary record it prints: its header and
// the line of digits behind it packed again, a heading block that ends the
// line (240 characters that are not all hexadecimal digits) behind a line
// break.
RecordWholeness JudgePrinted(std::string_view record) {
  RecordWholeness out;
  auto uc = [&record](size_t at) { return static_cast<unsigned char>(record[at]); };
  size_t at = 1;
  while (at < record.size() && uc(at) > 47) ++at;
  const std::string_view number = record.substr(std::min<size_t>(1, record.size()), at > 0 ? at - 1 : 0);
  while (at < record.size() && uc(at) <= 47) ++at;
  const size_t headerEnd = record.find('\r', at);
  if (record.empty() || record[0] != '#' || headerEnd == std::string_view::npos ||
      headerEnd - at != 2 * kHeaderBytes || !AllHex(record.substr(at, headerEnd - at))) {
    out.gap = RecordGap::Header;
    return out;
  }
  const std::string_view header = record.substr(at, headerEnd - at);
  size_t wave = headerEnd;
  while (wave < record.size() && uc(wave) <= 47) ++wave;
  // The digits and the block are one line: the record ends at its line end.
  const size_t end = std::min(record.size(), record.find_first_of("\r\n", wave));
  out.end = end;
  std::string_view digits = record.substr(wave, end - wave), block;
  if (digits.size() >= kBlock && !AllHex(digits.substr(digits.size() - kBlock))) {
    block = digits.substr(digits.size() - kBlock);
    digits.remove_suffix(kBlock);
  }
  if (!AllHex(digits)) {
    // Text that is no whole heading block: a block cut short.
    out.gap = RecordGap::Headings;
    return out;
  }
  std::string binary = "#" + FormatEventNumber(std::string(number)) + "\r\n" + PackedHex(header) + "\r\n" +
                       PackedHex(digits);
  if (!block.empty()) binary += "\r\n" + std::string(block);
  out.gap = JudgeBinary(binary).gap;
  // Digits that end halfway through a byte were cut.
  if (out.gap == RecordGap::None && digits.size() % 2 != 0) out.gap = RecordGap::WaveData;
  return out;
}

}  // namespace

RecordWholeness WholeByOwnHeader(std::string_view record, bool printed) {
  return printed ? JudgePrinted(record) : JudgeBinary(record);
}

}  // namespace quorvane::eventfile
