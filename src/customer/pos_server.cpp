/*
 * Loads the point server's settings into globals, builds a connection text from them and opens or
 * closes the connection the caller passes in. LoadPosServerSettings has to run before
 * OpenTsConnection, which reads those globals. giCstTsMode carries the state between them: loading
 * sets it to 0 or 1, and a successful open raises it to 2.
 */
#include "customer/pos_server.h"

#include <QFileInfo>

#include "core/connections.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/scrambler.h"
#include "core/state.h"
#include "platform/datafolder.h"

QString gsPosServerName;
QString gsPosServerDB;
QString gsPosServerID;
QString gsPosServerPass;
QString gsPosServerPort;

namespace {

QString option(const char *key) { return DecodeSetting(GetRegText(QLatin1String(key))); }

constexpr int kTsConnectSeconds = 30;

}  // namespace

void LoadPosServerSettings() {
  const int32_t sup = GetRegInt("SupTrsNo");
  // The range is tested before narrowing; 70000 would otherwise wrap to 4464 and look like a valid
  // shop number.
  giSupTrsNo = (sup >= INT16_MIN && sup <= INT16_MAX) ? int16_t(sup) : 0;
  gsPosServerName = option("PosServerName");
  gsPosServerDB = option("PosServerDB");
  gsPosServerID = option("PosServerID");
  gsPosServerPass = option("PosServerPass");
  gsPosServerPort = option("PosServerPort");
  // The port is left out of the test because it is optional: TsConnectionText then uses the server
  // name alone.
  const bool complete = !gsPosServerName.isEmpty() && giSupTrsNo > 0 &&
                        !gsPosServerDB.isEmpty() && !gsPosServerID.isEmpty() &&
                        !gsPosServerPass.isEmpty();
  giCstTsMode = complete ? 1 : 0;
}

namespace orv::state {
void ResetPosServerSettings() {
  gsPosServerName.clear();
  gsPosServerDB.clear();
  gsPosServerID.clear();
  gsPosServerPass.clear();
  gsPosServerPort.clear();
}
}  // namespace orv::state

namespace {
const bool kPosServerReset = orv::state::RegisterReset(&orv::state::ResetPosServerSettings);
}

QString TsConnectionText(const QString &resolvedServer) {
  using orv::db::BuildConnectionText;
  if (resolvedServer.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
    return BuildConnectionText({}, QStringLiteral("SQLite"), gsPosServerID, gsPosServerPass,
                               orv::datafolder::Path(gsPosServerDB));
  // A port is joined with a comma, so host "pos" and port "5433" give "pos,5433".
  const QString server =
      gsPosServerPort.isEmpty() ? resolvedServer : resolvedServer + "," + gsPosServerPort;
  return BuildConnectionText(server, QStringLiteral("PostgreSQL"), gsPosServerID,
                             gsPosServerPass, gsPosServerDB);
}

void OpenTsConnection(orv::db::Connection &conn) {
  conn.Close();
  // The remembered months belong to the server just closed; kept, they would make EnsureTsMonth
  // skip creating tables on the new one.
  ForgetTsMonths();
  // A missing file is thrown as a DbError so that it takes the same close-and-log path as a failed
  // login. Other exception types pass through to the caller.
  try {
    const QString text = TsConnectionText(ResolveServerHost(gsPosServerName, 1));
    const orv::db::ConnectionText ct = orv::db::ParseConnectionText(text);
    // Ours is never made here: a missing file is a server that is not there.
    if (ct.engine() == orv::db::Engine::SQLite && !QFileInfo::exists(ct.database))
      throw orv::db::DbError(orv::db::kErrGeneric, QStringLiteral("파일이 없습니다: ") + ct.database);
    conn.Open(text, kTsConnectSeconds);
    giCstTsMode = 2;
  } catch (const orv::db::DbError &e) {
    conn.Close();
    orv::db::LogFailure(QStringLiteral("통합포인트 연결 실패: ") + e.Description);
  }
}

void CloseTsConnection(orv::db::Connection &conn) { conn.Close(); }
