/*
 * Reads and writes options stored as database rows, one row to a key or to a user and key. A
 * getter builds its Select, ReadFirst fetches one column of the first row, and a converter turns
 * that value, null included, into a number, money or text. The setters describe their statements
 * in an Upsert and leave RunUpsert to choose between insert and update. While a guard lives,
 * ReadFirst answers repeated reads from g_read, which a write or the end of the last guard
 * empties.
 */
#include "core/options.h"

#include <QHash>
#include <QVariant>
#include <functional>
#include <vector>

#include "core/globals.h"
#include "core/values.h"

using orv::db::Connection;
using orv::db::SqlText;

namespace {

QString RTrimBlanks(const QString &s) {
  qsizetype e = s.size();
  while (e > 0 && s[e - 1] == QLatin1Char(' ')) --e;
  return s.left(e);
}

// "column matches value" as the shop databases have always compared keys: letter case
// and trailing blanks do not count.
QString KeyMatch(const Connection &conn, const char *column, const QString &value) {
  // Both sides lose their trailing blanks, the column in SQL and the value here, so a padded "ABC
  // " in the table matches "ABC" and the reverse. Leading blanks still count.
  return conn.dialect().CiEquals(QStringLiteral("RTRIM(%1)").arg(QLatin1String(column)),
                                 SqlText(RTrimBlanks(value)));
}

QString RegistrySelect(const Connection &conn, const char *table, const QString &key) {
  // The table name goes into the statement as it stands, so it must be a fixed name from the code;
  // the key passes through SqlText.
  return QStringLiteral("Select * from %1 Where ").arg(QLatin1String(table)) +
         KeyMatch(conn, "regKey", key);
}

QString EnvironmentSelect(const Connection &conn, const QString &userId, const QString &key) {
  return QStringLiteral("Select * from OrvEnvironment Where ") + KeyMatch(conn, "EnvID", userId) +
         QStringLiteral(" And ") + KeyMatch(conn, "EnvKey", key);
}

int32_t ToLong(const QVariant &v) {
  // The division drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2. What then does not
  // fit 32 bits becomes 0 instead of wrapping.
  const orv::Currency c = NzCur(v);
  const int64_t whole = c.raw() / orv::Currency::kScale;
  if (whole < INT32_MIN || whole > INT32_MAX) return 0;
  return int32_t(whole);
}

int g_readsOnce = 0;  // OptionReadsOnce guards alive
// g_scope is the number of the current scope, g_scopes the last one handed out. The latter is not
// set back when a scope ends, so a later scope cannot be taken for an earlier one.
uint64_t g_scope = 0, g_scopes = 0;
QHash<QString, QVariant> g_read;  // what they read: connection, statement, column

// The column of the first row of what `sql` (kept in gsSql) selects; null when there is
// no row or the read fails.
QVariant ReadFirst(Connection &conn, const QString &sql, const char *column) {
  // Set before the lookup below, so a read answered from memory leaves its statement in gsSql too.
  gsSql = sql;
  // An empty memo means that no guard lives. With a guard it cannot be empty, since it holds the
  // separators and the column.
  const QString memo = g_readsOnce > 0 ? conn.Text() + '\n' + sql + '\n' + QLatin1String(column)
                                       : QString();
  if (!memo.isEmpty()) {
    const auto it = g_read.constFind(memo);
    if (it != g_read.constEnd()) return *it;
  }
  QVariant value;
  try {
    orv::db::Recordset rs = conn.OpenRecordset(gsSql);
    if (rs.RecordCount() > 0) {
      rs.MoveFirst();
      value = rs.Field(QLatin1String(column));
    }
  } catch (const orv::db::DbError &) {
    return {};  // reads as 0 or "" (see options.h); a failed read is tried again next time
  }
  // A missing row is remembered as null as well, so an option that was never set costs one query
  // per scope.
  if (!memo.isEmpty()) g_read.insert(memo, value);
  return value;
}

// Inserts the row when `select` finds none, else updates its integer value and writes
// its other value columns back as they were read, in one transaction on goDbMain.
struct Upsert {
  QString select;
  QString prefix;  // column prefix: "reg" or "Env"
  // The statements are built late because the update needs columns that are known only after the
  // select. The setters' lambdas hold references to their locals, so an Upsert must not outlive
  // the setter that filled it.
  std::function<QString()> insert;
  std::function<QString(const QString &charValue, const QString &textValue,
                        const int32_t spare[5])>
      update;
};

void RunUpsert(const Upsert &u) {
  // Forgets the reads of all connections, and does so even if the write then fails; the next read
  // simply queries again.
  g_read.clear();
  Connection &conn = goDbMain;
  try {
    // Opened before the select, so the check for the row and the write that depends on it share
    // one transaction. An exception leaves the block before Commit.
    orv::db::Transaction tx(conn);
    gsSql = u.select;
    orv::db::Recordset rs = conn.OpenRecordset(gsSql);
    if (rs.RecordCount() < 1) {
      gsSql = u.insert();
    } else {
      rs.MoveFirst();
      const QString charValue = TrimBlanks(NzStr(rs.Field(u.prefix + QStringLiteral("Char"))));
      const QString textValue = TrimBlanks(NzStr(rs.Field(u.prefix + QStringLiteral("Text"))));
      int32_t spare[5];
      for (int i = 0; i < 5; ++i)
        spare[i] = ToLong(rs.Field(u.prefix + QStringLiteral("Sss") + QString::number(i + 1)));
      gsSql = u.update(charValue, textValue, spare);
    }
    conn.Execute(gsSql);
    tx.Commit();
  } catch (const orv::db::DbError &) {
    // The option stays as it was (see options.h).
  }
}

// Each piece begins with a comma, so the result must follow another assignment: prefix "Env" with
// a first spare of 7 starts with ", EnvSss1=7".
QString Spares(const char *prefix, const int32_t spare[5]) {
  QString s;
  for (int i = 0; i < 5; ++i)
    s += QStringLiteral(", %1Sss%2=%3").arg(QLatin1String(prefix)).arg(i + 1).arg(spare[i]);
  return s;
}

}  // namespace

OptionReadsOnce::OptionReadsOnce() {
  // Only the step from 0 to 1 starts a scope; a nested guard shares the number and the remembered
  // reads of the outer one.
  if (g_readsOnce++ == 0) g_scope = ++g_scopes;
}
OptionReadsOnce::~OptionReadsOnce() {
  if (--g_readsOnce > 0) return;
  g_read.clear();
  g_scope = 0;
}
uint64_t OptionReadsScope() { return g_scope; }

int32_t GetRegInt(const QString &key) { return GetRegIntOn(goDbMain, key); }

int32_t GetRegIntOn(Connection &conn, const QString &key) {
  // A closed connection is answered before any statement is built, so gsSql keeps its former text.
  if (!conn.IsOpen()) return 0;
  return ToLong(ReadFirst(conn, RegistrySelect(conn, "OrvRegistry", key), "RegInt"));
}

orv::Currency GetRegCur(const QString &key) {
  // The same column as GetRegInt reads, but without ToLong, so decimals and amounts beyond 32 bits
  // survive.
  return NzCur(ReadFirst(goDbMain, RegistrySelect(goDbMain, "OrvRegistry", key), "RegInt"));
}

int32_t GetRegIntTs(const QString &key) {
  return ToLong(ReadFirst(goDbPos, RegistrySelect(goDbPos, "OrvRegistryTs", key), "RegInt"));
}

int32_t GetRegIntSvr(const QString &key) {
  // This statement can equal the one GetRegInt sends to goDbMain; the connection text in the memo
  // keeps the two answers apart.
  return ToLong(ReadFirst(goDbTs, RegistrySelect(goDbTs, "OrvRegistry", key), "RegInt"));
}

QString GetRegChar(const QString &key) {
  return TrimBlanks(
      NzStr(ReadFirst(goDbMain, RegistrySelect(goDbMain, "OrvRegistry", key), "RegChar")));
}

QString GetRegText(const QString &key) {
  return TrimBlanks(
      NzStr(ReadFirst(goDbMain, RegistrySelect(goDbMain, "OrvRegistry", key), "RegText")));
}

int32_t GetEnvInt(const QString &userId, const QString &key) {
  return ToLong(ReadFirst(goDbMain, EnvironmentSelect(goDbMain, userId, key), "EnvInt"));
}

void SetRegistry(const QString &key, int32_t value) {
  const QString key2 = TrimBlanks(key);
  Upsert u;
  u.select = RegistrySelect(goDbMain, "OrvRegistry", key);
  u.prefix = QStringLiteral("reg");
  u.insert = [&] {
    return QStringLiteral(
               "Insert into OrvRegistry(regKey, regInt, regChar, regText, regSss1, regSss2, "
               "regSss3, regSss4, regSss5) Values(") +
           SqlText(key2) + QStringLiteral(", %1, '', '', 0, 0, 0, 0, 0)").arg(value);
  };
  u.update = [&](const QString &c, const QString &t, const int32_t spare[5]) {
    // arg() is applied to this first literal alone, before the stored texts are joined on, so a
    // "%1" inside regChar or regText is not replaced by the value.
    return QStringLiteral("Update OrvRegistry Set regInt=%1, regChar=").arg(value) + SqlText(c) +
           QStringLiteral(", regText=") + SqlText(t) + Spares("reg", spare) +
           QStringLiteral(" Where ") + KeyMatch(goDbMain, "regKey", key2);
  };
  RunUpsert(u);
}

void SetEnvironment(const QString &userId, const QString &key, int32_t value) {
  const QString key2 = TrimBlanks(key);
  const QString id2 = TrimBlanks(userId);
  Upsert u;
  u.select = EnvironmentSelect(goDbMain, userId, key);
  u.prefix = QStringLiteral("Env");
  u.insert = [&] {
    return QStringLiteral(
               "Insert into OrvEnvironment(EnvID, EnvKey, EnvInt, EnvChar, EnvText, EnvSss1, "
               "EnvSss2, EnvSss3, EnvSss4, EnvSss5) Values(") +
           SqlText(id2) + QStringLiteral(", ") + SqlText(key2) +
           QStringLiteral(", %1, '', '', 0, 0, 0, 0, 0)").arg(value);
  };
  u.update = [&](const QString &c, const QString &t, const int32_t spare[5]) {
    return QStringLiteral("Update OrvEnvironment Set EnvInt=%1, EnvChar=").arg(value) +
           SqlText(c) + QStringLiteral(", EnvText=") + SqlText(t) + Spares("Env", spare) +
           QStringLiteral(" Where ") + KeyMatch(goDbMain, "EnvID", userId) +
           QStringLiteral(" And ") + KeyMatch(goDbMain, "EnvKey", key2);
  };
  RunUpsert(u);
}
