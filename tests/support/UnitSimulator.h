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
//   CR                   status line: the mode word, the serial and the last record number
//   "F"                  the on/off log, as configured
//   "*0".."*4", "*H"     call-in commands: recorded in Actions(), no reply
//   "^"                  enters command mode
//   anything else        ignored
// A wake-up does not change the mode, whichever the model: the program's
// "GO" after it is harmless in run mode (a status line answers its CR), and
// the wake-ups are answered in command mode too, so a unit left in command
// mode by an interrupted exchange can still be found.
//
// Command mode: the unit collects a line up to CR (LF and other control
// bytes are dropped, backspace deletes), echoes it, then answers on the same
// line after a blank, the way its interpreter prints, and ends with CR LF:
//   "HEX", "DECIMAL"         number base of the interpreter (DECIMAL at power-on and after COLD)
//   "ADDR N DUMP"            CR LF, then lines "ADDR  b0 b1 ... b7" of 8 bytes from ADDR on,
//                            as many as N bytes need (at least one)
//   "VAL ADDR EEC!"          stores the byte: " OK"
//   "V#"                     " " and the four-character version ("V# 7.07")
//   "XZ", "XF", "COLD"       " OK"
//   "XY"                     " USE SELECT FUNCTION"; a TAB then answers "OK" and clears
//                            the memory, any other byte abandons the clear
//   "SD"                     " " + summary + 50 bytes 0x00 (nothing after them)
//   "NNN YC"                 " " + four hexadecimal digits of length + " " + four of the record number,
//                            or " 0000 0000" when there is no record NNN
//   "NNN YD"                 " " + the record bytes + CR, or " NO EVENT"
//   "SE"                     " #" and the most recent record number as two bytes, high first
//   "GO"                     back to run mode
//   anything else            " ?"  (so "XD", the memory dump, answers "XD ?")
// DUMP and EEC! read their numbers in the interpreter's base; with the base
// DECIMAL an address such as B604 is not a number and the answer is "?". The
// record number before YC and YD is always read as three decimal digits.
// "XF" also empties the on/off log; the confirmed "XY" drops every record and
// sets the last record number to 0.
//
// Misbehaviours (UnitConfig): a silent unit hears everything and keeps its
// state (WakeUps(), Actions() count on) but transmits nothing. With
// onlyAtBaud, bytes that arrive while the line is at another speed are kept
// in Received() but are noise to the unit: not decoded, not answered, not
// counted as wake-ups. cutAfter and garbage act on each reply as a whole,
// echo included; the noise bytes come from 0x80..0xFF without A3..A5, so they
// never hold a signature, "OK", "?" or a mode word.
//
// Standard library and POSIX only.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace quorvane::testsupport {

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
  std::string summary;                    // sent to "SD", followed by 50 zero bytes
  // Record 1..n as binary event-file bytes (from "#" on, without the trailers
  // that the download adds), for YC/YD. Record 0 and numbers above n have no
  // record.
  std::vector<std::string> records;
  // Misbehaviour on request:
  bool silent = false;                    // answers nothing at all (but still listens)
  std::optional<int> onlyAtBaud;          // answers only when the line is set to this speed
  size_t cutAfter = 0;                    // when non-zero, every reply is cut after this many bytes
  bool garbage = false;                   // replies are random bytes
  bool refuseDumps = false;               // DUMP queries answer with "?"
  bool supportsVersion = true;            // "V#" answers "?" when false
};

class UnitSimulator {
 public:
  // Opens the pseudo-terminal (raw, 38400 bit/s). Throws std::runtime_error
  // when no pseudo-terminal can be had.
  explicit UnitSimulator(UnitConfig config);
  ~UnitSimulator();                       // stops the thread, closes the pty
  UnitSimulator(const UnitSimulator&) = delete;
  UnitSimulator& operator=(const UnitSimulator&) = delete;

  std::string DevicePath() const;         // the slave side (/dev/pts/N) that the program opens
  void Start();                           // a thread that answers on the master side
  void Stop();                            // idempotent; the pty stays open until destruction

  // What the program sent, byte for byte, and the unit's state, for tests
  // (thread-safe copies).
  std::string Received() const;
  bool InCommandMode() const;             // false = run mode
  std::vector<std::string> EepromWrites() const;   // successful stores, words as received, e.g. "20 B60B EEC!"
  std::string Base() const;               // "HEX" or "DECIMAL"
  int WakeUps() const;                    // wake-ups seen (0x01, and 0x03 with any serial)
  std::vector<std::string> Actions() const;        // "XZ", "XF", "XY", "COLD", "*0".."*4", "*H" in order

  // The speed the line is set to now, in bit/s (0 when unknown).
  int LineSpeed() const;

 private:
  void Run();
  void Feed(uint8_t byte);                // one received byte, under mutex_
  void RunModeByte(uint8_t byte);
  void CommandModeByte(uint8_t byte);
  void WakeUp();
  void ExecuteLine(const std::string& line);
  std::string Answer(const std::string& line);
  std::string DumpLines(uint16_t address, unsigned count) const;
  std::string StatusLine() const;
  bool ParseNumber(const std::string& text, unsigned long& value) const;
  void Reply(std::string bytes);          // applies the misbehaviours and queues the bytes
  void FlushOutput();
  uint8_t Peek(uint16_t address) const;
  uint16_t Serial() const;                // B604/B605
  unsigned LastRecord() const;            // 4002/4003

  UnitConfig config_;
  int master_ = -1;
  int slave_ = -1;                        // held open so the master never sees a hang-up
  int wakePipe_[2] = {-1, -1};
  std::string devicePath_;
  std::thread thread_;
  std::atomic<bool> running_{false};

  mutable std::mutex mutex_;
  std::string received_;
  std::string output_;                    // queued for the master side
  bool commandMode_ = false;
  bool hexBase_ = false;
  std::string line_;
  bool awaitingTab_ = false;              // "XY" asked its question
  int pendingAddressBytes_ = 0;           // bytes of an addressed wake-up still to come
  uint16_t pendingAddress_ = 0;
  bool pendingStar_ = false;
  int wakeUps_ = 0;
  std::vector<std::string> eepromWrites_;
  std::vector<std::string> actions_;
  std::map<uint16_t, uint8_t> memory_;   // bytes never stored read as 0x00
  std::vector<std::string> records_;      // cleared by "XY"
  std::string onOffLog_;                  // cleared by "XF"
  std::mt19937 noise_;
};

}  // namespace quorvane::testsupport
