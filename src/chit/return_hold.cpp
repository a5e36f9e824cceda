#include "chit/return_hold.h"

#include <QStringList>

#include <algorithm>

#include "chit/card_money.h"
#include "chit/link_texts.h"
#include "chit/saved_money.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

using money::operator+;
using money::operator+=;
using money::operator-;
using money::operator-=;

namespace {

const QString kHoldTable = QStringLiteral("OrvReturnHold");
const QString kSaleKey = QStringLiteral(" Where RhdSaleDate=? And RhdSaleNo=? And RhdSalePos=?");

const QString kDoubts = QStringLiteral("OrvReturnDoubt");
const QString kDoubtSaleKey = QStringLiteral(" Where RdbSaleDate=? And RdbSaleNo=? And RdbSalePos=?");
const QString kDoubtKey = kDoubtSaleKey + QStringLiteral(" And RdbPosNo=? And RdbCancelsNo=?");

QVariantList KeyOf(const ChitAt &sale) { return {sale.date, sale.no, int(sale.posNo)}; }

// RhdWaiting: 1 a return saved on its till waits to be sent; 2 the hold holds a cancellation in
// doubt beside its till's saved return.
constexpr int kWaitingSent = 1;
constexpr int kHoldsDoubt = 2;

// A day and time as yyyymmdd and hhmmss, shown as the screen shows them.
QString AsTime(const QString &date, const QString &time) {
  const QDateTime at = QDateTime::fromString(date + time, QStringLiteral("yyyyMMddHHmmss"));
  return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : date + " " + time;
}
QVariantList OwnKeyOf(const ChitAt &sale) { return KeyOf(sale) << int(giSetPosNo); }

// A moment as the tables keep it: yyyymmdd and hhmmss, of this till's clock.
QString HoldDay(const QDateTime &at) { return at.toLocalTime().toString(QStringLiteral("yyyyMMdd")); }
QString HoldTime(const QDateTime &at) { return at.toLocalTime().toString(QStringLiteral("HHmmss")); }

// This till's hold of sale, gone from main.
void DropOwnHold(db::Connection &main, const ChitAt &sale) { main.ExecuteKept(DropOwnHoldSql(), OwnKeyOf(sale)); }

// This till's returns of a held sale, as its POS database knows them (its links, under either
// number the send pairs). waits: one written offline whose chit is not sent yet, or whose link the
// send noted unsent: its money left, and until the send brings the link (dropping the hold with it)
// only the hold tells the other tills. sent: the hold's own return, saved since the hold was taken
// (its chit written at or after heldSince, yyyymmddhhmmss), is on the main with its link. Throws
// the database's error.
struct ReturnsHere {
  bool waits = false, sent = false;
};
ReturnsHere ReturnsOfHeldSale(const ChitAt &sale, const QString &heldSince) {
  ReturnsHere out;
  const QString unsent = QStringLiteral("OrvLinkUnsent");
  const bool notes = schema::ExistsTable(goDbPos, unsent) != 0;
  for (const ChitAt &r : PosReturnsOfSale(sale)) {
    const QString chits = QStringLiteral("PanChit") + r.date.mid(2, 4);
    if (r.date.size() != 8 || !schema::ExistsTable(goDbPos, chits)) continue;
    db::Recordset rs = QueryBound(goDbPos,
                                  "Select PctJunsong, PctWrtdate, PctWrttime From " + chits +
                                      " Where PctDate=? And PctChtNo=? And PctPosNo=?",
                                  {r.date, r.no, int(r.posNo)});
    if (rs.Eof()) continue;
    const bool chitSent = NzCur(rs.Field(0)).RoundToInt() != 0;
    const QString written = NzStr(rs.Field(1)).trimmed() + NzStr(rs.Field(2)).trimmed();
    rs.Close();
    const bool noted = notes && !QueryBound(goDbPos,
                                            "Select LnuChtNo From " + unsent +
                                                " Where LnuTable=? And LnuPosNo=? And LnuDate=? And LnuChtNo=?",
                                            {QStringLiteral("OrvReturnOf"), int(r.posNo), r.date, r.no})
                                     .Eof();
    if (!chitSent || noted)
      out.waits = true;
    else if (written >= heldSince)
      out.sent = true;
  }
  return out;
}

}  // namespace

db::Connection *HoldsMain() {
  if (giOnLine != 1 || !goDbMain.IsOpen() || goDbMain.SharesSessionWith(goDbPos)) return nullptr;
  return &goDbMain;
}

QString DropOwnHoldSql() { return "Delete From " + kHoldTable + kSaleKey + " And RhdPosNo=?"; }

void HoldWaitingReturn(db::Connection &main, const ChitAt &sale, const Given &given,
                       const std::optional<LinesBack> &lines, const QString &owner, const QString &cancelsNo) {
  bool held = false;
  for (const ReturnHold &h : HoldsOfSale(main, sale)) held = held || h.posNo == giSetPosNo;
  if (!held) WriteOwnHold(main, sale, given, lines, owner, cancelsNo);
  // Its money went and its chit is saved: the other tills are told so, not "under way".
  ExecBound(main, "Update " + kHoldTable + " Set RhdWaiting=1" + kSaleKey + " And RhdPosNo=?", OwnKeyOf(sale));
}

bool HoldsTableOn(db::Connection &c) { return schema::ExistsTable(c, kHoldTable) != 0; }

QString HeldSaleWords(const ChitAt &sale) {
  return QStringLiteral(" 판매 전표 ") + ChitAsSlip(sale, true) + QStringLiteral(" (포스 ") + QString::number(sale.posNo) +
         QLatin1Char(')');
}

QString HoldsOfSaleSql() {
  return QStringLiteral(
             "Select RhdPosNo, RhdGivenGum, RhdGivenGods, RhdOwner, RhdCancelsNo, RhdDate, RhdTime, RhdWaiting, "
             "RhdGivenLines, RhdGivenParts From "
             "OrvReturnHold") +
         kSaleKey + QStringLiteral(" Order By RhdPosNo");
}

QList<ReturnHold> HoldsOfSale(db::Connection &c, const ChitAt &sale) {
  QList<ReturnHold> out;
  if (!schema::ExistsTable(c, kHoldTable)) return out;
  // Kept prepared: the hold and the save ask it under the turn.
  db::Recordset rs = c.QueryKept(HoldsOfSaleSql(), KeyOf(sale));
  for (; !rs.Eof(); rs.MoveNext()) {
    ReturnHold h;
    h.posNo = int16_t(NzCur(rs.Field("RhdPosNo")).RoundToInt());
    h.givenMoney = rs.Field("RhdGivenGum");
    h.given.money = NzCur(h.givenMoney);
    h.owner = NzStr(rs.Field("RhdOwner")).trimmed();
    h.cancelsNo = NzStr(rs.Field("RhdCancelsNo")).trimmed();
    h.date = NzStr(rs.Field("RhdDate")).trimmed();
    h.time = NzStr(rs.Field("RhdTime")).trimmed();
    const qint64 waiting = NzCur(rs.Field("RhdWaiting")).RoundToInt();
    h.waiting = waiting == kWaitingSent;
    h.ofDoubt = waiting == kHoldsDoubt;
    const LinkTexts texts =
        ReadLinkTexts(rs.Field("RhdGivenGods"), rs.Field("RhdGivenLines"), rs.Field("RhdGivenParts"), kHoldTable,
                      QStringLiteral("포스 ") + QString::number(h.posNo) + QStringLiteral("의 반품 잡기,") +
                          HeldSaleWords(sale));
    h.given.goods = texts.goods;
    h.lines = texts.lines;
    h.given.parts = texts.parts;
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
  // A doubt's time is when its cancellation went out: the terminal is checked by it.
  if (hold.ofDoubt)
    return QStringLiteral("포스 ") + QString::number(hold.posNo) +
           QStringLiteral("에서 반품 저장됨, 그 포스가 보낸 카드취소 응답 없음 (승인번호 ") + hold.cancelsNo +
           QStringLiteral(", ") + since + QStringLiteral("에 보냄)");
  return QStringLiteral("포스 ") + QString::number(hold.posNo) +
         (hold.waiting ? QStringLiteral("에서 반품 저장됨, 메인 전송 대기 (") : QStringLiteral("에서 반품 진행 중 (")) +
         since + QStringLiteral("부터)");
}

QString HoldEndsWords(const QList<ReturnHold> &holds, const QDateTime &now) {
  bool underWay = false, waiting = false, old = false;
  QStringList doubtTills;
  for (const ReturnHold &h : holds) {
    const QString till = QStringLiteral("포스 ") + QString::number(h.posNo);
    if (h.ofDoubt && !doubtTills.contains(till)) doubtTills << till;
    underWay = underWay || (!h.waiting && !h.ofDoubt);
    waiting = waiting || h.waiting;
    const QDateTime at = TakenAt(h);
    old = old || !at.isValid() || at.secsTo(now) >= kHoldMayBeOrphanedSecs;
  }
  QStringList words;
  if (underWay)
    words << QStringLiteral("카드나 현금영수증 취소가 이미 나갔을 수 있어, 그 포스의 반품이 메인에 저장되거나 취소될 "
                            "때까지 이 판매는 반품할 수 없습니다.\r\n그 포스를 온라인으로 다시 켜면 풀립니다 (보관된 "
                            "취소가 있다고 하면 그 포스에서 반품을 다시 하세요).");
  else if (waiting)
    words << QStringLiteral("그 포스에 저장된 반품이 메인에 전송될 때까지 이 판매는 반품할 수 없습니다.\r\n그 포스를 "
                            "온라인으로 다시 켜면 전송되고 풀립니다.");
  // Its till's start finds the request it kept and keeps the hold: only a return there ends it.
  if (!doubtTills.isEmpty()) {
    const QString tills = doubtTills.join(QStringLiteral(", "));
    words << tills +
                 QStringLiteral("에서 보낸 카드취소의 응답이 없어 카드사가 취소했는지 알 수 없습니다: 그 금액은 "
                                "반품할 수 없고, 그 포스를 다시 켜도 풀리지 않습니다.\r\n") +
                 tills +
                 QStringLiteral("에서 이 판매의 남은 상품을 반품하면 응답 없던 취소를 묻고 그 반품으로 기록한 뒤 "
                                "풀립니다.");
  }
  QString out = words.join(QStringLiteral("\r\n"));
  // A till alive finishes its return within minutes: only an older hold may be a till gone for good.
  if (old) {
    out += QStringLiteral(" 그 포스를 쓸 수 없으면 같은 포스 번호로 설치한 포스를 온라인으로 켜면 풀립니다.");
    if (!doubtTills.isEmpty() || underWay)
      out += QStringLiteral(" 그 뒤 이 판매를 반품하는 포스는 취소를 보내기 전에 묻습니다.");
  }
  return out;
}

void WriteOwnHold(db::Connection &main, const ChitAt &sale, const Given &given,
                  const std::optional<LinesBack> &lines, const QString &owner, const QString &cancelsNo) {
  const QDateTime now = clock::Now();
  DropOwnHold(main, sale);
  ExecBound(main,
            "Insert Into " + kHoldTable +
                "(RhdSaleDate, RhdSaleNo, RhdSalePos, RhdPosNo, RhdGivenGum, RhdGivenGods, RhdOwner, "
                "RhdCancelsNo, RhdDate, RhdTime, RhdGivenLines, RhdGivenParts) Values(?,?,?,?,?,?,?,?,?,?,?,?)",
            OwnKeyOf(sale) << BindCur(given.money) << GoodsText(given.goods) << owner << cancelsNo.trimmed()
                           << now.toString("yyyyMMdd") << now.toString("HHmmss")
                           << (lines ? QVariant(LinesText(*lines)) : QVariant())
                           << (given.parts ? QVariant(PartsText(*given.parts)) : QVariant()));
}

bool ReleaseReturnHold(const ChitAt &sale) {
  db::Connection *main = HoldsMain();
  if (sale.no == 0 || !main) return true;
  try {
    if (!schema::ExistsTable(*main, kHoldTable)) return true;
    DropOwnHold(*main, sale);
    return true;
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("반품 잡기 해제:") + HeldSaleWords(sale) + QStringLiteral(": ") + e.Description);
    return false;
  }
}

void DropReturnHoldInSave(const ChitAt &sale) {
  db::Connection *main = HoldsMain();
  if (sale.no == 0 || !main || !schema::ExistsTable(*main, kHoldTable)) return;
  // With the save's commit, not a round trip of its own under the turn.
  main->DeferKept(DropOwnHoldSql(), OwnKeyOf(sale));
}

void KeepHoldOfDoubtInSave(const ChitAt &sale, Currency inDoubt, const QDateTime &sentAt) {
  db::Connection *main = HoldsMain();
  if (sale.no == 0 || !main || !schema::ExistsTable(*main, kHoldTable)) return;
  // The lines the request in doubt gave back are known nowhere any longer (its record names none,
  // and this return's hold took the place of the one that did), and this return's link counts the
  // goods that came back: the money in doubt alone keeps every till from giving it back again.
  TenderParts parts{};
  parts[kPartCard] = inDoubt;
  // Its time becomes the doubt's: this return's hold was taken later, for its own cancellation.
  const QString time = sentAt.isValid() ? QStringLiteral(", RhdDate=?, RhdTime=?") : QString();
  QVariantList values{BindCur(inDoubt), GoodsText({}), PartsText(parts)};
  if (sentAt.isValid()) values << HoldDay(sentAt) << HoldTime(sentAt);
  main->DeferKept("Update " + kHoldTable +
                      " Set RhdGivenGum=?, RhdGivenGods=?, RhdGivenLines=NULL, RhdGivenParts=?, RhdWaiting=" +
                      QString::number(kHoldsDoubt) + time + kSaleKey + " And RhdPosNo=?",
                  values + OwnKeyOf(sale));
}

QString HoldOfDoubtInsertSql() {
  return "Insert Into " + kHoldTable +
         "(RhdSaleDate, RhdSaleNo, RhdSalePos, RhdPosNo, RhdGivenGum, RhdGivenGods, RhdOwner, RhdCancelsNo, RhdDate, "
         "RhdTime, RhdGivenLines, RhdGivenParts, RhdWaiting) Values(?,?,?,?,?,?,?,?,?,?,NULL,?," +
         QString::number(kHoldsDoubt) + ")";
}

QVariantList HoldOfDoubtValues(const ChitAt &sale, Currency inDoubt, const QString &owner, const QString &cancelsNo,
                               const QDateTime &sentAt) {
  const QDateTime at = sentAt.isValid() ? sentAt : clock::Now();
  TenderParts parts{};
  parts[kPartCard] = inDoubt;
  return OwnKeyOf(sale) << BindCur(inDoubt) << GoodsText({}) << owner.trimmed() << cancelsNo.trimmed() << HoldDay(at)
                        << HoldTime(at) << PartsText(parts);
}

bool KeptRecordBacksHold(const QString &owner, const QString &cancelsNo, const QString &exceptId) {
  const QString o = owner.trimmed(), c = cancelsNo.trimmed();
  for (const CardMoneyRec &r : CardMoney())
    if ((exceptId.isEmpty() || r.id != exceptId) &&
        ((!o.isEmpty() && r.owner.trimmed() == o) || (!c.isEmpty() && r.cancelsNo.trimmed() == c)))
      return true;
  return false;
}

namespace {

// A hold of this till no kept record backs, as the start reads it.
struct Loose {
  ChitAt sale;
  ReturnDoubt doubt;
  QVariant lines;  // what its return gave back of each sold line, as the hold recorded it
  // Its own return's link is on the main (sent since, the hold left behind): nothing is in doubt.
  bool booked = false;
};

// This till's holds that no kept record backs, but one whose sale has a return this till wrote
// offline and holds still to send (its link then goes with the send, which drops the hold). Only
// the hold's own return's link backs it: another return's link of the sale, another till's or an
// earlier one of this till's, says nothing of what its request did, and a doubt's hold beside its
// saved return holds that doubt whatever the links.
QList<Loose> LooseHolds(db::Connection &main) {
  QList<Loose> loose;
  db::Recordset rs = QueryBound(main,
                                "Select RhdSaleDate, RhdSaleNo, RhdSalePos, RhdOwner, RhdCancelsNo, RhdGivenGum, "
                                "RhdDate, RhdTime, RhdGivenLines, RhdWaiting From " +
                                    kHoldTable + " Where RhdPosNo=?",
                                {int(giSetPosNo)});
  for (; !rs.Eof(); rs.MoveNext()) {
    Loose l;
    l.sale = {NzStr(rs.Field(0)).trimmed(), int32_t(NzCur(rs.Field(1)).RoundToInt()),
              int16_t(NzCur(rs.Field(2)).RoundToInt())};
    l.doubt.posNo = giSetPosNo;
    l.doubt.owner = NzStr(rs.Field(3)).trimmed();
    l.doubt.cancelsNo = NzStr(rs.Field(4)).trimmed();
    l.doubt.givenMoney = NzCur(rs.Field(5));
    l.doubt.date = NzStr(rs.Field(6)).trimmed();
    l.doubt.time = NzStr(rs.Field(7)).trimmed();
    l.lines = rs.Field(8).isNull() ? QVariant() : QVariant(NzStr(rs.Field(8)).trimmed());
    const bool ofDoubt = NzCur(rs.Field(9)).RoundToInt() == kHoldsDoubt;
    if (KeptRecordBacksHold(l.doubt.owner, l.doubt.cancelsNo)) continue;
    const ReturnsHere here = ReturnsOfHeldSale(l.sale, l.doubt.date + l.doubt.time);
    if (here.waits) continue;
    l.booked = here.sent && !ofDoubt;
    loose << l;
  }
  return loose;
}

// In one unit on main: the hold let go, and in its place what its request may have done, for
// every till to ask. Throws the database's error.
void LeaveDoubtOf(db::Connection &main, const Loose &l, const QDateTime &now) {
  if (l.booked) {
    DropOwnHold(main, l.sale);
    return;
  }
  db::Transaction tx(main);
  const QVariantList key = OwnKeyOf(l.sale) << l.doubt.cancelsNo;
  ExecBound(main, "Delete From " + kDoubts + kDoubtKey, key);
  ExecBound(main,
            "Insert Into " + kDoubts +
                "(RdbSaleDate, RdbSaleNo, RdbSalePos, RdbPosNo, RdbCancelsNo, RdbOwner, RdbGivenGum, RdbDate, "
                "RdbTime, RdbEndDate, RdbEndTime, RdbGivenLines) Values(?,?,?,?,?,?,?,?,?,?,?,?)",
            QVariantList(key) << l.doubt.owner << BindCur(l.doubt.givenMoney) << l.doubt.date << l.doubt.time
                              << now.toString("yyyyMMdd") << now.toString("HHmmss") << l.lines);
  DropOwnHold(main, l.sale);
  tx.Commit();
}

}  // namespace

QString ReleaseUnbackedReturnHolds() {
  db::Connection *main = HoldsMain();
  if (!main) return {};
  QStringList kept;  // the holds that stay for want of their doubt, in words
  try {
    if (!schema::ExistsTable(*main, kHoldTable)) return {};
    const QList<Loose> loose = LooseHolds(*main);
    const bool doubtsTable = schema::ExistsTable(*main, kDoubts) != 0;
    const QDateTime now = clock::Now();
    // A hold whose doubt cannot be left stays: let go without it, the next till would send the
    // cancellation again with nothing to ask.
    auto stays = [&kept](const Loose &l, const QString &why) {
      const QString words = HeldSaleWords(l.sale) + QStringLiteral(" (승인번호 ") + l.doubt.cancelsNo +
                            QStringLiteral(", ") + AsTime(l.doubt.date, l.doubt.time) +
                            QStringLiteral("부터 잡음): ") + why;
      db::LogFailure(QStringLiteral("반품 잡기를 풀지 못했습니다:") + words);
      kept << words;
    };
    for (const Loose &l : loose) {
      // What the hold's request did is not known here: a till set up anew under this number has
      // no record of it, so it stays where every till asks.
      if (!l.booked && !doubtsTable) {
        stays(l, QStringLiteral("메인 데이터베이스에 ") + kDoubts + QStringLiteral(" 테이블이 없습니다"));
        continue;
      }
      try {
        LeaveDoubtOf(*main, l, now);
      } catch (const db::DbError &e) {
        stays(l, e.Description);
        continue;
      }
      db::LogFailure(QStringLiteral("보관된 카드기록이 없는 반품 잡기를 풀었습니다:") + HeldSaleWords(l.sale) +
                     (l.booked ? QStringLiteral(" (그 반품이 메인에 저장됨)")
                               : QStringLiteral(" (승인번호 ") + l.doubt.cancelsNo +
                                     QStringLiteral("의 취소가 나갔을 수 있어 모든 포스가 반품 전에 묻습니다)")));
    }
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("반품 잡기 정리: ") + e.Description);
  }
  if (kept.isEmpty()) return {};
  return QStringLiteral("이 포스(포스 ") + QString::number(giSetPosNo) +
         QStringLiteral(")의 반품 잡기를 풀지 못했습니다. 그 반품의 카드나 현금영수증 취소가 나갔을 수 있다는 "
                        "기록을 메인 데이터베이스에 남길 수 없어, 풀면 다른 포스가 취소를 다시 보낼 수 있습니다.\r\n") +
         kept.join(QStringLiteral("\r\n")) +
         QStringLiteral("\r\n다른 포스에서는 이 판매를 반품할 수 없습니다. 메인 데이터베이스를 확인한 뒤 이 포스를 "
                        "온라인으로 다시 켜세요.");
}

namespace {

const QString kDoubtColumns = QStringLiteral(
    "RdbPosNo, RdbCancelsNo, RdbOwner, RdbGivenGum, RdbDate, RdbTime, RdbEndDate, RdbEndTime, RdbBookedGum, "
    "RdbSaleDate, RdbSaleNo, RdbSalePos, RdbGivenLines");

// The doubts rs holds (kDoubtColumns, in that order).
QList<ReturnDoubt> DoubtsIn(db::Recordset &rs) {
  QList<ReturnDoubt> out;
  for (; !rs.Eof(); rs.MoveNext()) {
    ReturnDoubt d;
    d.posNo = int16_t(NzCur(rs.Field(0)).RoundToInt());
    d.cancelsNo = NzStr(rs.Field(1)).trimmed();
    d.owner = NzStr(rs.Field(2)).trimmed();
    d.givenMoney = NzCur(rs.Field(3));
    d.date = NzStr(rs.Field(4)).trimmed();
    d.time = NzStr(rs.Field(5)).trimmed();
    d.endDate = NzStr(rs.Field(6)).trimmed();
    d.endTime = NzStr(rs.Field(7)).trimmed();
    d.bookedMoney = NzCur(rs.Field(8));
    d.sale = {NzStr(rs.Field(9)).trimmed(), int32_t(NzCur(rs.Field(10)).RoundToInt()),
              int16_t(NzCur(rs.Field(11)).RoundToInt())};
    // A text that does not read names no lines: only the doubt's own answer books it then.
    if (!rs.Field(12).isNull()) d.lines = LinesOfText(NzStr(rs.Field(12)).trimmed());
    out << d;
  }
  return out;
}

}  // namespace

QList<ReturnDoubt> DoubtsOfSale(db::Connection &c, const ChitAt &sale) {
  if (!schema::ExistsTable(c, kDoubts)) return {};
  db::Recordset rs =
      QueryBound(c, "Select " + kDoubtColumns + " From " + kDoubts + kDoubtSaleKey + " Order By RdbPosNo, RdbCancelsNo",
                 KeyOf(sale));
  return DoubtsIn(rs);
}

namespace {

// What sending a card cancellation again does while doubts of its approval stand (all they may
// have refunded: unbooked), in the question's words.
QString CardSentAgainWords(const CardPartAsked &card, Currency unbooked) {
  const Currency part = money::Abs(card.part), left = money::Abs(card.leftBefore);
  // Had they gone, nothing is left for this one: the network answers as it did to them.
  if (unbooked >= left || part > left)
    return QStringLiteral("이미 취소되었으면 밴사가 이미 취소된 거래라고 답하고, 그때의 취소로 기록합니다.");
  const bool surely = left - unbooked >= part;
  return QStringLiteral("이 승인에는 그 취소 말고도 남은 금액(") + FmtAmt(left, 0) +
         QStringLiteral(")이 있어, 그 취소가 이미 나갔어도 이 취소(") + FmtAmt(part, 0) +
         (surely ? QStringLiteral(")를 보내면 카드사가 한 번 더 취소(환불)합니다.")
                 : QStringLiteral(")를 보내면 카드사가 한 번 더 취소(환불)할 수 있습니다.")) +
         QStringLiteral("\r\n그 취소가 나갔으면 보내지 말고(아니요) 결제화면의 카드단순저장(PgUp)으로 단말기에 보이는 그 "
                        "취소의 승인번호를 입력해 이 반품을 기록하세요: 카드사에 아무것도 보내지 않습니다.");
}

}  // namespace

QString ReturnDoubtQuestion(const ChitAt &sale, DoubtBefore before, QList<ReturnDoubt> *asked,
                            const std::optional<CardPartAsked> &card) {
  if (asked) asked->clear();
  db::Connection *main = HoldsMain();
  if (sale.no == 0 || !main) return {};
  const bool save = before == DoubtBefore::Save;
  const QString check = save ? QStringLiteral("저장하기 전에") : QStringLiteral("보내기 전에");
  const QString anyway =
      save ? QStringLiteral("그래도 반품을 저장하시겠습니까?") : QStringLiteral("그래도 취소 요청을 보내시겠습니까?");
  QList<ReturnDoubt> doubts;
  try {
    doubts = DoubtsOfSale(*main, sale);
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("반품 취소 확인:") + HeldSaleWords(sale) + QStringLiteral(": ") + e.Description);
    return QStringLiteral("이 판매의 취소가 다른 포스에서 이미 나갔는지 메인 데이터베이스에서 확인할 수 "
                          "없습니다.") +
           HeldSaleWords(sale) + QStringLiteral("\r\n") + check +
           QStringLiteral(" 단말기나 밴사에서 취소 내역을 확인하세요.") + QStringLiteral("\r\n\r\n") + anyway;
  }
  if (doubts.isEmpty()) return {};
  if (asked) *asked = doubts;
  QStringList lines;
  lines << QStringLiteral("이 판매의 반품 취소가 이미 나갔을 수 있습니다:") + HeldSaleWords(sale);
  QStringList numbers;
  for (const ReturnDoubt &d : doubts) {
    QString amount =
        d.givenMoney.IsZero() ? QString() : QStringLiteral(", 반품금액 ") + FmtAmt(Currency::FromRaw(-d.givenMoney.raw()), 0);
    // Part of it booked by returns answered 예: what is left is what may still have gone.
    if (!amount.isEmpty() && d.bookedMoney > Currency())
      amount += QStringLiteral(" 중 반품으로 기록되지 않은 ") + FmtAmt(Currency::FromRaw(-d.left().raw()), 0);
    lines << DoubtSentWords(d) + QStringLiteral(" (승인번호 ") + d.cancelsNo + amount +
                 QStringLiteral(")의 결과를 알 수 없습니다: 그 포스의 반품 잡기가 ") + AsTime(d.endDate, d.endTime) +
                 QStringLiteral("에 그 포스의 기록 없이 풀렸습니다 (같은 포스 번호로 설치한 포스).");
    if (!d.cancelsNo.isEmpty() && !numbers.contains(d.cancelsNo)) numbers << d.cancelsNo;
  }
  lines << check + QStringLiteral(" 단말기나 밴사(카드사)에서 승인번호 ") + numbers.join(QStringLiteral(", ")) +
               QStringLiteral("의 취소 내역을 확인하세요. 그 포스에는 이 취소의 기록이 남아 있지 않습니다.");
  // Saved with no cancellation of its own, the return pays back what that one may have paid back,
  // unless it records that very cancellation by its number.
  Currency unbooked;
  for (const ReturnDoubt &d : doubts) unbooked += d.left();
  if (save)
    lines << QStringLiteral("이미 취소되었으면 그 금액은 고객에게 이미 돌아갔습니다: 이 반품으로 다시 돌려주면 두 번 "
                            "돌려줍니다 (카드단순저장으로 그 취소의 승인번호를 기록한 반품은 그 취소로 한 번 돌려준 "
                            "것입니다).");
  else if (card)
    lines << CardSentAgainWords(*card, unbooked);
  else
    lines << QStringLiteral("이미 취소되었으면 밴사가 이미 취소된 거래라고 답하고, 그때의 취소로 기록합니다.");
  lines << QString() << anyway;
  return lines.join(QStringLiteral("\r\n"));
}

QList<ReturnDoubt> ReturnDoubtsNaming(const QString &cancelsNo) {
  db::Connection *main = HoldsMain();
  if (!main || cancelsNo.trimmed().isEmpty()) return {};
  try {
    if (!schema::ExistsTable(*main, kDoubts)) return {};
    db::Recordset rs = QueryBound(*main,
                                  "Select " + kDoubtColumns + " From " + kDoubts +
                                      " Where RdbCancelsNo=? Order By RdbDate, RdbTime, RdbPosNo",
                                  {cancelsNo.trimmed()});
    return DoubtsIn(rs);
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("반품 취소 확인: 승인번호 ") + cancelsNo + QStringLiteral(": ") + e.Description);
    return {};
  }
}

bool ReturnDoubtNames(const QString &cancelsNo) { return !ReturnDoubtsNaming(cancelsNo).isEmpty(); }

QList<ReturnDoubt> ReceiptDoubtsOfSale(const ChitAt &sale, const QString &no) {
  db::Connection *main = HoldsMain();
  const QStringList spellings = ReceiptNoSpellings(no);
  if (!main || sale.no == 0 || no.trimmed().isEmpty()) return {};
  QList<ReturnDoubt> out;
  try {
    for (const ReturnDoubt &d : DoubtsOfSale(*main, sale))
      if (spellings.contains(d.cancelsNo)) out << d;
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("반품 취소 확인: 현금영수증 ") + no + HeldSaleWords(sale) + QStringLiteral(": ") +
                   e.Description);
    return {};
  }
  std::stable_sort(out.begin(), out.end(), [](const ReturnDoubt &a, const ReturnDoubt &b) {
    return a.date + a.time < b.date + b.time;
  });
  return out;
}

QString DoubtSentWords(const ReturnDoubt &doubt) {
  return QStringLiteral("포스 ") + QString::number(doubt.posNo) + ParticleAfter(doubt.posNo, Particle::IGa) +
         QLatin1Char(' ') + AsTime(doubt.date, doubt.time) + QStringLiteral("에 보낸 취소");
}

QDateTime DoubtSentAt(const ReturnDoubt &doubt) {
  return QDateTime::fromString(doubt.date + doubt.time, QStringLiteral("yyyyMMddHHmmss"));
}

DoubtsOnMain ReturnDoubtsOnMain() {
  if (giOnLine != 1 || !goDbMain.IsOpen())
    return {{}, QStringLiteral("오프라인입니다. 메인 데이터베이스에 연결된 포스에서 확인하세요.")};
  db::Connection *main = HoldsMain();
  if (!main) return {};  // the main is this till's own database: no other till
  try {
    if (!schema::ExistsTable(*main, kDoubts)) return {};
    db::Recordset rs = QueryBound(*main,
                                  "Select " + kDoubtColumns + " From " + kDoubts +
                                      " Order By RdbDate, RdbTime, RdbPosNo, RdbSaleDate, RdbSaleNo, RdbSalePos",
                                  {});
    return {DoubtsIn(rs), {}};
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("응답 없던 반품 취소 확인: ") + e.Description);
    return {{}, e.Description};
  }
}

QString ReturnDoubtLine(const ReturnDoubt &doubt) {
  QString money;
  if (!doubt.givenMoney.IsZero()) {
    money = QStringLiteral("  반품금액 ") + FmtAmt(Currency::FromRaw(-doubt.givenMoney.raw()), 0);
    if (doubt.bookedMoney > Currency())
      money += QStringLiteral(" 중 반품으로 기록되지 않은 ") + FmtAmt(Currency::FromRaw(-doubt.left().raw()), 0);
  }
  return DoubtSentWords(doubt) + QStringLiteral("  승인번호 ") + doubt.cancelsNo + money + QStringLiteral("  ") +
         HeldSaleWords(doubt.sale).trimmed() + QStringLiteral("  (그 포스의 반품 잡기가 ") +
         AsTime(doubt.endDate, doubt.endTime) + QStringLiteral("에 기록 없이 풀림)");
}

namespace {

// What a return giving back back books of a doubt's lines: the money of what it gives back of each
// (no more than the doubt's line holds), and the doubt's lines it leaves unbooked.
struct LinesBooked {
  Currency money;
  LinesBack left;
};
LinesBooked BookLines(const LinesBack &doubt, const LinesBack &back) {
  LinesBooked out;
  for (LineBack d : doubt) {
    for (const LineBack &b : back) {
      if (b.seq != d.seq) continue;
      const Currency amount = std::min(d.amount, b.amount), qty = std::min(d.qty, b.qty);
      out.money += amount;
      d.amount -= amount;
      d.qty -= qty;
    }
    if (d.qty > Currency() || d.amount > Currency()) out.left << d;
  }
  return out;
}

bool Names(const QList<DoubtKey> &keys, const DoubtKey &key) {
  return std::any_of(keys.begin(), keys.end(), [&](const DoubtKey &k) {
    return k.posNo == key.posNo && k.cancelsNo.trimmed() == key.cancelsNo.trimmed();
  });
}

}  // namespace

void DropReturnDoubtsInSave(const ChitAt &sale, const DoubtsBookedBy &by) {
  db::Connection *main = HoldsMain();
  if (sale.no == 0 || by.answered.isEmpty() || !main || !schema::ExistsTable(*main, kDoubts)) return;
  const QString read = "Select RdbGivenGum, RdbBookedGum, RdbGivenLines From " + kDoubts + kDoubtKey;
  const QString book = "Update " + kDoubts + " Set RdbBookedGum=?, RdbGivenLines=?" + kDoubtKey;
  const QString drop = "Delete From " + kDoubts + kDoubtKey;
  const QStringList receipt = by.receiptCancelled.trimmed().isEmpty() ? QStringList()
                                                                        : ReceiptNoSpellings(by.receiptCancelled);
  for (const DoubtKey &d : by.answered) {
    const QVariantList key = KeyOf(sale) << int(d.posNo) << d.cancelsNo.trimmed();
    db::Recordset rs = main->QueryKept(read, key);
    if (rs.Eof()) continue;
    const Currency gave = NzCur(rs.Field(0));
    Currency booked = money::Abs(NzCur(rs.Field(1)));
    const QVariant linesText = rs.Field(2);
    rs.Close();
    const std::optional<LinesBack> lines =
        linesText.isNull() ? std::nullopt : LinesOfText(NzStr(linesText).trimmed());
    // The doubt's lines this return gives back, as far as both name them.
    const std::optional<LinesBooked> ofLines =
        lines && by.lines ? std::optional(BookLines(*lines, *by.lines)) : std::nullopt;
    QVariant linesLeft = linesText;
    if (ofLines) linesLeft = ofLines->left.isEmpty() ? QVariant() : QVariant(LinesText(ofLines->left));
    const bool itsRequest = Names(by.byItsAnswer, d) || receipt.contains(d.cancelsNo.trimmed());
    if (itsRequest) {
      booked += money::Abs(by.given);
    } else if (ofLines && ofLines->money > Currency()) {
      booked += ofLines->money;
    } else {
      continue;  // a return of other lines: the doubt's request is not booked by it
    }
    // A doubt without its figure cannot tell what is left of it: booked at all, it ends.
    if (LeftUnbooked(gave, booked).IsZero() || (ofLines && ofLines->left.isEmpty() && !itsRequest))
      main->ExecuteKept(drop, key);
    else
      main->ExecuteKept(book, QVariantList{BindCur(booked), linesLeft} + key);
  }
}

}  // namespace orv::chit
