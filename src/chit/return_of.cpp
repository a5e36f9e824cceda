#include "chit/return_of.h"

#include "chit/card_money.h"
#include "chit/link_texts.h"
#include "chit/read_back.h"
#include "chit/records.h"
#include "chit/saver_state.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

using namespace orv::money;

namespace {

const QString kColumns = QStringLiteral(
    "RofPosNo, RofDate, RofChtNo, RofCmitNo, RofCmitDate, RofGum, RofMeipCode, RofOwner, "
    "RofGivenGum, RofGivenGods, RofGivenLines, RofGivenParts, RofSaleDate, RofSaleNo, RofSalePos");

QVariant OrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

}  // namespace

QString ReturnOfColumns() { return kColumns; }

GoodsCount GoodsOf(const PanGodsRec &gods) {
  GoodsCount out;
  for (int i = 1; i <= kMaxChitLines; ++i)
    if (!gods[i].PcgGdsKey.IsZero()) out[gods[i].PcgGdsKey.raw()] += gods[i].PcgSu;
  return out;
}

Given GivenBy(const PanChitRec &chit, const PanGodsRec &gods) {
  Given out;
  if (chit.PctHab < Currency()) out.money = Currency() - chit.PctHab;
  const GoodsCount lines = GoodsOf(gods);
  for (auto it = lines.cbegin(); it != lines.cend(); ++it)
    if (it.value() < Currency()) out.goods[it.key()] = Currency() - it.value();
  out.lines = ReturnLinesOf(gods);
  return out;
}

LinkRowSql LinkRowSqlOf(const QString &table, const QString &columns) {
  const QStringList names = columns.split(QLatin1Char(','), Qt::SkipEmptyParts);
  QStringList marks;
  for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
  const QString key =
      " Where " + names[0].trimmed() + "=? And " + names[1].trimmed() + "=? And " + names[2].trimmed() + "=?";
  return {key, "Delete From " + table + key,
          "Insert Into " + table + "(" + columns + ") Values(" + marks.join(QLatin1Char(',')) + ")"};
}

void ReplaceLinkRow(db::Connection &c, const QString &table, const QString &columns, const QVariantList &row,
                    bool deferred) {
  const LinkRowSql sql = LinkRowSqlOf(table, columns);
  if (deferred) {
    c.DeferKept(sql.remove, row.mid(0, 3));
    c.DeferKept(sql.insert, row);
  } else {
    c.ExecuteKept(sql.remove, row.mid(0, 3));
    c.ExecuteKept(sql.insert, row);
  }
}

void WriteLinkRow(const SavingChit &chit, const QString &table, const QString &columns, const QVariantList &row) {
  const bool mainToo = !chit.posOnly && !goDbMain.SharesSessionWith(goDbPos);
  const bool onPos = schema::ExistsTable(goDbPos, table) != 0;
  const bool onMain = mainToo && schema::ExistsTable(goDbMain, table) != 0;
  const QString which = QStringLiteral(" 전표 ") + chit.date + "-" + QString::number(chit.no);
  if (!onPos && !onMain)
    throw db::DbError(db::kErrGeneric, table + QStringLiteral(" 테이블이 없어 반품의 연결을 쓰지 못했습니다:") + which);
  if (onPos)
    ReplaceLinkRow(goDbPos, table, columns, row);
  else
    db::LogFailure(table + QStringLiteral(" 테이블이 포스 데이타베이스에 없어 메인의 연결만 씁니다:") + which);
  if (onMain)
    ReplaceLinkRow(goDbMain, table, columns, row, true);
  else if (mainToo)
    db::LogFailure(table + QStringLiteral(" 테이블이 메인 데이타베이스에 없어 포스의 연결만 씁니다:") + which);
}

// Beside a card return's link, every return that names the chit it returns is linked to it,
// cash alone included, with what it gives back (RofGivenGum, RofGivenGods): the pair commit's
// question of what that chit's returns gave back reads it (given_back.h).
void WriteReturnOf(const SavingChit &chit) {
  const ReturnsSale &r = chit.returns;
  const bool card = r.any() && chit.card < Currency();
  if (!card && r.chit.no == 0) return;
  const bool known = r.chit.no != 0;
  // The chit saved is in the records: what it gives back goes with its link, by each sold line
  // as the save weighed them and by each tender as the chit holds them.
  const Given given = GivenBy(gtPanChit, gtPanGods);
  const bool lined = known && chit.givenLines.has_value();
  const QVariantList row{int(chit.posNo),
                         chit.date,
                         chit.no,
                         card ? r.sale.CmitNo.trimmed() : QStringLiteral(""),  // the column takes no null
                         card ? QVariant(r.sale.CmitDate.trimmed()) : QVariant(),
                         card ? BindCur(money::Abs(r.sale.Gum)) : QVariant(),
                         card ? QVariant(r.sale.MeipCode.trimmed()) : QVariant(),
                         r.owner,
                         BindCur(given.money),
                         GoodsText(given.goods),
                         lined ? QVariant(LinesText(*chit.givenLines)) : QVariant(),
                         known ? QVariant(PartsText(ReturnPartsOf(gtPanChit, gtPanList))) : QVariant(),
                         known ? OrNull(r.chit.date) : QVariant(),
                         known ? QVariant(r.chit.no) : QVariant(),
                         known ? QVariant(int(r.chit.posNo)) : QVariant()};
  // Online the main database keeps it with the chit, for a POS copy written again later.
  WriteLinkRow(chit, QStringLiteral("OrvReturnOf"), kColumns, row);
}

void WriteLinkRowAgain(const QString &table, const QString &columns, const QString &date, int32_t no,
                       int32_t copyNo, const std::function<std::optional<QVariantList>()> &fallback) {
  const QString which = QStringLiteral(" 전표 ") + date + "-" + QString::number(no);
  const bool onMain = schema::ExistsTable(goDbMain, table) != 0;
  std::optional<QVariantList> row;
  if (onMain) {
    const LinkRowSql sql = LinkRowSqlOf(table, columns);
    db::Recordset rs = QueryBound(goDbMain, "Select " + columns + " From " + table + sql.key, {int(giSetPosNo), date, no});
    if (!rs.Eof()) {
      row.emplace();
      for (const QString &name : columns.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString column = name.trimmed();
        const QVariant v = rs.Field(column);
        // A null amount stays null: a link without what it gave back is an earlier version's.
        if (v.isNull())
          *row << QVariant();
        else if (column.endsWith(QLatin1String("Gum")))
          *row << BindCur(NzCur(v));
        else if (v.typeId() == QMetaType::QString)
          *row << v.toString().trimmed();
        else
          *row << QVariant(qlonglong(NzCur(v).RoundToInt()));
      }
    }
  }
  const bool mainHolds = row.has_value();
  if (!row && fallback) row = fallback();
  if (!row) {
    // None on the main's table: the chit has none. A main without the table cannot say: the copy
    // goes without a link, and the log says so.
    if (!onMain)
      db::LogFailure(table + QStringLiteral(" 테이블이 메인 데이타베이스에 없어 다시 쓴 전표의 반품 연결을 "
                                            "쓰지 못했습니다:") + which);
    return;
  }
  if (!schema::ExistsTable(goDbPos, table)) {
    if (!mainHolds)
      throw db::DbError(db::kErrGeneric, table + QStringLiteral(" 테이블이 없어 반품의 연결을 쓰지 못했습니다:") + which);
    db::LogFailure(table + QStringLiteral(" 테이블이 포스 데이타베이스에 없어 메인의 연결만 씁니다:") + which);
    return;
  }
  if (!onMain) db::LogFailure(table + QStringLiteral(" 테이블이 메인 데이타베이스에 없어 포스의 연결만 씁니다:") + which);
  (*row)[0] = int(giSetPosNo);
  (*row)[1] = date;
  (*row)[2] = copyNo;
  ReplaceLinkRow(goDbPos, table, columns, *row);
}

void WriteReturnOfAgain(const QString &date, int32_t no, int32_t copyNo) {
  WriteLinkRowAgain(QStringLiteral("OrvReturnOf"), kColumns, date, no, copyNo);
}

// --- The questions of this table ---

QString ReturnOfSaleSql() {
  return QStringLiteral(
      "Select RofPosNo, RofDate, RofChtNo, RofCmitNo, RofGum, RofGivenGum, RofGivenGods, RofGivenLines, "
      "RofGivenParts From OrvReturnOf Where "
      "RofSaleDate=? And RofSaleNo=? And RofSalePos=? Order By RofDate, RofChtNo, RofPosNo");
}

QList<SaleLink> LinksNamingSale(db::Connection &c, const ChitAt &sale, bool onMain, const QString &cmitNo) {
  QList<SaleLink> out;
  // The POS database's links name this till's sale by its slip's number where the return was
  // written offline, by the main's where written online: offline the sale is read by the one,
  // online by the other, and the send may have given them apart.
  const bool mine = !onMain && sale.posNo == giSetPosNo;
  int32_t slipNo = sale.no, mainNo = sale.no;
  if (mine)
    if (const std::optional<int32_t> other = PairedNoOfPosChit(sale.date, sale.no); other && *other != sale.no)
      (giOnLine == 1 ? slipNo : mainNo) = *other;
  QList<int32_t> numbers{sale.no};
  if (slipNo != mainNo) numbers << (sale.no == slipNo ? mainNo : slipNo);
  const QString approval = cmitNo.trimmed();
  for (const int32_t no : numbers) {
    // A number the send moved is one sale's slip and another's on the main: a link under it is
    // this sale's where it names this sale's approval, else where its return's number is of
    // the kind that names the sale by it.
    const bool twoSales = mine && (slipNo != mainNo || SendMovedNumber(sale.date, no));
    // Kept prepared: the save asks it under the turn.
    db::Recordset rs = c.QueryKept(ReturnOfSaleSql(), {sale.date, no, int(sale.posNo)});
    for (; !rs.Eof(); rs.MoveNext()) {
      SaleLink link;
      link.returnChit = {NzStr(rs.Field("RofDate")).trimmed(), int32_t(NzCur(rs.Field("RofChtNo")).RoundToInt()),
                         int16_t(NzCur(rs.Field("RofPosNo")).RoundToInt())};
      link.cmitNo = NzStr(rs.Field("RofCmitNo")).trimmed();
      if (!link.cmitNo.isEmpty()) link.card = money::Abs(NzCur(rs.Field("RofGum")));
      link.givenMoney = rs.Field("RofGivenGum");
      const LinkTexts texts =
          ReadLinkTexts(rs.Field("RofGivenGods"), rs.Field("RofGivenLines"), rs.Field("RofGivenParts"),
                        QStringLiteral("OrvReturnOf"),
                        QStringLiteral("반품 전표 ") + link.returnChit.date + "-" + QString::number(link.returnChit.no) +
                            QStringLiteral(" (포스 ") + QString::number(link.returnChit.posNo) +
                            QStringLiteral("), 판매 전표 ") + sale.date + "-" + QString::number(no) +
                            QStringLiteral(" (포스 ") + QString::number(sale.posNo) + QLatin1Char(')'));
      link.givenGoods = texts.goods;
      link.givenLines = texts.lines;
      link.givenParts = texts.parts;
      if (twoSales) {
        if (!approval.isEmpty() && !link.cmitNo.isEmpty()) {
          if (link.cmitNo != approval) continue;
        } else {
          const bool writtenOffline = MainNoOfPosChit(link.returnChit.date, link.returnChit.no).has_value();
          if (no != (writtenOffline ? slipNo : mainNo)) continue;
        }
      }
      out << link;
    }
  }
  return out;
}

QString ReturnOfApprovalSql(bool anyCompany, bool chitKnown) {
  // +RofPosNo: SQLite would walk this till's every link by the primary key, for its order.
  return QStringLiteral(
             "Select RofDate, RofChtNo, RofOwner From OrvReturnOf Where +RofPosNo=? And RofCmitNo=? And "
             "RofGum In (?,?) And Trim(RofCmitDate) In (?,?)") +
         (anyCompany ? QString() : QStringLiteral(" And Coalesce(Trim(RofMeipCode), '')=?")) +
         (chitKnown ? QStringLiteral(" And Coalesce(RofSaleNo, 0)=0") : QString()) +
         QStringLiteral(" Order By RofDate, RofChtNo");
}

QString ReturnOfChitSql() {
  return QStringLiteral("Select RofChtNo From OrvReturnOf Where RofPosNo=? And RofDate=? And RofChtNo=?");
}

QString SaleOfReturnSql() {
  return QStringLiteral(
      "Select RofSaleDate, RofSaleNo, RofSalePos From OrvReturnOf Where RofPosNo=? And RofDate=? And RofChtNo=?");
}

QString SalesReturnedByApprovalSql() {
  return QStringLiteral(
      "Select RofSaleDate, RofSaleNo, RofSalePos From OrvReturnOf Where RofCmitNo=? And Trim(RofCmitDate) In (?,?) "
      "And RofSaleNo Is Not Null And RofSalePos Is Not Null Group By RofSaleDate, RofSaleNo, RofSalePos "
      "Order By RofSaleDate, RofSaleNo, RofSalePos");
}

QString ReturnCancellingApprovalSql() {
  return QStringLiteral("Select RofPosNo, RofDate, RofChtNo From OrvReturnOf Where RofCmitNo=?");
}

QList<ChitAt> PosReturnsOfSale(const ChitAt &sale) {
  QList<ChitAt> out;
  if (!schema::ExistsTable(goDbPos, QStringLiteral("OrvReturnOf"))) return out;
  QList<int32_t> numbers{sale.no};
  if (sale.posNo == giSetPosNo)
    if (const std::optional<int32_t> other = PairedNoOfPosChit(sale.date, sale.no); other && *other != sale.no)
      numbers << *other;
  for (const int32_t no : numbers)
    for (db::Recordset rs = QueryBound(goDbPos, ReturnOfSaleSql(), {sale.date, no, int(sale.posNo)}); !rs.Eof();
         rs.MoveNext())
      out << ChitAt{NzStr(rs.Field("RofDate")).trimmed(), int32_t(NzCur(rs.Field("RofChtNo")).RoundToInt()),
                    int16_t(NzCur(rs.Field("RofPosNo")).RoundToInt())};
  return out;
}

bool PosLinksNameSale(const ChitAt &sale) { return !PosReturnsOfSale(sale).isEmpty(); }

std::optional<ChitAt> ReturnCancellingApproval(db::Connection &c, const QString &cmitNo) {
  db::Recordset rs = QueryBound(c, ReturnCancellingApprovalSql(), {cmitNo});
  if (rs.Eof()) return std::nullopt;
  return ChitAt{NzStr(rs.Field("RofDate")).trimmed(), int32_t(NzCur(rs.Field("RofChtNo")).RoundToInt()),
                int16_t(NzCur(rs.Field("RofPosNo")).RoundToInt())};
}

std::optional<ChitAt> SaleOfReturn(db::Connection &c, const ChitAt &returnChit) {
  db::Recordset rs = QueryBound(c, SaleOfReturnSql(), {int(returnChit.posNo), returnChit.date, returnChit.no});
  if (rs.Eof() || rs.Field("RofSaleNo").isNull() || rs.Field("RofSalePos").isNull()) return std::nullopt;
  return ChitAt{NzStr(rs.Field("RofSaleDate")).trimmed(), int32_t(NzCur(rs.Field("RofSaleNo")).RoundToInt()),
                int16_t(NzCur(rs.Field("RofSalePos")).RoundToInt())};
}

QList<ChitAt> SalesReturnedAgainOnDay(db::Connection &c, const QString &day) {
  db::Recordset rs = QueryBound(
      c,
      QStringLiteral("Select RofSaleDate, RofSaleNo, RofSalePos From OrvReturnOf Where RofSaleNo Is Not Null And "
                     "RofSalePos Is Not Null Group By RofSaleDate, RofSaleNo, RofSalePos Having Count(*) > 1 And "
                     "Sum(Case When RofDate=? Then 1 Else 0 End) > 0 Order By RofSaleDate, RofSaleNo, RofSalePos"),
      {day});
  QList<ChitAt> out;
  for (; !rs.Eof(); rs.MoveNext())
    out << ChitAt{NzStr(rs.Field(0)).trimmed(), int32_t(NzCur(rs.Field(1)).RoundToInt()),
                  int16_t(NzCur(rs.Field(2)).RoundToInt())};
  return out;
}

namespace {

// An approval day in both forms the networks keep it, YYMMDD and YYYYMMDD.
QVariantList BothDayForms(const QString &date) {
  const QString day = ApprovalDay(date);
  if (day.isEmpty()) return {date.trimmed(), date.trimmed()};
  return {day.mid(2), day};
}

// Whether a return chit has a link, of whichever sale: in the POS database and, online, in the
// main one.
Saved ReturnLinkOf(const ChitAt &chit, const QString &what) {
  Saved out = Saved::No;
  auto linked = [&](db::Connection &c) {
    if (!c.IsOpen()) {
      out = Saved::CannotTell;
      return false;
    }
    try {
      if (!schema::ExistsTable(c, QStringLiteral("OrvReturnOf"))) return false;
      return !QueryBound(c, ReturnOfChitSql(), {int(chit.posNo), chit.date, chit.no}).Eof();
    } catch (const db::DbError &e) {
      db::LogFailure(what + QStringLiteral(": ") + e.Description);
      out = Saved::CannotTell;
      return false;
    }
  };
  if (linked(goDbPos)) return Saved::Yes;
  if (giOnLine == 1 && !goDbMain.SharesSessionWith(goDbPos) && linked(goDbMain)) return Saved::Yes;
  return out;
}

}  // namespace

ReturnsSale ReturnsSaleOf(const CardRetRec &sale, const QString &owner, const RecalledCardChit &read) {
  ReturnsSale out;
  out.sale = sale;
  out.owner = owner;
  if (read.no != 0 && read.cmitNo == sale.CmitNo.trimmed() && read.cmitDate == sale.CmitDate.trimmed()) {
    out.chit = {read.date, read.no, read.posNo};
    out.chitCard = read.card;
    out.sold = read.sold;
  }
  return out;
}

SavedAnswer FindReturnOfSale(const ReturnsSale &returns) {
  const CardRetRec &sale = returns.sale;
  const QString cmitNo = sale.CmitNo.trimmed();
  if (cmitNo.isEmpty()) return {};
  const QString what = QStringLiteral("반품 전표 확인");
  const Currency formAmount = money::Abs(sale.Gum);
  const Currency chitAmount = returns.chitCard.IsZero() ? formAmount : money::Abs(returns.chitCard);
  const QVariantList days = BothDayForms(sale.CmitDate);
  const bool known = returns.chit.no != 0;

  // The links: the POS database's went in with the chit's POS copy; online the main database's
  // went in with the chit itself.
  auto byLinks = [&](db::Connection &c, bool onMain) -> SavedAnswer {
    if (!c.IsOpen()) return {Saved::CannotTell, {}};
    QList<ChitAt> chits;
    try {
      // Without the main database's links no till's return of another can be told.
      if (!schema::ExistsTable(c, QStringLiteral("OrvReturnOf"))) return {onMain ? Saved::CannotTell : Saved::No, {}};
      if (known) {
        // A link names the chit it returns, whichever till saved the return: online the main
        // database's answer for a sale of one till returned on another.
        for (const SaleLink &link : LinksNamingSale(c, returns.chit, onMain, cmitNo)) chits << link.returnChit;
      }
      // An earlier version's link names the sale's approval alone; with the returned chit
      // known, a link naming another chit is another sale's however alike.
      db::Recordset rs = QueryBound(
          c, ReturnOfApprovalSql(returns.anyCompany, known),
          QVariantList{int(giSetPosNo), cmitNo, BindCur(formAmount), BindCur(chitAmount)} + days +
              (returns.anyCompany ? QVariantList{} : QVariantList{sale.MeipCode.trimmed()}));
      for (; !rs.Eof(); rs.MoveNext()) {
        const QString owner = NzStr(rs.Field("RofOwner")).trimmed();
        if (!returns.owner.isEmpty() && !owner.isEmpty() && owner != returns.owner) continue;
        chits << ChitAt{NzStr(rs.Field("RofDate")).trimmed(),
                        int32_t(NzCur(rs.Field("RofChtNo")).RoundToInt()), giSetPosNo};
      }
    } catch (const db::DbError &e) {
      db::LogFailure(what + QStringLiteral(": ") + e.Description);
      return {Saved::CannotTell, {}};
    }
    SavedAnswer out;
    ChitCarries aReturn;
    aReturn.minusCard = true;
    for (const ChitAt &at : chits) {
      // A link in the POS database went in with the chit's POS copy: that copy answers for it.
      const SavedAnswer chit = FindChitAt(at, aReturn, {!onMain, what});
      if (chit.yes()) return chit;
      if (chit.cannotTell()) out.saved = Saved::CannotTell;
    }
    return out;
  };
  const SavedAnswer linked =
      PosThenMain<SavedAnswer>(byLinks, [](SavedAnswer &a) -> SavedAnswer & { return a; });
  if (linked.yes()) return linked;
  const bool silent = linked.cannotTell();

  // A chit with no link (an earlier version's): this till's chit booking the sale's own
  // approval as refunded. One with a link returns the sale its link names, however alike.
  SavedMoneyAsk ask;
  ask.where = QStringLiteral("PctPosNo=? And PctCmitNo=? And PctCard In (?,?) And Trim(PctCmitDate) In (?,?)");
  ask.args = QVariantList{int(giSetPosNo), cmitNo, BindCur(Currency::FromRaw(-formAmount.raw())),
                          BindCur(Currency::FromRaw(-chitAmount.raw()))} +
             days;
  ask.months = SavedMonths({sale.CmitDate});
  bool linkSilent = false;
  ask.accept = [&](const db::Recordset &rs) {
    const Saved linked = ReturnLinkOf({NzStr(rs.Field("PctDate")).trimmed(),
                                       int32_t(NzCur(rs.Field("PctChtNo")).RoundToInt()),
                                       int16_t(NzCur(rs.Field("PctPosNo")).RoundToInt())},
                                      what);
    linkSilent = linkSilent || linked == Saved::CannotTell;
    return linked == Saved::No;
  };
  // Every chit of this till is written to its POS copy: offline, one missing there was not saved.
  ask.offlineMissIsUnknown = false;
  ask.what = what;
  SavedAnswer found = FindSavedMoney(ask);
  if (!found.yes() && (silent || linkSilent)) found.saved = Saved::CannotTell;
  return found;
}

QList<ChitAt> SalesReturnedByApproval(const CardRetRec &sale) {
  const QString cmitNo = sale.CmitNo.trimmed();
  if (cmitNo.isEmpty() || giOnLine != 1 || !goDbMain.IsOpen()) return {};
  QList<ChitAt> out;
  try {
    if (!schema::ExistsTable(goDbMain, QStringLiteral("OrvReturnOf"))) return {};
    db::Recordset rs =
        QueryBound(goDbMain, SalesReturnedByApprovalSql(), QVariantList{cmitNo} + BothDayForms(sale.CmitDate));
    for (; !rs.Eof(); rs.MoveNext())
      out << ChitAt{NzStr(rs.Field(0)).trimmed(), int32_t(NzCur(rs.Field(1)).RoundToInt()),
                    int16_t(NzCur(rs.Field(2)).RoundToInt())};
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("반품 전표 확인: 승인번호 ") + cmitNo + QStringLiteral(": ") + e.Description);
    return {};
  }
  return out;
}

Currency LeftUnbooked(Currency gave, Currency booked) {
  const Currency left = money::Abs(gave) - money::Abs(booked);
  return left > Currency() ? left : Currency();
}

CancelBooked ReturnsBookingCancel(const ReturnsSale &returns, const CardRetRec &cancel) {
  const QString cmitNo = returns.sale.CmitNo.trimmed();
  db::Connection *main = MainLinksToo();
  db::Connection &c = main ? *main : PosLinks();
  if (cmitNo.isEmpty() || returns.chit.no == 0 || giOnLine != 1 || !c.IsOpen()) return {};
  const QString what = QStringLiteral("반품 전표 확인");
  QList<SaleLink> links;
  try {
    if (!schema::ExistsTable(c, QStringLiteral("OrvReturnOf"))) return {Saved::CannotTell, {}, {}};
    links = LinksNamingSale(c, returns.chit, main != nullptr, cmitNo);
  } catch (const db::DbError &e) {
    db::LogFailure(what + QStringLiteral(": ") + e.Description);
    return {Saved::CannotTell, {}, {}};
  }
  const QString ownNo = cancel.CmitNo.trimmed();
  const Currency amount = money::Abs(cancel.Gum);
  CancelBooked out;
  QList<SavedRow> underSale;
  Currency gaveUnderSale;
  for (const SaleLink &link : links) {
    // This till's own save books its records; a return that gave nothing back to this card, none.
    if (link.returnChit.posNo == giSetPosNo || link.cmitNo != cmitNo || link.card.IsZero()) continue;
    ChitCarries own;
    own.minusCard = true;
    if (!ownNo.isEmpty() && ownNo != cmitNo && link.card == amount) {
      own.cmitNo = ownNo;
      own.card = Currency::FromRaw(-amount.raw());
      const SavedAnswer alone = FindChitAt(link.returnChit, own, {false, what});
      if (alone.yes()) return {Saved::Yes, {alone.row}, {}};
      if (alone.cannotTell()) out.saved = Saved::CannotTell;
    }
    // Under the sale's approval: a hand record of another cancellation, or the network's "already
    // cancelled" of one made before it. Ended by it, a refund of another part would be booked nowhere.
    own.cmitNo = cmitNo;
    own.card = Currency::FromRaw(-link.card.raw());
    const SavedAnswer earlier = FindChitAt(link.returnChit, own, {false, what});
    if (earlier.cannotTell()) out.saved = Saved::CannotTell;
    if (!earlier.yes()) continue;
    underSale << earlier.row;
    gaveUnderSale += link.card;
  }
  if (!underSale.isEmpty() && LeftUnbooked(amount, gaveUnderSale).IsZero()) out.mayHave = underSale;
  return out;
}

ChitAt OwnerChit(const QString &owner, int16_t posNo) {
  const QString date = owner.trimmed().section(QLatin1Char('-'), 0, 0);
  bool ok = false;
  const int32_t no = owner.trimmed().section(QLatin1Char('-'), 1).toInt(&ok);
  if (!ok || no == 0 || date.size() != 8) return {};
  return {date, no, posNo};
}

QString ChitAsSlip(const ChitAt &chit, bool onMain) {
  const SlipNumbers n = SlipNumbersOf(chit.date, chit.no, chit.posNo, onMain);
  return ChitAsTyped(chit.date, n.slip, WorkDateText()) +
         (n.main != 0 ? QStringLiteral(" (메인 ") + QString::number(n.main) + QLatin1Char(')') : QString());
}

QString ReturnedBeforeLines(const ReturnsSale &returns, const SavedRow &returnChit) {
  const CardRetRec &sale = returns.sale;
  // Another till's chit is named with its till: its number is that till's own.
  const QString till = returnChit.posNo != 0 && returnChit.posNo != giSetPosNo
                           ? QStringLiteral(" (포스 ") + QString::number(returnChit.posNo) + QLatin1Char(')')
                           : QString();
  // Named as its slip shows it, the main's number beside it where the send gave another.
  return QStringLiteral("반품 전표 ") +
         ChitAsSlip({returnChit.date, returnChit.no, returnChit.posNo}, returnChit.onMain) + till +
         QStringLiteral("\r\n승인번호 : ") + sale.CmitNo.trimmed() + QStringLiteral("  승인일자 : ") +
         sale.CmitDate.trimmed() + QStringLiteral("  금액 : ") +
         // The returned chit's own card amount where the recall read it: 6000's form holds none.
         FmtAmt(Currency::FromRaw(-money::Abs(returns.chitCard.IsZero() ? sale.Gum : returns.chitCard).raw()), 0) +
         QStringLiteral("\r\n카드를 다시 취소하지 않고, 반품을 다시 기록하지 않습니다.");
}

}  // namespace orv::chit
