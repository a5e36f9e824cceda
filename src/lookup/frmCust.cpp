/*
 * Lets the user pick a customer from a list sorted by one of five options and narrowed by a name
 * range or by a statement handed over in globals. SeekCstHelp builds the query, and a PagedReader
 * fills the grid with it page by page; the searches load the remaining rows before they scan. The
 * pick goes back through giHelpRet, gcHelpNo and gsCstHelpNo, which the constructor resets.
 */
#include "lookup/frmCust.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include "chit/records.h"
#include "core/byte_text.h"
#include "core/globals.h"
#include "lookup/help_globals.h"
#include "core/helpers.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "lookup/help_forms.h"
#include "lookup/lookup_common.h"
#include "lookup/touch_common.h"
#include "platform/keys.h"
#include "platform/grid.h"
#include "platform/list_grid.h"
#include "platform/wait_cursor.h"

using namespace orv;
using namespace orv::lookup;

namespace {
// Row positions in the order of kColumns below; the two must change together.
enum Field { kNo, kBar, kName, kEmail, kTel, kHp, kJuso, kKey, kSss1, kSss5 };
const char *kColumns =
    "CcdNo, CcdBarcode, CcdName, CcdEMail, CcdTel, CcdHp, CcdJuso, CcdKey, CcdSss1, CcdSss5";
}  // namespace

// A handed-in statement becomes the derived table Z, so the column list and sorting here apply to
// it as well; it must therefore deliver all columns of kColumns by name. The name range is used
// only when no statement is handed in.
PagedQuery CstTouchQuery(const db::Dialect &d, int option, int range, const QString &handedSql,
                         const QVariantList &handedArgs) {
  PagedQuery q;
  q.columns = kColumns;
  if (!handedSql.trimmed().isEmpty()) {
    q.from = "(" + handedSql + ") Z";
    q.args = handedArgs;
    q.where = {};
    // The handed-in values bind before any of ours: keep them in the FROM's place.
    q.where = "1 = 1";
  } else {
    q.from = "CstCode";
    // The range condition is appended to "1 = 1", and its values go into q.args in the same call.
    q.where = "1 = 1" + NameRangeSql(d, "CcdName", range, q.args);
  }
  const QString key = "CcdKey";
  // CcdKey comes last in every order to settle rows with equal values. Telephone is the default,
  // so it serves option 3 and any unknown number.
  switch (option) {
    case 1: q.order = {{d.Fold("CcdBarcode"), true, true}, {key, true}}; break;
    case 2: q.order = {{d.Fold("CcdName"), true}, {key, true}}; break;
    case 4: q.order = {{d.Fold("CcdHp"), true, true}, {key, true}}; break;
    case 5: q.order = {{"CcdNo", true}, {key, true}}; break;
    default: q.order = {{d.Fold("CcdTel"), true, true}, {key, true}}; break;
  }
  return q;
}

// Here col is the grid column counted from 1, while the fields are read by their Field position.
ListCell CstTouchCell(const ListFields &f, int col) {
  ListCell c;
  switch (col) {
    case 1: c.text = NzCur(f.value(kNo)).ToPlainText(); break;
    case 2: c.text = CurStr(NzCur(f.value(kSss1)), 1); break;
    case 3: c.text = NzStr(f.value(kBar)); break;
    case 4: c.text = NzStr(f.value(kName)); break;
    case 5: c.text = NzStr(f.value(kTel)); break;
    case 6: c.text = NzStr(f.value(kHp)); break;
    case 7: c.text = NzStr(f.value(kJuso)); break;
    case 8: c.text = NzStr(f.value(kEmail)); break;
    case 9: c.text = NzCur(f.value(kKey)).ToPlainText(); break;
    default: break;
  }
  // Only the S and name columns turn bold, and only for customers whose CcdSss1 equals giSupTrsNo;
  // a giSupTrsNo of 0 switches the mark off.
  if ((col == 2 || col == 4) && giSupTrsNo != 0 &&
      NzCur(f.value(kSss1)) == *Currency::FromWhole(giSupTrsNo))
    c.bold = true;
  // Whole part of CcdSss5; 1, 2 and 3 each colour the text of the entire row, other values leave
  // it plain.
  const int64_t mark = NzCur(f.value(kSss5)).raw() / Currency::kScale;
  if (mark == 1) c.fore = 0xC0C0FF;
  if (mark == 2) c.fore = 0xFFC0C0;
  if (mark == 3) c.fore = 0xFFFFC0;
  return c;
}

// The grid and its formatter must exist before an option is ticked near the end, because ticking
// already runs the first query.
frmCust::frmCust(QWidget *parent) : LookupDialog(parent) {
  setObjectName("frmCust");
  setWindowTitle("고객정보조회");
  auto *lay = new QVBoxLayout(this);
  auto *ranges = new QGridLayout;
  RangeCmds = MakeRangeButtons(this, ranges, [this](int n) { SeekCstHelp(n); });
  lay->addLayout(ranges);
  auto *opts = new QHBoxLayout;
  const char *names[] = {"optBarcd", "optName", "optTel", "optMobile", "optJuso"};
  const char *caps[] = {"바코드", "고객명", "전화번호", "핸드폰", "고객번호"};
  for (int i = 0; i < 5; ++i) {
    auto *o = new QRadioButton(QString::fromUtf8(caps[i]), this);
    o->setObjectName(names[i]);
    o->setFocusPolicy(Qt::NoFocus);
    o->setAutoFillBackground(true);
    opts->addWidget(o);
    Opts << o;
    // Fires for the released button as well, which is ignored. The ticked one becomes option i +
    // 1, is stored for this login and reloads the list with range 0, so a chosen name range is
    // dropped.
    connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
      if (!on) return;
      option_ = i + 1;
      for (int j = 0; j < 5; ++j) SetOnOffColor(Opts[j], j == i ? 1 : 0);
      SetEnvironment(gsLogID, "PosCstFrm", option_);
      SeekCstHelp(0);
    });
  }
  lay->addLayout(opts);
  vaSpread1 = new ListGrid(this);
  vaSpread1->setObjectName("vaSpread1");
  vaSpread1->SetMaxCols(9);
  const char *heads[] = {"번호", "S", "바코드", "고객명", "전화번호", "핸드폰", "주소", "회사명", ""};
  const double widths[] = {7, 3, 14, 12, 14, 14, 30, 14, 8};
  for (int c = 1; c <= 9; ++c) {
    vaSpread1->SetColHeaderText(c, QString::fromUtf8(heads[c - 1]));
    vaSpread1->SetColWidth(c, widths[c - 1]);
  }
  // Digits are wider than the average character widths count in.
  vaSpread1->FitColWidth(3, QStringLiteral("8801234567890"));
  for (int c : {5, 6}) vaSpread1->FitColWidth(c, QStringLiteral("010-0000-0000"));
  vaSpread1->SetFormatter(CstTouchCell);
  lay->addWidget(vaSpread1, 1);
  CstInfoLbl = new QLabel(this);
  CstInfoLbl->setObjectName("CstInfoLbl");
  CstInfo2Lbl = new QLabel(this);
  CstInfo2Lbl->setObjectName("CstInfo2Lbl");
  lay->addWidget(CstInfoLbl);
  lay->addWidget(CstInfo2Lbl);
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel("찾아보기", this));
  txtSerCh = new QLineEdit(this);
  txtSerCh->setObjectName("txtSerCh");
  bottom->addWidget(txtSerCh, 1);
  KeyBoarCmd = new QPushButton("KBD", this);
  KeyBoarCmd->setObjectName("KeyBoarCmd");
  KeyBoarCmd->setAutoDefault(false);
  KeyBoarCmd->setFocusPolicy(Qt::NoFocus);
  bottom->addWidget(KeyBoarCmd);
  for (const char *hint : {"☞ 바로가기 ( 1 ~ 0 )", "Spc", "F12"})
    bottom->addWidget(new QLabel(QString::fromUtf8(hint), this));
  lay->addLayout(bottom);
  resize(900, 640);

  connect(KeyBoarCmd, &QPushButton::clicked, this, [this] {
    ShowKeyPad();
    // The key pad reports through globals: giKeyPadOk is 1 when a text was entered, and
    // gsKeyPadText holds it. Any other result empties the search box.
    if (giKeyPadOk == 1) {
      vaSpread1->SetActiveCell(1, 1);
      txtSerCh->setText(gsKeyPadText);
      SearchText();
    } else {
      txtSerCh->clear();
      txtSerCh->setFocus();
    }
  });
  connect(vaSpread1, &ListGrid::GotFocus, this, &frmCust::ShowCstRowInfo);
  connect(vaSpread1, &ListGrid::Click, this, [this](int, int) { ShowCstRowInfo(); });
  connect(vaSpread1, &ListGrid::KeyUp, this, [this](int, int) { ShowCstRowInfo(); });
  connect(vaSpread1, &ListGrid::DblClick, this, [this](int row, int) { TakeCstRow(row); });
  // The key code comes by reference. It is set to 0 for keys dealt with here and left as it is for
  // the others, so Page Down, Down and End load the remaining rows and keep their code.
  connect(vaSpread1, &ListGrid::KeyDown, this, [this](int &k, int &shift) {
    if (k == keys::vbKeyReturn) {
      k = 0;
      TakeCstRow(vaSpread1->ActiveRow());
    } else if (k == keys::vbKeySpace) {
      k = 0;
      txtSerCh->setFocus();
    } else if (k >= keys::vbKey0 && k <= keys::vbKey0 + 9 && shift == 0) {
      // The digits pick rows 1 to 9, and 0 stands for row 10.
      const int n = k == keys::vbKey0 ? 10 : k - keys::vbKey0;
      k = 0;
      GoToCstRow(n);
    } else if (option_ == 2 && shift == 0 && k >= keys::vbKeyA && k <= keys::vbKeyA + 25) {
      static const char letters[] = "QWERTASDFGZXCV";
      static const char *syll[] = {"바", "자", "다", "가", "사", "마", "나", "아", "라", "하", "카", "타", "차", "파"};
      const char *p = strchr(letters, char('A' + (k - keys::vbKeyA)));
      if (p) {
        k = 0;
        SeekCstNameInGrid(QString::fromUtf8(syll[p - letters]));
      }
    } else if (k == keys::vbKeyPageDown || k == keys::vbKeyDown || k == keys::vbKeyEnd) {
      loadRest();
    }
  });
  installEventFilter(this);
  for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
  vaSpread1->view()->installEventFilter(this);

  // Opening.
  vaSpread1->SetColHidden(9, true);
  vaSpread1->SetRowHeight(20);
  const int stored = GetEnvInt(gsLogID, "PosCstFrm");
  // Anything outside 1 to 5 falls back to 3, the telephone order.
  const int option = stored >= 1 && stored <= 5 ? stored : 3;
  // Ticking fires the toggled handler, which loads the list for the first time.
  Opts[option - 1]->setChecked(true);
  // Cleared so that a dialog closed without a pick leaves giHelpRet at 0 and no number from an
  // earlier call.
  giHelpRet = 0;
  gcHelpNo = {};
  gsCstHelpNo.clear();
}

// The child widgets are deleted by the base class after this body and after the members are gone.
// A signal sent then would run a handler on a partly destroyed dialog.
frmCust::~frmCust() { orv::DisconnectChildSignals(*this); }

void frmCust::SeekCstHelp(int range) {
  // The previous reader is stopped before the grid is emptied, so its rows cannot mix with those
  // of the new query.
  if (reader_) reader_->Cancel();
  vaSpread1->Clear();
  db::Connection *conn = CstConnection();
  if (!conn) return;
  orv::WaitCursor busy;
  PagedQuery q = CstTouchQuery(conn->dialect(), option_, range, gsCstFindSql, gvCstFindArgs);
  const bool capped = giCstTsMode == 2;
  // The page size equals the row limit, so the first page is all that is shown; the reader is
  // cancelled right after Start.
  if (capped) q.pageSize = 100;
  reader_ = std::make_unique<PagedReader>(
      *conn, q,
      FittingSink(vaSpread1),
      this);
  // Connected before Start so that a failure reported by signal is shown from the beginning. Start
  // can also throw, which the handler below covers.
  connect(reader_.get(), &PagedReader::Failed, this,
          [](long n, const QString &d) { ShowDbError(db::DbError(n, d)); });
  try {
    reader_->Start();
    if (capped) reader_->Cancel();  // the point server shows its first 100 rows only
  } catch (const db::DbError &e) {
    ShowDbError(e);
  }
}

void frmCust::loadRest() {
  // Does nothing without a reader or once all rows are in, so callers need no check of their own.
  if (!reader_ || reader_->Done()) return;
  orv::WaitCursor busy;
  try {
    reader_->LoadAll();
  } catch (const db::DbError &e) {
    ShowDbError(e);
  }
}

// Sets the number and barcode as results and then closes the dialog with accept. A row outside the
// list changes nothing and leaves the dialog open.
void frmCust::TakeCstRow(int row) {
  // An empty list is no pick.
  if (row < 1 || row > vaSpread1->MaxRows()) return;
  giHelpRet = 1;
  gcHelpNo = NzCur(vaSpread1->Fields(row).value(kNo));
  gsCstHelpNo = NzStr(vaSpread1->Fields(row).value(kBar));
  accept();
}

void frmCust::GoToCstRow(int n) {
  // Counts only rows already loaded. A number beyond them leaves the cursor where it is, but the
  // list still gets the focus.
  if (n >= 1 && vaSpread1->MaxRows() >= n) vaSpread1->SetActiveCell(1, n);
  vaSpread1->setFocus();
}

void frmCust::SeekCstNameInGrid(const QString &syllable) {
  // The list is in the database's folded order: compare in that order too.
  loadRest();
  for (int r = 1; r <= vaSpread1->MaxRows(); ++r) {
    // The name is cut to the byte length of the syllable, so only its beginning is compared. With
    // "나", a name starting with "가" is passed over, and the first one starting with "나" or
    // anything later gets the cursor.
    const QString cut = LeftByte(vaSpread1->CellValue(r, 4), LenH(syllable));
    if (FoldCompare(cut, syllable) >= 0) {
      vaSpread1->SetActiveCell(1, r);
      return;
    }
  }
}

// Looks for the typed text anywhere in the column that belongs to the current option, ignoring
// case. The scan starts at row 1 each time, so repeating it finds the same row. An empty text
// matches the first row; without a match cursor and focus stay.
void frmCust::SearchText() {
  const int cols[] = {3, 4, 5, 6, 7};
  const int col = cols[qBound(1, option_, 5) - 1];
  const bool phone = col == 5 || col == 6;
  QString needle = txtSerCh->text();
  // Hyphens are removed from both sides for the phone columns, so "0101234" finds "010-1234-5678".
  if (phone) needle.remove('-');
  loadRest();
  for (int r = 1; r <= vaSpread1->MaxRows(); ++r) {
    QString cell = vaSpread1->CellValue(r, col);
    if (phone) cell.remove('-');
    if (cell.contains(needle, Qt::CaseInsensitive)) {
      vaSpread1->SetActiveCell(col, r);
      vaSpread1->setFocus();
      return;
    }
  }
}

// The labels are cleared first, so an empty list leaves no details of an earlier customer behind.
void frmCust::ShowCstRowInfo() {
  CstInfoLbl->clear();
  CstInfo2Lbl->clear();
  const int r = vaSpread1->ActiveRow();
  if (r < 1) return;
  auto v = [&](int c) { return vaSpread1->CellValue(r, c); };
  CstInfoLbl->setText(QStringList{v(4), v(1), v(3), v(5), v(6)}.join(", "));
  CstInfo2Lbl->setText(QStringList{v(4), v(8), v(7)}.join(", "));
}

void frmCust::onActivated() {
  // A single hit is taken at once, but only when the reader is done; otherwise the one row may
  // just be the first of several.
  if (vaSpread1->MaxRows() == 1 && (!reader_ || reader_->Done())) TakeCstRow(1);
}

// Installed on the dialog and its children, so Escape and F1 to F5 work wherever the focus is. The
// remaining keys count only in the search box.
bool frmCust::eventFilter(QObject *watched, QEvent *event) {
  if (watched == txtSerCh && event->type() == QEvent::FocusIn) {
    txtSerCh->setStyleSheet("background: #FFFF80;");
    // Delayed until the current event is over, because a mouse click that brings the focus would
    // otherwise undo the selection.
    QTimer::singleShot(0, txtSerCh, [this] { txtSerCh->selectAll(); });
  }
  if (watched == txtSerCh && event->type() == QEvent::FocusOut) {
    txtSerCh->setStyleSheet("background: #FFFFFF;");
    // A lone "/" or "`" is discarded on leaving, so it is not left behind as a search text.
    if (txtSerCh->text() == "/" || txtSerCh->text() == "`") txtSerCh->clear();
  }
  if (event->type() == QEvent::KeyPress) {
    auto *ke = static_cast<QKeyEvent *>(event);
    const int vk = keys::ToVirtualKey(ke);
    const int shift = keys::ToShift(ke->modifiers());
    if (vk == keys::vbKeyEscape) {
      reject();
      return true;
    }
    if (vk >= keys::vbKeyF1 && vk <= keys::vbKeyF1 + 4) {
      // F1 to F5 tick options 1 to 5. An option already ticked sends no signal, so the list is not
      // reloaded.
      Opts[vk - keys::vbKeyF1]->setChecked(true);
      return true;
    }
    if (watched == txtSerCh) {
      if (vk == keys::vbKeyReturn) {
        SearchText();
        return true;
      }
      // F12 or Down moves from the search box into the list.
      if (vk == keys::vbKeyF1 + 11 || vk == keys::vbKeyDown) {
        vaSpread1->setFocus();
        return true;
      }
      // F10 without modifiers types a hyphen, but only while giSetKey is 1; otherwise the key goes
      // on to the base class.
      if (vk == keys::vbKeyF1 + 9 && shift == 0 && giSetKey == 1) {
        txtSerCh->insert("-");
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}
