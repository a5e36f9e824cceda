/*
 * Dialog that posts one day's sale chits to the main database again. The button asks for
 * confirmation, then the resend runs to its end inside the click handler, feeding the progress bar
 * through a callback. Its outcome comes back as a value, and a failure is reported once the run is
 * over.
 */
#include "sync/frmDataRebuild.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/application.h"
#include "core/helpers.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/wait_cursor.h"
#include "sync/resend_day.h"

frmDataRebuild::frmDataRebuild(QWidget *parent) : QDialog(parent) {
  setObjectName("frmDataRebuild");
  setWindowTitle(QStringLiteral("데이타재전송~~"));
  auto *lay = new QVBoxLayout(this);
  dtpFromDate = new QDateEdit(orv::clock::Now().date(), this);
  dtpFromDate->setObjectName("dtpFromDate");
  dtpFromDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  dtpFromDate->setCalendarPopup(true);
  chkCstCode = new QCheckBox(QStringLiteral("고객포인트 포함"), this);
  chkCstCode->setObjectName("chkCstCode");
  cmdOK = new QPushButton(QStringLiteral("재전송작업"), this);
  cmdOK->setObjectName("cmdOK");
  // Qt makes a dialog's push buttons auto-default, so Enter in another field could start the
  // resend.
  cmdOK->setAutoDefault(false);
  Prs = new QProgressBar(this);
  Prs->setObjectName("Prs");
  Prs->setRange(0, 100);
  Prs->setValue(0);
  for (QWidget *w : std::initializer_list<QWidget *>{dtpFromDate, chkCstCode, cmdOK, Prs})
    lay->addWidget(w);
  resize(360, 180);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmDataRebuild::cmdOK_Click() {
  if (!orv::dialogs::AskYesNo(QStringLiteral("데이타 재전송 작업을 하시겠습니까 ?"),
                              QStringLiteral("데이타재전송"), 0))
    return;
  ResendDayData();
}

void frmDataRebuild::ResendDayData() {
  // Declared outside the block so that both guards are gone before an error box opens.
  orv::sync::ResendOutcome out;
  {
    orv::WaitCursor wait;
    ControlsOff off(this);
    out = orv::sync::ResendDayData(dtpFromDate->date(), chkCstCode->isChecked(),
                                   [this](int value) { Prs->setValue(value); });
  }
  // Also the way out when there was nothing to post: no box appears.
  if (out.failure.isEmpty()) return;
  // Refusals such as working offline or too many lines fill only failure, which is then itself the
  // text to show.
  if (out.shown.isEmpty())
    orv::ReportError(out.failure, out.title);
  else
    orv::ReportError(out.failure, out.title, out.shown);
}
