#include "van/frmCardOK.h"

#include <QDate>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "chit/approval_holder.h"
#include "chit/card_money.h"
#include "chit/records.h"
#include "chit/saved_money.h"
#include "core/money_ops.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/keys.h"
#include "platform/widget_colors.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/issuer_codes.h"

namespace dlg = orv::dialogs;
namespace keys = orv::keys;
using orv::Currency;

namespace {

QString Keep(const QString &text, const QString &allowed) {
  QString out;
  for (QChar c : text)
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || allowed.contains(c)) out += c;
  return out;
}

// Digits with a minus sign only in first place, shown as "###,###,###".
QString AmountShown(const QString &text) {
  const bool minus = text.startsWith(QLatin1Char('-'));
  const QString digits = Keep(text, {});
  if (digits.isEmpty()) return minus ? QStringLiteral("-") : QString();
  const QString shown = FmtAmt(NzCur(digits), 1);
  return minus && !shown.isEmpty() ? QLatin1Char('-') + shown : shown;
}

}  // namespace

QString ManualIssuerCode(const QString &answer) {
  QString code = answer.trimmed();
  code.replace(QLatin1Char('='), QStringLiteral("00"));
  code.replace(QLatin1Char('.'), QStringLiteral("000"));
  if (code == QLatin1String("0000") || code.size() != 4) return {};
  return code;
}

CardCompanyAnswer AskCardCompany(int16_t van) {
  const std::optional<QString> answer =
      dlg::InputBox(orv::van::IssuerCodePrompt(van), QStringLiteral("카드사입력"), QStringLiteral("0000"),
                    dlg::Echo::Normal, dlg::Pitch::Fixed);
  CardCompanyAnswer out;
  out.given = answer.has_value();
  out.answer = answer.value_or(QString());
  out.code = ManualIssuerCode(out.answer);
  if (!out.code.isEmpty()) out.name = orv::van::CardComName(van, out.code);
  return out;
}

QString ManualAmountRefusal(Currency amount, Currency total) {
  if (total > Currency() && amount <= Currency())
    return QStringLiteral("카드승인금액이 잘못되었습니다: 판매의 카드 금액은 0보다 커야 합니다 (승인금액 ") +
           FmtAmt(amount, 0) + QStringLiteral(").\r\n받은 금액을 고친 다음 다시 하세요.");
  if (total < Currency() && amount >= Currency())
    return QStringLiteral("카드승인금액이 잘못되었습니다: 반품의 카드 금액은 0보다 작아야 합니다 (승인금액 ") +
           FmtAmt(amount, 0) + QStringLiteral(").");
  return {};
}

QString ManualCmitDate(int16_t van, const QString &typed, int year) {
  if (van != 1 && van != 4 && van != 5 && van != 9 && van != 10) return typed;
  QString full = typed;
  if (typed.size() == 6) full = QString::number(year / 100).rightJustified(2, QLatin1Char('0')) + typed;
  if (full.size() != 8 || !QDate::fromString(full, QStringLiteral("yyyyMMdd")).isValid()) return {};
  return van == 5 ? full : full.right(6);
}

QString ManualCardComName(int16_t van, const QString &code, const CardRetRec &sale) {
  const QString listed = orv::van::CardComName(van, code);
  if (!listed.isEmpty()) return listed;
  // The network names companies its list does not (SMARTRO's acquirers): the sale returned was
  // booked under the code and name its reply gave.
  if (!code.isEmpty() && code == sale.MeipCode.trimmed()) return sale.MeipName.trimmed();
  return {};
}

QString BuildManualCardRecord(const ManualCardEntry &entry, int16_t van, CardRetRec &record,
                              bool *codeRefused, const CardRetRec &sale) {
  const QString code = ManualIssuerCode(entry.issuerAnswer);
  *codeRefused = code.isEmpty();
  if (*codeRefused) return {};
  record.MeipCode = code;
  record.MeipName = ManualCardComName(van, code, sale);
  record.CardName.clear();
  const QString card = NzStr(entry.card);
  // Kept as the networks' replies keep theirs: the chit and its receipts never hold the
  // whole number.
  record.CardNo = MaskCardNo(card.left(16));
  record.CardDate = card.mid(17, 4);
  record.Gum = NzCur(DelChar(entry.amount, ","));
  record.Halbu = int16_t((QStringLiteral("00") + entry.months).right(2).toInt());
  record.CmitNo = NzStr(entry.cmitNo);
  record.CmitDate = NzStr(entry.cmitDate);
  record.GamyNo.clear();
  if (record.CardNo.isEmpty()) return QStringLiteral("카드번호가 입력되지 않았습니다.");
  if (record.CmitNo.isEmpty()) return QStringLiteral("승인번호가 입력되지 않았습니다.");
  if (record.CmitDate.isEmpty()) return QStringLiteral("승인일자가 입력되지 않았습니다.");
  // Kept as the network's own approvals keep theirs, which its cancellation is sent.
  const int year = giWrkYear > 0 ? giWrkYear : orv::clock::Now().date().year();
  record.CmitDate = ManualCmitDate(van, record.CmitDate, year);
  if (record.CmitDate.isEmpty())
    return QStringLiteral("승인일자를 %1(년월일)로 입력하세요.")
        .arg(van == 5 ? QStringLiteral("YYYYMMDD") : QStringLiteral("YYMMDD"));
  if (record.MeipName.isEmpty()) return QStringLiteral("카드사명이 입력되지 않았습니다.");
  return {};
}

QStringList ManualRecordDiffers(const CardRetRec &typed, const CardRetRec &sale, int16_t van) {
  QStringList out;
  auto differs = [&out](const char *what, const QString &a, const QString &b) {
    out << QString::fromUtf8(what) + QStringLiteral(" : 입력 ") + a + QStringLiteral(" / 판매 ") + b;
  };
  if (typed.CmitNo.trimmed() != sale.CmitNo.trimmed())
    differs("승인번호", typed.CmitNo.trimmed(), sale.CmitNo.trimmed());
  if (orv::money::Abs(typed.Gum) != orv::money::Abs(sale.Gum))
    differs("승인금액", FmtAmt(orv::money::Abs(typed.Gum), 0), FmtAmt(orv::money::Abs(sale.Gum), 0));
  const QString day = typed.CmitDate.trimmed(), saleDay = sale.CmitDate.trimmed();
  // A network that keeps no year in its form's date (month and day) is compared on those.
  if (!orv::chit::SameApprovalDay(day, saleDay) && !(day.size() == 4 && saleDay.right(4) == day))
    differs("승인일자", day, saleDay);
  const QString company = typed.MeipCode.trimmed(), saleCompany = sale.MeipCode.trimmed();
  if (company != saleCompany && !orv::van::CardComName(van, company).isEmpty() &&
      !orv::van::CardComName(van, saleCompany).isEmpty())
    differs("카드사", company + " " + orv::van::CardComName(van, company),
            saleCompany + " " + orv::van::CardComName(van, saleCompany));
  return out;
}

frmCardOK::frmCardOK(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmCardOK"));
  setWindowTitle(QStringLiteral("카드단순저장"));
  auto *grid = new QGridLayout(this);
  Image1 = new QLabel(QStringLiteral("카드입력작업"), this);
  Image1->setObjectName("Image1");
  QFont big = Image1->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  Image1->setFont(big);
  grid->addWidget(Image1, 0, 0, 1, 2);
  auto box = [this](const char *name) {
    auto *b = new QLineEdit(this);
    b->setObjectName(name);
    orv::colors::HighlightOnFocus(b);
    return b;
  };
  txtDanNo = box("txtDanNo");
  txtDanNo->setEnabled(false);
  txtiCard = box("txtiCard");
  txtiCard->setAttribute(Qt::WA_InputMethodEnabled, false);
  txtiHalbu = box("txtiHalbu");
  txtiHalbu->setMaxLength(2);
  txtiHalbu->setAlignment(Qt::AlignRight);
  txtiGum = box("txtiGum");
  txtiGum->setAlignment(Qt::AlignRight);
  QFont amountFont = txtiGum->font();
  amountFont.setPointSize(amountFont.pointSize() + 4);
  txtiGum->setFont(amountFont);
  txtiNo = box("txtiNo");
  txtiDate = box("txtiDate");
  txtiDate->setMaxLength(8);
  CmitDateLbl = new QLabel(QStringLiteral("년월일([YY]YYMMDD)"), this);
  CmitDateLbl->setObjectName("CmitDateLbl");
  int row = 1;
  grid->addWidget(txtDanNo, row++, 1);
  const std::pair<const char *, QLineEdit *> fields[] = {
      {"카드번호", txtiCard}, {"할부개월", txtiHalbu}, {"승인금액", txtiGum},
      {"승인번호", txtiNo},   {"승인일자", txtiDate}};
  for (const auto &[caption, b] : fields) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
    grid->addWidget(b, row++, 1);
  }
  grid->addWidget(CmitDateLbl, row++, 1);
  // The face is taller than the fields: the room goes above the key hints at the bottom,
  // so the date form stays under its box.
  grid->setRowStretch(row++, 1);
  cmdiOK = new QPushButton(QStringLiteral("입력:F1"), this);
  cmdiOK->setObjectName("cmdiOK");
  cmdExit = new QPushButton(QStringLiteral("종료:ESC"), this);
  cmdExit->setObjectName("cmdExit");
  for (QPushButton *b : {cmdiOK, cmdExit}) {
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  grid->addWidget(cmdiOK, row, 0);
  grid->addWidget(cmdExit, row, 1);
  setTabOrder(txtiCard, txtiHalbu);
  setTabOrder(txtiHalbu, txtiGum);
  setTabOrder(txtiGum, txtiNo);
  setTabOrder(txtiNo, txtiDate);
  resize(500, 600);

  for (QLineEdit *b : {txtiCard, txtiHalbu, txtiGum, txtiNo, txtiDate})
    connect(b, &QLineEdit::textChanged, this, [this, b] { Filter(b); });
  connect(cmdiOK, &QPushButton::clicked, this, [this] { cmdiOK_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  orv::formkeys::InstallKeyPreview(
      this, {[this](int &key, int shift) { FormKeyDown(key, shift); },
             [this](int &ascii) {
               // The payment screen's amount is fixed; Tab still leaves the box.
               if (focusWidget() == txtiGum && AmountFixed() && ascii != 13 && ascii != 9) ascii = 0;
             },
             {}});

  // Load.
  giCardOk = 0;
  // Nothing goes to a network here: the reply lines and barcode-payment state of an earlier
  // exchange would otherwise print under this record or go with it.
  gsCardPrnMsg1.clear();
  gsCardPrnMsg2.clear();
  orv::state::ResetKzState();
  gsCardDanNo = gsSetDanId;
  txtDanNo->setText(gsCardDanNo);
  txtiGum->setText(gtCardRet.Gum.ToPlainText());
  txtiGum->setReadOnly(giCardCallMode != 1);
  // A fixed amount is no Tab stop: what is typed after Tab goes to the approval number.
  // Enter still stops on it to show it.
  if (giCardCallMode != 1) txtiGum->setFocusPolicy(Qt::ClickFocus);
  txtiHalbu->setText((QStringLiteral("00") + QString::number(gtCardRet.Halbu)).right(2));
  txtiNo->setText(gtCardRet.CmitNo);
  txtiDate->setText(giSetVan == 2 ? gtCardRet.CmitDate.right(4) : gtCardRet.CmitDate);
}

bool frmCardOK::AmountFixed() const { return giCardCallMode != 1 && partAtMost >= Currency(); }

void frmCardOK::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (!AmountFixed()) {
    txtiGum->setReadOnly(false);
    txtiGum->setFocusPolicy(Qt::StrongFocus);
  }
  Form_Activate();
  txtiCard->setFocus(Qt::OtherFocusReason);
}

void frmCardOK::Form_Activate() {
  if (giSetVan == 1 || giSetVan == 4 || giSetVan == 9 || giSetVan == 10)
    CmitDateLbl->setText(QStringLiteral("YYMMDD(년월일)"));
  else if (giSetVan == 5)
    CmitDateLbl->setText(QStringLiteral("YYYYMMDD(년월일)"));
  txtDanNo->setText(gsSetDanId);
}

void frmCardOK::Filter(QLineEdit *box) {
  const QString before = box->text();
  QString kept;
  if (box == txtiCard) {
    if (before.size() == 16) cmdiOK->setEnabled(true);
    else if (before.contains(QLatin1Char('='))) cmdiOK->setEnabled(false);
    kept = Keep(before, QStringLiteral("="));
  } else if (box == txtiGum) {
    kept = AmountShown(before);
  } else {
    kept = Keep(before, {});
  }
  if (box == txtiNo) orv::colors::SetBack(txtiNo, orv::colors::kEntryFocusBack);
  if (kept == before) return;
  QSignalBlocker block(box);
  box->setText(kept);
  if (box != txtiCard) box->end(false);
}

void frmCardOK::FormKeyDown(int &key, int shift) {
  QWidget *f = focusWidget();
  const bool enterDown = key == keys::vbKeyReturn || key == keys::vbKeyDown;
  auto focus = [this, &key](QLineEdit *to) {
    to->setFocus(Qt::OtherFocusReason);
    // A return's part is typed over what the terminal cancelled.
    if (to == txtiGum && partAtMost < Currency()) txtiGum->selectAll();
    key = 0;
  };
  switch (key) {
    case keys::vbKeyEscape:
      key = 0;
      reject();
      return;
    case keys::vbKeyF1:
      key = 0;
      if (cmdiOK->isEnabled() && !gtPanChit.PctHab.IsZero()) cmdiOK_Click();
      return;
    default:
      break;
  }
  if (f == txtiCard && enterDown) return focus(txtiHalbu);
  if (f == txtiHalbu) {
    if (enterDown) return focus(txtiGum);
    if (key == keys::vbKeyUp) return focus(txtiCard);
  }
  if (f == txtiGum) {
    if (key == keys::vbKeyDown || (key == keys::vbKeyReturn && giCardCallMode != 1)) {
      if (!PartTaken()) {
        key = 0;
        return;
      }
      return focus(txtiNo);
    }
    if (key == keys::vbKeyReturn) {
      key = 0;
      return;
    }
    if (key == keys::vbKeyUp) return focus(txtiHalbu);
    if (key == keys::vbKeyF1 + 9 && (shift & 1) == 0 && giSetKey == 1) {
      // The 98-key board has no minus key of its own.
      key = 0;
      if (!AmountFixed()) txtiGum->insert(QStringLiteral("-"));
      return;
    }
  }
  if (f == txtiNo) {
    if (enterDown) return focus(txtiDate);
    if (key == keys::vbKeyUp) return focus(txtiGum);
    if (key == keys::vbKeyOemPlus || key == keys::vbKeyOemPeriod) {
      txtiNo->setText(txtiNo->text() + (key == keys::vbKeyOemPeriod ? "000" : "00"));
      key = 0;
      return;
    }
  }
  if (f == txtiDate) {
    if (enterDown) {
      key = 0;
      cmdiOK_Click();
      return;
    }
    if (key == keys::vbKeyUp) return focus(txtiNo);
  }
}

bool frmCardOK::PartTaken() {
  if (partAtMost >= Currency()) return true;
  using namespace orv::money;
  // Typed with or without its minus, the amount is a refund.
  const Currency typed = Currency() - Abs(NzCur(DelChar(txtiGum->text(), ",")));
  QString wrong;
  if (typed.IsZero())
    wrong = QStringLiteral("단말기에서 취소한 카드 금액을 입력하세요 (이 반품의 카드취소 ") + FmtAmt(partAtMost, 0) +
            QStringLiteral(" 까지).");
  else if (typed < partAtMost)
    wrong = QStringLiteral("카드취소 금액 ") + FmtAmt(typed, 0) + QStringLiteral("은 이 반품의 카드취소 ") +
            FmtAmt(partAtMost, 0) + QStringLiteral("보다 많습니다.\r\n단말기에서 취소한 금액을 입력하세요.");
  if (!wrong.isEmpty()) {
    dlg::MsgBox(wrong, dlg::kExclamation, QStringLiteral("카드단순저장"));
    txtiGum->setFocus(Qt::OtherFocusReason);
    txtiGum->selectAll();
    return false;
  }
  if (NzCur(DelChar(txtiGum->text(), ",")) != typed) txtiGum->setText(typed.ToPlainText());
  return true;
}

void frmCardOK::cmdiOK_Click() {
  // The payment screen's amount is fixed: one of the wrong sign is refused before anything is
  // asked, and Esc goes back to mend the tenders.
  if (!PartTaken()) return;
  if (giCardCallMode != 1) {
    if (const QString wrong = ManualAmountRefusal(NzCur(DelChar(txtiGum->text(), ",")), gtPanChit.PctHab);
        !wrong.isEmpty()) {
      dlg::MsgBox(wrong, dlg::kExclamation, QStringLiteral("카드단순저장"));
      return;
    }
  }
  const CardCompanyAnswer company = AskCardCompany(giSetVan);
  // A copy: a refused record must not leave its typed values for Esc or a kept approval.
  CardRetRec record = gtCardRet;
  bool codeRefused = false;
  const QString refusal = BuildManualCardRecord(
      {txtiCard->text(), txtiHalbu->text(), txtiGum->text(), txtiNo->text(), txtiDate->text(),
       company.answer},
      giSetVan, record, &codeRefused, returns);
  if (codeRefused) return;
  if (!refusal.isEmpty()) {
    dlg::MsgBox(refusal, dlg::kOkOnly);
    return;
  }
  // A return recorded by hand books the sale it returns whatever is typed: a typing slip is
  // caught here, with the form still open to mend it.
  if (!returns.CmitNo.trimmed().isEmpty()) {
    // A part's amount is the terminal's, within it (PartTaken): the rest is the sale's to match.
    CardRetRec sale = returns;
    if (partAtMost < Currency()) sale.Gum = record.Gum;
    const QStringList differs = ManualRecordDiffers(record, sale, giSetVan);
    if (!differs.isEmpty() &&
        !dlg::AskYesNoDefaultNo(QStringLiteral("입력한 카드 기록이 반품하는 판매의 승인과 다릅니다.\r\n") +
                                    differs.join(QStringLiteral("\r\n")) +
                                    QStringLiteral("\r\n이대로 그 판매의 반품으로 기록할까요?"),
                                QStringLiteral("카드단순저장"), dlg::kExclamation))
      return;
  }
  // One approval booked on two chits leaves the customer's other card money on no record, and a
  // sale given up would cancel another customer's: a number a chit or a kept record holds (a
  // charge or a cancellation, on any day) is named and asked first, whatever the sign. The sale
  // a return recalled holds it by right.
  if (returns.CmitNo.trimmed().isEmpty() || returns.CmitNo.trimmed() != record.CmitNo.trimmed()) {
    const bool refund = record.Gum < Currency();
    const QString asked = refund ? QStringLiteral("\r\n이대로 이 반품의 카드 취소로 기록할까요?")
                                 : QStringLiteral("\r\n이대로 이 판매의 카드 결제로 기록할까요?");
    const orv::chit::Holder holder = orv::chit::TypedApprovalHolder(
        {record.CmitNo, record.CmitDate, std::nullopt, QStringLiteral("카드단순저장 승인번호 확인")});
    if (holder.cannotTell()) {
      if (!dlg::AskYesNoDefaultNo(QStringLiteral("입력한 승인번호가 다른 전표나 기록에 있는지 데이타베이스에서 "
                                                 "확인하지 못했습니다.\r\n승인번호 : ") +
                                      record.CmitNo.trimmed() + asked,
                                  QStringLiteral("카드단순저장"), dlg::kExclamation))
        return;
    } else if (holder.yes() &&
               !dlg::AskYesNoDefaultNo(QStringLiteral("입력한 승인번호는 이미 기록되어 있습니다.\r\n승인번호 : ") +
                                           record.CmitNo.trimmed() + QStringLiteral("  승인일자 : ") +
                                           record.CmitDate.trimmed() + QStringLiteral("\r\n") + holder.words +
                                           QStringLiteral("\r\n한 번의 승인을 두 전표에 기록하면 다른 카드 "
                                                          "금액이 기록되지 않고 남습니다. 단말기 전표의 "
                                                          "승인번호를 다시 확인하세요.") +
                                           asked,
                                       QStringLiteral("카드단순저장"), dlg::kExclamation)) {
      return;
    }
  }
  gtCardRet = record;
  giCardOk = 1;
  accept();
}
