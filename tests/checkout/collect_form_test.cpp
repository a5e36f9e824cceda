/*
 * Drives the credit collection screen with real key presses and checks what reaches the databases.
 * Two pure text helpers are tested first; the form tests then share a fixture that selects partner
 * 88001 through the sale globals, which the screen reads. Card money passes either through a
 * replaceable callback or through the real card form answered by a script, and in both cases the
 * approval travels in the global gtCardRet. After each attempt the rows in PanChit2403 tell
 * whether a collection was booked, and the form's Saved() and visibility tell whether the cashier
 * may try again.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "../chit/chit_fixture.h"
#include "../chit/sale_fill.h"
#include "cash_form_fixture.h"
#include "checkout/frmOiReturn.h"
#include "checkout/lists_text.h"
#include "chit/pair_commit.h"
#include "chit/records.h"
#include "core/card_ret.h"
#include "core/pos_settings.h"
#include "van/frmCardChk.h"
#include "platform/dialogs.h"
#include "sale/sale_globals.h"

using orv::Currency;
using orv::checkout::frmOiReturn;

TEST(AmountBox, KeepsDigitsAndMinusAndGroupsThousands) {
  // The text is stripped and grouped afresh, so 12,3456 gives 123,456. A lone minus stays, or no
  // negative amount could be started; a zero becomes an empty box; and the decimal point is
  // dropped like a letter, which turns 1.5 into 15.
  const struct {
    const char *typed, *shown;
  } cases[] = {
      {"12345", "12,345"}, {"12,3456", "123,456"}, {"12a3", "123"}, {"-5000", "-5,000"},
      {"-", "-"},          {"", ""},              {"0", ""},       {"9999999999", "9,999,999,999"},
      {"1.5", "15"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(orv::checkout::AmountBoxText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown))
        << c.typed;
  // With a balance of 100000, 30000 of it from today and 20000 collected, the balance before today
  // is 100000 - 30000 = 70000 and what remains is 100000 - 20000 = 80000. These texts carry no
  // commas.
  const auto t = orv::checkout::BalanceToTexts(Currency::Won(100000), Currency::Won(30000),
                                               Currency::Won(20000));
  EXPECT_EQ(t.oiHab, "20000");
  EXPECT_EQ(t.before, "70000");
  EXPECT_EQ(t.now, "30000");
  EXPECT_EQ(t.resent, "80000");
}

class CollectForm : public chittest::ChitFixture {
 protected:
  void SetUp() override {
    ChitFixture::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it is checked
    // here before the databases are used.
    if (IsSkipped() || HasFatalFailure()) return;
    chittest::SetOption("PosChitNoSeq", 1);
    orv::chit::EnsurePairTables();
    goDbMain.Execute("Insert Into TrsCode(TcdKey, TcdNo, TcdName) Values(88001, 88001, 'Partner')");
    gcTcdKey = Currency::Won(88001);
    gcTcdNo = Currency::Won(88001);
    gsTcdName = "Partner";
    gcLogPsnKey = Currency::Won(5);
  }
  void TearDown() override {
    // The card form callback is global, so the one in place before the test is put back for the
    // tests that follow.
    if (fake_) orv::checkout::SetCollectCardForm(std::move(*fake_));
    ChitFixture::TearDown();
  }
  void FakeCardForm(orv::checkout::CollectCardForm f) {
    auto old = orv::checkout::SetCollectCardForm(std::move(f));
    // Only the first callback replaced is kept. A second call in the same test would otherwise
    // save the earlier fake as the one to restore.
    if (!fake_) fake_ = std::move(old);
  }
  std::optional<orv::checkout::CollectCardForm> fake_;
  // A chit of the partner: credit amount, collected amount, date, sent, kind.
  void Chit(int no, int oisang, int rgum, const QString &date, int junsong, int sss2 = 0) {
    // The year, month and table are fixed, and only the day is cut from the date's last two
    // digits, so date must lie in March 2024.
    goDbMain.Execute(
        "Insert Into PanChit2403(PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, "
        "PctPsnKey, PctTrsKey, PctOiSang, PctRGum, PctJunsong, PctSss2) Values(2024, 3, " +
        QString::number(date.right(2).toInt()) + ", '" + date + "', " + QString::number(no) +
        ", 1, 1, 88001, " + QString::number(oisang) + ", " + QString::number(rgum) + ", " +
        QString::number(junsong) + ", " + QString::number(sss2) + ")");
  }
  std::unique_ptr<frmOiReturn> Open() {
    auto f = std::make_unique<frmOiReturn>();
    EXPECT_TRUE(f->Form_Load());
    f->show();
    return f;
  }
  // Selecting everything first makes the typed text replace what the box held.
  static void Type(QLineEdit *box, const QString &text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
};

TEST_P(CollectForm, FourFiguresFromTheLedgerAndTheSentChits) {
  {
    // This form lives in its own block, so it is gone before the rows are added; the form opened
    // later reads them at load.
    auto f = Open();  // nothing on file: every box keeps its "0"
    for (QLineEdit *b : {f->txtBefore, f->txtNow, f->txtOiHab, f->txtResent})
      EXPECT_EQ(b->text(), "0") << b->objectName().toStdString();
    EXPECT_EQ(f->windowTitle(), "외매회수");
    EXPECT_EQ(f->lblTsName->text(), "Partner");
  }
  goDbMain.Execute(
      "Insert Into TrsMast2403(TmsYear, TmsMon, TmsTrsKey, TmsDay, TmsDate, TmsMiMiji, "
      "TmsMcMisu) Values(2024, 3, 88001, 1, '20240301', 10000, 110000)");
  goDbMain.Execute(  // another month's ledger row in the same table counts nowhere
      "Insert Into TrsMast2403(TmsYear, TmsMon, TmsTrsKey, TmsDay, TmsDate, TmsMiMiji, "
      "TmsMcMisu) Values(2024, 2, 88001, 1, '20240201', 0, 999000)");
  Chit(1, 20000, 20000, "20240310", 1);      // earlier this month
  Chit(2, 30000, 30000, "20240315", 1);      // today
  Chit(3, 0, 15000, "20240312", 1, 9);       // a collection
  // The unsent rows carry amounts of their own, 70000 and 5000, so counting either would shift the
  // figures below.
  Chit(4, 70000, 70000, "20240315", 0);      // unsent: nowhere
  Chit(5, 0, 5000, "20240315", 0, 9);        // unsent collection: nowhere
  // The 50000 in B is the credit of sent chits 1 and 2. Before today is B - T = 150000 - 30000 =
  // 120000, and the remainder is B - C = 150000 - 15000 = 135000.
  auto f = Open();
  // B = 110000 - 10000 + 50000 = 150000; T = 30000; C = 15000.
  EXPECT_EQ(f->txtBefore->text(), "120,000");
  EXPECT_EQ(f->txtNow->text(), "30,000");
  EXPECT_EQ(f->txtOiHab->text(), "15,000");
  EXPECT_EQ(f->txtResent->text(), "135,000");
}

TEST_P(CollectForm, TypingCashAndEnterSavesAndClosesEscSavesNothing) {
  {
    auto f = Open();
    Type(f->txtOiIpgum, "12a345");
    EXPECT_EQ(f->txtOiIpgum->text(), "12,345");
    QTest::keyClick(f->txtOiIpgum, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->Saved());
  }
  EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
  {
    orv::dialogs::Script script;
    auto f = Open();
    Type(f->txtOiIpgum, "123456789012345");  // the 14th character is refused
    // One box is expected for the whole run of fifteen digits, not one for each digit past the
    // limit.
    EXPECT_EQ(script.Texts(), QStringList{"입력된 숫자가 범위를 넘었습니다."});
    EXPECT_TRUE(f->txtOiIpgum->text().size() < 14);
    // Enter on a zero must leave the form open, and the same form then takes the 50000.
    Type(f->txtOiIpgum, "0");
    QTest::keyClick(f->txtOiIpgum, Qt::Key_Return);  // nothing to save
    EXPECT_TRUE(f->isVisible());
    Type(f->txtOiIpgum, "50000");
    QTest::keyClick(f->txtOiIpgum, Qt::Key_Return);
    EXPECT_TRUE(f->Saved());
    EXPECT_FALSE(f->isVisible());
  }
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctSss2=9 AND PctMoney=50000 AND PctTrsKey=88001"), 1);
  EXPECT_EQ(Count(goDbMain, "PosLogs2403", "PlgSel=107"), 1);
}

TEST_P(CollectForm, OnlyACardFormThatApprovedBooksACardCollection) {
  int calls = 0;
  bool approve = false;
  FakeCardForm([&](int fkey) {
    ++calls;
    // The amount is in gtCardRet.Gum before the callback runs. The typed -30000 arrives there as a
    // plain 30000, except when the callback is given 3.
    EXPECT_EQ(gtCardRet.Gum, fkey == 3 ? Currency::Won(-30000) : Currency::Won(30000));
    gtCardRet.CmitNo = "C1";  // a form that filled the record but did not approve
    gtCardRet.CardNo = "4321";
    gtPanList.PclSss2 = 1;
    // The record is filled in whether or not approve is set, so the return value is all that
    // separates the two attempts. A screen that judged by CmitNo would book the first one.
    return approve;
  });
  orv::dialogs::Script script;
  auto f = Open();
  // A disabled Qt widget takes neither focus nor keys, so the card box is enabled by hand before
  // typing.
  f->txtOiIpCard->setEnabled(true);
  Type(f->txtOiIpCard, "-30000");
  QTest::keyClick(f->txtOiIpCard, Qt::Key_F2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
  EXPECT_TRUE(f->txtOiIpgum->isEnabled());  // back to cash
  EXPECT_FALSE(f->txtOiIpCard->isEnabled());

  approve = true;
  // The key goes to the cash box, the one now enabled, and no amount is typed again; the chit must
  // still carry the -30000 of the first attempt.
  QTest::keyClick(f->txtOiIpgum, Qt::Key_F4);  // an approved cancellation
  EXPECT_TRUE(f->Saved());
  EXPECT_EQ(Count(goDbMain, "PanChit2403",
                  "PctSss2=9 AND PctCard=-30000 AND PctMoney=0 AND PctCmitNo='C1'"),
            1);
  // The PclSss2 that the fake put in gtPanList must come out in the saved row.
  EXPECT_EQ(Count(goDbMain, "PanList2403", "PclSss2=1"), 1);
  EXPECT_EQ(Count(goDbMain, "PosLogs2403"), 0);  // a card collection logs nothing
}

TEST_P(CollectForm, NoCardNetworkOnlyMovesToTheCardBoxAndABadBusinessNumberCloses) {
  // With 3 there is no card network: F2 only swaps the enabled box, and Enter books the amount
  // with an empty approval number.
  giSetVan = 3;
  auto f = Open();
  QTest::keyClick(f->txtOiIpgum, Qt::Key_F2);
  EXPECT_TRUE(f->txtOiIpCard->isEnabled());
  EXPECT_FALSE(f->txtOiIpgum->isEnabled());
  Type(f->txtOiIpCard, "7000");
  QTest::keyClick(f->txtOiIpCard, Qt::Key_Return);
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCard=7000 AND PctCmitNo=''"), 1);

  giSetVan = 2;
  // Character 28 separates the fields. The second, 1234567890, differs from the ComSaupNo inserted
  // below, which is what makes F2 close the screen.
  gsGMDown = QString("a") + QChar(28) + "1234567890";
  goDbMain.Execute("Insert Into ComCode(ComName, ComSaupNo) Values('Shop', '9999999999')");
  orv::dialogs::Script script;
  auto g = Open();
  QTest::keyClick(g->txtOiIpgum, Qt::Key_F2);
  EXPECT_EQ(script.Texts(), QStringList{"카드설정파일에 문제가있습니다."});
  EXPECT_FALSE(g->isVisible());
  // The one chit is the 7000 saved by the first form; the second form added none.
  EXPECT_EQ(Count(goDbMain, "PanChit2403"), 1);
}

TEST_P(CollectForm, TheCardFormsServeTheCollectionAndAnAbandonedOneSavesNothing) {
  // The leftover approval is the trap: if the screen took a filled CmitNo for success, escaping
  // from the card form would book 25000 under OLD.
  gtCardRet.CmitNo = "OLD";  // an approval kept from an earlier failed save
  gtCardRet.CardNo = "1111";
  orv::dialogs::Script script;
  script.OnForm("frmCardChk", [](QWidget &form) { QTest::keyClick(&form, Qt::Key_Escape); });
  auto f = Open();
  EXPECT_EQ(giCardCallMode, 1);
  f->txtOiIpCard->setEnabled(true);
  Type(f->txtOiIpCard, "25000");
  QTest::keyClick(f->txtOiIpCard, Qt::Key_F2);
  EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
  EXPECT_TRUE(f->isVisible());

  orv::dialogs::Script approve;
  approve.OnForm("frmCardChk", [](QWidget &form) {
    EXPECT_EQ(static_cast<frmCardChk &>(form).txtiGum->text(), "25,000");
    // The helper reads the amount back from the form's own box, so the chit's PctCard also depends
    // on the screen having passed 25,000 on correctly.
    cashtest::AcceptCardChk(form, "TEST1");
  });
  f->txtOiIpCard->setEnabled(true);
  Type(f->txtOiIpCard, "25000");
  QTest::keyClick(f->txtOiIpCard, Qt::Key_F2);
  EXPECT_TRUE(f->Saved());
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCard=25000 AND PctCmitNo LIKE 'TEST%'"), 1);
}

// A save that ends in an error of any kind gives the screen back to the cashier, who can
// save again.
TEST_P(CollectForm, AnErrorThatIsNotAFailedResultLeavesTheScreenAlive) {
  // A std::runtime_error is thrown instead of a DbError, so a save that caught only database
  // errors would let it escape into the key handler.
  orv::chit::SetPairStepHook([](const char *step) {
    if (QLatin1String(step) == QLatin1String("main-commit")) throw std::runtime_error("lost");
  });
  auto f = Open();
  {
    orv::dialogs::Script script;
    Type(f->txtOiIpgum, "50000");
    QTest::keyClick(f->txtOiIpgum, Qt::Key_Return);
    ASSERT_EQ(script.Texts().size(), 1);
    EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("외매회수를 저장하지 못했습니다")))
        << script.Texts()[0].toStdString();
  }
  // The hook must go before the retry, or the second save would fail at the same step.
  orv::chit::SetPairStepHook({});
  EXPECT_FALSE(f->Saved());
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(f->txtOiIpgum->isEnabled());
  EXPECT_TRUE(f->txtOiIpCard->isEnabled()) << "both boxes take the collection again";
  EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
  // Enter alone is enough, since the failed save left the 50000 in the box.
  QTest::keyClick(f->txtOiIpgum, Qt::Key_Return);
  EXPECT_TRUE(f->Saved());
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctMoney=50000"), 1);
}

// The walk-in partner 88000 has no collection: the screen does not open, in words; shown all the
// same (a caller that skipped its load), no card key reaches a card form or the network, with a
// card network or without, and Enter saves nothing.
TEST_P(CollectForm, TheWalkInPartnerGetsNoCollectionAndNoCardMoney) {
  goDbMain.Execute("Insert Into TrsCode(TcdKey, TcdNo, TcdName) Values(88000, 88000, '일반소매')");
  gcTcdKey = gcTcdNo = Currency::Won(88000);
  gsTcdName = QStringLiteral("일반소매");
  int calls = 0;
  // This fake would approve anything, so a key that got through would show in calls and could also
  // book a chit.
  FakeCardForm([&](int) {
    ++calls;
    gtCardRet.CmitNo = "C1";
    gtCardRet.CardNo = "4321";
    return true;
  });
  {
    orv::dialogs::Script script;
    // The form is built directly because Open() expects Form_Load to succeed.
    frmOiReturn f;
    EXPECT_FALSE(f.Form_Load());
    ASSERT_EQ(script.Texts().size(), 1);
    EXPECT_TRUE(script.Texts()[0].contains(QStringLiteral("거래처가 선택되지 않았습니다")))
        << script.Texts()[0].toStdString();
  }
  // Setting 3 books card money without a card form, so a refusal placed only in front of that form
  // would miss it. Both settings are tried for this reason.
  for (const int van : {1, 3}) {
    SCOPED_TRACE(van == 3 ? "no card network" : "a card network");
    giSetVan = van;
    orv::dialogs::Script script;
    frmOiReturn f;
    f.show();
    f.txtOiIpCard->setEnabled(true);
    Type(f.txtOiIpCard, "30000");
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
      QTest::keyClick(f.txtOiIpCard, key);
    EXPECT_EQ(calls, 0) << "no card form";
    // Three keys give three boxes, one refusal each, and every one must tell the cashier that
    // nothing was sent.
    ASSERT_EQ(script.Texts().size(), 3);
    for (const QString &text : script.Texts())
      EXPECT_TRUE(text.contains(QStringLiteral("카드사에 아무것도 보내지 않았습니다"))) << text.toStdString();
    // With the log emptied, the count of two below belongs to the two Enters alone: one on the
    // card box with 30000 and one on the cash box with 5000.
    script.ClearLog();
    QTest::keyClick(f.txtOiIpCard, Qt::Key_Return);
    Type(f.txtOiIpgum, "5000");
    QTest::keyClick(f.txtOiIpgum, Qt::Key_Return);
    EXPECT_FALSE(f.Saved());
    EXPECT_EQ(script.Texts().size(), 2) << script.Texts().join(" | ").toStdString();
  }
  // Checked after both settings and on both databases, so a copy left only on the POS side would
  // be noticed too.
  EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
  EXPECT_EQ(Count(goDbPos, "PanChitT2403"), 0);
}

// A screen: one SQLite set-up (its statements are the same text on every engine).
INSTANTIATE_TEST_SUITE_P(Setups, CollectForm,
                         ::testing::Values(chittest::Setup{orv::db::Engine::SQLite, true}),
                         chittest::SetupName);
