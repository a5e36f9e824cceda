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
void DropOwnHold(db::Connection &main, const ChitAt &sale) {
  ExecBound(main, "Delete From " + kTable + kSaleKey + " And RhdPosNo=?", OwnKeyOf(sale));
}

// A return of sale this till wrote offline (its link on the POS database) whose link the main
// has not yet: its money left, and until the send brings it only the hold tells the other tills.
bool ReturnWaitsToBeSent(const ChitAt &sale) {
  return schema::ExistsTable(goDbPos, QStringLiteral("OrvReturnOf")) && !LinksNamingSale(goDbPos, sale, false).isEmpty();
}

}  // namespace

db::Connection *HoldsMain() {
  if (giOnLine != 1 || !goDbMain.IsOpen() || goDbMain.SharesSessionWith(goDbPos)) return nullptr;
  return &goDbMain;
}

bool HoldsTableOn(db::Connection &c) { return schema::ExistsTable(c, kTable) != 0; }

QString HeldSaleWords(const ChitAt &sale) {
  return QStringLiteral(" 판매 전표 ") + sale.date + "-" + QString::number(sale.no) + QStringLiteral(" (포스 ") +
         QString::number(sale.posNo) + QLatin1Char(')');
}

QString HoldsOfSaleSql() {
  return QStringLiteral(
             "Select RhdPosNo, RhdGivenGum, RhdGivenGods, RhdOwner, RhdCancelsNo, RhdDate, RhdTime, RhdSent From "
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
    h.sent = NzCur(rs.Field("RhdSent")).RoundToInt() != 0;
    out << h;
  }
  return out;
}

QString HoldWords(const ReturnHold &hold) {
  const QString time = hold.time.size() == 6
                           ? hold.time.left(2) + ":" + hold.time.mid(2, 2) + ":" + hold.time.mid(4, 2)
                           : hold.time;
  return QStringLiteral("포스 ") + QString::number(hold.posNo) + QStringLiteral("에서 반품 진행 중 (") + time +
         QStringLiteral("부터)");
}

void WriteOwnHold(db::Connection &main, const ChitAt &sale, const Given &given, const QString &owner,
                  const QString &cancelsNo) {
  const QDateTime now = clock::Now();
  DropOwnHold(main, sale);
  ExecBound(main,
            "Insert Into " + kTable +
                "(RhdSaleDate, RhdSaleNo, RhdSalePos, RhdPosNo, RhdGivenGum, RhdGivenGods, RhdOwner, "
                "RhdCancelsNo, RhdDate, RhdTime, RhdSent) Values(?,?,?,?,?,?,?,?,?,?,?)",
            OwnKeyOf(sale) << BindCur(given.money) << GoodsText(given.goods) << owner << cancelsNo.trimmed()
                           << now.toString("yyyyMMdd") << now.toString("HHmmss") << 1);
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
    QList<std::pair<ChitAt, QString>> loose;
    for (; !rs.Eof(); rs.MoveNext()) {
      const ChitAt sale{NzStr(rs.Field(0)).trimmed(), int32_t(NzCur(rs.Field(1)).RoundToInt()),
                        int16_t(NzCur(rs.Field(2)).RoundToInt())};
      const QString owner = NzStr(rs.Field(3)).trimmed();
      const QString cancels = NzStr(rs.Field(4)).trimmed();
      const bool mainHasLink = NzCur(rs.Field(5)).RoundToInt() != 0;
      if (!KeptRecordBacksHold(owner, cancels) && (mainHasLink || !ReturnWaitsToBeSent(sale)))
        loose << std::pair{sale, owner};
    }
    for (const auto &[sale, owner] : loose) {
      DropOwnHold(*main, sale);
      db::LogFailure(QStringLiteral("보관된 카드기록이 없는 반품 잡기를 풀었습니다:") + HeldSaleWords(sale) +
                     (owner.isEmpty() ? QString() : QStringLiteral(" 반품 전표 ") + owner));
    }
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("반품 잡기 정리: ") + e.Description);
  }
}

}  // namespace orv::chit
