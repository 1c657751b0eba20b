#pragma once
// The telephone modem on the serial line: dialling a station, watching the
// modem's replies and hanging up. The communications window, quorvane-link
// and the tests share it. Every wait runs on the engine's clock.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/ByteLine.h"

namespace quorvane::instrument {

// The modem's result codes, in their verbal form.
enum class ModemResult { None, Ok, Connect, Ring, NoCarrier, Error, NoDialtone, Busy, NoAnswer };

// The result code that one line of the modem's output is, or None (a
// command echo, data, an empty line). "CONNECT" may carry a speed and more
// ("CONNECT 9600", "CONNECT 9600/ARQ").
ModemResult ModemResultOf(std::string_view line);
// The text the modem prints for a result ("NO CARRIER"); "" for None.
std::string_view ModemResultText(ModemResult result);

// Cuts what the modem sends into lines and reports the result codes among
// them. Chunks may end anywhere; a line counts once its CR or LF has come.
class ModemReplyWatcher {
 public:
  // The result codes of the lines this chunk completes, in order.
  std::vector<ModemResult> Feed(std::string_view chunk);
  // The speed the last "CONNECT" named ("9600"), or "".
  const std::string& ConnectSpeed() const { return connectSpeed_; }
  void Reset();

 private:
  std::string partial_;
  std::string connectSpeed_;
};

// The modem initialisation string until the user sets one.
inline constexpr std::string_view kDefaultModemString = "AT &F0 &B1";

// What a telephone number may hold: digits, blanks, + * # , ; ( ) - / . and
// the dial modifiers W, P and T (either case). Nothing that could end the
// dial command or start another.
bool ValidDialNumber(std::string_view number);
// A modem initialisation string: printable ASCII only.
bool ValidModemString(std::string_view text);
// The modem receive string a unit keeps in its memory from B701 to B737.
inline constexpr size_t kModemReceiveStringMax = 55;
bool ValidModemReceiveString(std::string_view text);

struct ModemTimings {
  std::chrono::milliseconds dialPause{1000};     // the dial waits more than this after the modem string
  std::chrono::milliseconds guard{2000};         // the hang-up waits more than this after each "+++"
  std::chrono::milliseconds answerLimit{60000};  // how long AwaitAnswer waits for the dial's result
};

class ModemLine {
 public:
  ModemLine(ByteLine& line, Clock& clock) : line_(line), clock_(clock) {}

  ModemTimings timings;
  // Runs the window's events during the pause before dialling.
  std::function<void()> yield;

  struct DialRequest {
    std::string modemString;  // sent first, + CR LF
    std::string number;       // dialled after "ATDT"
    int32_t baudRate = 0;     // the line speed; 0 opens the modem line at 38400
    bool dtr = false;         // the DTR setting
  };
  // Sets the line up (speed, DTR as the setting, RTS on, the receive
  // notification on), sends the modem string + CR LF, lets events run until
  // more than the dial pause has passed, then sends "ATDT" + number + CR LF.
  // What is sent is also appended to `capture`. False with ErrorText when a
  // text is refused (nothing is sent then) or the line fails.
  bool Dial(const DialRequest& request, std::string& capture);

  // Reads the modem's replies after a dial until the dial's own result:
  // CONNECT, BUSY, NO CARRIER, NO DIALTONE, NO ANSWER or ERROR. The modem
  // string's "OK" (or "ERROR") comes first and is passed over. None when no
  // result came within the answer limit. What was read stays in `replies`.
  ModemResult AwaitAnswer();
  std::string replies;
  ModemReplyWatcher watcher;

  // Hangs up: DTR to the opposite of the setting, RTS off, "+++", a wait of
  // more than the guard time, "+++", the same wait, "ATH0" + CR; then the
  // waiting input is dropped. Nothing is read. False with ErrorText when the
  // line fails.
  bool HangUp(bool dtrSetting);

  std::string ErrorText;

 private:
  bool Send(std::string_view text);

  ByteLine& line_;
  Clock& clock_;
  bool initReplyDue_ = false;  // the modem string's own result has not come yet
};

}  // namespace quorvane::instrument
