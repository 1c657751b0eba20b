#pragma once
// Answering a unit's call-in: the receive event that gathers what arrives on
// the modem line and recognises the call-in message, the download of every
// event the unit reports into the unit's folder with the notices of each,
// and the end of the call with the hang-up, the SMS through the modem and
// the e-mail queued for the operator. No widgets: the window (or
// zestrel-tool) gives the engine its line, its clock and a CallHost.
//
// Everything runs inside one receive event on the caller's thread. Receive
// events are the line's notification: on while listening, off from an
// accepted call-in to the end of its download. A receive event that comes
// while a call runs (from a yield) does nothing: it never starts a second
// call.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/StringTable.h"
#include "companion/PendingEmails.h"
#include "companion/ReceiveSettings.h"
#include "companion/UnitRecord.h"
#include "eventfile/EventRecords.h"
#include "instrument/ByteLine.h"
#include "instrument/Exchange.h"

namespace quorvane::companion {

// What a call needs of the window.
class CallHost {
 public:
  virtual ~CallHost() = default;
  // The Log page: UTF-8 text as it is (lines carry their CR LF), and bytes
  // received from the line (Windows-1252).
  virtual void Log(std::string_view utf8) = 0;
  virtual void LogReceived(std::string_view bytes) = 0;
  // Brings the Log page to the front.
  virtual void ShowLogPage() {}
  // The calling unit's setup record by the lookup rule (its own record, else
  // the default record), committed values only; it becomes the Setup page's
  // current record. Throws std::runtime_error when the database fails.
  virtual UnitRecord SetupRecord(int64_t serial) = 0;
  // The "Metric" units option is selected.
  virtual bool MetricUnits() const { return false; }
  virtual CivilDate Today() const = 0;
  virtual DateLocale Dates() const { return {}; }
  virtual NumberLocale Numbers() const { return {}; }
  // Lets the window's events run once.
  virtual void Yield() {}
  virtual void Busy(bool on) {}
  // A call starts (true) or has ended (false): Activate is disabled meanwhile.
  virtual void InCall(bool on) {}
  // Appends the call's e-mail to the pending list, writes the notice with
  // the number of pending e-mails, lets the window's events run once and
  // shows the notice panel.
  virtual void QueueEmail(PendingEmail row) = 0;
};

// What one call did, for the developer tool and the tests.
struct CallEvent {
  int number = 0;
  std::string outcome;  // "saved", "overwritten", "failed"
  std::string path;     // the file written, or ""
  std::string reason;   // why a failed event was not saved, as the log says it
};
struct CallRecord {
  std::optional<uint32_t> serial;  // none for an invalid call-in
  int first = -1, last = -1;
  std::string status;  // "Invalid", "Failed", "Error", or "" for a call that went normally
  std::vector<CallEvent> events;
  std::vector<std::string> smsFiles;
  std::optional<bool> smsSent;  // none: no SMS was due
  bool emailQueued = false;
};

struct CallLimits {
  std::chrono::milliseconds maxRead{std::chrono::minutes(15)};  // the longest any single read may run
  size_t maxReply = size_t{4} << 20;                           // the most one reply may hold
  size_t listenKeep = 1024;                                    // kept of the buffer until a "YX " arrives
  int maxEvents = 341;                                         // events fetched in one call at most
  std::chrono::seconds attentionPeriod{30};
  std::chrono::seconds attentionLimit{90};
};

// How long the end of a call takes on the engine's clock: "GO", the
// delay, "*H", the delay, the modem's two escapes with two seconds after
// each, "ATH" and two seconds more. A call cut short ends the same way.
inline std::chrono::duration<double> HangUpLength(const ReceiveSettings& settings) {
  return std::chrono::duration<double>(2 * settings.CommDelay + 6);
}

class CallEngine {
 public:
  CallEngine(instrument::ByteLine& line, instrument::Clock& clock, CallHost& host, const StringTable& strings,
             const ReceiveSettings& settings);

  CallLimits limits;

  // The line was opened: the buffer is emptied and receive events are on.
  void StartListening();
  // The receive event (the port's ready-read while the line is active).
  void OnComm();
  bool InCall() const { return inCall_; }

  // The calls answered so far.
  const std::vector<CallRecord>& Calls() const { return calls_; }

  std::function<void(const CallRecord&)> onCallEnd;

  // The call's state.
  std::string ReceiveBuffer;
  std::string TextBuffer;  // "F", "Overwritten" or ""
  std::string CallStatus;
  uint32_t CallSerial = 0;
  int FirstEvent = 0, LastEvent = 0, EventCursor = 0;
  std::string FilePrefix;
  std::string SmsMessage;
  bool SmsTriggered = false;
  std::vector<std::string> EmailTexts, EmailAttachments;
  std::string SavedFileName, SavedFilePath;

 private:
  struct PortFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // The line and the clock. Once the line's device has gone away, a send,
  // a pause or a wait ends the call (PortFailure naming the device).
  bool Lost() const { return line_.DeviceLost(); }
  [[noreturn]] void DeviceGone() const;
  void Send(std::string_view text);
  void Pause(std::chrono::duration<double> length);
  void PauseDelay() { Pause(std::chrono::duration<double>(settings_.CommDelay)); }
  // Reads until CommDelay passes with nothing new (bounded), or until
  // `complete` says the reply is complete; `replace` keeps only the last
  // batch; a device gone ends it with what arrived. True when anything
  // arrived.
  bool ReadUntilSilence(bool replace = false, const instrument::EndTest& complete = {});
  // Waits up to `length` for bytes; they are returned (empty when none).
  std::string AwaitBytes(std::chrono::duration<double> length);
  void WaitSome(std::chrono::steady_clock::time_point until);

  // The log.
  void LogLine(std::string_view utf8);
  std::string Text(int number) const { return strings_.Text(number); }

  // The call.
  void InvalidCallIn();
  void ValidCallIn(const std::string& message);
  void AutoDownLoadRange();
  bool EnterDownloadMode();
  bool AutoCheck_Event();
  bool AutoDownload_Event();
  // Why a download reply is not the event's own record (its record names
  // another event, it holds more than one record, or it echoes the download
  // of another event), as the log says it; "" when it is. A second record
  // is looked for past the first `ownBytes` bytes from the reply's "#".
  std::string ForeignReply(std::string_view reply, size_t ownBytes = 0) const;
  // Writes the record; `recordSerial` is the unit its header names, when
  // it could be read.
  void SaveEvent(const std::string& data, std::optional<uint32_t> recordSerial);
  // The start of the names of the files saved under `record` for unit
  // `serial`: the record's "File Name", else the serial and today's date.
  // Throws when it is no plain file name.
  std::string FilePrefixOf(const UnitRecord& record, uint32_t serial) const;
  void BuildNotices(const std::string& fileName);
  std::optional<int> LastEventAnswer();
  void SettoDecimal();
  void SettoHex();
  // "*H" to the unit, then the modem's escape and "ATH", and a pause.
  void UnitAndModemHangUp(std::chrono::duration<double> afterHangUp);
  // "GO" and the hang-up.
  void HangUpSteps();
  void EndZestrel();
  void SendSms();
  void QueueEmail();
  void Failure(const std::string& what);
  void FinishCall();

  instrument::ByteLine& line_;
  instrument::Clock& clock_;
  CallHost& host_;
  const StringTable& strings_;
  const ReceiveSettings& settings_;

  bool inCall_ = false;
  bool inEvent_ = false;  // a receive event runs
  UnitRecord record_;
  bool haveRecord_ = false;
  bool advanceAllowed_ = true;  // every event of the call so far was saved
  // The length the check of the event just checked announced: its binary
  // download knows where the reply ends, and either form of its record is
  // whole only when it holds that length.
  std::optional<int32_t> announced_;
  std::vector<CallRecord> calls_;
  CallRecord call_;
};

}  // namespace quorvane::companion
