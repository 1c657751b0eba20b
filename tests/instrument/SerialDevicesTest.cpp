// The serial devices by name: COM port numbers and their devices, the order
// the machine's devices are offered in, and a port that another holds told
// apart from one refused for permission and from a missing device.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "instrument/DeviceAccess.h"
#include "instrument/SerialLine.h"
#include "support/PeerTerminal.h"

namespace quorvane::instrument {
namespace {

TEST(SerialDevices, ComPortsAndTheirDevices) {
  const struct {
    const char* device;
    int port;  // 0: not a COM port
  } cases[] = {{"/dev/ttyS0", 1}, {"/dev/ttyS3", 4},    {"/dev/ttyS12", 13}, {"/dev/ttyUSB0", 0},
               {"/dev/ttyS", 0},  {"/dev/ttyS01", 0},   {"/dev/ttyS+1", 0},  {"/dev/pts/6", 0},
               {"ttyS0", 0},      {"/dev/ttyS0x", 0},   {"", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(SerialLine::PortOfDevice(QString::fromLatin1(c.device)), c.port) << c.device;
    if (c.port > 0) {
      EXPECT_EQ(SerialLine::DeviceForPort(c.port, {}), QString::fromLatin1(c.device));
    }
  }
  // A device named in the settings stands for the port.
  EXPECT_EQ(SerialLine::DeviceForPort(2, "/dev/ttyACM0"), "/dev/ttyACM0");
}

TEST(SerialDevices, DevicesAreOfferedInTheOrderPeopleCountThem) {
  QStringList devices = {"/dev/ttyUSB10", "/dev/ttyS10", "/dev/ttyACM0", "/dev/ttyS2", "/dev/ttyUSB2", "/dev/ttyS0"};
  SortDevices(devices);
  EXPECT_EQ(devices, (QStringList{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB2",
                                  "/dev/ttyUSB10"}));
}

// The system's answer about the device, given by the test: a test run as
// root is refused nothing.
struct AnsweredAccess : DeviceAccess {
  bool refused = false;
  bool PermissionRefused(const QString&) const override { return refused; }
  QString Group(const QString&) const override { return QStringLiteral("dialout"); }
};

const QString kPermission = QStringLiteral("refused %1 (%2)");
const QString kInUse = QStringLiteral("%1 is in use");

// A device another port holds (here a second port of the same program, as
// when a window is opened twice on one device) is in use, not refused for
// permission; once the other lets go, it opens.
TEST(SerialDevices, ADeviceAnotherPortHoldsIsInUse) {
  testsupport::PeerTerminal pty;
  const QString device = QString::fromStdString(pty.Path());
  SerialLine first(device);
  ASSERT_TRUE(first.Open(9600)) << first.ErrorText();
  SerialLine second(device);
  EXPECT_FALSE(second.Open(9600));
  EXPECT_TRUE(second.InUse());
  EXPECT_FALSE(second.PermissionRefused());
  EXPECT_EQ(second.OpenFailureText(kPermission, kInUse), device + " is in use");
  first.Close();
  EXPECT_TRUE(second.Open(9600)) << second.ErrorText();
  EXPECT_FALSE(second.InUse());
}

TEST(SerialDevices, ARefusedOrMissingDeviceIsNotInUse) {
  QTemporaryDir dir;
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused);
    const QString device = dir.filePath("ttyUSB7");
    SerialLine line(device);
    auto access = std::make_shared<AnsweredAccess>();
    access->refused = refused;
    line.SetDeviceAccess(access);
    EXPECT_FALSE(line.Open(9600));
    EXPECT_FALSE(line.InUse());
    EXPECT_EQ(line.PermissionRefused(), refused);
    const QString text = line.OpenFailureText(kPermission, kInUse);
    EXPECT_EQ(text.toStdString(), refused ? "refused " + device.toStdString() + " (dialout)" : line.ErrorText());
  }
}

}  // namespace
}  // namespace quorvane::instrument
