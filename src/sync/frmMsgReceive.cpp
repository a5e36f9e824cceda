/*
 * Copies the code tables from the main database as the work of a wait dialog, which closes whether
 * or not the copy succeeded.
 */
#include "sync/frmMsgReceive.h"

#include "core/pos_settings.h"
#include "platform/db.h"
#include "core/application.h"
#include "platform/wait_cursor.h"
#include "sync/code_copy.h"

frmMsgReceive::frmMsgReceive(QWidget *parent)
    : MsgWaitDialog("frmMsgReceive", QStringLiteral("* 코드 데이타 불러 오는 중 *"), parent) {}

void frmMsgReceive::Run() {
  // Without both database names nothing is copied and no box appears; Copied() stays false.
  if (gsSetMainDB.isEmpty() || gsSetPosDB.isEmpty()) return;
  try {
    orv::WaitCursor wait;
    orv::sync::CopyCodesFromMain(orv::sync::CustomerCopy::Always,
                                 [this](int step, const QString &table) {
                                   ShowCopyStep(table, orv::sync::CodeCopyProgress(step));
                                 });
    copied_ = true;
  } catch (const orv::db::DbError &e) {
    // Unwinding has already ended the wait cursor here.
    orv::ReportError(e, QStringLiteral("전송오류!!"), e.Description);
  }
}
