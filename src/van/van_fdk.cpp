// First Data: one transaction with the agent per approval or cheque inquiry.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QFrame>

#include "chit/records.h"
#include "core/card_ret.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "van/card_agent.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/van_approval.h"
#include "van/van_wait.h"

// Runs First Data transactions through the FDK_WIN4POS calls and keeps the last reply in these
// globals, shared by approval and cancellation. The order is fixed: FdkOpenTransaction checks,
// names and fills the transaction, FdkExecute sends it, FdkReadCardReply copies the reply, and the
// caller ends with FDK_WIN4POS_Term. Local failures are stored as if they were replies, so
// FdkCodeApproves can judge both. SetFdkAnswer records what is known of the outcome, then
// FillFdkCardRet builds the card record or FdkFailTail clears it.
QString gsFdkPrintYn, gsFdkResCode, gsFdkCmitNo, gsFdkCmitDate, gsFdkGaMyNo, gsFdkDdcFlag,
    gsFdkDdcNo, gsFdkResMsg1, gsFdkResMsg2, gsFdkCardName, gsFdkBalCode, gsFdkBalName,
    gsFdkMeipCode, gsFdkMeipName, gsFdkJanGum, gsFdkNotice, gsFdkNotice1, gsFdkNotice2,
    gsFdkNotice3, gsFdkNotice4, gsFdkMaskCardNo, gsFdkHalbu, gsFdkKakaoGbn, gsFdkDcGum,
    gsFdkTranUid;

namespace {

// Length of the buffer for the transaction ID; the same number is passed to the call that fills
// it.
constexpr int kTranIdLength = 50;
// Length passed with each output read, for reply fields and for the error text alike.
constexpr int kReplyLength = 100;


// Ties a reply key to the global that receives it, so that one loop can read the common fields.
struct FdkOutput {
  const char *key;
  QString *global;
};
// Holds the fields read for all pay kinds. The instalment months, KakaoPay kind and discount are
// left out because FdkReadCardReply treats them by kind. A global added here also belongs in
// ResetFdkGlobals.
const FdkOutput kOutputs[] = {
    {"프린터출력유무", &gsFdkPrintYn}, {"응답코드", &gsFdkResCode},
    {"승인번호", &gsFdkCmitNo},       {"승인일자", &gsFdkCmitDate},
    {"가맹점번호", &gsFdkGaMyNo},     {"DDCFlag", &gsFdkDdcFlag},
    {"DDC전표번호", &gsFdkDdcNo},     {"응답메시지1", &gsFdkResMsg1},
    {"응답메시지2", &gsFdkResMsg2},   {"카드명", &gsFdkCardName},
    {"발급사코드", &gsFdkBalCode},    {"발급사명", &gsFdkBalName},
    {"매입사코드", &gsFdkMeipCode},   {"매입사명", &gsFdkMeipName},
    {"잔액", &gsFdkJanGum},           {"Notice", &gsFdkNotice},
    {"알림1", &gsFdkNotice1},         {"알림2", &gsFdkNotice2},
    {"알림3", &gsFdkNotice3},         {"알림4", &gsFdkNotice4},
    {"마스킹카드번호", &gsFdkMaskCardNo},
};

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

// Starts from an empty buffer on each call, so no text carries over from the field before. NULs
// are taken out because FdkCodeApproves accepts digits only: "0000" followed by a NUL would not
// count as approved.
QString FdkReadField(const QString &key) {
  QString buffer;
  FDK_WIN4POS_Output(key, buffer, kReplyLength);
  return QString(buffer).remove(QChar(0));
}

// Call after a successful FdkExecute and before FDK_WIN4POS_Term. A card reply brings its own
// instalment months; for a barcode payment the months that were requested are kept instead.
void FdkReadCardReply(int16_t payKind, const QString &months) {
  for (const FdkOutput &o : kOutputs) *o.global = FdkReadField(QString::fromUtf8(o.key));
  if (payKind == 0) {
    gsFdkHalbu = FdkReadField(QStringLiteral("할부"));
    return;
  }
  gsFdkHalbu = months;
  gsFdkKakaoGbn = FdkReadField(QStringLiteral("카카오구분"));
  gsFdkDcGum = FdkReadField(QStringLiteral("할인금액"));
}

// Builds gtCardRet from the reply globals, so FdkReadCardReply must have run. The amount and the
// barcode payment's months come from the request, as the reply table has no amount. For KakaoPay,
// gsKzKakaoGbn and gcKzDcGum must already hold their final values.
void FillFdkCardRet(int16_t payKind, orv::Currency gum, const QString &months) {
  CardRetRec &c = gtCardRet;
  c.CardName = NzStr(gsFdkBalName);
  // Pads to four digits: "31" becomes "0031", and an empty code becomes "0000".
  c.MeipCode = (QStringLiteral("0000") + KeepDigits(gsFdkMeipCode, 0)).right(4);
  c.MeipName = NzStr(gsFdkMeipName);
  // Appends kind and discount to the acquirer name, for example "(D:500)" for kind D and a
  // discount of 500.
  if (payKind == 1)
    c.MeipName += "(" + gsKzKakaoGbn + ":" + QString::number(gcKzDcGum.RoundToInt()) + ")";
  // A card is stored by at most 16 characters of its masked number. Barcode payments have K or Z
  // and the first 12 characters of the barcode, which also tells the kinds apart.
  if (payKind == 0) c.CardNo = NzStr(gsFdkMaskCardNo).left(16);
  else c.CardNo = (payKind == 1 ? QStringLiteral("K") : QStringLiteral("Z")) + gsKzBarcode.left(12);
  c.CardDate = QStringLiteral("0000");
  c.Gum = gum;
  c.Halbu = int16_t(months.toInt());
  c.CmitNo = NzStr(gsFdkCmitNo);
  c.CmitDate = NzStr(gsFdkCmitDate);
  c.GamyNo = NzStr(gsFdkGaMyNo);
}

// Puts a local failure where a reply would stand, so logging and FdkFailTail need no second path.
// The code must not be all zeros, or FdkCodeApproves would take the failure for an approval. Other
// reply fields keep their content.
void FdkFailReply(const QString &code, const QString &text) {
  gsFdkResCode = code;
  gsFdkResMsg1 = text;
  gsFdkResMsg2.clear();
}

// Sorts the outcome by how far the request got, and the order of the tests matters. A missing
// approval number is tested before the code because "0000" without a number would otherwise count
// as Approved. Pass execFailure with its original wording, since the general no-reply text in it
// separates NoAnswer from Declined.
void SetFdkAnswer(bool opened, const QString &execFailure, bool numberless) {
  using namespace orv::van;
  if (!opened) SetLastCardAnswer(CardAnswer::NotSent);
  else if (!execFailure.isEmpty())
    SetLastCardAnswer(execFailure.contains(NoReplyText()) ? CardAnswer::NoAnswer : CardAnswer::Declined);
  // A reply whose code cannot be read tells no more than silence.
  else if (numberless || gsFdkResCode.trimmed().isEmpty()) SetLastCardAnswer(CardAnswer::NoAnswer);
  else if (FdkCodeApproves(gsFdkResCode)) SetLastCardAnswer(CardAnswer::Approved);
  else SetRefusal(gsFdkResCode, kFdkAlreadyCancelled);
}

// Common end of a failed approval or cancellation; it returns 9999 on both ways out. Call it after
// SetFdkAnswer and with the response code and messages set, because the box is built from them.
// When CancelSettlesDoubt returns true, no box is shown.
int16_t FdkFailTail() {
  ClearCardRet();
  for (int i = 0; i < 5; ++i) orv::van::Pause(0);
  if (CancelSettlesDoubt()) return 9999;
  ShowCancelFail(QStringLiteral("\nErrCode [ ") + gsFdkResCode + QStringLiteral(" ] - ") + gsFdkResMsg1 + "\n" +
                 gsFdkResMsg2);
  return 9999;
}

// An empty result means success. Otherwise the text holds the return number and the agent's
// MSG_RET_STR, which has to be read before FDK_WIN4POS_Term; callers search this text for the
// no-reply wording.
QString FdkExecute() {
  const int16_t r = FDK_WIN4POS_Execute();
  if (r == 0) return {};
  QString buffer;
  FDK_WIN4POS_Output(QStringLiteral("MSG_RET_STR"), buffer, kReplyLength);
  return QStringLiteral("Call Dll :: FDK_WIN4POS_Execute()") + kCrLf + QStringLiteral("결과[") +
         QString::number(r) + "] : " + buffer;
}

// Returns an empty string when the transaction is ready to execute, or a text naming the first
// call that failed. Later calls are then skipped and nothing is undone here, so the caller must
// not execute but still has to call FDK_WIN4POS_Term.
QString FdkOpenTransaction(const QString &msgCmd, const QList<QPair<QString, QString>> &inputs) {
  int16_t r = FDK_WIN4POS_Status();
  if (r != 0)
    return QStringLiteral("Call Dll :: FDK_WIN4POS_Status()") + kCrLf + QStringLiteral("결과 : 실패(") +
           QString::number(r) + ")";
  // Given its full length beforehand, since MkTranId gets the buffer together with that length.
  // The resulting ID is then used by Init.
  QString tranId(kTranIdLength, QChar(0));
  r = FDK_WIN4POS_MkTranId(tranId, kTranIdLength);
  if (r != 0)
    return QStringLiteral("Call Dll :: FDK_WIN4POS_MkTranId()") + kCrLf + QStringLiteral("결과 : [") +
           tranId + "](" + QString::number(r) + ")";
  r = FDK_WIN4POS_Init(tranId, msgCmd, QStringLiteral("FDK"));
  if (r != 0)
    return QStringLiteral("Call Dll :: FDK_WIN4POS_Init()") + kCrLf + QStringLiteral("TranID  : [") +
           tranId + "]" + kCrLf + QStringLiteral("MsgCmd  : [") + msgCmd + "]" + kCrLf +
           QStringLiteral("MsgCert : [FDK]") + kCrLf + QStringLiteral("결과    : 실패(") +
           QString::number(r) + ")";
  // Inputs are set in list order, and one refused key stops the rest; the message shows that key
  // and value.
  for (const auto &[key, value] : inputs) {
    r = FDK_WIN4POS_Input(key, value);
    if (r != 0)
      return QStringLiteral("Call Dll :: FDK_WIN4POS_Input()") + kCrLf + QStringLiteral("Key   : [") +
             key + "]" + kCrLf + QStringLiteral("Value : [") + value + "]" + kCrLf +
             QStringLiteral("결과  : 실패(") + QString::number(r) + ")";
  }
  return {};
}

// True for a code made up of zeros, blanks around it ignored: "0000" and "0" approve, while
// "0010", "A000" and an empty code do not.
bool FdkCodeApproves(const QString &code) {
  const QString c = code.trimmed();
  if (c.isEmpty()) return false;
  // QChar::isDigit also accepts digits of other scripts, so the upper bound keeps to 0 to 9.
  for (QChar ch : c)
    if (!ch.isDigit() || ch.unicode() > '9') return false;
  return c.toLongLong() == 0;
}

// Builds the input list for an approval; unlike the cancellation list it has no original date or
// number. A pay kind outside 0 to 2 gets no kind entry at all, where FdkCancelInputs falls back to
// CRD.
QList<QPair<QString, QString>> FdkApprovalInputs(int16_t payKind, orv::Currency reqGum,
                                                 orv::Currency taxGum, const QString &months,
                                                 const QString &barcode) {
  QList<QPair<QString, QString>> in;
  if (payKind >= 0 && payKind <= 2)
    in.append({QStringLiteral("거래구분"),
               payKind == 0 ? QStringLiteral("CRD") : payKind == 1 ? QStringLiteral("KAO") : QStringLiteral("ZRO")});
  in.append({QStringLiteral("사업자번호"), gsSaupNo});
  in.append({QStringLiteral("제품일련번호"), gsSetDanId});
  in.append({QStringLiteral("요청금액"), QString::number(reqGum.RoundToInt())});
  in.append({QStringLiteral("봉사료"), QStringLiteral("0")});
  in.append({QStringLiteral("세금"), QString::number(taxGum.RoundToInt())});
  in.append({QStringLiteral("할부"), months});
  // The barcode goes under a key that depends on the kind, and a card payment sends none.
  if (payKind == 1) in.append({QStringLiteral("거래고유번호"), barcode});
  if (payKind == 2) in.append({QStringLiteral("바코드번호"), barcode});
  return in;
}

// Returns 0 with gtCardRet filled and the result shown, or 9999 from FdkFailTail. A failed opening
// skips the execution but shares the clean-up and the recording of the answer.
int16_t ApproveFdk(frmCardChk &form) {
  using orv::Currency;
  if (giKzPayKind == 1) orv::van::Pause(orv::van::Timeouts().pauseMs);
  // Set before AskForSignature is called, so each approval starts with the flag on.
  gtPanList.PclSss2 = 1;
  const QString months = form.Months();
  const QString failure = FdkOpenTransaction(
      QStringLiteral("PAY"), FdkApprovalInputs(giKzPayKind, form.mcReqGum, form.mcTaxGum, months, gsKzBarcode));
  AskForSignature(form);
  QString execFailure;
  if (!failure.isEmpty()) {
    FdkFailReply(QStringLiteral("9998"), failure);
  } else {
    // Written before the execution, so the log has a row for the request even if no reply follows.
    CardLogRow(CardLogRequestText(QStringLiteral("FDK_WIN4POS"), form.txtiGum->text()), 0);
    execFailure = FdkExecute();
    form.LogRow(QStringLiteral("FDK_WIN4POS_OutRet"), 1);
    if (!execFailure.isEmpty()) {
      FdkFailReply(QStringLiteral("9999"),
                   QString(execFailure).replace(orv::van::NoReplyText(), NoChargeReplyText()));
    } else {
      // Fields are read while the transaction is still open. The discount below is decided by the
      // kind held before this reply: with D and a discount field of 500, gcKzDcGum becomes 500;
      // with another kind it becomes zero.
      FdkReadCardReply(giKzPayKind, months);
      // The inquiry's kind "D" carries the discount (the scan form's "C" has its own).
      if (giKzPayKind == 1)
        gcKzDcGum = gsKzKakaoGbn == QLatin1String("D") ? ValCur(gsFdkDcGum) : Currency();
    }
  }
  FDK_WIN4POS_Term();
  form.fraSign->hide();
  giDspSignPlease = 2;
  // An approval without its number is taken as no reply: the terminal knows the outcome.
  const bool numberless = FdkCodeApproves(gsFdkResCode) && ApprovalNumberMissing(gsFdkCmitNo);
  // Takes the untouched execFailure; the reworded copy is already in gsFdkResMsg1.
  SetFdkAnswer(failure.isEmpty(), execFailure, numberless);
  if (numberless) FdkFailReply(QStringLiteral("9999"), NoChargeReplyText());
  if (FdkCodeApproves(gsFdkResCode)) {
    form.LogRow(QStringLiteral("FDK_WIN4POS_Execute_Ok"), 2);
    // Replaced only now, after the old kind has decided the discount, and before FillFdkCardRet
    // writes the new one into the acquirer name.
    gsKzKakaoGbn = gsFdkKakaoGbn.trimmed();
    FillFdkCardRet(giKzPayKind, form.mcReqGum, months);
    form.ShowResult();
    gsCardPrnMsg1 = NzStr2(gsFdkResMsg1);
    gsCardPrnMsg2 = NzStr2(gsFdkResMsg2);
    if (giKzPayKind > 0) KeepBarcode(form);
    return 0;
  }
  form.LogRow(QStringLiteral("FDK_WIN4POS_Execute_Err"), 2);
  return FdkFailTail();
}

namespace orv::state {
// Empties the reply globals declared at the top. A new one has to be added by hand, or its text
// outlives a reset.
void ResetFdkGlobals() {
  for (QString *s : {&gsFdkPrintYn, &gsFdkResCode, &gsFdkCmitNo, &gsFdkCmitDate, &gsFdkGaMyNo,
                     &gsFdkDdcFlag, &gsFdkDdcNo, &gsFdkResMsg1, &gsFdkResMsg2, &gsFdkCardName,
                     &gsFdkBalCode, &gsFdkBalName, &gsFdkMeipCode, &gsFdkMeipName, &gsFdkJanGum,
                     &gsFdkNotice, &gsFdkNotice1, &gsFdkNotice2, &gsFdkNotice3, &gsFdkNotice4,
                     &gsFdkMaskCardNo, &gsFdkHalbu, &gsFdkKakaoGbn, &gsFdkDcGum, &gsFdkTranUid})
    s->clear();
}
}  // namespace orv::state

// The initialiser does the registration when the program starts; the value itself is not read
// here.
static const bool kVanFdkReset = orv::state::RegisterReset(&orv::state::ResetFdkGlobals);
