// A card sale returned is found by the chit it returns, whichever road made the return and
// whichever made it again: Del with the network's cancellation, or 6000 (the goods recalled by
// the approval) with the hand record PgUp, with any amount on the payment screen (a split sale's
// card part or the whole), and after a save cut between its two commits whose POS copy the next
// start wrote again. The return made again says which chit returned the sale and neither
// cancels the card again nor saves a second return chit.
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "card_sale_fixture.h"
#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "chit/card_money.h"
#include "chit/pair_commit.h"
#include "core/text_format.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/db.h"
#include "print/receipt_text.h"
#include "sale_screen_fixture.h"
#include "van/frmCardChk.h"
#include "van/frmCardOK.h"
#include "van/frmDisCard.h"
#include "van/van_wait.h"

using saletest::CardSaleTest;
namespace dialogs = orv::dialogs;

namespace {

using saletest::Where;

class ReturnOfTest : public CardSaleTest, public ::testing::WithParamInterface<Where> {
 protected:
  void SetUp() override {
    CardSaleTest::SetUp();
    if (GetParam() == Where::OnServer) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
    ASSERT_NO_FATAL_FAILURE(Start());
  }
  void Start(bool callerScript = false) { StartSale(GetParam() == Where::Offline, callerScript); }
  static QString Yymm() {
    const QDate d = orv::clock::Now().date();
    return QString("%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
  }

  // Two 900s paid with cash typed after F2 and the rest by card (F3): the sale chit, its
  // approval and card amount.
  void Sell(const QString &cash) {
    CardChitSold sold;
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard(cash, &sold));
    saleNo_ = sold.no;
    approval_ = sold.approval;
    card_ = sold.card;
  }

  // 6000, the approval, Enter, Enter; on the payment screen F2 with cash (when given) and PgUp;
  // the hand form filled as the recall filled it, with the card typed and the approval number
  // typed as number (when given): the difference box answered 예, the company 0026 of the list
  // (or company, another: the difference box answered 예 too), the card typed as card.
  void ReturnByHand(dialogs::Script &s, const QString &cash, const QString &number = {},
                    const QString &company = QStringLiteral("0026"),
                    const QString &card = QStringLiteral("9410123456781234")) {
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
    Type(approval_);
    Press(main_, Qt::Key_Return);
    s.Input(company);
    if (!number.isEmpty() || company != QLatin1String("0026")) s.Yes();
    s.OnForm("frmCardOK", [number, card](QWidget &w) {
      auto &f = static_cast<frmCardOK &>(w);
      QApplication::setActiveWindow(&f);
      for (int box = 0; box < 5 && f.isVisible(); ++box) {
        QWidget *at = QApplication::focusWidget();
        ASSERT_TRUE(at && at->window() == &f);
        if (box == 0) QTest::keyClicks(at, card);
        if (box == 3 && !number.isEmpty()) {
          ASSERT_EQ(at, f.txtiNo);
          for (int i = 0; i < 8; ++i) QTest::keyClick(at, Qt::Key_Backspace);
          QTest::keyClicks(at, number);
        }
        QTest::keyClick(at, Qt::Key_Return);
      }
      if (f.isVisible()) {
        ADD_FAILURE() << "the form did not record";
        f.reject();
      }
    });
    s.OnForm("frmCash", [cash](QWidget &w) {
      QApplication::processEvents();
      if (!cash.isEmpty()) {
        Press(&w, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), cash);
      }
      Press(&w, Qt::Key_PageUp);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
  }

  // Del, the sale chit and 거래취소: the return's payment screen runs its card road, and
  // "신용카드 취소" is answered with F2 (months "98": the agent never answers).
  void ReturnByDel(dialogs::Script &s, const QString &months = {}) {
    s.OnForm("frmDisCard", [months, this](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      QApplication::setActiveWindow(&f);
      CancelMonths(f, months);
      Press(&f, Qt::Key_F2);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    cardBoxes_.clear();
    ReadCardBox(s, &cardBoxes_);
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation runs the card road
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(saleNo_));
  }

  // The return chits, counted on the working database and its POS copy alike.
  int ReturnChits() {
    const QString where = QStringLiteral(" WHERE PctHab<0 And PctCard<0");
    const int main = goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + where).RecordCount();
    const int pos = goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChitT" + Yymm() + where).RecordCount();
    EXPECT_EQ(main, pos) << "the working database and the POS copy";
    return main;
  }
  QString ReturnNo() {
    return QString::number(goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + " WHERE PctCard<0")
                               .Field("PctChtNo")
                               .toInt());
  }
  static QList<orv::chit::CardMoneyRec> RefundsInDoubt() {
    QList<orv::chit::CardMoneyRec> out;
    for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney())
      if (r.kind == orv::chit::CardMoneyKind::Request && r.refundRequest) out << r;
    return out;
  }
  // The return made again by road says the sale was returned by returnNo; nothing is saved and
  // no form of the card network opens.
  void ExpectReturnedBefore(const std::function<void(dialogs::Script &)> &road, const QString &returnNo) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    for (const char *form : {"frmCardOK", "frmDisCard"})
      s.OnForm(form, [form](QWidget &w) {
        ADD_FAILURE() << form << " opened for a sale returned already";
        static_cast<QDialog &>(w).reject();
      });
    road(s);
    EXPECT_EQ(giCashSaved, 0);
    const QStringList said = s.Texts().filter(QStringLiteral("이미 반품되었습니다"));
    ASSERT_EQ(said.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("반품 전표 ") + returnNo)) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(approval_)) << said[0].toStdString();
    // The sale's card amount, whichever road recalled it.
    EXPECT_TRUE(said[0].contains(QStringLiteral("금액 : ") + FmtAmt(orv::Currency::Won(-card_), 0)))
        << said[0].toStdString();
    EXPECT_TRUE(cardBoxes_.isEmpty()) << cardBoxes_.join(" | ").toStdString();
  }

  QString saleNo_, approval_;
  int card_ = 0;
  QStringList cardBoxes_;  // the network's boxes of the last return by Del
};

// A split sale (1,800: 500 cash, 1,300 card) returned by hand from its recall with its cash part
// typed (F2 -500, PgUp: the card part -1,300). The return made again by 6000 and PgUp straight
// (the whole -1,800 on the form), by 6000 with the cash part again, or by Del, finds that return
// chit and says so: one return chit in both databases, nothing sent to the network.
TEST_P(ReturnOfTest, ASplitSaleReturnedByHandIsFoundByItsChitOnEveryRoad) {
  ASSERT_NO_FATAL_FAILURE(Sell(QStringLiteral("500")));
  ASSERT_EQ(card_, 1300);
  {
    dialogs::Script s;
    ReturnByHand(s, QStringLiteral("-500"));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(ReturnChits(), 1);
  const QString returnNo = ReturnNo();
  EXPECT_EQ(NzCur(goDbMain
                      .OpenRecordset("SELECT PctCard FROM PanChit" + Yymm() + " WHERE " +
                                     orvtest::ChitWhere("Pct", returnNo, giSetPosNo))
                      .Field("PctCard"))
                .RoundToInt(),
            -1300)
      << "the card part";
  ASSERT_NO_FATAL_FAILURE(ExpectReturnedBefore([this](dialogs::Script &s) { ReturnByHand(s, {}); }, returnNo));
  ASSERT_NO_FATAL_FAILURE(
      ExpectReturnedBefore([this](dialogs::Script &s) { ReturnByHand(s, QStringLiteral("-500")); }, returnNo));
  ASSERT_NO_FATAL_FAILURE(ExpectReturnedBefore([this](dialogs::Script &s) { ReturnByDel(s); }, returnNo));
  EXPECT_EQ(ReturnChits(), 1) << "one return chit";
  EXPECT_EQ(Requests("D1").size(), 1) << "one charge";
  EXPECT_TRUE(Requests("D4").isEmpty()) << "no cancellation";
  EXPECT_EQ(KeptFiles(), 0);
}

// A return by Del whose cancellation got no answer (the network made it), then the return
// recorded by hand from the recall with two digits of the approval swapped (예 to the
// difference box), its save cut after the main commit, before the POS one. The next start writes
// the POS copy again with its link and ends the refund in doubt by the chit its save wrote; the
// return made again, by Del or by 6000 and PgUp, names that chit and sends nothing.
TEST_P(ReturnOfTest, AReturnCutBeforeItsPosCopyIsFoundByItsChitAfterTheStart) {
  if (GetParam() == Where::Offline) GTEST_SKIP() << "offline one commit saves both halves";
  ASSERT_NO_FATAL_FAILURE(Sell({}));
  orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ReturnByDel(s, QStringLiteral("98"));
    EXPECT_EQ(giCashSaved, 0);
  }
  ASSERT_EQ(RefundsInDoubt().size(), 1);
  ASSERT_EQ(Requests("D4").size(), 1);
  const QString slip = approval_.left(6) + approval_.mid(7, 1) + approval_.mid(6, 1);
  ASSERT_NE(slip, approval_);
  const QMap<QString, QByteArray> atCut =
      KeptAtCut("pos-commit", [&](dialogs::Script &s) { ReturnByHand(s, {}, slip); });
  ASSERT_EQ(atCut.size(), 1);
  ASSERT_TRUE(atCut.first().contains("saving")) << atCut.first().toStdString();
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(atCut));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QStringList named;
    AnswerKeptForm(s, &named);
    ASSERT_NO_FATAL_FAILURE(Start(true));
    EXPECT_TRUE(named.isEmpty()) << named.join(" | ").toStdString();
  }
  EXPECT_TRUE(RefundsInDoubt().isEmpty()) << "the return chit holds it";
  EXPECT_EQ(KeptFiles(), 0);
  ASSERT_EQ(ReturnChits(), 1);
  const QString returnNo = ReturnNo();
  EXPECT_EQ(goDbPos.OpenRecordset("SELECT RofChtNo FROM OrvReturnOf WHERE RofChtNo=" + returnNo).RecordCount(), 1)
      << "the link went with the POS copy";
  ASSERT_NO_FATAL_FAILURE(ExpectReturnedBefore([this](dialogs::Script &s) { ReturnByDel(s); }, returnNo));
  ASSERT_NO_FATAL_FAILURE(ExpectReturnedBefore([this](dialogs::Script &s) { ReturnByHand(s, {}); }, returnNo));
  EXPECT_EQ(Requests("D4").size(), 1) << "one cancellation at the network";
  EXPECT_EQ(ReturnChits(), 1) << "one return chit";
  EXPECT_EQ(KeptFiles(), 0);
  Crash();
  dialogs::Script s;
  ASSERT_NO_FATAL_FAILURE(Start(true));
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
}

// Sale A returned by hand from its recall: its return chit's link names A. Sale B, recorded by
// hand with A's approval number (the holder question answered 예), of the same day and amount,
// is returned by Del: A's return chit is A's, so B's return is not refused; the network cancels
// and a second return chit is saved.
TEST_P(ReturnOfTest, AReturnChitLinkedToAnotherSaleDoesNotStopThisOne) {
  ASSERT_NO_FATAL_FAILURE(Sell({}));
  {
    dialogs::Script s;
    ReturnByHand(s, {});
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(ReturnChits(), 1);
  ShowAtTheCodeCell();
  Ring();
  Ring();
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    const QString day = NzStr(goDbMain.OpenRecordset("SELECT PctCmitDate FROM PanChit" + Yymm() +
                                                     " WHERE PctCard>0 And PctCmitNo='" + approval_ + "'")
                                  .Field("PctCmitDate"))
                            .trimmed();
    RecordByHand(s, {QStringLiteral("9410123456781234"), {}, {}, approval_, day}, QStringLiteral("0026"));
    s.Yes();  // the number A's chit holds
    orv::db::Recordset rs;
    ASSERT_NO_FATAL_FAILURE(
        SaveByEnter(s, "SELECT PctDate, PctChtNo FROM PanChit" + Yymm() + " WHERE PctCard>0", &rs));
    saleNo_ = QString::number(rs.Field("PctChtNo").toInt());
  }
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ReturnByDel(s);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts().filter(QStringLiteral("이미 반품되었습니다")).isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(ReturnChits(), 2);
  EXPECT_EQ(Requests("D1").size(), 1);
  EXPECT_EQ(Requests("D4").size(), 1);
  EXPECT_EQ(KeptFiles(), 0);
}

// A sale returned by hand from its recall (6000, PgUp) with another card typed and another
// company of the list (0031 삼성카드; 예 to the difference box): what goes back is the sale's card,
// so the return chit books the sale's card company and card number (masked as the network keeps
// it: first six and last four digits), in both databases, and its receipt prints that number.
TEST_P(ReturnOfTest, AReturnByHandBooksTheSalesCardAndCompany) {
  ASSERT_NO_FATAL_FAILURE(Sell({}));
  orv::db::Recordset sale = goDbMain.OpenRecordset("SELECT PctCDComNo, PctCDComName, PctCardNo, PctCDGubun FROM PanChit" +
                                                   Yymm() + " WHERE " + orvtest::ChitWhere("Pct", saleNo_, giSetPosNo));
  ASSERT_FALSE(sale.Eof());
  const QString company = NzStr(sale.Field("PctCDComNo")).trimmed(), name = NzStr(sale.Field("PctCDComName")).trimmed(),
                card = NzStr(sale.Field("PctCardNo")).trimmed();
  ASSERT_EQ(company, "0026");
  ASSERT_EQ(card.size(), 16);
  ASSERT_EQ(card.mid(6, 6), "******") << card.toStdString();
  {
    dialogs::Script s;
    ReturnByHand(s, {}, {}, QStringLiteral("0031"), QStringLiteral("9430001122334455"));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(s.Texts().filter(QStringLiteral("삼성카드")).size(), 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(ReturnChits(), 1);
  const QString returnNo = ReturnNo();
  for (orv::db::Connection *db : {&goDbMain, &goDbPos}) {
    const QString table = QString(db == &goDbMain ? "PanChit" : "PanChitT") + Yymm();
    orv::db::Recordset r = db->OpenRecordset("SELECT PctCDComNo, PctCDComName, PctCardNo, PctCDGubun FROM " + table +
                                             " WHERE PctCard<0 AND " + orvtest::ChitWhere("Pct", returnNo, giSetPosNo));
    ASSERT_FALSE(r.Eof()) << table.toStdString();
    EXPECT_EQ(NzStr(r.Field("PctCDComNo")).trimmed(), company) << table.toStdString();
    EXPECT_EQ(NzStr(r.Field("PctCDComName")).trimmed(), name) << table.toStdString();
    EXPECT_EQ(NzStr(r.Field("PctCardNo")).trimmed(), card) << table.toStdString();
    EXPECT_EQ(NzStr(r.Field("PctCDGubun")).trimmed(), NzStr(sale.Field("PctCDGubun")).trimmed());
  }
  const QString day = orv::clock::Now().toString("yyyyMMdd");
  QFile file(orv::print::ReceiptFilePath(day, returnNo.toInt()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  const QString slip = orv::codepage::Decode(file.readAll());
  EXPECT_TRUE(slip.contains(QStringLiteral("카 드  번 호 : ") + orv::print::R(25, card))) << slip.toStdString();
  EXPECT_FALSE(slip.contains("9430")) << "the typed card";
}

INSTANTIATE_TEST_SUITE_P(Where, ReturnOfTest,
                         ::testing::Values(Where::Online, Where::Offline, Where::OnServer),
                         [](const auto &info) {
                           switch (info.param) {
                             case Where::Offline: return "Offline";
                             case Where::OnServer: return "OnServer";
                             default: return "Online";
                           }
                         });

}  // namespace
