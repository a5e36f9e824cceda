// The payment screen offscreen: keys, boxes, card paths, the limit, the chooser and the
// commit from the screen, with the dialogs layer scripted.
#include "cash_form_fixture.h"

namespace {

using namespace cashtest;

TEST_P(CashFormTest, TypingFormatsAndTheTotalsFollow) {
  frmCash &f = Open();
  EXPECT_EQ(f.lblHabGum->text(), "4,500");
  // 12,345 received on a sale of 4,500 leaves 7,845 in change; both figures also go to the gcDsp
  // globals, checked below.
  Type(f.txtPayGum, "12345");
  EXPECT_EQ(f.txtPayGum->text(), "12,345");
  // The text has six characters with its comma, so 6 is the end of the box. A cursor left at 5
  // would put the next digit before the last one.
  EXPECT_EQ(f.txtPayGum->cursorPosition(), 6);
  EXPECT_EQ(f.lblRGum->text(), "12,345");
  EXPECT_EQ(f.lblReGum->text(), "7,845");
  EXPECT_EQ(gcDspCashPayGum, W(12345));
  EXPECT_EQ(gcDspCGum, W(7845));
  // Key 190 appends a thousand.
  Type(f.txtPayGum, "12");
  Key(Qt::Key_Period, f.txtPayGum);
  EXPECT_EQ(f.txtPayGum->text(), "12,000");
  {
    dlg::Script s;
    // Set in one go rather than typed, so the range check meets the full number at once. The box
    // falls back to 0 and does not keep part of the number.
    f.txtPayGum->setText("12,345,678,901");
    ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("입력된 숫자가 범위를 넘었습니다.")});
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("입력오류"));
  }
  EXPECT_EQ(f.txtPayGum->text(), "0");
}

// A refused key leaves the kind at 0. Each case opens the screen anew, so no kind carries over
// from the case before.
TEST_P(CashFormTest, KeyTable) {
  struct Case {
    const char *what;
    int key;
    int online;  // giOnLine
    const char *preset;  // box text typed into txtCSobi first
    int bramo;  // BramoMart switch of the key's kind set to 1
    int kind;   // current kind after the key
    // Object name of the box that must have the focus; empty means the focus is not checked.
    const char *focus;
  } cases[] = {
      {"F2 cash", Qt::Key_F2, 1, "", 0, 2, "txtPayGum"},
      {"F4 in-house", Qt::Key_F4, 1, "", 0, 4, "txtCSobi"},
      {"F5 credit", Qt::Key_F5, 1, "", 0, 5, "txtOisang"},
      {"F5 offline is cash", Qt::Key_F5, 2, "", 0, 2, "txtPayGum"},
      {"F6 own vouchers", Qt::Key_F6, 1, "", 0, 6, "txtJaSangPum"},
      {"F7 off by switch", Qt::Key_F7, 1, "", 7, 0, ""},
      {"F8 without customer", Qt::Key_F8, 1, "", 0, 0, ""},
      {"F2 blocked by 5 won", Qt::Key_F2, 1, "5", 0, 0, ""},
  };
  for (const Case &c : cases) {
    // 1 is online and 2 offline. Offline there are no credit sales, so F5 ends up on cash.
    giOnLine = int16_t(c.online);
    // Written on every pass, also as 0, because a switch set by one case would still be in the
    // options for the next.
    chittest::SetOption("BramoMart7", c.bramo == 7 ? 1 : 0);
    frmCash &f = Open();
    if (*c.preset) {
      f.txtCSobi->setText(c.preset);
      // The focus leaves the box before the key is pressed, and the events are run, so the 5 won
      // is settled in txtCSobi when F2 arrives at txtNo.
      f.txtNo->setFocus();
      QApplication::processEvents();
    }
    dlg::Script s;
    Key(c.key, f.txtNo);
    EXPECT_EQ(f.CurrentKind(), c.kind) << c.what;
    if (*c.focus) {
      ASSERT_NE(QApplication::focusWidget(), nullptr) << c.what;
      EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus) << c.what;
    }
    // Holds for the refused keys too: they are ignored without a message.
    EXPECT_TRUE(s.Log().isEmpty()) << c.what;
  }
}

TEST_P(CashFormTest, DiscountRate) {
  // Picked so that the rate gives an uneven sum: 10% of 12,250 is 1,225, and the screen brings it
  // down to 1,220, a multiple of ten.
  gtPanChit.PctHab = W(12250);
  frmCash &f = Open();
  {
    dlg::Script s;
    s.Input("10");
    Key(Qt::Key_F1, f.txtPayGum);
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("전체할인"));
  }
  EXPECT_EQ(f.lblDcGum->text(), "1,220");
  EXPECT_EQ(gtPanChit.PctSss4, W(1220));
  // The discount counts toward the amount received, although no money has been typed yet.
  EXPECT_EQ(f.lblRGum->text(), "1,220");
  {
    dlg::Script s;
    s.Input("150");
    Key(Qt::Key_F1, f.txtPayGum);
    ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("할인율은 0~100 사이로 입력하세요.")});
    // Entry 0 of the log is the rate prompt itself, so the error box is entry 1.
    EXPECT_EQ(s.Log()[1].title, QStringLiteral("입력오류"));
  }
  // The refused rate leaves the earlier discount standing.
  EXPECT_EQ(f.lblDcGum->text(), "1,220");
}

TEST_P(CashFormTest, SavesACashSaleAndClosesTheScreen) {
  frmCash &f = Open();
  Type(f.txtPayGum, "5000");
  dlg::Script s;
  f.cmdSave->click();
  QApplication::processEvents();
  EXPECT_TRUE(f.Closed());
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(gcCashHab, W(4500));
  // The chit stores the money handed over and the change apart: 5,000 less 500 is the 4,500 that
  // gcCashHab reports.
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctMoney=5000 And PctCGum=500"), 1);
  EXPECT_EQ(Count(goDbPos, "PanChitT2403"), 1);
  // The records are emptied only after a good save, so a test that goes on to a second sale has to
  // fill them again.
  EXPECT_EQ(gtPanChit.PctHab, W(0));  // the records are empty for the next sale
  EXPECT_EQ(Count(goDbMain, "PosLogs2403", "PlgSel=9"), 1);
  EXPECT_FALSE(orv::settings_store::GetSetting("goSetBFChtNo").isEmpty());
}

TEST_P(CashFormTest, ShortPaymentKeepsTheScreenOpen) {
  frmCash &f = Open();
  // Picks cash as the kind first, so the save takes the 4,000 as the whole payment and compares it
  // with 4,500.
  Key(Qt::Key_F2, f.txtNo);
  Type(f.txtPayGum, "4000");
  dlg::Script s;
  f.cmdSave->click();
  QApplication::processEvents();
  ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("* 받은금액이 판매금액보다 작습니다 !")});
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("다시입력요망!"));
  EXPECT_FALSE(f.Closed());
  // The save has to undo its own locking when it refuses: with the box still disabled or
  // miSaveBusy left at 1, the cashier could not correct the amount and save again.
  EXPECT_TRUE(f.txtPayGum->isEnabled());
  EXPECT_EQ(f.miSaveBusy, 0);
  EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
}

TEST_P(CashFormTest, CardApprovalCommitsAtOnceAndEscLeavesTheSale) {
  {
    frmCash &f = Open();
    Type(f.txtPayGum, "1500");
    dlg::Script s;
    // Scripts the answer to the receipt question in advance, since it comes up while F3 is still
    // being handled.
    NoReceipt(s);
    QString amount;
    s.OnForm("frmCardChk", [&](QWidget &w) {
      // The amount is read before the approval: 4,500 less the 1,500 in cash leaves 3,000 for the
      // card.
      amount = static_cast<frmCardChk &>(w).txtiGum->text();
      Approve(w);
    });
    Key(Qt::Key_F3, f.txtNo);
    EXPECT_EQ(amount, "3,000");
    // No save button was pressed: the approval alone carries the sale through commit and closing.
    EXPECT_TRUE(f.Closed());
    EXPECT_EQ(giCashSaved, 1);
    EXPECT_EQ(gcCashCard, W(3000));
    EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCard=3000 And PctCmitNo='1234'"), 1);
  }
  // The first sale emptied the records, so the second part needs a sale of its own.
  chittest::FillSale(3, "T2");
  {
    frmCash &f = Open();
    dlg::Script s;
    s.OnForm("frmCardChk", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    Key(Qt::Key_F3, f.txtNo);
    EXPECT_TRUE(f.Closed());
    // The flag was 1 after the first sale, so 0 shows that the screen resets it. The one chit
    // counted below is that first sale.
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(Count(goDbMain, "PanChit2403"), 1);
  }
}

TEST_P(CashFormTest, CardMinimum) {
  // The amount is refused before the card form is shown, so no form is scripted. The screen closes
  // here, unlike after a short cash payment.
  gtPanChit.PctHab = W(99);
  frmCash &f = Open();
  dlg::Script s;
  Key(Qt::Key_F3, f.txtNo);
  ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("카드최소금액 오류입니다.")});
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("카드금액오류"));
  EXPECT_TRUE(f.Closed());
}

TEST_P(CashFormTest, ReceivablesLimitRefusesTheSaveAndTheCardPath) {
  // The option and the party's key have to be in place before Open, which shows the limit frame
  // and reads the balance.
  chittest::SetOption("TrsMisuLimit", 1);
  gcTcdKey = W(9);
  goDbMain.Execute("Insert Into TrsCode(TcdKey, TcdNo, TcdName, TcdSss5, TcdZerdo) "
                   "Values(9, 900, 'P', 1, 100000)");
  goDbMain.Execute("Insert Into TrsMast2403(TmsYear, TmsMon, TmsTrsKey, TmsDay, TmsDate, "
                   "TmsMcMisu, TmsMiMiji) Values(2024, 3, 9, 1, '20240301', 98000, 0)");
  frmCash &f = Open();
  ASSERT_TRUE(f.TrsMisuFme->isVisibleTo(&f));
  EXPECT_EQ(f.TrsNowLbl->text(), "98,000");
  // 98,000 already owed plus 2,001 makes 100,001, one won over the limit.
  Type(f.txtOisang, "2001");
  const QString refused = QStringLiteral("미수한도 초과로 저장불가 (100,001/100,000) ..... !");
  {
    dlg::Script s;
    f.cmdSave->click();
    ASSERT_EQ(s.Texts(), QStringList{refused});
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("저장실패"));
  }
  {
    // The card path would commit at once: it checks the limit before the card form.
    dlg::Script s;
    Key(Qt::Key_F3, f.txtNo);
    ASSERT_EQ(s.Texts(), QStringList{refused});
  }
  // Both refusals leave the screen open, so the amounts below are typed into the same form.
  EXPECT_FALSE(f.Closed());
  // 98,000 plus 2,000 is exactly 100,000, and a balance equal to the limit is still allowed. The
  // 2,500 in cash makes up the sale of 4,500.
  Type(f.txtOisang, "2000");
  Type(f.txtPayGum, "2500");
  dlg::Script s;
  f.cmdSave->click();
  EXPECT_EQ(giCashSaved, 1);
}

TEST_P(CashFormTest, AFailedSaveKeepsTheCardApprovalForTheRetry) {
  // The retry by F3, or by F2 (cash) and the save button: either books the kept approval as
  // card money, without a second charge.
  for (const bool byCashKey : {false, true}) {
    SCOPED_TRACE(byCashKey ? "F2, then the save button" : "F3");
    if (byCashKey) {
      // The next sale, a minute on: its own chit number.
      orv::clock::SetFixed(orv::clock::Now().addSecs(60));
      // Takes away the chit of the first pass, so that the counts of this pass start from 0.
      goDbMain.Execute("Delete From PanChit2403");
      chittest::FillSale(3);
      gtPanChit.PctMoney = {};
    }
    frmCash &f = Open();
    // The hook fires only in the commit, after the card form has returned its approval: the card
    // is charged but the sale is not saved.
    orv::chit::SetPairStepHook([](const char *step) {
      if (QLatin1String(step) == QLatin1String("main-commit"))
        throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
    });
    {
      dlg::Script s;
      s.OnForm("frmCardChk", [](QWidget &w) { Approve(w, "A77"); });
      Key(Qt::Key_F3, f.txtNo);
      ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(s.Texts()[0].startsWith(QStringLiteral("판매를 저장하지 못했습니다")));
      // The cashier has to see the approval number and the amount, because the charge stands
      // although the sale failed.
      EXPECT_TRUE(s.Texts()[0].contains("A77"));
      EXPECT_TRUE(s.Texts()[0].contains("4,500"));
    }
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
    // The approval stays in gtCardRet, outside the form, and so outlives the screen; the retry
    // takes it from there.
    EXPECT_EQ(gtCardRet.CmitNo, "A77");
    orv::chit::SetPairStepHook({});
    // The retry commits with the kept approval: no second card form.
    frmCash &g = Open();
    dlg::Script s;
    NoReceipt(s);
    // Any second card form is a failure. It is also rejected, so the modal form cannot hold up the
    // test.
    s.OnForm("frmCardChk", [](QWidget &w) {
      ADD_FAILURE() << "charged twice";
      static_cast<QDialog &>(w).reject();
    });
    if (byCashKey) {
      Key(Qt::Key_F2, g.txtNo);
      g.cmdSave->click();
      QApplication::processEvents();
    } else {
      Key(Qt::Key_F3, g.txtNo);
    }
    EXPECT_EQ(giCashSaved, 1);
    EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCmitNo='A77' And PctCard=4500"), 1);
    // Guards the cash path: a chit saved with F2 must not book the sum as cash while the card was
    // charged.
    EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCard=0"), 0);
    // Emptied once the sale is booked; an approval left here would be taken as payment for the
    // next sale.
    EXPECT_TRUE(gtCardRet.CmitNo.isEmpty());
  }
}

TEST_P(CashFormTest, ReturnModeOpensTheCancellationAtOnce) {
  // Mode 2 is a return. The card part of the old chit and its approval are preset with negative
  // amounts, as the cancellation needs them.
  giChtEditMode = 2;
  chittest::FillSale(3);
  gtPanChit.PctHab = W(-4500);
  gtPanChit.PctCard = W(-4500);
  gtPanChit.PctMoney = {};
  gtCardRet.CmitNo = "OLD1";
  gtCardRet.Gum = W(-4500);
  gcOldChtCard = W(-4500);
  dlg::Script s;
  NoReceipt(s);
  int shown = 0;
  // Scripted before Open, because the cancellation form comes up by itself as the screen opens,
  // without a key.
  s.OnForm("frmDisCard", [&](QWidget &w) {
    ++shown;
    Approve(w, "OLD1");
  });
  frmCash &f = Open();
  QApplication::processEvents();
  // Exactly once: a second showing would ask for the same cancellation twice.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_TRUE(f.Closed());
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCard=-4500"), 1);
}

TEST_P(CashFormTest, CustomerMoneyKindWithEmptyBoxesIsChecked) {
  gtCstCode.CcdKey = W(7);
  goDbMain.Execute("Insert Into CstCode(CcdKey, CcdNo, CcdName, CcdJumsu, CcdZerdo) "
                   "Values(7, 7, 'M', 10, 0)");
  // The first element spells out std::pair, and the type of the braced elements after it follows
  // from that.
  for (auto [k, v] : {std::pair{"PosBnsMnySel", 1}, {"PosBnsJumsu", 100}, {"PosBnsGum", 10000},
                      {"PosBnsMoney", 1000}, {"PosCstPanPrt", 1}})
    chittest::SetOption(k, v);
  frmCash &f = Open();
  ASSERT_TRUE(f.txtCustJum->isEnabled());
  Key(Qt::Key_F8, f.txtNo);
  ASSERT_EQ(f.CurrentKind(), 8);
  // An empty box must not slip past the check. The kind is still 8, so the save is refused for
  // want of points instead of treating the box as nothing to pay.
  f.txtCustJum->clear();
  dlg::Script s;
  s.ExpectAllUsed(false);
  f.cmdSave->click();
  ASSERT_FALSE(s.Texts().isEmpty());
  EXPECT_EQ(s.Texts()[0], QStringLiteral("사용할수있는 점수가 부족합니다."));
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("[잔액부족]"));
  EXPECT_FALSE(f.Closed());
  EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
}

// Customer money the rule refuses says what is wrong with it and how to take the sale: off the
// unit (1,750 on a 1,750 sale with a unit of 1,000), or over what is left to pay.
TEST_P(CashFormTest, CustomerMoneyRefusedSaysWhatIsWrong) {
  goDbMain.Execute("Insert Into CstCode(CcdKey, CcdNo, CcdName, CcdJumsu, CcdZerdo) "
                   "Values(7, 7, 'M', 10000, 0)");
  for (auto [k, v] : {std::pair{"PosBnsMnySel", 1}, {"PosBnsJumsu", 100}, {"PosBnsGum", 10000},
                      {"PosBnsMoney", 1000}, {"PosCstPanPrt", 1}})
    chittest::SetOption(k, v);
  // 1,750 covers the sale but is off the unit: 1,000 can stand and 750 must be paid another way.
  // 2,000 is on the unit but over the 1,750 due.
  const struct {
    const char *typed;
    QString words;
  } cases[] = {
      {"1750", QStringLiteral("고객금액입력이 잘못되었습니다\r\n고객점수는 1,000원 단위로만 쓸 수 있는데 1,750원을 "
                              "입력했습니다.\r\n고객점수를 1,000원으로 고치고 나머지 750원은 다른 결제로 받으세요.")},
      {"2000", QStringLiteral("고객금액입력이 잘못되었습니다\r\n고객점수 2,000원이 결제할 금액 1,750원보다 "
                              "많습니다.\r\n1,750원까지만 입력하세요.")},
  };
  for (const auto &c : cases) {
    // Set again on every pass, so that each case starts from the same customer, points and sum
    // whatever the screen before it did to the globals.
    gtCstCode.CcdKey = W(7);
    gtCstCode.CcdJumsu = W(10000);
    gtPanChit.PctHab = W(1750);
    frmCash &f = Open();
    ASSERT_TRUE(f.txtCustJum->isEnabled());
    Type(f.txtCustJum, c.typed);
    dlg::Script s;
    s.ExpectAllUsed(false);
    f.cmdSave->click();
    QApplication::processEvents();
    ASSERT_FALSE(s.Texts().isEmpty()) << c.typed;
    EXPECT_EQ(s.Texts()[0], c.words);
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("입력오류"));
    EXPECT_FALSE(f.Closed());
    // The focus goes back to the box that was refused, so the cashier can type over it at once.
    EXPECT_EQ(QApplication::focusWidget(), f.txtCustJum) << "the box to mend";
    EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
  }
}

TEST_P(CashFormTest, PrintChooserKeys) {
  // Return takes the current choice, which starts at 0, and Up moves it to 1. PageUp answers 1
  // directly, and Escape after Up brings the answer back to 0.
  struct Case {
    std::vector<int> keys;
    int answer;
  } cases[] = {{{Qt::Key_Return}, 0},
               {{Qt::Key_PageUp}, 1},
               {{Qt::Key_Up, Qt::Key_Return}, 1},
               {{Qt::Key_Up, Qt::Key_Escape, Qt::Key_Return}, 0},
               {{Qt::Key_Up, Qt::Key_Down, Qt::Key_Up, Qt::Key_PageUp}, 1}};
  for (const Case &c : cases) {
    // -1 is neither answer, so a chooser that sets nothing cannot pass on the result of the case
    // before.
    giPrintOnOffRet = -1;
    frmPrintOnOff p;
    p.show();
    QApplication::processEvents();
    for (int k : c.keys) {
      // Looked up again for each key, because the key before may have moved the focus to the other
      // button.
      QWidget *w = QApplication::focusWidget();
      ASSERT_NE(w, nullptr);
      QTest::keyClick(w, Qt::Key(k));
    }
    EXPECT_EQ(giPrintOnOffRet, c.answer);
  }
  // Asked only when the commit set 0.
  frmCash &f = Open();
  dlg::Script s;
  // With 1 already set AskPrintCopy must not bring up the chooser; the empty log shows that no
  // dialog was raised.
  giPrintOnOffRet = 1;
  f.AskPrintCopy();
  EXPECT_TRUE(s.Log().isEmpty());
}

TEST_P(CashFormTest, ACardSaleAsksAndPrintsTheReceiptFile) {
  frmCash &f = Open();
  dlg::Script s;
  // Both forms are scripted up front: one F3 runs through the approval, the commit and then the
  // chooser before it returns.
  s.OnForm("frmCardChk", [](QWidget &w) { Approve(w); });
  bool asked = false;
  s.OnForm("frmPrintOnOff", [&](QWidget &w) {
    asked = true;
    static_cast<frmPrintOnOff &>(w).ChoosePrintOff();
  });
  Key(Qt::Key_F3, f.txtNo);
  EXPECT_TRUE(asked);
  EXPECT_EQ(giPrintOnOffRet, 0);
  EXPECT_EQ(giCashSaved, 1);
}

// This suite runs on one setup, SQLite online, so the tests may count rows in both goDbMain and
// goDbPos without an online() check. KeyTable changes only the giOnLine flag for its offline case.
INSTANTIATE_TEST_SUITE_P(Setups, CashFormTest,
                         ::testing::Values(chittest::Setup{orv::db::Engine::SQLite, true}),
                         chittest::SetupName);

}  // namespace
