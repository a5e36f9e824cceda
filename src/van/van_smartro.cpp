// SMARTRO: one approval through the terminal, a KakaoPay inquiry first when it is KakaoPay.
#include "van/van_smartro.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "chit/records.h"
#include "core/byte_text.h"
#include "core/card_ret.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/colors.h"
#include "platform/datafolder.h"
#include "platform/dialogs.h"
#include "platform/widget_colors.h"
#include "van/SmtSndRcvVCAT.h"
#include "van/card_agent.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/kis.h"
#include "van/van_approval.h"
#include "van/van_wait.h"

namespace dlg = orv::dialogs;

// Filled by the KakaoPay inquiry and sent back in the approval that follows it.
QString gsKzInqInfo1, gsKzInqInfo2;

// The prefix is tested on the barcode as given, because the hyphens are gone from digits. "3-1234"
// gives "86025ZERO31234"; other barcodes get the ZEROB form.
QString SmtZeroPayData(const QString &barcode) {
  const QString digits = QString(barcode).remove(QLatin1Char('-'));
  if (barcode.startsWith(QLatin1String("3-"))) return QStringLiteral("86025ZERO") + digits;
  return QStringLiteral("86029ZEROB") + digits;
}

// The amount is filled with zeros to 12 characters: "15000" goes as "000000015000" after the fixed
// text.
QString SmtKakaoInquiryData(const QString &amount) {
  return QStringLiteral("84023KAKAOREQ001") + (QStringLiteral("000000000000") + amount).right(12);
}

// Builds the approval data from the inquiry's answer. Kind C sends both info fields and the
// number, kind M just the number. A kind other than C or M gives an empty string, and KakaoPath
// then leaves field 10 unset.
QString SmtKakaoApprovalData(const QString &kind, const QString &inqInfo1,
                             const QString &inqInfo2, const QString &inqCmitNo) {
  // Brings text to an exact width, padding with spaces or cutting. After the fixed text, kind C is
  // thus 12 + 37 + 16 + 12 = 77 characters whatever the inputs.
  auto padCut = [](const QString &t, int n) { return t.leftJustified(n, QLatin1Char(' '), true); };
  const QString zeros = QStringLiteral("000000000000");
  if (kind == QLatin1String("C"))
    return QStringLiteral("84088KAKAOREQ002") + zeros + padCut(inqInfo1, 37) + padCut(inqInfo2, 16) +
           padCut(inqCmitNo, 12);
  if (kind == QLatin1String("M"))
    return QStringLiteral("84047KAKAOREQ003") + zeros + padCut(inqCmitNo, 12) + zeros;
  return {};
}

namespace {

// Ends an attempt during the signature step. The card result is emptied before the box opens, so
// no old result remains while it is shown.
void Stop(const QString &text, const QString &title) {
  ClearCardRet();
  dlg::MsgBox(text, dlg::kInformation, title);
}

}  // namespace

// Fills gtCardRet from the terminal's reply. Returns the code from field 15 as received, because
// ZeroPay and KakaoPay replace MeipCode with 7700 or 3900 while the screen shows the received one.
QString FillSmtCardRet(const QHash<int, QString> &reply, const QString &discount, int16_t months) {
  auto f = [&reply](int n) { return NzStr(reply.value(n)); };
  CardRetRec &r = gtCardRet;
  r.CardName = MidAnsi(f(14), 5);
  // Field 15 holds a code and, from position 5, a name. The code is brought to four characters
  // with leading zeros, so an empty field gives "0000".
  const QString meipCode = (QStringLiteral("0000") + LeftAnsi(KeepDigits(f(15), 0), 4)).right(4);
  r.MeipCode = meipCode;
  r.MeipName = MidAnsi(f(15), 5);
  if (giKzPayKind == 2) {
    r.MeipCode = QStringLiteral("7700");
    r.MeipName = QStringLiteral("제로[") + SqlStrCut(r.MeipName, 10) + QStringLiteral("]");
  } else if (giKzPayKind == 1) {
    r.MeipCode = QStringLiteral("3900");
    r.MeipName = QStringLiteral("카카오[") + SqlStrCut(r.MeipName, 10) + QStringLiteral("](") +
                 gsKzKakaoGbn + ":" + discount + ")";
  }
  // Barcode payments get a number made from the first 12 characters of the barcode, with Z in
  // front, or K and the one-letter kind.
  if (giKzPayKind == 0) r.CardNo = f(3).left(16);
  else if (giKzPayKind == 2) r.CardNo = QStringLiteral("Z") + gsKzBarcode.left(12);
  else r.CardNo = QStringLiteral("K") + gsKzKakaoGbn + gsKzBarcode.left(12);
  r.CardDate = QStringLiteral("0000");
  r.Gum = NzCur(f(4));
  r.Halbu = months;
  r.CmitNo = f(8);
  r.CmitDate = f(9);
  r.GamyNo = f(12);
  // KakaoPay prints no message line from here; KakaoPath has already taken the discount out of
  // field 20.
  if (giKzPayKind == 1) gsCardPrnMsg1.clear();
  else gsCardPrnMsg1 = NzStr2(reply.value(20));
  gsCardPrnMsg2.clear();
  return meipCode;
}

void SmtTerminalSignature(const RequestScreen &screen) {
  ShowSignPrompt(screen);
  screen.AxSmtSndRcvVCAT1->show();
}

// Undoes SmtTerminalSignature and is also called when no signature was shown.
void SmtSignatureOver(const RequestScreen &screen) {
  screen.fraSign->hide();
  giDspSignPlease = 2;
  screen.AxSmtSndRcvVCAT1->hide();
  screen.Kis->hide();
}

// True means the approval may go on, with sig->mode "2" for the terminal's own signature, "4" for
// an encrypted image, or unchanged without one. False means the attempt ended here and the cashier
// has already seen why.
bool SmtTakeSignature(const RequestScreen &screen, bool signRequired, bool notUse,
                      QLineEdit *cardBox, QLineEdit *amountBox, int16_t &padState,
                      SmtReplyState &smt, SmtSignature *sig) {
  QString image;
  if (!signRequired) return true;
  if (giSetVanDan == 0 || giSetVanDan == 1) {
    if (!notUse) {
      SmtTerminalSignature(screen);
      sig->mode = QStringLiteral("2");
      return true;
    }
    if (giSetSign0 == 0) {
      // Without a stored image the approval goes on unsigned, so the sign flag is cleared to
      // match.
      gtPanList.PclSss2 = 0;
      return true;
    }
    image = QStringLiteral("sign0.bmp");
  } else {
    // Emptied first, so that the test after the query shows whether this query brought new keys
    // and not whether old ones were left.
    smt.msSmtWorkKey.clear();
    smt.msSmtKeyIndex.clear();
    if (!notUse) {
      // Fetched before the pad is used, so the customer is not asked to sign when the keys for
      // encrypting are not to be had.
      smt.SmtQueryMerchantInfo();
      if (smt.msSmtWorkKey.isEmpty() || smt.msSmtKeyIndex.isEmpty()) {
        Stop(QStringLiteral("* 승인을 다시 하세요 (워킹키&인덱스받기오류) !"), QStringLiteral("워킹키오류"));
        return false;
      }
      if (RunKisSignPad(screen, cardBox, amountBox, padState)) {
        image = QStringLiteral("sign.bmp");
      } else if (giSetSign0 != 0) {
        image = QStringLiteral("sign0.bmp");
      } else {
        gtPanList.PclSss2 = 0;
        dlg::MsgBox(QStringLiteral("* 카드사에 문의하세요 !"), dlg::kInformation, QStringLiteral("카드사문의요망"));
        // The pad failed and there is no stored image: the cashier is told, and the approval still
        // goes on without a signature.
        return true;
      }
    } else if (giSetSign0 != 0) {
      image = QStringLiteral("sign0.bmp");
    } else {
      gtPanList.PclSss2 = 0;
      return true;
    }
  }
  // The image is encrypted with the terminal's working key: fetch it when it is not known.
  if (smt.msSmtWorkKey.isEmpty() || smt.msSmtKeyIndex.isEmpty()) {
    smt.SmtQueryMerchantInfo();
    if (smt.msSmtWorkKey.isEmpty() || smt.msSmtKeyIndex.isEmpty()) {
      Stop(QStringLiteral("* 승인을 다시 하세요 (워킹키&인덱스받기오류) !"), QStringLiteral("워킹키오류"));
      return false;
    }
  }
  QString path = orv::datafolder::Path(image);
  if (smt.control()->SmtEncryptSign(smt.msSmtWorkKey, smt.msSmtKeyIndex, path, sig->a, sig->b) <= 0) {
    Stop(QStringLiteral("* 승인을 다시 하세요 (사인암호화오류) !"), QStringLiteral("사인오류"));
    return false;
  }
  sig->mode = QStringLiteral("4");
  return true;
}

namespace {

// The request fields every approval and the KakaoPay inquiry carry.
void AmountFields(frmCardChk &form, SmtSndRcvVCAT &c, const QString &amount) {
  c.SmtSetField(6, form.Months());
  c.SmtSetField(3, amount);
  c.SmtSetField(4, QString::number(form.mcTaxGum.RoundToInt()));
}

// Card and ZeroPay: true when approved; code is the reply code.
bool CardPath(frmCardChk &form, SmtReplyState &smt, const QString &amount, QString *code,
              bool *stopped) {
  SmtSndRcvVCAT &c = *smt.control();
  SmtSignature sig;
  // The signature comes first: fetching the working key uses the terminal's request, and
  // the approval is then built whole.
  if (!SmtTakeSignature(ScreenOf(form), form.miSignRequired == 1, form.chkSignNotUse->isChecked(),
                        form.txtiCard, form.txtiGum, form.miSignPadState, smt, &sig)) {
    *stopped = true;
    return false;
  }
  smt.msSmtReqKind = QStringLiteral("010101");
  // Empties the request before it is filled, so fields of an earlier one, such as the key query,
  // do not go along.
  c.SmtClear();
  c.SmtSetField(1, QStringLiteral("0101"));
  if (giKzPayKind == 2) {
    c.SmtSetField(2, QStringLiteral("55"));
    c.SmtSetField(10, SmtZeroPayData(gsKzBarcode));
  } else {
    c.SmtSetField(2, QStringLiteral("01"));
  }
  AmountFields(form, c, amount);
  c.SmtSetField(9, sig.mode);
  // The two image fields go out just with mode "4"; other modes have no encrypted image to send.
  if (sig.mode == QLatin1String("4")) {
    c.SmtSetField(68, sig.b);
    c.SmtSetField(69, sig.a);
  }
  // Written before the send, so a request that gets no answer still has its row.
  CardLogRow(CardLogRequestText(QStringLiteral("SMT_SendToVCat"), form.txtiGum->text()), 0);
  *code = smt.SendAndWait();
  form.LogRow(QStringLiteral("SMT_SendToVCat_OutRet"), 1);
  SmtSignatureOver(ScreenOf(form));
  // "00" without a number in field 8 is not an approval. The code stays "00", and ApproveSmartro
  // recognises this case by that.
  const bool ok = *code == QLatin1String("00") && !ApprovalNumberMissing(smt.msSmtReply.value(8));
  form.LogRow(ok ? QStringLiteral("SMT_SendToVCat_OutRet_Ok") : QStringLiteral("SMT_SendToVCat_OutRet_Err"), 2);
  return ok;
}

// Runs two requests: an inquiry that returns the kind, the discount and two info texts, then the
// approval built from them. The approval is not sent when the inquiry fails.
bool KakaoPath(frmCardChk &form, SmtReplyState &smt, const QString &amount, QString *code) {
  SmtSndRcvVCAT &c = *smt.control();
  // Both requests share these fields. It runs again before the approval, because SmtClear has to
  // remove the inquiry's field 10 first.
  auto request = [&] {
    smt.msSmtReqKind = QStringLiteral("010101");
    c.SmtClear();
    c.SmtSetField(1, QStringLiteral("4101"));
    c.SmtSetField(2, QStringLiteral("02"));
    AmountFields(form, c, amount);
    c.SmtSetField(70, QStringLiteral("B") + gsKzBarcode);
  };
  request();
  c.SmtSetField(10, SmtKakaoInquiryData(amount));
  *code = smt.SendAndWait();
  if (*code != QLatin1String("00")) {
    form.LogRow(QStringLiteral("SMT_SendToVCat_OutRet_Err"), 2);
    return false;
  }
  orv::van::Pause(orv::van::Timeouts().pauseMs);
  // Field 20 is cut by position: the kind at offset 11, 12 characters of discount from 12, 37 of
  // info from 24 and 16 from 61. These parts adjoin and end at 77. They are taken now because the
  // next exchange brings its own reply.
  const QString print = NzStr2(smt.msSmtReply.value(20));
  gtCardRet.Gum = NzCur(smt.msSmtReply.value(4));
  gtCardRet.Halbu = int16_t(form.Months().toInt());
  // Kept because the approval data below repeats the inquiry's number.
  gtCardRet.CmitNo = NzStr(smt.msSmtReply.value(8));
  gtCardRet.CmitDate = NzStr(smt.msSmtReply.value(9));
  gsCardPrnMsg1 = print;
  gsKzKakaoGbn = print.mid(11, 1);
  gcKzDcGum = NzCur(print.mid(12, 12));
  gsKzInqInfo1 = print.mid(24, 37);
  gsKzInqInfo2 = print.mid(61, 16);

  request();
  const QString data = SmtKakaoApprovalData(gsKzKakaoGbn, gsKzInqInfo1, gsKzInqInfo2, gtCardRet.CmitNo);
  if (!data.isEmpty()) c.SmtSetField(10, data);
  QString mode = QStringLiteral("1");
  // KakaoPay has no image route. The terminal takes the signature in mode "2", or the ticked box
  // clears the sign flag and mode "1" stays.
  if (form.miSignRequired == 1) {
    if (!form.chkSignNotUse->isChecked()) {
      SmtTerminalSignature(ScreenOf(form));
      mode = QStringLiteral("2");
    } else {
      gtPanList.PclSss2 = 0;
    }
  }
  c.SmtSetField(9, mode);
  CardLogRow(CardLogRequestText(QStringLiteral("SMT_SendToVCatKAO"), form.txtiGum->text()), 0);
  *code = smt.SendAndWait();
  form.LogRow(QStringLiteral("SMT_SendToVCatKAO_OutRet"), 1);
  SmtSignatureOver(ScreenOf(form));
  if (*code != QLatin1String("00") || ApprovalNumberMissing(smt.msSmtReply.value(8))) {
    form.LogRow(QStringLiteral("SMT_SendToVCatKAO_OutRet_Err"), 2);
    return false;
  }
  form.LogRow(QStringLiteral("SMT_SendToVCatKAO_OutRet_Ok"), 2);
  gsCardPrnMsg1 = NzStr2(smt.msSmtReply.value(20));
  // For kind M the approval states the discount itself, at offset 11 of field 20, and it replaces
  // the inquiry's. Kind C keeps the amount from the inquiry.
  if (gsKzKakaoGbn == QLatin1String("M")) gcKzDcGum = NzCur(gsCardPrnMsg1.mid(11, 12));
  return true;
}

}  // namespace

// Chooses the path by giKzPayKind, records how the terminal answered, then shows the result or the
// failure box. Returns 0 when approved and 9999 otherwise.
int16_t ApproveSmartro(frmCardChk &form) {
  SmtReplyState &smt = *form.smt;
  const QString amount = form.AmountText().trimmed();
  QString code;
  bool stopped = false;
  const bool ok = giKzPayKind == 1 ? KakaoPath(form, smt, amount, &code)
                                   : CardPath(form, smt, amount, &code, &stopped);
  // Leaves before SetLastCardAnswer, since no approval was sent and there is no answer to record.
  if (stopped) return 9999;
  // When ok is false, "00" can mean just the approval without its number, so the second argument
  // singles out that case.
  orv::van::SetLastCardAnswer(ok ? orv::van::CardAnswer::Approved
                                 : orv::van::SmtAnswerOf(code, code == QLatin1String("00")));
  if (ok) {
    const QString meipCode = FillSmtCardRet(smt.msSmtReply, gcKzDcGum.ToPlainText(), int16_t(form.Months().toInt()));
    form.ShowResult();
    form.lblMeipCode->setText(meipCode);
    if (giKzPayKind > 0) KeepBarcode(form);
    return 0;
  }
  ClearCardRet();
  for (int i = 0; i < 5; ++i) orv::van::Pause(0);
  // Code "00" here approved without its number: the terminal's reply is of no use, and
  // whether the card went through is the terminal's to tell.
  const bool numberless = code == QLatin1String("00");
  // The box would otherwise show the code of a successful reply.
  if (numberless) code = QStringLiteral("-98");
  // A terminal that never answered says so instead of an older reply's screen message.
  const QString last =
      code == QLatin1String("-9") || numberless ? NoChargeReplyText() : smt.msSmtReply.value(18);
  ShowCancelFail(QStringLiteral("\nErrCode [ ") + code + QStringLiteral(" ] - ") + SmtResultText(code) + "\n" + last);
  return 9999;
}

namespace {
// Registered below as the reset for this module, so inquiry texts do not outlive a state reset.
void ResetInq() {
  gsKzInqInfo1.clear();
  gsKzInqInfo2.clear();
}
const bool kVanSmartroReset = orv::state::RegisterReset(&ResetInq);
}  // namespace
