// The card log viewer over a day's rows, the card forms' message window, the cheque
// inquiry's boxes and checks, and the payment-barcode scan with First Data's KakaoPay.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "chit/records.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/colors.h"
#include "platform/grid.h"
#include "schema/tables.h"
#include "test_support.h"
#include "van/KzScanFrm.h"
#include "van/card_agent.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmCardCancel.h"
#include "van/frmCardChk.h"
#include "van/frmMsgBox.h"
#include "van/frmSupyoChk.h"

namespace dlg = orv::dialogs;
using orv::Currency;

namespace {

// Waits until the window is active, because later key presses go to QApplication::focusWidget(),
// which is null while no window of the program has the focus. A failed ASSERT here leaves only
// this helper, so the calling test still runs on.
void Show(QWidget &f) {
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
}

// Each test gets a fresh SQLite file holding just the CardLog table, with the working day set to
// 2024-03-15 and the checkout to 2. The state is reset before these values are set, as a later
// reset would undo them.
class CardForms : public ::testing::Test {
 protected:
  void SetUp() override {
    orv::state::ResetProgramState();
    dir_ = orvtest::MakeTempDir();
    goDbPos.Open(orvtest::NewSqliteDatabase(dir_->path(), "pos.db"));
    orv::schema::CreateTable(goDbPos, "CardLog");
    giWrkYear = 2024;
    giWrkMonth = 3;
    giWrkDay = 15;
    giSetPosNo = 2;
  }
  void TearDown() override {
    orv::clock::Reset();
    orv::state::ResetProgramState();
  }
  // Writes one log row as checkout pos would at the given time. The checkout goes back to 2
  // afterwards, but the clock stays fixed at the row's time until it is set again or TearDown
  // resets it.
  void Row(int16_t pos, const char *time, const QString &data, int16_t kind) {
    giSetPosNo = pos;
    orv::clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime::fromString(time, "HH:mm:ss")));
    CardLogRow(data, kind);
    giSetPosNo = 2;
  }
  std::unique_ptr<QTemporaryDir> dir_;
};

TEST_F(CardForms, ViewerListsTheDayOfThisCheckoutInOrder) {
  giSetVan = 5;
  // Char 28 is the ASCII field separator; the bar stands in for it to keep the messages readable.
  auto fs = [](const char *t) { return QString::fromUtf8(t).replace('|', QChar(28)); };
  // The reply is logged ahead of its request within the same second, so neither the time nor the
  // order of writing alone can give the listing expected below.
  Row(2, "10:00:05", fs("a|b|c|240315|OK|x|VISA|1"), 1);
  Row(2, "10:00:05", fs("a|b|c|1234567890123456789|x|15000"), 0);
  Row(3, "10:00:01", "other checkout", 0);
  Row(2, "10:00:02", "NICE_NICEVCAT : 00005000", 10);
  Row(2, "09:00:00", "SMT_SendToVCat : 00015000", 0);
  // The clock moves to the 16th while the working day stays the 15th: the row below is dated by
  // the clock, yet the viewer must open on the working day.
  orv::clock::SetFixed(QDateTime(QDate(2024, 3, 16), QTime(8, 0)));
  CardLogRow("next day", 0);
  frmCardCancel f;
  orv::Grid *g = f.vaSpread1;
  // Six rows were written and three count: checkout 3's row, the row of kind 10 and the next day's
  // row are left out.
  ASSERT_EQ(g->MaxRows(), 3);
  EXPECT_EQ(g->CellValue(1, 7), QStringLiteral("카드사에 요청"));  // in words, not the call's name
  EXPECT_EQ(g->CellValue(1, 4), "15000");
  // The mask keeps the first six digits and digits 13 to 16 of the 19 sent, so the number ends in
  // 3456 and not in 6789.
  EXPECT_EQ(g->CellValue(2, 1), "123456******3456");  // the request before its reply, masked
  EXPECT_EQ(g->CellValue(3, 1), QStringLiteral("승인응답"));
  EXPECT_EQ(g->CellValue(3, 2), "24.03.15");
  EXPECT_EQ(g->CellValue(3, 6), "0001");
  for (int row : {1, 2, 3}) {
    // Compares two truths: column 5 has the yellow background on the request rows 1 and 2, and
    // must not have it on the reply in row 3.
    g->SetRow(row);
    g->SetCol(5);
    EXPECT_EQ(g->BackColor() == orv::colors::Rgb(255, 255, 128), row != 3) << row;
  }
  // Another day lists that day.
  f.dtpDate->setDate(QDate(2024, 3, 16));
  EXPECT_EQ(g->MaxRows(), 1);
  EXPECT_EQ(g->CellValue(1, 7), QStringLiteral("카드사에 요청"));
}

TEST_F(CardForms, AFailingListingIsToldAndLeavesTheGridEmpty) {
  goDbPos.Execute("Drop Table CardLog");
  // The script has to stand before the form is built, since the listing runs, and fails, in the
  // form's constructor.
  dlg::Script s;
  frmCardCancel f;
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("카드승인조회"));
  EXPECT_TRUE(s.Log()[0].text.startsWith(QStringLiteral("오류번호 : ")));
  EXPECT_EQ(f.vaSpread1->MaxRows(), 0);
}

TEST_F(CardForms, MessageWindowShowsOneMessageAtATime) {
  dlg::Script s;
  int shown = 0;
  // The handler runs while the window is open, so the checks of the open state sit inside it. The
  // count proves that it ran at all, and that the nested call below opened no second window.
  s.OnForm("frmMsgBox", [&](QWidget &w) {
    auto &m = static_cast<frmMsgBox &>(w);
    ++shown;
    EXPECT_EQ(giMsgBoxOpen, 1);
    EXPECT_EQ(m.windowTitle(), QStringLiteral("재승인요청"));
    EXPECT_EQ(m.MeMsgLbl->text(), QStringLiteral("* 승인을 다시 하세요 !"));
    ShowCardMsgBox(nullptr, "second", "dropped");  // the open window keeps its texts
    EXPECT_EQ(gsMsgBoxTitle, QStringLiteral("재승인요청"));
    QTest::keyClick(m.MeCloseCmd, Qt::Key_Return);
  });
  ShowCardMsgBox(nullptr, QStringLiteral("재승인요청"), QStringLiteral("* 승인을 다시 하세요 !"));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(giMsgBoxOpen, 0);
}

TEST_F(CardForms, MessageWindowClosedByItsCloseBoxOrByTheTicksClick) {
  dlg::Script s;
  s.OnForm("frmMsgBox", [](QWidget &w) { w.close(); });
  ShowCardMsgBox(nullptr, "a", "b");
  EXPECT_EQ(giMsgBoxOpen, 0);
  bool closedByTick = false;
  dlg::Script t;
  t.OnForm("frmMsgBox", [&](QWidget &w) {
    auto &m = static_cast<frmMsgBox &>(w);
    EXPECT_TRUE(m.Timer1->isActive());
    // The tick looks at where the pointer is, so the pointer is put over the close button before
    // the timer's handler is called by hand.
    QCursor::setPos(m.MeCloseCmd->mapToGlobal(m.MeCloseCmd->rect().center()));
    m.Timer1_Timer();
    closedByTick = !m.isVisible();
    // If the tick did not close the window, it is closed here, so that the call showing it can
    // return and the test fails instead of hanging.
    if (!closedByTick) m.reject();
  });
  ShowCardMsgBox(nullptr, "c", "d");
  EXPECT_TRUE(closedByTick);
  EXPECT_EQ(giMsgBoxOpen, 0);
}

TEST_F(CardForms, ChequeBoxesAndChecks) {
  giSetVan = 3;
  frmSupyoChk f;
  Show(f);
  EXPECT_TRUE(f.opt1->isChecked());
  EXPECT_TRUE(f.opt10->isChecked());
  EXPECT_FALSE(f.txtSuGum->isVisibleTo(&f));
  {
    dlg::Script s;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("* 수표번호가 입력되지 않았습니다 !")});
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("필수항목 입력오류"));
  }
  // Letters and dashes are dropped as the text changes, and the length box counts what is left:
  // four digits.
  f.txtSuNo->setText("12a-34");
  EXPECT_EQ(f.txtSuNo->text(), "1234");
  EXPECT_EQ(f.txtSuNoLen->text(), "4");
  f.txtSuNo->clear();
  EXPECT_EQ(f.txtSuNoLen->text(), "");
  f.opt2->setChecked(true);
  EXPECT_TRUE(f.txtSuGum->isVisibleTo(&f));
  f.txtSuGum->setText("12a");
  EXPECT_EQ(f.txtSuGum->text(), "12");
  f.txtSuGum->clear();
  // An emptied amount falls back to 0, whereas the length of an emptied cheque number is shown as
  // blank.
  EXPECT_EQ(f.txtSuGum->text(), "0");
  // With a number of 14 digits the first check passes, so the next F2 gets as far as the missing
  // account.
  f.txtSuNo->setText("12345678012345");
  {
    dlg::Script s;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("* 계좌번호가 입력되지 않았습니다 !")});
  }
  // No network: nothing is sent and the box says so; the date went as 000000 and the focus
  // is in the account.
  f.txtGNo->setText("123456");
  {
    dlg::Script s;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("* 설정된 카드사는 수표조회를 지원하지 않습니다 !")});
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("수표조회"));
  }
  EXPECT_EQ(f.txtBalDate->text(), "000000");
  EXPECT_EQ(f.focusWidget(), f.txtGNo);
  EXPECT_TRUE(f.txtSuNo->isEnabled());
  EXPECT_TRUE(f.lblMsg1->text().isEmpty());
  // The resident-number tool: a wrong number is told, a right one closes the dialog.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  EXPECT_TRUE(f.fraJuminChk->isVisibleTo(&f));
  f.txtJuminNo->setText("8001011234567");
  {
    dlg::Script s;
    QTest::keyClick(f.txtJuminNo, Qt::Key_Return);
    EXPECT_EQ(s.Texts(), QStringList{QStringLiteral("* 주민번호가 잘못되었습니다 !")});
  }
  // Only the last digit differs from the wrong number. By the standard checksum, the first twelve
  // digits weighted 2 to 9 and then 2 to 5 add up to 122; 122 mod 11 is 1, and 11 - 1 = 10 leaves
  // the check digit 0, so 7 is refused.
  f.txtJuminNo->setText("8001011234560");
  QTest::keyClick(f.txtJuminNo, Qt::Key_Return);
  EXPECT_FALSE(f.isVisible());
}

// Adds a simulated card agent to the fixture. SetCardAgent takes ownership, so agent_ is a plain
// pointer fetched before the move, to be used only until TearDown puts a new agent in place. That
// replacement also keeps one test's replies and results from reaching the next.
class KzScan : public CardForms {
 protected:
  void SetUp() override {
    CardForms::SetUp();
    auto agent = std::make_unique<orv::van::SimulatedCardAgent>();
    agent_ = agent.get();
    orv::van::SetCardAgent(std::move(agent));
    gsSaupNo = "1234567890";
    gsSetDanId = "DAN1";
    gcKzReqGum = Currency::Won(15000);
  }
  void TearDown() override {
    orv::van::SetCardAgent(std::make_unique<orv::van::SimulatedCardAgent>());
    CardForms::TearDown();
  }
  // Scans text and presses 확인; whether the dialog closed.
  bool Scan(KzScanFrm &f, const QString &text) {
    f.BarScanTxt->setText(text);
    f.BarEnterCmd->click();
    return !f.isVisible();
  }
  orv::van::SimulatedCardAgent *agent_ = nullptr;
};

TEST_F(KzScan, ScansGoBackAsTheyAreWithoutFirstDataKakaoPay) {
  // Pairs of network and payment kind, 1 being KakaoPay and 2 ZeroPay. First Data (4) appears with
  // ZeroPay only, as its KakaoPay is the one that asks the agent.
  const std::pair<int16_t, int16_t> cases[] = {{4, 2}, {5, 1}, {10, 1}, {1, 2}};
  for (const auto &[van, kind] : cases) {
    giSetVan = van;
    giKzPayKind = kind;
    KzScanFrm f;
    Show(f);
    EXPECT_EQ(f.BarTitleLbl->text(), kind == 1 ? QStringLiteral("카카오페이 바코드 스캔")
                                               : QStringLiteral("제로페이 바코드 스캔"));
    EXPECT_FALSE(Scan(f, "   "));  // blanks only count as empty
    EXPECT_TRUE(Scan(f, " 8000123 "));
    EXPECT_EQ(gsKzBarcode, "8000123");
  }
  EXPECT_TRUE(agent_->Calls().isEmpty());
  giKzPayKind = 1;
  KzScanFrm f;
  Show(f);
  QTest::keyClick(f.BarScanTxt, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  // The loop left 8000123 in the global, so an empty value shows that a cancelled scan does not
  // hand back the previous barcode.
  EXPECT_EQ(gsKzBarcode, "");
}

TEST_F(KzScan, FirstDataKakaoPayHandsBackItsTransactionNumber) {
  giSetVan = 4;
  giKzPayKind = 1;
  auto &reply = agent_->Reply();
  reply["응답코드"] = "0000";
  reply["거래고유번호"] = "TU0001";
  // The blanks and the amount's comma and decimals are deliberate: the kind must come back as C,
  // and 1,200.50 as 1200 won.
  reply["카카오구분"] = " C ";
  reply["할인금액"] = "1,200.50";
  KzScanFrm f;
  Show(f);
  EXPECT_TRUE(Scan(f, "2810000001"));
  // The agent's transaction number takes the place of the scanned code, which goes out only as the
  // request's input.
  EXPECT_EQ(gsKzBarcode, "TU0001");
  EXPECT_EQ(f.BarDispLbl->text(), "TU0001");
  EXPECT_EQ(gsKzKakaoGbn, "C");
  EXPECT_EQ(gcKzDcGum, Currency::Won(1200));
  const QStringList calls = agent_->Calls();
  for (const char *in : {"Input:거래구분=KAO", "Input:업무구분=I", "Input:사업자번호=1234567890",
                         "Input:제품일련번호=DAN1", "Input:요청금액=15000", "Input:바코드번호=2810000001"})
    EXPECT_TRUE(calls.contains(QString::fromUtf8(in))) << in;
  // The session with the agent is ended as the last call, after the reply has been read.
  EXPECT_EQ(calls.last(), "Term");
}

TEST_F(KzScan, AnEmptyOrGarbledCodeIsARefusal) {
  giSetVan = 4;
  giKzPayKind = 1;
  // 0000x begins like the approval code 0000, so a comparison of the first four characters would
  // wrongly accept it.
  for (const char *code : {"", "OK", "0000x"}) {
    agent_->Reply()["응답코드"] = QString::fromUtf8(code);
    // The refused reply carries a discount all the same, so the zero expected below proves that it
    // is not taken over.
    agent_->Reply()["할인금액"] = "500";
    agent_->Reply()["카카오구분"] = "C";
    KzScanFrm f;
    Show(f);
    dlg::Script s;
    EXPECT_FALSE(Scan(f, "2810000001")) << code;
    ASSERT_EQ(s.Log().size(), 1);
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("카드재승인요청"));
    // After a refusal the dialog stays open with an empty box and a working button, ready for
    // another scan.
    EXPECT_TRUE(f.BarScanTxt->text().isEmpty());
    EXPECT_TRUE(f.BarEnterCmd->isEnabled());
    EXPECT_EQ(gsKzBarcode, "");
    EXPECT_TRUE(gcKzDcGum.IsZero());
  }
  // An agent that is not there: 9998 with the Status step's text.
  agent_->SetResult("Status", -1);
  KzScanFrm f;
  Show(f);
  dlg::Script s;
  EXPECT_FALSE(Scan(f, "2810000001"));
  ASSERT_EQ(s.Texts().size(), 1);
  EXPECT_TRUE(s.Texts()[0].contains("ErrCode [ 9998 ]"));
  EXPECT_TRUE(s.Texts()[0].contains("FDK_WIN4POS_Status()"));
}

}  // namespace
