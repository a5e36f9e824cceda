// KICC: the cancellation of a card approval, one request to the card agent over HTTP.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "chit/records.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "van/card_agent.h"
#include "van/frmMsgBox.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmDisCard.h"
#include "van/kicc.h"
#include "van/van_approval.h"
#include "van/van_error.h"
#include "van/van_wait.h"

// Cancels a KICC card approval: one caret-separated D4 request goes to the agent, and
// ParseKiccReply spreads the answer over the gsKicc globals. Separators hold the field positions,
// so an empty field still needs its caret. Months become two digits, the date its last six
// characters and the approval number eight characters padded with blanks; "12,000" with months "3"
// starts "D4^^12000^03^". CancelCardKicc then sorts the result into approved, refused or unknown
// and returns 0 or 9999, or throws if nothing was sent.
QString KiccCancelReq(const QString &amountText, const QString &months, const QString &date,
                      const QString &cmitNo, const QString &vat) {
  return QStringLiteral("D4^^") + QString(amountText).remove(QLatin1Char(',')).trimmed() + "^" +
                      (QStringLiteral("00") + months).right(2) + "^" +
                      (QString(6, QLatin1Char(' ')) + date.trimmed()).right(6) + "^" +
                      (cmitNo + QString(8, QLatin1Char(' '))).left(8) + QStringLiteral("^^^^^^30^M") +
                      vat + QStringLiteral("^^");
}

int16_t CancelCardKicc(frmDisCard &form) {
  // The request is taken from the form before the signature prompt is shown.
  const QString req = KiccCancelReq(form.txtiGum->text(), form.txtiHalbu->text(), form.txtiDate->text(),
                                    form.txtiNo->text(), QString::number(form.mcCardVat.RoundToInt()));
  const SignPlan plan = PromptSignPlan(form.miSignNeed == 1, giSetVanDan,
                                       form.chkSignNotUse->isChecked(), giSetSign0);
  if (plan.prompt) ShowSignPrompt(form.Screen());
  if (plan.resetPadState) form.miSignState = 0;
  if (plan.clearSignFlag) gtPanList.PclSss2 = 0;
  // Nothing goes out before this row is written: its failure ends the attempt.
  CardLogRow(CardLogRequestText(QStringLiteral("WinHttpOpenPOST"), form.txtiGum->text()), 0);
  const orv::van::AgentAnswer answer = orv::van::KiccSend(req);
  // Thrown only when the request did not go out. A request that went out but got no reply
  // continues below, since the cancellation may have taken place.
  if (!answer.sent)
    throw orv::van::VanError(-1, QStringLiteral("카드 에이전트에 연결하지 못했습니다 (") + gsSetServerIp +
                                     ":" + gsSetServerPort + ") " + answer.error);
  form.LogRow(QStringLiteral("WinHttpOpenPOST_OutRet"), 1);
  form.fraSign->hide();
  giDspSignPlease = 2;
  bool failed = true;
  // With no reply the text is empty, so the parse clears the old globals and returns an empty
  // string, which counts as not answered.
  const bool answered = ParseKiccReply(answer.text) == QLatin1String("00");
  // An approval without its number is taken as no reply: the terminal knows the outcome.
  const bool numberless =
      answered && gsKiccRS[4] == QLatin1String("0000") && ApprovalNumberMissing(gsKiccRS[9]);
  if (answered && !numberless) {
    form.LogRow(QStringLiteral("WinHttpOpenPOST_OutRet_Ok"), 2);
    failed = false;
    form.lblCardName->clear();
    orv::van::FillKiccCardRet(form.txtiCard->text());
    form.ShowReply();
    gsCardPrnMsg1 = gsKiccRS[17].trimmed();
    gsCardPrnMsg2.clear();
    // SUC "00" says that the agent answered, while RS04 "0000" says that the cancellation was
    // approved. A refusal with SUC "00" has filled gtCardRet by now; ClearCardRet below empties it
    // again.
    if (gsKiccRS[4] != QLatin1String("0000")) {
      failed = true;
      gsKiccMSG = gsKiccRS[16];
    }
  } else {
    form.LogRow(QStringLiteral("WinHttpOpenPOST_OutRet_Err"), 2);
    // Must follow the parse, which clears gsKiccMSG. A reply with another SUC keeps the agent's
    // own message.
    if (!answer.replied || numberless) gsKiccMSG = NoCancelReplyText();
  }
  orv::van::SetKiccAnswer(answer, numberless);
  if (!failed) {
    orv::van::Pause(0);
    return 0;
  }
  ClearCardRet();
  for (int i = 0; i < 5; ++i) orv::van::Pause(0);
  // When this returns true the failure box is skipped, but the caller still gets 9999.
  if (CancelSettlesDoubt()) return 9999;
  ShowCancelFail(QStringLiteral("\r\n") + gsKiccMSG, {}, &form);
  return 9999;
}
