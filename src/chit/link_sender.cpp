#include "chit/link_sender.h"

#include "chit/card_money.h"
#include "chit/link_texts.h"
#include "chit/receipt_cancel.h"
#include "chit/return_hold.h"
#include "chit/return_of.h"
#include "chit/sale_savers.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

namespace {

QVariant Whole(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(qlonglong(NzCur(v).RoundToInt())); }

const QString kUnsent = QStringLiteral("OrvLinkUnsent");
const QString kUnsentKey = QStringLiteral(" Where LnuTable=? And LnuPosNo=? And LnuDate=? And LnuChtNo=?");

}  // namespace

struct LinkSender::Impl {
  struct Table {
    QString name;
    QStringList columns;
    db::Statement read;
    bool onMain = false;  // the main database takes its links now
    db::Statement remove, insert;
  };
  std::vector<Table> tables;
  db::Statement sentAs, noteRemove, noteInsert, notes;
  // This till's hold of the sale a return link names, dropped with the link (return_hold.h), or
  // written anew holding what a cancellation of the sale's approval left in doubt here; none
  // where the main has no table of holds.
  std::optional<db::Statement> dropHold, holdDoubt;
  // This till's kept card records, read once where a hold may need them: the send runs at the
  // login, before the start loads them, and a record of this run is in memory alone.
  std::optional<QList<CardMoneyRec>> kept;

  const QList<CardMoneyRec> &Kept() {
    if (!kept) {
      kept = CardMoney();
      for (const CardMoneyRec &r : ReadCardMoneyFolder().records)
        if (!FindCardMoney(r.id)) kept->append(r);
    }
    return *kept;
  }

  static bool IsReturnOf(const Table &t) { return t.name.compare(QLatin1String("OrvReturnOf"), Qt::CaseInsensitive) == 0; }

  Table *Find(const QString &name) {
    for (Table &t : tables)
      if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
  }
  // The chit's link of the table on the POS database, as the main database is to hold it; empty
  // where there is none.
  QVariantList Row(Table &t, const QString &date, int32_t posNo, int32_t mainNo) {
    t.read.Bind(0, int(giSetPosNo));
    t.read.Bind(1, date);
    t.read.Bind(2, posNo);
    db::Recordset rs = t.read.Query();
    if (rs.Eof()) return {};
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
      sentAs.Bind(0, NzStr(saleDate).trimmed());
      sentAs.Bind(1, Whole(saleNo));
      const db::Recordset sent = sentAs.Query();
      if (!sent.Eof()) row[n - 2] = Whole(sent.Field(0));
    }
    return row;
  }
  void Write(Table &t, const QVariantList &row) {
    for (int i = 0; i < 3; ++i) t.remove.Bind(i, row[i]);
    t.remove.Defer();
    for (qsizetype i = 0; i < row.size(); ++i) t.insert.Bind(int(i), row[i]);
    t.insert.Defer();
    // The return is on the main now: this till's hold of its sale goes with it, as the online
    // save drops it with its link, unless a cancellation of the sale's approval is still in doubt
    // here: then the hold holds that money, as the online save keeps it.
    const qsizetype n = row.size();
    if (dropHold && IsReturnOf(t) && !row[n - 2].isNull() && !row[n - 1].isNull()) {
      const ChitAt sale{NzStr(row[n - 3]).trimmed(), int32_t(NzCur(row[n - 2]).RoundToInt()),
                        int16_t(NzCur(row[n - 1]).RoundToInt())};
      const auto at = [&](const char *column) {
        const qsizetype i = t.columns.indexOf(QLatin1String(column));
        return i < 0 ? QString() : NzStr(row[i]).trimmed();
      };
      CardRetRec approval;
      approval.CmitNo = at("RofCmitNo");
      approval.CmitDate = at("RofCmitDate");
      approval.MeipCode = at("RofMeipCode");
      dropHold->Bind(0, sale.date);
      dropHold->Bind(1, sale.no);
      dropHold->Bind(2, int(sale.posNo));
      dropHold->Bind(3, int(giSetPosNo));
      dropHold->Defer();
      if (const Currency inDoubt = MoneyInDoubt(approval, Kept()); holdDoubt && inDoubt > Currency()) {
        const QVariantList values =
            HoldOfDoubtValues(sale, inDoubt, at("RofOwner"), approval.CmitNo, InDoubtSince(approval, Kept()));
        for (qsizetype i = 0; i < values.size(); ++i) holdDoubt->Bind(int(i), values[i]);
        holdDoubt->Defer();
      }
    }
  }
};

LinkSender::LinkSender() : d_(std::make_unique<Impl>()) {
  for (const auto &[name, columnText] :
       {std::pair{QStringLiteral("OrvReturnOf"), ReturnOfColumns()},
        std::pair{QStringLiteral("OrvReceiptCancel"), ReceiptCancelColumns()}}) {
    try {
      if (!goDbPos.IsOpen() || !goDbMain.IsOpen() || goDbMain.SharesSessionWith(goDbPos) ||
          !schema::ExistsTable(goDbPos, name))
        continue;
      Impl::Table t;
      t.name = name;
      for (const QString &c : columnText.split(QLatin1Char(','))) t.columns << c.trimmed();
      const LinkRowSql sql = LinkRowSqlOf(name, columnText);
      t.read = goDbPos.Prepare("Select " + columnText + " From " + name + sql.key);
      if (!schema::ExistsTable(goDbMain, name)) {
        db::LogFailure(name + QStringLiteral(" 테이블이 메인 데이타베이스에 없어 반품의 연결을 나중에 보냅니다"));
      } else {
        try {
          t.remove = goDbMain.Prepare(sql.remove);
          t.insert = goDbMain.Prepare(sql.insert);
          t.onMain = true;
        } catch (const db::DbError &e) {
          db::LogFailure(name + QStringLiteral(": 반품의 연결을 나중에 보냅니다: ") + e.Description);
        }
      }
      d_->tables.push_back(std::move(t));
    } catch (const db::DbError &e) {
      db::LogFailure(name + QStringLiteral(": 반품의 연결을 보내지 못합니다: ") + e.Description);
    }
  }
  if (d_->tables.empty()) return;
  try {
    if (HoldsTableOn(goDbMain)) {
      d_->dropHold = goDbMain.Prepare(DropOwnHoldSql());
      d_->holdDoubt = goDbMain.Prepare(HoldOfDoubtInsertSql());
    }
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("OrvReturnHold: 보낸 반품의 잡기를 풀지 못합니다: ") + e.Description);
  }
  d_->sentAs = goDbPos.Prepare(QStringLiteral("Select CsaMainNo From OrvChitSentAs Where CsaDate=? And CsaChtNo=?"));
  // A POS database of an earlier version lacks the notes' table.
  if (!schema::ExistsTable(goDbPos, kUnsent)) schema::CreateTable(goDbPos, kUnsent);
  d_->noteRemove = goDbPos.Prepare("Delete From " + kUnsent + kUnsentKey);
  d_->noteInsert = goDbPos.Prepare("Insert Into " + kUnsent +
                                   " (LnuTable, LnuPosNo, LnuDate, LnuChtNo, LnuMainNo) Values (?,?,?,?,?)");
  d_->notes = goDbPos.Prepare("Select LnuTable, LnuDate, LnuChtNo, LnuMainNo From " + kUnsent +
                              " Where LnuPosNo=? Order By LnuDate, LnuChtNo, LnuTable");
}

LinkSender::~LinkSender() = default;

void LinkSender::Send(const QString &date, int32_t posNo, int32_t mainNo) {
  for (Impl::Table &t : d_->tables) {
    if (!t.onMain) continue;
    const QVariantList row = d_->Row(t, date, posNo, mainNo);
    if (!row.isEmpty()) d_->Write(t, row);
  }
}

bool LinkSender::Waits(const QString &date, int32_t posNo) {
  for (Impl::Table &t : d_->tables) {
    if (t.onMain) continue;
    t.read.Bind(0, int(giSetPosNo));
    t.read.Bind(1, date);
    t.read.Bind(2, posNo);
    if (!t.read.Query().Eof()) return true;
  }
  return false;
}

void LinkSender::HoldWaiting(const QString &date, int32_t posNo) {
  Impl::Table *t = d_->Find(QStringLiteral("OrvReturnOf"));
  if (!t) return;
  const QString which = QStringLiteral(" 반품 전표 ") + date + "-" + QString::number(posNo);
  try {
    const QVariantList row = d_->Row(*t, date, posNo, posNo);
    const qsizetype n = row.size();
    if (row.isEmpty() || row[n - 2].isNull() || row[n - 1].isNull()) return;
    const ChitAt sale{NzStr(row[n - 3]).trimmed(), int32_t(NzCur(row[n - 2]).RoundToInt()),
                      int16_t(NzCur(row[n - 1]).RoundToInt())};
    const auto at = [&](const char *column) { return row[t->columns.indexOf(QLatin1String(column))]; };
    Given given;
    given.money = NzCur(at("RofGivenGum"));
    const LinkTexts texts =
        ReadLinkTexts(at("RofGivenGods"), at("RofGivenLines"), at("RofGivenParts"), t->name, which.trimmed());
    given.goods = texts.goods;
    const std::optional<LinesBack> &lines = texts.lines;
    given.parts = texts.parts;
    if (!HoldsTableOn(goDbMain)) {
      db::LogFailure(QStringLiteral("OrvReturnHold 테이블이 메인 데이타베이스에 없어 보내지 못한 반품의 판매를 잡아 "
                                    "두지 못했습니다:") + which);
      return;
    }
    db::Transaction tx(goDbMain);
    // As a till online takes its hold: the other tills' questions of the sale one after the other.
    TakeNumberingTurn(goDbMain);
    HoldWaitingReturn(goDbMain, sale, given, lines, NzStr(at("RofOwner")).trimmed(), NzStr(at("RofCmitNo")).trimmed());
    tx.Commit();
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("보내지 못한 반품의 판매 잡기:") + which + QStringLiteral(": ") + e.Description);
  }
}

void LinkSender::NoteUnsent(const QString &date, int32_t posNo, int32_t mainNo) {
  for (Impl::Table &t : d_->tables) {
    if (t.onMain) continue;
    t.read.Bind(0, int(giSetPosNo));
    t.read.Bind(1, date);
    t.read.Bind(2, posNo);
    if (t.read.Query().Eof()) continue;
    const QVariantList key{t.name, int(giSetPosNo), date, posNo};
    for (int i = 0; i < 4; ++i) d_->noteRemove.Bind(i, key[i]);
    d_->noteRemove.Execute();
    for (int i = 0; i < 4; ++i) d_->noteInsert.Bind(i, key[i]);
    d_->noteInsert.Bind(4, mainNo);
    d_->noteInsert.Execute();
  }
}

std::vector<LinkSender::Unsent> LinkSender::UnsentNow() {
  std::vector<Unsent> out;
  if (d_->tables.empty()) return out;
  d_->notes.Bind(0, int(giSetPosNo));
  for (db::Recordset rs = d_->notes.Query(); !rs.Eof(); rs.MoveNext()) {
    Unsent u{NzStr(rs.Field(0)).trimmed(), NzStr(rs.Field(1)).trimmed(), int32_t(NzCur(rs.Field(2)).RoundToInt()),
             int32_t(NzCur(rs.Field(3)).RoundToInt())};
    if (const Impl::Table *t = d_->Find(u.table); t && t->onMain) out.push_back(std::move(u));
  }
  return out;
}

void LinkSender::SendUnsent(const Unsent &link) {
  Impl::Table *t = d_->Find(link.table);
  if (!t || !t->onMain) return;
  const QVariantList row = d_->Row(*t, link.date, link.posNo, link.mainNo);
  if (!row.isEmpty()) d_->Write(*t, row);
}

void LinkSender::DropNote(const Unsent &link) {
  const QVariantList key{link.table, int(giSetPosNo), link.date, link.posNo};
  for (int i = 0; i < 4; ++i) d_->noteRemove.Bind(i, key[i]);
  d_->noteRemove.Execute();
}

}  // namespace orv::chit
