#include "platform/printer_port.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QLocale>
#include <QTcpSocket>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/serial_port.h"

namespace orv::printer_port {
namespace {

int g_timeoutMs = kDefaultTimeoutMs;
Sink g_sink;

[[noreturn]] void fail(const QString &text) { throw PortError(text); }

QString sysError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Sends what the sink or the device should get; true when the sink took it.
bool toSink(Kind kind, const QString &device, const QByteArray &bytes) {
  if (!g_sink) return false;
  g_sink(kind, device, bytes);
  return true;
}

int remainingMs(const QDeadlineTimer &deadline) {
  const qint64 ms = deadline.remainingTime();
  return ms < 0 ? 0 : int(ms);
}

void writeDeviceFile(const QString &path, const QByteArray &bytes) {
  const QByteArray name = QFile::encodeName(path);
  // Non-blocking, so that neither a FIFO without reader nor a stalled printer can hang
  // the till: the open fails at once, a full device is waited for with a time-out.
  const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_APPEND);
  if (fd < 0) {
    const int err = errno;
    fail(QStringLiteral("프린터 장치를 열 수 없습니다: ") + path + " (" + sysError(err) + ")");
  }
  // A slow printer may take long over a long job; only one that stops taking bytes fails.
  QDeadlineTimer stall(g_timeoutMs);
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n > 0) {
      done += n;
      stall.setRemainingTime(g_timeoutMs);
      continue;
    }
    const int err = n < 0 ? errno : EAGAIN;
    if (err == EINTR) continue;
    if (err != EAGAIN && err != EWOULDBLOCK) {
      ::close(fd);
      fail(QStringLiteral("프린터에 쓸 수 없습니다: ") + path + " (" + sysError(err) + ")");
    }
    pollfd p{fd, POLLOUT, 0};
    const int r = ::poll(&p, 1, remainingMs(stall));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ::close(fd);
      fail(QStringLiteral("프린터 응답 시간이 지났습니다: ") + path);
    }
    if ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLOUT)) {
      ::close(fd);
      fail(QStringLiteral("프린터에 쓸 수 없습니다: ") + path);
    }
  }
  if (::close(fd) != 0) {
    const int err = errno;
    fail(QStringLiteral("프린터 장치를 닫을 수 없습니다: ") + path + " (" + sysError(err) + ")");
  }
}

// Bytes handed to the kernel that the printer has not acknowledged yet; -1 (and err set)
// when the socket cannot tell.
qint64 sendQueue(int fd, int *err) {
  int queued = 0;
  if (::ioctl(fd, SIOCOUTQ, &queued) == 0) return queued;
  *err = errno;
  return -1;
}

QString unsentText(const QString &device, qint64 unsent) {
  return QStringLiteral("프린터 응답 시간이 지났습니다: ") + device + " (" +
         QLocale(QLocale::Korean).toString(unsent) + QStringLiteral("바이트를 보내지 못했습니다)");
}

QString socketError(const QTcpSocket &s) {
  switch (s.error()) {
    case QAbstractSocket::ConnectionRefusedError: return QStringLiteral("연결 거부");
    case QAbstractSocket::HostNotFoundError: return QStringLiteral("주소를 찾을 수 없음");
    case QAbstractSocket::SocketTimeoutError: return QStringLiteral("시간 초과");
    case QAbstractSocket::RemoteHostClosedError: return QStringLiteral("프린터가 연결을 끊음");
    case QAbstractSocket::NetworkError: return QStringLiteral("네트워크 오류");
    default: return s.errorString();
  }
}

[[noreturn]] void failWrite(const QString &device, int err) {
  fail(QStringLiteral("프린터에 쓸 수 없습니다: ") + device + " (" + sysError(err) + ")");
}

// Incoming segments while the printer's receive window is closed; -1 when the kernel cannot
// tell. A printer with a full buffer keeps answering the kernel's window probes while it
// prints, and may reopen its window only once that buffer is nearly empty, seconds later
// for a slow printer; one that is stuck answers the probes too, but ever more rarely, as
// the kernel backs them off.
qint64 answersWhileFull(int fd) {
  tcp_info info{};
  socklen_t len = sizeof info;
  if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0 ||
      len < offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd || info.tcpi_snd_wnd != 0)
    return -1;
  return info.tcpi_segs_in;
}

// Sends the job on the connected socket and returns once the printer has acknowledged every
// byte. The time-out counts from the printer's last progress: a byte acknowledged, or an
// answer while its buffer is full, so a slow printer may take long over a long job.
void sendAll(int fd, const QString &device, const QByteArray &bytes) {
  qsizetype sent = 0;
  qint64 pending = bytes.size();
  qint64 answers = -1;
  QDeadlineTimer stall(g_timeoutMs);
  for (;;) {
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        sent += n;
        continue;
      }
      const int err = n < 0 ? errno : EAGAIN;
      if (err == EINTR) continue;
      if (err != EAGAIN && err != EWOULDBLOCK) failWrite(device, err);
      break;
    }
    int err = 0;
    const qint64 queued = sendQueue(fd, &err);
    // Asked after the queue: a reset sets the error before it empties the queue.
    int pendingErr = 0;
    socklen_t len = sizeof pendingErr;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pendingErr, &len) != 0) pendingErr = errno;
    if (pendingErr != 0) err = pendingErr;
    if (err != 0) failWrite(device, err);
    const qint64 left = (bytes.size() - sent) + queued;
    if (left == 0) return;
    const qint64 nowAnswers = answersWhileFull(fd);
    const bool answered = nowAnswers >= 0 && answers >= 0 && nowAnswers != answers;
    answers = nowAnswers;
    if (left < pending || answered) {
      pending = std::min(pending, left);
      stall.setRemainingTime(g_timeoutMs);
    } else if (stall.hasExpired()) {
      fail(unsentText(device, left));
    }
    // An acknowledgement wakes poll only when it frees room for more: look again shortly.
    pollfd p{fd, short(sent < bytes.size() ? POLLOUT : 0), 0};
    ::poll(&p, 1, std::min(10, std::max(1, remainingMs(stall))));
  }
}

// Drops what the printer has not taken: a plain close would still deliver the kernel's
// queue, and a printer that reads again later would print the tail of a job the cashier
// was told had failed.
void abortConnection(QTcpSocket &s) {
  const int fd = int(s.socketDescriptor());
  if (fd >= 0) {
    const linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  }
  s.abort();
}

}  // namespace

PortError::PortError(const QString &text) : std::runtime_error(text.toStdString()) {}

void SetTimeoutMs(int ms) { g_timeoutMs = ms > 0 ? ms : 1; }
void SetCaptureSink(Sink sink) { g_sink = std::move(sink); }

bool ParseTcp(const QString &device, QString *host, quint16 *port) {
  if (!device.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) return false;
  const QString rest = device.mid(4).trimmed();
  QString h = rest;
  int number = 9100;
  const int colon = rest.lastIndexOf(':');
  if (colon >= 0) {
    h = rest.left(colon);
    bool ok = false;
    number = rest.mid(colon + 1).toInt(&ok);
    if (!ok || number < 1 || number > 65535) return false;
  }
  if (h.isEmpty()) return false;
  if (host) *host = h;
  if (port) *port = quint16(number);
  return true;
}

void WriteDevice(const QString &device, const QByteArray &bytes) {
  if (device.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) return WriteTcp(device, bytes);
  if (toSink(Kind::DeviceFile, device, bytes)) return;
  writeDeviceFile(device, bytes);
}

void WriteTcp(const QString &device, const QByteArray &bytes) {
  QString host;
  quint16 port = 0;
  if (!ParseTcp(device, &host, &port))
    fail(QStringLiteral("프린터 주소가 잘못되었습니다: ") + device);
  if (toSink(Kind::Tcp, device, bytes)) return;
  QTcpSocket s;
  s.connectToHost(host, port);
  if (!s.waitForConnected(g_timeoutMs)) {
    const QString why = socketError(s);
    s.abort();
    fail(QStringLiteral("프린터에 연결할 수 없습니다: ") + device + " (" + why + ")");
  }
  try {
    sendAll(int(s.socketDescriptor()), device, bytes);
  } catch (const PortError &) {
    abortConnection(s);
    throw;
  }
  s.disconnectFromHost();
  if (s.state() != QAbstractSocket::UnconnectedState && !s.waitForDisconnected(g_timeoutMs)) {
    const QString why = socketError(s);
    abortConnection(s);
    fail(QStringLiteral("프린터 연결을 닫을 수 없습니다: ") + device + " (" + why + ")");
  }
}

namespace {
// The shared serial port at the printer's line settings.
void openSerial(serial::Port &port, const QString &device) {
  port.SetDevicePath(device);
  port.SetSettings(QStringLiteral("9600,N,8,1"));
  try {
    port.Open();
  } catch (const serial::SerialError &e) {
    fail(QStringLiteral("포트를 열 수 없습니다: ") + device + " (" + e.Description + ")");
  }
}
}  // namespace

void WriteSerial(const QString &device, const QByteArray &bytes) {
  if (bytes.isEmpty()) return;
  if (toSink(Kind::Serial, device, bytes)) return;
  const QDeadlineTimer deadline(g_timeoutMs);
  serial::Port port;
  openSerial(port, device);
  try {
    port.Output(bytes, std::max(1, remainingMs(deadline)));
  } catch (const serial::SerialError &e) {
    port.Close();
    fail(QStringLiteral("포트에 쓸 수 없습니다: ") + device + " (" + e.Description + ")");
  }
  port.Close();
}

void CheckSerial(const QString &device) {
  if (toSink(Kind::Serial, device, QByteArray())) return;
  serial::Port port;
  openSerial(port, device);
  port.Close();
}

void AppendStandInFile(const QString &path, const QByteArray &bytes) {
  if (toSink(Kind::StandInFile, path, bytes)) return;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
    fail(QStringLiteral("포트를 열 수 없습니다: ") + path + " (" + f.errorString() + ")");
  if (f.write(bytes) != bytes.size() || !f.flush())
    fail(QStringLiteral("포트에 쓸 수 없습니다: ") + path + " (" + f.errorString() + ")");
  f.close();
  if (f.error() != QFileDevice::NoError)
    fail(QStringLiteral("포트를 닫을 수 없습니다: ") + path + " (" + f.errorString() + ")");
}

}  // namespace orv::printer_port
