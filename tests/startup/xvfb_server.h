#pragma once
// An X server of the test's own (Xvfb, no window manager), and a poll on a condition for
// the programs that run on it.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QThread>
#include <functional>

namespace orvtest {

// True once done() holds, false when it did not within the seconds.
inline bool WaitFor(const std::function<bool()> &done, int seconds) {
  QDeadlineTimer deadline(seconds * 1000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(100);
  }
  return true;
}

// Starts Xvfb with one screen of size ("1024x768x24") on a display it picks itself and
// returns ":n"; empty when it named none, with what it said in *said.
inline QString StartXvfb(QProcess &server, const QString &xvfb, const QString &size,
                         QByteArray *said) {
  // -noreset: a server resets when its last client leaves, and drops a program whose
  // connection came in meanwhile; a short xdotool call before the program is up does that.
  server.start(xvfb, {"-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp", "-noreset"});
  if (!server.waitForStarted(30000)) return {};
  QByteArray out;
  WaitFor(
      [&] {
        server.waitForReadyRead(100);
        out += server.readAllStandardOutput();
        return out.contains('\n') || server.state() == QProcess::NotRunning;
      },
      60);
  bool ok = false;
  const int display = out.trimmed().toInt(&ok);
  if (!ok) {
    *said = out + server.readAllStandardError();
    return {};
  }
  return ":" + QString::number(display);
}

}  // namespace orvtest
