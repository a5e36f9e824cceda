/*
 * Opens the database connections and finds the server address they need. For the main database,
 * the connection text passes through ResolveMainDbServer and ResolveServerHost; a numeric code
 * there goes to GetWebHostIp, which asks the web server's name page and has ParseNamePageReply
 * pick the address out. When no address comes back, the server name is used as it stands. Name
 * pages that did not answer are remembered in gUnanswered, shared by all callers, so repeated
 * opens do not wait again.
 */
#include "core/application.h"
#include "core/connections.h"

#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QStringList>
#include <chrono>

#include "core/daily_log.h"
#include "core/db_words.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/values.h"
#include "platform/dialogs.h"
#include "platform/http.h"
#include "platform/settings_store.h"

namespace orv::web {

QString WebServerBase() {
  QString v = TrimBlanks(orv::settings_store::GetSetting(kWebServerKey));
  if (v.isEmpty()) return {};
  if (!v.contains(QLatin1String("://"))) v = QStringLiteral("http://") + v;
  while (v.endsWith(QLatin1Char('/'))) v.chop(1);
  return v;
}

}  // namespace orv::web

ConnectionFields SplitConnectionFields(const QString &text) {
  ConnectionFields f;
  auto driverOf = [](const QString &d) {
    return d.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("PostgreSQL")
               : QStringLiteral("SQLite");
  };
  try {
    const orv::db::ConnectionText ct = orv::db::SplitConnectionText(text);
    const QStringList keys = {"server", "uid", "pwd", "database"};
    bool any = false;
    // One known key is enough to trust the reading by keys. With none, or when the split throws,
    // control falls through to the reading by position below.
    for (const QString &k : keys) any = any || ct.all.contains(k);
    if (any) {
      f.driver = driverOf(ct.driver);
      f.server = ct.server;
      f.uid = ct.uid;
      f.pwd = ct.pwd;
      f.database = ct.database;
      return f;
    }
  } catch (const orv::db::DbError &) {
  }
  const QStringList parts = text.split(QLatin1Char(';'));
  auto value = [&](int i) {
    if (i >= parts.size() || !parts[i].contains(QLatin1Char('='))) return QString();
    // Takes all that follows the first "=", so a password containing "=" stays whole; a part
    // without "=" gives an empty field.
    return parts[i].section(QLatin1Char('='), 1).trimmed();
  };
  f.server = value(0);
  f.driver = driverOf(value(1).remove(QLatin1Char('{')).remove(QLatin1Char('}')));
  f.uid = value(2);
  f.pwd = value(3);
  f.database = value(4);
  return f;
}

std::optional<orv::db::DbError> TryOpenDbConnection(orv::db::Connection &conn, int16_t posFlag) {
  try {
    // The address is looked up before Close, so the old connection stays open while the name page
    // is being asked.
    const QString text = posFlag != 0 ? gsSetPosDB : ResolveMainDbServer(gsSetMainDB);
    conn.Close();
    conn.Open(text, 10);
    return std::nullopt;
  } catch (const orv::db::DbError &e) {
    return e;
  } catch (const std::exception &e) {
    // Other exceptions are wrapped as a generic DbError, so callers have one failure type to
    // handle.
    return orv::db::DbError(orv::db::kErrGeneric, QString::fromLocal8Bit(e.what()));
  }
}

int16_t OpenDbConnection(orv::db::Connection &conn, int16_t posFlag, QString *errorText) {
  const std::optional<orv::db::DbError> failure = TryOpenDbConnection(conn, posFlag);
  if (!failure) return 0;
  // Filled before the box is shown, so the caller's text does not depend on which of the two boxes
  // follows.
  if (errorText) *errorText = orv::ErrorBoxText(*failure);
  const orv::db::ErrorKind kind = failure->Kind();
  if (kind == orv::db::ErrorKind::Refused)
    orv::ReportError(*failure, QStringLiteral("DB연결실패"));
  else
    orv::ReportError(*failure, QStringLiteral("DB연결실패"),
                     orv::DbOpenFailureText(*failure, QStringLiteral("데이터베이스를 열지")));
  return 1;
}

void CloseProgramConnections() {
  for (orv::db::Connection *c : {&goDbMain, &goDbPos, &goDbTs}) {
    // Each connection has its own try: a failure to close one is logged and the others are still
    // closed.
    try {
      c->Close();
    } catch (const orv::db::DbError &e) {
      TryWriteLog(orv::dailylog::kDatabaseFailure, e.Description);
    }
  }
}

QString ResolveMainDbServer(const QString &connectionText) {
  const qsizetype semi = connectionText.indexOf(QLatin1Char(';'));
  if (semi < 0) return connectionText;
  const QString before = connectionText.left(semi);
  // Seven is the length of "server="; those characters and everything from the first ";" on are
  // kept as they were.
  return before.left(7) + ResolveServerHost(before.mid(7), 0) + connectionText.mid(semi);
}

QString ResolveServerHost(const QString &serverName, int16_t useMainWindow) {
  QString t = TrimBlanks(serverName);
  const QString head = TrimBlanks(t.left(8));
  const QString tail = TrimBlanks(t.mid(8));
  // An empty head counts as a code too.
  if (KeepDigits(head, 0) == head) {
    const QString address = GetWebHostIp(head, useMainWindow);
    if (!address.isEmpty()) t = address + tail;
  }
  return t;
}

QString ParseNamePageReply(const QString &reply) {
  QString r = reply;
  // Carriage returns go first, so that replies with LF and with CR LF both end up with single CR
  // LF breaks.
  r.remove(QLatin1Char('\r'));
  r.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  r.replace(QLatin1String("<P>"), QLatin1String("\r\n"));
  if (TrimBlanks(r).isEmpty() || !r.contains(QLatin1String("\r\n"))) return {};
  const QStringList lines = r.split(QLatin1String("\r\n"));
  for (const QString &line : lines) {
    const QString l = TrimBlanks(line);
    if (l.startsWith(QLatin1String("~>"))) return TrimBlanks(l.mid(2));
  }
  return {};
}

namespace {

// Name pages that gave no answer at all, and when: one login opens the main database more
// than once, and a silent server must not hold it up each time.
QHash<QString, std::chrono::steady_clock::time_point> gUnanswered;
// Measured on the steady clock, so setting the system time neither stretches nor cuts the wait.
constexpr std::chrono::seconds kUnansweredKept{60};

void ForgetUnansweredNamePages() { gUnanswered.clear(); }
const bool kConnectionsReset = orv::state::RegisterReset(&ForgetUnansweredNamePages);

}  // namespace

QString GetWebHostIp(const QString &code, int16_t /*useMainWindow*/) {
  const QString base = orv::web::WebServerBase();
  if (base.isEmpty()) return {};
  const QString url = base + QStringLiteral("/orvmyipdn.php?Tna=") + code;
  const auto now = std::chrono::steady_clock::now();
  const auto missed = gUnanswered.constFind(url);
  if (missed != gUnanswered.constEnd() && now - *missed < kUnansweredKept) return {};
  const auto reply = orv::http::Get(url, orv::web::kNamePageTimeoutMs);
  // The time is read again after the request, so the minute starts when the wait ended. The key is
  // the whole URL: another code or another server is asked at once. A reply with ok set but no
  // success is not remembered.
  if (!reply.ok) gUnanswered.insert(url, std::chrono::steady_clock::now());
  if (!reply.Success()) return {};
  gUnanswered.remove(url);
  return ParseNamePageReply(reply.Text());
}

QString GetIPFromHost(const QString &hostName) {
  static const QString kNone = QStringLiteral("No DNS Entry");
  if (hostName.isEmpty() || hostName.size() > 64) return kNone;
  // Blocks the calling thread until the lookup ends.
  const QHostInfo info = QHostInfo::fromName(hostName);
  if (info.error() != QHostInfo::NoError) return kNone;
  for (const QHostAddress &a : info.addresses()) {
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    if (!ok) continue;
    return IPBytesToText({uint8_t(v4 >> 24), uint8_t(v4 >> 16), uint8_t(v4 >> 8), uint8_t(v4)});
  }
  return kNone;
}

QString IPBytesToText(const std::array<uint8_t, 4> &bytes) {
  return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}
