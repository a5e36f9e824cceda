// A window that closes hands the keyboard to the window below it on an X server without a
// window manager: run in a child on an Xvfb of its own, typed at through the X server.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdlib>

#include "../startup/xvfb_server.h"
#include "platform/dialogs.h"
#include "platform/x11_windows.h"

namespace {

constexpr char kChild[] = "ORVPOS_FOCUS_RETURN_CHILD";

xcb_window_t XFocus() {
  auto *x = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t *c = x->connection();
  xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  const xcb_window_t w = r ? r->focus : xcb_window_t(XCB_WINDOW_NONE);
  free(r);
  return w;
}

void Xdotool(const QStringList &args) {
  QProcess p;
  p.start(QStandardPaths::findExecutable("xdotool"), args);
  p.waitForFinished(30000);
}

// A window with one box, away from the corner the pointer rests in.
struct Window : QWidget {
  explicit Window(const QString &title, int x) {
    setWindowTitle(title);
    box = new QLineEdit(this);
    (new QVBoxLayout(this))->addWidget(box);
    setGeometry(x, 100, 300, 80);
  }
  void Open() {
    show();
    windowHandle()->requestActivate();
    box->setFocus();
  }
  QLineEdit *box;
};

}  // namespace

TEST(FocusReturn, TheWindowBelowTakesTheKeysWhenOneCloses) {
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
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FocusReturnChild.*"});
  ASSERT_TRUE(child.waitForFinished(240000));
  const QString out = QString::fromUtf8(child.readAll());
  server.kill();
  server.waitForFinished(10000);
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

TEST(FocusReturnChild, Run) {
  if (!qEnvironmentVariableIsSet(kChild)) GTEST_SKIP() << "run by the test above";
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  ASSERT_TRUE(orv::x11::WithoutWindowManager());
  orv::dialogs::InstallFocusReturn();
  // Keys go to the focus window alone, never to one under the pointer.
  Xdotool({"mousemove", "1023", "767"});

  Window first("first", 20), below("below", 360);
  for (Window *w : {&first, &below}) {
    w->Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
  auto typedReaches = [](Window &w, const QString &text) {
    const bool focused = QTest::qWaitFor([&] { return XFocus() == w.winId(); }, 20000);
    Xdotool({"type", "--delay", "60", text});
    return focused && QTest::qWaitFor([&] { return w.box->text().endsWith(text); }, 20000);
  };

  // A plain window shown over it and closed: the window last active before it, not the
  // first one, and its box.
  {
    Window over("over", 700);
    over.Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&over));
    over.close();
    EXPECT_TRUE(typedReaches(below, "ab")) << "X focus on " << XFocus();
  }
  // A modal form over it, closed.
  {
    Window modal("modal", 700);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&modal));
    modal.close();
    EXPECT_TRUE(typedReaches(below, "cd")) << "X focus on " << XFocus();
  }
  EXPECT_EQ(below.box->text(), "abcd");
}
