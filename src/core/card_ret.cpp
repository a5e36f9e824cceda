/*
 * Holds the last card result and the receipt texts as program-wide variables, with their resets
 * and the masking of card numbers.
 */
#include "core/card_ret.h"

#include "core/state.h"

CardRetRec gtCardRet;

void ClearCardRet() { gtCardRet = CardRetRec{}; }

QString MaskCardNo(const QString &text) {
  const qsizetype n = text.size();
  if (n <= 4 || text.startsWith(QLatin1Char('K')) || text.startsWith(QLatin1Char('Z'))) return text;
  // Sixteen characters give 6 + 6 stars + 4; eight give 4 stars + 4.
  const qsizetype head = n > 10 ? 6 : 0;
  return text.left(head) + QString(n - head - 4, QLatin1Char('*')) + text.right(4);
}

QString gsCardPrnMsg1;
QString gsCardPrnMsg2;
QString gsCashRcptNo;
QString gsCashRcptCmitNo;

namespace orv::state {
void ResetCardTexts() {
  gsCardPrnMsg1.clear();
  gsCardPrnMsg2.clear();
  gsCashRcptNo.clear();
  gsCashRcptCmitNo.clear();
}
}  // namespace orv::state

namespace {
const bool kCardRetReset = orv::state::RegisterReset(&orv::state::ResetCardTexts);
}
