/*
 * Lists one cashier's chits of one day at this checkout and lets the user find one or print it
 * again. The query state is msPanDate, mcPsnKey, mbChitOnly and the credit option; the handlers
 * change one of them and then call SeekPanChit, which reads through ReadPanSerch, turns the rows
 * into grid fields and sums the goods lines. The grid is the only store of the listed rows: the
 * totals, the finder, the mode switch and the reprint read them back from its fields. Staff are
 * looked up in goDbPos, the chits in goDbMain.
 */
#include "goods/frmPanSerch.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "goods/goods_form.h"
#include "goods/goods_rules.h"
#include "platform/colors.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/keys.h"
#include "platform/list_grid.h"
#include "platform/wait_cursor.h"
#include "print/receipt.h"
#include "print/records_keeper.h"
#include "schema/month_tables.h"

using namespace orv;
using colors::Rgb;

namespace orv::goods {

// Builds a chit part, one grouped row per chit, and unless chitOnly is set a goods part, one row
// per line, then sorts them into each other. For "20240315" the month is 2403. Both month tables
// must exist, otherwise found stays false, which lets the caller tell a missing month from a day
// without chits.
QVector<PanSerchRow> ReadPanSerch(const QString &date, int posNo, Currency psnKey, bool creditOnly,
                                  bool chitOnly, bool *found) {
  if (found) *found = false;
  const int yymm = date.mid(2, 4).toInt();
  if (date.size() != 8 || ExistsPanChitTable({}, int16_t(yymm), 0) == 0 ||
      ExistsPanGodsTable({}, int16_t(yymm), 0) == 0)
    return {};
  if (found) *found = true;
  const QString m = schema::MonthSuffix(yymm);
  // The year, month and day columns let the tables' keys serve the filter and the join.
  const QString w = QStringLiteral(
                        " From PanChit%1 A JOIN PanGods%1 B ON A.PctYear = B.PcgYear AND A.PctMon = B.PcgMon"
                        " AND A.PctDay = B.PcgDay AND A.PctDate = B.PcgDate AND A.PctChtNo = B.PcgChtNo"
                        " LEFT JOIN GdsCode C ON B.PcgGdsKey = C.GcdKey"
                        " Where A.PctYear = ? And A.PctMon = ? And A.PctDay = ? And A.PctDate = ?"
                        " And A.PctPosNo = ? And A.PctPsnKey = ?")
                        .arg(m) +
                    (creditOnly ? QStringLiteral(" And A.PctOisang <> 0") : QString());
  // The join repeats a chit's own amounts for each of its goods lines: a chit with 3 lines and
  // 5,000 in PctMoney gives 15,000 here. Use these four sums to see which kinds of payment are
  // there, not as amounts. PcgSu and PcgGum belong to the lines and add up correctly.
  QString sql = QStringLiteral(
                    "Select A.PctDate, A.PctChtNo, 0 As PcgSeqNo, A.PctWrtTime As GcdName, '' As GcdBarCode,"
                    " 0 As GcdNo, '' As GcdKyg, Sum(B.PcgSu) As PcgSu, 0 As PcgDanga, Sum(B.PcgGum) As PcgGum,"
                    " 0 As PcgTax, Sum(A.PctMoney) As PctMoney, Sum(A.PctCard) As PctCard,"
                    " Sum(A.PctOisang) As PctOiSang, Sum(A.PctCSobi) As PctCSobi, A.PctWrtTime") +
                w + " Group By A.PctDate, A.PctChtNo, A.PctWrtTime";
  int parts = 1;
  if (!chitOnly) {
    // The columns must match the chit part one for one, as the union and the reading below both go
    // by position. The payment columns are 0 because they belong to the chit row.
    sql += QStringLiteral(
               " UNION ALL Select A.PctDate, A.PctChtNo, B.PcgSeqNo, C.GcdName, C.GcdBarCode, C.GcdNo, C.GcdKyg,"
               " B.PcgSu, B.PcgDanga, B.PcgGum, B.PcgTax, 0 As PctMoney, 0 As PctCard, 0 As PctOiSang,"
               " 0 As PctCSobi, A.PctWrtTime") +
           w;
    parts = 2;
  }
  // Date, chit number, line number: the 0 of the chit row puts it directly above its own goods
  // lines.
  sql += QStringLiteral(" Order By 1, 2, 3");
  db::Statement st = goDbMain.Prepare(sql);
  const QVariantList args{date.left(4).toInt(), date.mid(4, 2).toInt(), date.mid(6, 2).toInt(), date, posNo,
                          BindCur(psnKey)};
  // The markers are positional, so the same six values are bound once per part: 0 to 5 for the
  // chits and, when listed, 6 to 11 for the goods.
  for (int p = 0; p < parts; ++p)
    for (int i = 0; i < args.size(); ++i) st.Bind(p * int(args.size()) + i, args[i]);
  const db::Recordset rs = st.Query();
  QVector<PanSerchRow> out;
  out.reserve(rs.RecordCount());
  for (int r = 0; r < rs.RecordCount(); ++r) {
    auto cur = [&](int c) { return NzCur(rs.Value(r, c)); };
    auto str = [&](int c) { return NzStr(rs.Value(r, c)); };
    PanSerchRow row;
    row.date = str(0);
    row.chitNo = cur(1);
    row.seqNo = cur(2);
    // Line number 0 is the only mark of a chit row, so goods lines must carry a number other than
    // 0.
    row.chit = row.seqNo.IsZero();
    row.name = str(3);
    row.barcode = str(4);
    row.gcdNo = cur(5);
    row.kyg = str(6);
    row.su = cur(7);
    row.danga = cur(8);
    row.gum = cur(9);
    row.tax = cur(10);
    row.money = cur(11);
    row.card = cur(12);
    row.oisang = cur(13);
    row.cSobi = cur(14);
    row.time = str(15);
    out << row;
  }
  return out;
}

}  // namespace orv::goods

namespace {

// "##:##:##" on the time read as a number: 093015 shows as 9:30:15.
QString TimeText(const QString &time) {
  // Reading the time as a number drops its leading zeros, and the digits then fill the mask from
  // the right. Marks left without a digit are removed but the colons stay, so 15 gives "::15".
  // Removing at i is sound because the loop goes on to lower positions, which do not move.
  const QString digits = QString::number(NzCur(time).RoundToInt());
  QString out = QStringLiteral("##:##:##");
  qsizetype d = digits.size() - 1;
  for (qsizetype i = out.size() - 1; i >= 0; --i) {
    if (out[i] != '#') continue;
    if (d >= 0)
      out[i] = digits[d--];
    else
      out.remove(i, 1);
  }
  return out;
}


// Field indexes from 0, one less than the grid's column numbers: kSu is 4 and shows in column 5.
// The grid has 11 columns, so kIsChit and kCredit have none and travel with the row just for
// FormatCell.
enum PanColumn { kDate, kChitNo, kSeq, kGoodsName, kSu, kDanga, kGum, kPay, kTax, kTime, kChitDate, kIsChit, kCredit };

// Numbers are stored as plain text without separators, so that SumPanSerch and Reprint can read
// them back; FormatCell adds the separators for display. The chit number and date are set on both
// kinds of row, which lets the user switch or reprint from a goods line too.
ListFields ToFields(const goods::PanSerchRow &r) {
  ListFields f(13);
  f[kChitNo] = r.chitNo.ToPlainText();
  f[kSeq] = r.seqNo.ToPlainText();
  f[kSu] = r.su.ToPlainText();
  f[kGum] = r.gum.ToPlainText();
  f[kTime] = r.time;
  f[kChitDate] = r.date;
  if (r.chit) {
    f[kDate] = r.date;
    f[kGoodsName] = QStringLiteral("* 판매 시간 : ") + TimeText(r.time);
    f[kPay] = goods::PayKinds(r.money, r.card, r.cSobi, r.oisang);
    f[kIsChit] = true;
    f[kCredit] = !r.oisang.IsZero();
  } else {
    // The first column shows the date on a chit row but the barcode on a goods row, or the goods
    // number if there is no barcode, or nothing if that is 0. This is why the date is also kept in
    // kChitDate.
    f[kDate] = r.barcode.isEmpty() ? (r.gcdNo.IsZero() ? QString() : r.gcdNo.ToPlainText()) : r.barcode;
    f[kGoodsName] = r.kyg.isEmpty() ? r.name : r.name + '[' + r.kyg + ']';
    f[kDanga] = r.danga.ToPlainText();
    f[kTax] = r.tax.ToPlainText();
    f[kIsChit] = false;
    f[kCredit] = false;
  }
  return f;
}

ListCell FormatCell(const ListFields &f, int col) {
  ListCell c;
  const QVariant v = f.value(col - 1);
  // Columns 5 to 7 are quantity, unit price and amount. An empty field stays blank instead of
  // being formatted as 0, as with the unit price of a chit row.
  c.text = (col >= 5 && col <= 7) ? (v.toString().isEmpty() ? QString() : FmtAmt(NzCur(v), 0)) : v.toString();
  if (f.value(kIsChit).toBool()) {
    const bool credit = f.value(kCredit).toBool();
    c.back = credit ? Rgb(255, 255, 128) : Rgb(128, 255, 128);
    c.fore = credit ? Rgb(255, 0, 255) : Rgb(0, 0, 255);
  }
  return c;
}

}  // namespace

frmPanSerch::frmPanSerch(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPanSerch"));
  setWindowTitle(QStringLiteral("판매조회"));
  resize(796, 699);  // 11940 × 10485 twips

  txtSaNo = new QLineEdit(this);
  txtSaNo->setObjectName(QStringLiteral("txtSaNo"));
  txtSaNo->setMaximumWidth(90);
  lblSaName = new QLabel(this);
  lblSaName->setObjectName(QStringLiteral("lblSaName"));
  lblSaName->setMinimumWidth(120);
  dtpDate = new QDateEdit(this);
  dtpDate->setObjectName(QStringLiteral("dtpDate"));
  dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  dtpDate->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
  dtpDate->setCalendarPopup(true);
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  PanSelt0Opt = new QRadioButton(QStringLiteral("전체"), Frame1);
  PanSelt0Opt->setObjectName(QStringLiteral("PanSelt0Opt"));
  PanSelt1Opt = new QRadioButton(QStringLiteral("외상"), Frame1);
  PanSelt1Opt->setObjectName(QStringLiteral("PanSelt1Opt"));
  auto *optLay = new QHBoxLayout(Frame1);
  optLay->addWidget(PanSelt0Opt);
  optLay->addWidget(PanSelt1Opt);

  vaSpread1 = new ListGrid(this);
  vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
  vaSpread1->SetMaxCols(11);
  const char *heads[11] = {"일자(바코드)", "번호", "SQ", "상품명[규격]", "수량", "단가", "금액", "비고", "", "", ""};
  const double widths[8] = {15.37, 7.12, 4.37, 25, 6.37, 9.87, 10.25, 5.37};
  // The widest text of each column: digits and Hangul are wider than the font's average
  // character, which the widths count in.
  const char *widest[8] = {"8801117752811", "99999999", "999", "", "-9,999", "9,999,999", "-99,999,999",
                           "현금카드외상"};
  for (int c = 1; c <= 11; ++c) {
    vaSpread1->SetColHeaderText(c, QString::fromUtf8(heads[c - 1]));
    if (c <= 8) {
      vaSpread1->SetColWidth(c, widths[c - 1]);
      vaSpread1->FitColWidth(c, QString::fromUtf8(widest[c - 1]));
    } else {
      vaSpread1->SetColHidden(c, true);
    }
  }
  // The name takes what the others leave.
  vaSpread1->view()->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
  vaSpread1->SetFormatter(FormatCell);

  auto *top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("계산원 :"), this));
  top->addWidget(txtSaNo);
  top->addWidget(lblSaName);
  top->addSpacing(20);
  top->addWidget(new QLabel(QStringLiteral("일자 :"), this));
  top->addWidget(dtpDate);
  top->addWidget(Frame1);
  top->addStretch();

  auto *sums = new QGridLayout;
  const char *captions[6] = {"수    량:", "할인금액:", "합계금액:", "공 급 가:", "세    액:", "면    세:"};
  const char *names[6] = {"lblSu", "lblDC", "lblHab", "lblKong", "lblTax", "lblNoTax"};
  QLabel **labels[6] = {&lblSu, &lblDC, &lblHab, &lblKong, &lblTax, &lblNoTax};
  for (int i = 0; i < 6; ++i) {
    *labels[i] = goods::SumLabel(QString::fromLatin1(names[i]), this);
    sums->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i / 3, (i % 3) * 2);
    sums->addWidget(*labels[i], i / 3, (i % 3) * 2 + 1);
  }

  cmdSearch = goods::LegendButton(QStringLiteral("cmdSearch"), QStringLiteral("조회:F2"), this);
  cmdDate = goods::LegendButton(QStringLiteral("cmdDate"), QStringLiteral("일자:F3"), this);
  cmdPrint = goods::LegendButton(QStringLiteral("cmdPrint"), QStringLiteral("출력:F4"), this);
  cmdFind = goods::LegendButton(QStringLiteral("cmdFind"), QStringLiteral("전표찾기:F5"), this);
  cmdExit = goods::LegendButton(QStringLiteral("cmdExit"), QStringLiteral("종료:ESC"), this);
  auto *legend = new QHBoxLayout;
  for (QPushButton *b : {cmdSearch, cmdDate, cmdPrint, cmdFind, cmdExit}) legend->addWidget(b);

  auto *lay = new QVBoxLayout(this);
  lay->addWidget(goods::TitleBanner(QStringLiteral("판 매 조 회 작 업"), this));
  lay->addLayout(top);
  lay->addWidget(vaSpread1, 1);
  lay->addLayout(sums);
  lay->addLayout(legend);

  connect(cmdSearch, &QPushButton::clicked, this, &frmPanSerch::SwitchMode);
  connect(cmdDate, &QPushButton::clicked, this, [this] { dtpDate->setFocus(); });
  connect(cmdPrint, &QPushButton::clicked, this, &frmPanSerch::Reprint);
  connect(cmdFind, &QPushButton::clicked, this, &frmPanSerch::FindChit);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(dtpDate, &QDateEdit::dateChanged, this, [this] { DateOrOptionChanged(false); });
  // A click toggles both buttons, one off and one on. Reacting only to the one going on makes it a
  // single reload.
  connect(PanSelt0Opt, &QRadioButton::toggled, this, [this](bool on) {
    if (on) DateOrOptionChanged(true);
  });
  connect(PanSelt1Opt, &QRadioButton::toggled, this, [this](bool on) {
    if (on) DateOrOptionChanged(true);
  });
  txtSaNo->installEventFilter(this);

  // Setting vk to 0 uses the key up, so the focused control does not act on it as well. vbKeyF1 +
  // 2, + 3 and + 4 are F3, F4 and F5.
  formkeys::InstallKeyPreview(this, {[this](int &vk, int) {
                                       switch (vk) {
                                         case keys::vbKeyEscape:
                                           vk = 0;
                                           reject();
                                           break;
                                         case keys::vbKeyReturn:
                                           SwitchMode();  // the box still gets Enter
                                           break;
                                         case keys::vbKeyF1 + 2:
                                           vk = 0;
                                           dtpDate->setFocus();
                                           break;
                                         case keys::vbKeyF1 + 3:
                                           vk = 0;
                                           Reprint();
                                           break;
                                         case keys::vbKeyF1 + 4:
                                           vk = 0;
                                           FindChit();
                                           break;
                                         default:
                                           break;
                                       }
                                     },
                                     {},
                                     {}});
}

void frmPanSerch::Load() {
  orv::WaitCursor wait;
  // Zero padding gives the eight digits ReadPanSerch asks for: 2024, 3 and 5 become "20240305".
  msPanDate = QStringLiteral("%1%2%3")
                  .arg(giWrkYear, 4, 10, QChar('0'))
                  .arg(giWrkMonth, 2, 10, QChar('0'))
                  .arg(giWrkDay, 2, 10, QChar('0'));
  {
    // Without the blockers, setting the date and the option would run DateOrOptionChanged and
    // query before the cashier's key is known.
    const QSignalBlocker b1(dtpDate), b2(PanSelt0Opt);
    dtpDate->setDate(QDate::fromString(msPanDate, QStringLiteral("yyyyMMdd")));
    PanSelt0Opt->setChecked(true);
  }
  // The number must be in the box before StaffLookup, which reads it from there and sets mcPsnKey
  // for the query.
  txtSaNo->setText(gcPcdNo.ToPlainText());
  StaffLookup();
  mbChitOnly = false;
  SeekPanChit({});
}

// Turns the typed number into the staff key the chits are filtered by, and lists again whatever
// the outcome. A number that matches nobody, or a database error, leaves the key and the shown
// name as they were.
void frmPanSerch::StaffLookup() {
  try {
    db::Statement st = goDbPos.Prepare(QStringLiteral("Select PcdKey, PcdNo, PcdName From PsnCode Where PcdNo = ?"));
    st.Bind(0, BindCur(NzCur(txtSaNo->text())));
    const db::Recordset rs = st.Query();
    if (rs.RecordCount() > 0) {
      mcPsnKey = NzCur(rs.Field(QStringLiteral("PcdKey")));
      txtSaNo->setText(NzCur(rs.Field(QStringLiteral("PcdNo"))).ToPlainText());
      lblSaName->setText(NzStr(rs.Field(QStringLiteral("PcdName"))));
    }
  } catch (const std::exception &e) {
    goods::ShowError(this, e);
  }
  SeekPanChit({});
}

// Reads first and touches the grid only once the rows are there, so an error or a month without
// tables leaves the former list standing. A chit number other than 0 is then looked up in the new
// list and made active.
void frmPanSerch::SeekPanChit(Currency chitNo) {
  QVector<goods::PanSerchRow> rows;
  bool found = false;
  {
    orv::WaitCursor wait;
    try {
      rows = goods::ReadPanSerch(msPanDate, giSetPosNo, mcPsnKey, PanSelt1Opt->isChecked(), mbChitOnly, &found);
    } catch (const std::exception &e) {
      goods::ShowError(this, e);
      return;
    }
  }
  if (!found) return;  // a month without tables lists nothing new
  QVector<ListFields> fields;
  fields.reserve(rows.size());
  for (const auto &r : rows) fields.push_back(ToFields(r));
  vaSpread1->SetReDraw(false);
  vaSpread1->Clear();
  vaSpread1->AppendRows(std::move(fields));
  vaSpread1->FitColsToCells();
  vaSpread1->SetReDraw(true);
  // The collapsed list has no goods lines to add up; summing it would wipe the totals of the full
  // list.
  if (!mbChitOnly) SumPanSerch();
  if (!chitNo.IsZero()) GoToChit(chitNo.ToPlainText());
}

void frmPanSerch::SumPanSerch() {
  QVector<goods::ChitLine> lines;
  for (int r = 1; r <= vaSpread1->MaxRows(); ++r) {
    const ListFields &f = vaSpread1->Fields(r);
    // Chit rows already contain the sums of their lines, so counting them would double the
    // quantity and amount.
    if (NzCur(f.value(kSeq)).IsZero()) continue;
    lines.push_back({NzCur(f.value(kSu)), NzCur(f.value(kDanga)), NzCur(f.value(kGum)),
                     int32_t(NzCur(f.value(kTax)).RoundToInt())});
  }
  const goods::ChitTotals t = goods::SumChitLines(lines);
  lblSu->setText(goods::AmountOrBlank(t.qty));
  lblHab->setText(goods::AmountOrBlank(t.total));
  lblKong->setText(goods::AmountOrBlank(t.supply));
  lblTax->setText(goods::AmountOrBlank(t.tax));
  lblNoTax->setText(goods::AmountOrBlank(t.noTax));
  // The discount against the total as shown.
  const Currency shown = NzCur(QString(lblHab->text()).remove(','));
  lblDC->setText(goods::AmountOrBlank(Currency::Sub(t.gross, shown).value_or(Currency())));
}

void frmPanSerch::SwitchMode() {
  mbChitOnly = !mbChitOnly;
  // The chit number has to be taken before the reload, which clears the rows. With no active row
  // it is 0, and SeekPanChit then moves to no chit.
  const int row = vaSpread1->ActiveRow();
  SeekPanChit(row > 0 ? NzCur(vaSpread1->Fields(row).value(kChitNo)) : Currency());
}

// Stops at the first row whose chit number contains the digits. As the list rises by chit number,
// 12 is met before 112 if both are there; without a 12, the search ends on 112. Within a chit, its
// chit row comes before the goods lines. CellValue takes the row first, SetActiveCell the column
// first.
void frmPanSerch::GoToChit(const QString &digits) {
  for (int r = 1; r <= vaSpread1->MaxRows(); ++r)
    if (vaSpread1->CellValue(r, 2).contains(digits, Qt::CaseInsensitive)) {
      vaSpread1->SetActiveCell(2, r);
      return;
    }
}

void frmPanSerch::FindChit() {
  const auto answer = dialogs::InputBox(QStringLiteral("찾을 전표번호를 입력하세요"), QStringLiteral("전표찾기!!"),
                                        QStringLiteral("1"));
  // Cancelling the box gives no answer, which is read as an empty text and ends here like an
  // entered 0.
  const Currency no = NzCur(answer.value_or(QString()));
  if (no.IsZero()) return;
  GoToChit(no.ToPlainText());
}

void frmPanSerch::Reprint() {
  if (giOnLine != 1) {
    dialogs::MsgBox(QStringLiteral("온라인 상태에서만 출력이 가능합니다."));
    return;
  }
  const int row = vaSpread1->ActiveRow();
  if (row <= 0) return;  // nothing listed: nothing to print
  // This refers to the row's fields inside the grid, so the list must not be reloaded before the
  // print call has read them.
  const ListFields &f = vaSpread1->Fields(row);
  print::RecordsKeeper keep;
  try {
    PrintSavedReceipt(f.value(kChitDate).toString(), int32_t(NzCur(f.value(kChitNo)).RoundToInt()), 6, 1, 1);
  } catch (const std::exception &e) {
    goods::ShowError(this, e);
  }
}

// A new date or option goes back to the full list, so the totals are reckoned anew. Only the
// option buttons hand the focus to the grid; a date change leaves it in the date box, where the
// user may still be typing.
void frmPanSerch::DateOrOptionChanged(bool focusGrid) {
  mbChitOnly = false;
  msPanDate = dtpDate->date().toString(QStringLiteral("yyyyMMdd"));
  SeekPanChit({});
  if (focusGrid) vaSpread1->view()->setFocus();
}

bool frmPanSerch::eventFilter(QObject *watched, QEvent *event) {
  if (watched == txtSaNo) {
    // Moving the focus makes the box lose it, and that FocusOut runs StaffLookup below, so Enter
    // needs no lookup of its own. Returning true keeps the key from the box itself.
    if (event->type() == QEvent::KeyPress &&
        keys::ToVirtualKey(static_cast<QKeyEvent *>(event)) == keys::vbKeyReturn) {
      vaSpread1->view()->setFocus();
      return true;
    }
    // Another window taking the focus (a box, the date's calendar) is no leaving of the box.
    if (event->type() == QEvent::FocusOut && isVisible()) {
      const auto reason = static_cast<QFocusEvent *>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) StaffLookup();
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Load runs while the form is still hidden, so the isVisible test in eventFilter keeps focus
// changes at that stage from starting a lookup.
void ShowfrmPanSerch(QWidget *parent) {
  frmPanSerch form(parent);
  form.Load();
  dialogs::ShowModal(form);
}
