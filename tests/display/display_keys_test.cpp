// The customer display never takes the keyboard from the cashier's window, on an X server
// without a window manager: not when it opens full screen, not when someone touches it. Run
// in a child on an Xvfb of its own, typed at through the X server.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdlib>

#include "../startup/xvfb_server.h"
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

void Xdotool(const QStringList &args) {
  QProcess p;
  p.start(QStandardPaths::findExecutable("xdotool"), args);
  p.waitForFinished(30000);
}

}  // namespace

TEST(DisplayKeys, TheCashiersWindowKeepsTheKeyboard) {
  if (qEnvironmentVariableIsSet(kChild)) GTEST_SKIP() << "the child's own run";
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  if (xvfb.isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
    if (!qEnvironmentVariableIsEmpty("CI"))
      FAIL() << "Xvfb or xdotool missing: scripts/install-deps.sh installs them";
    GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh installs them)";
  }
  QProcess server;
  QByteArray said;
  const QString display = orvtest::StartXvfb(server, xvfb, "1024x768x24", &said);
  ASSERT_FALSE(display.isEmpty()) << "Xvfb: " << said.toStdString();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChild, "1");
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", display);
  env.remove("WAYLAND_DISPLAY");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DisplayKeysChild.*"});
  ASSERT_TRUE(child.waitForFinished(240000));
  const QString out = QString::fromUtf8(child.readAll());
  server.kill();
  server.waitForFinished(10000);
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

TEST(DisplayKeysChild, Run) {
  if (!qEnvironmentVariableIsSet(kChild)) GTEST_SKIP() << "run by the test above";
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  ASSERT_TRUE(orv::x11::WithoutWindowManager());
  orv::dialogs::InstallFocusReturn();
  Xdotool({"mousemove", "1023", "767"});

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
    Xdotool({"type", "--delay", "60", text});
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
  Xdotool({"mousemove", "600", "500", "click", "1"});
  Xdotool({"mousemove", "1023", "767"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return touched.pressed; }, 20000));
  EXPECT_TRUE(typedReaches("cd")) << "X focus on " << XFocus();
  EXPECT_FALSE(shown.isActiveWindow());
  EXPECT_EQ(box->text(), "abcd");
}
