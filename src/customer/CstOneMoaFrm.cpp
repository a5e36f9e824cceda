/*
 * Dialog for the OneMoa point service: one group looks a member up, the other registers the sale's
 * customer. The constructor builds both and fills them from gtCstCode. A lookup keeps the member's
 * code and the number it was found by in personCode_ and foundBy_, and the confirm button turns
 * these into result_ for the caller. Registration stands apart from that result; on success it
 * marks the customer's row in the database. The event filter tidies each entry box when it loses
 * focus and moves between boxes by key.
 */
#include "customer/CstOneMoaFrm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "chit/records.h"
#include "core/byte_text.h"
#include "core/globals.h"
#include "core/text_format.h"
#include "core/values.h"
#include "customer/onemoa.h"
#include "platform/db.h"
#include "platform/entry_box.h"
#include "platform/keys.h"
#include "platform/settings_store.h"
#include "platform/wait_cursor.h"

using namespace orv;

namespace {

// Cuts first and reads the number after, so surplus characters do not count. "07" gives "7"; a
// zero or a text without a number gives "".
QString Whole(const QString &text, int bytes) {
  const Currency v = NzCur(LeftByte(text.trimmed(), bytes));
  return CurStr(Currency::Won(int32_t(v.RoundToInt())), 1);
}

}  // namespace

// giCstTsMode selects the database that gets the mark: 0 the main one, 2 goDbTs. In other modes
// nothing is updated and a log line names the customer key instead. A database error reaches the
// caller as an exception.
void SetCstOneMoaMark(Currency cstKey) {
  db::Connection *conn = giCstTsMode == 0 ? &goDbMain : giCstTsMode == 2 ? &goDbTs : nullptr;
  if (!conn) {
    db::LogFailure(QStringLiteral("OneMoa 등록표시 생략 (통합포인트 오프라인): 고객Key ") +
                   cstKey.ToPlainText());
    return;
  }
  db::Statement st = conn->Prepare(" Update CstCode Set CcdSss2=1 Where CcdKey=? ");
  st.Bind(0, BindCur(cstKey));
  st.Execute();
}

CstOneMoaFrm::CstOneMoaFrm(const QString &clientCode, QWidget *parent)
    : QDialog(parent), clientCode_(clientCode) {
  setObjectName(QStringLiteral("CstOneMoaFrm"));
  setWindowTitle(QStringLiteral("고객 등록 조회 (OneMoa)"));
  auto label = [this](QWidget *parent, const char *name) {
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(120);
    return l;
  };
  // Each entry box must be made here: the event filter installed on it is what brings it the
  // clean-up in leave() and the key handling.
  auto box = [this](QWidget *parent, const char *name, bool number) {
    auto *b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    entrybox::Watch(b, number);
    b->installEventFilter(this);
    return b;
  };
  auto button = [](QWidget *parent, const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // QDialog would otherwise let Enter in an entry box press one of the buttons, while here keys
    // in the boxes are meant to move the focus.
    b->setAutoDefault(false);
    return b;
  };

  auto *find = new QGroupBox(QStringLiteral("고객조회"), this);
  auto *fl = new QGridLayout(find);
  aaPerson_NumTxt = box(find, "aaPerson_NumTxt", false);
  aaPerson_NumTxt->setPlaceholderText(QStringLiteral("바코드 또는 전화번호"));
  aaClientCodeLbl = label(find, "aaClientCodeLbl");
  aPersonCodeLbl = label(find, "aPersonCodeLbl");
  aClientCodeLbl = label(find, "aClientCodeLbl");
  aClientGbnLbl = label(find, "aClientGbnLbl");
  aClientGbnLbl->setToolTip(QStringLiteral("M:마트, L:제휴사"));
  aPersonTelLbl = label(find, "aPersonTelLbl");
  aPersonNameLbl = label(find, "aPersonNameLbl");
  aHapPointLbl = label(find, "aHapPointLbl");
  aUsingPointLbl = label(find, "aUsingPointLbl");
  aResultCodeLbl = label(find, "aResultCodeLbl");
  aResultMsgLbl = label(find, "aResultMsgLbl");
  PsnViewCmd = button(find, "PsnViewCmd", QStringLiteral("조회"));
  PsnCancel1Cmd = button(find, "PsnCancel1Cmd", QStringLiteral("취소"));
  // The order of this array is the order of the rows on screen; r ends on the row for the two
  // buttons.
  const std::pair<const char *, QWidget *> findRows[] = {
      {"고객번호", aaPerson_NumTxt}, {"제휴사코드", aaClientCodeLbl}, {"고객코드", aPersonCodeLbl},
      {"판매사코드", aClientCodeLbl}, {"판매사구분", aClientGbnLbl},  {"고객전화", aPersonTelLbl},
      {"고객이름", aPersonNameLbl},   {"누적포인트", aHapPointLbl},   {"가용포인트", aUsingPointLbl},
      {"리턴코드", aResultCodeLbl},   {"리턴메세지", aResultMsgLbl}};
  int r = 0;
  for (const auto &[caption, w] : findRows) {
    fl->addWidget(new QLabel(QString::fromUtf8(caption), find), r, 0);
    fl->addWidget(w, r++, 1, 1, 2);
  }
  fl->addWidget(PsnViewCmd, r, 1);
  fl->addWidget(PsnCancel1Cmd, r, 2);

  auto *reg = new QGroupBox(QStringLiteral("고객등록"), this);
  auto *rl = new QGridLayout(reg);
  bbSalesCodeLbl = label(reg, "bbSalesCodeLbl");
  bPersonCodeTxt = box(reg, "bPersonCodeTxt", false);
  bPersonTelTxt = box(reg, "bPersonTelTxt", false);
  bSalesPointTxt = box(reg, "bSalesPointTxt", true);
  bPersonBirthYearTxt = box(reg, "bPersonBirthYearTxt", true);
  bPersonBirthMonTxt = box(reg, "bPersonBirthMonTxt", true);
  bPersonBirthDayTxt = box(reg, "bPersonBirthDayTxt", true);
  bPersonSex0Opt = new QRadioButton(QStringLiteral("남(M)"), reg);
  bPersonSex0Opt->setObjectName(QStringLiteral("bPersonSex0Opt"));
  bPersonSex1Opt = new QRadioButton(QStringLiteral("여(L)"), reg);
  bPersonSex1Opt->setObjectName(QStringLiteral("bPersonSex1Opt"));
  bPersonJusoTxt = box(reg, "bPersonJusoTxt", false);
  bPersonJuso2Txt = box(reg, "bPersonJuso2Txt", false);
  bOrderTelTxt = box(reg, "bOrderTelTxt", false);
  CstKeyTitleLbl = label(reg, "CstKeyTitleLbl");
  CstKeyTitleLbl->setText(QStringLiteral("고객Key"));
  CstKeyLbl = label(reg, "CstKeyLbl");
  bResultCodeLbl = label(reg, "bResultCodeLbl");
  bResultMsgLbl = label(reg, "bResultMsgLbl");
  PsnInputCmd = button(reg, "PsnInputCmd", QStringLiteral("등록"));
  PsnCancel2Cmd = button(reg, "PsnCancel2Cmd", QStringLiteral("취소"));
  r = 0;
  // The birth date row needs six columns beside its caption (three boxes, each with its unit), so
  // ordinary rows stretch their widget over all six.
  auto row = [&](const char *caption, QWidget *w) {
    rl->addWidget(new QLabel(QString::fromUtf8(caption), reg), r, 0);
    rl->addWidget(w, r++, 1, 1, 6);
  };
  row("제휴사코드", bbSalesCodeLbl);
  row("고객명", bPersonCodeTxt);
  row("고객전화", bPersonTelTxt);
  row("누적포인트", bSalesPointTxt);
  rl->addWidget(new QLabel(QStringLiteral("생년월일"), reg), r, 0);
  rl->addWidget(bPersonBirthYearTxt, r, 1);
  rl->addWidget(new QLabel(QStringLiteral("년"), reg), r, 2);
  rl->addWidget(bPersonBirthMonTxt, r, 3);
  rl->addWidget(new QLabel(QStringLiteral("월"), reg), r, 4);
  rl->addWidget(bPersonBirthDayTxt, r, 5);
  rl->addWidget(new QLabel(QStringLiteral("일"), reg), r++, 6);
  rl->addWidget(new QLabel(QStringLiteral("성별"), reg), r, 0);
  rl->addWidget(bPersonSex0Opt, r, 1);
  rl->addWidget(bPersonSex1Opt, r++, 3);
  row("주소", bPersonJusoTxt);
  rl->addWidget(bPersonJuso2Txt, r++, 1, 1, 6);
  row("추천인전화", bOrderTelTxt);
  rl->addWidget(CstKeyTitleLbl, r, 0);
  rl->addWidget(CstKeyLbl, r++, 1, 1, 6);
  row("성공여부", bResultCodeLbl);
  row("리턴메세지", bResultMsgLbl);
  rl->addWidget(PsnInputCmd, r, 1, 1, 3);
  rl->addWidget(PsnCancel2Cmd, r, 4, 1, 3);

  ChtEnterCmd = button(this, "ChtEnterCmd", QStringLiteral("확인"));
  ChtExitCmd = button(this, "ChtExitCmd", QStringLiteral("취소"));
  auto *top = new QGridLayout(this);
  top->addWidget(find, 0, 0);
  top->addWidget(reg, 0, 1);
  top->addWidget(ChtEnterCmd, 1, 0);
  top->addWidget(ChtExitCmd, 1, 1);

  connect(PsnViewCmd, &QPushButton::clicked, this, &CstOneMoaFrm::PsnViewCmd_Click);
  connect(PsnCancel1Cmd, &QPushButton::clicked, this, &CstOneMoaFrm::PsnCancel1Cmd_Click);
  connect(PsnInputCmd, &QPushButton::clicked, this, &CstOneMoaFrm::PsnInputCmd_Click);
  connect(PsnCancel2Cmd, &QPushButton::clicked, this, &CstOneMoaFrm::PsnCancel2Cmd_Click);
  connect(ChtEnterCmd, &QPushButton::clicked, this, &CstOneMoaFrm::ChtEnterCmd_Click);
  connect(ChtExitCmd, &QPushButton::clicked, this, &QDialog::reject);

  // Load: start from the sale screen's customer.
  const CstCodeRec &c = gtCstCode;
  aaClientCodeLbl->setText(clientCode_);
  bbSalesCodeLbl->setText(clientCode_);
  bOrderTelTxt->setText(gsPcdMbTele);
  bPersonCodeTxt->setText(DelSpace(c.CcdName));
  // The mobile number is the first of CcdHp and CcdTel that starts with "010"; with neither, both
  // number boxes start empty.
  QString mobile;
  if (c.CcdHp.trimmed().startsWith(QLatin1String("010")))
    mobile = c.CcdHp.trimmed();
  else if (c.CcdTel.trimmed().startsWith(QLatin1String("010")))
    mobile = c.CcdTel.trimmed();
  aaPerson_NumTxt->setText(mobile);
  bPersonTelTxt->setText(mobile);
  bSalesPointTxt->setText(CurStr(c.CcdJumsu, 1));
  // A zero key means that the sale has no customer yet.
  const bool customer = !c.CcdKey.IsZero();
  if (customer) {
    (c.CcdSex == 1 ? bPersonSex1Opt : bPersonSex0Opt)->setChecked(true);
    // The birth date is read as eight digits: "19800507" fills 1980, 5 and 7. Missing or zero
    // parts leave their box empty.
    bPersonBirthYearTxt->setText(CurStr(NzCur(c.CcdBirth.mid(0, 4)), 1));
    bPersonBirthMonTxt->setText(CurStr(NzCur(c.CcdBirth.mid(4, 2)), 1));
    bPersonBirthDayTxt->setText(CurStr(NzCur(c.CcdBirth.mid(6, 2)), 1));
  } else {
    bPersonSex1Opt->setChecked(true);
  }
  bPersonJuso2Txt->setText(c.CcdJuso);
  const bool showKey = customer && giOnLine == 1;
  CstKeyTitleLbl->setVisible(showKey);
  CstKeyLbl->setVisible(showKey);
  CstKeyLbl->setText(showKey ? c.CcdKey.ToPlainText() : QString());
  markEmptyPersonName();
  // The number saved when this box was last left takes precedence over gsPcdMbTele, set above; an
  // empty setting leaves that one in place.
  const QString orderTel = settings_store::GetSetting(QStringLiteral("OneMoaOrderTel"));
  if (!orderTel.isEmpty()) bOrderTelTxt->setText(orderTel);
  // Waits for the event loop, so that the focus is set after the dialog is up and not taken over
  // by its own first focus. The box as context drops the call if it is destroyed before.
  QTimer::singleShot(0, aaPerson_NumTxt, [this] { aaPerson_NumTxt->setFocus(); });
}

// PsnInputCmd_Click returns without a word on an empty name, so the box shows "?" instead of
// staying empty.
void CstOneMoaFrm::markEmptyPersonName() {
  if (bPersonCodeTxt->text().trimmed().isEmpty()) bPersonCodeTxt->setText(QStringLiteral("?"));
}

void CstOneMoaFrm::PsnViewCmd_Click() {
  const QString number = aaPerson_NumTxt->text().trimmed();
  if (number.isEmpty()) return;
  // The focus moves before the button is disabled, since Qt would otherwise pass it on to a widget
  // of its own choice.
  PsnCancel1Cmd->setFocus();
  PsnViewCmd->setEnabled(false);
  WaitCursor wait;
  // What shows is this lookup's answer only: an empty or failed one leaves no member that an
  // earlier number found.
  PsnCancel1Cmd_Click();
  // Stays on screen when the exchange fails or brings no elements, which tells an unanswered
  // lookup from an untouched form.
  aResultCodeLbl->setText(QStringLiteral("?"));
  const onemoa::Exchange ex =
      onemoa::Send(onemoa::FindQuery(onemoa::ServerAddress(), number, clientCode_));
  // An answer can carry a result code and message without a member. The labels are filled in that
  // case too, but personCode_ stays empty and the focus does not go to the confirm button.
  if (ex.ok && ex.elements > 0) {
    const std::pair<QLabel *, const char *> fill[] = {
        {aPersonCodeLbl, "personcode"}, {aClientCodeLbl, "clientcode"},
        {aClientGbnLbl, "clientgbn"},   {aPersonTelLbl, "persontel"},
        {aPersonNameLbl, "personname"}, {aHapPointLbl, "happoint"},
        {aUsingPointLbl, "usingpoint"}, {aResultCodeLbl, "resultcode"},
        {aResultMsgLbl, "resultmsg"}};
    for (const auto &[l, key] : fill) l->setText(ex.Value(QLatin1String(key)));
    personCode_ = ex.Value(QStringLiteral("personcode")).trimmed();
    foundBy_ = number;
    if (!personCode_.isEmpty()) {
      // The label receives the masked form after the loop has written the plain one; the full code
      // lives on in personCode_, which is what goes back to the caller.
      aPersonCodeLbl->setText(onemoa::MaskMemberCode(personCode_));
      ChtEnterCmd->setFocus();
    }
  }
  PsnViewCmd->setEnabled(true);
}

// Empties the labels together with the remembered member, so that confirming cannot hand back
// somebody no longer shown. The typed number stays; PsnViewCmd_Click relies on this before each
// lookup.
void CstOneMoaFrm::PsnCancel1Cmd_Click() {
  for (QLabel *l : {aPersonCodeLbl, aClientCodeLbl, aClientGbnLbl, aPersonTelLbl, aPersonNameLbl,
                    aHapPointLbl, aUsingPointLbl, aResultCodeLbl, aResultMsgLbl})
    l->clear();
  personCode_.clear();
  foundBy_.clear();
}

// The member goes back with the number it was found by, not whatever was typed since; with
// no member found, nobody goes back: no code and no points.
void CstOneMoaFrm::ChtEnterCmd_Click() {
  result_.handedBack = true;
  result_.personCode = personCode_.trimmed();
  const bool member = !result_.personCode.isEmpty();
  // Without a member the typed number still goes back as findKey, and cardKey is derived from it,
  // so the caller can tell what was entered.
  result_.findKey = member ? foundBy_ : aaPerson_NumTxt->text().trimmed();
  result_.cardKey = onemoa::CardKeyOf(result_.findKey);
  // Takes the part before the first point and lets ValCur drop the commas: "1,500.00" gives 1500.
  result_.usingPoint =
      member ? ValCur(aUsingPointLbl->text().section(QLatin1Char('.'), 0, 0)) : Currency();
  accept();
}

void CstOneMoaFrm::PsnInputCmd_Click() {
  onemoa::Registration reg;
  reg.clientCode = clientCode_;
  reg.name = bPersonCodeTxt->text().trimmed();
  // Name, telephone and the recommender's telephone are required. The two telephones take the
  // focus when empty; an empty name just ends the call. Nothing is sent before all three are
  // there.
  if (reg.name.isEmpty()) return;
  reg.tel = bPersonTelTxt->text().trimmed();
  if (reg.tel.isEmpty()) {
    bPersonTelTxt->setFocus();
    return;
  }
  // The box holds grouped text after leave(), and ValCur removes the commas: "12,500" is sent as
  // "12500". An empty box is sent as "0", not as an empty text.
  const Currency points = ValCur(bSalesPointTxt->text());
  reg.points = points.IsZero() ? QStringLiteral("0") : points.ToPlainText();
  // An empty or non-numeric part of the birth date becomes 0 and does not stop the registration.
  reg.year = int32_t(NzCur(bPersonBirthYearTxt->text()).RoundToInt());
  reg.month = int32_t(NzCur(bPersonBirthMonTxt->text()).RoundToInt());
  reg.day = int32_t(NzCur(bPersonBirthDayTxt->text()).RoundToInt());
  reg.male = bPersonSex0Opt->isChecked();
  reg.address1 = bPersonJusoTxt->text().trimmed();
  reg.address2 = bPersonJuso2Txt->text().trimmed();
  reg.orderTel = bOrderTelTxt->text().trimmed();
  if (reg.orderTel.isEmpty()) {
    bOrderTelTxt->setFocus();
    return;
  }
  PsnCancel2Cmd->setFocus();
  PsnInputCmd->setEnabled(false);
  WaitCursor wait;
  // Also the start value for the success test below: with a reply that has no elements the "?"
  // remains, is not "0", and so counts as a failure.
  bResultCodeLbl->setText(QStringLiteral("?"));
  const onemoa::Exchange ex = onemoa::Send(onemoa::RegisterQuery(onemoa::ServerAddress(), reg));
  if (ex.ok) {
    if (ex.elements > 0) {
      bResultCodeLbl->setText(ex.Value(QStringLiteral("resultcode")));
      bResultMsgLbl->setText(ex.Value(QStringLiteral("returnmsg")));
    }
    // The service's code 0 means success. The label is read for it and then overwritten with the
    // word, so this test must come first. After a failed exchange the "?" simply stays.
    const bool success = bResultCodeLbl->text().trimmed() == QLatin1String("0");
    bResultCodeLbl->setText(success ? QStringLiteral("성공") : QStringLiteral("실패"));
    // The mark belongs to the sale's customer, whatever was typed into the form, and is skipped
    // when there is none.
    if (success && !gtCstCode.CcdKey.IsZero()) {
      try {
        SetCstOneMoaMark(gtCstCode.CcdKey);
      } catch (const db::DbError &e) {
        // The service has already accepted the member by now, so a failed mark is logged and the
        // form goes on showing success.
        db::LogFailure(QStringLiteral("OneMoa 등록표시 실패: ") + e.Description);
      }
    }
  }
  PsnInputCmd->setEnabled(true);
}

// Clears what describes the person. The recommender's number stays, as it is kept from one
// customer to the next, and so do the client code and the key.
void CstOneMoaFrm::PsnCancel2Cmd_Click() {
  for (QLineEdit *b : {bPersonCodeTxt, bPersonTelTxt, bSalesPointTxt, bPersonBirthYearTxt,
                       bPersonBirthMonTxt, bPersonBirthDayTxt, bPersonJusoTxt, bPersonJuso2Txt})
    b->clear();
  bPersonSex1Opt->setChecked(true);
  bResultCodeLbl->clear();
  bResultMsgLbl->clear();
  markEmptyPersonName();
}

// Brings a box into its final form when the focus leaves it. Points are regrouped ("12500" becomes
// "12,500", zero becomes empty), the year is cut to 4 bytes, month and day to 2. Addresses are cut
// to 100 bytes and the remaining boxes to 20, with quotes turned into back-quotes by SqlStrCut.
void CstOneMoaFrm::leave(QLineEdit *box) {
  QString t = box->text();
  if (box == bSalesPointTxt)
    t = FmtAmt(ValCur(t), 1);
  else if (box == bPersonBirthYearTxt)
    t = Whole(t, 4);
  else if (box == bPersonBirthMonTxt || box == bPersonBirthDayTxt)
    t = Whole(t, 2);
  else if (box == bPersonJusoTxt || box == bPersonJuso2Txt)
    t = SqlStrCut(t, 100);
  else
    t = SqlStrCut(t, 20);
  // Writing only a changed text keeps the cursor where it is and avoids a needless change signal.
  if (t != box->text()) box->setText(t);
  // Saved on each leave, even when empty; the constructor then falls back to gsPcdMbTele the next
  // time.
  if (box == bOrderTelTxt)
    settings_store::SaveSetting(QStringLiteral("OneMoaOrderTel"), t.trimmed());
}

bool CstOneMoaFrm::eventFilter(QObject *watched, QEvent *event) {
  auto *box = qobject_cast<QLineEdit *>(watched);
  if (!box) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusOut) {
    leave(box);
    // The box must still handle the event itself, for instance to hide its cursor, so it is not
    // consumed here.
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  using namespace keys;
  const int vk = ToVirtualKey(static_cast<QKeyEvent *>(event));
  // Escape leads to the cancel button of the box's own group. Returning true keeps the key from
  // QDialog, which would close the whole form.
  if (vk == vbKeyEscape) {
    (box == aaPerson_NumTxt ? PsnCancel1Cmd : PsnCancel2Cmd)->setFocus();
    return true;
  }
  // Each row names a box, its target backwards (null for none) and two targets forwards; MoveFocus
  // picks by the key. The two forward targets differ for year and month: one leads to the next
  // part of the date, the other skips the rest and goes to the address.
  return entrybox::MoveFocus(
      {{aaPerson_NumTxt, nullptr, PsnViewCmd, PsnViewCmd},
       {bPersonCodeTxt, nullptr, bPersonTelTxt, bPersonTelTxt},
       {bPersonTelTxt, nullptr, PsnCancel2Cmd, PsnCancel2Cmd},
       {bSalesPointTxt, bPersonTelTxt, bPersonBirthYearTxt, bPersonBirthYearTxt},
       {bPersonBirthYearTxt, bSalesPointTxt, bPersonBirthMonTxt, bPersonJusoTxt},
       {bPersonBirthMonTxt, bPersonBirthYearTxt, bPersonBirthDayTxt, bPersonJusoTxt},
       {bPersonBirthDayTxt, bPersonBirthMonTxt, bPersonJusoTxt, bPersonJusoTxt},
       {bPersonJusoTxt, bPersonBirthYearTxt, bPersonJuso2Txt, bPersonJuso2Txt},
       {bPersonJuso2Txt, bPersonJusoTxt, bOrderTelTxt, bOrderTelTxt},
       {bOrderTelTxt, nullptr, PsnInputCmd, PsnInputCmd}},
      box, vk);
}
