#include "schema/check_tables.h"

#include "core/globals.h"
#include "schema/tables.h"

using orv::schema::ColumnDef;
using orv::schema::TableDef;

namespace {

// A link table of a return chit (OrvReturnOf, OrvReceiptCancel), made where it is missing; one
// of an earlier version gets the columns it lacks (the returned chit's), empty.
void EnsureLinkTable(orv::db::Connection &conn, const QString &name) {
  const TableDef &def = *orv::schema::FindTable(name);
  if (!orv::schema::ExistsTable(conn, name)) {
    orv::schema::CreateTable(conn, def, orv::schema::NamesFor(def));
    return;
  }
  const orv::db::Recordset rs = conn.OpenRecordset("Select * From " + name + " Where 1=0");
  for (const ColumnDef &col : def.columns)
    if (!rs.HasField(QLatin1String(col.name)))
      conn.Execute("Alter Table " + name + " Add Column " + QLatin1String(col.name) + ' ' +
                   conn.dialect().ColumnType(QLatin1String(col.type)));
}

}  // namespace

void CheckDBTables() {
  orv::schema::InOneCommit({&goDbPos}, [] {
    for (const TableDef &def : orv::schema::LoginTables()) {
      if (!orv::schema::ExistsTable(goDbPos, QLatin1String(def.name)))
        orv::schema::CreateTable(goDbPos, def, orv::schema::NamesFor(def));
    }
    // The links' columns first: their indexes name the returned chit's.
    EnsureLinkTable(goDbPos, QStringLiteral("OrvReturnOf"));
    EnsureLinkTable(goDbPos, QStringLiteral("OrvReceiptCancel"));
    orv::schema::EnsureLookupIndexes(goDbPos);
    for (const QString &name : {QStringLiteral("OrvChitSentAs"), QStringLiteral("OrvLinkUnsent")})
      if (!orv::schema::ExistsTable(goDbPos, name)) orv::schema::CreateTable(goDbPos, name);
  });
  if (goDbMain.IsOpen() && !goDbMain.SharesSessionWith(goDbPos)) {
    // A return chit's link goes in with the chit on the main database too; where it cannot be
    // made there, the POS copy's link alone stands for it.
    try {
      EnsureLinkTable(goDbMain, QStringLiteral("OrvReturnOf"));
    } catch (const orv::db::DbError &e) {
      orv::db::LogFailure(QStringLiteral("OrvReturnOf: ") + e.Description);
    }
    // So does a return's receipt cancellation, on the same terms.
    try {
      EnsureLinkTable(goDbMain, QStringLiteral("OrvReceiptCancel"));
    } catch (const orv::db::DbError &e) {
      orv::db::LogFailure(QStringLiteral("OrvReceiptCancel: ") + e.Description);
    }
    // The main database's lookups want the same indexes, built beside the other tills'
    // saves; where they cannot be made there, the lookups are only slower.
    try {
      orv::schema::EnsureLookupIndexes(goDbMain, true);
    } catch (const orv::db::DbError &e) {
      orv::db::LogFailure(QStringLiteral("lookup indexes: ") + e.Description);
    }
  }
  if (!ExistsTemDataTable(0)) CreateTemDataTable(0);
  if (!ExistsTemDataTable(1)) CreateTemDataTable(1);
}

int16_t ExistsTemDataTable(int16_t onPos) {
  return orv::schema::ExistsTable(onPos == 0 ? goDbMain : goDbPos, "TemData");
}

void CreateTemDataTable(int16_t onPos) {
  orv::schema::CreateTable(onPos == 0 ? goDbMain : goDbPos, "TemData");
}
