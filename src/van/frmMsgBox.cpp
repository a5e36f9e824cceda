/*
 * Shows one message in a modal window and brings it to the front every second until it is closed.
 * ShowCardMsgBox puts the title and text into two globals and the constructor copies them into the
 * window, so they must be set before the window is built. giMsgBoxOpen is 1 from the constructor
 * until the window closes, and meanwhile a further call of ShowCardMsgBox returns at once. The
 * button, Enter and Esc end in accept(), which runs done() and with it stops the timer and clears
 * the flag.
 */
#include "van/frmMsgBox.h"

#include <QApplication>
#include <QFont>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/widget_colors.h"
#include "van/card_state.h"

QString gsMsgBoxTitle;
QString gsMsgBoxText;


frmMsgBox::frmMsgBox(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMsgBox"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // 5295 x 3855 twips at 15 twips a pixel.
  setFixedSize(353, 257);
  orv::colors::SetBack(this, orv::colors::Rgb(192, 192, 255));
  QFont bold;
  bold.setBold(true);
  bold.setPointSizeF(14.25);
  MeMsgLbl = new QLabel(this);
  MeMsgLbl->setObjectName(QStringLiteral("MeMsgLbl"));
  MeMsgLbl->setGeometry(16, 12, 321, 231 - 12 - 30);
  MeMsgLbl->setWordWrap(true);
  MeMsgLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  MeMsgLbl->setFont(bold);
  MeMsgLbl->setAutoFillBackground(true);
  orv::colors::SetBack(MeMsgLbl, orv::colors::Rgb(224, 224, 224));
  MeCloseCmd = new QPushButton(QStringLiteral("닫기"), this);
  MeCloseCmd->setObjectName(QStringLiteral("MeCloseCmd"));
  MeCloseCmd->setGeometry(278, 206, 57, 35);
  MeCloseCmd->setFont(bold);
  MeCloseCmd->setAutoDefault(false);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  connect(MeCloseCmd, &QPushButton::clicked, this, [this] { MeCloseCmd_Click(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  // Enter and Esc close the window whichever control has the focus.
  orv::formkeys::InstallKeyPreview(this, {[this](int &key, int) {
                                            if (key == orv::keys::vbKeyReturn ||
                                                key == orv::keys::vbKeyEscape) {
                                              key = 0;
                                              MeCloseCmd_Click();
                                            }
                                          },
                                          {},
                                          {}});

  giMsgBoxOpen = 1;
  Timer1->setInterval(1000);
  Timer1->start();
  setWindowTitle(gsMsgBoxTitle);
  MeMsgLbl->setText(gsMsgBoxText);
  // A message longer than the window was made for widens it, then lengthens it, within a
  // 1024x768 screen, so that no line of it is cut off.
  if (MeMsgLbl->heightForWidth(MeMsgLbl->width()) > MeMsgLbl->height()) {
    // The label starts 189 pixels high (231 - 12 - 30). At width 600 the text gets 568 pixels
    // across and at most 632 down, so the window never grows past 700. A text 300 high gives a
    // window of 368 with the button at y 324, 12 below the text.
    const int width = 600;
    const int text = std::min(MeMsgLbl->heightForWidth(width - 32), 700 - 12 - 56);
    setFixedSize(width, std::max(257, 12 + text + 56));
    MeMsgLbl->setGeometry(16, 12, width - 32, text);
    MeCloseCmd->move(width - 75, 12 + text + 12);
  }
  arrow_.emplace();
  MeCloseCmd->setFocus(Qt::OtherFocusReason);
}

frmMsgBox::~frmMsgBox() {
  giMsgBoxOpen = 0;
}

void frmMsgBox::MeCloseCmd_Click() { accept(); }

void frmMsgBox::Timer1_Timer() {
  // The timer already runs from the constructor, so a tick may come while the window is not on
  // screen; it must not activate or click anything then.
  if (!isVisible()) return;
  raise();
  activateWindow();
  // A pointer resting on the close button closes the window; elsewhere nothing happens.
  orv::mouse::MouseLeftClick(*this);
}

void frmMsgBox::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) return MeCloseCmd_Click();
  QDialog::keyPressEvent(event);
}

// The title bar's close button arrives here. QDialog::closeEvent then rejects a visible dialog, so
// done() runs as well; stopping the timer and clearing the flag twice does no harm.
void frmMsgBox::closeEvent(QCloseEvent *event) {
  Timer1->stop();
  giMsgBoxOpen = 0;
  QDialog::closeEvent(event);
}

void frmMsgBox::done(int r) {
  Timer1->stop();
  giMsgBoxOpen = 0;
  arrow_.reset();
  QDialog::done(r);
}

void ShowCardMsgBox(QWidget *parent, const QString &title, const QString &text) {
  // A message that comes while another is open is dropped, not queued: the caller gets control
  // back without its text having been shown.
  if (giMsgBoxOpen != 0) return;
  gsMsgBoxTitle = title;
  gsMsgBoxText = text;
  frmMsgBox form(parent);
  orv::dialogs::ShowModal(form);
}
