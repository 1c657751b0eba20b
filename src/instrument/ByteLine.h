#pragma once
// The serial line to a unit, as the protocol engine sees it, and the clock
// its waits run on. The engine needs no window: a QSerialPort line drives a
// real unit, and tests drive the same code over a pseudo-terminal or a
// scripted line.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {
class StringTable;
}

namespace quorvane::instrument {

// The modem-status lines a serial port reports.
struct ModemLines {
  bool cd = false;   // carrier detect
  bool ri = false;   // ring indicator
  bool dsr = false;  // data set ready
  bool cts = false;  // clear to send
  bool operator==(const ModemLines&) const = default;
};

// Why a line that a download watches no longer reaches the unit.
enum class LineLoss {
  None,
  NoCarrier,       // the modem reported "NO CARRIER": the call is over
  CarrierDropped,  // the modem's carrier detect line fell during the call
  DeviceGone,      // the serial device went away
  Silent,          // the unit stopped answering its commands altogether
};

class ByteLine {
 public:
  virtual ~ByteLine() = default;
  // Line settings: speed in bit/s, no parity, 8 data bits, 1 stop bit.
  virtual bool SetSpeed(int32_t baud) = 0;
  // A pseudo-terminal refuses DTR and RTS; that is not an error.
  virtual void SetDtr(bool on) = 0;
  virtual void SetRts(bool on) = 0;
  // Bytes that have arrived and not been taken yet.
  virtual int BytesWaiting() = 0;
  // The bytes already taken in from the device and not taken from the line
  // yet; unlike BytesWaiting, it never looks at the device for more.
  virtual int BytesBuffered() { return BytesWaiting(); }
  // All waiting bytes, one character per byte.
  virtual std::string TakeAll() = 0;
  virtual void DiscardInput() = 0;
  virtual bool Write(std::string_view bytes) = 0;
  // Waits up to `ms` for bytes to arrive; true when some are waiting.
  virtual bool WaitForData(int ms) = 0;
  // The window's receive notification (on: arrived text goes to its terminal).
  virtual void SetNotification(bool on) { notification_ = on; }
  bool Notification() const { return notification_; }
  // The system's text for the last failure.
  virtual std::string ErrorText() const = 0;
  // The modem-status lines, or none where the device has no such lines (a
  // pseudo-terminal).
  virtual std::optional<ModemLines> ModemStatus() { return std::nullopt; }
  // True once the device has gone away (a USB adapter pulled out, the far
  // side of a pseudo-terminal closed).
  virtual bool DeviceLost() const { return false; }
  // What a watched line has found that ends the call to the unit; a line
  // that watches nothing always says None.
  virtual LineLoss Loss() const { return LineLoss::None; }
  // The device as the user knows it ("/dev/ttyUSB0"), for messages; empty
  // when the line has no such name.
  virtual std::string DeviceName() const { return {}; }
  // For the next command: a line whose device did not open, or went away,
  // opens it again at the speed it last had. True when the line is open; a
  // line that opens nothing of its own always is.
  virtual bool Reopen() { return true; }
  // Whether the device is open; a line that opens nothing of its own is.
  virtual bool IsOpen() const { return true; }
  // Why the device did not open (after a Reopen that failed), or why the
  // line failed during an exchange (`systemText` the system's own words):
  // a sentence naming the device and the cause in the language of
  // `strings`, the system's text after it.
  virtual std::string OpenFailure(const StringTable& strings) const { return ErrorText(); }
  virtual std::string FailureText(const StringTable& strings, const std::string& systemText) const {
    return systemText;
  }

 private:
  bool notification_ = false;
};

// A line that passes everything to another; a subclass changes what it
// needs (how it waits, what it measures).
class LineWrapper : public ByteLine {
 public:
  explicit LineWrapper(ByteLine& inner) : inner_(inner) {}
  bool SetSpeed(int32_t baud) override { return inner_.SetSpeed(baud); }
  void SetDtr(bool on) override { inner_.SetDtr(on); }
  void SetRts(bool on) override { inner_.SetRts(on); }
  int BytesWaiting() override { return inner_.BytesWaiting(); }
  int BytesBuffered() override { return inner_.BytesBuffered(); }
  std::string TakeAll() override { return inner_.TakeAll(); }
  void DiscardInput() override { inner_.DiscardInput(); }
  bool Write(std::string_view bytes) override { return inner_.Write(bytes); }
  bool WaitForData(int ms) override { return inner_.WaitForData(ms); }
  void SetNotification(bool on) override {
    ByteLine::SetNotification(on);
    inner_.SetNotification(on);
  }
  std::string ErrorText() const override { return inner_.ErrorText(); }
  std::optional<ModemLines> ModemStatus() override { return inner_.ModemStatus(); }
  bool DeviceLost() const override { return inner_.DeviceLost(); }
  LineLoss Loss() const override { return inner_.Loss(); }
  std::string DeviceName() const override { return inner_.DeviceName(); }
  bool Reopen() override { return inner_.Reopen(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  std::string OpenFailure(const StringTable& strings) const override { return inner_.OpenFailure(strings); }
  std::string FailureText(const StringTable& strings, const std::string& systemText) const override {
    return inner_.FailureText(strings, systemText);
  }

 protected:
  ByteLine& inner_;
};

// Time for the engine's waits. Tests use a clock that does not sleep.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }
  // Waits without reading the line.
  virtual void Sleep(std::chrono::milliseconds ms);
};

// Waits until more than `length` has passed on `clock`, running `meanwhile`
// (the window's events, say) on every pass when one is given.
inline void WaitMoreThan(Clock& clock, std::chrono::duration<double> length,
                         const std::function<void()>& meanwhile = {}) {
  const auto start = clock.Now();
  while (!(clock.Now() - start > length)) {
    if (meanwhile) meanwhile();
    clock.Sleep(std::chrono::milliseconds(5));
  }
}

}  // namespace quorvane::instrument
