/*
 * Carries the steps the kept card money screens share: matching records to a scope, putting money
 * at hand, offering carried money or its cancellation, and turning what the cashier types into a
 * card answer. The flag ofTheScreen in the shared record list separates money at hand from carried
 * money. A box's event loop may change that list, so a record needed after a box is looked up
 * again by id or was copied beforehand. Log lines are written before a record is removed or a
 * request is settled, so a trace remains if the next step fails.
 */
#include "checkout/kept_common.h"

#include <QDate>
#include <QStringList>
#include <algorithm>

#include "chit/card_money.h"
#include "chit/return_of.h"
#include "core/application.h"
#include "core/daily_log.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmCardOK.h"
#include "van/van_approval.h"

namespace orv::checkout {

QString LogText(const CardMoneyRec &r) {
  const CardRetRec &a = r.card;
  QStringList parts;
  // Blank values drop out together with their label. Number and date are joined before this test,
  // so a request without either leaves no empty label in the line.
  auto add = [&parts](const QString &name, const QString &value) {
    if (!value.trimmed().isEmpty()) parts << name + QLatin1Char(' ') + value.trimmed();
  };
  const bool request = r.kind == CardMoneyKind::Request || r.kind == CardMoneyKind::ReceiptRequest;
  if (request) add(QStringLiteral("요청시각"), r.givenAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  add(QStringLiteral("승인번호"), a.CmitNo.trimmed() + QLatin1Char(' ') + a.CmitDate.trimmed());
  add(QStringLiteral("금액"), FmtAmt(a.Gum, 0));
  add(QStringLiteral("카드"), MaskCardNo(a.CardNo.trimmed()));
  add(QStringLiteral("카드사"), a.MeipCode);
  add(request ? QStringLiteral("취소할 승인번호") : QStringLiteral("취소한 승인번호"),
      r.cancelsNo + QLatin1Char(' ') + r.cancelsDate);
  if (r.place == CardPlace::Collection) add(QStringLiteral("거래처"), r.owner);
  return parts.join(QLatin1Char(' '));
}

// Refunds count only where the scope asks for them. An empty owner matches nothing unless anyOwner
// is set, so records without an owner are not taken for one another's.
bool KeptScope::Holds(const CardMoneyRec &r) const {
  return (IsApproval(r) || (refunds && r.kind == CardMoneyKind::Refund)) && r.place == place &&
         (anyOwner || (!owner.isEmpty() && r.owner == owner));
}

void TakeAsCardResult(const CardRetRec &money, bool formsOwn) {
  // With formsOwn, a result that is already this money keeps its own fields. giCardOk is set
  // either way, so the save that follows finds a finished card result.
  if (!formsOwn || !chit::SameCardMoney(gtCardRet, money)) gtCardRet = money;
  giCardOk = 1;
}

// Gives the first match in list order. Money whose cancellation got no answer is left out, because
// it may already be back on the customer's card. The pointer holds only until the list changes.
CardMoneyRec *MoneyAtHand(const KeptScope &scope) {
  for (CardMoneyRec &r : CardMoney())
    if (r.ofTheScreen && scope.Holds(r) && r.state != CardMoneyState::CancelUnknown) return &r;
  return nullptr;
}

void KeepForTheScreen(const KeptScope &scope, CardMoneyKind kind, const CardRetRec &card,
                      const QString &wrkDate, bool byHand) {
  // The same money given twice must not become two records, or it could be booked twice. The
  // existing record is only put at hand and keeps its own work date and byHand.
  for (CardMoneyRec &r : CardMoney()) {
    if (scope.Holds(r) && r.kind == kind && chit::SameCardMoney(r.card, card)) {
      r.ofTheScreen = true;
      return;
    }
  }
  CardMoneyRec rec;
  rec.kind = kind;
  rec.place = scope.place;
  rec.card = card;
  rec.barcode = ApprovalBarcode(card);
  rec.wrkDate = wrkDate;
  rec.owner = scope.owner;
  rec.ofTheScreen = true;
  rec.byHand = byHand;
  KeepAnswer(rec);
}

// Offers one record at a time: No goes on to the next, the first yes ends the search. With upTo at
// 30000, a record of 50000 is passed over without a question and one of exactly 30000 is offered.
std::optional<CardMoneyRec> OfferCarried(const KeptScope &scope, CardMoneyKind kind,
                                         const QString &head, const QString &question,
                                         std::optional<Currency> upTo) {
  // The box runs an event loop that may change the list: each record is found again by id.
  for (const QString &id : chit::CardMoneyIds()) {
    const CardMoneyRec *r = chit::FindCardMoney(id);
    if (!r || !scope.Holds(*r) || r->kind != kind || r->ofTheScreen || !Settled(*r) ||
        (upTo && r->card.Gum > *upTo))
      continue;
    // Taken by mistake, an earlier customer's money would be booked on this screen's work.
    if (!dialogs::AskYesNoDefaultNo(head + Named(*r) + question, kCardTitle, dialogs::kQuestion)) continue;
    CardMoneyRec *taken = chit::FindCardMoney(id);
    // The record went away while the box was open. Nothing is taken, and the remaining records are
    // not offered in its place.
    if (!taken) return std::nullopt;
    // Marked in the list itself and before the copy is made, so MoneyAtHand finds it afterwards.
    taken->ofTheScreen = true;
    return *taken;
  }
  return std::nullopt;
}

QString ReturnChitsNamed(const QList<chit::SavedRow> &by) {
  QStringList chits;
  for (const chit::SavedRow &c : by)
    chits << QStringLiteral("포스 ") + QString::number(c.posNo) + QStringLiteral("의 반품 전표 ") +
                 chit::ChitAsSlip({c.date, c.no, c.posNo}, c.onMain);
  return chits.join(QStringLiteral(", "));
}

void EndBookedElsewhere(const QList<BookedElsewhere> &booked, const QString &what, const QString &head,
                        const QString &title) {
  QStringList lines;
  for (const auto &[r, by] : booked) {
    // A refund is named by its own approval: the one it cancelled tells the cashier which sale.
    const QString line = Named(r) +
                         (r.cancelsNo.trimmed().isEmpty() ? QString()
                                                          : QStringLiteral("  원승인번호 : ") + r.cancelsNo.trimmed()) +
                         QStringLiteral(" → ") + ReturnChitsNamed(by);
    TryWriteLog(kCardLogKind, QStringLiteral("다른 포스의 반품이 기록한 ") + what + QStringLiteral(": ") + line);
    // A record that cannot be removed stays and is left out of the box, whose last sentence says
    // the records named were cleared. The log line above already names it.
    if (const QString error = chit::RemoveCardMoney(r.id); !error.isEmpty()) {
      db::LogFailure(what + QStringLiteral(" 기록: ") + error);
      continue;
    }
    lines << line;
  }
  if (lines.isEmpty()) return;
  dialogs::MsgBox(head + QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n")) +
                      QStringLiteral("\r\n이 포스의 보관 기록은 정리했습니다. 다시 취소하거나 반품하지 마세요."),
                  dialogs::kInformation, title);
}

// True only for state Kept: the caller may then go on to its box. In any other state the log line
// is all that happens here.
bool LogLeftUnsaved(const CardMoneyRec &kept, const QString &line) {
  // The box tells the cashier even when the line cannot be written.
  TryWriteLog(kCardLogKind, line);
  return kept.state == CardMoneyState::Kept;
}

// The text in said tells why the money is left over, and booked how to use it later if it is kept.
// On No the record stays exactly as it was.
void OfferCancelNow(const CardMoneyRec &kept, const QString &said, const QString &booked) {
  if (kept.byHand) {
    CancelKeptApproval(kept);  // removed, nothing sent
    return;
  }
  // A second Enter must not cancel the customer's charge.
  if (dialogs::AskYesNoDefaultNo(said + Named(kept) +
                            QStringLiteral("\r\n\r\n예 : 지금 카드승인을 취소합니다.\r\n"
                                           "아니요 : 승인을 보관합니다. ") +
                            booked,
                        kCardTitle, dialogs::kExclamation))
    CancelKeptApproval(kept);
}

// The caller may end the request only on true. The text log is tried first and its failure is
// ignored; the card log row decides. Without a typed answer, number and date go into the row
// empty.
bool CardLogSettle(const QString &text, const CardMoneyRec &req, const QString &answer,
                   const CardRetRec *typed, const QString &title) {
  TryWriteLog(kCardLogKind, text);
  try {
    CardLogRow(CardLogSettleText(req.card.Gum, answer, typed ? typed->CmitNo : QString(),
                                 typed ? typed->CmitDate : QString(), req.givenAt, text),
               2);
    return true;
  } catch (const db::DbError &) {
    ReportError(std::current_exception(), title,
                QStringLiteral("카드기록을 쓰지 못해 요청을 정리하지 않았습니다. 요청은 보관됩니다."));
    return false;
  }
}

bool ApprovalNumberOk(const QString &no) {
  if (no.isEmpty() || no.size() > 15) return false;
  // isLetterOrNumber alone would accept Hangul and full-width digits, hence the limit to ASCII.
  // "A1234567" passes, "1234-567" does not.
  return std::all_of(no.begin(), no.end(), [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

// Starts from a copy of the request's card data, so the amount and the card carry over and only
// number and date are replaced. Closing either box gives nothing back and leaves the request
// untouched.
std::optional<CardRetRec> TypedAnswer(const CardMoneyRec &req, const TypedAnswerWords &words,
                                      bool (*numberOk)(const QString &)) {
  CardRetRec a = req.card;
  for (;;) {
    const std::optional<QString> no = dialogs::InputBox(Named(req) + QStringLiteral("\r\n\r\n") + words.askNumber,
                                                        words.title);
    if (!no) return std::nullopt;
    a.CmitNo = no->trimmed();
    if (numberOk(a.CmitNo)) break;
    dialogs::MsgBox(words.badNumber + QStringLiteral(": ") + no->trimmed(), dialogs::kExclamation, words.title);
  }
  // Supplies the century for a six-digit date and the year for ManualCmitDate. Today's year stands
  // in when the request has no valid time.
  const int year = req.givenAt.isValid() ? req.givenAt.date().year() : clock::Now().date().year();
  // The network dates its answer the day it gives it: the request's, or the next when the
  // request went out just before midnight. Any other day is a misreading of the terminal.
  const QDate sent = req.givenAt.date();
  // The limit is 600 seconds before midnight, inclusive: a request at 23:50:00 may be answered the
  // next day, one at 23:49:59 may not.
  const bool nearMidnight =
      req.givenAt.isValid() && req.givenAt.secsTo(QDateTime(sent.addDays(1), QTime(0, 0))) <= 10 * 60;
  for (;;) {
    const QString asked = req.givenAt.isValid() ? req.givenAt.toString(QStringLiteral("yyyyMMdd")) : QString();
    const std::optional<QString> date = dialogs::InputBox(
        words.numberName + QLatin1Char(' ') + a.CmitNo +
            QStringLiteral("\r\n승인일자를 YYYYMMDD(년월일)로 입력하세요."),
        words.title, asked);
    if (!date) return std::nullopt;
    const QString typed = date->trimmed();
    QString full = typed;
    // In 2025 the century is 20, so "250314" becomes "20250314".
    if (typed.size() == 6) full = QString::number(year / 100) + typed;
    const bool digits = std::all_of(full.begin(), full.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const QDate day = QDate::fromString(full, QStringLiteral("yyyyMMdd"));
    // The digit and length tests are not enough: "20250230" passes both and is refused only
    // because no such day exists.
    if (!digits || full.size() != 8 || !day.isValid()) {
      dialogs::MsgBox(QStringLiteral("승인일자를 YYYYMMDD(년월일)로 입력하세요: ") + typed,
                      dialogs::kExclamation, words.title);
      continue;
    }
    // A request of 31 December 23:55 accepts 31 December and 1 January; one of 23:40 accepts only
    // 31 December. Without a valid request time there is no day to compare with, and any real date
    // passes.
    if (sent.isValid() && day != sent && !(nearMidnight && day == sent.addDays(1))) {
      dialogs::MsgBox(QStringLiteral("승인일자 ") + day.toString(QStringLiteral("yyyy-MM-dd")) +
                          QStringLiteral(" 은(는) 요청한 날이 아닙니다.\r\n요청한 날 : ") +
                          sent.toString(QStringLiteral("yyyy-MM-dd")) +
                          (nearMidnight ? QStringLiteral(" (또는 다음 날)") : QString()) +
                          QStringLiteral("\r\n단말기나 카드사에서 확인한 승인일자를 다시 입력하세요."),
                      dialogs::kExclamation, words.title);
      continue;
    }
    const QString kept = ManualCmitDate(giSetVan, full, year);
    // When ManualCmitDate gives nothing back, the eight digits are used, so the answer never
    // leaves here without a date.
    a.CmitDate = kept.isEmpty() ? full : kept;
    return a;
  }
}

}  // namespace orv::checkout
