#include "chit/given_back.h"

#include <QSet>
#include <QStringList>

#include "chit/chit_numbers.h"
#include "chit/read_back.h"
#include "chit/records.h"
#include "chit/sale_savers.h"
#include "chit/saver_state.h"
#include "core/bound_sql.h"
#include "core/money_ops.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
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
  GoodsCount goods;
};

QString Key(const ChitAt &c) { return QString::number(c.posNo) + ":" + c.date + ":" + QString::number(c.no); }

Currency Sum(const QList<Earlier> &earlier) {
  Currency out;
  for (const Earlier &e : earlier) out += e.money;
  return out;
}

QString TillOf(int16_t posNo) {
  return posNo != giSetPosNo ? QStringLiteral(" (포스 ") + QString::number(posNo) + QLatin1Char(')') : QString();
}

// A return chit as its slip shows it, the main's number beside it where the send gave another;
// onMain: the number is the main's, else its POS copy's.
QString AsSlip(const ChitAt &c, bool onMain) {
  const SlipNumbers n = SlipNumbersOf(c.date, c.no, c.posNo, onMain);
  const QString main = n.main != 0 ? QStringLiteral(" (메인 ") + QString::number(n.main) + QLatin1Char(')') : QString();
  return ChitAsTyped(c.date, n.slip, WorkDateText()) + main + QStringLiteral(" (포스 ") + QString::number(c.posNo) +
         QLatin1Char(')');
}

// The chit as sold: its total and goods, where the sale screen reads it. Nothing where it is
// not there (read: false).
struct Sold {
  bool read = false;
  bool posCopy = false;  // read from this till's copy (offline): its goods' names are there too
  Currency hab;
  GoodsCount goods;
};
Sold SoldChit(const ChitAt &sale) {
  Sold out;
  const SavedChitTables t = SavedChitTablesOf(sale.date, sale.no);
  db::Connection &c = t.posCopy ? goDbPos : goDbMain;
  out.posCopy = t.posCopy;
  if (!schema::ExistsTable(c, t.chit) || !schema::ExistsTable(c, t.gods)) return out;
  db::Recordset head = QueryBound(c,
                                  "Select PctHab From " + t.chit + " Where " + DateWhere("Pct", sale.date) +
                                      " And PctChtNo=? And PctPosNo=?",
                                  {sale.no, int(sale.posNo)});
  if (head.Eof()) return out;
  out.read = true;
  out.hab = NzCur(head.Field(0));
  db::Recordset lines = QueryBound(
      c, "Select PcgGdsKey, PcgSu From " + t.gods + " Where " + DateWhere("Pcg", sale.date) + " And PcgChtNo=?",
      {sale.no});
  for (; !lines.Eof(); lines.MoveNext()) {
    const Currency key = NzCur(lines.Field(0));
    if (!key.IsZero()) out.goods[key.raw()] += NzCur(lines.Field(1));
  }
  return out;
}

// The goods' name as the cashier knows it, for the refusal's words only; empty when it cannot be
// read.
QString GoodsName(const Sold &sold, qint64 key) {
  try {
    db::Connection &c = sold.posCopy ? goDbPos : goDbMain;
    db::Recordset rs = QueryBound(c, "Select GcdName From GdsCode Where GcdKey=?",
                                  {qlonglong(Currency::FromRaw(key).RoundToInt())});
    return rs.Eof() ? QString() : NzStr(rs.Field(0)).trimmed();
  } catch (const db::DbError &) {
    return {};
  }
}

}  // namespace

ReturnsSale ReturnsChitOf(const RecalledCardChit &read) {
  ReturnsSale out;
  if (read.no != 0) out.chit = {read.date, read.no, read.posNo};
  return out;
}

GoodsCount GoodsOf(const PanGodsRec &gods) {
  GoodsCount out;
  for (int i = 1; i <= kMaxChitLines; ++i)
    if (!gods[i].PcgGdsKey.IsZero()) out[gods[i].PcgGdsKey.raw()] += gods[i].PcgSu;
  return out;
}

Given GivenBy(const PanChitRec &chit, const PanGodsRec &gods) {
  Given out;
  if (chit.PctHab < Currency()) out.money = Currency() - chit.PctHab;
  const GoodsCount lines = GoodsOf(gods);
  for (auto it = lines.cbegin(); it != lines.cend(); ++it)
    if (it.value() < Currency()) out.goods[it.key()] = Currency() - it.value();
  return out;
}

QString GoodsText(const GoodsCount &goods) {
  QStringList parts;
  for (auto it = goods.cbegin(); it != goods.cend(); ++it)
    parts << Currency::FromRaw(it.key()).ToPlainText() + QLatin1Char(':') + it.value().ToPlainText();
  return parts.join(QLatin1Char(';'));
}

GoodsCount GoodsOfText(const QString &text) {
  GoodsCount out;
  for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QStringList kq = part.split(QLatin1Char(':'));
    if (kq.size() != 2) continue;
    const std::optional<Currency> key = Currency::FromText(kq[0].trimmed());
    const std::optional<Currency> qty = Currency::FromText(kq[1].trimmed());
    if (key && qty) out[key->raw()] += *qty;
  }
  return out;
}


GivenBackAnswer AskGivenBack(const ReturnsSale &returns, const Given &given) {
  if (returns.chit.no == 0) return {};
  const ChitAt &sale = returns.chit;
  QList<Earlier> earlier;
  QSet<QString> seen;
  bool silent = false;
  // The main database's links first: a POS link of a return it holds too is that return.
  auto read = [&](db::Connection &c, bool onMain) {
    if (!c.IsOpen()) {
      silent = true;
      return;
    }
    try {
      if (!schema::ExistsTable(c, kTable)) {
        // Without the main database's links no till's return of another can be told.
        silent = silent || onMain;
        return;
      }
      // The POS database's links name this till's sale by its slip's number where the return was
      // written offline, by the main's where written online; the send may have moved one onto a
      // number another sale's slip carries, so a link counts only under the number of its kind.
      const bool mine = !onMain && sale.posNo == giSetPosNo;
      int32_t slipNo = sale.no, mainNo = sale.no;
      if (mine) {
        if (giOnLine == 1) {
          if (const std::optional<int32_t> slip = SlipNoOfMainChit(sale.date, sale.no)) slipNo = *slip;
        } else if (const std::optional<int32_t> main = MainNoOfPosChit(sale.date, sale.no)) {
          mainNo = *main;
        }
      }
      QList<int32_t> numbers{sale.no};
      if (mine && slipNo != mainNo) numbers << (sale.no == slipNo ? mainNo : slipNo);
      for (const int32_t no : numbers) {
        db::Recordset rs = QueryBound(c,
                                      QStringLiteral("Select RofPosNo, RofDate, RofChtNo, RofGivenGum, RofGivenGods From "
                                                     "OrvReturnOf Where RofSaleDate=? And RofSaleNo=? And RofSalePos=? "
                                                     "Order By RofDate, RofChtNo"),
                                      {sale.date, no, int(sale.posNo)});
        for (; !rs.Eof(); rs.MoveNext()) {
          if (mine && slipNo != mainNo) {
            const QString date = NzStr(rs.Field("RofDate")).trimmed();
            const int32_t returnNo = int32_t(NzCur(rs.Field("RofChtNo")).RoundToInt());
            const bool writtenOffline = MainNoOfPosChit(date, returnNo).has_value();
            if (no != (writtenOffline ? slipNo : mainNo)) continue;
          }
          Earlier e;
          e.chit = {NzStr(rs.Field("RofDate")).trimmed(), int32_t(NzCur(rs.Field("RofChtNo")).RoundToInt()),
                    int16_t(NzCur(rs.Field("RofPosNo")).RoundToInt())};
          if (seen.contains(Key(e.chit))) continue;
          if (!onMain && e.chit.posNo == giSetPosNo && giOnLine == 1)
            if (const std::optional<int32_t> sent = MainNoOfPosChit(e.chit.date, e.chit.no))
              if (seen.contains(Key({e.chit.date, *sent, e.chit.posNo}))) continue;
          seen.insert(Key(e.chit));
          e.onMain = onMain;
          const QVariant money = rs.Field("RofGivenGum");
          e.whole = money.isNull();
          e.money = NzCur(money);
          e.goods = GoodsOfText(NzStr(rs.Field("RofGivenGods")));
          earlier << e;
        }
      }
    } catch (const db::DbError &e) {
      db::LogFailure(QStringLiteral("반품 여부 확인: ") + e.Description);
      silent = true;
    }
  };
  if (db::Connection *main = MainLinksToo()) read(*main, true);
  read(PosLinks(), false);
  if (earlier.isEmpty()) {
    if (!silent) return {};
    return {Saved::CannotTell,
            QStringLiteral("이 판매가 이미 반품되었는지 데이터베이스에서 확인할 수 없습니다.\r\n판매 전표 ") +
                ChitAsTyped(sale.date, sale.no, WorkDateText()) + TillOf(sale.posNo) +
                QStringLiteral("\r\n반품을 저장하지 않았습니다. 돈을 내주지 말고, 데이터베이스가 응답하면 다시 반품하세요.")};
  }

  // What the earlier returns gave back, and whether this one would give any of it again.
  Sold sold;
  try {
    sold = SoldChit(sale);
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("반품 여부 확인: ") + e.Description);
  }
  bool whole = !sold.read;
  for (const Earlier &e : earlier) whole = whole || e.whole;
  const Currency gaveMoney = Sum(earlier);
  const Currency left = sold.hab - gaveMoney;
  QStringList over;
  if (!whole) {
    for (auto it = given.goods.cbegin(); it != given.goods.cend(); ++it) {
      if (!sold.goods.contains(it.key())) continue;
      Currency gave;
      for (const Earlier &e : earlier) gave += e.goods.value(it.key());
      const Currency soldQty = sold.goods.value(it.key());
      if (gave + it.value() > soldQty) {
        const QString name = GoodsName(sold, it.key());
        over << (name.isEmpty() ? QStringLiteral("상품키 ") + Currency::FromRaw(it.key()).ToPlainText() : name) +
                    QStringLiteral(" : 판매 %1, 반품됨 %2, 이번 %3")
                        .arg(soldQty.ToPlainText(), gave.ToPlainText(), it.value().ToPlainText());
      }
    }
  }
  const bool moneyOver = sold.hab > Currency() && given.money > left;
  if (!whole && !moneyOver && over.isEmpty()) {
    if (!silent) return {};
  }
  QStringList lines;
  lines << QStringLiteral("이 판매는 이미 반품되었습니다: 판매 전표 ") + ChitAsTyped(sale.date, sale.no, WorkDateText()) +
               TillOf(sale.posNo);
  for (const Earlier &e : earlier)
    lines << QStringLiteral("반품 전표 ") + AsSlip(e.chit, e.onMain) +
                 (e.whole ? QString() : QStringLiteral("  반품금액 ") + FmtAmt(Currency() - e.money, 0));
  if (silent && !whole && !moneyOver && over.isEmpty()) {
    lines << QStringLiteral("다른 반품이 있는지 데이터베이스에서 확인할 수 없습니다.");
  } else if (!whole) {
    if (left > Currency()) lines << QStringLiteral("남은 반품 가능 금액 : ") + FmtAmt(left, 0);
    if (!over.isEmpty()) lines << QStringLiteral("이미 반품된 상품 수량을 넘습니다: ") + over.join(QStringLiteral(", "));
  }
  lines << QStringLiteral("이 반품은 저장하지 않았습니다. 돈을 내주지 마세요.");
  return {silent && !whole && !moneyOver && over.isEmpty() ? Saved::CannotTell : Saved::Yes,
          lines.join(QStringLiteral("\r\n"))};
}

}  // namespace orv::chit
