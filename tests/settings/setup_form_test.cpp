/*
 * Drives the set-up screen through its own widgets and click handlers, then checks the settings
 * file, the global values and the database behind it. A test usually stores raw values, opens the
 * screen so that Form_Load reads them, edits boxes and saves or leaves. Questions and message
 * boxes are answered by a dialogs::Script, which has to exist before the click that raises them.
 * EndRequested tells whether the screen asks the program to end, and the last test follows that
 * request up to the login.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "core/connections.h"
#include "core/scrambler.h"
#include "core/values.h"
#include "platform/dialogs.h"
#include "settings/device_help.h"
#include "settings/frmSetup.h"
#include "settings_fixture.h"
#include "startup/frmLog.h"

using namespace orv;
using orvtest::SettingsFormTest;
namespace dialogs = orv::dialogs;

namespace {

class SetupForm : public SettingsFormTest {
 protected:
  // Form_Load runs in here, so a setting has to be stored before this call to be seen by the
  // screen. The screen is not shown; tests that need focus or visibility call show() themselves.
  std::unique_ptr<frmSetup> Open() { return Loaded<frmSetup>(); }
  static QColor TextColor(QLineEdit *e) { return e->palette().color(QPalette::Text); }
};

// Each case goes through a full load and save. A stored giSetVan of 12 is out of range, so the
// screen takes 3 and the save writes 3 back, while giSetDisp 5 is accepted and comes back as 5.
TEST_F(SetupForm, StoredValuesAreCorrectedShownAndSavedBack) {
  const struct {
    const char *key, *stored, *saved;
  } cases[] = {
      {"giSetVan", "12", "3"},      {"giSetVan", "-1", "3"},      {"giSetPos", "9", "0"},
      {"giSetinterval", "0", "50"}, {"giSetPrnWait", "0", "1"},   {"gsSetPrnPort", "", "LPT1"},
      {"giSetScanPort", "0", "1"},  {"giSetCcBcp", "2", "0"},     {"giSetScanSets", "5", "1"},
      {"giSetVanDan", "7", "0"},    {"gcSetCdCount", "12.5", "12.5"}, {"gsSaupNo", "1234", "1234"},
      {"giSetDisp", "5", "5"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    // Clears what the previous case left in memory. The settings file is not cleared, so keys
    // saved by earlier cases are still in it.
    orv::state::ResetProgramState();
    Store(c.key, c.stored);
    auto f = Open();
    f->cmdSave_Click();
    EXPECT_TRUE(f->EndRequested());
    // The key table supplies the name the value is written under, so the check does not assume it
    // equals the name used in the case.
    const PosSettingKey *k = PosSettingKeyNamed(c.key);
    EXPECT_EQ(Stored(k->Written()), c.saved);
  }
}

// Network 4 enables FdwFme, while 9 disables it, and so does the 3 that an out-of-range 12 falls
// back to.
TEST_F(SetupForm, CardNetworkOptionDrivesTheFirstDataFrame) {
  Store("giSetVan", "4");
  auto f = Open();
  EXPECT_EQ(f->SetVanOpt->checkedId(), 4);
  EXPECT_TRUE(f->FdwFme->isEnabled());
  f->SetVanOpt->button(9)->setChecked(true);
  EXPECT_FALSE(f->FdwFme->isEnabled());
  EXPECT_EQ(giSetVan, 9);
  f->cmdExit_Click();  // the registry keeps the old network, memory the click
  EXPECT_FALSE(f->EndRequested());
  EXPECT_EQ(Stored("giSetVan"), "4");
  EXPECT_EQ(giSetVan, 9);

  Store("giSetVan", "12");
  // Memory still holds 9 from the click above, so a 3 here can only come from reading the stored
  // 12 and correcting it.
  auto g = Open();
  EXPECT_EQ(g->SetVanOpt->checkedId(), 3);
  EXPECT_FALSE(g->FdwFme->isEnabled());
}

TEST_F(SetupForm, IpPortFillsTheNetworksDefaults) {
  auto f = Open();
  auto fill = [&](int van) {
    f->txtDanNo->setText("D");
    f->txtServerIP->setText("I");
    f->txtPortNo->setText("P");
    f->SetVanOpt->button(van)->setChecked(true);
    f->IpPortCmd_Click();
    return (f->txtDanNo->text() + "|" + f->txtServerIP->text() + "|" + f->txtPortNo->text())
        .toStdString();
  };
  EXPECT_EQ(fill(1), "|127.0.0.1|80");
  EXPECT_EQ(fill(3), "||");
  EXPECT_EQ(fill(4), "D|127.0.0.1|2003");
  EXPECT_EQ(fill(5), "|127.0.0.1|13855");
  EXPECT_EQ(fill(9), "||");
  EXPECT_EQ(fill(10), "|127.0.0.1|1515");
  // Networks without defaults must leave all three boxes as typed, not clear them as 3 and 9 do.
  for (int unknown : {0, 2, 6, 7, 8}) EXPECT_EQ(fill(unknown), "D|I|P") << unknown;
}

TEST_F(SetupForm, BoxesFollowTheirLeaveRules) {
  auto f = Open();
  // Defaults differ by box: 10000 becomes 1 in the scanner port but 2 in the coin port. 7.9 is cut
  // to 7, not rounded. Both kinds of quote turn into backquotes in txtOrvID, whereas the passwords
  // keep theirs and txtMainPWD loses only its outer blanks.
  const struct {
    QLineEdit *box;
    const char *typed, *left;
  } cases[] = {
      {f->txtScanPort, "COM3", "3"},  {f->txtScanPort, "0", "1"},     {f->txtScanPort, "", "1"},
      {f->txtScanPort, "10000", "1"}, {f->txtSignPortNo, "", "0"},    {f->txtDisPortNo, "", "0"},
      {f->txtCoinPortNo, "10000", "2"}, {f->txtPosNo, "7.9", "7"},    {f->txtServerIP, " 1.2.3.4 ", "1.2.3.4"},
      {f->txtOrvID, "a'b\"c", "a`b`c"}, {f->txtMainPWD, " p'w=\" ", "p'w=\""},
      {f->txtPosPWD, "x'", "x'"},
  };
  // Qt delivers focus changes only in an active window, so without these lines the leave rules
  // would not run.
  f->show();
  QApplication::setActiveWindow(f.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  for (const auto &c : cases) {
    c.box->setText(QString::fromUtf8(c.typed));
    c.box->setFocus();
    f->cmdExit->setFocus();  // the box is left
    EXPECT_EQ(c.box->text().toStdString(), c.left) << c.box->objectName().toStdString() << " " << c.typed;
  }
  // Left by the save itself: the rule runs before the values are taken.
  f->txtScanPort->setText("0");
  f->txtScanPort->setFocus();
  f->cmdSave_Click();
  EXPECT_EQ(Stored("giSetScanPort"), "1");
  f->hide();
}

// 40000 is above 32767, the largest signed 16-bit number. The save stops with one message naming
// the setting, and the stored value stays unchanged.
TEST_F(SetupForm, NumberBeyondSixteenBitsRefusesTheSave) {
  auto f = Open();
  f->txtPrnWait->setText("40000");
  dialogs::Script s;
  s.StrictOk().Ok();
  f->cmdSave_Click();
  EXPECT_FALSE(f->EndRequested());
  ASSERT_EQ(s.Texts().size(), 1);
  EXPECT_TRUE(s.Texts()[0].contains("Wait"));
  EXPECT_EQ(Stored("giSetPrnWait"), "0");  // as the set-up wrote it
}

TEST_F(SetupForm, UnwritableSettingsFileKeepsTheScreenOpen) {
  auto f = Open();
  // A plain file stands where the settings folder would have to be, so the write fails whatever
  // rights the user has. The path is switched after Open, so the load itself still works.
  QFile blocker(dir_->filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  settings_store::SetFilePath(dir_->filePath("blocker/OrvZerdo.ini"));
  dialogs::Script s;
  s.StrictOk().Ok();
  f->cmdSave_Click();
  EXPECT_FALSE(f->EndRequested());
  ASSERT_EQ(s.Texts().size(), 1);
  EXPECT_TRUE(s.Texts()[0].startsWith(QStringLiteral("설정 파일에 쓸 수 없습니다 : ")));
}

TEST_F(SetupForm, ConnectionGroupsSplitAndBuildBack) {
  // An empty POS text takes the main values; a password with "=" and ";" survives, typed
  // into boxes that mask it.
  gsSetMainDB = db::BuildConnectionText("srv", "PostgreSQL", "u", "p=w;x", "shop");
  gsSetPosDB.clear();
  SavePosSettingsOf({&gsSetMainDB, &gsSetPosDB});
  auto f = Open();
  EXPECT_EQ(f->txtMainPWD->text(), "p=w;x");
  for (QLineEdit *pwd : {f->txtMainPWD, f->txtPosPWD, f->txtOrvPwd})
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password) << pwd->objectName().toStdString();
  EXPECT_EQ(f->txtPosServer->text(), "srv");
  EXPECT_EQ(f->txtPosDB->text(), "shop");
  EXPECT_EQ(f->cboPosDriver->currentText(), "PostgreSQL");
  f->cmdSave_Click();
  // Reads the file back into the globals, so the comparisons below are about what was stored and
  // not what the save left in memory.
  LoadPosSettings();
  EXPECT_EQ(db::ParseConnectionText(gsSetPosDB).pwd, "p=w;x");
  EXPECT_EQ(gsSetMainDB, gsSetPosDB);
}

// The split falls back to SQLite for a driver it does not offer, such as SQL Server, and for text
// without one. Braces let a password hold a semicolon, and only the first equals sign separates
// name from value, so pwd=p=q gives p=q. Missing parts come out empty.
TEST(ConnectionFields, StoredTextsOfEveryAgeSplitIntoTheBoxes) {
  const struct {
    const char *text, *driver, *server, *uid, *pwd, *db;
  } cases[] = {
      {"server=a;driver={PostgreSQL};uid=u;pwd={p;w=};database=d", "PostgreSQL", "a", "u", "p;w=", "d"},
      {"server=a;driver={SQL Server};uid=u;pwd=p=q;database=d", "SQLite", "a", "u", "p=q", "d"},
      {"server=;driver={SQLite};uid=;pwd=;database=", "SQLite", "", "", "", ""},
      {"server=a;driver={SQLite}", "SQLite", "a", "", "", ""},
      {"garbage", "SQLite", "", "", "", ""},
      {"server=a;;uid", "SQLite", "a", "", "", ""},
  };
  for (const auto &c : cases) {
    const ConnectionFields f = SplitConnectionFields(QString::fromUtf8(c.text));
    // Joined into one string so that a failure shows all five fields of the case at once.
    const std::string got = (f.driver + "|" + f.server + "|" + f.uid + "|" + f.pwd + "|" +
                             f.database).toStdString();
    EXPECT_EQ(got, std::string(c.driver) + "|" + c.server + "|" + c.uid + "|" + c.pwd + "|" + c.db)
        << c.text;
  }
}

TEST_F(SetupForm, TestButtonColoursTheGroup) {
  auto f = Open();
  // The main boxes were loaded with the fixture's existing SQLite database, so this connection
  // succeeds and the text turns green; the two failures below give the orange.
  f->OrvMainCmd_Click();
  EXPECT_EQ(TextColor(f->txtMainServer), QColor(0, 128, 0));
  EXPECT_TRUE(f->OrvMainCmd->isEnabled());
  // A missing file is not made by a test.
  f->txtPosDB->setText(dir_->filePath("missing.db"));
  f->OrvPosCmd_Click();
  EXPECT_EQ(TextColor(f->txtPosDB), QColor(192, 64, 0));
  EXPECT_FALSE(QFile::exists(dir_->filePath("missing.db")));
  // A server that is not listening.
  f->cboPosDriver->setCurrentText("PostgreSQL");
  f->txtPosServer->setText("127.0.0.1,1");
  f->txtPosUID->setText("postgres");
  f->txtPosDB->setText("x");
  f->OrvPosCmd_Click();
  EXPECT_EQ(TextColor(f->txtPosUID), QColor(192, 64, 0));
}

TEST_F(SetupForm, PrinterPortPanelAndDeviceHelp) {
  auto f = Open();
  f->show();
  QApplication::setActiveWindow(f.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  EXPECT_FALSE(f->PrnPortPnl->isVisible());
  QTest::mouseClick(f->PrnPortLbl, Qt::LeftButton);
  EXPECT_TRUE(f->PrnPortPnl->isVisible());
  QTest::mouseClick(f->PrnPortLbl, Qt::LeftButton);
  EXPECT_FALSE(f->PrnPortPnl->isVisible());
  // Opens the panel a second time, because picking a port must fill the box, close the panel and
  // put the focus back in the box.
  f->PrnPortLbl_Click();
  f->findChild<QPushButton *>("PrnLptComBtn_7")->click();
  EXPECT_EQ(f->txtPrnPort->text(), "COM5");
  EXPECT_FALSE(f->PrnPortPnl->isVisible());
  EXPECT_EQ(f->focusWidget(), f->txtPrnPort);

  // Kept from before the help is opened, to show that neither opening it nor changing the network
  // to 5 alters the text.
  const QString help = f->JangbiLbl->text();
  EXPECT_EQ(settings::DeviceHelpLines().size(), 27);
  EXPECT_TRUE(help.startsWith("\r\n< KIS >\r\n"));
  EXPECT_TRUE(help.endsWith("\r\n\r\n\r\n\r\n"));
  for (const char *heading : {"< KICC >", "< SMARTRO >", "< 퍼스트데이터 >"})
    EXPECT_TRUE(help.contains(QString::fromUtf8(heading))) << heading;
  EXPECT_TRUE(help.contains(QString::fromUtf8("- 설정비번8153")));
  f->JangbiCmd_Click();
  EXPECT_TRUE(f->JangbiFme->isVisible());
  f->SetVanOpt->button(5)->setChecked(true);
  EXPECT_EQ(f->JangbiLbl->text(), help);
  f->JangbiCmd_Click();
  EXPECT_FALSE(f->JangbiFme->isVisible());
  EXPECT_EQ(f->JangbiLbl->text(), help);
  f->hide();
}

// Esc over the open device help closes the help alone; the edits stay and the next Esc
// leaves the screen.
TEST_F(SetupForm, EscClosesTheDeviceHelpFirst) {
  auto f = Open();
  f->show();
  // Being exposed is enough here, as keyClick sends the key straight to the box and does not
  // depend on the active window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
  f->txtSaupNo->setText("1234567890");
  f->txtSaupNo->setFocus();
  f->JangbiCmd_Click();
  ASSERT_TRUE(f->JangbiFme->isVisible());
  // The line edit does not use Esc itself, so the key goes on to the screen, which decides what to
  // close.
  QTest::keyClick(f->txtSaupNo, Qt::Key_Escape);
  EXPECT_FALSE(f->JangbiFme->isVisible());
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->txtSaupNo->text(), "1234567890");
  QTest::keyClick(f->txtSaupNo, Qt::Key_Escape);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->result(), QDialog::Rejected);
}

TEST_F(SetupForm, DeviceRowsAreSavedWithTheSettings) {
  Store("gsSetPrnDevice", "/dev/usb/lp0");
  auto f = Open();
  // One box per device key. The boxes used below are found by the key itself, which is their
  // object name.
  ASSERT_EQ(f->DeviceBoxes.size(), DeviceKeys().size());
  auto *web = f->findChild<QLineEdit *>("gsSetWebServer");
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(f->findChild<QLineEdit *>("gsSetPrnDevice")->text(), "/dev/usb/lp0");
  // The outer blanks are there to be trimmed by the save.
  web->setText(" http://10.0.0.5:8080 ");
  f->findChild<QLineEdit *>("gsSetVanAgent")->setText("kis-agent");
  f->cmdSave_Click();
  EXPECT_EQ(Stored("gsSetWebServer"), "http://10.0.0.5:8080");
  EXPECT_EQ(Stored("gsSetVanAgent"), "kis-agent");
  EXPECT_EQ(gsSetVanAgent, "kis-agent");
}

TEST_F(SetupForm, CardTableButtonRebuildsOnTheBoxesConnection) {
  Store("giSetVan", "10");
  auto f = Open();
  {
    // The block ends this script before the next one is set up for the failing run.
    dialogs::Script s;
    s.Yes();
    f->CardTableCmd_Click();
  }
  // A connection of the test's own counts the rows, since the screen has to have closed its
  // connection after the rebuild.
  db::Connection c;
  c.Open(mainText_);
  EXPECT_EQ(c.OpenRecordset("Select * From ExtCode Where EcdIO=401").RecordCount(), 20);
  EXPECT_FALSE(f->MainDb().IsOpen());
  // A database that is not there: the error is shown, the button comes back.
  f->txtMainDB->setText(dir_->filePath("missing.db"));
  dialogs::Script s;
  s.Yes().StrictOk().Ok();
  f->CardTableCmd_Click();
  // The first text is the question answered with Yes, the second the error.
  ASSERT_EQ(s.Texts().size(), 2);
  EXPECT_TRUE(s.Texts()[1].contains(QStringLiteral("\r\n오류번호 : "))) << s.Texts()[1].toStdString();
  EXPECT_TRUE(f->CardTableCmd->isEnabled());
}

TEST_F(SetupForm, SnapshotButtonsSaveLoadAndDelete) {
  Store("giSetPosNo", "3");
  Store("giSetVan", "10");
  auto f = Open();
  {
    dialogs::Script s;
    s.Yes();
    f->PcSaveCmd_Click();
    ASSERT_EQ(s.Texts().size(), 1);
    EXPECT_EQ(s.Texts()[0], QStringLiteral("* 설정값을 저장후 PC[3]로 저장할까요 ?"));
  }
  // Saving a snapshot raises this flag, and it is what makes cmdExit_Click request the end at the
  // bottom of this test.
  EXPECT_EQ(f->RestartFlag(), 1);
  db::Connection c;
  c.Open(mainText_);
  EXPECT_EQ(c.OpenRecordset("Select * From OrvKorea").RecordCount(), 55);

  // A number never saved is refused; this PC's settings file stays as it was.
  f->txtPosNo->setText("4");
  // Changed in the file while the open screen still has network 10 checked. When the refused load
  // is over the screen shows 5, so it has read the file again even though no snapshot was applied.
  Store("giSetVan", "5");
  {
    dialogs::Script s;
    s.Yes().StrictOk().Ok();
    f->PcLoadCmd_Click();
    ASSERT_EQ(s.Texts().size(), 2);
    EXPECT_EQ(s.Texts()[1], QStringLiteral("PC[4]의 저장된 설정값이 없습니다"));
  }
  EXPECT_EQ(Stored("giSetVan"), "5");
  EXPECT_EQ(f->SetVanOpt->checkedId(), 5);

  f->txtPosNo->setText("3");
  {
    dialogs::Script s;
    s.Yes();
    f->PcLoadCmd_Click();
  }
  // Snapshot 3 was taken with network 10, so loading it replaces the 5 in the file as well as on
  // the screen.
  EXPECT_EQ(Stored("giSetVan"), "10");
  EXPECT_EQ(f->SetVanOpt->checkedId(), 10);
  {
    dialogs::Script s;
    s.Yes();
    f->PcDeltCmd_Click();
  }
  // Of the 55 rows, 54 go with the snapshot and one stays in the table.
  EXPECT_EQ(c.OpenRecordset("Select * From OrvKorea").RecordCount(), 1);
  f->cmdExit_Click();
  EXPECT_TRUE(f->EndRequested());
}

TEST_F(SetupForm, CancelEndsOnlyAfterASnapshotAndNoToLoadDropsEdits) {
  Store("giSetPosNo", "3");
  auto f = Open();
  f->txtSaupNo->setText("edited");
  {
    dialogs::Script s;
    // Answering No still reloads the boxes from the stored settings, which is why the typed text
    // is gone, but it does not raise the restart flag.
    s.No();
    f->PcLoadCmd_Click();
  }
  EXPECT_EQ(f->txtSaupNo->text(), "");
  EXPECT_EQ(f->RestartFlag(), 0);
  f->txtPosNo->setText("0");  // nothing happens, not even a question
  f->PcSaveCmd_Click();
  f->cmdExit_Click();
  EXPECT_FALSE(f->EndRequested());
}

}  // namespace

namespace {

// The login opens the screen after its password; a save ends the program through it.
TEST_F(SetupForm, SaveAndCancelAfterACopyEndTheLogin) {
  // Leaving by cmdSave ends the login too, while cmdExit alone returns to it.
  const struct {
    const char *button;
    bool ends;
  } cases[] = {{"cmdSave", true}, {"cmdExit", false}};
  for (const auto &c : cases) {
    frmLog login;
    dialogs::Script s;
    // Both answers are queued before SetupCmd_Click: the input goes to the password prompt, and
    // the handler presses the button once the screen is up.
    s.Input("27158306426").OnForm("frmSetup", [&](QWidget &w) {
      w.findChild<QPushButton *>(c.button)->click();
    });
    login.SetupCmd_Click();
    EXPECT_EQ(login.EndRequested(), c.ends) << c.button;
  }
  // Saving a snapshot needs a PC number other than 0; with 0 PcSaveCmd_Click would do nothing and
  // the flag would stay down.
  Store("giSetPosNo", "2");
  frmLog login;
  dialogs::Script s;
  s.Input("27158306426").OnForm("frmSetup", [&](QWidget &w) {
    auto &f = static_cast<frmSetup &>(w);
    // A second script inside the handler answers the snapshot question while the outer one is
    // still running the login.
    dialogs::Script inner;
    inner.Yes();
    f.PcSaveCmd_Click();
    // The same button that left the login running above now ends it, because the snapshot raised
    // the restart flag first.
    f.cmdExit->click();
  });
  login.SetupCmd_Click();
  EXPECT_TRUE(login.EndRequested());
}

}  // namespace
