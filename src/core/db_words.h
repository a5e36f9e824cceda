#pragma once
// A database failure in the cashier's words, from its kind: the one place that turns a
// DbError's kind into words, for every box that tells why the database did not do the work.
#include <QString>

#include "platform/db.h"

namespace orv {

// What the work needed of the database: to read or to write.
enum class DbWork { Read, Write };

// Why it failed, without a full stop: "다른 작업이 데이터베이스를 쓰고 있습니다" (busy),
// "데이터베이스 서버에 연결할 수 없습니다" (not reached), and for a refusal
// "데이터베이스에 기록할 수 없습니다" (a write) or "데이터베이스를 읽을 수 없습니다" (a read).
QString DbFaultWords(db::ErrorKind kind, DbWork work = DbWork::Write);

// A box's text for work the database did not do: "<what> 못했습니다: <why>.", and for a busy
// database " 잠시 후 다시 하세요.". what is the work as the cashier knows it, ending in a
// verb's "-지" form ("상품을 추가하지").
QString DbFailureText(db::ErrorKind kind, const QString &what, DbWork work = DbWork::Write);

// A database that could not be opened: DbFailureText's words for a read, and under them what
// the driver said, which alone tells a wrong password or a missing database from a server
// that is down (a PostgreSQL open that failed reads "not reached" whatever the reason, an
// SQLite file "cannot be read"). withNumber
// gives the driver's part as a maintenance box does ("오류번호 : " … "오류내용 : " …).
QString DbOpenFailureText(const db::DbError &error, const QString &what, bool withNumber = false);

}  // namespace orv
