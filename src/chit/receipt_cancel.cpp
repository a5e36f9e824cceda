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
    "RccPosNo, RccDate, RccChtNo, RccCmitNo, RccCmitDate, RccCancelsNo, RccCancelsDate, RccGum, RccOwner, "
    "RccSaleDate, RccSaleNo, RccSalePos");

void Write(db::Connection &c, const QVariantList &row) { ReplaceLinkRow(c, kTable, kColumns, row); }

QVariant OrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// The chit whose receipt a return's cancellation cancelled: the card sale the chit returns, or
// the chit that owns the cancellation ("date-no", a chit of the return's own till).
ChitAt ReturnedChitOf(const SavingChit &chit, const QString &owner) {
  if (chit.returns.chit.no != 0) return chit.returns.chit;
  const QString date = owner.section(QLatin1Char('-'), 0, 0);
  bool ok = false;
  const int32_t no = owner.section(QLatin1Char('-'), 1).toInt(&ok);
  if (!ok || no == 0 || date.size() != 8) return {};
  return {date, no, chit.posNo};
}

QVariantList LinkRow(const SavingChit &chit, const CardMoneyRec &r) {
  const ChitAt sale = ReturnedChitOf(chit, r.owner.trimmed());
  const bool known = sale.no != 0;
  return {int(chit.posNo),
          chit.date,
          chit.no,
          r.card.CmitNo.trimmed(),
          r.card.CmitDate.trimmed(),
          r.cancelsNo.trimmed(),
          r.cancelsDate.trimmed(),
          BindCur(money::Abs(r.card.Gum)),
          r.owner,
          known ? OrNull(sale.date) : QVariant(),
          known ? QVariant(sale.no) : QVariant(),
          known ? QVariant(int(sale.posNo)) : QVariant()};
}

bool IsReceiptCancel(const CardMoneyRec &r) {
  return r.kind == CardMoneyKind::CashReceipt && r.card.Gum < Currency() && !r.cancelsNo.trimmed().isEmpty();
}

}  // namespace

QString ReceiptCancelColumns() { return kColumns; }

void WriteReceiptCancelOf(const SavingChit &chit) {
  for (const CardMoneyRec &r : HeldInNextSave()) {
    if (!IsReceiptCancel(r)) continue;
    WriteLinkRow(chit, kTable, kColumns, LinkRow(chit, r));
    return;
  }
}

void WriteReceiptCancelOfAgain(const QString &date, int32_t no, int32_t copyNo) {
  if (!schema::ExistsTable(goDbPos, kTable)) return;
  if (schema::ExistsTable(goDbMain, kTable)) {
    db::Recordset rs = QueryBound(goDbMain,
                                  "Select " + kColumns + " From " + kTable + " Where RccPosNo=? And RccDate=? And RccChtNo=?",
                                  {int(giSetPosNo), date, no});
    if (!rs.Eof()) {
      auto text = [&rs](const char *name) { return NzStr(rs.Field(QLatin1String(name))).trimmed(); };
      auto whole = [&rs](const char *name) -> QVariant {
        const QVariant v = rs.Field(QLatin1String(name));
        return v.isNull() ? QVariant() : QVariant(qlonglong(NzCur(v).RoundToInt()));
      };
      Write(goDbPos, {int(giSetPosNo), date, copyNo, text("RccCmitNo"), text("RccCmitDate"), text("RccCancelsNo"),
                      text("RccCancelsDate"), BindCur(NzCur(rs.Field(QStringLiteral("RccGum")))), text("RccOwner"),
                      OrNull(text("RccSaleDate")), whole("RccSaleNo"), whole("RccSalePos")});
      return;
    }
  }
  // The main database kept no link (its table missing there): the cancellation the cut save was
  // booking, still on record and stamped with that chit, names the receipt and the return.
  for (const CardMoneyRec &r : ReadCardMoneyFolder().records) {
    if (!IsReceiptCancel(r) || r.state != CardMoneyState::Saving || r.savingDate != date || r.savingNo != no ||
        (r.savingPos != -1 && r.savingPos != giSetPosNo))
      continue;
    SavingChit copy;
    copy.date = date;
    copy.no = copyNo;
    copy.posNo = giSetPosNo;
    Write(goDbPos, LinkRow(copy, r));
    return;
  }
}

}  // namespace orv::chit
