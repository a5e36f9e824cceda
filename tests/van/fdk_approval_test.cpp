// The card dialog through the First Data agent program (the simulator), end to end.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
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
#include "van/van_wait.h"
#include "van/van_approval.h"

namespace dlg = orv::dialogs;
using orv::Currency;

namespace {

// Adds a view of the simulator's journal to the shared dialog fixture, so that a test can check
// which agent calls were made and in what order.
class FdkApproval : public vantest::FdkDialogTest {
 protected:
  // The journal's calls by name.
  QStringList Journal() {
    QStringList verbs;
    // A line without a blank gives -1 from indexOf, and left(-1) returns the whole line, so a bare
    // verb is kept too.
    for (const QString &l : child_->Journal()) verbs << l.left(l.indexOf(' '));
    return verbs;
  }
};

TEST_F(FdkApproval, ApprovesAndLeavesThreeRows) {
  Start();
  Approve(15000, "3");
  EXPECT_TRUE(closed_);
  EXPECT_EQ(giCardOk, 1);
  EXPECT_EQ(gtCardRet.CmitNo, "30000001");
  EXPECT_EQ(gtCardRet.CardNo, "941012******1234");
  EXPECT_EQ(gtCardRet.MeipCode, "0001");
  EXPECT_EQ(gtCardRet.Halbu, 3);
  EXPECT_EQ(gtCardRet.Gum, Currency::Won(15000));
  EXPECT_EQ(gcSetCdCount, Currency::Won(1));
  // Rows come in the order of events: the request with the amount filled to eight digits, the
  // reply, then the outcome.
  EXPECT_EQ(LogTexts(), (QStringList{"FDK_WIN4POS : 00015000", "FDK_WIN4POS_OutRet",
                                     "FDK_WIN4POS_Execute_Ok"}));
}

TEST_F(FdkApproval, DeclineSilenceAndADeadAgentEachShowTheirBox) {
  // The months text steers the simulator: 99 is declined and 98 gets no answer. Without an agent a
  // single row remains, the error outcome, because no request was sent.
  const struct {
    const char *name;
    const char *months;
    bool start;
    const char *code;
    int rows;
  } cases[] = {
      {"declined", "99", true, "8099", 3},
      {"silent", "98", true, "9999", 3},
      {"no agent", "00", false, "9998", 1},
  };
  for (const auto &c : cases) {
    // Emptied for each case, as the row counts below are per case.
    goDbPos.Execute("Delete From CardLog");
    if (c.start) {
      Start();
    } else {
      // The earlier cases left an agent running, so it must be taken down before this one.
      orv::van::CurrentCardAgent().Destroy();
    }
    dlg::Script s;
    Approve(15000, c.months);
    EXPECT_FALSE(closed_) << c.name;
    EXPECT_EQ(giCardOk, 0) << c.name;
    EXPECT_TRUE(gtCardRet.CmitNo.isEmpty()) << c.name;
    ASSERT_EQ(s.Log().size(), 1) << c.name;
    // Silence has its own title and text, since no answer is not the same as a refusal.
    EXPECT_EQ(s.Log()[0].title, QString(c.name) == "silent" ? "카드승인 확인" : "카드재승인요청") << c.name;
    EXPECT_TRUE(s.Log()[0].text.contains(QString("ErrCode [ ") + c.code)) << c.name;
    if (QString(c.name) == "silent") {
      EXPECT_TRUE(s.Log()[0].text.contains(NoChargeReplyText())) << c.name;
    }
    EXPECT_EQ(LogTexts().size(), c.rows) << c.name;
    EXPECT_EQ(LogTexts().last(), "FDK_WIN4POS_Execute_Err") << c.name;
  }
}

TEST_F(FdkApproval, AFailedStatusCallsOnlyTerm) {
  Scenario("status=-3\n");
  Start();
  dlg::Script s;
  Approve(15000, "00");
  // After the failed status no approval call may follow; TERM still has to, so that the agent is
  // closed down.
  EXPECT_EQ(Journal(), (QStringList{"STATUS", "TERM"}));
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_TRUE(s.Log()[0].text.contains("FDK_WIN4POS_Status()"));
}

TEST_F(FdkApproval, ALateReplyIsDroppedAndTheNextApprovalGoesThrough) {
  Scenario("late=600\n");
  Start();
  {
    dlg::Script s;
    Approve(15000, "00");
    EXPECT_EQ(giCardOk, 0);
  }
  // The pause outlasts the scenario's 600, so the reply arrives while nobody is waiting for it and
  // must not be taken for the next approval's.
  orv::van::Pause(700);  // the late reply arrives now
  Approve(15000, "00");
  EXPECT_EQ(giCardOk, 1);
  EXPECT_EQ(gtCardRet.CmitNo, "30000001");
}

TEST_F(FdkApproval, ZeroPayKeepsItsBarcodeAndARowThatCannotBeKeptIsNamedNotUndone) {
  Start();
  dlg::Script s;
  // Registered before F6 is pressed, because the scan form opens while that key is being handled.
  // The handler serves both scans of this test.
  s.OnForm("KzScanFrm", [](QWidget &w) {
    w.findChild<QLineEdit *>("BarScanTxt")->setText(" 8000123456789012345 ");
    static_cast<QDialog &>(w).findChild<QPushButton *>("BarEnterCmd")->click();
  });
  // The barcode's row exists already: the approval stands and the cashier is told.
  gtCardRet = {};
  {
    gtCardRet.Gum = Currency::Won(9000);
    gtPanChit.PctHab = Currency::Won(9000);
    frmCardChk form;
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);
    EXPECT_EQ(giKzPayKind, 2);
    form.StartFromMonths();
  }
  EXPECT_EQ(giCardOk, 1);
  // The card number is Z and the first 12 digits of the barcode; the full 19 digits are kept apart
  // and found again by date and approval number.
  EXPECT_EQ(gtCardRet.CardNo, "Z800012345678");
  EXPECT_EQ(ReadKzbBars(2, gtCardRet.CmitDate, gtCardRet.CmitNo), "8000123456789012345");

  QString same = "X";
  // Approval numbers count up, so a row planted under 30000002 collides with the one the second
  // payment wants to write.
  WriteKzbBars(2, gtCardRet.CmitDate, "30000002", same);
  {
    gtCardRet.Gum = Currency::Won(9000);
    frmCardChk form;
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);
    form.StartFromMonths();
  }
  EXPECT_EQ(giCardOk, 1);
  EXPECT_EQ(gtCardRet.CmitNo, "30000002");
  // Stops the test before Log()[2] is read.
  ASSERT_EQ(s.Log().size(), 3);  // two scans and the box
  EXPECT_EQ(s.Log()[2].title, "카드기록 실패");
  EXPECT_TRUE(s.Log()[2].text.contains("30000002"));
}

}  // namespace
