/*
 * Sends what the till stored on its POS database to the main one: chits, money rows, event rows,
 * links and closing summaries. SendUnsentData goes through everything month by month, while
 * SendClosingRows sends only the rows it is given; neither sends when both connections share a
 * session. The units go through a SendJournal, loaded before the first send and dropped at the
 * end, so a commit that reached only one database can be recognised. Rows are read into shared
 * records such as gtTemData and gtPosLogs, so two sends must not be interleaved.
 */
#include "sync/basSync.h"

#include "chit/pair_commit.h"

#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <set>

#include "chit/pan_money.h"
#include "chit/records.h"
#include "sync/returned_twice.h"
#include "chit/tem_data.h"
#include "core/daily_log.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/values.h"
#include "platform/clock.h"
#include "schema/month_tables.h"
#include "sync/send_chits.h"
#include "sync/send_units.h"

using orv::db::Connection;
using orv::db::DbError;
using orv::db::Recordset;
using orv::db::Statement;
using orv::db::Transaction;
using orv::sync::RunUnit;
using orv::sync::SendJournal;

int16_t giNowYear = 0;
int16_t giNowMon = 0;
// giSendYyMm is this text as a number: 2403 for March 2024.
QString gsSendYyMm;
int16_t giSendYyMm = 0;
int16_t giSendPass = 0;
int16_t giSendYear = 0, giSendMon = 0, giSendDay = 0;
int32_t glSendChtNo = 0;
int16_t giSendMultiCard = 0;
// Counts of the chit in hand; SendChits sets them to 0 before each one.
int32_t glSendListCnt = 0, glSendDlvCnt = 0, glSendGodsCnt = 0, glSendCardCnt = 0,
        glSendMoneyCnt = 0;
int32_t glPanChitOnCnt = 0, glPanListOnCnt = 0;

namespace {

// A global added above needs a line here too, or it keeps its value over a reset.
void ResetSendState() {
  giNowYear = giNowMon = 0;
  gsSendYyMm.clear();
  giSendYyMm = giSendPass = 0;
  giSendYear = giSendMon = giSendDay = 0;
  glSendChtNo = 0;
  giSendMultiCard = 0;
  glSendListCnt = glSendDlvCnt = glSendGodsCnt = glSendCardCnt = glSendMoneyCnt = 0;
  glPanChitOnCnt = glPanListOnCnt = 0;
}
// The initialiser runs at program start and registers the reset; the bool is only there to hold
// its result.
const bool kBasSyncReset = orv::state::RegisterReset(&ResetSendState);

// Set only while SendUnsentData runs; when it is empty, as for a call of SendClosingRows on its
// own, Report does nothing.
SendProgress g_progress;
void Report(int prs, const QString &text) {
  if (g_progress) g_progress(prs, text);
}

using orv::sync::DayKey;
using orv::sync::InsertSql;
using orv::sync::LogSender;
using orv::sync::MoneySender;
using orv::sync::WholeOf;

// ---- Closing summaries ---------------------------------------------------------------------

const char *const kTemKeyWhere = " Where TemYear=? And TemMon=? And TemDay=? And TemChtNo=?";

// The order follows the question marks of kTemKeyWhere; a change to one needs the other.
void BindTemKey(Statement &st, const TemDataRec &r) {
  st.Bind(0, int(r.TemYear));
  st.Bind(1, int(r.TemMon));
  st.Bind(2, int(r.TemDay));
  st.Bind(3, r.TemChtNo);
}

// The summary in gtTemData as one unit: a new row on the main database, the POS row (by
// its own number) deleted.
void SendTemUnit(SendJournal &journal) {
  // The copy keeps the POS number for the delete: SendTemData may store the summary under a higher
  // number on the main database.
  const TemDataRec row = gtTemData;
  const QString key = DayKey(row.TemYear, row.TemMon, row.TemDay) + "/" +
                      QString::number(row.TemChtNo);
  // The first function writes the main row and returns its number; the second deletes the POS row
  // and has no use for that number.
  RunUnit(
      journal, "TEM", key, orv::sync::RowDigest<TemDataRec>(row, TemDataFields(), "TemChtNo"),
      [&] { return SendTemData(goDbMain); },
      [&](int32_t) {
        Statement del = goDbPos.Prepare("Delete From TemData" + QString(kTemKeyWhere));
        BindTemKey(del, row);
        del.Execute();
      });
}

// Every unsent summary of every date, oldest first.
void SendTemDataRows(SendJournal &journal) {
  Recordset rs = goDbPos.OpenRecordset(
      "Select * From TemData Where TemDay>0 And TemChtNo>0 And TemSss1=0 "
      "Order By TemYear, TemMon, TemDay, TemChtNo");
  for (; !rs.Eof(); rs.MoveNext()) {
    ClearTemDataRecord();
    ReadTemDataRecord(rs);
    SendTemUnit(journal);
  }
}

QString PassText(int pass, int passes, const QString &what) {
  return "* " + QString::number(pass) + "/" + QString::number(passes) + " " + what + " *";
}

// The unsent money rows of no chit of one month.
void SendPanMoneyRows(SendJournal &journal, int pass, int passes, int16_t y, int16_t m) {
  const QString yymm = FmtYyMm(y, m);
  Statement sel = goDbPos.Prepare(
      "Select * From PanMoney" + yymm +
      " Where PmoYear=? And PmoMon=? And PmoDay>0 And PmoNo>0 And PmoChtNo=0 And PmoJunsong=0 "
      "Order By PmoYear, PmoMon, PmoDay, PmoNo, PmoChtNo");
  sel.Bind(0, int(y));
  sel.Bind(1, int(m));
  Recordset rs = sel.Query();
  const int n = rs.RecordCount();
  // Also keeps n from being 0 in the division below.
  if (n == 0) return;
  MoneySender sender(yymm);
  for (int i = 1; !rs.Eof(); rs.MoveNext(), ++i) {
    // Money rows take the bar from 50 to 60: with 4 rows the first shows 50 + 10 / 4 = 52 and the
    // last 60.
    Report(50 + i * 10 / n, PassText(pass, passes, "PanMoney" + yymm + " (" +
                                                       QString::number(i) + "/" +
                                                       QString::number(n) + ")"));
    ClearPanMoneyRecord();
    ReadPanMoneyRecord(rs);
    sender.Send(journal, gtPanMoney);
  }
}

// The unsent event rows of one month.
void SendPosLogRows(SendJournal &journal, int pass, int passes, int16_t y, int16_t m) {
  const QString yymm = FmtYyMm(y, m);
  Statement sel = goDbPos.Prepare(
      "Select * From PosLogs" + yymm +
      " Where PlgYear=? And PlgMon=? And PlgDay>0 And PlgChtNo>0 And PlgSss1=0 "
      "Order By PlgYear, PlgMon, PlgDay, PlgChtNo, PlgTime, PlgNo, PlgSeq");
  sel.Bind(0, int(y));
  sel.Bind(1, int(m));
  Recordset rs = sel.Query();
  const int n = rs.RecordCount();
  if (n == 0) return;
  LogSender sender(yymm);
  for (int i = 1; !rs.Eof(); rs.MoveNext(), ++i) {
    // Event rows fill the last stretch: 3 rows show 73, 86 and 100.
    Report(60 + i * 40 / n, PassText(pass, passes, "PosLogs" + yymm + " (" +
                                                       QString::number(i) + "/" +
                                                       QString::number(n) + ")"));
    ClearPosLogsRecord();
    ReadPosLogsRecord(rs);
    sender.Send(journal, gtPosLogs);
  }
}

// The unsent chits of one month, each with its parts.
void SendChits(SendJournal &journal, int pass, int passes, int16_t y, int16_t m) {
  const QString yymm = FmtYyMm(y, m);
  Statement sel = goDbPos.Prepare("Select * From PanChit" + yymm +
                                  " Where PctYear=? And PctMon=? And PctDay>0 And PctChtNo>0 "
                                  "And PctJunsong=0 Order By PctYear, PctMon, PctDay, PctChtNo");
  sel.Bind(0, int(y));
  sel.Bind(1, int(m));
  Recordset rs = sel.Query();
  const int n = rs.RecordCount();
  if (n == 0) return;
  // One sender serves the whole month, as the table names carry the month.
  orv::sync::ChitSender sender(yymm, giSendMultiCard != 0);
  for (int i = 1; !rs.Eof(); rs.MoveNext(), ++i) {
    glSendListCnt = glSendDlvCnt = glSendGodsCnt = glSendCardCnt = glSendMoneyCnt = 0;
    glPanChitOnCnt = glPanListOnCnt = 0;
    // Chits take the first half of the bar: the third of 8 shows 150 / 8 = 18.
    Report(i * 50 / n, PassText(pass, passes, "PanChit" + yymm + " (" + QString::number(i) +
                                                  "/" + QString::number(n) + ")"));
    // A sale kept offline after a save whose outcome was unknown goes only when that save
    // did not reach the main database; when it did, the offline copy is settled instead
    // (one sale is never booked twice), and when nobody can tell yet it waits.
    if (orv::chit::SettleMarkedSale(goDbMain, NzStr(rs.Field("PctDate")),
                                    WholeOf(rs.Field("PctChtNo"))) !=
        orv::chit::MarkedSale::NotLanded)
      continue;
    sender.Send(journal, rs);
  }
}

// POS month tables (PanChit, PanMoney, PosLogs) that hold unsent rows, oldest first.
std::vector<int16_t> MonthsWithUnsentRows() {
  struct Kind {
    const char *base;
    const char *unsent;
  };
  static const Kind kKinds[] = {
      {"PanChit", "PctDay>0 And PctChtNo>0 And PctJunsong=0"},
      {"PanMoney", "PmoDay>0 And PmoNo>0 And PmoChtNo=0 And PmoJunsong=0"},
      {"PosLogs", "PlgDay>0 And PlgChtNo>0 And PlgSss1=0"},
  };
  std::set<int16_t> out;
  for (const Kind &k : kKinds) {
    // Only a name with exactly four digits after the base is a month table; PanChit2403 gives
    // 2403. Case is ignored, as a database may fold table names.
    const QRegularExpression name(QStringLiteral("^%1(\\d{4})$").arg(QLatin1String(k.base)),
                                  QRegularExpression::CaseInsensitiveOption);
    for (const QString &t : goDbPos.TablesWithPrefix(QLatin1String(k.base))) {
      const auto match = name.match(t);
      if (!match.hasMatch()) continue;
      const int16_t yymm = int16_t(match.captured(1).toInt());
      if (out.count(yymm)) continue;
      const Recordset rs = goDbPos.OpenRecordset("Select Count(*) From " + t + " Where " +
                                                 QLatin1String(k.unsent));
      if (WholeOf(rs.Field(0)) > 0) out.insert(yymm);
    }
  }
  // A set iterates in ascending order, which puts the oldest month first.
  return {out.begin(), out.end()};
}

// The month's sale tables on the working and then the POS connection.
void EnsureMonthTables(int16_t yymm) {
  using Exists = int16_t (*)(const QString &, int16_t, int16_t);
  using Create = void (*)(const QString &, int16_t, int16_t);
  static const std::pair<Exists, Create> kTables[] = {
      {ExistsPanChitTable, CreatePanChitTable},   {ExistsPanListTable, CreatePanListTable},
      {ExistsPanGodsTable, CreatePanGodsTable},   {ExistsPanCardTable, CreatePanCardTable},
      {ExistsPanMoneyTable, CreatePanMoneyTable}, {ExistsDlvChitTable, CreateDlvChitTable},
      {ExistsPosLogsTable, CreatePosLogsTable},
  };
  // Both sides are checked, as a month can exist on one of them only; a missing POS table would
  // fail the Select in SendChits, a missing main one the insert.
  for (int16_t onPos : {int16_t(0), int16_t(1)})
    for (const auto &[exists, create] : kTables)
      if (!exists({}, yymm, onPos)) create({}, yymm, onPos);
}

}  // namespace

void SplitNowDate() {
  const QString ymd = orv::clock::Now().date().toString("yyyyMMdd");
  giNowYear = int16_t(ymd.left(4).toInt());
  giNowMon = int16_t(ymd.mid(4, 2).toInt());
}

// Stores gtTemData under the first free number from its own upwards and returns it: with 3 and 4
// taken, row 3 goes in as 5. No row is overwritten.
int32_t SendTemData(Connection &conn) {
  const auto fields = TemDataFields();
  Statement probe = conn.Prepare("Select TemChtNo From TemData" + QString(kTemKeyWhere));
  Statement insert = conn.Prepare(InsertSql<TemDataRec>("TemData", fields));
  int32_t no = 0;
  orv::sync::InsertWithRetry(conn, [&] {
    // The search starts over from the record on each call, so a retry after another writer took
    // the number finds the next free one.
    TemDataRec row = gtTemData;
    no = row.TemChtNo;
    for (;;) {
      row.TemChtNo = no;
      BindTemKey(probe, row);
      const Recordset rs = probe.Query();
      if (rs.RecordCount() == 0) break;
      no = WholeOf(rs.Field(0)) + 1;
    }
    orv::chit::BindFields<TemDataRec>(insert, row, fields);
    insert.Execute();
  });
  return no;
}

ClosingRowKeys::LogKey LogKeyOf(const PosLogsRec &r) {
  return {r.PlgYear, r.PlgMon, r.PlgDay, r.PlgChtNo, r.PlgTime, r.PlgNo, r.PlgSeq};
}

// nullopt means sent or nothing to do; a DbError is returned, not thrown, so the caller can go on.
// The rows not reached stay unsent on the POS database.
std::optional<DbError> SendClosingRows(const ClosingRowKeys &rows) {
  if (!goDbMain.IsOpen() || !goDbPos.IsOpen() || goDbMain.SharesSessionWith(goDbPos))
    return std::nullopt;
  SendJournal journal;
  std::optional<DbError> failure;
  try {
    journal.Load();
    if (rows.temChtNo != 0) {
      TemDataRec key;
      key.TemYear = rows.temYear;
      key.TemMon = rows.temMon;
      key.TemDay = rows.temDay;
      key.TemChtNo = rows.temChtNo;
      Statement sel = goDbPos.Prepare("Select * From TemData" + QString(kTemKeyWhere) +
                                      " And TemSss1=0");
      BindTemKey(sel, key);
      const Recordset rs = sel.Query();
      if (rs.RecordCount() > 0) {
        ClearTemDataRecord();
        ReadTemDataRecord(rs);
        SendTemUnit(journal);
      }
    }
    QString yymm;
    std::optional<LogSender> sender;
    for (const ClosingRowKeys::LogKey &k : rows.logs) {
      const QString month = FmtYyMm(k.year, k.mon);
      orv::schema::MonthSuffix(month.toInt());  // four digits, or an error
      // Rows of one month in a row share a sender; a new month replaces it.
      if (month != yymm) {
        yymm = month;
        sender.emplace(yymm);
      }
      PosLogsRec key;
      key.PlgYear = k.year;
      key.PlgMon = k.mon;
      key.PlgDay = k.day;
      key.PlgChtNo = k.chtNo;
      key.PlgTime = k.time;
      key.PlgNo = k.no;
      // ReadUnsent leaves the row in gtPosLogs; a row it does not find unsent is passed over.
      if (sender->ReadUnsent(key, k.seq)) sender->Send(journal, gtPosLogs);
    }
  } catch (const DbError &e) {
    failure = e;
  }
  // Runs after a failure too, in its own try, so an error here cannot replace the one to return.
  try {
    journal.DropTouched();
  } catch (const DbError &e) {
    // Harmless: the rows match nothing unsent and go with the next full send.
    WriteLog(9, "OrvSendJournal: " + e.Description);
  }
  return failure;
}

// Both pointers may be null: without them the send runs unseen.
void SendUnsentData(QLabel *stepLabel, QProgressBar *progress, TwiceTold told) {
  ControlsOff off(stepLabel ? stepLabel->window() : nullptr);
  SendUnsentData(
      [&](int prs, const QString &text) {
        // Report passes -1 for a text that leaves the bar where it is.
        if (progress && prs >= 0) progress->setValue(prs);
        if (stepLabel) {
          stepLabel->setText(text);
          // setText alone would show only when the event loop runs again, which the send keeps
          // waiting; repaint draws at once.
          stepLabel->repaint();
        }
      },
      told);
}

namespace {

// The POS halves of the send commit without waiting for the disk: a kill keeps every WAL
// commit, and a commit lost to a power cut is found again through the journal, whose rows
// go only once the POS file was made durable.
class PosCommitsRelaxed {
 public:
  // The setting exists only on SQLite; with another engine the methods of this class do nothing.
  PosCommitsRelaxed() : on_(goDbPos.engine() == orv::db::Engine::SQLite) {
    if (on_) goDbPos.Execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
  }
  ~PosCommitsRelaxed() {
    // Back to full syncing however the send ends; a destructor must not throw, hence TryExecute.
    if (on_) goDbPos.TryExecute(QStringLiteral("PRAGMA synchronous=FULL"));
  }
  // Every commit so far on the disk (the checkpoint syncs the WAL first).
  void MakeDurable() {
    if (on_) goDbPos.OpenRecordset(QStringLiteral("PRAGMA wal_checkpoint(FULL)"));
  }

 private:
  bool on_;
};

// What SendUnsentData sends, once the connections are known to be two.
void SendDay();

}  // namespace

void SendUnsentData(const SendProgress &progress, TwiceTold told) {
  if (gsSetPosDB.isEmpty() || gsSetMainDB.isEmpty()) return;
  // keep takes the old receiver when restore is made, so that must happen before the new one is
  // set.
  struct Restore {
    SendProgress keep = g_progress;
    ~Restore() { g_progress = keep; }
  } restore;
  g_progress = progress;
  // With one session, source and target would be the same tables, so nothing is sent.
  if (goDbMain.SharesSessionWith(goDbPos)) {
    Report(-1, QStringLiteral("* 전송생략 (같은 DB) *"));
    WriteLog(9, QStringLiteral("미전송 자료: 작업 DB와 POS DB가 같아 전송하지 않음"));
    return;
  }
  SplitNowDate();
  giSendMultiCard = int16_t(GetRegInt("PosMultiCardDanSelt"));
  Report(-1, QStringLiteral("* Send Start *"));

  // Runs on every way out from here, errors included, so no sent row lingers in the shared
  // records.
  struct ClearAtEnd {
    ~ClearAtEnd() {
      ClearPanChitRecord();
      ClearPanChitTRecord();
      ClearPanGodsRecords();
      ClearPanGodsTRecords();
      ClearPanListRecord();
      ClearPanListTRecord();
      ClearPanCardRecords();
      ClearPanCardTRecords();
      ClearDlvChitRecord();
      ClearPanMoneyRecord();
      ClearPosLogsRecord();
      ClearCstRecord();
      ClearCardLogRecord();
    }
  } clearAtEnd;

  // The returns sent of sales given back twice are told whether or not the send ends well.
  const auto tell = [told] {
    if (told == TwiceTold::AtTheEnd) orv::sync::TellReturnedTwice();
  };
  try {
    SendDay();
  } catch (...) {
    // The error is thrown on after the telling, so the caller still gets it.
    tell();
    throw;
  }
  tell();
}

namespace {

// Each month goes chits, money rows, event rows; the links and the summaries follow once, after
// the last month.
void SendDay() {
  SendJournal journal;
  journal.Load();
  PosCommitsRelaxed relaxed;
  // This month and the month before, then any older month that still holds unsent rows.
  std::vector<std::pair<int16_t, int16_t>> months = {{giNowYear, giNowMon}};
  // January steps back to December: 2024, 1 gives 2023, 12.
  months.push_back(giNowMon == 1 ? std::pair<int16_t, int16_t>(int16_t(giNowYear - 1), 12)
                                 : std::pair<int16_t, int16_t>(giNowYear, int16_t(giNowMon - 1)));
  // The two months above are left out here, or they would get a second pass; 2311 becomes 2023,
  // 11.
  for (int16_t yymm : MonthsWithUnsentRows())
    if (yymm != YyMmNum(months[0].first, months[0].second) &&
        yymm != YyMmNum(months[1].first, months[1].second))
      months.push_back({int16_t(2000 + yymm / 100), int16_t(yymm % 100)});
  const int passes = int(months.size());
  for (int pass = 1; pass <= passes; ++pass) {
    const auto [y, m] = months[pass - 1];
    giSendPass = int16_t(pass);
    gsSendYyMm = FmtYyMm(y, m);
    giSendYyMm = int16_t(gsSendYyMm.toInt());
    Report(0, PassText(pass, passes, "PanChit" + gsSendYyMm));
    EnsureMonthTables(giSendYyMm);
    SendChits(journal, pass, passes, y, m);
    Report(50, PassText(pass, passes, "PanMoney" + gsSendYyMm));
    ClearPanMoneyRecord();
    SendPanMoneyRows(journal, pass, passes, y, m);
    Report(60, PassText(pass, passes, "PosLogs" + gsSendYyMm));
    ClearPosLogsRecord();
    SendPosLogRows(journal, pass, passes, y, m);
    Report(100, PassText(pass, passes, "Last"));
  }
  orv::sync::SendUnsentLinks(journal);
  Report(100, QStringLiteral("* TemData *"));
  ClearTemDataRecord();
  SendTemDataRows(journal);
  // Durable first, then the journal: the other way round a power cut could lose a POS commit with
  // nothing left to show it had been sent. An error above skips both, and the journal keeps its
  // rows.
  relaxed.MakeDurable();
  journal.DropAll();
  Report(100, QStringLiteral("* Send End *"));
}

}  // namespace
