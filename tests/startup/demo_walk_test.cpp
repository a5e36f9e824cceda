// The demo shop walked through the real screens after the demo login: what a newcomer
// tries first must work on the rows the demo ships.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include "checkout/checkout_globals.h"
#include "checkout/frmOiReturn.h"
#include "checkout/frmOisang.h"
#include "checkout/frmWait.h"
#include "chit/records.h"
#include "closing/frmTerminate.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/text_format.h"
#include "core/values.h"
#include "goods/frmGdsNew.h"
#include "goods/frmHabGum.h"
#include "goods/frmTrsIODay.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/list_grid.h"
#include "platform/printer_port.h"
#include "platform/settings_store.h"
#include "sale/frmMain.h"
#include "sale/sale_calc.h"
#include "sale/sale_dialogs.h"
#include "login_fixture.h"
#include "sale_keys.h"

using namespace orv;
using namespace orv::money;
using dialogs::Script;

namespace {

class DemoWalkTest : public orvtest::LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    MakeDemo();
    OpenSaleScreen(m);
  }
  QWidget *Focus() { return orvtest::SaleFocus(m); }
  void Press(Qt::Key key) { orvtest::SalePress(m, key); }
  void Type(const QString &s) { orvtest::SaleType(m, s); }
  void Enter(const QString &code) { orvtest::SaleEnter(m, code); }
  QString Cell(int row, int col) const { return m->vaSpread1->CellValue(row, col).trimmed(); }
  static int Rows(db::Connection &c, const QString &sql) { return c.OpenRecordset(sql).RecordCount(); }
  static QString YyMm() { return QString::number(giWrkYear % 100 * 100 + giWrkMonth).rightJustified(4, '0'); }
  // 8809990000012 registered at the till as 보리차 (1,800) when it matches nothing, each
  // sale paid in cash by the keys and its receipt printed.
  static void RegisterAndPayInCash(Script &s) {
    s.OnForm("frmGdsNew", [](QWidget &w) {
      auto &f = static_cast<frmGdsNew &>(w);
      f.txtGcdName->setText(QStringLiteral("보리차"));
      f.txtGcdKyg->setText("1L");
      f.txtGcdMeip->setText("1200");
      f.txtGcdDanga->setText("1800");
      EXPECT_TRUE(f.cmdSave_Click());
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) {
      QApplication::processEvents();
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Return);
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation
      for (Qt::Key k : {Qt::Key_F2, Qt::Key_Return, Qt::Key_Return}) {  // cash, the amount, 저장
        QWidget *at = QApplication::focusWidget();
        ASSERT_TRUE(at && at->window() == &w);
        QTest::keyClick(at, k);
        QApplication::processEvents();
      }
    });
  }

  frmMain *m = nullptr;
};

TEST_F(DemoWalkTest, ScaleOpenPriceAndHotKeyCodesBecomePricedLines) {
  Script s;
  s.OnForm("frmGdsSelect", [](QWidget &f) { static_cast<frmGdsSelect &>(f).GdsNameCmd_Click(2); });
  struct Case {
    QString typed;  // Enter follows unless it is a single hot-key letter
    QString gdsKey;
    QString price;  // "" where the list price is not the point
  } cases[] = {
      {"2100001128005", "25", "12800"},  // narrow scale code: 삼겹살, amount 12,800
      {"2200020159001", "26", "15900"},  // wide scale code: 불고기
      {"21-1-8450", "25", "8450"},       // typed with dashes
      {"8800000035000", "28", "3500"},   // the open-price goods of 8800000…
      {"w", "7", ""},                    // hot key w: 새우깡
      {"q", "29", ""},                   // hot key q, a pack: its button 2 is the five-pack
      {"1013", "3", ""},                 // the hot key's number: 코카콜라
  };
  int row = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    if (c.typed.size() == 1)
      Type(c.typed);
    else
      Enter(c.typed);
    EXPECT_EQ(Cell(row, ColGdsKey), c.gdsKey);
    if (!c.price.isEmpty()) {
      EXPECT_EQ(Cell(row, ColPrice), c.price);
    }
    ++row;
  }
  EXPECT_EQ(s.Log().size(), 1);  // the pack chooser, nothing else
}

TEST_F(DemoWalkTest, PgDnOnAnEmptyGridListsTheHeldSalesAndEnterRecallsOne) {
  Script s;
  QStringList listed;
  s.OnForm("frmWait", [&](QWidget &w) {
    auto &f = static_cast<checkout::frmWait &>(w);
    for (int r = 1; r <= f.vaSpread1->MaxRows(); ++r)
      listed << f.vaSpread1->CellValue(r, 1) + " " + f.vaSpread1->CellValue(r, 5) + " " +
                    f.vaSpread1->CellValue(r, 6);
    f.vaSpread1->table()->setFocus();
    QTest::keyClick(f.vaSpread1->table(), Qt::Key_Return);  // the newest, 11:05
  });
  Press(Qt::Key_PageDown);
  EXPECT_EQ(listed, QStringList({QStringLiteral("11:05:03  계란 30구 특란 외"),
                                 QStringLiteral("10:12:30 홍길동 초코파이 12개입 외")}));
  EXPECT_EQ(Cell(1, ColGdsKey), "3");
  EXPECT_EQ(Cell(2, ColGdsKey), "11");
  EXPECT_EQ(m->lblHabGum->text(), "12,500");
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
}

// A chit recalled with Del shows the supply value and tax it was saved with: the sale screen
// splits the total the same way when it saves it. Every chit head the demo ships holds the
// split the screen would give its total.
TEST_F(DemoWalkTest, ARecalledChitShowsTheSplitItHolds) {
  const QString chits = "PanChit" + YyMm();
  for (const char *no : {"171210", "171710"}) {
    SCOPED_TRACE(no);
    auto rs = goDbMain.OpenRecordset("Select PctGum, PctBuga From " + chits + " Where " +
                                     orvtest::ChitWhere("Pct", no, 1));
    ASSERT_EQ(rs.RecordCount(), 1);
    Press(Qt::Key_Delete);
    QTest::keyClicks(m->txtChtNoX, no);
    QTest::keyClick(m->txtChtNoX, Qt::Key_Return);
    EXPECT_EQ(m->lblKongSum->text().toStdString(), FmtAmt(NzCur(rs.Field("PctGum")), 0).toStdString());
    EXPECT_EQ(m->lblBugaSum->text().toStdString(), FmtAmt(NzCur(rs.Field("PctBuga")), 0).toStdString());
    m->cmdCancel->click();
    QApplication::processEvents();
  }

  // Table, connection, and the columns of total, tax-free sum, supply value and tax.
  const struct {
    QString table;
    db::Connection *conn;
    const char *hab, *ntx, *supply, *tax;
  } heads[] = {
      {chits, &goDbMain, "PctHab", "PctNtx", "PctGum", "PctBuga"},
      {"PanChitT" + YyMm(), &goDbPos, "PctHab", "PctNtx", "PctGum", "PctBuga"},
      {"WatChitT", &goDbPos, "WctHab", "WctNtx", "WctGum", "WctTax"},
      {"BdlChit", &goDbPos, "BctHab", "BctNtx", "BctGum", "BctTax"},
  };
  int checked = 0;
  for (const auto &h : heads) {
    auto rs = h.conn->OpenRecordset(QStringLiteral("Select %1, %2, %3, %4 From %5")
                                        .arg(h.hab, h.ntx, h.supply, h.tax, h.table));
    for (; !rs.Eof(); rs.MoveNext(), ++checked) {
      const Currency hab = NzCur(rs.Field(h.hab)), ntx = NzCur(rs.Field(h.ntx));
      Currency supply, vat;
      sale::SupplyAndVat(hab, ntx, supply, vat);
      const std::string at = h.table.toStdString() + " total " + hab.ToPlainText().toStdString();
      EXPECT_EQ(NzCur(rs.Field(h.supply)).ToPlainText().toStdString(), supply.ToPlainText().toStdString()) << at;
      EXPECT_EQ(NzCur(rs.Field(h.tax)).ToPlainText().toStdString(), vat.ToPlainText().toStdString()) << at;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST_F(DemoWalkTest, AHeldSalesDeliveryChitPrintsAndIsRecordedInTheMainDatabase) {
  Script s;
  s.OnForm("frmWait", [&](QWidget &w) {
    auto &f = static_cast<checkout::frmWait &>(w);
    QTest::keyClick(f.vaSpread1->table(), Qt::Key_F4);  // down to the lines
    QTest::keyClick(f.vaSpread2->table(), Qt::Key_F8);  // the first line marked
    QTest::keyClick(f.vaSpread2->table(), Qt::Key_Return);
  });
  Press(Qt::Key_PageDown);
  EXPECT_EQ(Rows(goDbMain, "Select * From DlvChit" + YyMm()), 1);
  EXPECT_GT(QFileInfo(dir_->filePath("LPT1.prn")).size(), 0);
  EXPECT_EQ(Cell(1, ColGdsKey), "");  // printed, not recalled
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
}

TEST_F(DemoWalkTest, CreditListAndThePartnersCollectionWithItsFigures) {
  Script s;
  QStringList credit;
  s.OnForm("frmOisang", [&](QWidget &w) {
    auto &f = static_cast<checkout::frmOisang &>(w);
    for (int r = 1; r <= f.vaSpread1->MaxRows(); ++r)
      credit << f.vaSpread1->CellValue(r, 1) + " " + f.vaSpread1->CellValue(r, 4) +
                    (f.vaSpread1->table()->item(r - 1, 0)->foreground().color() == QColor(255, 192, 128)
                         ? " card"
                         : "");
    f.reject();
  });
  Enter("3000");
  EXPECT_EQ(credit, QStringList({"111510 27800 card", "93010 32900"}));

  // The member's card brings his partner along; 5000 then goes straight to its collection.
  Enter("2900000010064");
  EXPECT_EQ(gtCstCode.CcdName, QStringLiteral("최사장"));
  EXPECT_EQ(m->txtTrsNo->text(), "1002");
  QStringList figures;
  s.OnForm("frmOiReturn", [&](QWidget &w) {
    auto &f = static_cast<checkout::frmOiReturn &>(w);
    figures << f.windowTitle() << f.lblTsName->text() << f.txtBefore->text() << f.txtNow->text()
            << f.txtOiHab->text() << f.txtResent->text();
    QTest::keyClicks(f.txtOiIpgum, "20000");
    QTest::keyClick(f.txtOiIpgum, Qt::Key_Return);
  });
  Enter("5000");
  // Collected this month: 30,000 earlier and the day's open 20,000.
  EXPECT_EQ(figures, QStringList({QStringLiteral("외매회수"), QStringLiteral("중앙식당"), "100,000",
                                  "50,700", "50,000", "100,700"}));
  const QString yymm = YyMm();
  EXPECT_EQ(Rows(goDbMain, "Select * From PanChit" + yymm + " Where PctSss2 = 9"), 3);
  // The demo's collection earlier in the month (closed), its open one of the day, and this.
  EXPECT_EQ(Rows(goDbPos, "Select * From PanChitT" + yymm + " Where PctSss2 = 9"), 3);
  // A collection earns points here: 20 for 20,000 won.
  db::Recordset cst = goDbMain.OpenRecordset("Select ccdJumsu From CstCode Where ccdKey = 6");
  EXPECT_EQ(NzCur(cst.Field("ccdJumsu")), Currency::Won(1220));
  EXPECT_EQ(m->txtTrsNo->text(), "88000");
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
}

TEST_F(DemoWalkTest, TheClosingScreenShowsTheDayAndTheResetClosesIt) {
  Script s;
  QStringList seen;
  s.OnForm("frmTerminate", [&](QWidget &w) {
    auto &f = static_cast<closing::frmTerminate &>(w);
    f.Form_Activate();
    seen << f.txtInitGum->text() << f.txtMidGum->text() << f.txtPctHab->text()
         << f.txtOiReturn->text() << f.lblLoad->text() << f.txtPctMoney->text()
         << f.txtNowMoney->text() << f.txtRealMoney->text() << f.txtRealCard->text()
         << f.txtRealSang->text();
    EXPECT_GT(f.vaSpread1->MaxRows(), 0);
    {
      Script reset;
      reset.Yes().Input("1234");
      f.cmdDelete_Click();
      EXPECT_TRUE(reset.Texts().size() == 1) << reset.Texts().join(" | ").toStdString();
    }
    seen << f.txtInitGum->text() << f.txtPctHab->text() << QString::number(f.vaSpread1->MaxRows());
    f.reject();
  });
  m->cmdTerMinate->click();
  // The README's figures of the demo day.
  EXPECT_EQ(seen, QStringList({"100,000", "50,000", "135,400", "20,000", "O", "15,900", "154,700",
                               "72,900", "76,800", "5,000", "0", "0", "0"}));
  EXPECT_EQ(Rows(goDbPos, "Select * From WatChitT"), 0);
  EXPECT_EQ(Rows(goDbMain, "Select * From TemData"), 1);
  EXPECT_EQ(Rows(goDbPos, "Select * From TemData"), 0) << "sent at once when online";
}

// The POS database's goods copy lags the main database's until the next code copy: goods
// registered at the till and sold the same day show whole in the closing screen all the same.
TEST_F(DemoWalkTest, GoodsRegisteredAtTheTillShowWholeInTheClosingScreen) {
  Script s;
  RegisterAndPayInCash(s);
  Enter("8809990000012");
  Enter("8809990000012");
  giCashSaved = 0;
  Press(Qt::Key_Return);
  ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();

  QStringList row;
  s.OnForm("frmTerminate", [&](QWidget &w) {
    auto &f = static_cast<closing::frmTerminate &>(w);
    f.Form_Activate();
    for (int r = 1; r <= f.vaSpread1->MaxRows(); ++r)
      if (f.vaSpread1->CellValue(r, 4) == "1800" && f.vaSpread1->CellValue(r, 3) == "1")
        row << f.vaSpread1->CellValue(r, 1) << f.vaSpread1->CellValue(r, 2);
    f.reject();
  });
  m->cmdTerMinate->click();
  EXPECT_EQ(row.join(" ").toStdString(), "8809990000012 보리차[1L]");
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
}

// The amounts of a printed closing report: each section's rows added up under its
// heading, and the totals it prints.
struct PrintedClosing {
  QMap<QString, Currency> sections;
  QMap<QString, QStringList> names;
  Currency saleTotal, returned, coupons;
};

Currency Amount(QString text) { return NzCur(text.remove(',')); }

PrintedClosing ReadPrinted(const QString &text) {
  PrintedClosing out;
  QString heading;
  for (const QString &raw : text.split("\r\n")) {
    const QString line = raw.trimmed();
    if (line.startsWith("[ ")) {
      heading = line;
      out.sections[heading] = Currency();
      continue;
    }
    if (line.startsWith("---") || line.startsWith("===")) heading.clear();
    if (!heading.isEmpty() && !line.isEmpty()) {
      out.sections[heading] += Amount(line.section(' ', -1));
      out.names[heading] << line.section(' ', 0, 0);
    }
    static const QRegularExpression total(QStringLiteral("판매합계 :\\s+([-\\d,]+)"));
    static const QRegularExpression back(QStringLiteral("\\(반품 ~\\) :\\s+\\d+\\s+([-\\d,]+)"));
    static const QRegularExpression cms(QStringLiteral("\\(쿠폰 ~\\) :\\s+[-\\d]+\\s+([-\\d,]+)"));
    if (auto m = total.match(raw); m.hasMatch()) out.saleTotal = Amount(m.captured(1));
    if (auto m = back.match(raw); m.hasMatch()) out.returned = Amount(m.captured(1));
    if (auto m = cms.match(raw); m.hasMatch()) out.coupons = Amount(m.captured(1));
  }
  return out;
}

// Goods registered at the till are in the main database only until the next code copy: sold
// and taken back the same day, the printed closing report (F7) lists them in every section
// whose total counts them.
TEST_F(DemoWalkTest, GoodsRegisteredAtTheTillAreInEverySectionOfThePrintedClosing) {
  QList<QByteArray> jobs;
  printer_port::SetCaptureSink(
      [&](printer_port::Kind, const QString &, const QByteArray &b) { jobs << b; });
  struct SinkOff {
    ~SinkOff() { printer_port::SetCaptureSink({}); }
  } sinkOff;
  Script s;
  RegisterAndPayInCash(s);
  Enter("8809990000012");  // registered
  Enter("8809990000012");  // sold
  giCashSaved = 0;
  Press(Qt::Key_Return);
  ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  Press(Qt::Key_F12);  // return mode
  Enter("8809990000012");
  giCashSaved = 0;
  Press(Qt::Key_Return);
  ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  Press(Qt::Key_F12);

  for (int n = 1; n <= 5; ++n) settings_store::SaveSetting(QString("PosSalePrn%1").arg(n), "1");
  settings_store::SaveSetting("PosSalePrn8", "0");
  orvtest::AtTheClosing(m, s, [&](closing::frmTerminate &, const std::function<void()> &f7) {
    jobs.clear();
    f7();
  });
  ASSERT_EQ(jobs.size(), 1) << s.Texts().join(" | ").toStdString();
  const PrintedClosing p = ReadPrinted(codepage::Decode(jobs[0]));
  EXPECT_EQ(p.saleTotal, Currency::Won(135400));
  for (const char *heading :
       {"[ 매입처 매출현황 ]", "[ 부문1 매출현황 ]", "[ 부문2 매출현황 ]", "[ 부문3 매출현황 ]"})
    EXPECT_EQ(p.sections.value(QString::fromUtf8(heading)), p.saleTotal) << heading;
  const QString returns = QStringLiteral("[ 반품상품 내역 ]");
  EXPECT_EQ(p.returned, Currency::Won(-3600));
  EXPECT_EQ(p.sections.value(returns), p.returned);
  EXPECT_EQ(p.names.value(returns), QStringList({"신라면", "보리차"}));
  EXPECT_EQ(p.sections.value(QStringLiteral("[ 쿠폰판매 내역 ]")), p.coupons);
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
}

// The demo's two databases agree on the day's chits, as a shop that saved them online holds
// them; a sale rung up in a minute whose clock number the day has taken gets the next free
// number, the same in both and on its receipt.
TEST_F(DemoWalkTest, TheDaysChitsAgreeAndASaleHasOneNumberInBothAndOnItsReceipt) {
  const QString day = QDate::currentDate().toString("yyyyMMdd");
  auto chits = [&](db::Connection &c, const QString &table) {
    QStringList out;
    for (db::Recordset rs = c.OpenRecordset("Select PctChtNo, PctHab From " + table + YyMm() +
                                            " Where PctDate='" + day + "' Order By PctChtNo");
         !rs.Eof(); rs.MoveNext())
      out << NzStr(rs.Field(0)) + " " + NzCur(rs.Field(1)).ToPlainText();
    return out;
  };
  const QStringList before = chits(goDbPos, "PanChitT");
  EXPECT_EQ(chits(goDbMain, "PanChit"), before);
  ASSERT_TRUE(before.contains("120010 2700")) << before.join(", ").toStdString();

  QList<QByteArray> jobs;
  printer_port::SetCaptureSink(
      [&](printer_port::Kind, const QString &, const QByteArray &b) { jobs << b; });
  struct Restore {
    ~Restore() {
      printer_port::SetCaptureSink({});
      clock::Reset();
    }
  } restore;
  clock::SetFixed(QDateTime(QDate::currentDate(), QTime(12, 0, 30)));
  Script s;
  s.OnForm("frmPrintOnOff", [](QWidget &w) {
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_PageUp);
  });
  s.OnForm("frmCash", [](QWidget &w) {
    QApplication::processEvents();
    for (Qt::Key k : {Qt::Key_F2, Qt::Key_Return, Qt::Key_Return}) {
      QWidget *at = QApplication::focusWidget();
      ASSERT_TRUE(at && at->window() == &w);
      QTest::keyClick(at, k);
      QApplication::processEvents();
    }
  });
  Enter("8801043014809");  // 신라면
  giCashSaved = 0;
  Press(Qt::Key_Return);
  ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();

  const QStringList after = chits(goDbPos, "PanChitT");
  EXPECT_EQ(chits(goDbMain, "PanChit"), after);
  QStringList added = after;
  for (const QString &c : before) added.removeOne(c);
  ASSERT_EQ(added.size(), 1) << after.join(", ").toStdString();
  EXPECT_TRUE(added[0].startsWith("120011 ")) << added[0].toStdString();
  ASSERT_FALSE(jobs.isEmpty());
  EXPECT_TRUE(codepage::Decode(jobs.last()).contains("120011")) << "the receipt's number";
}

// Amounts compared as the screens show them, so that a failure names them.
#define EXPECT_MONEY(a, b) EXPECT_EQ((a).ToPlainText().toStdString(), (b).ToPlainText().toStdString())

// A chit head of one database with its list row and the total of its goods lines.
struct StoredChit {
  QMap<QString, QString> head;  // every column, NULL, 0 and "" alike empty
  QString list, goods;          // the list row and the goods lines, as text
  Currency hab, tax, ntx, rGum, cGum, money, card, cSobi, oisang, sss4, custMoney, goodsSum;
  int psn = 0, sss2 = 0, sss3 = 0, hour = -1;
  bool listed = false, sent = false;
};

QString Plain(const QVariant &v) {
  const QString t = NzStr(v).trimmed();
  bool number = false;
  t.toDouble(&number);
  if (!number) return t;
  const QString n = NzCur(v).ToPlainText();
  return n == "0" ? QString() : n;
}

QString RowText(const db::Recordset &rs) {
  QStringList out;
  for (int i = 0; i < rs.FieldCount(); ++i) out << rs.FieldName(i).toLower() + "=" + Plain(rs.Field(i));
  return out.join(' ');
}

// The work month's chits of a database by "date/number": PanChit or, on the POS database,
// its copies PanChitT.
QMap<QString, StoredChit> ReadChits(db::Connection &c, const QString &yymm, bool pos) {
  const QString t = pos ? "T" : "";
  QMap<QString, StoredChit> out;
  for (db::Recordset rs = c.OpenRecordset("Select * From PanChit" + t + yymm); !rs.Eof(); rs.MoveNext()) {
    StoredChit ch;
    for (int i = 0; i < rs.FieldCount(); ++i) ch.head[rs.FieldName(i).toLower()] = Plain(rs.Field(i));
    auto cur = [&](const char *f) { return NzCur(rs.Field(QLatin1String(f))); };
    ch.hab = cur("PctHab");
    ch.tax = cur("PctTax");
    ch.ntx = cur("PctNtx");
    ch.rGum = cur("PctRGum");
    ch.cGum = cur("PctCGum");
    ch.money = cur("PctMoney");
    ch.card = cur("PctCard");
    ch.cSobi = cur("PctCSobi");
    ch.oisang = cur("PctOisang");
    ch.sss4 = cur("PctSss4");
    ch.psn = int(cur("PctPsnKey").RoundToInt());
    ch.sss2 = int(cur("PctSss2").RoundToInt());
    ch.sss3 = int(cur("PctSss3").RoundToInt());
    ch.sent = cur("PctJunsong") == Currency::Won(1);
    const QString time = NzStr(rs.Field("PctWrttime")).trimmed();
    if (time.size() == 6) ch.hour = time.left(2).toInt();
    const QString where =
        " Where " + orvtest::ChitWhere("Pcl", Plain(rs.Field("PctChtNo")), int(NzCur(rs.Field("PctPosNo")).RoundToInt()),
                                       NzStr(rs.Field("PctDate")).trimmed());
    db::Recordset l = c.OpenRecordset("Select * From PanList" + t + yymm + where);
    ch.listed = l.RecordCount() == 1;
    if (ch.listed) {
      ch.list = RowText(l);
      ch.custMoney = NzCur(l.Field("PclGum05"));
    }
    // The goods rows carry no till.
    const QString gw = " Where " + orvtest::ChitWhere("Pcg", Plain(rs.Field("PctChtNo")), 0,
                                                     NzStr(rs.Field("PctDate")).trimmed());
    for (db::Recordset g = c.OpenRecordset("Select * From PanGods" + t + yymm + gw + " Order By PcgSeqNo");
         !g.Eof(); g.MoveNext()) {
      ch.goods += RowText(g) + "\n";
      ch.goodsSum += NzCur(g.Field("PcgGum"));
    }
    out[NzStr(rs.Field("PctDate")) + "/" + Plain(rs.Field("PctChtNo"))] = ch;
  }
  return out;
}

// Every chit the demo ships is as the payment screen and the collection save write one: the
// amount received is every tender (the cash with the vouchers in it) and the change what it
// leaves over the total; a collection receives its cash and card; a card tender carries its
// approval; and a sent chit is the same in both databases, the closing's mark aside.
TEST_F(DemoWalkTest, EveryDemoChitIsAsTheTillSavesIt) {
  const QMap<QString, StoredChit> pos = ReadChits(goDbPos, YyMm(), true);
  const QMap<QString, StoredChit> main = ReadChits(goDbMain, YyMm(), false);
  ASSERT_GE(pos.size(), 10);
  int sent = 0;
  for (const auto *db : {&pos, &main}) {
    for (auto it = db->cbegin(); it != db->cend(); ++it) {
      const StoredChit &c = it.value();
      const std::string at = (db == &pos ? "pos " : "main ") + it.key().toStdString();
      if (c.sss2 == 9) {
        EXPECT_TRUE(c.hab.IsZero()) << at;
        EXPECT_MONEY(c.rGum, c.money + c.card) << at;
        EXPECT_TRUE(c.cGum.IsZero()) << at;
      } else {
        EXPECT_MONEY(c.rGum, c.money + c.card + c.cSobi + c.oisang + c.custMoney + c.sss4) << at;
        EXPECT_MONEY(c.cGum, c.rGum - c.hab) << at;
        EXPECT_MONEY(c.tax, c.hab - c.ntx) << at;
        EXPECT_MONEY(c.goodsSum, c.hab) << at;
        EXPECT_TRUE(c.listed) << at;
      }
      if (!c.card.IsZero()) {
        for (const char *f : {"pctcdcomno", "pctcmitno", "pctcmitdate", "pctcardno"})
          EXPECT_FALSE(c.head.value(f).isEmpty()) << at << " " << f;
        // Dated as the demo's card network (First Data) dates its approvals: yymmdd.
        EXPECT_EQ(c.head.value("pctcmitdate").size(), 6) << at;
      }
    }
  }
  for (auto it = pos.cbegin(); it != pos.cend(); ++it) {
    if (!it.value().sent) continue;
    ++sent;
    const std::string at = it.key().toStdString();
    ASSERT_TRUE(main.contains(it.key())) << at;
    const StoredChit &c = it.value(), &m = main[it.key()];
    // The closing marks the checkout's copy alone.
    auto text = [](QMap<QString, QString> head) {
      head.remove("pctsss3");
      QStringList out;
      for (auto f = head.cbegin(); f != head.cend(); ++f) out << f.key() + "=" + f.value();
      return out.join(' ').toStdString();
    };
    EXPECT_EQ(text(c.head), text(m.head)) << at;
    EXPECT_EQ(c.list.toStdString(), m.list.toStdString()) << at;
    EXPECT_EQ(c.goods.toStdString(), m.goods.toStdString()) << at;
  }
  EXPECT_GE(sent, 10);
}

// A printed closing report's figures by their label.
Currency Printed(const QString &report, const QString &label) {
  const QRegularExpression re(QRegularExpression::escape(label) + QStringLiteral(" *([-\\d,]*)"));
  const QRegularExpressionMatch m = re.match(report);
  EXPECT_TRUE(m.hasMatch()) << label.toStdString();
  return Amount(m.captured(1));
}

// The amount of a card section's "총누계:" line (after its count).
Currency CardTotal(const QString &report) {
  static const QRegularExpression re(QStringLiteral("총누계: *[\\d,]+건 *([-\\d,]+)"));
  const QRegularExpressionMatch m = re.match(report);
  EXPECT_TRUE(m.hasMatch());
  return Amount(m.captured(1));
}

// The rows of a printed section, added up.
Currency SectionSum(const QString &report, const QString &heading) {
  return ReadPrinted(report).sections.value(heading);
}

// On the demo day, with a cash sale given change in the hour of the day's collection: the
// closing screen's cash is the cash the chits took in and its balances agree; both printed
// layouts add their tenders up to their sales total; 합계금액 counts each cashier and hour
// as the closing does, a collection's card part apart from the cash.
TEST_F(DemoWalkTest, TheDaysFiguresAddUpOnTheClosingScreenItsReportsAndTheTotals) {
  struct Restore {
    ~Restore() {
      printer_port::SetCaptureSink({});
      clock::Reset();
    }
  } restore;
  QList<QByteArray> jobs;
  printer_port::SetCaptureSink(
      [&](printer_port::Kind, const QString &, const QByteArray &b) { jobs << b; });
  clock::SetFixed(QDateTime(QDate::currentDate(), QTime(15, 30, 0)));
  Script s;
  s.OnForm("frmPrintOnOff", [](QWidget &w) {
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_PageUp);
  });
  s.OnForm("frmCash", [](QWidget &w) {
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "10000");
    for (int i = 0; i < 2; ++i) {  // to 저장, then saved
      QWidget *at = QApplication::focusWidget();
      ASSERT_TRUE(at && at->window() == &w);
      QTest::keyClick(at, Qt::Key_Return);
      QApplication::processEvents();
    }
  });
  Enter("8801043014809");  // 신라면
  giCashSaved = 0;
  Press(Qt::Key_Return);
  ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();

  // What the open chits of 김계산 took in, from the chits themselves.
  const QMap<QString, StoredChit> chits = ReadChits(goDbPos, YyMm(), true);
  Currency takenIn, changeGiven;
  for (const StoredChit &c : chits) {
    if (c.psn != 1 || c.sss3 != 0 || c.sss2 == 9) continue;
    takenIn += c.money - c.cGum;
    changeGiven += c.cGum;
  }
  ASSERT_GT(changeGiven, Currency()) << "the sale got change";

  for (int n = 1; n <= 7; ++n) settings_store::SaveSetting(QString("PosSalePrn%1").arg(n), "1");
  closing::ClosingFigures f;
  QStringList reports;
  orvtest::AtTheClosing(m, s, [&](closing::frmTerminate &t, const std::function<void()> &f7) {
    f = t.Figures();
    for (const char *byTender : {"0", "1"}) {
      settings_store::SaveSetting("PosSalePrn8", byTender);
      jobs.clear();
      f7();
      if (jobs.size() == 1) reports << codepage::Decode(jobs[0]);
    }
  });
  ASSERT_EQ(reports.size(), 2) << s.Texts().join(" | ").toStdString();

  // The closing screen.
  EXPECT_MONEY(f.txtPctMoney, takenIn);
  EXPECT_MONEY(f.txtPctHab, f.txtPctMoney + f.txtPctCard + f.txtPctCSobi + f.txtPctOiSang + f.txtPclGum05 + f.txtDcGum);
  EXPECT_MONEY(f.txtOiReturn, f.txtOiMoney + f.txtOiCard);
  EXPECT_MONEY(f.txtRealCard, f.txtPctCard + f.txtOiCard);
  EXPECT_MONEY(f.txtRealSang, f.txtPclJa + f.txtPclTa);
  EXPECT_MONEY(f.txtNowMoney, f.txtRealMoney + f.txtRealCard + f.txtRealSang + f.txtPclGum05 + f.txtDcGum - f.txtPclGum06);
  EXPECT_MONEY(f.txtRealMoney, f.txtInitGum + takenIn + f.txtOiMoney + f.txtPclGum06 - f.txtPclJa - f.txtPclTa - f.txtMidGum);

  // Both layouts: the tenders add up to the sales total, the sections to their figures.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "standard" : "by tender");
    const QString &r = reports[i];
    const Currency cash = Printed(r, "(현금 +) :");
    EXPECT_MONEY(cash, takenIn);
    const Currency card = Printed(r, i == 0 ? "(신용 -) :" : "신용매출 :");
    const Currency cSobi = Printed(r, i == 0 ? "(사내 -) :" : "사내매출 :");
    const Currency credit = Printed(r, i == 0 ? "(외상 -) :" : "외상매출 :");
    const Currency points = Printed(r, "점 수 계-:");
    const Currency total = Printed(r, i == 0 ? "판매합계 :" : "총 매 출 :");
    EXPECT_MONEY(total, cash + card + cSobi + credit + points + Printed(r, "할인합계 :"));
    if (i == 1) {
      EXPECT_MONEY(Printed(r, "현금매출 :"), cash);
    }
    const Currency oiCash = Printed(r, "> 현금 + :"), oiCard = Printed(r, "> 카드 - :");
    EXPECT_MONEY(Printed(r, "(외회 ?) :"), oiCash + oiCard);
    EXPECT_MONEY(Printed(r, "카 드 계 :"), card + oiCard);
    EXPECT_MONEY(Printed(r, "상 품 계 :"), Printed(r, "> 자사 - :") + Printed(r, "> 타사 - :"));
    EXPECT_MONEY(Printed(r, "현재잔액 :"), Printed(r, "실 현 금 :") + Printed(r, "카 드 계 :") +
                                          Printed(r, "상 품 계 :") + points +
                                          Printed(r, "할인합계 :") - Printed(r, "잔돈적립 :"));
    EXPECT_MONEY(SectionSum(r, QStringLiteral("[ 외상매출내역 ]")), credit);
    EXPECT_MONEY(SectionSum(r, QStringLiteral("[ 외매회수내역 ]")), oiCash + oiCard);
    EXPECT_MONEY(CardTotal(r), card + oiCard);
  }

  // 합계금액: 김계산's row is the closing's day, cash and card of the collections in.
  QVector<QStringList> rows;
  QStringList sums;
  s.OnForm("frmHabGum", [&](QWidget &w) {
    auto &h = static_cast<frmHabGum &>(w);
    for (int r = 1; r <= h.vaSpread1->MaxRows(); ++r) {
      QStringList row;
      for (int c = 1; c <= 12; ++c) row << h.vaSpread1->CellValue(r, c);
      rows << row;
    }
    for (QLabel *l : {h.lblSum1, h.lblSum3, h.lblSum6, h.lblSum7}) sums << l->text();
    h.reject();
  });
  m->Command4->click();
  ASSERT_FALSE(rows.isEmpty());
  auto num = [](const QString &t) { return Amount(t); };
  enum { kNo, kName, kCount, kSales, kReceived, kCash = 8, kCard, kCSobi, kOisang };
  QMap<QString, QVector<Currency>> cashier, hours;  // by staff number
  Currency cashTotal;
  for (const QStringList &row : rows) {
    QVector<Currency> v;
    for (int c : {kCount, kSales, kReceived, kCash, kCard, kCSobi, kOisang}) v << num(row[c]);
    if (row[6] == "1") {
      cashier[row[kNo]] = v;
      cashTotal += v[3];
      continue;
    }
    QVector<Currency> &sum = hours[row[kNo]];
    sum.resize(v.size());
    for (int i = 0; i < v.size(); ++i) sum[i] += v[i];
    // An hour's cash is what its chits took in: a sale's cash less its change, a
    // collection's cash.
    Currency expected;
    const int hour = row[kName].left(2).toInt();
    for (const StoredChit &c : chits)
      if (c.sss3 != 1 && c.hour == hour && QString::number(c.psn) == row[kNo])
        expected += c.sss2 == 9 ? c.money : c.money - c.cGum;
    EXPECT_MONEY(v[3], expected) << row.join(" ").toStdString();
  }
  auto text = [](const QMap<QString, QVector<Currency>> &rows) {
    QStringList out;
    for (auto r = rows.cbegin(); r != rows.cend(); ++r) {
      out << r.key() + ":";
      for (Currency v : r.value()) out << v.ToPlainText();
    }
    return out.join(' ').toStdString();
  };
  EXPECT_EQ(text(hours), text(cashier)) << "each cashier's hours add up to the cashier's row";
  ASSERT_TRUE(cashier.contains("1"));
  const QVector<Currency> &kim = cashier["1"];
  EXPECT_MONEY(kim[1], f.txtPctHab);
  EXPECT_MONEY(kim[3], f.txtPctMoney + f.txtOiMoney);
  EXPECT_MONEY(kim[4], f.txtRealCard);
  EXPECT_MONEY(kim[5], f.txtPctCSobi);
  EXPECT_MONEY(kim[6], f.txtPctOiSang);
  EXPECT_MONEY(num(sums[2]), cashTotal);
  EXPECT_MONEY(num(sums[1]), cashTotal + f.txtInitGum - f.txtMidGum) << "one opening float, one deposit";
}

}  // namespace

// An unknown code opens 신규상품등록; goods another checkout registers under that barcode in
// the meantime are not registered a second time: the save says so and writes nothing.
TEST_F(DemoWalkTest, GoodsRegisteredMeanwhileAreNotRegisteredTwice) {
  const auto rows = [](const char *table, const char *column) {
    return goDbMain
        .OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2 = '8809990000029'").arg(table, column))
        .RecordCount();
  };
  Script s;
  bool saved = true;
  s.OnForm("frmGdsNew", [&](QWidget &w) {
    auto &f = static_cast<frmGdsNew &>(w);
    EXPECT_EQ(f.txtGcdBarCode->text(), "8809990000029");
    goDbMain.Execute("INSERT INTO GdsCode (GcdKey, GcdNo, GcdName, GcdBarCode) "
                     "VALUES (9901, 9901, '둥굴레차', '8809990000029')");
    f.txtGcdName->setText(QStringLiteral("둥굴레차"));
    f.txtGcdMeip->setText("1200");
    f.txtGcdDanga->setText("1800");
    saved = f.cmdSave_Click();
    f.reject();
  });
  Enter("8809990000029");
  EXPECT_FALSE(saved);
  EXPECT_TRUE(s.Texts().contains(QStringLiteral("바코드 8809990000029 은(는) 이미 등록된 상품입니다.")))
      << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(rows("GdsCode", "GcdBarCode"), 1);
  EXPECT_EQ(rows("BarCode", "BarBarCode"), 0);
}

TEST_F(DemoWalkTest, AnUnknownCodeIsRegisteredAndSellsAndTheInquiriesShowTheDemoRows) {
  Script s;
  QString number;
  s.OnForm("frmGdsNew", [&](QWidget &w) {
    auto &f = static_cast<frmGdsNew &>(w);
    EXPECT_EQ(f.txtGcdBarCode->text(), "8809990000012");
    f.txtGcdName->setText(QStringLiteral("보리차"));
    f.txtGcdKyg->setText("1L");
    f.txtGcdMeip->setText("1200");
    f.txtGcdDanga->setText("1800");
    EXPECT_TRUE(f.cmdSave_Click());
    number = f.txtGcdNo1->text() + " " + f.txtGcdNo2->text() + " " + f.txtGcdNo3->text();
  });
  Enter("8809990000012");
  EXPECT_EQ(number, "99 99 5") << "099 099 0005, after the demo's 0001-0004 and 0006";
  Enter("8809990000012");
  EXPECT_EQ(Cell(1, ColPrice), "1800") << "the code now sells";

  // 합계금액: both cashiers of the day; 원장보기 of 최사장's partner from the carried-over row.
  QStringList names;
  s.OnForm("frmHabGum", [&](QWidget &w) {
    auto &f = static_cast<frmHabGum &>(w);
    for (int r = 1; r <= f.vaSpread1->MaxRows(); ++r) names << f.vaSpread1->CellValue(r, 2);
    f.reject();
  });
  m->Command4->click();
  EXPECT_TRUE(names.contains(QStringLiteral("김계산")) && names.contains(QStringLiteral("박계산")))
      << names.join(",").toStdString();

  Enter("2900000010064");
  QStringList ledger;
  s.OnForm("frmTrsIODay", [&](QWidget &w) {
    auto &f = static_cast<frmTrsIODay &>(w);
    for (int r = 1; r <= f.vaSpread1->MaxRows(); ++r) ledger << f.vaSpread1->CellValue(r, 1);
    const int rows = f.vaSpread1->MaxRows();
    if (rows > 0) ledger << f.vaSpread1->CellValue(1, 5) << f.vaSpread1->CellValue(rows, 5);
    f.reject();
  });
  m->cmdTrsMast->click();
  ASSERT_GE(ledger.size(), 4);
  EXPECT_EQ(ledger.first(), QStringLiteral("이      전"));
  EXPECT_EQ(ledger[ledger.size() - 2], "80,000");
  EXPECT_EQ(ledger[ledger.size() - 3], QStringLiteral("합      계"));
  // The ledger ends at the receivable the sale screen shows: 80,000 carried over, the
  // ledger day's 20,000 net, the day's credit sales of 50,700, less the 50,000 collected
  // (30,000 earlier in the month, 20,000 today).
  EXPECT_EQ(ledger.last(), "100,700");
  EXPECT_EQ(m->lblTrsMisu->text(), "100,700");
}
