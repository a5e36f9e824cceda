// Short numeric codes of the code column: hot keys by number, the quantity of the line
// above, lookups, reprints, the credit-chit, delivery-chit and receivable screens, cash
// receipts and card logs, the recall panels and the coin pay-out.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "checkout/kept_receipt.h"
#include "checkout/pay_out.h"
#include "checkout/sale_commit.h"
#include "chit/etc_chits.h"
#include "chit/pair_commit.h"
#include "chit/pan_money.h"
#include "chit/records.h"
#include "chit/saver_state.h"
#include "core/card_ret.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/money_ops.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "lookup/help_globals.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "platform/wait_cursor.h"
#include "print/delivery.h"
#include "print/receipt.h"
#include "checkout/frmBdlChit.h"
#include "checkout/collect_save.h"
#include "checkout/frmOiReturn.h"
#include "checkout/frmOisang.h"
#include "checkout/frmWait.h"
#include "core/application.h"
#include "core/dates.h"
#include "print/delivery.h"
#include "goods/frmGdsCode.h"
#include "sale/chit_recall.h"
#include "sale/cst_barcode.h"
#include "sale/frmMain.h"
#include "sale/goods_lookup.h"
#include "checkout/checkout_globals.h"
#include "checkout/kept_approval.h"
#include "sale/handoff_globals.h"
#include "chit/pos_event.h"
#include "sale/sale_globals.h"
#include "sale/scanner.h"
#include "sale/opened_screens.h"
#include "sync/go_offline.h"

using namespace orv;
using orv::money::operator-;
using PauseKind = orv::sale::Scanner::PauseKind;

frmMain::SpecialCodeResult frmMain::EnterSpecialCode(int32_t row, const QString &code) {
  Grid *g = vaSpread1;
  const Currency v = NzCur(code.trimmed());
  const int64_t n = v.raw() % Currency::kScale == 0 ? v.RoundToInt() : -1;
  SpecialCodeResult out;
  auto clearCode = [&](bool makeActive) {
    SetGridText(row, ColCode, Grid::kActionClearText);
    if (makeActive) SetGridText(row, ColCode, Grid::kActionActiveCell);
  };
  // The scanner's timer and port stay closed while a form of the code is open.
  struct Pause {
    frmMain &f;
    explicit Pause(frmMain &m) : f(m) { f.PauseScanner(PauseKind::TimerAndPort); }
    ~Pause() { f.ResumeScanner(PauseKind::TimerAndPort); }
  };

  try {
    if (v > Currency::Won(1000) && v <= Currency::Won(1999)) {
      if (FindGdsByKeyNo(v, 0) == 0) {
        clearCode(true);
      } else if (!PutCodeLine(row, {})) {
        clearCode(true);
      }
      return out;
    }
    if (!code.trimmed().startsWith(QLatin1Char('0')) && v < Currency::Won(1000)) {
      gcOldSu = NzCur(g->CellValue(row - 1, ColQty).trimmed());
      gcOldDanga = NzCur(g->CellValue(row - 1, ColPrice).trimmed());
      gcOldGum = NzCur(g->CellValue(row - 1, ColAmt).trimmed());
      if (!(v > Currency::Won(-1000)) || row == 1) return out;
      if (v.raw() % Currency::kScale != 0 || code.contains(QLatin1Char(','))) {
        // A pasted 1.5 or 1,5 here is a count as typed into the line's quantity: refused the same way.
        clearCode(false);
        RefuseCountFraction(row - 1, code.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char('.'));
        return out;
      }
      // A count typed under the lines of a recalled return is that line's count given back, as
      // typed into its quantity: with the return's sign, weighed against its chit.
      const bool givenBack = GivenBackLine(row - 1, gcOldSu);
      const Currency typed = givenBack && v > Currency() ? -v : v;
      if (ReturnLineRefused(row - 1, typed)) {
        clearCode(true);
        return out;
      }
      RecalcGdsRow(row - 1, typed, 0);
      PriceRecalledRows();
      mcBsnNo = NzCur(g->CellValue(row - 1, ColBssNo).trimmed());
      clearCode(false);
      gsPosLogText = LineText(g, row - 1) + ";" + Plain(gcOldSu) + "," + Plain(gcOldDanga) +
                     "," + Plain(gcOldGum);
      LogPosEvent(row - 1, 2, gsPosLogText, {}, {});
      return out;
    }
    switch (n) {
      case 2700: {
        GoOffline();
        GoTsOffline();
        if (giCstTsMode != 0) return out;
        Pause pause(*this);
        ShowfrmCust(this);
        if (!gsCstHelpNo.isEmpty()) {
          SetCellText(g, row, ColCode, gsCstHelpNo);
          int key = keys::vbKeyReturn, shift = 0;
          vaSpread1_KeyDown(key, shift);
        } else {
          clearCode(false);
        }
        return out;
      }
      case 2701: {
        if (!HasGoodsLines()) {
          clearCode(true);
          return out;
        }
        PrintScreenGods();
        QStringList entries;
        for (int32_t r = 1; r <= kSaleLines; ++r) {
          if (NzCur(g->CellValue(r, ColGdsKey).trimmed()).IsZero()) continue;
          entries << QString::number(r) + "," +
                         Plain(NzCur(g->CellValue(r, ColGdsKey).trimmed())) + "," +
                         Plain(NzCur(g->CellValue(r, ColQty).trimmed())) + "," +
                         Plain(NzCur(g->CellValue(r, ColPrice).trimmed())) + "," +
                         Plain(NzCur(g->CellValue(r, ColAmt).trimmed()));
        }
        gsPosLogText = entries.join(QLatin1Char(';'));
        LogPosEvent(1, 201, gsPosLogText, {}, {});
        clearCode(true);
        return out;
      }
      case 2702: {
        if (giSetPrint != 0) {
          const CstCodeRec keep = gtCstCode;
          giBdlPrnCard = 0;
          gsBdlPrnText.clear();
          try {
            PrintDeliveryChit(keep.CcdKey, FmtYmd(giWrkYear, giWrkMonth, giWrkDay, 0, 0),
                                          0, {}, 0);
          } catch (...) {
            orv::ReportError(std::current_exception());
          }
          gtCstCode = keep;
        }
        return out;
      }
      case 2800:
        TrsHelpCmd_Click();
        clearCode(false);
        return out;
      case 2900: {
        Pause pause(*this);
        ShowfrmGdsCode(this);
        clearCode(true);
        return out;
      }
      case 3000: {
        if (giOnLine != 1) {
          clearCode(false);
          out.leave = true;
          return out;
        }
        if (RecallOntoRewriteRefused(QStringLiteral("외상전표"))) {
          clearCode(true);
          return out;
        }
        Pause pause(*this);
        orv::checkout::ShowfrmOisang(this);
        if (!gcOisangTrsNo.IsZero()) {
          txtTrsNo->setText(Plain(gcOisangTrsNo));
          txtTrsNo_LostFocus();
          gcOisangTrsNo = {};
        }
        clearCode(false);
        if (giOisangPick == 1 && glOisangChtNo != 0) {
          gsPosLogText = QString::number(glOisangChtNo) + "," + Plain(gtPanChit.PctHab);
          LogPosEvent(g->ActiveRow(), 106, gsPosLogText, {}, {});
          orv::checkout::AbandonKeptApproval();
          ClearGrid(g);
          ClearRecalled();
          const QString bar = GetCstBarcode(gtPanChit.PctCstKey);
          if (!bar.isEmpty()) {
            SetCellText(g, 1, ColCode, bar);
            SetGridText(1, ColCode, Grid::kActionActiveCell);
            int key = keys::vbKeyReturn, shift = 0;
            vaSpread1_KeyDown(key, shift);
          }
          RecallOisangChit();
          out.recalled = true;
        }
        return out;
      }
      case 4000: {
        {
          Pause pause(*this);
          ShowfrmMidInput(this);
        }
        clearCode(false);
        return out;
      }
      case 4444:
        out.recalled = DeliveryChit(row);
        return out;
      case 5000: {
        if (giOnLine != 1) {
          // A collection reads the partner's receivables and is saved on the main database.
          Pause pause(*this);
          orv::dialogs::MsgBox(QStringLiteral("외매회수는 메인 데이타베이스에 연결되어 있어야 합니다: 오프라인에서는 "
                                              "할 수 없습니다.\r\n온라인으로 로그인한 다음 하세요."),
                               orv::dialogs::kInformation, QStringLiteral("외매회수"));
          clearCode(false);
          out.leave = true;
          return out;
        }
        if (GetRegInt(QStringLiteral("BramoMart9")) != 0) return out;
        Pause pause(*this);
        // A collection is a partner's: without one the lookup comes first, and when it picks
        // none (Esc, or the walk-in 88000 again) no collection opens.
        if (txtTrsNo->text() == QStringLiteral("88000") || !orv::checkout::IsCollectPartner(gcTcdKey, gcTcdNo))
          TrsHelpCmd_Click();
        // A saved collection empties the customer: the screen starts clean.
        if (orv::checkout::IsCollectPartner(gcTcdKey, gcTcdNo) && orv::checkout::ShowfrmOiReturn(this))
          ClearSaleScreen();
        txtTrsNo->setText(QStringLiteral("88000"));
        txtTrsNo_LostFocus();
        clearCode(false);
        return out;
      }
      case 6000: {
        if (RecallOntoRewriteRefused(QStringLiteral("판매전표"))) {
          clearCode(true);
          return out;
        }
        StopScanTimer();
        clearCode(false);
        if (GetRegInt(QStringLiteral("PosMultiCardDanSelt")) == 0) {
          // The card panel (helper "chitpanel"); its Enter recalls the chit.
          if (auto *panel = findChild<QWidget *>(QStringLiteral("fraCard"))) {
            g->setEnabled(false);
            panel->show();
            if (auto *box = panel->findChild<QLineEdit *>(QStringLiteral("txtCommitNo"))) {
              box->clear();
              box->setFocus();
            }
          }
        }
        StartScanTimer();
        out.leave = true;
        return out;
      }
      case 7000: {
        if (giSetPrint != 0 && !gsLastChtDate.isEmpty() && glLastChtNo != 0) {
          const CstCodeRec cst = gtCstCode;
          const EtcChitRec wat = gtWatChit;
          const EtcGodsRec wgods = gtWatGods;
          struct PutBack {
            const CstCodeRec &cst;
            const EtcChitRec &wat;
            const EtcGodsRec &wgods;
            ~PutBack() {
              gtCstCode = cst;
              gtWatChit = wat;
              gtWatGods = wgods;
            }
          } putBack{cst, wat, wgods};
          Print_Zerdo(gsLastChtDate, glLastChtNo, 6, 1);
        }
        clearCode(false);
        return out;
      }
      case 7777:
        CashReceiptWithoutSale();
        return out;
      case 8000: {
        Pause pause(*this);
        g->setEnabled(false);
        ShowfrmCardCancel(this);
        clearCode(false);
        g->setEnabled(true);
        return out;
      }
      case 8888: {
        if (RecallOntoRewriteRefused(QStringLiteral("판매전표"))) {
          clearCode(true);
          return out;
        }
        StopScanTimer();
        clearCode(false);
        // The chit-number panel (helper "chitpanel"); its Enter recalls the chit.
        auto *panel = findChild<QWidget *>(QStringLiteral("fraChtNo"));
        QLineEdit *box =
            panel ? panel->findChild<QLineEdit *>(QStringLiteral("txtChtNo")) : nullptr;
        if (panel) {
          g->setEnabled(false);
          if (box) box->clear();
          panel->show();
        }
        StartScanTimer();
        if (box) box->setFocus();
        out.leave = true;
        return out;
      }
      default:
        break;
    }
    const QString text = code.trimmed();
    if (text.size() == 4 && text.at(0) == QLatin1Char('0')) {
      PayOutCoins(text.left(3) + QStringLiteral("0"));
      clearCode(true);
      return out;
    }
    clearCode(false);
  } catch (const db::DbError &e) {
    ReportError(e);
  }
  return out;
}

void frmMain::CashReceiptWithoutSale() {
  StopScanTimer();
  // On every way out (the customer's panel may throw): the receipt in gtPanMoney is no sale's,
  // and the form's receipt mark on the chit records goes.
  struct PutBack {
    int16_t mark = gtPanChit.PctSss5;
    ~PutBack() {
      gtPanChit.PctSss5 = mark;
      ClearPanMoneyRecord();
    }
  };
  // A sale that adds up gets its receipt through the payment screen.
  const bool saleOnScreen = CheckChitSum();
  if (!saleOnScreen) {
    const PutBack putBack;
    // Receipts whose rows could not be written before go in first.
    checkout::BookReceiptsAlone();
    giHelpRet = 0;
    giDspMoneyChk = 1;
    if (GetRegInt(QStringLiteral("PosMultiCardDanSelt")) == 0) {
      gcMoneyChkGum = {};
      ShowfrmMoneyChk(this, [] { checkout::KeepReceiptAlone(); });
      lblCcdBank->setText(gtCstCode.CcdBank);
    }
    giDspMoneyChk = 0;
    // Its own row before anything else; one that cannot be written stays kept, said in words.
    if (giHelpRet == 1) {
      checkout::BookReceiptAlone();
      // The receipt is told: a database too busy for the panel's event row only logs it.
      RunLogged(QStringLiteral("ClearCstInfo"), [this] { ClearCstInfo(0); });
    }
  }
  ClearPanMoneyRecord();
  StartScanTimer();
}

bool frmMain::DeliveryChit(int32_t row) {
  if (!HasGoodsLines()) {
    if (RecallOntoRewriteRefused(QStringLiteral("배달전표"))) {
      SetGridText(row, ColCode, Grid::kActionClearText);
      SetGridText(row, ColCode, Grid::kActionActiveCell);
      FocusGrid();
      return false;
    }
    PauseScanner(PauseKind::TimerAndPort);
    orv::checkout::ShowfrmBdlChit(this);
    bool recalled = false;
    if (gtBdlChit.ChtNo != 0) {
      ClearGrid(vaSpread1);
      ClearRecalled();
      if (GetRegInt(QStringLiteral("PosSpeedWait")) != 0)
        RecallBdlChitSpeed();
      else
        RecallBdlChit();
      recalled = true;
    }
    ResumeScanner(PauseKind::TimerAndPort);
    return recalled;
  }
  if (StoringRefused(false)) {
    SetGridText(row, ColCode, Grid::kActionClearText);
    SetGridText(row, ColCode, Grid::kActionActiveCell);
    FocusGrid();
    return false;
  }
  // The delivery chit comes back to be paid: the card approval of the sale would be lost.
  if (!orv::checkout::ReleaseSaleApproval(QStringLiteral("배달전표로 저장할"))) {
    SetGridText(row, ColCode, Grid::kActionClearText);  // the sale is paid with the next Enter
    return false;
  }
  if (!SaveEtcChit(false)) return false;
  PrintScreenGods();
  ClearBdlChitRecord();
  ClearBdlGodsRecords();
  ClearBdlGodsSpeedRecords();
  ClearGdsRecord();
  ClearGrid(vaSpread1);
  ClearRecalled();
  SetGridText(1, ColCode, Grid::kActionActiveCell);
  giOisangPick = 0;
  glOisangChtNo = 0;
  for (QLabel *l : {lblOiip, lblWait, lblCard, lblBdl}) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
  }
  glHalSel = 0;
  cmdHalin_Click();
  ClearCstInfo(0);
  FocusGrid();
  return false;
}

// ---------------------------------------------------------------------------- hold

bool frmMain::HoldOrRecallWatChit() {
  if (HasGoodsLines()) {
    HoldSale();
    return false;
  }
  if (RecallOntoRewriteRefused(QStringLiteral("보류한 판매"))) {
    FocusGrid();
    return false;
  }
  PauseScanner(PauseKind::TimerAndPort);
  orv::checkout::ShowfrmWait(this);
  bool recalled = false;
  try {
    if (gtWatChit.ChtNo != 0) {
      GoOffline();
      GoTsOffline();
      ClearCardRet();
      ClearGrid(vaSpread1);
      ClearRecalled();
      if (GetRegInt(QStringLiteral("PosSpeedWait")) != 0)
        RecallWatChitSpeed();
      else
        RecallWatChit();
      recalled = true;
    }
  } catch (const db::DbError &e) {
    ReportError(e);
  }
  ResumeScanner(PauseKind::TimerAndPort);
  return recalled;
}

bool frmMain::StoringRefused(bool held) {
  // A stored chit keeps lines and tenders only: brought back, the return of a recalled sale
  // would be saved as a plain return of no sale, and the rewrite of a chit as a new sale beside
  // the old one.
  QString what;
  if (recalled_.no != 0)
    what = QStringLiteral("반품 중인 판매는 ");
  else if (giChtEditMode != 0)
    what = QStringLiteral("수정 중인 전표는 ");
  else
    return false;
  const QString how = recalled_.no != 0 ? QStringLiteral("반품") : QStringLiteral("수정");
  dialogs::MsgBox(what + (held ? QStringLiteral("보류할 수 없습니다.") : QStringLiteral("배달전표로 저장할 수 없습니다.")) +
                      QStringLiteral("\r\n") + how + QStringLiteral("을 마치거나 줄을 모두 지워 그만둔 뒤에 ") +
                      (held ? QStringLiteral("다음 손님을 받으세요.") : QStringLiteral("배달전표를 만드세요.")) +
                      QStringLiteral("\r\n") + how + QStringLiteral("은 판매 화면에 그대로 있습니다."),
                  dialogs::kExclamation, held ? QStringLiteral("보류") : QStringLiteral("배달전표"));
  return true;
}

bool frmMain::RecallOntoRewriteRefused(const QString &what) {
  // Whatever a recall puts on the screen would be saved as the rewritten chit's new version, and
  // the chit given back: a rewrite kept on its empty screen (아니요) too.
  if (giChtEditMode == 0) return false;
  const QString title = what == QStringLiteral("보류한 판매") ? QStringLiteral("보류") : what;
  dialogs::MsgBox(QStringLiteral("수정 중인 전표는 ") + what + QStringLiteral("를 불러올 수 없습니다.\r\n"
                                 "수정을 마쳐 결제하거나 Del 로 수정을 그만둔 뒤에 불러오세요.\r\n"
                                 "수정은 판매 화면에 그대로 있습니다."),
                  dialogs::kExclamation, title);
  return true;
}

void frmMain::HoldSale() {
  if (StoringRefused(true)) {
    FocusGrid();
    return;
  }
  // The held sale comes back to be paid: the card approval of the sale would be lost.
  if (!orv::checkout::ReleaseSaleApproval(QStringLiteral("보류할"))) {
    FocusGrid();
    return;
  }
  if (!SaveEtcChit(true)) return;
  SetChtEditMode(0);
  ClearSaleScreen();
  FocusGrid();
}

// Held and delivery chits live only on the POS database, their event rows on the main one:
// one pair of transactions holds the replacement of the chit the sale was recalled from,
// the new chit and its event row, so a failed save leaves none of them.
bool frmMain::SaveEtcChit(bool held) {
  EtcChitRec &head = held ? gtWatChit : gtBdlChit;
  EtcGodsRec &gods = held ? gtWatGods : gtBdlGods;
  EtcGodsSpeedRec &speed = held ? gtWatGodsSpeed : gtBdlGodsSpeed;
  // A failed save leaves the attached chit as it was, so a second try still replaces it.
  const EtcChitRec keepHead = head;
  const EtcGodsRec keepGods = gods;
  const EtcGodsSpeedRec keepSpeed = speed;
  chit::PairOutcome out;
  bool built = true;
  {
    orv::WaitCursor busy;
    ControlsOff off(this);
    out = chit::PairCommitEtc(
        [&] {
          if (head.ChtNo != 0)
            sale::DeleteStoredEtcChit(goDbPos,
                                      held ? sale::EtcKind::Held : sale::EtcKind::Delivery,
                                      head.WrtDate, head.WrtTime, head.Hab, head.ChtNo);
          built = held ? MakeWatChitHead() && MakeWatGodsLines() && MakeWatSpeedLines()
                       : MakeBdlChitHead() && MakeBdlGodsLines() && MakeBdlSpeedLines();
          return built ? (held ? gsWatChitTInsert(1) : gsBdlChitInsert(1)) : msChitBuildErr;
        },
        held ? QStringLiteral("gsWatChitTInsert") : QStringLiteral("gsBdlChitInsert"));
  }
  if (out.saved()) return true;
  head = keepHead;
  gods = keepGods;
  speed = keepSpeed;
  if (!built) {
    ReportError(out.error, {});
    return false;
  }
  // The cashier reads what failed in words; the error and its statement go to the log.
  orv::checkout::SaveFailureWords words;
  words.what = held ? QStringLiteral("보류를") : QStringLiteral("배달전표를");
  words.stays = QStringLiteral("\r\n판매는 판매 화면에 그대로 있습니다.");
  const orv::checkout::SaveFault fault =
      out.kind ? orv::checkout::FaultOfSave(*out.kind) : orv::checkout::SaveFault::Program;
  ReportError(out.error, QStringLiteral("저장실패"), orv::checkout::SaveFailureText(fault, words));
  return false;
}
