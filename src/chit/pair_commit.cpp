#include "chit/pair_commit.h"

#include <QHash>
#include <QSet>

#include "chit/card_money.h"
#include "chit/chit_numbers.h"
#include "chit/etc_chits.h"
#include "chit/field_list.h"
#include "chit/given_back.h"
#include "chit/pos_event.h"
#include "chit/records.h"
#include "chit/receipt_cancel.h"
#include "chit/return_hold.h"
#include "chit/return_of.h"
#include "chit/sale_savers.h"
#include "chit/saver_state.h"
#include "core/application.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "schema/month_tables.h"
#include "schema/tables.h"

using orv::db::Connection;
using orv::db::DbError;
using orv::db::Recordset;
using orv::db::SqlText;
using orv::db::Transaction;

namespace orv::chit {

namespace {

struct Key {
  QString date;
  int32_t no = 0;
};

std::optional<Key> g_unknown;  // a save whose working commit could not be confirmed
std::function<void(const char *)> g_hook;

void Step(const char *name) {
  if (g_hook) g_hook(name);
}

bool Offline() { return goDbMain.SharesSessionWith(goDbPos); }

QString PosNo() { return QString::number(giSetPosNo); }

QString JournalWhere(const Key &k) {
  return " Where PjnPosNo=" + PosNo() + " And PjnDate=" + SqlText(k.date) +
         " And PjnChtNo=" + QString::number(k.no);
}
QString MarkWhere(const Key &k) {
  return " Where PjdPosNo=" + PosNo() + " And PjdDate=" + SqlText(k.date) +
         " And PjdChtNo=" + QString::number(k.no);
}

// The journal row goes to the server with the session's next statement (with the commit, a return's
// behind its link's rows and its hold's delete, deferred as well): one round trip fewer while the
// till holds the numbering turn. A row that fails fails that statement, and so the save.
void DeferJournalInsert(const Key &k, const PosHalfDeletes &d, const QString &oldDate,
                        int32_t oldNo) {
  const QDateTime now = orv::clock::Now();
  const auto opt = [](const QString &date) { return date.isEmpty() ? QVariant() : QVariant(date); };
  goDbMain.DeferKept(
      "Insert Into OrvPairJournal(PjnPosNo, PjnDate, PjnChtNo, PjnWatDate, PjnWatNo, PjnBdlDate, "
      "PjnBdlNo, PjnOldDate, PjnOldNo, PjnWrtDate, PjnWrtTime) Values(?,?,?,?,?,?,?,?,?,?,?)",
      {int(giSetPosNo), k.date, k.no, opt(d.watDate), d.watNo, opt(d.bdlDate), d.bdlNo,
       opt(oldDate), oldNo, now.toString("yyyyMMdd"), now.toString("HHmmss")});
}

QString UnknownWhere(const QString &date, int32_t no) {
  return " Where PjuDate=" + SqlText(date) + " And PjuChtNo=" + QString::number(no);
}

// The journal keys that offline chits wait on: their rows stay until the chits are settled.
QSet<QString> AwaitedKeys() {
  QSet<QString> out;
  Recordset rs = goDbPos.OpenRecordset(
      "Select PjuMainDate, PjuMainNo From OrvPairUnknown Where PjuPosNo=" + PosNo());
  for (; !rs.Eof(); rs.MoveNext())
    out.insert(NzStr(rs.Field(0)) + ":" + QString::number(NzCur(rs.Field(1)).RoundToInt()));
  return out;
}

QString MarkInsert(const Key &k) {
  return "Insert Into OrvPairDone(PjdPosNo, PjdDate, PjdChtNo) Values(" + PosNo() + "," +
         SqlText(k.date) + "," + QString::number(k.no) + ")";
}

// The records a settlement borrows, put back when it is done.
struct RecordSnapshot {
  PanChitRec chit = gtPanChit, chitT = gtPanChitT;
  PanGodsRec gods = gtPanGods, godsT = gtPanGodsT;
  PanListRec list = gtPanList, listT = gtPanListT;
  PanCardRec card = gtPanCard, cardT = gtPanCardT;
  int32_t saveNo = glSaveChtNo;
  QString saveErr = gsSaveErr;
  std::optional<orv::db::ErrorKind> saveErrKind = SaveErrKind();
  int16_t year = giWrkYear, month = giWrkMonth, day = giWrkDay;
  ~RecordSnapshot() {
    gtPanChit = chit;
    gtPanChitT = chitT;
    gtPanGods = gods;
    gtPanGodsT = godsT;
    gtPanList = list;
    gtPanListT = listT;
    gtPanCard = card;
    gtPanCardT = cardT;
    glSaveChtNo = saveNo;
    gsSaveErr = saveErr;
    SetSaveErrKind(saveErrKind);
    giWrkYear = year;
    giWrkMonth = month;
    giWrkDay = day;
  }
};

struct JournalRow {
  Key key;
  PosHalfDeletes deletes;
  QString oldDate;
  int32_t oldNo = 0;
};

std::vector<JournalRow> ReadJournal() {
  Recordset rs = goDbMain.OpenRecordset("Select * From OrvPairJournal Where PjnPosNo=" + PosNo() +
                                        " Order By PjnDate, PjnChtNo");
  std::vector<JournalRow> out;
  for (; !rs.Eof(); rs.MoveNext()) {
    JournalRow r;
    r.key.date = NzStr(rs.Field("PjnDate"));
    r.key.no = NarrowWhole<int32_t>(NzCur(rs.Field("PjnChtNo")), "PjnChtNo");
    r.deletes.watDate = NzStr(rs.Field("PjnWatDate"));
    r.deletes.watNo = NarrowWhole<int32_t>(NzCur(rs.Field("PjnWatNo")), "PjnWatNo");
    r.deletes.bdlDate = NzStr(rs.Field("PjnBdlDate"));
    r.deletes.bdlNo = NarrowWhole<int32_t>(NzCur(rs.Field("PjnBdlNo")), "PjnBdlNo");
    r.oldDate = NzStr(rs.Field("PjnOldDate"));
    r.oldNo = NarrowWhole<int32_t>(NzCur(rs.Field("PjnOldNo")), "PjnOldNo");
    out.push_back(r);
  }
  return out;
}

QSet<QString> ReadMarks() {
  Recordset rs =
      goDbPos.OpenRecordset("Select PjdDate, PjdChtNo From OrvPairDone Where PjdPosNo=" + PosNo());
  QSet<QString> out;
  for (; !rs.Eof(); rs.MoveNext())
    out.insert(NzStr(rs.Field(0)) + ":" + QString::number(NzCur(rs.Field(1)).RoundToInt()));
  return out;
}
QString MarkId(const Key &k) { return k.date + ":" + QString::number(k.no); }

// Writes the POS copy of one journal row in one POS transaction, with its mark. The
// chit is read back as stored; the copy keeps its date and number unless the number is
// taken among the POS copies. Returns the chit for the cashier's message.
PanChitRec WriteCopyAgain(const JournalRow &row) {
  RecordSnapshot keep;
  const QString &date = row.key.date;
  giWrkYear = int16_t(date.left(4).toInt());
  giWrkMonth = int16_t(date.mid(4, 2).toInt());
  giWrkDay = int16_t(date.mid(6, 2).toInt());
  const QString yymm = FmtYyMm(giWrkYear, giWrkMonth);
  const QString no = QString::number(row.key.no);

  ClearPanChitRecord();
  ClearPanListRecord();
  ClearPanGodsRecords();
  ClearPanCardRecords();
  Recordset head = goDbMain.OpenRecordset("Select * From PanChit" + yymm + " Where " +
                                          DateWhere("Pct", date) + " And PctChtNo=" + no);
  if (head.RecordCount() == 0) return {};  // nothing was saved under this row
  ReadPanChitRecord(head);
  Recordset list = goDbMain.OpenRecordset("Select * From PanList" + yymm + " Where " +
                                          DateWhere("Pcl", date) + " And PclChtNo=" + no +
                                          " Order By PclPosNo, PclSel");
  if (list.RecordCount() > 0) ReadPanListRecord(list);
  Recordset gods = goDbMain.OpenRecordset("Select * From PanGods" + yymm + " Where " +
                                          DateWhere("Pcg", date) + " And PcgChtNo=" + no +
                                          " Order By PcgSeqNo");
  for (int i = 1; !gods.Eof() && i <= kMaxChitLines; gods.MoveNext(), ++i)
    ReadPanGodsRecord(gods, i);
  Recordset cards = goDbMain.OpenRecordset("Select * From PanCard" + yymm + " Where " +
                                           DateWhere("Pcd", date) + " And PcdChtNo=" + no +
                                           " Order By PcdSeqNo");
  for (; !cards.Eof(); cards.MoveNext()) {
    const int64_t slot = NzCur(cards.Field("PcdSeqNo")).RoundToInt();
    if (slot >= 0 && slot <= kMaxCardSlots) ReadPanCardRecord(cards, int(slot));
  }
  const PanChitRec saved = gtPanChit;

  Transaction tx(goDbPos);
  gtPanChitT = gtPanChit;
  gtPanGodsT = gtPanGods;
  gtPanListT = gtPanList;
  gtPanCardT = gtPanCard;
  if (!row.oldDate.isEmpty()) {
    PanChitRec oldCopy;
    oldCopy.PctDate = row.oldDate;
    oldCopy.PctChtNo = row.oldNo;
    const PanChitRec copy = gtPanChitT;
    gtPanChitT = oldCopy;
    goDbPos.Execute(gsPanChitTDelSql());
    goDbPos.Execute(gsPanGodsTDelSql());
    goDbPos.Execute(gsPanListTDelSql());
    gtPanChitT = copy;
  }
  const int32_t number = FirstFreeChitNo(goDbPos, "PanChitT" + yymm, "Pct", date, row.key.no);
  try {
    WritePosCopy(number, row.deletes, row.key.no);
  } catch (const StepFailure &f) {
    throw f.error;
  }
  // A return chit's links go with its copy.
  WriteReturnOfAgain(row.key.date, row.key.no, number);
  WriteReceiptCancelOfAgain(row.key.date, row.key.no, number);
  goDbPos.Execute(MarkInsert(row.key));
  tx.Commit();
  return saved;
}

void TellSettled(const PanChitRec &c) {
  const QString time = c.PctWrttime.size() == 6
                           ? c.PctWrttime.left(2) + ":" + c.PctWrttime.mid(2, 2) + ":" +
                                 c.PctWrttime.mid(4, 2)
                           : c.PctWrttime;
  orv::dialogs::MsgBox(QStringLiteral("이전 판매가 저장되었습니다") + "\r\n" +
                           QStringLiteral("전표번호 : ") + QString::number(c.PctChtNo) + "\r\n" +
                           QStringLiteral("합계 : ") + c.PctHab.ToPlainText() + "\r\n" +
                           QStringLiteral("시간 : ") + time,
                       orv::dialogs::kInformation, kPairTitle);
}

// Settles the rows without a mark; returns the rows that have one, for the caller to drop.
// A row an offline chit waits on stays until that chit is settled.
std::vector<Key> SettleUnmarked(int &written) {
  std::vector<Key> done;
  const QSet<QString> marks = ReadMarks();
  const QSet<QString> awaited = AwaitedKeys();
  for (const JournalRow &row : ReadJournal()) {
    const bool marked = marks.contains(MarkId(row.key));
    if (!marked) {
      const PanChitRec c = WriteCopyAgain(row);
      if (c.PctChtNo != 0) {
        ++written;
        TellSettled(c);
      }
    }
    if (!awaited.contains(MarkId(row.key))) done.push_back(row.key);
  }
  return done;
}

}  // namespace

void EnsurePairTables() {
  // Asked at every save: a connection asks of a table once it found it.
  if (!orv::schema::ExistsTable(goDbMain, "OrvPairJournal")) orv::schema::CreateTable(goDbMain, "OrvPairJournal");
  if (!orv::schema::ExistsTable(goDbPos, "OrvPairDone")) orv::schema::CreateTable(goDbPos, "OrvPairDone");
  if (!orv::schema::ExistsTable(goDbPos, "OrvPairUnknown")) orv::schema::CreateTable(goDbPos, "OrvPairUnknown");
}

MarkedSale SettleMarkedSale(Connection &main, const QString &chitDate, int32_t chitNo) {
  if (!orv::schema::ExistsTable(goDbPos, "OrvPairUnknown")) return MarkedSale::NotLanded;
  Recordset mark = goDbPos.OpenRecordset("Select PjuMainDate, PjuMainNo From OrvPairUnknown" +
                                         UnknownWhere(chitDate, chitNo));
  if (mark.RecordCount() == 0) return MarkedSale::NotLanded;
  const Key earlier{NzStr(mark.Field(0)), int32_t(NzCur(mark.Field(1)).RoundToInt())};
  bool landed = false;
  try {
    landed = main.OpenRecordset("Select PjnChtNo From OrvPairJournal" + JournalWhere(earlier))
                 .RecordCount() > 0;
  } catch (const DbError &) {
    return MarkedSale::CannotTell;
  }
  Transaction tx(goDbPos);
  if (landed) {
    const QString yymm = FmtYyMm(int16_t(chitDate.left(4).toInt()),
                                 int16_t(chitDate.mid(4, 2).toInt()));
    const QString no = QString::number(chitNo);
    const std::pair<const char *, const char *> parts[] = {
        {"PanChit", "Pct"}, {"PanGods", "Pcg"}, {"PanList", "Pcl"}, {"PanCard", "Pcd"}};
    for (const auto &[table, p] : parts)
      for (const QString &suffix : {QString(), QStringLiteral("T")}) {
        const QString name = QString(table) + suffix + yymm;
        if (orv::schema::ExistsTable(goDbPos, name))
          goDbPos.Execute("Delete From " + name + " Where " + DateWhere(p, chitDate) + " And " +
                          p + "ChtNo=" + no);
      }
  }
  goDbPos.Execute("Delete From OrvPairUnknown" + UnknownWhere(chitDate, chitNo));
  tx.Commit();
  return landed ? MarkedSale::Landed : MarkedSale::NotLanded;
}

int SettlePairJournal() {
  if (Offline() || !goDbMain.IsOpen() || !goDbPos.IsOpen()) return 0;
  EnsurePairTables();
  int written = 0;
  const std::vector<Key> done = SettleUnmarked(written);
  // Drop what is settled: the journal row first, then its mark (a mark without a row is
  // harmless and goes with the next pass).
  for (const Key &k : done) goDbMain.Execute("Delete From OrvPairJournal" + JournalWhere(k));
  QSet<QString> rows;
  for (const JournalRow &r : ReadJournal()) rows.insert(MarkId(r.key));
  Recordset marks =
      goDbPos.OpenRecordset("Select PjdDate, PjdChtNo From OrvPairDone Where PjdPosNo=" + PosNo());
  for (; !marks.Eof(); marks.MoveNext()) {
    const Key k{NzStr(marks.Field(0)), int32_t(NzCur(marks.Field(1)).RoundToInt())};
    if (!rows.contains(MarkId(k))) goDbPos.Execute("Delete From OrvPairDone" + MarkWhere(k));
  }
  return written;
}

void ForgetUnknownPairSave() { g_unknown.reset(); }
bool PairSaveOutcomeUnknown() { return g_unknown.has_value(); }
void SetPairStepHook(std::function<void(const char *)> hook) { g_hook = std::move(hook); }

namespace {

const QString kUnknownText = QStringLiteral("메인 저장 여부를 확인할 수 없습니다");
const QString kCopyPendingText =
    QStringLiteral("판매는 저장되었습니다. POS 사본은 다음 저장 때 다시 씁니다");

PairOutcome Unknown() { return {PairResult::Unknown, kUnknownText}; }
PairOutcome FailedBy(const QString &label, const DbError &e) {
  return {PairResult::Failed, SaveErrText(label, e), KindOfSaveError(e)};
}

// The chit in gtPanChit as the card money knows it.
SavingChit SavingOf(const ReturnsSale &returns) {
  const PanChitRec &h = gtPanChit;
  SavingChit chit;
  chit.date = h.PctDate;
  chit.no = h.PctChtNo;
  chit.posNo = h.PctPosNo;
  chit.posOnly = Offline();
  chit.cmitNo = h.PctCmitNo;
  chit.company = h.PctCDComNo;
  chit.card = h.PctCard;
  chit.cmitDate = h.PctCmitDate;
  chit.returns = returns;
  return chit;
}

// A return's links go in its unit and, online, this till's hold of its sale with them, and what a
// hold let go without its till's word may have sent where its cashier was asked of it and
// answered 예: this return books as much of that request as it books (its own answer, the
// receipt's cancellation, the doubt's own lines), the rest stays asked. A doubt no one was asked
// of stays.
void WriteLinksOf(const SavingChit &chit) {
  WriteReturnOf(chit);
  if (!chit.posOnly) {
    // A cancellation of the sale's approval still in doubt here keeps its money held.
    if (const Currency inDoubt = MoneyInDoubt(chit.returns.sale); inDoubt > Currency())
      KeepHoldOfDoubtInSave(chit.returns.chit, inDoubt, InDoubtSince(chit.returns.sale));
    else
      DropReturnHoldInSave(chit.returns.chit);
    DropReturnDoubtsInSave(chit.returns.chit, {chit.returns.doubtsAnswered, chit.returns.doubtsBooked,
                                               ReceiptCancelledInNextSave(), GivenBy(gtPanChit, gtPanGods).money,
                                               chit.givenLines});
  }
  WriteReceiptCancelOf(chit);
}

// The stamp written before the transactions, for a chit not numbered yet: under the turn its
// number alone is written.
void PrestampSaving(const ReturnsSale &returns) {
  SavingChit chit = SavingOf(returns);
  chit.no = 0;
  PrestampCardMoneySaving(chit);
}

// Card money the chit holds is marked with it before the main commit: a start that finds the
// mark asks that chit's database whether the save landed. A mark that cannot be written
// stops the save, with nothing committed.
std::optional<PairOutcome> StampSaving(const SavingChit &chit) {
  const QString error = StampCardMoneySaving(chit);
  if (error.isEmpty()) return std::nullopt;
  PairOutcome out{PairResult::Failed, error};
  out.cardMoneyUnwritten = true;
  return out;
}

// A return of a sale gives back only what that sale's returns left: asked inside the unit under the
// turn, before the chit's first write, so that two tills' returns of one sale are asked one after
// the other and the second sees the first. What it weighs is taken from the records before work
// (which numbers the chit); sold is the chit as sold, read before the turn. What it gives back of
// each sold line goes to lines, for its link.
class GivenBackCheck {
 public:
  GivenBackCheck(const ReturnsSale &returns, const std::optional<SoldChit> &sold)
      : returns_(returns),
        sold_(sold),
        given_(Needed() ? GivenBy(gtPanChit, gtPanGods) : Given{}),
        card_(gtPanChit.PctCard),
        parts_(Needed() ? ReturnPartsOf(gtPanChit, gtPanList) : TenderParts{}),
        total_(gtPanChit.PctHab),
        notBack_(Needed() ? NotGivenBackOf(gtPanGods, total_, sold_) : NotGivenBack{}) {}

  // A return that names no sale asks nothing.
  bool Needed() const { return returns_.chit.no != 0; }

  // Refused before anything is asked, as the payment screen refuses it: what a recalled return's
  // screen saves gives something back, never a sale under its link, and gives back that chit's
  // lines alone, no more money than they; a chit as sold that could not be read weighs nothing.
  std::optional<PairOutcome> NothingBack() const {
    if (!Needed() || !notBack_.any()) return std::nullopt;
    return Refused(NotGivenBackWords(ChitAsSlip(returns_.chit, giOnLine == 1), notBack_));
  }

  // Asks once (the caller holds the turn); false when refused.
  bool Ask() {
    asked_ = true;
    if (!Needed()) return true;
    GivenBackAnswer answer;
    try {
      // With its card part (one recorded by hand was weighed by no network) and its other tenders:
      // the payment screen split them when it opened, and another till may have given back since.
      answer = AskGivenBack(returns_, given_, sold_, card_, parts_);
    } catch (const std::exception &e) {
      answer = {Saved::CannotTell, QStringLiteral("반품 여부를 확인하지 못했습니다: ") + QString::fromUtf8(e.what()), {}};
    }
    if (!answer.refused()) {
      lines_ = answer.lines;
      return true;
    }
    refusal_ = Refused(answer.words);
    return false;
  }

  bool Asked() const { return asked_; }
  const std::optional<PairOutcome> &Refusal() const { return refusal_; }
  const std::optional<LinesBack> &Lines() const { return lines_; }

 private:
  static PairOutcome Refused(const QString &words) {
    PairOutcome out{PairResult::Failed, words};
    out.givenBack = true;
    return out;
  }

  const ReturnsSale &returns_;
  const std::optional<SoldChit> &sold_;
  const Given given_;
  const Currency card_;
  const TenderParts parts_;
  const Currency total_;
  const NotGivenBack notBack_;
  bool asked_ = false;
  std::optional<PairOutcome> refusal_;
  std::optional<LinesBack> lines_;
};

// While an earlier save's outcome is unknown, the chit saved here carries its journal key,
// so the send asks the main database before it books the sale a second time.
PairOutcome OfflinePair(const std::function<QString(const TurnQuestion &)> &work,
                        const ReturnsSale &returns) {
  try {
    if (g_unknown && !orv::schema::ExistsTable(goDbPos, "OrvPairUnknown"))
      orv::schema::CreateTable(goDbPos, "OrvPairUnknown");
    PrestampSaving(returns);
    const std::optional<SoldChit> sold = SoldBeforeTurn(returns);
    GivenBackCheck check(returns, sold);
    if (std::optional<PairOutcome> refused = check.NothingBack()) return *refused;
    Transaction main(goDbMain);
    Transaction pos(goDbPos);
    // Offline the sale is this till's alone: no turn to take.
    if (!check.Ask()) return *check.Refusal();
    const QString err = work({});
    if (!err.isEmpty()) return {PairResult::Failed, err};
    if (g_unknown) {
      goDbPos.Execute("Delete From OrvPairUnknown" +
                      UnknownWhere(gtPanChit.PctDate, gtPanChit.PctChtNo));
      goDbPos.Execute("Insert Into OrvPairUnknown(PjuDate, PjuChtNo, PjuPosNo, PjuMainDate, "
                      "PjuMainNo) Values(" + SqlText(gtPanChit.PctDate) + "," +
                      QString::number(gtPanChit.PctChtNo) + "," + PosNo() + "," +
                      SqlText(g_unknown->date) + "," + QString::number(g_unknown->no) + ")");
    }
    SavingChit chit = SavingOf(returns);
    chit.givenLines = check.Lines();
    WriteLinksOf(chit);
    if (const std::optional<PairOutcome> refused = StampSaving(chit)) return *refused;
    Step("main-commit");
    main.Commit();
    Step("pos-commit");
    pos.Commit();  // the one commit that reaches the database
    g_unknown.reset();
    return {PairResult::Saved, {}};
  } catch (const DbError &e) {
    return FailedBy("PairCommit", e);
  }
}

}  // namespace

PairOutcome PairCommitEtc(const std::function<QString()> &work, const QString &label) {
  PosEventNote events;
  bool mainCommitted = false;
  const auto takeBack = [&] {
    if (!mainCommitted) return;
    try {
      events.TakeBack();
    } catch (const DbError &undo) {
      orv::db::LogFailure(QStringLiteral("PosLogs: ") + undo.Description);
    }
  };
  SetSaveErrKind(orv::db::ErrorKind::Refused);
  try {
    Transaction main(goDbMain);
    Transaction pos(goDbPos);
    const QString err = work();
    if (!err.isEmpty()) return {PairResult::Failed, err, SaveErrKind()};
    Step("main-commit");
    main.Commit();
    mainCommitted = !Offline();
    Step("pos-commit");
    pos.Commit();
    return {PairResult::Saved, {}};
  } catch (const DbError &e) {
    takeBack();
    SetSaveErrKind(KindOfSaveError(e));
    return FailedBy(label, e);
  } catch (const std::exception &e) {
    // Not the database's: records or money out of range, the program's own fault.
    takeBack();
    return {PairResult::Failed, SaveErrText(label, 0, QString::fromUtf8(e.what()))};
  }
}

namespace {
PairOutcome PairCommitOnce(const std::function<QString(const TurnQuestion &)> &work,
                           const QString &replacedDate, int32_t replacedNo, const ReturnsSale &returns);
}  // namespace

PairOutcome PairCommit(const std::function<QString()> &work, const QString &replacedDate,
                       int32_t replacedNo, const ReturnsSale &returns) {
  return PairCommit([&work](const TurnQuestion &) { return work(); }, replacedDate, replacedNo, returns);
}

PairOutcome PairCommit(const std::function<QString(const TurnQuestion &askAtTurn)> &work,
                       const QString &replacedDate, int32_t replacedNo, const ReturnsSale &returns) {
  PairOutcome out;
  try {
    out = PairCommitOnce(work, replacedDate, replacedNo, returns);
  } catch (...) {
    EndCardMoneySave(false, false);
    throw;
  }
  EndCardMoneySave(out.saved(), out.result == PairResult::Unknown);
  return out;
}

namespace {

PairOutcome PairCommitOnce(const std::function<QString(const TurnQuestion &)> &work,
                           const QString &replacedDate, int32_t replacedNo, const ReturnsSale &returns) {
  if (Offline()) return OfflinePair(work, returns);

  // An earlier save whose working commit went unconfirmed: read the journal first.
  if (g_unknown) {
    try {
      const bool saved = goDbMain
                             .OpenRecordset("Select PjnChtNo From OrvPairJournal" +
                                            JournalWhere(*g_unknown))
                             .RecordCount() > 0;
      g_unknown.reset();
      if (saved) {
        SettlePairJournal();
        return {PairResult::CopyPending, {}};
      }
    } catch (const DbError &) {
      return Unknown();
    }
  }

  std::vector<Key> settled;
  try {
    EnsurePairTables();
    int written = 0;
    settled = SettleUnmarked(written);
  } catch (const DbError &e) {
    return FailedBy("SettlePairJournal", e);
  }

  std::optional<Transaction> main, pos;
  Key key;
  SavingChit chit;
  // Outside the turn: under it the stamp's number alone is written, and the chit as sold does not
  // change.
  PrestampSaving(returns);
  const std::optional<SoldChit> sold = SoldBeforeTurn(returns);
  GivenBackCheck check(returns, sold);
  if (std::optional<PairOutcome> refused = check.NothingBack()) return *refused;
  try {
    main.emplace(goDbMain);
    pos.emplace(goDbPos);
    // Rows settled before this pair leave with it, without commits of their own; before the
    // work, which takes the numbering turn on the main.
    for (const Key &k : settled) {
      goDbMain.Execute("Delete From OrvPairJournal" + JournalWhere(k));
      goDbPos.Execute("Delete From OrvPairDone" + MarkWhere(k));
    }
    // A return of what its sale's returns gave back is refused where the sale chit's save takes
    // the turn, before its first write: what that save reads before its number (the names of
    // its point server's copy, the numbering rule) stays outside the turn.
    const TurnQuestion atTurn = [&check] {
      if (!check.Needed()) return true;
      if (check.Asked()) return !check.Refusal();
      if (giOnLine != 1) TakeNumberingTurn(goDbMain);  // the save takes it only online
      return check.Ask();
    };
    const QString err = work(atTurn);
    if (check.Refusal()) return *check.Refusal();
    if (!err.isEmpty()) return {PairResult::Failed, err};
    if (check.Needed() && !check.Asked()) {
      // A work that saved no sale chit took no turn: the question takes it, still before the commit.
      TakeNumberingTurn(goDbMain);
      if (!check.Ask()) return *check.Refusal();
    }
    key = {gtPanChit.PctDate, gtPanChit.PctChtNo};
    DeferJournalInsert(key, gtPosHalfDeletes, replacedDate, replacedNo);
    goDbPos.Execute(MarkInsert(key));
    chit = SavingOf(returns);
    chit.givenLines = check.Lines();
    WriteLinksOf(chit);
  } catch (const DbError &e) {
    return FailedBy("PairCommit", e);
  }
  if (const std::optional<PairOutcome> refused = StampSaving(chit)) return *refused;

  Step("main-commit");
  try {
    main->Commit();
  } catch (const DbError &e) {
    // The commit may have gone through all the same: the journal says.
    try {
      const bool saved =
          goDbMain.OpenRecordset("Select PjnChtNo From OrvPairJournal" + JournalWhere(key))
              .RecordCount() > 0;
      if (!saved) return FailedBy("PairCommit", e);
    } catch (const DbError &) {
      pos->Rollback();
      g_unknown = key;
      return Unknown();
    }
  }

  Step("pos-commit");
  std::optional<DbError> copyFailed;
  try {
    pos->Commit();
    return {PairResult::Saved, {}};
  } catch (const DbError &e) {
    copyFailed = e;
  }
  // The sale is saved; write its copy again at once, else at the next settlement.
  try {
    if (!goDbMain.IsOpen() || !goDbPos.IsOpen())
      throw DbError(orv::db::kErrNotOpen, QStringLiteral("연결이 열려 있지 않습니다"));
    SettlePairJournal();
    return {PairResult::Saved, {}};
  } catch (const DbError &) {
    orv::ReportError(*copyFailed, kPairTitle, kCopyPendingText);
    return {PairResult::CopyPending, {}};
  }
}

}  // namespace

// ---- The till's day on the main --------------------------------------------------------------

namespace {

// A closing of this till on the main from the day on, by cashier: the latest one's write date
// and time. A closing closes every open chit of its cashier written before it.
QHash<QString, QString> LatestClosings(const QString &date) {
  db::Statement st = goDbMain.Prepare(
      "Select TemPsnKey, TemWrtDate, TemWrtTime From TemData Where TemPosNo=? And TemWrtDate>=?");
  st.Bind(0, int(giSetPosNo));
  st.Bind(1, date);
  QHash<QString, QString> out;
  for (Recordset rs = st.Query(); !rs.Eof(); rs.MoveNext()) {
    const QString cashier = NzCur(rs.Field(0)).ToPlainText();
    const QString at = NzStr(rs.Field(1)).trimmed() + NzStr(rs.Field(2)).trimmed();
    if (at > out.value(cashier)) out.insert(cashier, at);
  }
  return out;
}

// This till's chits of the day that the main's link table (its columns named from prefix) holds
// a row of: a return chit's link, whatever its total (an exchange's is nothing or more).
QSet<int32_t> LinkedOnMain(const QString &table, const QString &prefix, const QString &date) {
  QSet<int32_t> out;
  if (!orv::schema::ExistsTable(goDbMain, table)) return out;
  db::Statement st = goDbMain.Prepare("Select " + prefix + "ChtNo From " + table + " Where " + prefix + "PosNo=? And " +
                                      prefix + "Date=?");
  st.Bind(0, int(giSetPosNo));
  st.Bind(1, date);
  for (Recordset rs = st.Query(); !rs.Eof(); rs.MoveNext())
    out.insert(NarrowWhole<int32_t>(NzCur(rs.Field(0)), "ChtNo"));
  return out;
}

}  // namespace

int BringTillDayFromMain() {
  if (Offline() || !goDbMain.IsOpen() || !goDbPos.IsOpen()) return 0;
  RecordSnapshot keep;
  const QString date = QString::asprintf("%04d%02d%02d", int(giWrkYear), int(giWrkMonth), int(giWrkDay));
  const QString yymm = FmtYyMm(giWrkYear, giWrkMonth);
  if (!orv::schema::ExistsTable(goDbMain, "PanChit" + yymm) || !orv::schema::ExistsTable(goDbPos, "PanChitT" + yymm))
    return 0;

  // A chit is known by its number on the main: a copy's own may be another (CopiesOfDayOnPos).
  const CopiesOfDay copies = CopiesOfDayOnPos(yymm, date);

  // Asked at every online start: the numbers first, the whole rows of the missing.
  db::Statement heads = goDbMain.Prepare("Select PctChtNo, PctWrtdate, PctWrttime, PctPsnKey, PctHab From PanChit" +
                                         yymm + " Where " + DateWhere("Pct", date) + " And PctPosNo=? Order By PctChtNo");
  heads.Bind(0, int(giSetPosNo));
  struct Head {
    int32_t no;
    QString written, wrtDate, wrtTime, psnKey;
  };
  std::vector<Head> notHere;
  for (Recordset rs = heads.Query(); !rs.Eof(); rs.MoveNext()) {
    const int32_t no = NarrowWhole<int32_t>(NzCur(rs.Field(0)), "PctChtNo");
    if (copies.mainNos.contains(no)) continue;
    const QString wrtDate = NzStr(rs.Field(1)).trimmed(), wrtTime = NzStr(rs.Field(2)).trimmed();
    notHere.push_back({no, WrittenKey(wrtDate, wrtTime, NzCur(rs.Field(4))), wrtDate, wrtTime,
                       NzCur(rs.Field(3)).ToPlainText()});
  }
  // A copy with no note of the main's number: under its own where the main's chit of that number is
  // it, else one of the main's written as it was (each copy stands for one chit).
  QHash<int32_t, QString> unnotedAt;
  QHash<QString, int> unnotedLeft;
  for (const CopiesOfDay::Unnoted &u : copies.unnoted) {
    unnotedAt.insert(u.no, u.written);
    ++unnotedLeft[u.written];
  }
  std::vector<bool> found(notHere.size(), false);
  for (size_t i = 0; i < notHere.size(); ++i) {
    const auto at = unnotedAt.constFind(notHere[i].no);
    if (at == unnotedAt.cend() || *at != notHere[i].written) continue;
    found[i] = true;
    --unnotedLeft[notHere[i].written];
  }
  for (size_t i = 0; i < notHere.size(); ++i) {
    if (found[i] || unnotedLeft.value(notHere[i].written) <= 0) continue;
    found[i] = true;
    --unnotedLeft[notHere[i].written];
  }

  const QHash<QString, QString> closings = LatestClosings(date);
  std::vector<int32_t> missingNos;
  for (size_t i = 0; i < notHere.size(); ++i) {
    if (found[i]) continue;
    const Head &h = notHere[i];
    const QString closedAt = closings.value(h.psnKey);
    if (!closedAt.isEmpty() && h.wrtDate + h.wrtTime <= closedAt) continue;
    missingNos.push_back(h.no);
  }
  if (missingNos.empty()) return 0;

  db::Statement whole = goDbMain.Prepare("Select * From PanChit" + yymm + " Where " + DateWhere("Pct", date) +
                                         " And PctChtNo=?");
  std::vector<PanChitRec> missing;
  for (const int32_t no : missingNos) {
    whole.Bind(0, no);
    const Recordset rs = whole.Query();
    if (rs.Eof()) continue;
    ClearPanChitRecord();
    ReadPanChitRecord(rs);
    missing.push_back(gtPanChit);
  }

  const QString where = " Where " + DateWhere("Pcl", date) + " And PclChtNo=? Order By PclPosNo, PclSel";
  db::Statement lists = goDbMain.Prepare("Select * From PanList" + yymm + where);
  db::Statement gods = goDbMain.Prepare("Select * From PanGods" + yymm + " Where " + DateWhere("Pcg", date) +
                                        " And PcgChtNo=? Order By PcgSeqNo");
  db::Statement cards = goDbMain.Prepare("Select * From PanCard" + yymm + " Where " + DateWhere("Pcd", date) +
                                         " And PcdChtNo=? Order By PcdSeqNo");
  const QSet<int32_t> returnLinks = LinkedOnMain(QStringLiteral("OrvReturnOf"), QStringLiteral("Rof"), date);
  const QSet<int32_t> receiptLinks = LinkedOnMain(QStringLiteral("OrvReceiptCancel"), QStringLiteral("Rcc"), date);
  Transaction tx(goDbPos);
  for (const PanChitRec &chit : missing) {
    ClearPanListRecord();
    ClearPanGodsRecords();
    ClearPanCardRecords();
    lists.Bind(0, chit.PctChtNo);
    if (const Recordset rs = lists.Query(); rs.RecordCount() > 0) {
      ReadPanListRecord(rs);
    } else {
      // A chit written on the main by hand, with no list row: the copy's is keyed like the chit, so
      // it never lies dateless in the way of a later copy of that number.
      gtPanList.PclYear = chit.PctYear;
      gtPanList.PclMon = chit.PctMon;
      gtPanList.PclDay = chit.PctDay;
      gtPanList.PclDate = chit.PctDate;
      gtPanList.PclPosNo = chit.PctPosNo;
      gtPanList.PclPsnKey = chit.PctPsnKey;
    }
    gods.Bind(0, chit.PctChtNo);
    Recordset lines = gods.Query();
    for (int i = 1; !lines.Eof() && i <= kMaxChitLines; lines.MoveNext(), ++i) ReadPanGodsRecord(lines, i);
    cards.Bind(0, chit.PctChtNo);
    for (Recordset rs = cards.Query(); !rs.Eof(); rs.MoveNext()) {
      const int64_t slot = NzCur(rs.Field("PcdSeqNo")).RoundToInt();
      if (slot >= 0 && slot <= kMaxCardSlots) ReadPanCardRecord(rs, int(slot));
    }
    // The copy is of a chit the main holds: never sent again.
    gtPanChitT = chit;
    gtPanChitT.PctJunsong = 1;
    gtPanGodsT = gtPanGods;
    for (int line = 1; line <= kMaxChitLines; ++line)
      if (!gtPanGodsT[line].PcgGdsKey.IsZero()) gtPanGodsT[line].PcgJunsong = 1;
    gtPanListT = gtPanList;
    gtPanCardT = gtPanCard;
    const int32_t number = FirstFreeChitNo(goDbPos, "PanChitT" + yymm, "Pct", date, chit.PctChtNo);
    try {
      WritePosCopy(number, {}, chit.PctChtNo);
    } catch (const StepFailure &f) {
      throw f.error;
    }
    // Offline this till's returns ask the POS database's links: an exchange (goods taken back and
    // others sold) has one whatever its total.
    const bool aReturn = chit.PctHab.raw() < 0;
    if (aReturn || returnLinks.contains(chit.PctChtNo)) WriteReturnOfAgain(date, chit.PctChtNo, number);
    if (aReturn || chit.PctSss5 == 1 || receiptLinks.contains(chit.PctChtNo))
      WriteReceiptCancelOfAgain(date, chit.PctChtNo, number);
  }
  tx.Commit();
  return int(missing.size());
}

}  // namespace orv::chit
