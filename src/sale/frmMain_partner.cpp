// Trade partner, price kind, customer search and the goods-edit password on the sale
// screen.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/options.h"
#include "core/values.h"
#include "lookup/help_globals.h"
#include "platform/colors.h"
#include "platform/db.h"
#include "core/application.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "sale/frmMain.h"
#include "chit/pos_event.h"
#include "sale/sale_globals.h"
#include "sale/opened_screens.h"
#include "sync/go_offline.h"

using namespace orv;

// Handles the keys and focus changes that set a sale's partner, price kind and customer, and the
// goods-edit password. A partner number reaches txtTrsNo from the help list or the txtTcdNo box,
// and txtTrsNo_LostFocus then looks it up and logs it. The price kind is kept in glGaSel and shown
// after that lookup, which can itself set Combo1 to -1. A customer search puts the chosen code
// into a free grid row and sends the grid an Enter.
void frmMain::ShowGaSelInCombo() {
  // Showing an entry runs its handler, as choosing it would.
  Combo1->setCurrentIndex(glGaSel == 0 ? -1 : int(glGaSel));
}

// ---------------------------------------------------------------------------- partner

void frmMain::txtTrsNo_LostFocus() {
  // Taken before the lookup, so the event names the line that was active on entry.
  const int row = vaSpread1->ActiveRow();
  GoOffline();
  QPalette p = txtTrsNo->palette();
  p.setColor(QPalette::Base, colors::FromBgr(0x00FFFFFF));
  txtTrsNo->setPalette(p);
  // Must come before the logging, because it can replace the typed number with 88000 or clear it.
  GetIdkeyTrs();
  LogPosEvent(row, 103, txtTrsNo->text() + "," + lblTrsName->text(), {}, {});
}

void frmMain::GetIdkeyTrs() {
  db::Recordset rs;
  try {
    if (NzCur(txtTrsNo->text()).IsZero()) txtTrsNo->setText(QStringLiteral("88000"));
    db::Statement st =
        goDbMain.Prepare(QStringLiteral("Select TcdKey, TcdNo, TcdName, TcdPsn From TrsCode Where TcdNo=?"));
    st.Bind(0, qlonglong(NzCur(txtTrsNo->text()).RoundToInt()));
    rs = st.Query();
    // Hidden before the result is known, so the last partner's panel does not stay up for 88000,
    // an unknown number or while offline.
    frmTrsMast->hide();
    if (rs.RecordCount() > 0) {
      gcTcdKey = NzCur(rs.Field("TcdKey"));
      gcTcdNo = NzCur(rs.Field("TcdNo"));
      gsTcdName = NzStr(rs.Field("TcdName"));
      lblTrsName->setText(NzStr(rs.Field("TcdName")));
      lblTrsPsn->setText(NzStr(rs.Field("TcdPsn")));
      if (giOnLine == 1) {
        if (txtTrsNo->text() != QStringLiteral("88000")) {
          ReadTrsMisu();
          frmTrsMast->show();
        } else {
          Combo1->setCurrentIndex(-1);
        }
      }
    } else {
      txtTrsNo->clear();
      Combo1->setCurrentIndex(-1);
    }
    rs.Close();
  } catch (const db::DbError &e) {
    ReportError(e, QStringLiteral("GetIdkeyTrs"),
                QStringLiteral("오류번호:") + QString::number(e.Number) +
                    QStringLiteral("\r\n오류내용:") + e.Description);
    rs.Close();
  }
}

void frmMain::TrsHelpCmd_Click() {
  const int row = vaSpread1->ActiveRow();
  // Disabled until the list is closed, so a second press cannot open it again.
  TrsHelpCmd->setEnabled(false);
  {
    // A code scanned meanwhile waits in the port.
    orv::sale::ScanPause pause(*scanner, orv::sale::Scanner::PauseKind::TimerOnly);
    ShowTrsHelp();
    ShowGaSelInCombo();
  }
  SetGridText(row, ColCode, Grid::kActionClearText);
  LogPosEvent(row, 103, txtTrsNo->text() + "," + lblTrsName->text(), {}, {});
  TrsHelpCmd->setEnabled(true);
}

void frmMain::ShowTrsHelp() {
  GoOffline();
  // These globals are the list's input; giHelpRet and gcHelpNo are its answer, read as soon as the
  // call returns.
  giHelpMode = 1;
  gsHelpStart.clear();
  giHelpSubMode = 2;
  gcHelpPsnKey = {};
  ShowfrmTrsHelp(this);
  // The list's empty first row picks no partner: the sale keeps the one it had.
  if (giHelpRet == 1 && !gcHelpNo.IsZero()) {
    txtTrsNo->setText(gcHelpNo.ToPlainText().trimmed());
    // Called directly, since setting the text from code moves no focus and so would start no
    // lookup.
    txtTrsNo_LostFocus();
  }
}

void frmMain::txtTcdNo_KeyDown(int &keyCode, int shift) {
  Q_UNUSED(shift);
  using namespace keys;
  if (keyCode >= vbKeyF1 && keyCode <= vbKeyF1 + 6) {
    // F1 to F7 give kinds 1 to 7: F3 is vbKeyF1 + 2, so 2 + 1 = 3. F8 below gives 0, which
    // ShowGaSelInCombo shows as no entry.
    const int kind = keyCode - vbKeyF1 + 1;
    ShowPriceKind(kind);
    glGaSel = kind;
    keyCode = 0;
  } else if (keyCode == vbKeyF1 + 7) {
    ShowPriceKind(0);
    glGaSel = 0;
    keyCode = 0;
  } else if (keyCode == vbKeyReturn) {
    keyCode = 0;
    if (NzStr(txtTcdNo->text()).isEmpty()) return;
    txtTrsNo->setText(txtTcdNo->text());
    txtTrsNo_LostFocus();
    fraTrs->hide();
    ShowGaSelInCombo();
    FocusGrid();
  } else if (keyCode == vbKeyEscape) {
    keyCode = 0;
    fraTrs->hide();
    vaSpread1->setEnabled(true);
    FocusGrid();
  }
}

// ---------------------------------------------------------------------------- customer

void frmMain::ShowCstSeekHint(int16_t) {
  CstSeekLbl->setText(QStringLiteral(
      "[검색문자]고객번호일치, [/검색문자]고객번호일치,고객명&상호&바코드&전화&핸드폰부분일치, "
      "[+검색문자]고객번호일치,전화&핸드폰부분일치, [-검색문자]전화&핸드폰뒷자리부터부분일치 --> "
      "( '-','공백' 제외됨 ) "));
}

void frmMain::CstSeltOpt_Click(int index) {
  SetEnvironment(gsLogID, QStringLiteral("PosCstFrm"), index);
  ShowCstSeekHint();
}

void frmMain::txtCstNo_KeyDown(int &keyCode, int shift) {
  Q_UNUSED(shift);
  using namespace keys;
  if (keyCode >= vbKeyF1 && keyCode <= vbKeyF1 + 4) {
    CstSeltOpt[keyCode - vbKeyF1 + 1]->setChecked(true);
    keyCode = 0;
    return;
  }
  auto closeBox = [this] {
    fraCST->hide();
    fraCstInfo->show();
    vaSpread1->setEnabled(true);
    FocusGrid();
  };
  if (keyCode == vbKeyEscape) {
    keyCode = 0;
    closeBox();
    return;
  }
  if (keyCode != vbKeyReturn) return;
  keyCode = 0;
  GoOffline();
  GoTsOffline();
  // FindCstSql answers through this global. It is emptied first, so that finding it still empty
  // means there is nothing to search and the chooser stays shut.
  gsCstFindSql.clear();
  FindCstSql(NzStr(txtCstNo->text()));
  if (!gsCstFindSql.isEmpty()) {
    ShowfrmCust(this);
    // A cancelled chooser enters nothing: an empty code would be the payment key.
    if (giHelpRet == 1 && !gsCstHelpNo.isEmpty()) {
      // With no free row the chosen customer is not entered.
      const int32_t row = FirstFreeRow();
      if (row > 0) {
        // Stays 2 only while the Enter below runs; a new exit before the reset would leave it set
        // for later entries.
        miCstSource = 2;
        SetCellText(vaSpread1, row, ColCode, gsCstHelpNo);
        SetGridText(row, ColCode, Grid::kActionActiveCell);
        int key = vbKeyReturn, sh = 0;
        vaSpread1_KeyDown(key, sh);
        LogPosEvent(vaSpread1->ActiveRow() - 1, 101, CustomerEventText(), {}, {});
        miCstSource = 1;
      }
    }
    gsCstFindSql.clear();
    // Emptied so that a code from this search cannot pass the check after the next chooser.
    gsCstHelpNo.clear();
  }
  closeBox();
}

// ---------------------------------------------------------------------------- goods-edit password

void frmMain::txtNumber_KeyDown(int &keyCode, int shift) {
  Q_UNUSED(shift);
  using namespace keys;
  if (keyCode == vbKeyReturn) {
    keyCode = 0;
    gsGdsEditPass = txtNumber->text();
    // Only a match opens the goods edit, for the active row; a wrong password closes the box just
    // the same, without a message.
    if (gsGdsEditPass == GetRegChar(QStringLiteral("PosGdsPass")))
      ShowGdsEdit(vaSpread1->ActiveRow(), ColGdsKey);
    fraNumber->hide();
    FocusGrid();
  } else if (keyCode == vbKeyEscape) {
    keyCode = 0;
    fraNumber->hide();
    FocusGrid();
  }
}
