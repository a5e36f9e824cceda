// SMARTRO: the cancellation of a card, ZeroPay or KakaoPay approval through the terminal.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "chit/records.h"
#include "core/byte_text.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/dialogs.h"
#include "van/SmtSndRcvVCAT.h"
#include "van/card_agent.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmDisCard.h"
#include "van/van_approval.h"
#include "van/van_smartro.h"
#include "van/van_wait.h"

namespace dlg = orv::dialogs;

// Cancels a SMARTRO approval: numbered fields are set on the terminal control, sent with
// SendAndWait, and the reply fields are read from the form's SmtReplyState. KakaoPay uses 4201
// with 02, ZeroPay 2101 with 55 and a card 2101 with 01. The signature is settled first, because
// it decides field 9 and for a card or ZeroPay may itself use the control's request. The result
// code then leads to a filled gtCardRet and 0, or to a cleared one and 9999.
QList<QPair<int, QString>> SmtCancelFields(int16_t payKind, const QString &months,
                                           const QString &amount, const QString &vat,
                                           const QString &cmitDate, const QString &cmitNo,
                                           const QString &barcode, const QString &kakaoGbn) {
  QList<QPair<int, QString>> f;
  if (payKind == 1) {
    f = {{1, QStringLiteral("4201")}, {2, QStringLiteral("02")}};
  } else {
    f = {{1, QStringLiteral("2101")}, {2, payKind == 2 ? QStringLiteral("55") : QStringLiteral("01")}};
    // ZeroPay repeats the original date and number inside field 10, with the date cut to its last
    // six characters: yyyymmdd becomes yymmdd.
    if (payKind == 2)
      f.append({10, QStringLiteral("86020ZERO") + cmitDate.right(6) + cmitNo});
  }
  f += QList<QPair<int, QString>>{{6, months}, {3, amount}, {4, vat}, {13, cmitDate}, {12, cmitNo}};
  if (payKind == 1) {
    // Only KakaoPay sends field 70, and its field 10 ends with the kind kept in gsKzKakaoGbn.
    f.append({70, QStringLiteral("B") + barcode});
    f.append({10, QStringLiteral("84012KAKAOREQ004") + kakaoGbn});
  }
  return f;
}

void frmDisCard::SmtReadCardInfo() { smt->SmtQueryMerchantInfo(); }

// Works on the form's own reply state and control, so the reply stays readable there after the
// wait ends.
int16_t CancelCardSmt(frmDisCard &form) {
  SmtReplyState &smt = *form.smt;
  SmtSndRcvVCAT &c = *smt.control();
  const bool kakao = giKzPayKind == 1;
  // Mode 1 stands unless a signature is taken. KakaoPay can raise it to 2; for the other payments
  // SmtTakeSignature decides.
  QString mode = QStringLiteral("1");
  SmtSignature sig;
  if (kakao) {
    // No pad and no stored image for KakaoPay.
    if (form.miSignNeed == 1) {
      if (!form.chkSignNotUse->isChecked()) {
        SmtTerminalSignature(form.Screen());
        mode = QStringLiteral("2");
      } else {
        // The signature was needed but the cashier's box turns it off, so the flag is cleared and
        // mode 1 stays.
        gtPanList.PclSss2 = 0;
      }
    }
  } else {
    // The signature first: an image needs the working key, whose query takes the terminal's
    // request; the cancellation is then built whole.
    if (!SmtTakeSignature(form.Screen(), form.miSignNeed == 1, form.chkSignNotUse->isChecked(),
                          form.txtiCard, form.txtiGum, form.miSignState, smt, &sig))
      return 9999;
    mode = sig.mode;
  }
  smt.msSmtReqKind = QStringLiteral("210101");
  // Removes the fields left by an earlier request, such as the key query, before the
  // cancellation's own are set.
  c.SmtClearRequest();
  for (const auto &[number, value] :
       SmtCancelFields(giKzPayKind, form.Months(), form.AmountText().trimmed(),
                       QString::number(form.mcCardVat.RoundToInt()), form.txtiDate->text().trimmed(),
                       form.txtiNo->text().trimmed(), gsKzBarcode, gsKzKakaoGbn))
    c.SmtSetField(int16_t(number), value);
  c.SmtSetField(9, mode);
  // Mode 4 is the one that carries signature data. Note the order: field 68 takes b and field 69
  // takes a.
  if (mode == QLatin1String("4")) {
    c.SmtSetField(68, sig.b);
    c.SmtSetField(69, sig.a);
  }
  const QString tag = kakao ? QStringLiteral("SMT_SendToVCatKAO") : QStringLiteral("SMT_SendToVCat");
  // Nothing goes out before this row is written: its failure ends the attempt.
  CardLogRow(CardLogRequestText(tag, form.txtiGum->text()), 0);
  QString code = smt.SendAndWait();
  form.LogRow(tag + QStringLiteral("_OutRet"), 1);
  SmtSignatureOver(form.Screen());
  // A cancellation without its number: its outcome is the terminal's to tell.
  const bool numberless = code == QLatin1String("00") && ApprovalNumberMissing(smt.msSmtReply.value(8));
  // Replacing 00 with -98 sends an approval without its number down the failure path and shows
  // that code in the box.
  if (numberless) code = QStringLiteral("-98");
  orv::van::SetLastCardAnswer(orv::van::SmtAnswerOf(code, numberless));
  if (code == QLatin1String("00")) {
    form.LogRow(tag + QStringLiteral("_OutRet_Ok"), 2);
    form.lblCardName->clear();
    // The cancellation's reply has no discount.
    const QString meipCode = FillSmtCardRet(smt.msSmtReply, QStringLiteral("?"), int16_t(form.Months().toInt()));
    // ShowReply runs after gtCardRet is filled; the acquirer code is put on the form and in its
    // global afterwards.
    form.ShowReply();
    form.lblMeipCode->setText(meipCode);
    gsDspDisCardMeipCode = meipCode;
    return 0;
  }
  form.LogRow(kakao ? QStringLiteral("SMT_SendToVCaKAOt_OutRet_Err") : tag + QStringLiteral("_OutRet_Err"), 2);
  ClearCardRet();
  for (int i = 0; i < 5; ++i) orv::van::Pause(0);
  // After code -9 or a missing number, field 18 is not used and the cashier reads that no reply
  // came. For other codes the terminal's own message is shown.
  const QString last =
      code == QLatin1String("-9") || numberless ? NoCancelReplyText() : smt.msSmtReply.value(18);
  // Needs the answer recorded above by SetLastCardAnswer to be in place first.
  if (CancelSettlesDoubt()) return 9999;
  ShowCancelFail(QStringLiteral("\nErrCode [ ") + code + QStringLiteral(" ] - ") + SmtResultText(code) + "\n" + last);
  return 9999;
}
