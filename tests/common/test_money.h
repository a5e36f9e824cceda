#pragma once
// Money in the tests' shorthand: W(1500) is 1,500 won, M("12.5") money from its text. The
// tables of cases only hold amounts that fit.
#include <QString>
#include <cstdint>

#include "core/currency.h"

inline orv::Currency W(int64_t won) { return orv::Currency::FromWhole(won).value(); }
inline orv::Currency M(const char *text) { return orv::Currency::FromText(QString::fromUtf8(text)).value(); }
