// NICE: the cancellation of a card approval, one call of the card reader's library.
#include <QLineEdit>
#include <QCheckBox>

#include "chit/records.h"
#include "core/pos_settings.h"
#include "platform/codepage.h"
#include "van/frmDisCard.h"
#include "van/van_approval.h"
#include "van/van_nice.h"
#include "van/van_wire.h"

// Cancels a NICE card approval by encoding one telegram in the code page and passing it to
// NiceCardExchange, which gets the cancellation's no-reply text and a callback to show the reply.
// The telegram has fourteen fields, and a separator follows each one, the last included. The four
// empty fields keep the service charge in fourteenth place, so none may be dropped.
QString NiceCancelTelegram(const QString &amount, const QString &vat, const QString &months,
                           const QString &cmitNo, const QString &cmitDate, const QString &svc) {
  const QStringList fields{QStringLiteral("0420"), QStringLiteral("10"), QStringLiteral("C"), amount,
                           vat, QStringLiteral("0"), months, cmitNo, cmitDate, {}, {}, {}, {}, svc};
  QString t;
  for (const QString &f : fields) t += f + QChar(orv::van::kFs);
  return t;
}

int16_t CancelCardNice(frmDisCard &form) {
  QByteArray telegram = orv::codepage::Encode(NiceCancelTelegram(
      form.AmountText().trimmed(), QString::number(form.mcCardVat.RoundToInt()), form.Months(),
      form.txtiNo->text().trimmed(), form.txtiDate->text().trimmed(),
      QString::number(form.mcCardSvc.RoundToInt())));
  // The signature plan is carried out before the exchange starts, and clearing PclSss2 also has to
  // come first.
  const SignPlan plan = PromptSignPlan(form.miSignNeed == 1, giSetVanDan,
                                       form.chkSignNotUse->isChecked(), giSetSign0);
  if (plan.prompt) ShowSignPrompt(form.Screen());
  if (plan.clearSignFlag) gtPanList.PclSss2 = 0;
  return NiceCardExchange(form, telegram, NoCancelReplyText(), [&form] { form.ShowReply(); });
}
