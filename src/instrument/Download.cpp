// Downloads of stored records: the record check and record download, the
// runs over a range, from the most recent record back, and over the whole
// memory image, and the older model's keystroke-driven download.

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>

#include "common/RuntimeError.h"
#include "common/WriteFailure.h"
#include "common/TextUtil.h"
#include "eventfile/EventReader.h"
#include "eventfile/HeaderDecoder.h"
#include "eventfile/MemoryImage.h"
#include "eventfile/RecordMeasure.h"
#include "instrument/Link.h"
#include "instrument/LinkInternal.h"
#include "platform/files/WholeFile.h"

namespace quorvane::instrument {
using namespace detail;
namespace fs = std::filesystem;

namespace {

enum DownloadText : int {
  kTextDownloadingEvent = 468,
  kTextDownloadFailed = 469,
  kTextCannotVerify = 472,
  kTextRangeLimit = 473,
  kTextProcessFinished = 474,
  kTextDownloadTime = 475,
  kTextDumpUnsupported = 476,
  kTextDumpFailed = 477,
  kTextDownloadingMemory = 478,
  kTextBytesDownloaded = 479,
  kTextWrongBytes = 480,
  kTextNoRecentNumber = 481,
  kTextSkipped = 482,
  kTextWalkLimit = 483,
  kTextDownloadTimeLast = 484,
  kTextStartingDownload = 485,
  kTextDataOverwritten = 487,
  kTextDownloadCanceled = 489,
  kTextFileExists = 490,
  kTextNotReplaced = 491,
  kTextReplaced = 492,
  kTextSavingWaveform = 493,
  kTextSavingBargraph = 494,
  kTextCheckingNumber = 495,
  kTextRecordAvailable = 601,
  kTextCheckFailed = 603,
  kTextEventNumberFailed = 605,
  kTextSavingEventAs = 666,
  kTextDecompressing = 667,
  kTextDecompressFailed = 668,
  kTextDecompressPassed = 669,
  kTextHeaderFailed = 670,
  kTextEndOfMemory = 671,
  kTextDeleteDump = 4314,
  kTextUnitSilent = 4563,
  kTextToldToRecord = 4564,
  kTextOneNotDownloaded = 4565,
  kTextNotDownloaded = 4566,
  kTextNotSaved = 4567,
  kTextWhyNoAnswer = 4568,
  kTextWhyNoRecord = 4569,
  kTextWhyWrongLength = 4570,
  kTextWhyNotPrinted = 4571,
  kTextThePort = 4572,
  kTextWhyOtherRecord = 4580,
  kTextWhySeveralReplies = 4581,
  kTextWhyIncomplete = 4576,
  kTextWhyNoHeader = 4577,
  kTextPartKept = 4578,
  kTextEarlierImageKept = 4579,
  kTextRangeEndsEmpty = 4599,
  kTextRunEndedAt = 4700,
};

constexpr int kHighestRecord = 340;
constexpr int kRecordsInMemory = 341;
constexpr size_t kBlockSize = 16384;
constexpr long long kImageHeaderBytes = 16399;
const std::string kEndMark(50, '\0');
const std::string kHexPreamble = "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n";

// A record number typed into a range box: blanks around it, digits only.
int RecordBox(const std::string& text, const char* which, int highest) {
  const std::string t = Trim(text);
  if (t.empty() || t.size() > 5 || !std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    throw RuntimeError(kErrTypeMismatch, std::string("The ") + which + " number must be a record number from 0 to " +
                                             std::to_string(highest) + ".");
  const int value = std::stoi(t);
  if (value > highest)
    throw RuntimeError(kErrOverflow, std::string("The ") + which + " number must be a record number from 0 to " +
                                         std::to_string(highest) + ".");
  return value;
}

// The number a text starts with, as the older model's streams give it.
long LeadingNumber(const std::string& text) {
  long value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Where the header starts in the older model's record text: after "#",
// the record number and the separators that follow it.
size_t HeaderStart(const std::string& record) {
  size_t pos = 1;
  while (pos < record.size() && static_cast<unsigned char>(record[pos]) >= '0') ++pos;
  while (pos < record.size() && static_cast<unsigned char>(record[pos]) < '0') ++pos;
  return pos;
}

// Record numbers a line of the terminal's list of records not saved.
constexpr size_t kNumbersPerLine = 10;

// A record number text in three digits; an empty text stays empty.
std::string Format3(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty()) return {};
  return ThreeDigits(LeadingNumber(t));
}

}  // namespace

void Link::RequestStop() {
  TextBuffer = "Quit";
  stopRequested_ = true;
}

std::string Link::RecordPath(const std::string& extension) const {
  return state.DownloadDirectory + state.FileCode + ThreeDigits(LeadingNumber(session.FileNumber)) + extension;
}

std::string Link::Padded(const std::string& heading) const {
  if (heading.size() > 40) throw RuntimeError(kErrInvalidArgument, "A heading is longer than 40 characters: " + heading);
  return heading + std::string(40 - heading.size(), ' ');
}

std::string Link::ElapsedText() const {
  // The time a question waited for its answer is not download time.
  const double seconds =
      std::chrono::duration<double>(clock_.Now() - state.DownloadStartTime - questionsOpen_).count();
  const long total = std::lround(std::max(0.0, seconds));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  return buf;
}

LinkUi::Answer Link::Ask(const std::string& text, bool withCancel, bool defaultNo) {
  const auto asked = clock_.Now();
  const LinkUi::Answer answer = ui_.Ask(text, withCancel, defaultNo);
  questionsOpen_ += clock_.Now() - asked;
  return answer;
}

eventfile::ReplaceAnswer Link::AskReplace(const std::string& path) {
  ui_.Busy(false);
  // The unit goes on recording while the question waits; the run's next
  // record calls it back to commands.
  if (inCommandMode_) {
    ResumeRun();
    recallAfterQuestion_ = true;
  }
  const LinkUi::Answer answer = Ask(Text(kTextFileExists) + "\n" + path, true, false);
  ui_.Busy(true);
  switch (answer) {
    case LinkUi::Answer::Cancel:
      runFault_ = true;
      Append(Text(kTextDownloadCanceled));
      TextBuffer = "Quit";
      return eventfile::ReplaceAnswer::Cancel;
    case LinkUi::Answer::No:
      Append(Text(kTextNotReplaced));
      TextBuffer = "No";
      ui_.Yield();
      return eventfile::ReplaceAnswer::Keep;
    case LinkUi::Answer::Yes:
      break;
  }
  Append(Text(kTextReplaced));
  return eventfile::ReplaceAnswer::Replace;
}

void Link::ReportFailed(int record, const std::string& why, bool held) {
  runFault_ = true;
  Append(Filled(Text(kTextNotSaved), {ThreeDigits(record), why}));
  if (held) RecordsFailed.push_back(record);
}

void Link::ListNotSaved() {
  if (RecordsFailed.empty()) return;
  const size_t count = RecordsFailed.size();
  Append(count == 1 ? Text(kTextOneNotDownloaded) : Filled(Text(kTextNotDownloaded), {std::to_string(count)}));
  std::string line;
  for (size_t i = 0; i < count; ++i) {
    line += ThreeDigits(RecordsFailed[i]) + (i + 1 == count ? "." : ",");
    if ((i + 1) % kNumbersPerLine == 0 || i + 1 == count) {
      Append(line);
      line.clear();
    } else {
      line += ' ';
    }
  }
}

void Link::StoppedMidReply() {
  TextBuffer = "Quit";
  try {
    DrainAfterStop();
  } catch (const LineLost& lost) {
    lost_ = lost;
  }
}

void Link::DrainAfterStop() {
  ReadRule rule;
  rule.replace = true;
  rule.yield = [this] {
    ui_.Yield();
    return false;
  };
  std::string dropped;
  Ex().Read(dropped, rule);
}

void Link::DrainLateReply() {
  ReadRule rule;
  rule.replace = true;
  rule.yield = [this] {
    ui_.Yield();
    return TextBuffer == "Quit" || stopRequested_;
  };
  std::string dropped;
  Ex().Read(dropped, rule);
}

void Link::EndLost(const LineLost& lost) {
  runFault_ = true;
  Succeeded = false;
  // A lost call or a device gone: nothing reaches the unit any more, no
  // "GO" either. A unit that stopped answering is still on the line.
  const bool onTheLine = lost.loss == LineLoss::Silent || lost.loss == LineLoss::None;
  if (!onTheLine) inCommandMode_ = false;
  ui_.Busy(false);
  std::string device = line_.DeviceName();
  if (device.empty()) device = Text(kTextThePort);
  int number = LossText(lost.loss);
  if (number == 0) number = kTextUnitSilent;
  const std::string text = Filled(Text(number), {device, ThreeDigits(std::max(lost.record, 0))});
  Append("");
  Append(text);
  // Should the unit come back, it goes back to recording.
  ResumeRun();
  ListNotSaved();
  ui_.ShowStop(false);
  ui_.RefreshFiles();
  TextBuffer = "Failed";
  ui_.Inform(text, number);
}

bool Link::EndIfFailed() {
  if (!runFailure_) return false;
  const std::string message = *runFailure_;
  runFault_ = true;
  Succeeded = false;
  ui_.Busy(false);
  Append("");
  Append(message);
  Append(Filled(Text(kTextRunEndedAt), {ThreeDigits(session.RecordNumber)}));
  ResumeRun();
  ListNotSaved();
  ui_.ShowStop(false);
  ui_.RefreshFiles();
  TextBuffer = "Failed";
  ui_.Message(message);
  return true;
}

bool Link::SetFileCode() {
  if (window.Code.empty()) return true;
  if (!PlainCode()) return false;
  std::string code = window.Code;
  if (code.size() < 5) code.append(5 - code.size(), '@');
  state.FileCode = code;
  return true;
}

void Link::RecallAfterQuestion() {
  if (!recallAfterQuestion_) return;
  recallAfterQuestion_ = false;
  Attention(true);
  inCommandMode_ = true;
}

void Link::ResumeRun() {
  if (!inCommandMode_) return;
  inCommandMode_ = false;
  try {
    SendLineCaptured("GO");
    Append(Text(kTextToldToRecord));
  } catch (const PortFailure&) {
  } catch (const LineLost&) {
  }
}

// ---- one record -------------------------------------------------------------

void Link::Check_Event() {
  TextBuffer.clear();
  announced_.reset();
  try {
    int attempts = 0;
    ui_.Yield();
    if (stopRequested_) throw Stopped{};
    RecallAfterQuestion();
    Append(Text(kTextCheckingNumber) + " " + ThreeDigits(session.RecordNumber));
    line_.DiscardInput();
    const int record = session.RecordNumber;
    const std::string command = ThreeDigits(record) + " YC\r";
    ReadRule checkReply;
    checkReply.complete = [record](const std::string& reply) { return RecordCheckCompleteFor(reply, record); };
    std::optional<size_t> p;
    for (;;) {
      session.ReplyText.clear();
      SendCaptured(command);
      ReadReply(false, true, true, checkReply);
      DoCapture();
      // The unit answers on its echo's line after a blank; an echo alone
      // (a modem's, once the call is gone) is no answer, and neither is a
      // late answer to the check of another record.
      p = CheckAnswerAt(session.ReplyText, record);
      if (p) break;
      if (++attempts == 3) {
        // The record is still fetched, and measured by its own header.
        Append(Text(kTextCheckFailed));
        TextBuffer = "Quit";
        return;
      }
      DrainLateReply();
    }
    const std::string r = session.ReplyText.substr(*p);
    if (r.compare(std::min<size_t>(3, r.size()), 9, "0000 0000") == 0) return;
    if (r.size() >= 8) {
      const std::string digits = r.substr(3, 4);
      if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        throw RuntimeError(kErrTypeMismatch, "The record check answer is not readable.");
      Append(Text(kTextRecordAvailable));
      state.RecordSize = static_cast<int32_t>(std::stoul(digits, nullptr, 16));
      announced_.emplace(session.RecordNumber, state.RecordSize);
    }
  } catch (const Stopped&) {
    StoppedMidReply();
  } catch (const LineLost& lost) {
    lost_ = lost;
    TextBuffer = "Quit";
  } catch (const PortFailure& f) {
    // Nothing more can be said to the unit: the run ends here.
    runFailure_ = line_.FailureText(strings_, f.text);
    TextBuffer = "Failed";
  } catch (const RuntimeError&) {
    TextBuffer = "Failed";
  }
}

void Link::Get_Event_Number() {
  TextBuffer.clear();
  try {
    for (int attempts = 0;;) {
      session.ReplyText.clear();
      SendLineCaptured("SE");
      ReadUntilSilence();
      DoCapture();
      if (Contains(session.ReplyText, "SE #")) break;
      if (++attempts == 3) {
        Append(Text(kTextEventNumberFailed));
        TextBuffer = "Failed";
        return;
      }
      DrainUntilSilence();
    }
    std::string& r = session.ReplyText;
    r = r.substr(r.find("SE #"));
    r.pop_back();
    if (r.size() < 6) throw RuntimeError(kErrInvalidArgument, "The most recent record number did not arrive whole.");
    const unsigned high = static_cast<unsigned char>(r[4]);
    const unsigned low = static_cast<unsigned char>(r[5]);
    if (high >= 0x80) throw RuntimeError(kErrOverflow, "The most recent record number is out of range.");
    session.RecordNumber = static_cast<int16_t>(high * 256 + low);
  } catch (const LineLost& lost) {
    lost_ = lost;
    TextBuffer = "Failed";
  } catch (const PortFailure& f) {
    ResumeRun();
    ui_.Message(f.text);
    TextBuffer = "Failed";
  } catch (const RuntimeError& e) {
    // The unit goes back to recording before the box waits.
    ResumeRun();
    ui_.Message(e.what());
    TextBuffer = "Failed";
  }
}

void Link::Download_Event() {
  TextBuffer.clear();
  emptyRecord_ = false;
  ui_.Busy(true);
  session.ReplyText.clear();
  int attempts = 0;
  const int16_t record = session.RecordNumber;
  // Whether the unit said it holds this record: its own check announced it,
  // or the unit began to answer the download with something other than
  // "NO EVENT".
  bool held = announced_ && announced_->first == record && announced_->second >= 1;
  // The length this record's own check announced: a wave-form record is
  // measured by it and by no other record's.
  const std::optional<int32_t> ownLength =
      announced_ && announced_->first == record ? std::optional<int32_t>(announced_->second) : std::nullopt;
  // The record's kind, by its own form: "BIN" near its start makes it a
  // bar-graph record. A note that its data was overwritten is none.
  bool barGraph = false;
  try {
    ui_.Yield();
    if (stopRequested_) throw Stopped{};
    RecallAfterQuestion();
    Append(Text(kTextStartingDownload) + " " + ThreeDigits(record));
    std::string why;  // why the record did not pass its checks
    bool noEvent = false;
    bool unanswered = false;  // the unit never answered the download command
    // "DATA OVERWRITTEN" (saved as it is) and "NO EVENT" end the requests.
    auto Unavailable = [&] {
      if (Contains(session.ReplyText, "DATA OVERWRITTEN")) {
        Append(Text(kTextDataOverwritten));
        return true;
      }
      noEvent = Contains(session.ReplyText, "NO EVENT");
      return noEvent;
    };
    // The record's end is known when its own check just announced its
    // length and the length is to be trusted; otherwise silence ends it.
    ReadRule recordReply;
    if (announced_ && announced_->first == record && announced_->second == state.RecordSize &&
        !window.IgnoreChecksum)
      recordReply.complete = BinaryRecordEnd(state.RecordSize);
    announced_.reset();
    // Why the last reply was refused: its verdict, or, for a wave-form
    // record that no announced length measures, its own header.
    RecordVerdict verdict;
    eventfile::RecordMeasure measure = eventfile::RecordMeasure::Whole;
    // A record that no announced length measures: the printed form, or a
    // binary wave-form record whose own check gave none. Ignore Checksum
    // drops this measure as it drops the length test.
    const bool measuredByLength = !settings.UseHexDump && ownLength && *ownLength >= 1;
    auto Refused = [&](eventfile::RecordForm form) {
      measure = eventfile::RecordMeasure::Whole;
      if (verdict.fault != RecordFault::None) return true;
      if (window.IgnoreChecksum) return false;
      if (barGraph) {
        // The printed form prints a bar-graph record as it is, with its line end.
        if (form == eventfile::RecordForm::Binary) return false;
        const std::string& r = session.ReplyText;
        const std::optional<size_t> length = BarRecordLength(r);
        const bool whole = length && r.size() >= *length &&
                           r.find_first_not_of("\r\n", *length) == std::string::npos;
        measure = whole ? eventfile::RecordMeasure::Whole : eventfile::RecordMeasure::Cut;
      } else if (!measuredByLength) {
        measure = eventfile::MeasureRecordByHeader(session.ReplyText, form).measure;
      }
      return measure != eventfile::RecordMeasure::Whole;
    };
    auto WhyRefused = [&](int tries) {
      switch (verdict.fault) {
        case RecordFault::OtherRecord: return Filled(Text(kTextWhyOtherRecord), {ThreeDigits(verdict.number)});
        case RecordFault::SeveralReplies: return Text(kTextWhySeveralReplies);
        case RecordFault::WrongLength: return Filled(Text(kTextWhyWrongLength), {std::to_string(tries)});
        case RecordFault::None: break;
      }
      switch (measure) {
        case eventfile::RecordMeasure::Unreadable: return Text(kTextWhyNoHeader);
        case eventfile::RecordMeasure::Overlong: return Filled(Text(kTextWhyWrongLength), {std::to_string(tries)});
        case eventfile::RecordMeasure::Cut:
        case eventfile::RecordMeasure::Whole: break;
      }
      return Filled(Text(kTextWhyIncomplete), {std::to_string(tries)});
    };
    // Each request hears its own reply alone: what is still on its way of
    // an earlier one (a reply that paused longer than the silence, the rest
    // of a record a check announced too short, a late answer to a check
    // that gave no length) is read and dropped before it goes out.
    bool drain = !ownLength;
    if (!settings.UseHexDump) {
      const std::string command = ThreeDigits(record) + " YD\r";
      int withoutRecord = 0;
      for (;;) {
        if (drain) DrainLateReply();
        drain = true;
        session.ReplyText.clear();
        SendCaptured(command);
        session.FileNumber = std::to_string(record);
        ReadReply(false, true, true, recordReply);
        DoCapture();
        std::string& r = session.ReplyText;
        // The unit answers on its echo's line after a blank; an echo alone
        // (a modem's, once the call is gone) is no answer.
        const size_t echo = r.find("YD ");
        if (echo == std::string::npos) {
          ++attempts;
          DrainLateReply();
          drain = false;
          if (attempts >= 3) {
            why = Text(kTextWhyNoAnswer);
            unanswered = true;
            break;
          }
          continue;
        }
        if (Unavailable()) break;
        held = true;
        const size_t hash = r.find('#', echo);
        if (hash == std::string::npos) {
          // The echo came but the record did not: ask again, a few times.
          if (++withoutRecord == 3) {
            attempts = 3;
            why = Text(kTextWhyNoRecord);
            break;
          }
          continue;
        }
        // The record's kind, from this reply alone.
        barGraph = BarGraphReply(std::string_view(r).substr(echo >= 4 ? echo - 4 : 0));
        state.OperatingMode = barGraph ? "Bargraph" : "Waveform";
        r = r.substr(hash);
        r.pop_back();
        // The record is judged by itself alone: the number it names, a
        // bar-graph record by the length its header gives it, a wave-form
        // record by the length its own check announced, or else by its
        // own header.
        verdict = JudgeRecord(r, record, barGraph, !window.IgnoreChecksum, ownLength);
        if (Refused(eventfile::RecordForm::Binary)) {
          if (attempts < 3) {
            ++attempts;
            continue;
          }
          why = WhyRefused(attempts + 1);
        }
        break;
      }
    } else {
      int tries = 0;
      int refusals = 0;
      for (;;) {
        if (drain) DrainLateReply();
        drain = true;
        session.ReplyText.clear();
        SendLine("GO");
        SendText(" ");
        session.FileNumber = std::to_string(record);
        ReadReply(false, true);
        DoCapture();
        std::string& r = session.ReplyText;
        if (Unavailable()) break;
        if (!Contains(r, "#")) {
          if (++tries == 3) {
            attempts = 3;
            why = Text(kTextWhyNotPrinted);
            break;
          }
          continue;
        }
        held = true;
        r = r.substr(r.find('#'));
        r.pop_back();
        // The record's kind by its own start: a printed wave-form record
        // holds hexadecimal digits there, while its heading lines may hold
        // any word.
        barGraph = BarGraphReply(r);
        state.OperatingMode = barGraph ? "Bargraph" : "Waveform";
        // No length measures the printed form: each record by its own header.
        verdict = JudgeRecord(r, record, barGraph, false, std::nullopt);
        if (Refused(eventfile::RecordForm::Printed)) {
          if (refusals < 3) {
            ++refusals;
            continue;
          }
          attempts = 3;
          why = WhyRefused(refusals + 1);
        }
        break;
      }
      SendText("^");
    }

    if (attempts == 3) Append(Text(kTextDownloadFailed));
    if (noEvent) {
      emptyRecord_ = record != 0;
      TextBuffer = record == 0 ? "" : "Quit";
      return;
    }
    if (!why.empty()) {
      // A record that never passed its checks is not saved.
      ReportFailed(record, why, held);
      ui_.Busy(false);
      // A unit that answers nothing at all any more has gone: the run
      // ends here instead of asking it for every record in turn.
      if (unanswered) {
        lost_ = LineLost{LineLoss::Silent, record};
        TextBuffer = "Quit";
      }
      return;
    }
    TextBuffer.clear();
    const bool waveform = !barGraph;
    const std::string extension = waveform ? (settings.UseHexDump ? ".dta" : ".dtb") : ".bar";
    const std::string path = RecordPath(extension);
    std::string& r = session.ReplyText;
    std::string trailers;
    if (window.SaveWithHeadings) {
      trailers += "\r\n#Comments";
      for (const std::string& h : window.Headings) trailers += Padded(h);
    }
    trailers += eventfile::CalDateTrailer(CalibrationDate);
    const std::string content = (extension == ".dta" ? kHexPreamble : std::string()) + r + trailers;
    const eventfile::SaveOutcome saved = eventfile::SaveEventFile(path, content, false, [&] { return AskReplace(path); });
    if (saved != eventfile::SaveOutcome::Written) return;
    r += trailers;
    Append(Text(waveform ? kTextSavingWaveform : kTextSavingBargraph) + ": " + path);
    DoCapture();
    FilesWritten.push_back(path);
    ui_.RefreshFiles();
    ui_.Yield();
  } catch (const Stopped&) {
    StoppedMidReply();
  } catch (const LineLost& lost) {
    // The record in hand is not saved; it is listed when the unit holds it.
    runFault_ = true;
    if (held && lost.loss != LineLoss::Silent) RecordsFailed.push_back(record);
    lost_ = lost;
    TextBuffer = "Quit";
  } catch (const PortFailure& f) {
    // The port failed, or the record cannot be saved (a full disk, a folder
    // that takes no files): every record after it would fare the same, so
    // the run ends here with the one message.
    runFault_ = true;
    if (held) RecordsFailed.push_back(record);
    runFailure_ = line_.FailureText(strings_, f.text);
    TextBuffer = "Failed";
  } catch (const RuntimeError& e) {
    runFault_ = true;
    if (held) RecordsFailed.push_back(record);
    runFailure_ = e.what();
    TextBuffer = "Failed";
  }
}

// ---- the runs -----------------------------------------------------------------

bool Link::StartRun() {
  Succeeded = false;
  runFault_ = false;
  lost_.reset();
  runFailure_.reset();
  TextBuffer.clear();
  stopRequested_ = false;
  recallAfterQuestion_ = false;
  FilesWritten.clear();
  RecordsFailed.clear();
  if (!FillCode()) return false;
  ui_.Yield();
  state.DownloadStartTime = clock_.Now();
  questionsOpen_ = {};
  if (!ContactForCommand()) return false;
  ui_.ShowStop(true);
  Append("");
  TextBuffer.clear();
  SetFileCode();
  session.ReplyText.clear();
  return true;
}

void Link::EndRun(int elapsedText) {
  // A run that went to its end without a fault or a Stop.
  Succeeded = !runFault_ && !stopRequested_ && RecordsFailed.empty();
  TextBuffer.clear();
  Append("");
  Append(Text(kTextProcessFinished));
  ui_.Busy(false);
  ResumeRun();
  Append(Text(elapsedText) + " " + ElapsedText());
  ListNotSaved();
  ui_.ShowStop(false);
  ui_.RefreshFiles();
  TextBuffer.clear();
}

// A run that failed at run time: its message, "Failed", and the unit goes
// back to recording.
void Link::AbandonRun(const std::string& message) {
  ui_.Busy(false);
  ResumeRun();
  ui_.Message(message);
  TextBuffer = "Failed";
  ui_.ShowStop(false);
}

void Link::DownLoadRange() {
  if (settings.InstType == 0) {
    DownloadHalvaneStream();
    return;
  }
  const CallWatch::Armed watched(watch_);
  try {
    if (!StartRun()) return;
    try {
      Attention(false);
      inCommandMode_ = true;
      session.RecordNumber = static_cast<int16_t>(RecordBox(window.EventStart, "start", kHighestRecord));
      session.RecordCount = 0;
      for (;;) {
        ++session.RecordCount;
        // Every record is checked, whatever the unit's mode: its kind is
        // known only once it has come, and a wave-form record is measured
        // only by the length its own check announced.
        Check_Event();
        if (lost_) throw *lost_;
        if (EndIfFailed()) return;
        if (stopRequested_) break;
        if (TextBuffer == "Failed") {
          Append(Text(kTextCannotVerify));
          TextBuffer.clear();
        }
        Download_Event();
        if (lost_) throw *lost_;
        if (EndIfFailed()) return;
        if (TextBuffer == "Quit") {
          // The unit holds nothing at this number: the range ends before
          // its end number, and the terminal says so.
          if (emptyRecord_) Append(Filled(Text(kTextRangeEndsEmpty), {ThreeDigits(session.RecordNumber)}));
          break;
        }
        Append("");
        if (session.RecordNumber == RecordBox(window.EventEnd, "end", 32767)) break;
        if (session.RecordCount == kRecordsInMemory) {
          Append(Text(kTextRangeLimit));
          break;
        }
        session.RecordNumber =
            static_cast<int16_t>(session.RecordNumber + 1 > kHighestRecord ? 0 : session.RecordNumber + 1);
        if (TextBuffer == "Quit") break;
      }
      EndRun(kTextDownloadTime);
    } catch (const PortFailure& f) {
      AbandonRun(f.text);
    } catch (const RuntimeError& e) {
      AbandonRun(e.what());
    }
  } catch (const LineLost& lost) {
    EndLost(lost);
  }
}

void Link::DownLoadLast() {
  if (settings.InstType == 0) {
    window.EventStart.clear();
    window.EventEnd.clear();
    DownloadHalvaneStream();
    return;
  }
  const CallWatch::Armed watched(watch_);
  try {
    if (!StartRun()) return;
    try {
      if (state.OperatingMode == "Waveform") {
        SendLineCaptured("Y");
      }
      IdleWait();
      Attention(false);
      inCommandMode_ = true;
      IdleWait();
      Get_Event_Number();
      if (lost_) throw *lost_;
      if (TextBuffer == "Failed") {
        Append(Text(kTextNoRecentNumber));
        ui_.Busy(false);
        ResumeRun();
        ui_.ShowStop(false);
        return;
      }
      session.RecordCount = 0;
      for (;;) {
        if (TextBuffer == "Quit" || stopRequested_) break;
        TextBuffer.clear();
        ++session.RecordCount;
        Check_Event();
        if (lost_) throw *lost_;
        if (EndIfFailed()) return;
        if (stopRequested_) break;
        if (TextBuffer != "Failed") {
          Download_Event();
          if (lost_) throw *lost_;
          if (EndIfFailed()) return;
          if (TextBuffer == "Quit") break;
        } else {
          // Whether the unit holds the record is not known: it is not listed.
          Append(Text(kTextSkipped));
          runFault_ = true;
        }
        Append("");
        if (session.RecordCount == kRecordsInMemory) {
          Append(Text(kTextWalkLimit));
          break;
        }
        session.RecordNumber =
            static_cast<int16_t>(session.RecordNumber - 1 < 0 ? kHighestRecord : session.RecordNumber - 1);
        if (TextBuffer == "Quit") break;
      }
      EndRun(kTextDownloadTimeLast);
    } catch (const PortFailure& f) {
      AbandonRun(f.text);
    }
  } catch (const LineLost& lost) {
    EndLost(lost);
  }
}

void Link::DownloadAll() {
  const CallWatch::Armed watched(watch_);
  try {
    if (!StartRun()) return;
    try {
      Attention(false);
      inCommandMode_ = true;
      DumpYMemory();
    } catch (const PortFailure& f) {
      ResumeRun();
      ui_.Message(f.text);
      TextBuffer = "Failed";
    }
    if (lost_) throw *lost_;
  } catch (const LineLost& lost) {
    EndLost(lost);
    return;
  }
  const bool failed = TextBuffer == "Failed";
  Succeeded = !failed && !stopRequested_;
  // Whatever became of the image, the unit goes back to recording.
  ResumeRun();
  Append("");
  // An image that failed says why above, not that all went well.
  if (!failed || stopRequested_) Append(Text(kTextProcessFinished));
  Append(Text(kTextDownloadTime) + " " + ElapsedText());
  ui_.ShowStop(false);
  ui_.RefreshFiles();
  TextBuffer.clear();
}

void Link::DumpYMemory() {
  TextBuffer.clear();
  line_.SetNotification(false);
  session.ReplyText.clear();
  // The image of this name, in any letter case, is the one a new image replaces.
  const std::string path = eventfile::MemoryImagePath(state.DownloadDirectory + state.FileCode);
  auto earlierImage = [&] {
    std::error_code ec;
    return fs::exists(path, ec);
  };
  // The image goes to a file beside its name, block by block as it comes,
  // and takes the name only once it is whole: a dump that fails leaves an
  // earlier image as it was.
  std::unique_ptr<platform::WholeFile> out;
  long long written = 0;  // the bytes on the disk in the file beside the name
  std::string& r = session.ReplyText;
  // Puts `bytes` on the disk behind the rest; a disk that takes them not
  // ends the image (SaveError), and the file beside the name goes.
  auto write = [&](const std::string& bytes) {
    if (bytes.empty()) return;
    errno = 0;
    const bool put = out->write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
                     out->flush() && !out->Failed();
    if (!put) {
      const WriteFailure failure = out->Failed() ? out->Failure() : DiagnoseWrite(path, errno, out->errorString().toStdString());
      out->Abandon();
      out.reset();
      throw SaveError(strings_, failure);
    }
    written += static_cast<long long>(bytes.size());
  };
  // An image that did not arrive whole: what arrived takes the name only
  // where no file has it yet, and the terminal says what the file holds.
  auto keepPart = [&] {
    if (!out) return;
    if (earlierImage()) {
      out->Abandon();
      Append(Filled(Text(kTextEarlierImageKept), {path}));
    } else if (written > 0 && out->Finish()) {
      Append(Filled(Text(kTextPartKept), {std::to_string(written), path}));
    } else if (written > 0) {
      Append(WriteFailureText(strings_, out->Failure()));
    }
    out.reset();
  };
  // An image that ended on a failure: the part that arrived, as far as the
  // disk took it.
  auto endPart = [&] {
    try {
      if (out) write(r);
      keepPart();
    } catch (const RuntimeError& e) {
      Append(e.what());
      if (earlierImage()) Append(Filled(Text(kTextEarlierImageKept), {path}));
    }
  };
  try {
    SendLineCaptured("XD");
    ReadUntilSilence();
    DoCapture();
    if (Contains(r, "XD ?")) {
      Append(Text(kTextDumpUnsupported));
      TextBuffer = "Failed";
      return;
    }
    if (!Contains(r, "XD ")) {
      Append(Text(kTextDumpFailed));
      TextBuffer = "Failed";
      return;
    }
    r = r.substr(r.find("XD ") + 3);
    long blocks = 0;
    if (r.size() >= 15) {
      const std::string a = r.substr(0, 4), b = r.substr(5, 4);
      auto digits = [](const std::string& t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
      };
      if (!digits(a) || !digits(b)) throw RuntimeError(kErrTypeMismatch, "The memory image header is not readable.");
      blocks = std::max(0L, std::stol(a) - std::stol(b) + 1);
    }
    Append(Text(kTextDownloadingMemory));
    out = std::make_unique<platform::WholeFile>(QFile::decodeName(path.c_str()));
    if (!out->Open()) {
      const WriteFailure failure = out->Failure();
      out.reset();
      throw SaveError(strings_, failure);
    }
    for (long pass = 0; pass < blocks + 1; ++pass) {
      // Counted once on the disk: every count the terminal gives is what
      // the file holds.
      write(r);
      Append(std::to_string(written) + " " + Text(kTextBytesDownloaded));
      DoCapture();
      r.clear();
      SendText("\r");
      // Once the image's first block is in, the end mark ends the reply
      // that carries it.
      ReadRule block;
      if (written > kImageHeaderBytes) block.endMark = kEndMark;
      try {
        ReadReply(false, true, true, block);
      } catch (const Stopped&) {
        // What arrived of this block goes with the rest; what the unit
        // still sends of it is dropped.
        Append(Text(kTextDownloadCanceled));
        endPart();
        TextBuffer = "Failed";
        try {
          DrainAfterStop();
        } catch (const LineLost& lost) {
          lost_ = lost;
        }
        return;
      }
      if (Contains(r, kEndMark) && written > kImageHeaderBytes) {
        write(r);
        Append(std::to_string(written) + " " + Text(kTextBytesDownloaded));
        DoCapture();
        r.clear();
        break;
      }
      if (r.size() != kBlockSize && written > 15) {
        Append(Text(kTextWrongBytes));
        endPart();
        TextBuffer = "Failed";
        return;
      }
    }
  } catch (const LineLost& lost) {
    // The connection is gone: what arrived is kept, as after a Stop.
    endPart();
    lost_ = lost;
    TextBuffer = "Failed";
    return;
  } catch (const PortFailure&) {
    endPart();
    throw;
  } catch (const RuntimeError& e) {
    Append(e.what());
    keepPart();
    if (!out && earlierImage()) Append(Filled(Text(kTextEarlierImageKept), {path}));
    // The unit goes back to recording before the box waits.
    ResumeRun();
    ui_.Message(e.what());
    TextBuffer = "Failed";
    return;
  }

  // The image is in: the unit goes back to recording before the cut asks
  // or tells anything.
  ResumeRun();

  // The whole image takes its name; an earlier image of that name is
  // replaced only when the user agrees.
  if (earlierImage()) {
    switch (AskReplace(path)) {
      case eventfile::ReplaceAnswer::Replace: break;
      case eventfile::ReplaceAnswer::Keep:
        out->Abandon();
        return;
      case eventfile::ReplaceAnswer::Cancel:
        out->Abandon();
        TextBuffer = "Failed";
        return;
    }
  }
  if (!out->Finish()) {
    const std::string message = WriteFailureText(strings_, out->Failure());
    Append(message);
    if (earlierImage()) Append(Filled(Text(kTextEarlierImageKept), {path}));
    ui_.Message(message);
    TextBuffer = "Failed";
    return;
  }
  out.reset();

  const eventfile::SplitResult split = eventfile::GenerateFiles(
      state.DownloadDirectory + state.FileCode, CalibrationDate, ui_.FileProgress(), [this](const std::string& file) {
        ui_.Busy(false);
        const bool yes = Ask(Text(kTextFileExists) + "\n" + file, false, true) == LinkUi::Answer::Yes;
        ui_.Busy(true);
        return yes;
      });
  for (const std::string& w : split.warnings) Append(w);
  FilesWritten = split.files;
  if (!split.notAllWritten.empty()) Append(split.notAllWritten);
  if (!split.ok) {
    Append(split.error);
    ui_.Message(split.notAllWritten.empty() ? split.error : split.error + "\n" + split.notAllWritten);
    TextBuffer = "Failed";
    return;
  }
  // The image is offered for deletion only when every record in it was
  // written.
  if (!split.AllWritten()) {
    ui_.Message(split.notAllWritten);
    return;
  }
  if (Ask(Text(kTextDeleteDump), false, false) == LinkUi::Answer::Yes) {
    std::error_code ec;
    fs::remove(eventfile::MemoryImagePath(state.DownloadDirectory + state.FileCode), ec);
  }
}

// ---- the older model --------------------------------------------------------

void Link::SelectKeystrokeRecord() {
  if (KeystrokeRange == 0) {
    SendText("Y");
  } else {
    SendText("0");
    IdleWait();
    SendText("0");
    IdleWait();
    SendText("0");
    IdleWait();
    const std::string digits = Format3(session.FileNumber);
    SendText(digits.substr(0, 1));
    IdleWait();
    SendText(digits.substr(1, 1));
    IdleWait();
    SendText(digits.substr(2, 1));
  }
  IdleWait();
}

void Link::Download_Halvane_Event() {
  if (!SetFileCode()) {
    TextBuffer = "Quit";
    return;
  }
  ui_.Busy(true);
  Append(Text(kTextDownloadingEvent));
  ModeFlag.clear();
  unanswered_ = false;
  bool heard = false;  // anything at all came back to the blanks
  for (int attempts = 0;;) {
    ui_.Yield();
    line_.DiscardInput();
    session.ReplyText.clear();
    SendText(" ");
    IdleWait();
    try {
      ReadReply(false, true);
    } catch (const Stopped&) {
      // What the unit still prints of the record is dropped.
      StoppedMidReply();
      return;
    }
    if (TextBuffer == "Quit") return;
    std::string& r = session.ReplyText;
    heard = heard || !r.empty();
    const size_t hash = r.find('#');
    if (hash != std::string::npos) {
      r = r.substr(hash);
      session.FileNumber = std::to_string(static_cast<long>(LeadingNumber(r.substr(1, 3))));
      return;
    }
    r.clear();
    if (attempts == 3) break;
    ++attempts;
  }
  Append(Text(kTextDownloadFailed));
  ModeFlag = "Failed";
  unanswered_ = !heard;
}

void Link::JudgeHalvaneHeader() {
  const std::string& r = session.ReplyText;
  const size_t pos = HeaderStart(r);
  const std::string header = pos < r.size() ? r.substr(pos, 100) : std::string();
  TextBuffer.clear();
  eventfile::CurrentEvent ev;
  eventfile::StatusWords status;
  bool decoded = true;
  try {
    eventfile::DecodeHexHeader(ev, status, header, eventfile::GainSettings{});
  } catch (...) {
    decoded = false;
  }
  if (!decoded || status.TextBuffer == "F") {
    Append(Text(kTextHeaderFailed));
    ev = eventfile::CurrentEvent{};
  }
  // The year counts by its two digits: a header with no date decodes to the
  // year 2000 and month and day 0.
  EventYear = static_cast<int>(LeadingNumber(Trim(ev.EventYear)) % 100);
  EventMonth = static_cast<int>(LeadingNumber(Trim(ev.EventMonth)));
  EventDay = static_cast<int>(LeadingNumber(Trim(ev.EventDay)));
  if (EventYear > 0 || EventMonth > 0 || EventDay > 0) return;
  ui_.Busy(false);
  Append(Text(kTextEndOfMemory));
  ui_.Yield();
  TextBuffer = "Quit";
}

void Link::DecodeSavedHexEvent() {
  TextBuffer.clear();
  eventfile::EventWorkspace ws;
  ws.Current.EventFileName = RecordPath(".dta");
  ws.Current.CurrentFileName = fs::path(ws.Current.EventFileName).filename().string();
  ws.Status.ModeFlag = eventfile::kModeNoProgress;
  eventfile::ReaderEnvironment env;
  env.strings = &strings_;
  try {
    eventfile::ReadEvent(ws, env);
  } catch (...) {
    ws.Status.TextBuffer = "F";
  }
  if (ws.Status.TextBuffer == "F") {
    TextBuffer = "F";
    return;
  }
  EventNumber = ws.Current.EventNumber;
  EventComments = ws.Current.EventComments;
}

void Link::DownloadHalvaneStream() {
  Succeeded = false;
  runFault_ = false;
  bool finished = false;
  TextBuffer.clear();
  stopRequested_ = false;
  FilesWritten.clear();
  RecordsFailed.clear();
  state.DownloadStartTime = clock_.Now();
  questionsOpen_ = {};
  if (!window.Code.empty() && !PlainCode()) return;
  try {
    if (!Trim(window.EventStart).empty()) {
      RecordBox(window.EventStart, "start", kHighestRecord);
      RecordBox(window.EventEnd, "end", 32767);
    }
  } catch (const RuntimeError& e) {
    ui_.Message(e.what());
    return;
  }
  const CallWatch::Armed watched(watch_);
  lost_.reset();
  line_.SetNotification(false);
  session.ReplyText.clear();
  if (Trim(window.EventStart).empty()) {
    KeystrokeRange = 0;
    session.FileNumber.clear();
  } else {
    KeystrokeRange = 1;
    session.FileNumber = Trim(window.EventStart);
  }
  ui_.Busy(true);
  ui_.ShowStop(true);
  try {
    SelectKeystrokeRecord();
    for (int records = 1;; ++records) {
      ui_.TrimTerminal(5000, 200);
      if (TextBuffer == "Quit" || stopRequested_) break;
      ModeFlag.clear();
      Download_Halvane_Event();
      if (lost_) throw *lost_;
      if (TextBuffer == "Quit" || stopRequested_) break;
      if (ModeFlag != "Failed") {
        JudgeHalvaneHeader();
        if (TextBuffer == "Quit") {
          finished = true;  // the end of the unit's memory
          break;
        }
        // The printed record is measured by its own header: one that did
        // not come whole is printed again, up to three more times, after
        // what is still on its way of it, and is not saved if it never does.
        auto measured = [&] {
          return window.IgnoreChecksum
                     ? eventfile::RecordMeasure::Whole
                     : eventfile::MeasureRecordByHeader(session.ReplyText, eventfile::RecordForm::Printed).measure;
        };
        eventfile::RecordMeasure measure = measured();
        int prints = 1;
        for (; measure != eventfile::RecordMeasure::Whole && prints < 4; ++prints) {
          DrainLateReply();
          Download_Halvane_Event();
          if (lost_) throw *lost_;
          if (TextBuffer == "Quit" || stopRequested_ || ModeFlag == "Failed") break;
          measure = measured();
        }
        if (TextBuffer == "Quit" || stopRequested_) break;
        if (ModeFlag == "Failed" && unanswered_)
          throw LineLost{LineLoss::Silent, static_cast<int>(LeadingNumber(session.FileNumber))};
        if (measure != eventfile::RecordMeasure::Whole || ModeFlag == "Failed") {
          ReportFailed(static_cast<int>(LeadingNumber(session.FileNumber)),
                       measure == eventfile::RecordMeasure::Unreadable
                           ? Text(kTextWhyNoHeader)
                           : Filled(Text(measure == eventfile::RecordMeasure::Overlong ? kTextWhyWrongLength
                                                                                          : kTextWhyIncomplete),
                                    {std::to_string(prints)}));
          ModeFlag.clear();
          TextBuffer.clear();
        } else {
          const std::string path = RecordPath(".dta");
          Append(Text(kTextSavingEventAs) + ": " + path);
          ui_.Yield();
          std::string record = session.ReplyText;
          std::string tail;
          if (window.SaveWithHeadings) {
            // The header's heading flag: the file carries the headings at its end.
            const size_t pos = HeaderStart(record);
            if (pos + 14 < record.size()) record[pos + 14] = '1';
            tail = "\r\r\n";
            for (const std::string& h : window.Headings) tail += Padded(h);
          }
          const std::string content = kHexPreamble + record + "\r\n" + tail;
          const eventfile::SaveOutcome saved = eventfile::SaveEventFile(path, content, false, [&] { return AskReplace(path); });
          if (saved == eventfile::SaveOutcome::Cancelled) break;
          if (saved == eventfile::SaveOutcome::Written) {
            FilesWritten.push_back(path);
            ui_.RefreshFiles();
            ModeFlag.clear();
            TextBuffer.clear();
            Append(Text(kTextDecompressing) + " " + Format3(session.FileNumber));
            ui_.Yield();
            DecodeSavedHexEvent();
            Append(Text(TextBuffer != "F" ? kTextDecompressPassed : kTextDecompressFailed));
            Append("");
          }
        }
        ModeFlag.clear();
        TextBuffer.clear();
      } else {
        RecordsFailed.push_back(static_cast<int>(LeadingNumber(session.FileNumber)));
      }
      // A range steps up to its end box; the walk from the most recent
      // record steps back to the start box.
      const bool up = KeystrokeRange == 1;
      if (Format3(session.FileNumber) == Format3(up ? window.EventEnd : window.EventStart)) {
        Append(Text(kTextProcessFinished));
        Append(Text(kTextDownloadTime) + " " + ElapsedText());
        finished = true;
        break;
      }
      if (ModeFlag == "Failed") {
        // A unit that prints nothing at all any more has stopped answering:
        // the run ends here instead of stepping through every record.
        if (unanswered_) throw LineLost{LineLoss::Silent, static_cast<int>(LeadingNumber(session.FileNumber))};
        // The key below steps to the next record whether this one came or
        // not; its number steps with it, so a range reaches its end.
        if (!Trim(session.FileNumber).empty()) {
          const long n = LeadingNumber(Trim(session.FileNumber)) + (up ? 1 : -1);
          session.FileNumber = std::to_string(n > kHighestRecord ? 0 : n < 0 ? kHighestRecord : n);
        }
      }
      // The unit holds 341 records: a run ends after as many, whatever its end box says.
      if (records == kRecordsInMemory) {
        Append(Text(up ? kTextRangeLimit : kTextWalkLimit));
        Append(Text(kTextProcessFinished));
        Append(Text(kTextDownloadTime) + " " + ElapsedText());
        finished = true;
        break;
      }
      SendText(up ? "W" : "V");
      IdleWait();
    }
  } catch (const PortFailure& f) {
    ui_.Message(f.text);
  } catch (const RuntimeError& e) {
    ui_.Message(e.what());
  } catch (const LineLost& lost) {
    finished = false;
    EndLost(lost);
  }
  Succeeded = finished && !runFault_ && !stopRequested_ && RecordsFailed.empty();
  ui_.Busy(false);
  line_.SetNotification(true);
  ui_.ShowStop(false);
  TextBuffer.clear();
}

}  // namespace quorvane::instrument
