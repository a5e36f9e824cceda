/*
 * Carries out small operations that screens and data routines share, on widgets, grids, recordsets
 * and amounts. Most functions stand alone; SizeMainForm works on the window that SetMainFormWindow
 * stored. For switching controls, TagIsOne, InsideCompound and KindOf decide which children take
 * part. EnableControls and DisableControls keep no record of earlier states, while ControlsOff
 * remembers what it turned off and restores just that.
 */
#include "core/helpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTableView>
#include <QApplication>
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QList>
#include <QMediaDevices>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSoundEffect>
#include <QTextEdit>
#include <QUrl>
#include <QWidget>

#include "core/daily_log.h"
#include "core/values.h"
#include "platform/colors.h"
#include "platform/event_wait.h"
#include "platform/grid.h"
#include "platform/x11_windows.h"

int OpenRs(orv::db::Connection &conn, orv::db::Recordset &rs, const QString &sql) {
  // Emptied first, so that a query that throws does not leave the rows of the one before in rs.
  rs = orv::db::Recordset();
  rs = conn.OpenRecordset(sql);
  const int n = rs.RecordCount();
  return n >= 1 ? n : 0;
}

void CloseRs(orv::db::Recordset &rs) {
  if (rs.IsOpen()) rs.Close();
  rs = orv::db::Recordset();
}

QString GetCellText(orv::Grid *grid, int row, int col) {
  grid->SetRow(row);
  grid->SetCol(col);
  return TrimBlanks(grid->Value());
}

void SetCellText(orv::Grid *grid, int row, int col, const QString &text) {
  grid->SetRow(row);
  grid->SetCol(col);
  grid->SetValue(text);
}

void ClearGrid(orv::Grid *grid) {
  grid->SetRow(1);
  grid->SetRow2(grid->MaxRows());
  grid->SetCol(1);
  grid->SetCol2(grid->MaxCols());
  // Block mode makes the following settings cover the rectangle from row 1, column 1 to the last
  // cell. It has to be off again before the cursor is placed, which concerns a single cell.
  grid->SetBlockMode(true);
  grid->SetAction(orv::Grid::kActionClearText);
  grid->SetLock(false);
  grid->SetBackColor(orv::colors::kWhite);
  grid->SetBlockMode(false);
  grid->SetRow(1);
  grid->SetCol(1);
  grid->SetAction(orv::Grid::kActionActiveCell);
}

namespace {

// The bytes run blue, green, red: 0xDDC9DE is red DE, green C9, blue DD.
constexpr long kOnColor = 0xDDC9DE;
constexpr long kOffColor = 0xD5DFCF;

// The tag is compared as a number, so "1", " 1 " and "1.0" count alike; a tag that is unset or not
// a number does not count.
bool TagIsOne(const QWidget *w) {
  const QVariant tag = w->property("Tag");
  if (!tag.isValid()) return false;
  bool ok = false;
  const double v = tag.toString().trimmed().toDouble(&ok);
  return ok && v == 1.0;
}

enum class WidgetKind { Other, TextBox, Button, Option, Grid };

// Parts of a compound control (the editor inside a spin box, date box or combo box, the
// table inside a grid) follow their control, which is never switched part by part.
bool InsideCompound(const QWidget *w, const QWidget *window) {
  // The climb stops before window itself, so a window that is one of these controls does not shut
  // out its own children.
  for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p) ||
        qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const orv::Grid *>(p))
      return true;
  return false;
}

// Check boxes, combo boxes and spin boxes end as Other and are therefore left alone by the
// switching.
WidgetKind KindOf(const QWidget *w) {
  if (qobject_cast<const orv::Grid *>(w) || qobject_cast<const QTableView *>(w)) return WidgetKind::Grid;
  if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
      qobject_cast<const QPlainTextEdit *>(w))
    return WidgetKind::TextBox;
  if (qobject_cast<const QPushButton *>(w)) return WidgetKind::Button;
  if (qobject_cast<const QRadioButton *>(w)) return WidgetKind::Option;
  return WidgetKind::Other;
}

void SwitchControls(QWidget *window, bool on) {
  if (!window) return;
  // Taken once: what the walk itself creates is not walked.
  const QList<QWidget *> controls = window->findChildren<QWidget *>();
  for (QWidget *w : controls) {
    if (TagIsOne(w) || InsideCompound(w, window)) continue;
    switch (KindOf(w)) {
      case WidgetKind::TextBox:
      case WidgetKind::Button:
      case WidgetKind::Grid:
        w->setEnabled(on);
        break;
      case WidgetKind::Option:
        if (on) w->setEnabled(true);
        break;
      case WidgetKind::Other:
        break;
    }
  }
}

// Becomes null by itself when the window is destroyed; SizeMainForm then does nothing.
QPointer<QWidget> g_mainForm;

}  // namespace

ControlsOff::ControlsOff(QWidget *window) {
  if (!window) return;
  for (QWidget *w : window->findChildren<QWidget *>()) {
    // WA_ForceDisabled is set on a widget that was disabled itself, not on one that is grey
    // through its parent. Skipping those keeps the destructor from opening a control the form
    // holds shut. It also lets two guards nest on one window: the inner one finds the controls
    // already off, records nothing and leaves the restoring to the outer one.
    if (TagIsOne(w) || InsideCompound(w, window) || w->testAttribute(Qt::WA_ForceDisabled)) continue;
    const WidgetKind k = KindOf(w);
    if (k != WidgetKind::TextBox && k != WidgetKind::Button && k != WidgetKind::Grid) continue;
    w->setEnabled(false);
    off_ << w;
  }
}

ControlsOff::~ControlsOff() {
  // A control deleted while the work ran has become null in the list and is passed over.
  for (const QPointer<QWidget> &w : off_)
    if (w) w->setEnabled(true);
}

void EnableControls(QWidget *window) { SwitchControls(window, true); }
void DisableControls(QWidget *window) { SwitchControls(window, false); }

void SetOnOffColor(QWidget *control, int16_t state) {
  if (!control) return;
  const bool on = state == 1;
  const QColor back = orv::colors::FromBgr(on ? kOnColor : kOffColor);
  QPalette pal = control->palette();
  if (qobject_cast<QPushButton *>(control)) {
    pal.setColor(QPalette::Button, back);
  } else {
    const QColor fore = on ? QColor(Qt::white) : QColor(Qt::black);
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Button, back);
    pal.setColor(QPalette::WindowText, fore);
    pal.setColor(QPalette::Text, fore);
    pal.setColor(QPalette::ButtonText, fore);
  }
  // A plain widget such as a label paints its Window colour only with this set.
  control->setAutoFillBackground(true);
  control->setPalette(pal);
}

void SetMainFormWindow(QWidget *window) { g_mainForm = window; }
QWidget *MainFormWindow() { return g_mainForm; }

void SizeMainForm(int16_t flag) {
  if (flag != 0) return;
  QWidget *w = g_mainForm;
  if (!w) return;
  QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  SizeMainFormFor(w, screen->size());
}

void SizeMainFormFor(QWidget *window, QSize screenPixels) {
  if (!window) return;
  // One side over the limit is enough; a screen of exactly 1024 × 768 gets the maximised window.
  if (screenPixels.width() > 1024 || screenPixels.height() > 768) {
    window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized |
                                                      Qt::WindowFullScreen));
    // 15480 / 15 is 1032 pixels, and 11200 / 15 is 746.67, rounded to 747.
    window->resize(qRound(15480.0 / kTwipsPerPixel), qRound(11200.0 / kTwipsPerPixel));
  } else {
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  }
}

void PlayWav(const QString &path) {
  if (path.isEmpty() || QMediaDevices::audioOutputs().isEmpty()) return;
  // Before the effect: its end may still signal.
  bool loaded = false, ended = false;
  QSoundEffect effect;
  QObject::connect(&effect, &QSoundEffect::statusChanged, [&] {
    if (effect.status() != QSoundEffect::Loading) loaded = true;
  });
  effect.setSource(QUrl::fromLocalFile(path));
  // Loading may already be over when setSource returns, and then there is nothing to wait for. Any
  // status but Loading sets loaded, an error too, so an unreadable file ends the wait early.
  if (effect.status() == QSoundEffect::Loading || effect.status() == QSoundEffect::Null)
    orv::events::RunUntil([&] { return loaded; }, 3000);
  if (effect.status() != QSoundEffect::Ready) return;
  QObject::connect(&effect, &QSoundEffect::playingChanged, [&] {
    if (!effect.isPlaying()) ended = true;
  });
  effect.play();
  // A wave longer than this is cut: the cashier must not wait on a broken device.
  orv::events::RunUntil([&] { return ended; }, 30000);
  effect.stop();
}

namespace {
void LogWindowWalkUnavailable(const QString &text) {
  // Failing to write the log must not turn closing a window into an error for the caller.
  try {
    WriteLog(0, QStringLiteral("other programs' windows cannot be closed here: ") + text);
  } catch (const std::exception &) {
  }
}
}  // namespace

void CloseWindowByTitle(const QString &text) {
  // Every title contains the empty text, so an empty one would match all windows.
  if (text.isEmpty()) return;
  // Guarded pointers, because closing one window can delete another that is still in the list.
  QList<QPointer<QWidget>> windows;
  for (QWidget *w : QApplication::topLevelWidgets()) windows.append(w);
  for (const QPointer<QWidget> &w : windows) {
    if (!w || !w->isWindow()) continue;
    if (w->windowTitle().contains(text, Qt::CaseSensitive)) w->close();
  }
  // Other programs' windows, where the display server lets us see them.
  QList<unsigned long> ours;
  // winId() would create a native window for a widget that has none, so just those already created
  // are asked. The list is taken afresh, since the closing above may have changed it.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->testAttribute(Qt::WA_WState_Created) && w->windowHandle())
      ours.append(static_cast<unsigned long>(w->winId()));
  if (orv::x11::CloseWindowsByTitle(text, ours) < 0)
    LogWindowWalkUnavailable(text);
}

bool CheckJuminNo(QString &number) {
  number = TrimBlanks(number);
  if (number.isEmpty()) return false;
  // The dash is looked for as the seventh character; one anywhere else stays and makes the length
  // test fail.
  if (number.size() >= 7 && number[6] == QLatin1Char('-')) number = number.left(6) + number.mid(7);
  if (number.size() != 13) return false;
  // A character that is not a digit counts 0.
  auto value = [&](int i) {
    const QChar c = number[i];
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
  };
  static const int kWeights[12] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += value(i) * kWeights[i];
  // With a sum of 128 the remainder is 7 and 11 - 7 gives 4, so the last digit must be 4.
  // Remainders 0 and 1 give 11 and 10, which the outer % 10 turns into 1 and 0.
  const int check = (11 - sum % 11) % 10;
  return check == value(12);
}

orv::Currency CalcVat(orv::Currency amount, int16_t half) {
  // The sum is done on the size and the sign put back at the end, so a returned amount gives
  // exactly the VAT of its sale, negated.
  const bool negative = amount.raw() < 0;
  const orv::Currency a = negative ? CurSub(orv::Currency(), amount, 1) : amount;
  // Raw values carry four decimals: 11000 is 1.1 and 5000 is 0.5. For 10000 won the net is
  // 9090.9091; adding a half and dropping the fraction makes the supply 9091 and the VAT 909.
  // Halved, that is 454.
  const orv::Currency net = CurDiv(a, orv::Currency::FromRaw(11000), 1);  // a / 1.1
  const orv::Currency supply = CurAdd(net, orv::Currency::FromRaw(5000), 0);
  orv::Currency vat = CurSub(a, supply, 0);
  if (half == 1) vat = CurDiv(vat, orv::Currency::Won(2), 0);
  return negative ? CurSub(orv::Currency(), vat, 1) : vat;
}
