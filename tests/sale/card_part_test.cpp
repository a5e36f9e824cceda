// A return's card part as a cashier gives it back from the sale screen's keys, POS 1 and POS 11 on
// one main: read again when its cancellation goes, never held to a charge's minimum, found by 6000
// offline, recorded by hand as the terminal cancelled it after the network refused it, and named at
// the send and the closing where the tills gave back more to the card than its approval. KICC on a
// SQLite main, SMARTRO on a PostgreSQL one.
#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include "checkout/frmCash.h"
#include "chit/chit_numbers.h"
#include "chit/pair_commit.h"
#include "core/bound_sql.h"
#include "core/daily_log.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/settings_store.h"
#include "two_tills_fixture.h"
#include "van/frmDisCard.h"

namespace dialogs = orv::dialogs;

namespace {

using saletest::TillsSetup;

class CardPartTest : public saletest::TwoTillsTest, public ::testing::WithParamInterface<TillsSetup> {
 protected:
  void SetUp() override { SetUpBothTills(GetParam().smartro, GetParam().server); }
  static QString Yymm() { return orv::clock::Now().toString("yyMM"); }

  // POS 1's sale of two 900s: cash typed, the rest by card.
  void Sell(const QString &cash, Qt::Key key = Qt::Key_F2) {
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard(cash, &sold_, key));
    date_ = orv::clock::Now().toString("yyyyMMdd");
  }
  // The sale's lines back as a return (RecallTwo900s), from the code cell.
  void Recall(dialogs::Script &s, bool by8888, bool part) {
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, sold_.no, sold_.approval, by8888, part));
  }
  // Enter opens the payment screen, where atScreen runs (the cash keys when none); its card form
  // sends with F2 after atForm; the network's own box is read into cardBoxes_.
  // open: the keys that open it (Enter on the code cell when none).
  void Pay(dialogs::Script &s, const std::function<void(frmCash &)> &atScreen = {},
           const std::function<void()> &atForm = {}, const std::function<void()> &open = {}) {
    s.OnForm("frmDisCard", [atForm](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      QApplication::setActiveWindow(&f);
      if (atForm) atForm();
      Press(&f, Qt::Key_F2);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    ReadCardBox(s, &cardBoxes_);
    PayReturn(s, atScreen, open);
  }
  // Del, the sale's number and 거래취소, the payment screen's keys as Pay's.
  void PayByDel(dialogs::Script &s, const std::function<void(frmCash &)> &atScreen = {}) {
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    Pay(s, atScreen, {}, [this] { DelAndCancel(sold_.no); });
  }
  QList<int> CancelAmounts() const { return CancelAmountsOf(sold_.approval); }
  // The return chit saved since before (this month's return numbers): its card and cash.
  struct Back {
    int card = 0, cash = 0, no = 0;
  };
  Back SavedReturn(const QSet<int> &before) {
    const QString sql = "SELECT PctDate, PctChtNo, PctCard, PctMoney FROM PanChit" + Yymm() +
                        QString(" WHERE PctHab<0 AND PctPosNo=%1").arg(giSetPosNo);
    orv::db::Recordset rs = saletest::NewChitRow(goDbMain, sql, before);
    EXPECT_FALSE(rs.Eof()) << "a return saved";
    if (rs.Eof()) return {};
    return {int(NzCur(rs.Field("PctCard")).RoundToInt()), int(NzCur(rs.Field("PctMoney")).RoundToInt()),
            rs.Field("PctChtNo").toInt()};
  }
  QSet<int> Returns() {
    return saletest::ChitNumbers(goDbMain, "SELECT PctDate, PctChtNo FROM PanChit" + Yymm() +
                                               QString(" WHERE PctHab<0 AND PctPosNo=%1").arg(giSetPosNo));
  }
  int Holds() { return goDbMain.OpenRecordset("SELECT RhdPosNo FROM OrvReturnHold").RecordCount(); }
  // POS 11's return of one line saved on the main (its chit aside): 900 back, all of it to the card.
  void OtherTillReturnedALine(int no) {
    orv::db::Connection c;
    c.Open(goDbMain.Text());
    orv::ExecBound(c,
                   "INSERT INTO OrvReturnOf(RofPosNo, RofDate, RofChtNo, RofCmitNo, RofGum, RofOwner, RofGivenGum, "
                   "RofGivenGods, RofSaleDate, RofSaleNo, RofSalePos) VALUES(11, ?, ?, ?, -900, '', 900, '', ?, ?, 1)",
                   {date_, no, sold_.approval, date_, sold_.no.toInt()});
  }
  static QString With(const QStringList &texts, const QString &part) {
    const QStringList said = texts.filter(part);
    return said.isEmpty() ? QString() : said[0];
  }

  // POS 1, offline, takes one line of a sale paid 500 cash + 1,300 card back by F12 + 8888: card
  // -900. POS 11, online, takes the other back by 6000: its F2 sends 900 with 400 left, which the
  // network refuses as a part cancellation (never "승인을 다시 하세요"), and nothing is saved. PgUp
  // on the return left on the screen opens the hand form, where atForm records what the terminal
  // cancelled (POS 1's return is not on the main yet: the till cannot know). The return saved is
  // back_; the words of PgUp's road go to said.
  void RefusedThenByHand(const std::function<void(QWidget &)> &atForm, QStringList *said) {
    ASSERT_NO_FATAL_FAILURE(Sell(QStringLiteral("500")));
    ASSERT_NO_FATAL_FAILURE(AtTill(1, true));
    {
      const QSet<int> before = Returns();
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(Recall(s, true, true));
      Pay(s);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(SavedReturn(before).card, -900);
    }
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    {
      SCOPED_TRACE("POS 11 by the network");
      cardBoxes_.clear();
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(Recall(s, false, true));
      Pay(s);
      EXPECT_EQ(giCashSaved, 0);
      EXPECT_EQ(CancelAmounts(), (QList<int>{900, 900}));
      const QStringList said = s.Texts() + cardBoxes_;
      const QString refused = With(said, QStringLiteral("부분취소를 받지 않았습니다"));
      EXPECT_TRUE(refused.contains(QStringLiteral("카드 결제 1,300 중 900")) &&
                  refused.contains(QStringLiteral("카드는 취소되지 않았습니다")))
          << said.join(" | ").toStdString();
      EXPECT_TRUE(said.filter(QStringLiteral("승인을 다시 하세요")).isEmpty()) << said.join(" | ").toStdString();
      EXPECT_EQ(Holds(), 0);
    }
    SCOPED_TRACE("POS 11 by hand, the return still on the sale screen");
    ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-900"));
    const QSet<int> before = Returns();
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.Input(GetParam().smartro ? QStringLiteral("0400") : QStringLiteral("0026"));
    s.OnForm("frmCardOK", atForm);
    PayByKey(s, Qt::Key_PageUp);
    *said = s.Texts();
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    back_ = SavedReturn(before);
  }

  CardChitSold sold_;
  QString date_;
  QStringList cardBoxes_;
  Back back_;
};

// POS 1 takes one line of a sale paid 500 cash + 1,300 card back by 6000: its screen fixes the card
// part at -900. POS 11's return of the other line (-900 to the card) is saved before F3, or while
// the card form is open: whichever, the cancellation that goes is of the 400 left, the screen says
// so and goes on, and the return books card -400 with -500 in cash. Never "already returned".
TEST_P(CardPartTest, AStaleCardPartIsReadAgainWhenItsCancellationGoes) {
  for (const bool atForm : {false, true}) {
    SCOPED_TRACE(atForm ? "while the form is open" : "while the screen is open");
    ASSERT_NO_FATAL_FAILURE(Sell(QStringLiteral("500")));
    ASSERT_EQ(sold_.card, 1300);
    const QSet<int> before = Returns();
    cardBoxes_.clear();
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(Recall(s, false, true));
    QString shown;
    const int other = atForm ? 990002 : 990001;
    Pay(
        s,
        [&](frmCash &w) {
          shown = w.txtCard->text();
          if (!atForm) OtherTillReturnedALine(other);
          Press(&w, Qt::Key_F3);
        },
        [&] {
          if (atForm) OtherTillReturnedALine(other);
        });
    EXPECT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    EXPECT_EQ(shown, QStringLiteral("-900"));
    EXPECT_EQ(CancelAmounts(), QList<int>{400}) << agent_->Requests().join("\n").toStdString();
    const QString told = With(s.Texts(), QStringLiteral("이미 취소되었습니다 (화면의 카드취소 -900)"));
    EXPECT_TRUE(told.contains(QStringLiteral("카드 결제 1,300 중 900")) && told.contains(QStringLiteral("카드취소 -400")) &&
                told.contains(QStringLiteral("현금 -500")))
        << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts().filter(QStringLiteral("이미 반품되었습니다")).isEmpty()) << s.Texts().join(" | ").toStdString();
    const Back back = SavedReturn(before);
    EXPECT_EQ(back.card, -400);
    EXPECT_EQ(back.cash, -500);
    EXPECT_EQ(Holds(), 0);
  }
}

// POS 1 records one line of a sale paid 500 cash + 1,300 card back by hand (6000, F10, PgUp): its
// screen and form say card -900, and POS 11's return of the other line (-900 to the card) is saved
// while the hand form is open. The save weighs the part against what is left (400): refused in
// words naming POS 11's return, nothing saved, nothing sent.
TEST_P(CardPartTest, AHandRecordOverWhatIsLeftOfTheApprovalIsRefusedAtTheSave) {
  ASSERT_NO_FATAL_FAILURE(Sell(QStringLiteral("500")));
  const QSet<int> before = Returns();
  const qsizetype sent = agent_->Requests().size();
  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(Recall(s, false, true));
  s.Input(GetParam().smartro ? QStringLiteral("0400") : QStringLiteral("0026"));
  s.OnForm("frmCardOK", [this](QWidget &w) {
    OtherTillReturnedALine(990003);
    saletest::RecordCardFormByHand(w);
  });
  PayByKey(s, Qt::Key_PageUp);
  EXPECT_EQ(giCashSaved, 0);
  const QString refused = With(s.Texts(), QStringLiteral("이 반품의 카드취소 -900은 카드 결제 1,300"));
  for (const QString &part : {QStringLiteral("남은 400보다 많습니다"), QStringLiteral("990003 (포스 11)  카드취소 -900"),
                              QStringLiteral("돈을 내주지 마세요")})
    EXPECT_TRUE(refused.contains(part)) << part.toStdString() << "\n" << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(Returns(), before);
  EXPECT_EQ(agent_->Requests().size(), sent);
}

// A sale of two 900s paid 850 cash + 950 card: one line by 6000 (card -900), then the other by
// F12 + 8888 leaves 50 of the card: "카드취소 -50, 현금 -850". Cash typed over it leaves the cash
// box at its part; the save keys cancel the 50 (a charge's minimum is no return's) and book card
// -50 and cash -850.
TEST_P(CardPartTest, TheLastOfACardBelowTheChargesMinimumGoesBack) {
  ASSERT_NO_FATAL_FAILURE(Sell(QStringLiteral("850")));
  ASSERT_EQ(sold_.card, 950);
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(Recall(s, false, true));
    Pay(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  const QSet<int> before = Returns();
  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(Recall(s, true, true));
  QString line, cashBox;
  Pay(s, [&](frmCash &w) {
    line = w.ReturnTenderLbl->text();
    Press(&w, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("900"));
    cashBox = w.txtPayGum->text();
    Press(&w, Qt::Key_Return);
    if (w.isVisible()) Press(&w, Qt::Key_Return);
  });
  EXPECT_TRUE(line.contains(QStringLiteral("카드취소 -50")) && line.contains(QStringLiteral("현금 -850")))
      << line.toStdString();
  EXPECT_EQ(cashBox, QStringLiteral("-850")) << "the cash part, whatever is typed";
  EXPECT_TRUE(s.Texts().filter(QStringLiteral("카드최소금액")).isEmpty()) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(CancelAmounts(), (QList<int>{900, 50}));
  const Back back = SavedReturn(before);
  EXPECT_EQ(back.card, -50);
  EXPECT_EQ(back.cash, -850);
  EXPECT_EQ(Holds(), 0);
}

// Offline, 6000 finds the split sale saved online as the POS database's copy, as F12 + 8888 does,
// and its return gives the card part back to the card; an approval no database holds is named as
// not found, once.
TEST_P(CardPartTest, Offline6000FindsTheSaleThePosDatabaseHolds) {
  ASSERT_NO_FATAL_FAILURE(Sell(QStringLiteral("500")));
  ASSERT_NO_FATAL_FAILURE(AtTill(1, true));
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    Type(QStringLiteral("99999999"));
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(s.Texts(), QStringList{QStringLiteral("승인번호 99999999 에 해당하는 카드 판매전표가 없습니다.")});
  }
  const QSet<int> before = Returns();
  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(Recall(s, false, false));
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  Pay(s);
  EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(CancelAmounts(), QList<int>{1300});
  const Back back = SavedReturn(before);
  EXPECT_EQ(back.card, -1300);
  EXPECT_EQ(back.cash, -500);
}

// Offline, 6000's copy of a sale paid 500 by gift certificate (자상품권) and 1,300 by card gives the
// certificate part back as paid, read from the copy's own list: nothing in cash.
TEST_P(CardPartTest, Offline6000GivesTheCopysGiftCertificatePartBackAsPaid) {
  ASSERT_NO_FATAL_FAILURE(Sell(QStringLiteral("500"), Qt::Key_F6));
  ASSERT_EQ(sold_.card, 1300);
  ASSERT_NO_FATAL_FAILURE(AtTill(1, true));
  const QSet<int> before = Returns();
  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(Recall(s, false, false));
  QString line;
  Pay(s, [&line](frmCash &f) {
    line = f.ReturnTenderLbl->text();
    Press(&f, Qt::Key_F2);
    Press(&f, Qt::Key_Return);
    if (f.isVisible()) Press(&f, Qt::Key_Return);
  });
  EXPECT_TRUE(line.contains(QStringLiteral("자상품권 -500")) && !line.contains(QStringLiteral("현금")))
      << line.toStdString();
  EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(CancelAmounts(), QList<int>{1300});
  const Back back = SavedReturn(before);
  EXPECT_EQ(back.card, -1300);
  // The cash column counts the certificates in, as the sale's did; the list names them.
  EXPECT_EQ(back.cash, -500);
  const QString list = "SELECT PclJaSangPum FROM PanList" + Yymm() + " WHERE " + orv::chit::DateWhere("Pcl", date_) +
                       QString(" AND PclChtNo=%1 AND PclPosNo=1").arg(back.no);
  orv::db::Recordset rs = goDbMain.OpenRecordset(list);
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(NzCur(rs.Field(0)).RoundToInt(), -500);
}

// The cashier records the card part by hand as the form shows it (-900), the terminal's reading
// taken as is: the card went over its approval, not the sale. The send and the closing say so, the
// card's figures named, and never "판매보다 많이 반품".
TEST_P(CardPartTest, CardPartsGivenBackOverTheApprovalAreNamedAtTheSendAndTheClosing) {
  QStringList said;
  ASSERT_NO_FATAL_FAILURE(RefusedThenByHand(saletest::RecordCardFormByHand, &said));
  EXPECT_EQ(back_.card, -900);
  EXPECT_EQ(back_.cash, 0);
  dialogs::Script start;
  start.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false, true));
  const QString told = With(start.Texts(), QStringLiteral("승인보다 많이 취소"));
  const QString sale = QStringLiteral("판매 전표 ") + sold_.no + QStringLiteral(" (포스 1)");
  // Only the card went over: the sale's goods and money were given back once.
  for (const QString &part : {sale, QStringLiteral("카드 1,300 (승인번호 ") + sold_.approval,
                              QStringLiteral("(카드가 승인보다 많이 취소되었습니다)"),
                              QStringLiteral("카드가 승인보다 많이 취소되었습니다: 카드취소 합계 1,800 이(가) 카드 결제 "
                                             "1,300 보다 많습니다")})
    EXPECT_TRUE(told.contains(part)) << part.toStdString() << "\n" << start.Texts().join(" | ").toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("판매보다 많이"))) << told.toStdString();
  EXPECT_EQ(told.count(QStringLiteral("카드취소 -900")), 2) << told.toStdString();

  dialogs::Script s;
  s.ExpectAllUsed(false);
  s.OnForm("frmTerminate", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
  main_->cmdTerMinate->click();
  const QString listed = With(s.Texts(), QStringLiteral("영업마감 전에 확인하세요"));
  EXPECT_TRUE(listed.contains(QStringLiteral("오늘 카드가 승인보다 많이 취소된 판매가 있습니다")) &&
              listed.contains(sale) && listed.contains(QStringLiteral("카드취소 합계 1,800")) &&
              !listed.contains(QStringLiteral("판매보다 많이")))
      << s.Texts().join(" | ").toStdString();
}

// The same refusal, and the terminal cancelled 400 (what was left): the hand form takes the amount
// the cashier reads there, at most the part (1,000 is refused in words, the form stays open), the
// rest of the return goes back in cash and a box names it. Card -400 + cash -500: nothing over at
// POS 1's send, nor at the closing; no second request.
TEST_P(CardPartTest, AHandRecordAfterARefusedPartTakesWhatTheTerminalCancelledAndTheRestInCash) {
  QStringList said;
  QStringList atForm;
  ASSERT_NO_FATAL_FAILURE(RefusedThenByHand(
      [&atForm](QWidget &w) {
        QLineEdit *amount = nullptr;
        ASSERT_NO_FATAL_FAILURE(saletest::TypeCardToTheAmount(w, &amount));
        atForm << amount->text();
        for (const char *typed : {"1000", "400"}) {
          QTest::keyClicks(amount, QString::fromLatin1(typed));
          QTest::keyClick(amount, Qt::Key_Return);
          atForm << amount->text();
        }
        for (int box = 0; box < 2 && w.isVisible(); ++box)
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (w.isVisible()) static_cast<QDialog &>(w).reject();
      },
      &said));
  EXPECT_EQ(atForm, (QStringList{QStringLiteral("-900"), QStringLiteral("1,000"), QStringLiteral("-400")}));
  const QString over = With(said, QStringLiteral("카드취소 금액 -1,000은"));
  EXPECT_TRUE(over.contains(QStringLiteral("이 반품의 카드취소 -900보다 많습니다"))) << said.join(" | ").toStdString();
  const QString rest = With(said, QStringLiteral("단말기에서 취소한 카드 -400"));
  for (const QString &part : {QStringLiteral("나머지 -500은 현금으로 돌려주세요"), QStringLiteral("카드취소 -400"),
                              QStringLiteral("현금 -500")})
    EXPECT_TRUE(rest.contains(part)) << part.toStdString() << "\n" << said.join(" | ").toStdString();
  EXPECT_EQ(back_.card, -400);
  EXPECT_EQ(back_.cash, -500);
  EXPECT_EQ(CancelAmounts(), (QList<int>{900, 900}));

  dialogs::Script start;
  start.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false, true));
  EXPECT_TRUE(start.Texts().filter(QStringLiteral("많이")).isEmpty()) << start.Texts().join(" | ").toStdString();
  dialogs::Script s;
  s.ExpectAllUsed(false);
  s.OnForm("frmTerminate", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
  main_->cmdTerMinate->click();
  EXPECT_TRUE(s.Texts().filter(QStringLiteral("영업마감 전에 확인하세요. 오늘")).isEmpty())
      << s.Texts().join(" | ").toStdString();
}

// POS 11 takes one line of POS 1's sale (500 cash + 1,300 card) back by 6000: card -900. Del of the
// sale on POS 1 recalls what is left, says so line by line naming POS 11's return and what it gave
// back, and gives it back as it was paid: card -400 (one cancellation of 400) and cash -500; Esc
// on that payment screen leaves what is left on the sale screen, nothing sent; the words come once.
// Del again: its panel says nothing is left as the number is entered, with no box; its 확인, and
// 6000 on POS 11, are refused naming both returns and each one's card part, never the
// approval's 1,300 as returned; nothing more is sent or saved.
TEST_P(CardPartTest, DelOfAPartReturnedSaleGivesBackWhatIsLeft) {
  ASSERT_NO_FATAL_FAILURE(Sell(QStringLiteral("500")));
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  {
    SCOPED_TRACE("POS 11, one line by 6000");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(Recall(s, false, true));
    Pay(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  const Back first = SavedReturn({});
  ASSERT_EQ(first.card, -900);
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  const QSet<int> before = Returns();
  {
    SCOPED_TRACE("POS 1, Del and Esc on its payment screen");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QString total;
    ASSERT_NO_FATAL_FAILURE(PayByDel(s, [&](frmCash &w) {
      total = w.lblHabGum->text();
      Press(&w, Qt::Key_Escape);
    }));
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(total, QStringLiteral("-900"));
    // The sale screen holds what is left as a recalled return, the Del panel gone, the grid's.
    EXPECT_FALSE(main_->fraChtNoX->isVisible());
    EXPECT_EQ(giChtEditMode, 0);
    EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("-900"));
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-1"));
    EXPECT_TRUE(main_->vaSpread1->CellValue(2, ColCode).isEmpty());
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == main_->vaSpread1 || main_->vaSpread1->isAncestorOf(focus));
  }
  EXPECT_EQ(Returns(), before);
  EXPECT_EQ(CancelAmounts(), QList<int>{900});
  {
    SCOPED_TRACE("POS 1, Del");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QString line, total;
    ASSERT_NO_FATAL_FAILURE(PayByDel(s, [&](frmCash &w) {
      line = w.ReturnTenderLbl->text();
      total = w.lblHabGum->text();
      Press(&w, Qt::Key_F2);
      Press(&w, Qt::Key_Return);
      if (w.isVisible()) Press(&w, Qt::Key_Return);
    }));
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(s.Texts().filter(QStringLiteral("일부 반품되었습니다")).size(), 1)
        << "said at the number's Enter, not again at 확인: " << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(main_->CwtLeftLbl->text().isEmpty()) << main_->CwtLeftLbl->text().toStdString();
    const QString told = With(s.Texts(), QStringLiteral("일부 반품되었습니다"));
    for (const QString &part :
         {QStringLiteral("판매 전표 ") + sold_.no,
          QStringLiteral("반품 전표 %1 (포스 11)  반품금액 -900  카드취소 -900").arg(first.no),
          QStringLiteral("판매 1, 반품됨 1, 남음 0")})
      EXPECT_TRUE(told.contains(part)) << part.toStdString() << "\n" << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(total, QStringLiteral("-900"));
    EXPECT_TRUE(line.contains(QStringLiteral("카드취소 -400")) && line.contains(QStringLiteral("현금 -500")))
        << line.toStdString();
    EXPECT_TRUE(s.Texts().filter(QStringLiteral("이미 반품되었습니다")).isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(CancelAmounts(), (QList<int>{900, 400})) << agent_->Requests().join("\n").toStdString();
  const Back back = SavedReturn(before);
  EXPECT_EQ(back.card, -400);
  EXPECT_EQ(back.cash, -500);
  EXPECT_EQ(Holds(), 0);
  // Refused, naming each return and what it gave back.
  const QStringList named{QStringLiteral("반품 전표 %1 (포스 11)  반품금액 -900  카드취소 -900").arg(first.no),
                          QStringLiteral("반품 전표 %1 (포스 1)  반품금액 -900  카드취소 -400  현금 -500").arg(back.no)};
  auto expectRefused = [&](const dialogs::Script &s) {
    const QString refused = With(s.Texts(), QStringLiteral("이미 반품되었습니다"));
    for (const QString &part : named)
      EXPECT_TRUE(refused.contains(part)) << part.toStdString() << "\n" << s.Texts().join(" | ").toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("1,300"))) << refused.toStdString();
  };
  const QSet<int> all = Returns();
  {
    // The panel says it as the number is entered, with no box; 확인 is refused as before, its one box.
    SCOPED_TRACE("POS 1, Del again");
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    dialogs::Script s;
    s.ExpectAllUsed(false);
    Press(main_, Qt::Key_Delete);
    Type(sold_.no);
    Press(main_, Qt::Key_Return);
    EXPECT_TRUE(s.Log().isEmpty()) << s.Texts().join(" | ").toStdString();
    ASSERT_EQ(QApplication::focusWidget(), main_->cmdSave);
    EXPECT_TRUE(main_->CwtLeftLbl->isVisible());
    const QString panel = main_->CwtLeftLbl->text();
    for (const QString &part : named + QStringList{QStringLiteral("이미 모두 반품되었습니다: 판매 전표 ") + sold_.no})
      EXPECT_TRUE(panel.contains(part)) << part.toStdString() << "\n" << panel.toStdString();
    Pay(s, {}, {}, [this] { Press(main_, Qt::Key_Space); });
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(s.Log().size(), 1) << s.Texts().join(" | ").toStdString();
    expectRefused(s);
  }
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  {
    SCOPED_TRACE("POS 11, 6000 again");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, sold_.no, sold_.approval, false, false));
    Pay(s);
    EXPECT_EQ(giCashSaved, 0);
    expectRefused(s);
  }
  EXPECT_EQ(CancelAmounts(), (QList<int>{900, 400}));
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  EXPECT_EQ(Returns(), all);
}

// POS 1 takes one line of its sale (500 cash + 1,300 card) back by 6000 (card -900); F12 + 8888
// then offers the other line alone and says what each line has left: card -400 and cash -500.
// Offline, 6000 of the sale is refused naming both returns and what each gave back.
TEST_P(CardPartTest, ARecalledPartReturnedChitOffersWhatIsLeftAndOfflineNamesEveryReturn) {
  ASSERT_NO_FATAL_FAILURE(Sell(QStringLiteral("500")));
  Back first;
  {
    const QSet<int> before = Returns();
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(Recall(s, false, true));
    Pay(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    first = SavedReturn(before);
  }
  const QSet<int> before = Returns();
  Back second;
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, sold_.no, sold_.approval, true, true));
    const QString told = With(s.Texts(), QStringLiteral("일부 반품되었습니다"));
    EXPECT_TRUE(told.contains(QStringLiteral("반품 전표 %1 (포스 1)  반품금액 -900  카드취소 -900").arg(first.no)) &&
                told.contains(QStringLiteral("판매 1, 반품됨 1, 남음 0")))
        << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColQty), QStringLiteral("-1"));
    EXPECT_TRUE(main_->vaSpread1->CellValue(2, ColCode).isEmpty()) << "the line given back is not offered";
    Pay(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    second = SavedReturn(before);
  }
  EXPECT_EQ(second.card, -400);
  EXPECT_EQ(second.cash, -500);
  ASSERT_NO_FATAL_FAILURE(AtTill(1, true));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(Recall(s, false, false));
    Pay(s);
    EXPECT_EQ(giCashSaved, 0);
    const QString refused = With(s.Texts(), QStringLiteral("이미 반품되었습니다"));
    for (const QString &part : {QStringLiteral("반품 전표 %1 (포스 1)  반품금액 -900  카드취소 -900").arg(first.no),
                                QStringLiteral("반품 전표 %1 (포스 1)  반품금액 -900  카드취소 -400  현금 -500").arg(second.no)})
      EXPECT_TRUE(refused.contains(part)) << part.toStdString() << "\n" << s.Texts().join(" | ").toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("1,300"))) << refused.toStdString();
  }
  EXPECT_EQ(CancelAmounts(), (QList<int>{900, 400}));
}

// A sale paid 500 cash + 1,300 card returned by 6000: F3 cancels the card and the save fails, the
// refund kept. On the return made again, M and Esc on the receipt form close the payment screen
// unsaved, as Esc on the screen does: nothing sent or saved, the lines stay, the refund still
// kept. F3 then books that refund with the cash, with no second cancellation.
TEST_P(CardPartTest, EscOnAReturnsReceiptFormKeepsItsRefundAsAnyUnsavedReturns) {
  ASSERT_NO_FATAL_FAILURE(Sell(QStringLiteral("500")));
  const QSet<int> before = Returns();
  auto pressF3 = [](frmCash &w) { Press(&w, Qt::Key_F3); };
  {
    SCOPED_TRACE("the save fails after the cancellation");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(Recall(s, false, false));
    orv::chit::SetPairStepHook([](const char *step) {
      if (QLatin1String(step) == QLatin1String("main-commit"))
        throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
    });
    Pay(s, pressF3);
    orv::chit::SetPairStepHook({});
    ASSERT_EQ(giCashSaved, 0);
    ASSERT_EQ(CancelAmounts(), QList<int>{1300});
  }
  ASSERT_EQ(Returns(), before);
  const int kept = KeptFiles();
  ASSERT_GT(kept, 0) << "the refund kept";
  ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
  if (main_->lblHabGum->text() != QStringLiteral("-1,800")) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, sold_.no, sold_.approval, false, false));
  }
  // Enter on the empty code cell after the lines opens the payment screen.
  auto toTheEmptyLine = [this] {
    int row = 1;
    while (!main_->vaSpread1->CellValue(row, ColGdsKey).isEmpty()) ++row;
    main_->vaSpread1->SetActiveCell(ColCode, row);
  };
  toTheEmptyLine();
  {
    SCOPED_TRACE("M, Esc on the receipt form");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    int receiptForms = 0;
    s.OnForm("frmMoneyChk", [&receiptForms](QWidget &w) {
      ++receiptForms;
      QApplication::setActiveWindow(&w);
      QWidget *at = QApplication::focusWidget();
      Press(at && at->window() == &w ? at : &w, Qt::Key_Escape);
      if (w.isVisible()) {
        ADD_FAILURE() << "Esc left the receipt form open";
        static_cast<QDialog &>(w).reject();
      }
    });
    bool closed = false;
    Pay(s, [&closed](frmCash &w) {
      Press(&w, Qt::Key_M);
      closed = w.Closed();
    });
    EXPECT_EQ(receiptForms, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(closed) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(giCashSaved, 0);
  }
  EXPECT_EQ(CancelAmounts(), QList<int>{1300}) << "nothing sent";
  EXPECT_EQ(Returns(), before);
  EXPECT_EQ(KeptFiles(), kept);
  EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800")) << "the return stays on the sale screen";
  toTheEmptyLine();
  {
    SCOPED_TRACE("F3 books the kept refund");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    bool cardForm = false;
    s.OnForm("frmDisCard", [&cardForm](QWidget &w) {
      cardForm = true;
      static_cast<QDialog &>(w).reject();
    });
    Pay(s, pressF3);
    ASSERT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    EXPECT_FALSE(cardForm);
  }
  EXPECT_EQ(CancelAmounts(), QList<int>{1300});
  const Back back = SavedReturn(before);
  EXPECT_EQ(back.card, -1300);
  EXPECT_EQ(back.cash, -500);
  EXPECT_EQ(Holds(), 0);
}

INSTANTIATE_TEST_SUITE_P(Main, CardPartTest, ::testing::Values(TillsSetup{false, false}, TillsSetup{true, true}),
                         [](const auto &info) {
                           return std::string(info.param.server ? "OnServerSmartro" : "SQLiteKicc");
                         });

}  // namespace
