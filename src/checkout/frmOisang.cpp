/*
 * Shows the chits of the day whose PctOisang is not zero in a grid and loads the one picked, head
 * and goods lines, into the global chit records. Form_Load has to succeed before the dialog is
 * shown, because every later step reads its row back from the grid's cells. The OK button, a
 * double click and the list keys all end in TakeRow, which takes the chit number from the row and
 * reads the chit again from the database. TakeRow alone sets the pick globals, and it does so just
 * before it accepts the dialog.
 */
#include "checkout/frmOisang.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "checkout/lists_grid.h"
#include "checkout/lists_text.h"
#include "chit/records.h"
#include "chit/saver_state.h"
#include "core/application.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/dialogs.h"
#include "platform/grid.h"

namespace orv::checkout {

namespace {

// Five columns are seen; the other sixteen carry a row's data for RefreshName and TakeRow, which
// address them by number.
constexpr int kCols = 21;
constexpr long kCardRowColor = 0x0080C0FF;  // &HBBGGRR of red 255, green 192, blue 128

}  // namespace

// Qt deletes child widgets in the base class destructor, when this class's part is already gone; a
// grid signal sent then would still reach the form's slots.
frmOisang::~frmOisang() { orv::DisconnectChildSignals(*this); }

frmOisang::frmOisang(QWidget *parent) : QDialog(parent) {
  setObjectName("frmOisang");
  setWindowTitle(QStringLiteral("외상현황 조회"));
  auto *layout = new QVBoxLayout(this);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  QStringList heads = {QStringLiteral("번호"), QStringLiteral("거래처"), QStringLiteral("시 간"),
                       QStringLiteral("금액"), QStringLiteral("일자"), QStringLiteral("비고(상품)")};
  while (heads.size() < kCols) heads << QString();
  vaSpread1 = MakeListGrid(this, "vaSpread1", heads);
  // Column 6 has a heading but is hidden with the unnamed ones.
  for (int c = 6; c <= kCols; ++c) vaSpread1->SetColHidden(c, true);
  DspNameLbl = new QLabel(this);
  DspNameLbl->setObjectName("DspNameLbl");
  cmdOk = new QPushButton(QStringLiteral("확인"), this);
  cmdOk->setObjectName("cmdOk");
  cmdExit = new QPushButton(QStringLiteral("닫기"), this);
  cmdExit->setObjectName("cmdExit");
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(DspNameLbl, 1);
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdExit);
  layout->addWidget(Image1);
  layout->addWidget(vaSpread1, 1);
  layout->addLayout(buttons);
  resize(720, 480);

  connect(cmdOk, &QPushButton::clicked, this, [this] { TakeRow(vaSpread1->ActiveRow()); });
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(vaSpread1, &Grid::GotFocus, this, &frmOisang::RefreshName);
  connect(vaSpread1, &Grid::Click, this, &frmOisang::RefreshName);
  connect(vaSpread1, &Grid::KeyUp, this, &frmOisang::RefreshName);
  // A double click brings its own row; the button and the keys use the active one.
  connect(vaSpread1, &Grid::DblClick, this, [this](int, int row) { TakeRow(row); });
  WireListKeys(this, vaSpread1, [this] { TakeRow(vaSpread1->ActiveRow()); });
}

bool frmOisang::Form_Load() {
  WaitCursor busy;
  const QString date = chit::WorkDateText();
  // The chit tables are split by month, with year and month in the name: work date 20250307 gives
  // "2503" and so PanChit2503.
  const QString yymm = date.mid(2, 4);
  try {
    // The left joins keep a chit whose partner or customer is not on file; its names are then
    // empty. Chits written at the same time are ordered by number, the highest first.
    db::Statement st = goDbMain.Prepare(
        " Select A.PctWrtTime, A.PctHab, A.PctDate, A.PctChtNo, A.PctRGum, A.PctCGum, B.TcdNo, "
        "B.TcdName, C.CcdName, C.CcdEmail, A.PctCardNo, A.PctCDGubun, A.PctCmitNo, "
        "A.PctCmitDate, A.PctGaMyNo, A.PctMoney, A.PctCard From PanChit" + yymm +
        " A Left Join TrsCode B On A.PctTrsKey = B.TcdKey Left Join CstCode C On A.PctCstKey = "
        "C.CcdKey Where A.PctYear = " + QString::number(giWrkYear) + " And A.PctMon = " +
        QString::number(giWrkMonth) + " And A.PctDay = " + QString::number(giWrkDay) +
        " And A.PctDate = ? And A.PctPosNo = " + QString::number(giSetPosNo) +
        " And A.PctPsnKey = " + gcLogPsnKey.ToPlainText() +
        " And A.PctOisang <> 0 And A.PctSss2 = 0 Order By A.PctWrtTime Desc, A.PctChtNo Desc");
    st.Bind(0, date);
    db::Recordset rs = st.Query();
    enum {
      WrtTime, Hab, Date, ChtNo, RGum, CGum, TcdNo, TcdName, CcdName, CcdEmail, CardNo,
      CDGubun, CmitNo, CmitDate, GaMyNo, Money, Card
    };
    // The enum values above index this list, so a field added to one must be added to the other at
    // the same place.
    const NamedFields f(rs, {"PctWrtTime", "PctHab", "PctDate", "PctChtNo", "PctRGum", "PctCGum",
                            "TcdNo", "TcdName", "CcdName", "CcdEmail", "PctCardNo", "PctCDGubun",
                            "PctCmitNo", "PctCmitDate", "PctGaMyNo", "PctMoney", "PctCard"});
    std::vector<Grid::FillRow> rows;
    rows.reserve(size_t(rs.RecordCount()));
    // Partners and customers repeat down a day's list; their padded text is costly.
    QHash<QString, QString> names;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString cst = f.Str(CcdName), mail = f.Str(CcdEmail), trs = f.Str(TcdName);
      // The separator keeps different triples apart: without it "AB" with "C" and "A" with "BC"
      // would share one cached text.
      const QString nameKey = cst + QChar(1) + mail + QChar(1) + trs;
      auto found = names.find(nameKey);
      if (found == names.end()) found = names.insert(nameKey, CreditNameText(cst, mail, trs));
      const QString no = f.Num(ChtNo);
      const Currency card = f.Cur(Card);
      Grid::FillRow row;
      // The cells stand in column order. TakeRow reads column 1 (chit number) and 17 (partner
      // number), RefreshName reads 19 to 21, so inserting a cell shifts what both of them get.
      row.cells = {no,
                   *found,
                   ClockTimeText(f.Str(WrtTime)),
                   f.Num(Hab),
                   f.Str(Date),
                   no,
                   f.Num(RGum),
                   f.Num(CGum),
                   {},
                   f.Str(CardNo),
                   f.Num(Money),
                   card.ToPlainText(),
                   f.Str(CDGubun),
                   f.Str(CmitNo),
                   f.Str(CmitDate),
                   f.Str(GaMyNo),
                   f.Num(TcdNo),
                   {},
                   cst,
                   mail,
                   trs};
      // Coloured rows are those TakeRow does not accept: it wants a chit with no card money.
      if (!card.IsZero()) row.fore = kCardRowColor;
      rows.push_back(std::move(row));
    }
    vaSpread1->FillRows(std::move(rows));
    vaSpread1->FitColsToCells();
  } catch (const db::DbError &) {
    ReportError(std::current_exception());
    return false;
  }
  // An empty list is no failure: the form is still shown, without an active cell being set.
  if (vaSpread1->MaxRows() > 0) vaSpread1->SetActiveCell(1, 1);
  return true;
}

void frmOisang::RefreshName() {
  // Cleared first, so that a row outside the list leaves no earlier name standing.
  DspNameLbl->clear();
  const int row = vaSpread1->ActiveRow();
  if (row <= 0 || row > vaSpread1->MaxRows()) return;
  DspNameLbl->setText(vaSpread1->CellValue(row, 19).trimmed() + ", " +
                      vaSpread1->CellValue(row, 20).trimmed() + ", " +
                      vaSpread1->CellValue(row, 21).trimmed());
}

// A row outside the list becomes chit number 0, which the test at the end never lets through as a
// pick.
void frmOisang::TakeRow(int row) {
  const QString date = chit::WorkDateText();
  const QString yymm = date.mid(2, 4);
  const Currency key = row >= 1 && row <= vaSpread1->MaxRows()
                           ? NzCur(vaSpread1->CellValue(row, 1))
                           : Currency();
  const int32_t no = int32_t(key.RoundToInt());
  WaitCursor busy;
  // The test at the end looks at gtPanChit even when the query finds nothing, so an earlier chit
  // must not be left in it.
  ClearPanChitRecord();
  ClearPanGodsRecords();
  try {
    // One condition serves both tables, as arg() replaces every %1 with the prefix: "Pct" gives
    // PctYear, PctMon and so on, "Pcg" gives PcgYear. The date stays a bound parameter.
    auto where = [&](const char *p) {
      return QString(" Where %1Year = %2 And %1Mon = %3 And %1Day = %4 And %1Date = ? And "
                     "%1ChtNo = %5")
          .arg(QLatin1String(p))
          .arg(giWrkYear)
          .arg(giWrkMonth)
          .arg(giWrkDay)
          .arg(no);
    };
    auto bindKey = [&](db::Statement &st) { st.Bind(0, date); };
    db::Statement head = goDbMain.Prepare(" Select * From PanChit" + yymm + where("Pct"));
    bindKey(head);
    db::Recordset hs = head.Query();
    if (!hs.Eof()) {
      db::Statement gods = goDbMain.Prepare(" Select * From PanGods" + yymm + where("Pcg") +
                                            " Order By PcgSeqNo");
      bindKey(gods);
      db::Recordset gs = gods.Query();
      // Checked before either record is filled, so a chit with too many lines leaves both cleared
      // and the dialog open for another choice.
      if (gs.RecordCount() > kMaxRecallLines) {
        dialogs::MsgBox(kTooManyLinesText, dialogs::kExclamation, kCheckTitle);
        return;
      }
      ReadPanChitRecord(hs);
      for (int line = 1; !gs.Eof(); gs.MoveNext(), ++line) ReadPanGodsRecord(gs, line);
    }
  } catch (const db::DbError &) {
    // The read may have failed halfway through the lines; a partial chit must not reach the sale
    // screen.
    ClearPanChitRecord();
    ClearPanGodsRecords();
    ReportError(std::current_exception());
    reject();
    return;
  }
  // A chit that was not found or that has card money leaves the dialog open and the pick globals
  // as they were.
  if (gtPanChit.PctCard.IsZero() && gtPanChit.PctChtNo != 0) {
    glOisangChtNo = no;
    giOisangPick = 1;
    gcOisangTrsNo = NzCur(vaSpread1->CellValue(row, 17));
    accept();
  }
}

void frmOisang::keyPressEvent(QKeyEvent *event) {
  if (!ListFormKey(this, event, [this] { TakeRow(vaSpread1->ActiveRow()); }))
    QDialog::keyPressEvent(event);
}

void ShowfrmOisang(QWidget *parent) {
  frmOisang form(parent);
  // Form_Load has already told the cashier why it failed.
  if (!form.Form_Load()) return;
  dialogs::ShowModal(form);
}

}  // namespace orv::checkout
