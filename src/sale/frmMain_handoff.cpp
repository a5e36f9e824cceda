// The sale's hand-off to the payment screen, the chit edit modes of a recalled chit, its
// information labels, the paid-amount panel and the resets for the next sale.
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>

#include "core/application.h"
#include "checkout/frmCash.h"
#include "chit/sale_savers.h"
#include "chit/etc_chits.h"
#include "chit/pan_money.h"
#include "chit/read_back.h"
#include "chit/records.h"
#include "chit/return_of.h"
#include "chit/saver_state.h"
#include "core/card_ret.h"
#include "core/daily_log.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "sale/frmMain.h"
#include "checkout/checkout_globals.h"
#include "checkout/kept_approval.h"
#include "sale/handoff_globals.h"
#include "sale/sale_globals.h"
#include "sale/opened_screens.h"

using namespace orv;

namespace {

using orv::colors::kWhite;

// The kind of the day's log lines of money a chit holds that the cashier is to end by hand.
constexpr int16_t kUnreturnedLogKind = 9;


const char *const kChitInfoLabels[] = {
    "CwtChtDateLbl", "CwtChtNoLbl",   "CwtChtHabLbl",  "CwtChtMoneyLbl", "CwtChtCardLbl",
    "CwtChtOisangLbl", "CwtChtSobiLbl", "CwtTrsNoLbl",   "CwtTrsNameLbl",  "CwtTrsPsnLbl",
    "CwtCstNoLbl",   "CwtCstBarLbl",  "CwtCstNameLbl", "CwtCstCompLbl", "CwtPsnNameLbl"};

const char *const kCustomerLabels[] = {
    "lblCcdNo",   "lblCcdName", "lblCcdComp", "lblCcdStat",  "lblCcdDegree",
    "lblCcdBarcode", "lblCcdTele", "lblCcdHp", "lblCcdBank", "lblCcdJuso",
    "lblCcdZerdo", "lblCcdJumsu", "lblCcdLpDate"};

int16_t DatePart(const QString &text) {
  return int16_t(std::clamp<int64_t>(NzCur(text).RoundToInt(), 0, 32767));
}

}  // namespace

// ---------------------------------------------------------------------------- edit modes

// The recalled-chit panel's labels and the customer labels belong to their panels; until
// a panel is built its labels are kept hidden here, so the modes still read and write them.
QLabel *frmMain::PanelLabel(const QString &name) {
  if (auto *l = findChild<QLabel *>(name)) return l;
  auto *l = new QLabel(this);
  l->setObjectName(name);
  l->hide();
  return l;
}

void frmMain::SetChtEditMode(int16_t mode, ChtKey key) {
  QLabel *stat = PanelLabel(QStringLiteral("CwtStatLbl"));
  if (mode == 0) {
    giChtEditMode = 0;
    stat->clear();
    giOldChtYear = giOldChtMon = giOldChtDay = 0;
    glOldChtNo = 0;
    gcOldChtCard = {};
    ShowRecalledChit();
    return;
  }
  if (mode != 1 && mode != 2) return;
  giChtEditMode = mode;
  stat->setText(mode == 1 ? QStringLiteral("수정작업") : QStringLiteral("삭제작업"));
  if (key == ChtKey::AsSet) {
    ShowRecalledChit();
    return;
  }
  const QString date = PanelLabel(QStringLiteral("CwtChtDateLbl"))->text();
  giOldChtYear = DatePart(date.mid(0, 4));
  giOldChtMon = DatePart(date.mid(5, 2));
  giOldChtDay = DatePart(date.mid(8, 2));
  glOldChtNo = int32_t(std::clamp<int64_t>(
      NzCur(PanelLabel(QStringLiteral("CwtChtNoLbl"))->text()).RoundToInt(), 0, INT32_MAX));
  gcOldChtCard = ValCurDec(PanelLabel(QStringLiteral("CwtChtCardLbl"))->text());
  ShowRecalledChit();
}

void frmMain::SetRecalled(const RecalledCardChit &chit) {
  recalled_ = chit;
  ShowRecalledChit();
}

void frmMain::FillChitInfoLabels() {
  PanelLabel("CwtTrsNoLbl")->setText(txtTrsNo->text().trimmed());
  PanelLabel("CwtTrsNameLbl")->setText(lblTrsName->text().trimmed());
  PanelLabel("CwtTrsPsnLbl")->setText(lblTrsPsn->text().trimmed());
  PanelLabel("CwtCstNoLbl")->setText(PanelLabel("lblCcdNo")->text().trimmed());
  PanelLabel("CwtCstBarLbl")
      ->setText(PanelLabel("lblCcdBarcode")->text().remove(QLatin1Char(' ')));
  PanelLabel("CwtCstNameLbl")->setText(PanelLabel("lblCcdName")->text().trimmed());
  PanelLabel("CwtCstCompLbl")->setText(PanelLabel("lblCcdComp")->text().trimmed());
  const int rows = vaSpread1->MaxRows();
  if (vaSpread2->MaxRows() < rows) vaSpread2->SetMaxRows(rows);
  if (vaSpread2->MaxCols() < ColAmt) vaSpread2->SetMaxCols(ColAmt);
  for (int r = 1; r <= rows; ++r)
    for (int c = ColCode; c <= ColAmt; ++c)
      SetCellText(vaSpread2, r, c, vaSpread1->CellValue(r, c));
  vaSpread2->FitColsToCells();
  ShowRecalledChit();
}

void frmMain::ClearChitInfoLabels() {
  for (const char *name : kChitInfoLabels) PanelLabel(QString::fromLatin1(name))->clear();
  ShowAllGivenBack({});
  vaSpread2->SetMaxRows(0);
  vaSpread2->SetMaxRows(vaSpread1->MaxRows());
  ShowRecalledChit();
}

void frmMain::ShowCashTerminate(int16_t flag) {
  auto *fme = findChild<QFrame *>(QStringLiteral("CashTerminateFme"));
  if (flag != 0) {
    fme->hide();
    return;
  }
  fme->findChild<QLabel *>(QStringLiteral("CashTerminateHabLbl"))->setText(FmtAmt(gcCashHab, 0));
  fme->findChild<QLabel *>(QStringLiteral("CashTerminateCardLbl"))->setText(FmtAmt(gcCashCard, 0));
  fme->show();
}

// ---------------------------------------------------------------------------- payment

namespace {

// The loyalty service's calls the payment screen makes after both commits.
OneMoaCalls OneMoaCallsOf(frmMain &f) {
  QPointer<frmMain> sale(&f);
  OneMoaCalls c;
  c.cancelCredit = [sale](Currency amount) {
    if (sale) sale->DeleteOneMoaChit(amount);
  };
  c.report = [sale] {
    if (sale) sale->WriteOneMoaChit();
  };
  c.lookup = [sale](const QString &member) {
    if (sale) sale->ReadCstOneMoa(member);
  };
  return c;
}

}  // namespace

void frmMain::PayChit() {
  giCashSaved = 0;
  gcCashHab = {};
  gcCashCard = {};
  if (GetRegInt(QStringLiteral("PosMultiCardDanSelt")) == 0) {
    bool refused = false;
    checkout::ShowfrmCash(this, MSComm1, OneMoaCallsOf(*this), recalled_, &refused);
    // A return refused as given back already: its recalled lines go, as Del's do.
    if (refused) ClearSaleScreen();
    // The cash-receipt form may have kept a new number with the customer.
    lblCcdBank->setText(gtCstCode.CcdBank);
    if (giCashSaved == 1) {
      ResetSaleControls();
      gsLastChtDate = gsSetBFDate;
      glLastChtNo = goSetBFChtNo;
      const int16_t saved = giCashSaved;
      const Currency hab = gcCashHab, card = gcCashCard, change = gcCashChange;
      const QString qty = lblSuSum->text();
      if (giChtEditMode == 1) {
        const QString oldDate = FmtYmd(giOldChtYear, giOldChtMon, giOldChtDay, 0, 0);
        const int32_t oldNo = glOldChtNo;
        const QString newChit = gsLastChtDate + QLatin1Char('-') + QString::number(glLastChtNo);
        const RecalledCardChit read = PayAndNewChit();
        // The new chit is saved; without its return the old one still counts as a sale.
        if (giCashSaved != 1) SayOldChitNotReturned(oldDate, oldNo, read, newChit);
      }
      giCashSaved = saved;
      gcCashHab = hab;
      gcCashCard = card;
      // The figures of the sale just paid, not of the old chit's return.
      ShowChange(change);
      lblSuSum->setText(qty);
      ShowCashTerminate(0);
    }
  }
  FocusGrid();
}

void frmMain::ShowChange(Currency change) {
  Label7->setText(QStringLiteral("잔돈"));
  lblHabGum->setText(FmtAmt(change, 1));
}

void frmMain::SayOldChitNotReturned(const QString &oldDate, int32_t oldNo, const RecalledCardChit &read,
                                    const QString &newChit) {
  // The chit as read; where the read failed, as the panel named it (its till unknown).
  const QString date = read.no != 0 ? read.date : oldDate;
  const int32_t no = read.no != 0 ? read.no : oldNo;
  const QString till = read.no != 0 ? QStringLiteral("  포스 ") + QString::number(read.posNo) : QString();
  const QString typed = chit::ChitAsSlip({date, no, read.no != 0 ? read.posNo : giSetPosNo}, giOnLine == 1);
  QString money;
  if (read.no != 0) {
    money = QStringLiteral("  합계 ") + FmtAmt(read.total, 0);
    if (!read.card.IsZero()) money += QStringLiteral("  카드 ") + FmtAmt(read.card, 0);
  }
  // Its number as its slip shows it and Del takes it, as the return's screen names it.
  const QString chitWords = QStringLiteral("판매전표 ") + DottedDate(date) + QStringLiteral("  전표번호 ") + typed +
                            till + money;
  QString words = QStringLiteral("기존 전표의 반품이 저장되지 않았습니다.\r\n기존 전표 : ") + chitWords +
                  QStringLiteral("\r\n수정한 전표와 기존 전표가 모두 남아 있습니다");
  words += read.card.IsZero() ? QStringLiteral(".")
                              : QStringLiteral(": 기존 전표의 카드 ") + FmtAmt(read.card, 0) +
                                    QStringLiteral(" 은(는) 취소되지 않았습니다.");
  words += QStringLiteral("\r\n기존 전표를 반품하세요: Del, 전표번호 ") + typed + QStringLiteral(", 거래취소.");
  TryWriteLog(kUnreturnedLogKind, QStringLiteral("수정한 전표 ") + newChit + QStringLiteral(" 저장, 기존 전표 반품 안 됨: ") +
                                      date + QLatin1Char('-') + QString::number(no) + till + money);
  dialogs::MsgBox(words, dialogs::kExclamation, QStringLiteral("확인요망"));
}

RecalledCardChit frmMain::PayAndNewChit(bool del) {
  giCashSaved = 0;
  gcCashHab = {};
  gcCashCard = {};
  SetChtEditMode(2, ChtKey::AsSet);
  bool read = true;
  RecalledCardChit recalled;
  try {
    recalled = ReadPanChit();
  } catch (const db::DbError &e) {
    read = false;
    ReportError(e);
  }
  // A sale some of whose goods came back already gives back what is left.
  if (read && del && DelWhatIsLeft(recalled)) return recalled;
  // Without the old chit there is nothing to return: the screen is only reset.
  bool returned = false;
  if (read) {
    gtPanChit.PctJunsong = giOnLine == 1 ? 1 : 0;
    checkout::ShowfrmCash(this, MSComm1, OneMoaCallsOf(*this), recalled);
    returned = giCashSaved == 1;
    if (returned) {
      gsLastChtDate = gsSetBFDate;
      glLastChtNo = goSetBFChtNo;
    }
  }
  SetChtEditMode(0);
  // The paid panel once the recalled chit's is down: both under the total are taller than a
  // till's screen, and the window would keep that height.
  if (returned) ShowCashTerminate(0);

  ClearSaleRecords();
  gcJumsuGum = {};
  gcMoneyChkGum = {};
  giOisangPick = 0;
  glOisangChtNo = 0;
  ResetSaleControls();
  giDspMoneyChk = giDspCash = giDspCardChk = giDspDisCard = 0;
  // The figures follow the emptied grid; a saved return shows its change as a sale does.
  CalcChitSum(0);
  if (returned) ShowChange(gcCashChange);
  return read ? recalled : RecalledCardChit{};
}

// After a paid sale: the screen's own controls ready for the next sale, the chit-kind
// marks (held, credit, card, delivery) back to white, no customer and no OneMoa member.
void frmMain::ResetSaleControls() {
  ClearGrid(vaSpread1);
  ClearRecalled();
  txtTrsNo->setText(QStringLiteral("88000"));
  txtTrsNo_LostFocus();
  if (giSetDangaStop == 0) {
    glHalSel = 0;
    cmdHalin_Click();
  }
  for (QLabel *l : {lblWait, lblOiip, lblCard, lblBdl}) SetLabelColor(l, kWhite, false);
  for (const char *name : kCustomerLabels) PanelLabel(QString::fromLatin1(name))->clear();
  lblTrsMisu->setText(QStringLiteral("0"));
  frmTrsMast->hide();
  ClearOneMoa();
}

// ---------------------------------------------------------------------------- resets

void frmMain::ClearChitArrays() {
  checkout::AbandonKeptApproval();
  ClearRecalled();
  ClearWatChitRecord();
  ClearWatGodsRecords();
  ClearWatChitTRecord();
  ClearWatGodsTRecords();
  ClearBdlChitRecord();
  ClearBdlGodsRecords();
  ClearCardRet();
  giOisangPick = 0;
  glOisangChtNo = 0;
  for (QLabel *l : {lblWait, lblCard, lblOiip, lblBdl}) SetLabelColor(l, kWhite, false);
  ClearCstInfo(0);
}

void frmMain::ClearSaleScreen() {
  checkout::AbandonKeptApproval();
  ClearWatChitRecord();
  ClearWatGodsRecords();
  ClearWatGodsSpeedRecords();
  ClearGdsRecord();
  ClearCardRet();
  ClearGrid(vaSpread1);
  ClearRecalled();
  SetGridText(1, ColCode, Grid::kActionActiveCell);
  giOisangPick = 0;
  glOisangChtNo = 0;
  for (QLabel *l : {lblWait, lblCard, lblOiip, lblBdl}) SetLabelColor(l, kWhite, false);
  glHalSel = 0;
  cmdHalin_Click();
  ClearCstInfo(0);
  // The figures follow the emptied grid, unless they show the last sale's change.
  if (Label7->text() == QStringLiteral("합계")) CalcChitSum(0);
}
