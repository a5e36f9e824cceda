/*
 * Checks how the sale screen takes a partner or a customer: typed into a box, picked in a chooser,
 * or brought by a customer's card. The boxes are driven by their own keys or by calling their
 * leave handler, and the results are read from labels, globals and the event log. Choosers are
 * modal, so a Script answers them while the key or click that opened them is still running.
 * Visibility is asked relative to the main form, which works whether or not that form is itself on
 * the screen.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "core/helpers.h"
#include "core/options.h"
#include "lookup/frmTrsHelp.h"
#include "lookup/help_globals.h"
#include "platform/grid.h"
#include "platform/list_grid.h"
#include "sale_screen_fixture.h"

using namespace orv;
using dialogs::Script;
using saletest::SaleScreenTest;

// The cases run in order on one screen and depend on each other: the name kept for 99999 is the
// one loaded by the case before it.
TEST_F(SaleScreenTest, PartnerNumberLoadsThePartnerAndLogsIt) {
  Login();
  frmMain &m = *main_;
  Script s;
  struct {
    const char *typed, *box, *name, *event;
  } cases[] = {
      {"1002", "1002", "중앙식당", "1002,중앙식당"},
      // Not held: the box empties, the former name stays and is logged.
      {"99999", "", "중앙식당", ",중앙식당"},
      {"", "88000", "일반소매", "88000,일반소매"},
      // Typed text never reaches the statement: only its leading number is looked up, and
      // the quote is logged as typed.
      {"1002' OR '1'='1", "1002' OR '1'='1", "중앙식당", "1002' OR '1'='1,중앙식당"},
  };
  // Counted before the loop because the log may already hold such rows; each leaving of the box
  // must then add exactly one, found or not.
  int rows = EventRows(103);
  for (const auto &c : cases) {
    m.txtTrsNo->setText(QString::fromUtf8(c.typed));
    m.txtTrsNo_LostFocus();
    EXPECT_EQ(m.txtTrsNo->text(), QString::fromUtf8(c.box)) << c.typed;
    EXPECT_EQ(m.lblTrsName->text(), QString::fromUtf8(c.name)) << c.typed;
    QString text;
    EXPECT_EQ(EventRows(103, &text), ++rows);
    EXPECT_EQ(text, QString::fromUtf8(c.event)) << c.typed;
  }
  // The table is still there after the text with the quote was looked up.
  EXPECT_TRUE(goDbMain.TableExists("TrsCode"));
}

TEST_F(SaleScreenTest, PartnerFromTheChooserIsLoggedTwiceAndShowsItsPriceKind) {
  Login();
  frmMain &m = *main_;
  Script s;
  s.OnForm("frmTrsHelp", [](QWidget &f) {
    EXPECT_EQ(giHelpMode, 1);
    EXPECT_EQ(giHelpSubMode, 2);
    auto &t = static_cast<frmTrsHelp &>(f);
    // The row is found by the partner's name, so the test does not depend on the order of the
    // list.
    for (int r = 1; r <= t.vaSpread1->MaxRows(); ++r)
      if (t.vaSpread1->CellValue(r, 2) == QStringLiteral("중앙식당")) t.vaSpread1->SetActiveCell(1, r);
    QTest::keyClick(t.vaSpread1->view(), Qt::Key_F3);  // its price labels set the kind
    QTest::keyClick(t.vaSpread1->view(), Qt::Key_Return);
  });
  // Something in the code cell, so that its being empty afterwards shows it was cleared.
  SetCellText(m.vaSpread1, 1, ColCode, "typed");
  m.vaSpread1->SetActiveCell(ColCode, 1);
  const int before = EventRows(103);
  m.TrsHelpCmd->click();
  EXPECT_EQ(m.txtTrsNo->text(), "1002");
  EXPECT_EQ(EventRows(103), before + 2);
  EXPECT_EQ(m.Combo1->currentText(), QStringLiteral("판매#C가격"));
  // F3 in the chooser set kind 3, the C price shown in the combo box.
  EXPECT_EQ(glGaSel, 3);
  EXPECT_EQ(m.vaSpread1->CellValue(1, ColCode), "");  // the code cell is cleared
  EXPECT_TRUE(m.TrsHelpCmd->isEnabled());
}

// The partner lookup opened over a sale with a partner: Enter on its empty first row picks
// no partner, so the sale keeps the one its customer's card brought.
TEST_F(SaleScreenTest, EnterOnThePartnerLookupsEmptyRowKeepsTheSalesPartner) {
  Login();
  ShowAtTheCodeCell();
  frmMain &m = *main_;
  Script s;
  s.ExpectAllUsed(false);
  auto type = [](const QString &code) {
    for (QChar ch : code) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  };
  type("2900000010064");  // 최사장's card: partner 1002
  ASSERT_EQ(m.txtTrsNo->text(), "1002");
  // Kept for comparison after the chooser; the last check makes sure it was not empty, or the
  // comparison would prove nothing.
  const QString customer = m.lblCcdName->text();
  // Stays -1 if the chooser never opens, so the check for row 1 also proves that it did.
  int row = -1;
  s.OnForm("frmTrsHelp", [&row](QWidget &f) {
    auto &t = static_cast<frmTrsHelp &>(f);
    EXPECT_TRUE(QTest::qWaitFor([&t] { return t.vaSpread1->view()->hasFocus(); }, 2000));
    // Read only once the grid has the focus, since the Return that follows goes to the focused
    // widget and would otherwise miss the list.
    row = t.vaSpread1->ActiveRow();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  // Typed as a goods code, 2800 opens the partner lookup instead of selling anything.
  type("2800");
  EXPECT_EQ(row, 1);
  EXPECT_EQ(m.txtTrsNo->text(), "1002");
  EXPECT_EQ(gcTcdNo, Currency::Won(1002));
  EXPECT_EQ(m.lblTrsName->text(), QStringLiteral("중앙식당"));
  EXPECT_EQ(m.lblCcdName->text(), customer);
  EXPECT_FALSE(customer.isEmpty());
}

TEST_F(SaleScreenTest, PartnerBoxSetsThePriceKindWithFunctionKeys) {
  Login();
  frmMain &m = *main_;
  Script s;
  // The function key only sets the kind in glGaSel; the combo box is checked after Return has
  // accepted a partner.
  QTest::keyClick(m.txtTcdNo, Qt::Key_F3);
  EXPECT_EQ(glGaSel, 3);
  QTest::keyClick(m.txtTcdNo, Qt::Key_Return);  // empty: nothing
  // With no number typed, Return neither picks a partner nor closes the box.
  EXPECT_TRUE(m.fraTrs->isVisibleTo(&m));
  m.txtTcdNo->setText("1002");
  QTest::keyClick(m.txtTcdNo, Qt::Key_Return);
  EXPECT_FALSE(m.fraTrs->isVisibleTo(&m));
  EXPECT_EQ(m.lblTrsName->text(), QStringLiteral("중앙식당"));
  EXPECT_EQ(m.Combo1->currentText(), QStringLiteral("판매#C가격"));

  // F8 is kind 0: the chooser then shows no entry.
  m.fraTrs->show();
  QTest::keyClick(m.txtTcdNo, Qt::Key_F8);
  EXPECT_EQ(glGaSel, 0);
  QTest::keyClick(m.txtTcdNo, Qt::Key_Return);
  EXPECT_EQ(m.Combo1->currentIndex(), -1);
  m.fraTrs->show();
  QTest::keyClick(m.txtTcdNo, Qt::Key_Escape);
  EXPECT_FALSE(m.fraTrs->isVisibleTo(&m));
}

TEST_F(SaleScreenTest, CustomerBoxOpensTheChooserOnlyForAFoundCustomer) {
  Login();
  frmMain &m = *main_;
  int chooser = 0;
  Script s;
  s.OnForm("frmCust", [&chooser](QWidget &f) {
    ++chooser;
    static_cast<QDialog &>(f).reject();  // cancelled
  });
  // Puts the screen back as it is with the customer box open. It is needed before each try,
  // because Return closes the box and enables the grid again.
  auto openBox = [&m] {
    m.fraTrs->hide();
    m.fraCST->show();
    m.vaSpread1->setEnabled(false);
  };
  openBox();
  QTest::keyClick(m.txtCstNo, Qt::Key_F2);
  EXPECT_TRUE(m.CstSeltOpt[2]->isChecked());
  // The search kind chosen by F2 is also stored under the login, not just shown on the option
  // button.
  EXPECT_EQ(GetEnvInt(gsLogID, "PosCstFrm"), 2);
  EXPECT_TRUE(m.CstSeekLbl->text().startsWith(QStringLiteral("[검색문자]고객번호일치,")));

  // Neither an empty box nor an unknown number may open the chooser; both just close the box and
  // give the grid back.
  for (const char *typed : {"", "9999"}) {
    m.txtCstNo->setText(typed);
    QTest::keyClick(m.txtCstNo, Qt::Key_Return);
    EXPECT_FALSE(m.fraCST->isVisibleTo(&m));
    EXPECT_TRUE(m.vaSpread1->isEnabled());
    openBox();
  }
  EXPECT_EQ(chooser, 0);

  // A cancelled chooser enters nothing and writes no customer event.
  m.txtCstNo->setText("1001");
  QTest::keyClick(m.txtCstNo, Qt::Key_Return);
  // The number 1001 is found, so the chooser opens this once, and its handler rejects it.
  EXPECT_EQ(chooser, 1);
  EXPECT_EQ(m.vaSpread1->CellValue(1, ColCode), "");
  EXPECT_EQ(EventRows(101), 0);
  EXPECT_TRUE(gsCstFindSql.isEmpty());
  EXPECT_FALSE(m.fraCST->isVisibleTo(&m));
}

TEST_F(SaleScreenTest, GoodsEditPasswordBoxKeepsWhatWasTyped) {
  Login();
  frmMain &m = *main_;
  Script s;
  m.fraNumber->show();
  m.txtNumber->setText("wrong");
  QTest::keyClick(m.txtNumber, Qt::Key_Return);
  EXPECT_FALSE(m.fraNumber->isVisibleTo(&m));
  // Return stores the text and closes the box without judging it: even a wrong password is kept as
  // typed.
  EXPECT_EQ(gsGdsEditPass, "wrong");
  // The POS number box only displays.
  QTest::keyClicks(m.txtPosNo, "77");
  EXPECT_EQ(m.txtPosNo->text(), "1");
}
