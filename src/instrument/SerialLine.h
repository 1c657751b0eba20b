#pragma once
// The byte line over a serial device: a serial port, a USB adapter or a
// pseudo-terminal.

#include <QSerialPort>
#include <QString>
#include <functional>
#include <memory>

#include "instrument/ByteLine.h"
#include "instrument/DeviceAccess.h"

namespace quorvane::instrument {

// The main program's texts for a port that did not open: refused for
// permission (%1 the device, %2 its group), and in use (%1 the device).
inline constexpr int kTextSerialPermission = 4942;
inline constexpr int kTextSerialInUse = 4943;
// A device that is not there (%1 the device, %2 the system's text), one that
// did not open for another cause, and one that failed during an exchange.
inline constexpr int kTextSerialMissing = 4590;
inline constexpr int kTextSerialOpenFailed = 4591;
inline constexpr int kTextSerialFailed = 4592;
// A device that went away during an exchange (%1 the device).
inline constexpr int kTextSerialGone = 4562;

class SerialLine : public ByteLine {
 public:
  // `device` is a path ("/dev/ttyUSB0", "/dev/pts/4") or a port name.
  explicit SerialLine(const QString& device);
  ~SerialLine() override;

  // The device of COM port N: the override when one is set, else the
  // system's N-th serial port (/dev/ttyS<N-1>).
  static QString DeviceForPort(int comPort, const QString& overridePath);
  // The COM port number of a system serial port's device ("/dev/ttyS2" is
  // COM 3); 0 for any other device.
  static int PortOfDevice(const QString& device);

  // Another device for the next Open (the port is closed first).
  void SetDevice(const QString& device);
  bool Open(int32_t baud);
  // Who tells why a device did not open (the system by default).
  void SetDeviceAccess(std::shared_ptr<const DeviceAccess> access);
  // After an Open that failed: whether the user was refused the device for
  // permission, and the device's group; whether another program (or
  // another window of this one) holds the device.
  bool PermissionRefused() const { return permissionRefused_; }
  const QString& DeviceGroup() const { return deviceGroup_; }
  bool InUse() const { return inUse_; }
  // After an Open that failed: the device is not there (unplugged, or a
  // pseudo-terminal whose other side is gone).
  bool Missing() const { return missing_; }
  // The last failed Open in words: for a refusal for permission,
  // `permissionText` with %1 the device and %2 its group; for a device
  // another holds, `inUseText` with %1 the device; else the system's own
  // text (ErrorText).
  QString OpenFailureText(const QString& permissionText, const QString& inUseText) const;
  // Waits until every byte given has left the line, then closes the port
  // (a device gone takes nothing more). The line keeps the settings it was
  // last given.
  void Close();
  // Waits until every byte given has left the line. A speed change waits
  // for it too, so the unit hears each byte at the speed it was sent for.
  void Drain();
  bool IsOpen() const override { return port_.isOpen(); }

  bool SetSpeed(int32_t baud) override;
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  int BytesWaiting() override;
  int BytesBuffered() override;
  std::string TakeAll() override;
  void DiscardInput() override;
  bool Write(std::string_view bytes) override;
  bool WaitForData(int ms) override;
  std::string ErrorText() const override;
  std::optional<ModemLines> ModemStatus() override;
  bool DeviceLost() const override { return lost_; }
  std::string DeviceName() const override { return DevicePath().toStdString(); }
  // Opens the device again when it did not open or went away: a device
  // another program held and has freed, or one plugged in again.
  bool Reopen() override;
  // The last failed Open in the language of `strings`: refused for
  // permission, in use, not there, or another cause with the system's text.
  std::string OpenFailure(const StringTable& strings) const override;
  // A failure during an exchange: the device gone, or the device failing,
  // each with the system's text.
  std::string FailureText(const StringTable& strings, const std::string& systemText) const override;

  // Called from the event loop when bytes have arrived (the port's
  // ready-read), and also from inside a read that finds new bytes: a
  // handler must not start a second exchange while one runs.
  std::function<void()> onReadyRead;
  // Called once when the device goes away while open, from the event loop
  // or from inside a read or write that finds it gone: a handler must not
  // close or destroy the line there.
  std::function<void()> onDeviceLost;

 private:
  QString DevicePath() const;

  QSerialPort port_;
  std::string error_;
  bool lost_ = false;  // the device went away while open
  std::string lostText_;  // the system's words then
  std::shared_ptr<const DeviceAccess> access_ = std::make_shared<DeviceAccess>();
  bool permissionRefused_ = false;
  bool inUse_ = false;
  bool missing_ = false;
  QString deviceGroup_;
  int32_t baud_ = 0;  // the speed last set
};

}  // namespace quorvane::instrument
