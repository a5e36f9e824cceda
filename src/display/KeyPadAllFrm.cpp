/*
 * Lays out an on-screen keyboard as a fixed grid of key caps and turns taps into text. Two things
 * move together: han.HanKeySeq, the keys tapped so far, and the text box that shows them.
 * Character keys append to both directly, while jamo keys and backspace change the sequence and
 * then rebuild the whole box from its composition. OK and cancel store the result before they
 * close the dialog, because the opener reads it afterwards. An event filter on the box adds the
 * behaviour for a hardware keyboard.
 */
#include "display/KeyPadAllFrm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "core/text_format.h"
#include "platform/colors.h"

using namespace orv;
using orv::display::KeyCap;

namespace {

// The form's grid: 8 rows of 16 keys, 46 × 44 pixels apart, below the text box.
constexpr int kLeft = 6, kTop = 42, kStepX = 46, kStepY = 44, kKeyW = 45, kKeyH = 43;
// A key sequence position is a 16-bit number in the keyboard's arithmetic.
constexpr int kMaxKeys = 32767;

const QColor kLetters(0, 0, 0), kDigits(0, 128, 128), kSymbols(128, 0, 128),
    kJamo(0, 128, 0), kEdit(0, 0, 255);

// The position in this string is the jamo's index everywhere in the form: HanKey receives it,
// KeyHanLbl is ordered by it and the row tables below hold it. Reordering the string means
// changing those tables too; index 8, for example, is ㄱ and stands fourth in kHanRow7.
constexpr char16_t kHan[] = u"ㅃㅉㄸㄲㅆㅂㅈㄷㄱㅅㅁㄴㅇㄹㅎㅋㅌㅊㅍㅒㅖㅛㅕㅑㅐㅔㅗㅓㅏㅣㅠㅜㅡ";

// ch is what a tap types; name becomes the cap's object name and has no effect on the text, so
// KeyAndLbl types @ and KeyAmpLbl types &.
struct Sym {
  int row, col;
  const char *name;
  char16_t ch;
};
// Symbols and the blank, where they stand (rows and columns from 1).
constexpr Sym kSyms[] = {
    {1, 13, "KeySpcLbl", u' '},   {2, 13, "KeyWonLbl", u'\\'},  {3, 13, "KeyColLbl", u':'},
    {3, 14, "KeyScolLbl", u';'},  {3, 15, "KeyULLbl", u'_'},    {3, 16, "KeyVirLbl", u'|'},
    {4, 13, "KeyLpLbl", u'('},    {4, 14, "KeyRpLbl", u')'},    {4, 15, "KeyLessLbl", u'<'},
    {4, 16, "KeyGreatLbl", u'>'}, {5, 5, "KeyGraveLbl", u'`'},  {5, 6, "KeyTildeLbl", u'~'},
    {5, 7, "KeyExcLbl", u'!'},    {5, 8, "KeyAndLbl", u'@'},    {5, 9, "KeySharpLbl", u'#'},
    {5, 10, "KeyDolLbl", u'$'},   {5, 11, "KeyCircumLbl", u'^'}, {5, 12, "KeyAmpLbl", u'&'},
    {5, 16, "KeyPlusLbl", u'+'},  {6, 16, "KeyMinusLbl", u'-'}, {7, 16, "KeyAstLbl", u'*'},
    {8, 10, "KeyCommaLbl", u','}, {8, 11, "KeyDotLbl", u'.'},   {8, 12, "KeyQuestLbl", u'?'},
    {8, 14, "KeyPerLbl", u'%'},   {8, 15, "KeyEqlLbl", u'='},   {8, 16, "KeySlashLbl", u'/'},
};

// Jamo index by row and column: row 6 ㅃ ㅉ ㄸ ㄲ ㅆ ㅛ ㅕ ㅑ ㅐ ㅔ ㅒ ㅖ, row 7 ㅂ ㅈ ㄷ ㄱ ㅅ ㅗ ㅓ ㅏ ㅣ ㅠ ㅜ ㅡ,
// row 8 ㅁ ㄴ ㅇ ㄹ ㅎ ㅋ ㅌ ㅊ ㅍ.
constexpr int kHanRow6[] = {0, 1, 2, 3, 4, 21, 22, 23, 24, 25, 19, 20};
constexpr int kHanRow7[] = {5, 6, 7, 8, 9, 26, 27, 28, 29, 30, 31, 32};
constexpr int kHanRow8[] = {10, 11, 12, 13, 14, 15, 16, 17, 18};

// Changes the Base role alone, which a line edit paints behind its text; the other palette colours
// stay as they were.
void SetEditBack(QWidget *w, long bgr) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, colors::FromBgr(bgr));
  w->setPalette(p);
}

}  // namespace

// ---------------------------------------------------------------------------- key caps

KeyCap::KeyCap(const QString &caption, QWidget *parent) : QLabel(caption, parent) {
  setAlignment(Qt::AlignCenter);
  setFocusPolicy(Qt::NoFocus);
  // A label does not paint its Window colour by itself; without this the grey set in key() would
  // not show.
  setAutoFillBackground(true);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setLineWidth(2);
}

// Accepting the press keeps the mouse with this cap, so the release comes here. An ignored press
// would pass on to the dialog and the tap would be lost.
void KeyCap::mousePressEvent(QMouseEvent *event) { event->accept(); }

void KeyCap::mouseDoubleClickEvent(QMouseEvent *event) {
  // Not a press of its own: the release that follows is the second tap.
  secondTap_ = true;
  event->accept();
}

void KeyCap::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
  const bool second = secondTap_;
  // Cleared before the checks below, so a second tap that ends outside the cap cannot turn the
  // next single tap into a double one.
  secondTap_ = false;
  // Sliding off the cap before letting go cancels the tap.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  if (second) {
    if (this->second) this->second();
  } else if (tap) {
    tap();
  }
}

// ---------------------------------------------------------------------------- the form

KeyPadAllFrm::KeyPadAllFrm(QWidget *parent) : QDialog(parent) {
  setObjectName("KeyPadAllFrm");
  setWindowTitle(QStringLiteral("숫자 문자 입력"));
  // Fits the grid: the last column ends at 6 + 15 × 46 + 45 = 741 and the last row at 42 + 7 × 44
  // + 43 = 393.
  setFixedSize(746, 399);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 0, 0));
  setPalette(pal);

  KeyGumTxt = new QLineEdit(this);
  KeyGumTxt->setObjectName("KeyGumTxt");
  KeyGumTxt->setGeometry(6, 6, 734, 32);
  QFont f = KeyGumTxt->font();
  f.setPixelSize(22);
  f.setBold(true);
  KeyGumTxt->setFont(f);
  SetEditBack(KeyGumTxt, colors::kWhite);
  KeyGumTxt->installEventFilter(this);

  const QString upper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  for (int i = 0; i < 26; ++i) {
    // Rows 1-2: A-L, M-X; row 5: Y, Z. Rows 3-4: a-l, m-x; row 5: y, z.
    const int row = i < 12 ? 1 : i < 24 ? 2 : 5;
    // N is i = 13: row 2, column 13 % 12 + 1 = 2. Z is i = 25: row 5, column 2.
    const int col = i < 24 ? i % 12 + 1 : i - 23;
    const QChar up = upper[i], low = up.toLower();
    const QString stem = QString(up);
    key(row, col, "Key" + stem + "hLbl", up, kLetters)->tap = [this, up] { CharKey(up); };
    // The small letter stands two rows below its capital, so n is at row 4, column 2. Y and Z
    // share row 5 with y and z, which move two columns right instead: z is at column 4.
    key(row + (row == 5 ? 0 : 2), row == 5 ? col + 2 : col, "Key" + stem + "Lbl", low, kLetters)
        ->tap = [this, low] { CharKey(low); };
  }
  for (int d = 0; d <= 9; ++d) {
    // 7 8 9 / 4 5 6 / 1 2 3 in columns 13-15 of rows 5-7; 0 in row 8.
    const int row = d == 0 ? 8 : 7 - (d - 1) / 3;
    // For d = 5 the row is 7 - 4 / 3 = 6 and the column 13 + 4 % 3 = 14, the middle of the block.
    const int col = d == 0 ? 13 : 13 + (d - 1) % 3;
    const QChar ch('0' + d);
    key(row, col, QString("Key%1Lbl").arg(d), ch, kDigits)->tap = [this, ch] { CharKey(ch); };
  }
  for (const Sym &s : kSyms) {
    const QChar ch(s.ch);
    key(s.row, s.col, s.name, ch == ' ' ? QString() : QString(ch), kSymbols)->tap = [this, ch] {
      CharKey(ch);
    };
  }
  // A character key's second tap types it again.
  for (KeyCap *k : findChildren<KeyCap *>()) k->second = k->tap;

  // The caps from here on are made after the loop that copies tap to second, so a quick double tap
  // on a jamo, clear, OK or cancel acts once. Backspace sets its own second below. Moving that
  // loop down would make jamo repeat.
  KeyHanLbl.resize(33);
  auto han = [this](int row, const int *idx, int n) {
    for (int c = 0; c < n; ++c) {
      const int i = idx[c];
      KeyCap *k = key(row, c + 1, QString("KeyHanLbl_%1").arg(i), QString(QChar(kHan[i])), kJamo);
      k->tap = [this, i] { HanKey(i); };
      KeyHanLbl[i] = k;
    }
  };
  han(6, kHanRow6, 12);
  han(7, kHanRow7, 12);
  han(8, kHanRow8, 9);

  KeyBsLbl = key(1, 14, "KeyBsLbl", QStringLiteral("←"), kEdit);
  KeyBsLbl->tap = KeyBsLbl->second = [this] { KeyBs_Click(); };
  KeyDelLbl = key(2, 14, "KeyDelLbl", QStringLiteral("ⓒ"), kEdit);
  KeyDelLbl->tap = [this] { KeyDel_Click(); };
  KeyEnterLbl = key(1, 15, "KeyEnterLbl", QStringLiteral("✔ 확인"), QColor(0, 0, 0));
  KeyEnterLbl->tap = [this] { KeyEnter_Click(); };
  KeyExitLbl = key(2, 15, "KeyExitLbl", QStringLiteral("✖ 취소"), QColor(0, 0, 0));
  KeyExitLbl->tap = [this] { KeyExit_Click(); };
  for (KeyCap *k : {KeyEnterLbl, KeyExitLbl}) {
    // Two key widths and the one-pixel gap: 91 pixels, covering columns 15 and 16, which the
    // symbol table leaves free in rows 1 and 2.
    k->resize(2 * kKeyW + 1, kKeyH);
    QFont kf = k->font();
    kf.setPixelSize(16);
    k->setFont(kf);
  }

  Form_Load();
}

// Rows and columns count from 1: (1, 1) lands at pixel (6, 42) and (8, 16) at (696, 350). The form
// is the cap's parent and deletes it.
KeyCap *KeyPadAllFrm::key(int row, int col, const QString &name, const QString &caption,
                          const QColor &color) {
  auto *k = new KeyCap(caption, this);
  k->setObjectName(name);
  k->setGeometry(kLeft + (col - 1) * kStepX, kTop + (row - 1) * kStepY, kKeyW, kKeyH);
  QFont f = k->font();
  f.setPixelSize(24);
  f.setBold(true);
  k->setFont(f);
  QPalette p = k->palette();
  p.setColor(QPalette::Window, QColor(236, 236, 236));
  p.setColor(QPalette::WindowText, color);
  k->setPalette(p);
  return k;
}

void KeyPadAllFrm::Form_Load() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  // Starts an empty key sequence, so nothing tapped earlier is composed into the new text.
  han.HanKeySeq.clear();
  han.LoadHangulTable(display::HangulTablePath());
  keyPadOk_ = 0;
  keyPadText_.clear();
}

void KeyPadAllFrm::MoveCaretEnd() { KeyGumTxt->setCursorPosition(int(KeyGumTxt->text().size())); }

// Appends without recomposing, since a plain character does not change the syllables before it. It
// must still enter the sequence, or the next jamo or backspace would rebuild the box without it.
void KeyPadAllFrm::CharKey(QChar ch) {
  if (han.HanKeySeq.size() >= kMaxKeys) return;
  han.HanKeySeq += ch;
  KeyGumTxt->setText(KeyGumTxt->text() + ch);
  MoveCaretEnd();
  KeyGumTxt->setFocus();
}

// Replaces the whole box with what the sequence composes to; text that is not in HanKeySeq does
// not survive this.
void KeyPadAllFrm::showComposed() {
  KeyGumTxt->setText(han.ComposeHangul());
  MoveCaretEnd();
  KeyGumTxt->setFocus();
}

void KeyPadAllFrm::HanKey(int index) {
  // The index check keeps the read of kHan within its 33 jamo; a full sequence ignores the tap.
  if (index < 0 || index > 32 || han.HanKeySeq.size() >= kMaxKeys) return;
  han.HanKeySeq += QChar(kHan[index]);
  showComposed();
}

// Takes back one key, not one shown character: after ㄱ ㅏ ㄴ the sequence is ㄱ ㅏ, and the syllable
// is composed again from those two. With an empty sequence nothing is chopped.
void KeyPadAllFrm::KeyBs_Click() {
  if (!han.HanKeySeq.isEmpty()) han.HanKeySeq.chop(1);
  showComposed();
}

void KeyPadAllFrm::KeyDel_Click() {
  // Both must go: with the sequence left in place, the next jamo would bring the old text back.
  han.HanKeySeq.clear();
  KeyGumTxt->clear();
  MoveCaretEnd();
  KeyGumTxt->setFocus();
}

void KeyPadAllFrm::KeyEnter_Click() {
  MoveCaretEnd();
  keyPadOk_ = 1;
  // Reads the box rather than the sequence, so characters typed on a hardware keyboard are part of
  // the result.
  keyPadText_ = SqlText(KeyGumTxt->text(), 0);
  accept();
}

void KeyPadAllFrm::KeyExit_Click() {
  keyPadOk_ = 0;
  keyPadText_.clear();
  reject();
}

// Returning true swallows the event before the text box sees it; the remaining cases fall through
// to the normal handling after the colour or caret is set.
bool KeyPadAllFrm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == KeyGumTxt) {
    switch (event->type()) {
      case QEvent::FocusIn:
        SetEditBack(KeyGumTxt, colors::Rgb(255, 255, 128));
        MoveCaretEnd();
        break;
      case QEvent::FocusOut:
        MoveCaretEnd();
        SetEditBack(KeyGumTxt, colors::kWhite);
        break;
      case QEvent::KeyPress: {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Escape) break;  // the form's
        // Down confirms just as Enter does. The key is consumed, so the dialog does not handle it
        // a second time.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
          KeyEnter_Click();
          return true;
        }
        if (k == Qt::Key_Up) return true;
        break;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void KeyPadAllFrm::keyPressEvent(QKeyEvent *event) {
  // Esc closes with the results of the opening (0 and "").
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}
