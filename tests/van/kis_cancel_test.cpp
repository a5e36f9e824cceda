// The card cancellation form through the KIS agent and its sign pad (the simulators).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>

#include "chit/records.h"
#include "core/card_ret.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/datafolder.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "schema/tables.h"
#include "card_dialog_fixture.h"
#include "test_support.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmDisCard.h"
#include "van/kis.h"
#include "van/van_wait.h"

namespace dlg = orv::dialogs;
namespace van = orv::van;
using orv::Currency;

// Checks KIS cancellations: the numbered members of the request, the rule for who signs, then the
// form with a simulated agent and sign pad. The fixture's Cancel sets up the return of a chit
// through CardReturn and runs the form, which takes the card or the barcode path according to the
// card number. The barcode path needs the whole number from a row saved earlier under the same
// register, date and approval number. Results are read from the shared record, the simulator's
// requests and the log rows.
TEST(KisCancelMembers, CardAndBarcodeDates) {
  gsSetServerIp = "127.0.0.1";
  gsSetServerPort = "1515";
  using M = QList<QPair<int, QString>>;
  // A card cancellation ignores the barcode argument, here x, and sends the date as six digits and
  // the number without its outer spaces.
  EXPECT_EQ(KisCancelMembers(0, "3", "15,000", Currency::Won(1364), "x", "20240130", " 12345 "),
            (M{{1, "127.0.0.1"}, {2, "1515"}, {3, "D2"}, {4, "03"}, {5, "15000"}, {6, "1364"},
               {8, "240130"}, {9, "12345"}}));
  // A barcode cancellation adds member 124 as RR and the barcode as 61. Its date is filled to
  // eight characters with leading spaces, unlike the card's six, and a zero tax is still sent as
  // 0.
  EXPECT_EQ(KisCancelMembers(1, "", "9,000", {}, "281234", "240130", "777"),
            (M{{1, "127.0.0.1"}, {2, "1515"}, {3, "EP"}, {124, "RR"}, {4, "00"}, {5, "9000"}, {6, "0"},
               {61, "281234"}, {8, "  240130"}, {9, "777"}}));
  // The address lives in globals, so it is emptied again for the tests that follow.
  gsSetServerIp.clear();
  gsSetServerPort.clear();
}

TEST(KisSignPlan, WhoSignsAndWhatIsSent) {
  // Without need nothing is asked, whatever the other settings. With vanDan 2 and no tick the pad
  // is used: pad 1 gives its sign.bmp, while pad 2 falls back to sign0.bmp if sign0 is 1, or else
  // to no image, a cleared sign flag and the advice to ask the card company. A tick keeps the pad
  // out and leaves sign0 to decide about the image.
  const struct {
    bool need;
    int vanDan, sign0;
    bool ticked;
    int pad;
    bool usePad, agent;
    const char *flag, *image;
    bool clear, ask;
  } cases[] = {
      {false, 2, 1, false, 0, false, false, "N", "", false, false},
      {true, 0, 0, false, 0, false, true, "Y", "sign.bmp", false, false},
      {true, 1, 1, true, 0, false, false, "N", "sign0.bmp", false, false},
      {true, 1, 0, true, 0, false, false, "N", "", true, false},
      {true, 2, 0, false, 0, true, false, "N", "", false, false},
      {true, 2, 0, false, 1, true, false, "N", "sign.bmp", false, false},
      {true, 2, 1, false, 2, true, false, "N", "sign0.bmp", false, false},
      {true, 2, 0, false, 2, true, false, "N", "", true, true},
      {true, 2, 0, true, 0, false, false, "N", "", true, false},
  };
  for (const auto &c : cases) {
    const van::KisSignRule r = van::KisSignPlan(c.need, int16_t(c.vanDan), c.ticked, int16_t(c.sign0), c.pad);
    // Joins the five inputs, as in 1/2/0/0/2, so that a failed check names its row.
    const std::string name = std::to_string(c.need) + "/" + std::to_string(c.vanDan) + "/" +
                             std::to_string(c.sign0) + "/" + std::to_string(c.ticked) + "/" + std::to_string(c.pad);
    EXPECT_EQ(r.usePad, c.usePad) << name;
    EXPECT_EQ(r.agentSigns, c.agent) << name;
    EXPECT_EQ(r.flag, c.flag) << name;
    EXPECT_EQ(r.image, c.image) << name;
    EXPECT_EQ(r.clearSignFlag, c.clear) << name;
    EXPECT_EQ(r.askCardCompany, c.ask) << name;
  }
}

namespace {

class KisCancel : public vantest::CardDialogTest {
 protected:
  void SetUp() override {
    CardDialogTest::SetUp();
    giSetVan = 10;
    giPosCardTaxSelt = 1;
    gsSetServerIp = "127.0.0.1";
    gsSetDanId = "DAN1";
    giSetPosNo = 1;
    van::Timeouts() = {1000, 400, 400, 600, 0};
    giCardCallMode = 0;
  }
  void StartAgent(const QString &scenario = {}) { CardDialogTest::StartAgent("orvvansim-kis", scenario); }
  // The return of a chit paid with cardNo (its approval cmitNo of 240130); whether it closed.
  bool Cancel(int amount, const QString &cardNo = {}, int months = 0, const QString &cmitNo = "12345") {
    // The date is fixed, so cmitNo alone tells one approval from another.
    CardReturn(amount, cmitNo, "240130", months, cardNo);
    return RunCancel();
  }
};

TEST_F(KisCancel, CardAndKakaoPayCancellations) {
  QString kakao = "281234567890123456";
  // The card number used below, KM28123456789, holds just eleven digits of the barcode; the other
  // seven can come only from this row.
  WriteKzbBars(1, "240130", "12345", kakao);
  StartAgent("delay=0\nkakao=C dc=1000\n");
  EXPECT_TRUE(Cancel(15000));
  EXPECT_EQ(giCardOk, 1);
  EXPECT_EQ(gtCardRet.CmitNo, "50000001");
  EXPECT_EQ(gtCardRet.CardNo, "9410-12**-****-4");
  EXPECT_EQ(gtCardRet.Gum, Currency::Won(-15000));
  EXPECT_EQ(gsCardPrnMsg1, "정상취소");
  EXPECT_EQ(gsCardPrnMsg2, "감사합니다");
  // Member 6 is the tax within the amount: 15000 / 11 rounds to 1364, and the 9000 below gives
  // 818.
  EXPECT_EQ(sim_->Requests().value(0), "CALL 34 | 1=127.0.0.1 | 2=" + gsSetServerPort +
                                         " | 3=D2 | 4=00 | 5=15000 | 6=1364 | 8=240130 | 9=12345 | 37=N | 38=");
  EXPECT_EQ(LogTexts(), (QStringList{"KIS_Approval : 00015000", "KIS_Approval_OutRet", "KIS_Approval_OutRet_Ok"}));

  goDbPos.Execute("Delete From CardLog");
  // The approval number stays 12345, since the barcode row was saved under it.
  EXPECT_TRUE(Cancel(9000, "KM28123456789"));
  EXPECT_EQ(sim_->Requests().value(1), "CALL 137 | 1=127.0.0.1 | 2=" + gsSetServerPort +
                                         " | 3=EP | 124=RR | 4=00 | 5=9000 | 6=818 | 61=281234567890123456 | "
                                         "8=  240130 | 9=12345 | 37=N | 38=");
  EXPECT_EQ(gtCardRet.MeipCode, "3900");
  // The C and the 1000 in brackets come from the kakao and dc values of the scenario's second
  // line.
  EXPECT_EQ(gtCardRet.MeipName, "카카오[시험매입사](C:1000)");
  EXPECT_EQ(gtCardRet.CardNo, "KC281234567890");
  EXPECT_TRUE(AgentDay(gtCardRet.CmitDate)) << gtCardRet.CmitDate.toStdString();
  EXPECT_EQ(gsCardPrnMsg1, "정상취소");
  EXPECT_EQ(LogTexts().last(), "KIS_ApprovalKz_OutRet_Ok");
}

TEST_F(KisCancel, FailuresAndASilentReplyEvent) {
  StartAgent("code=8888\ndelay=0\nsilent\n");
  const struct {
    const char *cardNo, *title, *text, *lastRow;
  } cases[] = {
      {"", "카드재승인요청", "* 승인을 다시 하세요 (IC카드 리딩 대기시간 초과) !\r\n승인거절 정상승인\r\n",
       "KIS_Approval_OutRet_Err"},
      {"", "카드재승인요청", "* 승인을 다시 하세요 !\r\n승인거절 할부개월 오류", "KIS_Approval_OutRet_Err"},
      {"Z8000123", "카드취소 확인", "* 카드취소 결과를 알 수 없습니다 !\r\n응답이 없습니다. 카드가 취소되었는지",
       "KIS_ApprovalKz_OutRet_Err"},
  };
  // Runs beside cases: the 99 makes the simulator decline the second cancellation, while the first
  // and third fail through their scenario lines.
  int months[] = {0, 99, 0};
  int i = 0;
  for (const auto &c : cases) {
    dlg::Script s;
    EXPECT_FALSE(Cancel(15000, c.cardNo, months[i++])) << c.text;
    EXPECT_EQ(giCardOk, 0);
    // The approval being returned is back in the record, so the cashier can try the same
    // cancellation again.
    EXPECT_EQ(gtCardRet.CmitNo, "12345");
    EXPECT_TRUE(gtCardRet.CardNo.isEmpty());
    ASSERT_EQ(s.Log().size(), 1) << c.text;
    EXPECT_EQ(s.Log()[0].title, QString::fromUtf8(c.title));
    EXPECT_TRUE(s.Log()[0].text.contains(QString::fromUtf8(c.text))) << s.Log()[0].text.toStdString();
    EXPECT_EQ(LogTexts().last(), c.lastRow);
  }
}

TEST_F(KisCancel, TheSignPadSignsOrTheCancellationGoesOnWithout) {
  StartAgent();
  // The pad signs the first time and fails the second.
  StartPad("delay=0\nfailed\n");
  EXPECT_TRUE(Cancel(60000));
  // The signature is already in the pad's file, so the flag is N: the agent must not ask for one
  // itself.
  EXPECT_TRUE(sim_->Requests().value(0).endsWith("37=N | 38=" + orv::datafolder::Path("sign.bmp")));
  EXPECT_EQ(gtPanList.PclSss2, 1);

  dlg::Script s;
  EXPECT_TRUE(Cancel(60000, {}, 0, "12346"));  // another approval: the first is cancelled
  // A failed pad brings two boxes, its own error and the advice to ask the card company, yet the
  // cancellation is sent, with no image and the sign flag at 0.
  ASSERT_EQ(s.Log().size(), 2);
  EXPECT_EQ(s.Log()[0].title, "싸인패드오류");
  EXPECT_EQ(s.Log()[1].title, "카드사문의요망");
  EXPECT_TRUE(sim_->Requests().value(1).endsWith("37=N | 38="));
  EXPECT_EQ(gtPanList.PclSss2, 0);
}

}  // namespace
