#pragma once
// An X server of the test's own (Xvfb, no window manager), xdotool to type at it as a
// keyboard does, and a poll on a condition for the programs that run on it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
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

// True when Xvfb and xdotool are both installed.
inline bool HaveXvfb() {
  return !QStandardPaths::findExecutable("Xvfb").isEmpty() &&
         !QStandardPaths::findExecutable("xdotool").isEmpty();
}

// xdotool's answer, trimmed; empty when it failed (a search that found nothing). An empty
// display leaves the one in the environment.
inline QString Xdotool(const QStringList &args, const QString &display = {}) {
  QProcess p;
  if (!display.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
  }
  p.start(QStandardPaths::findExecutable("xdotool"), args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// An Xvfb of the test's own; killed with the object.
class XvfbServer {
 public:
  XvfbServer() = default;
  XvfbServer(const XvfbServer &) = delete;
  XvfbServer &operator=(const XvfbServer &) = delete;
  ~XvfbServer() { Stop(); }

  // One screen of that size ("1024x768"); false with what Xvfb said in *said.
  bool Start(const QString &size, QByteArray *said) {
    display_ = StartXvfb(server_, QStandardPaths::findExecutable("Xvfb"), size + "x24", said);
    return !display_.isEmpty();
  }
  void Stop() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.kill();
    server_.waitForFinished(10000);
  }
  const QString &Display() const { return display_; }

  // The environment for a Qt program on this server: on X, never on Wayland.
  QProcessEnvironment Environment(
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) const {
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display_);
    env.remove("WAYLAND_DISPLAY");
    return env;
  }

  QString Xdotool(const QStringList &args) const { return orvtest::Xdotool(args, display_); }

  // Runs this test program again on the server, only the tests the filter names, with the
  // variable `child` set; its output, empty when they all passed.
  QString RunChild(const char *child, const QString &filter, int seconds = 240) const {
    QProcess p;
    QProcessEnvironment env = Environment();
    env.insert(child, "1");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    if (!p.waitForFinished(seconds * 1000)) {
      p.kill();
      p.waitForFinished(10000);
      return "did not end within " + QString::number(seconds) + " s: " +
             QString::fromUtf8(p.readAll());
    }
    const QString out = QString::fromUtf8(p.readAll());
    // Some test ran, and none failed or skipped.
    const bool passed = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
                        out.contains(QRegularExpression(R"(\[  PASSED  \] [1-9])")) &&
                        !out.contains("[  SKIPPED ]");
    return passed ? QString() : out.isEmpty() ? QStringLiteral("no output") : out;
  }

 private:
  QProcess server_;
  QString display_;
};

}  // namespace orvtest

// Skips the test where Xvfb or xdotool is missing; fails it on CI, which must have them.
#define ORV_NEEDS_XVFB()                                                               \
  do {                                                                                 \
    if (!orvtest::HaveXvfb()) {                                                        \
      if (!qEnvironmentVariableIsEmpty("CI"))                                          \
        FAIL() << "Xvfb or xdotool missing: scripts/install-deps.sh installs them";    \
      GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh installs them)"; \
    }                                                                                  \
  } while (0)
