#pragma once
// What the system says of the serial devices: which there are, and why one
// did not open.

#include <QString>
#include <QStringList>

namespace quorvane::instrument {

// The machine's serial devices, and what the system says of a device that a
// port could not open: whether the user is refused it for permission, and
// the group the device belongs to. The program asks the system; tests
// answer in its place (a test run as root is refused nothing, and the
// devices a test sees are its own).
class DeviceAccess {
 public:
  virtual ~DeviceAccess() = default;
  // The serial devices the machine has, by path ("/dev/ttyS0",
  // "/dev/ttyUSB0", "/dev/ttyACM0"), in the order of their names.
  virtual QStringList SerialDevices() const;
  // True when the user may not open `device` for reading and writing.
  virtual bool PermissionRefused(const QString& device) const;
  // The name of the device's group, its number when the group has no name,
  // or "" when the device cannot be looked at.
  virtual QString Group(const QString& device) const;
};

// Orders device paths as a person counts them: "/dev/ttyS2" before
// "/dev/ttyS10", each kind of device together.
void SortDevices(QStringList& devices);

}  // namespace quorvane::instrument
