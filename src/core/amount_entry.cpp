/*
 * Turns the text of an amount box into a whole Currency within a given range, or refuses it. The
 * range functions supply the limits, ParseAmount checks the text without showing anything, and
 * AmountFromBox adds the message box when ParseAmount returns nullopt.
 */
#include "core/amount_entry.h"

#include "core/text_format.h"
#include "platform/dialogs.h"

namespace orv {

namespace {

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString Grouped(int64_t v) { return FmtAmt(*Currency::FromWhole(v), 0); }

}  // namespace

AmountRange MoneyColumnRange() { return {0, kMoneyMaxWhole}; }

AmountRange SignedMoneyColumnRange() { return {-kMoneyMaxWhole, kMoneyMaxWhole}; }

// Appends one 9 per digit, so 3 goes through 9 and 99 to the range 0 to 999. Stopping at 18 nines
// keeps the value inside int64_t; a count of 0 or less gives 0 to 0.
AmountRange DigitsRange(int digits) {
  int64_t max = 0;
  for (int i = 0; i < digits && i < 18; ++i) max = max * 10 + 9;
  return {0, max};
}

// For example, "-1,234.9" sets negative, builds whole as 1234 across the comma, checks and drops
// the 9, and gives -1234.
std::optional<Currency> ParseAmount(QStringView text, const AmountRange &range) {
  const QStringView t = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
    negative = t[i] == QLatin1Char('-');
    ++i;
    if (i == t.size()) return std::nullopt;  // a sign alone is no amount
  }
  // Beyond 18 digits the value is out of every range; keep counting to see the text is a number.
  int64_t whole = 0;
  bool tooLong = false;
  bool anyDigit = false;
  for (; i < t.size() && t[i] != QLatin1Char('.'); ++i) {
    const QChar c = t[i];
    if (IsAsciiDigit(c)) {
      anyDigit = true;
      // The bound leaves room for times ten plus a 9 without overflow. Once it is passed whole
      // stays put, so later digits land here too.
      if (whole > (INT64_MAX - 9) / 10)
        tooLong = true;
      else
        whole = whole * 10 + (c.unicode() - '0');
    } else if (c == QLatin1Char(',')) {
      if (i == 0 || !IsAsciiDigit(t[i - 1]) || i + 1 >= t.size() || !IsAsciiDigit(t[i + 1]))
        return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (i < t.size()) {  // "." and the decimals, which no box keeps
    for (++i; i < t.size(); ++i)
      if (!IsAsciiDigit(t[i])) return std::nullopt;
  }
  // Decimals do not set anyDigit, so ".5" is refused too. Empty text goes on as 0 and still has to
  // fit the range.
  if (!anyDigit && !t.isEmpty()) return std::nullopt;  // "." or "-." hold no number
  if (tooLong) return std::nullopt;
  const int64_t value = negative ? -whole : whole;
  if (value < range.min || value > range.max) return std::nullopt;
  return Currency::FromWhole(value);
}

QString AmountRangeMessage(const QString &caption, const AmountRange &range) {
  QString name = caption.trimmed();
  while (name.endsWith(QLatin1Char(':')) || name.endsWith(QLatin1Char(' '))) name.chop(1);
  return name + QStringLiteral(": ") + Grouped(range.min) + QStringLiteral(" ~ ") +
         Grouped(range.max) + QStringLiteral(" 사이의 ") + range.noun +
         QStringLiteral("을 입력하세요");
}

std::optional<Currency> AmountFromBox(const QString &caption, const QString &text,
                                      const AmountRange &range, const QString &title) {
  if (auto v = ParseAmount(text, range)) return v;
  dialogs::MsgBox(AmountRangeMessage(caption, range), dialogs::kExclamation, title);
  return std::nullopt;
}

}  // namespace orv
