/*
 * Saves a paid sale or return in the main and the POS database as one unit, and turns a failed
 * save into a fault and the cashier's words. CommitSaleChit hands PairCommit a closure that works
 * on the shared records gtPanChit, gtPanGods, gtPanList and gtPanMoney, so these must be filled
 * before the call. The closure answers with text, empty for success, and passes the kind of a
 * failure out through captured locals, from which the fault is chosen. SaveFailureText words that
 * fault for the screen. The remaining functions read a partner's receivables and write the event
 * row, the ledger line and the last chit's settings.
 */
#include "checkout/sale_commit.h"

#include "checkout/money_ops.h"
#include "chit/card_money.h"
#include "chit/name_readers.h"
#include "chit/pair_commit.h"
#include "chit/pan_money.h"
#include "chit/pos_logs.h"
#include "chit/records.h"
#include "chit/sale_savers.h"
#include "chit/saver_state.h"
#include "checkout/checkout_globals.h"
#include "core/application.h"
#include "core/byte_text.h"
#include "core/dates.h"
#include "core/db_words.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "customer/onemoa.h"
#include "platform/settings_store.h"
#include "sync/go_offline.h"
#include "van/card_log.h"
#include "van/van_approval.h"

using orv::db::DbError;
using orv::db::Recordset;
using orv::db::SqlText;

namespace orv::checkout {

namespace {

// The yymm suffix of the monthly tables: "20240315" gives "2403". The text goes straight into
// table names, so anything but eight digits throws, as a DbError so that the callers' database
// handlers take it.
QString MonthOfDate(const QString &date) {
  const QString yymm = date.mid(2, 4);
  bool ok = date.size() == 8;
  for (QChar c : date) ok = ok && c.isDigit();
  if (!ok) throw DbError(orv::db::kErrGeneric, QStringLiteral("작업일자 오류: ") + date);
  return yymm;
}

// A type of its own, so that CommitSaleChit can tell a vanished credit chit from an error of the
// database.
struct CreditChitMissing {};

// Steps of the settlement of a picked credit chit: the old chit is read and deleted on
// both sides.
void SettleCreditChit(const CommitRequest &req) {
  const QString d = req.wrkDate, yymm = MonthOfDate(d);
  const QString n = QString::number(req.oisangChtNo);
  const QString k = gcLogPsnKey.ToPlainText(), pos = QString::number(giSetPosNo);
  // From here the shared records hold the old chit, not the sale being saved; CommitSaleChit puts
  // the sale back afterwards.
  ClearPanChitRecord();
  ClearPanGodsRecords();
  ClearPanListRecord();
  Recordset head = goDbMain.OpenRecordset("Select * From PanChit" + yymm + " Where PctDate=" +
                                          SqlText(d) + " And PctChtNo=" + n +
                                          " And PctPsnKey=" + k + " And PctPosNo=" + pos);
  if (head.RecordCount() == 0) throw CreditChitMissing{};
  ReadPanChitRecord(head);
  // Kept apart because gtPanChit is given back to the new sale as soon as the settlement ends;
  // gtOneMoaGods below is kept for the same reason.
  gtOneMoaChit = gtPanChit;
  gsOneMoaSaleCode.clear();
  if (!gtPanChit.PctCstKey.IsZero()) {
    Recordset list = goDbMain.OpenRecordset(
        "Select * From PanList" + yymm + " Where PcLDate=" + SqlText(d) + " And PcLChtNo=" + n +
        " And PcLPsnKey=" + k + " And PcLPosNo=" + pos);
    if (list.RecordCount() > 0) {
      ReadPanListRecord(list);
      // The ledger line is built from gtPanChit and gtPanList, so it has to wait until both hold
      // the old chit.
      if (giCstTsMode == 0) WriteOiIpgumWnjg();
    }
    // Where the chit has no PanList row, the record is still as cleared above and the code is
    // joined from its cleared fields.
    gsOneMoaSaleCode = orv::onemoa::JoinMemberCode(gtPanList.PclSss3, gtPanList.PclSss4);
  }
  ClearPanGodsRecords();
  Recordset gods = goDbMain.OpenRecordset("Select * From PanGods" + yymm + " Where PcgDate=" +
                                          SqlText(d) + " And PcgChtNo=" + n +
                                          " Order By PcgSeqNo");
  // Line slots count from 1, and reading stops at kMaxChitLines even if more rows follow.
  for (int i = 1; !gods.Eof() && i <= kMaxChitLines; gods.MoveNext(), ++i)
    ReadPanGodsRecord(gods, i);
  gtOneMoaGods = gtPanGods;
  // The old rows go only after head, list and lines were read into the records, since nothing can
  // be read back from these tables afterwards.
  goDbMain.Execute(gsPanChitDelSql());
  goDbMain.Execute(gsPanGodsDelSql());
  goDbMain.Execute(gsPanListDelSql());
  // The POS copy carries the number as a whole number too.
  Recordset copy = goDbPos.OpenRecordset(" Select * From PanChitT" + yymm + " Where PctDate=" +
                                         SqlText(d) + " And   PctChtNo=" + n +
                                         " And   PctPsnKey=" + k + " And   PctPosNo=" + pos);
  // The main rows are deleted by now, so a missing POS copy has to fail the whole unit: the throw
  // makes the work fail and the deletes are rolled back with it.
  if (copy.RecordCount() == 0) throw CreditChitMissing{};
  ReadPanChitTRecord(copy);
  goDbPos.Execute(gsPanChitTDelSql());
  goDbPos.Execute(gsPanGodsTDelSql());
  goDbPos.Execute(gsPanListTDelSql());
}

// The leading bracket is also a mark: CommitSaleChit looks for it so as not to wrap an error
// twice.
QString StoreError(const QString &description) {
  return QStringLiteral("[저장오류:") + description + "]";
}

}  // namespace

SaveFault FaultOfSave(orv::db::ErrorKind kind) {
  switch (kind) {
    case orv::db::ErrorKind::Busy:
      return SaveFault::Busy;
    case orv::db::ErrorKind::Unreachable:
      return SaveFault::Unreachable;
    // Leaves the switch instead of returning, so the server is probed for this kind alone.
    // Offline, or with the connection closed, the answer is Database at once.
    case orv::db::ErrorKind::Refused:
      break;
  }
  // A driver may lose the reason with the connection: ask the server itself.
  if (giOnLine == 1 && goDbMain.IsOpen() && !goDbMain.Answers(kProbeLimitMs, kProbeGraceMs))
    return SaveFault::Unreachable;
  return SaveFault::Database;
}

// An error for which KindOfSaveError finds no database kind counts as the program's.
SaveFault FaultOfSave(const orv::db::DbError &e) {
  const std::optional<orv::db::ErrorKind> kind = orv::chit::KindOfSaveError(e);
  return kind ? FaultOfSave(*kind) : SaveFault::Program;
}

QString SaveFailureText(SaveFault fault, const SaveFailureWords &words) {
  QString reason;
  switch (fault) {
    // Returns the screen's whole box at once, because the sentence built below says the work was
    // not saved, which nobody can tell here.
    case SaveFault::OutcomeUnknown:
      return words.unknown;
    case SaveFault::CardMoneyUnwritten:
      reason = QStringLiteral("카드 기록 파일을 쓸 수 없습니다.\r\n기록할 폴더 : ") +
               orv::chit::CardMoneyFolder();
      break;
    case SaveFault::Busy:
    case SaveFault::Unreachable:
      reason = DbFaultWords(fault == SaveFault::Busy ? orv::db::ErrorKind::Busy
                                                     : orv::db::ErrorKind::Unreachable) +
               QStringLiteral(".");
      break;
    case SaveFault::CreditChitMissing:
    case SaveFault::Database:
      reason = DbFaultWords(orv::db::ErrorKind::Refused) + QStringLiteral(".");
      break;
    case SaveFault::Program:
      reason = kProgramFaultWords;
      break;
    case SaveFault::GivenBack:
      reason = QStringLiteral("이미 반품된 판매입니다.");
      break;
    case SaveFault::PartnerGone:
      reason = QStringLiteral("판매전표의 거래처가 삭제되었습니다.");
      break;
  }
  // The box reads: the work, the reason, where the work is now, then how to go on. When busy, the
  // advice to wait comes before the screen's own words, or stands as a full sentence with a
  // leading space where the screen has none.
  QString after = words.again;
  // A busy database is worth a second try a little later.
  if (fault == SaveFault::Busy)
    after = words.again.isEmpty() ? QStringLiteral(" 잠시 후 다시 저장하세요.")
                                  : QStringLiteral("잠시 후 ") + words.again;
  return words.what + QStringLiteral(" 저장하지 못했습니다: ") + reason + words.stays + after;
}

// An empty returnedChit means a sale, otherwise a return. The missing credit chit is answered
// first, since the general wording would call it a refusal by the database.
QString SaveFailureText(SaveFault fault, const QString &returnedChit, bool returnedOnPos) {
  if (fault == SaveFault::CreditChitMissing) return QStringLiteral("외상전표를 찾을수없습니다.");
  SaveFailureWords words;
  words.unknown = QStringLiteral("메인 저장 여부를 확인할 수 없습니다.");
  if (returnedChit.isEmpty()) {
    words.what = QStringLiteral("판매를");
    words.stays = QStringLiteral("\r\n판매는 판매 화면에 그대로 있습니다.");
    words.unknown += words.stays;
  } else {
    // A return leaves the sale screen empty: it is made again from Del.
    words.what = QStringLiteral("반품을");
    words.stays = QStringLiteral("\r\n판매 화면은 비워졌습니다. ");
    // For chit 12 this reads "Del, 전표번호 12, 거래취소.", followed by the offline warning if the POS
    // database does not hold that chit.
    words.again = QStringLiteral("반품을 다시 하세요: Del, 전표번호 ") + returnedChit +
                  QStringLiteral(", 거래취소.") +
                  (returnedOnPos ? QString()
                                 : QStringLiteral("\r\n이 전표는 메인 데이타베이스에만 있어 오프라인에서는 "
                                                  "Del로 찾을 수 없습니다. 오프라인이 되면 프로그램을 "
                                                  "다시 시작해 온라인으로 로그인한 다음 반품하세요."));
    words.unknown += words.stays + QStringLiteral("반품이 저장되었을 수 있습니다.");
  }
  return SaveFailureText(fault, words);
}

// A return's credit is negative, so its absolute value is shown: -5,000 is told as 5,000. The
// partner's key fills all the places marked %2.
QString CreditPartnerGoneText(Currency trsKey, Currency credit) {
  return QStringLiteral("이 판매의 외상 %1 은(는) 거래처 %2 의 것인데, 거래처 %2 이(가) 삭제되어 외상을 돌려줄 "
                        "곳이 없습니다.\r\n다른 거래처로는 돌려주지 않습니다: 반품은 저장하지 않았습니다.\r\n"
                        "관리자에게 알려 거래처 %2 을(를) 메인 데이타베이스의 거래처에 되살린 다음 반품을 다시 "
                        "하세요. 그 전에는 반품할 수 없으니 돈을 내주지 마세요.")
      .arg(FmtAmt(Abs(credit), 0), trsKey.ToPlainText());
}

// Takes copies of the three chit records first, because both the settlement and the return's
// partner and customer change them while the work runs.
CommitResult CommitSaleChit(const CommitRequest &req) {
  const PanChitRec chit = gtPanChit;
  const PanGodsRec gods = gtPanGods;
  const PanListRec list = gtPanList;
  auto restore = [&] {
    gtPanChit = chit;
    gtPanGods = gods;
    gtPanList = list;
  };

  CommitResult result;
  // The kind of the failure work itself met (a saver's step, a statement of its own).
  std::optional<orv::db::ErrorKind> workKind;
  bool programFault = false;  // work failed by no database's error
  QString replacedDate;
  int32_t replacedNo = 0;
  // Any text returned from here fails the pair, so each early return must carry one. The order
  // matters: the old credit chit goes first, then the partner and customer are fixed, then the
  // chit is written, and the rows that need its number follow.
  const auto work = [&](const orv::chit::TurnQuestion &askAtTurn) -> QString {
    try {
      if (req.oisangPay) {
        SettleCreditChit(req);
        // SettleCreditChit left the paid-off chit in the records; without these three lines the
        // inserts below would write that chit instead of the sale.
        gtPanChit = chit;
        gtPanGods = gods;
        gtPanList = list;
      }
      if (req.soldTo) {
        // The return's customer is its chit's: points worked out for another would move that
        // customer's totals.
        if (!gtCstCode.CcdKey.IsZero() && gtCstCode.CcdKey != req.soldTo->cstKey) {
          // No database failed here, so the flag keeps the fault from falling back to a refusal by
          // the database.
          programFault = true;
          return StoreError(QStringLiteral("반품의 고객 ") + gtCstCode.CcdKey.ToPlainText() +
                            QStringLiteral(" 이(가) 판매전표의 고객 ") + req.soldTo->cstKey.ToPlainText() +
                            QStringLiteral(" 이(가) 아닙니다"));
        }
        // Set on the record itself before the inserts, so the main chit and its POS copy are both
        // written from the same keys. A failed save undoes this through restore.
        gtPanChit.PctTrsKey = req.soldTo->trsKey;
        gtPanChit.PctCstKey = req.soldTo->cstKey;
        // Read in the save's own unit and held to its commit: the partner may have been deleted
        // while the screen stood open.
        if (!gtPanChit.PctOisang.IsZero() && !TrsCodeHeld(req.soldTo->trsKey)) {
          // Set here and left alone further down, where the fault is chosen and the error wrapped,
          // so the cashier gets these words unchanged.
          result.fault = SaveFault::PartnerGone;
          return CreditPartnerGoneText(req.soldTo->trsKey, gtPanChit.PctOisang);
        }
      }
      QString s;
      {
        // The two halves' numbering rule is read once, before the turn.
        OptionReadsOnce once;
        // The POS half is tried only after the main half returned no error; the first text met
        // ends the work.
        s = gsPanChitInsert(1, 0, askAtTurn);
        if (s.isEmpty()) s = gsPanChitTInsert(1);
      }
      if (!s.isEmpty()) {
        workKind = orv::chit::SaveErrKind();
        programFault = !workKind;  // the saver's own check
        return s;
      }
      // The visit counter goes with the chit: a failed save counts no visit.
      if (req.visit.pending && !req.visit.onPointServer)
        goDbMain.TryExecute(VisitUpdateSql(req.visit));
      WriteBarcodeWithChit(gtPanChit.PctCardNo, gtPanChit.PctCmitDate, gtPanChit.PctCmitNo);
      // The receipt's row carries its own amount (the sale's split when it is the sale's total).
      const Currency issued = gtPanMoney.PmoHab;
      // Copied only after the inserts, as the chit has its final number from then on. The amount
      // issued had to be read before PmoHab is overwritten here.
      gtPanMoney.PmoChtNo = gtPanChit.PctChtNo;
      gtPanMoney.PmoHab = gtPanChit.PctHab;
      gtPanMoney.PmoTax = gtPanChit.PctTax;
      gtPanMoney.PmoGum = gtPanChit.PctGum;
      gtPanMoney.PmoBuga = gtPanChit.PctBuga;
      gtPanMoney.PmoNtx = gtPanChit.PctNtx;
      // A sale of 10,000 with a receipt issued for 3,000 keeps 3,000 in PmoHab and PmoTax. The tax
      // is what SupplyValueOf leaves of it, so PmoGum and PmoBuga add up to exactly 3,000 whatever
      // the rounding. An issued amount of zero leaves the chit's own figures.
      if (!issued.IsZero() && issued != gtPanChit.PctHab) {
        gtPanMoney.PmoHab = gtPanMoney.PmoTax = issued;
        gtPanMoney.PmoGum = SupplyValueOf(issued);
        gtPanMoney.PmoBuga = Currency::FromRaw(issued.raw() - gtPanMoney.PmoGum.raw());
        gtPanMoney.PmoNtx = {};
      }
      // Without both an approval date and an approval number no money row is written. The month
      // goes in as a number, 2403 for March 2024.
      if (!gtPanMoney.PmoCmitDate.isEmpty() && !gtPanMoney.PmoCmitNo.isEmpty())
        InsertPanMoneyRow(int16_t(MonthOfDate(req.wrkDate).toInt()));
      if (req.withCustomer) GoTsOffline();
      return {};
    } catch (const CreditChitMissing &) {
      // CreditChitMissing derives from nothing, so the handler for std::exception would not take
      // it and it would leave the work uncaught.
      result.fault = SaveFault::CreditChitMissing;
      return QStringLiteral("외상전표를 찾을수없습니다.");
    } catch (const DbError &e) {
      workKind = orv::chit::KindOfSaveError(e);
      programFault = !workKind;
      return StoreError(e.Description);
    } catch (const std::exception &e) {
      programFault = true;
      return StoreError(QString::fromUtf8(e.what()));
    }
  };

  orv::chit::PairOutcome out;
  try {
    // Looked up before PairCommit, because the work itself deletes this copy. If there is none,
    // replacedNo stays 0 and the settlement then fails with the missing credit chit.
    if (req.oisangPay) {
      // The journal names the POS copy the settlement removes.
      replacedDate = req.wrkDate;
      Recordset copy = goDbPos.OpenRecordset(
          " Select PctChtNo From PanChitT" + MonthOfDate(req.wrkDate) + " Where PctDate=" +
          SqlText(req.wrkDate) + " And PctChtNo=" + QString::number(req.oisangChtNo) +
          " And PctPsnKey=" + gcLogPsnKey.ToPlainText() +
          " And PctPosNo=" + QString::number(giSetPosNo));
      if (copy.RecordCount() > 0) replacedNo = int32_t(NzCur(copy.Field(0)).RoundToInt());
    }
    out = orv::chit::PairCommit(work, replacedDate, replacedNo, req.returns);
  } catch (const DbError &e) {
    // Covers what is thrown outside the work's own handlers, such as the lookup above or a
    // malformed wrkDate, and makes it a failed outcome handled like the others below.
    out = {orv::chit::PairResult::Failed, StoreError(e.Description), e.Kind()};
  }
  if (!out.saved()) {
    restore();
    result.error = out.error;
    // Answered before the rest because this error is the cashier's box and must not be wrapped by
    // StoreError.
    if (out.givenBack) {
      result.fault = SaveFault::GivenBack;
      return result;
    }
    // The order is the precedence. An unknown outcome overrides whatever the work noted, then
    // comes the unwritten card record. The program is blamed only if the pair reports no database
    // kind of its own. Otherwise the pair's kind goes before the work's, with Refused where
    // neither has one.
    if (out.result == orv::chit::PairResult::Unknown)
      result.fault = SaveFault::OutcomeUnknown;
    else if (out.cardMoneyUnwritten)
      result.fault = SaveFault::CardMoneyUnwritten;
    else if (programFault && !out.kind)
      result.fault = SaveFault::Program;
    else if (result.fault != SaveFault::CreditChitMissing && result.fault != SaveFault::PartnerGone)
      result.fault = FaultOfSave(out.kind ? *out.kind : workKind.value_or(orv::db::ErrorKind::Refused));
    // Texts the work already wrapped start with a bracket, and the two faults named here carry
    // plain words, so none of them is wrapped.
    if (!result.error.startsWith('[') && result.fault != SaveFault::CreditChitMissing &&
        result.fault != SaveFault::PartnerGone)
      result.error = StoreError(result.error);
    return result;
  }
  result.saved = true;
  // The POS database took the sale: card log rows kept while it did not go in now.
  if (out.result == orv::chit::PairResult::Saved) WriteKeptCardLogs();
  // goDbTs is not part of the pair, so its counter moves only once the sale is saved. A failure
  // here is passed over and leaves the sale standing.
  if (req.visit.pending && req.visit.onPointServer && goDbTs.IsOpen())
    goDbTs.TryExecute(VisitUpdateSql(req.visit));
  return result;
}

// Both globals are zeroed first, so a partner that is not found leaves no check and no limit
// instead of those of the partner read before.
void ReadTrsMisuLimit(Currency trsKey) {
  giTrsMisuCheck = 0;
  gcTrsMisuLimit = {};
  Recordset rs = goDbMain.OpenRecordset(
      " Select  TcdKey, TcdNo, TcdName, TcdSss5, TcdZerdo  From    TrsCode  Where   TcdKey=" +
      trsKey.ToPlainText() + " ");
  if (rs.RecordCount() > 0) {
    giTrsMisuCheck = Narrow16(NzCur(rs.Field("TcdSss5")).RoundToInt());
    gcTrsMisuLimit = NzCur(rs.Field("TcdZerdo"));
  }
}

// Sums the partner's rows of the work month, taken from giWrkYear and giWrkMonth: 300,000 in
// TmsMcMisu against 120,000 in TmsMiMiji gives 180,000. No rows give zero, and a negative result
// is passed on as it is.
Currency GetTrsMisu(Currency trsKey) {
  const QString d = FmtYmd(giWrkYear, giWrkMonth, giWrkDay, 0, 0);
  const QString yymm = MonthOfDate(d);
  Recordset rs = goDbMain.OpenRecordset(
      " Select  TmsTrsKey, Sum(TmsMiMiji) As TmsMiMiji, Sum(TmsMcMisu) As TmsMcMisu  From    "
      "TrsMast" + yymm + "  Where   TmsTrsKey=" + trsKey.ToPlainText() +
      "    And   substr(TmsDate, 1, 6)=" + SqlText(d.left(6)) + "  Group by TmsTrsKey ");
  if (rs.RecordCount() == 0) return {};
  return NzCur(rs.Field("TmsMcMisu")) - NzCur(rs.Field("TmsMiMiji"));
}

// The chit number comes from the stored setting, not from the global goSetBFChtNo, so it is the
// new chit's only after SaveLastChitSettings has stored it.
void WriteCashLog(int32_t no, int16_t kind, const QString &text1, const QString &text2,
                  QString &text3) {
  const int32_t last =
      int32_t(NzCur(orv::settings_store::GetSetting("goSetBFChtNo")).RoundToInt());
  WritePosLogsRow(goDbMain, last, no, kind, text1, text2, text3, 0);
}

void WriteOiIpgumWnjg() {
  const PanChitRec &h = gtPanChit;
  const PanListRec &l = gtPanList;
  const QString w = h.PctWrtdate;
  // The ledger's read and write share one savepoint: when either fails the sale is saved
  // without the ledger line (on PostgreSQL a failed read would undo the whole sale).
  const std::optional<DbError> failed = goDbMain.TryBatch([&] {
    try {
      Recordset rs = goDbMain.OpenRecordset(
          "Select CwjChtno from CstWnjg Where CwjKey=" + h.PctCstKey.ToPlainText() +
          " And CwjDate=" + SqlText(w) + " Order by CwjKey,CwjDate,CwjChtno");
      // Finds the lowest free number of that customer and day: rows 1, 2, 4 give 3, and rows 1, 2,
      // 3 give 4. This relies on the query's order by CwjChtno.
      int64_t i = 1;
      for (; !rs.Eof(); rs.MoveNext()) {
        if (NzCur(rs.Field(0)).RoundToInt() != i) break;
        ++i;
      }
      const QString psn = LeftByte(
          LeftByte(gsLogID, 10).trimmed() + "(" + LeftByte(gsPcdName, 10).trimmed() + ")", 30);
      // The two change columns are differences of amounts the row also holds: with PclGum03 at
      // 5,000 and PclGum01 at 4,200, CwjYzerdo gets 800. Keep the column list and the values in
      // step when adding a field.
      goDbMain.Execute(
          "Insert into CstWnjg (CwjKey,CwjYear,CwjMon,CwjDay,CwjDate,CwjChtno,CwjGdsKey,CwjGods,"
          "CwjPsn,CwjYzerdo,CwjYJumsu,CwjRZerdo,CwjZerdo,CwjJumsu,CwjNzerdo,CwjNJumsu,"
          "CwjWrtdate,CwjWrtTime,CwjBigo,CwjSss1,CwjSss2,CwjSss3,CwjSss4,CwjSss5) Values(" +
          h.PctCstKey.ToPlainText() + "," + QString::number(w.left(4).toInt()) + "," +
          QString::number(w.mid(4, 2).toInt()) + "," + QString::number(w.mid(6, 2).toInt()) +
          "," + SqlText(w) + "," + QString::number(i) + ",0," +
          SqlText(LeftByte(QStringLiteral("외상입금처리"), 30)) + "," + SqlText(psn) + "," +
          (l.PclGum03 - l.PclGum01).ToPlainText() + "," +
          (l.PclGum04 - l.PclGum02).ToPlainText() + ",0," + l.PclGum01.ToPlainText() + "," +
          l.PclGum02.ToPlainText() + "," + l.PclGum03.ToPlainText() + "," +
          l.PclGum04.ToPlainText() + "," + SqlText(w) + "," + SqlText(h.PctWrttime) + "," +
          SqlText(LeftByte("POS[" + QString::number(giSetPosNo) + "]", 30)) + ",0,0,0,0,0)");
    } catch (const DbError &) {
      // Passed on as it is, while other exceptions are turned into a DbError below, so that
      // TryBatch is handed one type of failure.
      throw;
    } catch (const std::exception &e) {  // an amount out of range: the line is left out too
      throw DbError(orv::db::kErrGeneric, QString::fromUtf8(e.what()));
    }
  });
  // Shown but not thrown, so SettleCreditChit carries on and the credit chit is still paid off.
  if (failed)
    orv::ReportError(*failed, QStringLiteral("확인"), QStringLiteral("기록중 오류발생...... !"));
}

// The globals change even if the store write fails; the return value tells about the store alone.
// All four settings go in one call, so the date and the number are handed over together.
bool SaveLastChitSettings(const QString &date, int32_t chtNo) {
  gsSetBFDate = date;
  goSetBFChtNo = chtNo;
  return orv::settings_store::SaveSettings({{"gsSetBFDate", date},
                                            {"goSetBFChtNo", QString::number(chtNo)},
                                            {"giSetWavEnd", "1"},
                                            {"giSetWavCard", "0"}});
}

}  // namespace orv::checkout
