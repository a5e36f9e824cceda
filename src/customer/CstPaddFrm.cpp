/*
 * Adds the amount and points of an earlier receipt to a customer's running totals and can print
 * the result. Input goes through Leave, which runs when a box loses the focus or when code has
 * just filled it. Leave sends the text either to a chit reader, which fills chit_, or to a
 * customer reader, which fills cst_. Both paths end in ShowCstByKind, which fixes gum_ and point_,
 * the figures SaveCstPoint later writes. A new chit therefore has to be followed by another
 * customer read, or the save would use the previous amounts. Queries, credit rules and print lines
 * come from the padd functions.
 */
#include "customer/CstPaddFrm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "chit/chit_numbers.h"
#include "chit/records.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "lookup/cst_find.h"
#include "lookup/frmCust.h"
#include "lookup/help_globals.h"
#include "lookup/lookup_common.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/entry_box.h"
#include "platform/keys.h"
#include "platform/printer_port.h"
#include "platform/settings_store.h"
#include "platform/wait_cursor.h"

using namespace orv;

namespace {

// Rounds with the same expression as Leave, so a value read here equals the one Leave compared and
// wrote back to the box.
int32_t Number(const QLineEdit *box) { return int32_t(NzCur(box->text().trimmed()).RoundToInt()); }

}  // namespace

// Builds the widgets first, then feeds waiting input through Leave as if it had been typed: the
// customer held in gtCstCode, then scanCode. Both need the boxes and labels to exist, because the
// readers write to them at once.
CstPaddFrm::CstPaddFrm(bool ts, const QString &scanCode, QWidget *parent)
    : QDialog(parent), ts_(ts) {
  setObjectName(QStringLiteral("CstPaddFrm"));
  setWindowTitle(QStringLiteral("고객 점수 추가 (영수증)"));
  auto *grid = new QGridLayout(this);
  auto box = [this](const char *name, bool number) {
    auto *b = new QLineEdit(this);
    b->setObjectName(QLatin1String(name));
    // The box gets two hooks: entrybox keeps the remembered text that Leave compares with, and
    // this dialog's filter supplies the focus-out and key events.
    entrybox::Watch(b, number);
    b->installEventFilter(this);
    return b;
  };
  auto label = [this](const char *name) {
    auto *l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(90);
    return l;
  };
  PanStringTxt = box("PanStringTxt", false);
  PanYearTxt = box("PanYearTxt", true);
  PanMonTxt = box("PanMonTxt", true);
  PanDayTxt = box("PanDayTxt", true);
  PanChitTxt = box("PanChitTxt", true);
  CstStringTxt = box("CstStringTxt", false);
  CstNoTxt = box("CstNoTxt", true);
  CstBarcodeTxt = box("CstBarcodeTxt", true);
  PanHabLbl = label("PanHabLbl");
  PanPointLbl = label("PanPointLbl");
  PanCstNoLbl = label("PanCstNoLbl");
  PanCstNameLbl = label("PanCstNameLbl");
  CstNameLbl = label("CstNameLbl");
  CstTeleLbl = label("CstTeleLbl");
  CstHpLbl = label("CstHpLbl");
  CstJusoLbl = label("CstJusoLbl");
  CstYgumLbl = label("CstYgumLbl");
  CstYpointLbl = label("CstYpointLbl");
  CstGumLbl = label("CstGumLbl");
  CstPointLbl = label("CstPointLbl");
  CstNgumLbl = label("CstNgumLbl");
  CstNpointLbl = label("CstNpointLbl");
  CstPrintChk = new QCheckBox(QStringLiteral("F2 : 점수추가 후 영수증 출력"), this);
  CstPrintChk->setObjectName(QStringLiteral("CstPrintChk"));
  CstPrintCmd = new QPushButton(QStringLiteral("F3 : 현재 점수 출력"), this);
  CstPrintCmd->setObjectName(QStringLiteral("CstPrintCmd"));
  cmdAction0 = new QPushButton(QStringLiteral("확 인"), this);
  cmdAction0->setObjectName(QStringLiteral("cmdAction0"));
  cmdAction1 = new QPushButton(QStringLiteral("취 소"), this);
  cmdAction1->setObjectName(QStringLiteral("cmdAction1"));
  // Qt makes push buttons in a dialog auto-default, so Enter in an entry box would click one.
  // Turning that off leaves Enter to the focus table in eventFilter.
  for (QPushButton *b : {CstPrintCmd, cmdAction0, cmdAction1}) b->setAutoDefault(false);

  // Captions in one column, what they name in the other: an entry box keeps its own width,
  // a shown value takes the whole row.
  grid->setColumnStretch(1, 1);
  int r = 0;
  auto line = [](std::initializer_list<QWidget *> ws) {
    auto *h = new QHBoxLayout;
    for (QWidget *w : ws) h->addWidget(w);
    h->addStretch();
    return h;
  };
  // Adds one grid line and advances r, which is captured by reference, so the order of the calls
  // is the order on screen. A single label goes straight into the stretching column; anything else
  // is packed to the left.
  auto row = [&](const char *caption, std::initializer_list<QWidget *> ws) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
    if (ws.size() == 1 && qobject_cast<QLabel *>(*ws.begin()))
      grid->addWidget(*ws.begin(), r, 1);
    else
      grid->addLayout(line(ws), r, 1);
    ++r;
  };
  // Room for one digit more than n, plus 12 pixels for the frame: a year box is as wide as five
  // zeros and 12 pixels.
  auto digits = [](QLineEdit *b, int n) {
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QString(n + 1, QLatin1Char('0'))) + 12);
  };
  digits(PanYearTxt, 4);
  digits(PanMonTxt, 2);
  digits(PanDayTxt, 2);
  // The address column holds 50 bytes: room for 25 Hangul on one line.
  CstJusoLbl->setMinimumWidth(CstJusoLbl->fontMetrics().horizontalAdvance(QString(25, QChar(u'가'))));
  row("전표식별", {PanStringTxt});
  row("일   자", {PanYearTxt, new QLabel(QStringLiteral("년"), this), PanMonTxt,
                 new QLabel(QStringLiteral("월"), this), PanDayTxt, new QLabel(QStringLiteral("일"), this)});
  row("전   표", {PanChitTxt});
  row("판매금액", {PanHabLbl});
  row("적립점수", {PanPointLbl});
  row("고   객", {PanCstNoLbl, PanCstNameLbl});
  row("고객식별", {CstStringTxt});
  row("고객번호", {CstNoTxt});
  row("바코드", {CstBarcodeTxt});
  row("고객명", {CstNameLbl});
  row("전화번호", {CstTeleLbl});
  row("핸드폰", {CstHpLbl});
  row("주   소", {CstJusoLbl});
  row("이전금액", {CstYgumLbl});
  row("이전점수", {CstYpointLbl});
  row("추가금액", {CstGumLbl});
  row("추가점수", {CstPointLbl});
  row("현재금액", {CstNgumLbl});
  row("현재점수", {CstNpointLbl});
  grid->addWidget(CstPrintChk, r++, 0, 1, 2);
  grid->addWidget(CstPrintCmd, r++, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("F4 : 전표식별, 고객식별 삭제"), this), r++, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("고객식별 : 번호, 바코드, /, ＋, －"), this), r++, 0, 1, 2);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(cmdAction0);
  buttons->addWidget(cmdAction1);
  grid->addLayout(buttons, r, 0, 1, 2);

  // Only asks that a chit number and a customer number are on screen. The real conditions are
  // tested by CheckCredit inside SaveCstPoint.
  connect(cmdAction0, &QPushButton::clicked, this, [this] {
    if (!PanChitTxt->text().trimmed().isEmpty() && !CstNoTxt->text().trimmed().isEmpty())
      SaveCstPoint();
  });
  connect(cmdAction1, &QPushButton::clicked, this, [this] {
    giHelpRet = 0;
    reject();
  });
  connect(CstPrintCmd, &QPushButton::clicked, this, &CstPaddFrm::CstPrintCmd_Click);
  // Qt passes a key that a button ignores up to its parent, so filtering the dialog itself keeps
  // Escape, F2 and F3 working while a button has the focus.
  installEventFilter(this);

  ShowCstByKind(0);  // the six amounts read "0"
  if (!gtCstCode.CcdNo.IsZero()) {
    CstNoTxt->setText(gtCstCode.CcdNo.ToPlainText());
    // Forgetting the remembered text makes Leave see a change; otherwise it could take the number
    // as already read and skip the customer.
    entrybox::SetRemembered(CstNoTxt, QString());
    Leave(CstNoTxt);
  }
  CstPrintChk->setChecked(settings_store::GetSetting(QStringLiteral("giSetCstPaddPrn")) ==
                          QLatin1String("1"));
  if (!scanCode.isEmpty()) {
    PanStringTxt->setText(scanCode);
    entrybox::SetRemembered(PanStringTxt, QString());
    Leave(PanStringTxt);
  }
  // Runs once the event loop is going, so it comes after the setFocus that a waiting scanCode may
  // have made in ParsePanChitBarcode, and the receipt code box ends up with the focus.
  QTimer::singleShot(0, PanStringTxt, [this] { PanStringTxt->setFocus(); });
}

CstPaddFrm::~CstPaddFrm() = default;

// accept and reject both come through here, so the print choice is stored on cancel as well as
// after a save.
void CstPaddFrm::done(int r) {
  settings_store::SaveSetting(QStringLiteral("giSetCstPaddPrn"),
                              CstPrintChk->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  QDialog::done(r);
}

void CstPaddFrm::clearChit() {
  year_ = mon_ = day_ = 0;
  chtNo_ = 0;
  chit_ = {};
  for (QLineEdit *b : {PanYearTxt, PanMonTxt, PanDayTxt, PanChitTxt}) b->clear();
  for (QLabel *l : {PanHabLbl, PanPointLbl, PanCstNoLbl, PanCstNameLbl}) l->clear();
}

// Zero is shown as blank, not "0". Leave reads PanHabLbl to tell whether a chit is on screen, so
// showing a zero there would make an empty form look loaded.
void CstPaddFrm::showChit() {
  PanHabLbl->setText(chit_.hab.IsZero() ? QString() : FmtAmt(chit_.hab, 0));
  PanPointLbl->setText(chit_.chk.IsZero() ? QString() : FmtAmt(chit_.chk, 0));
  PanCstNoLbl->setText(chit_.cstNo == 0 ? QString() : QString::number(chit_.cstNo));
  PanCstNameLbl->setText(chit_.cstName.trimmed());
}

// A code whose check digits do not belong to the chit's amount is dropped without a word.
void CstPaddFrm::ParsePanChitBarcode(const QString &code) {
  const auto rc = padd::ParseReceiptCode(code);
  if (!rc) return;
  // The chit must be read before the code can be checked, since the check digits are computed from
  // its amount. That overwrites chit_ early, which is why a mismatch clears it, while an
  // unparsable code returns above and leaves the current chit alone.
  chit_ = padd::ReadPanChitPoint(rc->year, rc->mon, rc->day, rc->chtNo, ts_);
  if (ChitBarCheckDigits(chit_.hab) != rc->check) {
    clearChit();
    return;
  }
  year_ = rc->year;
  mon_ = rc->mon;
  day_ = rc->day;
  chtNo_ = rc->chtNo;
  PanYearTxt->setText(QString::number(year_));
  PanMonTxt->setText(QString::number(mon_));
  PanDayTxt->setText(QString::number(day_));
  PanChitTxt->setText(QString::number(chtNo_));
  showChit();
  // Rereads the customer in CstNoTxt so that gum_ and point_ are taken from the new chit.
  ShowCstByKind(0);
  CstStringTxt->setFocus();
}

// Runs after a change in one of the four date and number boxes, so it may be called while the
// others are still being filled in. There is no receipt code here, hence no check digits to
// compare.
void CstPaddFrm::ReadPanChitByBoxes() {
  year_ = Number(PanYearTxt);
  mon_ = Number(PanMonTxt);
  day_ = Number(PanDayTxt);
  chtNo_ = Number(PanChitTxt);
  chit_ = padd::ReadPanChitPoint(year_, mon_, day_, chtNo_, ts_);
  showChit();
  ShowCstByKind(0);
}

// Text must not be empty, because its first character is read at once; Leave guarantees that. A
// leading /, + or - with something after it opens a search list. Anything else, including a lone
// "/", is looked up directly as kind 2.
void CstPaddFrm::SeekCstByText(const QString &text) {
  // Cleared so that a 1 left by an earlier dialog is not taken below for a choice made in the
  // list.
  giHelpRet = 0;
  const QChar prefix = text.at(0);
  const QString rest = text.mid(1).trimmed();
  if ((prefix != '/' && prefix != '+' && prefix != '-') || rest.isEmpty()) {
    ShowCstByKind(2, text);
    if (!cst_.key.IsZero()) cmdAction0->setFocus();
    return;
  }
  QString table;
  db::Connection *conn = CstConnection(&table);
  if (!conn) return;
  const auto found =
      lookup::BuildCstFindSql(text, conn->dialect(), table, lookup::CstFindVariant::CstPadd);
  if (!found) return;
  {
    // The inner block ends the wait cursor and the statement before the modal list opens. The
    // query is run here only to see whether it has rows, so that an empty list is not shown.
    WaitCursor wait;
    db::Statement st = conn->Prepare(found->sql);
    for (int i = 0; i < found->values.size(); ++i) st.Bind(i, found->values[i]);
    if (st.Query().RecordCount() == 0) return;
  }
  // The SQL and its bound values go to the list form through globals; they are cleared after it
  // closes so that a later search does not pick them up.
  gsCstFindSql = found->sql;
  gvCstFindArgs = found->values;
  {
    frmCust form(this);
    dialogs::ShowModal(form);
  }
  gsCstFindSql.clear();
  gvCstFindArgs.clear();
  if (giHelpRet == 1) {
    // The chosen number takes the same route as a typed one. With the remembered text emptied,
    // picking the customer already shown still causes a fresh read.
    CstNoTxt->setText(gcHelpNo.ToPlainText());
    entrybox::SetRemembered(CstNoTxt, QString());
    Leave(CstNoTxt);
    cmdAction0->setFocus();
  }
}

// Kind 0 looks up the number in CstNoTxt, 1 the barcode box and 2 the given text. The number and
// barcode boxes are then rewritten from the result, so a barcode lookup also fills in the number,
// which later kind 0 rereads depend on.
void CstPaddFrm::ShowCstByKind(int kind, const QString &text) {
  const QString t = kind == 1 ? CstBarcodeTxt->text().trimmed() : text;
  cst_ = padd::ReadCstForPoints(kind, kind == 0 ? Number(CstNoTxt) : 0, t, ts_);
  const bool found = !cst_.key.IsZero();
  // A zero key means no customer was found, and then nothing is offered for adding. With a chit of
  // 12,000 and 120 points and a customer at 50,000 and 800, the form shows 62,000 and 920 as the
  // new totals.
  gum_ = found ? chit_.hab : Currency();
  point_ = found ? chit_.chk : Currency();
  CstNoTxt->setText(cst_.no == 0 ? QString() : QString::number(cst_.no));
  CstBarcodeTxt->setText(cst_.barcode);
  CstNameLbl->setText(cst_.name);
  CstTeleLbl->setText(cst_.tel);
  CstHpLbl->setText(cst_.hp);
  CstJusoLbl->setText(cst_.juso);
  // A sum that Add cannot deliver is shown as 0.
  const auto sum = [](Currency a, Currency b) { return Currency::Add(a, b).value_or(Currency{}); };
  CstYgumLbl->setText(FmtAmt(cst_.zerdo, 0));
  CstYpointLbl->setText(FmtAmt(cst_.jumsu, 0));
  CstGumLbl->setText(FmtAmt(gum_, 0));
  CstPointLbl->setText(FmtAmt(point_, 0));
  CstNgumLbl->setText(FmtAmt(sum(cst_.zerdo, gum_), 0));
  CstNpointLbl->setText(FmtAmt(sum(cst_.jumsu, point_), 0));
}

// Refusals and failures leave the dialog open with the entries intact; only a completed credit
// sets giHelpRet to 1 and closes it.
void CstPaddFrm::SaveCstPoint() {
  const QString refused =
      padd::CheckCredit(chtNo_, chit_, cst_, year_, mon_, day_, giWrkYear, giWrkMonth);
  if (!refused.isEmpty()) {
    dialogs::Info(refused, QStringLiteral("저장오류"));
    return;
  }
  // Starts from the chit but takes the amounts from gum_ and point_, so what is written is what
  // the form showed as being added.
  padd::ChitPoints adding = chit_;
  adding.hab = gum_;
  adding.chk = point_;
  padd::CreditResult result;
  // Disabled during the write so that a second press cannot start another one. Both the catch
  // block and the normal path must enable it again.
  cmdAction0->setEnabled(false);
  try {
    WaitCursor wait;
    result = padd::CreditChit(year_, mon_, day_, chtNo_, adding, cst_.key, ts_);
  } catch (const db::DbError &e) {
    cmdAction0->setEnabled(true);
    lookup::ShowDbError(e, QStringLiteral("저장오류"));
    return;
  }
  cmdAction0->setEnabled(true);
  if (result == padd::CreditResult::NoCustomer) {
    dialogs::Info(QStringLiteral("* 기록 중 오류발생...... !"), QStringLiteral("확인"));
    return;
  }
  if (result == padd::CreditResult::AlreadyCredited) {
    dialogs::Info(QStringLiteral("* 이미 등록한 전표입니다 ..... !"), QStringLiteral("저장오류"));
    return;
  }
  // Printing comes before accept and catches its own port errors, so a printer fault does not stop
  // the dialog from reporting the saved credit.
  if (CstPrintChk->isChecked()) PrintCstPointReceipt();
  giHelpRet = 1;
  accept();
}

padd::PrintInput CstPaddFrm::printInput() const {
  padd::PrintInput in;
  in.wrkYear = giWrkYear;
  in.wrkMonth = giWrkMonth;
  in.wrkDay = giWrkDay;
  in.time = clock::Now().toString(QStringLiteral("HH:mm:ss"));
  // Pads with zeros and keeps the rightmost characters: 2024, 3, 7 and chit 512 give
  // "2024.03.07-000512". A chit number longer than six digits would keep only its last six.
  in.chitLine = (QStringLiteral("0000") + QString::number(Number(PanYearTxt))).right(4) + "." +
                (QStringLiteral("00") + QString::number(Number(PanMonTxt))).right(2) + "." +
                (QStringLiteral("00") + QString::number(Number(PanDayTxt))).right(2) + "-" +
                (QStringLiteral("000000") + QString::number(Number(PanChitTxt))).right(6);
  in.cst = cst_;
  // cst_ is not reread after the save, so jumsu is still the balance before the credit and adding
  // point_ gives the new one. Refreshing cst_ before printing would count the points twice.
  in.yPoint = cst_.jumsu;
  in.point = point_;
  in.nPoint = Currency::Add(cst_.jumsu, point_).value_or(Currency{});
  in.posNo = giSetPosNo;
  in.pcdNo = gcPcdNo;
  in.pcdName = gsPcdName;
  return in;
}

// The credit is saved before it prints: a printer failure only says so.
void CstPaddFrm::PrintCstPointReceipt() {
  try {
    padd::PrintLines(padd::PointAddedLines(printInput()));
  } catch (const printer_port::PortError &e) {
    dialogs::Info(QString::fromUtf8(e.what()), QStringLiteral("출력오류"));
  }
}

void CstPaddFrm::CstPrintCmd_Click() {
  try {
    padd::PrintLines(padd::CurrentPointLines(printInput()));
  } catch (const printer_port::PortError &e) {
    dialogs::Info(QString::fromUtf8(e.what()), QStringLiteral("출력오류"));
  }
}

// Tidies the box's text and acts only if it differs from the remembered text, so passing through
// an unchanged box costs no query. Callers that fill a box themselves empty the remembered text
// first to force the read.
void CstPaddFrm::Leave(QLineEdit *box) {
  const QString remembered = entrybox::Remembered(box);
  if (box == PanYearTxt || box == PanMonTxt || box == PanDayTxt || box == PanChitTxt ||
      box == CstNoTxt) {
    const Currency before = NzCur(remembered);
    const Currency v = Currency::Won(int32_t(NzCur(box->text().trimmed()).RoundToInt()));
    box->setText(CurStr(v, 1));
    // Compares rounded values, not text, so retyping 7 as 07 does not read again.
    if (v == Currency::Won(int32_t(before.RoundToInt()))) return;
    if (box == CstNoTxt)
      ShowCstByKind(0);
    else
      ReadPanChitByBoxes();
  } else if (box == CstBarcodeTxt) {
    box->setText(KeepDigits(box->text(), 0));
    if (box->text() != remembered) ShowCstByKind(1);
  } else if (box == PanStringTxt) {
    const QString digits = KeepDigits(box->text(), 0);
    box->setText(digits);
    if (!digits.isEmpty()) {
      if (digits != remembered) ParsePanChitBarcode(digits);
      // Emptied after use, whether or not the code was accepted, so the box is ready for the next
      // scan and the same code can be entered again.
      box->clear();
    } else if (!PanHabLbl->text().trimmed().isEmpty()) {
      // With a chit already on screen, leaving the code box empty skips the date boxes and goes to
      // the customer search.
      CstStringTxt->setFocus();
    }
  } else if (box == CstStringTxt) {
    const QString t = box->text().trimmed();
    box->setText(t);
    if (!t.isEmpty()) {
      if (t != remembered) SeekCstByText(t);
      box->clear();
    } else if (!CstNameLbl->text().trimmed().isEmpty()) {
      cmdAction0->setFocus();
    }
  }
  // Stored last because ShowCstByKind may have rewritten this very box; the next comparison has to
  // be with what is now on screen.
  entrybox::SetRemembered(box, box->text());
}

bool CstPaddFrm::eventFilter(QObject *watched, QEvent *event) {
  using namespace keys;
  if (event->type() == QEvent::FocusOut) {
    if (auto *box = qobject_cast<QLineEdit *>(watched)) Leave(box);
    // Returns false so that the line edit still gets its own focus-out handling.
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const int vk = ToVirtualKey(static_cast<QKeyEvent *>(event));
  if (vk == vbKeyEscape) {
    reject();
    return true;
  }
  // The function keys are counted from F1: +1 is F2, +2 is F3 and +3 is F4, matching the captions
  // on the form.
  if (vk == vbKeyF1 + 1) {
    CstPrintChk->setChecked(!CstPrintChk->isChecked());
    return true;
  }
  if (vk == vbKeyF1 + 2) {
    CstPrintCmd_Click();
    return true;
  }
  auto *box = qobject_cast<QLineEdit *>(watched);
  if (!box) return false;
  // F4 clears only the two identification boxes; in other boxes the key goes on to MoveFocus.
  if (vk == vbKeyF1 + 3 && (box == PanStringTxt || box == CstStringTxt)) {
    box->clear();
    return true;
  }
  // Each row names a box and the widgets its keys can lead to; the first box has nothing before
  // it, hence the null. Moving the focus raises FocusOut, so these keys also trigger Leave and its
  // lookups.
  return entrybox::MoveFocus({{PanStringTxt, nullptr, PanYearTxt, PanYearTxt},
                              {PanYearTxt, PanStringTxt, PanMonTxt, PanChitTxt},
                              {PanMonTxt, PanYearTxt, PanDayTxt, PanChitTxt},
                              {PanDayTxt, PanMonTxt, PanChitTxt, PanChitTxt},
                              {PanChitTxt, PanYearTxt, CstStringTxt, CstStringTxt},
                              {CstStringTxt, PanChitTxt, CstNoTxt, CstNoTxt},
                              {CstNoTxt, CstStringTxt, CstBarcodeTxt, CstBarcodeTxt},
                              {CstBarcodeTxt, CstNoTxt, cmdAction0, cmdAction0}},
                             box, vk);
}
