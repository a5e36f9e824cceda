// The one verdict of whether returns give back more than their sale sold, as the pair commit's
// question (a return against the earlier ones) and the send's (a sale's returns together) ask
// it, and what every till gave back of a card: without a database.
#include <gtest/gtest.h>

#include "chit/card_given_back.h"
#include "chit/given_back.h"
#include "core/money_ops.h"
#include "test_money.h"

using orv::Currency;
using namespace orv::chit;
using namespace orv::money;

namespace {
qint64 GoodsKey(int k) { return Currency::Won(k).raw(); }

// Goods as "key:quantity" pairs.
GoodsCount Goods(std::initializer_list<std::pair<int, int>> lines) {
  GoodsCount out;
  for (const auto &[k, q] : lines) out[GoodsKey(k)] += W(q);
  return out;
}

SoldChit Sold(int hab, std::initializer_list<std::pair<int, int>> goods) { return {true, W(hab), Goods(goods)}; }
Returned Back(int money, std::initializer_list<std::pair<int, int>> goods) { return {W(money), Goods(goods), false}; }
// What earlier returns gave back: money, of it card.
GivenBackSoFar SoFar(int money, int card = 0) {
  GivenBackSoFar out;
  out.money = W(money);
  out.card = W(card);
  return out;
}
Returned WholeLink() { return {W(0), {}, true}; }

struct Case {
  const char *name;
  SoldChit sold;
  QList<Returned> earlier;
  Given now;
  bool more, whole, moneyOver;
  int left;
  QList<int> goodsOver;  // keys
};

}  // namespace

TEST(GivenBackVerdict, AReturnAgainstTheEarlierOnes) {
  const SoldChit sale = Sold(1000, {{7, 2}, {8, 1}});
  const Case cases[] = {
      {"first return, part", sale, {}, {W(400), Goods({{7, 1}})}, false, false, false, 1000, {}},
      {"first return, all", sale, {}, {W(1000), Goods({{7, 2}, {8, 1}})}, false, false, false, 1000, {}},
      {"the rest after a part", sale, {Back(600, {{7, 1}, {8, 1}})}, {W(400), Goods({{7, 1}})}, false, false, false,
       400, {}},
      {"a won more than left", sale, {Back(600, {})}, {W(401), {}}, true, false, true, 400, {}},
      {"goods past the sold", sale, {Back(300, {{7, 1}})}, {W(300), Goods({{7, 2}})}, true, false, false, 700, {7}},
      {"goods the sale never sold", sale, {Back(300, {{7, 1}})}, {W(300), Goods({{9, 5}})}, false, false, false,
       700, {}},
      {"an earlier link without figures", sale, {WholeLink()}, {W(1), {}}, true, true, false, 1000, {}},
      {"whole: no goods weighed", sale, {WholeLink()}, {W(1), Goods({{7, 5}})}, true, true, false, 1000, {}},
      {"a sale not read", SoldChit{}, {Back(1, {})}, {W(1), {}}, true, true, false, -1, {}},
      {"a sale of nothing: money not weighed", Sold(0, {{7, 1}}), {Back(0, {})}, {W(0), Goods({{7, 1}})}, false,
       false, false, 0, {}},
      {"two earlier returns summed", sale, {Back(500, {{7, 1}}), Back(400, {{7, 1}})}, {W(100), Goods({{7, 1}})},
       true, false, false, 100, {7}},
  };
  for (const Case &c : cases) {
    const GivenBackVerdict v = JudgeGivenBack(c.sold, c.earlier, c.now);
    EXPECT_EQ(v.more(), c.more) << c.name;
    EXPECT_EQ(v.whole, c.whole) << c.name;
    EXPECT_EQ(v.moneyOver, c.moneyOver) << c.name;
    EXPECT_EQ(v.left, W(c.left)) << c.name;
    QList<int> keys;
    for (const GivenBackVerdict::GoodsOver &o : v.goodsOver) keys << int(Currency::FromRaw(o.key).RoundToInt());
    EXPECT_EQ(keys, c.goodsOver) << c.name;
  }
  // What the refusal's words say of goods: sold, given back before, now.
  const GivenBackVerdict v = JudgeGivenBack(sale, {Back(300, {{7, 1}})}, {W(300), Goods({{7, 2}})});
  ASSERT_EQ(v.goodsOver.size(), 1);
  EXPECT_EQ(v.goodsOver[0].sold, W(2));
  EXPECT_EQ(v.goodsOver[0].gave, W(1));
  EXPECT_EQ(v.goodsOver[0].now, W(2));
}

// The first return is weighed as a later one. With no earlier return read from a silent database
// it cannot go; a sale not where it is read now is no return (the recall read it).
TEST(GivenBackVerdict, TheAnswerToAFirstReturnAsToALaterOne) {
  const SoldChit coke = Sold(1750, {{3, 1}});
  const struct {
    const char *name;
    SoldChit sold;
    QList<Returned> earlier;
    bool silent;
    Given now;
    Saved saved;
  } cases[] = {
      {"first, the one sold", coke, {}, false, {W(1750), Goods({{3, 1}})}, Saved::No},
      {"first, three of the one sold", coke, {}, false, {W(5250), Goods({{3, 3}})}, Saved::Yes},
      {"first, the goods sold at a higher amount", coke, {}, false, {W(1751), Goods({{3, 1}})}, Saved::Yes},
      {"first, two of one sold at its amount", coke, {}, false, {W(1750), Goods({{3, 2}})}, Saved::Yes},
      {"first, goods the chit never sold within its amount", coke, {}, false, {W(1000), Goods({{9, 1}})},
       Saved::No},
      {"first, a sale not there now", SoldChit{}, {}, false, {W(1), {}}, Saved::No},
      {"first, the links silent", coke, {}, true, {W(1750), Goods({{3, 1}})}, Saved::CannotTell},
      {"later, the rest", Sold(1000, {{7, 2}}), {Back(500, {{7, 1}})}, false, {W(500), Goods({{7, 1}})}, Saved::No},
      {"later, past the rest", Sold(1000, {{7, 2}}), {Back(500, {{7, 1}})}, false, {W(500), Goods({{7, 2}})},
       Saved::Yes},
      {"later, a sale not read", SoldChit{}, {Back(1, {})}, false, {W(1), {}}, Saved::Yes},
      {"later, within what was read, another database silent", Sold(1000, {{7, 2}}), {Back(500, {{7, 1}})}, true,
       {W(500), Goods({{7, 1}})}, Saved::CannotTell},
      {"later, past what was read, another database silent", Sold(1000, {{7, 2}}), {Back(500, {{7, 1}})}, true,
       {W(600), {}}, Saved::Yes},
  };
  for (const auto &c : cases)
    EXPECT_EQ(AnswerOf(c.sold, c.earlier, c.silent, JudgeGivenBack(c.sold, c.earlier, c.now)), c.saved) << c.name;
}

TEST(GivenBackVerdict, ASalesReturnsTogether) {
  const SoldChit sale = Sold(1000, {{7, 1}, {8, 1}});
  const struct {
    const char *name;
    SoldChit sold;
    QList<Returned> returns;
    bool more;
  } cases[] = {
      {"none", sale, {}, false},
      {"one return of all", sale, {Back(1000, {{7, 1}, {8, 1}})}, false},
      {"one link without figures", sale, {WholeLink()}, false},
      {"two halves", sale, {Back(500, {{7, 1}}), Back(500, {{8, 1}})}, false},
      {"the money twice", sale, {Back(1000, {}), Back(1000, {})}, true},
      {"the same goods twice, the last return other goods", sale,
       {Back(100, {{7, 1}}), Back(100, {{7, 1}}), Back(100, {{8, 1}})}, true},
      {"a link without figures beside another", sale, {WholeLink(), Back(1, {})}, true},
      {"a sale not read", SoldChit{}, {Back(1, {}), Back(1, {})}, true},
  };
  for (const auto &c : cases) EXPECT_EQ(ReturnsGiveBackMore(c.sold, c.returns), c.more) << c.name;
}

// What every till gave back of a sale's card, by the one rule: the cancellations naming its
// approval (blanks around either aside), those of returns under way apart; another approval's, a
// return without card, or a sale without an approval count nothing.
TEST(CardGivenBackOf, SumsTheCancellationsOfTheSalesApproval) {
  const QList<CardBack> backs{{QStringLiteral("12345678"), W(900)},
                              {QStringLiteral(" 12345678 "), W(400)},
                              {QStringLiteral("87654321"), W(700)},
                              {QString(), W(0)},
                              {QStringLiteral("12345678"), W(0)},
                              {QStringLiteral("12345678"), W(300), true}};
  const CardGivenBack given = CardGivenBackOf(backs, QStringLiteral("12345678 "));
  EXPECT_EQ(given.saved, W(1300));
  EXPECT_EQ(given.underWay, W(300));
  EXPECT_EQ(given.all(), W(1600));
  EXPECT_EQ(given.savedAt, (QList<qsizetype>{0, 1}));
  const CardGivenBack none = CardGivenBackOf(backs, QStringLiteral("  "));
  EXPECT_TRUE(none.saved.IsZero() && none.underWay.IsZero() && none.savedAt.isEmpty());
}

// Every tender but the card is weighed at the save against what the chit paid by it less what the
// earlier returns (saved, or held on other tills) gave back of it: their money in the order every
// return gives back, the card as their cancellations say; cash may take what the card leaves.
TEST(GivenBackVerdict, EachTenderAgainstWhatTheEarlierReturnsLeftOfIt) {
  auto paid = [](std::initializer_list<std::pair<TenderPart, int>> parts, int total) {
    TenderParts others{};
    for (const auto &[p, v] : parts) others[p] = W(v);
    return PaidParts(W(total), others);
  };
  auto parts = [](std::initializer_list<std::pair<TenderPart, int>> list) {
    TenderParts out{};
    for (const auto &[p, v] : list) out[p] = W(v);
    return out;
  };
  struct Over {
    TenderPart part;
    int left;
  };
  const TenderParts credit = paid({{kPartOisang, 1300}}, 1800);
  const TenderParts staff = paid({{kPartCSobi, 1000}}, 1800);
  const TenderParts points = paid({{kPartCustJum, 300}, {kPartJaSangPum, 500}, {kPartTaSangPum, 200}}, 1800);
  const TenderParts card = paid({{kPartCard, 1300}, {kPartOisang, 500}}, 1800);
  const TenderParts discounted = paid({{kPartDiscount, 100}}, 1000);
  // Three bags 1,334 + 1,333 + 1,333 with 400 off, paid 3,600 cash; the first two went back
  // together as their own rows say, split as an earlier version split, each share rounded down:
  // 266 off and 2,401 in cash.
  const TenderParts bundle = paid({{kPartDiscount, 400}}, 4000);
  GivenBackSoFar twoBags = SoFar(2667);
  twoBags.parts[kPartDiscount] = W(266);
  twoBags.parts[kPartCash] = W(2401);
  const struct {
    const char *name;
    TenderParts paid;
    GivenBackSoFar before;
    TenderParts now;
    QList<Over> over;
  } cases[] = {
      {"the first line to the credit", credit, {}, parts({{kPartOisang, 900}}), {}},
      {"a second 외상 −900: 400 left", credit, SoFar(900), parts({{kPartOisang, 900}}), {{kPartOisang, 400}}},
      {"the rest as the screen splits it again", credit, SoFar(900),
       parts({{kPartOisang, 400}, {kPartCash, 500}}), {}},
      {"credit after it all went back", credit, SoFar(1300), parts({{kPartOisang, 1}}), {{kPartOisang, 0}}},
      {"cash past the cash paid, the credit left", credit, SoFar(900), parts({{kPartCash, 900}}),
       {{kPartCash, 500}}},
      {"the last bag split not seeing the others: its share off, a won of cash past the sale's", bundle, twoBags,
       parts({{kPartDiscount, 133}, {kPartCash, 1200}}), {{kPartCash, 1199}}},
      {"the last bag split again: the discount and the cash left", bundle, twoBags,
       parts({{kPartDiscount, 134}, {kPartCash, 1199}}), {}},
      {"cash takes the card part that did not go back to its card", card, SoFar(0),
       parts({{kPartCard, 300}, {kPartOisang, 100}, {kPartCash, 500}}), {}},
      {"cash past the card part left too", card, SoFar(900, 900), parts({{kPartCash, 500}}), {{kPartCash, 400}}},
      {"staff use twice", staff, SoFar(900), parts({{kPartCSobi, 900}}), {{kPartCSobi, 100}}},
      {"customer money first, then the gift certificates", points, SoFar(600),
       parts({{kPartJaSangPum, 500}}), {{kPartJaSangPum, 200}}},
      {"customer money gone", points, SoFar(300), parts({{kPartCustJum, 300}}), {{kPartCustJum, 0}}},
      {"the card first: the credit stands whole", card, SoFar(900, 900),
       parts({{kPartCard, 400}, {kPartOisang, 500}}), {}},
      {"the chit's discount once", discounted, SoFar(500), parts({{kPartDiscount, 100}, {kPartCash, 400}}),
       {{kPartDiscount, 0}}},
  };
  for (const auto &c : cases) {
    const QList<PartOver> over = PartsOver(c.paid, c.before.PartsOf(c.paid), c.now);
    ASSERT_EQ(over.size(), c.over.size()) << c.name;
    for (qsizetype i = 0; i < over.size(); ++i) {
      EXPECT_EQ(over[i].part, c.over[i].part) << c.name;
      EXPECT_EQ(over[i].left(), W(c.over[i].left)) << c.name;
      EXPECT_EQ(over[i].now, c.now[c.over[i].part]) << c.name;
    }
  }
  // The payment screen splits by the same reading: what a stale split gave the credit goes in cash;
  // money it does not place, at the discount's share rounded up, never past the cash left.
  const TenderParts again = SplitReturn(W(900), credit, SoFar(900).PartsOf(credit));
  EXPECT_EQ(again, parts({{kPartOisang, 400}, {kPartCash, 500}}));
  EXPECT_EQ(SplitReturn(W(1333), bundle, twoBags.PartsOf(bundle)), parts({{kPartDiscount, 134}, {kPartCash, 1199}}));
  // Lines of 1,999, 999, 1,001 and 1 in the same 4,000: the first two back at shares rounded down
  // (199 and 99 off, 2,700 in cash, an earlier version's) leave the discount 102; 1,001 never gives
  // 901 in cash of the 900 left: the discount takes the won, and the last line its last won.
  GivenBackSoFar twoLines = SoFar(2998);
  twoLines.parts[kPartDiscount] = W(298);
  twoLines.parts[kPartCash] = W(2700);
  EXPECT_EQ(SplitReturn(W(1001), bundle, twoLines.PartsOf(bundle)), parts({{kPartDiscount, 101}, {kPartCash, 900}}));
  twoLines.money = W(3999);
  twoLines.parts[kPartDiscount] = W(399);
  twoLines.parts[kPartCash] = W(3600);
  EXPECT_EQ(SplitReturn(W(1), bundle, twoLines.PartsOf(bundle)), parts({{kPartDiscount, 1}}));
}
