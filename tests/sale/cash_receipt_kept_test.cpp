// A cash receipt the network issued whose row cannot be written (the working and the POS
// database held by another program), as the cashier meets it: on the payment screen (M) the
// failure box names the receipt and the sale saved again books that receipt, never a second;
// issued without a sale (7777) it is named in words and written by the next 7777 or start,
// never onto another customer's sale. Killed in between, the next start settles it. The agent's
// journal counts the receipts the tax service holds; the rows are counted in both databases.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "checkout/kept_receipt.h"
#include "chit/card_money.h"
#include "core/text_format.h"
#include "core/values.h"
#include "card_sale_fixture.h"
#include "van/frmMoneyChk.h"

using saletest::CardSaleTest;
namespace dialogs = orv::dialogs;
namespace kept = orv::checkout;

namespace {

using saletest::Setup;

class KeptReceiptTest : public CardSaleTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    CardSaleTest::SetUp();
    if (GetParam() == Setup::OnServer) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
    ASSERT_NO_FATAL_FAILURE(Start());
  }
  void TearDown() override {
    Release();
    CardSaleTest::TearDown();
  }
  void Start(bool callerScript = false) { StartSale(GetParam() == Setup::Offline, callerScript); }

  static QString Yymm() {
    const QDate d = orv::clock::Now().date();
    return QString("%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
  }
  // Another program's write on every database the checkout writes: the SQLite files taken
  // for writing, the server's month tables locked; the checkout's waits short.
  void Hold() {
    for (orv::db::Connection *c : {&goDbMain, &goDbPos}) {
      if (c->engine() == orv::db::Engine::PostgreSQL) {
        c->Execute("SET lock_timeout = 300");
        // A session of its own: the program's connections to one database share theirs.
        pgOther_ = orvtest::PgSessionOf(pg_);
        ASSERT_EQ(PQstatus(pgOther_), CONNECTION_OK) << PQerrorMessage(pgOther_);
        PQclear(PQexec(pgOther_, "BEGIN"));
        for (const char *t : {"PanChit", "PanMoney", "PanGods"}) {
          const QByteArray sql = "LOCK TABLE " + QByteArray(t) + Yymm().toLatin1() + " IN ACCESS EXCLUSIVE MODE";
          PGresult *r = PQexec(pgOther_, sql.constData());
          EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(pgOther_);
          PQclear(r);
        }
        continue;
      }
      c->Execute("PRAGMA busy_timeout = 300");
      const QString file =
          QDir(dir_->path()).filePath(orv::db::ParseConnectionText(c->Text()).database);
      if (held_.contains(file)) continue;  // offline both are the POS database
      sqlite3 *other = nullptr;
      ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
      held_[file] = other;
    }
  }
  void Release() {
    for (sqlite3 *other : held_) {
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(other);
    }
    held_.clear();
    if (pgOther_) PQfinish(pgOther_);
    pgOther_ = nullptr;
  }

  // One item rung up; its total (list or POS price, as the till stands) is the sale's due.
  void RingOne() {
    Ring();
    due_ = ValCur(main_->lblHabGum->text());
    ASSERT_FALSE(due_.IsZero());
  }
  QString Due() const { return due_.ToPlainText(); }

  // The agent's cash receipts (B1), as the tax service holds them.
  int Receipts() const { return int(Requests("B1").size()); }
  // Money rows of the work month: of a receipt number, on the working database.
  int MoneyRows(const QString &where) {
    return goDbMain.OpenRecordset("SELECT PmoNo FROM PanMoney" + Yymm() + " WHERE " + where)
        .RecordCount();
  }
  // Sale chits with the receipt mark on the working database and its POS copy, which agree.
  int ReceiptedChits() {
    const QString where = " WHERE PctSss5=1";
    const int main = goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + where).RecordCount();
    const int pos = goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChitT" + Yymm() + where).RecordCount();
    EXPECT_EQ(main, pos) << "the working database and the POS copy";
    return main;
  }
  static QList<orv::chit::CardMoneyRec> KeptReceipts() {
    QList<orv::chit::CardMoneyRec> out;
    for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney())
      if (r.kind == orv::chit::CardMoneyKind::CashReceipt) out << r;
    return out;
  }

  // The receipt form as the cashier sends it: the amount typed when given, F1. With lock the
  // databases are held from the moment the receipt is issued (the form's own rows written).
  void SendReceipt(dialogs::Script &s, const QString &amount = {}, bool lock = false) {
    s.OnForm("frmMoneyChk", [this, amount, lock](QWidget &w) {
      auto &f = static_cast<frmMoneyChk &>(w);
      QApplication::setActiveWindow(&f);
      if (!amount.isEmpty()) {
        f.txtiGum->setFocus();
        f.txtiGum->selectAll();
        QTest::keyClicks(f.txtiGum, amount);
        f.txtiCard->setFocus();
      }
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
      if (lock) Hold();
    });
  }
  // Enter on the empty code cell, M on the payment screen; locked, the databases are held
  // from the receipt's issue to the end of M (the sale screen around it stays as it is).
  void PayWithReceipt(dialogs::Script &s, bool locked = false) {
    SendReceipt(s, {}, locked);
    s.OnForm("frmCash", [this](QWidget &w) {
      QApplication::processEvents();  // its first activation
      Press(&w, Qt::Key_M);
      Release();
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    Press(main_, Qt::Key_Return);
  }
  // Enter on the empty code cell, and on the payment screen the cash typed and 기 록.
  void PayCash(dialogs::Script &s) {
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCash", [this](QWidget &w) {
      QApplication::processEvents();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      QTest::keyClicks(QApplication::focusWidget(), Due());
      QTest::mouseClick(static_cast<frmCash &>(w).cmdSave, Qt::LeftButton);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    Press(main_, Qt::Key_Return);
  }
  // Code 7777 on the code cell.
  void ReceiptWithoutSale() {
    Type(QStringLiteral("7777"));
    Press(main_, Qt::Key_Return);
    // The cashier back on the code cell for the next customer.
    ShowAtTheCodeCell();
  }
  QString BusyWords() const {
    return QStringLiteral("다른 작업이 데이터베이스를 쓰고 있습니다");
  }

  orv::Currency due_;
  QMap<QString, sqlite3 *> held_;
  PGconn *pgOther_ = nullptr;
};

// M on the payment screen issues the receipt; the save fails: the box names the receipt, the
// sale stays, and the sale saved again (M, then 기 록 after a second failure) books that very
// receipt on its chit, with the chit's receipt mark; the agent issued one.
TEST_P(KeptReceiptTest, APaymentScreenReceiptIsBookedByTheRetryNeverIssuedTwice) {
  ASSERT_NO_FATAL_FAILURE(RingOne());
  {
    dialogs::Script s;
    PayWithReceipt(s, true);
    // A main database held on SQLite takes the till offline first (its box, and the box of the
    // month's tables it could not prepare).
    ASSERT_GE(s.Texts().size(), 1);
    ASSERT_LE(s.Texts().size(), 3) << s.Texts().join(" | ").toStdString();
    const QString box = s.Texts().last();
    EXPECT_EQ(s.Log().last().title, QStringLiteral("저장실패"));
    for (const QString &part : {BusyWords(), QStringLiteral("판매는 판매 화면에 그대로 있습니다"),
                                QStringLiteral("현금영수증"), QStringLiteral("40000001"),
                                FmtAmt(due_, 0)})
      EXPECT_TRUE(box.contains(part)) << part.toStdString() << " / " << box.toStdString();
  }
  Release();
  EXPECT_EQ(giCashSaved, 0);
  EXPECT_EQ(Receipts(), 1);
  ASSERT_EQ(KeptReceipts().size(), 1);
  EXPECT_EQ(KeptReceipts()[0].card.CmitNo, "40000001");
  EXPECT_EQ(KeptReceipts()[0].card.Gum, due_);
  EXPECT_EQ(KeptFiles(), 1);
  EXPECT_EQ(MoneyRows("1=1"), 0);

  // Failing again through 기 록: still the one receipt, still kept.
  {
    dialogs::Script s;
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCash", [this](QWidget &w) {
      QApplication::processEvents();
      Hold();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      QTest::keyClicks(QApplication::focusWidget(), Due());
      QTest::mouseClick(static_cast<frmCash &>(w).cmdSave, Qt::LeftButton);
      Release();
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains("40000001")) << s.Texts()[0].toStdString();
  }
  Release();
  EXPECT_EQ(giCashSaved, 0);
  EXPECT_EQ(KeptFiles(), 1);

  // Saved again with M: no second receipt, the first one booked.
  {
    dialogs::Script s;
    PayWithReceipt(s);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(Receipts(), 1) << "never issued twice";
  EXPECT_EQ(MoneyRows("PmoCmitNo='40000001' And PmoHab=" + Due() + " And PmoChtNo<>0"), 1);
  EXPECT_EQ(MoneyRows("1=1"), 1);
  EXPECT_EQ(ReceiptedChits(), 1) << "the receipt mark kept";
  EXPECT_TRUE(KeptReceipts().isEmpty());
  EXPECT_EQ(KeptFiles(), 0);
}

// 7777 issues a receipt of 5,000 whose row cannot be written: the box says so in words with
// its number; the next customer's cash sale carries nothing of it; the next 7777 writes its
// row at its own amount before anything else, and the agent issued it once.
TEST_P(KeptReceiptTest, AReceiptWithoutASaleIsKeptAndNeverBookedOnAnotherSale) {
  {
    dialogs::Script s;
    SendReceipt(s, "5000", true);
    ReceiptWithoutSale();
    Release();
    // The till may go offline after it (the sale screen's own boxes follow).
    const QStringList mine = s.Texts().filter(QStringLiteral("현금영수증은 발행되었으나"));
    ASSERT_EQ(mine.size(), 1) << s.Texts().join(" | ").toStdString();
    const QString box = mine[0];
    for (const QString &part : {QStringLiteral("현금영수증은 발행되었으나 기록하지 못했습니다"),
                                BusyWords(), QStringLiteral("40000001"), QStringLiteral("5,000")})
      EXPECT_TRUE(box.contains(part)) << part.toStdString() << " / " << box.toStdString();
    for (const char *raw : {"insert ", "select ", "오류번호", "locked"})
      EXPECT_FALSE(box.contains(QLatin1String(raw), Qt::CaseInsensitive)) << box.toStdString();
  }
  EXPECT_EQ(Receipts(), 1);
  ASSERT_EQ(KeptReceipts().size(), 1);
  EXPECT_EQ(KeptReceipts()[0].state, orv::chit::CardMoneyState::Kept);
  EXPECT_EQ(MoneyRows("1=1"), 0);

  ASSERT_NO_FATAL_FAILURE(RingOne());
  {
    dialogs::Script s;
    PayCash(s);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(MoneyRows("1=1"), 0) << "the next customer's sale carries no receipt";
  EXPECT_EQ(ReceiptedChits(), 0) << "nor the receipt mark";
  EXPECT_EQ(KeptReceipts().size(), 1);

  // The next 7777 writes it first; the form closed without a receipt issues none.
  {
    dialogs::Script s;
    s.OnForm("frmMoneyChk", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    ReceiptWithoutSale();
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(Receipts(), 1);
  EXPECT_EQ(MoneyRows("PmoCmitNo='40000001' And PmoHab=5000 And PmoChtNo=0"), 1);
  EXPECT_EQ(MoneyRows("1=1"), 1);
  EXPECT_TRUE(KeptReceipts().isEmpty());
  EXPECT_EQ(KeptFiles(), 0);
}

// A kept 7777 receipt whose save stamp can be written nowhere (the folder and the POS database
// both refuse) is not written at all: a row without its stamp on record would be written again
// by the next start. The start after the places are back writes it once.
TEST_P(KeptReceiptTest, AReceiptWhoseStampCannotBeWrittenGetsNoRowUntilItCan) {
  {
    dialogs::Script s;
    SendReceipt(s, "5000", true);
    ReceiptWithoutSale();
    Release();
  }
  ASSERT_EQ(KeptReceipts().size(), 1);
  ASSERT_EQ(MoneyRows("1=1"), 0);
  ASSERT_NO_FATAL_FAILURE(BlockKeptFolder());
  goDbPos.Execute("Drop Table OrvCardMoney");  // the start made it
  goDbPos.Execute("Create View OrvCardMoney As Select 1 As CmyId");
  {
    dialogs::Script s;
    s.OnForm("frmMoneyChk", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    ReceiptWithoutSale();
  }
  EXPECT_EQ(MoneyRows("1=1"), 0) << "no row without its stamp";
  goDbPos.Execute("Drop View OrvCardMoney");
  Crash();
  ASSERT_NO_FATAL_FAILURE(FreeKeptFolder());
  {
    dialogs::Script s;
    Start(true);
  }
  EXPECT_EQ(MoneyRows("PmoCmitNo='40000001' And PmoHab=5000 And PmoChtNo=0"), 1);
  EXPECT_EQ(MoneyRows("1=1"), 1) << "written once";
  EXPECT_EQ(Receipts(), 1);
  EXPECT_TRUE(KeptReceipts().isEmpty());
}

// Killed after each failure: the next start writes the 7777 receipt's row without a word and
// names the sale's receipt; the sale rung again takes it with the cashier's yes (No under
// Enter), and nothing is issued again.
TEST_P(KeptReceiptTest, KeptReceiptsOutliveAKill) {
  ASSERT_NO_FATAL_FAILURE(RingOne());
  {
    dialogs::Script s;
    PayWithReceipt(s, true);
    EXPECT_EQ(giCashSaved, 0);
  }
  // The sale given up (F10 takes its line off) names its receipt and offers its cancellation:
  // declined, it is kept.
  {
    dialogs::Script s;
    s.No();
    Press(main_, Qt::Key_F10);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Log()[0].defaultSecond) << "No under Enter: Enter does not cancel the receipt";
    for (const QString &part : {QStringLiteral("현금영수증이 발행되었으나 판매가 저장되지 않았습니다"),
                                QStringLiteral("40000001"), FmtAmt(due_, 0)})
      EXPECT_TRUE(s.Texts()[0].contains(part)) << s.Texts()[0].toStdString();
  }
  {
    dialogs::Script s;
    SendReceipt(s, "5000", true);
    ReceiptWithoutSale();
    Release();
  }
  ASSERT_EQ(Receipts(), 2);
  ASSERT_EQ(KeptFiles(), 2);
  Crash();
  {
    QString named;
    ASSERT_NO_FATAL_FAILURE(
        ReadKeptAtStart([this] { Start(true); }, {QStringLiteral("현금영수증 승인번호 : 40000001")}, &named));
    EXPECT_FALSE(named.contains(QStringLiteral("40000002"))) << "written at the start";
  }
  EXPECT_EQ(MoneyRows("PmoCmitNo='40000002' And PmoHab=5000 And PmoChtNo=0"), 1);
  ASSERT_EQ(KeptReceipts().size(), 1);

  ASSERT_NO_FATAL_FAILURE(RingOne());
  ASSERT_EQ(KeptReceipts()[0].card.Gum, due_) << "the same sale rung again";
  {
    dialogs::Script s;
    s.Yes();  // this sale's receipt
    PayWithReceipt(s);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    ASSERT_GE(s.Texts().size(), 1);
    EXPECT_TRUE(s.Texts()[0].contains("40000001")) << s.Texts()[0].toStdString();
  }
  EXPECT_EQ(Receipts(), 2) << "never issued twice";
  EXPECT_EQ(MoneyRows("PmoCmitNo='40000001' And PmoHab=" + Due() + " And PmoChtNo<>0"), 1);
  EXPECT_EQ(ReceiptedChits(), 1);
  EXPECT_EQ(KeptFiles(), 0);
}

// The sale given up, its receipt's cancellation taken (예): the receipt form opens with the
// amount, number and date filled in and shut (another number pasted in is put back), F1 sends
// the cancellation of that receipt, and nothing is kept or booked.
TEST_P(KeptReceiptTest, AGivenUpSalesReceiptIsCancelledWithTheNetwork) {
  ASSERT_NO_FATAL_FAILURE(RingOne());
  {
    dialogs::Script s;
    PayWithReceipt(s, true);
    ASSERT_EQ(giCashSaved, 0);
  }
  ASSERT_EQ(KeptReceipts().size(), 1);
  const QString date = KeptReceipts()[0].card.CmitDate;
  {
    dialogs::Script s;
    s.Yes();
    QString amount, number, cancelDate;
    s.OnForm("frmMoneyChk", [&](QWidget &w) {
      auto &f = static_cast<frmMoneyChk &>(w);
      QApplication::setActiveWindow(&f);
      amount = f.txtiGum->text();
      number = f.txtiNo->text();
      cancelDate = f.txtiDate->text();
      // The kept receipt's alone: no box takes another, even one pasted in.
      for (QWidget *box : {static_cast<QWidget *>(f.txtiCard), static_cast<QWidget *>(f.txtiGum),
                           static_cast<QWidget *>(f.txtiNo), static_cast<QWidget *>(f.txtiDate)})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
      f.txtiNo->setText("40000099");
      f.txtiGum->setText("-100");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    Press(main_, Qt::Key_F10);
    EXPECT_EQ(ValCur(amount), orv::Currency::FromRaw(-due_.raw()));
    EXPECT_EQ(number, "40000001");
    EXPECT_EQ(cancelDate, date);
  }
  const QStringList cancels = Requests("B2");
  ASSERT_EQ(cancels.size(), 1) << agent_->Requests().join("\n").toStdString();
  EXPECT_TRUE(cancels[0].contains("| " + due_.ToPlainText() + " |") && cancels[0].contains("| 40000001") &&
              !cancels[0].contains("40000099"))
      << cancels[0].toStdString();
  EXPECT_EQ(Receipts(), 1);
  EXPECT_TRUE(KeptReceipts().isEmpty());
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(MoneyRows("1=1"), 0);
}

// The POS database's OrvChitReceipt made unable to take the row (the way, and its mend where
// the start cannot mend it): an earlier version's table without a column, which the start gives
// its columns, and a view in its name, which the shop takes away.
struct BrokenCopyTable {
  const char *name, *make, *mend;
};
const BrokenCopyTable kBrokenCopyTables[] = {
    {"a column missing",
     "CREATE TABLE OrvChitReceipt (ChrPosNo int NOT NULL, ChrDate char(8) NOT NULL, ChrChtNo int NOT NULL, "
     "ChrCmitNo char(20) NOT NULL, ChrGum numeric(19,4))",
     nullptr},
    {"a view", "CREATE VIEW OrvChitReceipt AS SELECT 1 AS ChrPosNo", "DROP VIEW OrvChitReceipt"},
};

// A receipted online sale (Enter, M, F1) over a POS table that cannot take the receipt's copy
// row: the sale saves with no box, its receipt on the main database once; the row is logged
// and waits, and a start that finds the table right (made right by the start itself, or after
// the view went) writes it. A start that still cannot says nothing.
TEST_P(KeptReceiptTest, AReceiptCopyTheTillsTableCannotTakeNeverStopsTheSale) {
  if (GetParam() == Setup::Offline) GTEST_SKIP() << "offline the receipt's row is the POS database's own";
  // The database failures' lines, as the program's day log takes them.
  orvtest::FailuresLogged logged;
  const auto count = [](const QString &sql) { return goDbPos.OpenRecordset(sql).RecordCount(); };
  int sales = 0;
  for (const BrokenCopyTable &way : kBrokenCopyTables) {
    SCOPED_TRACE(way.name);
    goDbPos.Execute("DROP TABLE OrvChitReceipt");  // the start made it
    goDbPos.Execute(way.make);
    ASSERT_NO_FATAL_FAILURE(RingOne());
    {
      dialogs::Script s;
      PayWithReceipt(s);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
    }
    ++sales;
    EXPECT_EQ(Receipts(), sales);
    EXPECT_EQ(ReceiptedChits(), sales) << "the sale and its POS copy";
    EXPECT_TRUE(KeptReceipts().isEmpty());
    orv::db::Recordset waiting = goDbPos.OpenRecordset("SELECT CrwCmitNo, CrwChtNo FROM OrvChitReceiptWait");
    ASSERT_EQ(waiting.RecordCount(), 1);
    const QString receipt = waiting.Field("CrwCmitNo").toString().trimmed();
    EXPECT_EQ(MoneyRows("PmoCmitNo='" + receipt + "' And PmoHab=" + Due() + " And " +
                        orvtest::ChitWhere("Pmo", waiting.Field("CrwChtNo"), giSetPosNo)),
              1);
    EXPECT_EQ(logged.lines.filter(QStringLiteral("현금영수증 사본 (OrvChitReceipt) 전표 "))
                  .filter("-" + waiting.Field("CrwChtNo").toString() + QStringLiteral("을 쓰지 못해 다음 시작 때 씁니다"))
                  .size(),
              1)
        << logged.lines.join(" | ").toStdString();
    const auto startSaysNoError = [this] {
      Crash();
      dialogs::Script s;
      s.ExpectAllUsed(false);
      Start(true);
      EXPECT_TRUE(s.Texts().filter("OrvChitReceipt").isEmpty()) << s.Texts().join(" | ").toStdString();
    };
    if (way.mend) {
      ASSERT_NO_FATAL_FAILURE(startSaysNoError());
      EXPECT_EQ(count("SELECT CrwCmitNo FROM OrvChitReceiptWait"), 1) << "still waiting";
      goDbPos.Execute(way.mend);
    }
    ASSERT_NO_FATAL_FAILURE(startSaysNoError());
    EXPECT_EQ(count("SELECT CrwCmitNo FROM OrvChitReceiptWait"), 0);
    EXPECT_EQ(count("SELECT ChrCmitNo FROM OrvChitReceipt WHERE ChrCmitNo='" + receipt + "' AND ChrGum=" + Due() +
                    " AND ChrCmitDate IS NOT NULL"),
              1);
  }
}

// A sale whose POS copy was lost between the commits (its copy, receipt row and mark gone) is
// written again by the next start over a table that cannot take the receipt's row: no raw error
// box, the copy written, the receipt's row in the table the start made right or waiting for it.
TEST_P(KeptReceiptTest, AStartWritingALostCopyOverABrokenReceiptTableShowsNoError) {
  if (GetParam() == Setup::Offline) GTEST_SKIP() << "offline a save has no second commit";
  const auto count = [](const QString &sql) { return goDbPos.OpenRecordset(sql).RecordCount(); };
  for (const BrokenCopyTable &way : kBrokenCopyTables) {
    SCOPED_TRACE(way.name);
    ASSERT_NO_FATAL_FAILURE(RingOne());
    {
      dialogs::Script s;
      PayWithReceipt(s);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    }
    const QString no = goDbMain.OpenRecordset("SELECT Max(PctChtNo) AS n FROM PanChit" + Yymm() + " WHERE PctSss5=1 AND PctDate='" +
                                              orv::clock::Now().toString("yyyyMMdd") + "'")
                           .Field("n")
                           .toString();
    const QString receipt =
        goDbMain.OpenRecordset("SELECT PmoCmitNo FROM PanMoney" + Yymm() + " WHERE PmoHab>0 AND " +
                               orvtest::ChitWhere("Pmo", no, giSetPosNo))
            .Field("PmoCmitNo")
            .toString()
            .trimmed();
    ASSERT_FALSE(receipt.isEmpty());
    // Killed between the commits: the POS transaction never was.
    for (const auto &[table, prefix, till] : {std::tuple("PanChitT", "Pct", int(giSetPosNo)),
                                              std::tuple("PanGodsT", "Pcg", 0), std::tuple("PanListT", "Pcl", int(giSetPosNo))})
      goDbPos.Execute(QString("DELETE FROM ") + table + Yymm() + " WHERE " + orvtest::ChitWhere(prefix, no, till));
    goDbPos.Execute("DELETE FROM OrvPairDone WHERE PjdChtNo=" + no);
    goDbPos.Execute("DROP TABLE OrvChitReceipt");
    goDbPos.Execute(way.make);
    Crash();
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      Start(true);
      EXPECT_TRUE(s.Texts().filter("OrvChitReceipt").isEmpty() && s.Texts().filter(QStringLiteral("오류번호")).isEmpty())
          << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(s.Texts().filter(QStringLiteral("이전 판매가 저장되었습니다")).size(), 1)
          << s.Texts().join(" | ").toStdString();
    }
    EXPECT_EQ(count("SELECT PctChtNo FROM PanChitT" + Yymm() + " WHERE " + orvtest::ChitWhere("Pct", no, giSetPosNo)), 1)
        << "the copy written";
    const QString written = "SELECT ChrCmitNo FROM OrvChitReceipt WHERE ChrCmitNo='" + receipt + "'";
    if (way.mend) {
      EXPECT_EQ(count("SELECT CrwCmitNo FROM OrvChitReceiptWait WHERE CrwCmitNo='" + receipt + "'"), 1);
      goDbPos.Execute(way.mend);
      Crash();
      dialogs::Script s;
      s.ExpectAllUsed(false);
      Start(true);
    }
    EXPECT_EQ(count(written), 1);
    EXPECT_EQ(count("SELECT CrwCmitNo FROM OrvChitReceiptWait"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Setups, KeptReceiptTest,
                         ::testing::Values(Setup::Online, Setup::Offline, Setup::OnServer),
                         [](const auto &info) {
                           switch (info.param) {
                             case Setup::Offline: return "Offline";
                             case Setup::OnServer: return "OnServer";
                             default: return "Online";
                           }
                         });

}  // namespace
