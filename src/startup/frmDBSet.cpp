/*
 * Shows the dialog that edits the connections to the main and POS databases together with a set of
 * checkout options. The constructor builds the widgets. The first time the window becomes visible,
 * Form_Load copies the global settings into them, and cmdSave_Click copies them back and stores
 * them. The globals are thus the state shared with the rest of the program, and most edits stay in
 * the boxes until they are saved. The rounding choice and the card message number take paths of
 * their own. Opening the further settings form and creating a POS database both ask for a password
 * first.
 */
#include "startup/frmDBSet.h"

#include <optional>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/application.h"
#include "core/connections.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/scrambler.h"
#include "core/values.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "platform/wait_cursor.h"
#include "schema/schema.h"
#include "settings/frmConfig.h"

using namespace orv;

namespace {

constexpr char kSettingsPassword[] = "27158306426";

using ConnParts = ConnectionFields;

ConnParts splitConnection(const QString &text) { return SplitConnectionFields(text); }

// Tells whether the fields are enough to try a connection. SQLite needs only a file name; a server
// kind needs host, user and database. The password may be empty in both cases.
bool complete(const ConnParts &p) {
  if (p.driver == "SQLite") return !p.database.isEmpty();
  return !p.server.isEmpty() && !p.uid.isEmpty() && !p.database.isEmpty();
}

// SQLite comes first, so it is what a new box shows until Form_Load picks another kind. These
// texts double as driver names: they go into the connection text and are compared literally in
// this file, so both places must change together.
QComboBox *driverBox(QWidget *parent, const char *name) {
  auto *c = new QComboBox(parent);
  c->setObjectName(name);
  c->addItems({"SQLite", "PostgreSQL"});
  return c;
}

}  // namespace

// Creates all widgets before laying them out, and connects the handlers before Form_Load fills the
// boxes, so loading also fires the change signals. The object names repeat the member names.
frmDBSet::frmDBSet(QWidget *parent) : QDialog(parent) {
  setObjectName("frmDBSet");
  setWindowTitle(QStringLiteral("데이타베이스 설정"));
  auto edit = [this](const char *name) {
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
  };
  auto check = [this](const QString &caption, const char *name) {
    auto *c = new QCheckBox(caption, this);
    c->setObjectName(name);
    return c;
  };
  auto button = [this](const QString &caption, const char *name) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Inside a QDialog push buttons are auto-default, so Enter in a text box would click one of
    // them. With this off, Enter while typing neither saves nor creates a database.
    b->setAutoDefault(false);
    return b;
  };

  cboMainDriver = driverBox(this, "cboMainDriver");
  txtMainServer = edit("txtMainServer");
  txtMainDB = edit("txtMainDB");
  txtMainUID = edit("txtMainUID");
  txtMainPWD = edit("txtMainPWD");
  cboPosDriver = driverBox(this, "cboPosDriver");
  txtPosServer = edit("txtPosServer");
  txtPosDB = edit("txtPosDB");
  txtPosUID = edit("txtPosUID");
  txtPosPWD = edit("txtPosPWD");
  txtOrvID = edit("txtOrvID");
  txtOrvPwd = edit("txtOrvPwd");
  txtInterVal = edit("txtInterVal");
  txtCDCount = edit("txtCDCount");
  CMDSET = button("SET", "CMDSET");
  CMDSET->setToolTip(QStringLiteral("카드전문번호저장"));
  chkCcBcp = check(QStringLiteral("CC - BCP 사용안함"), "chkCcBcp");
  chkKeyCheck = check(QStringLiteral("키보드문제 발생시"), "chkKeyCheck");
  chkHandScaner = check(QStringLiteral("주걱스캐너사용시"), "chkHandScaner");
  chkAutoUpdate = check(QStringLiteral("자동업데이트"), "chkAutoUpdate");
  chkNoDate = check(QStringLiteral("판매날짜변경불가"), "chkNoDate");
  chkJunPrnNone = check(QStringLiteral("전표번호해제"), "chkJunPrnNone");
  chkSale20 = check(QStringLiteral("요일 할인 설정(20%)"), "chkSale20");
  chkLog = check(QStringLiteral("로그사용"), "chkLog");
  chkSound = check(QStringLiteral("소리"), "chkSound");
  chkPrnCom = check(QStringLiteral("프린터(COM3) 사용"), "chkPrnCom");
  chkMultiTable = check(QStringLiteral("분할DB사용"), "chkMultiTable");
  optCst1 = new QRadioButton(QStringLiteral("올림"), this);
  optCst1->setObjectName("optCst1");
  optCst2 = new QRadioButton(QStringLiteral("반올림"), this);
  optCst2->setObjectName("optCst2");
  optCst3 = new QRadioButton(QStringLiteral("절사"), this);
  optCst3->setObjectName("optCst3");
  cmdSave = button(QStringLiteral("저장후 종료"), "cmdSave");
  cmdConfig = button(QStringLiteral("설정"), "cmdConfig");
  cmdCreateData = button(QStringLiteral("DB생성"), "cmdCreateData");

  // The database boxes hold file paths and host names: room for a path in the data folder.
  const int pathWidth = fontMetrics().horizontalAdvance(QString(30, '0'));
  for (QLineEdit *e : {txtMainServer, txtMainDB, txtMainUID, txtMainPWD, txtPosServer, txtPosDB,
                       txtPosUID, txtPosPWD})
    e->setMinimumWidth(pathWidth);

  // The widgets start as children of the dialog. Adding them to this layout makes the group box
  // their parent, which the dialog owns in turn, so the member pointers stay valid as long as the
  // dialog lives.
  auto connFrame = [this](const QString &title, QComboBox *drv, QLineEdit *server, QLineEdit *db,
                          QLineEdit *uid, QLineEdit *pwd) {
    auto *g = new QGroupBox(title, this);
    auto *f = new QFormLayout(g);
    f->addRow(QStringLiteral("종류"), drv);
    f->addRow(QStringLiteral("컴퓨터명"), server);
    f->addRow(QStringLiteral("데이타명"), db);
    f->addRow(QStringLiteral("사용자명"), uid);
    f->addRow(QStringLiteral("비밀번호"), pwd);
    return g;
  };
  auto *conns = new QHBoxLayout;
  conns->addWidget(connFrame(QStringLiteral("메인 컴퓨터"), cboMainDriver, txtMainServer,
                             txtMainDB, txtMainUID, txtMainPWD));
  conns->addWidget(connFrame(QStringLiteral("POS 설정"), cboPosDriver, txtPosServer, txtPosDB,
                             txtPosUID, txtPosPWD));

  auto *misc = new QFormLayout;
  misc->addRow(QStringLiteral("아이디"), txtOrvID);
  misc->addRow(QStringLiteral("비밀번호"), txtOrvPwd);
  misc->addRow(QStringLiteral("주걱스캐너 사용시 :"), txtInterVal);
  auto *cd = new QHBoxLayout;
  cd->addWidget(txtCDCount);
  cd->addWidget(CMDSET);
  cd->addWidget(new QLabel(QStringLiteral("-->사전동의없이 건들지 마세요.!!"), this));
  misc->addRow(QStringLiteral("카드전문번호"), cd);

  auto *checks = new QGridLayout;
  QCheckBox *all[] = {chkCcBcp, chkKeyCheck, chkHandScaner, chkAutoUpdate, chkNoDate, chkJunPrnNone,
                      chkSale20, chkLog, chkSound, chkPrnCom, chkMultiTable};
  int i = 0;
  for (QCheckBox *c : all) {
    // Fills rows of three from left to right: chkLog has index 7 and lands in row 2, column 1. A
    // check box added to the array finds its place by itself.
    checks->addWidget(c, i / 3, i % 3);
    ++i;
  }
  auto *cst = new QGroupBox(QStringLiteral("고객점수"), this);
  auto *cstLayout = new QHBoxLayout(cst);
  cstLayout->addWidget(optCst1);
  cstLayout->addWidget(optCst2);
  cstLayout->addWidget(optCst3);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(cmdCreateData);
  buttons->addWidget(cmdConfig);
  buttons->addStretch();
  buttons->addWidget(cmdSave);

  auto *main = new QVBoxLayout(this);
  main->addLayout(conns);
  main->addLayout(misc);
  main->addLayout(checks);
  main->addWidget(cst);
  main->addLayout(buttons);

  connect(cmdSave, &QPushButton::clicked, this, &frmDBSet::cmdSave_Click);
  connect(cmdConfig, &QPushButton::clicked, this, &frmDBSet::cmdConfig_Click);
  connect(cmdCreateData, &QPushButton::clicked, this, &frmDBSet::cmdCreateData_Click);
  connect(CMDSET, &QPushButton::clicked, this, &frmDBSet::CMDSET_Click);
  // A kind chosen while the database box still holds the other kind's default takes this
  // kind's default: a file name means nothing to a server, and an empty name nothing to SQLite.
  auto followKind = [](QComboBox *kind, QLineEdit *name, const QString &file) {
    // Only an empty name or the exact default is touched. With "main.db" in the box, choosing
    // PostgreSQL clears it and going back to SQLite restores it, while a typed "shop" survives
    // both changes. The file name is captured by value because the handler outlives this
    // constructor.
    connect(kind, &QComboBox::currentIndexChanged, name, [kind, name, file] {
      const bool sqlite = kind->currentText() == "SQLite";
      if (sqlite && name->text().trimmed().isEmpty()) name->setText(file);
      if (!sqlite && name->text().trimmed() == file) name->clear();
    });
  };
  for (QLineEdit *pwd : {txtMainPWD, txtPosPWD, txtOrvPwd}) {
    dialogs::SetPasswordEcho(*pwd);
    // This call replaces the whole set of hints, so the one for hidden text has to be given
    // together with the one for Latin letters.
    pwd->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhHiddenText);
  }
  followKind(cboMainDriver, txtMainDB, QStringLiteral("main.db"));
  followKind(cboPosDriver, txtPosDB, QStringLiteral("pos.db"));
  // The numbers 0, 1 and 2 are the positions of the buttons in the array Form_Load uses. Changing
  // the choice fires toggled for two buttons, and the test lets only the newly checked one write.
  // The global changes at once; cmdSave_Click later stores it.
  connect(optCst1, &QRadioButton::toggled, this, [](bool on) { if (on) giOrvSetCstIrt = 0; });
  connect(optCst2, &QRadioButton::toggled, this, [](bool on) { if (on) giOrvSetCstIrt = 1; });
  connect(optCst3, &QRadioButton::toggled, this, [](bool on) { if (on) giOrvSetCstIrt = 2; });
}

// Runs inside QDialog::setVisible, so on the first show loaded_ is still false and the size is
// settled before Form_Load starts. The size only grows here, and shows after the load keep the
// size the window has.
void frmDBSet::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (!loaded_) {
    // The load may stop at a box about a failed connection: the form must have its size
    // before that, not the few pixels it has before its first layout.
    if (QLayout *l = layout()) l->activate();
    resize(size().expandedTo(sizeHint()));
  }
}

void frmDBSet::setVisible(bool visible) {
  QDialog::setVisible(visible);
  // The load waits for the name page of the web server in a local event loop. Run from the
  // show event, that loop came before the window was put on the screen, and on an X server
  // without a window manager the window stayed at the size it was made with, an empty box.
  if (visible && !loaded_ && isVisible()) Form_Load();
}

// QDialog would close on Escape without a question. Here plain Escape asks first and rejects only
// on yes; other keys, and Escape with a modifier, keep the QDialog behaviour.
void frmDBSet::keyPressEvent(QKeyEvent *event) {
  if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
    QDialog::keyPressEvent(event);
    return;
  }
  event->accept();
  if (dialogs::AskYesNo(QStringLiteral("* 저장하지 않고 프로그램을 종료할까요 ?"), windowTitle()))
    reject();
}

void frmDBSet::Form_Load() {
  // Set before anything else, because the load can run a local event loop: a second setVisible
  // arriving during it must not start another load.
  loaded_ = true;
  LoadPosSettings();
  ConnParts work;
  if (!gsSetMainDB.isEmpty()) {
    work = splitConnection(gsSetMainDB);
    // The kind is set before the name because changing it runs the handler that fills or clears
    // the name box. The saved name, written afterwards, has the last word. The POS boxes below
    // keep the same order.
    cboMainDriver->setCurrentText(work.driver);
    txtMainServer->setText(work.server);
    txtMainDB->setText(work.database);
    txtMainUID->setText(work.uid);
    txtMainPWD->setText(work.pwd);
  }
  // Without a saved POS connection, work still holds the main fields, so the POS boxes start out
  // as a copy of the main ones.
  if (!gsSetPosDB.isEmpty()) work = splitConnection(gsSetPosDB);
  if (complete(work) && !gsSetMainDB.isEmpty()) OpenDbConnection(goDbMain, 0);
  cboPosDriver->setCurrentText(work.driver);
  txtPosServer->setText(work.server);
  txtPosDB->setText(work.database);
  txtPosUID->setText(work.uid);
  txtPosPWD->setText(work.pwd);

  chkCcBcp->setChecked(giSetCcBcp != 0);
  txtOrvID->setText(gsSetID);
  txtOrvPwd->setText(gsSetPWD);
  chkKeyCheck->setChecked(giSetKeyCheck == 1);
  chkHandScaner->setChecked(giSetHandScaner == 1);
  // A stored 0 is shown as 50, so saving without touching the box stores 50.
  txtInterVal->setText(giSetinterval == 0 ? QStringLiteral("50") : QString::number(giSetinterval));
  txtCDCount->setText(gcSetCdCount.ToPlainText());
  chkAutoUpdate->setChecked(giSetAutoUpdate == 1);
  chkNoDate->setChecked(giSetNoDate == 1);
  chkJunPrnNone->setChecked(giSetJunPrnNone == 1);
  chkSale20->setChecked(giSetSale20 == 1);
  chkLog->setChecked(giSetLog == 1);
  chkSound->setChecked(giSetSound == 1);
  chkPrnCom->setChecked(giSetPrnCom == 1);

  chkMultiTable->setChecked(GetRegInt("OrvMultiTable") == 1);
  giOrvSetCstIrt = int16_t(GetRegInt("OrvSetCstIrt"));
  QRadioButton *opts[] = {optCst1, optCst2, optCst3};
  // The range test guards the array index. A value outside 0 to 2 leaves all three buttons
  // unchecked and stays in the global, so saving writes it back unchanged unless a button is
  // chosen.
  if (giOrvSetCstIrt >= 0 && giOrvSetCstIrt <= 2) opts[giOrvSetCstIrt]->setChecked(true);
}

QString frmDBSet::MainText() const {
  return db::BuildConnectionText(txtMainServer->text(), cboMainDriver->currentText(),
                                 txtMainUID->text(), txtMainPWD->text(), txtMainDB->text());
}

QString frmDBSet::PosText() const {
  return db::BuildConnectionText(txtPosServer->text(), cboPosDriver->currentText(),
                                 txtPosUID->text(), txtPosPWD->text(), txtPosDB->text());
}

void frmDBSet::cmdSave_Click() {
  // Checked before any global is assigned, so a refused value changes nothing and the dialog stays
  // open. The limit is that of the 16-bit setting: 40000 would turn into -25536 in the cast below.
  const qint64 interval = NzCur(txtInterVal->text()).RoundToInt();
  if (interval < 0 || interval > 32767) {
    dialogs::Info(QStringLiteral("* 스캐너 간격은 0 에서 32767 사이입니다 !"),
                  QStringLiteral("입력오류"));
    return;
  }
  gsSetMainDB = MainText();
  gsSetPosDB = PosText();
  giSetinterval = int16_t(interval);
  auto flag = [](QCheckBox *c) { return int16_t(c->isChecked() ? 1 : 0); };
  giSetSound = flag(chkSound);
  giSetAutoUpdate = flag(chkAutoUpdate);
  giSetKeyCheck = flag(chkKeyCheck);
  giSetSale20 = flag(chkSale20);
  gsSetID = txtOrvID->text();
  gsSetPWD = txtOrvPwd->text();
  giSetLog = flag(chkLog);
  giSetPrnCom = flag(chkPrnCom);
  giSetJunPrnNone = flag(chkJunPrnNone);
  giSetNoDate = flag(chkNoDate);
  giSetHandScaner = flag(chkHandScaner);
  giSetCcBcp = flag(chkCcBcp);
  // An option added to this form must be shown in Form_Load, assigned above and listed here. The
  // card message number is absent because CMDSET_Click stores it.
  SavePosSettingsOf({&gsSetMainDB, &gsSetPosDB, &giSetSound, &giSetAutoUpdate, &giSetKeyCheck,
                     &giSetSale20, &gsSetID, &gsSetPWD, &giSetLog, &giSetPrnCom, &giSetJunPrnNone,
                     &giSetNoDate, &giSetHandScaner, &giSetinterval, &giSetCcBcp});
  // These two options go through the registry functions, after the terminal settings have been
  // handed over for saving. A database error is reported but does not keep the dialog open: it
  // still closes as accepted. If the first write throws, the second is not tried.
  try {
    SetRegistry("OrvSetCstIrt", giOrvSetCstIrt);
    SetRegistry("OrvMultiTable", chkMultiTable->isChecked() ? 1 : 0);
  } catch (const db::DbError &e) {
    ReportError(e, {}, e.Description);
  }
  accept();
}

// Stores this one number at once, without the other edits and without closing the dialog. A number
// typed but not confirmed with this button is not stored by cmdSave_Click.
void frmDBSet::CMDSET_Click() {
  gcSetCdCount = NzCur(txtCDCount->text());
  SavePosSettingsOf({&gcSetCdCount});
}

bool frmDBSet::AskSettingsPassword() {
  auto answer = dialogs::PasswordBox(QStringLiteral("설정 비밀번호를 입력하세요"),
                                  QStringLiteral("설정 비밀번호 입력"), "0");
  // The answer is tested before it is dereferenced, so a missing answer ends in the same message
  // as a wrong one.
  if (answer && *answer == kSettingsPassword) return true;
  dialogs::Info(QStringLiteral("설정 비밀번호가 일치하지 않습니다."),
                QStringLiteral("설치비밀번호 불일치!"));
  return false;
}

void frmDBSet::cmdConfig_Click() {
  if (!AskSettingsPassword()) return;
  // The form lives on the stack, so it must run modally: it is destroyed when this method returns.
  // The boxes of this dialog are not reloaded afterwards.
  frmConfig form(this);
  dialogs::ShowModal(form);
}

// Creates the POS database named in the boxes, saved or not, and leaves the stored settings alone.
// Required boxes are checked in order and the first empty one stops the work; SQLite requires just
// the database name, PostgreSQL also host and user.
void frmDBSet::cmdCreateData_Click() {
  if (!AskSettingsPassword()) return;
  const bool pg = cboPosDriver->currentText() == "PostgreSQL";
  struct Need {
    QLineEdit *box;
    QString message;
    bool needed;
  } needs[] = {
      {txtPosServer, QStringLiteral("컴퓨터명을 입력하세요"), pg},
      {txtPosUID, QStringLiteral("사용자명을 입력하세요"), pg},
      {txtPosDB, QStringLiteral("데이타베이스명을 입력하세요"), true},
  };
  for (const Need &n : needs) {
    if (n.needed && NzStr(n.box->text()).isEmpty()) {
      dialogs::MsgBox(n.message);
      return;
    }
  }
  const QString text = db::BuildConnectionText(
      txtPosServer->text().trimmed(), cboPosDriver->currentText(), txtPosUID->text().trimmed(),
      txtPosPWD->text().trimmed(), txtPosDB->text().trimmed());
  // Held in an optional so that the wait cursor can end before the scope does: each path resets it
  // before a message box can appear.
  std::optional<orv::WaitCursor> busy(std::in_place);
  try {
    // An existing database ends the attempt before anything is created or any connection closed,
    // so its contents are not touched.
    if (db::Connection::DatabaseExists(text)) {
      busy.reset();
      dialogs::MsgBox(QStringLiteral("해당파일이 존재합니다..확인후 다시하세요!"));
      return;
    }
    db::Connection::CreateDatabase(text);
    // The new database gets its tables at once, the same way a login makes them.
    CreateSchemaOn(text);
    // Both global connections are closed after success and after a database error, including the
    // main one if Form_Load opened it.
    goDbMain.Close();
    goDbPos.Close();
    busy.reset();
  } catch (const db::DbError &e) {
    busy.reset();
    goDbMain.Close();
    goDbPos.Close();
    ReportError(e, QStringLiteral("데이타베이스생성오류!"),
                "Error: " + QString::number(e.Number) + " " + e.Description);
  }
}
