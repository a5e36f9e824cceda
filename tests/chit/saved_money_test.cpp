// Whether money is on a saved row, asked in the months a row can be in, with one answer for a
// database that could hold it and did not answer.
#include "chit/saved_money.h"

#include "chit/card_money.h"
#include "chit_fixture.h"
#include "core/values.h"

namespace {

namespace ch = orv::chit;
using chittest::ChitFixture;

// A day numbered 1 to 7 also brings in the month before: 20240307 gives 2403 and 2402, 20240308
// just 2403. Months come out in the order met, without repeats, and the work month goes last
// unless already there, so 240101 gives 2401, 2312, 2403. Texts that are no day add nothing, which
// leaves the work month alone.
TEST(SavedMonths, EachDayItsMonthTheMonthBeforeInTheFirstWeekAndTheWorkMonth) {
  orv::state::ResetProgramState();
  orv::clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
  giWrkYear = 2024;
  giWrkMonth = 3;
  const struct {
    QStringList days;
    QStringList months;
  } cases[] = {
      {{"20240315"}, {"2403"}},
      {{"20240307"}, {"2403", "2402"}},
      {{"20240308"}, {"2403"}},
      {{"240101"}, {"2401", "2312", "2403"}},  // an approval date, YYMMDD
      {{"20240229", "20240305"}, {"2402", "2403"}},
      {{"", "2024031", "20241301", "nothing"}, {"2403"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ch::SavedMonths(c.days), c.months) << c.days.join(',').toStdString();
  // The work date held back over a month's end.
  giWrkYear = 2023;
  giWrkMonth = 12;
  // The clock still stands in March 2024, yet 2403 is not expected: the extra month follows
  // giWrkYear and giWrkMonth, not the clock.
  EXPECT_EQ(ch::SavedMonths({"20240115"}), QStringList({"2401", "2312"}));
  orv::clock::Reset();
}

TEST(ApprovalDayTest, TwoAndFourDigitYearsNameOneDay) {
  EXPECT_EQ(ch::ApprovalDay("261213", 2026), "20261213");
  // Blanks around the text are dropped, and eight digits carry their own century, so no year is
  // passed.
  EXPECT_EQ(ch::ApprovalDay(" 20261213 "), "20261213");
  EXPECT_EQ(ch::ApprovalDay("991231", 2026), "20991231");  // the century of the year given
  // Wrong lengths, a month 13 and letters all give an empty text rather than a nearby day.
  for (const char *bad : {"", "1213", "261313", "2026121", "abcdefgh"}) EXPECT_EQ(ch::ApprovalDay(bad, 2026), "") << bad;
  const struct {
    const char *a, *b;
    bool same;
  } pairs[] = {
      {"261213", "20261213", true},  {"20261213", "261213", true}, {"261213", "261213", true},
      {"261213", "20261214", false}, {"261213", "20251213", false}, {"", "", false},
      {"1213", "1213", true},  // a network's own form that is no day: as it stands
  };
  // Two empty texts never match, while equal texts that are no day do, so a missing date cannot
  // pass for a match.
  for (const auto &p : pairs) EXPECT_EQ(ch::SameApprovalDay(p.a, p.b), p.same) << p.a << " " << p.b;
}

class SavedMoneyTest : public ChitFixture {
 protected:
  void SetUp() override {
    ChitFixture::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it is checked
    // again here before the databases are touched.
    if (IsSkipped() || HasFatalFailure()) return;
    CreateMonthTables(2402);
    // The POS copy of a chit of the last day of February (the work date held back); a chit
    // the main database alone holds (its POS copy never written); a cash receipt's money row
    // on the POS database.
    PlantCard(goDbPos, "PanChitT2402", 11, "20240229", "P1");
    PlantCard(goDbMain, "PanChit2403", 12, "20240315", "M1");
    goDbPos.Execute(
        "Insert Into PanMoney2403 (PmoYear, PmoMon, PmoDay, PmoDate, PmoNo, PmoChtNo, PmoPosNo, PmoPsnKey, "
        "PmoCmitNo) Values (2024, 3, 15, '20240315', 1, 13, 3, 1, 'R1')");
  }
  // The Update finds its row by chit number alone, so a number must be unique within its table.
  // The 900 written here is the amount Ask looks for.
  static void PlantCard(orv::db::Connection &c, const QString &table, int no, const QString &date,
                        const QString &approval) {
    PlantChit(c, table, no, date);
    c.Execute("Update " + table + " Set PctPosNo=3, PctCard=900, PctCmitNo='" + approval +
              "' Where PctChtNo=" + QString::number(no));
  }
  // The arguments follow the order of the question marks in the condition. SavedMonths adds the
  // work month too, so the case that expects P1 to be missed needs a work month other than 2402.
  static ch::SavedMoneyAsk Ask(const QString &approval, const QStringList &days) {
    ch::SavedMoneyAsk a;
    a.where = QStringLiteral("PctCmitNo=? And PctCard=?");
    a.args = {approval, BindCur(orv::Currency::Won(900))};
    a.months = ch::SavedMonths(days);
    a.what = QStringLiteral("test");
    return a;
  }
};

// A row found settles the answer in either setup. A miss is No when both databases were asked, but
// CannotTell offline, where the main database might hold the row, unless the ask rules that out.
TEST_P(SavedMoneyTest, AskedInTheMonthsGivenOfTheDatabasesThatCanHoldIt) {
  using S = ch::Saved;
  const struct {
    const char *name;
    ch::SavedMoneyAsk ask;
    S online, offline;
    int no = 0;  // the chit found
  } cases[] = {
      {"the POS copy in the month before a first-week day", Ask("P1", {"20240301"}), S::Yes, S::Yes, 11},
      {"the POS copy outside the months asked", Ask("P1", {"20240315"}), S::No, S::CannotTell},
      {"on the main database alone", Ask("M1", {"20240315"}), S::Yes, S::CannotTell, 12},
      {"on the main database alone, a save made offline", [] {
         auto a = Ask("M1", {"20240315"});
         // M1 lies on the main database, which this ask leaves out, so the miss is a plain No even
         // offline.
         a.posOnly = true;
         return a;
       }(), S::No, S::No},
      {"nowhere, never saved online", [] {
         auto a = Ask("X1", {"20240315"});
         a.offlineMissIsUnknown = false;
         return a;
       }(), S::No, S::No},
      {"a row the caller does not take", [] {
         auto a = Ask("P1", {"20240301"});
         // Refusing each row makes P1's match count as a miss, with the same answers as a row that
         // is not there.
         a.accept = [](const orv::db::Recordset &) { return false; };
         return a;
       }(), S::No, S::CannotTell},
      {"a statement the database refuses", [] {
         auto a = Ask("P1", {"20240301"});
         a.where = QStringLiteral("NoSuchColumn=?");
         // One argument for one question mark, so the unknown column is what fails. A failed
         // statement must not read as No.
         a.args = {1};
         return a;
       }(), S::CannotTell, S::CannotTell},
      {"a cash receipt's money row", [] {
         ch::SavedMoneyAsk a;
         a.table = ch::SavedTable::MoneyRows;
         a.where = QStringLiteral("PmoCmitNo=?");
         a.args = {QStringLiteral("R1")};
         a.months = ch::SavedMonths({"20240315"});
         return a;
       }(), S::Yes, S::Yes, 13},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const ch::SavedAnswer got = ch::FindSavedMoney(c.ask);
    EXPECT_EQ(int(got.saved), int(online() ? c.online : c.offline));
    // The chit number is compared just for a Yes; the other cases leave the expected number at 0.
    // For the money row it is PmoChtNo, 13, not PmoNo.
    if (got.yes()) {
      EXPECT_EQ(got.row.no, c.no);
    }
  }
  // The six-digit day reaches February as the eight-digit one does: 240301 asks 2403 and 2402.
  const ch::SavedAnswer last = ch::FindSavedMoney(Ask("P1", {"240301"}));
  EXPECT_EQ(last.row.date, "20240229");
  EXPECT_EQ(last.row.posNo, 3);
  EXPECT_FALSE(last.row.onMain);
  if (online()) {
    EXPECT_TRUE(ch::FindSavedMoney(Ask("M1", {"20240315"})).row.onMain);
  }
}

TEST_P(SavedMoneyTest, AClosedDatabaseCannotTell) {
  using S = ch::Saved;
  goDbPos.Close();
  // The main database still answers for what it holds.
  EXPECT_EQ(int(ch::FindSavedMoney(Ask("M1", {"20240315"})).saved), int(online() ? S::Yes : S::CannotTell));
  // Online the main database answers that it has no P1, but the closed one could hold it, so the
  // miss stays unknown.
  EXPECT_EQ(int(ch::FindSavedMoney(Ask("P1", {"20240301"})).saved), int(S::CannotTell));
  auto posOnly = Ask("P1", {"20240301"});
  posOnly.posOnly = true;
  // Leaving out the main database gives a No just where the POS database itself answered.
  EXPECT_EQ(int(ch::FindSavedMoney(posOnly).saved), int(S::CannotTell));
  if (!online()) return;
  // The roles are now swapped: P1 is found without the main database, while M1's miss on the POS
  // database cannot rule out a row on the closed one.
  goDbPos.Open(posText_);
  goDbMain.Close();
  EXPECT_EQ(int(ch::FindSavedMoney(Ask("P1", {"20240301"})).saved), int(S::Yes)) << "the POS copy answers";
  EXPECT_EQ(int(ch::FindSavedMoney(Ask("M1", {"20240315"})).saved), int(S::CannotTell));
}

INSTANTIATE_TEST_SUITE_P(Setups, SavedMoneyTest, ::testing::ValuesIn(chittest::kAllSetups), chittest::SetupName);

}  // namespace
