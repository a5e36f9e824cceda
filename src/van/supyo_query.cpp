/*
 * Cheque inquiries are built and sent here for each supported card network. Per network, one
 * function lays out the request from a SupyoInput and another sends it, waits and turns the reply
 * into a SupyoAnswer with a message and a refused flag. SupyoBranchOf picks the sender by network
 * number; the FDK inquiry takes no input and shows its own result through QuerySupyoFdk. The reply
 * fields of KICC and NICE are globals, so they must be read before another request overwrites
 * them.
 */
#include "van/supyo_query.h"

#include <QStringList>

#include "core/pos_settings.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "van/SmtSndRcvVCAT.h"
#include "van/card_agent.h"
#include "van/kicc.h"
#include "van/kis.h"
#include "van/van_approval.h"
#include "van/van_error.h"
#include "van/van_nice.h"
#include "van/van_wait.h"
#include "van/van_wire.h"

// Denominations 0 to 3 give "13" to "16"; anything outside is clamped, so -1 reads as 0 and 7 as
// 3. SupyoDenomAmount clamps the same way, which keeps code and amount on the same denomination.
QString SupyoDenomCode(int denomination) {
  return QString::number(13 + qBound(0, denomination, 3));
}

QString SupyoDenomAmount(int denomination) {
  static const char *const kAmounts[] = {"100000", "300000", "500000", "1000000"};
  return QString::fromLatin1(kAmounts[qBound(0, denomination, 3)]);
}

// Fields are positional, so the number of carets matters. Denomination 0 with date 240105 starts
// "C1^^100000^13^240105", then come 15 carets and the cheque number. A personal cheque sends code
// 42 and the typed amount, where "1,500,000" becomes "1500000".
QString KiccSupyoRequest(const SupyoInput &in) {
  const QString code = in.personal ? QStringLiteral("42") : SupyoDenomCode(in.denomination);
  const QString amount =
      in.personal ? QString(in.suGum).remove(',').trimmed() : SupyoDenomAmount(in.denomination);
  return QStringLiteral("C1^^") + amount + "^" + code + "^" + in.balDate + QString(15, '^') + in.suNo;
}

QList<QPair<int, QString>> KisSupyoMembers(const SupyoInput &in) {
  QList<QPair<int, QString>> m = {{1, gsSetServerIp},
                                  {2, gsSetServerPort},
                                  {3, QStringLiteral("C1")},
                                  {40, in.suNo},
                                  {41, in.balDate},
                                  {42, SupyoDenomCode(in.denomination)},
                                  {5, SupyoDenomAmount(in.denomination)}};
  if (in.personal) {
    m.append({42, QStringLiteral("19")});
    m.append({5, in.suGum});
  }
  m.append({43, in.gNo});
  return m;
}

QList<QPair<int, QString>> SmtSupyoFields(const SupyoInput &in) {
  // Field 57 joins the cheque number and exactly six characters of gNo: a shorter one is filled
  // with blanks on the right ("123" gets three), a longer one is cut, so the part after the cheque
  // number has a fixed width.
  return {{1, QStringLiteral("0401")},
          {56, QStringLiteral("00")},
          {57, in.suNo + (in.gNo + QString(6, ' ')).left(6)},
          {58, in.balDate},
          {59, SupyoDenomCode(in.denomination)},
          {60, SupyoDenomAmount(in.denomination)}};
}

// Each field is followed by FS, the last one included. A cashier's cheque sends 13 blanks in place
// of the resident number, so the field keeps its width.
QString NiceSupyoRequest(const SupyoInput &in) {
  const QStringList f = {QStringLiteral("0200"),
                         QStringLiteral("20"),
                         QStringLiteral("K"),
                         in.personal ? QStringLiteral("01") : QStringLiteral("00"),
                         SupyoDenomCode(in.denomination),
                         in.suNo,
                         in.balDate,
                         in.personal ? in.jumin13 : QString(13, ' '),
                         SupyoDenomAmount(in.denomination),
                         in.gNo};
  QString out;
  for (const QString &x : f) out += x + QChar(orv::van::kFs);
  return out;
}

// in.smt is used without a check and must point to a live object. The request is cleared before
// the new fields are set, and reply field 18 is read only after SendAndWait has returned.
SupyoAnswer SupyoSmt(const SupyoInput &in) {
  SupyoAnswer a;
  a.sent = true;
  in.smt->SmtReqKind = QStringLiteral("0401");
  SmtSndRcvVCAT &c = *in.smt->control();
  c.SmtClearRequest();
  for (const auto &[n, v] : SmtSupyoFields(in)) c.SmtSetField(int16_t(n), v);
  const QString code = in.smt->SendAndWait();
  const QString screen = in.smt->SmtReplyFields.value(18).trimmed();
  a.setMsg = true;
  if (code == QLatin1String("00")) {
    a.msg = screen;
    return a;
  }
  a.msg = screen + QStringLiteral(" / ErrCode [ ") + code + QStringLiteral(" ] - ") + SmtResultText(code);
  a.refused = true;
  return a;
}

// The agent lives only for this call: 33 clears it, the members are set, and 34 blocks until the
// reply comes or is given up.
SupyoAnswer SupyoKis(const SupyoInput &in) {
  SupyoAnswer a;
  a.sent = true;
  KisPosAgent agent;
  agent.Invoke(33);
  for (const auto &[n, v] : KisSupyoMembers(in)) agent.Set(n, v);
  agent.Invoke(34);
  // The empty test is needed because toInt() turns an empty status into 0, which would otherwise
  // count as success.
  const bool ok = agent.Get(12) == QLatin1String("0000") && !agent.Get(30).trimmed().isEmpty() &&
                  agent.Get(30).trimmed().toInt() == 0;
  a.setMsg = true;
  a.msg = agent.Get(31).trimmed() + QStringLiteral(" / ") + agent.Get(32).trimmed();
  a.refused = !ok;
  return a;
}

// A request that could not be sent leaves as a VanError, so no answer is returned then. Success
// takes two checks in order: SUC must be "00", then RS04 must be "0000".
SupyoAnswer SupyoKicc(const SupyoInput &in) {
  SupyoAnswer a;
  a.sent = true;
  const orv::van::AgentAnswer answer = orv::van::KiccSendOrThrow(KiccSupyoRequest(in));
  const bool readable = answer.text.contains(QStringLiteral("({"));
  // ParseKiccReply is skipped for an unreadable text, so the fields are cleared here; otherwise
  // the message of an earlier request would be shown.
  if (!readable) ClearKiccReply();
  if (!readable || ParseKiccReply(answer.text) != QLatin1String("00")) {
    if (!answer.replied) gsKiccMSG = orv::van::NoReplyText();
    a.setMsg = true;
    a.msg = gsKiccMSG;
    a.refused = a.inWindow = true;
    return a;
  }
  if (gsKiccRS[4] != QLatin1String("0000")) {
    a.refused = a.inWindow = true;
    return a;
  }
  a.setMsg = true;
  a.msg = QStringLiteral("조회응답성공");
  // No click after it: the pointer often rests on the inquiry's own button.
  orv::van::Pause(0);
  return a;
}

SupyoAnswer SupyoNice(const SupyoInput &in) {
  SupyoAnswer a;
  a.sent = true;
  a.setMsg = true;
  QByteArray request = orv::codepage::Encode(NiceSupyoRequest(in));
  // The reply buffer gets its full size before the call and is decoded only when NICEVCAT returns
  // 1.
  QByteArray buffer(orv::van::kNiceReplyBytes, '\0');
  if (NICEVCAT(request, buffer) != 1) {
    a.msg = QStringLiteral("수표조회실패");
    a.refused = true;
    return a;
  }
  const QString code = SplitNiceReply(orv::codepage::Decode(buffer), QString(QChar(orv::van::kFs)), 5);
  if (code == QLatin1String("0000")) {
    a.msg = gsNiceRet05.trimmed();
    return a;
  }
  a.msg = gsNiceRet05.trimmed() + QStringLiteral(" / ErrCode [ ") + code + QStringLiteral(" ]");
  a.refused = true;
  return a;
}

// Gives nullptr for every other network, so the caller must test the result before calling it.
SupyoBranch SupyoBranchOf(int16_t van) {
  switch (van) {
    case 10:
      return &SupyoKis;
    case 1:
      return &SupyoKicc;
    case 5:
      return &SupyoSmt;
    case 9:
      return &SupyoNice;
    default:
      return nullptr;
  }
}

// An empty failure text means the step worked, so FdkExecute runs only after a successful open.
// Both outcomes reach the FDK_WIN4POS_Term call at the end.
SupyoAnswer SupyoFdk() {
  SupyoAnswer a;
  a.sent = true;
  a.setMsg = true;
  QString failure = FdkOpenTransaction(QStringLiteral("CHK"), {});
  if (failure.isEmpty()) failure = FdkExecute();
  if (!failure.isEmpty()) {
    a.msg = failure;
    a.refused = true;
  } else {
    QString reply[5];
    int i = 0;
    // The order of these names fixes the indexes used below: 1 is the reply code, 3 and 4 are the
    // two message lines, joined by " / " only when the second has text.
    for (const char *k : {"프린터출력유무", "응답코드", "응답일시", "응답메시지1", "응답메시지2"})
      reply[i++] = FdkReadField(QString::fromUtf8(k)).trimmed();
    a.msg = reply[4].isEmpty() ? reply[3] : reply[3] + QStringLiteral(" / ") + reply[4];
    if (!FdkCodeApproves(reply[1])) {
      a.msg += QStringLiteral(" / ErrCode [ ") + reply[1] + QStringLiteral(" ]");
      a.refused = true;
    }
  }
  FDK_WIN4POS_Term();
  return a;
}

void QuerySupyoFdk() {
  namespace dlg = orv::dialogs;
  // The agent here has no window of its own: its answer is shown for it.
  const SupyoAnswer a = SupyoFdk();
  if (a.refused)
    dlg::MsgBox(QStringLiteral("* 수표조회가 정상처리 되지 않았습니다 !\r\n") + a.msg, dlg::kCritical,
                QStringLiteral("수표조회실패"));
  else
    dlg::MsgBox(a.msg, dlg::kInformation, QStringLiteral("수표조회"));
}

void ShowNoSupyoInquiry() {
  orv::dialogs::MsgBox(QStringLiteral("* 설정된 카드사는 수표조회를 지원하지 않습니다 !"),
                       orv::dialogs::kInformation, QStringLiteral("수표조회"));
}
