// The start as a shop meets it: the demo offline, Enter on buttons, the login form's looks,
// the connection settings form's size and database kinds, an unwritable data folder, the web
// server's date page, a second demo preparation.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <unistd.h>

#include "core/connections.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/clock.h"
#include "platform/datafolder.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "schema/tables.h"
#include "startup/demo_shop.h"
#include "startup/frmDBSet.h"
#include "startup/frmLog.h"
#include "startup/instance_guard.h"
#include "fake_web_server.h"
#include "login_fixture.h"
#include "test_support.h"

using namespace orv;
using dialogs::Script;

namespace {

// The login's fixture: its data folder, demo and form loading.
using StartTest = orvtest::LoginTest;

long long Rows(db::Connection &c, const QString &table) {
  return c.OpenRecordset("SELECT * FROM " + table).RecordCount();
}

}  // namespace

// The POS database is read before the login, since a login could itself write rows and blur what
// the demo preparation alone left there.
TEST_F(StartTest, TheDemoWorksOfflineAndItsPosDatabaseHoldsNothingToSend) {
  MakeDemo();
  {
    db::Connection pos;
    pos.Open(db::BuildConnectionText("", "SQLite", "", "", "pos.db"));
    EXPECT_GT(Rows(pos, "LogOn"), 0);
    EXPECT_GT(Rows(pos, "GdsCode"), 0);
    EXPECT_GT(Rows(pos, "OrvRegistry"), 0);
    for (const schema::TableDef &def : schema::LoginTables()) {
      // Only tables with a sent flag must be empty; one without it may hold rows, as LogOn and
      // GdsCode do above.
      if (!schema::CarriesSentFlag(def)) continue;
      EXPECT_EQ(Rows(pos, def.name), 0) << def.name;
    }
  }
  auto f = Load();
  f->optOffline->setChecked(true);
  f->txtID->setText("1");
  f->txtPwd->setText("1234");
  Script s;  // no box may come up
  s.StrictOk();
  f->cmdOk_Click();
  mainWindow_ = f->TakeMainWindow();
  EXPECT_NE(mainWindow_, nullptr);
  EXPECT_TRUE(s.Log().isEmpty()) << s.Texts().join(" | ").toStdString();
}

TEST_F(StartTest, SentTablesAreToldByTheirFlags) {
  for (const char *name : {"PosLogs", "TemData", "PanMoney"})
    EXPECT_TRUE(schema::CarriesSentFlag(*schema::FindTable(name))) << name;
  for (const char *name : {"GdsCode", "LogOn", "OrvRegistry", "TrsCode"}) {
    EXPECT_FALSE(schema::CarriesSentFlag(*schema::FindTable(name))) << name;
    EXPECT_TRUE(schema::IsPosCodeTable(*schema::FindTable(name))) << name;
  }
}

TEST_F(StartTest, EnterOnTheFocusedButtonLogsInAndInTheIdBoxMovesOn) {
  MakeDemo();
  LoadPosSettings();
  // With an ID and password stored, the form loads with its ID box disabled and the focus lands on
  // cmdOk.
  gsSetID = "1";
  gsSetPWD = "1234";
  SavePosSettings();
  // State is cleared after saving, so the form has to take the ID and password from the stored
  // settings and not from memory.
  state::ResetProgramState();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto f = Load();
    ASSERT_FALSE(f->txtID->isEnabled());
    f->show();
    QApplication::setActiveWindow(f.get());
    f->Form_Activate();
    ASSERT_EQ(QApplication::focusWidget(), f->cmdOk);
    // Qt reports the keypad's Enter as Key_Enter with KeypadModifier and the main key as
    // Key_Return without it; a handler that tests for one of them misses the other.
    QTest::keyClick(f->cmdOk, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    mainWindow_ = f->TakeMainWindow();
    EXPECT_NE(mainWindow_, nullptr) << key;
    // The next pass must begin like a new start, so the window, the program state and the
    // single-instance hold all go before Load runs again.
    delete mainWindow_;
    mainWindow_ = nullptr;
    state::ResetProgramState();
    instance::ReleaseSingleInstance();
  }
  // With the boxes open, Enter in the ID box goes to the password, it logs nobody in.
  gsSetID.clear();
  gsSetPWD.clear();
  SavePosSettings();
  state::ResetProgramState();
  auto f = Load();
  f->show();
  QApplication::setActiveWindow(f.get());
  f->txtID->setFocus();
  QTest::keyClick(f->txtID, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f->txtPwd);
  EXPECT_EQ(f->TakeMainWindow(), nullptr);
}

TEST_F(StartTest, OptionColoursFollowTheChoiceAndThePasswordShowsStars) {
  MakeDemo();
  auto f = Load();
  f->show();
  const QColor chosen(206, 208, 213), other(243, 243, 243);
  auto colours = [&] {
    return std::pair(f->optOnline->palette().color(QPalette::Window),
                     f->optOffline->palette().color(QPalette::Window));
  };
  EXPECT_EQ(colours(), std::pair(chosen, other));
  QTest::keyClick(f->txtID, Qt::Key_F2);
  EXPECT_EQ(colours(), std::pair(other, chosen));
  QTest::keyClick(f->txtID, Qt::Key_F1);
  EXPECT_EQ(colours(), std::pair(chosen, other));
  QTest::mouseClick(f->optOffline, Qt::LeftButton);
  EXPECT_EQ(colours(), std::pair(other, chosen));
  EXPECT_EQ(f->txtPwd->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                          f->txtPwd),
            int('*'));
}

TEST_F(StartTest, SettingsFormHasItsSizeWhenTheConnectionFails) {
  // Opens the form on a stored main database text and returns its size: as it stood when the
  // failure was reported if fails is set, otherwise after show().
  auto sizeWith = [&](const QString &mainText, bool fails) {
    state::ResetProgramState();
    gsSetMainDB = mainText;
    gsSetPosDB = db::BuildConnectionText("", "SQLite", "", "", "pos.db");
    SavePosSettings();
    QSize atBox, after;
    frmDBSet form;
    Script s;
    s.StrictOk();
    s.ExpectAllUsed(false);
    // The hook runs while show() is still under way, so it catches the form's size at the moment
    // of the failure. It holds references to form and atBox, so the previous hook has to be put
    // back before they go out of scope.
    auto previous = dialogs::SetFailureHook([&](const QString &) { atBox = form.size(); });
    form.show();
    after = form.size();
    dialogs::SetFailureHook(previous);
    // A default QSize is -1 by -1 and counts as empty, so atBox is non-empty only if the hook ran.
    EXPECT_EQ(!atBox.isEmpty(), fails);
    form.hide();
    return fails ? atBox : after;
  };
  MakeDemo();
  const QSize good = sizeWith(db::BuildConnectionText("", "SQLite", "", "", "main.db"), false);
  const QSize failed = sizeWith(
      "server=127.0.0.1,1;driver={PostgreSQL};uid=nobody;pwd=;database=nothing", true);
  EXPECT_EQ(failed, good);
  // Two equally collapsed forms would pass the comparison alone; the minimum width rules that out.
  EXPECT_GE(good.width(), 300);
}

// The name follows the kind only while it is the old kind's default: main.db becomes blank for
// PostgreSQL and main.db again for SQLite, but shop survives the change.
TEST_F(StartTest, DatabaseKindPutsItsOwnDefaultName) {
  MakeDemo();
  frmDBSet form;
  Script s;
  form.show();
  ASSERT_EQ(form.txtMainDB->text(), "main.db");
  form.cboMainDriver->setCurrentText("PostgreSQL");
  EXPECT_EQ(form.txtMainDB->text(), "");
  form.cboMainDriver->setCurrentText("SQLite");
  EXPECT_EQ(form.txtMainDB->text(), "main.db");
  form.txtPosDB->setText("shop");
  form.cboPosDriver->setCurrentText("PostgreSQL");
  EXPECT_EQ(form.txtPosDB->text(), "shop") << "a name of the user's own stays";
  form.hide();
}

// The program itself, as a user who may not write the folder.
TEST(UnwritableDataFolder, IsNamedAndNotTakenForAnotherCopy) {
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv";
  auto tmp = orvtest::MakeTempDir();
  // A temporary directory is open to its owner alone by default; other users need read and execute
  // here to reach the folders below it.
  QFile::setPermissions(tmp->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadOther | QFile::ExeOther |
                                         QFile::ReadGroup | QFile::ExeGroup);
  ASSERT_TRUE(QDir(tmp->path()).mkdir("ro"));
  QFile::setPermissions(tmp->path() + "/ro", QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ExeOwner | QFile::ReadOther |
                                                 QFile::ExeOther);
  // Permission bits do not stop root, so a root run hands the program to user and group 65534 with
  // the extra groups dropped. Any other user starts it directly.
  const QString user = ::geteuid() == 0 ? "65534" : "";
  for (const QString &folder : {tmp->path() + "/missing/data", tmp->path() + "/ro"}) {
    for (const QStringList &args : {QStringList{"--init-demo"}, QStringList{}}) {
      QProcess p;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("ORVPOS_HOME", folder);
      env.insert("QT_QPA_PLATFORM", "offscreen");
      env.insert("HOME", tmp->path());
      p.setProcessEnvironment(env);
      if (!user.isEmpty())
        p.start("/usr/bin/setpriv", QStringList{"--reuid=" + user, "--regid=" + user,
                                                "--clear-groups", ORVPOS_PROGRAM} + args);
      else
        p.start(ORVPOS_PROGRAM, args);
      ASSERT_TRUE(p.waitForStarted(10000));
      // The program's line may follow the toolkit's own warnings: wait for it, or the end.
      const QByteArray wanted = QStringLiteral("데이터 폴더에 쓸 수 없습니다").toUtf8();
      QByteArray err;
      // Up to 300 waits of 100 ms give a slow start about 30 seconds. The loop ends early when the
      // line is seen or the program exits; the read after it picks up what arrived last.
      for (int i = 0; i < 300 && !err.contains(wanted); ++i) {
        p.waitForReadyRead(100);
        err += p.readAllStandardError();
        if (p.state() == QProcess::NotRunning) break;
      }
      err += p.readAllStandardError();
      if (err.contains("Permission denied") && err.contains("setpriv"))
        GTEST_SKIP() << "cannot run the program as another user here";
      p.kill();
      p.waitForFinished(5000);
      const QString text = QString::fromUtf8(err);
      EXPECT_TRUE(text.contains(QStringLiteral("데이터 폴더에 쓸 수 없습니다 : ") + folder))
          << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("이미 프로그램이 실행중입니다")));
      // QDir also calls a missing folder empty, so the check holds for both folders as long as
      // nothing was written.
      EXPECT_TRUE(QDir(folder).isEmpty()) << "wrote into " << folder.toStdString();
    }
  }
}

// The date page of a shop's web server answers in its own time: the login form does not
// wait for it.
class DatePageTest : public orvtest::LoginTest {
 protected:
  // The page's date in 2030 and the clock's in 2023 lie far apart, so a work date shows which of
  // the two it came from.
  void SetUp() override {
    LoginTest::SetUp();
    MakeDemo();
    web_.SetPage("/orvmydatetime.php", "x~> Date:2030-02-03 04:05:06");
    settings_store::SaveSetting(web::kWebServerKey, web_.BaseUrl());
    clock::SetFixed(QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)));
    // The hook takes the place of setting the computer's own clock: it records the requested time,
    // moves the fixed clock there and reports success, so clock::Now() follows the page.
    clock::SetMachineClockHook([this](const QDateTime &dt) {
      clockSets_.append(dt);
      clock::SetFixed(dt);
      return true;
    });
  }
  void TearDown() override {
    // The hook captures this, so it is removed before the fixture is destroyed.
    clock::SetMachineClockHook({});
    clock::Reset();
    LoginTest::TearDown();
  }
  static std::string WorkDate() {
    return QDate(giWrkYear, giWrkMonth, giWrkDay).toString(Qt::ISODate).toStdString();
  }
  orvtest::FakeWebServer web_;
  QList<QDateTime> clockSets_;
};

TEST_F(DatePageTest, TheFormLoadsFirstAndTheWorkDateFollowsThePage) {
  auto f = Load();
  ASSERT_FALSE(f->EndRequested());
  // Loaded before the page could come: the work date is the clock's as it stood.
  EXPECT_EQ(WorkDate(), "2023-05-06");
  EXPECT_TRUE(clockSets_.isEmpty());
  // qWaitFor runs the event loop, which lets the page's answer be handled. Waiting on the year is
  // enough because it goes from 2023 to 2030.
  ASSERT_TRUE(QTest::qWaitFor([] { return giWrkYear == 2030; }, 10000));
  EXPECT_EQ(WorkDate(), "2030-02-03");
  EXPECT_EQ(clock::Now().date(), QDate(2030, 2, 3));
}

// A wrong password is enough here: the attempt alone must keep a page that arrives meanwhile from
// moving the date.
TEST_F(DatePageTest, ALoginStartedFirstKeepsItsWorkDate) {
  auto f = Load();
  Script s;
  Login(*f, "1", "9999");  // asks the web server itself, long enough for the page to come
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].text, QStringLiteral("사용자ID 또는 비밀번호를 확인하세요"));
  // Gives an answer still queued its chance to be handled, so the checks below would catch a late
  // change.
  QCoreApplication::processEvents();
  EXPECT_TRUE(clockSets_.isEmpty());
  EXPECT_EQ(WorkDate(), "2023-05-06");
}

// run.sh prepares the demo on every start: a second time leaves what is there.
TEST(InitDemo, ASecondRunKeepsTheShopsOwnMovie) {
  auto home = orvtest::MakeTempDir();
  auto run = [&] {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVPOS_HOME", home->path());
    env.insert("HOME", home->path());
    p.setProcessEnvironment(env);
    p.start(ORVPOS_PROGRAM, {"--init-demo"});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  };
  run();
  const QString movie = home->filePath("ORV.avi");
  // The first run has to place the movie, otherwise the second would prove nothing about leaving
  // it alone.
  ASSERT_TRUE(QFile::exists(movie));
  {
    // The block closes the file, so the text is written out before the program runs again.
    QFile f(movie);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("the shop's own movie");
  }
  run();
  QFile f(movie);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Cut to 40 bytes, twice the text's 20: leftover content would still show, and a failure does
  // not print a whole movie.
  EXPECT_EQ(f.readAll().left(40).toStdString(), "the shop's own movie");
}
