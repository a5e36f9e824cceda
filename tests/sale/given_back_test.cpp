// A sale's money is given back once, whatever the road and the tender: every return that names the
// sale it returns is linked to it, and a return of what its earlier returns gave back is refused
// by name before anything is cancelled or paid out, on the till that returned it and on another
// one on the same main database; the save itself refuses it when another till's return of that
// sale lands between the payment screen's question and its save, also at the same moment.
#include <QApplication>
#include <QTest>

#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "core/bound_sql.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "other_till_turn.h"
#include "two_tills_fixture.h"

namespace dialogs = orv::dialogs;

namespace {

class GivenBackTest : public saletest::TwoTillsTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    TwoTillsTest::SetUp();
    if (GetParam()) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
    ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  }
  static QString Yymm() { return orv::clock::Now().toString("yyMM"); }

  // Two 900s (or one 코카콜라, 1,800) paid in cash: F2, Enter (the box takes the rest), Enter on 기 록;
  // kind another tender's key in place of F2.
  void SellInCash(bool oneCoke = false, Qt::Key kind = Qt::Key_F2) {
    if (oneCoke) {
      RingCoke();
    } else {
      Ring();
      Ring();
    }
    dialogs::Script s;
    s.OnForm("frmCash", [kind](QWidget &w) {
      QApplication::processEvents();
      Press(&w, kind);
      Press(&w, Qt::Key_Return);
      Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    const QString chits = "SELECT PctDate, PctChtNo FROM PanChit" + Yymm() + " WHERE PctHab=1800 AND PctCard=0";
    const QSet<int> before = saletest::ChitNumbers(goDbMain, chits);
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    const QSet<int> added = saletest::ChitNumbers(goDbMain, chits) - before;
    ASSERT_EQ(added.size(), 1);
    saleNo_ = QString::number(*added.begin());
    demoReturns_ = Chits("PctHab=-1800");
  }
  // Del, the sale and 거래취소; on the return's payment screen Enter saves it in cash (atScreen
  // runs first when given). opened: whether the payment screen opened.
  void ReturnByDel(dialogs::Script &s, bool *opened = nullptr, const std::function<void()> &atScreen = {}) {
    s.OnForm("frmCash", [opened, atScreen](QWidget &w) {
      QApplication::processEvents();
      if (opened) *opened = true;
      if (atScreen) atScreen();
      if (w.isVisible()) Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(saleNo_));
  }
  void RingCoke() {
    Type(QStringLiteral("8801094013007"));
    Press(main_, Qt::Key_Return);  // 코카콜라 1,800
  }
  // The sale's lines taken back by F12 and 8888 with the slip's number; F12 off again.
  void RecallBy8888() {
    Press(main_, Qt::Key_F12);
    Type(QStringLiteral("8888"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNo);
    Type(saleNo_);
    Press(main_, Qt::Key_Return);
    Press(main_, Qt::Key_F12);
    ASSERT_EQ(main_->miReturnMode, 0);
    EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800")) << "the sale's lines taken back";
  }
  // RecallBy8888 (another till's chit taken with 예), then paid back in cash (F2, −amount, Enter,
  // Enter).
  void ReturnBy8888(dialogs::Script &s, bool *opened) {
    ASSERT_NO_FATAL_FAILURE(RecallBy8888());
    PayBackInCash(s, opened);
  }
  // The return on the screen paid back in cash (F2, −amount, Enter, Enter); atScreen runs first.
  void PayBackInCash(dialogs::Script &s, bool *opened, const std::function<void(QWidget &)> &atScreen = {}) {
    s.OnForm("frmCash", [opened, atScreen](QWidget &w) {
      QApplication::processEvents();
      *opened = true;
      if (atScreen) atScreen(w);
      Press(&w, Qt::Key_F2);
      Press(&w, Qt::Key_Return);
      Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);  // on the code cell after the lines
  }

  // The return chits of the sale's amount on the main database saved since the sale (the demo
  // holds one of its own), and their links naming it.
  int Returns() { return Chits("PctHab=-1800") - demoReturns_; }
  int Links() {
    return orv::QueryBound(goDbMain, "SELECT RofChtNo FROM OrvReturnOf WHERE RofSaleNo=? AND RofSalePos=1",
                           {saleNo_.toInt()})
        .RecordCount();
  }
  // Up, Right, Right to the quantity of the line above the cursor (Right twice more: its
  // amount), the text typed, Enter.
  void TypeIntoLineAbove(int rights, const QString &text) {
    Press(main_, Qt::Key_Up);
    for (int i = 0; i < rights; ++i) Press(main_, Qt::Key_Right);
    ASSERT_EQ(main_->vaSpread1->ActiveCol(), ColQty + rights - 2);
    Type(text);
    Press(main_, Qt::Key_Return);
  }
  // The box that refuses a line typed past the chit: one, naming the goods by name.
  static void ExpectLineRefused(const dialogs::Script &s, const QString &goods) {
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(goods)) << s.Texts()[0].toStdString();
  }
  // The sale's return on the main, as its link names it: the demo's returns of the same amount
  // are written at the day's own times, which a return made just past midnight does not follow.
  QString ReturnNo() {
    return QString::number(orv::QueryBound(goDbMain,
                                           "SELECT RofChtNo FROM OrvReturnOf WHERE RofSaleNo=? AND RofSalePos=1 "
                                           "ORDER BY RofDate DESC, RofChtNo DESC",
                                           {saleNo_.toInt()})
                               .Field("RofChtNo")
                               .toInt());
  }
  // The one box of the refusal: it names the return chit and its till.
  static void ExpectRefusedNaming(const dialogs::Script &s, const QString &returnChit) {
    const QStringList said = s.Texts().filter(QStringLiteral("이미 반품되었습니다"));
    ASSERT_EQ(said.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("반품 전표 ") + returnChit)) << said[0].toStdString();
  }

  // Enter on the sale screen is refused in one box holding each of parts: no payment screen
  // opens and nothing is saved.
  void ExpectEnterRefused(const QStringList &parts) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    bool opened = false;
    s.OnForm("frmCash", [&opened](QWidget &w) {
      opened = true;
      static_cast<QDialog &>(w).reject();
    });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_FALSE(opened);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    for (const QString &part : parts)
      EXPECT_TRUE(s.Texts()[0].contains(part)) << part.toStdString() << "\n" << s.Texts()[0].toStdString();
  }

  QString saleNo_;
  int demoReturns_ = 0;
};

// A sale paid in cash alone, returned by Del on POS 1: the return is linked to it. Del and F12 with
// 8888, again on POS 1, on POS 11 and on POS 1 offline, are refused by name before the payment
// screen opens; 8888's lines leave the sale screen. One return chit, one link, one cash pay-out.
TEST_P(GivenBackTest, ACashSaleIsReturnedOnceOnEveryTillAndRoad) {
  ASSERT_NO_FATAL_FAILURE(SellInCash());
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Returns(), 1);
  EXPECT_EQ(Links(), 1) << "a return in cash is linked to its sale";
  const QString returnNo = ReturnNo();
  const struct {
    int till;
    bool offline;
  } kRuns[] = {{1, false}, {11, false}, {1, true}};
  for (const auto &[till, offline] : kRuns) {
    SCOPED_TRACE(QString("POS %1%2").arg(till).arg(offline ? " offline" : "").toStdString());
    if (till != till_ || offline) {
      ASSERT_NO_FATAL_FAILURE(AtTill(till, offline));
    }
    {
      SCOPED_TRACE("Del");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      if (till == 11) s.Yes();  // POS 1's chit, taken as this customer's
      bool opened = false;
      ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, &opened));
      EXPECT_EQ(giCashSaved, 0);
      EXPECT_FALSE(opened) << "refused before the payment screen";
      ExpectRefusedNaming(s, returnNo + " (포스 1)");
      // The goods given back already, by the name the cashier knows.
      EXPECT_TRUE(s.Texts().join(" ").contains(QStringLiteral("신라면 900 : 판매 2, 반품됨 2, 이번 2")))
          << s.Texts().join(" | ").toStdString();
    }
    {
      SCOPED_TRACE("F12, 8888");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      if (till == 11) s.Yes();
      bool opened = false;
      ASSERT_NO_FATAL_FAILURE(ReturnBy8888(s, &opened));
      EXPECT_EQ(giCashSaved, 0);
      EXPECT_FALSE(opened);
      ExpectRefusedNaming(s, returnNo + " (포스 1)");
      EXPECT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty()) << "the recalled lines left the screen";
      EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("0"));
    }
  }
  EXPECT_EQ(PosChits("PctHab=-1800"), demoReturns_ + 1) << "POS 1's return alone, nothing saved offline";
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));  // the offline day sent, if it held anything
  EXPECT_EQ(Returns(), 1) << "one return chit";
  EXPECT_EQ(Links(), 1);
}

// A split sale (cash 500, card 1,300) returned by Del with the network's cancellation; 6000 with
// its approval on either till, taken back in cash (F2) only, is refused when the payment screen
// would open, by the card's own question, and its lines leave the sale screen: one cancellation,
// one return chit.
TEST_P(GivenBackTest, ASplitSaleReturnedByItsCardIsNotReturnedAgainInCash) {
  CardChitSold sold;
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard(QStringLiteral("500"), &sold));
  saleNo_ = sold.no;
  demoReturns_ = Chits("PctHab=-1800");
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    CancelByF2(s);
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Returns(), 1);
  const QString returnNo = ReturnNo();
  for (const int till : {1, 11}) {
    SCOPED_TRACE(till == 1 ? "POS 1" : "POS 11");
    if (till == 11) {
      ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    }
    dialogs::Script s;
    s.ExpectAllUsed(false);
    bool opened = false;
    s.OnForm("frmCash", [&opened](QWidget &w) {
      opened = true;
      Press(&w, Qt::Key_F2);
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-1800"));
      Press(&w, Qt::Key_Return);
      Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
    Type(sold.approval);
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800"));
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_FALSE(opened);
    ExpectRefusedNaming(s, returnNo);
    EXPECT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty()) << "the recalled lines left the screen";
  }
  EXPECT_EQ(Requests("D4").size(), 1) << "one cancellation";
  EXPECT_EQ(Returns(), 1) << "one return chit";
}

// POS 11 returns POS 1's cash sale while POS 1's return of it waits on its payment screen (asked
// when it opened): POS 11's return, its link written, commits as POS 1 presses Enter — on the
// server at the same moment, POS 1's save waiting for POS 11's turn. POS 1's save refuses it by
// POS 11's return chit: nothing saved there, the screen emptied.
TEST_P(GivenBackTest, TheSaveRefusesAReturnAnotherTillSavedMeanwhile) {
  ASSERT_NO_FATAL_FAILURE(SellInCash());
  const QString date =
      NzStr(goDbMain.OpenRecordset("SELECT PctDate FROM PanChit" + Yymm() + " WHERE " +
                                   orvtest::ChitWhere("Pct", saleNo_, giSetPosNo))
                .Field("PctDate"))
          .trimmed();
  const QString mainText = goDbMain.Text();
  const bool server = GetParam();
  // POS 11's return chit 990001, as its save writes its link; on the server its save holds the turn
  // with its link written and commits once POS 1's save waits for the turn.
  saletest::OtherTillsSave other;
  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, nullptr, [&] {
    other.Run(mainText, server,
              "INSERT INTO OrvReturnOf(RofPosNo, RofDate, RofChtNo, RofCmitNo, RofOwner, RofGivenGum, RofGivenGods, "
              "RofSaleDate, RofSaleNo, RofSalePos) VALUES(11, ?, 990001, '', '', 1800, '', ?, ?, 1)",
              {date, date, saleNo_.toInt()}, true);
  }));
  other.Join();
  EXPECT_EQ(giCashSaved, 0);
  ExpectRefusedNaming(s, QStringLiteral("990001 (포스 11)"));
  EXPECT_EQ(Returns(), 0) << "POS 1 saved no return";
  EXPECT_EQ(PosChits("PctHab=-1800"), demoReturns_) << "nor its POS copy";
  EXPECT_EQ(Links(), 1) << "POS 11's alone";
}

// The first return of a cash sale of one 코카콜라 (1,800), taken back by F12 and 8888, is weighed
// as a later one: −3 typed into its quantity is refused at the line, which keeps −1; −5,400 typed
// into its amount is refused at each key, the line keeping its 1,800. Nothing is saved by either;
// the return of the one sold is saved once in cash, its link giving back 1,800.
TEST_P(GivenBackTest, AFirstReturnPastWhatItsChitSoldIsRefusedAtTheLineAndThePayment) {
  ASSERT_NO_FATAL_FAILURE(SellInCash(true));
  ASSERT_NO_FATAL_FAILURE(RecallBy8888());
  {
    SCOPED_TRACE("the quantity");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(TypeIntoLineAbove(2, QStringLiteral("-3")));
    ExpectLineRefused(s, QStringLiteral("코카콜라 1,800 : 판매 1, 반품됨 0, 이번 3"));
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-1"));
    EXPECT_EQ(main_->vaSpread1->ActiveCol(), int(ColQty)) << "the quantity to be typed again";
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800"));
  }
  {
    SCOPED_TRACE("the amount");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(TypeIntoLineAbove(4, QStringLiteral("-5400")));
    EXPECT_EQ(s.Texts().size(), 5) << "each key: " << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(s.Texts().filter(QStringLiteral("반품하는 줄의 단가와 금액은")).size(), s.Texts().size());
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColAmt), QStringLiteral("-1800"));
    EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800"));
  }
  EXPECT_EQ(Returns(), 0);
  EXPECT_EQ(Chits("PctHab=-5400") + PosChits("PctHab=-5400"), 0);
  {
    SCOPED_TRACE("the one sold");
    dialogs::Script s;
    bool opened = false;
    PayBackInCash(s, &opened);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(Returns(), 1);
  ASSERT_EQ(Links(), 1);
  EXPECT_EQ(NzCur(orv::QueryBound(goDbMain, "SELECT RofGivenGum FROM OrvReturnOf WHERE RofSaleNo=? AND RofSalePos=1",
                                  {saleNo_.toInt()})
                      .Field(0)),
            orv::Currency::Won(1800));
}

// The first return of a card sale of one 코카콜라 by 6000: −2 typed into its quantity is refused
// at the line before any cancellation goes; the one sold is then returned by the network's
// cancellation, one D4 of its approval, one return chit.
TEST_P(GivenBackTest, AFirstCardReturnPastItsChitIsRefusedAtTheLineBeforeAnyCancellation) {
  RingCoke();
  QString approval;
  {
    dialogs::Script s;
    const QString chits = "SELECT PctDate, PctChtNo, PctCmitNo FROM PanChit" + Yymm() + " WHERE PctCard=1800";
    const QSet<int> before = saletest::ChitNumbers(goDbMain, chits);
    giCashSaved = 0;
    PayByF3(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    orv::db::Recordset rs = saletest::NewChitRow(goDbMain, chits, before);
    ASSERT_FALSE(rs.Eof());
    saleNo_ = QString::number(rs.Field("PctChtNo").toInt());
    approval = NzStr(rs.Field("PctCmitNo")).trimmed();
  }
  demoReturns_ = Chits("PctHab=-1800");
  Type(QStringLiteral("6000"));
  Press(main_, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
  Type(approval);
  Press(main_, Qt::Key_Return);
  ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800"));
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(TypeIntoLineAbove(2, QStringLiteral("-2")));
    ExpectLineRefused(s, QStringLiteral("코카콜라 1,800 : 판매 1, 반품됨 0, 이번 2"));
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-1"));
    Press(main_, Qt::Key_Return);
  }
  EXPECT_EQ(Requests("D4").size(), 0) << "nothing sent";
  EXPECT_EQ(Returns(), 0);
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    CancelByF2(s);
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation runs the card road
      if (w.isVisible()) Press(&w, Qt::Key_F3);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  EXPECT_TRUE(Requests("D4")[0].contains(approval)) << Requests("D4")[0].toStdString();
  EXPECT_EQ(Returns(), 1);
  EXPECT_EQ(Links(), 1);
}

// A sale of two 900s on partner 1002's credit (1,300) and 500 in cash, on POS 1. POS 11 takes one
// line back by F12 and 8888: its payment screen splits it to 외상 −900. POS 1's return of the
// other line lands before POS 11's save (its link giving back 900): F2, Enter reads the split
// again, says what changed and saves 외상 −400 and 현금 −500, the credit back to the partner;
// the sale's credit is given back 1,300 in all, never 1,800.
TEST_P(GivenBackTest, AStaleSplitIsReadAgainAtTheSaveAndTheCashLeftGoesBack) {
  ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
  main_->txtTrsNo->setText(QStringLiteral("1002"));
  main_->txtTrsNo_LostFocus();
  Ring();
  Ring();
  {
    dialogs::Script s;
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F5);
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1300"));
      Press(&w, Qt::Key_F2);
      Press(&w, Qt::Key_Return);
      Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  const QString chits = "SELECT PctDate, PctChtNo, PctTrsKey FROM PanChit" + Yymm() +
                        " WHERE PctHab=1800 AND PctOisang=1300 AND PctMoney=500 AND PctPosNo=1";
  const QSet<int> sold = saletest::ChitNumbers(goDbMain, chits);
  ASSERT_EQ(sold.size(), 1);
  saleNo_ = QString::number(*sold.begin());
  const QString date = NzStr(goDbMain.OpenRecordset(chits).Field("PctDate")).trimmed();
  const orv::Currency partner = NzCur(goDbMain.OpenRecordset(chits).Field("PctTrsKey"));
  ASSERT_FALSE(partner.IsZero()) << "the sale is the partner's";

  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, saleNo_, {}, true, true));
  QString split;
  s.OnForm("frmCash", [&](QWidget &w) {
    QApplication::processEvents();
    auto &cash = static_cast<frmCash &>(w);
    split = cash.ReturnTenderLbl->text();
    // POS 1's return of the other line, saved as this screen stands.
    orv::QueryBound(goDbMain,
                    "INSERT INTO OrvReturnOf(RofPosNo, RofDate, RofChtNo, RofCmitNo, RofOwner, RofGivenGum, "
                    "RofGivenGods, RofSaleDate, RofSaleNo, RofSalePos) VALUES(1, ?, 990001, '', '', 900, '', ?, ?, 1)",
                    {date, date, saleNo_.toInt()});
    Press(&w, Qt::Key_F2);
    Press(&w, Qt::Key_Return);
    if (w.isVisible()) Press(&w, Qt::Key_Return);
    if (w.isVisible()) static_cast<QDialog &>(w).reject();
  });
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  giCashSaved = 0;
  Press(main_, Qt::Key_Return);
  EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(split.contains(QStringLiteral("외상 -900")) && !split.contains(QStringLiteral("현금")))
      << split.toStdString();
  const QStringList said = s.Texts().filter(QStringLiteral("외상 -900 → -400"));
  ASSERT_EQ(said.size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("현금 -500"))) << said[0].toStdString();
  orv::db::Recordset back = goDbMain.OpenRecordset(
      "SELECT PctOisang, PctMoney, PctTrsKey FROM PanChit" + Yymm() + " WHERE PctPosNo=11 AND PctHab=-900");
  ASSERT_EQ(back.RecordCount(), 1);
  EXPECT_EQ(NzCur(back.Field("PctOisang")), orv::Currency::Won(-400));
  EXPECT_EQ(NzCur(back.Field("PctMoney")), orv::Currency::Won(-500));
  EXPECT_EQ(NzCur(back.Field("PctTrsKey")), partner) << "the credit back to the partner";
}

// A count typed without its minus into the quantity of a return taken back by F12 and 8888 is
// the count given back, weighed as any: 3 on a sale of one 코카콜라, typed into the line or on the
// empty line under it, is refused at the line as −3 is, the line keeping −1; 1 in its quantity or
// 1 under it leave it −1, also after a 0 typed first, and 1800 in its amount is refused at each key
// (the line's money is its line's); the return is saved once, linked to the sale, and nothing is
// saved as a sale.
TEST_P(GivenBackTest, APlusCountOnARecalledReturnIsTheCountGivenBack) {
  ASSERT_NO_FATAL_FAILURE(SellInCash(true));
  const int sales = Chits("PctHab>0") + PosChits("PctHab>0");
  ASSERT_NO_FATAL_FAILURE(RecallBy8888());
  {
    SCOPED_TRACE("3 typed");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(TypeIntoLineAbove(2, QStringLiteral("3")));
    ExpectLineRefused(s, QStringLiteral("코카콜라 1,800 : 판매 1, 반품됨 0, 이번 3"));
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-1"));
    Press(main_, Qt::Key_Return);
  }
  const struct {
    int rights;
    const char *typed;
    int refused;  // keys refused in words
  } kept[] = {{2, "1", 0}, {4, "1800", 4}};
  for (const auto &c : kept) {
    SCOPED_TRACE(c.typed);
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(TypeIntoLineAbove(c.rights, QString::fromLatin1(c.typed)));
    EXPECT_EQ(s.Texts().size(), c.refused) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(s.Texts().filter(QStringLiteral("반품하는 줄의 단가와 금액은")).size(), c.refused);
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-1"));
    EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800"));
  }
  // The count typed on the empty line under it, the cashier's shorter road, is the same count.
  {
    SCOPED_TRACE("3 under the line");
    dialogs::Script s;
    ASSERT_EQ(main_->vaSpread1->ActiveRow(), 2);
    ASSERT_EQ(main_->vaSpread1->ActiveCol(), ColCode);
    Type(QStringLiteral("3"));
    Press(main_, Qt::Key_Return);
    ExpectLineRefused(s, QStringLiteral("코카콜라 1,800 : 판매 1, 반품됨 0, 이번 3"));
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-1"));
    EXPECT_EQ(main_->vaSpread1->CellValue(2, ColCode), QString());
  }
  {
    SCOPED_TRACE("1 under the line");
    dialogs::Script s;
    main_->vaSpread1->SetActiveCell(ColCode, 2);
    Type(QStringLiteral("1"));
    Press(main_, Qt::Key_Return);
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-1"));
    EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800"));
  }
  // A 0 typed first leaves nothing of the sign in the line: the next count takes it all the same.
  for (const bool under : {false, true}) {
    SCOPED_TRACE(under ? "0, then 1 under the line" : "0, then 1 in the line");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(TypeIntoLineAbove(2, QStringLiteral("0")));
    ASSERT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("0"));
    ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("0"));
    if (under) {
      main_->vaSpread1->SetActiveCell(ColCode, 2);
      Type(QStringLiteral("1"));
      Press(main_, Qt::Key_Return);
    } else {
      ASSERT_NO_FATAL_FAILURE(TypeIntoLineAbove(2, QStringLiteral("1")));
    }
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-1"));
    EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800"));
  }
  {
    dialogs::Script s;
    bool opened = false;
    PayBackInCash(s, &opened);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(Returns(), 1);
  EXPECT_EQ(Links(), 1);
  EXPECT_EQ(Chits("PctHab>0") + PosChits("PctHab>0"), sales) << "no sale";
}

// Goods rung onto a return taken back by F12 and 8888 past what it gives back would save a sale
// from the recalled chit's screen: Enter says so in words and opens no payment screen, nothing is
// saved and the lines stay to be mended. F9 on every line leaves the chit behind: the next sale
// is saved as any.
TEST_P(GivenBackTest, GoodsRungOntoARecalledReturnPastItAreNoSale) {
  ASSERT_NO_FATAL_FAILURE(SellInCash(true));
  const int sales = Chits("PctHab>0") + PosChits("PctHab>0");
  ASSERT_NO_FATAL_FAILURE(RecallBy8888());
  RingCoke();
  RingCoke();
  ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("1,800"));
  {
    ASSERT_NO_FATAL_FAILURE(ExpectEnterRefused({QStringLiteral("불러온 판매 전표 ") + saleNo_,
                                                QStringLiteral("합계가 1,800원"),
                                                QStringLiteral("판매를 저장하지 않습니다")}));
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-1")) << "the lines stay";
  }
  EXPECT_EQ(Chits("PctHab>0") + PosChits("PctHab>0"), sales);
  EXPECT_EQ(Returns(), 0);
  for (int i = 0; i < 3 && !main_->vaSpread1->CellValue(1, ColGdsKey).isEmpty(); ++i) {
    main_->vaSpread1->SetActiveCell(ColCode, 1);
    Press(main_, Qt::Key_F9);
  }
  ASSERT_TRUE(main_->vaSpread1->CellValue(1, ColGdsKey).isEmpty());
  ASSERT_NO_FATAL_FAILURE(SellInCash(true));
  EXPECT_EQ(Chits("PctHab>0") + PosChits("PctHab>0"), sales + 2) << "the sale, on the main and its POS copy";
}

// F1 (할인율) on a return's payment screen asks no rate: its box says in a return's words that a
// return takes none, and the return is saved as its chit gives it back, with no discount.
TEST_P(GivenBackTest, F1OnAReturnsPaymentScreenIsRefusedInAReturnsWords) {
  ASSERT_NO_FATAL_FAILURE(SellInCash(true));
  ASSERT_NO_FATAL_FAILURE(RecallBy8888());
  dialogs::Script s;
  bool opened = false;
  QStringList said;
  QString discount;
  PayBackInCash(s, &opened, [&](QWidget &w) {
    Press(&w, Qt::Key_F1);
    said = s.Texts();
    discount = static_cast<frmCash &>(w).lblDcGum->text();
  });
  ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("반품에는 할인율(F1)을 줄 수 없습니다"))) << said[0].toStdString();
  EXPECT_EQ(discount, QStringLiteral("0"));
  EXPECT_EQ(Returns(), 1);
  EXPECT_EQ(Chits(orvtest::ChitWhere("Pct", ReturnNo(), 1) + " AND PctHab=-1800 AND PctMoney=-1800 AND PctSss4=0"), 1);
}

// F3 on the payment screen of a return with no card approval to cancel refuses it and closes the
// screen unsaved: a return rung up under F12 names no approval ("합계금액이 잘못되었거나 …"), and a
// sale paid by staff use (F4) taken back by F12 and 8888 leaves nothing to the card (the card
// minimum). Nothing is sent or saved, and the return stays on the sale screen to be paid again.
TEST_P(GivenBackTest, F3OnAReturnWithNoApprovalClosesThePaymentScreenUnsaved) {
  struct Case {
    const char *name;
    bool recalled;
    QString text, title;
  };
  const Case cases[] = {
      {"a return rung up under F12", false, QStringLiteral("합계금액이 잘못되었거나 승인번호가 잘못되었습니다."), {}},
      {"a staff-use sale taken back by 8888", true, QStringLiteral("카드최소금액 오류입니다."),
       QStringLiteral("카드금액오류")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.recalled) {
      ASSERT_NO_FATAL_FAILURE(SellInCash(true, Qt::Key_F4));
      ASSERT_NO_FATAL_FAILURE(RecallBy8888());
    } else {
      Press(main_, Qt::Key_F12);
      RingCoke();
      Press(main_, Qt::Key_F12);
      ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800"));
    }
    const auto sent = agent_->Requests().size();
    const int returns = Chits("PctHab<0") + PosChits("PctHab<0");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    int cardForms = 0;
    s.OnForm("frmDisCard", [&cardForms](QWidget &w) {
      ++cardForms;
      static_cast<QDialog &>(w).reject();
    });
    int screens = 0;
    bool closed = false;
    s.OnForm("frmCash", [&](QWidget &w) {
      QApplication::processEvents();
      ++screens;
      Press(&w, Qt::Key_F3);
      closed = !w.isVisible() && static_cast<frmCash &>(w).Closed();
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);  // on the code cell after the line
    ASSERT_EQ(screens, 1);
    EXPECT_TRUE(closed) << "the payment screen stayed open";
    QList<dialogs::Shown> boxes;
    for (const dialogs::Shown &shown : s.Log())
      if (shown.kind == dialogs::Kind::MessageBox) boxes << shown;
    ASSERT_EQ(boxes.size(), 1) << s.Texts().join(" | ").toStdString();
    const dialogs::Shown &box = boxes[0];
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.title, c.title);
    if (c.recalled) {
      EXPECT_EQ(box.icon, dialogs::Icon::Information);
    }
    EXPECT_EQ(cardForms, 0);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(agent_->Requests().size(), sent) << "nothing sent";
    EXPECT_EQ(Chits("PctHab<0") + PosChits("PctHab<0"), returns) << "nothing saved";
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-1")) << "the return on the sale screen";
    EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800"));
    // The line taken off: the next case starts on an empty sale.
    main_->vaSpread1->SetActiveCell(ColCode, 1);
    Press(main_, Qt::Key_F9);
    ASSERT_TRUE(main_->vaSpread1->CellValue(1, ColGdsKey).isEmpty());
  }
}

// M on the payment screen of a return that gives back no cash (a sale paid by staff use (F4),
// taken back by F12 and 8888) says so in words and opens no receipt form; the return is then
// saved by staff use.
TEST_P(GivenBackTest, MOnAReturnGivingBackNoCashSaysSo) {
  ASSERT_NO_FATAL_FAILURE(SellInCash(true, Qt::Key_F4));
  ASSERT_NO_FATAL_FAILURE(RecallBy8888());
  dialogs::Script s;
  s.ExpectAllUsed(false);
  int receiptForms = 0;
  s.OnForm("frmMoneyChk", [&receiptForms](QWidget &w) {
    ++receiptForms;
    static_cast<QDialog &>(w).reject();
  });
  bool opened = false;
  QStringList said;
  PayBackInCash(s, &opened, [&](QWidget &w) {
    Press(&w, Qt::Key_M);
    said = s.Texts();
    EXPECT_TRUE(w.isVisible());
  });
  EXPECT_EQ(receiptForms, 0);
  ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("현금으로 돌려주는 금액이 없어"))) << said[0].toStdString();
  ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(Chits(orvtest::ChitWhere("Pct", ReturnNo(), 1) + " AND PctCSobi=-1800 AND PctMoney=0"), 1);
}

INSTANTIATE_TEST_SUITE_P(Main, GivenBackTest, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "OnServer" : "SQLite"); });

}  // namespace
