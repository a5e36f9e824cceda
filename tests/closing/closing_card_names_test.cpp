/*
 * Checks the lookup that turns a card network number and a four-character issuer code into the
 * name on the closing report. One form takes the network as an argument, the other reads the
 * global giSetVan at the call, and an unmatched pair gives an empty string. The last test puts the
 * demo shop's own chits through the same lookup.
 */
#include <gtest/gtest.h>

#include "closing/closing_card_names.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "startup/demo_shop.h"

using namespace orv::closing;

namespace {

TEST(ClosingCardComName, ExactCodeUnderTheNetworkInForce) {
  // The whole code must match: "01  ", "01000" and "100" find nothing, so a short code has to be
  // padded first.
  struct Case {
    int van;
    const char *code;
    const char *name;
  } cases[] = {
      {1, "0026", "비씨카드"},    {10, "0026", ""},          // same code, other network
      {5, "7700", "제로페이"},    {10, "7700", "제로페이"},  {4, "7700", ""},
      {2, "0122", "한빛은행"},    {2, "0124", "한빛은행"},    // one name at two codes
      {0, "3002", "캐쉬백"},      {4, "0076", "제로페이"},    {7, "0020", "KT월드패스"},
      {9, "0039", "신세계(한미)"}, {10, "0008", "해외카드(비자,마스터)"},
      {3, "0100", ""},            {6, "0001", ""},           {8, "0001", ""},  {11, "0001", ""},
      {0, "01  ", ""},            {0, "01000", ""},          {0, "100", ""},   {1, "0000", ""},
      {0, "", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ClosingCardComName(c.van, QString::fromUtf8(c.code)), QString::fromUtf8(c.name))
        << "network " << c.van << " code '" << c.code << "'";
}

TEST(ClosingCardComName, ReadsTheNetworkWhenItPrints) {
  // giSetVan is shared with other tests, so its value is put back at the end.
  const int16_t kept = giSetVan;
  giSetVan = 4;
  EXPECT_EQ(GetClosingCardComName("0001"), "비씨");
  giSetVan = 10;
  EXPECT_EQ(GetClosingCardComName("0001"), "비씨카드");
  giSetVan = kept;
}

// The demo's card chits carry the issuer codes of its network (First Data), so its closing
// report names every card row.
TEST(ClosingCardComName, TheDemoShopsCardChitsAreNamed) {
  const auto shop =
      orv::demo::ReadShopFile(QStringLiteral(ORVPOS_TEST_FIXTURES "/../../data/demo/shop.txt"));
  int cards = 0;
  for (const orv::demo::TableRows &t : shop) {
    const int card = t.columns.indexOf(QStringLiteral("PctCard"));
    if (!t.table.startsWith(QStringLiteral("PanChit"), Qt::CaseInsensitive) || card < 0) continue;
    const int code = t.columns.indexOf(QStringLiteral("PctCDComNo"));
    const int no = t.columns.indexOf(QStringLiteral("PctChtNo"));
    for (const QStringList &row : t.rows) {
      if (NzCur(row.value(card)).IsZero()) continue;
      ++cards;
      // Pads on the left: "26" becomes "000026", then "0026".
      const QString four = (QStringLiteral("0000") + row.value(code)).right(4);
      EXPECT_FALSE(ClosingCardComName(4, four).isEmpty())
          << t.table.toStdString() << " chit " << row.value(no).toStdString();
    }
  }
  // Without this floor the test would pass when no card row was found.
  EXPECT_GE(cards, 5);
}

}  // namespace
