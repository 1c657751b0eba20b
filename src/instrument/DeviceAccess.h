#pragma once
// Why a serial device did not open, as the system tells it.

#include <QString>

namespace quorvane::instrument {

// What the system says of a serial device that a port could not open:
// whether the user is refused it for permission, and the group the device
// belongs to. The program asks the system; tests answer in its place (a
// test run as root is refused nothing).
class DeviceAccess {
 public:
  virtual ~DeviceAccess() = default;
  // True when the user may not open `device` for reading and writing.
  virtual bool PermissionRefused(const QString& device) const;
  // The name of the device's group, its number when the group has no name,
  // or "" when the device cannot be looked at.
  virtual QString Group(const QString& device) const;
};

}  // namespace quorvane::instrument
