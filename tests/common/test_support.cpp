/*
 * Sets up and cleans away what a test program needs around it: a data folder, SQLite files,
 * PostgreSQL databases and child runs of the same binary. The functions that make databases pass
 * connection texts around, and the PostgreSQL ones also note each new name in g_pgDatabases.
 * Environment::TearDown later drops those names over one administrative connection. EngineTest
 * chooses between the two kinds of database by its parameter. The log helpers replace process-wide
 * state and put it back from their destructors.
 */
#include "test_support.h"

#include <libpq-fe.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUuid>
#include <utility>
#include <vector>

#include "core/daily_log.h"
#include "core/pos_settings.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/datafolder.h"
#include "platform/db.h"

namespace orvtest {
namespace {
// Stays null when the folder came from the parent, so the reset in TearDown then deletes nothing.
std::unique_ptr<QTemporaryDir> g_root;
// Template databases are not entered here, so they outlive this process and later ones can copy
// them.
std::vector<QString> g_pgDatabases;
}  // namespace

void Environment::SetUp() {
  // A child test program its parent may kill gets a folder the parent removes.
  const QString given = qEnvironmentVariable("ORVPOS_TEST_DATA_ROOT");
  // A folder that cannot be made falls through to a temporary one.
  if (!given.isEmpty() && QDir().mkpath(given)) {
    orv::datafolder::SetRoot(given);
    return;
  }
  g_root = std::make_unique<QTemporaryDir>();
  orv::datafolder::SetRoot(g_root->path());
}

void Environment::TearDown() {
  if (!g_pgDatabases.empty()) {
    // Clean-up is best effort: if the server cannot be reached, the exception ends here and the
    // test results stand.
    try {
      orv::db::Connection admin;
      admin.Open(PgServerText());
      // FORCE ends sessions still open on the database, which would otherwise make the server
      // refuse the drop.
      for (const QString &name : g_pgDatabases)
        admin.TryExecute("DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)");
    } catch (...) {
    }
  }
  g_root.reset();
}

QString DataRoot() { return orv::datafolder::Root(); }

std::unique_ptr<QTemporaryDir> MakeTempDir() { return std::make_unique<QTemporaryDir>(); }

void TakeBackQuitRequest() {
  // Queued first because exit() has no effect before the loop runs. Inside exec() the timer fires
  // at once and ends it with code 0.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

void ShowActive(QWidget &form) {
  form.show();
  QApplication::setActiveWindow(&form);
}

QString NewSqliteDatabase(const QString &dir, const QString &name) {
  QString text = orv::db::BuildConnectionText("", "SQLite", "", "", QDir(dir).filePath(name));
  orv::db::Connection::CreateDatabase(text);
  return text;
}

QString ChitWhere(const QString &prefix, const QVariant &no, int till, const QString &date) {
  // The day comes from the program's clock, so a test that fixed the clock gets that day and not
  // the real one.
  const QString day = date.isEmpty() ? orv::clock::Now().toString("yyyyMMdd") : date;
  QString where = QStringLiteral("%1Date='%2' AND %1ChtNo=%3").arg(prefix, day, QString::number(no.toLongLong()));
  if (till != 0) where += QStringLiteral(" AND %1PosNo=%2").arg(prefix).arg(till);
  return where;
}

// Qt's offscreen platform reads the screen's size from a JSON file named in QT_QPA_PLATFORM. The
// file's folder is declared before the child process, so it is removed only after the process
// object is gone.
bool RunOnScreen(QSize size, const QString &filter, int passed, QString *out) {
  QTemporaryDir dir;
  const QString config = dir.filePath("screen.json");
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QStringLiteral(R"({"screens":[{"name":"till","x":0,"y":0,"width":%1,"height":%2}]})")
                 .arg(size.width())
                 .arg(size.height())
                 .toUtf8());
  // Closing flushes the text to disk before the child reads it.
  file.close();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ORVPOS_SCREEN_CHILD", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
  // The child runs its filter whole, whichever shard of a sharded run its parent is.
  env.remove("GTEST_TOTAL_SHARDS");
  env.remove("GTEST_SHARD_INDEX");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=" + filter, "--gtest_brief=1"});
  // After four minutes the wait gives up, the result is false and *out holds what was printed so
  // far. The QProcess destructor then kills the child.
  const bool ended = child.waitForFinished(240000);
  *out = QString::fromUtf8(child.readAll());
  // An exit code of 0 is not enough, since a filter that matches no test can also end with it. For
  // passed = 3 the output must hold "[  PASSED  ] 3 tests"; googletest writes the singular for
  // one.
  const QString count = passed == 1 ? QStringLiteral("[  PASSED  ] 1 test")
                                    : QStringLiteral("[  PASSED  ] %1 tests").arg(passed);
  return ended && child.exitCode() == 0 && out->contains(count);
}

QString PgServerText() { return qEnvironmentVariable("ORVPOS_TEST_PG"); }

PGconn *PgSessionOf(const QString &connectionText) {
  const orv::db::ConnectionText ct = orv::db::ParseConnectionText(connectionText);
  // Named variables keep the UTF-8 bytes alive, because the arrays below hold bare pointers into
  // them until the connect call returns.
  const QByteArray host = ct.host().toUtf8(), port = QByteArray::number(ct.port() > 0 ? ct.port() : 5432),
                   user = ct.uid.toUtf8(), pwd = ct.pwd.toUtf8(), db = ct.database.toUtf8();
  // The two arrays pair up by position and both end in a null, which is how libpq finds their end.
  const char *keys[] = {"host", "port", "user", "password", "dbname", nullptr};
  const char *values[] = {host.constData(), port.constData(), user.constData(), pwd.constData(), db.constData(),
                          nullptr};
  // libpq hands back an object for a failed connection too, so the caller checks PQstatus and
  // still calls PQfinish.
  return PQconnectdbParams(keys, values, 0);
}

bool RequirePg() { return !PgServerText().isEmpty(); }

QString NewPgDatabase() {
  orv::db::ConnectionText ct = orv::db::ParseConnectionText(PgServerText());
  QString name = "orvtest_" + QUuid::createUuid().toString(QUuid::Id128).left(16);
  QString text = orv::db::BuildConnectionText(ct.server, "PostgreSQL", ct.uid, ct.pwd, name);
  orv::db::Connection::CreateDatabase(text);
  // Noted only after the creation succeeded; a throw above leaves nothing to drop.
  g_pgDatabases.push_back(name);
  return text;
}

namespace {
// Quoting allows characters in a template's key that a bare SQL name would not, such as a hyphen.
QString pgName(const QString &name) { return "\"" + name + "\""; }

// Unique to this test program's build: a relinked program may carry another schema.
QString buildStamp() {
  // Processes started from the same binary get the same stamp and so share templates, while a
  // change of its name, size or modification time gives another.
  const QFileInfo self(QCoreApplication::applicationFilePath());
  const QByteArray id = self.fileName().toUtf8() + ' ' + QByteArray::number(self.size()) + ' ' +
                        QByteArray::number(self.lastModified().toMSecsSinceEpoch());
  return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Md5).toHex().left(12));
}
}  // namespace

QString NewPgDatabaseFrom(const QString &key,
                          const std::function<void(const QString &connectionText)> &build) {
  const orv::db::ConnectionText ct = orv::db::ParseConnectionText(PgServerText());
  const QString tpl = "orvtpl_" + key.toLower() + "_" + buildStamp();
  orv::db::Connection admin;
  admin.Open(PgServerText());
  // A session lock: ended with the session, so a killed builder never blocks the others.
  admin.Execute("SELECT pg_advisory_lock(hashtext(" + orv::db::SqlText(tpl) + "))");
  try {
    // Looked up only once the lock is held: a process that waited finds the template the first one
    // finished and skips the build.
    if (admin.OpenRecordset("SELECT 1 FROM pg_database WHERE datname = " + orv::db::SqlText(tpl))
            .RecordCount() == 0) {
      // Built under another name and renamed when whole: a half-built template is never
      // copied.
      const QString work = tpl + "_b";
      // A builder that was killed may have left its half-filled database under this name.
      admin.Execute("DROP DATABASE IF EXISTS " + pgName(work) + " WITH (FORCE)");
      admin.Execute("CREATE DATABASE " + pgName(work));
      build(orv::db::BuildConnectionText(ct.server, "PostgreSQL", ct.uid, ct.pwd, work));
      // PostgreSQL refuses to rename a database with sessions on it, and those build() opened may
      // still be there.
      admin.Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = " +
                    orv::db::SqlText(work) + " AND pid <> pg_backend_pid()");
      admin.Execute("ALTER DATABASE " + pgName(work) + " RENAME TO " + pgName(tpl));
    }
    const QString name = "orvtest_" + QUuid::createUuid().toString(QUuid::Id128).left(16);
    admin.Execute("CREATE DATABASE " + pgName(name) + " TEMPLATE " + pgName(tpl));
    // Noted before the unlock, so the copy is dropped at the end even if the unlock throws.
    g_pgDatabases.push_back(name);
    admin.Execute("SELECT pg_advisory_unlock(hashtext(" + orv::db::SqlText(tpl) + "))");
    return orv::db::BuildConnectionText(ct.server, "PostgreSQL", ct.uid, ct.pwd, name);
  } catch (...) {
    // Gives the lock up before the error goes on, so the other processes need not wait for this
    // session to end.
    admin.TryExecute("SELECT pg_advisory_unlock(hashtext(" + orv::db::SqlText(tpl) + "))");
    throw;
  }
}

void EngineTest::SetUp() {
  if (Pg()) {
    // The macro returns from this function only, so a subclass's SetUp runs on unless it checks.
    // dir_ stays null on PostgreSQL.
    ORV_REQUIRE_PG();
  } else {
    dir_ = MakeTempDir();
  }
}

// PostgreSQL ignores sqliteName. On SQLite a test that wants two databases must give them
// different names, as both go in dir_.
QString EngineTest::NewDatabase(const QString &sqliteName) {
  return Pg() ? NewPgDatabase() : NewSqliteDatabase(dir_->path(), sqliteName);
}

// googletest puts this into the test's name, where only letters, digits and underscores are
// allowed.
std::string EngineName(const ::testing::TestParamInfo<orv::db::Engine> &info) {
  return info.param == orv::db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

// SetFailureLog returns the sink it replaces. Nested swaps must end in reverse order, as scopes
// do, for the first sink to come back.
FailureLogSwap::FailureLogSwap(orv::db::FailureLog sink) : before_(orv::db::SetFailureLog(std::move(sink))) {}

FailureLogSwap::~FailureLogSwap() { orv::db::SetFailureLog(std::move(before_)); }

TempDayLog::TempDayLog() : dir_(MakeTempDir()) {
  orv::dailylog::SetDriveFolders(dir_->filePath("c"), dir_->filePath("l"));
  QDir().mkpath(dir_->filePath("c"));
  giSetLog = 1;
}

// The folders are reset while dir_ still exists, since members are destroyed after this body.
TempDayLog::~TempDayLog() { orv::dailylog::SetDriveFolders({}, {}); }

// Looks under the POS number set at the time of the call. Names such as Log20240130.txt sort by
// day, so the lines come oldest file first; no folder gives an empty list.
QStringList TempDayLog::Lines() const {
  QDir folder(dir_->filePath("c/Pos/" + QString::number(giSetPosNo)));
  QStringList lines;
  for (const QString &name : folder.entryList({"Log*.txt"}, QDir::Files, QDir::Name)) {
    QFile f(folder.filePath(name));
    if (f.open(QIODevice::ReadOnly))
      lines += orv::codepage::Decode(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
  }
  return lines;
}

}  // namespace orvtest

namespace orv::db {
// googletest finds this by the argument's namespace, so it has to stand beside Engine in orv::db.
void PrintTo(Engine engine, std::ostream *os) {
  *os << (engine == Engine::SQLite ? "SQLite" : "PostgreSQL");
}
}  // namespace orv::db
