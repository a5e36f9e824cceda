/*
 * Does money arithmetic on integers scaled by 10000, so sums are exact and products are rounded
 * once. Results outside 64 bits come back as nullopt instead of wrapping. FromDouble and FromText
 * share the lenient leading-number reader, while FromStoredText parses by itself and rejects
 * whatever it cannot take in full.
 */
#include "core/currency.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "core/leading_number.h"

namespace orv {

std::optional<Currency> Currency::FromWhole(int64_t whole) {
  int64_t r;
  if (__builtin_mul_overflow(whole, kScale, &r)) return std::nullopt;
  return FromRaw(r);
}

std::optional<Currency> Currency::Add(Currency a, Currency b) {
  int64_t r;
  if (__builtin_add_overflow(a.raw_, b.raw_, &r)) return std::nullopt;
  return FromRaw(r);
}

std::optional<Currency> Currency::Sub(Currency a, Currency b) {
  int64_t r;
  if (__builtin_sub_overflow(a.raw_, b.raw_, &r)) return std::nullopt;
  return FromRaw(r);
}

std::optional<Currency> Currency::FromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  char buf[64];
  // Without a precision argument to_chars writes the shortest text that reads back as the same
  // double; the rounding is then done on decimal digits.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  if (r.ec != std::errc()) return std::nullopt;
  return ReadLeadingNumber(std::string_view(buf, size_t(r.ptr - buf))).ToCurrency();
}

std::optional<Currency> Currency::FromText(QStringView text) {
  return ReadLeadingNumber(text).ToCurrency();
}

std::optional<Currency> Currency::FromStoredText(QStringView text) {
  qsizetype i = 0;
  const bool negative = !text.isEmpty() && text[0] == u'-';
  if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) ++i;
  const auto digit = [&](qsizetype at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
  // A digit must follow the sign, so "", "-" and ".5" are refused.
  if (!digit(i)) return std::nullopt;
  while (digit(i) && text[i] == u'0' && digit(i + 1)) ++i;  // leading zeros weigh nothing
  unsigned __int128 raw = 0;
  int whole = 0;
  for (; digit(i); ++i, ++whole) {
    // Past fifteen digits a number is out of range whatever they are: none is converted.
    if (whole == 15) return std::nullopt;
    raw = raw * 10 + unsigned(text[i].unicode() - u'0');
  }
  int decimals = 0;
  if (i < text.size() && text[i] == u'.') {
    ++i;
    if (!digit(i)) return std::nullopt;
    for (; digit(i); ++i, ++decimals) {
      // A fifth decimal is refused, even a zero, rather than rounded away.
      if (decimals == 4) return std::nullopt;
      raw = raw * 10 + unsigned(text[i].unicode() - u'0');
    }
  }
  if (i != text.size()) return std::nullopt;
  // Brings the digits to four decimals: "12.5" arrives as 125 with one decimal and becomes 125000.
  for (; decimals < 4; ++decimals) raw *= 10;
  // The negative side reaches one further, to 2^63, which is why the sign is applied in unsigned
  // arithmetic below.
  const unsigned __int128 limit = negative ? (unsigned __int128)1 << 63 : ((unsigned __int128)1 << 63) - 1;
  if (raw > limit) return std::nullopt;
  return FromRaw(negative ? int64_t(0 - uint64_t(raw)) : int64_t(uint64_t(raw)));
}

std::optional<Currency> Currency::Mul(Currency a, Currency b) {
  __int128 p = __int128(a.raw_) * __int128(b.raw_);
  const bool neg = p < 0;
  unsigned __int128 mag = neg ? (unsigned __int128)(-(p + 1)) + 1 : (unsigned __int128)p;
  unsigned __int128 q = mag / kScale, rem = mag % kScale;
  // The raw product carries the scale twice and is divided by it once. Halves go to the even
  // neighbour: raw 1 × 5000 gives 0, raw 3 × 5000 gives 2.
  if (rem * 2 > kScale || (rem * 2 == kScale && (q & 1))) ++q;
  const unsigned __int128 limit = neg ? (unsigned __int128)1 << 63 : ((unsigned __int128)1 << 63) - 1;
  if (q > limit) return std::nullopt;
  return FromRaw(neg ? int64_t(0 - uint64_t(q)) : int64_t(uint64_t(q)));
}

QString Currency::ToPlainText() const {
  const bool neg = raw_ < 0;
  // Work in unsigned so that the most negative value has a magnitude too.
  uint64_t mag = neg ? uint64_t(0) - uint64_t(raw_) : uint64_t(raw_);
  uint64_t whole = mag / kScale, frac = mag % kScale;
  QString s = neg ? QStringLiteral("-") : QString();
  s += QString::number(whole);
  if (frac) {
    // The padding keeps leading zeros of the fraction: raw 10500 has frac 500, "0500", and prints
    // as "1.05".
    QString f = QString::number(frac).rightJustified(4, '0');
    while (f.endsWith('0')) f.chop(1);
    s += '.' + f;
  }
  return s;
}

int64_t Currency::RoundToInt() const {
  int64_t whole = raw_ / kScale;
  // Division truncates toward zero, so rest has the sign of raw_: 2.5 gives 2, -3.5 gives -4.
  const int64_t rest = raw_ % kScale, half = kScale / 2;
  if (rest > half || (rest == half && (whole & 1))) ++whole;
  if (rest < -half || (rest == -half && (whole & 1))) --whole;
  return whole;
}

}  // namespace orv
