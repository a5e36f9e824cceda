/*
 * Saves, loads and clears two kinds of chit that share one record layout, held chits and open
 * delivery chits, each made of a header, goods lines and text snapshots. The field lists in the
 * header drive both directions: a column name is a table's prefix plus the field name, so reads
 * and inserts cover the same fields. Row readers fill the global records. A saver then opens or
 * joins a transaction on goDbPos, draws a chit number, stamps it on the records and inserts them
 * row by row. A failing step travels as a StepFailure up to the saver, which returns its text.
 */
#include "chit/etc_chits.h"

#include <QStringList>

#include "chit/chit_numbers.h"
#include "chit/field_list.h"
#include "chit/saver_state.h"
#include "core/globals.h"
#include "core/state.h"
#include "core/values.h"

// The readers load gtWatChit, gtWatGods and gtWatGodsSpeed; the matching T records are the copies
// that gsWatChitTInsert numbers and writes.
EtcChitRec gtWatChit;
EtcGodsRec gtWatGods;
EtcGodsSpeedRec gtWatGodsSpeed;
EtcChitRec gtWatChitT;
EtcGodsRec gtWatGodsT;
EtcGodsSpeedRec gtWatGodsTSpeed;
EtcChitRec gtBdlChit;
EtcGodsRec gtBdlGods;
EtcGodsSpeedRec gtBdlGodsSpeed;

using orv::Currency;
using orv::db::DbError;
using orv::db::Recordset;

namespace {

// The field's type picks the overload. Whole numbers are rounded with halves to even, so 2.5 gives
// 2, and a value such as 40000 throws OverflowError for an int16_t instead of wrapping.
void ReadInto(int16_t &f, const Recordset &rs, const QString &col) {
  f = orv::chit::NarrowWhole<int16_t>(NzCur(rs.Field(col)), "int16");
}
void ReadInto(int32_t &f, const Recordset &rs, const QString &col) {
  f = orv::chit::NarrowWhole<int32_t>(NzCur(rs.Field(col)), "int32");
}
void ReadInto(Currency &f, const Recordset &rs, const QString &col) { f = NzCur(rs.Field(col)); }
void ReadInto(QString &f, const Recordset &rs, const QString &col) { f = NzStr(rs.Field(col)); }

QString ValueText(int16_t v) { return QString::number(v); }
QString ValueText(int32_t v) { return QString::number(v); }
QString ValueText(Currency v) { return v.ToPlainText(); }
QString ValueText(const QString &v) { return orv::db::SqlText(v); }

// Prefixes of the columns: header, goods lines, snapshots.
struct EtcKind {
  const char *chitTable, *godsTable, *speedTable;
  const char *chit, *gods, *speed;
};
// A prefix and a field name join into a column: "Wct" with ChtNo gives WctChtNo, "WcgS" with Text
// gives WcgSText.
constexpr EtcKind kHeld{"WatChitT", "WatGodsT", "WatGodsTSpeed", "Wct", "Wcg", "WcgS"};
constexpr EtcKind kDelivery{"BdlChit", "BdlGods", "BdlGodsSpeed", "Bct", "Bcg", "BcgS"};

// One row's insert: its columns, with their values as statement text and to bind.
struct EtcRow {
  QStringList cols, texts;
  QVariantList values;
  // The three lists grow together, so index n means the same column in each; Literal and Bound
  // depend on that.
  template <class T>
  void Add(const QString &col, const T &v) {
    cols << col;
    texts << ValueText(v);
    values << orv::chit::StoredValue(v);
  }
  QString Literal(const char *table) const {
    return "Insert into " + QString::fromLatin1(table) + "(" + cols.join(", ") + ") Values(" +
           texts.join(",") + ")";
  }
  // What the saver runs: one text for every row of the table, kept prepared.
  orv::chit::BoundRow Bound(const char *table) const {
    // One mark for each column. The values stay out of the text, so it is identical for each row
    // of a table and the prepared statement can be reused.
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    return {"Insert into " + QString::fromLatin1(table) + "(" + cols.join(", ") + ") Values(" +
                marks.join(QLatin1Char(',')) + ")",
            values};
  }
};

EtcRow ChitRow(const char *prefix, const EtcChitRec &r) {
  EtcRow row;
  const QString p = QString::fromLatin1(prefix);
#define ORV_ADD(type, name) row.Add(p + #name, r.name);
  ORV_ETC_CHIT_FIELDS(ORV_ADD)
#undef ORV_ADD
  return row;
}

// Takes element i of each field's array. The index is not range checked, so i must lie in 0..150.
EtcRow GodsRow(const char *prefix, const EtcGodsRec &r, int i) {
  EtcRow row;
  const QString p = QString::fromLatin1(prefix);
#define ORV_ADD(type, name) row.Add(p + #name, r.name[i]);
  ORV_ETC_GODS_FIELDS(ORV_ADD)
#undef ORV_ADD
  return row;
}

EtcRow SpeedRow(const char *prefix, const EtcGodsSpeedRec &r, int i) {
  EtcRow row;
  const QString p = QString::fromLatin1(prefix);
#define ORV_ADD(type, name) row.Add(p + #name, r.name[i]);
  ORV_ETC_SPEED_FIELDS(ORV_ADD)
#undef ORV_ADD
  return row;
}

// Fields are assigned in list order. If one throws, those before it already hold the new row's
// values and the rest still hold the old ones.
void ReadChit(const Recordset &rs, const char *prefix, EtcChitRec &r) {
  const QString p = QString::fromLatin1(prefix);
#define ORV_READ(type, name) ReadInto(r.name, rs, p + #name);
  ORV_ETC_CHIT_FIELDS(ORV_READ)
#undef ORV_READ
}
void ReadGods(const Recordset &rs, const char *prefix, EtcGodsRec &r, int i) {
  const QString p = QString::fromLatin1(prefix);
#define ORV_READ(type, name) ReadInto(r.name[i], rs, p + #name);
  ORV_ETC_GODS_FIELDS(ORV_READ)
#undef ORV_READ
}
void ReadSpeed(const Recordset &rs, const char *prefix, EtcGodsSpeedRec &r, int i) {
  const QString p = QString::fromLatin1(prefix);
#define ORV_READ(type, name) ReadInto(r.name[i], rs, p + #name);
  ORV_ETC_SPEED_FIELDS(ORV_READ)
#undef ORV_READ
}

template <class Lines>
void ClearLines(Lines &r) {
  const Lines empty{};
  // Element 0 stays as it is.
  auto keep = [&](auto &arr, const auto &blank) {
    for (int i = 1; i < kEtcLines; ++i) arr[i] = blank[i];
  };
  // The two line records have different fields, so each needs its own list; if constexpr compiles
  // just the branch that fits the type.
  if constexpr (std::is_same_v<Lines, EtcGodsRec>) {
#define ORV_CLEAR(type, name) keep(r.name, empty.name);
    ORV_ETC_GODS_FIELDS(ORV_CLEAR)
#undef ORV_CLEAR
  } else {
#define ORV_CLEAR(type, name) keep(r.name, empty.name);
    ORV_ETC_SPEED_FIELDS(ORV_CLEAR)
#undef ORV_CLEAR
  }
}

// Runs the insert of one step; a failure becomes the step's failure.
void Run(const QString &label, const orv::chit::BoundRow &row) {
  try {
    goDbPos.ExecuteKept(row.sql, row.values);
  } catch (const DbError &e) {
    // The label carries the step, and for a line insert its line number, up to the saver's error
    // text.
    throw orv::chit::StepFailure{label, e, {}};
  }
}

// Numbers the header, then writes it, its goods lines and its snapshots.
void WriteEtcChit(const EtcKind &k, EtcChitRec &head, EtcGodsRec &gods, EtcGodsSpeedRec &speed,
                  int32_t (*next)(const QString &date)) {
  int32_t no = 0;
  try {
    no = next(head.Date);
  } catch (const DbError &e) {
    throw orv::chit::StepFailure{k.chit == kHeld.chit ? "gsWatChitTInsert" : "gsBdlChitInsert",
                                 e, {}};
  }
  // Numbers stay within six digits: 999999 is kept, 1000000 becomes 1.
  if (no > 999999) no = 1;
  // Must come before ChitRow, which copies the field values at the moment it is called.
  head.ChtNo = no;
  Run(k.chit == kHeld.chit ? "gsWatChitTInsSql" : "gsBdlChitInsSql",
      ChitRow(k.chit, head).Bound(k.chitTable));
  // Compares pointers, not text. It holds because k refers to one of the two constants above, so a
  // new kind would need its own labels here.
  const bool held = k.chit == kHeld.chit;
  // Empty lines are skipped and do not end the loop, so gaps are allowed. Goods and snapshot are
  // judged separately: a line with a zero GdsKey but some Text writes just its snapshot. The
  // number is set on unused lines too; other fields, SeqNo included, are written as the caller
  // left them.
  for (int line = 1; line <= 150; ++line) {
    gods.ChtNo[line] = no;
    if (!gods.GdsKey[line].IsZero())
      Run(orv::chit::StepLabel(held ? "gsWatGodsTInsSql" : "gsBdlGodsInsSql", line),
          GodsRow(k.gods, gods, line).Bound(k.godsTable));
    speed.ChtNo[line] = no;
    if (!speed.Text[line].isEmpty())
      Run(orv::chit::StepLabel(held ? "gsWatGodsTSpeedInsSql" : "gsBdlGodsSpeedInsSql", line),
          SpeedRow(k.speed, speed, line).Bound(k.speedTable));
  }
}

QString Failed(const orv::chit::StepFailure &f) {
  return orv::chit::SetSaveErr(f.label, f.error);
}

}  // namespace

// These three builders show the T copies, so they reflect the last save attempt and not later
// changes to gtWatChit or its lines.
QString gsWatChitTInsSql() { return ChitRow(kHeld.chit, gtWatChitT).Literal(kHeld.chitTable); }
QString gsWatGodsTInsSql(int32_t line) {
  return GodsRow(kHeld.gods, gtWatGodsT, line).Literal(kHeld.godsTable);
}
QString gsWatGodsTSpeedInsSql(int32_t line) {
  return SpeedRow(kHeld.speed, gtWatGodsTSpeed, line).Literal(kHeld.speedTable);
}

QString gsWatChitTInsert(int16_t owned) {
  gsSaveErr.clear();
  // The number goes into the copies, so the held records keep their own ChtNo whether the save
  // succeeds or fails.
  gtWatChitT = gtWatChit;
  gtWatGodsT = gtWatGods;
  gtWatGodsTSpeed = gtWatGodsSpeed;
  try {
    // Declared inside the try, so on an exception it is destroyed before the handler builds the
    // error text.
    orv::chit::OwnTransaction tx(goDbPos, owned == 0);
    // WriteEtcChit takes a plain function of the date; a lambda without captures converts to one
    // and supplies the second argument.
    WriteEtcChit(kHeld, gtWatChitT, gtWatGodsT, gtWatGodsTSpeed,
                 [](const QString &date) { return NextWatChtNo(date, 1); });
    tx.Commit();
    return {};
  } catch (const orv::chit::StepFailure &f) {
    return Failed(f);
  } catch (const DbError &e) {
    // Reached by a database error outside the numbering and the inserts, which raise StepFailure;
    // it is reported under the saver's own name.
    return Failed({"gsWatChitTInsert", e, {}});
  }
}

QString gsBdlChitInsert(int16_t owned) {
  gsSaveErr.clear();
  // WriteEtcChit stamps the new number straight into the delivery records, so their state on entry
  // is kept for restore. After a successful save they hold the new number.
  const EtcChitRec head = gtBdlChit;
  const EtcGodsRec gods = gtBdlGods;
  const EtcGodsSpeedRec speed = gtBdlGodsSpeed;
  auto restore = [&] {
    gtBdlChit = head;
    gtBdlGods = gods;
    gtBdlGodsSpeed = speed;
  };
  try {
    orv::chit::OwnTransaction tx(goDbPos, owned == 0);
    WriteEtcChit(kDelivery, gtBdlChit, gtBdlGods, gtBdlGodsSpeed, NextBdlChtNo);
    tx.Commit();
    return {};
  } catch (const orv::chit::StepFailure &f) {
    restore();
    return Failed(f);
  } catch (const DbError &e) {
    restore();
    return Failed({"gsBdlChitInsert", e, {}});
  }
}

// The prefixes here must match those in kHeld and kDelivery, or a saved row could not be read back
// by its column names.
void ReadWatChitRecord(const Recordset &rs) { ReadChit(rs, "Wct", gtWatChit); }
void ReadWatGodsRecord(const Recordset &rs, int32_t line) { ReadGods(rs, "Wcg", gtWatGods, line); }
void ReadWatGodsSpeedRecord(const Recordset &rs, int32_t line) {
  ReadSpeed(rs, "WcgS", gtWatGodsSpeed, line);
}
void ReadBdlChitRecord(const Recordset &rs) { ReadChit(rs, "Bct", gtBdlChit); }
void ReadBdlGodsRecord(const Recordset &rs, int32_t line) { ReadGods(rs, "Bcg", gtBdlGods, line); }
void ReadBdlGodsSpeedRecord(const Recordset &rs, int32_t line) {
  ReadSpeed(rs, "BcgS", gtBdlGodsSpeed, line);
}

void ClearWatChitRecord() { gtWatChit = EtcChitRec{}; }
// Unlike the header clears, which replace the whole record, the line clears leave element 0 alone.
void ClearWatGodsRecords() { ClearLines(gtWatGods); }
void ClearWatGodsSpeedRecords() { ClearLines(gtWatGodsSpeed); }
void ClearWatChitTRecord() { gtWatChitT = EtcChitRec{}; }
void ClearWatGodsTRecords() { ClearLines(gtWatGodsT); }
void ClearBdlChitRecord() { gtBdlChit = EtcChitRec{}; }
void ClearBdlGodsRecords() { ClearLines(gtBdlGods); }
void ClearBdlGodsSpeedRecords() { ClearLines(gtBdlGodsSpeed); }

// Replaces whole records, so element 0 of each line array is emptied here as well, and the T
// copies go with the rest.
void ClearEtcChitState() {
  gtWatChit = gtWatChitT = gtBdlChit = EtcChitRec{};
  gtWatGods = gtWatGodsT = gtBdlGods = EtcGodsRec{};
  gtWatGodsSpeed = gtWatGodsTSpeed = gtBdlGodsSpeed = EtcGodsSpeedRec{};
}
// The variable exists for its initializer, which registers the reset during static initialization
// with no explicit call elsewhere.
static const bool kEtcChitsReset = orv::state::RegisterReset(&ClearEtcChitState);
