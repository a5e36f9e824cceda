#pragma once
// Every insert into a table refused by the database, as a full or failing disk refuses it.
#include "platform/db.h"

namespace orvtest {

inline void RefuseInserts(orv::db::Connection &c, const QString &table) {
  if (c.engine() == orv::db::Engine::PostgreSQL) {
    c.Execute("CREATE OR REPLACE FUNCTION orv_refuse() RETURNS trigger LANGUAGE plpgsql AS "
              "$$ BEGIN RAISE EXCEPTION 'disk full'; END $$");
    c.Execute("CREATE TRIGGER refused BEFORE INSERT ON " + table +
              " FOR EACH ROW EXECUTE FUNCTION orv_refuse()");
  } else {
    c.Execute("CREATE TRIGGER refused BEFORE INSERT ON " + table +
              " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  }
}

inline void AcceptInserts(orv::db::Connection &c, const QString &table) {
  c.Execute(c.engine() == orv::db::Engine::PostgreSQL ? "DROP TRIGGER refused ON " + table
                                                      : QStringLiteral("DROP TRIGGER refused"));
}

}  // namespace orvtest
