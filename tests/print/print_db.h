/*
 * Gives a print test a known world: one database, a fixed moment and one till, so that receipt
 * bytes can be compared exactly. SetUp opens both connections on the same database text, sets the
 * program's globals, and then creates the tables the planters write to. A test adds PlantShop for
 * the master rows and PlantSale for a chit, whose customer, partner and goods are stored only as
 * keys of the shop's rows. Rows are written through goDbMain alone.
 */
#pragma once
// One database on each engine (offline: the working and the POS connection share it) with
// every base table, the tables of December 2024 and a small shop.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/printer_port.h"
#include "schema/check_tables.h"
#include "schema/month_tables.h"
#include "table_template.h"
#include "test_support.h"

namespace printtest {

// Clock and work date 2024-12-05 14:30:05, POS 1, cashier key 1 (number 1, 김계산).
class PrintDb : public orvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for here;
    // without the return the rest would run on an engine that was not set up.
    if (IsSkipped()) return;
    // The reset comes before the assignments below, which it would otherwise undo.
    orv::state::ResetProgramState();
    const QString text = Pg() ? orvtest::NewPgDatabaseWithTables(QStringLiteral("print"), 2412) : NewDatabase();
    goDbPos.Open(text);
    goDbMain.Open(text);
    giOnLine = 2;
    orv::clock::SetFixed(QDateTime(QDate(2024, 12, 5), QTime(14, 30, 5)));
    // The work date is held apart from the clock, so these three must name the clock's day, and
    // the month must match the 2412 of the tables.
    giWrkYear = 2024;
    giWrkMonth = 12;
    giWrkDay = 5;
    giSetPosNo = 1;
    gcLogPsnKey = orv::Currency::Won(1);
    gcPcdNo = orv::Currency::Won(1);
    gsPcdName = QStringLiteral("김계산");
    gsSetPrnPort = "COM1";
    CheckDBTables();
    CreateMonthTables(2412);
    Exec("INSERT INTO PsnCode (PcdKey, PcdNo, PcdName) VALUES (1, 1, '김계산')");
  }
  // GoogleTest runs this after a skipped SetUp too. The globals and the fixed clock belong to the
  // whole process and would leak into the next test.
  void TearDown() override {
    orv::state::ResetProgramState();
    orv::clock::Reset();
  }
  static void Exec(const QString &sql) { goDbMain.Execute(sql); }

  // The shop of tests/fixtures/print/sale_receipt.md: ComCode, three goods, customer 3,
  // partners 88000 and 1001, and the receipt's options.
  static void PlantShop() {
    Exec(QStringLiteral("INSERT INTO ComCode (ComNo, ComName, ComPsn, ComSaupNo, ComUptae, ComJongmok, ComAddr, "
                        "ComTel, ComPrtName) VALUES (1, '한빛마트', '이한빛', '1234567890', '소매', '식료품', "
                        "'서울시 중구 한빛로 1', '02-555-0100', '한빛마트')"));
    Exec(QStringLiteral("INSERT INTO GdsCode (GcdKey, GcdNo, GcdName, GcdKyg, GcdBarcode, GcdMech, GcdPSel3) VALUES "
                        "(11, 101, '사과', '1kg', '8801234567890', 1000, 0)"));
    Exec(QStringLiteral("INSERT INTO GdsCode (GcdKey, GcdNo, GcdName, GcdKyg, GcdBarcode, GcdMech, GcdPSel3) VALUES "
                        "(12, 102, '생수', '', '8800000000017', 500, 1)"));
    // This barcode starts with 2 and the regular price is 0, so a discount can only show as
    // quantity × price against the amount: 0.3 × 10,000 = 3,000, sold for 2,700.
    Exec(QStringLiteral("INSERT INTO GdsCode (GcdKey, GcdNo, GcdName, GcdKyg, GcdBarcode, GcdMech, GcdPSel3) VALUES "
                        "(13, 103, '돼지고기', '', '2400001000000', 0, 0)"));
    Exec(QStringLiteral("INSERT INTO CstCode (CcdKey, CcdNo, CcdName, CcdBarcode, CcdJumsu, CcdZerdo, CcdTjumsu, "
                        "CcdEMail, CcdTel, CcdHp, CcdJuso, CcdPost, CcdDegree) VALUES (3, 1003, '홍길동', 'C1003', "
                        "2500, 0, 12000, '길동상회', '02-111-2222', '010-1111-2222', '서울시 중구 1', '100101', 3)"));
    Exec(QStringLiteral("INSERT INTO TrsCode (TcdKey, TcdNo, TcdName, TcdPsn) VALUES (88000, 88000, '일반소매', '일반고객')"));
    Exec(QStringLiteral("INSERT INTO TrsCode (TcdKey, TcdNo, TcdName, TcdPsn) VALUES (1001, 1001, '한빛식품', '박공급')"));
    for (const char *row : {"'PosCstPanPrt', 1, NULL", "'PosGdsBnsPoint', 1, NULL", "'PosPrnHead1', 0, '어서오세요'",
                            "'PosPrnMsg1', 0, '감사합니다'", "'PosPrnMsg2', 0, '또 오세요'"})
      Exec(QStringLiteral("INSERT INTO OrvRegistry (RegKey, RegInt, RegChar) VALUES (") + QString::fromUtf8(row) + ")");
  }

  // The sale of the fixture as chit `no` of 2024-12-05, written at `time`.
  static void PlantSale(int no, const QString &time = "143005", int pos = 1) {
    // The amounts must agree: 3,909 + 391 + 500 = 4,800, and 5,000 received less 200 change is
    // 4,800. The 700 is the discount, 2 × (1,000 − 800) on the first line plus 300 on the third.
    Exec(QStringLiteral("INSERT INTO PanChit2412 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey, "
                        "PctTrsKey, PctHab, PctGum, PctBuga, PctNtx, PctRGum, PctCGum, PctMoney, PctCard, PctOisang, "
                        "PctCSobi, PctCSTKey, PctWrtdate, PctWrttime, PctJunsong, PctSss2, PctSss4, PctSss5) VALUES "
                        "(2024, 12, 5, '20241205', %1, %2, 1, 88000, 4800, 3909, 391, 500, 5000, 200, 4800, 0, 0, 0, "
                        "3, '20241205', '%3', 1, 0, 700, 0)")
             .arg(no).arg(pos).arg(time));
    // Sequence, goods key, quantity, price, amount and tax mark, in the column order of the insert
    // below, which pastes each string whole. The amounts 1,600 + 500 + 2,700 make the chit's
    // 4,800.
    const char *lines[] = {"1, 11, 2, 800, 1600, 0", "2, 12, 1, 500, 500, 1", "3, 13, 0.3, 10000, 2700, 0"};
    for (const char *l : lines)
      Exec(QStringLiteral("INSERT INTO PanGods2412 (PcgYear, PcgMon, PcgDay, PcgDate, PcgChtNo, PcgSeqNo, PcgGdsKey, "
                          "PcgSu, PcgDanga, PcgGum, PcgTax) VALUES (2024, 12, 5, '20241205', %1, %2)")
               .arg(no)
               .arg(QString::fromLatin1(l)));
    // 2,543 is the customer's 2,500 points plus the 43 of this sale; change one and the other must
    // follow.
    Exec(QStringLiteral("INSERT INTO PanList2412 (PclYear, PclMon, PclDay, PclDate, PclChtNo, PclPosNo, PclPsnKey, "
                        "PclSel, PclGum02, PclGum04, PclGum09, PclSss2) VALUES (2024, 12, 5, '20241205', %1, %2, 1, 0, "
                        "43, 2543, 5, 0)")
             .arg(no)
             .arg(pos));
  }
  // An empty condition counts the whole table; otherwise the text goes into the SQL as it stands,
  // so quotes are the caller's part.
  static int Count(const QString &table, const QString &where = {}) {
    auto rs = goDbMain.OpenRecordset("SELECT COUNT(*) AS n FROM " + table +
                                     (where.isEmpty() ? QString() : " WHERE " + where));
    return rs.Field(0).toInt();
  }
};

}  // namespace printtest
