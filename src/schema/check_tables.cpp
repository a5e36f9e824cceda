#include "schema/check_tables.h"

#include "core/globals.h"
#include "schema/tables.h"

using orv::schema::TableDef;

void CheckDBTables() {
  orv::schema::InOneCommit({&goDbPos}, [] {
    for (const TableDef &def : orv::schema::LoginTables()) {
      if (!orv::schema::ExistsTable(goDbPos, QLatin1String(def.name)))
        orv::schema::CreateTable(goDbPos, def, orv::schema::NamesFor(def));
    }
    // The links' columns first (an earlier version's lack the returned chit's): their indexes
    // name them.
    orv::schema::EnsureTable(goDbPos, QStringLiteral("OrvReturnOf"));
    orv::schema::EnsureTable(goDbPos, QStringLiteral("OrvReceiptCancel"));
    orv::schema::EnsureLookupIndexes(goDbPos);
    for (const QString &name :
         {QStringLiteral("OrvChitSentAs"), QStringLiteral("OrvLinkUnsent"), QStringLiteral("OrvCopyOfMain")})
      orv::schema::EnsureTable(goDbPos, name);
    // Side tables written beside a save or a send whose money is on the main: one an earlier
    // version made gets its columns; one that cannot be made right (a view in its name) is
    // logged, and its writers log and wait, so it stops no login.
    for (const QString &name : {QStringLiteral("OrvChitReceipt"), QStringLiteral("OrvChitReceiptWait"),
                                QStringLiteral("OrvReturnSent")})
      if (const std::optional<orv::db::DbError> e =
              goDbPos.TryBatch([&] { orv::schema::EnsureTable(goDbPos, name); }))
        orv::db::LogFailure(name + QStringLiteral(": ") + e->Description);
  });
  if (goDbMain.IsOpen() && !goDbMain.SharesSessionWith(goDbPos)) {
    // A return chit's link goes in with the chit on the main database too; where it cannot be
    // made there, the POS copy's link alone stands for it.
    try {
      orv::schema::EnsureTable(goDbMain, QStringLiteral("OrvReturnOf"));
    } catch (const orv::db::DbError &e) {
      orv::db::LogFailure(QStringLiteral("OrvReturnOf: ") + e.Description);
    }
    // So does a return's receipt cancellation, on the same terms.
    try {
      orv::schema::EnsureTable(goDbMain, QStringLiteral("OrvReceiptCancel"));
    } catch (const orv::db::DbError &e) {
      orv::db::LogFailure(QStringLiteral("OrvReceiptCancel: ") + e.Description);
    }
    // A return under way holds its sale there, where every till asks; without the table no
    // till holds one, and the save's own question stands alone.
    try {
      orv::schema::EnsureTable(goDbMain, QStringLiteral("OrvReturnHold"));
    } catch (const orv::db::DbError &e) {
      orv::db::LogFailure(QStringLiteral("OrvReturnHold: ") + e.Description);
    }
    // What a hold let go without its till's word may have sent, where every till's return asks.
    try {
      orv::schema::EnsureTable(goDbMain, QStringLiteral("OrvReturnDoubt"));
    } catch (const orv::db::DbError &e) {
      orv::db::LogFailure(QStringLiteral("OrvReturnDoubt: ") + e.Description);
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
