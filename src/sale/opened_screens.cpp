/*
 * Opens the sale screen's modal screens. Apart from the mid input, which is handed on, each opener
 * builds its form on the stack and blocks until it closes. Answers come back through globals, so
 * callers read them after the call.
 */
#include "sale/opened_screens.h"

#include "closing/frmMidInput.h"
#include "lookup/frmCust.h"
#include "lookup/frmTrsHelp.h"
#include "chit/etc_chits.h"
#include "chit/saver_state.h"
#include "lookup/help_globals.h"
#include "platform/dialogs.h"
#include "sale/handoff_globals.h"
#include "sale/sale_globals.h"
#include "van/frmCardCancel.h"
#include "van/frmMoneyChk.h"

void ShowfrmTrsHelp(QWidget *parent) {
  giHelpRet = 0;
  frmTrsHelp form(parent);
  orv::dialogs::ShowModal(form);
}

void ShowfrmCust(QWidget *parent) {
  giHelpRet = 0;
  // Cleared with giHelpRet, so a pick left from an earlier opening cannot pass for this one's.
  gcHelpNo = {};
  gsCstHelpNo.clear();
  frmCust form(parent);
  orv::dialogs::ShowModal(form);
}

void ShowfrmMidInput(QWidget *parent) { orv::closing::ShowMidInput(parent); }

void ShowfrmMoneyChk(QWidget *parent, std::function<void()> onIssued) {
  giHelpRet = 0;
  frmMoneyChk form(parent);
  form.onIssued = std::move(onIssued);
  orv::dialogs::ShowModal(form);
}

void ShowfrmCardCancel(QWidget *parent) {
  frmCardCancel form(parent);
  orv::dialogs::ShowModal(form);
}
