#include "chit/return_of.h"

#include "chit/card_money.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

namespace {

const QString kColumns = QStringLiteral(
    "RofPosNo, RofDate, RofChtNo, RofCmitNo, RofCmitDate, RofGum, RofMeipCode, RofOwner, "
    "RofSaleDate, RofSaleNo, RofSalePos");

void Write(db::Connection &c, const QVariantList &row) {
  ReplaceLinkRow(c, QStringLiteral("OrvReturnOf"), kColumns, row);
}

QVariant OrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

}  // namespace

QString ReturnOfColumns() { return kColumns; }

void ReplaceLinkRow(db::Connection &c, const QString &table, const QString &columns, const QVariantList &row) {
  const QStringList names = columns.split(QLatin1Char(','), Qt::SkipEmptyParts);
  ExecBound(c,
            "Delete From " + table + " Where " + names[0].trimmed() + "=? And " + names[1].trimmed() + "=? And " +
                names[2].trimmed() + "=?",
            row.mid(0, 3));
  QStringList marks;
  for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
  ExecBound(c, "Insert Into " + table + "(" + columns + ") Values(" + marks.join(QLatin1Char(',')) + ")", row);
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
    ReplaceLinkRow(goDbMain, table, columns, row);
  else if (mainToo)
    db::LogFailure(table + QStringLiteral(" 테이블이 메인 데이타베이스에 없어 포스의 연결만 씁니다:") + which);
}

void WriteReturnOf(const SavingChit &chit) {
  const ReturnsSale &r = chit.returns;
  if (!r.any() || chit.card >= Currency()) return;
  const bool known = r.chit.no != 0;
  const QVariantList row{int(chit.posNo),
                         chit.date,
                         chit.no,
                         r.sale.CmitNo.trimmed(),
                         r.sale.CmitDate.trimmed(),
                         BindCur(money::Abs(r.sale.Gum)),
                         r.sale.MeipCode.trimmed(),
                         r.owner,
                         known ? OrNull(r.chit.date) : QVariant(),
                         known ? QVariant(r.chit.no) : QVariant(),
                         known ? QVariant(int(r.chit.posNo)) : QVariant()};
  // Online the main database keeps it with the chit, for a POS copy written again later.
  WriteLinkRow(chit, QStringLiteral("OrvReturnOf"), kColumns, row);
}

void WriteReturnOfAgain(const QString &date, int32_t no, int32_t copyNo) {
  if (!schema::ExistsTable(goDbMain, QStringLiteral("OrvReturnOf"))) return;
  db::Recordset rs = QueryBound(goDbMain,
                                "Select " + kColumns +
                                    " From OrvReturnOf Where RofPosNo=? And RofDate=? And RofChtNo=?",
                                {int(giSetPosNo), date, no});
  if (rs.Eof()) return;
  auto text = [&rs](const char *name) { return NzStr(rs.Field(QLatin1String(name))).trimmed(); };
  auto whole = [&rs](const char *name) -> QVariant {
    const QVariant v = rs.Field(QLatin1String(name));
    return v.isNull() ? QVariant() : QVariant(qlonglong(NzCur(v).RoundToInt()));
  };
  Write(goDbPos, {int(giSetPosNo), date, copyNo, text("RofCmitNo"), text("RofCmitDate"),
                  BindCur(NzCur(rs.Field(QStringLiteral("RofGum")))), text("RofMeipCode"),
                  text("RofOwner"), OrNull(text("RofSaleDate")), whole("RofSaleNo"),
                  whole("RofSalePos")});
}

}  // namespace orv::chit
