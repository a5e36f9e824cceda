/*
 * Builds the database and process state that the closing tests run on, and offers small helpers
 * that insert rows. SetUp points the settings file at a temporary folder, fixes the clock, sets
 * the work date, POS and cashier globals, and then makes the tables. The static helpers write
 * plain SQL to goDbPos and pick the month table from the date, so they need SetUp to have run.
 * PlantDay combines them into one day whose sums the figures tests spell out. Derived suites
 * choose engine and online state through their parameter.
 */
#pragma once
// The POS database of a cashier's day around 15 January 2025 (POS 3, cashier 15): the
// December and January tables (February missing) and a small day of chits, cash and
// deposits. Offline unless a test says otherwise; one setup per engine.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "core/globals.h"
#include "core/pos_settings.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "schema/check_tables.h"
#include "schema/month_tables.h"
#include "schema/tables.h"
#include "../schema/schema_fixture.h"

namespace closingtest {

using schematest::Setup;
using schematest::SetupName;

// The second member is the online flag, false in both entries. Suites that need the main database
// pass their own setups with true.
inline const Setup kOffline[] = {{orv::db::Engine::SQLite, false},
                                 {orv::db::Engine::PostgreSQL, false}};

class ClosingFixture : public schematest::SchemaFixture {
 protected:
  void SetUp() override {
    pgTemplate_ = QStringLiteral("closing");
    SchemaFixture::SetUp();
    // A skip or fatal failure inside the base SetUp returns from that function alone, so without
    // this check the lines below would run with no usable database.
    if (IsSkipped() || HasFatalFailure()) return;
    iniDir_ = orvtest::MakeTempDir();
    orv::settings_store::SetFilePath(iniDir_->path() + "/OrvZerdo.ini");
    // The fixed clock and the work-date globals below name the same day, 15 January 2025. Change
    // them together, along with the dates written out in PlantDay.
    orv::clock::SetFixed(QDateTime(QDate(2025, 1, 15), QTime(18, 30, 5)));
    giWrkYear = 2025;
    giWrkMonth = 1;
    giWrkDay = 15;
    // POS 3 and cashier 15 select the rows that count as this cashier's own; the helpers write POS
    // 3 into each chit header.
    giSetPosNo = 3;
    gcLogPsnKey = orv::Currency::Won(15);
    gsLogPwd = "Pw1";
    MakeTables();
  }
  // On PostgreSQL a copy of the template already holds these; here they are only found.
  void MakeTables() override {
    CheckDBTables();
    // Only 2412 and 2501 are made. Leaving out 2502 gives the month probe a gap to detect, so
    // adding it would change the expected month list.
    for (int16_t m : {int16_t(2412), int16_t(2501)}) {
      if (!ExistsPanChitTTable({}, m)) CreatePanChitTTable({}, m);
      if (!ExistsPanListTTable({}, m)) CreatePanListTTable({}, m);
      if (!ExistsPanGodsTTable({}, m)) CreatePanGodsTTable({}, m);
    }
    if (!orv::schema::ExistsTable(goDbPos, QStringLiteral("WatGodsTSpeed")))
      CreateWatGodsTSpeedTable();
  }

  // A held chit of this POS (lines: gds keys, each quantity 1 at 1,000) with a grid row.
  static void Held(const QString &date, int no, int psnKey, int lines) {
    // The date parameter reaches the text date columns alone; year, month and day stay 2025, 1 and
    // 15.
    goDbPos.Execute("Insert Into WatChitT (WctYear,WctMon,WctDay,WctDate,WctChtNo,WctPosNo,"
                    "WctPsnKey,WctCommit) Values(2025,1,15,'" + date + "'," +
                    QString::number(no) + ",3," + QString::number(psnKey) + ",0)");
    // Line j gets goods key j + 10, quantity 1.5 and amount 1,500, so two lines use keys 11 and
    // 12. With 0 lines the chit has a header and a grid row but no goods.
    for (int j = 1; j <= lines; ++j)
      goDbPos.Execute("Insert Into WatGodsT (WcgYear,WcgMon,WcgDay,WcgDate,WcgChtNo,WcgSeqNo,"
                      "WcgGdsKey,WcgSu,WcgDanga,WcgGum) Values(2025,1,15,'" + date + "'," +
                      QString::number(no) + "," + QString::number(j) + "," +
                      QString::number(j + 10) + ",1.5,1000,1500)");
    goDbPos.Execute("Insert Into WatGodsTSpeed (WcgSYear,WcgSMon,WcgSDay,WcgSDate,WcgSChtno,"
                    "WcgSSeqNo,WcgSText) Values(2025,1,15,'" + date + "'," +
                    QString::number(no) + ",1,'x')");
  }

  void TearDown() override {
    // The path is cleared while the temporary folder still exists; iniDir_ is destroyed later,
    // with the fixture object.
    orv::settings_store::SetFilePath({});
    SchemaFixture::TearDown();
  }

  std::unique_ptr<QTemporaryDir> iniDir_;

  // "20250115" gives "2501", the suffix of the month tables. Dates outside December 2024 and
  // January 2025 lead to a table that SetUp did not make, and the insert fails.
  static QString Yymm(const QString &date) { return date.mid(2, 4); }

  // A chit header: cols/values are extra "Col=value" pairs (money columns, PctSss2, …).
  static void Chit(const QString &date, int no, int psnKey, const QStringList &extra,
                   int sss3 = 0) {
    // cols and vals must stay parallel, since the statement pairs them by position. Values are SQL
    // text: the date carries its own quotes, and toInt turns "01" into 1 for the number columns.
    QStringList cols{"PctYear", "PctMon", "PctDay", "PctDate", "PctChtNo", "PctPosNo",
                     "PctPsnKey", "PctSss2", "PctSss3"};
    QStringList vals{date.left(4), QString::number(date.mid(4, 2).toInt()),
                     QString::number(date.mid(6, 2).toInt()), "'" + date + "'",
                     QString::number(no), "3", QString::number(psnKey), "0",
                     QString::number(sss3)};
    // Put comes after the defaults so that an extra pair can replace one: "PctSss2=9" turns a sale
    // into a collection.
    Put(cols, vals, extra);
    goDbPos.Execute("Insert Into PanChitT" + Yymm(date) + " (" + cols.join(',') +
                    ") Values(" + vals.join(',') + ")");
  }
  static void List(const QString &date, int no, int psnKey, const QStringList &extra) {
    QStringList cols{"PclYear", "PclMon", "PclDay", "PclDate", "PclChtNo", "PclPosNo",
                     "PclPsnKey", "PclSel"};
    QStringList vals{date.left(4), QString::number(date.mid(4, 2).toInt()),
                     QString::number(date.mid(6, 2).toInt()), "'" + date + "'",
                     QString::number(no), "3", QString::number(psnKey), "0"};
    // The list row joins its header by date and chit number, so both must match those given to
    // Chit.
    Put(cols, vals, extra);
    goDbPos.Execute("Insert Into PanListT" + Yymm(date) + " (" + cols.join(',') +
                    ") Values(" + vals.join(',') + ")");
  }
  static void Line(const QString &date, int no, int seq, int gdsKey, const QString &su,
                   const QString &gum) {
    // su and gum go in unquoted as SQL numbers, so a return is written with a leading minus, such
    // as "-1" and "-5000".
    goDbPos.Execute("Insert Into PanGodsT" + Yymm(date) +
                    " (PcgYear,PcgMon,PcgDay,PcgDate,PcgChtNo,PcgSeqNo,PcgGdsKey,PcgSu,PcgGum)"
                    " Values(" + date.left(4) + "," + QString::number(date.mid(4, 2).toInt()) +
                    "," + QString::number(date.mid(6, 2).toInt()) + ",'" + date + "'," +
                    QString::number(no) + "," + QString::number(seq) + "," +
                    QString::number(gdsKey) + "," + su + "," + gum + ")");
  }
  static void Goods(int key, const QString &name, const QString &barcode, int sel1,
                    const QString &kyg = {}) {
    // The goods number is key + 1000, so key 2 becomes 1002. Each arg call fills the
    // lowest-numbered markers left, so the calls must keep the order of the markers.
    goDbPos.Execute(QStringLiteral("Insert Into GdsCode (GcdKey,GcdNo,GcdBarCode,GcdName,"
                                   "GcdKyg,GcdSel1) Values(%1,%2,'%3','%4','%5',%6)")
                        .arg(key).arg(key + 1000).arg(barcode, name, kyg).arg(sel1));
  }
  static void InitGum(int pos, int psnKey, const QString &amount, const QString &time) {
    // The date is fixed to the work date; POS and cashier vary so that rows which must be ignored
    // can be planted too.
    goDbPos.Execute("Insert Into InitGum (IntPosNo,IntPsnKey,IntDate,IntTime,IntInitGum,"
                    "IntMidGum) Values(" + QString::number(pos) + "," +
                    QString::number(psnKey) + ",'20250115','" + time + "'," + amount + ",0)");
  }
  static void Deposit(int seq, int pos, int psnKey, const QString &amount,
                      const QString &wrtTime, const QString &guBun1,
                      const QString &date = "20250115") {
    // guBun1 decides whether the deposit counts as open: the figures tests expect rows with 2 and
    // leave out 1 and 3.
    goDbPos.Execute("Insert Into InitGumLog (IntYear,IntMon,IntDay,IntDate,IntSeqNo,"
                    "IntPosNo,IntPsnKey,IntMidGum,IntWrtdate,IntWrttime,IntGuBun,IntGuBun1)"
                    " Values(2025,1,15,'" + date + "'," + QString::number(seq) + "," +
                    QString::number(pos) + "," + QString::number(psnKey) + "," + amount +
                    ",'" + date + "','" + wrtTime + "',0," + guBun1 + ")");
  }

  // The day every figures test starts from (expected figures in the tests).
  static void PlantDay() {
    // Keys 1 and 2 are the only goods registered. Key 99 is sold below without a row here, which
    // gives the nameless line, and sel1 = 9 marks the coupon.
    Goods(1, "banana", "8801", 0, "1kg");
    Goods(2, "Coupon", "", 9);
    // December: a sale with a voucher, a closed chit, a return without goods or list row.
    Chit("20241230", 1, 15, {"PctHab=10000", "PctRGum=10000", "PctMoney=10000"});
    List("20241230", 1, 15, {"PclJaSangPum=1000"});
    Line("20241230", 1, 1, 1, "2", "10000");
    // The final 1 sets PctSss3, which closes the chit. Its 99,999 would stand out in any sum that
    // forgot the filter.
    Chit("20241231", 2, 15, {"PctHab=99999", "PctMoney=99999"}, 1);
    Line("20241231", 2, 1, 1, "9", "99999");
    Chit("20241231", 3, 15, {"PctHab=-2000", "PctMoney=-2000"});
    // January: a mixed sale with a coupon line and a goods missing from GdsCode, a return,
    // a collection, and another cashier's sale.
    Chit("20250115", 1, 15,
         {"PctHab=30000", "PctRGum=30000", "PctMoney=20000", "PctCard=10000",
          "PctOiSang=2000", "PctCSobi=1000", "PctGum=27273", "PctBuga=2727", "PctSss4=300"});
    List("20250115", 1, 15, {"PclTaSangPum=3000", "PclGum05=500", "PclGum06=100"});
    // The four lines add up to the header: 5,000 − 1,000 + 26,000 + 0 = 30,000, which is also cash
    // 20,000 plus card 10,000. Keep them in step when changing one.
    Line("20250115", 1, 1, 1, "1", "5000");
    Line("20250115", 1, 2, 2, "1", "-1000");
    Line("20250115", 1, 3, 99, "1", "26000");
    Line("20250115", 1, 4, 1, "1", "0");
    Chit("20250115", 2, 15, {"PctHab=-5000", "PctMoney=-5000"});
    Line("20250115", 2, 1, 1, "-1", "-5000");
    Chit("20250115", 3, 15, {"PctSss2=9", "PctRGum=7000", "PctMoney=4000", "PctCard=3000"});
    Chit("20250115", 4, 16, {"PctHab=70000", "PctMoney=70000"});
    Line("20250115", 4, 1, 1, "7", "70000");
    InitGum(3, 15, "100000", "090000");
    // Same cashier at another POS: this amount must not enter the opening cash, while the deposit
    // at POS 4 below does count.
    InitGum(4, 15, "555555", "090000");
    Deposit(1, 3, 15, "30000", "120000", "2");
    Deposit(2, 4, 15, "20000", "130000", "2");
    // The last three deposits must be ignored: two for their state, one for its cashier.
    Deposit(3, 3, 15, "50000", "121000", "3");
    Deposit(4, 3, 15, "40000", "110000", "1");
    Deposit(5, 3, 16, "60000", "110000", "2");
  }

 private:
  // Merges "Col=value" pairs into the two lists. A column already present is overwritten in place,
  // because naming it twice in one Insert is an error; a new one is appended to both lists so that
  // they stay parallel.
  static void Put(QStringList &cols, QStringList &vals, const QStringList &extra) {
    for (const QString &e : extra) {
      // The split is at the first '=', so a value may contain further ones. A pair without '='
      // gives an empty value and a statement that fails.
      const QString c = e.section('=', 0, 0), v = e.section('=', 1);
      const int at = cols.indexOf(c);
      if (at >= 0) {
        vals[at] = v;
      } else {
        cols << c;
        vals << v;
      }
    }
  }
};

}  // namespace closingtest
