/*
 * Issues or cancels a cash receipt through one of five networks and turns the network's reply into
 * a CashReceiptResult. CashReceiptBranchOf picks the branch; a branch refuses too small an amount,
 * builds its request with the pure functions here, writes log row 10 before the request goes out
 * and rows 11 and 12 after it. The sign of the amount alone tells a cancellation from an issue, so
 * requests are built before MakePositive drops it. An outcome nobody heard is marked unanswered,
 * which turns the failure box from "approve again" into "do not send again". First Data, KICC and
 * NICE replies pass through global variables, so they must be read before another request
 * overwrites them.
 */
#include "van/cash_receipt.h"

#include "core/money_ops.h"
#include "platform/codepage.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "van/SmtSndRcvVCAT.h"
#include "van/card_agent.h"
#include "van/card_log.h"
#include "van/frmCardChk.h"
#include "van/van_approval.h"
#include "van/frmMsgBox.h"
#include "van/kicc.h"
#include "van/kis.h"
#include "van/van_approval.h"
#include "van/van_error.h"
#include "van/van_nice.h"
#include "van/van_wait.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/values.h"
#include "platform/dialogs.h"
#include "van/van_wire.h"

using orv::Currency;

namespace {
// The function-local static is built on first use, so code that runs during static initialisation
// can already reach it. It is returned by reference because the setter and the reset assign
// through it.
std::function<CashReceiptResult(CashReceiptInput &)> &Hook() {
  static std::function<CashReceiptResult(CashReceiptInput &)> hook;
  return hook;
}

const QString kAgain = QStringLiteral("* 승인을 다시 하세요 !");
const QString kAgainTitle = QStringLiteral("재승인요청");

// A silent agent's words for a cash receipt.
QString NoReceiptReply() {
  return QStringLiteral("응답이 없습니다. 단말기에서 발행 여부를 확인하세요");
}

// The head and title of a failure box: a request with no answer heard may have gone through,
// so it is never to be sent again; anything else is.
QString FailHead(const CashReceiptResult &r, const CashReceiptInput &in) {
  if (!r.unanswered) return kAgain;
  // Both amounts are asked because MakePositive may already have dropped the sign of gum: a
  // cancellation of -5000 then reads 5000, and only hab, the amount as typed, still shows it was
  // one.
  return CashKindOf(in.gum) == CashKind::Cancel || in.hab < Currency()
             ? QStringLiteral("* 현금영수증 취소 결과를 알 수 없습니다 !")
             : QStringLiteral("* 현금영수증 발행 결과를 알 수 없습니다 !");
}
QString FailTitle(const CashReceiptResult &r) {
  return r.unanswered ? QStringLiteral("현금영수증 확인") : kAgainTitle;
}
// Under the network's words of an unheard answer: how to learn the result, and not to send
// it again.
QString UnheardTail(const CashReceiptResult &r) {
  // Empty for a request that was answered, so the branches can append it to their box without a
  // test.
  if (!r.unanswered) return {};
  return QStringLiteral("\r\n다시 발행하지 마세요. 단말기나 밴사에서 결과를 확인하세요 "
                        "(시작과 영업마감 때 다시 알립니다).");
}


// Lets pending events run five times before a refusal's message, as the branches do.
void BeforeRefusal() {
  for (int i = 0; i < 5; ++i) orv::van::Pause(0);
}

// The amount's kind; too small: the message, and false.
bool AmountSendable(const CashReceiptInput &in) {
  // On false the branches return their result as it was built, with code -1 for nothing sent.
  if (CashKindOf(in.gum) != CashKind::TooSmall) return true;
  ShowCashAmountTooSmall();
  return false;
}

// The amount and VAT made positive for a cancellation, as the network receives them.
void MakePositive(CashReceiptInput &in) {
  // Changes the caller's record: -11000 with VAT -1000 becomes 11000 and 1000. From here on
  // CashKindOf(in.gum) says Issue even for a cancellation, so whatever depends on the kind must be
  // worked out or kept in a local before this call.
  in.gum = CashSendAmount(in.gum);
  in.vat = CashSendAmount(in.vat);
}
}  // namespace

namespace orv::van {
void SetCashReceiptBranchHook(std::function<CashReceiptResult(CashReceiptInput &)> hook) {
  Hook() = std::move(hook);
}
const std::function<CashReceiptResult(CashReceiptInput &)> &CashReceiptBranchHook() {
  return Hook();
}
}  // namespace orv::van

// The limits belong to the outer kinds: 10 issues and -10 cancels, while 9, 0 and -9 are too
// small. The request builders only ask whether the kind is Cancel and would write a too small
// amount as an issue, so a branch must refuse it before sending.
CashKind CashKindOf(Currency gum) {
  if (gum >= Currency::Won(10)) return CashKind::Issue;
  if (gum <= Currency::Won(-10)) return CashKind::Cancel;
  return CashKind::TooSmall;
}

Currency CashSendAmount(Currency value) { return orv::money::Abs(value); }

void ShowCashAmountTooSmall() {
  orv::dialogs::MsgBox(QStringLiteral("* 승인금액이 적습니다 !"), orv::dialogs::kInformation,
                       QStringLiteral("승인금액오류"));
}

// KiccCashRequest joins its fields with "^", so a typed "12^34" would become two fields and push
// the later ones one place on. A blank passes, and so does an empty text, since the loop finds
// nothing to refuse.
bool KiccFieldSafe(const QString &text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u >= 0x7F) return false;
    if (u == '^' || u == '&' || u == '#' || u == '%' || u == '+') return false;
  }
  return true;
}

QString KiccCashRequest(const CashReceiptInput &in) {
  const bool cancel = CashKindOf(in.gum) == CashKind::Cancel;
  // Fields count by position, so unused ones stay as empty texts. In an issue, fields 3 to 10 are
  // empty, which leaves nine "^" in a row between the amount and "30".
  QStringList f(13);
  f[0] = cancel ? QStringLiteral("B2") : QStringLiteral("B1");
  f[1] = in.saup == 0 ? QStringLiteral("00") : QStringLiteral("01");
  f[2] = Plain(CashSendAmount(in.gum));
  if (cancel) {
    const QString date = in.cancelDate.trimmed();
    // Fixed width, filled from the right: an eight-character yyyymmdd loses its century, six
    // characters pass unchanged, and four get two blanks behind them.
    f[4] = date.size() > 6 ? date.right(6) : (date + QString(6, ' ')).left(6);
    // Eight characters get one blank behind them; a tenth character is cut off.
    f[5] = (in.cancelNo.trimmed() + QString(9, ' ')).left(9);
  }
  f[11] = QStringLiteral("30");
  f[12] = QStringLiteral("M") + Plain(CashSendAmount(in.vat));
  return f.join('^');
}

// The order is part of the contract with CashReceiptKis, which sets the first six entries (1, 2,
// 36, 4, 37, 38) before it judges the amount and the rest after. An entry added among the first
// six moves that border.
QList<QPair<int, QString>> KisCashMembers(const CashReceiptInput &in) {
  const bool cancel = CashKindOf(in.gum) == CashKind::Cancel;
  QList<QPair<int, QString>> m;
  m.append({1, gsSetServerIp});
  m.append({2, gsSetServerPort});
  m.append({36, in.idNo.left(13).trimmed()});
  m.append({4, in.saup == 0 ? QStringLiteral("00") : QStringLiteral("01")});
  m.append({37, QStringLiteral("N")});
  m.append({38, QString()});
  m.append({3, cancel ? QStringLiteral("CR") : QStringLiteral("CC")});
  m.append({5, Plain(CashSendAmount(in.gum))});
  m.append({6, Plain(CashSendAmount(in.vat))});
  if (cancel) {
    // The blanks go in front here, not behind as for KICC: four characters come out as two blanks
    // and the four, a longer date as its last six.
    m.append({8, (QString(6, ' ') + in.cancelDate.trimmed()).right(6)});
    m.append({9, in.cancelNo.trimmed()});
  }
  return m;
}

// Joins the values that SmtCashFields sends as fields 1 and 2, so the two must change together. A
// typed issue gives "01" + "11" + "02" = "011102"; a cancellation without a number gives "210102".
QString SmtCashReqKind(const CashReceiptInput &in) {
  const bool typed = !in.idNo.isEmpty();
  const bool cancel = CashKindOf(in.gum) == CashKind::Cancel;
  return QString(cancel ? "21" : "01") + (typed ? "11" : "01") + "02";
}

// Field 6 must stay first: CashReceiptSmt sets the first entry before the amount check and the
// others after it. That entry is appended without a condition, so the list is never empty and
// first() has something to return.
QList<QPair<int, QString>> SmtCashFields(const CashReceiptInput &in) {
  const bool typed = !in.idNo.isEmpty();
  const bool cancel = CashKindOf(in.gum) == CashKind::Cancel;
  QList<QPair<int, QString>> f;
  f.append({6, in.saup == 0 ? QStringLiteral("03") : QStringLiteral("13")});
  f.append({1, QString(cancel ? "21" : "01") + (typed ? "11" : "01")});
  f.append({2, QStringLiteral("02")});
  f.append({9, typed ? QStringLiteral("3") : QStringLiteral("1")});
  if (typed) f.append({68, in.idNo});
  // A reason outside 1 to 3, such as 0 for none chosen, leaves field 14 out altogether.
  if (cancel && in.cancelReason >= 1 && in.cancelReason <= 3)
    f.append({14, QString::number(in.cancelReason)});
  f.append({3, Plain(CashSendAmount(in.gum))});
  f.append({4, Plain(CashSendAmount(in.vat))});
  if (cancel) {
    // Goes as typed, without padding or cutting; CashReceiptSmt refuses a length other than eight
    // before it sends.
    f.append({13, in.cancelDate.trimmed()});
    f.append({12, in.cancelNo.trimmed()});
  }
  return f;
}

QString NiceCashRequest(const CashReceiptInput &in) {
  const bool cancel = CashKindOf(in.gum) == CashKind::Cancel;
  const QString id = in.idNo.left(13).trimmed();
  // A typed number wins over the sign button: signInputShown only decides between "C" and "K" when
  // the number is empty. The number itself goes into field 12 for "P" alone.
  const QString kind = !id.isEmpty() ? QStringLiteral("P")
                       : in.signInputShown ? QStringLiteral("C")
                                           : QStringLiteral("K");
  QStringList f(14);
  f[0] = cancel ? QStringLiteral("0420") : QStringLiteral("0200");
  f[1] = QStringLiteral("21");
  f[2] = kind;
  f[3] = Plain(CashSendAmount(in.gum));
  f[4] = Plain(CashSendAmount(in.vat));
  f[5] = QStringLiteral("0");
  f[6] = in.saup == 0 ? QStringLiteral("01") : QStringLiteral("02");
  if (cancel) {
    f[7] = in.cancelNo.trimmed();
    f[8] = in.cancelDate.trimmed();
  }
  if (kind == QLatin1String("P")) f[12] = id;
  f[13] = QStringLiteral("0");
  QString out;
  // The separator also follows the last field, which a join would leave out: fourteen fields give
  // fourteen separators, empty fields included.
  for (const QString &x : f) out += x + QChar(orv::van::kFs);
  return out;
}

QList<QPair<QString, QString>> FdkCashInputs(const CashReceiptInput &in) {
  const bool cancel = CashKindOf(in.gum) == CashKind::Cancel;
  // A list of pairs instead of a map, because it keeps the inputs in the order they are appended.
  QList<QPair<QString, QString>> f{{QStringLiteral("거래구분"), QStringLiteral("CSH")}};
  if (cancel) f.append({QStringLiteral("취소구분"), QStringLiteral("Y")});
  f.append({QStringLiteral("사업자번호"), gsSaupNo});
  f.append({QStringLiteral("제품일련번호"), gsSetDanId});
  f.append({QStringLiteral("요청금액"), Plain(CashSendAmount(in.gum))});
  f.append({QStringLiteral("봉사료"), QStringLiteral("0")});
  f.append({QStringLiteral("세금"), Plain(CashSendAmount(in.vat))});
  if (cancel) {
    // Padded in front like the KIS date, so a short one keeps its characters at the right end of
    // the six.
    f.append({QStringLiteral("원거래일자"), (QString(6, QLatin1Char(' ')) + in.cancelDate.trimmed()).right(6)});
    f.append({QStringLiteral("원승인번호"), in.cancelNo.trimmed()});
  }
  const bool withId = !in.idNo.isEmpty();
  // Two questions give four codes: with a number 97 for a consumer and 98 for a business, without
  // one 00 and 01.
  f.append({QStringLiteral("사용구분"), withId ? (in.saup == 0 ? QStringLiteral("97") : QStringLiteral("98"))
                                                : (in.saup == 0 ? QStringLiteral("00") : QStringLiteral("01"))});
  if (withId) f.append({QStringLiteral("식별번호"), in.idNo.left(13).trimmed()});
  return f;
}

// Opens the transaction, executes it and copies the outputs into the gsFdk globals; whatever went
// wrong on the way is also put there as a code and message, so one test of gsFdkResCode at the end
// decides. The record keeps its signed amounts here, since MakePositive is not called.
CashReceiptResult CashReceiptFdk(CashReceiptInput &in) {
  CashReceiptResult r;
  if (!AmountSendable(in)) return r;
  const QString failure = FdkOpenTransaction(QStringLiteral("PAY"), FdkCashInputs(in));
  // No answer heard (silence, or an issue without its number): it may have been issued.
  bool unheard = false;
  if (!failure.isEmpty()) {
    // The transaction did not open, so nothing was executed: unheard stays false and the box
    // invites the cashier to approve again.
    gsFdkResCode = QStringLiteral("9998");
    gsFdkResMsg1 = failure;
    gsFdkResMsg2.clear();
  } else {
    // Nothing goes out before this row is written: its failure ends the attempt.
    CardLogRow(CardLogRequestText(QStringLiteral("FDK_WIN4POS"), Plain(CashSendAmount(in.gum))), 10);
    QString execFailure = FdkExecute();
    // Must come before the replacement on the next line, which takes out the very words searched
    // for here.
    unheard = execFailure.contains(orv::van::NoReplyText());
    execFailure.replace(orv::van::NoReplyText(), NoReceiptReply());
    CardLogRowKept(QStringLiteral("FDK_WIN4POS_OutRet"), 11, r.notKept);
    if (!execFailure.isEmpty()) {
      gsFdkResCode = QStringLiteral("9999");
      gsFdkResMsg1 = execFailure;
      gsFdkResMsg2.clear();
    } else {
      for (QString *g : {&gsFdkPrintYn, &gsFdkResCode, &gsFdkCmitNo, &gsFdkCmitDate, &gsFdkGaMyNo,
                         &gsFdkResMsg1, &gsFdkResMsg2, &gsFdkNotice, &gsFdkNotice1, &gsFdkNotice2,
                         &gsFdkNotice3, &gsFdkNotice4, &gsFdkMaskCardNo})
        g->clear();
      const std::pair<const char *, QString *> outputs[] = {
          {"프린터출력유무", &gsFdkPrintYn}, {"응답코드", &gsFdkResCode},   {"승인번호", &gsFdkCmitNo},
          {"승인일자", &gsFdkCmitDate},      {"가맹점번호", &gsFdkGaMyNo}, {"응답메시지1", &gsFdkResMsg1},
          {"응답메시지2", &gsFdkResMsg2},    {"Notice", &gsFdkNotice},     {"알림1", &gsFdkNotice1},
          {"알림2", &gsFdkNotice2},          {"알림3", &gsFdkNotice3},     {"알림4", &gsFdkNotice4},
          {"마스킹카드번호", &gsFdkMaskCardNo}};
      for (const auto &[key, global] : outputs) *global = FdkReadField(QString::fromUtf8(key));
    }
  }
  // Comes after the outputs have been read, and is reached as well when opening or executing
  // failed.
  FDK_WIN4POS_Term();
  // An issue without its number is taken as no reply: the terminal knows the outcome.
  if (FdkCodeApproves(gsFdkResCode) && ApprovalNumberMissing(gsFdkCmitNo)) {
    FdkFailReply(QStringLiteral("9999"), NoReceiptReply());
    unheard = true;
  }
  if (!FdkCodeApproves(gsFdkResCode)) {
    CardLogRowKept(QStringLiteral("FDK_WIN4POS_Execute_Err"), 12, r.notKept);
    r.code = 9999;
    // Set before the box is put together: FailHead, FailTitle and UnheardTail all choose their
    // words by it.
    r.unanswered = unheard;
    BeforeRefusal();
    orv::dialogs::MsgBox(FailHead(r, in) + QStringLiteral("\r\nErrCode [ ") + gsFdkResCode +
                             QStringLiteral(" ] - ") + gsFdkResMsg1 + QStringLiteral("\r\n") +
                             gsFdkResMsg2 + UnheardTail(r),
                         orv::dialogs::kCritical, FailTitle(r));
    return r;
  }
  r.termNo = gsSetDanId;
  r.memberNo = gsFdkMaskCardNo.trimmed();
  CardLogRowKept(QStringLiteral("FDK_WIN4POS_Execute_Ok"), 12, r.notKept);
  r.cmitDate = gsFdkCmitDate.trimmed();
  r.cmitNo = gsFdkCmitNo.trimmed();
  r.code = 0;
  return r;
}

// Needs in.smt set, as it is used without a test. The request kind and fields are taken while the
// amount still has its sign; only then are the amounts made positive.
CashReceiptResult CashReceiptSmt(CashReceiptInput &in) {
  CashReceiptResult r;
  SmtSndRcvVCAT &c = *in.smt->control();
  // Fields 68, 14, 13 and 12 are set for some requests only, so values of an earlier request must
  // be gone before this one is filled in.
  c.SmtClearRequest();
  const QList<QPair<int, QString>> fields = SmtCashFields(in);
  c.SmtSetField(int16_t(fields.first().first), fields.first().second);
  if (!AmountSendable(in)) return r;
  in.smt->SmtReqKind = SmtCashReqKind(in);
  for (qsizetype i = 1; i < fields.size(); ++i)
    c.SmtSetField(int16_t(fields[i].first), fields[i].second);
  // Kept in a local because the next line makes a cancellation look like an issue to CashKindOf.
  const bool cancel = CashKindOf(in.gum) == CashKind::Cancel;
  MakePositive(in);
  if (cancel && in.cancelDate.trimmed().size() != 8) {
    orv::dialogs::MsgBox(QStringLiteral("* 기존 승인일자는 8자리 입니다 !"), orv::dialogs::kInformation,
                         QStringLiteral("승인일자오류"));
    // Nothing has gone out yet, so the code stays -1.
    return r;
  }
  CardLogRow(CardLogRequestText(QStringLiteral("SMT_SendToVCat"), Plain(in.gum)), 10);
  QString code = in.smt->SendAndWait();
  CardLogRowKept(QStringLiteral("SMT_SendToVCat_OutRet"), 11, r.notKept);
  const QHash<int, QString> &reply = in.smt->SmtReplyFields;
  // An issue without its number: whether the receipt went through is the terminal's to tell.
  const bool numberless = code == QLatin1String("00") && ApprovalNumberMissing(reply.value(8));
  // Replaces the approving "00", so the approval block below is passed over and the box shows a
  // failure code.
  if (numberless) code = QStringLiteral("-98");
  if (code == QLatin1String("00")) {
    r.termNo = reply.value(13);
    r.memberNo = reply.value(3).trimmed();
    CardLogRowKept(QStringLiteral("SMT_SendToVCat_OutRet_Ok"), 12, r.notKept);
    r.cmitDate = reply.value(9).trimmed();
    r.cmitNo = reply.value(8).trimmed();
    r.code = 0;
    return r;
  }
  CardLogRowKept(QStringLiteral("SMT_SendToVCat_OutRet_Err"), 12, r.notKept);
  r.code = 9999;
  r.alreadyCancelled =
      cancel && orv::van::SmtAnswerOf(code, numberless) == orv::van::CardAnswer::AlreadyCancelled;
  // No box, but the code is already 9999: the caller has to look at alreadyCancelled to tell this
  // from an ordinary refusal.
  if (r.alreadyCancelled && in.booksAlreadyCancelled) return r;
  BeforeRefusal();
  // A terminal that never answered says so instead of an older reply's screen message.
  r.unanswered = orv::van::SmtAnswerOf(code, numberless) == orv::van::CardAnswer::NoAnswer;
  const QString last =
      code == QLatin1String("-9") || numberless ? NoReceiptReply() : reply.value(18);
  orv::dialogs::MsgBox(FailHead(r, in) + QStringLiteral("\r\nErrCode [ ") + code + QStringLiteral(" ] - ") +
                           SmtResultText(code) + QStringLiteral("\r\n") + last + UnheardTail(r),
                       orv::dialogs::kCritical, FailTitle(r));
  return r;
}

// An approval takes two answers: ParseKiccReply must give "00" for the reply as a whole, and
// gsKiccRS[4] must be "0000" for the receipt itself.
CashReceiptResult CashReceiptKicc(CashReceiptInput &in) {
  CashReceiptResult r;
  if (!AmountSendable(in)) return r;
  // What the cashier typed must not shift or cut the request's fields.
  if (CashKindOf(in.gum) == CashKind::Cancel &&
      (!KiccFieldSafe(in.cancelNo.trimmed()) || !KiccFieldSafe(in.cancelDate.trimmed()))) {
    orv::dialogs::MsgBox(QStringLiteral("* 승인번호와 승인일자는 숫자만 입력하세요 !"),
                         orv::dialogs::kInformation, QStringLiteral("입력오류"));
    return r;
  }
  // Built while gum still has its sign, which chooses between B1 and B2.
  const QString req = KiccCashRequest(in);
  const bool cancel = CashKindOf(in.gum) == CashKind::Cancel;
  MakePositive(in);
  CardLogRow(CardLogRequestText(QStringLiteral("WinHttpOpenPOST"), Plain(in.gum)), 10);
  const orv::van::AgentAnswer answer = orv::van::KiccSendOrThrow(req);
  CardLogRowKept(QStringLiteral("WinHttpOpenPOST_OutRet"), 11, r.notKept);
  // A reply without its "({" part is no reply the receipt can be read from.
  const bool readable = answer.text.contains(QStringLiteral("({"));
  // The && keeps a text without "({" from the parser. The gsKiccRS values belong to this request
  // only when answered is true, so the tests below ask for it first.
  const bool answered = readable && ParseKiccReply(answer.text) == QLatin1String("00");
  // An issue without its number is taken as no reply: the terminal knows the outcome.
  const bool numberless =
      answered && gsKiccRS[4] == QLatin1String("0000") && ApprovalNumberMissing(gsKiccRS[9]);
  bool ok = false;
  if (answered && !numberless) {
    r.termNo = gsKiccRQ[2].trimmed();
    r.memberNo = gsKiccRQ[4].trimmed();
    // Says that a reply was read, not that the receipt was approved: a refusal by the network gets
    // this row too, since ok is settled on the next line.
    CardLogRowKept(QStringLiteral("WinHttpOpenPOST_OutRet_Ok"), 12, r.notKept);
    ok = gsKiccRS[4] == QLatin1String("0000");
    if (!ok) gsKiccMSG = gsKiccRS[16];
  } else {
    if (!readable) ClearKiccReply();
    CardLogRowKept(QStringLiteral("WinHttpOpenPOST_OutRet_Err"), 12, r.notKept);
    if (!answer.replied || numberless) gsKiccMSG = NoReceiptReply();
    // Three ways not to know the outcome: no reply, an approval without its number, or a text that
    // cannot be read. A readable reply with another result than "00" counts as answered and may be
    // sent again.
    r.unanswered = !answer.replied || numberless || !readable;
  }
  if (!ok) {
    // Both were filled in before the approval was known, so a refusal must empty them again.
    r.termNo.clear();
    r.memberNo.clear();
    r.code = 9999;
    // The code counts only for a cancellation; on an issue it stays an ordinary refusal.
    r.alreadyCancelled = answered && !numberless && cancel &&
                         gsKiccRS[4].trimmed() == orv::van::kKiccAlreadyCancelled;
    if (r.alreadyCancelled && in.booksAlreadyCancelled) return r;
    BeforeRefusal();
    ShowCardMsgBox(in.owner, FailTitle(r), FailHead(r, in) + QStringLiteral("\r\n") + gsKiccMSG + UnheardTail(r));
    return r;
  }
  r.cmitDate = gsKiccRS[7].left(6).trimmed();
  r.cmitNo = gsKiccRS[9].trimmed();
  r.code = 0;
  // No click after it: the form closes, and a click could reach what lies under it.
  orv::van::Pause(0);
  return r;
}

CashReceiptResult CashReceiptKis(CashReceiptInput &in) {
  CashReceiptResult r;
  KisPosAgent agent;
  agent.Invoke(33);
  const QList<QPair<int, QString>> members = KisCashMembers(in);
  // These six are set before the amount is judged. Too small an amount therefore leaves an agent
  // partly filled, but method 34 is never invoked and nothing goes out.
  for (qsizetype i = 0; i < members.size() && i < 6; ++i) agent.Set(members[i].first, members[i].second);
  if (!AmountSendable(in)) return r;
  for (qsizetype i = 6; i < members.size(); ++i) agent.Set(members[i].first, members[i].second);
  MakePositive(in);
  CardLogRow(CardLogRequestText(QStringLiteral("KIS_Approval"), Plain(in.gum)), 10);
  agent.Invoke(34);
  CardLogRowKept(QStringLiteral("KIS_Approval_OutRet"), 11, r.notKept);
  // Member 30 is tested for emptiness as well because toInt() returns 0 for an empty text, which
  // would otherwise pass for success.
  bool ok = agent.Get(12) == QLatin1String("0000") && agent.Get(30).trimmed().toInt() == 0 &&
            !agent.Get(30).trimmed().isEmpty();
  // An issue without its number reads as no reply: the terminal knows the outcome.
  if (ok && ApprovalNumberMissing(agent.Get(20))) {
    // The failure path below reads members 12 and 30 again to decide unanswered, so the approving
    // values must not be left in the agent.
    agent.ForgetReply();
    ok = false;
  }
  if (ok) {
    r.termNo = agent.Get(11);
    r.memberNo = NzStr2(agent.Get(14));
    CardLogRowKept(QStringLiteral("KIS_Approval_OutRet_Ok"), 12, r.notKept);
    r.cmitDate = agent.Get(21).trimmed();
    r.cmitNo = agent.Get(20).trimmed();
    r.code = 0;
    return r;
  }
  CardLogRowKept(QStringLiteral("KIS_Approval_OutRet_Err"), 12, r.notKept);
  r.code = 9999;
  // An agent that never answered says so in the words of a cash receipt.
  r.unanswered = agent.Get(12).isEmpty() && agent.Get(30).trimmed() == QLatin1String("-1");
  // Depends on the line above: an unheard request shows the cash receipt's own words, any other
  // failure the agent's member 31.
  const QString first = r.unanswered ? NoReceiptReply() : agent.Get(31).trimmed();
  BeforeRefusal();
  orv::dialogs::MsgBox(FailHead(r, in) + QStringLiteral("\r\n") + first + QStringLiteral("\r\n") +
                           agent.Get(32).trimmed() + UnheardTail(r),
                       orv::dialogs::kCritical, FailTitle(r));
  return r;
}

CashReceiptResult CashReceiptNice(CashReceiptInput &in) {
  CashReceiptResult r;
  if (!AmountSendable(in)) return r;
  // Encoded before MakePositive, as the sign chooses between "0420" and "0200".
  QByteArray request = orv::codepage::Encode(NiceCashRequest(in));
  MakePositive(in);
  CardLogRow(CardLogRequestText(QStringLiteral("NICE_NICEVCAT"), Plain(in.gum)), 10);
  // Sized beforehand, because NICEVCAT puts the reply into this buffer and returns only a result
  // number.
  QByteArray buffer(orv::van::kNiceReplyBytes, '\0');
  const int result = NICEVCAT(request, buffer);
  CardLogRowKept(QStringLiteral("NICE_NICEVCAT_OutRet"), 11, r.notKept);
  bool ok = false;
  bool numberless = false;
  if (result == 1) {
    const QString text = orv::codepage::Decode(buffer);
    const QString fs(QChar(orv::van::kFs));
    // The code is returned, while the gsNiceRet globals read below carry the other fields, so the
    // split has to come before the number is tested.
    const QString code = SplitNiceReply(text, fs, 17);
    // A reply short of its seventeen fields cannot say what was issued.
    ok = code == QLatin1String("0000") && text.count(fs) >= 17;
    // An issue without its number is taken as no reply: the terminal knows the outcome.
    numberless = ok && ApprovalNumberMissing(gsNiceRet08);
    ok = ok && !numberless;
  }
  // A refusal that came as a proper reply also lands here and gets the "Ok" row; the inner test
  // keeps its fields out of the result.
  if (result == 1 && !numberless) {
    CardLogRowKept(QStringLiteral("NICE_NICEVCAT_OutRet_Ok"), 12, r.notKept);
    if (ok) {
      const QString id = in.idNo.left(13).trimmed();
      r.termNo = gsNiceRet15.trimmed();
      // Shows only the last four characters: "1234567890" becomes "****7890", and an empty number
      // leaves just "****".
      r.memberNo = (QStringLiteral("****") + id.right(4)).trimmed();
      r.cmitDate = NzStr(gsNiceRet09).left(6).trimmed();
      r.cmitNo = gsNiceRet08.trimmed();
    }
  } else {
    CardLogRowKept(QStringLiteral("NICE_NICEVCAT_OutRet_Err"), 12, r.notKept);
    // The box below takes its code and message from these two globals. Without a usable reply they
    // are overwritten here, so that no earlier reply's words are shown.
    gsNiceRet03 = QStringLiteral("-1");
    gsNiceRet17 = result == orv::van::kNiceNoReply || numberless
                      ? NoReceiptReply()
                      : QStringLiteral("알수없는오류(통신,전문)!");
  }
  if (ok) {
    r.code = 0;
    return r;
  }
  r.code = 9999;
  // Other results than 1 and kNiceNoReply are plain failures, and the box then invites another
  // approval.
  r.unanswered = result == orv::van::kNiceNoReply || numberless;
  BeforeRefusal();
  orv::dialogs::MsgBox(FailHead(r, in) + QStringLiteral("\r\nErrCode [ ") + gsNiceRet03 +
                           QStringLiteral(" ] - ") + gsNiceRet17 + UnheardTail(r),
                       orv::dialogs::kCritical, FailTitle(r));
  return r;
}

// Hands back the function without calling it; the caller must test for null before using it.
CashReceiptBranch CashReceiptBranchOf(int16_t van) {
  switch (van) {
    case 10:
      return &CashReceiptKis;
    case 1:
      return &CashReceiptKicc;
    case 4:
      return &CashReceiptFdk;
    case 5:
      return &CashReceiptSmt;
    case 9:
      return &CashReceiptNice;
    default:
      return nullptr;
  }
}

namespace {
// Assigning nullptr leaves the std::function empty, so a hook set by one test does not live on
// past a reset.
void ResetCashReceiptHook() { Hook() = nullptr; }
const bool kCashReceiptReset = orv::state::RegisterReset(&ResetCashReceiptHook);
}  // namespace
