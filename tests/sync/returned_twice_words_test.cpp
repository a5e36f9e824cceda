// The words of a sale returned by two tills, at the send and at the closing: what went over, the
// sale's goods or money, its card, or both, with the figures, in one line.
#include <gtest/gtest.h>

#include "sync/returned_twice.h"
#include "test_money.h"

using orv::Currency;
using orv::sync::ReturnedTwice;

namespace {

// A sale of 1,800 (1,300 by card) returned by POS 1 and POS 11: 900 each, card as given.
ReturnedTwice Sale(int no, bool soldOver, int card1, int card11) {
  // The sale's total is 1,800 and its card part 1,300; the returns below are weighed against these
  // two figures.
  ReturnedTwice r{{"20261215", no, 1}, W(1800), {}, W(1300), "12345678"};
  r.soldOver = soldOver;
  // With soldOver the first return is 1,800, so the two make 2,700 against 1,800; without it 900 +
  // 900 just uses up the sale. The 500 and 600 offsets keep the return numbers apart from the
  // sale's and from each other.
  r.returns << ReturnedTwice::Return{{"20261215", 500 + no, 1}, W(soldOver ? 1800 : 900), false, W(card1)}
            << ReturnedTwice::Return{{"20261215", 600 + no, 11}, W(900), false, W(card11)};
  return r;
}

TEST(ReturnedTwiceWords, SayWhatWentOver) {
  const QString sold = QStringLiteral("판매보다 많이 반품되었습니다");
  const QString card = QStringLiteral("카드가 승인보다 많이 취소되었습니다");
  {
    SCOPED_TRACE("only the card");
    // The card cancels 900 + 900 = 1,800 past its 1,300, while the money returned equals the total
    // and must not be named.
    const ReturnedTwice r = Sale(1, false, 900, 900);
    const QString text = orv::sync::ReturnedTwiceText(r);
    EXPECT_TRUE(text.contains(card + QStringLiteral(": 카드취소 합계 1,800 이(가) 카드 결제 1,300 보다 많습니다.")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(sold)) << text.toStdString();
    for (const bool atClosing : {false, true}) {
      const QString box = orv::sync::ReturnedTwiceBox({r}, atClosing);
      // The closing words the sale differently from the send, so the shorter phrase is looked for
      // too; it is common to both wordings.
      EXPECT_FALSE(box.contains(sold) || box.contains(QStringLiteral("판매보다 많이"))) << box.toStdString();
      // The + binds tighter than the ?:, so the closing is searched for its own sentence and the
      // send for the card words in brackets.
      EXPECT_TRUE(box.contains(atClosing ? QStringLiteral("오늘 카드가 승인보다 많이 취소된 판매가 있습니다")
                                         : QStringLiteral("(") + card + QStringLiteral(")")))
          << box.toStdString();
    }
  }
  {
    SCOPED_TRACE("the sale, its card within its approval");
    // 900 + 400 cancels exactly the 1,300 paid by card: reaching the limit is not going over it.
    const ReturnedTwice r = Sale(2, true, 900, 400);
    const QString text = orv::sync::ReturnedTwiceText(r);
    EXPECT_TRUE(text.contains(sold + QStringLiteral(": 반품금액 합계 -2,700, 판매금액 1,800."))) << text.toStdString();
    EXPECT_FALSE(text.contains(card)) << text.toStdString();
    EXPECT_TRUE(orv::sync::ReturnedTwiceBox({r}, true).contains(QStringLiteral("오늘 판매보다 많이 반품된 판매가 있습니다")));
    EXPECT_TRUE(orv::sync::ReturnedTwiceBox({r}, false).contains(QStringLiteral("(") + sold + QStringLiteral(")")));
  }
  {
    SCOPED_TRACE("both, in one line");
    const QString text = orv::sync::ReturnedTwiceText(Sale(3, true, 900, 900));
    EXPECT_TRUE(text.contains(QStringLiteral("판매보다 많이 반품되었고 카드도 승인보다 많이 취소되었습니다: 카드취소 합계 "
                                             "1,800 이(가) 카드 결제 1,300 보다 많습니다.")))
        << text.toStdString();
    // Once for the sale and once for the card; a third would mean that one of them was said again
    // in a sentence of its own.
    EXPECT_EQ(text.count(QStringLiteral("많이")), 2) << text.toStdString();
  }
  {
    SCOPED_TRACE("one sale of each");
    // Neither sale went over on both counts, so the send's box joins the two reasons with "or" and
    // the closing gives each its own words.
    const QList<ReturnedTwice> both{Sale(1, false, 900, 900), Sale(2, true, 900, 400)};
    EXPECT_TRUE(orv::sync::ReturnedTwiceBox(both, false)
                    .contains(QStringLiteral("(판매보다 많이 반품되었거나 카드가 승인보다 많이 취소되었습니다)")));
    const QString closing = orv::sync::ReturnedTwiceBox(both, true);
    EXPECT_TRUE(closing.contains(QStringLiteral("오늘 판매보다 많이 반품된 판매가 있습니다")) &&
                closing.contains(QStringLiteral("카드가 승인보다 많이 취소된 판매도 있습니다")))
        << closing.toStdString();
  }
}

}  // namespace
