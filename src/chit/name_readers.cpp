/*
 * Looks up staff and trade partners by key on the main database, and stores a customer's CcdBank
 * there or on the point server. The number readers share one helper that returns the number and
 * leaves the name in the global gsCdName, so a caller must take the name before the next such read
 * replaces it.
 */
#include "chit/name_readers.h"

#include "core/globals.h"
#include "core/values.h"

using orv::Currency;

namespace {

Currency readNoName(orv::db::Connection &conn, const QString &sql, Currency key) {
  // Emptied before the query, so that neither a missing row nor a thrown error leaves the previous
  // name standing.
  gsCdName.clear();
  // Kept prepared: every sale's save reads both names.
  const orv::db::Recordset rs = conn.QueryKept(sql, {BindCur(key)});
  if (rs.RecordCount() == 0) return {};
  gsCdName = NzStr(rs.Field(1));
  return NzCur(rs.Field(0));
}

// A key with no row changes nothing and raises no error.
void updateBank(orv::db::Connection &conn, Currency key, const QString &text) {
  orv::db::Statement st = conn.Prepare(" Update  CstCode Set CcdBank=? Where CcdKey=? ");
  st.Bind(0, text);
  st.Bind(1, BindCur(key));
  st.Execute();
}

}  // namespace

Currency ReadPsnNoName(Currency key) {
  return readNoName(goDbMain, "Select PcdNo, PcdName From PsnCode Where PcdKey=?", key);
}

// Leaves gsCdName untouched, unlike ReadPsnNoName.
QString ReadPsnName(Currency key) {
  const orv::db::Recordset rs =
      goDbMain.QueryKept(QStringLiteral("Select PcdName From PsnCode Where PcdKey=?"), {BindCur(key)});
  return rs.RecordCount() == 0 ? QString() : NzStr(rs.Field(0)).trimmed();
}

Currency ReadTrsNoName(Currency key) {
  return readNoName(goDbMain, "Select TcdNo, TcdName From TrsCode Where TcdKey=?", key);
}

bool TrsCodeHeld(Currency key) {
  // The locking clause goes to PostgreSQL alone, as SQLite's SQL has no such clause.
  const bool server = goDbMain.engine() == orv::db::Engine::PostgreSQL;
  const orv::db::Recordset rs = goDbMain.QueryKept(
      server ? QStringLiteral("Select TcdKey From TrsCode Where TcdKey=? For Key Share")
             : QStringLiteral("Select TcdKey From TrsCode Where TcdKey=?"),
      {BindCur(key)});
  return rs.RecordCount() > 0;
}

void UpdateCstBank(Currency key, const QString &text) { updateBank(goDbMain, key, text); }
void UpdateCstBankTs(Currency key, const QString &text) { updateBank(goDbTs, key, text); }
