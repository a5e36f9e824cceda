/*
 * Copies a till's event rows, money rows and whole chits from the POS database to the main one. A
 * unit has two halves: the main half picks a number free there and queues the renumbered rows, and
 * the POS half marks the originals, which keep the till's own numbers. For a chit, the number from
 * the main half also reaches the POS half, which requeues the chit's Off rows under it. The chit
 * path shares its key through globals and the sender's date, so these must be set before a
 * statement is bound. Returns are checked against their sale after their unit, and links left
 * behind go in units of their own.
 */
#include "sync/send_chits.h"

#include <map>

#include <vector>

#include "chit/link_sender.h"
#include "chit/records.h"
#include "core/globals.h"
#include "core/values.h"
#include "schema/tables.h"
#include "sync/basSync.h"
#include "sync/returned_twice.h"

using orv::db::Recordset;
using orv::db::Statement;

namespace orv::sync {

namespace {

// The placeholders stand in the order BindLogKey binds them, PlgSeq last at position 6. The
// leading space lets the text be appended straight to a statement.
const char *const kLogKeyWhere =
    " Where PlgYear=? And PlgMon=? And PlgDay=? And PlgChtNo=? And PlgTime=? And PlgNo=? "
    "And PlgSeq=?";

// The key but its PlgSeq, from position `first`.
void BindLogDay(Statement &st, const PosLogsRec &r, int first) {
  st.Bind(first, int(r.PlgYear));
  st.Bind(first + 1, int(r.PlgMon));
  st.Bind(first + 2, int(r.PlgDay));
  st.Bind(first + 3, r.PlgChtNo);
  st.Bind(first + 4, r.PlgTime);
  st.Bind(first + 5, r.PlgNo);
}

void BindLogKey(Statement &st, const PosLogsRec &r, int32_t seq) {
  BindLogDay(st, r, 0);
  st.Bind(6, seq);
}

void BindDay(Statement &st, int16_t y, int16_t m, int16_t d, int first = 0) {
  st.Bind(first, int(y));
  st.Bind(first + 1, int(m));
  st.Bind(first + 2, int(d));
}

}  // namespace

// ---- Event rows ----------------------------------------------------------------------------

const char *const kLogDayWhere =
    "PlgYear=? And PlgMon=? And PlgDay=? And PlgChtNo=? And PlgTime=? And PlgNo=?";

// The statements are prepared once for the tables of one yymm, so a row of another month needs
// another sender. select_ adds PlgSss1=0 to the key, so a row that mark_ has already set is not
// found again.
LogSender::LogSender(const QString &yymm)
    : pick_(goDbMain.Prepare("Select " +
                             FirstFreeSql(goDbMain, "PosLogs" + yymm, "PlgSeq", kLogDayWhere) +
                             " As PlgSeq")),
      insert_(goDbMain.Prepare(InsertSql<PosLogsRec>("PosLogs" + yymm, PosLogsFields()))),
      mark_(goDbPos.Prepare("Update PosLogs" + yymm + " Set PlgSss1=1" + kLogKeyWhere)),
      select_(goDbPos.Prepare("Select * From PosLogs" + yymm + kLogKeyWhere + " And PlgSss1=0")) {}

// Returns the PlgSeq the copy gets on the main database. With the row's own at 3, and 3 and 4
// taken there, the copy goes as 5; the row passed in keeps 3, by which Send then marks it.
int32_t LogSender::CopyToMain(const PosLogsRec &row) {
  // The first free PlgSeq from the row's own on; the insert goes with the unit's commit.
  for (int first : {0, 7}) {
    // The query takes the same seven values twice, the starting number and then the six key parts,
    // so the second group begins at position 7.
    pick_.Bind(first, row.PlgSeq);
    BindLogDay(pick_, row, first + 1);
  }
  // The pick has to run at once, since its answer is bound into the insert; only the insert can
  // wait for the commit.
  const Recordset rs = pick_.Query();
  PosLogsRec copy = row;
  copy.PlgSeq = WholeOf(rs.Field(0));
  chit::BindFields<PosLogsRec>(insert_, copy, PosLogsFields());
  insert_.Defer();
  return copy.PlgSeq;
}

// Loads the row into the global PosLogs record. On false, where the row is missing or already
// marked sent, the global record is left as it was, so the caller must not read it as this row.
bool LogSender::ReadUnsent(const PosLogsRec &key, int32_t seq) {
  BindLogKey(select_, key, seq);
  const Recordset rs = select_.Query();
  if (rs.RecordCount() == 0) return false;
  ClearPosLogsRecord();
  ReadPosLogsRecord(rs);
  return true;
}

void LogSender::Send(SendJournal &journal, const PosLogsRec &row) {
  // The unit's key is made of the POS row's own numbers. The main database's PlgSeq is not known
  // until the main half has run, so it can have no part in it.
  const QString key = DayKey(row.PlgYear, row.PlgMon, row.PlgDay) + "/" +
                      QString::number(row.PlgChtNo) + "/" + row.PlgTime + "/" +
                      QString::number(row.PlgNo) + "/" + QString::number(row.PlgSeq);
  RunUnit(
      journal, "LOG", key, RowDigest<PosLogsRec>(row, PosLogsFields()),
      [&] { return CopyToMain(row); },
      [&](int32_t) {
        // Marked by the row's own PlgSeq; the number given on the main database, which the lambda
        // ignores, may belong to a different POS row.
        BindLogKey(mark_, row, row.PlgSeq);
        mark_.Execute();
      });
}

// ---- Money rows ----------------------------------------------------------------------------

MoneySender::MoneySender(const QString &yymm)
    : next_(goDbMain.Prepare("Select Coalesce(Max(PmoNo), 0) + 1 As PmoNo From PanMoney" + yymm +
                             " Where PmoYear=? And PmoMon=? And PmoDay=?")),
      insert_(goDbMain.Prepare(InsertSql<PanMoneyRec>("PanMoney" + yymm, PanMoneyFields()))),
      mark_(goDbPos.Prepare("Update PanMoney" + yymm +
                            " Set PmoJunsong=1 Where PmoYear=? And PmoMon=? And PmoDay=? "
                            "And PmoNo=? And PmoChtNo=?")) {}

// Takes the day's highest PmoNo plus one: 1 on an empty day, 41 after 40. The insert is deferred,
// so a second call before the commit would read the same highest number; several rows in one unit
// must be numbered by the caller and go through Queue.
int32_t MoneySender::CopyToMain(const PanMoneyRec &row, int32_t chtNo) {
  BindDay(next_, row.PmoYear, row.PmoMon, row.PmoDay);
  const int32_t no = WholeOf(next_.Query().Field(0));
  Queue(row, no, chtNo);
  return no;
}

// Writes under the numbers given and checks neither, so the caller must give each row of a day its
// own PmoNo. The row itself is not changed, and Mark can still find it by its POS numbers.
void MoneySender::Queue(const PanMoneyRec &row, int32_t no, int32_t chtNo) {
  PanMoneyRec copy = row;
  copy.PmoNo = no;
  copy.PmoChtNo = chtNo;
  chit::BindFields<PanMoneyRec>(insert_, copy, PanMoneyFields());
  insert_.Defer();
}

// Expects the row with its POS numbers: PmoNo and PmoChtNo are both part of the key here, and a
// renumbered copy would match nothing or another row.
void MoneySender::Mark(const PanMoneyRec &row) {
  BindDay(mark_, row.PmoYear, row.PmoMon, row.PmoDay);
  mark_.Bind(3, row.PmoNo);
  mark_.Bind(4, row.PmoChtNo);
  mark_.Execute();
}

void MoneySender::Send(SendJournal &journal, const PanMoneyRec &row) {
  const QString key = DayKey(row.PmoYear, row.PmoMon, row.PmoDay) + "/" +
                      QString::number(row.PmoNo) + "/" + QString::number(row.PmoChtNo);
  RunUnit(
      journal, "MNY", key, RowDigest<PanMoneyRec>(row, PanMoneyFields()),
      [&] { return CopyToMain(row, row.PmoChtNo); }, [&](int32_t) { Mark(row); });
}

// ---- Chits ---------------------------------------------------------------------------------

namespace {

// "Insert Into On (cols) Select cols From Off Where key", the chit number bound first.
QString RequeueSql(const char *on, const char *off, const char *numberColumn,
                   const QString &keyWhere) {
  // Both column lists are built from the schema of `on` in one pass, so they stay in step; `off`
  // must have the same columns. Just the number column is replaced by a bound value, which is how
  // rows kept under the till's number come to stand under the main's.
  const schema::TableDef *def = schema::FindTable(QLatin1String(on));
  QStringList cols, picks;
  for (const schema::ColumnDef &c : def->columns) {
    cols << QLatin1String(c.name);
    // In a select list no column gives the placeholder a type, so the cast does. It comes before
    // those of keyWhere, so the number is bound at 0 and the key from 1.
    picks << (qstricmp(c.name, numberColumn) == 0 ? QStringLiteral("CAST(? AS int)")
                                                  : QLatin1String(c.name));
  }
  return "Insert Into " + QLatin1String(on) + " (" + cols.join(", ") + ") Select " +
         picks.join(", ") + " From " + QLatin1String(off) + keyWhere;
}

// The date as well as its parts: the tables' keys run year, month, day, date, number, so
// only all five find the chit without walking the whole day.
QString KeyWhere(const char *p, const char *number) {
  // KeyWhere("Dlv", "DlvNo") gives DlvYear, DlvMon, DlvDay, DlvDate and DlvNo, five placeholders
  // in the order Impl::BindKey fills them.
  return QString(" Where %1Year=? And %1Mon=? And %1Day=? And %1Date=? And %2=?").arg(p, number);
}

// A statement on the POS database's OrvChitSentAs, made first where a POS database of an earlier
// version lacks it.
Statement PrepareSentAs(const QString &sql) {
  if (!schema::ExistsTable(goDbPos, QStringLiteral("OrvChitSentAs")))
    schema::CreateTable(goDbPos, QStringLiteral("OrvChitSentAs"));
  return goDbPos.Prepare(sql);
}

}  // namespace

// Members are initialised in the order they are declared, whatever the constructor's list says.
// Keep links below delSentAs and insSentAs: preparing those creates OrvChitSentAs where it is
// lacking.
struct ChitSender::Impl {
  QString yymm;
  bool multiCard;
  MoneySender money;
  // POS reads of the chit's parts.
  Statement selList, selDlv, selGods, selCard, selMoney, cntChitOff, cntListOff;
  // Main half.
  Statement pick, insChit, insList, updCst, insDlv, insCard;
  // POS half.
  Statement markChit, markGods, markDlv, markMoney, delChitOn, reqChit, delListOn, reqList,
      delChitOff, delListOff;
  // The slip's number beside the one the main database gave the chit.
  Statement delSentAs, insSentAs;
  // A return's links, after OrvChitSentAs is sure to be there.
  chit::LinkSender links;

  // The m suffix ties the chit's own tables to one month, while the PanChitOn, PanChitOff,
  // PanListOn and PanListOff queues have none. The PclSel=0 filter has to stay alike in the count,
  // the requeue and both deletes, or rows would be dropped from PanListOff without having been
  // requeued.
  Impl(const QString &m, bool card)
      : yymm(m), multiCard(card), money(m),
        selList(goDbPos.Prepare("Select * From PanList" + m + KeyWhere("Pcl", "PclChtNo") +
                                " And PclSel=0 Order By PclPosNo, PclPsnKey")),
        selDlv(goDbPos.Prepare("Select * From DlvChit" + m + KeyWhere("Dlv", "DlvNo") +
                               " Order By DlvChtNo")),
        selGods(goDbPos.Prepare("Select * From PanGods" + m + KeyWhere("Pcg", "PcgChtNo") +
                                " Order By PcgSeqNo")),
        selCard(goDbPos.Prepare("Select * From PanCard" + m + KeyWhere("Pcd", "PcdChtNo") +
                                " Order By PcdSeqNo")),
        selMoney(goDbPos.Prepare("Select * From PanMoney" + m + KeyWhere("Pmo", "PmoChtNo") +
                                 " Order By PmoNo")),
        cntChitOff(goDbPos.Prepare("Select Count(*) From PanChitOff" + KeyWhere("Pct", "PctChtNo"))),
        cntListOff(goDbPos.Prepare("Select Count(*) From PanListOff" + KeyWhere("Pcl", "PclChtNo") +
                                   " And PclSel=0")),
        // The chit's number and its money rows' first, in one round trip.
        pick(goDbMain.Prepare(
            "Select " +
            FirstFreeSql(goDbMain, "PanChit" + m, "PctChtNo",
                         "PctYear=? And PctMon=? And PctDay=? And PctDate=?") +
            " As PctChtNo, (Select Coalesce(Max(PmoNo), 0) + 1 From PanMoney" + m +
            " Where PmoYear=? And PmoMon=? And PmoDay=?) As PmoNo")),
        insChit(goDbMain.Prepare(InsertSql<PanChitRec>("PanChit" + m, chit::Fields<PanChitRec>()))),
        insList(goDbMain.Prepare(InsertSql<PanListRec>("PanList" + m, chit::Fields<PanListRec>()))),
        updCst(goDbMain.Prepare(QLatin1String(kRaiseCstTotalsSql))),
        insDlv(goDbMain.Prepare(InsertSql<DlvChitRec>("DlvChit" + m, chit::Fields<DlvChitRec>()))),
        insCard(goDbMain.Prepare(InsertSql<PanCardSlot>("PanCard" + m, chit::Fields<PanCardSlot>()))),
        markChit(goDbPos.Prepare("Update PanChit" + m + " Set PctJunsong=1" + KeyWhere("Pct", "PctChtNo"))),
        markGods(goDbPos.Prepare("Update PanGods" + m + " Set PcgJunsong=1" + KeyWhere("Pcg", "PcgChtNo"))),
        markDlv(goDbPos.Prepare("Update DlvChit" + m + " Set DlvJunsong=1" + KeyWhere("Dlv", "DlvNo"))),
        markMoney(goDbPos.Prepare("Update PanMoney" + m + " Set PmoJunsong=1" + KeyWhere("Pmo", "PmoChtNo"))),
        delChitOn(goDbPos.Prepare(
            "Delete From PanChitOn Where PctYear=? And PctMon=? And PctDay=? And PctDate=? "
            "And PctChtNo=? "
            "And PctComNo In (Select PctComNo From PanChitOff" + KeyWhere("Pct", "PctChtNo") + ")")),
        reqChit(goDbPos.Prepare(RequeueSql("PanChitOn", "PanChitOff", "PctChtNo",
                                           KeyWhere("Pct", "PctChtNo")))),
        delListOn(goDbPos.Prepare(
            "Delete From PanListOn Where PclYear=? And PclMon=? And PclDay=? And PclDate=? "
            "And PclChtNo=? "
            "And PclComNo In (Select PclComNo From PanListOff" + KeyWhere("Pcl", "PclChtNo") +
            " And PclSel=0)")),
        reqList(goDbPos.Prepare(RequeueSql("PanListOn", "PanListOff", "PclChtNo",
                                           KeyWhere("Pcl", "PclChtNo") + " And PclSel=0"))),
        delChitOff(goDbPos.Prepare("Delete From PanChitOff" + KeyWhere("Pct", "PctChtNo"))),
        delListOff(goDbPos.Prepare("Delete From PanListOff" + KeyWhere("Pcl", "PclChtNo") +
                                   " And PclSel=0")),
        delSentAs(PrepareSentAs(QStringLiteral("Delete From OrvChitSentAs Where CsaDate=? And CsaChtNo=?"))),
        insSentAs(PrepareSentAs(
            QStringLiteral("Insert Into OrvChitSentAs (CsaDate, CsaChtNo, CsaMainNo) Values (?,?,?)"))) {}

  // The chit's lines go as multi-row inserts (one round trip to the server per batch).
  static constexpr int kLinesPerInsert = 50;
  // One prepared insert per row count, since the number of value groups is part of the SQL.
  // std::map keeps references valid as it grows, so the one GodsInsert returns outlives later
  // additions.
  std::map<int, Statement> godsInserts;
  Statement &GodsInsert(int rows) {
    auto it = godsInserts.find(rows);
    if (it != godsInserts.end()) return it->second;
    const auto fields = chit::Fields<PanGodsLine>();
    QStringList groups;
    for (int i = 0; i < rows; ++i) groups << "(" + chit::Placeholders<PanGodsLine>(fields) + ")";
    return godsInserts
        .emplace(rows, goDbMain.Prepare("Insert Into PanGods" + yymm + " (" +
                                        chit::ColumnList<PanGodsLine>(fields) + ") Values " +
                                        groups.join(",")))
        .first->second;
  }
  // 120 lines go as batches of 50, 50 and 20, which need two prepared statements, for 50 and for
  // 20. No lines means no insert at all.
  void InsertLines(const std::vector<PanGodsLine> &lines) {
    for (std::size_t at = 0; at < lines.size(); at += kLinesPerInsert) {
      const int n = int(std::min<std::size_t>(kLinesPerInsert, lines.size() - at));
      Statement &st = GodsInsert(n);
      // BindFields returns the position after the last one it bound, so each line's values follow
      // on from the line before within the one statement.
      int pos = 0;
      for (int i = 0; i < n; ++i)
        pos = chit::BindFields<PanGodsLine>(st, lines[at + i], chit::Fields<PanGodsLine>(), pos);
      st.Defer();
    }
  }

  QString date;  // of the chit in hand
  // Binds the POS key of the chit in hand, from the globals and date that Send sets first, to five
  // positions from `first` on. It is the till's number, never the one the main database gave.
  void BindKey(Statement &st, int first = 0) {
    BindDay(st, giSendYear, giSendMon, giSendDay, first);
    st.Bind(first + 3, date);
    st.Bind(first + 4, glSendChtNo);
  }
  int32_t Count(Statement &st) {
    BindKey(st);
    const Recordset rs = st.Query();
    return rs.RecordCount() == 0 ? 0 : WholeOf(rs.Field(0));
  }
  template <class R>
  std::vector<R> Read(Statement &st) {
    BindKey(st);
    std::vector<R> out;
    Recordset rs = st.Query();
    for (; !rs.Eof(); rs.MoveNext()) {
      // A fresh value-initialised record per row, so nothing of the row before can carry over.
      R rec{};
      chit::ReadFields<R>(rs, rec, chit::Fields<R>());
      out.push_back(std::move(rec));
    }
    return out;
  }
};

ChitSender::ChitSender(const QString &yymm, bool multiCard) : d_(new Impl(yymm, multiCard)) {}
// d_ owns the Impl, and it is deleted here, where the type is complete.
ChitSender::~ChitSender() { delete d_; }

// Reads the chit and its parts from the POS database, writes them in one unit and then checks a
// return against its sale. It overwrites the global PanChit and PanMoney records and the glSend
// counts, so a caller must not count on their old values.
void ChitSender::Send(SendJournal &journal, const db::Recordset &head) {
  Impl &d = *d_;
  ClearPanChitRecord();
  ReadPanChitRecord(head);
  // Set before chitRow is taken, so the main database's row and the digest both carry the mark;
  // the POS row gets its own from markChit in the POS half.
  gtPanChit.PctJunsong = 1;
  const PanChitRec chitRow = gtPanChit;
  giSendYear = chitRow.PctYear;
  giSendMon = chitRow.PctMon;
  giSendDay = chitRow.PctDay;
  glSendChtNo = chitRow.PctChtNo;
  d.date = chitRow.PctDate;
  // A chit that has to wait leaves before any unit is opened: nothing is written or marked, and it
  // stays unsent together with its links.
  if (d.links.Waits(d.date, chitRow.PctChtNo)) {
    db::LogFailure(QStringLiteral("반품 전표 ") + d.date + "-" + QString::number(chitRow.PctChtNo) +
                   QStringLiteral(": 메인 데이타베이스가 반품의 연결을 받지 못해 전표와 함께 나중에 보냅니다"));
    return;
  }

  const std::vector<PanListRec> lists = d.Read<PanListRec>(d.selList);
  const std::vector<DlvChitRec> dlvs = d.Read<DlvChitRec>(d.selDlv);
  std::vector<PanGodsLine> gods = d.Read<PanGodsLine>(d.selGods);
  std::vector<PanCardSlot> cards;
  // Without multiCard the vector stays empty, so the card count is 0 and the main half writes no
  // card rows.
  if (d.multiCard) cards = d.Read<PanCardSlot>(d.selCard);
  std::vector<PanMoneyRec> moneys;
  {
    d.BindKey(d.selMoney);
    Recordset rs = d.selMoney.Query();
    for (; !rs.Eof(); rs.MoveNext()) {
      // ReadPanMoneyRecord fills a global, so it is cleared before each row and its content copied
      // into the vector before the next row overwrites it.
      ClearPanMoneyRecord();
      ReadPanMoneyRecord(rs);
      moneys.push_back(gtPanMoney);
    }
  }
  glSendListCnt = int32_t(lists.size());
  glSendDlvCnt = int32_t(dlvs.size());
  glSendGodsCnt = int32_t(gods.size());
  glSendCardCnt = int32_t(cards.size());
  glSendMoneyCnt = int32_t(moneys.size());
  // Despite the names, these two count the chit's rows in the Off tables. The POS half requeues
  // just where they are above zero.
  glPanChitOnCnt = d.Count(d.cntChitOff);
  glPanListOnCnt = d.Count(d.cntListOff);
  for (PanGodsLine &g : gods)
    if (!g.PcgGdsKey.IsZero()) g.PcgJunsong = 1;

  const QString key = DayKey(chitRow.PctYear, chitRow.PctMon, chitRow.PctDay) + "/" +
                      QString::number(chitRow.PctChtNo);
  // Picks the numbers, queues the chit's rows under them and returns the chit's number. It
  // renumbers copies, so the vectors keep the till's numbers. A chit 12, where the main database
  // already has 12 and 13, goes as 14 in every part.
  auto mainHalf = [&]() -> int32_t {
    for (int first : {0, 5}) {
      d.pick.Bind(first, chitRow.PctChtNo);
      BindDay(d.pick, chitRow.PctYear, chitRow.PctMon, chitRow.PctDay, first + 1);
      d.pick.Bind(first + 4, chitRow.PctDate);
    }
    // The chit's pick takes five values twice, positions 0 to 9, so the day for the money number
    // starts at 10.
    BindDay(d.pick, chitRow.PctYear, chitRow.PctMon, chitRow.PctDay, 10);
    const Recordset picked = d.pick.Query();
    const int32_t no = WholeOf(picked.Field(0));
    int32_t moneyNo = WholeOf(picked.Field(1));
    // Every row from here goes to the server with the unit's commit.
    {
      PanChitRec c = chitRow;
      c.PctChtNo = no;
      chit::BindFields<PanChitRec>(d.insChit, c, chit::Fields<PanChitRec>());
      d.insChit.Defer();
      Currency sales, points;
      for (PanListRec l : lists) {
        l.PclChtNo = no;
        chit::BindFields<PanListRec>(d.insList, l, chit::Fields<PanListRec>());
        d.insList.Defer();
        // A sum that does not fit in Currency throws and ends the main half, rather than passing a
        // wrong total on to the customer's row.
        const auto s = Currency::Add(sales, l.PclGum01);
        const auto p = Currency::Add(points, l.PclGum02);
        if (!s || !p) throw db::DbError(6, QStringLiteral("오버플로: PclGum01"));
        sales = *s;
        points = *p;
      }
      // The customer gets one update with the sums, so list rows of 8,000 and 2,000 in PclGum01 go
      // as 10,000. A chit with no list rows or a zero customer key has none. Sales and points are
      // bound twice over, then the key, as the statement's placeholders run.
      if (!lists.empty() && !chitRow.PctCstKey.IsZero()) {
        d.updCst.Bind(0, BindCur(sales));
        d.updCst.Bind(1, BindCur(points));
        d.updCst.Bind(2, BindCur(sales));
        d.updCst.Bind(3, BindCur(points));
        d.updCst.Bind(4, BindCur(chitRow.PctCstKey));
        d.updCst.Defer();
      }
      for (DlvChitRec v : dlvs) {
        // In this table the chit's number is DlvNo; DlvChtNo goes across as it was read.
        v.DlvNo = no;
        chit::BindFields<DlvChitRec>(d.insDlv, v, chit::Fields<DlvChitRec>());
        d.insDlv.Defer();
      }
      std::vector<PanGodsLine> lines;
      for (PanGodsLine g : gods) {
        // Lines without a goods key are left out here, though glSendGodsCnt has counted them.
        if (g.PcgGdsKey.IsZero()) continue;
        g.PcgChtNo = no;
        lines.push_back(std::move(g));
      }
      d.InsertLines(lines);
      for (PanCardSlot c : cards) {
        // A slot goes only when it is in use and its number lies from 0 to kMaxCardSlots - 1.
        if (c.PcdSeqNo < 0 || c.PcdSeqNo >= kMaxCardSlots || !c.InUse()) continue;
        c.PcdChtNo = no;
        chit::BindFields<PanCardSlot>(d.insCard, c, chit::Fields<PanCardSlot>());
        d.insCard.Defer();
      }
    }
    // Numbered here from the one first number picked, since the queued rows are not yet on the
    // server for another Max to see: after 40, two rows become 41 and 42.
    for (const PanMoneyRec &m : moneys) d.money.Queue(m, moneyNo++, no);
    d.links.Send(d.date, chitRow.PctChtNo, no);
    return no;
  };
  // Runs with the number the main half returned. The marks and the Off tables go by the till's
  // number, the On tables by the main's, so the two must not be mixed up in the binds.
  auto posHalf = [&](int32_t no) {
    for (Statement *st : {&d.markChit, &d.markGods, &d.markDlv, &d.markMoney}) {
      d.BindKey(*st);
      st->Execute();
    }
    if (glPanChitOnCnt > 0) {
      // Rows already in PanChitOn under the new number, with a PctComNo that the chit's Off rows
      // also have, are deleted first, so the insert does not double them. Positions 0 to 4 take
      // the main's number, 5 to 9 the till's.
      BindDay(d.delChitOn, giSendYear, giSendMon, giSendDay);
      d.delChitOn.Bind(3, d.date);
      d.delChitOn.Bind(4, no);
      d.BindKey(d.delChitOn, 5);
      d.delChitOn.Execute();
      d.reqChit.Bind(0, no);
      d.BindKey(d.reqChit, 1);
      d.reqChit.Execute();
    }
    if (glPanListOnCnt > 0) {
      BindDay(d.delListOn, giSendYear, giSendMon, giSendDay);
      d.delListOn.Bind(3, d.date);
      d.delListOn.Bind(4, no);
      d.BindKey(d.delListOn, 5);
      d.delListOn.Execute();
      d.reqList.Bind(0, no);
      d.BindKey(d.reqList, 1);
      d.reqList.Execute();
    }
    // Passes both numbers, as a link sent later by SendUnsentLinks needs the till's to be found
    // and the main's to be written.
    d.links.NoteUnsent(d.date, chitRow.PctChtNo, no);
    // A return is kept until told whether its sale was returned twice: a send cut off before
    // its box tells it at the next.
    if (chitRow.PctHab < Currency() || chitRow.PctCard < Currency()) KeepToTell(d.date, no);
    // The customer's slip keeps this till's number: online it finds the sale by the main's.
    if (no != chitRow.PctChtNo) {
      // Deleting first leaves one row per slip even where an earlier one exists. A chit 12 sent as
      // 14 leaves (date, 12, 14); one that kept its number adds no row.
      d.delSentAs.Bind(0, d.date);
      d.delSentAs.Bind(1, chitRow.PctChtNo);
      d.delSentAs.Execute();
      d.insSentAs.Bind(0, d.date);
      d.insSentAs.Bind(1, chitRow.PctChtNo);
      d.insSentAs.Bind(2, no);
      d.insSentAs.Execute();
    }
    // The Off rows go last: the deletes from the On tables and the requeues above both select from
    // them.
    d.BindKey(d.delChitOff);
    d.delChitOff.Execute();
    d.BindKey(d.delListOff);
    d.delListOff.Execute();
  };
  const int32_t sentAs = RunUnit(journal, "CHT", key, RowDigest<PanChitRec>(chitRow, chit::Fields<PanChitRec>()),
                                 mainHalf, posHalf);
  // Checked after the unit, when the return itself stands on the main database to be weighed with
  // the others. The condition must match the one before KeepToTell, or a return would be kept and
  // never checked here.
  if (chitRow.PctHab < Currency() || chitRow.PctCard < Currency()) CheckReturnedTwice(d.date, sentAs);
}

void CheckReturnedTwice(const QString &date, int32_t mainNo) { CheckSentReturn(date, mainNo); }

// ---- Links left unsent ----------------------------------------------------------------------

void SendUnsentLinks(SendJournal &journal) {
  chit::LinkSender links;
  for (const chit::LinkSender::Unsent &u : links.UnsentNow()) {
    const QString key = u.table + "/" + u.date + "/" + QString::number(u.posNo);
    // The chit is already on the main database, so no number is picked: the main half hands back
    // the one noted. Each link has its own unit, apart from those before and after it.
    RunUnit(
        journal, "LNK", key, QString::number(u.mainNo),
        [&] {
          links.SendUnsent(u);
          return u.mainNo;
        },
        [&](int32_t) {
          // The note is dropped in the POS half, after the link's main half, so a link that fails
          // there is still noted for the next send.
          links.DropNote(u);
          if (u.table.compare(QLatin1String("OrvReturnOf"), Qt::CaseInsensitive) == 0) KeepToTell(u.date, u.mainNo);
        });
    // Only a link in OrvReturnOf ties a return to its sale, so links of other tables need no
    // check. Until this link arrived, the main database could not count the return against its
    // sale.
    if (u.table.compare(QLatin1String("OrvReturnOf"), Qt::CaseInsensitive) == 0) CheckReturnedTwice(u.date, u.mainNo);
  }
}

}  // namespace orv::sync
