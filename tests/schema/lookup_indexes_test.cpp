// The plain indexes that the goods lookups and the saved-money questions read by: made with
// their tables, and made at the schema check where an older database lacks them.
#include <gtest/gtest.h>

#include "chit/receipt_cancel.h"
#include "chit/return_hold.h"
#include "chit/return_of.h"
#include "chit/saved_money.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/state.h"
#include "schema/check_tables.h"
#include "schema/month_tables.h"
#include "schema/tables.h"
#include "test_support.h"

namespace {

bool hasIndex(orv::db::Connection &c, const QString &name) {
  const QString sql =
      c.engine() == orv::db::Engine::PostgreSQL
          ? "SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = " +
                orv::db::SqlText(name.toLower())
          : "SELECT 1 FROM sqlite_master WHERE type = 'index' AND lower(name) = " +
                orv::db::SqlText(name.toLower());
  return c.OpenRecordset(sql).RecordCount() == 1;
}

class LookupIndexes : public orvtest::EngineTest {
 protected:
  void SetUp() override {
    orv::state::ResetProgramState();
    EngineTest::SetUp();
  }
  void TearDown() override { orv::state::ResetProgramState(); }
};

TEST_P(LookupIndexes, MadeWithTheTableAndWhereMissingAtTheCheck) {
  const QString text = NewDatabase();
  goDbPos.Open(text);
  goDbMain.Open(text);
  CheckDBTables();
  const char *indexes[] = {"IX_GdsCodeBarcode", "IX_CmsCodeNo2", "IX_BssCodeNo2"};
  for (const char *ix : indexes) EXPECT_TRUE(hasIndex(goDbPos, ix)) << ix;

  // An older database without them gets them at the next check, and the check runs again.
  for (const char *ix : indexes) goDbPos.Execute(QString("DROP INDEX ") + ix);
  CheckDBTables();
  CheckDBTables();
  for (const char *ix : indexes) EXPECT_TRUE(hasIndex(goDbPos, ix)) << ix;
}

// The plan of a statement run with its values bound, as the questions run it. PostgreSQL's
// driver prepares it and sends the values as untyped literals: so written here, with the server
// told to take an index wherever one serves.
QString Plan(orv::db::Connection &c, QString sql, const QVariantList &args) {
  QString plan;
  if (c.engine() == orv::db::Engine::PostgreSQL) {
    for (const QVariant &v : args) {
      const bool text = v.typeId() == QMetaType::QString;
      sql.replace(sql.indexOf('?'), 1, text ? orv::db::SqlText(v.toString()) : v.toString());
    }
    c.Execute("SET enable_seqscan = off");
    for (auto rs = c.OpenRecordset("EXPLAIN " + sql); !rs.Eof(); rs.MoveNext())
      plan += rs.Field(0).toString() + "\n";
    c.Execute("SET enable_seqscan = on");
  } else {
    for (auto rs = orv::QueryBound(c, "EXPLAIN QUERY PLAN " + sql, args); !rs.Eof(); rs.MoveNext())
      plan += rs.Field("detail").toString() + "\n";
  }
  return plan.toLower();
}

TEST_P(LookupIndexes, SavedMoneyQuestionsSearchEveryMonthByIndex) {
  const QString text = NewDatabase();
  goDbPos.Open(text);
  goDbMain.Open(text);
  CheckDBTables();
  CreateMonthTables(2412);
  CreateMonthTables(2501);
  orv::schema::CreateTable(goDbPos, "OrvReturnOf");
  orv::schema::CreateTable(goDbPos, "OrvReceiptCancel");
  orv::schema::CreateTable(goDbPos, "OrvReturnHold");
  const char *indexes[] = {"IX_PanChitT2412_Cmit", "IX_PanChitT2501_Cmit", "IX_PanChit2412_Cmit",
                           "IX_PanMoney2501_Cmit", "IX_PanMoney2412_Cht", "IX_OrvReturnOfCmit",
                           "IX_OrvReturnOfSale", "IX_OrvReceiptCancelNo", "IX_OrvReceiptCancelOwner"};
  for (const char *ix : indexes) EXPECT_TRUE(hasIndex(goDbPos, ix)) << ix;

  // The month tables' questions, by the very statements they send: the index serves each.
  namespace chit = orv::chit;
  const chit::SavedMoneyAsk approval = chit::ChitOfApprovalAsk(
      {"40000015", "250103", true, orv::Currency::Won(1750), std::nullopt, 3, {"20250103"}});
  chit::ApprovalOf anyDayOf{"40000015", "250102", true, std::nullopt, std::nullopt, std::nullopt, {"20250102"}};
  anyDayOf.anyDay = true;
  anyDayOf.besidesChargesOf = orv::Currency::Won(1002);
  const chit::SavedMoneyAsk anyDay = chit::ChitOfApprovalAsk(anyDayOf);  // a typed number's holders
  const chit::SavedMoneyAsk receipt = chit::ReceiptNumberAsk("40000003", "250103", {"20250103"});
  const chit::SavedMoneyAsk chitReceipt = chit::ChitReceiptAsk({"20241230", 212310, 1});
  const struct {
    const chit::SavedMoneyAsk &ask;
    const char *table, *index;
  } asked[] = {
      {approval, "PanChitT2501", "ix_panchitt2501_cmit"},
      {approval, "PanChit2412", "ix_panchit2412_cmit"},
      {anyDay, "PanChitT2501", "ix_panchitt2501_cmit"},
      {receipt, "PanMoney2501", "ix_panmoney2501_cmit"},
      {chitReceipt, "PanMoney2412", "ix_panmoney2412_cht"},
  };
  for (const auto &a : asked) {
    const QString sql = chit::SavedMoneySql(a.ask, a.table);
    const QString plan = Plan(goDbPos, sql, a.ask.args);
    EXPECT_TRUE(plan.contains(a.index)) << sql.toStdString() << "\n" << plan.toStdString();
  }

  // The link tables' questions, by the very statements they send.
  const QVariantList approvalLinks{3, "40000002", 2200, 2200, "250103", "20250103"};
  const struct {
    QString sql;
    QVariantList args;
    const char *index;
  } links[] = {
      // Asked by the return made again of a chit (FindReturnOfSale) and by the question of what
      // its returns gave back (AskGivenBack), alike (LinksNamingSale).
      {chit::ReturnOfSaleSql(), {"20250103", 212210, 3}, "ix_orvreturnofsale"},
      {chit::HoldsOfSaleSql(), {"20250103", 212210, 3}, Pg() ? "pk_orvreturnhold" : "sqlite_autoindex_orvreturnhold_1"},
      {chit::ReturnOfApprovalSql(false, false), approvalLinks + QVariantList{"01"}, "ix_orvreturnofcmit"},
      {chit::ReturnOfApprovalSql(true, true), approvalLinks, "ix_orvreturnofcmit"},
      {chit::ReturnOfChitSql(), {3, "20250103", 212230}, Pg() ? "pk_orvreturnof" : "sqlite_autoindex_orvreturnof_1"},
      {chit::SaleOfReturnSql(), {3, "20250103", 212230}, Pg() ? "pk_orvreturnof" : "sqlite_autoindex_orvreturnof_1"},
      {chit::ReturnCancellingApprovalSql(), {"40000002"}, "ix_orvreturnofcmit"},
      {chit::ReceiptCancelSql(true), {"30000004", 5000}, "ix_orvreceiptcancelno"},
      {chit::ReceiptCancelSql(false), {"20250103-212210"}, "ix_orvreceiptcancelowner"},
  };
  for (const auto &l : links) {
    const QString plan = Plan(goDbPos, l.sql, l.args);
    EXPECT_TRUE(plan.contains(l.index)) << l.sql.toStdString() << "\n" << plan.toStdString();
  }

  // A database of an earlier version gets them at the next check, every month of it.
  for (const char *ix : indexes) goDbPos.Execute(QString("DROP INDEX ") + ix);
  CheckDBTables();
  for (const char *ix : indexes) EXPECT_TRUE(hasIndex(goDbPos, ix)) << ix;
}

// The first login after the upgrade builds the month indexes the main database lacks, beside
// the tills writing to it: every one is in place and in use afterwards, one a concurrent build
// left unfinished too (PostgreSQL keeps that one invalid, and IF NOT EXISTS passed over it).
TEST_P(LookupIndexes, LoginLeavesEveryIndexOfTheMainInPlace) {
  if (!dir_) dir_ = orvtest::MakeTempDir();
  const QString pos = orvtest::NewSqliteDatabase(dir_->path(), "pos.db");
  const QString main = NewDatabase("main.db");
  goDbPos.Open(pos);
  goDbMain.Open(main);
  giOnLine = 1;
  CheckDBTables();
  CreateMonthTables(2412);
  const char *indexes[] = {"IX_PanChit2412_Cmit", "IX_PanChit2412_Trs", "IX_PanMoney2412_Cmit",
                           "IX_PanMoney2412_Cht"};
  for (const char *ix : indexes) goDbMain.Execute(QString("DROP INDEX ") + ix);
  if (Pg()) {
    for (int no : {1, 2})
      goDbMain.Execute(QString("INSERT INTO PanChit2412 (PctYear, PctMon, PctDay, PctDate, "
                               "PctChtNo, PctPosNo, PctPsnKey, PctCmitNo) VALUES (2024, 12, 3, "
                               "'20241203', %1, 1, 5, '40000001')").arg(no));
    // Refused by the two rows alike, it stays behind invalid, as a build cut short does.
    EXPECT_TRUE(goDbMain.TryExecute("CREATE UNIQUE INDEX CONCURRENTLY IX_PanChit2412_Cmit ON "
                                    "PanChit2412 (PctCmitNo)"));
    ASSERT_TRUE(hasIndex(goDbMain, "IX_PanChit2412_Cmit"));
  }
  CheckDBTables();
  for (const char *ix : indexes) EXPECT_TRUE(hasIndex(goDbMain, ix)) << ix;
  if (Pg()) {
    EXPECT_EQ(goDbMain.OpenRecordset("SELECT count(*) FROM pg_index WHERE NOT indisvalid")
                  .Field(0)
                  .toInt(),
              0);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, LookupIndexes, ORV_BOTH_ENGINES);

}  // namespace
