/*
 * Turns a COM number or device path and a settings text into a configured QSerialPort, and moves
 * bytes through it. The property setters only store values; Open resolves the device, parses the
 * settings and applies them, and reading or writing before it or after Close throws. Errors inside
 * Port leave as SerialError through fail, which does not return. Arriving bytes come in through
 * readyRead, so OnComm needs a running event loop.
 */
#include "platform/serial_port.h"

#include "platform/dialogs.h"

namespace orv::serial {

// what() carries number and text together, as in "[8005]...", while Description keeps the bare
// text for messages that are built around it.
SerialError::SerialError(int number, const QString &description)
    : std::runtime_error(QString("[%1]%2").arg(number).arg(description).toStdString()),
      Number(number),
      Description(description) {}

QString DevicePath(int port) {
  // The override is looked up before the range check, so it can also name a device for port 0. A
  // variable set to nothing counts as unset: port 3 then gives /dev/ttyS2.
  const QString env = qEnvironmentVariable(QString("ORVPOS_COM%1").arg(port).toLatin1().constData());
  if (!env.isEmpty()) return env;
  return port > 0 ? QString("/dev/ttyS%1").arg(port - 1) : QString();
}

std::optional<LineSettings> ParseSettings(const QString &text) {
  const QStringList parts = text.split(',');
  // split keeps empty fields, so "9600,N,8," still has four parts and is turned down only at the
  // stop bits.
  if (parts.size() != 4) return std::nullopt;
  LineSettings s;
  bool ok = false;
  s.baud = parts[0].trimmed().toInt(&ok);
  if (!ok || s.baud <= 0) return std::nullopt;

  const QString parity = parts[1].trimmed().toUpper();
  if (parity == "N") s.parity = QSerialPort::NoParity;
  else if (parity == "E") s.parity = QSerialPort::EvenParity;
  else if (parity == "O") s.parity = QSerialPort::OddParity;
  else if (parity == "M") s.parity = QSerialPort::MarkParity;
  else if (parity == "S") s.parity = QSerialPort::SpaceParity;
  else return std::nullopt;

  const int data = parts[2].trimmed().toInt(&ok);
  if (!ok || data < 5 || data > 8) return std::nullopt;
  // The enum's values are the bit counts themselves, so a number checked to be 5 to 8 casts
  // directly.
  s.dataBits = QSerialPort::DataBits(data);

  const QString stop = parts[3].trimmed();
  if (stop == "1") s.stopBits = QSerialPort::OneStop;
  else if (stop == "1.5") s.stopBits = QSerialPort::OneAndHalfStop;
  else if (stop == "2") s.stopBits = QSerialPort::TwoStop;
  else return std::nullopt;
  return s;
}

QSerialPort::FlowControl FlowControlOf(int handshaking) {
  switch (handshaking) {
    case kXonXoff: return QSerialPort::SoftwareControl;
    case kRtsCts:
    case kRtsXonXoff: return QSerialPort::HardwareControl;
    // An unknown number is no error: the port runs without flow control.
    default: return QSerialPort::NoFlowControl;
  }
}

Port::Port(QObject *parent) : QObject(parent) {
  connect(&port_, &QSerialPort::readyRead, this, &Port::received);
}

Port::~Port() { Close(); }

void Port::fail(int number, const QString &description) { throw SerialError(number, description); }

void Port::Open() {
  if (port_.isOpen()) fail(kErrPortOpen, QStringLiteral("포트가 이미 열려 있습니다"));
  // A path set outright wins over the COM number. Path and settings are both checked before the
  // device is touched.
  const QString path = devicePath_.isEmpty() ? DevicePath(commPort_) : devicePath_;
  if (path.isEmpty()) fail(kErrInvalidPort, QStringLiteral("포트 번호가 없습니다"));
  const std::optional<LineSettings> s = ParseSettings(settings_);
  if (!s) fail(kErrInvalidProperty, QStringLiteral("통신 설정을 읽을 수 없습니다: ") + settings_);

  // Kept apart from devicePath_ and commPort_, so DeviceName still names the device in use when
  // those are changed while the port is open.
  device_ = path;
  port_.setPortName(path);
  // Bytes beyond the buffer wait in the device until the program reads.
  port_.setReadBufferSize(inBufferSize_ > 0 ? inBufferSize_ : 0);
  if (!port_.open(QIODevice::ReadWrite)) {
    // The cases need no break: fail always throws.
    switch (port_.error()) {
      case QSerialPort::DeviceNotFoundError: fail(kErrInvalidPort, QStringLiteral("장치가 없습니다"));
      case QSerialPort::PermissionError:
        fail(kErrPortInUse, QStringLiteral("다른 프로그램이 쓰고 있거나 사용 권한이 없습니다"));
      case QSerialPort::OpenError: fail(kErrPortOpen, QStringLiteral("포트가 이미 열려 있습니다"));
      case QSerialPort::UnsupportedOperationError:
        fail(kErrDevice, QStringLiteral("직렬 포트 장치가 아닙니다"));
      case QSerialPort::ResourceError:
        fail(kErrDevice, QStringLiteral("장치가 응답하지 않습니다 (빠졌거나 꺼졌습니다)"));
      default: fail(kErrDevice, QStringLiteral("장치를 열지 못했습니다"));
    }
  }
  // Applied after the open, so that the device itself accepts or refuses each value; the chain
  // stops at the first refusal.
  const bool ok = port_.setBaudRate(s->baud) && port_.setParity(s->parity) &&
                  port_.setDataBits(s->dataBits) && port_.setStopBits(s->stopBits) &&
                  port_.setFlowControl(FlowControlOf(handshaking_));
  if (!ok) {
    // Must come before fail, which throws; otherwise the port would stay open with half its
    // settings applied.
    port_.close();
    fail(kErrCommState, QStringLiteral("장치가 통신 설정 ") + settings_ + QStringLiteral("을 받지 않습니다"));
  }
}

void Port::Close() {
  if (port_.isOpen()) port_.close();
}

bool Port::PortOpen() const { return port_.isOpen(); }

QByteArray Port::Input() {
  if (!port_.isOpen()) fail(kErrPortClosed, QStringLiteral("포트가 열려 있지 않습니다"));
  return port_.readAll();
}

int Port::InBufferCount() {
  if (!port_.isOpen()) fail(kErrPortClosed, QStringLiteral("포트가 열려 있지 않습니다"));
  // Counts what Qt has already buffered, so it stops at the read buffer size even when more waits
  // in the device.
  return int(port_.bytesAvailable());
}

void Port::Output(const QByteArray &bytes, int timeoutMs) {
  if (!port_.isOpen()) fail(kErrPortClosed, QStringLiteral("포트가 열려 있지 않습니다"));
  if (port_.write(bytes) != bytes.size()) fail(kErrDevice, port_.errorString());
  // write only queues. Each round waits afresh for up to timeoutMs, so a long job may take longer
  // in total as long as bytes keep leaving.
  while (port_.bytesToWrite() > 0)
    if (!port_.waitForBytesWritten(timeoutMs)) fail(kErrDevice, port_.errorString());
}

QString Port::DeviceName() const {
  return port_.isOpen() ? device_ : devicePath_.isEmpty() ? DevicePath(commPort_) : devicePath_;
}

void Port::received() {
  // Counts all unread bytes, not just the new ones: at a threshold of 5, 3 bytes raise nothing and
  // 2 more raise OnComm. The threshold is read on each arrival, so a change also acts on an open
  // port.
  if (rThreshold_ > 0 && port_.bytesAvailable() >= rThreshold_) emit OnComm();
}

void ShowOpenFailure(int port, const SerialError &error, const QString &device) {
  const QString title = QStringLiteral("포트열기실패");
  const QString com = QStringLiteral("현재 포트:Com") + QString::number(port);
  const QString works = device + QStringLiteral("가 제대로 작동될수 없습니다.");
  // Open raises this number for a device that does not exist as well as for a missing port number.
  if (error.Number == kErrInvalidPort) {
    dialogs::Info(com + QStringLiteral("가 잘못되었습니다.") + "\r\n" + works, title);
    return;
  }
  // The cashier reads which port failed and why, and can only acknowledge it.
  const QString path = DevicePath(port);
  // The path comes from the COM number, as in "Com2(/dev/ttyS1)"; the brackets go when there is
  // none.
  dialogs::Info(com + (path.isEmpty() ? QString() : "(" + path + ")") +
                    QStringLiteral("를 열지 못했습니다: ") + error.Description + ".\r\n" + works,
                title);
}

}  // namespace orv::serial
