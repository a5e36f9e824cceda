/*
 * Copies the chit being saved into the records of the point server's rows, writes and deletes such
 * rows, and reads queued ones back. The moves fill the global copies from gtPanChit, gtPanList and
 * gtCstCode, so they must run before a copy is written. Two tables pair each column's name with
 * its member, and the insert, the reader and the clear all walk them. The row writers use only the
 * connection, table and record they are given; the globals are shared state, emptied together by
 * ResetTsRecords.
 */
#include "chit/ts_records.h"

#include <QRegularExpression>

#include "chit/name_readers.h"
#include "core/globals.h"
#include "core/state.h"

using orv::Currency;
using orv::chit::FieldOf;

PanChitTsRec gtPanChitTs;
PanListTsRec gtPanListTs;
CstCodeRec gtCstCodeTs;
PanChitTsRec gtPanChitOn;
PanListTsRec gtPanListOn;

namespace {

using C = PanChitTsRec;
// Each line ties a column to the member that holds it. The insert takes its column list, its
// placeholders and its values from this one order, so moving a line moves all three together and
// does no harm.
constexpr FieldOf<C> kPanChitTsRec[] = {
    {"PctYear", &C::PctYear},         {"PctMon", &C::PctMon},
    {"PctDay", &C::PctDay},           {"PctDate", &C::PctDate},
    {"PctComNo", &C::PctComNo},       {"PctChtNo", &C::PctChtNo},
    {"PctPosNo", &C::PctPosNo},       {"PctPsnKey", &C::PctPsnKey},
    {"PctTrsKey", &C::PctTrsKey},     {"PctHab", &C::PctHab},
    {"PctTax", &C::PctTax},           {"PctGum", &C::PctGum},
    {"PctBuga", &C::PctBuga},         {"PctNtx", &C::PctNtx},
    {"PctRGum", &C::PctRGum},         {"PctCGum", &C::PctCGum},
    {"PctMoney", &C::PctMoney},       {"PctDc", &C::PctDc},
    {"PctCard", &C::PctCard},         {"PctOisang", &C::PctOisang},
    {"PctCSobi", &C::PctCSobi},       {"PctCDKey", &C::PctCDKey},
    {"PctCstKey", &C::PctCstKey},     {"PctCDComNo", &C::PctCDComNo},
    {"PctCDComName", &C::PctCDComName}, {"PctGaSel", &C::PctGaSel},
    {"PctHalSel", &C::PctHalSel},     {"PctCardNo", &C::PctCardNo},
    {"PctCardDate", &C::PctCardDate}, {"PctCDGubun", &C::PctCDGubun},
    {"PctCmitNo", &C::PctCmitNo},     {"PctCmitDate", &C::PctCmitDate},
    {"PctGaMyNo", &C::PctGaMyNo},     {"PctWrtDate", &C::PctWrtDate},
    {"PctWrtTime", &C::PctWrtTime},   {"PctChk", &C::PctChk},
    {"PctJunsong", &C::PctJunsong},   {"PctPsnNo", &C::PctPsnNo},
    {"PctPsnName", &C::PctPsnName},   {"PctTrsNo", &C::PctTrsNo},
    {"PctTrsName", &C::PctTrsName},   {"PctSss1", &C::PctSss1},
    {"PctSss2", &C::PctSss2},         {"PctSss3", &C::PctSss3},
    {"PctSss4", &C::PctSss4},         {"PctSss5", &C::PctSss5},
};
// Counts the table's lines, not the struct's members. A new member needs its own line here and a
// higher count; without the line it would be neither inserted, read back nor cleared.
static_assert(std::size(kPanChitTsRec) == 46);

using L = PanListTsRec;
constexpr FieldOf<L> kPanListTsRec[] = {
    {"PclYear", &L::PclYear},           {"PclMon", &L::PclMon},
    {"PclDay", &L::PclDay},             {"PclDate", &L::PclDate},
    {"PclComNo", &L::PclComNo},         {"PclChtNo", &L::PclChtNo},
    {"PclPosNo", &L::PclPosNo},         {"PclPsnKey", &L::PclPsnKey},
    {"PclSel", &L::PclSel},             {"PclJaSangPum", &L::PclJaSangPum},
    {"PclTaSangPum", &L::PclTaSangPum}, {"PclGum01", &L::PclGum01},
    {"PclGum02", &L::PclGum02},         {"PclGum03", &L::PclGum03},
    {"PclGum04", &L::PclGum04},         {"PclGum05", &L::PclGum05},
    {"PclGum06", &L::PclGum06},         {"PclGum07", &L::PclGum07},
    {"PclGum08", &L::PclGum08},         {"PclGum09", &L::PclGum09},
    {"PclGum10", &L::PclGum10},         {"PclSss1", &L::PclSss1},
    {"PclSss2", &L::PclSss2},           {"PclSss3", &L::PclSss3},
    {"PclSss4", &L::PclSss4},           {"PclSss5", &L::PclSss5},
};
static_assert(std::size(kPanListTsRec) == 26);

// Table names here come from the program, never from typed text; the check keeps it so.
const QString &checkedTable(const QString &table) {
  // Letters, then at most four digits: "PanChitT2401" and "PanChitOn" pass, while a name with a
  // blank, a quote or an underscore throws. Static, so the pattern is built once.
  static const QRegularExpression re(QStringLiteral("^[A-Za-z]+[0-9]{0,4}$"));
  // A table's name cannot be bound as a parameter and has to be joined into the statement's text,
  // so it is checked before each use.
  if (!re.match(table).hasMatch())
    throw orv::db::DbError(orv::db::kErrGeneric, QStringLiteral("테이블 이름이 잘못되었습니다: ") + table);
  return table;
}

// Kept prepared: a member chit writes these on every sale, on the point server too.
template <class R>
void insertRow(orv::db::Connection &conn, const QString &table, const R &rec) {
  // The same span gives the columns, the placeholders and the values, so the nth value goes to the
  // nth column for either record type.
  const auto fields = orv::chit::Fields<R>();
  QVariantList values;
  values.reserve(qsizetype(fields.size()));
  for (const auto &f : fields) values << orv::chit::FieldValue(rec, f);
  conn.ExecuteKept(" Insert into " + checkedTable(table) + " ( " +
                       orv::chit::ColumnList<R>(fields) + " ) Values ( " +
                       orv::chit::Placeholders<R>(fields) + " ) ",
                   values);
}

// The key must hold year, month, day, shop number and chit number in just that order, as the
// question marks below are bound by place. prefix is the table's column prefix, "Pct" or "Pcl",
// which makes "PctYear=?" or "PclYear=?".
void deleteRow(orv::db::Connection &conn, const QString &table, const char *prefix,
               const QVariantList &key) {
  const QString p = QString::fromLatin1(prefix);
  conn.ExecuteKept(" Delete From " + checkedTable(table) + " Where " + p + "Year=? And " + p +
                       "Mon=? And " + p + "Day=? And " + p + "ComNo=? And " + p + "ChtNo=? ",
                   key);
}

// The five values in the order deleteRow binds them. They carry no column prefix, so a header's
// key also finds its settlement row.
QVariantList chitKey(const PanChitTsRec &r) {
  return {r.PctYear, r.PctMon, r.PctDay, r.PctComNo, r.PctChtNo};
}

int32_t roundToLong(Currency v, const char *field) {
  return orv::chit::NarrowWhole<int32_t>(v, field);
}

}  // namespace

namespace orv::chit {

// insertRow reaches the table through this specialization. The span points at a constant array
// that lives as long as the program, so callers may keep it.
template <>
std::span<const FieldOf<PanChitTsRec>> Fields<PanChitTsRec>() {
  return kPanChitTsRec;
}
template <>
std::span<const FieldOf<PanListTsRec>> Fields<PanListTsRec>() {
  return kPanListTsRec;
}

// The delete comes first so that the new row does not meet the old one of the same key. The two
// are separate statements: if the insert fails, only a rollback of the caller's transaction brings
// the old row back.
void WritePanChitTsRow(db::Connection &conn, const QString &table, const PanChitTsRec &rec,
                       bool replace) {
  if (replace) deleteRow(conn, table, "Pct", chitKey(rec));
  insertRow(conn, table, rec);
}

void WritePanListTsRow(db::Connection &conn, const QString &table, const PanListTsRec &rec,
                       bool replace) {
  if (replace)
    deleteRow(conn, table, "Pcl", {rec.PclYear, rec.PclMon, rec.PclDay, rec.PclComNo, rec.PclChtNo});
  insertRow(conn, table, rec);
}

// Both deletes use the header's key. This finds the settlement row because gtMovePanChitTs and
// gtMovePanListTs stamp the same shop number, and it relies on both rows having the same date and
// chit number.
void DeletePanChitTsRows(db::Connection &conn, const QString &chitTable, const QString &listTable,
                         const PanChitTsRec &rec) {
  deleteRow(conn, chitTable, "Pct", chitKey(rec));
  deleteRow(conn, listTable, "Pcl", chitKey(rec));
}

void ResetTsRecords() {
  gtPanChitTs = {};
  gtPanListTs = {};
  gtCstCodeTs = {};
  gtPanChitOn = {};
  gtPanListOn = {};
}

}  // namespace orv::chit

// The variable exists for its initializer, which registers the reset while the program's statics
// are set up, with no call needed elsewhere.
static const bool kTsRecordsReset = orv::state::RegisterReset(&orv::chit::ResetTsRecords);

// Both look-ups leave the name in gsCdName, so the cashier's must be copied before the partner's
// look-up runs. A number of zero leaves its name empty; otherwise a name left from an earlier
// look-up could be taken for this one.
ChitTsNames ReadChitTsNames(orv::Currency psnKey, orv::Currency trsKey) {
  ChitTsNames n;
  n.psnNo = ReadPsnNoName(psnKey);
  if (!n.psnNo.IsZero()) n.psnName = gsCdName;
  n.trsNo = ReadTrsNoName(trsKey);
  if (!n.trsNo.IsZero()) n.trsName = gsCdName;
  return n;
}

// The names are read before the copy is touched, so a look-up that throws leaves gtPanChitTs as it
// was.
void gtMovePanChitTs() { gtMovePanChitTs(ReadChitTsNames(gtPanChit.PctPsnKey, gtPanChit.PctTrsKey)); }

// Filled in a local record and assigned at the end, so a throw on the way leaves no half-made copy
// in gtPanChitTs.
void gtMovePanChitTs(const ChitTsNames &names) {
  const PanChitRec &h = gtPanChit;
  PanChitTsRec t;
  t.PctYear = h.PctYear;
  t.PctMon = h.PctMon;
  t.PctDay = h.PctDay;
  t.PctDate = h.PctDate;
  // The shop number comes from the global setting, not from the chit. It is part of the row's key
  // and keeps chits of the same date and number from different shops apart on the shared server.
  t.PctComNo = giSupTrsNo;
  t.PctChtNo = h.PctChtNo;
  t.PctPosNo = h.PctPosNo;
  t.PctPsnKey = h.PctPsnKey;
  t.PctTrsKey = h.PctTrsKey;
  t.PctHab = h.PctHab;
  t.PctTax = h.PctTax;
  t.PctGum = h.PctGum;
  t.PctBuga = h.PctBuga;
  t.PctNtx = h.PctNtx;
  t.PctRGum = h.PctRGum;
  t.PctCGum = h.PctCGum;
  t.PctMoney = h.PctMoney;
  t.PctDc = h.PctDc;
  t.PctCard = h.PctCard;
  t.PctOisang = h.PctOisang;
  t.PctCSobi = h.PctCSobi;
  t.PctCDKey = h.PctCDKey;
  t.PctCstKey = h.PctCstKey;
  t.PctCDComNo = h.PctCDComNo;
  t.PctCDComName = h.PctCDComName;
  t.PctGaSel = h.PctGaSel;
  t.PctHalSel = h.PctHalSel;
  t.PctCardNo = h.PctCardNo;
  t.PctCardDate = h.PctCardDate;
  t.PctCDGubun = h.PctCDGubun;
  t.PctCmitNo = h.PctCmitNo;
  t.PctCmitDate = h.PctCmitDate;
  t.PctGaMyNo = h.PctGaMyNo;
  t.PctWrtDate = h.PctWrtdate;
  t.PctWrtTime = h.PctWrttime;
  t.PctChk = h.PctChk;
  t.PctJunsong = h.PctJunsong;
  t.PctSss1 = h.PctSss1;
  t.PctSss2 = h.PctSss2;
  t.PctSss3 = h.PctSss3;
  // The copy's field is int32_t, so the amount is narrowed through roundToLong rather than by a
  // plain assignment.
  t.PctSss4 = roundToLong(h.PctSss4, "PctSss4");
  t.PctSss5 = h.PctSss5;
  t.PctPsnNo = names.psnNo;
  t.PctPsnName = names.psnName;
  t.PctTrsNo = names.trsNo;
  t.PctTrsName = names.trsName;
  gtPanChitTs = t;
}

void gtMovePanListTs() {
  const PanListRec &l = gtPanList;
  PanListTsRec t;
  t.PclYear = l.PclYear;
  t.PclMon = l.PclMon;
  t.PclDay = l.PclDay;
  t.PclDate = l.PclDate;
  // Must be the same shop number as the header's copy, or the header's key would not find this
  // row.
  t.PclComNo = giSupTrsNo;
  t.PclChtNo = l.PclChtNo;
  t.PclPosNo = l.PclPosNo;
  t.PclPsnKey = l.PclPsnKey;
  t.PclSel = l.PclSel;
  t.PclJaSangPum = l.PclJaSangPum;
  t.PclTaSangPum = l.PclTaSangPum;
  t.PclGum01 = l.PclGum01;
  t.PclGum02 = l.PclGum02;
  t.PclGum03 = l.PclGum03;
  t.PclGum04 = l.PclGum04;
  t.PclGum05 = l.PclGum05;
  t.PclGum06 = l.PclGum06;
  t.PclGum07 = l.PclGum07;
  t.PclGum08 = l.PclGum08;
  t.PclGum09 = l.PclGum09;
  t.PclGum10 = l.PclGum10;
  t.PclSss1 = l.PclSss1;
  t.PclSss2 = l.PclSss2;
  t.PclSss3 = l.PclSss3;
  t.PclSss4 = l.PclSss4;
  t.PclSss5 = l.PclSss5;
  gtPanListTs = t;
}

// Starts from an empty record, so nothing of the customer before stays in the copy.
void gtMoveCstCodeTs() {
  const CstCodeRec &c = gtCstCode;
  CstCodeRec t;
  t.CcdKey = c.CcdKey;
  t.CcdLpdate = c.CcdLpdate;
  t.CcdTcnt = c.CcdTcnt;
  t.CcdTzerdo = c.CcdTzerdo;
  t.CcdTjumsu = c.CcdTjumsu;
  t.CcdCnt = c.CcdCnt;
  t.CcdZerdo = c.CcdZerdo;
  t.CcdJumsu = c.CcdJumsu;
  gtCstCodeTs = t;
}

void ClearPanChitOnRecord() { orv::chit::ClearFields<PanChitTsRec>(gtPanChitOn, kPanChitTsRec); }
void ClearPanListOnRecord() { orv::chit::ClearFields<PanListTsRec>(gtPanListOn, kPanListTsRec); }

// Fills the caller's record and leaves the globals alone; the two On readers below pass
// gtPanChitOn and gtPanListOn through here.
void ReadPanChitTsRecord(const orv::db::Recordset &rs, PanChitTsRec &rec) {
  orv::chit::ReadFields<PanChitTsRec>(rs, rec, kPanChitTsRec);
}
void ReadPanListTsRecord(const orv::db::Recordset &rs, PanListTsRec &rec) {
  orv::chit::ReadFields<PanListTsRec>(rs, rec, kPanListTsRec);
}
void ReadPanChitOnRecord(const orv::db::Recordset &rs) { ReadPanChitTsRecord(rs, gtPanChitOn); }
void ReadPanListOnRecord(const orv::db::Recordset &rs) { ReadPanListTsRecord(rs, gtPanListOn); }
