#include <gtest/gtest.h>

#include "chit/pair_commit.h"
#include "chit/records.h"
#include "chit/return_of.h"
#include "chit/saved_money.h"
#include "chit/saver_state.h"
#include "chit_fixture.h"
#include "core/bound_sql.h"
#include "core/values.h"
#include "platform/dialogs.h"
#include "sale_fill.h"

using chittest::ChitFixture;
using chittest::FillSale;
using orv::chit::PairCommit;
using orv::chit::PairResult;

namespace {
// The lines FillSale rang, given back: a return's counts and amounts are minus.
void GiveBackLines(int lines) {
  for (int i = 1; i <= lines; ++i) {
    gtPanGods[i].PcgSu = orv::Currency::FromRaw(-gtPanGods[i].PcgSu.raw());
    gtPanGods[i].PcgGum = orv::Currency::FromRaw(-gtPanGods[i].PcgGum.raw());
  }
}
QString SaveBoth() {
  QString err = gsPanChitInsert(1, 0);
  if (err.isEmpty()) err = gsPanChitTInsert(1);
  return err;
}
}  // namespace

class Pair : public ChitFixture {
 protected:
  void SetUp() override {
    ChitFixture::SetUp();
    if (IsSkipped()) return;
    chittest::SetOption("PosChitNoSeq", 1);
    orv::chit::EnsurePairTables();
  }
  void TearDown() override {
    orv::chit::SetPairStepHook({});
    orv::chit::ForgetUnknownPairSave();
    ChitFixture::TearDown();
  }
  int MainChits() { return Count(goDbMain, "PanChit2403"); }
  int PosCopies() { return Count(goDbPos, "PanChitT2403"); }
  // A cash sale of two goods saved, and the link a return of it saves under.
  orv::chit::ReturnsSale SaleToReturn() {
    FillSale(2, "S");
    gtPanChit.PctCmitNo.clear();  // no card
    EXPECT_EQ(PairCommit(SaveBoth).result, PairResult::Saved);
    orv::chit::ReturnsSale returns;
    returns.chit = {gtPanChit.PctDate, gtPanChit.PctChtNo, gtPanChit.PctPosNo};
    return returns;
  }
};

TEST_P(Pair, ASaleIsWholeInBothAndTheJournalEmptiesAsItGoes) {
  FillSale(30, "A");
  auto out = PairCommit(SaveBoth);
  EXPECT_EQ(out.result, PairResult::Saved) << out.error.toStdString();
  EXPECT_EQ(MainChits(), 1);
  EXPECT_EQ(PosCopies(), 1);
  EXPECT_EQ(Count(goDbPos, "PanGodsT2403"), 30);
  FillSale(2, "B");
  EXPECT_EQ(PairCommit(SaveBoth).result, PairResult::Saved);
  if (online()) {
    // Only the latest pair's row and mark are left; the earlier went with this pair.
    EXPECT_EQ(Count(goDbMain, "OrvPairJournal"), 1);
    EXPECT_EQ(Count(goDbPos, "OrvPairDone"), 1);
  }
  // A failing saver leaves nothing in either place.
  goDbPos.Execute("Drop Table PanGodsT2403");
  FillSale(2, "C");
  orv::dialogs::Script script;
  out = PairCommit(SaveBoth);
  EXPECT_EQ(out.result, PairResult::Failed);
  EXPECT_TRUE(out.error.startsWith("[gsPanGodsTInsSql(1):")) << out.error.toStdString();
  EXPECT_EQ(MainChits(), 2);
  EXPECT_EQ(PosCopies(), 2);
}

TEST_P(Pair, AFailedPosCommitIsSettledAndTheCopyWrittenFromTheWorkingDatabase) {
  if (!online()) GTEST_SKIP() << "offline the two halves are one transaction";
  // A held chit the sale was recalled from.
  goDbPos.Execute(
      "Insert Into WatChitT(WctYear,WctMon,WctDay,WctDate,WctChtNo,WctPosNo,WctPsnKey,WctHab,"
      "WctWrtDate,WctWrtTime,WctCommit) Values(2024,3,15,'20240315',4,3,5,45000,'20240315',"
      "'101010',0)");
  FillSale(30, "A");
  gtWatChit.ChtNo = 4;
  gtWatChit.Date = "20240315";
  gtWatChit.WrtDate = "20240315";
  gtWatChit.WrtTime = "101010";
  gtWatChit.Hab = orv::Currency::Won(45000);
  const QString posText = posText_;
  orv::chit::SetPairStepHook([&](const char *step) {
    if (QString(step) == "pos-commit") goDbPos.Close();  // the POS database goes away
  });
  orv::dialogs::Script script;
  orvtest::TempDayLog log;
  auto out = PairCommit(SaveBoth);
  EXPECT_EQ(out.result, PairResult::CopyPending);
  EXPECT_TRUE(out.saved());
  EXPECT_EQ(script.Texts(),
            QStringList{"판매는 저장되었습니다. POS 사본은 다음 저장 때 다시 씁니다"});
  ASSERT_EQ(log.Lines().size(), 1);  // with why the copy was not written
  EXPECT_TRUE(log.Lines()[0].contains(QStringLiteral("저장확인: 오류번호 : "))) << log.Lines()[0].toStdString();
  orv::chit::SetPairStepHook({});
  goDbPos.Open(posText);
  EXPECT_EQ(PosCopies(), 0);
  EXPECT_EQ(Count(goDbPos, "WatChitT"), 1);

  // The start after: the copy is written with the held chit's removal, and the cashier told.
  FillSale(1, "on screen");
  script.ClearLog();
  EXPECT_EQ(orv::chit::SettlePairJournal(), 1);
  EXPECT_EQ(PosCopies(), 1);
  EXPECT_EQ(Count(goDbPos, "PanGodsT2403"), 30);
  EXPECT_EQ(Count(goDbPos, "WatChitT"), 0);
  ASSERT_EQ(script.Log().size(), 1);
  EXPECT_EQ(script.Log()[0].title, "저장확인");
  EXPECT_TRUE(script.Texts()[0].startsWith("이전 판매가 저장되었습니다"));
  EXPECT_TRUE(script.Texts()[0].contains("45000"));
  EXPECT_EQ(gtPanChit.PctCmitNo, "on screen");  // the sale on screen is left alone
  EXPECT_EQ(orv::chit::SettlePairJournal(), 0);
  EXPECT_EQ(Count(goDbMain, "OrvPairJournal"), 0);
  EXPECT_EQ(Count(goDbPos, "OrvPairDone"), 0);
}

TEST_P(Pair, AnUnreadableMainCommitRefusesTheNextSaveUntilTheJournalIsRead) {
  if (!online()) GTEST_SKIP() << "offline the two halves are one transaction";
  FillSale(3, "A");
  const QString mainText = mainText_;
  orv::chit::SetPairStepHook([&](const char *step) {
    if (QString(step) == "main-commit") goDbMain.Close();  // the main database goes away
  });
  orv::dialogs::Script script;
  const auto out = PairCommit(SaveBoth);
  EXPECT_EQ(out.result, PairResult::Unknown);
  EXPECT_EQ(out.error, "메인 저장 여부를 확인할 수 없습니다");
  EXPECT_TRUE(script.Log().isEmpty());  // the caller tells the cashier, once
  orv::chit::SetPairStepHook({});
  EXPECT_EQ(PosCopies(), 0);
  EXPECT_EQ(PairCommit(SaveBoth).result, PairResult::Unknown);  // still unreadable
  goDbMain.Open(mainText);
  // Readable again: the journal has no row, so this sale was not saved and is saved now.
  FillSale(3, "A");
  EXPECT_EQ(PairCommit(SaveBoth).result, PairResult::Saved);
  EXPECT_EQ(MainChits(), 1);
  EXPECT_EQ(PosCopies(), 1);
}

// The working commit of a sale goes through but its answer is lost, the main database goes
// away, and the cashier saves the sale again offline. At the next online login the offline
// chit is sent only when the first save did not land: main holds the sale once.
TEST_P(Pair, ASaleSavedOfflineAfterAnUnknownOutcomeIsBookedOnce) {
  if (!online()) GTEST_SKIP() << "an unknown outcome needs two databases";
  const QString mainText = mainText_, posText = posText_;
  for (const bool landed : {true, false}) {
    SCOPED_TRACE(landed ? "landed" : "not landed");
    for (const char *t : {"PanChit2403", "PanGods2403", "PanList2403", "PanCard2403"}) {
      goDbMain.Execute(QString("Delete From ") + t);
      goDbPos.Execute(QString("Delete From ") + t);
      goDbPos.Execute(QString("Delete From ") + QString(t).insert(7, 'T'));
    }
    FillSale(3, "A");
    orv::chit::SetPairStepHook([&](const char *step) {
      if (QString(step) != "main-commit") return;
      if (landed) goDbMain.CommitTrans();  // it reached the database; the answer did not
      goDbMain.Close();
    });
    orv::dialogs::Script script;
    const auto first = PairCommit(SaveBoth);
    ASSERT_EQ(first.result, PairResult::Unknown) << first.error.toStdString();
    orv::chit::SetPairStepHook({});
    EXPECT_EQ(PairCommit(SaveBoth).result, PairResult::Unknown);  // online: refused

    // Offline: the retry is kept in the POS database with the first save's key.
    goDbMain.Open(posText);
    FillSale(3, "A");
    ASSERT_EQ(PairCommit(SaveBoth).result, PairResult::Saved);
    EXPECT_FALSE(orv::chit::PairSaveOutcomeUnknown());
    const QString date = gtPanChit.PctDate;
    const int32_t no = gtPanChit.PctChtNo;
    EXPECT_EQ(Count(goDbPos, "PanChit2403"), 1);
    EXPECT_EQ(Count(goDbPos, "OrvPairUnknown"), 1);

    // The main database is back but its journal cannot be read yet: nothing changes.
    orv::db::Connection broken;
    broken.Open(posText);
    broken.Execute("Create Table OrvPairJournal(X int)");
    EXPECT_EQ(orv::chit::SettleMarkedSale(broken, date, no), orv::chit::MarkedSale::CannotTell);
    broken.Execute("Drop Table OrvPairJournal");
    broken.Close();
    EXPECT_EQ(Count(goDbPos, "OrvPairUnknown"), 1);

    // The next online login: the journal settles first, then the send asks.
    goDbMain.Open(mainText);
    script.ClearLog();
    orv::chit::SettlePairJournal();
    EXPECT_EQ(Count(goDbMain, "OrvPairJournal"), landed ? 1 : 0);  // kept for the send
    EXPECT_EQ(orv::chit::SettleMarkedSale(goDbMain, date, no),
              landed ? orv::chit::MarkedSale::Landed : orv::chit::MarkedSale::NotLanded);
    EXPECT_EQ(Count(goDbPos, "OrvPairUnknown"), 0);
    EXPECT_EQ(MainChits(), landed ? 1 : 0);
    // Landed: the offline chit is gone and its one POS copy came from the main database.
    // Not landed: the offline chit waits unsent for the send, with its POS copy.
    EXPECT_EQ(Count(goDbPos, "PanChit2403"), landed ? 0 : 1);
    EXPECT_EQ(PosCopies(), 1);
    EXPECT_EQ(orv::chit::SettleMarkedSale(goDbMain, date, no), orv::chit::MarkedSale::NotLanded);
    orv::chit::SettlePairJournal();
    EXPECT_EQ(Count(goDbMain, "OrvPairJournal"), 0);
  }
}

// A return chit saved with the card sale it returns is found through the chit it returns,
// whatever approval the chit carries (typed by hand with a slip here) and whatever amount the
// form showed (a split sale's card part or the whole), online and offline; a return of another
// chit with an alike approval is not this one's; a link of an earlier version, naming the sale's
// approval alone, is found by that approval; a POS database that does not answer cannot tell.
TEST_P(Pair, AReturnChitIsFoundThroughTheChitItReturns) {
  orv::chit::ReturnsSale returns;
  returns.sale.CmitNo = "30000081";
  returns.sale.CmitDate = "240310";
  returns.sale.Gum = orv::Currency::Won(-3000);
  returns.sale.MeipCode = "0003";
  returns.chit = {"20240310", 7, int16_t(giSetPosNo)};
  returns.chitCard = orv::Currency::Won(2200);
  FillSale(2, "R");
  GiveBackLines(2);
  // The sale's card part back to its card, the rest in cash.
  gtPanChit.PctHab = orv::Currency::Won(-3000);
  gtPanChit.PctCard = orv::Currency::Won(-2200);
  gtPanChit.PctMoney = orv::Currency::Won(-800);
  gtPanChit.PctCmitNo = "30000018";
  const auto out = PairCommit(SaveBoth, {}, 0, returns);
  ASSERT_EQ(out.result, PairResult::Saved) << out.error.toStdString();
  const int32_t returnNo = gtPanChit.PctChtNo;
  auto with = [&returns](const std::function<void(orv::chit::ReturnsSale &)> &change) {
    orv::chit::ReturnsSale other = returns;
    change(other);
    return other;
  };
  using orv::chit::Saved;
  const struct {
    const char *what;
    orv::chit::ReturnsSale returns;
    Saved saved;
  } cases[] = {
      {"by its chit", returns, Saved::Yes},
      {"the card part on the form", with([](auto &r) { r.sale.Gum = orv::Currency::Won(-2200); }), Saved::Yes},
      {"its day in eight digits", with([](auto &r) { r.sale.CmitDate = "20240310"; }), Saved::Yes},
      {"another chit, an alike approval", with([](auto &r) { r.chit.no = 8; }), Saved::No},
      {"another till's chit of that number", with([](auto &r) { r.chit.posNo = 11; }), Saved::No},
      {"the chit unknown: by the approval", with([](auto &r) { r.chit = {}; }), Saved::Yes},
      {"the chit unknown, another amount",
       with([](auto &r) {
         r.chit = {};
         r.sale.Gum = orv::Currency::Won(-3001);
       }),
       Saved::No},
      {"the chit unknown, another company",
       with([](auto &r) {
         r.chit = {};
         r.sale.MeipCode = "0026";
       }),
       Saved::No},
  };
  for (const auto &c : cases) {
    const orv::chit::SavedAnswer a = orv::chit::FindReturnOfSale(c.returns);
    EXPECT_EQ(a.saved, c.saved) << c.what;
    if (a.yes()) {
      EXPECT_EQ(a.row.no, returnNo) << c.what;
    }
  }
  // A link of an earlier version names no chit: the sale's approval finds it.
  goDbPos.Execute("Update OrvReturnOf Set RofSaleDate=NULL, RofSaleNo=NULL, RofSalePos=NULL");
  if (!goDbMain.SharesSessionWith(goDbPos)) goDbMain.Execute("Delete From OrvReturnOf");
  EXPECT_EQ(orv::chit::FindReturnOfSale(returns).saved, Saved::Yes);
  const QString posText = posText_;
  goDbPos.Close();
  EXPECT_EQ(orv::chit::FindReturnOfSale(returns).saved, Saved::CannotTell);
  goDbPos.Open(posText);
}

// A return cut before its POS copy, whose number another copy took meanwhile: the start writes
// the copy under a free number, and the POS link names that copy, so offline it is still found.
TEST_P(Pair, AReturnCopyWrittenAgainUnderAnotherNumberKeepsItsLink) {
  if (!online()) GTEST_SKIP() << "offline the two halves are one transaction";
  orv::chit::ReturnsSale returns;
  returns.sale.CmitNo = "30000081";
  returns.sale.CmitDate = "240310";
  returns.sale.Gum = orv::Currency::Won(-3000);
  returns.sale.MeipCode = "0003";
  returns.chit = {"20240310", 7, int16_t(giSetPosNo)};
  FillSale(2, "R");
  GiveBackLines(2);
  gtPanChit.PctHab = gtPanChit.PctCard = orv::Currency::Won(-3000);
  gtPanChit.PctCmitNo = "30000018";
  const QString posText = posText_;
  orv::chit::SetPairStepHook([&](const char *step) {
    if (QString(step) == "pos-commit") goDbPos.Close();
  });
  orv::dialogs::Script script;
  ASSERT_EQ(PairCommit(SaveBoth, {}, 0, returns).result, PairResult::CopyPending);
  orv::chit::SetPairStepHook({});
  goDbPos.Open(posText);
  const int32_t returnNo = gtPanChit.PctChtNo;
  goDbPos.Execute("Insert Into PanChitT2403(PctYear,PctMon,PctDay,PctDate,PctChtNo,PctPosNo,PctPsnKey,"
                  "PctMoney,PctCmitNo,PctJunsong) Values(2024,3,15,'" + gtPanChit.PctDate + "'," +
                  QString::number(returnNo) + "," + QString::number(giSetPosNo) + ",5,1500,'other',0)");
  EXPECT_EQ(orv::chit::SettlePairJournal(), 1);
  const int32_t copyNo = int32_t(
      NzCur(goDbPos.OpenRecordset("Select PctChtNo From PanChitT2403 Where PctCard<0").Field("PctChtNo"))
          .RoundToInt());
  ASSERT_NE(copyNo, returnNo) << "the copy went under a free number";
  giOnLine = 2;  // the POS database's link alone
  const orv::chit::SavedAnswer found = orv::chit::FindReturnOfSale(returns);
  giOnLine = 1;
  EXPECT_EQ(found.saved, orv::chit::Saved::Yes);
  EXPECT_EQ(found.row.no, copyNo);
}

// With numbers in sequence the copies count their own: another till's sale took 1 on the main, and
// this till's sale is 2 there and its copy's first, 1. The chit is known by the main's number its
// copy keeps: a start brings nothing twice, and a copy lost comes back under the main's number.
TEST_P(Pair, ACopyUnderItsOwnNumberIsKnownByTheMainsNumber) {
  if (!online()) GTEST_SKIP() << "offline there is no main to bring from";
  goDbMain.Execute("Insert Into PanChit2403(PctYear,PctMon,PctDay,PctDate,PctChtNo,PctPosNo,PctPsnKey,PctHab,"
                   "PctWrtdate,PctWrttime,PctJunsong) Values(2024,3,15,'20240315',1,9,5,900,'20240315','101010',1)");
  FillSale(2, "A");
  ASSERT_EQ(PairCommit(SaveBoth).result, PairResult::Saved);
  ASSERT_EQ(Count(goDbMain, "PanChit2403", "PctChtNo=2 And PctPosNo=" + QString::number(giSetPosNo)), 1);
  ASSERT_EQ(Count(goDbPos, "PanChitT2403", "PctChtNo=1"), 1);
  EXPECT_EQ(orv::chit::BringTillDayFromMain(), 0);
  EXPECT_EQ(PosCopies(), 1);
  // A copy an earlier version wrote kept no note: it is known as it was written, not brought again.
  goDbPos.Execute("Delete From OrvCopyOfMain");
  EXPECT_EQ(orv::chit::BringTillDayFromMain(), 0);
  EXPECT_EQ(PosCopies(), 1);
  for (const char *table : {"PanChitT2403", "PanGodsT2403", "PanListT2403"})
    goDbPos.Execute(QStringLiteral("Delete From ") + table);
  EXPECT_EQ(orv::chit::BringTillDayFromMain(), 1);
  EXPECT_EQ(Count(goDbPos, "PanChitT2403", "PctChtNo=2"), 1);
  EXPECT_EQ(Count(goDbPos, "PanGodsT2403", "PcgChtNo=2"), 2);
  EXPECT_EQ(orv::chit::BringTillDayFromMain(), 0);
  EXPECT_EQ(PosCopies(), 1);
}

// A save under a sale's link that gives nothing back (its total plus, no line below zero) is
// refused with nothing written in either database, online and offline: what a recalled return's
// screen saves is never a sale. The same goods given back save.
TEST_P(Pair, ASaveUnderASalesLinkThatGivesNothingBackIsRefused) {
  const orv::chit::ReturnsSale returns = SaleToReturn();
  if (HasFailure()) return;
  const int chits = MainChits(), copies = PosCopies();
  FillSale(2, "S");  // the same goods again, sold
  gtPanChit.PctCmitNo.clear();
  const auto sold = PairCommit(SaveBoth, {}, 0, returns);
  EXPECT_EQ(sold.result, PairResult::Failed);
  EXPECT_TRUE(sold.givenBack);
  // Named as the payment screen names them: the goods it did not give back, and its plus total.
  EXPECT_TRUE(sold.error.contains(QStringLiteral("그 전표가 판매한 줄이 아닌 상품이 있습니다"))) << sold.error.toStdString();
  EXPECT_TRUE(sold.error.contains(QStringLiteral("합계가 3,000원입니다: 반품은 돈을 받지 않습니다")))
      << sold.error.toStdString();
  EXPECT_EQ(MainChits(), chits);
  EXPECT_EQ(PosCopies(), copies);
  // Its lines at 0: nothing given back, in the words the screen says it.
  for (int i = 1; i <= 2; ++i) gtPanGods[i].PcgSu = gtPanGods[i].PcgGum = orv::Currency();
  gtPanChit.PctHab = gtPanChit.PctMoney = orv::Currency();
  const auto none = PairCommit(SaveBoth, {}, 0, returns);
  EXPECT_EQ(none.result, PairResult::Failed);
  EXPECT_TRUE(none.error.contains(QStringLiteral("합계가 0원으로 돌려주는 것이 없습니다"))) << none.error.toStdString();
  EXPECT_EQ(MainChits(), chits);
  FillSale(2, "S");
  gtPanChit.PctCmitNo.clear();
  auto minus = [](orv::Currency &c) { c = orv::Currency::FromRaw(-c.raw()); };
  for (int i = 1; i <= 2; ++i) {
    minus(gtPanGods[i].PcgSu);
    minus(gtPanGods[i].PcgGum);
  }
  minus(gtPanChit.PctHab);
  minus(gtPanChit.PctMoney);
  const auto back = PairCommit(SaveBoth, {}, 0, returns);
  EXPECT_EQ(back.result, PairResult::Saved) << back.error.toStdString();
  EXPECT_EQ(MainChits(), chits + 1);
}

// A return whose sale could not be read (its database did not answer the recall or the save) is
// refused by the save with nothing written, online and offline: nothing can be weighed against it.
TEST_P(Pair, AReturnWhoseSaleCouldNotBeReadIsRefused) {
  orv::chit::ReturnsSale returns = SaleToReturn();
  if (HasFailure()) return;
  const int chits = MainChits(), copies = PosCopies();
  returns.sold = orv::chit::SoldChit{};
  returns.sold->unread = true;
  FillSale(1, "R");
  GiveBackLines(1);
  gtPanChit.PctHab = gtPanChit.PctMoney = orv::Currency::Won(-1500);
  gtPanChit.PctCmitNo.clear();
  const auto out = PairCommit(SaveBoth, {}, 0, returns);
  EXPECT_EQ(out.result, PairResult::Failed);
  EXPECT_TRUE(out.givenBack);
  EXPECT_TRUE(out.error.contains(QStringLiteral("판매 전표를 데이터베이스에서 읽지 못해"))) << out.error.toStdString();
  EXPECT_EQ(MainChits(), chits);
  EXPECT_EQ(PosCopies(), copies);
}

// A save under a sale's link (two goods at 1,500) whose lines are not the sale's lines given back,
// or whose total is plus or past what its lines give back, is refused by the save itself with
// nothing written in either database (no chit, no link), online and offline: goods it did not sell
// given back or sold onto it (an exchange), a line of it rung plus, a row naming its line with other
// goods. The first line given back alone then saves, its link naming its 1,500.
TEST_P(Pair, ASaveUnderASalesLinkHoldsThatSalesLinesAlone) {
  const orv::chit::ReturnsSale returns = SaleToReturn();
  if (HasFailure()) return;
  const int chits = MainChits(), copies = PosCopies();
  const auto links = [] { return Count(goDbPos, "OrvReturnOf") + Count(goDbMain, "OrvReturnOf"); };
  const int linked = links();
  using orv::Currency;
  struct Line {
    int64_t key;
    int qty, amount, soldLine;
  };
  // The first line given back (naming its sold line, or none at its price) and another row.
  const struct {
    const char *what;
    QList<Line> lines;
    int total;
    const char *said;
  } kCases[] = {
      {"goods it did not sell, given back", {{1001, -1, -1500, 0}, {1099, -1, -1750, 0}}, -3250, "수량 -1, 금액 -1,750"},
      {"an exchange: other goods sold onto it", {{1001, -1, -1500, 1}, {1099, 1, 1750, 0}}, 250, "합계가 250원입니다"},
      {"its other line rung plus", {{1001, -1, -1500, 1}, {1002, 1, 1500, 0}}, 0, "수량 1, 금액 1,500"},
      {"a row naming its line with other goods", {{1001, -1, -1500, 1}, {1099, -1, -1500, 2}}, -3000, "수량 -1, 금액 -1,500"},
      {"a total past its lines", {{1001, -1, -1500, 1}}, -2000, "반품하는 줄의 금액 -1,500원보다 많습니다"},
      {"its line at another price", {{1001, -1, -1900, 0}}, -1900, "수량 -1, 금액 -1,900"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    FillSale(int(c.lines.size()), "R");
    int i = 0;
    for (const Line &l : c.lines) {
      PanGodsLine &g = gtPanGods[++i];
      g.PcgGdsKey = *Currency::FromWhole(l.key);
      g.PcgSu = Currency::Won(l.qty);
      g.PcgGum = Currency::Won(l.amount);
      g.soldLine = l.soldLine;
    }
    gtPanChit.PctHab = gtPanChit.PctMoney = Currency::Won(c.total);
    gtPanChit.PctCmitNo.clear();
    const auto out = PairCommit(SaveBoth, {}, 0, returns);
    EXPECT_EQ(out.result, PairResult::Failed);
    EXPECT_TRUE(out.givenBack);
    EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.said))) << out.error.toStdString();
    EXPECT_TRUE(out.error.contains(QStringLiteral("불러온 판매 전표의 줄만 돌려주고 판매를 저장하지 않습니다")))
        << out.error.toStdString();
    EXPECT_EQ(MainChits(), chits);
    EXPECT_EQ(PosCopies(), copies);
    EXPECT_EQ(links(), linked);
  }
  FillSale(1, "R");
  GiveBackLines(1);
  gtPanChit.PctHab = gtPanChit.PctMoney = Currency::Won(-1500);
  gtPanChit.PctCmitNo.clear();
  const auto back = PairCommit(SaveBoth, {}, 0, returns);
  ASSERT_EQ(back.result, PairResult::Saved) << back.error.toStdString();
  EXPECT_EQ(MainChits(), chits + 1);
  EXPECT_GT(links(), linked);
  EXPECT_EQ(Count(goDbPos, "OrvReturnOf", "RofGivenGum=1500"), 1);
}

// A sale with a gift at a minus price (1,500 and −300) given back whole, as Del reads it (rows at
// their price) or as a recall names its lines: the gift's row comes back plus (수량 −1, 금액 300),
// is the sale's own line and its link names that line at its own money (2:1:-300), so the return
// saves. A recall's row naming the gift at 0 (its money held at nothing) gives back 300 more than
// the sale's 1,200 and is refused, nothing written.
TEST_P(Pair, AGiftSoldAtAMinusPriceComesBackPlusWithItsWholeReturn) {
  using orv::Currency;
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "rows naming their lines" : "rows at their price");
    FillSale(2, "S");
    gtPanGods[2].PcgGum = Currency::Won(-300);
    gtPanChit.PctHab = gtPanChit.PctMoney = Currency::Won(1200);
    gtPanChit.PctCmitNo.clear();
    ASSERT_EQ(PairCommit(SaveBoth).result, PairResult::Saved);
    orv::chit::ReturnsSale returns;
    returns.chit = {gtPanChit.PctDate, gtPanChit.PctChtNo, gtPanChit.PctPosNo};
    const int chits = MainChits();
    const auto giveBack = [named](int gift) {
      FillSale(2, "R");
      GiveBackLines(2);
      gtPanGods[1].soldLine = named ? 1 : 0;
      gtPanGods[2].soldLine = named ? 2 : 0;
      gtPanGods[2].PcgGum = Currency::Won(gift);
      gtPanChit.PctHab = gtPanChit.PctMoney = Currency::Won(-1500 + gift);
      gtPanChit.PctCmitNo.clear();
    };
    if (named) {
      giveBack(0);
      const auto off = PairCommit(SaveBoth, {}, 0, returns);
      EXPECT_EQ(off.result, PairResult::Failed);
      EXPECT_TRUE(off.givenBack);
      EXPECT_TRUE(off.error.contains(QStringLiteral("남은 반품 가능 금액 : 1,200"))) << off.error.toStdString();
      EXPECT_EQ(MainChits(), chits);
    }
    giveBack(300);
    const auto back = PairCommit(SaveBoth, {}, 0, returns);
    ASSERT_EQ(back.result, PairResult::Saved) << back.error.toStdString();
    EXPECT_EQ(MainChits(), chits + 1);
    EXPECT_EQ(Count(goDbPos, "OrvReturnOf",
                    QString("RofGivenLines='1:1:1500;2:1:-300' AND RofSaleNo=%1").arg(returns.chit.no)),
              1);
  }
}

// A sale that took a goods back on its own lines (two of 1001 sold, one of 1002 given back: 1,500)
// is returned with that line coming back plus: the return of both lines saves (−1,500), where two of
// 1002 brought back, one more than the sale took, are refused, nothing written.
TEST_P(Pair, ALineTheSaleTookBackComesBackPlusWithItsReturn) {
  using orv::Currency;
  const auto lines = [](int soldQty, int backQty) {
    FillSale(2, "S");
    gtPanChit.PctCmitNo.clear();
    gtPanGods[1].PcgSu = Currency::Won(soldQty * 2);
    gtPanGods[1].PcgGum = Currency::Won(soldQty * 3000);
    gtPanGods[2].PcgSu = Currency::Won(-backQty);
    gtPanGods[2].PcgGum = Currency::Won(-backQty * 1500);
    gtPanChit.PctHab = gtPanChit.PctMoney = Currency::Won(soldQty * 3000 - backQty * 1500);
  };
  lines(1, 1);
  ASSERT_EQ(PairCommit(SaveBoth).result, PairResult::Saved);
  orv::chit::ReturnsSale returns;
  returns.chit = {gtPanChit.PctDate, gtPanChit.PctChtNo, gtPanChit.PctPosNo};
  const int chits = MainChits();
  lines(-1, -2);
  const auto past = PairCommit(SaveBoth, {}, 0, returns);
  EXPECT_EQ(past.result, PairResult::Failed);
  EXPECT_TRUE(past.error.contains(QStringLiteral("상품키 1002 : 수량 2, 금액 3,000"))) << past.error.toStdString();
  EXPECT_EQ(MainChits(), chits);
  lines(-1, -1);
  const auto back = PairCommit(SaveBoth, {}, 0, returns);
  EXPECT_EQ(back.result, PairResult::Saved) << back.error.toStdString();
  EXPECT_EQ(MainChits(), chits + 1);
}

// A sale of two 900s paid 1,300 by another tender and 500 in cash. POS 11 returns one line
// (1,300's tender −900), saved or held on the main; POS 3's return of the other line split when
// its screen opened, before POS 11's landed (the tender −900 again), is refused at the save
// naming the tender and the 400 left; split again (400 and 500 cash) it is saved. The sale's
// tender is given back 1,300 in all and its cash 500, whatever the tender.
TEST_P(Pair, EachTenderOfAReturnIsWeighedAtTheSaveAgainstEveryTillsReturns) {
  if (!online()) GTEST_SKIP() << "two tills share the main";
  using orv::Currency;
  const struct {
    const char *name;
    Currency *field;
  } tenders[] = {
      {"외상", &gtPanChit.PctOisang},
      {"사내소비", &gtPanChit.PctCSobi},
      {"자상품권", &gtPanList.PclJaSangPum},
      {"고객점수", &gtPanList.PclGum05},
  };
  // Both lines of 900 sold at till pos, or the line of goods key back, the tender given and the cash.
  auto fill = [](int lines, int pos, Currency *field, int tender, int cash, int key = 0) {
    FillSale(lines, "S");
    gtPanChit.PctCmitNo.clear();  // no card
    const int sign = tender + cash < 0 ? -1 : 1;
    for (int i = 1; i <= lines; ++i) {
      gtPanGods[i].PcgSu = Currency::Won(sign);
      gtPanGods[i].PcgDanga = Currency::Won(900);
      gtPanGods[i].PcgGum = Currency::Won(900 * sign);
    }
    if (key != 0) gtPanGods[1].PcgGdsKey = *Currency::FromWhole(key);
    giSetPosNo = int16_t(pos);
    gtPanChit.PctPosNo = gtPanList.PclPosNo = int16_t(pos);
    gtPanChit.PctHab = Currency::Won(tender + cash);
    gtPanChit.PctMoney = Currency::Won(cash);
    *field = Currency::Won(tender);
  };
  auto sum = [](const QString &column, int saleNo) {
    return NzCur(goDbMain.OpenRecordset("Select Sum(" + column + ") From PanChit2403 C Join OrvReturnOf R On "
                                        "R.RofPosNo=C.PctPosNo And R.RofDate=C.PctDate And R.RofChtNo=C.PctChtNo "
                                        "Where R.RofSaleNo=" + QString::number(saleNo))
                     .Field(0));
  };
  for (const bool held : {false, true})
    for (const auto &t : tenders) {
      SCOPED_TRACE(std::string(t.name) + (held ? ", POS 11's return held" : ", POS 11's return saved"));
      fill(2, 3, t.field, 1300, 500);
      ASSERT_EQ(PairCommit(SaveBoth).result, PairResult::Saved);
      orv::chit::ReturnsSale returns;
      returns.chit = {"20240315", gtPanChit.PctChtNo, 3};
      if (held) {
        orv::QueryBound(goDbMain,
                        "Insert Into OrvReturnHold(RhdSaleDate, RhdSaleNo, RhdSalePos, RhdPosNo, RhdGivenGum, "
                        "RhdGivenGods, RhdOwner, RhdCancelsNo, RhdDate, RhdTime, RhdWaiting) "
                        "Values('20240315', ?, 3, 11, 900, '', '', '', '20240315', '140500', 0)",
                        {returns.chit.no});
      } else {
        fill(1, 11, t.field, -900, 0, 1001);
        ASSERT_EQ(PairCommit(SaveBoth, {}, 0, returns).result, PairResult::Saved);
      }
      fill(1, 3, t.field, -900, 0, 1002);
      const auto stale = PairCommit(SaveBoth, {}, 0, returns);
      EXPECT_EQ(stale.result, PairResult::Failed);
      EXPECT_TRUE(stale.givenBack);
      EXPECT_TRUE(stale.error.contains(QString(t.name) + " -900") && stale.error.contains(QStringLiteral("남은 400")))
          << stale.error.toStdString();
      fill(1, 3, t.field, -400, -500, 1002);
      const auto again = PairCommit(SaveBoth, {}, 0, returns);
      EXPECT_EQ(again.result, PairResult::Saved) << again.error.toStdString();
      if (!held) {
        const QString column = QString(t.name) == "외상" ? "PctOisang" : QString(t.name) == "사내소비" ? "PctCSobi" : "";
        if (!column.isEmpty()) {
          EXPECT_EQ(sum(column, returns.chit.no), Currency::Won(-1300));
        }
        // The saved chit's money holds its gift certificates beside the cash.
        const int gift = QString(t.name) == "자상품권" ? 1300 : 0;
        EXPECT_EQ(sum("PctMoney", returns.chit.no), Currency::Won(-500 - gift));
      }
      goDbMain.Execute("Delete From OrvReturnHold");
    }
  giSetPosNo = 3;
}

// A cash sale of two lines and, under its link, a return of both; the records hold the return.
orv::chit::ReturnsSale SellThenFillItsReturn() {
  FillSale(2, "S");
  gtPanChit.PctCmitNo.clear();  // no card
  EXPECT_EQ(PairCommit(SaveBoth).result, PairResult::Saved);
  orv::chit::ReturnsSale returns;
  returns.chit = {gtPanChit.PctDate, gtPanChit.PctChtNo, gtPanChit.PctPosNo};
  FillSale(2, "S");
  gtPanChit.PctCmitNo.clear();
  auto minus = [](orv::Currency &c) { c = orv::Currency::FromRaw(-c.raw()); };
  for (int i = 1; i <= 2; ++i) {
    minus(gtPanGods[i].PcgSu);
    minus(gtPanGods[i].PcgGum);
  }
  minus(gtPanChit.PctHab);
  minus(gtPanChit.PctMoney);
  return returns;
}

// A return's question is handed to the sale chit's save, which asks it where it takes the numbering
// turn; a work that hands it on to no save, or saves no chit, is asked all the same before its
// commit. A sale given back whole is given back again no way, and nothing of the refused save is
// written.
TEST_P(Pair, ASaleGivenBackWholeIsRefusedWhateverTheWorkSaves) {
  const orv::chit::ReturnsSale returns = SellThenFillItsReturn();
  const PanChitRec chit = gtPanChit;
  const PanGodsRec gods = gtPanGods;
  ASSERT_EQ(PairCommit(SaveBoth, {}, 0, returns).result, PairResult::Saved);
  const int chits = MainChits(), copies = PosCopies(), links = Count(goDbPos, "OrvReturnOf");
  using orv::chit::TurnQuestion;
  const struct {
    const char *what;
    std::function<QString(const TurnQuestion &)> work;
  } works[] = {{"the sale chit saved, asked at its turn",
                [](const TurnQuestion &ask) {
                  const QString err = gsPanChitInsert(1, 0, ask);
                  EXPECT_EQ(err, "[gsPanChitInsert:0:refused at the turn]");
                  EXPECT_EQ(glSaveChtNo, 0);
                  return err;
                }},
               {"the sale chit saved, the question handed on to none", [](const TurnQuestion &) { return SaveBoth(); }},
               {"no chit saved", [](const TurnQuestion &) { return QString(); }}};
  for (const auto &w : works) {
    gtPanChit = chit;
    gtPanGods = gods;
    const auto out = PairCommit(w.work, {}, 0, returns);
    EXPECT_EQ(out.result, PairResult::Failed) << w.what;
    EXPECT_TRUE(out.givenBack) << w.what;
    EXPECT_TRUE(out.error.contains(QStringLiteral("이미 반품"))) << w.what << ": " << out.error.toStdString();
    EXPECT_EQ(MainChits(), chits) << w.what;
    EXPECT_EQ(PosCopies(), copies) << w.what;
    EXPECT_EQ(Count(goDbPos, "OrvReturnOf"), links) << w.what;
  }
}

// The main's link row and the drop of the till's hold go with the save's commit: a link the main
// refuses fails the save there, leaving no chit, copy, link or journal row and the hold in place;
// once the main takes it, the return saves, linked, its hold gone.
TEST_P(Pair, AReturnWhoseLinkTheMainRefusesLeavesNothing) {
  if (!online()) GTEST_SKIP() << "offline the link is the POS database's alone";
  const bool pg = GetParam().engine == orv::db::Engine::PostgreSQL;
  const orv::chit::ReturnsSale returns = SellThenFillItsReturn();
  orv::QueryBound(goDbMain,
                  "Insert Into OrvReturnHold(RhdSaleDate, RhdSaleNo, RhdSalePos, RhdPosNo, RhdGivenGum, "
                  "RhdGivenGods, RhdOwner, RhdCancelsNo, RhdDate, RhdTime, RhdWaiting) "
                  "Values(?, ?, ?, ?, 1800, '', '', '', '20240315', '140500', 0)",
                  {returns.chit.date, returns.chit.no, int(returns.chit.posNo), int(giSetPosNo)});
  goDbMain.Execute(pg ? "Alter Table OrvReturnOf Add Constraint NoLink Check (RofChtNo < 0)"
                      : "Create Trigger NoLink Before Insert On OrvReturnOf Begin Select Raise(Abort, 'no link'); End");
  const int chits = MainChits(), copies = PosCopies(), journal = Count(goDbMain, "OrvPairJournal");
  const PanChitRec chit = gtPanChit;
  const PanGodsRec gods = gtPanGods;
  const auto refused = PairCommit(SaveBoth, {}, 0, returns);
  EXPECT_EQ(refused.result, PairResult::Failed);
  EXPECT_FALSE(refused.givenBack);
  EXPECT_EQ(MainChits(), chits);
  EXPECT_EQ(PosCopies(), copies);
  EXPECT_EQ(Count(goDbMain, "OrvReturnOf"), 0);
  EXPECT_EQ(Count(goDbPos, "OrvReturnOf"), 0);
  EXPECT_EQ(Count(goDbMain, "OrvPairJournal"), journal);
  EXPECT_EQ(Count(goDbMain, "OrvReturnHold"), 1);
  goDbMain.Execute(pg ? "Alter Table OrvReturnOf Drop Constraint NoLink" : "Drop Trigger NoLink");
  gtPanChit = chit;
  gtPanGods = gods;
  const auto saved = PairCommit(SaveBoth, {}, 0, returns);
  EXPECT_EQ(saved.result, PairResult::Saved) << saved.error.toStdString();
  EXPECT_EQ(MainChits(), chits + 1);
  EXPECT_EQ(Count(goDbMain, "OrvReturnOf"), 1);
  EXPECT_EQ(Count(goDbPos, "OrvReturnOf"), 1);
  EXPECT_EQ(Count(goDbMain, "OrvReturnHold"), 0);
}

INSTANTIATE_TEST_SUITE_P(Setups, Pair, ::testing::ValuesIn(chittest::kAllSetups),
                         chittest::SetupName);
