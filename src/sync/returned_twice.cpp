#include "sync/returned_twice.h"

#include <QStringList>
#include <algorithm>

#include "chit/card_given_back.h"
#include "chit/given_back.h"
#include "chit/receipt_cancel.h"
#include "chit/return_of.h"
#include "chit/saver_state.h"
#include "core/daily_log.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "schema/tables.h"

namespace orv::sync {

using namespace orv::money;

namespace {

const QString kTitle = QStringLiteral("반품 확인");
const QString kLinks = QStringLiteral("OrvReturnOf");

const QString kKept = QStringLiteral("OrvReturnSent");

// The sales to tell, each with the returns of this till kept for it (date, main number).
struct Noted {
  ReturnedTwice twice;
  QList<std::pair<QString, int32_t>> kept;
};
QList<Noted> g_noted;
constexpr int kShownInBox = 4;
constexpr int kLinesInBox = 20;  // four sales' words, each of two returns and a cancelled receipt
constexpr qsizetype kOverInBox = 3;  // a sale's lines and tenders over, named in a box
void Reset() { g_noted.clear(); }
const bool kReturnedTwiceReset = orv::state::RegisterReset(&Reset);

// The month tables' suffix of a yyyymmdd date.
QString MonthOf(const QString &date) { return date.mid(2, 4); }

// A chit of the main database as the cashier knows it: this till's by its slip's number, the
// main's beside it where the send gave another (an offline day's), as the refusals name it.
QString ChitWords(const chit::ChitAt &c) {
  return chit::ChitAsSlip(c, true) + QStringLiteral(" (포스 ") + QString::number(c.posNo) + QLatin1Char(')');
}

}  // namespace

GivenPast GivenPastSold(const chit::SoldChit &sold, const QList<chit::SaleLink> &links) {
  GivenPast out;
  if (!sold.read) return out;
  const chit::GivenBackSoFar so = chit::GivenBackOfLinks(links, sold.cmitNo);
  if (so.whole) return out;
  // Lines alike weighed together, as the save matches them: named by the first one's price.
  QList<LinePast> lines;
  QList<QList<chit::SoldLine>> of;
  for (const chit::LineLeft &l : so.LeftOf(sold.lines)) {
    qsizetype at = 0;
    while (at < of.size() && std::none_of(of[at].cbegin(), of[at].cend(),
                                          [&](const chit::SoldLine &s) { return chit::LinesAlike(s, l.sold); }))
      ++at;
    if (at == of.size()) {
      lines << LinePast{l.sold.key, chit::PiecePrice(l.sold), {}, {}};
      of << QList<chit::SoldLine>{};
    }
    of[at] << l.sold;
    lines[at].sold += l.sold.qty;
    lines[at].gave += l.gaveQty;
  }
  for (const LinePast &l : lines)
    if (l.gave > l.sold) out.lines << l;
  if (sold.partsRead) out.parts = chit::PartsOver(sold.paid, {}, so.PartsOf(sold.paid));
  return out;
}

std::optional<ReturnedTwice> ReturnedTwiceOf(db::Connection &main, const chit::ChitAt &sale) {
  if (!schema::ExistsTable(main, kLinks)) return std::nullopt;
  ReturnedTwice out;
  out.sale = sale;
  QList<chit::Returned> returns;
  const QList<chit::SaleLink> links = chit::LinksNamingSale(main, sale, true);
  if (links.size() < 2) return std::nullopt;

  // The sale as sold on the main database, its tenders too; one that cannot be read was given
  // back whole.
  const QString month = MonthOf(sale.date);
  const chit::SoldChit sold = sale.date.size() == 8 ? chit::SoldIn(main, "PanChit" + month, "PanGods" + month, sale,
                                                                   "PanList" + month)
                                                    : chit::SoldChit{};
  out.sold = sold.hab;
  if (sold.card > Currency()) {
    out.card = sold.card;
    out.cmitNo = sold.cmitNo;
  }
  QList<chit::CardBack> cards;
  for (const chit::SaleLink &link : links) {
    const Currency back = NzCur(link.givenMoney);
    returns << chit::Returned{back, link.givenGoods, link.givenMoney.isNull()};
    out.returns << ReturnedTwice::Return{link.returnChit, back, false, {}};
    cards << chit::CardBack{link.cmitNo, link.card};
  }
  for (const qsizetype i : chit::CardGivenBackOf(cards, out.cmitNo).savedAt) out.returns[i].card = links[i].card;
  out.soldOver = chit::ReturnsGiveBackMore(sold, returns);
  const GivenPast past = GivenPastSold(sold, links);
  for (const LinePast &l : past.lines)
    out.linesOver << ReturnedTwice::Over{chit::LineWords(chit::GoodsNameIn(main, l.key), l.key, l.price), l.sold,
                                         l.gave};
  for (const chit::PartOver &p : past.parts)
    out.partsOver << ReturnedTwice::Over{chit::PartName(p.part), p.paid, p.now};
  if (!out.givenOver() && !(out.card > Currency() && out.cardOver())) return std::nullopt;
  for (ReturnedTwice::Return &back : out.returns) back.cancelledReceipt = chit::CancelledAReceipt(main, back.chit);
  return out;
}

Currency ReturnedTwice::cardGiven() const {
  Currency sum;
  for (const Return &back : returns) sum += back.card;
  return sum;
}

int ReturnedTwice::receiptCancels() const {
  int n = 0;
  for (const Return &back : returns) n += back.cancelledReceipt ? 1 : 0;
  return n;
}

std::optional<chit::ChitAt> SaleReturnedBy(db::Connection &main, const QString &date, int32_t mainNo) {
  if (!schema::ExistsTable(main, kLinks)) return std::nullopt;
  return chit::SaleOfReturn(main, {date, mainNo, giSetPosNo});
}

QList<ReturnedTwice> ReturnedTwiceOnDay(db::Connection &main, const QString &day) {
  QList<ReturnedTwice> out;
  if (!schema::ExistsTable(main, kLinks)) return out;
  for (const chit::ChitAt &sale : chit::SalesReturnedAgainOnDay(main, day))
    if (std::optional<ReturnedTwice> r = ReturnedTwiceOf(main, sale)) out << *r;
  return out;
}

QString ReturnedTwiceText(const ReturnedTwice &r, bool inBox) {
  QStringList lines;
  lines << QStringLiteral("판매 전표 ") + ChitWords(r.sale) + QStringLiteral("  판매금액 ") + FmtAmt(r.sold, 0) +
               (r.card > Currency() ? QStringLiteral("  카드 ") + FmtAmt(r.card, 0) + QStringLiteral(" (승인번호 ") +
                                          r.cmitNo + QLatin1Char(')')
                                    : QString());
  for (const ReturnedTwice::Return &back : r.returns)
    lines << QStringLiteral("  반품 전표 ") + ChitWords(back.chit) + QStringLiteral("  반품금액 ") +
                 FmtAmt(Currency() - back.given, 0) +
                 (back.card.IsZero() ? QString() : QStringLiteral("  카드취소 ") + FmtAmt(Currency() - back.card, 0)) +
                 (back.cancelledReceipt ? QStringLiteral("  현금영수증 취소") : QString());
  // What went over, in one line: the sale, its card, or both.
  const bool cardOver = r.card > Currency() && r.cardOver();
  const QString cardFigures = QStringLiteral("카드취소 합계 %1 이(가) 카드 결제 %2 보다 많습니다.")
                                  .arg(FmtAmt(r.cardGiven(), 0), FmtAmt(r.card, 0));
  if (r.soldOver && cardOver) {
    lines << QStringLiteral("  판매보다 많이 반품되었고 카드도 승인보다 많이 취소되었습니다: ") + cardFigures;
  } else if (r.soldOver) {
    Currency given;
    for (const ReturnedTwice::Return &back : r.returns) given += back.given;
    lines << QStringLiteral("  판매보다 많이 반품되었습니다: 반품금액 합계 %1, 판매금액 %2.")
                 .arg(FmtAmt(Currency() - given, 0), FmtAmt(r.sold, 0));
  } else if (cardOver) {
    lines << QStringLiteral("  카드가 승인보다 많이 취소되었습니다: ") + cardFigures;
  }
  // Each line and tender given back past the sale. A box names every tender (the money that went
  // out) and as many lines as fit beside them, counting the rest, so that it fits a till's screen.
  QStringList over;
  const qsizetype linesShown =
      inBox ? std::max<qsizetype>(1, kOverInBox - r.partsOver.size()) : r.linesOver.size();
  for (qsizetype i = 0; i < r.linesOver.size() && i < linesShown; ++i) {
    const ReturnedTwice::Over &o = r.linesOver[i];
    over << o.what + QStringLiteral(" : 판매 %1, 반품됨 %2").arg(o.sold.ToPlainText(), o.gave.ToPlainText());
  }
  if (r.linesOver.size() > linesShown) over.last() += QStringLiteral(" 외 %1건").arg(r.linesOver.size() - linesShown);
  for (const ReturnedTwice::Over &o : r.partsOver)
    over << o.what + QLatin1Char(' ') + FmtAmt(Currency() - o.gave, 0) + QStringLiteral(" / 결제 ") + FmtAmt(o.sold, 0);
  for (const QString &o : over) lines << QStringLiteral("  반품 초과: ") + o;
  if (r.receiptCancels() > 1)
    lines << QStringLiteral("  현금영수증도 %1번 취소되었습니다 (반품마다 취소).").arg(r.receiptCancels());
  return lines.join(QStringLiteral("\r\n"));
}

namespace {

QString SaleKey(const chit::ChitAt &c) { return c.date + ":" + QString::number(c.no) + ":" + QString::number(c.posNo); }

// The return kept under it added to its sale's note (a sale noted once, however many returns).
void Note(const ReturnedTwice &r, const std::optional<std::pair<QString, int32_t>> &kept) {
  for (Noted &n : g_noted)
    if (SaleKey(n.twice.sale) == SaleKey(r.sale)) {
      n.twice = r;
      if (kept && !n.kept.contains(*kept)) n.kept << *kept;
      return;
    }
  TryWriteLog(9, QStringLiteral("이미 반품된 판매의 반품 전송: ") +
                     ReturnedTwiceText(r).replace(QStringLiteral("\r\n"), QStringLiteral(" /")));
  g_noted << Noted{r, {}};
  if (kept) g_noted.last().kept << *kept;
}

bool AlreadyNoted(const QString &date, int32_t mainNo) {
  for (const Noted &n : g_noted)
    if (n.kept.contains(std::pair(date, mainNo))) return true;
  return false;
}

void DropKept(const QString &date, int32_t mainNo) {
  try {
    goDbPos.ExecuteKept(QStringLiteral("Delete From OrvReturnSent Where RsnDate=? And RsnMainNo=?"), {date, mainNo});
  } catch (const db::DbError &e) {
    // Asked again at the next send's end: told at most once more.
    db::LogFailure(kKept + QStringLiteral(": ") + e.Description);
  }
}

// The sale of a return of this till sent as mainNo, where its sale is returned twice. Database
// errors reach the caller.
std::optional<ReturnedTwice> TwiceOfReturn(const QString &date, int32_t mainNo) {
  if (const std::optional<chit::ChitAt> sale = SaleReturnedBy(goDbMain, date, mainNo))
    return ReturnedTwiceOf(goDbMain, *sale);
  return std::nullopt;
}

}  // namespace

void KeepToTell(const QString &date, int32_t mainNo) {
  const std::optional<db::DbError> failed = goDbPos.TryBatch([&] {
    if (!schema::ExistsTable(goDbPos, kKept)) schema::CreateTable(goDbPos, kKept);
    goDbPos.ExecuteKept(QStringLiteral("Delete From OrvReturnSent Where RsnDate=? And RsnMainNo=?"), {date, mainNo});
    goDbPos.ExecuteKept(QStringLiteral("Insert Into OrvReturnSent(RsnDate, RsnMainNo) Values(?,?)"), {date, mainNo});
  });
  if (failed)
    db::LogFailure(kKept + QStringLiteral(": 반품 전표 ") + date + "-" + QString::number(mainNo) +
                   QStringLiteral("를 알릴 때까지 남기지 못했습니다: ") + failed->Description);
}

void CheckSentReturn(const QString &date, int32_t mainNo) {
  // The return is written: its money left when it was made. What is left is to tell.
  try {
    if (const std::optional<ReturnedTwice> twice = TwiceOfReturn(date, mainNo))
      Note(*twice, std::pair(date, mainNo));
    else
      DropKept(date, mainNo);
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("반품 전송 후 이중 반품 확인: ") + e.Description);
  }
}

void NoteReturnedTwice(const ReturnedTwice &r) { Note(r, std::nullopt); }

QString ReturnedTwiceBox(const QList<ReturnedTwice> &found, bool atClosing) {
  // A box taller than the till's screen would hide its button: the first four sales, fewer where
  // their words run longer than four of two returns each (at least one); the rest are in the day's log.
  QStringList parts;
  qsizetype shown = 0;
  for (qsizetype lines = 0; shown < found.size() && shown < kShownInBox; ++shown) {
    const QString text = ReturnedTwiceText(found[shown], true);
    lines += text.count(QStringLiteral("\r\n")) + 1;
    if (shown > 0 && lines > kLinesInBox) break;
    parts << text;
  }
  if (found.size() > shown) parts << QStringLiteral("외 %1건: 오늘 로그에 모두 있습니다.").arg(found.size() - shown);
  // What went over, as the sales found say: their goods or money, or only their card.
  bool soldOver = false, cardOnly = false;
  for (const ReturnedTwice &r : found) (r.givenOver() ? soldOver : cardOnly) = true;
  const QString what = soldOver && cardOnly ? QStringLiteral("판매보다 많이 반품되었거나 카드가 승인보다 많이 취소되었습니다")
                       : soldOver           ? QStringLiteral("판매보다 많이 반품되었습니다")
                                            : QStringLiteral("카드가 승인보다 많이 취소되었습니다");
  return (atClosing ? (soldOver ? QStringLiteral("영업마감 전에 확인하세요. 오늘 판매보다 많이 반품된 판매가 있습니다 "
                                                 "(두 포스에서 같은 판매를 반품했습니다).")
                                : QStringLiteral("영업마감 전에 확인하세요. 오늘 카드가 승인보다 많이 취소된 판매가 "
                                                 "있습니다 (두 포스에서 같은 카드를 취소했습니다).")) +
                          (soldOver && cardOnly ? QStringLiteral(" 카드가 승인보다 많이 취소된 판매도 있습니다.")
                                                : QString()) +
                          QStringLiteral("\r\n\r\n")
                    : QStringLiteral("오프라인에서 한 반품을 보냈습니다. 그 판매는 다른 반품으로도 돈이 나갔습니다 (") +
                          what + QStringLiteral(").\r\n\r\n")) +
         parts.join(QStringLiteral("\r\n\r\n")) +
         (atClosing ? QStringLiteral("\r\n\r\n고객에게 연락해 확인하세요.")
                    : QStringLiteral("\r\n\r\n반품은 기록되었습니다. 고객에게 연락해 확인하세요. 영업마감 때 다시 알립니다."));
}

void TellReturnedTwice() {
  // The returns a send cut off before its box kept: asked again, told now.
  try {
    if (giOnLine == 1 && goDbMain.IsOpen() && !goDbMain.SharesSessionWith(goDbPos) &&
        schema::ExistsTable(goDbPos, kKept)) {
      QList<std::pair<QString, int32_t>> kept;
      for (db::Recordset rs = goDbPos.OpenRecordset(QStringLiteral("Select RsnDate, RsnMainNo From OrvReturnSent "
                                                                   "Order By RsnDate, RsnMainNo"));
           !rs.Eof(); rs.MoveNext())
        kept << std::pair(NzStr(rs.Field(0)).trimmed(), int32_t(NzCur(rs.Field(1)).RoundToInt()));
      for (const auto &[date, mainNo] : kept)
        if (!AlreadyNoted(date, mainNo)) CheckSentReturn(date, mainNo);
    }
  } catch (const db::DbError &e) {
    db::LogFailure(kKept + QStringLiteral(": ") + e.Description);
  }
  if (g_noted.isEmpty()) return;
  QList<ReturnedTwice> found;
  for (const Noted &n : g_noted) found << n.twice;
  const QList<Noted> told = g_noted;
  g_noted.clear();
  dialogs::MsgBox(ReturnedTwiceBox(found, false), dialogs::kExclamation, kTitle);
  for (const Noted &n : told)
    for (const auto &[date, mainNo] : n.kept) DropKept(date, mainNo);
}

void TellReturnedTwiceAtClosing() {
  if (giOnLine != 1 || !goDbMain.IsOpen() || goDbMain.SharesSessionWith(goDbPos)) return;
  QList<ReturnedTwice> found;
  try {
    found = ReturnedTwiceOnDay(goDbMain, chit::WorkDateText());
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("두 번 반품된 판매 확인: ") + e.Description);
    return;
  }
  if (found.isEmpty()) return;
  TryWriteLog(9, QStringLiteral("영업마감 때 판매보다 많이 반품되거나 카드가 승인보다 많이 취소된 판매: ") +
                     QString::number(found.size()) +
                     QStringLiteral("건"));
  for (const ReturnedTwice &r : found)
    TryWriteLog(9, QStringLiteral("  ") + ReturnedTwiceText(r).replace(QStringLiteral("\r\n"), QStringLiteral(" /")));
  dialogs::MsgBox(ReturnedTwiceBox(found, true), dialogs::kExclamation, kTitle);
}

}  // namespace orv::sync
