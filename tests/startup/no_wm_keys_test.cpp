// The program itself on an X server without a window manager, typed at through the X
// server as a keyboard types: after a chooser closes, the sale screen must hold the X
// input focus, or the next codes go nowhere.
#include <QDate>
#include <QLineEdit>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <functional>

#include "core/dates.h"
#include "core/values.h"
#include "login_fixture.h"
#include "xvfb_server.h"

using namespace orv;

using orvtest::WaitFor;

namespace {

class NoWindowManagerTest : public orvtest::LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    xvfb_ = QStandardPaths::findExecutable("Xvfb");
    xdotool_ = QStandardPaths::findExecutable("xdotool");
    if (xvfb_.isEmpty() || xdotool_.isEmpty()) {
      if (!qEnvironmentVariableIsEmpty("CI"))
        FAIL() << "Xvfb or xdotool missing: scripts/install-deps.sh installs them";
      GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh installs them)";
    }
    MakeDemo();
    // A password of one key: the box selects its text when it takes the focus, and a key
    // typed before that happens would be replaced by the next one.
    for (const char *file : {"main.db", "pos.db"}) {
      db::Connection c;
      c.Open(db::BuildConnectionText("", "SQLite", "", "", dir_->filePath(file)));
      c.Execute("Update LogOn Set LogPwd = '7' Where LogID = '1'");
      c.Close();
    }

    QByteArray said;
    display_ = orvtest::StartXvfb(server_, xvfb_, "1280x1024x24", &said);
    ASSERT_FALSE(display_.isEmpty()) << "Xvfb: " << said.toStdString();
  }

  void TearDown() override {
    for (QProcess *p : {&program_, &server_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->kill();
      p->waitForFinished(10000);
    }
    LoginTest::TearDown();
  }

  // xdotool's answer, trimmed; empty when it failed (a search that found nothing).
  QString X(const QStringList &args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    p.setProcessEnvironment(env);
    p.start(xdotool_, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
  QString Window(const QString &titlePattern) {
    return X({"search", "--name", titlePattern}).section('\n', 0, 0);
  }
  QString Focus() { return X({"getwindowfocus"}); }
  // Waits until a window of that title is there and holds the keyboard; its id.
  QString FocusedWindow(const QString &titlePattern, int seconds) {
    QString id;
    WaitFor([&] { return !(id = Window(titlePattern)).isEmpty() && Focus() == id; }, seconds);
    return Focus() == id ? id : QString();
  }
  void Type(const QString &text) { X({"type", "--delay", "60", text}); }
  void Key(const QString &key) { X({"key", key}); }

  // Goods lines of that goods key rung up today, as the event log has them.
  int LinesOf(int gdsKey) {
    const QDate d = QDate::currentDate();
    const QString sql = "Select Count(*) From PosLogs" + FmtYyMm(int16_t(d.year()), int16_t(d.month())) +
                        " Where PlgSel = 1 And PlgText1 Like '" + QString::number(gdsKey) + ",%'";
    try {
      db::Connection c;
      c.Open(db::BuildConnectionText("", "SQLite", "", "", dir_->filePath("main.db")));
      const int n = int(NzCur(c.OpenRecordset(sql).Field(0)).RoundToInt());
      c.Close();
      return n;
    } catch (const db::DbError &) {
      return -1;  // the program is writing, or has not made the month's table yet
    }
  }
  bool RingsUp(int gdsKey, int before) {
    return WaitFor([&] { return LinesOf(gdsKey) > std::max(before, 0); }, 60);
  }

  std::string Log() {
    QFile f(dir_->filePath("program.err"));
    f.open(QIODevice::ReadOnly);
    return "program: " + f.readAll().right(2000).toStdString();
  }

  QString xvfb_, xdotool_, display_;
  QProcess server_, program_;
};

}  // namespace

// Hot key q opens the pack chooser, code 1015 the hot-key list: each time the pick rings
// up, the sale screen holds the keyboard again and the next scanned code rings up too.
TEST_F(NoWindowManagerTest, CodesRingUpAfterAChooserCloses) {
  // The mouse rests away from the windows: keys reach only the window with the focus.
  X({"mousemove", "1279", "1023"});
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ORVPOS_HOME", dir_->path());
  env.insert("ORVPOS_SHARE", ORVPOS_SOURCE_DATA);
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", display_);
  env.insert("HOME", dir_->path());
  env.remove("WAYLAND_DISPLAY");
  program_.setProcessEnvironment(env);
  program_.setStandardOutputFile(QProcess::nullDevice());
  program_.setStandardErrorFile(dir_->filePath("program.err"));
  program_.start(ORVPOS_PROGRAM, {});
  ASSERT_TRUE(program_.waitForStarted(30000));

  ASSERT_FALSE(FocusedWindow("^로그인$", 120).isEmpty()) << Log();
  Key("F1");  // online
  Type("1");
  Key("Return");
  Type("7");
  Key("Return");
  const QString sale = FocusedWindow("^POS 판매", 180);
  ASSERT_FALSE(sale.isEmpty()) << "the sale screen has the keyboard after the login; " << Log();

  const struct {
    const char *keys, *chooser;
    int picked;  // the goods the chooser's first entry rings up
  } cases[] = {{"q", "^단축키 선택 작업", 1}, {"1015\r", "^단축키선택작업$", 5}};
  const int coke = 3;  // 8801094013007
  for (const auto &c : cases) {
    SCOPED_TRACE(c.chooser);
    const int picked = LinesOf(c.picked), cokes = LinesOf(coke);
    const QString keys = QString::fromLatin1(c.keys);
    Type(keys.chopped(keys.endsWith('\r') ? 1 : 0));
    if (keys.endsWith('\r')) Key("Return");
    const QString chooser = FocusedWindow(c.chooser, 60);
    ASSERT_FALSE(chooser.isEmpty()) << Log();
    Key("Return");
    ASSERT_TRUE(WaitFor([&] { return Window(c.chooser).isEmpty(); }, 60)) << "the chooser closes";
    ASSERT_TRUE(RingsUp(c.picked, picked)) << Log();

    EXPECT_TRUE(WaitFor([&] { return Focus() == sale; }, 30))
        << "X input focus on " << Focus().toStdString() << ", not the sale screen "
        << sale.toStdString();
    Type("8801094013007");
    Key("Return");
    EXPECT_TRUE(RingsUp(coke, cokes)) << "the code typed after the chooser; " << Log();
  }
}
