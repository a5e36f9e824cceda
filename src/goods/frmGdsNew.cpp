/*
 * Registers a new goods item from an entry form, with a web lookup that can fill in prices or
 * name. A save checks that the program is online, then the byte widths, then the amounts, and only
 * then opens a transaction on goDbMain that picks a free key and number and writes the rows. Other
 * checkouts may save at the same moment, so an insert that meets a taken unique value is tried
 * again with a later key, and the barcode is looked up once more before the commit. A save that is
 * refused or fails leaves the form open with its entries.
 */
#include "goods/frmGdsNew.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "core/amount_entry.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/text_format.h"
#include "core/values.h"
#include "goods/goods_form.h"
#include "goods/XgsViewFrm.h"
#include "goods/goods_rules.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/datafolder.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/keys.h"

using namespace orv;
using colors::Rgb;

namespace orv::goods {

namespace {
// Held in a function-local static, so it exists from first use. It starts empty, and the save
// tests it before calling.
std::function<void()> &insertHook() {
  static std::function<void()> h;
  return h;
}
}  // namespace

// Writes nothing, without an error, for a blank code, a kind outside 0 to 3 or a zero key. Goods
// saved without a barcode therefore get no BarCode row.
void InsertBarCode(db::Connection &conn, const QString &code, int kind, Currency gdsKey) {
  const QString c = TrimBlanks(code);
  if (c.isEmpty() || kind < 0 || kind > 3 || gdsKey.IsZero()) return;
  db::Statement st = conn.Prepare(QStringLiteral("Insert into BarCode (BarBarCode, BarGubun, BarGdsKey) Values (?, ?, ?)"));
  st.Bind(0, c);
  st.Bind(1, kind);
  st.Bind(2, BindCur(gdsKey));
  st.Execute();
}

// Writes nothing, without an error, when the name is blank or the goods key is zero.
void InsertGdsName(db::Connection &conn, const QString &name, const QString &kyg, Currency meipKey, Currency bmn1,
                   Currency bmn2, Currency bmn3, Currency gdsKey) {
  const QString n = TrimBlanks(name);
  if (n.isEmpty() || gdsKey.IsZero()) return;
  db::Statement st = conn.Prepare(QStringLiteral(
      "Insert into GdsName (GnaGdsName, GnaMeipKey, GnaBmn1Key, GnaBmn2Key, GnaBmn3Key, GnaGdsKey) "
      "Values (?, ?, ?, ?, ?, ?)"));
  // Name and standard are stored as one text: Cola and 500ml become "Cola 500ml". The outer trim
  // drops the joining blank when the standard is empty.
  st.Bind(0, TrimBlanks(n + ' ' + TrimBlanks(kyg)));
  st.Bind(1, BindCur(meipKey));
  st.Bind(2, BindCur(bmn1));
  st.Bind(3, BindCur(bmn2));
  st.Bind(4, BindCur(bmn3));
  st.Bind(5, BindCur(gdsKey));
  st.Execute();
}

void SetNewGoodsInsertHook(std::function<void()> hook) { insertHook() = std::move(hook); }

// A GcdNo is class1, class2 and a 4-digit sequence in one number, and the free sequence is sought
// within one class pair. A class part of 0 counts as 99.
int32_t NextGcdNo(db::Connection &conn, int class1, int class2, int32_t start) {
  if (class1 == 0) class1 = 99;
  if (class2 == 0) class2 = 99;
  // For classes 99 and 99 the base is 990990000, and the sequences run up to 990999999. The sum is
  // made in 64 bits because a class1 of 215 or more would pass the 32-bit limit.
  const qint64 base = qint64(class1 % 1000) * 10000000 + qint64(class2 % 1000) * 10000;
  db::Statement st =
      conn.Prepare(QStringLiteral("Select GcdNo From GdsCode Where GcdNo Between ? And ? Order by GcdNo"));
  st.Bind(0, base + start % 10000);
  st.Bind(1, base + 9999);
  const db::Recordset rs = st.Query();
  QVector<int32_t> taken;
  taken.reserve(rs.RecordCount());
  // The remainder by 10000 strips the classes and leaves the sequence: 990990007 gives 7. The rows
  // arrive in ascending order from the query.
  for (int r = 0; r < rs.RecordCount(); ++r) taken << int32_t(NzCur(rs.Value(r, 0)).RoundToInt() % 10000);
  return FirstFreeSequence(start, taken);
}

}  // namespace orv::goods

namespace {

constexpr long kOff = Rgb(224, 224, 224);
constexpr long kIn = Rgb(255, 255, 192);
// Counted in characters by eventFilter as keys are typed.
constexpr int kAmountWidth = 10;  // what can be typed into an amount box; a paste is kept whole

// Widths are measured in encoded bytes, which can be more than the number of characters.
int Bytes(const QString &text) { return int(codepage::Encode(text).size()); }

// Goods the sale would find by this barcode, or a barcode row that names it; with a key,
// other goods than those of that key.
bool BarcodeOnFile(db::Connection &conn, const QString &code, Currency besides = {}) {
  // Both tables are asked, since a barcode may be held by a goods row or by a BarCode row that
  // points to goods. The second text of each pair leaves out one key, so a save can look for
  // rivals after its own rows are in.
  const struct {
    const char *all, *others;
  } lookups[] = {
      {"Select GcdKey From GdsCode Where GcdBarCode = ?",
       "Select GcdKey From GdsCode Where GcdBarCode = ? And GcdKey <> ?"},
      {"Select BarGdsKey From BarCode Where BarBarCode = ?",
       "Select BarGdsKey From BarCode Where BarBarCode = ? And BarGdsKey <> ?"},
  };
  for (const auto &l : lookups) {
    db::Statement st = conn.Prepare(QString::fromLatin1(besides.IsZero() ? l.all : l.others));
    st.Bind(0, code);
    // The second parameter exists only in the texts that leave a key out, so it is bound under the
    // same condition that chose them.
    if (!besides.IsZero()) st.Bind(1, BindCur(besides));
    if (st.Query().RecordCount() > 0) return true;
  }
  return false;
}

}  // namespace

frmGdsNew::frmGdsNew(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGdsNew"));
  setWindowTitle(QStringLiteral("신규상품등록"));
  resize(397, 496);  // 5955 × 7440 twips

  txtGcdBarCode = goods::ValueBox("txtGcdBarCode", this, kOff, false);
  txtGcdNo1 = goods::ValueBox("txtGcdNo1", this, kOff, true);
  txtGcdNo2 = goods::ValueBox("txtGcdNo2", this, kOff, true);
  txtGcdNo3 = goods::ValueBox("txtGcdNo3", this, kOff, true);
  // The class is shown as 99 99, and the save uses that class whatever these boxes hold. txtGcdNo3
  // does count: it is where the search for a free sequence starts.
  txtGcdNo1->setText(QStringLiteral("99"));
  txtGcdNo2->setText(QStringLiteral("99"));
  txtGcdNo3->setText(QStringLiteral("1"));
  txtGcdName = goods::ValueBox("txtGcdName", this, kIn, false, false);
  txtGcdName->setText(QStringLiteral("$"));
  txtGcdKyg = goods::ValueBox("txtGcdKyg", this, kIn, false, false);
  txtGcdBoxSu = goods::ValueBox("txtGcdBoxSu", this, kIn, true, false);
  txtGcdTax = goods::ValueBox("txtGcdTax", this, kIn, true, false);
  txtGcdMeip = goods::ValueBox("txtGcdMeip", this, kIn, true, false);
  txtGcdDanga = goods::ValueBox("txtGcdDanga", this, kIn, true, false);
  txtGcdTax->setMaxLength(1);
  ViewPrisCmd = new QPushButton(QStringLiteral("가격"), this);
  ViewPrisCmd->setObjectName(QStringLiteral("ViewPrisCmd"));
  ViewNameCmd = new QPushButton(QStringLiteral("이름"), this);
  ViewNameCmd->setObjectName(QStringLiteral("ViewNameCmd"));

  auto *grid = new QGridLayout;
  auto label = [this](const char *name, const QString &text) {
    auto *l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  grid->addWidget(label("Label1", QStringLiteral("바 코 드:")), 0, 0);
  grid->addWidget(txtGcdBarCode, 0, 1, 1, 5);
  grid->addWidget(label("Label2", QStringLiteral("상품코드:")), 1, 0);
  grid->addWidget(txtGcdNo1, 1, 1);
  grid->addWidget(txtGcdNo2, 1, 2);
  grid->addWidget(txtGcdNo3, 1, 3);
  grid->addWidget(ViewPrisCmd, 1, 4);
  grid->addWidget(ViewNameCmd, 1, 5);
  const std::pair<const char *, QString> rows[] = {
      {"Label3", QStringLiteral("상 품 명:")}, {"Label4", QStringLiteral("규    격:")},
      {"Label5", QStringLiteral("박스수량:")}, {"Label6", QStringLiteral("과세구분:")},
      {"Label8", QStringLiteral("매입단가:")}, {"Label9", QStringLiteral("판매금액:")}};
  // Same order as rows above: index i pairs a label with its box and puts both on grid row i + 2.
  QLineEdit *boxes[] = {txtGcdName, txtGcdKyg, txtGcdBoxSu, txtGcdTax, txtGcdMeip, txtGcdDanga};
  for (int i = 0; i < 6; ++i) {
    grid->addWidget(label(rows[i].first, rows[i].second), i + 2, 0);
    // The tax box, index 3, takes one column so that its 0/1 legend fits beside it on row 5.
    grid->addWidget(boxes[i], i + 2, 1, 1, i == 3 ? 1 : 5);
  }
  grid->addWidget(label("Label7", QStringLiteral("[0-과세 : 1-면세]")), 5, 2, 1, 4);

  cmdSave = goods::LegendButton(QStringLiteral("cmdSave"), QStringLiteral("F1:저장"), this);
  cmdExit = goods::LegendButton(QStringLiteral("cmdExit"), QStringLiteral("ESC:취소"), this);
  auto *legend = new QHBoxLayout;
  legend->addStretch();
  legend->addWidget(cmdSave);
  legend->addWidget(cmdExit);
  auto *lay = new QVBoxLayout(this);
  lay->addWidget(goods::TitleBanner(QStringLiteral("신규상품등록"), this));
  lay->addLayout(grid);
  lay->addStretch();
  lay->addLayout(legend);

  setTabOrder(txtGcdName, txtGcdKyg);
  setTabOrder(txtGcdKyg, txtGcdBoxSu);
  setTabOrder(txtGcdBoxSu, txtGcdTax);
  setTabOrder(txtGcdTax, txtGcdMeip);
  setTabOrder(txtGcdMeip, txtGcdDanga);
  setTabOrder(txtGcdDanga, ViewPrisCmd);
  setTabOrder(ViewPrisCmd, ViewNameCmd);
  for (QLineEdit *b : boxes) b->installEventFilter(this);
  for (QLineEdit *b : {txtGcdBoxSu, txtGcdMeip, txtGcdDanga})
    connect(b, &QLineEdit::textChanged, this, [this, b] { AmountFilter(b); });
  // Anything but 0 or 1 is wiped at once. The clear raises this signal again with an empty text,
  // which the first test lets pass.
  connect(txtGcdTax, &QLineEdit::textChanged, this, [this](const QString &t) {
    if (!t.isEmpty() && t[0] != '0' && t[0] != '1') txtGcdTax->clear();
  });
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(ViewPrisCmd, &QPushButton::clicked, this, [this] { ViewXgs(1); });
  connect(ViewNameCmd, &QPushButton::clicked, this, [this] { ViewXgs(2); });

  // F1 saves as the legend says; Esc closes without saving.
  formkeys::InstallKeyPreview(this, {[this](int &vk, int) {
                                       if (vk == keys::vbKeyEscape) {
                                         vk = 0;
                                         reject();
                                       } else if (vk == keys::vbKeyF1) {
                                         vk = 0;
                                         cmdSave_Click();
                                       }
                                     },
                                     {},
                                     {}});
  // The preset name is selected, so the first typed character replaces it.
  txtGcdName->setFocus();
  txtGcdName->selectAll();
}

void frmGdsNew::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A dialog can be shown more than once; the flag keeps the sound to the first time.
  if (activated_) return;
  activated_ = 1;
  // The alert sound once the form shows, as the offline switch plays it.
  QTimer::singleShot(0, this, [] {
    const QString wav = datafolder::Path(QStringLiteral("eMedal.wav"));
    if (QFile::exists(wav)) PlayWav(wav);
  });
}

// The lookup dialog is fed and answers through globals, so they are set from the boxes before it
// opens and read after it closes. A blank barcode skips the lookup and just returns the focus to
// the name.
void frmGdsNew::ViewXgs(int16_t mode) {
  giXgsViewMode = mode;
  gsXgsViewKey = TrimBlanks(txtGcdBarCode->text());
  gcXgsViewMeip = ValCurDec(txtGcdMeip->text());
  gcXgsViewDanga = ValCur(txtGcdDanga->text());
  if (!gsXgsViewKey.isEmpty()) {
    {
      // The inner block destroys the dialog before its answers are used.
      XgsViewFrm view(this);
      dialogs::ShowModal(view);
    }
    // A price comes as whole won (halves to even) before the amount filter sees it; a price
    // of 0 leaves its box as it was.
    auto take = [](QLineEdit *box, Currency price) {
      // Zero is how the dialog reports a price that was not taken, so a pick of one price leaves
      // the other box alone.
      if (price <= Currency()) return;
      box->selectAll();
      // 1250.5 becomes 1250 and 1251.5 becomes 1252. Setting the text also runs the box through
      // AmountFilter by its textChanged signal.
      box->setText(QString::number(price.RoundToInt()));
    };
    if (giHelpRet == 1) {
      take(txtGcdMeip, gcXgsViewMeip);
      take(txtGcdDanga, gcXgsViewDanga);
    } else if (giHelpRet == 2 && !gsXgsViewName.isEmpty()) {
      // Name and standard are taken together, so an empty standard from the lookup clears the box.
      txtGcdName->setText(TrimBlanks(gsXgsViewName));
      txtGcdKyg->setText(TrimBlanks(gsXgsViewKyg));
    }
  }
  txtGcdName->setFocus();
}

// Runs on each text change of the three amount boxes, whether typed, pasted or set by the web
// lookup.
void frmGdsNew::AmountFilter(QLineEdit *box) {
  if (box->text().isEmpty()) return;
  const QString shown = goods::AmountFilter(box->text());
  if (shown == box->text()) return;
  // Without the block, setText would raise textChanged and enter this function again.
  const QSignalBlocker block(box);
  box->setText(shown);
  box->setCursorPosition(int(shown.size()));
}

// Stops at the first text that is too wide, names its label and limit, and puts the cursor there.
// The barcode is measured without its outer blanks, the name and standard as typed.
bool frmGdsNew::CheckWidths() {
  struct Width {
    QLineEdit *box;
    QString label, text;
    int width;
  } widths[] = {
      {txtGcdBarCode, QStringLiteral("바 코 드:"), TrimBlanks(txtGcdBarCode->text()), 13},
      {txtGcdName, QStringLiteral("상 품 명:"), txtGcdName->text(), 50},
      {txtGcdKyg, QStringLiteral("규    격:"), txtGcdKyg->text(), 20},
  };
  for (const Width &w : widths) {
    if (Bytes(w.text) <= w.width) continue;
    dialogs::MsgBox(QStringLiteral("%1 은(는) %2바이트까지 입력할 수 있습니다").arg(w.label).arg(w.width),
                    dialogs::kExclamation, windowTitle());
    // A disabled box cannot take the focus, so it is left where it was.
    if (w.box->isEnabled()) w.box->setFocus();
    return false;
  }
  return true;
}

bool frmGdsNew::cmdSave_Click() {
  // Checked before anything else, so that offline no other message appears and the database is not
  // touched.
  if (giOnLine != 1) {
    dialogs::MsgBox(QStringLiteral("오프라인중에는 신규상품 등록이 되지 않습니다."), dialogs::kInformation,
                    QStringLiteral("오프라인 정보"));
    return false;
  }
  if (!CheckWidths()) return false;
  // Only a 1 in the tax box means tax free. The flag sets both the permitted purchase price and
  // the VatPrice stored with it.
  const bool taxFree = NzCur(txtGcdTax->text()) == Currency::Won(1);
  const struct {
    QLineEdit *box;
    QString caption;
    AmountRange range;
  } amounts[] = {{txtGcdBoxSu, QStringLiteral("박스수량"), MoneyColumnRange()},
                 {txtGcdMeip, QStringLiteral("매입단가"), goods::MeipRange(taxFree)},
                 {txtGcdDanga, QStringLiteral("판매금액"), MoneyColumnRange()}};
  Currency values[3];
  // Checked in screen order; the first refused amount gets the focus and ends the save before a
  // transaction is opened.
  for (int i = 0; i < 3; ++i) {
    const auto v = AmountFromBox(amounts[i].caption, amounts[i].box->text(), amounts[i].range, windowTitle());
    if (!v) {
      amounts[i].box->setFocus();
      return false;
    }
    values[i] = *v;
  }
  // The names follow the order of the amounts table, so a change in one must be made in the other.
  const auto &[boxSu, meip, mech] = values;
  const QString barcode = TrimBlanks(txtGcdBarCode->text());
  // Used inside the transaction: returning through it skips the commit, so rows already inserted
  // by this save are not kept.
  const auto refuse = [&] {
    dialogs::MsgBox(QStringLiteral("바코드 %1 은(는) 이미 등록된 상품입니다.").arg(barcode),
                    dialogs::kExclamation, windowTitle());
    return false;
  };
  int32_t seq = 0;
  try {
    db::Transaction tx(goDbMain);
    // Goods registered meanwhile (by another checkout, or while the sale's lookup could not
    // read them) are not registered a second time.
    if (!barcode.isEmpty() && BarcodeOnFile(goDbMain, barcode)) return refuse();
    // The key: today's yymmdd and the clock's hhmm, counted up past the keys taken.
    const QDateTime now = clock::Now();
    // A save at 14:05 starts at 1405 and goes to 1406 if that key is taken. Past 1459 it simply
    // goes on to 1460, as it is a counter and no longer a time. Date and time come from one
    // reading, so midnight cannot split them.
    int counter = now.time().hour() * 100 + now.time().minute();
    // Both statements are prepared once and bound anew on each pass.
    db::Statement probe = goDbMain.Prepare(QStringLiteral("Select GcdKey From GdsCode Where GcdKey = ?"));
    db::Statement ins = goDbMain.Prepare(QStringLiteral(
        "Insert Into GdsCode (GcdKey, GcdNo, GcdBarCode, GcdName, GcdKyg, GcdMeip, GcdDanga, GcdMech, GcdBoxSu, "
        "GcdTax) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    Currency key;
    // Another checkout saving goods since the check can take the key (its insert came first)
    // or the barcode: the key is counted on past, the barcode refused as above.
    constexpr int kTries = 5;
    for (int attempt = 1;; ++attempt) {
      // Counts on until the key is not in GdsCode. This only finds a likely key; the insert below
      // decides whether it is still free.
      for (;;) {
        key = goods::GoodsKey(now.date().year(), now.date().month(), now.date().day(), counter);
        probe.Bind(0, BindCur(key));
        if (probe.Query().RecordCount() == 0) break;
        ++counter;
      }
      // Asked again on each attempt, because the rival that took the key may have taken this
      // number too.
      seq = goods::NextGcdNo(goDbMain, 99, 99, int32_t(NzCur(txtGcdNo3->text()).RoundToInt()));
      ins.Bind(0, BindCur(key));
      // Sequence 7 gives the text 0990990007, which is the number 990990007, the same form
      // NextGcdNo searches. The zero padding keeps the class digits in their places.
      ins.Bind(1, BindCur(NzCur(QStringLiteral("099099") + QString::number(seq).rightJustified(4, '0'))));
      ins.Bind(2, txtGcdBarCode->text());
      ins.Bind(3, txtGcdName->text());
      ins.Bind(4, txtGcdKyg->text());
      ins.Bind(5, BindCur(meip));
      // GcdDanga is worked out from the purchase price and the tax flag. The amount typed in
      // txtGcdDanga goes to GcdMech on the next bind.
      ins.Bind(6, BindCur(goods::VatPrice(meip, taxFree)));
      ins.Bind(7, BindCur(mech));
      ins.Bind(8, BindCur(boxSu));
      ins.Bind(9, int(NzCur(txtGcdTax->text()).RoundToInt()));
      if (goods::insertHook()) goods::insertHook()();
      // The three rows go in as one batch whose error is handed back instead of thrown, so the
      // loop can choose between another try and giving up. Trying again relies on a failed batch
      // leaving none of its rows behind.
      const std::optional<db::DbError> failed = goDbMain.TryBatch([&] {
        ins.Execute();
        goods::InsertBarCode(goDbMain, txtGcdBarCode->text(), 0, key);
        goods::InsertGdsName(goDbMain, txtGcdName->text(), txtGcdKyg->text(), {}, {}, {}, {}, key);
      });
      if (!failed) break;
      // Another attempt helps only against a value that is already taken. Other errors, and the
      // fifth such clash, go to the handler below, which shows them and keeps the form open.
      if (!failed->IsUniqueViolation() || attempt == kTries) throw *failed;
      // The clash may come from the same goods saved elsewhere, so the barcode is asked first;
      // only if it is still free is the key counted on.
      if (!barcode.isEmpty() && BarcodeOnFile(goDbMain, barcode)) return refuse();
      ++counter;
    }
    // Goods of the barcode under another key, saved after the check and before this insert.
    if (!barcode.isEmpty() && BarcodeOnFile(goDbMain, barcode, key)) return refuse();
    // The rows become lasting here, after the last barcode check, so none of the refusals above
    // can leave goods behind.
    tx.Commit();
  } catch (const std::exception &e) {
    goods::ShowError(this, e);
    return false;
  }
  txtGcdNo1->setText(QStringLiteral("99"));
  txtGcdNo2->setText(QStringLiteral("99"));
  // Shows the sequence really given, which can be higher than the one the box held.
  txtGcdNo3->setText(QString::number(seq));
  accept();
  return true;
}

bool frmGdsNew::eventFilter(QObject *watched, QEvent *event) {
  auto *box = qobject_cast<QLineEdit *>(watched);
  if (!box) return QDialog::eventFilter(watched, event);
  const bool amount = box == txtGcdBoxSu || box == txtGcdMeip || box == txtGcdDanga;
  if (event->type() == QEvent::FocusIn) {
    // Delayed until the current event is done, because the mouse click that brings the focus would
    // otherwise undo the selection. The timer is tied to the box and dies with it.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
  } else if (amount && event->type() == QEvent::InputMethod) {
    return true;  // composed text is never a digit
  } else if (event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Typing takes digits up to the box's width; other typed characters are dropped. What
    // is pasted stays whole, for the save's amount check to refuse by name.
    const QString typed = key->text();
    // Backspace, Enter and the like are not printable and pass on, as do key combinations such as
    // Ctrl+V.
    if (amount && typed.size() == 1 && typed[0].isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      const bool digit = typed[0] >= '0' && typed[0] <= '9';
      // Selected characters will be replaced, so they do not count: a full box of 10 digits with 3
      // selected still takes a digit, with none selected it does not.
      if (!digit || box->text().size() - box->selectedText().size() >= kAmountWidth) return true;
    }
    const int vk = keys::ToVirtualKey(key);
    QLineEdit *chain[] = {txtGcdName, txtGcdKyg, txtGcdBoxSu, txtGcdTax, txtGcdMeip, txtGcdDanga};
    // The filter is installed on just these six boxes, so the search finds an index from 0 to 5
    // and i + 1 below stays inside the array.
    const int i = int(std::find(std::begin(chain), std::end(chain), box) - std::begin(chain));
    if (vk == keys::vbKeyReturn || vk == keys::vbKeyDown) {
      // Enter or Down in the last box, the sale price, saves instead of moving on.
      if (i == 5)
        cmdSave_Click();
      else
        chain[i + 1]->setFocus();
      return true;
    }
    if (vk == keys::vbKeyUp) {
      // In the first box Up does nothing, but it is still consumed.
      if (i > 0) chain[i - 1]->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ShowfrmGdsNew(const QString &code, QWidget *parent) {
  frmGdsNew form(parent);
  // Set before the form is shown, so the web lookup and the save both read the sale's code from
  // the box.
  form.txtGcdBarCode->setText(code);
  dialogs::ShowModal(form);
}
