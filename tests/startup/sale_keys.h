#pragma once
// Keys for the sale screen as the cashier presses them, for the demo walks.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "closing/frmTerminate.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "sale/frmMain.h"

namespace orvtest {

// Keys go where the focus is; a closed modal form may leave the window without one, and
// the cashier would click back into it.
inline QWidget *SaleFocus(frmMain *m) {
  if (!QApplication::focusWidget()) {
    QApplication::setActiveWindow(m);
    m->vaSpread1->setFocus();
  }
  return QApplication::focusWidget();
}
inline void SalePress(frmMain *m, Qt::Key key) {
  QTest::keyClick(SaleFocus(m), key);
  QApplication::processEvents();
}
inline void SaleType(frmMain *m, const QString &s) {
  for (QChar ch : s) QTest::keyClick(SaleFocus(m), ch.toLatin1());
}
inline void SaleEnter(frmMain *m, const QString &code) {
  SaleType(m, code);
  SalePress(m, Qt::Key_Return);
}

// The closing screen ("영업마감") opened from the sale screen with its figures read: there
// atClosing runs with a function that presses F7 (the report printed with the sections as
// set); then the screen closes unsaved.
inline void AtTheClosing(
    frmMain *m, orv::dialogs::Script &s,
    const std::function<void(orv::closing::frmTerminate &, const std::function<void()> &f7)> &atClosing) {
  s.OnForm("frmSelPrint", [](QWidget &w) {
    auto *print = w.findChild<QPushButton *>(QStringLiteral("cmdPrint"));
    ASSERT_NE(print, nullptr);
    QTest::mouseClick(print, Qt::LeftButton);
  });
  s.OnForm("frmTerminate", [atClosing](QWidget &w) {
    auto &t = static_cast<orv::closing::frmTerminate &>(w);
    t.Form_Activate();
    QApplication::processEvents();
    atClosing(t, [&w] {
      QWidget *at = QApplication::focusWidget();
      QTest::keyClick(at && at->window() == &w ? at : &w, Qt::Key_F7);
    });
    w.close();
  });
  m->cmdTerMinate->click();
}

}  // namespace orvtest
