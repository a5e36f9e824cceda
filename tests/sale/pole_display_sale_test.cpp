// The pole display on a pseudo-terminal as the sale screen's port: what a sale sends.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "checkout/checkout_globals.h"
#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/grid.h"
#include "platform/serial_port.h"
#include "pseudo_terminal.h"
#include "sale_screen_fixture.h"

using saletest::SaleScreenTest;
namespace dialogs = orv::dialogs;

namespace {

class PoleDisplaySaleTest : public SaleScreenTest {
 protected:
  void Open() {
    orv::settings_store::SaveSetting("giSetDisp", "1");
    orv::settings_store::SaveSetting("giSetDisPortNo", "9");
    Login();
    ASSERT_NE(main_, nullptr);
    goDbMain.Execute("UPDATE SleDate SET SldSaleSel = 9");  // list prices
    ShowAtTheCodeCell();
  }
  void Press(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
  }
  void Enter(const QString &code) {
    for (QChar ch : code) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    Press(Qt::Key_Return);
  }
  // Pays the sale in cash on the payment screen.
  void PayOnTheScreen(dialogs::Script &s, const QString &paid) {
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCash", [paid](QWidget &w) {
      auto &f = static_cast<frmCash &>(w);
      QApplication::processEvents();  // its first activation
      f.txtPayGum->setFocus();
      f.txtPayGum->selectAll();
      QTest::keyClicks(f.txtPayGum, paid);
      f.cmdSave->click();
      QApplication::processEvents();
    });
  }

  orvtest::Pty pty_{9};
};

QByteArray S(int n) { return QByteArray(n, ' '); }

}  // namespace

TEST_F(PoleDisplaySaleTest, LineTotalAndChangeArriveAsModelOneBytes) {
  ASSERT_TRUE(pty_.Ok());
  Open();
  ASSERT_TRUE(main_->MSComm1->PortOpen());
  dialogs::Script s;
  s.ExpectAllUsed(false);
  Enter("8801043014809");  // 900
  const QByteArray line = "\x0C" "  1EA" + S(12) + "900T O T" + S(12) + "900";
  EXPECT_EQ(pty_.Received(line.size()), line);

  PayOnTheScreen(s, "1000");
  Press(Qt::Key_Return);  // the empty code cell: totals and pays
  const QByteArray total = "\x0C" "TOT" + S(14) + "900" + S(20);
  const QByteArray change = "\x0C" "TOT" + S(14) + "900-C-" + S(14) + "100";
  // The sale screen's total, the payment screen's on its activation, then the change.
  const QByteArray all = total + total + change;
  EXPECT_EQ(pty_.Received(all.size()), all);
  EXPECT_EQ(giCashSaved, 1);
}

TEST_F(PoleDisplaySaleTest, APortNeverOpenedSendsNothingAndTheSaleGoesOn) {
  ASSERT_TRUE(pty_.Ok());
  Open();
  main_->MSComm1->Close();
  dialogs::Script s;
  s.ExpectAllUsed(false);
  Enter("8801043014809");
  EXPECT_EQ(main_->vaSpread1->CellValue(1, ColGdsKey), "1");
  PayOnTheScreen(s, "1000");
  Press(Qt::Key_Return);
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(pty_.Received(1, 100), QByteArray());
}

// Each line reaches the display once, as it is rung up: a hot key's letter and the dashes of
// a typed scale code send nothing before it.
TEST_F(PoleDisplaySaleTest, EachRungLineIsSentOnceAndNothingBeforeIt) {
  ASSERT_TRUE(pty_.Ok());
  Open();
  ASSERT_TRUE(main_->MSComm1->PortOpen());
  giSetKey = 0;
  dialogs::Script s;
  s.ExpectAllUsed(false);
  auto line = [](const QByteArray &price, const QByteArray &amount) {
    return "\x0C" "  1EA" + S(15 - int(price.size())) + price + "T O T" +
           S(15 - int(amount.size())) + amount;
  };
  // Everything the key sent (written before the key returns), as text for a readable failure.
  auto sent = [this](int expected) { return pty_.Received(expected + 1, 300).toStdString(); };
  struct Step {
    QString typed;  // a single letter is a hot key; anything else is entered with Enter
    int row;
    QByteArray price, amount;
  };
  const Step steps[] = {
      {"r", 1, "3,900", "3,900"},  // the first line of a sale
      {"e", 2, "1,800", "1,800"},
      {"21-1-8450", 3, "8,450", "8,450"},  // a typed scale code: 삼겹살 by its amount
      {"r", 4, "3,900", "3,900"},
  };
  for (const Step &st : steps) {
    SCOPED_TRACE(st.typed.toStdString());
    if (st.typed.size() == 1) {
      QTest::keyClick(QApplication::focusWidget(), st.typed[0].toLatin1());
      QApplication::processEvents();
    } else {
      Enter(st.typed);
    }
    ASSERT_FALSE(main_->vaSpread1->CellValue(st.row, ColGdsKey).trimmed().isEmpty());
    const QByteArray want = line(st.price, st.amount);
    EXPECT_EQ(sent(int(want.size())), want.toStdString());
  }
  // A key that changes no line leaves the display as it is.
  for (Qt::Key key : {Qt::Key_Left, Qt::Key_Backspace, Qt::Key_Shift}) Press(key);
  QTest::keyClick(QApplication::focusWidget(), 'z');  // a letter that is no hot key
  QApplication::processEvents();
  EXPECT_EQ(sent(0), "");
}

// Keys that only move the cursor or start a line edit leave the display as it is; the edit
// sends its line once it ends, the line that completes a bundle (at the bundle's price)
// once, and a four-digit quantity whole.
TEST_F(PoleDisplaySaleTest, AnEditedLineIsSentOnceAndMovingTheCursorSendsNothing) {
  ASSERT_TRUE(pty_.Ok());
  Open();
  ASSERT_TRUE(main_->MSComm1->PortOpen());
  dialogs::Script s;
  s.ExpectAllUsed(false);
  // Everything the keys sent, as text for a readable failure.
  auto sent = [this](int expected) { return pty_.Received(expected + 1, 300).toStdString(); };
  // Model 1's line of the grid row: a quantity wider than its three characters takes the
  // characters it needs from the price field.
  auto lineOf = [this](int row, const QByteArray &qty) {
    auto won = [this, row](int col) {
      return FmtAmt(NzCur(main_->vaSpread1->CellValue(row, col)), 0).toLatin1();
    };
    const QByteArray price = won(ColPrice), amount = won(ColAmt);
    const int qtyWidth = std::max(3, int(qty.size()));
    return ("\x0C" + S(qtyWidth - int(qty.size())) + qty + "EA" +
            S(18 - qtyWidth - int(price.size())) + price + "T O T" + S(15 - int(amount.size())) + amount)
        .toStdString();
  };
  auto once = [&](const std::string &line) { EXPECT_EQ(sent(int(line.size())), line); };
  Enter("8801043015653");  // 새우깡, in the bundle of three for 4,000
  once(lineOf(1, "1"));

  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}) Press(key);
  ASSERT_EQ(main_->vaSpread1->ActiveCol(), ColQty) << "Enter on the line starts its edit";
  EXPECT_EQ(sent(0), "");

  Enter("3");  // completes the bundle
  ASSERT_EQ(main_->vaSpread1->CellValue(1, ColAmt), "4000");
  once(lineOf(1, "3"));

  Press(Qt::Key_Up);
  Press(Qt::Key_Return);
  EXPECT_EQ(sent(0), "");
  Enter("1509");
  const std::string wide = lineOf(1, "1509");
  EXPECT_EQ(wide.substr(0, 7), "\x0C" "1509EA");
  EXPECT_EQ(wide.size(), 41u);
  once(wide);
}
