// A screen that returns a recalled sale (6000, F12 + 8888, what Del recalls of a sale partly given
// back) or rewrites a chit (Del's 수정) is never stored to come back later: PgDn and 4444 refuse it
// in words and the screen stays, to be paid back as that sale's return. A plain return typed in
// F12 is held as before. F9 on a recalled line leaves the keyboard where the cashier goes on.
// KICC on a SQLite main, SMARTRO on a PostgreSQL one.
#include <QApplication>
#include <QTest>

#include "checkout/frmCash.h"
#include "checkout/frmOisang.h"
#include "checkout/frmPrintOnOff.h"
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
    int chits = 0, tenders = 0;  // every chit of the month on the main, its list and card rows
    bool operator==(const Counts &) const = default;
  };
  friend std::ostream &operator<<(std::ostream &o, const Counts &c) {
    return o << "held " << c.held << ", delivery " << c.delivery << ", returns " << c.returns << " ("
             << c.returned << ": card " << c.card << ", cash " << c.cash << "), links " << c.links << ", holds "
             << c.holds << ", chits " << c.chits << ", tender rows " << c.tenders;
  }
  Counts Now() {
    Counts c;
    c.held = Rows("WatChitT");
    c.delivery = Rows("BdlChit");
    const QString yymm = orv::clock::Now().toString("yyMM");
    c.chits = goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + yymm).RecordCount();
    c.tenders = goDbMain.OpenRecordset("SELECT PclChtNo FROM PanList" + yymm).RecordCount() +
                goDbMain.OpenRecordset("SELECT PcdChtNo FROM PanCard" + yymm).RecordCount();
    orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PctDate, PctChtNo, PctHab, PctCard, PctMoney FROM PanChit" +
                                                   yymm + " WHERE PctHab<0");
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

  // The recalled-chit panel beside the grid: up with caption and the chit's number (where it sits
  // on a till's screen is WindowsFit's); or, with no caption, gone and no mode left behind.
  QWidget *Panel() const { return main_->findChild<QWidget *>(QStringLiteral("fraCwt")); }
  bool PanelUp() const { return Panel() && Panel()->isVisible(); }
  void ExpectPanel(const QString &caption, const QString &no = {}) {
    if (caption.isEmpty()) {
      EXPECT_FALSE(PanelUp());
      EXPECT_TRUE(main_->CwtStatLbl->text().isEmpty()) << main_->CwtStatLbl->text().toStdString();
      EXPECT_EQ(giChtEditMode, 0);
      return;
    }
    ASSERT_TRUE(PanelUp());
    EXPECT_TRUE(main_->CwtStatLbl->isVisible());
    EXPECT_EQ(main_->CwtStatLbl->text(), caption);
    EXPECT_EQ(main_->CwtChtNoLbl->text(), no);
    EXPECT_FALSE(main_->CwtChtDateLbl->text().isEmpty());
    EXPECT_FALSE(main_->CwtChtHabLbl->text().isEmpty());
  }
  // 바나나 (the hot key r) sold for cash by the payment screen's keys: its chit's number.
  void SellBananaForCash(QString *no) {
    Type(QStringLiteral("r"));
    dialogs::Script s;
    PayInCashByKeys(s);
    orv::db::Recordset rs;
    ASSERT_NO_FATAL_FAILURE(
        SaveByEnter(s, "SELECT PctDate, PctChtNo FROM PanChit" + orv::clock::Now().toString("yyMM"), &rs));
    *no = QString::number(rs.Field("PctChtNo").toInt());
    QApplication::setActiveWindow(main_);
  }
  // Del, the chit's number, 수정기록 (F1) and 확인: the screen rewrites the chit.
  void DelAndRewrite(const QString &no) {
    Press(main_, Qt::Key_Delete);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNoX);
    Type(no);
    Press(main_, Qt::Key_F1);
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->cmdSave);
    ASSERT_TRUE(main_->ChtWrite0Opt->isChecked());
    // Beside the Del panel, the chit's summary.
    EXPECT_TRUE(PanelUp());
    EXPECT_EQ(main_->CwtChtNoLbl->text(), no);
    Press(main_, Qt::Key_Space);
    ASSERT_EQ(giChtEditMode, 1);
  }

  QString saleNo_, approval_;
};

// 바나나 sold for cash, then Del's 수정 of its chit: the panel beside the grid says "수정작업" and names
// the chit. F9 on its only line asks whether the rewrite is given up: 아니요 keeps the rewrite on the
// empty screen, its panel up; F9 there asks again and 예 gives it up, the screen back to a new sale.
// The next customer's 새우깡 paid in cash by the keys is a plain sale: one payment screen, one chit,
// no return, no link, and the banana's chit as it was.
TEST_P(HeldReturnTest, ARewriteGivenUpLineByLineLeavesTheNextSalePlain) {
  QString banana;
  ASSERT_NO_FATAL_FAILURE(SellBananaForCash(&banana));
  const Counts sold = Now();
  const QString chits = "SELECT PctDate, PctChtNo, PctHab FROM PanChit" + orv::clock::Now().toString("yyMM") +
                        " WHERE PctChtNo=" + banana;
  const QString bananaHab = NzStr(goDbMain.OpenRecordset(chits).Field("PctHab"));
  ExpectPanel({});

  ASSERT_NO_FATAL_FAILURE(DelAndRewrite(banana));
  ExpectPanel(QStringLiteral("수정작업"), banana);
  ASSERT_FALSE(main_->vaSpread1->CellValue(1, ColCode).isEmpty());
  {
    SCOPED_TRACE("F9, 아니요");
    dialogs::Script s;
    s.No();
    ASSERT_NO_FATAL_FAILURE(ToCodeCell(1));
    Press(main_, Qt::Key_F9);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("수정을 그만두겠습니까"))) << s.Texts()[0].toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(banana)) << s.Texts()[0].toStdString();
    EXPECT_FALSE(s.Log().last().defaultSecond) << "Enter gives the rewrite up, Esc goes on with it";
    EXPECT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty());
    EXPECT_EQ(giChtEditMode, 1);
    ExpectPanel(QStringLiteral("수정작업"), banana);
  }
  {
    SCOPED_TRACE("F9 on the empty screen, 예");
    dialogs::Script s;
    s.Yes();
    Press(main_, Qt::Key_F9);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    ExpectPanel({});
    EXPECT_EQ(main_->txtTrsNo->text(), QStringLiteral("88000"));
    EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("0"));
  }
  EXPECT_EQ(Now(), sold);
  {
    SCOPED_TRACE("the next customer");
    Type(QStringLiteral("w"));  // 새우깡
    dialogs::Script s;
    int screens = 0;
    PayInCashByKeys(s, &screens);
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(screens, 1) << "no second payment screen";
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  const Counts now = Now();
  EXPECT_EQ(now.chits, sold.chits + 1);
  EXPECT_EQ(now.tenders - sold.tenders, 1) << "the sale's own list row";
  EXPECT_EQ(now.returns, sold.returns);
  EXPECT_EQ(now.returned, sold.returned);
  EXPECT_EQ(now.links, sold.links);
  EXPECT_EQ(now.holds, sold.holds);
  orv::db::Recordset old = goDbMain.OpenRecordset(chits);
  ASSERT_EQ(old.RecordCount(), 1);
  EXPECT_EQ(NzStr(old.Field("PctHab")), bananaHab);
  ExpectPanel({});
}

// Del's 거래취소 of a chit sold for cash: while its return's payment screen is up, the panel beside the
// grid says "삭제작업" and names the chit, and the screen names it too, by date, number and till. Left
// with Esc, nothing is booked and no mode is left behind.
TEST_P(HeldReturnTest, ADelReturnsScreenNamesTheChitItReturns) {
  QString banana;
  ASSERT_NO_FATAL_FAILURE(SellBananaForCash(&banana));
  const Counts sold = Now();
  dialogs::Script s;
  s.ExpectAllUsed(false);
  QString named, caption, panelNo;
  bool shown = false, panel = false;
  s.OnForm("frmCash", [&](QWidget &w) {
    auto &f = static_cast<frmCash &>(w);
    shown = f.CwtDispLbl->isVisible();
    named = f.CwtDispLbl->text();
    panel = PanelUp();
    caption = main_->CwtStatLbl->text();
    panelNo = main_->CwtChtNoLbl->text();
    f.reject();
  });
  ASSERT_NO_FATAL_FAILURE(DelAndCancel(banana));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(named.startsWith(QStringLiteral("기존 전표 반품 기록"))) << named.toStdString();
  EXPECT_TRUE(named.contains(QStringLiteral("전표번호 ") + banana)) << named.toStdString();
  EXPECT_TRUE(named.contains(orv::clock::Now().toString("yyyy.MM.dd"))) << named.toStdString();
  EXPECT_TRUE(named.contains(QStringLiteral("포스 1"))) << named.toStdString();
  EXPECT_TRUE(panel);
  EXPECT_EQ(caption, QStringLiteral("삭제작업"));
  EXPECT_EQ(panelNo, banana);
  QApplication::setActiveWindow(main_);
  ExpectPanel({});
  EXPECT_EQ(Now(), sold);
}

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
    ASSERT_NO_FATAL_FAILURE(ExpectPanel(QStringLiteral("삭제작업"), saleNo_));
    ASSERT_NO_FATAL_FAILURE(BothStoresRefused(QStringLiteral("반품 중인 판매는 "), 1));
    ASSERT_NO_FATAL_FAILURE(PayBack());
    ExpectPanel({});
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
    ASSERT_NO_FATAL_FAILURE(ExpectPanel(QStringLiteral("삭제작업"), saleNo_));
    ASSERT_NO_FATAL_FAILURE(BothStoresRefused(QStringLiteral("반품 중인 판매는 "), 1));
    // Given up: F9 on its line.
    ASSERT_NO_FATAL_FAILURE(ToCodeCell(1));
    Press(main_, Qt::Key_F9);
    ASSERT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty());
    ExpectPanel({});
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
    ASSERT_NO_FATAL_FAILURE(ExpectPanel(QStringLiteral("수정작업"), saleNo_));
    ASSERT_NO_FATAL_FAILURE(BothStoresRefused(QStringLiteral("수정 중인 전표는 "), 1));
    // Given up: F10 takes the line above the cursor off and the rewrite with the last one, unasked.
    s.ClearLog();
    Press(main_, Qt::Key_F10);
    ASSERT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty());
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
    ASSERT_EQ(giChtEditMode, 0);
    ExpectPanel({});
  }
  {
    SCOPED_TRACE("F12 + 8888, what is left");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, saleNo_, approval_, true, false));
    ASSERT_NO_FATAL_FAILURE(ExpectPanel(QStringLiteral("삭제작업"), saleNo_));
    ASSERT_NO_FATAL_FAILURE(BothStoresRefused(QStringLiteral("반품 중인 판매는 "), 1));
    ASSERT_NO_FATAL_FAILURE(PayBack());
    ExpectPanel({});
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

// Two 900s sold for 500 cash and 1,300 card, then given back by every road a recalled sale takes:
// Del's 거래취소 of the whole chit (left with Esc), F12 + 8888 of one line (paid back), 6000 of what
// is left and Del of what is left (each left with Esc, its line then taken off by F9). Every payment
// screen names the chit it returns under "기존 전표 반품 기록", by date, number and till.
TEST_P(HeldReturnTest, EveryReturnOfARecalledSaleNamesItsChit) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  const Counts sold = Now();
  const struct {
    const char *name;
    std::function<void(dialogs::Script &)> open;
    bool pay;   // paid back by the cash keys, else left with Esc
    int lines;  // left on the screen after Esc
  } roads[] = {
      {"Del, the whole chit", [this](dialogs::Script &) { DelAndCancel(saleNo_); }, false, 0},
      {"F12 + 8888, one line",
       [this](dialogs::Script &s) {
         RecallTwo900s(s, saleNo_, approval_, true, true);
         ToCodeCell(2);
         Press(main_, Qt::Key_Return);
       },
       true, 0},
      {"6000, what is left",
       [this](dialogs::Script &s) {
         RecallTwo900s(s, saleNo_, approval_, false, false);
         ToCodeCell(2);
         Press(main_, Qt::Key_Return);
       },
       false, 1},
      {"Del, what is left", [this](dialogs::Script &) { DelAndCancel(saleNo_); }, false, 1},
  };
  for (const auto &r : roads) {
    SCOPED_TRACE(r.name);
    dialogs::Script s;
    s.ExpectAllUsed(false);
    if (r.pay) {
      CancelByF2(s);
      s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    }
    bool shown = false;
    QString named;
    int screens = 0;
    s.OnForm("frmCash", [&](QWidget &w) {
      ++screens;
      auto &f = static_cast<frmCash &>(w);
      shown = f.CwtDispLbl->isVisible();
      named = f.CwtDispLbl->text();
      if (r.pay) {
        QApplication::processEvents();
        for (Qt::Key k : {Qt::Key_F2, Qt::Key_Return, Qt::Key_Return}) Press(&w, k);
      }
      if (w.isVisible()) f.reject();
    });
    giCashSaved = 0;
    r.open(s);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(screens, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(named.startsWith(QStringLiteral("기존 전표 반품 기록\n판매전표 ") +
                                 orv::clock::Now().toString("yyyy.MM.dd") + QStringLiteral("  전표번호 ") + saleNo_))
        << named.toStdString();
    EXPECT_TRUE(named.endsWith(QStringLiteral("  포스 1"))) << named.toStdString();
    EXPECT_EQ(giCashSaved, r.pay ? 1 : 0) << s.Texts().join(" | ").toStdString();
    QApplication::setActiveWindow(main_);
    if (r.lines != 0) {
      ASSERT_NO_FATAL_FAILURE(ToCodeCell(1));
      Press(main_, Qt::Key_F9);
    }
    EXPECT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty());
    ExpectPanel({});
  }
  const Counts now = Now();
  EXPECT_EQ(now.returns, sold.returns + 1);
  EXPECT_EQ(now.returned, sold.returned - 900);
}

// 바나나 sold for cash and its chit rewritten, the rewrite kept on its empty screen by 아니요: the held
// list (PgDn), the delivery list (4444), the credit list (3000) and the recalls of a sale (6000, 8888)
// are each refused in one box, as PgDn with lines is, and nothing comes onto the rewrite: no list or
// panel opens, the screen stays empty and the rewrite on, its panel up.
TEST_P(HeldReturnTest, AKeptEmptyRewriteTakesNoOtherChit) {
  QString banana;
  ASSERT_NO_FATAL_FAILURE(SellBananaForCash(&banana));
  ASSERT_NO_FATAL_FAILURE(DelAndRewrite(banana));
  {
    dialogs::Script s;
    s.No();
    ASSERT_NO_FATAL_FAILURE(ToCodeCell(1));
    Press(main_, Qt::Key_F9);
    ASSERT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty());
    ASSERT_EQ(giChtEditMode, 1);
  }
  const Counts before = Now();
  const struct {
    const char *code;
    Qt::Key key;
    const char *what;
  } roads[] = {{"", Qt::Key_PageDown, "보류한 판매"},
               {"4444", Qt::Key_Return, "배달전표"},
               {"3000", Qt::Key_Return, "외상전표"},
               {"6000", Qt::Key_Return, "판매전표"},
               {"8888", Qt::Key_Return, "판매전표"}};
  for (const auto &r : roads) {
    SCOPED_TRACE(r.code[0] ? r.code : "PgDn");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(ToCodeCell(1));
    Type(QString::fromLatin1(r.code));
    Press(main_, r.key);
    ASSERT_EQ(s.Log().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].startsWith(QStringLiteral("수정 중인 전표는 ") + QString::fromUtf8(r.what) +
                                        QStringLiteral("를 불러올 수 없습니다.")))
        << s.Texts()[0].toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("그대로 있습니다"))) << s.Texts()[0].toStdString();
    EXPECT_FALSE(main_->fraCard->isVisible());
    EXPECT_FALSE(main_->fraChtNo->isVisible());
    EXPECT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty());
    EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("0"));
    EXPECT_EQ(giChtEditMode, 1);
    ExpectPanel(QStringLiteral("수정작업"), banana);
    EXPECT_EQ(Now(), before);
  }
}

// Two 900s recalled by 6000 for their return, then 3000 and the demo's credit chit 93010 picked from
// the credit list: the credit chit takes the screen, and the return's panel goes with the return.
TEST_P(HeldReturnTest, ACreditChitOverARecalledReturnTakesItsPanelDown) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, saleNo_, approval_, false, false));
  ASSERT_NO_FATAL_FAILURE(ExpectPanel(QStringLiteral("삭제작업"), saleNo_));
  bool listed = false;
  s.OnForm("frmOisang", [&listed](QWidget &w) {
    auto &f = static_cast<orv::checkout::frmOisang &>(w);
    for (int r = 1; r <= f.vaSpread1->MaxRows() && !listed; ++r)
      if (f.vaSpread1->CellValue(r, 1).trimmed() == QStringLiteral("93010")) {
        listed = true;
        f.TakeRow(r);
      }
    if (w.isVisible()) f.reject();
  });
  ASSERT_NO_FATAL_FAILURE(ToCodeCell(3));
  Type(QStringLiteral("3000"));
  Press(main_, Qt::Key_Return);
  ASSERT_TRUE(listed) << "the demo's credit chit 93010 in the list";
  EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("32,900"));
  ExpectPanel({});
}

// 바나나 sold for cash, or two 900s all by card, and its chit rewritten by Del's 수정: "-" alone as the
// first line's count is put back in words; the rewrite is changed (새우깡 rung, or the second 900 off
// by F9) and paid the way the chit was. On the second payment screen, the old chit's return (its
// "신용카드 취소" left with Esc first), Esc: one box names the old chit by date, number and till, says
// both chits stand (the card not cancelled) and the way to end the old one, and the day's log keeps
// the line. The rewrite's chit alone is saved, its lines at their counts: no return, link or card
// cancellation. The way named ends it: Del, the number and 거래취소 give the old chit back once.
TEST_P(HeldReturnTest, EscOnARewritesReturnNamesTheOldChitAndTheWayToEndIt) {
  const QString yymm = orv::clock::Now().toString("yyMM");
  const QString sales = "SELECT PctDate, PctChtNo FROM PanChit" + yymm + " WHERE PctHab>0";
  auto *g = main_->vaSpread1;
  for (const bool card : {false, true}) {
    SCOPED_TRACE(card ? "card" : "cash");
    QString old, approval;
    const Counts unsold = Now();
    if (card) {
      CardChitSold sold;
      ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &sold));
      ASSERT_EQ(sold.card, 1800);
      old = sold.no;
      approval = sold.approval;
    } else {
      ASSERT_NO_FATAL_FAILURE(SellBananaForCash(&old));
    }
    const int oldTotal = int(NzCur(goDbMain
                                       .OpenRecordset("SELECT PctHab FROM PanChit" + yymm + " WHERE " +
                                                      orvtest::ChitWhere("Pct", old, giSetPosNo))
                                       .Field(0))
                                 .RoundToInt());
    ASSERT_GT(oldTotal, 0);
    const Counts sold = Now();
    const int cancels = CancelAmountsOf().size();
    ASSERT_NO_FATAL_FAILURE(DelAndRewrite(old));
    {
      SCOPED_TRACE("- alone as the count");
      dialogs::Script s;
      const QString amount = g->CellValue(1, ColAmt), total = main_->lblHabGum->text();
      ASSERT_NO_FATAL_FAILURE(ToCodeCell(1));
      for (int i = 0; i < 4 && g->ActiveCol() < ColQty; ++i) Press(main_, Qt::Key_Right);
      ASSERT_EQ(g->ActiveCol(), int(ColQty));
      Type(QStringLiteral("-"));
      Press(main_, Qt::Key_Return);
      ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("숫자가 없는 수량은 받지 않습니다"))) << s.Texts()[0].toStdString();
      EXPECT_EQ(g->CellValue(1, ColQty), QStringLiteral("1"));
      EXPECT_EQ(g->CellValue(1, ColAmt), amount);
      EXPECT_EQ(main_->lblHabGum->text(), total);
      EXPECT_EQ(giChtEditMode, 1);
    }
    ASSERT_NO_FATAL_FAILURE(ToCodeCell(2));
    if (card)
      Press(main_, Qt::Key_F9);
    else
      Type(QStringLiteral("w"));  // 새우깡
    const int lines = card ? 1 : 2;
    ASSERT_FALSE(g->CellValue(lines, ColCode).isEmpty());
    ASSERT_TRUE(g->CellValue(lines + 1, ColCode).isEmpty());

    dialogs::Script s;
    s.ExpectAllUsed(false);
    int screens = 0, cancelForms = 0;
    QString named;
    ChargeWithMonths00(s);
    CancelFormsByKeys(s, {Qt::Key_Escape}, &cancelForms);
    s.OnForm("frmCash", [&](QWidget &w) {
      ++screens;
      QApplication::processEvents();  // its first activation: a return's card road
      auto &f = static_cast<frmCash &>(w);
      if (screens == 1 && card) {
        Press(&w, Qt::Key_F3);
      } else if (screens == 1) {
        for (Qt::Key k : {Qt::Key_F2, Qt::Key_Return, Qt::Key_Return}) Press(&w, k);
      } else {
        named = f.CwtDispLbl->text();
        if (w.isVisible()) Press(&w, Qt::Key_Escape);
      }
      if (w.isVisible()) f.reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(ToCodeCell(lines + 1));
    const QSet<int> before = saletest::ChitNumbers(goDbMain, sales);
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    QApplication::setActiveWindow(main_);
    ASSERT_EQ(screens, 2) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(cancelForms, card ? 1 : 0);
    EXPECT_TRUE(named.contains(QStringLiteral("전표번호 ") + old)) << named.toStdString();
    EXPECT_EQ(giCashSaved, 1) << "the rewrite saved";
    const QStringList said = s.Texts().filter(QStringLiteral("기존 전표의 반품이 저장되지 않았습니다"));
    ASSERT_EQ(said.size(), 1) << s.Texts().join(" | ").toStdString();
    for (const QString &part :
         {QStringLiteral("판매전표 ") + orv::clock::Now().toString("yyyy.MM.dd"), QStringLiteral("전표번호 ") + old,
          QStringLiteral("포스 1"), QStringLiteral("수정한 전표와 기존 전표가 모두 남아 있습니다"),
          QStringLiteral("Del, 전표번호 ") + old + QStringLiteral(", 거래취소")})
      EXPECT_TRUE(said[0].contains(part)) << part.toStdString() << "\n" << said[0].toStdString();
    EXPECT_EQ(said[0].contains(QStringLiteral("카드 1,800 은(는) 취소되지 않았습니다")), card) << said[0].toStdString();
    EXPECT_TRUE(LogText().contains(QStringLiteral("기존 전표 반품 안 됨: ") + orv::clock::Now().toString("yyyyMMdd") +
                                   QLatin1Char('-') + old))
        << LogText().toStdString();
    const Counts now = Now();
    EXPECT_EQ(now.chits, sold.chits + 1) << "the rewrite's chit alone";
    EXPECT_EQ(now.tenders - sold.tenders, sold.tenders - unsold.tenders) << "its tender rows, as the sale's";
    EXPECT_EQ(now.returns, sold.returns);
    EXPECT_EQ(now.returned, sold.returned);
    EXPECT_EQ(now.links, sold.links);
    EXPECT_EQ(now.holds, sold.holds);
    EXPECT_EQ(CancelAmountsOf().size(), cancels) << "no card cancelled";
    const QSet<int> added = saletest::ChitNumbers(goDbMain, sales) - before;
    ASSERT_EQ(added.size(), 1);
    QList<int> counts;
    for (orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PcgSu FROM PanGods" + yymm + " WHERE " +
                                                        orvtest::ChitWhere("Pcg", *added.begin(), 0));
         !rs.Eof(); rs.MoveNext())
      counts << int(NzCur(rs.Field(0)).RoundToInt());
    EXPECT_EQ(counts, QList<int>(lines, 1)) << "no line of count 0";
    ExpectPanel({});
    {
      SCOPED_TRACE("the way the box names");
      dialogs::Script d;
      d.ExpectAllUsed(false);
      int forms = 0;
      CancelFormsByKeys(d, {Qt::Key_F2}, &forms);
      d.OnForm("frmCash", [](QWidget &w) {
        QApplication::processEvents();
        if (w.isVisible()) Press(&w, Qt::Key_Return);
        if (w.isVisible()) static_cast<QDialog &>(w).reject();
      });
      d.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
      ASSERT_NO_FATAL_FAILURE(DelAndCancel(old));
      EXPECT_EQ(giCashSaved, 1) << d.Texts().join(" | ").toStdString();
      QApplication::setActiveWindow(main_);
    }
    const Counts back = Now();
    EXPECT_EQ(back.returns, sold.returns + 1);
    EXPECT_EQ(back.returned, sold.returned - oldTotal);
    EXPECT_EQ(back.card, sold.card - (card ? 1800 : 0));
    EXPECT_EQ(back.links, sold.links + 1);
    if (card) EXPECT_EQ(CancelAmountsOf(approval), QList<int>{1800});
  }
}

// 바나나 sold for cash and its chit rewritten: Del asks whether the rewrite is given up before its
// panel can recall a chit over it (아니요 under Enter). 아니요 keeps the rewrite as it was: its line and
// total, its panel headed "수정작업" naming the chit, no Del panel, the keyboard in the grid. 예 gives it
// up, the chit as saved, and opens the Del panel, whose Esc leaves an empty new sale. Nothing is saved.
TEST_P(HeldReturnTest, DelOnARewriteAsksToGiveItUpFirst) {
  QString banana;
  ASSERT_NO_FATAL_FAILURE(SellBananaForCash(&banana));
  const Counts sold = Now();
  ASSERT_NO_FATAL_FAILURE(DelAndRewrite(banana));
  auto *g = main_->vaSpread1;
  const QString total = main_->lblHabGum->text();
  {
    SCOPED_TRACE("아니요");
    dialogs::Script s;
    s.No();
    ASSERT_NO_FATAL_FAILURE(ToCodeCell(2));
    Press(main_, Qt::Key_Delete);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("수정을 그만두겠습니까"))) << s.Texts()[0].toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(banana)) << s.Texts()[0].toStdString();
    EXPECT_TRUE(s.Log().last().defaultSecond) << "Enter keeps the rewrite";
    EXPECT_FALSE(main_->fraChtNoX->isVisible());
    ExpectPanel(QStringLiteral("수정작업"), banana);
    EXPECT_EQ(giChtEditMode, 1);
    EXPECT_EQ(main_->lblHabGum->text(), total);
    ExpectAfterTheLines(1);
  }
  {
    SCOPED_TRACE("예");
    dialogs::Script s;
    s.Yes();
    Press(main_, Qt::Key_Delete);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    ASSERT_TRUE(main_->fraChtNoX->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), main_->txtChtNoX);
    EXPECT_EQ(giChtEditMode, 0);
    EXPECT_TRUE(g->CellValue(1, ColCode).isEmpty());
    Press(main_, Qt::Key_Escape);
    EXPECT_FALSE(main_->fraChtNoX->isVisible());
    ExpectPanel({});
    EXPECT_EQ(main_->txtTrsNo->text(), QStringLiteral("88000"));
    EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("0"));
  }
  EXPECT_EQ(Now(), sold);
}

INSTANTIATE_TEST_SUITE_P(Main, HeldReturnTest, ::testing::Values(Setup{false, false}, Setup{true, true}),
                         [](const auto &info) {
                           return std::string(info.param.server ? "OnServerSmartro" : "SQLiteKicc");
                         });

}  // namespace held_return
