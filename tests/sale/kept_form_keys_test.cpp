// The form naming the card money no chit holds, by the keys a cashier uses on it: the choice
// moves from record to record and never rests on a section's head, and a collection's record
// names its partner by code and name.
#include <QListWidget>

#include "card_sale_fixture.h"
#include "chit/card_money.h"

namespace saletest {
namespace {

using orv::chit::CardMoneyKind;
using orv::chit::CardMoneyRec;
using orv::chit::CardPlace;

class KeptFormKeys : public CardSaleTest {
 protected:
  void Keep(CardMoneyRec r, const QString &no, int won) {
    r.card.CmitNo = no;
    r.card.CmitDate = orv::clock::Now().toString("yyMMdd");
    r.card.Gum = orv::Currency::Won(won);
    r.card.CardNo = "9410123456785678";
    r.card.MeipCode = "01";
    r.givenAt = orv::clock::Now();
    ASSERT_EQ(orv::chit::WriteCardMoney(r), "");
  }
};

// Three sections (two sale approvals and a collection's, a collection's refund in doubt, a
// charge in doubt): ↓, ↑, PgDn, PgUp, Home and End each leave a record chosen, in order, and
// the buttons follow it; the collection's lines name the partner as the partner table has it
// (code and name), or by the key it is kept under where the table has none.
TEST_F(KeptFormKeys, TheKeysStopOnRecordsAndACollectionNamesItsPartner) {
  ASSERT_NO_FATAL_FAILURE(StartSale(false));
  goDbMain.Execute("UPDATE TrsCode SET TcdNo = 2002 WHERE TcdKey = 1002");  // code and key apart
  ASSERT_NO_FATAL_FAILURE(Keep({}, "40000001", 900));
  ASSERT_NO_FATAL_FAILURE(Keep({}, "40000002", 1800));
  CardMoneyRec collected;
  collected.place = CardPlace::Collection;
  collected.owner = "1002";
  ASSERT_NO_FATAL_FAILURE(Keep(collected, "40000003", 50000));
  CardMoneyRec refund;
  refund.kind = CardMoneyKind::Request;
  refund.place = CardPlace::Collection;
  refund.owner = "9999";  // a partner the table does not hold
  refund.cancelRequest = refund.refundRequest = true;
  refund.cancelsNo = "30000007";
  refund.cancelsDate = orv::clock::Now().toString("yyMMdd");
  ASSERT_NO_FATAL_FAILURE(Keep(refund, "", -7000));
  CardMoneyRec charge;
  charge.kind = CardMoneyKind::Request;
  ASSERT_NO_FATAL_FAILURE(Keep(charge, "", 1450));

  QString text;
  QStringList visited;  // the chosen line after each key, as "key: line"
  bool everOnHead = false;
  dialogs::Script s;
  s.OnForm("frmKeptCard", [&](QWidget &w) {
    auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
    QApplication::setActiveWindow(&f);
    text = f.Text();
    auto chosen = [&] {
      const QListWidgetItem *item = f.lstRecords->currentItem();
      return item ? item->text().trimmed() : QString();
    };
    auto onRecord = [&] {
      const QListWidgetItem *item = f.lstRecords->currentItem();
      return item && item->text().startsWith(QStringLiteral("    "));
    };
    auto press = [&](Qt::Key key, const char *name) {
      QTest::keyClick(QApplication::focusWidget(), key);
      if (!onRecord()) everOnHead = true;
      visited << QString::fromLatin1(name) + ": " + chosen();
    };
    EXPECT_EQ(QApplication::focusWidget(), f.lstRecords);
    EXPECT_TRUE(onRecord()) << "a record chosen when it opens";
    for (int i = 0; i < 5; ++i) press(Qt::Key_Down, "down");
    EXPECT_TRUE(chosen().contains(QStringLiteral("금액 : 1,450"))) << "the last record";
    EXPECT_TRUE(f.cmdSettle->isEnabled() && !f.cmdCancel->isEnabled()) << "the charge in doubt is settled";
    for (int i = 0; i < 5; ++i) press(Qt::Key_Up, "up");
    EXPECT_TRUE(chosen().contains("40000001")) << "the first record";
    EXPECT_TRUE(f.cmdCancel->isEnabled() && !f.cmdSettle->isEnabled());
    press(Qt::Key_End, "end");
    press(Qt::Key_PageUp, "pgup");
    press(Qt::Key_PageDown, "pgdn");
    press(Qt::Key_Home, "home");
    EXPECT_TRUE(chosen().contains("40000001"));
    Press(&f, Qt::Key_Return);  // kept
  });
  CloseTheDay(s);
  EXPECT_FALSE(everOnHead) << visited.join("\n").toStdString();
  // ↓ went record by record past the heads, and ↑ back the same way.
  const QStringList order{"40000001", "40000002", "40000003", "-7,000", "1,450"};
  ASSERT_GE(visited.size(), 10);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(visited[i].contains(order[i + 1])) << visited[i].toStdString();
    EXPECT_TRUE(visited[5 + i].contains(order[3 - i])) << visited[5 + i].toStdString();
  }
  EXPECT_TRUE(visited[4].contains(order[4])) << "↓ on the last record stays";
  EXPECT_TRUE(visited[9].contains(order[0])) << "↑ on the first record stays";

  // The collection's approval and refund name their partner; the sale's name none.
  int named = 0;
  for (const QString &line : text.split(QRegularExpression("[\r\n]+"))) {
    if (line.contains("40000003")) {
      ++named;
      EXPECT_TRUE(line.endsWith(QStringLiteral("  거래처 : 2002 중앙식당"))) << line.toStdString();
    }
    if (line.contains("30000007")) {
      ++named;
      EXPECT_TRUE(line.endsWith(QStringLiteral("  거래처 : 9999"))) << line.toStdString();
      EXPECT_EQ(line.count(QStringLiteral("거래처")), 1) << line.toStdString();
    }
    if (line.contains("40000001")) {
      EXPECT_FALSE(line.contains(QStringLiteral("거래처"))) << line.toStdString();
    }
  }
  EXPECT_EQ(named, 3) << "in the list, the collection's approval among the oldest too\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("거래처 : 1002"))) << "the key stands for no code";
}

}  // namespace
}  // namespace saletest
