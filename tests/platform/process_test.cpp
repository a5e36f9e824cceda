/*
 * Starts small programs from temporary folders and checks that ending them by path stops those
 * programs and what they started, and nothing else. Each test keeps a program of the same name in
 * a second folder as a control that must go on running. Starting and ending take effect with some
 * delay, so the checks poll with a time limit.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include "test_support.h"

namespace process = orv::process;

namespace {

// A program called tts in a folder of its own.
QString PlaceTts(const QString &dir, const QByteArray &script) {
  const QString path = QDir(dir).filePath("tts");
  if (script.isEmpty()) {
    // A copy gives a running binary whose own path is the placed file, unlike the script, which
    // runs inside a shell.
    QFile::copy(QStandardPaths::findExecutable("sleep"), path);
  } else {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(script);
  }
  QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
  return path;
}

bool Running(const QString &path, int count) {
  return QTest::qWaitFor([&] { return process::ProcessesOf(path).size() == count; }, 3000);
}

}  // namespace

TEST(Process, EndsTheProgramOfThatFolderOnly) {
  const QByteArray script = "#!/bin/sh\nwhile :; do sleep 0.1; done\n";
  struct Case {
    const char *what;
    QByteArray program;  // empty: a copy of a binary
    QStringList args;
  };
  const Case cases[] = {{"script", script, {}}, {"binary", {}, {"30"}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto mine = orvtest::MakeTempDir(), other = orvtest::MakeTempDir();
    const QString tts = PlaceTts(mine->path(), c.program);
    const QString namesake = PlaceTts(other->path(), c.program);

    // Two of ours (one as if left from a crashed run) and one of another folder.
    ASSERT_TRUE(process::StartDetached(tts, c.args, mine->path()));
    // Another working directory, so the program has to be found by its path and not by where it
    // was started.
    ASSERT_TRUE(process::StartDetached(tts, c.args, QDir::tempPath()));
    ASSERT_TRUE(process::StartDetached(namesake, c.args, other->path()));
    ASSERT_TRUE(Running(tts, 2));
    ASSERT_TRUE(Running(namesake, 1));

    EXPECT_EQ(process::EndProcessesOf(tts), 2);
    EXPECT_TRUE(Running(tts, 0));
    EXPECT_TRUE(Running(namesake, 1));
    EXPECT_EQ(process::EndProcessesOf(namesake), 1);
    EXPECT_TRUE(Running(namesake, 0));
  }
}

// A voice program that speaks through other programs: its child, and one whose parent
// ended at once, go with it; another folder's namesake keeps its own.
TEST(Process, WhatTheProgramStartedEndsWithIt) {
  const QByteArray script =
      "#!/bin/sh\n"
      "sleep 300 & echo $! > child\n"
      "sh -c 'sleep 301 & echo $! > orphan'\n"
      "while :; do sleep 0.1; done\n";
  auto mine = orvtest::MakeTempDir(), other = orvtest::MakeTempDir();
  const QString tts = PlaceTts(mine->path(), script);
  const QString namesake = PlaceTts(other->path(), script);
  ASSERT_TRUE(process::StartDetached(tts, {}, mine->path()));
  ASSERT_TRUE(process::StartDetached(namesake, {}, other->path()));
  auto pidIn = [](const QString &file) {
    // The file may not exist yet or may still be empty; both leave 0, and the polling goes on
    // until a number can be read.
    qint64 pid = 0;
    const bool written = QTest::qWaitFor([&] {
      QFile f(file);
      if (f.open(QIODevice::ReadOnly)) pid = f.readAll().trimmed().toLongLong();
      return pid > 0;
    }, 10000);
    EXPECT_TRUE(written) << "no pid in " << file.toStdString();
    return pid;
  };
  auto alive = [](qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    // The state letter follows the last closing bracket and a blank: in "12 (sleep) S 1" it is S.
    // The last bracket is used because the name may contain brackets itself. Z is a process that
    // has ended but was not yet collected, so it counts as dead.
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
  };
  const qint64 child = pidIn(mine->filePath("child")), orphan = pidIn(mine->filePath("orphan"));
  const qint64 otherChild = pidIn(other->filePath("child"));
  ASSERT_GT(child, 0);
  ASSERT_GT(orphan, 0);
  ASSERT_GT(otherChild, 0);
  ASSERT_TRUE(alive(child) && alive(orphan) && alive(otherChild));

  // The result counts the programs found at that path, so the two sleeps that end with it do not
  // raise it above 1.
  EXPECT_EQ(process::EndProcessesOf(tts), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !alive(child) && !alive(orphan); }, 10000));
  EXPECT_TRUE(alive(otherChild));
  EXPECT_EQ(process::EndProcessesOf(namesake), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !alive(otherChild); }, 10000));
}

TEST(Process, NothingRunningNothingEnded) {
  auto dir = orvtest::MakeTempDir();
  EXPECT_EQ(process::EndProcessesOf(QDir(dir->path()).filePath("tts")), 0);
  EXPECT_FALSE(process::StartDetached(QDir(dir->path()).filePath("missing")));
}
