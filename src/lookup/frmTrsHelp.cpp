/*
 * Lists trade partners for picking and, alongside, sets the sale's price tier in glGaSel. Order
 * options, kind options and range buttons all lead to ListTrsHelp, which builds a statement with
 * SeekTrsHelp and has a PagedReader fill the grid below a fixed "no partner" row. The constructor
 * copies the caller's help globals before the first listing. A pick is returned through gcHelpKey,
 * SetHelpNo and giHelpRet, and done() resets giHelpRet on any close without a pick. The tier is
 * separate from the pick: it changes at once by key, label or current row.
 */
#include "lookup/frmTrsHelp.h"

#include <optional>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include "chit/sale_state.h"
#include "core/globals.h"
#include "lookup/help_globals.h"
#include "core/helpers.h"
#include "core/options.h"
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
// Positions in the column list of SeekTrsHelp; both must be changed together, as TrsTouchCell and
// TakeAction read by them.
enum Field { kKey, kIO, kNo, kName, kPsn, kUpjong, kSel2, kPcdKey, kPcdName };
// Entry i is the text of tier i + 1, so the order matters.
const char *kTierTexts[] = {"판#A", "판#B", "판#C", "특#A", "특#B", "특#C", "소#A"};
}  // namespace

PagedQuery SeekTrsHelp(const db::Dialect &d, int order, int kind, const QString &startText,
                       int range) {
  PagedQuery q;
  q.columns = "TcdKey, TcdIO, TcdNo, TcdName, TcdPsn, TcdUpjong, TcdSel2, PcdKey, PcdName";
  q.from = "TrsCode LEFT JOIN PsnCode ON TcdPsnKey = PcdKey";
  // The brackets around the OR are needed because further conditions are joined with AND, which
  // binds tighter.
  QString where = kind == 1 ? "TcdIO = 0" : kind == 2 ? "TcdIO = 1" : "(TcdIO = 0 OR TcdIO = 1)";
  if (!startText.isEmpty()) {
    // The text is folded like the columns it is compared with. It is bound twice, once for the
    // name and once for the person, ahead of the range values that follow in the statement.
    const QString pat = ContainsPattern(FoldText(startText));
    where += " AND (" + d.Fold("TcdName") + " LIKE ? ESCAPE '\\' OR " + d.Fold("TcdPsn") +
             " LIKE ? ESCAPE '\\')";
    q.args << pat << pat;
  }
  where += NameRangeSql(d, "TcdName", range, q.args);
  q.where = where;
  // The partner number ends each order, which settles ties between equal names or persons.
  if (order == 0)
    q.order = {{"TcdNo", true}};
  else if (order == 1)
    q.order = {{d.Fold("TcdName"), true, true}, {"TcdNo", true}};
  else
    q.order = {{d.Fold("TcdPsn"), true, true}, {"TcdNo", true}};
  return q;
}

int TierOfPartnerText(const QString &text) {
  // Stops after six of the seven texts: "특#A" gives 4, while "소#A" gives 0 and so is not chosen
  // automatically.
  for (int i = 0; i < 6; ++i)
    if (text == QString::fromUtf8(kTierTexts[i])) return i + 1;
  return 0;
}

ListCell TrsTouchCell(const ListFields &f, int col, Currency staffKey) {
  ListCell c;
  if (f.isEmpty()) return c;  // the empty "no partner" row
  const bool purchase = NzCur(f.value(kIO)).IsZero();
  switch (col) {
    case 1: {
      // At least six digits; a longer number is shown whole.
      QString no = NzCur(f.value(kNo)).ToPlainText();
      // 123 is shown as "000123", and as "000123~" for a purchase partner.
      if (no.size() < 6) no = QString(6 - no.size(), '0') + no;
      c.text = purchase ? no + "~" : no;
      break;
    }
    case 2: c.text = NzStr(f.value(kName)); break;
    case 3: c.text = NzStr(f.value(kPsn)); break;
    case 4: c.text = NzStr(f.value(kUpjong)); break;
    case 5: c.text = NzStr(f.value(kPcdName)); break;
    case 6: c.text = NzCur(f.value(kKey)).ToPlainText(); break;
    case 7: c.text = NzCur(f.value(kPcdKey)).ToPlainText(); break;
    case 9: {
      // Reduces the scaled amount to a whole number before it is used as an index; 4 shows "특#A",
      // and values outside 1 to 7 show nothing.
      const int64_t v = NzCur(f.value(kSel2)).raw() / Currency::kScale;
      c.text = v >= 1 && v <= 7 ? QString::fromUtf8(kTierTexts[v - 1]) : QString();
      break;
    }
    default: break;
  }
  // A zero staff key means no staff member was given, so no row is coloured for it.
  if (!staffKey.IsZero() && NzCur(f.value(kPcdKey)) == staffKey) c.fore = 0xFF00FF;
  if (purchase) c.back = 0xC0FFC0;
  return c;
}

frmTrsHelp::frmTrsHelp(QWidget *parent) : LookupDialog(parent) {
  setObjectName("frmTrsHelp");
  setWindowTitle("거래처코드조회");
  auto *lay = new QVBoxLayout(this);
  auto *ranges = new QGridLayout;
  // The handler reads option buttons that are created further down. That works because it runs on
  // a click, not here.
  RangeCmds = MakeRangeButtons(this, ranges, [this](int n) {
    ListTrsHelp(TrsHelp1Opt->isChecked() ? 0 : TrsHelp2Opt->isChecked() ? 1 : 2, n);
  });
  lay->addLayout(ranges);
  auto *opts = new QHBoxLayout;
  auto radio = [this, opts](const char *name, const char *caption) {
    auto *o = new QRadioButton(QString::fromUtf8(caption), this);
    o->setObjectName(name);
    o->setFocusPolicy(Qt::NoFocus);
    opts->addWidget(o);
    return o;
  };
  TrsHelp4Opt = radio("TrsHelp4Opt", "전체");
  TrsHelp5Opt = radio("TrsHelp5Opt", "매입");
  TrsHelp6Opt = radio("TrsHelp6Opt", "매출");
  TrsHelp1Opt = radio("TrsHelp1Opt", "번호");
  TrsHelp2Opt = radio("TrsHelp2Opt", "거래처");
  TrsHelp3Opt = radio("TrsHelp3Opt", "성명");
  // Radio buttons with one parent exclude each other by default. Separate groups let kind and
  // order each keep a choice of their own.
  auto *kindGroup = new QButtonGroup(this);
  auto *orderGroup = new QButtonGroup(this);
  for (QRadioButton *o : {TrsHelp4Opt, TrsHelp5Opt, TrsHelp6Opt}) kindGroup->addButton(o);
  for (QRadioButton *o : {TrsHelp1Opt, TrsHelp2Opt, TrsHelp3Opt}) orderGroup->addButton(o);
  TrsAutoChk = new QCheckBox("거래처가격자동", this);
  TrsAutoChk->setObjectName("TrsAutoChk");
  TrsPrisChk = new QCheckBox("거래처지정#A가", this);
  TrsPrisChk->setObjectName("TrsPrisChk");
  opts->addWidget(TrsAutoChk);
  opts->addWidget(TrsPrisChk);
  lay->addLayout(opts);

  vaSpread1 = new ListGrid(this);
  vaSpread1->setObjectName("vaSpread1");
  vaSpread1->SetMaxCols(10);
  const char *heads[] = {"번호", "거래처명", "성명", "업종", "담당", "TcdKey", "PcdKey", "", "가격", "비고"};
  const double widths[] = {7, 18.5, 7, 7, 7, 8, 8, 8, 6, 8};
  for (int c = 1; c <= 10; ++c) {
    vaSpread1->SetColHeaderText(c, QString::fromUtf8(heads[c - 1]));
    vaSpread1->SetColWidth(c, widths[c - 1]);
  }
  // A six-digit code with its mark, a four-syllable name.
  vaSpread1->FitColWidth(1, QStringLiteral("000000~"));
  vaSpread1->FitColWidth(3, QStringLiteral("가나다라"));
  // The formatter goes through this rather than a copied key, because staffKey_ is filled later in
  // the constructor, before the first listing.
  vaSpread1->SetFormatter([this](const ListFields &f, int col) { return TrsTouchCell(f, col, staffKey_); });
  lay->addWidget(vaSpread1, 1);

  auto *tiers = new QHBoxLayout;
  const char *tierNames[] = {"lblA", "lblB", "lblC", "lblSA", "lblSB", "lblSC", "lblJI", "lblD"};
  const char *tierCaps[] = {"판A가->[ F1 ]", "판B가->[ F2 ]", "판C가->[ F3 ]", "특A가->[ F4 ]",
                            "특B가->[ F5 ]", "특C가->[ F6 ]", "지정A->[ F7 ]", "기본->[ F8 ]"};
  for (int i = 0; i < 8; ++i) {
    auto *l = new QLabel(QString::fromUtf8(tierCaps[i]), this);
    l->setObjectName(tierNames[i]);
    l->setAutoFillBackground(true);
    l->installEventFilter(this);
    tiers->addWidget(l);
    TierLbls << l;
  }
  lay->addLayout(tiers);

  auto *bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(" 찾아보기", this));
  TrsStartTxt = new QLineEdit(this);
  TrsStartTxt->setObjectName("TrsStartTxt");
  bottom->addWidget(TrsStartTxt, 1);
  TrsSeekCmd = new QPushButton("찾기", this);
  TrsSeekCmd->setObjectName("TrsSeekCmd");
  KeyBoarCmd = new QPushButton("KBD", this);
  KeyBoarCmd->setObjectName("KeyBoarCmd");
  TrsInputCmd = new QPushButton("확  인+", this);
  TrsInputCmd->setObjectName("TrsInputCmd");
  TrsCancelCmd = new QPushButton("취  소-", this);
  TrsCancelCmd->setObjectName("TrsCancelCmd");
  for (QPushButton *b : {TrsSeekCmd, KeyBoarCmd, TrsInputCmd, TrsCancelCmd}) {
    // Without this, Enter in the search box could press one of the buttons.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(b);
  }
  bottom->addWidget(new QLabel("F12", this));
  bottom->addWidget(new QLabel("Spc", this));
  lay->addLayout(bottom);
  resize(900, 640);

  connect(TrsInputCmd, &QPushButton::clicked, this, &frmTrsHelp::TakeAction);
  connect(TrsCancelCmd, &QPushButton::clicked, this, &frmTrsHelp::CancelAction);
  connect(TrsSeekCmd, &QPushButton::clicked, this, [this] {
    FindNextTrsHelp();
    vaSpread1->setFocus();
  });
  connect(KeyBoarCmd, &QPushButton::clicked, this, [this] {
    ShowKeyPad();
    if (giKeyPadOk == 1) {
      // Back to the "no partner" row, so that the search, which begins below the active row,
      // covers the partners from the top.
      vaSpread1->SetActiveCell(1, 1);
      TrsStartTxt->setText(gsKeyPadText);
      TrsSeekCmd->click();
    } else {
      TrsStartTxt->clear();
      TrsStartTxt->setFocus();
    }
  });
  connect(TrsStartTxt, &QLineEdit::textChanged, this, [this](const QString &t) {
    // Blanks alone count as empty. An emptied box also returns to row 1, so the next search starts
    // over.
    if (!t.isEmpty() && TrimBlanks(t).isEmpty()) TrsStartTxt->clear();
    if (TrimBlanks(t).isEmpty()) vaSpread1->SetActiveCell(1, 1);
  });
  QRadioButton *orderOpts[] = {TrsHelp1Opt, TrsHelp2Opt, TrsHelp3Opt};
  QRadioButton *kindOpts[] = {TrsHelp4Opt, TrsHelp5Opt, TrsHelp6Opt};
  for (int i = 0; i < 3; ++i) {
    QRadioButton *o = orderOpts[i];
    connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
      // A change of option fires toggled for the old button as well as the new one; reacting to
      // the checked one avoids listing twice.
      if (!on) return;
      order_ = i;
      ListTrsHelp(order_);
    });
    QRadioButton *k = kindOpts[i];
    connect(k, &QRadioButton::toggled, this, [this, i](bool on) {
      if (!on) return;
      kind_ = i;
      // With order_ outside 0 to 2, as during the opening below, choosing a kind is noted but does
      // not list.
      if (order_ >= 0 && order_ <= 2) ListTrsHelp(order_);
    });
  }
  connect(vaSpread1, &ListGrid::GotFocus, this, [this] {
    vaSpread1->SetHeaderBold(true);
    ApplyTrsRowTier();
  });
  connect(vaSpread1, &ListGrid::LostFocus, this, [this] { vaSpread1->SetHeaderBold(false); });
  connect(vaSpread1, &ListGrid::Click, this, [this](int, int) { ApplyTrsRowTier(); });
  connect(vaSpread1, &ListGrid::KeyUp, this, [this](int, int) {
    // A key release that arrives after the dialog has closed must not change the tier any more.
    if (isVisible()) ApplyTrsRowTier();
  });
  connect(vaSpread1, &ListGrid::DblClick, this, [this](int, int) { TakeAction(); });
  connect(vaSpread1, &ListGrid::KeyDown, this, [this](int &k, int &) {
    switch (k) {
      case keys::vbKeyReturn: k = 0; TakeAction(); break;
      case keys::vbKeyEscape: k = 0; CancelAction(); break;
      case keys::vbKeySpace:
      case keys::vbKeyF1 + 11: k = 0; TrsStartTxt->setFocus(); break;
      // The remaining pages are loaded first so that the move can reach rows not read yet. k is
      // left as it is, so the grid still performs the move.
      case keys::vbKeyPageDown:
      case keys::vbKeyDown:
      case keys::vbKeyEnd:
        if (reader_ && !reader_->Done()) reader_->LoadAll();
        break;
      default: break;
    }
  });
  installEventFilter(this);
  // Filtering each child makes the tier, confirm and cancel keys work wherever the focus is.
  // Installing the filter again on the tier labels does no harm, as Qt keeps one entry per filter.
  for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
  vaSpread1->view()->installEventFilter(this);

  // Opening.
  giTrsHelpPrice = 0;
  vaSpread1->SetRowHeight(20);
  for (int c : {6, 7, 8}) vaSpread1->SetColHidden(c, true);
  // Marks the basic tier on the labels without writing glGaSel, which keeps its value until
  // ChooseTier is called.
  fChkSet(0);
  // Both boxes are set before their handlers are connected, so that loading an option does not
  // store it again.
  if (GetEnvInt(gsLogID, "TrsHelpPriceAutoSelect_Pos") == 1) TrsAutoChk->setChecked(true);
  if (GetEnvInt(gsLogID, "TrsHelpPricePrisSelect_Pos") == 1) TrsPrisChk->setChecked(true);
  if (TrsPrisChk->isChecked()) ChooseTier(7);
  connect(TrsAutoChk, &QCheckBox::toggled, this, [](bool on) {
    SetEnvironment(gsLogID, "TrsHelpPriceAutoSelect_Pos", on ? 1 : 0);
  });
  connect(TrsPrisChk, &QCheckBox::toggled, this, [](bool on) {
    SetEnvironment(gsLogID, "TrsHelpPricePrisSelect_Pos", on ? 1 : 0);
  });
  giHelpRet = 0;
  // The caller's globals are copied before an option is checked, since checking one lists at once
  // using these members.
  order_ = giHelpMode;
  kind_ = giHelpSubMode;
  staffKey_ = gcHelpPsnKey;
  startText_ = SqlText(QVariant(gsHelpStart), 0);
  // The kind option lists in the copied order, consuming the start text ...
  (kind_ == 1 ? TrsHelp5Opt : kind_ == 2 ? TrsHelp6Opt : TrsHelp4Opt)->setChecked(true);
  // ... and the order option lists again.
  if (order_ == 0) order_ = 1;
  // Mode 0 was turned into 1 just above, so it opens sorted by name, like mode 1.
  const int order = order_;
  order_ = -1;  // so that choosing the option is a change
  (order == 1 ? TrsHelp2Opt : order == 2 ? TrsHelp3Opt : TrsHelp1Opt)->setChecked(true);
}

frmTrsHelp::~frmTrsHelp() { orv::DisconnectChildSignals(*this); }

void frmTrsHelp::ListTrsHelp(int order, int range) {
  // An earlier reader must stop before the grid is emptied, or its late rows could land in the new
  // list.
  if (reader_) reader_->Cancel();
  std::optional<orv::WaitCursor> busy(std::in_place);
  vaSpread1->Clear();
  // Added before the reader starts, as partners must follow it. It also stays available when the
  // query fails.
  vaSpread1->AppendRows({ListFields()});  // row 1: no partner
  // The start text is used up by one listing; later ones run without it until it is set again.
  const QString start = startText_;
  startText_.clear();
  reader_ = std::make_unique<PagedReader>(
      goDbMain, SeekTrsHelp(goDbMain.dialect(), order, kind_, start, range),
      FittingSink(vaSpread1),
      this);
  connect(reader_.get(), &PagedReader::Failed, this,
          [](long n, const QString &d) { ShowDbError(db::DbError(n, d)); });
  try {
    reader_->Start();
  } catch (const db::DbError &e) {
    // Ends the wait cursor before the error is shown.
    busy.reset();
    ShowDbError(e);
  }
}

// Takes the active row and closes the dialog. Without an active row it clears the result and stays
// open. Row 1 is a valid pick too: it has no fields, so the caller gets success with an empty key.
void frmTrsHelp::TakeAction() {
  const int row = vaSpread1->ActiveRow();
  if (row < 1) {
    gcHelpKey = {};
    SetHelpNo({});
    picked_ = false;
    return;
  }
  // The row's own number, never read back from the shown text.
  const ListFields &f = vaSpread1->Fields(row);
  gcHelpKey = NzCur(f.value(kKey));
  SetHelpNo(NzCur(f.value(kNo)));
  // Must be set before accept(), which runs done(), and done() resets giHelpRet when nothing was
  // picked.
  picked_ = true;
  giHelpRet = 1;
  accept();
}

void frmTrsHelp::CancelAction() {
  giHelpRet = 0;
  reject();
}

// Searches the column of the chosen order below the active row, ignoring case. It does not wrap
// round, and the active cell stays put when nothing matches. Numbers are compared as shown, so
// "0012" finds "000123~" in the number column.
void frmTrsHelp::FindNextTrsHelp() {
  const int col = TrsHelp1Opt->isChecked() ? 1 : TrsHelp2Opt->isChecked() ? 2 : TrsHelp3Opt->isChecked() ? 3 : 0;
  if (col == 0) return;
  // Rows not read yet would otherwise be missed.
  if (reader_ && !reader_->Done()) reader_->LoadAll();
  const QString needle = TrimBlanks(TrsStartTxt->text());
  for (int r = vaSpread1->ActiveRow() + 1; r <= vaSpread1->MaxRows(); ++r) {
    if (vaSpread1->CellValue(r, col).contains(needle, Qt::CaseInsensitive)) {
      vaSpread1->SetActiveCell(col, r);
      return;
    }
  }
}

// With the automatic option on, a tier set by key or label lasts until the next call, which
// happens on focus, click or key release in the grid.
void frmTrsHelp::ApplyTrsRowTier() {
  if (!TrsAutoChk->isChecked()) return;
  const QString text = vaSpread1->CellValue(vaSpread1->ActiveRow(), 9);
  // Falls back to 0 first, so that a row without a usable tier text does not keep the previous
  // row's tier.
  ChooseTier(0);
  if (const int t = TierOfPartnerText(text)) ChooseTier(t);
}

// Changes the label display and chosenTier_ alone; ChooseTier also sets the tier for the sale.
// Values outside 0 to 7 are ignored.
void frmTrsHelp::fChkSet(int tier) {
  if (tier < 0 || tier > 7) return;
  chosenTier_ = tier;
  for (int i = 0; i < 8; ++i) {
    // The labels stand in the order 1 to 7 and then 0, so index 2 is tier 3 and index 7 is tier 0.
    const int t = i == 7 ? 0 : i + 1;
    QLabel *l = TierLbls[i];
    l->setFrameStyle(t == tier ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, t == tier ? QColor(0xDE, 0xC9, 0xDD) : QColor(0xCF, 0xDF, 0xD5));
    l->setPalette(p);
  }
}

void frmTrsHelp::ChooseTier(int tier) {
  fChkSet(tier);
  glGaSel = tier;
}

// Starts on the "no partner" row; with the automatic option on, its empty price text sets tier 0,
// even over a 7 chosen in the constructor.
void frmTrsHelp::onActivated() {
  vaSpread1->SetActiveCell(1, 1);
  vaSpread1->setFocus();
  vaSpread1->SetHeaderBold(true);
  ApplyTrsRowTier();
}

// Accept, reject and the window's close button all end here, so the result is settled in one
// place. The reader stops before the dialog goes.
void frmTrsHelp::done(int r) {
  if (!picked_) giHelpRet = 0;
  if (reader_) reader_->Cancel();
  QDialog::done(r);
}

bool frmTrsHelp::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // The cast gives null for widgets that are not labels, and null is not in the list, so the
    // index is -1 and the click passes on.
    const int i = int(TierLbls.indexOf(qobject_cast<QLabel *>(watched)));
    if (i >= 0) {
      ChooseTier(i == 7 ? 0 : i + 1);
      return true;
    }
  }
  if (watched == TrsStartTxt && event->type() == QEvent::FocusIn)
    TrsStartTxt->setStyleSheet("background: #FFFF80;");
  if (watched == TrsStartTxt && event->type() == QEvent::FocusOut)
    TrsStartTxt->setStyleSheet("background: #FFFFFF;");
  if (event->type() == QEvent::KeyPress) {
    const int vk = keys::ToVirtualKey(static_cast<QKeyEvent *>(event));
    if (vk >= keys::vbKeyF1 && vk <= keys::vbKeyF1 + 7) {
      // F1 to F7 give tiers 1 to 7 and F8 gives 0, matching the label captions.
      ChooseTier(vk == keys::vbKeyF1 + 7 ? 0 : vk - keys::vbKeyF1 + 1);
      return true;
    }
    if (vk == keys::vbKeyEscape) {
      CancelAction();
      return true;
    }
    // The plus and minus keys mirror the "+" and "-" on the confirm and cancel buttons. They act
    // in the search box too, so they cannot be typed there.
    if (vk == keys::vbKeyAdd) {
      TakeAction();
      return true;
    }
    if (vk == keys::vbKeySubtract) {
      CancelAction();
      return true;
    }
    if (watched == TrsStartTxt && vk == keys::vbKeyReturn) {
      // The focus stays in the search box, so pressing Enter again moves on to the next match.
      FindNextTrsHelp();
      ApplyTrsRowTier();
      return true;
    }
    // F12 goes back to the grid, the counterpart of F12 or Space in the grid.
    if (watched == TrsStartTxt && vk == keys::vbKeyF1 + 11) {
      vaSpread1->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
