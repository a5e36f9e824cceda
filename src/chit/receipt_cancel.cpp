#include "chit/receipt_cancel.h"

#include "chit/card_money.h"
#include "chit/return_of.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

namespace {

const QString kTable = QStringLiteral("OrvReceiptCancel");
const QString kColumns = QStringLiteral(
    "RccPosNo, RccDate, RccChtNo, RccCmitNo, RccCmitDate, RccCancelsNo, RccCancelsDate, RccGum, RccOwner");

void Write(db::Connection &c, const QVariantList &row) { ReplaceLinkRow(c, kTable, kColumns, row); }

}  // namespace

void WriteReceiptCancelOf(const SavingChit &chit) {
  for (const CardMoneyRec &r : HeldInNextSave()) {
    if (r.kind != CardMoneyKind::CashReceipt || r.card.Gum >= Currency() || r.cancelsNo.trimmed().isEmpty())
      continue;
    const QVariantList row{int(chit.posNo),          chit.date,
                           chit.no,                  r.card.CmitNo.trimmed(),
                           r.card.CmitDate.trimmed(), r.cancelsNo.trimmed(),
                           r.cancelsDate.trimmed(),  BindCur(money::Abs(r.card.Gum)),
                           r.owner};
    // The login makes the table; a database it never made it on keeps the sale without the link
    // (the other database's, where there is one, stands for it).
    if (schema::ExistsTable(goDbPos, kTable))
      Write(goDbPos, row);
    else
      db::LogFailure(QStringLiteral("현금영수증 취소 기록 테이블(") + kTable +
                     QStringLiteral(")이 포스 데이타베이스에 없어 쓰지 못했습니다: 전표 ") + chit.date + "-" +
                     QString::number(chit.no));
    // Online the main database keeps it with the chit, for a POS copy written again later.
    if (!chit.posOnly && !goDbMain.SharesSessionWith(goDbPos) && schema::ExistsTable(goDbMain, kTable))
      Write(goDbMain, row);
    return;
  }
}

void WriteReceiptCancelOfAgain(const QString &date, int32_t no, int32_t copyNo) {
  if (!schema::ExistsTable(goDbMain, kTable) || !schema::ExistsTable(goDbPos, kTable)) return;
  db::Recordset rs =
      QueryBound(goDbMain, "Select " + kColumns + " From " + kTable + " Where RccPosNo=? And RccDate=? And RccChtNo=?",
                 {int(giSetPosNo), date, no});
  if (rs.Eof()) return;
  auto text = [&rs](const char *name) { return NzStr(rs.Field(QLatin1String(name))).trimmed(); };
  Write(goDbPos, {int(giSetPosNo), date, copyNo, text("RccCmitNo"), text("RccCmitDate"), text("RccCancelsNo"),
                  text("RccCancelsDate"), BindCur(NzCur(rs.Field(QStringLiteral("RccGum")))), text("RccOwner")});
}

}  // namespace orv::chit
