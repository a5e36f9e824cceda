#include "chit/saved_money.h"

#include <QDate>
#include <functional>

#include "chit/read_back.h"
#include "chit/saver_state.h"
#include "core/text_format.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

QString ApprovalDay(const QString &date, int year) {
  const QString d = date.trimmed();
  if (year == 0) year = clock::Now().date().year();
  const QString full = d.size() == 6 ? QString::number(year / 100) + d : d;
  if (full.size() != 8) return {};
  return QDate::fromString(full, QStringLiteral("yyyyMMdd")).isValid() ? full : QString();
}

QStringList SavedMonths(const QStringList &days) {
  QStringList months;
  auto add = [&](const QDate &d) {
    const QString m = d.toString(QStringLiteral("yyMM"));
    if (!months.contains(m)) months << m;
  };
  for (const QString &text : days) {
    const QDate day = QDate::fromString(ApprovalDay(text), QStringLiteral("yyyyMMdd"));
    if (!day.isValid()) continue;
    add(day);
    if (day.day() <= 7) add(day.addMonths(-1));
  }
  const QDate work(giWrkYear, giWrkMonth, 1);
  if (work.isValid()) add(work);
  return months;
}

namespace {

enum class Asked { Found, Missing, Silent };

}  // namespace

SavedAnswer FindSavedMoney(const SavedMoneyAsk &ask) {
  const bool chits = ask.table == SavedTable::Chits;
  const QString p = chits ? QStringLiteral("Pct") : QStringLiteral("Pmo");
  const bool online = giOnLine == 1;
  SavedAnswer out;
  bool silent = false;
  auto askOn = [&](db::Connection &c, const QString &prefix, bool onMain) -> Asked {
    if (!c.IsOpen()) return Asked::Silent;
    try {
      for (const QString &m : ask.months) {
        const QString table = prefix + m;
        if (orv::schema::ExistsTable(c, table) == 0) continue;
        db::Recordset rs = QueryBound(c, "Select * From " + table + " Where " + ask.where, ask.args);
        for (; !rs.Eof(); rs.MoveNext()) {
          if (ask.accept && !ask.accept(rs)) continue;
          out.saved = Saved::Yes;
          out.row = SavedRow{NzStr(rs.Field(p + "Date")).trimmed(),
                             int32_t(NzCur(rs.Field(p + "ChtNo")).RoundToInt()),
                             int16_t(NzCur(rs.Field(p + "PosNo")).RoundToInt()), onMain};
          return Asked::Found;
        }
      }
      return Asked::Missing;
    } catch (const db::DbError &e) {
      db::LogFailure(ask.what + QStringLiteral(": ") + e.Description);
      return Asked::Silent;
    }
  };
  if (chits) {
    // The POS copy first: a whole save wrote it last, and it is there offline too.
    switch (askOn(goDbPos, QStringLiteral("PanChitT"), false)) {
      case Asked::Found: return out;
      case Asked::Silent: silent = true; break;
      case Asked::Missing: break;
    }
    if (ask.posOnly) return SavedAnswer{silent ? Saved::CannotTell : Saved::No, {}};
    if (online) {
      switch (askOn(goDbMain, QStringLiteral("PanChit"), true)) {
        case Asked::Found: return out;
        case Asked::Silent: silent = true; break;
        case Asked::Missing: break;
      }
    } else if (ask.offlineMissIsUnknown) {
      silent = true;
    }
  } else {
    // Offline the working database is the POS one; online its own rows of an offline day are
    // asked too, the send may not have taken them yet.
    switch (askOn(goDbMain, QStringLiteral("PanMoney"), online)) {
      case Asked::Found: return out;
      case Asked::Silent: silent = true; break;
      case Asked::Missing: break;
    }
    if (online) {
      switch (askOn(goDbPos, QStringLiteral("PanMoney"), false)) {
        case Asked::Found: return out;
        case Asked::Silent: silent = true; break;
        case Asked::Missing: break;
      }
    } else if (!ask.posOnly && ask.offlineMissIsUnknown) {
      silent = true;
    }
  }
  return SavedAnswer{silent ? Saved::CannotTell : Saved::No, {}};
}

namespace {

// A link table asked of the POS database's links and then, online, of the main database's:
// the first yes; else cannot tell where either could not answer. saved(answer) is its SavedAnswer.
template <typename Answer, typename SavedOf>
Answer PosThenMain(const std::function<Answer(db::Connection &, bool onMain)> &byLinks, SavedOf saved) {
  Answer out = byLinks(goDbPos, false);
  if (saved(out).yes() || giOnLine != 1 || goDbMain.SharesSessionWith(goDbPos)) return out;
  Answer onMain = byLinks(goDbMain, true);
  if (saved(onMain).yes()) return onMain;
  if (saved(onMain).cannotTell()) saved(out).saved = Saved::CannotTell;
  return out;
}

// A chit's card amount and card company, where the question names them.
void AskCardAndCompany(SavedMoneyAsk &ask, const std::optional<Currency> &card,
                       const std::optional<QString> &company) {
  if (card) {
    ask.where += QStringLiteral(" And PctCard=?");
    ask.args << BindCur(*card);
  }
  if (company) {
    ask.where += QStringLiteral(" And Coalesce(Trim(PctCDComNo), '')=?");
    ask.args << company->trimmed();
  }
}

}  // namespace

SavedAnswer FindChitAt(const ChitAt &at, const ChitCarries &carries, const SavedReach &reach) {
  SavedMoneyAsk ask;
  ask.where = QStringLiteral("PctDate=? And PctChtNo=? And PctPosNo=?");
  ask.args = {at.date, at.no, int(at.posNo)};
  if (!carries.cmitNo.isEmpty()) {
    ask.where += QStringLiteral(" And PctCmitNo=?");
    ask.args << carries.cmitNo.trimmed();
  }
  AskCardAndCompany(ask, carries.card, carries.company);
  if (carries.minusCard) ask.where += QStringLiteral(" And PctCard<0");
  ask.months = SavedMonths({at.date});
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  return FindSavedMoney(ask);
}

// --- Questions of card approvals ---

namespace {

// The approval's number, and its date as kept or as a day.
void AskApproval(SavedMoneyAsk &ask, const QString &cmitNo, const QString &cmitDate, bool dateAsDay) {
  ask.where = QStringLiteral("PctCmitNo=?");
  ask.args = {cmitNo.trimmed()};
  if (!dateAsDay) {
    ask.where += QStringLiteral(" And PctCmitDate=?");
    ask.args << cmitDate.trimmed();
    return;
  }
  const QString day = ApprovalDay(cmitDate);
  ask.where += QStringLiteral(" And Trim(PctCmitDate) In (?, ?)");
  ask.args << day << day.right(6);
}

}  // namespace

SavedAnswer FindChitOfApproval(const ApprovalOf &of, const SavedReach &reach) {
  SavedMoneyAsk ask;
  AskApproval(ask, of.cmitNo, of.cmitDate, of.dateAsDay);
  AskCardAndCompany(ask, of.card, of.company);
  if (of.posNo) {
    ask.where += QStringLiteral(" And PctPosNo=?");
    ask.args << int(*of.posNo);
  }
  ask.months = SavedMonths(of.days);
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  return FindSavedMoney(ask);
}

SavedAnswer FindChitOfAnotherCharge(const QString &cmitNo, const QString &cmitDate, Currency card,
                                    int16_t posNo, const QDateTime &sentAt, const QStringList &days,
                                    const SavedReach &reach) {
  SavedMoneyAsk ask;
  AskApproval(ask, cmitNo, cmitDate, true);
  // Its own sale's chit is written after the charge went out; the times are kept to the second.
  const QDateTime local = sentAt.toLocalTime();
  const QString sentDay = local.toString(QStringLiteral("yyyyMMdd"));
  const QString sentTime = local.toString(QStringLiteral("HHmmss"));
  ask.where += QStringLiteral(
      " And (PctPosNo<>? Or PctCard<>? Or Coalesce(Trim(PctWrtDate), '')<? Or "
      "(Coalesce(Trim(PctWrtDate), '')=? And Coalesce(Trim(PctWrtTime), '')<?))");
  ask.args << int(posNo) << BindCur(card) << sentDay << sentDay << sentTime;
  ask.months = SavedMonths(days);
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  return FindSavedMoney(ask);
}

// --- Questions of cash receipts ---

SavedAnswer FindReceiptNumber(const QString &cmitNo, const QString &cmitDate, const QStringList &days,
                              const SavedReach &reach) {
  const QString day = ApprovalDay(cmitDate);
  SavedMoneyAsk ask;
  ask.table = SavedTable::MoneyRows;
  ask.where = QStringLiteral("PmoCmitNo=?");
  ask.args = {cmitNo.trimmed()};
  ask.months = SavedMonths(days);
  ask.accept = [&day](const db::Recordset &rs) {
    const QString d = ApprovalDay(NzStr(rs.Field("PmoCmitDate")));
    return day.isEmpty() || d.isEmpty() || d == day;
  };
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  return FindSavedMoney(ask);
}

SavedAnswer FindReceiptRow(const ReceiptRowAt &at, const SavedReach &reach) {
  SavedMoneyAsk ask;
  ask.table = SavedTable::MoneyRows;
  ask.where = QStringLiteral("PmoDate=? And PmoPosNo=? And PmoCmitNo=? And PmoCmitDate=? And PmoHab=?");
  ask.args = {at.day, int(at.posNo), at.cmitNo.trimmed(), at.cmitDate.trimmed(), BindCur(at.amount)};
  ask.months = SavedMonths({at.day});
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  return FindSavedMoney(ask);
}

ChitReceipt FindChitReceipt(const ChitAt &chit, const SavedReach &reach) {
  ChitReceipt out;
  SavedMoneyAsk ask;
  ask.table = SavedTable::MoneyRows;
  ask.where = QStringLiteral("PmoDate=? And PmoChtNo=? And PmoPosNo=? And PmoHab>0");
  ask.args = {chit.date, chit.no, int(chit.posNo)};
  ask.months = SavedMonths({chit.date});
  // The first row found is the answer: its receipt is read with it.
  ask.accept = [&out](const db::Recordset &rs) {
    out.cmitNo = NzStr(rs.Field("PmoCmitNo")).trimmed();
    out.cmitDate = NzStr(rs.Field("PmoCmitDate")).trimmed();
    out.amount = NzCur(rs.Field("PmoHab"));
    return true;
  };
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  out.answer = FindSavedMoney(ask);
  if (!out.answer.yes()) return {out.answer, {}, {}, {}};
  return out;
}

namespace {

// A link answers for the receipt of the chit it names: by its date, number and till, or in a
// link of an earlier version by the owner, a chit of the return's own till. The chit unknown,
// any link of the receipt answers.
bool NamesChit(const db::Recordset &rs, const ReceiptOf &receipt) {
  const ChitAt &chit = receipt.chit;
  if (chit.no == 0) return true;
  const int64_t saleNo = NzCur(rs.Field("RccSaleNo")).RoundToInt();
  if (saleNo != 0)
    return saleNo == chit.no && NzStr(rs.Field("RccSaleDate")).trimmed() == chit.date &&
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
      db::Recordset rs = QueryBound(
          c,
          "Select RccPosNo, RccDate, RccChtNo, RccCmitNo, RccCmitDate, RccCancelsNo, RccCancelsDate, RccGum, "
          "RccOwner, RccSaleDate, RccSaleNo, RccSalePos From " +
              table +
              (byNumber ? QStringLiteral(" Where RccCancelsNo=? And RccGum=?") : QStringLiteral(" Where RccOwner=?")) +
              " Order By RccDate, RccChtNo",
          byNumber ? QVariantList{receipt.no.trimmed(), BindCur(receipt.amount)} : QVariantList{receipt.owner});
      const QString day = ApprovalDay(receipt.date);
      for (; !rs.Eof(); rs.MoveNext()) {
        const QString cancelsDate = NzStr(rs.Field("RccCancelsDate")).trimmed();
        const QString d = ApprovalDay(cancelsDate);
        if (byNumber && !day.isEmpty() && !d.isEmpty() && d != day) continue;
        if (!NamesChit(rs, receipt)) continue;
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

// --- Questions of returns ---

namespace {

// An approval day in both forms the networks keep it, YYMMDD and YYYYMMDD.
QVariantList BothDayForms(const QString &date) {
  const QString day = ApprovalDay(date);
  if (day.isEmpty()) return {date.trimmed(), date.trimmed()};
  return {day.mid(2), day};
}

// Whether a return chit has a link, of whichever sale: in the POS database and, online, in the
// main one.
Saved ReturnLinkOf(const ChitAt &chit, const QString &what) {
  Saved out = Saved::No;
  auto linked = [&](db::Connection &c) {
    if (!c.IsOpen()) {
      out = Saved::CannotTell;
      return false;
    }
    try {
      if (!schema::ExistsTable(c, QStringLiteral("OrvReturnOf"))) return false;
      return !QueryBound(c, "Select RofChtNo From OrvReturnOf Where RofPosNo=? And RofDate=? And RofChtNo=?",
                         {int(chit.posNo), chit.date, chit.no})
                  .Eof();
    } catch (const db::DbError &e) {
      db::LogFailure(what + QStringLiteral(": ") + e.Description);
      out = Saved::CannotTell;
      return false;
    }
  };
  if (linked(goDbPos)) return Saved::Yes;
  if (giOnLine == 1 && !goDbMain.SharesSessionWith(goDbPos) && linked(goDbMain)) return Saved::Yes;
  return out;
}

}  // namespace

ReturnsSale ReturnsSaleOf(const CardRetRec &sale, const QString &owner, const RecalledCardChit &read) {
  ReturnsSale out;
  out.sale = sale;
  out.owner = owner;
  if (read.no != 0 && read.cmitNo == sale.CmitNo.trimmed() && read.cmitDate == sale.CmitDate.trimmed()) {
    out.chit = {read.date, read.no, read.posNo};
    out.chitCard = read.card;
  }
  return out;
}

SavedAnswer FindReturnOfSale(const ReturnsSale &returns) {
  const CardRetRec &sale = returns.sale;
  const QString cmitNo = sale.CmitNo.trimmed();
  if (cmitNo.isEmpty()) return {};
  const QString what = QStringLiteral("반품 전표 확인");
  const Currency formAmount = money::Abs(sale.Gum);
  const Currency chitAmount = returns.chitCard.IsZero() ? formAmount : money::Abs(returns.chitCard);
  const QVariantList days = BothDayForms(sale.CmitDate);
  const bool known = returns.chit.no != 0;

  // The links: the POS database's went in with the chit's POS copy; online the main database's
  // went in with the chit itself.
  auto byLinks = [&](db::Connection &c, bool onMain) -> SavedAnswer {
    if (!c.IsOpen()) return {Saved::CannotTell, {}};
    QList<ChitAt> chits;
    try {
      if (!schema::ExistsTable(c, QStringLiteral("OrvReturnOf"))) return {};
      if (known) {
        // A link names the chit it returns, whichever till saved the return: online the main
        // database's answer for a sale of one till returned on another.
        db::Recordset rs = QueryBound(
            c,
            "Select RofPosNo, RofDate, RofChtNo From OrvReturnOf Where RofSaleDate=? And RofSaleNo=? And "
            "RofSalePos=? Order By RofDate, RofChtNo",
            {returns.chit.date, returns.chit.no, int(returns.chit.posNo)});
        for (; !rs.Eof(); rs.MoveNext())
          chits << ChitAt{NzStr(rs.Field("RofDate")).trimmed(),
                          int32_t(NzCur(rs.Field("RofChtNo")).RoundToInt()),
                          int16_t(NzCur(rs.Field("RofPosNo")).RoundToInt())};
      }
      // An earlier version's link names the sale's approval alone; with the returned chit
      // known, a link naming another chit is another sale's however alike.
      db::Recordset rs = QueryBound(
          c,
          "Select RofDate, RofChtNo, RofOwner From OrvReturnOf Where RofPosNo=? And RofCmitNo=? And "
          "RofGum In (?,?) And Trim(RofCmitDate) In (?,?)" +
              QString(returns.anyCompany ? "" : " And Coalesce(Trim(RofMeipCode), '')=?") +
              QString(known ? " And Coalesce(RofSaleNo, 0)=0" : "") + " Order By RofDate, RofChtNo",
          QVariantList{int(giSetPosNo), cmitNo, BindCur(formAmount), BindCur(chitAmount)} + days +
              (returns.anyCompany ? QVariantList{} : QVariantList{sale.MeipCode.trimmed()}));
      for (; !rs.Eof(); rs.MoveNext()) {
        const QString owner = NzStr(rs.Field("RofOwner")).trimmed();
        if (!returns.owner.isEmpty() && !owner.isEmpty() && owner != returns.owner) continue;
        chits << ChitAt{NzStr(rs.Field("RofDate")).trimmed(),
                        int32_t(NzCur(rs.Field("RofChtNo")).RoundToInt()), giSetPosNo};
      }
    } catch (const db::DbError &e) {
      db::LogFailure(what + QStringLiteral(": ") + e.Description);
      return {Saved::CannotTell, {}};
    }
    SavedAnswer out;
    ChitCarries aReturn;
    aReturn.minusCard = true;
    for (const ChitAt &at : chits) {
      // A link in the POS database went in with the chit's POS copy: that copy answers for it.
      const SavedAnswer chit = FindChitAt(at, aReturn, {!onMain, what});
      if (chit.yes()) return chit;
      if (chit.cannotTell()) out.saved = Saved::CannotTell;
    }
    return out;
  };
  const SavedAnswer linked =
      PosThenMain<SavedAnswer>(byLinks, [](SavedAnswer &a) -> SavedAnswer & { return a; });
  if (linked.yes()) return linked;
  const bool silent = linked.cannotTell();

  // A chit with no link (an earlier version's): this till's chit booking the sale's own
  // approval as refunded. One with a link returns the sale its link names, however alike.
  SavedMoneyAsk ask;
  ask.where = QStringLiteral("PctPosNo=? And PctCmitNo=? And PctCard In (?,?) And Trim(PctCmitDate) In (?,?)");
  ask.args = QVariantList{int(giSetPosNo), cmitNo, BindCur(Currency::FromRaw(-formAmount.raw())),
                          BindCur(Currency::FromRaw(-chitAmount.raw()))} +
             days;
  ask.months = SavedMonths({sale.CmitDate});
  bool linkSilent = false;
  ask.accept = [&](const db::Recordset &rs) {
    const Saved linked = ReturnLinkOf({NzStr(rs.Field("PctDate")).trimmed(),
                                       int32_t(NzCur(rs.Field("PctChtNo")).RoundToInt()),
                                       int16_t(NzCur(rs.Field("PctPosNo")).RoundToInt())},
                                      what);
    linkSilent = linkSilent || linked == Saved::CannotTell;
    return linked == Saved::No;
  };
  // Every chit of this till is written to its POS copy: offline, one missing there was not saved.
  ask.offlineMissIsUnknown = false;
  ask.what = what;
  SavedAnswer found = FindSavedMoney(ask);
  if (!found.yes() && (silent || linkSilent)) found.saved = Saved::CannotTell;
  return found;
}

QString ChitAsTyped(const QString &chitDate, int32_t chitNo, const QString &workDate) {
  if (chitDate.trimmed() == workDate.trimmed() || chitDate.size() != 8)
    return QString::number(chitNo);
  return chitDate.mid(2) + QLatin1Char('-') + QString::number(chitNo);
}

QString ReturnedBeforeLines(const ReturnsSale &returns, const SavedRow &returnChit) {
  const CardRetRec &sale = returns.sale;
  // Another till's chit is named with its till: its number is that till's own.
  const QString till = returnChit.posNo != 0 && returnChit.posNo != giSetPosNo
                           ? QStringLiteral(" (포스 ") + QString::number(returnChit.posNo) + QLatin1Char(')')
                           : QString();
  return QStringLiteral("반품 전표 ") +
         ChitAsTyped(returnChit.date, returnChit.no, WorkDateText()) + till +
         QStringLiteral("\r\n승인번호 : ") + sale.CmitNo.trimmed() + QStringLiteral("  승인일자 : ") +
         sale.CmitDate.trimmed() + QStringLiteral("  금액 : ") +
         FmtAmt(Currency::FromRaw(-money::Abs(sale.Gum).raw()), 0) +
         QStringLiteral("\r\n카드를 다시 취소하지 않고, 반품을 다시 기록하지 않습니다.");
}

QString SavedChitText(const SavedRow &row) {
  const QDate date = QDate::fromString(row.date, QStringLiteral("yyyyMMdd"));
  return QStringLiteral("판매전표 : ") + (date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : row.date) +
         QStringLiteral("  전표번호 ") + QString::number(row.no) + QStringLiteral("  포스 ") +
         QString::number(row.posNo);
}

}  // namespace orv::chit
