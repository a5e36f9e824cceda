// First Data: one Win4POS transaction per cancellation of a card, KakaoPay or ZeroPay
// approval.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "chit/records.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "van/card_agent.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/frmDisCard.h"
#include "van/van_approval.h"
#include "van/van_wait.h"

// Cancels an earlier First Data approval of a card, KakaoPay or ZeroPay payment. The input list
// identifies the sale by its date and approval number; CancelCardFdk opens a transaction with it,
// executes, reads the reply into the gsFdk globals and terminates. Failures before or during the
// call are written into the same globals, so one test of the response code decides between filling
// gtCardRet and the shared failure tail.
QList<QPair<QString, QString>> FdkCancelInputs(int16_t payKind, orv::Currency gum,
                                               orv::Currency vat, const QString &months,
                                               const QString &sentDate, const QString &cmitNo,
                                               const QString &barcode) {
  const QString kind = payKind == 1   ? QStringLiteral("KAO")
                       : payKind == 2 ? QStringLiteral("ZRO")
                                      : QStringLiteral("CRD");
  QList<QPair<QString, QString>> in{{QStringLiteral("거래구분"), kind}};
  // The card request marks the cancellation under a different key from the two barcode payments,
  // though the value is Y for both.
  in.append({payKind == 0 ? QStringLiteral("취소구분") : QStringLiteral("업무구분"), QStringLiteral("Y")});
  in.append({QStringLiteral("사업자번호"), gsSaupNo});
  in.append({QStringLiteral("제품일련번호"), gsSetDanId});
  in.append({QStringLiteral("요청금액"), QString::number(gum.RoundToInt())});
  in.append({QStringLiteral("봉사료"), QStringLiteral("0")});
  in.append({QStringLiteral("세금"), QString::number(vat.RoundToInt())});
  in.append({QStringLiteral("할부"), months});
  in.append({QStringLiteral("원거래일자"), sentDate});
  in.append({QStringLiteral("원승인번호"), cmitNo});
  if (payKind == 1) in.append({QStringLiteral("거래고유번호"), barcode});
  if (payKind == 2) in.append({QStringLiteral("바코드번호"), barcode});
  return in;
}

// Returns 0 with gtCardRet filled, or 9999 from FdkFailTail. A transaction that could not be
// opened still passes through the steps below, with code 9998 in place of a reply.
int16_t CancelCardFdk(frmDisCard &form) {
  const QString months = form.Months();
  const QString failure = FdkOpenTransaction(
      QStringLiteral("PAY"), FdkCancelInputs(giKzPayKind, form.mcCardGum, form.mcCardVat, months,
                                             form.SentDate(), form.txtiNo->text().trimmed(), gsKzBarcode));
  const SignPlan plan = PromptSignPlan(form.miSignNeed == 1, giSetVanDan,
                                       form.chkSignNotUse->isChecked(), giSetSign0);
  if (plan.prompt) ShowSignPrompt(form.Screen());
  if (plan.clearSignFlag) gtPanList.PclSss2 = 0;
  QString execFailure;
  if (!failure.isEmpty()) {
    FdkFailReply(QStringLiteral("9998"), failure);
  } else {
    // Nothing goes out before this row is written: its failure ends the attempt.
    CardLogRow(CardLogRequestText(QStringLiteral("FDK_WIN4POS"), form.txtiGum->text()), 0);
    // Execution has to precede the reading of fields, and both have to precede FDK_WIN4POS_Term.
    execFailure = FdkExecute();
    form.LogRow(QStringLiteral("FDK_WIN4POS_OutRet"), 1);
    // The no-reply wording is swapped in a copy, because SetFdkAnswer still searches execFailure
    // for the general text to tell silence from a refusal.
    if (!execFailure.isEmpty())
      FdkFailReply(QStringLiteral("9999"),
                   QString(execFailure).replace(orv::van::NoReplyText(), NoCancelReplyText()));
    else FdkReadCardReply(giKzPayKind, months);
  }
  // Runs on both paths, so a transaction that failed halfway through its inputs is ended too.
  FDK_WIN4POS_Term();
  form.fraSign->hide();
  giDspSignPlease = 2;
  // An approval without its number is taken as no reply: the terminal knows the outcome.
  const bool numberless = FdkCodeApproves(gsFdkResCode) && ApprovalNumberMissing(gsFdkCmitNo);
  SetFdkAnswer(failure.isEmpty(), execFailure, numberless);
  if (numberless) FdkFailReply(QStringLiteral("9999"), NoCancelReplyText());
  // The codes 9998 and 9999 set above are not zero, so a local failure or an approval without its
  // number falls through to the error tail.
  if (FdkCodeApproves(gsFdkResCode)) {
    form.LogRow(QStringLiteral("FDK_WIN4POS_Execute_Ok"), 2);
    // Set before FillFdkCardRet, which puts it in the KakaoPay acquirer name: with gcKzDcGum at 0
    // the name ends in "(?:0)".
    gsKzKakaoGbn = QStringLiteral("?");
    FillFdkCardRet(giKzPayKind, form.mcCardGum, months);
    form.ShowReply();
    gsCardPrnMsg1 = NzStr(gsFdkResMsg1);
    gsCardPrnMsg2 = NzStr(gsFdkResMsg2);
    return 0;
  }
  form.LogRow(QStringLiteral("FDK_WIN4POS_Execute_Err"), 2);
  return FdkFailTail();
}
