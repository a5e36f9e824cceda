#include "chit/given_back.h"

#include <QSet>
#include <algorithm>
#include <QStringList>

#include "chit/card_given_back.h"
#include "chit/chit_numbers.h"
#include "chit/read_back.h"
#include "chit/records.h"
#include "chit/return_hold.h"
#include "chit/sale_savers.h"
#include "chit/saver_state.h"
#include "core/bound_sql.h"
#include "core/money_ops.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

using namespace orv::money;

namespace {

const QString kTable = QStringLiteral("OrvReturnOf");

// An earlier return of the sale, as its link says.
struct Earlier {
  ChitAt chit;
  bool onMain = false;  // the number is the main's, else the POS copy's
  bool whole = false;   // a link of an earlier version: the whole sale
  Currency money;
  Currency card;        // what it gave back to the sale's card
  QString cmitNo;       // the approval its card cancellation named
  GoodsCount goods;
  std::optional<LinesBack> lines;    // of each sold line, as recorded
  std::optional<TenderParts> parts;  // by each tender, as recorded
  std::optional<ReturnHold> hold;  // another till's return under way, or saved there and not yet sent
};

// An earlier return as its link on the main database (onMain) or the POS one says.
Earlier EarlierOfLink(const SaleLink &link, bool onMain) {
  Earlier e;
  e.chit = link.returnChit;
  e.onMain = onMain;
  e.whole = link.givenMoney.isNull();
  e.money = NzCur(link.givenMoney);
  e.card = link.card;
  e.cmitNo = link.cmitNo;
  e.goods = link.givenGoods;
  e.lines = link.givenLines;
  e.parts = link.givenParts;
  return e;
}

QString Key(const ChitAt &c) { return QString::number(c.posNo) + ":" + c.date + ":" + QString::number(c.no); }

QString TillOf(int16_t posNo) {
  return posNo != giSetPosNo ? QStringLiteral(" (포스 ") + QString::number(posNo) + QLatin1Char(')') : QString();
}

// A return chit as its slip shows it, the main's number beside it where the send gave another;
// onMain: the number is the main's, else its POS copy's.
QString AsSlip(const ChitAt &c, bool onMain) {
  return ChitAsSlip(c, onMain) + QStringLiteral(" (포스 ") + QString::number(c.posNo) + QLatin1Char(')');
}

// The chit as sold, where the sale screen reads it.
SoldChit SoldWhereRead(const ChitAt &sale) {
  const SavedChitTables t = SavedChitTablesOf(sale.date, sale.no);
  SoldChit out = SoldIn(t.posCopy ? goDbPos : goDbMain, t.chit, t.gods, sale, t.list);
  out.posCopy = t.posCopy;
  return out;
}

// The goods' name as the cashier knows it, for the refusal's words only; empty when it cannot be
// read.
QString GoodsName(const SoldChit &sold, qint64 key) { return GoodsNameIn(sold.posCopy ? goDbPos : goDbMain, key); }

}  // namespace

QString GoodsNameIn(db::Connection &c, qint64 key) {
  try {
    db::Recordset rs = QueryBound(c, "Select GcdName From GdsCode Where GcdKey=?",
                                  {qlonglong(Currency::FromRaw(key).RoundToInt())});
    return rs.Eof() ? QString() : NzStr(rs.Field(0)).trimmed();
  } catch (const db::DbError &) {
    return {};
  }
}

SoldChit SoldIn(db::Connection &c, const QString &chitTable, const QString &godsTable, const ChitAt &sale,
                const QString &listTable) {
  SoldChit out;
  if (!schema::ExistsTable(c, chitTable) || !schema::ExistsTable(c, godsTable)) return out;
  db::Recordset head = QueryBound(c,
                                  "Select PctHab, PctCard, PctCmitNo, PctOisang, PctCSobi, PctSss4 From " +
                                      chitTable + " Where " + DateWhere("Pct", sale.date) +
                                      " And PctChtNo=? And PctPosNo=?",
                                  {sale.no, int(sale.posNo)});
  if (head.Eof()) return out;
  out.read = true;
  out.hab = NzCur(head.Field(0));
  out.card = NzCur(head.Field(1));
  out.cmitNo = NzStr(head.Field(2)).trimmed();
  if (!listTable.isEmpty() && schema::ExistsTable(c, listTable)) {
    // As the recall reads them (chit/read_back.h), so that the save weighs the parts the
    // payment screen split.
    RecalledCardChit read;
    read.total = out.hab;
    read.card = out.card;
    read.cmitNo = out.cmitNo;
    read.oisang = NzCur(head.Field(3));
    read.csobi = NzCur(head.Field(4));
    read.discount = NzCur(head.Field(5));
    if (const std::optional<ListParts> list = ReadListParts(c, listTable, sale.date, sale.no, sale.posNo, true)) {
      read.jaSangPum = list->jaSangPum;
      read.taSangPum = list->taSangPum;
      read.custMoney = list->custMoney;
    }
    out.paid = PaidPartsOf(read);
    out.partsRead = true;
  }
  // The lines name no till: a day and number name one chit of a table (its key), the head's.
  db::Recordset lines = QueryBound(c,
                                   "Select PcgGdsKey, PcgSu, PcgSeqNo, PcgGum From " + godsTable + " Where " +
                                       DateWhere("Pcg", sale.date) + " And PcgChtNo=? Order By PcgSeqNo",
                                   {sale.no});
  // Numbered as the recall numbers the rows it reads in this order (SoldLinesOf).
  for (int ordinal = 1; !lines.Eof(); lines.MoveNext(), ++ordinal) {
    const Currency key = NzCur(lines.Field(0));
    if (key.IsZero()) continue;
    const Currency qty = NzCur(lines.Field(1));
    out.goods[key.raw()] += qty;
    const int seq = int(NzCur(lines.Field(2)).RoundToInt());
    const Currency amount = NzCur(lines.Field(3));
    if (const std::optional<SoldLine> line = SoldLineOfRow(seq, ordinal, key, qty, amount))
      out.lines << *line;
    else if (qty < Currency())
      out.takenBack << SoldLine{seq != 0 ? seq : ordinal, key.raw(), Currency() - qty, Currency() - amount};
  }
  return out;
}

std::optional<SoldChit> SoldBeforeTurn(const ReturnsSale &returns) {
  if (returns.chit.no == 0) return std::nullopt;
  if (returns.sold) return returns.sold;
  try {
    return SoldWhereRead(returns.chit);
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("반품 여부 확인: ") + e.Description);
    SoldChit unread;
    unread.unread = true;
    return unread;
  }
}

TenderParts GivenBackSoFar::PartsOf(const TenderParts &paid) const {
  if (whole) return paid;
  // The card as the cancellations of its approval say; the others as each return's rows say.
  const Currency cardBack = std::clamp(card, Currency(), std::max(paid[kPartCard], Currency()));
  TenderParts out = parts;
  out[kPartCard] = cardBack;
  Currency recorded;
  for (const Currency &p : parts) recorded += p;
  const Currency unparted = money - recorded;
  if (unparted <= Currency()) return out;
  // A return that recorded none gave back in the order every return follows, of what is left;
  // its own card part came off its money first.
  const Currency cardUnparted = std::clamp(card - parts[kPartCard], Currency(), unparted);
  TenderParts room{};
  for (size_t i = 0; i < room.size(); ++i) room[i] = std::max(paid[i] - out[i], Currency());
  room[kPartCard] = cardUnparted;
  const TenderParts rest = GivenBeforeOf(room, unparted, cardUnparted);
  for (size_t i = 0; i < out.size(); ++i)
    if (i != kPartCard) out[i] += rest[i];
  return out;
}

ReturnsSale ReturnsChitOf(const RecalledCardChit &read) {
  ReturnsSale out;
  if (read.no != 0) {
    out.chit = {read.date, read.no, read.posNo};
    out.sold = read.sold;
  }
  return out;
}

GivenBackVerdict JudgeGivenBack(const SoldChit &sold, const QList<Returned> &earlier, const Given &now) {
  GivenBackVerdict v;
  v.whole = !sold.read;
  Currency gaveMoney;
  for (const Returned &e : earlier) {
    v.whole = v.whole || e.whole;
    gaveMoney += e.money;
  }
  v.left = sold.hab - gaveMoney;
  if (!v.whole)
    for (auto it = now.goods.cbegin(); it != now.goods.cend(); ++it) {
      if (!sold.goods.contains(it.key())) continue;
      Currency gave;
      for (const Returned &e : earlier) gave += e.goods.value(it.key());
      const Currency soldQty = sold.goods.value(it.key());
      if (gave + it.value() > soldQty) v.goodsOver << GivenBackVerdict::GoodsOver{it.key(), soldQty, gave, it.value()};
    }
  v.moneyOver = sold.hab > Currency() && now.money > v.left;
  return v;
}

Saved AnswerOf(const SoldChit &sold, const QList<Returned> &earlier, bool silent, const GivenBackVerdict &verdict) {
  if (earlier.isEmpty()) {
    if (silent) return Saved::CannotTell;
    // The recall read it and the payment screen weighed it when it opened: a chit this database
    // does not hold now (a save the lost main took offline, another till's sale) is no return, and
    // refused at the save it would leave a card already refunded without its chit.
    if (!sold.read) return Saved::No;
  }
  if (verdict.more()) return Saved::Yes;
  return silent ? Saved::CannotTell : Saved::No;
}

bool ReturnsGiveBackMore(const SoldChit &sold, const QList<Returned> &returns) {
  for (qsizetype i = 0; i < returns.size(); ++i) {
    QList<Returned> others = returns;
    others.removeAt(i);
    if (others.isEmpty()) return false;
    if (JudgeGivenBack(sold, others, Given{returns[i].money, returns[i].goods}).more()) return true;
  }
  return false;
}

namespace {

// The sale's earlier returns as every till's links say (online the main's, with this till's POS
// ones), and the returns under way on other tills (their holds); silent: a database that holds
// them could not answer, or the main has no table of them.
struct EarlierReturns {
  QList<Earlier> list;
  bool silent = false;
};
EarlierReturns ReadEarlier(const ReturnsSale &returns) {
  const ChitAt &sale = returns.chit;
  EarlierReturns out;
  QSet<QString> seen;
  // The main database's links first: a POS link of a return it holds too is that return.
  auto read = [&](db::Connection &c, bool onMain) {
    if (!c.IsOpen()) {
      out.silent = true;
      return;
    }
    try {
      if (!schema::ExistsTable(c, kTable)) {
        // Another till's return is linked only there: without the table no till's can be told.
        if (onMain) out.silent = true;
        return;
      }
      for (const SaleLink &link : LinksNamingSale(c, sale, onMain, returns.sale.CmitNo)) {
        const ChitAt &chit = link.returnChit;
        if (seen.contains(Key(chit))) continue;
        if (!onMain && chit.posNo == giSetPosNo && giOnLine == 1)
          if (const std::optional<int32_t> sent = MainNoOfPosChit(chit.date, chit.no))
            if (seen.contains(Key({chit.date, *sent, chit.posNo}))) continue;
        seen.insert(Key(chit));
        out.list << EarlierOfLink(link, onMain);
      }
      // Another till's return under way holds the sale on the main: it gives back what it holds.
      if (onMain)
        for (const ReturnHold &h : HoldsOfSale(c, sale)) {
          if (h.posNo == giSetPosNo) continue;
          Earlier e;
          e.chit.posNo = h.posNo;
          e.onMain = true;
          e.whole = h.givenMoney.isNull();
          e.money = h.given.money;
          // Its cancellation of the sale's approval is under way: as much as it gives back.
          e.cmitNo = h.cancelsNo.trimmed();
          e.card = h.given.parts ? (*h.given.parts)[kPartCard] : h.given.money;
          e.goods = h.given.goods;
          e.lines = h.lines;
          e.parts = h.given.parts;
          e.hold = h;
          out.list << e;
        }
    } catch (const db::DbError &e) {
      db::LogFailure(QStringLiteral("반품 여부 확인: ") + e.Description);
      out.silent = true;
    }
  };
  if (db::Connection *main = MainLinksToo()) read(*main, true);
  read(PosLinks(), false);
  return out;
}

GivenBackSoFar SoFarOf(const QList<Earlier> &earlier, const QString &approval, bool named = false);

// Whether this return may go on against what the earlier ones gave back of the chit as sold.
struct Verdict {
  Saved saved = Saved::No;
  bool whole = false;  // an earlier return gave the whole sale back (or the sale cannot be read)
  bool soldSilent = false;  // the first return, its chit not read for a database that did not answer
  Currency left;       // the money left to give back
  Currency now;        // the money this return gives back
  QStringList over;    // the goods given back past what was sold, in words
  QList<qint64> overKeys;  // their keys, in the same order
  QStringList moneyOff;    // the rows at a money not their lines', in words
  bool moneyOver = false;
  SoldChit sold;       // the chit as sold, as read for it
  std::optional<LinesBack> lines;  // what it gives back of each sold line, where they were read
  bool onlyUnknown() const { return !whole && !moneyOver && over.isEmpty(); }
};
Verdict Judge(const ChitAt &sale, const Given &given, const EarlierReturns &earlier,
              const std::optional<SoldChit> &readBefore) {
  Verdict v;
  v.now = given.money;
  if (earlier.list.isEmpty() && earlier.silent) {
    v.saved = Saved::CannotTell;
    return v;
  }
  SoldChit sold;
  bool silent = false;
  if (readBefore) {
    sold = *readBefore;
    silent = sold.unread;
  } else {
    try {
      sold = SoldWhereRead(sale);
    } catch (const db::DbError &e) {
      db::LogFailure(QStringLiteral("반품 여부 확인: ") + e.Description);
      silent = true;
    }
  }
  if (earlier.list.isEmpty() && !sold.read) {
    // Nothing to weigh the first return against: a database that did not answer may hold it.
    v.soldSilent = silent;
    v.saved = silent ? Saved::CannotTell : Saved::No;
    if (!silent) {
      db::LogFailure(QStringLiteral("반품 수량 확인: 판매 전표 ") + sale.date + "-" + QString::number(sale.no) +
                     TillOf(sale.posNo) + QStringLiteral("를 찾지 못해 판매한 것과 비교하지 않았습니다"));
      // Unweighed, it still names the lines its recalled rows gave back: the send weighs it by them.
      v.lines = NamedLinesBack(given.lines);
    }
    return v;
  }
  v.sold = sold;
  QList<Returned> before;
  for (const Earlier &e : earlier.list) before << Returned{e.money, e.goods, e.whole};
  // The goods are weighed by each sold line (a goods at its price), the money by the total.
  Given money = given;
  money.goods.clear();
  GivenBackVerdict judged = JudgeGivenBack(sold, before, money);
  v.whole = judged.whole;
  v.left = judged.left;
  v.moneyOver = judged.moneyOver;
  if (!v.whole) {
    const LinesMatch match = MatchReturnLines(SoFarOf(earlier.list, {}).LeftOf(sold.lines), given.lines);
    v.lines = match.back;
    for (const LineOver &o : match.over) {
      judged.goodsOver << GivenBackVerdict::GoodsOver{o.key, o.sold, o.gave, o.now};
      // Lines alike each at their own price as sold, the bags of a bundle too.
      QList<SoldLine> weighed;
      for (const SoldLine &l : sold.lines)
        if (o.lines.contains(l.seq)) weighed << l;
      const QString name = GoodsName(sold, o.key);
      v.over << (o.price ? LinesWords(name, o.key, weighed) : LineWords(name, o.key, std::nullopt)) +
                    QStringLiteral(" : 판매 %1, 반품됨 %2, 이번 %3")
                        .arg(o.sold.ToPlainText(), o.gave.ToPlainText(), o.now.ToPlainText());
      v.overKeys << o.key;
    }
    for (const LineMoneyOff &o : match.moneyOff)
      v.moneyOff << LineWords(GoodsName(sold, o.key), o.key, o.price) +
                        QStringLiteral(" : 이번 %1, 반품금액 %2, 판매한 줄의 금액 %3")
                            .arg(o.qty.ToPlainText(), FmtAmt(Currency() - o.now, 0), FmtAmt(Currency() - o.lines, 0));
  }
  v.saved = AnswerOf(sold, before, earlier.silent, judged);
  return v;
}

// An earlier return as the cashier knows it and what it gave back: a saved one as its slip shows
// it, one under way by its till, day and time; its card part beside its money, never the
// approval's whole amount.
QString EarlierWords(const Earlier &e) {
  QString gave;
  if (!e.whole) {
    gave = QStringLiteral("  반품금액 ") + FmtAmt(Currency() - e.money, 0);
    if (!e.hold && !e.card.IsZero()) gave += QStringLiteral("  카드취소 ") + FmtAmt(Currency() - e.card, 0);
    // Its other tenders as its rows say, cash last: what they leave of its money, as the weighing
    // reads it (SoFarOf).
    if (!e.hold && e.parts) {
      const TenderParts parts = PaidParts(e.money, *e.parts);
      for (int p = 0; p < kTenderParts; ++p)
        if (p != kPartCard && !parts[size_t(p)].IsZero())
          gave += QStringLiteral("  ") + PartName(TenderPart(p)) + QLatin1Char(' ') +
                  FmtAmt(Currency() - parts[size_t(p)], 0);
    }
  }
  return (e.hold ? HoldWords(*e.hold) : QStringLiteral("반품 전표 ") + AsSlip(e.chit, e.onMain)) + gave;
}

// What is left to give back and the goods given back past it, in words.
void LeftWords(QStringList &lines, const Verdict &v, const QString &goodsHead) {
  if (v.left > Currency()) lines << QStringLiteral("남은 반품 가능 금액 : ") + FmtAmt(v.left, 0);
  if (v.moneyOver) lines << QStringLiteral("이번 반품 금액 : ") + FmtAmt(Currency() - v.now, 0);
  if (!v.over.isEmpty()) lines << goodsHead + v.over.join(QStringLiteral(", "));
}

// The box of a refusal: the sale as its slip shows it, each earlier return (a saved one as its slip
// shows it, one under way by its till, day and time) and what is left.
QString Words(const ChitAt &sale, const EarlierReturns &earlier, const Verdict &v) {
  const QString saleSlip = ChitAsSlip(sale, giOnLine == 1) + TillOf(sale.posNo);
  if (v.soldSilent)
    return QStringLiteral("판매 전표를 데이터베이스에서 읽지 못해 반품할 수 있는 수량과 금액을 확인하지 "
                          "못했습니다.\r\n판매 전표 ") +
           saleSlip + QStringLiteral("\r\n반품을 저장하지 않았습니다. 돈을 내주지 말고, 데이터베이스가 응답하면 다시 반품하세요.");
  if (earlier.list.isEmpty() && v.saved == Saved::CannotTell)
    return QStringLiteral("이 판매가 이미 반품되었는지 데이터베이스에서 확인할 수 없습니다.\r\n판매 전표 ") + saleSlip +
           QStringLiteral("\r\n반품을 저장하지 않았습니다. 돈을 내주지 말고, 데이터베이스가 응답하면 다시 반품하세요.");
  if (earlier.list.isEmpty()) {
    // The first return, past what the chit sold.
    QStringList lines{QStringLiteral("반품이 판매한 것보다 많습니다: 판매 전표 ") + saleSlip};
    LeftWords(lines, v, QStringLiteral("판매한 상품 수량을 넘습니다: "));
    lines << QStringLiteral("이 반품은 저장하지 않았습니다. 돈을 내주지 마세요.");
    return lines.join(QStringLiteral("\r\n"));
  }
  bool saved = false;
  QList<ReturnHold> holds;
  for (const Earlier &e : earlier.list) {
    if (e.hold) holds << *e.hold;
    // A hold of a return saved on its till and waiting to be sent is a saved return.
    saved = saved || !e.hold || e.hold->waiting;
  }
  // Something still to give back: returned in part, which the recall offers.
  const bool part = saved && !v.whole && v.left > Currency() && !(earlier.silent && v.onlyUnknown());
  QStringList lines;
  lines << (part    ? QStringLiteral("이 판매는 일부 반품되었습니다: 판매 전표 ")
            : saved ? QStringLiteral("이 판매는 이미 반품되었습니다: 판매 전표 ")
                    : QStringLiteral("이 판매는 다른 포스에서 반품하고 있습니다: 판매 전표 ")) +
               saleSlip;
  for (const Earlier &e : earlier.list) lines << EarlierWords(e);
  if (earlier.silent && v.onlyUnknown()) {
    lines << QStringLiteral("다른 반품이 있는지 데이터베이스에서 확인할 수 없습니다.");
  } else if (!v.whole) {
    LeftWords(lines, v, QStringLiteral("이미 반품된 상품 수량을 넘습니다: "));
  }
  if (!holds.isEmpty()) lines << HoldEndsWords(holds, clock::Now());
  lines << QStringLiteral("이 반품은 저장하지 않았습니다. 돈을 내주지 마세요.");
  if (part)
    lines << QStringLiteral("남은 것은 판매 전표를 다시 불러 반품하세요: 남은 줄만 불러옵니다.");
  return lines.join(QStringLiteral("\r\n"));
}

// The box of rows whose money is not their lines': the sale as its slip shows it, each row, the
// earlier returns that took the lines it named.
QString MoneyOffWords(const ChitAt &sale, const EarlierReturns &earlier, const Verdict &v) {
  QStringList lines{QStringLiteral("반품하는 줄의 금액이 판매한 줄의 금액과 다릅니다: 판매 전표 ") +
                    ChitAsSlip(sale, giOnLine == 1) + TillOf(sale.posNo)};
  lines << v.moneyOff;
  for (const Earlier &e : earlier.list) lines << EarlierWords(e);
  lines << QStringLiteral("반품하는 줄은 판매한 줄의 금액으로만 돌려줍니다.");
  lines << QStringLiteral("이 반품은 저장하지 않았습니다. 돈을 내주지 말고, 판매 전표를 다시 불러 반품하세요.");
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

namespace {

// The earlier returns' cancellations of the sale's card, in their order.
QList<CardBack> CardBacksOf(const QList<Earlier> &earlier) {
  QList<CardBack> out;
  for (const Earlier &e : earlier) out << CardBack{e.cmitNo, e.card, e.hold.has_value()};
  return out;
}

// What the earlier returns gave back, their card as cancellations of approval by the one rule;
// with named, each of them in words.
GivenBackSoFar SoFarOf(const QList<Earlier> &earlier, const QString &approval, bool named) {
  GivenBackSoFar out;
  const QList<CardBack> backs = CardBacksOf(earlier);
  for (const Earlier &e : earlier) {
    out.whole = out.whole || e.whole;
    out.money += e.money;
    for (auto it = e.goods.cbegin(); it != e.goods.cend(); ++it) out.goods[it.key()] += it.value();
    if (!e.whole) out.backs << GaveBack{e.lines, e.goods, e.money};
    if (e.parts && !e.whole) {
      // Its cash is what its other parts leave of its money, as a chit's is.
      const TenderParts parts = PaidParts(e.money, *e.parts);
      for (size_t p = 0; p < parts.size(); ++p) out.parts[p] += parts[p];
    }
    if (named) out.named << EarlierWords(e);
  }
  // A return under way may take of the card as much as it gives back: the split leaves it that.
  out.card = CardGivenBackOf(backs, approval).all();
  return out;
}

}  // namespace

GivenBackSoFar GivenBackOf(const ReturnsSale &returns, bool named) {
  if (returns.chit.no == 0) return {};
  return SoFarOf(ReadEarlier(returns).list, returns.sale.CmitNo.trimmed(), named);
}

GivenBackSoFar SavedReturnsGaveBack(const ReturnsSale &returns, bool named) {
  if (returns.chit.no == 0) return {};
  QList<Earlier> saved = ReadEarlier(returns).list;
  saved.removeIf([](const Earlier &e) { return e.hold.has_value(); });
  return SoFarOf(saved, returns.sale.CmitNo.trimmed(), named);
}

GivenBackSoFar GivenBackOfLinks(const QList<SaleLink> &links, const QString &approval) {
  QList<Earlier> earlier;
  for (const SaleLink &link : links) earlier << EarlierOfLink(link, true);
  return SoFarOf(earlier, approval.trimmed());
}

const LineLeft *SaleLeft::Of(int seq) const {
  for (const LineLeft &l : lines)
    if (l.sold.seq == seq) return &l;
  return nullptr;
}

SaleLeft LeftOfSale(const ReturnsSale &returns, const QList<SoldLine> &sold, bool named) {
  SaleLeft out;
  out.gave = GivenBackOf(returns, named);
  out.lines = out.gave.whole ? LeftOfLines(sold, {}) : out.gave.LeftOf(sold);
  return out;
}

namespace {

// The card part card (negative) weighed against the approval less every till's saved returns of
// it, read in earlier.
GivenBackAnswer CardPartLeft(const ReturnsSale &returns, Currency card, const EarlierReturns &earlier) {
  const QString approval = returns.sale.CmitNo.trimmed();
  if (returns.chit.no == 0 || approval.isEmpty() || returns.chitCard <= Currency() || card >= Currency()) return {};
  if (earlier.silent) return {};
  // A hold's card part is not known until its return is saved, which weighs it then.
  const CardGivenBack before = CardGivenBackOf(CardBacksOf(earlier.list), approval);
  QStringList lines;
  for (const qsizetype i : before.savedAt) {
    const Earlier &e = earlier.list[i];
    lines << QStringLiteral("반품 전표 ") + AsSlip(e.chit, e.onMain) + QStringLiteral("  카드취소 ") +
                 FmtAmt(Currency() - e.card, 0);
  }
  const Currency left = std::max(returns.chitCard - before.saved, Currency());
  if (Abs(card) <= left) return {};
  lines.prepend(QStringLiteral("이 반품의 카드취소 ") + FmtAmt(card, 0) + QStringLiteral("은 카드 결제 ") +
                FmtAmt(returns.chitCard, 0) + QStringLiteral(" (승인번호 ") + approval +
                QStringLiteral(")에서 남은 ") + FmtAmt(left, 0) + QStringLiteral("보다 많습니다: 판매 전표 ") +
                ChitAsSlip(returns.chit, giOnLine == 1) + TillOf(returns.chit.posNo));
  lines << QStringLiteral("이 반품은 저장하지 않았습니다. 돈을 내주지 마세요.");
  return {Saved::Yes, lines.join(QStringLiteral("\r\n")), {}};
}

// Each tender part of parts (but the card and cash) weighed against what the chit paid by it less
// what every till's saved returns and other tills' holds, read in earlier, gave back of it.
GivenBackAnswer PartsLeft(const ReturnsSale &returns, const SoldChit &sold, const TenderParts &parts,
                          const EarlierReturns &earlier) {
  if (!sold.read || !sold.partsRead || earlier.silent) return {};
  const GivenBackSoFar so = SoFarOf(earlier.list, sold.cmitNo);
  if (so.whole) return {};
  const QList<PartOver> over = PartsOver(sold.paid, so.PartsOf(sold.paid), parts);
  if (over.isEmpty()) return {};
  QStringList lines;
  for (const PartOver &o : over)
    lines << QStringLiteral("이 반품의 ") + PartName(o.part) + QLatin1Char(' ') + FmtAmt(Currency() - o.now, 0) +
                 QStringLiteral("은 ") + PartName(o.part) + QStringLiteral(" 결제 ") + FmtAmt(o.paid, 0) +
                 QStringLiteral("에서 남은 ") + FmtAmt(o.left(), 0) + QStringLiteral("보다 많습니다.");
  lines << QStringLiteral("판매 전표 ") + ChitAsSlip(returns.chit, giOnLine == 1) + TillOf(returns.chit.posNo);
  for (const Earlier &e : earlier.list) lines << EarlierWords(e);
  lines << QStringLiteral("이 반품은 저장하지 않았습니다. 돈을 내주지 말고, 판매 전표를 다시 불러 남은 결제분으로 반품하세요.");
  return {Saved::Yes, lines.join(QStringLiteral("\r\n")), {}};
}

}  // namespace

GivenBackAnswer AskGivenBack(const ReturnsSale &returns, const Given &given, const std::optional<SoldChit> &sold,
                             Currency card, const std::optional<TenderParts> &parts) {
  if (returns.chit.no == 0) return {};
  const EarlierReturns earlier = ReadEarlier(returns);
  const Verdict v = Judge(returns.chit, given, earlier, sold ? sold : returns.sold);
  if (v.saved == Saved::No && !v.moneyOff.isEmpty()) {
    GivenBackAnswer out{Saved::Yes, MoneyOffWords(returns.chit, earlier, v), {}};
    out.moneyOff = true;
    return out;
  }
  if (v.saved == Saved::No) {
    if (GivenBackAnswer byCard = CardPartLeft(returns, card, earlier); byCard.refused()) return byCard;
    GivenBackAnswer out = parts ? PartsLeft(returns, v.sold, *parts, earlier) : GivenBackAnswer{};
    if (!out.refused()) out.lines = v.lines;
    return out;
  }
  GivenBackAnswer out{v.saved, Words(returns.chit, earlier, v), {}};
  for (qsizetype i = 0; i < v.over.size(); ++i) out.goodsOver << GivenBackAnswer::GoodsOver{v.overKeys[i], v.over[i]};
  return out;
}

bool NotGivenBack::past() const { return Currency() - total > rowsMoney; }

bool GivesNothingBack(const Given &given) { return given.money.IsZero() && given.goods.isEmpty(); }

NotGivenBack NotGivenBackOf(const PanGodsRec &gods, Currency total, const std::optional<SoldChit> &sold) {
  NotGivenBack out;
  out.total = total;
  if (sold && sold->unread) {
    out.unread = true;
    return out;
  }
  const bool read = sold && sold->read;
  out.returnChit = read && sold->hab < Currency();
  // What the lines give back, as the save's link records it (GivenBy).
  Given given;
  if (total < Currency()) given.money = Currency() - total;
  const GoodsCount goods = GoodsOf(gods);
  for (auto it = goods.cbegin(); it != goods.cend(); ++it)
    if (it.value() < Currency()) given.goods[it.key()] = Currency() - it.value();
  out.nothing = GivesNothingBack(given);
  // The lines the chit took back, each with the count left for the rows that bring it back.
  QList<std::pair<SoldLine, Currency>> takenBack;
  if (read)
    for (const SoldLine &l : sold->takenBack) takenBack << std::make_pair(l, l.qty);
  const auto soldAt = [&](qint64 key, Currency qty, Currency amount, int seq) {
    return std::any_of(sold->lines.cbegin(), sold->lines.cend(), [&](const SoldLine &l) {
      return l.key == key && (seq != 0 ? l.seq == seq : PricesAlike(qty, amount, l.qty, l.amount));
    });
  };
  for (int i = 1; i <= kMaxChitLines; ++i) {
    const PanGodsLine &l = gods[i];
    if (l.PcgGdsKey.IsZero() || l.PcgSu.IsZero()) continue;
    const qint64 key = l.PcgGdsKey.raw();
    out.rowsMoney -= l.PcgGum;
    out.count += l.PcgSu;
    bool ours = false;
    if (l.PcgSu < Currency()) {
      // The line's own sign: a gift sold at a minus price comes back plus.
      ours = !read || soldAt(key, Currency() - l.PcgSu, Currency() - l.PcgGum, l.soldLine);
    } else if (l.soldLine == 0) {
      for (auto &[line, room] : takenBack) {
        if (line.key != key || room < l.PcgSu || !PricesAlike(l.PcgSu, l.PcgGum, line.qty, line.amount)) continue;
        room -= l.PcgSu;
        ours = true;
        break;
      }
    }
    if (!ours) out.rows << NotGivenBack::Row{key, l.PcgSu, l.PcgGum};
  }
  return out;
}

QString NotGivenBackWords(const QString &chit, const NotGivenBack &notBack) {
  if (notBack.unread)
    return QStringLiteral("판매 전표를 데이터베이스에서 읽지 못해 반품할 수 있는 수량과 금액을 확인하지 "
                          "못했습니다.\r\n판매 전표 ") +
           chit + QStringLiteral("\r\n반품을 저장하지 않았습니다. 돈을 내주지 말고, 데이터베이스가 응답하면 다시 반품하세요.");
  // A return chit's lines come back with the count they gave back: there is nothing to give again.
  if (notBack.nothing && notBack.returnChit)
    return QStringLiteral("불러온 반품 전표 ") + chit + QStringLiteral("의 반품인데 합계가 ") + FmtAmt(notBack.total, 0) +
           QStringLiteral("원으로 돌려주는 것이 없습니다.\r\n화면의 수량 ") + notBack.count.ToPlainText() +
           QStringLiteral("은 그 반품 전표가 이미 돌려준 수량입니다: 반품 전표는 다시 반품하지 않습니다. 저장하지 "
                          "않았습니다.\r\n판매를 반품하려면 그 판매 전표를 불러오세요.");
  const QString head = QStringLiteral("불러온 판매 전표 ") + chit + QStringLiteral("의 반품");
  if (notBack.nothing && notBack.rows.isEmpty())
    return head + QStringLiteral("인데 합계가 ") + FmtAmt(notBack.total, 0) +
           QStringLiteral("원으로 돌려주는 것이 없습니다.\r\n반품 화면에서는 판매를 저장하지 않습니다: 저장하지 "
                          "않았습니다.\r\n판매 화면에서 반품할 수량을 고치세요 (반품 수량은 － 입니다).");
  QStringList lines;
  if (!notBack.rows.isEmpty()) {
    lines << head + QStringLiteral("에 그 전표가 판매한 줄이 아닌 상품이 있습니다:");
    for (const NotGivenBack::Row &r : notBack.rows)
      lines << QStringLiteral("  ") + LineWords(GoodsNameIn(goDbMain, r.key), r.key, std::nullopt) +
                   QStringLiteral(" : 수량 ") + r.qty.ToPlainText() + QStringLiteral(", 금액 ") + FmtAmt(r.amount, 0);
  }
  const QString of = notBack.rows.isEmpty() ? head + QStringLiteral("인데 ") : QString();
  if (notBack.plus())
    lines << of + QStringLiteral("합계가 ") + FmtAmt(notBack.total, 0) + QStringLiteral("원입니다: 반품은 돈을 받지 않습니다.");
  else if (notBack.past())
    lines << of + QStringLiteral("합계 ") + FmtAmt(notBack.total, 0) + QStringLiteral("원이 반품하는 줄의 금액 ") +
                 FmtAmt(Currency() - notBack.rowsMoney, 0) + QStringLiteral("원보다 많습니다.");
  lines << QStringLiteral("반품 화면에서는 불러온 판매 전표의 줄만 돌려주고 판매를 저장하지 않습니다: 저장하지 "
                          "않았습니다.");
  if (!notBack.rows.isEmpty()) {
    lines << QStringLiteral("그 상품의 줄을 F9로 지우고 반품을 먼저 저장하세요. 바꿔 가는 상품은 반품을 저장한 "
                            "다음 새 판매로 찍으세요.");
    lines << QStringLiteral("다른 영수증의 상품은 그 영수증의 판매 전표를 불러 반품하거나 F12 반품으로 따로 "
                            "반품하세요.");
  } else {
    lines << QStringLiteral("판매 화면에서 반품할 수량을 고치세요 (반품 수량은 － 입니다).");
  }
  return lines.join(QStringLiteral("\r\n"));
}

HoldAnswer TakeReturnHold(const ReturnsSale &returns, const Given &given, const QString &owner,
                               const QString &cancelsNo) {
  const ChitAt &sale = returns.chit;
  db::Connection *main = HoldsMain();
  if (sale.no == 0 || !main) return {};
  try {
    if (!HoldsTableOn(*main)) {
      // The login could not make it there: the save's own question stands alone.
      db::LogFailure(QStringLiteral("OrvReturnHold 테이블이 메인 데이타베이스에 없어 반품을 잡아 두지 못했습니다:") +
                     HeldSaleWords(sale));
      return {};
    }
    // Outside the turn: the chit as sold does not change.
    const std::optional<SoldChit> sold = SoldBeforeTurn(returns);
    db::Transaction tx(*main);
    // Asked as the save asks: two tills' holds and saves of one sale one after the other.
    TakeNumberingTurn(*main);
    const GivenBackAnswer answer = AskGivenBack(returns, given, sold);
    if (answer.refused()) return {HoldAnswer::Is::Refused, answer};
    WriteOwnHold(*main, sale, given, answer.lines, owner, cancelsNo);
    tx.Commit();
    return {HoldAnswer::Is::Taken, {}};
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("반품 잡기:") + HeldSaleWords(sale) + QStringLiteral(": ") + e.Description);
    return {HoldAnswer::Is::Refused,
            {Saved::CannotTell, QStringLiteral("이 반품을 메인 데이터베이스에 잡아 두지 못했습니다.") + HeldSaleWords(sale) +
                QStringLiteral("\r\n다른 포스가 같은 판매를 반품하고 있는지 알 수 없어 취소 요청을 보내지 "
                               "않았습니다.\r\n데이터베이스가 응답하면 다시 하세요."),
             {}}};
  }
}

}  // namespace orv::chit
