/*
 * Lists held sales in the upper grid and the goods lines of the active one in the lower, then
 * recalls a sale or prints it as a delivery chit. Form_Load fills the upper grid; focus, clicks
 * and keys there run LoadWatGods, which fills the lower grid and sets mlWatRow, the row that
 * printing works on. MarkLine turns the ticked goods lines into gsBdlPrnText. PrintWatDelivery
 * calls a replaceable printer and, if that printed, writes the delivery record from the customer
 * the printer loaded. The held sales are read from goDbPos, while the check for an existing
 * delivery record asks goDbMain.
 */
#include "checkout/frmWait.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "checkout/lists_grid.h"
#include "checkout/lists_recall.h"
#include "checkout/lists_text.h"
#include "chit/etc_chits.h"
#include "chit/records.h"
#include "chit/saver_state.h"
#include "core/application.h"
#include "core/byte_text.h"
#include "core/card_ret.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "platform/settings_store.h"
#include "print/delivery.h"
#include "sync/go_offline.h"

namespace orv::checkout {

namespace {

constexpr int kUpperCols = 8;
constexpr int kLowerCols = 9;
// The query sorts before it cuts, so these are the newest; older held sales do not appear.
constexpr int kWaitListed = 20;

// Reports success whenever PrintDeliveryChit returns, so only an exception from it keeps the
// delivery record from being written.
bool PrintThroughDeliveryChit(Currency cstKey, const QString &date, int32_t chtNo, Currency hab,
                              int16_t goods) {
  PrintDeliveryChit(cstKey, date, chtNo, hab, goods);
  return true;
}

// Built on first use and returned by reference, so that SetWatDeliveryPrinter can replace it in
// place.
WatDeliveryPrinter &Printer() {
  static WatDeliveryPrinter printer = PrintThroughDeliveryChit;
  return printer;
}

// A cell here holds "1" when its line is marked and "0" when not.
constexpr int kMarkCol = 2;

}  // namespace

WatDeliveryPrinter SetWatDeliveryPrinter(WatDeliveryPrinter printer) {
  WatDeliveryPrinter old = std::move(Printer());
  // Calling an empty std::function throws, so the stored printer is never left empty.
  Printer() = printer ? std::move(printer) : WatDeliveryPrinter(PrintThroughDeliveryChit);
  return old;
}

// The grids outlive this class's part of the object, as Qt deletes them in the base destructor;
// their signals must not call into it by then.
frmWait::~frmWait() { orv::DisconnectChildSignals(*this); }

frmWait::frmWait(QWidget *parent) : QDialog(parent) {
  setObjectName("frmWait");
  setWindowTitle(QStringLiteral("대기현황 조회"));
  auto *layout = new QVBoxLayout(this);
  vaSpread1 = MakeListGrid(this, "vaSpread1",
                       {QStringLiteral("시간"), QStringLiteral("합계"), {}, {},
                        QStringLiteral("고객명"), QStringLiteral("비고(상품)"), {},
                        QStringLiteral("비고")});
  vaSpread2 = MakeListGrid(this, "vaSpread2",
                       {QStringLiteral("No"), QStringLiteral("S"), QStringLiteral("상품명"),
                        QStringLiteral("규격"), QStringLiteral("수량"), QStringLiteral("단가"),
                        QStringLiteral("금액"), QStringLiteral("바코드"), QStringLiteral("비고")});
  // Narrow columns where the texts are short, so every heading, the last one included,
  // shows on the form; filling widens a column to its texts and the last takes what is left.
  const double lowerWidths[kLowerCols] = {3, 2, 16, 8, 5, 7, 8, 13, 4};
  // The grid counts columns from 1, the width array and the Qt header from 0.
  for (int c = 1; c <= kLowerCols; ++c) {
    vaSpread2->SetColWidth(c, lowerWidths[c - 1]);
    vaSpread2->FitColWidth(c, vaSpread2->table()->horizontalHeaderItem(c - 1)->text());
  }
  for (Grid *g : {vaSpread1, vaSpread2}) g->table()->horizontalHeader()->setStretchLastSection(true);
  // Set for the column as a whole, since there are no rows yet.
  vaSpread2->SetRow(-1);
  vaSpread2->SetCol(kMarkCol);
  vaSpread2->SetCellType(Grid::kCellTypeCheckBox);
  vaSpread2->SetHighlightColors(colors::Rgb(128, 128, 255), colors::Rgb(128, 128, 128));
  lblUpper = new QLabel(QStringLiteral("아래:F4, 불러오기:Enter, 취소:Esc"), this);
  lblUpper->setObjectName("lblUpper");
  lblLower = new QLabel(QStringLiteral("위로:F4, 출력:Enter, 취소:Esc, 선택:F8"), this);
  lblLower->setObjectName("lblLower");
  cmdOk = new QPushButton(QStringLiteral("확인"), this);
  cmdOk->setObjectName("cmdOk");
  cmdCancel = new QPushButton(QStringLiteral("취소"), this);
  cmdCancel->setObjectName("cmdCancel");
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  layout->addWidget(vaSpread1, 1);
  layout->addWidget(lblUpper);
  layout->addWidget(vaSpread2, 1);
  layout->addWidget(lblLower);
  layout->addLayout(buttons);
  resize(760, 600);

  connect(cmdOk, &QPushButton::clicked, this, [this] { Recall(vaSpread1->ActiveRow()); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The active row can change by mouse or by keys, and arriving by F4 changes only the focus, so
  // all three signals reload the goods lines.
  connect(vaSpread1, &Grid::GotFocus, this, &frmWait::LoadWatGods);
  connect(vaSpread1, &Grid::Click, this, &frmWait::LoadWatGods);
  connect(vaSpread1, &Grid::KeyUp, this, &frmWait::LoadWatGods);
  connect(vaSpread1, &Grid::DblClick, this, [this](int, int row) { Recall(row); });
  connect(vaSpread2, &Grid::DblClick, this, [this] {
    // Without a chosen sale there is nothing to print; LoadWatGods leaves mlWatRow at 0 then.
    if (mlWatRow >= 1) PrintWatDelivery();
  });
  WireListKeys(this, vaSpread1, [this] { Recall(vaSpread1->ActiveRow()); });
  WireListKeys(this, vaSpread2, [this] {
    if (mlWatRow >= 1) PrintWatDelivery();
  });
  // F4 swaps the grids (a grid that cannot take the focus keeps it where it is), F8 marks.
  connect(vaSpread1, &Grid::KeyDown, this, [this](int &key, int &) {
    // vbKeyF1 is 112, so 3 more is 115, F4, and 7 more is 119, F8. The key comes by reference, and
    // setting it to 0 marks it as used.
    if (key != keys::vbKeyF1 + 3) return;
    key = 0;
    vaSpread2->setFocus();
  });
  connect(vaSpread2, &Grid::KeyDown, this, [this](int &key, int &) {
    if (key == keys::vbKeyF1 + 3) {
      key = 0;
      vaSpread1->setFocus();
    } else if (key == keys::vbKeyF1 + 7) {
      key = 0;
      MarkLine();
    }
  });
}

bool frmWait::Form_Load() {
  // Global text from an earlier opening of the form would otherwise go out with the next delivery
  // chit.
  gsBdlPrnText.clear();
  mlWatRow = 0;
  // The hidden columns hold the date, the chit number and the customer key, which LoadWatGods,
  // Recall and PrintWatDelivery read back from the row.
  for (int c : {3, 4, 7}) vaSpread1->SetColHidden(c, true);
  WaitCursor busy;
  try {
    db::Statement st = goDbPos.Prepare(
        " Select A.WctWrtTime, A.WctHab, A.WctDate, A.WctChtNo, A.WctCstKey, B.CcdKey, "
        "B.CcdName From WatChitT A Left Join CstCode B On A.WctCstKey = B.CcdKey Where "
        "A.WctYear = " + QString::number(giWrkYear) + " And A.WctMon = " +
        QString::number(giWrkMonth) + " And A.WctDay = " + QString::number(giWrkDay) +
        " And A.WctDate = ? And A.WctPosNo = " + QString::number(giSetPosNo) +
        " And A.WctPsnKey = " + gcLogPsnKey.ToPlainText() +
        " And A.WctSss2 = 0 And A.WctCommit = 0 Order By A.WctWrtTime Desc, A.WctChtNo Desc "
        "Limit " + QString::number(kWaitListed));
    st.Bind(0, chit::WorkDateText());
    db::Recordset rs = st.Query();
    enum { WrtTime, Hab, Date, ChtNo, CstKey, CcdName };
    const NamedFields f(rs, {"WctWrtTime", "WctHab", "WctDate", "WctChtNo", "WctCstKey", "CcdName"});
    TopGoodsReader top(EtcKind::Held);
    // Sized in advance and filled by index, with the index moved on in the loop header. If the
    // second of three chits has no lines, rows 1 and 3 are filled and row 2 stays blank.
    std::vector<Grid::FillRow> rows(size_t(rs.RecordCount()));
    for (size_t row = 0; !rs.Eof(); rs.MoveNext(), ++row) {
      const QString date = f.Str(Date);
      const int32_t no = int32_t(f.Cur(ChtNo).RoundToInt());
      const std::optional<QString> goods = top.Name(date, no);
      if (!goods) continue;  // a held chit without lines stays a blank row
      const Currency cstKey = f.Cur(CstKey);
      QString name = f.Str(CcdName);
      // A customer key without a name in this database is shown as new; a key of 0 means no
      // customer, and the name stays empty.
      if (name.isEmpty() && !cstKey.IsZero()) name = QStringLiteral("*신규*");
      rows[row].cells = {HeldTimeText(f.Str(WrtTime)), f.Num(Hab), date, QString::number(no), name,
                         *goods + QStringLiteral(" 외"), cstKey.ToPlainText(), {}};
    }
    vaSpread1->FillRows(std::move(rows));
    vaSpread1->FitColsToCells();
  } catch (const db::DbError &) {
    ReportError(std::current_exception());
    return false;
  }
  // Gives LoadWatGods a row to work on as soon as the upper grid gets the focus.
  if (vaSpread1->MaxRows() > 0) vaSpread1->SetActiveCell(1, 1);
  return true;
}

// Starts from nothing each time, even for the same row: going back to the upper grid drops the
// marks made below and their text.
void frmWait::LoadWatGods() {
  vaSpread2->SetMaxRows(0);
  gsBdlPrnText.clear();
  mlWatRow = vaSpread1->ActiveRow();
  if (mlWatRow <= 0 || mlWatRow > vaSpread1->MaxRows()) {
    mlWatRow = 0;
    return;
  }
  const QString date = NzStr(vaSpread1->CellValue(mlWatRow, 3));
  const int32_t no = int32_t(NzCur(vaSpread1->CellValue(mlWatRow, 4)).RoundToInt());
  try {
    // The key parts come from the row's own date, not from the globals: "20250307" gives year
    // 2025, month 3 and day 7, as toInt drops the leading zero.
    db::Statement st = goDbPos.Prepare(
        " Select B.GcdName, B.GcdKyg, A.WcgSeqNo, A.WcgSu, A.WcgDanga, A.WcgGum, B.GcdBarcode "
        "From WatGodsT A Left Join GdsCode B On A.WcgGdsKey = B.GcdKey Where A.WcgYear = " +
        QString::number(date.left(4).toInt()) + " And A.WcgMon = " +
        QString::number(date.mid(4, 2).toInt()) + " And A.WcgDay = " +
        QString::number(date.mid(6, 2).toInt()) + " And A.WcgDate = ? And A.WcgChtNo = " +
        QString::number(no) + " Order By A.WcgSeqNo");
    st.Bind(0, date);
    db::Recordset rs = st.Query();
    enum { Name, Kyg, SeqNo, Su, Danga, Gum, Barcode };
    const NamedFields f(rs, {"GcdName", "GcdKyg", "WcgSeqNo", "WcgSu", "WcgDanga", "WcgGum",
                            "GcdBarcode"});
    std::vector<Grid::FillRow> rows;
    // Each line starts unmarked, with "0" in the mark column; the cells follow the headings set in
    // the constructor.
    for (; !rs.Eof(); rs.MoveNext())
      rows.push_back({{f.Num(SeqNo), QStringLiteral("0"), f.Str(Name).trimmed(),
                       f.Str(Kyg).trimmed(), FormatWon(f.Cur(Su)), FormatWon(f.Cur(Danga)),
                       FormatWon(f.Cur(Gum)), f.Str(Barcode), {}},
                      std::nullopt});
    vaSpread2->FillRows(std::move(rows));
    vaSpread2->FitColsToCells();
  } catch (const db::DbError &) {
    // Empties the lower grid, so that no goods of a failed read are shown.
    vaSpread2->SetMaxRows(0);
    ReportError(std::current_exception());
  }
}

void frmWait::MarkLine() {
  gsBdlPrnText.clear();
  const int row = vaSpread2->ActiveRow();
  if (row <= 0 || row > vaSpread2->MaxRows()) return;
  const bool marked = vaSpread2->CellValue(row, kMarkCol) == "1";
  vaSpread2->SetRow(row);
  vaSpread2->SetCol(kMarkCol);
  vaSpread2->SetValue(marked ? QStringLiteral("0") : QStringLiteral("1"));
  for (int r = 1; r <= vaSpread2->MaxRows(); ++r) {
    if (vaSpread2->CellValue(r, kMarkCol) != "1") continue;
    if (!gsBdlPrnText.isEmpty()) gsBdlPrnText += "'";
    // Columns 3 to 5 are the goods name, the specification and the quantity as shown.
    gsBdlPrnText += WatDeliveryLine(vaSpread2->CellValue(r, 3), vaSpread2->CellValue(r, 4),
                                    vaSpread2->CellValue(r, 5));
  }
}

// An error while going offline is told, but the recall goes on.
void frmWait::Recall(int row) {
  try {
    GoOffline();
    GoTsOffline();
  } catch (...) {
    ReportError(std::current_exception());
  }
  const bool inList = row >= 1 && row <= vaSpread1->MaxRows();
  const QString date = inList ? NzStr(vaSpread1->CellValue(row, 3)) : QString();
  // A row outside the list is passed on as an empty date and number 0. The dialog closes only when
  // RecallListedChit returns true.
  const int32_t no = inList ? int32_t(NzCur(vaSpread1->CellValue(row, 4)).RoundToInt()) : 0;
  WaitCursor busy;
  if (RecallListedChit(EtcKind::Held, date, no)) accept();
}

// Needs msWatDate, mlWatChtNo and mcWatHab set by PrintWatDelivery, and gtCstCode as the printer
// left it. DlvDate is the held sale's date, DlvWrtDate the day of printing.
void frmWait::FillDlvRecord() {
  // Read once, so that the written date and time belong together even around midnight.
  const QDateTime now = clock::Now();
  DlvChitRec &d = gtDlvChit;
  // Fields not set below must not keep values from an earlier delivery.
  d = DlvChitRec{};
  d.DlvYear = int16_t(msWatDate.left(4).toInt());
  d.DlvMon = int16_t(msWatDate.mid(4, 2).toInt());
  d.DlvDay = int16_t(msWatDate.mid(6, 2).toInt());
  d.DlvDate = msWatDate;
  d.DlvNo = mlWatChtNo;
  d.DlvPosNo = giSetPosNo;
  d.DlvPsnKey = gcLogPsnKey;
  d.DlvBdlKey = gtCstCode.CcdNo;
  d.DlvCstKey = gtCstCode.CcdKey;
  d.DlvHab = mcWatHab;
  QString name = gtCstCode.CcdName;
  if (!gtCstCode.CcdEMail.isEmpty()) name += "[" + gtCstCode.CcdEMail + "]";
  // The limit counts bytes, not characters, and applies to the name with its bracketed part: "Kim"
  // with "A" becomes "Kim[A]" before the cut.
  d.DlvName = LeftByte(name, 30).trimmed();
  d.DlvTele = gtCstCode.CcdBarcode;
  d.DlvPost = gtCstCode.CcdPost.trimmed();
  d.DlvJuso = gtCstCode.CcdJuso.trimmed();
  d.DlvWrtDate = now.toString("yyyyMMdd");
  d.DlvWrtTime = now.toString("HHmmss");
  d.DlvSss5 = gtCstCode.CcdDegree;
}

void frmWait::InsertDlvChit() {
  FillDlvRecord();
  const DlvChitRec &d = gtDlvChit;
  // The record's key has no checkout in it: another checkout's held chit of the same
  // number would silently stand for this one.
  db::Statement st = goDbMain.Prepare(
      " Select DlvPosNo From " + print::DlvChitTable(d.DlvDate) +
      " Where DlvYear = " + QString::number(d.DlvYear) + " And DlvMon = " +
      QString::number(d.DlvMon) + " And DlvDay = " + QString::number(d.DlvDay) +
      " And DlvNo = " + QString::number(d.DlvNo));
  db::Recordset rs = st.Query();
  // An existing record is never written again. One of this checkout means a repeated printout and
  // passes silently; one of another checkout is told, and this sale gets no record.
  if (!rs.Eof()) {
    const int64_t pos = NzCur(rs.Field(0)).RoundToInt();
    if (pos != giSetPosNo)
      dialogs::MsgBox(QStringLiteral("다른 POS(%1)의 같은 번호 배달기록이 있습니다").arg(pos) +
                          "\r\n" + d.DlvDate + " / " + QString::number(d.DlvNo),
                      dialogs::kExclamation, kCheckTitle);
    return;
  }
  print::InsertDlvChitRow(d);
}

void frmWait::PrintWatDelivery() {
  // With printing switched off, or without a valid row, nothing happens and the dialog stays open.
  if (giSetPrint == 0 || mlWatRow < 1 || mlWatRow > vaSpread1->MaxRows()) return;
  // The printer loads the held sale's customer into gtCstCode; the one that was there is put back
  // below, after an exception too.
  const CstCodeRec kept = gtCstCode;
  const Currency cstKey = NzCur(vaSpread1->CellValue(mlWatRow, 7));
  // Kept in members because FillDlvRecord takes them from there once the printout is done.
  msWatDate = NzStr(vaSpread1->CellValue(mlWatRow, 3));
  mlWatChtNo = int32_t(NzCur(vaSpread1->CellValue(mlWatRow, 4)).RoundToInt());
  mcWatHab = NzCur(vaSpread1->CellValue(mlWatRow, 2));
  giBdlPrnCard = 1;
  // Only a stored "1" turns the goods flag on; a missing or different value counts as 0.
  const int16_t goods = settings_store::GetSetting("giBadalPrintGds").trimmed() == "1" ? 1 : 0;
  try {
    const bool printed = Printer()(cstKey, msWatDate, mlWatChtNo, mcWatHab, goods);
    // Has to run before gtCstCode is put back, since the record takes its customer from there. If
    // it throws, the paper is already printed: the error is told and the dialog still closes.
    if (printed) InsertDlvChit();
  } catch (...) {
    ReportError(std::current_exception());
  }
  gtCstCode = kept;
  accept();
}

void frmWait::keyPressEvent(QKeyEvent *event) {
  // Enter belongs to the grids: each acts on its own.
  if (!ListFormKey(this, event, nullptr)) QDialog::keyPressEvent(event);
}

void ShowfrmWait(QWidget *parent) {
  frmWait form(parent);
  // Nothing is shown after a failed load, which Form_Load has already reported.
  if (!form.Form_Load()) return;
  dialogs::ShowModal(form);
}

}  // namespace orv::checkout
