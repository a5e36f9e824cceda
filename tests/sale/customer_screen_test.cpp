// The customer block, the goods edit from the grid, the sale grid's choosers, the card
// agent and the version row, on the demo shop's sale screen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "chit/records.h"
#include "core/helpers.h"
#include "core/pos_settings.h"
#include "lookup/help_globals.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "lookup/frmCust.h"
#include "goods/GdsEditFrm.h"
#include "sale/goods_lookup.h"
#include "sale/sale_dialogs.h"
#include "sale_screen_fixture.h"
#include "van/card_agent.h"

using namespace orv;
using dialogs::Script;
using saletest::SaleScreenTest;

namespace {

using saletest::Cell;

// Enters a code as the cashier would: the text goes in first, then the cell is made active,
// because the key handler works on the active cell. Mind the argument order: SetCellText takes row
// before column, SetActiveCell column before row.
void TypeCode(frmMain &m, int row, const QString &code) {
  SetCellText(m.vaSpread1, row, ColCode, code);
  m.vaSpread1->SetActiveCell(ColCode, row);
  int key = keys::vbKeyReturn, shift = 0;
  m.vaSpread1_KeyDown(key, shift);
}

// Answers both Create and Destroy with the same number, so one object covers a failing start and a
// failing stop.
class ScriptedAgent : public van::CardAgent {
 public:
  explicit ScriptedAgent(int16_t result) : result_(result) {}
  int16_t Create(const QString &, const QString &) override { return result_; }
  int16_t Destroy() override { return result_; }

 private:
  int16_t result_;
};

}  // namespace

TEST_F(SaleScreenTest, CustomerBlockShowsTheCustomerAndClearingPutsTheWalkInPartnerBack) {
  Login();
  frmMain &m = *main_;
  const struct {
    const char *barcode;
    int16_t degree, stat;
    int zerdo, jumsu;
    const char *lpDate;
    const char *shownBarcode, *shownDegree, *shownStat, *shownZerdo, *shownDate;
  } cases[] = {
      {"2900000010019", 4, 2, 1234567, 0, "20240105", "290 0000 01001 9", "VIP고객", "중지",
       "1,234,567", "2024.01.05"},
      {"12345", 0, 4, 0, 0, "", "          1234 5", "", "", "", ""},
      {"", 2, 1, 0, 0, "", "                ", "특별고객", "삭제", "", ""},
  };
  // The barcode is set right-aligned in 13 places and split 3-4-5-1. For 12345 that is eight
  // blanks of padding and two separators before "1234 5"; an empty code leaves 16 blanks. Zero
  // amounts and an empty date show as empty text, and so do grade 0 and state 4.
  for (const auto &c : cases) {
    // Clears the record so that no field of the case before can show through.
    ClearCstRecord();
    gtCstCode.CcdKey = Currency::Won(9);
    gtCstCode.CcdNo = Currency::Won(1001);
    gtCstCode.CcdName = QStringLiteral("홍길동");
    gtCstCode.CcdBarcode = c.barcode;
    gtCstCode.CcdDegree = c.degree;
    gtCstCode.CcdSss5 = c.stat;
    gtCstCode.CcdZerdo = Currency::Won(c.zerdo);
    gtCstCode.CcdJumsu = Currency::Won(c.jumsu);
    gtCstCode.CcdLpdate = c.lpDate;
    m.ShowCstInfo();
    EXPECT_EQ(m.lblCcdNo->text(), "1001");
    EXPECT_EQ(m.lblCcdName->text(), QStringLiteral("홍길동"));
    EXPECT_EQ(m.lblCcdBarcode->text(), c.shownBarcode) << c.barcode;
    EXPECT_EQ(m.lblCcdDegree->text(), QString::fromUtf8(c.shownDegree));
    EXPECT_EQ(m.lblCcdStat->text(), QString::fromUtf8(c.shownStat));
    EXPECT_EQ(m.lblCcdZerdo->text(), c.shownZerdo);
    EXPECT_EQ(m.lblCcdJumsu->text(), "");
    EXPECT_EQ(m.lblCcdLpDate->text(), c.shownDate);
  }

  m.txtTrsNo->setText("1002");
  // setText does not move the focus, so the handler that looks the partner up is called by hand.
  m.txtTrsNo_LostFocus();
  EXPECT_EQ(m.lblTrsName->text(), QStringLiteral("중앙식당"));
  gcJumsuGum = Currency::Won(5000);
  gcGdsJumsu = Currency::Won(30);
  // Both halves have to go: the customer with its points, and the partner typed in above, which
  // gives way to 88000.
  m.ClearCstInfo(0);
  EXPECT_TRUE(gcJumsuGum.IsZero());
  EXPECT_TRUE(gcGdsJumsu.IsZero());
  EXPECT_TRUE(gtCstCode.CcdKey.IsZero());
  EXPECT_EQ(m.txtTrsNo->text(), "88000");
  EXPECT_EQ(m.lblTrsName->text(), QStringLiteral("일반소매"));
  // isHidden looks at the frame's own flag; isVisible would also be false merely because a parent
  // is not shown.
  EXPECT_TRUE(m.frmTrsMast->isHidden());
  EXPECT_EQ(m.lblCcdName->text(), "");
  EXPECT_EQ(m.lblCcdDegree->text(), "");
}

TEST_F(SaleScreenTest, SpecialPricesFollowTheCustomersGrade) {
  Login();
  frmMain &m = *main_;
  // cond is the mark on the line and degree the customer's grade. In these cases "0,0" reprices
  // without a customer, while "1,4" does so for grade 4 and not for grade 3.
  struct Case {
    const char *cond;
    const char *qty;
    int amt;
    int16_t degree;  // 0: no customer
    bool repriced;
  } cases[] = {
      {"0,0", "1", 1000, 0, true},   {"1,2", "2", 2000, 1, false}, {"1,2", "2", 2000, 2, true},
      {"1,3", "1", 1000, 3, true},   {"1,4", "1", 1000, 4, true},  {"1,4", "1", 1000, 3, false},
      {"1,0", "1", 1000, 0, false},  {"2,0", "1", 1000, 4, false}, {"1,5", "1", 1000, 4, false},
      {"", "1", 1000, 4, false},
      {"0,0", "-1", -1000, 0, false},  // a return keeps its price: -1000 < -800
  };
  for (const Case &c : cases) {
    ClearGrid(m.vaSpread1);
    SetCellText(m.vaSpread1, 1, ColGdsKey, "1");
    SetCellText(m.vaSpread1, 1, ColQty, c.qty);
    SetCellText(m.vaSpread1, 1, ColPrice, "1000");
    SetCellText(m.vaSpread1, 1, ColAmt, QString::number(c.amt));
    SetCellText(m.vaSpread1, 1, ColEventPrice, "800");
    SetCellText(m.vaSpread1, 1, ColEventGbn, c.cond);
    ClearCstRecord();
    // With degree 0 the record stays cleared, and its zero key is what means no customer.
    if (c.degree > 0) {
      gtCstCode.CcdKey = Currency::Won(1);
      gtCstCode.CcdDegree = c.degree;
    }
    m.ReplaceDangaToCust();
    const QString tag = QString("%1 grade %2").arg(c.cond).arg(c.degree);
    EXPECT_EQ(Cell(m, 1, ColPrice), c.repriced ? "800" : "1000") << tag.toStdString();
    if (c.repriced) {
      // The amount is worked out again from the event price: two pieces at 800 make 1600 in place
      // of 2000.
      EXPECT_EQ(Cell(m, 1, ColAmt), QString::number(800 * QString(c.qty).toInt()));
    }
  }
}

TEST_F(SaleScreenTest, GoodsEditPutsTheSavedGoodsOnTheLineAgainAndLogsIt) {
  Login();
  // Set before the code is typed, because the line takes its price at that moment; the 900 below
  // and the old half of the log text rest on it.
  goDbMain.Execute("UPDATE SleDate SET SldSaleSel = 9");
  frmMain &m = *main_;
  Script s;
  TypeCode(m, 1, "8801043014809");  // 신라면 900
  ASSERT_EQ(Cell(m, 1, ColPrice), "900");
  // The checks below compare against this count, so event rows written earlier do not matter.
  const int before = EventRows(2);

  // Cancelled: nothing changes.
  s.OnForm("GdsEditFrm", [](QWidget &f) { static_cast<QDialog &>(f).reject(); });
  m.vaSpread1->SetActiveCell(ColQty, 1);
  m.ShowGdsEdit(1, ColGdsKey);
  // The key of the line's goods is handed over in gcHelpKey even when the editor is cancelled.
  EXPECT_EQ(gcHelpKey, Currency::Won(1));
  EXPECT_EQ(EventRows(2), before);

  // Saved with a new price.
  Script saved;
  // This Script is created while s is still alive, and its handler for the same form is the one
  // that has to run.
  saved.OnForm("GdsEditFrm", [](QWidget &f) {
    auto &g = static_cast<GdsEditFrm &>(f);
    // A field gets the focus only in the active window, so the form is activated first.
    QApplication::setActiveWindow(&g);
    g.GdsMechTxt->setFocus();
    // The digits must replace the price already in the field, not be added to it, or the line
    // would not come back at 950.
    QTest::keyClicks(g.GdsMechTxt, "950");
    QTest::keyClick(g.GdsMechTxt, Qt::Key_F1);
  });
  m.vaSpread1->SetActiveCell(ColQty, 1);
  m.ShowGdsEdit(1, ColGdsKey);
  EXPECT_EQ(Cell(m, 1, ColPrice), "950");
  EXPECT_EQ(Cell(m, 1, ColGdsKey), "1");
  QString text;
  EXPECT_EQ(EventRows(2, &text), before + 1);
  // The saved prices come first and the old ones follow the semicolon, so the change from 900 to
  // 950 can be read from one row.
  EXPECT_EQ(text, "1,1,950,950;1,900,900");
}

TEST_F(SaleScreenTest, SeveralGoodsOnOneKeyAreListedAndOnlyThePickIsLoaded) {
  Login();
  giSetKey = 0;
  // Two goods share key 41, so the number alone does not settle which is meant and the list has to
  // open.
  goDbMain.Execute("INSERT INTO KeyCode(KeySel, KeyNo, KeyValue, KeyGcdKey, GcdSss2) VALUES(3, 41, 0, 3, 0)");
  goDbMain.Execute("INSERT INTO KeyCode(KeySel, KeyNo, KeyValue, KeyGcdKey, GcdSss2) VALUES(3, 41, 0, 4, 0)");
  Script s;
  // Starts at -1 so that a list that never opens fails the check on two rows.
  int rows = -1;
  s.OnForm("frmKeylist", [&](QWidget &f) {
    auto &k = static_cast<frmKeylist &>(f);
    rows = k.lstKey->rowCount();
    EXPECT_EQ(k.lstKey->item(1, 1)->text(), QStringLiteral("칠성사이다"));
    // The price the line rings at: the demo's sale period gives the B price.
    EXPECT_EQ(k.lstKey->item(1, 2)->text(), "1,650");
    // Rows count from 0, so this is the second goods, key 4; a fallback to the first would leave
    // key 3 loaded.
    k.lstKey->setCurrentCell(1, 0);
    QTest::keyClick(k.lstKey, Qt::Key_Return);
  });
  EXPECT_EQ(FindGdsByKeyNo(Currency::Won(41), 0), 1);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(gtGdsCode.GcdKey, Currency::Won(4));

  Script esc;
  esc.OnForm("frmKeylist", [](QWidget &f) { QTest::keyClick(&f, Qt::Key_Escape); });
  // Leaving with Esc returns 0, where a pick returned 1. The single log entry is the list itself,
  // so no message follows it.
  EXPECT_EQ(FindGdsByKeyNo(Currency::Won(41), 0), 0);
  EXPECT_EQ(esc.Log().size(), 1);
}

TEST_F(SaleScreenTest, PackChooserFillsItsButtonsAndTakesTheKeyChosen) {
  Login();
  // The name is cut at 26 bytes with two bytes to a syllable: A and twelve syllables make 25, so
  // the 26th byte is half of the next syllable and is shown as a blank.
  goDbMain.Execute("UPDATE GdsCode SET GcdName = 'A아주아주긴이름의상품명입니다', GcdMech2 = 1500 WHERE GcdKey = 3");
  // With a zero second price the caption carries one price, [1100], instead of a pair such as
  // [1800/1500].
  goDbMain.Execute("UPDATE GdsCode SET GcdMech2 = 0 WHERE GcdKey = 5");
  // Key2Pack is the number of the button. Button 1 shows the goods passed to the call, packs 2, 3
  // and 7 fill their own buttons, and button 4 stays empty for want of a row. Goods 999 does not
  // exist, so button 8 shows just [0].
  const char *packs[] = {"INSERT INTO KeyCode2(Key2Sel, Key2No, Key2Pack, Key2GcdKey) VALUES(3, 9, 2, 4)",
                         "INSERT INTO KeyCode2(Key2Sel, Key2No, Key2Pack, Key2GcdKey) VALUES(3, 9, 3, 5)",
                         "INSERT INTO KeyCode2(Key2Sel, Key2No, Key2Pack, Key2GcdKey) VALUES(3, 9, 7, 6)",
                         "INSERT INTO KeyCode2(Key2Sel, Key2No, Key2Pack, Key2GcdKey) VALUES(3, 9, 8, 999)",
                         "INSERT INTO KeyCode2(Key2Sel, Key2No, Key2Pack, Key2GcdKey) VALUES(3, 9, 61, 6)"};
  for (const char *sql : packs) goDbMain.Execute(QString::fromUtf8(sql));
  Script s;
  QStringList captions;
  s.OnForm("frmGdsSelect", [&](QWidget &f) {
    auto &g = static_cast<frmGdsSelect &>(f);
    for (int i = 1; i <= 10; ++i) captions << g.GdsNameCmd[size_t(i)]->text();
    EXPECT_EQ(g.Group(), 1);
    // A function key picks a group of ten buttons and a digit the button within it. F3 gives 21 to
    // 30, so 5 marks button 25 and 0 stands for the tenth, 30.
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_EQ(g.Group(), 3);
    auto marked = [&](int i) { return g.GdsNameCmd[size_t(i)]->styleSheet().contains("#c0ffc0"); };
    QTest::keyClick(&f, Qt::Key_0);
    EXPECT_TRUE(marked(30));
    QTest::keyClick(&f, Qt::Key_5);
    EXPECT_TRUE(marked(25));
    EXPECT_FALSE(marked(30));
    // Focus on button 47 moves the group along to 41 to 50, so the digit 1 now means 41 and no
    // longer 21.
    g.FocusButton(47);  // as by Tab
    QTest::keyClick(&f, Qt::Key_1);
    EXPECT_TRUE(marked(41));
    QTest::keyClick(&f, Qt::Key_F1);
    g.GdsNameCmd_Click(8);  // goods gone: nothing happens
    EXPECT_TRUE(g.isVisible());
    // A digit marks a button without choosing it: the form is still open for the click on button
    // 7, and that click supplies the 6 returned below.
    QTest::keyClick(&f, Qt::Key_7);
    EXPECT_EQ(g.Group(), 1);
    g.GdsNameCmd_Click(7);
  });
  EXPECT_EQ(SelectPackGoods(Currency::Won(3), 3, 9), Currency::Won(6));
  ASSERT_EQ(captions.size(), 10);
  // 26 bytes cut a syllable in half: a blank, then the one before the size.
  EXPECT_EQ(captions[0], QStringLiteral("A아주아주긴이름의상품명입  500ml [1800/1500]"));
  EXPECT_EQ(captions[1], QStringLiteral("칠성사이다 500ml [1700/1650]"));
  EXPECT_EQ(captions[2], QStringLiteral("삼다수 2L [1100]"));
  EXPECT_EQ(captions[3], "");
  EXPECT_EQ(captions[7], "[0]");

  Script esc;
  esc.OnForm("frmGdsSelect", [](QWidget &f) { QTest::keyClick(&f, Qt::Key_Escape); });
  // Esc returns -1, which is no goods key, so the caller can tell a cancelled choice from a pick.
  EXPECT_EQ(SelectPackGoods(Currency::Won(3), 3, 9), Currency::Won(-1));
}

TEST_F(SaleScreenTest, ScanErrorWindowClosesOnlyWithEsc) {
  Login();
  // The window takes its text from these globals, so they are filled before it is shown.
  gsErrDispMsg = QStringLiteral("* 고객바코드 중복 [2]건 *");
  gsErrDispCode = "2900000010019";
  Script s;
  s.OnForm("frmErrDisp", [](QWidget &f) {
    auto &e = static_cast<frmErrDisp &>(f);
    EXPECT_EQ(e.ErrDataLbl->text(), "2900000010019");
    // Enter must leave the message standing; the window goes away with the Esc that follows.
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
  });
  ShowfrmErrDisp(main_);
  EXPECT_EQ(s.Log().size(), 1);
}

TEST_F(SaleScreenTest, CardAgentFailuresShowTheirNumber) {
  Login();
  // Both 0 and 1 count as success and stay silent. With 5 and -2 the start and the stop each show
  // a box with the number.
  for (int16_t result : {0, 1, 5, -2}) {
    van::SetCardAgent(std::make_unique<ScriptedAgent>(result));
    Script s;
    main_->StartWin4Pos();
    main_->StopWin4Pos();
    if (result == 0 || result == 1) {
      EXPECT_TRUE(s.Texts().isEmpty()) << result;
    } else {
      EXPECT_EQ(s.Texts(), QStringList({QString("Win4POS 구동 실패(%1)").arg(result),
                                        QString("Win4POS 종료 실패(%1)").arg(result)}));
      EXPECT_TRUE(s.Log()[0].title.isEmpty());
    }
  }
  // Puts the simulated agent in place of the last scripted one, which also makes the cast below
  // valid. The reference lasts until the next SetCardAgent.
  van::SetCardAgent(std::make_unique<van::SimulatedCardAgent>());
  auto &sim = static_cast<van::SimulatedCardAgent &>(van::CurrentCardAgent());
  // Set before the start, because StartWin4Pos hands them to the agent as one "address:port" text.
  gsSetServerIp = "10.0.0.5";
  gsSetServerPort = "9000";
  main_->StartWin4Pos();
  EXPECT_TRUE(sim.Running());
  EXPECT_EQ(sim.Server(), "10.0.0.5:9000");
}

TEST_F(SaleScreenTest, OnlineLoginWritesThisCheckoutsVersionRowOfflineNot) {
  Login(/*offline=*/true);
  // The table may be missing altogether or be there without rows. It is counted only when it
  // exists, since a query on a missing table would fail.
  EXPECT_FALSE(goDbMain.TableExists("OrvKorea") &&
               goDbMain.OpenRecordset("SELECT * FROM OrvKorea").RecordCount() > 0);
  delete main_;
  // Cleared so that nothing uses the deleted screen before the second Login builds a new one.
  main_ = nullptr;
  saletest::ResetAll();
  Login();
  auto rs = goDbMain.OpenRecordset("SELECT regKey, regChar FROM OrvKorea");
  ASSERT_EQ(rs.RecordCount(), 1);
  rs.MoveFirst();
  // The key ends in the checkout's own number, which keeps the rows of several checkouts apart in
  // the one table.
  EXPECT_EQ(NzStr(rs.Field("regKey")), "gsSetPosVersion" + QString::number(giSetPosNo));
  EXPECT_EQ(NzStr(rs.Field("regChar")), "Ver 2024.01.30");
}

TEST_F(SaleScreenTest, DemoShopHasABundleAMembersPriceAndAPartnerLedger) {
  Login();
  frmMain &m = *main_;
  Script s;
  // Partner 1002: its ledger of the month (100,000), credit sales of 50,700, 50,000 collected.
  m.txtTrsNo->setText("1002");
  m.txtTrsNo_LostFocus();
  // 100,000 + 50,700 - 50,000 = 100,700: the month's ledger plus the credit sales, less what was
  // collected.
  EXPECT_EQ(m.lblTrsMisu->text(), "100,700");
  EXPECT_FALSE(m.frmTrsMast->isHidden());
  m.ClearCstInfo(0);

  // Three bags of 새우깡 (1,450 each in the sale period) for 4,000.
  for (int row = 1; row <= 3; ++row) TypeCode(m, row, "8801043015653");
  ASSERT_EQ(Cell(m, 3, ColGdsKey), "7");
  // Names the bundle for CalcBsnDanga by hand; the three lines above are the goods it prices.
  m.mcBsnNo = Currency::Won(1);
  m.CalcBsnDanga();
  // 4,000 does not divide by three, so the odd won goes on the first line: 1334 + 1333 + 1333 =
  // 4000.
  EXPECT_EQ(Cell(m, 1, ColAmt), "1334");
  EXPECT_EQ(Cell(m, 2, ColAmt), "1333");
  EXPECT_EQ(Cell(m, 3, ColAmt), "1333");

  // 초코파이 B: marked with the members' price, which a grade-2 customer then gets.
  TypeCode(m, 4, "8801117752811");
  EXPECT_EQ(Cell(m, 4, ColEventGbn), "1,2");
  // The key has to be set along with the grade, as a zero key means no customer and the "1,2" line
  // would keep its price.
  gtCstCode.CcdKey = Currency::Won(2);
  gtCstCode.CcdDegree = 2;
  m.ReplaceDangaToCust();
  EXPECT_EQ(Cell(m, 4, ColPrice), "4200");
}

TEST_F(SaleScreenTest, CustomerBoxListsWhatTheSearchFound) {
  Login();
  frmMain &m = *main_;
  // Two customers carry 5678 in their phones; "-5678" wants it at the end.
  goDbMain.Execute("UPDATE CstCode SET CcdTel = '02-5678-0001' WHERE CcdKey = 1");
  int rows = -1;
  QString name;
  Script s;
  s.OnForm("frmCust", [&](QWidget &f) {
    auto &c = static_cast<frmCust &>(f);
    rows = c.vaSpread1->MaxRows();
    // Searches the whole first row for the name, so the test does not depend on which column holds
    // it.
    for (int col = 1; col <= c.vaSpread1->MaxCols(); ++col)
      if (c.vaSpread1->CellValue(1, col) == QStringLiteral("홍성민")) name = QStringLiteral("홍성민");
    c.reject();
  });
  m.fraCST->show();
  m.txtCstNo->setText("-5678");
  QTest::keyClick(m.txtCstNo, Qt::Key_Return);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(name, QStringLiteral("홍성민"));
}

TEST_F(SaleScreenTest, OneMoaMemberIsLookedUpByTheFirstPhoneStartingWith010) {
  Login();
  frmMain &m = *main_;
  const struct {
    const char *client, *barcode, *hp, *tel;
    const char *findKey;  // after the show; "kept" when untouched
    bool memberCleared;
  } cases[] = {
      // No service answers here: a lookup leaves no member.
      {"C77", "2900000010019", "010-1111-2222", "010-9", "010-1111-2222", true},
      {"C77", "2900000010019", "011-1111-2222", " 010-5555-6666 ", "010-5555-6666", true},
      {"C77", "2900000010019", "011-1", "02-555", "kept", false},
      {"C77", " ", "010-1111-2222", "", "", true},
      {"", "", "010-1111-2222", "", "kept", false},
  };
  // The mobile number is tried before the telephone and the first that starts with 010 is taken,
  // with blanks around it trimmed. With neither, or without a client code, key and member stay as
  // they were. A blank barcode empties both.
  for (const auto &c : cases) {
    gsOneMoaClientCode = c.client;
    // "kept" and "M1" are marks set anew for each case, so a value left alone can be told from one
    // that was cleared.
    gsOneMoaFindKey = "kept";
    gsOneMoaPersonCode = "M1";
    ClearCstRecord();
    gtCstCode.CcdKey = Currency::Won(1);
    gtCstCode.CcdBarcode = c.barcode;
    gtCstCode.CcdHp = c.hp;
    gtCstCode.CcdTel = c.tel;
    m.ShowCstInfo();
    EXPECT_EQ(gsOneMoaFindKey, QString(c.findKey)) << c.hp;
    EXPECT_EQ(gsOneMoaPersonCode.isEmpty(), c.memberCleared) << c.hp;
  }
  gsOneMoaPersonCode = "M1";
  // Called with 1 the member survives the clearing; called with 0, as when the whole customer is
  // dropped, it goes too.
  m.ClearCstInfo(1);
  EXPECT_EQ(gsOneMoaPersonCode, "M1");
  m.ClearCstInfo(0);
  EXPECT_TRUE(gsOneMoaPersonCode.isEmpty());
}
