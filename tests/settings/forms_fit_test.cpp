// The settings screens and the connection settings form on a 1024 × 768 screen: the whole
// window with room for a title bar, every control inside it, every caption whole and the
// boxes wide enough for what they hold.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include "platform/dialogs.h"
#include "settings/frmConfig.h"
#include "settings/frmSetup.h"
#include "settings_fixture.h"
#include "startup/frmDBSet.h"

using orvtest::SettingsFormTest;

// The checks run in a child of this program whose offscreen screen is 1024 × 768.
TEST(SettingsFormsFit, OnA1024By768Screen) {
  if (qEnvironmentVariableIsSet("ORVPOS_SCREEN_CHILD")) GTEST_SKIP() << "the child's own run";
  QString out;
  EXPECT_TRUE(orvtest::RunOnScreen(QSize(1024, 768), "SettingsFormsFitChild.*", 3, &out))
      << out.toStdString();
}

namespace {

// A window manager's title bar and frame take this much of the screen.
constexpr int kTitleBar = 32;
constexpr int kBorders = 8;

class SettingsFormsFitChild : public SettingsFormTest {
 protected:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("ORVPOS_SCREEN_CHILD")) GTEST_SKIP() << "run by the test above";
    SettingsFormTest::SetUp();
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
  }

  static void Show(QWidget &w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  static std::string Name(const QWidget *w) {
    const QString n = w->objectName();
    if (!n.isEmpty()) return n.toStdString();
    if (auto *l = qobject_cast<const QLabel *>(w)) return "label \"" + l->text().toStdString() + "\"";
    return w->metaObject()->className();
  }

  // minBox: the least width of the boxes named, in characters of the form's font.
  static void ExpectFits(const char *what, QWidget &w, const QList<QLineEdit *> &wideBoxes = {},
                         int minChars = 0) {
    SCOPED_TRACE(what);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // ORVPOS_TEST_SHOTS: a folder to look at the screens in.
    if (const QString shots = qEnvironmentVariable("ORVPOS_TEST_SHOTS"); !shots.isEmpty())
      w.grab().save(shots + "/" + what + ".png");
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w.frameGeometry()))
        << "window " << w.frameGeometry().width() << "×" << w.frameGeometry().height() << " on "
        << screen.width() << "×" << screen.height();
    EXPECT_LE(w.frameGeometry().height() + kTitleBar, screen.height()) << "no room for a title bar";
    EXPECT_LE(w.frameGeometry().width() + kBorders, screen.width()) << "no room for a frame";
    for (QWidget *c : w.findChildren<QWidget *>()) {
      if (!c->isVisibleTo(&w) || c->isWindow()) continue;
      const QRect at(c->mapTo(&w, QPoint(0, 0)), c->size());
      if (auto *list = qobject_cast<QComboBox *>(c)) {
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
          widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
        // The text, the arrow and the frame.
        EXPECT_GE(list->width(), widest + 24) << Name(c) << " is " << list->width() << " px";
      }
      if (!qobject_cast<QAbstractButton *>(c) && !qobject_cast<QLabel *>(c) &&
          !qobject_cast<QLineEdit *>(c) && !qobject_cast<QGroupBox *>(c) &&
          !qobject_cast<QComboBox *>(c))
        continue;
      EXPECT_TRUE(w.rect().contains(at)) << Name(c) << " at " << at.x() << "," << at.y() << " "
                                         << at.width() << "×" << at.height();
      if (auto *b = qobject_cast<QAbstractButton *>(c)) {
        // A push button's hint has a least width of the style's; the text is what counts.
        const int needs = qobject_cast<QPushButton *>(c)
                              ? b->fontMetrics().horizontalAdvance(b->text()) + 8
                              : b->sizeHint().width();
        EXPECT_GE(b->width(), needs) << Name(c) << " cuts \"" << b->text().toStdString() << "\"";
      } else if (auto *l = qobject_cast<QLabel *>(c); l && !l->wordWrap() && !l->text().contains('\n')) {
        EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()))
            << Name(c) << " cuts \"" << l->text().toStdString() << "\"";
      } else if (l) {
        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << Name(c) << " cuts lines";
      } else if (auto *g = qobject_cast<QGroupBox *>(c); g && !g->title().isEmpty()) {
        EXPECT_GE(g->width(), g->fontMetrics().horizontalAdvance(g->title()) + 16)
            << Name(c) << " cuts its title \"" << g->title().toStdString() << "\"";
      } else if (auto *e = qobject_cast<QLineEdit *>(c)) {
        // Every box shows at least a few characters, and the text it was given.
        const int chars = wideBoxes.contains(e) ? minChars : 3;
        const int least =
            std::max(e->fontMetrics().horizontalAdvance(QString(chars, '0')),
                     e->fontMetrics().horizontalAdvance(e->text()));
        EXPECT_GE(e->width() - 10, least) << Name(c) << " is " << e->width() << " px";
      }
    }
  }
};

TEST_F(SettingsFormsFitChild, FullSettingsScreen) {
  orv::dialogs::Script s;
  s.ExpectAllUsed(false);
  frmSetup f;
  Show(f);
  const QStringList paths = {"/dev/usb/lp0", "http://127.0.0.1:8080", "/opt/updater/update.sh",
                             "/opt/agent/agent", "/opt/teamviewer/tv", "/opt/tv13/setup.sh",
                             "/opt/zook/zook", "http://127.0.0.1:9090"};
  for (int i = 0; i < f.DeviceBoxes.size(); ++i) f.DeviceBoxes[i]->setText(paths.value(i));
  f.txtMainServer->setText("192.168.10.200,5432");
  f.txtMainDB->setText("orvmain");
  f.txtPosDB->setText("/srv/orvpos/pos.db");
  ExpectFits("settings", f, f.DeviceBoxes, 24);
  f.PrnPortLbl_Click();
  ASSERT_TRUE(f.PrnPortPnl->isVisible());
  ExpectFits("settings with the port panel", f, f.DeviceBoxes, 24);
  f.PrnPortLbl_Click();
  f.JangbiCmd_Click();
  ASSERT_TRUE(f.JangbiFme->isVisible());
  ExpectFits("settings with the device help", f, f.DeviceBoxes, 24);
  f.PrnPortLbl_Click();
  ExpectFits("settings with both panels", f, f.DeviceBoxes, 24);
}

TEST_F(SettingsFormsFitChild, ShortSettingsScreen) {
  orv::dialogs::Script s;
  s.ExpectAllUsed(false);
  frmConfig f;
  Show(f);
  ExpectFits("config", f);
}

TEST_F(SettingsFormsFitChild, ConnectionSettingsForm) {
  orv::dialogs::Script s;
  s.ExpectAllUsed(false);
  frmDBSet f;
  Show(f);
  f.txtMainDB->setText("/home/shop/orvpos/data/main.db");
  f.txtPosDB->setText("/home/shop/orvpos/data/pos.db");
  ExpectFits("dbset", f, {f.txtMainDB, f.txtPosDB}, 20);
}

}  // namespace
