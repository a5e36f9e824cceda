// Preparing the demo in a data folder the program cannot write: the line on stderr, and
// the box too when there is a screen to show it on.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "test_support.h"
#include "xvfb_server.h"

using orvtest::WaitFor;

TEST(DataFolderBox, PreparingOnAScreenShowsTheBox) {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (xvfb.isEmpty() || xdotool.isEmpty()) {
    if (!qEnvironmentVariableIsEmpty("CI"))
      FAIL() << "Xvfb or xdotool missing: scripts/install-deps.sh installs them";
    GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh installs them)";
  }
  auto tmp = orvtest::MakeTempDir();
  // Under a plain file: no one can make the folder, root neither.
  QFile blocker(tmp->filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString folder = tmp->filePath("file/data");

  QProcess server;
  QByteArray said;
  const QString display = orvtest::StartXvfb(server, xvfb, "1024x768x24", &said);
  ASSERT_FALSE(display.isEmpty()) << "Xvfb: " << said.toStdString();

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ORVPOS_HOME", folder);
  env.insert("DISPLAY", display);
  env.insert("HOME", tmp->path());
  env.remove("QT_QPA_PLATFORM");
  env.remove("WAYLAND_DISPLAY");
  program.setProcessEnvironment(env);
  program.start(ORVPOS_PROGRAM, {"--init-demo"});
  ASSERT_TRUE(program.waitForStarted(10000));
  auto boxShown = [&] {
    QProcess x;
    QProcessEnvironment xenv = QProcessEnvironment::systemEnvironment();
    xenv.insert("DISPLAY", display);
    x.setProcessEnvironment(xenv);
    x.start(xdotool, {"search", "--name", QStringLiteral("실행오류")});
    return x.waitForFinished(30000) && x.exitCode() == 0 &&
           !x.readAllStandardOutput().trimmed().isEmpty();
  };
  EXPECT_TRUE(WaitFor(
      [&] { return boxShown() || program.waitForFinished(100); }, 120));
  EXPECT_EQ(program.state(), QProcess::Running) << "ended without a box";
  program.kill();
  program.waitForFinished(10000);
  const QString err = QString::fromUtf8(program.readAllStandardError());
  EXPECT_TRUE(err.contains(QStringLiteral("데이터 폴더에 쓸 수 없습니다 : ") + folder)) << err.toStdString();
  server.kill();
  server.waitForFinished(10000);
}
