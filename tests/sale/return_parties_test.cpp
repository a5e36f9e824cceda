// A return books whom its chit was sold to: the chit's customer (or none) with the points its sale
// earned taken back, never a customer read on the screen before or after the recall; its credit
// part goes back to the chit's partner, and where that partner is gone nothing is cancelled or
// saved, said in words naming it.
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "card_sale_fixture.h"
#include "platform/clock.h"

namespace dialogs = orv::dialogs;
using saletest::Where;
using saletest::WhereOnNetwork;

namespace {

constexpr int kChoi = 6;     // 최사장, whose card also puts partner 1002 on the sale
constexpr int kHong = 1;     // 홍길동, grade 1
const QString kChoiCard = QStringLiteral("2900000010064");
const QString kHongCard = QStringLiteral("2900000010019");

class ReturnPartiesTest : public saletest::CardSaleWhereTest {
 protected:
  static QString Yymm() { return orv::clock::Now().toString("yyMM"); }
  QSet<int> ChitsOf(const QString &where) {
    return saletest::ChitNumbers(goDbMain, "SELECT PctDate, PctChtNo FROM PanChit" + Yymm() + " WHERE " + where);
  }
  // The one chit of where saved since before; "0" when none or more.
  QString NewChit(const QSet<int> &before, const QString &where) {
    const QSet<int> added = ChitsOf(where) - before;
    return added.size() == 1 ? QString::number(*added.begin()) : QStringLiteral("0");
  }
  // A customer's card read at the code cell.
  void ReadCard(const QString &barcode) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    Type(barcode);
    Press(main_, Qt::Key_Return);
  }
  // Three 새우깡 (the bundle, 4,000) paid in cash with F2, Enter, Enter: the chit's number.
  QString SellThreeInCash() {
    for (int i = 0; i < 3; ++i) {
      Type(QStringLiteral("8801043015653"));
      Press(main_, Qt::Key_Return);
    }
    EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("4,000"));
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QSet<int> before;
    SaveInCash(s, "PctHab=4000", &before);
    return NewChit(before, "PctHab=4000");
  }
  // The payment screen's cash keys: F2, Enter, Enter (the print off); inScreen runs first.
  static void PayBackInCash(dialogs::Script &s, const std::function<void()> &inScreen = {}) {
    s.OnForm("frmCash", [inScreen](QWidget &w) {
      QApplication::processEvents();
      if (inScreen) inScreen();
      Press(&w, Qt::Key_F2);
      Press(&w, Qt::Key_Return);
      if (w.isVisible()) Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  }
  // What the screen holds paid in cash and saved by Enter; before: the chits of where
  // that stood till then.
  void SaveInCash(dialogs::Script &s, const QString &where, QSet<int> *before) {
    PayBackInCash(s);
    *before = ChitsOf(where);
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  // F12, 8888, the chit, Enter, F12: its lines taken back.
  void RecallBy8888(const QString &no) {
    Press(main_, Qt::Key_F12);
    Type(QStringLiteral("8888"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNo);
    Type(no);
    Press(main_, Qt::Key_Return);
    Press(main_, Qt::Key_F12);
    ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-4,000"));
  }
  struct Totals {
    int zerdo = 0, jumsu = 0;
    bool operator==(const Totals &) const = default;
  };
  Totals CustomerRow(int key) {
    orv::db::Recordset rs =
        goDbMain.OpenRecordset("SELECT CcdZerdo, CcdJumsu FROM CstCode WHERE CcdKey=" + QString::number(key));
    if (rs.Eof()) return {-1, -1};
    return {int(NzCur(rs.Field(0)).RoundToInt()), int(NzCur(rs.Field(1)).RoundToInt())};
  }
  // The customer a chit of this till books on the main database and in its POS copy.
  std::pair<int, int> ChitCustomer(const QString &no) {
    const QString where = orvtest::ChitWhere("Pct", no, giSetPosNo);
    auto key = [&](orv::db::Connection &c, const QString &table) {
      orv::db::Recordset rs = c.OpenRecordset("SELECT PctCSTKey FROM " + table + Yymm() + " WHERE " + where);
      return rs.Eof() ? -1 : int(NzCur(rs.Field(0)).RoundToInt());
    };
    return {key(goDbMain, "PanChit"), key(goDbPos, "PanChitT")};
  }
  // The points a chit's list booked, and of them the fixed bonus of the day's visit.
  std::pair<int, int> ChitPoints(const QString &no) {
    orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PclGum02, PclGum10 FROM PanList" + Yymm() + " WHERE " +
                                                   orvtest::ChitWhere("Pcl", no, giSetPosNo));
    if (rs.Eof()) return {0, 0};
    return {int(NzCur(rs.Field(0)).RoundToInt()), int(NzCur(rs.Field(1)).RoundToInt())};
  }
};

// A sale with no customer returned by F12 + 8888 while 최사장's card stands on the screen: read
// before the recall, the recall drops him and says so; read after it, on the return's lines, the
// payment screen says he is not booked. The return books no customer in either database and his
// totals stay as they were.
TEST_P(ReturnPartiesTest, AReturnOfASaleWithNoCustomerBooksNoneWhoeverIsOnTheScreen) {
  const QString first = SellThreeInCash(), second = SellThreeInCash();
  ASSERT_NE(first, "0");
  ASSERT_NE(second, "0");
  const Totals choi = CustomerRow(kChoi);
  for (const bool beforeRecall : {true, false}) {
    SCOPED_TRACE(beforeRecall ? "card read before the recall" : "card read after it");
    const QString sale = beforeRecall ? first : second;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    if (beforeRecall) {
      ASSERT_NO_FATAL_FAILURE(ReadCard(kChoiCard));
      ASSERT_EQ(main_->lblCcdName->text(), QStringLiteral("최사장"));
    }
    ASSERT_NO_FATAL_FAILURE(RecallBy8888(sale));
    if (beforeRecall) {
      EXPECT_TRUE(main_->lblCcdName->text().isEmpty()) << "dropped by the recall";
      const QStringList said = s.Texts().filter(QStringLiteral("최사장"));
      ASSERT_EQ(said.size(), 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(said[0].contains(QStringLiteral("뺐습니다")) && said[0].contains(QStringLiteral("없음")))
          << said[0].toStdString();
    } else {
      Type(kChoiCard);
      Press(main_, Qt::Key_Return);
      ASSERT_EQ(main_->lblCcdName->text(), QStringLiteral("최사장"));
    }
    s.ClearLog();
    QSet<int> before;
    ASSERT_NO_FATAL_FAILURE(SaveInCash(s, "PctHab=-4000", &before));
    if (!beforeRecall) {
      EXPECT_EQ(s.Texts().filter(QStringLiteral("최사장")).size(), 1) << s.Texts().join(" | ").toStdString();
    }
    const QString back = NewChit(before, "PctHab=-4000");
    ASSERT_NE(back, "0");
    EXPECT_EQ(ChitCustomer(back), std::make_pair(0, 0)) << "the chit's customer: none";
    EXPECT_EQ(CustomerRow(kChoi), choi) << "his totals untouched";
  }
}

// A sale to 홍길동 returned by F12 + 8888 with 최사장's card read first: the recall puts 홍길동 back
// in his place and says so; the return books 홍길동 in both databases, takes back his purchase and
// the points the sale earned at its rate (the day's visit bonus stays his), and 최사장's totals stay.
TEST_P(ReturnPartiesTest, AReturnOfACustomersSaleBooksThatCustomerAndTakesItsPointsBack) {
  ASSERT_NO_FATAL_FAILURE(ReadCard(kHongCard));
  ASSERT_EQ(main_->lblCcdName->text(), QStringLiteral("홍길동"));
  const QString sale = SellThreeInCash();
  ASSERT_NE(sale, "0");
  ASSERT_EQ(ChitCustomer(sale).first, kHong);
  const auto [earned, visitBonus] = ChitPoints(sale);
  ASSERT_GT(earned - visitBonus, 0) << "the sale earned points by its rate";
  const Totals hong = CustomerRow(kHong), choi = CustomerRow(kChoi);

  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(ReadCard(kChoiCard));
  ASSERT_NO_FATAL_FAILURE(RecallBy8888(sale));
  EXPECT_EQ(main_->lblCcdName->text(), QStringLiteral("홍길동"));
  const QStringList said = s.Texts().filter(QStringLiteral("최사장"));
  ASSERT_EQ(said.size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("홍길동"))) << said[0].toStdString();
  QSet<int> before;
  ASSERT_NO_FATAL_FAILURE(SaveInCash(s, "PctHab=-4000", &before));
  const QString back = NewChit(before, "PctHab=-4000");
  ASSERT_NE(back, "0");
  EXPECT_EQ(ChitCustomer(back), std::make_pair(kHong, kHong));
  EXPECT_EQ(ChitPoints(back).first, -(earned - visitBonus)) << "the sale's points at its rate";
  EXPECT_EQ(CustomerRow(kHong), (Totals{hong.zerdo - 4000, hong.jumsu - (earned - visitBonus)}));
  EXPECT_EQ(CustomerRow(kChoi), choi);
}

// Whichever box names 홍길동's sale's customer names him as the screen names a customer read: the
// payment screen when 최사장's card was read on the return's lines after F12 + 8888, the recall when
// it was read before Del.
TEST_P(ReturnPartiesTest, TheBoxesNameTheChitsCustomerAsTheScreenDoes) {
  ASSERT_NO_FATAL_FAILURE(ReadCard(kHongCard));
  const QString first = SellThreeInCash();
  ASSERT_NO_FATAL_FAILURE(ReadCard(kHongCard));
  const QString second = SellThreeInCash();
  ASSERT_NE(first, "0");
  ASSERT_NE(second, "0");
  const QString named = QStringLiteral("반품은 판매전표의 고객(홍길동(1001))으로 기록합니다.");
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallBy8888(first));
    EXPECT_EQ(main_->lblCcdName->text(), QStringLiteral("홍길동"));
    ASSERT_NO_FATAL_FAILURE(ReadCard(kChoiCard));
    PayBackInCash(s);
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    // His card put his partner on the screen too: neither is booked.
    EXPECT_EQ(s.Texts().filter(QStringLiteral("최사장")),
              QStringList{QStringLiteral("화면의 고객 최사장(1006)은(는) 이 반품에 기록하지 않습니다: ") + named +
                          QStringLiteral("\r\n화면의 거래처 중앙식당(1002)은(는) 이 반품에 기록하지 않습니다: 반품은 "
                                         "판매전표의 거래처(일반소매(88000))로 기록합니다.")});
  }
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReadCard(kChoiCard));
    Press(main_, Qt::Key_Delete);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNoX);
    Type(second);
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(main_->lblCcdName->text(), QStringLiteral("홍길동"));
    EXPECT_EQ(s.Texts().filter(QStringLiteral("최사장")),
              QStringList{QStringLiteral("화면의 고객 최사장(1006) 을(를) 뺐습니다: ") + named});
  }
}

// A walk-in sale returned by F12 + 8888 with 중앙식당 picked by F3 on the return's lines: the payment
// screen says the screen's partner is not booked, the chit's is, in one box; the return chit books
// the walk-in partner in both databases, with no customer.
TEST_P(ReturnPartiesTest, APartnerPickedAfterTheRecallIsSaidAndTheChitsIsBooked) {
  const QString sale = SellThreeInCash();
  ASSERT_NE(sale, "0");
  const QString walkIn =
      NzCur(goDbMain.OpenRecordset("SELECT TcdKey FROM TrsCode WHERE TcdNo=88000").Field(0)).ToPlainText();
  ASSERT_NE(walkIn, "0");
  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(RecallBy8888(sale));
  saletest::TakeCentralDiner(s);
  Press(main_, Qt::Key_F3);
  ASSERT_TRUE(QTest::qWaitFor([this] { return main_->txtTrsNo->text() == QStringLiteral("1002"); }, 10000))
      << main_->txtTrsNo->text().toStdString();
  ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-4,000")) << "the lines as recalled";
  QApplication::setActiveWindow(main_);  // as the window manager does once the lookup is gone
  s.ClearLog();
  QSet<int> before;
  ASSERT_NO_FATAL_FAILURE(SaveInCash(s, "PctHab=-4000", &before));
  EXPECT_EQ(s.Texts().filter(QStringLiteral("중앙식당")),
            QStringList{QStringLiteral("화면의 거래처 중앙식당(1002)은(는) 이 반품에 기록하지 않습니다: 반품은 "
                                       "판매전표의 거래처(일반소매(88000))로 기록합니다.")})
      << s.Texts().join(" | ").toStdString();
  const QString back = NewChit(before, "PctHab=-4000");
  ASSERT_NE(back, "0");
  const QString where = orvtest::ChitWhere("Pct", back, giSetPosNo);
  for (auto [c, table] : {std::pair<orv::db::Connection *, QString>{&goDbMain, "PanChit"}, {&goDbPos, "PanChitT"}}) {
    orv::db::Recordset rs = c->OpenRecordset("SELECT PctTrsKey, PctCSTKey FROM " + table + Yymm() + " WHERE " + where);
    ASSERT_FALSE(rs.Eof()) << table.toStdString();
    EXPECT_EQ(NzCur(rs.Field(0)).ToPlainText(), walkIn) << table.toStdString();
    EXPECT_TRUE(NzCur(rs.Field(1)).IsZero()) << table.toStdString();
  }
}

// The sale's customer deleted since: its return is booked by the chit's customer key with no
// customer's totals moved, and the payment screen says so.
TEST_P(ReturnPartiesTest, AReturnOfAGoneCustomersSaleIsBookedByItsKeyAndSaidSo) {
  ASSERT_NO_FATAL_FAILURE(ReadCard(kHongCard));
  const QString sale = SellThreeInCash();
  ASSERT_NE(sale, "0");
  goDbMain.Execute("DELETE FROM CstCode WHERE CcdKey=" + QString::number(kHong));
  const Totals choi = CustomerRow(kChoi);
  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(ReadCard(kChoiCard));
  ASSERT_NO_FATAL_FAILURE(RecallBy8888(sale));
  EXPECT_TRUE(main_->lblCcdName->text().isEmpty());
  QSet<int> before;
  ASSERT_NO_FATAL_FAILURE(SaveInCash(s, "PctHab=-4000", &before));
  EXPECT_EQ(s.Texts().filter(QStringLiteral("삭제되었습니다")).size(), 1) << s.Texts().join(" | ").toStdString();
  const QString back = NewChit(before, "PctHab=-4000");
  ASSERT_NE(back, "0");
  EXPECT_EQ(ChitCustomer(back), std::make_pair(kHong, kHong));
  EXPECT_EQ(CustomerRow(kChoi), choi);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReturnPartiesTest,
                         ::testing::Values(WhereOnNetwork{Where::Online, false}, WhereOnNetwork{Where::OnServer, true}),
                         saletest::WhereName);

// Partner 1002's sale, 외상 500 + card 1,300, its partner's row deleted: Del and 6000 of the whole
// are refused in words naming 1002 before the card form sends anything, saying what the cashier can
// do; nothing is saved. A partner deleted while the return's payment screen stands open is refused
// by the save itself, in the same words.
class CreditPartnerGoneTest : public ReturnPartiesTest {
 protected:
  int Cancellations() const { return int(CancelAmountsOf().size()); }
  void OnPartner1002() {
    main_->txtTrsNo->setText(QStringLiteral("1002"));
    main_->txtTrsNo_LostFocus();
  }
  // The refusal says what the cashier can do: the partner put back, the return made again, and
  // no money out till then.
  static void ExpectWhatToDo(const QString &said) {
    for (const QString &part : {QStringLiteral("거래처 1002 을(를) 메인 데이타베이스의 거래처에 되살린 다음 반품을 다시 하세요"),
                                QStringLiteral("돈을 내주지 마세요")})
      EXPECT_TRUE(said.contains(part)) << part.toStdString() << "\n" << said.toStdString();
  }
};

TEST_P(CreditPartnerGoneTest, ACreditPartGoesBackToItsPartnerOrNothingIsSaved) {
  OnPartner1002();
  CardChitSold sold;
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard("500", &sold, Qt::Key_F5));
  ASSERT_EQ(sold.card, 1300);
  goDbMain.Execute("DELETE FROM TrsCode WHERE TcdKey=1002");
  const int returns = ChitsOf("PctHab<0").size();
  for (const bool byDel : {true, false}) {
    SCOPED_TRACE(byDel ? "Del" : "6000");
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    dialogs::Script s;
    s.ExpectAllUsed(false);
    CancelByF2(s);
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      if (w.isVisible()) Press(&w, Qt::Key_F3);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    if (byDel) {
      ASSERT_NO_FATAL_FAILURE(DelAndCancel(sold.no));
    } else {
      Type(QStringLiteral("6000"));
      Press(main_, Qt::Key_Return);
      ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
      Type(sold.approval);
      Press(main_, Qt::Key_Return);
      ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800"));
      Press(main_, Qt::Key_Return);
    }
    EXPECT_EQ(giCashSaved, 0);
    const QStringList said = s.Texts().filter(QStringLiteral("거래처 1002"));
    ASSERT_EQ(said.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("외상 500")) && said[0].contains(QStringLiteral("취소하지 않았습니다")))
        << said[0].toStdString();
    ExpectWhatToDo(said[0]);
    EXPECT_EQ(Cancellations(), 0) << "nothing sent to the network";
    EXPECT_EQ(ChitsOf("PctHab<0").size(), returns) << "nothing saved";
    EXPECT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty()) << "the recalled lines left the screen";
  }
}

// A sale all on 1002's credit, its return's payment screen opened by F12 + 8888 while the partner
// is there; the partner deleted before the cashier's Enter: the save refuses in words, saves nothing.
TEST_P(CreditPartnerGoneTest, APartnerDeletedWhileTheReturnStandsOpenIsRefusedAtTheSave) {
  OnPartner1002();
  for (int i = 0; i < 3; ++i) {
    Type(QStringLiteral("8801043015653"));
    Press(main_, Qt::Key_Return);
  }
  QString sale;
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F5);
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4000"));
      Press(&w, Qt::Key_Return);
      if (w.isVisible()) Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    const QSet<int> before = ChitsOf("PctOisang=4000");
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    sale = NewChit(before, "PctOisang=4000");
    ASSERT_NE(sale, "0");
  }
  ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
  ASSERT_NO_FATAL_FAILURE(RecallBy8888(sale));
  const int returns = ChitsOf("PctHab<0").size();
  dialogs::Script s;
  s.ExpectAllUsed(false);
  PayBackInCash(s, [] { goDbMain.Execute("DELETE FROM TrsCode WHERE TcdKey=1002"); });
  giCashSaved = 0;
  Press(main_, Qt::Key_Return);
  EXPECT_EQ(giCashSaved, 0);
  const QStringList said = s.Texts().filter(QStringLiteral("거래처 1002"));
  ASSERT_EQ(said.size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("외상 4,000"))) << said[0].toStdString();
  ExpectWhatToDo(said[0]);
  EXPECT_EQ(ChitsOf("PctHab<0").size(), returns) << "nothing saved";
}

INSTANTIATE_TEST_SUITE_P(Engines, CreditPartnerGoneTest,
                         ::testing::Values(WhereOnNetwork{Where::Online, false}, WhereOnNetwork{Where::OnServer, true}),
                         saletest::WhereName);

}  // namespace

