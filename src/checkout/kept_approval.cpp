#include "checkout/kept_approval.h"

#include "core/daily_log.h"
#include "core/text_format.h"
#include "platform/dialogs.h"

namespace orv::checkout {

namespace {

CardRetRec g_kept;
// The kind of the daily-log lines of card money that no chit holds.
constexpr int16_t kCardLogKind = 9;

}  // namespace

const CardRetRec &KeptApproval() { return g_kept; }
bool HasKeptApproval() { return !g_kept.CmitNo.isEmpty(); }
void KeepApproval(const CardRetRec &approval) { g_kept = approval; }
void ForgetKeptApproval() { g_kept = {}; }

void AbandonKeptApproval() {
  if (!HasKeptApproval()) return;
  const CardRetRec a = g_kept;
  g_kept = {};
  // The box tells the cashier even when the line cannot be written.
  TryWriteLog(kCardLogKind, QStringLiteral("판매 취소, 저장 안 된 카드승인: 승인번호 ") + a.CmitNo +
                                " " + a.CmitDate + QStringLiteral(" 금액 ") + FmtAmt(a.Gum, 0) +
                                QStringLiteral(" 카드 ") + a.CardNo);
  dialogs::MsgBox(QStringLiteral("카드가 승인되었으나 판매가 저장되지 않았습니다.\r\n"
                                 "카드승인번호 : ") +
                      a.CmitNo + QStringLiteral("  승인일자 : ") + a.CmitDate +
                      QStringLiteral("  승인금액 : ") + FmtAmt(a.Gum, 0) +
                      QStringLiteral("\r\n승인을 취소하거나 다시 판매하세요."),
                  dialogs::kExclamation, QStringLiteral("카드승인 확인"));
}

}  // namespace orv::checkout
