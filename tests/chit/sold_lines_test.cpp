// What is left of each line of a sale once its returns gave back theirs, and what a return's
// lines take of it: a goods at its price is a line of its own, without a database.
#include <gtest/gtest.h>

#include <algorithm>

#include "chit/given_back.h"
#include "chit/link_texts.h"
#include "chit/sold_lines.h"
#include "chit/tender_parts.h"
#include "core/money_ops.h"
#include "platform/db.h"
#include "test_support.h"

using orv::Currency;
using namespace orv::chit;
using namespace orv::money;

namespace {

Currency Won(int n) { return Currency::Won(n); }
constexpr int kPork = 501, kVeg = 502, kSnack = 503, kCola = 504, kRamen = 505;
qint64 PackKey(int k) { return Currency::Won(k).raw(); }

SoldLine Line(int seq, int key, int qty, int amount) { return {seq, PackKey(key), Won(qty), Won(amount)}; }
ReturnLine Ret(int key, int qty, int amount) { return {PackKey(key), Won(qty), Won(amount)}; }
// A recalled row's line: it names the sold line it gives back.
ReturnLine RetOf(int seq, int key, int qty, int amount) { return {PackKey(key), Won(qty), Won(amount), seq}; }

// Two packs of pork weighed at the counter; two bags of greens at open prices; a bundle of three
// snacks sold at 4,000; two colas at one price on one line; noodles rung twice at 900.
const QList<SoldLine> kSold{Line(1, kPork, 1, 12800), Line(2, kPork, 1, 8450), Line(3, kVeg, 1, 1250),
                            Line(4, kVeg, 1, 550),    Line(5, kSnack, 1, 1334), Line(6, kSnack, 1, 1333),
                            Line(7, kSnack, 1, 1333), Line(8, kCola, 2, 3000),  Line(9, kRamen, 1, 900),
                            Line(10, kRamen, 1, 900)};

QString Backs(const LinesBack &b) { return LinesText(b); }

// A return that recorded its lines, its goods those of the lines its seqs name on the chit
// (goods where given), its money theirs.
GaveBack Lined(const LinesBack &lines, const QMap<qint64, Currency> &goods = {},
               const QList<SoldLine> &sold = kSold) {
  GaveBack out{lines, goods, {}};
  for (const LineBack &b : lines) {
    out.money += b.amount;
    if (goods.isEmpty())
      for (const SoldLine &l : sold)
        if (l.seq == b.seq) out.goods[l.key] += b.qty;
  }
  return out;
}
// An earlier version's link: goods (key, count) and money, no lines.
GaveBack Unlined(std::initializer_list<std::pair<int, int>> goods, int money) {
  GaveBack out{std::nullopt, {}, Won(money)};
  for (const auto &[k, q] : goods) out.goods[PackKey(k)] += Won(q);
  return out;
}

}  // namespace

TEST(SoldLines, AReturnTakesTheLineOfItsGoodsAtItsPriceAndNoLineTwice) {
  struct Case {
    const char *name;
    QList<GaveBack> before;  // earlier returns as their links record them
    QList<ReturnLine> now;
    QString back;  // what it takes, "seq:qty:amount;…"
    int over;      // lines refused
  } cases[] = {
      {"the 8,450 pack first", {}, {Ret(kPork, 1, 8450)}, "2:1:8450", 0},
      {"the 12,800 pack after the 8,450 one", {Lined({{2, Won(1), Won(8450)}})}, {Ret(kPork, 1, 12800)}, "1:1:12800",
       0},
      {"the 8,450 pack a second time", {Lined({{2, Won(1), Won(8450)}})}, {Ret(kPork, 1, 8450)}, "", 1},
      {"the 550 greens twice", {Lined({{4, Won(1), Won(550)}})}, {Ret(kVeg, 1, 550)}, "", 1},
      {"the 1,250 greens after the 550", {Lined({{4, Won(1), Won(550)}})}, {Ret(kVeg, 1, 1250)}, "3:1:1250", 0},
      {"a bag of the bundle at its share", {}, {Ret(kSnack, 1, 1333)}, "6:1:1333", 0},
      {"the bag of 1,334 after two of 1,333", {Lined({{6, Won(1), Won(1333)}, {7, Won(1), Won(1333)}})},
       {Ret(kSnack, 1, 1334)}, "5:1:1334", 0},
      {"two bags on one return line", {}, {Ret(kSnack, 2, 2666)}, "6:1:1333;7:1:1333", 0},
      {"a fourth bag", {Lined({{5, Won(1), Won(1334)}, {6, Won(1), Won(1333)}, {7, Won(1), Won(1333)}})},
       {Ret(kSnack, 1, 1333)}, "", 1},
      {"a bag two returns each recorded of one line: of the line alike", {Lined({{6, Won(1), Won(1333)}}),
       Lined({{6, Won(1), Won(1333)}})}, {Ret(kSnack, 1, 1333)}, "5:1:1333", 0},
      {"one cola of the line of two", {}, {Ret(kCola, 1, 1500)}, "8:1:1500", 0},
      {"a price no pack was sold at takes the goods' lines in order", {}, {Ret(kPork, 1, 5000)}, "1:1:5000", 0},
      {"a typed price past the goods' lines", {Lined({{1, Won(1), Won(12800)}, {2, Won(1), Won(8450)}})},
       {Ret(kPork, 1, 5000)}, "", 1},
      {"goods the chit did not sell are not weighed", {}, {Ret(999, 1, 700)}, "", 0},
      // An earlier version's link is taken off the lines its money names.
      {"an earlier version's 8,450 leaves the 12,800 pack", {Unlined({{kPork, 1}}, 8450)}, {Ret(kPork, 1, 12800)},
       "1:1:12800", 0},
      {"an earlier version's 8,450, the 8,450 pack again", {Unlined({{kPork, 1}}, 8450)}, {Ret(kPork, 1, 8450)}, "",
       1},
      {"an earlier version's 12,800 leaves the 8,450 pack", {Unlined({{kPork, 1}}, 12800)}, {Ret(kPork, 1, 8450)},
       "2:1:8450", 0},
      {"an earlier version's 21,250 of both packs", {Unlined({{kPork, 2}}, 21250)}, {Ret(kPork, 1, 12800)}, "", 1},
      {"an earlier version's 2,666: two bags at their shares", {Unlined({{kSnack, 2}}, 2666)},
       {Ret(kSnack, 1, 1334)}, "5:1:1334", 0},
      {"an earlier version's 5,000, which no line makes: the goods' order", {Unlined({{kPork, 1}}, 5000)},
       {Ret(kPork, 1, 8450)}, "2:1:8450", 0},
      {"an earlier version's two goods in one money: 8,450 + 550",
       {Unlined({{kPork, 1}, {kVeg, 1}}, 9000)}, {Ret(kVeg, 1, 1250), Ret(kPork, 1, 12800)}, "3:1:1250;1:1:12800", 0},
      {"an earlier version's two goods, the 550 greens again", {Unlined({{kPork, 1}, {kVeg, 1}}, 9000)},
       {Ret(kVeg, 1, 550)}, "", 1},
      // Its money one line's amount makes counts against that line though another return gave it
      // back (two tills'); the goods' order only where no line makes it.
      {"an earlier version's 8,450 beside a return of the 8,450 line leaves the 12,800 pack",
       {Lined({{2, Won(1), Won(8450)}}), Unlined({{kPork, 1}}, 8450)}, {Ret(kPork, 1, 12800)}, "1:1:12800", 0},
      {"an earlier version's 12,800 beside a return of the 12,800 line leaves the 8,450 pack",
       {Unlined({{kPork, 1}}, 12800), Lined({{1, Won(1), Won(12800)}})}, {Ret(kPork, 1, 8450)}, "2:1:8450", 0},
      {"two earlier versions' 8,450 leave the 12,800 pack", {Unlined({{kPork, 1}}, 8450), Unlined({{kPork, 1}}, 8450)},
       {Ret(kPork, 1, 12800)}, "1:1:12800", 0},
      {"an earlier version's 5,000 beside a return of the 8,450 line: the goods' order",
       {Lined({{2, Won(1), Won(8450)}}), Unlined({{kPork, 1}}, 5000)}, {Ret(kPork, 1, 12800)}, "", 1},
      // A recorded line whose seq names another line now counts by its money.
      {"the 8,450 pack's seq now naming the greens", {Lined({{3, Won(1), Won(8450)}}, {{PackKey(kPork), Won(1)}})},
       {Ret(kPork, 1, 8450), Ret(kVeg, 1, 1250)}, "3:1:1250", 1},
      {"the 8,450 pack's seq now naming the 12,800 pack", {Lined({{1, Won(1), Won(8450)}})},
       {Ret(kPork, 1, 12800)}, "1:1:12800", 0},
      {"the 8,450 pack's seq gone", {Lined({{9, Won(1), Won(8450)}}, {{PackKey(kPork), Won(1)}})},
       {Ret(kPork, 1, 8450)}, "", 1},
      // A link whose goods' text did not read counts its lines.
      {"the 8,450 pack's link, its goods unread", {GaveBack{LinesBack{{2, Won(1), Won(8450)}}, {}, Won(8450)}},
       {Ret(kPork, 1, 8450)}, "", 1},
  };
  for (const Case &c : cases) {
    const LinesMatch m = MatchReturnLines(LeftOfLines(kSold, c.before), c.now);
    EXPECT_EQ(Backs(m.back), c.back) << c.name;
    EXPECT_EQ(m.over.size(), c.over) << c.name;
  }
  // The refusal names the line by its price and counts that price's lines only.
  const LinesMatch twice = MatchReturnLines(LeftOfLines(kSold, {Lined({{2, Won(1), Won(8450)}})}), {Ret(kPork, 1, 8450)});
  ASSERT_EQ(twice.over.size(), 1);
  EXPECT_EQ(twice.over[0].price, Won(8450));
  EXPECT_EQ(twice.over[0].sold, Won(1));
  EXPECT_EQ(twice.over[0].gave, Won(1));
  EXPECT_EQ(LineWords(QStringLiteral("돼지 삼겹살"), PackKey(kPork), twice.over[0].price), QStringLiteral("돼지 삼겹살 8,450"));
  // Lines alike weighed together are named each at its own price as sold; one price once.
  const struct {
    QList<SoldLine> lines;
    const char *words;
  } named[] = {
      {{Line(5, kSnack, 1, 1334), Line(6, kSnack, 1, 1333), Line(7, kSnack, 1, 1333)}, "새우깡 1,334 + 1,333 + 1,333"},
      {{Line(1, kSnack, 1, 1334), Line(2, kSnack, 2, 2666)}, "새우깡 1,334 + 1,333 ×2"},
      {{Line(9, kRamen, 1, 900), Line(10, kRamen, 1, 900)}, "새우깡 900"},
      {{}, "새우깡"},
  };
  for (const auto &n : named)
    EXPECT_EQ(LinesWords(QStringLiteral("새우깡"), PackKey(kSnack), n.lines), QString::fromUtf8(n.words));
}

TEST(SoldLines, ARecalledRowTakesItsOwnLineThenALineAlike) {
  struct Case {
    const char *name;
    QList<LinesBack> before;  // each an earlier return's lines
    QList<ReturnLine> now;
    QString back;
    int over;
  } cases[] = {
      // Unnamed, the two spread over both packs (1:1:8450;2:1:0): the 12,800 pack is lost.
      {"two on the 8,450 pack's row", {}, {RetOf(2, kPork, 2, 8450)}, "", 1},
      {"the 8,450 pack's row", {}, {RetOf(2, kPork, 1, 8450)}, "2:1:8450", 0},
      {"the 12,800 pack's row after the 8,450 pack", {{{2, Won(1), Won(8450)}}}, {RetOf(1, kPork, 1, 12800)},
       "1:1:12800", 0},
      {"the 12,800 pack's row a second time", {{{1, Won(1), Won(12800)}}}, {RetOf(1, kPork, 1, 12800)}, "", 1},
      {"the 8,450 pack's row after another till gave it back", {{{2, Won(1), Won(8450)}}},
       {RetOf(2, kPork, 1, 8450)}, "", 1},
      // The named row goes first: a typed price below it takes the line left.
      {"goods typed at a price before the row", {}, {Ret(kPork, 1, 5000), RetOf(1, kPork, 1, 12800)},
       "1:1:12800;2:1:5000", 0},
      {"a line of other goods named is matched as unnamed", {}, {RetOf(3, kPork, 1, 8450)}, "2:1:8450", 0},
      // Where its line has nothing left (another till gave it back since the recall), a line alike.
      {"two tills marked the first 900, the second saves", {{{9, Won(1), Won(900)}}}, {RetOf(9, kRamen, 1, 900)},
       "10:1:900", 0},
      {"one marked the first 900, the other the second", {{{10, Won(1), Won(900)}}}, {RetOf(9, kRamen, 1, 900)},
       "9:1:900", 0},
      {"a third return of the 900s", {{{9, Won(1), Won(900)}}, {{10, Won(1), Won(900)}}},
       {RetOf(9, kRamen, 1, 900)}, "", 1},
      {"two on the first 900's row: its line and the line alike", {}, {RetOf(9, kRamen, 2, 1800)},
       "9:1:900;10:1:900", 0},
      {"two on the first 900's row after one came back", {{{10, Won(1), Won(900)}}}, {RetOf(9, kRamen, 2, 1800)},
       "", 1},
      {"both 900s' rows after another till gave the first back", {{{9, Won(1), Won(900)}}},
       {RetOf(9, kRamen, 1, 900), RetOf(10, kRamen, 1, 900)}, "10:1:900", 1},
      // A bundle's bags are alike by their shares within a won: the first bag's row takes the next,
      // at the next's money; priced at its own before (1,334) it records nothing (moneyOff, below).
      {"the first bag's row after another till gave it back", {{{5, Won(1), Won(1334)}}},
       {RetOf(5, kSnack, 1, 1333)}, "6:1:1333", 0},
      {"the first bag's row at its 1,334 after another till gave it back", {{{5, Won(1), Won(1334)}}},
       {RetOf(5, kSnack, 1, 1334)}, "", 0},
      {"two on the colas' row after one came back: no line alike", {{{8, Won(1), Won(1500)}}},
       {RetOf(8, kCola, 2, 3000)}, "", 1},
  };
  for (const Case &c : cases) {
    QList<GaveBack> before;
    for (const LinesBack &b : c.before) before << Lined(b);
    const LinesMatch m = MatchReturnLines(LeftOfLines(kSold, before), c.now);
    EXPECT_EQ(Backs(m.back), c.back) << c.name;
    EXPECT_EQ(m.over.size(), c.over) << c.name;
  }
  // The refusal names that line alone: its price, sold and given back.
  const LinesMatch two = MatchReturnLines(LeftOfLines(kSold, {}), {RetOf(2, kPork, 2, 8450)});
  ASSERT_EQ(two.over.size(), 1);
  EXPECT_EQ(two.over[0].price, Won(8450));
  EXPECT_EQ(two.over[0].sold, Won(1));
  EXPECT_EQ(two.over[0].gave, Currency());
  EXPECT_EQ(two.over[0].now, Won(2));
  // A third return of lines alike names them together at their price.
  const LinesMatch third = MatchReturnLines(
      LeftOfLines(kSold, {Lined({{9, Won(1), Won(900)}}), Lined({{10, Won(1), Won(900)}})}), {RetOf(9, kRamen, 1, 900)});
  ASSERT_EQ(third.over.size(), 1);
  EXPECT_EQ(third.over[0].price, Won(900));
  EXPECT_EQ(third.over[0].sold, Won(2));
  EXPECT_EQ(third.over[0].gave, Won(2));
  EXPECT_EQ(third.over[0].seq, 9);
  // Each row of lines alike past them, whichever it named: said once at their price.
  const LinesMatch rows = MatchReturnLines(
      LeftOfLines(kSold, {Lined({{9, Won(1), Won(900)}}), Lined({{10, Won(1), Won(900)}})}),
      {RetOf(9, kRamen, 1, 900), RetOf(10, kRamen, 1, 900)});
  ASSERT_EQ(rows.over.size(), 1);
  EXPECT_EQ(rows.over[0].now, Won(2));
  // A named row at a money other than its pieces take is told with both moneys, never recorded:
  // the bag priced before its line went back, a figure typed on a 900's row; the rows after it take
  // theirs at their lines' money.
  const LinesMatch stale = MatchReturnLines(LeftOfLines(kSold, {Lined({{5, Won(1), Won(1334)}})}),
                                            {RetOf(5, kSnack, 1, 1334), RetOf(7, kSnack, 1, 1333)});
  ASSERT_EQ(stale.moneyOff.size(), 1);
  EXPECT_EQ(stale.moneyOff[0].price, Won(1334));
  EXPECT_EQ(stale.moneyOff[0].now, Won(1334));
  EXPECT_EQ(stale.moneyOff[0].lines, Won(1333));
  EXPECT_EQ(Backs(stale.back), QStringLiteral("7:1:1333"));
  const LinesMatch typed = MatchReturnLines(LeftOfLines(kSold, {}), {RetOf(9, kRamen, 1, 900), RetOf(10, kRamen, 1, 5)});
  ASSERT_EQ(typed.moneyOff.size(), 1);
  EXPECT_EQ(typed.moneyOff[0].now, Won(5));
  EXPECT_EQ(typed.moneyOff[0].lines, Won(900));
  EXPECT_EQ(Backs(typed.back), QStringLiteral("9:1:900"));
}

// A count typed on a recalled row takes its own line, then the lines alike with room, each piece at
// its own line's money; the save matches the row at that money to the same lines. Never a line's
// money for pieces of two lines, nor a line at another price.
TEST(SoldLines, ARowsCountTakesPiecesOfItsLinesAlikeAtTheirOwnMoney) {
  // Two colas rung apart; a bundle of three at 4,000; another 5 % off (3,800); two packs.
  constexpr int kOff = 506;
  const QList<SoldLine> sold{Line(1, kCola, 1, 1750),  Line(2, kCola, 1, 1750),  Line(3, kSnack, 1, 1334),
                             Line(4, kSnack, 1, 1333), Line(5, kSnack, 1, 1333), Line(6, kOff, 1, 1267),
                             Line(7, kOff, 1, 1267), Line(8, kOff, 1, 1266), Line(9, kPork, 1, 12800),
                             Line(10, kPork, 1, 8450)};
  const struct {
    const char *name;
    LinesBack before;  // an earlier return's lines
    int seq, count;
    const char *lines;
    int amount, rest;
  } cases[] = {
      {"two on the first cola's row", {}, 1, 2, "1:1:1750;2:1:1750", 3500, 0},
      {"two on the second cola's row", {}, 2, 2, "2:1:1750;1:1:1750", 3500, 0},
      {"one on the first cola's row after it came back", {{1, Won(1), Won(1750)}}, 1, 1, "2:1:1750", 1750, 0},
      {"two colas after one came back: one past the room, at its price", {{1, Won(1), Won(1750)}}, 2, 2,
       "2:1:1750", 3500, 1},
      {"three on the bundle's first bag", {}, 3, 3, "3:1:1334;4:1:1333;5:1:1333", 4000, 0},
      {"three on the bundle's last bag", {}, 5, 3, "5:1:1333;4:1:1333;3:1:1334", 4000, 0},
      {"two on the last bag after the first came back", {{3, Won(1), Won(1334)}}, 5, 2, "5:1:1333;4:1:1333", 2666, 0},
      {"three on the discounted bundle's second bag", {}, 7, 3, "7:1:1267;6:1:1267;8:1:1266", 3800, 0},
      {"two on the 8,450 pack's row: not of the 12,800 pack", {}, 10, 2, "10:1:8450", 16900, 1},
      {"the 12,800 pack's row", {}, 9, 1, "9:1:12800", 12800, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QList<LineLeft> left = LeftOfLines(sold, {Lined(c.before, {}, sold)});
    QList<LineLeft> taking = left;
    const PiecesTaken t = TakePieces(taking, c.seq, Won(c.count));
    EXPECT_EQ(Backs(t.lines), QString::fromLatin1(c.lines));
    EXPECT_EQ(t.amount, Won(c.amount));
    EXPECT_EQ(t.rest, Won(c.rest));
    const qint64 key = sold[c.seq - 1].key;
    const LinesMatch m = MatchReturnLines(left, {{key, Won(c.count), Won(c.amount), c.seq}});
    if (c.rest == 0) {
      EXPECT_EQ(Backs(m.back), Backs(t.lines)) << "the save takes what the row took";
      EXPECT_TRUE(m.over.isEmpty());
    } else {
      EXPECT_EQ(m.over.size(), 1);
    }
  }
}

// A bundle's first bag given back on two tills that could not see each other: the bag past its
// line is of a bag alike, and its won above that bag's share comes off the last bag, which gives
// back the money left (1,332), so that the bundle goes back whole, 4,000 of 4,000. The same where
// the second till saw the first's and its row took the next bag at the first's share.
TEST(SoldLines, TheLastBagOfABundleGivesBackTheMoneyLeft) {
  const LinesBack first{{5, Won(1), Won(1334)}};
  for (const LinesBack &second : {first, LinesBack{{6, Won(1), Won(1334)}}}) {
    SCOPED_TRACE(Backs(second).toStdString());
    const QList<LineLeft> left = LeftOfLines(kSold, {Lined(first), Lined(second)});
    QList<int> bagsLeft;
    for (const LineLeft &l : left)
      if (l.sold.key == PackKey(kSnack)) bagsLeft << int(l.qty().RoundToInt());
    EXPECT_EQ(bagsLeft, (QList<int>{0, 0, 1}));
    ASSERT_EQ(left[6].sold.seq, 7);
    EXPECT_EQ(left[6].AmountFor(Won(1)), Won(1332));
    const LinesMatch last = MatchReturnLines(left, {RetOf(7, kSnack, 1, 1332)});
    EXPECT_EQ(Backs(last.back), QStringLiteral("7:1:1332"));
    EXPECT_TRUE(last.over.isEmpty());
    Currency gave;
    for (const LineLeft &l : LeftOfLines(kSold, {Lined(first), Lined(second), Lined(last.back)}))
      if (l.sold.key == PackKey(kSnack)) {
        EXPECT_EQ(l.qty(), Currency()) << l.sold.seq;
        gave += l.gaveAmount;
      }
    EXPECT_EQ(gave, Won(4000));
  }
  // Lines alike: one goods at prices within a won; a line of pieces at its piece price.
  EXPECT_TRUE(LinesAlike(kSold[4], kSold[5]));
  EXPECT_TRUE(LinesAlike(kSold[8], kSold[9]));
  EXPECT_FALSE(LinesAlike(kSold[0], kSold[1]));
  EXPECT_FALSE(LinesAlike(kSold[4], Line(11, kCola, 1, 1334)));
  EXPECT_TRUE(LinesAlike(Line(1, kCola, 3, 3334), Line(2, kCola, 1, 1112)));
  EXPECT_FALSE(LinesAlike(Line(1, kCola, 3, 3334), Line(2, kCola, 1, 1113)));
  EXPECT_TRUE(PricesAlike(Won(2), Won(2666), Won(1), Won(1334)));
}

// Where the save could not weigh a return (its sale not where it reads it), the return records the
// lines its recalled rows name, as rung; none where a row names none, so that it is read by its money.
TEST(SoldLines, AnUnweighedReturnRecordsTheLinesItsRowsName) {
  struct Case {
    const char *name;
    QList<ReturnLine> now;
    const char *recorded;  // nullptr: none
  } cases[] = {
      {"the 8,450 pack's row", {RetOf(2, kPork, 1, 8450)}, "2:1:8450"},
      {"both packs' rows", {RetOf(1, kPork, 1, 12800), RetOf(2, kPork, 1, 8450)}, "1:1:12800;2:1:8450"},
      {"two rows of one line", {RetOf(8, kCola, 1, 1500), RetOf(8, kCola, 1, 1500)}, "8:2:3000"},
      {"a row rung, not recalled", {RetOf(2, kPork, 1, 8450), Ret(kVeg, 1, 550)}, nullptr},
      {"no row", {}, nullptr},
  };
  for (const Case &c : cases) {
    const std::optional<LinesBack> got = NamedLinesBack(c.now);
    EXPECT_EQ(got ? Backs(*got) : QStringLiteral("(none)"), c.recorded ? QString(c.recorded) : QStringLiteral("(none)"))
        << c.name;
  }
  // What is left beside a return that recorded 2:1:8450: the line given back twice shows so.
  const QList<LineLeft> left =
      LeftOfLines(kSold, {Lined(*NamedLinesBack({RetOf(2, kPork, 1, 8450)})), Unlined({{kPork, 1}}, 8450)});
  EXPECT_EQ(left[1].gaveQty, Won(2));
  EXPECT_EQ(left[0].gaveQty, Currency());
}

TEST(SoldLines, WhatIsLeftOfALineGoesBackToTheWon) {
  // A line of three at 3,334: two taken one by one at their share, the last takes the rest.
  const QList<SoldLine> sold{Line(1, kCola, 3, 3334)};
  QList<LineLeft> left = LeftOfLines(sold, {});
  EXPECT_EQ(left[0].AmountFor(Won(1)), Won(1111));
  LinesBack gave;
  for (int i = 0; i < 3; ++i) {
    const QList<LineLeft> now = LeftOfLines(sold, {Lined(gave, {}, sold)});
    const LinesMatch m = MatchReturnLines(now, {{PackKey(kCola), Won(1), now[0].AmountFor(Won(1))}});
    ASSERT_EQ(m.over.size(), 0) << i;
    gave += m.back;
  }
  left = LeftOfLines(sold, {Lined(gave, {}, sold)});
  EXPECT_EQ(left[0].qty(), Currency());
  EXPECT_EQ(left[0].gaveAmount, Won(3334));
}

// A gift sold at a minus price (two colas 3,000 and a cup 1 × −300) keeps its sign on every road:
// offered at −300, taken by its row at −300 (named or by its price), left at nothing once given
// back, and read so from a link of its lines or of its money alone. A row at any other money is
// told; three gifts at −1,000 go back −333, −333, −334.
TEST(SoldLines, AGiftSoldAtAMinusPriceGivesBackItsMinusMoney) {
  constexpr int kCup = 506;
  const QList<SoldLine> sold{Line(1, kCola, 2, 3000), Line(2, kCup, 1, -300)};
  QList<LineLeft> left = LeftOfLines(sold, {});
  EXPECT_EQ(left[1].amount(), Won(-300));
  EXPECT_EQ(left[1].AmountFor(Won(1)), Won(-300));
  QList<LineLeft> taking = left;
  EXPECT_EQ(TakePieces(taking, 2, Won(1)).amount, Won(-300));
  EXPECT_EQ(TakePieces(taking, 1, Won(1)).amount, Won(1500));
  const LinesMatch named = MatchReturnLines(left, {RetOf(1, kCola, 1, 1500), RetOf(2, kCup, 1, -300)});
  EXPECT_EQ(Backs(named.back), "1:1:1500;2:1:-300");
  EXPECT_TRUE(named.over.isEmpty() && named.moneyOff.isEmpty());
  EXPECT_EQ(Backs(MatchReturnLines(left, {Ret(kCola, 2, 3000), Ret(kCup, 1, -300)}).back), "1:2:3000;2:1:-300");
  for (const int off : {0, 300}) {
    const LinesMatch m = MatchReturnLines(left, {RetOf(2, kCup, 1, off)});
    ASSERT_EQ(m.moneyOff.size(), 1) << off;
    EXPECT_EQ(m.moneyOff[0].lines, Won(-300));
  }
  for (const GaveBack &g : {Lined(named.back, {}, sold), Unlined({{kCola, 1}, {kCup, 1}}, 1200)}) {
    left = LeftOfLines(sold, {g});
    EXPECT_EQ(left[1].qty(), Currency());
    EXPECT_EQ(left[1].amount(), Currency());
    EXPECT_EQ(left[0].qty(), Won(1));
    EXPECT_EQ(left[0].amount(), Won(1500));
  }
  const QList<SoldLine> gifts{Line(1, kCup, 3, -1000)};
  LinesBack gave;
  QList<Currency> each;
  for (int i = 0; i < 3; ++i) {
    const QList<LineLeft> now = LeftOfLines(gifts, {Lined(gave, {}, gifts)});
    each << now[0].AmountFor(Won(1));
    gave += MatchReturnLines(now, {ReturnLine{PackKey(kCup), Won(1), each.last(), 1}}).back;
  }
  EXPECT_EQ(each, (QList<Currency>{Won(-333), Won(-333), Won(-334)}));
  EXPECT_EQ(LeftOfLines(gifts, {Lined(gave, {}, gifts)})[0].amount(), Currency());
}

// The link's texts as written and read back; a damaged one is logged naming its table, its row and
// which text, and read as none, so that the link counts by its money as an earlier version's does.
TEST(LinkTexts, ADamagedTextIsLoggedAndReadAsNone) {
  const Currency half = Currency::FromRaw(Currency::kScale / 2);
  GoodsCount goods;
  goods[PackKey(kPork)] = Won(2);
  goods[PackKey(kVeg)] = half;
  // A gift sold at a minus price was given back below nothing: it reads as written.
  const LinesBack gave{{1, Won(1), Won(1111)}, {2, half, Won(550)}, {3, Won(1), Won(-300)}};
  TenderParts parts{};
  parts[kPartOisang] = Won(100);
  parts[kPartCash] = Won(1561);
  const orvtest::FailuresLogged logged;
  const LinkTexts read =
      ReadLinkTexts(GoodsText(goods), LinesText(gave), PartsText(parts), QStringLiteral("OrvReturnOf"), "row");
  EXPECT_EQ(read.goods, goods);
  EXPECT_EQ(LinesText(*read.lines), LinesText(gave));
  EXPECT_EQ(read.parts, parts);
  const LinkTexts none = ReadLinkTexts(QVariant(), QVariant(), QVariant(), QStringLiteral("OrvReturnOf"), "row");
  EXPECT_FALSE(none.lines || none.parts);
  EXPECT_TRUE(none.goods.isEmpty());
  const LinkTexts empty = ReadLinkTexts(QString(""), QString(""), QVariant(), QStringLiteral("OrvReturnOf"), "row");
  EXPECT_TRUE(empty.goods.isEmpty());
  EXPECT_TRUE(empty.lines->isEmpty());
  EXPECT_TRUE(logged.lines.isEmpty()) << logged.lines.join(" | ").toStdString();
  // Either the goods' text is damaged (the lines' beside it, where given, read), or the lines'.
  const struct Damaged {
    const char *goods, *lines;
  } cases[] = {
      {nullptr, "1:2"},      {nullptr, "1:-1:8450"}, {nullptr, "1:1:x"},     {nullptr, "0:1:8450"},
      {nullptr, "x:1:8450"}, {nullptr, "1:1:8,450"}, {"5010000", "1:1:8450"}, {"501:1:1", nullptr},
      {"x:1", nullptr},      {"501:-1", nullptr},    {"501:1,5", nullptr},    {"501:1;9x0:1", nullptr},
  };
  for (const Damaged &c : cases) {
    SCOPED_TRACE(std::string(c.goods ? c.goods : "-") + " / " + (c.lines ? c.lines : "-"));
    const auto text = [](const char *t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
    const qsizetype before = logged.lines.size();
    const LinkTexts r = ReadLinkTexts(text(c.goods), text(c.lines), QStringLiteral("1;2"),
                                      QStringLiteral("OrvReturnHold"), QStringLiteral("포스 11의 반품 잡기"));
    EXPECT_TRUE(r.goods.isEmpty());
    EXPECT_EQ(r.lines.has_value(), c.goods && c.lines);
    EXPECT_FALSE(r.parts.has_value());
    ASSERT_EQ(logged.lines.size(), before + 2);
    const QString line = logged.lines[before];
    EXPECT_TRUE(line.startsWith(QStringLiteral("OrvReturnHold: 포스 11의 반품 잡기의 ") +
                                (c.goods ? QStringLiteral("반품 상품을") : QStringLiteral("반품 줄을"))))
        << line.toStdString();
  }
  // The goods' text damaged, the lines' read: the link counts its lines, as an earlier version's
  // counts its money.
  const LinkTexts lined =
      ReadLinkTexts(QStringLiteral("x:1"), QStringLiteral("2:1:8450"), QVariant(), QStringLiteral("OrvReturnOf"), "row");
  const QList<LineLeft> left = LeftOfLines(kSold, {GaveBack{lined.lines, lined.goods, Won(8450)}});
  EXPECT_EQ(left[1].qty(), Currency());
  EXPECT_EQ(left[0].qty(), Won(1));
}

// A sale's lines given back apart, each split by where it lies in the sale alone, as a till that
// cannot see the other tills' returns splits it: whichever lines, in whatever order, together they
// give back no more of the discount nor of the money than was paid, and all of them exactly that.
// Split in sight of the earlier returns a line splits the same, so that lines given back unseen
// and then the rest online give back what was paid, the last taking what is left.
TEST(SplitReturn, LinesGivenBackApartNeverGiveBackMoreThanWasPaid) {
  const struct Sale {
    const char *name;
    QList<int> lines;  // one piece each, in the chit's order
    int discount;
    TenderPart money;  // what paid the rest
    QList<std::pair<int, int>> alone;  // each line given back alone: its discount and money
  } sales[] = {
      {"a bundle of three bags, 10 % off", {1334, 1333, 1333}, 400, kPartCash, {{134, 1200}, {133, 1200}, {133, 1200}}},
      {"its bags rung in another order", {1333, 1334, 1333}, 400, kPartCash, {{134, 1199}, {133, 1201}, {133, 1200}}},
      {"the bundle on credit", {1334, 1333, 1333}, 400, kPartOisang, {{134, 1200}, {133, 1200}, {133, 1200}}},
      {"four bags of 5,000, 333 off", {1250, 1250, 1250, 1250}, 333, kPartCash,
       {{84, 1166}, {83, 1167}, {83, 1167}, {83, 1167}}},
      {"1,999 + 999 + 1,001 + 1 in one 4,000, 400 off", {1999, 999, 1001, 1}, 400, kPartCash,
       {{200, 1799}, {100, 899}, {100, 901}, {0, 1}}},
      {"a won off three lines", {1000, 1000, 1000}, 1, kPartCash, {{1, 999}, {0, 1000}, {0, 1000}}},
  };
  for (const Sale &sale : sales) {
    SCOPED_TRACE(sale.name);
    const qsizetype n = sale.lines.size();
    QList<SoldLine> sold;
    int total = 0;
    for (qsizetype i = 0; i < n; ++i) {
      sold << Line(int(i) + 1, kSnack, 1, sale.lines[i]);
      total += sale.lines[i];
    }
    TenderParts others{};
    others[kPartDiscount] = Won(sale.discount);
    if (sale.money != kPartCash) others[sale.money] = Won(total - sale.discount);
    const TenderParts paid = PaidParts(Won(total), others);
    // Line i given back in sight of gave (what earlier returns gave back, by line and by part).
    const auto split = [&](qsizetype i, const QList<LineLeft> &left, const TenderParts &before) {
      return SplitReturn(Won(sale.lines[i]), paid, before,
                         SpansOf(left, {LineBack{int(i) + 1, Won(1), Won(sale.lines[i])}}));
    };
    const QList<LineLeft> none = LeftOfLines(sold, {});
    QList<TenderParts> alone;
    for (qsizetype i = 0; i < n; ++i) {
      alone << split(i, none, {});
      TenderParts expected{};
      expected[kPartDiscount] = Won(sale.alone[i].first);
      expected[sale.money] = Won(sale.alone[i].second);
      EXPECT_EQ(alone[i], expected) << "line " << i + 1;
    }
    // Every set of lines given back unseen, the rest then online in any order.
    QList<qsizetype> order(n);
    for (qsizetype i = 0; i < n; ++i) order[i] = i;
    for (int unseen = 0; unseen < (1 << n); ++unseen) {
      TenderParts apart{};
      for (qsizetype i = 0; i < n; ++i)
        if (unseen & (1 << i))
          for (size_t p = 0; p < apart.size(); ++p) apart[p] += alone[i][p];
      for (size_t p = 0; p < apart.size(); ++p) EXPECT_LE(apart[p], paid[p]) << "lines apart " << unseen;
      std::sort(order.begin(), order.end());
      do {
        QList<LineLeft> left = LeftOfLines(sold, {});
        TenderParts before{};
        for (qsizetype i = 0; i < n; ++i)
          if (unseen & (1 << i)) {
            left[i].gaveQty = Won(1);
            left[i].gaveAmount = Won(sale.lines[i]);
            for (size_t p = 0; p < before.size(); ++p) before[p] += alone[i][p];
          }
        for (const qsizetype i : order) {
          if (unseen & (1 << i)) continue;
          const TenderParts now = split(i, left, before);
          EXPECT_EQ(now, alone[i]) << "line " << i + 1 << " in sight of " << unseen;
          for (size_t p = 0; p < before.size(); ++p) before[p] += now[p];
          left[i].gaveQty = Won(1);
          left[i].gaveAmount = Won(sale.lines[i]);
        }
        EXPECT_EQ(before, paid) << "all back, " << unseen << " unseen";
      } while (std::next_permutation(order.begin(), order.end()));
    }
  }
  // Pieces of one line go back from its start: three bags rung as one line of 4,000, one at a time.
  const QList<SoldLine> oneLine{Line(1, kSnack, 3, 4000)};
  TenderParts others{};
  others[kPartDiscount] = Won(400);
  const TenderParts paid = PaidParts(Won(4000), others);
  QList<LineLeft> left = LeftOfLines(oneLine, {});
  TenderParts before{};
  QList<int> cash;
  for (int bag = 0; bag < 3; ++bag) {
    const Currency amount = left[0].AmountFor(Won(1));
    const TenderParts now = SplitReturn(amount, paid, before, SpansOf(left, {LineBack{1, Won(1), amount}}));
    cash << int(now[kPartCash].RoundToInt());
    for (size_t p = 0; p < before.size(); ++p) before[p] += now[p];
    left[0].gaveQty += Won(1);
    left[0].gaveAmount += amount;
  }
  EXPECT_EQ(cash, (QList<int>{1199, 1200, 1201}));
  EXPECT_EQ(before, paid);
  // Money the return does not place (a row rung on it, not recalled) at its share rounded up: its
  // cash rounded down.
  const TenderParts unplaced = SplitReturn(Won(1334), paid, {});
  EXPECT_EQ(unplaced[kPartDiscount], Won(134));
  EXPECT_EQ(unplaced[kPartCash], Won(1200));
}

TEST(GivenBackSoFar, EachTenderAsTheEarlierReturnsRecordedIt) {
  // 외상 500 + card 800 + cash 500, two lines of 900.
  TenderParts others{};
  others[kPartOisang] = Won(500);
  others[kPartCard] = Won(800);
  const TenderParts paid = PaidParts(Won(1800), others);
  // The first return gave back its card part short (300 by hand) and the rest in cash.
  GivenBackSoFar so;
  so.money = Won(900);
  so.card = Won(300);
  so.parts[kPartCard] = Won(300);
  so.parts[kPartOisang] = Won(100);
  so.parts[kPartCash] = Won(500);
  const TenderParts before = so.PartsOf(paid);
  EXPECT_EQ(before[kPartOisang], Won(100));
  EXPECT_EQ(before[kPartCash], Won(500));
  const TenderParts now = SplitReturn(Won(900), paid, before);
  EXPECT_EQ(now[kPartCard], Won(500));
  EXPECT_EQ(now[kPartOisang], Won(400));
  EXPECT_EQ(now[kPartCash], Currency());
}
