/*
 * Drives the login form, the connection settings form and the demo shop loader through their
 * public widgets and functions, then checks widgets, globals, the settings file and the databases.
 * A typical case fills a temporary data folder with the demo shop, loads the form, and logs in,
 * which leaves the main window with the fixture. Globals such as gsLogID, giOnLine, goDbMain and
 * goDbPos are shared by the whole process, so a case that starts the program again resets them
 * first. A Script is created before the step that raises a dialog, because it supplies the answers
 * and logs what was shown. The two ShopFile tests need no form and work in their own temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <tuple>

#include "core/globals.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/scrambler.h"
#include "core/state.h"
#include "platform/clock.h"
#include "platform/datafolder.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "sale/frmMain.h"
#include "schema/schema.h"
#include "startup/demo_shop.h"
#include "startup/frmDBSet.h"
#include "startup/frmLog.h"
#include "startup/instance_guard.h"
#include "fake_web_server.h"
#include "login_fixture.h"
#include "test_support.h"

using namespace orv;
using dialogs::Script;
using orvtest::LoginTest;
using orvtest::shopFile;


// No demo is made here, so the settings file starts without entries and the values checked below
// come from loading the form alone.
TEST_F(LoginTest, FirstRunWritesTheDefaults) {
  auto f = Load();
  EXPECT_FALSE(f->EndRequested());
  EXPECT_TRUE(settings_store::HasSetting("Update"));
  EXPECT_EQ(settings_store::GetSetting("gsSetPosVersion"), "Ver 2024.01.30");
  EXPECT_EQ(settings_store::GetSetting("giSetPosNo"), "1");
  EXPECT_EQ(settings_store::GetSetting("gsSetPrnPort"), "LPT1");
  EXPECT_EQ(f->lblDate->text(), "Ver 2024.01.30 (IC)");
  EXPECT_EQ(f->txtID->text(), "1");
  EXPECT_TRUE(f->optOnline->isChecked());
  EXPECT_TRUE(QDir(dir_->filePath("OrvBackup/Print")).exists());
  EXPECT_EQ(gsPosPcIp, "192.168.0.11");
}

TEST_F(LoginTest, TheDemoPaysCardsThroughTheFirstDataSimulator) {
  MakeDemo();
  const struct {
    const char *key, *value;
  } settings[] = {{"giSetVan", "4"},
                  {"gsSetDanId", "DEMO0001"},
                  {"gsSaupNo", "1234567890"},  // the shop's ComCode row
                  {"gsSetVanAgent", "orvvansim-fdk"}};
  for (const auto &c : settings) EXPECT_EQ(settings_store::GetSetting(c.key), c.value) << c.key;
}

TEST_F(LoginTest, WrongPasswordIsRefusedAndTheFormStays) {
  MakeDemo();
  auto f = Load();
  // The script has to exist before Login, since the refusal box opens inside cmdOk_Click and its
  // title and text are read from the log afterwards.
  Script s;
  Login(*f, "1", "9999");
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("로그인실패"));
  EXPECT_EQ(s.Log()[0].text, QStringLiteral("사용자ID 또는 비밀번호를 확인하세요"));
  EXPECT_EQ(mainWindow_, nullptr);
  EXPECT_FALSE(f->EndRequested());
  EXPECT_TRUE(gsLogID.isEmpty());
}

TEST_F(LoginTest, TypedQuotesCannotReachTheQuery) {
  MakeDemo();
  auto f = Load();
  // setText goes through the same cleaning as typing: the quote is dropped from a'b, and the
  // leading blank from " 1". The statement builder is checked separately with raw text, where each
  // quote inside the value must come out doubled.
  f->txtID->setText("a'b");
  EXPECT_EQ(f->txtID->text(), "ab");
  f->txtID->setText(" 1");
  EXPECT_EQ(f->txtID->text(), "1");
  // Even text that bypassed the box cannot break the statement.
  EXPECT_TRUE(login::LoginSql("1' OR '1'='1", "x").contains("'1'' OR ''1''=''1'"));
}

TEST_F(LoginTest, RightPasswordCreatesTablesWritesTheLoginRowAndOpensTheMainWindow) {
  MakeDemo();
  auto f = Load();
  Login(*f, "1", "1234");
  ASSERT_NE(mainWindow_, nullptr);
  EXPECT_TRUE(qobject_cast<frmMain *>(mainWindow_));
  EXPECT_EQ(gsLogID, "1");
  EXPECT_EQ(gcLogPsnKey, Currency::Won(1));
  EXPECT_EQ(gsPcdName, QStringLiteral("김계산"));
  EXPECT_EQ(giLogPosNo, 1);
  EXPECT_TRUE(goDbPos.TableExists("GdsCode"));
  // PosLogRows counts rows in the current month's table, named from the two-digit year and the
  // month: March 2024 gives 24 * 100 + 3 = 2403, so PosLogs2403. Kind 91 is the login row and 92,
  // checked further down, the exit row.
  EXPECT_EQ(PosLogRows(goDbMain, 91), 1);
  // The daily code copy went through, so its day is kept.
  const QString today = clock::Now().date().toString("yyyyMMdd");
  EXPECT_EQ(gsCodeDate, today);
  EXPECT_EQ(settings_store::GetSetting("gsCodeDate"), today);

  // The exit button asks, writes the exit row and closes both connections.
  Script s;
  s.Yes();
  auto *frm = qobject_cast<frmMain *>(mainWindow_);
  // A connection of the test's own, opened while gsSetMainDB is still set. The exit closes
  // goDbMain, so the exit row has to be counted through another connection.
  db::Connection probe;
  probe.Open(gsSetMainDB);
  frm->cmdExit->click();
  EXPECT_EQ(PosLogRows(probe, 92), 1);
  EXPECT_FALSE(goDbMain.IsOpen());
  // The screen goes first: the run of events would activate it.
  delete mainWindow_;
  // TearDown deletes mainWindow_ as well, so the pointer must be cleared here or the window would
  // be deleted twice.
  mainWindow_ = nullptr;
  orvtest::TakeBackQuitRequest();
}

TEST_F(LoginTest, OfflineLoginUsesThePosDatabaseAlone) {
  MakeDemo();
  // Offline the accounts come from the POS copy the demo filled.
  {
    auto f = Load();
    // The main database is gone.
    QFile::remove(dir_->filePath("main.db"));
    // Checking the option is enough to switch the mode: giOnLine is 2 before the login starts, so
    // the missing main.db does not stop it.
    f->optOffline->setChecked(true);
    EXPECT_EQ(giOnLine, 2);
    Login(*f, "1", "1234");
    ASSERT_NE(mainWindow_, nullptr);
    // Offline, both globals work on one session. Code that writes through goDbMain therefore lands
    // in the POS database, which is why the login row is counted there.
    EXPECT_TRUE(goDbMain.SharesSessionWith(goDbPos));
    EXPECT_EQ(PosLogRows(goDbPos, 91), 1);
  }
}

// Online, a main database that cannot be opened (a file gone, a PostgreSQL server refusing
// the connection) is said in words under "DB연결실패"; the login stays open, and F2 and Enter
// log in offline on the POS database.
TEST_F(LoginTest, AMainDatabaseThatCannotBeOpenedLeavesTheLoginForOffline) {
  MakeDemo();
  LoadPosSettings();
  const struct {
    const char *name;
    QString mainDb;
    const char *text;
  } cases[] = {
      {"file gone", QString(), "메인 데이터베이스를 열지 못했습니다: 데이터베이스를 읽을 수 없습니다."},
      {"server refusing",
       "server=" + orvtest::ClosedPortUrl().mid(7).replace(":", ",") +
           ";driver={PostgreSQL};uid=postgres;pwd=;database=postgres",
       "메인 데이터베이스를 열지 못했습니다: 데이터베이스 서버에 연결할 수 없습니다."},
  };
  // Has to come after MakeDemo, which creates the file. pos.db stays in place, and the offline
  // login at the end of each round depends on it.
  QFile::remove(dir_->filePath("main.db"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    state::ResetProgramState();
    if (!c.mainDb.isEmpty()) {
      // The reset above may have cleared the globals, so the stored settings are loaded before one
      // is changed. Only the main database text is then written back, and the form loaded next
      // starts from the settings file.
      LoadPosSettings();
      gsSetMainDB = c.mainDb;
      SavePosSettingsOf({&gsSetMainDB});
    }
    auto f = Load();
    f->show();
    f->activateWindow();
    // The keys below go to QApplication::focusWidget(), which is null until a window of the
    // program is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    ASSERT_TRUE(f->optOnline->isChecked());
    {
      Script s;
      f->txtPwd->setFocus();
      f->txtPwd->setText("1234");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      ASSERT_EQ(s.Log().size(), 1);
      EXPECT_EQ(s.Log()[0].title, QStringLiteral("DB연결실패"));
      EXPECT_EQ(s.Log()[0].icon, dialogs::Icon::Critical);
      // The driver's reason between the words and the offline line.
      EXPECT_TRUE(s.Log()[0].text.startsWith(QString::fromUtf8(c.text) + QStringLiteral("\r\n")))
          << s.Log()[0].text.toStdString();
      EXPECT_TRUE(s.Log()[0].text.endsWith(QStringLiteral("\r\n오프라인( F2 )으로 로그인할 수 있습니다.")));
      EXPECT_FALSE(s.Log()[0].text.contains(QStringLiteral("오류번호"))) << s.Log()[0].text.toStdString() << giOnLine;
    }
    EXPECT_FALSE(f->EndRequested());
    // A failed connection must leave no main window to take over, and the form must stay visible,
    // because the offline attempt below uses the same form.
    EXPECT_EQ(f->TakeMainWindow(), nullptr);
    EXPECT_TRUE(f->isVisible());
    {
      Script s;
      s.ExpectAllUsed(false);
      // The password is not typed again: F2 leaves the focus and the text as they were, so Enter
      // sends the 1234 entered before the failed attempt.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      EXPECT_TRUE(f->optOffline->isChecked());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    mainWindow_ = f->TakeMainWindow();
    ASSERT_NE(mainWindow_, nullptr);
    EXPECT_EQ(giOnLine, 2);
    EXPECT_TRUE(goDbMain.SharesSessionWith(goDbPos));
    // TearDown runs only once, after both rounds. Each round must therefore delete its own window
    // and give up the single-instance lock, so that the next Load can take it.
    delete mainWindow_;
    mainWindow_ = nullptr;
    instance::ReleaseSingleInstance();
  }
}

TEST_F(LoginTest, SingleTableModeAsksForTheSettingsPassword) {
  MakeDemo();
  LoadPosSettings();
  // The registry value is changed with goDbMain opened by hand, and the connection is closed again
  // so that the login opens it itself.
  goDbMain.Open(gsSetMainDB);
  SetRegistry("OrvMultiTable", 0);
  goDbMain.Close();
  {
    auto f = Load();
    Script s;
    s.Input("wrong");
    Login(*f, "1", "1234");
    EXPECT_TRUE(f->EndRequested());
    EXPECT_EQ(s.Log().last().text, QStringLiteral("인증번호 오류...... !"));
    // The password prompt is the second dialog logged, hence index 1; the refusal is the last. A
    // wrong answer ends the program instead of returning to the form.
    EXPECT_EQ(s.Log()[1].echo, dialogs::Echo::Password);
  }
  state::ResetProgramState();
  auto f = Load();
  Script s;
  s.Input(login::kSettingsPassword);
  Login(*f, "1", "1234");
  EXPECT_NE(mainWindow_, nullptr);
}

TEST_F(LoginTest, MaintenanceLoginOpensTheConnectionSettings) {
  MakeDemo();
  auto f = Load();
  bool shown = false;
  Script s;
  // The checks run inside the callback while the form is open, and reject() closes it so that
  // Login can return. Without the shown flag the test would pass even if the form never appeared.
  s.OnForm("frmDBSet", [&](QWidget &w) {
    shown = true;
    auto &form = static_cast<frmDBSet &>(w);
    EXPECT_EQ(form.txtMainDB->text(), "main.db");
    EXPECT_EQ(form.txtPosDB->text(), "pos.db");
    form.reject();
  });
  Login(*f, login::kMaintenanceId, login::kSettingsPassword);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(f->EndRequested());
  EXPECT_EQ(mainWindow_, nullptr);
}

TEST_F(LoginTest, SecondCopyIsRefused) {
  // Takes the lock file in the test's data folder before the form loads, as another running copy
  // would. tryLock(0) does not wait. The refusal comes from Form_Load itself, so the script is
  // created before Load and no demo data is needed.
  QLockFile other(dir_->filePath("orvpos.lock"));
  ASSERT_TRUE(other.tryLock(0));
  Script s;
  auto f = Load();
  EXPECT_TRUE(f->EndRequested());
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].text, QStringLiteral("이미 프로그램이 실행중입니다 !"));
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("실행오류"));
}

TEST_F(LoginTest, KeysOfTheForm) {
  MakeDemo();
  auto f = Load();
  f->show();
  // F1 and F2 choose and leave the focus where the typing is; a click on an option puts it
  // in the ID box.
  f->txtPwd->setFocus();
  QTest::keyClick(f->txtPwd, Qt::Key_F2);
  EXPECT_TRUE(f->optOffline->isChecked());
  EXPECT_EQ(giOnLine, 2);
  // Asks the form for its focus child rather than the application, so the check holds even if the
  // window never became active.
  EXPECT_EQ(f->focusWidget(), f->txtPwd);
  QTest::keyClick(f->txtPwd, Qt::Key_F1);
  EXPECT_EQ(giOnLine, 1);
  EXPECT_EQ(f->focusWidget(), f->txtPwd);
  QTest::mouseClick(f->optOffline, Qt::LeftButton);
  EXPECT_EQ(giOnLine, 2);
  EXPECT_EQ(f->focusWidget(), f->txtID);
  // CMDSET fills in the maintenance login after the settings password.
  Script s;
  s.Input(login::kSettingsPassword);
  f->CMDSET->click();
  EXPECT_EQ(f->txtID->text(), login::kMaintenanceId);
  EXPECT_EQ(f->txtPwd->text(), login::kSettingsPassword);
  f->hide();
}

TEST_F(LoginTest, SettingsSheetPrintsToThePrinterPort) {
  MakeDemo();
  auto f = Load();
  Script s;
  s.Input(login::kSheetPassword);
  f->cmdSetPrn->click();
  // The first-run port name LPT1 ends up as a file LPT1.prn in the data folder, which lets the
  // test read back the printed bytes. They must end with the four bytes ESC, i, CR, LF; the hex
  // escape stops at 1b because i is not a hex digit.
  QFile out(dir_->filePath("LPT1.prn"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray bytes = out.readAll();
  EXPECT_TRUE(bytes.startsWith(gsSetMainDB.toUtf8()));
  EXPECT_TRUE(bytes.contains("0001"));
  EXPECT_TRUE(bytes.endsWith("\x1bi\r\n"));
}

TEST_F(LoginTest, MainDatabaseOnPostgres) {
  ORV_REQUIRE_PG();
  const QString pg = orvtest::NewPgDatabase();
  // The shop's main database on the server, the checkout's own in a file.
  QString error;
  ASSERT_TRUE(demo::LoadDemoInto(pg, shopFile(), &error)) << error.toStdString();
  state::ResetProgramState();
  auto f = Load();
  // The checkout's own database got the demo's code tables for offline work.
  const QString pos = db::BuildConnectionText("", "SQLite", "", "", "pos.db");
  {
    db::Connection c;
    c.Open(pos);
    EXPECT_EQ(c.OpenRecordset("SELECT * FROM LogOn").RecordCount(), 1);
  }
  // The globals are replaced after Load, because loading the form fills them from the settings
  // file and would overwrite them. They are saved before Login, so the stored settings and the
  // globals agree whichever the login reads.
  gsSetMainDB = pg;
  gsSetPosDB = pos;
  gsSetScan.clear();  // no scanner: the first-run settings name the machine's own COM1
  SavePosSettings();
  Login(*f, "1", "1234");
  EXPECT_TRUE(gsScanSettings.isEmpty());
  ASSERT_NE(mainWindow_, nullptr);
  EXPECT_EQ(goDbMain.engine(), db::Engine::PostgreSQL);
  EXPECT_EQ(goDbPos.engine(), db::Engine::SQLite);
  EXPECT_EQ(gsPcdName, QStringLiteral("김계산"));
  EXPECT_EQ(PosLogRows(goDbMain, 91), 1);
  EXPECT_TRUE(goDbPos.TableExists("PanChit"));
}

TEST_F(LoginTest, ConnectionSettingsSurviveSaveAndLoad) {
  MakeDemo();
  {
    frmDBSet form;
    form.Form_Load();
    EXPECT_EQ(form.txtInterVal->text(), "50");
    EXPECT_TRUE(form.chkMultiTable->isChecked());
    EXPECT_TRUE(form.optCst1->isChecked());
    form.cboMainDriver->setCurrentText("PostgreSQL");
    form.txtMainServer->setText("db.shop,5432");
    form.txtMainUID->setText("pos");
    // The semicolon and the equals sign are the separators of the connection text, so this
    // password survives only if it is quoted on building and unquoted on parsing.
    form.txtMainPWD->setText("a;b=c");
    form.txtMainDB->setText("shop");
    // An emptied number box is stored as 0, not as empty text.
    form.txtInterVal->clear();
    form.optCst3->setChecked(true);
    form.cmdSave_Click();
  }
  EXPECT_EQ(settings_store::GetSetting("giSetInterVal"), "0");
  // Clears the globals so that the second form can show the saved values only by reading them from
  // the settings file.
  state::ResetProgramState();
  frmDBSet form;
  Script s;  // the server in the text does not exist: the connection box, then the form
  form.Form_Load();
  EXPECT_EQ(form.txtMainPWD->text(), "a;b=c");
  EXPECT_EQ(form.txtMainServer->text(), "db.shop,5432");
  EXPECT_EQ(form.cboMainDriver->currentText(), "PostgreSQL");
  // The connection text is stored encoded, so it has to be decoded before it is compared with the
  // plain text in the global.
  EXPECT_EQ(DecodeSetting(settings_store::GetSetting("gsSetMainDB")), gsSetMainDB);
}

TEST_F(LoginTest, EscOnTheConnectionSettingsAsksBeforeLeavingWithoutSaving) {
  MakeDemo();
  const QString stored = settings_store::GetSetting("gsSetMainDB");
  frmDBSet form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  for (QLineEdit *pwd : {form.txtMainPWD, form.txtPosPWD, form.txtOrvPwd})
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password) << pwd->objectName().toStdString();
  form.txtMainDB->setText("other.db");
  form.txtMainDB->setFocus();
  {
    // A fresh script for each Escape keeps the log to one question. No leaves the form open with
    // the typed name intact; Yes closes it as rejected, and the stored text must be unchanged
    // after both.
    Script s;
    s.No();
    QTest::keyClick(form.txtMainDB, Qt::Key_Escape);
    ASSERT_EQ(s.Log().size(), 1);
    EXPECT_EQ(s.Log()[0].text, QStringLiteral("* 저장하지 않고 프로그램을 종료할까요 ?"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.txtMainDB->text(), "other.db");
  }
  {
    Script s;
    s.Yes();
    QTest::keyClick(form.txtMainDB, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
  EXPECT_EQ(settings_store::GetSetting("gsSetMainDB"), stored);
}

TEST_F(LoginTest, CreatingAPosDatabaseMakesTheFileAndItsTables) {
  MakeDemo();
  frmDBSet form;
  form.Form_Load();
  form.cboPosDriver->setCurrentText("SQLite");
  form.txtPosDB->setText(dir_->filePath("new.db"));
  {
    Script s;
    s.Input("0");  // the pre-filled 0 is a wrong password
    // The password is checked before anything is created, so a wrong one leaves no file behind.
    form.cmdCreateData_Click();
    EXPECT_EQ(s.Log().last().text, QStringLiteral("설정 비밀번호가 일치하지 않습니다."));
    EXPECT_EQ(s.Log()[0].echo, dialogs::Echo::Password);
    EXPECT_FALSE(QFile::exists(dir_->filePath("new.db")));
  }
  {
    Script s;
    s.Input(login::kSettingsPassword);
    form.cmdCreateData_Click();
  }
  db::Connection c;
  c.Open(form.PosText());
  EXPECT_TRUE(c.TableExists("SetupCode"));
  {
    Script s;
    s.Input(login::kSettingsPassword);
    // The same call with the right password is now refused, because the file exists from the step
    // before. An existing database is not overwritten.
    form.cmdCreateData_Click();
    EXPECT_EQ(s.Log().last().text, QStringLiteral("해당파일이 존재합니다..확인후 다시하세요!"));
  }
}

TEST_F(LoginTest, DemoShopIsMadeOnceAndKept) {
  MakeDemo();
  db::Connection c;
  c.Open(db::BuildConnectionText("", "SQLite", "", "", "main.db"));
  EXPECT_EQ(c.OpenRecordset("SELECT * FROM GdsCode").RecordCount(), 45);
  EXPECT_EQ(c.OpenRecordset("SELECT * FROM CstCode").RecordCount(), 8);
  EXPECT_EQ(c.OpenRecordset("SELECT * FROM TrsCode WHERE TcdNo = 88000").RecordCount(), 1);
  // Held and delivery chits are the checkout's own; credit chits are sent rows, so they
  // are the main database's alone.
  db::Connection pos;
  pos.Open(db::BuildConnectionText("", "SQLite", "", "", "pos.db"));
  // Monthly chit tables carry year and month in their name, so in March 2024 the sales are in
  // PanChit2403.
  const QString yymm = QDate::currentDate().toString("yyMM");
  for (const auto &[table, inMain, inPos] :
       {std::tuple{"WatChitT", 0, 2}, {"BdlGods", 0, 4}, {"KeyCode", 6, 6}}) {
    EXPECT_EQ(c.OpenRecordset(QStringLiteral("SELECT * FROM ") + table).RecordCount(), inMain) << table;
    EXPECT_EQ(pos.OpenRecordset(QStringLiteral("SELECT * FROM ") + table).RecordCount(), inPos) << table;
  }
  // The main database's own chits and the eleven sales of the day the demo gives only as
  // POS copies, which were sent.
  EXPECT_EQ(c.OpenRecordset("SELECT * FROM PanChit" + yymm).RecordCount(), 5 + 11);
  // Accepts either a missing table or an empty one. The existence test comes first so that a
  // missing table is not queried.
  EXPECT_FALSE(pos.TableExists("PanChit" + yymm) &&
               pos.OpenRecordset("SELECT * FROM PanChit" + yymm).RecordCount() > 0);
  // The deleted row is the marker: a second InitDemo that loaded the shop again would bring the
  // count back to 45, while 44 shows the existing data was kept.
  c.Execute("DELETE FROM GdsCode WHERE GcdKey = 20");
  QString error;
  ASSERT_TRUE(demo::InitDemo(shopFile(), &error));
  EXPECT_EQ(c.OpenRecordset("SELECT * FROM GdsCode").RecordCount(), 44);
}

TEST(ShopFile, MalformedFilesAreRejectedWithTheLine) {
  auto dir = orvtest::MakeTempDir();
  struct Case {
    const char *text;
    const char *needle;
  } cases[] = {
      {"a|b\n", ":1:"},
      {"[T]\na|b\n1\n", ":3:"},
      {"[\n", ":1:"},
      {"[pos: ]\n", ":1:"},
  };
  for (const auto &c : cases) {
    QFile f(dir->filePath("shop.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.text);
    f.close();
    try {
      demo::ReadShopFile(f.fileName());
      // Reached only if the reader accepted the malformed text without throwing.
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error &e) {
      EXPECT_TRUE(QString(e.what()).contains(c.needle)) << e.what();
    }
  }
}

// A row the database refuses leaves none of the shop behind, so the next load starts clean.
TEST(ShopFile, RefusedRowLoadsNothingAndTheNextLoadWorks) {
  auto dir = orvtest::MakeTempDir();
  const QString db = orvtest::NewSqliteDatabase(dir->path(), "main.db");
  const QString file = dir->filePath("shop.txt");
  // Rewrites the whole file with the same LogOn and TrsCode rows and a different last row. The
  // file closes when the lambda returns, so the loader reads complete contents.
  auto write = [&](const char *lastRow) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[LogOn]\nLogID|LogPwd|LogPsnKey\n1|1234|1\n"
            "[TrsCode]\nTcdKey|TcdIO|TcdNo|TcdName\n88000|1|88000|a\n");
    f.write(lastRow);
  };
  // Repeats TcdKey 88000, which the database refuses. The LogOn row comes earlier in the file, so
  // finding no rows there shows that the whole load was undone and not just the failing table.
  write("88000|0|1001|same key\n");
  QString error;
  EXPECT_FALSE(demo::LoadDemoInto(db, file, &error));
  EXPECT_FALSE(error.isEmpty());
  db::Connection c;
  c.Open(db);
  EXPECT_EQ(c.OpenRecordset("SELECT * FROM LogOn").RecordCount(), 0);
  EXPECT_EQ(c.TransLevel(), 0);

  // With the distinct key 1001 the same file loads: one LogOn row and two TrsCode rows, 88000 and
  // 1001. Leftovers of the failed load would collide or raise these counts.
  write("1001|0|1001|b\n");
  ASSERT_TRUE(demo::LoadDemoInto(db, file, &error)) << error.toStdString();
  EXPECT_EQ(c.OpenRecordset("SELECT * FROM LogOn").RecordCount(), 1);
  EXPECT_EQ(c.OpenRecordset("SELECT * FROM TrsCode").RecordCount(), 2);
}
