// Closing other programs' windows by title on X11: run in a child under a virtual X
// server, with windows made on a connection of their own.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "core/helpers.h"
#include "xvfb_server.h"

namespace {

// Tells the two runs of this program apart: the first test skips itself when it is set, the second
// when it is not, so the child does not start another child.
constexpr char kX11Child[] = "ORVPOS_X11_CHILD";

// The 0 lets the server create the name if it is unknown. The reply is allocated by xcb and must
// be freed; without a reply the result is XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t *c, const char *name) {
  auto *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(r);
  return a;
}

// Makes a window that announces WM_DELETE_WINDOW, so it can be asked to close by a message, which
// the test then reads from the connection.
xcb_window_t TitledWindow(xcb_connection_t *c, xcb_screen_t *s, const char *title) {
  const xcb_window_t w = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, 0, 0, 100, 50, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual, 0, nullptr);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      uint32_t(strlen(title)), title);
  const xcb_atom_t del = Atom(c, "WM_DELETE_WINDOW");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, "WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1,
                      &del);
  xcb_map_window(c, w);
  return w;
}

}  // namespace

TEST(X11Windows, ClosesOtherProgramsWindowsWhoseTitleHoldsTheText) {
  if (qEnvironmentVariableIsSet(kX11Child)) GTEST_SKIP() << "the child's own run";
  ORV_NEEDS_XVFB();
  orvtest::XvfbServer x;
  QByteArray said;
  ASSERT_TRUE(x.Start("1024x768", &said)) << "Xvfb: " << said.toStdString();
  // The child runs only the test below; the returned text is empty when it passed.
  const QString failed = x.RunChild(kX11Child, "X11WindowsChild.*", 60);
  EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
}

TEST(X11WindowsChild, Run) {
  if (!qEnvironmentVariableIsSet(kX11Child)) GTEST_SKIP() << "run by the test above";
  // A connection apart from Qt's makes these windows look like another program's.
  xcb_connection_t *c = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(c), 0);
  xcb_screen_t *s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t hit = TitledWindow(c, s, "x TeamViewer.exe y");
  // Differs only in case, so it must not match.
  const xcb_window_t miss = TitledWindow(c, s, "teamviewer.exe");
  // The last map request is still queued here and must be sent before the windows can be found.
  xcb_flush(c);
  QWidget ours;
  ours.setWindowTitle("our TeamViewer.exe");
  ours.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ours));

  CloseWindowByTitle("TeamViewer.exe");
  EXPECT_FALSE(ours.isVisible());
  QList<xcb_window_t> asked;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 1000) {
    while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
      // The mask drops the bit that marks events sent by another client.
      if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
        asked << reinterpret_cast<xcb_client_message_event_t *>(e)->window;
      free(e);
    }
    if (!asked.isEmpty()) break;
    QTest::qWait(20);
  }
  EXPECT_EQ(asked, QList<xcb_window_t>{hit});
  EXPECT_FALSE(asked.contains(miss));
  xcb_disconnect(c);
}
