/*
 * Posts a day's chits from the POS month tables into the main database again. Each chit is read
 * into the shared chit records, saved by gsPanChitInsert, which works from those records and the
 * global work date, and may then raise its customer's totals. Each has its own pair of
 * transactions, so the first failure ends the run but leaves the earlier chits posted. Problems
 * come back in the ResendOutcome; no box is opened here.
 */
#include "sync/resend_day.h"

#include <cmath>

#include "chit/records.h"
#include "chit/sale_savers.h"
#include "chit/saver_state.h"
#include "core/db_words.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "schema/month_tables.h"
#include "schema/tables.h"

namespace orv::sync {

using namespace money;

namespace {

// The work date the sale screen shows, put back whatever way the run ends.
struct WorkDateKept {
  // Copied when the guard is constructed, so it must be declared before the run changes the work
  // date.
  int16_t y = giWrkYear, m = giWrkMonth, d = giWrkDay;
  ~WorkDateKept() {
    giWrkYear = y;
    giWrkMonth = m;
    giWrkDay = d;
  }
};

// Run before each chit is read, so that nothing of the previous one, such as its cards or
// customer, is saved with the next.
void clearChitRecords() {
  ClearPanChitRecord();
  ClearPanGodsRecords();
  ClearPanListRecord();
  ClearPanCardRecords();
  ClearCstRecord();
}

// Raises the customer of gtPanChit in the main database by one visit and the list row's
// sales and points.
void raiseCustomer() {
  db::Statement st = goDbMain.Prepare("Select * From CstCode Where CcdKey=?");
  st.Bind(0, BindCur(gtPanChit.PctCstKey));
  const db::Recordset rs = st.Query();
  // A customer missing from the main database is passed over without an error.
  if (rs.RecordCount() == 0) return;
  ReadCstRecord(rs);
  // A reference: the sums below change the shared record itself, which the update statement is
  // built from.
  CstCodeRec &c = gtCstCode;
  const Currency one = Currency::Won(1);
  c.CcdTcnt = c.CcdTcnt + one;
  c.CcdTzerdo = c.CcdTzerdo + gtPanList.PclGum01;
  c.CcdTjumsu = c.CcdTjumsu + gtPanList.PclGum02;
  c.CcdCnt = c.CcdCnt + one;
  c.CcdZerdo = c.CcdZerdo + gtPanList.PclGum01;
  c.CcdJumsu = c.CcdJumsu + gtPanList.PclGum02;
  goDbMain.Execute(gsCstCodeUptSql());
}

// The box's words: which chit did not go, why, and that the ones before it did.
// No kind: the saver's own check refused an amount, no database's fault.
QString Failed(std::optional<db::ErrorKind> kind, const QString &chtDate, int32_t chtNo, int posted) {
  // Number 0 means that no chit had been read yet, so the words speak of the data in general.
  const QString what = chtNo == 0 ? QStringLiteral("데이타를 재전송하지")
                                  : QStringLiteral("전표 %1-%2를 재전송하지").arg(chtDate).arg(chtNo);
  return (kind ? DbFailureText(*kind, what, DbWork::Write)
               : what + QStringLiteral(" 못했습니다: 금액이 너무 큽니다.")) +
         (posted > 0 ? QStringLiteral("\r\n그 앞의 전표 %1장은 재전송되었습니다.").arg(posted) : QString());
}

}  // namespace

ResendOutcome ResendDayData(const QDate &day, bool withCustomers,
                            const std::function<void(int)> &progress) {
  ResendOutcome out;
  if (gsSetMainDB.isEmpty() || gsSetPosDB.isEmpty()) return out;
  if (giOnLine != 1 || goDbMain.SharesSessionWith(goDbPos)) {
    // Offline the saver would post into the POS database's own tables.
    out.failure = QStringLiteral("온라인에서만 재전송할 수 있습니다");
    out.title = QStringLiteral("데이타재전송");
    return out;
  }
  // March 2024 is passed as 24 * 100 + 3 = 2403.
  const QString yymm = schema::MonthSuffix(day.year() % 100 * 100 + day.month());
  // A month without a chit table has nothing to post, so the outcome stays empty and is no
  // failure.
  if (!schema::ExistsTable(goDbPos, "PanChitT" + yymm)) return out;
  const QString ymd = day.toString(QStringLiteral("yyyyMMdd"));

  // Covers the exits by exception, where the restoring lines after the save are not reached.
  WorkDateKept keep;
  int32_t chtNo = 0;
  QString chtDate;
  try {
    db::Statement chits = goDbPos.Prepare("Select * From PanChitT" + yymm +
                                          " Where PctDate=? Order By PctChtNo");
    chits.Bind(0, ymd);
    db::Recordset rs = chits.Query();
    // Prepared once and bound again for each chit.
    db::Statement gods = goDbPos.Prepare("Select * From PanGodsT" + yymm +
                                         " Where PcgDate=? And PcgChtNo=? Order By PcgSeqNo");
    db::Statement lists = goDbPos.Prepare("Select * From PanListT" + yymm +
                                          " Where PclDate=? And PclChtNo=?");
    const int n = rs.RecordCount();
    for (int i = 1; i <= n; ++i, rs.MoveNext()) {
      // A break or an exception before the commits leaves this chit uncommitted in both databases.
      db::Transaction mainTx(goDbMain);
      db::Transaction posTx(goDbPos);
      clearChitRecords();
      ReadPanChitRecord(rs);
      gtPanChit.PctJunsong = 1;
      chtNo = gtPanChit.PctChtNo;
      chtDate = gtPanChit.PctDate;
      gods.Bind(0, chtDate);
      gods.Bind(1, chtNo);
      db::Recordset lines = gods.Query();
      // Checked before any line is read, because row j goes into gtPanGods[j] and the saver holds
      // no more than kMaxChitLines.
      if (lines.RecordCount() > kMaxChitLines) {
        out.failure = QStringLiteral("전표 %1-%2의 상품이 %3줄이어서 재전송할 수 없습니다 (최대 %4줄)")
                          .arg(chtDate)
                          .arg(chtNo)
                          .arg(lines.RecordCount())
                          .arg(kMaxChitLines);
        break;
      }
      for (int j = 1; !lines.Eof(); ++j, lines.MoveNext()) {
        ReadPanGodsRecord(lines, j);
        // A line with a zero goods key keeps the mark it was read with.
        if (!gtPanGods[j].PcgGdsKey.IsZero()) gtPanGods[j].PcgJunsong = 1;
      }
      lists.Bind(0, chtDate);
      lists.Bind(1, chtNo);
      const db::Recordset list = lists.Query();
      // Without a list row the record stays as cleared above.
      if (list.RecordCount() > 0) ReadPanListRecord(list);
      // The saver writes into the work date's month.
      giWrkYear = gtPanChit.PctYear;
      giWrkMonth = gtPanChit.PctMon;
      giWrkDay = gtPanChit.PctDay;
      const QString failed = gsPanChitInsert(1, 1);
      // Put back at once, so the work date differs only during the save.
      giWrkYear = keep.y;
      giWrkMonth = keep.m;
      giWrkDay = keep.d;
      // The saver reports a refusal as text rather than by throwing; the break then skips both
      // commits.
      if (!failed.isEmpty()) {
        out.failure = failed;
        out.shown = Failed(chit::SaveErrKind(), chtDate, chtNo, out.posted);
        break;
      }
      // A customer that cannot be raised does not keep the chit back (it is logged).
      if (withCustomers && !gtPanChit.PctCstKey.IsZero()) {
        // TryBatch hands the error back instead of throwing, so the chit is still committed.
        if (auto e = goDbMain.TryBatch(&raiseCustomer))
          db::LogFailure(QStringLiteral("재전송 고객 누계 실패 ") + chtDate + "-" +
                         QString::number(chtNo) + " : " + e->Description);
      }
      // Three chits give 33, 67 and 100; with none the loop never runs, so n is not 0 here.
      if (progress) progress(int(std::nearbyint(double(i) * 100.0 / n)));
      mainTx.Commit();
      posTx.Commit();
      // Counted only after both commits, since the failure text tells the user this number.
      ++out.posted;
    }
  } catch (const db::DbError &e) {
    // failure carries the technical text, shown the words for the user.
    out.failure = orv::chit::SaveErrText(QStringLiteral("DataSendPanIns"), e);
    out.shown = Failed(chit::KindOfSaveError(e), chtDate, chtNo, out.posted);
  } catch (const std::overflow_error &e) {
    // An amount too large is no database error and has no error kind, so its words are written out
    // here.
    out.failure = orv::chit::SaveErrText(QStringLiteral("DataSendPanIns"), 6,
                                         QString::fromLatin1(e.what()));
    out.shown =
        QStringLiteral("전표 %1-%2를 재전송하지 못했습니다: 금액이 너무 큽니다.").arg(chtDate).arg(chtNo);
  }
  // One title for every failure inside the loop; the online check above returns earlier with its
  // own.
  if (!out.failure.isEmpty()) out.title = QStringLiteral("데이타전송 실패");
  // Leaves no resent chit behind in the shared sale records, whether the run succeeded or failed.
  ClearSaleRecords();
  return out;
}

}  // namespace orv::sync
