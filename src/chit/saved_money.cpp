/*
 * Finds out whether a chit, a card approval or a cash receipt is already stored, by searching the
 * monthly chit and money tables of the POS and main connections. The question builders fill a
 * SavedMoneyAsk with a condition, its bound values and the months, and FindSavedMoney runs it.
 * Conditions grow by appending, so the values must be appended in the order of their marks. A
 * connection that could not be read turns a miss into CannotTell instead of No. Which databases
 * are asked hangs on giOnLine, and the work month is searched along with the months asked for.
 */
#include "chit/saved_money.h"

#include <QDate>
#include <algorithm>
#include <functional>

#include "chit/saver_state.h"
#include "core/text_format.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

// Brings a date to eight digits, or to an empty string if it is no real day. Six digits take their
// century from year, or from the clock when year is 0: with 2025, "250131" becomes "20250131",
// while "250230" gives empty.
QString ApprovalDay(const QString &date, int year) {
  const QString d = date.trimmed();
  if (year == 0) year = clock::Now().date().year();
  const QString full = d.size() == 6 ? QString::number(year / 100) + d : d;
  if (full.size() != 8) return {};
  return QDate::fromString(full, QStringLiteral("yyyyMMdd")).isValid() ? full : QString();
}

// The order of this list is the order of the search. Unreadable days are skipped, and the work
// month is added even when no day was given.
QStringList SavedMonths(const QStringList &days) {
  QStringList months;
  auto add = [&](const QDate &d) {
    const QString m = d.toString(QStringLiteral("yyMM"));
    if (!months.contains(m)) months << m;
  };
  for (const QString &text : days) {
    const QDate day = QDate::fromString(ApprovalDay(text), QStringLiteral("yyyyMMdd"));
    if (!day.isValid()) continue;
    add(day);
    // A day in the first week also brings in the month before: "20250105" gives 2501 and 2412.
    if (day.day() <= 7) add(day.addMonths(-1));
  }
  const QDate work(giWrkYear, giWrkMonth, 1);
  if (work.isValid()) add(work);
  return months;
}

namespace {

// Silent means closed or failed, which must stay apart from Missing: only a connection that was
// read to the end can say that nothing is there.
enum class Asked { Found, Missing, Silent };

// Of a chit's row read whole.
SavedChitKind ChitKindOfRow(const db::Recordset &rs) {
  // Tested before the signs, so that a collection with a negative amount is still a Collection and
  // not a Return.
  if (NzCur(rs.Field("PctSss2")) == Currency::Won(9)) return SavedChitKind::Collection;
  if (NzCur(rs.Field("PctCard")) < Currency() || NzCur(rs.Field("PctHab")) < Currency()) return SavedChitKind::Return;
  return SavedChitKind::Sale;
}

}  // namespace

// Whole rows are read because the accept callbacks and ChitKindOfRow look at columns the condition
// does not name. The condition goes in as text, so values belong in the bound arguments.
QString SavedMoneySql(const SavedMoneyAsk &ask, const QString &table) {
  return "Select * From " + table + " Where " + ask.where;
}

// Asks one connection after the other and stops at the first row accepted. A silent connection
// does not end the search: a row found on the next one still gives Yes, and only a miss there
// leaves CannotTell.
SavedAnswer FindSavedMoney(const SavedMoneyAsk &ask) {
  const bool chits = ask.table == SavedTable::Chits;
  const QString p = chits ? QStringLiteral("Pct") : QStringLiteral("Pmo");
  const bool online = giOnLine == 1;
  SavedAnswer out;
  bool silent = false;
  auto askOn = [&](db::Connection &c, const QString &prefix, bool onMain) -> Asked {
    if (!c.IsOpen()) return Asked::Silent;
    try {
      for (const QString &m : ask.months) {
        const QString table = prefix + m;
        // A month without a table counts as a month without rows, not as a failure.
        if (orv::schema::ExistsTable(c, table) == 0) continue;
        db::Recordset rs = QueryBound(c, SavedMoneySql(ask, table), ask.args);
        for (; !rs.Eof(); rs.MoveNext()) {
          if (ask.accept && !ask.accept(rs)) continue;
          out.saved = Saved::Yes;
          out.row = SavedRow{NzStr(rs.Field(p + "Date")).trimmed(),
                             int32_t(NzCur(rs.Field(p + "ChtNo")).RoundToInt()),
                             int16_t(NzCur(rs.Field(p + "PosNo")).RoundToInt()), onMain,
                             chits ? ChitKindOfRow(rs) : SavedChitKind::Unknown};
          return Asked::Found;
        }
      }
      return Asked::Missing;
    } catch (const db::DbError &e) {
      // A failure in one month gives up the remaining months of this connection too, so the answer
      // cannot be Missing.
      db::LogFailure(ask.what + QStringLiteral(": ") + e.Description);
      return Asked::Silent;
    }
  };
  if (chits) {
    // The POS copy first: a whole save wrote it last, and it is there offline too.
    switch (askOn(goDbPos, QStringLiteral("PanChitT"), false)) {
      case Asked::Found: return out;
      case Asked::Silent: silent = true; break;
      case Asked::Missing: break;
    }
    if (ask.posOnly) return SavedAnswer{silent ? Saved::CannotTell : Saved::No, {}};
    if (online) {
      switch (askOn(goDbMain, QStringLiteral("PanChit"), true)) {
        case Asked::Found: return out;
        case Asked::Silent: silent = true; break;
        case Asked::Missing: break;
      }
    } else if (ask.offlineMissIsUnknown) {
      // Offline the main is not asked, so a miss in the copy proves nothing for a caller that set
      // this.
      silent = true;
    }
  } else {
    // Offline the working database is the POS one; online its own rows of an offline day are
    // asked too, the send may not have taken them yet.
    switch (askOn(goDbMain, QStringLiteral("PanMoney"), online)) {
      case Asked::Found: return out;
      case Asked::Silent: silent = true; break;
      case Asked::Missing: break;
    }
    if (online) {
      switch (askOn(goDbPos, QStringLiteral("PanMoney"), false)) {
        case Asked::Found: return out;
        case Asked::Silent: silent = true; break;
        case Asked::Missing: break;
      }
    } else if (!ask.posOnly && ask.offlineMissIsUnknown) {
      // For money rows posOnly does not narrow the connections asked; it only lets an offline miss
      // count as a plain No.
      silent = true;
    }
  }
  // Built afresh because out may already say Yes if reading the found row's fields failed halfway.
  return SavedAnswer{silent ? Saved::CannotTell : Saved::No, {}};
}

db::Connection &PosLinks() { return goDbPos; }

// Null offline, and also when both connections share one session, since the main is then no second
// link beside PosLinks().
db::Connection *MainLinksToo() {
  return giOnLine == 1 && !goDbMain.SharesSessionWith(goDbPos) ? &goDbMain : nullptr;
}

namespace {

// A chit's card amount and card company, where the question names them.
void AskCardAndCompany(SavedMoneyAsk &ask, const std::optional<Currency> &card,
                       const std::optional<QString> &company) {
  if (card) {
    ask.where += QStringLiteral(" And PctCard=?");
    ask.args << BindCur(*card);
  }
  // A company given as empty text still asks, and matches rows where it is null or blank; only an
  // unset one leaves the condition out.
  if (company) {
    ask.where += QStringLiteral(" And Coalesce(Trim(PctCDComNo), '')=?");
    ask.args << company->trimmed();
  }
}

}  // namespace

// Looks for one chit by date, number and POS, narrowed by what it must carry. SavedMonths may add
// further months, but the date condition keeps their other days out.
SavedAnswer FindChitAt(const ChitAt &at, const ChitCarries &carries, const SavedReach &reach) {
  SavedMoneyAsk ask;
  ask.where = QStringLiteral("PctDate=? And PctChtNo=? And PctPosNo=?");
  ask.args = {at.date, at.no, int(at.posNo)};
  if (!carries.cmitNo.isEmpty()) {
    ask.where += QStringLiteral(" And PctCmitNo=?");
    ask.args << carries.cmitNo.trimmed();
  }
  AskCardAndCompany(ask, carries.card, carries.company);
  if (carries.minusCard) ask.where += QStringLiteral(" And PctCard<0");
  ask.months = SavedMonths({at.date});
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  return FindSavedMoney(ask);
}

// --- Questions of card approvals ---

namespace {

// The approval's number, and its date as kept or as a day.
void AskApproval(SavedMoneyAsk &ask, const QString &cmitNo, const QString &cmitDate, bool dateAsDay) {
  // Sets the condition and the arguments instead of appending, so it has to run before anything
  // else is added to the question.
  ask.where = QStringLiteral("PctCmitNo=?");
  ask.args = {cmitNo.trimmed()};
  if (!dateAsDay) {
    ask.where += QStringLiteral(" And PctCmitDate=?");
    ask.args << cmitDate.trimmed();
    return;
  }
  // Rows may keep the date in six or eight digits, so both forms are asked: "20250131" and
  // "250131".
  const QString day = ApprovalDay(cmitDate);
  ask.where += QStringLiteral(" And Trim(PctCmitDate) In (?, ?)");
  ask.args << day << day.right(6);
}

}  // namespace

SavedMoneyAsk ChitOfApprovalAsk(const ApprovalOf &of) {
  SavedMoneyAsk ask;
  // With anyDay the approval date is not compared, but the search still covers only the months
  // that come from of.days.
  if (of.anyDay) {
    ask.where = QStringLiteral("PctCmitNo=?");
    ask.args = {of.cmitNo.trimmed()};
  } else {
    AskApproval(ask, of.cmitNo, of.cmitDate, of.dateAsDay);
  }
  AskCardAndCompany(ask, of.card, of.company);
  if (of.posNo) {
    ask.where += QStringLiteral(" And PctPosNo=?");
    ask.args << int(*of.posNo);
  }
  if (of.besidesChargesOf) {
    // Leaves out the collections with a positive card amount of this one partner key. Without
    // Coalesce a null column could make the whole Not null and drop a row that should count.
    ask.where += QStringLiteral(
        " And Not (Coalesce(PctSss2, 0)=9 And Coalesce(PctTrsKey, 0)=? And Coalesce(PctCard, 0)>0)");
    ask.args << BindCur(*of.besidesChargesOf);
  }
  ask.months = SavedMonths(of.days);
  return ask;
}

SavedAnswer FindChitOfApproval(const ApprovalOf &of, const SavedReach &reach) {
  SavedMoneyAsk ask = ChitOfApprovalAsk(of);
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  return FindSavedMoney(ask);
}

// Finds a chit that has the same approval but cannot belong to this charge: another POS, another
// amount, or written before the charge was sent. For a charge sent at 14:30:05, a chit of that
// second is taken as its own, one of 14:30:04 as another's. A chit without a written date counts
// as earlier.
SavedAnswer FindChitOfAnotherCharge(const QString &cmitNo, const QString &cmitDate, Currency card,
                                    int16_t posNo, const QDateTime &sentAt, const QStringList &days,
                                    const SavedReach &reach) {
  SavedMoneyAsk ask;
  AskApproval(ask, cmitNo, cmitDate, true);
  // Its own sale's chit is written after the charge went out; the times are kept to the second.
  const QDateTime local = sentAt.toLocalTime();
  // Year-first, fixed-width digits make the text comparison in SQL follow the order of time. The
  // day is bound twice, for the earlier-day and the same-day test.
  const QString sentDay = local.toString(QStringLiteral("yyyyMMdd"));
  const QString sentTime = local.toString(QStringLiteral("HHmmss"));
  ask.where += QStringLiteral(
      " And (PctPosNo<>? Or PctCard<>? Or Coalesce(Trim(PctWrtDate), '')<? Or "
      "(Coalesce(Trim(PctWrtDate), '')=? And Coalesce(Trim(PctWrtTime), '')<?))");
  ask.args << int(posNo) << BindCur(card) << sentDay << sentDay << sentTime;
  ask.months = SavedMonths(days);
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  return FindSavedMoney(ask);
}

// --- Questions of cash receipts ---

QStringList ReceiptNoSpellings(const QString &cmitNo) {
  // Lists the ways one receipt number may be stored with leading zeros. A number with any
  // character other than 0 to 9 has only its own spelling.
  const QString no = cmitNo.trimmed();
  for (const QChar c : no)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {no};
  qsizetype lead = 0;
  while (lead < no.size() && no[lead] == QLatin1Char('0')) ++lead;
  const QString value = no.mid(lead);
  // Nothing but zeros, or no text at all, leaves no value to pad, so it stands as given.
  if (value.isEmpty()) return {no};
  QStringList out;
  // From the bare value up to kReceiptNoPlaces digits, or the given length if longer: "0012"
  // yields "12", "012", "0012" and so on.
  for (qsizetype n = value.size(); n <= std::max<qsizetype>(kReceiptNoPlaces, no.size()); ++n)
    out << QString(n - value.size(), QLatin1Char('0')) + value;
  return out;
}

// Adds one argument for each mark, so it must be called at the point where its text joins the
// condition.
QString ReceiptNoIn(const QString &column, const QString &cmitNo, QVariantList &args) {
  const QStringList spellings = ReceiptNoSpellings(cmitNo);
  QStringList marks;
  for (const QString &s : spellings) {
    marks << QStringLiteral("?");
    args << s;
  }
  return column + QStringLiteral(" In (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

SavedMoneyAsk ReceiptNumberAsk(const QString &cmitNo, const QString &cmitDate, const QStringList &days) {
  SavedMoneyAsk ask;
  ask.table = SavedTable::MoneyRows;
  ask.where = ReceiptNoIn(QStringLiteral("PmoCmitNo"), cmitNo, ask.args);
  ask.months = SavedMonths(days);
  // The day is compared here rather than in SQL, so that "250131" and "20250131" agree. A date
  // missing or unreadable on either side does not rule the row out. The lambda holds its own copy
  // of the day because it outlives this call.
  ask.accept = [day = ApprovalDay(cmitDate)](const db::Recordset &rs) {
    const QString d = ApprovalDay(NzStr(rs.Field("PmoCmitDate")));
    return day.isEmpty() || d.isEmpty() || d == day;
  };
  return ask;
}

SavedAnswer FindReceiptNumber(const QString &cmitNo, const QString &cmitDate, const QStringList &days,
                              const SavedReach &reach) {
  SavedMoneyAsk ask = ReceiptNumberAsk(cmitNo, cmitDate, days);
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  return FindSavedMoney(ask);
}

// Matches number and date exactly as kept, apart from outer blanks in the values given; unlike
// ReceiptNumberAsk it tries no other spellings.
SavedAnswer FindReceiptRow(const ReceiptRowAt &at, const SavedReach &reach) {
  SavedMoneyAsk ask;
  ask.table = SavedTable::MoneyRows;
  ask.where = QStringLiteral("PmoDate=? And PmoPosNo=? And PmoCmitNo=? And PmoCmitDate=? And PmoHab=?");
  ask.args = {at.day, int(at.posNo), at.cmitNo.trimmed(), at.cmitDate.trimmed(), BindCur(at.amount)};
  ask.months = SavedMonths({at.day});
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  return FindSavedMoney(ask);
}

SavedMoneyAsk ChitReceiptAsk(const ChitAt &chit) {
  SavedMoneyAsk ask;
  ask.table = SavedTable::MoneyRows;
  // Only positive amounts, so a chit's negative money rows are not taken for its receipt.
  ask.where = QStringLiteral("PmoDate=? And PmoChtNo=? And PmoPosNo=? And PmoHab>0");
  ask.args = {chit.date, chit.no, int(chit.posNo)};
  ask.months = SavedMonths({chit.date});
  return ask;
}

ChitReceipt FindChitReceipt(const ChitAt &chit, const SavedReach &reach) {
  ChitReceipt out;
  SavedMoneyAsk ask = ChitReceiptAsk(chit);
  // The first row found is the answer: its receipt is read with it.
  ask.accept = [&out](const db::Recordset &rs) {
    out.cmitNo = NzStr(rs.Field("PmoCmitNo")).trimmed();
    out.cmitDate = NzStr(rs.Field("PmoCmitDate")).trimmed();
    out.amount = NzCur(rs.Field("PmoHab"));
    return true;
  };
  ask.posOnly = reach.posOnly;
  ask.what = reach.what;
  out.answer = FindSavedMoney(ask);
  // Without a Yes the receipt fields are dropped, since accept may have filled them before a read
  // failed.
  if (!out.answer.yes()) return {out.answer, {}, {}, {}};
  return out;
}

// A chit of the work date is just its number, "12"; one of another day gets its six-digit date in
// front, "250131-12". A date not eight characters long also gives the number alone.
QString ChitAsTyped(const QString &chitDate, int32_t chitNo, const QString &workDate) {
  if (chitDate.trimmed() == workDate.trimmed() || chitDate.size() != 8)
    return QString::number(chitNo);
  return chitDate.mid(2) + QLatin1Char('-') + QString::number(chitNo);
}

QString SavedChitText(const SavedRow &row) {
  const QDate date = QDate::fromString(row.date, QStringLiteral("yyyyMMdd"));
  return QStringLiteral("판매전표 : ") + (date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : row.date) +
         QStringLiteral("  전표번호 ") + QString::number(row.no) + QStringLiteral("  포스 ") +
         QString::number(row.posNo);
}

// Reads the chit's row again to tell its kind, for rows such as money rows that come with Unknown.
// onMain picks both the connection and the table name, so it must be the one the row was found
// with. A bad date, a closed connection, a missing table or row and a failed query all give
// Unknown.
SavedChitKind KindOfSavedChit(const SavedRow &row, const QString &what) {
  const QDate day = QDate::fromString(row.date, QStringLiteral("yyyyMMdd"));
  db::Connection &c = row.onMain ? goDbMain : goDbPos;
  if (!day.isValid() || !c.IsOpen()) return SavedChitKind::Unknown;
  const QString table = (row.onMain ? QStringLiteral("PanChit") : QStringLiteral("PanChitT")) +
                        day.toString(QStringLiteral("yyMM"));
  try {
    if (orv::schema::ExistsTable(c, table) == 0) return SavedChitKind::Unknown;
    db::Recordset rs = QueryBound(c, "Select PctSss2, PctCard, PctHab From " + table +
                                         " Where PctDate=? And PctChtNo=? And PctPosNo=?",
                                  {row.date, row.no, int(row.posNo)});
    return rs.Eof() ? SavedChitKind::Unknown : ChitKindOfRow(rs);
  } catch (const db::DbError &e) {
    db::LogFailure(what + QStringLiteral(": ") + e.Description);
    return SavedChitKind::Unknown;
  }
}

}  // namespace orv::chit
