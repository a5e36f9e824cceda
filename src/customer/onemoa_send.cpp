/*
 * Sends a sale or its cancellation to the service line by line and records the outcome on the chit
 * in both databases. SendReport builds each address, passes it to SendOneMoaChit and logs the
 * result, while the two Mark functions write the state flag and the member code. SendReport itself
 * touches no database; its return value has the meaning that MarkOneMoaSent expects as allSent.
 */
#include "customer/onemoa.h"
#include "core/values.h"
#include "platform/db.h"
#include "platform/event_wait.h"

namespace orv::onemoa {

namespace {

int gPauseMs = 500;

// The month becomes part of a table name, which cannot be a bound parameter, so anything but four
// digits is refused. Both callers check it before they open a transaction.
QString CheckedMonth(const QString &yymm) {
  bool ok = yymm.size() == 4;
  for (QChar c : yymm) ok = ok && c.isDigit();
  if (!ok) throw db::DbError(db::kErrGeneric, QStringLiteral("작업월 오류: ") + yymm);
  return yymm;
}

// Fills four consecutive placeholders in the order year, month, day, chit number. The Where
// clauses must keep that order, and from must follow the Set values: 1 after the flag, 2 after the
// two code parts.
void BindKey(db::Statement &st, int from, const ChitKey &k) {
  st.Bind(from, k.year);
  st.Bind(from + 1, k.mon);
  st.Bind(from + 2, k.day);
  st.Bind(from + 3, k.chtNo);
}

void SetChitFlag(db::Connection &c, const QString &table, const ChitKey &k, int flag) {
  db::Statement st = c.Prepare(" Update " + table +
                               "   Set  PctSss1=? Where  PctYear=? And PctMon=? And PctDay=? "
                               "And PctChtNo=? ");
  st.Bind(0, flag);
  BindKey(st, 1, k);
  st.Execute();
}

// The prefix selects the column family, "Pcl" for list rows and "Pcg" for goods rows. No line
// number is in the condition, so all rows of the chit get the same parts.
void SetCodeParts(db::Connection &c, const QString &table, const char *prefix, const ChitKey &k,
                  const CodeParts &p) {
  const QString x = QLatin1String(prefix);
  db::Statement st = c.Prepare(" Update " + table + "   Set  " + x + "Sss3=?, " + x +
                               "Sss4=? Where  " + x + "Year=? And " + x + "Mon=? And " + x +
                               "Day=? And " + x + "ChtNo=? ");
  st.Bind(0, p.first7);
  st.Bind(1, p.last6);
  BindKey(st, 2, k);
  st.Execute();
}

}  // namespace

void SetPauseMs(int ms) { gPauseMs = ms; }

void Pause() {
  if (gPauseMs <= 0) return;
  events::RunFor(gPauseMs);
}

// Without a usable reply the message stays empty; only an answer from the server can supply one.
SendOutcome SendOneMoaChit(const QString &url) {
  const Exchange ex = Send(url);
  SendOutcome out;
  if (!ex.ok) {
    out.fail = true;
    return out;
  }
  // An accepted reply without objects has no result code; "?" makes it fail the test below, as
  // does an object lacking the key.
  const QString code = ex.elements > 0 ? ex.Value(QStringLiteral("resultcode")) : QStringLiteral("?");
  if (code != QLatin1String("0")) {
    out.fail = true;
    out.message = ex.Value(QStringLiteral("returnmsg"));
  }
  return out;
}

bool SendReport(const Report &r) {
  bool allOk = true;
  const QString dateTime = BuyDateTime(r.date, r.time);
  auto send = [&](const QString &url, const QString &tag) {
    const SendOutcome o = SendOneMoaChit(url);
    // Once false it stays false, so a later success cannot hide an earlier failure.
    allOk = allOk && !o.fail;
    if (o.fail)
      LogOneMoaErr(r.date, r.time, r.chitNo, tag, url, o.message);
    else
      LogOneMoaOk(r.date, r.time, r.chitNo, tag, url, {});
  };
  // A cancellation always reports 0 used points, whatever usePoint holds. The header and the lines
  // share one dateTime text.
  SaleHeader h{r.clientCode, r.personCode, r.total, dateTime,
               r.cancel ? QStringLiteral("0") : r.usePoint, r.cashier, r.pcIp};
  send(SaleHeaderQuery(r.server, h), r.cancel ? QStringLiteral("DeleteChit")
                                              : QStringLiteral("WriteChit"));
  Pause();
  for (const ReportLine &l : r.lines) {
    SaleLine s{r.clientCode, r.personCode, l.code, l.name, l.price, l.qty, dateTime};
    // The third chit line is logged as "WriteGods-3:" plus its name, or "DeleteGods-3:" for a
    // cancellation.
    const QString tag = (r.cancel ? QStringLiteral("DeleteGods-") : QStringLiteral("WriteGods-")) +
                        QString::number(l.index) + ':' + DelSpace(l.name);
    send(SaleLineQuery(r.server, s), tag);
  }
  Pause();
  return allOk;
}

void MarkOneMoaSending(db::Connection &main, db::Connection &pos, const QString &yymm,
                       const ChitKey &mainKey, const ChitKey &posKey) {
  const QString m = CheckedMonth(yymm);
  // Both transactions are open and both updates done before the first commit, so an error in
  // either update leaves neither database changed.
  db::Transaction tm(main);
  db::Transaction tp(pos);
  SetChitFlag(main, "PanChit" + m, mainKey, 2);
  SetChitFlag(pos, "PanChitT" + m, posKey, 2);
  tm.Commit();
  tp.Commit();
}

void MarkOneMoaSent(db::Connection &main, db::Connection &pos, const QString &yymm,
                    const ChitKey &mainKey, const ChitKey &posKey, bool allSent,
                    const QString &personCode) {
  const QString m = CheckedMonth(yymm);
  const std::optional<CodeParts> parts = SplitMemberCode(personCode.trimmed());
  // Only the code parts are skipped for such a code; the flag is still written below.
  if (!parts)
    db::LogFailure(QStringLiteral("OneMoa 고객코드가 13자리 숫자가 아니어서 기록하지 않음: ") +
                   personCode);
  // 2 is the value MarkOneMoaSending already set, so an incomplete report keeps that mark.
  const int flag = allSent ? 1 : 2;
  db::Transaction tm(main);
  db::Transaction tp(pos);
  SetChitFlag(main, "PanChit" + m, mainKey, flag);
  if (parts) {
    SetCodeParts(main, "PanList" + m, "Pcl", mainKey, *parts);
    SetCodeParts(main, "PanGods" + m, "Pcg", mainKey, *parts);
  }
  SetChitFlag(pos, "PanChitT" + m, posKey, flag);
  if (parts) {
    SetCodeParts(pos, "PanListT" + m, "Pcl", posKey, *parts);
    SetCodeParts(pos, "PanGodsT" + m, "Pcg", posKey, *parts);
  }
  tm.Commit();
  tp.Commit();
}

}  // namespace orv::onemoa
