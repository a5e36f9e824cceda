/*
 * Builds the settings dialog in code, fills it once when it is first shown, and on save takes it
 * back into the global settings and the settings file. BuildForm makes, lays out and connects the
 * widgets, and Form_Load loads the settings before the boxes are filled. cmdSave_Click finishes
 * the focused box, reads the screen, adds the device values and writes, and a failure at either
 * the reading or the writing keeps the dialog open. Device boxes and DeviceKeys() are matched by
 * position. The two floating panels stand outside the form's layout, so PlacePanels has to run
 * after a toggle or a resize.
 */
#include "settings/frmSetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/application.h"
#include "core/connections.h"
#include "core/db_words.h"
#include "core/pos_settings.h"
#include "customer/onemoa.h"
#include "display/PcAnyFrm.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "print/basPrinter.h"
#include "settings/setup_parts.h"
#include "settings/van_defaults.h"

using namespace orv;

// The order of the rows matters: BuildForm appends one box per row to DeviceBoxes, and Form_Load
// and DeviceValues find the key of box i at row i. The list is built anew at each call, so it must
// return the same rows every time. Labels are read as UTF-8 and keys as Latin-1, so a key has to
// stay plain ASCII.
QList<DeviceKey> DeviceKeys() {
  return {
      {kPrnDeviceKey, "프린터 장치"},
      {web::kWebServerKey, "웹서버"},
      {kUpdaterPathKey, "업데이트 프로그램"},
      {"gsSetVanAgent", "카드 에이전트"},
      {display::kRemoteTvKey, "원격지원 TeamViewer"},
      {display::kRemoteTvSetupKey, "원격지원 TV13 설치"},
      {display::kRemoteZookKey, "원격지원 Zook"},
      {onemoa::kServerKey, "원모아 서버"},
  };
}

namespace {

// The parent given here is only the first owner. Adding the box to a layout inside another frame
// moves it to that frame, which then deletes it.
QLineEdit *edit(QWidget *parent, const char *name) {
  auto *e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

QCheckBox *check(QWidget *parent, const QString &caption, const char *name) {
  auto *c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  return c;
}

QPushButton *button(QWidget *parent, const QString &caption, const char *name) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in an entry box
  // could press one of them. Switching that off keeps Enter from starting a save, a deletion or a
  // connection test by accident.
  b->setAutoDefault(false);
  return b;
}

QGroupBox *frame(QWidget *parent, const QString &caption, int index) {
  auto *g = new QGroupBox(caption, parent);
  g->setObjectName(QStringLiteral("Frame1_%1").arg(index));
  return g;
}

// An option array as a button group whose ids are the Indexes; laid out in `order`,
// `perRow` to a row.
QButtonGroup *options(QWidget *parent, QGridLayout *grid, const char *name,
                      const QStringList &captions, int perRow, QList<int> order = {}) {
  // The group is exclusive by Qt's default, so checking one option clears the one before. It draws
  // nothing itself; the radio buttons belong to the frame and sit in the caller's grid.
  auto *g = new QButtonGroup(parent);
  g->setObjectName(name);
  // Without an order the options stand as their captions do. A given order must hold valid caption
  // indexes, and an index left out gets no button.
  if (order.isEmpty())
    for (int i = 0; i < captions.size(); ++i) order << i;
  int at = 0;
  for (int i : order) {
    auto *r = new QRadioButton(captions[i], parent);
    r->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
    // The id is the caption's index and not its place on the screen, so options can be moved about
    // without changing the value that stands for them.
    g->addButton(r, i);
    // Position at runs row by row: with three to a row, the fifth button (at = 4) goes to row 1,
    // column 1.
    grid->addWidget(r, at / perRow, at % perRow);
    ++at;
  }
  return g;
}

}  // namespace

// Only the widgets are made here. Their values come with the first show event, so code that reads
// the boxes before that must call Form_Load itself.
frmSetup::frmSetup(QWidget *parent) : QDialog(parent) {
  setObjectName("frmSetup");
  setWindowTitle(QStringLiteral("포스 설정 작업"));
  BuildForm();
}

// The screen's own main-database connection must not outlive the dialog, whichever way it was
// closed.
frmSetup::~frmSetup() { CloseMainDb(); }

void frmSetup::BuildForm() {
  // Connection groups.
  auto driver = [this](const char *name) {
    auto *c = new QComboBox(this);
    c->setObjectName(name);
    // The texts are more than labels: the connection test passes the current one on as the driver
    // name, so a changed caption changes what BuildConnectionText receives.
    c->addItems({"SQLite", "PostgreSQL"});
    return c;
  };
  cboMainDriver = driver("cboMainDriver");
  cboPosDriver = driver("cboPosDriver");
  txtMainServer = edit(this, "txtMainServer");
  txtMainDB = edit(this, "txtMainDB");
  txtMainUID = edit(this, "txtMainUID");
  txtMainPWD = edit(this, "txtMainPWD");
  txtPosServer = edit(this, "txtPosServer");
  txtPosDB = edit(this, "txtPosDB");
  txtPosUID = edit(this, "txtPosUID");
  txtPosPWD = edit(this, "txtPosPWD");
  OrvMainCmd = button(this, "?", "OrvMainCmd");
  OrvPosCmd = button(this, "?", "OrvPosCmd");
  // Room for a host with its port or a database file's name.
  const int nameWidth = fontMetrics().horizontalAdvance(QString(20, '0'));
  for (QLineEdit *e : {txtMainServer, txtMainDB, txtMainUID, txtMainPWD, txtPosServer, txtPosDB,
                       txtPosUID, txtPosPWD})
    e->setMinimumWidth(nameWidth);
  // Lays out one connection group for either database. The boxes come in with the dialog as their
  // parent and move into the group box when they join its layout.
  auto connFrame = [this](const QString &caption, int index, QComboBox *drv, QLineEdit *server,
                          QLineEdit *db, QLineEdit *uid, QLineEdit *pwd, QPushButton *test) {
    QGroupBox *g = frame(this, caption, index);
    auto *f = new QFormLayout(g);
    auto *kind = new QHBoxLayout;
    kind->addWidget(drv, 1);
    kind->addWidget(test);
    f->addRow(QStringLiteral("종류"), kind);
    f->addRow(QStringLiteral("컴퓨터명"), server);
    f->addRow(QStringLiteral("데이타명"), db);
    f->addRow(QStringLiteral("사용자명"), uid);
    f->addRow(QStringLiteral("비밀번호"), pwd);
    return g;
  };
  QGroupBox *mainFrame = connFrame(QStringLiteral("메인 DB"), 0, cboMainDriver, txtMainServer,
                                   txtMainDB, txtMainUID, txtMainPWD, OrvMainCmd);
  QGroupBox *posFrame = connFrame(QStringLiteral("POS DB"), 1, cboPosDriver, txtPosServer,
                                  txtPosDB, txtPosUID, txtPosPWD, OrvPosCmd);

  // Basics.
  QGroupBox *basic = frame(this, QStringLiteral("기본 설정"), 2);
  txtPosNo = edit(basic, "txtPosNo");
  txtOrvID = edit(basic, "txtOrvID");
  txtOrvPwd = edit(basic, "txtOrvPwd");
  txtScan = edit(basic, "txtScan");
  txtScanPort = edit(basic, "txtScanPort");
  txtInterVal = edit(basic, "txtInterVal");
  chkScanXonOff = check(basic, QStringLiteral("양방향"), "chkScanXonOff");
  chkHandScaner = check(basic, QStringLiteral("주걱스캐너만 사용"), "chkHandScaner");
  chkKeyCheck = check(basic, QStringLiteral("키보드문제 발생시"), "chkKeyCheck");
  {
    auto *f = new QFormLayout(basic);
    f->addRow(QStringLiteral("계산대번호"), txtPosNo);
    f->addRow(QStringLiteral("아이디"), txtOrvID);
    f->addRow(QStringLiteral("비밀번호"), txtOrvPwd);
    f->addRow(QStringLiteral("스캐너설정"), txtScan);
    auto *port = new QHBoxLayout;
    port->addWidget(txtScanPort, 1);
    port->addWidget(chkScanXonOff);
    f->addRow(QStringLiteral("포트"), port);
    auto *sets = new QGridLayout;
    // The order {1, 0} puts "Events" on the left and "Timer" on the right, while their ids stay 1
    // and 0.
    ScanSetsGrp = options(basic, sets, "chkScanSets", {"Timer", "Events"}, 2, {1, 0});
    f->addRow(QStringLiteral("방식"), sets);
    f->addRow(QStringLiteral("Timer :"), txtInterVal);
    f->addRow(chkHandScaner);
    f->addRow(chkKeyCheck);
  }

  // POS devices.
  QGroupBox *pos = frame(this, QStringLiteral("포스 설정"), 4);
  auto *posGrid = new QVBoxLayout(pos);
  // Each option group in a borderless frame, its caption to the left of its buttons, so
  // the six groups take no caption line each.
  const int captionWidth =
      pos->fontMetrics().horizontalAdvance(QStringLiteral("동전계수기")) + 8;
  // Returns the frame and its empty grid, so the caller can add further rows below the options.
  // Frames stack in posGrid in the order of these calls, and the shared caption width lines up the
  // first column of buttons across them.
  auto group = [&](const QString &caption, int index) {
    auto *g = new QFrame(pos);
    g->setObjectName(QStringLiteral("Frame1_%1").arg(index));
    auto *row = new QHBoxLayout(g);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, g);
    label->setMinimumWidth(captionWidth);
    row->addWidget(label, 0, Qt::AlignTop);
    auto *grid = new QGridLayout;
    row->addLayout(grid, 1);
    posGrid->addWidget(g);
    return std::pair{g, grid};
  };
  {
    auto [g, grid] = group(QStringLiteral("포스"), 6);
    SetPosOpt = options(g, grid, "SetPosOpt",
                        {"일반 PC", "TPS-75II", "VPS-7700", "CPT-1000", "PT-1120", "PT-1110"}, 3);
  }
  {
    auto [g, grid] = group(QStringLiteral("키보드"), 7);
    SetKeyOpt = options(g, grid, "SetKeyOpt",
                        {QStringLiteral("일반 키보드"), QStringLiteral("삼보-84키"),
                         QStringLiteral("청원-80/98키"), QStringLiteral("삼성-98키"),
                         QStringLiteral("삼성-111키")},
                        3);
  }
  txtPrnPort = edit(pos, "txtPrnPort");
  txtPrnWait = edit(pos, "txtPrnWait");
  PrnPortLbl = new QLabel(QStringLiteral("포트"), pos);
  PrnPortLbl->setObjectName("PrnPortLbl");
  PrnPortLbl->setCursor(Qt::PointingHandCursor);
  {
    auto [g, grid] = group(QStringLiteral("프린터"), 8);
    SetPrintOpt = options(g, grid, "SetPrintOpt",
                          {QStringLiteral("없음"), "TPS-200", "TMU-T88II", "STP-131", "WTP-100",
                           "Prinche-III"},
                          3);
    auto *row = new QHBoxLayout;
    row->addWidget(PrnPortLbl);
    row->addWidget(txtPrnPort);
    row->addWidget(new QLabel("Wait", g));
    row->addWidget(txtPrnWait);
    // Six options at three to a row fill rows 0 and 1, so the port and wait boxes take row 2
    // across all three columns. A seventh option would land on this row too, and the row number
    // would have to move.
    grid->addLayout(row, 2, 0, 1, 3);
  }
  txtDisPortNo = edit(pos, "txtDisPortNo");
  {
    auto [g, grid] = group(QStringLiteral("디스플레이"), 9);
    SetDispOpt = options(g, grid, "SetDispOpt",
                         {QStringLiteral("없음"), "CD-7220", "CD-8240", "CD-2532", "USB-COM3",
                          QStringLiteral("LCD 모니터"), QStringLiteral("삼보"), "SD-2000"},
                         3);
    // Eight options at three to a row reach into row 2, so row 3 is the first free one.
    grid->addWidget(new QLabel(QStringLiteral("포트"), g), 3, 0);
    grid->addWidget(txtDisPortNo, 3, 1);
  }
  txtCoinPortNo = edit(pos, "txtCoinPortNo");
  {
    auto [g, grid] = group(QStringLiteral("동전계수기"), 10);
    SetCoinOpt = options(g, grid, "SetCoinOpt",
                         {QStringLiteral("없음"), QStringLiteral("CM-1 (구형)"),
                          QStringLiteral("CM-1 (신형)")},
                         3);
    // The three options fill row 0 alone, which leaves row 1 for the port.
    grid->addWidget(new QLabel(QStringLiteral("포트"), g), 1, 0);
    grid->addWidget(txtCoinPortNo, 1, 1);
  }
  {
    auto [g, grid] = group(QStringLiteral("돈통"), 11);
    SetDrawOpt = options(g, grid, "SetDrawOpt",
                         {QStringLiteral("없음"), QStringLiteral("직접 연결"),
                          QStringLiteral("프린터 연결")},
                         3);
  }
  SetDrawAutoChk = check(pos, QStringLiteral("돈통(자동)"), "SetDrawAutoChk");
  chkCcNot = check(pos, QStringLiteral("자동 CC 안함"), "chkCcNot");
  posGrid->addWidget(SetDrawAutoChk);
  posGrid->addWidget(chkCcNot);

  // The card network.
  QGroupBox *card = frame(this, QStringLiteral("카드 설정"), 5);
  auto *cardLayout = new QVBoxLayout(card);
  {
    auto *g = new QGroupBox(card);
    g->setObjectName("Frame1_12");
    g->setFlat(true);
    auto *grid = new QGridLayout(g);
    grid->setContentsMargins(0, 0, 0, 0);
    // The order lists id 3, "사용 안함", first and the rest by number. These ids go into giSetVan and
    // select the network's defaults, so insert new captions at the end and leave the existing ones
    // at their index.
    SetVanOpt = options(g, grid, "SetVanOpt",
                        {"?", "KiCC", "?", QStringLiteral("사용 안함"), QStringLiteral("퍼스트데이터"),
                         QStringLiteral("스마트로"), "?", "?", "?", QStringLiteral("나이스"), "KIS"},
                        4, {3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10});
    SetVanDanChk = check(g, "KiS-SP100", "SetVanDanChk");
    SetVanDanChk->setToolTip(QStringLiteral("외부서명용 ( 사용안함 )"));
    // Eleven options at four to a row end at row 2, column 2, so the check box takes the last free
    // cell of that row. A twelfth option would collide with it.
    grid->addWidget(SetVanDanChk, 2, 3);
    cardLayout->addWidget(g);
  }
  txtCDCount = edit(card, "txtCDCount");
  txtDanNo = edit(card, "txtDanNo");
  txtDanNo->setToolTip(QStringLiteral("제품일련번호"));
  txtServerIP = edit(card, "txtServerIP");
  txtPortNo = edit(card, "txtPortNo");
  chkSignPad = check(card, QStringLiteral("싸인패드사용"), "chkSignPad");
  chkSignPad->setToolTip(QStringLiteral("현금영수증-KeyIn용 ( KiS-SP100 )"));
  txtSignPortNo = edit(card, "txtSignPortNo");
  chkSign0 = check(card, "Sign0", "chkSign0");
  IpPortCmd = button(card, "IP,Port", "IpPortCmd");
  CardTableCmd = button(card, QStringLiteral("카드사 테이블생성"), "CardTableCmd");
  {
    auto *f = new QFormLayout;
    auto *cd = new QHBoxLayout;
    cd->addWidget(txtCDCount);
    auto *warn = new QLabel(QStringLiteral("* 임의 변경시 카드승인 문제발생 !"), card);
    warn->setObjectName("lblCdWarn");
    warn->setStyleSheet(QStringLiteral("color: red"));
    cd->addWidget(warn);
    f->addRow(QStringLiteral("카드전문번호"), cd);
    f->addRow(QStringLiteral("단말기"), txtDanNo);
    auto *ip = new QHBoxLayout;
    ip->addWidget(txtServerIP);
    ip->addWidget(new QLabel("PORT", card));
    ip->addWidget(txtPortNo);
    ip->addWidget(IpPortCmd);
    f->addRow("IP", ip);
    auto *sign = new QHBoxLayout;
    sign->addWidget(chkSignPad);
    sign->addWidget(new QLabel(QStringLiteral("포트"), card));
    sign->addWidget(txtSignPortNo);
    sign->addWidget(chkSign0);
    f->addRow(sign);
    f->addRow(CardTableCmd);
    cardLayout->addLayout(f);
  }
  FdwFme = new QGroupBox(QStringLiteral("퍼스트데이터"), card);
  FdwFme->setObjectName("FdwFme");
  FdwStartCmd = button(FdwFme, QStringLiteral("Win4POS구동"), "FdwStartCmd");
  FdwEndCmd = button(FdwFme, QStringLiteral("Win4POS종료"), "FdwEndCmd");
  FdwSetsCmd = button(FdwFme, QStringLiteral("장치설정"), "FdwSetsCmd");
  FdwPosCmd = button(FdwFme, QStringLiteral("POS인증"), "FdwPosCmd");
  FdwReaderCmd = button(FdwFme, QStringLiteral("리더기무결성"), "FdwReaderCmd");
  {
    auto *l = new QGridLayout(FdwFme);
    QPushButton *all[] = {FdwStartCmd, FdwEndCmd, FdwSetsCmd, FdwPosCmd, FdwReaderCmd};
    for (int i = 0; i < 5; ++i) l->addWidget(all[i], i / 3, i % 3);
  }
  cardLayout->addWidget(FdwFme);

  // Others.
  QGroupBox *other = frame(this, QStringLiteral("기타 설정"), 3);
  txtSaupNo = edit(other, "txtSaupNo");
  chkCcBcp = check(other, "CC+", "chkCcBcp");
  chkCstAll = check(other, QStringLiteral("전체고객"), "chkCstAll");
  {
    auto *f = new QFormLayout(other);
    f->addRow(QStringLiteral("사업자등록번호"), txtSaupNo);
    auto *row = new QHBoxLayout;
    row->addWidget(chkCcBcp);
    row->addWidget(chkCstAll);
    f->addRow(row);
  }

  // This PC's devices.
  auto *devices = new QGroupBox(QStringLiteral("이 PC 장치"), this);
  devices->setObjectName("DeviceFme");
  {
    auto *f = new QFormLayout(devices);
    for (const DeviceKey &d : DeviceKeys()) {
      QLineEdit *e = edit(devices, d.key);
      // Appended in the order of DeviceKeys(), which is what lets the later loops pair boxes and
      // keys by index alone.
      DeviceBoxes << e;
      f->addRow(QString::fromUtf8(d.label), e);
    }
  }

  // Printer-port panel, device help, buttons.
  PrnPortPnl = new QFrame(this);
  PrnPortPnl->setObjectName("PrnPortPnl");
  PrnPortPnl->setAutoFillBackground(true);
  PrnPortPnl->setStyleSheet(QStringLiteral("QFrame#PrnPortPnl { background: rgb(255,255,128); }"));
  {
    auto *l = new QVBoxLayout(PrnPortPnl);
    const char *ports[] = {"LPT1", "LPT2", "COM1", "COM2", "COM3", "COM4",
                           "COM5", "COM6", "COM7", "COM8"};
    for (int i = 1; i <= 10; ++i) {
      // Buttons are numbered from 1 because 0 is the close button's index, hence ports[i - 1]. The
      // temporary name lives until the call ends, and button() has copied it into the object name
      // by then.
      QPushButton *b = button(PrnPortPnl, ports[i - 1],
                              QStringLiteral("PrnLptComBtn_%1").arg(i).toLatin1().constData());
      // The number is captured by value, since the loop variable is gone by the time the button is
      // clicked.
      connect(b, &QPushButton::clicked, this, [this, i] { PrnLptComBtn_Click(i); });
      l->addWidget(b);
    }
    QPushButton *close = button(PrnPortPnl, QStringLiteral("닫기"), "PrnLptComBtn_0");
    connect(close, &QPushButton::clicked, this, [this] { PrnLptComBtn_Click(0); });
    l->addWidget(close);
  }
  // An explicit hide is needed, because showing a dialog also shows those children that were not
  // hidden on purpose. The help box below is hidden for the same reason.
  PrnPortPnl->hide();

  JangbiFme = new QGroupBox(QStringLiteral("장비정보"), this);
  JangbiFme->setObjectName("JangbiFme");
  JangbiLbl = new QLabel(JangbiFme);
  JangbiLbl->setObjectName("JangbiLbl");
  JangbiLbl->setTextInteractionFlags(Qt::TextSelectableByMouse);
  (new QVBoxLayout(JangbiFme))->addWidget(JangbiLbl);
  // The box stands over other controls, which would show through it without a filled background.
  JangbiFme->setAutoFillBackground(true);
  JangbiFme->hide();
  JangbiCmd = button(this, "?", "JangbiCmd");
  // A "?" needs no more than a square.
  for (QPushButton *b : {OrvMainCmd, OrvPosCmd, JangbiCmd})
    b->setMaximumWidth(b->sizeHint().height() + 8);

  cmdExit = button(this, QStringLiteral("취소"), "cmdExit");
  cmdSave = button(this, QStringLiteral("저장후 종료"), "cmdSave");
  PcSaveCmd = button(this, QStringLiteral("메인DB로저장"), "PcSaveCmd");
  PcLoadCmd = button(this, QStringLiteral("메인DB에서가져옴"), "PcLoadCmd");
  PcDeltCmd = button(this, QStringLiteral("메인DB삭제"), "PcDeltCmd");

  // Three columns that fit a 1024 × 768 screen; the port panel and the device help open
  // over the form (PlacePanels) and never widen it.
  auto column = [](std::initializer_list<QWidget *> frames) {
    auto *c = new QVBoxLayout;
    for (QWidget *w : frames) c->addWidget(w);
    // The stretch takes the spare height, so the frames keep to the top of their column instead of
    // spreading out.
    c->addStretch();
    return c;
  };
  auto *columns = new QHBoxLayout;
  columns->addLayout(column({basic, mainFrame, posFrame}), 5);
  columns->addLayout(column({pos, other}), 6);
  columns->addLayout(column({card, devices}), 6);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(JangbiCmd);
  buttons->addWidget(PcSaveCmd);
  buttons->addWidget(PcLoadCmd);
  buttons->addWidget(PcDeltCmd);
  buttons->addStretch();
  buttons->addWidget(cmdSave);
  buttons->addWidget(cmdExit);
  auto *main = new QVBoxLayout(this);
  main->setContentsMargins(6, 6, 6, 6);
  main->addLayout(columns);
  main->addLayout(buttons);

  // Entry properties (the leave rules are in the field rules' file).
  for (QLineEdit *pwd : {txtMainPWD, txtPosPWD, txtOrvPwd}) {
    dialogs::SetPasswordEcho(*pwd);
    pwd->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhHiddenText);
  }
  for (QLineEdit *latin : {txtOrvID, txtCDCount})
    latin->setInputMethodHints(Qt::ImhLatinOnly);
  // This also limits the leave rule of the box: it accepts numbers up to 9999, but three
  // characters allow no more than 999.
  txtPosNo->setMaxLength(3);
  // The search finds only the boxes that exist at this moment, at any depth. A box created later
  // would get neither focus colour nor leave rule, so this has to stay after the last edit() call.
  for (QLineEdit *e : findChildren<QLineEdit *>()) e->installEventFilter(this);
  // A QLabel has no clicked signal, so the filter turns a mouse press on it into PrnPortLbl_Click.
  PrnPortLbl->installEventFilter(this);

  connect(cmdSave, &QPushButton::clicked, this, &frmSetup::cmdSave_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmSetup::cmdExit_Click);
  // A change of option signals twice, once for the button going off and once for the one coming
  // on; going from 3 to 4, only the call for 4 passes. Unlike clicked, this signal also comes when
  // code checks a button, so giSetVan and the First Data frame follow then too.
  connect(SetVanOpt, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) SetVanOpt_Click(id);
  });
  // The global changes as soon as the box is toggled, by hand or by code, and does not wait for
  // the save.
  connect(SetVanDanChk, &QCheckBox::toggled, this,
          [](bool on) { giSetVanDan = on ? 1 : 0; });
  connect(IpPortCmd, &QPushButton::clicked, this, &frmSetup::IpPortCmd_Click);
  connect(CardTableCmd, &QPushButton::clicked, this, &frmSetup::CardTableCmd_Click);
  connect(OrvMainCmd, &QPushButton::clicked, this, &frmSetup::OrvMainCmd_Click);
  connect(OrvPosCmd, &QPushButton::clicked, this, &frmSetup::OrvPosCmd_Click);
  connect(JangbiCmd, &QPushButton::clicked, this, &frmSetup::JangbiCmd_Click);
  connect(FdwStartCmd, &QPushButton::clicked, this, &frmSetup::FdwStartCmd_Click);
  connect(FdwEndCmd, &QPushButton::clicked, this, &frmSetup::FdwEndCmd_Click);
  connect(FdwSetsCmd, &QPushButton::clicked, this, &frmSetup::FdwSetsCmd_Click);
  connect(FdwPosCmd, &QPushButton::clicked, this, &frmSetup::FdwPosCmd_Click);
  connect(FdwReaderCmd, &QPushButton::clicked, this, &frmSetup::FdwReaderCmd_Click);
  connect(PcSaveCmd, &QPushButton::clicked, this, &frmSetup::PcSaveCmd_Click);
  connect(PcLoadCmd, &QPushButton::clicked, this, &frmSetup::PcLoadCmd_Click);
  connect(PcDeltCmd, &QPushButton::clicked, this, &frmSetup::PcDeltCmd_Click);
}

void frmSetup::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Hiding and showing the dialog again sends another show event. The flag keeps that from
  // overwriting what was typed with the stored values.
  if (!loaded_) Form_Load();
}

void frmSetup::Form_Load() {
  // Set before the loading starts, so a show event arriving during it does not start a second one.
  loaded_ = true;
  restart_ = 0;
  LoadPosSettings();
  ShowSetupValues();
  // The device boxes are filled straight from the settings store, by key, and not from the
  // globals.
  for (int i = 0; i < DeviceBoxes.size(); ++i)
    DeviceBoxes[i]->setText(
        settings_store::GetSetting(QString::fromLatin1(DeviceKeys()[i].key)).trimmed());
  ShowDeviceHelp();
}

// Returns a pair for every row, also for an empty box, whose value is then an empty text. Blanks
// around a value are dropped, just as they are on loading.
QList<QPair<QString, QString>> frmSetup::DeviceValues() const {
  QList<QPair<QString, QString>> out;
  for (int i = 0; i < DeviceBoxes.size(); ++i)
    out.append({QString::fromLatin1(DeviceKeys()[i].key), DeviceBoxes[i]->text().trimmed()});
  return out;
}

// Keys that PosSettingKeyNamed does not know are skipped here; they reach the file only through
// the list that cmdSave_Click passes to SavePosSettings.
void frmSetup::TakeDeviceValues() {
  // A device key of the settings set goes into its global too, so that the save writes
  // the box and not the value loaded.
  for (const auto &[key, value] : DeviceValues())
    if (const PosSettingKey *k = PosSettingKeyNamed(key)) k->Load(value);
}

void frmSetup::cmdSave_Click() {
  // A save can start while a box still has the focus, and that box's leave rule has not run yet.
  // Running it first means the cleaned value is the one read.
  LeaveFocusedBox();
  if (!ReadSetupValues()) return;
  TakeDeviceValues();
  // By now the globals already hold the screen's values. If the write fails they keep them, the
  // dialog stays open and endRequested_ is not set, so the save can be tried again.
  if (!SavePosSettings(DeviceValues())) {
    dialogs::Info(QStringLiteral("설정 파일에 쓸 수 없습니다 : ") + settings_store::FilePath(),
                  windowTitle());
    return;
  }
  endRequested_ = true;
  accept();
}

void frmSetup::cmdExit_Click() {
  // A restart_ other than 0 means that leaving without a save must still end the program.
  if (restart_ != 0) endRequested_ = true;
  // The base version is named on purpose: this class's reject() calls cmdExit_Click, so a plain
  // reject() here would recurse without end.
  QDialog::reject();
}

// Escape and the window's close button arrive here, so they follow the same rule as "취소".
void frmSetup::reject() { cmdExit_Click(); }

// giSetVan takes the index passed in, but the First Data frame follows the button that is really
// checked, where id 4 is "퍼스트데이터". The two agree when the call comes from the group's signal; a
// direct call should check the button first.
void frmSetup::SetVanOpt_Click(int index) {
  giSetVan = int16_t(index);
  FdwFme->setEnabled(SetVanOpt->checkedId() == 4);
}

void frmSetup::IpPortCmd_Click() {
  const settings::VanDefaults *d = settings::VanDefaultsOf(giSetVan);
  // A network without an entry in the defaults leaves the boxes untouched. Within an entry, a null
  // text likewise leaves its own box as it is, so a value typed there survives.
  if (!d) return;
  auto fill = [](QLineEdit *box, const char *text) {
    if (text) box->setText(QString::fromLatin1(text));
  };
  fill(txtDanNo, d->danNo);
  fill(txtServerIP, d->ip);
  fill(txtPortNo, d->port);
}

void frmSetup::JangbiCmd_Click() {
  // isHidden() tells whether the panel itself was hidden, whatever the state of the dialog, so the
  // toggle does not depend on the form being on screen.
  JangbiFme->setVisible(JangbiFme->isHidden());
  PlacePanels();
}

void frmSetup::PrnPortLbl_Click() {
  PrnPortPnl->setVisible(PrnPortPnl->isHidden());
  // Placing comes after showing because PlacePanels skips a hidden panel.
  PlacePanels();
}

void frmSetup::PlacePanels() {
  // Pending layout changes are carried out first; otherwise the label and the save button could
  // still report old positions.
  if (QLayout *l = layout()) l->activate();
  const QRect area = rect().adjusted(4, 4, -4, -4);
  if (area.isEmpty()) return;  // not laid out yet: the first resize places them
  auto place = [&](QWidget *panel, QPoint at) {
    if (panel->isHidden()) return;
    // The size is limited to the area before the position is worked out. That keeps the upper
    // limit of each clamp at or above the lower one, which std::clamp requires.
    panel->resize(panel->sizeHint().boundedTo(area.size()));
    // QRect::right() is the last pixel inside, hence the + 1. In a form 1000 wide the area runs
    // from 4 to 995; a panel 300 wide may start at 696 at most and then ends exactly at 995.
    at.setX(std::clamp(at.x(), area.left(), area.right() + 1 - panel->width()));
    at.setY(std::clamp(at.y(), area.top(), area.bottom() + 1 - panel->height()));
    panel->move(at);
    panel->raise();
  };
  // The ports drop below their label; the help stands above the buttons at the right.
  place(PrnPortPnl, PrnPortLbl->mapTo(this, QPoint(0, PrnPortLbl->height())));
  // The position depends on the size the panel is about to get, so the same limit is applied here
  // as in place(). With the save button's top at 700 and a height of 200, the help starts at 496
  // and leaves four pixels free above the button.
  const QSize help = JangbiFme->sizeHint().boundedTo(area.size());
  place(JangbiFme, QPoint(area.right() + 1 - help.width(),
                          cmdSave->mapTo(this, QPoint(0, 0)).y() - 4 - help.height()));
}

// Keeps an open panel inside the form as its size changes, and places one that was opened before
// the form had a size.
void frmSetup::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  PlacePanels();
}

// The panel closes for any index, so 0, the close button, does just that and changes nothing else.
// Index 3 gives kPorts[2], "COM1"; this list must keep the order of the captions in BuildForm, or
// a button would enter another port than it shows.
void frmSetup::PrnLptComBtn_Click(int index) {
  PrnPortPnl->hide();
  if (index < 1 || index > 10) return;
  static const char *kPorts[] = {"LPT1", "LPT2", "COM1", "COM2", "COM3",
                                 "COM4", "COM5", "COM6", "COM7", "COM8"};
  txtPrnPort->setText(QString::fromLatin1(kPorts[index - 1]));
  txtPrnPort->setFocus();
}

// This only reports. The connection, restart_ and endRequested_ stay as they are, so what happens
// next is up to the caller.
void frmSetup::ShowDbError(const db::DbError &e, bool inOpen) {
  // An open that failed is said in words over the driver's number and reason, which tell a
  // wrong password or a missing database from a server that is down.
  if (inOpen)
    ReportError(e, windowTitle(), DbOpenFailureText(e, QStringLiteral("메인 데이터베이스를 열지"), true));
  else
    ReportError(e, windowTitle());
}
