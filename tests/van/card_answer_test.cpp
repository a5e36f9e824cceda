// How a card request ended, as each network's agent answers it, for the screen that opened
// the card form to act on: approved, refused, no answer (the card may have gone through) or,
// for a cancellation, made before. And the request on disk from before it goes out until its
// answer is handled, so that a kill while the agent holds its reply leaves a trace.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "card_dialog_fixture.h"
#include "chit/card_money.h"
#include "numberless_networks.h"
#include "platform/dialogs.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/frmDisCard.h"

namespace dlg = orv::dialogs;
namespace cm = orv::chit;
using orv::van::CardAnswer;

namespace {

using vantest::kNetworks;
using vantest::Network;

const char *Name(CardAnswer a) {
  switch (a) {
    case CardAnswer::NotSent: return "NotSent";
    case CardAnswer::Approved: return "Approved";
    case CardAnswer::Declined: return "Declined";
    case CardAnswer::NoAnswer: return "NoAnswer";
    case CardAnswer::AlreadyCancelled: return "AlreadyCancelled";
  }
  return "?";
}

class CardAnswerTest : public vantest::NetworkDialogTest {
 protected:
  void SetUp() override {
    NetworkDialogTest::SetUp();
    // A silent agent is given up soon; months "98" are never answered, "99" refused.
    orv::van::Timeouts() = {5000, 1500, 1500, 400, 0};
  }
  void TearDown() override {
    QFile::remove(cm::CardMoneyFolder());
    NetworkDialogTest::TearDown();
  }
  // Boxes and the card message form alike answered; their texts kept.
  void Answer(dlg::Script &s) {
    forms_.clear();
    s.OnForm("frmMsgBox", [this](QWidget &w) {
      forms_ << w.findChild<QLabel *>("MeMsgLbl")->text();
      static_cast<QDialog &>(w).accept();
    });
  }
  // One approval of 15,000 won with the card typed; hook as the payment screen's onApproved.
  CardAnswer Approve(const QString &months,
                     const std::function<void(const CardRetRec &)> &hook = {}) {
    gtCardRet = {};
    gtCardRet.Gum = gtPanChit.PctHab = orv::Currency::Won(15000);
    dlg::Script s;
    Answer(s);
    frmCardChk form;
    form.onApproved = hook;
    form.show();
    form.txtiCard->setText("9410123456781234=2512");
    form.txtiHalbu->setText(months);
    form.StartFromMonths();
    shown_ = s.Texts() + forms_;
    return orv::van::LastCardAnswer();
  }
  // One cancellation of approval no of 2024-01-05, 15,000 won.
  CardAnswer Cancel(const QString &no, int months = 0) {
    CardReturn(15000, no, "20240105", months);
    dlg::Script s;
    Answer(s);
    RunCancel();
    shown_ = s.Texts() + forms_;
    return orv::van::LastCardAnswer();
  }
  static QList<cm::CardMoneyRec> OnDisk() { return cm::ReadCardMoneyFolder().records; }

  QStringList forms_, shown_;
};

}  // namespace

// Each network's approval ends approved, refused or unanswered, and its cancellation also
// made before: a cancellation the agent never answered was made all the same, so sent again
// the network refuses it as cancelled before; a refused one is no cancellation.
TEST_F(CardAnswerTest, EachNetworkSaysHowARequestEnded) {
  for (const Network &n : kNetworks) {
    SCOPED_TRACE(n.name);
    UseNetwork(n);
    EXPECT_STREQ(Name(Approve("00")), "Approved");
    EXPECT_STREQ(Name(Approve("99")), "Declined");
    EXPECT_STREQ(Name(Approve("98")), "NoAnswer");

    EXPECT_STREQ(Name(Cancel("12345678", 98)), "NoAnswer");
    // The card may be refunded: the box says the result is unknown, never to approve again.
    const QString box = shown_.join(" | ");
    EXPECT_TRUE(box.contains(QStringLiteral("카드취소 결과를 알 수 없습니다")) &&
                box.contains(NoCancelReplyText().left(20)))
        << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("승인을 다시 하세요"))) << box.toStdString();
    // The unanswered charge and cancellation stay on the record, the cancellation with what
    // it cancels.
    QList<cm::CardMoneyRec> doubt = OnDisk();
    ASSERT_EQ(doubt.size(), 2);
    if (doubt[0].cancelRequest) doubt.swapItemsAt(0, 1);
    EXPECT_EQ(doubt[0].kind, cm::CardMoneyKind::Request);
    EXPECT_EQ(doubt[0].card.Gum, orv::Currency::Won(15000));
    EXPECT_FALSE(doubt[0].cancelRequest);
    EXPECT_TRUE(doubt[1].cancelRequest);
    EXPECT_EQ(doubt[1].cancelsNo, "12345678");
    for (const cm::CardMoneyRec &r : doubt) cm::RemoveCardMoney(r.id);

    EXPECT_STREQ(Name(Cancel("12345678")), "AlreadyCancelled");
    EXPECT_TRUE(shown_.join(" ").contains("이미 취소된 거래")) << shown_.join(" | ").toStdString();
    EXPECT_STREQ(Name(Cancel("23456789", 99)), "Declined");
    EXPECT_STREQ(Name(Cancel("23456789")), "Approved");
    EXPECT_EQ(giCardOk, 1);
    EXPECT_STREQ(Name(Cancel("23456789")), "AlreadyCancelled");
    EXPECT_EQ(giCardOk, 0);
    EXPECT_TRUE(OnDisk().isEmpty()) << "no request is left";
  }
}

// While the agent holds its reply, the request is on disk: a charge with its amount and the
// card masked, a cancellation with what it cancels. The opener's hook writes the answer over
// it; a request whose answer is handled otherwise is gone.
TEST_F(CardAnswerTest, TheRequestIsOnDiskWhileTheAgentHoldsItsReply) {
  for (const Network &n : kNetworks) {
    SCOPED_TRACE(n.name);
    UseNetwork(n, "delay=700\ndelay=700\ndelay=700\n");
    QList<cm::CardMoneyRec> seen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (seen.isEmpty()) seen = OnDisk();
    });
    look.start(20);

    // A charge, written over by the hook.
    QString requestId;
    ASSERT_STREQ(Name(Approve("00", [&](const CardRetRec &approval) {
                   cm::CardMoneyRec r;
                   r.id = requestId = cm::CardRequestInFlight();
                   r.card = approval;
                   EXPECT_EQ(cm::WriteCardMoney(r), "");
                 })),
                 "Approved");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].kind, cm::CardMoneyKind::Request);
    EXPECT_FALSE(seen[0].cancelRequest);
    EXPECT_EQ(seen[0].card.Gum, orv::Currency::Won(15000));
    EXPECT_EQ(seen[0].card.CardNo, "941012******1234");
    EXPECT_EQ(seen[0].id, requestId);
    ASSERT_EQ(OnDisk().size(), 1);
    EXPECT_EQ(OnDisk()[0].kind, cm::CardMoneyKind::Approval) << "the answer took its place";
    EXPECT_EQ(OnDisk()[0].id, requestId);
    cm::RemoveCardMoney(requestId);

    // A refused charge leaves nothing.
    seen.clear();
    ASSERT_STREQ(Name(Approve("99")), "Declined");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(OnDisk().isEmpty());

    // A cancellation, with nobody to write its answer.
    seen.clear();
    ASSERT_STREQ(Name(Cancel("34567890")), "Approved");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].kind, cm::CardMoneyKind::Request);
    EXPECT_TRUE(seen[0].cancelRequest);
    EXPECT_EQ(seen[0].card.Gum, orv::Currency::Won(-15000));
    EXPECT_EQ(seen[0].cancelsNo, "34567890");
    EXPECT_EQ(seen[0].cancelsDate, "20240105");
    EXPECT_TRUE(OnDisk().isEmpty());
  }
}

// A request that cannot be written down is not sent, and the cashier reads why and where.
TEST_F(CardAnswerTest, ARequestThatCannotBeWrittenDownIsNotSent) {
  UseNetwork(kNetworks[2]);  // KICC
  QDir().rmdir(cm::CardMoneyFolder());
  {
    QFile blocker(cm::CardMoneyFolder());  // a file where the folder would be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  const QString words = QStringLiteral("카드요청을 기록하지 못해 카드사에 보내지 않았습니다.");
  EXPECT_STREQ(Name(Approve("00")), "NotSent");
  EXPECT_EQ(giCardOk, 0);
  ASSERT_EQ(shown_.size(), 1) << shown_.join(" | ").toStdString();
  EXPECT_TRUE(shown_[0].contains(words) && shown_[0].contains(cm::CardMoneyFolder()))
      << shown_[0].toStdString();
  EXPECT_STREQ(Name(Cancel("12345678")), "NotSent");
  EXPECT_EQ(giCardOk, 0);
  ASSERT_EQ(shown_.size(), 1) << shown_.join(" | ").toStdString();
  EXPECT_TRUE(shown_[0].contains(words)) << shown_[0].toStdString();
  EXPECT_TRUE(sim_->Requests().isEmpty()) << sim_->Requests().join(" | ").toStdString();
}
