/*
 * Carries on the computer's side of a serial conversation with a seismograph: finds its speed,
 * wakes it, reads its identity, then triggers, resets, clears, renumbers or downloads from it. A
 * command starts with a fresh contact, which ends by telling the unit "GO" so that it records on;
 * the command then calls it back with "^", sends its text, reads until silence and sends "GO"
 * again. Replies pass through session.ReplyText, which the next exchange reuses, so what must last
 * is copied to session or state. Outcomes travel in ModeFlag, session.ContactStopped and
 * Succeeded, and "Quit" in TextBuffer asks for a stop. A broken line arrives as PortFailure, which
 * the commands turn into a message.
 */
#include "instrument/Link.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <thread>

#include "common/DateForms.h"
#include "common/FileDates.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/MemoryImage.h"
#include "instrument/LinkInternal.h"
#include "instrument/ModemLine.h"

namespace quorvane::instrument {
using namespace detail;
namespace {

// Keys into the string table that Link::Text looks up. The values must match that table; the order
// of the names here has no effect.
enum LinkText : int {
  kTextCheckingAt = 607,
  kTextContactMade = 608,
  kTextNotFoundAnySpeed = 609,
  kTextNotFoundAt = 610,
  kTextWaveformMode = 611,
  kTextBargraphMode = 612,
  kTextSerialFailed = 616,
  kTextCalDateFailed = 617,
  kTextTransducerGain = 618,
  kTextGainFailed = 619,
  kTextEpromVersion = 620,
  kTextDownloadOnOffLog = 622,
  kTextLogStoredAs = 623,
  kTextViewItNow = 624,
  kTextTriggerOk = 625,
  kTextTriggerFailed = 626,
  kTextResetOk = 627,
  kTextResetFailed = 628,
  kTextDownloadingSummary = 629,
  kTextSummaryStoredAs = 630,
  kTextCaptureCleared = 643,
  kTextLogCleared = 644,
  kTextClearLogFailed = 645,
  kTextClearMemoryQuestion = 646,
  kTextMemoryCleared = 647,
  kTextClearMemoryFailed = 648,
  kTextEnterSerial = 649,
  kTextCaptureEmpty = 652,
  kTextSerialEntered = 650,
  kTextSerialFailedToEnter = 651,
  kTextGainWarning = 653,
  kTextGainSet = 654,
  kTextGainSetFailed = 655,
  kTextModeUnknown = 686,
  kTextCalibrationDate = 1520,
  kTextCalibrationUnavailable = 1521,
  kTextTransducerUnavailable = 1523,
  kTextLastRecordNumber = 1524,
  kTextViewerFailed = 1628,
  kTextAnswerUnreadable = 4582,
  kTextUnitLabel = 4810,
  kTextOtherUnit = 4811,
  kTextNoSerial = 4812,
  kTextNotSet = 4815,
  kTextNotFullySet = 4816,
  kTextOneNotSet = 4817,
  kTextOneNotFullySet = 4818,
  kTextUnitsNotSet = 4819,
  kTextUnitsNotFullySet = 4820,
  kTextThePort = 4572,
};

}  // namespace

void Clock::Sleep(std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }

// Gives the local date as eight digits, year first, so names built from it sort by date.
// localtime_r fills the caller's own tm instead of the buffer that localtime shares between
// threads.
std::string LinkUi::Today() const {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
  return buf;
}

std::string LinkUi::ShortDate(int year, int month, int day) const {
  // The namespace is spelled out because the member of the same name hides the free function
  // inside this class.
  return quorvane::ShortDate(CivilDate{year, month, day});
}

// line_ is built on watch_, which wraps the caller's line, so what goes through line_ passes
// watch_ on its way.
Link::Link(ByteLine& line, Clock& clock, LinkUi& ui, const StringTable& strings, LinkSettings s)
    : settings(s), watch_(line), line_(watch_), clock_(clock), ui_(ui), strings_(strings) {}

std::string Link::Text(int number) const { return strings_.Text(number); }

void Link::Append(const std::string& text) { ui_.AppendLine(text); }

// The test is strict: a span of exactly the given length has not elapsed yet.
bool Link::Elapsed(std::chrono::steady_clock::time_point since, std::chrono::duration<double> length) const {
  return clock_.Now() - since > length;
}

void Link::WaitFor(std::chrono::milliseconds ms) { WaitMoreThan(clock_, ms); }

// ---- primitives -------------------------------------------------------------

void Link::SendText(std::string_view text) { Ex().Send(text); }

// The unit's command lines end in a bare carriage return, without a line feed.
void Link::SendLine(std::string_view text) { SendText(std::string(text) + "\r"); }

// Sends first and records afterwards, so text whose sending throws does not appear in the capture
// buffer.
void Link::SendCaptured(std::string_view text) {
  SendText(text);
  state.CaptureBuffer += text;
}

void Link::SendLineCaptured(std::string_view text) { SendCaptured(std::string(text) + "\r"); }

// ComDelay is in seconds and may be a fraction: 0.5 waits a little more than 500 ms.
void Link::IdleWait() { WaitMoreThan(clock_, std::chrono::duration<double>(settings.ComDelay)); }

void Link::ReadUntilSilence() { ReadReply(false, false, false); }

void Link::DrainUntilSilence() { ReadReply(true, false, false); }

// Reads until the line has been silent for ComDelay (or MaxRead has passed),
// or, by `until`'s end mark or end test, the reply is complete. A drain
// keeps only the last arrival. A yielding read lets the window's events run
// after each arrival and now and then while the line is quiet, and ends the
// exchange at once when Stop Download was pressed.
void Link::ReadReply(bool drain, bool yield, bool honourStop, ReadRule until) {
  // The caller's rule supplies the end mark or end test; its replace and yield parts are set here
  // from the flags. honourStop has an effect only together with yield, because the stop is looked
  // at inside the yield callback, whose true result ends the read.
  ReadRule rule = std::move(until);
  rule.replace = drain;
  if (yield)
    rule.yield = [&] {
      ui_.Yield();
      return honourStop && (TextBuffer == "Quit" || stopRequested_);
    };
  Ex().Read(session.ReplyText, rule);
}

// Adds the last reply to the capture and keeps the newest 64000 characters: at 64100 the first 100
// go. The senders add their text without trimming, so the buffer can stand above the limit until
// the next call.
void Link::DoCapture() {
  state.CaptureBuffer += session.ReplyText;
  if (state.CaptureBuffer.size() > 64000) state.CaptureBuffer.erase(0, state.CaptureBuffer.size() - 64000);
}

// Calls the unit to command mode and switches its number input to hexadecimal. Addresses such as
// B604 and the values stored there are sent as hexadecimal digits, so this has to come before the
// memory queries and "EEC!" lines. The pauses give the unit time to take each part.
void Link::SettoHex() {
  SendText("^");
  IdleWait();
  SendLine("HEX");
  IdleWait();
  state.CaptureBuffer += "^";
  state.CaptureBuffer += "HEX\r";
}

// ---- contact ----------------------------------------------------------------

bool Link::SetLine(int32_t baud) {
  if (!line_.SetSpeed(baud)) throw PortFailure{line_.ErrorText()};
  // Reached only when the port took the speed, so CurrentBaud keeps the last speed that was really
  // set if SetSpeed fails.
  session.CurrentBaud = baud;
  return true;
}

// Reads the serial number to wake from the window's box: leading spaces are skipped and reading
// stops at the first character that is no digit, so " 123x" gives 123. An empty box, zero or plain
// text means any unit. Since an empty result also comes back for 70000, `valid` tells a refused
// number from "any unit".
std::optional<uint32_t> Link::WakeUpSerial(bool& valid) const {
  valid = true;
  size_t i = 0;
  const std::string& box = window.SerialNumber;
  while (i < box.size() && box[i] == ' ') ++i;
  uint64_t value = 0;
  size_t digits = 0;
  // Stopping after 12 digits keeps the value far inside 64 bits, so a long entry cannot wrap round
  // to a small number that would pass the range test.
  while (i < box.size() && std::isdigit(static_cast<unsigned char>(box[i])) && digits < 12) {
    value = value * 10 + static_cast<uint64_t>(box[i] - '0');
    ++i;
    ++digits;
  }
  if (value == 0) return std::nullopt;  // any unit
  // Serial numbers are two bytes on the wire.
  if (value > 65535) {
    valid = false;
    return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

// The first match decides: Brand goes before the signatures, and the last name stands for a reply
// that matches neither. The blanks around the names matter, since the caller joins the serial
// number directly behind.
std::string Link::ModelText() const {
  const std::string& reply = session.ContactReply;
  if (Brand == "Karvel") return " Tarnet ";
  if (Contains(reply, kSignatureA5)) return " Coriel ";
  if (Contains(reply, kSignatureA3)) return " Coriel II ";
  return " Brisane ";
}

// Finds the unit and reads its identity. It ends in one of three ways: ModeFlag is "Not Found",
// session.ContactStopped is set, or neither and the unit is ready for a command. ModeFlag is not
// cleared here, so a caller that tests it must clear it first, as ContactForCommand does.
void Link::Contact() {
  try {
    // A BaudRate of 0 asks for a search through the speeds, which starts at the highest.
    SetLine(settings.BaudRate != 0 ? settings.BaudRate : 38400);
    line_.SetDtr(settings.DTR);
    line_.SetRts(true);
    // Notification stays off while the search below reads the replies itself; it is switched on
    // again once a unit has answered.
    line_.SetNotification(false);
    line_.DiscardInput();
    bool valid = true;
    const std::optional<uint32_t> serial = WakeUpSerial(valid);
    if (!valid) throw PortFailure{"The serial number must be a whole number from 1 to 65535."};

    session.ReplyText.clear();
    ui_.ClearTerminal();
    ui_.Yield();
    ui_.Busy(true);
    Append(Text(kTextCheckingAt) + " " + std::to_string(session.CurrentBaud) + " baud.");
    session.ContactStopped = false;

    // Other instrument types get no wake-up and no identity queries: the contact counts as made
    // without waiting for an answer.
    if (settings.InstType != 1) {
      line_.SetNotification(true);
      if (state.OperatingMode == "Waveform") SendText("Y");
      ui_.Busy(false);
      return;
    }

    int tries = 0;
    for (;;) {
      if (serial) {
        // The wake-up for one unit is byte 3 and the serial number, high byte first: 1000 is 03
        // E8, so 03 03 E8 goes out. The bytes are pushed one by one because either may be zero,
        // which would end a C string.
        std::string wake = "\x03";
        wake.push_back(static_cast<char>((*serial >> 8) & 0xFF));
        wake.push_back(static_cast<char>(*serial & 0xFF));
        SendText(wake);
        ReadUntilSilence();
      } else {
        SendText("\x01");
        ReadUntilSilence();
        SendText("\x01");
        ReadUntilSilence();
      }
      if (HasSignature(session.ReplyText)) break;
      // A Stop from the window ends the search: nothing more is sent.
      ui_.Yield();
      if (TextBuffer == "Quit") {
        session.ContactStopped = true;
        ModeFlag = "Not Found";
        ui_.Busy(false);
        return;
      }
      ++tries;
      // Three tries are made at each speed before it is halved, so a full search from 38400 takes
      // 18 tries over six speeds. With a fixed BaudRate the third failure ends the contact.
      if (settings.BaudRate == 0 && session.CurrentBaud > 1200 && tries == 3) {
        // 38400, 19200, 9600, 4800, 2400, 1200.
        SetLine(session.CurrentBaud / 2);
        Append(Text(kTextCheckingAt) + " " + std::to_string(session.CurrentBaud) + " baud.");
        tries = 0;
      } else if (settings.BaudRate == 0 && tries == 3) {
        Append(Text(kTextNotFoundAnySpeed));
        ModeFlag = "Not Found";
        ui_.Busy(false);
        return;
      } else if (tries == 3) {
        Append(Text(kTextNotFoundAt) + " " + std::to_string(settings.BaudRate) + " baud rate.  Check settings.");
        ModeFlag = "Not Found";
        ui_.Busy(false);
        return;
      }
    }

    // Later queries overwrite ReplyText, while the model name, the serial number fallback and the
    // test for kSignatureA4 still need the first answer.
    session.ContactReply = session.ReplyText;
    line_.SetNotification(true);
    const bool a4 = Contains(session.ContactReply, kSignatureA4);
    if (!a4) SendLine("GO");
    SettoHex();
    if (settings.ContactChecks[0] == 1) {
      GetSerialNumber();
      if (session.ContactStopped) {
        ui_.Busy(false);
        return;
      }
    } else {
      // No serial number is read: which unit answered is not known.
      session.ContactedSerial.reset();
    }
    Append(Text(kTextContactMade) + ModelText() +
           (session.ContactedSerial ? std::to_string(*session.ContactedSerial) : std::string()));

    // For the same unit as last time the queries are skipped and the values already held stay in
    // use.
    if (!IdentityInForce()) {
      // Another unit, or one that cannot be told from another: its identity
      // is read afresh, and it is in force once every query has run.
      ForgetIdentity();
      if (settings.ContactChecks[1] == 1) {
        GetCalibrationDate();
        if (session.ContactStopped) {
          ui_.Busy(false);
          return;
        }
      }
      if (settings.ContactChecks[2] == 1) {
        GetTransducerGain();
        if (session.ContactStopped) {
          ui_.Busy(false);
          return;
        }
      }
      if (settings.ContactChecks[3] == 1) GetLastEvent();
      if (settings.ContactChecks[4] == 1)
        GetEpromVersion();
      else
        SendLine("GO");
      // Comes last because it reads the status lines the unit sends in run mode, whereas the
      // queries before it use command mode.
      GetOperatingMode();
      if (session.ContactStopped) {
        ui_.Busy(false);
        return;
      }
      // Set only after the queries have run, so a contact stopped halfway leaves no identity in
      // force and the next one reads it again. With no serial number read this stores an empty
      // value, which has the same effect.
      session.IdentitySerial = session.ContactedSerial;
    } else {
      SendLine("GO");
    }
    SendText("\r");
    ui_.Busy(false);
  } catch (const PortFailure& f) {
    ui_.Busy(false);
    ui_.Message(f.text);
    // ContactForCommand sees a lost port as a unit that was not found, so no command follows.
    ModeFlag = "Not Found";
  }
}

// ---- identity queries -------------------------------------------------------

bool Link::IdentityInForce() const {
  // ContactedSerial is tested by itself because two empty optionals compare equal: without that
  // test, two unknown units would pass for the same one.
  return settings.ContactChecks[0] == 1 && session.ContactedSerial && session.IdentitySerial == session.ContactedSerial;
}

// The number read from the unit's memory goes first; without it the number is taken from the
// wake-up reply. Other instrument types give none, so ContactUnit refuses the commands that depend
// on a known serial number.
std::optional<uint32_t> Link::ContactSerial() const {
  if (settings.InstType != 1) return std::nullopt;
  if (session.ContactedSerial) return session.ContactedSerial;
  return WakeUpReplySerial(session.ContactReply);
}

// The number in the window's box goes before the unit last contacted. An entry above 65535 falls
// through to that unit here, but the contact that follows refuses the entry and ends the command.
std::optional<uint32_t> Link::UnitNamed() const {
  bool valid = true;
  if (const std::optional<uint32_t> box = WakeUpSerial(valid)) return box;
  return ContactSerial();
}

// Makes a contact and accepts it only if the unit's serial number is known and, when one was
// named, equal to it. An empty `named` takes whichever known unit answers. `serial` may be null
// and is written on success only.
bool Link::ContactUnit(std::optional<uint32_t> named, uint32_t* serial) {
  if (!ContactForCommand()) return false;
  const std::optional<uint32_t> onLine = ContactSerial();
  if (onLine && (!named || *onLine == *named)) {
    if (serial) *serial = *onLine;
    return true;
  }
  // The unit was told "GO" at the end of its contact: it records on.
  SayNotNamed(onLine, named);
  return false;
}

std::string Link::DeviceShown() const {
  const std::string device = line_.DeviceName();
  return device.empty() ? Text(kTextThePort) : device;
}

void Link::SayNotNamed(std::optional<uint32_t> onLine, std::optional<uint32_t> named) {
  const std::string why =
      onLine && named ? Filled(Text(kTextOtherUnit), {DeviceShown(), std::to_string(*onLine), std::to_string(*named)})
                      : Filled(Text(kTextNoSerial), {DeviceShown()});
  Append(why);
  ui_.Busy(false);
  ui_.Message(why);
}

// Finds which unit a question should name. A contact is made only when neither the box nor the
// last contact tells. The caller makes its own contact after the answer, since the question may
// have waited long enough for another unit to be on the line.
std::optional<uint32_t> Link::UnitToAsk() {
  if (const std::optional<uint32_t> named = UnitNamed()) return named;
  uint32_t serial = 0;
  if (!ContactUnit(std::nullopt, &serial)) return std::nullopt;
  return serial;
}

std::string Link::NamingUnit(int text, uint32_t unit) const {
  return Text(text) + "\n" + Filled(Text(kTextUnitLabel), {std::to_string(unit)});
}

// Reports that the line was lost during a setting job. `wrote` chooses between "not set" and "not
// fully set", and the size of the list chooses the form: one unit, several such as "101, 102", or
// the general text for an empty list. A loss text number of 0 leaves out the sentence about the
// cause.
void Link::WriteLost(const LineLost& lost, const std::vector<uint32_t>& units, bool wrote) {
  Succeeded = false;
  ui_.Busy(false);
  std::string list;
  for (uint32_t unit : units) list += (list.empty() ? "" : ", ") + std::to_string(unit);
  int notSet = wrote ? kTextOneNotFullySet : kTextOneNotSet;
  if (units.size() == 1) notSet = wrote ? kTextNotFullySet : kTextNotSet;
  if (units.size() > 1) notSet = wrote ? kTextUnitsNotFullySet : kTextUnitsNotSet;
  const int how = LossText(lost.loss);
  const std::string text =
      (how != 0 ? Filled(Text(how), {DeviceShown()}) + "  " : std::string()) + Filled(Text(notSet), {list});
  Append(text);
  ui_.Inform(text, how);
}

// Clears what belongs to one unit before the queries run, so a query that is switched off or gets
// no answer leaves "unknown" behind and not the value of the unit before.
void Link::ForgetIdentity() {
  session.IdentitySerial.reset();
  CalibrationDate.clear();
  session.CalibrationDateRead = false;
  state.TransducerGain = DownloadState::kGainUnknown;
  session.LastRecordNumber = -1;
  session.EpromVersion.clear();
  state.OperatingMode.clear();
  // An end number the unit before filled in is not this unit's.
  if (!session.EventEndFilled.empty() && Trim(window.EventEnd) == session.EventEndFilled) window.EventEnd.clear();
  session.EventEndFilled.clear();
}

// A query that failed on what the unit sent stops the contact; the unit is
// in command mode then and goes back to run mode first, before the message.
void Link::StopUnreadable(const std::string& command) {
  SendLine("GO");
  session.ContactStopped = true;
  const std::string why = Filled(Text(kTextAnswerUnreadable), {command});
  Append(why);
  ui_.Busy(false);
  ui_.Message(why);
}

// A query that found no answer: the user goes on without its value, or the
// contact stops. The unit goes back to run mode before the question waits;
// going on calls it back to commands for the next query.
bool Link::GoOnWithout(int questionText) {
  SendLine("GO");
  if (Ask(Text(questionText), false, false) == LinkUi::Answer::No) {
    session.ContactStopped = true;
    return false;
  }
  Attention(true);
  line_.DiscardInput();
  // Input that arrived up to here belongs to the question's pause and is dropped, so the next
  // query does not start on it.
  return true;
}

// Asks for a memory dump and sorts the outcome: Value fills `bytes`, Error means an answer that
// could not be read, Failed means no usable answer. For the last two `bytes` stays as the caller
// set it. No more than three bytes are copied, whatever bytesWanted says.
Link::QueryResult Link::MemoryQuery(const std::string& command, const std::string& address, std::array<int, 3>& bytes,
                                    bool yieldFirst, int bytesWanted) {
  if (yieldFirst) ui_.Yield();
  const Exchange::Dump dump = Ex().DumpQuery(command, address, bytesWanted, session.ReplyText);
  switch (dump.outcome) {
    case Exchange::Dump::Outcome::Value:
      for (int b = 0; b < bytesWanted && b < 3; ++b) bytes[static_cast<size_t>(b)] = dump.bytes[static_cast<size_t>(b)];
      return QueryResult::Value;
    case Exchange::Dump::Outcome::Unreadable:
      return QueryResult::Error;
    case Exchange::Dump::Outcome::Failed:
      break;
  }
  return QueryResult::Failed;
}

void Link::GetSerialNumber() {
  session.ContactStopped = false;
  std::array<int, 3> b{};
  const QueryResult r = MemoryQuery("B604 1 DUMP", "B604", b, false, 2);
  if (r == QueryResult::Error) {
    StopUnreadable("B604 1 DUMP");
    return;
  }
  if (r == QueryResult::Failed) {
    if (GoOnWithout(kTextSerialFailed)) session.ContactedSerial.reset();
    return;
  }
  // The high byte comes first: bytes 18 and 52 give 18 * 256 + 52 = 4660.
  const uint32_t serial = static_cast<uint32_t>(std::max(b[0], 0) * 256 + std::max(b[1], 0));
  if (session.IdentitySerial && serial == *session.IdentitySerial) {
    // This is the unit whose identity is already held, so no further query needs command mode and
    // it can go back to recording at once.
    if (!Contains(session.ContactReply, kSignatureA4)) SendLine("GO");
  } else {
    session.ContactedSerial = serial;
  }
}

void Link::GetCalibrationDate() {
  session.ContactStopped = false;
  std::array<int, 3> b{};
  const QueryResult r = MemoryQuery("B608 1 DUMP", "B608", b, true, 3);
  if (r == QueryResult::Failed) {
    if (GoOnWithout(kTextCalDateFailed)) {
      CalibrationDate.clear();
      session.CalibrationDateRead = false;
    }
    return;
  }
  // A byte below zero counts as unreadable even when the query as a whole returned a value.
  if (r == QueryResult::Error || b[0] < 0 || b[1] < 0 || b[2] < 0) {
    StopUnreadable("B608 1 DUMP");
    return;
  }
  // Marks that the unit was asked and answered. With an empty CalibrationDate this tells a unit
  // without a date from one whose date was not read.
  session.CalibrationDateRead = true;
  // Bytes that are no date as they stand (erased memory, a unit never
  // calibrated) are no calibration date: the files get none.
  const std::optional<CivilDate> date = UnitCalibrationDate(b[0], b[1], b[2]);
  if (!date) {
    CalibrationDate.clear();
    Append(Text(kTextCalibrationUnavailable));
    return;
  }
  // The files get the date in their one form; the terminal shows it as the
  // desktop writes dates.
  CalibrationDate = FileDate(*date);
  Append(Text(kTextCalibrationDate) + " = " + ui_.ShortDate(date->year, date->month, date->day));
}

void Link::GetTransducerGain() {
  session.ContactStopped = false;
  std::array<int, 3> b{};
  const QueryResult r = MemoryQuery("B60B 1 DUMP", "B60B", b, true, 1);
  if (r == QueryResult::Failed) {
    // Going on leaves the gain unknown: no other unit's, and none assumed.
    if (GoOnWithout(kTextGainFailed)) state.TransducerGain = DownloadState::kGainUnknown;
    return;
  }
  if (r == QueryResult::Error || b[0] < 0) {
    StopUnreadable("B60B 1 DUMP");
    return;
  }
  const char* suffix = nullptr;
  // The four known codes become 0, 20, 40 and 60, the code's upper hex digit times ten, which is
  // also how SetTransducerGain works out the value. Another code leaves the gain unknown and is
  // reported as unavailable, without stopping the contact.
  switch (b[0]) {
    case 0x00: state.TransducerGain = 0, suffix = " = X1"; break;
    case 0x20: state.TransducerGain = 20, suffix = " = X2"; break;
    case 0x40: state.TransducerGain = 40, suffix = " = X4"; break;
    case 0x60: state.TransducerGain = 60, suffix = " = X8"; break;
    default: state.TransducerGain = DownloadState::kGainUnknown; break;
  }
  Append(suffix ? Text(kTextTransducerGain) + suffix : Text(kTextTransducerUnavailable));
}

void Link::GetLastEvent() {
  std::array<int, 3> b{};
  const QueryResult r = MemoryQuery("4002 1 DUMP", "4002", b, true, 2);
  if (r != QueryResult::Value) {
    // Unlike the queries before it, this one lets the contact go on without a question; -1 marks
    // the number as unknown.
    session.LastRecordNumber = -1;
    return;
  }
  // High byte first: bytes 1 and 44 give record 300.
  session.LastRecordNumber = std::max(b[0], 0) * 256 + std::max(b[1], 0);
  Append(Text(kTextLastRecordNumber) + " = " + ThreeDigits(session.LastRecordNumber));
  // An end number the user typed stands: a range download's own contact
  // must not move the end of the range.
  if (Trim(window.EventEnd).empty()) {
    window.EventEnd = std::to_string(session.LastRecordNumber);
    // Remembers the text that was filled in, so ForgetIdentity can tell it from a number the user
    // typed.
    session.EventEndFilled = window.EventEnd;
  }
}

void Link::GetEpromVersion() {
  ui_.Yield();
  session.ContactStopped = false;
  if (std::optional<std::string> version = Ex().VersionQuery(session.ReplyText)) {
    version->erase(std::remove(version->begin(), version->end(), ' '), version->end());
    session.EpromVersion = *version;
    // The unit's bytes are its code page; the terminal takes UTF-8.
    Append(Text(kTextEpromVersion) + " = " + Cp1252ToUtf8(*version));
    return;
  }
  SendLine("GO");
}

// Works out the mode from the status line that a carriage return asks for in run mode, hence the
// "GO" first. Up to four passes are made; if none shows a known word, the user is asked. Cancel
// stops the contact.
void Link::GetOperatingMode() {
  SendLine("GO");
  IdleWait();
  for (int pass = 1;; ++pass) {
    SendText("\r");
    IdleWait();
    session.ReplyText.clear();
    const auto start = clock_.Now();
    auto last = start;
    const std::chrono::duration<double> delay(settings.ComDelay);
    for (;;) {
      ui_.Yield();
      if (line_.BytesWaiting() > 0) {
        session.ReplyText += line_.TakeAll();
        last = clock_.Now();
      }
      // A pass ends after ComDelay without new data, or after MaxRead in total, so a unit that
      // keeps sending cannot hold it for ever.
      if (Elapsed(last, delay) || Elapsed(start, settings.MaxRead)) break;
      line_.WaitForData(5);
    }
    // So long a silence can come from a large ComDelay or from window events that held up Yield.
    // The reply is then not examined and the user is asked at once, without the remaining passes.
    const bool quietTooLong = Elapsed(last, std::chrono::seconds(10));
    const std::string& r = session.ReplyText;
    if (!quietTooLong) {
      if (Contains(r, "REC") || Contains(r, "WRAP") || Contains(r, "TRIG")) {
        state.OperatingMode = "Waveform";
        Append(Text(kTextWaveformMode));
        return;
      }
      if (Contains(r, "INTERVAL")) {
        state.OperatingMode = "Bargraph";
        Append(Text(kTextBargraphMode));
        return;
      }
    }
    if (quietTooLong || pass >= 4) {
      ui_.Busy(false);
      switch (Ask(Text(kTextModeUnknown), true, false)) {
        case LinkUi::Answer::Yes:
          state.OperatingMode = "Waveform";
          Append(Text(kTextWaveformMode));
          return;
        case LinkUi::Answer::No:
          state.OperatingMode = "Bargraph";
          Append(Text(kTextBargraphMode));
          return;
        case LinkUi::Answer::Cancel:
          line_.DiscardInput();
          session.ReplyText.clear();
          session.ContactStopped = true;
          return;
      }
    }
    // Old text must not reach the next pass, which looks for its words in a fresh reply.
    session.ReplyText.clear();
    line_.DiscardInput();
  }
}

// ---- unit commands ----------------------------------------------------------

bool Link::ContactForCommand() {
  ModeFlag.clear();
  Contact();
  if (ModeFlag == "Not Found") {
    ModeFlag.clear();
    return false;
  }
  // A contact the user stopped sends nothing further.
  return !session.ContactStopped;
}

void Link::Attention(bool wait) {
  SendCaptured("^");
  if (wait) IdleWait();
}

// Runs a one-line command from contact to "GO". `contact`, when given, replaces the plain contact,
// for commands that must reach a certain unit. `afterReply` is for commands that ask back: it runs
// only if the unit showed its prompt, and without the prompt the command counts as failed. The
// result is also left in Succeeded.
bool Link::CommandFrame(const std::string& command, bool waitAfterAttention, const std::function<void()>& afterReply,
                        int successText, int failureText, const std::function<bool()>& contact) {
  Succeeded = false;
  if (!(contact ? contact() : ContactForCommand())) return false;
  bool ok = false;
  try {
    Attention(waitAfterAttention);
    // The "OK" test looks at this command's own reply only: what the unit
    // said before (its status line after the contact) is dropped.
    line_.DiscardInput();
    session.ReplyText.clear();
    SendLineCaptured(command);
    ReadUntilSilence();
    bool prompted = true;
    if (afterReply) {
      prompted = Contains(session.ReplyText, "USE SELECT FUNCTION");
      if (prompted) afterReply();
    }
    DoCapture();
    ok = prompted && Contains(session.ReplyText, "OK");
    Append(Text(ok ? successText : failureText));
    // Goes out after success and failure alike, so the unit is not left in command mode.
    SendLineCaptured("GO");
    // Set after "GO" was sent: a port failure while sending it leaves Succeeded false, in line
    // with the returned value.
    Succeeded = ok;
  } catch (const PortFailure& f) {
    ui_.Message(f.text);
    ok = false;
  }
  return ok;
}

void Link::ManualTrigger() {
  TextBuffer.clear();
  CommandFrame("XZ", true, nullptr, kTextTriggerOk, kTextTriggerFailed);
}

void Link::ResetUnit() {
  TextBuffer.clear();
  CommandFrame("COLD", false, nullptr, kTextResetOk, kTextResetFailed);
}

void Link::ClearOnOffLog() {
  TextBuffer.clear();
  session.ReplyText.clear();
  const std::optional<uint32_t> named = UnitNamed();
  // The unit is settled before the contact and compared after it, so a different unit that answers
  // keeps its log.
  CommandFrame("XF", true, nullptr, kTextLogCleared, kTextClearLogFailed, [&] { return ContactUnit(named); });
}

// Works in the order name, question, contact, command. The second contact is held to the serial
// number the user saw in the question, so the answer cannot clear another unit. "XY" brings up the
// unit's prompt and the tab confirms it.
void Link::ClearMemory() {
  Succeeded = false;
  TextBuffer.clear();
  session.ReplyText.clear();
  const std::optional<uint32_t> named = UnitToAsk();
  if (!named) return;
  if (Ask(NamingUnit(kTextClearMemoryQuestion, *named), false, false) != LinkUi::Answer::Yes) return;
  session.ReplyText.clear();
  CommandFrame(
      "XY", true,
      [this] {
        SendCaptured("\t");
        ReadUntilSilence();
      },
      kTextMemoryCleared, kTextClearMemoryFailed, [&] { return ContactUnit(named); });
}

// Stores the gain code at B60B, the address GetTransducerGain reads: code 0x20 is sent as "20 B60B
// EEC!". CommandFrame is not used because the unit must first be switched to hexadecimal. A code
// other than 0x00, 0x20 or 0x40 is labelled X8.
void Link::SetTransducerGain(int code) {
  const char* suffix = code == 0x00 ? " X1." : code == 0x20 ? " X2." : code == 0x40 ? " X4." : " X8.";
  const std::string lineText = Hex(static_cast<uint32_t>(code)) + " B60B EEC!";
  Succeeded = false;
  TextBuffer.clear();
  session.ReplyText.clear();
  const std::optional<uint32_t> named = UnitToAsk();
  if (!named) return;
  if (Ask(NamingUnit(kTextGainWarning, *named), false, true) != LinkUi::Answer::Yes) return;
  session.ReplyText.clear();
  if (!ContactUnit(named)) return;
  try {
    SettoHex();
    session.ReplyText.clear();
    SendLineCaptured(lineText);
    ReadUntilSilence();
    DoCapture();
    const bool ok = Contains(session.ReplyText, "OK");
    Append(ok ? Text(kTextGainSet) + suffix : Text(kTextGainSetFailed));
    SendLineCaptured("GO");
    // The unit in force now has the gain it took.
    if (ok && IdentityInForce()) state.TransducerGain = static_cast<int16_t>(code / 16 * 10);
    Succeeded = ok;
  } catch (const PortFailure& f) {
    ui_.Message(f.text);
  }
}

// Gives the unit the number typed in the window's box. A serial number takes two bytes, which are
// stored by two commands, so the unit must confirm twice.
void Link::UploadSerialNumber() {
  Succeeded = false;
  if (Trim(window.SerialNumber).empty()) {
    ui_.Message(Text(kTextEnterSerial));
    return;
  }
  const std::string entry = Trim(window.SerialNumber);
  const bool digits = std::all_of(entry.begin(), entry.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  // The tests run from left to right: digits alone and at most five of them are established before
  // stol is called, so it can neither throw nor overflow.
  if (!digits || entry.size() > 5 || std::stol(entry) > 65535) {
    ui_.Message("The serial number must be a whole number from 0 to 65535.");
    return;
  }
  const uint32_t serial = static_cast<uint32_t>(std::stol(entry));
  TextBuffer.clear();
  session.ReplyText.clear();
  // With the box empty the contact uses the wake-up for any unit, not the new number, which the
  // unit does not have yet, and UnitNamed falls back to the unit last contacted.
  window.SerialNumber.clear();
  // The box held the new number: the unit renumbered is the one the window
  // names.
  if (!ContactUnit(UnitNamed())) return;
  try {
    const std::string hex = Hex(serial);
    std::string high, low;
    // Splits the hex text into high and low byte, from the right: 200 is C8, giving "0" and "C8";
    // 1000 is 3E8, giving "3" and "E8"; 65535 gives "FF" and "FF".
    if (hex.size() <= 2) {
      high = "0";
      low = hex;
    } else if (hex.size() == 3) {
      high = hex.substr(0, 1);
      low = hex.substr(1);
    } else {
      high = hex.substr(0, 2);
      low = hex.substr(2);
    }
    SettoHex();
    session.ReplyText.clear();
    SendLine(high + " B604 EEC!");
    IdleWait();
    SendLine(low + " B605 EEC!");
    state.CaptureBuffer += high + " B604 EEC!\r" + low + " B605 EEC!\r";
    ReadUntilSilence();
    DoCapture();
    // Both bytes must have been stored.
    const size_t first = session.ReplyText.find("OK");
    // The second search starts behind the first "OK", so a single confirmation is not counted
    // twice.
    const bool ok = first != std::string::npos && session.ReplyText.find("OK", first + 2) != std::string::npos;
    Append(Text(ok ? kTextSerialEntered : kTextSerialFailedToEnter));
    SendLineCaptured("GO");
    line_.SetNotification(true);
    // The window now names the unit by its new number.
    if (ok) session.ContactedSerial = serial;
    Succeeded = ok;
  } catch (const PortFailure& f) {
    ui_.Message(f.text);
  }
}

// Fills a blank file code with "SN", the serial number and the date: unit 1234 gives "SN1234" and
// eight date digits. A code the user typed stays. Either one must pass PlainCode, since it becomes
// part of a path.
bool Link::FillCode() {
  if (Trim(window.Code).empty())
    window.Code = "SN" + (session.ContactedSerial ? std::to_string(*session.ContactedSerial) : std::string()) + ui_.Today();
  return PlainCode();
}

bool Link::PlainCode() {
  if (PlainName(window.Code)) return true;
  ui_.Message("The file code must be a plain file name, without folders.");
  return false;
}

eventfile::SaveOutcome Link::SaveStoredFile(const std::string& path, const std::string& content) {
  const eventfile::SaveOutcome saved = eventfile::SaveEventFile(path, content, false, [&] { return AskReplace(path); });
  // The answer ends this command only: the next one starts afresh.
  TextBuffer.clear();
  return saved;
}

// Fetches the log with a single "F", without "^" or a carriage return, as the unit is in run mode
// after the contact. The reply goes into a text file under the window's headings, and the user may
// view it at once.
void Link::DownloadOnOffLog() {
  Succeeded = false;
  LastFileWritten.clear();
  if (!FillCode()) return;
  TextBuffer.clear();
  if (!ContactForCommand()) return;
  try {
    ui_.Busy(true);
    // The log file holds the log alone: what the unit still says to the end
    // of the contact (the echo of its "GO", the status lines its carriage
    // returns ask for) is waited for, until the line is quiet, and dropped.
    std::string contactEnd;
    Ex().Drain(contactEnd);
    session.ReplyText.clear();
    Append("");
    SendCaptured("F");
    Append(Text(kTextDownloadOnOffLog));
    ReadUntilSilence();
    DoCapture();
    std::string content;
    for (const std::string& heading : window.Headings)
      if (!heading.empty()) content += heading + "\r\n";
    content += session.ReplyText + "\r\n";
    const std::string path = state.DownloadDirectory + window.Code + ".txt";
    // The unit is recording again since the contact: the question about an
    // earlier log of that name keeps no unit waiting.
    const eventfile::SaveOutcome saved = SaveStoredFile(path, content);
    // Cancelling is the one outcome that counts as failure. An outcome other than Written still
    // succeeds, but names no file and offers none to view.
    Succeeded = saved != eventfile::SaveOutcome::Cancelled;
    ui_.Busy(false);
    if (saved != eventfile::SaveOutcome::Written) return;
    LastFileWritten = path;
    if (Ask(Text(kTextLogStoredAs) + " " + path + ".  " + Text(kTextViewItNow), false, false) ==
        LinkUi::Answer::Yes) {
      std::string error;
      if (!ui_.View(path, error)) {
        ModeFlag = Text(kTextViewerFailed) + error;
        ui_.Message(ModeFlag);
      }
    }
  } catch (const PortFailure& f) {
    ui_.Busy(false);
    ui_.Message(f.text);
  } catch (const RuntimeError& e) {
    ui_.Busy(false);
    ui_.Message(e.what());
  }
}

// Fetches the summary in command mode, cuts the echo off the front and stores the rest under the
// headings. The unit is sent back to recording before the file is written.
void Link::DownloadSummary() {
  Succeeded = false;
  LastFileWritten.clear();
  if (!FillCode()) return;
  TextBuffer.clear();
  if (!ContactForCommand()) return;
  bool inCommandMode = false;
  try {
    ui_.Busy(true);
    session.ReplyText.clear();
    Append("");
    Append(Text(kTextDownloadingSummary));
    Attention(false);
    // Tells the handler for RuntimeError below whether the unit still waits in command mode and
    // needs a "GO".
    inCommandMode = true;
    line_.DiscardInput();
    session.ReplyText.clear();
    SendLineCaptured("SD");
    // The summary ends with 50 zero bytes; silence ends it too.
    ReadRule untilEnd;
    // Built by count because a literal would end at its first zero byte.
    untilEnd.endMark = std::string(50, '\0');
    Ex().Read(session.ReplyText, untilEnd);
    // Drops the echo of the command: "SD abc" leaves "abc". If the echo does not show in that
    // form, the first two characters are cut instead, and a reply shorter than that counts as no
    // summary.
    const size_t sd = session.ReplyText.find("SD ");
    if (sd != std::string::npos) {
      session.ReplyText = session.ReplyText.substr(sd + 3);
    } else if (session.ReplyText.size() >= 2) {
      session.ReplyText = session.ReplyText.substr(2);
    } else {
      throw RuntimeError(kErrInvalidArgument, "The seismograph sent no summary.");
    }
    DoCapture();
    std::string content;
    // An empty heading becomes a line with one blank, so the headings keep their line positions;
    // the on/off log leaves empty ones out.
    for (const std::string& heading : window.Headings) content += (heading.empty() ? std::string(" ") : heading) + "\r\n";
    content += session.ReplyText + "\r\n";
    const std::string path = state.DownloadDirectory + window.Code + ".sum";
    // The unit goes back to recording before any question or message about
    // the file.
    SendLineCaptured("GO");
    inCommandMode = false;
    const eventfile::SaveOutcome saved = SaveStoredFile(path, content);
    Succeeded = saved != eventfile::SaveOutcome::Cancelled;
    ui_.Busy(false);
    if (saved != eventfile::SaveOutcome::Written) return;
    LastFileWritten = path;
    Append(Text(kTextSummaryStoredAs) + " " + path + ".");
  } catch (const PortFailure& f) {
    ui_.Busy(false);
    ui_.Message(f.text);
  } catch (const RuntimeError& e) {
    // Whatever failed, the unit goes back to run mode.
    if (inCommandMode) {
      try {
        SendLineCaptured("GO");
      } catch (const PortFailure&) {
      }
    }
    ui_.Busy(false);
    ui_.Message(e.what());
  }
}

// Sends "*" and the number after a contact. No reply is read, so Succeeded means that the command
// went out, not that the unit confirmed it.
void Link::AutoCall(int command) {
  Succeeded = false;
  if (!ContactForCommand()) return;
  try {
    line_.SetNotification(false);
    SendText("*" + std::to_string(command));
    // Notification comes back on for 0, 1 and 4 and stays off after other numbers. Those also
    // leave AutoDownloadActive as it was.
    line_.SetNotification(command == 0 || command == 1 || command == 4);
    // Automatic download by modem ("*1") or direct ("*4") until "*0".
    if (command == 1 || command == 4) session.AutoDownloadActive = true;
    if (command == 0) session.AutoDownloadActive = false;
    Succeeded = true;
  } catch (const PortFailure& f) {
    ui_.Message(f.text);
  }
}

// Hangs up through the modem with the guard time set in ModemGuard. The stop button and the
// terminal text go away only when that worked; otherwise they stay and the modem's error is shown.
void Link::Disconnect() {
  ui_.Busy(true);
  ModemLine modem(line_, clock_);
  modem.timings.guard = ModemGuard;
  const bool hungUp = modem.HangUp(settings.DTR);
  if (hungUp) {
    ui_.ShowStop(false);
    ui_.ClearTerminal();
  }
  ui_.Busy(false);
  if (!hungUp) ui_.Message(modem.ErrorText);
}

// Writes the capture to one fixed file in the program folder and opens it in the viewer, so a new
// view replaces the file of the one before. The buffer itself is kept.
void Link::ViewCaptureBuffer() {
  if (state.CaptureBuffer.empty()) {
    ui_.Message(Text(kTextCaptureEmpty));
    return;
  }
  const std::string path = ProgramFolder + "Capture.txt";
  try {
    eventfile::WriteFileAtomically(path, state.CaptureBuffer + "\r\n");
  } catch (const RuntimeError& e) {
    ui_.Message(e.what());
    return;
  }
  std::string error;
  if (!ui_.View(path, error)) {
    ModeFlag = Text(kTextViewerFailed) + error;
    ui_.Message(ModeFlag);
  }
}

void Link::ClearCaptureBuffer() {
  state.CaptureBuffer.clear();
  Append(Text(kTextCaptureCleared));
}

}  // namespace quorvane::instrument
