// A sale paid partly by the customer's points is given back in parts: each return gives the
// points part the split fixed back to the chit's customer, once, whichever till and road (F12 +
// 8888, 6000, Del of what is left) takes it, and the chits of both databases say what went back
// by which tender.
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "core/bound_sql.h"
#include "platform/clock.h"
#include "two_tills_fixture.h"

namespace dialogs = orv::dialogs;

namespace {

constexpr int kPointsCustomer = 1;  // 홍길동; the tills sell at list prices: 코카콜라 1,800, 새우깡 1,500
const QString kPointsCustomerCard = QStringLiteral("2900000010019");
constexpr int kOtherCustomer = 6;  // 최사장
const QString kOtherCustomerCard = QStringLiteral("2900000010064");

class PointsReturnTest : public saletest::TwoTillsTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { SetUpBothTills(false, GetParam()); }
  static QString Yymm() { return orv::clock::Now().toString("yyMM"); }

  struct Customer {
    int zerdo = 0, jumsu = 0;
    bool operator==(const Customer &) const = default;
  };
  friend std::ostream &operator<<(std::ostream &o, const Customer &c) {
    return o << "zerdo " << c.zerdo << ", jumsu " << c.jumsu;
  }
  static Customer CustomerRow(int key) {
    orv::db::Recordset rs =
        goDbMain.OpenRecordset("SELECT CcdZerdo, CcdJumsu FROM CstCode WHERE CcdKey=" + QString::number(key));
    if (rs.Eof()) return {-1, -1};
    return {int(NzCur(rs.Field(0)).RoundToInt()), int(NzCur(rs.Field(1)).RoundToInt())};
  }
  static Customer Hong() { return CustomerRow(kPointsCustomer); }

  // 홍길동's card, 코카콜라 and 새우깡 (3,300), paid 2,000 by points (F8) and the rest by then
  // (F2 cash, or F3 the card): the sale's number; its approval in approval_ when by card.
  void SellToHong(Qt::Key rest) {
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      Type(kPointsCustomerCard);
      Press(main_, Qt::Key_Return);
    }
    ASSERT_EQ(main_->lblCcdName->text(), QStringLiteral("홍길동"));
    for (const char *code : {"8801094013007", "8801043015653"}) {
      Type(QString::fromLatin1(code));
      Press(main_, Qt::Key_Return);
    }
    ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("3,300"));
    dialogs::Script s;
    ChargeWithMonths00(s);
    s.OnForm("frmCash", [rest](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F8);
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2000"));
      Press(&w, rest);
      if (rest == Qt::Key_F2) {
        Press(&w, Qt::Key_Return);
        if (w.isVisible()) Press(&w, Qt::Key_Return);
      }
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    orv::db::Recordset rs;
    ASSERT_NO_FATAL_FAILURE(SaveByEnter(s,
                                        "SELECT PctDate, PctChtNo, PctCmitNo FROM PanChit" + Yymm() +
                                            " WHERE PctHab=3300 AND PctCstKey=" + QString::number(kPointsCustomer),
                                        &rs));
    saleNo_ = QString::number(rs.Field("PctChtNo").toInt());
    approval_ = NzStr(rs.Field("PctCmitNo")).trimmed();
    ASSERT_EQ(ChitOn(goDbMain, false, 1, saleNo_).custMoney, 2000);
  }

  // The recall of the sale on the screen as a return: F12, 8888 and its number (예 to another
  // till's chit), F12; or 6000 and its approval; or Del, its number and 거래취소 (which opens
  // the payment screen at once). With dropLast, F10 drops the 새우깡.
  enum class Road { By8888, By6000, ByDel };
  void Recall(dialogs::Script &s, Road road, bool dropLast) {
    switch (road) {
      case Road::By8888:
        Press(main_, Qt::Key_F12);
        Type(QStringLiteral("8888"));
        Press(main_, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNo);
        if (till_ != 1) s.Yes();
        Type(saleNo_);
        Press(main_, Qt::Key_Return);
        Press(main_, Qt::Key_F12);
        break;
      case Road::By6000:
        Type(QStringLiteral("6000"));
        Press(main_, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
        Type(approval_);
        Press(main_, Qt::Key_Return);
        break;
      case Road::ByDel:
        if (till_ != 1) s.Yes();
        ASSERT_NO_FATAL_FAILURE(DelAndCancel(saleNo_));
        return;
    }
    if (dropLast) Press(main_, Qt::Key_F10);
  }

  // What a return does besides its road: onLines runs on the sale screen once the lines are
  // recalled, atScreen on the payment screen once its line is read; the boxes go to said.
  struct Besides {
    std::function<void()> onLines, atScreen;
    QStringList *said = nullptr;
  };
  // A return made on the till now at the screen by road; what its payment screen's line said.
  QString ReturnBy(Road road, bool dropLast) { return ReturnBy(road, dropLast, Besides{}); }
  QString ReturnBy(Road road, bool dropLast, const Besides &besides) {
    const std::function<void()> atScreen = besides.atScreen;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QString line;
    CancelByF2(s);
    s.OnForm("frmCash", [&line, atScreen](QWidget &w) {
      QApplication::processEvents();  // a card part's road runs at the first activation
      if (!w.isVisible()) return;
      line = static_cast<frmCash &>(w).ReturnTenderLbl->text();
      if (atScreen) atScreen();
      Press(&w, Qt::Key_F2);
      if (w.isVisible()) Press(&w, Qt::Key_Return);
      if (w.isVisible()) Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    Recall(s, road, dropLast);
    if (besides.onLines) besides.onLines();
    if (road != Road::ByDel) Press(main_, Qt::Key_Return);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    if (besides.said) *besides.said = s.Texts();
    return line;
  }

  // A chit's tenders as a database (its POS copy where pos) holds it: the head's total, cash and
  // card, the list's customer money, and its customer.
  struct Chit {
    int hab = 0, money = 0, card = 0, custMoney = 0, cstKey = 0;
    bool operator==(const Chit &) const = default;
  };
  friend std::ostream &operator<<(std::ostream &o, const Chit &c) {
    return o << "hab " << c.hab << ", money " << c.money << ", card " << c.card << ", custMoney " << c.custMoney
             << ", cst " << c.cstKey;
  }
  static int Int(const QVariant &v) { return int(NzCur(v).RoundToInt()); }
  static Chit ChitOn(orv::db::Connection &c, bool pos, int till, const QString &no) {
    orv::db::Recordset head = c.OpenRecordset("SELECT PctHab, PctMoney, PctCard, PctCstKey FROM " +
                                              QString(pos ? "PanChitT" : "PanChit") + Yymm() + " WHERE " +
                                              orvtest::ChitWhere("Pct", no, till));
    orv::db::Recordset list = c.OpenRecordset("SELECT PclGum05 FROM " + QString(pos ? "PanListT" : "PanList") +
                                              Yymm() + " WHERE " + orvtest::ChitWhere("Pcl", no, till));
    if (head.Eof() || list.Eof()) return {-1, -1, -1, -1, -1};
    return {Int(head.Field(0)), Int(head.Field(1)), Int(head.Field(2)), Int(list.Field(0)), Int(head.Field(3))};
  }
  // The sale's return chits (till, number) as its links name them on the main.
  QList<std::pair<int, QString>> ReturnsOfSale() {
    QList<std::pair<int, QString>> out;
    for (orv::db::Recordset rs = orv::QueryBound(goDbMain,
                                                 "SELECT RofPosNo, RofChtNo FROM OrvReturnOf WHERE RofSaleNo=? AND "
                                                 "RofSalePos=1",
                                                 {saleNo_.toInt()});
         !rs.Eof(); rs.MoveNext())
      out << std::pair{rs.Field(0).toInt(), QString::number(rs.Field(1).toInt())};
    return out;
  }
  // The return chit of till on the main and, where it was saved, its POS copy, each as expected.
  void ExpectReturn(int till, const Chit &expected) {
    QString no;
    for (const auto &[pos, chit] : ReturnsOfSale())
      if (pos == till) no = chit;
    ASSERT_FALSE(no.isEmpty()) << "no return of POS " << till;
    EXPECT_EQ(ChitOn(goDbMain, false, till, no), expected) << "POS " << till << " chit " << no.toStdString();
    if (till == till_) {
      EXPECT_EQ(ChitOn(goDbPos, true, till, no), expected) << "its POS copy";
    }
  }

  // The points the sale earned by its rate (and its grade) on its 1,300 not paid by points: the
  // list's points less the points money taken (2,000 is 200 points) and the day's visit bonus.
  int EarnedByRate() {
    orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PclGum02, PclGum10 FROM PanList" + Yymm() + " WHERE " +
                                                   orvtest::ChitWhere("Pcl", saleNo_, 1));
    return Int(rs.Field(0)) + 200 - Int(rs.Field(1));
  }
  int VisitBonus() {
    return Int(goDbMain
                   .OpenRecordset("SELECT PclGum10 FROM PanList" + Yymm() + " WHERE " +
                                  orvtest::ChitWhere("Pcl", saleNo_, 1))
                   .Field(0));
  }

  QString saleNo_, approval_;
};

// Paid 2,000 by points and 1,300 in cash. POS 1 gives back the 코카콜라 by F12 + 8888, 최사장's
// card read on its lines: 고객점수 −1,800, no cash, to 홍길동, 최사장 untouched; POS 11 gives
// back what is left by Del: 고객점수 −200 and 현금 −1,300. 홍길동 gets each points part back
// once: after both, his totals are as before the sale but for the day's visit bonus it earned.
TEST_P(PointsReturnTest, APartReturnGivesItsPointsPartBackOnEveryTill) {
  const Customer before = Hong(), choi = CustomerRow(kOtherCustomer);
  ASSERT_NO_FATAL_FAILURE(SellToHong(Qt::Key_F2));
  const Customer afterSale = Hong();
  QStringList said;
  Besides besides;
  besides.said = &said;
  besides.onLines = [this] {
    Type(kOtherCustomerCard);
    Press(main_, Qt::Key_Return);
  };
  const QString first = ReturnBy(Road::By8888, true, besides);
  EXPECT_EQ(first, QStringLiteral("반품: 고객점수 -1,800"));
  EXPECT_EQ(said.filter(QStringLiteral("화면의 고객 최사장")).size(), 1) << said.join(" | ").toStdString();
  ASSERT_NO_FATAL_FAILURE(ExpectReturn(1, {-1800, 0, 0, -1800, kPointsCustomer}));
  // 1,800 of points money is 180 points (100 points a 1,000); nothing was earned on it.
  EXPECT_EQ(Hong().jumsu, afterSale.jumsu + 180);
  EXPECT_EQ(CustomerRow(kOtherCustomer), choi);

  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  const QString rest = ReturnBy(Road::ByDel, false);
  EXPECT_TRUE(rest.contains(QStringLiteral("고객점수 -200")) && rest.contains(QStringLiteral("현금 -1,300")))
      << rest.toStdString();
  ASSERT_NO_FATAL_FAILURE(ExpectReturn(11, {-1500, -1300, 0, -200, kPointsCustomer}));
  EXPECT_EQ(ReturnsOfSale().size(), 2);
  EXPECT_EQ(Hong(), (Customer{before.zerdo, before.jumsu + VisitBonus()}));
}

// Paid 2,000 by points and 1,300 by card. POS 11 gives back the 코카콜라 by 6000: the card part
// first (one D4 of 1,300), then 고객점수 −500; POS 1 gives back the 새우깡 by F12 + 8888, all of
// it by the points left (−1,500). One cancellation, and 홍길동's points come back once.
TEST_P(PointsReturnTest, ACardAndPointsSaleGoesBackByItsCardThenItsPoints) {
  const Customer before = Hong();
  ASSERT_NO_FATAL_FAILURE(SellToHong(Qt::Key_F3));
  ASSERT_FALSE(approval_.isEmpty());
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  const QString first = ReturnBy(Road::By6000, true);
  EXPECT_TRUE(first.contains(QStringLiteral("카드취소 -1,300")) && first.contains(QStringLiteral("고객점수 -500")))
      << first.toStdString();
  EXPECT_EQ(CancelAmountsOf(approval_), QList<int>{1300});
  ASSERT_NO_FATAL_FAILURE(ExpectReturn(11, {-1800, 0, -1300, -500, kPointsCustomer}));

  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  const QString rest = ReturnBy(Road::By8888, false);
  EXPECT_TRUE(rest.startsWith(QStringLiteral("반품: 고객점수 -1,500  (카드 결제 1,300 중 1,300 이미 취소)")))
      << rest.toStdString();
  ASSERT_NO_FATAL_FAILURE(ExpectReturn(1, {-1500, 0, 0, -1500, kPointsCustomer}));
  EXPECT_EQ(CancelAmountsOf(approval_), QList<int>{1300}) << "one cancellation";
  EXPECT_EQ(Hong(), (Customer{before.zerdo, before.jumsu + VisitBonus()}));
}

// POS 11's return of the 코카콜라 by F12 + 8888 opens at 고객점수 −1,800; POS 1's return of the
// 새우깡, all points (its link giving back 1,500), lands before POS 11's Enter: the save reads the
// split again, says what changed and gives back 고객점수 −500 and 현금 −1,300: 50 points go back
// to 홍길동 with the points earned on the 1,300 taken back, never 180.
TEST_P(PointsReturnTest, APointsPartAnotherTillGaveBackMeanwhileIsReadAgainAtTheSave) {
  ASSERT_NO_FATAL_FAILURE(SellToHong(Qt::Key_F2));
  const QString date = NzStr(goDbMain
                                 .OpenRecordset("SELECT PctDate FROM PanChit" + Yymm() + " WHERE " +
                                                orvtest::ChitWhere("Pct", saleNo_, 1))
                                 .Field(0))
                           .trimmed();
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  const Customer afterSale = Hong();
  QStringList said;
  Besides besides;
  besides.said = &said;
  besides.atScreen = [&] {
    orv::QueryBound(goDbMain,
                    "INSERT INTO OrvReturnOf(RofPosNo, RofDate, RofChtNo, RofCmitNo, RofOwner, RofGivenGum, "
                    "RofGivenGods, RofSaleDate, RofSaleNo, RofSalePos) VALUES(1, ?, 990001, '', '', 1500, '', ?, ?, 1)",
                    {date, date, saleNo_.toInt()});
  };
  const QString first = ReturnBy(Road::By8888, true, besides);
  EXPECT_EQ(first, QStringLiteral("반품: 고객점수 -1,800"));
  const QStringList changed = said.filter(QStringLiteral("고객점수 -1,800 → -500"));
  ASSERT_EQ(changed.size(), 1) << said.join(" | ").toStdString();
  EXPECT_TRUE(changed[0].contains(QStringLiteral("현금 -1,300"))) << changed[0].toStdString();
  ASSERT_NO_FATAL_FAILURE(ExpectReturn(11, {-1800, -1300, 0, -500, kPointsCustomer}));
  EXPECT_EQ(Hong().jumsu, afterSale.jumsu + 50 - EarnedByRate());
}

INSTANTIATE_TEST_SUITE_P(Main, PointsReturnTest, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "OnServer" : "SQLite"); });

// Offline, POS 1 gives back the 코카콜라 of its sale from its POS copy by F12 + 8888: 고객점수
// −1,800. The chit waits on the POS database; the next online start sends it, and the main books
// 180 points back to 홍길동 once.
using OfflinePointsReturnTest = PointsReturnTest;
TEST_P(OfflinePointsReturnTest, AnOfflinePartReturnGivesItsPointsBackWhenSent) {
  ASSERT_NO_FATAL_FAILURE(SellToHong(Qt::Key_F2));
  const Customer afterSale = Hong();
  ASSERT_NO_FATAL_FAILURE(AtTill(1, true));
  const QString first = ReturnBy(Road::By8888, true);
  EXPECT_EQ(first, QStringLiteral("반품: 고객점수 -1,800"));
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));  // the offline day sent
  ASSERT_NO_FATAL_FAILURE(ExpectReturn(1, {-1800, 0, 0, -1800, kPointsCustomer}));
  EXPECT_EQ(Hong().jumsu, afterSale.jumsu + 180);
  EXPECT_EQ(ReturnsOfSale().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Main, OfflinePointsReturnTest, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "OnServer" : "SQLite"); });

}  // namespace
