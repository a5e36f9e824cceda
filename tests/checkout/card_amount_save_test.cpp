// A card amount typed into the payment screen and saved by the button, by Enter, or by a
// click while the card box is still handing over to the card form: on a card network it is
// stored only with the approval the agent simulator gives; without one the typed amount
// stands, and tenders short of the sale are refused.
#include "../van/sim_process.h"
#include "cash_form_fixture.h"
#include "core/pos_settings.h"
#include "van/van_wait.h"

#include <map>

namespace {

using namespace cashtest;

class CardAmountSaveTest : public CashFormTest {};

enum class Road { Button, Enter, EnterSaves, ClickDuringHandOff };

TEST_P(CardAmountSaveTest, ACardAmountIsStoredWithItsApprovalAndNeverShort) {
  vantest::SimProcess agent("orvvansim-kicc", dir_->path());
  ASSERT_NE(agent.Port(), 0);
  gsSetServerIp = "127.0.0.1";
  gsSetServerPort = QString::number(agent.Port());
  orv::van::Timeouts() = {1000, 2000, 400, 400, 0};

  const struct {
    Road road;
    const char *name;
  } roads[] = {{Road::Button, "the save button"},
               {Road::Enter, "Enter, then Enter on the save button"},
               {Road::EnterSaves, "Enter with PosWriteSpeed 1"},
               {Road::ClickDuringHandOff, "a click on the save button as the box is left"}};
  const struct {
    const char *name;
    int card, cash;
  } amounts[] = {{"card = due", 4500, 0}, {"card short", 3000, 0}, {"card + cash = due", 3000, 1500}};

  int saved = 0;
  int approvals = 0;
  std::map<int, int> typedStandsOf;  // by card amount: chits saved without an approval
  for (const bool network : {true, false}) {
    for (const auto &r : roads) {
      for (const auto &a : amounts) {
        SCOPED_TRACE(std::string(network ? "card network, " : "no card network, ") + r.name +
                     ", " + a.name);
        giSetVan = network ? 1 : 3;
        chittest::SetOption("PosWriteSpeed", r.road == Road::EnterSaves ? 1 : 0);
        chittest::FillSale(3);  // 4,500
        gtPanChit.PctMoney = {};
        frmCash &f = Open();
        if (a.cash != 0) Type(f.txtPayGum, QString::number(a.cash));
        Type(f.txtCard, QString::number(a.card));

        dlg::Script s;
        NoReceipt(s);
        QStringList charged;
        s.OnForm("frmCardChk", [&](QWidget &w) {
          auto &card = static_cast<frmCardChk &>(w);
          charged << card.txtiGum->text();
          card.txtiHalbu->setText("00");
          card.StartFromMonths();
        });
        switch (r.road) {
          case Road::Button:
            f.cmdSave->click();
            break;
          case Road::Enter:
            Key(Qt::Key_Return, f.txtCard);
            if (!f.Closed()) {
              ASSERT_EQ(QApplication::focusWidget(), f.cmdSave);
              Key(Qt::Key_Return, f.cmdSave);
            }
            break;
          case Road::EnterSaves:
            Key(Qt::Key_Return, f.txtCard);
            break;
          case Road::ClickDuringHandOff:
            QTest::mouseClick(f.cmdSave, Qt::LeftButton);
            break;
        }
        QApplication::processEvents();

        const QString stored = QStringLiteral("PctCard=%1 And PctMoney=%2 And PctRGum=4500 And "
                                              "PctCGum=0")
                                   .arg(a.card)
                                   .arg(a.cash);
        const bool covered = a.card + a.cash == 4500;
        int &typedStands = typedStandsOf[a.card];
        if (network && covered) {
          ++approvals;
          EXPECT_EQ(charged, QStringList{a.card == 4500 ? "4,500" : "3,000"});
          EXPECT_EQ(giCashSaved, 1);
          EXPECT_EQ(Count(goDbMain, "PanChit2403",
                          stored + QStringLiteral(" And PctCmitNo='%1'").arg(40000000 + approvals)),
                    1);
          ++saved;
        } else if (network) {
          // The card road refuses a card amount that leaves the sale short.
          EXPECT_TRUE(charged.isEmpty());
          EXPECT_EQ(s.Texts(), QStringList{QStringLiteral("카드최소금액 오류입니다.")});
          EXPECT_TRUE(f.Closed());
          EXPECT_EQ(giCashSaved, 0);
        } else if (covered) {
          EXPECT_TRUE(charged.isEmpty());
          EXPECT_EQ(giCashSaved, 1);
          ++saved;
          EXPECT_EQ(Count(goDbMain, "PanChit2403", stored + " And PctCmitNo=''"), ++typedStands);
        } else {
          EXPECT_TRUE(charged.isEmpty());
          EXPECT_EQ(s.Texts(), QStringList{QStringLiteral("* 받은금액이 판매금액보다 작습니다 !")});
          EXPECT_FALSE(f.Closed());
          EXPECT_EQ(giCashSaved, 0);
          EXPECT_EQ(f.miSaveBusy, 0);
          EXPECT_TRUE(f.txtCard->isEnabled());
        }
        EXPECT_EQ(Count(goDbMain, "PanChit2403"), saved);
        EXPECT_EQ(Count(goDbPos, "PanChitT2403"), saved);
        EXPECT_EQ(agent.Journal().size(), approvals);
      }
    }
  }
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCGum<0"), 0);
}

// The save with every box empty puts the whole sale on the current kind: on the card kind
// that is the card form's to charge.
TEST_P(CardAmountSaveTest, TheWholeSaleOnTheCardKindGoesToTheCardForm) {
  frmCash &f = Open();
  dlg::Script s;
  NoReceipt(s);
  QStringList charged;
  s.OnForm("frmCardChk", [&](QWidget &w) {
    charged << static_cast<frmCardChk &>(w).txtiGum->text();
    Approve(w, "C9");
  });
  // A refused card key leaves the card kind current and the screen open.
  Type(f.txtOisang, "9999999");
  Key(Qt::Key_F3, f.txtNo);
  ASSERT_EQ(s.Texts().size(), 1);
  ASSERT_FALSE(f.Closed());
  EXPECT_EQ(f.CurrentKind(), 3);
  f.txtOisang->clear();
  f.cmdSave->click();
  QApplication::processEvents();
  EXPECT_EQ(charged, QStringList{"4,500"});
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCard=4500 And PctCmitNo='C9'"), 1);
}

// An approval whose commit was refused stays the card tender of the screen: the save that
// follows stores it without charging the card again.
TEST_P(CardAmountSaveTest, AnApprovalKeptOpenByARefusalIsSavedWithoutASecondCharge) {
  // The customer's points as shown cover 1,000; as stored, at the commit, nothing.
  goDbMain.Execute("Insert Into CstCode(CcdKey, CcdNo, CcdName, CcdJumsu, CcdZerdo) "
                   "Values(7, 7, 'M', 10, 0)");
  gtCstCode.CcdKey = W(7);
  gtCstCode.CcdJumsu = W(1000);
  for (auto [k, v] : {std::pair{"PosBnsMnySel", 1}, {"PosBnsJumsu", 100}, {"PosBnsGum", 10000},
                      {"PosBnsMoney", 1000}, {"PosCstPanPrt", 1}})
    chittest::SetOption(k, v);
  frmCash &f = Open();
  ASSERT_TRUE(f.txtCustJum->isEnabled());
  Type(f.txtCustJum, "1000");
  dlg::Script s;
  NoReceipt(s);
  int charged = 0;
  s.OnForm("frmCardChk", [&](QWidget &w) {
    ++charged;
    Approve(w, "K5");
  });
  Key(Qt::Key_F3, f.txtNo);
  ASSERT_EQ(charged, 1);
  ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("사용할수있는 점수가 부족합니다.")});
  ASSERT_FALSE(f.Closed());
  EXPECT_EQ(f.txtCard->text(), "3,500");
  goDbMain.Execute("Update CstCode Set CcdJumsu=1000 Where CcdKey=7");
  f.cmdSave->click();
  QApplication::processEvents();
  EXPECT_EQ(charged, 1);
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCard=3500 And PctCmitNo='K5' And PctCGum=0"), 1);
}

// The click that takes the card road is the hand-off: the one the box had started after it
// does not run the road a second time.
TEST_P(CardAmountSaveTest, AClickAsTheCardBoxIsLeftRunsTheCardRoadOnce) {
  frmCash &f = Open();
  Type(f.txtCard, "9000");
  dlg::Script s;
  s.OnForm("frmCardChk", [](QWidget &w) {
    ADD_FAILURE() << "a card form for more than the sale";
    static_cast<QDialog &>(w).reject();
  });
  QTest::mouseClick(f.cmdSave, Qt::LeftButton);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(s.Texts(), QStringList{QStringLiteral("신용판매 금액이 남은 결제금액 4,500원을 넘습니다. "
                                                  "거스름돈은 현금으로만 드립니다.")});
  EXPECT_FALSE(f.Closed());
  EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
}

// Without a card network nothing on the screen moves as the card box hands off: a click
// at the save button's place right after typing the card amount saves.
TEST_P(CardAmountSaveTest, AClickRightAfterTypingACardAmountSavesWithoutANetwork) {
  giSetVan = 3;
  frmCash &f = Open();
  const QSize size = f.size();
  const QRect button = f.cmdSave->geometry();
  Type(f.txtCard, "4500");
  dlg::Script s;
  NoReceipt(s);
  // The press and the release reach the window where the pointer is, as a mouse gives them.
  const QPoint at = button.center();
  QTest::mousePress(f.windowHandle(), Qt::LeftButton, {}, at);
  QApplication::processEvents();  // the card box hands off between the two
  EXPECT_EQ(f.size(), size);
  EXPECT_EQ(f.cmdSave->geometry(), button);
  QTest::mouseRelease(f.windowHandle(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCard=4500 And PctMoney=0 And PctCmitNo=''"), 1);
}

INSTANTIATE_TEST_SUITE_P(OneSetup, CardAmountSaveTest,
                         ::testing::Values(chittest::Setup{orv::db::Engine::SQLite, true}),
                         chittest::SetupName);

}  // namespace
