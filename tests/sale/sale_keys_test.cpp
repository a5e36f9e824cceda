// The sale grid's keys on the real screen: keys typed as the cashier types them.
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "checkout/checkout_globals.h"
#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "chit/records.h"
#include "chit/saver_state.h"
#include "closing/frmMidInput.h"
#include "closing/frmTerminate.h"
#include "core/dates.h"
#include "core/helpers.h"
#include "core/values.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "lookup/help_globals.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "chit/pos_event.h"
#include "sale/sale_dialogs.h"
#include "sale_screen_fixture.h"

using saletest::SaleScreenTest;
namespace dialogs = orv::dialogs;

namespace {

class SaleKeysTest : public SaleScreenTest {
 protected:
  void Open(bool offline = false) {
    Login(offline);
    ASSERT_NE(main_, nullptr);
    goDbMain.Execute("UPDATE SleDate SET SldSaleSel = 9");  // list prices here
    m = main_;
    m->show();
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    m->vaSpread1->setFocus();
    m->vaSpread1->SetActiveCell(ColCode, 1);
  }
  QWidget *Focus() const { return QApplication::focusWidget(); }
  void Press(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(Focus(), key, mods);
    QApplication::processEvents();
  }
  void Type(const QString &s) {
    for (QChar ch : s) QTest::keyClick(Focus(), ch.toLatin1());
  }
  void Enter(const QString &code) {
    Type(code);
    Press(Qt::Key_Return);
  }
  QString Cell(int row, int col) const { return m->vaSpread1->CellValue(row, col); }
  int Row() const { return m->vaSpread1->ActiveRow(); }
  int Col() const { return m->vaSpread1->ActiveCol(); }
  // A point (or a comma: comma) in line 1's count refused in one box, the count as it was; the next
  // typed (next, making amount) taken as typed, with no other box.
  void ExpectPointRefused(const dialogs::Script &s, const QString &count, const char *next, const char *amount,
                          bool comma = false) {
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(comma ? QStringLiteral("1,5 처럼 쉼표가 있는 수량은 받지 않습니다")
                                            : QStringLiteral("소수점이 있는 수량은 받지 않습니다")))
        << s.Texts()[0].toStdString();
    EXPECT_EQ(Cell(1, ColQty), count);
    ASSERT_EQ(Row(), 1);
    ASSERT_EQ(Col(), ColQty);
    Type(next);
    EXPECT_EQ(Cell(1, ColQty), next) << "typed fresh";
    Press(Qt::Key_Return);
    EXPECT_EQ(Cell(1, ColQty), next);
    EXPECT_EQ(Cell(1, ColAmt), amount);
    EXPECT_EQ(s.Texts().size(), 1);
  }

  // The side panel's count and total.
  QStringList Panel() const { return {m->lblSuSum->text(), m->lblHabGum->text()}; }
  // Boxes answered by the hook while s stands, which reads the side panel while each is up.
  struct PanelAtBox {
    explicit PanelAtBox(SaleKeysTest &t, dialogs::Script &s)
        : previous(dialogs::SetFailureHook([this, &t](const QString &) { read = t.Panel(); })) {
      s.StrictOk();
      s.ExpectAllUsed(false);
    }
    ~PanelAtBox() { dialogs::SetFailureHook(previous); }
    dialogs::FailureHook previous;
    QStringList read;
  };

  frmMain *m = nullptr;
};

}  // namespace

TEST_F(SaleKeysTest, TypedCodesOfEveryFormBecomeLinesAndStrangersOpenTheNewGoodsForm) {
  Open();
  goDbMain.Execute("UPDATE GdsCode SET GcdBarcode = '0012345678905' WHERE GcdKey = 3");
  dialogs::Script s;
  QStringList newGoods;
  s.OnForm("frmGdsNew", [&](QWidget &f) {
    newGoods << "x";
    f.close();
  });
  struct Case {
    QString typed;
    QString code;  // what the line's code cell then holds ("" no line)
    QString price;
  } cases[] = {
      {"8801043014809", "8801043014809", "900"},  // EAN-13
      {"012345678905", "0012345678905", "1800"},  // 12 digits get a leading 0
      {"880105603886-", "8801056038861", "1700"}, // 12 digits and "-": check digit completed
      {"88012346", "88012346", "800"},            // a short barcode
      {"0000000007", "8801043015653", "1500"},    // 10 characters: a goods number
      {"88010430148090", "8801043014809", "900"}, // longer than 13: cut to 13
  };
  int row = 1;
  for (const Case &c : cases) {
    Enter(c.typed);
    EXPECT_EQ(Cell(row, ColCode), c.code) << c.typed.toStdString();
    EXPECT_EQ(Cell(row, ColPrice), c.price) << c.typed.toStdString();
    ++row;
    EXPECT_EQ(Row(), row);
    EXPECT_EQ(Col(), ColCode);
  }
  EXPECT_EQ(EventRows(1), row - 1);
  EXPECT_TRUE(newGoods.isEmpty());

  // Nothing on file: the new-goods form, then an empty code cell on the same line.
  Enter("8809999999999");
  EXPECT_EQ(newGoods.size(), 1);
  EXPECT_EQ(Cell(row, ColCode), "");
  EXPECT_EQ(Row(), row);
}

TEST_F(SaleKeysTest, ScaleCodesPriceTheLineByTheirAmount) {
  Open();
  goDbMain.Execute("UPDATE OrvRegistry SET RegChar = '2122' WHERE RegKey = 'PosJulBarcode'");
  goDbMain.Execute("UPDATE OrvRegistry SET RegInt = 1 WHERE RegKey = 'PosJulGumSize2'");
  goDbMain.Execute("UPDATE GdsCode SET GcdBarcode = '2101234000000' WHERE GcdKey = 19");
  goDbMain.Execute("UPDATE GdsCode SET GcdBarcode = '2200123000000' WHERE GcdKey = 20");
  dialogs::Script s;
  QStringList errors;
  int payScreens = 0;
  s.OnForm("frmGdsNew", [](QWidget &f) { f.close(); });
  s.OnForm("frmCash", [&](QWidget &f) {
    ++payScreens;
    f.close();
  });
  s.OnForm("frmErrDisp", [&](QWidget &f) {
    errors << gsErrDispMsg;
    f.close();
  });
  // Narrow: item 01234, amount 04500; the check digit of 210123404500 is 8.
  Enter("2101234045008");
  EXPECT_EQ(Cell(1, ColGdsKey), "19");
  EXPECT_EQ(Cell(1, ColPrice), "4500");
  // Wide, typed with dashes: 22-123-3250.
  Enter("22-123-3250");
  EXPECT_EQ(Cell(2, ColGdsKey), "20");
  EXPECT_EQ(Cell(2, ColPrice), "3250");
  // A wrong check digit with an amount: the error window once, no line, and its Enter
  // ends there rather than paying the sale from the emptied cell.
  Enter("2101234045005");
  EXPECT_EQ(errors, QStringList{QStringLiteral("* 저울바코드 오류발생 *")});
  EXPECT_EQ(payScreens, 0);
  EXPECT_EQ(Cell(3, ColCode), "");
  EXPECT_EQ(Cell(3, ColGdsKey), "");
}

// Backspace deletes the last character of the code being typed, on an empty sale as under
// a line, and on an empty code cell changes nothing.
TEST_F(SaleKeysTest, BackspaceDeletesInTheCodeBeingTyped) {
  Open();
  goDbMain.Execute("UPDATE OrvRegistry SET RegChar = '2122' WHERE RegKey = 'PosJulBarcode'");
  goDbMain.Execute("UPDATE OrvRegistry SET RegInt = 1 WHERE RegKey = 'PosJulGumSize2'");
  goDbMain.Execute("UPDATE GdsCode SET GcdBarcode = '2200123000000' WHERE GcdKey = 20");
  dialogs::Script s;
  s.OnForm("frmGdsNew", [](QWidget &f) { f.close(); });
  Type("10112");
  Press(Qt::Key_Backspace);
  EXPECT_EQ(Cell(1, ColCode), "1011");
  for (int i = 0; i < 5; ++i) Press(Qt::Key_Backspace);  // one more than there is
  EXPECT_EQ(Cell(1, ColCode), "");
  EXPECT_EQ(Row(), 1);
  // A scale code's last amount digit typed wrong and mended.
  Type("22-123-3251");
  Press(Qt::Key_Backspace);
  Enter("0");
  EXPECT_EQ(Cell(1, ColGdsKey), "20");
  EXPECT_EQ(Cell(1, ColPrice), "3250");
  EXPECT_EQ(m->lblHabGum->text(), "3,250");
  Press(Qt::Key_Backspace);
  EXPECT_EQ(Row(), 2);
  EXPECT_EQ(Cell(1, ColCode), "2200123000000");
  EXPECT_EQ(Cell(1, ColPrice), "3250");
  EXPECT_EQ(m->lblHabGum->text(), "3,250");
}

TEST_F(SaleKeysTest, CustomerBarcodeSetsTheCustomerAndLogsIt) {
  Open();
  dialogs::Script s;
  Enter("2900000010026");
  EXPECT_EQ(gtCstCode.CcdName, QStringLiteral("김영희"));
  EXPECT_EQ(Cell(1, ColCode), "");
  EXPECT_EQ(Cell(1, ColGdsKey), "");
  QString text;
  EXPECT_EQ(EventRows(101, &text), 1);
  EXPECT_EQ(text, QStringLiteral("1,1002,김영희"));
  // A quote in a code is a value, not SQL: nobody matches, the new-goods form opens.
  int forms = 0;
  s.OnForm("frmGdsNew", [&](QWidget &f) {
    ++forms;
    f.close();
  });
  SetCellText(m->vaSpread1, 1, ColCode, "290000001'026");
  int key = orv::keys::vbKeyReturn, shift = 0;
  m->vaSpread1_KeyDown(key, shift);
  EXPECT_EQ(forms, 1);
  EXPECT_EQ(gtCstCode.CcdName, QStringLiteral("김영희"));
}

TEST_F(SaleKeysTest, QuantityPriceAndAmountEdits) {
  Open();
  dialogs::Script s;
  Enter("8801043014809");  // 900
  // Enter on the goods line's code: to the quantity, fresh; the first digit replaces.
  m->vaSpread1->SetActiveCell(ColCode, 1);
  Press(Qt::Key_Return);
  EXPECT_EQ(Row(), 1);
  EXPECT_EQ(Col(), ColQty);
  Type("x5");
  EXPECT_EQ(Cell(1, ColQty), "5");
  Press(Qt::Key_Return);
  EXPECT_EQ(Cell(1, ColAmt), "4500");
  EXPECT_EQ(m->lblHabGum->text(), "4,500");
  QString text;
  EXPECT_EQ(EventRows(2, &text), 1);
  EXPECT_EQ(text, "1,5,900,4500;1,900,900");
  EXPECT_EQ(Row(), 2);
  EXPECT_EQ(Col(), ColCode);

  // The amount: the price follows it.
  m->vaSpread1->SetActiveCell(ColAmt, 1);
  Type("4000");
  Press(Qt::Key_Return);
  EXPECT_EQ(Cell(1, ColPrice), "800");
  EXPECT_EQ(Cell(1, ColAmt), "4000");

  // The price with the "00" key (=) and the "000" key (.).
  m->vaSpread1->SetActiveCell(ColPrice, 1);
  Type("7");
  Press(Qt::Key_Equal);
  EXPECT_EQ(Cell(1, ColPrice), "700");
  Press(Qt::Key_Period);
  EXPECT_EQ(Cell(1, ColPrice), "700000");
  // In the quantity the "00" key does nothing.
  m->vaSpread1->SetActiveCell(ColQty, 1);
  Press(Qt::Key_Equal);
  EXPECT_EQ(Cell(1, ColQty), "5");
}

// Counts are whole: a decimal point typed into a quantity (the "000" key or the keypad's) or a
// comma is refused in a box and the count goes back to what it was, fresh, the side panel with it
// while the box is up; never 1.5 or 1,5 read as 15. The next count typed is taken as typed.
TEST_F(SaleKeysTest, ADecimalPointInAQuantityIsRefusedInWords) {
  Open();
  Enter("8801043014809");  // 900
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char *name;
    const char *next;
    const char *amount;
  } kPoints[] = {{Qt::Key_Period, Qt::NoModifier, "the 000 key", "2", "1800"},
                 {Qt::Key_Period, Qt::KeypadModifier, "the keypad's", "3", "2700"},
                 {Qt::Key_Comma, Qt::NoModifier, "a comma", "4", "3600"}};
  for (const auto &c : kPoints) {
    SCOPED_TRACE(c.name);
    dialogs::Script s;
    m->vaSpread1->SetActiveCell(ColCode, 1);
    Press(Qt::Key_Return);
    ASSERT_EQ(Col(), ColQty);
    const QString before = Cell(1, ColQty);
    const QStringList panel = Panel();
    QStringList atBox;
    {
      dialogs::Script box;
      PanelAtBox hook(*this, box);
      Type("1");
      Press(c.key, c.mods);
      atBox = hook.read;
      ASSERT_EQ(box.Texts().size(), 1) << box.Texts().join(" | ").toStdString();
      EXPECT_TRUE(box.Texts()[0].contains(c.key == Qt::Key_Comma ? QStringLiteral("쉼표가") : QStringLiteral("소수점이")));
    }
    EXPECT_EQ(atBox, panel) << "the panel as the grid keeps, while the box is up";
    EXPECT_EQ(Cell(1, ColQty), before);
    ASSERT_EQ(Col(), ColQty);
    Type(c.next);
    Press(Qt::Key_Return);
    EXPECT_EQ(Cell(1, ColAmt), c.amount);
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
}

// The other roads a count's text takes into its cell: pasted by the cell editor's menu after a
// digit typed or into a cell a double click opened, dropped onto it, or pasted into the code cell
// under the line and entered. Each is refused in the same words and the count stays as it was,
// never 1.5 read as 15; the next count typed is taken as typed.
TEST_F(SaleKeysTest, ADecimalPointPastedOrDroppedIntoACountIsRefusedAsTypedOne) {
  Open();
  Enter("8801043014809");  // 900
  auto editor = [this]() -> QLineEdit * { return qobject_cast<QLineEdit *>(Focus()); };
  auto paste = [&](const QString &text) {
    QLineEdit *e = editor();
    ASSERT_TRUE(e);
    QApplication::clipboard()->setText(text);
    const std::unique_ptr<QMenu> menu(e->createStandardContextMenu());
    QAction *item = nullptr;
    for (QAction *a : menu->actions())
      if (a->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste"))) item = a;
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    QApplication::clipboard()->clear();
  };
  enum Road { kPasteAfterADigit, kPasteIntoACellOpenedByDoubleClick, kDropAfterADigit, kPasteUnderTheLine };
  const struct {
    Road road;
    const char *name, *next, *amount;
    QString tail = QStringLiteral(".5");  // pasted under the line
  } kRoads[] = {{kPasteAfterADigit, "1 typed, .5 pasted", "2", "1800"},
                {kPasteIntoACellOpenedByDoubleClick, "1.5 pasted into a cell opened by a double click", "3", "2700"},
                {kDropAfterADigit, "1 typed, 1.5 dropped", "4", "3600"},
                {kPasteUnderTheLine, "1 typed and .5 pasted in the code cell under the line", "5", "4500"},
                {kPasteUnderTheLine, "1 typed and ,5 pasted in the code cell under the line", "6", "5400",
                 QStringLiteral(",5")}};
  for (const auto &c : kRoads) {
    SCOPED_TRACE(c.name);
    dialogs::Script s;
    ASSERT_EQ(Row(), 2);
    ASSERT_EQ(Col(), ColCode);
    const QString count = Cell(1, ColQty), amount = Cell(1, ColAmt);
    if (c.road == kPasteUnderTheLine) {
      Type("1");
      ASSERT_NO_FATAL_FAILURE(paste(c.tail));
      Press(Qt::Key_Return);
    } else {
      Press(Qt::Key_Up);
      Press(Qt::Key_Return);
      ASSERT_EQ(Col(), ColQty);
      if (c.road == kPasteIntoACellOpenedByDoubleClick) {
        QTableWidget *t = m->vaSpread1->table();
        // A double click as the window system gives it: a click, then its second press as one.
        const QPoint at = t->visualRect(t->model()->index(0, ColQty - 1)).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, t->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(t->viewport(), &twice);
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(editor());
        ASSERT_NO_FATAL_FAILURE(paste(QStringLiteral("1.5")));
      } else {
        Type("1");
        if (c.road == kPasteAfterADigit) {
          ASSERT_NO_FATAL_FAILURE(paste(QStringLiteral(".5")));
        } else {
          ASSERT_TRUE(editor());
          QMimeData data;
          data.setText(QStringLiteral("1.5"));
          const QPoint at = editor()->rect().center();
          QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
          QApplication::sendEvent(editor(), &enter);
          QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
          QApplication::sendEvent(editor(), &drop);
        }
      }
    }
    QApplication::processEvents();
    EXPECT_EQ(Cell(1, ColAmt), amount);
    EXPECT_TRUE(Cell(2, ColCode).isEmpty());
    ASSERT_NO_FATAL_FAILURE(ExpectPointRefused(s, count, c.next, c.amount, c.tail.startsWith(QLatin1Char(','))));
  }
}

TEST_F(SaleKeysTest, TypedPriceBecomesAnEightyEightGoodsShopPriceOnlyWhenAboveZero) {
  Open();
  goDbMain.Execute("UPDATE GdsCode SET GcdMech = 0, GcdMech2 = 0, GcdMech3 = 0 WHERE GcdKey = 7");
  dialogs::Script s;
  Enter("8801043015653");
  // No price: the cursor waits in the price cell.
  EXPECT_EQ(Col(), ColPrice);
  for (const char *typed : {"-500", "1200"}) {
    m->vaSpread1->SetActiveCell(ColPrice, 1);
    Type(typed);
    Press(Qt::Key_Return);
  }
  orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT GcdMech FROM GdsCode WHERE GcdKey = 7");
  EXPECT_EQ(NzCur(rs.Field("GcdMech")).ToPlainText(), "1200");
  // Once it has a price, a typed one no longer replaces it.
  m->vaSpread1->SetActiveCell(ColPrice, 1);
  Type("1300");
  Press(Qt::Key_Return);
  rs = goDbMain.OpenRecordset("SELECT GcdMech FROM GdsCode WHERE GcdKey = 7");
  EXPECT_EQ(NzCur(rs.Field("GcdMech")).ToPlainText(), "1200");
}

TEST_F(SaleKeysTest, NegativeTypedPriceIsNotWrittenBack) {
  Open();
  goDbMain.Execute("UPDATE GdsCode SET GcdMech = 0, GcdMech2 = 0, GcdMech3 = 0 WHERE GcdKey = 7");
  dialogs::Script s;
  Enter("8801043015653");
  m->vaSpread1->SetActiveCell(ColPrice, 1);
  Type("-500");
  Press(Qt::Key_Return);
  EXPECT_EQ(Cell(1, ColAmt), "-500");
  orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT GcdMech FROM GdsCode WHERE GcdKey = 7");
  EXPECT_TRUE(NzCur(rs.Field("GcdMech")).IsZero());
}

TEST_F(SaleKeysTest, HandScannerBoxEntersItsDigitsIntoTheActiveRow) {
  Open();
  dialogs::Script s;
  Press(Qt::Key_Insert);
  ASSERT_TRUE(m->BarScanFme->isVisible());
  EXPECT_EQ(Focus(), m->BarScanTxt);
  Type("8801-0430-14809");
  Press(Qt::Key_Return);
  EXPECT_FALSE(m->BarScanFme->isVisible());
  EXPECT_EQ(Cell(1, ColCode), "8801043014809");
  EXPECT_EQ(Cell(1, ColGdsKey), "1");
  // Five digits or fewer are dropped.
  Press(Qt::Key_Insert);
  EXPECT_EQ(m->BarScanTxt->text(), "");
  Type("12345");
  Press(Qt::Key_Return);
  EXPECT_EQ(Cell(2, ColCode), "");
  EXPECT_TRUE(m->vaSpread1->isAncestorOf(Focus()) || Focus() == m->vaSpread1);
}

TEST_F(SaleKeysTest, NavigationKeys) {
  Open();
  dialogs::Script s;
  Enter("8801043014809");
  Enter("8801094013007");
  struct Case {
    int startRow, startCol;
    Qt::Key key;
    int row, col;
  } cases[] = {
      {3, ColCode, Qt::Key_Up, 2, ColCode},   {1, ColCode, Qt::Key_Up, 1, ColCode},
      {2, ColAmt, Qt::Key_Up, 1, ColCode},    {2, ColQty, Qt::Key_Up, 2, ColQty},
      {2, ColPrice, Qt::Key_Down, 2, ColPrice}, {150, ColCode, Qt::Key_Down, 150, ColCode},
      {1, ColCode, Qt::Key_Down, 2, ColCode}, {2, ColCode, Qt::Key_Tab, 2, ColCode},
      // Left and Right walk a rung line's cells between its code and its amount only.
      {2, ColCode, Qt::Key_Right, 2, ColName}, {2, ColName, Qt::Key_Left, 2, ColCode},
      {2, ColCode, Qt::Key_Left, 2, ColCode},  {3, ColCode, Qt::Key_Right, 3, ColCode},
  };
  for (const Case &c : cases) {
    m->vaSpread1->SetActiveCell(c.startCol, c.startRow);
    Press(c.key);
    EXPECT_EQ(Row(), c.row) << c.key << " from " << c.startRow << "," << c.startCol;
    EXPECT_EQ(Col(), c.col) << c.key << " from " << c.startRow << "," << c.startCol;
  }
  // A click elsewhere leaves the cursor where it was.
  m->vaSpread1->SetActiveCell(ColCode, 3);
  QTableWidget *t = m->vaSpread1->table();
  const QRect r = t->visualRect(t->model()->index(0, ColQty - 1));
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(Row(), 3);
  EXPECT_EQ(Col(), ColCode);
}

// Every road to a rung line's quantity, price or amount ends in a cell typed fresh: the first
// key typed replaces what it held and Enter recomputes the line from it. Up, Right, Right is
// the cashier's road to the quantity.
TEST_F(SaleKeysTest, TheCellOfALineIsTypedFreshByWhicheverKeysItWasReached) {
  Open();
  dialogs::Script s;
  Enter("8801094013007");  // 1800
  Enter("8801043014809");  // 900, line 2
  using K = Qt::Key;
  struct Road {
    std::vector<Qt::Key> keys;  // from line 3's code cell
    int col;                    // the cell they reach on line 2
    QString typed, qty, price, amount;
  } roads[] = {
      {{K::Key_Up, K::Key_Right, K::Key_Right}, ColQty, "3", "3", "900", "2700"},
      {{K::Key_Up, K::Key_Return}, ColQty, "2", "2", "900", "1800"},
      {{K::Key_F6}, ColPrice, "1000", "2", "1000", "2000"},
      {{K::Key_Up, K::Key_Right, K::Key_Right, K::Key_Right}, ColPrice, "1500", "2", "1500", "3000"},
      {{K::Key_Up, K::Key_Right, K::Key_Right, K::Key_Right, K::Key_Right}, ColAmt, "2500", "2",
       "1250", "2500"},
      {{K::Key_Up, K::Key_Right, K::Key_Right, K::Key_Right, K::Key_Right, K::Key_Right, K::Key_Left,
        K::Key_Left},
       ColQty, "4", "4", "1250", "5000"},
  };
  for (const Road &r : roads) {
    SCOPED_TRACE(r.typed.toStdString());
    for (Qt::Key key : r.keys) Press(key);
    ASSERT_EQ(Row(), 2);
    ASSERT_EQ(Col(), r.col);
    Type(r.typed.left(1));
    EXPECT_EQ(Cell(2, r.col), r.typed.left(1));
    Type(r.typed.mid(1));
    Press(Qt::Key_Return);
    EXPECT_EQ(Cell(2, ColQty), r.qty);
    EXPECT_EQ(Cell(2, ColPrice), r.price);
    EXPECT_EQ(Cell(2, ColAmt), r.amount);
    EXPECT_EQ(m->lblHabGum->text(), FmtAmt(orv::Currency::Won(1800 + r.amount.toInt()), 0));
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Col(), ColCode);
  }
  // The edit's event holds the line before it: the road by the arrows took it as reached.
  QString text;
  EXPECT_EQ(EventRows(2, &text), int(std::size(roads)));
  EXPECT_EQ(text, "1,4,1250,5000;2,1250,2500");

  // A cell typed in keeps the cursor: the arrows would leave the line half changed.
  for (Qt::Key key : {K::Key_Up, K::Key_Right, K::Key_Right}) Press(key);
  Type("5");
  Press(Qt::Key_Right);
  Press(Qt::Key_Left);
  EXPECT_EQ(Col(), ColQty);
  Press(Qt::Key_Return);
  EXPECT_EQ(Cell(2, ColAmt), "6250");
}

TEST_F(SaleKeysTest, FunctionKeysDeleteDiscountAndToggleReturnMode) {
  Open();
  dialogs::Script s;
  Enter("8801043014809");  // 900
  Enter("8801094013007");  // 1800
  Enter("8801056038861");  // 1700
  // F10 deletes the line above the cursor (line 3), F9 the active line.
  Press(Qt::Key_F10);
  QString text;
  EXPECT_EQ(EventRows(3, &text), 1);
  EXPECT_EQ(text, "4,1,1700,1700");
  EXPECT_EQ(Cell(3, ColGdsKey), "");
  m->vaSpread1->SetActiveCell(ColCode, 1);
  Press(Qt::Key_F9);
  EXPECT_EQ(Cell(1, ColGdsKey), "3");
  EXPECT_EQ(m->lblHabGum->text(), "1,800");

  // F7: 10 percent typed under the line of 3 at 1,250.
  goDbMain.Execute("UPDATE GdsCode SET GcdMech = 1250 WHERE GcdKey = 2");
  m->vaSpread1->SetActiveCell(ColCode, 2);
  Enter("8801045520117");
  m->vaSpread1->SetActiveCell(ColQty, 2);
  Type("3");
  Press(Qt::Key_Return);
  EXPECT_EQ(Cell(2, ColAmt), "3750");
  m->vaSpread1->SetActiveCell(ColCode, 3);
  Type("10");
  Press(Qt::Key_F7);
  EXPECT_EQ(Cell(2, ColAmt), "3370");
  EXPECT_EQ(Cell(2, ColDc), "10");
  EXPECT_EQ(Cell(3, ColCode), "");
  EXPECT_EQ(Row(), 3);

  // F12: return mode, new lines count -1, the mark turns coloured and back.
  Press(Qt::Key_F12);
  EXPECT_EQ(m->miReturnMode, 1);
  Enter("8801043014809");
  EXPECT_EQ(Cell(3, ColQty), "-1");
  Press(Qt::Key_F12);
  EXPECT_EQ(m->miReturnMode, 0);

  // F8 writes the drawer event for the row.
  Press(Qt::Key_F8);
  EXPECT_EQ(EventRows(6), 1);
}

TEST_F(SaleKeysTest, EndAndHomeApplyAndTakeBackTheWholeChitDiscount) {
  Open();
  dialogs::Script s;
  Enter("8801094013007");  // 1800
  Enter("88012346");       // 800, an 8-character barcode
  m->fraHelp->show();
  m->PanDcTxt->setFocus();
  Type("35");
  m->vaSpread1->setFocus();
  EXPECT_EQ(m->PanDcTxt->text(), "");
  EXPECT_TRUE(giZerdoAllDc.IsZero());
  m->PanDcTxt->setText("10");
  m->PanDcTxt->setFocus();
  Type("5");  // the first key replaces the old rate
  m->vaSpread1->setFocus();
  EXPECT_EQ(m->PanDcTxt->text(), "5");
  m->vaSpread1->SetActiveCell(ColCode, 3);
  Press(Qt::Key_End);
  EXPECT_EQ(Cell(1, ColAmt), "1710");
  EXPECT_EQ(Cell(2, ColAmt), "760");
  EXPECT_EQ(m->lblHabGum->text(), "2,470");
  Press(Qt::Key_Home);
  EXPECT_EQ(Cell(1, ColAmt), "1800");
  EXPECT_EQ(Cell(2, ColAmt), "800");
}

TEST_F(SaleKeysTest, LayoutOneMapsItsKeysAndItsF10TypesAMinus) {
  giSetKey = 1;
  Open();
  giSetKey = 1;
  dialogs::Script s;
  Enter("8801043014809");
  Enter("8801094013007");
  Press(Qt::Key_F4);  // F8: the drawer event
  EXPECT_EQ(EventRows(6), 1);
  Press(Qt::Key_F7);  // F10: deletes the line above
  EXPECT_EQ(Cell(2, ColGdsKey), "");
  m->vaSpread1->SetActiveCell(ColQty, 1);
  Press(Qt::Key_F10);  // types a minus sign into the cell
  Type("2");
  EXPECT_EQ(Cell(1, ColQty), "-2");
  Press(Qt::Key_Return);
  EXPECT_EQ(Cell(1, ColAmt), "-1800");
}

TEST_F(SaleKeysTest, F3sEnterComesAfterItsTailsPasswordBox) {
  Open();
  dialogs::Script s;
  Enter("8801043014809");
  // What reaches the grid, and how many boxes were answered by then.
  struct Recorder : QObject {
    dialogs::Script *script;
    std::vector<std::pair<int, int>> keys;
    bool eventFilter(QObject *, QEvent *e) override {
      if (e->type() == QEvent::KeyPress)
        keys.push_back({static_cast<QKeyEvent *>(e)->key(), int(script->Log().size())});
      return false;
    }
  } rec;
  rec.script = &s;
  bool partnerLookup = false;
  s.OnForm("frmTrsHelp", [&](QWidget &f) {
    partnerLookup = true;
    f.close();
  });
  m->vaSpread1->table()->installEventFilter(&rec);
  // The work date was moved: the tail of F3 asks for the password first.
  const QDate d = orv::clock::Now().date().addDays(-2);
  giWrkYear = int16_t(d.year());
  giWrkMonth = int16_t(d.month());
  giWrkDay = int16_t(d.day());
  giWrkDateChanged = 1;
  s.Input("1234");
  Press(Qt::Key_F3);
  // The box took the password, not the Enter; the Enter reached the grid after it.
  EXPECT_EQ(s.Remaining(), 0);
  const std::vector<std::pair<int, int>> expected = {{Qt::Key_F3, 0}, {Qt::Key_Return, 1}};
  EXPECT_EQ(rec.keys, expected);
  m->vaSpread1->table()->removeEventFilter(&rec);
  // 2800 is the partner lookup's code: it opened and the code was taken.
  EXPECT_TRUE(partnerLookup);
  EXPECT_EQ(Cell(2, ColCode), "");
}

TEST_F(SaleKeysTest, F1TakesTheLookupsPickIntoTheFirstEmptyLine) {
  Open();
  dialogs::Script s;
  s.OnForm("frmGdsHelp", [&](QWidget &f) {
    gsGdsHelpCode = "8801094013007";
    f.close();
  });
  Press(Qt::Key_F1);
  EXPECT_EQ(Cell(1, ColGdsKey), "3");
  EXPECT_EQ(Row(), 2);
  EXPECT_TRUE(gsGdsHelpCode.isEmpty());
}

TEST_F(SaleKeysTest, CheckChitSumComparesTheTotalWithTheLines) {
  Open();
  dialogs::Script s;
  EXPECT_FALSE(m->CheckChitSum());
  EXPECT_TRUE(s.Log().isEmpty());
  Enter("8801043014809");
  EXPECT_TRUE(m->CheckChitSum());
  SetCellText(m->vaSpread1, 1, ColAmt, "901");
  EXPECT_FALSE(m->CheckChitSum());
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].text, QStringLiteral("* 판매금액(합계) 오류발생 !"));
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("확인요망"));
}

TEST_F(SaleKeysTest, HotKeysByCharacterAndByShiftCombination) {
  Open();
  goDbMain.Execute("INSERT INTO KeyCode (KeySel, KeyNo, KeyValue, KeyGcdKey, GcdSss1, GcdSss2) VALUES "
                   "(3, 1, 97, 1, 0, 0), (2, 1, 112, 3, 1, 0)");
  dialogs::Script s;
  // Layout 0: the letter a is goods 1; the letter is not typed, the line is logged.
  Type("a");
  EXPECT_EQ(Cell(1, ColGdsKey), "1");
  EXPECT_EQ(Cell(1, ColCode), "8801043014809");
  EXPECT_EQ(EventRows(1), 1);
  EXPECT_EQ(Row(), 2);
  // A letter bound to nothing leaves an empty code cell.
  Type("b");
  EXPECT_EQ(Cell(2, ColCode), "");
  // Shift combinations do nothing on layout 0.
  Press(Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_EQ(Cell(2, ColGdsKey), "");

  // Layout 3: Shift+F1 is goods 3, without an event row; Shift alone looks nothing up.
  giSetKey = 3;
  Press(Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(Cell(2, ColGdsKey), "");
  Press(Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_EQ(Cell(2, ColGdsKey), "3");
  EXPECT_EQ(EventRows(1), 1);
  EXPECT_EQ(m->lblHabGum->text(), "2,700");
}

TEST_F(SaleKeysTest, PaymentKeyFillsTheChitRecordsOrRefuses) {
  Open();
  dialogs::Script s;
  int payScreens = 0;
  s.OnForm("frmCash", [&](QWidget &f) {
    ++payScreens;
    f.close();
  });
  // Nothing to pay: Esc sends the focus to the closing button, no message.
  Press(Qt::Key_Escape);
  EXPECT_EQ(Focus(), static_cast<QWidget *>(m->cmdTerMinate));
  EXPECT_TRUE(s.Log().isEmpty());
  m->vaSpread1->setFocus();
  Enter("8801043014809");
  Enter("8801094013007");
  // Enter on the empty code cell hands the sale over.
  Press(Qt::Key_Return);
  EXPECT_EQ(gtPanChit.PctHab, orv::Currency::Won(2700));
  EXPECT_EQ(gcTotSu, orv::Currency::Won(2));
  // The payment screen opened; closed unpaid, the sale stays.
  EXPECT_EQ(payScreens, 1);
  EXPECT_EQ(Cell(1, ColGdsKey), "1");
}

// F2 then Enter on the payment screen: the cash box takes what is due and the sale is saved
// as cash, by that Enter or by the next one on 기 록, as the option says. The chit number box
// (발생번호) holds only what the cashier typed, digits alone: the number is the save's.
TEST_F(SaleKeysTest, F2AndEnterPayInCashAndLeaveTheChitNumberBoxAlone) {
  Open();
  for (int speed : {0, 1}) {
    SCOPED_TRACE(speed);
    goDbMain.Execute("DELETE FROM OrvRegistry WHERE RegKey = 'PosWriteSpeed'");
    goDbMain.Execute("INSERT INTO OrvRegistry(RegKey, RegInt) VALUES('PosWriteSpeed', " +
                     QString::number(speed) + ")");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    QString numberBox, cashBox, typedNumber;
    bool onSave = false;  // Enter left the screen open on 기 록
    s.OnForm("frmCash", [&](QWidget &w) {
      auto &f = static_cast<frmCash &>(w);
      QApplication::setActiveWindow(&w);  // as a window manager does
      QApplication::processEvents();      // its first activation
      QTest::mouseClick(f.txtNo, Qt::LeftButton);
      EXPECT_EQ(Focus(), f.txtNo);
      for (const char ch : {'e', 'r', '3'}) QTest::keyClick(Focus(), ch);
      typedNumber = f.txtNo->text();
      Press(Qt::Key_Backspace);
      Press(Qt::Key_F2);
      EXPECT_EQ(Focus(), f.txtPayGum);
      Press(Qt::Key_Return);
      numberBox = f.txtNo->text();
      cashBox = f.txtPayGum->text();
      onSave = w.isVisible() && Focus() == f.cmdSave;
      if (onSave) Press(Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    m->vaSpread1->SetActiveCell(ColCode, 1);
    Enter("8801043014809");  // 900
    Press(Qt::Key_Return);   // on the empty line: the payment screen
    EXPECT_EQ(typedNumber, "3");
    EXPECT_EQ(numberBox, "");
    EXPECT_EQ(cashBox, "900");
    EXPECT_EQ(onSave, speed == 0);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    const QString no = orv::settings_store::GetSetting("goSetBFChtNo");
    orv::db::Recordset rs = goDbMain.OpenRecordset(
        "SELECT PctMoney, PctHab FROM PanChit" + FmtYyMm(giWrkYear, giWrkMonth) + " WHERE " +
        orvtest::ChitWhere("Pct", no, giSetPosNo, orv::chit::WorkDateText()));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(NzCur(rs.Field("PctMoney")), orv::Currency::Won(900));
    EXPECT_EQ(NzCur(rs.Field("PctHab")), orv::Currency::Won(900));
    EXPECT_EQ(Cell(1, ColGdsKey), "");  // the screen is ready for the next sale
  }
}

// The customer change screen is reached from the keyboard: Esc on an empty sale puts the
// focus on "영업마감", where F1 opens it; Tab in the grid stays there.
TEST_F(SaleKeysTest, EscOnAnEmptySaleThenF1OpensTheCustomerChange) {
  Open();
  dialogs::Script s;
  QStringList opened;
  for (const char *name : {"frmCstEdit", "frmGdsHelp"})
    s.OnForm(name, [&opened](QWidget &f) {
      opened << f.objectName();
      static_cast<QDialog &>(f).reject();
    });
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focus(), static_cast<QWidget *>(m->vaSpread1->table()));
  Press(Qt::Key_Escape);
  ASSERT_EQ(Focus(), static_cast<QWidget *>(m->cmdTerMinate));
  QTest::keyClick(m->cmdTerMinate, Qt::Key_F1);
  EXPECT_EQ(opened, QStringList{"frmCstEdit"});
  m->cmdTerMinate->setFocus();
  QTest::keyClick(m->cmdTerMinate, Qt::Key_Tab);
  EXPECT_EQ(Focus(), static_cast<QWidget *>(m->vaSpread1->table()));
}

// Del's panel shows under 현금 what the chit was paid in cash alone: a sale to 홍길동 paid with a 10%
// discount (F1), 2,000 of his points (F8), a 500 own gift certificate (F6) and the rest in cash
// (F2, Enter) shows that rest, as the cash box held it, never the total less its card, credit and
// staff use alone.
TEST_F(SaleKeysTest, DelsPanelShowsTheCashAloneOfASalePaidSeveralWays) {
  Open();
  dialogs::Script s;
  s.ExpectAllUsed(false);
  s.Input(QStringLiteral("10"));
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  Enter("2900000010019");  // 홍길동's card
  ASSERT_EQ(m->lblCcdName->text(), QStringLiteral("홍길동"));
  Enter("8801094013007");  // 코카콜라
  Enter("8801094013007");
  QString cashBox, change;
  s.OnForm("frmCash", [&](QWidget &w) {
    auto &f = static_cast<frmCash &>(w);
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    Press(Qt::Key_F1);
    Press(Qt::Key_F8);
    Type("2000");
    Press(Qt::Key_F6);
    Type("500");
    Press(Qt::Key_F2);
    Press(Qt::Key_Return);  // the cash box takes the rest
    cashBox = f.txtPayGum->text();
    change = f.lblReGum->text();
    if (w.isVisible() && Focus() == f.cmdSave) Press(Qt::Key_Return);
    if (w.isVisible()) static_cast<QDialog &>(w).reject();
  });
  Press(Qt::Key_Return);
  ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  const QString no = orv::settings_store::GetSetting("goSetBFChtNo");
  const QString yymm = FmtYyMm(giWrkYear, giWrkMonth);
  orv::db::Recordset head = goDbMain.OpenRecordset(
      "SELECT PctHab, PctSss4 FROM PanChit" + yymm + " WHERE " +
      orvtest::ChitWhere("Pct", no, giSetPosNo, orv::chit::WorkDateText()));
  ASSERT_EQ(head.RecordCount(), 1);
  orv::db::Recordset list = goDbMain.OpenRecordset(
      "SELECT PclGum05, PclJaSangPum FROM PanList" + yymm + " WHERE " +
      orvtest::ChitWhere("Pcl", no, giSetPosNo, orv::chit::WorkDateText()));
  ASSERT_EQ(list.RecordCount(), 1);
  const orv::Currency total = NzCur(head.Field("PctHab"));
  ASSERT_FALSE(NzCur(head.Field("PctSss4")).IsZero()) << "the discount";
  ASSERT_EQ(NzCur(list.Field("PclGum05")), orv::Currency::Won(2000));
  ASSERT_EQ(NzCur(list.Field("PclJaSangPum")), orv::Currency::Won(500));
  ASSERT_EQ(change, QStringLiteral("0"));
  const orv::Currency cash = orv::Currency::FromRaw(total.raw() - NzCur(head.Field("PctSss4")).raw() -
                                                    orv::Currency::Won(2500).raw());
  ASSERT_EQ(cashBox, FmtAmt(cash, 0));

  Press(Qt::Key_Delete);
  ASSERT_EQ(Focus(), static_cast<QWidget *>(m->txtChtNoX));
  Enter(no);
  ASSERT_EQ(Focus(), static_cast<QWidget *>(m->cmdSave));
  EXPECT_EQ(m->PanelLabel("CwtChtHabLbl")->text(), FmtAmt(total, 0));
  EXPECT_EQ(m->PanelLabel("CwtChtMoneyLbl")->text(), FmtAmt(cash, 0));
  giChtEditMode = 0;
  Press(Qt::Key_Escape);
}

// From the sale screen to the closing screen (Esc, Space) and its 중간입금 form (F2): an amount typed
// there and F1 enter it as Enter does; F1 with nothing typed puts the keyboard in the amount box. The
// form's 현재잔액 leaves the day's 20,000 collection out and says so beside it; the closing screen's
// counts it, and both take the deposit off.
TEST_F(SaleKeysTest, TheClosingsDepositFormTakesF1WithAnAmountTyped) {
  Open();
  dialogs::Script s;
  s.ExpectAllUsed(false);
  struct Seen {
    QString formNow, note, closingNow;
  } before, after;
  int deposits = -1;
  s.OnForm("frmTerminate", [&](QWidget &w) {
    auto &t = static_cast<orv::closing::frmTerminate &>(w);
    QApplication::processEvents();  // the screen fills its boxes at its first activation
    before.closingNow = t.txtNowMoney->text();
    s.OnForm("frmMidInput", [&](QWidget &d) {
      auto &f = static_cast<orv::closing::frmMidInput &>(d);
      QApplication::processEvents();
      before.formNow = f.txtNowGum->text();
      before.note = f.findChild<QLabel *>("lblNowGumNote")->text();
      ASSERT_EQ(Focus(), static_cast<QWidget *>(f.txtMidGum));
      Type(QStringLiteral("5000"));
      s.Yes();
      Press(Qt::Key_F1);
      EXPECT_EQ(s.Log().last().text, QStringLiteral("중간입금 금액을 변경하시겠습니까?"));
      deposits = f.vaSpread1->MaxRows();
      after.formNow = f.txtNowGum->text();
      // The amount stays in its box: F1 from the list goes back to it and asks nothing.
      const int boxes = int(s.Log().size());
      Press(Qt::Key_F1);
      EXPECT_EQ(Focus(), static_cast<QWidget *>(f.txtMidGum));
      EXPECT_EQ(int(s.Log().size()), boxes);
      Press(Qt::Key_Escape);
    });
    Press(Qt::Key_F2);
    after.closingNow = t.txtNowMoney->text();
    static_cast<QDialog &>(w).reject();
  });
  Press(Qt::Key_Escape);
  ASSERT_EQ(Focus(), static_cast<QWidget *>(m->cmdTerMinate));
  Press(Qt::Key_Space);
  EXPECT_EQ(before.closingNow, QStringLiteral("154,700"));
  EXPECT_EQ(before.formNow, QStringLiteral("134,700"));
  EXPECT_TRUE(before.note.contains(QStringLiteral("외매회수"))) << before.note.toStdString();
  EXPECT_EQ(deposits, 2) << "the demo's 50,000 and this one";
  EXPECT_EQ(after.formNow, QStringLiteral("129,700"));
  EXPECT_EQ(after.closingNow, QStringLiteral("149,700"));
  EXPECT_EQ(goDbPos.OpenRecordset("SELECT IntSeqNo FROM InitGumLog WHERE IntGuBun1 = 2 AND IntMidGum = 5000")
                .RecordCount(),
            1);
}

// Esc closes the Del panel after a recall (its keys are on 확인 then) and the "?" panel
// (its keys on X), leaving the screen as it is; the keys go back to the grid's code cell,
// never to 영업마감 behind them, so the next Enter on an empty sale opens nothing.
TEST_F(SaleKeysTest, EscClosesTheDelAndHelpPanelsAndTheGridTakesTheKeys) {
  Open();
  dialogs::Script s;  // the closing screen would come unscripted and fail the test
  auto onTheCodeCell = [&] {
    EXPECT_EQ(Focus(), static_cast<QWidget *>(m->vaSpread1->table()));
    EXPECT_EQ(Col(), ColCode);
  };

  Press(Qt::Key_Delete);
  ASSERT_EQ(Focus(), static_cast<QWidget *>(m->txtChtNoX));
  Enter("171210");  // the demo's card chit
  ASSERT_EQ(Focus(), static_cast<QWidget *>(m->cmdSave));
  ASSERT_EQ(Cell(1, ColGdsKey), "17");
  giChtEditMode = 0;
  Press(Qt::Key_Escape);
  EXPECT_FALSE(m->fraChtNoX->isVisible());
  EXPECT_EQ(Cell(1, ColGdsKey), "17");
  EXPECT_EQ(giChtEditMode, 0);
  onTheCodeCell();

  ClearGrid(m->vaSpread1);
  m->vaSpread1->SetActiveCell(ColCode, 1);
  QTest::mouseClick(m->cmdHelp, Qt::LeftButton);
  ASSERT_TRUE(m->fraHelp->isVisible());
  ASSERT_EQ(Focus(), static_cast<QWidget *>(m->fraExitCmd));
  Press(Qt::Key_Escape);
  EXPECT_FALSE(m->fraHelp->isVisible());
  onTheCodeCell();
  Press(Qt::Key_Return);
  EXPECT_TRUE(s.Log().isEmpty()) << s.Log()[0].text.toStdString();
}

// On the payment screen Enter in the chit number box (발생번호) goes on to the cash box; M opens the
// cash receipt form, and Esc there closes the payment screen with it, unsaved: the sale is back on
// the sale screen as it was, and Enter and F2, Enter then pay it in cash, with no receipt.
TEST_F(SaleKeysTest, EnterInTheNumberBoxGoesOnAndEscOnTheReceiptFormLeavesThePaymentUnsaved) {
  Open();
  const QString chits = "SELECT PctChtNo FROM PanChit" + FmtYyMm(giWrkYear, giWrkMonth);
  const int before = goDbMain.OpenRecordset(chits).RecordCount();
  dialogs::Script s;
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  int receiptForms = 0;
  s.OnForm("frmMoneyChk", [&](QWidget &w) {
    ++receiptForms;
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    QTest::keyClick(Focus() && Focus()->window() == &w ? Focus() : &w, Qt::Key_Escape);
    QApplication::processEvents();
    if (w.isVisible()) {
      ADD_FAILURE() << "Esc left the receipt form open";
      static_cast<QDialog &>(w).reject();
    }
  });
  // The focused box's name: the screen is gone by the checks.
  QString afterNumber;
  bool closed = false;
  int screens = 0;
  s.OnForm("frmCash", [&](QWidget &w) {
    auto &f = static_cast<frmCash &>(w);
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    if (++screens == 1) {
      QTest::mouseClick(f.txtNo, Qt::LeftButton);
      ASSERT_EQ(Focus(), f.txtNo);
      Press(Qt::Key_Return);
      afterNumber = Focus() ? Focus()->objectName() : QString();
      Press(Qt::Key_M);
      closed = !w.isVisible() && f.Closed();
    } else {
      // The keys to the screen's own focus, whichever window the platform left active.
      auto key = [&f](QWidget *to, Qt::Key k) {
        QTest::keyClick(to ? to : &f, k);
        QApplication::processEvents();
      };
      key(f.txtNo, Qt::Key_F2);
      key(f.focusWidget(), Qt::Key_Return);
      if (w.isVisible() && f.focusWidget() == f.cmdSave) key(f.cmdSave, Qt::Key_Return);
    }
    if (w.isVisible()) static_cast<QDialog &>(w).reject();
  });
  Enter("8801043014809");  // 900
  Press(Qt::Key_Return);
  EXPECT_EQ(afterNumber, QStringLiteral("txtPayGum"));
  EXPECT_EQ(receiptForms, 1);
  EXPECT_TRUE(closed) << "Esc left the payment screen open";
  EXPECT_EQ(giCashSaved, 0);
  EXPECT_EQ(goDbMain.OpenRecordset(chits).RecordCount(), before) << "nothing saved";
  EXPECT_EQ(Cell(1, ColCode), "8801043014809") << "the sale as it was";
  EXPECT_EQ(m->lblHabGum->text(), QStringLiteral("900"));
  ASSERT_TRUE(Focus() && m->vaSpread1->isAncestorOf(Focus()))
      << (Focus() ? Focus()->objectName().toStdString() : "no focus");
  // The sale screen active again, as its closed payment screen left it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(m));
  Press(Qt::Key_Return);
  EXPECT_EQ(screens, 2);
  ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(receiptForms, 1);
  EXPECT_EQ(goDbMain.OpenRecordset(chits).RecordCount(), before + 1);
  EXPECT_EQ(Cell(1, ColGdsKey), "");
}
