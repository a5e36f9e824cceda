#include "sync/returned_twice.h"

#include <QDate>
#include <QStringList>

#include "chit/given_back.h"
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

QList<ReturnedTwice> g_noted;
constexpr int kShownInBox = 4;
void Reset() { g_noted.clear(); }
const bool kResetRegistered = orv::state::RegisterReset(&Reset);

// The month tables' suffix of a yyyymmdd date.
QString MonthOf(const QString &date) { return date.mid(2, 4); }

QString ChitWords(const chit::ChitAt &c) {
  const QDate d = QDate::fromString(c.date, QStringLiteral("yyyyMMdd"));
  return (d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : c.date) + QStringLiteral(" 전표번호 ") +
         QString::number(c.no) + QStringLiteral(" (포스 ") + QString::number(c.posNo) + QLatin1Char(')');
}

}  // namespace

std::optional<ReturnedTwice> ReturnedTwiceOf(db::Connection &main, const chit::ChitAt &sale) {
  if (!schema::ExistsTable(main, kLinks)) return std::nullopt;
  ReturnedTwice out;
  out.sale = sale;
  QList<chit::Returned> returns;
  for (const chit::SaleLink &link : chit::LinksNamingSale(main, sale, true)) {
    const Currency back = NzCur(link.givenMoney);
    returns << chit::Returned{back, chit::GoodsOfText(link.givenGods), link.givenMoney.isNull()};
    out.returns << ReturnedTwice::Return{link.returnChit, back};
  }
  if (out.returns.size() < 2) return std::nullopt;

  // The sale as sold on the main database; one that cannot be read was given back whole.
  const chit::SoldChit sold =
      sale.date.size() == 8
          ? chit::SoldIn(main, "PanChit" + MonthOf(sale.date), "PanGods" + MonthOf(sale.date), sale)
          : chit::SoldChit{};
  out.sold = sold.hab;
  if (!chit::ReturnsGiveBackMore(sold, returns)) return std::nullopt;
  return out;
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

QString ReturnedTwiceText(const ReturnedTwice &r) {
  QStringList lines;
  lines << QStringLiteral("판매 전표 ") + ChitWords(r.sale) + QStringLiteral("  판매금액 ") + FmtAmt(r.sold, 0);
  for (const ReturnedTwice::Return &back : r.returns)
    lines << QStringLiteral("  반품 전표 ") + ChitWords(back.chit) + QStringLiteral("  반품금액 ") +
                 FmtAmt(Currency() - back.given, 0);
  return lines.join(QStringLiteral("\r\n"));
}

void NoteReturnedTwice(const ReturnedTwice &r) {
  TryWriteLog(9, QStringLiteral("이미 반품된 판매의 반품 전송: ") +
                     ReturnedTwiceText(r).replace(QStringLiteral("\r\n"), QStringLiteral(" /")));
  g_noted << r;
}

QString ReturnedTwiceBox(const QList<ReturnedTwice> &found, bool atClosing) {
  QStringList parts;
  for (int i = 0; i < found.size() && i < kShownInBox; ++i) parts << ReturnedTwiceText(found[i]);
  // A box taller than the till's screen would hide its button: the rest are in the day's log.
  if (found.size() > kShownInBox)
    parts << QStringLiteral("외 %1건: 오늘 로그에 모두 있습니다.").arg(found.size() - kShownInBox);
  return (atClosing ? QStringLiteral("영업마감 전에 확인하세요. 오늘 판매보다 많이 반품된 판매가 있습니다 "
                                     "(두 포스에서 같은 판매를 반품했습니다).\r\n\r\n")
                    : QStringLiteral("오프라인에서 한 반품을 보냈습니다. 그 판매는 다른 반품으로도 돈이 나갔습니다 "
                                     "(판매보다 많이 반품되었습니다).\r\n\r\n")) +
         parts.join(QStringLiteral("\r\n\r\n")) +
         (atClosing ? QStringLiteral("\r\n\r\n고객에게 연락해 확인하세요.")
                    : QStringLiteral("\r\n\r\n반품은 기록되었습니다. 고객에게 연락해 확인하세요. 영업마감 때 다시 알립니다."));
}

void TellReturnedTwice() {
  if (g_noted.isEmpty()) return;
  const QString text = ReturnedTwiceBox(g_noted, false);
  g_noted.clear();
  dialogs::MsgBox(text, dialogs::kExclamation, kTitle);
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
  TryWriteLog(9, QStringLiteral("영업마감 때 판매보다 많이 반품된 판매: ") + QString::number(found.size()) +
                     QStringLiteral("건"));
  for (const ReturnedTwice &r : found)
    TryWriteLog(9, QStringLiteral("  ") + ReturnedTwiceText(r).replace(QStringLiteral("\r\n"), QStringLiteral(" /")));
  dialogs::MsgBox(ReturnedTwiceBox(found, true), dialogs::kExclamation, kTitle);
}

}  // namespace orv::sync
