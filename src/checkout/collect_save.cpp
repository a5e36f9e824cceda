/*
 * Saves a collection, money a partner pays on what it owes, as a chit without goods.
 * SaveCollectChit drives it all through the global records: it rereads the customer, fills the
 * header, then the list, which takes its number from the header, then books points from the
 * header's money, and commits the lot. Up to the commit a failure puts the customer and card
 * records back, so the user can try again. After it the chit stands, and receipt, log and clearing
 * follow without being able to undo it.
 */
#include "checkout/collect_save.h"

#include <QFile>

#include "checkout/kept_collect.h"
#include "chit/card_money.h"
#include "customer/cst_chit.h"
#include "chit/chit_numbers.h"
#include "chit/etc_chits.h"
#include "chit/name_readers.h"
#include "chit/pair_commit.h"
#include "chit/return_of.h"
#include "chit/records.h"
#include "chit/sale_savers.h"
#include "chit/saver_state.h"
#include "core/money_ops.h"
#include "core/application.h"
#include "core/byte_text.h"
#include "core/card_ret.h"
#include "core/dates.h"
#include "core/db_words.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "print/receipt.h"
#include "print/receipt_reprint.h"
#include "print/receipt_text.h"
#include "chit/pos_event.h"
#include "chit/sale_state.h"
#include "sync/go_offline.h"
#include "van/van_approval.h"

namespace orv::checkout {

namespace {

// The kind goes into PctSss2 of the header, the receipt number to the print calls and the event
// number to the log row.
constexpr int16_t kCollectKind = 9;
constexpr int32_t kCollectReceipt = 8;
constexpr int16_t kCollectEvent = 107;
const QString kSaveFailedTitle = QStringLiteral("저장실패");

// An overflow throws: a customer's totals set to 0 would be lost, not saved.
Currency Sum(Currency a, Currency b) { return money::Checked(Currency::Add(a, b)); }

// Everything a failed save puts back, so that a retry books nothing twice.
struct Kept {
  // The initializers copy both records when a Kept is made; Restore writes those copies back.
  CstCodeRec cst = gtCstCode;
  CardRetRec card = gtCardRet;
  void Restore() const {
    gtCstCode = cst;
    gtCardRet = card;
  }
};

// A collection always takes a new number, also while a credit chit is picked on the sale.
class PickAside {
 public:
  // The pick is 0 while this object lives and comes back on every way out. Keep changes what comes
  // back, which a successful save uses to drop the pick for good.
  PickAside() : pick_(giOisangPick) { giOisangPick = 0; }
  ~PickAside() { giOisangPick = pick_; }
  void Keep(int16_t value) { pick_ = value; }

 private:
  int16_t pick_;
};

// gtCstCode and gtCardRet are left out on purpose: the header is filled from them next.
void ClearChitRecords() {
  ClearPanChitRecord();
  ClearPanGodsRecords();
  ClearPanChitTRecord();
  ClearPanGodsTRecords();
  ClearPanListRecord();
  ClearPanListTRecord();
}

// Points booked elsewhere since the customer was put on the sale must not be overwritten.
void RereadCustomer() { ReadCstRecordByKey(gtCstCode.CcdKey); }

// One box in words, with the card money the chit would have held; the error, statements and
// all, goes to the day's log with the approval.
void TellNotSaved(QString shown, QString logged) {
  const CardRetRec &a = gtCardRet;
  // A failed save may leave an approved card payment behind, so its number and amount are added to
  // both the box and the log. Without an approval number the texts stay as given.
  if (!a.CmitNo.trimmed().isEmpty()) {
    shown += QStringLiteral("\r\n\r\n") + CollectMoneyKeptText(a);
    logged += QStringLiteral("  카드승인번호 ") + a.CmitNo.trimmed() + QStringLiteral(" 금액 ") +
              FmtAmt(a.Gum, 0);
  }
  ReportError(logged, kSaveFailedTitle, shown);
}

void TellFailed(const QString &error, SaveFault fault) { TellNotSaved(CollectFailureText(fault), error); }

// The partner deleted under the screen: said as such.
void TellPartnerGone() {
  TellNotSaved(CollectPartnerGoneText() + QStringLiteral("\r\n외매회수는 저장되지 않았습니다."),
               QStringLiteral("[외매회수: 거래처 ") + gcTcdKey.ToPlainText() + QStringLiteral(" 없음]"));
}

// Steps after the commits: each is reported on its own and never undoes the saved chit.
template <typename F>
void AfterCommit(F &&step) {
  // Everything is caught: a printer or log failure escaping from here would look like a failed
  // save and invite a second booking of the same money.
  try {
    step();
  } catch (...) {
    ReportError(std::current_exception());
  }
}

}  // namespace

void SetCollectChitHeader(const CollectEntry &e) {
  const QDateTime now = clock::Now();
  PanChitRec &h = gtPanChit;
  h.PctYear = giWrkYear;
  h.PctMon = giWrkMonth;
  h.PctDay = giWrkDay;
  h.PctDate = chit::WorkDateText();
  h.PctPosNo = giSetPosNo;
  h.PctPsnKey = gcLogPsnKey;
  h.PctTrsKey = gcTcdKey;
  // The sale amounts stay at zero because no goods are sold. The money stands in PctRGum as the
  // sum, with PctMoney and PctCard as its parts.
  h.PctHab = h.PctTax = h.PctGum = h.PctBuga = h.PctNtx = Currency();
  h.PctRGum = Sum(e.cash, e.card);
  h.PctCGum = Currency();
  h.PctMoney = e.cash;
  h.PctDc = Currency();
  h.PctCard = e.card;
  h.PctOisang = h.PctCSobi = Currency();
  h.PctCDKey = 0;
  h.PctCstKey = gtCstCode.CcdKey;
  h.PctCDComNo = gtCardRet.MeipCode;
  h.PctCDComName = MidH(gtCardRet.MeipName, 1, 50);
  h.PctGaSel = int16_t(glGaSel);
  h.PctHalSel = int16_t(glHalSel);
  h.PctCardNo = gtCardRet.CardNo;
  h.PctCardDate = gtCardRet.CardDate;
  // Two digits with a leading zero: 3 becomes 03.
  h.PctCDGubun = QString::number(gtCardRet.Halbu).rightJustified(2, '0');
  h.PctGaMyNo = gtCardRet.GamyNo;
  h.PctCmitNo = gtCardRet.CmitNo;
  h.PctCmitDate = gtCardRet.CmitDate;
  h.PctWrtdate = now.toString("yyyyMMdd");
  h.PctWrttime = now.toString("HHmmss");
  h.PctChk = 0;
  // Offline the chit must stay unsent, or the sending of unsent data never carries it.
  h.PctJunsong = giOnLine == 1 ? 1 : 0;
  h.PctSss1 = 0;
  h.PctSss2 = kCollectKind;
  h.PctSss3 = 0;
  h.PctSss4 = Currency();
  h.PctSss5 = 0;
  // Needs PctDate, set above, because the number is asked for that date.
  h.PctChtNo = NextPanChtNo(h.PctDate, 0, YyMmNum(giWrkYear, giWrkMonth));
}

// Call it after SetCollectChitHeader, whose chit number it copies.
void SetCollectChitList(const CollectEntry &e) {
  PanListRec &l = gtPanList;
  ClearPanListRecord();
  l.PclYear = giWrkYear;
  l.PclMon = giWrkMonth;
  l.PclDay = giWrkDay;
  l.PclDate = chit::WorkDateText();
  l.PclChtNo = gtPanChit.PctChtNo;
  l.PclPosNo = giSetPosNo;
  l.PclPsnKey = gcLogPsnKey;
  l.PclSel = 0;
  l.PclSss2 = e.signFlag;
}

// The settings and the date are gathered here, so that CollectPointsOf works from its arguments
// alone.
CollectPointOptions ReadCollectPointOptions() {
  CollectPointOptions o;
  o.cashBase = GetRegInt("PosCstJumsu");
  o.cardBase = GetRegInt("PosCstJumsu2");
  o.perUnit = GetRegInt("PosCstJumsuPoint");
  o.cstCard = GetRegInt("PosCstCard");
  o.bnsOisangNot = GetRegInt("PosBnsOisangNot");
  o.cstIrt = giOrvSetCstIrt;
  o.today = clock::Now().date();
  return o;
}

CollectPoints CollectPointsOf(Currency cash, Currency card, const CollectPointOptions &o) {
  CollectPoints out;
  // A collection counts only when bnsOisangNot is 1, the setting under which a credit sale earns
  // nothing, so the same purchase is not rewarded twice. With cstCard at 1 a collection with card
  // money does not count either.
  if ((!card.IsZero() && o.cstCard == 1) || o.bnsOisangNot != 1) return out;
  out.counts = true;
  const Currency a = Sum(cash, card);
  const int32_t base = card.IsZero() ? o.cashBase : o.cardBase;
  // counts is already true here: without a rate the purchase totals and visit still go up, only
  // the points stay 0.
  if (base == 0 || a.IsZero()) return out;
  const int64_t addend = o.cstIrt == 0 ? 9000 : o.cstIrt == 1 ? 5000 : 0;  // 0.9, 0.5, 0
  const Currency quotient = Currency::FromDouble(a.ToDouble() / double(base)).value_or(Currency());
  // Cash 12345 at base 100 is 123.45; with cstIrt 1 the addend makes it 123.95, cut to 123. A
  // perUnit of 2 then gives 246 points.
  const int64_t whole = (quotient.raw() + addend) / Currency::kScale;  // cut toward zero
  const int64_t perUnit = o.perUnit == 0 ? 1 : o.perUnit;
  out.points = Currency::FromWhole(whole * perUnit).value_or(Currency());
  return out;
}

void CalcCollectPoints(const CollectPointOptions &o) {
  const CollectPoints p = CollectPointsOf(gtPanChit.PctMoney, gtPanChit.PctCard, o);
  // Nothing is touched when the collection does not count, neither totals nor visits nor the last
  // date.
  if (!p.counts) return;
  const Currency a = Sum(gtPanChit.PctMoney, gtPanChit.PctCard);
  CstCodeRec &c = gtCstCode;
  // Any of these sums may throw after earlier fields have changed, so the caller must hold a copy
  // to restore.
  c.CcdTzerdo = Sum(c.CcdTzerdo, a);
  c.CcdTcnt = Sum(c.CcdTcnt, Currency::Won(1));
  c.CcdZerdo = Sum(c.CcdZerdo, a);
  c.CcdCnt = Sum(c.CcdCnt, Currency::Won(1));
  c.CcdLpdate = o.today.toString("yyyyMMdd");
  c.CcdTjumsu = Sum(c.CcdTjumsu, p.points);
  c.CcdJumsu = Sum(c.CcdJumsu, p.points);
  gtPanList.PclGum01 = gtPanChit.PctHab;
  gtPanList.PclGum02 = p.points;
  // The balances after this collection, so they are copied once the sums above are done.
  gtPanList.PclGum03 = c.CcdZerdo;
  gtPanList.PclGum04 = c.CcdJumsu;
}

void CalcCollectPoints() { CalcCollectPoints(ReadCollectPointOptions()); }

void WriteCollectPosLog(int32_t number, int16_t kind, const QString &text1,
                        const QString &text2, const QString &text3) {
  WritePosLogsRow(number, kind, text1, text2, text3, 0);
}

CollectResult SaveCollectChit(const CollectEntry &entry) {
  // Checked before any record is cleared or changed, so a refusal leaves the screen's state as it
  // was.
  if (!IsCollectPartner(gcTcdKey, gcTcdNo)) {
    dialogs::MsgBox(CollectWithoutPartnerText() + QStringLiteral("\r\n외매회수는 저장되지 않았습니다."),
                    dialogs::kExclamation, kSaveFailedTitle);
    return CollectResult::Failed;
  }
  PickAside pick;
  Kept kept;
  try {
    ClearChitRecords();
    RereadCustomer();
    // Copied again after the reread, so that a later failure returns the fresh figures and not
    // those from when the customer was put on the sale.
    kept.cst = gtCstCode;
    SetCollectChitHeader(entry);
    SetCollectChitList(entry);
    // The points need the header's cash and card amounts, so they come after it. A collection
    // without a customer books none.
    if (!gtCstCode.CcdKey.IsZero()) CalcCollectPoints();
  } catch (const db::DbError &e) {
    kept.Restore();
    TellFailed(QStringLiteral("[저장오류:") + e.Description + "]", FaultOfSave(e));
    return CollectResult::Failed;
  } catch (const std::exception &e) {
    // The customer's totals or the chit's sum out of range: no database was at fault.
    kept.Restore();
    TellFailed(QStringLiteral("[저장오류:") + QString::fromUtf8(e.what()) + "]", SaveFault::Program);
    return CollectResult::Failed;
  }

  chit::PairOutcome out;
  // The savers report failure as text, so the kind of database error is picked up beside it for
  // choosing the message later.
  std::optional<db::ErrorKind> workKind;  // of a saver's own failure
  bool programFault = false;              // failed by no database's error
  // A refund's chit is linked to the approval it cancelled, as a return's is: the partner's F4
  // of that approval finds it cancelled.
  chit::ReturnsSale cancelled;
  if (const chit::CardMoneyRec *r = chit::FindCardMoney(entry.keptId);
      r && r->kind == chit::CardMoneyKind::Refund && !r->cancelsNo.trimmed().isEmpty() && gtPanChit.PctCard < Currency()) {
    // Filled only for a refund that names the approval it cancels and whose card amount is
    // negative; otherwise cancelled goes to the commit empty.
    cancelled.sale.CmitNo = r->cancelsNo.trimmed();
    cancelled.sale.CmitDate = r->cancelsDate.trimmed();
    cancelled.sale.Gum = gtPanChit.PctCard;
    cancelled.sale.MeipCode = gtPanChit.PctCDComNo;
    cancelled.anyCompany = true;
  }
  bool partnerGone = false;
  try {
    chit::HoldInNextSave(entry.keptId);
    // A non-empty text from this function means the save failed. The flags it captures tell the
    // code below why.
    out = chit::PairCommit([&workKind, &programFault, &partnerGone] {
      // Read in the save's own unit, and held to its commit: the screen may have stood open
      // while the partner was deleted on the main.
      if (!TrsCodeHeld(gcTcdKey)) {
        partnerGone = true;
        // The user does not see this text: partnerGone leads to a message of its own.
        return QStringLiteral("partner gone");
      }
      QString err = gsPanChitInsert(1, 1);
      if (err.isEmpty()) err = gsPanChitTInsert(1);
      if (!err.isEmpty()) {
        // Without a database error kind the saver refused by its own check, which is reported as
        // the program's fault and not the server's.
        workKind = chit::SaveErrKind();
        programFault = !workKind;  // the saver's own check
      } else {
        // Written in the same unit as the chit, and only once both inserts have succeeded.
        WriteBarcodeWithChit(gtPanChit.PctCardNo, gtPanChit.PctCmitDate, gtPanChit.PctCmitNo);
      }
      return err;
    }, {}, 0, cancelled);
  } catch (const db::DbError &e) {
    // An exception becomes an ordinary failed outcome, so one path below handles the restoring and
    // the message.
    out = {chit::PairResult::Failed, chit::SaveErrText("PairCommit", e), chit::KindOfSaveError(e)};
  } catch (const std::exception &e) {
    out = {chit::PairResult::Failed, chit::SaveErrText("PairCommit", 0, QString::fromUtf8(e.what()))};
    programFault = true;
  }
  if (!out.saved()) {
    // The points booked in memory are taken out again; otherwise a second try would add to them.
    kept.Restore();
    if (partnerGone) {
      TellPartnerGone();
      return CollectResult::Failed;
    }
    // The order matters. Unwritten card money comes first, then a failure with no database error
    // behind it, then a known database failure. What is left is a result of Unknown, where the
    // chit may or may not be on the main, and it must not be told as a plain failure.
    SaveFault fault = SaveFault::OutcomeUnknown;
    if (out.cardMoneyUnwritten)
      fault = SaveFault::CardMoneyUnwritten;
    else if (programFault || (!out.kind && !workKind))
      fault = SaveFault::Program;
    else if (out.result != chit::PairResult::Unknown)
      fault = FaultOfSave(out.kind ? *out.kind : workKind.value_or(db::ErrorKind::Refused));
    TellFailed(out.error, fault);
    return CollectResult::Failed;
  }
  // From here on the chit is saved, so the credit pick set aside at the start is not put back.
  pick.Keep(0);

  const QString date = gtPanChit.PctDate;
  const int32_t no = gtPanChit.PctChtNo;
  if (!gtCstCode.CcdKey.IsZero()) {
    AfterCommit([] { WriteCstChit(0); });
  }
  // Comes before the printing below, which looks for this chit's receipt file.
  AfterCommit([&] { Print_File(date, no, kCollectReceipt, 0); });
  if (giSetPrint != 0 && giPrintOn != 0) {
    AfterCommit([&] {
      const QString path = print::ReceiptFilePath(date, no);
      // An existing receipt file is printed as it is; without one the receipt is printed from the
      // chit's date and number.
      if (QFile::exists(path))
        PrintReceiptFile(path, 0);
      else
        Print_Zerdo(date, no, kCollectReceipt, 0);
    });
  }
  if (entry.fromCashBox) {
    AfterCommit([&] {
      WriteCollectPosLog(1, kCollectEvent,
                         QString::number(no) + "," + gtPanChit.PctHab.ToPlainText() + "," +
                             entry.partnerName,
                         {}, {});
    });
  }

  // Clearing comes last, as the steps above still read gtPanChit and gtCstCode. The card record
  // goes too, so its approval cannot end up on the next chit.
  gcJumsuGum = Currency();
  ClearPanChitRecord();
  ClearPanChitTRecord();
  ClearPanGodsTRecords();
  ClearWatChitRecord();
  ClearWatGodsRecords();
  ClearWatGodsSpeedRecords();
  ClearBdlChitRecord();
  ClearBdlGodsRecords();
  ClearBdlGodsSpeedRecords();
  ClearPanListRecord();
  ClearPanListTRecord();
  ClearCstRecord();
  ClearGdsRecord();
  ClearCardRet();
  giOisangPick = 0;
  glOisangChtNo = 0;
  return CollectResult::Saved;
}

QString CollectFailureText(SaveFault fault) {
  // Hands the collection's wording to SaveFailureText. The last text is for a server that stopped
  // answering during the save: it says the result is checked once the main is reached again.
  return SaveFailureText(
      fault, {QStringLiteral("외매회수를"), QStringLiteral("\r\n외매회수는 저장되지 않았습니다."), {},
              QStringLiteral("외매회수의 메인 저장 여부를 확인할 수 없습니다: 데이터베이스 서버가 저장 중에 "
                             "응답하지 않았습니다.\r\n메인 데이타베이스에 연결되면 확인합니다.")});
}

bool IsCollectPartner(Currency partnerKey, Currency partnerNo) {
  return IsPickedPartner(partnerKey, partnerNo);
}

QString CollectWithoutPartnerText() {
  // The walk-in partner's number is shown so the user can tell which selection was refused.
  return QStringLiteral("외매회수는 거래처의 미수금 입금입니다: 거래처가 선택되지 않았습니다 (") +
         QString::number(kWalkInPartnerNo) + QStringLiteral(").\r\n거래처를 선택한 다음 하세요.");
}

QString CollectPartnerGoneText() {
  // Number and name come from the values picked on the screen, since the deleted row can no longer
  // supply them.
  return QStringLiteral("외매회수의 거래처 ") + gcTcdNo.ToPlainText() + QLatin1Char(' ') + gsTcdName.trimmed() +
         QStringLiteral("이(가) 메인 데이타베이스의 거래처에 없습니다: 외매회수 화면을 연 뒤 삭제되었습니다.\r\n"
                        "거래처를 다시 선택한 다음 하세요.");
}

}  // namespace orv::checkout
