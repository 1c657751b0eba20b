#pragma once
// A simulated Hayes modem on a pseudo-terminal, for the tests of the modem
// line and for developers without a modem at hand.
//
// The program opens the slave side (DevicePath()) as its serial port; the
// simulator answers on the master side from a thread of its own. A call that
// connects reaches the far end, a serial device that the simulator opens
// (ModemConfig::remoteDevice: the pseudo-terminal of a simulated
// seismograph), and the modem then passes bytes both ways unchanged.
//
// States:
//   Command        the modem takes command lines
//   Dialling       after "ATD": the result comes after connectDelay; any byte
//                  from the program but LF abandons the call ("NO CARRIER")
//   Online         a call is up: data mode, bytes pass through
//   OnlineCommand  a call is up and the modem takes command lines ("+++")
//
// Command lines. In the command states the modem echoes every byte (until
// "ATE0") and collects a line up to CR (LF and other control bytes dropped,
// backspace deletes). A line is a command from its first "AT" (either case)
// on; what stands before it is passed over and a line without "AT" is
// ignored. The commands of one line run in turn, then the result follows as
// CR LF, the result text, CR LF:
//   D[T|P]number   dial (the rest of the line; blanks are dropped from the
//                  number): after connectDelay "CONNECT <speed>" and Online,
//                  or the outcome the configuration gives the number: "BUSY",
//                  "NO CARRIER", "NO ANSWER" or "NO DIALTONE". "ERROR" while a
//                  call is up.
//   H, H0          hang up; "OK"
//   O              back to Online when a call is up ("CONNECT <speed>"),
//                  else "ERROR"
//   E0, E1         echo off, on
//   Z, &F          echo on, registers cleared
//   Sn=v, Sn?      S-registers (kept; S0, the rings before answering, for
//                  answer mode)
//   &x, letters    any other command letter with its digits: accepted
//   +...           extended commands (the rest of the line): accepted
// Every command line that does not say otherwise answers "OK".
//
// Escape. In Online, "+++" with at least guardTime of silence from the
// program before the first "+" and after the last (the three within
// guardTime of each other) gives "OK" and OnlineCommand; the call stays up.
// The three "+" have gone to the far end like any data. A "+++" with data
// close before or after it is data only.
//
// The far end hangs up (HangUpRemote(), or its device goes away): "NO
// CARRIER" and Command.
//
// The program side is held open by the simulator, so the modem never sees
// the program close its port, as a modem without DTR sensing would not.
//
// Answer mode. IncomingCall() makes a calling unit (ModemConfig::caller)
// ring: "RING" every ringInterval while the modem takes commands; after S0
// rings (autoAnswerRings until a command line sets S0; 0 never) or on "ATA"
// the modem answers, "CONNECT <speed>" and Online, and the caller sends its
// call-in. A caller not answered after maxRings rings gives up. The caller
// hanging up ("*H") gives "NO CARRIER" and Command, as does "ATH" after an
// escape. With paceOutput the caller's data reaches the program at the
// connect speed, ten bits a byte, sixteen bytes at a time.
//
// The device going away (a USB modem pulled out or reset): once the
// program's bytes end with ModemConfig::vanishOn, the modem passes
// vanishAfter more bytes to the program and then closes its pseudo-terminal,
// both sides, ending any call and its thread; Vanish() does it at the next
// turn of the thread. Bytes the program has not read by then are lost with
// the device.
//
// GSM side. A command line starting with smsPrefix ("AT+CMGS", either case)
// names the number after it (blanks, quotes and "=" dropped) and answers
// "> ": the message text follows (echoed while echo is on) up to Ctrl-Z,
// then "+CMGS: n" and "OK", or "ERROR" when smsFails; ESC abandons it ("OK").
//
// Standard library and POSIX only.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/CallingUnit.h"
#include "support/LinePacer.h"
#include "support/PeerTerminal.h"

namespace quorvane::testsupport {

// How a dialled number answers.
enum class CallOutcome { Connect, Busy, NoCarrier, NoAnswer, NoDialtone };

struct ModemConfig {
  std::string remoteDevice;                      // what a connected call reaches
  std::map<std::string, CallOutcome> outcomes;   // by number without blanks; others connect
  int connectSpeed = 9600;                       // "CONNECT 9600"
  std::chrono::milliseconds connectDelay{2000};  // from the dial to its result
  std::chrono::milliseconds guardTime{1000};     // the silence around "+++"
  // Answer mode.
  std::shared_ptr<CallingUnit> caller;           // the far end of answered calls
  int autoAnswerRings = 1;                       // S0 at power-on
  std::chrono::milliseconds ringInterval{200};
  int maxRings = 8;
  bool paceOutput = false;                       // the caller's data at the connect speed
  // The GSM side.
  std::string smsPrefix = "AT+CMGS";
  bool smsFails = false;
  // The device goes away after these bytes from the program, and this many
  // more to it; never when empty.
  std::string vanishOn;
  size_t vanishAfter = 0;
};

// An SMS the modem took.
struct SentSms {
  std::string number;
  std::string text;
};

class ModemSimulator {
 public:
  enum class State { Command, Dialling, Online, OnlineCommand, SmsText };
  using TimePoint = std::chrono::steady_clock::time_point;

  // Opens the pseudo-terminal (raw). Throws std::runtime_error when no
  // pseudo-terminal can be had.
  explicit ModemSimulator(ModemConfig config);
  ~ModemSimulator();  // stops the thread, closes the pty and any call
  ModemSimulator(const ModemSimulator&) = delete;
  ModemSimulator& operator=(const ModemSimulator&) = delete;

  std::string DevicePath() const;  // the slave side that the program opens
  void Start();
  void Stop();  // idempotent

  // The far end hangs up.
  void HangUpRemote();
  // The device goes away; Gone() once it has.
  void Vanish();
  bool Gone() const;
  // The calling unit rings (answer mode); `plan` is how it behaves in that call.
  void IncomingCall(CallPlan plan);

  // What happened, for tests (thread-safe copies).
  State CurrentState() const;
  std::string Received() const;                   // every byte from the program
  std::vector<std::string> CommandLines() const;  // the command lines taken, without CR
  std::vector<std::string> Dialled() const;       // the numbers dialled
  std::vector<std::string> Results() const;       // the result texts sent, in order
  int Escapes() const;                            // "+++" escapes taken
  int Rings() const;                              // "RING"s sent
  int CallsAnswered() const;
  int CallsEnded() const;                         // answered calls that are over
  bool Ringing() const;                           // a caller waits for an answer
  std::optional<TimePoint> LastProgramByte() const;  // when the program last sent a byte
  std::vector<SentSms> Sms() const;               // the SMS taken, in order
  // Runs `look` on the calling unit under the modem's lock.
  void WithCaller(const std::function<void(CallingUnit&)>& look) const;
  bool AwaitCallsEnded(int count, std::chrono::milliseconds limit) const;
  // Whether the modem and its far end are at rest: every byte the program
  // sent taken and answered, nothing waiting to go out, and no timed action
  // (dial result, escape, ring, the caller's next part, paced data) overdue.
  // A program that hears nothing while they rest hears real silence, however
  // slowly a loaded machine runs this thread. `nextDue` (when given)
  // receives the time of their next timed action, if any.
  bool AtRest(std::optional<TimePoint>* nextDue = nullptr) const;
  // Wait until the modem is in `state`, or has sent `count` results: false
  // when `limit` passed first.
  bool AwaitState(State state, std::chrono::milliseconds limit) const;
  bool AwaitResults(size_t count, std::chrono::milliseconds limit) const;

 private:
  void Run();
  void ProgramByte(uint8_t byte, TimePoint now);
  void CommandByte(uint8_t byte, TimePoint now);
  void OnlineByte(uint8_t byte, TimePoint now);
  void ExecuteLine(const std::string& line, TimePoint now);
  // One command of a line from `at`; false ends the line (its result sent).
  bool Command(const std::string& commands, size_t& at, TimePoint now);
  void Dial(const std::string& dialString, TimePoint now);
  void FinishDial(TimePoint now);
  void TakeEscape();
  void EndCall(const char* result);
  void Ring(TimePoint now);
  void Answer(TimePoint now);
  void SmsByte(uint8_t byte);
  bool StartSms(const std::string& line);
  std::chrono::nanoseconds ByteTime() const;
  int AutoAnswerRings() const;
  void Result(const std::string& text);
  bool CallUp() const { return state_ == State::Online || state_ == State::OnlineCommand; }
  bool FarEnd() const { return remote_ >= 0 || callerUp_; }
  void FlushTo(int fd, std::string& queue, std::optional<size_t>* budget = nullptr);
  void GoAway();

  ModemConfig config_;
  PeerTerminal pty_;
  int remote_ = -1;  // the far end while a call is up
  std::atomic<bool> remoteHangUp_{false};
  std::atomic<bool> vanish_{false};

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;  // after every turn of the thread
  State state_ = State::Command;
  std::string received_;
  std::string toProgram_;
  std::string toRemote_;
  std::string line_;
  bool echo_ = true;
  std::map<int, int> registers_;
  std::string dialNumber_;
  TimePoint dialDue_{};
  TimePoint lastProgramByte_{};  // in Online, for the escape's guard time
  std::optional<TimePoint> lastHeard_;  // in any state
  int pluses_ = 0;         // "+" of an escape so far
  TimePoint escapeDue_{};  // the third "+" and its guard time
  std::vector<std::string> commandLines_;
  std::vector<std::string> dialled_;
  std::vector<std::string> results_;
  int escapes_ = 0;
  // Answer mode.
  std::optional<CallPlan> incoming_;
  TimePoint nextRing_{};
  int ringsThisCall_ = 0;
  int rings_ = 0;
  bool callerUp_ = false;  // the calling unit is the far end
  int answered_ = 0;
  int ended_ = 0;
  LinePacer pacer_;        // the caller's data not yet on the line
  // The GSM side.
  std::string smsNumber_;
  std::string smsText_;
  std::vector<SentSms> sms_;
  // The device going away.
  std::optional<size_t> vanishBudget_;  // bytes still passed to the program
  bool gone_ = false;
};

}  // namespace quorvane::testsupport
