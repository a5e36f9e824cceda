// The controls of the sale screen and where they sit.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QValidator>
#include <QtMath>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "sale/frmMain.h"

namespace {

// Number cells take what their column may hold; the program writes past the editor.
class NumberRangeValidator : public QValidator {
 public:
  // Both bounds count as allowed. SetUpNumberEditors passes the cell's editor as parent, so the
  // validator is deleted together with the editor it serves.
  NumberRangeValidator(double lo, double hi, QObject *parent)
      : QValidator(parent), lo_(lo), hi_(hi) {}
  // A line edit drops a keystroke that makes the text Invalid but lets Intermediate stand while
  // typing goes on. With -9999 to 9999, "-" is Intermediate, "-12" Acceptable and "12000" Invalid,
  // so its last zero never gets in. The text is judged on a trimmed copy; the input itself is left
  // as typed.
  State validate(QString &input, int &) const override {
    static const QRegularExpression shape(QStringLiteral("^-?\\d*(\\.\\d*)?$"));
    const QString t = input.trimmed();
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String(".")) return Intermediate;
    if (!shape.match(t).hasMatch()) return Invalid;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Reached by "-.", which fits the shape but is not a number yet: it must stay typeable on the
    // way to "-.5".
    if (!ok) return Intermediate;
    // A half-typed number is held to the same range, which works because the ranges in use span
    // zero: dropping digits from a good number keeps it inside. A range of 10 to 99 could not be
    // typed into, since the "1" of "15" would already be Invalid.
    return (v >= lo_ && v <= hi_) ? Acceptable : Invalid;
  }

 private:
  double lo_, hi_;
};

// A value that must not widen the window: as much of the text as the label's width holds,
// ending in "…". The label asks for its whole text and takes less when the row is full.
class ElidingLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // A plain QLabel's minimum is its whole text, which a layout passes on to the window. Here the
  // minimum is capped at two syllables and the ellipsis plus the frame, while a shorter text keeps
  // its own smaller width. sizeHint stays QLabel's, so the full text shows where there is room.
  QSize minimumSizeHint() const override {
    QSize s = QLabel::minimumSizeHint();
    s.setWidth(qMin(s.width(), fontMetrics().horizontalAdvance(QStringLiteral("가나…")) + 2 * frameWidth()));
    return s;
  }

 protected:
  // Replaces QLabel's painting altogether, so the frame has to be drawn here too. The shortening
  // is worked out afresh at each paint from the current width; text() keeps the whole value for
  // code that reads it back.
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    drawFrame(&p);
    // contentsRect already leaves out the frame, but not QLabel's own margin, which is taken off
    // on all four sides.
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
  }
};

// A long hint that takes the width its panel has: lines break at spaces, and inside a run
// of text without one where the run is longer than the line.
class WrappingLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Without this a layout would not ask for heightForWidth, since QLabel turns that on for its own
  // word wrap, which is not used here.
  bool hasHeightForWidth() const override { return true; }
  // Measures on a throwaway document prepared by the same LayOut that paintEvent uses, so the
  // height reserved matches the lines drawn. The frame is taken off before wrapping and added back
  // after: with a 1-pixel frame and a width of 200 the text wraps at 198, and a text height of
  // 30.2 gives 31 + 2 = 33.
  int heightForWidth(int width) const override {
    QTextDocument d;
    LayOut(d, width - 2 * frameWidth());
    return qCeil(d.size().height()) + 2 * frameWidth();
  }
  // Four syllables by one line, whatever the text, so a long hint cannot push its panel wider. The
  // height really needed comes from heightForWidth once the layout has settled the width.
  QSize minimumSizeHint() const override {
    return {fontMetrics().horizontalAdvance(QStringLiteral("가나다라")), fontMetrics().height()};
  }
  // The preferred width is a fixed twenty syllables rather than the text's length; the height is
  // what the text takes when wrapped to that width.
  QSize sizeHint() const override {
    const int width = fontMetrics().horizontalAdvance(QString(20, QChar(u'가')));
    return {width, heightForWidth(width)};
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect();
    QTextDocument d;
    LayOut(d, r.width());
    // The document draws from its own origin, so the painter is moved inside the frame first. The
    // frame must be drawn before the move, and the clip below is in the moved coordinates, hence
    // its start at 0, 0.
    p.translate(r.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // A document draws its default text in the palette's Text colour, while a label uses its
    // foreground role. Copying the one into the other keeps a colour set on the label in force.
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    context.clip = QRectF(0, 0, r.width(), r.height());
    d.documentLayout()->draw(&p, context);
  }

 private:
  // Shared by measuring and painting: a setting changed in just one of them would cut the last
  // line or leave a gap. The document's built-in margin is set to zero because the callers account
  // for the frame themselves.
  void LayOut(QTextDocument &d, int width) const {
    d.setDefaultFont(font());
    d.setDocumentMargin(0);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    d.setDefaultTextOption(option);
    d.setPlainText(text());
    // A negative text width means "no wrapping" to QTextDocument, so a label squeezed to nothing
    // still wraps, at one pixel.
    d.setTextWidth(qMax(width, 1));
  }
};

}  // namespace

// Makes the controls first and the layouts last, all owned by the form through Qt's parents. It
// has to run before SetUpNumberEditors, which uses the grid's table, and before SetUpGridKeys,
// which puts filters on PanDcTxt and looks for lblWait in the finished layout. The scanner object
// must exist already, as its timer is borrowed below.
void frmMain::BuildControls() {
  auto label = [this](const char *name, const QString &caption = {}) {
    auto *l = new QLabel(caption, this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  auto valueLabel = [this](const char *name) {
    QLabel *l = new ElidingLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  auto button = [this](const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog a focused auto-default button answers Enter, the key that enters codes and
    // starts payment in the grid.
    b->setAutoDefault(false);
    return b;
  };
  auto check = [this](const char *name, const QString &caption) {
    auto *c = new QCheckBox(caption, this);
    c->setObjectName(QString::fromLatin1(name));
    return c;
  };
  auto frame = [this](const char *name, QWidget *parent) {
    auto *f = new QFrame(parent ? parent : this);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
  };
  auto lineEdit = [this](const char *name, QWidget *parent) {
    auto *e = new QLineEdit(parent ? parent : this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };

  // ---- heading
  Image1 = label("Image1", QStringLiteral("ORV POS"));
  Image1->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e79;"));
  lblSaName = label("lblSaName");
  txtPosNo = lineEdit("txtPosNo", this);
  txtPosNo->setReadOnly(true);
  txtPosNo->setFixedWidth(40);
  lblLine = label("lblLine");
  lblLine->setAutoFillBackground(true);
  lblVan = label("lblVan", QStringLiteral("?"));
  lblSaleDate = label("lblSaleDate");
  dtpWrkDate = new QDateEdit(this);
  dtpWrkDate->setObjectName(QStringLiteral("dtpWrkDate"));
  dtpWrkDate->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
  dtpWrkDate->setCalendarPopup(true);
  dtpWrkDate->setEnabled(false);
  cmdDateSet = button("cmdDateSet", QStringLiteral("변경"));
  lblNow = label("lblNow", QStringLiteral("0000-00-00"));
  lblTime = label("lblTime", QStringLiteral("00:00:00"));
  lblDate = label("lblDate", QStringLiteral("Ver 0000.00.00"));
  // The sizes are relative to the form's font: 9 points gives 13 here and 23 for the total. The
  // font must be sized in points, because pointSize() returns -1 for one sized in pixels.
  QFont big = font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  for (QLabel *l : {lblSaName, lblLine}) l->setFont(big);

  // ---- sale grid
  vaSpread1 = new orv::Grid(this);
  vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
  vaSpread1->SetMaxCols(kSaleGridCols);
  // Entry i heads column i + 1, since the grid counts columns from 1: DC, the sixth, is column 6.
  // The order must match the Col constants used to read and write cells, so a column put in
  // between moves both.
  static const char16_t *const kHeaders[kSaleGridCols] = {
      u"바코드",   u"상품명 & 규격", u"수량",     u"단가",     u"금액",       u"DC",
      u"구분",     u"GdsKey",        u"면세구분", u"묶음No",   u"CmsNo",      u"Cms구분(9)",
      u"단종구분", u"재고제외",      u"점수제외", u"할인제외", u"",           u"GdsNo",
      u"공병금액", u"행사가격",      u"행사구분", u"멀티카드No"};
  for (int c = 1; c <= kSaleGridCols; ++c)
    vaSpread1->SetColHeaderText(c, QString::fromUtf16(kHeaders[c - 1]));
  static const double kWidths[] = {15, 30, 6, 10, 11, 4, 5};
  for (int c = 1; c <= 7; ++c) vaSpread1->SetColWidth(c, kWidths[c - 1]);
  for (int c : {ColQty, ColPrice, ColAmt}) vaSpread1->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  // A 13-digit barcode must show whole: digits are wider than the font's average letter.
  QTableWidget *table = vaSpread1->table();
  // Measures thirteen digits and a hyphen in the table's real font, with 16 pixels of slack.
  // Digits 7 pixels wide and a hyphen of 4 give 91 + 4 + 16 = 111.
  const int codeWidth = table->fontMetrics().horizontalAdvance(QStringLiteral("8801234567890-")) + 16;
  // The column is widened, never narrowed. QTableWidget counts columns from 0 and the Grid from 1,
  // hence the - 1.
  if (table->columnWidth(ColCode - 1) < codeWidth) table->setColumnWidth(ColCode - 1, codeWidth);
  // A stretched last section would compete with the name column for the spare width.
  table->horizontalHeader()->setStretchLastSection(false);
  // The name takes the room the other columns leave.
  table->horizontalHeader()->setSectionResizeMode(ColName - 1, QHeaderView::Stretch);

  // Put in no layout below, so it takes no room on the screen.
  vaSpread2 = new orv::Grid(this);
  vaSpread2->setObjectName(QStringLiteral("vaSpread2"));
  vaSpread2->hide();

  // ---- totals
  Label7 = label("Label7", QStringLiteral("합계"));
  // More than a display: CheckChitSum reads this text back and compares it with the sum of the
  // amount column, and refuses the payment if they differ. The text must therefore stay a readable
  // amount.
  lblHabGum = label("lblHabGum", QStringLiteral("0"));
  QFont huge = font();
  huge.setPointSize(huge.pointSize() + 14);
  huge.setBold(true);
  lblHabGum->setFont(huge);
  lblHabGum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // This label's caption is also state. KeyTail and vaSpread1_KeyPress compare it with the caption
  // given above: on a sale without goods lines, any other text makes them leave the sums alone, so
  // the last sale's change stays visible. Changing the caption here means changing it there.
  Label7->setFont(big);
  // PayHandOff takes the sale's total count from this text after removing the commas.
  lblSuSum = label("lblSuSum", QStringLiteral("0"));
  lblDCSum = label("lblDCSum", QStringLiteral("0"));
  lblKongSum = label("lblKongSum", QStringLiteral("0"));
  lblNtxSum = label("lblNtxSum", QStringLiteral("0"));
  lblBugaSum = label("lblBugaSum", QStringLiteral("0"));
  lblSuHab = label("lblSuHab");
  for (QLabel *l : {lblSuSum, lblDCSum, lblKongSum, lblNtxSum, lblBugaSum, lblSuHab})
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // ---- price kinds and status
  lblD = label("lblD", QStringLiteral("기본"));
  lblA = label("lblA", QStringLiteral("A"));
  lblB = label("lblB", QStringLiteral("B"));
  lblC = label("lblC", QStringLiteral("C"));
  lblSA = label("lblSA", QStringLiteral("특A"));
  lblSB = label("lblSB", QStringLiteral("특B"));
  lblSC = label("lblSC", QStringLiteral("특C"));
  lblJI = label("lblJI", QStringLiteral("지정"));
  for (QLabel *l : {lblD, lblA, lblB, lblC, lblSA, lblSB, lblSC, lblJI}) {
    // A label normally lets the form show through; filling is what makes a background colour set
    // in its palette visible.
    l->setAutoFillBackground(true);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(34);
    l->setFrameShape(QFrame::Panel);
  }
  lblWait = label("lblWait", QStringLiteral("대기"));
  lblCard = label("lblCard", QStringLiteral("카드"));
  lblOiip = label("lblOiip", QStringLiteral("외입"));
  lblBdl = label("lblBdl", QStringLiteral("배달"));
  for (QLabel *l : {lblWait, lblCard, lblOiip, lblBdl}) {
    l->setAutoFillBackground(true);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setMinimumWidth(34);
  }
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setMinimumWidth(140);

  // ---- partner
  txtTrsNo = lineEdit("txtTrsNo", this);
  txtTrsNo->setFixedWidth(80);
  txtTrsNo->setAutoFillBackground(true);
  TrsHelpCmd = button("TrsHelpCmd", QStringLiteral("?"));
  TrsHelpCmd->setFixedWidth(28);
  lblTrsName = label("lblTrsName");
  lblTrsPsn = label("lblTrsPsn");
  frmTrsMast = frame("frmTrsMast", this);
  lblTrsMisu = new QLabel(frmTrsMast);
  lblTrsMisu->setObjectName(QStringLiteral("lblTrsMisu"));
  {
    auto *l = new QHBoxLayout(frmTrsMast);
    l->setContentsMargins(4, 0, 4, 0);
    l->addWidget(new QLabel(QStringLiteral("미수"), frmTrsMast));
    l->addWidget(lblTrsMisu);
  }
  frmTrsMast->hide();

  // ---- the boxes that share one place
  fraPlace = new QWidget(this);
  fraPlace->setObjectName(QStringLiteral("fraPlace"));
  // A plain grid whose boxes share one cell, not a stacked layout: showing one box hides no other,
  // so visibility is set box by box. fraTrs is the one left visible at the start.
  auto *place = new QGridLayout(fraPlace);
  place->setContentsMargins(0, 0, 0, 0);
  fraTrs = frame("fraTrs", fraPlace);
  txtTcdNo = lineEdit("txtTcdNo", fraTrs);
  {
    auto *l = new QHBoxLayout(fraTrs);
    l->addWidget(new QLabel(QStringLiteral("거래처코드"), fraTrs));
    l->addWidget(txtTcdNo);
  }
  fraCST = frame("fraCST", fraPlace);
  txtCstNo = lineEdit("txtCstNo", fraCST);
  CstSeekLbl = new WrappingLabel(fraCST);
  CstSeekLbl->setObjectName(QStringLiteral("CstSeekLbl"));
  CstSeekLbl->setTextFormat(Qt::PlainText);
  {
    auto *l = new QVBoxLayout(fraCST);
    // Two to a row, the caption beside the box: five in one row would make the column of
    // the totals, and the window, wider than the screen.
    auto *opts = new QGridLayout;
    static const char16_t *const kOpt[] = {u"바코드F1", u"고객명F2", u"전화번호F3", u"핸드폰F4",
                                           u"고객번호F5"};
    // The array is used from 1, matching F1 to F5 in the captions; element 0 is not set here.
    // Option 4 lands in row 1, column 1 and option 5 in row 2, column 0. Sharing fraCST as parent
    // makes the buttons exclude one another.
    for (int i = 1; i <= 5; ++i) {
      CstSeltOpt[i] = new QRadioButton(QString::fromUtf16(kOpt[i - 1]), fraCST);
      CstSeltOpt[i]->setObjectName(QStringLiteral("CstSeltOpt%1").arg(i));
      opts->addWidget(CstSeltOpt[i], (i - 1) / 2, (i - 1) % 2);
    }
    auto *box = new QHBoxLayout;
    box->addWidget(new QLabel(QStringLiteral("고객 검색"), fraCST));
    box->addWidget(txtCstNo);
    l->addLayout(box);
    l->addLayout(opts);
    l->addWidget(CstSeekLbl);
  }
  fraCST->hide();
  fraNumber = frame("fraNumber", fraPlace);
  txtNumber = lineEdit("txtNumber", fraNumber);
  orv::dialogs::SetPasswordEcho(*txtNumber);
  {
    auto *l = new QHBoxLayout(fraNumber);
    l->addWidget(new QLabel(QStringLiteral("비밀번호"), fraNumber));
    l->addWidget(txtNumber);
  }
  fraNumber->hide();
  fraOneMoa = frame("fraOneMoa", fraPlace);
  fraOneMoa->hide();
  // The box shown on top covers the others of the place.
  for (QFrame *f : {fraTrs, fraCST, fraNumber, fraOneMoa}) {
    f->setAutoFillBackground(true);
    // Widgets created later lie above their earlier siblings, so fraTrs, made first, is covered by
    // whichever box is shown, unless something raises it.
    place->addWidget(f, 0, 0);
  }

  // ---- toggles and commands
  cmdPrint = button("cmdPrint", QStringLiteral("영수증"));
  cmdCoin = button("cmdCoin", QStringLiteral("동 전"));
  cmdHalin = button("cmdHalin", QStringLiteral("할 인"));
  chkDanga = check("chkDanga", QStringLiteral("단가고정"));
  chkMisuNotPrn = check("chkMisuNotPrn", QStringLiteral("미수 미출력"));
  chkPrintBar = check("chkPrintBar", QStringLiteral("영수증 바코드"));
  chkCstAll = check("chkCstAll", QStringLiteral("전체"));
  chkCstAll->hide();
  cmdOIPrnSu = button("cmdOIPrnSu", QStringLiteral("외상영수증"));
  lblOIPrnSu = label("lblOIPrnSu", QStringLiteral("0"));
  CmdCC = button("CmdCC", QStringLiteral("CC"));
  cmdRebuild = button("cmdRebuild", QStringLiteral("데이타재전송"));
  cmdTerMinate = button("cmdTerMinate", QStringLiteral("영업마감"));
  // Esc on an empty sale sends the focus here for its F1: the cashier must see it arrive.
  cmdTerMinate->setStyleSheet(QStringLiteral(
      "QPushButton:focus { border: 3px solid #1f4e79; border-radius: 3px; padding: 2px 8px; }"));
  cmdTrsMast = button("cmdTrsMast", QStringLiteral("원장보기"));
  Command4 = button("Command4", QStringLiteral("합계금액"));
  Command1 = button("Command1", QStringLiteral("판매보기"));
  cmdHelp = button("cmdHelp", QStringLiteral("?"));
  cmdExit = button("cmdExit", QStringLiteral("종 료"));
  for (QPushButton *b : {cmdPrint, cmdCoin, cmdHalin}) b->setAutoFillBackground(true);

  TotPointLbl = label("TotPointLbl", QStringLiteral("통합포인트오프라인"));
  // A hidden widget takes no space in a layout, so the row of price kinds stays closed up until
  // this one is shown.
  TotPointLbl->hide();
  CstCcCmd = button("CstCcCmd", QStringLiteral("통합고객(00)"));
  CstCcCmd->hide();
  CstCcLbl = label("CstCcLbl", QStringLiteral("0000.00.00"));
  CstCcLbl->hide();
  OneMoaCmd = button("OneMoaCmd", QStringLiteral("O"));
  OneMoaCmd->setFixedWidth(28);
  OneMoaNoLbl = valueLabel("OneMoaNoLbl");
  OneMoaNameLbl = valueLabel("OneMoaNameLbl");
  OneMoaPointLbl = valueLabel("OneMoaPointLbl");
  lblPosSpeedWait = label("lblPosSpeedWait", QStringLiteral("빠른대기"));
  lblPosSpeedWait->hide();

  // ---- overlays
  PanDeltFme = frame("PanDeltFme", this);
  // The overlays belong to no layout: they keep the size given here and lie over other controls,
  // which would show through without a filled background.
  PanDeltFme->setAutoFillBackground(true);
  PosWaitMsgLbl = new QLabel(PanDeltFme);
  PosWaitMsgLbl->setObjectName(QStringLiteral("PosWaitMsgLbl"));
  {
    auto *l = new QVBoxLayout(PanDeltFme);
    l->addWidget(new QLabel(QStringLiteral("과거판매삭제"), PanDeltFme));
    l->addWidget(PosWaitMsgLbl);
  }
  PanDeltFme->resize(320, 90);
  PanDeltFme->hide();

  fraHelp = frame("fraHelp", this);
  fraHelp->setAutoFillBackground(true);
  txtHelp = new QPlainTextEdit(fraHelp);
  txtHelp->setObjectName(QStringLiteral("txtHelp"));
  txtHelp->setReadOnly(true);
  // Left empty here; SetUpGridKeys writes giZerdoAllDc into it and routes its keys and focus
  // changes to the form's PanDcTxt handlers.
  PanDcTxt = new QLineEdit(fraHelp);
  PanDcTxt->setObjectName(QStringLiteral("PanDcTxt"));
  PanDcTxt->setFixedWidth(60);
  CardTaxFme = new QGroupBox(QStringLiteral("카드승인(세액)"), fraHelp);
  CardTaxFme->setObjectName(QStringLiteral("CardTaxFme"));
  // The three choices exclude one another through their common parent, the group box. None is
  // checked here.
  CardTax0Opt = new QRadioButton(QStringLiteral("없음"), CardTaxFme);
  CardTax0Opt->setObjectName(QStringLiteral("CardTax0Opt"));
  CardTax1Opt = new QRadioButton(QStringLiteral("100%"), CardTaxFme);
  CardTax1Opt->setObjectName(QStringLiteral("CardTax1Opt"));
  CardTax2Opt = new QRadioButton(QStringLiteral("50%"), CardTaxFme);
  CardTax2Opt->setObjectName(QStringLiteral("CardTax2Opt"));
  {
    auto *l = new QHBoxLayout(CardTaxFme);
    for (QRadioButton *r : {CardTax0Opt, CardTax1Opt, CardTax2Opt}) l->addWidget(r);
  }
  fraExitCmd = new QPushButton(QStringLiteral("X"), fraHelp);
  fraExitCmd->setObjectName(QStringLiteral("fraExitCmd"));
  fraExitCmd->setAutoDefault(false);
  {
    auto *l = new QVBoxLayout(fraHelp);
    auto *head = new QHBoxLayout;
    head->addStretch();
    head->addWidget(fraExitCmd);
    l->addLayout(head);
    l->addWidget(txtHelp, 1);
    auto *dc = new QHBoxLayout;
    dc->addWidget(new QLabel(QStringLiteral("전체할인율         %"), fraHelp));
    dc->addWidget(PanDcTxt);
    dc->addStretch();
    l->addLayout(dc);
    l->addWidget(CardTaxFme);
  }
  // 8685 × 6900 twips.
  fraHelp->resize(6900 / 15, 8685 / 15);
  fraHelp->hide();

  // ---- timers
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  // The scanner's own timer under a second name, not a new one: stopping it through either pointer
  // stops the same timer.
  tmrScan = scanner->tmrScan;

  // ---- layout
  auto *head = new QHBoxLayout;
  head->addWidget(Image1);
  head->addSpacing(12);
  head->addWidget(lblSaName);
  head->addWidget(new QLabel(QStringLiteral("POS"), this));
  head->addWidget(txtPosNo);
  head->addWidget(lblLine);
  head->addWidget(lblVan);
  head->addStretch();
  head->addWidget(lblSaleDate);
  head->addWidget(dtpWrkDate);
  head->addWidget(cmdDateSet);
  head->addWidget(lblNow);
  head->addWidget(lblTime);
  head->addWidget(lblDate);

  auto *partner = new QHBoxLayout;
  partner->addWidget(new QLabel(QStringLiteral("거래처"), this));
  partner->addWidget(txtTrsNo);
  partner->addWidget(TrsHelpCmd);
  partner->addWidget(lblTrsName);
  partner->addWidget(lblTrsPsn);
  partner->addWidget(frmTrsMast);
  partner->addStretch();
  // SetUpGridKeys searches the form's layouts for lblWait and inserts the return mark in front of
  // it. That works only while lblWait sits directly in a box layout; in a grid layout the mark
  // would not be placed.
  for (QLabel *l : {lblWait, lblCard, lblOiip, lblBdl}) partner->addWidget(l);

  auto *kinds = new QHBoxLayout;
  for (QLabel *l : {lblD, lblA, lblB, lblC, lblSA, lblSB, lblSC, lblJI}) kinds->addWidget(l);
  kinds->addWidget(Combo1);
  kinds->addStretch();
  kinds->addWidget(lblPosSpeedWait);
  kinds->addWidget(TotPointLbl);
  kinds->addWidget(CstCcCmd);
  kinds->addWidget(CstCcLbl);
  kinds->addWidget(chkCstAll);

  // A row of its own: beside the price kinds a member's number, name and points would
  // widen the window past the screen.
  auto *oneMoa = new QHBoxLayout;
  // Spare width gathers on the left. When there is none, the three value labels shorten their text
  // instead of widening the row.
  oneMoa->addStretch();
  oneMoa->addWidget(OneMoaCmd);
  oneMoa->addWidget(new QLabel(QStringLiteral("원 모 아 :"), this));
  oneMoa->addWidget(OneMoaNoLbl);
  oneMoa->addWidget(new QLabel(QStringLiteral("고 객 명 :"), this));
  oneMoa->addWidget(OneMoaNameLbl);
  oneMoa->addWidget(new QLabel(QStringLiteral("포 인 트 :"), this));
  oneMoa->addWidget(OneMoaPointLbl);

  auto *left = new QVBoxLayout;
  left->addWidget(vaSpread1, 1);
  left->addLayout(partner);
  left->addLayout(kinds);
  left->addLayout(oneMoa);

  auto *sums = new QFormLayout;
  sums->addRow(QStringLiteral("수량"), lblSuSum);
  sums->addRow(QStringLiteral("할인"), lblDCSum);
  sums->addRow(QStringLiteral("공급가"), lblKongSum);
  sums->addRow(QStringLiteral("면세"), lblNtxSum);
  sums->addRow(QStringLiteral("부가세"), lblBugaSum);
  sums->addRow(QStringLiteral("총수량"), lblSuHab);
  // The paid sale's total and card amount, under the sums until the next sale's first line.
  auto *paid = frame("CashTerminateFme", nullptr);
  {
    auto *f = new QFormLayout(paid);
    // No member points to these labels or their frame, so the object names are the handle for
    // finding them later and must not change.
    for (const char *name : {"CashTerminateHabLbl", "CashTerminateCardLbl"}) {
      auto *l = new QLabel(paid);
      l->setObjectName(QString::fromLatin1(name));
      l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // Room for nine digits with sign and commas, so the column does not shift when an amount
      // such as -12,345,000 arrives.
      l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("-000,000,000")));
      f->addRow(qstrcmp(name, "CashTerminateHabLbl") == 0 ? QStringLiteral("결제")
                                                          : QStringLiteral("카드"),
                l);
    }
  }
  paid->hide();
  // The chit the screen rewrites or gives back, under the total: its panel fills it.
  fraCwt = frame("fraCwt", nullptr);
  fraCwt->hide();
  auto *right = new QVBoxLayout;
  right->addWidget(Label7);
  right->addWidget(lblHabGum);
  right->addWidget(fraCwt);
  right->addLayout(sums);
  right->addWidget(paid);
  right->addWidget(fraPlace);
  right->addStretch();

  auto *middle = new QHBoxLayout;
  // Spare width is shared 3 to 1: of 1200 pixels about 900 go to the grid's side and 300 to the
  // totals, unless a minimum width demands more.
  middle->addLayout(left, 3);
  middle->addLayout(right, 1);

  auto *toggles = new QHBoxLayout;
  // The list type is spelled out because buttons, check boxes and a label are mixed, and no common
  // element type can be deduced from them.
  for (QWidget *w : std::initializer_list<QWidget *>{cmdPrint, cmdCoin, cmdHalin, chkDanga,
                                                     chkMisuNotPrn, chkPrintBar, cmdOIPrnSu,
                                                     lblOIPrnSu})
    toggles->addWidget(w);
  toggles->addStretch();
  toggles->addWidget(CmdCC);
  toggles->addWidget(cmdRebuild);
  auto *commands = new QHBoxLayout;
  commands->addWidget(cmdTerMinate);
  commands->addWidget(cmdTrsMast);
  commands->addStretch();
  for (QPushButton *b : {Command4, Command1, cmdExit, cmdHelp}) commands->addWidget(b);

  // Installing this layout on the form is what connects the rows built above: addLayout hands each
  // over to its parent layout. The stretch on the middle row gives the grid the spare height.
  auto *root = new QVBoxLayout(this);
  root->addLayout(head);
  root->addLayout(middle, 1);
  root->addLayout(toggles);
  root->addLayout(commands);
}

void frmMain::SetUpNumberEditors() {
  // Static, so the lambda can use the table after this function has returned. Each range spans
  // zero, as NumberRangeValidator needs for half-typed numbers, and the bounds are small enough
  // for a double to hold exactly.
  static const struct {
    int col;
    double lo, hi;
  } kRanges[] = {{ColQty, -9999, 9999},
                 {ColPrice, -99999999, 99999999},
                 {ColAmt, -9999999999999.0, 9999999999999.0}};
  auto *table = vaSpread1->table();
  // The grid's editors are line edits made on demand: each gets its column's range when it
  // takes the focus.
  connect(qApp, &QApplication::focusChanged, this, [table](QWidget *, QWidget *now) {
    // The signal comes for focus changes in the whole application, and with a null widget when the
    // focus leaves it; the cast turns that, and other kinds of widget, into null.
    auto *edit = qobject_cast<QLineEdit *>(now);
    // An editor that gets the focus again keeps the validator it has. The viewport test leaves out
    // line edits elsewhere on the form, such as txtTrsNo.
    if (!edit || edit->validator() || !table->viewport()->isAncestorOf(edit)) return;
    // The editor does not know its cell, so the column is taken from the table's current cell,
    // plus 1 to match the Col constants.
    const int col = table->currentColumn() + 1;
    // A quantity editor gets -9999 to 9999 and so refuses 10000. A column not listed, such as the
    // barcode's, matches nothing and stays unrestricted.
    for (const auto &r : kRanges)
      if (r.col == col) edit->setValidator(new NumberRangeValidator(r.lo, r.hi, edit));
  });
}
