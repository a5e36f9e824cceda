#include "chit/receipt_cancel.h"

#include "chit/card_money.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/values.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

void WriteReceiptCancelOf(const SavingChit &chit) {
  for (const CardMoneyRec &r : HeldInNextSave()) {
    if (r.kind != CardMoneyKind::CashReceipt || r.card.Gum >= Currency() || r.cancelsNo.trimmed().isEmpty())
      continue;
    const QString table = QStringLiteral("OrvReceiptCancel");
    if (!schema::ExistsTable(goDbPos, table)) schema::CreateTable(goDbPos, table);
    const QVariantList key{int(chit.posNo), chit.date, chit.no};
    ExecBound(goDbPos, "Delete From " + table + " Where RccPosNo=? And RccDate=? And RccChtNo=?", key);
    ExecBound(goDbPos,
              "Insert Into " + table +
                  "(RccPosNo, RccDate, RccChtNo, RccCmitNo, RccCmitDate, RccCancelsNo, RccCancelsDate, "
                  "RccGum, RccOwner) Values(?,?,?,?,?,?,?,?,?)",
              key + QVariantList{r.card.CmitNo.trimmed(), r.card.CmitDate.trimmed(), r.cancelsNo.trimmed(),
                                 r.cancelsDate.trimmed(), BindCur(money::Abs(r.card.Gum)), r.owner});
    return;
  }
}

}  // namespace orv::chit
