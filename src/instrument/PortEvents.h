#pragma once
// The events of the communications window's serial port, by their event
// codes, and the source that raises them from what Linux reports: bytes that
// arrived while the receive notification is on, changes of the modem-status
// lines (CD, RI, DSR, CTS, polled while the line is idle) and a device that
// went away. The window handles each code by its rule below; tests raise
// codes of their own through Inject().

#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "instrument/ByteLine.h"

namespace quorvane::instrument {

enum PortEventCode : int {
  kPortReceive = 2,    // characters received
  kPortCtsChange = 3,  // clear-to-send changed
  kPortDsrChange = 4,  // data-set-ready changed
  kPortCdChange = 5,   // carrier detect changed
  kPortRing = 6,       // ring
  kPortEndOfFile = 7,  // end-of-file character received
  kPortBreak = 1001,
  kPortCtsTimeout = 1002,
  kPortDsrTimeout = 1003,
  kPortFraming = 1004,
  kPortOverrun = 1006,
  kPortCdTimeout = 1007,
  kPortReceiveOverflow = 1008,
  kPortParity = 1009,
  kPortTransmitFull = 1010,
  // The device went away (a USB adapter pulled out): reported by Linux, not
  // by the port's own events. The window shows the system's text and closes
  // its port.
  kPortDeviceLost = 1100,
};

// What the window does on one event code. "Characters received" has its own
// handling (the terminal and the modem's replies).
struct PortEventRule {
  int code;
  std::string_view event;     // what happened
  std::string_view modeFlag;  // the word left in ModeFlag; empty: ModeFlag unchanged
  bool clearInput;            // the receive buffer is cleared
  bool showMessage;           // the message is shown in an OK box
};

// Every code the window acts on, keyed by code. A code not listed does
// nothing.
const std::map<int, PortEventRule>& PortEventRules();

// Carries out the rule of `code` on ModeFlag and the line. Returns the text
// to show in an OK box (ModeFlag, or the system's text for a lost device),
// or none.
std::optional<std::string> ApplyPortEvent(int code, std::string& modeFlag, ByteLine& line);

// Raises the port's events from polling the line. Nothing is raised while
// held: while an exchange of the protocol engine reads, the bytes that arrive
// are its own, and a change of the status lines is reported at the first
// look after the hold.
class PortEvents {
 public:
  explicit PortEvents(ByteLine& line);
  PortEvents(const PortEvents&) = delete;
  PortEvents& operator=(const PortEvents&) = delete;

  // Receives every event code raised.
  std::function<void(int code)> onEvent;

  // Polls on a timer of the event loop; Stop ends it.
  void Start(std::chrono::milliseconds interval = std::chrono::milliseconds(50));
  void Stop();
  bool Running() const { return timer_.isActive(); }

  // One look at the line.
  void Poll();
  // Raises `code` as if the port had reported it.
  void Inject(int code);

  // Holds the events back while it lives; holds nest.
  class Hold {
   public:
    explicit Hold(PortEvents& events) : events_(events) { ++events_.held_; }
    ~Hold() { --events_.held_; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    PortEvents& events_;
  };
  bool Held() const { return held_ > 0; }

 private:
  ByteLine& line_;
  QTimer timer_;
  int held_ = 0;
  bool lost_ = false;
  bool statusLines_ = true;  // the device has modem-status lines
  std::optional<ModemLines> lastLines_;
  int lastWaiting_ = 0;
};

}  // namespace quorvane::instrument
