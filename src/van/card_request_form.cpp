/*
 * Builds the shared controls of the card dialogs and carries them from the staging of a request to
 * the display of its reply. The constructor creates and wires the widgets without placing them; a
 * derived dialog puts its own on the grid and calls the two layout helpers, which advance one
 * shared row counter. For a request, the form supplies its staged owner, normalised box texts and
 * a bundle of widget pointers. The reply comes back through the global gtCardRet, which must be
 * filled before ShowCardRet copies it to the labels and the customer display.
 */
#include "van/card_request_form.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/card_ret.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/colors.h"
#include "platform/named_widgets.h"
#include "platform/settings_store.h"
#include "platform/widget_colors.h"
#include "van/SmtSndRcvVCAT.h"
#include "van/van_approval.h"

using orv::widgets::Named;

CardRequestForm::CardRequestForm(QWidget *parent, const QString &signNotUse,
                                 const QString &exitCaption)
    : QDialog(parent) {
  txtiCard = Named<QLineEdit>(this, "txtiCard");
  // The sixteen zeros of a card-less request, or a card number and its expiry, in full.
  txtiCard->setMinimumWidth(txtiCard->fontMetrics().horizontalAdvance(QString(22, QLatin1Char('0'))) + 16);
  txtiHalbu = Named<QLineEdit>(this, "txtiHalbu");
  txtiHalbu->setMaxLength(2);
  txtiGum = Named<QLineEdit>(this, "txtiGum");
  txtiGum->setAlignment(Qt::AlignRight);
  txtiNo = Named<QLineEdit>(this, "txtiNo");
  txtiDate = Named<QLineEdit>(this, "txtiDate");
  // Eight characters fit YYYYMMDD, the longest date form ActivateBoxes asks for.
  txtiDate->setMaxLength(8);
  txtDanNo = Named<QLineEdit>(this, "txtDanNo");
  CmitDateLbl = Named<QLabel>(this, "CmitDateLbl");
  lblCardName = Named<QLabel>(this, "lblCardName");
  lblGaM = Named<QLabel>(this, "lblGaM");
  lblMeipCode = Named<QLabel>(this, "lblMeipCode");
  lblMeipName = Named<QLabel>(this, "lblMeipName");
  lblBalCode = Named<QLabel>(this, "lblBalCode");
  lblBalName = Named<QLabel>(this, "lblBalName");
  lblGabu = Named<QLabel>(this, "lblGabu");
  lblResult = Named<QLabel>(this, "lblResult");
  KzTitleLbl = Named<QLabel>(this, "KzTitleLbl");

  fmeSignNotUse = Named<QFrame>(this, "fmeSignNotUse");
  chkSignNotUse = Named<QCheckBox>(fmeSignNotUse, "chkSignNotUse", signNotUse);
  (new QVBoxLayout(fmeSignNotUse))->addWidget(chkSignNotUse);
  // Both prompts are children of this frame, so making one visible shows nothing until the frame
  // itself is shown.
  fraSign = Named<QFrame>(this, "fraSign");
  MtCardLbl = Named<QLabel>(fraSign, "MtCardLbl", QStringLiteral("마그네틱 카드를 읽혀주세요 ~"));
  PlzSignLbl = Named<QLabel>(fraSign, "PlzSignLbl", QStringLiteral("서명해주세요~~"));
  auto *signLay = new QVBoxLayout(fraSign);
  // Shown through the whole wait: with neither prompt asked for, it takes no room.
  signLay->setContentsMargins(0, 0, 0, 0);
  signLay->addWidget(MtCardLbl);
  signLay->addWidget(PlzSignLbl);
  fraSign->hide();

  cmdiExit = orv::widgets::PictureButton(this, "cmdiExit", exitCaption);
  // As Esc: each dialog's reject keeps its own guards (a running request, a second press).
  connect(cmdiExit, &QPushButton::clicked, this, [this] { reject(); });
  Kis = Named<QWidget>(this, "Kis");
  KisPosAgent1 = Named<QWidget>(this, "KisPosAgent1");
  AxSmtSndRcvVCAT1 = Named<QWidget>(this, "AxSmtSndRcvVCAT1");
  // An explicit hide keeps these children hidden when the dialog is shown; without it they would
  // appear along with it.
  for (QWidget *w : {Kis, KisPosAgent1, AxSmtSndRcvVCAT1}) w->hide();
  // The terminal's "1M" status asks for the card.
  smt = new SmtReplyState(this, [this](const QString &status) {
    // Any status other than exactly "1M" after trimming hides the card prompt again, so it goes
    // away as soon as the terminal moves on.
    const QString s = status.trimmed();
    MtCardLbl->setVisible(s == QLatin1String("1M"));
    return s;
  });

  setTabOrder(txtiCard, txtiHalbu);
  setTabOrder(txtiHalbu, txtiGum);
  // Fires on a click and on a setChecked that changes the box. It only recolours; ToggleSignNotUse
  // does the saving.
  connect(chkSignNotUse, &QCheckBox::toggled, this, [this] { SetSignNotUseColour(); });
  connect(txtiCard, &QLineEdit::editingFinished, this, [this] {
    // A reader typing both tracks: keep the second.
    const QString t = txtiCard->text();
    const int a = t.indexOf(QStringLiteral("?;"));
    if (a < 0) return;
    const int b = t.indexOf(QStringLiteral("?;"), a + 2);
    // "AAA?;BBB?;CCC" gives a = 3 and b = 8, so three characters from position 5 remain: "BBB".
    // With no second "?;" everything after the first is kept. The result holds no "?;", so a later
    // editingFinished leaves it alone.
    txtiCard->setText(b < 0 ? t.mid(a + 2) : t.mid(a + 2, b - a - 2));
  });
}

void CardRequestForm::AddSignFrames(QGridLayout *grid, int &row) {
  grid->addWidget(fmeSignNotUse, row++, 0, 1, 3);
  grid->addWidget(fraSign, row++, 0, 1, 3);
}

void CardRequestForm::AddCommandTail(QGridLayout *grid, int &row, QPushButton *go) {
  grid->addWidget(go, row, 1);
  grid->addWidget(cmdiExit, row++, 2);
  // All three share one cell, and the row is advanced once for them. Entered with row 8, the
  // buttons take 8, these take 9 and the terminal's widgets are handed 10.
  for (QWidget *w : {Kis, KisPosAgent1, AxSmtSndRcvVCAT1}) grid->addWidget(w, row, 0);
  ++row;
  smt->AddTo(grid, row);
  // The form follows what the request shows and hides, and gives the room back after it.
  grid->setSizeConstraint(QLayout::SetFixedSize);
}

void CardRequestForm::SetSignNotUseColour() {
  orv::colors::SetFore(chkSignNotUse, chkSignNotUse->isChecked() ? 0x808080 : orv::colors::kBlack);
}

void CardRequestForm::ToggleSignNotUse() {
  // Flips the stored value, not the global: 0 becomes 1 and anything else becomes 0. The global,
  // the box and the store then agree.
  const int16_t now = int16_t(NzCur(orv::settings_store::GetSetting("giSetSignNotUse")).RoundToInt());
  giSetSignNotUse = now == 0 ? 1 : 0;
  chkSignNotUse->setChecked(giSetSignNotUse == 1);
  orv::settings_store::SaveSetting("giSetSignNotUse", QString::number(giSetSignNotUse));
}

void CardRequestForm::ActivateBoxes() {
  // For any other network the caption stays as it was.
  if (giSetVan == 10 || giSetVan == 1 || giSetVan == 9 || giSetVan == 4)
    CmitDateLbl->setText(QStringLiteral("YYMMDD(년월일)"));
  else if (giSetVan == 5)
    CmitDateLbl->setText(QStringLiteral("YYYYMMDD(년월일)"));
  txtDanNo->setText(gsSetDanId);
  // Only a blank box is filled, so a card number already entered survives the dialog being
  // activated again.
  if (txtiCard->text().trimmed().isEmpty()) txtiCard->setText(QStringLiteral("0000000000000000"));
}

// The four pointers in copies are written without a check, so the caller must set them all.
void CardRequestForm::ShowCardRet(const DisplayCopies &copies) {
  lblCardName->clear();
  lblMeipCode->setText(gtCardRet.MeipCode);
  lblMeipName->setText(gtCardRet.MeipName);
  txtiNo->setText(gtCardRet.CmitNo);
  txtiDate->setText(gtCardRet.CmitDate);
  lblGaM->setText(gtCardRet.GamyNo);
  copies.cardName->clear();
  *copies.meipCode = gtCardRet.MeipCode;
  *copies.meipName = gtCardRet.MeipName;
  *copies.gaM = gtCardRet.GamyNo;
}

void CardRequestForm::LogRow(const QString &text, int16_t kind) { CardLogRowKept(text, kind, notKept); }

void CardRequestForm::StageRequest(orv::chit::CardPlace place, const QString &owner,
                                   const QString &cancelsMeip, bool refund) {
  // All four fields are overwritten on each call, so staging a sale with the default arguments
  // also clears an earlier cancellation's company and refund mark.
  requestFor.place = place;
  requestFor.owner = owner;
  requestFor.cancelsMeip = cancelsMeip;
  requestFor.refund = refund;
}

RequestScreen CardRequestForm::Screen() const {
  // The values are positional, so their order must follow RequestScreen. The form still owns the
  // widgets.
  return {fraSign, MtCardLbl, PlzSignLbl, Kis, KisPosAgent1, AxSmtSndRcvVCAT1};
}

// Padding in front and keeping the last two characters turns "3" into "03", leaves "12" as it is
// and makes an empty box "00".
QString CardRequestForm::Months() const { return (QStringLiteral("00") + txtiHalbu->text()).right(2); }

QString CardRequestForm::AmountText() const { return DelChar(txtiGum->text(), ","); }
