#pragma once
// Goods registered on the main database since the POS database's last code copy (at this
// till or another) are sold through the main database but missing from the copy's GdsCode.
// Online, the closing reads what it shows of them from the main database, one prepared
// statement per goods key; offline only their key is known.
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

#include "core/currency.h"

namespace orv::closing {

struct MainGoods {
  QString GcdNo, GcdBarCode, GcdName, GcdKyg;
  int GcdSel1 = 0;  // 9 coupon goods
  QVariant TcdNo;   // the supplier's number, null without a supplier row
  QString TcdName;
  std::array<QVariant, 3> EcdNo;  // the departments of levels 1 to 3, null without one
  std::array<QString, 3> EcdName;
};

class MainGoodsLookup {
 public:
  // Reachable online with a main database of its own.
  MainGoodsLookup();
  // Nothing offline, for a key the main database does not know either, or once the main
  // database has failed: the first failure is logged and ends the lookups, since the
  // closing's figures do not depend on the names.
  std::optional<MainGoods> Find(orv::Currency gdsKey);

 private:
  bool on_ = false;
};

}  // namespace orv::closing
