/*
 * Asks a web server for the prices and names other shops use for an item, lists them in two tabs,
 * and hands the chosen row back to the opener. Requests and answers pass through the globals
 * below: the opener fills them before building the dialog, and the pick methods overwrite them and
 * set giHelpRet. The query starts after the first show; each reply is parsed into rows, and every
 * row is added to two visible grids and a hidden one. Closing the dialog aborts a request still
 * under way.
 */
#include "goods/XgsViewFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/connections.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_format.h"
#include "core/values.h"
#include "goods/goods_form.h"
#include "platform/colors.h"
#include "platform/form_keys.h"
#include "platform/keys.h"
#include "platform/list_grid.h"

using namespace orv;
using colors::Rgb;

// Value 2 opens the dialog on the name tab, other values on the price tab.
int16_t giXgsViewMode = 0;
QString gsXgsViewKey;
// This and gcXgsViewDanga serve both ways: on the way in the opener's own prices to compare with,
// on the way out the chosen ones, with zero for a price not taken.
Currency gcXgsViewMeip;
Currency gcXgsViewDanga;
QString gsXgsViewName;
QString gsXgsViewKyg;
QString gsSupTrsName;

namespace {

void ResetXgsView() {
  giXgsViewMode = 0;
  gsXgsViewKey.clear();
  gcXgsViewMeip = {};
  gcXgsViewDanga = {};
  gsXgsViewName.clear();
  gsXgsViewKyg.clear();
  gsSupTrsName.clear();
}
// Initialising this constant is what registers ResetXgsView, so the registration happens with the
// file's other statics and needs no call from elsewhere.
const bool kXgsViewFrmReset = state::RegisterReset(&ResetXgsView);

// Shared by all instances of the dialog and read at each request, so SetTimeoutMs acts from the
// next request on; 60000 ms is one minute.
int g_timeoutMs = 60000;

constexpr long kOwn = Rgb(255, 0, 255);
constexpr long kBelow = Rgb(255, 128, 0);
// Four question marks and four dashes (built, so that no compiler reads a trigraph).
const QString kNoShop = QString(4, QChar('?')) + QStringLiteral("----");

// The price grid's row: shop text, purchase, sale, the two rates, date, second purchase,
// sort key, then the colour marks.
enum PriceField { PShop, PMeip, PDanga, PRate1, PRate2, PDate, PMeip2, PSort, POwn, PMeipLow, PDangaLow };
// The name grid's row.
enum NameField { NShop, NName, NKyg, NBox, NTaxFree, NDate, NSort, NOwn };

// Amounts travel through the grid fields as their raw integer, so a picked price comes back
// exactly and not as the rounded text of its cell. MoneyOf is the way back.
QVariant Money(Currency c) { return QVariant::fromValue<qlonglong>(c.raw()); }
Currency MoneyOf(const QVariant &v) { return Currency::FromRaw(v.toLongLong()); }

// Gives text and colour of one price cell from the row's fields. Columns count from 1 and fields
// from 0, and the two orders part at column 8, which has a fixed text and no field; column 9 is
// therefore the sort key PSort.
ListCell PriceCell(const ListFields &f, int col) {
  ListCell c;
  c.fore = f[POwn].toBool() ? kOwn : -1;
  switch (col) {
    case 1:
      c.text = f[PShop].toString();
      break;
    case 2:
      c.text = FmtAmt2(MoneyOf(f[PMeip]), 0);
      // Set after the row colour, so it wins in this cell: an own row with a lower purchase price
      // keeps its own colour in the other columns and turns orange here.
      if (f[PMeipLow].toBool()) c.fore = kBelow;
      break;
    case 3:
      c.text = FmtAmt(MoneyOf(f[PDanga]), 0);
      if (f[PDangaLow].toBool()) c.fore = kBelow;
      break;
    case 4:
      c.text = FmtAmt2(MoneyOf(f[PRate1]), 0);
      break;
    case 5:
      c.text = FmtAmt2(MoneyOf(f[PRate2]), 0);
      break;
    case 6:
      c.text = f[PDate].toString();
      break;
    case 7:
      c.text = FmtAmt2(MoneyOf(f[PMeip2]), 1);
      break;
    case 8:
      c.text = kNoShop;
      break;
    case 9:
      c.text = f[PSort].toString();
      break;
  }
  return c;
}

// The name grid's counterpart of PriceCell. Its sort key sits in column 8, not 9, which the sort
// in FetchXgsPrice has to follow.
ListCell NameCell(const ListFields &f, int col) {
  ListCell c;
  c.fore = f[NOwn].toBool() ? kOwn : -1;
  switch (col) {
    case 1:
      c.text = f[NShop].toString();
      break;
    case 2:
      c.text = f[NName].toString();
      break;
    case 3:
      c.text = f[NKyg].toString();
      break;
    case 4:
      c.text = FmtAmt(MoneyOf(f[NBox]), 0);
      break;
    case 5:
      c.text = f[NTaxFree].toInt() != 0 ? QStringLiteral("면세") : QString();
      break;
    case 6:
      c.text = f[NDate].toString();
      break;
    case 7:
      c.text = kNoShop;
      break;
    case 8:
      c.text = f[NSort].toString();
      break;
  }
  return c;
}

// Column 1 shows field 0 and so on, with no formatting, for the hidden grid.
ListCell PlainCell(const ListFields &f, int col) { return ListCell{f.value(col - 1).toString()}; }

// The number of headings sets the number of columns, so a new heading also needs a case in the
// formatter; without one PriceCell and NameCell leave the text empty.
ListGrid *MakeGrid(const char *name, const QStringList &heads, ListGrid::Formatter format, QWidget *parent) {
  auto *g = new ListGrid(parent);
  g->setObjectName(QString::fromLatin1(name));
  g->SetMaxCols(int(heads.size()));
  for (int c = 1; c <= heads.size(); ++c) g->SetColHeaderText(c, heads[c - 1]);
  g->SetFormatter(std::move(format));
  return g;
}

QPushButton *Button(const char *name, const QString &text, QWidget *parent) {
  auto *b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

void XgsViewFrm::SetTimeoutMs(int ms) { g_timeoutMs = ms; }

XgsViewFrm::XgsViewFrm(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("XgsViewFrm"));
  setWindowTitle(QStringLiteral("상품가격,이름 찾기.."));
  resize(720, 460);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  Frame1 = new QWidget;
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame2 = new QWidget;
  Frame2->setObjectName(QStringLiteral("Frame2"));
  SSTab1->addTab(Frame1, QStringLiteral("상품가격(F1,F2,F3)"));
  SSTab1->addTab(Frame2, QStringLiteral("상품이름(F1)"));

  vaSpread1 = MakeGrid("vaSpread1",
                       {QStringLiteral("상호"), QStringLiteral("매입가"), QStringLiteral("판매가"),
                        QStringLiteral("매익율"), QStringLiteral("이익율"), QStringLiteral("날짜"),
                        QStringLiteral("매입가2"), QStringLiteral("상호"), QStringLiteral("S")},
                       PriceCell, Frame1);
  vaSpread2 = MakeGrid("vaSpread2",
                       {QStringLiteral("업체"), QStringLiteral("상품명"), QStringLiteral("규격"),
                        QStringLiteral("박스"), QStringLiteral("과세"), QStringLiteral("날짜"),
                        QStringLiteral("상호"), QStringLiteral("S")},
                       NameCell, Frame2);
  // This grid is in no layout and stays hidden. It holds each row's shop and group data in reply
  // order, while the visible grids get sorted, so equal row numbers need not mean the same shop.
  vaSpread3 = MakeGrid("vaSpread3",
                       {QStringLiteral("거래처No"), QStringLiteral("전체공개"), QStringLiteral("그룹공개"),
                        QStringLiteral("그룹No"), QStringLiteral("본인그룹"), QStringLiteral("본인상품")},
                       PlainCell, this);
  vaSpread3->hide();
  const double priceWidths[] = {14, 13, 10, 9, 9, 12, 13, 11, 3};
  // The loop bounds, the width arrays and the heading lists must keep the same length: 9 for
  // prices, 8 for names.
  for (int c = 1; c <= 9; ++c) vaSpread1->SetColWidth(c, priceWidths[c - 1]);
  const double nameWidths[] = {14, 30, 12, 7, 7, 12, 11, 3};
  for (int c = 1; c <= 8; ++c) vaSpread2->SetColWidth(c, nameWidths[c - 1]);

  Command1 = Button("Command1", QStringLiteral("매입"), Frame1);
  Command2 = Button("Command2", QStringLiteral("매출"), Frame1);
  Command3 = Button("Command3", QStringLiteral("전체"), Frame1);
  Command4 = Button("Command4", QStringLiteral("취소"), Frame1);
  Command5 = Button("Command5", QStringLiteral("품명"), Frame2);
  Command6 = Button("Command6", QStringLiteral("취소"), Frame2);

  // Lays out one tab, the grid on top and the buttons below it, pushed to the right by the
  // stretch.
  auto frame = [](QWidget *f, ListGrid *grid, std::initializer_list<QPushButton *> buttons) {
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons) row->addWidget(b);
    auto *lay = new QVBoxLayout(f);
    lay->addWidget(grid);
    lay->addLayout(row);
  };
  frame(Frame1, vaSpread1, {Command1, Command2, Command3, Command4});
  frame(Frame2, vaSpread2, {Command5, Command6});

  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  auto *lay = new QVBoxLayout(this);
  lay->addWidget(goods::TitleBanner(windowTitle(), this));
  lay->addWidget(SSTab1);
  lay->addWidget(lblStatus);

  connect(Command1, &QPushButton::clicked, this, [this] { PickXgsPrice(1); });
  connect(Command2, &QPushButton::clicked, this, [this] { PickXgsPrice(2); });
  connect(Command3, &QPushButton::clicked, this, [this] { PickXgsPrice(3); });
  connect(Command4, &QPushButton::clicked, this, &XgsViewFrm::CloseXgsView);
  connect(Command5, &QPushButton::clicked, this, &XgsViewFrm::PickXgsName);
  connect(Command6, &QPushButton::clicked, this, &XgsViewFrm::CloseXgsView);
  connect(vaSpread1, &ListGrid::KeyDown, this, [this](int &vk, int &) {
    if (vk >= keys::vbKeyF1 && vk <= keys::vbKeyF1 + 2) {
      // F1, F2 and F3 become kinds 1, 2 and 3, the same numbers the three buttons pass: F2 is
      // vbKeyF1 + 1, which gives 2.
      const int kind = vk - keys::vbKeyF1 + 1;
      vk = 0;
      PickXgsPrice(kind);
    }
  });
  connect(vaSpread2, &ListGrid::KeyDown, this, [this](int &vk, int &) {
    if (vk == keys::vbKeyF1) {
      vk = 0;
      PickXgsName();
    }
  });
  connect(vaSpread1, &ListGrid::DblClick, this, [this](int, int) { PickXgsPrice(0); });
  connect(vaSpread2, &ListGrid::DblClick, this, [this](int, int) { PickXgsName(); });
  // Escape closes the dialog from either tab; F1 to F3 are left to the grids, since F1 means
  // something different in each.
  formkeys::InstallKeyPreview(this, {[this](int &vk, int) {
                                       if (vk != keys::vbKeyEscape) return;
                                       vk = 0;
                                       CloseXgsView();
                                     },
                                     {},
                                     {}});

  // Form_Load: what the lookup asks with, and the opener's prices to compare with.
  giHelpRet = 0;
  gsSupTrsName = goods::OwnShopCode(GetRegChar(QStringLiteral("SupTrsName")));
  // The inputs are copied now, while building, so the opener must have set the globals before. The
  // prices in particular need a copy, because PickXgsPrice clears the globals they come from.
  key_ = TrimBlanks(gsXgsViewKey);
  meip_ = gcXgsViewMeip;
  danga_ = gcXgsViewDanga;
  SSTab1->setCurrentIndex(giXgsViewMode == 2 ? 1 : 0);
  // Decides the form of the whole exchange: the request address, the number given to the parser,
  // and whether public shop names may appear.
  selt_ = GetRegInt(QStringLiteral("XgsViewSelt"));
}

void XgsViewFrm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A dialog hidden and shown again gets another show event; loaded_ keeps it from asking the
  // server twice.
  if (loaded_) return;
  loaded_ = true;
  // The dialog shows first, with empty grids, and asks the server afterwards.
  lblStatus->setText(QStringLiteral("조회 중…"));
  // The zero timer fires once control is back in the event loop, and because this is its receiver
  // it does not fire after the dialog is destroyed.
  QTimer::singleShot(0, this, &XgsViewFrm::LoadXgsView);
}

// Runs the lookup and reports its outcome in the label and the tab colours. It sets loaded_
// itself, so a direct call before the dialog is shown also keeps showEvent from starting a second
// lookup.
void XgsViewFrm::LoadXgsView() {
  loaded_ = true;
  SetCaptionColour(false);
  if (web::WebServerBase().isEmpty()) {
    lblStatus->setText(QStringLiteral("웹 서버가 설정되지 않았습니다"));
    return;
  }
  lblStatus->setText(QStringLiteral("조회 중…"));
  // A malformed line asks again, six times in all; a failed request does not.
  for (int pass = 0; pass < 6; ++pass) {
    // Leaves the loop on a failed request, on closing, or on a clean reply. Only a reply with a
    // bad line goes round again, and after the sixth the rows of that last reply stay in the
    // grids.
    if (!FetchXgsPrice() || abort_.Aborted() || !miXgsBadLine) break;
  }
  // The dialog is closing, so the captions are left alone.
  if (abort_.Aborted()) return;
  SetCaptionColour(miXgsBadLine == 1);
}

// Makes one request and fills the grids from the reply. False means no usable reply; true can
// still come with miXgsBadLine set, which the caller tests separately.
bool XgsViewFrm::FetchXgsPrice() {
  // Cleared before the request, so a failed one after a bad reply does not leave the old mark
  // behind.
  miXgsBadLine = 0;
  const QString url = goods::XgsLookupUrl(web::WebServerBase(), selt_, key_, gsSupTrsName);
  const http::Reply reply = http::Get(url, g_timeoutMs, {}, &abort_);
  // Emptying the grids at each attempt keeps a repeated request from listing the same rows twice.
  for (ListGrid *g : {vaSpread1, vaSpread2, vaSpread3}) g->Clear();
  if (abort_.Aborted()) return false;
  if (!reply.Success()) {
    // reply.ok tells the two failures apart: the server answered with an error status, or no
    // answer came and the error text is shown.
    lblStatus->setText(reply.ok ? QStringLiteral("웹 서버가 오류로 답했습니다 (HTTP %1)").arg(reply.status)
                                : QStringLiteral("웹 서버에 묻지 못했습니다: %1").arg(reply.error));
    return false;
  }
  // The number follows selt_, as the address above does; both must use the same value, or the
  // reply would be read in the wrong layout.
  const goods::XgsReply parsed = goods::ParseXgsReply(reply.Text(), selt_ == 0 ? 14 : 10, gsSupTrsName);
  for (ListGrid *g : {vaSpread1, vaSpread2, vaSpread3}) g->SetReDraw(false);
  for (const goods::XgsRow &row : parsed.rows) FillXgsGrid(row);
  miXgsBadLine = parsed.badLine ? 1 : 0;
  if (!miXgsBadLine) {
    // The shop's own row first, then the others, latest date first.
    vaSpread1->SortRows({{9, true}, {6, false}});
    // Column 8 here is the key that vaSpread1 has in column 9; the date is column 6 in both.
    vaSpread2->SortRows({{8, true}, {6, false}});
  }
  for (ListGrid *g : {vaSpread1, vaSpread2, vaSpread3}) {
    g->SetReDraw(true);
    // Gives the pick methods a row to work on without a click first; an empty grid gets no active
    // cell.
    if (g->MaxRows() > 0) g->SetActiveCell(1, 1);
  }
  lblStatus->setText(miXgsBadLine ? QStringLiteral("%1건 (읽을 수 없는 줄이 있습니다)").arg(vaSpread1->MaxRows())
                                  : QStringLiteral("%1건").arg(vaSpread1->MaxRows()));
  return true;
}

// Adds one reply row to each of the three grids. The shop is named only when selt_ is 0, the row
// is another shop's and it has a public name; otherwise the placeholder stands in.
void XgsViewFrm::FillXgsGrid(const goods::XgsRow &r) {
  QString shop = kNoShop;
  if (selt_ == 0 && !r.own && !r.publicName.isEmpty()) shop = r.publicName;
  // "0" sorts before "2" in ascending order, which puts own rows on top.
  const QString sort = r.own ? QStringLiteral("0") : QStringLiteral("2");
  // The values must stand in the order of PriceField, as the formatter and PickXgsPrice fetch them
  // by position. The last two compare strictly: against an opener's price of 1000, 950 is marked
  // and 1000 is not.
  const ListFields price{shop,
                         Money(r.meip),
                         Money(r.danga),
                         Money(goods::MarginPercent(r.danga, r.meip, r.danga)),
                         Money(goods::MarginPercent(r.danga, r.meip, r.meip)),
                         r.date,
                         Money(r.meip2),
                         sort,
                         r.own,
                         r.meip < meip_,
                         r.danga < danga_};
  // Same rule with NameField: a value added or moved here must be added or moved there.
  const ListFields name{shop, r.name, r.kyg, Money(r.boxSu), r.taxFree, r.date, sort, r.own};
  const ListFields hidden{r.shopCode,
                          r.publicName,
                          r.groupName,
                          r.groupNo,
                          r.ownGroupNo,
                          r.own ? 1 : 0};
  vaSpread1->AppendRows({price});
  vaSpread2->AppendRows({name});
  vaSpread3->AppendRows({hidden});
}

// Red on both captions means the last reply still had an unreadable line; black is the normal
// state and is restored when a lookup starts.
void XgsViewFrm::SetCaptionColour(bool bad) {
  const QColor c = bad ? QColor(255, 0, 0) : QColor(0, 0, 0);
  for (int i = 0; i < SSTab1->count(); ++i) SSTab1->tabBar()->setTabTextColor(i, c);
}

// Hands back the active row's prices: kind 1 the purchase price, 2 the sale price, 3 both. The
// globals are cleared first, so without a row they end up zero, while the dialog stays open and
// giHelpRet is left as it was.
void XgsViewFrm::PickXgsPrice(int kind) {
  gcXgsViewMeip = {};
  gcXgsViewDanga = {};
  const int row = vaSpread1->ActiveRow();
  if (row < 1) return;
  const ListFields &f = vaSpread1->Fields(row);
  if (kind == 1 || kind == 3) gcXgsViewMeip = MoneyOf(f[PMeip]);
  if (kind == 2 || kind == 3) gcXgsViewDanga = MoneyOf(f[PDanga]);
  // 1 tells the opener that prices were picked; PickXgsName reports 2, and a close without a pick
  // 0.
  giHelpRet = 1;
  accept();
}

// Works like PickXgsPrice, for name and size text: both are cleared first, and with no active row
// the dialog stays open. The texts are handed over trimmed.
void XgsViewFrm::PickXgsName() {
  gsXgsViewName.clear();
  gsXgsViewKyg.clear();
  const int row = vaSpread2->ActiveRow();
  if (row < 1) return;
  gsXgsViewName = TrimBlanks(vaSpread2->Fields(row)[NName].toString());
  gsXgsViewKyg = TrimBlanks(vaSpread2->Fields(row)[NKyg].toString());
  giHelpRet = 2;
  accept();
}

void XgsViewFrm::CloseXgsView() {
  giHelpRet = 0;
  reject();
}

// accept and reject both come through here, so a pick stops the waiting request just as a cancel
// does; LoadXgsView then finds abort_ set and returns.
void XgsViewFrm::done(int r) {
  // However the dialog closes, a request still waiting ends with it.
  abort_.Abort();
  QDialog::done(r);
}
