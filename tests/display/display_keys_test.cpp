// The customer display never takes the keyboard from the cashier's window, on an X server
// without a window manager: not when it opens full screen, not when someone touches it. Run
// in a child on an Xvfb of its own, typed at through the X server.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdlib>

#include "xvfb_server.h"
#include "display/frmDisplay.h"
#include "platform/dialogs.h"
#include "platform/x11_windows.h"

namespace {

constexpr char kChild[] = "ORVPOS_DISPLAY_KEYS_CHILD";

struct NoSale : orv::display::DisplaySource {
  orv::display::DisplayInputs Read() const override { return {}; }
  void Clear(const orv::display::DisplayView &) override {}
};

xcb_window_t XFocus() {
  xcb_connection_t *c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  const xcb_window_t w = r ? r->focus : xcb_window_t(XCB_WINDOW_NONE);
  free(r);
  return w;
}

// Whether a press reached a widget of the window.
struct Touched : QObject {
  explicit Touched(QWidget &window) : window_(window) {}
  bool eventFilter(QObject *o, QEvent *e) override {
    auto *w = qobject_cast<QWidget *>(o);
    if (e->type() == QEvent::MouseButtonPress && w && w->window() == &window_) pressed = true;
    return false;
  }
  bool pressed = false;

 private:
  QWidget &window_;
};

}  // namespace

TEST(DisplayKeys, TheCashiersWindowKeepsTheKeyboard) {
  if (qEnvironmentVariableIsSet(kChild)) GTEST_SKIP() << "the child's own run";
  ORV_NEEDS_XVFB();
  orvtest::XvfbServer x;
  QByteArray said;
  ASSERT_TRUE(x.Start("1024x768", &said)) << "Xvfb: " << said.toStdString();
  const QString failed = x.RunChild(kChild, "DisplayKeysChild.*");
  EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
}

TEST(DisplayKeysChild, Run) {
  if (!qEnvironmentVariableIsSet(kChild)) GTEST_SKIP() << "run by the test above";
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  ASSERT_TRUE(orv::x11::WithoutWindowManager());
  orv::dialogs::InstallFocusReturn();
  orvtest::Xdotool({"mousemove", "1023", "767"});

  QWidget cashier;
  cashier.setWindowTitle("cashier");
  auto *box = new QLineEdit(&cashier);
  (new QVBoxLayout(&cashier))->addWidget(box);
  cashier.setGeometry(20, 100, 300, 80);
  cashier.show();
  cashier.windowHandle()->requestActivate();
  box->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&cashier));

  auto typedReaches = [&](const QString &text) {
    orvtest::Xdotool({"type", "--delay", "60", text});
    return QTest::qWaitFor([&] { return box->text().endsWith(text); }, 20000);
  };

  // On the one screen here, so that it lies over the cashier's window as well.
  frmDisplay shown(std::make_unique<NoSale>());
  shown.ShowOn(QGuiApplication::primaryScreen());
  // Exposed once mapped, by when an activation asked for at the show has reached the server.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
  EXPECT_EQ(XFocus(), cashier.winId());
  EXPECT_TRUE(typedReaches("ab")) << "X focus on " << XFocus();

  // A touch on the customer's monitor; a window that takes the keys on a click has asked
  // for them by the time the press reaches it.
  Touched touched(shown);
  qApp->installEventFilter(&touched);
  orvtest::Xdotool({"mousemove", "600", "500", "click", "1"});
  orvtest::Xdotool({"mousemove", "1023", "767"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return touched.pressed; }, 20000));
  EXPECT_TRUE(typedReaches("cd")) << "X focus on " << XFocus();
  EXPECT_FALSE(shown.isActiveWindow());
  EXPECT_EQ(box->text(), "abcd");
}
