/*
 * Lists the machine's serial ports and asks the system about one that did not open. Permission and
 * group are looked up afresh on each call, and nothing is kept in between. The list is sorted by
 * comparing paths run by run, so numbers inside them count by value.
 */
#include "instrument/DeviceAccess.h"

#include <QSerialPortInfo>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace quorvane::instrument {

QStringList DeviceAccess::SerialDevices() const {
  QStringList devices;
  for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
    const QString path = port.systemLocation();
    if (!path.isEmpty() && !devices.contains(path)) devices << path;
  }
  SortDevices(devices);
  return devices;
}

bool DeviceAccess::PermissionRefused(const QString& device) const {
  const QByteArray path = device.toLocal8Bit();
  // errno means something only once access has failed, hence the order. A missing device gives
  // another error, and so false.
  return ::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES;
}

QString DeviceAccess::Group(const QString& device) const {
  struct stat node {};
  if (::stat(device.toLocal8Bit().constData(), &node) != 0) return QString();
  std::vector<char> buffer(16384);
  struct group entry {};
  struct group* found = nullptr;
  // A group without an entry returns 0 with found null, so both are tested. The name may lie in
  // buffer and is copied out before that goes.
  if (::getgrgid_r(node.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
    return QString::fromLocal8Bit(found->gr_name);
  return QString::number(node.st_gid);
}

namespace {

// A run of digits from `i`, without its leading zeros; `i` moves past it.
QStringView DigitRun(const QString& name, qsizetype& i) {
  while (i < name.size() - 1 && name[i] == u'0' && name[i + 1].isDigit()) ++i;
  // The last digit survives the skipping of zeros: "007" gives "7" and "000" gives "0".
  const qsizetype start = i;
  while (i < name.size() && name[i].isDigit()) ++i;
  return QStringView(name).mid(start, i - start);
}

// Compares two names run by run: digits by their value, the rest by
// character.
bool NameBefore(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      const QStringView x = DigitRun(a, i), y = DigitRun(b, j);
      // Without leading zeros the longer run is the larger number, so 2 comes before 10.
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}

}  // namespace

// Names such as ttyS1 and ttyS01 compare equal and keep their order.
void SortDevices(QStringList& devices) { std::stable_sort(devices.begin(), devices.end(), NameBefore); }

}  // namespace quorvane::instrument
