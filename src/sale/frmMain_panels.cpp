// The three panels that recall a saved chit into the sale grid: by chit number, by card
// approval number, and for rewriting or cancelling a chit.
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "checkout/kept_approval.h"
#include "chit/read_back.h"
#include "chit/saver_state.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "sale/frmMain.h"

using namespace orv;

namespace {

// Hands the panels' boxes' keys to their handlers in virtual-key codes.
class PanelKeys : public QObject {
 public:
  explicit PanelKeys(frmMain *m) : QObject(m), m_(m) {}
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    int vk = keys::ToVirtualKey(ke);
    if (vk == 0) return false;
    const int shift = keys::ToShift(ke->modifiers());
    if (watched == m_->txtChtNo)
      m_->txtChtNo_KeyDown(vk, shift);
    else if (watched == m_->txtCommitNo)
      m_->txtCommitNo_KeyDown(vk, shift);
    else if (watched == m_->txtChtNoX)
      m_->txtChtNoX_KeyDown(vk, shift);
    else
      return false;
    return vk == 0;
  }

 private:
  frmMain *m_;
};

constexpr long kChosen = colors::Rgb(0, 0, 255);
constexpr long kWarning = colors::Rgb(255, 0, 0);

void setFore(QWidget *w, long bgr) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colors::FromBgr(bgr));
  p.setColor(QPalette::ButtonText, colors::FromBgr(bgr));
  w->setPalette(p);
}

}  // namespace

void frmMain::BuildChitPanels() {
  auto frame = [this](const char *name) {
    auto *f = new QFrame(this);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
  };
  auto box = [](const char *name, QWidget *parent) {
    auto *t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    return t;
  };
  auto button = [](const char *name, const QString &caption, QWidget *parent) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };

  fraChtNo = frame("fraChtNo");
  txtChtNo = box("txtChtNo", fraChtNo);
  {
    auto *l = new QVBoxLayout(fraChtNo);
    l->addWidget(new QLabel(QStringLiteral("전표번호"), fraChtNo));
    l->addWidget(txtChtNo);
    l->addWidget(new QLabel(QStringLiteral("식별14, 일자6-전표"), fraChtNo));
  }
  fraCard = frame("fraCard");
  txtCommitNo = box("txtCommitNo", fraCard);
  {
    auto *l = new QVBoxLayout(fraCard);
    l->addWidget(new QLabel(QStringLiteral("승인번호"), fraCard));
    l->addWidget(txtCommitNo);
  }

  fraChtNoX = frame("fraChtNoX");
  txtChtNoX = box("txtChtNoX", fraChtNoX);
  ChtWrite0Opt = new QRadioButton(QStringLiteral("수정기록(F1)"), fraChtNoX);
  ChtWrite0Opt->setObjectName(QStringLiteral("ChtWrite0Opt"));
  ChtWrite1Opt = new QRadioButton(QStringLiteral("거래취소(F2)"), fraChtNoX);
  ChtWrite1Opt->setObjectName(QStringLiteral("ChtWrite1Opt"));
  cmdSave = button("cmdSave", QStringLiteral("확인"), fraChtNoX);
  cmdCancel = button("cmdCancel", QStringLiteral("취소"), fraChtNoX);
  cmdExt = button("cmdExt", QStringLiteral("X"), fraChtNoX);
  CwtLeftLbl = new QLabel(fraChtNoX);
  CwtLeftLbl->setObjectName(QStringLiteral("CwtLeftLbl"));
  CwtLeftLbl->setWordWrap(true);
  setFore(CwtLeftLbl, kWarning);
  CwtLeftLbl->hide();

  // The recalled chit's summary beside the grid: the mode caption over the chit, so a rewrite
  // or a return is seen while it is on, whatever the grid holds.
  CwtStatLbl = new QLabel(fraCwt);
  CwtStatLbl->setObjectName(QStringLiteral("CwtStatLbl"));
  CwtStatLbl->setAlignment(Qt::AlignCenter);
  {
    QFont big = CwtStatLbl->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    CwtStatLbl->setFont(big);
  }
  setFore(CwtStatLbl, kWarning);
  // Caption, value and, where two share a row, the second value's caption (or none: the same
  // caption's second value).
  static const struct {
    QLabel *frmMain::*member;
    const char *name;
    const char16_t *caption;  // null: beside the value before it
    int row, col, span;
  } kSummary[] = {
      {&frmMain::CwtChtDateLbl, "CwtChtDateLbl", u"판매일자", 0, 1, 3},
      {&frmMain::CwtChtNoLbl, "CwtChtNoLbl", u"전표번호", 1, 1, 3},
      {&frmMain::CwtChtHabLbl, "CwtChtHabLbl", u"판매금액", 2, 1, 3},
      {&frmMain::CwtChtMoneyLbl, "CwtChtMoneyLbl", u"현금", 3, 1, 1},
      {&frmMain::CwtChtCardLbl, "CwtChtCardLbl", u"카드", 3, 3, 1},
      {&frmMain::CwtChtOisangLbl, "CwtChtOisangLbl", u"외상", 4, 1, 1},
      {&frmMain::CwtChtSobiLbl, "CwtChtSobiLbl", u"사내", 4, 3, 1},
      {&frmMain::CwtTrsNoLbl, "CwtTrsNoLbl", u"거래처", 5, 1, 1},
      {&frmMain::CwtTrsNameLbl, "CwtTrsNameLbl", nullptr, 5, 2, 2},
      // The partner's person, and the cashier who saved the chit.
      {&frmMain::CwtTrsPsnLbl, "CwtTrsPsnLbl", u"성명", 6, 1, 1},
      {&frmMain::CwtPsnNameLbl, "CwtPsnNameLbl", u"담당", 6, 3, 1},
      {&frmMain::CwtCstNoLbl, "CwtCstNoLbl", u"고객", 7, 1, 1},
      {&frmMain::CwtCstNameLbl, "CwtCstNameLbl", nullptr, 7, 2, 2},
      {&frmMain::CwtCstBarLbl, "CwtCstBarLbl", u"바코드", 8, 1, 3},
      {&frmMain::CwtCstCompLbl, "CwtCstCompLbl", u"상호", 9, 1, 3},
  };
  auto *summary = new QGridLayout;
  summary->setContentsMargins(0, 0, 0, 0);
  summary->setVerticalSpacing(1);
  summary->setHorizontalSpacing(8);
  for (const auto &s : kSummary) {
    auto *value = new QLabel(fraCwt);
    value->setObjectName(QString::fromLatin1(s.name));
    value->setTextFormat(Qt::PlainText);
    this->*s.member = value;
    if (s.caption) summary->addWidget(new QLabel(QString::fromUtf16(s.caption), fraCwt), s.row, s.col - 1);
    summary->addWidget(value, s.row, s.col, 1, s.span);
  }
  summary->setColumnStretch(1, 1);
  summary->setColumnStretch(3, 1);
  {
    auto *l = new QVBoxLayout(fraCwt);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(1);
    l->addWidget(CwtStatLbl);
    l->addLayout(summary);
  }
  fraCwt->setAutoFillBackground(true);

  static const char16_t *const kLines[] = {u"바코드", u"상품명 & 규격", u"수량",
                                           u"단가",   u"합계",          u"비고"};
  vaSpread2->setParent(fraChtNoX);
  vaSpread2->SetMaxCols(6);
  for (int c = 1; c <= 6; ++c) vaSpread2->SetColHeaderText(c, QString::fromUtf16(kLines[c - 1]));
  // A whole barcode, the figures of a line and the note as wide as they show; the name
  // takes the room they leave. A recalled chit widens them to what it holds.
  static const char16_t *const kWidest[] = {u"8801234567890", u"", u"-9999",
                                            u"99999999", u"-99999999", u"비고비고"};
  for (int c = 1; c <= 6; ++c) {
    vaSpread2->SetColWidth(c, 0);
    vaSpread2->FitColWidth(c, QString::fromUtf16(kWidest[c - 1]));
  }
  vaSpread2->table()->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  vaSpread2->show();

  {
    auto *l = new QVBoxLayout(fraChtNoX);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("전표번호"), fraChtNoX));
    head->addWidget(txtChtNoX);
    head->addStretch();
    head->addWidget(cmdExt);
    l->addLayout(head);
    l->addWidget(CwtLeftLbl);
    l->addWidget(vaSpread2, 1);
    auto *foot = new QHBoxLayout;
    foot->addWidget(ChtWrite0Opt);
    foot->addWidget(ChtWrite1Opt);
    foot->addStretch();
    foot->addWidget(cmdSave);
    foot->addWidget(cmdCancel);
    l->addLayout(foot);
  }
  fraChtNo->resize(260, 110);
  fraCard->resize(260, 80);
  fraChtNoX->resize(640, 460);

  connect(ChtWrite0Opt, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ChtWrite0Opt_Click();
  });
  connect(ChtWrite1Opt, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ChtWrite1Opt_Click();
  });
  connect(cmdSave, &QPushButton::clicked, this, &frmMain::cmdSave_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmMain::cmdCancel_Click);
  connect(cmdExt, &QPushButton::clicked, this, &frmMain::cmdExt_Click);
  auto *keysFilter = new PanelKeys(this);
  for (QLineEdit *t : {txtChtNo, txtCommitNo, txtChtNoX}) t->installEventFilter(keysFilter);
}

// ---------------------------------------------------------------- shared steps

void frmMain::ResetForRecall() {
  checkout::AbandonKeptApproval();
  giOisangPick = 0;
  glOisangChtNo = 0;
  SetLabelColor(lblOiip, colors::kWhite, false);
  ClearGrid(vaSpread1);
  ClearRecalled();
}

void frmMain::BackToGrid(QFrame *panel) {
  panel->hide();
  vaSpread1->setEnabled(true);
  FocusGrid();
  ShowRecalledChit();
}

void frmMain::ShowRecalledChit() {
  if (!fraCwt) return;
  // The return of a recalled sale (6000, F12 + 8888, what Del recalls of a sale given back in
  // part) keeps mode 0 for the payment screen, but is the return of that chit all the same.
  QString caption;
  if (giChtEditMode == 1)
    caption = QStringLiteral("수정작업");
  else if (giChtEditMode == 2 || recalled_.no != 0)
    caption = QStringLiteral("삭제작업");
  CwtStatLbl->setText(caption);
  const bool choosing = !fraChtNoX->isHidden() && !CwtChtNoLbl->text().isEmpty();
  const bool up = !caption.isEmpty() || choosing;
  // The last sale's paid panel goes as a recalled chit comes up, as with the next sale's first
  // line: both under the total are taller than a till's screen, and the window would keep that
  // height.
  if (up) ShowCashTerminate(1);
  fraCwt->setVisible(up);
}

void frmMain::FillRecalledChitLabels(const RecalledCardChit &chit) {
  if (chit.no == 0) return;
  CwtChtDateLbl->setText(DottedDate(chit.date));
  CwtChtNoLbl->setText(QString::number(chit.no));
  CwtChtHabLbl->setText(FmtAmt(chit.total, 0));
  CwtChtMoneyLbl->setText(FmtAmt(CashOf(chit), 0));
  CwtChtCardLbl->setText(FmtAmt(chit.card, 0));
  CwtChtOisangLbl->setText(FmtAmt(chit.oisang, 0));
  CwtChtSobiLbl->setText(FmtAmt(chit.csobi, 0));
  // The recall put the chit's partner and customer on the screen.
  FillChitInfoLabels();
}

void frmMain::AskGiveUpRewrite() {
  const QString chit = CwtChtDateLbl->text() + QStringLiteral(" - ") + CwtChtNoLbl->text();
  // Giving up sends no money: the chit stays as it was saved.
  const bool giveUp = dialogs::AskYesNo(
      QStringLiteral("수정하던 전표의 줄을 모두 지웠습니다.\r\n기존 전표 : ") + chit +
          QStringLiteral("\r\n\r\n수정을 그만두겠습니까?\r\n"
                         "예 : 새 판매로 돌아갑니다. 기존 전표는 저장된 그대로 남습니다.\r\n"
                         "아니요 : 빈 화면에서 이 전표의 수정을 계속합니다."),
      QStringLiteral("수정작업"), dialogs::kQuestion);
  if (giveUp) GiveUpRewrite();
}

bool frmMain::RewriteGivenUpForDel() {
  const QString chit = CwtChtDateLbl->text() + QStringLiteral(" - ") + CwtChtNoLbl->text();
  // The cashier's changes go with it: 아니요 under Enter.
  const bool giveUp = dialogs::AskYesNoDefaultNo(
      QStringLiteral("수정 중인 전표가 있습니다.\r\n기존 전표 : ") + chit +
          QStringLiteral("\r\nDel 로 다른 전표를 불러오려면 이 수정을 먼저 그만두어야 합니다.\r\n\r\n"
                         "수정을 그만두겠습니까?\r\n"
                         "예 : 수정을 그만두고 전표번호 창을 엽니다. 기존 전표는 저장된 그대로 남습니다.\r\n"
                         "아니요 : 수정은 판매 화면에 그대로 있습니다."),
      QStringLiteral("수정작업"), dialogs::kQuestion);
  if (giveUp) GiveUpRewrite();
  FocusGrid();
  return giveUp;
}

void frmMain::GiveUpRewrite() {
  SetChtEditMode(0);
  ClearSaleScreen();
  ResetSaleControls();
  ClearChitInfoLabels();
}

void frmMain::HideChtNoXPanel() { BackToGrid(fraChtNoX); }

void frmMain::ShowAllGivenBack(const QString &words) {
  CwtLeftLbl->setText(words);
  CwtLeftLbl->setVisible(!words.isEmpty());
}

static void OpenPanel(frmMain &m, QFrame *panel, QLineEdit *box) {
  m.vaSpread1->setEnabled(false);
  box->clear();
  // In the middle of the screen, over the grid.
  panel->move((m.width() - panel->width()) / 2, (m.height() - panel->height()) / 3);
  panel->raise();
  panel->show();
  box->setFocus();
}

void frmMain::ShowChtNoPanel() { OpenPanel(*this, fraChtNo, txtChtNo); }
void frmMain::ShowCardPanel() { OpenPanel(*this, fraCard, txtCommitNo); }

void frmMain::ShowChtNoXPanel() {
  vaSpread1->setEnabled(false);
  txtChtNoX->clear();
  ChtWrite0Opt->setChecked(true);
  cmdSave->setEnabled(false);
  ClearChitInfoLabels();
  OpenPanel(*this, fraChtNoX, txtChtNoX);
  // Over the grid, where the chit's summary beside it stays in sight.
  const QRect grid = vaSpread1->geometry();
  fraChtNoX->move(std::max(0, grid.x() + (grid.width() - fraChtNoX->width()) / 2), fraChtNoX->y());
  ChtWrite1Opt->setChecked(true);
}

// ---------------------------------------------------------------- handlers

void frmMain::txtChtNo_KeyDown(int &keyCode, int shift) {
  Q_UNUSED(shift);
  if (keyCode == keys::vbKeyReturn) {
    keyCode = 0;
    const QString text = NzStr(txtChtNo->text());
    if (text.isEmpty()) return;
    ResetForRecall();
    bool found = true;
    const bool taken = ReadPanChitNo(text, false, &found);
    FillRecalledChitLabels(recalled_);
    BackToGrid(fraChtNo);
    if (taken && !found)
      dialogs::MsgBox(QStringLiteral("전표번호 %1 에 해당하는 판매전표가 없습니다.").arg(text), dialogs::kInformation,
                      QStringLiteral("전표조회"));
  } else if (keyCode == keys::vbKeyEscape) {
    keyCode = 0;
    BackToGrid(fraChtNo);
  }
}

void frmMain::txtCommitNo_KeyDown(int &keyCode, int shift) {
  Q_UNUSED(shift);
  if (keyCode == keys::vbKeyReturn) {
    keyCode = 0;
    const QString text = NzStr(txtCommitNo->text());
    if (text.isEmpty()) return;
    ResetForRecall();
    const bool found = ReadPanChitCmit(text);
    FillRecalledChitLabels(recalled_);
    BackToGrid(fraCard);
    if (!found)
      dialogs::MsgBox(QStringLiteral("승인번호 %1 에 해당하는 카드 판매전표가 없습니다.").arg(text),
                      dialogs::kInformation, QStringLiteral("전표조회"));
  } else if (keyCode == keys::vbKeyEscape) {
    keyCode = 0;
    BackToGrid(fraCard);
  }
}

void frmMain::txtChtNoX_KeyDown(int &keyCode, int shift) {
  Q_UNUSED(shift);
  const int key = keyCode;
  if (key == keys::vbKeyReturn) {
    keyCode = 0;
    SetChtEditMode(0);
    ClearChitInfoLabels();
    const QString text = NzStr(txtChtNoX->text());
    if (!text.isEmpty()) {
      ResetForRecall();
      if (!ReadPanChitNo(text, true)) {
        // Another till's chit turned away: nothing was recalled, the number is typed again.
        vaSpread1->setEnabled(false);
        cmdSave->setEnabled(false);
        txtChtNoX->clear();
        txtChtNoX->setFocus();
        return;
      }
      // The panel stays open over the grid after the recall: the grid stays shut, or the
      // window's next activation would give it the keys meant for the panel.
      vaSpread1->setEnabled(false);
      if (!vaSpread1->CellValue(1, ColCode).isEmpty()) {
        FillChitInfoLabels();
        cmdSave->setEnabled(true);
        cmdSave->setFocus();
      } else {
        cmdSave->setEnabled(false);
        dialogs::MsgBox(QStringLiteral("전표번호 %1 에 해당하는 판매전표가 없습니다.").arg(text), dialogs::kInformation, QStringLiteral("전표조회"));
        txtChtNoX->clear();
        txtChtNoX->setFocus();
      }
    }
  } else if (key == keys::vbKeyEscape) {
    keyCode = 0;
    HideChtNoXPanel();
  }
  if (key == keys::vbKeyF1) {
    keyCode = 0;
    ChtWrite0Opt->setChecked(true);
  } else if (key == keys::vbKeyF1 + 1) {
    keyCode = 0;
    ChtWrite1Opt->setChecked(true);
  }
}

void frmMain::ChtWrite0Opt_Click() {
  const bool rewrite = ChtWrite0Opt->isChecked();
  setFore(ChtWrite0Opt, rewrite ? kChosen : colors::kBlack);
  setFore(ChtWrite1Opt, rewrite ? colors::kBlack : kChosen);
}

void frmMain::ChtWrite1Opt_Click() { ChtWrite0Opt_Click(); }

void frmMain::cmdSave_Click() {
  if (ChtWrite0Opt->isChecked()) {
    SetChtEditMode(1);
    HideChtNoXPanel();
    return;
  }
  SetChtEditMode(2);
  ClearSaleScreen();
  HideChtNoXPanel();
  PayAndNewChit(true);
}

void frmMain::cmdCancel_Click() {
  SetChtEditMode(0);
  ClearSaleScreen();
  HideChtNoXPanel();
}

void frmMain::cmdExt_Click() {
  SetChtEditMode(0);
  HideChtNoXPanel();
}
