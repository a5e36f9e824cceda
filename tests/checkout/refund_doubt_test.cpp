// A return's refund no chit holds, found by the whole identity of the approval it cancels, and
// a refund in doubt (a cancellation never answered) settled by the answer to the one sent
// again: refunded or unanswered again, one record stays; "already cancelled", the doubt is the
// refund; a refusal leaves it in doubt.
#include <gtest/gtest.h>

#include <QDir>

#include "checkout/kept_refund.h"
#include "chit/card_money.h"
#include "platform/dialogs.h"

namespace cm = orv::chit;
namespace dlg = orv::dialogs;
using orv::Currency;
using orv::van::CardAnswer;

namespace {

const QString kOwner = "20240315-17";

CardRetRec Sale(int64_t won = 4500, const QString &company = "0100") {
  CardRetRec c;
  c.CmitNo = "OLD1";
  c.CmitDate = "240310";
  c.Gum = Currency::Won(-won);  // as the return's recall carries it
  c.CardNo = "9410123456781234";
  c.MeipCode = company;
  return c;
}

class RefundDoubt : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(cm::CardMoneyFolder()).removeRecursively();
    cm::ResetCardMoney();
  }
  void TearDown() override {
    cm::ResetCardMoney();
    QDir(cm::CardMoneyFolder()).removeRecursively();
  }
  // A cancellation of the sale for kOwner's return that got no answer.
  static QString Unanswered(const CardRetRec &sale = Sale()) {
    cm::CardRequestFor of;
    of.place = cm::CardPlace::Return;
    of.owner = kOwner;
    of.cancelsMeip = sale.MeipCode;
    of.refund = true;
    const QString id =
        cm::BeginCardRequest(true, sale.Gum, "9410********1234", sale.CmitNo, sale.CmitDate, of);
    cm::EndCardRequest(id, true);
    return id;
  }
  static int Files() {
    return int(QDir(cm::CardMoneyFolder()).entryList({"*.json"}, QDir::Files).size());
  }
};

// Its amount first; a part refunded at another amount is the return made again's too.
TEST_F(RefundDoubt, AKeptRefundIsFoundForTheApprovalItCancelledItsAmountFirst) {
  CardRetRec cancel;
  cancel.CmitNo = "C1";
  cancel.CmitDate = "240315";
  cancel.CardNo = "9410********1234";
  cancel.Gum = Currency::Won(-4500);
  {
    dlg::Script s;
    orv::checkout::KeepRefund(kOwner, Sale(), cancel, "20240315");
  }
  const cm::CardMoneyRec *kept = orv::checkout::KeptRefund(kOwner, Sale());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(orv::checkout::KeptRefund(kOwner, Sale(4000)), kept) << "another amount of the approval";
  {
    dlg::Script s;
    CardRetRec part = cancel;
    part.CmitNo = "C2";
    part.Gum = Currency::Won(-4000);
    orv::checkout::KeepRefund(kOwner, Sale(4000), part, "20240315");
  }
  const cm::CardMoneyRec *ofItsAmount = orv::checkout::KeptRefund(kOwner, Sale(4000));
  ASSERT_NE(ofItsAmount, nullptr);
  EXPECT_NE(ofItsAmount, kept) << "the one of its amount first";
  EXPECT_EQ(orv::checkout::KeptRefund(kOwner, Sale(4500, "0200")), nullptr) << "another company";
}

TEST_F(RefundDoubt, TheAnswerToTheCancellationSentAgainSettlesTheDoubt) {
  const struct {
    const char *what;
    CardAnswer answer;
    bool againUnanswered;  // the request sent again got no answer either
    int requestsLeft, refundsLeft;
  } cases[] = {
      {"refunded now", CardAnswer::Approved, false, 0, 0},
      {"unanswered again", CardAnswer::NoAnswer, true, 1, 0},
      {"declined", CardAnswer::Declined, false, 1, 0},
      {"not sent", CardAnswer::NotSent, false, 1, 0},
      {"already cancelled", CardAnswer::AlreadyCancelled, false, 0, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Unanswered();
    // The doubt of another sale (another amount) is no part of it.
    const QString other = Unanswered(Sale(9000));
    ASSERT_EQ(orv::checkout::RefundsInDoubt(cm::CardPlace::Return, kOwner, Sale()).size(), 1);
    // The request sent again, ended as the network answered it.
    const QString again = cm::BeginCardRequest(true, Sale().Gum, {}, "OLD1", "240310", [] {
      cm::CardRequestFor of;
      of.place = cm::CardPlace::Return;
      of.owner = kOwner;
      of.cancelsMeip = "0100";
      of.refund = true;
      return of;
    }());
    cm::EndCardRequest(again, c.againUnanswered);
    dlg::Script s;
    const QString booked =
        orv::checkout::SettleRefundInDoubt(cm::CardPlace::Return, kOwner, Sale(), {c.answer, cm::LastCardRequest()});
    int requests = 0, refunds = 0;
    for (const cm::CardMoneyRec &r : cm::CardMoney()) {
      if (r.id == other) continue;
      if (r.kind == cm::CardMoneyKind::Request) ++requests;
      if (r.kind == cm::CardMoneyKind::Refund) ++refunds;
    }
    EXPECT_EQ(requests, c.requestsLeft);
    EXPECT_EQ(refunds, c.refundsLeft);
    EXPECT_EQ(Files(), c.requestsLeft + c.refundsLeft + 1);
    ASSERT_NE(cm::FindCardMoney(other), nullptr);
    if (c.answer != CardAnswer::AlreadyCancelled) {
      EXPECT_TRUE(booked.isEmpty());
      continue;
    }
    // The refund of the sale's approval, the amount negative, found by the return made again.
    ASSERT_EQ(s.Texts().size(), 1);
    EXPECT_TRUE(s.Texts()[0].contains("OLD1") && s.Texts()[0].contains(QStringLiteral("이미 취소된")))
        << s.Texts()[0].toStdString();
    const cm::CardMoneyRec *refund = cm::FindCardMoney(booked);
    ASSERT_NE(refund, nullptr);
    EXPECT_EQ(refund->card.CmitNo, "OLD1");
    EXPECT_EQ(refund->card.Gum, Currency::Won(-4500));
    EXPECT_EQ(refund->card.MeipCode, "0100");
    EXPECT_FALSE(refund->card.CardNo.isEmpty());
    EXPECT_EQ(refund->owner, kOwner);
    EXPECT_EQ(orv::checkout::KeptRefund(kOwner, Sale()), refund);
  }
}

}  // namespace
