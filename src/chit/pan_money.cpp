/*
 * Holds the one cash-receipt row being worked on in gtPanMoney and writes it to the month table of
 * the work date. A single field list drives reading, the column list and the value list, so the
 * three keep the same order. SaveCashReceiptMoneyRow splits the amount and hands over to
 * InsertPanMoneyRow, which numbers the row and inserts it. Numbering changes gtPanMoney itself, so
 * the values may be taken from the record only after it.
 */
#include "chit/pan_money.h"

#include "chit/chit_numbers.h"
#include "chit/field_list.h"
#include "chit/unique_key.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/state.h"
#include "core/values.h"
#include "schema/month_tables.h"

PanMoneyRec gtPanMoney;

namespace {
using F = orv::chit::FieldOf<PanMoneyRec>;
// The member name is also the column name, so renaming a member in the field list changes the SQL
// as well.
#define ORV_FIELD_ENTRY(type, name) F{#name, &PanMoneyRec::name},
const F kFields[] = {ORV_PAN_MONEY_FIELDS(ORV_FIELD_ENTRY)};
#undef ORV_FIELD_ENTRY

constexpr int kInsertTries = 5;
}  // namespace

std::span<const orv::chit::FieldOf<PanMoneyRec>> PanMoneyFields() { return kFields; }

void ClearPanMoneyRecord() { gtPanMoney = PanMoneyRec{}; }
static const bool kPanMoneyReset = orv::state::RegisterReset(&ClearPanMoneyRecord);

void ReadPanMoneyRecord(const orv::db::Recordset &rs) {
  orv::chit::ReadFields<PanMoneyRec>(rs, gtPanMoney, kFields);
}

namespace {

// Numbers the row in gtPanMoney; returns its table.
QString NumberPanMoneyRow(int16_t yymm) {
  const QString table = "PanMoney" + orv::schema::MonthSuffix(yymm);
  const QString date = FmtYmd(giWrkYear, giWrkMonth, giWrkDay, 0, 0);
  orv::db::Recordset rs = goDbMain.OpenRecordset(
      " Select Max(PmoNo) as PmoNo From " + table + " Where " + orv::chit::DateWhere("Pmo", date));
  // A highest number of 7 makes the probing start at 8; without a row it starts at 1.
  int32_t no = 1;
  if (rs.RecordCount() > 0) no = orv::chit::NarrowWhole<int32_t>(NzCur(rs.Field("PmoNo")), "PmoNo") + 1;
  // Past any number taken since (the Max and the probe are not one step).
  for (;;) {
    orv::db::Recordset probe = goDbMain.OpenRecordset(
        " Select PmoNo From " + table + " Where " + orv::chit::DateWhere("Pmo", date) +
        " And PmoNo=" + QString::number(no));
    if (probe.RecordCount() == 0) break;
    ++no;
  }
  gtPanMoney.PmoNo = no;
  return table;
}

}  // namespace

QString gsPanMoneyInsSql(int16_t yymm) {
  const QString table = NumberPanMoneyRow(yymm);
  return "Insert Into " + table + "(" + orv::chit::ColumnList<PanMoneyRec>(kFields) +
         ") Values(" + orv::chit::ValueList<PanMoneyRec>(gtPanMoney, kFields) + ")";
}

void InsertPanMoneyRow(int16_t yymm) {
  for (int attempt = 1;; ++attempt) {
    static const QString tail = orv::chit::InsertTail<PanMoneyRec>(kFields);
    // NumberPanMoneyRow puts the new PmoNo into gtPanMoney, so this line must stay ahead of
    // StoredValues; the other way round the row would carry the previous number.
    const QString sql = "Insert Into " + NumberPanMoneyRow(yymm) + tail;
    const QVariantList values = orv::chit::StoredValues<PanMoneyRec>(gtPanMoney, kFields);
    std::optional<orv::db::DbError> err =
        goDbMain.TryBatch([&] { goDbMain.ExecuteKept(sql, values); });
    if (!err) return;
    // An error other than a key clash is thrown at the first attempt, since a new number would not
    // cure it.
    if (!orv::chit::IsUniqueKeyError(*err) || attempt >= kInsertTries) throw *err;
  }
}

orv::Currency SupplyValueOf(orv::Currency hab) {
  return orv::money::MirrorSign(hab, [](orv::Currency a) {
    // a / 1.1 + 0.5 = (20 * raw + 11 * scale) / (22 * scale), floored (a is not negative).
    const __int128 num = __int128(a.raw()) * 20 + __int128(11) * orv::Currency::kScale;
    const __int128 den = __int128(22) * orv::Currency::kScale;
    return orv::Currency::FromRaw(int64_t(num / den) * orv::Currency::kScale);
  });
}

void SaveCashReceiptMoneyRow(int16_t helpRet) {
  // The destructor empties the record on the early return and also when the insert throws.
  struct ClearAtEnd {
    ~ClearAtEnd() { ClearPanMoneyRecord(); }
  } clearAtEnd;
  if (helpRet != 1 || gtPanMoney.PmoCmitNo.trimmed().isEmpty() ||
      gtPanMoney.PmoCmitDate.trimmed().isEmpty())
    return;
  PanMoneyRec &m = gtPanMoney;
  m.PmoTax = m.PmoHab;
  m.PmoGum = SupplyValueOf(m.PmoHab);
  // Taken as the remainder and not rounded on its own, so both parts add up to PmoHab exactly:
  // 10,000 - 9091 = 909.
  m.PmoBuga = orv::Currency::FromRaw(m.PmoHab.raw() - m.PmoGum.raw());
  m.PmoChtNo = 0;
  m.PmoNtx = {};
  InsertPanMoneyRow(YyMmNum(giWrkYear, giWrkMonth));
}
