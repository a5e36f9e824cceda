// A till lost with its PC and set up again under its number (a new POS database, POS 1) closes
// the day the main holds of that till: its first online start brings its chits of the day from the
// main, marked sent, so the closing screen counts them; an ordinary start brings nothing twice and
// no till takes another's chits. KICC and SMARTRO, a SQLite and a PostgreSQL main.
#include <QApplication>
#include <QTest>

#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "closing/frmTerminate.h"
#include "core/bound_sql.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "chit/pair_commit.h"
#include "two_tills_fixture.h"

namespace dialogs = orv::dialogs;

namespace {

using saletest::TillsSetup;

// What the closing screen shows of the chits (the opening cash stays with the lost PC).
struct ChitBoxes {
  QString hab, money, card, oiSang, banSu, banGum, gum, buga, ntx, goods;
  bool operator==(const ChitBoxes &) const = default;
};
std::ostream &operator<<(std::ostream &os, const ChitBoxes &b) {
  return os << (QStringList{b.hab, b.money, b.card, b.oiSang, b.banSu, b.banGum, b.gum, b.buga, b.ntx, b.goods}
                    .join(" | ")
                    .toStdString());
}

class ReplacedTillTest : public saletest::TwoTillsTest, public ::testing::WithParamInterface<TillsSetup> {
 protected:
  void SetUp() override { SetUpBothTills(GetParam().smartro, GetParam().server); }
  static QString Today() { return orv::clock::Now().toString("yyyyMMdd"); }
  static QString Yymm() { return orv::clock::Now().toString("yyMM"); }

  // One 900 paid in cash (F2, Enter); its number.
  QString SellInCash() {
    Ring();
    dialogs::Script s;
    s.ExpectAllUsed(false);
    PayInCashByKeys(s);
    const QString sql = "SELECT PctChtNo, PctDate FROM PanChit" + Yymm() + " WHERE PctPosNo=" + QString::number(till_) +
                        " AND PctDate='" + Today() + "'";
    const QSet<int> before = saletest::ChitNumbers(goDbMain, sql);
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    const orv::db::Recordset rs = saletest::NewChitRow(goDbMain, sql, before);
    return rs.Eof() ? QString() : QString::number(rs.Field("PctChtNo").toInt());
  }
  // F12, 8888 and the sale's number: the sale taken back whole in cash; with sold, that many other
  // goods (1,800 each) rung after it first (an exchange), refused at the Enter and taken off (F9).
  void ReturnInCash(const QString &saleNo, int sold = 0) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    Press(main_, Qt::Key_F12);
    Type(QStringLiteral("8888"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNo);
    Type(saleNo);
    Press(main_, Qt::Key_Return);
    Press(main_, Qt::Key_F12);
    ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-900"));
    // Other goods than those taken back: the same goods rung again would net the return away.
    for (int i = 0; i < sold; ++i) {
      Type(QStringLiteral("8801094013007"));
      Press(main_, Qt::Key_Return);  // 1800
    }
    int screens = 0;
    PayInCashByKeys(s, &screens);
    if (sold > 0) {
      giCashSaved = 0;
      Press(main_, Qt::Key_Return);
      ASSERT_EQ(screens, 0);
      ASSERT_EQ(s.Texts().filter(QStringLiteral("그 전표가 판매한 줄이 아닌 상품이 있습니다")).size(), 1)
          << s.Texts().join(" | ").toStdString();
      for (int i = 0; i < sold; ++i) {
        Press(main_, Qt::Key_Up);
        Press(main_, Qt::Key_F9);
      }
      ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-900"));
    }
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }

  // The closing button from the sale screen's keys; atScreen runs on the closing screen, which
  // is then closed.
  void AtClosing(const std::function<void(orv::closing::frmTerminate &, dialogs::Script &)> &atScreen) {
    ShowAtTheCodeCell();
    // The activation's own work puts the keyboard back on the grid: it runs before the Esc.
    QApplication::processEvents();
    dialogs::Script s;
    s.ExpectAllUsed(false);
    bool opened = false;
    s.OnForm("frmTerminate", [&](QWidget &w) {
      opened = true;
      atScreen(static_cast<orv::closing::frmTerminate &>(w), s);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    Press(main_, Qt::Key_Escape);  // the empty code cell: to the closing button
    ASSERT_EQ(QApplication::focusWidget(), main_->cmdTerMinate);
    Press(main_, Qt::Key_Space);
    ASSERT_TRUE(opened) << s.Texts().join(" | ").toStdString();
    ShowAtTheCodeCell();  // the keyboard back on the sale screen
    QApplication::processEvents();
  }
  ChitBoxes Closing() {
    ChitBoxes b;
    AtClosing([&b](orv::closing::frmTerminate &f, dialogs::Script &) {
      QApplication::processEvents();  // the screen fills its boxes at its first activation
      b = {f.txtPctHab->text(), f.txtPctMoney->text(), f.txtPctCard->text(), f.txtPctOiSang->text(),
           f.txtBanSu->text(),  f.txtBanGum->text(),   f.txtPctGum->text(),  f.txtPctBuga->text(),
           f.txtPctNtx->text(), QString()};
      for (const orv::closing::ClosingGoodsRow &r : f.Figures().goods)
        b.goods += r.PcgGdsKey.ToPlainText() + "x" + r.PcgSu.ToPlainText() + "=" + r.PcgGum.ToPlainText() + ";";
    });
    return b;
  }
  // The main's sales total of the day of the till given, as the closing counts it for the
  // cashier logged in.
  QString MainTotal(int till) {
    const orv::db::Recordset rs = orv::QueryBound(
        goDbMain,
        "SELECT SUM(PctHab) FROM PanChit" + Yymm() + " WHERE PctPosNo=? AND PctDate=? AND PctPsnKey=? AND PctSss2<>9",
        {till, Today(), BindCur(gcLogPsnKey)});
    return QString::number(NzCur(rs.Field(0)).RoundToInt());
  }
  // Chits of the day: the main's of the till given, the POS copies of the till running.
  int MainDay(int till) {
    return Chits(QString("PctPosNo=%1 AND PctDate='%2'").arg(till).arg(Today()));
  }
  int CopiesOfDay(const QString &more = "1=1") { return PosChits("PctDate='" + Today() + "' AND " + more); }
  // The main's chits of the day of the till running that its POS database holds no copy of under
  // their numbers, and those whose return link (on the main) it lacks.
  QStringList NotOnTheTill() {
    QStringList out;
    const QSet<int> copies = saletest::ChitNumbers(goDbPos, "SELECT PctChtNo, PctDate FROM PanChitT" + Yymm());
    const QSet<int> links = saletest::ChitNumbers(
        goDbPos, "SELECT RofChtNo AS PctChtNo, RofDate AS PctDate FROM OrvReturnOf WHERE RofPosNo=" + QString::number(till_));
    const QSet<int> mainLinks = saletest::ChitNumbers(
        goDbMain, "SELECT RofChtNo AS PctChtNo, RofDate AS PctDate FROM OrvReturnOf WHERE RofPosNo=" + QString::number(till_));
    const QSet<int> mine = saletest::ChitNumbers(
        goDbMain, "SELECT PctChtNo, PctDate FROM PanChit" + Yymm() + " WHERE PctPosNo=" + QString::number(till_));
    for (const int no : mine) {
      if (!copies.contains(no)) out << QString::number(no);
      else if (mainLinks.contains(no) && !links.contains(no)) out << QString::number(no) + " (link)";
    }
    return out;
  }
  // The main's cash sales of the day of the till given, as the closing counts them for the cashier
  // logged in.
  QString MainCash(int till) {
    const orv::db::Recordset rs = orv::QueryBound(
        goDbMain,
        "SELECT SUM(PctMoney) FROM PanChit" + Yymm() + " WHERE PctPosNo=? AND PctDate=? AND PctPsnKey=? AND PctSss2<>9",
        {till, Today(), BindCur(gcLogPsnKey)});
    return QString::number(NzCur(rs.Field(0)).RoundToInt());
  }

  // The till running (POS 1 or 11) lost: a new data folder and POS database set up under its number
  // on the same main, holding none of the old one's chits or card money; the old folder stays aside
  // (POS 1's holds the agent and, on SQLite, the main database).
  void ReplaceTill() {
    const int till = till_;
    LoadPosSettings();
    QString main = gsSetMainDB;
    if (main == orv::db::BuildConnectionText("", "SQLite", "", "", "main.db"))
      main = orv::db::BuildConnectionText("", "SQLite", "", "", dir_->filePath("main.db"));
    Crash();
    auto fresh = orvtest::MakeTempDir();
    orv::datafolder::SetRoot(fresh->path());
    orv::settings_store::SetFilePath(fresh->filePath("OrvZerdo.ini"));
    saletest::ResetAll();
    QString error;
    ASSERT_TRUE(orv::demo::InitDemo(saletest::ShopFile(), &error)) << error.toStdString();
    orv::settings_store::SaveSetting("gsSetScan", "");
    LoadPosSettings();
    gsSetMainDB = main;
    giSetPosNo = int16_t(till);
    ASSERT_TRUE(SavePosSettings());
    orv::db::Connection pos;
    pos.Open(gsSetPosDB);
    for (const char *prefix : {"PanChitT", "PanGodsT", "PanListT", "PanCardT"})
      for (const QString &table : pos.TablesWithPrefix(prefix)) pos.Execute("DELETE FROM " + table);
    pos.Close();
    saletest::ResetAll();
    lost_ = std::move(dir_);
    dir_ = std::move(fresh);
  }

  std::unique_ptr<QTemporaryDir> lost_;  // the lost PC's folder
};

// POS 1 sells by card and in cash and takes the cash sale back (three chits online); POS 11 sells
// too. POS 1 started again is an ordinary till: nothing brought twice. Lost and set up anew, POS 1
// started offline has none of them; its first online start brings the main's chits of its day
// (the demo's and the three, the return's link with them), marked sent, none of POS 11's, and its
// closing shows what the lost till's showed, the main's total; the network is sent nothing, and
// neither a second start of it nor POS 11's brings a chit twice or sends one back.
TEST_P(ReplacedTillTest, ATillSetUpAgainClosesTheDayTheMainHoldsOfItsNumber) {
  CardChitSold card;
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard(QStringLiteral("500"), &card));
  const QString cash = SellInCash();
  ASSERT_FALSE(cash.isEmpty());
  ASSERT_NO_FATAL_FAILURE(ReturnInCash(cash));
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  ASSERT_FALSE(SellInCash().isEmpty());
  const int pos11Copies = CopiesOfDay();
  ASSERT_EQ(pos11Copies, 1);
  const int mainOf1 = MainDay(1), mainOf11 = MainDay(11);

  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  const int copies = CopiesOfDay();
  EXPECT_EQ(copies, mainOf1) << "an ordinary start brings nothing twice";
  const ChitBoxes lostTill = Closing();
  EXPECT_EQ(QString(lostTill.hab).remove(','), MainTotal(1));
  const int requests = int(agent_->Requests().size());

  ASSERT_NO_FATAL_FAILURE(ReplaceTill());
  ASSERT_NO_FATAL_FAILURE(AtTill(1, true));
  EXPECT_EQ(CopiesOfDay(), 0) << "offline there is no main to bring them from";
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  EXPECT_EQ(CopiesOfDay(), mainOf1);
  EXPECT_EQ(CopiesOfDay("PctPosNo<>1"), 0) << "none of POS 11's";
  EXPECT_EQ(CopiesOfDay("PctJunsong<>1"), 0) << "marked sent";
  EXPECT_EQ(goDbPos
                .OpenRecordset("SELECT PcgChtNo FROM PanGodsT" + Yymm() + " WHERE PcgDate='" + Today() +
                               "' AND PcgJunsong<>1")
                .RecordCount(),
            0);
  EXPECT_EQ(orv::QueryBound(goDbPos, "SELECT RofChtNo FROM OrvReturnOf WHERE RofSaleDate=? AND RofSaleNo=? AND RofSalePos=1",
                            {Today(), cash.toInt()})
                .RecordCount(),
            1)
      << "the return's link came with it";
  EXPECT_EQ(Closing(), lostTill);
  EXPECT_EQ(int(agent_->Requests().size()), requests);

  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  EXPECT_EQ(CopiesOfDay(), mainOf1);
  EXPECT_EQ(MainDay(1), mainOf1) << "nothing sent back";
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  EXPECT_EQ(CopiesOfDay(), pos11Copies);
  EXPECT_EQ(MainDay(11), mainOf11);
}

// POS 1 closes its day (F6 on the closing screen, sent to the main) and sells once more, then is
// lost: of its cashier the replacement brings the chit sold after the closing alone, the closed
// ones staying closed.
TEST_P(ReplacedTillTest, ChitsAClosingOnTheMainClosedStayClosedOnTheReplacement) {
  if (GetParam().smartro) GTEST_SKIP() << "the network plays no part";
  // Late in the day: the demo's chits of the day were written before this closing.
  orv::clock::SetFixed(QDateTime(orv::clock::Now().date(), QTime(23, 58)));
  ASSERT_FALSE(SellInCash().isEmpty());
  AtClosing([](orv::closing::frmTerminate &f, dialogs::Script &s) {
    s.Yes();
    s.Input(gsLogPwd);
    QApplication::setActiveWindow(&f);
    Press(&f, Qt::Key_F6);
    EXPECT_EQ(f.txtPctHab->text(), QStringLiteral("0")) << "the day closed";
  });
  // A sale after the closing, a few seconds on.
  orv::clock::SetFixed(orv::clock::Now().addSecs(3));
  ASSERT_FALSE(SellInCash().isEmpty());
  const ChitBoxes lostTill = Closing();
  ASSERT_EQ(lostTill.hab, QStringLiteral("900"));

  ASSERT_NO_FATAL_FAILURE(ReplaceTill());
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  // A closing closes its cashier's chits: the demo's other cashier's stay open and come too.
  EXPECT_EQ(CopiesOfDay("PctPsnKey=" + gcLogPsnKey.ToPlainText()), 1);
  EXPECT_EQ(CopiesOfDay("PctPsnKey<>" + gcLogPsnKey.ToPlainText()),
            Chits(QString("PctPosNo=1 AND PctDate='%1' AND PctPsnKey<>%2").arg(Today(), gcLogPsnKey.ToPlainText())));
  EXPECT_EQ(Closing(), lostTill);
}

// An exchange is no return of the sale: the cash sale's 900 taken back by 8888 with a cola sold onto
// it, or two, is refused, and the return saved once they are taken off. Each is linked to the sale
// on the main, and the replacement brings that link with the chit, so that offline too the sale is
// known as returned.
TEST_P(ReplacedTillTest, AReturnRungAsAnExchangeComesWithItsLink) {
  if (GetParam().smartro) GTEST_SKIP() << "the network plays no part";
  const QString linkOf = "SELECT RofChtNo FROM OrvReturnOf WHERE RofSaleDate=? AND RofSaleNo=? AND RofSalePos=1";
  QStringList sales;
  // All in one second: two sales and two returns, each two of one total.
  orv::clock::SetFixed(orv::clock::Now());
  for (const int sold : {1, 2}) {
    SCOPED_TRACE(sold);
    const QString sale = SellInCash();
    ASSERT_FALSE(sale.isEmpty());
    ASSERT_NO_FATAL_FAILURE(ReturnInCash(sale, sold));
    ASSERT_EQ(orv::QueryBound(goDbMain, linkOf, {Today(), sale.toInt()}).RecordCount(), 1)
        << "the return is linked to the sale";
    sales << sale;
  }

  ASSERT_NO_FATAL_FAILURE(ReplaceTill());
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  for (const QString &sale : sales)
    EXPECT_EQ(orv::QueryBound(goDbPos, linkOf, {Today(), sale.toInt()}).RecordCount(), 1)
        << "the link came with the return of " << sale.toStdString();
  EXPECT_EQ(NotOnTheTill(), QStringList());
}

// POS 11 sells two 900s in cash in one second and dies between the second's two commits (its POS
// copy unwritten); set up anew, its online start writes that copy from the main's journal and then
// brings the other, of the same total and second, by its number: every chit of its day the main
// holds is on it, and its closing's 판매합계 and 현금판매 are the main's.
TEST_P(ReplacedTillTest, TwoSalesOfOneTotalInOneSecondAreBothBrought) {
  if (GetParam().smartro) GTEST_SKIP() << "the network plays no part";
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  orv::clock::SetFixed(orv::clock::Now());
  const QString first = SellInCash();
  ASSERT_FALSE(first.isEmpty());
  orv::chit::SetPairStepHook([](const char *step) {
    if (QLatin1String(step) == QLatin1String("pos-commit")) goDbPos.Close();  // the PC goes
  });
  const QString second = SellInCash();
  orv::chit::SetPairStepHook({});
  ASSERT_FALSE(second.isEmpty());
  ASSERT_EQ(MainDay(11), 2);

  ASSERT_NO_FATAL_FAILURE(ReplaceTill());
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  EXPECT_EQ(NotOnTheTill(), QStringList());
  EXPECT_EQ(CopiesOfDay(), 2) << "none twice";
  const ChitBoxes closing = Closing();
  EXPECT_EQ(QString(closing.hab).remove(','), MainTotal(11));
  EXPECT_EQ(QString(closing.money).remove(','), MainCash(11));
  EXPECT_EQ(MainTotal(11), QStringLiteral("1800"));

  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  EXPECT_EQ(CopiesOfDay(), 2) << "an ordinary start brings nothing twice";
}

// A till restored without one copy: two sales of 900 and their two returns of -900 in one second,
// the second return's copy and link lost on the POS database. The online start brings that return
// with its link by its number, and the closing is the main's.
TEST_P(ReplacedTillTest, AReturnLostFromTheTillIsBroughtBackBesideOneOfItsTotalAndSecond) {
  if (GetParam().smartro) GTEST_SKIP() << "the network plays no part";
  orv::clock::SetFixed(orv::clock::Now());
  QStringList sales;
  for (int i = 0; i < 2; ++i) {
    const QString sale = SellInCash();
    ASSERT_FALSE(sale.isEmpty());
    ASSERT_NO_FATAL_FAILURE(ReturnInCash(sale));
    sales << sale;
  }
  const orv::db::Recordset link = orv::QueryBound(
      goDbMain, "SELECT RofChtNo FROM OrvReturnOf WHERE RofSaleDate=? AND RofSaleNo=? AND RofSalePos=1", {Today(), sales[1].toInt()});
  ASSERT_FALSE(link.Eof());
  const int lost = link.Field(0).toInt();
  const int copies = CopiesOfDay();
  ASSERT_EQ(copies, MainDay(1));
  orv::ExecBound(goDbPos, "DELETE FROM PanChitT" + Yymm() + " WHERE PctDate=? AND PctChtNo=?", {Today(), lost});
  orv::ExecBound(goDbPos, "DELETE FROM PanGodsT" + Yymm() + " WHERE PcgDate=? AND PcgChtNo=?", {Today(), lost});
  orv::ExecBound(goDbPos, "DELETE FROM PanListT" + Yymm() + " WHERE PclDate=? AND PclChtNo=?", {Today(), lost});
  orv::ExecBound(goDbPos, "DELETE FROM OrvReturnOf WHERE RofPosNo=1 AND RofDate=? AND RofChtNo=?", {Today(), lost});
  ASSERT_EQ(NotOnTheTill(), QStringList{QString::number(lost)});

  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  EXPECT_EQ(NotOnTheTill(), QStringList());
  EXPECT_EQ(CopiesOfDay(), copies) << "none twice";
  for (const QString &sale : sales)
    EXPECT_EQ(orv::QueryBound(goDbPos, "SELECT RofChtNo FROM OrvReturnOf WHERE RofSaleDate=? AND RofSaleNo=? AND RofSalePos=1",
                              {Today(), sale.toInt()})
                  .RecordCount(),
              1)
        << "the link of the return of " << sale.toStdString();
  const ChitBoxes closing = Closing();
  EXPECT_EQ(QString(closing.hab).remove(','), MainTotal(1));
  EXPECT_EQ(QString(closing.money).remove(','), MainCash(1));
}

INSTANTIATE_TEST_SUITE_P(Main, ReplacedTillTest,
                         ::testing::Values(TillsSetup{false, false}, TillsSetup{true, false}, TillsSetup{false, true},
                                           TillsSetup{true, true}),
                         [](const auto &info) {
                           return std::string(info.param.server ? "OnServer" : "SQLite") +
                                  (info.param.smartro ? "Smartro" : "Kicc");
                         });

}  // namespace
