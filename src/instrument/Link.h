#pragma once
// The unit protocol: the exchange primitives, Contact with the speed search
// and the model's signature, the identity queries, the unit commands and the
// summary download. One Link belongs to one communications window (or to a
// command-line tool) and reports through its terminal and its prompts.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Progress.h"
#include "common/StringTable.h"
#include "instrument/ByteLine.h"
#include "instrument/CallWatch.h"
#include "eventfile/MemoryImage.h"
#include "instrument/Exchange.h"

namespace quorvane::instrument {

// The communication settings the link reads.
struct LinkSettings {
  int32_t BaudRate = 9600;  // 0: search the speed at every contact
  int16_t ComPort = 1;
  float ComDelay = 0.5f;    // seconds of silence that end a reply
  int16_t InstType = 1;     // 1 wake-up protocol; 0 the older keystroke protocol
  std::array<int16_t, 5> ContactChecks{1, 1, 1, 1, 1};  // CheckSN, CheckCalDate, CheckGain, CheckRecord, CheckEprom
  bool DTR = false;
  bool UseHexDump = false;  // records come as the unit's printed hexadecimal dump (".dta")
  // The longest any single read may run, whatever the unit keeps sending.
  std::chrono::milliseconds MaxRead{std::chrono::minutes(5)};
};

// The window's own link state.
struct LinkSession {
  int32_t CurrentBaud = 0;
  std::string ReplyText;
  std::string ContactReply;
  bool ContactStopped = false;
  // The serial number the last contact read; none when it read none.
  std::optional<uint32_t> ContactedSerial;
  // The unit whose identity is in force: set once every identity query of
  // its contact has run, none while the values in force are of no known unit
  // (they are then those of the last contact, or none).
  std::optional<uint32_t> IdentitySerial;
  int32_t LastRecordNumber = -1;  // -1: not read from the unit in force
  std::string EpromVersion;  // as the last identity query read it
  // The calibration date (Link::CalibrationDate) is what the contacted
  // unit's calibration memory holds: a date, or none when it holds none.
  bool CalibrationDateRead = false;
  // The end number the last-record query put into the empty end box: while
  // the box still holds it, it is the unit's and not the user's.
  std::string EventEndFilled;
  bool AutoDownloadActive = false;
  // The downloads.
  int16_t RecordNumber = 0;  // record being checked or downloaded, 0..340
  int16_t RecordCount = 0;   // records handled by the current run
  std::string FileNumber;    // number of the record whose file is being written
};

struct DownloadState {
  std::string CaptureBuffer;     // at most 64000 characters after each logged reply
  std::string DownloadDirectory;  // ends in a separator
  std::string FileCode;
  std::string OperatingMode;     // "Waveform", "Bargraph" or empty
  // 0, 20, 40 or 60 as the unit in force reported it; kGainUnknown when it
  // did not (the query off or failed, or a code of no known gain).
  static constexpr int16_t kGainUnknown = -1;
  int16_t TransducerGain = kGainUnknown;
  int32_t RecordSize = 0;        // length announced by the last successful record check
  std::chrono::steady_clock::time_point DownloadStartTime{};
};

// The window's fields the link reads and writes.
struct WindowFields {
  std::string SerialNumber;              // the serial-number box
  std::string Code;                      // the file-code box
  std::array<std::string, 6> Headings;   // the heading boxes
  std::string EventStart;                // the start-number box
  std::string EventEnd;                  // the end-number box
  bool IgnoreChecksum = false;           // "Ignore Checksum": no length test of records
  bool SaveWithHeadings = false;         // "Save With These Headings"
};

// The recording settings the upload sends: what the recording settings
// dialog holds after Accept.
struct UploadFields {
  std::array<std::string, 20> SerialNumbers;  // as typed; empty ones are skipped
  int CommentsOption = 0;    // 0 off, 1 on
  int RangesOption = 0;      // 0 in/s, 1 mm/s
  int GainOption = 1;        // 0..2
  int AirRangeOption = 0;    // 0 "142", 1 "148"
  int TimerOption = 0;       // 0 off, 1 on
  std::string TimerOnText, TimerOffText;
  int SampleRateOption = 1;  // 0..6: 2048 / 2^k samples per second; -1 none
  std::string RecordTimeText = "2";
  int TransducerOption = 0;  // 0..3: "1X", "2X", "4X", "8X"
  int AirOption = 0;         // 0 "Mb", 1 "dB"
  int WrapOption = 0;        // 0 off, 1 on
  int Year = 2000, Month = 1, Day = 1, Hour = 0, Minute = 0;  // the unit's new clock
  std::array<std::string, 6> Comments;
  int16_t SeismicTrigger = 5;    // count
  int16_t AcousticTrigger = 125; // dB, without the air-range offset
};

// The V1 and V2 lines of an upload (without their CR), for a speed code.
std::string SetupLineV1(const std::string& speedCode, const UploadFields& f);
std::string SetupLineV2(const UploadFields& f);
// The speed code of a line speed ("5" for 9600), or empty when the unit has none.
std::string SpeedCode(int32_t baud);

// A unit's telephone parameters for its automatic download by modem.
struct TelephoneParameters {
  std::array<std::string, 3> PhoneNumber;
  std::string InUse;  // the number in use, as the unit gives it
  std::string ReceiveString, SendString;  // modem initialisation strings
  std::string DialDelay, ReDialDelay;     // minutes
};

// The value of a telephone-parameter reply to `command` ("T1", "RC", ...).
std::string TelephoneValue(const std::string& command, const std::string& reply);

// How the link talks to the person at the window.
class LinkUi {
 public:
  enum class Answer { Yes, No, Cancel };
  virtual ~LinkUi() = default;
  virtual void AppendLine(const std::string& utf8) = 0;  // terminal line
  virtual void ClearTerminal() = 0;
  virtual void Message(const std::string& utf8) = 0;  // OK box
  // An OK box with a text of the string table (`number` without the
  // language offset), for those who note which text was shown.
  virtual void Inform(const std::string& utf8, int number) { Message(utf8); }
  virtual Answer Ask(const std::string& utf8, bool withCancel, bool defaultNo) = 0;
  virtual void Yield() {}  // lets the window's events run
  virtual void Busy(bool on) {}
  // Opens a text file in the desktop's viewer; false with `error` set when it cannot.
  virtual bool View(const std::string& path, std::string& error) { return true; }
  // The download folder's file list is out of date.
  virtual void RefreshFiles() {}
  // Keeps only the last `keep` characters of the terminal once it holds `limit` or more.
  virtual void TrimTerminal(size_t limit, size_t keep) {}
  // Shows or hides the Stop Download button.
  virtual void ShowStop(bool visible) {}
  // The progress bar that cuts a memory image shows on, or none.
  virtual Progress* FileProgress() { return nullptr; }
  // Today's date as "YYYYMMDD", for file codes.
  virtual std::string Today() const;
  // The desktop's short date, for the calibration date the terminal shows.
  virtual std::string ShortDate(int year, int month, int day) const;
};

// Contact signatures.
inline constexpr std::string_view kSignatureA5 = "\xA5\x5A";
inline constexpr std::string_view kSignatureA3 = "\xA3\x3A";
inline constexpr std::string_view kSignatureA4 = "\xA4\x4A";

class Link {
 public:
  Link(ByteLine& line, Clock& clock, LinkUi& ui, const StringTable& strings, LinkSettings settings);
  // The link talks through its own watch over the line.
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // Shared status words: "Not Found" after a contact that found no unit.
  std::string ModeFlag;
  // How the last command ended, for callers without a terminal to read:
  // true when the unit carried it out (its "OK" came back, the file was
  // written or, at the user's word, an earlier one kept, the run went to
  // its end with every record it reached saved).
  bool Succeeded = false;
  std::string TextBuffer;
  std::string Brand = "Karvel";
  // The calibration date of the unit in force, as files hold it (FileDate);
  // empty when it holds none or it was not read.
  std::string CalibrationDate;
  LinkSession session;
  DownloadState state;
  WindowFields window;
  LinkSettings settings;

  // Exchange primitives.
  void SendText(std::string_view text);
  void SendLine(std::string_view text);
  void IdleWait();
  void ReadUntilSilence();
  void DrainUntilSilence();
  void DoCapture();
  void SettoHex();

  // Contact (Options > Contact Instrument) and the identity queries.
  void Contact();
  void GetSerialNumber();
  void GetCalibrationDate();
  void GetTransducerGain();
  void GetLastEvent();
  void GetEpromVersion();
  void GetOperatingMode();
  // The model text of the last contact (" Tarnet " and so on).
  std::string ModelText() const;

  // Unit commands. Each leaves the unit in run mode. A command that writes
  // to or clears a unit (Clear On/Off Log, Clear Memory, Set Transducer
  // Gain, Upload Serial Number, the telephone parameters' write, the
  // settings upload) acts only on
  // the unit it names: the one the serial-number box wakes, else the one the
  // last contact reached (the telephone write: the one its read reached;
  // the upload: the one its first contact reached). Its own contact must
  // reach that unit and read its serial number; otherwise nothing is written
  // or cleared, and the terminal and a message say which unit is on the
  // line. With no unit named yet, the contact names it before any question.
  // The questions name the unit. A write whose line is lost part-way ends
  // there, says so in one message that names the device and the unit not
  // (fully) set, and is never reported done.
  void ManualTrigger();
  void ResetUnit();
  void ClearOnOffLog();
  void ClearMemory();
  void SetTransducerGain(int code);  // 0x00, 0x20, 0x40 or 0x60
  void UploadSerialNumber();
  void DownloadOnOffLog();
  void DownloadSummary();
  void AutoCall(int command);  // 0 off, 1 on, 2 increment, 3 reset the oldest-event counter
  void Disconnect();
  // Set Modem Receive String: after ContactForCommand, writes the string that
  // the unit's own modem answers calls with into its memory (B700 to B737).
  // Refuses, with a message and sending nothing, a string of more than 55
  // characters or one that is not printable ASCII. Succeeded once every line
  // has been sent; the unit's replies are only looked at for the end of the
  // call.
  void WriteModemReceiveString(const std::string& text);
  // The contact that starts a unit command: false (ModeFlag emptied) when no
  // unit answered or the user stopped the contact.
  bool ContactForCommand();
  // The capture log: shown in the text viewer through "Capture.txt" in the
  // program folder, or cleared.
  void ViewCaptureBuffer();
  void ClearCaptureBuffer();
  std::string ProgramFolder;  // ends in a separator
  // The file the last log or summary download wrote; it stays empty when
  // the user kept an earlier file of that name (the command still succeeded).
  std::string LastFileWritten;

  // Upload Setup Parameters: programs the settings that `compose` returns
  // (the recording settings dialog; nothing when it was cancelled) into the
  // units it lists, then resets them.
  void UploadSetup(const std::function<std::optional<UploadFields>()>& compose);

  // Setup for Modem Download: reads the telephone parameters (false when no
  // unit answered or its EPROM has no such feature; the unit is back in run
  // mode either way), and writes them back. `inUse` is the selected number
  // 0..2, or -1.
  bool ReadTelephoneParameters(TelephoneParameters& out);
  void WriteTelephoneParameters(const TelephoneParameters& values, int inUse);

  // Downloads of stored records. Each run ends with the unit in run mode
  // ("GO" is the last thing sent), except when the connection to the unit
  // is lost (the modem's "NO CARRIER", its carrier detect line falling, the
  // device gone): the run then ends at once, sends nothing more, and says
  // so in the terminal and in a message. A unit that no longer answers at
  // all, a record that cannot be saved and a port that fails end the run
  // at that record with a message; "GO" is still sent, before any message
  // or question is shown.
  void Check_Event();
  void Get_Event_Number();
  void Download_Event();
  void DownLoadRange();
  void DownLoadLast();
  void DownloadAll();
  void DumpYMemory();
  // The older model's keystroke download and its per-record steps.
  void DownloadHalvaneStream();
  void Download_Halvane_Event();
  void DecodeSavedHexEvent();
  // The Stop Download button: the current run ends at its next step.
  void RequestStop();
  // What the last run did: the event files written and the records that
  // could not be downloaded (only records the unit said it holds: its
  // record check announced them, or it began to send them).
  std::vector<std::string> FilesWritten;
  std::vector<int> RecordsFailed;
  int16_t KeystrokeRange = 0;
  // The header fields the keystroke download judges, from the last decoded record.
  int EventYear = 0, EventMonth = 0, EventDay = 0;
  std::string EventNumber;
  std::array<std::string, 6> EventComments;

  // Waits used by Disconnect; tests shorten them.
  std::chrono::milliseconds ModemGuard{2000};

 private:
  std::string Text(int number) const;
  // The exchange primitives over this link's line and settings.
  Exchange Ex() { return Exchange(line_, clock_, settings.ComDelay, settings.MaxRead); }
  void Append(const std::string& line);
  bool SetLine(int32_t baud);
  std::optional<uint32_t> WakeUpSerial(bool& valid) const;
  enum class QueryResult { Value, Failed, Error };
  QueryResult MemoryQuery(const std::string& command, const std::string& address, std::array<int, 3>& bytes,
                          bool yieldFirst, int bytesWanted);
  // Sends `text` (the line form with a CR after it) and keeps what was sent
  // in the capture log.
  void SendCaptured(std::string_view text);
  void SendLineCaptured(std::string_view text);
  void Attention(bool wait);
  // A reply to `command` that cannot be read: the unit goes back to run
  // mode, the contact stops, and the terminal and a message say why.
  void StopUnreadable(const std::string& command);
  bool GoOnWithout(int questionText);
  // Whether the identity in force is that of the unit this contact reached.
  bool IdentityInForce() const;
  // The serial number of the unit the last contact reached: the one its
  // serial-number query read, else the one the unit named itself by in its
  // wake-up reply; none when neither gave one, and for the older model,
  // whose contact wakes nothing.
  std::optional<uint32_t> ContactSerial() const;
  // The unit a command that writes to or clears a unit is meant for: the
  // one the serial-number box wakes, else the one the last contact reached;
  // none before a contact named one.
  std::optional<uint32_t> UnitNamed() const;
  // The contact of such a command and its check of the unit on the line:
  // true when a unit answered, the contact was not stopped, and the unit
  // gave its serial number, which is `named` when one is named (`serial`
  // receives it). Otherwise nothing more is sent; a unit that is not the
  // one named, or gives no serial number, is said in the terminal and in a
  // message.
  bool ContactUnit(std::optional<uint32_t> named, uint32_t* serial = nullptr);
  // The unit on the line (`onLine`, none when it gave no serial number) is
  // not the one `named`: the terminal and a message say so.
  void SayNotNamed(std::optional<uint32_t> onLine, std::optional<uint32_t> named);
  // The device as messages name it.
  std::string DeviceShown() const;
  // The unit such a command's question names: the one named, else the one
  // a contact finds on the line (that contact's command contacts it again);
  // none when that contact found none that gives its serial number.
  std::optional<uint32_t> UnitToAsk();
  // A question of such a command: `text`, then the unit it acts on.
  std::string NamingUnit(int text, uint32_t unit) const;
  // A write to `units` (none known: the unit on the line) whose line was
  // lost: one message that names the device, how it was lost and the units
  // not set (`wrote`: not fully set), in the terminal and in a box. Nothing
  // more is sent.
  void WriteLost(const detail::LineLost& lost, const std::vector<uint32_t>& units, bool wrote);
  // Before a new unit's identity is read: nothing of the unit before stays
  // in force.
  void ForgetIdentity();
  // The shape of a unit command: contact, attention, the command, its own
  // reply, the OK test, GO. Returns whether "OK" came back.
  // `contact` is the contact that starts it (ContactForCommand when none is
  // given).
  bool CommandFrame(const std::string& command, bool waitAfterAttention, const std::function<void()>& afterReply,
                    int successText, int failureText, const std::function<bool()>& contact = {});
  // Fills an empty file-code box; false, with a message, when the code is
  // not a plain file name.
  bool FillCode();
  bool PlainCode();
  void WaitFor(std::chrono::milliseconds ms);
  bool Elapsed(std::chrono::steady_clock::time_point since, std::chrono::duration<double> length) const;
  // Downloads.
  void ReadReply(bool drain, bool yield, bool honourStop = true, ReadRule until = {});
  bool StartRun();
  void EndRun(int elapsedText);
  // "GO" when the unit is in command mode; a run sends it before any box.
  void ResumeRun();
  // A run whose unit was sent "GO" while a question waited calls it back
  // to commands ("^") before its next record.
  void RecallAfterQuestion();
  void AbandonRun(const std::string& message);
  // A run that lost the unit: the message, the records not saved, and
  // nothing more is sent, except "GO" to a unit that stopped answering.
  void EndLost(const detail::LineLost& lost);
  // A run whose record step failed in a way no later record escapes (a
  // file that cannot be saved, a port that failed): the message in the
  // terminal and in a box, the record the run ended at, "GO" and the
  // records not saved. False, doing nothing, when no such failure came.
  bool EndIfFailed();
  // The terminal's list of the records not saved, a few numbers a line.
  void ListNotSaved();
  // After a Stop in the middle of a reply: the rest of it is read and
  // dropped, so none of it reaches the terminal.
  void DrainAfterStop();
  // Before a request is sent again: reads until the line is quiet and drops
  // what came, so no late part of an earlier reply joins the next one.
  void DrainLateReply();
  // A per-record step stopped by the user: "Quit", and the line drained.
  void StoppedMidReply();
  std::string RecordPath(const std::string& extension) const;
  std::string Padded(const std::string& heading) const;
  // Asks whether the existing file `path` is replaced; a Cancel ends the run.
  eventfile::ReplaceAnswer AskReplace(const std::string& path);
  // Writes the on/off log or the summary file `path` whole, as the record
  // downloads write theirs: an existing file is replaced only when the user
  // says so (AskReplace); otherwise it is kept and the terminal says so.
  eventfile::SaveOutcome SaveStoredFile(const std::string& path, const std::string& content);
  // A question to the user; the time it waits for its answer is kept out
  // of the download time.
  LinkUi::Answer Ask(const std::string& text, bool withCancel, bool defaultNo);
  // The terminal says why `record` was not saved; it is listed as not
  // downloaded when the unit said it holds it (`held`).
  void ReportFailed(int record, const std::string& why, bool held = true);
  std::string ElapsedText() const;
  void SelectKeystrokeRecord();
  void JudgeHalvaneHeader();
  bool SetFileCode();
  bool stopRequested_ = false;
  // The record whose check announced the length, and the length: the
  // download of that record knows where its reply ends.
  std::optional<std::pair<int16_t, int32_t>> announced_;
  bool inCommandMode_ = false;
  bool recallAfterQuestion_ = false;  // "GO" went out for a question in the middle of a run
  bool runFault_ = false;  // a record of the current run was not saved
  // The per-record steps found that the unit is out of reach; the run ends.
  std::optional<detail::LineLost> lost_;
  // The per-record steps met a failure that ends the run: its message.
  std::optional<std::string> runFailure_;
  // The last record asked for (not record 0) was "NO EVENT".
  bool emptyRecord_ = false;
  // The older model printed not a byte of the last record that failed.
  bool unanswered_ = false;
  // How long the questions of the current run waited for their answers.
  std::chrono::steady_clock::duration questionsOpen_{};

  CallWatch watch_;
  ByteLine& line_;  // the watch over the line given
  Clock& clock_;
  LinkUi& ui_;
  const StringTable& strings_;
  bool portFailed_ = false;
  // The unit whose telephone parameters were read last, for their write.
  std::optional<uint32_t> telephoneUnit_;
};

}  // namespace quorvane::instrument
