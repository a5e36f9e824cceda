/*
 * Lays out the goods on the sale screen as one printed sheet and appends it to the print buffer.
 * Tax-free amounts are summed while the lines print, and the tax split is then derived from that
 * sum and the total shown on the screen, so the split has to follow the lines. The buffer is not
 * flushed here; sending is left to the caller.
 */
#include "print/screen_gods.h"

#include "core/byte_text.h"
#include "core/money_ops.h"
#include "core/values.h"
#include "platform/codepage.h"
#include "print/basPrinter.h"
#include "print/receipt_reprint.h"
#include "print/receipt_text.h"

namespace orv::print {

// The tax is what remains after the supply value, so the two add up to the taxed amount whatever
// the rounding: a total of 13,000 with 2,000 tax-free gives 10,000 and 1,000. A subtraction that
// overflows counts as 0.
TaxSplit ScreenTaxSplit(Currency total, Currency taxFree) {
  const Currency taxed = Currency::Sub(total, taxFree).value_or(Currency());
  const Currency s = money::SupplyOfTaxed(taxed);
  return {s, Currency::Sub(taxed, s).value_or(Currency())};
}

QString ScreenGodsIdNo(const QDateTime &now, int posNo) {
  return now.toString(QStringLiteral("yyyyMMdd")).right(6) + now.toString(QStringLiteral("HHmmss")) +
         QString::number(posNo).right(1);
}

void AddScreenGodsJob(const ScreenGodsSheet &s) {
  const QString rule = Dash();
  Currency taxFree;
  if (s.shop) {
    const RcptShop &c = *s.shop;
    // Centred by adding a blank each side while the name is 20 bytes or less.
    QString name = c.prtName;
    while (LenAnsi(name) <= 20) name = ' ' + name + ' ';
    // The loop stops at 21 bytes or more, so the cut takes trailing blanks: a 4-byte name ends up
    // with 9 blanks before it and 7 after. Twenty double-width columns fill the 40 of the paper.
    PrnAddBytes(gsPrnWide + codepage::Encode(CutPad(name, 20)) + gsPrnNormal);
    PrnAddLine(QStringLiteral("[화 면 상 품 인 쇄]"));
    PrnAddLine(L(20, QStringLiteral("Date: ") + s.today.toString(QStringLiteral("yyyy.MM.dd"))) +
               R(20, QStringLiteral("Tel: ") + c.tel));
    PrnAddLine(CutPad(c.addr, 40));
    PrnAddLine(L(20, SaupNoText(c.saupNo)) + CutPad(c.psn, 20));
    PrnAddLine(CutPad(c.uptae, 20) + CutPad(c.jongmok, 14) + R(6, QString::number(s.posNo)));
  }
  PrnAddLine(rule);
  for (const ScreenGodsLine &l : s.lines) {
    // An addition that overflows leaves the sum as it was.
    if (l.taxFree) taxFree = Currency::Add(taxFree, l.gum).value_or(taxFree);
    PrnAddLine(R(4, QString::number(l.row) + (l.taxFree ? "*" : ":")) + (l.noPoints ? "@" : " ") +
               CutPad(l.name, 34));
    // 13 + 5 + 10 + 12 fill the 40 columns; a zero quantity, price or amount prints as blanks.
    PrnAddLine(L(13, l.barcode) + R(5, F(l.su)) + R(10, F(l.danga)) + R(12, F(l.gum)));
  }
  PrnAddLine(rule);
  // A copy, because remove() edits in place and the total line below still prints the label with
  // its separators.
  QString hab = s.habText;
  const TaxSplit split = ScreenTaxSplit(NzCur(hab.remove(',')), taxFree);
  PrnAddLine(QStringLiteral("[공급가") + R(8, N(split.supply)) + QStringLiteral("세액") + R(8, N(split.tax)) +
             QStringLiteral("면세") + R(8, N(taxFree)) + "]");
  // The wide label takes 10 columns, the quantity 8 and the wide total 22, together 40.
  PrnAddBytes(gsPrnWide + codepage::Encode(QStringLiteral("총액:")) + gsPrnNormal + codepage::Encode(R(8, s.suText)) +
              gsPrnWide + codepage::Encode(R(11, s.habText)) + gsPrnNormal);
  PrnAddLine(rule);
  PrnAddLine(QStringLiteral("상품명 앞 *표시는 면세제품임."));
  PrnAddLine(QStringLiteral("상품명 앞 @표시는 고객점수제외 제품임."));
  // The staff number is padded to five digits, 37 as 00037; a longer one keeps its last five.
  PrnAddLine(QStringLiteral("계 산 원:") + ("00000" + s.pcdNo.ToPlainText()).right(5) + "(" + CutPad(s.pcdName, 24) +
             ")");
  PrnAddLine(rule);
  for (const QString &m : s.msgs)
    if (!m.isEmpty()) PrnAddLine(m);
  PrnAddLine(QString());
  PrnAddLine(QStringLiteral("식별번호: ") + s.idNo);
  if (s.printBarcode == 1) PrnAddBytes(IdBarcode(s.idNo.toLatin1(), int16_t(s.printModel)));
  PrnAddLine(QString());
  PrnFeedCut();
}

}  // namespace orv::print
