#pragma once
// A PostgreSQL database holding the base tables and the month tables of one month, copied
// from a template made once: a hundred tables made per test cost more than the test.
#include <QString>
#include <cstdint>

#include "core/globals.h"
#include "schema/check_tables.h"
#include "schema/month_tables.h"
#include "test_support.h"

namespace orvtest {

// The template `key` is made through goDbPos and goDbMain opened on it (both closed after);
// the caller still makes the tables on the copy, where it only finds them.
inline QString NewPgDatabaseWithTables(const QString &key, int16_t yymm) {
  return NewPgDatabaseFrom(key, [yymm](const QString &text) {
    goDbPos.Open(text);
    goDbMain.Open(text);
    CheckDBTables();
    CreateMonthTables(yymm);
    goDbMain.Close();
    goDbPos.Close();
  });
}

}  // namespace orvtest
