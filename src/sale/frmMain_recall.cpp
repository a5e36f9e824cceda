// Chits brought back into the sale grid: saved sale chits by number or card approval,
// held, delivery and credit chits. A recall replays the chit through the grid's own
// Enter, so every line is looked up and priced as if typed, then writes the stored
// values over it.
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "core/application.h"
#include "checkout/return_tenders.h"
#include "chit/etc_chits.h"
#include "chit/given_back.h"
#include "chit/name_readers.h"
#include "chit/read_back.h"
#include "chit/records.h"
#include "core/card_ret.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/money_ops.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "sale/chit_number.h"
#include "sale/chit_recall.h"
#include "sale/cst_barcode.h"
#include "sale/frmMain.h"
#include "sale/frmPanCardSeek.h"
#include "sale/goods_lookup.h"
#include "sale/handoff_globals.h"
#include "chit/pos_event.h"
#include "sale/sale_codes.h"
#include "sale/sale_globals.h"
#include "schema/month_tables.h"
#include "schema/tables.h"

using namespace orv;
using orv::money::operator-;
using orv::money::operator+=;
using orv::money::operator-=;

namespace {

using orv::colors::kWhite;
constexpr long kMarked = 0x0080C0FF;

void Paint(QLabel *label, long bgr) {
  QPalette p = label->palette();
  p.setColor(QPalette::Window, colors::FromBgr(bgr));
  label->setPalette(p);
}

// The screen is brought up to date every tenth line: a repaint per line costs more than
// the line itself.
void LetEventsRun(int32_t line) {
  if (line % 10 == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}


}  // namespace

// What every recall shares: the return mode held at 0, the controls disabled and the
// scanner kept out while it runs; lines whose goods are gone are skipped and named once
// at the end; a database error ends the replay but not the closing steps.
class RecallRun {
 public:
  explicit RecallRun(frmMain &f)
      : f_(f), returnMode_(f.miReturnMode), wasRunning_(f.mbRecallRunning),
        goods_(goDbMain) {
    ids = ReadScaleIds();
    f_.miReturnMode = 0;
    f_.mbRecallRunning = true;
    controlsOff_.emplace(&f_);
  }
  RecallRun(const RecallRun &) = delete;
  RecallRun &operator=(const RecallRun &) = delete;
  ~RecallRun() {
    if (!closed_) Close();
  }

  // Enter on the grid's active cell, as if typed.
  void Enter() {
    int key = keys::vbKeyReturn, shift = 0;
    f_.vaSpread1_KeyDown(key, shift);
  }

  // The customer's barcode into line 1's code cell and Enter; nothing for no barcode (an
  // Enter on an empty code cell would start the payment).
  void EnterCustomer(const QString &barcode) {
    if (barcode.trimmed().isEmpty()) return;
    SetCellText(f_.vaSpread1, 1, ColCode, barcode.trimmed());
    f_.SetGridText(1, ColCode, Grid::kActionActiveCell);
    Enter();
  }

  // A return books its chit's customer, or none: one read on the screen before the recall
  // is dropped, and said at the end. A customer without a barcode is put on by its key.
  void TakeChitsCustomer(Currency chitKey) {
    chitCustomer_ = chitKey;
    if (!gtCstCode.CcdKey.IsZero() && gtCstCode.CcdKey != chitKey) {
      dropped_ = gtCstCode.CcdName.trimmed() + "(" + Plain(gtCstCode.CcdNo) + ")";
      f_.ClearCstInfo(0);
    }
    if (chitKey.IsZero()) return;
    const QString barcode = GetCstBarcode(chitKey);
    if (!barcode.trimmed().isEmpty())
      EnterCustomer(barcode);
    else if (ReadCstRecordByKey(chitKey))
      f_.ShowCstInfo();
  }

  // Puts the goods of one stored line on row i by entering their code. False when the
  // goods are gone or the entry put nothing; the line is then skipped and named.
  bool EnterLine(int32_t i, Currency gdsKey) {
    Grid *g = f_.vaSpread1;
    if (!goods_.Load(gdsKey)) {
      gone_ << QStringLiteral("%1줄(상품키 %2)").arg(i).arg(Plain(gdsKey));
      return false;
    }
    const QString name = gtGdsCode.GcdName.trimmed();
    SetCellText(g, i, ColCode, sale::RecallCode(gtGdsCode.GcdBarcode, gtGdsCode.GcdNo, ids));
    f_.SetGridText(i, ColCode, Grid::kActionActiveCell);
    Enter();
    if (NzCur(g->CellValue(i, ColGdsKey).trimmed()).IsZero()) {
      f_.SetGridText(i, ColCode, Grid::kActionClearText);
      gone_ << QStringLiteral("%1줄(%2)").arg(i).arg(name.isEmpty() ? Plain(gdsKey) : name);
      return false;
    }
    return true;
  }

  // The goods' name, for the words of a line not put on the grid; empty where they are gone.
  QString NameOf(Currency gdsKey) { return goods_.Load(gdsKey) ? gtGdsCode.GcdName.trimmed() : QString(); }

  void SetCell(int32_t row, int32_t col, Currency value) {
    SetCellText(f_.vaSpread1, row, col, Plain(value));
  }
  // Writes value into (row, col) and enters it as typed.
  void EnterCell(int32_t row, int32_t col, Currency value) {
    f_.SetGridText(row, col, Grid::kActionActiveCell);
    SetCell(row, col, value);
    Enter();
  }

  // Partner, price kind and discount switch of a stored chit.
  void RestorePartner(Currency trsKey, int gaSel) {
    if (const auto no = sale::TraderNoByKey(goDbMain, trsKey)) {
      f_.txtTrsNo->setText(Plain(*no));
      f_.txtTrsNo_LostFocus();
    }
    f_.Combo1->setCurrentIndex(gaSel >= 0 && gaSel <= 7 ? gaSel : 0);
    const QString trs = f_.txtTrsNo->text().trimmed();
    glHalSel = !trs.isEmpty() && trs != QStringLiteral("88000") && f_.Combo1->currentIndex() == 7
                   ? 1
                   : 0;
    f_.cmdHalin_Click();
  }

  void Failed(const db::DbError &e) { error_ = e; }
  // Every line of the chit was put on the grid: no database error, no goods gone.
  bool Whole() const { return !error_ && gone_.isEmpty(); }

  // The closing steps: controls back, grid focused, cursor after the lines, return mode
  // restored; then the error or the skipped lines, once.
  void Close() {
    closed_ = true;
    try {
      events_.Flush();
    } catch (const db::DbError &e) {
      if (!error_) Failed(e);
    }
    controlsOff_.reset();
    f_.FocusGrid();
    // With a skipped line the first free line is where the cashier goes on.
    // After a full chit, the last line (the grid has no row 151).
    const int32_t row = gone_.isEmpty() ? count + 1 : f_.FirstFreeRow();
    f_.SetGridText(row >= 1 && row <= kSaleLines ? row : kSaleLines, ColCode,
                   Grid::kActionActiveCell);
    f_.miReturnMode = returnMode_;
    f_.mbRecallRunning = wasRunning_;
    if (error_) ReportError(*error_);
    if (!dropped_.isEmpty()) {
      // The chit's customer as the screen names one read; one whose row is gone by its key.
      QString chits = QStringLiteral("없음");
      if (gtCstCode.CcdKey == chitCustomer_ && !chitCustomer_.IsZero()) {
        chits = gtCstCode.CcdName.trimmed() + "(" + Plain(gtCstCode.CcdNo) + ")";
      } else if (!chitCustomer_.IsZero()) {
        try {
          CstCodeThere(chitCustomer_, &chits);
        } catch (const db::DbError &) {
          chits = QStringLiteral("고객키 ") + Plain(chitCustomer_);
        }
      }
      dialogs::MsgBox(QStringLiteral("화면의 고객 %1 을(를) 뺐습니다: 반품은 판매전표의 고객(%2)으로 기록합니다.")
                          .arg(dropped_, chits),
                      dialogs::kInformation, QStringLiteral("반품 고객"));
    }
    if (!gone_.isEmpty())
      dialogs::MsgBox(QStringLiteral("상품이 삭제되어 다음 줄을 불러오지 못했습니다.\r\n") +
                          gone_.join(QStringLiteral(", ")),
                      dialogs::kExclamation, QStringLiteral("확인요망"));
  }

  sale::ScaleIds ids;
  int32_t count = 0;
  int16_t savedReturnMode() const { return returnMode_; }

 private:
  // Every line reads the same options and writes event rows: read once, write together.
  OptionReadsOnce options_;
  PosEventBatch events_;
  frmMain &f_;
  int16_t returnMode_;
  bool wasRunning_;
  sale::GoodsByKey goods_;
  QStringList gone_;
  QString dropped_;  // the screen's customer the chit's took the place of
  Currency chitCustomer_;
  std::optional<db::DbError> error_;
  std::optional<ControlsOff> controlsOff_;  // off until Close, which focuses the grid
  bool closed_ = false;
};

// ---------------------------------------------------------------------------- saved chits

namespace {

QString WorkDate() { return FmtYmd(giWrkYear, giWrkMonth, giWrkDay, 0, 0); }

// Tills number their chits each on its own: a number that names only another till's chit may
// be that customer's return here, and only the cashier can say so. No under Enter.
bool TakeOtherTillsChit(const QString &date, const SlipChit &slip) {
  const QString d = date.size() == 8 ? date.left(4) + "-" + date.mid(4, 2) + "-" + date.mid(6, 2) : date;
  const QString t = slip.time.size() == 6
                        ? slip.time.left(2) + ":" + slip.time.mid(2, 2) + ":" + slip.time.mid(4, 2)
                        : slip.time;
  return dialogs::AskYesNoDefaultNo(
      QStringLiteral("전표번호 %1 은(는) 이 포스의 판매전표가 아닙니다.\r\n"
                     "포스 %2 의 판매전표 : %3 %4  합계 %5\r\n\r\n"
                     "그 포스에서 산 고객의 반품이면 예, 아니면 아니요를 누르세요.")
          .arg(slip.no)
          .arg(slip.posNo)
          .arg(d, t, FmtAmt(slip.hab, 0)),
      QStringLiteral("전표조회"), dialogs::kQuestion);
}

// The sale the cashier picks among the tills' sales one number names (this till's first, under
// Enter); none where the chooser is left.
SlipChit ChooseTillsChit(const QString &date, int32_t no, const std::vector<SlipChit> &chits) {
  frmPanCardSeek seek(date, no, chits);
  dialogs::ShowModal(seek);
  for (const SlipChit &c : chits)
    if (c.no == glPanCardSeekChtNo && glPanCardSeekChtNo != 0) return c;
  return {};
}

// What every till's earlier returns gave back of a chit recalled as a return: each line is
// offered for what is left of it (chit::LeftOfSale, the rule the save weighs by), and the cashier
// is told line by line. Where nothing is left, or the returns cannot be read, the lines stay as
// sold: the payment screen and the save refuse them, naming every earlier return; Del's panel
// says it beforehand in its own words, no box.
class RecallLeft {
 public:
  RecallLeft(const RecalledCardChit &chit, const PanGodsRec &gods, const std::function<QString(Currency)> &nameOf) {
    if (chit.no == 0) return;
    chit::ReturnsSale returns = chit::ReturnsChitOf(chit);
    returns.sale.CmitNo = chit.cmitNo;
    sale_ = returns.chit;
    left_ = chit::LeftOfSale(returns, chit::SoldLinesOf(gods), true);
    if (!left_.gave.any() || left_.gave.whole) return;
    QStringList lines;
    for (const chit::LineLeft &l : left_.lines) {
      if (l.gaveQty.IsZero()) continue;
      lines << QStringLiteral("%1 : 판매 %2, 반품됨 %3, 남음 %4")
                   .arg(chit::LineWords(nameOf(Currency::FromRaw(l.sold.key)), l.sold.key, chit::PiecePrice(l.sold)),
                        Plain(l.sold.qty), Plain(l.gaveQty), Plain(l.qty()));
    }
    if (!GivesBack(gods)) {
      QStringList out{QStringLiteral("이 판매는 이미 모두 반품되었습니다: 판매 전표 ") + SaleWords()};
      out += left_.gave.named;
      out << QStringLiteral("반품할 것이 남지 않았습니다: 확인을 누르면 반품을 저장하지 않고 반품된 내역을 알려 줍니다. "
                            "돈을 내주지 마세요.");
      allBack_ = out.join(QStringLiteral("\r\n"));
      return;
    }
    taken_ = true;
    lines_ = lines;
  }
  // Every till's returns gave back every line: the sale and those returns; empty where something
  // is left.
  const QString &AllBackWords() const { return allBack_; }
  // Some lines came back and some are left: the recall offers what is left of them.
  bool LinesLeft() const { return taken_; }
  // What is left to give back of the sold line seq; none where the line goes back as sold.
  const chit::LineLeft *Of(int seq) const { return taken_ ? left_.Of(seq) : nullptr; }
  // The box after the recall: the sale, its earlier returns and each line's part left; empty
  // where nothing was taken off.
  QString Words() const {
    if (lines_.isEmpty()) return {};
    QStringList out{QStringLiteral("이 판매는 일부 반품되었습니다: 판매 전표 ") + SaleWords()};
    out += left_.gave.named;
    out << QStringLiteral("화면의 수량은 반품할 수 있는 남은 수량입니다:");
    out += lines_;
    out << QStringLiteral("다른 줄은 판매한 수량 그대로입니다.");
    return out.join(QStringLiteral("\r\n"));
  }
  const chit::SaleLeft &Left() const { return left_; }

 private:
  // Whether what the recall would offer gives anything back: each line's part left at its money
  // left, and the lines the sale took back coming back plus at theirs. A line the earlier returns
  // left whose own goods the sale took back nets to nothing: the sale went back whole.
  bool GivesBack(const PanGodsRec &gods) const {
    Currency money;
    QMap<qint64, Currency> goods;
    for (const chit::LineLeft &l : left_.lines) {
      if (l.qty() <= Currency()) continue;
      money += l.amount();
      goods[l.sold.key] += l.qty();
    }
    for (int32_t i = 1; i <= kSaleLines; ++i) {
      const PanGodsLine &l = gods[i];
      if (l.PcgGdsKey.IsZero() || l.PcgSu >= Currency()) continue;
      money += l.PcgGum;
      goods[l.PcgGdsKey.raw()] += l.PcgSu;
    }
    return money > Currency() || std::any_of(goods.cbegin(), goods.cend(), [](Currency q) { return q > Currency(); });
  }
  QString SaleWords() const {
    return chit::ChitAsSlip(sale_, giOnLine == 1) +
           (sale_.posNo != giSetPosNo ? QStringLiteral(" (포스 ") + QString::number(sale_.posNo) + QLatin1Char(')')
                                      : QString());
  }

  chit::ChitAt sale_;
  chit::SaleLeft left_;
  bool taken_ = false;
  QString allBack_;
  QStringList lines_;
};

}  // namespace

void frmMain::ReadSavedChit(RecallRun &run, const QString &date, int32_t no, int16_t sign, bool screenChit,
                            bool &queried, QString &said, bool del, QString *allBack, bool *found) {
  // Offline a chit saved online is found as the POS database's copy.
  const SavedChitTables saved =
      screenChit ? SavedChitTables{QStringLiteral("PanChitP"), QStringLiteral("PanGodsP"), {}, true}
                 : SavedChitTablesOf(date, no);
  db::Connection &conn = saved.posCopy ? goDbPos : goDbMain;
  if (!saved.posCopy && !ExistsPanChitTable(QString(), int16_t(date.mid(2, 4).toInt()), 0)) return;

  queried = true;
  db::Recordset rs = conn.OpenRecordset(sale::ChitByNumberSql(saved.chit, date, no));
  if (found) *found = rs.RecordCount() > 0;
  if (rs.RecordCount() > 0) {
    ClearPanChitRecord();
    ClearPanGodsRecords();
    ReadPanChitRecord(rs);
    const PanChitRec &h = gtPanChit;
    if (!screenChit) {
      PanelLabel("CwtChtDateLbl")->setText(DottedDate(h.PctDate));
      PanelLabel("CwtChtNoLbl")->setText(QString::number(h.PctChtNo));
      PanelLabel("CwtChtHabLbl")->setText(FmtAmt(h.PctHab, 0));
      // Cash is what no other tender of the chit paid, its list's gift certificates and customer
      // money too.
      RecalledCardChit sold = RecalledPanChit();
      ReadRecalledList(sold, conn, saved.list);
      PanelLabel("CwtChtMoneyLbl")->setText(FmtAmt(CashOf(sold), 0));
      PanelLabel("CwtChtCardLbl")->setText(FmtAmt(h.PctCard, 0));
      PanelLabel("CwtChtOisangLbl")->setText(FmtAmt(h.PctOisang, 0));
      PanelLabel("CwtChtSobiLbl")->setText(FmtAmt(h.PctCSobi, 0));
      PanelLabel("CwtPsnNameLbl")->setText(ReadPsnName(h.PctPsnKey));
    }
    LogPosEvent(vaSpread1->ActiveRow(), 104,
                QString::number(h.PctChtNo) + "," + Plain(h.PctHab), {}, {});
    if (!screenChit && (sign < 0 || del))
      run.TakeChitsCustomer(gtPanChit.PctCstKey);
    else
      run.EnterCustomer(GetCstBarcode(gtPanChit.PctCstKey));
    sale::ReadChitLines(conn, saved.gods, date, no);
    // Taken back in return mode, or by Del: the return of these goods returns this chit, of what
    // is left.
    std::optional<RecallLeft> left;
    if ((sign < 0 || del) && !screenChit) {
      RecalledCardChit read = RecalledPanChit();
      ReadRecalledList(read, conn, saved.list);
      read.sold = SoldAsRecalled(read, gtPanGods, saved.posCopy);
      left.emplace(read, gtPanGods, [&run](Currency key) { return run.NameOf(key); });
      read.left = left->Left().lines;
      if (sign < 0) SetRecalled(read);
      // Every line went back already: the lines stay as sold for the payment screen's refusal,
      // which names those returns and settles what their card or receipt records left. Del's
      // panel says so as the number is entered: a box there would be one more on that road.
      if (del) {
        ShowAllGivenBack(left->AllBackWords());
        delLinesLeft_ = left->LinesLeft();
      }
      else if (allBack) *allBack = left->AllBackWords();
    }
    run.RestorePartner(gtPanChit.PctTrsKey, gtPanChit.PctGaSel);
    // The grid's rows follow the lines put on it: a line with nothing left leaves no gap.
    int32_t row = 0;
    QList<chit::LineLeft> taking = left ? left->Left().lines : QList<chit::LineLeft>{};
    for (int32_t i = 1; i <= kSaleLines; ++i) {
      LetEventsRun(i);
      const PanGodsLine l = gtPanGods[i];
      if (l.PcgGdsKey.IsZero()) continue;
      const chit::LineLeft *ll = left ? left->Of(l.PcgSeqNo) : nullptr;
      const Currency su = ll ? ll->qty() : l.PcgSu;
      if (ll && su <= Currency()) continue;
      const Currency gum = ll ? chit::TakePieces(taking, l.PcgSeqNo, su).amount : l.PcgGum;
      if (run.EnterLine(++row, l.PcgGdsKey)) {
        const int32_t r = row;
        run.SetCell(r, ColQty, sign < 0 ? -su : su);
        run.SetCell(r, ColPrice, l.PcgDanga);
        run.SetCell(r, ColAmt, sign < 0 ? -gum : gum);
        if (left && sign < 0 && l.PcgSu > Currency()) run.SetCell(r, ColSoldLine, Currency::Won(l.PcgSeqNo));
        SetGridText(r, ColQty, Grid::kActionActiveCell);
        run.Enter();
        for (QLabel *lb : {lblOiip, lblCard, lblWait, lblBdl}) Paint(lb, kWhite);
        ++run.count;
      }
    }
    if (left) said = left->Words();
    ClearPanChitRecord();
    ClearPanGodsRecords();
  }
}

bool frmMain::ReadPanChitNo(const QString &text, bool del, bool *found) {
  std::optional<RecallRun> run;
  bool queried = false, read = false;
  if (found) *found = false;
  QString said, allBack;  // said once the recall is over
  try {
    run.emplace(*this);
    const int16_t sign = run->savedReturnMode() == 1 ? -1 : 1;
    const sale::ChitNumberRef ref = sale::ParseChitNumber(text, WorkDate());
    if (ref.source == sale::ChitNumberRef::Source::None) return true;
    const bool screenChit = ref.source == sale::ChitNumberRef::Source::PanChitP;
    int32_t no = int32_t(ref.number.RoundToInt());
    // The number on this till's slip: the main database may hold that sale under another.
    if (!screenChit) {
      SlipChit slip = ChitOfSlip(ref.date, no);
      if (slip.no != 0) {
        if (const std::optional<SlipChit> other = OtherTillsChitUnder(ref.date, no, slip)) {
          // The number names this till's sale and another till's: the cashier says which.
          slip = ChooseTillsChit(ref.date, no, {slip, *other});
          if (slip.no == 0) return false;
        } else if (slip.posNo != giSetPosNo && !TakeOtherTillsChit(ref.date, slip)) {
          return false;
        }
        no = slip.no;
      }
    }
    ReadSavedChit(*run, ref.date, no, sign, screenChit, queried, said, del, &allBack, &read);
    CalcChitSum(0);
  } catch (const db::DbError &e) {
    if (run) run->Failed(e);
    if (queried) CalcChitSum(0);
    read = true;  // said as the error
  }
  if (found) *found = read;
  run.reset();
  // Del's 확인 recalls what is left again: said here, not twice.
  if (del) delWordsSaid_ = said;
  if (!said.isEmpty()) dialogs::MsgBox(said, dialogs::kInformation, QStringLiteral("반품확인"));
  // Nothing left: said at once, the payment screen refusing as it does Del's.
  if (!allBack.isEmpty()) dialogs::MsgBox(allBack, dialogs::kExclamation, QStringLiteral("반품확인"));
  return true;
}

bool frmMain::DelWhatIsLeft(const RecalledCardChit &read) {
  const bool linesLeft = std::exchange(delLinesLeft_, false);
  if (read.no == 0 || read.total <= Currency()) return false;
  // What every till's returns gave back by each tender, as 6000 and 8888 ask it: nothing, and
  // Del gives the whole chit back; all of it, and Del's payment screen names those returns.
  // Its cash part always takes the rest: what is left is the total less what came back.
  const checkout::ReturnTenders t = checkout::ReturnTendersOf(read, read.total);
  Currency gave;
  for (const Currency &part : t.before) gave += part;
  // Money held with no lines named (another till's cancellation in doubt) leaves lines the panel
  // offered: their return is what the payment screen weighs and refuses, not the whole chit.
  if (t.whole || gave <= Currency() || (gave >= read.total && !linesLeft)) return false;
  // What is left, recalled as 8888 recalls it in return mode, goes back as a part of a chit does.
  SetChtEditMode(0);
  ResetForRecall();
  ClearCardRet();  // the payment screen fixes the card part from the chit, as after 8888
  bool queried = false, whole = false;
  QString said;
  {
    RecallRun run(*this);
    try {
      ReadSavedChit(run, read.date, read.no, -1, false, queried, said);
      CalcChitSum(0);
    } catch (const db::DbError &e) {
      run.Failed(e);
      if (queried) CalcChitSum(0);
    }
    run.Close();
    whole = run.Whole();
  }
  // The panel's Enter said it already, unless another till gave back since.
  if (!said.isEmpty() && said != delWordsSaid_)
    dialogs::MsgBox(said, dialogs::kInformation, QStringLiteral("반품확인"));
  delWordsSaid_.clear();
  // Enter on the empty code cell after the lines opens the payment screen; a recall that lost a
  // line leaves the rest on the grid for the cashier, as 8888's does.
  if (whole && recalled_.no != 0 && HasGoodsLines()) {
    const int32_t free = FirstFreeRow();
    SetGridText(free == 0 ? kSaleLines : free, ColCode, Grid::kActionActiveCell);
    RunEnter();
  }
  return true;
}

bool frmMain::GivenBackLine(int32_t row, Currency before) {
  if (recalled_.no == 0 || mbRecallRunning) return false;
  Grid *g = vaSpread1;
  // A line the return gives back: the recall marks each with its sold line; one the chit sold with
  // a minus (a bottle's deposit) comes back as plus and keeps what is typed. The mark moves with
  // the row, so a 0 typed on it keeps the sign for the next count.
  if (before < Currency() && CellMoney(g, row, ColSoldLine).IsZero()) SetCellText(g, row, ColSoldLine, QStringLiteral("-1"));
  return !CellMoney(g, row, ColSoldLine).IsZero();
}

void frmMain::TakeWithReturnSign(int32_t row, int col) {
  Grid *g = vaSpread1;
  if (!GivenBackLine(row, col == ColQty ? gcOldSu : gcOldGum)) return;
  const Currency typed = CellMoney(g, row, col);
  if (typed > Currency()) SetCellText(g, row, col, Plain(Currency() - typed));
}

namespace {

// The money each row of a recalled return gives back of its lines, by row, as the save matches its
// rows: in the grid's order, each row's pieces taken off what is left of its sold line and the
// lines alike to it, the rows above first, each piece at its own line's money (chit::TakePieces).
// A row whose line had nothing left at the recall (the sale given back whole) goes at what it sold
// for, never the shop's price, for the payment screen and the save to refuse naming what came back.
// typed: the count of one row as it is being typed (its row and count), in place of its cell's.
// Rows of no recalled line or with no count given back are not in it.
QMap<int32_t, Currency> RecalledRowsMoney(const RecalledCardChit &recalled, Grid *g,
                                          std::optional<std::pair<int32_t, Currency>> typed = std::nullopt) {
  QMap<int32_t, Currency> out;
  QList<chit::LineLeft> left = recalled.left;
  for (int32_t r = 1; r <= kSaleLines; ++r) {
    const int32_t seq = SoldLineOfGridRow(g, r);
    if (seq == 0) continue;
    const Currency qty = typed && typed->first == r ? typed->second : CellMoney(g, r, ColQty);
    if (qty >= Currency()) continue;
    const auto own = std::find_if(recalled.left.cbegin(), recalled.left.cend(),
                                  [seq](const chit::LineLeft &l) { return l.sold.seq == seq; });
    if (own == recalled.left.cend()) continue;
    const Currency count = money::Abs(qty);
    const Currency amount = chit::TakePieces(left, seq, count).amount;
    if (own->qty() > Currency()) {
      out.insert(r, amount);
      continue;
    }
    QList<chit::LineLeft> sold = recalled.left;
    for (chit::LineLeft &l : sold) l.gaveQty = l.gaveAmount = Currency();
    out.insert(r, chit::TakePieces(sold, seq, count).amount);
  }
  return out;
}

}  // namespace

void frmMain::PriceRecalledRows() {
  if (recalled_.no == 0) return;
  Grid *g = vaSpread1;
  // A count the other way (goods sold onto the return) is a sale at the shop's price: not in it.
  const QMap<int32_t, Currency> priced = RecalledRowsMoney(recalled_, g);
  for (auto it = priced.cbegin(); it != priced.cend(); ++it) {
    const QString amount = Plain(Currency() - it.value());
    if (g->CellValue(it.key(), ColAmt).trimmed() != amount) SetCellText(g, it.key(), ColAmt, amount);
  }
}

bool frmMain::RecalledRow(int32_t row) const {
  return recalled_.no != 0 && !mbRecallRunning && SoldLineOfGridRow(vaSpread1, row) != 0;
}

bool frmMain::HoldsRecalledRows() const {
  for (int32_t r = 1; r <= kSaleLines; ++r)
    if (RecalledRow(r)) return true;
  return false;
}

bool frmMain::RecalledRowMoneyCell(int32_t row, int col) const {
  return (col == ColPrice || col == ColAmt) && RecalledRow(row);
}

void frmMain::RefuseRecalledRowMoney(RecalledMoneyKey key) {
  QString refused;
  switch (key) {
    case RecalledMoneyKey::Typed: refused = QStringLiteral("입력할 수 없습니다."); break;
    case RecalledMoneyKey::Deleted: refused = QStringLiteral("지울 수 없습니다."); break;
    case RecalledMoneyKey::LineDc: refused = QStringLiteral("단품 할인율(F7)을 적용할 수 없습니다."); break;
    case RecalledMoneyKey::ChitDcOn: refused = QStringLiteral("전체할인(End)을 적용할 수 없습니다."); break;
    case RecalledMoneyKey::ChitDcOff: refused = QStringLiteral("전체할인 해제(Home)를 할 수 없습니다."); break;
  }
  dialogs::MsgBox(QStringLiteral("반품하는 줄의 단가와 금액은 판매한 줄의 금액이라 ") + refused +
                      QStringLiteral("\r\n반품할 수량만 수량 칸에 입력하세요: 금액은 판매한 줄에서 정합니다.\r\n"
                                     "단가와 금액은 그대로 두었습니다."),
                  dialogs::kExclamation, QStringLiteral("반품확인"));
}

bool frmMain::ReturnLineRefused(int32_t row, Currency typed) {
  // The recall's own Enters put the chit's lines back as sold.
  if (recalled_.no == 0 || mbRecallRunning) return false;
  Grid *g = vaSpread1;
  const Currency key = CellMoney(g, row, ColGdsKey);
  // Only more of the goods given back than before the edit: a line typed down stays the cashier's.
  if (key.IsZero() || typed >= gcOldSu) return false;
  // The lines at their prices, as the save weighs them; the chit's money is weighed at the
  // payment screen and the save, with its discounts.
  chit::Given given;
  // Every recalled row at what its pieces take with the count typed, as they are priced after it.
  const QMap<int32_t, Currency> priced = RecalledRowsMoney(recalled_, g, std::make_pair(row, typed));
  for (int32_t r = 1; r <= kSaleLines; ++r) {
    const Currency k = CellMoney(g, r, ColGdsKey);
    const Currency qty = r == row ? typed : CellMoney(g, r, ColQty);
    if (k.IsZero() || qty >= Currency()) continue;
    Currency amount = money::Abs(CellMoney(g, r, ColAmt));
    if (const auto m = priced.constFind(r); m != priced.cend())
      amount = m.value();
    else if (r == row)
      amount = money::FloorMulDiv(money::Abs(CellMoney(g, r, ColPrice)), money::Abs(qty), Currency::Won(1));
    given.goods[k.raw()] += money::Abs(qty);
    // A recalled row is weighed against its own line and the lines alike, as the save weighs it.
    given.lines << chit::ReturnLine{k.raw(), money::Abs(qty), amount, SoldLineOfGridRow(g, r)};
  }
  const chit::GivenBackAnswer answer = chit::AskGivenBack(chit::ReturnsChitOf(recalled_), given);
  // A database that cannot tell is said by the payment screen and the save, which refuse it.
  if (answer.saved != chit::Saved::Yes) return false;
  for (const chit::GivenBackAnswer::GoodsOver &o : answer.goodsOver) {
    if (o.key != key.raw()) continue;
    // The panel shows the count the row keeps while the box is up, not the one refused.
    SetCellText(g, row, ColQty, Plain(gcOldSu));
    CalcChitSum(0);
    dialogs::MsgBox(QStringLiteral("반품 수량이 판매 수량에서 이미 반품된 수량을 뺀 것보다 많습니다.\r\n") + o.words +
                        QStringLiteral("\r\n수량을 원래대로 돌려 놓았습니다. 반품할 수량을 다시 입력하세요."),
                    dialogs::kExclamation, QStringLiteral("반품확인"));
    return true;
  }
  return false;
}

bool frmMain::ReadPanChitCmit(const QString &text) {
  const QString date = WorkDate();
  const QString yymm = date.mid(2, 4);
  const QString cmitNo = text.trimmed();
  // Offline a sale saved online is the POS database's copy (which the working connection opens
  // too): found there, as Del and 8888 find it.
  QString chits = "PanChit" + yymm, gods = "PanGods" + yymm, lists = "PanList" + yymm;
  db::Connection *conn = &goDbMain;
  try {
    const bool onMain = ExistsPanChitTable(QString(), int16_t(yymm.toInt()), 0) != 0;
    if (giOnLine != 1 && (!onMain || goDbMain.OpenRecordset(sale::CardChitsIn(chits, date, cmitNo)).Eof()) &&
        schema::ExistsTable(goDbPos, "PanChitT" + yymm) &&
        !goDbPos.OpenRecordset(sale::CardChitsIn("PanChitT" + yymm, date, cmitNo)).Eof()) {
      chits = "PanChitT" + yymm;
      gods = "PanGodsT" + yymm;
      lists = "PanListT" + yymm;
      conn = &goDbPos;
    } else if (!onMain) {
      return false;
    }
  } catch (const db::DbError &e) {
    ReportError(e);
    return true;
  }
  bool found = true;
  QString leftWords, allBack;  // said once the recall is over
  RecallRun run(*this);
  try {
    db::Recordset rs = conn->OpenRecordset(sale::CardChitsIn(chits, date, cmitNo));
    int n = rs.RecordCount();
    found = n > 0;
    if (n > 1) {
      // The cashier picks one; leaving the chooser reads chit 0, which finds nothing.
      gsPanCardSeekSql = sale::CardChitsIn(chits, date, cmitNo);
      {
        frmPanCardSeek seek(this);
        dialogs::ShowModal(seek);
      }
      rs = conn->OpenRecordset(sale::CardChitPickedIn(chits, date, glPanCardSeekChtNo, cmitNo));
      n = rs.RecordCount();
    }
    if (n >= 1) {
      ClearPanChitRecord();
      ClearPanGodsRecords();
      ReadPanChitRecord(rs);
      const PanChitRec &h = gtPanChit;
      LogPosEvent(vaSpread1->ActiveRow(), 105,
                  QString::number(h.PctChtNo) + "," + Plain(h.PctHab) + "," + h.PctCmitDate +
                      "," + h.PctCmitNo,
                  {}, {});
      PanelLabel("CwtPsnNameLbl")->setText(ReadPsnName(h.PctPsnKey));
      run.TakeChitsCustomer(h.PctCstKey);
      sale::ReadChitLines(*conn, gods, h.PctDate, h.PctChtNo);
      ClearCardRet();
      gtCardRet.MeipCode = h.PctCDComNo;
      gtCardRet.MeipName = h.PctCDComName;
      gtCardRet.CardNo = h.PctCardNo;
      gtCardRet.Halbu =
          int16_t(std::clamp<int64_t>(NzCur(h.PctCDGubun).RoundToInt(), 0, 99));
      gtCardRet.CmitNo = h.PctCmitNo;
      gtCardRet.CmitDate = h.PctCmitDate;
      // The return of these goods returns this chit, of what every till's returns left of it.
      RecalledCardChit read = RecalledPanChit();
      ReadRecalledList(read, *conn, lists);
      read.sold = SoldAsRecalled(read, gtPanGods, conn == &goDbPos);
      const RecallLeft left(read, gtPanGods, [&run](Currency key) { return run.NameOf(key); });
      read.left = left.Left().lines;
      SetRecalled(read);
      run.RestorePartner(h.PctTrsKey, h.PctGaSel);
      int32_t row = 0;
      QList<chit::LineLeft> taking = recalled_.left;
      for (int32_t i = 1; i <= kSaleLines; ++i) {
        LetEventsRun(i);
        const PanGodsLine l = gtPanGods[i];
        if (l.PcgGdsKey.IsZero()) continue;
        const chit::LineLeft *ll = left.Of(l.PcgSeqNo);
        const Currency su = ll ? ll->qty() : l.PcgSu;
        if (ll && su <= Currency()) continue;
        if (run.EnterLine(++row, l.PcgGdsKey)) {
          const int32_t r = row;
          run.SetCell(r, ColQty, -su);
          run.SetCell(r, ColPrice, l.PcgDanga);
          if (l.PcgSu > Currency()) run.SetCell(r, ColSoldLine, Currency::Won(l.PcgSeqNo));
          if (!ll || su == l.PcgSu) {
            run.SetCell(r, ColAmt, -l.PcgGum);
          } else {
            // Part of the line: what is left of its money, as a count typed there is priced.
            run.SetCell(r, ColAmt, -chit::TakePieces(taking, l.PcgSeqNo, su).amount);
            SetGridText(r, ColQty, Grid::kActionActiveCell);
            run.Enter();
          }
          for (QLabel *lb : {lblOiip, lblWait, lblBdl}) Paint(lb, kWhite);
          Paint(lblCard, kMarked);
          ++run.count;
        }
      }
      leftWords = left.Words();
      allBack = left.AllBackWords();
    }
  } catch (const db::DbError &e) {
    run.Failed(e);
  }
  CalcBsnDanga();
  CalcChitSum(0);
  run.Close();
  if (!leftWords.isEmpty()) dialogs::MsgBox(leftWords, dialogs::kInformation, QStringLiteral("반품확인"));
  // Nothing left: said at once, as 8888 says it; the lines stay as sold for the payment screen.
  if (!allBack.isEmpty()) dialogs::MsgBox(allBack, dialogs::kExclamation, QStringLiteral("반품확인"));
  return found;
}


// ---------------------------------------------------------------------------- held, delivery, credit

namespace {

// One entry of the event text: line, goods key, quantity, price, amount.
QString LineEntry(int32_t i, const EtcGodsRec &g) {
  return QString::number(i) + "," + Plain(g.GdsKey[i]) + "," + Plain(g.Su[i]) + "," +
         Plain(g.Danga[i]) + "," + Plain(g.Gum[i]);
}

// Replays or restores a held or delivery chit (all four recalls).
struct EtcRecall {
  const EtcChitRec &head;
  const EtcGodsRec &gods;
  const EtcGodsSpeedRec &speed;
  bool held;
  bool replay;
};

}  // namespace

static void RecallEtcChit(frmMain &f, const EtcRecall &c, QLabel *own,
                          std::initializer_list<QLabel *> others) {
  giPosLogOff = 1;
  gsPosLogText.clear();
  QStringList entries;
  {
    RecallRun run(f);
    try {
      run.RestorePartner(c.head.TrsKey, int(c.head.GaSel.RoundToInt()));
      if (c.held) {
        run.EnterCustomer(GetCstBarcode(c.head.CstKey));
      } else if (const auto bar = sale::CustomerBarcodeByKey(goDbMain, c.head.CstKey)) {
        run.EnterCustomer(*bar);
      }
      for (int32_t i = 1; i <= kSaleLines; ++i) {
        if (c.replay) {
          if (!c.gods.GdsKey[i].IsZero() && run.EnterLine(i, c.gods.GdsKey[i])) {
            run.EnterCell(i, ColQty, c.gods.Su[i]);
            const bool bundle = !NzCur(f.vaSpread1->CellValue(i, ColBssNo).trimmed()).IsZero();
            if (!bundle) {
              run.EnterCell(i, ColPrice, c.gods.Danga[i]);
              if (c.held) {
                run.EnterCell(i, ColAmt, c.gods.Gum[i]);
                f.SetGridText(i, ColQty, Grid::kActionActiveCell);
                run.Enter();
              }
            }
            if (!c.held) run.EnterCell(i, ColAmt, c.gods.Gum[i]);
            Paint(own, kMarked);
            for (QLabel *l : others) Paint(l, kWhite);
            ++run.count;
            entries << LineEntry(i, c.gods);
          }
        } else {
          const QString &text = c.speed.Text[i];
          if (!text.trimmed().isEmpty()) {
            const QStringList parts = text.split(QLatin1Char(';'));
            for (int col = 1; col < parts.size() && col <= kSaleGridCols; ++col)
              SetCellText(f.vaSpread1, i, col, parts[col - 1]);
            ++run.count;
          }
          if (!c.gods.GdsKey[i].IsZero()) entries << LineEntry(i, c.gods);
        }
        LetEventsRun(i);
      }
    } catch (const db::DbError &e) {
      run.Failed(e);
    }
    giPosLogOff = 0;
    gsPosLogText = entries.join(QLatin1Char(';'));
    try {
      LogPosEvent(1, c.held ? 5 : 302, gsPosLogText, {}, {});
    } catch (const db::DbError &e) {
      run.Failed(e);
    }
    f.CalcChitSum(0);
  }
}

void frmMain::RecallWatChit() {
  RecallEtcChit(*this, {gtWatChit, gtWatGods, gtWatGodsSpeed, true, true}, lblWait,
                {lblOiip, lblCard, lblBdl});
}
void frmMain::RecallWatChitSpeed() {
  RecallEtcChit(*this, {gtWatChit, gtWatGods, gtWatGodsSpeed, true, false}, lblWait, {});
}
void frmMain::RecallBdlChit() {
  RecallEtcChit(*this, {gtBdlChit, gtBdlGods, gtBdlGodsSpeed, false, true}, lblBdl,
                {lblOiip, lblCard, lblWait});
}
void frmMain::RecallBdlChitSpeed() {
  RecallEtcChit(*this, {gtBdlChit, gtBdlGods, gtBdlGodsSpeed, false, false}, lblBdl, {});
}

void frmMain::RecallOisangChit() {
  RecallRun run(*this);
  try {
    for (int32_t i = 1; i <= kSaleLines; ++i) {
      const PanGodsLine l = gtPanGods[i];
      if (!l.PcgGdsKey.IsZero()) {
        if (run.EnterLine(i, l.PcgGdsKey)) {
          PutGdsRow(i, {});
          run.SetCell(i, ColQty, l.PcgSu);
          run.SetCell(i, ColPrice, l.PcgDanga);
          run.SetCell(i, ColAmt, l.PcgGum);
          Paint(lblOiip, kMarked);
          for (QLabel *lb : {lblCard, lblWait, lblBdl}) Paint(lb, kWhite);
          CalcChitSum(0);
          ++run.count;
        } else if (!HasGoodsLines() && Label7->text() != QStringLiteral("합계")) {
          // The previous sale's change is still shown and nothing reached the grid: the
          // rest stays out; the closing steps run all the same.
          break;
        }
      }
      LetEventsRun(i);
    }
  } catch (const db::DbError &e) {
    run.Failed(e);
  }
}
