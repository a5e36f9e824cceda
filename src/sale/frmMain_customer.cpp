// The customer of the sale, the customer search, the customer price level, the goods
// edit from the grid, the card agent and the sale grid's small choosers.
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "chit/records.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "goods/GdsEditFrm.h"
#include "lookup/help_globals.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "sale/bundle_price.h"
#include "lookup/cst_find.h"
#include "sale/frmMain.h"
#include "sale/goods_lookup.h"
#include "chit/pos_event.h"
#include "sale/sale_dialogs.h"
#include "sale/sale_globals.h"
#include "sale/opened_screens.h"
#include "van/card_agent.h"

using namespace orv;

namespace {

// The layout that holds w, searched from root down.
QBoxLayout *BoxHolding(QLayout *root, QWidget *w) {
  // The recursion relies on this test: an item that holds a widget or a space has no layout and
  // passes null down.
  if (!root) return nullptr;
  // indexOf sees only a layout's direct entries, hence the descent below. If the layout holding w
  // is not a box layout the cast gives null, which callers must take as not found.
  if (root->indexOf(w) >= 0) return qobject_cast<QBoxLayout *>(root);
  for (int i = 0; i < root->count(); ++i)
    if (QBoxLayout *found = BoxHolding(root->itemAt(i)->layout(), w)) return found;
  return nullptr;
}

// 13 places in groups of 3, 4, 5 and 1, filled from the right.
QString BarcodeGroups(const QString &code) {
  QString s = code;
  QString head;
  // Longer codes keep their surplus on the left, joined to the first group without a space: of 15
  // characters, the first 2 become head.
  if (s.size() > 13) {
    head = s.left(s.size() - 13);
    s = s.right(13);
  }
  // Padding on the left keeps the groups in place for short codes: 12345678 ends up as blanks,
  // then "12 34567 8". An empty code gives a text of blanks, not an empty one.
  s = s.rightJustified(13, ' ');
  return head + s.mid(0, 3) + " " + s.mid(3, 4) + " " + s.mid(7, 5) + " " + s.mid(12, 1);
}

// "a,b" of a line's special price; false when the cell holds anything else.
bool ParseCondition(const QString &cell, int &a, int &b) {
  const QStringList parts = cell.trimmed().split(',');
  // "3,2" gives a=3 and b=2. An empty cell, "3" or "3,2,1" fails here, and "3,x" fails at the
  // numbers below, by which time a and b have been overwritten; use them only when the result is
  // true.
  if (parts.size() != 2) return false;
  bool okA = false, okB = false;
  a = parts[0].trimmed().toInt(&okA);
  b = parts[1].trimmed().toInt(&okB);
  return okA && okB;
}

}  // namespace

// ---------------------------------------------------------------------------- set-up

void frmMain::BuildCstBlock() {
  fraCstInfo = new QFrame(this);
  fraCstInfo->setObjectName(QStringLiteral("fraCstInfo"));
  fraCstInfo->setFrameShape(QFrame::StyledPanel);
  auto *grid = new QGridLayout(fraCstInfo);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setVerticalSpacing(1);
  // Each entry carries the address of a label member, and the loop creates the label and stores it
  // through that address. ShowCstInfo and ClearCstInfo write to these labels, so this method must
  // have run before them. The order of the entries is the order on the screen.
  const struct {
    QLabel **label;
    const char *name;
    const char16_t *caption;
  } rows[] = {{&lblCcdNo, "lblCcdNo", u"고객번호"},       {&lblCcdName, "lblCcdName", u"고객명"},
              {&lblCcdComp, "lblCcdComp", u"상호"},       {&lblCcdStat, "lblCcdStat", u"상태"},
              {&lblCcdDegree, "lblCcdDegree", u"등급"},   {&lblCcdBarcode, "lblCcdBarcode", u"바코드"},
              {&lblCcdTele, "lblCcdTele", u"전화"},       {&lblCcdHp, "lblCcdHp", u"핸드폰"},
              {&lblCcdBank, "lblCcdBank", u"은행"},       {&lblCcdJuso, "lblCcdJuso", u"주소"},
              {&lblCcdZerdo, "lblCcdZerdo", u"누적매출"}, {&lblCcdJumsu, "lblCcdJumsu", u"포인트"},
              {&lblCcdLpDate, "lblCcdLpDate", u"최종방문"}};
  int r = 0;
  for (const auto &row : rows) {
    // The caption is a nameless label owned by the frame; the value label beside it is set to
    // plain text, because QLabel would otherwise render customer data that looks like markup.
    grid->addWidget(new QLabel(QString::fromUtf16(row.caption), fraCstInfo), r, 0);
    *row.label = new QLabel(fraCstInfo);
    (*row.label)->setObjectName(QString::fromLatin1(row.name));
    (*row.label)->setTextFormat(Qt::PlainText);
    grid->addWidget(*row.label, r, 1);
    ++r;
  }
  grid->setColumnStretch(1, 1);
  // Under the boxes that share one place, in the column of the totals.
  if (QBoxLayout *box = BoxHolding(layout(), fraPlace))
    box->insertWidget(box->indexOf(fraPlace) + 1, fraCstInfo);
}

void frmMain::HookSaleDialogs() {
  // The hooks are stored in globals that can outlive this form. The guarded pointer turns null
  // when the form is destroyed, so a later call can tell.
  QPointer<frmMain> self(this);
  auto pause = [self](auto fn) {
    // Without the form there is no scanner to pause, and the dialog runs without a parent.
    if (!self) return fn(static_cast<QWidget *>(nullptr));
    // The pause lasts until fn has returned, that is, for as long as the dialog is up.
    sale::ScanPause p(*self->scanner, sale::Scanner::PauseKind::TimerAndPort);
    return fn(static_cast<QWidget *>(self.data()));
  };
  // The list shows what each goods would ring at, as the line will.
  gfnShowKeylist = [pause, self](const QString &listSql) {
    frmKeylist::PriceOf priceOf = [self](const db::Recordset &row) {
      if (!self) return NzCur(row.Field("GcdMech"));
      // ReadGdsRecord fills the global gtGdsCode, which PriceOf then prices. The record is set
      // aside and put back for each row, or merely showing the list would change the goods the
      // sale is working on.
      const GdsCodeRec keep = gtGdsCode;
      ReadGdsRecord(row);
      const Currency price = self->PriceOf(gtGdsCode).price;
      gtGdsCode = keep;
      return price;
    };
    // Capturing by reference is sound here because pause runs the function at once and does not
    // keep it.
    return pause([&](QWidget *parent) { return ShowfrmKeylist(listSql, parent, priceOf); });
  };
  gfnShowGdsSelect = [pause] { pause([](QWidget *parent) { ShowfrmGdsSelect(parent); }); };
}

// ---------------------------------------------------------------------------- customer block

void frmMain::ShowCstInfo() {
  const CstCodeRec &c = gtCstCode;
  lblCcdNo->setText(c.CcdNo.ToPlainText());
  lblCcdName->setText(c.CcdName);
  lblCcdComp->setText(c.CcdEMail);
  static const char16_t *const kStat[] = {u"", u"삭제", u"중지", u"보류"};
  // The range test guards the array index as well: 1 to 3 have a word, while 0 and any unknown
  // state show nothing. The grade below works the same way with 1 to 4.
  lblCcdStat->setText(c.CcdSss5 >= 1 && c.CcdSss5 <= 3 ? QString::fromUtf16(kStat[c.CcdSss5]) : QString());
  static const char16_t *const kDegree[] = {u"", u"우대고객", u"특별고객", u"우수고객", u"VIP고객"};
  lblCcdDegree->setText(c.CcdDegree >= 1 && c.CcdDegree <= 4 ? QString::fromUtf16(kDegree[c.CcdDegree])
                                                             : QString());
  lblCcdBarcode->setText(BarcodeGroups(c.CcdBarcode));
  lblCcdTele->setText(c.CcdTel);
  lblCcdHp->setText(c.CcdHp);
  lblCcdBank->setText(c.CcdBank);
  lblCcdJuso->setText(c.CcdJuso);
  lblCcdZerdo->setText(FmtAmt(c.CcdZerdo, 1));
  lblCcdJumsu->setText(FmtAmt(c.CcdJumsu, 1));
  lblCcdLpDate->setText(DottedDate(c.CcdLpdate.trimmed()));

  // Without a client code the OneMoa part is skipped altogether, and the member is neither read
  // nor cleared.
  if (gsOneMoaClientCode.isEmpty()) return;
  // A customer without a barcode keeps no OneMoa member.
  if (c.CcdBarcode.trimmed().isEmpty()) {
    ClearOneMoa();
    return;
  }
  // The mobile number is tried before the telephone, and the first one starting with 010 is used;
  // the other is then not looked at.
  for (const QString &phone : {c.CcdHp.trimmed(), c.CcdTel.trimmed()}) {
    if (phone.startsWith(QLatin1String("010"))) {
      ReadCstOneMoa(phone);
      ShowOneMoaNo();
      return;
    }
  }
}

void frmMain::ClearCstInfo(int16_t flag) {
  gcJumsuGum = {};
  gcGdsJumsu = {};
  txtTrsNo->setText(QStringLiteral("88000"));
  // Setting the text by code moves no focus, so the handler that takes over a typed number is
  // called by hand.
  txtTrsNo_LostFocus();
  frmTrsMast->hide();
  ClearCstRecord();
  for (QLabel *l : {lblCcdNo, lblCcdName, lblCcdComp, lblCcdStat, lblCcdDegree, lblCcdBarcode,
                    lblCcdTele, lblCcdHp, lblCcdBank, lblCcdJuso, lblCcdZerdo, lblCcdJumsu,
                    lblCcdLpDate})
    l->clear();
  // Only flag 0 drops the OneMoa member too; a caller passing another value clears the customer
  // and keeps the member.
  if (flag == 0) ClearOneMoa();
}

// ---------------------------------------------------------------------------- customer search

void frmMain::FindCstSql(const QString &text) {
  // Zeroed before any return below, so amounts belonging to the previous customer are gone even
  // when no search can be made.
  gcJumsuGum = {};
  gcGdsJumsu = {};
  QString table;
  db::Connection *conn = CstConnection(&table);
  if (!conn) return;
  const std::optional<lookup::CstFindSql> found = lookup::BuildCstFindSql(text, conn->dialect(), table);
  if (!found) return;
  // The statement and its values are kept as a pair, since the text alone cannot be run again
  // without what is bound to it.
  gsCstFindSql = found->sql;
  gvCstFindArgs = found->values;
  db::Statement st = conn->Prepare(found->sql);
  for (int i = 0; i < found->values.size(); ++i) st.Bind(i, found->values[i]);
  // The query runs only to learn whether anybody matches; its rows are not used. With no match the
  // kept pair is emptied again.
  if (st.Query().RecordCount() <= 0) {
    gsCstFindSql.clear();
    gvCstFindArgs.clear();
  }
}

// ---------------------------------------------------------------------------- customer price level

void frmMain::ReplaceDangaToCust() {
  Grid *g = vaSpread1;
  for (int row = 1; row <= kSaleLines; ++row) {
    if (ValCur(GetCellText(g, row, ColGdsKey)).IsZero()) continue;
    int a = 0, b = 0;
    if (!ParseCondition(GetCellText(g, row, ColEventGbn), a, b)) continue;
    // The same condition as the price lookup's, so a later customer of any qualifying
    // grade gets the special price.
    if (!sale::CustomerCondition(a, b, gtCstCode.CcdKey, gtCstCode.CcdDegree)) continue;
    const Currency q = ValCur(GetCellText(g, row, ColQty));
    const Currency e = ValCur(GetCellText(g, row, ColEventPrice));
    const Currency amt = ValCur(GetCellText(g, row, ColAmt));
    // A line without an amount, or without a special price, is left alone; a special price of 0
    // would otherwise give the goods away.
    if (amt.IsZero() || e.IsZero()) continue;
    // Mul gives no value when it has no product to return, and the line then keeps its price.
    const std::optional<Currency> special = Currency::Mul(q, e);
    // The special price may only lower a line. For 3 pieces at 1000 and a special price of 900,
    // 3000 is not below 2700, so the line becomes 900 and 2700. A line already down to 2500 stays
    // as it is.
    if (!special || amt < *special) continue;
    SetCellText(g, row, ColPrice, e.ToPlainText());
    SetCellText(g, row, ColAmt, special->ToPlainText());
  }
}

// ---------------------------------------------------------------------------- goods edit

void frmMain::ShowGdsEdit(int32_t row, int32_t col) {
  gcHelpKey = ValCur(GetCellText(vaSpread1, row, col));
  // Cleared so that only a 1 set during this dialog counts as an edit below.
  giHelpRet = 0;
  {
    // The inner block ends the pause as soon as the dialog closes, before the line is entered
    // again.
    sale::ScanPause pause(*scanner, sale::Scanner::PauseKind::TimerAndPort);
    ShowGdsEditFrm(this);
  }
  // From here on the grid's active row is used, not the row passed in.
  const int32_t r = vaSpread1->ActiveRow();
  if (giHelpRet != 1) return;
  Grid *g = vaSpread1;
  // The old count, price and amount are read before the line is entered again, which can overwrite
  // all three; the log needs them.
  const QString q0 = ValCur(GetCellText(g, r, ColQty)).ToPlainText();
  const QString p0 = ValCur(GetCellText(g, r, ColPrice)).ToPlainText();
  const QString a0 = ValCur(GetCellText(g, r, ColAmt)).ToPlainText();
  // The goods key is zeroed, the cursor put on the code and Enter passed to the key handler, so
  // the line takes the edited goods by the same path as a typed code.
  SetCellText(g, r, ColGdsKey, QStringLiteral("0"));
  SetGridText(r, ColCode, Grid::kActionActiveCell);
  int key = keys::vbKeyReturn, shift = 0;
  vaSpread1_KeyDown(key, shift);
  // The new line comes first, then the old figures after the semicolon: goods 120 going from 2 at
  // 500 to 2 at 550 gives "120,2,550,1100;2,500,1000". LineChangeText builds the same layout for
  // edits in the grid, also logged as event 2.
  gsPosLogText = GetCellText(g, r, ColGdsKey) + "," + GetCellText(g, r, ColQty) + "," +
                 GetCellText(g, r, ColPrice) + "," + GetCellText(g, r, ColAmt) + ";" + q0 + "," +
                 p0 + "," + a0;
  LogPosEvent(r, 2, gsPosLogText, {}, {});
}

// ---------------------------------------------------------------------------- card agent

void frmMain::StartWin4Pos() {
  // A failed start is only shown to the cashier; the method returns nothing, so its caller goes on
  // either way.
  const int16_t r = van::CurrentCardAgent().Create(gsSetServerIp, gsSetServerPort);
  if (!van::CardAgentOk(r))
    dialogs::MsgBox(QStringLiteral("Win4POS 구동 실패(") + QString::number(r) + ")");
}

void frmMain::StopWin4Pos() {
  const int16_t r = van::CurrentCardAgent().Destroy();
  if (!van::CardAgentOk(r))
    dialogs::MsgBox(QStringLiteral("Win4POS 종료 실패(") + QString::number(r) + ")");
}
