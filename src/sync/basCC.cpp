/*
 * Runs the code copy and the point-server exchange behind a wait cursor or a dialog and turns the
 * outcome into a bool, except for the sending, which only logs.
 */
#include "sync/basCC.h"

#include "core/application.h"
#include "core/pos_settings.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/wait_cursor.h"
#include "sync/code_copy.h"
#include "sync/frmMsgReceive.h"
#include "sync/frmMsgRecvCst.h"
#include "sync/frmMsgSendCst.h"

bool CopyCodesByBcp() {
  // Without both connection texts nothing is copied and no message appears; false keeps the login
  // from recording the day.
  if (gsSetPosDB.isEmpty() || gsSetMainDB.isEmpty()) return false;
  try {
    // Scoped to the try block, so the wait cursor is gone before ReportError runs.
    orv::WaitCursor wait;
    orv::sync::CopyCodesFromMain(orv::sync::CustomerCopy::WhenNoPosTotals);
    return true;
  } catch (const orv::db::DbError &e) {
    orv::ReportError(e, QStringLiteral("전송오류!!"), e.Description);
    return false;
  }
}

bool ShowMsgReceive() {
  frmMsgReceive form;
  orv::dialogs::ShowModal(form);
  return form.Copied();
}

bool ShowMsgRecvCst() {
  frmMsgRecvCst form;
  orv::dialogs::ShowModal(form);
  if (!form.Failure().isEmpty())
    orv::db::LogFailure(QStringLiteral("통합고객 수신 실패: ") + form.Failure());
  return form.Copied();
}

void ShowMsgSendCst(const orv::sync::TsMonthMaker &makeMonth) {
  frmMsgSendCst form(makeMonth);
  orv::dialogs::ShowModal(form);
  if (!form.Failure().isEmpty())
    orv::db::LogFailure(QStringLiteral("통합포인트 전송 실패: ") + form.Failure());
}
