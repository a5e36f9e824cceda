// An approval kept by an earlier version names no chit: any chit of its number, date, amount
// and company holds it, asked in the months it can be in. A start that cannot ask the database
// that may hold it leaves the record as it was and never offers it.
#include <QJsonDocument>
#include <QJsonObject>

#include "card_sale_fixture.h"
#include "checkout/frmKeptCard.h"

using saletest::CardSaleTest;
namespace dialogs = orv::dialogs;

namespace {

// The main database on its SQLite file or on the server.
class LegacyApprovalTest : public CardSaleTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    CardSaleTest::SetUp();
    if (GetParam()) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
  }
};

}  // namespace

// The sale's save ended between the main commit and the POS commit, its record as an earlier
// version wrote it (no kind, state, place or chit). An offline start cannot ask the main
// database: the record is named as possibly saved, its cancellation not offered, its file left
// as it was. The next online start finds the chit and drops it without a word.
TEST_P(LegacyApprovalTest, AnOfflineStartLeavesALegacyApprovalAsItWasAndAnOnlineStartFindsItsChit) {
  ASSERT_NO_FATAL_FAILURE(StartSale(false));
  Ring();
  QMap<QString, QByteArray> files = PayCutAt("pos-commit");
  ASSERT_EQ(files.size(), 1);
  const QString approval = QStringLiteral("40000001");
  ASSERT_EQ(Chits(QStringLiteral("PctCmitNo='%1'").arg(approval)), 1) << "on the main database";
  ASSERT_EQ(PosChits(QStringLiteral("PctCmitNo='%1'").arg(approval)), 0);
  QJsonObject o = QJsonDocument::fromJson(files.first()).object();
  for (const char *key : {"Kind", "State", "Place", "SavingDate", "SavingNo", "SavingPos", "SavingTo"})
    o.remove(QLatin1String(key));
  files.first() = QJsonDocument(o).toJson();
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(files));
  {
    dialogs::Script s;
    QString named;
    s.OnForm("frmKeptCard", [&](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      named = f.Text();
      EXPECT_TRUE(f.ChooseRecord(approval) && !f.cmdCancel->isEnabled()) << "no cancellation offered";
      Press(&f, Qt::Key_Return);
    });
    ASSERT_NO_FATAL_FAILURE(StartSale(true, true));
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(named.contains(approval) && named.contains(QStringLiteral("저장되었을 수 있는")))
        << named.toStdString();
  }
  EXPECT_TRUE(orv::checkout::ChargesInDoubt(orv::chit::CardPlace::Sale).size() == 1) << "a new charge asks first";
  EXPECT_EQ(KeptNow(), files) << "the file as it was";
  Crash();
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(StartSale(false, true));
    // The interrupted save is told of as saved; the approval is not named.
    for (const QString &t : s.Texts())
      EXPECT_FALSE(t.contains(QStringLiteral("카드승인번호 : ") + approval)) << t.toStdString();
  }
  EXPECT_FALSE(orv::checkout::HasKeptApproval());
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_TRUE(Requests("D4").isEmpty()) << "never cancelled";
}

INSTANTIATE_TEST_SUITE_P(MainOn, LegacyApprovalTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Server" : "File"; });
