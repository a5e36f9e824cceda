/*
 * Decodes stored card log rows into grid cells and lists them for one day. The date box sets
 * msViewDate and calls ListDay, which queries the rows, passes each through DecodeCardLogRow, and
 * then uses the flags on the decoded cells to drop outcome lines that a "no answer" line replaces.
 * Decoding looks at one row at a time; what depends on neighbouring rows is settled in ListDay.
 * The constructor makes the first listing itself.
 */
#include "van/frmCardCancel.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/application.h"
#include "core/bound_sql.h"
#include "core/card_ret.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/colors.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/wait_cursor.h"
#include "van/card_log.h"

namespace {

constexpr long kRequestTint = orv::colors::Rgb(255, 255, 128);

// Going through a number drops the padding of the log's fields: "00012000" becomes "12000".
QString Number(const QString &text) { return QString::number(NzCur(text.trimmed()).RoundToInt()); }
// A line with fewer fields than its layout expects gives empty cells instead of an index out of
// range.
QString FieldAt(const QStringList &f, int n) { return n < f.size() ? f[n].trimmed() : QString(); }
QString KindText(int16_t kind) {
  switch (kind) {
    case 0:
      return QStringLiteral("승인요청");
    case 1:
      return QStringLiteral("승인응답");
    case 2:
      return QStringLiteral("취소요청");
    default:
      return QStringLiteral("취소응답");
  }
}
// Pads or cuts to four digits: "26" becomes "000026" and then "0026", while a longer code keeps
// its last four.
QString Acquirer(const QString &text) { return (QStringLiteral("0000") + Number(text)).right(4); }
// "240305" becomes "24.03.05". Empty text returns early, since the joining below would otherwise
// leave a cell of two dots.
QString DatePairs(const QString &text) {
  if (text.isEmpty()) return {};
  return text.left(2) + "." + text.mid(2, 2) + "." + text.mid(4, 2);
}

// Where a network's FS-separated log line keeps each field: a request's card number (from an
// offset in its field) and amount; an answer's date (its first or last six digits), approval
// number, card name, acquirer code and words.
struct LogFieldsAt {
  // Field positions count from 0 in the line split at its separators; cardFrom counts characters
  // inside the card field.
  int card, cardFrom, amount;
  int date;
  bool dateLast;
  int approval, cardName, acquirer, words;
};
// Requests and answers have separate layouts, so one position can serve both: field 0 on network 3
// is a request's card number and an answer's date, and field 3 on network 5 likewise.
constexpr LogFieldsAt kNetwork3Fields{0, 1, 1, 0, false, 6, 10, 11, 8};
constexpr LogFieldsAt kNetwork5Fields{3, 0, 5, 3, true, 10, 6, 7, 4};

// A row of the call's own tag ("FDK_WIN4POS : 00012000", "KIS_Approval_OutRet_Ok") in the
// cashier's words: what happened to the request, and a barcode payment named as such.
QString CallWords(const QString &tag, int16_t kind) {
  // The endings are compared, not searched for: "KIS_Approval_OutRet_Ok" contains "_OutRet" but
  // ends in "_Ok", so it reads as completed.
  QString words;
  if (tag.endsWith(QLatin1String("_Ok")))
    words = QStringLiteral("처리 완료");
  else if (tag.endsWith(QLatin1String("_Err")))
    words = QStringLiteral("처리 안 됨 (거절 또는 오류)");
  else if (tag.endsWith(QLatin1String("_OutRet")))
    words = QStringLiteral("응답 받음");
  else
    words = kind == 0 ? QStringLiteral("카드사에 요청") : QStringLiteral("기록");
  if (tag.contains(QLatin1String("KAO"))) return QStringLiteral("카카오페이 ") + words;
  if (tag.contains(QLatin1String("Kz"))) return QStringLiteral("바코드결제 ") + words;
  return words;
}

}  // namespace

// Sorts the row by shape first. Without a separator character it is a tagged line, decoded the
// same way for every network; with one it is a network message, whose layout depends on van and on
// whether kind is a request (0 or 2) or an answer. Columns that a shape does not supply stay
// empty.
CardLogCells DecodeCardLogRow(int16_t van, const QString &data, int16_t kind) {
  CardLogCells c;
  // NUL characters are taken out before the text is searched and split, so they cannot end up in a
  // tag or a cell.
  const QString text = DelChar(data.trimmed(), QChar(0));
  const bool request = kind == 0 || kind == 2;
  if (!text.contains(QChar(28))) {
    // The call's tag, " : " and its amount; the outcome rows are the tag alone.
    const int at = int(text.indexOf(QStringLiteral(" :")));
    // For "FDK_WIN4POS : 00012000" the mark is found at 11, which leaves "FDK_WIN4POS" as the tag.
    // Without a mark the whole text is the tag.
    const QString tag = (at < 0 ? text : text.left(at)).trimmed();
    const bool answer = tag == QLatin1String(kCardLogAnswerTag);
    if (answer || tag == QLatin1String(kCardLogSettleTag)) {
      // Amount, answer, approval number and date, the request's time, the sentence.
      const QStringList f = text.split(QStringLiteral(" : "));
      const QString digits = KeepDigits(f.value(1), 0);
      // An amount part without digits leaves the cell blank rather than showing a zero.
      if (!digits.isEmpty()) c.col[4] = Number(digits);
      c.col[3] = f.value(3).trimmed();
      // The last six characters are taken, so "20240305" and "240305" both show as "24.03.05".
      c.col[2] = DatePairs(f.value(4).trimmed().right(6));
      const QString asked = f.value(5).trimmed();
      c.col[7] = (answer ? QStringLiteral("카드사 응답: ") : QStringLiteral("결과 입력: ")) + f.value(2).trimmed() +
                 (asked.isEmpty() ? QString() : QStringLiteral(" (요청시각 ") + asked + QLatin1Char(')'));
      return c;
    }
    if (tag == QLatin1String(kCardLogNoAnswerTag)) {
      c.noAnswer = true;
      c.col[7] = QStringLiteral("응답 없음 (결과를 알 수 없음)");
    } else {
      // Marks the lines ListDay may drop. A request line (kind 0) and a completed one are kept
      // out, which also makes a request the point where ListDay's walk backwards stops.
      c.callOutcome = kind != 0 && !tag.endsWith(QLatin1String("_Ok")) &&
                      (tag.endsWith(QLatin1String("_Err")) || tag.endsWith(QLatin1String("_OutRet")));
      c.col[7] = CallWords(tag, kind);
    }
    if (at >= 0) {
      // Digits are collected from behind the mark only, so a digit in the tag, such as the 4 in
      // "FDK_WIN4POS", does not get into the amount.
      const QString digits = KeepDigits(text.mid(at + 2), 0);
      if (!digits.isEmpty()) c.col[4] = Number(digits);
    }
    // Among tagged lines just kind 0 is tinted, while the network messages further down are tinted
    // for kind 2 as well.
    c.tinted = kind == 0;
    return c;
  }
  // The cells go back empty but the row still counts, so ListDay shows it as a blank line.
  if (van != 3 && van != 5) return c;
  const LogFieldsAt &at = van == 3 ? kNetwork3Fields : kNetwork5Fields;
  const QStringList f = text.split(QChar(28));
  if (request) {
    // At most 16 characters are taken from the offset, and the number is masked before it reaches
    // a cell.
    c.col[1] = MaskCardNo(FieldAt(f, at.card).mid(at.cardFrom, 16));
    c.col[4] = Number(FieldAt(f, at.amount));
    c.col[7] = KindText(kind);
  } else {
    const QString date = FieldAt(f, at.date);
    // An answer's kind goes into the card number column, because the remark column is needed for
    // the network's own words.
    c.col[1] = KindText(kind);
    c.col[2] = DatePairs(at.dateLast ? date.right(6) : date.left(6));
    c.col[3] = FieldAt(f, at.approval);
    c.col[5] = FieldAt(f, at.cardName);
    c.col[6] = Acquirer(FieldAt(f, at.acquirer));
    c.col[7] = FieldAt(f, at.words);
  }
  c.tinted = request;
  return c;
}

frmCardCancel::frmCardCancel(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCardCancel"));
  setWindowTitle(QStringLiteral("카드승인조회"));
  auto *lay = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("작업일자"), this));
  dtpDate = new QDateEdit(this);
  dtpDate->setObjectName("dtpDate");
  dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  dtpDate->setCalendarPopup(true);
  top->addWidget(dtpDate);
  top->addStretch();
  cmdCancel = new QPushButton(QStringLiteral("닫기"), this);
  cmdCancel->setObjectName("cmdCancel");
  // Qt makes a dialog's buttons react to Enter by default; without this, Enter in the date box
  // could close the window.
  cmdCancel->setAutoDefault(false);
  top->addWidget(cmdCancel);
  lay->addLayout(top);
  vaSpread1 = new orv::Grid(this);
  vaSpread1->setObjectName("vaSpread1");
  vaSpread1->SetMaxCols(7);
  const std::pair<const char *, double> cols[] = {{"카드번호", 17.37}, {"승인일자", 9.12},
                                                  {"승인번호", 10.5},  {"승인금액", 10.62},
                                                  {"카드명", 15.25},   {"매입코드", 9.87},
                                                  {"비고", 26}};
  // The array counts from 0 and the grid's columns from 1, hence the i + 1. The order must match
  // the indexes that DecodeCardLogRow fills.
  for (int i = 0; i < 7; ++i) {
    vaSpread1->SetColHeaderText(i + 1, QString::fromUtf8(cols[i].first));
    vaSpread1->SetColWidth(i + 1, cols[i].second);
  }
  vaSpread1->SetColAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
  // The remark ("카드사에 요청", "처리 완료", a reply's own remark) takes the rest.
  vaSpread1->table()->horizontalHeader()->setStretchLastSection(true);
  lay->addWidget(vaSpread1);
  resize(900, 500);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Opening.
  msViewDate = QStringLiteral("%1%2%3")
                   .arg(giWrkYear, 4, 10, QChar('0'))
                   .arg(giWrkMonth, 2, 10, QChar('0'))
                   .arg(giWrkDay, 2, 10, QChar('0'));
  {
    QSignalBlocker block(dtpDate);
    dtpDate->setDate(QDate(giWrkYear, giWrkMonth, giWrkDay));
  }
  vaSpread1->SetRow(-1);
  vaSpread1->SetCol(1);
  vaSpread1->SetRow2(-1);
  vaSpread1->SetCol2(7);
  vaSpread1->SetBlockMode(true);
  vaSpread1->SetLock(true);
  vaSpread1->SetBlockMode(false);
  // Connected after the opening date is set, so opening the window lists the day once, through the
  // call below.
  connect(dtpDate, &QDateEdit::dateChanged, this, [this](QDate d) {
    msViewDate = d.toString(QStringLiteral("yyyyMMdd"));
    ListDay();
  });
  ListDay();
}

void frmCardCancel::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Works in passes: read and decode everything, mark the replaced lines in written order, then fill
// the grid in the query's order. The marking needs the whole day first, since a "no answer" line
// comes after the lines it replaces.
void frmCardCancel::ListDay() {
  // Held in an optional so that the wait cursor can be taken away before an error box opens.
  std::optional<orv::WaitCursor> busy(std::in_place);
  // Emptied before the query, so a failure cannot leave another day's rows under the new date.
  vaSpread1->SetMaxRows(0);
  orv::db::Recordset rs;
  try {
    rs = orv::QueryBound(goDbPos,
                         QStringLiteral("Select ClgData, ClgGbn, ClgChtNo From CardLog Where ClgDate=? And "
                                        "ClgPosNo=? And ClgGbn in(0,1,2,3) Order By ClgTime, "
                                        "ClgGbn, ClgChtNo"),
                         {msViewDate, int(giSetPosNo)});
  } catch (const orv::db::DbError &e) {
    busy.reset();
    orv::ReportError(e, QStringLiteral("카드승인조회"));
    return;
  }
  const int16_t van = giSetVan;
  // Runs parallel to the vector below: the same index means the same log row in both.
  std::vector<CardLogCells> all;
  std::vector<int> written;  // ClgChtNo: the order the till wrote the rows in
  for (; !rs.Eof(); rs.MoveNext()) {
    all.push_back(DecodeCardLogRow(van, NzStr(rs.Field("ClgData")),
                                   int16_t(NzCur(rs.Field("ClgGbn")).RoundToInt())));
    written.push_back(int(NzCur(rs.Field("ClgChtNo")).RoundToInt()));
  }
  // A request never answered: its call's lines say "reply back" and "not done" as if the
  // network had refused; the line that says no answer came takes their place. Its call's
  // lines are the ones written just before it: the list's order by second and kind can put
  // another call's lines between them.
  std::vector<size_t> byWrite(all.size());
  // Row indexes are sorted instead of the rows, so the display order survives. The stable sort
  // keeps that order among equal numbers.
  for (size_t i = 0; i < byWrite.size(); ++i) byWrite[i] = i;
  std::stable_sort(byWrite.begin(), byWrite.end(),
                   [&written](size_t a, size_t b) { return written[a] < written[b]; });
  std::vector<bool> dropped(all.size(), false);
  for (size_t w = 0; w < byWrite.size(); ++w) {
    if (!all[byWrite[w]].noAnswer) continue;
    // Say rows 10 to 13 are a request, "_OutRet", "_Err" and "no answer". From 13 the walk drops
    // 12 and 11 and stops at 10, which is no outcome line. An earlier call's outcome lines are out
    // of reach behind that request.
    for (size_t back = w; back > 0 && all[byWrite[back - 1]].callOutcome; --back)
      dropped[byWrite[back - 1]] = true;
  }
  std::vector<CardLogCells> rows;
  // The cells are moved out, so the first vector must not be read after this loop.
  for (size_t i = 0; i < all.size(); ++i)
    if (!dropped[i]) rows.push_back(std::move(all[i]));
  vaSpread1->SetMaxRows(int(rows.size()));
  int row = 0;
  for (const CardLogCells &c : rows) {
    ++row;
    for (int col = 1; col <= 7; ++col)
      if (!c.col[col].isEmpty()) SetCellText(vaSpread1, row, col, c.col[col]);
    // The tint covers columns 1 to 7 of this row as one block; block mode is switched off again
    // before the next row is handled.
    if (c.tinted) {
      vaSpread1->SetRow(row);
      vaSpread1->SetCol(1);
      vaSpread1->SetRow2(row);
      vaSpread1->SetCol2(7);
      vaSpread1->SetBlockMode(true);
      vaSpread1->SetBackColor(kRequestTint);
      vaSpread1->SetBlockMode(false);
    }
  }
  // An approval's date and number are read off this list: never cut.
  vaSpread1->FitColsToCells();
}
