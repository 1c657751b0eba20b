#pragma once
// A simulated seismograph on a pseudo-terminal, for the tests of the
// instrument link and for developers without a unit at hand.
//
// The simulator opens a pseudo-terminal pair and answers on the master side
// from a thread of its own; the program opens the slave side (DevicePath())
// as if it were the serial port. The unit behaves as the link expects of a
// real one:
//
// Run mode (recording):
//   0x01                 wake-up: the contact signature pair, then " SN <serial>" CR LF
//   0x03 hi lo           addressed wake-up: the same, only when hi * 256 + lo is our serial
//   0x03 0x00 0x00 0x02  wake-up addressed to every unit (below): no reply
//   CR                   status line: the mode word, the serial and the last record number
//   "F"                  the on/off log, as configured
//   "*0".."*4", "*H"     call-in commands: recorded in Actions(), no reply
//   "^"                  enters command mode
//   "Y"                  selects the most recent record (the last record number); no reply
//   " "                  prints the selected record in its hexadecimal text form
//                        (PrintedRecord()); "NO EVENT" CR LF when there is none
//   anything else        ignored
// A wake-up does not change the mode, whichever the model: the program's
// "GO" after it is harmless in run mode (a status line answers its CR), and
// the wake-ups are answered in command mode too, so a unit left in command
// mode by an interrupted exchange can still be found.
//
// Addressing. The simulated unit is the only one on its line and hears
// everything: a wake-up addressed to another serial number is not answered,
// but it does not make the unit deaf either, so a "^" after any wake-up
// enters command mode. Serial number 0 addresses every unit at once: 0x03
// 0x00 0x00 counts as a wake-up and is never answered (not even by a unit
// configured with serial number 0), and a 0x02 directly after it completes
// the call silently (BroadcastWakeUps() counts those). A wake-up addressed
// to 0 thus makes every unit listen: the settings upload sends 0x03 0x00 0x00
// 0x02 "^" and then its settings lines, and every unit on the line takes
// them. A 0x02 anywhere else is an ignored control byte, as before.
//
// The selected record is the most recent one at power-on; "Y", the record
// words "NNN YC" and "NNN YD", and on the older model the keystrokes below
// change it. So the printed-dump download ("GO" CR, then " ") prints the
// record that the check before it named.
//
// Command mode: the unit collects a line up to CR (LF and other control
// bytes are dropped, backspace deletes), echoes it, then answers on the same
// line after a blank, the way its interpreter prints, and ends with CR LF:
//   "HEX", "DECIMAL"         number base of the interpreter (DECIMAL at power-on and after COLD)
//   "ADDR N DUMP"            CR LF, then lines "ADDR  b0 b1 ... b7" of 8 bytes from ADDR on,
//                            as many as N bytes need (at least one)
//   "VAL ADDR EEC!"          stores the byte: " OK"
//   "V#"                     " " and the four-character version ("V# 7.07"); " ?" without
//                            supportsVersion or supportsTelephone
//   "XZ", "XF", "COLD"       " OK"
//   "XY"                     " USE SELECT FUNCTION"; a TAB then answers "OK" and clears
//                            the memory, any other byte abandons the clear
//   "SD"                     " " + summary + 50 bytes 0x00 (nothing after them); without a
//                            configured summary, the summary of the records (below)
//   "NNN YC"                 " " + four hexadecimal digits of length + " " + four of the record number,
//                            or " 0000 0000" when there is no record NNN; the length is
//                            the record's size less 3
//   "NNN YD"                 " " + the record bytes + CR, or " NO EVENT" CR LF
//   "SE"                     " #", the last record number as two bytes, high first, and CR
//   "XD"                     the memory image (below); " ?" without supportsMemoryDump
//   "GO"                     back to run mode
//   settings and telephone lines (below)
//   anything else            " ?"
// DUMP and EEC! read their numbers in the interpreter's base; with the base
// DECIMAL an address such as B604 is not a number and the answer is "?". The
// record number before YC and YD is always read as three decimal digits.
// "XF" also empties the on/off log; the confirmed "XY" drops every record,
// empties the memory image and sets the last record number to 0.
//
// Recording settings, as the settings upload sends them (the answers are
// for a person at a terminal; the program reads none of them):
//   "N SI"                   line speed code N: 2 (1200), 3 (2400), 5 (9600), 6 (19200),
//                            7 (38400 bit/s): " OK"; any other N " ?". The line speed
//                            itself is left as it is.
//   "f1 f2 ... V1"           the first settings line: " OK" when it has at least one field and
//   "f1 f2 ... V2"           every field is a decimal number ("2.5" is one), else " ?"; the
//                            second line likewise
//   "C1".."C6"               CR LF; the next 40 bytes are comment line k, taken as they come
//                            (no line end; blanks, "^" and control bytes are comment text,
//                            and so are 0x01 and 0x03); once the 40th has come they are
//                            echoed and answered " OK" CR LF
//   "E1"                     " OK"
// Uploads() keeps every one of these lines (recognised by its last word, or
// being C1..C6 or E1) in order, exactly as received and whatever the
// answer: the line without its CR ("7 SI", "5 0 0 1 0 5 25 0 0 0 2 1 V1",
// "E1"), and a comment as "Ck:" followed by its 40 characters ("C2:ABC" and
// 37 blanks). A comment whose 40 characters have not all come yet is not
// listed. Settings() holds what the unit made of the lines it accepted.
// Neither is ever emptied: COLD, XY and GO leave them.
//
// Telephone parameters (the unit calling a PC by modem). Queries, answered
// after the echo with a blank, the value held and " OK" CR LF:
//   "T1", "T2", "T3"         telephone number 1 to 3         "T1 5551234 OK" CR LF
//   "PC"                     the text of the number in use   "PC 5551234 OK" CR LF
//   "RC", "SC"               modem string for receiving, for sending data
//   "FR", "DR"               initial dial delay, re-dial delay (minutes)
// An empty value leaves two blanks ("T2  OK"), and "PC" answers so when no
// number is chosen. Writes: the command line is echoed and answered with CR
// LF alone; the line after it is its value whatever it says ("GO" too),
// collected as any line but with "^" as one of its characters (blanks kept,
// empty allowed), then stored, echoed and answered " OK" CR LF:
//   "R1", "R2", "R3"         telephone number 1 to 3
//   "RN", "SN"               modem string for receiving, for sending data
//   "FN", "DN"               initial dial delay, re-dial delay
//   "1 PS", "2 PS", "3 PS"   chooses the number in use: " OK", no value line
// TelephoneWrites() keeps each completed write in order: the command word, a
// blank and the value as received ("R1 5551234", "FN 5", "R2 " for an empty
// number), or the "PS" line ("2 PS"). A later query answers what was
// written (Telephone()). Without supportsDialDelays, "FR", "DR", "FN" and
// "DN" answer " ?" and take no value line (the program's cue that the
// delays cannot be set). Without supportsTelephone every telephone command
// answers " ?", and so does "V#": that is how the program recognises such
// an EPROM.
//
// The summary of the records ("SD" without a configured summary): "#", the
// number of records it lists in four decimal digits, then one 48-byte record
// for each record number from 0 to the highest one held, in order, so a
// record's position is its number. A record's summary entry is the 48 bytes
// after its first CR LF: the event header of a wave-form record ("#NNN" CR
// LF header), the record block of a bar-graph record (header line, CR LF,
// block). A number without a record gives zero bytes whose ten unused bytes
// (18-27, counted from 0) read 0xFF, as erased memory does: its serial
// number is 0, so readers pass over it, and the summary holds no run of 50
// zero bytes (the end mark) before its end, as a real unit's reply cannot.
// A record without that form (kOverwrittenRecord) gives the same with the
// unit's serial number at 44-45, so it is still listed.
//
// Records. Record n is what "NNN YD" sends after the blank: records[n - 1]
// when that is not empty, else the event events[n] stored the way the memory
// image holds it: "#NNN" CR LF, the image's 48-byte directory entry (the
// event header with bytes 1-4 locating the record), CR LF, then the image's
// record data (the packed wave, and the 240-character heading block when the
// header announces one). A record downloaded with YD is therefore the same
// file as the one the splitter cuts from the image. A record may also be the
// text kOverwrittenRecord, sent as it is.
//
// The memory image ("XD"). The image is WriteMemoryImage's fresh form of
// every event in `events` (directory entry = record number), with positions
// 1-5 set to the last page number in four decimal digits and a blank; X at
// 6-9 is imagePage. It holds at least one data page. The exchange:
//   "XD" CR       echo, a blank, then the image's first 15 bytes and nothing
//                 more: "0014 0012" and six bytes 0x00 for X = 0012 and two
//                 data pages. The link reads 4 digits at 1 and at 6 as
//                 decimal numbers; their difference + 1 is the number of
//                 blocks to come (here 3).
//   CR            the next block of 16384 bytes: first the rest of the first
//                 block (positions 16-16399), then each data page with its 4
//                 group header bytes;
//   CR            once every block is sent: the end mark, 50 bytes 0x00.
// A byte other than CR during the exchange ends it and counts as usual.
// A data page that holds 50 zero bytes in a row would look like the end mark
// to the link. Erased memory reads 0xFF and packed waves hold no such run in
// practice, but the unit sends what the image holds.
//
// The older model (keystrokeModel) has no record commands: YC, YD, SE and XD
// answer "?". In run mode it takes single keystrokes, no reply to any but " ":
//   "0" "0" "0" d d d    selects record ddd (three "0" first, then the three digits)
//   "Y"                  selects the most recent record
//   " "                  prints the selected record (PrintedRecord()); a record it
//                        does not hold prints as an empty slot, "#NNN" CR LF and
//                        96 "0" CR LF, a header whose date is 0 (the end of memory)
//   "W"                  selects the next record (340 is followed by 0)
//   "V"                  selects the record before (0 is preceded by 340)
//
// Misbehaviours (UnitConfig): a silent unit hears everything and keeps its
// state (WakeUps(), Actions() count on) but transmits nothing. With
// onlyAtBaud the line carries each byte in its time (ten bits at the line's
// speed, one byte after the other) and the unit judges it by the line's
// speed when it has come whole: bytes that arrive while the line is at
// another speed are kept in Received() but are noise to the unit: not
// decoded, not answered, not counted as wake-ups. So a program that changes
// the speed, or closes the port and lets it take back older settings,
// before its last bytes have left the line is misheard. cutAfter and garbage act on each reply as a whole,
// echo included (each memory block is a reply); the noise bytes come from
// 0x80..0xFF without A3..A5, so they never hold a signature, "OK", "?" or a
// mode word. cutRecordOnce cuts the first YD reply of every record that
// starts with "#" after half its record bytes (no closing CR); the next YD of
// that record is whole. stopAfterBytes counts the record data the unit sends
// (YD records, printed records, memory image bytes; not echoes, answers or
// the end mark): the reply that reaches the count is cut there, and from then
// on the unit transmits nothing at all (Stopped()). pauseMidRecord makes
// every reply that carries record data (YD records, printed records, memory
// blocks) stop for that long after half its record bytes, then go on.
//
// Record exchanges on request, as a unit on a bad line gives them: with
// checkNoLength the record check of a record the unit holds is answered by
// its echo alone ("007 YC" CR LF: no blank, no length); checkLength makes it
// announce that length for every record instead of its own. cutAt and
// cutBefore end every record reply (a YD record, a printed record) after
// that many bytes of the record, counted from its "#", or where its record
// first holds that text ("#CalDate"), whichever comes first: the reply ends
// there, without its closing CR, and the unit listens on. pauseFor makes
// every record reply stop that long at pauseAt bytes of its record, or
// before pauseBefore, whichever comes first; a reply whose record holds
// neither does not pause. A cut before the pause leaves no pause. None of
// them touches the memory image.
//
// Pace. With `paced` the unit's replies take their time on the line: ten
// bits a byte at the speed the program set, handed over sixteen bytes at a
// time as a UART's FIFO does (LinePacer); a record of 4000 bytes takes
// about a second at 38400 bit/s. Without it a reply reaches the program as
// fast as the pseudo-terminal carries it.
//
// Standard library and POSIX only.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/EventWriter.h"
#include "support/LinePacer.h"
#include "support/MemoryImageWriter.h"
#include "support/PeerTerminal.h"

namespace quorvane::testsupport {

// A record the unit keeps only as a note that its data was overwritten.
inline const std::string kOverwrittenRecord = "DATA OVERWRITTEN";

// The telephone parameters a unit holds, as the texts that were written to
// it (the delays too: minutes as text).
struct TelephoneParameters {
  std::array<std::string, 3> numbers;     // "T1".."T3", written by "R1".."R3"
  int inUse = 0;                          // 1..3: the number "PC" answers; 0 = none chosen
  std::string receiveString;              // "RC", written by "RN"
  std::string sendString;                 // "SC", written by "SN"
  std::string dialDelay;                  // "FR", written by "FN"
  std::string reDialDelay;                // "DR", written by "DN"
  bool operator==(const TelephoneParameters&) const = default;
};

// What a unit made of the settings lines it accepted.
struct UploadedSettings {
  std::optional<int> speedCode;           // the last accepted "N SI"
  std::vector<std::string> v1;            // the fields of the last accepted V1 line, "V1" left off
  std::vector<std::string> v2;            // the same for V2
  std::array<std::optional<std::string>, 6> comments;   // the 40 characters of C1..C6 as received
  int endLines = 0;                       // "E1" lines taken
};

struct UnitConfig {
  uint16_t serial = 1234;
  uint8_t signature = 0xA5;               // contact signature: A5 5A, A3 3A or A4 4A
  std::array<uint8_t, 3> calibration{12, 31, 5};   // month, day, year of the century at B608..B60A
  uint8_t gainCode = 0x20;                // B60B: 0x00 X1, 0x20 X2, 0x40 X4, 0x60 X8
  std::string version = "7.07";           // answered to "V#" (blank-separated, four characters)
  // Run-mode status word: "Waveform" shows "REC", "Bargraph" shows "INTERVAL";
  // any other text is shown as it is ("WRAP", "TRIG", or a word that names no
  // mode at all).
  std::string mode = "Waveform";
  uint16_t lastRecord = 12;               // 4002/4003, and the answer to "SE"
  std::string onOffLog;                   // sent to "F" in run mode
  std::string summary;                    // sent to "SD", followed by 50 zero bytes; empty: UnitSummary
  // Record 1..n as binary event-file bytes (from "#" on, without the trailers
  // that the download adds), for YC/YD. An empty entry, record 0 and numbers
  // above n hold no record unless `events` has that number. Bar-graph records
  // start "#BIN"; kOverwrittenRecord stands for an overwritten record. These
  // bytes are served as they are and are not part of the memory image.
  std::vector<std::string> records;
  // Record 0 as such bytes, served as the entries of `records` are (empty:
  // none unless `events` has it). A unit fills records 1 to 340 and then
  // wraps round to 0.
  std::string recordZero;
  // Wave-form events by record number (0..340), kept with their header and
  // samples: they make the memory image, and record n is served as the image
  // holds it unless records[n - 1] is given (see above). In the image a
  // heading block follows the packed wave directly, so when the last wave
  // byte reads as text (32..121) a reader takes it into the block's run:
  // choose events whose packed wave ends otherwise when headings matter.
  std::map<int, EventFileSpec> events;
  // When set, `events` holds the one event 0, and the memory image stores its
  // record so that reading it wraps round the end of the circular data area
  // (WriteWrappedImage) instead of from the start of the area.
  std::optional<ImageWrap> wrapEvent;
  // X, the memory image's page number at positions 6-9. Its four hexadecimal
  // digits must be decimal digits: the link reads them as a decimal number.
  uint16_t imagePage = 0x0012;
  bool supportsMemoryDump = true;         // "XD" answers "?" when false
  bool keystrokeModel = false;            // the older model: keystrokes only, no record commands
  TelephoneParameters telephone;          // what the telephone queries answer at power-on
  bool supportsTelephone = true;          // every telephone command, and "V#", answer "?" when false
  bool supportsDialDelays = true;         // "FR", "DR", "FN", "DN" answer "?" when false
  // Misbehaviour on request:
  bool silent = false;                    // answers nothing at all (but still listens)
  std::optional<int> onlyAtBaud;          // answers only when the line is set to this speed
  size_t cutAfter = 0;                    // when non-zero, every reply is cut after this many bytes
  bool garbage = false;                   // replies are random bytes
  bool refuseDumps = false;               // DUMP queries answer with "?"
  std::string refuseDumpOf;               // DUMP queries of this address (as sent, "B608") answer with "?"
  bool supportsVersion = true;            // "V#" answers "?" when false
  bool cutRecordOnce = false;             // the first YD reply of each record is cut short
  size_t stopAfterBytes = 0;              // when non-zero, silent for good after this much record data
  // The line's own pace: each byte of a reply takes ten bits at the speed
  // the line is set to, as on a real serial line (off: replies come at once).
  bool paced = false;
  // When non-zero, every reply that carries record data stops this long
  // after half its record bytes.
  std::chrono::milliseconds pauseMidRecord{0};
  // The record exchanges as a unit on a bad line may give them (see above):
  bool checkNoLength = false;             // "NNN YC" answers the echo and its line end alone
  std::optional<uint16_t> checkLength;    // "NNN YC" announces this length for every record it holds
  size_t cutAt = 0;                       // every record reply ends after this many record bytes (0: none)
  std::string cutBefore;                  // ... or before the first place its record holds this text
  std::chrono::milliseconds pauseFor{0};  // every record reply pauses this long ...
  size_t pauseAt = 0;                     // ... after this many record bytes (0: none)
  std::string pauseBefore;                // ... or before the first place its record holds this text
};

// What a unit of this configuration holds. Throws std::invalid_argument on
// an event number outside 0..340, an event WriteMemoryImage refuses, or an
// imagePage whose hexadecimal digits are not all decimal digits.
//   UnitRecords: every record by number, the bytes "NNN YD" sends.
//   UnitMemoryImage: the image "XD" delivers (bytes as sent, with positions
//   1-5 filled in; `stored` as WriteMemoryImage gives it).
std::map<int, std::string> UnitRecords(const UnitConfig& config);
MemoryImage UnitMemoryImage(const UnitConfig& config);

// The summary of records that "SD" sends after its blank when no summary is
// configured (without the end mark): see above.
std::string UnitSummary(const std::map<int, std::string>& records, uint16_t serial);
// A unit of serial number 1234 holding records 1..count, blast events of
// 300 samples each (the event number seeds each one), the last record
// number `count`.
UnitConfig UnitHolding(int count);

// A record in the hexadecimal text form in which the unit prints it (the
// ".dta" form without its two leading lines): "#NNN" CR LF, the 48 header
// bytes as 96 hexadecimal digits, CR LF, the packed wave as hexadecimal
// digits, the heading block as text when the header announces one and the
// record ends with it, CR LF. Bytes that are not a binary record ("#BIN"
// records, kOverwrittenRecord) are printed as they are, followed by CR LF.
std::string PrintedForm(const std::string& recordBytes);

struct UnitMemory;

class UnitSimulator {
 public:
  // Opens the pseudo-terminal (raw, 38400 bit/s). Throws std::runtime_error
  // when no pseudo-terminal can be had, std::invalid_argument when the
  // records cannot be stored (as UnitRecords).
  explicit UnitSimulator(UnitConfig config);
  ~UnitSimulator();                       // stops the thread, closes the pty
  UnitSimulator(const UnitSimulator&) = delete;
  UnitSimulator& operator=(const UnitSimulator&) = delete;

  std::string DevicePath() const;         // the slave side (/dev/pts/N) that the program opens
  void Start();                           // a thread that answers on the master side
  void Stop();                            // idempotent; the pty stays open until destruction
  // The line now reaches another unit: from here on the unit of `config`
  // answers, recording (run mode, DECIMAL), with nothing half heard or half
  // sent. What the program sent before and the counts (Received(),
  // WakeUps(), Actions(), ...) go on. Throws as the constructor does.
  void PutOnLine(UnitConfig config);
  // The unit's serial-number memory (B604, B605) now holds `serial`, as a
  // store from elsewhere leaves it: the unit names itself by it from here
  // on, and nothing else changes (its mode, records and summary stay).
  void StoreSerial(uint16_t serial);

  // What the program sent, byte for byte, and the unit's state, for tests
  // (thread-safe copies).
  std::string Received() const;
  bool InCommandMode() const;             // false = run mode
  std::vector<std::string> EepromWrites() const;   // successful stores, words as received, e.g. "20 B60B EEC!"
  std::string Base() const;               // "HEX" or "DECIMAL"
  int WakeUps() const;                    // wake-ups seen (0x01, and 0x03 with any serial)
  int BroadcastWakeUps() const;           // complete 0x03 0x00 0x00 0x02 sequences
  std::vector<std::string> Actions() const;        // "XZ", "XF", "XY", "COLD", "*0".."*4", "*H" in order

  // The settings lines as received and what the unit made of them, the
  // telephone writes in order and the telephone parameters now held (see
  // above for their forms).
  std::vector<std::string> Uploads() const;
  UploadedSettings Settings() const;
  std::vector<std::string> TelephoneWrites() const;
  TelephoneParameters Telephone() const;

  // The speed the line is set to now, in bit/s (0 when unknown).
  int LineSpeed() const;

  // Waits, at most `limit`, until every byte the program has written so far
  // has reached the unit and been judged. False when the limit ran out.
  bool Settle(std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
  // Whether the unit is at rest: every byte the program sent taken and
  // judged, nothing waiting to go out, and no paced byte (nor the end of a
  // pause) overdue. A program that hears nothing while the unit rests hears
  // real silence, however slowly a loaded machine runs the unit's thread.
  // `nextDue` (when given) receives when its next paced bytes come, if any.
  bool AtRest(std::optional<std::chrono::steady_clock::time_point>* nextDue = nullptr) const;

  // The unit's records now (emptied by "XY"): the bytes YD sends for record
  // `number` ("" when there is none), the text " " prints for it ("" when
  // there is none), the memory image XD delivers.
  std::string Record(int number) const;
  std::string PrintedRecord(int number) const;
  MemoryImage Image() const;
  int SelectedRecord() const;             // the record " " prints
  size_t RecordBytesSent() const;         // record data sent so far (what stopAfterBytes counts)
  bool Stopped() const;                   // stopAfterBytes was reached: the unit is silent for good

 private:
  void Run();
  // Takes a unit's memory as it is at power-on (under mutex_, or before the
  // thread runs).
  void Load(UnitMemory memory);
  void Arrive(uint8_t byte);              // one byte off the line: judged, then fed
  void Feed(uint8_t byte);                // one received byte, under mutex_
  void RunModeByte(uint8_t byte);
  void CommandModeByte(uint8_t byte);
  void WakeUp();
  bool Keystroke(uint8_t byte);           // the older model's run-mode keys; true when taken
  void PrintSelected();
  void StartDump(const std::string& line);
  void NextDumpBlock();
  std::string RecordCheck(int number) const;
  void RecordDownload(const std::string& line, int number);
  // Queues prefix + record + suffix, counting the record bytes against
  // stopAfterBytes: when they reach it, the reply is cut there and the unit
  // stops.
  // A record reply (`recordReply`: a YD record or a printed one) takes the
  // cut and the pause asked for (cutAt, cutBefore, pauseAt, pauseBefore).
  void ReplyRecord(const std::string& prefix, const std::string& record, const std::string& suffix,
                   bool recordReply = false);
  // Where in `record` a fault asked for at byte `at` (0: none) or before
  // the text `before` (empty: none) falls, the earlier of the two; npos
  // for none.
  size_t RecordFaultAt(const std::string& record, size_t at, const std::string& before) const;
  void ExecuteLine(const std::string& line);
  std::string Answer(const std::string& line);
  // The settings and telephone lines; nothing when the line is none of them.
  std::optional<std::string> SettingsAnswer(const std::vector<std::string>& words, const std::string& line);
  std::optional<std::string> TelephoneAnswer(const std::vector<std::string>& words);
  void TakeComment(uint8_t byte);
  void TakeTelephoneValue(const std::string& value);
  std::string DumpLines(uint16_t address, unsigned count) const;
  std::string StatusLine() const;
  bool ParseNumber(const std::string& text, unsigned long& value) const;
  // Applies the misbehaviours and queues the bytes; a reply stops for
  // `pause` after `pauseAt` of its bytes.
  void Reply(std::string bytes, size_t pauseAt = std::string::npos, std::chrono::milliseconds pause = {});
  void FlushOutput();
  std::chrono::nanoseconds ByteTime() const;   // of the line now; zero when not paced
  uint8_t Peek(uint16_t address) const;
  uint16_t Serial() const;                // B604/B605
  unsigned LastRecord() const;            // 4002/4003

  UnitConfig config_;
  PeerTerminal pty_;

  mutable std::mutex mutex_;
  std::string received_;
  size_t judged_ = 0;                     // bytes of received_ the unit has taken or found noise
  mutable std::condition_variable settled_;
  std::chrono::steady_clock::time_point lineFree_{};   // when the byte on the line has come whole
  LinePacer pacer_;                       // replies not yet carried by the line
  std::string output_;                    // carried, queued for the master side
  bool commandMode_ = false;
  bool hexBase_ = false;
  std::string line_;
  bool awaitingTab_ = false;              // "XY" asked its question
  int pendingAddressBytes_ = 0;           // bytes of an addressed wake-up still to come
  uint16_t pendingAddress_ = 0;
  bool pendingStar_ = false;
  bool pendingBroadcast_ = false;         // 0x03 0x00 0x00 came; a 0x02 may complete it
  int wakeUps_ = 0;
  int broadcasts_ = 0;
  std::vector<std::string> uploads_;
  UploadedSettings settings_;
  int commentLine_ = 0;                   // 1..6 while the comment text is coming
  std::string comment_;
  std::string pendingWrite_;              // the telephone write whose value line comes next
  std::vector<std::string> telephoneWrites_;
  TelephoneParameters telephone_;
  std::vector<std::string> eepromWrites_;
  std::vector<std::string> actions_;
  std::map<uint16_t, uint8_t> memory_;   // bytes never stored read as 0x00
  std::map<int, std::string> records_;    // by number; cleared by "XY"
  std::map<int, std::string> printed_;    // their printed form
  MemoryImage image_;                     // emptied by "XY"
  int selected_ = 0;
  int keyZeros_ = 0;                      // "0" keys of a record selection so far (up to 3)
  std::string keyDigits_;                 // digits after them
  bool dumping_ = false;                  // between "XD" and the end mark
  size_t dumpOffset_ = 0;                 // next image byte to send
  std::set<int> cutDone_;                 // records whose cut reply has been sent
  size_t recordBytesSent_ = 0;
  bool stopped_ = false;
  std::string onOffLog_;                  // cleared by "XF"
  std::mt19937 noise_;
};

}  // namespace quorvane::testsupport
