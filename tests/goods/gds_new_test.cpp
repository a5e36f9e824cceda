#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "core/values.h"
#include "goods/XgsViewFrm.h"
#include "goods/frmGdsNew.h"
#include "goods_fixture.h"
#include "lookup/help_globals.h"
#include "platform/dialogs.h"

using namespace orv;
using goodstest::GoodsDb;

namespace {

class GdsNew : public GoodsDb {
 protected:
  void SetUp() override {
    GoodsDb::SetUp();
    if (IsSkipped()) return;
    giOnLine = 1;
    clock::SetFixed(QDateTime(QDate(2026, 12, 9), QTime(15, 30, 0)));
    for (int seq : {1, 2, 3, 4, 6})
      Exec("INSERT INTO GdsCode (GcdKey, GcdNo, GcdName) VALUES (?, ?, 'x')", {seq, 990990000 + seq});
    Exec("INSERT INTO GdsCode (GcdKey, GcdNo, GcdName) VALUES (2612091530, 1, 'taken key')");
  }
  static void Type(frmGdsNew &f, const QString &name, const QString &meip, const QString &tax) {
    f.txtGcdName->setText(name);
    f.txtGcdKyg->setText("1kg");
    f.txtGcdTax->setText(tax);
    f.txtGcdMeip->setText(meip);
    f.txtGcdDanga->setText("1500");
    f.txtGcdBoxSu->setText("20");
  }
};

}  // namespace

TEST_P(GdsNew, SavesTheGoodsBarcodeAndNameRowsInOneGo) {
  frmGdsNew f;
  f.txtGcdBarCode->setText("2000099000057");
  Type(f, "할머니's 떡", "1,001", "0");
  ASSERT_TRUE(f.cmdSave_Click());
  EXPECT_EQ(f.txtGcdNo3->text(), "5");
  auto rs = goDbMain.OpenRecordset("SELECT * FROM GdsCode WHERE GcdNo = 990990005");
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(NzCur(rs.Field("GcdKey")), NzCur("2612091531")) << "15:30 was taken";
  EXPECT_EQ(NzStr(rs.Field("GcdName")), "할머니's 떡");
  EXPECT_EQ(NzCur(rs.Field("GcdDanga")), Currency::Won(1102));
  EXPECT_EQ(NzCur(rs.Field("GcdMeip")), Currency::Won(1001));
  EXPECT_EQ(NzCur(rs.Field("GcdMech")), Currency::Won(1500));
  EXPECT_TRUE(rs.Field("GcdMech2").isNull());
  EXPECT_EQ(Count("BarCode", "BarBarCode = '2000099000057' AND BarGdsKey = 2612091531"), 1);
  EXPECT_EQ(Count("GdsName", "GnaGdsName = '할머니''s 떡 1kg'"), 1);
}

TEST_P(GdsNew, RefusedOfflineAndOverWidthWithNothingWritten) {
  const int before = Count("GdsCode");
  frmGdsNew f;
  f.txtGcdBarCode->setText("20000990000571");  // 14 characters
  Type(f, "떡", "1000", "1");
  giOnLine = 2;
  dialogs::Script s;
  EXPECT_FALSE(f.cmdSave_Click());
  giOnLine = 1;
  EXPECT_FALSE(f.cmdSave_Click());
  f.txtGcdBarCode->setText("2000099000057");
  f.txtGcdName->setText(QString(26, QChar(u'가')));
  EXPECT_FALSE(f.cmdSave_Click());
  EXPECT_EQ(s.Texts(), QStringList({"오프라인중에는 신규상품 등록이 되지 않습니다.",
                                    "바 코 드: 은(는) 13바이트까지 입력할 수 있습니다",
                                    "상 품 명: 은(는) 50바이트까지 입력할 수 있습니다"}));
  EXPECT_EQ(s.Log()[0].title, "오프라인 정보");
  EXPECT_EQ(Count("GdsCode"), before);
  EXPECT_EQ(Count("BarCode") + Count("GdsName"), 0);
  EXPECT_EQ(f.txtGcdMeip->text(), "1,000") << "what was typed stays";

  // A failing insert, the last one, rolls everything back.
  f.txtGcdName->setText("떡");
  goDbMain.Execute("DROP TABLE GdsName");
  EXPECT_FALSE(f.cmdSave_Click());
  EXPECT_TRUE(s.Texts().last().startsWith("오류번호 : "));
  EXPECT_EQ(Count("GdsCode"), before);
  EXPECT_EQ(Count("BarCode"), 0);
}

// Goods the main database already holds under the barcode, as a goods row or a barcode row
// (registered by another checkout, or not found because the sale could not read the goods),
// are not registered again: the save says so, writes nothing and the form stays as typed.
TEST_P(GdsNew, ABarcodeAlreadyOnFileIsRefusedWithNothingWritten) {
  const struct {
    const char *what, *row;
  } cases[] = {
      {"goods row", "INSERT INTO GdsCode (GcdKey, GcdNo, GcdName, GcdBarCode) "
                    "VALUES (77, 77, '떡', '2000099000057')"},
      {"barcode row", "INSERT INTO BarCode (BarBarCode, BarGubun, BarGdsKey) VALUES ('2000099000057', 0, 77)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DELETE FROM GdsCode WHERE GcdKey = 77");
    Exec("DELETE FROM BarCode");
    Exec(c.row);
    const int goods = Count("GdsCode"), barcodes = Count("BarCode");
    frmGdsNew f;
    f.txtGcdBarCode->setText("2000099000057");
    Type(f, "떡", "1000", "0");
    dialogs::Script s;
    EXPECT_FALSE(f.cmdSave_Click());
    EXPECT_EQ(s.Texts(), QStringList{"바코드 2000099000057 은(는) 이미 등록된 상품입니다."});
    EXPECT_EQ(s.Log().value(0).title, "신규상품등록");
    EXPECT_EQ(Count("GdsCode"), goods);
    EXPECT_EQ(Count("BarCode"), barcodes);
    EXPECT_EQ(Count("GdsName"), 0);
    EXPECT_EQ(f.txtGcdNo3->text(), "1") << "no number was taken";
    EXPECT_EQ(f.txtGcdMeip->text(), "1,000");
  }
}

// Another checkout saving goods between the save's check and its insert: its goods of the
// same barcode are refused in the same words as goods on file, whether they took the key this
// save was about to write (a duplicate key) or another one, with nothing of this save
// written; its goods of another barcode under that key only send this save on to the next key.
TEST_P(GdsNew, GoodsAnotherCheckoutSavesMeanwhileAreRefusedInWords) {
  const struct {
    const char *what, *row;
    bool refused;
  } cases[] = {
      {"same barcode, same key", "INSERT INTO GdsCode (GcdKey, GcdNo, GcdName, GcdBarCode) "
                                 "VALUES (2612091531, 77, '떡', '2000099000057')", true},
      {"same barcode, other key", "INSERT INTO GdsCode (GcdKey, GcdNo, GcdName, GcdBarCode) "
                                  "VALUES (77, 77, '떡', '2000099000057')", true},
      {"barcode row", "INSERT INTO BarCode (BarBarCode, BarGubun, BarGdsKey) VALUES ('2000099000057', 0, 77)",
       true},
      {"other barcode, same key", "INSERT INTO GdsCode (GcdKey, GcdNo, GcdName, GcdBarCode) "
                                  "VALUES (2612091531, 77, '빵', '2000099000064')", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Exec("DELETE FROM GdsCode WHERE GcdKey IN (77, 2612091531, 2612091532)");
    Exec("DELETE FROM BarCode");
    Exec("DELETE FROM GdsName");
    const int goods = Count("GdsCode");
    int calls = 0;
    goods::SetNewGoodsInsertHook([&] {
      if (calls++ == 0) Exec(c.row);
    });
    frmGdsNew f;
    f.txtGcdBarCode->setText("2000099000057");
    Type(f, "떡", "1000", "0");
    dialogs::Script s;
    const bool saved = f.cmdSave_Click();
    goods::SetNewGoodsInsertHook({});
    EXPECT_EQ(saved, !c.refused);
    if (c.refused) {
      EXPECT_EQ(s.Texts(), QStringList{"바코드 2000099000057 은(는) 이미 등록된 상품입니다."});
      EXPECT_EQ(s.Log().value(0).title, "신규상품등록");
      EXPECT_EQ(s.Log().value(0).icon, dialogs::Icon::Exclamation);
      EXPECT_EQ(Count("GdsCode"), goods);
      EXPECT_EQ(Count("GdsName"), 0);
      EXPECT_EQ(f.txtGcdNo3->text(), "1") << "no number was taken";
      EXPECT_EQ(f.txtGcdMeip->text(), "1,000");
    } else {
      EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(Count("GdsCode", "GcdKey = 2612091532 AND GcdBarCode = '2000099000057'"), 1);
      EXPECT_EQ(Count("BarCode", "BarBarCode = '2000099000057' AND BarGdsKey = 2612091532"), 1);
      EXPECT_EQ(Count("GdsName"), 1);
    }
    EXPECT_EQ(Count("BarCode", "BarGdsKey <> 77"), c.refused ? 0 : 1);
  }
}

TEST_P(GdsNew, BoxesFilterAmountsTaxAndMoveOnEnter) {
  frmGdsNew f;
  f.show();
  QApplication::setActiveWindow(&f);
  EXPECT_EQ(QApplication::focusWidget(), f.txtGcdName);
  QTest::keyClicks(f.txtGcdName, "bread");
  EXPECT_EQ(f.txtGcdName->text(), "bread") << "the $ started selected";
  QTest::keyClick(f.txtGcdName, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.txtGcdKyg);
  QTest::keyClick(f.txtGcdKyg, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), f.txtGcdName);
  f.txtGcdMeip->setFocus();
  QTest::keyClicks(f.txtGcdMeip, "12a3");
  EXPECT_EQ(f.txtGcdMeip->text(), "123");
  f.txtGcdMeip->setText("1234567");
  EXPECT_EQ(f.txtGcdMeip->text(), "1,234,567");
  f.txtGcdMeip->setText("0");
  EXPECT_EQ(f.txtGcdMeip->text(), "");
  f.txtGcdTax->setText("2");
  EXPECT_EQ(f.txtGcdTax->text(), "");
  f.txtGcdTax->setText("1");
  EXPECT_EQ(f.txtGcdTax->text(), "1");
  QTest::keyClick(f.txtGcdName, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
}

// Ten digits put into an amount box keep all ten once the separators are in.
TEST_P(GdsNew, AFormattedAmountIsNeverCutToTheTypingWidth) {
  frmGdsNew f;
  f.txtGcdBarCode->setText("2000099000057");
  Type(f, "떡", "1234567890", "1");
  EXPECT_EQ(f.txtGcdMeip->text(), "1,234,567,890");
  ASSERT_TRUE(f.cmdSave_Click());
  EXPECT_EQ(NzCur(Value("SELECT GcdMeip FROM GdsCode WHERE GcdNo = 990990005")), NzCur("1234567890"));
}

// What is pasted reaches the save's amount check as it was pasted: a sign, twenty digits or
// a letter are refused by name with nothing written, never rewritten into an amount that
// passes. A clean amount is grouped and saved.
TEST_P(GdsNew, APastedAmountIsCheckedAsItWasPasted) {
  const QString refused = "박스수량: 0 ~ 922,337,203,685,477 사이의 금액을 입력하세요";
  const struct {
    const char *pasted, *shown;
    std::optional<int64_t> saved;
  } cases[] = {{"-99999", "-99999", std::nullopt},
               {"12345678901234567890", "12345678901234567890", std::nullopt},
               {"12a3", "12a3", std::nullopt},
               {"1234567", "1,234,567", 1234567},
               {"922337203685477", "922,337,203,685,477", 922337203685477}};
  for (const auto &c : cases) {
    Exec("DELETE FROM GdsCode WHERE GcdNo = 990990005");
    Exec("DELETE FROM BarCode");
    Exec("DELETE FROM GdsName");
    frmGdsNew f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.txtGcdBarCode->setText("2000099000057");
    Type(f, "떡", "1000", "0");
    QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    f.txtGcdBoxSu->setFocus();
    f.txtGcdBoxSu->selectAll();
    QTest::keyClick(f.txtGcdBoxSu, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.txtGcdBoxSu->text(), c.shown) << c.pasted;
    dialogs::Script s;
    EXPECT_EQ(f.cmdSave_Click(), c.saved.has_value()) << c.pasted;
    EXPECT_EQ(s.Texts(), c.saved ? QStringList() : QStringList{refused}) << c.pasted;
    const QVariant boxSu = Value("SELECT GcdBoxSu FROM GdsCode WHERE GcdNo = 990990005");
    if (c.saved)
      EXPECT_EQ(NzCur(boxSu), *Currency::FromWhole(*c.saved)) << c.pasted;
    else
      EXPECT_FALSE(boxSu.isValid()) << c.pasted;
    EXPECT_EQ(Count("BarCode") + Count("GdsName"), c.saved ? 2 : 0) << c.pasted;
  }
}

// Typing takes digits only, up to ten characters with the separators.
TEST_P(GdsNew, TypingTakesDigitsUpToTheBoxWidth) {
  frmGdsNew f;
  f.show();
  QApplication::setActiveWindow(&f);
  f.txtGcdDanga->setFocus();
  QTest::keyClicks(f.txtGcdDanga, "-1.2e34567890123");
  EXPECT_EQ(f.txtGcdDanga->text(), "12,345,678");
  f.txtGcdDanga->selectAll();
  QTest::keyClicks(f.txtGcdDanga, "5");
  EXPECT_EQ(f.txtGcdDanga->text(), "5") << "a selection is typed over";
}

// A purchase price from the web lookup whose VAT price leaves the money range is refused by
// name: no goods row, no barcode, no name. Tax-free, the same price fits.
TEST_P(GdsNew, APriceWhoseVatPriceLeavesTheMoneyRangeIsRefused) {
  const int before = Count("GdsCode");
  frmGdsNew f;
  f.txtGcdBarCode->setText("2000099000057");
  Type(f, "떡", "", "0");
  dialogs::Script s;
  s.OnForm("XgsViewFrm", [](QWidget &w) {
    gcXgsViewMeip = NzCur("900000000000000");
    giHelpRet = 1;
    static_cast<QDialog &>(w).accept();
  });
  f.ViewPrisCmd->click();
  EXPECT_EQ(f.txtGcdMeip->text(), "900,000,000,000,000");
  EXPECT_FALSE(f.cmdSave_Click());
  EXPECT_EQ(s.Texts(), QStringList{"매입단가: 0 ~ 838,488,366,986,797 사이의 금액을 입력하세요"});
  EXPECT_EQ(Count("GdsCode"), before);
  EXPECT_EQ(Count("BarCode") + Count("GdsName"), 0);

  f.txtGcdTax->setText("1");
  ASSERT_TRUE(f.cmdSave_Click());
  EXPECT_EQ(NzCur(Value("SELECT GcdDanga FROM GdsCode WHERE GcdNo = 990990005")), NzCur("900000000000000"));
}

INSTANTIATE_TEST_SUITE_P(Engines, GdsNew, ORV_BOTH_ENGINES);
