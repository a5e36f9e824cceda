/*
 * Prints a chit's receipt or writes it to a text file. Print_Zerdo and Print_File follow the same
 * path: options and settings are read, prepare fills a ReceiptData from the database or from the
 * records in memory, fillCommon and attachReaders add the rest, and BuildReceipt sends the result
 * to a printer or file sink. PrintSavedReceipt prints a stored file when one exists and builds the
 * receipt anew otherwise. The global chit, customer and goods records are rewritten along the way,
 * so callers that need the old ones must save them first.
 */
#include "print/receipt.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <cstdio>
#include <stdexcept>

#include "chit/chit_numbers.h"
#include "chit/records.h"
#include "core/application.h"
#include "core/card_ret.h"
#include "core/globals.h"
#include "core/state.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/datafolder.h"
#include "platform/db.h"
#include "platform/settings_store.h"
#include "print/receipt_reprint.h"
#include "print/receipt_text.h"
#include "chit/sale_state.h"

// The value returned by the latest BuildReceipt that succeeded; a failed one leaves the earlier
// value in place.
QString gsReceiptIdNo;

// This and the next two functions give code outside orv::print the same calculations under global
// names.
orv::Currency ProRataPoints(orv::Currency amount, orv::Currency base, orv::Currency scale) {
  return orv::print::ProRataPoints(amount, base, scale);
}
orv::Currency ProRataAmount(orv::Currency amount, orv::Currency base, orv::Currency scale) {
  return orv::print::ProRataAmount(amount, base, scale);
}
QString VanName(int32_t van) { return orv::print::VanName(van); }

namespace orv::print {
namespace {

// A column that is not in the result gives an empty string, and in money below a zero, so one
// reader serves tables with differing columns.
QString text(const db::Recordset &rs, const char *f) {
  const QString name = QString::fromLatin1(f);
  return rs.HasField(name) ? NzStr(rs.Field(name)) : QString();
}
Currency money(const db::Recordset &rs, const char *f) {
  const QString name = QString::fromLatin1(f);
  return rs.HasField(name) ? NzCur(rs.Field(name)) : Currency();
}
int32_t whole(const db::Recordset &rs, const char *f) { return int32_t(money(rs, f).RoundToInt()); }

// Keys compare as the option readers compare them: without case or trailing blanks.
QString optionKey(const QString &k) {
  // "PosCardCnt  " and "poscardcnt" both become POSCARDCNT. Stored and requested names must both
  // pass through here or they will not match.
  QString s = k;
  while (s.endsWith(' ')) s.chop(1);
  return s.toUpper();
}

// Goods rows, each key read once per receipt through one prepared statement.
class GoodsReader {
 public:
  // gdsBnsPoint: the shop's PosGdsBnsPoint, read with the receipt's options.
  explicit GoodsReader(int32_t gdsBnsPoint) : gdsBnsPoint_(gdsBnsPoint) {}

  // Returns the goods for a key and, on the first read of that key, also loads gtGdsCode. A key
  // without a row is cached as empty goods too, so it is not queried again.
  RcptGoods operator()(Currency key) {
    // A repeated key leaves gtGdsCode at whichever goods were read last. That is why LeaveLast has
    // to set it afterwards.
    if (auto it = goods_.constFind(key.raw()); it != goods_.constEnd()) return *it;
    // Prepared on first use, so a receipt without goods runs no goods query at all.
    if (!st_.IsPrepared()) st_ = goDbMain.Prepare(QStringLiteral("SELECT * FROM GdsCode WHERE GcdKey = ?"));
    st_.Bind(0, BindCur(key));
    db::Recordset rs = st_.Query();
    RcptGoods g;
    // Cleared before the row is read, so that missing goods do not keep the fields of the previous
    // key.
    ClearGdsRecord();
    if (rs.RecordCount() > 0) {
      rs.MoveFirst();
      // As ReadGdsRecord, with the option already in hand instead of a query per row.
      chit::ReadFields(rs, gtGdsCode, chit::Fields<GdsCodeRec>());
      // GcdSss5 counts only while the shop option is 1. It is zeroed before the record is cached,
      // so LeaveLast puts back the same value.
      if (gdsBnsPoint_ != 1) gtGdsCode.GcdSss5 = 0;
    }
    records_.insert(key.raw(), gtGdsCode);
    if (rs.RecordCount() > 0) {
      g.name = text(rs, "GcdName");
      g.kyg = text(rs, "GcdKyg");
      g.barcode = text(rs, "GcdBarcode");
      g.no = money(rs, "GcdNo");
      g.mech = money(rs, "GcdMech");
      g.pSel3 = whole(rs, "GcdPSel3");
    }
    goods_.insert(key.raw(), g);
    return g;
  }

  // gtGdsCode as the receipt leaves it: the last goods line printed.
  void LeaveLast(const ReceiptData &d) {
    // Searches from the end for a line with a goods key, passing over lines whose key is zero. If
    // there is none, gtGdsCode stays as it is.
    for (qsizetype i = d.lines.size() - 1; i >= 0; --i)
      if (!d.lines[i].gdsKey.IsZero()) {
        gtGdsCode = records_.value(d.lines[i].gdsKey.raw());
        return;
      }
  }

 private:
  int32_t gdsBnsPoint_;
  db::Statement st_;
  QHash<qint64, GdsCodeRec> records_;
  QHash<qint64, RcptGoods> goods_;
};

// Adds the check digits, the time and the card and cash-receipt globals. It needs the total in
// d.chit, so prepare has to run first.
void fillCommon(ReceiptData &d) {
  d.checkDigits = ChitBarCheckDigits(d.chit.hab);
  d.now = clock::Now();
  d.extras.cardMsg1 = gsCardPrnMsg1;
  d.extras.cardMsg2 = gsCardPrnMsg2;
  d.extras.cashRcptNo = gsCashRcptNo;
  d.extras.cashRcptCmitNo = gsCashRcptCmitNo;
  d.extras.oneMoaName = gsOneMoaPersonName;
  d.extras.oneMoaPoint = gcOneMoaUsingPoint;
}

// The rows a receipt reads while it is built.
void attachReaders(ReceiptData &d, std::shared_ptr<GoodsReader> goods) {
  // Gives the receipt its shop data at once, but goods and receivables as functions that query
  // only when called. The captured date, partner key and credit are copies of d.chit, so the chit
  // must be filled before this.
  d.shop = ReadShop();
  // The lambda shares ownership of the reader, so the reader lives as long as d does; the caller
  // keeps its own pointer for LeaveLast.
  d.goods = [goods](Currency key) { return (*goods)(key); };
  const QString date = d.chit.date;
  const Currency key = d.chit.trsKey, credit = d.chit.oisang;
  d.receivables = [date, key, credit] { return ReadReceivables(date, key, credit); };
}

// Database errors carry their message as a QString in Description; for other exceptions what() is
// read as UTF-8.
QString errorText(const std::exception &e) {
  if (auto *d = dynamic_cast<const db::DbError *>(&e)) return d->Description;
  return QString::fromUtf8(e.what());
}

}  // namespace

// Gives the yymm suffix of the monthly tables: 20240315 becomes 2403. Table names cannot be bound
// as SQL parameters and the result is joined into the statement text, so anything but eight digits
// throws.
QString MonthOf(const QString &date) {
  if (date.size() != 8 || IsDigits(date) != 1)
    throw db::DbError(db::kErrGeneric, QStringLiteral("날짜가 잘못되었습니다: ") + date);
  return date.mid(2, 4);
}

// Loads all registry rows in one query and picks the options out of memory. An option that is not
// stored comes out as zero or empty text.
RcptOptions ReadReceiptOptions() {
  QHash<QString, std::pair<Currency, QString>> rows;
  try {
    db::Recordset rs = goDbMain.OpenRecordset(QStringLiteral("SELECT RegKey, RegInt, RegChar FROM OrvRegistry"));
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      const QString k = optionKey(NzStr(rs.Field(QStringLiteral("RegKey"))));
      // If two stored names become equal after optionKey, the first row read wins.
      if (!rows.contains(k))
        rows.insert(k, {NzCur(rs.Field(QStringLiteral("RegInt"))), NzStr(rs.Field(QStringLiteral("RegChar")))});
    }
  } catch (...) {
    // The receipt prints with the default options.
    rows.clear();
    orv::LogAndGoOn(std::current_exception(), QStringLiteral("ReadReceiptOptions"));
  }
  auto cur = [&](const char *k) { return rows.value(optionKey(QString::fromLatin1(k))).first; };
  auto num = [&](const char *k) {
    // Dividing the scaled value cuts the fraction instead of rounding it, so 2.7 counts as 2. A
    // number that does not fit 32 bits becomes 0.
    const int64_t w = cur(k).raw() / Currency::kScale;
    return (w < INT32_MIN || w > INT32_MAX) ? 0 : int32_t(w);
  };
  auto chr = [&](const QString &k) { return rows.value(optionKey(k)).second; };
  RcptOptions o;
  o.cardCnt = num("PosCardCnt");
  o.cardFreeze = num("PosCardFreeze");
  o.prnFreeze = num("PosPrnFreeze");
  o.mechDisp = num("PosMechDisp");
  o.dcPrint = num("PosDcPrint");
  o.trsPrtNot = num("SetTrsPrtNot");
  for (int i = 1; i <= 3; ++i) o.heads << chr(QStringLiteral("PosPrnHead%1").arg(i));
  for (int i = 1; i <= 5; ++i) o.msgs << chr(QStringLiteral("PosPrnMsg%1").arg(i));
  o.bnsMnySel = num("PosBnsMnySel");
  o.bnsJumsu = cur("PosBnsJumsu");
  o.bnsGum = cur("PosBnsGum");
  o.bnsMoney = cur("PosBnsMoney");
  o.cstPanPrt = num("PosCstPanPrt");
  o.gdsBnsPoint = num("PosGdsBnsPoint");
  o.prtTjumsu = num("PosPrtTjumsu");
  return o;
}

RcptSettings CurrentReceiptSettings() {
  RcptSettings s;
  s.oiPrnSu = giSetOiPrnSu;
  s.junPrnNone = giSetJunPrnNone;
  s.van = giSetVan;
  s.posNo = giSetPosNo;
  s.onLine = giOnLine;
  // The one setting here that is fetched from the settings store on each call; the others are
  // copied from globals.
  s.misuNotPrn = int32_t(NzCur(settings_store::GetSetting(QStringLiteral("giSetMisuNotPrn"))).RoundToInt());
  return s;
}

// Uses the first row only, and no row gives nullopt. The values go into RcptShop by position, so
// their order must follow its fields.
std::optional<RcptShop> ReadShop() {
  db::Recordset rs = goDbMain.OpenRecordset(QStringLiteral("SELECT * FROM ComCode"));
  if (rs.RecordCount() == 0) return std::nullopt;
  rs.MoveFirst();
  return RcptShop{text(rs, "ComPrtName"), text(rs, "ComTel"),     text(rs, "ComAddr"),   text(rs, "ComSaupNo"),
                  text(rs, "ComPsn"),     text(rs, "ComUptae"), text(rs, "ComJongmok")};
}

// Works out what the partner owes as of the given date. For example, a ledger with 50000 owed and
// 10000 against it gives 40000, and 7000 of chit credit in the month up to that day makes the
// balance 47000. A sum or difference that yields no value becomes zero.
RcptReceivables ReadReceivables(const QString &date, Currency trsKey, Currency chitCredit) {
  const QString yymm = MonthOf(date);
  RcptReceivables r;
  // The month test stands in the join condition, not in WHERE. A partner without ledger rows this
  // month thus still returns a row with number and name, and the empty sums read as zero.
  db::Statement ledger = goDbMain.Prepare(
      QStringLiteral("SELECT B.TcdKey, B.TcdNo, B.TcdName, SUM(A.TmsMiMiji) AS TmsMiMiji, "
                     "SUM(A.TmsMcMisu) AS TmsMcMisu, SUM(A.TmsMcSugum) AS TmsMcSugum "
                     "FROM TrsCode B LEFT JOIN TrsMast") +
      yymm +
      " A ON A.TmsTrsKey = B.TcdKey AND substr(A.TmsDate, 1, 6) = ? WHERE B.TcdKey = ? "
      "GROUP BY B.TcdKey, B.TcdNo, B.TcdName");
  ledger.Bind(0, date.left(6));
  ledger.Bind(1, BindCur(trsKey));
  db::Recordset rs = ledger.Query();
  if (rs.RecordCount() > 0) {
    rs.MoveFirst();
    r.tcdNo = money(rs, "TcdNo");
    r.tcdName = text(rs, "TcdName");
    r.balance = Currency::Sub(money(rs, "TmsMcMisu"), money(rs, "TmsMiMiji")).value_or(Currency());
  }
  // Sums one column over the month's chits of the partner, limited to those with PctJunsong 1. The
  // second parameter is bound only when a valid value is passed, so the condition text must
  // contain a placeholder exactly in that case.
  auto sum = [&](const QString &column, const QString &where, const QVariant &value) {
    db::Statement st = goDbMain.Prepare(QStringLiteral("SELECT SUM(%1) AS s FROM PanChit").arg(column) + yymm +
                                        " WHERE PctTrsKey = ? AND PctJunsong = 1" + where);
    st.Bind(0, BindCur(trsKey));
    if (value.isValid()) st.Bind(1, value);
    db::Recordset s = st.Query();
    if (s.RecordCount() == 0) return Currency();
    s.MoveFirst();
    return NzCur(s.Field(0));
  };
  r.balance = Currency::Add(r.balance, sum("PctOiSang", " AND PctDate <= ?", date)).value_or(Currency());
  // The chit being printed is itself part of the day's sum, so its credit is taken off: 5000 for
  // the day with 2000 on this chit leaves 3000.
  r.dayCredit = Currency::Sub(sum("PctOiSang", " AND PctDate = ?", date), chitCredit).value_or(Currency());
  // Covers the whole month table, with no limit at the chit's date.
  r.collected = sum("PctRGum", " AND PctSss2 = 9", QVariant());
  return r;
}

// Loads a stored chit into d and into the global records at the same time. Returns false when the
// chit does not exist, before any record has been cleared.
bool ReadChitBack(const QString &date, int32_t chitNo, int32_t kind, ReceiptData &d) {
  const QString yymm = MonthOf(date);
  db::Statement head = goDbMain.Prepare(
      QStringLiteral("SELECT A.*, C.TcdNo, C.TcdName, D.PcdNo, D.PcdName FROM PanChit") + yymm +
      " A LEFT JOIN TrsCode C ON A.PctTrsKey = C.TcdKey LEFT JOIN PsnCode D ON A.PctPsnKey = D.PcdKey"
      " WHERE A.PctDate = ? AND A.PctChtNo = ?");
  head.Bind(0, date);
  head.Bind(1, chitNo);
  db::Recordset rs = head.Query();
  if (rs.RecordCount() == 0) return false;
  rs.MoveFirst();
  ClearPanChitRecord();
  // Kind 8 reads no goods, so both the goods records and d.lines are left as they were.
  if (kind != 8) ClearPanGodsRecords();
  ClearPanListRecord();
  ReadPanChitRecord(rs);
  RcptChit &c = d.chit;
  c.date = text(rs, "PctDate");
  c.chtNo = whole(rs, "PctChtNo");
  c.wrtDate = text(rs, "PctWrtdate");
  c.wrtTime = text(rs, "PctWrttime");
  c.hab = money(rs, "PctHab");
  c.gum = money(rs, "PctGum");
  c.buga = money(rs, "PctBuga");
  c.ntx = money(rs, "PctNtx");
  c.rgum = money(rs, "PctRGum");
  c.cgum = money(rs, "PctCGum");
  c.money = money(rs, "PctMoney");
  c.card = money(rs, "PctCard");
  c.oisang = money(rs, "PctOisang");
  c.csobi = money(rs, "PctCSobi");
  c.dcAmt = money(rs, "PctSss4");
  c.cashRcpt = whole(rs, "PctSss5");
  c.trsKey = money(rs, "PctTrsKey");
  c.cstKey = money(rs, "PctCstKey");
  c.cardNo = text(rs, "PctCardNo");
  c.cmitNo = text(rs, "PctCmitNo");
  c.cmitDate = text(rs, "PctCmitDate");
  c.cdComName = text(rs, "PctCDComName");
  c.cdGubun = text(rs, "PctCDGubun");
  c.gamyNo = text(rs, "PctGaMyNo");
  d.partnerNo = money(rs, "TcdNo");
  d.partnerName = text(rs, "TcdName");
  d.staffNo = money(rs, "PcdNo");
  d.staffName = text(rs, "PcdName");

  // A customer who is gone prints as an empty record, never as someone else.
  d.cst = RcptCustomer{};
  // The lookup fills gtCstCode, which is then copied into d field by field in the order
  // RcptCustomer declares them.
  if (ReadCstRecordByKey(c.cstKey)) {
    const CstCodeRec &r = gtCstCode;
    d.cst = RcptCustomer{r.CcdKey, r.CcdNo, r.CcdBarcode, r.CcdName, r.CcdJumsu, r.CcdZerdo, r.CcdTjumsu};
  }
  if (kind != 8) {
    d.lines.clear();
    db::Statement goods = goDbMain.Prepare(QStringLiteral("SELECT * FROM PanGods") + yymm +
                                           " WHERE PcgDate = ? AND PcgChtNo = ? ORDER BY PcgSeqNo");
    goods.Bind(0, date);
    goods.Bind(1, chitNo);
    db::Recordset gr = goods.Query();
    // Stops at kMaxChitLines even if more rows are stored. The global goods records count from 1,
    // hence the size plus one before the line is appended.
    for (gr.MoveFirst(); !gr.Eof() && d.lines.size() < kMaxChitLines; gr.MoveNext()) {
      ReadPanGodsRecord(gr, int(d.lines.size()) + 1);
      d.lines.append({money(gr, "PcgGdsKey"), money(gr, "PcgSu"), money(gr, "PcgDanga"), money(gr, "PcgGum"),
                      whole(gr, "PcgTax")});
    }
  }
  d.list = RcptList{};
  db::Statement list = goDbMain.Prepare(QStringLiteral("SELECT * FROM PanList") + yymm +
                                        " WHERE PclDate = ? AND PclChtNo = ?");
  list.Bind(0, date);
  list.Bind(1, chitNo);
  db::Recordset lr = list.Query();
  if (lr.RecordCount() > 0) {
    lr.MoveFirst();
    ReadPanListRecord(lr);
    // The column numbers have two digits, PclGum01 to PclGum10, and fill gum[1] to gum[10]; index
    // 0 is not used here.
    for (int i = 1; i <= 10; ++i)
      d.list.gum[i] = money(lr, QStringLiteral("PclGum%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData());
    d.list.jaSangPum = money(lr, "PclJaSangPum");
    d.list.taSangPum = money(lr, "PclTaSangPum");
    d.list.sss1 = whole(lr, "PclSss1");
    d.list.sss2 = whole(lr, "PclSss2");
  }
  return true;
}

}  // namespace orv::print

namespace {

using namespace orv::print;

// The receipt's data: read back, or the records in memory.
bool prepare(const QString &chitDate, int32_t chitNo, int32_t kind, int16_t readChit, ReceiptData &d) {
  d.kind = kind;
  if (readChit == 1) {
    if (!ReadChitBack(chitDate, chitNo, kind, d)) return false;
  } else {
    ReceiptFromRecords(d);
    d.partnerNo = gcTcdNo;
    d.partnerName = gsTcdName;
    d.staffNo = gcPcdNo;
    d.staffName = gsPcdName;
  }
  return true;
}

}  // namespace

// Builds the receipt on the printer. A chit that is not found ends the call silently. Errors while
// building are reported here and not passed on, but errors from prepare, such as a malformed date,
// reach the caller.
void Print_Zerdo(const QString &chitDate, int32_t chitNo, int32_t kind, int16_t readChit) {
  const RcptOptions opt = ReadReceiptOptions();
  const RcptSettings set = CurrentReceiptSettings();
  ReceiptData d;
  if (!prepare(chitDate, chitNo, kind, readChit, d)) return;
  fillCommon(d);
  try {
    auto goods = std::make_shared<GoodsReader>(opt.gdsBnsPoint);
    attachReaders(d, goods);
    PrinterOut out;
    gsReceiptIdNo = BuildReceipt(d, opt, set, out);
    // Comes after BuildReceipt, because only then has the reader seen the goods keys of the lines.
    goods->LeaveLast(d);
    ReceiptToRecords(d, readChit == 1);
  } catch (const std::exception &e) {
    // The records are written back after a failure too, and before the error box opens.
    ReceiptToRecords(d, readChit == 1);
    const QString title = QStringLiteral("프린트실패(Print_Zerdo)");
    orv::ReportError(e, title, errorText(e));
  }
}

// Builds the receipt in memory and stores it as the chit's file. Failing to create the folder
// throws to the caller, while later errors are reported here.
void Print_File(const QString &chitDate, int32_t chitNo, int32_t kind, int16_t readChit) {
  const RcptOptions opt = ReadReceiptOptions();
  const RcptSettings set = CurrentReceiptSettings();
  ReceiptData d;
  if (!prepare(chitDate, chitNo, kind, readChit, d)) return;
  // Taken from the loaded chit, not from the arguments, which are not used when the receipt comes
  // from memory.
  const QString path = ReceiptFilePath(d.chit.date, d.chit.chtNo);
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder))
    throw std::runtime_error((QStringLiteral("폴더를 만들 수 없습니다: ") + folder).toStdString());
  fillCommon(d);
  // The text goes to a temporary name first and takes the final name only once it is completely
  // written, so a reader of the final path does not meet a partial receipt.
  const QString temp = path + QStringLiteral(".tmp");
  try {
    auto goods = std::make_shared<GoodsReader>(opt.gdsBnsPoint);
    attachReaders(d, goods);
    FileOut out;
    gsReceiptIdNo = BuildReceipt(d, opt, set, out);
    goods->LeaveLast(d);
    ReceiptToRecords(d, readChit == 1);
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out.bytes) != out.bytes.size() || !f.flush())
      throw std::runtime_error((QStringLiteral("영수증 파일을 쓸 수 없습니다: ") + path + " (" + f.errorString() + ")").toStdString());
    f.close();
    // On POSIX systems std::rename replaces an existing file in one step, whereas QFile::rename
    // refuses when the target exists. The error state is checked after closing, before the new
    // file takes the place of the old one.
    if (f.error() != QFileDevice::NoError || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
      throw std::runtime_error((QStringLiteral("영수증 파일을 쓸 수 없습니다: ") + path).toStdString());
  } catch (const std::exception &e) {
    ReceiptToRecords(d, readChit == 1);
    // Neither a half file nor an older receipt of the chit may be printed for it later.
    QFile::remove(temp);
    QFile::remove(path);
    const QString title = QStringLiteral("프린트실패(Print_File)");
    orv::ReportError(e, title, errorText(e));
  }
}

// Prefers the stored file, in which case kind and readChit play no part. A failure to print the
// file is logged and thrown on; a receipt built anew goes through Print_Zerdo, which reports build
// errors itself.
void PrintSavedReceipt(const QString &chitDate, int32_t chitNo, int32_t kind, int16_t readChit, int16_t reprint) {
  const QString path = ReceiptFilePath(chitDate, chitNo);
  if (QFileInfo::exists(path)) {
    // The caller shows the failure; the day's log keeps it, as for a receipt built anew.
    try {
      PrintReceiptFile(path, reprint);
    } catch (const std::exception &) {
      orv::LogAndGoOn(std::current_exception(), QStringLiteral("프린트실패(PrintReceiptFile)"));
      throw;
    }
  } else {
    Print_Zerdo(chitDate, chitNo, kind, readChit);
  }
}

namespace orv::state {
// Returns the receipt state to its starting value, so that no number from an earlier receipt
// remains.
void ResetReceiptState() { gsReceiptIdNo.clear(); }
}  // namespace orv::state

namespace {
// The initializer is there for its side effect: it registers the reset during static
// initialization, without any call from the rest of the program.
const bool kReceiptReset = orv::state::RegisterReset(&orv::state::ResetReceiptState);
}
