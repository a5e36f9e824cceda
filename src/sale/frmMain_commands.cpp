// Buttons, toggles and the help panel of the sale screen.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "checkout/kept_approval.h"
#include "checkout/kept_refund.h"
#include "closing/frmTerminate.h"
#include "core/application.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "platform/settings_store.h"
#include "goods/frmHabGum.h"
#include "goods/frmPanSerch.h"
#include "goods/frmTrsIODay.h"
#include "sale/frmMain.h"
#include "sale/sale_globals.h"
#include "sale/sale_text.h"
#include "sale/opened_screens.h"
#include "sync/basSync.h"
#include "sync/go_offline.h"
#include "customer/frmCstEdit.h"
#include "customer/pos_server.h"
#include "sync/basCC.h"
#include "sync/frmDataRebuild.h"
#include "sync/returned_twice.h"

using namespace orv;

namespace {

// Gives the day as eight digits, the form in which both receive commands below store the day of
// their last good run.
QString todayYmd() { return clock::Now().date().toString(QStringLiteral("yyyyMMdd")); }

}  // namespace

// ---------------------------------------------------------------------------- toggles

void frmMain::cmdPrint_Click() {
  // Anything but 1 counts as off, so a stored 0 or some other value turns on at the first press.
  giPrintOn = giPrintOn == 1 ? 0 : 1;
  SetOnOffColor(cmdPrint, giPrintOn);
  FocusGrid();
}

void frmMain::cmdCoin_Click() {
  giCoinOn = giCoinOn == 1 ? 0 : 1;
  SetOnOffColor(cmdCoin, giCoinOn);
  FocusGrid();
}

void frmMain::cmdHalin_Click() {
  // Switching on also puts Combo1 back to entry 0, so the discount and a price kind of 1 or more
  // are not chosen together. Switching off leaves Combo1 alone, which lets Combo1_Click call this
  // method without being called back.
  if (glHalSel == 1) {
    glHalSel = 0;
  } else {
    glHalSel = 1;
    // Choosing the entry runs its handler, also when it is shown already.
    if (Combo1->currentIndex() == 0)
      Combo1_Click();
    else
      Combo1->setCurrentIndex(0);
  }
  SetOnOffColor(cmdHalin, int16_t(glHalSel));
  FocusGrid();
}

void frmMain::Combo1_Click() {
  const int index = Combo1->currentIndex();
  if (index >= 1) {
    // Set to 1 first so that the toggle called next takes its off branch. Choosing entry 3, for
    // example, ends with glHalSel at 0, the button recoloured and glGaSel at 3. Were glHalSel left
    // at 0, the toggle would switch on and throw Combo1 back to entry 0.
    glHalSel = 1;
    cmdHalin_Click();
  }
  // No entry shown is price kind 0, never -1.
  glGaSel = index < 0 ? 0 : index;
  FocusGrid();
}

void frmMain::chkDanga_Click() {
  // Only the stored setting is written here; unlike the two handlers further down, no global is
  // changed with it.
  settings_store::SaveSetting(QStringLiteral("giSetDangaStop"), chkDanga->isChecked() ? "1" : "0");
}

void frmMain::chkMisuNotPrn_Click() {
  settings_store::SaveSetting(QStringLiteral("giSetMisuNotPrn"), chkMisuNotPrn->isChecked() ? "1" : "0");
}

void frmMain::chkPrintBar_Click() {
  giSetPrintBarcode = chkPrintBar->isChecked() ? 1 : 0;
  settings_store::SaveSetting(QStringLiteral("giSetPrintBarcode"), QString::number(giSetPrintBarcode));
}

void frmMain::chkCstAll_Click() {
  giSetCstAll = chkCstAll->isChecked() ? 1 : 0;
  settings_store::SaveSetting(QStringLiteral("giSetCstAll"), QString::number(giSetCstAll));
}

void frmMain::cmdOIPrnSu_Click() {
  GoOffline();
  giSetOiPrnSu = int16_t(giSetOiPrnSu + 1);
  // The number runs in a ring from 0 to 5: a press at 4 gives 5, and a press at 5 makes 6, which
  // becomes 0.
  if (giSetOiPrnSu > 5) giSetOiPrnSu = 0;
  lblOIPrnSu->setText(QString::number(giSetOiPrnSu));
  settings_store::SaveSetting(QStringLiteral("giSetOiPrnSu"), QString::number(giSetOiPrnSu));
  FocusGrid();
}

// ---------------------------------------------------------------------------- screens

void frmMain::cmdTerMinate_Click() {
  GoOffline();
  // Lives until the method returns, so the pause covers the three notices as well as the modal
  // form.
  orv::sale::ScanPause pause(*scanner, orv::sale::Scanner::PauseKind::TimerOnly);
  // Card money no chit holds is named before the day's figures are read and closed.
  orv::checkout::TellKeptApprovalsAtClosing();
  // And an approval the network cancelled beyond what its returns booked.
  orv::checkout::TellUnbookedCancelsAtClosing();
  // So is a sale of the day that two tills' returns gave back more than it sold.
  orv::sync::TellReturnedTwiceAtClosing();
  orv::closing::frmTerminate form(this);
  orv::dialogs::ShowModal(form);
}

void frmMain::cmdTerMinate_KeyDown(int &keyCode, int shift) {
  Q_UNUSED(shift);
  GoOffline();
  if (keyCode == keys::vbKeyEscape || keyCode == keys::vbKeyTab) {
    FocusGrid();
    // keyCode is a reference, so the caller gets 0 back in place of the key handled here.
    keyCode = 0;
    return;
  }
  if (keyCode != keys::vbKeyF1) return;
  // F1 is taken before the conditions are looked at, so it is used up even when no form opens.
  keyCode = 0;
  if (GetRegInt(QStringLiteral("PosCstJumsuUp")) != 0) {
    FocusGrid();
    return;
  }
  // Mode 0 needs the till to be on line, mode 2 opens the form either way, and with any other mode
  // F1 does nothing more.
  if ((giCstTsMode == 0 && giOnLine == 1) || giCstTsMode == 2) {
    // Cleared first because the global is shared between dialogs: a 1 left by an earlier one would
    // clear the customer although this form was just closed.
    giHelpRet = 0;
    frmCstEdit form(this);
    dialogs::ShowModal(form);
    if (giHelpRet == 1) ClearCstInfo(0);
  }
}

void frmMain::cmdTrsMast_Click() {
  GoOffline();
  ShowfrmTrsIODay(this);
  FocusGrid();
}

void frmMain::Command1_Click() {
  GoOffline();
  ShowfrmPanSerch(this);
}

void frmMain::Command4_Click() {
  GoOffline();
  ShowfrmHabGum(this);
}

void frmMain::cmdRebuild_Click() {
  GoOffline();
  const auto answer = dialogs::PasswordBox(QStringLiteral("비밀번호2를 입력하세요"),
                                        QStringLiteral("데이타재전송작업"));
  if (!answer || *answer != QStringLiteral("36284019762")) return;
  frmDataRebuild form(this);
  dialogs::ShowModal(form);
}

void frmMain::CmdCC_Click() {
  GoOffline();
  if (!dialogs::AskYesNo(QStringLiteral("* 코드 수신작업을 할까요 ?"), QStringLiteral("코드수신"),
                         dialogs::kInformation))
    return;
  // Both databases must be named and must differ. Otherwise the command ends without a message,
  // even though the question was answered with yes.
  if (gsSetPosDB.isEmpty() || gsSetMainDB.isEmpty() || gsSetPosDB == gsSetMainDB) return;
  // The date is kept only once the copy went through, so a failed copy is tried again.
  const bool copied = giSetCcBcp != 0 ? ShowMsgReceive() : CopyCodesByBcp();
  if (copied) {
    gsCodeDate = todayYmd();
    settings_store::SaveSetting(QStringLiteral("gsCodeDate"), gsCodeDate);
  }
}

void frmMain::CstCcCmd_Click() {
  // Customers are received in mode 2 only; in other modes the button does not even ask.
  if (giCstTsMode != 2) return;
  if (!dialogs::AskYesNo(QStringLiteral("* 통합고객(") + QString::number(giSupTrsNo) +
                             QStringLiteral(") 수신작업을 할까요 ?"),
                         QStringLiteral("고객수신"), dialogs::kInformation))
    return;
  // A failed run leaves the global, the stored date and the label on the last good day, since all
  // three are set only after this line.
  if (!ShowMsgRecvCst()) return;
  gsCstTsDate = todayYmd();
  settings_store::SaveSetting(QStringLiteral("gsCstTsDate"), gsCstTsDate);
  CstCcLbl->setText(LayIntoPattern(gsCstTsDate, QStringLiteral("@@@@.@@.@@")));
}

// ---------------------------------------------------------------------------- help panel

void frmMain::cmdHelp_Click() {
  if (fraHelp->isVisible()) {
    // A second press closes the panel through the exit button's handler, so the card tax choice is
    // saved on this way out too.
    fraExitCmd_Click();
    return;
  }
  txtHelp->setPlainText(HelpText(GetRegChar(QStringLiteral("PosJulBarcode"))));
  PanDcTxt->setText(FmtAmt(giZerdoAllDc, 1));
  // The buttons are set from the global at each opening. A value outside 0 to 2 checks none of
  // them and leaves them as they were.
  if (giPosCardTaxSelt == 0) CardTax0Opt->setChecked(true);
  if (giPosCardTaxSelt == 1) CardTax1Opt->setChecked(true);
  if (giPosCardTaxSelt == 2) CardTax2Opt->setChecked(true);
  // Off line the choice can be seen but not changed, which matches SaveCardTaxSelt, where nothing
  // is saved off line.
  CardTaxFme->setEnabled(giOnLine == 1);
  fraHelp->resize(6900 / 15, 8685 / 15);
  // Centred in the window, with the top kept at 0 or below it: in a window 500 high the 579 high
  // panel would start at -39 and lose its upper edge.
  fraHelp->move((width() - fraHelp->width()) / 2, qMax(0, (height() - fraHelp->height()) / 2));
  fraHelp->show();
  fraHelp->raise();
  fraExitCmd->setFocus();
}

void frmMain::fraExitCmd_Click() {
  orv::RunLogged(QStringLiteral("SaveCardTaxSelt"), [this] { SaveCardTaxSelt(); });
  fraHelp->hide();
  FocusGrid();
}

void frmMain::SaveCardTaxSelt() {
  // Off line neither the global nor the registry is touched, so closing the panel keeps the
  // earlier choice.
  if (giOnLine != 1) return;
  if (CardTax0Opt->isChecked()) giPosCardTaxSelt = 0;
  if (CardTax1Opt->isChecked()) giPosCardTaxSelt = 1;
  if (CardTax2Opt->isChecked()) giPosCardTaxSelt = 2;
  // With no button checked the global keeps its value, and that same value is written again.
  SetRegistry(QStringLiteral("PosCardTaxSelt"), giPosCardTaxSelt);
}
