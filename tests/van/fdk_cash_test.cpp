// Cash receipts through the First Data agent program (the simulator): the inputs of the
// "CSH" transaction, the card log, approval and the failures before and at the send.
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "chit/pan_money.h"
#include "platform/dialogs.h"
#include "van/card_agent.h"
#include "van/cash_receipt.h"
#include "van/frmCardChk.h"
#include "van/frmMoneyChk.h"
#include "van/van_wait.h"
#include "money_fixture.h"
#include "sim_process.h"

namespace dlg = orv::dialogs;
using orv::Currency;
using namespace moneytest;
using Inputs = QList<QPair<QString, QString>>;

namespace {

// The sign of the amount chooses between issue and cancellation. For -15000 the amount and tax go
// out positive, 취소구분 is added, and the date 20240115 is cut to 240115. The use code is 97 or 98 by
// saup when there is an identity, 01 for an issue without one, and 00 for this cancellation.
TEST(FdkCashInputs, IssueCancelAndTheUseCode) {
  gsSaupNo = "1234567890";
  gsSetDanId = "DAN1";
  auto in = [](int gum, int vat, const char *id, int saup) {
    CashReceiptInput i;
    i.gum = Currency::Won(gum);
    i.vat = Currency::Won(vat);
    i.idNo = id;
    i.saup = int16_t(saup);
    // The original approval is filled in for issues too, which proves that a positive amount
    // leaves it out of the inputs.
    i.cancelNo = "123456789";
    i.cancelDate = "20240115";
    return i;
  };
  const Inputs head{{"사업자번호", "1234567890"}, {"제품일련번호", "DAN1"}, {"요청금액", "15000"},
                    {"봉사료", "0"}, {"세금", "1364"}};
  Inputs consumer{{"거래구분", "CSH"}};
  consumer += head;
  consumer += Inputs{{"사용구분", "97"}, {"식별번호", "01012345678"}};
  Inputs business{{"거래구분", "CSH"}};
  business += head;
  business += Inputs{{"사용구분", "98"}, {"식별번호", "0101234567890"}};
  Inputs noId{{"거래구분", "CSH"}};
  noId += head;
  noId += Inputs{{"사용구분", "01"}};
  Inputs cancel{{"거래구분", "CSH"}, {"취소구분", "Y"}};
  cancel += head;
  cancel += Inputs{{"원거래일자", "240115"}, {"원승인번호", "123456789"}, {"사용구분", "00"}};
  EXPECT_EQ(FdkCashInputs(in(15000, 1364, "01012345678", 0)), consumer);
  EXPECT_EQ(FdkCashInputs(in(15000, 1364, "01012345678901", 1)), business) << "13 characters of 14";
  // Without an identity the 식별번호 input is left out altogether, not sent empty, and 01 is used even
  // though saup is 1.
  EXPECT_EQ(FdkCashInputs(in(15000, 1364, "", 1)), noId);
  EXPECT_EQ(FdkCashInputs(in(-15000, -1364, "", 0)), cancel);
  gsSaupNo.clear();
  gsSetDanId.clear();
}

// Runs the cash receipt form against a simulated agent. SetUp creates the simulator's files and
// the agent object, but a test must call Start() before it commits a receipt.
class FdkCash : public MoneyChkForm {
 protected:
  void SetUp() override {
    MoneyChkForm::SetUp();
    Shop();
    giSetVan = 4;
    gsSaupNo = "1234567890";
    gsSetDanId = "DAN1";
    orv::van::Timeouts() = {3000, 400, 400, 400, 0};
    files_ = std::make_unique<vantest::ChildSimFiles>(dir_->path());
    agent_ = std::make_unique<vantest::FdkAgentSim>();
  }
  void TearDown() override {
    // The agent goes before the files it works with, and both go before the base fixture, which
    // owns the directory they were made in.
    agent_.reset();
    files_.reset();
    MoneyChkForm::TearDown();
  }
  void Start(const QString &scenario = {}) {
    // The scenario has to be written before the agent starts. A failed ASSERT here leaves just
    // this helper; the calling test is marked failed but runs on.
    ASSERT_TRUE(files_->Scenario(scenario));
    ASSERT_TRUE(agent_->Start());
  }
  QStringList Journal() { return files_->Journal(); }
  QStringList Log() {
    QStringList out;
    // Each row becomes "text/kind" in ClgChtNo order, for example "FDK_WIN4POS : 00015000/10", so
    // one comparison covers text, kind and sequence.
    auto rs = goDbPos.OpenRecordset("Select ClgData, ClgGbn From CardLog Order By ClgChtNo");
    for (; !rs.Eof(); rs.MoveNext())
      out << rs.Field("ClgData").toString().trimmed() + "/" + rs.Field("ClgGbn").toString();
    return out;
  }
  void Commit(frmMoneyChk &f, const QString &amount, const QString &id = {}) {
    f.txtiCard->setText(id);
    f.txtiGum->setText(amount);
    // The key is sent straight to the card box, so it does not matter which control has the focus.
    QTest::keyClick(f.txtiCard, Qt::Key_F1);
  }
  std::unique_ptr<vantest::ChildSimFiles> files_;
  std::unique_ptr<vantest::FdkAgentSim> agent_;
};

TEST_F(FdkCash, IssuesAndHandsTheReceiptToTheForm) {
  Start();
  frmMoneyChk f;
  Show(f);
  Commit(f, "15000", "01012345678");
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(Log(), (QStringList{"FDK_WIN4POS : 00015000/10", "FDK_WIN4POS_OutRet/11",
                                "FDK_WIN4POS_Execute_Ok/12"}));
  // The form is closed but still in scope, so its members can be read.
  EXPECT_EQ(f.msMoneyTermNo, "DAN1");
  // The first three and last four characters stay: 01012345678 becomes 010****5678. On the receipt
  // these 11 characters follow 17 blanks, which right-aligns them in 28 columns.
  EXPECT_EQ(f.msMoneyMemberNo, "010****5678") << "the typed identity, masked";
  EXPECT_EQ(PrintedLine("회원번호"), "회원번호  : " + QString(17, ' ') + "010****5678");
  EXPECT_EQ(gtPanMoney.PmoCmitNo, "30000001");
  EXPECT_EQ(gtPanChit.PctSss5, 1);
  EXPECT_EQ(gcSetCdCount, Currency()) << "the cash receipt raises no request number";
  EXPECT_EQ(jobs_.size(), 1);
}

TEST_F(FdkCash, FailuresBeforeAtAndAfterTheSend) {
  // One agent serves all three cases, and each request takes the next scenario line, so the table
  // below must keep the order of these lines.
  Start("status=1\nexecute=-5 msg=단말기오류\ncode=\n");
  const struct {
    const char *name, *text;
    QStringList rows;
  } cases[] = {
      {"status", "ErrCode [ 9998 ] - Call Dll :: FDK_WIN4POS_Status()\r\n결과 : 실패(1)",
       {"FDK_WIN4POS_Execute_Err/12"}},
      {"execute", "ErrCode [ 9999 ] - Call Dll :: FDK_WIN4POS_Execute()\r\n결과[-5] : 단말기오류",
       {"FDK_WIN4POS : 00015000/10", "FDK_WIN4POS_OutRet/11", "FDK_WIN4POS_Execute_Err/12"}},
      {"empty code", "ErrCode [  ] - ",
       {"FDK_WIN4POS : 00015000/10", "FDK_WIN4POS_OutRet/11", "FDK_WIN4POS_Execute_Err/12"}},
  };
  for (const auto &c : cases) {
    // Each case compares the whole log, so the rows of the one before must go.
    goDbPos.Execute("Delete From CardLog");
    frmMoneyChk f;
    Show(f);
    dlg::Script s;
    Commit(f, "15000");
    EXPECT_TRUE(f.isVisible()) << c.name;
    ASSERT_EQ(s.Log().size(), 1) << c.name;
    EXPECT_EQ(s.Log()[0].title, "재승인요청");
    EXPECT_TRUE(s.Log()[0].text.contains(QString::fromUtf8(c.text))) << c.name << s.Log()[0].text.toStdString();
    EXPECT_EQ(Log(), c.rows) << c.name;
    EXPECT_TRUE(f.msMoneyTermNo.isEmpty());
    EXPECT_TRUE(gtPanMoney.PmoCmitNo.isEmpty()) << c.name;
  }
  // These two lines belong to the first case: TERM follows STATUS directly, with no transaction
  // opened between them.
  EXPECT_TRUE(Journal().value(0).startsWith("STATUS"));
  EXPECT_TRUE(Journal().value(1).startsWith("TERM")) << "a failed Status still ends the request";
}

}  // namespace
