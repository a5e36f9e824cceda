#pragma once
// What every network branch of the card approval shares.
#include <QList>
#include <QPair>
#include <QStringList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "chit/card_money.h"
#include "core/card_ret.h"
#include "core/currency.h"
#include "van/card_state.h"
#include "van/card_log.h"

class frmCardChk;
class QFrame;
class QLabel;

class QWidget;

// The next request number after last: 1 after 999999 (and for 0 or less).
orv::Currency NextCardCount(orv::Currency last);

// The controls a card form shows around a network request.
struct RequestScreen {
  QFrame *fraSign;
  QLabel *MtCardLbl, *PlzSignLbl;
  QWidget *Kis, *KisPosAgent1, *AxSmtSndRcvVCAT1;
};
// Raises gcSetCdCount and saves it, shows the sign frame with its prompt white, hides the
// networks' components and sets the chit's signature flag. False (nothing may be sent) when
// the number could not be saved.
bool StartNetworkRequest(const RequestScreen &screen);
RequestScreen ScreenOf(frmCardChk &form);
// Shows "서명해주세요~~" on the form and asks the customer display for a signature.
void ShowSignPrompt(const RequestScreen &screen);

// What a request that only prompts for a signature (no pad exchange) does about it.
struct SignPlan {
  bool prompt = false;         // show the prompt
  bool clearSignFlag = false;  // the chit's PclSss2 becomes 0: no signature goes with it
  bool resetPadState = false;  // the pad's state starts again at 0
};
SignPlan PromptSignPlan(bool signNeed, int16_t vanDan, bool signNotUse, int16_t sign0);
// Raises gcSetCdCount and saves it, shows the sign frame with its prompt white and hides the
// networks' components. False (nothing may be sent) when the number could not be saved.
bool StartNetworkBranch(frmCardChk &form);
// The signature prompt of a request whose amount needs one.
void AskForSignature(frmCardChk &form);
// Keeps the barcode of an approved barcode payment; a failure is named after the dialog.
void KeepBarcode(frmCardChk &form);
// The whole number of the barcode payment just approved (the card number keeps 12 of it), for
// the approval's record; empty for a card.
QString ApprovalBarcode(const CardRetRec &approval);
// The whole barcode number of an approval: its KzbCard row, else the record of card money no
// chit holds that kept it (the row refused); empty when neither has it.
QString WholeBarcode(int16_t kind, const QString &cmitDate, const QString &cmitNo);
// Inside a chit's save, on goDbPos: the KzbCard row of the chit's barcode payment when its
// approval's record kept the number and the row is missing (refused when approved), so that
// a cancellation of the saved chit sends the whole number. Database errors reach the caller.
void WriteBarcodeWithChit(const QString &cardNo, const QString &cmitDate, const QString &cmitNo);

// Once a network's reply is in, it decides: a card-log row the database does not take is
// kept for later (CardLogRow) and noted in notKept instead of undoing the card. False when
// it was not written.
bool CardLogRowKept(const QString &text, int16_t kind, NotKept &notKept);
// The one warning that names what was not written of a done approval or cancellation
// (what: "승인은", "취소는"): the box in words with the approval number and the amount,
// the day's log with each row's name and error. Nothing when notKept is empty.
void ReportNotKept(const NotKept &notKept, const QString &what, const QString &cmitNo,
                   orv::Currency gum);

// An approval or a cancellation that the network says went through but that names no
// approval number: nothing can refer to it afterwards (a sale so booked cannot be cancelled
// through the network), so its outcome counts as unknown, as a reply that never came, and
// the cashier is sent to the terminal.
inline bool ApprovalNumberMissing(const QString &cmitNo) { return cmitNo.trimmed().isEmpty(); }

namespace orv::van {

// The reply code by which each network refuses a cancellation of an approval it cancelled
// before (docs/van-wire.md).
inline const QString kKiccAlreadyCancelled = QStringLiteral("7001");   // RS04
inline const QString kKisAlreadyCancelled = QStringLiteral("7001");    // member 12
inline const QString kNiceAlreadyCancelled = QStringLiteral("7001");   // field 3
inline const QString kFdkAlreadyCancelled = QStringLiteral("7001");    // 응답코드
inline const QString kSmtAlreadyCancelled = QStringLiteral("71");      // field 17

// The answer of a readable reply that does not approve: the network's code for a
// cancellation made before, or a refusal.
void SetRefusal(const QString &code, const QString &alreadyCancelledCode);

// SMARTRO's answer from its reply code: the client's own codes before the send (no address,
// no connection, no frame, not written) send nothing; silence, a reply that does not parse,
// the terminal's errors and an approval without its number are no answer.
CardAnswer SmtAnswerOf(const QString &code, bool numberless);

// A card form's own last request as it went out (chit::BeginCardRequest's record) and how it
// ended; NotSent while the form sent none. The form's opener settles by this alone: the run's
// last answer (LastCardAnswer) may be another form's, of another customer's request.
struct SentRequest {
  CardAnswer answer = CardAnswer::NotSent;
  chit::CardMoneyRec request;
};

}  // namespace orv::van

// The card request on disk from before it goes out until its answer is handled
// (chit::BeginCardRequest): an answer's record written meanwhile takes its place; every way
// out of the request, a throw included, ends it. One the network left without an answer
// (LastCardAnswer NoAnswer) stays on the record, in doubt. The end lets nothing out, the
// program going down included: a step that fails is logged and the next one goes on.
class CardRequestRecord {
 public:
  CardRequestRecord() = default;
  ~CardRequestRecord();
  CardRequestRecord(const CardRequestRecord &) = delete;
  CardRequestRecord &operator=(const CardRequestRecord &) = delete;
  // False when it could not be written: then nothing may be sent.
  bool Begin(bool cancel, orv::Currency amount, const QString &typedCard,
             const QString &cancelsNo = {}, const QString &cancelsDate = {},
             const orv::chit::CardRequestFor &context = {});
  // Tests: called before each step of the end ("card log", "end"; the receipt form's end runs
  // "end" too); a throw stands for that step's failure. An empty hook removes it.
  static void SetEndHook(std::function<void(const char *step)> hook);

 private:
  QString id_;
};
// A request's end (chit::EndCardRequest) as the last step of a destructor, the card form's and
// the receipt form's: a throw, the program going down included, goes to the day's log and
// never leaves it. The end hook's "end" runs before it.
void EndCardRequestStep(const QString &id, bool unanswered) noexcept;
// The head and title of a card failure box: "approve again", unless the request got no
// answer: then the card may be charged (or refunded) already, and the result is unknown; or
// the network says the cancellation in flight was made before: then the head names this till's
// return chit of that approval (chit::FindReturnOfSale), or says none is found (or the database
// cannot tell) and to check the cancellation at the card company before recording it by hand;
// or a return's cancellation of a part of its chit's card was refused: said so, with the part.
// Words apart from what the till keeps of them: of a cancellation made before, its head as a line
// of the day's log and, where the approval's returns booked less than its card, a card log row
// for the closing (kCardLogUnbookedTag).
struct CancelFailWords {
  QString title;  // CancelFailTitle's
  QString head;
  bool logged = false;                    // the head goes to the day's log
  std::optional<UnbookedCancel> unbooked;  // the card log row
};
// The words of the failure in flight; reads, writes nothing.
CancelFailWords CancelFailWordsNow(const QString &detail = {});
// Writes what words keep: the card log row (one it cannot write named in the day's log), then
// the day's log line.
void RecordCancelFail(const CancelFailWords &words);
// Every network's failure box, once: the words of the failure in flight (detail as
// CancelFailWordsNow takes it), what the till keeps of them (RecordCancelFail), then the box of
// the head and tail (the network's own lines, its separator first) under the words' title: a
// critical box, or the card message form over cardMsgBoxOver where the network shows its own
// boxes there (KICC's).
void ShowCancelFail(const QString &tail, const QString &detail = {}, QWidget *cardMsgBoxOver = nullptr);
QString CancelFailTitle();
// The network says the cancellation in flight was made before, and a doubt of that approval
// is on the record (a refund sent again, a kept approval's cancellation unanswered before):
// the answer settles it. No refusal box: the form closes, and its opener's box books it.
bool CancelSettlesDoubt();

// What a charge's box says in place of the agent's words when no answer came: how to check
// the result, never to approve again.
QString NoChargeReplyText();
// The card box's text as a record keeps it: masked, without the track after '='; none for
// the sixteen zeros of a card-less request.
QString RequestCardText(const QString &typed);
// What the cashier is told of a request that was not sent because it could not be written.
QString CardRequestNotWrittenText();

// First Data: whether a reply code approves (digits only, value 0), and a request's inputs.
bool FdkCodeApproves(const QString &code);
// One Win4POS transaction up to the send: Status, MkTranId, Init with msgCmd, then the
// inputs in order. The failure text of the first step that failed, or empty.
QString FdkOpenTransaction(const QString &msgCmd, const QList<QPair<QString, QString>> &inputs);
// Execute; on failure the text naming it with the agent's message, else empty.
QString FdkExecute();
// One output of the reply, without NULs.
QString FdkReadField(const QString &key);
// Reads a card reply into the gsFdk globals: the outputs every reply has, up to
// "마스킹카드번호", then the agent's months for a card, or for a barcode payment the
// request's months with the Kakao kind and the discount.
void FdkReadCardReply(int16_t payKind, const QString &months);
// gtCardRet from the reply of an approval or a cancellation: gum and months as the request
// carried them; a barcode payment's number from gsKzBarcode, KakaoPay's acquirer name with
// gsKzKakaoGbn and gcKzDcGum.
void FillFdkCardRet(int16_t payKind, orv::Currency gum, const QString &months);
// A request that failed before a reply: the code ("9998" before Execute, "9999" after) and
// the text of the failed step take the reply's place.
void FdkFailReply(const QString &code, const QString &text);
// LastCardAnswer of a transaction: opened (sent unless Execute failed before the agent
// took it), Execute's failure text, and an approving reply without its number.
void SetFdkAnswer(bool opened, const QString &execFailure, bool numberless);
// The closing failure of a request: the card result emptied, the box shown; 9999.
int16_t FdkFailTail();
QList<QPair<QString, QString>> FdkApprovalInputs(int16_t payKind, orv::Currency reqGum,
                                                 orv::Currency taxGum, const QString &months,
                                                 const QString &barcode);
