#include "chit/receipt_cancel.h"

#include <QSet>
#include <algorithm>

#include "chit/card_money.h"
#include "chit/read_back.h"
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

QVariant OrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// The chit whose receipt a return's cancellation cancelled: the card sale the chit returns, or
// the chit that owns the cancellation ("date-no", a chit of the return's own till).
ChitAt ReturnedChitOf(const SavingChit &chit, const QString &owner) {
  if (chit.returns.chit.no != 0) return chit.returns.chit;
  return OwnerChit(owner, chit.posNo);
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

const QString kCopyTable = QStringLiteral("OrvChitReceipt");
const QString kCopyColumns = QStringLiteral("ChrPosNo, ChrDate, ChrChtNo, ChrCmitNo, ChrCmitDate, ChrGum");
// A copy's row the table could not take, until a start finds the table right.
const QString kWaitTable = QStringLiteral("OrvChitReceiptWait");
const QString kWaitColumns = QStringLiteral("CrwPosNo, CrwDate, CrwChtNo, CrwCmitNo, CrwCmitDate, CrwGum");

QString CopyWords(const QString &date, int32_t no) {
  return QStringLiteral("현금영수증 사본 (OrvChitReceipt) 전표 ") + date + "-" + QString::number(no);
}

// Each under a savepoint of its own: PostgreSQL would spoil the whole save's transaction.
std::optional<db::DbError> TryReplaceRow(const QString &table, const QString &columns, const QVariantList &row) {
  return goDbPos.TryBatch([&] {
    // A POS database of an earlier version gets the table first.
    if (!schema::ExistsTable(goDbPos, table)) schema::CreateTable(goDbPos, table);
    ReplaceLinkRow(goDbPos, table, columns, row);
  });
}

// The receipt's row beside the chit's POS copy, in place of any before it. The money is on the
// main database: a table that cannot take the row (a column missing, a view in its name) fails
// neither the save nor the copy written again; the row waits, logged, for the start that finds
// the table right (SettleWaitingChitReceipts).
void WriteCopyReceipt(const QString &date, int32_t no, const QString &cmitNo, const QString &cmitDate,
                      Currency amount) {
  const QVariantList row{int(giSetPosNo), date, no, cmitNo.trimmed(), OrNull(cmitDate.trimmed()), BindCur(amount)};
  const std::optional<db::DbError> failed = TryReplaceRow(kCopyTable, kCopyColumns, row);
  if (!failed) return;
  const std::optional<db::DbError> kept = TryReplaceRow(kWaitTable, kWaitColumns, row);
  db::LogFailure(CopyWords(date, no) +
                 (kept ? QStringLiteral("을 쓰지 못했고 기다리게 두지도 못했습니다: ") + kept->Description + " / "
                       : QStringLiteral("을 쓰지 못해 다음 시작 때 씁니다: ")) +
                 failed->Description);
}

}  // namespace

QString ReceiptCancelColumns() { return kColumns; }

void WriteReceiptCancelOf(const SavingChit &chit) {
  for (const CardMoneyRec &r : HeldInNextSave()) {
    // Online the sale's receipt row goes to the main database only: its POS copy keeps its number.
    if (!chit.posOnly && r.kind == CardMoneyKind::CashReceipt && r.card.Gum > Currency() &&
        !r.card.CmitNo.trimmed().isEmpty())
      WriteCopyReceipt(chit.date, chit.no, r.card.CmitNo, r.card.CmitDate, r.card.Gum);
    if (!IsReceiptCancel(r)) continue;
    WriteLinkRow(chit, kTable, kColumns, LinkRow(chit, r));
    return;
  }
}

QString ReceiptCancelledInNextSave() {
  for (const CardMoneyRec &r : HeldInNextSave())
    if (IsReceiptCancel(r)) return r.cancelsNo.trimmed();
  return {};
}

void WriteReceiptCancelOfAgain(const QString &date, int32_t no, int32_t copyNo) {
  // The chit's receipt as the main database holds its row.
  const QString money = QStringLiteral("PanMoney") + date.mid(2, 4);
  if (date.size() == 8 && schema::ExistsTable(goDbMain, money)) {
    db::Recordset rs = QueryBound(goDbMain,
                                  "Select PmoCmitNo, PmoCmitDate, PmoHab From " + money +
                                      " Where PmoDate=? And PmoChtNo=? And PmoPosNo=? And PmoHab>0",
                                  {date, no, int(giSetPosNo)});
    if (!rs.Eof() && !NzStr(rs.Field(0)).trimmed().isEmpty())
      WriteCopyReceipt(date, copyNo, NzStr(rs.Field(0)), NzStr(rs.Field(1)), NzCur(rs.Field(2)));
  }
  // The main database kept no link (its table missing there): the cancellation the cut save was
  // booking, still on record and stamped with that chit, names the receipt and the return.
  WriteLinkRowAgain(kTable, kColumns, date, no, copyNo, [&]() -> std::optional<QVariantList> {
    for (const CardMoneyRec &r : ReadCardMoneyFolder().records) {
      if (!IsReceiptCancel(r) || r.state != CardMoneyState::Saving || r.savingDate != date || r.savingNo != no ||
          (r.savingPos != -1 && r.savingPos != giSetPosNo))
        continue;
      SavingChit copy;
      copy.date = date;
      copy.no = copyNo;
      copy.posNo = giSetPosNo;
      return LinkRow(copy, r);
    }
    return std::nullopt;
  });
}

int SettleWaitingChitReceipts() {
  if (!goDbPos.IsOpen() || !schema::ExistsTable(goDbPos, kWaitTable)) return 0;
  QList<QVariantList> waiting;
  {
    db::Recordset rs = goDbPos.OpenRecordset("Select " + kWaitColumns + " From " + kWaitTable);
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString cmitDate = NzStr(rs.Field(4)).trimmed();
      waiting << QVariantList{int(NzCur(rs.Field(0)).RoundToInt()), NzStr(rs.Field(1)).trimmed(),
                              int32_t(NzCur(rs.Field(2)).RoundToInt()), NzStr(rs.Field(3)).trimmed(),
                              OrNull(cmitDate), BindCur(NzCur(rs.Field(5)))};
    }
  }
  const LinkRowSql wait = LinkRowSqlOf(kWaitTable, kWaitColumns);
  int written = 0;
  for (const QVariantList &row : waiting) {
    const QString which = CopyWords(row[1].toString(), row[2].toInt());
    try {
      db::Transaction tx(goDbPos);
      if (!schema::ExistsTable(goDbPos, kCopyTable)) schema::CreateTable(goDbPos, kCopyTable);
      ReplaceLinkRow(goDbPos, kCopyTable, kCopyColumns, row);
      ExecBound(goDbPos, wait.remove, row.mid(0, 3));
      tx.Commit();
      ++written;
      db::LogFailure(which + QStringLiteral("을 이제 썼습니다"));
    } catch (const db::DbError &e) {
      db::LogFailure(which + QStringLiteral("을 아직 쓰지 못했습니다: ") + e.Description);
    }
  }
  return written;
}

std::optional<KeptChitReceipt> ChitReceiptOfPosCopy(const ChitAt &chit) {
  if (!goDbPos.IsOpen() || !schema::ExistsTable(goDbPos, kCopyTable)) return std::nullopt;
  db::Recordset rs = QueryBound(goDbPos,
                                "Select ChrCmitNo, ChrCmitDate, ChrGum From " + kCopyTable +
                                    " Where ChrPosNo=? And ChrDate=? And ChrChtNo=?",
                                {int(chit.posNo), chit.date, chit.no});
  if (rs.Eof()) return std::nullopt;
  return KeptChitReceipt{NzStr(rs.Field(0)).trimmed(), NzStr(rs.Field(1)).trimmed(), NzCur(rs.Field(2))};
}

std::optional<PosCopyReceipt> PosCopyOfReceipt(const QString &cmitNo) {
  if (!goDbPos.IsOpen() || !schema::ExistsTable(goDbPos, kCopyTable)) return std::nullopt;
  QVariantList args;
  const QString where = ReceiptNoIn(QStringLiteral("ChrCmitNo"), cmitNo, args);
  db::Recordset rs = QueryBound(goDbPos,
                                "Select ChrPosNo, ChrDate, ChrChtNo, ChrCmitNo, ChrCmitDate, ChrGum From " +
                                    kCopyTable + " Where " + where + " Order By ChrDate, ChrChtNo",
                                args);
  if (rs.Eof()) return std::nullopt;
  return PosCopyReceipt{ChitAt{NzStr(rs.Field(1)).trimmed(), int32_t(NzCur(rs.Field(2)).RoundToInt()),
                               int16_t(NzCur(rs.Field(0)).RoundToInt())},
                        KeptChitReceipt{NzStr(rs.Field(3)).trimmed(), NzStr(rs.Field(4)).trimmed(), NzCur(rs.Field(5))}};
}

// --- The questions of this table ---

bool CancelledAReceipt(db::Connection &c, const ChitAt &returnChit) {
  if (!schema::ExistsTable(c, kTable)) return false;
  return !QueryBound(c, "Select RccCancelsNo From " + kTable + LinkRowSqlOf(kTable, kColumns).key,
                     {int(returnChit.posNo), returnChit.date, returnChit.no})
              .Eof();
}

QString ReceiptCancelSql(bool byNumber) {
  return QStringLiteral(
             "Select RccPosNo, RccDate, RccChtNo, RccCmitNo, RccCmitDate, RccCancelsNo, RccCancelsDate, RccGum, "
             "RccOwner, RccSaleDate, RccSaleNo, RccSalePos From OrvReceiptCancel") +
         (byNumber ? QStringLiteral(" Where RccCancelsNo=? And RccGum=?") : QStringLiteral(" Where RccOwner=?")) +
         QStringLiteral(" Order By RccDate, RccChtNo");
}

namespace {

// A link answers for the receipt of the chit it names: by its date, number and till, or in a
// link of an earlier version by the owner, a chit of the return's own till. The chit unknown,
// any link of the receipt answers.
// sentAs: this till's chit's other number (PairedNoOfPosChit), which a link written on the other
// side of its day's send names.
bool NamesChit(const db::Recordset &rs, const ReceiptOf &receipt, std::optional<int32_t> sentAs) {
  const ChitAt &chit = receipt.chit;
  if (chit.no == 0) return true;
  const int64_t saleNo = NzCur(rs.Field("RccSaleNo")).RoundToInt();
  if (saleNo != 0)
    return (saleNo == chit.no || (sentAs && saleNo == *sentAs)) && NzStr(rs.Field("RccSaleDate")).trimmed() == chit.date &&
           NzCur(rs.Field("RccSalePos")).RoundToInt() == chit.posNo;
  return NzStr(rs.Field("RccOwner")).trimmed() == receipt.owner &&
         NzCur(rs.Field("RccPosNo")).RoundToInt() == chit.posNo;
}

}  // namespace

ReceiptCancelAnswer FindReceiptCancel(const ReceiptOf &receipt) {
  const QString what = QStringLiteral("현금영수증 취소 확인");
  const QString table = QStringLiteral("OrvReceiptCancel");
  const bool byNumber = !receipt.no.trimmed().isEmpty();
  if (!byNumber && receipt.owner.isEmpty()) return {};
  const ReceiptCancelAnswer silent{{Saved::CannotTell, {}}, {}, {}, {}};
  // The POS database's links went in with the chits' POS copies, each answered for by its copy;
  // online the main database's went in with the chits themselves, answered for by them (a copy
  // may wait for the settlement).
  auto byLinks = [&](db::Connection &c, bool onMain) -> ReceiptCancelAnswer {
    if (!c.IsOpen()) return silent;
    ReceiptCancelAnswer out;
    try {
      if (!schema::ExistsTable(c, table)) return out;
      // This till's chit read offline by its slip's number, online by the main's: the POS
      // database's links name it by the one where written offline, by the other where online.
      std::optional<int32_t> sentAs;
      if (!onMain && receipt.chit.no != 0 && receipt.chit.posNo == giSetPosNo)
        sentAs = PairedNoOfPosChit(receipt.chit.date, receipt.chit.no);
      db::Recordset rs = QueryBound(
          c, ReceiptCancelSql(byNumber),
          byNumber ? QVariantList{receipt.no.trimmed(), BindCur(receipt.amount)} : QVariantList{receipt.owner});
      const QString day = ApprovalDay(receipt.date);
      for (; !rs.Eof(); rs.MoveNext()) {
        const QString cancelsDate = NzStr(rs.Field("RccCancelsDate")).trimmed();
        const QString d = ApprovalDay(cancelsDate);
        if (byNumber && !day.isEmpty() && !d.isEmpty() && d != day) continue;
        if (!NamesChit(rs, receipt, sentAs)) continue;
        const ChitAt at{NzStr(rs.Field("RccDate")).trimmed(), int32_t(NzCur(rs.Field("RccChtNo")).RoundToInt()),
                        int16_t(NzCur(rs.Field("RccPosNo")).RoundToInt())};
        const SavedAnswer chit = FindChitAt(at, {}, {!onMain, what});
        if (chit.yes())
          return {chit, NzStr(rs.Field("RccCmitNo")).trimmed(), NzStr(rs.Field("RccCmitDate")).trimmed(),
                  ReceiptOf{NzStr(rs.Field("RccCancelsNo")).trimmed(), cancelsDate, NzCur(rs.Field("RccGum")),
                            receipt.owner, receipt.chit}};
        if (chit.cannotTell()) out.answer.saved = Saved::CannotTell;
      }
    } catch (const db::DbError &e) {
      db::LogFailure(what + QStringLiteral(": ") + e.Description);
      return silent;
    }
    return out;
  };
  return PosThenMain<ReceiptCancelAnswer>(byLinks,
                                          [](ReceiptCancelAnswer &a) -> SavedAnswer & { return a.answer; });
}

Currency ReceiptCancelled::LeftOf(Currency issued) const {
  const Currency left = money::operator-(issued, amount);
  return left > Currency() ? left : Currency();
}

const ReceiptCancelBy *ReceiptCancelled::Filled(Currency issued) const {
  if (by.isEmpty() || LeftOf(issued) > Currency()) return nullptr;
  return &by.last();
}

ReceiptCancelled CancelledOfReceipt(const QString &cmitNo, const QString &cmitDate, std::optional<int16_t> saleTill) {
  ReceiptCancelled out;
  const QString no = cmitNo.trimmed();
  if (no.isEmpty()) return out;
  const QString what = QStringLiteral("현금영수증 취소 금액 확인");
  const QString day = ApprovalDay(cmitDate);
  // A cancellation is on both databases once the save wrote both: its own number tells it once.
  QSet<QString> seen;
  auto read = [&](db::Connection &c, bool onMain) {
    if (!c.IsOpen()) {
      out.unknown = true;
      return;
    }
    try {
      if (!schema::ExistsTable(c, kTable)) return;
      QVariantList args;
      const QString byValue = ReceiptNoIn(QStringLiteral("RccCancelsNo"), no, args);
      db::Recordset rs = QueryBound(c,
                                    "Select RccPosNo, RccDate, RccChtNo, RccCmitNo, RccCmitDate, RccCancelsDate, "
                                    "RccGum, RccSalePos From " + kTable + " Where " + byValue +
                                        " Order By RccDate, RccChtNo",
                                    args);
      for (; !rs.Eof(); rs.MoveNext()) {
        const QString d = ApprovalDay(NzStr(rs.Field("RccCancelsDate")).trimmed());
        if (!day.isEmpty() && !d.isEmpty() && d != day) continue;
        const int64_t salePos = NzCur(rs.Field("RccSalePos")).RoundToInt();  // 0: names no sale
        if (saleTill && salePos != 0 && salePos != *saleTill) continue;
        const SavedRow chit{NzStr(rs.Field("RccDate")).trimmed(), int32_t(NzCur(rs.Field("RccChtNo")).RoundToInt()),
                            int16_t(NzCur(rs.Field("RccPosNo")).RoundToInt()), onMain, SavedChitKind::Return};
        const QString cancelNo = NzStr(rs.Field("RccCmitNo")).trimmed();
        const QString key = cancelNo.isEmpty()
                                ? QString::number(chit.posNo) + "|" + chit.date + "|" + QString::number(chit.no)
                                : cancelNo + "|" + ApprovalDay(NzStr(rs.Field("RccCmitDate")).trimmed());
        if (seen.contains(key)) continue;
        seen.insert(key);
        const Currency amount = money::Abs(NzCur(rs.Field("RccGum")));
        out.amount = money::operator+(out.amount, amount);
        out.by << ReceiptCancelBy{chit, cancelNo, amount};
      }
    } catch (const db::DbError &e) {
      db::LogFailure(what + QStringLiteral(": ") + e.Description);
      out.unknown = true;
    }
  };
  read(PosLinks(), false);
  if (db::Connection *main = MainLinksToo()) read(*main, true);
  std::stable_sort(out.by.begin(), out.by.end(), [](const ReceiptCancelBy &a, const ReceiptCancelBy &b) {
    return a.chit.date < b.chit.date;
  });
  return out;
}

}  // namespace orv::chit
