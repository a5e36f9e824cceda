/*
 * Shows nine count boxes with their amounts and keeps the subtotals and the total current. A text
 * change goes to Count_Change, which tidies the box and then has CalcCoinTotal refill the labels
 * through CountCoins. Counts are loaded from the settings when the dialog is built and written
 * back in done, which lblCancel, Escape and the window's close button reach through reject, so
 * cancelling saves as well.
 */
#include "closing/frmCoinComp.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/amount_entry.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/form_keys.h"
#include "platform/keys.h"
#include "platform/settings_store.h"
#include "platform/widget_colors.h"

namespace orv::closing {

namespace {
// In the order of kCoinFaces: the constructor and done pick a caption by the same index as its
// box.
const char *const kCaptions[kCoinKinds] = {"10만원 : ", "5만원 : ", "1만원 : ",
                                           "5,000원 : ", "1.000원 : ", "500원 : ",
                                           "100원 : ",  "50원 : ",   "10원 : "};
}  // namespace

frmCoinComp::frmCoinComp(QWidget *parent) : QDialog(parent) {
  setObjectName("frmCoinComp");
  setWindowTitle(QStringLiteral("잔돈계산기!!"));
  auto *root = new QVBoxLayout(this);
  auto *g = new QGridLayout;
  int row = 0;
  auto total = [&](const char *name, const QString &text) {
    auto *l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  for (int i = 0; i < kCoinKinds; ++i) {
    const QString face = QString::number(kCoinFaces[size_t(i)]);
    auto *box = new QLineEdit(this);
    box->setObjectName("txt" + face);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setMaxLength(4);
    colors::SetBack(box, 0xC0FFFF);
    txt[size_t(i)] = box;
    lbl[size_t(i)] = total(("lbl" + face.toLatin1()).constData(), {});
    g->addWidget(new QLabel(QString::fromUtf8(kCaptions[i]), this), row, 0);
    g->addWidget(box, row, 1);
    g->addWidget(lbl[size_t(i)], row, 2);
    ++row;
    // After index 2 the subtotal takes grid row 3, so the 5,000 box lands in row 4. The split must
    // stay the one CountCoins sums by.
    if (i == kCoinGroup1 - 1) {
      lblTotal1 = total("lblTotal1", {});
      g->addWidget(new QLabel(QStringLiteral("소      계"), this), row, 0);
      g->addWidget(lblTotal1, row++, 2);
    }
  }
  lblTotal2 = total("lblTotal2", {});
  g->addWidget(new QLabel(QStringLiteral("소      계"), this), row, 0);
  g->addWidget(lblTotal2, row++, 2);
  lblTotal = total("lblTotal", QStringLiteral("0"));
  g->addWidget(lblTotal, row++, 2);
  root->addLayout(g);
  auto *bottom = new QHBoxLayout;
  lblCancel = new QPushButton(this);
  lblCancel->setObjectName("lblCancel");
  lblCancel->setFlat(true);
  lblDelete = new QPushButton(QStringLiteral("삭제:F4"), this);
  lblDelete->setObjectName("lblDelete");
  lblDelete->setFlat(true);
  // Without a focus policy a click leaves the focus in the count box, so the key handler still
  // finds its index.
  for (QPushButton *b : {lblCancel, lblDelete}) b->setFocusPolicy(Qt::NoFocus);
  bottom->addWidget(lblCancel);
  bottom->addStretch(1);
  bottom->addWidget(lblDelete);
  root->addLayout(bottom);
  setFixedSize(340, 420);

  // Tab order 5,000 … 10, then 50,000, 10,000, 100,000.
  const int order[kCoinKinds] = {3, 4, 5, 6, 7, 8, 1, 2, 0};
  for (int i = 0; i + 1 < kCoinKinds; ++i)
    setTabOrder(txt[size_t(order[i])], txt[size_t(order[i + 1])]);
  for (int i = 0; i < kCoinKinds; ++i) {
    connect(txt[size_t(i)], &QLineEdit::textChanged, this, [this, i] { Count_Change(i); });
  }
  connect(lblCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lblDelete, &QPushButton::clicked, this, &frmCoinComp::lblDelete_Click);
  formkeys::InstallKeyPreview(this, {[this](int &k, int) {
                                       // The index of the focused box, or kCoinKinds when the
                                       // focus is elsewhere; the moving keys are then left alone.
                                       const int at = int(std::find(txt.begin(), txt.end(),
                                                                    focusWidget()) -
                                                          txt.begin());
                                       if (k == keys::vbKeyEscape) {
                                         k = 0;
                                         reject();
                                       } else if (k == keys::vbKeyF1 + 3) {
                                         k = 0;
                                         lblDelete_Click();
                                       } else if (at < kCoinKinds &&
                                                  (k == keys::vbKeyReturn || k == keys::vbKeyTab ||
                                                   k == keys::vbKeyDown)) {
                                         k = 0;
                                         // Moves in face order and wraps, from index 8 to (8 + 1)
                                         // % 9 = 0, the 100,000 box; the setTabOrder chain runs
                                         // differently and starts at 5,000.
                                         txt[size_t((at + 1) % kCoinKinds)]->setFocus();
                                       } else if (at < kCoinKinds && k == keys::vbKeyUp) {
                                         k = 0;
                                         // Adding kCoinKinds first keeps the remainder from going
                                         // negative: from index 0 it is (0 + 9 - 1) % 9 = 8.
                                         txt[size_t((at + kCoinKinds - 1) % kCoinKinds)]->setFocus();
                                       }
                                     },
                                     {},
                                     {}});
  // Comes after the connects, so that loading the texts runs Count_Change and fills the amounts. A
  // setText that changes nothing emits no signal, and its labels stay as built.
  LoadCoinCounts();
  txt[3]->setFocus();
}

void frmCoinComp::LoadCoinCounts() {
  const auto counts = StoredCoinCounts();
  for (int i = 0; i < kCoinKinds; ++i) txt[size_t(i)]->setText(CurStr(counts[size_t(i)], 1));
}

void frmCoinComp::SaveCoinCounts() {
  QList<QPair<QString, QString>> values;
  // The texts are stored as shown in the boxes; an empty one reads back as 0 in StoredCoinCounts.
  for (int i = 0; i < kCoinKinds; ++i) values.append({CoinKey(i), txt[size_t(i)]->text()});
  settings_store::SaveSettings(values);
}

void frmCoinComp::Count_Change(int index) {
  QLineEdit *box = txt[size_t(index)];
  // The nearest whole count (halves to even), empty for zero.
  const std::optional<Currency> v = Currency::FromText(box->text());
  // Text that gives no value counts as 0 and so empties the box; 2.5 becomes 2 and 3.5 becomes 4.
  const int64_t n = v ? v->RoundToInt() : 0;
  const QString shown = FmtLng2(int32_t(n), 1);
  if (shown != box->text()) {
    box->setText(shown);  // runs this handler again, which then finds nothing to change
    return;
  }
  CalcCoinTotal();
}

// Works from all nine boxes and not from the changed one alone, so the labels do not depend on the
// order of edits.
void frmCoinComp::CalcCoinTotal() {
  std::array<Currency, kCoinKinds> counts{};
  for (int i = 0; i < kCoinKinds; ++i) counts[size_t(i)] = NzCur(txt[size_t(i)]->text());
  const CoinTotals t = CountCoins(counts);
  for (int i = 0; i < kCoinKinds; ++i) lbl[size_t(i)]->setText(FmtAmt(t.amounts[size_t(i)], 1));
  lblTotal1->setText(FmtAmt(t.total1, 1));
  lblTotal2->setText(FmtAmt(t.total2, 1));
  lblTotal->setText(FmtAmt(t.total, 1));
}

// Clearing a box that held text fires textChanged and so lowers the totals; the stored counts
// change when the dialog closes.
void frmCoinComp::lblDelete_Click() {
  for (QLineEdit *box : txt) box->clear();
}

void frmCoinComp::done(int result) {
  // A count the box cannot hold keeps the dialog open; nothing is saved until it is mended.
  AmountRange counts = DigitsRange(4);
  counts.noun = QStringLiteral("수량");
  // Stops at the first box refused and selects its text for retyping; returning before
  // QDialog::done is what leaves the dialog up.
  for (int i = 0; i < kCoinKinds; ++i) {
    QLineEdit *box = txt[size_t(i)];
    if (!AmountFromBox(QString::fromUtf8(kCaptions[i]), box->text(), counts, windowTitle())) {
      box->setFocus();
      box->selectAll();
      return;
    }
  }
  SaveCoinCounts();
  QDialog::done(result);
}

}  // namespace orv::closing
