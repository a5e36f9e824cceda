// A screen that returns a recalled sale (6000, F12 + 8888, what Del recalls of a sale partly given
// back) or rewrites a chit (Del's 수정) is never stored to come back later: PgDn and 4444 refuse it
// in words and the screen stays, to be paid back as that sale's return. A plain return typed in
// F12 is held as before. F9 on a recalled line leaves the keyboard where the cashier goes on.
// KICC on a SQLite main, SMARTRO on a PostgreSQL one.
#include <QApplication>
#include <QTest>

#include "checkout/frmCash.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/grid.h"
#include "two_tills_fixture.h"

// Names of their own: the test programs compile files together.
namespace held_return {

namespace dialogs = orv::dialogs;

struct Setup {
  bool server;
  bool smartro;
};

class HeldReturnTest : public saletest::TwoTillsTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override { SetUpBothTills(GetParam().smartro, GetParam().server); }

  // What every database holds of the walk: held and delivery chits on the POS database; returns,
  // their card and cash, their links to the sale and the holds of a sale on the main.
  struct Counts {
    int held = 0, delivery = 0, returns = 0, returned = 0, card = 0, cash = 0, links = 0, holds = 0;
    bool operator==(const Counts &) const = default;
  };
  friend std::ostream &operator<<(std::ostream &o, const Counts &c) {
    return o << "held " << c.held << ", delivery " << c.delivery << ", returns " << c.returns << " ("
             << c.returned << ": card " << c.card << ", cash " << c.cash << "), links " << c.links << ", holds "
             << c.holds;
  }
  Counts Now() {
    Counts c;
    c.held = Rows("WatChitT");
    c.delivery = Rows("BdlChit");
    orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PctDate, PctChtNo, PctHab, PctCard, PctMoney FROM PanChit" +
                                                   orv::clock::Now().toString("yyMM") + " WHERE PctHab<0");
    for (; !rs.Eof(); rs.MoveNext()) {
      if (!saletest::OfToday(rs)) continue;
      ++c.returns;
      c.returned += int(NzCur(rs.Field("PctHab")).RoundToInt());
      c.card += int(NzCur(rs.Field("PctCard")).RoundToInt());
      c.cash += int(NzCur(rs.Field("PctMoney")).RoundToInt());
    }
    c.links = goDbMain.OpenRecordset("SELECT RofChtNo FROM OrvReturnOf").RecordCount();
    c.holds = goDbMain.OpenRecordset("SELECT RhdPosNo FROM OrvReturnHold").RecordCount();
    return c;
  }

  void Sell() {
    CardChitSold sold;
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard(QStringLiteral("500"), &sold));
    saleNo_ = sold.no;
    approval_ = sold.approval;
  }
  // The keyboard moved to the code cell of row by the arrow keys.
  void ToCodeCell(int row) {
    auto *g = main_->vaSpread1;
    for (int i = 0; i < 10 && g->ActiveCol() > ColCode; ++i) Press(main_, Qt::Key_Left);
    for (int i = 0; i < 40 && g->ActiveRow() != row; ++i) Press(main_, g->ActiveRow() > row ? Qt::Key_Up : Qt::Key_Down);
    ASSERT_EQ(g->ActiveRow(), row);
    ASSERT_EQ(g->ActiveCol(), int(ColCode));
  }
  // The empty code cell after the lines has the keyboard.
  void ExpectAfterTheLines(int lines) {
    auto *g = main_->vaSpread1;
    EXPECT_EQ(QApplication::focusWidget()->window(), main_);
    EXPECT_TRUE(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(g->ActiveRow(), lines + 1);
    EXPECT_EQ(g->ActiveCol(), int(ColCode));
    EXPECT_TRUE(g->CellValue(lines + 1, ColCode).isEmpty());
    EXPECT_FALSE(g->CellValue(lines, ColCode).isEmpty());
  }
  // PgDn, then 4444 and Enter, on the screen as it is: each refused in one box holding its words,
  // nothing stored, the screen (its total) as it was and the keyboard back after the lines.
  void BothStoresRefused(const QString &what, int lines) {
    const Counts before = Now();
    const QString total = main_->lblHabGum->text();
    ASSERT_NO_FATAL_FAILURE(ToCodeCell(lines + 1));
    const struct {
      const char *name, *code;
      Qt::Key key;
      QString words;
    } roads[] = {
        {"PgDn", "", Qt::Key_PageDown, what + QStringLiteral("보류할 수 없습니다.")},
        {"4444", "4444", Qt::Key_Return, what + QStringLiteral("배달전표로 저장할 수 없습니다.")},
    };
    for (const auto &r : roads) {
      SCOPED_TRACE(r.name);
      dialogs::Script s;
      Type(QString::fromLatin1(r.code));
      Press(main_, r.key);
      ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(s.Texts()[0].startsWith(r.words)) << s.Texts()[0].toStdString();
      EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("그대로 있습니다"))) << s.Texts()[0].toStdString();
      EXPECT_EQ(Now(), before);
      EXPECT_EQ(main_->lblHabGum->text(), total);
      ExpectAfterTheLines(lines);
    }
  }
  // The return on the screen paid back by the cash keys from the code cell after the lines (F2 on
  // "신용카드 취소" gives the card part back to the card): saved.
  void PayBack() {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    CancelByF2(s);
    PayInCashByKeys(s);
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }

  QString saleNo_, approval_;
};

// Two 900s sold for 500 cash and 1,300 card. 6000 with one line taken off, then F12 + 8888, then
// Del (what is left of the sale recalled, its payment screen left with Esc), then Del's 수정: each
// screen is refused by PgDn and by 4444 in words and stays; the returns paid back give the sale's
// 1,800 back once, each linked to the sale, card and cash as paid. A return typed in F12 without a
// recalled sale is still held.
TEST_P(HeldReturnTest, ARecalledSalesReturnOrRewriteIsNotStoredToComeBack) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  const Counts sold = Now();
  {
    SCOPED_TRACE("6000, one line");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, saleNo_, approval_, false, true));
    ASSERT_NO_FATAL_FAILURE(BothStoresRefused(QStringLiteral("반품 중인 판매는 "), 1));
    ASSERT_NO_FATAL_FAILURE(PayBack());
    const Counts now = Now();
    EXPECT_EQ(now.returns, sold.returns + 1);
    EXPECT_EQ(now.returned, sold.returned - 900);
    EXPECT_EQ(now.links, sold.links + 1) << "weighed as the sale's return";
  }
  {
    SCOPED_TRACE("Del, what is left");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmCash", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(saleNo_));
    ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-900")) << s.Texts().join(" | ").toStdString();
    QApplication::setActiveWindow(main_);  // as the window manager does once the screen is gone
    ASSERT_NO_FATAL_FAILURE(BothStoresRefused(QStringLiteral("반품 중인 판매는 "), 1));
    // Given up: F9 on its line.
    ASSERT_NO_FATAL_FAILURE(ToCodeCell(1));
    Press(main_, Qt::Key_F9);
    ASSERT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty());
  }
  {
    SCOPED_TRACE("Del's 수정");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    Press(main_, Qt::Key_Delete);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNoX);
    Type(saleNo_);
    Press(main_, Qt::Key_F1);  // 수정
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->cmdSave);
    ASSERT_TRUE(main_->ChtWrite0Opt->isChecked());
    Press(main_, Qt::Key_Space);
    ASSERT_EQ(giChtEditMode, 1);
    ASSERT_NO_FATAL_FAILURE(BothStoresRefused(QStringLiteral("수정 중인 전표는 "), 1));
    // Given up: F10 takes its line off, and the rewrite with it.
    Press(main_, Qt::Key_F10);
    ASSERT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty());
    ASSERT_EQ(giChtEditMode, 0);
  }
  {
    SCOPED_TRACE("F12 + 8888, what is left");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, saleNo_, approval_, true, false));
    ASSERT_NO_FATAL_FAILURE(BothStoresRefused(QStringLiteral("반품 중인 판매는 "), 1));
    ASSERT_NO_FATAL_FAILURE(PayBack());
  }
  const Counts now = Now();
  EXPECT_EQ(now.held, sold.held);
  EXPECT_EQ(now.delivery, sold.delivery);
  EXPECT_EQ(now.returns, sold.returns + 2);
  EXPECT_EQ(now.returned, sold.returned - 1800) << "the sale's 1,800 given back once";
  EXPECT_EQ(now.card - sold.card + now.cash - sold.cash, -1800);
  EXPECT_LE(now.card, sold.card);
  EXPECT_GE(now.card - sold.card, -1300) << "never more to the card than it paid";
  EXPECT_EQ(now.links, sold.links + 2);
  EXPECT_EQ(now.holds, sold.holds);
  int cancelled = 0;
  for (int amount : CancelAmountsOf(approval_)) cancelled += amount;
  EXPECT_EQ(cancelled, sold.card - now.card);
  {
    SCOPED_TRACE("F12, a return typed");
    dialogs::Script s;
    Press(main_, Qt::Key_F12);
    Ring();
    Press(main_, Qt::Key_F12);
    ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-900"));
    Press(main_, Qt::Key_PageDown);
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(Now().held, now.held + 1);
    EXPECT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty());
  }
}

// Two 900s recalled as a return by F12 + 8888, then by 6000: F9 on the first line leaves the
// keyboard on the empty code cell after the line kept, and Enter there opens the payment screen,
// which gives the line kept back as the sale's return.
TEST_P(HeldReturnTest, F9OnARecalledLineLeavesTheKeyboardWhereThePaybackGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  const Counts sold = Now();
  for (const bool by8888 : {true, false}) {
    SCOPED_TRACE(by8888 ? "F12 + 8888" : "6000");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, saleNo_, approval_, by8888, false));
    ASSERT_NO_FATAL_FAILURE(ToCodeCell(1));
    Press(main_, Qt::Key_F9);
    ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-900"));
    ASSERT_NO_FATAL_FAILURE(ExpectAfterTheLines(1));
    if (by8888) {
      // Enter opens the payment screen; Esc there leaves the line, F9 takes it off.
      int opened = 0;
      s.OnForm("frmCash", [&opened](QWidget &w) {
        ++opened;
        static_cast<QDialog &>(w).reject();
      });
      Press(main_, Qt::Key_Return);
      EXPECT_EQ(opened, 1);
      QApplication::setActiveWindow(main_);
      ASSERT_NO_FATAL_FAILURE(ToCodeCell(1));
      Press(main_, Qt::Key_F9);
      ASSERT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty());
      EXPECT_EQ(Now(), sold);
    } else {
      ASSERT_NO_FATAL_FAILURE(PayBack());
    }
  }
  const Counts now = Now();
  EXPECT_EQ(now.returns, sold.returns + 1);
  EXPECT_EQ(now.returned, sold.returned - 900);
  EXPECT_EQ(now.links, sold.links + 1);
}

INSTANTIATE_TEST_SUITE_P(Main, HeldReturnTest, ::testing::Values(Setup{false, false}, Setup{true, true}),
                         [](const auto &info) {
                           return std::string(info.param.server ? "OnServerSmartro" : "SQLiteKicc");
                         });

}  // namespace held_return
