// KICC: the agent on the shop PC over HTTP, and its JSONP reply.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "chit/records.h"
#include "core/card_ret.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/values.h"
#include "platform/codepage.h"
#include "platform/http.h"
#include "platform/mouse.h"
#include "van/card_agent.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/frmMsgBox.h"
#include "van/kicc.h"
#include "van/van_approval.h"
#include "van/van_error.h"
#include "van/van_wait.h"

// Talks to the KICC agent: a caret-separated request is wrapped in a JSONP address, sent by
// KiccSend, and the reply is spread by ParseKiccReply over these globals. FillKiccCardRet and
// SetKiccAnswer read the globals, so the parse must come before them, and each parse wipes the
// previous reply. ApproveKicc runs the whole path for an approval, keeping apart a request that
// was not sent, one left without a reply and one refused.
QString gsKiccSUC, gsKiccMSG;
// Sized so that the index equals the field number, RQ01 to RQ15; the parser does not fill element
// 0.
QString gsKiccRQ[16];
// Indexed by field number in the same way, RS01 to RS20. RS04 is the response code and RS09 the
// approval number.
QString gsKiccRS[21];

// Serves both as the start of a parse and as the registered state reset.
void ClearKiccReply() {
  gsKiccSUC.clear();
  gsKiccMSG.clear();
  for (QString &s : gsKiccRQ) s.clear();
  for (QString &s : gsKiccRS) s.clear();
}

// Returns the SUC value, or an empty string if there is nothing to read. For example,
// "cb({SUC:'00',RS04:'0000'})" loses its wrapper, is split at the comma and gives "00", with
// "0000" in gsKiccRS[4]. Fields that the reply leaves out stay empty.
QString ParseKiccReply(const QString &reply) {
  ClearKiccReply();
  QString text = reply;
  const int open = text.indexOf(QStringLiteral("({"));
  if (open >= 0) text = text.mid(open + 2);
  if (text.endsWith(QStringLiteral("})"))) text.chop(2);
  text = text.trimmed();
  if (text.isEmpty()) return {};
  struct Key {
    QString name;
    QString *field;
  };
  // Built once and kept; its pointers remain valid because they point to globals. The numbers are
  // padded to two digits to give names such as "RS04:".
  static const QList<Key> keys = [] {
    QList<Key> k{{QStringLiteral("SUC:"), &gsKiccSUC}, {QStringLiteral("MSG:"), &gsKiccMSG}};
    for (int i = 1; i <= 15; ++i)
      k.append({QStringLiteral("RQ%1:").arg(i, 2, 10, QLatin1Char('0')), &gsKiccRQ[i]});
    for (int i = 1; i <= 20; ++i)
      k.append({QStringLiteral("RS%1:").arg(i, 2, 10, QLatin1Char('0')), &gsKiccRS[i]});
    return k;
  }();
  for (const QString &raw : text.split(QLatin1Char(','))) {
    const QString part = raw.trimmed().remove(QLatin1Char('\''));
    // The name is searched for within the part, so characters before it do no harm. If a field
    // occurs twice, the later value stays.
    for (const Key &k : keys) {
      const int at = part.indexOf(k.name);
      if (at >= 0) *k.field = part.mid(at + k.name.size());
    }
  }
  return gsKiccSUC;
}

namespace orv::van {

// Only blanks are escaped; carets and other characters go as they are. An approval number padded
// to "1234567 " becomes "1234567%20", which keeps its width of eight.
QString KiccTarget(const QString &req) {
  // A raw blank would end the request line: a padded field's blanks go as %20.
  return QStringLiteral("/?callback=jsonp12345678983543344&REQ=") +
         QString(req).replace(QLatin1Char(' '), QStringLiteral("%20"));
}

// Amount "12,000", months "3" and tax "1091" give "D1^^12000^03^^^^^^^^30^M1091^^". The carets
// after the months keep the places where a cancellation carries its date and approval number, so
// both requests have the same field positions.
QString KiccApprovalReq(const QString &amountText, const QString &months, const QString &vat) {
  return QStringLiteral("D1^^") + QString(amountText).remove(QLatin1Char(',')).trimmed() + "^" +
         (QStringLiteral("00") + months).right(2) + QStringLiteral("^^^^^^^^30^M") + vat +
         QStringLiteral("^^");
}

// Needs a parsed reply. Card number, amount and months come from the RQ fields, the rest of the
// reply data from RS.
void FillKiccCardRet(const QString &cardText) {
  CardRetRec &c = gtCardRet;
  c.CardName = gsKiccRS[12].trimmed();
  c.MeipCode = (QStringLiteral("0000") + KeepDigits(gsKiccRS[5], 0)).right(4);
  c.MeipName = gsKiccRS[14].trimmed();
  c.CardNo = gsKiccRQ[4].trimmed().left(16);
  // Takes the four characters after the first 17 of the card text; a shorter text gives an empty
  // value.
  c.CardDate = NzStr(cardText).mid(17, 4);
  c.Gum = NzCur(gsKiccRQ[7]);
  // The last two characters count: "3" becomes "03" and then 3, and an empty field gives 0.
  c.Halbu = int16_t(NzCur((QStringLiteral("00") + gsKiccRQ[6]).right(2)).RoundToInt());
  c.CmitNo = gsKiccRS[9].trimmed();
  c.CmitDate = NzStr(gsKiccRS[7]).left(6);
  c.GamyNo = gsKiccRS[13].trimmed();
}

// Reports failure in the result instead of throwing. The two flags matter separately: sent without
// replied means that the agent may have acted on the request.
AgentAnswer KiccSend(const QString &req) {
  AgentAnswer a;
  bool portOk = false;
  const uint port = gsSetServerPort.trimmed().toUInt(&portOk);
  // A port that is not a number, or lies outside 1 to 65535, returns before the sent flag is set,
  // so callers treat it as a request that never left.
  if (!portOk || port == 0 || port > 65535) {
    a.error = QStringLiteral("포트 번호가 잘못되었습니다: ") + gsSetServerPort;
    return a;
  }
  const int ms = Timeouts().replyMs;
  const http::Reply r = http::PostRaw(gsSetServerIp, quint16(port),
                                      codepage::Encode(KiccTarget(req)), {}, ms, ms);
  a.sent = r.sent;
  a.replied = r.ok;
  // The agent's headers are not trusted: its replies are CP949.
  if (r.ok) a.text = codepage::Decode(r.body);
  else a.error = r.error;
  return a;
}

// Call after ParseKiccReply. SUC "00" with RS04 "0000" is recorded as Approved, but SUC "00" with
// another RS04 goes to SetRefusal with that code. A missing approval number is tested first, since
// its codes look like an approval.
void SetKiccAnswer(const AgentAnswer &answer, bool numberless) {
  // A reply that cannot be read tells no more than silence.
  if (!answer.replied || numberless || gsKiccSUC.isEmpty())
    SetLastCardAnswer(CardAnswer::NoAnswer);
  else if (gsKiccSUC == QLatin1String("00") && gsKiccRS[4] == QLatin1String("0000"))
    SetLastCardAnswer(CardAnswer::Approved);
  else
    SetRefusal(gsKiccRS[4], kKiccAlreadyCancelled);
}

// Throws when the request did not leave; a missing reply is returned normally, because its outcome
// still has to be recorded.
AgentAnswer KiccSendOrThrow(const QString &req) {
  AgentAnswer a = KiccSend(req);
  if (!a.sent)
    throw VanError(-1, QStringLiteral("카드 에이전트에 연결하지 못했습니다 (") + gsSetServerIp + ":" +
                           gsSetServerPort + ") " + a.error);
  return a;
}

}  // namespace orv::van

// Returns 0 or 9999, and lets the VanError of an unsent request pass to its caller. Requests that
// were sent have their answer recorded on each path.
int16_t ApproveKicc(frmCardChk &form) {
  using orv::Currency;
  const QString req = orv::van::KiccApprovalReq(form.txtiGum->text(), form.txtiHalbu->text(),
                                                QString::number(form.mcTaxGum.RoundToInt()));
  AskForSignature(form);
  CardLogRow(CardLogRequestText(QStringLiteral("WinHttpOpenPOST"), form.txtiGum->text()), 0);
  const orv::van::AgentAnswer answer = orv::van::KiccSendOrThrow(req);
  form.LogRow(QStringLiteral("WinHttpOpenPOST_OutRet"), 1);
  form.fraSign->hide();
  giDspSignPlease = 2;

  // Starts as failed, and only an answer with SUC "00" and no missing approval number changes it.
  int16_t failed = -1;
  const bool answered = ParseKiccReply(answer.text) == QLatin1String("00");
  // An approval without its number is taken as no reply: the terminal knows the outcome.
  const bool numberless =
      answered && gsKiccRS[4] == QLatin1String("0000") && ApprovalNumberMissing(gsKiccRS[9]);
  if (answered && !numberless) {
    form.LogRow(QStringLiteral("WinHttpOpenPOST_OutRet_Ok"), 2);
    failed = 0;
    orv::van::FillKiccCardRet(form.txtiCard->text());
    form.ShowResult();
    // The record is filled and shown before RS04 is checked. On a refusal the flag goes back to
    // failed, RS16 becomes the message and ClearCardRet empties the record.
    if (gsKiccRS[4] != QLatin1String("0000")) {
      failed = -1;
      gsKiccMSG = gsKiccRS[16];
    }
    gsCardPrnMsg1 = gsKiccRS[17].trimmed();
    gsCardPrnMsg2.clear();
  } else {
    form.LogRow(QStringLiteral("WinHttpOpenPOST_OutRet_Err"), 2);
    // Overrides the parsed message only when the outcome is unknown; an agent error keeps its own
    // text.
    if (!answer.replied || numberless) gsKiccMSG = NoChargeReplyText();
  }
  orv::van::SetKiccAnswer(answer, numberless);
  if (failed != 0) {
    ClearCardRet();
    for (int i = 0; i < 5; ++i) orv::van::Pause(0);
    ShowCancelFail(QStringLiteral("\r\n") + gsKiccMSG, {}, &form);
    return 9999;
  }
  orv::van::Pause(0);
  orv::mouse::MouseLeftClick(form);
  return 0;
}

namespace {
// Registers the clearing of the reply globals at program start, as part of the general state
// reset.
const bool kVanKiccReset = orv::state::RegisterReset(&ClearKiccReply);
}
