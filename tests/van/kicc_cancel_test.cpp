// The card cancellation form through the KICC agent (the simulator over HTTP).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "chit/records.h"
#include "core/card_ret.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "schema/tables.h"
#include "card_dialog_fixture.h"
#include "test_support.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmDisCard.h"
#include "van/van_wait.h"

namespace dlg = orv::dialogs;
using orv::Currency;

// Checks the cancellation of a card approval through KICC, first as a bare request string, then
// through the whole form. The fixture's Cancel empties the shared result record, types an approval
// into the form and runs it; the tests then compare that record, the simulator's journal and the
// log rows. Watch must be set on a live script before Cancel, since it closes the message form and
// keeps what it said. A success fills the record with a refund, while a failure must leave it as
// it was.
TEST(KiccCancelReq, FifteenFieldsPaddedAsSent) {
  // The number is fitted to eight characters: 12345 gains three spaces and 123456789 loses its 9.
  // The date is fitted to six from the right: 20240130 becomes 240130 and 0130 gets two leading
  // spaces. Empty months become 00.
  const struct {
    const char *amount, *months, *date, *no, *vat, *want;
  } cases[] = {
      {"15,000", "", "240130", "12345", "1364", "D4^^15000^00^240130^12345   ^^^^^^30^M1364^^"},
      {"15000", "3", "20240130", "123456789", "0", "D4^^15000^03^240130^12345678^^^^^^30^M0^^"},
      {"", "12", "0130", "1", "0", "D4^^^12^  0130^1       ^^^^^^30^M0^^"},
  };
  for (const auto &c : cases) {
    const QString req = KiccCancelReq(c.amount, c.months, c.date, c.no, c.vat);
    EXPECT_EQ(req, c.want);
    // Fourteen carets make fifteen fields; the empty ones at the end count too, because split
    // keeps them.
    EXPECT_EQ(req.split('^').size(), 15);
  }
}

namespace {

class KiccCancel : public vantest::CardDialogTest {
 protected:
  void SetUp() override {
    CardDialogTest::SetUp();
    giSetVan = 1;
    // Makes the request carry the tax contained in the amount: 15000 / 11 = 1363.6, sent as M1364.
    giPosCardTaxSelt = 1;
    gsSetServerIp = "127.0.0.1";
    orv::van::Timeouts() = {1000, 400, 400, 400, 0};
    giCardCallMode = 1;
    gtPanChit.PctHab = {};
  }
  void StartAgent(const QString &scenario = {}) { CardDialogTest::StartAgent("orvvansim-kicc", scenario); }
  // The collection screen's cancellation of a typed approval; whether the form closed.
  bool Cancel(const QString &no, const QString &months = "00") {
    gtCardRet = {};
    gtCardRet.Gum = Currency::Won(15000);
    return RunCancel([&](frmDisCard &f) {
      f.txtiHalbu->setText(months);
      f.txtiNo->setText(no);
      f.txtiDate->setText("240130");
    });
  }
  // The message form's title and text, as the cashier saw them.
  void Watch(dlg::Script &s) {
    s.OnForm("frmMsgBox", [this](QWidget &w) {
      shown_ = w.windowTitle() + "|" + w.findChild<QLabel *>("MeMsgLbl")->text();
      // Ends the message form so that Cancel can return; its texts are copied first, while the
      // widgets still exist.
      static_cast<QDialog &>(w).accept();
    });
  }
  QString shown_;
};

TEST_F(KiccCancel, CancelsWithThePaddedNumberOnTheWire) {
  StartAgent();
  EXPECT_TRUE(Cancel("12345"));
  EXPECT_EQ(giCardOk, 1);
  EXPECT_EQ(gtCardRet.CmitNo, "40000001");
  EXPECT_EQ(gtCardRet.CardNo, "941012******5678");
  EXPECT_EQ(gtCardRet.MeipCode, "0026");
  // The form was given 15000; a completed cancellation turns the amount negative.
  EXPECT_EQ(gtCardRet.Gum, Currency::Won(-15000));
  EXPECT_TRUE(gtCardRet.CardDate.isEmpty());
  EXPECT_EQ(gsCardPrnMsg1, "감사합니다");
  EXPECT_TRUE(sim_->Journal().value(0).startsWith(
      "POST D4 |  | 15000 | 00 | 240130 | 12345    |  |  |  |  |  | 30 | M1364 |  | "))
      << sim_->Journal().value(0).toStdString();
  EXPECT_EQ(LogTexts(), (QStringList{"WinHttpOpenPOST : 00015000", "WinHttpOpenPOST_OutRet",
                                     "WinHttpOpenPOST_OutRet_Ok"}));
}

TEST_F(KiccCancel, RefusalsAndSilenceRestoreTheResult) {
  // Each line scripts one reply, in order. The fourth case has no line: its months, 98, make the
  // simulator stay silent.
  StartAgent("rs04=8100\nsuc=99 msg=카드없음\nreply=jsonp(nothing)\n");
  // The last log row tells whether the agent did its part, not whether the card was refunded: a
  // refusal by the network still ends in the Ok row, a refusal by the agent in the Err row.
  const struct {
    const char *name, *months, *title, *text, *lastRow;
  } cases[] = {
      {"network refused", "00", "카드재승인요청", "정상승인", "WinHttpOpenPOST_OutRet_Ok"},
      {"agent refused", "00", "카드재승인요청", "카드없음", "WinHttpOpenPOST_OutRet_Err"},
      // No answer: the card may be refunded, so nobody is told to approve again.
      {"no SUC", "00", "카드취소 확인", "* 카드취소 결과를 알 수 없습니다 !", "WinHttpOpenPOST_OutRet_Err"},
      {"silent", "98", "카드취소 확인", "카드가 취소되었는지 알 수 없습니다", "WinHttpOpenPOST_OutRet_Err"},
  };
  for (const auto &c : cases) {
    dlg::Script s;
    Watch(s);
    EXPECT_FALSE(Cancel("777", c.months)) << c.name;
    EXPECT_EQ(giCardOk, 0);
    EXPECT_TRUE(gtCardRet.CmitNo.isEmpty()) << c.name << ": the collection screen's empty result is back";
    EXPECT_TRUE(gtCardRet.CardNo.isEmpty());
    EXPECT_TRUE(shown_.startsWith(QString::fromUtf8(c.title) + "|")) << c.name << " " << shown_.toStdString();
    EXPECT_TRUE(shown_.contains(QString::fromUtf8(c.text))) << c.name << " " << shown_.toStdString();
    EXPECT_EQ(LogTexts().last(), c.lastRow) << c.name;
  }
}

TEST_F(KiccCancel, ANumberThatWouldBreakTheRequestIsRefusedBeforeAnything) {
  StartAgent();
  // A caret would add a field to the request and an ampersand would start another query parameter;
  // the last number has letters among its digits.
  for (const char *no : {"12^34", "1&REQ=D1", "승인1"}) {
    dlg::Script s;
    EXPECT_FALSE(Cancel(QString::fromUtf8(no))) << no;
    ASSERT_EQ(s.Log().size(), 1);
    EXPECT_EQ(s.Log()[0].title, "입력오류");
    EXPECT_EQ(s.Log()[0].text, "* 승인번호와 승인일자는 숫자만 입력하세요 !");
  }
  EXPECT_TRUE(sim_->Journal().isEmpty());
  EXPECT_TRUE(LogTexts().isEmpty());
  EXPECT_TRUE(gcSetCdCount.IsZero());
}

}  // namespace
