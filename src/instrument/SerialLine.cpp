#include "instrument/SerialLine.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "common/StringTable.h"

namespace quorvane::instrument {

SerialLine::SerialLine(const QString& device) {
  port_.setPortName(device);
  QObject::connect(&port_, &QSerialPort::readyRead, [this] {
    if (onReadyRead) onReadyRead();
  });
  // Linux reports a device that went away as a failed read (a pulled USB
  // adapter, a closed pseudo-terminal master); the flag stays until the
  // next open, whatever clears the port's error meanwhile.
  QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
    if (!port_.isOpen() || (e != QSerialPort::ResourceError && e != QSerialPort::ReadError) || lost_) return;
    lost_ = true;
    lostText_ = port_.errorString().toStdString();
    error_ = "The serial device " + port_.portName().toStdString() + " is gone (" + port_.errorString().toStdString() +
             ").";
    if (onDeviceLost) onDeviceLost();
  });
}

SerialLine::~SerialLine() { Close(); }

QString SerialLine::DeviceForPort(int comPort, const QString& overridePath) {
  if (!overridePath.isEmpty()) return overridePath;
  return QStringLiteral("/dev/ttyS%1").arg(std::max(comPort - 1, 0));
}

int SerialLine::PortOfDevice(const QString& device) {
  static const QString prefix = QStringLiteral("/dev/ttyS");
  if (!device.startsWith(prefix)) return 0;
  bool ok = false;
  const QStringView digits = QStringView(device).mid(prefix.size());
  const int index = digits.toInt(&ok);
  // The plain number only: not "+1", " 1" or "01".
  return ok && index >= 0 && index < 32767 && QString::number(index) == digits ? index + 1 : 0;
}

void SerialLine::SetDevice(const QString& device) {
  Close();
  port_.setPortName(device);
}

// The port gives a device under /dev by its name alone.
QString SerialLine::DevicePath() const {
  const QString name = port_.portName();
  return name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
}

void SerialLine::SetDeviceAccess(std::shared_ptr<const DeviceAccess> access) {
  if (access) access_ = std::move(access);
}

bool SerialLine::Open(int32_t baud) {
  if (port_.isOpen()) port_.close();
  lost_ = false;
  permissionRefused_ = false;
  inUse_ = false;
  missing_ = false;
  deviceGroup_.clear();
  baud_ = baud;
  if (!port_.open(QIODevice::ReadWrite)) {
    error_ = port_.errorString().toStdString();
    missing_ = port_.error() == QSerialPort::DeviceNotFoundError;
    // The port reports as a permission error both the device's own refusal
    // and a device that is taken: the lock file of another program (or of
    // another port of this one), or a device another program opened for
    // itself alone. Only the device's refusal is one; the rest is a device
    // in use.
    const QString device = DevicePath();
    if (access_->PermissionRefused(device)) {
      permissionRefused_ = true;
      deviceGroup_ = access_->Group(device);
    } else {
      inUse_ = port_.error() == QSerialPort::PermissionError;
    }
    return false;
  }
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  return SetSpeed(baud);
}

void SerialLine::Drain() {
  if (!port_.isOpen()) return;
  port_.flush();
  while (port_.bytesToWrite() > 0)
    if (!port_.waitForBytesWritten(5000)) break;
  const int fd = static_cast<int>(port_.handle());
  if (fd >= 0) ::tcdrain(fd);
}

// QSerialPort puts back, when it closes, the line settings the device had
// when it was opened: the last bytes would then reach the unit at a speed it
// does not listen to, and the next program on the port would find the old
// speed. The line keeps its settings instead: the port is closed on a
// stand-in descriptor, and the device itself is released afterwards.
void SerialLine::Close() {
  if (!port_.isOpen()) return;
  if (!lost_) Drain();
  const int fd = static_cast<int>(port_.handle());
  const int device = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
  const int standIn = device >= 0 ? ::open("/dev/null", O_RDWR | O_CLOEXEC) : -1;
  const bool swapped = standIn >= 0 && ::dup3(standIn, fd, O_CLOEXEC) == fd;
  if (standIn >= 0) ::close(standIn);
  port_.close();
  port_.clearError();
  if (device >= 0) {
    if (swapped) {
#ifdef TIOCNXCL
      ::ioctl(device, TIOCNXCL);
#endif
    }
    ::close(device);
  }
}

bool SerialLine::SetSpeed(int32_t baud) {
  if (port_.isOpen()) Drain();
  if (!port_.isOpen() || !port_.setBaudRate(baud)) {
    error_ = port_.isOpen() ? port_.errorString().toStdString() : "The serial port is not open.";
    return false;
  }
  baud_ = baud;
  return true;
}

// A pseudo-terminal has no modem lines: refusing them is not an error.
void SerialLine::SetDtr(bool on) {
  port_.setDataTerminalReady(on);
  port_.clearError();
}

void SerialLine::SetRts(bool on) {
  port_.setRequestToSend(on);
  port_.clearError();
}

int SerialLine::BytesWaiting() {
  if (!port_.isOpen()) return 0;
  port_.waitForReadyRead(0);
  return static_cast<int>(port_.bytesAvailable());
}

int SerialLine::BytesBuffered() { return port_.isOpen() ? static_cast<int>(port_.bytesAvailable()) : 0; }

std::string SerialLine::TakeAll() {
  const QByteArray bytes = port_.readAll();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void SerialLine::DiscardInput() {
  if (!port_.isOpen()) return;
  port_.waitForReadyRead(0);
  port_.readAll();
  port_.clear(QSerialPort::Input);
}

bool SerialLine::Write(std::string_view bytes) {
  if (!port_.isOpen()) {
    error_ = "The serial port is not open.";
    return false;
  }
  if (port_.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
      !port_.waitForBytesWritten(5000)) {
    error_ = port_.errorString().toStdString();
    return false;
  }
  return true;
}

bool SerialLine::WaitForData(int ms) {
  if (!port_.isOpen()) return false;
  if (port_.bytesAvailable() > 0) return true;
  return port_.waitForReadyRead(ms);
}

std::string SerialLine::ErrorText() const { return error_; }

QString SerialLine::OpenFailureText(const QString& permissionText, const QString& inUseText) const {
  if (inUse_) return inUseText.arg(DevicePath());
  if (!permissionRefused_) return QString::fromStdString(error_);
  // A device that cannot be looked at belongs, on most systems, to the
  // serial devices' usual group.
  return permissionText.arg(DevicePath(), deviceGroup_.isEmpty() ? QStringLiteral("dialout") : deviceGroup_);
}

bool SerialLine::Reopen() {
  if (port_.isOpen() && !lost_) return true;
  if (port_.isOpen()) port_.close();
  return Open(baud_ > 0 ? baud_ : 38400);
}

namespace {

// `text` with %1 and %2 given.
std::string Filled(std::string text, const std::string& one, const std::string& two = {}) {
  for (const auto& [mark, value] : {std::pair<std::string, const std::string&>{"%1", one}, {"%2", two}})
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  return text;
}

// The system's words after a sentence, when there are any.
std::string WithSystemText(std::string sentence, const std::string& systemText) {
  if (!systemText.empty()) sentence += " (" + systemText + ")";
  return sentence;
}

}  // namespace

std::string SerialLine::OpenFailure(const StringTable& strings) const {
  const std::string device = DevicePath().toStdString();
  if (inUse_ || permissionRefused_)
    return OpenFailureText(QString::fromStdString(strings.Text(kTextSerialPermission)),
                           QString::fromStdString(strings.Text(kTextSerialInUse)))
        .toStdString();
  return WithSystemText(Filled(strings.Text(missing_ ? kTextSerialMissing : kTextSerialOpenFailed), device),
                        port_.isOpen() ? std::string() : error_);
}

std::string SerialLine::FailureText(const StringTable& strings, const std::string& systemText) const {
  const std::string device = DevicePath().toStdString();
  // The system's words, without the line's own sentence around them.
  const std::string system = lost_ ? lostText_ : systemText;
  return WithSystemText(Filled(strings.Text(lost_ ? kTextSerialGone : kTextSerialFailed), device), system);
}

std::optional<ModemLines> SerialLine::ModemStatus() {
  if (!port_.isOpen()) return std::nullopt;
  const QSerialPort::PinoutSignals pins = port_.pinoutSignals();
  if (port_.error() != QSerialPort::NoError) {
    // A pseudo-terminal has no modem lines.
    port_.clearError();
    return std::nullopt;
  }
  return ModemLines{pins.testFlag(QSerialPort::DataCarrierDetectSignal), pins.testFlag(QSerialPort::RingIndicatorSignal),
                    pins.testFlag(QSerialPort::DataSetReadySignal), pins.testFlag(QSerialPort::ClearToSendSignal)};
}

}  // namespace quorvane::instrument
