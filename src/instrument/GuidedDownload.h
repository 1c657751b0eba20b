#pragma once
// The guided simple download, without its windows: the finder searches the
// line speed, wakes the unit and reads its mode, identity and summary of
// records; the record list is built from the summary; the downloads check
// and fetch all records, or the marked ones, into event files of a folder.
// The finder window, the simple window and the command-line tool are thin
// layers over it: they give it a line, a clock and a small interface for
// the status line and the questions.
//
// Every way out after contact sends "GO" while the port works, so the unit
// goes back to recording: a search that found no mode, a question answered
// No, an empty summary, a download run (also after an error) and Finish()
// when the window closes or goes to the advanced window. "GO" goes before
// any message or question of a run: the unit records while a box waits, and
// a run that goes on after a question ("Replace it?") calls the unit back to
// commands ("^") for its next record. A record is saved
// only when it passed its checks (the echo of the command, the record's
// "#", the record number it names, its own length), with at most three
// re-sends; a record the unit reports as overwritten is saved as it came.
// Each record is taken for what it is, whatever the unit's mode: a
// bar-graph record ("BIN" near its start) is measured by the length its
// header gives it and saved as ".bar", a wave-form record by the length its
// own record check announced and saved as ".dtb". An existing file that
// holds other bytes is replaced only when the user agrees. A unit that
// answers nothing at all to a record's three checks or three download
// commands has stopped answering: the run ends at that record, with a
// message that names the device and the record, and "GO" is still sent.
//
// The records listed are those of the unit the search found. Before each
// record a run or a review fetches, the unit on the line must still be that
// unit: its wake-up reply names its serial number (a unit that does not is
// asked for it, B604). Another serial number, or none, ends the run there:
// no record of another unit is named, stamped, offered to replace an
// existing file or counted as saved; a message names the device and both
// units and asks for a new search, and "GO" is still sent.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/StringTable.h"
#include "instrument/ByteLine.h"
#include "instrument/CallWatch.h"
#include "instrument/Exchange.h"
#include "instrument/Link.h"
#include "instrument/RecordList.h"

namespace quorvane::instrument {

// The person at the finder and the simple window.
class GuidedUi {
 public:
  virtual ~GuidedUi() = default;
  virtual void Status(const std::string& text) = 0;    // the status line
  virtual void Message(const std::string& text) = 0;   // a message with an OK button
  virtual bool Ask(const std::string& text) = 0;       // a Yes/No question: true for Yes
  virtual void Yield() {}                              // lets the window's events run
  virtual void Busy(bool on) {}                        // the hourglass pointer
};

// Why a record was not saved.
enum class NotSavedReason {
  NoCheck,      // the record check got no answer three times
  NoEcho,       // the download command was not echoed three times
  NoRecord,     // the echo came three times without the record
  WrongLength,  // the record kept a length other than its own
  OtherRecord,  // the unit kept sending another record
  SeveralReplies,  // the reply held more than one record
  Kept,         // an existing file with other bytes was kept
  Failed,       // a run-time error ended the run before it was saved
  OtherUnit,    // the unit on the line was not the one whose records are listed
};

struct NotSaved {
  std::string Number;  // as the list shows it ("007")
  NotSavedReason Why;
};

// What a download run did.
struct DownloadReport {
  std::vector<std::string> Written;  // full paths, in list order (a file already holding the record counts)
  std::vector<std::string> Unchanged;  // of those, the files that already held the record
  // The records (as the list shows their numbers) saved under a name
  // without a date: their summary entries hold no date that exists.
  std::vector<std::string> Undated;
  std::vector<NotSaved> NotSavedRecords;
  bool Failed = false;               // a run-time error ended the run
  bool NothingSelected = false;      // Download Selected found no mark
};

// The English words of a reason, for logs and the command-line tool.
std::string ReasonText(NotSavedReason why);

class GuidedDownload {
 public:
  // `settings`: ComDelay, DTR and MaxRead are used; the finder always
  // searches the line speed.
  GuidedDownload(ByteLine& line, Clock& clock, GuidedUi& ui, const StringTable& strings, LinkSettings settings);
  GuidedDownload(const GuidedDownload&) = delete;
  GuidedDownload& operator=(const GuidedDownload&) = delete;

  enum class FindResult {
    Listed,     // the unit's records are listed: show the simple window
    NotFound,   // no unit answered at any speed (text 1402 shown)
    Failed,     // the unit was found but the search ended: no mode, a No, no summary, an error
    NoRecords,  // the summary holds no record (text 4334 shown)
  };
  // The finder: speed search, mode, identity, summary and record list.
  // Fills `identity` (only what it reads: the caller resets it first),
  // `Summary`, `WorkCount` and `Rows`.
  FindResult Find();

  // The finder's steps, for a window that runs them one by one.
  bool SearchSpeed();     // false: not found (1402 shown)
  bool GetData();         // mode and identity; false: the search ended (GO sent)
  FindResult DownloadSummary();

  // Download All and Download Selected into `folder`. `marks` holds the
  // first cell of each list row in list order; a row is selected when its
  // mark is exactly "X". With no selected row, text 1514 is shown and
  // nothing is sent.
  DownloadReport DownloadAll(const std::string& folder);
  DownloadReport DownloadSelected(const std::vector<std::string>& marks, const std::string& folder);

  // The two exchanges of one list row (index into Rows). CheckEvent sets
  // RecordSize and returns false when the unit never answered; DownloadEvent
  // leaves the record in RecordBuffer and its kind in BarGraphRecord, and
  // returns whether it may be saved (passed its checks, or overwritten),
  // setting `why` otherwise. A wave-form record is measured only by the
  // length the check of its own row announced: without that answer it is
  // not saved (NoCheck), unless Ignore Checksum is ticked.
  bool CheckEvent(size_t row);
  bool DownloadEvent(size_t row, NotSavedReason& why);
  // The path of the event file for a list row in `folder`: "sn", the serial
  // number, the record's date from the summary table as "yyyymmdd", the
  // number as the list shows it, ".bar" for a bar-graph record, else ".dtb".
  // A record whose entry holds no date that exists (month 13, 31 April, day
  // 0) has none in its name ("sn3127002.dtb"), never a neighbouring one; the
  // run lists such records when it ends (DownloadReport::Undated).
  std::string RecordPath(size_t row, const std::string& folder, bool barGraph) const;

  // The review of one list row: its record check, then the record, which is
  // left in RecordBuffer and not saved; "GO" at the end. A record that
  // never passed its checks gives text 1516, an overwritten one 1517.
  enum class ReviewResult { Fetched, Failed, Overwritten };
  ReviewResult Review(size_t row);

  // The simple window's idle tick: takes what is waiting into RecordBuffer
  // and sends CR. False when the port failed.
  bool IdleTick();

  // The way out of the finder and the simple window: "GO" when the unit may
  // still be listening to commands. Sends nothing after a port failure.
  void Finish();

  // Whether the port failed, or its device went away, since it last opened,
  // or it is not open.
  bool PortFailed() const { return portFailed_ || line_.DeviceLost() || !line_.IsOpen(); }
  // Before a command: a port that failed is opened again (a device plugged
  // in again, or freed by the program that held it), at the speed the unit
  // answered at. False, after a message naming the device and the cause,
  // when it does not open.
  bool LineReady();

  InstrumentIdentity identity;
  // identity.InstCalDate is what the unit's calibration memory holds (its
  // date, or "" when the bytes are no date), read by the last search.
  bool CalibrationDateRead = false;
  SummaryTable Summary;
  int16_t WorkCount = 0;
  std::vector<RecordRow> Rows;     // the record list, newest first
  int32_t RecordSize = 0;          // length announced by the last record check; 0: no length test
  std::string RecordBuffer;        // the reply of the current exchange
  bool BarGraphRecord = false;     // the record in RecordBuffer is a bar-graph record, by its own form
  std::string TextBuffer;          // "Failed" after a run-time error; "Quit" stops a record check
  bool IgnoreChecksum = false;     // "Ignore Checksum": no length test
  int32_t CurrentBaud = 0;         // the speed the unit answered at
  DateLocale dateLocale;           // the short date of the dates shown
  NumberLocale numberLocale;
  LinkSettings settings;

 private:
  std::string Text(int number) const { return strings_.Text(number); }
  Exchange Ex() { return Exchange(line_, clock_, settings.ComDelay, settings.MaxRead); }
  ReadRule Yielding(bool testQuit);
  // The end of a finder step that failed after contact: GO, then `result`.
  FindResult Abandon(FindResult result);
  // A memory query of the identity; false when the search ends (the unit
  // was told "GO" before the question, so nothing more is sent).
  bool IdentityQuery(int statusText, const std::string& command, int questionText, int bytesWanted,
                     std::array<int, 3>& bytes, bool& failed);
  DownloadReport Run(const std::vector<size_t>& rows, const std::string& folder);
  // The serial number of the unit whose records are listed: the one the
  // search read, else the one its wake-up reply named; none when neither.
  std::optional<uint32_t> ListedSerial() const;
  // Before the record of list row `row` is fetched, the unit on the line
  // is asked who it is (the unit is listening to commands). Another unit,
  // or one that does not say, ends the run (UnitChangedWith); a unit that
  // answers nothing at all has stopped answering (detail::LineLost). Does
  // nothing when no serial number of the listed unit is known.
  void CheckUnitOnLine(size_t row);
  // The run or review stops: the unit on the line is not the listed one
  // (`onLine` its serial number, none when it gave none). "GO" first, then
  // the message that names the device and both units.
  void UnitChangedWith(std::optional<uint32_t> onLine);
  // Saves RecordBuffer with its trailer; false when an existing file was kept.
  bool SaveRecord(size_t row, const std::string& folder, DownloadReport& report);
  void ResumeRun();
  // Calls a recording unit back to commands: "^" and the reply's silence.
  void CallToCommands();
  // The port failed during an exchange (`systemText` the system's words),
  // or the line no longer reaches the unit: the message names the device
  // and the cause; nothing more is sent.
  void PortFailedWith(const std::string& systemText);
  // A unit that stopped answering: the message names the device and the
  // record, and "GO" is still sent, for a unit that comes back. A lost
  // call or a device gone: nothing more is sent.
  void LineLostWith(const detail::LineLost& lost);
  // Ends the run at list row `row`: the unit answered nothing at all to
  // its record's commands (throws detail::LineLost).
  [[noreturn]] void StoppedAnswering(size_t row);

  CallWatch watch_;  // the line given, watched during the runs
  ByteLine& line_;   // the watch
  Clock& clock_;
  GuidedUi& ui_;
  const StringTable& strings_;
  bool listening_ = false;   // the unit may be in command mode
  // The list row whose record check was answered last (RecordSize is its).
  std::optional<size_t> checkedRow_;
  // The last CheckEvent or DownloadEvent that failed heard nothing at all
  // from the unit: no echo, no answer, not a byte.
  bool unanswered_ = false;
  bool portFailed_ = false;
  std::string downloadingText_;  // the status line while a run's record comes
  // The serial number the unit named itself by in its reply to the search.
  std::optional<uint32_t> searchSerial_;
};

}  // namespace quorvane::instrument
