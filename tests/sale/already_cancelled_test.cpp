// A card cancellation the network refuses as made before ("already cancelled": KICC 7001,
// SMARTRO 71) is never answered with "approve again". Where this till holds the return chit of
// that sale, the box names it (as the cashier types it, the approval, date and amount) and says
// the card is not cancelled nor the return recorded again: the collection's F4 typed with a sale
// returned by Del, fresh and after a restart (the recall forgotten). Where it holds none (the
// approval was cancelled on another road), a return by Del says the network cancelled it before,
// that no return chit of this till holds it, and to check at the card company before recording
// by hand. Nothing more is saved; the network made one cancellation.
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

enum class Where { Online, Offline, OnServer };
struct Setup {
  Where where;
  bool smartro;
};

class AlreadyCancelledTest : public CardSaleTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    if (GetParam().smartro) {
      van_ = 5;
      agentName_ = QStringLiteral("orvvansim-smartro");
    }
    CardSaleTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam().where == Where::OnServer) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
    ASSERT_NO_FATAL_FAILURE(Start());
  }
  void Start() { StartSale(GetParam().where == Where::Offline); }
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

  // 5000 for 중앙식당 and F4 on the collection screen: the sale's approval typed into
  // "신용카드 취소" (amount, number, date) and sent with F2.
  void F4OnTheSale(dialogs::Script &s) {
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
  void ExpectNotApproveAgain(const QString &box) {
    EXPECT_FALSE(box.contains(QStringLiteral("승인을 다시 하세요"))) << box.toStdString();
    EXPECT_TRUE(box.contains(approval_)) << box.toStdString();
  }

  QString saleNo_, approval_, date_;
  QStringList boxes_;
};

// A sale returned by Del (the network cancels it), then its approval typed into the collection's
// F4: the network says it was cancelled before, and the box names the return chit, fresh and after
// a restart that forgot the recall. One return chit, one cancellation at the network, no
// collection saved.
TEST_P(AlreadyCancelledTest, F4OnASaleReturnedHereNamesTheReturnChit) {
  if (GetParam().where == Where::Offline) GTEST_SKIP() << "the collection (5000) is online only";
  ASSERT_NO_FATAL_FAILURE(Sell());
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s));
    ASSERT_EQ(giCashSaved, 1) << Shown(s).join(" | ").toStdString();
  }
  ASSERT_EQ(Cancels(), 1);
  ASSERT_EQ(RefundChits(), 1);
  const QString returnNo = ReturnNo();
  const int money = MoneyRows();
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "as returned");
    if (restarted) {
      Crash();
      ASSERT_NO_FATAL_FAILURE(Start());
    }
    dialogs::Script s;
    s.ExpectAllUsed(false);
    giCashSaved = 0;
    F4OnTheSale(s);
    const QStringList shown = Shown(s).filter(approval_);
    ASSERT_EQ(shown.size(), 1) << Shown(s).join(" | ").toStdString();
    const QString box = shown[0];
    ExpectNotApproveAgain(box);
    for (const QString &part : {QStringLiteral("이미 취소된 거래"), QStringLiteral("반품 전표 ") + returnNo,
                                QStringLiteral("-1,800"), QStringLiteral("카드를 다시 취소하지 않고"),
                                QStringLiteral("반품을 다시 기록하지 않습니다")})
      EXPECT_TRUE(box.contains(part)) << part.toStdString() << " in " << box.toStdString();
    EXPECT_EQ(Cancels(), 1) << "one cancellation at the network";
    EXPECT_EQ(RefundChits(), 1) << "one return chit, no collection";
    EXPECT_EQ(MoneyRows(), money);
    EXPECT_EQ(KeptFiles(), 0);
  }
}

// The sale's approval cancelled through the collection's F4 (offline: at the terminal; no return
// chit either way), then the sale
// returned by Del: the network says it was cancelled before; no return chit of this till holds
// it, and the box says so and sends the cashier to the card company, never to approve again.
// Nothing is saved.
TEST_P(AlreadyCancelledTest, ADelReturnOfASaleCancelledElsewhereSaysToCheckAtTheCardCompany) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  if (GetParam().where == Where::Offline) {
    // The collection is online only: offline the card was cancelled at the terminal.
    ASSERT_FALSE(GetParam().smartro);
    QFile f(CancelsFile());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(("D4 " + approval_ + " " + date_ + "\n").toUtf8());
  } else {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    F4OnTheSale(s);
  }
  ASSERT_EQ(Cancels(), 1);
  const int refunds = RefundChits();
  const int money = MoneyRows();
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
  EXPECT_EQ(Cancels(), 1) << "one cancellation at the network";
  EXPECT_EQ(RefundChits(), refunds) << "no return chit";
  EXPECT_EQ(MoneyRows(), money);
  EXPECT_EQ(KeptFiles(), 0);
}

// The POS database's return links no longer answer (a table of other columns where they were):
// the collection's F4 made again on a sale it cancelled gets "already cancelled", and the box
// says the database cannot tell whether a return chit holds it, never to approve again.
TEST_P(AlreadyCancelledTest, ADatabaseThatCannotAnswerIsSaidInTheBox) {
  if (GetParam().where == Where::Offline) GTEST_SKIP() << "the collection (5000) is online only";
  ASSERT_NO_FATAL_FAILURE(Sell());
  goDbPos.Execute("DROP TABLE OrvReturnOf");
  goDbPos.Execute("CREATE TABLE OrvReturnOf (Other int)");
  for (const bool again : {false, true}) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    F4OnTheSale(s);
    if (!again) continue;
    const QStringList shown = Shown(s).filter(approval_);
    ASSERT_EQ(shown.size(), 1) << Shown(s).join(" | ").toStdString();
    ExpectNotApproveAgain(shown[0]);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("데이터베이스에서 확인할 수 없습니다"))) << shown[0].toStdString();
  }
  EXPECT_EQ(Cancels(), 1);
  EXPECT_EQ(KeptFiles(), 0);
}

// A return by 6000 (the goods recalled by the approval) cancelled by the network (F3, F2) is the
// return of the chit its recall read, as Del's is: its link names that chit as its owner, and Del
// of the chit afterwards says it was returned and sends nothing.
TEST_P(AlreadyCancelledTest, A6000ReturnIsOwnedByTheChitItsRecallRead) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  const QString saleDate =
      NzStr(goDbMain.OpenRecordset("SELECT PctDate FROM PanChit" + Yymm() + " WHERE PctChtNo=" + saleNo_)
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

INSTANTIATE_TEST_SUITE_P(Where, AlreadyCancelledTest,
                         ::testing::Values(Setup{Where::Online, false}, Setup{Where::Offline, false},
                                           Setup{Where::OnServer, false}, Setup{Where::Online, true},
                                           Setup{Where::OnServer, true}),
                         [](const auto &info) {
                           const char *where = info.param.where == Where::Offline    ? "Offline"
                                               : info.param.where == Where::OnServer ? "OnServer"
                                                                                      : "Online";
                           return std::string(where) + (info.param.smartro ? "Smartro" : "Kicc");
                         });

}  // namespace
