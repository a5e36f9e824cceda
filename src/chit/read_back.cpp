/*
 * Recalls a saved chit from the main database or its POS copy and turns it into the opposite chit
 * that a return books. ReadPanChit is the full path: it reads the records, redates them to the
 * work date with number 0, takes a snapshot of the chit as sold, and negates the amounts last. The
 * caller sets the old date parts and glOldChtNo beforehand; the other reads rely on the date texts
 * ReadPanChit derives from them. The remaining functions match slip numbers to main numbers
 * through OrvChitSentAs and work out how a recalled chit was paid.
 */
#include "chit/read_back.h"

#include <algorithm>

#include "chit/chit_numbers.h"
#include "chit/records.h"
#include "core/application.h"
#include "core/bound_sql.h"
#include "core/card_ret.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/dialogs.h"
#include "schema/tables.h"

using orv::Currency;
using orv::money::operator-;
using orv::money::operator+=;
using orv::db::Recordset;

int16_t giOldChtYear = 0;
int16_t giOldChtMonth = 0;
// A second name for the same variable, not a copy: writing through either changes both. goOldChtNo
// below is bound to glOldChtNo in the same way.
int16_t &giOldChtMon = giOldChtMonth;
int16_t giOldChtDay = 0;
int32_t glOldChtNo = 0;
int32_t &goOldChtNo = glOldChtNo;
Currency gcOldChtCard;
QString gsOldChtDate;
QString gsReadWrkDate;
int32_t goReadGodsCnt = 0;
Currency gcReadTotSu;
namespace {

// The last ReadPanChit ran online: whether the POS database holds its chit is not known.
bool g_readOnline = false;
std::function<void(Currency, Currency, const QString &)> g_traderSink;

QString OldNo() { return QString::number(glOldChtNo); }

// A closed connection or a missing table counts as "not held" and raises no error, so that the
// caller can go on to the other database.
bool Holds(orv::db::Connection &conn, const QString &table, const QString &date, int32_t no) {
  if (!conn.IsOpen() || orv::schema::ExistsTable(conn, table) == 0) return false;
  return conn.OpenRecordset("Select PctChtNo From " + table + " Where " +
                            orv::chit::DateWhere("Pct", date) + " And PctChtNo=" + QString::number(no))
             .RecordCount() > 0;
}

// A month's suffix, four digits: anything else would name another table.
QString MonthOf(const QString &date) {
  // "20250314" gives "2503". "2025" leaves only two characters and "2025-03" gives "25-0", so both
  // end up as "0000". The suffix is pasted into table names as it is, hence the strict check.
  const QString yymm = date.mid(2, 4);
  bool digits = yymm.size() == 4;
  for (QChar c : yymm) digits = digits && c.isDigit();
  return digits ? yymm : QStringLiteral("0000");
}

// The recalled chit's tables, on the connection that holds them.
orv::db::Connection &OldConn(const SavedChitTables &t) { return t.posCopy ? goDbPos : goDbMain; }

void ReadHead(const SavedChitTables &t) {
  // Cleared before the read so that a chit that is not found leaves an empty record and not the
  // previous one; ReadPanChit recognises this by the empty PctDate.
  ClearPanChitRecord();
  gcOldChtCard = {};
  Recordset rs = OldConn(t).OpenRecordset(" Select * From " + t.chit + " Where " +
                                        orv::chit::DateWhere("Pct", gsOldChtDate) +
                                        " And PctChtNo=" + OldNo());
  if (rs.RecordCount() == 0) return;
  ReadPanChitRecord(rs);
  gtPanChit.PctYear = giWrkYear;
  gtPanChit.PctMon = giWrkMonth;
  gtPanChit.PctDay = giWrkDay;
  gtPanChit.PctDate = gsReadWrkDate;
  gtPanChit.PctChtNo = 0;
  // Copied before NegatePanChit runs, so it keeps the sign the card amount was stored with.
  gcOldChtCard = gtPanChit.PctCard;
}

void ReadList(const SavedChitTables &t) {
  ClearPanListRecord();
  // Only the first row is used; the ordering makes that the one with the lowest PclSel.
  Recordset rs = OldConn(t).OpenRecordset(" Select * From " + t.list + " Where " +
                                        orv::chit::DateWhere("Pcl", gsOldChtDate) +
                                        " And PclChtNo=" + OldNo() + " Order By PclSel");
  if (rs.RecordCount() == 0) return;
  ReadPanListRecord(rs);
  gtPanList.PclYear = giWrkYear;
  gtPanList.PclMon = giWrkMonth;
  gtPanList.PclDay = giWrkDay;
  gtPanList.PclDate = gsReadWrkDate;
  gtPanList.PclChtNo = 0;
}

void ReadGods(const SavedChitTables &t) {
  ClearPanGodsRecords();
  gcReadTotSu = {};
  Recordset rs = OldConn(t).OpenRecordset("Select * From " + t.gods + " Where " +
                                        orv::chit::DateWhere("Pcg", gsOldChtDate) +
                                        " And PcgChtNo=" + OldNo() + " Order By PcgSeqNo");
  const int rows = rs.RecordCount();
  // Lines count from 1, and goReadGodsCnt tells how many were filled. NegatePanChit goes by the
  // same count, so it must match what was read here.
  goReadGodsCnt = qMin(rows, kMaxChitLines);
  for (int i = 1; i <= goReadGodsCnt; ++i, rs.MoveNext()) {
    ReadPanGodsRecord(rs, i);
    PanGodsLine &l = gtPanGods[i];
    l.PcgYear = giWrkYear;
    l.PcgMon = giWrkMonth;
    l.PcgDay = giWrkDay;
    l.PcgDate = gsReadWrkDate;
    l.PcgChtNo = 0;
    // When the sum yields no value, the running total stays as it was before this line and the
    // reading goes on.
    gcReadTotSu = Currency::Add(gcReadTotSu, l.PcgSu).value_or(gcReadTotSu);
  }
  // More lines than the record holds: the rest would be lost without a word.
  if (rows > kMaxChitLines)
    orv::dialogs::MsgBox(kTooManyLinesText, orv::dialogs::kExclamation);
}

}  // namespace

// Online the main tables are named without a look. Offline the main database is tried first and
// the POS copy second. When neither holds the chit the main names come back, so a result does not
// prove that the chit, or even its table, exists.
SavedChitTables SavedChitTablesOf(const QString &date, int32_t no) {
  const QString yymm = MonthOf(date);
  SavedChitTables main{"PanChit" + yymm, "PanGods" + yymm, "PanList" + yymm, false};
  if (giOnLine == 1 || Holds(goDbMain, main.chit, date, no)) return main;
  SavedChitTables copy{"PanChitT" + yymm, "PanGodsT" + yymm, "PanListT" + yymm, true};
  return Holds(goDbPos, copy.chit, date, no) ? copy : main;
}

bool PosCopyHoldsChit(const QString &date, int32_t no) {
  return Holds(goDbPos, "PanChitT" + MonthOf(date), date, no);
}

// An empty result means that no sending is recorded. A chit sent under its own number gives that
// same number back, so callers who care about a change must compare.
std::optional<int32_t> MainNoOfPosChit(const QString &date, int32_t no) {
  if (!goDbPos.IsOpen() || orv::schema::ExistsTable(goDbPos, QStringLiteral("OrvChitSentAs")) == 0)
    return std::nullopt;
  Recordset rs = orv::QueryBound(goDbPos, QStringLiteral("Select CsaMainNo From OrvChitSentAs Where CsaDate=? And CsaChtNo=?"),
                            {date, no});
  if (rs.Eof()) return std::nullopt;
  return int32_t(NzCur(rs.Field(0)).RoundToInt());
}

// The reverse lookup, but only for chits whose number changed on the way: one sent under its own
// number gives an empty result here.
std::optional<int32_t> SlipNoOfMainChit(const QString &date, int32_t mainNo) {
  if (!goDbPos.IsOpen() || orv::schema::ExistsTable(goDbPos, QStringLiteral("OrvChitSentAs")) == 0)
    return std::nullopt;
  Recordset rs = orv::QueryBound(
      goDbPos, QStringLiteral("Select CsaChtNo From OrvChitSentAs Where CsaDate=? And CsaMainNo=? And CsaChtNo<>CsaMainNo"),
      {date, mainNo});
  if (rs.Eof()) return std::nullopt;
  return int32_t(NzCur(rs.Field(0)).RoundToInt());
}

// Online the given number is a main number and the slip's is looked for; offline it is the other
// way round. Only the offline answer can equal the number that was passed in.
std::optional<int32_t> PairedNoOfPosChit(const QString &date, int32_t no) {
  return giOnLine != 1 ? MainNoOfPosChit(date, no) : SlipNoOfMainChit(date, no);
}

// The number is bound twice, once for each side of the pair. If slip 12 was sent as 15, both 12
// and 15 give true.
bool SendMovedNumber(const QString &date, int32_t no) {
  if (!goDbPos.IsOpen() || orv::schema::ExistsTable(goDbPos, QStringLiteral("OrvChitSentAs")) == 0) return false;
  return !orv::QueryBound(goDbPos,
                          QStringLiteral("Select CsaChtNo From OrvChitSentAs Where CsaDate=? And CsaChtNo<>CsaMainNo "
                                         "And (CsaChtNo=? Or CsaMainNo=?)"),
                          {date, no, no})
              .Eof();
}

// The first number is the slip's, the second the main one, or 0 when there is no different one to
// show. Main chit 15 sold on slip 12 gives 12 and 15. Another till's chit is not looked up,
// because the pairs are read from this till's POS database. A database error is logged and the
// plain number is returned.
SlipNumbers SlipNumbersOf(const QString &date, int32_t no, int16_t posNo, bool onMain) {
  if (posNo != giSetPosNo) return {no, 0};
  try {
    if (onMain) {
      if (const std::optional<int32_t> slip = SlipNoOfMainChit(date, no)) return {*slip, no};
    } else if (const std::optional<int32_t> main = MainNoOfPosChit(date, no); main && *main != no) {
      return {no, *main};
    }
  } catch (const orv::db::DbError &) {
    orv::LogAndGoOn(std::current_exception(), QStringLiteral("전표의 메인 번호"));
  }
  return {no, 0};
}

SlipChit ChitOfSlip(const QString &date, int32_t no) {
  // Online, slip 12 that was sent as 15 is read as main chit 15, and 15 is the number returned.
  // Without a recorded sending the slip's own number is used.
  int32_t at = no;
  // Offline the POS database's chits are this till's under their slips' numbers.
  if (giOnLine == 1)
    if (const std::optional<int32_t> sent = MainNoOfPosChit(date, no)) at = *sent;
  const SavedChitTables t = SavedChitTablesOf(date, at);
  orv::db::Connection &conn = OldConn(t);
  // SavedChitTablesOf may return main tables it never checked, so the connection and table are
  // tested before the query.
  if (!conn.IsOpen() || orv::schema::ExistsTable(conn, t.chit) == 0) return {};
  Recordset rs = orv::QueryBound(conn,
                            "Select PctPosNo, PctWrttime, PctHab From " + t.chit + " Where " +
                                orv::chit::DateWhere("Pct", date) + " And PctChtNo=?",
                            {at});
  if (rs.Eof()) return {};
  return {at, int16_t(NzCur(rs.Field(0)).RoundToInt()), NzStr(rs.Field(1)).trimmed(), NzCur(rs.Field(2))};
}

std::optional<SlipChit> OtherTillsChitUnder(const QString &date, int32_t no, const SlipChit &slip) {
  // The question arises only online and only when the slip's chit was found under another number.
  // If this till's slip 12 became main chit 15, main number 12 may belong to another till, and
  // that chit is returned.
  if (giOnLine != 1 || slip.no == 0 || slip.no == no || slip.posNo != giSetPosNo) return std::nullopt;
  const SavedChitTables t = SavedChitTablesOf(date, no);
  orv::db::Connection &conn = OldConn(t);
  if (!conn.IsOpen() || orv::schema::ExistsTable(conn, t.chit) == 0) return std::nullopt;
  Recordset rs = orv::QueryBound(conn,
                            "Select PctPosNo, PctWrttime, PctHab From " + t.chit + " Where " +
                                orv::chit::DateWhere("Pct", date) + " And PctChtNo=?",
                            {no});
  if (rs.Eof()) return std::nullopt;
  const SlipChit other{no, int16_t(NzCur(rs.Field(0)).RoundToInt()), NzStr(rs.Field(1)).trimmed(), NzCur(rs.Field(2))};
  // A chit of this same till is not another till's, so it is not reported.
  if (other.posNo == giSetPosNo) return std::nullopt;
  return other;
}

void SetReadBackTraderSink(std::function<void(Currency, Currency, const QString &)> sink) {
  g_traderSink = std::move(sink);
}

bool OldChtOnPos() {
  // Offline the answer is true without a look at the database.
  if (!g_readOnline) return true;
  // A look that fails says nothing more (logged): the box words the return either way.
  try {
    return PosCopyHoldsChit(gsOldChtDate, glOldChtNo);
  } catch (const orv::db::DbError &) {
    orv::LogAndGoOn(std::current_exception(), QStringLiteral("반품할 전표의 포스 사본"));
    return true;
  }
}

// Called alone, this and the list and goods reads choose the tables anew each time. They use
// gsOldChtDate and gsReadWrkDate as the last ReadPanChit left them.
void ReadPanChitHead() { ReadHead(SavedChitTablesOf(gsOldChtDate, glOldChtNo)); }

void ReadPanChitList() { ReadList(SavedChitTablesOf(gsOldChtDate, glOldChtNo)); }

// Copies from gtPanChit, so the head must have been read and not yet negated: NegatePanChit flips
// gtCardRet.Gum on its own, and an amount already flipped would turn positive again.
void ReadPanChitCard() {
  ClearCardRet();
  // The card company the sale was booked under: its cancellation is booked there too.
  gtCardRet.MeipCode = gtPanChit.PctCDComNo;
  gtCardRet.MeipName = gtPanChit.PctCDComName;
  gtCardRet.CardNo = gtPanChit.PctCardNo;
  gtCardRet.CardDate = gtPanChit.PctCardDate;
  gtCardRet.Gum = gtPanChit.PctCard;
  // An empty or non-numeric instalment text reads as a single payment.
  gtCardRet.Halbu = int16_t(std::clamp<int64_t>(NzCur(gtPanChit.PctCDGubun).RoundToInt(), 0, 99));
  gtCardRet.CmitNo = gtPanChit.PctCmitNo;
  gtCardRet.CmitDate = gtPanChit.PctCmitDate;
}

// Takes the record as it stands, including the date and number ReadHead put in; ReadPanChit
// replaces those two afterwards. The parts stored in the list table are not filled here but by
// ReadRecalledList or ReadPanChit.
RecalledCardChit RecalledPanChit() {
  const PanChitRec &h = gtPanChit;
  RecalledCardChit r;
  r.date = h.PctDate.trimmed();
  r.no = h.PctChtNo;
  r.posNo = h.PctPosNo;
  r.card = h.PctCard;
  r.cmitNo = h.PctCmitNo.trimmed();
  r.cmitDate = h.PctCmitDate.trimmed();
  r.receipt = h.PctSss5 == 1;
  r.cardCompany = h.PctCDComNo.trimmed();
  r.cardCompanyName = h.PctCDComName.trimmed();
  r.cardNo = h.PctCardNo.trimmed();
  r.cardDate = h.PctCardDate.trimmed();
  r.months = int16_t(std::clamp<int64_t>(NzCur(h.PctCDGubun).RoundToInt(), 0, 99));
  r.total = h.PctHab;
  r.csobi = h.PctCSobi;
  r.oisang = h.PctOisang;
  // The discount is stored in PctSss4, while PctSss5 next to it is the flag read above as receipt.
  r.discount = h.PctSss4;
  r.trsKey = h.PctTrsKey;
  r.cstKey = h.PctCstKey;
  return r;
}

// An empty result means no row was found, which differs from a row whose amounts are zero.
// tableKnown spares the table check when the caller has already made it.
std::optional<ListParts> ReadListParts(orv::db::Connection &c, const QString &listTable, const QString &date,
                                       int32_t no, int16_t posNo, bool tableKnown) {
  if (no == 0 || listTable.isEmpty() || (!tableKnown && orv::schema::ExistsTable(c, listTable) == 0))
    return std::nullopt;
  Recordset rs = orv::QueryBound(c,
                                 "Select PclJaSangPum, PclTaSangPum, PclGum05 From " + listTable + " Where " +
                                     orv::chit::DateWhere("Pcl", date) + " And PclChtNo=? And PclPosNo=? Order By PclSel",
                                 {no, int(posNo)});
  if (rs.Eof()) return std::nullopt;
  return ListParts{NzCur(rs.Field(0)), NzCur(rs.Field(1)), NzCur(rs.Field(2))};
}

void ReadRecalledList(RecalledCardChit &chit, orv::db::Connection &c, const QString &listTable) {
  const std::optional<ListParts> parts = ReadListParts(c, listTable, chit.date, chit.no, chit.posNo);
  // Without a row the three amounts in the chit keep the values they had.
  if (!parts) return;
  chit.jaSangPum = parts->jaSangPum;
  chit.taSangPum = parts->taSangPum;
  chit.custMoney = parts->custMoney;
}

namespace {

// Every tender of the chit but cash, its card part whatever its approval.
orv::chit::TenderParts OthersOf(const RecalledCardChit &chit) {
  using namespace orv::chit;
  // The braces set every part to zero, so a part not assigned below counts as nothing.
  TenderParts p{};
  p[kPartCard] = chit.card;
  p[kPartOisang] = chit.oisang;
  p[kPartCSobi] = chit.csobi;
  p[kPartCustJum] = chit.custMoney;
  p[kPartJaSangPum] = chit.jaSangPum;
  p[kPartTaSangPum] = chit.taSangPum;
  p[kPartDiscount] = chit.discount;
  return p;
}

}  // namespace

orv::chit::TenderParts PaidPartsOf(const RecalledCardChit &chit) {
  orv::chit::TenderParts others = OthersOf(chit);
  // A card amount without an approval number is not counted as paid by card. With a total of
  // 10,000, a card part of 4,000 and no approval, PaidParts is given a card part of 0, whereas
  // CashOf still passes on the 4,000 so that it is not taken for cash.
  if (chit.cmitNo.trimmed().isEmpty()) others[orv::chit::kPartCard] = Currency();
  return orv::chit::PaidParts(chit.total, others);
}

Currency CashOf(const RecalledCardChit &chit) { return orv::chit::CashLeft(chit.total, OthersOf(chit)); }

// Expects goods lines with the signs they were stored with. After NegatePanChit the sold lines
// would have negative quantities and could be taken for returned ones.
orv::chit::SoldChit SoldAsRecalled(const RecalledCardChit &chit, const PanGodsRec &gods, bool posCopy) {
  using orv::chit::SoldLine;
  orv::chit::SoldChit out;
  out.read = true;
  out.hab = chit.total;
  out.card = chit.card;
  out.cmitNo = chit.cmitNo;
  out.posCopy = posCopy;
  out.paid = PaidPartsOf(chit);
  out.partsRead = true;
  // Numbered as SoldIn numbers the rows it reads (chit/given_back.h).
  for (int i = 1; i <= kMaxChitLines; ++i) {
    const PanGodsLine &l = gods[i];
    // A zero goods key marks an unused line; it is skipped and does not end the loop, so lines
    // after a gap still count.
    if (l.PcgGdsKey.IsZero()) continue;
    // Sums by goods key with the sign kept: one line of 3 and one of -1 for the same goods give 2.
    out.goods[l.PcgGdsKey.raw()] += l.PcgSu;
    // Rows that make no sold line but have a negative quantity are listed as taken back with the
    // signs turned, so -2 is kept as 2. A row with sequence number 0 goes by its position.
    if (const std::optional<SoldLine> line = orv::chit::SoldLineOfRow(l.PcgSeqNo, i, l.PcgGdsKey, l.PcgSu, l.PcgGum))
      out.lines << *line;
    else if (l.PcgSu < Currency())
      out.takenBack << SoldLine{l.PcgSeqNo != 0 ? l.PcgSeqNo : i, l.PcgGdsKey.raw(), Currency() - l.PcgSu,
                                Currency() - l.PcgGum};
  }
  return out;
}

void ReadPanChitGods() { ReadGods(SavedChitTablesOf(gsOldChtDate, glOldChtNo)); }

void ReadPanChitTrader() {
  Currency key, no;
  // Without a matching trader the sink is still called, with a zero key, a zero number and the
  // name "0", so the receiver does not keep the previous trader.
  QString name = "0";
  Recordset rs = goDbMain.OpenRecordset(" Select * From TrsCode Where TcdKey=" +
                                        gtPanChit.PctTrsKey.ToPlainText() + " ");
  if (rs.RecordCount() > 0) {
    key = NzCur(rs.Field("TcdKey"));
    no = NzCur(rs.Field("TcdNo"));
    name = NzStr(rs.Field("TcdName"));
  }
  if (g_traderSink) g_traderSink(key, no, name);
}

void ReadPanChitCustomer() {
  // Cleared first, so that a chit without a known customer does not show the one recalled before.
  ClearCstRecord();
  Recordset rs = goDbMain.OpenRecordset(" Select * From CstCode Where CcdKey=" +
                                        gtPanChit.PctCstKey.ToPlainText() + " ");
  if (rs.RecordCount() > 0) ReadCstRecord(rs);
}

// Turns the signs in place, so a second call would undo the first. Only the fields listed here
// change, and a new amount column has to be added to its list to be reversed. gcOldChtCard and
// gcReadTotSu stay as they were read.
void NegatePanChit() {
  PanChitRec &h = gtPanChit;
  for (Currency *c : {&h.PctHab, &h.PctTax, &h.PctGum, &h.PctBuga, &h.PctNtx, &h.PctRGum,
                      &h.PctCGum, &h.PctMoney, &h.PctDc, &h.PctCard, &h.PctOisang, &h.PctCSobi,
                      &h.PctSss4})
    *c = -*c;
  PanListRec &l = gtPanList;
  for (Currency *c : {&l.PclJaSangPum, &l.PclTaSangPum, &l.PclGum01, &l.PclGum02, &l.PclGum05,
                      &l.PclGum06, &l.PclGum07})
    *c = -*c;
  gtCardRet.Gum = -gtCardRet.Gum;
  for (int i = 1; i <= goReadGodsCnt; ++i) {
    PanGodsLine &g = gtPanGods[i];
    for (Currency *c : {&g.PcgSu, &g.PcgMoneySu, &g.PcgCardSu, &g.PcgGum, &g.PcgMoneyGum,
                        &g.PcgCardGum, &g.PcgDc})
      *c = -*c;
  }
}

RecalledCardChit ReadPanChit() {
  // Both date texts must be set before the reads: one finds the old chit and the other is stamped
  // on the records.
  gsOldChtDate = FmtYmd(giOldChtYear, giOldChtMonth, giOldChtDay, 0, 0);
  gsReadWrkDate = FmtYmd(giWrkYear, giWrkMonth, giWrkDay, 0, 0);
  goReadGodsCnt = 0;
  g_readOnline = giOnLine == 1;
  // Offline each table is looked for in both databases: once for the three.
  const SavedChitTables t = SavedChitTablesOf(gsOldChtDate, glOldChtNo);
  ReadHead(t);
  ReadList(t);
  ReadPanChitCard();
  // The snapshot is taken before the till number is replaced and the amounts are negated, so it
  // keeps the selling till and the original signs.
  RecalledCardChit read = RecalledPanChit();
  // The list row is already in gtPanList, so its three parts are copied from there without a
  // second query.
  read.jaSangPum = gtPanList.PclJaSangPum;
  read.taSangPum = gtPanList.PclTaSangPum;
  read.custMoney = gtPanList.PclGum05;
  // The chit as it was read: ReadHead gave the record the work date and number 0.
  if (!gtPanChit.PctDate.isEmpty()) {
    read.date = gsOldChtDate;
    read.no = glOldChtNo;
  }
  // The return is the chit of the till whose drawer pays it, whichever till sold the chit.
  gtPanChit.PctPosNo = giSetPosNo;
  gtPanList.PclPosNo = giSetPosNo;
  ReadGods(t);
  // A chit that was not found still has number 0 and gets no sold part. This has to come after
  // ReadGods, which fills the lines, and before NegatePanChit.
  if (read.no != 0) read.sold = SoldAsRecalled(read, gtPanGods, t.posCopy);
  ReadPanChitTrader();
  ReadPanChitCustomer();
  // Must stay last: the card data, the snapshot and the sold lines above all need the amounts as
  // stored.
  NegatePanChit();
  return read;
}

// Resets the old chit's date, number and totals. The records and the trader sink are not touched
// here.
void ResetReadBackState() {
  giOldChtYear = giOldChtMonth = giOldChtDay = 0;
  glOldChtNo = 0;
  gcOldChtCard = {};
  gsOldChtDate.clear();
  gsReadWrkDate.clear();
  goReadGodsCnt = 0;
  gcReadTotSu = {};
  g_readOnline = false;
}
