#pragma once
// The one check every amount box runs before its save: the typed text must be a whole
// amount inside the range of the column it is saved into. A refused amount is named to the
// cashier in one box, with the box's caption and the range, and nothing is saved.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

#include "core/currency.h"

namespace orv {

struct AmountRange {
  int64_t min = 0;
  int64_t max = 0;
  // What the box holds, as the message names it: "금액", or "수량" for counts.
  QString noun = QStringLiteral("금액");
};

// The largest whole amount of the money type (922,337,203,685,477). Money columns are
// numeric(19,4) on PostgreSQL and NUMERIC on SQLite and hold more: the program's own type
// is the narrower end.
inline constexpr int64_t kMoneyMaxWhole = INT64_MAX / Currency::kScale;

// A money column: 0 … kMoneyMaxWhole.
AmountRange MoneyColumnRange();
// A money column that takes additions and corrections both ways: ± kMoneyMaxWhole.
AmountRange SignedMoneyColumnRange();
// A column or box of n decimal digits (decimal(n,0), a count box n characters wide):
// 0 … 10^n − 1 (n from 1 to 18).
AmountRange DigitsRange(int digits);

// The whole amount a box's text holds, or nullopt: blanks around it, an optional "+" or "-",
// digits with single "," between them, an optional "." with digits after it (dropped,
// toward zero, as the boxes always read decimals). Empty text is 0. Anything else is not an
// amount; an amount outside the range is refused too.
std::optional<Currency> ParseAmount(QStringView text, const AmountRange &range);

// ParseAmount; when it refuses, one box "<caption>: <min> ~ <max> 사이의 금액을 입력하세요"
// (the exclamation icon, the title given or the application's) and nullopt. The caption
// may be a label's text as it stands: a trailing ":" and blanks are left off.
std::optional<Currency> AmountFromBox(const QString &caption, const QString &text,
                                      const AmountRange &range, const QString &title = {});

// The message AmountFromBox shows.
QString AmountRangeMessage(const QString &caption, const AmountRange &range);

}  // namespace orv
