/*
 * Builds the customer's window and refreshes it by polling. The constructor only lays out widgets,
 * Form_Load starts the movie and the timer, and ShowOn places the window on a monitor. At each
 * timeout the source is read, the shop messages are added from the database, DisplayTick turns
 * both into a view, and Apply writes that view to the widgets and lets the source clear its
 * globals. Nothing is pushed from the sale screen, so a change there shows at the next tick.
 */
#include "display/frmDisplay.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QWindow>

#include "core/connections.h"
#include "core/globals.h"
#include "core/options.h"
#include "display/clsMovie.h"
#include "platform/datafolder.h"
#include "platform/db.h"
#include "platform/settings_store.h"

using namespace orv;
using orv::display::DisplayView;

namespace orv::display {

// Runs at each timer tick that has a source, so a message changed in the database shows without a
// restart. A closed connection gives five empty strings, not an error.
std::array<QString, 5> ReadDisplayMessages() {
  std::array<QString, 5> out;
  if (!goDbMain.IsOpen()) return out;
  try {
    // The key column is trimmed and folded on the database side, while the five bound names are
    // already in lower case.
    const QString sql = QStringLiteral("SELECT RegKey, RegChar FROM OrvRegistry WHERE ") +
                        goDbMain.dialect().Fold(QStringLiteral("RTRIM(RegKey)")) +
                        QStringLiteral(" IN (?, ?, ?, ?, ?)");
    db::Statement st = goDbMain.Prepare(sql);
    for (int i = 0; i < 5; ++i) st.Bind(i, QStringLiteral("posprnmsg%1").arg(i + 1));
    db::Recordset rs = st.Query();
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString key = rs.Field("RegKey").toString().trimmed().toLower();
      // The last digit picks the slot, so the rows may come in any order: "posprnmsg3" gives 3 and
      // fills out[2]. A key that ends in a letter gives 0 and is skipped.
      const int n = key.right(1).toInt();
      if (n >= 1 && n <= 5) out[size_t(n - 1)] = rs.Field("RegChar").toString().trimmed();
    }
  } catch (const db::DbError &) {
    // A failure halfway through the rows also drops the messages already read, so the caller never
    // gets a partial set.
    out = {};
  }
  return out;
}

}  // namespace orv::display

namespace {

// A null name leaves the label unnamed, as the plain captions do. The font size is in pixels, not
// points.
QLabel *Label(QWidget *parent, const char *name, const QString &text = {}, int px = 20,
              bool bold = false) {
  auto *l = new QLabel(text, parent);
  if (name) l->setObjectName(name);
  QFont f = l->font();
  f.setPixelSize(px);
  f.setBold(bold);
  l->setFont(f);
  return l;
}

// A frame of caption/value rows.
QFrame *Frame(QWidget *parent, const char *name, const QString &title) {
  auto *f = new QFrame(parent);
  f->setObjectName(name);
  f->setFrameShape(QFrame::Box);
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, QColor(255, 255, 224));
  f->setPalette(p);
  auto *g = new QGridLayout(f);
  g->addWidget(Label(f, nullptr, title, 24, true), 0, 0, 1, 2);
  f->hide();
  return f;
}

QLabel *Row(QFrame *f, const char *name, const QString &caption) {
  auto *g = static_cast<QGridLayout *>(f->layout());
  // The title holds grid row 0, so rowCount() is 1 at the first call and each later row lands
  // below the one before. The cast is unchecked: f must come from Frame.
  const int r = g->rowCount();
  g->addWidget(Label(f, nullptr, caption), r, 0);
  QLabel *v = Label(f, name, {}, 20, true);
  g->addWidget(v, r, 1);
  return v;
}

// Successive ticks often bring the same text; comparing first leaves an unchanged widget alone.
template <typename T>
void SetText(T *w, const QString &text) {
  if (w->text() != text) w->setText(text);
}

}  // namespace

// Takes ownership of the source, which may be null: Timer1_Timer and Apply both check for that.
// The widgets are children of this window, directly or through a frame, so Qt deletes them with
// it.
frmDisplay::frmDisplay(std::unique_ptr<display::DisplaySource> source, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      source_(std::move(source)) {
  setObjectName("frmDisplay");
  // The cashier types at the sale screen: the customer's monitor never takes the keyboard,
  // not when it opens and not when someone touches it.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QStringLiteral("고객용 화면"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto *grid = new QGridLayout(this);

  Picture1 = new QWidget(this);
  Picture1->setObjectName("Picture1");
  Picture1->setMinimumSize(320, 240);
  Picture1->setAutoFillBackground(true);
  QPalette black = Picture1->palette();
  black.setColor(QPalette::Window, Qt::black);
  Picture1->setPalette(black);
  grid->addWidget(Picture1, 0, 0, 3, 1);

  auto *clock = new QHBoxLayout;
  lblNow2 = Label(this, "lblNow2", {}, 24, true);
  lblTime2 = Label(this, "lblTime2", QStringLiteral("00:00:00"), 24, true);
  clock->addWidget(lblNow2);
  clock->addWidget(lblTime2);
  clock->addStretch();
  grid->addLayout(clock, 0, 1);

  vaSpread1 = new QTableWidget(0, 4, this);
  vaSpread1->setObjectName("vaSpread1");
  vaSpread1->setHorizontalHeaderLabels({QStringLiteral("상품명 & 규격"), QStringLiteral("수량"),
                                        QStringLiteral("단가"), QStringLiteral("합계")});
  vaSpread1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vaSpread1->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(vaSpread1, 1, 1);

  auto *totals = new QGridLayout;
  totals->addWidget(Label(this, "Label7", QStringLiteral("합계금액 : "), 28, true), 0, 0);
  lblHabGum = Label(this, "lblHabGum", {}, 36, true);
  totals->addWidget(lblHabGum, 0, 1, Qt::AlignRight);
  totals->addWidget(Label(this, "Label2", QStringLiteral("받은금액 : "), 24), 1, 0);
  lblRGum = Label(this, "lblRGum", {}, 28);
  totals->addWidget(lblRGum, 1, 1, Qt::AlignRight);
  totals->addWidget(Label(this, nullptr, QStringLiteral("거스름돈 : "), 24), 2, 0);
  lblCGum = Label(this, "lblCGum", {}, 28);
  totals->addWidget(lblCGum, 2, 1, Qt::AlignRight);
  grid->addLayout(totals, 2, 1);

  auto *cst = new QGridLayout;
  // Returns the caption together with the value. The amount and points rows keep both, because
  // Form_Load hides one of these two pairs whole; the other callers keep only the value.
  auto pair = [&](int r, int c, const char *capName, const QString &caption, const char *name) {
    QLabel *cap = Label(this, capName, caption, 18);
    cst->addWidget(cap, r, c);
    QLabel *v = Label(this, name, {}, 18, true);
    cst->addWidget(v, r, c + 1);
    return std::pair{cap, v};
  };
  lblCcdNo = pair(0, 0, "Label22", QStringLiteral("고객번호:"), "lblCcdNo").second;
  lblCcdName = Label(this, "lblCcdName", {}, 18, true);
  cst->addWidget(lblCcdName, 0, 2);
  lblCcdDegree = Label(this, "lblCcdDegree", {}, 18, true);
  cst->addWidget(lblCcdDegree, 0, 3);
  lblCcdBarcode = Label(this, "lblCcdBarcode", {}, 18);
  cst->addWidget(lblCcdBarcode, 1, 1);
  lblCcdTele = pair(2, 0, "Label19", QStringLiteral("전화번호:"), "lblCcdTele").second;
  lblCcdHp = Label(this, "lblCcdHp", {}, 18);
  cst->addWidget(lblCcdHp, 2, 2, 1, 2);
  lblCcdJuso = pair(3, 0, "Label15", QStringLiteral("주     소 :"), "lblCcdJuso").second;
  lblCcdJuso2 = Label(this, "lblCcdJuso2", {}, 18);
  cst->addWidget(lblCcdJuso2, 3, 2, 1, 2);
  std::tie(lblCcdZerdoTit, lblCcdZerdo) =
      pair(4, 0, "lblCcdZerdoTit", QStringLiteral("현재금액:"), "lblCcdZerdo");
  std::tie(lblCcdJumsuTit, lblCcdJumsu) =
      pair(4, 2, "lblCcdJumsuTit", QStringLiteral("현재점수:"), "lblCcdJumsu");
  lblCcdLpDate = pair(5, 0, "Label18", QStringLiteral("최종판매:"), "lblCcdLpDate").second;
  grid->addLayout(cst, 3, 0);

  auto *msgs = new QVBoxLayout;
  for (int i = 0; i < 5; ++i) {
    lblMsg[size_t(i)] = Label(this, nullptr, QStringLiteral("메시지%1").arg(i + 1), 22, true);
    lblMsg[size_t(i)]->setObjectName(QStringLiteral("lblMsg%1").arg(i + 1));
    msgs->addWidget(lblMsg[size_t(i)]);
  }
  lblOneMoa = Label(this, "lblOneMoa", QStringLiteral("원모아포인트:"), 20, true);
  msgs->addWidget(lblOneMoa);
  grid->addLayout(msgs, 3, 1);
  Label1 = Label(this, "Label1", QStringLiteral("오늘도 저희 매장을 찾아주셔서 감사합니다."), 18);
  grid->addWidget(Label1, 4, 0, 1, 2, Qt::AlignCenter);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);

  // The frames lie over the lines and totals while their forms are open.
  fraCash = Frame(this, "fraCash", QStringLiteral("결제"));
  // Names, captions and DisplayView::cash are matched by index alone. An entry moved in one list
  // must move in all of them, or an amount lands beside the wrong caption.
  const char *cashNames[] = {"lblHabGum2", "lblRGum2", "txtPayGum", "txtCard", "txtCSobi",
                             "txtOisang", "txtJaSangPum", "txtTaSangPum", "txtCustJum",
                             "lblUseCustGum", "lblUseCustJum", "lblDcGum", "lblReGum"};
  const QString cashCaps[] = {
      QStringLiteral("합계금액"), QStringLiteral("받은금액"), QStringLiteral("현금판매"),
      QStringLiteral("신용판매"), QStringLiteral("사내소비"), QStringLiteral("외상판매"),
      QStringLiteral("자상품권"), QStringLiteral("타상품권"), QStringLiteral("고객점수"),
      QStringLiteral("사용금액"), QStringLiteral("사용점수"), QStringLiteral("할인금액"),
      QStringLiteral("거스름돈")};
  for (size_t i = 0; i < 13; ++i) cashFields[i] = Row(fraCash, cashNames[i], cashCaps[i]);
  // Builds both card frames from one list. The suffix keeps the object names apart: "txtiNo" in
  // the approval frame is "txtiNo2" in the refund frame, and "lblMsg22" becomes "lblMsg222". An
  // empty suffix also selects the approval title.
  auto cardFrame = [&](const char *frameName, const char *suffix, std::array<QLabel *, 13> &out,
                       QLabel *&msg) {
    QFrame *f = Frame(this, frameName, suffix[0] ? QStringLiteral("카드 취소")
                                                 : QStringLiteral("카드 승인"));
    const char *names[] = {"txtiCard", "txtiHalbu", "txtiNo", "lblCardName", "txtiDate",
                           "lblGabu", "lblBalCode", "lblBalName", "lblMeipCode", "lblMeipName",
                           "lblGaM", "lblResult", "txtiGum"};
    const QString caps[] = {QStringLiteral("카드번호"), QStringLiteral("할부개월"),
                            QStringLiteral("승인번호"), QStringLiteral("카드"),
                            QStringLiteral("승인일자"), QStringLiteral("승인여부"),
                            QStringLiteral("발 급 사"), QString(), QStringLiteral("매 입 사"),
                            QString(), QStringLiteral("가 맹 점"), QString(),
                            QStringLiteral("승인금액")};
    for (size_t i = 0; i < 13; ++i)
      out[i] = Row(f, (QByteArray(names[i]) + suffix).constData(), caps[i]);
    msg = Row(f, (QByteArray("lblMsg22") + (suffix[0] ? "2" : "")).constData(), {});
    return f;
  };
  fraCard = cardFrame("fraCard", "", cardFields, lblMsg22);
  fraCard2 = cardFrame("fraCard2", "2", card2Fields, lblMsg222);
  fraMoney = Frame(this, "fraMoney", QStringLiteral("현금영수증"));
  txti_Card = Row(fraMoney, "txti_Card", QStringLiteral("입력번호:"));
  txti_Gum = Row(fraMoney, "txti_Gum", QStringLiteral("승인금액:"));
  txti_No = Row(fraMoney, "txti_No", QStringLiteral("승인번호:"));
  txti_Date = Row(fraMoney, "txti_Date", QStringLiteral("승인일자:"));
  chkSaup = new QCheckBox(QStringLiteral("사업자시 체크(F2)"), fraMoney);
  chkSaup->setObjectName("chkSaup");
  chkSaup->setEnabled(false);
  // This base-class call puts the box into the grid's next free cell; the Row call after it counts
  // that new row and goes below.
  fraMoney->layout()->addWidget(chkSaup);
  Lab_Msg = Row(fraMoney, "Lab_Msg", {});
  SignPleaseFme = Frame(this, "SignPleaseFme", QStringLiteral("서명 부탁드려요 ^^*"));
  // All five share the grid area of the item table and the totals. They are created after those,
  // so they stack above them when shown.
  for (QFrame *f : {fraCash, fraCard, fraCard2, fraMoney, SignPleaseFme})
    grid->addWidget(f, 1, 1, 2, 1);

  Timer1 = new QTimer(this);
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &frmDisplay::Timer1_Timer);
  // Qt emits this signal while the QScreen still exists, so the comparison with screen_ works.
  // Passing this as the context ends the connection together with the window.
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen *s) {
    // Never fall onto the cashier's screen.
    if (s == screen_) hide();
  });
}

// Defined here, where clsMovie is a complete type. The header only declares it, and unique_ptr
// cannot delete an incomplete type.
frmDisplay::~frmDisplay() = default;

// Until this runs, the timer stands still and the labels keep their starting texts. The movie gets
// its host window before its file, and the timer starts last, once the movie exists and the labels
// are chosen.
void frmDisplay::Form_Load() {
  movie_ = std::make_unique<display::clsMovie>();
  movie_->SetWindow(Picture1);
  movie_->SetFileName(datafolder::Path(QStringLiteral("ORV.avi")));
  movie_->Play();
  // 0 shows the customer's amount, any other value the points. The option is read only here, so a
  // change takes effect when Form_Load runs again.
  const bool amounts = GetRegInt(QStringLiteral("PosCstPanPrt")) == 0;
  lblCcdZerdoTit->setVisible(amounts);
  lblCcdZerdo->setVisible(amounts);
  lblCcdJumsuTit->setVisible(!amounts);
  lblCcdJumsu->setVisible(!amounts);
  Timer1->start();
}

// A null screen is recorded but shows nothing. The first setGeometry lets the window open on the
// right monitor. The native handle can be missing until show(), so setScreen follows it, and the
// geometry is set again in case the move changed it.
void frmDisplay::ShowOn(QScreen *screen) {
  screen_ = screen;
  if (!screen) return;
  setGeometry(screen->geometry());
  show();
  if (windowHandle()) windowHandle()->setScreen(screen);
  setGeometry(screen->geometry());
  // Not showFullScreen(): that also activates the window.
  setWindowState(windowState() | Qt::WindowFullScreen);
}

// Read leaves out the messages, so they are filled in before DisplayTick copies them into the
// view. Without a source the method returns at once, and the movie is not restarted either.
void frmDisplay::Timer1_Timer() {
  if (!source_) return;
  display::DisplayInputs in = source_->Read();
  in.messages = display::ReadDisplayMessages();
  Apply(display::DisplayTick(in));
  // The movie starts again from its end.
  if (movie_ && movie_->Duration() == movie_->Position()) {
    // The end is noticed by polling, so the restart can lag behind it by about one tick of 500 ms.
    movie_->SetPosition(0);
    movie_->Play();
  }
}

// Each frame gets its texts before it is made visible, so it does not open with those of the
// previous payment. A closed frame keeps its old texts unseen.
void frmDisplay::Apply(const DisplayView &v) {
  SetText(lblNow2, v.now);
  SetText(lblTime2, v.time);
  // Growing the table leaves the new cells without items, which the loop below creates on first
  // use. Shrinking deletes the items of the rows cut off.
  if (vaSpread1->rowCount() != v.rows.size()) vaSpread1->setRowCount(int(v.rows.size()));
  for (int r = 0; r < v.rows.size(); ++r) {
    for (int c = 0; c < 4; ++c) {
      QTableWidgetItem *it = vaSpread1->item(r, c);
      if (!it) {
        it = new QTableWidgetItem;
        // Quantity, unit price and total align right; the name in column 0 keeps the default
        // alignment. This is needed only once per item, because later ticks change just its text.
        if (c > 0) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        vaSpread1->setItem(r, c, it);
      }
      if (it->text() != v.rows[r][size_t(c)]) it->setText(v.rows[r][size_t(c)]);
    }
  }
  // activeRow is 1-based and may lie past the table: three named rows give 4 while rowCount() is
  // 3, and the current cell then stays where it was. If the third of three rows has no name,
  // activeRow is 3 and row index 2 becomes current.
  if (v.activeRow >= 1 && v.activeRow <= vaSpread1->rowCount() &&
      vaSpread1->currentRow() != v.activeRow - 1)
    vaSpread1->setCurrentCell(v.activeRow - 1, 0);
  SetText(lblHabGum, v.habGum);
  SetText(lblRGum, v.rGum);
  SetText(lblCGum, v.cGum);
  const std::array<QLabel *, 11> cst = {lblCcdNo,   lblCcdName, lblCcdDegree, lblCcdBarcode,
                                        lblCcdTele, lblCcdHp,   lblCcdJuso,   lblCcdJuso2,
                                        lblCcdZerdo, lblCcdJumsu, lblCcdLpDate};
  // Index 7 is lblCcdJuso2, for which the view carries no text. It is left alone while a customer
  // number is shown and blanked with the others when there is none.
  for (size_t i = 0; i < cst.size(); ++i)
    if (i != 7 || v.customer[0].isEmpty()) SetText(cst[i], v.customer[i]);
  for (size_t i = 0; i < 5; ++i) SetText(lblMsg[i], v.messages[i]);

  if (v.cashShown)
    for (size_t i = 0; i < 13; ++i) SetText(cashFields[i], v.cash[i]);
  fraCash->setVisible(v.cashShown);
  if (v.cardShown) {
    for (size_t i = 0; i < 13; ++i) SetText(cardFields[i], v.card[i]);
    // The view has no text for this extra row, so it is emptied at each tick while the frame is
    // open. lblMsg222 and Lab_Msg are handled the same way.
    lblMsg22->clear();
  }
  fraCard->setVisible(v.cardShown);
  if (v.disCardShown) {
    for (size_t i = 0; i < 13; ++i) SetText(card2Fields[i], v.disCard[i]);
    lblMsg222->clear();
  }
  fraCard2->setVisible(v.disCardShown);
  if (v.moneyShown) {
    SetText(txti_Card, v.moneyCard);
    SetText(txti_Gum, v.moneyGum);
    SetText(txti_No, v.moneyNo);
    SetText(txti_Date, v.moneyDate);
    chkSaup->setChecked(v.moneySaup);
    Lab_Msg->clear();
  }
  fraMoney->setVisible(v.moneyShown);
  if (v.newSaleSeen) {
    // The voice program hears of the new sale once.
    settings_store::SaveSettings({{QStringLiteral("giSetWavStart"), QStringLiteral("1")},
                                  {QStringLiteral("giSetWavCard"), QStringLiteral("1")}});
  }
  // The view holds its own copies of the texts, so clearing the globals here does not change what
  // is still to be written below. The call is made at every tick, also when no frame has just
  // closed.
  if (source_) source_->Clear(v);
  SignPleaseFme->setVisible(v.signShown);
  SetText(lblOneMoa, v.oneMoa);
  QPalette p = lblOneMoa->palette();
  // Setting a palette costs a repaint, so it is done only when the colour really differs: blue for
  // a card key of 1, black otherwise.
  if (p.color(QPalette::WindowText) != v.oneMoaColor) {
    p.setColor(QPalette::WindowText, v.oneMoaColor);
    lblOneMoa->setPalette(p);
  }
  // The signature request can be open together with a payment or card frame in the same grid area;
  // raising it puts it on top.
  if (v.signShown) SignPleaseFme->raise();
}
