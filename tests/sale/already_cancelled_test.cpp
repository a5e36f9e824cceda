// A card cancellation the network refuses as made before ("already cancelled": KICC 7001,
// SMARTRO 71) is never answered with "approve again". Where no return chit holds it (the
// approval was cancelled at the terminal), a return by Del says the network cancelled it before,
// that no return chit of this till holds it, and to check at the card company before recording
// by hand. The collection's F4 never cancels a sale's approval, returned or not: the box names
// the chit that holds it and nothing is sent, and the sale is returned by Del. Nothing more is
// saved; the network made one cancellation.
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "card_sale_fixture.h"
#include "checkout/frmOiReturn.h"
#include "checkout/frmPrintOnOff.h"
#include "lookup/frmTrsHelp.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/list_grid.h"
#include "sale_screen_fixture.h"
#include "van/frmCardChk.h"
#include "van/frmDisCard.h"

using saletest::CardSaleTest;
namespace dialogs = orv::dialogs;
using orv::checkout::frmOiReturn;

namespace {

using saletest::Where;

class AlreadyCancelledTest : public saletest::CardSaleWhereTest {
 protected:
  static QString Yymm() {
    const QDate d = orv::clock::Now().date();
    return QString("%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
  }

  // Two 900s paid by card (F3): the sale chit, its approval and date.
  void Sell() {
    CardChitSold sold;
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &sold));
    saleNo_ = sold.no;
    approval_ = sold.approval;
    date_ = sold.date;
  }

  // The network's failure box, whichever form shows it: the card message form (KICC) or a
  // message box (SMARTRO).
  void ReadBoxes(dialogs::Script &s) {
    boxes_.clear();
    ReadCardBox(s, &boxes_);
  }
  QStringList Shown(const dialogs::Script &s) const { return boxes_ + s.Texts(); }

  // Del, the sale chit and 거래취소; "신용카드 취소" sent with F2.
  void ReturnByDel(dialogs::Script &s) {
    s.OnForm("frmDisCard", [](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      QApplication::setActiveWindow(&f);
      Press(&f, Qt::Key_F2);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    ReadBoxes(s);
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation runs the card road
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(saleNo_));
  }

  // 5000 for 중앙식당 and F2: the partner's collection of 1,800 charged by card (the card form's
  // months, the amount typed, Enter); approval_ and date_ become the collection's.
  void ChargeCollection() {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    saletest::TakeCentralDiner(s);
    s.OnForm("frmCardChk", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_Return);
      Type("1800");
      Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmOiReturn", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F2);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    Type("5000");
    Press(main_, Qt::Key_Return);
    const orv::db::Recordset rs = goDbMain.OpenRecordset(
        "SELECT PctCmitNo, PctCmitDate FROM PanChit" + Yymm() + " WHERE PctSss2 = 9 AND PctCard = 1800");
    ASSERT_FALSE(rs.Eof()) << s.Texts().join(" | ").toStdString();
    approval_ = NzStr(rs.Field("PctCmitNo")).trimmed();
    date_ = NzStr(rs.Field("PctCmitDate")).trimmed();
  }

  // 5000 for 중앙식당 and F4 on the collection screen: the approval (approval_, date_, 1,800)
  // typed into "신용카드 취소" and sent with F2.
  void F4OnTheApproval(dialogs::Script &s) {
    saletest::TakeCentralDiner(s);
    s.OnForm("frmDisCard", [this](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      QApplication::setActiveWindow(&f);
      QApplication::processEvents();
      f.txtiCard->setText("9410120000005678");
      f.txtiGum->setText("1800");
      f.txtiNo->setText(approval_);
      f.txtiDate->setText(date_);
      f.txtiDate->setFocus();
      Press(&f, Qt::Key_F2);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    ReadBoxes(s);
    s.OnForm("frmOiReturn", [](QWidget &w) {
      auto &f = static_cast<frmOiReturn &>(w);
      QApplication::processEvents();
      Press(&f, Qt::Key_F4);
      if (f.isVisible()) Press(&f, Qt::Key_Escape);
      if (f.isVisible()) f.reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    Type("5000");
    Press(main_, Qt::Key_Return);
  }

  // Chits that refund card money, counted on the working database and its POS copy alike.
  int RefundChits() {
    const QString where = QStringLiteral(" WHERE PctCard<0");
    const int main = goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + where).RecordCount();
    const int pos = goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChitT" + Yymm() + where).RecordCount();
    EXPECT_EQ(main, pos) << "the working database and the POS copy";
    return main;
  }
  QString ReturnNo() {
    return QString::number(
        goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + " WHERE PctCard<0 AND PctHab<0")
            .Field("PctChtNo")
            .toInt());
  }
  // The card money rows of the month (a card chit's money rows included), both databases.
  int MoneyRows() {
    const QString sql = "SELECT * FROM PanMoney" + Yymm();
    int n = goDbMain.OpenRecordset(sql).RecordCount();
    if (!goDbPos.SharesSessionWith(goDbMain)) n += goDbPos.OpenRecordset(sql).RecordCount();
    return n;
  }
  // The cancellations the network made (the simulator remembers each one).
  QString CancelsFile() const { return dir_->filePath(agentName_ + "-journal.txt.cancels"); }
  int Cancels() const {
    QFile f(CancelsFile());
    if (!f.open(QIODevice::ReadOnly)) return 0;
    int n = 0;
    for (const QByteArray &line : f.readAll().split('\n'))
      if (!line.trimmed().isEmpty()) ++n;
    return n;
  }
  // The sale's card cancelled at the terminal, as the agent remembers a cancellation it made.
  void CancelAtTheTerminal() {
    QFile f(CancelsFile());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(((GetParam().smartro ? "210101 " : "D4 ") + approval_ + " " + date_ + "\n").toUtf8());
  }
  void ExpectNotApproveAgain(const QString &box) {
    EXPECT_FALSE(box.contains(QStringLiteral("승인을 다시 하세요"))) << box.toStdString();
    EXPECT_TRUE(box.contains(approval_)) << box.toStdString();
  }

  QString saleNo_, approval_, date_;
  QStringList boxes_;
};

// The sale's approval typed into the collection's F4, before and after the sale is returned by
// Del, fresh and after a restart that forgot the recall: the box names the chit that holds it and
// nothing goes to the network. Del returns the sale with one cancellation; one return chit, no
// collection saved.
TEST_P(AlreadyCancelledTest, F4NeverCancelsASalesApprovalWhichDelReturns) {
  if (GetParam().where == Where::Offline) GTEST_SKIP() << "the collection (5000) is online only";
  ASSERT_NO_FATAL_FAILURE(Sell());
  const auto refused = [this](const QStringList &named) {
    const qsizetype requests = agent_->Requests().size();
    dialogs::Script s;
    s.ExpectAllUsed(false);
    giCashSaved = 0;
    F4OnTheApproval(s);
    const QStringList shown = Shown(s).filter(approval_);
    ASSERT_EQ(shown.size(), 1) << Shown(s).join(" | ").toStdString();
    ExpectNotApproveAgain(shown[0]);
    for (const QString &part : named + QStringList{QStringLiteral("외매회수에서는 취소할 수 없습니다")})
      EXPECT_TRUE(shown[0].contains(part)) << part.toStdString() << " in " << shown[0].toStdString();
    EXPECT_EQ(agent_->Requests().size(), requests) << "nothing sent";
    EXPECT_EQ(giCashSaved, 0);
  };
  const QString day = orv::clock::Now().date().toString(QStringLiteral("yyyy-MM-dd"));
  ASSERT_NO_FATAL_FAILURE(refused({QStringLiteral("판매전표 : ") + day + QStringLiteral("  전표번호 ") + saleNo_}));
  EXPECT_EQ(Cancels(), 0);
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s));
    ASSERT_EQ(giCashSaved, 1) << Shown(s).join(" | ").toStdString();
  }
  ASSERT_EQ(Cancels(), 1);
  ASSERT_EQ(RefundChits(), 1);
  const int money = MoneyRows();
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "as returned");
    if (restarted) {
      Crash();
      ASSERT_NO_FATAL_FAILURE(Start());
    }
    // The return that cancelled it is named as a return, with its number.
    ASSERT_NO_FATAL_FAILURE(refused({QStringLiteral("이 승인을 취소(환불)한 반품 전표 : ") + day +
                                     QStringLiteral("  전표번호 ") + ReturnNo()}));
    EXPECT_EQ(Cancels(), 1) << "one cancellation at the network";
    EXPECT_EQ(RefundChits(), 1) << "one return chit, no collection";
    EXPECT_EQ(MoneyRows(), money);
    EXPECT_EQ(KeptFiles(), 0);
  }
}

// The partner's collection charged by card (F2), then refunded by its F4 (a collection of minus
// 1,800 linked to the approval): F4 of the approval again says it was refunded and names the
// collection's refund chit as a collection's, never as a sale's; nothing more is sent or saved.
TEST_P(AlreadyCancelledTest, F4OfACollectionRefundedBeforeNamesTheCollectionsChit) {
  if (GetParam().where == Where::Offline) GTEST_SKIP() << "the collection (5000) is online only";
  ASSERT_NO_FATAL_FAILURE(ChargeCollection());
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    F4OnTheApproval(s);
  }
  ASSERT_EQ(Cancels(), 1) << "the refund went";
  const orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() +
                                                       " WHERE PctSss2 = 9 AND PctCard = -1800 AND PctTrsKey = 1002");
  ASSERT_FALSE(rs.Eof()) << "the refund's collection";
  const QString refundNo = QString::number(rs.Field("PctChtNo").toInt());
  ASSERT_EQ(RefundChits(), 1);
  const qsizetype requests = agent_->Requests().size();
  dialogs::Script s;
  s.ExpectAllUsed(false);
  F4OnTheApproval(s);
  const QStringList shown = Shown(s).filter(approval_);
  ASSERT_EQ(shown.size(), 1) << Shown(s).join(" | ").toStdString();
  for (const QString &part : {QStringLiteral("이미 취소(환불)되었습니다"),
                              QStringLiteral("이 승인을 취소(환불)한 외매회수 전표 : ") +
                                  orv::clock::Now().date().toString(QStringLiteral("yyyy-MM-dd")) +
                                  QStringLiteral("  전표번호 ") + refundNo + QStringLiteral("  포스 1")})
    EXPECT_TRUE(shown[0].contains(part)) << part.toStdString() << " in " << shown[0].toStdString();
  EXPECT_FALSE(shown[0].contains(QStringLiteral("판매전표"))) << shown[0].toStdString();
  EXPECT_EQ(agent_->Requests().size(), requests) << "nothing sent";
  EXPECT_EQ(Cancels(), 1);
  EXPECT_EQ(RefundChits(), 1);
  EXPECT_EQ(KeptFiles(), 0);
}

// The sale's approval cancelled at the terminal (no return chit), then the sale returned by Del:
// the network says it was cancelled before; no return chit of this till holds it, and the box
// says so and sends the cashier to the card company, never to approve again, and leaves its line
// in the day's log. Nothing is saved.
TEST_P(AlreadyCancelledTest, ADelReturnOfASaleCancelledElsewhereSaysToCheckAtTheCardCompany) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  ASSERT_NO_FATAL_FAILURE(CancelAtTheTerminal());
  ASSERT_EQ(Cancels(), 1);
  const int refunds = RefundChits();
  const int money = MoneyRows();
  orvtest::TempDayLog log;
  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(ReturnByDel(s));
  EXPECT_EQ(giCashSaved, 0);
  const QStringList shown = Shown(s).filter(approval_);
  ASSERT_EQ(shown.size(), 1) << Shown(s).join(" | ").toStdString();
  const QString box = shown[0];
  ExpectNotApproveAgain(box);
  // Online every till's returns were asked; offline this till's.
  const QString none = GetParam().where == Where::Offline ? QStringLiteral("이 포스에는 이 승인을 취소한 반품 전표가 없습니다")
                                                          : QStringLiteral("어느 포스에도 이 승인을 취소한 반품 전표가 없습니다");
  for (const QString &part : {QStringLiteral("이미 취소된 거래"), none,
                              QStringLiteral("카드사나 단말기에서 취소 내역을 확인하세요")})
    EXPECT_TRUE(box.contains(part)) << part.toStdString() << " in " << box.toStdString();
  const QStringList logged = log.Lines().filter(QStringLiteral("이미 취소된 거래")).filter(approval_);
  ASSERT_EQ(logged.size(), 1) << log.Lines().join(" | ").toStdString();
  EXPECT_TRUE(logged[0].contains(none)) << logged[0].toStdString();
  EXPECT_EQ(Cancels(), 1) << "one cancellation at the network";
  EXPECT_EQ(RefundChits(), refunds) << "no return chit";
  EXPECT_EQ(MoneyRows(), money);
  EXPECT_EQ(KeptFiles(), 0);
}

// A partner's card collection cancelled at the terminal, and the POS database's return links no
// longer answer (a table of other columns where they were): the collection's F4 of it cannot be
// told from one a chit cancelled, so nothing is sent; the box says the database cannot tell,
// never to approve again.
TEST_P(AlreadyCancelledTest, ADatabaseThatCannotAnswerIsSaidInTheBox) {
  if (GetParam().where == Where::Offline) GTEST_SKIP() << "the collection (5000) is online only";
  ASSERT_NO_FATAL_FAILURE(ChargeCollection());
  ASSERT_NO_FATAL_FAILURE(CancelAtTheTerminal());
  goDbPos.Execute("DROP TABLE OrvReturnOf");
  goDbPos.Execute("CREATE TABLE OrvReturnOf (Other int)");
  dialogs::Script s;
  s.ExpectAllUsed(false);
  F4OnTheApproval(s);
  const QStringList shown = Shown(s).filter(approval_);
  ASSERT_EQ(shown.size(), 1) << Shown(s).join(" | ").toStdString();
  ExpectNotApproveAgain(shown[0]);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("데이터베이스에서 확인할 수 없습니다"))) << shown[0].toStdString();
  EXPECT_EQ(Cancels(), 1);
  EXPECT_EQ(KeptFiles(), 0);
}

// A return by 6000 (the goods recalled by the approval) cancelled by the network (F3, F2) is the
// return of the chit its recall read, as Del's is: its link names that chit as its owner, and Del
// of the chit afterwards says it was returned and sends nothing.
TEST_P(AlreadyCancelledTest, A6000ReturnIsOwnedByTheChitItsRecallRead) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  const QString saleDate =
      NzStr(goDbMain.OpenRecordset("SELECT PctDate FROM PanChit" + Yymm() + " WHERE " +
                                   orvtest::ChitWhere("Pct", saleNo_, giSetPosNo))
                .Field("PctDate"))
          .trimmed();
  {
    dialogs::Script s;
    s.OnForm("frmDisCard", [](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      QApplication::setActiveWindow(&f);
      Press(&f, Qt::Key_F2);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    ReadBoxes(s);
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F3);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
    Type(approval_);
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << Shown(s).join(" | ").toStdString();
  }
  ASSERT_EQ(Cancels(), 1);
  ASSERT_EQ(RefundChits(), 1);
  const QString link = "SELECT RofOwner FROM OrvReturnOf WHERE RofChtNo=" + ReturnNo();
  EXPECT_EQ(NzStr(goDbPos.OpenRecordset(link).Field("RofOwner")).trimmed(), saleDate + "-" + saleNo_);
  if (GetParam().where != Where::Offline) {
    EXPECT_EQ(NzStr(goDbMain.OpenRecordset(link).Field("RofOwner")).trimmed(), saleDate + "-" + saleNo_);
  }
  dialogs::Script s;
  s.ExpectAllUsed(false);
  s.OnForm("frmDisCard", [](QWidget &w) {
    ADD_FAILURE() << "신용카드 취소 opened for a sale returned already";
    static_cast<QDialog &>(w).reject();
  });
  s.OnForm("frmCash", [](QWidget &w) {
    QApplication::processEvents();
    if (w.isVisible()) static_cast<QDialog &>(w).reject();
  });
  ASSERT_NO_FATAL_FAILURE(DelAndCancel(saleNo_));
  EXPECT_EQ(s.Texts().filter(QStringLiteral("이미 반품되었습니다")).size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(Cancels(), 1);
  EXPECT_EQ(RefundChits(), 1);
  EXPECT_EQ(KeptFiles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Where, AlreadyCancelledTest, saletest::kEveryWhere, saletest::WhereName);

}  // namespace
