/*
 * Tests the popup that shows one goods row and lets its two selling prices be changed. Each test
 * sets the row's key in a global, opens the popup through a scripted dialog and works it with key
 * presses. It then checks the return value and reads the prices back from the database. The row,
 * the key and the clock are shared state, so they have to be set before the popup is opened. The
 * failure cases drop the table, either before the popup loads or while it is open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "core/pos_settings.h"
#include "goods/GdsEditFrm.h"
#include "goods_fixture.h"
#include "platform/dialogs.h"
#include "lookup/help_globals.h"

using namespace orv;
using goodstest::GoodsDb;

namespace {

// Adds one goods row with key 7 to the database fixture. Its figures are chosen for easy sums:
// purchase price 1,000, selling price 1,250, second price 0, event price 900.
class GdsEdit : public GoodsDb {
 protected:
  void SetUp() override {
    GoodsDb::SetUp();
    Exec("INSERT INTO GdsCode (GcdKey, GcdNo, GcdName, GcdKyg, GcdBarcode, GcdTax, GcdBoxsu, GcdDanga, "
         "GcdMech, GcdMech2, GcdSalega, GcdSaleSel, GcdStdtsale, GcdEddtsale, GcdSttmsale1, GcdEdtmsale1, "
         "GcdSttmsale2, GcdEdtmsale2, GcdSttmsale3, GcdEdtmsale3) VALUES (7, 12345, ' 신라면 ', '120g', "
         "'8801043014809', 1, 20, 1000, 1250, 0, 900, 1, '20241201', '20241231', '1000', '1200', '0', '0', "
         "'0', '0')");
    // The popup takes its row from this global, not from an argument, so a test for another row
    // has to change it before Show.
    gcHelpKey = Currency::Won(7);
  }
  // Shows the popup; `drive` works it.
  int16_t Show(const std::function<void(GdsEditFrm &)> &drive) {
    // The script must exist before the popup opens, since the call below does not return until the
    // popup is closed; drive runs in between.
    dialogs::Script s;
    s.OnForm("GdsEditFrm", [&](QWidget &f) {
      auto &g = static_cast<GdsEditFrm &>(f);
      // Without an active window the focus checks and focus moves would not work.
      QApplication::setActiveWindow(&g);
      drive(g);
      // Closes a popup that drive left open, so that the call returns; it then counts as
      // cancelled.
      if (g.isVisible()) g.reject();
    });
    return ShowGdsEditFrm(nullptr);
  }
  static QString Mech(const char *col = "GcdMech") {
    return Value(QString("SELECT %1 FROM GdsCode WHERE GcdKey = 7").arg(col)).toString();
  }
};

}  // namespace

TEST_P(GdsEdit, ShowsTheRowWithMarginsAndTheEventInForce) {
  Show([](GdsEditFrm &g) {
    // The number 12345 is shown as nine digits, 000012345, in groups of 3, 3 and 4 with leading
    // zeros: 000, 001, 2345.
    EXPECT_EQ(g.GdsNo0Txt->text(), "000");
    EXPECT_EQ(g.GdsNo1Txt->text(), "001");
    EXPECT_EQ(g.GdsNo2Txt->text(), "2345");
    EXPECT_EQ(g.GdsNameTxt->text(), "신라면");
    EXPECT_EQ(g.GdsBoxsuTxt->text(), "20");
    EXPECT_TRUE(g.GdsTax2Opt->isChecked());
    EXPECT_EQ(g.GdsMechTxt->text(), "1,250");
    // The first margin is on the selling price, 250 / 1,250 = 20 %, the second on the purchase
    // price, 250 / 1,000 = 25 %. With a second price of 0 the first shows 0.00 instead of dividing
    // by zero, and the other is -1,000 / 1,000 = -100 %.
    EXPECT_EQ(g.GdsIrt1Txt->text(), "20.00");
    EXPECT_EQ(g.GdsIrt2Txt->text(), "25.00");
    EXPECT_EQ(g.GdsIrt21Txt->text(), "0.00");
    EXPECT_EQ(g.GdsIrt22Txt->text(), "-100.00");
    EXPECT_EQ(g.GdsSaleDateTxt->text(), "2024.12.01~2024.12.31(행사기간 설정)") << "10:30 lies in 10:00-12:00";
    EXPECT_EQ(QApplication::focusWidget(), g.GdsMech2Txt);
  });
  // One minute past the daily end the date range still shows, but the note that the event is in
  // force is gone.
  clock::SetFixed(QDateTime(QDate(2024, 12, 5), QTime(12, 1, 0)));
  Show([](GdsEditFrm &g) { EXPECT_EQ(g.GdsSaleDateTxt->text(), "2024.12.01~2024.12.31"); });
}

// The box count is a money column: counts past 16 bits show whole, not wrapped.
TEST_P(GdsEdit, ShowsTheBoxCountWhole) {
  for (const char *count : {"32767", "40000", "65536", "2147483648"}) {
    Exec(QString("UPDATE GdsCode SET GcdBoxsu = %1 WHERE GcdKey = 7").arg(count));
    Show([&](GdsEditFrm &g) { EXPECT_EQ(g.GdsBoxsuTxt->text(), count); });
  }
}

TEST_P(GdsEdit, MasksThePurchasePriceAndMarginsOnlyWhenTheOptionIsOne) {
  for (int opt : {1, 2}) {
    // The option row is replaced on each round, so the value of the round before cannot be read.
    Exec("DELETE FROM OrvRegistry");
    Exec("INSERT INTO OrvRegistry (RegKey, RegInt) VALUES ('PosGdsDangaNot', ?)", {opt});
    Show([&](GdsEditFrm &g) {
      EXPECT_EQ(g.GdsDangaTxt->text(), opt == 1 ? "*****" : "1,000") << opt;
      EXPECT_EQ(g.GdsIrt1Txt->text(), opt == 1 ? "*****" : "20.00") << opt;
      // The event price gives (900 - 1,000) / 1,000 = -10 %. The expected masks are as long as the
      // texts they hide, hence six stars here and five above.
      EXPECT_EQ(g.GdsIrt32Txt->text(), opt == 1 ? "******" : "-10.00") << opt;
      EXPECT_EQ(g.GdsMechTxt->text(), "1,250");
    });
  }
}

TEST_P(GdsEdit, TypedPriceReplacesTheOldOneAndSaveWritesBothPrices) {
  const int16_t ret = Show([](GdsEditFrm &g) {
    g.GdsMechTxt->setFocus();
    // The first digit replaces the loaded 1,250 instead of joining it.
    QTest::keyClicks(g.GdsMechTxt, "1500.75");
    QTest::keyClick(g.GdsMechTxt, Qt::Key_Return);  // on to the second price
    // Leaving the box cuts the decimals off without rounding, and the margin follows: 500 / 1,500
    // = 33.33 %.
    EXPECT_EQ(g.GdsMechTxt->text(), "1,500");
    EXPECT_EQ(g.GdsIrt1Txt->text(), "33.33");
    QTest::keyClick(g.GdsMech2Txt, Qt::Key_End);  // a moving key first keeps the text
    QTest::keyClicks(g.GdsMech2Txt, "5");
    QTest::keyClick(g.GdsMech2Txt, Qt::Key_F1);
  });
  EXPECT_EQ(ret, 1);
  EXPECT_EQ(giHelpRet, 1);
  EXPECT_EQ(NzCur(Mech()), Currency::Won(1500));
  EXPECT_EQ(NzCur(Mech("GcdMech2")), Currency::Won(5)) << "\"0\" with 5 typed after it";
}

TEST_P(GdsEdit, EscWritesNothingEnterRightAwaySavesAsLoaded) {
  EXPECT_EQ(Show([](GdsEditFrm &g) {
              QTest::keyClicks(g.GdsMech2Txt, "777");
              QTest::keyClick(g.GdsMech2Txt, Qt::Key_Escape);
            }),
            0);
  EXPECT_EQ(NzCur(Mech("GcdMech2")), Currency());
  // The focus starts in the second price box, where Enter saves at once; from the first it would
  // only move on.
  EXPECT_EQ(Show([](GdsEditFrm &g) { QTest::keyClick(g.GdsMech2Txt, Qt::Key_Return); }), 1);
  EXPECT_EQ(NzCur(Mech()), Currency::Won(1250));
}

TEST_P(GdsEdit, F10TypesAMinusOnlyWithKeyboardKindOne) {
  for (int kind : {0, 1}) {
    giSetKey = int16_t(kind);
    Show([&](GdsEditFrm &g) {
      // With kind 1 the minus replaces the loaded 0; otherwise the key leaves the text alone.
      QTest::keyClick(g.GdsMech2Txt, Qt::Key_F10);
      EXPECT_EQ(g.GdsMech2Txt->text(), kind == 1 ? "-" : "0") << kind;
    });
  }
}

TEST_P(GdsEdit, MissingRowOrFailedReadReportsZeroWithoutShowing) {
  gcHelpKey = Currency::Won(99);
  dialogs::Script none;  // no form may show
  EXPECT_EQ(ShowGdsEditFrm(nullptr), 0);

  gcHelpKey = Currency::Won(7);
  // Now the read itself fails, which is reported in one message box, unlike the missing row above,
  // which stays silent.
  goDbMain.Execute("DROP TABLE GdsCode");
  dialogs::Script s;
  EXPECT_EQ(ShowGdsEditFrm(nullptr), 0);
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_TRUE(s.Log()[0].text.startsWith("오류번호 : "));
  EXPECT_EQ(s.Log()[0].title, "상품등록정보 (J)");
}

TEST_P(GdsEdit, FailedUpdateKeepsThePopupOpenAndReportsZero) {
  int16_t ret = Show([](GdsEditFrm &g) {
    // The table goes after the row was loaded, so the popup is up and only the update fails.
    goDbMain.Execute("DROP TABLE GdsCode");
    // An inner script takes the error box, so the count covers just this save.
    dialogs::Script err;
    QTest::keyClick(g.GdsMech2Txt, Qt::Key_F1);
    EXPECT_EQ(err.Log().size(), 1);
    EXPECT_TRUE(g.isVisible());
  });
  EXPECT_EQ(ret, 0);
}

// A price outside 0 … the money column's range, or no number at all, is refused by name and
// the row keeps its prices; the range's own edges are saved.
TEST_P(GdsEdit, APriceOutsideTheMoneyRangeIsRefusedAndTheRowStays) {
  const QString refused = "판매가: 0 ~ 922,337,203,685,477 사이의 금액을 입력하세요";
  struct Case {
    const char *typed;
    // Holds the whole price expected in the row, or nothing when the entry must be refused. An
    // empty box counts as 0 and is saved.
    std::optional<int64_t> saved;
  } cases[] = {{"-99999", std::nullopt},  {"12345678901234567890", std::nullopt},
               {"abc", std::nullopt},     {"922337203685478", std::nullopt},
               {"", 0},                   {"0", 0},
               {"922,337,203,685,477", 922337203685477}};
  for (const Case &c : cases) {
    // Put back for each case, so that 1,250 afterwards means this entry wrote nothing.
    Exec("UPDATE GdsCode SET GcdMech = 1250 WHERE GcdKey = 7");
    QStringList shown;
    const int16_t ret = Show([&](GdsEditFrm &g) {
      dialogs::Script box;
      g.GdsMechTxt->setText(QString::fromUtf8(c.typed));
      g.GdsEnterCmd_Click();
      shown = box.Texts();
      // The popup stays open exactly when the price was refused, so the cashier's entry is still
      // there to correct.
      EXPECT_EQ(g.isVisible(), !c.saved) << c.typed;
    });
    EXPECT_EQ(ret, c.saved ? 1 : 0) << c.typed;
    EXPECT_EQ(shown, c.saved ? QStringList() : QStringList{refused}) << c.typed;
    EXPECT_EQ(NzCur(Mech()), *Currency::FromWhole(c.saved.value_or(1250))) << c.typed;
  }

  // Leaving the box does not cut twenty typed digits down to a price that would pass.
  Exec("UPDATE GdsCode SET GcdMech = 1250 WHERE GcdKey = 7");
  Show([](GdsEditFrm &g) {
    dialogs::Script box;
    g.GdsMechTxt->setFocus();
    QTest::keyClicks(g.GdsMechTxt, "12345678901234567890");
    QTest::keyClick(g.GdsMechTxt, Qt::Key_Return);
    // The text must survive the move to the next box unchanged; the refusal then comes at save
    // time.
    EXPECT_EQ(g.GdsMechTxt->text(), "12345678901234567890");
    QTest::keyClick(g.GdsMech2Txt, Qt::Key_F1);
    EXPECT_EQ(box.Texts().size(), 1);
    EXPECT_TRUE(g.isVisible());
  });
  EXPECT_EQ(NzCur(Mech()), Currency::Won(1250));
}

// The engine is the test parameter, so running the suite on another one means adding it to this
// list.
INSTANTIATE_TEST_SUITE_P(Sqlite, GdsEdit, ::testing::Values(orv::db::Engine::SQLite), orvtest::EngineName);
