/*
 * Holds the steps that network branches share around a card request: numbering it and preparing
 * the form, recording it before it goes out, judging the reply, and wording what went wrong. A
 * CardRequestRecord brackets the send: Begin writes the request down, and the destructor ends it
 * once the answer has been handled. Between the two, the failure functions read the last card
 * answer and the request in flight, so they belong before that destructor runs. Once the network
 * has approved, a database error no longer undoes the card; it is collected in NotKept and
 * reported in one box at the end.
 */
#include "van/van_approval.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QStringList>

#include "chit/card_money.h"
#include "chit/given_back.h"
#include "chit/return_hold.h"
#include "chit/records.h"
#include "chit/return_of.h"
#include "chit/saved_money.h"
#include "core/application.h"
#include "core/card_ret.h"
#include "core/globals.h"
#include "core/daily_log.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "platform/colors.h"
#include "platform/widget_colors.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/frmMsgBox.h"

// The sum is checked after the step: 999998 gives 999999, 999999 gives 1000000 and wraps to 1, and
// a stored -5 gives -4, which the lower bound also turns into 1.
orv::Currency NextCardCount(orv::Currency last) {
  const int64_t n = last.RoundToInt() + 1;
  return orv::Currency::Won(n > 999999 || n < 1 ? 1 : n);
}

bool StartNetworkRequest(const RequestScreen &screen) {
  gcSetCdCount = NextCardCount(gcSetCdCount);
  // The number is saved before the form changes, so a false return leaves the screen as it was.
  // The global is already raised by then: if saving 42 fails, the next attempt uses 43.
  if (!orv::settings_store::SaveSetting(QStringLiteral("gcSetCdCount"), gcSetCdCount.ToPlainText()))
    return false;
  screen.fraSign->show();
  screen.MtCardLbl->hide();
  // Only a request that asks for a signature shows the prompt.
  orv::colors::SetFore(screen.PlzSignLbl, orv::colors::kWhite);
  screen.PlzSignLbl->hide();
  for (QWidget *w : {screen.Kis, screen.KisPosAgent1, screen.AxSmtSndRcvVCAT1}) w->hide();
  gtPanList.PclSss2 = 1;
  return true;
}

// Undoes both things StartNetworkRequest did to the prompt, the white colour and the hiding, so it
// has to run after it. Setting giDspSignPlease is what passes the wish on to the customer display.
void ShowSignPrompt(const RequestScreen &screen) {
  giDspSignPlease = 1;
  screen.fraSign->show();
  screen.MtCardLbl->hide();
  orv::colors::SetFore(screen.PlzSignLbl, orv::colors::kBlack);
  screen.PlzSignLbl->show();
}

// When no signature is needed the plan stays empty, so PclSss2 keeps the 1 that
// StartNetworkRequest gave it.
SignPlan PromptSignPlan(bool signNeed, int16_t vanDan, bool signNotUse, int16_t sign0) {
  SignPlan p;
  if (!signNeed) return p;
  p.prompt = !signNotUse;
  // For vanDan 0 and 1 the flag is cleared only when the cashier ticked "no signature" and sign0
  // is 0. For other values sign0 being 0 is enough, even while the prompt shows: unticked with
  // sign0 0, vanDan 1 gives just the prompt, while vanDan 2 gives the prompt, a pad reset and a
  // cleared flag.
  if (vanDan == 0 || vanDan == 1) {
    p.clearSignFlag = signNotUse && sign0 == 0;
  } else {
    p.resetPadState = !signNotUse;
    p.clearSignFlag = sign0 == 0;
  }
  return p;
}

RequestScreen ScreenOf(frmCardChk &form) { return form.Screen(); }

bool StartNetworkBranch(frmCardChk &form) { return StartNetworkRequest(ScreenOf(form)); }

// Run this after StartNetworkBranch: that call sets PclSss2 to 1 and hides the prompt, so the
// reverse order would wipe out what the plan does here.
void AskForSignature(frmCardChk &form) {
  const SignPlan plan = PromptSignPlan(form.miSignRequired == 1, giSetVanDan,
                                       form.chkSignNotUse->isChecked(), giSetSign0);
  if (plan.prompt) ShowSignPrompt(ScreenOf(form));
  if (plan.resetPadState) form.miSignPadState = 0;
  if (plan.clearSignFlag) gtPanList.PclSss2 = 0;
}

// Reads the approval's date and number from gtCardRet, which must already hold the reply. The
// payment is done by now, so a database error is noted with the barcode itself, and the number can
// still be found in the day's log.
void KeepBarcode(frmCardChk &form) {
  try {
    WriteKzbBars(giKzPayKind, gtCardRet.CmitDate, gtCardRet.CmitNo, gsKzBarcode);
  } catch (const orv::db::DbError &e) {
    form.notKept.Add(QStringLiteral("바코드 기록 저장"),
                     QStringLiteral("바코드 ") + gsKzBarcode + QStringLiteral(" (") + e.Description + ")");
  }
}

// Two signs must agree: a payment kind is set, and the card number begins with K or Z. A kind left
// over beside an ordinary card number therefore gives no barcode.
QString ApprovalBarcode(const CardRetRec &approval) {
  const QString card = approval.CardNo.trimmed();
  if (giKzPayKind == 0 || !(card.startsWith(QLatin1Char('K')) || card.startsWith(QLatin1Char('Z'))))
    return {};
  return gsKzBarcode.trimmed();
}

QString WholeBarcode(int16_t kind, const QString &cmitDate, const QString &cmitNo) {
  try {
    const QString b = ReadKzbBars(kind, cmitDate, cmitNo);
    // A "?" stands for no row, as WriteBarcodeWithChit also reads it. That, an empty value and a
    // database error all lead on to the card money records, so an unreadable table does not hide a
    // number kept there.
    if (b != QLatin1String("?") && !b.isEmpty()) return b;
  } catch (const orv::db::DbError &e) {
    orv::db::LogFailure(QStringLiteral("바코드 기록 읽기: ") + e.Description);
  }
  for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney())
    if (!r.barcode.isEmpty() && r.card.CmitNo.trimmed() == cmitNo.trimmed() &&
        r.card.CmitDate.trimmed() == cmitDate.trimmed())
      return r.barcode;
  return {};
}

// The kind comes from the saved card number's first letter (K gives 1, Z gives 2), not from
// giKzPayKind, because the chit being saved decides here. Other cards return before anything is
// looked up.
void WriteBarcodeWithChit(const QString &cardNo, const QString &cmitDate, const QString &cmitNo) {
  const QString card = cardNo.trimmed();
  const int16_t kind = card.startsWith(QLatin1Char('K')) ? 1 : card.startsWith(QLatin1Char('Z')) ? 2 : 0;
  if (kind == 0) return;
  QString whole;
  for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney())
    if (!r.barcode.isEmpty() && r.card.CmitNo.trimmed() == cmitNo.trimmed() &&
        r.card.CmitDate.trimmed() == cmitDate.trimmed())
      whole = r.barcode;
  // The table is asked only when a record supplied the number, and a row already there is left
  // alone, so saving again does not add a second one. There is no catch: an error must reach the
  // save this runs in.
  if (whole.isEmpty() || ReadKzbBars(kind, cmitDate, cmitNo) != QLatin1String("?")) return;
  WriteKzbBars(kind, cmitDate, cmitNo, whole);
}

// A row can fail in two ways. CardLogRow may return something other than Written and give its
// reason in why, or it may throw; only the throw sets cardLogLost, which later keeps ReportNotKept
// from promising that the row will still be written.
bool CardLogRowKept(const QString &text, int16_t kind, NotKept &notKept) {
  QString why;
  try {
    if (CardLogRow(text, kind, &why) == CardLogWrite::Written) return true;
  } catch (const orv::db::DbError &e) {
    why = e.Description;
    notKept.cardLogLost = true;
  }
  notKept.Add(kCardLogWords, text + QStringLiteral(" (") + why + QStringLiteral(")"));
  return false;
}

void ReportNotKept(const NotKept &notKept, const QString &what, const QString &cmitNo,
                   orv::Currency gum) {
  if (notKept.IsEmpty()) return;
  const QString head = QStringLiteral("승인번호 ") + cmitNo + QStringLiteral(", 금액 ") +
                       FmtAmt(gum, 0) + QStringLiteral(" 의 ") + what + QStringLiteral(" 되었으나 ");
  // The cashier reads what was not written in words; the rows' names and the errors go to
  // the day's log.
  QString shown = head + QStringLiteral("다음을 하지 못했습니다: ") +
                  notKept.shown.join(QStringLiteral(", ")) + QStringLiteral(".");
  // The promise that the card log is written once the database responds is added only when that
  // row is among the failures and was not lost.
  if (notKept.shown.contains(kCardLogWords) && !notKept.cardLogLost)
    shown += QStringLiteral("\r\n카드기록은 보관해 두었다가 데이터베이스가 응답하면 씁니다.");
  orv::ReportError(head + QStringLiteral("기록하지 못했습니다: ") + notKept.logged.join(QStringLiteral(", ")),
                   QStringLiteral("카드기록 실패"), shown);
}

namespace orv::van {

// The reply's code is trimmed before comparing, so a padded "7001 " still counts as the
// cancellation made before. The network's own code is compared as passed.
void SetRefusal(const QString &code, const QString &alreadyCancelledCode) {
  SetLastCardAnswer(code.trimmed() == alreadyCancelledCode ? CardAnswer::AlreadyCancelled
                                                           : CardAnswer::Declined);
}

// The order of the tests decides. A missing approval number outranks the code, so "00" without one
// is NoAnswer. The four codes for a request that never left are picked out before the general
// minus test: "-3" is NotSent, while "-5" or an empty code is NoAnswer. Of the rest, "71" is
// AlreadyCancelled and, for example, "12" is Declined.
CardAnswer SmtAnswerOf(const QString &code, bool numberless) {
  const QString c = code.trimmed();
  if (numberless) return CardAnswer::NoAnswer;
  if (c == QLatin1String("00")) return CardAnswer::Approved;
  if (c == QLatin1String("-40") || c == QLatin1String("-30") || c == QLatin1String("-3") ||
      c == QLatin1String("-31"))
    return CardAnswer::NotSent;
  if (c.isEmpty() || c.startsWith(QLatin1Char('-'))) return CardAnswer::NoAnswer;
  return c == kSmtAlreadyCancelled ? CardAnswer::AlreadyCancelled : CardAnswer::Declined;
}

}  // namespace orv::van

namespace {
std::function<void(const char *step)> g_requestEndHook;

// Inside a catch of a request's end: what its step threw goes to the day's log, the program
// going down too. Nothing leaves a destructor: a throw while another unwinds ends the program.
void LogEndStep(const QString &step) noexcept {
  // The outer catch takes what the logging itself throws, including the attempt made while the
  // program is ending.
  try {
    try {
      orv::LogAndGoOn(std::current_exception(), step);
    } catch (const orv::ProgramEnding &) {
      TryWriteLog(orv::dailylog::kUnhandledError, step + QStringLiteral(": 프로그램 종료 중이라 하지 못했습니다"));
    }
  } catch (...) {
  }
}
}  // namespace

void CardRequestRecord::SetEndHook(std::function<void(const char *step)> hook) {
  g_requestEndHook = std::move(hook);
}

// LastCardAnswer must be set for this request before the object goes out of scope, as the end
// reads it here. The value is stored in unanswered before the lookups, so a throw in one of them
// still hands the right value to EndCardRequestStep.
CardRequestRecord::~CardRequestRecord() {
  // Each step on its own: a card log row that fails leaves the request's end to be done.
  bool unanswered = false;
  try {
    unanswered = orv::van::LastCardAnswer() == orv::van::CardAnswer::NoAnswer;
    const orv::chit::CardMoneyRec *r = orv::chit::FindCardMoney(id_);
    // The extra row is written only while the record is still a Request; one that has become
    // something else in the meantime has its own account of the outcome.
    if (unanswered && r && r->kind == orv::chit::CardMoneyKind::Request) {
      // The card log says no answer came, after its call's lines that read as a refusal.
      const QString amount = QString::number(orv::money::Abs(r->card.Gum).RoundToInt());
      // gtCardLog is copied first and put back whether the row was written or threw, so code that
      // reads it after the request finds what the request left there.
      const CardLogRec was = gtCardLog;
      try {
        if (g_requestEndHook) g_requestEndHook("card log");
        CardLogRow(CardLogRequestText(QString::fromLatin1(kCardLogNoAnswerTag), amount), 2);
      } catch (...) {
        LogEndStep(QStringLiteral("카드기록 (응답 없음)"));
      }
      gtCardLog = was;
    }
  } catch (...) {
    LogEndStep(QStringLiteral("카드기록 (응답 없음)"));
  }
  EndCardRequestStep(id_, unanswered);
}

void EndCardRequestStep(const QString &id, bool unanswered) noexcept {
  try {
    // The hook runs inside the try, so a throw from it skips EndCardRequest and is logged as that
    // step's own failure would be.
    if (g_requestEndHook) g_requestEndHook("end");
    orv::chit::EndCardRequest(id, unanswered);
  } catch (...) {
    LogEndStep(QStringLiteral("카드요청 끝내기 ") + id);
  }
}

// The card text is masked before it reaches the record. An empty id means nothing was written; a
// caller that gets false must not send, and can show CardRequestNotWrittenText.
bool CardRequestRecord::Begin(bool cancel, orv::Currency amount, const QString &typedCard,
                              const QString &cancelsNo, const QString &cancelsDate,
                              const orv::chit::CardRequestFor &context) {
  id_ = orv::chit::BeginCardRequest(cancel, amount, RequestCardText(typedCard), cancelsNo, cancelsDate,
                                    context);
  return !id_.isEmpty();
}

namespace {
// What the request just ended without an answer asked for: the record in flight says.
enum class Unanswered { None, Charge, Cancel };
// Only NoAnswer counts here. If no record is found for the request, it is taken as a charge, so
// the cashier is told that the result is unknown and not to approve again.
Unanswered UnansweredRequest() {
  if (orv::van::LastCardAnswer() != orv::van::CardAnswer::NoAnswer) return Unanswered::None;
  const orv::chit::CardMoneyRec *r = orv::chit::FindCardMoney(orv::chit::CardRequestInFlight());
  return r && r->cancelRequest ? Unanswered::Cancel : Unanswered::Charge;
}
}  // namespace

// The answer alone is not enough: the request in flight must be a cancellation, and an earlier
// doubt must exist for it to settle. Otherwise false leaves the failure box to explain.
bool CancelSettlesDoubt() {
  if (orv::van::LastCardAnswer() != orv::van::CardAnswer::AlreadyCancelled) return false;
  const orv::chit::CardMoneyRec *sent = orv::chit::FindCardMoney(orv::chit::CardRequestInFlight());
  if (!sent || !sent->cancelRequest) return false;
  if (orv::chit::DoubtSentAgain()) return true;
  // Another till's request of this return may have gone (its hold let go without its word).
  if (sent->refundRequest && sent->place == orv::chit::CardPlace::Return &&
      orv::chit::ReturnDoubtNames(sent->cancelsNo))
    return true;
  // Last source of doubt: an approval still held as card money whose earlier cancellation stayed
  // unknown, and which this request cancels.
  for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney())
    if (r.kind == orv::chit::CardMoneyKind::Approval &&
        r.state == orv::chit::CardMoneyState::CancelUnknown && orv::chit::RequestCancels(*sent, r.card))
      return true;
  return false;
}

namespace {
// A return's cancellation in flight of a part of its chit's card (the rest of it given back before,
// or paid otherwise): refused, it is no approval to make again.
const orv::chit::CardMoneyRec *PartCancelRequest() {
  const orv::chit::CardMoneyRec *sent = orv::chit::FindCardMoney(orv::chit::CardRequestInFlight());
  if (!sent || !sent->refundRequest || sent->place != orv::chit::CardPlace::Return) return nullptr;
  const RecalledCardChit &chit = sent->recalled;
  // The recalled chit must belong to the approval being cancelled, and the amount must be smaller
  // than its card payment. With 50,000 paid, a request for 20,000 is a part, while one for 50,000
  // is the whole and gives null. Abs makes the sign of the stored amount irrelevant.
  if (chit.cmitNo != sent->cancelsNo.trimmed() || orv::money::Abs(sent->card.Gum) >= chit.card) return nullptr;
  return sent;
}

// Another cancellation of the approval the request in flight cancels whose answer never came: a
// part in doubt, which may have taken what the refused one asked for.
const orv::chit::CardMoneyRec *PartInDoubtBeside() {
  namespace chit = orv::chit;
  const chit::CardMoneyRec *sent = chit::FindCardMoney(chit::CardRequestInFlight());
  if (!sent || !sent->refundRequest) return nullptr;
  // The request's own record is skipped, since it is on the list too; the first other cancellation
  // in doubt is returned.
  for (const chit::CardMoneyRec &r : chit::CardMoney())
    if (r.id != sent->id && chit::CancellationInDoubt(r, chit::ApprovalCancelledBy(*sent), sent->place)) return &r;
  return nullptr;
}

// The cancellation in flight that the network says was made before.
const orv::chit::CardMoneyRec *CancelledBeforeRequest() {
  if (orv::van::LastCardAnswer() != orv::van::CardAnswer::AlreadyCancelled) return nullptr;
  const orv::chit::CardMoneyRec *sent = orv::chit::FindCardMoney(orv::chit::CardRequestInFlight());
  // Without an approval number there is nothing to search for or to name, so such a request falls
  // through to the later cases.
  return sent && sent->cancelRequest && !sent->cancelsNo.trimmed().isEmpty() ? sent : nullptr;
}

// Approving again is no answer to a cancellation made before: the return of this till that made
// it is named, or the cashier is sent to the card company before recording anything by hand.
// Words only: nothing is written.
CancelFailWords CancelledBeforeWords(const orv::chit::CardMoneyRec &sent) {
  namespace chit = orv::chit;
  // Rebuilds the cancelled sale from the request as the key for the search. Its amount is made
  // negative whatever sign the request carried: both 30,000 and -30,000 become -30,000.
  CardRetRec sale;
  sale.CmitNo = sent.cancelsNo.trimmed();
  sale.CmitDate = sent.cancelsDate.trimmed();
  sale.Gum = orv::Currency::FromRaw(-orv::money::Abs(sent.card.Gum).raw());
  sale.MeipCode = sent.cancelsMeip.trimmed();
  // A collection's request is owned by its partner, never by a chit.
  chit::ReturnsSale returns = chit::ReturnsSaleOf(
      sale, sent.place == chit::CardPlace::Return ? sent.owner : QString(), sent.recalled);
  // A request that carried no MeipCode has no company to compare, so the search is told to accept
  // any.
  returns.anyCompany = sale.MeipCode.isEmpty();
  const chit::SavedAnswer found = chit::FindReturnOfSale(returns);
  CancelFailWords out;
  out.logged = true;
  const QString head = QStringLiteral("* 카드사가 이미 취소된 거래라고 답했습니다 !\r\n");
  // Nothing is left of the approval at the network: where its returns booked less, the rest went
  // back to the card with no return booking it (a part sent again, a cancellation at the terminal).
  if (!found.cannotTell() && returns.chit.no != 0 && returns.chitCard > orv::Currency()) {
    // Compares what the returns booked with the card payment of the chit. With 50,000 paid and
    // 30,000 booked, 20,000 went back without a return chit. This is tried only when the search
    // could tell, the chit is known and its card amount is above zero.
    const chit::GivenBackSoFar given = chit::GivenBackOf(returns, true);
    const orv::Currency booked = orv::money::Abs(given.card);
    if (!given.whole && booked < returns.chitCard) {
      using orv::money::operator-;
      const orv::Currency unbooked = returns.chitCard - booked;
      // The card log keeps it for the closing, which asks the returns again.
      out.unbooked = UnbookedCancel{returns.chitCard, sale.CmitNo,     sale.CmitDate,     sale.MeipCode,
                                    returns.chit.date, returns.chit.no, returns.chit.posNo};
      // The unbooked record is filled in before this test, so it is kept even when no return was
      // found and the words at the end of the function are used instead.
      if (found.yes()) {
        out.head = head + QStringLiteral("카드사는 이 승인의 카드 결제 ") + FmtAmt(returns.chitCard, 0) +
                   QStringLiteral(" 을 모두 취소(환불)했으나, 이 승인으로 기록된 반품은 ") + FmtAmt(booked, 0) +
                   QStringLiteral(" 입니다:\r\n") + given.named.join(QStringLiteral("\r\n")) +
                   QStringLiteral("\r\n반품으로 기록되지 않은 ") + FmtAmt(unbooked, 0) +
                   QStringLiteral(" 은 반품 전표 없이 카드로 취소(환불)되었습니다.\r\n승인번호 : ") + sale.CmitNo +
                   QStringLiteral("  승인일자 : ") + sale.CmitDate +
                   QStringLiteral("\r\n카드를 다시 취소하지 말고 돈을 내주지 마세요. 손으로 기록하기 전에 카드사나 "
                                  "단말기에서 취소 내역을 확인하세요.");
        return out;
      }
    }
  }
  // Reached when a return exists and no shortfall was established. The till is named only when it
  // is another one.
  if (found.yes()) {
    out.head = head +
               (found.row.posNo == giSetPosNo
                    ? QStringLiteral("이 승인은 이 포스의 반품 전표로 취소(환불)되었습니다: ")
                    : QStringLiteral("이 승인은 포스 ") + QString::number(found.row.posNo) +
                          QStringLiteral("의 반품 전표로 취소(환불)되었습니다: ")) +
               chit::ReturnedBeforeLines(returns, found.row);
    return out;
  }
  out.head = head + QStringLiteral("승인번호 : ") + sale.CmitNo + QStringLiteral("  승인일자 : ") + sale.CmitDate +
             QStringLiteral("  금액 : ") + FmtAmt(sale.Gum, 0) + QStringLiteral("\r\n") +
             // Online the main database's links of every till were asked; offline this till's own.
             (giOnLine == 1 ? (found.cannotTell()
                                   ? QStringLiteral("이 승인의 반품 전표가 있는지 데이터베이스에서 확인할 수 없습니다.")
                                   : QStringLiteral("어느 포스에도 이 승인을 취소한 반품 전표가 없습니다."))
                            : (found.cannotTell()
                                   ? QStringLiteral("이 포스에 이 승인의 반품 전표가 있는지 데이터베이스에서 확인할 수 없습니다.")
                                   : QStringLiteral("이 포스에는 이 승인을 취소한 반품 전표가 없습니다."))) +
             QStringLiteral("\r\n카드를 다시 취소하지 말고, 손으로 기록하기 전에 카드사나 단말기에서 "
                            "취소 내역을 확인하세요.");
  return out;
}
}  // namespace

// The order of the cases matters. An unknown result comes first, because no advice to approve
// again may be given then; a cancellation made before, a part in doubt and a refused part follow,
// and only what is left asks for a new approval. CancelFailTitle tests in the same order, so
// change both together or title and text will disagree.
CancelFailWords CancelFailWordsNow(const QString &detail) {
  CancelFailWords out;
  out.title = CancelFailTitle();
  switch (UnansweredRequest()) {
    case Unanswered::Cancel: out.head = QStringLiteral("* 카드취소 결과를 알 수 없습니다 !"); return out;
    case Unanswered::Charge: out.head = QStringLiteral("* 카드승인 결과를 알 수 없습니다 !"); return out;
    case Unanswered::None: break;
  }
  if (const orv::chit::CardMoneyRec *sent = CancelledBeforeRequest()) {
    // The assignment below replaces the whole struct, and CancelledBeforeWords sets no title, so
    // the title is carried across it.
    const QString title = out.title;
    out = CancelledBeforeWords(*sent);
    out.title = title;
    return out;
  }
  if (const orv::chit::CardMoneyRec *doubt = PartInDoubtBeside()) {
    // Not null here: PartInDoubtBeside returns a record only after finding this same request. As
    // an example of the doubt, an approval of 50,000 with an unanswered cancellation of 20,000 may
    // have just 30,000 left, so a refusal of 40,000 does not show that the card is free to be
    // charged again.
    const orv::chit::CardMoneyRec *sent = orv::chit::FindCardMoney(orv::chit::CardRequestInFlight());
    out.head = QStringLiteral("* 카드사가 이 카드취소를 받지 않았습니다 ") + detail +
               QStringLiteral("!\r\n이 승인에는 응답 없던 카드취소가 있습니다: ") + orv::chit::CardMoneyText(*doubt) +
               QStringLiteral("\r\n그 취소가 되었으면 이 승인에 남은 금액이 이번 취소 ") +
               FmtAmt(orv::money::Abs(sent->card.Gum), 0) +
               QStringLiteral(" 보다 적습니다. 이번 취소로 카드는 취소되지 않았습니다.\r\n다시 승인하지 말고 돈을 내주지 "
                              "마세요. 단말기나 카드사에서 응답 없던 취소를 확인하세요: 되었으면 같은 반품을 다시 하여 그 "
                              "취소로 기록합니다.");
    return out;
  }
  // Checked after the doubt, so a refused part with an unanswered cancellation beside it gets the
  // fuller warning above.
  if (const orv::chit::CardMoneyRec *part = PartCancelRequest()) {
    out.head = QStringLiteral("* 카드사가 부분취소를 받지 않았습니다 ") + detail + QStringLiteral("!\r\n승인번호 ") +
               part->cancelsNo.trimmed() + QStringLiteral("  카드 결제 ") + FmtAmt(part->recalled.card, 0) +
               QStringLiteral(" 중 ") + FmtAmt(orv::money::Abs(part->card.Gum), 0) +
               QStringLiteral(" 취소 요청: 카드는 취소되지 않았습니다.\r\n돈을 내주지 말고, 카드사나 단말기에서 이 승인에 "
                              "남은 금액을 확인하세요.");
    return out;
  }
  out.head = QStringLiteral("* 승인을 다시 하세요 ") + detail + QStringLiteral("!");
  return out;
}

void RecordCancelFail(const CancelFailWords &words) {
  if (words.unbooked) {
    // As in the request's end, the global log record is restored afterwards. A database error is
    // turned into a line of the day's log, so the box that follows still appears.
    const CardLogRec was = gtCardLog;
    try {
      CardLogRow(CardLogUnbookedText(*words.unbooked), 2);
    } catch (const orv::db::DbError &e) {
      TryWriteLog(9, QStringLiteral("카드기록을 쓰지 못함 (기록되지 않은 카드취소): ") + e.Description);
    }
    gtCardLog = was;
  }
  // The head has several lines for the box; its line breaks become " /" so that it stays one entry
  // in the day's log.
  if (words.logged)
    TryWriteLog(9, words.title + QStringLiteral(": ") +
                       QString(words.head).replace(QStringLiteral("\r\n"), QStringLiteral(" /")));
}

// The words are recorded before the box opens, so they are kept even if the program stops while it
// waits for the cashier.
void ShowCancelFail(const QString &tail, const QString &detail, QWidget *cardMsgBoxOver) {
  const CancelFailWords fail = CancelFailWordsNow(detail);
  RecordCancelFail(fail);
  if (cardMsgBoxOver)
    ShowCardMsgBox(cardMsgBoxOver, fail.title, fail.head + tail);
  else
    orv::dialogs::MsgBox(fail.head + tail, orv::dialogs::kCritical, fail.title);
}

// Depends on the request still being in flight. Asked after the record has ended, it could no
// longer tell these cases apart.
QString CancelFailTitle() {
  switch (UnansweredRequest()) {
    case Unanswered::Cancel: return QStringLiteral("카드취소 확인");
    case Unanswered::Charge: return QStringLiteral("카드승인 확인");
    case Unanswered::None: break;
  }
  if (CancelledBeforeRequest()) return QStringLiteral("이미 취소된 거래");
  if (PartInDoubtBeside()) return QStringLiteral("응답 없던 카드취소");
  if (PartCancelRequest()) return QStringLiteral("부분취소 거절");
  return QStringLiteral("카드재승인요청");
}

QString NoChargeReplyText() {
  return QStringLiteral(
      "응답이 없습니다. 카드가 승인되었는지 알 수 없습니다: 단말기나 카드사에서 승인 여부를 "
      "확인하세요.\r\n"
      "승인 요청은 기록되어 시작과 영업마감 때 알립니다. 확인하기 전에 다시 승인하면 두 번 결제될 수 "
      "있어, 다시 승인할 때 먼저 묻습니다.");
}

// Cuts at the first '=' before masking, so "1234=99" leaves only "1234" to mask and no track data
// reaches the record. A text of zeros only, of whatever length, counts as no card, as does an
// empty one.
QString RequestCardText(const QString &typed) {
  const QString card = typed.section(QLatin1Char('='), 0, 0).trimmed();
  if (card.isEmpty() || card == QString(card.size(), QLatin1Char('0'))) return {};
  return MaskCardNo(card);
}

// Names the folder so that whoever is called can check whether it can be written to.
QString CardRequestNotWrittenText() {
  return QStringLiteral("카드요청을 기록하지 못해 카드사에 보내지 않았습니다.\r\n기록할 폴더 : ") +
         orv::chit::CardMoneyFolder();
}
