// A PostgreSQL connection still open when main returns: the program ends without a crash.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/db.h"
#include "test_support.h"

namespace {

// What the child leaves open past main: kept in globals, as the program's own are.
orv::db::Connection g_kept;
orv::db::Connection g_joined;  // the same database: one session, one transaction

}  // namespace

// Runs only as the child of the test below.
TEST(DbAtExitChild, LeavesAConnectionOpen) {
  const QString text = qEnvironmentVariable("ORV_DB_EXIT_TEXT");
  if (text.isEmpty()) GTEST_SKIP() << "runs only as a child of DbAtExit";
  g_kept.Open(text);
  ASSERT_EQ(g_kept.OpenRecordset("Select 1").Field(0).toInt(), 1);
  if (qEnvironmentVariable("ORV_DB_EXIT_BUSY") == "1") {
    // A statement kept prepared, a transaction left open by two connections.
    g_kept.QueryKept("Select ? + 1", {1});
    g_kept.Execute("Create Table T(A int)");
    g_joined.Open(text);
    g_kept.BeginTrans();
    g_joined.BeginTrans();
    g_joined.Execute("Insert Into T Values(1)");
  }
}

TEST(DbAtExit, AConnectionLeftOpenPastMainEndsTheProgramCleanly) {
  ORV_REQUIRE_PG();
  const QString text = orvtest::NewPgDatabase();
  for (const char *busy : {"0", "1"}) {
    SCOPED_TRACE(busy);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORV_DB_EXIT_TEXT", text);
    env.insert("ORV_DB_EXIT_BUSY", busy);
    env.insert("ORVPOS_TEST_DATA_ROOT", orvtest::DataRoot() + "/exit-child");
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=DbAtExitChild.*", "--gtest_brief=1"});
    ASSERT_TRUE(p.waitForStarted(30000));
    ASSERT_TRUE(p.waitForFinished(120000));
    const QByteArray out = p.readAllStandardOutput() + p.readAllStandardError();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("1 test"));
    EXPECT_FALSE(out.contains("SKIPPED")) << out.toStdString();
  }
  // What the open transaction wrote was not kept.
  orv::db::Connection c;
  c.Open(text);
  EXPECT_EQ(c.OpenRecordset("Select Count(*) From T").Field(0).toInt(), 0);
}
