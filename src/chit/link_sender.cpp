#include "chit/link_sender.h"

#include <vector>

#include "chit/receipt_cancel.h"
#include "chit/return_of.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

namespace {

QVariant Whole(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(qlonglong(NzCur(v).RoundToInt())); }

}  // namespace

struct LinkSender::Impl {
  struct Table {
    QStringList columns;
    db::Statement read, remove, insert;
  };
  std::vector<Table> tables;
  db::Statement sentAs;
};

LinkSender::LinkSender() : d_(std::make_unique<Impl>()) {
  for (const auto &[name, columnText] :
       {std::pair{QStringLiteral("OrvReturnOf"), ReturnOfColumns()},
        std::pair{QStringLiteral("OrvReceiptCancel"), ReceiptCancelColumns()}}) {
    try {
      if (!goDbPos.IsOpen() || !goDbMain.IsOpen() || goDbMain.SharesSessionWith(goDbPos) ||
          !schema::ExistsTable(goDbPos, name))
        continue;
      if (!schema::ExistsTable(goDbMain, name)) {
        db::LogFailure(name + QStringLiteral(" 테이블이 메인 데이타베이스에 없어 반품의 연결을 보내지 못합니다"));
        continue;
      }
      Impl::Table t;
      for (const QString &c : columnText.split(QLatin1Char(','))) t.columns << c.trimmed();
      const LinkRowSql sql = LinkRowSqlOf(name, columnText);
      t.read = goDbPos.Prepare("Select " + columnText + " From " + name + sql.key);
      t.remove = goDbMain.Prepare(sql.remove);
      t.insert = goDbMain.Prepare(sql.insert);
      d_->tables.push_back(std::move(t));
    } catch (const db::DbError &e) {
      db::LogFailure(name + QStringLiteral(": 반품의 연결을 보내지 못합니다: ") + e.Description);
    }
  }
  if (!d_->tables.empty())
    d_->sentAs = goDbPos.Prepare(QStringLiteral("Select CsaMainNo From OrvChitSentAs Where CsaDate=? And CsaChtNo=?"));
}

LinkSender::~LinkSender() = default;

void LinkSender::Send(const QString &date, int32_t posNo, int32_t mainNo) {
  for (Impl::Table &t : d_->tables) {
    t.read.Bind(0, int(giSetPosNo));
    t.read.Bind(1, date);
    t.read.Bind(2, posNo);
    db::Recordset rs = t.read.Query();
    if (rs.Eof()) continue;
    const qsizetype n = t.columns.size();
    QVariantList row;
    for (qsizetype i = 0; i < n; ++i) {
      const QVariant v = rs.Field(t.columns[i]);
      if (t.columns[i].endsWith(QLatin1String("Gum")) && !v.isNull())
        row << BindCur(NzCur(v));
      else if (v.isNull() || v.typeId() == QMetaType::QString)
        row << v;
      else
        row << Whole(v);
    }
    row[2] = mainNo;
    // The sale it returns went from this till's offline day too, perhaps under another number.
    const QVariant saleDate = row[n - 3], saleNo = row[n - 2], salePos = row[n - 1];
    if (!saleNo.isNull() && !salePos.isNull() && Whole(salePos).toInt() == giSetPosNo) {
      d_->sentAs.Bind(0, NzStr(saleDate).trimmed());
      d_->sentAs.Bind(1, Whole(saleNo));
      const db::Recordset sent = d_->sentAs.Query();
      if (!sent.Eof()) row[n - 2] = Whole(sent.Field(0));
    }
    for (int i = 0; i < 3; ++i) t.remove.Bind(i, row[i]);
    t.remove.Defer();
    for (qsizetype i = 0; i < n; ++i) t.insert.Bind(int(i), row[i]);
    t.insert.Defer();
  }
}

}  // namespace orv::chit
