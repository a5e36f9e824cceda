// What a sale's returns, made on two tills that could not know of each other, gave back together
// past a sold line or a tender while its total and goods fit: weighed from their links as the
// save weighs one return, and named in the send's and the closing's words. Without a database.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "chit/given_back.h"
#include "core/money_ops.h"
#include "sync/returned_twice.h"
#include "test_money.h"

namespace returned_twice_verdict {

using orv::Currency;
using namespace orv::chit;
using namespace orv::money;
using orv::sync::GivenPast;
using orv::sync::ReturnedTwice;

qint64 Key(int k) { return Currency::Won(k).raw(); }
constexpr int kPork = 71, kVeg = 5, kSnack = 9;

// A sale of lines (seq, goods, amount; one piece each) paid by cash but points (고객점수), less its
// discount.
SoldChit Sale(std::initializer_list<std::tuple<int, int, int>> lines, int points = 0, int discount = 0) {
  SoldChit s;
  s.read = true;
  for (const auto &[seq, key, amount] : lines) {
    s.hab += W(amount);
    s.goods[Key(key)] += W(1);
    s.lines << SoldLine{seq, Key(key), W(1), W(amount)};
  }
  TenderParts others{};
  others[kPartCustJum] = W(points);
  others[kPartDiscount] = W(discount);
  s.paid = PaidParts(s.hab, others);
  s.partsRead = true;
  return s;
}

// A return's link as its save recorded it: the sold line (seq, goods, amount) it gave back, and of
// its money points and the discount's share it took (the rest cash).
SaleLink Link(int no, int seq, int key, int amount, int points = 0, int discount = 0) {
  SaleLink l;
  l.returnChit = {"20261215", no, int16_t(no % 2 ? 1 : 11)};
  l.givenMoney = qlonglong(amount);
  l.givenGoods[Key(key)] = W(1);
  l.givenLines = LinesBack{{seq, W(1), W(amount)}};
  TenderParts parts{};
  parts[kPartCustJum] = W(points);
  parts[kPartDiscount] = W(discount);
  parts[kPartCash] = W(amount - points - discount);
  l.givenParts = parts;
  return l;
}

// The same link as an earlier version wrote it: its money and goods alone.
SaleLink Unlined(SaleLink l) {
  l.givenLines.reset();
  l.givenParts.reset();
  return l;
}

TEST(ReturnedTwiceVerdict, ALineOrATenderGivenBackPastTheSaleIsFoundWhereTheTotalFits) {
  // 돼지 삼겹살 by two scale codes: 12,800 + 8,450.
  const SoldChit pork = Sale({{1, kPork, 12800}, {2, kPork, 8450}});
  // Two packs at 8,450 and one at 12,800: each return named the first 8,450 line.
  const SoldChit twoAtOnePrice = Sale({{1, kPork, 12800}, {2, kPork, 8450}, {3, kPork, 8450}});
  // 야채 1,800 + 1,500 paid 2,000 in points and 1,300 cash: each return gave its line back in
  // points as far as it could, not knowing of the other.
  const SoldChit points = Sale({{1, kVeg, 1800}, {2, kVeg, 1500}}, 2000);
  // 새우깡 three bags at the bundle's 4,000: their shares within a won are lines alike.
  const SoldChit bundle = Sale({{1, kSnack, 1334}, {2, kSnack, 1333}, {3, kSnack, 1333}});
  // The same bundle 400 off, paid 3,600 cash.
  const SoldChit bundleOff = Sale({{1, kSnack, 1334}, {2, kSnack, 1333}, {3, kSnack, 1333}}, 0, 400);
  struct Case {
    const char *name;
    SoldChit sold;
    QList<SaleLink> links;
    QList<std::pair<int, int>> linesOver;  // price, given back (one piece sold)
    QList<std::pair<TenderPart, int>> partsOver;  // tender, given back
  } const cases[] = {
      {"two returns of one line", pork, {Link(1, 2, kPork, 8450), Link(2, 2, kPork, 8450)}, {{8450, 2}}, {}},
      {"a line and its neighbour", pork, {Link(1, 2, kPork, 8450), Link(2, 1, kPork, 12800)}, {}, {}},
      {"two lines at one price, one named twice", twoAtOnePrice,
       {Link(1, 2, kPork, 8450), Link(2, 2, kPork, 8450)}, {}, {}},
      // A link without lines counts its money against the line whose amount makes it, given back or not.
      {"an earlier version's return of the line another recorded", pork,
       {Unlined(Link(1, 2, kPork, 8450)), Link(2, 2, kPork, 8450)}, {{8450, 2}}, {}},
      {"two earlier versions' returns of one line", pork,
       {Unlined(Link(1, 2, kPork, 8450)), Unlined(Link(2, 2, kPork, 8450))}, {{8450, 2}}, {}},
      {"an earlier version's return of the neighbour", pork,
       {Unlined(Link(1, 1, kPork, 12800)), Link(2, 2, kPork, 8450)}, {}, {}},
      {"an earlier version's return with a line alike left", twoAtOnePrice,
       {Unlined(Link(1, 2, kPork, 8450)), Link(2, 2, kPork, 8450)}, {}, {}},
      {"a bundle's first bag named by two tills: two bags of three", bundle,
       {Link(1, 1, kSnack, 1334), Link(2, 1, kSnack, 1334)}, {}, {}},
      {"points past what they paid, the total right", points,
       {Link(1, 2, kVeg, 1500, 1500), Link(2, 1, kVeg, 1800, 1800)}, {}, {{kPartCustJum, 3300}}},
      {"points that fit", points, {Link(1, 2, kVeg, 1500, 1500), Link(2, 1, kVeg, 1800, 500)}, {}, {}},
      {"a bundle's bags each unseen at where it lies in the sale: the discount and cash paid", bundleOff,
       {Link(1, 3, kSnack, 1333, 0, 133), Link(2, 2, kSnack, 1333, 0, 133), Link(3, 1, kSnack, 1334, 0, 134)}, {},
       {}},
      {"the bags each at its share rounded down, unseen: a won of cash past what was paid", bundleOff,
       {Link(1, 1, kSnack, 1334, 0, 133), Link(2, 2, kSnack, 1333, 0, 133), Link(3, 3, kSnack, 1333, 0, 133)},
       {},
       {{kPartCash, 3601}}},
      {"the last bag at what the others left of the discount", bundleOff,
       {Link(1, 1, kSnack, 1334, 0, 133), Link(2, 2, kSnack, 1333, 0, 133), Link(3, 3, kSnack, 1333, 0, 134)}, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QList<Returned> returns;
    for (const SaleLink &l : c.links) returns << Returned{W(l.givenMoney.toLongLong()), l.givenGoods};
    EXPECT_FALSE(ReturnsGiveBackMore(c.sold, returns)) << "money and goods by code fit";
    const GivenPast past = orv::sync::GivenPastSold(c.sold, c.links);
    QList<std::pair<int, int>> lines;
    for (const orv::sync::LinePast &l : past.lines) {
      EXPECT_EQ(l.key, Key(kPork));
      EXPECT_EQ(l.sold, W(1));
      lines << std::pair(int(l.price.RoundToInt()), int(l.gave.RoundToInt()));
    }
    EXPECT_EQ(lines, c.linesOver);
    QList<std::pair<TenderPart, int>> parts;
    for (const PartOver &p : past.parts) {
      EXPECT_EQ(p.paid, c.sold.paid[p.part]);
      parts << std::pair(p.part, int(p.now.RoundToInt()));
    }
    EXPECT_EQ(parts, c.partsOver);
  }
  // A link of an earlier version gave the whole sale back: the verdict of money and goods tells it.
  SaleLink whole = Link(1, 2, kPork, 8450);
  whole.givenMoney = QVariant();
  const GivenPast past = orv::sync::GivenPastSold(pork, {whole, Link(2, 2, kPork, 8450)});
  EXPECT_TRUE(past.lines.isEmpty() && past.parts.isEmpty());
}

// The words of a sale whose total fits: each line and tender past it on its own line, and the box
// says the sale was given back past what it sold, not its card.
TEST(ReturnedTwiceVerdict, TheLineAndTheTenderAreNamedAtTheSendAndTheClosing) {
  ReturnedTwice r{{"20261215", 100, 11}, W(21250), {}, {}, {}};
  r.soldOver = false;
  r.returns << ReturnedTwice::Return{{"20261215", 200, 1}, W(8450), false, {}}
            << ReturnedTwice::Return{{"20261215", 300, 11}, W(8450), false, {}};
  r.linesOver << ReturnedTwice::Over{QStringLiteral("돼지 삼겹살 8,450"), W(1), W(2)};
  r.partsOver << ReturnedTwice::Over{QStringLiteral("고객점수"), W(2000), W(3300)};
  const QString text = orv::sync::ReturnedTwiceText(r);
  for (const QString &part : {QStringLiteral("\r\n  반품 초과: 돼지 삼겹살 8,450 : 판매 1, 반품됨 2\r\n"),
                              QStringLiteral("\r\n  반품 초과: 고객점수 -3,300 / 결제 2,000")})
    EXPECT_TRUE(text.contains(part)) << text.toStdString();
  // The box names each tender that went over, as the log does, and the lines beside it.
  const QString box = orv::sync::ReturnedTwiceBox({r}, false);
  for (const QString &part : {QStringLiteral("\r\n  반품 초과: 돼지 삼겹살 8,450 : 판매 1, 반품됨 2\r\n"),
                              QStringLiteral("\r\n  반품 초과: 고객점수 -3,300 / 결제 2,000")})
    EXPECT_TRUE(box.contains(part)) << box.toStdString();
  EXPECT_FALSE(box.contains(QStringLiteral("외 1건"))) << box.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("반품금액 합계")) || text.contains(QStringLiteral("카드"))) << text.toStdString();
  EXPECT_TRUE(orv::sync::ReturnedTwiceBox({r}, false).contains(QStringLiteral("(판매보다 많이 반품되었습니다)")));
  EXPECT_TRUE(orv::sync::ReturnedTwiceBox({r}, true).contains(QStringLiteral("오늘 판매보다 많이 반품된 판매가 있습니다")));
}

// A sale given back past its money with its points out twice: the box says the money and names the
// points and the cash, as the log does; of many lines over it names what fits and counts the rest.
TEST(ReturnedTwiceVerdict, TheBoxNamesEveryTenderOverAndCountsTheLinesPastWhatFits) {
  ReturnedTwice r{{"20261215", 100, 11}, W(3200), {}, {}, {}};
  r.returns << ReturnedTwice::Return{{"20261215", 200, 1}, W(1500), false, {}}
            << ReturnedTwice::Return{{"20261215", 300, 11}, W(1400), false, {}}
            << ReturnedTwice::Return{{"20261215", 400, 11}, W(500), false, {}};
  r.partsOver << ReturnedTwice::Over{QStringLiteral("고객점수"), W(2000), W(2900)}
              << ReturnedTwice::Over{QStringLiteral("현금"), W(1200), W(1300)};
  const QString points = QStringLiteral("\r\n  반품 초과: 고객점수 -2,900 / 결제 2,000");
  const QString cash = QStringLiteral("\r\n  반품 초과: 현금 -1,300 / 결제 1,200");
  const QString box = orv::sync::ReturnedTwiceBox({r}, false);
  for (const QString &part :
       {QStringLiteral("판매보다 많이 반품되었습니다: 반품금액 합계 -3,400, 판매금액 3,200."), points, cash})
    EXPECT_TRUE(box.contains(part)) << part.toStdString() << "\n" << box.toStdString();
  EXPECT_FALSE(box.contains(QRegularExpression(QStringLiteral("외 \\d+건")))) << box.toStdString();
  for (int i = 1; i <= 4; ++i)
    r.linesOver << ReturnedTwice::Over{QStringLiteral("야채 %1").arg(i * 100), W(1), W(2)};
  const QString many = orv::sync::ReturnedTwiceBox({r}, false);
  for (const QString &part : {QStringLiteral("\r\n  반품 초과: 야채 100 : 판매 1, 반품됨 2 외 3건\r\n"), points, cash})
    EXPECT_TRUE(many.contains(part)) << part.toStdString() << "\n" << many.toStdString();
  EXPECT_FALSE(many.contains(QStringLiteral("야채 200"))) << many.toStdString();
  const QString log = orv::sync::ReturnedTwiceText(r);
  for (int i = 1; i <= 4; ++i)
    EXPECT_TRUE(log.contains(QStringLiteral("야채 %1 : 판매 1, 반품됨 2\r\n").arg(i * 100))) << log.toStdString();
}

}  // namespace returned_twice_verdict
