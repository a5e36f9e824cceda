// Two tills on one main database: a card sale of POS 1 returned there is found from POS 11 by the
// chit it returns, whichever road made the return (Del with the network's cancellation, or 6000 and
// the hand record PgUp, cut between its two commits), and whichever road POS 11 takes to return it
// again (6000 and PgUp, 6000 and F3): the box names POS 1's return chit and its till, nothing is
// sent to the network and no second return chit is saved.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "checkout/frmPrintOnOff.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "two_tills_fixture.h"
#include "van/frmCardOK.h"
#include "van/frmDisCard.h"

namespace dialogs = orv::dialogs;

namespace {

class TwoTillsReturnTest : public saletest::TwoTillsTest, public ::testing::WithParamInterface<bool> {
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

  // 6000, the approval, Enter; on the payment screen F2 with the cash part and then, by hand,
  // PgUp (the form filled as the recall filled it, the card typed, company 0026) or F3 (the
  // network's cancellation, F2 on its form).
  void ReturnBy6000(dialogs::Script &s, bool byHand) {
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
    Type(approval_);
    Press(main_, Qt::Key_Return);
    if (byHand) {
      s.Input(QStringLiteral("0026"));
      s.OnForm("frmCardOK", saletest::RecordCardFormByHand);
    } else {
      CancelByF2(s);
    }
    s.OnForm("frmCash", [byHand](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F2);
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-500"));
      Press(&w, byHand ? Qt::Key_PageUp : Qt::Key_F3);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
  }
  // Del, the sale chit and 거래취소: the network's cancellation sent with F2.
  void ReturnByDel(dialogs::Script &s) {
    CancelByF2(s);
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation runs the card road
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(saleNo_));
  }

  // Every return road on POS 11 is refused by name: POS 1's return chit and its till; no card
  // form opens, nothing is saved.
  void RefusedOnTillEleven(const QString &returnNo) {
    for (const bool byHand : {true, false}) {
      SCOPED_TRACE(byHand ? "6000 and PgUp" : "6000 and F3");
      ASSERT_NO_FATAL_FAILURE(AtTill(11, false));  // a screen without the goods refused before
      dialogs::Script s;
      s.ExpectAllUsed(false);
      for (const char *form : {"frmCardOK", "frmDisCard"})
        s.OnForm(form, [form](QWidget &w) {
          ADD_FAILURE() << form << " opened for a sale returned already";
          static_cast<QDialog &>(w).reject();
        });
      ASSERT_NO_FATAL_FAILURE(ReturnBy6000(s, byHand));
      EXPECT_EQ(giCashSaved, 0);
      const QStringList said = s.Texts().filter(QStringLiteral("이미 반품되었습니다"));
      ASSERT_EQ(said.size(), 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(said[0].contains(QStringLiteral("반품 전표 ") + returnNo + QStringLiteral(" (포스 1)")))
          << said[0].toStdString();
      EXPECT_TRUE(said[0].contains(approval_)) << said[0].toStdString();
    }
  }

  int MainReturns() { return Chits("PctCard<0"); }
  int MainLinks() { return goDbMain.OpenRecordset("SELECT RofChtNo FROM OrvReturnOf").RecordCount(); }
  QString MainReturnNo() {
    return QString::number(
        goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + " WHERE PctCard<0").Field("PctChtNo").toInt());
  }
  // The main database's link of the return chit: the chit it names as "date-no-till".
  QString LinkNames(const QString &returnNo) {
    orv::db::Recordset rs = goDbMain.OpenRecordset(
        "SELECT RofSaleDate, RofSaleNo, RofSalePos FROM OrvReturnOf WHERE RofPosNo=1 AND RofChtNo=" + returnNo);
    if (rs.Eof()) return {};
    return NzStr(rs.Field("RofSaleDate")).trimmed() + "-" + QString::number(rs.Field("RofSaleNo").toInt()) + "-" +
           QString::number(rs.Field("RofSalePos").toInt());
  }
  QString SaleNamed() {
    return NzStr(goDbMain.OpenRecordset("SELECT PctDate FROM PanChit" + Yymm() + " WHERE " +
                                        orvtest::ChitWhere("Pct", saleNo_, 1))
                     .Field("PctDate"))
               .trimmed() +
           "-" + saleNo_ + "-1";
  }

  void Sell() {
    CardChitSold sold;
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard(QStringLiteral("500"), &sold));
    saleNo_ = sold.no;
    approval_ = sold.approval;
    ASSERT_EQ(sold.card, 1300);
  }

  QString saleNo_, approval_;
};

// POS 1 returns its split sale (1,800: 500 cash, 1,300 card) by Del, the network cancelling the
// card: the link names the sale. POS 11's returns of it by 6000 are refused by name.
TEST_P(TwoTillsReturnTest, ASaleReturnedByDelOnOneTillIsRefusedOnTheOther) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(MainReturns(), 1);
  const QString returnNo = MainReturnNo();
  EXPECT_EQ(LinkNames(returnNo), SaleNamed()) << "the link names the chit it returns";
  ASSERT_NO_FATAL_FAILURE(RefusedOnTillEleven(returnNo));
  EXPECT_EQ(Requests("D1").size(), 1);
  EXPECT_EQ(Requests("D4").size(), 1) << "one cancellation";
  EXPECT_EQ(MainReturns(), 1) << "one return chit";
  EXPECT_EQ(MainLinks(), 1);
  EXPECT_EQ(PosChits("PctCard<0"), 0) << "none on POS 11";
}

// POS 1 returns it by hand (6000, PgUp) and the run is killed between the main and the POS commit:
// the main database holds the return and its link. POS 11's returns of it are refused by name.
TEST_P(TwoTillsReturnTest, AReturnByHandCutBetweenItsCommitsIsFoundFromTheOtherTill) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  KeptAtCut("pos-commit", [this](dialogs::Script &s) { ReturnBy6000(s, true); });
  ASSERT_EQ(MainReturns(), 1) << "the main half is saved";
  const QString returnNo = MainReturnNo();
  EXPECT_EQ(LinkNames(returnNo), SaleNamed());
  ASSERT_NO_FATAL_FAILURE(RefusedOnTillEleven(returnNo));
  EXPECT_EQ(Requests("D1").size(), 1);
  EXPECT_TRUE(Requests("D4").isEmpty());
  EXPECT_EQ(MainReturns(), 1) << "one return chit";
  EXPECT_EQ(MainLinks(), 1);
}

// POS 1 sells twice by card, paid at once. Each sale is returned by Del on a till of its own
// choosing (the first on POS 11, 예 to the other till's chit; the second on POS 1): "신용카드 취소"
// shows the sale's approval, months 00 and card, shut; the other sale's approval, months 40 and a
// card number typed or pasted in, F2 sends one D4 of the returned sale's approval at months 00.
TEST_P(TwoTillsReturnTest, TheReturnsCardFormSendsTheSalesMonthsAndApprovalOnEitherTill) {
  CardChitSold sales[2];
  for (CardChitSold &sale : sales) ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &sale));
  ASSERT_NE(sales[0].approval, sales[1].approval);
  for (const int i : {0, 1}) {
    const CardChitSold &own = sales[i], &other = sales[1 - i];
    const int till = i == 0 ? 11 : 1;
    SCOPED_TRACE("POS " + std::to_string(till));
    ASSERT_NO_FATAL_FAILURE(AtTill(till, false));
    const qsizetype before = Requests("D4").size();
    QStringList open;
    QString months, card;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    if (till != 1) s.Yes();  // POS 1's chit
    s.OnForm("frmDisCard", [&](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      QApplication::setActiveWindow(&f);
      for (QLineEdit *b : {f.txtiCard, f.txtiHalbu, f.txtiGum, f.txtiNo, f.txtiDate})
        if (b->isEnabled()) open << b->objectName();
      months = f.txtiHalbu->text();
      card = f.txtiCard->text();
      QTest::keyClicks(f.txtiHalbu, "40");
      f.txtiHalbu->setText("40");
      f.txtiCard->setText("9410123456781234");
      f.txtiNo->setText(other.approval);
      Press(&f, Qt::Key_F2);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation runs the card road
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(own.no));
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(open.isEmpty()) << open.join(", ").toStdString();
    EXPECT_EQ(months, "00");
    EXPECT_TRUE(card.contains('*')) << card.toStdString();
    const QStringList sent = Requests("D4");
    ASSERT_EQ(sent.size(), before + 1);
    const QStringList f = sent.last().split(QStringLiteral(" | "));
    EXPECT_EQ(f.value(3), "00") << sent.last().toStdString();
    EXPECT_EQ(f.value(5).trimmed(), own.approval) << sent.last().toStdString();
    EXPECT_EQ(Chits(QString("PctCard<0 AND PctPosNo=%1").arg(till)), 1) << "the return, on its till";
  }
  EXPECT_EQ(MainReturns(), 2);
}

INSTANTIATE_TEST_SUITE_P(Main, TwoTillsReturnTest, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "OnServer" : "SQLite"); });

}  // namespace
