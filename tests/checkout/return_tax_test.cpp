// A return books the tax its sale booked: every split of a tax-inclusive amount into
// supply value and tax gives a negative amount its positive amount's split, sign turned.
#include <gtest/gtest.h>

#include <functional>

#include "chit/pan_money.h"
#include "core/money_ops.h"
#include "goods/goods_rules.h"
#include "print/screen_gods.h"
#include "sale/sale_calc.h"
#include "test_money.h"

namespace {

using orv::Currency;
using namespace orv::money;

struct Split {
  Currency supply, tax;
};

TEST(ReturnTax, EverySplitMirrorsItsSale) {
  const Currency taxFree = W(0);
  const std::pair<const char *, std::function<Split(Currency)>> splits[] = {
      {"sale screen",
       [&](Currency a) {
         Split s;
         orv::sale::SupplyAndVat(a, taxFree, s.supply, s.tax);
         return s;
       }},
      {"screen goods print",
       [&](Currency a) {
         const orv::print::TaxSplit t = orv::print::ScreenTaxSplit(a, taxFree);
         return Split{t.supply, t.tax};
       }},
      {"chit inquiry",
       [&](Currency a) {
         const orv::goods::ChitTotals t = orv::goods::SumChitLines({{W(1), a, a, 0}});
         return Split{t.supply, t.tax};
       }},
      {"cash-receipt money row",
       [&](Currency a) {
         const Currency s = SupplyValueOf(a);
         return Split{s, a - s};
       }},
  };
  for (const auto &[name, split] : splits) {
    SCOPED_TRACE(name);
    const Split sale = split(W(1750));
    EXPECT_EQ(sale.supply, W(1591));
    EXPECT_EQ(sale.tax, W(159));
    for (int64_t amount : {1750LL, 1LL, 5LL, 11LL, 999LL, 1001LL, 1100LL, 11000LL, 12345LL,
                           987654321LL, 0LL}) {
      const Split s = split(W(amount)), r = split(W(-amount));
      EXPECT_EQ(r.supply, -s.supply) << amount;
      EXPECT_EQ(r.tax, -s.tax) << amount;
      EXPECT_EQ(s.supply + s.tax, W(amount)) << amount;
    }
  }
  // The tax-free part stays out of the split on a return as on a sale.
  Currency supply, tax;
  orv::sale::SupplyAndVat(W(-11000), W(-1000), supply, tax);
  EXPECT_EQ(supply, W(-9091));
  EXPECT_EQ(tax, W(-909));
}

}  // namespace
