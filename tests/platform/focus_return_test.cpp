// A window that closes hands the keyboard to the window below it on an X server without a
// window manager: run in a child on an Xvfb of its own, typed at through the X server.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdlib>

#include "platform/dialogs.h"
#include "platform/x11_windows.h"
#include "xvfb_server.h"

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
  ORV_NEEDS_XVFB();
  orvtest::XvfbServer x;
  QByteArray said;
  ASSERT_TRUE(x.Start("1024x768", &said)) << "Xvfb: " << said.toStdString();
  const QString failed = x.RunChild(kChild, "FocusReturnChild.*");
  EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
}

TEST(FocusReturnChild, Run) {
  if (!qEnvironmentVariableIsSet(kChild)) GTEST_SKIP() << "run by the test above";
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  ASSERT_TRUE(orv::x11::WithoutWindowManager());
  orv::dialogs::InstallFocusReturn();
  // Keys go to the focus window alone, never to one under the pointer.
  orvtest::Xdotool({"mousemove", "1023", "767"});

  Window first("first", 20), below("below", 360);
  for (Window *w : {&first, &below}) {
    w->Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
  auto typedReaches = [](Window &w, const QString &text) {
    const bool focused = QTest::qWaitFor([&] { return XFocus() == w.winId(); }, 20000);
    orvtest::Xdotool({"type", "--delay", "60", text});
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
