#include "chit/sale_savers.h"

#include <QStringList>

#include "chit/chit_numbers.h"
#include "chit/etc_chits.h"
#include "chit/field_list.h"
#include "chit/records.h"
#include "chit/pan_money.h"
#include "chit/saver_state.h"
#include "chit/ts_records.h"
#include "chit/unique_key.h"
#include "core/daily_log.h"
#include "core/card_ret.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/values.h"
#include "platform/clock.h"

using orv::chit::StepFailure;
using orv::db::Connection;
using orv::db::DbError;
using orv::db::SqlText;

namespace orv::chit {
PosHalfDeletes gtPosHalfDeletes;
}

namespace {

// Two checkouts saving back to back can keep choosing the same next number: the one that
// waited for the other's commit loses the next race too. Each loss costs one probe, and
// the run ends as soon as the other checkout pauses, so many tries cost nothing.
constexpr int kHeaderTries = 50;
const QString kWatDelMsg = QStringLiteral("전표기록시 대기삭제중 오류");
const QString kBdlDelMsg = QStringLiteral("전표기록시 배달삭제중 오류");

template <class R>
QString Insert(const QString &table, const R &rec) {
  const auto fields = orv::chit::Fields<R>();
  return "Insert into " + table + orv::chit::WorkMonthSuffix() + "(" +
         orv::chit::ColumnList<R>(fields) + ") Values(" + orv::chit::ValueList<R>(rec, fields) +
         ")";
}

// The saver's insert of a row: the values bound, the text one for every row of the table.
template <class R>
orv::chit::BoundRow BoundInsert(const QString &table, const R &rec) {
  const auto fields = orv::chit::Fields<R>();
  static const QString tail = orv::chit::InsertTail<R>(fields);
  return {"Insert into " + table + orv::chit::WorkMonthSuffix() + tail,
          orv::chit::StoredValues<R>(rec, fields)};
}

QString Delete(const QString &table, const QString &prefix, const PanChitRec &h) {
  return "Delete From " + table + orv::chit::WorkMonthSuffix() + " Where " +
         orv::chit::DateWhere(prefix, h.PctDate) + " And " + prefix +
         "ChtNo=" + QString::number(h.PctChtNo);
}

void Run(Connection &conn, const QString &label, const QString &sql) {
  try {
    conn.Execute(sql);
  } catch (const DbError &e) {
    throw StepFailure{label, e, sql};
  }
}

void Run(Connection &conn, const QString &label, const orv::chit::BoundRow &row) {
  try {
    conn.ExecuteKept(row.sql, row.values);
  } catch (const DbError &e) {
    throw StepFailure{label, e, row.Logged()};
  }
}

// A preparation of the point server's copy: its failure is the saver's under its name.
template <class F>
void Prepare(const char *label, F move) {
  try {
    move();
  } catch (const DbError &e) {
    throw StepFailure{QString::fromLatin1(label), e, {}};
  }
}

// Three deletes of a held or delivery chit: all run (each under a savepoint, so a failure
// does not stop the others on PostgreSQL); the first error fails the step.
void RunDeletes(Connection &conn, const QString &label, const QString &shown,
                const QStringList &sqls) {
  std::optional<DbError> first;
  for (const QString &sql : sqls) {
    std::optional<DbError> e = conn.TryExecute(sql);
    if (e && !first) first = e;
  }
  if (first) throw StepFailure{label, *first, shown};
}

// The deletes of a held (prefixes Wct, Wcg, WcgS) or delivery chit (Bct, Bcg, BcgS).
QStringList EtcDeletes(const QString &chit, const QString &gods, const QString &speed,
                       const QString &p, const QString &date, int32_t no) {
  const QString n = QString::number(no);
  const QString d = SqlText(date);
  const QString g = p.left(2) + "g";
  return {" Delete From " + chit + " Where " + orv::chit::DateWhere(p.left(2) + "t", date) +
              " And " + p.left(2) + "tChtNo=" + n,
          " Delete From " + gods + " Where " + g + "Date=" + d + " And " + g + "ChtNo=" + n,
          " Delete From " + speed + " Where " + g + "SDate=" + d + " And " + g + "SChtNo=" + n};
}

// The failing statement (or the step's fixed message) goes to the day's log only: the
// cashier hears of the failure once, in words, from the screen that asked for the save.
void LogStepFailure(const StepFailure &f) {
  if (f.logged.isEmpty()) return;
  QString line = f.label + QStringLiteral(": ") + f.logged;
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  TryWriteLog(orv::dailylog::kUnhandledError, line);
}

QString FailText(const StepFailure &f) {
  orv::chit::SetSaveErr(f.label, f.error);
  glSaveChtNo = 0;
  return gsSaveErr;
}

int16_t WorkYyMm() { return YyMmNum(giWrkYear, giWrkMonth); }

}  // namespace

// ------------------------------------------------------------------ builders

QString gsPanChitInsSql() { return Insert("PanChit", gtPanChit); }
QString gsPanListInsSql() { return Insert("PanList", gtPanList); }
QString gsPanCardInsSql(int16_t slot) { return Insert("PanCard", gtPanCard[slot]); }
QString gsPanGodsInsSql(int32_t line) {
  PanGodsLine l = gtPanGods[line];
  l.PcgChtNo = glSaveChtNo;
  return Insert("PanGods", l);
}
QString gsPanChitDelSql() { return Delete("PanChit", "Pct", gtPanChit); }
QString gsPanListDelSql() { return Delete("PanList", "Pcl", gtPanChit); }
QString gsPanGodsDelSql() { return Delete("PanGods", "Pcg", gtPanChit); }

QString gsPanChitTInsSql() { return Insert("PanChitT", gtPanChitT); }
QString gsPanListTInsSql() { return Insert("PanListT", gtPanListT); }
QString gsPanCardTInsSql(int32_t slot) { return Insert("PanCardT", gtPanCardT[slot]); }
QString gsPanGodsTInsSql(int32_t line) {
  PanGodsLine l = gtPanGodsT[line];
  l.PcgChtNo = glSaveChtNo;
  return Insert("PanGodsT", l);
}
QString gsPanChitTDelSql() { return Delete("PanChitT", "Pct", gtPanChitT); }
QString gsPanGodsTDelSql() { return Delete("PanGodsT", "Pcg", gtPanChitT); }
QString gsPanListTDelSql() { return Delete("PanListT", "Pcl", gtPanChitT); }

// ------------------------------------------------------------------ numbering

int32_t NextPanChtNo(const QString &date, int16_t source, int16_t yymm) {
  return orv::chit::NextPanChtNoFor(date, source, yymm, !gtPanChit.PctOisang.IsZero());
}

namespace orv::chit {

namespace {
std::function<void()> g_turnHook;
}

void SetTurnHook(std::function<void()> hook) { g_turnHook = std::move(hook); }

void TakeNumberingTurn(Connection &conn) {
  if (conn.engine() == orv::db::Engine::PostgreSQL && conn.TransLevel() > 0)
    conn.QueryKept(QStringLiteral("Select pg_advisory_xact_lock(%1)").arg(kNumberingTurn), {});
  if (g_turnHook) g_turnHook();
}

int32_t ChooseSaleChitNo(bool allowPick) {
  int32_t no = 0;
  if (giOnLine == 1) {
    if (allowPick && giOisangPick != 0 && glOisangChtNo != 0)
      no = glOisangChtNo;
    else if (giChitNoSeq == 0)
      no = NewChitNo(1);
    else
      no = NextPanChtNo(gtPanChit.PctDate, 0, WorkYyMm());
  } else {
    no = giChitNoSeq == 0 ? NewChitNo(2) : NextPanChtNo(gtPanChit.PctDate, 1, WorkYyMm());
  }
  if (no > 999999) no = 1;
  return no;
}

}  // namespace orv::chit

// ------------------------------------------------------------------ the sale chit

namespace {

void SetNumber(int32_t no) {
  gtPanChit.PctChtNo = no;
  glSaveChtNo = no;
}

// The sent mark is that of the database the chit is written to now, not of the moment its head
// was built: a sale whose save found the main database gone and went offline is unsent, so the
// next online start sends it.
void MarkWhereWritten() {
  const int16_t sent = goDbMain.SharesSessionWith(goDbPos) ? 0 : 1;
  gtPanChit.PctJunsong = sent;
  for (int line = 1; line <= kMaxChitLines; ++line)
    if (!gtPanGods[line].PcgGdsKey.IsZero()) gtPanGods[line].PcgJunsong = sent;
}

// The header insert. A key violation means another checkout took the number between the
// choice and the insert: choose again (never the picked credit chit's number) and retry
// under a savepoint.
void InsertHeader() {
  for (int attempt = 1;; ++attempt) {
    const orv::chit::BoundRow row = BoundInsert("PanChit", gtPanChit);
    std::optional<DbError> e =
        goDbMain.TryBatch([&] { goDbMain.ExecuteKept(row.sql, row.values); });
    if (!e) return;
    if (!orv::chit::IsUniqueKeyError(*e) || attempt >= kHeaderTries)
      throw StepFailure{"gsPanChitInsSql", *e, row.Logged()};
    try {
      // The rule may count other rows than the table written (offline it counts the POS
      // copies): move on past the numbers this table holds.
      SetNumber(orv::chit::FirstFreeChitNo(goDbMain, "PanChit" + orv::chit::WorkMonthSuffix(),
                                           "Pct", gtPanChit.PctDate,
                                           orv::chit::ChooseSaleChitNo(false)));
    } catch (const DbError &ce) {
      throw StepFailure{"gsPanChitInsert", ce, {}};
    }
  }
}

void Defer(Connection &conn, const QString &label, const orv::chit::BoundRow &row) {
  try {
    conn.DeferKept(row.sql, row.values);
  } catch (const DbError &e) {
    throw StepFailure{label, e, row.Logged()};
  }
}

// The goods lines in runs of 16, 8, 4, 2 and 1 rows a statement: few statements for the server
// to run while the till holds the turn, each text prepared once.
void DeferLines(const std::vector<int> &lines) {
  using Line = std::remove_cvref_t<decltype(gtPanGods[1])>;
  const auto fields = orv::chit::Fields<Line>();
  static QString tails[17];
  for (size_t at = 0; at < lines.size();) {
    int n = 16;
    while (n > int(lines.size() - at)) n /= 2;
    if (tails[n].isEmpty()) tails[n] = orv::chit::InsertTail<Line>(fields, n);
    QVariantList values;
    for (int i = 0; i < n; ++i)
      values += orv::chit::StoredValues<Line>(gtPanGods[lines[at + size_t(i)]], fields);
    Defer(goDbMain, orv::chit::StepLabel("gsPanGodsInsSql", lines[at]),
          {"Insert into PanGods" + orv::chit::WorkMonthSuffix() + tails[n], values});
    at += size_t(n);
  }
}

// The rows after the header, at once or deferred to travel with the next statement (the goods
// lines then several rows a statement).
void WriteChitBody(int16_t kind, const ChitTsNames &names, bool deferred) {
  const auto run = [deferred](Connection &conn, const QString &label, const orv::chit::BoundRow &row) {
    if (deferred)
      Defer(conn, label, row);
    else
      Run(conn, label, row);
  };
  Prepare("gtMovePanChitTs", [&] { gtMovePanChitTs(names); });
  gtPanList.PclChtNo = glSaveChtNo;
  run(goDbMain, "gsPanListInsSql", BoundInsert("PanList", gtPanList));
  Prepare("gtMovePanListTs", &gtMovePanListTs);
  for (int16_t slot = 0; slot < kMaxCardSlots; ++slot) {
    if (!gtPanCard[slot].InUse()) continue;
    gtPanCard[slot].PcdChtNo = glSaveChtNo;
    run(goDbMain, orv::chit::StepLabel("gsPanCardInsSql", slot),
        BoundInsert("PanCard", gtPanCard[slot]));
  }
  if (!gtCstCode.CcdKey.IsZero()) {
    gtCstCode.CcdLpdate = orv::clock::Now().date().toString("yyyyMMdd");
    const QString sql = gsCstCodeUptSql();
    if (giCstTsMode == 0) Run(goDbMain, "gsCstCodeUptSql", sql);
    Prepare("gtMoveCstCodeTs", &gtMoveCstCodeTs);
  }
  std::vector<int> lines;
  for (int line = 1; line <= kMaxChitLines; ++line) {
    if (gtPanGods[line].PcgGdsKey.IsZero()) continue;
    gtPanGods[line].PcgChtNo = glSaveChtNo;
    if (deferred)
      lines.push_back(line);
    else
      run(goDbMain, orv::chit::StepLabel("gsPanGodsInsSql", line),
          BoundInsert("PanGods", gtPanGods[line]));
  }
  DeferLines(lines);
  if (kind == 0 && gtWatChit.ChtNo != 0) {
    const QString d = SqlText(gtWatChit.Date);
    const QString n = QString::number(gtWatChit.ChtNo);
    RunDeletes(goDbMain, "gsWatChitDelSql", kWatDelMsg,
               {" Delete From WatChit Where WctDate=" + d + " And WctChtNo=" + n + " ",
                " Delete From WatGods Where WcgDate=" + d + " And WcgChtNo=" + n + " ",
                " Delete From WatGodsSpeed Where WcgSDate=" + d + " And WcgSChtNo=" + n + " "});
  }
}

void WriteSaleChit(int16_t kind, const ChitTsNames &names) {
  // The header and the rows after it travel to a PostgreSQL server in one round trip, not one
  // a row: the till holds the numbering turn only so long. A failure undoes them and they go
  // again one at a time, the header choosing again on a taken number, the row that fails named
  // in the log.
  const std::optional<DbError> e = goDbMain.TryBatch([&] {
    try {
      Defer(goDbMain, "gsPanChitInsSql", BoundInsert("PanChit", gtPanChit));
      WriteChitBody(kind, names, true);
    } catch (const StepFailure &f) {
      throw f.error;
    }
  });
  if (!e) return;
  InsertHeader();
  WriteChitBody(kind, names, false);
}

}  // namespace

QString gsPanChitInsert(int16_t owned, int16_t kind, const std::function<bool()> &askAtTurn) {
  gsSaveErr.clear();
  giChitNoSeq = int16_t(GetRegInt("PosChitNoSeq"));
  const PanChitRec chit = gtPanChit;
  const PanGodsRec gods = gtPanGods;
  glSaveChtNo = gtPanChit.PctChtNo;
  try {
    orv::chit::OwnTransaction tx(goDbMain, owned == 0);
    // What needs no number is read before the turn: the tills wait on each other only for
    // the number and the writes.
    ChitTsNames names;
    Prepare("gtMovePanChitTs",
            [&] { names = ReadChitTsNames(gtPanChit.PctPsnKey, gtPanChit.PctTrsKey); });
    try {
      // PostgreSQL lets every till see only the numbers committed, so tills saving at once
      // choose the same one; they take their turn here until the commit, as SQLite's write
      // lock makes them.
      if (giOnLine == 1) orv::chit::TakeNumberingTurn(goDbMain);
      if (askAtTurn && !askAtTurn()) {
        gtPanChit = chit;
        gtPanGods = gods;
        glSaveChtNo = 0;
        gsSaveErr = QStringLiteral("[gsPanChitInsert:0:refused at the turn]");
        return gsSaveErr;
      }
      SetNumber(orv::chit::ChooseSaleChitNo(true));
    } catch (const DbError &e) {
      throw StepFailure{"gsPanChitInsert", e, {}};
    }
    MarkWhereWritten();
    if (kind == 0) {
      auto withVouchers = orv::Currency::Add(gtPanChit.PctMoney, gtPanList.PclJaSangPum);
      if (withVouchers) withVouchers = orv::Currency::Add(*withVouchers, gtPanList.PclTaSangPum);
      if (!withVouchers)
        throw StepFailure{"gsPanChitInsert", orv::chit::OverflowError("PctMoney"), {}};
      gtPanChit.PctMoney = *withVouchers;
    }
    WriteSaleChit(kind, names);
    tx.Commit();
    return {};
  } catch (const StepFailure &f) {
    LogStepFailure(f);
    const QString text = FailText(f);
    gtPanChit = chit;
    gtPanGods = gods;
    return text;
  } catch (const DbError &e) {
    const QString text = FailText({"gsPanChitInsert", e, {}});
    gtPanChit = chit;
    gtPanGods = gods;
    return text;
  }
}

// ------------------------------------------------------------------ the POS copy

namespace orv::chit {

void WritePosCopy(int32_t number, const PosHalfDeletes &deletes, std::optional<int32_t> mainNo) {
  gtPanChitT.PctChtNo = number;
  glSaveChtNo = number;
  Run(goDbPos, "gsPanChitTInsSql", BoundInsert("PanChitT", gtPanChitT));
  try {
    NoteCopyOfMain(gtPanChitT.PctDate, number, mainNo);
  } catch (const DbError &e) {
    throw StepFailure{"OrvCopyOfMain", e, {}};
  }
  gtPanListT.PclChtNo = number;
  Run(goDbPos, "gsPanListTInsSql", BoundInsert("PanListT", gtPanListT));
  for (int slot = 0; slot < kMaxCardSlots; ++slot) {
    if (!gtPanCardT[slot].InUse()) continue;
    gtPanCardT[slot].PcdChtNo = number;
    Run(goDbPos, StepLabel("gsPanCardTInsSql", slot), BoundInsert("PanCardT", gtPanCardT[slot]));
  }
  for (int line = 1; line <= kMaxChitLines; ++line) {
    if (gtPanGodsT[line].PcgGdsKey.IsZero()) continue;
    gtPanGodsT[line].PcgChtNo = number;
    Run(goDbPos, StepLabel("gsPanGodsTInsSql", line), BoundInsert("PanGodsT", gtPanGodsT[line]));
  }
  if (!deletes.watDate.isEmpty())
    RunDeletes(goDbPos, "gsWatChitTDelSql", kWatDelMsg,
               EtcDeletes("WatChitT", "WatGodsT", "WatGodsTSpeed", "Wc", deletes.watDate,
                          deletes.watNo));
  if (!deletes.bdlDate.isEmpty())
    RunDeletes(goDbPos, "gsBdlChitDelSql", kBdlDelMsg,
               EtcDeletes("BdlChit", "BdlGods", "BdlGodsSpeed", "Bc", deletes.bdlDate,
                          deletes.bdlNo));
}

}  // namespace orv::chit

namespace {

// The held or delivery chit the sale was recalled from, found by its write date, time and
// total (the delivery chit by its number too). A failing look-up fails the save: passing
// it over would leave the chit to be paid again. Only "no row" goes on.
void FindRecalledChits(orv::chit::PosHalfDeletes &out) {
  if (gtWatChit.ChtNo != 0) {
    try {
      orv::db::Recordset rs = goDbPos.OpenRecordset(
          " Select * From WatChitT Where WctWrtDate=" + SqlText(gtWatChit.WrtDate) +
          " And WctWrtTime=" + SqlText(gtWatChit.WrtTime) +
          " And WctHab=" + gtWatChit.Hab.ToPlainText() + " Order By WctChtNo");
      if (rs.RecordCount() > 0) {
        out.watDate = NzStr(rs.Field("WctDate"));
        out.watNo = orv::chit::NarrowWhole<int32_t>(NzCur(rs.Field("WctChtNo")), "WctChtNo");
      }
    } catch (const DbError &e) {
      throw StepFailure{"gsWatChitTDelSql", e, kWatDelMsg};
    }
  }
  if (gtBdlChit.ChtNo != 0) {
    try {
      orv::db::Recordset rs = goDbPos.OpenRecordset(
          " Select * From BdlChit Where BctWrtDate=" + SqlText(gtBdlChit.WrtDate) +
          " And BctChtno=" + QString::number(gtBdlChit.ChtNo) +
          " And BctWrtTime=" + SqlText(gtBdlChit.WrtTime) +
          " And BctHab=" + gtBdlChit.Hab.ToPlainText() + " Order By BctDate");
      if (rs.RecordCount() > 0) {
        out.bdlDate = NzStr(rs.Field("BctDate"));
        out.bdlNo = orv::chit::NarrowWhole<int32_t>(NzCur(rs.Field("BctChtNo")), "BctChtNo");
      }
    } catch (const DbError &e) {
      throw StepFailure{"gsBdlChitDelSql", e, kBdlDelMsg};
    }
  }
}

}  // namespace

QString gsPanChitTInsert(int16_t owned) {
  gsSaveErr.clear();
  giChitNoSeq = int16_t(GetRegInt("PosChitNoSeq"));
  gtPanChitT = gtPanChit;
  gtPanGodsT = gtPanGods;
  gtPanListT = gtPanList;
  gtPanCardT = gtPanCard;
  orv::chit::gtPosHalfDeletes = {};
  try {
    orv::chit::OwnTransaction tx(goDbPos, owned == 0);
    int32_t no = gtPanChitT.PctChtNo;
    try {
      if (gtPanChitT.PctOisang.IsZero()) {
        no = giChitNoSeq != 0
                 ? orv::chit::NextPanChtNoFor(gtPanChitT.PctDate, 1, WorkYyMm(), false)
                 : FreePanChtNoT(gtPanChitT.PctChtNo);
      }
    } catch (const DbError &e) {
      throw StepFailure{"gsPanChitTInsert", e, {}};
    }
    if (giOnLine == 1 && giOisangPick != 0 && glOisangChtNo != 0) no = glOisangChtNo;
    if (no > 999999) no = 1;
    orv::chit::PosHalfDeletes deletes;
    FindRecalledChits(deletes);
    // Online the copy keeps the main's number beside its own: the two count apart.
    const bool online = !goDbMain.SharesSessionWith(goDbPos);
    orv::chit::WritePosCopy(no, deletes, online ? std::optional<int32_t>(gtPanChit.PctChtNo) : std::nullopt);
    orv::chit::gtPosHalfDeletes = deletes;
    tx.Commit();
    return {};
  } catch (const StepFailure &f) {
    LogStepFailure(f);
    return FailText(f);
  } catch (const DbError &e) {
    return FailText({"gsPanChitTInsert", e, {}});
  }
}

void ClearSaleRecords() {
  ClearPanChitRecord();
  ClearPanGodsRecords();
  ClearPanChitTRecord();
  ClearPanGodsTRecords();
  ClearWatChitRecord();
  ClearWatGodsRecords();
  ClearWatGodsSpeedRecords();
  ClearBdlChitRecord();
  ClearBdlGodsRecords();
  ClearBdlGodsSpeedRecords();
  ClearPanListRecord();
  ClearPanListTRecord();
  ClearCstRecord();
  ClearGdsRecord();
  ClearPanMoneyRecord();
  ClearCardRet();
}
