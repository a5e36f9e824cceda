/*
 * Drives the short settings form the way a user would and checks the boxes it fills, the messages
 * it shows and the settings it stores. Each test first puts values in the store and then opens the
 * form, because the form takes its starting network and connection from there. Message boxes and
 * the password prompt are answered by a dialogs::Script, which must exist before the step that
 * raises them. Saved results are read back from the store, or from the main database for the card
 * button.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "core/globals.h"
#include "platform/dialogs.h"
#include "settings/frmConfig.h"
#include "settings_fixture.h"

using namespace orv;
using orvtest::SettingsFormTest;
namespace dialogs = orv::dialogs;

namespace {

// Card joins the three card connection boxes with bars, so one comparison shows which of them a
// network change filled, cleared or left alone.
class ConfigForm : public SettingsFormTest {
 protected:
  std::unique_ptr<frmConfig> Open() { return Loaded<frmConfig>(); }
  static std::string Card(frmConfig &f) {
    return (f.txtDanNo->text() + "|" + f.txtServerIP->text() + "|" + f.txtPortNo->text())
        .toStdString();
  }
};

// X, Y and Z mark boxes that were not touched. Network 5 keeps the X, while networks 1, 8 and 9
// clear that box; network 10 leaves all three as they were.
TEST_F(ConfigForm, NetworkListFillsTheNetworksDefaults) {
  Store("gsSetDanId", "D");
  Store("gsSetServerIp", "I");
  Store("gsSetServerPort", "P");
  auto f = Open();
  const struct {
    int pos;
    bool sign;
    const char *shown;
  } cases[] = {
      {1, false, "|127.0.0.1|5500"},  {1, true, "|127.0.0.1|15700"},
      {5, false, "X|127.0.0.1|5801"}, {5, true, "X|127.0.0.1|5500"},
      {8, false, "|127.0.0.1|10015"}, {9, false, "|127.0.0.1|7704"},
      {10, false, "X|Y|Z"},           {2, false, "X|Y|Z"},  // still loading
  };
  for (const auto &c : cases) {
    // Without the blocker, ticking the box could run the form's own sign pad handling and disturb
    // the case being set up.
    const QSignalBlocker block(f->chkSignPad);
    f->chkSignPad->setChecked(c.sign);
    f->txtDanNo->setText("X");
    f->txtServerIP->setText("Y");
    f->txtPortNo->setText("Z");
    // A combo box signals only a real change of index, so each case starts from 0 to be sure that
    // its own position is reported.
    f->ComVan->setCurrentIndex(0);
    f->ComVan->setCurrentIndex(c.pos);
    EXPECT_EQ(Card(*f), c.shown) << c.pos << " sign " << c.sign;
  }
  f->Form_Activate();
  f->ComVan->setCurrentIndex(0);
  f->ComVan->setCurrentIndex(2);
  EXPECT_EQ(Card(*f), "D|I|P");
}

TEST_F(ConfigForm, SignPadFollowsTheNetworkStoredAtOpening) {
  Store("giSetVan", "1");
  Store("giSetSignPad", "1");
  Store("gsSetServerIp", "10.0.0.1");
  Store("gsSetServerPort", "1");
  Store("gsDeSet", "merchant");
  auto f = Open();
  // Opened with KICC and the sign pad: KICC's server and its sign-pad port.
  EXPECT_EQ(f->txtServerIP->text(), "127.0.0.1");
  EXPECT_EQ(f->txtPortNo->text(), "15700");
  EXPECT_EQ(gsDeSet, "");
  // The list now shows 10, but the sign pad box keeps to the network that was stored when the form
  // opened.
  f->ComVan->setCurrentIndex(10);
  f->chkSignPad->setChecked(false);
  EXPECT_EQ(f->txtPortNo->text(), "5500");  // still KICC's rule

  Store("giSetVan", "10");
  auto g = Open();
  EXPECT_EQ(g->txtServerIP->text(), "10.0.0.1");
  g->chkSignPad->setChecked(false);
  // Opened with network 10, the form keeps the stored server both on loading and when the sign pad
  // is switched off.
  EXPECT_EQ(g->txtServerIP->text(), "10.0.0.1");
}

TEST_F(ConfigForm, PasswordDecidesTheSave) {
  Store("giSetVan", "5");
  Store("gsGMDown", "x");
  Store("gsSetPrnPort", "COM2");
  const struct {
    std::optional<const char *> answer;
    bool saved;
  } cases[] = {{"27158306426", true}, {"27158306426 ", false}, {"0", false}, {std::nullopt, false}};
  // The answer must match exactly: a trailing space, a wrong text and a cancelled prompt all leave
  // the store as it was.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answer.value_or("cancelled"));
    // The first case saves LPT1, so the old value is put back before each turn.
    Store("gsSetPrnPort", "COM2");
    auto f = Open();
    // Unusable entries are replaced on saving: a blank printer port becomes LPT1, a sign pad port
    // without a number 0 and an empty scanner port 1.
    f->txtPrnPort->setText(" ");
    f->txtSignPortNo->setText("COM");
    f->txtScanPort->setText("");
    dialogs::Script s;
    if (c.answer)
      s.Input(*c.answer);
    else
      s.InputCancel();
    s.StrictOk().Ok();
    f->cmdOk_Click();
    EXPECT_EQ(s.Log()[0].echo, dialogs::Echo::Password);
    ASSERT_EQ(s.Texts().size(), 1);
    EXPECT_EQ(s.Texts()[0], c.saved ? QStringLiteral("설정을 적용하려면 프로그램을 다시 시작해야 합니다.")
                                    : QStringLiteral("설정이 적용되지 않았습니다."));
    EXPECT_EQ(Stored("gsSetPrnPort"), c.saved ? "LPT1" : "COM2");
    if (c.saved) {
      EXPECT_EQ(Stored("giSetSignPortNo"), "0");
      EXPECT_EQ(Stored("giSetScanPort"), "1");
      EXPECT_EQ(Stored("gsGMDown"), "");
    }
  }
}

TEST_F(ConfigForm, OutOfRangeNumberIsRefusedAndTheWorkingConnectionStaysOpen) {
  goDbMain.Open(mainText_);
  {
    auto f = Open();
    EXPECT_TRUE(f->MainDb().IsOpen());
    // The password is right here, so the refusal comes from the number alone. The one message
    // names the field, and the stored port stays 0.
    f->txtCoinPortNo->setText("99999");
    dialogs::Script s;
    s.Input("27158306426").StrictOk().Ok();
    f->cmdOk_Click();
    ASSERT_EQ(s.Texts().size(), 1);
    EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("동전계수기")));
    EXPECT_EQ(Stored("giSetCoinPortNo"), "0");
  }
  // The form is destroyed at the end of the block above, so this shows that its end does not close
  // the shared connection.
  EXPECT_TRUE(goDbMain.IsOpen());
  goDbMain.Close();
}

TEST_F(ConfigForm, ClosedMainDatabaseShowsItsErrorAndTheCardButtonToo) {
  Store("gsSetMainDB", "");
  gsSetMainDB = "server=;driver={SQLite};uid=;pwd=;database=" + dir_->filePath("missing.db");
  SavePosSettingsOf({&gsSetMainDB});
  dialogs::Script s;
  // One OK is for the failure while the form loads, the other for the card button, which repeats
  // the same text.
  s.StrictOk().Ok().Ok();
  auto f = Open();
  EXPECT_EQ(f->txtPosJumsu->text(), "0");
  f->Command2_Click();
  ASSERT_EQ(s.Texts().size(), 2);
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("DB연결실패"));
  EXPECT_EQ(s.Texts()[1], s.Texts()[0]);
}

TEST_F(ConfigForm, EscClosesWithoutSavingOrAskingAndCancelSays) {
  auto f = Open();
  f->show();
  f->txtPrnPort->setText("COM9");
  {
    // The inner scope ends this script before the next one, for the exit button, is set up.
    dialogs::Script s;  // no box may come
    QTest::keyClick(f.get(), Qt::Key_Escape);
  }
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(Stored("gsSetPrnPort"), "");
  auto g = Open();
  dialogs::Script s;
  s.StrictOk().Ok();
  g->cmdExit_Click();
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("프로그램 재시작"));
}

TEST_F(ConfigForm, CardButtonUsesTheNetworkStoredAtOpening) {
  Store("giSetVan", "9");
  auto f = Open();
  f->ComVan->setCurrentIndex(10);
  f->Command2_Click();
  db::Connection c;
  c.Open(mainText_);
  // The row count tells the networks apart: 23 rows belong to network 9, stored at opening, while
  // network 10, now shown in the list, would give 20.
  EXPECT_EQ(c.OpenRecordset("Select * From ExtCode Where EcdIO=401").RecordCount(), 23);
}

}  // namespace
