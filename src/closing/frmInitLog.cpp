/*
 * Lists the logged-in cashier's InitGumLog rows for the month in the date box. The search runs
 * once after the first show, then on a changed month, the search button or F1, each time through
 * fcInitLogSerch. That method reads the whole result into rows before it fills the grid, so a
 * failed query leaves the previous list in place. The headings, the kMoney field names and the
 * cell order in the search describe the same thirteen columns and must change together.
 */
#include "closing/frmInitLog.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "closing/closing_ui.h"
#include "core/bound_sql.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/wait_cursor.h"
#include "platform/form_keys.h"
#include "platform/grid.h"
#include "platform/keys.h"

namespace orv::closing {

namespace {
const QString kCaption = QStringLiteral("기초잔액 로그조회!!");
const char *const kHeads[] = {"일  자",   "시  간",   "작업자",     "구분",     "기초잔액",
                              "판매금액", "현재잔액", "변경전잔액", "중간입금", "현금판매",
                              "카드판매", "사내소비", "외상판매"};
// These nine fields fill columns 5 to 13, in the order of the last nine headings.
const char *const kMoney[] = {"IntInitGum", "IntHab",   "IntNGum", "IntBGum", "IntMidGum",
                              "IntMoney",   "IntCard", "IntCSobi", "IntOiSang"};
}  // namespace

frmInitLog::frmInitLog(QWidget *parent) : QDialog(parent) {
  setObjectName("frmInitLog");
  setWindowTitle(kCaption);
  auto *root = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  dtpDate = new QDateEdit(this);
  dtpDate->setObjectName("dtpDate");
  dtpDate->setDisplayFormat("yyyy-MM");
  dtpDate->setDate(QDate(giWrkYear, giWrkMonth, 1));
  cmdSearch = new QPushButton(QStringLiteral("조회"), this);
  cmdSearch->setObjectName("cmdSearch");
  cmdExit = new QPushButton(QStringLiteral("닫기"), this);
  cmdExit->setObjectName("cmdExit");
  top->addWidget(dtpDate);
  top->addStretch(1);
  top->addWidget(cmdSearch);
  top->addWidget(cmdExit);
  root->addLayout(top);
  vaSpread1 = new Grid(this);
  vaSpread1->setObjectName("vaSpread1");
  vaSpread1->SetMaxCols(13);
  // Grid columns count from 1 and the heading array from 0, hence c - 1.
  for (int c = 1; c <= 13; ++c) vaSpread1->SetColHeaderText(c, QString::fromUtf8(kHeads[c - 1]));
  for (int c = 5; c <= 13; ++c) vaSpread1->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  vaSpread1->SetRow(-1);
  vaSpread1->SetCol(-1);
  vaSpread1->SetLock(true);
  root->addWidget(vaSpread1, 1);
  resize(900, 480);
  connect(cmdSearch, &QPushButton::clicked, this, &frmInitLog::fcInitLogSerch);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  // A picked month shows at once.
  connect(dtpDate, &QDateEdit::dateChanged, this, [this] {
    // Before the first show the date box must not start a query; showEvent sets shown_ and starts
    // the first one.
    if (shown_) fcInitLogSerch();
  });
  formkeys::InstallKeyPreview(this, {[this](int &k, int) {
                                       if (k == keys::vbKeyEscape) {
                                         k = 0;
                                         reject();
                                       } else if (k == keys::vbKeyF1) {
                                         k = 0;
                                         fcInitLogSerch();
                                       }
                                     },
                                     {},
                                     {}});
}

void frmInitLog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // The zero timer lets the event loop finish showing the window before the query blocks it. The
  // shown_ flag keeps a second show event from searching again.
  QTimer::singleShot(0, this, [this] { fcInitLogSerch(); });
}

bool frmInitLog::fcInitLogSerch() {
  // The month becomes a range of eight-digit dates, so February 2024 runs from 20240201 to
  // 20240231. The upper bound need not be a real day; it only has to sort after the last one.
  const QString yyyymm = dtpDate->date().toString("yyyyMM");
  WaitCursor busy;
  try {
    // The left join keeps log rows whose person key has no PsnCode entry; an inner join would drop
    // them from the history.
    db::Recordset rs = QueryBound(
        goDbPos,
        "SELECT A.IntWrtdate, A.IntWrttime, B.PcdName, A.IntGuBun, A.IntInitGum, A.IntHab, "
        "A.IntNGum, A.IntBGum, A.IntMidGum, A.IntMoney, A.IntCard, A.IntCSobi, A.IntOiSang "
        "FROM InitGumLog A LEFT JOIN PsnCode B ON A.IntPsnKey = B.PcdKey "
        "WHERE A.IntDate BETWEEN ? AND ? AND A.IntPsnKey = ? "
        "ORDER BY A.IntDate, A.IntWrtdate, A.IntWrttime, A.IntSeqNo",
        {yyyymm + "01", yyyymm + "31", BindCur(gcLogPsnKey)});
    std::vector<Grid::FillRow> rows;
    rows.reserve(size_t(rs.RecordCount()));
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString d = NzStr(rs.Field("IntWrtdate")), t = NzStr(rs.Field("IntWrttime"));
      Grid::FillRow row;
      // A time of 093015 is shown as 09:30:15. An empty time stays empty, because cutting it up
      // would leave bare colons. IntGuBun zero reads as a change and another value as a deletion.
      row.cells << DottedDate(d)
                << (t.isEmpty() ? t : t.left(2) + ":" + t.mid(2, 2) + ":" + t.mid(4, 2))
                << NzStr(rs.Field("PcdName"))
                << (NzCur(rs.Field("IntGuBun")).IsZero() ? QStringLiteral("수 정")
                                                         : QStringLiteral("삭 제"));
      // The amounts follow the four text cells, so the first of them lands in column 5.
      for (const char *m : kMoney) row.cells << FmtAmt(NzCur(rs.Field(QLatin1String(m))), 0);
      rows.push_back(std::move(row));
    }
    vaSpread1->FillRows(std::move(rows));
    return true;
  } catch (const std::exception &e) {
    ShowFormError(e, kCaption);
    return false;
  }
}

}  // namespace orv::closing
