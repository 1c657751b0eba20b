#include "companion/CallEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <cerrno>

#include "common/TextUtil.h"
#include "common/WriteFailure.h"
#include "companion/CompanionText.h"
#include "companion/LineLog.h"
#include "companion/NoticeTexts.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "eventfile/HeaderDecoder.h"
#include "eventfile/RecordMeasure.h"
#include "platform/files/WholeFile.h"

namespace quorvane::companion {
namespace {

using Seconds = std::chrono::duration<double>;
constexpr int kEventCount = 341;  // the unit's memory holds events 0..340
constexpr size_t kCallInLength = 15;
constexpr std::string_view kCallIn = "YX ";
constexpr char kCtrlZ = 26;
constexpr std::string_view kCr = "\r";
const std::string kCrLf = "\r\n";

bool Contains(const std::string& text, std::string_view what) { return text.find(what) != std::string::npos; }

bool AllOf(std::string_view text, int (*test)(int)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

// Three decimal digits naming an event, 0..340.
std::optional<int> EventNumberField(std::string_view field) {
  if (field.size() != 3 || !AllOf(field, ::isdigit)) return std::nullopt;
  const int n = (field[0] - '0') * 100 + (field[1] - '0') * 10 + (field[2] - '0');
  return n < kEventCount ? std::optional<int>(n) : std::nullopt;
}

std::string ThreeDigits(int n) { return FormatNumber(n, "000"); }

// The operator's text as the bytes the modem reads.
std::string ModemText(const std::string& utf8) {
  std::string bytes;
  Utf8ToCp1252(utf8, bytes);
  return bytes;
}

// Whether a printed record ends with a heading block as text, as its
// header announces: the record is "#", the event number, a line break, the
// header's digits up to a CR and a line break, then the wave data's digits,
// and the block is 240 characters after them, before the record's last line
// end, that are not all hexadecimal digits.
bool PrintedHeadingBlock(std::string_view record) {
  constexpr size_t kBlock = 240;
  auto lineBreak = [&record](size_t at) {
    while (at < record.size() && static_cast<unsigned char>(record[at]) <= 47) ++at;
    return at;
  };
  size_t at = 1;
  while (at < record.size() && static_cast<unsigned char>(record[at]) > 47) ++at;
  const size_t header = lineBreak(at);
  const size_t headerEnd = record.find('\r', header);
  if (headerEnd == std::string_view::npos) return false;
  const size_t wave = lineBreak(headerEnd);
  size_t end = record.size();
  while (end > wave && (record[end - 1] == '\r' || record[end - 1] == '\n')) --end;
  if (end - wave < kBlock || AllOf(record.substr(end - kBlock, kBlock), ::isxdigit)) return false;
  eventfile::CurrentEvent decoded;
  eventfile::StatusWords status;
  try {
    eventfile::DecodeHexHeader(decoded, status, record.substr(header, headerEnd - header), {});
  } catch (const std::exception&) {
    return false;
  }
  return decoded.HasComments == 1;
}

// The number a record names in its first line: the line after its "#" ends
// with the event number's three digits ("#010", a bar-graph record's
// "#BIN004"). None when the line is not so.
std::optional<int> RecordNumber(std::string_view record) {
  constexpr size_t kFirstLine = 100;
  const size_t end = record.find_first_of("\r\n", 1);
  if (record.empty() || record[0] != '#' || end == std::string_view::npos || end < 4 || end > kFirstLine)
    return std::nullopt;
  const std::string_view digits = record.substr(end - 3, 3);
  if (!AllOf(digits, ::isdigit)) return std::nullopt;
  return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
}

// The first line of a record as text for the log: printable characters only.
std::string FirstLineText(std::string_view record) {
  std::string out;
  for (size_t i = 1; i < record.size() && i <= 20 && record[i] != '\r' && record[i] != '\n'; ++i)
    out += std::isprint(static_cast<unsigned char>(record[i])) ? record[i] : '?';
  return out;
}

// Whether a second record starts after the first one's "#": a "#" with a
// record's first line, three digits ("#BIN" and three digits for a
// bar-graph record) and a line end. The record's own trailers
// ("#Comments…", "#CalDate…") are no records. The search starts at `from`:
// a binary record's own bytes, as far as its announced length, are data
// that may hold anything.
bool HoldsAnotherRecord(std::string_view record, size_t from) {
  for (size_t at = record.find('#', std::max<size_t>(from, 1)); at != std::string_view::npos;
       at = record.find('#', at + 1)) {
    std::string_view line = record.substr(at + 1);
    if (line.substr(0, 3) == "BIN") line.remove_prefix(3);
    if (line.size() >= 4 && AllOf(line.substr(0, 3), ::isdigit) && (line[3] == '\r' || line[3] == '\n')) return true;
  }
  return false;
}

// The event another download echo in a reply names ("010 YD" in a reply to
// "011 YD"), if any.
std::optional<int> OtherEcho(std::string_view reply, int event) {
  for (size_t at = reply.find(" YD"); at != std::string_view::npos; at = reply.find(" YD", at + 1)) {
    if (at < 3) continue;
    const std::optional<int> named = EventNumberField(reply.substr(at - 3, 3));
    if (named && *named != event) return named;
  }
  return std::nullopt;
}

// How much a record holds against what its check announced.
struct RecordBytes {
  size_t held = 0, whole = 0;
};

// A record as it is kept (from its first "#", the reply's last byte left
// off) measured against the `length` its check announced: the binary form
// is whole with `length` + 3 bytes. The printed form ("YA") writes the
// header and the rest of the record as two hexadecimal digits a byte; the
// "#", the event number and the two line breaks (8 bytes) stay as they are,
// and so does a heading block printed as text, in front of which the binary
// form may carry a line break the printed form has not. None when the
// record is not measured: no length was announced, or it is a bar-graph
// record.
std::optional<RecordBytes> MeasureRecord(const std::string& record, std::optional<int32_t> length, bool binary) {
  if (!length || *length < 1) return std::nullopt;
  const size_t bytes = static_cast<size_t>(*length) + 3;
  if (binary) {
    if (instrument::BarGraphReply(record)) return std::nullopt;
    return RecordBytes{record.size(), bytes};
  }
  const bool block = PrintedHeadingBlock(record);
  const size_t plain = 8 + (block ? 242 : 0);
  const size_t printed = bytes > plain ? 2 * (bytes - plain) + plain - (block ? 2 : 0) : bytes;
  return RecordBytes{record.size(), printed};
}

// The bytes of an event file as the companion writes them: the printed
// form's two quoted lines, the record and a line end.
std::string FileContent(const std::string& data, bool binary) {
  std::string content;
  if (!binary) content = "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n";
  return content + data + kCrLf;
}

// A record that arrived, read as its file will be read, before it is kept.
struct ArrivedRecord {
  enum class Fault {
    None,
    Cut,         // it ends before the end its own header gives
    Unreadable,  // no event header can be read from it
  } fault = Fault::None;
  std::optional<uint32_t> serial;  // the unit its header names
};

// Judges `data` (from the record's "#", the reply's last byte left off).
// A bar-graph record is whole at the length its header gives it. A
// wave-form record must have a header the readers take; a record that no
// announced length `measured` is whole only when its wave data and
// heading lines are all there, as its header says they are.
ArrivedRecord JudgeArrived(const std::string& data, bool binary, bool measured) {
  ArrivedRecord arrived;
  QTemporaryDir scratch;
  if (!scratch.isValid()) throw std::runtime_error("No temporary folder for the record: " +
                                                   scratch.errorString().toStdString());
  const bool barGraph = binary && instrument::BarGraphReply(data);
  const std::string name = barGraph ? "RECORD.BAR" : binary ? "RECORD.DTB" : "RECORD.DTA";
  const QString path = scratch.filePath(QString::fromStdString(name));
  const std::string content = FileContent(data, binary);
  WriteFailure failure;
  if (!platform::SaveWhole(path, QByteArrayView(content.data(), static_cast<qsizetype>(content.size())), &failure))
    throw SaveError(failure);
  auto serialOf = [](const std::string& text) -> std::optional<uint32_t> {
    if (!AllOf(text, ::isdigit) || text.size() > 9) return std::nullopt;
    return static_cast<uint32_t>(std::stoul(text));
  };
  if (barGraph) {
    const std::optional<size_t> length = instrument::BarRecordLength(data);
    if (!length) {
      arrived.fault = ArrivedRecord::Fault::Unreadable;
    } else if (data.size() < *length) {
      arrived.fault = ArrivedRecord::Fault::Cut;
    } else {
      eventfile::EventWorkspace ws;
      ws.Current.EventFileName = path.toStdString();
      ws.Current.CurrentFileName = name;
      eventfile::ReadBarEvent(ws);
      arrived.serial = serialOf(ws.Current.SerialNumber);
    }
    return arrived;
  }
  const eventfile::FileJudgement judged = eventfile::JudgeEventFile(path.toStdString(), name, {});
  if (judged.verdict == eventfile::FileVerdict::NotAnEvent) {
    arrived.fault = ArrivedRecord::Fault::Unreadable;
    return arrived;
  }
  // A record as long as its check announced is the unit's own, whatever
  // its wave data holds.
  if (judged.verdict == eventfile::FileVerdict::Damaged && !measured) arrived.fault = ArrivedRecord::Fault::Cut;
  arrived.serial = serialOf(judged.event.SerialNumber);
  return arrived;
}

// Why a record that is not whole by its own header was not saved.
int GapText(eventfile::RecordGap gap) {
  switch (gap) {
    case eventfile::RecordGap::Header: return kTextRecordNoHeader;
    case eventfile::RecordGap::Headings: return kTextRecordHeadingsCut;
    case eventfile::RecordGap::LastLine: return kTextRecordLastLineCut;
    case eventfile::RecordGap::None:
    case eventfile::RecordGap::WaveData: break;
  }
  return kTextRecordShort;
}

std::string FileBytes(const QString& path, bool& ok) {
  QFile f(path);
  ok = f.open(QIODevice::ReadOnly);
  if (!ok) return {};
  const QByteArray bytes = f.readAll();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

CallEngine::CallEngine(instrument::ByteLine& line, instrument::Clock& clock, CallHost& host, const StringTable& strings,
                       const ReceiveSettings& settings)
    : line_(line), clock_(clock), host_(host), strings_(strings), settings_(settings) {}

// ---- the line -----------------------------------------------------------------

void CallEngine::DeviceGone() const { throw PortFailure(line_.FailureText(strings_, line_.ErrorText())); }

void CallEngine::Send(std::string_view text) {
  if (Lost()) DeviceGone();
  if (line_.Write(text)) return;
  if (Lost()) DeviceGone();
  throw PortFailure(line_.ErrorText().empty() ? "The port failed." : line_.ErrorText());
}

void CallEngine::Pause(Seconds length) {
  if (Lost()) DeviceGone();
  if (length.count() > 0) clock_.Sleep(std::chrono::ceil<std::chrono::milliseconds>(length));
}

void CallEngine::WaitSome(std::chrono::steady_clock::time_point until) {
  if (Lost()) DeviceGone();
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - clock_.Now()).count();
  line_.WaitForData(static_cast<int>(std::clamp<long long>(left, 1, 100)));
}

bool CallEngine::ReadUntilSilence(bool replace, const instrument::EndTest& complete) {
  const Seconds delay(settings_.CommDelay);
  const auto start = clock_.Now();
  auto last = start;
  bool arrived = false;
  for (;;) {
    if (line_.BytesWaiting() > 0) {
      std::string bytes = line_.TakeAll();
      if (!bytes.empty()) {
        arrived = true;
        if (replace)
          ReceiveBuffer = std::move(bytes);
        else
          ReceiveBuffer += bytes;
        if (ReceiveBuffer.size() > limits.maxReply) ReceiveBuffer.resize(limits.maxReply);
        last = clock_.Now();
        if (complete && complete(ReceiveBuffer)) break;
      }
    }
    if (Lost()) break;
    const auto now = clock_.Now();
    if (now - last > delay || now - start > limits.maxRead || ReceiveBuffer.size() >= limits.maxReply) break;
    WaitSome(std::min(last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(delay),
                      start + limits.maxRead));
  }
  return arrived;
}

std::string CallEngine::AwaitBytes(Seconds length) {
  const auto until = clock_.Now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(length);
  for (;;) {
    if (line_.BytesWaiting() > 0) {
      std::string bytes = line_.TakeAll();
      if (!bytes.empty()) return bytes;
    }
    if (clock_.Now() >= until) return {};
    WaitSome(until);
  }
}

void CallEngine::LogLine(std::string_view utf8) {
  host_.Log(std::string(utf8) + kCrLf);
}

// ---- the receive event --------------------------------------------------------

void CallEngine::StartListening() {
  ReceiveBuffer.clear();
  line_.SetNotification(true);
}

void CallEngine::OnComm() {
  // One receive event at a time: a read inside it may report new bytes.
  if (inEvent_ || inCall_ || !line_.Notification()) return;
  inEvent_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inEvent_};
  CallStatus.clear();
  if (line_.BytesWaiting() <= 0) return;
  const std::string bytes = line_.TakeAll();
  if (bytes.empty()) return;
  host_.LogReceived(bytes);
  ReceiveBuffer += bytes;
  const size_t p = ReceiveBuffer.find(kCallIn);
  if (p == std::string::npos) {
    // Modem texts and noise: only the tail is kept, where a call-in may start.
    if (ReceiveBuffer.size() > limits.listenKeep) ReceiveBuffer.erase(0, ReceiveBuffer.size() - limits.listenKeep);
    return;
  }
  if (ReceiveBuffer.size() - p < kCallInLength) return;

  inCall_ = true;
  host_.InCall(true);
  call_ = CallRecord{};
  try {
    host_.ShowLogPage();
    SmsMessage.clear();
    SmsTriggered = false;
    const std::string message = ReceiveBuffer.substr(p, kCallInLength);
    const std::string_view m(message);
    const bool valid = AllOf(m.substr(3, 4), ::isxdigit) && EventNumberField(m.substr(8, 3)) &&
                       EventNumberField(m.substr(12, 3));
    if (valid)
      ValidCallIn(message);
    else
      InvalidCallIn();
  } catch (const std::exception& e) {
    Failure(e.what());
  }
  inCall_ = false;
  FinishCall();
  host_.InCall(false);
}

void CallEngine::FinishCall() {
  calls_.push_back(call_);
  if (onCallEnd) onCallEnd(calls_.back());
}

void CallEngine::InvalidCallIn() {
  call_.status = "Invalid";
  LogLine("Invalid Data Received");
  try {
    UnitAndModemHangUp(Seconds(settings_.CommDelay));
    Send(ModemText(settings_.ReceiveString) + std::string(kCr));
  } catch (const PortFailure& e) {
    LogLine(Text(kTextCallError) + " " + e.what());
  }
  ReceiveBuffer.clear();
}

void CallEngine::ValidCallIn(const std::string& message) {
  LogLine(Text(kTextReceivingData));
  host_.LogReceived(ReceiveBuffer);
  host_.Log(kCrLf);
  CallSerial = static_cast<uint32_t>(std::stoul(message.substr(3, 4), nullptr, 16));
  LastEvent = *EventNumberField(std::string_view(message).substr(8, 3));
  FirstEvent = (*EventNumberField(std::string_view(message).substr(12, 3)) + 1) % kEventCount;
  if (FirstEvent != LastEvent) SmsMessage = std::to_string(CallSerial) + " ";
  call_.serial = CallSerial;
  call_.first = FirstEvent;
  call_.last = LastEvent;

  LogLine(Text(kTextSerialNumber) + " " + std::to_string(CallSerial));
  LogLine(Text(kTextFirstEvent) + " " + Str(FirstEvent));
  LogLine(Text(kTextLastEvent) + " " + Str(LastEvent));
  LogLine("");
  LogLine(Text(kTextDownloading));
  ReceiveBuffer.clear();
  line_.SetNotification(false);
  LogLine("Valid Data Received Event: " + std::to_string(FirstEvent) + " to " + std::to_string(LastEvent) +
          " S/N: " + std::to_string(CallSerial));
  AutoDownLoadRange();
}

// ---- the download sequence ------------------------------------------------------

void CallEngine::AutoDownLoadRange() {
  LogLine("");
  TextBuffer.clear();
  advanceAllowed_ = true;
  haveRecord_ = false;
  EmailTexts.clear();
  EmailAttachments.clear();
  record_ = host_.SetupRecord(CallSerial);
  haveRecord_ = true;
  FilePrefix = FilePrefixOf(record_, CallSerial);

  LogLine("");
  LogLine(Text(kTextAttemptingDownloadMode));
  PauseDelay();
  ReceiveBuffer.clear();
  if (!EnterDownloadMode()) {
    LogLine("Failed to Enter Download Mode");
    TextBuffer.clear();
    ReceiveBuffer.clear();
    line_.DiscardInput();
    line_.SetNotification(true);
    CallStatus = "Failed";
    call_.status = CallStatus;
    EndZestrel();
    return;
  }
  LogLine("Download Mode Successful");
  EventCursor = FirstEvent;
  for (int fetched = 1;; ++fetched) {
    LogLine("");
    LogLine("Event " + std::to_string(EventCursor));
    SettoDecimal();
    const bool checkHeard = AutoCheck_Event();
    LogLine(TextBuffer != "F" ? "Event Check Passed" : "Event Check Failed - Attempting Download");
    const bool downloadHeard = AutoDownload_Event();
    if (TextBuffer == "F")
      LogLine("Event Download Failed");
    else if (TextBuffer == "Overwritten")
      LogLine("Event Data Overwritten");
    else
      LogLine("Event Download Successful");
    if (!checkHeard && !downloadHeard) {
      // A dead line: nothing more will come.
      LogLine(Text(kTextDeadLine));
      break;
    }
    if (EventCursor == LastEvent) {
      // Without an answer the call ends with the last event it reported:
      // events past it are for the next call to report.
      const std::optional<int> last = LastEventAnswer();
      if (!last || *last == EventCursor) break;
      LastEvent = *last;
    }
    if (fetched >= limits.maxEvents) break;
    EventCursor = (EventCursor + 1) % kEventCount;
  }
  TextBuffer.clear();
  LogLine("Download Finished");
  LogLine("");
  host_.Busy(false);
  ReceiveBuffer.clear();
  line_.SetNotification(true);
  EndZestrel();
}

bool CallEngine::EnterDownloadMode() {
  using Duration = std::chrono::steady_clock::duration;
  const auto t0 = clock_.Now();
  const auto period = std::chrono::duration_cast<Duration>(limits.attentionPeriod);
  // The texts are looked for in what is new (and the two characters before
  // it); a line that keeps talking cannot grow the buffer without bound.
  bool saw336 = false, saw256 = false;
  size_t scanned = 0;
  auto scan = [&] {
    const size_t from = scanned > 2 ? scanned - 2 : 0;
    saw336 = saw336 || ReceiveBuffer.find("336", from) != std::string::npos;
    saw256 = saw256 || ReceiveBuffer.find("256", from) != std::string::npos;
    if (ReceiveBuffer.size() > limits.listenKeep) ReceiveBuffer.erase(0, ReceiveBuffer.size() - limits.listenKeep);
    scanned = ReceiveBuffer.size();
  };
  for (;;) {
    Send("^");
    const auto sent = clock_.Now();
    while (clock_.Now() - sent <= period) {
      if (line_.BytesWaiting() > 0) {
        ReceiveBuffer += line_.TakeAll();
        scan();
        if (saw336 && saw256) break;
      }
      WaitSome(sent + period + std::chrono::milliseconds(1));
    }
    if ((saw336 && saw256) || clock_.Now() - t0 > limits.attentionLimit) break;
  }
  return saw336 || saw256;
}

void CallEngine::SettoDecimal() {
  Send("DECIMAL" + std::string(kCr));
  PauseDelay();
}

void CallEngine::SettoHex() {
  Send("HEX" + std::string(kCr));
  PauseDelay();
}

std::optional<int> CallEngine::LastEventAnswer() {
  SettoHex();
  ReceiveBuffer.clear();
  Send("4002 1 DUMP" + std::string(kCr));
  ReadUntilSilence();
  std::string reply = ReceiveBuffer;
  const size_t echo = reply.find("4002 1 DUMP");
  if (echo != std::string::npos) reply.erase(0, std::min(reply.size(), echo + 11 + 1));
  const size_t at = reply.find("4002");
  if (at == std::string::npos) return std::nullopt;
  auto hexByte = [&](size_t from) -> std::optional<int> {
    const std::string field = Trim(Mid(reply, static_cast<long long>(at + from) + 1, 2));
    if (!AllOf(field, ::isxdigit)) return std::nullopt;
    return std::stoi(field, nullptr, 16);
  };
  const auto high = hexByte(6), low = hexByte(9);
  if (!high || !low) return std::nullopt;
  const int n = *high * 256 + *low;
  // A number the unit's memory cannot hold is no answer.
  return n < kEventCount ? std::optional<int>(n) : std::nullopt;
}

// ---- one event ------------------------------------------------------------------

bool CallEngine::AutoCheck_Event() {
  TextBuffer.clear();
  announced_.reset();
  host_.Yield();
  bool heard = false;
  // Only the answer to this event's own check counts: a late answer to the
  // check of another event says nothing of this one.
  const int event = EventCursor;
  const instrument::EndTest checked = [event](const std::string& reply) {
    return instrument::RecordCheckCompleteFor(reply, event);
  };
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ReceiveBuffer.clear();
    Send(ThreeDigits(EventCursor) + " YC" + std::string(kCr));
    heard = ReadUntilSilence(false, checked) || heard;
    if (instrument::HoldsCheckOf(ReceiveBuffer, event)) {
      announced_ = instrument::AnnouncedLengthFor(ReceiveBuffer, event);
      break;
    }
    if (attempt < 3)
      heard = ReadUntilSilence() || heard;
    else
      TextBuffer = "F";
  }
  ReceiveBuffer.clear();
  return heard;
}

bool CallEngine::AutoDownload_Event() {
  TextBuffer.clear();
  host_.Busy(true);
  ReceiveBuffer.clear();
  LogLine(Text(kTextStartingDownload) + " " + ThreeDigits(EventCursor));
  record_ = host_.SetupRecord(CallSerial);
  // The binary record ends with the length its check just announced; the
  // printed form has no such end and ends with the silence.
  const std::optional<int32_t> announced = announced_;
  announced_.reset();
  // The announced length ends the read only where the record is whole by
  // its own header: a check that announced too little never cuts it.
  instrument::EndTest recordEnd;
  if (record_.Binary && announced)
    recordEnd = [lengthReached = instrument::BinaryRecordEnd(*announced)](const std::string& reply) {
      if (!lengthReached(reply)) return false;
      const size_t hash = reply.find('#');
      return eventfile::MeasureRecordByHeader(std::string_view(reply).substr(hash, reply.size() - hash - 1),
                                              eventfile::RecordForm::Binary)
                 .gap == eventfile::RecordGap::None;
    };
  bool heard = false;
  std::string data;
  std::optional<uint32_t> recordSerial;  // the unit the record's header names
  bool save = false;
  std::string reason;  // why the event is not saved
  for (int retry = 0;;) {
    Send(record_.Binary ? ThreeDigits(EventCursor) + " YD" + std::string(kCr) : "YA" + std::string(kCr));
    heard = ReadUntilSilence(false, recordEnd) || heard;
    if (Lost()) {
      // A reply that the device going away ended is not kept: the unit,
      // never told to move on, offers the event again at the next call.
      const size_t hash = ReceiveBuffer.find('#');
      const std::string held =
          hash == std::string::npos ? std::string() : ReceiveBuffer.substr(hash, ReceiveBuffer.size() - hash - 1);
      const std::optional<RecordBytes> size = MeasureRecord(held, announced, record_.Binary);
      reason = size && size->held < size->whole
                   ? Filled(Text(kTextRecordLineLost),
                            {ThreeDigits(EventCursor), std::to_string(size->held), std::to_string(size->whole)})
                   : line_.FailureText(strings_, line_.ErrorText());
      LogLine(reason);
      TextBuffer = "F";
      break;
    }
    if (ReceiveBuffer.size() <= 10) {
      // Too short to be a record.
      reason = Text(kTextDownloadFailed);
      LogLine(reason);
      TextBuffer = "F";
      break;
    }
    if (Contains(ReceiveBuffer, "OVERWRITTEN")) {
      // An answer for another event (a late one, or two in one reply) is
      // not this event's.
      reason = ForeignReply(ReceiveBuffer);
      if (!reason.empty()) {
        LogLine(reason);
        TextBuffer = "F";
        break;
      }
      LogLine(Text(kTextDataOverwritten));
      TextBuffer = "Overwritten";
      data = ReceiveBuffer;
      save = true;
      break;
    }
    if (const size_t hash = ReceiveBuffer.find('#'); hash != std::string::npos) {
      data = ReceiveBuffer.substr(hash, ReceiveBuffer.size() - hash - 1);
      // Only the event's own record, alone, is the event: a reply late by a
      // command, or one that holds two records, is not kept under this
      // event's number.
      const std::optional<RecordBytes> size = MeasureRecord(data, announced, record_.Binary);
      // A wave-form record is measured by its own header too, whatever its
      // check announced.
      const bool barGraph = record_.Binary && instrument::BarGraphReply(data);
      const eventfile::RecordMeasurement own =
          barGraph ? eventfile::RecordMeasurement{}
                   : eventfile::MeasureRecordByHeader(
                         data, record_.Binary ? eventfile::RecordForm::Binary : eventfile::RecordForm::Printed);
      reason = ForeignReply(data, record_.Binary ? std::max(size ? size->whole : 0, own.end) : 0);
      // A printed record ends with its line of digits: more behind it (the
      // late rest of an earlier reply) is no part of it.
      if (reason.empty() && !record_.Binary && own.measure == eventfile::RecordMeasure::Overlong)
        reason = Filled(Text(kTextRecordsInOne), {ThreeDigits(EventCursor)});
      if (!reason.empty()) {
        LogLine(reason);
        TextBuffer = "F";
        break;
      }
      // A record cut short by a silent or lost line is no record: the unit
      // keeps it and offers it again.
      if (size && size->held < size->whole) {
        const bool lost = line_.DeviceLost() || line_.Loss() != instrument::LineLoss::None;
        reason = Filled(Text(lost ? kTextRecordLineLost : kTextRecordCut),
                        {ThreeDigits(EventCursor), std::to_string(size->held), std::to_string(size->whole)});
        LogLine(reason);
        TextBuffer = "F";
        break;
      }
      if (own.gap != eventfile::RecordGap::None) {
        reason = Filled(Text(GapText(own.gap)), {ThreeDigits(EventCursor)});
        LogLine(reason);
        TextBuffer = "F";
        break;
      }
      // Without a length announced by its own check, the record is measured
      // by its own header as its file will be read; and any record must have
      // a header to be kept.
      const ArrivedRecord arrived = JudgeArrived(data, record_.Binary, size.has_value());
      if (arrived.fault != ArrivedRecord::Fault::None) {
        reason = Filled(Text(arrived.fault == ArrivedRecord::Fault::Cut ? kTextRecordShort : kTextRecordNoHeader),
                        {ThreeDigits(EventCursor)});
        LogLine(reason);
        TextBuffer = "F";
        break;
      }
      recordSerial = arrived.serial;
      save = true;
      break;
    }
    if (retry > 3) {
      reason = Text(kTextDownloadFailed);
      LogLine(reason);
      TextBuffer = "F";
      break;
    }
    ++retry;
    heard = ReadUntilSilence(true) || heard;
    ReceiveBuffer.clear();
  }

  CallEvent event{EventCursor, save ? (TextBuffer == "Overwritten" ? "overwritten" : "saved") : "failed", "", reason};
  if (save) {
    const std::string outcome = TextBuffer;
    SaveEvent(data, recordSerial);
    event.path = SavedFilePath;
    TextBuffer = outcome;
  } else {
    advanceAllowed_ = false;
  }
  call_.events.push_back(event);

  // The unit moves its oldest-event counter on only while every event of the
  // call so far has been saved: the next call starts again at the first one
  // that was not.
  if (advanceAllowed_) {
    ReceiveBuffer.clear();
    Send("*2" + std::string(kCr));
    ReadUntilSilence(true);
  }
  return heard;
}

std::string CallEngine::FilePrefixOf(const UnitRecord& record, uint32_t serial) const {
  const std::string prefix =
      !record.FileName.empty() ? record.FileName : std::to_string(serial) + FormatDate(host_.Today(), "yyyyMMdd");
  if (!PlainFileName(prefix)) throw std::runtime_error(Text(kTextFileNamePlain) + " (" + prefix + ")");
  return prefix;
}

std::string CallEngine::ForeignReply(std::string_view reply, size_t ownBytes) const {
  const std::string event = ThreeDigits(EventCursor);
  const size_t hash = reply.find('#');
  if (hash != std::string_view::npos) {
    const std::string_view record = reply.substr(hash);
    const std::optional<int> number = RecordNumber(record);
    if (number != EventCursor)
      return Filled(Text(kTextRecordOfOther), {event, number ? ThreeDigits(*number) : FirstLineText(record)});
    if (HoldsAnotherRecord(record, ownBytes)) return Filled(Text(kTextRecordsInOne), {event});
  }
  if (const std::optional<int> other = OtherEcho(reply.substr(0, hash), EventCursor))
    return Filled(Text(kTextRecordOfOther), {event, ThreeDigits(*other)});
  return {};
}

void CallEngine::SaveEvent(const std::string& data, std::optional<uint32_t> recordSerial) {
  const bool binary = record_.Binary;
  const std::string extension = binary ? ".dtb" : ".dta";
  // A record another unit recorded is filed under that unit's own setup
  // record (or the default one), named as that record names its files, and
  // is no news for the contacts of the unit that called.
  const bool otherUnit = recordSerial && *recordSerial != CallSerial;
  UnitRecord filing = record_;
  std::string prefix = FilePrefix;
  if (otherUnit) {
    LogLine(Filled(Text(kTextRecordOfOtherUnit),
                   {ThreeDigits(EventCursor), std::to_string(*recordSerial), std::to_string(CallSerial)}));
    filing = host_.SetupRecord(*recordSerial);
    // The calling unit's record is the current one again.
    host_.SetupRecord(CallSerial);
    prefix = FilePrefixOf(filing, *recordSerial);
  }
  QString folder = QString::fromStdString(filing.DataFolder);
  const std::string stem = prefix + ThreeDigits(EventCursor);
  std::string name = stem + extension;
  auto pathOf = [&](const std::string& n) {
    return folder.endsWith(QLatin1Char('/')) ? folder + QString::fromStdString(n)
                                             : folder + QLatin1Char('/') + QString::fromStdString(n);
  };
  LogLine(Text(kTextSavingEvent) + ": " + pathOf(name).toStdString());

  const std::string content = FileContent(data, binary);

  // Event numbers wrap: the name may already hold an older, different event.
  // Identical bytes leave the file; different ones go to the first free
  // name with "-1", "-2", ... before the extension.
  QString path = pathOf(name);
  bool write = true;
  for (int k = 1; QFileInfo::exists(path); ++k) {
    bool read = false;
    const std::string existing = FileBytes(path, read);
    if (read && existing == content) {
      write = false;
      break;
    }
    name = stem + "-" + std::to_string(k) + extension;
    path = pathOf(name);
  }
  if (!write)
    LogLine(Text(kTextAlreadySaved));
  else if (name != stem + extension)
    LogLine(Text(kTextSavedUnderNewName) + " " + name);
  if (write) {
    WriteFailure failure;
    if (!platform::SaveWhole(path, QByteArrayView(content.data(), static_cast<qsizetype>(content.size())), &failure))
      throw SaveError(failure);
  }
  SavedFileName = ToUpperAscii(name);
  SavedFilePath = path.toStdString();
  if (otherUnit) return;
  try {
    BuildNotices(name);
  } catch (const std::exception& e) {
    LogLine(Text(kTextHeaderUnreadable) + " " + e.what());
  }
}

void CallEngine::BuildNotices(const std::string& fileName) {
  const std::optional<eventfile::CurrentEvent> header = ReadEventHeader(SavedFilePath, fileName);
  if (!header) {
    LogLine(Text(kTextHeaderUnreadable));
    return;
  }
  NoticeContext c;
  c.metric = host_.MetricUnits();
  c.numbers = host_.Numbers();
  c.dates = host_.Dates();
  c.strings = &strings_;

  const std::string smsText = SmsText(*header, EventCursor, c);
  if (LargestSeismicPeak(*header) >= record_.SmsTrigger) SmsTriggered = true;
  if (FirstEvent != LastEvent)
    SmsMessage += SmsPart(*header, c);
  else
    SmsMessage = SingleSmsMessage(*header, EventCursor, c);

  if (record_.SaveSms) {
    LogLine("Saving SMS to " + record_.SmsFolder);
    QString folder = QString::fromStdString(record_.SmsFolder);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // The SMS file takes the event file's own name.
    const std::string stem = fileName.substr(0, fileName.rfind('.'));
    const QString path = folder + QString::fromStdString(stem) + QStringLiteral(".txt");
    const std::string content = smsText + kCrLf;
    WriteFailure failure;
    if (record_.SmsFolder.empty()) {
      LogLine(Text(kTextSmsFileFailed) + " " + QDir::toNativeSeparators(path).toStdString());
    } else if (!QFileInfo(folder).isDir()) {
      failure = DiagnoseWrite(path.toStdString(), ENOENT);
    } else if (platform::SaveWhole(path, QByteArrayView(content.data(), static_cast<qsizetype>(content.size())),
                                   &failure)) {
      call_.smsFiles.push_back(path.toStdString());
    }
    if (!failure.path.empty())
      LogLine(Text(kTextSmsFileFailed) + " " + QDir::toNativeSeparators(path).toStdString() + ". " +
              WriteCauseText(FailureTexts(), failure));
  }

  if (record_.SaveEmail) {
    EmailTexts.push_back(EmailText(*header, SavedFileName, c));
    EmailAttachments.push_back(SavedFilePath);
  }
}

// ---- the end of the call --------------------------------------------------------

void CallEngine::UnitAndModemHangUp(Seconds afterHangUp) {
  Send("*H");
  PauseDelay();
  Send("+++");
  Pause(Seconds(2));
  Send("+++");
  Pause(Seconds(2));
  Send("ATH" + std::string(kCr));
  Pause(afterHangUp);
}

void CallEngine::HangUpSteps() {
  Send("GO" + std::string(kCr));
  PauseDelay();
  UnitAndModemHangUp(Seconds(2));
}

void CallEngine::EndZestrel() {
  host_.Busy(true);
  HangUpSteps();
  if (haveRecord_ && record_.SendSms && CallStatus != "Failed" && SmsTriggered) SendSms();
  if (haveRecord_ && record_.SaveEmail && CallStatus != "Failed") QueueEmail();
  line_.DiscardInput();
  line_.SetNotification(true);
  host_.Busy(false);
}

void CallEngine::SendSms() {
  if (!SafePhone(record_.SmsPhone)) {
    LogLine(Text(kTextSmsPhoneUnsafe));
    call_.smsSent = false;
    return;
  }
  Pause(Seconds(2));
  LogLine("Sending SMS");
  Send(ModemText(settings_.SmsString + record_.SmsPhone) + std::string(kCr));
  Pause(Seconds(2));
  line_.DiscardInput();
  const std::string prompt = AwaitBytes(Seconds(settings_.SmsDelay));
  if (!prompt.empty()) host_.LogReceived(prompt);
  PauseDelay();
  Send(SmsMessage + std::string(1, kCtrlZ));
  // The modem's answer tells whether the message went out.
  ReceiveBuffer = AwaitBytes(Seconds(std::max<double>(settings_.SmsDelay, settings_.CommDelay)));
  if (!ReceiveBuffer.empty()) ReadUntilSilence();
  const bool sent = Contains(ReceiveBuffer, "OK") || Contains(ReceiveBuffer, "+CMGS");
  if (sent) {
    LogLine("SMS Sent");
  } else {
    std::string answer = ReceivedText(ReceiveBuffer);
    std::replace(answer.begin(), answer.end(), '\r', ' ');
    std::replace(answer.begin(), answer.end(), '\n', ' ');
    LogLine("SMS Not Sent: " + Trim(answer));
  }
  call_.smsSent = sent;
  ReceiveBuffer.clear();
}

void CallEngine::QueueEmail() {
  LogLine("Saving Email for Later Send");
  PendingEmail row;
  row.date = ShortDate(host_.Today(), host_.Dates());
  SetRecipients(row, record_.Email);
  for (const std::string& text : EmailTexts) row.message += text + "\n\n";
  row.attachments = EmailAttachments;
  host_.QueueEmail(std::move(row));
  call_.emailQueued = true;
  EmailTexts.clear();
  EmailAttachments.clear();
}

void CallEngine::Failure(const std::string& what) {
  CallStatus = "Error";
  call_.status = CallStatus;
  EmailTexts.clear();
  EmailAttachments.clear();
  host_.Busy(false);
  LogLine(Text(kTextCallError) + " " + what);
  // The line is hung up and listening again; nothing more is sent than the
  // hang-up, so no SMS and no e-mail.
  try {
    HangUpSteps();
  } catch (const std::exception&) {
  }
  ReceiveBuffer.clear();
  line_.DiscardInput();
  line_.SetNotification(true);
}

}  // namespace quorvane::companion
