#pragma once
// The primitives every conversation with a unit is built from: sending, the
// reply read that ends when the reply is complete by its form, or else after
// a spell of silence (and in any case after a hard upper bound, so a line
// that never goes quiet cannot hang the program), and the memory and
// version queries. The advanced window's
// engine (Link) and the guided download share them, and save their records
// through eventfile::SaveEventFile.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "instrument/ByteLine.h"

namespace quorvane::instrument {

namespace detail {

// A failure of the port itself: the line cannot be set or written.
struct PortFailure {
  std::string text;
};

// The exchange was told to stop during a read.
struct Stopped {};

// The line no longer reaches the unit (a watched line's Loss(), or a unit
// that stopped answering during `record`).
struct LineLost {
  LineLoss loss = LineLoss::None;
  int record = -1;
};

}  // namespace detail

// Whether a reply is complete by the form the unit gives it.
using EndTest = std::function<bool(const std::string& reply)>;

// How a reply read keeps what arrives and when it ends early.
struct ReadRule {
  // Each arrival replaces the reply: a drain keeps only the last arrival.
  bool replace = false;
  // Runs after each arrival and about every 50 ms while the line is quiet;
  // returning true ends the exchange at once (detail::Stopped is thrown).
  std::function<bool()> yield;
  // The read ends as soon as the reply holds this text (when not empty).
  std::string endMark;
  // The read ends as soon as this says the reply is complete, after the
  // arrival that completed it (and its yield). A reply that never completes
  // still ends after the silence.
  EndTest complete;
};

// The ends of the record exchanges' replies.
//
// The record check ("NNN YC"): complete once the reply holds "YC", its two
// fields ("YC 0A3C 0007": the four digits of the length and the second
// field after them) and the line end CR LF that closes their line, or the
// unit's "NO EVENT" or "DATA OVERWRITTEN" followed by CR LF.
bool RecordCheckComplete(const std::string& reply);
// The length the record check announces: the four hexadecimal digits that
// start three characters after the first "YC"; none when there is no "YC"
// or those are not four hexadecimal digits.
std::optional<int32_t> AnnouncedLength(const std::string& reply);
// The same for the check of record `asked` alone: only the reply on the
// line of that check's echo ("007 YC") counts, so a late reply to the check
// of another record neither completes the read nor announces a length.
bool RecordCheckCompleteFor(const std::string& reply, int asked);
std::optional<int32_t> AnnouncedLengthFor(const std::string& reply, int asked);
// Whether the reply holds the echo of the check of record `asked` followed
// by the "YC" of its answer.
bool HoldsCheckOf(const std::string& reply, int asked);
// Where the unit's answer to the check of record `asked` starts in the
// reply: the "YC " of that check's echo line, with its blank. None when the
// reply holds no such answer: an echo alone (a modem's) is none, and so is
// the answer to the check of another record.
std::optional<size_t> CheckAnswerAt(const std::string& reply, int asked);
// The binary record ("NNN YD") whose record check announced `length`:
// complete once the reply holds the echo "YD", the record's first "#" and
// `length` + 3 bytes after that "#" (the record is the announced length and
// three more bytes, and the one byte after it is not part of it). A bar-graph
// record ("BIN" among the first 99 characters) is not measured so; nor is
// anything when `length` is below 1.
bool BinaryRecordComplete(const std::string& reply, int32_t length);
// The end test of a binary record of `length` bytes as announced.
EndTest BinaryRecordEnd(int32_t length);
// A bar-graph record ("BIN" among the reply's first 99 characters): its
// length is not judged by the record check's.
bool BarGraphReply(std::string_view reply);

// A record as it arrived, judged by itself alone. `record` is the record
// text: from its first "#" on, the reply's last byte dropped.
//
// The length a bar-graph record gives itself: its header line, CR LF, the
// 50 bytes of its record block and 5 bytes for each bar the block counts
// (bytes 46-47 of the block, high byte first). None when the record ends
// before its count.
std::optional<size_t> BarRecordLength(std::string_view record);
// The record number a record names: a wave-form record the three digits
// after its "#", a bar-graph record the last three characters of its header
// line. None when they are not three digits.
std::optional<int> RecordNumberOf(std::string_view record, bool barGraph);

enum class RecordFault {
  None,
  WrongLength,     // shorter or longer than the record's own length
  OtherRecord,     // it names another record number
  SeveralReplies,  // it holds another reply to a download command after its own
};
struct RecordVerdict {
  RecordFault fault = RecordFault::None;
  int number = -1;  // the record number it names, when it names one
};
// The verdict on a record fetched as record `asked`: it must name that
// number (a record that names none is not judged by it) and hold no second
// reply of the unit ("NNN YD #" after its start); with `testLength`, a
// bar-graph record must be as long as it says it is, and a wave-form record
// whose own record check announced a length of 1 or more must be that
// length and three bytes, and must not end before its own header says it
// does (eventfile::MeasureRecordByHeader). A wave-form record without an
// announced length is not measured here.
RecordVerdict JudgeRecord(std::string_view record, int asked, bool barGraph, bool testLength,
                          std::optional<int32_t> announced);

// The serial number a unit names itself by in its reply to a wake-up: the
// number after "SN" that follows its contact signature (A5 5A, A3 3A or
// A4 4A, then " SN 165" and the line end). None when the reply holds no
// signature followed by such a number, or the number is not whole yet or
// above 65535.
std::optional<uint32_t> WakeUpReplySerial(std::string_view reply);
// Whether a wake-up reply is complete: it names the unit's serial number.
bool WakeUpReplyComplete(const std::string& reply);

class Exchange {
 public:
  // `comDelay` (seconds of silence that end a reply) and `maxRead` (the
  // longest any read may run) are read at every use, so a change of the
  // settings holds from the next exchange on.
  Exchange(ByteLine& line, Clock& clock, const float& comDelay, const std::chrono::milliseconds& maxRead)
      : line_(line), clock_(clock), comDelay_(comDelay), maxRead_(maxRead) {}

  void Send(std::string_view bytes);     // throws detail::PortFailure
  void SendLine(std::string_view text);  // the text, then CR
  void Wait();                           // ComDelay seconds, reading nothing
  // A wait of more than `length` during a write whose line may be lost:
  // what arrives meanwhile is taken and dropped, so that a watched line
  // looks at it, and a line that has lost the unit ends the wait at once
  // (detail::LineLost).
  void WatchedWait(std::chrono::duration<double> length);
  // Takes and drops what is waiting now, for a watched line to look at;
  // detail::LineLost when the line has lost the unit.
  void LookAtLine();

  // Reads until the reply is complete by the rule's end mark or end test,
  // the line has been silent for more than ComDelay, or MaxRead has passed
  // since the read began. Appends to `reply` unless the rule says otherwise.
  // Bytes after a complete reply stay waiting in the port. Silence is only
  // judged on a look at the line that found nothing: time the program spent
  // elsewhere (in the window's events, on a busy machine) ends no reply
  // whose bytes came meanwhile. A watched line that has lost the unit ends
  // the read at once (detail::LineLost), and so does a send.
  void Read(std::string& reply, const ReadRule& rule = {});
  // Reads until silence, keeping only the last arrival in `reply`.
  void Drain(std::string& reply);

  // A memory query: `command` ("B604 1 DUMP") followed by CR, up to three
  // times. The reply's echo of the command and the one character after it
  // are cut off; the attempt succeeds when the rest holds `address` and no
  // "?" (the unit's answer to a word it does not know). The bytes are read
  // from the rest as hexadecimal numbers at characters 6-7, 9-10 and 12-13
  // counted from the address, blanks trimmed; -1 where a field is not a
  // hexadecimal number. A failed attempt drains the line. `reply` is the
  // read buffer: it holds the rest after a success.
  struct Dump {
    enum class Outcome { Value, Failed, Unreadable } outcome = Outcome::Failed;
    std::array<int, 3> bytes{-1, -1, -1};
  };
  Dump DumpQuery(const std::string& command, const std::string& address, int bytesWanted, std::string& reply);

  // The version query "V#", up to three times: the four characters that
  // begin three characters after the "V" of the echo, as they are; none
  // after three replies without "V#" or with "?" (each failure drains).
  std::optional<std::string> VersionQuery(std::string& reply);

  bool Elapsed(std::chrono::steady_clock::time_point since, std::chrono::duration<double> length) const {
    return clock_.Now() - since > length;
  }

 private:
  ByteLine& line_;
  Clock& clock_;
  const float& comDelay_;
  const std::chrono::milliseconds& maxRead_;
};

}  // namespace quorvane::instrument
