// The sign-pad simulator as the README has people start it: in the background of a shell
// that ends, it stays and answers; a starter that reads its output through a pipe ends it
// by going away.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include "sim_process.h"
#include "test_support.h"

namespace {

// Sends one SIGN request on the pad's device; the answer's first field, empty without one.
QByteArray Sign(const QString &device) {
  const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  if (fd < 0) return {};
  termios t{};
  if (tcgetattr(fd, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
  }
  const QByteArray body = "SIGN\x1c" "1234\x1c" "5000";
  char lrc = '\x03';
  for (char c : body) lrc ^= c;
  const QByteArray frame = '\x02' + body + '\x03' + lrc;
  QByteArray got;
  if (::write(fd, frame.constData(), size_t(frame.size())) == frame.size()) {
    QDeadlineTimer deadline(20000);
    while (!got.contains('\x03') && !deadline.hasExpired()) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[512];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) got.append(buf, int(n));
    }
  }
  ::close(fd);
  const int stx = int(got.indexOf('\x02'));
  return stx < 0 ? QByteArray() : got.mid(stx + 1).split('\x1c').value(0);
}

}  // namespace

TEST(SignPadSimulator, StaysWhenItsShellEndsAndEndsWithAReaderThatGoes) {
  auto dir = orvtest::MakeTempDir();
  const QString out = dir->filePath("pad.txt"), pidFile = dir->filePath("pad.pid");
  QProcess shell;
  shell.start("/bin/sh", {"-c", "\"$0\" --pty > \"$1\" 2>&1 & echo $! > \"$2\"",
                          vantest::SimPath("orvvansim-signpad"), out, pidFile});
  ASSERT_TRUE(shell.waitForFinished(30000));
  QFile pf(pidFile);
  ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
  const pid_t pid = pid_t(pf.readAll().trimmed().toLongLong());
  ASSERT_GT(pid, 0);
  struct Stop {
    pid_t pid;
    ~Stop() { ::kill(pid, SIGTERM); }
  } stop{pid};
  QString device;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QFile f(out);
    if (f.open(QIODevice::ReadOnly)) device = QString::fromLocal8Bit(f.readLine()).trimmed();
    return device.startsWith("pty ");
  }, 30000));
  device = device.mid(4);
  EXPECT_EQ(Sign(device), "DONE");
  QThread::msleep(1000);  // well past its old check for a starter that is gone
  EXPECT_EQ(Sign(device), "DONE");

  // Through a pipe whose reader has what it wanted: the pad ends, so the shell does.
  QProcess piped;
  piped.start("/bin/sh", {"-c", "\"$0\" --pty | head -n 1", vantest::SimPath("orvvansim-signpad")});
  ASSERT_TRUE(piped.waitForFinished(60000)) << "the pad outlived its reader";
  EXPECT_TRUE(piped.readAllStandardOutput().startsWith("pty "));
}
