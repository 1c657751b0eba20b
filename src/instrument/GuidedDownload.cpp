/*
 * Drives an instrument over a serial line: finds its speed, reads its identity and record list,
 * then checks, fetches and saves records. Find runs the three steps in order, and each leaves what
 * the next needs: the speed in CurrentBaud, the mode and serial number in identity, the list in
 * Rows. Run and Review take rows of that list through CheckUnitOnLine, CheckEvent and
 * DownloadEvent, which share RecordBuffer, RecordSize and checkedRow_; Run then hands the record
 * to SaveRecord. The listening_ flag remembers that the unit was called to commands and is still
 * owed a "GO", and portFailed_ stops all sending until LineReady has opened the port again.
 * Failures travel as exceptions to the step or run that started the exchange, which resumes the
 * unit where it can and then shows the message.
 */
#include "instrument/GuidedDownload.h"

#include <algorithm>
#include <cctype>

#include "common/FileDates.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/EventReader.h"
#include "eventfile/MemoryImage.h"
#include "instrument/LinkInternal.h"

namespace quorvane::instrument {
using namespace detail;
namespace {

// The values are keys into the StringTable that Text() looks up, so an entry may be renamed here,
// but its number must stay the one the table uses.
enum GuidedText : int {
  kTextFileExists = 490,
  kTextNotFound = 1402,
  kTextRetrievingSerial = 1403,
  kTextSerialFailed = 1404,
  kTextRetrievingCalDate = 1405,
  kTextCalDateFailed = 1406,
  kTextRetrievingGain = 1407,
  kTextGainFailed = 1408,
  kTextRetrievingLastEvent = 1409,
  kTextLastEventFailed = 1410,
  kTextRetrievingVersion = 1411,
  kTextLooking = 1412,
  kTextRetrievingSummary = 1413,
  kTextSummaryFailed = 1414,
  kTextRetrievingMode = 1415,
  kTextWaiting = 1512,
  kTextReviewing = 1515,
  kTextCannotReview = 1516,
  kTextOverwrittenReview = 1517,
  kTextSavingRecord = 1513,
  kTextNothingSelected = 1514,
  kTextAccessingRecord = 1533,
  kTextChecksumFailed = 1536,
  kTextNotSaved = 1539,
  kTextNoData = 4334,
  kTextLostNoCarrier = 4560,
  kTextLostCarrier = 4561,
  kTextUnitSilent = 4563,
  kTextThePort = 4572,
  kTextCheckingRecord = 4593,
  kTextDownloadingRecord = 4594,
  kTextRunDone = 4595,
  kTextNothingNew = 4596,
  kTextNothingNewOne = 4597,
  kTextRunEnded = 4598,
  kTextOtherUnit = 4813,
  kTextUnitUnknown = 4814,
  kTextSavedUndated = 4777,
};

// The unit on the line is not the one whose records are listed: the serial
// number it gave, none when it gave none.
struct OtherUnit {
  std::optional<uint32_t> serial;
};

// A folder as the user reads it: without the separator at its end.
std::string Shown(std::string folder) {
  // Takes off one separator at most, and leaves a folder that is only "/" as it is, since removing
  // it would leave nothing to show.
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

// Record numbers as a list: "002, 005".
std::string Joined(const std::vector<std::string>& numbers) {
  std::string list;
  for (const std::string& n : numbers) list += (list.empty() ? "" : ", ") + n;
  return list;
}

// The same words in every language.
const char* const kCommunicationsFailed = "Communications Failed.";

// The search halves the speed from the first to the last: 38400, 19200, 9600, 4800, 2400, 1200.
// The last must be reachable by halving the first, as SearchSpeed tests for it after each speed.
constexpr int32_t kFirstSpeed = 38400;
constexpr int32_t kLastSpeed = 1200;
// The number of carriage returns GetData sends at most while it waits for a reply that names the
// mode.
constexpr int kModeQueries = 11;
// The summary ends with a run of zero bytes.
const std::string kSummaryEnd(100, '\0');

}  // namespace

std::string ReasonText(NotSavedReason why) {
  switch (why) {
    case NotSavedReason::NoCheck: return "the seismograph did not answer the record check.";
    case NotSavedReason::NoEcho: return "the seismograph did not answer the download command.";
    case NotSavedReason::NoRecord: return "the seismograph answered without sending the record.";
    case NotSavedReason::WrongLength: return "it kept arriving with the wrong length.";
    case NotSavedReason::OtherRecord: return "the seismograph kept sending another record.";
    case NotSavedReason::SeveralReplies: return "the seismograph's reply held more than one record.";
    case NotSavedReason::Kept: return "a file of that name holds other bytes and was kept.";
    case NotSavedReason::Failed: return "the download ended with an error first.";
    case NotSavedReason::OtherUnit: return "the seismograph on the line is not the one whose records are listed.";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler that
  // checks switches can point out a new reason without a text.
  return {};
}

// line_ is bound to watch_, not to the line passed in, so every exchange of this class goes
// through the watch. The clock, the interface and the string table are kept by reference and must
// outlive this object.
GuidedDownload::GuidedDownload(ByteLine& line, Clock& clock, GuidedUi& ui, const StringTable& strings,
                               LinkSettings s)
    : settings(s), watch_(line), line_(watch_), clock_(clock), ui_(ui), strings_(strings) {}

// Builds a read rule whose callback lets the window's events run during a read. With testQuit it
// also reports true once an event handler has put "Quit" in TextBuffer. The callback captures
// this, so the rule must not outlive the object.
ReadRule GuidedDownload::Yielding(bool testQuit) {
  ReadRule rule;
  rule.yield = [this, testQuit] {
    ui_.Yield();
    return testQuit && TextBuffer == "Quit";
  };
  return rule;
}

// Can be called from an exception handler: a port failure while sending "GO" ends in portFailed_
// and is not thrown on. The flag listening_ is cleared before anything is sent, so a Finish that
// follows does not send a second "GO".
void GuidedDownload::ResumeRun() {
  listening_ = false;
  if (portFailed_) return;
  try {
    Ex().SendLine("GO");
  } catch (const PortFailure&) {
    portFailed_ = true;
  }
}

void GuidedDownload::CallToCommands() {
  Ex().Send("^");
  // Set between the send and the wait: if the wait throws, the "^" has gone out already and the
  // unit is still owed its "GO".
  listening_ = true;
  Ex().Wait();
}

// May be called more than once: ResumeRun clears listening_, so only the first call after a
// CallToCommands sends anything.
void GuidedDownload::Finish() {
  if (listening_) ResumeRun();
}

// Both flags are set before the message is shown, so a Finish that runs while the box is open, or
// after it, sends nothing. LineReady later sees portFailed_ and opens the port again.
void GuidedDownload::PortFailedWith(const std::string& systemText) {
  portFailed_ = true;
  listening_ = false;
  ui_.Busy(false);
  ui_.Message(line_.FailureText(strings_, systemText));
}

void GuidedDownload::StoppedAnswering(size_t row) {
  // The record number travels as an integer, "007" as 7, and LineLostWith turns it back into the
  // three-digit form for the message.
  throw LineLost{LineLoss::Silent, std::stoi(Rows.at(row).Number)};
}

// Sorts the losses by whether sending still makes sense. Silence leaves the port usable, so "GO"
// goes out before the message; a dropped call or a vanished device gets the message alone.
void GuidedDownload::LineLostWith(const LineLost& lost) {
  ui_.Busy(false);
  std::string device = line_.DeviceName();
  if (device.empty()) device = Text(kTextThePort);
  if (lost.loss == LineLoss::Silent || lost.loss == LineLoss::None) {
    // The line itself is there: a unit that comes back goes back to
    // recording instead of waiting in command mode.
    ResumeRun();
    ui_.Message(Filled(Text(kTextUnitSilent), {device, ThreeDigits(std::max(lost.record, 0))}));
    return;
  }
  // Nothing reaches the unit any more: no "GO" either.
  listening_ = false;
  switch (lost.loss) {
    case LineLoss::NoCarrier: ui_.Message(Filled(Text(kTextLostNoCarrier), {device})); break;
    case LineLoss::CarrierDropped: ui_.Message(Filled(Text(kTextLostCarrier), {device})); break;
    case LineLoss::DeviceGone:
      // Of the losses handled here only this one marks the port as failed, which makes the next
      // LineReady reopen it. A lost carrier does not touch the flag.
      portFailed_ = true;
      ui_.Message(line_.FailureText(strings_, line_.ErrorText()));
      break;
    // Both cases have returned above; they are named so that the switch covers every kind of loss.
    case LineLoss::Silent:
    case LineLoss::None: break;
  }
}

std::optional<uint32_t> GuidedDownload::ListedSerial() const {
  // A failed serial query leaves -1 here, which passes on to the number from the wake-up reply.
  // Zero counts as a known serial number.
  if (identity.InstSerialNumber >= 0) return static_cast<uint32_t>(identity.InstSerialNumber);
  return searchSerial_;
}

// Asks in two steps: the wake-up byte first, and the memory query only if that reply names no
// serial number. The unit must already be in command mode, so Run and Review call this after
// CallToCommands.
void GuidedDownload::CheckUnitOnLine(size_t row) {
  const std::optional<uint32_t> listed = ListedSerial();
  if (!listed) return;
  // Bytes left from an earlier exchange would otherwise be read as this unit's answer.
  line_.DiscardInput();
  std::string reply;
  ReadRule named = Yielding(false);
  named.complete = WakeUpReplyComplete;
  Ex().Send("\x01");
  Ex().Read(reply, named);
  std::optional<uint32_t> onLine = WakeUpReplySerial(reply);
  bool heard = !reply.empty();
  if (!onLine) {
    std::string answer;
    // Two bytes, high one first: 0x0C and 0x37 give 12 * 256 + 55 = 3127. A negative byte is one
    // that could not be read, and then no number is formed.
    const Exchange::Dump dump = Ex().DumpQuery("B604 1 DUMP", "B604", 2, answer);
    if (dump.outcome == Exchange::Dump::Outcome::Value && dump.bytes[0] >= 0 && dump.bytes[1] >= 0)
      onLine = static_cast<uint32_t>(dump.bytes[0] * 256 + dump.bytes[1]);
    // Any byte counts as a sign of life, even in a query that failed. This separates a silent unit
    // from one that answers without giving its number.
    heard = heard || dump.outcome != Exchange::Dump::Outcome::Failed || !answer.empty();
  }
  if (!onLine && !heard) StoppedAnswering(row);
  // Compares optionals. The listed number is present here, so an answer without a number is
  // unequal too and ends the run just as a different number does.
  if (onLine != listed) throw OtherUnit{onLine};
}

void GuidedDownload::UnitChangedWith(std::optional<uint32_t> onLine) {
  ui_.Busy(false);
  // The unit on the line was called to commands: it goes back to recording.
  Finish();
  std::string device = line_.DeviceName();
  if (device.empty()) device = Text(kTextThePort);
  // CheckUnitOnLine throws only when a listed number exists, so the 0 is merely a fallback for the
  // conversion.
  const std::string listed = std::to_string(ListedSerial().value_or(0));
  ui_.Message(onLine ? Filled(Text(kTextOtherUnit), {device, std::to_string(*onLine), listed})
                     : Filled(Text(kTextUnitUnknown), {device, listed}));
}

// Costs nothing while the port works. After a failure it rebuilds the line step by step, and each
// step that fails shows its own message and returns false.
bool GuidedDownload::LineReady() {
  if (!PortFailed()) return true;
  if (!line_.Reopen()) {
    ui_.Message(line_.OpenFailure(strings_));
    return false;
  }
  line_.SetDtr(settings.DTR);
  line_.SetRts(true);
  // CurrentBaud is 0 until a search has run; the speed is then left as the reopened port has it.
  if (CurrentBaud > 0 && !line_.SetSpeed(CurrentBaud)) {
    ui_.Message(line_.FailureText(strings_, line_.ErrorText()));
    return false;
  }
  line_.DiscardInput();
  // Cleared only after the line is open, set to its speed and emptied, so a failed reopening does
  // not erase an earlier failure.
  portFailed_ = false;
  return true;
}

// Sends "GO" without looking at listening_, because a step may also fail before CallToCommands was
// used. Callers show their message afterwards, so the unit is not left waiting behind the box.
GuidedDownload::FindResult GuidedDownload::Abandon(FindResult result) {
  ui_.Busy(false);
  ResumeRun();
  return result;
}

// ---- the finder -------------------------------------------------------------

GuidedDownload::FindResult GuidedDownload::Find() {
  // The order is fixed: the later queries need the speed found here, and the summary is read
  // according to the mode that GetData stores.
  if (!SearchSpeed()) return FindResult::NotFound;
  if (!GetData()) return FindResult::Failed;
  return DownloadSummary();
}

// Tries three attempts of two wake-up bytes at each speed, then halves the speed. With six speeds,
// an unanswered search sends 36 wake-up bytes before it gives up. It leaves CurrentBaud at the
// speed where the signature was recognised.
bool GuidedDownload::SearchSpeed() {
  ui_.Status(Text(kTextLooking));
  ui_.Yield();
  searchSerial_.reset();
  try {
    line_.SetDtr(settings.DTR);
    line_.SetRts(true);
    CurrentBaud = kFirstSpeed;
    if (!line_.SetSpeed(CurrentBaud)) throw PortFailure{line_.ErrorText()};
    line_.DiscardInput();
    ui_.Busy(true);
    // The search buffer collects the replies of every attempt at every
    // speed, so a signature whose bytes arrive late is still found.
    std::string search;
    for (int attempts = 0;;) {
      for (int k = 0; k < 2; ++k) {
        Ex().Send("\x01");
        Ex().Read(search);
      }
      if (HasSignature(search)) {
        // Kept as the fallback for ListedSerial when the later memory query for the serial number
        // fails. It stays empty if the reply names none.
        searchSerial_ = WakeUpReplySerial(search);
        Ex().Send("\r");
        ui_.Yield();
        return true;
      }
      if (++attempts < 3) continue;
      if (CurrentBaud <= kLastSpeed) {
        ui_.Busy(false);
        ui_.Message(Text(kTextNotFound));
        // No "GO" is sent on this way out, as no unit has been recognised at any speed.
        return false;
      }
      CurrentBaud /= 2;
      if (!line_.SetSpeed(CurrentBaud)) throw PortFailure{line_.ErrorText()};
      // Each speed gets its full three attempts; search itself is not cleared.
      attempts = 0;
    }
  } catch (const PortFailure& f) {
    PortFailedWith(f.text);
    return false;
  }
}

// Has three ways out. True with failed unset means that bytes is filled; true with failed set
// means that the user chose to go on without the value; false means that the user ended the
// search. An answer that came but cannot be read throws RuntimeError. When failed is set, bytes
// still holds the previous query's values, so callers must test failed first.
bool GuidedDownload::IdentityQuery(int statusText, const std::string& command, int questionText, int bytesWanted,
                                   std::array<int, 3>& bytes, bool& failed) {
  ui_.Status(Text(statusText));
  ui_.Yield();
  const Exchange::Dump dump = Ex().DumpQuery(command, command.substr(0, 4), bytesWanted, RecordBuffer);
  failed = dump.outcome == Exchange::Dump::Outcome::Failed;
  if (failed) {
    // The unit records while the question waits; going on calls it back to
    // commands for the next query, and No leaves it recording.
    ui_.Busy(false);
    ResumeRun();
    if (!ui_.Ask(Text(questionText))) return false;
    ui_.Busy(true);
    CallToCommands();
    // Clears whatever is still waiting after the call back to commands, so that it cannot mix with
    // the next query's answer.
    line_.DiscardInput();
    return true;
  }
  bytes = dump.bytes;
  // Only the first bytesWanted entries are judged; the rest of the array means nothing for this
  // query.
  const bool readable = dump.outcome == Exchange::Dump::Outcome::Value &&
                        std::all_of(bytes.begin(), bytes.begin() + bytesWanted, [](int b) { return b >= 0; });
  if (!readable)
    throw RuntimeError(kErrTypeMismatch, "The seismograph's answer to " + command + " is not a hexadecimal number.");
  return true;
}

// Learns the mode first, with bare carriage returns, and only then calls the unit to commands and
// sends "HEX", since the memory answers are read as hexadecimal. On success the unit stays in
// command mode for DownloadSummary.
bool GuidedDownload::GetData() {
  // Cleared first so that an earlier search cannot vouch for this one's date. It becomes true when
  // the query is answered, even if the bytes turn out to be no date.
  CalibrationDateRead = false;
  try {
    ui_.Status(Text(kTextRetrievingMode));
    ui_.Yield();
    bool found = false;
    for (int pass = 0; pass < kModeQueries && !found; ++pass) {
      Ex().Send("\r");
      RecordBuffer.clear();
      Ex().Read(RecordBuffer);
      // A unit that records wave forms may also say "REC" or "TRIG".
      if (Contains(RecordBuffer, "WRAP")) {
        identity.InstMode = "Wave";
      } else if (Contains(RecordBuffer, "INTERVAL")) {
        // Tested before "REC" and "TRIG", so a reply that holds "INTERVAL" as well as one of them
        // counts as "Bar".
        identity.InstMode = "Bar";
      } else if (Contains(RecordBuffer, "REC") || Contains(RecordBuffer, "TRIG")) {
        identity.InstMode = "Wave";
      } else {
        // Skips the line that sets found, so an unrecognised reply costs one pass and the carriage
        // return is sent again.
        continue;
      }
      found = true;
    }
    if (!found) {
      ui_.Busy(false);
      Abandon(FindResult::Failed);
      ui_.Message(kCommunicationsFailed);
      return false;
    }

    ui_.Status(Text(kTextRetrievingSerial));
    ui_.Yield();
    CallToCommands();
    Ex().SendLine("HEX");
    Ex().Wait();

    std::array<int, 3> b{};
    bool failed = false;
    if (!IdentityQuery(kTextRetrievingSerial, "B604 1 DUMP", kTextSerialFailed, 2, b, failed)) return false;
    // The value -1 marks a number that was not read and makes ListedSerial turn to the wake-up
    // reply.
    identity.InstSerialNumber = failed ? -1 : b[0] * 256 + b[1];

    if (!IdentityQuery(kTextRetrievingCalDate, "B608 1 DUMP", kTextCalDateFailed, 3, b, failed)) return false;
    // The date the bytes hold as they stand, in the one form the files hold
    // dates in; bytes that are no date (erased memory, a unit never
    // calibrated) are none, shown as unavailable and written into no file.
    if (failed) {
      // Keeps a failed query ("-1") apart from an answer that holds no date (an empty string).
      // SaveRecord writes a date to the file in neither case.
      identity.InstCalDate = "-1";
    } else {
      const std::optional<CivilDate> date = UnitCalibrationDate(b[0], b[1], b[2]);
      identity.InstCalDate = date ? FileDate(*date) : std::string();
      CalibrationDateRead = true;
    }

    if (!IdentityQuery(kTextRetrievingGain, "B60B 1 DUMP", kTextGainFailed, 1, b, failed)) return false;
    if (failed) {
      identity.InstGain = "-1";
    } else {
      switch (b[0]) {
        case 0x00: identity.InstGain = "X1"; break;
        case 0x20: identity.InstGain = "X2"; break;
        case 0x40: identity.InstGain = "X4"; break;
        case 0x60: identity.InstGain = "X8"; break;
        default: identity.InstGain.clear(); break;  // a gain byte of no known value: unavailable
      }
    }

    if (!IdentityQuery(kTextRetrievingLastEvent, "4002 1 DUMP", kTextLastEventFailed, 2, b, failed)) return false;
    identity.InstLastEvent = failed ? -1 : b[0] * 256 + b[1];

    ui_.Status(Text(kTextRetrievingVersion));
    ui_.Yield();
    const std::optional<std::string> version = Ex().VersionQuery(RecordBuffer);
    // A missing version asks no question and does not end the search; the field is simply left
    // empty.
    identity.InstEpromVersion = version ? Trim(*version) : std::string();
    return true;
  } catch (const PortFailure& f) {
    PortFailedWith(f.text);
    return false;
  } catch (const RuntimeError& e) {
    ui_.Busy(false);
    // An unreadable answer leaves the unit in command mode, so "GO" is sent before the message
    // waits for the user.
    Abandon(FindResult::Failed);
    ui_.Message(e.what());
    return false;
  }
}

// Relies on the command mode GetData left. When records are listed it sends no "GO": listening_
// stays set, and a later Finish or download run releases the unit. When there is no summary or no
// record, Abandon sends it at once.
GuidedDownload::FindResult GuidedDownload::DownloadSummary() {
  try {
    ui_.Status(Text(kTextRetrievingSummary));
    ui_.Yield();
    bool answered = false;
    for (int attempts = 0; attempts < 3 && !answered; ++attempts) {
      RecordBuffer.clear();
      Ex().SendLine("SD");
      ReadRule untilEnd;
      // Ends the read at the closing run of zero bytes instead of leaving it to the rule's other
      // limits.
      untilEnd.endMark = kSummaryEnd;
      Ex().Read(RecordBuffer, untilEnd);
      answered = Contains(RecordBuffer, "SD");
      // Takes in the rest of a reply without the echo, so that it does not run into the answer to
      // the next "SD".
      if (!answered) Ex().Drain(RecordBuffer);
    }
    if (!answered) {
      ui_.Busy(false);
      Abandon(FindResult::Failed);
      ui_.Message(Text(kTextSummaryFailed));
      return FindResult::Failed;
    }
    WorkCount = ReadSummary(RecordBuffer, identity.InstMode == "Wave", Summary);
    ui_.Busy(false);
    if (WorkCount == 0) {
      // Drops the list of an earlier search, whose rows would no longer match Summary.
      Rows.clear();
      Abandon(FindResult::NoRecords);
      ui_.Message(Text(kTextNoData));
      return FindResult::NoRecords;
    }
    Rows = RecordList(Summary, WorkCount, dateLocale, numberLocale);
    return FindResult::Listed;
  } catch (const PortFailure& f) {
    PortFailedWith(f.text);
    return FindResult::Failed;
  }
}

// ---- one record -------------------------------------------------------------

bool GuidedDownload::CheckEvent(size_t row) {
  // The number goes out as the list shows it, zeros included, as in "007 YC".
  const std::string command = Rows.at(row).Number + " YC";
  TextBuffer.clear();
  // A length that cannot be learned is no length: a stale one would judge
  // this record by another's.
  RecordSize = 0;
  // Until this check is answered no row counts as checked, so DownloadEvent cannot use a length
  // that belongs to another record.
  checkedRow_.reset();
  ui_.Yield();
  line_.DiscardInput();
  unanswered_ = false;
  try {
    ReadRule reply = Yielding(true);
    reply.complete = RecordCheckComplete;
    bool heard = false;  // anything at all came back
    for (int tries = 0;;) {
      RecordBuffer.clear();
      Ex().SendLine(command);
      Ex().Read(RecordBuffer, reply);
      if (Contains(RecordBuffer, "YC")) break;
      heard = heard || !RecordBuffer.empty();
      // After the third try without an echo the check gives up. It sets unanswered_ only if not
      // one byte came in any try, which lets the callers end the run instead of moving on.
      if (++tries == 3) {
        unanswered_ = !heard;
        return false;
      }
      // Reads away what is still arriving before the command is repeated, and notes whether there
      // was anything.
      ReadRule again = Yielding(true);
      again.replace = true;
      std::string drained;
      Ex().Read(drained, again);
      heard = heard || !drained.empty();
    }
  } catch (const Stopped&) {
    // The user stopped the check. unanswered_ stays false, so this is not taken for a silent unit;
    // Run recognises it by "Quit" in TextBuffer.
    return false;
  }
  const size_t p = RecordBuffer.find("YC");
  // Compares the nine characters that start three places after the "Y". In "007 YC 0000 0000" the
  // echo is at 4, so places 7 to 15 are compared and match. The row then counts as checked with
  // RecordSize 0, which means no announced length. The minimum keeps a reply cut short after "YC"
  // from making compare throw.
  if (RecordBuffer.compare(std::min(p + 3, RecordBuffer.size()), 9, "0000 0000") == 0) {
    checkedRow_ = row;
    return true;
  }
  const std::optional<int32_t> length = AnnouncedLength(RecordBuffer);
  // The unit did echo, so unanswered_ stays false: the record is given up for want of a length,
  // not the whole run.
  if (!length) return false;
  RecordSize = *length;
  checkedRow_ = row;
  return true;
}

// Repeats the command until a reply passes, and leaves by one of two counters. It expects
// CheckEvent for the same row to have run just before, since both the length and the early end of
// the read come from there.
bool GuidedDownload::DownloadEvent(size_t row, NotSavedReason& why) {
  const std::string& number = Rows.at(row).Number;
  ui_.Status(downloadingText_.empty() ? Text(kTextAccessingRecord) + " " + number + "." : downloadingText_);
  const bool lengthTest = !IgnoreChecksum;
  // The length this row's own check announced, if it answered.
  const bool checked = checkedRow_ == row;
  // An empty value means that this row's check gave no answer; 0 means that it answered without a
  // length to test.
  const std::optional<int32_t> announced = checked ? std::optional<int32_t>(RecordSize) : std::nullopt;
  // A wave-form record whose length is tested ends with its announced length.
  ReadRule recordReply = Yielding(false);
  if (lengthTest && checked && RecordSize > 0) recordReply.complete = BinaryRecordEnd(RecordSize);
  BarGraphRecord = false;
  ReadRule replace;
  replace.replace = true;
  // Shared by missing echoes and rejected records. A missing echo ends the loop when the count
  // reaches 3. A rejected record is requested again while the count is below 3, so with no other
  // trouble four copies are judged: the first and three repeats.
  int tries = 0;
  int withoutRecord = 0;
  // Whether anything at all came back to the requests that went unanswered.
  bool heardUnanswered = false;
  unanswered_ = false;
  for (;;) {
    // The first reply joins the record check's reply in RecordBuffer.
    const size_t before = RecordBuffer.size();
    Ex().SendLine(number + " YD");
    Ex().Read(RecordBuffer, recordReply);
    if (!Contains(RecordBuffer, "YD")) {
      ++tries;
      // The buffer may already hold the check's reply, so only growth shows that the unit sent
      // something now.
      heardUnanswered = heardUnanswered || RecordBuffer.size() > before;
      std::string drained;
      Ex().Read(drained, replace);
      if (!drained.empty()) {
        RecordBuffer = std::move(drained);
        heardUnanswered = true;
      }
      if (tries >= 3) {
        why = NotSavedReason::NoEcho;
        unanswered_ = !heardUnanswered;
        return false;
      }
      continue;
    }
    // Saved as it came: the unit no longer holds the record's data.
    if (Contains(RecordBuffer, "DATA OVERWRITTEN")) return true;
    // An echo without the "#" has its own counter and leaves tries alone. The buffer is kept, so
    // the next reply is added to it.
    if (!Contains(RecordBuffer, "#")) {
      if (++withoutRecord == 3) {
        why = NotSavedReason::NoRecord;
        return false;
      }
      continue;
    }
    // The record's kind by its own form, not by the unit's mode.
    BarGraphRecord = BarGraphReply(RecordBuffer);
    // Cuts off everything before the record's "#", including the check's reply and the echo of the
    // command. The "#" itself remains, so the buffer is not empty when its last byte is taken off
    // next.
    RecordBuffer.erase(0, RecordBuffer.find('#'));
    RecordBuffer.pop_back();
    // A wave-form record whose own check did not answer cannot be judged.
    if (!BarGraphRecord && lengthTest && !checked) {
      why = NotSavedReason::NoCheck;
      return false;
    }
    // The number is passed as an integer, "007" as 7, to be compared with the one the record
    // names.
    const RecordVerdict verdict = JudgeRecord(RecordBuffer, std::stoi(number), BarGraphRecord, lengthTest, announced);
    if (verdict.fault == RecordFault::None) return true;
    if (tries >= 3) {
      switch (verdict.fault) {
        case RecordFault::OtherRecord: why = NotSavedReason::OtherRecord; break;
        case RecordFault::SeveralReplies: why = NotSavedReason::SeveralReplies; break;
        case RecordFault::WrongLength:
        case RecordFault::None: why = NotSavedReason::WrongLength; break;
      }
      return false;
    }
    ui_.Status(Text(kTextChecksumFailed));
    // Late bytes of the rejected record are read here and thrown away with it below, so the next
    // reply is judged alone.
    Ex().Read(RecordBuffer);
    ++tries;
    RecordBuffer.clear();
  }
}

std::string GuidedDownload::RecordPath(size_t row, const std::string& folder, bool barGraph) const {
  const RecordRow& r = Rows.at(row);
  std::string path = folder;
  // An empty folder gets no separator, so the path stays relative to the current directory.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + "sn" + std::to_string(identity.InstSerialNumber) + FileNameDate(Summary, r.SummaryRow) + r.Number +
         (barGraph ? ".bar" : ".dtb");
}

// Takes the record as DownloadEvent left it in RecordBuffer and adds the calibration trailer. It
// returns false only when the user keeps an existing file; a failed save surfaces as a
// RuntimeError that Run catches.
bool GuidedDownload::SaveRecord(size_t row, const std::string& folder, DownloadReport& report) {
  const std::string path = RecordPath(row, folder, BarGraphRecord);
  ui_.Status(Text(kTextSavingRecord) + " " + path + ".");
  ui_.Yield();
  // A date query that failed ("-1") gives the file no date.
  const std::string content =
      RecordBuffer + eventfile::CalDateTrailer(ReadFileDate(identity.InstCalDate) ? identity.InstCalDate : std::string());
  const eventfile::SaveOutcome saved = eventfile::SaveEventFile(path, content, true, [&] {
    ui_.Busy(false);
    // The unit goes on recording while the question waits; the next record
    // calls it back to commands.
    Finish();
    const bool replace = ui_.Ask(Text(kTextFileExists) + "\n" + path);
    ui_.Busy(true);
    return replace ? eventfile::ReplaceAnswer::Replace : eventfile::ReplaceAnswer::Keep;
  });
  // A kept file goes into none of the lists here; Run records it as not saved.
  if (saved == eventfile::SaveOutcome::Kept) return false;
  report.Written.push_back(path);
  if (FileNameDate(Summary, Rows.at(row).SummaryRow).empty()) report.Undated.push_back(Rows.at(row).Number);
  // The path is then in both Written and Unchanged, which Run's closing status relies on.
  if (saved == eventfile::SaveOutcome::Unchanged) report.Unchanged.push_back(path);
  return true;
}

// ---- the runs -----------------------------------------------------------------

DownloadReport GuidedDownload::DownloadAll(const std::string& folder) {
  std::vector<size_t> rows(Rows.size());
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = i;
  return Run(rows, folder);
}

DownloadReport GuidedDownload::DownloadSelected(const std::vector<std::string>& marks, const std::string& folder) {
  std::vector<size_t> rows;
  // Stops at the shorter of the two lists, so marks for rows that no longer exist are ignored.
  for (size_t i = 0; i < marks.size() && i < Rows.size(); ++i)
    if (marks[i] == "X") rows.push_back(i);
  if (rows.empty()) {
    ui_.Message(Text(kTextNothingSelected));
    DownloadReport report;
    report.NothingSelected = true;
    return report;
  }
  return Run(rows, folder);
}

// Handles the rows in order. A record that fails its checks is noted and the run goes on; a silent
// unit, another unit, a port failure or a RuntimeError ends it. However it ends, the closing part
// builds the report, shows the collected messages and sets the status line.
DownloadReport GuidedDownload::Run(const std::vector<size_t>& rows, const std::string& folder) {
  DownloadReport report;
  // Removes a "Quit" or "Failed" left by an earlier command, which would otherwise stop the first
  // record check.
  TextBuffer.clear();
  if (!LineReady()) {
    report.Failed = true;
    TextBuffer = "Failed";
    ui_.Status(Text(kTextWaiting));
    return report;
  }
  // Stays armed until Run returns, so it also covers the handlers and the closing messages.
  const CallWatch::Armed watched(watch_);
  ui_.Busy(true);
  // Counts the rows already dealt with. It lives outside the try block because the closing part
  // lists the rows from here on as not reached.
  size_t done = 0;
  // Why the records the run did not reach were not saved.
  NotSavedReason notReached = NotSavedReason::Failed;
  const std::string total = std::to_string(rows.size());
  try {
    CallToCommands();
    for (; done < rows.size(); ++done) {
      // Back to commands after a question let the unit record.
      if (!listening_) CallToCommands();
      const size_t row = rows[done];
      const std::string& number = Rows.at(row).Number;
      const std::string nth = std::to_string(done + 1);
      ui_.Status(Filled(Text(kTextCheckingRecord), {number, nth, total}));
      downloadingText_ = Filled(Text(kTextDownloadingRecord), {number, nth, total});
      RecordBuffer.clear();
      CheckUnitOnLine(row);
      const bool checked = CheckEvent(row);
      // Leaves by the normal path: "GO" is sent and the run does not count as failed, so the rows
      // not reached are not listed as unsaved.
      if (TextBuffer == "Quit") break;
      // Without the announced length a wave-form record cannot be judged:
      // a record the list shows as one is not fetched.
      if (!checked && !Rows.at(row).BarGraph && !IgnoreChecksum) {
        report.NotSavedRecords.push_back({number, NotSavedReason::NoCheck});
        if (unanswered_) {
          // This record is in the report already, so it must be counted before the throw or the
          // closing part would list it twice. If the third of five falls silent, done goes from 2
          // to 3 and only the last two are added as not reached.
          ++done;
          StoppedAnswering(row);
        }
        continue;
      }
      NotSavedReason why = NotSavedReason::Failed;
      if (!DownloadEvent(row, why)) {
        report.NotSavedRecords.push_back({number, why});
        if (unanswered_) {
          // Counted before the throw for the same reason as after an unanswered check.
          ++done;
          StoppedAnswering(row);
        }
        continue;
      }
      if (!SaveRecord(row, folder, report)) report.NotSavedRecords.push_back({number, NotSavedReason::Kept});
    }
    Finish();
  } catch (const OtherUnit& other) {
    report.Failed = true;
    // The serial check runs before its row is counted, so the closing part lists that record too,
    // with this reason.
    notReached = NotSavedReason::OtherUnit;
    UnitChangedWith(other.serial);
  } catch (const LineLost& lost) {
    report.Failed = true;
    LineLostWith(lost);
  } catch (const PortFailure& f) {
    report.Failed = true;
    PortFailedWith(f.text);
  } catch (const RuntimeError& e) {
    // A record that cannot be saved: the unit goes back to recording
    // before the message waits for the user.
    report.Failed = true;
    ui_.Busy(false);
    // Sends "GO" only if the unit is still in command mode; a save question may already have
    // released it.
    Finish();
    ui_.Message(e.what());
  }
  downloadingText_.clear();
  if (report.Failed) {
    TextBuffer = "Failed";
    // Every row from done on was neither saved nor reported, so each is listed with the reason
    // that ended the run.
    for (; done < rows.size(); ++done) report.NotSavedRecords.push_back({Rows.at(rows[done]).Number, notReached});
  }
  ui_.Busy(false);
  if (!report.NotSavedRecords.empty()) {
    std::string list;
    for (const NotSaved& n : report.NotSavedRecords) list += (list.empty() ? "" : ", ") + n.Number;
    ui_.Message(Text(kTextNotSaved) + " " + list + ".");
  }
  if (!report.Undated.empty()) ui_.Message(Filled(Text(kTextSavedUndated), {Joined(report.Undated)}));
  // What the run did, until the next command.
  const std::string saved = std::to_string(report.Written.size());
  // A failed run comes first, whatever it saved. "Nothing new" needs every row to be unchanged:
  // four of four qualifies, while three unchanged and one new gives the normal text with 4 of 4
  // saved, because unchanged files count as written.
  if (report.Failed)
    ui_.Status(Filled(Text(kTextRunEnded), {saved, total}));
  else if (!rows.empty() && report.Unchanged.size() == rows.size())
    ui_.Status(rows.size() == 1 ? Filled(Text(kTextNothingNewOne), {Shown(folder)})
                                : Filled(Text(kTextNothingNew), {total, Shown(folder)}));
  else
    ui_.Status(Filled(Text(kTextRunDone), {saved, total, Shown(folder)}));
  return report;
}

// Fetches one record through the same checks as Run but saves nothing. Expected failures end in
// the closing messages; the handlers show their own message and return at once, so the user does
// not get a second one.
GuidedDownload::ReviewResult GuidedDownload::Review(size_t row) {
  TextBuffer.clear();
  if (!LineReady()) {
    TextBuffer = "Failed";
    return ReviewResult::Failed;
  }
  const CallWatch::Armed watched(watch_);
  ui_.Status(Text(kTextReviewing));
  ui_.Busy(true);
  ReviewResult result = ReviewResult::Failed;
  try {
    CallToCommands();
    RecordBuffer.clear();
    CheckUnitOnLine(row);
    // The record's own check first: its length, not the one of a record
    // checked before.
    const bool checked = CheckEvent(row);
    // A record can be judged without an answered check if the list shows it as bar-graph or if
    // lengths are ignored, the same condition Run uses.
    const bool judged = checked || Rows.at(row).BarGraph || IgnoreChecksum;
    if (!judged && unanswered_) StoppedAnswering(row);
    NotSavedReason why = NotSavedReason::Failed;
    if (judged && DownloadEvent(row, why))
      result = RecordBuffer.find("DATA OVERWRITTEN") != std::string::npos ? ReviewResult::Overwritten
                                                                          : ReviewResult::Fetched;
    else if (judged && unanswered_)
      StoppedAnswering(row);
    // Comes before the closing messages, so the unit is recording again while a box is open.
    ResumeRun();
  } catch (const OtherUnit& other) {
    UnitChangedWith(other.serial);
    ui_.Status(Text(kTextWaiting));
    return ReviewResult::Failed;
  } catch (const LineLost& lost) {
    LineLostWith(lost);
    ui_.Status(Text(kTextWaiting));
    return ReviewResult::Failed;
  } catch (const PortFailure& f) {
    PortFailedWith(f.text);
    ui_.Status(Text(kTextWaiting));
    return ReviewResult::Failed;
  } catch (const RuntimeError& e) {
    ui_.Busy(false);
    Finish();
    ui_.Message(e.what());
    ui_.Status(Text(kTextWaiting));
    return ReviewResult::Failed;
  }
  ui_.Busy(false);
  if (result == ReviewResult::Failed) ui_.Message(Text(kTextCannotReview));
  if (result == ReviewResult::Overwritten) ui_.Message(Text(kTextOverwrittenReview));
  ui_.Status(Text(kTextWaiting));
  return result;
}

bool GuidedDownload::IdleTick() {
  if (portFailed_) return false;
  try {
    // RecordBuffer is replaced only when something is waiting; otherwise it keeps its last
    // contents, which may be a reviewed record.
    if (line_.BytesWaiting() > 0) RecordBuffer = line_.TakeAll();
    Ex().Send("\r");
    return true;
  } catch (const PortFailure&) {
    // Fails without a message. Later ticks return at once until LineReady has cleared the flag.
    portFailed_ = true;
    return false;
  }
}

}  // namespace quorvane::instrument
