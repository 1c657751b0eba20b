#include <algorithm>

#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/CharStream.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "eventfile/FreeField.h"
#include "eventfile/ReaderParts.h"
#include "eventfile/WaveDecoder.h"

namespace quorvane::eventfile {
namespace {

void Show(const ReaderEnvironment& env, const std::string& text) {
  if (env.showMessage) env.showMessage(text);
}

BatchLogColumns ColumnsOf(const CompareEvent& e) {
  // A year without a century (hexadecimal headers) takes the headers' pivot.
  return {e.EventNumber2, YearWithCentury(e.EventYear2), e.EventMonth2, e.EventDay2, e.EventHour2, e.EventMinute2};
}

// A header with values no unit writes makes the file no event file, as it
// does for the loaded event, and nothing of it is kept: the second event is
// judged on its header decoded on an empty record before any of it is taken.
void JudgeHeader(const std::string& number, const std::string& header, bool binary, char layout,
                 const GainSettings& gains, FileParts& parts) {
  CurrentEvent own;
  own.EventNumber = number;
  StatusWords scratch;
  bool possible = false;
  try {
    (binary ? DecodeHeader : DecodeHexHeader)(own, scratch, header, gains);
    possible = PossibleHeader(own, layout);
  } catch (const RuntimeError&) {
  }
  if (possible) return;
  parts = FileParts{};
  throw RuntimeError(kErrBadFileFormat);
}

// The binary layout of a second event. Returns the tail behind the header
// (empty for a header-only read) and leaves the header in `header`. The
// calibration date and heading lines go into the second event's own fields.
std::string ReadBinaryPart(CompareEvent& second, const StatusWords& st, CharStream& in, std::string& header,
                           FileParts& parts) {
  // The search for the marker ends at the end of the file at the latest.
  while (in.Get() != '#') {
  }
  second.EventNumber2 = in.Take(3);
  parts.number = true;
  in.Skip(2);
  header = in.Take(48);
  if (st.ModeFlag == kModeInformation) return {};
  // The tail as far as the record can reach.
  in.EndAfter(2 + BinaryRecordBytes(header));
  in.Skip(2);
  std::string tail(in.Rest());

  second.CalibrationDate2 = CalibrationDateOf(tail);
  parts.calibrationDate = true;
  const bool trailer = TakeCommentsTrailer(second.EventComments2, tail);
  // The wave data and the heading block are read from the record, without
  // the trailers behind it.
  tail.resize(RecordEnd(tail));
  if (trailer) {
    parts.comments.fill(true);
  } else {
    second.HasComments2 = static_cast<unsigned char>(header[7]) >= 16 ? 1 : 0;
    const long long length = static_cast<long long>(tail.size());
    if (length > 250 && second.HasComments2 == 1) {
      parts.comments.fill(true);
      for (auto& line : second.EventComments2) line.clear();
      // The heading block ends just before an "OK" near the end of the file.
      long long end = length;
      for (long long p = length - 1; p >= length - 20; --p) {
        if (Mid(tail, p, 2) == "OK") {
          end = p;
          break;
        }
      }
      for (int k = 0; k < 6; ++k)
        second.EventComments2[static_cast<size_t>(k)] = TrimRight(Mid(tail, end - 240 + 40LL * k, 40));
    }
  }
  return tail;
}

// The read itself; false when it ended in "F", with `parts` saying what it
// took from the file.
bool ReadInto(EventWorkspace& ws, const ReaderEnvironment& env, FileParts& parts) {
  CurrentEvent& ev = ws.Current;
  CompareEvent& second = ws.Compare;
  StatusWords& st = ws.Status;
  const bool info = st.ModeFlag == kModeInformation;
  try {
    if (!InBatchLog(ws)) throw RuntimeError(kErrSubscript);
    // The header first; a whole read goes on as far as the record reaches.
    FileBytes file(ev.EventFileName, kHeaderReadLimit);
    CharStream in(file);
    const char variant = LayoutLetter(ev.CurrentFileName);

    std::string tail;
    if (variant == 'B') {
      std::string header;
      tail = ReadBinaryPart(second, st, in, header, parts);
      JudgeHeader(second.EventNumber2, header, true, variant, env.gains, parts);
      st.TextBuffer.clear();
      DecodeHeader2(second, st, header, env.gains);
      parts.form = FileParts::Header::Binary;
      parts.header = std::move(header);
    } else if (variant == 'A' || variant == 'E') {
      // The heading fields of an "A" file replace the lines they fill.
      HeadingLines fields;
      HexPreamble pre = ReadHexPreamble(in, fields, variant == 'A');
      for (size_t k = 0; k < fields.size(); ++k)
        if (!fields[k].empty()) {
          second.EventComments2[k] = fields[k];
          parts.comments[k] = true;
        }
      second.EventNumber2 = pre.eventNumber;
      parts.number = true;
      JudgeHeader(second.EventNumber2, pre.header, false, variant, env.gains, parts);
      in.EndAfter(HexRecordChars(pre.header));
      st.TextBuffer.clear();
      DecodeHexHeader2(second, st, pre.header, env.gains);
      parts.form = FileParts::Header::Text;
      parts.header = std::move(pre.header);
    } else {
      // The plain-text layouts cannot be compared.
      throw RuntimeError(kErrBadFileFormat);
    }
    if (info) return true;

    if (second.SampleRate2 != ev.SampleRate) {
      Show(env, Txt(env, kTextDifferentSampleRates));
      ev.CurrentFileName.clear();
      st.ModeFlag = kModeFailed;
      return true;
    }

    WaveDecodeContext ctx;
    ctx.gains = env.gains;
    ctx.ReportName = env.ReportName;
    ctx.progress = env.progressFor ? env.progressFor("Compare") : nullptr;
    ctx.binaryVariant = variant == 'B';
    WaveOutcome outcome;
    if (variant == 'B') {
      const std::string hex = HexOfBytes(tail);
      CharStream hexStream(hex);
      outcome = DecompressWave2(second, st, hexStream, ctx);
    } else {
      // The wave digits, without the trailers.
      EndBeforeTrailers(in);
      outcome = DecompressWave2(second, st, in, ctx);
    }
    // The decoder replaced the samples, whatever it found.
    parts.samples = true;

    if (st.TextBuffer == "F") {
      const bool noData = outcome == WaveOutcome::NoWaveData;
      if (ws.ErrorMode == 0) {
        Show(env, Txt(env, noData ? kTextNoWaveFormAvailable : kTextWaveDecompressionFailed));
        ev.CurrentFileName.clear();
      }
      // Logged only when the caller logs its errors rather than showing them.
      if (ws.ErrorMode != 0) {
        const BatchLogColumns cols = ColumnsOf(second);
        WriteBatchLog(ws, env, noData ? kTextNoWaveFormData : kTextErrorDecompressing, &cols);
      }
      if (noData) {
        second.SampleBound2 = 158;
        second.EventData2.Reset(5, second.SampleBound2);
      }
      st.TextBuffer = "F";
      return false;
    }

    if (IsCalibrationRecord(second)) {
      if (ws.ErrorMode == 0) {
        st.TextBuffer.clear();
      } else {
        const BatchLogColumns cols = ColumnsOf(second);
        WriteBatchLog(ws, env, kTextCalibrationEvent, &cols);
        st.TextBuffer = "F";
      }
      return true;
    }
    ev.LeftSample = 0;
    ev.RightSample = ev.SampleBound > 50 ? ev.SampleBound - 50 : ev.SampleBound;
    const BatchLogColumns cols = ColumnsOf(second);
    WriteBatchLog(ws, env, kTextProcessingOkay, &cols);
    return true;
  } catch (const RuntimeError& e) {
    if (info || ws.ErrorMode == 0) Show(env, e.what());
    if (!info) st.LoadError = e.Number();
    st.TextBuffer = "F";
    return false;
  }
}

}  // namespace

void ReadEvent2(EventWorkspace& ws, const ReaderEnvironment& env) {
  // The second event starts from nothing too: no field of the one before
  // stays.
  ResetCompareEvent(ws.Compare);
  FileParts parts;
  if (!ReadInto(ws, env, parts))
    KeepOnlyTheFile(ws.Compare, parts, env.gains,
                    FileFields<CompareEvent, SampleArray<int16_t>>{
                        &CompareEvent::EventNumber2, &CompareEvent::CalibrationDate2, &CompareEvent::EventComments2,
                        &CompareEvent::EventData2, &CompareEvent::SampleBound2, &ResetCompareEvent, &DecodeHeader2,
                        &DecodeHexHeader2});
}

}  // namespace quorvane::eventfile
