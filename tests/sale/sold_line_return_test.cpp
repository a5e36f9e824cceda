// A return gives back the lines its chit sold, each at its price, and each tender as every earlier
// return's own rows say, through the sale screen's keys on POS 1 and POS 11 on one main: two packs
// of one goods at two amounts, a bundle bag by bag with its discount, and a sale on credit, card
// and cash returned while another till holds its card part, or after a card part recorded by hand.
// KICC on a SQLite main, SMARTRO on a PostgreSQL one.
#include <QApplication>
#include <QTest>

#include <cstdlib>

#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "chit/pair_commit.h"
#include "core/bound_sql.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/settings_store.h"
#include "other_till_turn.h"
#include "two_tills_fixture.h"

// Names of their own: the test programs compile files together.
namespace sold_line_return {

namespace dialogs = orv::dialogs;

struct Setup {
  bool server;
  bool smartro;
};

class SoldLineReturnTest : public saletest::TwoTillsTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override { SetUpBothTills(GetParam().smartro, GetParam().server); }
  void TearDown() override {
    orv::chit::SetPairStepHook({});
    TwoTillsTest::TearDown();
  }
  static QString Yymm() { return orv::clock::Now().toString("yyMM"); }

  // A chit of this till as the main database holds it, in won.
  struct Chit {
    int no = 0, hab = 0, card = 0, oisang = 0, cash = 0, discount = 0;
    QString approval;
  };
  static QString ChitsSql(const QString &where, int till = 0) {
    return "SELECT PctDate, PctChtNo, PctHab, PctCard, PctOisang, PctMoney, PctSss4, PctCmitNo FROM PanChit" +
           Yymm() + " WHERE " + where + QString(" AND PctPosNo=%1").arg(till ? till : giSetPosNo);
  }
  QSet<int> Numbers(const QString &where, int till = 0) { return saletest::ChitNumbers(goDbMain, ChitsSql(where, till)); }
  static Chit ChitOfRow(const orv::db::Recordset &rs) {
    auto won = [&rs](const char *f) { return int(NzCur(rs.Field(f)).RoundToInt()); };
    return {rs.Field("PctChtNo").toInt(), won("PctHab"),  won("PctCard"),   won("PctOisang"),
            won("PctMoney"),               won("PctSss4"), NzStr(rs.Field("PctCmitNo")).trimmed()};
  }
  // The chit of where saved since before; none (no 0) where the save added none.
  Chit NewChit(const QString &where, const QSet<int> &before) {
    orv::db::Recordset rs = saletest::NewChitRow(goDbMain, ChitsSql(where), before);
    return rs.Eof() ? Chit{} : ChitOfRow(rs);
  }
  // What a return gave back by each tender: card, credit (외상) and cash.
  struct Tenders {
    int card = 0, oisang = 0, cash = 0;
    bool operator==(const Tenders &) const = default;
  };
  friend std::ostream &operator<<(std::ostream &o, const Tenders &t) {
    return o << "card " << t.card << ", oisang " << t.oisang << ", cash " << t.cash;
  }
  static Tenders TendersOf(const Chit &c) { return {c.card, c.oisang, c.cash}; }
  // Every return of the till (this one where 0) since before, summed.
  static Chit ReturnsSince(const QSet<int> &before, int till = 0) {
    Chit sum;
    for (orv::db::Recordset rs = goDbMain.OpenRecordset(ChitsSql("PctHab<0", till)); !rs.Eof(); rs.MoveNext()) {
      if (!saletest::OfToday(rs) || before.contains(rs.Field("PctChtNo").toInt())) continue;
      auto won = [&rs](const char *f) { return int(NzCur(rs.Field(f)).RoundToInt()); };
      sum.hab += won("PctHab");
      sum.card += won("PctCard");
      sum.oisang += won("PctOisang");
      sum.cash += won("PctMoney");
      sum.discount += won("PctSss4");
      ++sum.no;
    }
    return sum;
  }

  // The lines rung by the keys in the code cell: a single letter is a hot key, anything else a
  // code and Enter.
  void RingUp(const QStringList &codes) {
    for (const QString &code : codes) {
      if (code.size() == 1) {
        QTest::keyClick(QApplication::focusWidget(), code[0].toLatin1());
        QApplication::processEvents();
      } else {
        Type(code);
        Press(main_, Qt::Key_Return);
      }
    }
  }
  // The lines rung (RingUp) and paid by the payment screen's keys pay (F3 charges the card,
  // months 00; input answers the screen's question, as the rate F1 asks): the sale saved on POS 1.
  void Sell(const QStringList &codes, const std::function<void(QWidget &)> &pay, Chit *sold,
            const QString &input = {}) {
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    RingUp(codes);
    ASSERT_NO_FATAL_FAILURE(PayTheSale(pay, sold, input));
  }
  // The lines on the screen paid as Sell pays them.
  void PayTheSale(const std::function<void(QWidget &)> &pay, Chit *sold, const QString &input = {}) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    if (!input.isEmpty()) s.Input(input);
    ChargeWithMonths00(s);
    s.OnForm("frmCash", [pay](QWidget &w) {
      QApplication::processEvents();
      pay(w);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    orv::db::Recordset rs;
    ASSERT_NO_FATAL_FAILURE(SaveByEnter(s, ChitsSql("PctHab>0"), &rs));
    *sold = ChitOfRow(rs);
    ASSERT_NE(sold->no, 0);
  }
  // The payment screen's keys: each (key, amount typed after it).
  static std::function<void(QWidget &)> Keys(const QList<QPair<Qt::Key, QString>> &keys) {
    return [keys](QWidget &w) {
      for (const auto &[key, typed] : keys) {
        Press(&w, key);
        if (!typed.isEmpty()) QTest::keyClicks(QApplication::focusWidget(), typed);
      }
    };
  }
  // Two 900s on partner 1002: 외상 500 (F5), cash 500 (F2), card 800 (F3).
  void SellOnCreditCardAndCash(Chit *sold) {
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    main_->txtTrsNo->setText(QStringLiteral("1002"));
    main_->txtTrsNo_LostFocus();
    ASSERT_NO_FATAL_FAILURE(Sell({QStringLiteral("8801043014809"), QStringLiteral("8801043014809")},
                                 Keys({{Qt::Key_F5, QStringLiteral("500")},
                                       {Qt::Key_F2, QStringLiteral("500")},
                                       {Qt::Key_F3, {}}}),
                                 sold));
    ASSERT_EQ(sold->oisang, 500);
    ASSERT_EQ(sold->card, 800);
  }

  // The keyboard moved to row, col of the grid by the arrow keys: Up and Down walk the code cells,
  // so the code cell first where the row changes (a count refused keeps the cursor on it).
  void MoveTo(int row, int col) {
    auto *g = main_->vaSpread1;
    for (int i = 0; i < 40 && g->ActiveRow() != row && g->ActiveCol() > ColCode; ++i) Press(main_, Qt::Key_Left);
    for (int i = 0; i < 40 && g->ActiveRow() != row; ++i)
      Press(main_, g->ActiveRow() > row ? Qt::Key_Up : Qt::Key_Down);
    for (int i = 0; i < 40 && g->ActiveCol() != col; ++i)
      Press(main_, g->ActiveCol() > col ? Qt::Key_Left : Qt::Key_Right);
    ASSERT_EQ(g->ActiveRow(), row);
    ASSERT_EQ(g->ActiveCol(), col);
  }
  // F9 on the line of row; the keyboard back on the code cell after the lines.
  void DropLine(int row) {
    ASSERT_NO_FATAL_FAILURE(MoveTo(row, ColCode));
    Press(main_, Qt::Key_F9);
    ASSERT_NO_FATAL_FAILURE(ToTheEnd());
  }
  void ToTheEnd() {
    int last = 0;
    while (!main_->vaSpread1->CellValue(last + 1, ColCode).isEmpty()) ++last;
    ASSERT_NO_FATAL_FAILURE(MoveTo(last + 1, ColCode));
  }
  // typed into the count of the line of row.
  void TypeCount(int row, const QString &typed) {
    ASSERT_NO_FATAL_FAILURE(MoveTo(row, ColQty));
    Type(typed);
    Press(main_, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(ToTheEnd());
  }
  QString Amount(int row) const { return main_->vaSpread1->CellValue(row, ColAmt); }
  QString Total() const { return main_->lblHabGum->text(); }

  // The sale's lines taken back: 6000 and its approval, or F12, 8888 and its number (another
  // till's chit taken with 예), F12 off after atRecall.
  void By6000(const QString &approval) {
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
    Type(approval);
    Press(main_, Qt::Key_Return);
  }
  void By8888(dialogs::Script &s, int no, const std::function<void()> &atRecall = {}) {
    // The tills number alike: where both sold under this number, the list of them takes the sale's.
    s.OnForm("frmPanCardSeek", [this](QWidget &w) {
      auto &f = static_cast<frmPanCardSeek &>(w);
      for (int r = 1; r < f.vaSpread1->MaxRows(); ++r) {
        if (f.vaSpread1->CellValue(r, 5).section(QLatin1Char(' '), 0, 0).toInt() == saleTill_) break;
        QTest::keyClick(f.vaSpread1->table(), Qt::Key_Down);
      }
      QTest::keyClick(f.vaSpread1->table(), Qt::Key_Return);
    });
    Press(main_, Qt::Key_F12);
    Type(QStringLiteral("8888"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNo);
    if (till_ != saleTill_) s.Yes();
    Type(QString::number(no));
    Press(main_, Qt::Key_Return);
    if (atRecall) atRecall();
    Press(main_, Qt::Key_F12);
    ASSERT_EQ(main_->miReturnMode, 0);
  }
  // The return on the screen paid back by the cash keys (F2, Enter, Enter), which give the card
  // part back to the card all the same (F2 on "신용카드 취소"); open: the keys that open the
  // payment screen (Enter on the code cell when none). The screen's tender line, total and change
  // go to said.
  struct Screen {
    QString line, total, change, count;
  };
  void PayBack(dialogs::Script &s, Screen *said, const std::function<void()> &open = {}) {
    CancelByF2(s);
    PayReturn(
        s,
        [said](frmCash &f) {
          said->line = f.ReturnTenderLbl->text();
          said->total = f.lblHabGum->text();
          said->change = f.lblReGum->text();
          said->count = f.lblTotSu->text().section(QLatin1Char(':'), 1).trimmed();
          GiveBackInCash(f);
        },
        open);
  }
  // Paid in cash (F2, Enter, Enter) or by card (F3).
  static std::function<void(QWidget &)> PaidBy(bool card) {
    return card ? Keys({{Qt::Key_F3, {}}}) : Keys({{Qt::Key_F2, {}}, {Qt::Key_Return, {}}, {Qt::Key_Return, {}}});
  }
  // The main's links of POS 1's sale no.
  static qsizetype LinksOfSale(int no) {
    return orv::QueryBound(goDbMain, "SELECT RofChtNo FROM OrvReturnOf WHERE RofSaleNo=? AND RofSalePos=1", {no})
        .RecordCount();
  }
  // Every payment screen s sees is closed unpaid and counted: a return refused at the key opens none.
  static void CountPayScreens(dialogs::Script &s, int *screens) {
    s.ExpectAllUsed(false);
    s.OnForm("frmCash", [screens](QWidget &w) {
      ++*screens;
      static_cast<QDialog &>(w).reject();
    });
  }
  // The refused row taken off (F9 on row), what is left paid back in cash at total.
  void DropAndPayBack(int row, const QString &total, Screen *screen) {
    ASSERT_NO_FATAL_FAILURE(DropLine(row));
    ASSERT_EQ(Total(), total);
    dialogs::Script s;
    s.ExpectAllUsed(false);
    PayBack(s, screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(screen->total, total);
  }
  // Paid back and refused in words that hold part: no return saved on the main.
  void PayBackRefused(dialogs::Script &s, const QString &part, const QSet<int> &before) {
    Screen screen;
    PayBack(s, &screen);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_FALSE(With(s.Texts(), part).isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(Numbers("PctHab<0"), before);
  }
  // 8888 of sale no again says it is given back whole, and its payback saves nothing (returnsSaved
  // counts the returns where they land) and sends nothing of approval.
  void ExpectNothingLeftBy8888(int no, const QString &approval, const std::function<qsizetype()> &returnsSaved) {
    SCOPED_TRACE("8888 again");
    const qsizetype saved = returnsSaved();
    const qsizetype sent = CancelAmountsOf(approval).size();
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(s, no));
    EXPECT_EQ(s.Texts().filter(QStringLiteral("이미 모두 반품되었습니다")).size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts().filter(QStringLiteral("일부 반품되었습니다")).isEmpty()) << s.Texts().join(" | ").toStdString();
    Screen screen;
    PayBack(s, &screen);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(returnsSaved(), saved) << "nothing saved again";
    EXPECT_EQ(CancelAmountsOf(approval).size(), sent) << "nothing sent again";
  }
  // Del, the sale's number and 거래취소 from the code cell, paid back as PayBack's.
  void PayBackByDel(dialogs::Script &s, Screen *said, int no) {
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    PayBack(s, said, [&] { DelAndCancel(QString::number(no)); });
  }
  // 6000 recalls the sale of two 900s; F10 leaves one line to give back.
  void OneLineBy6000(const Chit &sold) {
    ASSERT_NO_FATAL_FAILURE(By6000(sold.approval));
    Press(main_, Qt::Key_F10);
    ASSERT_EQ(Total(), QStringLiteral("-900"));
  }
  static QString With(const QStringList &texts, const QString &part) {
    const QStringList said = texts.filter(part);
    return said.isEmpty() ? QString() : said[0];
  }
  static void ExpectHolds(const QString &text, const QStringList &parts) {
    for (const QString &part : parts)
      EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
  }
  int Holds() { return goDbMain.OpenRecordset("SELECT RhdPosNo FROM OrvReturnHold").RecordCount(); }
  // What both tills gave back of sold (on till pos) since returns1 and returns11: the returns, their
  // money, cash and discount; on the main the sale's links, and no hold left.
  void ExpectGivenBackOnMain(const Chit &sold, int pos, const QSet<int> &returns1, const QSet<int> &returns11,
                             int count, int hab, int cash, int discount) {
    const Chit back1 = ReturnsSince(returns1, 1), back11 = ReturnsSince(returns11, 11);
    EXPECT_EQ(back1.no + back11.no, count);
    EXPECT_EQ(back1.hab + back11.hab, hab);
    EXPECT_EQ(back1.cash + back11.cash, cash);
    EXPECT_EQ(std::abs(back1.discount + back11.discount), discount);
    EXPECT_EQ(orv::QueryBound(goDbMain, "SELECT RofChtNo FROM OrvReturnOf WHERE RofSaleNo=? AND RofSalePos=?",
                              {sold.no, pos})
                  .RecordCount(),
              count);
    EXPECT_EQ(Holds(), 0);
  }
  int saleTill_ = 1;  // the till whose sale 8888 recalls: another's is taken with 예
  // What the return no of this till recorded of each sold line beside its link.
  static QString LinkLines(int no) {
    orv::db::Recordset rs = goDbMain.OpenRecordset(
        QString("SELECT RofGivenLines FROM OrvReturnOf WHERE RofPosNo=%1 AND RofDate='%2' AND RofChtNo=%3")
            .arg(giSetPosNo)
            .arg(orv::clock::Now().toString("yyyyMMdd"))
            .arg(no));
    return rs.Eof() ? QStringLiteral("(no link)") : NzStr(rs.Field(0)).trimmed();
  }
  // The side panel's figures: 수량, 할인 and the total.
  QStringList Figures() const {
    return {main_->lblSuSum->text(), main_->lblDCSum->text(), main_->lblHabGum->text()};
  }

  // Two packs of 돼지 삼겹살 by their scale codes (12,800 + 8,450) paid by card 21,250; 6000 gives
  // back the 8,450 pack (F9 on the other): card −8,450.
  void SellTwoPorkPacksAndReturnTheSecond(Chit *sold) {
    const QSet<int> returns = Numbers("PctHab<0");
    ASSERT_NO_FATAL_FAILURE(Sell({QStringLiteral("2100001128005"), QStringLiteral("21-1-8450")},
                                 Keys({{Qt::Key_F3, {}}}), sold));
    ASSERT_EQ(sold->card, 21250);
    SCOPED_TRACE("6000, the 8,450 pack");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By6000(sold->approval));
    ASSERT_EQ(Total(), QStringLiteral("-21,250"));
    ASSERT_NO_FATAL_FAILURE(DropLine(1));
    ASSERT_EQ(Total(), QStringLiteral("-8,450"));
    Screen screen;
    PayBack(s, &screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(ReturnsSince(returns).card, -8450);
  }
  // F12 + 8888 after the 8,450 pack went back: the 12,800 pack alone is offered, the words name the
  // 8,450 pack given back; the 8,450 pack rung onto it again by its typed code and paid back alone
  // is refused by its price, nothing saved; the grid left empty.
  void The8450PackAgainBy8888IsRefused(const Chit &sold) {
    SCOPED_TRACE("F12 + 8888, the 8,450 pack rung again");
    const QSet<int> before = Numbers("PctHab<0");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QString offered;
    ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no, [&] {
      offered = Total();
      RingUp({QStringLiteral("21-1-8450")});
    }));
    EXPECT_EQ(offered, QStringLiteral("-12,800")) << "the 12,800 pack alone";
    EXPECT_TRUE(With(s.Texts(), QStringLiteral("일부 반품되었습니다"))
                    .contains(QStringLiteral("돼지 삼겹살 8,450 : 판매 1, 반품됨 1, 남음 0")))
        << s.Texts().join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(DropLine(1));
    ASSERT_EQ(Total(), QStringLiteral("-8,450"));
    PayBackRefused(s, QStringLiteral("돼지 삼겹살 8,450 : 판매 1, 반품됨 1, 이번 1"), before);
    for (int i = 0; i < 3 && !main_->vaSpread1->CellValue(1, ColCode).isEmpty(); ++i) {
      ASSERT_NO_FATAL_FAILURE(MoveTo(1, ColCode));
      Press(main_, Qt::Key_F9);
    }
  }
  // On POS 1: a bundle of three 새우깡 (4,000) sold in cash or by card, and its first bag given back
  // by F12 + 8888 at 1,334; that link is then kept from the main (the statement returned puts it
  // back: it "lands") and the screen is POS 11's.
  QString SellABundleAndKeepPos1sFirstBagFromTheMain(bool card, Chit *sold) {
    const QString bag = QStringLiteral("w");
    [&] {
      ASSERT_NO_FATAL_FAILURE(Sell({bag, bag, bag},
                                   PaidBy(card),
                                   sold));
      ASSERT_EQ(sold->hab, 4000);
      SCOPED_TRACE("POS 1, the first bag");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(FirstBagOf(s, sold->no));
      Screen screen;
      PayBack(s, &screen);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    }();
    if (HasFatalFailure()) return {};
    goDbMain.Execute(
        QString("UPDATE OrvReturnOf SET RofSaleNo=-RofSaleNo WHERE RofPosNo=1 AND RofSalePos=1 AND RofSaleNo=%1")
            .arg(sold->no));
    [&] { ASSERT_NO_FATAL_FAILURE(AtTill(11, false)); }();
    return QString("UPDATE OrvReturnOf SET RofSaleNo=%1 WHERE RofPosNo=1 AND RofSalePos=1 AND RofSaleNo=-%1")
        .arg(sold->no);
  }
  // The bundle's first bag recalled by 8888, the other two kept.
  void FirstBagOf(dialogs::Script &s, int no) {
    ASSERT_NO_FATAL_FAILURE(By8888(s, no));
    ASSERT_NO_FATAL_FAILURE(TypeCount(3, QStringLiteral("0")));
    ASSERT_NO_FATAL_FAILURE(TypeCount(2, QStringLiteral("0")));
    ASSERT_EQ(Total(), QStringLiteral("-1,334"));
  }
  // A refused return's lines taken off the screen, which the refusal kept to be mended.
  void TakeTheLinesOff() {
    for (int i = 0; i < 3 && !main_->vaSpread1->CellValue(1, ColCode).isEmpty(); ++i) {
      ASSERT_NO_FATAL_FAILURE(MoveTo(1, ColCode));
      Press(main_, Qt::Key_F9);
    }
  }
};

// Two packs of 돼지 삼겹살 by their scale codes (12,800 + 8,450) paid by card 21,250. 6000 gives
// back the 8,450 pack (F9 on the other): card −8,450. F12 + 8888 then offers the 12,800 pack alone,
// naming the 8,450 pack given back; the 8,450 pack rung onto it again by its typed code is refused
// by its price, nothing sent or saved. Del offers the 12,800 pack alone and gives it back with one
// cancellation of 12,800; 6000 again is refused. 야채 모음 1,250 + 550 paid 500 cash + 1,300 card,
// either pack first by 6000, then Del: each pack goes back once, the card and cash as paid.
TEST_P(SoldLineReturnTest, TwoLinesOfOneGoodsAtTwoAmountsGoBackEachOnce) {
  const QSet<int> returns = Numbers("PctHab<0");
  Chit sold;
  ASSERT_NO_FATAL_FAILURE(SellTwoPorkPacksAndReturnTheSecond(&sold));
  const QString backWords = QStringLiteral("돼지 삼겹살 8,450 : 판매 1, 반품됨 1, 남음 0");
  ASSERT_NO_FATAL_FAILURE(The8450PackAgainBy8888IsRefused(sold));
  EXPECT_EQ(CancelAmountsOf(sold.approval), QList<int>{8450});
  {
    SCOPED_TRACE("Del, the 12,800 pack");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    Screen screen;
    ASSERT_NO_FATAL_FAILURE(PayBackByDel(s, &screen, sold.no));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(With(s.Texts(), QStringLiteral("일부 반품되었습니다")).contains(backWords))
        << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(s.Texts().filter(QStringLiteral("일부 반품되었습니다")).size(), 1)
        << "said at the number's Enter, not again at 확인: " << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(screen.total, QStringLiteral("-12,800"));
  }
  {
    SCOPED_TRACE("6000 again");
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By6000(sold.approval));
    Screen screen;
    PayBack(s, &screen);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_FALSE(With(s.Texts(), QStringLiteral("이미")).isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(CancelAmountsOf(sold.approval), (QList<int>{8450, 12800}));
  const Chit back = ReturnsSince(returns);
  EXPECT_EQ(back.no, 2);
  EXPECT_EQ(back.hab, -21250);
  EXPECT_EQ(back.card, -21250);

  // 야채 모음: the codes carry their amounts.
  const struct {
    int firstRow;  // the line 6000 gives back; Del the other
    int first, card;
    const char *rest;  // Del's total
  } kOrders[] = {{2, 550, 750, "-1,250"}, {1, 1250, 50, "-550"}};
  for (const auto &o : kOrders) {
    SCOPED_TRACE(QString("the %1 first").arg(o.first).toStdString());
    const QSet<int> before = Numbers("PctHab<0");
    Chit veg;
    ASSERT_NO_FATAL_FAILURE(Sell({QStringLiteral("8800000012506"), QStringLiteral("8800000005508")},
                                 Keys({{Qt::Key_F2, QStringLiteral("500")}, {Qt::Key_F3, {}}}), &veg));
    ASSERT_EQ(veg.card, 1300);
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(By6000(veg.approval));
      ASSERT_EQ(Total(), QStringLiteral("-1,800"));
      ASSERT_NO_FATAL_FAILURE(DropLine(3 - o.firstRow));
      Screen screen;
      PayBack(s, &screen);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    }
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      Screen screen;
      ASSERT_NO_FATAL_FAILURE(PayBackByDel(s, &screen, veg.no));
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(screen.total, QString::fromLatin1(o.rest));
    }
    EXPECT_EQ(CancelAmountsOf(veg.approval), (QList<int>{o.first, o.card}));
    const Chit vegBack = ReturnsSince(before);
    EXPECT_EQ(vegBack.no, 2);
    EXPECT_EQ(vegBack.hab, -1800);
    EXPECT_EQ(vegBack.card, -1300);
    EXPECT_EQ(vegBack.cash, -500);
  }
}

// The same two packs, the 8,450 one given back by a return saved before lines were recorded (its
// link's lines and tenders null on both databases, as an earlier version left them): its money
// names the 8,450 pack, so F12 + 8888 offers the 12,800 pack alone and the 8,450 pack again is
// refused, as after a return that recorded its lines.
TEST_P(SoldLineReturnTest, AReturnSavedBeforeLinesWereRecordedIsReadByItsMoney) {
  Chit sold;
  ASSERT_NO_FATAL_FAILURE(SellTwoPorkPacksAndReturnTheSecond(&sold));
  for (orv::db::Connection *c : {&goDbMain, &goDbPos})
    c->Execute("UPDATE OrvReturnOf SET RofGivenLines=NULL, RofGivenParts=NULL");
  ASSERT_TRUE(goDbMain.OpenRecordset("SELECT RofChtNo FROM OrvReturnOf WHERE RofGivenLines IS NOT NULL").Eof());
  ASSERT_NO_FATAL_FAILURE(The8450PackAgainBy8888IsRefused(sold));
  EXPECT_EQ(CancelAmountsOf(sold.approval), QList<int>{8450});
}

// 코카콜라 rung twice (two lines alike, 1,800 each) paid in cash on POS 1; POS 11 gives back the
// first line by 8888 (F9 on the other). On POS 1, 8888 offers the other line, and the cola rung onto
// it again is refused counting each line once: sold 2, given back 1, this return 2; nothing saved.
// POS 11's return chit recalled by 8888 is named a return chit with its count, nothing saved.
TEST_P(SoldLineReturnTest, ARefusalCountsWhatEachLineSoldAndGaveBack) {
  const QString cola = QStringLiteral("8801094013007");
  Chit sold;
  ASSERT_NO_FATAL_FAILURE(
      Sell({cola, cola}, PaidBy(false), &sold));
  ASSERT_EQ(sold.cash, 3600);
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  Chit first;
  {
    SCOPED_TRACE("POS 11, 8888, the first line");
    const QSet<int> before = Numbers("PctHab<0");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
    ASSERT_EQ(Total(), QStringLiteral("-3,600")) << s.Texts().join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(DropLine(2));
    Screen screen;
    PayBack(s, &screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    first = NewChit("PctHab<0", before);
    ASSERT_NE(first.no, 0);
  }
  {
    SCOPED_TRACE("POS 11, 8888 of its return chit");
    const QSet<int> before = Numbers("PctHab<0");
    saleTill_ = 11;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(s, first.no));
    ASSERT_EQ(Total(), QStringLiteral("1,800")) << s.Texts().join(" | ").toStdString();
    Screen screen;
    PayBack(s, &screen);
    EXPECT_EQ(giCashSaved, 0);
    const QString refused = With(s.Texts(), QStringLiteral("돌려주는 것이 없습니다"));
    ExpectHolds(refused, {QStringLiteral("불러온 반품 전표 %1의 반품").arg(first.no), QStringLiteral("화면의 수량 1은")});
    EXPECT_FALSE(refused.contains(QStringLiteral("불러온 판매 전표"))) << refused.toStdString();
    EXPECT_EQ(Numbers("PctHab<0"), before);
    EXPECT_EQ(Numbers("PctHab>0"), QSet<int>{}) << "no sale saved";
    saleTill_ = 1;
  }
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  const QSet<int> before = Numbers("PctHab<0");
  dialogs::Script s;
  s.ExpectAllUsed(false);
  QString offered;
  ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no, [&] {
    offered = Total();
    RingUp({cola});
  }));
  EXPECT_EQ(offered, QStringLiteral("-1,800"));
  ASSERT_EQ(Total(), QStringLiteral("-3,600"));
  PayBackRefused(s, QStringLiteral("코카콜라 1,800 : 판매 2, 반품됨 1, 이번 2"), before);
}

// Two packs of 돼지 삼겹살 (12,800 + 8,450) paid in cash. F12 + 8888, F9 on the 12,800 row and 2
// typed on the 8,450 row: refused in the line check's words, that row kept at −1 for −8,450 and the
// side panel as the grid holds, while the box is up too. Paid back, the return records the 8,450 line alone; 8888 again
// offers the 12,800 pack and gives it back.
TEST_P(SoldLineReturnTest, ARecalledRowGivesBackAtMostWhatIsLeftOfItsOwnLine) {
  const QSet<int> returns = Numbers("PctHab<0");
  Chit sold;
  ASSERT_NO_FATAL_FAILURE(Sell({QStringLiteral("2100001128005"), QStringLiteral("21-1-8450")},
                               PaidBy(false), &sold));
  ASSERT_EQ(sold.cash, 21250);
  {
    SCOPED_TRACE("8888, two on the 8,450 pack's row");
    const QSet<int> before = Numbers("PctHab<0");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
    ASSERT_NO_FATAL_FAILURE(DropLine(1));
    ASSERT_EQ(Total(), QStringLiteral("-8,450"));
    QStringList atBox;
    QString refused;
    {
      // The box of the refusal answered by the hook, which reads the panel while it is up.
      dialogs::Script box;
      box.StrictOk();
      box.ExpectAllUsed(false);
      const dialogs::FailureHook previous = dialogs::SetFailureHook([&](const QString &) { atBox = Figures(); });
      TypeCount(1, QStringLiteral("2"));
      dialogs::SetFailureHook(previous);
      refused = With(box.Texts(), QStringLiteral("반품 수량이 판매 수량에서"));
      ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_TRUE(refused.contains(QStringLiteral("돼지 삼겹살 8,450 : 판매 1, 반품됨 0, 이번 2"))) << refused.toStdString();
    EXPECT_EQ(atBox, (QStringList{QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("-8,450")}))
        << "the panel as the grid keeps, while the box is up";
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-1"));
    EXPECT_EQ(Amount(1), QStringLiteral("-8450"));
    EXPECT_EQ(Figures(), (QStringList{QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("-8,450")}));
    Screen screen;
    PayBack(s, &screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(screen.total, QStringLiteral("-8,450"));
    EXPECT_EQ(LinkLines(NewChit("PctHab<0", before).no), QStringLiteral("2:1:8450"));
  }
  {
    SCOPED_TRACE("8888 again, the 12,800 pack");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
    ASSERT_EQ(Total(), QStringLiteral("-12,800")) << s.Texts().join(" | ").toStdString();
    Screen screen;
    PayBack(s, &screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(screen.total, QStringLiteral("-12,800"));
  }
  const Chit back = ReturnsSince(returns);
  EXPECT_EQ(back.no, 2);
  EXPECT_EQ(back.hab, -21250);
  EXPECT_EQ(back.cash, -21250);
}

// 야채 모음 1,250 + 550 paid 500 cash + 1,300 card: 6000 gives back the 1,250 pack, F12 + 8888 the
// 550 one (card −50, cash −500). F12 + 8888 again says at the recall, in one box, that nothing is
// left, naming each return with its cash; the lines stay as sold, the payment screen refuses them
// and the side panel follows the emptied grid.
TEST_P(SoldLineReturnTest, ASaleWithNothingLeftIsSaidAtItsRecallNamingEachReturnsCash) {
  Chit veg;
  ASSERT_NO_FATAL_FAILURE(Sell({QStringLiteral("8800000012506"), QStringLiteral("8800000005508")},
                               Keys({{Qt::Key_F2, QStringLiteral("500")}, {Qt::Key_F3, {}}}), &veg));
  ASSERT_EQ(veg.card, 1300);
  Chit first, second;
  {
    SCOPED_TRACE("6000, the 1,250 pack");
    const QSet<int> before = Numbers("PctHab<0");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By6000(veg.approval));
    ASSERT_NO_FATAL_FAILURE(DropLine(2));
    Screen screen;
    PayBack(s, &screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    first = NewChit("PctHab<0", before);
  }
  {
    SCOPED_TRACE("8888, the 550 pack");
    const QSet<int> before = Numbers("PctHab<0");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(s, veg.no));
    Screen screen;
    PayBack(s, &screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    second = NewChit("PctHab<0", before);
  }
  ASSERT_EQ(TendersOf(second), (Tenders{-50, 0, -500}));
  const QSet<int> before = Numbers("PctHab<0");
  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(By8888(s, veg.no));
  const QStringList told = s.Texts().filter(QStringLiteral("이미 모두 반품되었습니다"));
  ASSERT_EQ(told.size(), 1) << s.Texts().join(" | ").toStdString();
  ExpectHolds(told[0], {QStringLiteral("반품 전표 %1 (포스 1)  반품금액 -1,250  카드취소 -1,250").arg(first.no),
                        QStringLiteral("반품 전표 %1 (포스 1)  반품금액 -550  카드취소 -50  현금 -500").arg(second.no)});
  EXPECT_EQ(s.Log().size(), 1) << "one box: " << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(Total(), QStringLiteral("-1,800")) << "the lines stay as sold";
  PayBackRefused(s, QStringLiteral("이미 반품되었습니다"), before);
  EXPECT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty());
  EXPECT_EQ(Figures(), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
  {
    SCOPED_TRACE("6000, nothing left");
    dialogs::Script s6000;
    s6000.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By6000(veg.approval));
    const QStringList said = s6000.Texts().filter(QStringLiteral("이미 모두 반품되었습니다"));
    ASSERT_EQ(said.size(), 1) << s6000.Texts().join(" | ").toStdString();
    EXPECT_EQ(said[0], told[0]) << "the words 8888 says";
    EXPECT_EQ(s6000.Log().size(), 1) << s6000.Texts().join(" | ").toStdString();
    Screen again;
    PayBack(s6000, &again);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(Numbers("PctHab<0"), before);
  }
  {
    SCOPED_TRACE("8888 of a number no chit holds");
    dialogs::Script none;
    none.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(none, 999998));
    ASSERT_EQ(none.Texts().size(), 1) << none.Texts().join(" | ").toStdString();
    EXPECT_EQ(none.Texts()[0], QStringLiteral("전표번호 999998 에 해당하는 판매전표가 없습니다."));
    EXPECT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty());
  }
}

// Three 새우깡 at the bundle's 4,000 (lines 1,334 + 1,333 + 1,333) with 10 % off (F1): cash 3,600.
// F12 + 8888, two lines typed 0: the bag left reads its share, the payment screen's total too (not
// rounded to tens), and the screen gives the discount back by where the bag lies in the sale (134
// off, 1,200 in cash); 8888 again offers the two bags
// left at their shares. The returns together give back exactly 3,600 in cash and the 400 off; 8888
// once more says nothing is left and puts the bags as sold, refused.
TEST_P(SoldLineReturnTest, ABundleGoesBackBagByBagAtItsShare) {
  if (GetParam().smartro) GTEST_SKIP() << "cash alone: the network plays no part (PostgreSQL is the other setup's)";
  const QSet<int> returns = Numbers("PctHab<0");
  Chit sold;
  ASSERT_NO_FATAL_FAILURE(Sell({QStringLiteral("w"), QStringLiteral("w"), QStringLiteral("w")},
                               Keys({{Qt::Key_F1, {}}, {Qt::Key_F2, {}}, {Qt::Key_Return, {}}, {Qt::Key_Return, {}}}),
                               &sold, QStringLiteral("10")));
  ASSERT_EQ(sold.hab, 4000);
  ASSERT_EQ(sold.discount, 400);
  ASSERT_EQ(sold.cash, 3600);
  {
    SCOPED_TRACE("8888, one bag");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QStringList amounts;
    QStringList recalled, refused;
    ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no, [&] {
      amounts = {Amount(1), Amount(2), Amount(3)};
      recalled = Figures();
      // A point typed into a bag's count: refused, the panel as the grid holds.
      ASSERT_NO_FATAL_FAILURE(MoveTo(2, ColQty));
      Type(QStringLiteral("1."));
      refused = Figures();
      ASSERT_NO_FATAL_FAILURE(ToTheEnd());
    }));
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("-1334"), QStringLiteral("-1333"), QStringLiteral("-1333")}));
    EXPECT_EQ(s.Texts().filter(QStringLiteral("소수점이 있는 수량은 받지 않습니다")).size(), 1)
        << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(main_->vaSpread1->CellValue(2, ColQty), QStringLiteral("-1"));
    EXPECT_EQ(refused, recalled);
    EXPECT_EQ(recalled[0], QStringLiteral("-3"));
    ASSERT_NO_FATAL_FAILURE(TypeCount(3, QStringLiteral("0")));
    ASSERT_NO_FATAL_FAILURE(TypeCount(2, QStringLiteral("0")));
    EXPECT_EQ(Amount(1), QStringLiteral("-1334"));
    EXPECT_EQ(Total(), QStringLiteral("-1,334"));
    Screen screen;
    PayBack(s, &screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(screen.total, QStringLiteral("-1,334")) << "the bag's share, not rounded to tens";
    EXPECT_EQ(screen.change, QStringLiteral("0"));
    ExpectHolds(screen.line, {QStringLiteral("할인 -134"), QStringLiteral("현금 -1,200")});
  }
  {
    SCOPED_TRACE("8888, the two bags left");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
    EXPECT_EQ(Amount(1), QStringLiteral("-1333"));
    EXPECT_EQ(Amount(2), QStringLiteral("-1333"));
    EXPECT_EQ(Total(), QStringLiteral("-2,666"));
    EXPECT_TRUE(main_->vaSpread1->CellValue(3, ColCode).isEmpty());
    Screen screen;
    PayBack(s, &screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(screen.total, QStringLiteral("-2,666"));
    EXPECT_EQ(screen.change, QStringLiteral("0"));
    ExpectHolds(screen.line, {QStringLiteral("할인 -266"), QStringLiteral("현금 -2,400")});
  }
  {
    SCOPED_TRACE("8888 once more, nothing left");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
    EXPECT_EQ(s.Texts().filter(QStringLiteral("이미 모두 반품되었습니다")).size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(Total(), QStringLiteral("-4,000")) << "the bags as sold, not at the single price";
    Screen screen;
    PayBack(s, &screen);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(Figures(), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
  }
  const Chit back = ReturnsSince(returns);
  EXPECT_EQ(back.no, 2);
  EXPECT_EQ(back.hab, -4000);
  EXPECT_EQ(back.cash, -3600);
  EXPECT_EQ(std::abs(back.discount), 400);
}

// Two 900s on partner 1002: 외상 500 + card 800 + cash 500. POS 1 returns one line by 6000 and its
// save fails after the card's cancellation (800) went: it holds the sale, card 800 and 외상 100.
// POS 11 returns the other by F12 + 8888: 외상 400 and cash 500, read from POS 1's hold. POS 1
// started again returns its line by 6000, its kept refund booked, no second request. Together
// each tender as paid; the partner's credit keeps nothing of the goods he returned.
TEST_P(SoldLineReturnTest, EachTenderGoesBackAsAnotherTillsHoldRecordedIt) {
  Chit sold;
  ASSERT_NO_FATAL_FAILURE(SellOnCreditCardAndCash(&sold));
  const QSet<int> returns1 = Numbers("PctHab<0");
  {
    SCOPED_TRACE("POS 1, 6000, its save fails");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(OneLineBy6000(sold));
    orv::chit::SetPairStepHook([](const char *step) {
      if (QLatin1String(step) == QLatin1String("main-commit"))
        throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
    });
    Screen screen;
    PayBack(s, &screen);
    orv::chit::SetPairStepHook({});
    EXPECT_EQ(giCashSaved, 0);
    ExpectHolds(screen.line, {QStringLiteral("카드취소 -800"), QStringLiteral("외상 -100")});
  }
  ASSERT_EQ(CancelAmountsOf(sold.approval), QList<int>{800});
  ASSERT_EQ(Holds(), 1);
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  {
    SCOPED_TRACE("POS 11, F12 + 8888");
    const QSet<int> before = Numbers("PctHab<0");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
    ASSERT_EQ(Total(), QStringLiteral("-900")) << s.Texts().join(" | ").toStdString();
    Screen screen;
    PayBack(s, &screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    ExpectHolds(screen.line, {QStringLiteral("외상 -400"), QStringLiteral("현금 -500")});
    EXPECT_EQ(TendersOf(NewChit("PctHab<0", before)), (Tenders{0, -400, -500}));
  }
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    AnswerKeptForm(s, nullptr);
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false, true));
  }
  {
    SCOPED_TRACE("POS 1 again, 6000");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By6000(sold.approval));
    ASSERT_EQ(Total(), QStringLiteral("-900")) << s.Texts().join(" | ").toStdString();
    Screen screen;
    PayBack(s, &screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(TendersOf(NewChit("PctHab<0", returns1)), (Tenders{-800, -100, 0}));
  }
  EXPECT_EQ(CancelAmountsOf(sold.approval), QList<int>{800}) << "the kept refund booked";
  EXPECT_EQ(Holds(), 0);
  // Both tills' returns: each tender as the sale paid it.
  const Chit one = ReturnsSince(returns1, 1), other = ReturnsSince({}, 11);
  EXPECT_EQ(one.no + other.no, 2);
  EXPECT_EQ((Tenders{one.card + other.card, one.oisang + other.oisang, one.cash + other.cash}),
            (Tenders{-800, -500, -500}))
      << "the partner's credit keeps nothing of the goods he returned";
}

// The same sale on one till: 6000 returns one line, the network refuses its part cancellation
// (800), and PgUp records by hand the 300 the terminal cancelled: card −300, 외상 −100, the rest
// of the card part in cash (−500). Del then gives back the other line as the first return's own
// rows leave it: card −500 and 외상 −400, no cash.
TEST_P(SoldLineReturnTest, AReturnAfterACardPartRecordedByHandGivesTheCreditBack) {
  Chit sold;
  ASSERT_NO_FATAL_FAILURE(SellOnCreditCardAndCash(&sold));
  const QSet<int> returns = Numbers("PctHab<0");
  {
    SCOPED_TRACE("6000, refused by the network");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(OneLineBy6000(sold));
    ASSERT_TRUE(agent_->Once(GetParam().smartro ? QStringLiteral("code=72") : QStringLiteral("rs04=7002")));
    Screen screen;
    PayBack(s, &screen);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(Holds(), 0);
  }
  {
    SCOPED_TRACE("PgUp, 300 by hand");
    ASSERT_EQ(Total(), QStringLiteral("-900"));
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.Input(GetParam().smartro ? QStringLiteral("0400") : QStringLiteral("0026"));
    s.OnForm("frmCardOK", [](QWidget &w) {
      QLineEdit *amount = nullptr;
      ASSERT_NO_FATAL_FAILURE(saletest::TypeCardToTheAmount(w, &amount));
      QTest::keyClicks(amount, QStringLiteral("300"));
      QTest::keyClick(amount, Qt::Key_Return);
      for (int box = 0; box < 2 && w.isVisible(); ++box) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    PayByKey(s, Qt::Key_PageUp);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(TendersOf(NewChit("PctHab<0", returns)), (Tenders{-300, -100, -500}));
  }
  {
    SCOPED_TRACE("Del, the other line");
    const QSet<int> before = Numbers("PctHab<0");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    Screen screen;
    ASSERT_NO_FATAL_FAILURE(PayBackByDel(s, &screen, sold.no));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(screen.total, QStringLiteral("-900"));
    ExpectHolds(screen.line, {QStringLiteral("카드취소 -500"), QStringLiteral("외상 -400")});
    EXPECT_FALSE(screen.line.contains(QStringLiteral("현금"))) << screen.line.toStdString();
    EXPECT_EQ(TendersOf(NewChit("PctHab<0", before)), (Tenders{-500, -400, 0}));
  }
  EXPECT_EQ(CancelAmountsOf(sold.approval), (QList<int>{800, 500}));
  EXPECT_EQ(TendersOf(ReturnsSince(returns)), (Tenders{-800, -500, -500}));
}

// POS 11 sells the two packs of 돼지 삼겹살 (12,800 + 8,450) in cash and the 8,450 pack goes back on
// both tills, neither knowing of the other: POS 1 online then POS 11 offline (its own sale,
// weighed on its copy); or POS 1 recalling online while the main stops answering under its payment
// screen (saved offline, unweighed: the sale is not on its copy) then POS 11 online. Either with the
// first return's link as an earlier version left it (no lines, no tenders). The next online start
// of the offline till sends the day, where the total and the goods fit (16,900 of 21,250, two packs
// of two): its box and the day's log name the line given back twice, and so do both tills' closing
// key lists and their logs; 8888 then offers the 12,800 pack alone.
TEST_P(SoldLineReturnTest, ALineGivenBackOnTwoTillsAcrossAnOfflineDayIsTold) {
  const QString twice = QStringLiteral("돼지 삼겹살 8,450 : 판매 1, 반품됨 2");
  const QString today = orv::clock::Now().toString("yyyyMMdd");
  const struct Road {
    const char *name;
    bool mainGoes;  // POS 1's return saved as the main goes, then POS 11's online; else POS 1's online,
                    // then POS 11's offline
    bool unlined;   // the first return's link without its lines and tenders
  } roads[] = {
      {"POS 1 online, POS 11 offline", false, false},
      {"POS 1 online by an earlier version, POS 11 offline", false, true},
      {"POS 1 offline as the main goes, POS 11 online", true, false},
      {"POS 1 offline as the main goes by an earlier version, POS 11 online", true, true},
  };
  // A box's part (the boxes put a blank line between sales) that names sale and twice; a line of
  // the day's log that does, after head.
  const auto names = [&twice](const QString &box, const QString &sale) {
    for (const QString &part : box.split(QStringLiteral("\r\n\r\n")))
      if (part.contains(sale) && part.contains(twice)) return true;
    return false;
  };
  const auto logNames = [&](const QString &sale, const QString &head) {
    for (const QString &line : LogText().split(QLatin1Char('\n')))
      if (line.contains(head) && line.contains(sale) && line.contains(twice)) return true;
    return false;
  };
  for (const Road &road : roads) {
    SCOPED_TRACE(road.name);
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    orv::settings_store::SaveSetting("giSetLog", "1");  // the send's and the closing's lines
    const QSet<int> returns1 = Numbers("PctHab<0", 1), returns11 = Numbers("PctHab<0", 11);
    Chit sold;
    ASSERT_NO_FATAL_FAILURE(Sell({QStringLiteral("2100001128005"), QStringLiteral("21-1-8450")},
                                 PaidBy(false), &sold));
    ASSERT_EQ(sold.cash, 21250);
    saleTill_ = 11;
    const QString sale = QStringLiteral("판매 전표 %1 (포스 11)").arg(sold.no);
    const QString links = QStringLiteral(
                              "SELECT RofPosNo, RofGivenLines, RofGivenParts FROM OrvReturnOf WHERE RofSaleDate='%1' "
                              "AND RofSaleNo=%2 AND RofSalePos=11 ORDER BY RofPosNo")
                              .arg(today)
                              .arg(sold.no);
    // 8888 offers both packs (neither till knows of the other's return), F9 drops the 12,800 one,
    // and the 8,450 goes back in cash; with mainGoes the main stops answering on the payment screen.
    const QString returnsSql = "SELECT PctDate, PctChtNo FROM PanChit" + Yymm() + " WHERE PctHab<0";
    int offlineSlip = 0;
    const auto returnThe8450 = [&](const char *till, bool mainGoes) {
      SCOPED_TRACE(till);
      const QSet<int> before = saletest::ChitNumbers(goDbPos, returnsSql);
      dialogs::Script s;
      s.ExpectAllUsed(false);
      QString offered;
      ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no, [&] { offered = Total(); }));
      ASSERT_EQ(offered, QStringLiteral("-21,250")) << s.Texts().join(" | ").toStdString();
      ASSERT_NO_FATAL_FAILURE(DropLine(1));
      ASSERT_EQ(Total(), QStringLiteral("-8,450"));
      CancelByF2(s);
      PayReturn(
          s,
          [mainGoes](frmCash &f) {
            if (mainGoes) goDbMain.Close();
            GiveBackInCash(f);
          },
          {});
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(s.Texts().filter(QStringLiteral("오프라인으로 전환합니다")).size(), mainGoes ? 1 : 0)
          << s.Texts().join(" | ").toStdString();
      if (giOnLine != 1) {  // saved offline: its number may move at the send
        const QSet<int> slips = saletest::ChitNumbers(goDbPos, returnsSql) - before;
        ASSERT_EQ(slips.size(), 1);
        offlineSlip = *slips.begin();
      }
    };
    // The first return's link as an earlier version wrote it, where this till holds it.
    const auto unline = [&](bool onMain) {
      for (orv::db::Connection *c : {&goDbMain, &goDbPos})
        if (c == &goDbPos || onMain)
          c->Execute(QStringLiteral("UPDATE OrvReturnOf SET RofGivenLines=NULL, RofGivenParts=NULL WHERE "
                                    "RofSaleDate='%1' AND RofSaleNo=%2 AND RofSalePos=11")
                         .arg(today)
                         .arg(sold.no));
    };

    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    orv::settings_store::SaveSetting("giSetLog", "1");
    ASSERT_NO_FATAL_FAILURE(returnThe8450("POS 1", road.mainGoes));
    if (road.unlined) unline(!road.mainGoes);
    ASSERT_NO_FATAL_FAILURE(AtTill(11, !road.mainGoes));
    ASSERT_NO_FATAL_FAILURE(returnThe8450("POS 11", false));

    // The offline till's next online start sends its day.
    const int teller = road.mainGoes ? 1 : 11;
    dialogs::Script start;
    start.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(AtTill(teller, false, true));
    const QString told = With(start.Texts(), QStringLiteral("오프라인에서 한 반품을 보냈습니다"));
    EXPECT_TRUE(names(told, sale)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("(판매보다 많이 반품되었습니다)"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("반품금액 합계"))) << "the money fits: " << told.toStdString();
    // The offline return is named by its slip's number and, where the send gave another, the main's.
    orv::db::Recordset sentAs = goDbPos.OpenRecordset(
        QString("SELECT CsaMainNo FROM OrvChitSentAs WHERE CsaDate='%1' AND CsaChtNo=%2").arg(today).arg(offlineSlip));
    ASSERT_FALSE(sentAs.Eof()) << offlineSlip;
    const int mainNo = sentAs.Field(0).toInt();
    const QString slipWords = mainNo == offlineSlip ? QStringLiteral("반품 전표 %1").arg(offlineSlip)
                                                    : QStringLiteral("반품 전표 %1 (메인 %2)").arg(offlineSlip).arg(mainNo);
    EXPECT_TRUE(told.contains(slipWords)) << slipWords.toStdString() << " in " << told.toStdString();
    EXPECT_TRUE(logNames(sale, QStringLiteral("반품 전송"))) << LogText().toStdString();
    // On the main: each till's return of the 8,450 pack, each link naming its line, but one an
    // earlier version wrote.
    EXPECT_EQ(ReturnsSince(returns1, 1).hab, -8450);
    EXPECT_EQ(ReturnsSince(returns11, 11).hab, -8450);
    QStringList linked;
    for (orv::db::Recordset rs = goDbMain.OpenRecordset(links); !rs.Eof(); rs.MoveNext())
      linked << QStringLiteral("%1 %2 %3").arg(rs.Field(0).toInt()).arg(NzStr(rs.Field(1)).trimmed(),
                                                                          rs.Field(2).isNull() ? "-" : "parts");
    EXPECT_EQ(linked, (QStringList{road.unlined ? QStringLiteral("1  -") : QStringLiteral("1 2:1:8450 parts"),
                                   QStringLiteral("11 2:1:8450 parts")}));
    {
      SCOPED_TRACE("8888 after the send");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      QString offered;
      ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no, [&] { offered = Total(); }));
      EXPECT_EQ(offered, QStringLiteral("-12,800")) << s.Texts().join(" | ").toStdString();
    }

    for (const int till : {1, 11}) {
      SCOPED_TRACE(till == 1 ? "POS 1's closing" : "POS 11's closing");
      ASSERT_NO_FATAL_FAILURE(AtTill(till, false));
      dialogs::Script s;
      s.ExpectAllUsed(false);
      CloseTheDay(s);
      const QString listed = With(s.Texts(), QStringLiteral("영업마감 전에 확인하세요"));
      EXPECT_TRUE(listed.contains(QStringLiteral("오늘 판매보다 많이 반품된 판매가 있습니다"))) << listed.toStdString();
      EXPECT_TRUE(names(listed, sale)) << listed.toStdString();
      EXPECT_TRUE(logNames(sale, QStringLiteral("  판매 전표 "))) << LogText().toStdString();
    }
  }
}

// 신라면 900 rung twice (two lines alike), 500 cash + 1,300 card, on POS 1. POS 1 gives back one
// row by F12 + 8888 (card −900); its link is kept from the main while POS 11 recalls the sale by
// 6000 and keeps its first row (F10), and lands before POS 11's Enter, at one moment with its save
// (on the server its turn held until POS 11's save waits for it), or before its hand record (PgUp,
// the 400 cancelled on a terminal); landed before, a count typed again on the row is not refused. POS 11's return is saved whichever line POS 1 gave back,
// taking the line left: card −400 and cash −500, the network asked for 400 alone (nothing by
// hand). 6000 once more is refused: nothing is left. Two returns, two links, no hold.
TEST_P(SoldLineReturnTest, ARecalledRowWhoseLineAnotherTillGaveBackTakesTheLineAlike) {
  enum When { Before, AtOneMoment, ByHand };
  const struct {
    const char *name;
    int posOneGives;  // the row POS 1 gives back
    When when;
    const char *lines;  // POS 11's link's
  } kCases[] = {
      {"both marked line 1, one after the other", 1, Before, "2:1:900"},
      {"both marked line 1 at one moment", 1, AtOneMoment, "2:1:900"},
      {"one marked line 1, the other line 2", 2, Before, "1:1:900"},
      {"both marked line 1, POS 11 by hand", 1, ByHand, "2:1:900"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    const QSet<int> returns1 = Numbers("PctHab<0");
    Chit sold;
    ASSERT_NO_FATAL_FAILURE(Sell({QStringLiteral("8801043014809"), QStringLiteral("8801043014809")},
                                 Keys({{Qt::Key_F2, QStringLiteral("500")}, {Qt::Key_F3, {}}}), &sold));
    ASSERT_EQ(sold.card, 1300);
    {
      SCOPED_TRACE("POS 1, F12 + 8888");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
      ASSERT_NO_FATAL_FAILURE(DropLine(3 - c.posOneGives));
      Screen screen;
      PayBack(s, &screen);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      ASSERT_EQ(TendersOf(NewChit("PctHab<0", returns1)), (Tenders{-900, 0, 0}));
    }
    const QString link = QString(" WHERE RofPosNo=1 AND RofSalePos=1 AND RofSaleNo=%1").arg(sold.no);
    goDbMain.Execute("UPDATE OrvReturnOf SET RofSaleNo=-RofSaleNo" + link);
    const QByteArray landed = QString("UPDATE OrvReturnOf SET RofSaleNo=%1 WHERE RofPosNo=1 AND RofSalePos=1 AND "
                                      "RofSaleNo=-%1")
                                  .arg(sold.no)
                                  .toUtf8();
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    const QSet<int> returns11 = Numbers("PctHab<0");
    {
      SCOPED_TRACE("POS 11, 6000, its first row");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(OneLineBy6000(sold));
      saletest::OtherTillsSave posOne;
      const QString mainText = goDbMain.Text();
      if (c.when != AtOneMoment) posOne.Run(mainText, false, landed);
      if (c.when == Before) {
        // The line check weighs a count typed again as the save does.
        ASSERT_NO_FATAL_FAILURE(TypeCount(1, QStringLiteral("0")));
        ASSERT_NO_FATAL_FAILURE(TypeCount(1, QStringLiteral("1")));
        EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
        ASSERT_EQ(Total(), QStringLiteral("-900"));
      }
      if (c.when == ByHand) {
        s.Input(GetParam().smartro ? QStringLiteral("0400") : QStringLiteral("0026"));
        s.OnForm("frmCardOK", [](QWidget &w) {
          QLineEdit *amount = nullptr;
          ASSERT_NO_FATAL_FAILURE(saletest::TypeCardToTheAmount(w, &amount));
          amount->clear();
          QTest::keyClicks(amount, QStringLiteral("400"));
          QTest::keyClick(amount, Qt::Key_Return);
          for (int box = 0; box < 2 && w.isVisible(); ++box)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
          if (w.isVisible()) static_cast<QDialog &>(w).reject();
        });
        PayByKey(s, Qt::Key_PageUp);
      } else {
        CancelByF2(s);
        PayReturn(
            s,
            [&](frmCash &f) {
              if (c.when == AtOneMoment) posOne.Run(mainText, GetParam().server, landed);
              GiveBackInCash(f);
            },
            {});
      }
      posOne.Join();
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(s.Texts().filter(QStringLiteral("이미 반품되었습니다")).isEmpty()) << s.Texts().join(" | ").toStdString();
      const Chit back = NewChit("PctHab<0", returns11);
      EXPECT_EQ(TendersOf(back), (Tenders{-400, 0, -500}));
      EXPECT_EQ(LinkLines(back.no), QString::fromLatin1(c.lines));
    }
    EXPECT_EQ(CancelAmountsOf(sold.approval), c.when == ByHand ? QList<int>{900} : (QList<int>{900, 400}));
    {
      SCOPED_TRACE("POS 11, 6000 once more");
      const QSet<int> before = Numbers("PctHab<0");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(By6000(sold.approval));
      PayBackRefused(s, QStringLiteral("이미"), before);
    }
    EXPECT_EQ(CancelAmountsOf(sold.approval).size(), c.when == ByHand ? 1 : 2) << "nothing sent again";
    EXPECT_EQ(ReturnsSince(returns1, 1).no, 1);
    EXPECT_EQ(ReturnsSince(returns11, 11).no, 1);
    EXPECT_EQ(orv::QueryBound(goDbMain, "SELECT RofChtNo FROM OrvReturnOf WHERE RofSaleNo=? AND RofSalePos=1",
                              {sold.no})
                  .RecordCount(),
              2);
    EXPECT_EQ(Holds(), 0);
  }
}

// Two packs of 돼지 삼겹살 (12,800 + 8,450) in cash on POS 1: POS 11 recalls them by F12 + 8888 and
// keeps the 8,450 row; POS 1's return of the 8,450 pack lands at one moment with POS 11's save.
// No line alike has room: POS 11's save is refused naming the 8,450 line and the sale returned in
// part, nothing saved, and the 12,800 pack stays returnable.
TEST_P(SoldLineReturnTest, ARecalledRowWithNoLineAlikeLeftIsRefused) {
  Chit sold;
  ASSERT_NO_FATAL_FAILURE(Sell({QStringLiteral("2100001128005"), QStringLiteral("21-1-8450")},
                               PaidBy(false), &sold));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
    ASSERT_NO_FATAL_FAILURE(DropLine(1));
    Screen screen;
    PayBack(s, &screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  goDbMain.Execute(QString("UPDATE OrvReturnOf SET RofSaleNo=-RofSaleNo WHERE RofSalePos=1 AND RofSaleNo=%1").arg(sold.no));
  const QByteArray landed =
      QString("UPDATE OrvReturnOf SET RofSaleNo=%1 WHERE RofSalePos=1 AND RofSaleNo=-%1").arg(sold.no).toUtf8();
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  const QSet<int> before = Numbers("PctHab<0");
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
    ASSERT_NO_FATAL_FAILURE(DropLine(1));
    ASSERT_EQ(Total(), QStringLiteral("-8,450"));
    saletest::OtherTillsSave posOne;
    const QString mainText = goDbMain.Text();
    Screen screen;
    PayReturn(
        s,
        [&](frmCash &f) {
          posOne.Run(mainText, GetParam().server, landed);
          GiveBackInCash(f);
        },
        {});
    posOne.Join();
    EXPECT_EQ(giCashSaved, 0);
    ExpectHolds(With(s.Texts(), QStringLiteral("이 판매는 일부 반품되었습니다")),
                {QStringLiteral("돼지 삼겹살 8,450 : 판매 1, 반품됨 1, 이번 1"), QStringLiteral("돈을 내주지 마세요")});
    EXPECT_EQ(Numbers("PctHab<0"), before);
  }
  dialogs::Script s;
  s.ExpectAllUsed(false);
  QString offered;
  ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no, [&] { offered = Total(); }));
  EXPECT_EQ(offered, QStringLiteral("-12,800")) << s.Texts().join(" | ").toStdString();
}

// A bundle of three 새우깡 (1,334 + 1,333 + 1,333, 10 % off: cash 3,600) sold on POS 11. POS 1
// online and POS 11 offline, neither seeing the other's return, each give back the first bag.
// POS 11's next start sends its day: two bags of three came back and no money went over, so
// neither the start nor POS 1's closing names a line given back twice, nor the day's log. 8888
// then offers one bag at the money left, 1,332, and gives it back: the bundle back whole, 4,000 of
// 4,000, 3,600 in cash and the 400 off.
TEST_P(SoldLineReturnTest, ABundlesFirstBagGivenBackOnTwoTillsLeavesTheLastBagAtTheMoneyLeft) {
  const QSet<int> returns1 = Numbers("PctHab<0");
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  Chit sold;
  ASSERT_NO_FATAL_FAILURE(Sell({QStringLiteral("w"), QStringLiteral("w"), QStringLiteral("w")},
                               Keys({{Qt::Key_F1, {}}, {Qt::Key_F2, {}}, {Qt::Key_Return, {}}, {Qt::Key_Return, {}}}),
                               &sold, QStringLiteral("10")));
  ASSERT_EQ(sold.hab, 4000);
  ASSERT_EQ(sold.cash, 3600);
  saleTill_ = 11;
  const auto firstBag = [&](const char *road) {
    SCOPED_TRACE(road);
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
    ASSERT_EQ(Total(), QStringLiteral("-4,000")) << s.Texts().join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(TypeCount(3, QStringLiteral("0")));
    ASSERT_NO_FATAL_FAILURE(TypeCount(2, QStringLiteral("0")));
    ASSERT_EQ(Total(), QStringLiteral("-1,334"));
    Screen screen;
    PayBack(s, &screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  };
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  orv::settings_store::SaveSetting("giSetLog", "1");
  ASSERT_NO_FATAL_FAILURE(firstBag("POS 1, online"));
  ASSERT_NO_FATAL_FAILURE(AtTill(11, true));
  orv::settings_store::SaveSetting("giSetLog", "1");
  ASSERT_NO_FATAL_FAILURE(firstBag("POS 11, offline"));
  const QString twice = QStringLiteral("반품됨 2");
  {
    dialogs::Script start;
    start.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false, true));
    EXPECT_TRUE(start.Texts().filter(QStringLiteral("오프라인에서 한 반품을 보냈습니다")).isEmpty())
        << start.Texts().join(" | ").toStdString();
    EXPECT_FALSE(LogText().contains(twice)) << LogText().toStdString();
  }
  ASSERT_EQ(orv::QueryBound(goDbMain, "SELECT RofChtNo FROM OrvReturnOf WHERE RofSaleNo=? AND RofSalePos=11",
                            {sold.no})
                .RecordCount(),
            2)
      << "both first bags on the main";
  {
    SCOPED_TRACE("8888, the last bag");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QStringList offered;
    ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no, [&] { offered = {Amount(1), Amount(2), Total()}; }));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("-1332"), QString(), QStringLiteral("-1,332")}))
        << s.Texts().join(" | ").toStdString();
    Screen screen;
    PayBack(s, &screen);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(screen.total, QStringLiteral("-1,332"));
  }
  const Chit back = ReturnsSince(returns1, 1);
  const Chit back11 = ReturnsSince({}, 11);
  EXPECT_EQ(back.no + back11.no, 3);
  EXPECT_EQ(back.hab + back11.hab, -4000);
  EXPECT_EQ(back.cash + back11.cash, -3600);
  EXPECT_EQ(std::abs(back.discount + back11.discount), 400);
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  dialogs::Script s;
  s.ExpectAllUsed(false);
  CloseTheDay(s);
  EXPECT_TRUE(s.Texts().filter(QStringLiteral("영업마감 전에 확인하세요")).isEmpty()) << s.Texts().join(" | ").toStdString();
  EXPECT_FALSE(LogText().contains(twice)) << LogText().toStdString();
}

// A bundle of three 새우깡 (1,334 + 1,333 + 1,333, 10 % off: cash 3,600) sold on POS 1, which gives
// back the last two bags by F12 + 8888 (266 off, 2,400 in cash); its link is kept from the main
// while POS 11 recalls the sale by 8888 and keeps the first bag: the payment screen splits it by
// where it lies in the sale, 134 off and 1,200 in cash. POS 1's link lands before POS 11's Enter,
// or at one moment with the save (on the server its turn held until POS 11's save waits for it;
// SQLite's writers take turns, as before the Enter): the split is what the bags left, so the save
// keeps it, saying nothing. Together 3,600 in cash and the 400 off; two links, no hold.
TEST_P(SoldLineReturnTest, ABundlesLastBagSplitBeforeAnotherTillsReturnLandedStands) {
  const struct {
    const char *name;
    bool atOneMoment;
  } kCases[] = {{"landed before the Enter", false}, {"landed at one moment with the save", true}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    const QSet<int> returns1 = Numbers("PctHab<0", 1), returns11 = Numbers("PctHab<0", 11);
    Chit sold;
    ASSERT_NO_FATAL_FAILURE(Sell({QStringLiteral("w"), QStringLiteral("w"), QStringLiteral("w")},
                                 Keys({{Qt::Key_F1, {}}, {Qt::Key_F2, {}}, {Qt::Key_Return, {}}, {Qt::Key_Return, {}}}),
                                 &sold, QStringLiteral("10")));
    ASSERT_EQ(sold.cash, 3600);
    {
      SCOPED_TRACE("POS 1, the last two bags");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
      ASSERT_NO_FATAL_FAILURE(TypeCount(1, QStringLiteral("0")));
      ASSERT_EQ(Total(), QStringLiteral("-2,666"));
      Screen screen;
      PayBack(s, &screen);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      ExpectHolds(screen.line, {QStringLiteral("할인 -266"), QStringLiteral("현금 -2,400")});
    }
    const QString link = QString(" WHERE RofPosNo=1 AND RofSalePos=1 AND RofSaleNo=%1").arg(sold.no);
    goDbMain.Execute("UPDATE OrvReturnOf SET RofSaleNo=-RofSaleNo" + link);
    const QByteArray landed = QString("UPDATE OrvReturnOf SET RofSaleNo=%1 WHERE RofPosNo=1 AND RofSalePos=1 AND "
                                      "RofSaleNo=-%1")
                                  .arg(sold.no)
                                  .toUtf8();
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    {
      SCOPED_TRACE("POS 11, the first bag split before POS 1's return landed");
      const QSet<int> before = Numbers("PctHab<0");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
      ASSERT_EQ(Total(), QStringLiteral("-4,000")) << s.Texts().join(" | ").toStdString();
      ASSERT_NO_FATAL_FAILURE(TypeCount(3, QStringLiteral("0")));
      ASSERT_NO_FATAL_FAILURE(TypeCount(2, QStringLiteral("0")));
      ASSERT_EQ(Total(), QStringLiteral("-1,334"));
      saletest::OtherTillsSave posOne;
      const QString mainText = goDbMain.Text();
      QString line;
      CancelByF2(s);
      PayReturn(
          s,
          [&](frmCash &f) {
            line = f.ReturnTenderLbl->text();
            posOne.Run(mainText, c.atOneMoment && GetParam().server, landed);
            GiveBackInCash(f);
          },
          {});
      posOne.Join();
      ExpectHolds(line, {QStringLiteral("할인 -134"), QStringLiteral("현금 -1,200")});
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(s.Texts().filter(QStringLiteral("화면을 연 뒤")).isEmpty()) << s.Texts().join(" | ").toStdString();
      const Chit back = NewChit("PctHab<0", before);
      EXPECT_EQ(back.cash, -1200);
      EXPECT_EQ(std::abs(back.discount), 134);
    }
    ExpectGivenBackOnMain(sold, 1, returns1, returns11, 2, -4000, -3600, 400);
  }
}

// The same bundle sold on POS 11. POS 1 online gives back the third bag, then the second (133 off
// each, 1,200 in cash each); POS 11 offline, seeing neither, gives back the first by where it lies
// in the sale: 134 off and 1,200 in cash. Together 3,600 in cash and the 400 off, as paid: POS 11's
// next start sends its day and tells nothing, nor does the day's log or POS 1's closing. On the
// main: three returns of 4,000, three links and no hold.
TEST_P(SoldLineReturnTest, ABundleGivenBackBagByBagOnTillsThatCannotSeeEachOtherGivesBackWhatWasPaid) {
  const QSet<int> returns1 = Numbers("PctHab<0", 1), returns11 = Numbers("PctHab<0", 11);
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  Chit sold;
  ASSERT_NO_FATAL_FAILURE(Sell({QStringLiteral("w"), QStringLiteral("w"), QStringLiteral("w")},
                               Keys({{Qt::Key_F1, {}}, {Qt::Key_F2, {}}, {Qt::Key_Return, {}}, {Qt::Key_Return, {}}}),
                               &sold, QStringLiteral("10")));
  ASSERT_EQ(sold.cash, 3600);
  saleTill_ = 11;
  // 8888, every bag but the one at row, given back in cash: the screen's tender line.
  const auto oneBag = [&](int rows, int row, const QString &total) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QString line;
    [&] {
      ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
      for (int r = rows; r >= 1; --r) {
        if (r != row) {
          ASSERT_NO_FATAL_FAILURE(TypeCount(r, QStringLiteral("0")));
        }
      }
      ASSERT_EQ(Total(), total) << s.Texts().join(" | ").toStdString();
      Screen screen;
      PayBack(s, &screen);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      line = screen.line;
    }();
    return line;
  };
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  orv::settings_store::SaveSetting("giSetLog", "1");
  ExpectHolds(oneBag(3, 3, QStringLiteral("-1,333")), {QStringLiteral("할인 -133"), QStringLiteral("현금 -1,200")});
  ExpectHolds(oneBag(2, 2, QStringLiteral("-1,333")), {QStringLiteral("할인 -133"), QStringLiteral("현금 -1,200")});
  ASSERT_NO_FATAL_FAILURE(AtTill(11, true));
  orv::settings_store::SaveSetting("giSetLog", "1");
  ExpectHolds(oneBag(3, 1, QStringLiteral("-1,334")), {QStringLiteral("할인 -134"), QStringLiteral("현금 -1,200")});
  const QString over = QStringLiteral("반품 초과");
  {
    SCOPED_TRACE("POS 11's start sends its day");
    dialogs::Script start;
    start.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false, true));
    EXPECT_TRUE(start.Texts().filter(QStringLiteral("오프라인에서 한 반품을 보냈습니다")).isEmpty())
        << start.Texts().join(" | ").toStdString();
    EXPECT_FALSE(LogText().contains(over)) << LogText().toStdString();
  }
  ExpectGivenBackOnMain(sold, 11, returns1, returns11, 3, -4000, -3600, 400);
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  dialogs::Script s;
  s.ExpectAllUsed(false);
  CloseTheDay(s);
  EXPECT_TRUE(s.Texts().filter(QStringLiteral("영업마감 전에 확인하세요")).isEmpty()) << s.Texts().join(" | ").toStdString();
  EXPECT_FALSE(LogText().contains(over)) << LogText().toStdString();
}

// A bundle of three 새우깡 (1,334 + 1,333 + 1,333) paid in cash. F12 + 8888, F9 on the last two
// bags and 4 typed on the first: refused, the box naming each bag at its own price as sold, and
// the row kept at one bag.
TEST_P(SoldLineReturnTest, ARefusedCountOnABundleNamesEachBagAtItsOwnPrice) {
  Chit sold;
  ASSERT_NO_FATAL_FAILURE(Sell({QStringLiteral("w"), QStringLiteral("w"), QStringLiteral("w")},
                               PaidBy(false), &sold));
  ASSERT_EQ(sold.hab, 4000);
  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
  ASSERT_NO_FATAL_FAILURE(DropLine(3));
  ASSERT_NO_FATAL_FAILURE(DropLine(2));
  ASSERT_EQ(Total(), QStringLiteral("-1,334"));
  QString refused;
  {
    dialogs::Script box;
    box.ExpectAllUsed(false);
    TypeCount(1, QStringLiteral("4"));
    refused = With(box.Texts(), QStringLiteral("반품 수량이 판매 수량에서"));
    ASSERT_FALSE(HasFatalFailure());
  }
  ExpectHolds(refused, {QStringLiteral("새우깡 1,334 + 1,333 + 1,333 : 판매 3, 반품됨 0, 이번 4")});
  EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-1"));
  EXPECT_EQ(Total(), QStringLiteral("-1,334"));
}

// Two colas rung apart (1,800 each), two packs of 돼지 삼겹살 at 12,800, a bundle of three 새우깡 at
// 4,000 with 10 % off: F12 + 8888, F9 on rows and a count typed on the first row left: all of them
// on the last row left, or two bags on the row now first with a bag below it, which takes the bag
// the count left it. Every row reads each piece at its own line's money, no discount made up to fit
// it; paid back, the return gives that money back (the card in one cancellation of it), its link
// records each line at its own amount, and 8888 again finds nothing left. By cash and card, online
// and offline.
TEST_P(SoldLineReturnTest, ACountTypedOnOneRowOfLinesAlikeGivesBackEachPieceAtItsLinesMoney) {
  const QString cola = QStringLiteral("8801094013007"), pork = QStringLiteral("2100001128005"),
                bag = QStringLiteral("w");
  const struct Road {
    const char *name;
    QStringList codes;
    bool card, offline;
    QList<int> drop;  // the rows F9 drops, in turn; the count is typed on the first row left
    const char *count;
    QList<int> amounts;  // each row's, from the first
    const char *link;
    Tenders back;
    int discount;  // given back by it
  } roads[] = {
      {"two colas, cash", {cola, cola}, false, false, {2}, "2", {-3600}, "1:1:1800;2:1:1800", {0, 0, -3600}, 0},
      {"two colas, card", {cola, cola}, true, false, {1}, "2", {-3600}, "2:1:1800;1:1:1800", {-3600, 0, 0}, 0},
      {"two colas, card, offline", {cola, cola}, true, true, {2}, "2", {-3600}, nullptr, {-3600, 0, 0}, 0},
      {"two packs at 12,800, card", {pork, pork}, true, false, {1}, "2", {-25600}, "2:1:12800;1:1:12800",
       {-25600, 0, 0}, 0},
      {"a bundle of three, 10 % off, cash", {bag, bag, bag}, false, false, {1, 1}, "3", {-4000},
       "3:1:1333;2:1:1333;1:1:1334", {0, 0, -3600}, 400},
      {"a bundle, the first bag dropped, two on the row now first, cash", {bag, bag, bag}, false, false, {1}, "2",
       {-2666, -1334}, "2:1:1333;3:1:1333;1:1:1334", {0, 0, -3600}, 400},
      {"a bundle, the first bag dropped, two on the row now first, card", {bag, bag, bag}, true, false, {1}, "2",
       {-2666, -1334}, "2:1:1333;3:1:1333;1:1:1334", {-3600, 0, 0}, 400},
  };
  for (const Road &road : roads) {
    SCOPED_TRACE(road.name);
    {
      dialogs::Script start;
      start.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(AtTill(1, false, true));
    }
    const QSet<int> returns = Numbers("PctHab<0");
    const bool bundle = road.codes[0] == bag;
    int amount = 0;
    for (const int a : road.amounts) amount += a;
    Chit sold;
    ASSERT_NO_FATAL_FAILURE(
        Sell(road.codes,
             bundle && road.card ? Keys({{Qt::Key_F1, {}}, {Qt::Key_F3, {}}})
             : bundle ? Keys({{Qt::Key_F1, {}}, {Qt::Key_F2, {}}, {Qt::Key_Return, {}}, {Qt::Key_Return, {}}})
             : PaidBy(road.card),
             &sold, bundle ? QStringLiteral("10") : QString()));
    const int cancels = CancelAmountsOf(sold.approval).size();
    if (road.offline) {
      dialogs::Script start;
      start.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(AtTill(1, true, true));
    }
    orv::db::Connection &db = road.offline ? goDbPos : goDbMain;
    const QString returnsSql = ChitsSql("PctHab<0");
    const QSet<int> before = saletest::ChitNumbers(db, returnsSql);
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      QStringList figures;
      ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no, [&] {
        for (const int row : road.drop) ASSERT_NO_FATAL_FAILURE(DropLine(row));
        ASSERT_NO_FATAL_FAILURE(TypeCount(1, QString::fromLatin1(road.count)));
        figures = Figures();
      }));
      EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-") + road.count);
      for (int row = 1; row <= road.amounts.size(); ++row)
        EXPECT_EQ(Amount(row), QString::number(road.amounts[row - 1])) << "row " << row;
      if (!bundle) {
        EXPECT_EQ(main_->vaSpread1->CellValue(1, ColDc), QString()) << "no discount made up";
      }
      EXPECT_TRUE(main_->vaSpread1->CellValue(int(road.amounts.size()) + 1, ColCode).isEmpty());
      EXPECT_EQ(figures.value(2), FmtAmt(orv::Currency::Won(amount), 0));
      Screen screen;
      PayBack(s, &screen);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    }
    const QSet<int> now = saletest::ChitNumbers(db, returnsSql) - before;
    ASSERT_EQ(now.size(), 1) << "one return";
    orv::db::Recordset rs = db.OpenRecordset(returnsSql + QString(" AND PctChtNo=%1").arg(*now.begin()));
    ASSERT_FALSE(rs.Eof());
    const Chit back = ChitOfRow(rs);
    EXPECT_EQ(back.hab, amount);
    EXPECT_EQ(TendersOf(back), road.back);
    EXPECT_EQ(std::abs(back.discount), road.discount);
    if (road.link) {
      EXPECT_EQ(LinkLines(back.no), QString::fromLatin1(road.link));
    }
    const QList<int> cancelled = CancelAmountsOf(sold.approval).mid(cancels);
    EXPECT_EQ(cancelled, road.card ? QList<int>{-road.back.card} : QList<int>{}) << "one cancellation of it";
    if (road.card && !road.offline) {
      EXPECT_EQ(Holds(), 0) << "the card's hold let go";
    }
    ExpectNothingLeftBy8888(sold.no, sold.approval, [&] { return saletest::ChitNumbers(db, returnsSql).size(); });
    if (!road.offline) {
      EXPECT_EQ(ReturnsSince(returns).no, 1);
    }
  }
}

// Two colas rung apart (1,800 each), cash or card: F12 + 8888, then a figure typed in row 2's 단가 or
// 금액: 5, 3,600 typed upward, or 5 after a count refused on the row, where the cursor stays in the
// count and the usual Up, Right, Right lands past it. Each key is refused in words, the cursor where
// it is, the row at its line's 1,800 and the panel with it; Enter there leaves it so, and a count
// typed after the refusal lands in the count. Then each key that would move a recalled row's money
// (Delete in 단가 or 금액, F7 with a rate under a row or on a row, End and Home with a rate set, "-"
// alone as a count) is refused once in words, the rows, the panel, the recalled chit's labels and
// the cursor as they were while the box is up and after, no Del panel opened. Paid back, the return
// gives back −3,600 (the card in one cancellation of it), its link records each line at its own
// 1,800, and 8888 again finds nothing left.
TEST_P(SoldLineReturnTest, AFigureOrKeyThatWouldMoveARecalledRowsMoneyIsRefused) {
  const QString cola = QStringLiteral("8801094013007"), refusal = QStringLiteral("반품하는 줄의 단가와 금액은");
  struct RateBack {
    orv::Currency rate = giZerdoAllDc;
    ~RateBack() { giZerdoAllDc = rate; }
  } rateBack;
  const struct Key {
    const char *name;
    int row, col;       // where the cursor is (row 3: the code cell after the rows)
    const char *typed;  // typed there before the key
    Qt::Key key;
    const char *keyText;  // the character the keyboard sends with the key, if any
    const char *words;    // what the refusal holds
  } keys[] = {
      {"Delete in 금액", 2, ColAmt, "", Qt::Key_Delete, "", "반품하는 줄의 단가와 금액은 판매한 줄의 금액이라 지울 수 없습니다"},
      {"Delete in 단가, with its character", 1, ColPrice, "", Qt::Key_Delete, "\x7f", "금액이라 지울 수 없습니다"},
      {"F7 with 10 under the rows", 3, ColCode, "10", Qt::Key_F7, "", "금액이라 단품 할인율(F7)을"},
      {"F7 on row 2, its code read as a rate past 99", 2, ColCode, "", Qt::Key_F7, "", "금액이라 단품 할인율(F7)을"},
      {"End", 3, ColCode, "", Qt::Key_End, "", "금액이라 전체할인(End)을"},
      {"Home", 3, ColCode, "", Qt::Key_Home, "", "금액이라 전체할인 해제(Home)를"},
      {"- alone in 수량", 2, ColQty, "-", Qt::Key_Return, "", "숫자가 없는 수량은 받지 않습니다"},
  };
  const struct Road {
    const char *name;
    bool card;
    bool countRefusedFirst;  // 3 typed on row 2's count first, then Up, Right, Right
    int col;                 // where the figure is typed (after a count refused, where the keys land)
    const char *typed;
  } roads[] = {
      {"5 in 금액, cash", false, false, ColAmt, "5"},
      {"5 in 단가, cash", false, false, ColPrice, "5"},
      {"3,600 typed upward in 금액, card", true, false, ColAmt, "3600"},
      {"5 after a count refused, Up, Right, Right, card", true, true, ColAmt, "5"},
  };
  for (const Road &road : roads) {
    SCOPED_TRACE(road.name);
    {
      dialogs::Script start;
      start.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(AtTill(1, false, true));
    }
    const QSet<int> before = Numbers("PctHab<0");
    Chit sold;
    ASSERT_NO_FATAL_FAILURE(Sell({cola, cola}, PaidBy(road.card), &sold));
    const int cancels = CancelAmountsOf(sold.approval).size();
    auto *g = main_->vaSpread1;
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      QStringList atBox;
      QList<int> cursorAtBox;
      ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no, [&] {
        if (road.countRefusedFirst) {
          ASSERT_NO_FATAL_FAILURE(MoveTo(2, ColQty));
          Type(QStringLiteral("3"));
          Press(main_, Qt::Key_Return);
          ASSERT_EQ(s.Texts().filter(QStringLiteral("반품 수량이 판매 수량에서")).size(), 1)
              << s.Texts().join(" | ").toStdString();
          ASSERT_EQ(g->ActiveRow(), 2);
          ASSERT_EQ(g->ActiveCol(), ColQty) << "the count to be typed again";
          Press(main_, Qt::Key_Up);
          Press(main_, Qt::Key_Right);
          Press(main_, Qt::Key_Right);
          ASSERT_EQ(g->ActiveRow(), 2);
          ASSERT_EQ(g->ActiveCol(), road.col);
        } else {
          ASSERT_NO_FATAL_FAILURE(MoveTo(2, road.col));
        }
        const QStringList figures = Figures();
        {
          dialogs::Script box;
          box.StrictOk();
          box.ExpectAllUsed(false);
          const dialogs::FailureHook previous = dialogs::SetFailureHook([&](const QString &) {
            atBox = Figures();
            cursorAtBox = {g->ActiveRow(), g->ActiveCol()};
          });
          Type(QString::fromLatin1(road.typed));
          dialogs::SetFailureHook(previous);
          const QStringList said = box.Texts();
          ASSERT_EQ(said.size(), int(strlen(road.typed))) << "each key refused: " << said.join(" | ").toStdString();
          EXPECT_EQ(said.filter(refusal).size(), said.size()) << said.join(" | ").toStdString();
        }
        EXPECT_EQ(atBox, figures) << "the panel as the grid keeps, while the box is up";
        EXPECT_EQ(cursorAtBox, (QList<int>{2, road.col}));
        EXPECT_EQ(g->CellValue(2, ColPrice), QStringLiteral("1800"));
        EXPECT_EQ(Amount(2), QStringLiteral("-1800"));
        Press(main_, Qt::Key_Return);
        EXPECT_EQ(Amount(2), QStringLiteral("-1800")) << "Enter there keeps the line's money";
        // The count after the refusal lands in the count.
        ASSERT_NO_FATAL_FAILURE(MoveTo(2, ColQty));
        Type(QStringLiteral("1"));
        Press(main_, Qt::Key_Return);
        EXPECT_EQ(g->CellValue(2, ColQty), QStringLiteral("-1"));
        EXPECT_EQ(g->CellValue(2, ColPrice), QStringLiteral("1800"));
        EXPECT_EQ(Amount(2), QStringLiteral("-1800"));
        ASSERT_NO_FATAL_FAILURE(ToTheEnd());
        // The screen: the rows and the code cell after them, the panel, the recalled chit's labels.
        const auto screen = [&] {
          QStringList cells;
          for (int row = 1; row <= 3; ++row)
            for (const int col : {ColCode, ColQty, ColPrice, ColAmt, ColDc}) cells << g->CellValue(row, col);
          cells << Figures() << main_->CwtChtDateLbl->text() << main_->CwtChtNoLbl->text()
                << main_->CwtChtHabLbl->text();
          return cells.join(QStringLiteral(" | ")).toStdString();
        };
        const std::string shown = screen();
        ASSERT_EQ(main_->CwtChtNoLbl->text(), QString::number(sold.no));
        giZerdoAllDc = orv::Currency::Won(10);  // End would take 10 % off each cola
        for (const Key &key : keys) {
          SCOPED_TRACE(key.name);
          ASSERT_NO_FATAL_FAILURE(MoveTo(key.row, key.col));
          dialogs::Script box;
          box.StrictOk();
          box.ExpectAllUsed(false);
          std::string whileUp;
          QList<int> cursorWhileUp;
          const dialogs::FailureHook previous = dialogs::SetFailureHook([&](const QString &) {
            whileUp = screen();
            cursorWhileUp = {g->ActiveRow(), g->ActiveCol()};
          });
          Type(QString::fromLatin1(key.typed));
          if (*key.keyText) {
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key.key, QString::fromLatin1(key.keyText),
                                Qt::NoModifier);
            QApplication::processEvents();
          } else {
            Press(main_, key.key);
          }
          dialogs::SetFailureHook(previous);
          const QStringList said = box.Texts();
          EXPECT_EQ(said.size(), 1) << said.join(" | ").toStdString();
          EXPECT_TRUE(said.value(0).contains(QString::fromUtf8(key.words))) << said.join(" | ").toStdString();
          EXPECT_EQ(whileUp, shown) << "while the box is up";
          EXPECT_EQ(cursorWhileUp, (QList<int>{key.row, key.col}));
          EXPECT_EQ(screen(), shown) << "after";
          EXPECT_EQ(g->ActiveRow(), key.row);
          EXPECT_EQ(g->ActiveCol(), key.col);
          EXPECT_TRUE(main_->fraChtNoX->isHidden()) << "no Del panel";
          EXPECT_TRUE(g->isEnabled());
        }
        ASSERT_NO_FATAL_FAILURE(ToTheEnd());
      }));
      EXPECT_EQ(Total(), QStringLiteral("-3,600"));
      Screen screen;
      PayBack(s, &screen);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(screen.total, QStringLiteral("-3,600"));
    }
    const QSet<int> now = Numbers("PctHab<0") - before;
    ASSERT_EQ(now.size(), 1) << "one return";
    const Chit back = NewChit("PctHab<0", before);
    EXPECT_EQ(back.hab, -3600);
    EXPECT_EQ(TendersOf(back), road.card ? (Tenders{-3600, 0, 0}) : (Tenders{0, 0, -3600}));
    EXPECT_EQ(LinkLines(back.no), QStringLiteral("1:1:1800;2:1:1800"));
    EXPECT_EQ(CancelAmountsOf(sold.approval).mid(cancels), road.card ? QList<int>{3600} : QList<int>{})
        << "one cancellation of the lines' money";
    EXPECT_EQ(Holds(), 0);
    ExpectNothingLeftBy8888(sold.no, sold.approval, [&] { return Numbers("PctHab<0").size(); });
  }
}

// A bundle of three 새우깡 (1,334 + 1,333 + 1,333: 4,000) sold on POS 1 in cash or by card. POS 1 gives
// back the first bag by F12 + 8888; its link is kept from the main while POS 11 recalls the sale and
// keeps the first bag, at its 1,334. The link lands before POS 11 opens the payment screen, or (in
// cash) while it is up: that bag's line went back, and the bag alike left takes 1,333. The payment
// screen, or the save, refuses the row whose money is not its lines' money in words, nothing saved,
// no hold left and no cancellation sent; 8888 again offers the two bags left at 1,333 and gives one
// back.
TEST_P(SoldLineReturnTest, ARowWhoseMoneyIsNotItsLinesMoneyIsRefusedByThePaymentScreenAndTheSave) {
  const struct {
    const char *name;
    bool card, atScreen;
  } kCases[] = {
      {"landed before the payment screen, cash", false, false},
      {"landed while the payment screen is up, cash", false, true},
      {"landed before the payment screen, card", true, false},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    const QSet<int> returns1 = Numbers("PctHab<0", 1), returns11 = Numbers("PctHab<0", 11);
    Chit sold;
    const QString landed = SellABundleAndKeepPos1sFirstBagFromTheMain(c.card, &sold);
    if (HasFatalFailure()) return;
    const int cancels = CancelAmountsOf(sold.approval).size();
    {
      SCOPED_TRACE("POS 11, the first bag again");
      const QSet<int> before = Numbers("PctHab<0");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(FirstBagOf(s, sold.no));
      if (!c.atScreen) goDbMain.Execute(landed);
      CancelByF2(s);
      PayReturn(
          s,
          [&](frmCash &f) {
            if (c.atScreen) goDbMain.Execute(landed);
            GiveBackInCash(f);
          },
          {});
      EXPECT_EQ(giCashSaved, 0) << s.Texts().join(" | ").toStdString();
      ExpectHolds(With(s.Texts(), QStringLiteral("반품하는 줄의 금액이 판매한 줄의 금액과 다릅니다")),
                  {QStringLiteral("새우깡 1,334 : 이번 1, 반품금액 -1,334, 판매한 줄의 금액 -1,333"),
                   QStringLiteral("판매 전표를 다시 불러 반품하세요")});
      EXPECT_EQ(Numbers("PctHab<0"), before);
      EXPECT_EQ(CancelAmountsOf(sold.approval).size(), cancels) << "nothing sent";
      EXPECT_EQ(Holds(), 0);
      ASSERT_NO_FATAL_FAILURE(TakeTheLinesOff());
    }
    {
      SCOPED_TRACE("POS 11, 8888 again");
      const QSet<int> before = Numbers("PctHab<0");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      QStringList offered;
      ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no, [&] {
        offered = {Amount(1), Amount(2), Total()};
        ASSERT_NO_FATAL_FAILURE(DropLine(2));
      }));
      EXPECT_EQ(offered, (QStringList{QStringLiteral("-1333"), QStringLiteral("-1333"), QStringLiteral("-2,666")}))
          << s.Texts().join(" | ").toStdString();
      Screen screen;
      PayBack(s, &screen);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(screen.total, QStringLiteral("-1,333"));
      EXPECT_EQ(LinkLines(NewChit("PctHab<0", before).no), QStringLiteral("2:1:1333"));
    }
    EXPECT_EQ(CancelAmountsOf(sold.approval).mid(cancels), c.card ? QList<int>{1333} : QList<int>{});
    ExpectGivenBackOnMain(sold, 1, returns1, returns11, 2, -2667, c.card ? 0 : -2667, 0);
  }
}

// Two 새우깡 (1,500 each) sold on POS 1, in cash or by card, recalled for a return (F12 + 8888, or
// 6000), one bag taken off with F9 and 코카콜라 (1,800) rung onto the other: with 반품 off an exchange
// (합계 +300), with 반품 on goods of another receipt (−3,300). The payment key (Enter, or Esc in the
// code column) refuses it in words naming the cola and how to mend it before the payment screen
// opens: no chit, no link, nothing sent, the lines kept. The cola taken off (F9), the bag goes back
// alone: −1,500, its link naming its line, the card cancelled by 1,500. Online and offline.
TEST_P(SoldLineReturnTest, GoodsRungOntoARecalledSalesReturnAreRefusedUntilTakenOff) {
  const QString bag = QStringLiteral("8801043015653"), cola = QStringLiteral("8801094013007");
  const struct {
    const char *name;
    bool by6000, returnMode, esc, offline;
    const char *total;
  } kCases[] = {
      {"8888, the cola sold onto it", false, false, false, false, "300"},
      {"8888, the cola given back with 반품 on, Esc", false, true, true, false, "-3,300"},
      {"6000, the cola sold onto it", true, false, false, false, "300"},
      {"6000, the cola given back with 반품 on", true, true, false, false, "-3,300"},
      {"8888 offline, the cola sold onto it", false, false, false, true, "300"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    {
      dialogs::Script start;
      start.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(AtTill(1, c.offline, true));
    }
    Chit sold;
    ASSERT_NO_FATAL_FAILURE(Sell({bag, bag}, PaidBy(c.by6000), &sold));
    ASSERT_EQ(sold.hab, 3000);
    const QSet<int> before = Numbers("1=1");
    const qsizetype requests = agent_->Requests().size();
    {
      dialogs::Script s;
      int screens = 0;
      CountPayScreens(s, &screens);
      if (c.by6000) {
        ASSERT_NO_FATAL_FAILURE(By6000(sold.approval));
        ASSERT_NO_FATAL_FAILURE(DropLine(1));
        if (c.returnMode) Press(main_, Qt::Key_F12);
        RingUp({cola});
        if (c.returnMode) Press(main_, Qt::Key_F12);
      } else {
        ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no, [&] {
          ASSERT_NO_FATAL_FAILURE(DropLine(1));
          if (c.returnMode) RingUp({cola});
        }));
        if (!c.returnMode) RingUp({cola});
      }
      ASSERT_EQ(Total(), QString::fromUtf8(c.total));
      Press(main_, c.esc ? Qt::Key_Escape : Qt::Key_Return);
      EXPECT_EQ(screens, 0) << "the payment screen never opened";
      EXPECT_EQ(giCashSaved, 0);
      ExpectHolds(With(s.Texts(), QStringLiteral("그 전표가 판매한 줄이 아닌 상품이 있습니다")),
                  {QStringLiteral("코카콜라"), QString::fromUtf8(c.returnMode ? "수량 -1, 금액 -1,800" : "수량 1, 금액 1,800"),
                   QStringLiteral("F9로 지우고 반품을 먼저 저장하세요"), QStringLiteral("F12 반품으로")});
      EXPECT_EQ(Numbers("1=1"), before) << "no chit";
      EXPECT_EQ(LinksOfSale(sold.no), 0);
      EXPECT_EQ(agent_->Requests().size(), requests) << "nothing sent";
      EXPECT_EQ(Total(), QString::fromUtf8(c.total)) << "the lines kept";
      EXPECT_TRUE(saletest::Cell(*main_, 2, ColName).contains(QStringLiteral("코카콜라")));
    }
    {
      SCOPED_TRACE("the cola taken off");
      Screen screen;
      ASSERT_NO_FATAL_FAILURE(DropAndPayBack(2, QStringLiteral("-1,500"), &screen));
    }
    const QSet<int> now = Numbers("1=1") - before;
    ASSERT_EQ(now.size(), 1) << "one return";
    const Chit back = NewChit("1=1", before);
    EXPECT_EQ(back.hab, -1500);
    EXPECT_EQ(LinkLines(back.no), QStringLiteral("2:1:1500"));
    EXPECT_EQ(LinksOfSale(sold.no), 1);
    if (c.by6000) {
      EXPECT_EQ(CancelAmountsOf(sold.approval), QList<int>{1500});
    }
  }
}

// A bundle of three 새우깡 (4,000) sold on POS 1, in cash or by card. POS 1 gives back the first bag;
// its link is kept from the main while POS 11 recalls the sale and gives back all three bags. The
// link lands before POS 11's Enter, while its payment screen is up (the save refuses) or, by card,
// before the card's cancellation goes: the sale is given back already, and the words name the 2,666
// still left, that it is returned in part, and to recall the sale again for it; nothing saved or
// sent, no hold. 8888 again
// offers the two bags left and gives them back.
TEST_P(SoldLineReturnTest, AReturnRefusedForAnotherTillsPartSaysToRecallTheRest) {
  const struct {
    const char *name;
    bool card, atScreen;
  } kCases[] = {
      {"landed before the Enter, cash", false, false},
      {"landed while the payment screen is up, cash", false, true},
      {"landed before the card's cancellation", true, true},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    const QSet<int> returns1 = Numbers("PctHab<0", 1), returns11 = Numbers("PctHab<0", 11);
    Chit sold;
    const QString landed = SellABundleAndKeepPos1sFirstBagFromTheMain(c.card, &sold);
    if (HasFatalFailure()) return;
    const int cancels = CancelAmountsOf(sold.approval).size();
    {
      SCOPED_TRACE("POS 11, the three bags");
      const QSet<int> before = Numbers("PctHab<0");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no));
      ASSERT_EQ(Total(), QStringLiteral("-4,000")) << s.Texts().join(" | ").toStdString();
      if (!c.atScreen) goDbMain.Execute(landed);
      // The card's cancellation asked for by the save, the link landing first.
      s.OnForm("frmDisCard", [&](QWidget &w) {
        goDbMain.Execute(landed);
        QApplication::setActiveWindow(&w);
        Press(&w, Qt::Key_F2);
        if (w.isVisible()) static_cast<QDialog &>(w).reject();
      });
      s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
      PayReturn(
          s,
          [&](frmCash &f) {
            if (c.atScreen && !c.card) goDbMain.Execute(landed);
            GiveBackInCash(f);
          },
          {});
      EXPECT_EQ(giCashSaved, 0) << s.Texts().join(" | ").toStdString();
      ExpectHolds(With(s.Texts(), QStringLiteral("이 판매는 일부 반품되었습니다")),
                  {QStringLiteral("남은 반품 가능 금액 : 2,666"), QStringLiteral("돈을 내주지 마세요"),
                   QStringLiteral("남은 것은 판매 전표를 다시 불러 반품하세요")});
      EXPECT_TRUE(s.Texts().filter(QStringLiteral("이미 반품되었습니다")).isEmpty()) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(Numbers("PctHab<0"), before);
      EXPECT_EQ(CancelAmountsOf(sold.approval).size(), cancels) << "nothing sent";
      EXPECT_EQ(Holds(), 0);
      ASSERT_NO_FATAL_FAILURE(TakeTheLinesOff());
    }
    {
      SCOPED_TRACE("POS 11, 8888 again");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      QStringList offered;
      ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no, [&] { offered = {Amount(1), Amount(2), Total()}; }));
      EXPECT_EQ(offered, (QStringList{QStringLiteral("-1333"), QStringLiteral("-1333"), QStringLiteral("-2,666")}))
          << s.Texts().join(" | ").toStdString();
      Screen screen;
      PayBack(s, &screen);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(screen.total, QStringLiteral("-2,666"));
    }
    EXPECT_EQ(CancelAmountsOf(sold.approval).mid(cancels), c.card ? QList<int>{2666} : QList<int>{});
    ExpectGivenBackOnMain(sold, 1, returns1, returns11, 2, -4000, c.card ? 0 : -4000, 0);
  }
}

// A banana (3,900) and a cola (1,800) sold on POS 1, in cash or by card, recalled for a return (F12 +
// 8888, or 6000) and the banana scanned once more with 반품 on: the payment key refuses the count
// past what was sold before the payment screen opens, nothing saved, linked, held or sent, and the
// lines and total stay to be mended. The second banana taken off (F9), the return saves −5,700 with
// its link naming both lines, the card cancelled by 5,700, the payment screen counting 2 given back.
TEST_P(SoldLineReturnTest, ACountPastWhatWasSoldKeepsTheLinesToBeMended) {
  const QString banana = QStringLiteral("2000000000206"), cola = QStringLiteral("8801094013007");
  const struct {
    const char *name;
    bool card, by6000;
  } kCases[] = {
      {"8888, cash", false, false},
      {"8888, card", true, false},
      {"6000, card", true, true},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    Chit sold;
    ASSERT_NO_FATAL_FAILURE(Sell({banana, cola}, PaidBy(c.card), &sold));
    ASSERT_EQ(sold.hab, 5700);
    const QSet<int> before = Numbers("PctHab<0");
    const qsizetype requests = agent_->Requests().size();
    {
      dialogs::Script s;
      int screens = 0;
      CountPayScreens(s, &screens);
      if (c.by6000) {
        ASSERT_NO_FATAL_FAILURE(By6000(sold.approval));
        Press(main_, Qt::Key_F12);
        RingUp({banana});
        Press(main_, Qt::Key_F12);
      } else {
        ASSERT_NO_FATAL_FAILURE(By8888(s, sold.no, [&] { RingUp({banana}); }));
      }
      ASSERT_EQ(Total(), QStringLiteral("-9,600")) << s.Texts().join(" | ").toStdString();
      Press(main_, Qt::Key_Return);
      EXPECT_EQ(screens, 0) << "the payment screen never opened";
      EXPECT_EQ(giCashSaved, 0);
      ExpectHolds(With(s.Texts(), QStringLiteral("반품이 판매한 것보다 많습니다")),
                  {QStringLiteral("바나나"), QStringLiteral("판매 1, 반품됨 0, 이번 2"),
                   QStringLiteral("화면의 줄은 그대로 두었습니다"), QStringLiteral("반품할 수량을 고치세요")});
      EXPECT_EQ(Numbers("PctHab<0"), before) << "no chit";
      EXPECT_EQ(LinksOfSale(sold.no), 0);
      EXPECT_EQ(Holds(), 0);
      EXPECT_EQ(agent_->Requests().size(), requests) << "nothing sent";
      EXPECT_EQ(Total(), QStringLiteral("-9,600")) << "the lines kept";
      EXPECT_TRUE(saletest::Cell(*main_, 3, ColName).contains(QStringLiteral("바나나")));
    }
    {
      SCOPED_TRACE("the second banana taken off");
      Screen screen;
      ASSERT_NO_FATAL_FAILURE(DropAndPayBack(3, QStringLiteral("-5,700"), &screen));
      EXPECT_EQ(screen.count, QStringLiteral("2")) << "the count given back, as Del's counts its chit";
    }
    const Chit back = NewChit("PctHab<0", before);
    EXPECT_EQ(back.hab, -5700);
    EXPECT_EQ(LinkLines(back.no), QStringLiteral("1:1:3900;2:1:1800"));
    EXPECT_EQ(LinksOfSale(sold.no), 1);
    EXPECT_EQ(Holds(), 0);
    EXPECT_EQ(CancelAmountsOf(sold.approval), c.card ? QList<int>{5700} : QList<int>{});
  }
}

// A sale that took back a line of its own (a cola and a banana, the cola taken back with 반품 on:
// 3,900), in cash or by card, returned whole by Del's 거래취소 (−3,900, the cola back plus) counting
// the chit's 1. 8888 then says it is returned whole, offers nothing left, and its payback saves and
// sends nothing.
TEST_P(SoldLineReturnTest, ASaleThatTookBackALineOfItsOwnReturnedWholeIsSaidWhole) {
  const QString banana = QStringLiteral("2000000000206"), cola = QStringLiteral("8801094013007");
  for (const bool card : {false, true}) {
    SCOPED_TRACE(card ? "card" : "cash");
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    RingUp({cola, banana});
    Press(main_, Qt::Key_F12);
    RingUp({cola});
    Press(main_, Qt::Key_F12);
    Chit sold;
    ASSERT_NO_FATAL_FAILURE(PayTheSale(PaidBy(card),
                                       &sold));
    ASSERT_EQ(sold.hab, 3900);
    const QSet<int> before = Numbers("PctHab<0");
    {
      SCOPED_TRACE("Del, 거래취소");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      Screen screen;
      ASSERT_NO_FATAL_FAILURE(PayBackByDel(s, &screen, sold.no));
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(screen.count, QStringLiteral("1"));
    }
    EXPECT_EQ(NewChit("PctHab<0", before).hab, -3900);
    ExpectNothingLeftBy8888(sold.no, sold.approval, [&] { return Numbers("PctHab<0").size(); });
    EXPECT_EQ(CancelAmountsOf(sold.approval), card ? QList<int>{3900} : QList<int>{});
  }
}

// The demo's chit 120010 of POS 1: two 아이스크림 3,000 and the gift cup 1 × −300, 2,700 in cash; and
// three copies of it on the main. Each recall offers the cup at +300, its own sign, and each return
// books the cup's line below nothing beside its link: by 8888 offline, one ice cream with the cup
// −1,200, sent at the next start, then the other online −1,500; by 8888, the whole chit −2,700; one
// ice cream with the cup −1,200, then the other by Del's what-is-left −1,500; one ice cream alone
// −1,500, then by 8888 on POS 11 the other with the cup −1,200. 8888 once more finds nothing left.
TEST_P(SoldLineReturnTest, AGiftSoldAtAMinusPriceComesBackPlusByEveryRecall) {
  const QString today = orv::clock::Now().toString("yyyyMMdd");
  // Chit 120010 of the main written again under no, as sold.
  const auto copyOf120010 = [&](int no) {
    for (const QString &table : {"PanChit" + Yymm(), "PanGods" + Yymm(), "PanList" + Yymm()}) {
      const QString p = table.left(4) == QStringLiteral("PanC") ? "Pct" : table.left(4) == "PanG" ? "Pcg" : "Pcl";
      orv::db::Recordset rs = orv::QueryBound(
          goDbMain, "SELECT * FROM " + table + " WHERE " + p + "Date=? AND " + p + "ChtNo=120010", {today});
      ASSERT_GT(rs.RecordCount(), 0) << table.toStdString();
      for (; !rs.Eof(); rs.MoveNext()) {
        QStringList names, marks;
        QVariantList values;
        for (int i = 0; i < rs.FieldCount(); ++i) {
          names << rs.FieldName(i);
          marks << QStringLiteral("?");
          values << (rs.FieldName(i).compare(p + "ChtNo", Qt::CaseInsensitive) == 0 ? QVariant(no) : rs.Field(i));
        }
        orv::QueryBound(goDbMain, "INSERT INTO " + table + "(" + names.join(',') + ") VALUES(" + marks.join(',') + ")",
                        values);
      }
    }
  };
  // The return chit no's lines as the main holds them: goods key, count and money of each.
  const auto linesOf = [&](int no) {
    QStringList out;
    for (orv::db::Recordset rs = orv::QueryBound(goDbMain,
                                                 "SELECT PcgGdsKey, PcgSu, PcgGum FROM PanGods" + Yymm() +
                                                     " WHERE PcgDate=? AND PcgChtNo=? ORDER BY PcgSeqNo",
                                                 {today, no});
         !rs.Eof(); rs.MoveNext())
      out << QString("%1:%2:%3").arg(NzCur(rs.Field(0)).ToPlainText(), NzCur(rs.Field(1)).ToPlainText(),
                                     NzCur(rs.Field(2)).ToPlainText());
    return out.join(';');
  };
  struct Step {
    int till;
    bool byDel;
    QString count;  // typed on the ice cream's row after 8888; empty: as offered
    bool dropCup;   // F9 on the cup's row after 8888
    bool offline;   // saved offline, then sent by the next start online
    QStringList offered;  // each row's money and the total
    int hab;
    QString lines, link;
  };
  const struct {
    const char *name;
    int no;
    QList<Step> steps;
  } kCases[] = {
      {"8888 offline, one ice cream with the cup, then the other online", 120010,
       {{1, false, "1", false, true, {"-3000", "300", "-2,700"}, -1200, "22:-1:-1500;23:-1:300", "1:1:1500;2:1:-300"},
        {1, false, {}, false, false, {"-1500", "", "-1,500"}, -1500, "22:-1:-1500", "1:1:1500"}}},
      {"8888, the whole chit", 120090,
       {{1, false, {}, false, false, {"-3000", "300", "-2,700"}, -2700, "22:-2:-3000;23:-1:300", "1:2:3000;2:1:-300"}}},
      {"8888, one ice cream with the cup, then Del", 120091,
       {{1, false, "1", false, false, {"-3000", "300", "-2,700"}, -1200, "22:-1:-1500;23:-1:300", "1:1:1500;2:1:-300"},
        {1, true, {}, false, false, {"-1500", "", "-1,500"}, -1500, "22:-1:-1500", "1:1:1500"}}},
      {"8888, one ice cream alone, then the rest on POS 11", 120092,
       {{1, false, "1", true, false, {"-3000", "300", "-2,700"}, -1500, "22:-1:-1500", "1:1:1500"},
        {11, false, {}, false, false, {"-1500", "300", "-1,200"}, -1200, "22:-1:-1500;23:-1:300", "1:1:1500;2:1:-300"}}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    if (c.no != 120010) {
      ASSERT_NO_FATAL_FAILURE(copyOf120010(c.no));
    }
    const QSet<int> returns1 = Numbers("PctHab<0", 1), returns11 = Numbers("PctHab<0", 11);
    int saved = 0, given = 0;
    for (qsizetype i = 0; i < c.steps.size(); ++i) {
      const Step &step = c.steps[i];
      SCOPED_TRACE(i);
      const QSet<int> before = Numbers("PctHab<0", step.till);  // on the main, before it may go
      if (step.till != till_ || step.offline) {
        ASSERT_NO_FATAL_FAILURE(AtTill(step.till, step.offline));
      }
      dialogs::Script s;
      s.ExpectAllUsed(false);
      Screen screen;
      QStringList offered;
      if (step.byDel) {
        // What is left offered by Del's 거래취소, its payment screen opening on it.
        ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
        PayReturn(
            s,
            [&](frmCash &f) {
              offered = {Amount(1), Amount(2), Total()};
              GiveBackInCash(f);
            },
            [&] { DelAndCancel(QString::number(c.no)); });
      } else {
        ASSERT_NO_FATAL_FAILURE(By8888(s, c.no, [&] { offered = {Amount(1), Amount(2), Total()}; }));
        if (step.dropCup) {
          ASSERT_NO_FATAL_FAILURE(DropLine(2));
        }
        if (!step.count.isEmpty()) {
          ASSERT_NO_FATAL_FAILURE(TypeCount(1, step.count));
        }
        PayBack(s, &screen);
      }
      EXPECT_EQ(offered.join(' '), step.offered.join(' ')) << s.Texts().join(" | ").toStdString();
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      if (step.offline) {
        ASSERT_NO_FATAL_FAILURE(AtTill(step.till, false));
      }
      const Chit back = NewChit("PctHab<0", before);
      EXPECT_EQ(back.hab, step.hab);
      EXPECT_EQ(back.cash, step.hab);
      EXPECT_EQ(linesOf(back.no), step.lines);
      EXPECT_EQ(LinkLines(back.no), step.link);
      ++saved;
      given += step.hab;
    }
    Chit sale;
    sale.no = c.no;
    ExpectGivenBackOnMain(sale, 1, returns1, returns11, saved, -2700, -2700, 0);
    EXPECT_EQ(given, -2700);
    SCOPED_TRACE("8888 again");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(By8888(s, c.no));
    EXPECT_EQ(s.Texts().filter(QStringLiteral("이미 모두 반품되었습니다")).size(), 1) << s.Texts().join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(TakeTheLinesOff());
  }
}

INSTANTIATE_TEST_SUITE_P(Main, SoldLineReturnTest, ::testing::Values(Setup{false, false}, Setup{true, true}),
                         [](const auto &info) {
                           return std::string(info.param.server ? "OnServerSmartro" : "SQLiteKicc");
                         });

}  // namespace sold_line_return
