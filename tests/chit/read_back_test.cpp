/*
 * Recalls stored chits with ReadPanChit and checks the global records it fills, then checks the
 * split of a chit's cash without a database. The recall finds its chit by the giOldCht date and
 * goOldChtNo and dates the result by the giWrk date, so a test sets both before the call. What
 * comes back lies in gtPanChit, gtPanGods, gtPanList and gtCardRet, with the line count and
 * quantity total beside them.
 */
#include <gtest/gtest.h>

#include "chit/pos_logs.h"
#include "chit/read_back.h"
#include "chit/records.h"
#include "chit/sale_savers.h"
#include "chit/saver_state.h"
#include "chit_fixture.h"
#include "core/card_ret.h"
#include "platform/dialogs.h"
#include "sale_fill.h"
#include "test_money.h"

using chittest::ChitFixture;
using orv::Currency;

class ReadBack : public ChitFixture {};

TEST_P(ReadBack, ALastMonthChitComesBackAsItsReversalOnTheWorkDate) {
  // A card chit of 2024-02-20 with three lines of quantities 2, 1 and 5.
  giWrkMonth = 2;
  giWrkDay = 20;
  CreateMonthTables(2402);
  chittest::FillSale(3);
  gtPanChit.PctMon = 2;
  gtPanChit.PctDay = 20;
  gtPanChit.PctDate = "20240220";
  for (int i = 1; i <= 3; ++i) {
    gtPanGods[i].PcgMon = 2;
    gtPanGods[i].PcgDay = 20;
    gtPanGods[i].PcgDate = "20240220";
    // The quantities add up to 8. After the recall each line is negated, yet gcReadTotSu is
    // expected as a positive 8.
    gtPanGods[i].PcgSu = Currency::Won(i == 1 ? 2 : i == 2 ? 1 : 5);
    gtPanGods[i].PcgCardGum = Currency::Won(100 * i);
  }
  gtPanList.PclMon = 2;
  gtPanList.PclDay = 20;
  gtPanList.PclDate = "20240220";
  gtPanList.PclGum01 = Currency::Won(10);
  gtPanList.PclGum03 = Currency::Won(30);
  gtPanChit.PctCard = Currency::Won(4500);
  gtPanChit.PctCmitNo = "12345678";
  gtPanChit.PctCmitDate = "240220";
  gtPanChit.PctCDGubun = "";
  ASSERT_EQ(gsPanChitInsert(0, 1), "");
  const int32_t no = gtPanChit.PctChtNo;

  // The chit's number has been taken before this reset. What is checked below must then come from
  // the tables and not from what the save left in memory.
  orv::state::ResetChitState();
  giWrkMonth = 3;
  giWrkDay = 15;
  giOldChtYear = 2024;
  giOldChtMon = 2;
  giOldChtDay = 20;
  goOldChtNo = no;
  QString partner;
  SetReadBackTraderSink([&](Currency, Currency, const QString &name) { partner = name; });
  ReadPanChit();
  // The sink holds a reference to the local partner, so it is replaced before the test returns; a
  // later recall would otherwise write into a dead variable.
  SetReadBackTraderSink({});
  EXPECT_EQ(gtPanChit.PctDate, "20240315");
  EXPECT_EQ(gtPanChit.PctChtNo, 0);
  // Three lines at 1500 make 4500, which returns with its sign turned, while gcOldChtCard keeps
  // the card amount as it was paid.
  EXPECT_EQ(gtPanChit.PctHab, Currency::Won(-4500));
  EXPECT_EQ(gcOldChtCard, Currency::Won(4500));
  EXPECT_EQ(gtCardRet.Gum, Currency::Won(-4500));
  EXPECT_EQ(gtCardRet.CmitNo, "12345678");
  EXPECT_EQ(gtCardRet.Halbu, 0);
  EXPECT_EQ(goReadGodsCnt, 3);
  EXPECT_EQ(gcReadTotSu, Currency::Won(8));
  EXPECT_EQ(gtPanGods[1].PcgSu, Currency::Won(-2));
  EXPECT_EQ(gtPanGods[3].PcgSu, Currency::Won(-5));
  EXPECT_EQ(gtPanGods[3].PcgCardGum, Currency::Won(-300));
  EXPECT_EQ(gtPanGods[3].PcgDanga, Currency::Won(1500));
  EXPECT_EQ(gtPanGods[2].PcgDate, "20240315");
  // Not every amount of the list record is turned: PclGum01 goes from 10 to -10, PclGum03 stays
  // 30.
  EXPECT_EQ(gtPanList.PclGum01, Currency::Won(-10));
  EXPECT_EQ(gtPanList.PclGum03, Currency::Won(30));
  EXPECT_EQ(partner, "0");
}

TEST_P(ReadBack, MoreThan150StoredLinesStopAt150AndSaySo) {
  giOldChtYear = 2024;
  giOldChtMon = 3;
  giOldChtDay = 15;
  goOldChtNo = 9;
  PlantChit(goDbMain, "PanChit2403", 9);
  // Two lines more than the 150 that a recall takes.
  for (int i = 1; i <= 152; ++i)
    goDbMain.Execute(
        "Insert Into PanGods2403(PcgYear,PcgMon,PcgDay,PcgDate,PcgChtNo,PcgSeqNo,PcgGdsKey,PcgSu)"
        " Values(2024,3,15,'20240315',9," + QString::number(i) + ",1,1)");
  orv::dialogs::Script script;
  ReadPanChit();
  EXPECT_EQ(goReadGodsCnt, 150);
  EXPECT_EQ(gtPanGods[150].PcgSeqNo, 150);
  EXPECT_EQ(script.Texts(), QStringList{kTooManyLinesText});
  // A number without a chit leaves the records empty.
  goOldChtNo = 10;
  ReadPanChit();
  // The count still stood at 150 from the recall before, so a recall that finds nothing has to set
  // it back itself.
  EXPECT_EQ(goReadGodsCnt, 0);
  EXPECT_TRUE(gtPanChit.PctHab.IsZero());
  EXPECT_TRUE(gcOldChtCard.IsZero());
}

INSTANTIATE_TEST_SUITE_P(Setups, ReadBack, ::testing::ValuesIn(chittest::kAllSetups),
                         chittest::SetupName);

// A chit's cash is one rule (chit::CashLeft) read two ways: a return splits by PaidPartsOf, where a
// card part without its approval goes back as cash and cash is never below nothing; the recall's
// panel shows CashOf beside the chit's card, whatever its approval, a return chit's below nothing.
TEST(ChitCash, TheReturnsPartsAndThePanelsCashByOneRule) {
  const struct Case {
    const char *what;
    int total, card;
    bool approved, others;  // others: 1,300 by credit, staff use, points, gift certificates, discount
    int paidCash, panelCash;
  } cases[] = {
      {"card with its approval", 1800, 1300, true, false, 500, 500},
      {"card without its approval", 1800, 1300, false, false, 1800, 500},
      {"every other tender", 3000, 1000, true, true, 700, 700},
      {"a recalled return chit", -1800, -1300, true, false, 0, -500},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RecalledCardChit chit;
    chit.total = W(c.total);
    chit.card = W(c.card);
    if (c.approved) chit.cmitNo = QStringLiteral("12345678");
    // These six amounts add up to 1300, so the third case leaves 3000 - 1000 - 1300 = 700 in cash
    // by both readings.
    if (c.others) {
      chit.oisang = W(400);
      chit.csobi = W(300);
      chit.custMoney = W(200);
      chit.jaSangPum = W(150);
      chit.taSangPum = W(100);
      chit.discount = W(150);
    }
    const orv::chit::TenderParts paid = PaidPartsOf(chit);
    EXPECT_EQ(paid[orv::chit::kPartCash], W(c.paidCash));
    // Without an approval the card part is zero and its 1300 moves to cash: 500 + 1300 = 1800. For
    // the return chit -1800 + 1300 = -500, which the panel shows and the split raises to 0.
    EXPECT_EQ(paid[orv::chit::kPartCard], c.approved ? W(c.card) : Currency());
    EXPECT_EQ(CashOf(chit), W(c.panelCash));
  }
}
