#include "instrument/DeviceAccess.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace quorvane::instrument {

bool DeviceAccess::PermissionRefused(const QString& device) const {
  const QByteArray path = device.toLocal8Bit();
  return ::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES;
}

QString DeviceAccess::Group(const QString& device) const {
  struct stat node {};
  if (::stat(device.toLocal8Bit().constData(), &node) != 0) return QString();
  std::vector<char> buffer(16384);
  struct group entry {};
  struct group* found = nullptr;
  if (::getgrgid_r(node.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
    return QString::fromLocal8Bit(found->gr_name);
  return QString::number(node.st_gid);
}

}  // namespace quorvane::instrument
