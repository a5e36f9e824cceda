#include "chit/card_money.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <optional>

#include "chit/saved_money.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/state.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/datafolder.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

namespace {

QList<CardMoneyRec> g_money;
QString g_request;      // the request in flight
CardMoneyRec g_lastRequest;  // the last one begun
std::optional<CardMoneyRec> g_doubtTaken;  // the doubt the request in flight was written over
QSet<QString> g_saves;  // what the next pair commit holds
// A stamp written before the save's number (PrestampCardMoneySaving): where in its file the
// number goes, and the record as written there (its number 0).
struct Prestamp {
  qint64 at = 0;
  CardMoneyRec rec;
};
QHash<QString, Prestamp> g_prestamped;

const char *KindName(CardMoneyKind k) {
  switch (k) {
    case CardMoneyKind::Refund: return "refund";
    case CardMoneyKind::Request: return "request";
    case CardMoneyKind::CashReceipt: return "cash-receipt";
    case CardMoneyKind::ReceiptRequest: return "cash-receipt-request";
    default: return "approval";
  }
}
const char *StateName(CardMoneyState s) {
  switch (s) {
    case CardMoneyState::Saving: return "saving";
    case CardMoneyState::CancelUnknown: return "cancel-unknown";
    case CardMoneyState::Ended: return "ended";
    default: return "kept";
  }
}
const char *PlaceName(CardPlace p) {
  switch (p) {
    case CardPlace::Collection: return "collection";
    case CardPlace::Return: return "return";
    default: return "sale";
  }
}

// Unique across runs and checkouts sharing a folder: the time, the process and a counter.
QString NewId() {
  static std::atomic<int> counter{0};
  return clock::Now().toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QLatin1Char('-') +
         QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
         QString::number(++counter);
}

QString FileOf(const QString &id) {
  return CardMoneyFolder() + QLatin1Char('/') + id + QStringLiteral(".json");
}

// When each record was last written (ms since the epoch), rising within a run: where the
// folder and the POS database both hold an id, the later write is the record.
int64_t NextWritten() {
  static int64_t last = 0;
  last = std::max<int64_t>(clock::Now().toMSecsSinceEpoch(), last + 1);
  return last;
}

// The record file's format. A file without the field was written before it had one: version 1.
constexpr int kFormat = 1;

QJsonObject ToObject(const CardMoneyRec &r, int64_t written) {
  const CardRetRec &c = r.card;
  return QJsonObject{{"Version", kFormat},
                     {"Kind", KindName(r.kind)},
                     {"State", StateName(r.state)},
                     {"Place", PlaceName(r.place)},
                     {"CmitNo", c.CmitNo},
                     {"CmitDate", c.CmitDate},
                     {"Gum", c.Gum.ToPlainText()},
                     {"CardNo", MaskCardNo(c.CardNo.trimmed())},
                     {"CardName", c.CardName},
                     {"CardDate", c.CardDate},
                     {"MeipCode", c.MeipCode},
                     {"MeipName", c.MeipName},
                     {"Halbu", int(c.Halbu)},
                     {"GamyNo", c.GamyNo},
                     {"Spare", c.Spare},
                     {"WrkDate", r.wrkDate},
                     {"GivenAt", r.givenAt.toString(Qt::ISODateWithMs)},
                     {"Owner", r.owner},
                     {"OwnerPos", int(r.ownerPos)},
                     {"CancelsNo", r.cancelsNo},
                     {"CancelsDate", r.cancelsDate},
                     {"CancelsMeip", r.cancelsMeip},
                     {"CancelRequest", r.cancelRequest},
                     {"RefundRequest", r.refundRequest},
                     {"SavingDate", r.savingDate},
                     {"SavingNo", int(r.savingNo)},
                     {"SavingPos", int(r.savingPos)},
                     {"SavingTo", r.savingPosOnly ? "pos" : "main"},
                     {"Barcode", r.barcode},
                     {"ByHand", r.byHand},
                     {"Written", double(written)}};
}

// A record as one of its places holds it.
struct Stored {
  CardMoneyRec rec;
  int64_t written = 0;  // 0: not said (written by an earlier version)
  // An ended mark whose row a removal could not reach (the table away): kept while the table
  // is made anew or unread, so that a table brought back never makes the money live again.
  bool rowLeft = false;
};

// A whole number within [low, high], or the field's absence (`absent`); nullopt for anything
// else, which makes the record damaged: a number converted out of its range would name
// another chit or till.
std::optional<int64_t> WholeIn(const QJsonObject &o, const char *key, int64_t low, int64_t high,
                               int64_t absent) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return absent;
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  if (!std::isfinite(d) || std::floor(d) != d || d < double(low) || d > double(high))
    return std::nullopt;
  return int64_t(d);
}

std::optional<Stored> FromObject(const QJsonObject &o) {
  Stored out;
  CardMoneyRec &r = out.rec;
  const std::optional<int64_t> written = WholeIn(o, "Written", 0, int64_t(1) << 53, 0);
  if (!written) return std::nullopt;
  out.written = *written;
  const QString state = o.value("State").toString();
  // Its money is done, whatever else it holds: only the id is read.
  if (state == "ended") {
    r.state = CardMoneyState::Ended;
    out.rowLeft = o.value("RowLeft").toBool();
    return out;
  }
  CardRetRec &c = r.card;
  c.CmitNo = o.value("CmitNo").toString();
  c.CmitDate = o.value("CmitDate").toString();
  // An amount is the whole text of a number within the money range: "9x0" is no 9, nor
  // fifteen digits 0.
  const QJsonValue gum = o.value("Gum");
  const std::optional<Currency> amount =
      gum.isString() ? Currency::FromStoredText(gum.toString()) : std::nullopt;
  if (!amount) return std::nullopt;
  c.Gum = *amount;
  c.CardNo = o.value("CardNo").toString();
  c.CardName = o.value("CardName").toString();
  c.CardDate = o.value("CardDate").toString();
  c.MeipCode = o.value("MeipCode").toString();
  c.MeipName = o.value("MeipName").toString();
  const std::optional<int64_t> halbu = WholeIn(o, "Halbu", 0, INT16_MAX, 0);
  const std::optional<int64_t> savingNo = WholeIn(o, "SavingNo", 0, INT32_MAX, 0);
  const std::optional<int64_t> savingPos = WholeIn(o, "SavingPos", -1, INT16_MAX, -1);
  const std::optional<int64_t> ownerPos = WholeIn(o, "OwnerPos", 0, INT16_MAX, 0);
  if (!halbu || !savingNo || !savingPos || !ownerPos) return std::nullopt;
  c.Halbu = int16_t(*halbu);
  c.GamyNo = o.value("GamyNo").toString();
  c.Spare = o.value("Spare").toString();
  r.wrkDate = o.value("WrkDate").toString();
  const QString kind = o.value("Kind").toString();
  if (kind.isEmpty()) {
    r.legacy = true;  // an approval kept before records had kinds
  } else if (kind == "refund") {
    r.kind = CardMoneyKind::Refund;
  } else if (kind == "request") {
    r.kind = CardMoneyKind::Request;
  } else if (kind == "cash-receipt") {
    r.kind = CardMoneyKind::CashReceipt;
  } else if (kind == "cash-receipt-request") {
    r.kind = CardMoneyKind::ReceiptRequest;
  } else if (kind != "approval") {
    return std::nullopt;
  }
  // A state or place this program does not write is a damaged record, never a kept
  // approval of the sale screen; one written before records had kinds may lack them.
  if (state == "saving") r.state = CardMoneyState::Saving;
  else if (state == "cancel-unknown") r.state = CardMoneyState::CancelUnknown;
  else if (state != "kept" && !(r.legacy && state.isEmpty())) return std::nullopt;
  const QString place = o.value("Place").toString();
  if (place == "collection") r.place = CardPlace::Collection;
  else if (place == "return") r.place = CardPlace::Return;
  else if (place != "sale" && !(r.legacy && place.isEmpty())) return std::nullopt;
  r.givenAt = QDateTime::fromString(o.value("GivenAt").toString(), Qt::ISODateWithMs);
  r.owner = o.value("Owner").toString();
  r.ownerPos = int16_t(*ownerPos);
  r.cancelsNo = o.value("CancelsNo").toString();
  r.cancelsDate = o.value("CancelsDate").toString();
  r.cancelsMeip = o.value("CancelsMeip").toString();
  r.cancelRequest = o.value("CancelRequest").toBool();
  r.refundRequest = o.value("RefundRequest").toBool();
  r.savingDate = o.value("SavingDate").toString();
  r.savingNo = int32_t(*savingNo);
  r.savingPos = int16_t(*savingPos);
  r.savingPosOnly = o.value("SavingTo").toString() == "pos";
  r.barcode = o.value("Barcode").toString();
  r.byHand = o.value("ByHand").toBool();
  // A charge or a refund means nothing without its number; a request has none yet.
  const bool request = r.kind == CardMoneyKind::Request || r.kind == CardMoneyKind::ReceiptRequest;
  if (!request && c.CmitNo.trimmed().isEmpty()) return std::nullopt;
  // The network charges and refunds whole won, and a charge is never nothing nor negative:
  // 900.5, or -900 for an approval, is no amount it gave.
  const bool won = c.Gum.raw() % Currency::kScale == 0;
  if (r.kind == CardMoneyKind::Approval && (!won || c.Gum <= Currency())) return std::nullopt;
  if (r.kind == CardMoneyKind::Refund && !won) return std::nullopt;
  if (request && !r.givenAt.isValid()) return std::nullopt;
  return out;
}

// A file as read: its record, or damaged, or of a format this program does not know.
struct FileRead {
  std::optional<Stored> stored;
  bool newer = false;  // written by a later version: left where it is, never paid with
};
FileRead FromJson(const QByteArray &bytes) {
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject()) return {};
  const std::optional<int64_t> format = WholeIn(doc.object(), "Version", 1, INT32_MAX, 1);
  if (!format) return {};
  if (*format > kFormat) return {std::nullopt, true};
  return {FromObject(doc.object())};
}

QString WriteFile(const CardMoneyRec &r, int64_t written, bool rowLeft = false) {
  QJsonObject o = ToObject(r, written);
  if (rowLeft) o.insert(QStringLiteral("RowLeft"), true);
  g_prestamped.remove(r.id);  // written anew: no room kept where it was
  return datafolder::WriteWhole(FileOf(r.id), QJsonDocument(o).toJson());
}

// The save's number written in place needs room: "SavingNo" 0 with spaces before it (JSON
// allows them) for the widest number, inside one disk sector, so that a power cut during that
// write leaves the old text or the new. The room's offset in the text; -1 when it has none.
constexpr int kNumberRoom = 10;  // an int32's digits
constexpr int kSector = 512;
qint64 MakeNumberRoom(QByteArray &text) {
  const QByteArray key = "\"SavingNo\": 0";
  const qsizetype found = text.indexOf(key);
  if (found < 0) return -1;
  qint64 at = found + key.size() - 1;  // the 0
  qsizetype pad = kNumberRoom - 1;
  if (at % kSector + kNumberRoom > kSector) pad += kSector - at % kSector;
  text.insert(at, QByteArray(pad, ' '));
  return at + pad - (kNumberRoom - 1);
}

// ---- The POS database's table: where a record goes that the folder refuses.

const QString kTable = QStringLiteral("OrvCardMoney");
// Added after the table's first version: one made before gets them, its rows the network's and
// of this till's chits. Any other column missing is damage, read as such.
const QStringList kAddedColumns = {QStringLiteral("CmyByHand"), QStringLiteral("CmyOwnerPos")};
void EnsureAddedColumns() {
  for (const QString &column : kAddedColumns) schema::EnsureColumn(goDbPos, kTable, column);
}
// The record's fields as the file names them; the table's column is "Cmy" and the name.
enum class Col { Text, Money, Whole, Flag };
struct Field {
  const char *name;
  Col type;
};
constexpr Field kFields[] = {
    {"Kind", Col::Text},          {"State", Col::Text},         {"Place", Col::Text},
    {"CmitNo", Col::Text},        {"CmitDate", Col::Text},      {"Gum", Col::Money},
    {"CardNo", Col::Text},        {"CardName", Col::Text},      {"CardDate", Col::Text},
    {"MeipCode", Col::Text},      {"MeipName", Col::Text},      {"Halbu", Col::Whole},
    {"GamyNo", Col::Text},        {"Spare", Col::Text},         {"WrkDate", Col::Text},
    {"GivenAt", Col::Text},       {"Owner", Col::Text},         {"CancelsNo", Col::Text},
    {"CancelsDate", Col::Text},   {"CancelsMeip", Col::Text},   {"CancelRequest", Col::Flag},
    {"RefundRequest", Col::Flag}, {"SavingDate", Col::Text},    {"SavingNo", Col::Whole},
    {"SavingPos", Col::Whole},    {"SavingTo", Col::Text},      {"Barcode", Col::Text},
    {"Written", Col::Whole},      {"ByHand", Col::Flag},        {"OwnerPos", Col::Whole},
};

QSet<QString> g_inTable;  // ids the table holds a row of (written or read in this run)
QSet<QString> g_ended;    // ids this run ended: never read back in it
QStringList g_setAside;   // damaged files this run set aside: named until its end
// Why the last read of the table failed; empty when it was read. Until one reads it, the table
// may hold any id: a removal asks it by id whatever was read.
QString g_tableUnread;
// The table was there in this run (the start makes it): missing later, it was taken away.
bool g_tableSeen = false;
bool g_tableMade = false;  // this run's start made it: one taken away may come back
// When a start made the table anew in place of one taken away (ms since the epoch; 0: none is
// away): a record made before may have a row in the one away, which may come back. Kept in the
// folder's note of the table (not a record: no ".json"), which a start writes once it has the
// table, so that one finding it missing later knows it was there.
int64_t g_awaySince = 0;

QString TableNote() { return CardMoneyFolder() + QStringLiteral("/OrvCardMoney.table"); }

// When the id was made, by its leading time (NewId); 0 when it does not say.
int64_t MadeAt(const QString &id) {
  const QDateTime t = QDateTime::fromString(id.left(17), QStringLiteral("yyyyMMddHHmmsszzz"));
  return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}
bool RowUnseen(const QString &id) { return g_awaySince > 0 && MadeAt(id) < g_awaySince; }
std::function<bool(const char *)> g_removalHook;

QString Columns() {
  QString cols = QStringLiteral("CmyId");
  for (const Field &f : kFields) cols += QStringLiteral(", Cmy") + QLatin1String(f.name);
  return cols;
}

// Only outside a transaction: a row written inside one is not on disk before its commit,
// and goes with its rollback.
QString TableRefusal() {
  if (!goDbPos.IsOpen()) return QStringLiteral("POS 데이터베이스가 열려 있지 않습니다");
  if (goDbPos.TransLevel() > 0 ||
      (goDbMain.IsOpen() && goDbMain.SharesSessionWith(goDbPos) && goDbMain.TransLevel() > 0))
    return QStringLiteral("POS 데이터베이스가 저장 중입니다");
  return {};
}

// Callers ask TableRefusal first: what comes back is the database's own failure.
QString WriteRow(const CardMoneyRec &r, int64_t written) {
  const QJsonObject o = ToObject(r, written);
  QVariantList values{r.id};
  QString marks = QStringLiteral("?");
  for (const Field &f : kFields) {
    const QJsonValue v = o.value(QLatin1String(f.name));
    switch (f.type) {
      case Col::Money: values << BindCur(r.card.Gum); break;
      case Col::Whole: values << qlonglong(v.toDouble()); break;
      case Col::Flag: values << (v.toBool() ? 1 : 0); break;
      default: values << v.toString(); break;
    }
    marks += QStringLiteral(",?");
  }
  try {
    if (!schema::ExistsTable(goDbPos, kTable)) schema::CreateTable(goDbPos, kTable);
    else EnsureAddedColumns();
    db::Transaction t(goDbPos);
    goDbPos.ExecuteKept("Delete From " + kTable + " Where CmyId=?", {r.id});
    goDbPos.ExecuteKept("Insert Into " + kTable + "(" + Columns() + ") Values(" + marks + ")", values);
    t.Commit();
  } catch (const db::DbError &e) {
    return kTable + ": " + e.Description;
  }
  g_tableSeen = true;
  g_inTable.insert(r.id);
  return {};
}

QString DropRow(const QString &id) {
  const bool held = g_inTable.contains(id);
  if (!held && g_tableUnread.isEmpty()) return {};
  if (const QString refused = TableRefusal(); !refused.isEmpty()) return kTable + ": " + refused;
  try {
    // A table taken away and made anew is not the one that holds the row: nothing reached it.
    if (goDbPos.ExecuteKept("Delete From " + kTable + " Where CmyId=?", {id}) == 0 && held)
      return kTable + QStringLiteral(": 기록이 없습니다 (테이블이 바뀌었습니다)");
  } catch (const db::DbError &e) {
    return kTable + ": " + e.Description;
  }
  g_inTable.remove(id);
  return {};
}

// A row as the file's fields; nullopt when a value cannot be one of them.
std::optional<QJsonObject> RowObject(const db::Recordset &rs) {
  QJsonObject o;
  for (int i = 0; i < int(std::size(kFields)); ++i) {
    const Field &f = kFields[i];
    const QVariant v = rs.Field(i + 1);
    if (v.isNull()) continue;
    const QLatin1String key(f.name);
    switch (f.type) {
      case Col::Money: {
        // An engine's own number is read as the digits it stands for, as strictly as a text
        // ("9x0" is no 9): a double by its shortest digits, so that 1e+16 or
        // 0.30000000000000004 is no amount rather than one rounded into another.
        const QString text = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                                 ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                             : v.typeId() == QMetaType::QString ? NzStr(v)
                                                                : v.toString();
        const std::optional<Currency> gum = Currency::FromStoredText(text);
        if (!gum) return std::nullopt;
        o[key] = gum->ToPlainText();
        break;
      }
      case Col::Whole:
      case Col::Flag: {
        bool ok = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (!ok || (f.type == Col::Flag && n != 0 && n != 1)) return std::nullopt;
        if (f.type == Col::Flag) o[key] = n == 1;
        else o[key] = double(n);  // out of a double's whole range: out of every field's too
        break;
      }
      default: o[key] = v.toString(); break;
    }
  }
  return o;
}

QString DamagedRowName(const QString &id) {
  return QStringLiteral("POS 데이터베이스 ") + kTable + QStringLiteral(" : ") + id;
}

// What the table holds; a table that cannot be read, or is missing, is unread, logged.
struct TableRead {
  QMap<QString, Stored> rows;
  QStringList damaged;
  QString unread;  // why it could not be read: nothing of it is known
};
TableRead ReadRows() {
  TableRead out;
  // A failing read would spoil the save's transaction.
  if (const QString refused = TableRefusal(); !refused.isEmpty()) {
    out.unread = refused;
    return out;
  }
  try {
    // Missing after this run had it, the table was taken away and may come back with its
    // rows: nothing of it is known. Never had, it holds nothing.
    if (!schema::ExistsTable(goDbPos, kTable)) {
      if (!g_tableSeen) return out;
      out.unread = QStringLiteral("테이블이 없습니다");
      db::LogFailure(QStringLiteral("카드승인 보관 테이블을 읽지 못했습니다: ") + out.unread);
      return out;
    }
    g_tableSeen = true;
    db::Recordset rs = goDbPos.OpenRecordset("Select " + Columns() + " From " + kTable + " Order By CmyId");
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString id = NzStr(rs.Field(0));
      if (id.isEmpty()) continue;
      g_inTable.insert(id);
      const std::optional<QJsonObject> o = RowObject(rs);
      std::optional<Stored> s = o ? FromObject(*o) : std::nullopt;
      if (!s) {
        out.damaged << DamagedRowName(id);
        continue;
      }
      s->rec.id = id;
      out.rows.insert(id, *s);
    }
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("카드승인 보관 테이블을 읽지 못했습니다: ") + e.Description);
    out = {};
    out.unread = e.Description;
  }
  return out;
}

// Both places as they are: the folder's files and the table's rows, by id.
struct Places {
  QMap<QString, Stored> files, rows;
  QStringList damaged;
  // Ids whose file is there but could not be read now: neither offered nor cleared, as the
  // file may say anything of the row.
  QSet<QString> unread;
};
// A damaged file goes out of the records' way under a name of its own, as the card log's
// does, so that it is named by the run that found it and not at every start for good. The
// name it has now (its own when it cannot be moved).
QString SetAside(const QDir &dir, const QString &name) {
  const QString stem = name + QStringLiteral(".damaged-") + clock::Now().toString(QStringLiteral("yyyyMMddHHmmss"));
  QString aside = stem;
  for (int n = 2; dir.exists(aside); ++n) aside = stem + QLatin1Char('-') + QString::number(n);
  if (!QDir(dir).rename(name, aside)) {
    db::LogFailure(QStringLiteral("읽을 수 없는 카드승인 기록 파일을 옮기지 못했습니다: ") + dir.filePath(name));
    return name;
  }
  db::LogFailure(QStringLiteral("읽을 수 없는 카드승인 기록 파일을 옮겼습니다: ") + dir.filePath(aside));
  g_setAside << aside;
  return {};
}

QString CannotRead(const QString &why) { return QStringLiteral(" (읽을 수 없습니다: ") + why + QLatin1Char(')'); }

// Whether a file of the id may be in the folder: only its sure absence says no.
bool MayHoldFile(const QString &id) {
  struct stat st {};
  return ::lstat(QFile::encodeName(FileOf(id)).constData(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

Places ReadPlaces() {
  Places out;
  const QString folder = CardMoneyFolder();
  const QDir dir(folder);
  // A folder that cannot be listed now (too many open files, its rights) hides its records: it
  // is named, and none of them is taken for absent. None there, or a file in its place, holds none.
  bool listed = true;
  if (DIR *d = ::opendir(QFile::encodeName(folder).constData())) {
    ::closedir(d);
  } else if (errno != ENOENT && errno != ENOTDIR) {
    listed = false;
    out.damaged << folder + CannotRead(QString::fromLocal8Bit(std::strerror(errno)));
  }
  // Whatever stands under a record's name is one, a folder or a broken link too: never passed over.
  const QStringList names =
      listed ? dir.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name)
             : QStringList();
  for (const QString &name : names) {
    const QFileInfo info(dir.filePath(name));
    QFile f(info.filePath());
    FileRead read;
    // Not read now is not damaged: the file stays where it is for the next read. Only a file
    // is opened: a pipe would hold the start.
    QByteArray bytes;
    const bool opened = info.isFile() && f.open(QIODevice::ReadOnly);
    if (opened) bytes = f.readAll();
    if (!opened || f.error() != QFileDevice::NoError) {
      const QString why = info.isFile()  ? f.errorString()
                          : info.isDir() ? QStringLiteral("폴더입니다")
                                         : QStringLiteral("파일이 아닙니다");
      db::LogFailure(QStringLiteral("카드승인 기록 파일을 읽을 수 없습니다: ") + dir.filePath(name) + " (" + why + ")");
      out.damaged << name + CannotRead(why);
      out.unread.insert(name.chopped(5));
      continue;
    }
    f.close();
    read = FromJson(bytes);
    if (read.newer) {
      // A later version's money: it may read it again, so it stays, named.
      out.damaged << name + QStringLiteral(" (이 프로그램보다 새 버전의 기록)");
      continue;
    }
    if (!read.stored) {
      if (const QString stays = SetAside(dir, name); !stays.isEmpty()) out.damaged << stays;
      continue;
    }
    read.stored->rec.id = name.chopped(5);
    out.files.insert(read.stored->rec.id, *read.stored);
  }
  out.damaged = g_setAside + out.damaged;
  TableRead table = ReadRows();
  out.rows = table.rows;
  out.damaged << table.damaged;
  g_tableUnread = table.unread;
  if (!listed)
    for (const QString &id : out.rows.keys())
      if (MayHoldFile(id)) out.unread.insert(id);
  return out;
}

// The record of an id held in both places: the later write; where that is not said, the
// answer over its request (an answer written where the folder refused it), else the file.
const Stored &Newer(const Stored &file, const Stored &row) {
  if (file.written && row.written) return row.written > file.written ? row : file;
  const auto asks = [](const Stored &s) {
    return s.rec.kind == CardMoneyKind::Request || s.rec.kind == CardMoneyKind::ReceiptRequest;
  };
  const bool fileAsks = asks(file);
  const bool rowAsks = asks(row);
  return fileAsks && !rowAsks ? row : file;
}

// The records of both places, an id once; an id ended in either place, or in this run, is
// no record.
QList<CardMoneyRec> Merged(const Places &p) {
  QStringList ids = p.files.keys();
  for (const QString &id : p.rows.keys())
    if (!p.files.contains(id)) ids << id;
  std::sort(ids.begin(), ids.end());
  QList<CardMoneyRec> out;
  for (const QString &id : ids) {
    if (g_ended.contains(id) || p.unread.contains(id)) continue;
    const auto file = p.files.find(id);
    const auto row = p.rows.find(id);
    const bool inFile = file != p.files.end(), inRow = row != p.rows.end();
    if ((inFile && file->rec.state == CardMoneyState::Ended) ||
        (inRow && row->rec.state == CardMoneyState::Ended))
      continue;
    out << (inFile && inRow ? Newer(*file, *row) : inFile ? *file : *row).rec;
  }
  return out;
}

// An ended id's places cleared: the live copy first, the mark that it ended last, so that a
// failure leaves the mark.
void ClearEnded(const Places &p, const QString &id) {
  const auto file = p.files.find(id);
  const auto row = p.rows.find(id);
  const bool fileLive = file != p.files.end() && file->rec.state != CardMoneyState::Ended;
  const bool rowLive = row != p.rows.end() && row->rec.state != CardMoneyState::Ended;
  QString error;
  if (fileLive) error = datafolder::RemoveWhole(FileOf(id));
  if (error.isEmpty() && rowLive) error = DropRow(id);
  // A table not read may hold a live row under the file's mark: asked by id before the mark goes.
  if (error.isEmpty() && row == p.rows.end() && !g_tableUnread.isEmpty()) error = DropRow(id);
  // A mark whose row a removal could not reach stays while the table is not the one read before
  // (made anew, by this start or by one since the record was made, or unread): the row may come
  // back with it.
  if (error.isEmpty() && file != p.files.end() && file->rowLeft && row == p.rows.end() &&
      (g_tableMade || RowUnseen(id) || !g_tableUnread.isEmpty()))
    return;
  // So does one a run ended at before its row went, that table away.
  if (error.isEmpty() && file != p.files.end() && !fileLive && row == p.rows.end() && RowUnseen(id)) {
    if (const QString markError = WriteFile(file->rec, NextWritten(), true); !markError.isEmpty())
      db::LogFailure(QStringLiteral("끝난 카드승인 기록에 남은 테이블 기록을 적지 못했습니다: ") + markError);
    return;
  }
  if (error.isEmpty() && file != p.files.end() && !fileLive) error = datafolder::RemoveWhole(FileOf(id));
  if (error.isEmpty() && row != p.rows.end() && !rowLive) error = DropRow(id);
  if (!error.isEmpty())
    db::LogFailure(QStringLiteral("끝난 카드승인 기록을 지우지 못했습니다 (다음 시작 때 다시 지웁니다): ") + error);
}

}  // namespace

static const bool kCardMoneyReset = orv::state::RegisterReset(&ResetCardMoney);

bool SameCardMoney(const CardRetRec &a, const CardRetRec &b) {
  return !a.CmitNo.trimmed().isEmpty() && a.CmitNo.trimmed() == b.CmitNo.trimmed() &&
         a.CmitDate.trimmed() == b.CmitDate.trimmed() && a.Gum == b.Gum &&
         a.MeipCode.trimmed() == b.MeipCode.trimmed();
}

bool SameApprovalDay(const QString &a, const QString &b) {
  const QString x = a.trimmed(), y = b.trimmed();
  if (x.isEmpty() || y.isEmpty()) return false;
  // A two-digit year is of the other date's century; a text that is no day is compared as it is.
  const QString dx = ApprovalDay(x, y.size() == 8 ? y.left(4).toInt() : 0);
  const QString dy = ApprovalDay(y, x.size() == 8 ? x.left(4).toInt() : 0);
  if (dx.isEmpty() || dy.isEmpty()) return x == y;
  return dx == dy;
}

bool RequestCancels(const CardMoneyRec &request, const CardRetRec &approval) {
  return request.kind == CardMoneyKind::Request && request.cancelRequest &&
         !request.cancelsNo.isEmpty() && request.cancelsNo == approval.CmitNo.trimmed() &&
         request.cancelsDate == approval.CmitDate.trimmed() &&
         money::Abs(request.card.Gum) == money::Abs(approval.Gum) &&
         request.cancelsMeip == approval.MeipCode.trimmed();
}

CardRetRec ApprovalCancelledBy(const CardMoneyRec &r) {
  CardRetRec approval;
  approval.CmitNo = r.cancelsNo.trimmed();
  approval.CmitDate = r.cancelsDate.trimmed();
  approval.MeipCode = r.cancelsMeip.trimmed();
  return approval;
}

bool CancellationInDoubt(const CardMoneyRec &r, const CardRetRec &approval, CardPlace place) {
  const QString no = approval.CmitNo.trimmed();
  return r.kind == CardMoneyKind::Request && r.cancelRequest && r.refundRequest &&
         r.state != CardMoneyState::Saving && r.place == place && !no.isEmpty() && r.cancelsNo.trimmed() == no &&
         r.cancelsDate.trimmed() == approval.CmitDate.trimmed() &&
         r.cancelsMeip.trimmed() == approval.MeipCode.trimmed();
}

QList<CardMoneyRec> CancellationsInDoubt(const CardRetRec &approval, CardPlace place) {
  QList<CardMoneyRec> out;
  for (const CardMoneyRec &r : g_money)
    if (CancellationInDoubt(r, approval, place)) out << r;
  return out;
}

Currency MoneyInDoubt(const CardRetRec &approval) { return MoneyInDoubt(approval, g_money); }

Currency MoneyInDoubt(const CardRetRec &approval, const QList<CardMoneyRec> &records) {
  Currency out;
  for (const CardMoneyRec &r : records)
    if (CancellationInDoubt(r, approval)) out = money::operator+(out, money::Abs(r.card.Gum));
  return out;
}

QDateTime InDoubtSince(const CardRetRec &approval) { return InDoubtSince(approval, g_money); }

QDateTime InDoubtSince(const CardRetRec &approval, const QList<CardMoneyRec> &records) {
  QDateTime first;
  for (const CardMoneyRec &r : records)
    if (CancellationInDoubt(r, approval) && r.givenAt.isValid() && (!first.isValid() || r.givenAt < first))
      first = r.givenAt;
  return first;
}

bool SameRefundRequest(const CardMoneyRec &a, const CardMoneyRec &b) {
  return a.kind == CardMoneyKind::Request && b.kind == CardMoneyKind::Request && a.refundRequest &&
         b.refundRequest && a.place == b.place &&
         (a.owner == b.owner || a.owner.isEmpty() || b.owner.isEmpty()) &&
         !a.cancelsNo.isEmpty() && a.cancelsNo == b.cancelsNo && a.cancelsDate == b.cancelsDate &&
         money::Abs(a.card.Gum) == money::Abs(b.card.Gum) && a.cancelsMeip == b.cancelsMeip;
}

QString CardMoneyFolder() { return datafolder::Path(QStringLiteral("KeptApprovals")); }

QList<CardMoneyRec> &CardMoney() { return g_money; }

CardMoneyRec *FindCardMoney(const QString &id) {
  for (CardMoneyRec &r : g_money)
    if (r.id == id) return &r;
  return nullptr;
}

CardMoneyRec *FindCardMoney(const CardRetRec &card, CardMoneyKind kind) {
  for (CardMoneyRec &r : g_money)
    if (r.kind == kind && SameCardMoney(r.card, card)) return &r;
  return nullptr;
}

QString WriteCardMoney(CardMoneyRec &rec) {
  if (rec.id.isEmpty()) rec.id = NewId();
  if (!rec.givenAt.isValid()) rec.givenAt = clock::Now();
  rec.card.CardNo = MaskCardNo(rec.card.CardNo.trimmed());
  if (CardMoneyRec *had = FindCardMoney(rec.id)) {
    const bool screen = had->ofTheScreen;
    *had = rec;
    had->ofTheScreen = screen || rec.ofTheScreen;
  } else {
    g_money.append(rec);
  }
  const int64_t written = NextWritten();
  const QString fileError = WriteFile(rec, written);
  g_ended.remove(rec.id);
  if (fileError.isEmpty()) {
    // A row left behind is older than the file: the start takes the file.
    if (g_inTable.contains(rec.id) && TableRefusal().isEmpty()) {
      const QString stale = DropRow(rec.id);
      if (!stale.isEmpty()) db::LogFailure(QStringLiteral("카드승인 보관 테이블의 이전 기록: ") + stale);
    }
    return {};
  }
  // A request the folder refuses is not sent, so no money waits on it; money the network
  // moved is never left without its record.
  if (rec.kind == CardMoneyKind::Request || rec.kind == CardMoneyKind::ReceiptRequest ||
      !TableRefusal().isEmpty())
    return fileError;
  const QString rowError = WriteRow(rec, written);
  if (!rowError.isEmpty()) return fileError + QStringLiteral("; ") + rowError;
  db::LogFailure(QStringLiteral("카드승인 기록을 폴더에 쓰지 못해 POS 데이터베이스에 보관합니다: ") +
                 CardMoneyText(rec) + " (" + fileError + ")");
  return {};
}

namespace {

// The ended mark rewritten to say its row was not reached, so that it stays until that row
// goes; when it cannot be, the mark as it was stands (logged).
void LeaveRowMark(const CardMoneyRec &ended) {
  if (const QString markError = WriteFile(ended, NextWritten(), true); !markError.isEmpty())
    db::LogFailure(QStringLiteral("끝난 카드승인 기록에 남은 테이블 기록을 적지 못했습니다: ") + markError);
}

// Where the folder and the POS database both hold the record, a removal is two steps: it ends
// first where it can be written, so that a run ending between the steps leaves it ended and
// never a live copy of money a chit holds. Empty when it ended; else what failed.
QString RemoveFromBoth(const CardMoneyRec &ended) {
  const QString &id = ended.id;
  const auto stop = [](const char *step) { return g_removalHook && g_removalHook(step); };
  const QString markError = WriteFile(ended, NextWritten());
  if (markError.isEmpty()) {
    if (stop("marked")) return {};
    if (const QString rowError = DropRow(id); !rowError.isEmpty()) {
      db::LogFailure(QStringLiteral("카드승인 보관 테이블의 기록을 지우지 못해 끝난 기록 파일을 남깁니다: ") +
                     rowError);
      LeaveRowMark(ended);
      return {};
    }
    if (stop("one left")) return {};
    if (const QString fileError = datafolder::RemoveWhole(FileOf(id)); !fileError.isEmpty())
      db::LogFailure(QStringLiteral("끝난 카드승인 기록 파일을 지우지 못했습니다 (다음 시작 때 지웁니다): ") +
                     fileError);
    return {};
  }
  // The folder refuses: the row says it ended, and the file goes after it.
  if (const QString refused = TableRefusal(); !refused.isEmpty()) {
    db::LogFailure(QStringLiteral("카드승인 보관 기록을 끝난 기록으로 남기지 못했습니다: ") + markError + " (" +
                   refused + ")");
    return markError;
  }
  if (const QString rowError = WriteRow(ended, NextWritten()); !rowError.isEmpty()) {
    db::LogFailure(QStringLiteral("카드승인 보관 기록을 끝난 기록으로 남기지 못했습니다: ") + markError + "; " +
                   rowError);
    return markError + QStringLiteral("; ") + rowError;
  }
  if (stop("marked")) return {};
  if (const QString fileError = datafolder::RemoveWhole(FileOf(id)); !fileError.isEmpty()) {
    db::LogFailure(QStringLiteral("카드승인 보관 파일을 지우지 못해 POS 데이터베이스에 끝난 기록으로 남깁니다: ") +
                   fileError);
    return {};
  }
  if (stop("one left")) return {};
  if (const QString rowError = DropRow(id); !rowError.isEmpty())
    db::LogFailure(QStringLiteral("끝난 카드승인 보관 기록을 지우지 못했습니다 (다음 시작 때 지웁니다): ") + rowError);
  return {};
}

}  // namespace

QString RemoveCardMoney(const QString &id) {
  if (id.isEmpty()) return {};
  CardMoneyRec ended;
  if (const CardMoneyRec *r = FindCardMoney(id)) ended = *r;
  ended.id = id;
  ended.state = CardMoneyState::Ended;
  for (qsizetype i = 0; i < g_money.size(); ++i)
    if (g_money[i].id == id) g_money.removeAt(i--);
  g_saves.remove(id);
  g_prestamped.remove(id);
  g_ended.insert(id);  // whatever its places say, this run never reads it back
  // The table that may hold the record's row is away: the file itself becomes the mark that it
  // ended, replaced whole, so that the table's return brings nothing back.
  if (RowUnseen(id)) {
    if (const QString markError = WriteFile(ended, NextWritten(), true); markError.isEmpty()) {
      if (const QString rowError = DropRow(id); !rowError.isEmpty())
        db::LogFailure(QStringLiteral("카드승인 보관 테이블의 기록을 지우지 못해 끝난 기록 파일을 남깁니다: ") +
                       rowError);
      return {};
    }
  }
  if ((g_inTable.contains(id) || !g_tableUnread.isEmpty()) && QFileInfo::exists(FileOf(id)))
    return RemoveFromBoth(ended);
  // In one place, the removal is one step.
  const QString fileError = datafolder::RemoveWhole(FileOf(id));
  if (fileError.isEmpty()) {
    const QString rowError = DropRow(id);
    if (rowError.isEmpty()) return {};
    // The row would come back at the next start: a file says it ended, until the row goes.
    const QString markError = WriteFile(ended, NextWritten(), true);
    if (markError.isEmpty()) {
      db::LogFailure(QStringLiteral("카드승인 보관 테이블의 기록을 지우지 못해 끝난 기록 파일을 남깁니다: ") +
                     rowError);
      return {};
    }
    db::LogFailure(QStringLiteral("카드승인 보관 기록을 지우지도 끝난 기록으로 남기지도 못했습니다: ") +
                   rowError + "; " + markError);
    return rowError + QStringLiteral("; ") + markError;
  }
  // The folder that refused the unlink would refuse a rewrite too: the POS database says it
  // ended, and the next start drops the file.
  if (const QString refused = TableRefusal(); !refused.isEmpty()) {
    db::LogFailure(QStringLiteral("카드승인 보관 파일을 지우지 못했습니다: ") + fileError + " (" + refused + ")");
    return fileError;
  }
  const QString rowError = WriteRow(ended, NextWritten());
  if (rowError.isEmpty()) {
    db::LogFailure(QStringLiteral("카드승인 보관 파일을 지우지 못해 POS 데이터베이스에 끝난 기록으로 남깁니다: ") +
                   fileError);
    return {};
  }
  db::LogFailure(QStringLiteral("카드승인 보관 파일을 지우지도 끝난 기록으로 남기지도 못했습니다: ") +
                 fileError + "; " + rowError);
  return fileError + QStringLiteral("; ") + rowError;
}

QStringList CardMoneyIds() {
  QStringList ids;
  for (const CardMoneyRec &r : g_money) ids << r.id;
  return ids;
}

void SetRemovalHook(std::function<bool(const char *step)> hook) { g_removalHook = std::move(hook); }

CardMoneyRead ReadCardMoneyFolder() {
  const Places places = ReadPlaces();
  return {Merged(places), places.damaged, g_tableUnread};
}

QString CardMoneyTableUnread() { return g_tableUnread; }

QStringList LoadCardMoney() {
  // Made here, as the login makes its tables, so that a later read that misses it knows it
  // was taken away. A database that refuses now leaves the read to say so.
  if (TableRefusal().isEmpty()) {
    try {
      g_tableMade = !schema::ExistsTable(goDbPos, kTable);
      if (g_tableMade) schema::CreateTable(goDbPos, kTable);
      else EnsureAddedColumns();
      g_tableSeen = true;
    } catch (const db::DbError &e) {
      db::LogFailure(QStringLiteral("카드승인 보관 테이블을 만들지 못했습니다: ") + e.Description);
    }
  }
  // A table missing at a start that had it before was taken away.
  bool noted = false;
  {
    QFile note(TableNote());
    if (note.open(QIODevice::ReadOnly)) {
      noted = true;
      g_awaySince = note.readAll().trimmed().toLongLong();
    }
  }
  const int64_t wasAway = g_awaySince;
  if (g_tableMade && noted) g_awaySince = clock::Now().toMSecsSinceEpoch();
  const Places places = ReadPlaces();
  QSet<QString> ended;
  for (const QMap<QString, Stored> *m : {&places.files, &places.rows})
    for (const Stored &s : *m)
      if (s.rec.state == CardMoneyState::Ended && !places.unread.contains(s.rec.id)) ended.insert(s.rec.id);
  for (const QString &id : ended) ClearEnded(places, id);  // its money is done
  if (g_awaySince > 0) {
    const QStringList left = QDir(CardMoneyFolder()).entryList({QStringLiteral("*.json")}, QDir::Files);
    if (std::none_of(left.begin(), left.end(), [](const QString &name) { return RowUnseen(name.chopped(5)); }))
      g_awaySince = 0;  // no record of before is left to come back
  }
  // A note not written is written at the next start; until then a table missing is taken for new.
  if (g_tableSeen && (!noted || g_awaySince != wasAway))
    (void)datafolder::WriteWhole(TableNote(), QByteArray::number(qlonglong(g_awaySince)));
  for (const CardMoneyRec &r : Merged(places))
    if (!FindCardMoney(r.id)) g_money.append(r);
  return places.damaged;
}

QString DamagedRecordPlace(const QString &name) {
  if (QDir::isAbsolutePath(name) || name.startsWith(QStringLiteral("POS "))) return name;
  return CardMoneyFolder() + QLatin1Char('/') + name;
}

QString BeginCardRequest(bool cancel, orv::Currency amount, const QString &maskedCard,
                         const QString &cancelsNo, const QString &cancelsDate,
                         const CardRequestFor &context) {
  CardMoneyRec r;
  r.kind = context.cashReceipt ? CardMoneyKind::ReceiptRequest : CardMoneyKind::Request;
  r.cancelRequest = cancel;
  r.place = context.place;
  r.owner = context.owner;
  r.ownerPos = r.owner.isEmpty() ? 0 : context.ownerPos;
  r.cancelsMeip = context.cancelsMeip.trimmed();
  r.refundRequest = cancel && context.refund;
  r.recalled = context.recalled;
  r.card.Gum = amount;
  r.card.CardNo = maskedCard;
  r.cancelsNo = cancelsNo.trimmed();
  r.cancelsDate = cancelsDate.trimmed();
  r.wrkDate = clock::Now().toString(QStringLiteral("yyyyMMdd"));
  // Sent again, a refund in doubt is one record: its answer's record replaces it at once.
  g_doubtTaken.reset();
  for (const CardMoneyRec &had : g_money)
    if (had.state != CardMoneyState::Saving && SameRefundRequest(had, r)) {
      g_doubtTaken = had;
      r.id = had.id;
      if (r.owner.isEmpty()) r.owner = had.owner;
      if (r.owner == had.owner && r.ownerPos == 0) r.ownerPos = had.ownerPos;
      break;
    }
  const QString error = WriteCardMoney(r);
  if (!error.isEmpty()) {
    db::LogFailure(QStringLiteral("카드요청 기록 실패: ") + error);
    if (g_doubtTaken) {
      // Its file was not replaced: the doubt stands as it was.
      *FindCardMoney(r.id) = *g_doubtTaken;
      g_doubtTaken.reset();
    } else {
      RemoveCardMoney(r.id);
    }
    return {};
  }
  g_request = r.id;
  g_lastRequest = r;
  return r.id;
}

const CardMoneyRec *DoubtSentAgain() {
  return g_doubtTaken && !g_request.isEmpty() ? &*g_doubtTaken : nullptr;
}

QString CardRequestInFlight() { return g_request; }

const CardMoneyRec &LastCardRequest() { return g_lastRequest; }

void EndCardRequest(const QString &id, bool unanswered) {
  if (id.isEmpty()) return;
  std::optional<CardMoneyRec> doubt;
  if (g_request == id) {
    g_request.clear();
    doubt.swap(g_doubtTaken);
  }
  CardMoneyRec *r = FindCardMoney(id);
  // The network may have charged or refunded the card: the request stays for the cashier.
  if (!r || unanswered ||
      (r->kind != CardMoneyKind::Request && r->kind != CardMoneyKind::ReceiptRequest))
    return;
  if (!doubt) {
    RemoveCardMoney(id);
    return;
  }
  // Answered without a refund: the doubt it was sent for stays, for the opener to settle.
  CardMoneyRec back = *doubt;
  const QString error = WriteCardMoney(back);
  if (!error.isEmpty()) db::LogFailure(QStringLiteral("카드요청 기록: ") + error);
}

void HoldInNextSave(const QString &id) {
  if (!id.isEmpty()) g_saves.insert(id);
}

QList<CardMoneyRec> HeldInNextSave() {
  QList<CardMoneyRec> out;
  for (const QString &id : g_saves)
    if (const CardMoneyRec *r = FindCardMoney(id)) out << *r;
  return out;
}

namespace {

// A return chit of a recalled sale that books card money: whatever approval it carries, the
// sale's refund of r's return is what it books (two chits returned by Del are two sales).
bool BooksReturnOf(const SavingChit &chit, const CardMoneyRec &r) {
  return chit.returns.any() && chit.card < Currency() &&
         (chit.returns.owner.isEmpty() || r.owner.isEmpty() || r.owner == chit.returns.owner);
}

}  // namespace

bool RefundOfApproval(const CardMoneyRec &r, const CardRetRec &approval) {
  return r.kind == CardMoneyKind::Refund && r.place == CardPlace::Return && !r.cancelsNo.isEmpty() &&
         r.cancelsNo == approval.CmitNo.trimmed() && r.cancelsDate == approval.CmitDate.trimmed() &&
         r.card.MeipCode.trimmed() == approval.MeipCode.trimmed();
}

bool RefundOfSale(const CardMoneyRec &r, const CardRetRec &sale) {
  return RefundOfApproval(r, sale) && money::Abs(r.card.Gum) == money::Abs(sale.Gum);
}

bool ChitHoldsIdentity(const CardMoneyRec &r, const SavingChit &chit) {
  if (r.kind == CardMoneyKind::CashReceipt || r.kind == CardMoneyKind::ReceiptRequest ||
      chit.cmitNo.trimmed().isEmpty())
    return false;
  CardRetRec held;
  held.CmitNo = chit.cmitNo;
  held.CmitDate = chit.cmitDate;
  held.Gum = chit.card;
  held.MeipCode = chit.company;
  if (r.kind != CardMoneyKind::Request)
    return SameCardMoney(r.card, held) ||
           (BooksReturnOf(chit, r) && RefundOfSale(r, chit.returns.sale));
  return r.refundRequest && chit.card < Currency() &&
         (RequestCancels(r, held) ||
          (BooksReturnOf(chit, r) && r.place == CardPlace::Return && RequestCancels(r, chit.returns.sale)));
}

namespace {

// The records the chit's save stamps, taken from saves (which keeps them alone): the ones held for
// it and every other of the identity it books, less what it does not hold.
QStringList StampedBy(const SavingChit &chit, QSet<QString> &saves) {
  // One money movement, one booking: whatever else records it ends with this save.
  for (const CardMoneyRec &r : g_money)
    if (!saves.contains(r.id) && ChitHoldsIdentity(r, chit)) saves.insert(r.id);
  QStringList out;
  for (const QString &id : QSet<QString>(saves)) {
    CardMoneyRec *r = FindCardMoney(id);
    // Only what the chit really holds is stamped, and so removed once it is saved (a cash
    // receipt is held only when its money row goes with the chit).
    if (!r || (r->kind != CardMoneyKind::CashReceipt && !ChitHoldsIdentity(*r, chit) &&
               (r->card.CmitNo.trimmed() != chit.cmitNo.trimmed() || r->card.Gum != chit.card ||
                r->card.MeipCode.trimmed() != chit.company.trimmed()))) {
      saves.remove(id);
      continue;
    }
    out << id;
  }
  out.sort();
  return out;
}

CardMoneyRec Stamped(const CardMoneyRec &r, const SavingChit &chit) {
  CardMoneyRec stamped = r;
  stamped.state = CardMoneyState::Saving;
  stamped.savingDate = chit.date;
  stamped.savingNo = chit.no;
  stamped.savingPos = chit.posNo;
  stamped.savingPosOnly = chit.posOnly;
  return stamped;
}

// Alike in every field the file keeps but the number.
bool SameButNumber(CardMoneyRec a, CardMoneyRec b) {
  a.savingNo = b.savingNo = 0;
  return ToObject(a, 0) == ToObject(b, 0);
}

// Memory as WriteCardMoney leaves it, for a record written by other means.
void Remember(const CardMoneyRec &rec) {
  if (CardMoneyRec *had = FindCardMoney(rec.id)) {
    const bool screen = had->ofTheScreen;
    *had = rec;
    had->ofTheScreen = screen || rec.ofTheScreen;
  }
}

}  // namespace

void PrestampCardMoneySaving(const SavingChit &chit) {
  QSet<QString> saves = g_saves;
  for (const QString &id : StampedBy(chit, saves)) {
    const CardMoneyRec *r = FindCardMoney(id);
    // A cash receipt's start asks by its own road; a row the table keeps goes with a whole write.
    if (!r || r->kind == CardMoneyKind::CashReceipt || r->kind == CardMoneyKind::ReceiptRequest ||
        g_inTable.contains(id))
      continue;
    CardMoneyRec stamped = Stamped(*r, chit);
    stamped.savingNo = 0;
    QByteArray text = QJsonDocument(ToObject(stamped, NextWritten())).toJson();
    const qint64 at = MakeNumberRoom(text);
    if (at < 0) continue;
    g_prestamped.remove(id);
    // Not written: the stamp under the turn writes it whole, and says what failed.
    if (!datafolder::WriteWhole(FileOf(id), text).isEmpty()) continue;
    g_saves.insert(id);
    g_ended.remove(id);
    Remember(stamped);
    g_prestamped.insert(id, {at, stamped});
  }
}

QString StampCardMoneySaving(const SavingChit &chit) {
  const QStringList ids = StampedBy(chit, g_saves);
  // Stamped before the number for a chit that no longer holds it: kept again.
  for (const QString &id : g_prestamped.keys()) {
    if (ids.contains(id)) continue;
    CardMoneyRec back = g_prestamped.take(id).rec;
    back.state = CardMoneyState::Kept;
    back.savingDate.clear();
    back.savingPos = -1;
    back.savingPosOnly = false;
    if (const QString error = WriteCardMoney(back); !error.isEmpty())
      db::LogFailure(QStringLiteral("카드승인 기록: ") + error);
  }
  for (const QString &id : ids) {
    CardMoneyRec stamped = Stamped(*FindCardMoney(id), chit);
    // Saved without its stamp, a chit would hold money the file still calls unbooked: the
    // next start would offer it again. Stamped before the turn, the number alone is written
    // here; the main commit comes after it, so a start that finds none was not saved.
    QString error;
    const auto pre = g_prestamped.constFind(id);
    if (pre != g_prestamped.cend() && SameButNumber(pre->rec, stamped)) {
      error = datafolder::WriteInPlace(FileOf(id), pre->at,
                                       QByteArray::number(stamped.savingNo).rightJustified(kNumberRoom, ' '));
      if (error.isEmpty()) Remember(stamped);
    } else {
      error = WriteCardMoney(stamped);
    }
    if (!error.isEmpty()) {
      db::LogFailure(QStringLiteral("카드승인 저장 표시 실패: ") + error);
      return error;
    }
  }
  return {};
}

void EndCardMoneySave(bool saved, bool unknown) {
  const QSet<QString> ids = g_saves;
  g_saves.clear();
  g_prestamped.clear();
  for (const QString &id : ids) {
    CardMoneyRec *r = FindCardMoney(id);
    if (!r || r->state != CardMoneyState::Saving) continue;
    if (saved) {
      RemoveCardMoney(id);  // a file that stays is ended, or keeps its stamp for the start
    } else if (!unknown) {
      CardMoneyRec back = *r;
      back.state = CardMoneyState::Kept;
      back.savingDate.clear();
      back.savingNo = 0;
      back.savingPos = -1;
      back.savingPosOnly = false;
      const QString error = WriteCardMoney(back);
      if (!error.isEmpty()) db::LogFailure(QStringLiteral("카드승인 기록: ") + error);
    }
  }
}

QString CardMoneyText(const CardMoneyRec &r) {
  const CardRetRec &a = r.card;
  // A cancellation names the receipt it cancels.
  const QString cancels = r.cancelsNo.isEmpty() ? QString()
                                                : QStringLiteral("  취소한 승인번호 : ") + r.cancelsNo +
                                                      QStringLiteral("  승인일자 : ") + r.cancelsDate;
  if (r.kind == CardMoneyKind::CashReceipt)
    return QStringLiteral("현금영수증 승인번호 : ") + a.CmitNo.trimmed() + QStringLiteral("  승인일자 : ") +
           a.CmitDate.trimmed() + QStringLiteral("  금액 : ") + FmtAmt(a.Gum, 0) + cancels;
  if (r.kind == CardMoneyKind::ReceiptRequest)
    return (r.cancelRequest ? QStringLiteral("현금영수증 취소 ") : QStringLiteral("현금영수증 발행 ")) +
           QStringLiteral("요청시각 : ") + r.givenAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral("  금액 : ") + FmtAmt(a.Gum, 0) +
           (r.cancelRequest && !r.cancelsNo.isEmpty()
                ? QStringLiteral("  취소할 승인번호 : ") + r.cancelsNo + QStringLiteral("  승인일자 : ") +
                      r.cancelsDate
                : QString());
  if (r.kind == CardMoneyKind::Request) {
    QString text = QStringLiteral("요청시각 : ") + r.givenAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                   QStringLiteral("  금액 : ") + FmtAmt(a.Gum, 0) +
                   (a.CardNo.trimmed().isEmpty()
                        ? QString()
                        : QStringLiteral("  카드번호 : ") + MaskCardNo(a.CardNo.trimmed()));
    // A cancellation names what it cancels, a refund whose return or collection it is, and a
    // collection's charge its partner.
    if (r.cancelRequest && !r.cancelsNo.isEmpty())
      text += QStringLiteral("  취소할 승인번호 : ") + r.cancelsNo + QStringLiteral("  승인일자 : ") +
              r.cancelsDate +
              (r.cancelsMeip.isEmpty() ? QString() : QStringLiteral("  카드사 : ") + r.cancelsMeip);
    if ((r.refundRequest || r.place == CardPlace::Collection) && !r.owner.isEmpty())
      text += (r.place == CardPlace::Collection ? QStringLiteral("  거래처 : ")
                                                 : QStringLiteral("  반품한 전표 : ")) +
              r.owner;
    return text;
  }
  return QStringLiteral("카드승인번호 : ") + a.CmitNo.trimmed() + QStringLiteral("  승인일자 : ") +
         a.CmitDate.trimmed() + QStringLiteral("  승인금액 : ") + FmtAmt(a.Gum, 0) +
         // An approval typed in by the cashier, or read by the agent itself, names no card.
         (a.CardNo.trimmed().isEmpty()
              ? QString()
              : QStringLiteral("  카드번호 : ") + MaskCardNo(a.CardNo.trimmed()));
}

Holder NumberHolder(const QList<HolderStep> &steps) {
  bool unknown = false;
  for (const HolderStep &step : steps) {
    Holder h = step.ask();
    if (h.yes() || (h.cannotTell() && step.decisive)) return h;
    unknown = unknown || h.cannotTell();
  }
  return {unknown ? Saved::CannotTell : Saved::No, {}, false};
}

HolderStep KeptHolder(const QString &askerId, std::function<bool(const CardMoneyRec &)> holds,
                      std::function<bool(const CardMoneyRec &)> own, const QString &words) {
  return {[=]() -> Holder {
            for (const CardMoneyRec &r : g_money)
              if (r.id != askerId && holds(r)) return {Saved::Yes, words + CardMoneyText(r), !own || !own(r)};
            return {};
          },
          false};
}

HolderStep RowHolder(std::function<SavedAnswer()> ask, bool another,
                     std::function<QString(const SavedRow &)> words) {
  return {[=]() -> Holder {
            const SavedAnswer a = ask();
            if (!a.yes()) return {a.saved, {}, false};
            return {Saved::Yes, words ? words(a.row) : SavedChitText(a.row), another};
          },
          false};
}

void ResetCardMoney() {
  g_money.clear();
  g_inTable.clear();
  g_ended.clear();
  g_setAside.clear();
  g_tableUnread.clear();
  g_tableSeen = false;
  g_tableMade = false;
  g_awaySince = 0;
  g_request.clear();
  g_lastRequest = {};
  g_doubtTaken.reset();
  g_saves.clear();
  g_prestamped.clear();
}

}  // namespace orv::chit
