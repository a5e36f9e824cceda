// Cash receipts and cheque inquiries through the SMARTRO and NICE simulators: what each
// request carries (read from the simulators' journals), the card log, approvals, refusals,
// errors and silence.
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "chit/card_money.h"
#include "chit/pan_money.h"
#include "platform/dialogs.h"
#include "sim_process.h"
#include "van/SmtSndRcvVCAT.h"
#include "van/card_agent.h"
#include "van/frmMoneyChk.h"
#include "van/frmSupyoChk.h"
#include "van/van_wait.h"
#include "money_fixture.h"

namespace dlg = orv::dialogs;
using orv::Currency;
using namespace moneytest;
using vantest::SimProcess;

namespace {

// Drives the real cash-receipt and cheque forms against simulated networks, one network at a time.
// A test picks its network with Agent() or Nice(), opens a form, types into it and presses a key.
// It then compares three traces: the requests the simulator journalled, the rows in CardLog, and
// the globals the form hands back, such as gtPanMoney, gtPanChit and giHelpRet. The network
// settings are globals too, so they are set before the form is committed. Tests that loop over
// cases call ResetCardMoney first, because an earlier case may leave a receipt in doubt.
class CashNetwork : public MoneyChkForm {
 protected:
  void SetUp() override {
    MoneyChkForm::SetUp();
    Shop();
    // NICE starts its agent per call: a loaded machine may take seconds to start it.
    orv::van::Timeouts() = {5000, 5000, 600, 400, 0};
    // The simulators run on this machine, so the address stays the same throughout; Agent() adds
    // the port, which differs for each process.
    gsSetServerIp = "127.0.0.1";
  }
  // nice_ was built on dir_'s path, so it goes before the base tears down. sim_ is released later,
  // when the fixture object itself is destroyed.
  void TearDown() override {
    nice_.reset();
    MoneyChkForm::TearDown();
  }
  void Smartro(const QString &scenario = {}) { Agent(5, "orvvansim-smartro", scenario); }
  // Starts a simulator and points the settings at the port it reports. Assigning sim_ ends the
  // previous simulator, and Requests() and SmtJournal() read through sim_, so what the earlier one
  // received must be checked before this is called again. A failed ASSERT leaves only this helper,
  // not the test that called it.
  void Agent(int16_t van, const char *name, const QString &scenario = {}) {
    giSetVan = van;
    sim_ = std::make_unique<SimProcess>(name, dir_->path(), scenario);
    ASSERT_GT(sim_->Port(), 0);
    gsSetServerPort = QString::number(sim_->Port());
  }
  QStringList Requests() { return sim_->Requests(); }
  // NICE has no port to connect to: the program is given the agent's path, and the scenario and
  // journal pass through files in the test's folder. An empty scenario writes none.
  void Nice(const QString &scenario = {}) {
    giSetVan = 9;
    gsSetVanAgent = vantest::SimPath("orvvansim-nice");
    nice_ = std::make_unique<vantest::ChildSimFiles>(dir_->path(), "nice-");
    if (!scenario.isEmpty()) {
      ASSERT_TRUE(nice_->Scenario(scenario));
    }
  }
  // Gives an empty list until Nice() has run. Requests() and SmtJournal() have no such guard and
  // need a live sim_.
  QStringList NiceJournal() { return nice_ ? nice_->Journal() : QStringList(); }
  // Keeps only the journal's REQ lines, so the size is the number of requests sent and index 0 is
  // the first of them.
  QStringList SmtJournal() {
    QStringList out;
    for (const QString &l : sim_->Journal())
      if (l.startsWith("REQ")) out << l;
    return out;
  }
  // The card log: "text/kind" per row.
  QStringList Log() {
    // An approved request leaves three rows: kind 10 for the request, 11 for the reply and 12 for
    // the outcome. The amount is padded to eight digits without its sign, so 15000 reads 00015000
    // and -10 reads 00000010.
    QStringList out;
    auto rs = goDbPos.OpenRecordset("Select ClgData, ClgGbn From CardLog Order By ClgChtNo");
    for (; !rs.Eof(); rs.MoveNext())
      out << rs.Field("ClgData").toString().trimmed() + "/" + rs.Field("ClgGbn").toString();
    return out;
  }
  // Types the amount (and the id) and presses F1.
  void Commit(frmMoneyChk &f, const QString &amount, const QString &id = {}) {
    // The number box is written every time, so leaving out the id clears it. A negative amount
    // asks for a cancellation, whose approval number and date must be typed before this call. The
    // key is delivered synchronously and the whole wait for the network runs inside it, so results
    // can be checked on return, and a Script meant to catch a box must exist beforehand.
    f.txtiCard->setText(id);
    f.txtiGum->setText(amount);
    QTest::keyClick(f.txtiCard, Qt::Key_F1);
  }
  std::unique_ptr<SimProcess> sim_;
  std::unique_ptr<vantest::ChildSimFiles> nice_;
};

TEST_F(CashNetwork, SmartroIssuesAndRecords) {
  Smartro();
  frmMoneyChk f;
  Show(f);
  // The hint asks for eight digits because SMARTRO's cancellation refuses a six-digit date.
  EXPECT_EQ(f.CmitDateLbl->text(), "YYYYMMDD(년월일)");
  Commit(f, "15000", "01012345678");
  EXPECT_FALSE(f.isVisible());
  ASSERT_EQ(SmtJournal().size(), 1);
  // The typed number travels whole in field 68; only the record checked below is masked. Comparing
  // the start alone leaves the rest of the request unpinned.
  EXPECT_TRUE(SmtJournal()[0].startsWith(
      "REQ | 1=0111 | 2=02 | 3=15000 | 4=0 | 6=03 | 9=3 | 68=01012345678 | "));
  EXPECT_EQ(Log(), (QStringList{"SMT_SendToVCat : 00015000/10", "SMT_SendToVCat_OutRet/11",
                                "SMT_SendToVCat_OutRet_Ok/12"}));
  // These two tell the caller that a receipt was issued and mark the sale with it. Both stay 0 on
  // a failure.
  EXPECT_EQ(giHelpRet, 1);
  EXPECT_EQ(gtPanChit.PctSss5, 1);
  EXPECT_EQ(gtPanMoney.PmoCmitNo, "40000001");
  EXPECT_EQ(gtPanMoney.PmoCmitDate.size(), 8);  // the sale date whole
  EXPECT_EQ(gtPanMoney.PmoCardNo, "010****5678");
  EXPECT_EQ(f.msMoneyTermNo, "T0001");
  EXPECT_EQ(jobs_.size(), 1);
}

// The receipt names the identity typed, masked as the network hands it back, in the record
// and on the printout; with none typed, the one the customer keyed on the terminal.
TEST_F(CashNetwork, TheReceiptNamesTheTypedIdentityMasked) {
  // A null sim selects NICE, which has no port. The masks differ by network: SMARTRO and KIS keep
  // the first three digits, while NICE leaves only the last four. In the keyed case nothing is
  // typed, so the number ending in 8888 comes from the simulator.
  const struct {
    const char *name;
    int16_t van;
    const char *sim, *typed, *named;
  } cases[] = {
      {"SMARTRO", 5, "orvvansim-smartro", "01012345678", "010****5678"},
      {"SMARTRO keyed", 5, "orvvansim-smartro", "", "010****8888"},
      {"KIS", 10, "orvvansim-kis", "01012345678", "010****5678"},
      {"NICE", 9, nullptr, "01012345678", "****5678"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    orv::chit::ResetCardMoney();  // each case a till with no receipt in doubt
    sim_.reset();
    nice_.reset();
    if (c.sim) Agent(c.van, c.sim);
    else Nice();
    frmMoneyChk f;
    Show(f);
    Commit(f, "15000", c.typed);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(gtPanMoney.PmoCardNo, c.named);
    // The value is right-aligned in 28 columns: the 8 characters of ****5678 get 20 blanks before
    // them, the 11 of 010****5678 get 17.
    EXPECT_EQ(PrintedLine("회원번호"), "회원번호  : " + (QString(28, ' ') + c.named).right(28));
  }
}

TEST_F(CashNetwork, SmartroCancelsWithItsReasonAndAnEightDigitDate) {
  Smartro();
  frmMoneyChk f;
  Show(f);
  f.txtiNo->setText("40000001");
  f.txtiDate->setText("240115");
  {
    dlg::Script s;
    Commit(f, "-10");
    ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("* 기존 승인일자는 8자리 입니다 !")});
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("승인일자오류"));
  }
  // The short date is stopped before the request is built, so neither the agent nor the card log
  // has seen it, and the one request counted below is the corrected one.
  EXPECT_TRUE(SmtJournal().isEmpty());
  EXPECT_TRUE(Log().isEmpty());
  f.txtiDate->setText("20240115");
  QTest::keyClick(f.txtiCard, Qt::Key_F8);  // 오류발급
  Commit(f, "-10");
  ASSERT_EQ(SmtJournal().size(), 1);
  // The minus sign selects the cancellation but is not sent: -10 goes out as 3=10 under 1=2101,
  // where an issue has 1=0111. The original approval number and date follow in 12 and 13. The sign
  // comes back in PmoHab, which is recorded as -10.
  EXPECT_TRUE(SmtJournal()[0].startsWith(
      "REQ | 1=2101 | 2=02 | 3=10 | 4=0 | 6=03 | 9=1 | 12=40000001 | 13=20240115 | 14=2 | "));
  EXPECT_EQ(gtPanMoney.PmoHab, Currency::Won(-10));
  EXPECT_EQ(Log().first(), "SMT_SendToVCat : 00000010/10");
}

TEST_F(CashNetwork, SmartroRefusalsAndErrorsKeepTheForm) {
  // The split is whether a receipt can exist. A refusal or a failed connection means none was
  // issued, so the cashier is told to try again. Silence, or a reply without a code, leaves that
  // open, and a retry could issue a second receipt, so the message forbids it.
  struct Case {
    const char *name;
    QString scenario;
    bool closedPort;
    QString second, last;  // the message's second and third lines
    bool unheard;          // the receipt may have been issued: never to be sent again
  } cases[] = {
      {"refused", "code=05 msg=한도초과", false, "ErrCode [ 05 ] - ", QStringLiteral("한도초과"), false},
      {"no server", "", true, QStringLiteral("ErrCode [ -30 ] - 서버 연결 실패"), "", false},
      {"silent", "silent", false, "ErrCode [ -9 ] - TimerOut", "", true},
      {"no code", "nocode", false, QStringLiteral("ErrCode [ -98 ] - 서버응답값 오류"), "", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    orv::chit::ResetCardMoney();  // each case a till with no receipt in doubt
    goDbPos.Execute("Delete From CardLog");
    Smartro(c.scenario);
    // Agent() has already stored the port, so ending the simulator here leaves the form connecting
    // to a port where nothing listens.
    if (c.closedPort) sim_.reset();
    frmMoneyChk f;
    Show(f);
    dlg::Script s;
    Commit(f, "5000");
    ASSERT_EQ(s.Log().size(), 1);
    EXPECT_EQ(s.Log()[0].title, c.unheard ? QStringLiteral("현금영수증 확인") : QStringLiteral("재승인요청"));
    const QStringList lines = s.Log()[0].text.split("\r\n");
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], c.unheard ? QStringLiteral("* 현금영수증 발행 결과를 알 수 없습니다 !")
                                  : QStringLiteral("* 승인을 다시 하세요 !"));
    EXPECT_EQ(s.Log()[0].text.contains(QStringLiteral("다시 발행하지 마세요")), c.unheard);
    EXPECT_EQ(lines[1], c.second);
    // An empty last means the third line is not compared for that case.
    if (!c.last.isEmpty()) {
      EXPECT_EQ(lines[2], c.last);
    }
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(giHelpRet, 0);
    EXPECT_EQ(gtPanChit.PctSss5, 0);
    // SMARTRO closes with the Err row for all four cases, a plain refusal included. NICE logs Ok
    // for a declined reply, so the kind 12 row does not mean the same on every network.
    EXPECT_EQ(Log().last(), "SMT_SendToVCat_OutRet_Err/12");
  }
}

TEST_F(CashNetwork, SmartroPortThatIsNoNumberAndAnAmountTooSmall) {
  giSetVan = 5;
  gsSetServerPort = "abc";
  frmMoneyChk f;
  Show(f);
  {
    dlg::Script s;
    Commit(f, "5000");
    ASSERT_EQ(s.Log().size(), 1);
    EXPECT_TRUE(s.Log()[0].text.contains(QStringLiteral("ErrCode [ -40 ] - IP입력값 실패")));
  }
  // The attempt above may have left rows; clearing them lets the final check speak for the small
  // amounts alone.
  goDbPos.Execute("Delete From CardLog");
  // The limit is on the size, not the sign: 9 and -9 are both refused, while the -10 of the
  // cancellation test goes through.
  for (const char *amount : {"9", "-9"}) {
    dlg::Script s;
    Commit(f, amount);
    ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("* 승인금액이 적습니다 !")}) << amount;
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("승인금액오류"));
  }
  EXPECT_TRUE(Log().isEmpty());
}

// Esc, the exit button and the close box during the wait are ignored: the reply still finds
// the form and the approval is recorded.
TEST_F(CashNetwork, AClosingDuringTheSmartroWaitIsIgnored) {
  Smartro("delay=300");
  frmMoneyChk f;
  Show(f);
  bool stayed = false;
  // Commit() does not return until the reply is in, so the timer has to be armed first. It fires
  // at 100 ms, inside the 300 ms delay, and makes all three attempts to close mid-wait. Because
  // stayed starts false, the test also fails if the timer never runs.
  QTimer::singleShot(100, &f, [&] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    f.cmdExit_Click();
    f.close();
    stayed = f.isVisible();
  });
  Commit(f, "5000");
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(giHelpRet, 1);
}

TEST_F(CashNetwork, NiceIssuesWithTheTypedNumberMasked) {
  Nice();
  frmMoneyChk f;
  Show(f);
  Commit(f, "15000", "01012345678");
  EXPECT_FALSE(f.isVisible());
  ASSERT_EQ(NiceJournal().size(), 1);
  EXPECT_TRUE(NiceJournal()[0].startsWith(
      "0200 | 21 | P | 15000 | 0 | 0 | 01 |  |  |  |  |  | 01012345678 | 0 |  | "));
  EXPECT_EQ(Log(), (QStringList{"NICE_NICEVCAT : 00015000/10", "NICE_NICEVCAT_OutRet/11",
                                "NICE_NICEVCAT_OutRet_Ok/12"}));
  EXPECT_EQ(gtPanMoney.PmoCardNo, "****5678");
  EXPECT_EQ(gtPanMoney.PmoCmitNo, "50000001");
  // NICE and KICC give a six-digit date where SMARTRO gives eight, so whatever reads PmoCmitDate
  // meets both lengths.
  EXPECT_EQ(gtPanMoney.PmoCmitDate.size(), 6);
  EXPECT_EQ(f.msMoneyTermNo, "NICE-T01");
}

// For NICE the outcome row tells whether the call brought a reply, not whether the receipt was
// issued: a decline and a short reply both log Ok, a failed call and silence log Err. The short
// reply even carries code 0000, yet the form stays open and giHelpRet stays 0.
TEST_F(CashNetwork, NiceFailuresKeepTheForm) {
  struct Case {
    const char *name;
    QString scenario;
    QString second;
    QString lastLog;
  } cases[] = {
      {"declined", "code=7001 msg=발급불가", QStringLiteral("ErrCode [ 7001 ] - 발급불가"),
       "NICE_NICEVCAT_OutRet_Ok/12"},
      {"failed call", "result=0", QStringLiteral("ErrCode [ -1 ] - 알수없는오류(통신,전문)!"),
       "NICE_NICEVCAT_OutRet_Err/12"},
      {"silent", "silent",
       QStringLiteral("ErrCode [ -1 ] - 응답이 없습니다. 단말기에서 발행 여부를 확인하세요"),
       "NICE_NICEVCAT_OutRet_Err/12"},
      {"short reply", "short", QStringLiteral("ErrCode [ 0000 ] - "), "NICE_NICEVCAT_OutRet_Ok/12"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    orv::chit::ResetCardMoney();  // each case a till with no receipt in doubt
    Nice(c.scenario);
    frmMoneyChk f;
    Show(f);
    dlg::Script s;
    Commit(f, "5000");
    ASSERT_EQ(s.Log().size(), 1);
    // value(1) yields an empty string when the box has one line, so a malformed message fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(s.Log()[0].text.split("\r\n").value(1), c.second);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(giHelpRet, 0);
    EXPECT_EQ(Log().last(), c.lastLog);
  }
}

// The inquiry writes no card log, keeps the settings file, and hands nothing back.
TEST_F(CashNetwork, ChequeInquiriesThroughSmartroAndNice) {
  const QString count = orv::settings_store::GetSetting("gcSetCdCount");
  // F2 goes to whichever widget has the focus, so the focus is put on the form's cheque number box
  // first.
  auto inquire = [](frmSupyoChk &f) {
    f.txtSuNo->setText("12345678012345");
    f.txtGNo->setText("12");
    f.txtBalDate->setText("240115");
    f.opt30->setChecked(true);
    f.txtSuNo->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  };
  // Each scenario line answers one request in turn: the first inquiry succeeds and the second is
  // reported as a bad cheque. Adding or reordering inquiries shifts the answers.
  Smartro("code=00 msg=정상\ncode=11 msg=사고수표");
  {
    frmSupyoChk f;
    Show(f);
    inquire(f);
    EXPECT_EQ(f.lblMsg2->text(), QStringLiteral("정상"));
    dlg::Script s;
    inquire(f);
    EXPECT_EQ(f.lblMsg2->text(), QStringLiteral("사고수표 / ErrCode [ 11 ] - "));
    ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("* 수표조회가 정상처리 되지 않았습니다 !")});
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("수표조회실패"));
    EXPECT_TRUE(f.lblMsg1->text().isEmpty());
  }
  ASSERT_EQ(SmtJournal().size(), 2);
  // Field 57 joins the cheque number and the account box, 12345678012345 and 12, and is padded
  // with blanks. The opt30 choice goes out as code 15 with the amount 500000.
  EXPECT_TRUE(SmtJournal()[0].startsWith(
      "REQ | 1=0401 | 56=00 | 57=1234567801234512     | 58=240115 | 59=15 | 60=500000 | "));
  Nice("code=0000 msg=정상수표\ncode=9001 msg=조회불가");
  {
    frmSupyoChk f;
    Show(f);
    inquire(f);
    EXPECT_EQ(f.lblMsg2->text(), QStringLiteral("정상수표"));
    dlg::Script s;
    inquire(f);
    EXPECT_EQ(f.lblMsg2->text(), QStringLiteral("조회불가 / ErrCode [ 9001 ]"));
    EXPECT_EQ(s.Texts().size(), 1);
  }
  EXPECT_TRUE(NiceJournal()[0].startsWith("0200 | 20 | K | 00 | 15 | 12345678012345 | 240115 | "));
  EXPECT_TRUE(Log().isEmpty());
  EXPECT_EQ(orv::settings_store::GetSetting("gcSetCdCount"), count);
  EXPECT_EQ(giHelpRet, 0);
}

TEST_F(CashNetwork, KiccIssuesAndCancels) {
  Agent(1, "orvvansim-kicc");
  {
    frmMoneyChk f;
    Show(f);
    Commit(f, "5000", "01012345678");
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.msMoneyTermNo, "KICC-T01");
  }
  EXPECT_EQ(gtPanMoney.PmoCmitNo, "40000001");
  EXPECT_EQ(gtPanMoney.PmoCmitDate.size(), 6);
  EXPECT_EQ(gtPanMoney.PmoCardNo, "010****8888") << "no identity goes to the agent: the one keyed on its pad";
  EXPECT_EQ(Log(), (QStringList{"WinHttpOpenPOST : 00005000/10", "WinHttpOpenPOST_OutRet/11",
                                "WinHttpOpenPOST_OutRet_Ok/12"}));
  // A cancellation: an 8-digit date goes as its last six, a short number padded with blanks
  // that reach the agent as blanks.
  frmMoneyChk f;
  Show(f);
  f.txtiNo->setText("12345");
  f.txtiDate->setText("20240115");
  QTest::keyClick(f.txtiCard, Qt::Key_F2);
  Commit(f, "-5000");
  EXPECT_FALSE(f.isVisible());
  ASSERT_EQ(Requests().size(), 2);
  // The amount keeps its place in both requests, and B1 or B2 tells an issue from a cancellation.
  // The cancelled 5000 is sent without its sign, while PmoHab keeps it.
  EXPECT_EQ(Requests()[0], "POST B1 | 00 | 5000 |  |  |  |  |  |  |  |  | 30 | M0");
  EXPECT_EQ(Requests()[1], "POST B2 | 01 | 5000 |  | 240115 | 12345     |  |  |  |  |  | 30 | M0");
  EXPECT_EQ(gtPanMoney.PmoHab, Currency::Won(-5000));
}

TEST_F(CashNetwork, KiccRefusalsSilenceAndUnsafeCancelFields) {
  // A KICC reply is judged twice. With a good SUC but a refusing RS04 the log row says Ok and the
  // box even shows the text 정상승인, yet nothing is issued; neither the row nor the text can stand
  // for the result.
  struct Case {
    const char *name;
    QString scenario;
    QString text;  // the message window's second line
    QString lastLog;
    bool unheard;  // a reply that cannot be read tells no more than silence
  } cases[] = {
      {"refused by SUC", "suc=01 msg=거래거절", QStringLiteral("거래거절"), "WinHttpOpenPOST_OutRet_Err/12", false},
      {"refused by RS04", "rs04=7001", QStringLiteral("정상승인"), "WinHttpOpenPOST_OutRet_Ok/12", false},
      {"no parens", "reply=SUC:'00'", "", "WinHttpOpenPOST_OutRet_Err/12", true},
      {"silent", "silent",
       QStringLiteral("응답이 없습니다. 단말기에서 발행 여부를 확인하세요"), "WinHttpOpenPOST_OutRet_Err/12", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    orv::chit::ResetCardMoney();  // each case a till with no receipt in doubt
    Agent(1, "orvvansim-kicc", c.scenario);
    frmMoneyChk f;
    Show(f);
    QStringList shown;
    dlg::Script s;
    // KICC's message is a form rather than a plain box, so it is read and accepted here. Each
    // window adds its title and its text, so a size of 2 below means exactly one window appeared.
    s.OnForm("frmMsgBox", [&](QWidget &w) {
      shown << w.windowTitle() << w.findChild<QLabel *>("MeMsgLbl")->text();
      static_cast<QDialog &>(w).accept();
    });
    Commit(f, "5000");
    ASSERT_EQ(shown.size(), 2);
    if (c.unheard) {
      EXPECT_EQ(shown[0], QStringLiteral("현금영수증 확인"));
      EXPECT_TRUE(shown[1].startsWith(QStringLiteral("* 현금영수증 발행 결과를 알 수 없습니다 !\r\n") + c.text +
                                      QStringLiteral("\r\n다시 발행하지 마세요")))
          << shown[1].toStdString();
    } else {
      EXPECT_EQ(shown[0], QStringLiteral("재승인요청"));
      EXPECT_EQ(shown[1], QStringLiteral("* 승인을 다시 하세요 !\r\n") + c.text);
    }
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(giHelpRet, 0);
    EXPECT_EQ(Log().last(), c.lastLog);
  }
  // A number or date that would shift or cut the request is refused before anything is sent.
  Agent(1, "orvvansim-kicc");
  // A new simulator and an emptied log make the two checks after the loop cover these three
  // numbers only.
  goDbPos.Execute("Delete From CardLog");
  for (const char *no : {"12^3", "1&REQ=", "1%20"}) {
    frmMoneyChk f;
    Show(f);
    f.txtiNo->setText(no);
    f.txtiDate->setText("240115");
    dlg::Script s;
    Commit(f, "-5000");
    // The typed number's own rule refuses it before the network's request is built.
    ASSERT_EQ(s.Texts().size(), 1) << no;
    EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("숫자만 입력하세요"))) << s.Texts()[0].toStdString();
  }
  EXPECT_TRUE(Requests().isEmpty());
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(CashNetwork, KiccAgentNotRunningIsAnApprovalFailure) {
  giSetVan = 1;
  gsSetServerPort = "1";
  frmMoneyChk f;
  Show(f);
  dlg::Script s;
  Commit(f, "5000");
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("승인실패"));
  EXPECT_TRUE(s.Log()[0].text.startsWith(QStringLiteral("오류번호:-1\n오류내용:")));
  // The request row is written before the agent is reached, and with no agent no further row
  // follows. SMARTRO without a server does add its Err row.
  EXPECT_EQ(Log(), QStringList{"WinHttpOpenPOST : 00005000/10"});
  EXPECT_TRUE(f.isVisible());
}

TEST_F(CashNetwork, KisIssuesCancelsAndRefuses) {
  // One line for each of the three requests below, in order: an approval, a refusal and silence.
  Agent(10, "orvvansim-kis", "delay=0\ncode=0001\nsilent");
  frmMoneyChk f;
  Show(f);
  Commit(f, "12345", "1234567890123456");
  EXPECT_FALSE(f.isVisible());
  // KIS takes 13 digits at most: the 16 typed go out as 1234567890123, and the mask hides the
  // fourth to seventh of those, which gives 123****890123.
  EXPECT_EQ(gtPanMoney.PmoCardNo, "123****890123");
  EXPECT_EQ(f.msMoneyTermNo, "KIS-T01");
  EXPECT_EQ(gtPanMoney.PmoCmitNo, "50000001");
  EXPECT_EQ(Log(), (QStringList{"KIS_Approval : 00012345/10", "KIS_Approval_OutRet/11",
                                "KIS_Approval_OutRet_Ok/12"}));
  frmMoneyChk g;
  Show(g);
  g.txtiNo->setText("123456789");
  g.txtiDate->setText("20240115");
  {
    dlg::Script s;
    Commit(g, "-5000");
    ASSERT_EQ(s.Log().size(), 1);
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("재승인요청"));
    EXPECT_TRUE(s.Log()[0].text.startsWith(QStringLiteral("* 승인을 다시 하세요 !\r\n승인거절")));
  }
  {
    // The refused form still holds the typed approval number and date, so the cancellation can be
    // repeated by entering only the amount.
    dlg::Script s;
    Commit(g, "-5000");
    ASSERT_EQ(s.Log().size(), 1);
    EXPECT_TRUE(s.Log()[0].text.contains(QStringLiteral("발행 여부를 확인하세요")));
  }
  EXPECT_TRUE(g.isVisible());
  const QStringList r = Requests();
  ASSERT_EQ(r.size(), 3);
  EXPECT_TRUE(r[0].contains("36=1234567890123 | 4=00 | 37=N | 38= | 3=CC | 5=12345 | 6=0")) << r[0].toStdString();
  // The eight-digit date is cut to its last six, as for KICC, but the approval number goes out
  // without padding.
  EXPECT_TRUE(r[1].endsWith("3=CR | 5=5000 | 6=0 | 8=240115 | 9=123456789")) << r[1].toStdString();
}

TEST_F(CashNetwork, ChequeInquiriesThroughKiccAndKis) {
  auto inquire = [](frmSupyoChk &f, bool personal) {
    f.txtSuNo->setText("12345678012345");
    f.txtGNo->setText("1234567");
    // An empty date is allowed and reaches both networks as 000000.
    f.txtBalDate->clear();
    f.opt40->setChecked(true);
    // opt40 stays set, but for a personal cheque the typed amount replaces the denomination's
    // 1000000, and the code changes with it: 16 becomes 42 at KICC, while KIS is sent 19.
    if (personal) {
      f.opt2->setChecked(true);
      f.txtSuGum->setText("1500000");
    }
    f.txtSuNo->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  };
  Agent(1, "orvvansim-kicc", "delay=0\nrs04=1001\nsuc=99 msg=조회실패");
  {
    frmSupyoChk f;
    Show(f);
    inquire(f, false);
    EXPECT_EQ(f.lblMsg2->text(), QStringLiteral("조회응답성공"));
    EXPECT_TRUE(f.isVisible());
    QStringList windows;
    dlg::Script s;
    s.OnForm("frmMsgBox", [&](QWidget &w) {
      windows << w.windowTitle();
      static_cast<QDialog &>(w).accept();
    });
    inquire(f, true);
    // A refusal by RS04 leaves the earlier success text standing, while one by SUC replaces it.
    // Only the failure window shows that both inquiries failed.
    EXPECT_EQ(f.lblMsg2->text(), QStringLiteral("조회응답성공"));  // left as it was
    inquire(f, true);
    EXPECT_EQ(f.lblMsg2->text(), QStringLiteral("조회실패"));
    EXPECT_EQ(windows, (QStringList{QStringLiteral("수표조회실패"), QStringLiteral("수표조회실패")}));
  }
  EXPECT_EQ(Requests()[0], "POST C1 |  | 1000000 | 16 | 000000 |  |  |  |  |  |  |  |  |  |  |  |  |  |  | 12345678012345");
  // Sections count from 0, so 2 and 3 are the amount and the cheque code. These requests are read
  // before the next Agent() call replaces the simulator.
  EXPECT_EQ(Requests()[1].section(" | ", 2, 3), "1500000 | 42");
  Agent(10, "orvvansim-kis", "delay=0\ncode=0001");
  {
    frmSupyoChk f;
    Show(f);
    inquire(f, true);
    EXPECT_EQ(f.lblMsg2->text(), QStringLiteral("정상승인 / 감사합니다"));
    dlg::Script s;
    inquire(f, false);
    EXPECT_EQ(s.Texts(), QStringList{QStringLiteral("* 수표조회가 정상처리 되지 않았습니다 !")});
  }
  // The personal cheque's code and amount replace the denomination's on the wire.
  EXPECT_TRUE(Requests()[0].contains("3=C1 | 40=12345678012345 | 41=000000 | 42=19 | 5=1,500,000 | "
                                     "43=1234567"))
      << Requests()[0].toStdString();
  EXPECT_TRUE(Log().isEmpty());
}

// The customer keys the number on the KIS pad: F3 asks for it, the pad's answer fills the
// number box and the amount takes the focus; a pad that refuses is told.
TEST_F(CashNetwork, KisPadKeysTheNumber) {
  giSetVan = 10;
  giSetSignPad = 1;
  orv::settings_store::SaveSetting("giSetSignNotUse", "0");
  // The simulated pad answers on a pseudo-terminal, first with a keyed number and then with a
  // failure. ORVPOS_COM7 maps port 7 to that device, so the variable's number and giSetSignPortNo
  // must agree.
  SimProcess pad("orvvansim-signpad", dir_->path(), "keyed=01099998888\nfailed", {"--pty"});
  ASSERT_FALSE(pad.Device().isEmpty());
  qputenv("ORVPOS_COM7", pad.Device().toUtf8());
  giSetSignPortNo = 7;
  frmMoneyChk f;
  Show(f);
  ASSERT_TRUE(f.cmdSignInput->isEnabled());
  QTest::keyClick(f.txtiCard, Qt::Key_F3);
  // The key press returns before the pad has answered, so the test polls for up to 3 seconds
  // instead of checking at once.
  EXPECT_TRUE(orv::van::WaitUntil([&] { return !f.txtiCard->text().isEmpty(); }, 3000));
  EXPECT_EQ(f.txtiCard->text(), "01099998888");
  EXPECT_EQ(f.focusWidget(), f.txtiGum);
  // The refusal also arrives later, so the Script is in place before the click and stays until its
  // box has been recorded.
  dlg::Script s;
  f.cmdSignInput->click();
  EXPECT_TRUE(orv::van::WaitUntil([&] { return !s.Log().isEmpty(); }, 3000));
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("싸인패드오류"));
  EXPECT_TRUE(pad.Journal().value(0).startsWith("NUMBER"));
  // The environment belongs to the whole process, so the mapping is removed before other tests
  // run.
  qunsetenv("ORVPOS_COM7");
}

}  // namespace
