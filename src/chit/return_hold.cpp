#include "chit/return_hold.h"

#include "chit/card_money.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

namespace {

const QString kTable = QStringLiteral("OrvReturnHold");
const QString kSaleKey = QStringLiteral(" Where RhdSaleDate=? And RhdSaleNo=? And RhdSalePos=?");

QVariantList KeyOf(const ChitAt &sale) { return {sale.date, sale.no, int(sale.posNo)}; }
QVariantList OwnKeyOf(const ChitAt &sale) { return KeyOf(sale) << int(giSetPosNo); }

// This till's hold of sale, gone from main.
void DropOwnHold(db::Connection &main, const ChitAt &sale) { ExecBound(main, DropOwnHoldSql(), OwnKeyOf(sale)); }

// A return of sale this till wrote offline (its link on the POS database) whose link the main
// has not yet: its money left, and until the send brings it only the hold tells the other tills.
bool ReturnWaitsToBeSent(const ChitAt &sale) { return PosLinksNameSale(sale); }

}  // namespace

db::Connection *HoldsMain() {
  if (giOnLine != 1 || !goDbMain.IsOpen() || goDbMain.SharesSessionWith(goDbPos)) return nullptr;
  return &goDbMain;
}

QString DropOwnHoldSql() { return "Delete From " + kTable + kSaleKey + " And RhdPosNo=?"; }

void HoldWaitingReturn(db::Connection &main, const ChitAt &sale, const Given &given, const QString &owner,
                       const QString &cancelsNo) {
  bool held = false;
  for (const ReturnHold &h : HoldsOfSale(main, sale)) held = held || h.posNo == giSetPosNo;
  if (!held) WriteOwnHold(main, sale, given, owner, cancelsNo);
  // Its money went and its chit is saved: the other tills are told so, not "under way".
  ExecBound(main, "Update " + kTable + " Set RhdWaiting=1" + kSaleKey + " And RhdPosNo=?", OwnKeyOf(sale));
}

bool HoldsTableOn(db::Connection &c) { return schema::ExistsTable(c, kTable) != 0; }

QString HeldSaleWords(const ChitAt &sale) {
  return QStringLiteral(" 판매 전표 ") + ChitAsSlip(sale, true) + QStringLiteral(" (포스 ") + QString::number(sale.posNo) +
         QLatin1Char(')');
}

QString HoldsOfSaleSql() {
  return QStringLiteral(
             "Select RhdPosNo, RhdGivenGum, RhdGivenGods, RhdOwner, RhdCancelsNo, RhdDate, RhdTime, RhdWaiting From "
             "OrvReturnHold") +
         kSaleKey + QStringLiteral(" Order By RhdPosNo");
}

QList<ReturnHold> HoldsOfSale(db::Connection &c, const ChitAt &sale) {
  QList<ReturnHold> out;
  if (!schema::ExistsTable(c, kTable)) return out;
  db::Recordset rs = QueryBound(c, HoldsOfSaleSql(), KeyOf(sale));
  for (; !rs.Eof(); rs.MoveNext()) {
    ReturnHold h;
    h.posNo = int16_t(NzCur(rs.Field("RhdPosNo")).RoundToInt());
    h.givenMoney = rs.Field("RhdGivenGum");
    h.given.money = NzCur(h.givenMoney);
    h.given.goods = GoodsOfText(NzStr(rs.Field("RhdGivenGods")));
    h.owner = NzStr(rs.Field("RhdOwner")).trimmed();
    h.cancelsNo = NzStr(rs.Field("RhdCancelsNo")).trimmed();
    h.date = NzStr(rs.Field("RhdDate")).trimmed();
    h.time = NzStr(rs.Field("RhdTime")).trimmed();
    h.waiting = NzCur(rs.Field("RhdWaiting")).RoundToInt() == 1;
    out << h;
  }
  return out;
}

namespace {
QDateTime TakenAt(const ReturnHold &hold) {
  return QDateTime::fromString(hold.date + hold.time, QStringLiteral("yyyyMMddHHmmss"));
}
}  // namespace

QString HoldWords(const ReturnHold &hold) {
  const QDateTime at = TakenAt(hold);
  const QString since = at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : hold.date + " " + hold.time;
  return QStringLiteral("포스 ") + QString::number(hold.posNo) +
         (hold.waiting ? QStringLiteral("에서 반품 저장됨, 메인 전송 대기 (") : QStringLiteral("에서 반품 진행 중 (")) +
         since + QStringLiteral("부터)");
}

QString HoldEndsWords(const QList<ReturnHold> &holds, const QDateTime &now) {
  bool underWay = false, old = false;
  for (const ReturnHold &h : holds) {
    underWay = underWay || !h.waiting;
    const QDateTime at = TakenAt(h);
    old = old || !at.isValid() || at.secsTo(now) >= kHoldMayBeOrphanedSecs;
  }
  QString words =
      underWay ? QStringLiteral("카드나 현금영수증 취소가 이미 나갔을 수 있어, 그 포스의 반품이 메인에 저장되거나 취소될 "
                                "때까지 이 판매는 반품할 수 없습니다.\r\n그 포스를 온라인으로 다시 켜면 풀립니다 (보관된 "
                                "취소가 있다고 하면 그 포스에서 반품을 다시 하세요).")
               : QStringLiteral("그 포스에 저장된 반품이 메인에 전송될 때까지 이 판매는 반품할 수 없습니다.\r\n그 포스를 "
                                "온라인으로 다시 켜면 전송되고 풀립니다.");
  // A till alive finishes its return within minutes: only an older hold may be a till gone for good.
  if (old) words += QStringLiteral(" 그 포스를 쓸 수 없으면 같은 포스 번호로 설치한 포스를 온라인으로 켜면 풀립니다.");
  return words;
}

void WriteOwnHold(db::Connection &main, const ChitAt &sale, const Given &given, const QString &owner,
                  const QString &cancelsNo) {
  const QDateTime now = clock::Now();
  DropOwnHold(main, sale);
  ExecBound(main,
            "Insert Into " + kTable +
                "(RhdSaleDate, RhdSaleNo, RhdSalePos, RhdPosNo, RhdGivenGum, RhdGivenGods, RhdOwner, "
                "RhdCancelsNo, RhdDate, RhdTime) Values(?,?,?,?,?,?,?,?,?,?)",
            OwnKeyOf(sale) << BindCur(given.money) << GoodsText(given.goods) << owner << cancelsNo.trimmed()
                           << now.toString("yyyyMMdd") << now.toString("HHmmss"));
}

void ReleaseReturnHold(const ChitAt &sale) {
  db::Connection *main = HoldsMain();
  if (sale.no == 0 || !main) return;
  try {
    if (!schema::ExistsTable(*main, kTable)) return;
    DropOwnHold(*main, sale);
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("반품 잡기 해제:") + HeldSaleWords(sale) + QStringLiteral(": ") + e.Description);
  }
}

void DropReturnHoldInSave(const ChitAt &sale) {
  db::Connection *main = HoldsMain();
  if (sale.no == 0 || !main || !schema::ExistsTable(*main, kTable)) return;
  DropOwnHold(*main, sale);
}

bool KeptRecordBacksHold(const QString &owner, const QString &cancelsNo) {
  const QString o = owner.trimmed(), c = cancelsNo.trimmed();
  for (const CardMoneyRec &r : CardMoney())
    if ((!o.isEmpty() && r.owner.trimmed() == o) || (!c.isEmpty() && r.cancelsNo.trimmed() == c)) return true;
  return false;
}

void ReleaseUnbackedReturnHolds() {
  db::Connection *main = HoldsMain();
  if (!main) return;
  try {
    if (!schema::ExistsTable(*main, kTable)) return;
    // Whether the main has a link of the held sale comes with the hold: one there tells the
    // other tills by itself.
    const QString linked = SaleLinkedSql(*main, QStringLiteral("RhdSaleDate"), QStringLiteral("RhdSaleNo"),
                                         QStringLiteral("RhdSalePos"));
    db::Recordset rs = QueryBound(*main,
                                  "Select RhdSaleDate, RhdSaleNo, RhdSalePos, RhdOwner, RhdCancelsNo, " + linked +
                                      " From " + kTable + " Where RhdPosNo=?",
                                  {int(giSetPosNo)});
    QList<ChitAt> loose;
    for (; !rs.Eof(); rs.MoveNext()) {
      const ChitAt sale{NzStr(rs.Field(0)).trimmed(), int32_t(NzCur(rs.Field(1)).RoundToInt()),
                        int16_t(NzCur(rs.Field(2)).RoundToInt())};
      const QString owner = NzStr(rs.Field(3)).trimmed();
      const QString cancels = NzStr(rs.Field(4)).trimmed();
      const bool mainHasLink = NzCur(rs.Field(5)).RoundToInt() != 0;
      if (!KeptRecordBacksHold(owner, cancels) && (mainHasLink || !ReturnWaitsToBeSent(sale))) loose << sale;
    }
    for (const ChitAt &sale : loose) {
      DropOwnHold(*main, sale);
      // The hold names no return chit: none was saved while it held the sale.
      db::LogFailure(QStringLiteral("보관된 카드기록이 없는 반품 잡기를 풀었습니다:") + HeldSaleWords(sale));
    }
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("반품 잡기 정리: ") + e.Description);
  }
}

}  // namespace orv::chit
