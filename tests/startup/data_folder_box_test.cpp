// Preparing the demo in a data folder the program cannot write: the line on stderr, and
// the box too when there is a screen to show it on.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "test_support.h"
#include "xvfb_server.h"

using orvtest::WaitFor;

TEST(DataFolderBox, PreparingOnAScreenShowsTheBox) {
  ORV_NEEDS_XVFB();
  auto tmp = orvtest::MakeTempDir();
  // Under a plain file: no one can make the folder, root neither.
  QFile blocker(tmp->filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString folder = tmp->filePath("file/data");

  orvtest::XvfbServer x;
  QByteArray said;
  ASSERT_TRUE(x.Start("1024x768", &said)) << "Xvfb: " << said.toStdString();

  QProcess program;
  QProcessEnvironment env = x.Environment();
  env.insert("ORVPOS_HOME", folder);
  env.insert("HOME", tmp->path());
  program.setProcessEnvironment(env);
  program.start(ORVPOS_PROGRAM, {"--init-demo"});
  ASSERT_TRUE(program.waitForStarted(10000));
  auto boxShown = [&] { return !x.Xdotool({"search", "--name", QStringLiteral("실행오류")}).isEmpty(); };
  EXPECT_TRUE(WaitFor(
      [&] { return boxShown() || program.waitForFinished(100); }, 120));
  EXPECT_EQ(program.state(), QProcess::Running) << "ended without a box";
  program.kill();
  program.waitForFinished(10000);
  const QString err = QString::fromUtf8(program.readAllStandardError());
  EXPECT_TRUE(err.contains(QStringLiteral("데이터 폴더에 쓸 수 없습니다 : ") + folder)) << err.toStdString();
}
