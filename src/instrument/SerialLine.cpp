#include "instrument/SerialLine.h"

namespace quorvane::instrument {

SerialLine::SerialLine(const QString& device) { port_.setPortName(device); }

SerialLine::~SerialLine() { Close(); }

QString SerialLine::DeviceForPort(int comPort, const QString& overridePath) {
  if (!overridePath.isEmpty()) return overridePath;
  return QStringLiteral("/dev/ttyS%1").arg(std::max(comPort - 1, 0));
}

bool SerialLine::Open(int32_t baud) {
  if (port_.isOpen()) port_.close();
  if (!port_.open(QIODevice::ReadWrite)) {
    error_ = port_.errorString().toStdString();
    return false;
  }
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  return SetSpeed(baud);
}

void SerialLine::Close() {
  if (port_.isOpen()) port_.close();
}

bool SerialLine::SetSpeed(int32_t baud) {
  if (!port_.isOpen() || !port_.setBaudRate(baud)) {
    error_ = port_.isOpen() ? port_.errorString().toStdString() : "The serial port is not open.";
    return false;
  }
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

}  // namespace quorvane::instrument
