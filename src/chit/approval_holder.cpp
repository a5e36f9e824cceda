/*
 * Finds which kept record or saved chit already holds an approval or receipt number, and words the
 * find for the cashier. The approval lookup builds four steps and hands them to NumberHolder,
 * which asks them in order and stops at the first Yes. The receipt lookup tries the POS copy
 * first, then the sale's own money row. A database error caught here is logged and turned into
 * CannotTell, so that a failed read is not taken for a No.
 */
#include "chit/approval_holder.h"

#include <QDate>

#include "chit/read_back.h"
#include "chit/receipt_cancel.h"
#include "chit/return_of.h"
#include "chit/saved_money.h"
#include "chit/saver_state.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/values.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

namespace {

// A saved chit that cancelled the number: the link a return or a collection's refund wrote
// naming it (OrvReturnOf), on any day and of any till.
SavedAnswer LinkCancelling(const QString &no, const QString &what) {
  const std::function<SavedAnswer(db::Connection &, bool)> byLinks = [&](db::Connection &c, bool onMain) -> SavedAnswer {
    // A closed connection is CannotTell, while a missing table below is a plain No, as without it
    // there is no link to find.
    if (!c.IsOpen()) return {Saved::CannotTell, {}};
    try {
      if (!schema::ExistsTable(c, QStringLiteral("OrvReturnOf"))) return {};
      const std::optional<ChitAt> chit = ReturnCancellingApproval(c, no);
      if (!chit) return {};
      // The row's kind is not set here; TypedApprovalHolder reads it before the chit is worded.
      return {Saved::Yes, SavedRow{chit->date, chit->no, chit->posNo, onMain}};
    } catch (const db::DbError &e) {
      db::LogFailure(what + QStringLiteral(": ") + e.Description);
      return {Saved::CannotTell, {}};
    }
  };
  return PosThenMain<SavedAnswer>(byLinks, [](SavedAnswer &a) -> SavedAnswer & { return a; });
}

}  // namespace

// A chit that holds the number in the cashier's words, named by what it is: "판매전표", "반품 전표",
// "외매회수 전표" (a collection's charge or refund); its number as its slip shows it, the main's
// beside it where the send gave this till's chit another.
QString SlipChitText(const SavedRow &row) {
  const QDate date = QDate::fromString(row.date, QStringLiteral("yyyyMMdd"));
  const SlipNumbers n = SlipNumbersOf(row.date, row.no, row.posNo, row.onMain);
  QString kind = QStringLiteral("전표");
  switch (row.kind) {
    case SavedChitKind::Sale: kind = QStringLiteral("판매전표"); break;
    case SavedChitKind::Return: kind = QStringLiteral("반품 전표"); break;
    case SavedChitKind::Collection: kind = QStringLiteral("외매회수 전표"); break;
    case SavedChitKind::Unknown: break;
  }
  // A Sale of 20240305 with slip 12, main 40 and till 2 reads "판매전표 : 2024-03-05  전표번호 12 (메인 40)
  // 포스 2". A main of 0 drops the bracket, and a date that does not parse is shown as stored.
  return kind + QStringLiteral(" : ") + (date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : row.date) +
         QStringLiteral("  전표번호 ") + QString::number(n.slip) +
         (n.main != 0 ? QStringLiteral(" (메인 ") + QString::number(n.main) + QLatin1Char(')') : QString()) +
         QStringLiteral("  포스 ") + QString::number(row.posNo);
}

ChitReceipt FindSaleOfReceipt(const QString &cmitNo, const QStringList &days, const SavedReach &reach) {
  ChitReceipt out;
  SavedMoneyAsk ask;
  ask.table = SavedTable::MoneyRows;
  ask.where = ReceiptNoIn(QStringLiteral("PmoCmitNo"), cmitNo, ask.args) + QStringLiteral(" And PmoHab>0 And PmoChtNo<>0");
  // Accepting a row also copies its receipt into out, so out must outlive the search.
  ask.accept = [&out](const db::Recordset &rs) {
    out.cmitNo = NzStr(rs.Field("PmoCmitNo")).trimmed();
    out.cmitDate = NzStr(rs.Field("PmoCmitDate")).trimmed();
    out.amount = NzCur(rs.Field("PmoHab"));
    return true;
  };
  ask.months = SavedMonths(days);
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  out.answer = FindSavedMoney(ask);
  // Without a Yes the receipt fields are emptied, so that a caller never reads values beside a No
  // or CannotTell.
  if (out.answer.yes()) out.answer.row.kind = SavedChitKind::Sale;
  else out = ChitReceipt{out.answer, {}, {}, {}};
  return out;
}

ReceiptAlone FindReceiptAlone(const QString &cmitNo, const QString &cmitDate, const QStringList &days,
                              const SavedReach &reach) {
  ReceiptAlone out;
  SavedMoneyAsk ask = ReceiptNumberAsk(cmitNo, cmitDate, days);
  // The where text is replaced below, so the values bound for the old one must go before
  // ReceiptNoIn adds its own.
  ask.args.clear();
  ask.where = ReceiptNoIn(QStringLiteral("PmoCmitNo"), cmitNo, ask.args) + QStringLiteral(" And PmoHab>0 And PmoChtNo=0");
  // Taken before accept is replaced, as the new test still runs it first; where it is empty, no
  // row is refused for its day.
  const auto sameDay = ask.accept;
  ask.accept = [&out, sameDay](const db::Recordset &rs) {
    if (sameDay && !sameDay(rs)) return false;
    out.cmitNo = NzStr(rs.Field("PmoCmitNo")).trimmed();
    out.amount = NzCur(rs.Field("PmoHab"));
    return true;
  };
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  out.answer = FindSavedMoney(ask);
  if (!out.answer.yes()) out = ReceiptAlone{out.answer, {}, {}};
  return out;
}

Holder TypedApprovalHolder(const TypedApproval &typed) {
  const QString no = typed.cmitNo.trimmed();
  // Asked before the next step, which also matches refunds but by their own number: here the
  // number is the one the refund cancelled, and the words say so.
  const HolderStep cancelled = KeptHolder(
      typed.askerId,
      [no](const CardMoneyRec &r) { return r.kind == CardMoneyKind::Refund && r.cancelsNo.trimmed() == no; }, {},
      kCancelledBy + QStringLiteral("카드기록 : "));
  const HolderStep kept = KeptHolder(
      typed.askerId,
      [no](const CardMoneyRec &r) {
        return (r.kind == CardMoneyKind::Approval || r.kind == CardMoneyKind::Refund) && r.card.CmitNo.trimmed() == no;
      },
      {}, QStringLiteral("보관된 카드기록 : "));
  ApprovalOf of;
  of.cmitNo = no;
  of.cmitDate = typed.cmitDate;
  of.anyDay = true;
  // The work day is added because the chit may have been saved in another month than the typed
  // day's.
  of.days = {typed.cmitDate, WorkDateText()};
  of.besidesChargesOf = typed.besidesChargesOf;
  const SavedReach reach{giOnLine != 1, typed.what};
  const HolderStep chitOf = RowHolder([of, reach] { return FindChitOfApproval(of, reach); }, true, SlipChitText);
  // A link names its chit alone: what that chit is, a return or a collection's refund, is read.
  const HolderStep link = RowHolder(
      [no, what = typed.what] {
        SavedAnswer a = LinkCancelling(no, what);
        if (a.yes()) a.row.kind = KindOfSavedChit(a.row, what);
        return a;
      },
      true, [](const SavedRow &row) { return kCancelledBy + SlipChitText(row); });
  // No step is decisive, so one that cannot tell does not stop a later Yes; if none says Yes, the
  // result is CannotTell.
  return NumberHolder({cancelled, kept, link, chitOf});
}

ChitReceipt TypedReceiptHolder(const QString &cmitNo, const QString &cmitDate, const QString &what) {
  const QString no = cmitNo.trimmed();
  bool unknown = false;
  try {
    // A copy found here answers at once, without the money rows being searched.
    if (const std::optional<PosCopyReceipt> copy = PosCopyOfReceipt(no)) {
      const ChitAt &c = copy->chit;
      return {{Saved::Yes, SavedRow{c.date, c.no, c.posNo, false, SavedChitKind::Sale}},
              copy->receipt.cmitNo,
              copy->receipt.cmitDate,
              copy->receipt.amount};
    }
  } catch (const db::DbError &e) {
    db::LogFailure(what + QStringLiteral(": ") + e.Description);
    unknown = true;
  }
  ChitReceipt sale = FindSaleOfReceipt(no, {cmitDate, WorkDateText()}, {false, what});
  // A Yes stands despite the failed copy lookup, but a No cannot, since the copy might have held
  // the number.
  if (!sale.answer.yes() && unknown) sale.answer.saved = Saved::CannotTell;
  return sale;
}

}  // namespace orv::chit
