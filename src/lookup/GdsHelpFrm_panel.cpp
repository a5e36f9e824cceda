// The goods dialog's condition panel: name, spec and barcode words, the number range, the
// purchase partner, three departments, the flag groups and the recent-trade period.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/byte_text.h"
#include "core/globals.h"
#include "core/text_format.h"
#include "core/values.h"
#include "lookup/GdsHelpFrm.h"
#include "lookup/help_forms.h"
#include "lookup/help_globals.h"
#include "lookup/lookup_common.h"
#include "platform/keys.h"
#include "platform/list_grid.h"
#include "platform/wait_cursor.h"

using namespace orv;
using namespace orv::lookup;

namespace {

// Builds the condition panel and keeps its boxes, cond_ and the looked-up partner and department
// keys in step. A box that is left goes through leaveBox, which normalises the text, copies the
// boxes to cond_ with ReadGdsConditions, writes them back with ShowGdsConditions and then looks up
// the key and name for a partner or department number. ConfirmConditions runs the list query from
// cond_ without reading the boxes, so a box still being edited must be left first. The pick
// methods borrow the global help variables for a nested lookup and put them back afterwards.
QPushButton *labelButton(QWidget *parent, const char *name, const QString &caption,
                         const char *bg) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // In a QDialog, Enter can press an auto-default button, but panelKey uses Enter to step between
  // boxes.
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::NoFocus);
  if (bg) b->setStyleSheet(QString("background: %1;").arg(bg));
  return b;
}

QLineEdit *box(QWidget *parent, const char *name) {
  auto *e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setStyleSheet("background: #FFFFFF;");
  return e;
}

// A number's box text: empty for 0.
QString boxText(qint64 v) { return v == 0 ? QString() : QString::number(v); }

qint64 wholeOf(const QString &text) { return NzCur(TrimBlanks(text)).raw() / Currency::kScale; }

}  // namespace

void GdsHelpFrm::buildPanel(QWidget *host) {
  GdsSetFme = new QFrame(host);
  GdsSetFme->setObjectName("GdsSetFme");
  GdsSetFme->setFrameShape(QFrame::Box);
  GdsSetFme->setStyleSheet("#GdsSetFme { background: #C0C0FF; }");
  auto *pl = new QGridLayout(GdsSetFme);
  pl->addWidget(new QLabel("조회조건", GdsSetFme), 0, 0, 1, 4);

  GdsSetGNhelpCmd = labelButton(GdsSetFme, "GdsSetGNhelpCmd", "상품명", "#FF8080");
  GdsSetGnameTxt = box(GdsSetFme, "GdsSetGnameTxt");
  GdsSetGname1Txt = box(GdsSetFme, "GdsSetGname1Txt");
  pl->addWidget(GdsSetGNhelpCmd, 1, 0);
  pl->addWidget(GdsSetGnameTxt, 1, 1, 1, 2);
  pl->addWidget(GdsSetGname1Txt, 1, 3, 1, 2);

  GdsSetGKhelpCmd = labelButton(GdsSetFme, "GdsSetGKhelpCmd", "규격", "#FFC0C0");
  GdsSetGkygTxt = box(GdsSetFme, "GdsSetGkygTxt");
  pl->addWidget(GdsSetGKhelpCmd, 2, 0);
  pl->addWidget(GdsSetGkygTxt, 2, 1, 1, 2);

  GdsSetGBhelpCmd = labelButton(GdsSetFme, "GdsSetGBhelpCmd", "바코드", "#80FFFF");
  GdsSetGbarTxt = box(GdsSetFme, "GdsSetGbarTxt");
  BarSizeLbl = new QLabel(GdsSetFme);
  BarSizeLbl->setObjectName("BarSizeLbl");
  pl->addWidget(GdsSetGBhelpCmd, 3, 0);
  pl->addWidget(GdsSetGbarTxt, 3, 1, 1, 2);
  pl->addWidget(BarSizeLbl, 3, 3);

  GdsSetGnoCmd = labelButton(GdsSetFme, "GdsSetGnoCmd", "No", "#80FF80");
  GdsSetGno1Txt = box(GdsSetFme, "GdsSetGno1Txt");
  GdsSetGno2Txt = box(GdsSetFme, "GdsSetGno2Txt");
  pl->addWidget(GdsSetGnoCmd, 4, 0);
  pl->addWidget(GdsSetGno1Txt, 4, 1);
  pl->addWidget(new QLabel("~", GdsSetFme), 4, 2, Qt::AlignCenter);
  pl->addWidget(GdsSetGno2Txt, 4, 3);

  GdsSetThelpCmd = labelButton(GdsSetFme, "GdsSetThelpCmd", "매입처", "#8080FF");
  GdsSetTnoTxt = box(GdsSetFme, "GdsSetTnoTxt");
  GdsSetTnameTxt = box(GdsSetFme, "GdsSetTnameTxt");
  GdsSetTnameTxt->setReadOnly(true);
  GdsSetTnameTxt->setFocusPolicy(Qt::NoFocus);
  pl->addWidget(GdsSetThelpCmd, 5, 0);
  pl->addWidget(GdsSetTnoTxt, 5, 1);
  pl->addWidget(GdsSetTnameTxt, 5, 2, 1, 3);

  const char *deptNames[] = {"GdsSetB1helpCmd", "GdsSetB2helpCmd", "GdsSetB3helpCmd"};
  const char *nameBoxes[] = {"GdsSetB1nameTxt", "GdsSetB2nameTxt", "GdsSetB3nameTxt"};
  QPushButton *deptCmds[3];
  QLineEdit *deptNameBoxes[3];
  for (int d = 0; d < 3; ++d) {
    deptCmds[d] = labelButton(GdsSetFme, deptNames[d], QString("부문%1").arg(d + 1), nullptr);
    pl->addWidget(deptCmds[d], 6 + d, 0);
    for (int l = 0; l < 3; ++l) {
      auto *b = box(GdsSetFme, "GdsSetB1noTxt");
      // The nine boxes share one object name, so this index tells them apart: department * 3 +
      // level, both from 0. Index 5 is the third level of department 2. The limits, lookups and
      // key steps all work from it.
      b->setProperty("index", d * 3 + l);
      GdsSetB1noTxt[d * 3 + l] = b;
      pl->addWidget(b, 6 + d, 1 + l);
    }
    deptNameBoxes[d] = box(GdsSetFme, nameBoxes[d]);
    deptNameBoxes[d]->setReadOnly(true);
    deptNameBoxes[d]->setFocusPolicy(Qt::NoFocus);
    pl->addWidget(deptNameBoxes[d], 6 + d, 4);
  }
  GdsSetB1helpCmd = deptCmds[0];
  GdsSetB2helpCmd = deptCmds[1];
  GdsSetB3helpCmd = deptCmds[2];
  GdsSetB1nameTxt = deptNameBoxes[0];
  GdsSetB2nameTxt = deptNameBoxes[1];
  GdsSetB3nameTxt = deptNameBoxes[2];

  GdsSeltChk = new QCheckBox("분류", GdsSetFme);
  GdsSeltChk->setObjectName("GdsSeltChk");
  GdsSeltChk->setFocusPolicy(Qt::NoFocus);
  pl->addWidget(GdsSeltChk, 9, 0);
  // Fills the member array passed in as opts. The button ids 0, 1, 2 follow the all, on, off order
  // of Selt1 to Selt3 in GdsConditions.
  auto flagGroup = [this, pl](const char *caption, const char *name,
                              std::array<QRadioButton *, 3> &opts, int col) {
    auto *g = new QGroupBox(QString::fromUtf8(caption), GdsSetFme);
    auto *gl = new QHBoxLayout(g);
    auto *bg = new QButtonGroup(g);
    const char *caps[] = {"전체", "On", "Off"};
    const char *colours[] = {nullptr, "#0000FF", "#404040"};
    for (int i = 0; i < 3; ++i) {
      opts[i] = new QRadioButton(QString::fromUtf8(caps[i]), g);
      opts[i]->setObjectName(QString("%1_%2").arg(name).arg(i));
      opts[i]->setFocusPolicy(Qt::NoFocus);
      if (colours[i]) opts[i]->setStyleSheet(QString("color: %1;").arg(colours[i]));
      bg->addButton(opts[i], i);
      gl->addWidget(opts[i]);
    }
    pl->addWidget(g, 10, col, 1, col == 0 ? 2 : 1);
  };
  flagGroup("중요상품", "GdsSelt1Opt", GdsSelt1Opt, 0);
  flagGroup("선택상품", "GdsSelt2Opt", GdsSelt2Opt, 2);
  flagGroup("단종상품", "GdsSelt3Opt", GdsSelt3Opt, 3);

  TrsMonFme = new QFrame(GdsSetFme);
  TrsMonFme->setObjectName("TrsMonFme");
  auto *tl = new QHBoxLayout(TrsMonFme);
  auto *tg = new QButtonGroup(TrsMonFme);
  // The F1 to F4 in the tips are handled in panelKey, and work just while one of the four text
  // boxes has the focus.
  auto mon = [&](const char *name, const char *caption, const char *tip) {
    auto *o = new QRadioButton(QString::fromUtf8(caption), TrsMonFme);
    o->setObjectName(name);
    o->setToolTip(QString::fromUtf8(tip));
    o->setFocusPolicy(Qt::NoFocus);
    tg->addButton(o);
    tl->addWidget(o);
    return o;
  };
  TrsMon0Opt = mon("TrsMon0Opt", "*", "F1 (전체상품)");
  TrsMon3Opt = mon("TrsMon3Opt", "3", "F2 (3개월이내거래상품)");
  TrsMon6Opt = mon("TrsMon6Opt", "6", "F3 (6개월이내거래상품)");
  TrsMon12Opt = mon("TrsMon12Opt", "12", "F4 (12개월이내거래상품)");
  pl->addWidget(TrsMonFme, 9, 1, 1, 3);

  GdsSetEnterCmd = labelButton(GdsSetFme, "GdsSetEnterCmd", "확인", nullptr);
  GdsSetEnterCmd->setFocusPolicy(Qt::StrongFocus);  // the last department box hands it on
  GdsSetExitCmd = labelButton(GdsSetFme, "GdsSetExitCmd", "닫기", nullptr);
  pl->addWidget(new QLabel("{ PageDn --> 확인 }", GdsSetFme), 11, 0, 1, 2);
  pl->addWidget(GdsSetEnterCmd, 11, 3);
  pl->addWidget(GdsSetExitCmd, 11, 4);
  GdsSetFme->hide();

  connect(GdsSetEnterCmd, &QPushButton::clicked, this, [this] {
    // Commits a box that still has the focus, as ConfirmConditions takes cond_ as it stands.
    leaveFocusedBox();
    ConfirmConditions();
  });
  connect(GdsSetExitCmd, &QPushButton::clicked, this, &GdsHelpFrm::CloseConditions);
  connect(GdsSetThelpCmd, &QPushButton::clicked, this, &GdsHelpFrm::PickPartner);
  connect(GdsSetB1helpCmd, &QPushButton::clicked, this, [this] { PickDept(1); });
  connect(GdsSetB2helpCmd, &QPushButton::clicked, this, [this] { PickDept(2); });
  connect(GdsSetB3helpCmd, &QPushButton::clicked, this, [this] { PickDept(3); });
  // textChanged also fires for setText, so the count follows ShowGdsConditions as well as typing.
  connect(GdsSetGbarTxt, &QLineEdit::textChanged, this, [this](const QString &t) {
    const int n = LenH(TrimBlanks(t));
    BarSizeLbl->setText(n == 0 ? QString() : QString::number(n));
  });
}

bool GdsHelpFrm::isNumberBox(QLineEdit *b) const {
  return b == GdsSetGno1Txt || b == GdsSetGno2Txt || b == GdsSetTnoTxt ||
         std::find(GdsSetB1noTxt.begin(), GdsSetB1noTxt.end(), b) != GdsSetB1noTxt.end();
}

// The third level of a department takes four digits, the other two three. The number range boxes
// have no index, and -1 % 3 is -1 in C++, so they fall to 999 as well.
int GdsHelpFrm::boxLimit(QLineEdit *b) const {
  if (b == GdsSetTnoTxt) return 999999;
  const int i = b->property("index").isValid() ? b->property("index").toInt() : -1;
  return i % 3 == 2 ? 9999 : 999;
}

// Commits one box. Text boxes and number boxes take separate paths, but both end with cond_ and
// all the boxes agreeing.
void GdsHelpFrm::leaveBox(QLineEdit *b) {
  b->setStyleSheet("background: #FFFFFF;");
  if (!isNumberBox(b)) {
    // The converted text goes into both cond_ and the box, so the read that follows finds the same
    // value. For the second name box this is the one place that fills cond_.SetGname1;
    // ReadGdsConditions does not read that box.
    const QString v = SqlText(QVariant(b->text()), 0);
    if (b == GdsSetGnameTxt) cond_.SetGname = v;
    if (b == GdsSetGname1Txt) cond_.SetGname1 = v;
    if (b == GdsSetGkygTxt) cond_.SetGkyg = v;
    if (b == GdsSetGbarTxt) cond_.SetGbar = v;
    b->setText(v);
    ReadGdsConditions();
    ShowGdsConditions();
    return;
  }
  qint64 v = wholeOf(b->text());
  // Out of range gives 0, not the nearest limit: 1000 in a first-level box becomes 0, which
  // ShowGdsConditions then shows as empty.
  if (v < 0 || v > boxLimit(b)) v = 0;
  b->setText(QString::number(v));
  ReadGdsConditions();
  ShowGdsConditions();
  // The lookups take their number from cond_, so they must come after ReadGdsConditions. Index 4
  // gives 4 / 3 + 1 = department 2.
  if (b == GdsSetTnoTxt) ReadSetPartner();
  const int i = b->property("index").isValid() ? b->property("index").toInt() : -1;
  if (i >= 0) ReadSetDept(i / 3 + 1);
}

void GdsHelpFrm::leaveFocusedBox() {
  auto *b = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  // The cast gives null when nothing or another kind of widget has the focus, and a line edit
  // outside the panel is passed over.
  if (b && b != GdsSetTnameTxt && GdsSetFme->isAncestorOf(b)) leaveBox(b);
}

// Copies texts and numbers but leaves the partner and department keys alone. Those follow their
// numbers just through ReadSetPartner and ReadSetDept, so a changed number needs its lookup too.
void GdsHelpFrm::ReadGdsConditions() {
  cond_.SetGname = TrimBlanks(GdsSetGnameTxt->text());
  cond_.SetGkyg = TrimBlanks(GdsSetGkygTxt->text());
  cond_.SetGbar = TrimBlanks(GdsSetGbarTxt->text());
  cond_.SetGno1 = int(wholeOf(GdsSetGno1Txt->text()));
  cond_.SetGno2 = int(wholeOf(GdsSetGno2Txt->text()));
  cond_.SetTno = wholeOf(GdsSetTnoTxt->text());
  qint64 *depts[] = {&cond_.SetB1no, &cond_.SetB2no, &cond_.SetB3no};
  for (int d = 0; d < 3; ++d)
    *depts[d] = DeptNoOf(GdsSetB1noTxt[d * 3]->text(), GdsSetB1noTxt[d * 3 + 1]->text(),
                         GdsSetB1noTxt[d * 3 + 2]->text());
}

void GdsHelpFrm::ShowGdsConditions() {
  GdsSetGnameTxt->setText(TrimBlanks(cond_.SetGname));
  GdsSetGname1Txt->setText(TrimBlanks(cond_.SetGname1));
  GdsSetGkygTxt->setText(TrimBlanks(cond_.SetGkyg));
  GdsSetGbarTxt->setText(TrimBlanks(cond_.SetGbar));
  GdsSetGno1Txt->setText(boxText(cond_.SetGno1));
  GdsSetGno2Txt->setText(boxText(cond_.SetGno2));
  GdsSetTnoTxt->setText(boxText(cond_.SetTno));
  // A name is cleared here just for number 0; for other numbers it stays until the next lookup
  // replaces it.
  if (cond_.SetTno == 0) GdsSetTnameTxt->clear();
  const qint64 depts[] = {cond_.SetB1no, cond_.SetB2no, cond_.SetB3no};
  QLineEdit *names[] = {GdsSetB1nameTxt, GdsSetB2nameTxt, GdsSetB3nameTxt};
  for (int d = 0; d < 3; ++d) {
    // Splits the ten-digit number back into its 3+3+4 levels: 120030045, that is 012 003 0045,
    // shows as 12, 3 and 45.
    const No334 n = SplitNo334(*Currency::FromWhole(depts[d]));
    GdsSetB1noTxt[d * 3]->setText(boxText(n.n1));
    GdsSetB1noTxt[d * 3 + 1]->setText(boxText(n.n2));
    GdsSetB1noTxt[d * 3 + 2]->setText(boxText(n.n3));
    if (depts[d] == 0) names[d]->clear();
  }
}

void GdsHelpFrm::ResetGdsConditions() {
  // Brings back the defaults declared in GdsConditions, so the number range becomes 1 to 999 and
  // not 0. The boxes keep their old text until the caller runs ShowGdsConditions.
  cond_ = {};
  // The choice buttons are set by hand because ShowGdsConditions writes just the line edits. The
  // period has no field in GdsConditions.
  TrsMon0Opt->setChecked(true);
  GdsSeltChk->setChecked(false);
  GdsSelt1Opt[0]->setChecked(true);
  GdsSelt2Opt[0]->setChecked(true);
  GdsSelt3Opt[0]->setChecked(true);
}

void GdsHelpFrm::ReadSetPartner() {
  // Key and name are emptied before the query, so an unknown number or a database error cannot
  // leave the previous partner's key beside the new number.
  cond_.SetMeipKey = {};
  GdsSetTnameTxt->clear();
  try {
    auto rs = QueryBound(goDbMain, "SELECT TcdKey, TcdName FROM TrsCode WHERE TcdNo = ?",
                         {cond_.SetTno});
    if (!rs.Eof()) {
      cond_.SetMeipKey = NzCur(rs.Field("TcdKey"));
      GdsSetTnameTxt->setText(NzStr(rs.Field("TcdName")));
    }
  } catch (const db::DbError &e) {
    ShowDbError(e);
  }
}

// n is 1 to 3 and picks the key, name box and number from parallel arrays. The department's kind
// in ExtCode is 100 + n, so department 2 is looked up under EcdIO 102. As with the partner, the
// old key goes first.
void GdsHelpFrm::ReadSetDept(int n) {
  Currency *keys[] = {&cond_.SetBmn1Key, &cond_.SetBmn2Key, &cond_.SetBmn3Key};
  QLineEdit *names[] = {GdsSetB1nameTxt, GdsSetB2nameTxt, GdsSetB3nameTxt};
  const qint64 nos[] = {cond_.SetB1no, cond_.SetB2no, cond_.SetB3no};
  *keys[n - 1] = {};
  names[n - 1]->clear();
  try {
    auto rs = QueryBound(goDbMain,
                         "SELECT EcdKey, EcdName FROM ExtCode WHERE EcdIO = ? AND EcdNo = ?",
                         {100 + n, nos[n - 1]});
    if (!rs.Eof()) {
      *keys[n - 1] = NzCur(rs.Field("EcdKey"));
      names[n - 1]->setText(NzStr(rs.Field("EcdName")));
    }
  } catch (const db::DbError &e) {
    ShowDbError(e);
  }
}

void GdsHelpFrm::PickPartner() {
  // The nested lookup is steered by the same globals this dialog runs on; giHelpSubMode, for one,
  // is the side used when walking marked rows. They are saved here and restored at the end.
  const int16_t mode = giHelpMode, subMode = giHelpSubMode;
  const QString start = gsHelpStart;
  const Currency psn = gcHelpPsnKey;
  giHelpMode = 1;
  gsHelpStart.clear();
  giHelpSubMode = 1;
  gcHelpPsnKey = {};
  OpenHelp(MakeTrsHelpFrm);
  // A take brings the number and moves on to the first department box. Otherwise cond_.SetTno
  // keeps its value and the focus returns to the partner number.
  if (giHelpRet == 1) {
    cond_.SetTno = gcHelpNo.raw() / Currency::kScale;
    GdsSetB1noTxt[0]->setFocus();
  } else {
    GdsSetTnoTxt->setFocus();
  }
  ShowGdsConditions();
  // Runs on both paths, so key and name match whichever number is now in cond_. It catches DbError
  // itself, so the globals below are still restored after a failed query.
  ReadSetPartner();
  giHelpMode = mode;
  giHelpSubMode = subMode;
  gsHelpStart = start;
  gcHelpPsnKey = psn;
}

void GdsHelpFrm::PickDept(int n) {
  const int16_t mode = giHelpMode, ecdIO = giHelpEcdIO;
  const int16_t no1 = giHelpNo1, no2 = giHelpNo2, no3 = giHelpNo3;
  const QString start = gsHelpStart;
  giHelpMode = 1;
  gsHelpStart.clear();
  // Sets the department kind the nested lookup works with, the same 100 + n that ReadSetDept
  // queries.
  giHelpEcdIO = int16_t(100 + n);
  giHelpNo1 = giHelpNo2 = giHelpNo3 = 0;
  OpenHelp(MakeExtHelpFrm);
  qint64 *nos[] = {&cond_.SetB1no, &cond_.SetB2no, &cond_.SetB3no};
  if (giHelpRet == 1) {
    *nos[n - 1] = gcHelpNo.raw() / Currency::kScale;
    // After a take the focus goes to the next department's first box: index 3 for n = 1, 6 for n =
    // 2, and the confirm button after the third. Without one it goes to this department's own
    // first box, (n - 1) * 3.
    if (n == 3)
      GdsSetEnterCmd->setFocus();
    else
      GdsSetB1noTxt[n * 3]->setFocus();
  } else {
    GdsSetB1noTxt[(n - 1) * 3]->setFocus();
  }
  ShowGdsConditions();
  ReadSetDept(n);
  giHelpMode = mode;
  gsHelpStart = start;
  giHelpEcdIO = ecdIO;
  giHelpNo1 = no1;
  giHelpNo2 = no2;
  giHelpNo3 = no3;
}

void GdsHelpFrm::OpenGdsConditions() {
  // Each opening starts from the defaults, so earlier conditions are not carried over. The list
  // itself is not read again until the conditions are confirmed.
  ResetGdsConditions();
  ShowGdsConditions();
  GdsSetFme->show();
  GdsSetFme->raise();
  // Comes after show(), as a hidden widget cannot take the focus at once.
  GdsSetGnameTxt->setFocus();
}

// Callers must commit the edited box beforehand: the confirm button does it with leaveFocusedBox,
// PageDown with leaveBox.
void GdsHelpFrm::ConfirmConditions() {
  {
    orv::WaitCursor wait;
    RefreshGdsList();
    GdsSetFme->hide();
  }
  vaSpread1->setFocus();
}

void GdsHelpFrm::AllConditions() {
  GdsSetFme->hide();
  ResetGdsConditions();
  // Clears the boxes to match the reset cond_; otherwise a later read of the boxes would bring the
  // old conditions back.
  ShowGdsConditions();
  ConfirmConditions();
}

// Runs no query and undoes nothing: what leaveBox has already put in cond_ stays there until the
// next reset.
void GdsHelpFrm::CloseConditions() {
  GdsSetFme->hide();
  vaSpread1->setFocus();
}

void GdsHelpFrm::selectOpt(QRadioButton *o) { o->setChecked(true); }

// The panel boxes' keys; true when the key was used up.
bool GdsHelpFrm::panelKey(QLineEdit *b, int vk) {
  using namespace keys;
  if (isNumberBox(b)) {
    lastKeyChar_ = QChar(vk);
    // The first key typed in a number box replaces the old number: 5 typed over 12 gives 5, not
    // 125. Enter and the arrows are not in this set, so stepping through the boxes keeps their
    // numbers.
    const bool replaces = vk == 43 || vk == 45 || vk == 46 || (vk >= 48 && vk <= 57) ||
                          (vk >= 96 && vk <= 111) || vk == 189;
    if (keyTyped_ == 0 && replaces) b->clear();
  }
  // Set by every key, so an arrow pressed first lets the following digits edit the old number
  // instead of replacing it.
  keyTyped_ = 1;
  const bool textBox = b == GdsSetGnameTxt || b == GdsSetGname1Txt || b == GdsSetGkygTxt ||
                       b == GdsSetGbarTxt;
  const int dept = b->property("index").isValid() ? b->property("index").toInt() : -1;
  // Targets for Enter, Down and Up from each box. The switch below uses them without a null test,
  // so a box added to the panel needs its own entry here.
  QWidget *enter = nullptr, *down = nullptr, *up = nullptr;
  if (b == GdsSetGnameTxt) enter = GdsSetGname1Txt, down = GdsSetGkygTxt, up = GdsSetGnameTxt;
  if (b == GdsSetGname1Txt) enter = GdsSetGkygTxt, down = GdsSetGkygTxt, up = GdsSetGnameTxt;
  if (b == GdsSetGkygTxt) enter = GdsSetGbarTxt, down = GdsSetGbarTxt, up = GdsSetGnameTxt;
  if (b == GdsSetGbarTxt) enter = GdsSetGno1Txt, down = GdsSetTnoTxt, up = GdsSetGkygTxt;
  if (b == GdsSetGno1Txt) enter = GdsSetGno2Txt, down = GdsSetTnoTxt, up = GdsSetGbarTxt;
  if (b == GdsSetGno2Txt) enter = GdsSetTnoTxt, down = GdsSetTnoTxt, up = GdsSetGno1Txt;
  if (b == GdsSetTnoTxt) enter = GdsSetB1noTxt[0], down = GdsSetB1noTxt[0], up = GdsSetGbarTxt;
  if (dept >= 0) {
    // Enter steps level by level, Down jumps to the next department's first box, and both end at
    // the confirm button. From index 4, Enter goes to 5, Down to 6 and Up to 3.
    enter = dept == 8 ? static_cast<QWidget *>(GdsSetEnterCmd) : GdsSetB1noTxt[dept + 1];
    down = dept >= 6 ? static_cast<QWidget *>(GdsSetEnterCmd) : GdsSetB1noTxt[(dept / 3 + 1) * 3];
    // Up from a first-level box goes to the previous department's first box (6 to 3, 3 to 0); -1
    // stands for the partner box above department 1.
    static const int ups[] = {-1, 0, 1, 0, 3, 4, 3, 6, 7};
    up = ups[dept] < 0 ? static_cast<QWidget *>(GdsSetTnoTxt) : GdsSetB1noTxt[ups[dept]];
  }
  switch (vk) {
    case vbKeyReturn:
      enter->setFocus();
      return true;
    case vbKeyDown:
      down->setFocus();
      return true;
    case vbKeyUp:
      up->setFocus();
      return true;
    case vbKeyPageDown:
      // The focus has not moved yet, so the box must be committed before the query is built from
      // cond_.
      leaveBox(b);
      ConfirmConditions();
      return true;
    case vbKeyEscape:
      if (b == GdsSetGno2Txt) leaveBox(b);
      CloseConditions();
      return true;
    // F1 depends on the box: all goods in a text box, the partner lookup, or the lookup of the
    // box's own department. In the number range boxes it is not used up.
    case vbKeyF1:
      if (textBox) selectOpt(TrsMon0Opt);
      if (b == GdsSetTnoTxt) PickPartner();
      if (dept >= 0) PickDept(dept / 3 + 1);
      return textBox || b == GdsSetTnoTxt || dept >= 0;
    case vbKeyF1 + 1:
    case vbKeyF1 + 2:
    case vbKeyF1 + 3:
      if (!textBox) return false;
      selectOpt(vk == vbKeyF1 + 1 ? TrsMon3Opt : vk == vbKeyF1 + 2 ? TrsMon6Opt : TrsMon12Opt);
      return true;
    default:
      break;
  }
  return false;
}
