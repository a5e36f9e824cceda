#pragma once
// Another till's save landing at one moment with this till's: its statement run on the main as
// its save runs it. On the server in a unit holding the numbering turn, committed once another
// session of the test's database waits for the turn (this till's save), given up after a minute,
// or at once where nobody is to wait; on SQLite at once (its writers take turns anyway).
#include <libpq-fe.h>

#include <QVariantList>
#include <chrono>
#include <thread>

#include "chit/sale_savers.h"
#include "core/bound_sql.h"
#include "platform/db.h"

namespace saletest {

class OtherTillsSave {
 public:
  OtherTillsSave() = default;
  OtherTillsSave(const OtherTillsSave &) = delete;
  OtherTillsSave &operator=(const OtherTillsSave &) = delete;
  ~OtherTillsSave() { Join(); }

  // sql (no parameters) on the main named by mainText; server: a PostgreSQL main.
  void Run(const QString &mainText, bool server, const QByteArray &sql) {
    Run(mainText, server, QString::fromUtf8(sql), {}, true);
  }
  // sql with its ? bound to args; atTurn false: committed at once on the server too.
  void Run(const QString &mainText, bool server, const QString &sql, const QVariantList &args, bool atTurn) {
    if (!server) {
      orv::db::Connection c;
      c.Open(mainText);
      if (args.isEmpty()) c.Execute(sql);
      else orv::QueryBound(c, sql, args);
      return;
    }
    QString text = sql;
    for (const QVariant &v : args) {
      const QString value = v.typeId() == QMetaType::QString ? orv::db::SqlText(v.toString()) : v.toString();
      text.replace(text.indexOf(QLatin1Char('?')), 1, value);
    }
    const orv::db::ConnectionText t = orv::db::ParseConnectionText(mainText);
    login_ = {t.host().toUtf8(), QByteArray::number(t.port()), t.uid.toUtf8(), t.database.toUtf8()};
    pg_ = Connect(login_);
    ASSERT_EQ(PQstatus(pg_), CONNECTION_OK) << PQerrorMessage(pg_);
    const QByteArray turn = QByteArray::number(kNumberingTurn);
    for (const QByteArray &q : {QByteArray("BEGIN"), "SELECT pg_advisory_xact_lock(" + turn + ")", text.toUtf8()}) {
      PGresult *r = PQexec(pg_, q.constData());
      EXPECT_NE(PQresultStatus(r), PGRES_FATAL_ERROR) << PQerrorMessage(pg_) << q.constData();
      PQclear(r);
    }
    if (!atTurn) {
      PQclear(PQexec(pg_, "COMMIT"));
      return;
    }
    // A bigint key shows its high half as classid and its low half as objid.
    const QByteArray waiting =
        "SELECT count(*) FROM pg_locks WHERE locktype='advisory' AND NOT granted AND "
        "database=(SELECT oid FROM pg_database WHERE datname=current_database()) AND classid=" +
        QByteArray::number(kNumberingTurn >> 32) + " AND objid=" + QByteArray::number(kNumberingTurn & 0xffffffffLL) +
        " AND objsubid=1";
    thread_ = std::thread([pg = pg_, login = login_, waiting] {
      PGconn *watch = Connect(login);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (std::chrono::steady_clock::now() < until) {
        PGresult *r = PQexec(watch, waiting.constData());
        const bool someone = PQresultStatus(r) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(r, 0, 0)) != "0";
        PQclear(r);
        if (someone) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      PQfinish(watch);
      PQclear(PQexec(pg, "COMMIT"));
    });
  }
  // Its unit ended and its session closed.
  void Join() {
    if (thread_.joinable()) thread_.join();
    if (pg_) PQfinish(pg_);
    pg_ = nullptr;
  }

 private:
  static PGconn *Connect(const QList<QByteArray> &l) {
    const char *keys[] = {"host", "port", "user", "dbname", nullptr};
    const char *values[] = {l[0].constData(), l[1].constData(), l[2].constData(), l[3].constData(), nullptr};
    return PQconnectdbParams(keys, values, 0);
  }

  PGconn *pg_ = nullptr;
  QList<QByteArray> login_;
  std::thread thread_;
};

}  // namespace saletest
