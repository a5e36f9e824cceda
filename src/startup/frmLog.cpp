/*
 * Runs the login dialog from start-up to the main window. Form_Load sets the work date, takes the
 * single-copy lock and fills the terminal globals; cmdOk_Click then opens the two connections,
 * checks the account, settles and sends what an earlier session left, refreshes the codes and
 * creates frmMain. The choice of online or offline travels in giOnLine as 1 or 2. The result stays
 * in two members: endRequested_ when the program must end, mainWindow_ after a login, until the
 * caller takes it. Keys reach the form through one event filter before the focused control acts on
 * them.
 */
#include "platform/wait_cursor.h"
#include "startup/frmLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <utility>

#include "chit/pair_commit.h"
#include "chit/receipt_cancel.h"
#include "core/application.h"
#include "core/connections.h"
#include "core/daily_log.h"
#include "core/dates.h"
#include "core/db_words.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "core/web_clock.h"
#include "display/PcAnyFrm.h"
#include "platform/clock.h"
#include "platform/coin_changer.h"
#include "platform/datafolder.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/keys.h"
#include "platform/settings_store.h"
#include "print/basPrinter.h"
#include "sale/frmMain.h"
#include "chit/pos_event.h"
#include "schema/schema.h"
#include "settings/frmSetup.h"
#include "startup/frmDBSet.h"
#include "startup/instance_guard.h"
#include "startup/start_settings.h"
#include "sync/basCC.h"
#include "sync/basSync.h"

using namespace orv;
using namespace orv::keys;


namespace orv::login {

// The LEFT JOIN keeps an account whose LogPsnKey has no PsnCode row; its Pcd columns are then
// Null, which cmdOk_Click reads through NzCur and NzStr. Without an open main connection the text
// is built in the SQLite dialect.
QString LoginSql(const QString &id, const QString &pwd) {
  // The ID compares without regard to case, as the account table's collation did; both
  // texts go in through the literal helper, never as typed.
  db::Dialect d = goDbMain.IsOpen() ? goDbMain.dialect() : db::Dialect(db::Engine::SQLite);
  return " Select  A.*, B.PcdNo, B.PcdName, B.PcdMbTele "
         " From    LogOn A LEFT JOIN PsnCode B ON A.LogPsnKey = B.PcdKey "
         " Where   " +
         d.CiEquals("rtrim(A.LogID)", db::SqlText(id)) +
         "   And   rtrim(A.LogPwd)=" + db::SqlText(pwd) + " ";
}

QStringList SettingsSheetLines() {
  // Turns a stored number into its label by position: giSetKey 1 gives the second entry, while 5
  // or -1 lies outside that list of five and gives a null string.
  auto pick = [](int v, std::initializer_list<const char *> texts) -> QString {
    if (v < 0 || v >= int(texts.size())) return {};
    return QString::fromUtf8(*(texts.begin() + v));
  };
  QStringList lines;
  lines << gsSetMainDB << gsSetPosDB
        << QStringLiteral("계산대 번호:") + QString::number(giSetPosNo).rightJustified(4, '0');
  lines << pick(giSetPos, {"포스기종:일반피씨", "포스기종:TPS-57II", "포스기종:VPS-7700",
                           "포스기종:CPT-1000", "포스기종:PT-1120", "포스기종:PT-1110"});
  lines << pick(giSetKey, {"키보드종류:일반키보드", "키보드종류:삼보-84키", "키보드종류:삼성-80키",
                           "키보드종류:삼성-98키", "키보드종류:삼성-111키"});
  lines << pick(giSetPrint, {"프린터기종:없음", "프린터기종:TPS-200", "프린터기종:TMU-T88II",
                             "프린터기종:STP-131", "프린터기종:WTP-100", "프린터기종:Princhi-III"});
  lines << QStringLiteral("프린터포트:") + gsSetPrnPort;
  lines << QStringLiteral("프린터장치:") + gsSetPrnDevice;
  lines << pick(giSetDisp, {"디스플레이:없음", "디스플레이:CD-7220", "디스플레이:CD-8240",
                            "디스플레이:CD-2532", "디스플레이:USB-COM3", "디스플레이:LCD모니터",
                            "디스플레이:삼보"});
  lines << QStringLiteral("디스플레이포트:") + QString::number(giSetDisPortNo);
  lines << pick(giSetCoin, {"동전계수기:없음", "동전계수기:CM-1(구형)", "동전계수기:Cm-1(신형)"});
  lines << QStringLiteral("동전계수기포트:") + QString::number(giSetCoinPortNo);
  lines << pick(giSetVan, {"밴사업자: (주)엔씨밴", "밴사업자: KICC", "밴사업자: 금융결제원",
                           "밴사업자: 사용않함", "밴사업자: KMPOS", "밴사업자: 스마트로",
                           "밴사업자: KS-NET", "밴사업자: 스타밴", "밴사업자: KOCES",
                           "밴사업자: 나이스"});
  lines << QStringLiteral("단말기번호:") + gsSetDanId << QStringLiteral("스캐너셋팅:") + gsSetScan
        << QStringLiteral("스캐너포트:") + QString::number(giSetScanPort)
        << QStringLiteral("사인패드사용여부:") + QString::number(giSetSignPad)
        << QStringLiteral("사인패드포트번호:") + QString::number(giSetSignPortNo);
  // A null and an empty QString compare equal, so an empty connection text among the first entries
  // goes too; a labelled line stays even when its value is empty.
  lines.removeAll(QString());  // a value without an entry prints no line
  return lines;
}

}  // namespace orv::login

// Creates the controls, lays them out and connects them last, so the texts and checks set here run
// no handler. That is why PaintOptions is called by hand at the end.
frmLog::frmLog(QWidget *parent) : QDialog(parent) {
  setObjectName("frmLog");
  setWindowTitle(QStringLiteral("로그인"));
  setModal(true);

  auto make = [this](auto *w, const char *name) {
    w->setObjectName(name);
    return w;
  };
  lblDate = make(new QLabel("Ver 0000.00.00", this), "lblDate");
  Label3 = make(new QLabel(QStringLiteral("아 이 디:"), this), "Label3");
  Label4 = make(new QLabel(QStringLiteral("패스워드:"), this), "Label4");
  txtID = make(new QLineEdit("1", this), "txtID");
  txtPwd = make(new QLineEdit(this), "txtPwd");
  dialogs::SetPasswordEcho(*txtPwd);
  optOnline = make(new QRadioButton(QStringLiteral("온라인( F1 )"), this), "optOnline");
  optOffline = make(new QRadioButton(QStringLiteral("오프라인( F2 )"), this), "optOffline");
  optOnline->setChecked(true);
  cmdOk = make(new QPushButton(QStringLiteral("확인(&F3)"), this), "cmdOk");
  cmdCancel = make(new QPushButton(QStringLiteral("취소(&F4)"), this), "cmdCancel");
  SetupCmd = make(new QPushButton("S", this), "SetupCmd");
  CMDSET = make(new QPushButton("?", this), "CMDSET");
  PcAnyCmd = make(new QPushButton(QStringLiteral("원격"), this), "PcAnyCmd");
  cmdSetPrn = make(new QPushButton(QStringLiteral("설정"), this), "cmdSetPrn");
  chkCcBcp = make(new QCheckBox("CC+", this), "chkCcBcp");
  SendMsgLbl = make(new QLabel(this), "SendMsgLbl");
  Prs = make(new QProgressBar(this), "Prs");
  Prs->setValue(0);
  Prs->setTextVisible(false);

  QFont big = font();
  big.setPointSize(big.pointSize() + 4);
  for (QWidget *w : {static_cast<QWidget *>(txtID), static_cast<QWidget *>(txtPwd),
                     static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4)})
    w->setFont(big);

  auto *grid = new QGridLayout;
  grid->addWidget(Label3, 0, 0);
  grid->addWidget(txtID, 0, 1);
  grid->addWidget(Label4, 1, 0);
  grid->addWidget(txtPwd, 1, 1);
  auto *opts = new QHBoxLayout;
  opts->addWidget(optOnline);
  opts->addWidget(optOffline);
  opts->addStretch();
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  auto *tools = new QHBoxLayout;
  tools->addWidget(SetupCmd);
  tools->addWidget(CMDSET);
  tools->addWidget(PcAnyCmd);
  tools->addWidget(cmdSetPrn);
  tools->addWidget(chkCcBcp);
  tools->addStretch();
  tools->addWidget(lblDate);
  auto *main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addLayout(opts);
  main->addLayout(buttons);
  main->addWidget(SendMsgLbl);
  main->addWidget(Prs);
  main->addLayout(tools);
  resize(460, 300);

  // Buttons in a QDialog are auto-default, so Enter in a box would also press one; here Enter
  // belongs to eventFilter.
  for (QPushButton *b : findChildren<QPushButton *>()) b->setAutoDefault(false);
  connect(cmdOk, &QPushButton::clicked, this, &frmLog::cmdOk_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmLog::cmdCancel_Click);
  connect(SetupCmd, &QPushButton::clicked, this, &frmLog::SetupCmd_Click);
  connect(CMDSET, &QPushButton::clicked, this, &frmLog::CMDSET_Click);
  connect(PcAnyCmd, &QPushButton::clicked, this, &frmLog::PcAnyCmd_Click);
  connect(cmdSetPrn, &QPushButton::clicked, this, &frmLog::cmdSetPrn_Click);
  // One change toggles both buttons, one off and one on, so only the one switched on acts. The
  // signal also comes from setChecked, which ChooseByKey relies on.
  connect(optOnline, &QRadioButton::toggled, this, [this](bool on) {
    if (on) optOnline_Click();
  });
  connect(optOffline, &QRadioButton::toggled, this, [this](bool on) {
    if (on) optOffline_Click();
  });
  connect(chkCcBcp, &QCheckBox::toggled, this, [this] { chkCcBcp_Click(); });
  connect(txtID, &QLineEdit::textChanged, this, [this] { CleanBox(txtID); });
  connect(txtPwd, &QLineEdit::textChanged, this, [this] { CleanBox(txtPwd); });
  // Must follow the creation of the controls: one added later would miss the function keys while
  // it has the focus.
  for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
  // Back from a box or a form of the program's own (the launcher, the settings), the keys
  // go to the ID box again, not to the button that opened it.
  dialogs::OnKeysBack(*this, [this] { Form_Activate(); });
  PaintOptions();
}

// The main window has no parent, so one nobody took is deleted here; after TakeMainWindow the
// pointer is null and the delete does nothing.
frmLog::~frmLog() { delete mainWindow_; }

QWidget *frmLog::TakeMainWindow() {
  QWidget *w = mainWindow_;
  mainWindow_ = nullptr;
  return w;
}

// The flag is set before the dialog ends, so whoever waits for it reads the right EndRequested.
// reject does not stop the running handler: a caller with steps left must return.
void frmLog::RequestEnd() {
  endRequested_ = true;
  reject();
}

// The lock is taken before LoadStartPosSettings, which may write to the store, so a second copy
// leaves without touching the terminal settings. After such a return the rest of the load has not
// run.
void frmLog::Form_Load() {
  lblDate->setText(QString(login::kVersionText) + " (IC)");
  giMainShown = 0;
  giCstTsMode = 0;

  // The date page may take seconds to come: the form does not wait for it. The work date
  // is taken now and again when the page has set the clock, unless a login began by then.
  clockRequest_ = new QObject(this);
  GetWebDateTimeLater(clockRequest_, [this] { TakeWorkDate(); });
  // Gives the giWrk globals a date at once, for the case that the page never answers.
  TakeWorkDate();

  switch (instance::TryAcquireSingleInstance()) {
    case instance::LockResult::Acquired:
      break;
    case instance::LockResult::OtherCopy:
      dialogs::Info(QStringLiteral("이미 프로그램이 실행중입니다 !"), QStringLiteral("실행오류"));
      RequestEnd();
      return;
    case instance::LockResult::FolderProblem: {
      QString why = instance::DataFolderProblem();
      if (why.isEmpty())  // writable after all, yet no lock could be made in it
        why = QStringLiteral("데이터 폴더에 쓸 수 없습니다 : ") + datafolder::Root();
      dialogs::Info(why, QStringLiteral("실행오류"));
      RequestEnd();
      return;
    }
  }

  LoadStartPosSettings();
  if (const QString missing = formkeys::MissingKoreanCatalogue(); !missing.isEmpty())
    WriteLog(0, QStringLiteral("Korean catalogue missing, standard buttons in English: ") + missing);

  settings_store::SaveSetting("gsSetVerInfo", QCoreApplication::applicationVersion().isEmpty()
                                                  ? QStringLiteral("1.0.0")
                                                  : QCoreApplication::applicationVersion());
  InitPrnCodes();
  giOnLine = 1;

  // A stored ID and password fill the boxes and lock them; with only one of the two stored, the
  // cashier types both.
  if (!gsSetID.isEmpty() && !gsSetPWD.isEmpty()) {
    txtID->setText(gsSetID);
    txtPwd->setText(gsSetPWD);
    txtID->setEnabled(false);
    txtPwd->setEnabled(false);
  }

  // A serial printer is opened once at load to check it; its failures do not matter here.
  if (gsSetPrnPort.left(3) == "COM" && (giSetPrint == 4 || giSetPrint == 5)) {
    orv::RunLogged(QStringLiteral("CheckComPrinter"), [] { CheckComPrinter(); });
  }

  ShowCcBcpSet();

  QDir().mkpath(datafolder::Path("OrvBackup/Print"));
  // The last part is the till number plus 10: till 3 gets 13.
  gsPosPcIp = "192.168.0." + QString::number(int(giSetPosNo) + 10);
}

void frmLog::TakeWorkDate() {
  const QDate today = clock::Now().date();
  giWrkYear = int16_t(today.year());
  giWrkMonth = int16_t(today.month());
  giWrkDay = int16_t(today.day());
}

void frmLog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  Form_Activate();
}

void frmLog::Form_Activate() {
  if (txtID->isEnabled())
    txtID->setFocus();
  else
    cmdOk->setFocus();
}

// Any stored value but 0 and 1 counts as 0: a stored 2 shows the box unchecked. The blocker keeps
// setChecked from reaching chkCcBcp_Click, which would write to the store.
void frmLog::ShowCcBcpSet() {
  int16_t v = int16_t(NzCur(settings_store::GetSetting("giSetCcBcp")).RoundToInt());
  if (v != 0 && v != 1) v = 0;
  giSetCcBcp = v;
  QSignalBlocker block(chkCcBcp);
  chkCcBcp->setChecked(v == 1);
}

void frmLog::chkCcBcp_Click() {
  giSetCcBcp = chkCcBcp->isChecked() ? 1 : 0;
  settings_store::SaveSetting("giSetCcBcp", QString::number(giSetCcBcp));
}

// Runs at each change of a box: o'k becomes ok. A text that would clean to nothing is left as
// typed. The blocker stops setText from calling this again.
void frmLog::CleanBox(QLineEdit *box) {
  QString t = TrimBlanks(box->text());
  t.remove('\'');
  if (!t.isEmpty() && t != box->text()) {
    QSignalBlocker block(box);
    box->setText(t);
  }
}

void frmLog::PaintOptions() {
  auto paint = [](QRadioButton *b, bool chosen) {
    b->setAutoFillBackground(true);
    QPalette p = b->palette();
    p.setColor(QPalette::Window, chosen ? QColor(206, 208, 213) : QColor(243, 243, 243));
    b->setPalette(p);
  };
  paint(optOnline, optOnline->isChecked());
  paint(optOffline, optOffline->isChecked());
}

void frmLog::optOnline_Click() {
  giOnLine = 1;
  PaintOptions();
  // A click brings the cashier back to the ID box; a choice by key leaves the focus where it was.
  if (txtID->isEnabled() && !byKey_) txtID->setFocus();
}

void frmLog::optOffline_Click() {
  giOnLine = 2;
  PaintOptions();
  if (txtID->isEnabled() && !byKey_) txtID->setFocus();
}

void frmLog::ChooseByKey(QRadioButton *option) {
  // F1 and F2 only choose: the Enter after the password must still log in.
  const QScopedValueRollback keep(byKey_, true);
  // toggled is emitted inside setChecked, so the handler still sees byKey_ as true. An option
  // already checked emits nothing.
  option->setChecked(true);
}

// A login that failed after connecting, on a wrong password for one, leaves goDbMain open; it is
// closed here.
void frmLog::cmdCancel_Click() {
  if (goDbMain.IsOpen()) goDbMain.Close();
  RequestEnd();
}

// Closing by the title bar counts as ending the program, unless a login has already made the main
// window.
void frmLog::closeEvent(QCloseEvent *event) {
  if (!mainWindow_) endRequested_ = true;
  QDialog::closeEvent(event);
}

void frmLog::SetupCmd_Click() {
  auto answer = dialogs::PasswordBox(QStringLiteral("* 인증번호를 입력하세요...... ?"),
                                  QStringLiteral("인증번호"));
  if (answer && *answer == login::kSettingsPassword) {
    frmSetup form(this);
    dialogs::ShowModal(form);
    // A save (or a copy from the main database) takes effect at the next start.
    if (form.EndRequested()) {
      // The lock is given up here rather than at exit, so a start that follows at once is not
      // refused.
      goDbMain.Close();
      goDbPos.Close();
      instance::ReleaseSingleInstance();
      RequestEnd();
    }
  } else {
    dialogs::Info(QStringLiteral("인증번호 오류...... !"), QStringLiteral("인증실패"));
  }
}

// Only fills the boxes, even when they are locked; the settings form opens when cmdOk_Click then
// meets this pair.
void frmLog::CMDSET_Click() {
  auto answer = dialogs::PasswordBox(QStringLiteral("설정비밀번호를입력하세요??"),
                                  QStringLiteral("설정번호"));
  if (answer && *answer == login::kSettingsPassword) {
    txtID->setText(login::kMaintenanceId);
    txtPwd->setText(login::kSettingsPassword);
  }
}

void frmLog::PcAnyCmd_Click() {
  orv::RunLogged(QStringLiteral("PcAnyFrm"), [this] {
    PcAnyFrm form(this);
    dialogs::ShowModal(form);
  });
}

// Unlike SetupCmd_Click, it leaves without a message on a wrong or missing answer. The lines, the
// cut and the flush share one try, so a printer error is reported and the login stays open.
void frmLog::cmdSetPrn_Click() {
  auto answer = dialogs::PasswordBox(QStringLiteral("비밀번호 입력??"), QStringLiteral("비밀번호#2"));
  if (!answer || *answer != login::kSheetPassword) return;
  try {
    PrnClear();
    for (const QString &line : login::SettingsSheetLines()) PrnAddLine(line);
    PrnFeedCut();
    PrnFlush();
  } catch (const std::exception &e) {
    ReportError(e, {}, QString::fromStdString(e.what()));
  }
}

// keyCode is set to 0 before the handler runs and tells eventFilter that the key was used. The
// function keys have consecutive codes, so vbKeyF1 + 2 is F3.
void frmLog::Form_KeyDown(int &keyCode, int shift) {
  Q_UNUSED(shift);
  switch (keyCode) {
    case vbKeyEscape:
    case vbKeyF1 + 3:  // F4
      keyCode = 0;
      cmdCancel_Click();
      break;
    case vbKeyF1:
      keyCode = 0;
      ChooseByKey(optOnline);
      break;
    case vbKeyF1 + 1:  // F2
      keyCode = 0;
      ChooseByKey(optOffline);
      break;
    case vbKeyF1 + 2:  // F3
      keyCode = 0;
      cmdOk_Click();
      break;
    default:
      break;
  }
}

// Colours the box in focus and moves between the boxes by key. True swallows an event; focus
// events always return false, as the controls need them too.
bool frmLog::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    if (auto *box = qobject_cast<QLineEdit *>(watched); box && (box == txtID || box == txtPwd)) {
      QPalette p = box->palette();
      const bool in = event->type() == QEvent::FocusIn;
      p.setColor(QPalette::Base, in ? QColor(255, 255, 0) : QColor(255, 255, 255));
      box->setPalette(p);
      // Queued to run after the focus change: on a mouse click the press would otherwise place the
      // cursor and drop the selection.
      if (in) QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto *ke = static_cast<QKeyEvent *>(event);
  int key = ToVirtualKey(ke);
  const int shift = ToShift(ke->modifiers());
  // A key without a virtual code goes to the control. This test must come before Form_KeyDown,
  // after which 0 means used.
  if (key == 0) return false;
  Form_KeyDown(key, shift);
  if (key == 0) return true;
  const bool plain = !(shift & vbShiftMask);
  const bool backTab = ke->key() == Qt::Key_Backtab || (key == vbKeyTab && !plain);
  if (watched == txtID) {
    if ((key == vbKeyReturn || key == vbKeyDown || key == vbKeyTab) && plain && !backTab) {
      txtPwd->setFocus();
      return true;
    }
    // Up and back-tab are swallowed in the first box, so the focus cannot leave it backwards.
    if ((key == vbKeyUp && plain) || backTab) return true;
  } else if (watched == txtPwd) {
    if ((key == vbKeyReturn || key == vbKeyDown || key == vbKeyTab) && plain && !backTab) {
      cmdOk_Click();
      return true;
    }
    if ((key == vbKeyUp && plain) || backTab) {
      txtID->setFocus();
      return true;
    }
  }
  return false;
}

// Goes through the login in order and leaves in one of three ways: RequestEnd when the program
// must end, a plain return or a caught error that keeps the form for another try, or accept with
// mainWindow_ set. Connections opened by a failed try stay open.
void frmLog::cmdOk_Click() {
  orv::WaitCursor busy;
  // The login works with the clock as it stands; a late date page must not move the work
  // date under it (the main window asks the page again).
  delete clockRequest_;
  clockRequest_ = nullptr;
  try {
    // Maintenance login: the connection settings, then the program ends.
    if (txtID->text() == login::kMaintenanceId && txtPwd->text() == login::kSettingsPassword) {
      // Lifted while the form is shown and set again after it, so the override cursors stay paired
      // when busy ends.
      QApplication::restoreOverrideCursor();
      {
        frmDBSet form(this);
        dialogs::ShowModal(form);
      }
      QApplication::setOverrideCursor(Qt::WaitCursor);
      RequestEnd();
      return;
    }

    if (giOnLine == 1) {
      // The main database not there is no reason to end: the login stays, and F2 logs in
      // offline on the POS database.
      if (const std::optional<db::DbError> failed = TryOpenDbConnection(goDbMain, 0)) {
        ReportError(*failed, QStringLiteral("DB연결실패"),
                    DbOpenFailureText(*failed, QStringLiteral("메인 데이터베이스를 열지")) +
                        QStringLiteral("\r\n오프라인( F2 )으로 로그인할 수 있습니다."));
        Prs->setValue(0);
        return;
      }
    } else if (OpenDbConnection(goDbMain, 1) != 0) {
      // Offline there is no second database to fall back on, so this failure ends the program.
      RequestEnd();
      return;
    }

    // Any value but 1 stops the login until the settings password is given; a refusal ends the
    // program.
    if (GetRegInt("OrvMultiTable") != 1) {
      dialogs::Info(QStringLiteral("* DB설정이 단일모드에서 실행할 수 없습니다 !"),
                    QStringLiteral("설정오류"));
      auto answer = dialogs::PasswordBox(QStringLiteral("* 계속하려면 인증번호를 입력하세요...... ?"),
                                      QStringLiteral("인증번호"));
      if (!answer || *answer != login::kSettingsPassword) {
        dialogs::Info(QStringLiteral("인증번호 오류...... !"), QStringLiteral("인증실패"));
        RequestEnd();
        return;
      }
    }

    // Ports of the pole display follow the POS hardware.
    if (giSetDisp != 0) {
      // Indexed by giSetPos: 1 gives port 6 and 2 gives port 4. Entry 0 is not used, since
      // giSetPos 0 takes port 3 with display 5 and port 2 with another.
      static const int kPorts[] = {0, 6, 4, 4, 6, 4};
      if (giSetPos >= 0 && giSetPos <= 5) {
        giCdpPort = giSetPos == 0 ? (giSetDisp == 5 ? 3 : 2) : int16_t(kPorts[giSetPos]);
        gsCdpSettings = "9600,n,8,1";
      }
      // Comes after the table, so a port set by hand wins; 0 means none was set.
      if (giSetDisPortNo != 0) giCdpPort = giSetDisPortNo;
    }
    giScanPort = giSetScanPort;
    gsScanSettings = gsSetScan;

    if (OpenDbConnection(goDbPos, 1) != 0) {
      RequestEnd();
      return;
    }
    CheckTodaysTables();

    if (GetRegInt("OrvMainVersion") < 200) {
      dialogs::Info(QStringLiteral("메인프로그램과 버전호환이 맞지 않습니다..메인프로그램을 "
                                   "업데이트하세요"),
                    QStringLiteral("버전정보"));
    }

    if (giSetPos != 0 && giSetCoin == 2) CoinOpen(giSetCoinPortNo == 0 ? 2 : giSetCoinPortNo);

    gsSql = login::LoginSql(txtID->text(), txtPwd->text());
    db::Recordset rs = goDbMain.OpenRecordset(gsSql);
    if (rs.RecordCount() == 0) {
      dialogs::Info(QStringLiteral("사용자ID 또는 비밀번호를 확인하세요"),
                    QStringLiteral("로그인실패"));
      if (txtID->isEnabled()) txtID->setFocus();
      return;
    }
    gsLogID = NzStr(rs.Field("LogID"));
    gsLogPwd = NzStr(rs.Field("LogPwd"));
    gcLogPsnKey = NzCur(rs.Field("LogPsnKey"));
    gcPcdNo = NzCur(rs.Field("PcdNo"));
    gsPcdName = NzStr(rs.Field("PcdName"));
    gsPcdMbTele = NzStr(rs.Field("PcdMbTele"));
    giLogPosNo = giSetPosNo;
    rs.Close();

    // A sale whose POS copy was lost between its two commits gets it now, before the
    // first sale and before the unsent data goes out.
    bool journalSettled = false;
    // Its own try: a failure is told and the login goes on, but journalSettled stays false and
    // BringTillDay is skipped.
    try {
      orv::chit::SettlePairJournal();
      journalSettled = true;
    } catch (const db::DbError &e) {
      ReportError(e, {}, e.Description);
    }
    // A copy's receipt row its table could not take waits for a start that finds it right.
    try {
      orv::chit::SettleWaitingChitReceipts();
    } catch (const db::DbError &e) {
      db::LogFailure(QStringLiteral("OrvChitReceiptWait: ") + e.Description);
    }

    // An error it throws reaches the outer catch, so no main window opens and the cashier can try
    // again.
    if (giOnLine == 1) SendUnsentData(SendMsgLbl, Prs, TwiceTold::ByTheCaller);
    // A till set up anew under its number finds its day's chits on the main, so its closing
    // counts them. Only once the journal wrote its copies: a copy it owes is never written twice.
    if (giOnLine == 1 && journalSettled) BringTillDay();

    const QDate today = clock::Now().date();
    const QString todayText = FmtYmd(int16_t(today.year()), int16_t(today.month()),
                                     int16_t(today.day()), 0, 0);
    // Once a day, online only, and not when both connection texts are equal, as the codes would be
    // copied onto themselves.
    if (giSetCcNot == 0 && giOnLine == 1 && gsCodeDate != todayText && gsSetPosDB != gsSetMainDB) {
      // The date is kept only once the copy went through, so a failed copy is tried again
      // at the next login of the day.
      const bool copied = giSetCcBcp == 0 ? CopyCodesByBcp() : ShowMsgReceive();
      if (copied) {
        gsCodeDate = todayText;
        settings_store::SaveSetting("gsCodeDate", gsCodeDate);
      }
    }

    WriteLoginLog(1, 91, {}, {}, {});
    // Set before accept, so closeEvent cannot take the closing of this form for the end of the
    // program. frmMain gets no parent, since it must outlive this form.
    mainWindow_ = new frmMain;
    mainWindow_->show();
    accept();
  } catch (const db::DbError &e) {
    ReportError(e, {}, e.Description);
    Prs->setValue(0);
  } catch (const std::exception &e) {
    ReportError(e, {}, QString::fromStdString(e.what()));
    Prs->setValue(0);
  }
}

// Catches its own DbError, since in cmdOk_Click it would stop the login. Nothing brought writes no
// log line.
void frmLog::BringTillDay() {
  try {
    if (const int brought = orv::chit::BringTillDayFromMain(); brought > 0)
      TryWriteLog(9, QStringLiteral("메인에서 이 포스의 오늘 전표 %1장을 가져왔습니다").arg(brought));
  } catch (const db::DbError &e) {
    ReportError(e, QStringLiteral("전표확인"),
                DbFailureText(e.Kind(), QStringLiteral("이 포스의 오늘 전표를 메인에서 가져오지")) +
                    QStringLiteral("\r\n영업마감에 빠진 전표가 있을 수 있습니다. 다음 온라인 로그인 때 다시 가져옵니다."));
  }
}

// A failed log row is reported, not thrown on: it must not keep the main window from opening.
void frmLog::WriteLoginLog(int32_t plgNo, int16_t plgSel, const QString &text1,
                           const QString &text2, const QString &text3) {
  try {
    WritePosLogsRow(plgNo, plgSel, text1, text2, text3, 1);
  } catch (const db::DbError &e) {
    ReportError(e, {}, e.Description);
  }
}
