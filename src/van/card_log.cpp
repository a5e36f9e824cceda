/*
 * Writes the card log, one numbered row per message, and holds rows in a JSON keep file while the
 * database cannot take them. CardLogRow builds the row in gtCardLog and writes it after the rows
 * already waiting; when that fails, a request throws and another kind joins the file.
 * WriteKeptCardLogs moves the file into the table later. The text builders and the two searches
 * that read them back share layouts split by " : ", so each pair has to change together. The rest
 * stores payment barcodes and resets the Kz globals.
 */
#include "van/card_log.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <climits>
#include <cmath>
#include <optional>

#include "chit/card_money.h"
#include "chit/records.h"
#include "core/byte_text.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/datafolder.h"
#include "platform/db.h"

int16_t giKzPayKind = 0;
int16_t giKzScanOpen = 0;
QString gsKzBarcode;
QString gsKzKakaoGbn;
orv::Currency gcKzReqGum;
orv::Currency gcKzDcGum;

namespace {
// An empty text binds as an empty text, never as NULL.
QVariant Text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }
}  // namespace

// Replaces the whole of gtCardLog, so nothing of the previous row stays. NULs and outer blanks go
// before the cut to kCardLogDataBytes, so they take none of its room. Number 0 means not numbered
// yet.
void MakeCardLogRecord(const QString &text, int16_t kind) {
  const QDateTime now = orv::clock::Now();
  CardLogRec &r = gtCardLog;
  r = CardLogRec{};
  r.ClgDate = now.toString(QStringLiteral("yyyyMMdd"));
  r.ClgTime = now.toString(QStringLiteral("HHmmss"));
  r.ClgPosNo = giSetPosNo;
  r.ClgPsnKey = gcLogPsnKey;
  r.ClgChtNo = 0;
  r.ClgData = LeftByte(QString(text).remove(QChar(0)).trimmed(), orv::van::kCardLogDataBytes);
  r.ClgGbn = kind;
  r.ClgDanID = gsSetDanId;
  r.ClgVanGbn = giSetVan;
}

namespace {

// Numbers each row within its day (after what the day holds) and inserts it, inside the
// caller's transaction. The first `kept` rows come from the keep: one the card log holds
// already under the number it was given (a run that ended between that commit and the
// forget) is passed over.
void InsertCardLogRows(std::vector<CardLogRec> &rows, size_t kept) {
  // Asked again for each row to insert, so rows added earlier in this loop count too: with 41 the
  // day's highest number, two new rows of that day get 42 and 43.
  orv::db::Statement max =
      goDbPos.Prepare(QStringLiteral("Select Max(ClgChtNo) As ClgChtNo From CardLog Where ClgDate = ?"));
  orv::db::Statement ins = goDbPos.Prepare(QStringLiteral(
      "Insert Into CardLog (ClgDate, ClgTime, ClgPosNo, ClgPsnKey, ClgChtNo, ClgData, ClgGbn, "
      "ClgDanID, ClgVanGbn, ClgSss1, ClgSss2, ClgSss3, ClgSss4, ClgSss5) "
      "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  orv::db::Statement at;
  if (kept > 0)
    at = goDbPos.Prepare(QStringLiteral(
        "Select ClgTime, ClgPosNo, ClgGbn, ClgData From CardLog Where ClgDate = ? And ClgChtNo = ?"));
  for (size_t i = 0; i < rows.size(); ++i) {
    CardLogRec &r = rows[i];
    // A row with number 0 was not given one yet, so there is nothing to look up. For a noted
    // number the content has to match as well, since after a rollback another row may have taken
    // that number; the kept row is then numbered afresh.
    if (i < kept && r.ClgChtNo != 0) {
      at.Bind(0, Text(r.ClgDate));
      at.Bind(1, r.ClgChtNo);
      const orv::db::Recordset there = at.Query();
      if (!there.Eof() && NzStr(there.Field(0)).trimmed() == r.ClgTime.trimmed() &&
          NzCur(there.Field(1)).RoundToInt() == r.ClgPosNo &&
          NzCur(there.Field(2)).RoundToInt() == r.ClgGbn &&
          NzStr(there.Field(3)).trimmed() == r.ClgData.trimmed())
        continue;
    }
    max.Bind(0, Text(r.ClgDate));
    orv::db::Recordset rs = max.Query();
    const int32_t next = rs.Eof() ? 1 : int32_t(NzCur(rs.Field("ClgChtNo")).RoundToInt()) + 1;
    const QVariantList values = {Text(r.ClgDate), Text(r.ClgTime), int(r.ClgPosNo),
                                 BindCur(r.ClgPsnKey), next, Text(r.ClgData), int(r.ClgGbn),
                                 Text(r.ClgDanID),
                                 int(r.ClgVanGbn), int(r.ClgSss1), int(r.ClgSss2),
                                 int(r.ClgSss3), int(r.ClgSss4), int(r.ClgSss5)};
    for (int v = 0; v < values.size(); ++v) ins.Bind(v, values[v]);
    ins.Execute();
    r.ClgChtNo = next;
  }
}

QString KeptPath() { return orv::datafolder::Path(QString::fromLatin1(kCardLogKeptFile)); }

// The key goes out as text because JSON numbers are read back as doubles, which could lose digits
// of a large key.
QJsonObject ToJson(const CardLogRec &r) {
  return {{"ClgDate", r.ClgDate},     {"ClgTime", r.ClgTime},   {"ClgPosNo", int(r.ClgPosNo)},
          {"ClgChtNo", int(r.ClgChtNo)},
          {"ClgPsnKey", r.ClgPsnKey.ToPlainText()},             {"ClgData", r.ClgData},
          {"ClgGbn", int(r.ClgGbn)},  {"ClgDanID", r.ClgDanID}, {"ClgVanGbn", int(r.ClgVanGbn)},
          {"ClgSss1", int(r.ClgSss1)}, {"ClgSss2", int(r.ClgSss2)}, {"ClgSss3", int(r.ClgSss3)},
          {"ClgSss4", int(r.ClgSss4)}, {"ClgSss5", int(r.ClgSss5)}};
}

// A whole number in a JSON value (as ToJson writes them), or none; its range is weighed
// before it is converted (a double past an int has no int).
std::optional<int> WholeOf(const QJsonValue &v) {
  // JSON numbers arrive as doubles: 3 gives 3, while 3.5 and 3000000000 give none.
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  if (!std::isfinite(d) || d < double(INT_MIN) || d > double(INT_MAX) || std::floor(d) != d)
    return std::nullopt;
  return int(d);
}
// Checks length and digits, not the calendar: "20241399" passes for n = 8, while the same digits
// as a JSON number fail for not being a string.
bool Digits(const QJsonValue &v, int n) {
  static const QRegularExpression re(QStringLiteral("^\\d+$"));
  return v.isString() && v.toString().size() == n && re.match(v.toString()).hasMatch();
}

// A row as ToJson wrote it, every field there with its type; else none: a row half read
// would go into the card log as a blank or wrong row.
std::optional<CardLogRec> FromJson(const QJsonValue &value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  if (!Digits(o.value("ClgDate"), 8) || !Digits(o.value("ClgTime"), 6)) return std::nullopt;
  for (const char *text : {"ClgData", "ClgDanID", "ClgPsnKey"})
    if (!o.value(QLatin1String(text)).isString()) return std::nullopt;
  const std::optional<orv::Currency> key = orv::Currency::FromStoredText(o.value("ClgPsnKey").toString());
  if (!key) return std::nullopt;
  int whole[9];
  const char *names[9] = {"ClgPosNo", "ClgChtNo", "ClgGbn",  "ClgVanGbn", "ClgSss1",
                          "ClgSss2",  "ClgSss3",  "ClgSss4", "ClgSss5"};
  for (int i = 0; i < 9; ++i) {
    const std::optional<int> n = WholeOf(o.value(QLatin1String(names[i])));
    // Index 1, ClgChtNo, is the one full int; the others go into int16_t. So 40000 is accepted as
    // ClgChtNo, but as ClgPosNo it refuses the row, where a plain conversion would wrap to a
    // negative till number.
    if (!n || (i != 1 && (*n < INT16_MIN || *n > INT16_MAX))) return std::nullopt;
    whole[i] = *n;
  }
  CardLogRec r;
  r.ClgDate = o.value("ClgDate").toString();
  r.ClgTime = o.value("ClgTime").toString();
  r.ClgPosNo = int16_t(whole[0]);
  r.ClgChtNo = whole[1];
  r.ClgPsnKey = *key;
  r.ClgData = o.value("ClgData").toString();
  r.ClgGbn = int16_t(whole[2]);
  r.ClgDanID = o.value("ClgDanID").toString();
  r.ClgVanGbn = int16_t(whole[3]);
  r.ClgSss1 = int16_t(whole[4]);
  r.ClgSss2 = int16_t(whole[5]);
  r.ClgSss3 = int16_t(whole[6]);
  r.ClgSss4 = int16_t(whole[7]);
  r.ClgSss5 = int16_t(whole[8]);
  return r;
}

// Written whole or not at all (datafolder::WriteWhole); no rows left takes the file away.
// The failure in words, or empty.
QString WriteKept(const std::vector<CardLogRec> &rows) {
  const QString path = KeptPath();
  if (rows.empty()) return orv::datafolder::RemoveWhole(path);
  QJsonArray all;
  for (const CardLogRec &r : rows) all.append(ToJson(r));
  return orv::datafolder::WriteWhole(path, QJsonDocument(all).toJson(QJsonDocument::Compact));
}

// Forgets rows the card log now holds; left behind, they are passed over next time.
void ForgetKept() {
  const QString err = WriteKept({});
  if (!err.isEmpty()) orv::db::LogFailure(QStringLiteral("카드기록 보관 파일을 지우지 못했습니다: ") + err);
}

}  // namespace

namespace {

QString DamagedPrefix() { return QString::fromLatin1(kCardLogKeptFile) + QStringLiteral(".damaged-"); }

// The kept rows; none when there is no file. A file that is not a list of whole rows is
// set aside under a name of its own (DamagedCardLogFiles) and reads as none, so that no
// row kept later overwrites it; when it cannot be set aside, nothing (std::nullopt): no row
// may be kept over it then.
std::optional<std::vector<CardLogRec>> ReadKept() {
  QFile f(KeptPath());
  if (!f.exists()) return std::vector<CardLogRec>{};
  std::vector<CardLogRec> rows;
  bool whole = f.open(QIODevice::ReadOnly);
  if (whole) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    f.close();
    whole = err.error == QJsonParseError::NoError && doc.isArray();
    if (whole) {
      for (const QJsonValue &v : doc.array()) {
        std::optional<CardLogRec> r = FromJson(v);
        // One bad row condemns the whole file. The good rows before it are not returned either;
        // they stay in the file that is set aside.
        if (!r) {
          whole = false;
          break;
        }
        rows.push_back(*r);
      }
    }
  }
  if (whole) return rows;
  const QString stem = orv::datafolder::Path(
      DamagedPrefix() + orv::clock::Now().toString(QStringLiteral("yyyyMMddHHmmss")));
  QString aside = stem;
  // Files set aside within the same second need different names: the second gets -2 after the
  // time, the third -3.
  for (int n = 2; QFile::exists(aside); ++n) aside = stem + QLatin1Char('-') + QString::number(n);
  if (!QFile::rename(KeptPath(), aside)) {
    orv::db::LogFailure(QStringLiteral("읽을 수 없는 카드기록 보관 파일을 옮기지 못했습니다: ") + KeptPath());
    return std::nullopt;
  }
  orv::db::LogFailure(QStringLiteral("읽을 수 없는 카드기록 보관 파일을 옮겼습니다: ") + aside);
  return std::vector<CardLogRec>{};
}

}  // namespace

// Gives an empty list also when the keep can be neither read nor set aside. Code that goes on to
// write the keep needs ReadKept, which tells the two cases apart.
std::vector<CardLogRec> KeptCardLogRows() { return ReadKept().value_or(std::vector<CardLogRec>{}); }

QStringList DamagedCardLogFiles() {
  // Called for its effect: a keep that is damaged now is renamed first and so appears in the list.
  ReadKept();
  QStringList out;
  const QDir dir(orv::datafolder::Root());
  for (const QString &name : dir.entryList({DamagedPrefix() + QLatin1Char('*')}, QDir::Files, QDir::Name))
    out << dir.filePath(name);
  return out;
}

// Picks the kinds for which CardLogRow throws when the table write fails; rows of other kinds may
// wait in the keep.
bool IsRequestKind(int16_t kind) { return kind == 0 || kind == 10; }

// Writes gtCardLog straight to the table without looking at the keep, and lets a database error
// through to the caller. The number is copied back after the commit, so a failed write leaves
// gtCardLog as it was.
void WriteCardLog() {
  std::vector<CardLogRec> one{gtCardLog};
  orv::db::Transaction tx(goDbPos);
  InsertCardLogRows(one, 0);
  tx.Commit();
  gtCardLog.ClgChtNo = one.front().ClgChtNo;
}

namespace {

// The kept rows (the first `kept` of rows) and any after them into CardLog in one
// transaction; then the keep is forgotten. Before the commit the keep notes the number each
// kept row was given, so that a run ending between the commit and the forget writes none
// twice. Throws DbError; the keep is as before then (with the numbers noted).
void WriteRowsAfterKept(std::vector<CardLogRec> &rows, size_t kept) {
  orv::db::Transaction tx(goDbPos);
  InsertCardLogRows(rows, kept);
  if (kept > 0) {
    // Has to come before the commit. Say a row is noted as 57: if the run ends after the commit,
    // the next one finds the row under 57 and skips it; if it ends before the commit, 57 does not
    // hold this row and a new number is given. A note that fails is logged and the write goes on.
    const QString noted = WriteKept({rows.begin(), rows.begin() + std::ptrdiff_t(kept)});
    if (!noted.isEmpty()) orv::db::LogFailure(QStringLiteral("카드기록 보관 파일: ") + noted);
  }
  tx.Commit();
  if (kept > 0) ForgetKept();
}

}  // namespace

// Written means the row is in the table and gtCardLog has its number; Kept means it waits in the
// file with number 0, and why, if given, gets the reason. It throws when the row could go to
// neither place, and for a request kind whenever the table write fails.
CardLogWrite CardLogRow(const QString &text, int16_t kind, QString *why) {
  MakeCardLogRecord(text, kind);
  const std::optional<std::vector<CardLogRec>> read = ReadKept();
  if (!read) {
    const QString why = QStringLiteral("카드기록 보관 파일을 읽을 수 없습니다: ") + KeptPath();
    if (IsRequestKind(kind)) throw orv::db::DbError(orv::db::kErrGeneric, why);
    throw orv::db::DbError(orv::db::kErrGeneric, QStringLiteral("카드기록을 보관하지 못했습니다: ") + why);
  }
  std::vector<CardLogRec> rows = *read;
  // Rows already waiting go first, to hold the order. With two waiting, a row of a non-request
  // kind is not tried on the database but becomes the third in the file, while a request tries to
  // write all three in one transaction.
  const size_t waiting = rows.size();
  rows.push_back(gtCardLog);
  QString failure = QStringLiteral("앞선 카드기록이 데이터베이스를 기다립니다");
  // A request tries every time: nothing goes out without its row (DbError).
  if (waiting == 0 || IsRequestKind(kind)) {
    try {
      WriteRowsAfterKept(rows, waiting);
      gtCardLog.ClgChtNo = rows.back().ClgChtNo;
      return CardLogWrite::Written;
    } catch (const orv::db::DbError &e) {
      // The new request row is not added to the keep; the rows that waited there stay.
      if (IsRequestKind(kind)) throw;
      failure = e.Description;
      rows.back().ClgChtNo = 0;  // the number it was given went with the rollback
    }
  }
  const QString kept = WriteKept(rows);
  if (!kept.isEmpty())
    throw orv::db::DbError(orv::db::kErrGeneric, QStringLiteral("카드기록을 보관하지 못했습니다: ") + kept +
                                                     " (" + failure + ")");
  orv::db::LogFailure(QStringLiteral("카드기록을 보관했습니다: ") + gtCardLog.ClgData + " (" + failure + ")");
  if (why) *why = failure;
  return CardLogWrite::Kept;
}

// True means that nothing is waiting any more, which includes no file at all and a damaged one
// just set aside. After false the keep is still there for a later call.
bool WriteKeptCardLogs() {
  const std::optional<std::vector<CardLogRec>> read = ReadKept();
  if (!read) return false;
  std::vector<CardLogRec> rows = *read;
  if (rows.empty()) return true;
  try {
    WriteRowsAfterKept(rows, rows.size());
  } catch (const orv::db::DbError &e) {
    orv::db::LogFailure(QStringLiteral("보관한 카드기록을 쓰지 못했습니다: ") + e.Description);
    return false;
  }
  return true;
}

QString CardLogRequestText(const QString &tag, const QString &amountText) {
  // Pads the amount to eight digits once its commas are out: "12,000" becomes 0000000012000, whose
  // last eight are 00012000.
  return tag + QStringLiteral(" : ") + (QStringLiteral("00000000") + DelChar(amountText, ",")).right(8);
}

// ChargeSettlesOf reads these fields by position: tag 0, amount 1, answer 2, number 3, date 4,
// time sent 5, sentence 6. An invalid time leaves its field empty but in place, and the sentence
// stands last because it may hold the separator itself.
QString CardLogSettleText(orv::Currency amount, const QString &answer, const QString &cmitNo,
                          const QString &cmitDate, const QDateTime &asked, const QString &said) {
  const QString sep = QStringLiteral(" : ");
  return CardLogRequestText(QString::fromLatin1(kCardLogSettleTag),
                            QString::number(orv::money::Abs(amount).RoundToInt())) +
         sep + answer + sep + cmitNo.trimmed() + sep + cmitDate.trimmed() + sep +
         (asked.isValid() ? asked.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString()) + sep + said;
}

// Same layout as CardLogSettleText, with a fixed answer that passes the reader's test for an
// approval. The tag is what makes the reader mark the entry as the network's.
QString CardLogAnswerText(orv::Currency amount, const QString &cmitNo, const QString &cmitDate,
                          const QDateTime &asked) {
  const QString sep = QStringLiteral(" : ");
  return CardLogRequestText(QString::fromLatin1(kCardLogAnswerTag),
                            QString::number(orv::money::Abs(amount).RoundToInt())) +
         sep + QStringLiteral("승인됨") + sep + cmitNo.trimmed() + sep + cmitDate.trimmed() + sep +
         (asked.isValid() ? asked.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString()) + sep +
         QStringLiteral("카드사 응답");
}

// An empty list means that no settlement was found, std::nullopt that the keep or the table could
// not be read. Callers must not take the second for the first.
std::optional<std::vector<ChargeSettle>> ChargeSettlesOf(const QString &cmitNo, const QString &cmitDate) {
  const QString no = cmitNo.trimmed();
  const QString sep = QStringLiteral(" : ");
  const QString head = QString::fromLatin1(kCardLogSettleTag) + sep;
  const QString answerHead = QString::fromLatin1(kCardLogAnswerTag) + sep;
  std::vector<ChargeSettle> out;
  // tag, amount, answer, number, date, sent, sentence
  auto take = [&](const QString &data) {
    const QStringList f = data.split(sep);
    const bool network = data.startsWith(answerHead);
    if (f.size() < 7 || !(network || data.startsWith(head)) || !f[2].startsWith(QStringLiteral("승인됨")) ||
        f[3].trimmed() != no || !orv::chit::SameApprovalDay(f[4], cmitDate))
      return;
    // Joining from field 6 on restores a sentence that was split at its own separators.
    out.push_back({f[5].trimmed(), f.mid(6).join(sep), network});
  };
  const std::optional<std::vector<CardLogRec>> kept = ReadKept();
  if (!kept) return std::nullopt;
  for (const CardLogRec &r : *kept) take(r.ClgData);
  if (!goDbPos.IsOpen()) return std::nullopt;
  try {
    // The patterns just narrow the rows down: the number may sit in another field of a matching
    // text, so take checks it again by position.
    orv::db::Statement st = goDbPos.Prepare(
        QStringLiteral("Select ClgData From CardLog Where ClgGbn = 2 And (ClgData Like ? Or ClgData Like ?)"));
    st.Bind(0, head + QStringLiteral("%") + sep + no + sep + QStringLiteral("%"));
    st.Bind(1, answerHead + QStringLiteral("%") + sep + no + sep + QStringLiteral("%"));
    for (orv::db::Recordset rs = st.Query(); !rs.Eof(); rs.MoveNext()) take(NzStr(rs.Field("ClgData")));
  } catch (const orv::db::DbError &e) {
    orv::db::LogFailure(QStringLiteral("카드기록의 승인 정리 확인: ") + e.Description);
    return std::nullopt;
  }
  return out;
}

// Makes eight fields in the order UnbookedCancelsSince reads them by index, so a new field can go
// nowhere but at the end.
QString CardLogUnbookedText(const UnbookedCancel &u) {
  const QString sep = QStringLiteral(" : ");
  return CardLogRequestText(QString::fromLatin1(kCardLogUnbookedTag), QString::number(u.card.RoundToInt())) + sep +
         u.cmitNo.trimmed() + sep + u.cmitDate.trimmed() + sep + u.company.trimmed() + sep + u.chitDate.trimmed() +
         sep + QString::number(u.chitNo) + sep + QString::number(u.chitPos);
}

std::optional<std::vector<UnbookedCancel>> UnbookedCancelsSince(const QString &day) {
  const QString sep = QStringLiteral(" : ");
  const QString head = QString::fromLatin1(kCardLogUnbookedTag) + sep;
  std::vector<UnbookedCancel> out;
  // tag, card, number, date, company, chit date, chit number, chit till
  auto take = [&](const QString &date, const QString &data) {
    const QStringList f = data.split(sep);
    // The dates are yyyyMMdd texts, so comparing them as text gives their order in time; day must
    // have the same form.
    if (date < day || !data.startsWith(head) || f.size() < 8) return;
    UnbookedCancel u{orv::Currency::Won(f[1].trimmed().toInt()), f[2].trimmed(), f[3].trimmed(), f[4].trimmed(),
                     f[5].trimmed(), f[6].trimmed().toInt(), int16_t(f[7].trimmed().toInt())};
    // The same cancel may be logged twice, or be in the keep and the table at once. The first one
    // met wins, and the keep is read before the table.
    for (const UnbookedCancel &had : out)
      if (had.cmitNo == u.cmitNo && had.cmitDate == u.cmitDate && had.company == u.company) return;
    out.push_back(u);
  };
  const std::optional<std::vector<CardLogRec>> kept = ReadKept();
  if (!kept) return std::nullopt;
  for (const CardLogRec &r : *kept) take(r.ClgDate, r.ClgData);
  if (!goDbPos.IsOpen()) return std::nullopt;
  try {
    orv::db::Statement st = goDbPos.Prepare(
        QStringLiteral("Select ClgDate, ClgData From CardLog Where ClgGbn = 2 And ClgDate >= ? And ClgData Like ?"));
    st.Bind(0, day);
    st.Bind(1, head + QStringLiteral("%"));
    for (orv::db::Recordset rs = st.Query(); !rs.Eof(); rs.MoveNext())
      take(NzStr(rs.Field("ClgDate")).trimmed(), NzStr(rs.Field("ClgData")));
  } catch (const orv::db::DbError &e) {
    orv::db::LogFailure(QStringLiteral("카드기록의 기록되지 않은 카드취소 확인: ") + e.Description);
    return std::nullopt;
  }
  return out;
}

// Also trims the caller's own barcode variable. Date and number are trimmed just as in
// ReadKzbBars, so that the lookup finds the row.
void WriteKzbBars(int16_t kind, const QString &cmitDate, const QString &cmitNo,
                  QString &barcode) {
  barcode = barcode.trimmed();
  orv::db::Statement ins = goDbPos.Prepare(QStringLiteral(
      "Insert Into KzbCard (KzbSelt, KzbDate, KzbCmNo, KzbBars, KzbSss1, KzbSss2, KzbSss3) "
      "Values (?, ?, ?, ?, 0, 0, 0)"));
  ins.Bind(0, int(kind));
  ins.Bind(1, Text(cmitDate.trimmed()));
  ins.Bind(2, Text(cmitNo.trimmed()));
  ins.Bind(3, Text(barcode));
  ins.Execute();
}

QString ReadKzbBars(int16_t kind, const QString &cmitDate, const QString &cmitNo) {
  orv::db::Statement sel = goDbPos.Prepare(QStringLiteral(
      "Select KzbBars From KzbCard Where KzbSelt = ? And KzbDate = ? And KzbCmNo = ?"));
  sel.Bind(0, int(kind));
  sel.Bind(1, Text(cmitDate.trimmed()));
  sel.Bind(2, Text(cmitNo.trimmed()));
  orv::db::Recordset rs = sel.Query();
  // The question mark tells a missing row from a row whose barcode is empty.
  if (rs.Eof()) return QStringLiteral("?");
  return NzStr2(rs.Field("KzbBars")).trimmed();
}

namespace orv::state {
// Covers the six Kz globals defined at the top; one added there has to be cleared here too.
void ResetKzState() {
  giKzPayKind = giKzScanOpen = 0;
  gsKzBarcode.clear();
  gsKzKakaoGbn.clear();
  gcKzReqGum = gcKzDcGum = {};
}
}  // namespace orv::state

// The initialiser does the work: it registers the reset while the program's statics are set up.
// The value itself is not read here.
static const bool kCardLogReset = orv::state::RegisterReset(&orv::state::ResetKzState);
