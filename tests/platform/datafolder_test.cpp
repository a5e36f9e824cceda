#include "platform/datafolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "test_support.h"

namespace {
QByteArray Read(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}
}  // namespace

// A process given the pid of one that crashed mid-write finds that one's temporary files under
// the names it uses itself: its writes still go through, and leave none behind. Run in a child of
// its own, whose writes are counted from its first.
TEST(WriteWhole, ALeftoverOfACrashedProcessWithTheSamePidDoesNotBlockAWrite) {
  const QString folder = qEnvironmentVariable("ORVPOS_WRITE_WHOLE_CHILD");
  const int writes = 8;
  if (folder.isEmpty()) {
    auto dir = orvtest::MakeTempDir();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVPOS_WRITE_WHOLE_CHILD", dir->path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=WriteWhole.ALeftoverOfACrashedProcessWithTheSamePidDoesNotBlockAWrite"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    EXPECT_EQ(Read(QDir(dir->path()).filePath("card.json")), QByteArray("new") + QByteArray::number(writes - 1));
    EXPECT_EQ(QDir(dir->path()).entryList({"*.partial"}, QDir::Files), QStringList());
    return;
  }
  const QString path = QDir(folder).filePath("card.json");
  ASSERT_EQ(orv::datafolder::WriteWhole(path, "old"), QString());
  // The names this process's next writes take: a leftover half written under each.
  for (int n = 1; n < writes; ++n) {
    QFile left(path + QStringLiteral(".%1-%2.partial").arg(::getpid()).arg(n));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("{\"half");
  }
  for (int n = 1; n < writes; ++n) {
    const QByteArray bytes = "new" + QByteArray::number(n);
    ASSERT_EQ(orv::datafolder::WriteWhole(path, bytes), QString()) << n;
    EXPECT_EQ(Read(path), bytes);
  }
}
