// The card cancellation form through the First Data agent program (the simulator).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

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
#include "van/card_agent.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/frmDisCard.h"
#include "van/van_wait.h"

namespace dlg = orv::dialogs;
using orv::Currency;

namespace {

// A key as the keyboard sends it: to the focused control.
void Press(QWidget &form, Qt::Key key) {
  // A null focus widget, or one in another window, falls back to the form itself, so the key still
  // reaches the form under test.
  QWidget *to = QApplication::focusWidget();
  QTest::keyClick(to && to->window() == &form ? to : &form, key);
}

using Inputs = QList<QPair<QString, QString>>;

// The lists are compared whole, so the order of the inputs counts as well as their values. Kind 0
// marks the cancellation with 취소구분, kinds 1 and 2 with 업무구분. The one barcode argument goes last,
// as 거래고유번호 for kind 1 and as 바코드번호 for kind 2; kind 0 sends neither.
TEST(FdkCancelInputs, ByKind) {
  gsSaupNo = "1234567890";
  gsSetDanId = "DAN1";
  const Inputs common{{"사업자번호", "1234567890"}, {"제품일련번호", "DAN1"}, {"요청금액", "15000"},
                      {"봉사료", "0"},           {"세금", "1364"},        {"할부", "03"},
                      {"원거래일자", "240105"},  {"원승인번호", "12345"}};
  Inputs card{{"거래구분", "CRD"}, {"취소구분", "Y"}};
  card += common;
  Inputs kakao{{"거래구분", "KAO"}, {"업무구분", "Y"}};
  kakao += common;
  kakao.append(QPair<QString, QString>("거래고유번호", "T1234567890123456"));
  Inputs zero{{"거래구분", "ZRO"}, {"업무구분", "Y"}};
  zero += common;
  zero.append(QPair<QString, QString>("바코드번호", "8000123"));
  const struct {
    int kind;
    const char *barcode;
    const Inputs &want;
  } cases[] = {{0, "", card}, {1, "T1234567890123456", kakao}, {2, "8000123", zero}};
  for (const auto &c : cases)
    EXPECT_EQ(FdkCancelInputs(int16_t(c.kind), Currency::Won(15000), Currency::Won(1364), "03",
                              "240105", "12345", c.barcode),
              c.want)
        << c.kind;
  // This test has no fixture to reset the program state, so it empties the globals it set.
  gsSaupNo.clear();
  gsSetDanId.clear();
}

// Every test here starts from the return of a 15000 won card sale in 3 months, approved as 12345
// on 2024-01-05. SetUp leaves the agent down: a test first arranges its scenario or triggers and
// then calls Start().
class FdkCancel : public vantest::FdkDialogTest {
 protected:
  void SetUp() override {
    FdkDialogTest::SetUp();
    giPosCardTaxSelt = 1;
    // A return of the payment screen: the approval comes fixed.
    giCardCallMode = 0;
    // The return holds an eight-digit date and a plain month count; the form has to send them as
    // 240105 and 03.
    CardReturn(15000, "12345", "20240105", 3);
  }
  // Opens the form and presses F2; whether it closed.
  bool CancelWithF2(const std::function<void(frmDisCard &)> &before = {}) {
    // Each call opens a new form, so whatever the form should load from gtCardRet and gtPanChit
    // must be set before the call. The hook runs between showing and F2, the one moment a test can
    // look at the open form. Visibility is read straight after the key without waiting, so the
    // whole exchange has to finish inside the key press.
    frmDisCard form;
    orvtest::ShowActive(form);
    if (before) before(form);
    Press(form, Qt::Key_F2);
    return !form.isVisible();
  }
  // The inputs the agent was given, "key=value".
  QStringList JournalInputs() {
    QStringList out;
    for (const QString &line : child_->Journal()) {
      if (!line.startsWith("INPUT ")) continue;
      // Dropping the six characters of "INPUT " leaves key and value: "INPUT 할부 | 03" becomes
      // "할부=03". A line without a value gives "key=" because value() returns an empty string past
      // the end.
      const QStringList kv = line.mid(6).split(" | ");
      out << kv.value(0) + "=" + kv.value(1);
    }
    return out;
  }
};

TEST_F(FdkCancel, CardCancelSendsTheApprovalAndHandsBackANegativeAmount) {
  Start();
  EXPECT_TRUE(CancelWithF2());
  EXPECT_EQ(giCardOk, 1);
  // The sign differs by direction: the agent is asked for 15000, while the caller gets -15000.
  EXPECT_EQ(gtCardRet.Gum, Currency::Won(-15000));
  EXPECT_EQ(gtCardRet.CardNo, "941012******1234");
  EXPECT_EQ(gtCardRet.CmitNo, "30000001");
  EXPECT_EQ(gtCardRet.MeipCode, "0001");
  EXPECT_EQ(gtCardRet.CardDate, "0000");
  EXPECT_EQ(gtCardRet.Halbu, 3);
  // A card request raises this counter by one, unlike a cash receipt, which leaves it at zero.
  EXPECT_EQ(gcSetCdCount, Currency::Won(1));
  // The rows follow the exchange: the request with its amount padded to eight digits, the agent's
  // return, then the outcome.
  EXPECT_EQ(LogTexts(), (QStringList{"FDK_WIN4POS : 00015000", "FDK_WIN4POS_OutRet",
                                     "FDK_WIN4POS_Execute_Ok"}));
  const QStringList in = JournalInputs();
  // Just the presence of these inputs is checked, since FdkCancelInputs.ByKind already fixes their
  // order. The tax agrees with 15000 / 11 = 1363.6, rounded to 1364.
  for (const char *want : {"거래구분=CRD", "취소구분=Y", "요청금액=15000", "세금=1364", "할부=03",
                           "원거래일자=240105", "원승인번호=12345"})
    EXPECT_TRUE(in.contains(want)) << want << " in " << in.join(", ").toStdString();
}

// The chit's card number holds a letter and the start of the barcode, too little to cancel with.
// The full number has to come from the row WriteKzbBars stored under the kind, date and approval
// number. The number handed back is the letter plus the first 12 characters:
// KAKAO-UNIQUE-0000123456789 gives KKAKAO-UNIQUE, one character more than the chit had.
TEST_F(FdkCancel, BarcodePaymentsSendTheStoredNumber) {
  QString whole = "KAKAO-UNIQUE-0000123456789";
  WriteKzbBars(1, "20240105", "12345", whole);
  QString zero = "8000123456789012345";
  WriteKzbBars(2, "20240105", "12345", zero);
  const struct {
    const char *cardNo, *title, *sent, *cardBack;
  } cases[] = {
      {"KKAKAO-UNIQU", "카카오페이", "거래고유번호=KAKAO-UNIQUE-0000123456789", "KKAKAO-UNIQUE"},
      {"Z800012345678", "제로페이", "바코드번호=8000123456789012345", "Z800012345678"},
  };
  Start();
  for (const auto &c : cases) {
    gtPanChit.PctCardNo = c.cardNo;
    // A successful cancellation replaces the approval in gtCardRet with its own, so the second
    // pass needs the original number and date again to find its stored barcode.
    gtCardRet.CmitNo = "12345";
    gtCardRet.CmitDate = "20240105";
    QString title;
    // The title is copied in the hook because the form no longer exists when CancelWithF2 returns.
    EXPECT_TRUE(CancelWithF2([&](frmDisCard &f) { title = f.KzTitleLbl->text(); })) << c.cardNo;
    EXPECT_EQ(title, c.title);
    EXPECT_TRUE(JournalInputs().contains(c.sent)) << c.sent;
    EXPECT_EQ(gtCardRet.CardNo, c.cardBack);
    if (QString(c.title) == "카카오페이") {
      EXPECT_EQ(gtCardRet.MeipName, "카카오페이(?:0)");
    }
  }
}

// In each case the form stays open and the original approval is put back, so the cancellation can
// be tried again. The box title depends on whether a code came: 8099 and 00A ask for a new
// approval, while silence and an empty code ask to check the cancellation.
TEST_F(FdkCancel, ARefusalSilenceOrAGarbledCodeRestoresTheResult) {
  const struct {
    const char *name, *scenario, *months, *code, *title;
  } cases[] = {
      {"declined", "", "99", "8099", "카드재승인요청"},
      // No answer: the card may be refunded, so nobody is told to approve again.
      {"silent", "", "98", "9999", "카드취소 확인"},
      {"empty code", "code=\n", "00", "", "카드취소 확인"},
      {"garbled code", "code=00A\n", "00", "00A", "카드재승인요청"},
  };
  for (const auto &c : cases) {
    // Emptying the log makes the last row checked below belong to this case.
    goDbPos.Execute("Delete From CardLog");
    Scenario(c.scenario);
    Start();
    // With the default scenario the month count picks the simulator's answer: 99 is declined with
    // 8099, and 98 gets no reply, which the form reports as 9999. It must be set before the form
    // opens.
    gtCardRet.Halbu = int16_t(QString(c.months).toInt());
    dlg::Script s;
    EXPECT_FALSE(CancelWithF2()) << c.name;
    EXPECT_EQ(giCardOk, 0) << c.name;
    EXPECT_EQ(gtCardRet.CmitNo, "12345") << c.name << ": the approval to cancel is back";
    EXPECT_TRUE(gtCardRet.CardNo.isEmpty()) << c.name;
    ASSERT_EQ(s.Log().size(), 1) << c.name;
    EXPECT_EQ(s.Log()[0].title, QString::fromUtf8(c.title)) << c.name;
    EXPECT_TRUE(s.Log()[0].text.contains(QString("ErrCode [ ") + c.code + " ]")) << c.name;
    if (QString(c.name) == "silent") {
      EXPECT_TRUE(s.Log()[0].text.contains(NoCancelReplyText()));
    }
    EXPECT_EQ(LogTexts().last(), "FDK_WIN4POS_Execute_Err") << c.name;
    // Without this the agent of this case would still be there when the next one calls Start()
    // with another scenario.
    orv::van::CurrentCardAgent().Destroy();
  }
}

TEST_F(FdkCancel, FrameOutcomesBeforeAnyRequest) {
  Start();
  {
    // Missing number, then missing date: told, nothing sent, the result untouched. The return's
    // approval is the opener's: typed over, it is put back, and its boxes stay shut, the months
    // and the card's too.
    gtPanChit.PctHab = Currency::Won(-15000);
    // The loop overwrites the date, so it is kept here and put back for the block that follows.
    const QString date = gtCardRet.CmitDate;
    const struct {
      const char *no, *date, *title;
    } cases[] = {{"", "240105", "승인번호 입력요망"}, {"77", "", "승인일자 입력요망"}};
    for (const auto &c : cases) {
      gtCardRet.CmitNo = c.no;
      gtCardRet.CmitDate = c.date;
      frmDisCard f;
      orvtest::ShowActive(f);
      dlg::Script s;
      // setText also works on a disabled box, so this stands for any change to the shown approval.
      // The click must judge the opener's values: with 88 accepted, the case with the empty number
      // would raise no message. In the second case the box goes back from 88 to 77.
      f.txtiNo->setText("88");
      f.txtiDate->setText("240106");
      f.cmdiCancel_Click();
      ASSERT_EQ(s.Log().size(), 1) << c.title;
      EXPECT_EQ(s.Log()[0].title, c.title);
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(f.txtiNo->text(), c.no);
      EXPECT_FALSE(f.txtiNo->isEnabled() || f.txtiDate->isEnabled() || f.txtiGum->isEnabled());
      EXPECT_FALSE(f.txtiHalbu->isEnabled() || f.txtiCard->isEnabled()) << "the chit's months and card stay shut too";
      EXPECT_FALSE(f.txtDanNo->isEnabled());
    }
    gtCardRet.CmitDate = date;
  }
  // The request row is written before the send, so an empty log shows that no request was begun.
  EXPECT_TRUE(LogTexts().isEmpty());
  {
    // A network without a branch: silent, the card number emptied.
    giSetVan = 3;
    gtCardRet.CmitNo = "12345";
    // A marker value, so that the emptying checked below can be seen.
    gtCardRet.CardNo = "X";
    frmDisCard f;
    orvtest::ShowActive(f);
    f.cmdiCancel_Click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(gtCardRet.CmitNo, "12345");
    EXPECT_TRUE(gtCardRet.CardNo.isEmpty());
    EXPECT_EQ(f.txtiCard->text(), "0000000000000000");
    // Esc leaves, and a second Esc does nothing.
    Press(f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(giCardKeyBusy, 1);
    EXPECT_EQ(giCardOk, 0);
  }
  EXPECT_TRUE(LogTexts().isEmpty());
}

TEST_F(FdkCancel, RowsThatCannotBeWrittenAfterTheReplyAreNamedNotUndone) {
  // The reply's rows fail; the request row before the send is written.
  goDbPos.Execute("Create Trigger NoReplyRows Before Insert On CardLog When NEW.ClgGbn > 0 "
                  "Begin Select RAISE(ABORT, 'disk full'); End");
  // The trigger is in place before the cancellation runs. It lets the request row through, whose
  // ClgGbn is not above 0, and aborts the later ones.
  Start();
  dlg::Script s;
  // The refund has already been approved, so a failed log write must not turn it into a failure:
  // the form closes and hands back the new approval, and a box tells of the rows.
  EXPECT_TRUE(CancelWithF2());
  EXPECT_EQ(giCardOk, 1);
  EXPECT_EQ(gtCardRet.CmitNo, "30000001");
  EXPECT_FALSE(gtCardRet.CardNo.isEmpty());
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].title, "카드기록 실패");
  EXPECT_TRUE(s.Log()[0].text.contains("30000001"));
  EXPECT_TRUE(s.Log()[0].text.contains(QStringLiteral("카드기록 저장"))) << s.Log()[0].text.toStdString();
  EXPECT_FALSE(s.Log()[0].text.contains("FDK_WIN4POS_Execute_Ok"));
  EXPECT_EQ(LogTexts(), QStringList{"FDK_WIN4POS : 00015000"});
  // The two rows held back are FDK_WIN4POS_OutRet and FDK_WIN4POS_Execute_Ok.
  EXPECT_EQ(KeptCardLogRows().size(), 2u);

  // When the request row cannot be written, nothing goes out.
  goDbPos.Execute("Drop Trigger NoReplyRows");
  goDbPos.Execute("Create Trigger NoRows Before Insert On CardLog "
                  "Begin Select RAISE(ABORT, 'disk full'); End");
  // The first cancellation left its own approval and card number here. The original number is set
  // again, and the X shows whether a failure empties the card number.
  gtCardRet.CmitNo = "12345";
  gtCardRet.CardNo = "X";
  s.ClearLog();
  EXPECT_FALSE(CancelWithF2());
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].title, "승인취소실패");
  EXPECT_TRUE(gtCardRet.CardNo.isEmpty());
  EXPECT_EQ(giCardOk, 0);

  // Once the card log takes rows again, the first cancellation's reply rows go in after its
  // request.
  goDbPos.Execute("Drop Trigger NoRows");
  EXPECT_TRUE(WriteKeptCardLogs());
  // The second attempt left no trace: there is one request row, followed by the two kept rows in
  // their original order.
  EXPECT_EQ(LogTexts(), (QStringList{"FDK_WIN4POS : 00015000", "FDK_WIN4POS_OutRet",
                                     "FDK_WIN4POS_Execute_Ok"}));
  EXPECT_TRUE(KeptCardLogRows().empty());
}

TEST_F(FdkCancel, CollectionScreenTypesTheApprovalAndEnterInTheDateStarts) {
  Start();
  giCardCallMode = 1;
  // Clears the return that SetUp prepared; in this mode the approval is typed into the form.
  gtCardRet = {};
  gtCardRet.Gum = Currency::Won(12000);
  gtPanChit.PctHab = {};
  frmDisCard f;
  orvtest::ShowActive(f);
  ASSERT_TRUE(f.txtiNo->isEnabled());
  f.txtiNo->setFocus();
  QTest::keyClicks(f.txtiNo, "3000");
  // The period key types three zeros, so 3000 becomes 3000000.
  QTest::keyClick(f.txtiNo, Qt::Key_Period);
  EXPECT_EQ(f.txtiNo->text(), "3000000");
  f.txtiDate->setText("240105");
  f.txtiDate->setFocus();
  QTest::keyClick(f.txtiDate, Qt::Key_Return);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(giCardOk, 1);
  EXPECT_EQ(gtCardRet.Gum, Currency::Won(-12000)) << "handed back negative";
  EXPECT_EQ(LogTexts().first(), "FDK_WIN4POS : 00012000");
}

}  // namespace
