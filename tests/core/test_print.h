#pragma once
// Money and text in test failure messages, and money from its text in tables of cases.
#include <QString>
#include <ostream>

#include "core/currency.h"
#include "test_money.h"

namespace orv {
inline void PrintTo(Currency c, std::ostream *os) { *os << c.ToPlainText().toStdString(); }
}  // namespace orv

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
