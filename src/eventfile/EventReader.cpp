/*
 * Reads one event file into the workspace: the last letter of the file name picks a layout, whose
 * reader fills the header fields and then takes plain samples or leaves wave digits for the
 * decoder. ReadEventParts clears the previous event, runs ReadInto and, when that returns false,
 * cuts the event back to what FileParts records as coming from the file. The stream first ends at
 * the header limit, so a layout reader decodes the length, moves the end with EndAfter and only
 * then goes on to the samples. Failures travel as RuntimeError to ReadInto, which turns them into
 * LoadError and the text "F". Batch log rows and the information lines are written along the way
 * from the same event fields.
 */
#include "eventfile/EventReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "common/Quantities.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/CharStream.h"
#include "eventfile/EventVerdict.h"
#include "eventfile/FreeField.h"
#include "eventfile/ReaderParts.h"
#include "eventfile/WaveDecoder.h"

namespace quorvane::eventfile {
namespace {

// Takes an optional sign and digits and nothing else: "-12" gives -12, while an empty text, a lone
// "+" and "1.5" are type mismatches.
int ParseWhole(std::string_view text) {
  std::string t = Trim(text);
  if (t.empty()) throw RuntimeError(kErrTypeMismatch);
  size_t i = 0;
  bool neg = false;
  if (t[0] == '-' || t[0] == '+') {
    neg = t[0] == '-';
    i = 1;
  }
  if (i == t.size()) throw RuntimeError(kErrTypeMismatch);
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) throw RuntimeError(kErrTypeMismatch);
    v = v * 10 + (t[i] - '0');
    // Tested after each digit, so v stays far below the range of its type and the cast to int
    // loses nothing; 1000000 itself still passes.
    if (v > 1000000) throw RuntimeError(kErrOverflow);
  }
  return static_cast<int>(neg ? -v : v);
}

// Pads to at least two characters and never cuts: 7 gives "07", 2024 stays "2024".
std::string TwoDigits(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

// Without a string table the text is empty, so callers still write their line or row, only without
// its words.
std::string Txt(const ReaderEnvironment& env, int number) { return env.strings ? env.strings->Text(number) : std::string(); }

// Gives the last character in upper case, so a name ending in "b" selects 'B'. An empty name gives
// 0, which matches no layout in ReadInto and ends there as a bad file format.
char LayoutLetter(const std::string& fileName) {
  return fileName.empty() ? '\0' : ToUpperAscii(std::string_view(fileName).substr(fileName.size() - 1))[0];
}

void WriteBatchLog(EventWorkspace& ws, const ReaderEnvironment& env, int textNumber, const BatchLogColumns* columns) {
  WriteBatchLogText(ws, env, Txt(env, textNumber), columns);
}

void WriteBatchLogText(EventWorkspace& ws, const ReaderEnvironment& env, const std::string& comment,
                       const BatchLogColumns* columns) {
  // FileIndex addresses the row directly below, so it has to be checked before the log is touched.
  if (!InBatchLog(ws)) throw RuntimeError(kErrSubscript);
  BatchLogLine& line = ws.BatchLog[static_cast<size_t>(ws.FileIndex)];
  line.BatchLogFile = FixedText(ws.Current.CurrentFileName, 8);
  line.BatchLogComment = FixedText(comment, 40);
  // Without columns the number, date and time already in the row stay as they are.
  if (columns) {
    line.BatchLogNumber = FixedText(Cp1252ToUtf8(columns->number), 3);
    // The date fields are text and must be whole numbers; an empty one raises a type mismatch
    // here, when file, comment and number already stand in the row.
    line.BatchLogDate = ShortDate(DateSerial(ParseWhole(columns->year), ParseWhole(columns->month), ParseWhole(columns->day)),
                                  env.dateLocale);
    line.BatchLogTime = FixedText(Cp1252ToUtf8(columns->hour + ":" + columns->minute), 5);
  }
}

// Gives exactly three characters. Digits lose their leading zeros and are padded again: "0012"
// becomes "012", "000" becomes empty and then "000", "12345" is cut to "123". Other text is only
// cut or filled with blanks, so "A7" becomes "A7 " and an empty text three blanks.
std::string FormatEventNumber(const std::string& text) {
  bool numeric = !text.empty();
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) numeric = false;
  std::string formatted = text;
  if (numeric) {
    size_t nz = formatted.find_first_not_of('0');
    formatted = nz == std::string::npos ? std::string() : formatted.substr(nz);
    while (formatted.size() < 3) formatted.insert(formatted.begin(), '0');
  }
  formatted = formatted.substr(0, 3);
  formatted.resize(3, ' ');
  return formatted;
}

namespace {

// Samples 0 to this bound for a record length, as the header decoders set it.
long long BoundOfLength(long long length) { return length < 70 ? length : length + 562; }

}  // namespace

// Bytes 46 and 47 hold the record length, high byte first, and two wave digits fit in a byte,
// hence the halving, rounded up. Length 1000 gives bound 1562, at most 39026 digits, 19513 bytes,
// and 23609 with the trailer room. A header shorter than 48 bytes counts as length 0.
size_t BinaryRecordBytes(std::string_view header) {
  const long long length = header.size() >= 48
                               ? 256LL * static_cast<unsigned char>(header[46]) + static_cast<unsigned char>(header[47])
                               : 0;
  return (WaveDigitsAtMost(BoundOfLength(length)) + 1) / 2 + kTrailerRoom;
}

// Digits 92 to 95 are the hex form of header bytes 46 and 47. A missing digit, or one with a
// negative value, counts as 0. Nothing is halved here, because each wave digit takes a whole
// character of the file.
size_t HexRecordChars(std::string_view digits) {
  long long length = 0;
  for (size_t k = 92; k < 96; ++k) length = 16 * length + std::max(k < digits.size() ? HexDigitValue(digits[k]) : 0, 0);
  return WaveDigitsAtMost(BoundOfLength(length)) + kTrailerRoom;
}

size_t TextFieldBytes(long long fields) {
  // A number or a short text, its separator and blanks to spare.
  constexpr size_t kFieldBytes = 64;
  // The count comes from header fields and can be negative, which counts as none. For example 4003
  // fields give 4003 x 64 + 4096 = 260288 bytes.
  return static_cast<size_t>(std::max(fields, 0LL)) * kFieldBytes + kTrailerRoom;
}

size_t RecordEnd(std::string_view bytes) {
  // A marker that is not found gives npos, the largest size_t, so the minimum is the earlier
  // marker present, or npos when there is neither.
  size_t end = std::min(bytes.find("#CalDate"), bytes.find("#Comments"));
  if (end == std::string_view::npos) return bytes.size();
  // Only one line end is taken off, LF first and then CR, since that pair belongs to the trailer:
  // in "12\r\n#CalDate" the record ends at 2.
  if (end > 0 && bytes[end - 1] == '\n') --end;
  if (end > 0 && bytes[end - 1] == '\r') --end;
  return end;
}

// Walks from trailer to trailer instead of searching for the marker directly, so marker text
// inside a heading block is not taken for a trailer. Behind "#Comments" the search goes on 9 + 240
// characters later, clamped to the end of the bytes. Returns npos when the marker heads none of
// the trailers.
size_t TrailerAt(std::string_view bytes, std::string_view marker) {
  static constexpr std::string_view kCalDate = "#CalDate", kComments = "#Comments";
  auto next = [&](size_t from) { return std::min(bytes.find(kCalDate, from), bytes.find(kComments, from)); };
  for (size_t at = next(0); at != std::string_view::npos; at = next(at)) {
    if (bytes.substr(at, marker.size()) == marker) return at;
    // Past this trailer's own text: a heading block's 240 characters, a
    // date's 10 up to its line end.
    if (bytes.substr(at, kComments.size()) == kComments) {
      at = std::min(bytes.size(), at + kComments.size() + 240);
    } else {
      at += kCalDate.size();
      const size_t end = std::min(bytes.size(), at + 10);
      while (at < end && bytes[at] != '\r' && bytes[at] != '\n') ++at;
    }
  }
  return std::string_view::npos;
}

// Rest reads up to the current limit, so the caller must first have set that with EndAfter to
// cover the record. RecordEnd counts from the position, just as EndAfter does, so the two fit
// together.
void EndBeforeTrailers(CharStream& in) { in.EndAfter(RecordEnd(in.Rest())); }

// Looks for the heading text in the last 240 characters before the closing line ends. The lines
// are written only after the whole block has passed, so a false return leaves them untouched.
bool TakeHeadingBlock(HeadingLines& lines, std::string_view record) {
  constexpr size_t kBlock = 240;
  size_t end = record.size();
  while (end > 0 && (record[end - 1] == '\r' || record[end - 1] == '\n')) --end;
  if (end < kBlock) return false;
  const std::string_view block = record.substr(end - kBlock, kBlock);
  for (char ch : block) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // A single character outside 32 to 121 is enough to decide that these bytes are not heading
    // text but something else, such as wave data.
    if (c < 32 || c > 121) return false;
  }
  for (size_t k = 0; k < lines.size(); ++k) lines[k] = TrimRight(block.substr(40 * k, 40));
  return true;
}

// The leading line end is the one RecordEnd takes off again, and the closing one is where
// CalibrationDateOf ends a short date.
std::string CalDateTrailer(const std::string& date) { return "\r\n#CalDate" + date + "\r\n"; }

std::string CalibrationDateOf(const std::string& tail) {
  const size_t cal = TrailerAt(tail, "#CalDate");
  // The 8 is the length of the marker and the 10 that of a full date. npos is tested first,
  // because adding 18 to it would wrap round to a small number.
  std::string date = (cal != std::string::npos && cal + 8 + 10 <= tail.size()) ? tail.substr(cal + 8, 10) : std::string();
  // A date shorter than 10 characters ends at its line end.
  date.resize(std::min(date.size(), date.find_first_of("\r\n")));
  return date;
}

bool TakeCommentsTrailer(HeadingLines& lines, const std::string& tail) {
  const size_t comments = TrailerAt(tail, "#Comments");
  if (comments == std::string::npos) return false;
  // Mid counts characters from 1, hence the + 1. With the marker at index 0, p is 1 and the first
  // line starts at character 10, right behind the 9 characters of "#Comments"; each further line
  // starts 40 later.
  const long long p = static_cast<long long>(comments) + 1;
  for (int k = 0; k < 6; ++k) lines[static_cast<size_t>(k)] = Trim(Mid(tail, p + 9 + 40LL * k, 40));
  return true;
}

// Reads up to and including the CR that closes the header, so the wave digits follow in the same
// stream. Any part that is missing runs into the end of the input and raises that failure.
HexPreamble ReadHexPreamble(CharStream& in, HeadingLines& comments, bool layoutA) {
  if (layoutA) {
    FreeFieldReader fields(in);
    fields.Skip(2);
    for (size_t k = 0; k < 3; ++k) {
      std::string line = fields.Text();
      // An empty field leaves the caller's line alone, which is how ReadHexLayout tells the lines
      // the file fills from the others.
      if (!line.empty()) comments[k] = line;
    }
  }
  while (in.Get() != '#') {
  }
  std::string number;
  for (;;) {
    unsigned char c = in.Get();
    // Digits and letters lie above code 47, blanks, commas and line ends below it. The separator
    // that ends the number is consumed.
    if (c <= 47) break;
    number.push_back(static_cast<char>(c));
  }
  HexPreamble out;
  out.eventNumber = FormatEventNumber(number);
  unsigned char c = in.Get();
  while (c <= 47) c = in.Get();
  // c already holds the first header character when the loop starts, so it is stored before the
  // next one is read.
  while (c != '\r') {
    out.header.push_back(static_cast<char>(c));
    c = in.Get();
  }
  return out;
}

namespace {

// Filled by position: the order number, year, month, day, hour, minute has to match the fields of
// BatchLogColumns.
BatchLogColumns ColumnsOf(const CurrentEvent& ev) {
  return {ev.EventNumber, ev.EventYear, ev.EventMonth, ev.EventDay, ev.EventHour, ev.EventMinute};
}

// Without eventColumns the date is not converted, which lets a failed read with unusable date
// fields still get its row.
void WriteLog(EventWorkspace& ws, const ReaderEnvironment& env, int textNumber, bool eventColumns) {
  const BatchLogColumns cols = ColumnsOf(ws.Current);
  WriteBatchLog(ws, env, textNumber, eventColumns ? &cols : nullptr);
}

// A header whose values no unit writes makes the file no event file, and
// nothing of it is kept. A decoded header is judged on its own, decoded
// again on an empty record: a field it does not give is no earlier event's.
void TakeHeader(const CurrentEvent& ev, char layout, FileParts& parts, const GainSettings& gains) {
  bool possible = PossibleHeader(ev, layout);
  if (possible && parts.form != FileParts::Header::None) {
    CurrentEvent own;
    // The number stands in front of the header and is not among the decoded bytes, so it is
    // carried over before the second judgement.
    own.EventNumber = ev.EventNumber;
    // The second decoding gets status words of its own, so that it does not change those of the
    // running read.
    StatusWords scratch;
    (parts.form == FileParts::Header::Binary ? DecodeHeader : DecodeHexHeader)(own, scratch, parts.header, gains);
    possible = PossibleHeader(own, layout);
  }
  if (!possible) {
    // With the parts emptied, eventHeader is false, and ReadEventParts gives the verdict
    // NotAnEvent.
    parts = FileParts{};
    throw RuntimeError(kErrBadFileFormat);
  }
  // From here on a failure no longer makes the file "not an event"; it is Damaged when the wave
  // data is cut, otherwise Event.
  parts.eventHeader = true;
}

// ---- layout "B" -------------------------------------------------------------

enum class BinaryOutcome { Decode, HeaderOnly, Overwritten, NoMarker };

// Takes the marker, a number of 3 characters, 2 skipped bytes, the 48-byte header, 2 more skipped
// bytes and the tail. Every outcome but NoMarker comes with a decoded header, which the caller
// passes to TakeHeader before acting on the outcome.
BinaryOutcome ReadBinaryLayout(EventWorkspace& ws, const ReaderEnvironment& env, CharStream& in, std::string& tail,
                               FileParts& parts) {
  CurrentEvent& ev = ws.Current;
  StatusWords& st = ws.Status;
  // The marker must stand among the first 101 bytes.
  int count = 0;
  for (;;) {
    if (in.AtEnd()) {
      st.TextBuffer = "F";
      return BinaryOutcome::NoMarker;
    }
    unsigned char c = in.Get();
    ++count;
    // The marker is tested before the limit, so a '#' as byte 101 still counts, while any other
    // byte there ends the search.
    if (c == '#') break;
    if (count > 100) {
      st.TextBuffer = "F";
      return BinaryOutcome::NoMarker;
    }
  }
  ev.EventNumber = in.Take(3);
  // Set only after Take has succeeded: in a file that ends inside the number, the number does not
  // count as given.
  parts.number = true;
  in.Skip(2);
  std::string header = in.Take(48);
  // The tail is read as far as the record can reach, not to the end of a
  // file of any size.
  in.EndAfter(2 + BinaryRecordBytes(header));
  st.TextBuffer.clear();
  DecodeHeader(ev, st, header, env.gains);
  parts.form = FileParts::Header::Binary;
  // The raw header is kept because TakeHeader decodes it a second time; it is moved only after the
  // first decoding has used it.
  parts.header = std::move(header);
  in.Skip(2);

  // A copy, since Rest gives a view into the stream's bytes and the tail is shortened below and
  // used after this method returns.
  tail = std::string(in.Rest());
  st.TextBuffer = tail;
  // Comes before the test of the mode, so a header-only read reports overwritten data too.
  if (tail.find("OVERWRITTEN") != std::string::npos) {
    st.TextBuffer = Txt(env, kTextDataOverwritten);
    return BinaryOutcome::Overwritten;
  }
  if (st.ModeFlag == kModeInformation) return BinaryOutcome::HeaderOnly;

  // The date and the comments must be taken before the tail is cut at RecordEnd, which removes
  // both trailers.
  ev.CalibrationDate = CalibrationDateOf(tail);
  parts.calibrationDate = true;
  const bool trailer = TakeCommentsTrailer(ev.EventComments, tail);
  // The file then answers for all heading lines, blank ones included.
  if (trailer || ev.HasComments == 1) parts.comments.fill(true);
  // What the wave data and the heading block are read from: the record,
  // without the trailers behind it.
  tail.resize(RecordEnd(tail));
  if (!trailer && ev.HasComments == 1) {
    // Cleared first, so that a block TakeHeadingBlock refuses leaves the lines empty.
    for (auto& line : ev.EventComments) line.clear();
    TakeHeadingBlock(ev.EventComments, tail);
  }
  st.TextBuffer.clear();
  return BinaryOutcome::Decode;
}

// ---- layouts "A" and "E" ----------------------------------------------------

void ReadHexLayout(EventWorkspace& ws, const ReaderEnvironment& env, CharStream& in, bool layoutA, FileParts& parts) {
  // The heading fields of an "A" file replace the lines they fill.
  HeadingLines fields;
  // The heading fields go into a local set, so a preamble that fails halfway changes nothing in
  // the workspace.
  HexPreamble pre = ReadHexPreamble(in, fields, layoutA);
  for (size_t k = 0; k < fields.size(); ++k)
    if (!fields[k].empty()) {
      ws.Current.EventComments[k] = fields[k];
      parts.comments[k] = true;
    }
  ws.Current.EventNumber = pre.eventNumber;
  parts.number = true;
  // The position is just behind the header's CR, and the new end counts from there. Without this
  // the wave digits would stop at the limit the file was opened with.
  in.EndAfter(HexRecordChars(pre.header));
  ws.Status.TextBuffer.clear();
  DecodeHexHeader(ws.Current, ws.Status, pre.header, env.gains);
  parts.form = FileParts::Header::Text;
  parts.header = std::move(pre.header);
}

// ---- layout "C" -------------------------------------------------------------

void ReadDateTimeFields(CurrentEvent& ev, FreeFieldReader& f) {
  ev.EventMonth = f.Text();
  ev.EventDay = f.Text();
  ev.EventYear = f.Text();
  ev.EventHour = f.Text();
  ev.EventMinute = f.Text();
  ev.SerialNumber = f.Text();
}

// Takes the three channels at the same sample, not their separate peaks: 3, 4 and 12 give 13. The
// acoustic channel has no part in it, and an event without samples gives 0.
float VectorSumOfSamples(const CurrentEvent& ev) {
  double peak = 0;
  const auto& d = ev.EventData;
  for (int i = 0; i <= d.Bound(); ++i) {
    double r = d(kRadial, i), v = d(kVertical, i), t = d(kTransverse, i);
    peak = std::max(peak, std::sqrt(r * r + v * v + t * t));
  }
  return static_cast<float>(peak);
}

// The second field of the file tells two forms apart, which differ in field order and in how the
// samples are indexed; anything else is a bad file format. Both read the header, widen the stream,
// have the header judged and only then go on to the samples.
void ReadCLayout(EventWorkspace& ws, CharStream& in, FileParts& parts) {
  CurrentEvent& ev = ws.Current;
  const bool info = ws.Status.ModeFlag == kModeInformation;
  FreeFieldReader f(in);
  f.Text();
  std::string marker = f.Text();
  if (marker == "uc") {
    f.Skip(3);
    ReadDateTimeFields(ev, f);
    ev.SeismicTrigger = f.Int16();
    ev.AcousticTrigger = f.Int16();
    ev.SampleRate = f.Int16();
    ev.RecordLength = f.Int16();
    ev.SampleBound = f.Int16();
    for (auto& p : ev.PeakCounts) p = f.Int16();
    ev.PeakFreqA = f.Int16();
    ev.PeakFreqR = f.Int16();
    ev.PeakFreqV = f.Int16();
    ev.PeakFreqT = f.Int16();
    ev.SeismicScale = static_cast<float>(f.Number());
    // Four channels for each sample plus the three heading lines that may follow.
    in.EndAfter(TextFieldBytes(4LL * ev.SampleBound + 3));
    TakeHeader(ev, 'C', parts, {});
    ev.EventData.Reset(4, ev.SampleBound);
    ev.VectorSumPeak = 0;
    if (info) return;
    // The samples and heading lines, without the trailers.
    EndBeforeTrailers(in);
    // While this is set, a failure makes ReadInto mark the wave data as cut, which leads to the
    // verdict Damaged.
    parts.inWaveData = true;
    // This form lists its samples from 1, one value for each channel in turn; sample 0 stays as
    // Reset left it.
    for (int i = 1; i <= ev.SampleBound; ++i) {
      for (int c = 0; c < 4; ++c) ev.EventData(c, i) = f.Int32();
      double r = ev.EventData(kRadial, i), v = ev.EventData(kVertical, i), t = ev.EventData(kTransverse, i);
      double vs = std::sqrt(r * r + v * v + t * t);
      if (vs > ev.VectorSumPeak) ev.VectorSumPeak = static_cast<float>(vs);
    }
    parts.inWaveData = false;
    // The heading lines are optional: a file that ends with its last sample is complete.
    if (!f.Ended()) {
      for (size_t k = 0; k < 3; ++k) ev.EventComments[k] = f.Text();
    }
  } else if (marker == "uncompressed") {
    f.Skip(3);
    ReadDateTimeFields(ev, f);
    ev.SeismicTrigger = f.Int16();
    ev.AcousticTrigger = f.Int16();
    ev.SampleRate = f.Int16();
    ev.RecordLength = f.Int16();
    f.Skip(1);
    ev.SampleBound = f.Int16();
    for (auto& p : ev.PeakCounts) p = f.Int16();
    f.Skip(1);
    ev.PeakFreqA = f.Int16();
    ev.PeakFreqR = f.Int16();
    ev.PeakFreqV = f.Int16();
    ev.PeakFreqT = f.Int16();
    f.Skip(4);
    // Samples 0 to the bound in four channels, plus 10 for the two skipped fields and the eight
    // channel bounds read below.
    in.EndAfter(TextFieldBytes(4LL * (ev.SampleBound + 1) + 10));
    // The file states no sample rate of its own here.
    TakeHeader(ev, 'C', parts, {});
    if (info) {
      ev.VectorSumPeak = 0;
      return;
    }
    EndBeforeTrailers(in);
    parts.inWaveData = true;
    f.Skip(2);
    int32_t bounds[8];
    // Pairs of first and last sample for each channel: channel c runs from bounds[2c] to bounds[2c
    // + 1], and its values stand together instead of being interleaved.
    for (auto& b : bounds) b = f.Int32();
    ev.EventData.Reset(4, ev.SampleBound);
    for (int c = 0; c < 4; ++c)
      for (int32_t i = bounds[2 * c]; i <= bounds[2 * c + 1]; ++i) {
        int32_t& slot = ev.EventData.At(c, i);
        slot = f.Int32();
      }
    parts.inWaveData = false;
    // The file states no vector sum; it is the largest one of the samples.
    ev.VectorSumPeak = VectorSumOfSamples(ev);
    ev.SeismicScale = 1.0f;
  } else {
    throw RuntimeError(kErrBadFileFormat);
  }
}

// ---- layout "S" -------------------------------------------------------------

struct DateParts {
  int year = 0, month = 0, day = 0;
};

// Accepts M/D/YYYY, M/D/YY, YYYY-MM-DD and D.M.YYYY.
DateParts ParseDateField(const std::string& text) {
  std::string t = Trim(text);
  // Keeps empty pieces, so "1//2024" still has three parts and fails on the empty one in
  // ParseWhole instead of shifting the others.
  auto split = [&](char sep) {
    std::vector<std::string> parts;
    size_t pos = 0;
    for (;;) {
      size_t next = t.find(sep, pos);
      parts.push_back(t.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
      if (next == std::string::npos) break;
      pos = next + 1;
    }
    return parts;
  };
  DateParts d;
  if (t.find('/') != std::string::npos) {
    auto p = split('/');
    if (p.size() != 3) throw RuntimeError(kErrTypeMismatch);
    d = {ParseWhole(p[2]), ParseWhole(p[0]), ParseWhole(p[1])};
    // Judged by the length of the text and not by its value: "29" becomes 2029, "30" becomes 1930,
    // and "0099" stays the year 99. Only the slash form widens years.
    if (Trim(p[2]).size() <= 2) d.year += d.year < 30 ? 2000 : 1900;
  } else if (t.find('-') != std::string::npos) {
    auto p = split('-');
    if (p.size() != 3) throw RuntimeError(kErrTypeMismatch);
    d = {ParseWhole(p[0]), ParseWhole(p[1]), ParseWhole(p[2])};
  } else if (t.find('.') != std::string::npos) {
    auto p = split('.');
    if (p.size() != 3) throw RuntimeError(kErrTypeMismatch);
    d = {ParseWhole(p[2]), ParseWhole(p[1]), ParseWhole(p[0])};
  } else {
    throw RuntimeError(kErrTypeMismatch);
  }
  // The parts are numbers by now but may not form a day of the calendar; 2/30/2024 is refused
  // here.
  if (!IsValidDate(d.year, d.month, d.day)) throw RuntimeError(kErrTypeMismatch);
  return d;
}

// Accepts H:MM, H:MM:SS, with an optional AM or PM.
std::pair<int, int> ParseTimeField(const std::string& text) {
  std::string t = ToUpperAscii(Trim(text));
  int add = 0;
  bool twelve = false;
  if (t.size() > 2 && (t.ends_with("AM") || t.ends_with("PM"))) {
    twelve = true;
    add = t.ends_with("PM") ? 12 : 0;
    t = Trim(t.substr(0, t.size() - 2));
  }
  size_t c1 = t.find(':');
  if (c1 == std::string::npos) throw RuntimeError(kErrTypeMismatch);
  size_t c2 = t.find(':', c1 + 1);
  int h = ParseWhole(t.substr(0, c1));
  int m = ParseWhole(t.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1));
  // The seconds are parsed only to insist on a whole number; their value is dropped.
  if (c2 != std::string::npos) ParseWhole(t.substr(c2 + 1));
  if (twelve) {
    if (h < 1 || h > 12) throw RuntimeError(kErrTypeMismatch);
    // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives 12
    // and 1 PM gives 13.
    h = h % 12 + add;
  }
  if (h < 0 || h > 23 || m < 0 || m > 59) throw RuntimeError(kErrTypeMismatch);
  return {h, m};
}

void ReadSLayout(EventWorkspace& ws, CharStream& in, FileParts& parts) {
  CurrentEvent& ev = ws.Current;
  FreeFieldReader f(in);
  for (auto& line : ev.EventComments) line = f.Text();
  // The number is kept as text, cut or filled with blanks on the right: "7" becomes "7  ", without
  // the zeros FormatEventNumber would put in front.
  std::string number = f.Text().substr(0, 3);
  number.resize(3, ' ');
  ev.EventNumber = number;
  DateParts date = ParseDateField(f.Text());
  ev.EventMonth = TwoDigits(date.month);
  ev.EventDay = TwoDigits(date.day);
  ev.EventYear = std::to_string(date.year);
  auto [hour, minute] = ParseTimeField(f.Text());
  ev.EventHour = TwoDigits(hour);
  ev.EventMinute = TwoDigits(minute);
  // The layout gives no acoustic peak or frequency, so both are 0.
  ev.PeakCounts[0] = 0;
  ev.PeakFreqA = 0;
  ev.PeakCounts[1] = f.Int16();
  ev.PeakFreqR = f.Int16();
  ev.PeakCounts[2] = f.Int16();
  ev.PeakFreqV = f.Int16();
  ev.PeakCounts[3] = f.Int16();
  ev.PeakFreqT = f.Int16();
  ev.VectorSumPeak = static_cast<float>(f.Number());
  ev.SeismicScale = static_cast<float>(f.Number());
  const int16_t n = f.Int16();
  ev.RecordLength = n;
  // Fifty samples follow the n of the record. The sum must fit in 16 bits, so an n above 32717
  // overflows.
  ev.SampleBound = ToInt16(n + 50LL);
  ev.AcousticTrigger = f.Int16();
  ev.SeismicTrigger = f.Int16();
  ev.BatteryLevel = f.Int16();
  ev.SerialNumber = f.Text();
  ev.SampleRate = 1000;
  // Three values for each of the n samples, then four for each of the 51 samples n to n + 50.
  in.EndAfter(TextFieldBytes(3LL * n + 4 * 51));
  TakeHeader(ev, 'S', parts, {});
  if (ws.Status.ModeFlag == kModeInformation) return;
  // The samples, without the trailers.
  EndBeforeTrailers(in);
  parts.inWaveData = true;
  ev.EventData.Reset(4, ev.SampleBound);
  for (int i = 1; i <= n; ++i) {
    ev.EventData(kAcoustic, i) = 0;
    for (int c = kRadial; c <= kTransverse; ++c) ev.EventData(c, i) = f.Int32();
  }
  // Sample n stands in both lists; this second reading, which has an acoustic value too, replaces
  // the first.
  for (int i = n; i <= n + 50; ++i)
    for (int c = kAcoustic; c <= kTransverse; ++c) {
      int32_t& slot = ev.EventData.At(c, i);
      slot = f.Int32();
    }
  parts.inWaveData = false;
}

}  // namespace

// Raises a type mismatch when one of the date fields is empty or not a whole number.
CivilDate EventDate(const CurrentEvent& ev) {
  return DateSerial(ParseWhole(ev.EventYear), ParseWhole(ev.EventMonth), ParseWhole(ev.EventDay));
}

void PrintInformationLines(const CurrentEvent& ev, int selectedCount, int fileIndex, const ReaderEnvironment& env,
                           InformationSink& sink) {
  const NumberLocale& nl = env.numberLocale;
  auto fmt = [&](double v, const char* pattern) { return FormatNumber(v, pattern, nl); };
  sink.Clear();
  sink.PrintLine(Txt(env, kTextFilesToProcess) + " " + fmt(selectedCount, "0"));
  sink.PrintLine(Txt(env, kTextCurrentFile) + UCase(ev.CurrentFileName));
  sink.PrintLine(Txt(env, kTextFilesRemaining) + " " + fmt(selectedCount - fileIndex, "0"));
  sink.PrintLine(Txt(env, kTextDate) + ": " + ShortDate(EventDate(ev), env.dateLocale));
  sink.PrintLine(Txt(env, kTextTime) + ": " + Cp1252ToUtf8(ev.EventHour + ":" + ev.EventMinute));
  sink.PrintLine(Txt(env, kTextEvent) + ": " + Cp1252ToUtf8(ev.EventNumber));

  const double p = ev.PeakCounts[0] / 100.0;
  // The level is relative to 0.0000002 millibars: 100 counts are 1 mb and print as 134 dB. A count
  // of 0 has no logarithm and shows as 0.
  const double level = ev.PeakCounts[0] > 0 ? 20.0 * std::log10(p / 0.0000002) : 0.0;
  const double psi = 0.0145 * ev.PeakCounts[0] / 100.0;
  sink.PrintLine("A: " + fmt(level, "0") + "dB  " + fmt(p, "0.00") + "Mb  " + fmt(psi, "0.00##") + "psi @ " +
                 fmt(ev.PeakFreqA / 10.0, "0.0") + " Hz");
  const char* names[] = {"R: ", "V: ", "T: "};
  const int16_t freqs[] = {ev.PeakFreqR, ev.PeakFreqV, ev.PeakFreqT};
  // PeakCounts has the acoustic channel at 0, so c starts at 1, while the two local tables start
  // at R. With a scale of 0.25, 200 counts print as 0.5000 in/s and 12.700 mm/s; frequencies are
  // held in tenths of a hertz.
  for (int c = 1; c <= 3; ++c) {
    const double counts = ev.PeakCounts[static_cast<size_t>(c)];
    sink.PrintLine(std::string(names[c - 1]) + fmt(counts * ev.SeismicScale / 100.0, "0.0000") + "in/s " +
                   fmt(counts * 25.4 * ev.SeismicScale / 100.0, "0.000") + "mm/s @ " + fmt(freqs[c - 1] / 10.0, "0.0") +
                   " Hz");
  }
  sink.PrintLine(Txt(env, kTextSeismicTrigger) + ": " + fmt(ev.SeismicTrigger / 100.0 * ev.SeismicScale, "0.00#") +
                 " in/s   " + fmt(ev.SeismicTrigger * 25.4 / 100.0 * ev.SeismicScale, "0.00") + " mm/s");
  sink.PrintLine(Txt(env, kTextAcousticTrigger) + ": " + fmt(ev.AcousticTrigger, "#") + " dB");
  sink.PrintLine(Txt(env, kTextSampleRate) + ": " + fmt(ev.SampleRate, "#"));
  sink.PrintLine("S/N: " + Cp1252ToUtf8(ev.SerialNumber));
  // Raised only here, so the lines above are already in the sink when a rate of 0 stops the
  // printing.
  if (ev.SampleRate == 0) throw RuntimeError(kErrDivisionByZero);
  sink.PrintLine(Txt(env, kTextDuration) + ": " +
                 fmt(static_cast<double>(ev.RecordLength) / ev.SampleRate, kRecordTimeForm) + "s");
}

namespace {

// The read itself; false when it failed or found the data overwritten, with
// `parts` saying what it took from the file.
bool ReadInto(EventWorkspace& ws, const ReaderEnvironment& env, FileParts& parts) {
  CurrentEvent& ev = ws.Current;
  StatusWords& st = ws.Status;
  const bool autoRead = st.ModeFlag == kModeAuto;
  try {
    // A row outside the log fails before the file is opened.
    if (!InBatchLog(ws)) throw RuntimeError(kErrSubscript);
    // The header first; each layout reads on as far as its record reaches.
    FileBytes file(ev.EventFileName, kHeaderReadLimit);
    CharStream in(file);
    const char variant = LayoutLetter(ev.CurrentFileName);

    std::string tail;
    switch (variant) {
      case 'B': {
        const BinaryOutcome outcome = ReadBinaryLayout(ws, env, in, tail, parts);
        // Judged before the outcome is acted on, so an impossible header makes the file a bad
        // format even when its data is marked as overwritten.
        if (outcome != BinaryOutcome::NoMarker) TakeHeader(ev, 'B', parts, env.gains);
        switch (outcome) {
          case BinaryOutcome::Decode: break;
          case BinaryOutcome::HeaderOnly: return true;
          case BinaryOutcome::Overwritten: parts.overwritten = true; return false;
          case BinaryOutcome::NoMarker: return false;
        }
        break;
      }
      case 'S': ReadSLayout(ws, in, parts); break;
      case 'C': ReadCLayout(ws, in, parts); break;
      case 'A':
      case 'E':
        ReadHexLayout(ws, env, in, variant == 'A', parts);
        TakeHeader(ev, variant, parts, env.gains);
        break;
      default: throw RuntimeError(kErrBadFileFormat);
    }

    // Printed before the wave data is decoded, so the lines appear even for a file whose samples
    // turn out damaged. A failure in printing ends the read through the handler below.
    if (autoRead && env.batchWindow) {
      const int selected = env.SelectedFiles ? static_cast<int>(env.SelectedFiles->size()) : 0;
      PrintInformationLines(ev, selected, ws.FileIndex, env, *env.batchWindow);
    }
    if (st.ModeFlag == kModeInformation) return true;

    // The "S" and "C" readers have already stored their samples and skip the decoder.
    const bool compressed = variant == 'B' || variant == 'A' || variant == 'E';
    if (compressed) {
      WaveDecodeContext ctx;
      ctx.gains = env.gains;
      ctx.ModeFlag = st.ModeFlag;
      ctx.ReportName = env.ReportName;
      ctx.progress = env.progressFor ? env.progressFor(st.CallerTag) : nullptr;
      ctx.binaryVariant = variant == 'B';
      WaveOutcome outcome;
      parts.inWaveData = true;
      if (variant == 'B') {
        ev.LeftSample = 0;
        ev.RightSample = 0;
        // The bytes become hex digits, so one decoder serves the binary and the text layouts. The
        // stream only views this string, which must therefore live until the decoding is done.
        const std::string hex = HexOfBytes(tail);
        CharStream hexStream(hex);
        outcome = DecompressWave(ev, st, hexStream, ctx);
      } else {
        // The wave digits and the heading block, without the trailers.
        EndBeforeTrailers(in);
        outcome = DecompressWave(ev, st, in, ctx);
      }
      // The decoder replaced the samples, whatever it found.
      parts.samples = true;
      parts.inWaveData = false;
      parts.waveDataCut = outcome != WaveOutcome::Decoded;
      // TextBuffer was cleared during the layout read, so an "F" here is not left over from an
      // earlier file.
      if (st.TextBuffer == "F") {
        // A file that cannot be read is logged only when the run logs its
        // errors; under "Display Error, Wait for User" its row stays empty.
        const bool logged = ws.ErrorMode != 0;
        if (outcome == WaveOutcome::NoWaveData) {
          // Keep the samples consistent with the bound that views use for an
          // event without wave data.
          ev.SampleBound = 158;
          ev.EventData.Reset(5, ev.SampleBound);
          if (logged) WriteLog(ws, env, kTextNoWaveFormData, true);
        } else if (logged) {
          // The log says where a damaged file's wave data ends.
          const BatchLogColumns cols = ColumnsOf(ev);
          WriteBatchLogText(ws, env, DamageText(ev, env.strings, env.numberLocale, true), &cols);
        }
        // Returning false makes ReadEventParts keep only what the file gave.
        return false;
      }
    }

    if (IsCalibrationRecord(ev)) {
      // A calibration record has no analysis window: it stays at 0 and 0.
      if (ws.ErrorMode == 0) {
        st.TextBuffer.clear();
      } else {
        WriteLog(ws, env, kTextCalibrationEvent, true);
      }
      return true;
    }
    ev.LeftSample = 0;
    // The window leaves out the last 50 samples: bound 1562 gives 1512, and in an "S" file it ends
    // at sample n. A bound of 50 or less is used whole.
    ev.RightSample = ev.SampleBound > 50 ? ev.SampleBound - 50 : ev.SampleBound;
    // Converts the event's date, so a date that is no number fails the read at this last step.
    WriteLog(ws, env, kTextProcessingOkay, true);
    return true;
  } catch (const RuntimeError& e) {
    st.LoadError = e.Number();
    st.TextBuffer = "F";
    // Samples of a plain-text layout that end early.
    if (parts.inWaveData) parts.waveDataCut = true;
    // The row is written only in an automatic run that logs its errors. The inner handler keeps a
    // second failure from replacing the one being reported.
    if (autoRead && ws.ErrorMode != 0 && InBatchLog(ws)) {
      try {
        WriteLog(ws, env, kTextCouldNotBeAnalyzed, false);
      } catch (const RuntimeError&) {
      }
    }
    return false;
  }
}

}  // namespace

void ReadEventParts(EventWorkspace& ws, const ReaderEnvironment& env, FileParts& parts) {
  // Whatever the file holds, the samples are no longer a filtered copy.
  ClearFilterState(ws);
  // Every read starts from no event, so a field the file does not give
  // (heading lines, calibration date, flags, ranges, peaks, samples) stays
  // empty and never keeps the event read before. The analysis window is
  // the caller's until a whole read sets it.
  const bool headerOnly = ws.Status.ModeFlag == kModeInformation;
  // Saved before the reset wipes them; they are put back only for a header-only read, which sets
  // no window of its own.
  const int32_t left = ws.Current.LeftSample, right = ws.Current.RightSample;
  ResetEvent(ws.Current);
  if (headerOnly) {
    ws.Current.LeftSample = left;
    ws.Current.RightSample = right;
  }
  ws.Current.WaveDataEnd = -1;
  // A read that failed, or found the data overwritten, keeps only what the
  // file gave.
  if (!ReadInto(ws, env, parts)) {
    // Taken before KeepOnlyTheFile, which is handed ResetEvent and so may clear the field.
    const int32_t end = ws.Current.WaveDataEnd;
    KeepOnlyTheFile(ws.Current, parts, env.gains,
                    FileFields<CurrentEvent, SampleArray<int32_t>>{
                        &CurrentEvent::EventNumber, &CurrentEvent::CalibrationDate, &CurrentEvent::EventComments,
                        &CurrentEvent::EventData, &CurrentEvent::SampleBound, &ResetEvent, &DecodeHeader,
                        &DecodeHexHeader});
    // Where a damaged file's wave data ends; a plain-text layout keeps none
    // of its samples.
    if (parts.eventHeader && parts.waveDataCut) ws.Current.WaveDataEnd = parts.samples ? std::max(end, 0) : 0;
  }
  // The missing header is tested first: cut wave data means Damaged only for a file whose header
  // was accepted. Overwritten data behind an accepted header still counts as an event.
  ws.Status.Verdict = !parts.eventHeader ? FileVerdict::NotAnEvent
                      : parts.waveDataCut ? FileVerdict::Damaged
                                          : FileVerdict::Event;
}

// For callers that need only the workspace; the record of what came from the file is dropped, and
// the verdict stays in the status words.
void ReadEvent(EventWorkspace& ws, const ReaderEnvironment& env) {
  FileParts parts;
  ReadEventParts(ws, env, parts);
}

}  // namespace quorvane::eventfile
