#include "chit/return_of.h"

#include "chit/card_money.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

namespace {

const QString kTable = QStringLiteral("OrvReturnOf");

}  // namespace

void WriteReturnOf(const SavingChit &chit) {
  const CardRetRec &sale = chit.recalled;
  if (sale.CmitNo.trimmed().isEmpty() || chit.card >= Currency()) return;
  if (!schema::ExistsTable(goDbPos, kTable)) schema::CreateTable(goDbPos, kTable);
  const QVariantList key{int(chit.posNo), chit.date, chit.no};
  ExecBound(goDbPos, "Delete From " + kTable + " Where RofPosNo=? And RofDate=? And RofChtNo=?", key);
  ExecBound(goDbPos,
            "Insert Into " + kTable +
                "(RofPosNo, RofDate, RofChtNo, RofCmitNo, RofCmitDate, RofGum, RofMeipCode, RofOwner) "
                "Values(?,?,?,?,?,?,?,?)",
            key + QVariantList{sale.CmitNo.trimmed(), sale.CmitDate.trimmed(),
                               BindCur(money::Abs(sale.Gum)), sale.MeipCode.trimmed(),
                               chit.recalledOwner});
}

SavedAnswer FindReturnOf(const CardRetRec &sale, const QString &owner) {
  const QString what = QStringLiteral("반품 전표 확인");
  if (!goDbPos.IsOpen()) return {Saved::CannotTell, {}};
  SavedAnswer out;
  try {
    if (!schema::ExistsTable(goDbPos, kTable)) return out;
    db::Recordset rs = QueryBound(
        goDbPos,
        "Select RofDate, RofChtNo, RofCmitDate, RofMeipCode, RofOwner From " + kTable +
            " Where RofPosNo=? And RofCmitNo=? And RofGum=? Order By RofDate, RofChtNo",
        {int(giSetPosNo), sale.CmitNo.trimmed(), BindCur(money::Abs(sale.Gum))});
    for (; !rs.Eof(); rs.MoveNext()) {
      if (!SameApprovalDay(NzStr(rs.Field("RofCmitDate")), sale.CmitDate) ||
          NzStr(rs.Field("RofMeipCode")).trimmed() != sale.MeipCode.trimmed())
        continue;
      // Two chits returned by Del are two sales, however alike their approvals.
      const QString linkedOwner = NzStr(rs.Field("RofOwner")).trimmed();
      if (!owner.isEmpty() && !linkedOwner.isEmpty() && linkedOwner != owner) continue;
      // The link went in with the chit's POS copy: that copy answers for it.
      const QString date = NzStr(rs.Field("RofDate")).trimmed();
      ChitCarries aReturn;
      aReturn.minusCard = true;
      const SavedAnswer chit =
          FindChitAt({date, int32_t(NzCur(rs.Field("RofChtNo")).RoundToInt()), giSetPosNo}, aReturn, {true, what});
      if (chit.yes()) return chit;
      if (chit.cannotTell()) out.saved = Saved::CannotTell;
    }
  } catch (const db::DbError &e) {
    db::LogFailure(what + QStringLiteral(": ") + e.Description);
    return {Saved::CannotTell, {}};
  }
  return out;
}

}  // namespace orv::chit
