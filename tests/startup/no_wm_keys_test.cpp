// The program itself on an X server without a window manager, typed at through the X
// server as a keyboard types: after a chooser closes, the sale screen must hold the X
// input focus, or the next codes go nowhere.
#include <QDate>
#include <QSize>
#include <QTcpServer>
#include <QLineEdit>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

#include "../van/sim_process.h"
#include "chit/card_money.h"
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
    ORV_NEEDS_XVFB();
    MakeDemo();
    // A password of one key: the box selects its text when it takes the focus, and a key
    // typed before that happens would be replaced by the next one.
    for (const char *file : {"main.db", "pos.db"}) {
      db::Connection c;
      c.Open(db::BuildConnectionText("", "SQLite", "", "", dir_->filePath(file)));
      c.Execute("Update LogOn Set LogPwd = '7' Where LogID = '1'");
      c.Close();
    }
  }

  // The program on a screen of that size ("1280x1024") of its own, the pointer in its corner:
  // keys reach only the window with the focus.
  void StartProgram(const QString &size) {
    QByteArray said;
    ASSERT_TRUE(x_.Start(size, &said)) << "Xvfb: " << said.toStdString();
    X({"mousemove", QString::number(size.section('x', 0, 0).toInt() - 1),
       QString::number(size.section('x', 1, 1).toInt() - 1)});
    QProcessEnvironment env = x_.Environment();
    env.insert("ORVPOS_HOME", dir_->path());
    env.insert("ORVPOS_SHARE", ORVPOS_SOURCE_DATA);
    env.insert("HOME", dir_->path());
    program_.setProcessEnvironment(env);
    program_.setStandardOutputFile(QProcess::nullDevice());
    program_.setStandardErrorFile(dir_->filePath("program.err"));
    program_.start(ORVPOS_PROGRAM, {});
    ASSERT_TRUE(program_.waitForStarted(30000));
    ASSERT_FALSE(FocusedWindow("^로그인$", 120).isEmpty()) << Log();
  }

  // The demo cashier logged in online; the sale screen's window.
  QString LogIn() {
    Key("F1");
    Type("1");
    Key("Return");
    Type("7");
    Key("Return");
    return FocusedWindow("^POS 판매", 180);
  }

  // "WxH" of a window.
  QSize Size(const QString &window) {
    const QString g = X({"getwindowgeometry", window}).section("Geometry:", 1).trimmed();
    return QSize(g.section('x', 0, 0).toInt(), g.section('x', 1, 1).toInt());
  }

  void TearDown() override {
    TearDownProgram();
    LoginTest::TearDown();
  }
  void TearDownProgram() {
    if (program_.state() != QProcess::NotRunning) {
      program_.kill();
      program_.waitForFinished(10000);
    }
    x_.Stop();
  }

  // xdotool's answer, trimmed; empty when it failed (a search that found nothing).
  QString X(const QStringList &args) { return x_.Xdotool(args); }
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

  // Goods lines of that goods key rung up today, as the event log has them; the rest of the
  // line's text ("qty,price,amount") matched as LIKE does.
  int LinesOf(int gdsKey, const QString &rest = "%") {
    const QDate d = QDate::currentDate();
    const QString sql = "Select Count(*) From PosLogs" + FmtYyMm(int16_t(d.year()), int16_t(d.month())) +
                        " Where PlgSel = 1 And PlgText1 Like '" + QString::number(gdsKey) + "," + rest + "'";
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

  orvtest::XvfbServer x_;
  QProcess program_;
};

}  // namespace

// Hot key q opens the pack chooser, code 1015 the hot-key list: each time the pick rings
// up, the sale screen holds the keyboard again and the next scanned code rings up too.
TEST_F(NoWindowManagerTest, CodesRingUpAfterAChooserCloses) {
  StartProgram("1280x1024");
  const QString sale = LogIn();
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

// With the shop's web server set, the maintenance login opens the connection settings at
// their size, the main database's name page asked while they load (a server that never
// answers holds the load up as long as it may).
TEST_F(NoWindowManagerTest, ConnectionSettingsShowWholeWithTheWebServerSet) {
  QTcpServer silent;  // takes connections and never answers: no event loop runs here
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  settings_store::SaveSetting("gsSetWebServer",
                              "http://127.0.0.1:" + QString::number(silent.serverPort()));
  for (const char *size : {"1024x768", "1280x1024"}) {
    SCOPED_TRACE(size);
    StartProgram(size);
    Type(login::kMaintenanceId);
    Key("Return");
    Type(login::kSettingsPassword);
    Key("Return");
    const QString form = FocusedWindow("^데이타베이스 설정$", 120);
    ASSERT_FALSE(form.isEmpty()) << Log();
    const QSize screen(QString(size).section('x', 0, 0).toInt(),
                       QString(size).section('x', 1, 1).toInt());
    QSize shown;
    // Before the load it may be small; it must not stay so.
    EXPECT_TRUE(WaitFor(
        [&] {
          shown = Size(form);
          return shown.width() >= 500 && shown.height() >= 400;
        },
        60))
        << shown.width() << "x" << shown.height();
    EXPECT_LE(shown.width(), screen.width());
    EXPECT_LE(shown.height(), screen.height());
    TearDownProgram();
  }
}

// The short settings, opened from the connection settings while the web server keeps their
// load waiting, come on top of them with the keyboard, whole.
TEST_F(NoWindowManagerTest, TheShortSettingsComeOverTheConnectionSettings) {
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  settings_store::SaveSetting("gsSetWebServer",
                              "http://127.0.0.1:" + QString::number(silent.serverPort()));
  StartProgram("1024x768");
  Type(login::kMaintenanceId);
  Key("Return");
  Type(login::kSettingsPassword);
  Key("Return");
  ASSERT_FALSE(FocusedWindow("^데이타베이스 설정$", 120).isEmpty()) << Log();
  // From the first box back round to 설정, the second button from the end of the chain.
  Key("shift+Tab");
  Key("shift+Tab");
  Key("Return");
  ASSERT_FALSE(FocusedWindow("^설정 비밀번호 입력$", 60).isEmpty()) << Log();
  Key("ctrl+a");
  Type(login::kSettingsPassword);
  Key("Return");
  const QString form = FocusedWindow("^설정작업$", 120);
  ASSERT_FALSE(form.isEmpty()) << Log();
  // The window under the pointer is the one on top there: the middle of the form and its
  // bottom row, where the buttons are.
  const QString geometry = X({"getwindowgeometry", form});
  const QStringList at = geometry.section("Position:", 1).section('(', 0, 0).trimmed().split(',');
  const QSize size = Size(form);
  ASSERT_EQ(at.size(), 2) << geometry.toStdString();
  for (int y : {size.height() / 2, size.height() - 20}) {
    const QString x = QString::number(at[0].toInt() + size.width() / 2);
    X({"mousemove", x, QString::number(at[1].toInt() + y)});
    EXPECT_EQ(X({"getmouselocation", "--shell"}).section("WINDOW=", 1).trimmed(), form) << y;
  }
  X({"mousemove", "1023", "767"});
  EXPECT_EQ(Focus(), form);
}

// After the launcher closes, Tab and the password reach the login's boxes; F2 then takes the
// login offline and leaves the keys in the password box, so one Enter logs in.
TEST_F(NoWindowManagerTest, TheLoginTakesKeysAfterTheLauncher) {
  StartProgram("1024x768");
  const QString login = Window("^로그인$");
  // The launcher's button, third in the bottom row of tool buttons.
  const QSize at = Size(login);
  X({"mousemove", "--window", login, "223", QString::number(at.height() - 42), "click", "1"});
  ASSERT_FALSE(FocusedWindow("^원격 작업 선택$", 60).isEmpty()) << "the launcher opens; " << Log();
  X({"mousemove", "1023", "767"});
  Key("Escape");
  ASSERT_TRUE(WaitFor([&] { return Window("^원격 작업 선택$").isEmpty(); }, 60));
  EXPECT_TRUE(WaitFor([&] { return Focus() == login; }, 30)) << "X input focus on " << Focus().toStdString();
  Key("Tab");
  Type("7");
  Key("F2");
  Key("Return");
  EXPECT_FALSE(FocusedWindow("^POS 판매", 180).isEmpty()) << "the offline login went through; " << Log();
}

// The sale window fills a 1024 x 768 till. After the customer change screen closes, the next
// code rings up at once; after the Del panel's box about a missing chit, the next number
// reaches the panel's box.
TEST_F(NoWindowManagerTest, TheSaleScreenTakesKeysAfterTheCustomerScreenAndTheDelBox) {
  StartProgram("1024x768");
  const QString sale = LogIn();
  ASSERT_FALSE(sale.isEmpty()) << Log();
  // Nobody maximises it here: the sale window takes the whole screen itself.
  EXPECT_TRUE(WaitFor([&] { return X({"getwindowgeometry", sale}).contains("Geometry: 1024x768"); }, 30))
      << X({"getwindowgeometry", sale}).toStdString();
  const int coke = 3, cokes = LinesOf(coke);
  Key("Escape");  // to 영업마감, where F1 opens the customer change screen
  Key("F1");
  ASSERT_FALSE(FocusedWindow("^고객정보 변경$", 60).isEmpty()) << Log();
  Key("Escape");
  ASSERT_TRUE(WaitFor([&] { return Window("^고객정보 변경$").isEmpty(); }, 60));
  EXPECT_TRUE(WaitFor([&] { return Focus() == sale; }, 30)) << "X input focus on " << Focus().toStdString();
  Type("8801094013007");
  Key("Return");
  EXPECT_TRUE(RingsUp(coke, cokes)) << "the code typed after the customer screen; " << Log();

  Key("Delete");
  Type("99999");
  Key("Return");
  ASSERT_FALSE(FocusedWindow("^전표조회$", 60).isEmpty()) << Log();
  Key("Return");
  ASSERT_TRUE(WaitFor([&] { return Window("^전표조회$").isEmpty(); }, 60));
  // Only a number that reached the box brings the box about it again.
  Type("88888");
  Key("Return");
  EXPECT_FALSE(FocusedWindow("^전표조회$", 60).isEmpty()) << "the number typed after 확인; " << Log();
}

// After a recall in the Del panel its keys are on 확인: Esc closes the panel there too, and
// the next code typed rings up behind the recalled lines.
TEST_F(NoWindowManagerTest, EscClosesTheDelPanelAfterARecallAndTheNextCodeRingsUp) {
  StartProgram("1024x768");
  const QString sale = LogIn();
  ASSERT_FALSE(sale.isEmpty()) << Log();
  const int coke = 3, cokes = LinesOf(coke);
  Key("Delete");
  Type("171210");  // the demo's card chit
  Key("Return");
  Key("Escape");
  Type("8801094013007");
  Key("Return");
  EXPECT_TRUE(RingsUp(coke, cokes)) << "the code typed after Esc; " << Log();
  EXPECT_EQ(Focus(), sale);
}

// Backspace takes back the last character typed into the code cell: a scale code's last
// amount digit mended rings the goods up at the amount meant.
TEST_F(NoWindowManagerTest, BackspaceMendsTheCodeBeingTyped) {
  StartProgram("1024x768");
  const QString sale = LogIn();
  ASSERT_FALSE(sale.isEmpty()) << Log();
  const int pork = 25;  // 21-1-8450 typed: 삼겹살 at 8,450
  const int before = LinesOf(pork, "1,8450,8450");
  Type("21-1-8451");
  Key("BackSpace");
  Type("0");
  Key("Return");
  EXPECT_TRUE(WaitFor([&] { return LinesOf(pork, "1,8450,8450") > std::max(before, 0); }, 60))
      << "lines of goods 25: " << LinesOf(pork) << "; " << Log();
}

// Two approvals a run left without a chit: the start names them in its form, and the two
// Enters a cashier types for the next sale close it keeping both; nothing reaches the card
// network, and the sale screen has the keys again. The closing's form keeps them on Enter too.
TEST_F(NoWindowManagerTest, TwoEntersAtTheStartsCardFormKeepEveryApproval) {
  vantest::SimProcess agent("orvvansim-kicc", dir_->path());
  ASSERT_NE(agent.Port(), 0);
  settings_store::SaveSetting("giSetVan", "1");
  settings_store::SaveSetting("gsSetServerIp", "127.0.0.1");
  settings_store::SaveSetting("gsSetServerPort", QString::number(agent.Port()));
  for (const char *no : {"40000001", "40000002"}) {
    chit::CardMoneyRec r;
    r.card.CmitNo = no;
    r.card.CmitDate = QDate::currentDate().toString("yyMMdd");
    r.card.Gum = Currency::Won(900);
    r.card.CardNo = "9410123456785678";
    r.card.MeipCode = "01";
    r.givenAt = QDateTime::currentDateTime();
    ASSERT_EQ(chit::WriteCardMoney(r), "");
  }
  chit::ResetCardMoney();
  const QDir kept(chit::CardMoneyFolder());
  ASSERT_EQ(kept.entryList({"*.json"}, QDir::Files).size(), 2);

  StartProgram("1024x768");
  Key("F1");
  Type("1");
  Key("Return");
  Type("7");
  Key("Return");
  // On top of the sale screen, whole: the window under the pointer at its middle and at its
  // buttons' row is the form.
  auto onTop = [&](const QString &form) {
    const QSize size = Size(form);
    EXPECT_LE(size.width(), 1024);
    EXPECT_LE(size.height(), 768);
    const QStringList at = X({"getwindowgeometry", form}).section("Position:", 1).section('(', 0, 0).trimmed().split(',');
    ASSERT_EQ(at.size(), 2);
    for (int y : {size.height() / 2, size.height() - 30}) {
      X({"mousemove", QString::number(at[0].toInt() + size.width() / 2), QString::number(at[1].toInt() + y)});
      EXPECT_EQ(X({"getmouselocation", "--shell"}).section("WINDOW=", 1).trimmed(), form) << y;
    }
    X({"mousemove", "1023", "767"});
  };
  const QString form = FocusedWindow("^카드승인 확인$", 180);
  ASSERT_FALSE(form.isEmpty()) << Log();
  onTop(form);
  ASSERT_EQ(Focus(), form);
  Key("Return");
  Key("Return");
  ASSERT_TRUE(WaitFor([&] { return Window("^카드승인 확인$").isEmpty(); }, 60)) << "Enter closes it";
  EXPECT_FALSE(FocusedWindow("^POS 판매", 60).isEmpty()) << "the sale screen has the keys; " << Log();
  // Nothing else opens: no cancellation form, and no cancellation sent to the network.
  EXPECT_TRUE(Window("^신용카드 취소$").isEmpty());
  EXPECT_TRUE(agent.Requests().filter(QRegularExpression("^POST D4 ")).isEmpty())
      << agent.Requests().join(" | ").toStdString();
  EXPECT_EQ(kept.entryList({"*.json"}, QDir::Files).size(), 2);

  // The closing button names them again in the same form; Enter keeps them, and the closing
  // screen opens.
  Key("Escape");  // the code column without goods: to the closing button
  Key("Return");
  const QString closing = FocusedWindow("^카드승인 확인$", 60);
  ASSERT_FALSE(closing.isEmpty()) << Log();
  onTop(closing);
  ASSERT_EQ(Focus(), closing);
  Key("Return");
  EXPECT_FALSE(FocusedWindow("^영업마감 내역", 120).isEmpty()) << Log();
  EXPECT_TRUE(agent.Requests().filter(QRegularExpression("^POST D4 ")).isEmpty());
  EXPECT_EQ(kept.entryList({"*.json"}, QDir::Files).size(), 2);
}

// A partner's card collection (5000, F2) that the agent answers without an approval number: the
// box says the result is unknown and to use F1 only once it is known not approved. Enter closes
// it, and F1 typed at the card form, as the box says, asks first (아니요 under Enter sends
// nothing); F1 again and 예 send the charge.
TEST_F(NoWindowManagerTest, F1InTheCollectionsCardFormAsksAfterAChargeWithNoAnswer) {
  vantest::SimProcess agent("orvvansim-kicc", dir_->path(), "nonumber\n");
  ASSERT_NE(agent.Port(), 0);
  settings_store::SaveSetting("giSetVan", "1");
  settings_store::SaveSetting("gsSetServerIp", "127.0.0.1");
  settings_store::SaveSetting("gsSetServerPort", QString::number(agent.Port()));
  const auto charges = [&agent] { return agent.Requests().filter(QRegularExpression("^POST D1 ")).size(); };
  StartProgram("1024x768");
  ASSERT_FALSE(LogIn().isEmpty()) << Log();
  Type("5000");
  Key("Return");
  ASSERT_FALSE(FocusedWindow("^거래처코드조회$", 60).isEmpty()) << Log();
  Key("Down");  // past the empty first row to 중앙식당 (1002): the walk-in 88000 has no collection
  Key("Return");
  ASSERT_FALSE(FocusedWindow("^외매회수$", 60).isEmpty()) << Log();
  Key("F2");
  const QString card = FocusedWindow("^카드승인/취소$", 60);
  ASSERT_FALSE(card.isEmpty()) << Log();
  Key("Return");  // the months: to the amount
  Type("700");
  Key("Return");
  ASSERT_FALSE(FocusedWindow("^카드승인 확인$", 60).isEmpty()) << "the box of no answer; " << Log();
  ASSERT_EQ(charges(), 1);
  Key("Return");
  ASSERT_TRUE(WaitFor([&] { return Window("^카드승인 확인$").isEmpty(); }, 60));
  EXPECT_TRUE(WaitFor([&] { return Focus() == card; }, 30)) << "X input focus on " << Focus().toStdString();
  Key("F1");
  ASSERT_FALSE(FocusedWindow("^카드승인 확인$", 60).isEmpty()) << "F1 asked nothing; " << Log();
  Key("Return");  // 아니요
  ASSERT_TRUE(WaitFor([&] { return Window("^카드승인 확인$").isEmpty(); }, 60));
  EXPECT_EQ(charges(), 1) << "아니요 sent nothing";
  EXPECT_TRUE(WaitFor([&] { return Focus() == card; }, 30)) << "X input focus on " << Focus().toStdString();
  Key("F1");
  ASSERT_FALSE(FocusedWindow("^카드승인 확인$", 60).isEmpty()) << Log();
  Key("y");  // 예
  EXPECT_TRUE(WaitFor([&] { return charges() == 2; }, 60)) << agent.Requests().join(" | ").toStdString();
}
