// NICE: one approval through the agent program, card sales only.
#include "van/van_nice.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

#include "core/card_ret.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/values.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "van/card_agent.h"
#include "van/card_log.h"
#include "van/card_request_form.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/van_approval.h"
#include "van/van_error.h"
#include "van/van_wait.h"
#include "van/van_wire.h"

QString gsNiceRet01, gsNiceRet02, gsNiceRet03, gsNiceRet04, gsNiceRet05, gsNiceRet06, gsNiceRet07,
    gsNiceRet08, gsNiceRet09, gsNiceRet10, gsNiceRet11, gsNiceRet12, gsNiceRet13, gsNiceRet14,
    gsNiceRet15, gsNiceRet16, gsNiceRet17;

namespace {
// Gives the fields an index, so reply field n is kNiceRet[n - 1]. The order must follow the
// numbers.
QString *const kNiceRet[17] = {&gsNiceRet01, &gsNiceRet02, &gsNiceRet03, &gsNiceRet04, &gsNiceRet05,
                               &gsNiceRet06, &gsNiceRet07, &gsNiceRet08, &gsNiceRet09, &gsNiceRet10,
                               &gsNiceRet11, &gsNiceRet12, &gsNiceRet13, &gsNiceRet14, &gsNiceRet15,
                               &gsNiceRet16, &gsNiceRet17};
const QString kUnknownError = QStringLiteral("알수없는오류(통신,전문)!");
}  // namespace

// Runs at the start of each split and also as this module's registered state reset.
void ClearNiceReply() {
  for (QString *f : kNiceRet) f->clear();
}

// A field counts when a separator ends it, and text after the last separator is dropped. "A;B;C"
// split at ";" fills fields 1 and 2 and returns an empty field 3.
QString SplitNiceReply(const QString &reply, const QString &separator, const int16_t &count) {
  ClearNiceReply();
  int found = 0;
  int start = 0;
  for (int pos = 0; pos < reply.size(); ++pos) {
    // Compares one character at a time, so the separator must be exactly one character; a longer
    // or empty one matches nothing.
    if (reply.mid(pos, 1) != separator) continue;
    ++found;
    if (found <= 17) *kNiceRet[found - 1] = reply.mid(start, pos - start);
    start = pos + 1;
    if (found == count) break;
  }
  return gsNiceRet03;
}

// The empty entries hold their places in the telegram. Amount 11000, vat 1000 and months 00 fill
// fields 4, 5 and 7; fields 8 to 13 are empty and field 14 is "0".
QString NiceApprovalTelegram(const QString &amount, const QString &vat, const QString &months) {
  const QStringList fields{QStringLiteral("0200"), QStringLiteral("10"), QStringLiteral("C"),
                           amount, vat, QStringLiteral("0"), months,
                           {}, {}, {}, {}, {}, {}, QStringLiteral("0")};
  QString t;
  for (const QString &f : fields) t += f + QChar(orv::van::kFs);
  return t;
}

int NICEVCAT(QByteArray &request, QByteArray &reply) {
  using orv::van::Timeouts;
  const QString program = orv::van::AgentProgramPath(gsSetVanAgent);
  const QFileInfo info(program);
  // Checked before the start, so a missing program is reported as an exception, which tells the
  // caller nothing was sent.
  if (gsSetVanAgent.trimmed().isEmpty() || !info.isFile() || !info.isExecutable())
    throw orv::van::VanError(-1, QStringLiteral("NICE 단말 프로그램이 없습니다: ") + gsSetVanAgent);
  QProcess agent;
  agent.start(program, {});
  if (!agent.waitForStarted(Timeouts().connectMs))
    throw orv::van::VanError(-1, QStringLiteral("NICE 단말 프로그램을 시작하지 못했습니다: ") + program);
  agent.write(request);
  // Closing stdin tells the agent that the request is complete; one that reads to the end of input
  // would wait without it.
  agent.closeWriteChannel();
  // Waits for the agent to exit, not for its first output, so the output read below is whole.
  if (!orv::van::WaitUntil([&] { return agent.state() == QProcess::NotRunning; }, Timeouts().replyMs)) {
    agent.kill();
    // Lets the killed process end before the QProcess is destroyed.
    agent.waitForFinished(Timeouts().connectMs);
    return orv::van::kNiceNoReply;
  }
  const QByteArray out = agent.readAllStandardOutput();
  const int eol = out.indexOf('\n');
  bool isNumber = false;
  // The first output line is the result number and the rest is the reply. Without a line end,
  // left(-1) returns the whole text, so eol is checked as well.
  const int result = out.left(eol).trimmed().toInt(&isNumber);
  if (eol < 0 || !isNumber) return -1;
  // If the agent itself prints -9 it becomes -1, which keeps kNiceNoReply for a real timeout.
  if (result != 1) return result == orv::van::kNiceNoReply ? -1 : result;
  const QByteArray body = out.mid(eol + 1);
  // At most 1,024 bytes fit, so at least one zero byte follows the reply in the buffer.
  // ReadNiceCardReply cuts the text at that zero.
  if (body.size() >= orv::van::kNiceReplyBytes) return -1;
  if (orv::codepage::Decode(body).contains(QChar(0xFFFD))) return -1;
  reply.fill('\0', orv::van::kNiceReplyBytes);
  reply.replace(0, body.size(), body);
  return 1;
}

namespace {

// Unknown: the card may have gone through, but no usable reply says so.
enum class NiceReply { Approved, Refused, Unknown };

// Splits a card reply from the agent's buffer (cut at its first zero byte). A reply cut
// short cannot be read: the card may have gone through, so it is unknown, never a refusal.
NiceReply ReadNiceCardReply(const QByteArray &buffer) {
  QString reply = orv::codepage::Decode(buffer);
  const int end = reply.indexOf(QChar(0));
  if (end >= 0) reply.truncate(end);
  const QString fs(QChar(orv::van::kFs));
  const QString code = SplitNiceReply(reply, fs, 17);
  // SplitNiceReply alone would leave the missing fields empty without saying so, hence this count
  // of separators.
  if (reply.count(fs) < 17) return NiceReply::Unknown;
  if (code != QLatin1String("0000")) return NiceReply::Refused;
  return ApprovalNumberMissing(gsNiceRet08) ? NiceReply::Unknown : NiceReply::Approved;
}

}  // namespace

void FillNiceCardRet(const QString &cardText) {
  CardRetRec &c = gtCardRet;
  c.CardName = gsNiceRet11.trimmed();
  c.MeipCode = (QStringLiteral("0000") + KeepDigits(gsNiceRet12, 0)).right(4);
  c.MeipName = gsNiceRet13.trimmed();
  // A fixed mask; no card number is taken from the reply.
  c.CardNo = QStringLiteral("****");
  c.CardDate = NzStr(cardText).mid(17, 4);
  c.Gum = NzCur(gsNiceRet04);
  // The last two characters count: "3" becomes "03" and gives 3, and an empty field gives 0.
  c.Halbu = int16_t(NzCur((QStringLiteral("00") + gsNiceRet07).right(2)).RoundToInt());
  c.CmitNo = gsNiceRet08.trimmed();
  c.CmitDate = NzStr(gsNiceRet09).left(6);
  c.GamyNo = gsNiceRet14.trimmed();
}

int16_t NiceCardExchange(CardRequestForm &form, QByteArray &telegram, const QString &noReply,
                         const std::function<void()> &showReply) {
  QByteArray buffer(orv::van::kNiceReplyBytes, '\0');
  // Nothing goes out before this row is written: its failure ends the attempt.
  CardLogRow(CardLogRequestText(QStringLiteral("NICE_NICEVCAT"), form.txtiGum->text()), 0);
  const int r = NICEVCAT(telegram, buffer);
  form.LogRow(QStringLiteral("NICE_NICEVCAT_OutRet"), 1);
  form.fraSign->hide();
  giDspSignPlease = 2;
  // The buffer is read just when the call returned 1. After a failed call the gsNiceRet fields
  // still hold the previous split.
  const NiceReply reply = r == 1 ? ReadNiceCardReply(buffer) : NiceReply::Unknown;
  if (reply == NiceReply::Approved) orv::van::SetLastCardAnswer(orv::van::CardAnswer::Approved);
  else if (reply == NiceReply::Refused) orv::van::SetRefusal(gsNiceRet03, orv::van::kNiceAlreadyCancelled);
  else orv::van::SetLastCardAnswer(orv::van::CardAnswer::NoAnswer);
  if (reply == NiceReply::Approved) {
    form.LogRow(QStringLiteral("NICE_NICEVCAT_OutRet_Ok"), 2);
    FillNiceCardRet(form.txtiCard->text());
    showReply();
    return 0;
  }
  if (reply == NiceReply::Refused) {
    // A refusal is a usable answer, so it gets the Ok row as well; the Err row marks an unknown
    // outcome.
    form.LogRow(QStringLiteral("NICE_NICEVCAT_OutRet_Ok"), 2);
  } else {
    // A failed call, or an approval without its number: what the card went through is
    // unknown here.
    form.LogRow(QStringLiteral("NICE_NICEVCAT_OutRet_Err"), 2);
    // Overwrites what an earlier or partly read reply left in fields 3 and 17, since the box below
    // shows both.
    gsNiceRet03 = QStringLiteral("-1");
    gsNiceRet17 = r == 1 || r == orv::van::kNiceNoReply ? noReply : kUnknownError;
  }
  ClearCardRet();
  for (int i = 0; i < 5; ++i) orv::van::Pause(0);
  // When this returns true, the attempt ends as failed without the box.
  if (CancelSettlesDoubt()) return 9999;
  ShowCancelFail(QStringLiteral("\r\nErrCode [ ") + gsNiceRet03 + QStringLiteral(" ] - ") + gsNiceRet17);
  return 9999;
}

// The telegram is built before the signature is asked for, so it holds the amount, tax and months
// as they stood at that moment.
int16_t ApproveNice(frmCardChk &form) {
  QByteArray telegram = orv::codepage::Encode(NiceApprovalTelegram(
      form.AmountText().trimmed(), QString::number(form.mcTaxGum.RoundToInt()), form.Months()));
  AskForSignature(form);
  return NiceCardExchange(form, telegram, NoChargeReplyText(), [&form] { form.ShowResult(); });
}

namespace {
// The constant exists for its initializer, which registers the reset when the program loads.
const bool kVanNiceReset = orv::state::RegisterReset(&ClearNiceReply);
}  // namespace
