/*
 * Lays out the marked extra lines in fixed columns and stores delivery records in one table per
 * month. The table name is derived from the record's date, which must pass a digit check because a
 * table name cannot be a bound parameter. InsertDlvChitRow does not look for an existing row, so
 * callers ask DlvChitExists first.
 */
#include "print/delivery.h"

#include <QVariant>

#include "core/byte_text.h"
#include "core/globals.h"
#include "core/state.h"
#include "core/values.h"
#include "platform/db.h"
#include "schema/month_tables.h"

QString gsBdlPrnText;
int16_t giBdlPrnCard = 0;

namespace orv::print {

namespace {
// Exactly n bytes; an empty field stays n blanks wide so the columns after it keep their place.
QString field(const QString &text, int n) {
  const QString s = MidH(text.trimmed() + QString(n, ' '), 1, n);
  return s.isEmpty() ? QString(n, ' ') : s;
}
}  // namespace

QString BdlPrnLine(const QString &name, const QString &kyg, const QString &qty) {
  // The quantity "12" becomes two blanks and "12"; a longer text such as "12345" keeps its last
  // four characters.
  return field(name, 20) + field(kyg, 16) + (QString(4, ' ') + qty.trimmed()).right(4);
}

QString DlvChitTable(const QString &date) {
  if (date.size() != 8 || IsDigits(date) != 1)
    throw db::DbError(db::kErrGeneric, QStringLiteral("날짜가 잘못되었습니다: ") + date);
  return QStringLiteral("DlvChit") + date.mid(2, 4);
}

bool DlvChitExists(const DlvChitRec &rec) {
  // DlvDate picks the table while year, month and day pick the row, so the record's date fields
  // must agree.
  db::Statement st = goDbMain.Prepare(QStringLiteral("SELECT DlvNo FROM ") + DlvChitTable(rec.DlvDate) +
                                      " WHERE DlvYear = ? AND DlvMon = ? AND DlvDay = ? AND DlvNo = ?");
  st.Bind(0, int(rec.DlvYear));
  st.Bind(1, int(rec.DlvMon));
  st.Bind(2, int(rec.DlvDay));
  st.Bind(3, int(rec.DlvNo));
  return st.Query().RecordCount() > 0;
}

void InsertDlvChitRow(const DlvChitRec &r) {
  const auto fields = chit::Fields<DlvChitRec>();
  // Column names, placeholders and bound values come from the same list, which keeps them in step.
  QStringList names;
  for (const auto &f : fields) names << QString::fromLatin1(f.name);
  db::Statement st = goDbMain.Prepare(QStringLiteral("INSERT INTO ") + DlvChitTable(r.DlvDate) + " (" +
                                      names.join(QStringLiteral(", ")) + ") VALUES (" + chit::Placeholders(fields) +
                                      ")");
  chit::BindFields(st, r, fields);
  st.Execute();
}

}  // namespace orv::print

namespace orv::state {
void ResetDeliveryState() {
  gsBdlPrnText.clear();
  giBdlPrnCard = 0;
}
}  // namespace orv::state

namespace {
const bool kDeliveryReset = orv::state::RegisterReset(&orv::state::ResetDeliveryState);
}
